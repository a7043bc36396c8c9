// Locking two show controllers together, and a paint thread that reads the
// render states while presentations are freed.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "ZV.ShowControllerSet.h"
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

// Three threads each lock three controllers as one set, each in another
// order; taken one after another in these orders they would deadlock.
TEST(LockShowControllerSetTest, RotatedOrdersFromThreeThreadsEnd) {
  ThxRecordingShowController a, b, c;
  constexpr int kRounds = 20000;
  int shared = 0;  // touched only with all three held
  auto run = [&shared](std::vector<ThxShowController*> Order) {
    for (int i = 0; i < kRounds; ++i) {
      std::vector<ThxShowController*> taken;
      LockShowControllerSet(Order, taken);
      ++shared;
      UnlockShowControllerSet(taken);
    }
  };
  std::thread one(run, std::vector<ThxShowController*>{&a, &b, &c});
  std::thread two(run, std::vector<ThxShowController*>{&b, &c, &a});
  std::thread three(run, std::vector<ThxShowController*>{&c, &a, &b});
  one.join();
  two.join();
  three.join();
  EXPECT_EQ(shared, 3 * kRounds);
  for (ThxRecordingShowController* x : {&a, &b, &c}) EXPECT_EQ(x->LockDepth(), 0);
}

// Absent entries are skipped, a repeated one is locked once per entry, a
// slaved one through its master; all are let go again.
TEST(LockShowControllerSetTest, NullsRepeatsAndSlavesAreHeldAndLetGo) {
  ThxRecordingShowController master, slave, other;
  slave.SetMasterShowController(&master);
  struct Case {
    std::vector<ThxShowController*> Set;
    int Master, Other;  // the own locks' depths while held
  };
  for (const Case& c : {Case{{}, 0, 0}, Case{{nullptr, nullptr}, 0, 0}, Case{{&other}, 0, 1},
                        Case{{&other, nullptr, &other}, 0, 2}, Case{{&slave, &other}, 1, 1},
                        Case{{&master, &slave, nullptr, &other}, 2, 1}}) {
    std::vector<ThxShowController*> taken;
    LockShowControllerSet(c.Set, taken);
    EXPECT_EQ(master.LockDepth(), c.Master) << c.Set.size();
    EXPECT_EQ(other.LockDepth(), c.Other) << c.Set.size();
    EXPECT_EQ(slave.LockDepth(), 0) << c.Set.size();
    UnlockShowControllerSet(taken);
    EXPECT_TRUE(taken.empty());
    EXPECT_EQ(master.LockDepth(), 0);
    EXPECT_EQ(other.LockDepth(), 0);
  }
  slave.SetMasterShowController(nullptr);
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

// A controller that tells when another thread than the test's is about to
// take, or try, its own lock.
class ThxSignallingController : public ThxRecordingShowController {
 public:
  void LockOwn() override {
    if (std::this_thread::get_id() != Main) Entering = true;
    ThxRecordingShowController::LockOwn();
  }
  bool TryLockOwn() override {
    if (std::this_thread::get_id() != Main) Entering = true;
    return ThxRecordingShowController::TryLockOwn();
  }
  const std::thread::id Main = std::this_thread::get_id();
  std::atomic<bool> Entering{false};
};

// A thread waits for a slave's lock (its master's) while the main thread
// unslaves it: the lock it ends up holding is the one the slave answers
// with then, its own, and its unlock releases that one.
TEST(ControllerLockTest, UnslavingWhileAnotherThreadWaitsForTheLockHandsItTheRightOne) {
  ThxSignallingController master;
  ThxRecordingShowController slave;
  slave.SetMasterShowController(&master);
  master.Lock();
  bool heldItsOwn = false;
  std::thread waiter([&] {
    slave.Lock();
    heldItsOwn = slave.LockedByThisThread() && !master.LockedByThisThread();
    slave.UnLock();
  });
  while (!master.Entering) std::this_thread::yield();
  slave.SetMasterShowController(nullptr);
  master.UnLock();
  waiter.join();
  EXPECT_TRUE(heldItsOwn);
  EXPECT_EQ(slave.LockDepth(), 0);
  EXPECT_EQ(master.LockDepth(), 0);
  EXPECT_TRUE(slave.TryLock());
  slave.UnLock();
}

// Slaving an unslaved controller takes its own lock as well as the new
// master's: a thread holding the controller's own lock keeps it until it
// lets go, and then releases that lock, not the master's.
TEST(ControllerLockTest, SlavingWaitsForAThreadHoldingTheControllersOwnLock) {
  ThxRecordingShowController master;
  ThxSignallingController slave;
  std::atomic<bool> held{false}, release{false}, slaved{false};
  std::thread holder([&] {
    slave.Lock();
    held = true;
    while (!release) std::this_thread::yield();
    slave.UnLock();
  });
  while (!held) std::this_thread::yield();
  slave.Entering = false;  // the holder's own take
  std::thread slaver([&] {
    slave.SetMasterShowController(&master);
    slaved = true;
  });
  // Either slaving did not wait, or it tries for the slave's own lock.
  while (!slaved && !slave.Entering) std::this_thread::yield();
  EXPECT_FALSE(slaved) << "slaving did not wait for the holder";
  release = true;
  holder.join();
  slaver.join();
  EXPECT_EQ(master.LockDepth(), 0);
  EXPECT_EQ(slave.LockDepth(), 0);
  EXPECT_TRUE(master.TryLock());
  master.UnLock();
  slave.SetMasterShowController(nullptr);
}

// A guard taken on a slave releases the master's lock it took even when
// the slave left the master inside it.
TEST(ControllerLockTest, AGuardReleasesTheLockItTookAfterTheSlaveLeft) {
  ThxRecordingShowController master, slave;
  slave.SetMasterShowController(&master);
  {
    ThxScopedModelLock<ThxShowController> lock(&slave);
    slave.SetMasterShowController(nullptr);
  }
  EXPECT_EQ(master.LockDepth(), 0);
  EXPECT_EQ(slave.LockDepth(), 0);
  bool free = false;
  std::thread other([&] {
    free = master.TryLock();
    if (free) master.UnLock();
  });
  other.join();
  EXPECT_TRUE(free);
}

// A child's pass runs on its master's prepare thread with the master's
// lock let go; Blocked makes it wait there until the test lets it go.
struct ThxBlockedChildPass {
  explicit ThxBlockedChildPass(ThxRecordingShowController& Child) {
    Child.OnPrepareLow = [this](ThxRecordingShowController& C) {
      std::unique_lock lock(M);
      Inside = true;
      Changed.notify_all();
      Changed.wait(lock, [this] { return Release; });
      SeenPresentations = C.PresentationCount();
    };
  }
  void WaitInside() {
    std::unique_lock lock(M);
    Changed.wait(lock, [this] { return Inside; });
  }
  void Let() {
    {
      std::lock_guard lock(M);
      Release = true;
    }
    Changed.notify_all();
  }
  std::mutex M;
  std::condition_variable Changed;
  bool Inside = false, Release = false;
  int SeenPresentations = -1;
};

void RunMastersPass(ThxShowController& Master) {
  ThxScopedModelLock<ThxShowController> lock(&Master);
  Master.Children().PrepareLow(false, true);
}

// Clearing a child while its master's pass is inside it waits for the pass
// to leave: the pass never sees the presentations go under it.
TEST(ChildPassTest, ClearingAChildWaitsForTheMastersPassInsideIt) {
  ThxRecordingShowController master;
  ThxRecordingShowController child;
  child.SetMasterShowController(&master);
  child.CreatePresentation(ptSong);
  ThxBlockedChildPass pass(child);
  std::thread prepare([&] { RunMastersPass(master); });
  pass.WaitInside();
  std::atomic<bool> cleared{false};
  std::thread clear([&] {
    child.ClearPresentations();
    cleared = true;
  });
  // The clear waits (and asks the pass to stop), or it did not wait.
  while (!cleared && !child.PrepareAbortRequested()) std::this_thread::yield();
  pass.Let();
  prepare.join();
  clear.join();
  EXPECT_EQ(pass.SeenPresentations, 1) << "the presentations went while the pass was inside";
  EXPECT_EQ(child.PresentationCount(), 0);
  EXPECT_FALSE(child.PrepareAbortRequested());
  child.SetMasterShowController(nullptr);
}

// Freeing a child while its master's pass is inside it waits for the pass
// to leave, and later passes of the master skip it.
TEST(ChildPassTest, FreeingAChildWaitsForTheMastersPassInsideIt) {
  ThxRecordingShowController master;
  auto child = std::make_unique<ThxRecordingShowController>();
  child->SetMasterShowController(&master);
  child->CreatePresentation(ptSong);
  ThxRecordingShowController* going = child.get();
  ThxBlockedChildPass pass(*child);
  std::thread prepare([&] { RunMastersPass(master); });
  pass.WaitInside();
  std::atomic<bool> freed{false};
  std::thread free([&] {
    child.reset();
    freed = true;
  });
  // The child stays while it waits (going, it asks the pass to stop).
  while (!freed && !going->PrepareAbortRequested()) std::this_thread::yield();
  pass.Let();
  prepare.join();
  free.join();
  EXPECT_EQ(pass.SeenPresentations, 1) << "the child went while the pass was inside";
  EXPECT_EQ(master.Children().Count(), 0);
  RunMastersPass(master);  // nothing left to enter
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
