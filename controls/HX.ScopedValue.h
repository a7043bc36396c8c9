// Sets a variable for the length of a scope and gives it its old value back
// when the scope ends, also when an exception leaves it: the re-entry
// flags and the paint-time pointers of the controls.
#pragma once

#include <utility>

namespace zv {

template <class T>
class TScopedValue {
 public:
  TScopedValue(T& Target, T Value) : FTarget(Target), FSaved(std::exchange(Target, std::move(Value))) {}
  ~TScopedValue() { FTarget = std::move(FSaved); }
  TScopedValue(const TScopedValue&) = delete;
  TScopedValue& operator=(const TScopedValue&) = delete;

 private:
  T& FTarget;
  T FSaved;
};

}  // namespace zv
