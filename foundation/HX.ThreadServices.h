// Ready-made ways of running work on worker threads: a worker that runs
// handed-over procedures in turn, a one-shot action with a completion step
// on the main thread, a worker with a bounded queue of withdrawable
// callbacks, a timer that fires on a worker, and a scoped priority boost.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "HX.OmniQueue.h"
#include "HX.Sync.h"
#include "HX.Thread.h"

namespace zv {

// A procedure with the identity of its code: the method (or function) it
// calls, without the object it calls it on. Two procedures of one method
// for different objects have the same code. A procedure made from a bare
// closure has no code and matches nothing.
struct ThxProc {
  std::function<void()> Call;
  std::array<unsigned char, 16> Code{};
  bool HasCode = false;

  ThxProc() = default;
  ThxProc(std::function<void()> call) : Call(std::move(call)) {}
  template <class C>
  static ThxProc Method(C* object, void (C::*method)()) {
    static_assert(sizeof(method) <= 16, "method pointer too large");
    ThxProc p([object, method] { (object->*method)(); });
    std::memcpy(p.Code.data(), &method, sizeof(method));
    p.HasCode = true;
    return p;
  }
  static ThxProc Function(void (*fn)()) {
    ThxProc p(fn);
    std::memcpy(p.Code.data(), &fn, sizeof(fn));
    p.HasCode = true;
    return p;
  }
  bool SameCode(const ThxProc& other) const { return HasCode && other.HasCode && Code == other.Code; }
};

class ThxMsgObject {
 public:
  ThxProc Proc;
  IhxEventObjPtr Event;  // set when Proc has run; null when nobody waits
};
using ThxMsgObjectPtr = std::shared_ptr<ThxMsgObject>;

// Runs the procedures handed to it one after another, oldest first.
class ThxThreadMsg : public ThxThreadLoop {
 public:
  ThxThreadMsg();

  void Lock() { FLock.lock(); }
  void UnLock() { FLock.unlock(); }
  // The queued entries; read under Lock.
  const std::deque<ThxMsgObjectPtr>& MsgList() const { return FMsgList; }
  int IndexOfMsg(const ThxProc& proc);
  // With Unique, a queued entry of the same code is dropped unrun first.
  void RunNoWait(ThxProc proc, bool unique = false);
  // As RunNoWait, then waits until it has run or the thread is aborted.
  void RunWait(ThxProc proc, bool unique = false);

 protected:
  ~ThxThreadMsg() override = default;
  void Loop() override;

 private:
  ThxMsgObjectPtr Enlist(ThxProc proc, bool unique, bool withEvent);

  std::mutex FLock;
  std::deque<ThxMsgObjectPtr> FMsgList;
};

// One action on its own named worker; the done step runs on the main thread
// afterwards unless the action was aborted.
class ThxThreadAction {
 public:
  ThxThreadAction(const std::string& threadName, std::function<void()> action, std::function<void()> done);
  ~ThxThreadAction();
  ThxThreadAction(const ThxThreadAction&) = delete;
  ThxThreadAction& operator=(const ThxThreadAction&) = delete;

  void ThreadAbort();
  // The action may poll it.
  IhxEventObjPtr ThreadAbortedEvent() const;

 private:
  // Shared with the worker, so that a worker abandoned after its wait still
  // finds what it uses.
  struct State;
  std::shared_ptr<State> FState;
};

class IhxThreadQueueHandle {
 public:
  virtual ~IhxThreadQueueHandle() = default;
  virtual void Disconnect() = 0;
  virtual void Proc() = 0;
};
using IhxThreadQueueHandlePtr = std::shared_ptr<IhxThreadQueueHandle>;

class ThxThreadQueueHandle : public IhxThreadQueueHandle {
 public:
  explicit ThxThreadQueueHandle(std::function<void()> proc) : FProc(std::move(proc)) {}
  // Drops the callback; waits for it when it is running.
  void Disconnect() override;
  // Runs the callback when it is still there.
  void Proc() override;

 private:
  std::recursive_mutex FMonitor;
  std::function<void()> FProc;
};

// A worker with a bounded queue (250) of callbacks, run in order.
class ThxThreadQueue : public ThxThreadLoop {
 public:
  static constexpr size_t QueueSize = 250;
  ThxThreadQueue();
  void AfterConstruction() override;
  void Destroy() override;

  // False when the queue is full.
  bool Enqueue(TOmniMessage msg);
  // The handle is returned also when the queue was full; its callback then
  // never runs.
  IhxThreadQueueHandlePtr AddCallBack(std::function<void()> proc);

 protected:
  ~ThxThreadQueue() override = default;
  void Loop() override;
  virtual void ProcessMessage(const TOmniMessage& msg);

 private:
  TOmniMessageQueue FQueue{QueueSize};
  IhxEventObjPtr FEnqueueEvent;
};

// A timer whose OnTimer runs on a worker thread named "ThreadTimer".
class ThxThreadTimer {
 public:
  ThxThreadTimer();
  // Disables the timer and ends its worker. An OnTimer that does not return
  // is not waited for without end: after the destroy wait the worker is left
  // to end by itself, keeping what it uses alive, and fires no more.
  ~ThxThreadTimer();
  ThxThreadTimer(const ThxThreadTimer&) = delete;
  ThxThreadTimer& operator=(const ThxThreadTimer&) = delete;

  bool GetEnabled() const;
  void SetEnabled(bool value);
  uint32_t GetInterval() const;
  void SetInterval(uint32_t ms);
  void SetOnTimer(TNotifyEvent handler);
  // How long the destructor waits for the worker (ThxThread::DestroyWaitTime).
  void SetDestroyWaitTime(uint32_t ms);

 private:
  struct State;
  // The timer loop, run on the worker as its one long procedure.
  static void RunTimerLoop(const std::shared_ptr<State>& s, ThxThreadMsg* worker);
  std::shared_ptr<State> FState;
};

// Process priority classes; 0 in the original meant "leave it".
using TPriorityClass = platform::PriorityClass;

// The priority boost of worker threads is ThxThreadBoost (HX.ThreadBoost).

}  // namespace zv
