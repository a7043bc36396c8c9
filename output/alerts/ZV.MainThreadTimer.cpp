/*
 * Turns the ticks of a worker timer into events on the main thread. Each tick queues a procedure
 * that holds the shared State weakly and checks it again when it runs, so switching off or freeing
 * the timer also silences an event still waiting. A replaceable factory, guarded by its own lock,
 * decides which timer CreateMainThreadTimer hands out.
 */
#include "ZV.MainThreadTimer.h"

#include <mutex>

#include "HX.ThreadServices.h"
#include "Platform.MainThread.h"

namespace zv {

namespace {

std::mutex& FactoryLock() {
  static std::mutex lock;
  return lock;
}

ThxMainThreadTimerFactory& Factory() {
  static ThxMainThreadTimerFactory factory;
  return factory;
}

}  // namespace

IhxMainThreadTimerPtr CreateMainThreadTimer() {
  // The factory is copied under the lock and called outside it, so a factory that itself sets
  // another one does not deadlock on the plain mutex.
  ThxMainThreadTimerFactory factory;
  {
    std::lock_guard guard(FactoryLock());
    factory = Factory();
  }
  return factory ? factory() : std::make_unique<ThxMainThreadTimer>();
}

void SetMainThreadTimerFactory(ThxMainThreadTimerFactory Value) {
  std::lock_guard guard(FactoryLock());
  Factory() = std::move(Value);
}

// What a queued event reaches: the timer's handler while the timer lives
// and is on. Only the main thread reads or writes it.
struct ThxMainThreadTimer::State {
  std::function<void()> OnTimer;
  bool Enabled = false;
  uint32_t Interval = 1000;
};

ThxMainThreadTimer::ThxMainThreadTimer()
    : FState(std::make_shared<State>()), FTimer(std::make_unique<ThxThreadTimer>()) {
  FTimer->SetInterval(FState->Interval);
  std::weak_ptr<State> weak = FState;
  FTimer->SetOnTimer([weak](void*) {
    const std::shared_ptr<State> state = weak.lock();
    if (!state) return;
    // The worker does not look into State; it only passes its address as the key under which the
    // destructor removes queued events.
    platform::QueueProc(
        [weak] {
          const std::shared_ptr<State> alive = weak.lock();
          if (!alive || !alive->Enabled || !alive->OnTimer) return;
          // A handler that frees the timer must not free what runs.
          const std::function<void()> handler = alive->OnTimer;
          handler();
        },
        state.get());
  });
}

ThxMainThreadTimer::~ThxMainThreadTimer() {
  const void* owner = FState.get();
  FState->Enabled = false;
  // The worker timer goes before the queue is cleared; the other way round, a tick between the two
  // steps could leave an event behind. The owner address was taken earlier because FState is empty
  // by then.
  FTimer.reset();
  FState.reset();
  platform::RemoveQueuedProcs(owner);
}

void ThxMainThreadTimer::Restart() {
  // Off and on again drops the part of the interval already run. A timer that is off stays off.
  FTimer->SetEnabled(false);
  if (FState->Enabled) FTimer->SetEnabled(true);
}

void ThxMainThreadTimer::SetInterval(uint32_t Ms) {
  if (FState->Interval == Ms) return;
  FState->Interval = Ms;
  FTimer->SetInterval(Ms);
  Restart();
}

uint32_t ThxMainThreadTimer::Interval() const { return FState->Interval; }

void ThxMainThreadTimer::SetEnabled(bool Value) {
  if (FState->Enabled == Value) return;
  FState->Enabled = Value;
  Restart();
}

bool ThxMainThreadTimer::Enabled() const { return FState->Enabled; }

void ThxMainThreadTimer::SetOnTimer(std::function<void()> Handler) { FState->OnTimer = std::move(Handler); }

}  // namespace zv
