/*
 * Moves the contents of an older SQLite database into a newly created one. UpdateConvertList plans
 * a copy by attaching the old file as DBSrc and comparing the two schemas: equal ones are queued
 * as a whole-file copy, differing ones get a map of common tables and columns. CopyDataIfNeeded
 * then works through that queue, so planning has to come first. Both report through the progress
 * setters, which pass changed values on to the event handler and the wait form.
 */
#include "ZV.PresentationsFileConvert.h"

#include <filesystem>

#include "HX.Files.h"
#include "HX.PleaseWaitDlg.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"

namespace zv {
namespace {

// Paths enter statements as single-quoted literals.
void AttachSource(ThxSQLDB& db, const std::string& SrcFile) {
  db.ExecSQL(u"ATTACH " + SingleQuoted(Utf8ToUtf16(SrcFile)) + u" AS DBSrc");
}

// Two nulls match, but null does not match a value, not even an empty string. Other values are
// compared by their text, so the number 1 equals the text "1".
bool SameValue(const ThxField& a, const ThxField& b) {
  if (a.IsNull() || b.IsNull()) return a.IsNull() == b.IsNull();
  return a.AsString() == b.AsString();
}

// Equal when both masters hold the same rows, the root pages aside.
bool CompareSchemas(ThxSQLDB& db) {
  std::unique_ptr<ThxDataSet> src = db.ExecSQLResultTable(u"SELECT * FROM DBSrc.sqlite_master ORDER BY name");
  std::unique_ptr<ThxDataSet> dst = db.ExecSQLResultTable(u"SELECT * FROM sqlite_master ORDER BY name");
  if (src->RecordCount() != dst->RecordCount() || src->FieldCount() != dst->FieldCount()) return false;
  for (bool a = src->First(), b = dst->First(); a && b; a = src->Next(), b = dst->Next()) {
    for (int i = 0; i < dst->FieldCount(); ++i) {
      const ThxField* d = dst->GetField(i);
      if (d->FieldName() == u"rootpage") continue;
      const ThxField* s = src->FindField(d->FieldName());
      if (!s || !SameValue(*s, *d)) return false;
    }
  }
  return true;
}

std::vector<std::u16string> ColumnNames(ThxSQLDB& db, const std::u16string& query) {
  std::unique_ptr<ThxDataSet> ds = db.ExecSQLResultTable(query);
  std::vector<std::u16string> names;
  for (int i = 0; i < ds->FieldCount(); ++i) names.push_back(ds->GetField(i)->FieldName());
  return names;
}

std::vector<std::u16string> TableNames(ThxSQLDB& db, const std::u16string& prefix) {
  std::unique_ptr<ThxDataSet> ds =
      db.ExecSQLResultTable(u"SELECT name FROM " + prefix + u"sqlite_master WHERE type='table' ORDER BY name");
  std::vector<std::u16string> names;
  for (bool ok = ds->First(); ok; ok = ds->Next()) names.push_back(ds->GetField(0)->AsString());
  return names;
}

// The tables of the new file that the old one has too, with the columns
// both have in the new table's order.
std::vector<TzvCommonMap> CommonColumns(ThxSQLDB& db) {
  const std::vector<std::u16string> old_tables = TableNames(db, u"DBSrc.");
  std::vector<TzvCommonMap> map;
  for (const std::u16string& table : TableNames(db, u"")) {
    // Names beginning with "sqlite_" are reserved for SQLite's own tables, such as
    // sqlite_sequence, which are not copied as user data.
    if (table.rfind(u"sqlite_", 0) == 0) continue;
    bool found = false;
    for (const auto& t : old_tables) found = found || t == table;
    if (!found) continue;
    // LIMIT 0, 0 fetches no rows but still yields the column names, so this also works on an empty
    // table.
    const std::vector<std::u16string> old_columns =
        ColumnNames(db, u"SELECT * FROM DBSrc." + QuoteSQLName(table) + u" LIMIT 0, 0");
    std::u16string fields;
    for (const std::u16string& column : ColumnNames(db, u"SELECT * FROM " + QuoteSQLName(table) + u" LIMIT 0, 0")) {
      bool common = false;
      for (const auto& c : old_columns) common = common || c == column;
      if (!common) continue;
      // With new columns id, title, tags and old columns tags, id this builds "id", "tags". A
      // table without a common column stays out of the map.
      if (!fields.empty()) fields += u", ";
      fields += QuoteSQLName(column);
    }
    if (!fields.empty()) map.push_back({table, fields});
  }
  return map;
}

}  // namespace

const char* ConvertTypeName(TzvDatabaseConvertType type) {
  static const char* const kNames[] = {"ctNone",         "ctNoDB",        "ctConvertOldData",    "ctConvertUP",
                                       "ctConvertBlock", "ctConvertUpgradeReq", "ctConvertFIX", "ctConvertLocale"};
  // The value serves as the index, so kNames must keep the order of the enum; the range check
  // keeps other values off the array.
  return type >= ctNone && type <= ctConvertLocale ? kNames[type] : "";
}

void TzvConvertBase::SetTempPath(const std::string& folder) {
  FTempPath = folder.empty() ? folder : AddPathDelimiter(folder);
}

void TzvConvertBase::SetProgressText(const std::u16string& text) {
  if (text == FProgressText) return;
  FProgressText = text;
  DoProgress();
}

void TzvConvertBase::SetProgress(int64_t value) {
  if (value == FProgress) return;
  FProgress = value;
  DoProgress();
}

void TzvConvertBase::SetProgressMax(int64_t value) {
  if (value == FProgressMax) return;
  FProgressMax = value;
  DoProgress();
}

void TzvConvertBase::DoProgress() {
  if (OnProgress) OnProgress(*this);
  if (FForm) {
    FForm->SetProgressStatus(FProgressText);
    FForm->SetProgressMax(FProgressMax);
    FForm->SetProgress(FProgress);
  }
}

void TzvConvertBase::UpdateConvertList(const std::string& SrcFile, const std::string& DstFile) {
  if (!FileExists(SrcFile) || !FileExists(DstFile)) return;
  if (!FConvertList) FConvertList = std::make_unique<std::vector<TzvConvertItem>>();
  ThxSQLDB db(DstFile, u"", false);
  AttachSource(db, SrcFile);
  int64_t total = 0;
  TzvConvertItem item{SrcFile, DstFile, nullptr};
  if (CompareSchemas(db)) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(SrcFile, ec);
    // A whole-file copy is measured in units of 1000 bytes, so 2,500,000 bytes add 2500 to the
    // maximum. A size that cannot be read adds 0 and affects the progress display alone.
    total += ec ? 0 : static_cast<int64_t>(size / 1000);
  } else {
    item.CommonMap = std::make_unique<std::vector<TzvCommonMap>>(CommonColumns(db));
    for (const TzvCommonMap& m : *item.CommonMap)
      total += db.ExecSQLResultInt(u"SELECT count(*) FROM DBSrc." + QuoteSQLName(m.TableName));
  }
  FConvertList->push_back(std::move(item));
  SetProgressMax(FProgressMax + total);
}

