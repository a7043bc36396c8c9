// An X server of the test's own (Xvfb) for the tests that need a real
// display: the display number comes from the process id, so parallel test
// programs never share one. Skips (empty Display()) when Xvfb is missing.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "zv_test_support.h"

extern char** environ;

namespace zv::test {

class XvfbServer {
 public:
  XvfbServer() {
    if (!std::filesystem::exists("/usr/bin/Xvfb")) return;
    for (int attempt = 0; attempt < 20 && FDisplay.empty(); ++attempt) {
      int number = 200 + (getpid() * 7 + attempt) % 800;
      if (std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock")) continue;
      std::string name = ":" + std::to_string(number);
      // -noreset: by default the server resets when its last client leaves,
      // and a connection made during the reset fails.
      const char* argv[] = {"/usr/bin/Xvfb", name.c_str(), "-screen",  "0",    "1024x768x24",
                            "-nolisten",     "tcp",        "-noreset", nullptr};
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
      pid_t pid = 0;
      int rc = posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
      posix_spawn_file_actions_destroy(&actions);
      if (rc != 0) return;
      std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
      for (int i = 0; i < 200 && !std::filesystem::exists(socket); ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
          pid = 0;
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
      }
      if (pid != 0 && std::filesystem::exists(socket) && AcceptsClients(name)) {
        FPid = pid;
        FDisplay = name;
      } else if (pid != 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
      }
    }
  }
  ~XvfbServer() {
    if (FPid > 0) {
      kill(FPid, SIGTERM);
      waitpid(FPid, nullptr, 0);
    }
  }
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;
  const std::string& Display() const { return FDisplay; }

 private:
  // The socket appears before the server takes connections, and a socket
  // left by an earlier server of the same number may still be there.
  static bool AcceptsClients(const std::string& Name) {
    for (int i = 0; i < 200; ++i) {
      xcb_connection_t* c = xcb_connect(Name.c_str(), nullptr);
      const bool ok = xcb_connection_has_error(c) == 0;
      xcb_disconnect(c);
      if (ok) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
  }

  pid_t FPid = 0;
  std::string FDisplay;
};

// Whether a program (xdotool, xclip) is on the PATH.
inline bool HasCommand(const std::string& Name) {
  return std::system(("command -v " + Name + " > /dev/null").c_str()) == 0;
}

// The environment of a probe run on the test's own X server. Sanitizer
// builds: the D-Bus library Qt's X platform loads keeps one allocation to
// the end; it is not ours.
class XcbProbeEnv {
 public:
  explicit XcbProbeEnv(const std::string& Display)
      : FDisplay("DISPLAY", Display),
        FPlatform("QT_QPA_PLATFORM", "xcb"),
        FLsan("LSAN_OPTIONS", "suppressions=" + TestData("lsan-qt-xcb.supp") + ":print_suppressions=0") {}

 private:
  ScopedEnv FDisplay, FPlatform, FLsan;
};

inline std::string ControlsProbe() { return BinDir() + "/zvprobe-controls"; }

}  // namespace zv::test
