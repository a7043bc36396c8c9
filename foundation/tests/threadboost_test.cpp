// The priority boost: what it raises, what it puts back, and overlapping
// boosts of several threads, over a priority control that records.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <thread>

#include "HX.ThreadBoost.h"
#include "Platform.Event.h"
#include "Platform.MainThread.h"

namespace zv {
namespace {

using platform::PriorityClass;
using platform::ThreadPriority;

// Holds the priorities in plain fields behind one mutex, so a boost can be checked without
// touching the real process. The lock is needed because the overlapping test reaches it from two
// threads at once.
class RecordingControl : public IhxPriorityControl {
 public:
  PriorityClass GetClass() override {
    std::lock_guard<std::mutex> guard(Lock);
    return Class;
  }
  // The class before a boost, not counted as a boost's change.
  void Preset(PriorityClass Value) {
    std::lock_guard<std::mutex> guard(Lock);
    Class = Value;
  }
  // Counts each call, even one that writes the value already there. That is how a test tells a
  // class that was put back from one that was never set.
  void SetClass(PriorityClass Value) override {
    std::lock_guard<std::mutex> guard(Lock);
    Class = Value;
    ++ClassSets;
  }
  // A thread without an entry reads as Normal, so a boost on a thread not seen before finds Normal
  // and should put Normal back.
  ThreadPriority GetThreadPriority(uint32_t ThreadId) override {
    std::lock_guard<std::mutex> guard(Lock);
    auto it = Threads.find(ThreadId);
    return it == Threads.end() ? ThreadPriority::Normal : it->second;
  }
  void SetThreadPriority(uint32_t ThreadId, ThreadPriority Value) override {
    std::lock_guard<std::mutex> guard(Lock);
    Threads[ThreadId] = Value;
  }
  ThreadPriority Of(uint32_t ThreadId) { return GetThreadPriority(ThreadId); }