void TzvConvertBase::CopyDataIfNeeded() {
  if (!FConvertList) return;
  SetProgressText(u"Converting database to latest version...");
  for (const TzvConvertItem& item : *FConvertList) {
    if (item.CommonMap) {
      ThxSQLDB db(item.DstDBName, u"", false);
      AttachSource(db, item.SrcDBName);
      db.ExecSQL(u"PRAGMA journal_mode=OFF");
      db.ExecSQL(u"PRAGMA synchronous=OFF");
      // The tables are filled in name order, so a row may arrive before the row it refers to;
      // enforced foreign keys would reject it.
      db.ExecSQL(u"PRAGMA foreign_keys=OFF");
      db.OnUpdateEvent = [this](ThxSQLBase&, int, int64_t, const std::u16string&, const std::u16string&) {
        // One step per event matches the row counts that UpdateConvertList added to the maximum.
        SetProgress(FProgress + 1);
      };
      for (const TzvCommonMap& m : *item.CommonMap) {
        const std::u16string table = QuoteSQLName(m.TableName);
        // The same field list stands on both sides, so values are paired by column name even where
        // the two tables order their columns differently.
        db.ExecSQL(u"INSERT INTO " + table + u" (" + m.Fields + u") SELECT " + m.Fields + u" From DBSrc." + table);
      }
      db.OnUpdateEvent = nullptr;
    } else {
      // The callback reports bytes since the start of this file, so the progress reached earlier
      // is kept as a base: at 40, with 3000 bytes done, it shows 43.
      FProgressMarker = FProgress;
      const bool copied = CopyFileProgress(item.SrcDBName, item.DstDBName, [this](int64_t, int64_t done) {
        SetProgress(FProgressMarker + done / 1000);
        return false;
      });
      if (!copied) throw Exception(u"Unable to copy " + Utf8ToUtf16(item.SrcDBName));
    }
  }
}

}  // namespace zv
