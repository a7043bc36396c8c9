// The program itself as its tests on their own X server start and watch
// it: the program and its probe, a run in the background ended when it
// goes, the running program's status once it answers (as the user it runs
// as), one value of it, and the main form's X window.
#pragma once

#include <pwd.h>
#include <signal.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "zv_test_support.h"
#include "user_session.h"
#include "zv_xvfb.h"

extern char** environ;

namespace zv::test {

inline std::string Program() { return test::BinDir() + "/zevarinthal"; }
inline std::string AppProbe() { return test::BinDir() + "/zvprobe-app"; }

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

// The command run as the user, without root's rights (folder rights then
// mean what they say); the process keeps its id through the change.
inline std::vector<std::string> AsUser(const passwd& User, std::vector<std::string> Command) {
  Command.insert(Command.begin(), {"/usr/bin/setpriv", "--reuid=" + std::to_string(User.pw_uid),
                                   "--regid=" + std::to_string(User.pw_gid), "--clear-groups"});
  return Command;
}

// The running program's status once it answers; empty after 60 s (a
// start on a machine busy with other test programs can take many seconds
// before its first answer). With a user, asked as that user (the
// program's private folder is theirs).
inline std::string StatusWhen(const std::function<bool(const std::string&)>& Ready, const passwd* User = nullptr) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  const std::vector<std::string> status{AppProbe(), "status"};
  while (std::chrono::steady_clock::now() < deadline) {
    const test::ProcessResult r = test::RunProcess(User ? AsUser(*User, status) : status);
    if (r.exit_code == 0 && Ready(r.out)) return r.out;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return {};
}

inline std::string Value(const std::string& Status, const std::string& Key) { return StatusValue(Status, Key); }

// The environment of a program run on a test's own X server: the home
// folder Home with its XDG folders, a private runtime folder and the
// machine's common and shared folders below it, the display, and two
// monitors side by side.
inline void EnterProgramHome(const std::string& Home, const std::string& Display,
                             std::vector<std::unique_ptr<ScopedEnv>>& Env) {
  for (ScopedEnv& e : ProgramEnvironment(Home, Display)) Env.push_back(std::make_unique<ScopedEnv>(std::move(e)));
}

// The program started from now on reads the fixture home Home (made by
// zvprobe-app fixture): HOME there, the XDG folders unset; kept in Env.
inline void UseFixtureHome(const std::string& Home, std::vector<std::unique_ptr<ScopedEnv>>& Env) {
  Env.push_back(std::make_unique<ScopedEnv>("HOME", Home));
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
    Env.push_back(std::make_unique<ScopedEnv>(ScopedEnv::Unset(name)));
}

// The X window of the main form: the one titled exactly Caption, waited
// for up to 60 s.
inline std::string MainWindow(const std::string& Caption) {
  const test::ProcessResult found = test::RunProcess(
      {"/usr/bin/timeout", "60", "/usr/bin/xdotool", "search", "--sync", "--onlyvisible", "--name", "^" + Caption + "$"});
  return found.exit_code == 0 ? found.out.substr(0, found.out.find('\n')) : std::string();
}

}  // namespace zv::test
