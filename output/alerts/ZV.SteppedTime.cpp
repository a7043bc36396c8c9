/*
 * Simulates time by jumping from one due timer to the next and running each handler on the way. A
 * timer's state sits in a record owned by its handle, while the time object lists the records
 * weakly; the handle in turn keeps the time object alive. The scope puts this time behind the
 * global clock and the timer factory, so code that uses those two runs on it unchanged.
 */
#include "ZV.SteppedTime.h"

#include <algorithm>
#include <functional>

namespace zv {

namespace {
constexpr double kMsPerDay = 86400000.0;
}  // namespace

struct ThxSteppedTime::Timer {
  uint32_t Interval = 1000;
  bool Enabled = false;
  int64_t Due = 0;
  uint64_t Order = 0;
  std::function<void()> OnTimer;
};

class ThxSteppedTimer : public IhxMainThreadTimer {
 public:
  explicit ThxSteppedTimer(std::shared_ptr<ThxSteppedTime> Owner)
      : FOwner(std::move(Owner)), FTimer(std::make_shared<ThxSteppedTime::Timer>()) {
    FOwner->FTimers.push_back(FTimer);
  }
  void SetInterval(uint32_t Ms) override {
    if (FTimer->Interval == Ms) return;
    FTimer->Interval = Ms;
    // A new interval on a running timer restarts its wait from the current tick; setting the same
    // interval again leaves the wait alone.
    if (FTimer->Enabled) Start();
  }
  uint32_t Interval() const override { return FTimer->Interval; }
  void SetEnabled(bool Value) override {
    if (FTimer->Enabled == Value) return;
    FTimer->Enabled = Value;
    if (Value) Start();
  }
  bool Enabled() const override { return FTimer->Enabled; }
  void SetOnTimer(std::function<void()> Handler) override { FTimer->OnTimer = std::move(Handler); }

 private:
  void Start() {
    FTimer->Due = FOwner->FTicks + FTimer->Interval;
    // The rising sequence number settles ties in NextDue between timers due at the same tick.
    FTimer->Order = ++FOwner->FSequence;
  }
  std::shared_ptr<ThxSteppedTime> FOwner;
  std::shared_ptr<ThxSteppedTime::Timer> FTimer;
};

ThxSteppedTime::ThxSteppedTime(TDateTime Start) : FWall(Start) {}

IhxMainThreadTimerPtr ThxSteppedTime::CreateTimer() { return std::make_unique<ThxSteppedTimer>(shared_from_this()); }

int ThxSteppedTime::ActiveTimerCount() const {
  return static_cast<int>(std::count_if(FTimers.begin(), FTimers.end(), [](const std::weak_ptr<Timer>& weak) {
    const auto timer = weak.lock();
    return timer && timer->Enabled;
  }));
}

ThxSteppedTime::Timer* ThxSteppedTime::NextDue(int64_t Until) const {
  Timer* next = nullptr;
  for (const std::weak_ptr<Timer>& weak : FTimers) {
    const auto timer = weak.lock();
    // Skips records whose handle is gone, timers that are off and those due after the end of this
    // step.
    if (!timer || !timer->Enabled || timer->Due > Until) continue;
    if (!next || timer->Due < next->Due || (timer->Due == next->Due && timer->Order < next->Order))
      next = timer.get();
  }
  return next;
}

void ThxSteppedTime::Advance(int64_t Ms) {
  const int64_t until = FTicks + std::max<int64_t>(Ms, 0);
  // The next timer is looked up anew each round, because a handler may add, stop or free timers. A
  // 500 ms timer switched on at tick 1000000 fires at 1000500 and 1001000 during Advance(1200),
  // which then ends at 1001200. An interval of 0 repeats as 1 ms, so the due time still moves on.
  while (Timer* timer = NextDue(until)) {
    FWall = FWall + static_cast<double>(timer->Due - FTicks) / kMsPerDay;
    FTicks = timer->Due;
    // The next round first: the handler may switch the timer off or on.
    timer->Due += std::max<uint32_t>(timer->Interval, 1);
    timer->Order = ++FSequence;
    // Copied because the handler may free its own timer, as ThxNurseryAlerts does when its last
    // number expires; the record must not be used after the call.
    const std::function<void()> handler = timer->OnTimer;
    if (handler) handler();
    FTimers.erase(std::remove_if(FTimers.begin(), FTimers.end(),
                                 [](const std::weak_ptr<Timer>& weak) { return weak.expired(); }),
                  FTimers.end());
  }
  FWall = FWall + static_cast<double>(until - FTicks) / kMsPerDay;
  FTicks = until;
}

ThxSteppedTimeScope::ThxSteppedTimeScope(TDateTime Start) : FTime(std::make_shared<ThxSteppedTime>(Start)) {
  GlobalClock().SetTimeSource(FTime);
  // Held weakly so that the factory does not keep the stepped time alive; once it is gone, the
  // factory makes ordinary timers.
  std::weak_ptr<ThxSteppedTime> weak = FTime;
  SetMainThreadTimerFactory([weak]() -> IhxMainThreadTimerPtr {
    if (const auto time = weak.lock()) return time->CreateTimer();
    return std::make_unique<ThxMainThreadTimer>();
  });
}

ThxSteppedTimeScope::~ThxSteppedTimeScope() {
  // Affects new timers only: one made during the scope still holds the stepped time and does not
  // move over to real time.
  SetMainThreadTimerFactory(nullptr);
  GlobalClock().SetTimeSource(nullptr);
}

void ThxSteppedTimeScope::Set(TDateTime Value) {
  FTime->SetWallClock(Value);
  GlobalClock().Reanchor();
}

}  // namespace zv
