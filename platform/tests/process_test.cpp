#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "Platform.Process.h"

namespace zv::platform {
namespace {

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
  ASSERT_GE(fd, 3);
  EXPECT_EQ(RunToEnd({sh, "-c", "[ ! -e /proc/self/fd/" + std::to_string(fd) + " ]"}), 0);
  close(fd);
  ThxSpawnOptions group;
  group.NewProcessGroup = true;
  EXPECT_EQ(RunToEnd({sh, "-c", "read -r _ _ _ _ pgrp _ < /proc/$$/stat; [ \"$pgrp\" = \"$$\" ]"}, group), 0);
}

TEST(Process, WaitsEndAtTheirTimeAndFailuresAreReported) {
  std::string error;
  pid_t pid = SpawnProcess({SystemProgram("sleep"), "10"}, {}, error);
  ASSERT_GT(pid, 0) << error;
  int code = 0;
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

}  // namespace
}  // namespace zv::platform
