// The base of every worker thread, and the loop thread that runs its pass
// again and again with pauses in between.
//
// Threads are made with NewThread<T>(...), which starts a thread not
// created suspended once it is fully constructed (a thread started from a
// base constructor would run before its overrides exist).
//
// Threads are freed with Destroy (waits at most 8000 ms) or DestroyNoWait,
// never with delete: the wait must happen while the descendant's members
// still exist. A thread that does not end in time is abandoned: it is marked
// finished and left running with its object intact, and it frees its own
// object if it ever ends. ThxThreadPtr holds a thread that way.
//
// Work for the main thread goes through Queue/Synchronize (tied to the
// thread, so entries still pending when it is freed are dropped). The main
// thread drains that queue with CheckSynchronize; its waits for workers
// (WaitForTerminate, WaitForPause) drain it too.
//
// A loop thread's pause ends with the wake-up itself: WaitForPause after
// UnPauseThread waits for the pass that wake asked for, or cancels the wake
// while the loop has not taken it up yet. Once WaitForPause returned true,
// no pass starts before the next wake-up.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "HX.Sync.h"
#include "HX.SysUtils.h"
#include "Platform.Thread.h"

namespace zv {

using TThreadMethod = std::function<void()>;
using TThreadPriority = platform::ThreadPriority;

class ThxThread {
 public:
  explicit ThxThread(bool createSuspended);
  ThxThread(const ThxThread&) = delete;
  ThxThread& operator=(const ThxThread&) = delete;

  // Terminates, waits at most 8000 ms, and frees the object; a thread still
  // running then is abandoned instead (see above).
  virtual void Destroy();
  // The same with the given wait; false when the thread was abandoned.
  bool DestroyNoWait(uint32_t waitTime);

  // Runs once the object is fully made: starts a thread that was not
  // created suspended. NewThread calls it.
  virtual void AfterConstruction();
  // Starts a thread created suspended.
  void Start() { ResumeLow(); }
  void Terminate();
  bool Terminated() const { return FTerminated.load(); }
  bool Started() const { return FStarted.load(); }
  bool GetFinished() const { return FFinished.load(); }
  void SetFinished(bool value) { FFinished.store(value); }
  bool GetSuspended();
  uint32_t ThreadID() const { return FThreadID.load(); }

  bool GetAbortThread() const;
  void SetAbortThread(bool value);
  const IhxEventObjPtr& AbortEvent() const { return FAbortEvent; }
  const IhxEventObjPtr& TerminateEvent() const { return FTerminateEvent; }

  std::string GetName() const;
  void SetName(const std::string& name);
  TThreadPriority GetPriority() const;
  void SetPriority(TThreadPriority priority);
  bool FreeOnTerminate() const { return FFreeOnTerminate.load(); }
  void SetFreeOnTerminate(bool value) { FFreeOnTerminate.store(value); }
  // The exception that ended Execute, if any.
  std::exception_ptr FatalException() const;

  // Refused: threads pause and wake only through their events.
  void Suspend();
  void Resume();

  bool WaitForTerminate() { return WaitForTerminate(0xFFFFFFFF); }
  // Terminate, then wait for the end (0: no limit); true when it ended.
  virtual bool WaitForTerminateNoEvents(uint32_t waitTime);
  // On the main thread the wait keeps running queued procedures.
  virtual bool WaitForTerminate(uint32_t waitTime);

  // Runs Method on the main thread later (at once when called there).
  void Queue(TThreadMethod method) { Queue(this, std::move(method)); }
  // Runs Method on the main thread and waits for it.
  void Synchronize(TThreadMethod method) { Synchronize(this, std::move(method)); }
  static void Queue(ThxThread* thread, TThreadMethod method);
  static void ForceQueue(ThxThread* thread, TThreadMethod method);
  static void Synchronize(ThxThread* thread, TThreadMethod method);
  static void RemoveQueuedEvents(ThxThread* thread);

  // Main thread: runs the queued procedures after waiting up to Timeout
  // for one to arrive (0: just look). True when something ran.
  static bool CheckSynchronize(uint32_t timeout = 0);
  static bool IsMainThread();
  static uint32_t MainThreadID();
  static void SetMainThreadID(uint32_t id);
  static uint32_t CurrentThreadID();

  // The platform event set when the thread has ended: the thread's handle
  // for the multi-object waits.
  ThxEventHandle Handle() { return &FHandle; }

  // How long Destroy waits.
  static constexpr uint32_t DestroyWaitTime = 8000;

 protected:
  virtual ~ThxThread();
  virtual void Execute() = 0;
  // Called by Terminate after Terminated is set.
  virtual void TerminatedSet();
  void SuspendLow();
  void ResumeLow();
  static void Sleep(uint32_t ms);
  static void Yield();

 private:
  // Frees the object once the thread has ended, or abandons it.
  bool FreeAfterWait(uint32_t waitTime);
  void Run();

  std::atomic<bool> FAbortThread{false};
  IhxEventObjPtr FAbortEvent;
  IhxEventObjPtr FTerminateEvent;
  mutable std::mutex FNameLock;
  std::string FName;

