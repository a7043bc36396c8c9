// The base of every background job of the helper program. A job runs its
// Execute once on a worker thread of its own, then (unless it was stopped)
// its Done on the main thread, and reports texts and progress to its status
// row through a shared status object.
//
// Guarantees:
// - A job owns the file manager and settings store of its profile and, for
//   jobs on library rows, the lock file of its row. They are freed, and the
//   lock released, only once no worker thread can use them any more: a
//   thread that misses the stop's 5 s wait keeps the job alive (its loop
//   step holds the job) until it ends.
// - A stopped job never gets Done.
// - Status reports go to a shared status object that outlives the row on
//   screen, so a late report of an abandoned thread lands nowhere harmful.
//
// Threads: Start, Stop and Done on the main thread; Execute on the job's
// thread. Result is atomic.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "HX.LockFile.h"
#include "HX.Thread.h"

namespace zv {

class TzvFileMgr;
class TzvOptionsBase;

// The job groups; the ordinal is the group number.
enum TzvhProcessGroup { pgPriority = 0, pgPriority2 = 1, pgUpdates = 2, pgCloud = 3, pgIdle = 4, pgBibles = 5 };
inline constexpr int kProcessGroupCount = 6;
// How many jobs of each group may be in the window at once.
inline constexpr int kProcessGroupLimits[kProcessGroupCount] = {1, 1, 1, 1, 1, 1};
const char* ProcessGroupName(TzvhProcessGroup Group);

// What a job tells its status row. Implemented by the row's shared state
// (frameProcessPanel.h); any thread.
class IzvhProcessStatus {
 public:
  virtual ~IzvhProcessStatus() = default;
  virtual void SetInfo(const std::u16string& Label1, const std::u16string& Label2, int Progress) = 0;
  virtual void SetProgress(int Value) = 0;
  // Main thread: the job is done; asks the main window for a refresh.
  virtual void SetComplete() = 0;
  // The first label's width and a path shortened with an ellipsis to fit a
  // width in its font (text measures only, from any thread).
  virtual int LabelWidth() const = 0;
  virtual int TextWidth(const std::u16string& Text) const = 0;
  virtual std::u16string ShortenPath(const std::u16string& Path, int Width) const = 0;
};
using IzvhProcessStatusPtr = std::shared_ptr<IzvhProcessStatus>;

class TzvhBaseProcess : public std::enable_shared_from_this<TzvhBaseProcess> {
 public:
  TzvhBaseProcess();
  virtual ~TzvhBaseProcess();
  TzvhBaseProcess(const TzvhBaseProcess&) = delete;
  TzvhBaseProcess& operator=(const TzvhBaseProcess&) = delete;

  // The job takes the profile's services; Options may be null.
  void TakeServices(std::unique_ptr<TzvFileMgr> FileMgr, std::unique_ptr<TzvOptionsBase> Options);
  // Whether the job's factory works with a settings store.
  virtual bool WantsOptions() const { return true; }
  // A short name of the job's kind ("copy", "hash", ...), for logs and the probe.
  virtual std::string KindName() const = 0;
  // Row jobs: the library row; others 0.
  virtual int64_t RowID() const { return 0; }

  void Start() { DoStart(); }
  void Stop() { DoStop(); }
  bool Running() const { return static_cast<bool>(FThread); }
  // True once Stop ended a thread that was still working.
  bool WasStopped() const { return FStopped.load(); }

  TzvhProcessGroup Group() const { return FGroup; }
  void SetGroup(TzvhProcessGroup Group) { FGroup = Group; }
  int Result() const { return FResult.load(); }
  void SetResult(int Value) { FResult.store(Value); }
  ThxLockFileInfo& LockInfo() { return FLockInfo; }
  void SetStatus(IzvhProcessStatusPtr Status) { FStatus = std::move(Status); }
  const IzvhProcessStatusPtr& Status() const { return FStatus; }
  TzvFileMgr* FileMgr() const { return FzvFileMgr.get(); }
  TzvOptionsBase* Options() const { return FzvOptionsBase.get(); }

  void SetInfo(const std::u16string& Label1, const std::u16string& Label2, int Progress);
  void SetProgress(int Value);
  // Percent of Done of Total, rounded; 100 for an empty total.
  static int PercentOf(int64_t Done, int64_t Total);

  // How long Stop waits for a working thread.
  static constexpr uint32_t kStopWaitMs = 5000;

 protected:
  virtual void DoStart();
  virtual void DoStop();
  // Job's thread; each job ends with the base Execute (a 500 ms pause,
  // cut short by a stop, unless Result is 1).
  virtual void Execute();
  // Main thread; each job ends with the base Done (the row is complete).
  virtual void Done();

  // The job's thread (null before Start); its abort flag and event tell a
  // working job to give up.
  ThxThreadLoopProc* Thread() const { return FThread.get(); }
  bool Aborted() const;
  // The progress callback of file work: byte progress, cancelled by a stop.
  bool FileProgress(int64_t Done, int64_t Total);

 private:
  ThxThreadPtr<ThxThreadLoopProc> FThread;
  ThxLockFileInfo FLockInfo;
  TzvhProcessGroup FGroup = pgPriority;
  std::atomic<int> FResult{0};
  std::atomic<bool> FDoneUnbound{false};
  std::atomic<bool> FStopped{false};
  std::unique_ptr<TzvFileMgr> FzvFileMgr;
  std::unique_ptr<TzvOptionsBase> FzvOptionsBase;
  IzvhProcessStatusPtr FStatus;
};
using TzvhProcessPtr = std::shared_ptr<TzvhBaseProcess>;

}  // namespace zv
