/*
 * Drives the probe's SQL commands in child processes: sorting by locale, building a rowid
 * condition, two writers on one database, and a revision change seen from another process. The
 * concurrent tests start each blocking probe run on its own thread and read its result after the
 * join, so the results need no lock. The last test points the probe at a substitute library
 * through the environment.
 */
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "zv_test_support.h"

namespace zv {
namespace {

using test::RunProbe;

TEST(ProbeSql, CollateInTheLocalesOrder) {
  test::TempDir dir;
  auto r = RunProbe("zvprobe-foundation", {"sql-collate", dir.file("x.db"), "en_US", "item10", "item2", "item1"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // Digits compare as numbers: by plain characters item10 would come before item2.
  EXPECT_EQ(r.out, "item1\nitem2\nitem10\n");
  r = RunProbe("zvprobe-foundation", {"sql-collate", dir.file("x.db"), "sv_SE", "\xC3\xA4", "z", "a"});
  // Swedish places the a with diaeresis after z, where many other locales sort it beside a.
  EXPECT_EQ(r.out, "a\nz\n\xC3\xA4\n");
}

TEST(ProbeSql, IdList) {
  auto r = RunProbe("zvprobe-foundation", {"sql-idlist", "1", "2", "3", "7", "9"});
  // The run 1 to 3 becomes a range, and the loose ids 7 and 9 go into the list.
  EXPECT_EQ(r.out, "(rowid BETWEEN 1 AND 3 OR rowid IN (7,9))\n");
}

TEST(ProbeSql, ConcurrentWritersBothFinish) {
  test::TempDir dir;
  const std::string db = dir.file("w.db");
  test::ProcessResult a, b;
  std::thread ta([&] { a = RunProbe("zvprobe-foundation", {"sql-writer", db, "60"}); });
  std::thread tb([&] { b = RunProbe("zvprobe-foundation", {"sql-writer", db, "60"}); });
  ta.join();
  tb.join();
  EXPECT_EQ(a.out, "done 60\n") << a.err;
  EXPECT_EQ(b.out, "done 60\n") << b.err;
  auto count = test::RunProcess({"/usr/bin/sqlite3", db, "select count(*) from writer_probe"});
  // 60 rows from each writer: a lost write would show here even if both reported done.
  EXPECT_EQ(count.out, "120\n");
}

TEST(ProbeSql, RevisionFromAnotherProcessReachesTheMonitor) {
  test::TempDir dir;
  const std::string db = dir.file("r.db");
  ASSERT_EQ(RunProbe("zvprobe-foundation", {"sql-bump", db, "songs", "0"}).out, "revision 1\n");
  test::ProcessResult watch;
  std::thread watcher([&] { watch = RunProbe("zvprobe-foundation", {"sql-revision", db, "songs", "0", "3"}); });
  // Gives the watcher time to read revision 1 first; a bump before that would make it start at 2.
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  EXPECT_EQ(RunProbe("zvprobe-foundation", {"sql-bump", db, "songs", "0"}).out, "revision 2\n");
  watcher.join();
  EXPECT_EQ(watch.out, "start 1\nrevision 2\n") << watch.err;
}

TEST(ProbeSql, LibraryLackingAFunctionStopsAtTheCheck) {
  const char* fake = std::getenv("ZV_FAKE_SQLITE_MISSING");
  // Whoever runs the tests must set this variable; the assertion stops the test before a null
  // pointer reaches ScopedEnv.
  ASSERT_NE(fake, nullptr);
  test::ScopedEnv env("ZVPROBE_SQLITE_LIBRARY", fake);
  test::TempDir dir;
  auto r = RunProbe("zvprobe-foundation", {"sql-writer", dir.file("w.db"), "1"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "error: \r\nUnable to load library(s). \n");
}

}  // namespace
}  // namespace zv
