/*
 * Runs ParallelFor with counters shared between the steps to show that each index runs once, that
 * the width limit holds, that an exception waits for the remaining steps, and that nested and
 * simultaneous calls finish. The steps run at the same time, so what they share is atomic or under
 * a mutex, and it is compared after the call has returned.
 */
#include "ZV.ParallelFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace zv {
namespace {

TEST(ParallelFor, EveryStepRunsOnceForAnyCountAndWidth) {
  struct TCase {
    size_t Count;
    unsigned MaxThreads;
  };
  // Zero steps must return without running one, and a width of 0 must still cover all 1000.
  for (const TCase c : {TCase{0, 4}, TCase{1, 4}, TCase{2, 4}, TCase{7, 1}, TCase{1000, 4}, TCase{1000, 0},
                        TCase{513, 64}}) {
    std::vector<std::atomic<int>> runs(c.Count);
    ParallelFor(c.Count, [&](size_t i) { runs[i].fetch_add(1); }, c.MaxThreads);
    for (size_t i = 0; i < c.Count; ++i) ASSERT_EQ(runs[i].load(), 1) << "count " << c.Count << " step " << i;
  }
}

TEST(ParallelFor, NoMoreThreadsThanAskedWorkAtOnce) {
  if (ParallelPoolThreads() < 2) GTEST_SKIP() << "one core";
  std::mutex lock;
  std::set<std::thread::id> seen;
  std::atomic<int> inside{0}, most{0};
  ParallelFor(
      400,
      [&](size_t) {
        // fetch_add returns the count before this step, so the step adds itself: the first one in
        // sees 1.
        const int now = inside.fetch_add(1) + 1;
        int m = most.load();
        // A failed exchange reloads m, so the loop ends once this step's count is stored or
        // another thread has recorded one at least as high.
        while (now > m && !most.compare_exchange_weak(m, now)) {
        }
        {
          std::lock_guard<std::mutex> guard(lock);
          seen.insert(std::this_thread::get_id());
        }
        // volatile keeps the compiler from dropping the loop, which holds the step open long
        // enough for others to overlap with it.
        volatile int spin = 0;
        for (int k = 0; k < 20000; ++k) spin = spin + k;
        inside.fetch_sub(1);
      },
      2);
  EXPECT_LE(most.load(), 2);
  EXPECT_LE(seen.size(), 2u);
}

TEST(ParallelFor, TheFirstErrorReachesTheCallerAfterEveryStepEnded) {
  std::atomic<int> ran{0};
  EXPECT_THROW(ParallelFor(
                   200,
                   [&](size_t i) {
                     // Counted before the throw, so the steps that fail (3, 53, 103 and 153) are
                     // part of the 200.
                     ran.fetch_add(1);
                     if (i % 50 == 3) throw std::runtime_error("step failed");
                   },
                   4),
               std::runtime_error);
  EXPECT_EQ(ran.load(), 200);
}

TEST(ParallelFor, AStepMayRunItsOwnStepsAndCallersShareThePool) {
  // Eight callers at once, each of whose steps calls again: every call must
  // end (no step waits on another), with every inner step run once.
  constexpr int kCallers = 8, kOuter = 16, kInner = 32;
  std::atomic<int> total{0};
  std::vector<std::thread> callers;
  for (int c = 0; c < kCallers; ++c)
    callers.emplace_back([&] {
      ParallelFor(kOuter, [&](size_t) { ParallelFor(kInner, [&](size_t) { total.fetch_add(1); }); });
    });
  for (std::thread& t : callers) t.join();
  // 8 callers x 16 outer x 32 inner steps make 4096.
  EXPECT_EQ(total.load(), kCallers * kOuter * kInner);
}

}  // namespace
}  // namespace zv
