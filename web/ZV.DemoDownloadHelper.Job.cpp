/*
 * Carries out one install or removal of the demo data and reports its course through the shared
 * state. An install refreshes the package, unpacks it into a temporary folder and, with the
 * profile locked and the scanner stopped, runs the library steps in order. A failure or abort
 * among those steps undoes the moved files, then runs the same removal steps as a removal job.
 * FFiles ties the steps together: it maps package files to library files and tells the undo which
 * ones this run moved in. Both jobs end in Finish, which queues the done event.
 */
#include "ZV.DemoDownloadHelper.Job.h"

#include <filesystem>

#include "HX.Downloader.h"
#include "HX.Files.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.Thread.h"
#include "HX.Zip.h"
#include "Platform.MainThread.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileBuilder6.h"
#include "ZV.FileMgr.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ProfileDB.h"

namespace zv {

namespace {

constexpr int kAutoCommitCount = 500;

// The package rows carry this vendor id.
constexpr int64_t kDemoVendorID = 1;

}  // namespace

TzvDemoJob::TzvDemoJob(TState& State, std::weak_ptr<ThxDemoDownloadHelper> Owner, ThxThread* Thread)
    : S(State), FOwner(std::move(Owner)), FThread(Thread) {}

// The file manager and builder set in the state take precedence; the global ones serve only when
// those pointers are null.
TzvFileMgr& TzvDemoJob::Mgr() const { return S.FileMgr ? *S.FileMgr : FileMgr(); }
ThxFileBuilder6& TzvDemoJob::Builder() const { return S.FileBuilder ? *S.FileBuilder : FileBuilder6(); }
bool TzvDemoJob::AbortSet() const { return S.AbortEvent->IsSet(); }

// Names the unpacked package's copy of a database, not the profile's, so it is only meaningful
// once FLocation is set and the package is extracted.
std::string TzvDemoJob::DataFile(int DBIndex) const {
  return AddPathDelimiter(FLocation) + "data/" + DatabaseFileName(DBIndex);
}

// ---- Reports ---------------------------------------------------------------------

void TzvDemoJob::QueueEvent(bool Done) {
  // The queued call may run after this job is gone, so it captures a copy of the weak pointer and
  // never "this". The locked pointer then keeps the helper alive through both callbacks; if the
  // helper is already gone, the event is dropped.
  std::weak_ptr<ThxDemoDownloadHelper> owner = FOwner;
  platform::QueueProc([owner, Done] {
    std::shared_ptr<ThxDemoDownloadHelper> self = owner.lock();
    if (!self) return;
    IhxDemoDownloadHelper& helper = *self;
    if (helper.OnProgress) helper.OnProgress();
    if (Done && helper.OnDone) helper.OnDone();
  });
}

// Replaces all four visible fields under one lock, so a reader never sees a new message beside an
// old error. A caller that wants to keep the current error must read it and pass it in, as
// StepProgress and RemovalSteps do.
void TzvDemoJob::Report(int Status, int Progress, const std::u16string& Msg, int Error) {
  std::function<void(int)> hook;
  {
    std::lock_guard guard(S.Lock);
    S.Status = Status;
    S.Progress = Progress;
    S.Msg = Msg;
    S.Error = Error;
    // The hook is copied under the lock and called after it is released. The mutex is not
    // recursive, so a hook that read the state would otherwise block its own thread.
    hook = S.OnJobProgress;
  }
  if (hook) hook(Progress);
  QueueEvent(false);
}

// Changes the number alone; status, message and error stay as the last Report left them.
void TzvDemoJob::SetProgress(int Progress) {
  std::function<void(int)> hook;
  {
    std::lock_guard guard(S.Lock);
    S.Progress = Progress;
    hook = S.OnJobProgress;
  }
  if (hook) hook(Progress);
  QueueEvent(false);
}

void TzvDemoJob::StepProgress(const std::u16string& Msg, int Done, int Count) {
  // Rounds to the nearest percent, in 64 bits so that the product cannot overflow: 2 of 3 gives
  // (200 + 1) / 3 = 67, and 1 of 3 gives 33. A count of zero gives 0.
  const int percent = Count > 0 ? int((int64_t(Done) * 100 + Count / 2) / Count) : 0;
  int error = 0;
  {
    std::lock_guard guard(S.Lock);
    error = S.Error;
    // Rows that do not change the shown percent raise no event: with 1000 rows, about ten in a row
    // share one number.
    if (S.Msg == Msg && S.Progress == percent) return;
  }
  Report(0, percent, Msg, error);
  // TAborted is no std::exception, so InstallSteps can tell an abort from a failed step. The
  // library steps roll back their open transaction as it passes through.
  if (AbortSet()) throw TAborted{};
}

// Leaves message and error alone, so the last report stays readable after the job. Aborted is
// taken from the event here, once the work is over.
void TzvDemoJob::Finish() {
  std::function<void(int)> hook;
  {
    std::lock_guard guard(S.Lock);
    S.Aborted = AbortSet();
    S.Progress = 100;
    hook = S.OnJobProgress;
  }
  if (hook) hook(100);
  QueueEvent(true);
}

// ---- Install job -------------------------------------------------------------------

void TzvDemoJob::RunInstall() {
  try {
    FLocation = AddPathDelimiter(CreateUniqueFolder(Mgr().DataCacheTempPath(), "pck-"));
  } catch (const std::exception&) {
    // An empty FLocation marks the missing folder for the rest of the run: the download is
    // skipped, the package counts as not installable, and there is nothing to delete at the end.
    FLocation.clear();
  }
  Report(1, 0, u"Checking for newer demo data. Please wait...", 0);
  const std::string package = Mgr().DemoPackageFileName();
  // The download's failure is why a package never fetched is missing.
  ThxHttpGetFileErrorType fetched = hgfOK;
  if (!FLocation.empty()) {
    const std::string url = S.PackageURL.empty() ? ExtensionsURL() + ExtractFileName(package) : S.PackageURL;
    TState* state = &S;
    TzvDemoJob* job = this;
    // A failed download leaves the package as it was: a copy already here
    // is still installed.
    fetched = ThxFileUpdater::UpdateFile(
        package, url, false, false,
        [state, job](ThxWebUpdater* Sender) {
          const int percent = int(Sender->Progress());
          bool downloading = false;
          {
            std::lock_guard guard(state->Lock);
            // The status leaves 1 at the first percent from 1 to 99, so the message changes once,
            // and only when a transfer is really under way. A package that needs no download keeps
            // the "checking" text.
            if (state->Status == 1 && percent > 0 && percent < 100) {
              state->Status = 0;
              state->Msg = u"Downloading new demo data. Please wait...";
            }
            downloading = true;
          }
          if (downloading) job->SetProgress(percent);
        },
        S.AbortEvent);
  }
  if (!AbortSet()) {
    if (FLocation.empty() || !FileExists(package)) {
      std::u16string why = u"Could not locate demo data file.";
      if (FLocation.empty())
        why += u" The temporary folder could not be made.";
      else if (fetched != hgfOK)
        why += u" The download failed: " + Utf8ToUtf16(ThxHttpGetFile::ErorrNoToStr(fetched));
      Report(0, 100, why, dderPackageMissing);
    } else {
      Report(0, 0, u"Unpacking demo data. Please wait...", 0);
      bool unpacked = false;
      try {
        IhxZipPtr zip = ThxZip::Create();
        IhxEventObjPtr abort = S.AbortEvent;
        zip->SetOnProgress([this, abort](IhxZip*, int percent, bool& stop) {
          SetProgress(percent);
          // The abort event is looked at on each progress call, so an abort can end the unpacking
          // without waiting for the last file.
          if (abort->IsSet()) stop = true;
        });
        if (zip->Open(package, fmOpenRead)) {
          zip->SetBaseDir(FLocation);
          zip->ExtractFiles("*.*");
          zip->Close();
          unpacked = true;
        }
      } catch (const std::exception&) {
        unpacked = false;
      }
      // The abort is tested again before the install, so that a package whose unpacking was cut
      // short by it does not reach the libraries.
      if (!unpacked) {
        Report(0, 100, u"Invalid demo data file.", dderPackageInvalid);
      } else if (!AbortSet()) {
        Report(0, 0, u"Installing demo data. Please wait...", 0);
        try {
          if (!Locked([this] { InstallSteps(); }))
            Report(0, 100, u"Could not lock the database.", dderLockFailed);
        } catch (const std::exception& error) {
          // The package status could not be written (no "Packages.db"):
          // nothing was installed yet.
          Report(0, 100, u"Installing demo data failed: " + Utf8ToUtf16(error.what()), dderSongs);
        }
      }
    }
  }
  // Runs on success, failure and abort alike. The error code overload keeps a file that cannot be
  // deleted from raising an exception and so from skipping Finish.
  if (!FLocation.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(FLocation, ec);
  }
  Finish();
}

// Returns false without running Body when there is no active profile, the wait runs out or the job
// is aborted. An exception from Body passes through after both guards below have done their work.
bool TzvDemoJob::Locked(const std::function<void()>& Body) {
  TzvProfile* profile = Mgr().ActiveProfile();
  if (!profile) return false;
  const TzvProfileLockType held = profile->HeldLockType();
  bool locked = false;
  // Each try takes the lock files once: the profile's own wait (5 s a file)
  // would run far past this job's.
  for (uint32_t waited = 0;; waited += ThxDemoDownloadHelper::kLockRetryMs) {
    // The first try comes before any wait and the last once the full wait has passed: a retry of
    // 100 ms and a wait of 300 ms, for instance, would give four tries, at 0, 100, 200 and 300.
    if (profile->LockDB(pltExclusive, 0)) {
      locked = true;
      break;
    }
    if (waited >= ThxDemoDownloadHelper::kLockWaitMs) break;
    // The abort event doubles as the retry pause, so an abort ends the wait.
    if (S.AbortEvent->WaitForSet(ThxDemoDownloadHelper::kLockRetryMs)) break;
  }
  // The lock the profile held before comes back whatever happened: taking
  // the exclusive one gave it up.
  struct TRelock {
    TzvProfile* Profile;
    TzvProfileLockType Held;
    bool Locked;
    // Also runs when the exclusive lock was not had, since the failed tries may have cost the
    // earlier lock. The check of the current lock type avoids taking it twice.
    ~TRelock() {
      if (Locked) Profile->UnLockDB();
      if (Held != pltNone && Profile->HeldLockType() == pltNone) Profile->LockDB(Held);
    }
  } relock{profile, held, locked};
  if (!locked) return false;
  Builder().ResetThread();
  struct TRestart {
    ThxFileBuilder6& Builder;
    // Declared after the relock guard and so destroyed before it: the scanner starts again first,
    // then the exclusive lock is given up.
    ~TRestart() { Builder.StartThread(); }
  } restart{Builder()};
  Body();
  return true;
}

void TzvDemoJob::InstallSteps() {
  // The status is "in progress" before the first row is written. It changes only at full success
  // or after a complete removal, so an install cut off in between stays recognisable.
  ThxDemoDownloadHelper::SetStatus(&Mgr(), ddhsInProgress, NowSafe(), kDemoPackageRowID);
  FFiles.Clear();
  int failed = dderNone;
  bool aborted = false;
  const struct {
    int Error;
    // The order matters: presentations and themes look up their pictures in FFiles, which the
    // media step fills. The first failure or abort ends the loop.
    std::function<void()> Step;
  } steps[] = {
      {dderSongs, [this] { InstallSongs(); }},
      {dderMedia, [this] { InstallMedia(); }},
      {dderPresentations, [this] { InstallPresentations(false); }},
      {dderThemes, [this] { InstallPresentations(true); }},
  };
  for (const auto& step : steps) {
    try {
      step.Step();
    } catch (const TAborted&) {
      aborted = true;
    } catch (const std::exception&) {
      failed = step.Error;
    }
    if (aborted || failed != dderNone) break;
  }
  if (!aborted && failed == dderNone) {
    ThxDemoDownloadHelper::SetStatus(&Mgr(), ddhsInstalled, NowSafe(), kDemoPackageRowID);
    return;
  }
  // Indexed by the error code, so the blank entries hold the places of the codes before the four
  // step errors. A renumbered or added code needs the table changed with it.
  static const char16_t* const kFailures[] = {
      u"", u"", u"", u"", u"Installing demo Songs failed.", u"Installing demo Media failed.",
      u"Installing demo Presentations failed.", u"Installing demo Themes failed."};
  if (failed != dderNone) Report(0, 100, kFailures[failed], failed);
  // Must come before the removal steps, as it works from the row ids and paths in FFiles, which
  // covers this run only. The removal goes by vendor id and so also takes demo rows of an earlier
  // install.
  UndoMovedFiles();
  const int error = failed;
  RemovalSteps();
  std::lock_guard guard(S.Lock);
  // The removal's messages do not hide why the install ended.
  S.Error = error;
  if (error != dderNone) S.Msg = kFailures[error];
}

bool TzvDemoJob::InsideLibraryFolders(const std::string& FileName) const {
  TzvFileMgr& mgr = Mgr();
  const std::string folders[] = {mgr.ResVideoPath(),        mgr.ResImagePath(), mgr.ResAudioPath(),
                                 mgr.ResPresentationPath(), mgr.ResThemePath(), mgr.ResSchedulePath(),
                                 mgr.MediaDataPath()};
  const std::filesystem::path file = std::filesystem::path(FileName).lexically_normal();
  for (const std::string& folder : folders) {
    if (folder.empty()) continue;
    const std::filesystem::path base = std::filesystem::path(AddPathDelimiter(folder)).lexically_normal();
    // Compares path steps as text, so the file need not exist yet. For a folder "/lib/images/",
    // "/lib/images/a/b.jpg" leaves "a/b.jpg" and passes, while "/lib/other/b.jpg" leaves
    // "../other/b.jpg" and is refused. The folder itself gives "." and is refused too.
    const std::filesystem::path rest = file.lexically_relative(base);
    if (!rest.empty() && *rest.begin() != ".." && rest != ".") return true;
  }
  return false;
}

// Only what this install moved in goes: a file that was already in the
// library was only mapped and stays. The rows written for those files go
// with them here, so that no row is left naming a deleted file should the
// removal steps fail on another library.
void TzvDemoJob::UndoMovedFiles() {
  ThxInt64List rows;
  for (const ThxDemoDownloadHelperFileItem& item : FFiles.Items())
    if (item.MovedIn && item.RowID > 0) rows.Add(item.RowID);
  if (rows.Count() > 0) {
    try {
      std::u16string table, uid_field;
      std::unique_ptr<ThxSQLDB> db = TzvDatabase::OpenFileTypeDB(Mgr().DataPath(), ptVideo, false, table, uid_field);
      if (db) {
        // The row and its search words go in one transaction, so no words are left pointing at a
        // deleted row. Ids whose insert was already rolled back simply match nothing.
        db->BeginTransactionImmediate();
        try {
          db->ExecSQL(FormatSQL(u"DELETE FROM %s WHERE %s", table, SQLIDListCondition(rows, u"rowid")));
          db->ExecSQL(FormatSQL(u"DELETE FROM %s.word_key WHERE %s",
                                db->SQLDBPrefix(DatabaseAliasName(ldbMediaKeys)),
                                SQLIDListCondition(rows, u"link_id")));
          db->Commit();
        } catch (...) {
          db->Rollback();
          throw;
        }
      }
    } catch (const std::exception&) {
      // The removal steps below try the rows again.
    }
  }
  for (const ThxDemoDownloadHelperFileItem& item : FFiles.Items())
    if (item.MovedIn && InsideLibraryFolders(item.DstFileName)) DeleteFileName(item.DstFileName);
  FFiles.Clear();
}

// ---- Removal -------------------------------------------------------------------------

void TzvDemoJob::RunRemove() {
  try {
    if (!Locked([this] { RemovalSteps(); })) Report(0, 100, u"Could not lock the database.", dderLockFailed);
  } catch (const std::exception& error) {
    Report(0, 100, u"Removing demo data failed: " + Utf8ToUtf16(error.what()), 0);
  }
  Finish();
}

// Each library has its own try block, so one that fails does not keep the others from being
// cleaned. Only the last reason is reported, and the package counts as not installed only if all
// of them succeeded.
bool TzvDemoJob::RemovalSteps() {
  int error = 0;
  {
    std::lock_guard guard(S.Lock);
    error = S.Error;
  }
  Report(0, -1, u"UnInstalling demo data. Please wait...", error);
  bool ok = true;
  std::string why;
  try {
    std::unique_ptr<ThxSQLDB> db = ThxPresentationsLoader::OpenSongDB(Mgr().DataPath(), false, true);
    if (db) {
      std::unique_ptr<ThxInt64List> ids;
      // Takes only the vendor's songs that stand alone; a song linked to a presentation is not
      // deleted here.
      db->QueryIDCondition(
          FormatSQL(u"SELECT rowid FROM song WHERE vendor_id=%d AND (presentation_id is null or presentation_id=0) ",
                    kDemoVendorID),
          u"rowid", &ids);
      if (ids && ids->Count() > 0) {
        db->BeginTransactionImmediate(kAutoCommitCount);
        try {
          db->ExecSQL(FormatSQL(u"DELETE FROM song WHERE %s;", SQLIDListCondition(*ids, u"rowid")));
          db->ExecSQL(FormatSQL(u"DELETE FROM %s.word_key WHERE %s;", db->SQLDBPrefix(DatabaseAliasName(ldbSongKeys)),
                                SQLIDListCondition(*ids, u"link_id")));
          db->ExecSQL(FormatSQL(u"DELETE FROM %s.word WHERE %s;", db->SQLDBPrefix(DatabaseAliasName(ldbSongWords)),
                                SQLIDListCondition(*ids, u"song_id")));
          db->Commit();
        } catch (...) {
          db->Rollback();
          throw;
        }
      }
    }
  } catch (const std::exception& failure) {
    ok = false;
    why = failure.what();
  }
  const struct {
    ThxPresentationType Type;
    int Index;
    const char16_t* Table;
  } libraries[] = {{ptPresentation, ldbPresentations, u"file_item"},
                   {ptTheme, ldbThemes, u"file_item"},
                   {ptVideo, ldbMedia, u"media"}};
  for (const auto& library : libraries) {
    try {
      const std::string file = Mgr().DataPath() + DatabaseFileName(library.Index);
      if (!FileExists(file)) continue;
      ThxInt64List ids;
      {
        // The block closes this connection before the builder is asked to delete the files and
        // rows.
        ThxSQLDB db(file, u"", true);
        db.ExecSQLWithIntArray(FormatSQL(u"SELECT rowid FROM %s WHERE vendor_id=%d", library.Table, kDemoVendorID),
                               ids, slaCopy, false);
      }
      if (ids.Count() > 0 && !Builder().DeleteFilesLow(ids, library.Type, false, false)) {
        ok = false;
        why = "not every file of " + DatabaseFileName(library.Index) + " could be deleted";
      }
    } catch (const std::exception& failure) {
      ok = false;
      why = failure.what();
    }
  }
  if (ok) {
    try {
      ThxDemoDownloadHelper::SetStatus(&Mgr(), ddhsNotInstalled, NowSafe(), kDemoPackageRowID);
    } catch (const std::exception& failure) {
      ok = false;
      why = failure.what();
    }
  }
  if (!ok) Report(0, 100, u"Removing demo data failed: " + Utf8ToUtf16(why), error);
  return ok;
}

}  // namespace zv
