#include "ZV.LimitedProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>

extern char** environ;

namespace zv {
namespace {

using TClock = std::chrono::steady_clock;

std::vector<std::string> Environment(const std::vector<std::string>& SetEnv) {
  std::vector<std::string> env;
  auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  for (char** e = environ; e && *e; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const std::string& set : SetEnv) replaced = replaced || nameOf(set) == nameOf(entry);
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), SetEnv.begin(), SetEnv.end());
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& Strings) {
  std::vector<char*> out;
  for (std::string& s : Strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

void Limit(int Resource, uint64_t Bytes) {
  if (Bytes == 0) return;
  const rlimit limit{rlim_t(Bytes), rlim_t(Bytes)};
  ::setrlimit(Resource, &limit);
}

// In the child between fork and exec: async-signal-safe calls only.
[[noreturn]] void StartChild(const ThxLimitedRun& Run, char** Argv, char** Envp, const char* Output) {
  ::setpgid(0, 0);
  Limit(RLIMIT_FSIZE, Run.FileSizeLimit);
  const rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  // A file past the size limit is an error of the write, not a signal.
  ::signal(SIGXFSZ, SIG_IGN);
  const int in = ::open("/dev/null", O_RDONLY);
  const int out = Output[0] ? ::open(Output, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600)
                            : ::open("/dev/null", O_WRONLY);
  if (in < 0 || out < 0) ::_exit(127);
  ::dup2(in, 0);
  ::dup2(out, 1);
  ::dup2(out, 2);
  if (::syscall(SYS_close_range, 3u, ~0u, 0u) != 0)
    for (int fd = 3; fd < 4096; ++fd) ::close(fd);
  // The address space is limited last, with nothing left to run here but
  // the exec: this process still has its parent's mappings, and under the
  // sanitizers any call that maps more (their bookkeeping of a close, a
  // dup) would fail past the limit and end the child before the program.
  Limit(RLIMIT_AS, Run.MemoryLimit);
  ::execve(Argv[0], Argv, Envp);
  ::_exit(127);
}

bool HasEnded(pid_t Pid) {
  siginfo_t info{};
  info.si_pid = 0;
  // WNOWAIT: the ended child stays a zombie, so its group id cannot be
  // taken by another process before the group is killed.
  if (::waitid(P_PID, id_t(Pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return errno == ECHILD;
  return info.si_pid == Pid;
}

int Reap(pid_t Pid) {
  int status = 0;
  pid_t r;
  do {
    r = ::waitpid(Pid, &status, 0);
  } while (r < 0 && errno == EINTR);
  if (r != Pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

ThxRunResult RunLimited(const ThxLimitedRun& Run) {
  ThxRunResult result;
  if (Run.Argv.empty() || Run.Argv[0].empty() || Run.Argv[0][0] != '/') {
    result.Error = "no program path to start";
    return result;
  }
  if (::access(Run.Argv[0].c_str(), X_OK) != 0) {
    result.Error = "cannot start " + Run.Argv[0] + ": " + std::strerror(errno);
    return result;
  }
  std::vector<std::string> argv = Run.Argv;
  std::vector<std::string> env = Environment(Run.SetEnv);
  std::vector<char*> argp = Pointers(argv);
  std::vector<char*> envp = Pointers(env);
  const std::string output = Run.OutputFile;
  const auto start = TClock::now();
  const pid_t pid = ::fork();
  if (pid < 0) {
    result.Error = "cannot start " + Run.Argv[0] + ": " + std::strerror(errno);
    return result;
  }
  if (pid == 0) StartChild(Run, argp.data(), envp.data(), output.c_str());
  // Set from both sides, so that the group exists before any kill below.
  ::setpgid(pid, pid);
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  const auto deadline = start + std::chrono::milliseconds(Run.TimeLimitMs);
  result.End = ThxRunEnd::reExited;
  while (!HasEnded(pid)) {
    const auto now = TClock::now();
    if (now >= deadline) {
      result.End = ThxRunEnd::reTimedOut;
      break;
    }
    if (Run.Stop && Run.Stop()) {
      result.End = ThxRunEnd::reStopped;
      break;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
    const int wait = int(std::min<int64_t>(left, 100));
    if (pidfd >= 0) {
      pollfd p{pidfd, POLLIN, 0};
      ::poll(&p, 1, wait);
    } else {
      ::usleep(useconds_t(wait) * 1000);
    }
  }
  // Whatever the program started goes with it.
  ::kill(-pid, SIGKILL);
  result.ExitCode = Reap(pid);
  if (pidfd >= 0) ::close(pidfd);
  result.ElapsedMs = uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - start).count());
  return result;
}

std::string LastOutputLine(const std::string& OutputFile) {
  std::ifstream in(OutputFile, std::ios::binary);
  std::string line, last;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty()) last = line;
  }
  if (last.size() > 300) last.resize(300);
  return last;
}

}  // namespace zv