  std::mutex Lock;
  PriorityClass Class = PriorityClass::Normal;
  int ClassSets = 0;
  std::map<uint32_t, ThreadPriority> Threads;
};

class ThreadBoostTest : public ::testing::Test {
 protected:
  void SetUp() override { SetPriorityControl(control); }
  // The platform test at the end runs without this fixture, and a recorder left installed would
  // take its calls.
  void TearDown() override { SetPriorityControl(nullptr); }
  std::shared_ptr<RecordingControl> control = std::make_shared<RecordingControl>();
  const uint32_t self = platform::CurrentThreadId();
};

TEST_F(ThreadBoostTest, TheRealTimeClassBecomesTheHighClassAndBothArePutBack) {
  control->Preset(PriorityClass::BelowNormal);
  {
    // RealTime is asked for and High is granted, while the thread priority goes through as asked.
    // The block ends the boost before the last two checks.
    ThxThreadBoost boost(true, PriorityClass::RealTime, ThreadPriority::TimeCritical);
    EXPECT_EQ(control->GetClass(), PriorityClass::High);
    EXPECT_EQ(control->Of(self), ThreadPriority::TimeCritical);
    EXPECT_EQ(boost.ClassFound(), PriorityClass::BelowNormal);
  }
  EXPECT_EQ(control->GetClass(), PriorityClass::BelowNormal);
  EXPECT_EQ(control->Of(self), ThreadPriority::Normal);
}

TEST_F(ThreadBoostTest, AThreadOnlyBoostLeavesTheClassButStillPutsItBack) {
  control->Preset(PriorityClass::AboveNormal);
  {
    ThxThreadBoost boost(ThreadPriority::Highest);
    EXPECT_EQ(control->ClassSets, 0);
    EXPECT_EQ(control->Of(self), ThreadPriority::Highest);
  }
  // The boost's end writes the class although its start did not: 0 sets inside the block, 1 after
  // it, with the value AboveNormal throughout.
  EXPECT_EQ(control->ClassSets, 1);
  EXPECT_EQ(control->GetClass(), PriorityClass::AboveNormal);
}

TEST_F(ThreadBoostTest, OverlappingBoostsOfTwoThreadsEndingInEitherOrderRestoreTheOriginalClass) {
  for (bool firstEndsFirst : {true, false}) {
    control->Preset(PriorityClass::Normal);
    control->Threads.clear();
    // The four events fix the order: firstMade says the first boost exists, endFirst tells its
    // thread to drop it, firstEnded says it is gone. The waits have no time limit, so a missing
    // Set hangs the test instead of failing it.
    platform::Event firstMade(true, false), secondMade(true, false), endFirst(true, false), firstEnded(true, false);
    uint32_t firstId = 0;
    std::thread first([&] {
      firstId = platform::CurrentThreadId();
      // Held by pointer so that reset() picks the moment the boost ends, on the thread that made
      // it.
      auto boost = std::make_unique<ThxThreadBoost>(true, PriorityClass::High, ThreadPriority::TimeCritical);
      firstMade.Set();
      endFirst.Wait(platform::kInfinite);
      boost.reset();
      firstEnded.Set();
    });
    // Also orders the access to firstId: it is written before Set and read here only after the
    // wait.
    firstMade.Wait(platform::kInfinite);
    {
      // The second boost finds the class the first one raised.
      auto boost = std::make_unique<ThxThreadBoost>(true, PriorityClass::AboveNormal, ThreadPriority::Higher);
      EXPECT_EQ(boost->ClassFound(), PriorityClass::High);
      if (firstEndsFirst) {
        endFirst.Set();
        firstEnded.Wait(platform::kInfinite);
        // Asks only that the class is still raised, not whether it is High or AboveNormal.
        EXPECT_NE(control->GetClass(), PriorityClass::Normal) << "a boost still runs";
        // The thread priority does not wait for the other boost: the first thread is back at
        // Normal while the class is still raised.
        EXPECT_EQ(control->Of(firstId), ThreadPriority::Normal);
        boost.reset();
      } else {
        boost.reset();
        EXPECT_NE(control->GetClass(), PriorityClass::Normal) << "a boost still runs";
        endFirst.Set();
        firstEnded.Wait(platform::kInfinite);
      }
    }
    first.join();
    EXPECT_EQ(control->GetClass(), PriorityClass::Normal) << firstEndsFirst;
    EXPECT_EQ(control->Of(self), ThreadPriority::Normal);
    EXPECT_EQ(control->Of(firstId), ThreadPriority::Normal);
  }
}

TEST_F(ThreadBoostTest, NestedBoostsOfOneThreadEndingOutOfOrderRestoreItsPriority) {
  auto outer = std::make_unique<ThxThreadBoost>(ThreadPriority::TimeCritical);
  auto inner = std::make_unique<ThxThreadBoost>(ThreadPriority::Highest);
  EXPECT_EQ(control->Of(self), ThreadPriority::Highest);
  // A plain save and restore would fail here: outer would write Normal while inner still runs, and
  // inner would later write back TimeCritical, the value it found.
  outer.reset();
  EXPECT_EQ(control->Of(self), ThreadPriority::Highest) << "the inner boost still runs";
  inner.reset();
  EXPECT_EQ(control->Of(self), ThreadPriority::Normal);
}

// Uses the real platform calls. The values are compared with those read beforehand, not with
// Normal, since the test program may itself have been started at another priority.
TEST(ThreadBoostPlatform, TheRealCallsLeaveThePrioritiesAsTheyWere) {
  const auto cls = platform::GetProcessPriorityClass();
  const auto prio = platform::GetThreadPriority(platform::CurrentThreadId());
  { ThxThreadBoost boost(true, PriorityClass::High, ThreadPriority::TimeCritical); }
  EXPECT_EQ(platform::GetProcessPriorityClass(), cls);
  EXPECT_EQ(platform::GetThreadPriority(platform::CurrentThreadId()), prio);
}

}  // namespace
}  // namespace zv
