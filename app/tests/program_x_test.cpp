// The program itself on an X server of the test's own with two fake
// monitors side by side: start-up, a second start's hand-over, the
// pre-check without a window, the refusal of a maintenance switch and a
// restart that takes over from an instance that ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "xvfb.h"
#include "zv_test_support.h"

extern char** environ;

namespace zv {
namespace {

std::string Program() { return test::BinDir() + "/zevarinthal"; }
std::string AppProbe() { return test::BinDir() + "/zvprobe-app"; }

// A program started in the background, ended (SIGTERM) when the object goes.
class Started {
 public:
  explicit Started(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&FPid, argv[0], &actions, nullptr, argv.data(), environ) != 0) FPid = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Started() { End(); }
  void End() {
    test::EndChild(FPid);
    FPid = -1;
  }
  // Waits for the program to end on its own; its exit code, -1 on time-out.
  int Wait(int TimeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    while (FPid > 0) {
      int status = 0;
      if (waitpid(FPid, &status, WNOHANG) == FPid) {
        FPid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
      }
      if (std::chrono::steady_clock::now() > deadline) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }
  pid_t Pid() const { return FPid; }

 private:
  pid_t FPid = -1;
};

// The running program's status once it answers; empty after 15 s.
std::string StatusWhen(const std::function<bool(const std::string&)>& Ready) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < deadline) {
    const test::ProcessResult r = test::RunProcess({AppProbe(), "status"});
    if (r.exit_code == 0 && Ready(r.out)) return r.out;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return {};
}

std::string Value(const std::string& Status, const std::string& Key) {
  std::istringstream in(Status);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(Key + ": ", 0) == 0) return line.substr(Key.size() + 2);
  return "<missing>";
}

class ProgramX : public ::testing::Test {
 protected:
  void SetUp() override {
    FServer = std::make_unique<test::XvfbServer>(std::vector<std::string>{}, "3840x1080x24");
    if (!FServer->Ok()) GTEST_SKIP() << "no Xvfb";
    const std::string p = FHome.path();
    for (const char* sub : {"config", "data", "cache", "runtime", "common"}) std::filesystem::create_directories(p + "/" + sub);
    std::filesystem::permissions(p + "/runtime", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    for (auto [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"HOME", p},
             {"XDG_CONFIG_HOME", p + "/config"},
             {"XDG_DATA_HOME", p + "/data"},
             {"XDG_CACHE_HOME", p + "/cache"},
             {"XDG_RUNTIME_DIR", p + "/runtime"},
             {"ZV_COMMON_APPDATA", p + "/common"},
             {"DISPLAY", FServer->Display()},
             {"QT_QPA_PLATFORM", "xcb"},
             {"ZV_TEST_MONITORS", "1920x1080+0+0,1920x1080+1920+0"}})
      FEnv.push_back(std::make_unique<test::ScopedEnv>(name, value));
  }
  std::string File(const std::string& Name) {
    const std::string path = FHome.file(Name);
    std::ofstream(path) << "x";
    return path;
  }
  test::TempDir FHome;
  std::unique_ptr<test::XvfbServer> FServer;
  std::vector<std::unique_ptr<test::ScopedEnv>> FEnv;
};

TEST_F(ProgramX, StartsWithItsCaptionAndKeepsTheSplashASecond) {
  Started first({Program(), "ProfileName=Test"});
  const std::string status = StatusWhen([](const std::string& s) { return Value(s, "splash_open") == "false"; });
  ASSERT_FALSE(status.empty());
  // No profile of that name exists here: the caption names none and the
  // background shows.
  EXPECT_EQ(Value(status, "caption"), "Zevarinthal");
  EXPECT_GE(std::stoll(Value(status, "splash_ms")), 1000);
  EXPECT_EQ(Value(status, "working_area"), "false");
  EXPECT_EQ(Value(status, "menus"), "File,Profiles,Help");
}

TEST_F(ProgramX, AProfileNamedOnTheCommandLineLoadsThroughTheDataCheck) {
  const std::string data = FHome.path() + "/profile-data/";
  std::filesystem::create_directories(data);
  const test::ProcessResult made =
      test::RunProcess({test::BinDir() + "/zvprobe-storage", "profile", "create", "Test", data, "Test"});
  ASSERT_EQ(made.exit_code, 0) << made.err;
  Started first({Program(), "ProfileName=Test"});
  const std::string status =
      StatusWhen([](const std::string& s) { return Value(s, "caption") == "Zevarinthal - Test"; });
  ASSERT_FALSE(status.empty()) << "the profile's data was checked, made and loaded";
  EXPECT_EQ(Value(status, "working_area"), "true");
}

