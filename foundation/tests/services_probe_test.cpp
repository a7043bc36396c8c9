/*
 * Runs the probe program as a separate process and checks its exit code and printed text for
 * pipes, version numbers, link files, monitor layouts and version data. Commands that end by
 * themselves go through test::RunProbe. The pipe server has to keep running meanwhile, so
 * BackgroundProbe starts it with its output sent to a file, and WaitForText watches that file. A
 * client may send only after the server has reported that it is serving.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "lnk_builder.h"
#include "zv_test_support.h"

// Handed to posix_spawn so that the probe inherits this process's environment.
extern char** environ;

namespace zv {
namespace {

const char kProbe[] = "zvprobe-foundation";

// A probe left running in the background, its output going to a file.
class BackgroundProbe {
 public:
  BackgroundProbe(const std::vector<std::string>& args, const std::string& out_file) {
    std::vector<std::string> argv{test::BinDir() + "/" + kProbe};
    argv.insert(argv.end(), args.begin(), args.end());
    // These pointers lead into the strings of argv, so they are taken only once argv is complete.
    // The list must end with a null pointer.
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard output, descriptor 1, goes to the file, which is emptied first.
    posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_EQ(posix_spawn(&pid_, raw[0], &actions, nullptr, raw.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
  }
  ~BackgroundProbe() { Stop(); }
  // May be called more than once: after the first call pid_ is -1 and the destructor finds nothing
  // to do. The guard also matters because kill treats zero and negative ids as groups of
  // processes. Waiting for the exit means that the output file is finished on return.
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

bool WaitForText(const std::string& file, const std::string& text) {
  // Polls 500 times with a pause of 10 milliseconds, so it gives up after about five seconds. The
  // file may not exist yet, hence the access check before reading.
  for (int i = 0; i < 500; ++i) {
    if (access(file.c_str(), F_OK) == 0 && test::ReadFile(file).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(ServicesProbe, PipeSendReachesPipeServeAndCountsReplies) {
  test::IsolatedHome home;
  const std::string log = home.path() + "/serve.txt";
  BackgroundProbe server({"pipe-serve", "PROBE_PIPE", "60"}, log);
  ASSERT_TRUE(WaitForText(log, "serving: PROBE_PIPE"));
  // RowID is 2^33, which shows that an int64 passes through the pipe uncut.
  auto first = test::RunProbe(kProbe, {"pipe-send", "PROBE_PIPE", "RequestType=int32:1", "ProfileName=text:Default",
                                       "RecType=int32:6", "RowID=int64:8589934592"});
  EXPECT_EQ(first.exit_code, 0) << first.err;
  EXPECT_NE(first.out.find("id: Response 1\n"), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("Result: int32 1\n"), std::string::npos) << first.out;
  auto second = test::RunProbe(kProbe, {"pipe-send", "PROBE_PIPE", "Flag=bool:true"});
  // The number goes on from 1 to 2 although each send is a new process, so the count is kept by
  // the server.
  EXPECT_NE(second.out.find("id: Response 2\n"), std::string::npos) << second.out;
  // The log must show the second request before the server is stopped, or its lines could be
  // missing below.
  ASSERT_TRUE(WaitForText(log, "request 2:"));
  server.Stop();
  const std::string served = test::ReadFile(log);
  for (const char* line : {"  RequestType: int32 1\n", "  ProfileName: text Default\n", "  RecType: int32 6\n",
                           "  RowID: int64 8589934592\n", "  Flag: bool 1\n"})
    EXPECT_NE(served.find(line), std::string::npos) << line << served;
}

TEST(ServicesProbe, PipeSendWithoutServerFailsAfterFiveTries) {
  test::IsolatedHome home;
  auto r = test::RunProbe(kProbe, {"pipe-send", "NOBODY_HOME", "RequestType=int32:2"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("error: no reply from pipe \"NOBODY_HOME\" after 5 tries: no server is listening"),
            std::string::npos)
      << r.err;
  auto bad = test::RunProbe(kProbe, {"pipe-send", "X", "RequestType=float:2"});
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_NE(bad.err.find("unknown value type"), std::string::npos);
}

TEST(ServicesProbe, PackVersionAndLinkFiles) {
  auto r = test::RunProbe(kProbe, {"packversion", "7.2.3.45"});
  // The hex form has four 16-bit fields, each holding its part of the version plus 2: 7, 2, 3 and
  // 45 become 9, 4, 5 and 0x2F, which is 47.
  EXPECT_EQ(r.out, "packed: 2533291970592815\nhex: 0x000900040005002F\n");
  EXPECT_EQ(test::RunProbe(kProbe, {"packversion", "1.x"}).exit_code, 1);

  test::TempDir dir;
  test::WriteFile(dir.file("ids.lnk"), test::BuildLnk("C:\\Media\\Hymn 1.mp4", true));
  test::WriteFile(dir.file("plain.lnk"), test::BuildLnk("D:\\Songs\\x.mp3", false));
  test::WriteFile(dir.file("junk.lnk"), "not a link");
  EXPECT_EQ(test::RunProbe(kProbe, {"lnk", dir.file("ids.lnk")}).out, "target: C:\\Media\\Hymn 1.mp4\n");
  EXPECT_EQ(test::RunProbe(kProbe, {"lnk", dir.file("plain.lnk")}).out, "target: D:\\Songs\\x.mp3\n");
  auto junk = test::RunProbe(kProbe, {"lnk", dir.file("junk.lnk")});
  EXPECT_EQ(junk.exit_code, 1);
  EXPECT_NE(junk.err.find("error: no local base path"), std::string::npos);
}

TEST(ServicesProbe, MonitorsFromALayoutOrAClearError) {
  // Each monitor is given as width x height + left + top. A star marks the primary one and a colon
  // introduces the device id; without an id the table prints a dash.
  auto r = test::RunProbe(kProbe, {"monitors", "1920x1080+0+0,1280x1024+1920+0*:DEV-2"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out,
            "index primary left top width height device_id\n"
            "0 0 0 0 1920 1080 -\n"
            "1 1 1920 0 1280 1024 DEV-2\n"
            "primary index: 1\n"
            "output monitor 0: index 0\n"
            "output monitor 1: index 0\n"
            "output monitor 2: index 1\n");
  // Without a layout there is no list to fall back on, so the command fails instead of printing an
  // empty table.
  auto none = test::RunProbe(kProbe, {"monitors"});
  EXPECT_EQ(none.exit_code, 1);
  EXPECT_NE(none.err.find("no monitor list registered"), std::string::npos) << none.err;
}

TEST(ServicesProbe, OwnVersionBlock) {
  auto r = test::RunProbe(kProbe, {"version"});
  EXPECT_NE(r.out.find("ProductName: Zevarinthal\n"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace zv
