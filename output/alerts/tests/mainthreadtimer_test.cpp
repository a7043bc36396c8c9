// The main-thread timer: its event runs on the main thread while it is on,
// and an event already queued when it is switched off or freed does
// nothing.
#include <gtest/gtest.h>

#include "Platform.MainThread.h"
#include "ZV.MainThreadTimer.h"
#include "alerts_support.h"

namespace zv {
namespace {

TEST(MainThreadTimer, TicksOnTheMainThreadAndAFreedTimerFiresNoMore) {
  int ticks = 0;
  bool on_main = true;
  auto timer = std::make_unique<ThxMainThreadTimer>();
  timer->SetInterval(1);
  timer->SetOnTimer([&] {
    ++ticks;
    on_main = on_main && platform::IsMainThread();
  });
  timer->SetEnabled(true);
  ASSERT_TRUE(test::DrainUntil([&] { return ticks >= 3; }));
  EXPECT_TRUE(on_main);
  // Events the worker queued meanwhile are dropped with the timer.
  timer.reset();
  const int seen = ticks;
  for (int i = 0; i < 20; ++i) platform::CheckSynchronize();
  EXPECT_EQ(ticks, seen);
}

TEST(MainThreadTimer, AnEventQueuedBeforeItWasSwitchedOffDoesNothing) {
  int ticks = 0;
  ThxMainThreadTimer timer;
  timer.SetInterval(1);
  timer.SetOnTimer([&] { ++ticks; });
  timer.SetEnabled(true);
  ASSERT_TRUE(test::DrainUntil([&] { return ticks >= 1; }));
  timer.SetEnabled(false);
  const int seen = ticks;
  for (int i = 0; i < 20; ++i) platform::CheckSynchronize();
  EXPECT_EQ(ticks, seen);
  EXPECT_FALSE(timer.Enabled());
}

TEST(MainThreadTimer, TheFactoryMakesTheTimers) {
  int made = 0;
  SetMainThreadTimerFactory([&]() -> IhxMainThreadTimerPtr {
    ++made;
    return std::make_unique<ThxMainThreadTimer>();
  });
  EXPECT_NE(CreateMainThreadTimer(), nullptr);
  SetMainThreadTimerFactory(nullptr);
  EXPECT_NE(CreateMainThreadTimer(), nullptr);
  EXPECT_EQ(made, 1);
}

}  // namespace
}  // namespace zv
