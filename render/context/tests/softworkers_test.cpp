// The software device's standing worker threads: every row once, bands
// shared with the caller, passes from two threads at once, a pass asked
// for from inside a pass, an exception carried back to the caller, and the
// threads' names.
#include <gtest/gtest.h>

#include <dirent.h>

#include <atomic>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "HX.ContextSoft.h"
#include "HX.SoftWorkers.h"

namespace zv {
namespace {

constexpr int64_t kLarge = int64_t(1) << 30;

TEST(SoftWorkers, EveryRowRunsExactlyOnceInBandsThatDoNotOverlap) {
  ThxSoftWorkers workers(4);
  for (const auto& [first, last] : {std::pair{0, 1000}, std::pair{7, 9}, std::pair{-20, 13}, std::pair{5, 5}}) {
    std::vector<std::atomic<int>> hits(size_t(last - first + 1));
    workers.Rows(first, last, kLarge, [&](int32_t begin, int32_t end) {
      ASSERT_LE(first, begin);
      ASSERT_LT(begin, end);
      ASSERT_LE(end, last);
      for (int32_t y = begin; y < end; ++y) ++hits[size_t(y - first)];
    });
    for (int32_t y = first; y < last; ++y) ASSERT_EQ(hits[size_t(y - first)], 1) << y;
  }
}

TEST(SoftWorkers, ALargePassIsSharedAmongThreadsAndASmallOneStaysOnTheCaller) {
  ThxSoftWorkers workers(3);
  auto threadsOf = [&](int64_t work) {
    std::mutex lock;
    std::vector<std::thread::id> ids;
    // Bands that wait a little for one another, so that the pool's threads
    // certainly take some (and never a sleep to wait for a thread).
    std::atomic<int> started{0};
    workers.Rows(0, 64, work, [&](int32_t, int32_t) {
      ++started;
      for (int spin = 0; work > 100 && spin < 1000000 && started < 2; ++spin) std::this_thread::yield();
      std::lock_guard<std::mutex> guard(lock);
      if (std::find(ids.begin(), ids.end(), std::this_thread::get_id()) == ids.end())
        ids.push_back(std::this_thread::get_id());
    });
    return ids;
  };
  EXPECT_GT(threadsOf(kLarge).size(), 1u);
  const auto small = threadsOf(100);
  ASSERT_EQ(small.size(), 1u);
  EXPECT_EQ(small[0], std::this_thread::get_id());
}

TEST(SoftWorkers, PassesFromTwoThreadsAndFromInsideAPassAllComplete) {
  ThxSoftWorkers workers(3);
  std::atomic<int64_t> sum{0};
  auto pass = [&] {
    for (int i = 0; i < 50; ++i)
      workers.Rows(0, 100, kLarge, [&](int32_t begin, int32_t end) {
        // A pass inside a pass runs where it is asked for.
        workers.Rows(begin, end, kLarge, [&](int32_t b, int32_t e) {
          for (int32_t y = b; y < e; ++y) sum += y;
        });
      });
  };
  std::thread other(pass);
  pass();
  other.join();
  EXPECT_EQ(sum, 2 * 50 * (99 * 100 / 2));
}

TEST(SoftWorkers, AnExceptionOfABandReachesTheCallerAfterEveryBandFinished) {
  ThxSoftWorkers workers(3);
  std::atomic<int> rows{0};
  EXPECT_THROW(workers.Rows(0, 200, kLarge,
                            [&](int32_t begin, int32_t end) {
                              rows += end - begin;
                              if (begin == 0) throw std::runtime_error("band");
                            }),
               std::runtime_error);
  EXPECT_EQ(rows, 200);
  // The pool still works afterwards.
  std::atomic<int> again{0};
  workers.Rows(0, 50, kLarge, [&](int32_t begin, int32_t end) { again += end - begin; });
  EXPECT_EQ(again, 50);
}

TEST(SoftWorkers, PassesInQuickSuccessionMeetThreadsStillJoiningOrLeavingTheLastOne) {
  // Passes of a few bands each, one after another with nothing between:
  // threads woken for one pass arrive while it ends or the next begins.
  ThxSoftWorkers workers(6);
  std::vector<int> rows(64);
  for (int pass = 1; pass <= 3000; ++pass) {
    const int32_t last = 2 + pass % 62;
    workers.Rows(0, last, kLarge, [&](int32_t begin, int32_t end) {
      for (int32_t y = begin; y < end; ++y) ++rows[size_t(y)];
    });
    for (int32_t y = 0; y < last; ++y) ASSERT_EQ(rows[size_t(y)], 1) << "pass " << pass << " row " << y;
    std::fill(rows.begin(), rows.end(), 0);
  }
}

TEST(SoftWorkers, APoolEndedRightAfterAPassLetsEveryThreadGo) {
  // The threads woken for the one pass are still on their way when the
  // pool ends: each must leave (the end waits for every one of them).
  for (int round = 0; round < 300; ++round) {
    ThxSoftWorkers workers(4);
    std::atomic<int> rows{0};
    workers.Rows(0, 2, kLarge, [&](int32_t begin, int32_t end) { rows += end - begin; });
    ASSERT_EQ(rows.load(), 2) << "round " << round;
  }
}

TEST(SoftWorkers, TheThreadsAreNamedAndADeviceMakesItsPoolOnce) {
  auto device = ThxContextSoft::Create();
  ThxSoftWorkers& pool = device->Workers();
  EXPECT_EQ(&pool, &device->Workers());
  EXPECT_EQ(pool.Threads(), ThxSoftWorkers::DefaultThreads());
  if (pool.Threads() == 0) GTEST_SKIP() << "one processor: no pool threads";
  bool named = false;
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (dirent* entry = readdir(tasks)) {
      std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
      std::string name;
      if (std::getline(comm, name) && name == "zv-soft-1") named = true;
    }
    closedir(tasks);
  }
  EXPECT_TRUE(named);
}

}  // namespace
}  // namespace zv
