// The probe's session on the real pipe: the show opens on the hook's
// reports, and a show PowerPoint closed by itself is answered at once and
// restarted on a new controller.
#include <gtest/gtest.h>

#include <sstream>

#include "zv_test_support.h"

namespace zv {
namespace {

TEST(PowerPointProbe, SessionOpensAndRestartsAfterAnUnaskedClose) {
  test::IsolatedHome home;
  test::TempDir dir;
  test::WriteFile(dir.file("script"), "load\nplay\n1546 16385 16384\n1543 256\n1547\n1543 9999\ndetach\n1543 256\n");
  auto run = test::RunProbe("zvprobe-powerpoint", {"session", dir.file("script")});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The reply times vary from run to run.
  std::string out;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("reply_ms: ", 0) != 0) out += line + "\n";
  run.out = out;
  EXPECT_NE(run.out.find("reply: Response nr. 1 Result 1 AttachType 2\nstate: psWaiting"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("> 1543 256\nreply: Response nr. 2 Result 1\nstate: psOpened"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("window: post 0x4001 WM_ACTIVATE 0x1 0"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("controller_loads: 2"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("command: _ppStartShow@2"), std::string::npos) << run.out;
  // After the detach nothing is served any more.
  EXPECT_NE(run.out.find("> 1543 256\nreply: Response nr. 2 Result 0"), std::string::npos) << run.out;
}

TEST(PowerPointProbe, HostileRequestsAreRefused) {
  test::IsolatedHome home;
  test::TempDir dir;
  test::WriteFile(dir.file("script"),
                  "load 99\nplay\n1546 16385 16384\npartial 1543\npartial 1546\n1543 -1\n1543 2147483647\n"
                  "1536\n1541 65536 -1\n1525 255\n");
  auto run = test::RunProbe("zvprobe-powerpoint", {"session", dir.file("script")});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("> partial 1543\nreply: Response nr. 2 Result 0\nstate: psWaiting"), std::string::npos)
      << run.out;
  // The start slide past the three slides was clamped to the last.
  EXPECT_NE(run.out.find("> 1543 -1\nreply: Response nr. 4 Result 1"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("slide: 99"), std::string::npos) << run.out;
}

TEST(PowerPointProbe, UnregisterWithoutAHostStartsNone) {
  test::IsolatedHome home;
  auto run = test::RunProbe("zvprobe-powerpoint", {"host", "64", "unregister"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(test::ProbeValue(run.out, "result"), "0");
  EXPECT_EQ(test::ProbeValue(run.out, "host_running"), "0");
}

TEST(PowerPointProbe, ThirtyTwoBitHostIsMissing) {
  test::IsolatedHome home;
  auto run = test::RunProbe("zvprobe-powerpoint", {"host", "32", "register"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(test::ProbeValue(run.out, "result"), "0");
  EXPECT_NE(run.out.find("zvnHookpp.32"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST(PowerPointProbe, HostCountsRegistersAndEndsOneSweepAfterTheLast) {
  test::IsolatedHome home;
  test::TempDir logs;
  test::ScopedEnv log("ZV_FAKE_HOOKPP_LOG", logs.file("hook.log"));
  auto run = test::RunProbe("zvprobe-powerpoint", {"host", "64", "register", "register", "unregister", "unregister",
                                                    "--wait", "--sweep-ms", "200"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out.find("result: 0"), std::string::npos) << run.out;
  EXPECT_NE(test::ProbeValue(run.out, "host_ended_ms"), "-1") << run.out;
  EXPECT_EQ(test::ReadFile(logs.file("hook.log")), "load\nunload\n");
}

}  // namespace
}  // namespace zv