  // Guards the suspended flag, starting, and the hand-over between the end
  // of the thread and its destruction.
  std::mutex FThreadLock;
  std::condition_variable FStartedCv;
  std::thread FThread;
  platform::Event FHandle{true, false};
  std::atomic<uint32_t> FThreadID{0};
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FStarted{false};
  // True while ResumeLow waits for the start it made: a thread that frees
  // itself waits for it to be false first, so the starter never wakes on a
  // freed lock. Under FThreadLock.
  bool FStarting = false;
  std::atomic<bool> FFinished{false};
  std::atomic<bool> FFreeOnTerminate{false};
  std::atomic<TThreadPriority> FPriority{TThreadPriority::Normal};
  const bool FCreateSuspended;
  bool FSuspended = true;
  bool FAbandoned = false;
  std::exception_ptr FFatalException;
};

struct ThxThreadDeleter {
  void operator()(ThxThread* thread) const {
    if (thread) thread->Destroy();
  }
};
template <class T>
using ThxThreadPtr = std::unique_ptr<T, ThxThreadDeleter>;

template <class T, class... Args>
ThxThreadPtr<T> NewThread(Args&&... args) {
  ThxThreadPtr<T> thread(new T(std::forward<Args>(args)...));
  thread->AfterConstruction();
  return thread;
}

using TNotifyEvent = std::function<void(void* sender)>;
using ThxThreadOnLoopEvent = std::function<void()>;

// COM apartment flags of the original; stored, with no COM to initialise.
constexpr uint32_t COINIT_MULTITHREADED = 0;
constexpr uint32_t COINIT_APARTMENTTHREADED = 2;

class ThxThreadLoop : public ThxThread {
 public:
  explicit ThxThreadLoop(bool createSuspended);

  // Wakes a pausing loop, or starts one created suspended.
  void UnPauseThread();
  // True when the loop reached its pause (or finished) within WaitTime
  // (0: no limit), without being terminated and without ExtraAbort firing.
  bool WaitForPause(uint32_t waitTime, const IhxEventObjPtr& extraAbort = nullptr);
  bool WaitForPauseNoEvents(uint32_t waitTime, const IhxEventObjPtr& extraAbort = nullptr);

  int32_t GetAutoRepeatTime() const { return FAutoRepeatTime.load(); }
  void SetAutoRepeatTime(int32_t value) { FAutoRepeatTime.store(value); }
  uint32_t GetConcurrencyModel() const { return FConcurrencyModel; }
  void SetConcurrencyModel(uint32_t value) { FConcurrencyModel = value; }
  bool GetHandlesMessages() const { return FHandlesMessages; }
  void SetHandlesMessages(bool value) { FHandlesMessages = value; }
  const IhxEventObjPtr& UnPauseEvent() const { return FUnPauseEvent; }
  IhxEventObjPtr GetExtraEvent() const;
  void SetExtraEvent(IhxEventObjPtr event);
  void SetOnThreadDone(TThreadMethod handler) { FOnThreadDone = std::move(handler); }
  void SetOnExecuteBegin(TNotifyEvent handler) { FOnExecuteBegin = std::move(handler); }
  void SetOnExecuteEnd(TNotifyEvent handler) { FOnExecuteEnd = std::move(handler); }

 protected:
  void TerminatedSet() override;
  void Execute() override;
  virtual void DoExecuteBegin();
  virtual void Loop() = 0;
  virtual void DoExecuteEnd();
  // Appends the events that end a pause; descendants add theirs after.
  virtual void GetWaitEvents(IhxEventObjPtr* events, int& count);
  // T = -1 waits without limit.
  virtual uint32_t WaitForEvents(int32_t waitTime);
  // There are no per-thread window messages here: never finds one.
  bool ProcessMessage();
  // The wait after a pass (-1: until woken; 0: no pause signalled).
  void PauseBetweenPasses(int32_t waitTime);
  // WaitForPause's first step: a wake the loop has not taken up is undone.
  void CancelWake();

  uint32_t FConcurrencyModel = COINIT_MULTITHREADED;
  IhxEventObjPtr FPausedEvent;
  IhxEventObjPtr FUnPauseEvent;
  std::atomic<int32_t> FAutoRepeatTime{-1};
  bool FHandlesMessages = false;
  TThreadMethod FOnThreadDone;
  TNotifyEvent FOnExecuteBegin;
  TNotifyEvent FOnExecuteEnd;

 private:
  mutable std::mutex FExtraLock;
  IhxEventObjPtr FExtraEvent;
  // The paused state and the paused and unpause events change together
  // under this lock, so a waiter never sees a pause a wake already ended.
  std::mutex FPauseLock;
  bool FAtPause = false;
};

// A loop thread whose pass is a handler.
class ThxThreadLoopProc : public ThxThreadLoop {
 public:
  using ThxThreadLoop::ThxThreadLoop;
  void SetOnLoop(ThxThreadOnLoopEvent handler) { FOnLoop = std::move(handler); }

 protected:
  void Loop() override;
  ThxThreadOnLoopEvent FOnLoop;
};

// Raised when a wait of the thread layer fails.
class EThread : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace zv
