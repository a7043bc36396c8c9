// An X server of the test's own: Xvfb started on a display number it picks
// itself (-displayfd), so that tests and parallel test programs never share
// a display, without resetting when its last client leaves (a connection
// made during a reset fails), and stopped when the object goes; and a
// program run beside it (a compositor) for the scope.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace zv::test {

// Ends a child this process started and waits for it.
inline void EndChild(pid_t Pid) {
  if (Pid <= 0) return;
  kill(Pid, SIGTERM);
  int status;
  waitpid(Pid, &status, 0);
}

class XvfbServer {
 public:
  // Extra arguments go to Xvfb ("-extension", "MIT-SHM" turns shared memory off).
  explicit XvfbServer(std::vector<std::string> extra = {}, const std::string& screen = "1280x1024x24") {
    int fds[2];
    if (pipe(fds) != 0) return;
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    // The server ends with the test program even when that one crashes
    // (setpriv's parent-death signal), and holds none of its output open:
    // a server left behind on the test runner's pipe kept the runner
    // waiting for the crashed program's end.
    std::vector<std::string> args = {"setpriv",  "--pdeathsig", "TERM",   "Xvfb",      "-displayfd",
                                     std::to_string(fds[1]), "-screen", "0", screen, "-nolisten",
                                     "tcp",      "-noreset"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawnp(&pid_, "setpriv", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
      pid_ = -1;
      close(fds[0]);
      return;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (poll(&p, 1, 15000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~XvfbServer() { EndChild(pid_); }
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  bool Ok() const { return !display_.empty(); }
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// Runs Argv (found on the path) until the object goes; its standard output
// and error go to Output.
class BackgroundProgram {
 public:
  explicit BackgroundProgram(std::vector<std::string> args, const std::string& Output = "/dev/null") {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, Output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~BackgroundProgram() { EndChild(pid_); }
  BackgroundProgram(const BackgroundProgram&) = delete;
  BackgroundProgram& operator=(const BackgroundProgram&) = delete;
  bool Ok() const { return pid_ > 0; }
  // Whether it still runs (false once it ended, and then reaped).
  bool Running() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
    pid_ = -1;
    return false;
  }

 private:
  pid_t pid_ = -1;
};

}  // namespace zv::test