TEST_F(ProgramX, ASecondStartHandsItsFileOverAndEnds) {
  Started first({Program()});
  ASSERT_FALSE(StatusWhen([](const std::string&) { return true; }).empty());
  const std::string file = File("service.zvs");
  Started second({Program(), FHome.file("missing.zvs"), file});
  EXPECT_EQ(second.Wait(5000), 0);
  const std::string status =
      StatusWhen([&](const std::string& s) { return Value(s, "command_line_file") == file; });
  EXPECT_FALSE(status.empty());
  EXPECT_EQ(Value(status, "pid"), std::to_string(first.Pid()));
}

TEST_F(ProgramX, PreCheckEndsWithoutAWindow) {
  // Without a display a window could not even be made.
  test::ScopedEnv noDisplay = test::ScopedEnv::Unset("DISPLAY");
  const test::ProcessResult r = test::RunProcess({Program(), "/precheck"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
}

TEST_F(ProgramX, AMaintenanceSwitchBesideARunningInstanceIsRefusedWithOneWarning) {
  if (!test::HasCommand("xdotool")) GTEST_SKIP() << "no xdotool";
  Started first({Program()});
  ASSERT_FALSE(StatusWhen([](const std::string&) { return true; }).empty());
  Started second({Program(), "/RebuildSongKeys", "/ConvertDatabase"});
  const test::ProcessResult found =
      test::RunProcess({"/usr/bin/timeout", "15", "/usr/bin/xdotool", "search", "--sync", "--onlyvisible", "--name", "^Warning$"});
  ASSERT_EQ(found.exit_code, 0);
  std::istringstream windows(found.out);
  std::vector<std::string> ids;
  for (std::string id; windows >> id;) ids.push_back(id);
  EXPECT_EQ(ids.size(), 1u);
  EXPECT_EQ(second.Wait(200), -1);  // the box waits for its answer
  test::RunProcess({"/usr/bin/xdotool", "windowactivate", "--sync", ids.front(), "key", "Return"});
  test::RunProcess({"/usr/bin/xdotool", "key", "--window", ids.front(), "Return"});
  EXPECT_EQ(second.Wait(10000), 0);
  EXPECT_EQ(Value(StatusWhen([](const std::string&) { return true; }), "command_line_file"), "");
}

TEST_F(ProgramX, RestartTakesOverFromAnInstanceThatEnds) {
  auto first = std::make_unique<Started>(std::vector<std::string>{Program()});
  ASSERT_FALSE(StatusWhen([](const std::string&) { return true; }).empty());
  Started restarting({Program(), "/Restart"});
  first->End();
  const std::string status = StatusWhen(
      [&](const std::string& s) { return Value(s, "pid") == std::to_string(restarting.Pid()); });
  EXPECT_FALSE(status.empty());
}

TEST_F(ProgramX, MissingSQLiteShowsAnErrorBoxAndEndsWithOne) {
  if (!test::HasCommand("xdotool")) GTEST_SKIP() << "no xdotool";
  // A library of that name that cannot load comes first on the search path.
  std::filesystem::create_directories(FHome.file("lib"));
  std::ofstream(FHome.file("lib/libsqlite3.so.0")) << "";
  test::ScopedEnv path("LD_LIBRARY_PATH", FHome.file("lib"));
  Started broken({Program()});
  const test::ProcessResult found =
      test::RunProcess({"/usr/bin/timeout", "15", "/usr/bin/xdotool", "search", "--sync", "--onlyvisible", "--name", "^Error$"});
  ASSERT_EQ(found.exit_code, 0);
  const std::string id = found.out.substr(0, found.out.find('\n'));
  test::RunProcess({"/usr/bin/xdotool", "windowactivate", "--sync", id, "key", "Return"});
  test::RunProcess({"/usr/bin/xdotool", "key", "--window", id, "Return"});
  EXPECT_EQ(broken.Wait(10000), 1);
  // No window of the program was made.
  EXPECT_NE(test::RunProcess({"/usr/bin/xdotool", "search", "--name", "^Zevarinthal"}).exit_code, 0);
}

}  // namespace
}  // namespace zv
