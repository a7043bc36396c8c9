// Time that moves only when told: a time source for the global clock and
// the main-thread timers in its place, for tests and probes that must step
// through minutes of the alert layer without waiting for them.
//
// Guarantees:
// - Advance moves the wall clock and the tick together and fires every due
//   timer at its own moment, in the order of those moments (timers due at
//   the same moment in the order they were switched on); a handler sees the
//   time of its own moment and may switch timers on and off.
// - SetWallClock changes the wall clock alone, as a change of the system
//   time or of daylight saving does; the tick does not move.
// - Stepped from one thread (the main thread); other threads may read the
//   time meanwhile (the prepare thread's clock texts).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "ZV.Clock.h"
#include "ZV.MainThreadTimer.h"

namespace zv {

class ThxSteppedTime : public IhxTimeSource, public std::enable_shared_from_this<ThxSteppedTime> {
 public:
  explicit ThxSteppedTime(TDateTime Start);
  TDateTime WallClock() override { return FWall; }
  int64_t TickCount() override { return FTicks; }

  void Advance(int64_t Ms);
  void SetWallClock(TDateTime Value) { FWall = Value; }
  // A timer that runs on this time.
  IhxMainThreadTimerPtr CreateTimer();
  // Timers that are on.
  int ActiveTimerCount() const;

  struct Timer;

 private:
  Timer* NextDue(int64_t Until) const;

  std::atomic<TDateTime> FWall;
  std::atomic<int64_t> FTicks{1000000};
  uint64_t FSequence = 0;
  std::vector<std::weak_ptr<Timer>> FTimers;
  friend class ThxSteppedTimer;
};

// For the scope: the global clock reads the stepped time and new
// main-thread timers run on it; both are given back at the end.
class ThxSteppedTimeScope {
 public:
  explicit ThxSteppedTimeScope(TDateTime Start);
  ~ThxSteppedTimeScope();
  ThxSteppedTimeScope(const ThxSteppedTimeScope&) = delete;
  ThxSteppedTimeScope& operator=(const ThxSteppedTimeScope&) = delete;

  ThxSteppedTime& Time() { return *FTime; }
  void Advance(int64_t Ms) { FTime->Advance(Ms); }
  // The wall clock and the global clock's now jump to Value.
  void Set(TDateTime Value);

 private:
  std::shared_ptr<ThxSteppedTime> FTime;
};

}  // namespace zv
