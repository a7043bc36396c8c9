// The probe's session through the Viewer the key store names, on its pipe:
// the show opens on the hook's reports, and a show the Viewer closed by
// itself is answered at once and opens again on a new controller.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "HX.Registry.h"
#include "HX.Strings.h"
#include "ZV.PPFixtures.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// The session's PowerPoint Viewer: the fake Viewer under the name the key
// store gives the Viewer's folder, and a three-slide file.
class PowerPointSession : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_symlink(test::BinDir() + "/zvfake-pptview", dir.file("PPTVIEW.EXE"));
    ThxRegistry registry(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(registry.OpenKey(u"\\Software\\Microsoft\\Office\\14.0\\Common\\InstallRoot", true));
    registry.WriteString(u"Path", Utf8ToUtf16(dir.path()));
    test::WritePPTXFixture(dir.file("show.pptx"));
  }
  test::ProcessResult Run(const std::string& Script) {
    test::WriteFile(dir.file("script"), Script);
    return test::RunProbe("zvprobe-powerpoint", {"session", dir.file("show.pptx"), dir.file("script")});
  }
  test::IsolatedHome home;
  test::TempDir dir;
};

// A show the Viewer closed by itself used to start again with its new
// Viewer's show window refused (the player was not starting), so that it
// never opened again.
TEST_F(PowerPointSession, OpensAndRestartsAfterAnUnaskedClose) {
  auto run = Run("load\nplay\n1543 256\n1547\n1543 9999\ndetach\n1543 256\n");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("> play\nviewer_running: 1\nstate: psOpened\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("> 1543 256\nreply: Result 1\nstate: psOpened\nslide: 1\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("> 1547\nreply: Result 0\nviewer_restarted: 1\nstate: psOpened\n"), std::string::npos)
      << run.out;
  // After the detach nothing is served any more.
  EXPECT_NE(run.out.find("> 1543 256\nreply: Result 0\n"), std::string::npos) << run.out;
}

TEST_F(PowerPointSession, HostileRequestsAreRefused) {
  auto run = Run("load 99\nplay\npartial 1543\npartial 1546\n1543 -1\n1543 2147483647\n"
                 "1536\n1541 65536 -1\n1525 255\n");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The start slide past the three slides was clamped to the last.
  EXPECT_NE(run.out.find("> load 99\nload: 0\nstate: psOpening\nslide: 3\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("> partial 1543\nreply: Result 0\nstate: psOpened\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("> partial 1546\nreply: Result 0\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("> 1543 2147483647\nreply: Result 1\nstate: psOpened\nslide: 3\n"), std::string::npos)
      << run.out;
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
