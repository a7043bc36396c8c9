// Locking two show controllers together, and a paint thread that reads the
// render states while presentations are freed.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "model_fixture.h"

namespace zv::test {
namespace {

TEST(LockShowControllersTest, OppositeOrdersFromTwoThreadsEnd) {
  ThxRecordingShowController a, b;
  constexpr int kRounds = 100000;
  int shared = 0;  // touched only with both locks held
  auto run = [&shared](ThxShowController* first, ThxShowController* second) {
    for (int i = 0; i < kRounds; ++i) {
      ThxShowControllerPair pair;
      LockShowControllers(first, second, pair);
      ++shared;
      UnlockShowControllers(pair);
    }
  };
  std::thread one(run, &a, &b);
  std::thread two(run, &b, &a);
  one.join();
  two.join();
  EXPECT_EQ(shared, 2 * kRounds);
  EXPECT_TRUE(a.TryLock());
  a.UnLock();
  EXPECT_TRUE(b.TryLock());
  b.UnLock();
}

TEST(LockShowControllersTest, EitherMayBeMissing) {
  ThxRecordingShowController a;
  ThxShowControllerPair pair;
  LockShowControllers(nullptr, &a, pair);
  EXPECT_TRUE(a.LockedByThisThread());
  UnlockShowControllers(pair);
  EXPECT_FALSE(a.LockedByThisThread());
  LockShowControllers(nullptr, nullptr, pair);
  UnlockShowControllers(pair);
}

// A thread that holds A and then needs the two-lock section itself must get
// it while another thread keeps trying for A and B.
TEST(LockShowControllersTest, HolderOfALockReachesTheSection) {
  ThxRecordingShowController a, b, c;
  std::atomic<bool> holding{false};
  std::atomic<bool> waiterStarted{false};
  std::thread holder([&] {
    a.Lock();
    holding = true;
    while (!waiterStarted) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // let the waiter retry
    ThxShowControllerPair pair;
    LockShowControllers(&a, &c, pair);
    UnlockShowControllers(pair);
    a.UnLock();
  });
  while (!holding) std::this_thread::yield();
  std::thread waiter([&] {
    waiterStarted = true;
    ThxShowControllerPair pair;
    LockShowControllers(&a, &b, pair);
    UnlockShowControllers(pair);
  });
  holder.join();
  waiter.join();
  SUCCEED();
}

// The paint thread looks at the slides of its render states under the model
// lock; freeing a presentation must never leave it a slide being freed.
TEST(PaintThreadTest, FreeingPresentationsNeverHandsThePaintThreadAFreedSlide) {
  ThxRecordingShowController controller(dmLive);
  std::atomic<bool> stop{false};
  std::atomic<long> seen{0};
  std::thread paint([&] {
    while (!stop) {
      controller.Lock();
      for (ThxRenderStateKind kind : {rskPaint, rskLastActive})
        if (ThxSlide* slide = controller.RenderStateSlide(kind)) {
          if (slide->Presentation() && slide->ElementCount() >= 2) ++seen;
        }
      controller.UnLock();
    }
  });
  ThxPresentationList& list = controller.PresentationList();
  for (int round = 0; round < 300; ++round) {
    controller.Lock();
    ThxPresentation* p = list.CreatePresentation(ptSong);
    ThxSlide* first = p->SlideList().Add(std::make_unique<ThxSlide>(&p->SlideList()));
    ThxSlide* second = p->SlideList().Add(std::make_unique<ThxSlide>(&p->SlideList()));
    controller.SetRenderStateSlide(rskPaint, first);
    controller.SetRenderStateSlide(rskLastActive, second);
    controller.UnLock();
    std::this_thread::yield();
    // Freed by its holder, not under a lock the caller took.
    std::unique_ptr<ThxPresentation> owned(p);
    owned.reset();
  }
  stop = true;
  paint.join();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(controller.RenderStateSlide(rskPaint), nullptr);
  const auto notices = controller.TakeNotices();
  for (const auto& n : notices) EXPECT_EQ(n.find("unlocked"), std::string::npos) << n;
}

}  // namespace
}  // namespace zv::test

namespace zv::test {
namespace {

TEST(NextTempRowIDTest, GivesNegativeIdsOnceEachAcrossThreads) {
  const int64_t first = NextTempRowID();
  EXPECT_LE(first, -100001);
  EXPECT_EQ(NextTempRowID(), first - 1);
  constexpr int kEach = 20000;
  std::vector<int64_t> a, b;
  std::thread one([&a] {
    for (int i = 0; i < kEach; ++i) a.push_back(NextTempRowID());
  });
  std::thread two([&b] {
    for (int i = 0; i < kEach; ++i) b.push_back(NextTempRowID());
  });
  one.join();
  two.join();
  a.insert(a.end(), b.begin(), b.end());
  std::sort(a.begin(), a.end());
  EXPECT_EQ(std::adjacent_find(a.begin(), a.end()), a.end());
  EXPECT_EQ(a.back(), first - 2);
  EXPECT_EQ(a.front(), first - 1 - 2 * kEach);
}

}  // namespace
}  // namespace zv::test
