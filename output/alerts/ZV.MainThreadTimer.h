// A timer whose event runs on the main thread: the window timer of the
// alert layer's lists (nursery numbers, live tags), which have no window of
// their own. It ticks on a "ThreadTimer" worker and queues each event to
// the main thread's queue tied to the timer.
//
// Guarantees:
// - The event runs only on the main thread, and only while the timer is
//   on: an event already queued when the timer is switched off or freed
//   does nothing, so a freed timer never fires.
// - Switching the timer on (or giving it a new interval while on) starts
//   the interval anew.
// - Timers are made through CreateMainThreadTimer, so that tests and probes
//   can put stepped timers in their place (ZV.SteppedTime); use from the
//   main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace zv {

class IhxMainThreadTimer {
 public:
  virtual ~IhxMainThreadTimer() = default;
  virtual void SetInterval(uint32_t Ms) = 0;
  virtual uint32_t Interval() const = 0;
  virtual void SetEnabled(bool Value) = 0;
  virtual bool Enabled() const = 0;
  virtual void SetOnTimer(std::function<void()> Handler) = 0;
};
using IhxMainThreadTimerPtr = std::unique_ptr<IhxMainThreadTimer>;
using ThxMainThreadTimerFactory = std::function<IhxMainThreadTimerPtr()>;

// A new timer, off, interval 1000 ms: from the factory set, else a
// ThxMainThreadTimer.
IhxMainThreadTimerPtr CreateMainThreadTimer();
// Replaces the timers made from now on (null: the real ones again).
void SetMainThreadTimerFactory(ThxMainThreadTimerFactory Factory);

class ThxMainThreadTimer : public IhxMainThreadTimer {
 public:
  ThxMainThreadTimer();
  ~ThxMainThreadTimer() override;
  ThxMainThreadTimer(const ThxMainThreadTimer&) = delete;
  ThxMainThreadTimer& operator=(const ThxMainThreadTimer&) = delete;

  void SetInterval(uint32_t Ms) override;
  uint32_t Interval() const override;
  void SetEnabled(bool Value) override;
  bool Enabled() const override;
  void SetOnTimer(std::function<void()> Handler) override;

  struct State;

 private:
  void Restart();
  std::shared_ptr<State> FState;
  std::unique_ptr<class ThxThreadTimer> FTimer;
};

}  // namespace zv
