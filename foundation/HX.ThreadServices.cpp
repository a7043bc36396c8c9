/*
 * Runs work on worker threads through a procedure queue, a one-shot action, a callback queue and a
 * timer. The action and the timer both hand a closure to a ThxThreadMsg worker and share a State
 * block with it, so the block lives until both sides have let go. The state's lock guards its
 * fields, while the work itself and the waits happen outside it, because the other side needs the
 * lock to get on. ThxThreadQueue has a loop of its own, woken by an event.
 */
#include "HX.ThreadServices.h"

#include "Platform.MainThread.h"

namespace zv {

// ---- ThxThreadMsg --------------------------------------------------------

ThxThreadMsg::ThxThreadMsg() : ThxThreadLoop(true) { SetPriority(TThreadPriority::Normal); }

int ThxThreadMsg::IndexOfMsg(const ThxProc& proc) {
  // FLock is a plain mutex, so this must not be called between Lock and UnLock on the same thread.
  // The index may be out of date as soon as the lock is released.
  std::lock_guard lock(FLock);
  for (size_t i = 0; i < FMsgList.size(); ++i)
    if (FMsgList[i]->Proc.SameCode(proc)) return int(i);
  return -1;
}

ThxMsgObjectPtr ThxThreadMsg::Enlist(ThxProc proc, bool unique, bool withEvent) {
  auto entry = std::make_shared<ThxMsgObject>();
  if (withEvent) entry->Event = ThxEventObj::Create(false);
  ThxMsgObjectPtr dropped;  // freed outside the lock
  {
    std::lock_guard lock(FLock);
    if (unique) {
      // Only waiting entries can match, since Loop removes an entry before running it. The new one
      // goes to the back, not into the old place: with A, B queued, a unique A leaves B, A.
      for (auto it = FMsgList.begin(); it != FMsgList.end(); ++it) {
        if ((*it)->Proc.SameCode(proc)) {
          dropped = std::move(*it);
          FMsgList.erase(it);
          break;
        }
      }
    }
    entry->Proc = std::move(proc);
    FMsgList.push_back(entry);
  }
  UnPauseThread();
  return entry;
}

void ThxThreadMsg::RunNoWait(ThxProc proc, bool unique) { Enlist(std::move(proc), unique, false); }

void ThxThreadMsg::RunWait(ThxProc proc, bool unique) {
  // The entry is shared with the thread, so waking through the abort event
  // while it is still listed or running leaves nothing dangling.
  ThxMsgObjectPtr entry = Enlist(std::move(proc), unique, true);
  IhxEventObjPtr events[2] = {entry->Event, AbortEvent()};
  ThxEventObj::WaitForMultipleObjects(2, events, false, INFINITE);
}

void ThxThreadMsg::Loop() {
  for (;;) {
    ThxMsgObjectPtr entry;
    {
      std::lock_guard lock(FLock);
      if (FMsgList.empty()) return;
      entry = std::move(FMsgList.front());
      FMsgList.pop_front();
    }
    if (Terminated()) return;
    // Declared after entry and so destroyed before it, while the object it refers to still lives.
    // As a destructor it also runs when the procedure throws, so a RunWait caller is woken in that
    // case too.
    struct SignalWhenDone {
      ThxMsgObject& e;
      ~SignalWhenDone() { ThxEventObj::SetEvent(e.Event); }
    } signal{*entry};
    // FLock is free here, so a procedure may hand more work to its own worker with RunNoWait.
    // RunWait would wait there for an entry that this same thread has yet to reach.
    if (entry->Proc.Call) entry->Proc.Call();  // an exception ends the pass
    if (Terminated()) return;
  }
}

// ---- ThxThreadAction -----------------------------------------------------

struct ThxThreadAction::State {
  ThxCriticalSection lock;
  IhxEventObjPtr aborted = ThxEventObj::Create(false);
  ThxThreadMsg* thread = nullptr;
  std::function<void()> action;
  std::function<void()> done;
};

namespace {

// Takes the worker out of the state under its lock, for one caller only.
ThxThreadMsg* TakeThread(ThxCriticalSection& lock, ThxThreadMsg*& slot) {
  // The completion step and ThreadAbort both come here; whichever is second gets null, so the
  // worker is destroyed once.
  std::lock_guard guard(lock);
  ThxThreadMsg* t = slot;
  slot = nullptr;
  return t;
}

}  // namespace

ThxThreadAction::ThxThreadAction(const std::string& threadName, std::function<void()> action,
                                 std::function<void()> done)
    : FState(std::make_shared<State>()) {
  FState->action = std::move(action);
  FState->done = std::move(done);
  ThxThreadMsg* worker = NewThread<ThxThreadMsg>().release();
  worker->SetName(threadName);
  FState->thread = worker;
  std::shared_ptr<State> state = FState;
  worker->RunNoWait(ThxProc([state, worker] {
    if (state->action) state->action();
    // ThreadAbort sets the event under this lock too, so an abort falls either before this check
    // or after the completion step is queued. The second check, made on the main thread, catches
    // the later one.
    std::lock_guard guard(state->lock);
    if (state->aborted->IsSet()) return;
    // Tied to the worker: dropped should the worker be freed first.
    ThxThread::ForceQueue(worker, [state] {
      {
        std::lock_guard g(state->lock);
        if (state->aborted->IsSet()) return;
      }
      if (ThxThreadMsg* t = TakeThread(state->lock, state->thread)) t->DestroyNoWait(4000);
      // The lock is free and the closure holds the state, so this step may free the
      // ThxThreadAction itself, whose destructor takes the lock.
      if (state->done) state->done();
    });
  }));
}

ThxThreadAction::~ThxThreadAction() { ThreadAbort(); }

void ThxThreadAction::ThreadAbort() {
  {
    std::lock_guard guard(FState->lock);
    FState->aborted->SetEvent();
  }
  if (ThxThreadMsg* t = TakeThread(FState->lock, FState->thread)) t->DestroyNoWait(4000);
}

IhxEventObjPtr ThxThreadAction::ThreadAbortedEvent() const { return FState->aborted; }

// ---- ThxThreadQueue ------------------------------------------------------

void ThxThreadQueueHandle::Disconnect() {
  std::lock_guard lock(FMonitor);
  FProc = nullptr;
}

void ThxThreadQueueHandle::Proc() {
  std::lock_guard lock(FMonitor);
  if (FProc) FProc();
}

ThxThreadQueue::ThxThreadQueue() : ThxThreadLoop(true), FEnqueueEvent(ThxEventObj::Create(false)) {}

void ThxThreadQueue::AfterConstruction() {
  ThxThreadLoop::AfterConstruction();
  UnPauseThread();
}

void ThxThreadQueue::Destroy() {
  SetAbortThread(true);
  WaitForPause(1000);
  ThxThreadLoop::Destroy();
}

bool ThxThreadQueue::Enqueue(TOmniMessage msg) {
  if (!FQueue.Enqueue(std::move(msg))) return false;
  FEnqueueEvent->SetEvent();
  return true;
}

IhxThreadQueueHandlePtr ThxThreadQueue::AddCallBack(std::function<void()> proc) {
  auto handle = std::make_shared<ThxThreadQueueHandle>(std::move(proc));
  Enqueue(TOmniMessage{1, TOmniValue::FromInterface<IhxThreadQueueHandle>(handle)});
  return handle;
}

void ThxThreadQueue::Loop() {
  IhxEventObjPtr events[2] = {AbortEvent(), FEnqueueEvent};  // abort wins when both are set
  while (ThxEventObj::WaitForMultipleObjects(2, events, false, INFINITE) == WAIT_OBJECT_0 + 1) {
    // Reset before the dequeue, not after: a message enqueued in between sets the event again and
    // is not missed. One set can stand for several messages, so each successful dequeue sets it
    // once more. With two queued, the passes take the first, take the second, then find nothing
    // and go back to waiting.
    FEnqueueEvent->ResetEvent();
    TOmniMessage msg;
    if (!FQueue.TryDequeue(msg)) continue;
    FEnqueueEvent->SetEvent();  // more may follow
    try {
      ProcessMessage(msg);
    } catch (...) {
      // a failing callback does not end the thread
    }
  }
}

void ThxThreadQueue::ProcessMessage(const TOmniMessage& msg) {
  if (msg.MsgID != 1) return;
  msg.MsgData.AsInterface<IhxThreadQueueHandle>()->Proc();
}

// ---- ThxThreadTimer ------------------------------------------------------

struct ThxThreadTimer::State {
  ThxCriticalSection lock;
  ThxThreadMsg* thread = nullptr;
  bool enabled = false;
  uint32_t interval = 1000;
  TNotifyEvent onTimer;
  void* sender = nullptr;
  IhxEventObjPtr changed = ThxEventObj::Create(false);
  IhxEventObjPtr threadDone = ThxEventObj::Create(true);
  // Ends the timer loop. The timer's own event rather than the worker's
  // abort flag, so that the timer never touches a worker that may be
  // freeing itself; the loop terminates its worker on the way out.
  IhxEventObjPtr stop = ThxEventObj::Create(false);
  uint32_t destroyWait = ThxThread::DestroyWaitTime;
};

ThxThreadTimer::ThxThreadTimer() : FState(std::make_shared<State>()) { FState->sender = this; }

ThxThreadTimer::~ThxThreadTimer() {
  SetEnabled(false);
  uint32_t wait;
  {
    std::lock_guard guard(FState->lock);
    FState->onTimer = nullptr;  // nothing more fires for a timer that is gone
    FState->sender = nullptr;
    FState->stop->SetEvent();
    wait = FState->destroyWait;
  }
  // Waited for with the lock released, since the loop takes that lock on its way to setting this
  // event.
  FState->threadDone->WaitFor(wait);
}

bool ThxThreadTimer::GetEnabled() const {
  std::lock_guard guard(FState->lock);
  return FState->enabled;
}

void ThxThreadTimer::SetEnabled(bool value) {
  std::lock_guard guard(FState->lock);
  if (FState->enabled == value) return;
  FState->enabled = value;
  if (value) {
    FState->threadDone->ResetEvent();
    // Disabling leaves the worker waiting without a time limit, so enabling again reuses it and
    // needs only the changed event.
    if (!FState->thread) {
      ThxThreadMsg* worker = NewThread<ThxThreadMsg>().release();
      worker->SetName("ThreadTimer");
      worker->SetFreeOnTerminate(true);
      FState->thread = worker;
      std::shared_ptr<State> state = FState;
      worker->RunNoWait(ThxProc([state, worker] { RunTimerLoop(state, worker); }));
    }
  }
  FState->changed->SetEvent();
}

uint32_t ThxThreadTimer::GetInterval() const {
  std::lock_guard guard(FState->lock);
  return FState->interval;
}

void ThxThreadTimer::SetInterval(uint32_t ms) {
  std::lock_guard guard(FState->lock);
  if (FState->interval == ms) return;
  FState->interval = ms;
  if (FState->enabled) FState->changed->SetEvent();
}

void ThxThreadTimer::SetOnTimer(TNotifyEvent handler) {
  std::lock_guard guard(FState->lock);
  FState->onTimer = std::move(handler);
}

void ThxThreadTimer::SetDestroyWaitTime(uint32_t ms) {
  std::lock_guard guard(FState->lock);
  FState->destroyWait = ms;
}

void ThxThreadTimer::RunTimerLoop(const std::shared_ptr<State>& s, ThxThreadMsg* worker) {
  IhxEventObjPtr events[2] = {s->changed, s->stop};
  while (!s->stop->IsSet()) {
    uint32_t interval;
    bool enabled;
    {
      // Settings are read and the event reset in one locked step, and the setters change and
      // signal under the same lock, so no change is lost in between.
      std::lock_guard guard(s->lock);
      interval = s->interval;
      enabled = s->enabled;
      s->changed->ResetEvent();
    }
    // Each wait runs the full interval from here. A change from 1000 to 500 made 400 ms in fires
    // 500 ms after the change, and a handler that takes 300 ms with an interval of 1000 fires
    // about every 1300 ms.
    uint32_t r = ThxEventObj::WaitForMultipleObjects(2, events, false, enabled ? interval : INFINITE);
    if (r == WAIT_OBJECT_0) continue;  // new settings
    if (r != WAIT_TIMEOUT) break;      // aborted, or the wait failed
    TNotifyEvent handler;
    void* sender = nullptr;
    {
      std::lock_guard guard(s->lock);
      // The timer may have been disabled just as the wait ran out, so this is checked again. The
      // handler is copied out and called unlocked, so a slow one does not block the setters.
      if (s->enabled) {
        handler = s->onTimer;
        sender = s->sender;
      }
    }
    if (handler) handler(sender);
  }
  {
    std::lock_guard guard(s->lock);
    s->thread = nullptr;
  }
  s->threadDone->SetEvent();
  worker->Terminate();  // on its own thread: it ends after this pass and frees itself
}

}  // namespace zv
