// The bounded command the X tests run their probes with: what it printed,
// how it ended, and no wait past its deadline (a program that hangs, or a
// child of it that keeps the output open after it ended).
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "xvfb.h"

namespace zv {
namespace {

struct TEnding {
  const char* Command;
  const char* Lines;
  const char* Finish;
  int ExitCode;
};

TEST(BoundedCommand, GivesTheLinesAndHowTheCommandEnded) {
  const TEnding cases[] = {
      {"echo a; echo b >&2; printf c", "a\nb\nc", "", 0},
      {"echo a; exit 3", "a\n", "", 3},
      {"echo a; kill -SEGV $$", "a\n", "(ended by signal 11)\n", -1},
  };
  for (const TEnding& c : cases) {
    test::BoundedCommand run(c.Command, 30);
    ASSERT_TRUE(run.Started());
    std::string text, line;
    while (run.NextLine(line)) text += line;
    EXPECT_EQ(text, c.Lines) << c.Command;
    EXPECT_EQ(run.Finish(), c.Finish) << c.Command;
    EXPECT_EQ(run.ExitCode(), c.ExitCode) << c.Command;
  }
}

// Whether a process is gone (or only a zombie left for its new parent).
bool Ended(const std::string& Pid) {
  for (int i = 0; i < 100; ++i) {
    std::ifstream stat("/proc/" + Pid + "/stat");
    std::string pid, name, state;
    if (!(stat >> pid >> name >> state) || state == "Z") return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

TEST(BoundedCommand, ACommandPastItsDeadlineIsKilledWithWhatItStarted) {
  // A program that blocks; one that ended while its child keeps the output.
  for (const char* command : {"sleep 30 & echo $!; wait", "sleep 30 & echo $!"}) {
    const auto start = std::chrono::steady_clock::now();
    test::BoundedCommand run(command, 1);
    std::string child;
    ASSERT_TRUE(run.NextLine(child)) << command;
    child.pop_back();
    std::string line;
    EXPECT_FALSE(run.NextLine(line)) << command;
    EXPECT_EQ(run.Finish(), "(did not end within 1 s: killed)\n") << command;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << command;
    EXPECT_TRUE(Ended(child)) << command << ": the child " << child << " still runs";
  }
}

}  // namespace
}  // namespace zv
