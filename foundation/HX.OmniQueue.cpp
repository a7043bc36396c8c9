#include "HX.OmniQueue.h"

namespace zv {

int64_t TOmniValue::AsInt64() const {
  if (const auto* v = std::get_if<int64_t>(&FValue)) return *v;
  if (const auto* b = std::get_if<bool>(&FValue)) return *b ? 1 : 0;
  if (FValue.index() == 0) return 0;
  throw Exception("TOmniValue cannot be converted to int64");
}

std::u16string TOmniValue::AsString() const {
  if (const auto* s = std::get_if<std::u16string>(&FValue)) return *s;
  if (const auto* v = std::get_if<int64_t>(&FValue)) return Utf8ToUtf16(std::to_string(*v));
  if (FValue.index() == 0) return std::u16string();
  throw Exception("TOmniValue cannot be converted to string");
}

void* TOmniValue::AsObject() const {
  if (const auto* o = std::get_if<Object>(&FValue)) return o->ptr;
  if (FValue.index() == 0) return nullptr;
  throw Exception("TOmniValue cannot be converted to object");
}

bool TOmniMessageQueue::Enqueue(TOmniMessage msg) {
  std::lock_guard lock(FLock);
  if (FItems.size() >= FCapacity) return false;
  FItems.push_back(std::move(msg));
  return true;
}

bool TOmniMessageQueue::TryDequeue(TOmniMessage& msg) {
  TOmniMessage taken;
  {
    std::lock_guard lock(FLock);
    if (FItems.empty()) return false;
    taken = std::move(FItems.front());
    FItems.pop_front();
  }
  // What msg held is let go of outside the queue's lock: its last reference
  // may run code that takes other locks, or this queue's.
  msg = std::move(taken);
  return true;
}

size_t TOmniMessageQueue::Count() const {
  std::lock_guard lock(FLock);
  return FItems.size();
}

}  // namespace zv
