// The demo content helper: installs the sample songs, media files,
// presentations and themes of the demo package into the active profile's
// libraries, and removes them again.
//
// Installing refreshes the package file from the web resources (only when
// the server's copy is newer), unpacks it into a fresh "pck-" folder of the
// profile's temporary data cache, and merges its four libraries without
// duplicating what the user has: a song or presentation whose uid is in the
// library is skipped, a media file whose SHA-256 the library (or a file of
// the same name pattern in the destination folder) already has is mapped to
// that file, and a taken destination name gets a counter ("name(1).ext").
// Removing deletes the package's songs that have no presentation of their
// own and the package's media, presentations and themes with their files.
//
// Guarantees:
// - Every job ends with OnDone (after a last OnProgress at 100), whatever
//   happened; Error() then tells a failure (1 package missing, 2 not
//   unpackable, 3 profile lock not had within 2000 ms, 4-7 songs, media,
//   presentations, themes) and Aborted() an abort.
// - All file and database work runs under the profile's exclusive lock with
//   the library scanner paused; the lock the profile held before the job is
//   taken again afterwards.
// - A package row whose token path is absolute, has no token, or holds a
//   ".." step is skipped: nothing is read from outside the unpacked package
//   nor written outside the library folders.
// - A failed or aborted install undoes itself: the files this install moved
//   into the library folders are deleted (never a file the user had, never
//   one outside those folders), then the package's rows are removed and the
//   status becomes ddhsNotInstalled.
// - The worker's state is shared by the helper and the jobs: a helper freed
//   while a job still runs (the destroy waits 4000 ms, then lets the worker
//   go) leaves the job everything it uses; the job's events then find no
//   helper and are dropped.
//
// Threads: jobs run one at a time on the worker "InstallDemoData"; OnProgress
// and OnDone run on the main thread through the main-thread queue;
// OnJobProgress runs on the worker. Progress, message, error and abort state
// are read under the state's lock from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HX.DateTime.h"
#include "ZV.ConvertData.h"
// The storage layer's header of the same name: the status and the interface.
#include "../storage/ZV.DemoDownloadHelper.h"

namespace zv {

class TzvFileMgr;
class ThxFileBuilder6;

// One package file and the library file that stands for it: an existing
// file of the user's that was only mapped, or the file this install moved in.
struct ThxDemoDownloadHelperFileItem {
  std::string SrcFileName;
  std::string DstFileName;
  bool MovedIn = false;
  int64_t RowID = 0;  // the media row written for a file moved in
};

class ThxDemoDownloadHelperFileList {
 public:
  void Add(const std::string& Src, const std::string& Dst, bool MovedIn, int64_t RowID = 0);
  // The destination of a source (compared without letter case); "" when absent.
  std::string FindFileItem(const std::string& Src) const;
  const std::vector<ThxDemoDownloadHelperFileItem>& Items() const { return FItems; }
  void Clear() { FItems.clear(); }

 private:
  std::vector<ThxDemoDownloadHelperFileItem> FItems;
};

// Error numbers of a job.
enum ThxDemoDownloadError : int {
  dderNone = 0,
  dderPackageMissing = 1,
  dderPackageInvalid = 2,
  dderLockFailed = 3,
  dderSongs = 4,
  dderMedia = 5,
  dderPresentations = 6,
  dderThemes = 7,
};

// What a job works on. Null members mean the process's file manager and
// library scanner; an empty PackageURL means the web resources' extensions
// address followed by the package's file name.
struct ThxDemoDownloadHelperSetup {
  TzvFileMgr* FileMgr = nullptr;
  ThxFileBuilder6* FileBuilder = nullptr;
  std::string PackageURL;
};

class ThxDemoDownloadHelper : public IhxDemoDownloadHelper,
                              public IzvDemoContentFixes,
                              public std::enable_shared_from_this<ThxDemoDownloadHelper> {
 public:
  explicit ThxDemoDownloadHelper(ThxDemoDownloadHelperSetup Setup = {});
  // Aborts the job, waits up to kDestroyWaitMs for the worker, then lets it go.
  ~ThxDemoDownloadHelper() override;
  ThxDemoDownloadHelper(const ThxDemoDownloadHelper&) = delete;
  ThxDemoDownloadHelper& operator=(const ThxDemoDownloadHelper&) = delete;

  // The stored status of a package of the active profile of FileMgr (the
  // process's when null), or of the profile data folder DataPath.
  static ThxDemoDownloadHelperStatus GetStatus(TzvFileMgr* FileMgr, TDateTime& RemindDate,
                                               int64_t PackageID = kDemoPackageRowID);
  static void SetStatus(TzvFileMgr* FileMgr, ThxDemoDownloadHelperStatus Status, TDateTime RemindDate,
                        int64_t PackageID = kDemoPackageRowID);
  static void SetStatus(const std::string& DataPath, ThxDemoDownloadHelperStatus Status, TDateTime RemindDate,
                        int64_t PackageID = kDemoPackageRowID);

  ThxDemoDownloadHelperStatus GetStatus(TDateTime& RemindDate) override;
  void SetStatus(ThxDemoDownloadHelperStatus Status, TDateTime RemindDate) override;
  // The helper must be held by a shared pointer for its events to arrive.
  void Install() override;
  void UnInstall() override;
  void AbortInstall();
  int Progress() const override;
  std::u16string ProgressMsg() const override;
  int Error() const override;
  // Whether the last finished job was aborted (set before OnDone).
  bool Aborted() const;

  // The old-library song mend of the data conversion (see the .cpp).
  bool FixOldSongs(ThxDataSet& Song, ThxDataSet& Words, std::vector<int64_t>& Packages) override;
  void SetInstalled(const std::string& DataPath, int64_t Number, double When) override;
  // The fingerprint an unchanged package song carries as its global uid.
  static std::u16string SongFingerprint(const std::u16string& Title, const std::u16string& Author,
                                        const std::u16string& Copyright, const std::u16string& Administrator,
                                        const std::u16string& ReferenceNumber, int64_t VendorID,
                                        const std::u16string& Words);

  // The file of the unpacked package (below Location) that a token path
  // names; false for a path without a known token, an absolute rest or a
  // ".." step.
  static bool PackageFileOf(const std::string& Location, const std::string& TokenPath, std::string& FileName);

  // Called on the worker at every progress report and at the job's end
  // (progress 100); the probe aborts there.
  void SetOnJobProgress(std::function<void(int Progress)> Event);

  static constexpr uint32_t kDestroyWaitMs = 4000;
  static constexpr uint32_t kLockWaitMs = 2000;
  static constexpr uint32_t kLockRetryMs = 100;

  struct TState;

 private:
  void Start(bool IsInstall);

  std::shared_ptr<TState> FState;
  class TWorker;
  TWorker* FWorker = nullptr;  // freed by its own destroy
};

// Registers ThxDemoDownloadHelper as the program's demo helper and as the
// data conversion's demo content fixes (null setup members: the process's
// file manager and scanner).
void RegisterDemoDownloadServices();
void UnregisterDemoDownloadServices();

}  // namespace zv
