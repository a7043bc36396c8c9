/*
 * Starts real children through SpawnProcess and checks, from inside the child or through /proc,
 * what they were given: arguments, descriptors, process group and id. WaitProcess then collects
 * each one and yields its exit code, or 128 plus the signal that ended it. A wait that runs out of
 * time leaves the child to be killed and waited for again. Held children stay stopped until
 * ResumeProcess, and the last test ties a child's life to the thread that started it.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <signal.h>
#include <unistd.h>

#include <thread>

#include "Platform.Process.h"

namespace zv::platform {
namespace {

// Gives the child's exit code. The checks are EXPECT because ASSERT can't be used in a function
// that returns a value; code starts at -1, so a wait that gives nothing is not taken for exit 0.
int RunToEnd(const std::vector<std::string>& argv, const ThxSpawnOptions& options = {}) {
  std::string error;
  pid_t pid = SpawnProcess(argv, options, error);
  EXPECT_GT(pid, 0) << error;
  int code = -1;
  EXPECT_TRUE(WaitProcess(pid, -1, code));
  return code;
}

TEST(Process, ExitCodesComeBackAndArgumentsAreNotParsedByAShell) {
  const std::string sh = SystemProgram("sh");
  ASSERT_FALSE(sh.empty());
  EXPECT_EQ(RunToEnd({sh, "-c", "exit 3"}), 3);
  // One argument with spaces and quotes stays one argument.
  EXPECT_EQ(RunToEnd({sh, "-c", "[ \"$1\" = 'a b\"c' ] && [ $# -eq 1 ]", "sh", "a b\"c"}), 0);
}

TEST(Process, ChildrenGetNoDescriptorsOfOursAndMayLeadTheirOwnGroup) {
  const std::string sh = SystemProgram("sh");
  int fd = open("/dev/null", O_RDONLY);  // deliberately inheritable
  // Numbers 0 to 2 are the standard descriptors, which a child has anyway, so only 3 or above
  // proves anything.
  ASSERT_GE(fd, 3);
  EXPECT_EQ(RunToEnd({sh, "-c", "[ ! -e /proc/self/fd/" + std::to_string(fd) + " ]"}), 0);
  close(fd);
  ThxSpawnOptions group;
  group.NewProcessGroup = true;
  // The group is the fifth field of /proc/PID/stat, after id, name, state and parent. A group
  // leader's group equals its own id.
  EXPECT_EQ(RunToEnd({sh, "-c", "read -r _ _ _ _ pgrp _ < /proc/$$/stat; [ \"$pgrp\" = \"$$\" ]"}, group), 0);
}

// A child that outlives us must not hold our pipes: with NullStdio its
// three standard descriptors are /dev/null, and a pipe we read ends with
// our own writer.
TEST(Process, ANullStdioChildHoldsNoneOfOurStandardDescriptors) {
  const std::string sh = SystemProgram("sh");
  const char* check = "for n in 0 1 2; do [ \"$(readlink /proc/$$/fd/$n)\" = /dev/null ] || exit 1; done";
  ThxSpawnOptions null;
  null.NullStdio = true;
  EXPECT_EQ(RunToEnd({sh, "-c", check}, null), 0);
  // The counter-check: the same test must fail without the option, else the run above would prove
  // nothing.
  EXPECT_NE(RunToEnd({sh, "-c", "[ \"$(readlink /proc/$$/fd/1)\" = /dev/null ]"}), 0)
      << "without the option the child keeps our output";
}

TEST(Process, WaitsEndAtTheirTimeAndFailuresAreReported) {
  std::string error;
  pid_t pid = SpawnProcess({SystemProgram("sleep"), "10"}, {}, error);
  ASSERT_GT(pid, 0) << error;
  int code = 0;
  // The wait ends after 50 ms with the child still running, so it must be killed and waited for
  // once more to be collected.
  EXPECT_FALSE(WaitProcess(pid, 50, code));
  kill(pid, SIGKILL);
  EXPECT_TRUE(WaitProcess(pid, -1, code));
  EXPECT_EQ(code, 128 + SIGKILL);

  EXPECT_EQ(SpawnProcess({"sleep", "1"}, {}, error), -1);  // no search of PATH
  EXPECT_EQ(SpawnProcess({"/nonexistent/program"}, {}, error), -1);
  EXPECT_NE(error.find("/nonexistent/program"), std::string::npos);
  EXPECT_EQ(SystemProgram("../sh"), "");
  EXPECT_EQ(SystemProgram("no-such-program-here"), "");
}

// The child's state letter from /proc ("T" while stopped).
char StateOf(pid_t pid) {
  char path[64];
  snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  FILE* f = fopen(path, "r");
  if (!f) return '?';
  int id = 0;
  char name[256] = {0}, state = '?';
  // The name stands in parentheses and is read up to the closing one; 255 characters leave room
  // for the final zero. Fewer than three values read count as unknown.
  if (fscanf(f, "%d (%255[^)]) %c", &id, name, &state) != 3) state = '?';
  fclose(f);
  return state;
}

TEST(Process, AHeldChildRunsOnlyOnceResumedAndKeepsItsId) {
  const std::string sh = SystemProgram("sh");
  char folder[] = "/tmp/zvprocess-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string file = std::string(folder) + "/pid";
  ThxSpawnOptions held;
  held.Held = true;
  held.NewProcessGroup = true;
  std::string error;
  const pid_t pid = SpawnProcess({sh, "-c", "echo $$ > \"$1\"", "sh", file}, held, error);
  ASSERT_GT(pid, 0) << error;
  EXPECT_EQ(StateOf(pid), 'T');
  // The child's command creates this file, so its absence shows that nothing has run yet.
  EXPECT_NE(access(file.c_str(), F_OK), 0);
  EXPECT_EQ(getpgid(pid), pid);
  EXPECT_TRUE(ResumeProcess(pid));
  int code = -1;
  ASSERT_TRUE(WaitProcess(pid, -1, code));
  EXPECT_EQ(code, 0);
  FILE* f = fopen(file.c_str(), "r");
  ASSERT_NE(f, nullptr);
  int written = 0;
  EXPECT_EQ(fscanf(f, "%d", &written), 1);
  fclose(f);
  EXPECT_EQ(written, pid);
  unlink(file.c_str());
  rmdir(folder);
  // A held start still reports a missing program at once, not only when resumed.
  EXPECT_EQ(SpawnProcess({"/nonexistent/viewer"}, held, error), -1);
  EXPECT_NE(error.find("/nonexistent/viewer"), std::string::npos);
  EXPECT_FALSE(ResumeProcess(-1));
}

// A child asked to end with its starter ends when the thread that started
// it does (as when the program is killed: its Viewer was left running),
// held or not; without the request it runs on.
TEST(Process, AChildThatEndsWithItsStarterEndsWhenTheStartingThreadDoes) {
  const std::string sleep = SystemProgram("sleep");
  struct TCase {
    bool EndWithStarter, Held;
  };
  for (const TCase c : {TCase{true, false}, TCase{true, true}, TCase{false, false}}) {
    SCOPED_TRACE(std::to_string(c.EndWithStarter) + std::to_string(c.Held));
    ThxSpawnOptions options;
    options.EndWithStarter = c.EndWithStarter;
    options.Held = c.Held;
    options.NewProcessGroup = true;
    pid_t pid = -1;
    std::string error;
    // The join ends the starting thread before any wait below, which is the event under test.
    std::thread([&] {
      pid = SpawnProcess({sleep, "30"}, options, error);
      if (c.Held) ResumeProcess(pid);
    }).join();
    ASSERT_GT(pid, 0) << error;
    int code = -1;
    if (!c.EndWithStarter) {
      EXPECT_FALSE(WaitProcess(pid, 300, code)) << "it runs on";
      kill(pid, SIGKILL);
    }
    // Ten seconds is well short of the 30 s sleep, so a child that ends in time did not just
    // finish.
    const bool ended = WaitProcess(pid, c.EndWithStarter ? 10000 : -1, code);
    // Cleans up before the ASSERT, which would leave the test with the child running.
    if (!ended) {
      kill(pid, SIGKILL);
      WaitProcess(pid, -1, code);
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(code, 128 + SIGKILL);
  }
}

}  // namespace
}  // namespace zv::platform
