// The garbage collector: frees in order on its own thread, never on the
// caller's, also when its queue overflows; and the child controllers.
#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "HX.Sync.h"
#include "model_fixture.h"
#include "ZV.Presentations.GarbageCollector.h"
#include "ZV.TestResources.h"

namespace zv::test {
namespace {

// Records the order and the thread of each free; the first may block the
// collector until the test lets it go.
struct FreeLog {
  std::mutex Lock;
  std::vector<int> Order;
  std::vector<std::thread::id> Threads;
  IhxEventObjPtr Gate = ThxEventObj::Create(true);
};

class Tracked : public ThxObject {
 public:
  Tracked(FreeLog& Log, int Number) : FLog(Log), FNumber(Number) {}
  ~Tracked() override {
    FLog.Gate->WaitForSet(10000);
    std::lock_guard guard(FLog.Lock);
    FLog.Order.push_back(FNumber);
    FLog.Threads.push_back(std::this_thread::get_id());
  }

 private:
  FreeLog& FLog;
  int FNumber;
};

TEST(GarbageCollector, OverflowWaitsAndIsFreedInOrderOnTheCollectorThread) {
  FreeLog log;
  log.Gate->ResetEvent();  // the first free blocks the collector
  constexpr int kCount = 300;
  for (int i = 0; i < kCount; ++i) ThxGarbageCollector::Delete(new Tracked(log, i));
  ThxGarbageCollector::Delete(nullptr);  // ignored
  {
    std::lock_guard guard(log.Lock);
    EXPECT_TRUE(log.Order.empty()) << "nothing is freed on the caller's thread";
  }
  log.Gate->SetEvent();
  ASSERT_TRUE(ThxGarbageCollector::Global()->Flush(10000));
  std::lock_guard guard(log.Lock);
  ASSERT_EQ(int(log.Order.size()), kCount);
  for (int i = 0; i < kCount; ++i) EXPECT_EQ(log.Order[size_t(i)], i);
  for (const std::thread::id& id : log.Threads) {
    EXPECT_NE(id, std::this_thread::get_id());
    EXPECT_EQ(id, log.Threads.front());
  }
}

TEST(GarbageCollector, ShutDownFreesEverythingHandedOver) {
  // A collector of its own, stopped while objects still wait.
  ThxThreadPtr<ThxGarbageCollector> collector = NewThread<ThxGarbageCollector>();
  FreeLog log;
  log.Gate->ResetEvent();
  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    log.Gate->SetEvent();
  });
  for (int i = 0; i < 5; ++i) collector->Collect(new Tracked(log, i));
  collector.reset();  // Destroy
  opener.join();
  std::lock_guard guard(log.Lock);
  EXPECT_EQ(log.Order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(GarbageCollector, ShutDownIsBoundedWhenAFreeBlocks) {
  // The first free blocks past the bound: Destroy returns anyway, the thread
  // finishes that free on its own, and what waited behind it is not freed.
  // The log outlives the test, since the collector's thread may still be
  // ending when it returns.
  static FreeLog* log = new FreeLog;
  log->Gate->ResetEvent();
  ThxThreadPtr<ThxGarbageCollector> collector = NewThread<ThxGarbageCollector>();
  std::vector<Tracked*> waiting;
  for (int i = 0; i < 5; ++i) {
    waiting.push_back(new Tracked(*log, i));
    collector->Collect(waiting.back());
  }
  collector.reset();  // Destroy: returns although the first free still blocks
  log->Gate->SetEvent();
  for (int i = 0; i < 1000; ++i) {
    {
      std::lock_guard guard(log->Lock);
      if (!log->Order.empty()) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  {
    std::lock_guard guard(log->Lock);
    EXPECT_EQ(log->Order, std::vector<int>{0});
  }
  for (size_t i = 1; i < waiting.size(); ++i) delete waiting[i];
}

TEST(AutoSizeElementItem, StartsUnchanged) {
  ThxAutoSizeElementItem item(nullptr);
  EXPECT_EQ(item.Element, nullptr);
  EXPECT_FALSE(item.Changed);
  EXPECT_EQ(item.SavScaleFactor, 0);
}

TEST(ModelStartup, TheTextRenderCacheServesOnlyTheEditModes) {
  ASSERT_NE(ThxModelStartup::TextRenderCache(), nullptr);
  for (const auto& [mode, wanted] : {std::pair{dmEdit, true}, std::pair{dmPreviewEditorTransition, true},
                                     std::pair{dmLive, false}, std::pair{dmThumbs, false}}) {
    ThxRecordingShowController controller(mode);
    EXPECT_EQ(controller.TextRenderCache() != nullptr, wanted) << int(mode);
  }
}

// ---- Children ----------------------------------------------------------------

class ChildrenTest : public ::testing::Test {
 protected:
  ChildrenTest() {
    for (auto* child : {&A, &B}) {
      child->SetRenderer(&Renderer);
      Master.AddChild(child);
    }
  }
  ~ChildrenTest() override {
    Master.RemoveChild(&A);
    Master.RemoveChild(&B);
  }
  ThxTestRendererView Renderer;
  ThxRecordingShowController Master, A, B;
};

TEST(ShowControllerChildren, WithNoChildrenEveryOperationDoesNothing) {
  ThxShowControllerChildren children;
  children.GoLiveLow(lsSlide, nullptr, false, false);
  children.PrepareLow(false, true);
  children.UnLockRenderer();
  children.GraphComplete();
  children.DoProcForObject(&ThxShowController::Invalidate);
  children.DoProcForObject(&ThxShowController::SetVolume, 5);
  EXPECT_EQ(children.Count(), 0);
}

TEST_F(ChildrenTest, OperationsReachEveryChildInOrder) {
  Master.Children().GoLiveLow(lsSlide, nullptr, false, false);
  Master.Children().UnLockRenderer();
  Master.Children().DoProcForObject(&ThxShowController::Invalidate);
  Master.SetVolume(40);
  Master.SetPreviewMode(true);
  for (auto* child : {&A, &B}) {
    EXPECT_EQ(child->TakeNotices(), (std::vector<std::string>{"GoLiveLow", "Invalidate"}));
    EXPECT_EQ(child->Volume(), 40);
    EXPECT_TRUE(child->PreviewMode());
  }
  EXPECT_EQ(Renderer.OutputUnlocks, 2);
}

TEST_F(ChildrenTest, EachChildPreparesUnlockedAndIsLockedAgain) {
  Master.Lock();
  Master.Children().PrepareLow(false, true);
  EXPECT_TRUE(Master.LockedByThisThread());
  Master.UnLock();
  EXPECT_EQ(A.TakeNotices(), (std::vector<std::string>{"PrepareLow"}));
  EXPECT_EQ(B.TakeNotices(), (std::vector<std::string>{"PrepareLow"}));
}

TEST_F(ChildrenTest, AFailingChildIsLockedAgainAndLaterChildrenAreSkipped) {
  A.OnPrepareLow = [](ThxRecordingShowController&) { throw Exception("no media"); };
  Master.Lock();
  EXPECT_THROW(Master.Children().PrepareLow(false, true), Exception);
  EXPECT_TRUE(Master.LockedByThisThread());
  Master.UnLock();
  EXPECT_EQ(B.Count("PrepareLow"), 0);
}

TEST_F(ChildrenTest, AChildRemovedDuringPreparationEndsTheWalk) {
  A.OnPrepareLow = [this](ThxRecordingShowController&) { Master.RemoveChild(&B); };
  Master.Lock();
  Master.Children().PrepareLow(false, true);
  Master.UnLock();
  EXPECT_EQ(B.Count("PrepareLow"), 0);
  Master.AddChild(&B);
}

TEST_F(ChildrenTest, GraphCompleteTellsEveryChild) {
  // Without a current slide nothing repeats: the media may end.
  EXPECT_TRUE(Master.GraphComplete());
  EXPECT_EQ(A.Count("GraphComplete"), 1);
  EXPECT_EQ(B.Count("GraphComplete"), 1);
}

}  // namespace
}  // namespace zv::test
