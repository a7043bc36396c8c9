// The Bible download requests that the main program and the helper program
// share: a small SQLite file next to the file manager's Bible download
// database name ("<name>.1.db") with one table "bible", one row per
// requested translation (the translation id is unique). error_no 0 means
// the download is pending or running; any other value is the failed
// download's ThxHttpGetFileErrorType; a finished download deletes its row.
//
// The main program files requests (RequestDownload, which then tells the
// helper program that data changed) and reads them for display; the helper
// program's Bible job reads the pending ones and records each outcome
// (SetDownloadStatus). SQLite's file locks keep the two processes apart.
//
// Safety: the helper writes the downloaded file into the Bible plug-in
// folder under the abbreviation, so an abbreviation must be a plain file
// name (IsValidBibleAbbreviation: letters, digits, "-", "_" and ".", not
// beginning with "."); RequestDownload refuses any other, and any id
// outside 1 to 65535, and answers false without touching the file.
// Values enter the statements only as numbers or quoted literals.
//
// Threads: one helper object is used by one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace zv {

class ThxDataSet;
class ThxSQLDB;

inline constexpr int kBibleDownloadDBVersion = 1;
// Translation ids are 1 to 65535: a web list or a store product naming a
// larger (or no positive) id is damaged, and its entry is skipped.
inline constexpr int64_t kMaxBibleTranslationID = 65535;
bool IsValidBibleTranslationID(int64_t TranslationID);

// Letters and digits (ASCII), "-", "_" and "." (not first); 1 to 64
// characters.
bool IsValidBibleAbbreviation(const std::u16string& Abbreviation);

class ThxBibleDownloadHelper {
 public:
  // FileName: the file manager's Bible download database name; the file
  // used is FileName + ".1.db", made with its table when missing.
  explicit ThxBibleDownloadHelper(const std::string& FileName);
  ~ThxBibleDownloadHelper();
  ThxBibleDownloadHelper(const ThxBibleDownloadHelper&) = delete;
  ThxBibleDownloadHelper& operator=(const ThxBibleDownloadHelper&) = delete;

  const std::string& DBFileName() const { return FDBFileName; }
  // "<FileName>.1.db".
  static std::string DatabaseFileName(const std::string& FileName);

  // The pending requests: rowid, translation_id, translation_abbrv,
  // error_no (always 0 here), in rowid order.
  std::unique_ptr<ThxDataSet> CreateDownloadDataSet();
  // Every request with its state: translation_id, error_no.
  std::unique_ptr<ThxDataSet> CreateStatusDataSet();
  // ErrorNo not 0: the request records that error; 0: the request goes.
  void SetDownloadStatus(int32_t ErrorNo, int64_t TranslationID);
  // -1 without a request, else its error_no.
  int32_t GetDownloadStatus(int64_t TranslationID);
  // Files (or replaces, as pending) the request, then tells the helper
  // program that the active profile's data changed. False, with nothing
  // done, for an invalid abbreviation or id.
  bool RequestDownload(const std::u16string& TranslationAbbr, int64_t TranslationID);

 private:
  std::string FDBFileName;
  std::unique_ptr<ThxSQLDB> FDB;
};

}  // namespace zv
