/*
 * Names, stores, reads and deletes alert templates with SQL built as text. A store checks the
 * name, writes the row and rewrites the token links inside one transaction. The search for a free
 * name and the check of a given one compare upper-cased names through the same helper, so the two
 * agree. Reading is lenient: a missing or null column, or an enumeration number out of range,
 * leaves the default of a new template in place.
 */
#include "ZV.Alerts.h"

#include <set>

#include "HX.DataSet.h"
#include "HX.GUID.h"
#include "HX.HashedStringList.h"
#include "HX.SQLBase.h"
#include "ZV.TokenData.h"

namespace zv {

namespace {

constexpr char16_t kBaseName[] = u"Alert";

// Numbers below 2 give the bare name, so "Alert (1)" is never offered.
std::u16string CandidateName(int Number) {
  return Number < 2 ? std::u16string(kBaseName) : std::u16string(kBaseName) + FormatSQL(u" (%d)", Number);
}

// The answer of Convert can be dropped because the converters write Value only on success; an
// unknown number keeps what the caller had there.
template <typename T>
void ReadOrdinal(ThxDataSet& Row, const char16_t* Column, bool (*Convert)(int64_t, T&), T& Value) {
  const ThxField* field = Row.FindField(Column);
  if (field && !field->IsNull()) Convert(field->AsInt64(), Value);
}

bool AlignmentFromOrdinal(int64_t Ordinal, TaeParagraphAlignment& Value) {
  if (Ordinal < 0 || Ordinal > static_cast<int64_t>(TaeParagraphAlignment::aepaRight)) return false;
  Value = static_cast<TaeParagraphAlignment>(Ordinal);
  return true;
}

std::u16string Text(ThxDataSet& Row, const char16_t* Column) {
  const ThxField* field = Row.FindField(Column);
  return field && !field->IsNull() ? field->AsString() : std::u16string();
}

// The row ids of the stored tokens the text uses, ascending.
std::set<int64_t> StoredTokensOf(ThxTokenData& Tokens, const std::u16string& RTF) {
  std::set<int64_t> ids;
  // A fresh uid stands for this text while it is loaded, so the tokens whose ResourceList holds it
  // afterwards are the ones the text uses.
  const std::u16string resource = GetGlobalGUID().GetSeqUID();
  // The map is used by reference, so the lock is held from before the load until the loop is done,
  // and released on the error path too.
  ThxTokenData::ThxTokenMap& data = Tokens.LockData();
  try {
    Tokens.LoadFromRTF(resource, RTF);
    for (const auto& [uid, item] : data) {
      // The erase is both test and clean-up: it skips tokens the text does not use and takes the
      // temporary uid off the others again.
      if (!item->ResourceList.erase(resource)) continue;
      if (item->RowID > 0) ids.insert(item->RowID);
    }
  } catch (...) {
    Tokens.UnLockData();
    throw;
  }
  Tokens.UnLockData();
  return ids;
}

// The names of the type's templates, upper-cased, but for the row given.
// Compared here rather than by the column's collation, whose case rules
// follow the connection's locale.
std::set<std::u16string> TakenNames(ThxSQLBase& DB, ThxAlertType AlertType, int64_t ExceptRowId,
                                    const std::u16string& Condition) {
  // Condition is appended as it stands, so the caller must quote any text in it. An ExceptRowId of
  // 0, the id of a template not yet stored, excludes none of the templates it could clash with.
  std::unique_ptr<ThxDataSet> rows =
      DB.ExecSQLResultTable(FormatSQL(u"SELECT name FROM alert WHERE alert_type=%d AND rowid <> %d",
                                      static_cast<int>(AlertType), ExceptRowId) +
                            Condition);
  std::set<std::u16string> taken;
  for (bool more = rows->First(); more; more = rows->Next()) taken.insert(LocaleUpperCase(Text(*rows, u"name")));
  return taken;
}

}  // namespace

std::u16string ThxAlert::GetNextAlertName(ThxSQLBase& DB, ThxAlertType AlertType) {
  // LIKE merely narrows the rows to read; the comparison that decides is the upper-cased one in
  // the loop below.
  const std::set<std::u16string> taken =
      TakenNames(DB, AlertType, 0, u" AND name LIKE " + SingleQuoted(std::u16string(kBaseName) + u"%"));
  // With "alert" and "Alert (3)" stored, 1 is taken and 2 is free, so the answer is "Alert (2)":
  // gaps are filled.
  int number = 1;
  while (taken.count(LocaleUpperCase(CandidateName(number)))) ++number;
  return CandidateName(number);
}

bool ThxAlert::IsValidAlertName(ThxSQLBase& DB, const ThxAlert& Alert) {
  // The template's own row is left out, so saving it again under its name, or with just the letter
  // case changed, is accepted.
  return TakenNames(DB, Alert.AlertType, Alert.RowId, u"").count(LocaleUpperCase(Alert.Name)) == 0;
}

bool ThxAlert::UpdateAlertTemplateInDB(ThxSQLBase& DB, ThxAlert& Alert, ThxTokenData* TokenData) {
  // Immediate takes the write lock before the names are read; otherwise another connection could
  // store the same name between the check and the insert.
  DB.BeginTransactionImmediate();
  try {
    if (!IsValidAlertName(DB, Alert)) {
      DB.Rollback();
      return false;
    }
    const std::u16string values =
        FormatSQL(u"%d, %s, %s, %d, %d, %d, %s, %d", static_cast<int>(Alert.AlertType), SingleQuoted(Alert.Name),
                  SingleQuoted(Alert.RTF), static_cast<int>(Alert.DisplayType), static_cast<int>(Alert.TextAlignment),
                  static_cast<int>(Alert.ExpirationType), SingleQuoted(Alert.EndToken), Alert.RepeatCount);
    const std::u16string columns =
        u"alert_type, name, rtf, display_type, text_alignment, end_type, end_token, repeat_count";
    // Row id 0 marks a template not yet stored and lets the database choose the id. With any other
    // id the row is replaced, or made again under that id if it was deleted meanwhile.
    const std::u16string sql =
        Alert.RowId != 0
            ? u"INSERT OR REPLACE INTO alert (rowid, " + columns + u") VALUES(" + FormatSQL(u"%d,", Alert.RowId) +
                  values + u");"
            : u"INSERT INTO alert (" + columns + u") VALUES(" + values + u");";
    int64_t row_id = 0;
    DB.ExecSQLBlob(sql, nullptr, &row_id);
    Alert.RowId = row_id;
    if (TokenData) {
      // The old links go first, so a token taken out of the text loses its link. Without a token
      // store the links stay as they are.
      DB.ExecSQL(FormatSQL(u"DELETE FROM alert_token_link WHERE alert_id=%d", Alert.RowId));
      for (int64_t token_id : StoredTokensOf(*TokenData, Alert.RTF))
        DB.ExecSQL(FormatSQL(u"INSERT INTO alert_token_link (alert_id, token_id) VALUES(%d, %d)", Alert.RowId,
                             token_id));
    }
    DB.Commit();
  } catch (...) {
    DB.Rollback();
    throw;
  }
  return true;
}

void ThxAlert::DeleteAlertTemplateFromDB(ThxSQLBase& DB, int64_t RowId) {
  DB.ExecSQL(FormatSQL(u"DELETE FROM alert WHERE rowid=%d;", RowId));
}

std::unique_ptr<ThxDataSet> ThxAlert::GetAlertTemplatesFromDB(ThxSQLBase& DB, ThxAlertType AlertType) {
  return DB.ExecSQLResultTable(FormatSQL(u"SELECT rowid, name FROM alert WHERE alert_type=%d ORDER BY alert_type, name",
                                         static_cast<int>(AlertType)));
}

std::unique_ptr<ThxAlert> ThxAlert::FindAlertTemplateInDB(ThxSQLBase& DB, int64_t RowId) {
  std::unique_ptr<ThxDataSet> row = DB.ExecSQLResultTable(FormatSQL(
      u"SELECT alert_type, name, rtf, display_type, text_alignment, end_type, end_token, repeat_count FROM alert "
      u"WHERE rowid=%d;",
      RowId));
  if (!row->First()) return nullptr;
  auto alert = std::make_unique<ThxAlert>();
  alert->RowId = RowId;
  ReadOrdinal(*row, u"alert_type", &AlertTypeFromOrdinal, alert->AlertType);
  alert->Name = Text(*row, u"name");
  alert->RTF = Text(*row, u"rtf");
  ReadOrdinal(*row, u"display_type", &AlertDisplayTypeFromOrdinal, alert->DisplayType);
  ReadOrdinal(*row, u"text_alignment", &AlignmentFromOrdinal, alert->TextAlignment);
  ReadOrdinal(*row, u"end_type", &AlertEndTypeFromOrdinal, alert->ExpirationType);
  alert->EndToken = Text(*row, u"end_token");
  if (const ThxField* count = row->FindField(u"repeat_count"); count && !count->IsNull())
    alert->RepeatCount = count->AsInteger();
  return alert;
}

std::unique_ptr<ThxAlert> ThxAlert::AlertTemplateFromDB(ThxSQLBase& DB, int64_t RowId, ThxAlertType AlertType) {
  // A stored row keeps its own type; AlertType matters only for a new template. That one has RowId
  // 0 and nothing is written, so its name is not reserved and is checked again by the store.
  if (std::unique_ptr<ThxAlert> stored = FindAlertTemplateInDB(DB, RowId)) return stored;
  auto alert = std::make_unique<ThxAlert>();
  alert->AlertType = AlertType;
  alert->Name = GetNextAlertName(DB, AlertType);
  return alert;
}

}  // namespace zv
