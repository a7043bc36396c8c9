// ThxGarbageCollector: frees handed-over objects on its own thread, in
// order, with an overflow list instead of freeing on the caller's thread.
#include "ZV.Presentations.GarbageCollector.h"

#include <atomic>

#include "HX.Sync.h"

namespace zv {
namespace {

constexpr uint16_t kFreeObject = 1;
constexpr uint16_t kFlushMark = 2;

std::atomic<ThxGarbageCollector*> gCollector{nullptr};

}  // namespace

ThxGarbageCollector::ThxGarbageCollector() { SetName("GarbageCollector"); }

ThxGarbageCollector* ThxGarbageCollector::Global() { return gCollector.load(); }

ThxGarbageCollector* ThxGarbageCollector::ExchangeGlobal(ThxGarbageCollector* Value) {
  return gCollector.exchange(Value);
}

void ThxGarbageCollector::Delete(ThxObject* aObject) {
  if (ThxGarbageCollector* collector = gCollector.load())
    collector->Collect(aObject);
  else
    delete aObject;
}

void ThxGarbageCollector::Collect(ThxObject* aObject) {
  Post(TOmniMessage{kFreeObject, TOmniValue::FromObject(aObject)});
}

bool ThxGarbageCollector::Post(TOmniMessage msg) {
  std::lock_guard guard(FOverflowLock);
  // Once something waits, later objects wait behind it, so the order of
  // hand-over is the order of freeing.
  if (FOverflow.empty() && Enqueue(msg)) return true;
  FOverflow.push_back(std::move(msg));
  return false;
}

void ThxGarbageCollector::RefillFromOverflow() {
  std::lock_guard guard(FOverflowLock);
  while (!FOverflow.empty() && Enqueue(FOverflow.front())) FOverflow.pop_front();
}

void ThxGarbageCollector::ProcessMessage(const TOmniMessage& msg) {
  try {
    if (msg.MsgID == kFlushMark)
      msg.MsgData.AsInterface<IhxEventObj>()->SetEvent();
    else if (msg.MsgID == kFreeObject)
      delete static_cast<ThxObject*>(msg.MsgData.AsObject());
  } catch (...) {
    RefillFromOverflow();
    throw;
  }
  RefillFromOverflow();
}

bool ThxGarbageCollector::Flush(uint32_t WaitTime) {
  IhxEventObjPtr done = ThxEventObj::Create(false);
  Post(TOmniMessage{kFlushMark, TOmniValue::FromInterface<IhxEventObj>(done)});
  return done->WaitForSet(WaitTime);
}

void ThxGarbageCollector::Destroy() {
  // One bound for the whole shut-down: the queue drains first, then the
  // thread is asked to stop. A free that outlasts the bound leaves the
  // thread to end by itself (it keeps itself alive), and what still waits
  // behind it is not freed.
  const uint32_t start = GetHighResTickCount();
  Flush(DestroyWait);
  const uint32_t spent = GetHighResTickCount() - start;
  SetAbortThread(true);
  DestroyNoWait(spent < DestroyWait ? DestroyWait - spent : 1);
}

}  // namespace zv
