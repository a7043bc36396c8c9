#include "ZV.BibleDownloadHelper.h"

#include "HX.DataSet.h"
#include "HX.Files.h"
#include "HX.HelperConnection.h"
#include "HX.SQLBase.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.FileMgr.h"

namespace zv {

namespace {

bool IsPlainNameChar(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' ||
         c == u'_' || c == u'.';
}

}  // namespace

bool IsValidBibleAbbreviation(const std::u16string& Abbreviation) {
  if (Abbreviation.empty() || Abbreviation.size() > 64 || Abbreviation.front() == u'.') return false;
  for (char16_t c : Abbreviation)
    if (!IsPlainNameChar(c)) return false;
  return true;
}

bool IsValidBibleTranslationID(int64_t TranslationID) {
  return TranslationID > 0 && TranslationID <= kMaxBibleTranslationID;
}

std::string ThxBibleDownloadHelper::DatabaseFileName(const std::string& FileName) {
  return FileName + "." + std::to_string(kBibleDownloadDBVersion) + ".db";
}

ThxBibleDownloadHelper::ThxBibleDownloadHelper(const std::string& FileName)
    : FDBFileName(DatabaseFileName(FileName)) {
  const bool exists = FileExists(FDBFileName);
  if (!exists) ForceDirectories(ExtractFilePath(FDBFileName));
  FDB = std::make_unique<ThxSQLDB>(FDBFileName, u"", false);
  // Both programs may make the file at once; the second finds the table.
  if (!exists)
    FDB->ExecSQL(
        u"CREATE TABLE IF NOT EXISTS bible (\n"
        u"rowid integer PRIMARY KEY NOT NULL,\n"
        u"translation_id integer UNIQUE,\n"
        u"translation_abbrv text,\n"
        u"error_no integer DEFAULT 0\n"
        u");");
}

ThxBibleDownloadHelper::~ThxBibleDownloadHelper() = default;

std::unique_ptr<ThxDataSet> ThxBibleDownloadHelper::CreateDownloadDataSet() {
  return FDB->ExecSQLResultTable(
      u"SELECT rowid, translation_id, translation_abbrv, error_no FROM bible WHERE error_no=0 ORDER BY rowid");
}

std::unique_ptr<ThxDataSet> ThxBibleDownloadHelper::CreateStatusDataSet() {
  return FDB->ExecSQLResultTable(u"SELECT translation_id, error_no FROM bible");
}

void ThxBibleDownloadHelper::SetDownloadStatus(int32_t ErrorNo, int64_t TranslationID) {
  if (ErrorNo != 0)
    FDB->ExecSQL(FormatSQL(u"UPDATE bible SET error_no=%d WHERE translation_id=%d", ErrorNo, TranslationID));
  else
    FDB->ExecSQL(FormatSQL(u"DELETE FROM bible WHERE translation_id=%d", TranslationID));
}

int32_t ThxBibleDownloadHelper::GetDownloadStatus(int64_t TranslationID) {
  std::unique_ptr<ThxDataSet> row = FDB->ExecSQLResultTable(
      FormatSQL(u"SELECT translation_id, error_no FROM bible WHERE translation_id=%d LIMIT 1", TranslationID));
  if (!row->First() || row->Eof()) return -1;
  return row->FieldByName(u"error_no")->AsInteger();
}

bool ThxBibleDownloadHelper::RequestDownload(const std::u16string& TranslationAbbr, int64_t TranslationID) {
  if (!IsValidBibleTranslationID(TranslationID) || !IsValidBibleAbbreviation(TranslationAbbr)) return false;
  FDB->ExecSQL(FormatSQL(u"INSERT OR REPLACE INTO bible (translation_id, translation_abbrv, error_no) VALUES(%d, %s, 0)",
                         TranslationID, SingleQuoted(TranslationAbbr)));
  GetHelperConnection().DataChanged(Utf8ToUtf16(FileMgr().ActiveProfileName()), 0, 0);
  return true;
}

}  // namespace zv
