// The SQLite database object every SQLite file of the system is opened
// through: the "UTF8_U_CI" collation backed by an ICU collator of the
// database's locale, statements with the system's busy handling, declared
// column types mapped to field types, blob binding, id-column queries into
// integer lists, and row changes reported to the revision machinery.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>

#include "HX.IntLists.h"
#include "HX.Locale.h"
#include "HX.SQLBase.h"

namespace zv {

class TStream;

// The field type of a result column by its declared type.
ThxFieldType FieldTypeOfDeclaredType(const char* declared_type);

class ThxSQLiteDB : public ThxSQLBase {
 public:
  ThxSQLiteDB(const std::string& file_name, const std::u16string& icu_locale_id, bool read_only = false);
  ~ThxSQLiteDB() override;

  [[noreturn]] void RaiseSQLError(const std::u16string& message, const std::u16string& text) override;
  bool TryBeginImmediate() override;
  int64_t GetLastInsertRowID() override;
  int GetRowsAffected() override;
  int ExecSQLLow(const std::u16string& sql, ThxBlobList* blobs) override;
  void ExecSQLWithTable(const std::u16string& query, ThxDataSet& dataset, bool append) override;

  static std::u16string GetCustomCollationIdentifier() { return u"UTF8_U_CI"; }
  std::u16string ICULocaleID() const { return FLocaleID; }

  void ExecSQLWithIntArray(const std::u16string& query, ThxInt32List& list, ThxListAssignOp op, bool append);
  void ExecSQLWithIntArray(const std::u16string& query, ThxInt64List& list, ThxListAssignOp op, bool append);
  int UpdateBlob(const std::u16string& sql, TStream& stream);
  void ResetICULocaleID(const std::u16string& icu_locale_id);

  sqlite3* Handle() const { return FDB; }
  IhxCollator& Collator() const { return *FCollator; }

 private:
  template <typename List>
  void IntArrayQuery(const std::u16string& query, List& list, ThxListAssignOp op, bool append,
                     const char* array_type);
  sqlite3_stmt* PrepareFirst(const std::u16string& sql);
  int StepWithRetry(sqlite3_stmt* stmt, bool retry);
  void RegisterCollation();
  static void UpdateHook(void* self, int op, const char* database, const char* table, sqlite3_int64 row_id);

  sqlite3* FDB = nullptr;
  std::shared_ptr<IhxCollator> FCollator;
  std::u16string FLocaleID;
};

// The class the system creates for every SQLite file.
class ThxSQLDB : public ThxSQLiteDB {
 public:
  using ThxSQLiteDB::ThxSQLiteDB;
  // The SQLIDListCondition of the ids the query returns, empty when none;
  // the list goes to the caller when asked for.
  std::u16string QueryIDCondition(const std::u16string& id_query, const std::u16string& column,
                                  std::unique_ptr<ThxInt64List>* list = nullptr);
};

// An SQL condition selecting the column's values in the list:
// 1,2,3,7,9 on rowid -> (rowid BETWEEN 1 AND 3 OR rowid IN (7,9)).
std::u16string SQLIDListCondition(const ThxInt64List& list, const std::u16string& column);

}  // namespace zv
