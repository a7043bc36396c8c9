/*
 * Runs a job's life cycle: DoStart binds Execute to a worker thread and Done to that thread's end,
 * and DoStop asks the thread to abort. The base Execute waits on the abort event and FileProgress
 * reads the abort flag, so a stop reaches running work. Progress goes to FStatus; without one the
 * reports are dropped.
 */
#include "zvhBaseProcess.h"

#include "HX.Sync.h"
#include "HX.SysUtils.h"
#include "Platform.Ticks.h"
#include "ZV.FileMgr.h"
#include "ZV.OptionsBase.h"

namespace zv {

const char* ProcessGroupName(TzvhProcessGroup Group) {
  static const char* const kNames[kProcessGroupCount] = {"pgPriority", "pgPriority2", "pgUpdates",
                                                         "pgCloud",    "pgIdle",      "pgBibles"};
  const int index = static_cast<int>(Group);
  return index >= 0 && index < kProcessGroupCount ? kNames[index] : "?";
}

TzvhBaseProcess::TzvhBaseProcess() = default;

TzvhBaseProcess::~TzvhBaseProcess() {
  // Only reached once no thread holds the job (see DoStop).
  ReleaseLockFile(FLockInfo);
  FzvOptionsBase.reset();
  FzvFileMgr.reset();
}

void TzvhBaseProcess::TakeServices(std::unique_ptr<TzvFileMgr> FileMgr, std::unique_ptr<TzvOptionsBase> Options) {
  FzvFileMgr = std::move(FileMgr);
  FzvOptionsBase = std::move(Options);
}

void TzvhBaseProcess::DoStart() {
  // A running thread is ended first, since the flags reset below belong to the new run.
  Stop();
  FDoneUnbound.store(false);
  FStopped.store(false);
  // Created paused, so that both callbacks are set before the loop can run.
  FThread = NewThread<ThxThreadLoopProc>(true);
  FThread->SetName("zvhProcess:" + KindName());
  // The loop step holds the job: a thread abandoned by a stop keeps the
  // job's file manager, settings and row lock until it ends.
  std::shared_ptr<TzvhBaseProcess> self = shared_from_this();
  FThread->SetOnLoop([self] { self->Execute(); });
  std::weak_ptr<TzvhBaseProcess> weak = self;
  FThread->SetOnThreadDone([weak] {
    std::shared_ptr<TzvhBaseProcess> job = weak.lock();
    if (job && !job->FDoneUnbound.load()) job->Done();
  });
  FThread->UnPauseThread();
}

void TzvhBaseProcess::DoStop() {
  if (!FThread) return;
  // Set before the abort, so a thread-done callback that comes late finds it and skips Done.
  FDoneUnbound.store(true);
  FThread->SetAbortThread(true);
  if (FThread->WaitForPause(kStopWaitMs)) {
    FThread.reset();
    return;
  }
  // The wait ran out: the job gives up the thread and leaves it to end without being waited for.
  FStopped.store(true);
  ThxThreadLoopProc* thread = FThread.release();
  thread->DestroyNoWait(1);
}

bool TzvhBaseProcess::Aborted() const { return FThread ? FThread->GetAbortThread() : false; }

void TzvhBaseProcess::Execute() {
  if (Result() == 1 || !FThread) return;
  const IhxEventObjPtr& abort = FThread->AbortEvent();
  if (abort)
    abort->WaitFor(500);
  else
    platform::SleepMs(500);
}

void TzvhBaseProcess::Done() {
  if (FStatus) FStatus->SetComplete();
}

void TzvhBaseProcess::SetInfo(const std::u16string& Label1, const std::u16string& Label2, int Progress) {
  if (FStatus) FStatus->SetInfo(Label1, Label2, Progress);
}

void TzvhBaseProcess::SetProgress(int Value) {
  if (FStatus) FStatus->SetProgress(Value);
}

int TzvhBaseProcess::PercentOf(int64_t Done, int64_t Total) {
  // A total of 0 bytes counts as finished; 1 of 3 bytes gives 33.
  if (Total <= 0) return 100;
  return static_cast<int>(Round(static_cast<double>(Done) * 100.0 / static_cast<double>(Total)));
}

bool TzvhBaseProcess::FileProgress(int64_t Done, int64_t Total) {
  SetProgress(PercentOf(Done, Total));
  // True tells the file work to cancel.
  return Aborted();
}

}  // namespace zv
