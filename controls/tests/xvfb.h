// What the controls' tests that need a real display use beside their own
// X server (zv_xvfb.h; an empty Display() when Xvfb is missing): the
// commands they drive it with and the environment of a probe run on it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "zv_test_support.h"
#include "zv_xvfb.h"

namespace zv::test {

// Whether a program (xdotool, xclip) is on the PATH.
inline bool HasCommand(const std::string& Name) {
  return std::system(("command -v " + Name + " > /dev/null").c_str()) == 0;
}

// The environment of a probe run on the test's own X server. Sanitizer
// builds: the D-Bus library Qt's X platform loads keeps one allocation to
// the end; it is not ours. The tree's one list of such libraries serves
// every folder that includes this (a folder's own tests/data has none).
class XcbProbeEnv {
 public:
  explicit XcbProbeEnv(const std::string& Display)
      : FDisplay("DISPLAY", Display),
        FPlatform("QT_QPA_PLATFORM", "xcb"),
        FLsan("LSAN_OPTIONS",
              "suppressions=" + SourceRoot() + "/tests/sanitize/lsan.supp:print_suppressions=0") {}

 private:
  ScopedEnv FDisplay, FPlatform, FLsan;
};

inline std::string ControlsProbe() { return BinDir() + "/zvprobe-controls"; }

// A command (a shell line) run with its standard output and error on a
// pipe and read line by line against a deadline. Its process group is
// killed when the deadline passes before the output ends (a blocked
// program, or a child of it still holding the pipe), and when the object
// goes: nothing it started outlives the test, and no read waits for ever.
class BoundedCommand {
 public:
  BoundedCommand(const std::string& Command, int Seconds)
      : FSeconds(Seconds), FDeadline(std::chrono::steady_clock::now() + std::chrono::seconds(Seconds)) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    const char* argv[] = {"sh", "-c", Command.c_str(), nullptr};
    if (posix_spawn(&FPid, "/bin/sh", &actions, &attributes, const_cast<char**>(argv), environ) != 0) FPid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (FPid > 0)
      FOut = fds[0];
    else
      close(fds[0]);
  }
  ~BoundedCommand() {
    Stop();
    if (FOut >= 0) close(FOut);
  }
  BoundedCommand(const BoundedCommand&) = delete;
  BoundedCommand& operator=(const BoundedCommand&) = delete;

  bool Started() const { return FPid > 0; }

  // The next line it printed, with its line end; false at the end of its
  // output or at the deadline (then it is killed).
  bool NextLine(std::string& Line) {
    for (;;) {
      if (const size_t end = FBuffer.find('\n'); end != std::string::npos) {
        Line = FBuffer.substr(0, end + 1);
        FBuffer.erase(0, end + 1);
        return true;
      }
      if (FOut < 0 || !Fill()) break;
    }
    Line = std::move(FBuffer);
    FBuffer.clear();
    return !Line.empty();
  }

  // Reads what is left of the output (dropped) and reaps the command: ""
  // when it ended by itself, else a line that says why it did not (killed
  // at the deadline, or ended by a signal).
  std::string Finish() {
    std::string rest;
    while (NextLine(rest)) {
    }
    // The output ended: the program itself ends a moment later.
    while (FPid > 0) {
      int status = 0;
      const pid_t done = waitpid(FPid, &status, WNOHANG);
      if (done == FPid) {
        FPid = -1;
        if (WIFSIGNALED(status)) return "(ended by signal " + std::to_string(WTERMSIG(status)) + ")\n";
        FExitCode = WEXITSTATUS(status);
        break;
      }
      if (done < 0) break;
      if (std::chrono::steady_clock::now() >= FDeadline) {
        FTimedOut = true;
        Stop();
        break;
      }
      usleep(20000);
    }
    return FTimedOut ? "(did not end within " + std::to_string(FSeconds) + " s: killed)\n" : "";
  }

  // Its exit code once Finish saw it end by itself, else -1.
  int ExitCode() const { return FExitCode; }

 private:
  // Waits for more output until the deadline; false at its end or the deadline.
  bool Fill() {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(FDeadline - std::chrono::steady_clock::now());
    pollfd p{FOut, POLLIN, 0};
    const int ready = left.count() > 0 ? poll(&p, 1, static_cast<int>(left.count())) : 0;
    if (ready < 0 && errno == EINTR) return true;
    if (ready <= 0) {
      FTimedOut = true;
      Stop();
      return false;
    }
    char chunk[4096];
    const ssize_t n = read(FOut, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) return true;
    if (n <= 0) {
      close(FOut);
      FOut = -1;
      return false;
    }
    FBuffer.append(chunk, static_cast<size_t>(n));
    return true;
  }
  void Stop() {
    if (FPid <= 0) return;
    kill(-FPid, SIGKILL);
    int status;
    waitpid(FPid, &status, 0);
    FPid = -1;
  }

  int FSeconds;
  std::chrono::steady_clock::time_point FDeadline;
  pid_t FPid = -1;
  int FOut = -1;
  int FExitCode = -1;
  bool FTimedOut = false;
  std::string FBuffer;
};

// Runs a shell command to its end, for at most Seconds; whether it ended
// by itself with status 0.
inline bool RunBounded(const std::string& Command, int Seconds) {
  BoundedCommand run(Command + " > /dev/null", Seconds);
  if (!run.Started()) return false;
  std::string line;
  while (run.NextLine(line)) {
  }
  return run.Finish().empty() && run.ExitCode() == 0;
}

// Runs the controls' probe with Arguments on the display of the
// environment and gathers what it prints; Act gets each line as it comes
// and answers the xdotool commands to run for it (empty: none). A probe
// that has not ended within Seconds is killed, and the text ends with a
// line that says so.
template <class F>
std::string RunProbeWithXdotool(const std::string& Arguments, F Act, int Seconds = 60) {
  BoundedCommand probe(ControlsProbe() + " " + Arguments, Seconds);
  if (!probe.Started()) return "no probe";
  std::string text, line;
  while (probe.NextLine(line)) {
    text += line;
    const std::string commands = Act(line);
    if (!commands.empty() && !RunBounded("xdotool " + commands, 20)) text += "xdotool failed\n";
  }
  return text + probe.Finish();
}

}  // namespace zv::test
