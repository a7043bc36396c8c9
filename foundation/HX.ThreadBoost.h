// A priority boost for the lifetime of an object: ThxThreadBoost raises the
// process priority class and the calling thread's priority when it is made
// and puts both back when it goes. The render context boosts its presenting
// thread this way around presents; worker threads use it too.
//
// On Linux the process class is the nice value of the process's threads and
// a thread priority a nice value (or SCHED_IDLE) of one thread (see
// Platform.Thread). Raising either needs a privilege we often lack; such a
// failure leaves the priority as it was, and the boost simply has no effect.
// The real-time class is never asked for: it becomes the high class.
//
// Boosts may overlap, on one thread or several, and end in any order. A
// thread's priority goes back to what the first of its overlapping boosts
// found when the last of them ends; the process class, which all threads
// share, goes back to the class found by the first of the process's
// overlapping boosts when the last of them ends. So no order of endings
// leaves a priority raised or lowers one under a boost still running.
//
// A boost must be freed on the thread that made it.
#pragma once

#include <cstdint>
#include <memory>

#include "Platform.Thread.h"

namespace zv {

// The priority calls a boost makes; the platform's by default, replaceable
// for tests.
class IhxPriorityControl {
 public:
  virtual ~IhxPriorityControl() = default;
  virtual platform::PriorityClass GetClass() = 0;
  virtual void SetClass(platform::PriorityClass Value) = 0;
  virtual platform::ThreadPriority GetThreadPriority(uint32_t ThreadId) = 0;
  virtual void SetThreadPriority(uint32_t ThreadId, platform::ThreadPriority Value) = 0;
};

// Installs Control for every boost made from now on; null puts the
// platform's calls back.
void SetPriorityControl(std::shared_ptr<IhxPriorityControl> Control);

class ThxThreadBoost {
 public:
  // The thread priority only; the class stays (and is still put back).
  explicit ThxThreadBoost(platform::ThreadPriority ThreadPriority);
  // HasClass false: the class is not changed (the original's class 0).
  ThxThreadBoost(bool HasClass, platform::PriorityClass ClassPriority, platform::ThreadPriority ThreadPriority);
  ~ThxThreadBoost();
  ThxThreadBoost(const ThxThreadBoost&) = delete;
  ThxThreadBoost& operator=(const ThxThreadBoost&) = delete;

  // The class a request is turned into: real-time is never granted.
  static platform::PriorityClass GrantedClass(platform::PriorityClass Requested);

  platform::PriorityClass ClassFound() const { return FClassPriority; }
  platform::ThreadPriority ThreadPriorityFound() const { return FThreadPriority; }

 private:
  std::shared_ptr<IhxPriorityControl> FControl;
  uint32_t FhThread;
  platform::PriorityClass FClassPriority;
  platform::ThreadPriority FThreadPriority;
};

}  // namespace zv
