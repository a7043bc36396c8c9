// One install or removal job of the demo content helper, on its worker:
// the package refresh and unpacking, the profile lock with the scanner
// paused, the four library steps, the undo of a failed install, the removal
// steps and the final report. Internal to the helper (its .cpp files and
// tests).
//
// The job works on the helper's shared state (TState): the fields the
// helper's readers see are written under TState::Lock only, and the
// main-thread events go through the queue to the helper while it still
// exists. The lock order is TState::Lock alone; no other lock is taken
// while it is held.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "HX.IntLists.h"
#include "HX.Sync.h"
#include "ZV.DemoDownloadHelper.h"

namespace zv {

class ThxDataSet;
class ThxSQLDB;
class ThxThread;

struct ThxDemoDownloadHelper::TState {
  TzvFileMgr* FileMgr = nullptr;
  ThxFileBuilder6* FileBuilder = nullptr;
  std::string PackageURL;
  IhxEventObjPtr AbortEvent;

  mutable std::mutex Lock;
  int Status = 0;  // 1 while looking for a newer package
  int Progress = -1;
  std::u16string Msg;
  int Error = 0;
  bool Aborted = false;
  std::function<void(int)> OnJobProgress;
};

// True when a path below a token is relative and has no ".." step.
bool DemoPathRestIsSafe(const std::string& Rest);

class TzvDemoJob {
 public:
  using TState = ThxDemoDownloadHelper::TState;
  TzvDemoJob(TState& State, std::weak_ptr<ThxDemoDownloadHelper> Owner, ThxThread* Thread);

  void RunInstall();
  void RunRemove();

  // Thrown by a library step when the job is aborted between rows.
  struct TAborted {};

 private:
  TzvFileMgr& Mgr() const;
  ThxFileBuilder6& Builder() const;
  bool AbortSet() const;
  void Report(int Status, int Progress, const std::u16string& Msg, int Error);
  void SetProgress(int Progress);
  void QueueEvent(bool Done);
  void Finish();

  // The lock and scanner pause around Body; false (error 3) when the lock
  // was not had.
  bool Locked(const std::function<void()>& Body);
  void InstallSteps();
  bool RemovalSteps();
  void UndoMovedFiles();

  // The library steps (ZV.DemoDownloadHelper.Libraries.cpp); each raises on
  // a failure of the whole step.
  void InstallSongs();
  void InstallMedia();
  void InstallPresentations(bool Themes);
  bool InstallMediaRow(ThxSQLDB& DB, const std::u16string& Table, ThxDataSet& Row);
  bool InstallPresentationRow(ThxSQLDB& DB, ThxSQLDB& Package, const std::u16string& Table, ThxDataSet& Row,
                              bool Themes);
  // Whether a destination lies inside one of the profile's library folders.
  bool InsideLibraryFolders(const std::string& FileName) const;
  std::string DataFile(int DBIndex) const;
  void StepProgress(const std::u16string& Msg, int Done, int Count);

  TState& S;
  std::weak_ptr<ThxDemoDownloadHelper> FOwner;
  ThxThread* FThread;
  std::string FLocation;
  ThxDemoDownloadHelperFileList FFiles;
};

}  // namespace zv
