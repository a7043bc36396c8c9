// The choice of a job for the pending rows of the libraries (media,
// presentations, themes) and the base of the jobs on one library row.
//
// TzvhProcessFile::CreateNewProcess selects the rows of one table that the
// asked group serves, decides for each row which job it needs, marks rows
// that need no job or cannot be worked on, and returns the first job whose
// row lock file it could take ("zvh.<database>.<rowid>.lck" in the shared
// locks folder, one attempt), so that no other helper works on that row.
//
// Guarantees:
// - Values read from rows enter SQL only as quoted literals; a remote row's
//   file name and format name the file the helper writes, so a name that
//   could leave its folder, or a format that is not letters and digits,
//   ends the row with error 301 instead of a job.
// - One selection marks its rows in one immediate transaction.
// - A row whose job ended not done (result 1) without a stop is not picked
//   again in this run until a request names that row.
// - Errors while marking are rolled back and logged; the rows stay pending.
//
// Main thread only (the scheduler); the jobs' own work runs on their
// threads.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ZV.PresentationsTypes.h"
#include "zvhBaseProcess.h"

namespace zv {

class ThxSQLDB;

// What a selection did, for the probe and the tests: the job chosen and
// every row marked or turned local. Null by default.
struct TzvhPickEvent {
  enum TKind { Marked, Reused, Skipped, Chosen } Kind = Marked;
  std::u16string Table;
  int64_t RowID = 0;
  int ErrorNo = 0;
  std::string Text;  // the chosen job's fields, or why a row was skipped
};
void SetPickObserver(std::function<void(const TzvhPickEvent&)> Observer);

// The folder token of a media type ("<videos>" ...), empty for others.
std::string MediaTypeFolderToken(int MediaType);
// A file name that stays inside its folder: not empty, no separators, not
// "." or "..", no control characters.
bool SafeFileNamePart(const std::u16string& Name);
// Letters and digits only, not empty.
bool SafeFormatName(const std::u16string& Name);

class TzvhProcessFile : public TzvhBaseProcess {
 public:
  TzvhProcessFile(ThxPresentationType RecType, int64_t RowID);

  // The job for the group's pending rows of the file manager's active
  // profile, or null. RecType 0 looks at media, then presentations, then
  // themes; RowID 0 at any row.
  static TzvhProcessPtr CreateNewProcess(TzvFileMgr& FileMgr, TzvhProcessGroup Group, int64_t RowID,
                                         ThxPresentationType RecType);
  // Forgets the not-done mark of every row (a new run).
  static void ForgetNotDoneRows();

  int64_t RowID() const override { return FRowID; }
  ThxPresentationType RecType() const { return FRecType; }
  // The row lock file's name, also the key of the not-done mark.
  const std::string& RowKey() const { return FRowKey; }
  void SetRowKey(std::string Key) { FRowKey = std::move(Key); }
  // The job's fields as "name=value ..." for logs and the probe.
  virtual std::string Fields() const = 0;

 protected:
  void Done() override;
  // The row's library database and its items table.
  std::unique_ptr<ThxSQLDB> OpenRowDB(std::u16string& Table) const;
  // The data-cache temp folder, made when missing.
  std::string TempFolder() const;

  ThxPresentationType FRecType;
  int64_t FRowID;

 private:
  std::string FRowKey;
};

// A new sequential revision value.
int64_t NewRowRevision();

}  // namespace zv
