#include "HX.Thread.h"

#include <algorithm>

#include "Platform.MainThread.h"
#include "Platform.Ticks.h"

namespace zv {

namespace {
// One slice of a main-thread wait: at most 1000 ms, and no longer than what
// is left of the caller's wait time (0: no limit).
uint32_t WaitSlice(uint32_t waitTime, uint32_t start) {
  if (waitTime == 0 || waitTime == INFINITE) return 1000;
  uint32_t elapsed = GetHighResTickCount() - start;
  return elapsed >= waitTime ? 0 : std::min<uint32_t>(1000, waitTime - elapsed + 1);
}
}  // namespace

// ---- ThxThread -----------------------------------------------------------

ThxThread::ThxThread(bool createSuspended)
    : FAbortEvent(ThxEventObj::Create(false)),
      FTerminateEvent(ThxEventObj::Create(false)),
      FCreateSuspended(createSuspended) {}

void ThxThread::AfterConstruction() {
  if (!FCreateSuspended) ResumeLow();
}

ThxThread::~ThxThread() {
  if (FThread.joinable()) FThread.join();
}

void ThxThread::Run() {
  FThreadID.store(platform::CurrentThreadId());
  {
    std::lock_guard lock(FThreadLock);
    FStarted.store(true);
  }
  FStartedCv.notify_all();
  platform::SetCurrentThreadName(GetName());
  platform::SetThreadPriority(FThreadID.load(), FPriority.load());
  try {
    Execute();
  } catch (...) {
    FFatalException = std::current_exception();
  }
  bool freeSelf;
  {
    std::unique_lock lock(FThreadLock);
    FStartedCv.wait(lock, [this] { return !FStarting; });
    FFinished.store(true);
    freeSelf = FAbandoned || FFreeOnTerminate.load();
    if (freeSelf && FThread.joinable()) FThread.detach();
  }
  FHandle.Set();
  platform::SignalThreadEnded();
  if (freeSelf) {
    platform::RemoveQueuedProcs(this);
    delete this;
  }
}

void ThxThread::Destroy() { FreeAfterWait(DestroyWaitTime); }

bool ThxThread::DestroyNoWait(uint32_t waitTime) {
  SetPriority(TThreadPriority::Normal);
  return FreeAfterWait(waitTime);
}

bool ThxThread::FreeAfterWait(uint32_t waitTime) {
  if (ThreadID() != 0 && !GetFinished()) {
    if (!WaitForTerminate(waitTime)) {
      try {
        SuspendLow();
      } catch (...) {
      }
    }
    // Looked at under the thread's lock also after a wait that succeeded:
    // the end event is a descriptor, and the lock is what orders the
    // thread's last steps before the free below.
    std::unique_lock lock(FThreadLock);
    if (!FFinished.load()) {
      // Still running: never freed while it runs. It keeps its object and
      // frees it itself should it ever end.
      FAbandoned = true;
      FFinished.store(true);
      if (FThread.joinable()) FThread.detach();
      lock.unlock();
      platform::RemoveQueuedProcs(this);
      return false;
    }
  }
  platform::RemoveQueuedProcs(this);
  delete this;
  return true;
}

void ThxThread::Terminate() {
  FTerminated.store(true);
  TerminatedSet();
}

void ThxThread::TerminatedSet() {
  if (GetFinished()) return;
  FTerminateEvent->SetEvent();
  SetAbortThread(true);
  if (GetSuspended()) ResumeLow();
  while (!Started()) Yield();
}

bool ThxThread::GetSuspended() {
  std::lock_guard lock(FThreadLock);
  return FSuspended;
}

// A running thread cannot be stopped from outside on this platform: the
// mark is all there is, and an abandoned thread runs on detached.
void ThxThread::SuspendLow() {
  std::lock_guard lock(FThreadLock);
  FSuspended = true;
}

void ThxThread::ResumeLow() {
  std::unique_lock lock(FThreadLock);
  if (!FSuspended) return;
  if (FAbandoned || FStarted.load() || FThread.joinable()) {
    FSuspended = false;  // a thread that runs is never paused by the platform
    return;
  }
  FStarting = true;
  FThread = std::thread([this] { Run(); });
  FStartedCv.wait(lock, [this] { return FStarted.load(); });
  FSuspended = false;
  FStarting = false;
  // Under the lock: once it is let go, a thread that ended may free this.
  FStartedCv.notify_all();
}

bool ThxThread::GetAbortThread() const { return FAbortThread.load() || Terminated(); }

void ThxThread::SetAbortThread(bool value) {
  if (FAbortThread.exchange(value) == value) return;
  if (value)
    FAbortEvent->SetEvent();
  else
    FAbortEvent->ResetEvent();
}

std::string ThxThread::GetName() const {
  std::lock_guard lock(FNameLock);
  return FName;
}

void ThxThread::SetName(const std::string& name) {
  {
    std::lock_guard lock(FNameLock);
    FName = name;
  }
  std::lock_guard lock(FThreadLock);
  if (FThread.joinable()) pthread_setname_np(FThread.native_handle(), platform::KernelThreadName(name).c_str());
}

TThreadPriority ThxThread::GetPriority() const { return FPriority.load(); }

void ThxThread::SetPriority(TThreadPriority priority) {
  FPriority.store(priority);
  if (uint32_t id = ThreadID(); id != 0 && !GetFinished()) platform::SetThreadPriority(id, priority);
}

std::exception_ptr ThxThread::FatalException() const { return FFatalException; }

void ThxThread::Suspend() { throw Exception("Invalid use of Suspend"); }
void ThxThread::Resume() { throw Exception("Invalid use of Resume"); }

bool ThxThread::WaitForTerminateNoEvents(uint32_t waitTime) {
  Terminate();
  if (GetFinished()) return true;
  return FHandle.Wait(waitTime == 0 ? platform::kInfinite : waitTime) == WAIT_OBJECT_0 || GetFinished();
}

bool ThxThread::WaitForTerminate(uint32_t waitTime) {
  if (!IsMainThread()) return WaitForTerminateNoEvents(waitTime);
  Terminate();
  if (GetFinished()) return true;
  const uint32_t start = GetHighResTickCount();
  bool result = true;
  platform::Event* list[2] = {&FHandle, &platform::QueueSignal()};
  while (!GetFinished()) {
    uint32_t r = platform::WaitForEvents(list, false, WaitSlice(waitTime, start));
    if (r == WAIT_FAILED) throw EThread("Thread Error: the wait for a thread failed");
    if (GetFinished()) return result;
    if (r == WAIT_OBJECT_0 + 1) platform::CheckSynchronize();
    result = waitTime == 0 || uint32_t(GetHighResTickCount() - start) < waitTime;
    if (r == WAIT_OBJECT_0 || GetFinished() || !result) return result;
  }
  return result;
}

void ThxThread::Queue(ThxThread* thread, TThreadMethod method) {
  if (IsMainThread())
    method();
  else
    platform::QueueProc(std::move(method), thread);
}

void ThxThread::ForceQueue(ThxThread* thread, TThreadMethod method) { platform::QueueProc(std::move(method), thread); }

void ThxThread::Synchronize(ThxThread* thread, TThreadMethod method) {
  platform::SynchronizeProc(std::move(method), thread);
}

void ThxThread::RemoveQueuedEvents(ThxThread* thread) { platform::RemoveQueuedProcs(thread); }

bool ThxThread::CheckSynchronize(uint32_t timeout) {
  if (timeout == 0) return platform::CheckSynchronize();
  return platform::WaitAndCheckSynchronize(timeout);
}

bool ThxThread::IsMainThread() { return platform::IsMainThread(); }
uint32_t ThxThread::MainThreadID() { return platform::MainThreadId(); }
void ThxThread::SetMainThreadID(uint32_t id) { platform::SetMainThreadId(id); }
uint32_t ThxThread::CurrentThreadID() { return platform::CurrentThreadId(); }
void ThxThread::Sleep(uint32_t ms) { platform::SleepMs(ms); }
void ThxThread::Yield() { std::this_thread::yield(); }

// ---- ThxThreadLoop -------------------------------------------------------

ThxThreadLoop::ThxThreadLoop(bool createSuspended)
    : ThxThread(createSuspended),
      FPausedEvent(ThxEventObj::Create(false)),
      FUnPauseEvent(ThxEventObj::Create(false)) {}

IhxEventObjPtr ThxThreadLoop::GetExtraEvent() const {
  std::lock_guard lock(FExtraLock);
  return FExtraEvent;
}

void ThxThreadLoop::SetExtraEvent(IhxEventObjPtr event) {
  std::lock_guard lock(FExtraLock);
  FExtraEvent = std::move(event);
}

void ThxThreadLoop::TerminatedSet() {
  ThxThread::TerminatedSet();
  FUnPauseEvent->SetEvent();
}

void ThxThreadLoop::UnPauseThread() {
  if (GetSuspended()) {
    ResumeLow();
    return;
  }
  // The pause ends with the wake, not when the loop gets to run: a
  // WaitForPause that follows waits for the pass this wake asks for.
  std::lock_guard lock(FPauseLock);
  FPausedEvent->ResetEvent();
  FUnPauseEvent->SetEvent();
}

void ThxThreadLoop::DoExecuteBegin() {
  if (!FOnExecuteBegin) return;
  try {
    FOnExecuteBegin(this);
  } catch (...) {
  }
}

void ThxThreadLoop::DoExecuteEnd() {
  if (!FOnExecuteEnd) return;
  try {
    FOnExecuteEnd(this);
  } catch (...) {
  }
}

void ThxThreadLoop::Execute() {
  DoExecuteBegin();
  try {
    while (!Terminated()) {
      try {
        Loop();
      } catch (...) {
      }
      if (Terminated()) break;
      const int32_t repeat = GetAutoRepeatTime();
      if (repeat < 0 && FOnThreadDone) Queue(FOnThreadDone);
      PauseBetweenPasses(repeat);
    }
  } catch (...) {
  }
  DoExecuteEnd();
}

void ThxThreadLoop::PauseBetweenPasses(int32_t waitTime) {
  const bool signalPause = waitTime != 0;
  for (;;) {
    {
      std::lock_guard lock(FPauseLock);
      FAtPause = signalPause;
      // A wake asked during the pass runs the next one at once: no pause.
      if (signalPause && !FUnPauseEvent->IsSet()) FPausedEvent->SetEvent();
    }
    const uint32_t r = WaitForEvents(waitTime);
    std::lock_guard lock(FPauseLock);
    // The wake this wait saw was cancelled by WaitForPause before the loop
    // took it up: the waiter was told the loop pauses, so it keeps pausing.
    if (signalPause && r == WAIT_OBJECT_0 + 1 && !FUnPauseEvent->IsSet() && !Terminated()) continue;
    FAtPause = false;
    FPausedEvent->ResetEvent();
    FUnPauseEvent->ResetEvent();
    return;
  }
}

void ThxThreadLoop::CancelWake() {
  std::lock_guard lock(FPauseLock);
  FUnPauseEvent->ResetEvent();
  // A wake cleared the paused event; the loop has not left its pause yet.
  if (FAtPause) FPausedEvent->SetEvent();
}

void ThxThreadLoop::GetWaitEvents(IhxEventObjPtr* events, int& count) {
  events[count++] = TerminateEvent();
  events[count++] = FUnPauseEvent;
  if (auto extra = GetExtraEvent()) events[count++] = std::move(extra);
}

uint32_t ThxThreadLoop::WaitForEvents(int32_t waitTime) {
  IhxEventObjPtr events[MAXIMUM_WAIT_OBJECTS];
  int count = 0;
  GetWaitEvents(events, count);
  const uint32_t t = waitTime < 0 ? INFINITE : uint32_t(waitTime);
  if (!FHandlesMessages) return ThxEventObj::WaitForMultipleObjects(count, events, false, t);
  if (t == 0) {
    while (!Terminated() && ProcessMessage()) {
    }
    return WAIT_TIMEOUT;
  }
  for (;;) {
    uint32_t r = ThxEventObj::MsgWaitForMultipleObjects(count, events, false, t, QS_ALLINPUT);
    if (r != WAIT_OBJECT_0 + uint32_t(count)) return r;
    while (!Terminated() && ProcessMessage()) {
    }
  }
}

bool ThxThreadLoop::ProcessMessage() { return false; }

bool ThxThreadLoop::WaitForPauseNoEvents(uint32_t waitTime, const IhxEventObjPtr& extraAbort) {
  CancelWake();
  if (GetSuspended()) return true;
  IhxEventObjPtr events[3] = {TerminateEvent(), FPausedEvent, extraAbort};
  int count = extraAbort ? 3 : 2;
  uint32_t r = ThxEventObj::WaitForMultipleObjects(count, events, false, waitTime == 0 ? INFINITE : waitTime);
  return r == WAIT_OBJECT_0 + 1;
}

namespace {
// The main-thread queue's signal as an event object: the global event
// object, or (before start-up made it) the queue's own signal.
IhxEventObjPtr QueueSignalEventObj() {
  if (auto g = GlobalEventObj()) return g;
  static IhxEventObjPtr fallback = ThxEventObj::Create(&platform::QueueSignal());
  return fallback;
}
}  // namespace

bool ThxThreadLoop::WaitForPause(uint32_t waitTime, const IhxEventObjPtr& extraAbort) {
  if (!IsMainThread()) return WaitForPauseNoEvents(waitTime, extraAbort);
  CancelWake();
  if (GetSuspended()) return true;
  IhxEventObjPtr events[4] = {TerminateEvent(), FPausedEvent, QueueSignalEventObj(), extraAbort};
  const int count = extraAbort ? 4 : 3;
  const uint32_t start = GetHighResTickCount();
  bool result = true;
  while (result) {
    uint32_t r = ThxEventObj::WaitForMultipleObjects(count, events, false, WaitSlice(waitTime, start));
    if (r == WAIT_FAILED) throw EThread("Thread Error: the wait for a thread's pause failed");
    if (r == WAIT_OBJECT_0 + 2) platform::CheckSynchronize();
    if (waitTime != 0 && uint32_t(GetHighResTickCount() - start) > waitTime) result = false;
    if (TerminateEvent()->IsSet() || (extraAbort && extraAbort->IsSet())) result = false;
    if (FPausedEvent->IsSet() || GetFinished()) break;
  }
  return result;
}

// ---- ThxThreadLoopProc ---------------------------------------------------

void ThxThreadLoopProc::Loop() {
  if (FOnLoop) FOnLoop();
}

}  // namespace zv
