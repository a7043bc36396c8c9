#include "Platform.Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace zv::platform {
namespace {

int ExitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

bool Reap(pid_t pid, int options, int& exit_code) {
  int status = 0;
  pid_t r;
  do {
    r = ::waitpid(pid, &status, options);
  } while (r < 0 && errno == EINTR);
  if (r == pid) {
    exit_code = ExitCodeOf(status);
    return true;
  }
  if (r < 0) exit_code = -1;  // not our child (any more): nothing to wait for
  return r < 0;
}

// fork, then in the child only async-signal-safe calls: the descriptors
// closed, the group set, the end with the starting thread asked of the
// kernel, a stop until the parent resumes it (at once unless held), and
// exec.
pid_t SpawnForked(const std::vector<std::string>& argv, const ThxSpawnOptions& options, std::string& error) {
  if (::access(argv[0].c_str(), X_OK) != 0) {
    error = "cannot start " + argv[0] + ": " + std::strerror(errno);
    return -1;
  }
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) {
    error = "cannot start " + argv[0] + ": " + std::strerror(errno);
    return -1;
  }
  if (pid == 0) {
    if (::syscall(SYS_close_range, 3u, ~0u, 0u) != 0)
      for (int fd = 3; fd < 4096; ++fd) ::close(fd);
    if (options.NullStdio) {
      const int null = ::open("/dev/null", O_RDWR);
      for (int fd = 0; fd < 3 && null >= 0; ++fd) ::dup2(null, fd);
      if (null > 2) ::close(null);
    }
    if (options.NewProcessGroup) ::setpgid(0, 0);
    if (options.EndWithStarter) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      // The starter may have ended before the request was made.
      if (::getppid() != parent) ::_exit(127);
    }
    // Stopped also when not held: the starting thread must not end before
    // the request above is made, or the kernel has no thread to watch.
    ::kill(::getpid(), SIGSTOP);
    ::execve(args[0], args.data(), environ);
    ::_exit(127);
  }
  // Back only once the child is held, so that a resume always finds it stopped.
  int status = 0;
  pid_t r;
  do {
    r = ::waitpid(pid, &status, WUNTRACED);
  } while (r < 0 && errno == EINTR);
  if (r != pid || !WIFSTOPPED(status)) {
    error = "cannot start " + argv[0] + ": the child did not stop";
    if (r == pid) return -1;
    ::kill(pid, SIGKILL);
    int code = 0;
    Reap(pid, 0, code);
    return -1;
  }
  if (!options.Held) ResumeProcess(pid);
  return pid;
}

}  // namespace

bool ResumeProcess(pid_t pid) { return pid > 0 && ::kill(pid, SIGCONT) == 0; }

pid_t SpawnProcess(const std::vector<std::string>& argv, const ThxSpawnOptions& options, std::string& error) {
  if (argv.empty() || argv[0].find('/') == std::string::npos) {
    error = "no program path to start";
    return -1;
  }
  if (options.Held || options.EndWithStarter) return SpawnForked(argv, options, error);
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  if (options.NullStdio) {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  short flags = 0;
  if (options.NewProcessGroup) {
    flags |= POSIX_SPAWN_SETPGROUP;
    posix_spawnattr_setpgroup(&attr, 0);
  }
  posix_spawnattr_setflags(&attr, flags);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  int rc = ::posix_spawn(&pid, args[0], &actions, &attr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    error = "cannot start " + argv[0] + ": " + std::strerror(rc);
    return -1;
  }
  return pid;
}

bool WaitProcess(pid_t pid, int timeout_ms, int& exit_code) {
  if (timeout_ms < 0) return Reap(pid, 0, exit_code);
  int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (Reap(pid, WNOHANG, exit_code)) break;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      if (pidfd >= 0) ::close(pidfd);
      return false;
    }
    if (pidfd >= 0) {
      pollfd p{pidfd, POLLIN, 0};
      ::poll(&p, 1, static_cast<int>(left.count()));
    } else {
      std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(10)));
    }
  }
  if (pidfd >= 0) ::close(pidfd);
  return true;
}

void ReleaseProcess(pid_t pid) {
  if (pid <= 0) return;
  std::thread([pid] {
    int code = 0;
    Reap(pid, 0, code);
  }).detach();
}

std::string SystemProgram(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return "";
  for (const char* dir : {"/usr/bin/", "/bin/"}) {
    std::string path = dir + name;
    if (::access(path.c_str(), X_OK) == 0) return path;
  }
  return "";
}

}  // namespace zv::platform
