// The helper's end once its main program is gone for good: the rule over
// stand-in probes, and the real program, started as the main program
// starts it, ending when its runtime folder is removed.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "HX.HelperConnection.h"
#include "ZV.MainProgramWatch.h"
#include "helper_test_support.h"

extern char** environ;

namespace zv::test {
namespace {

TEST(HelperWatch, GoneForGoodAfterThirtySecondsWithoutTheMainProgramOrAtOnceWithoutItsFolder) {
  bool sessionGone = false, running = true;
  uint64_t now = 1000;
  TzvhMainProgramWatch watch({[&] { return sessionGone; }, [&] { return running; }, [&] { return now; }});
  EXPECT_FALSE(watch.Check());
  running = false;
  EXPECT_FALSE(watch.Check());
  now += TzvhMainProgramWatch::kGraceMs - 1;
  EXPECT_FALSE(watch.Check());
  // A restart within the time keeps the helper, and the time starts anew.
  running = true;
  EXPECT_FALSE(watch.Check());
  running = false;
  now += 10;
  EXPECT_FALSE(watch.Check());
  now += TzvhMainProgramWatch::kGraceMs - 1;
  EXPECT_FALSE(watch.Check());
  now += 1;
  EXPECT_TRUE(watch.Check());
  running = true;
  EXPECT_TRUE(watch.Check()) << "once gone, gone";

  TzvhMainProgramWatch session({[&] { return sessionGone; }, [&] { return true; }, [&] { return now; }});
  EXPECT_FALSE(session.Check());
  sessionGone = true;
  EXPECT_TRUE(session.Check());
}

TEST(HelperWatch, AHelperStartedAsTheMainProgramStartsItEndsWhenItsRuntimeFolderGoes) {
  IsolatedHome home;
  const std::string program = BinDir() + "/ZevarinthalHelper";
  std::vector<std::string> args{program, "AUTO"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);
  struct TEnd {
    pid_t& Pid;
    ~TEnd() {
      if (Pid > 0) {
        ::kill(Pid, SIGKILL);
        ::waitpid(Pid, nullptr, 0);
      }
    }
  } end{pid};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!ThxHelperConnection::HelperRunning() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(ThxHelperConnection::HelperRunning());
  // Up to its window, which watches.
  ThxHelperConnection main;
  while (main.DataChanged(u"", 0, 0) != 1 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Gone from its place at once (the helper may still be writing in it).
  std::filesystem::rename(home.path() + "/runtime", home.path() + "/runtime-gone");
  int status = 0;
  pid_t ended = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while ((ended = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(ended, pid) << "the helper still runs";
  pid = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace zv::test
