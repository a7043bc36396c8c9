// The tagged value and the bounded message queue that the thread queue and
// the message handler pass their work through. A full queue refuses an
// entry instead of growing, and entries leave in the order they came.
#pragma once

#include <any>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <variant>

#include "HX.SysUtils.h"

namespace zv {

// A value that holds nothing, a number, a text, an object (not owned) or an
// interface (a counted reference).
class TOmniValue {
 public:
  TOmniValue() = default;
  TOmniValue(int64_t v) : FValue(v) {}
  TOmniValue(int v) : FValue(int64_t(v)) {}
  TOmniValue(double v) : FValue(v) {}
  TOmniValue(bool v) : FValue(v) {}
  TOmniValue(std::u16string v) : FValue(std::move(v)) {}
  TOmniValue(const char16_t* v) : FValue(std::u16string(v)) {}
  template <class I>
  static TOmniValue FromInterface(std::shared_ptr<I> intf) {
    TOmniValue v;
    v.FValue = Interface{std::any(std::move(intf))};
    return v;
  }
  static TOmniValue FromObject(void* object) {
    TOmniValue v;
    v.FValue = Object{object};
    return v;
  }

  bool IsEmpty() const { return FValue.index() == 0; }
  bool IsInteger() const { return std::holds_alternative<int64_t>(FValue); }
  bool IsString() const { return std::holds_alternative<std::u16string>(FValue); }
  bool IsInterface() const { return std::holds_alternative<Interface>(FValue); }
  bool IsObject() const { return std::holds_alternative<Object>(FValue); }

  int64_t AsInt64() const;
  std::u16string AsString() const;
  void* AsObject() const;
  // The interface of type I held; "TOmniValue cannot be converted to
  // interface" when the value holds something else.
  template <class I>
  std::shared_ptr<I> AsInterface() const {
    if (const auto* i = std::get_if<Interface>(&FValue))
      if (const auto* p = std::any_cast<std::shared_ptr<I>>(&i->held)) return *p;
    throw Exception("TOmniValue cannot be converted to interface");
  }

 private:
  struct Interface {
    std::any held;
  };
  struct Object {
    void* ptr;
  };
  std::variant<std::monostate, int64_t, double, bool, std::u16string, Object, Interface> FValue;
};

struct TOmniMessage {
  uint16_t MsgID = 0;
  TOmniValue MsgData;
};

// A bounded FIFO of messages.
class TOmniMessageQueue {
 public:
  explicit TOmniMessageQueue(size_t capacity) : FCapacity(capacity) {}
  // False (and nothing queued) when Capacity messages are waiting.
  bool Enqueue(TOmniMessage msg);
  bool TryDequeue(TOmniMessage& msg);
  size_t Count() const;
  size_t Capacity() const { return FCapacity; }

 private:
  mutable std::mutex FLock;
  std::deque<TOmniMessage> FItems;
  const size_t FCapacity;
};

}  // namespace zv
