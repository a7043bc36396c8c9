/*
 * Gives tests their surroundings: temporary folders, environment changes that destructors undo,
 * child processes with captured output, and a generated GIF. IsolatedHome is built from TempDir
 * and ScopedEnv, and RunProbe goes through BinDir to RunProcess. The scoped objects share one
 * state, the process environment, so nested ones on the same variable must end in reverse order
 * for the first value to come back. Failures of mkdtemp, pipe or fork throw, while a program that
 * cannot be started is reported in its ProcessResult.
 */
#include "zv_test_support.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace zv::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string base = fs::temp_directory_path().string() + "/zvtest.XXXXXX";
  // mkdtemp writes the chosen name over the six X's, so it needs a writable buffer with a closing
  // NUL.
  std::vector<char> buf(base.begin(), base.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  path_ = buf.data();
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

ScopedEnv::ScopedEnv(const std::string& name, const std::string& value) : name_(name), active_(true) {
  if (const char* old = std::getenv(name.c_str())) {
    had_old_ = true;
    // Copied at once, since the setenv below may invalidate the pointer getenv returned.
    old_ = old;
  }
  setenv(name.c_str(), value.c_str(), 1);
}

ScopedEnv ScopedEnv::Unset(const std::string& name) {
  ScopedEnv env;
  env.name_ = name;
  env.active_ = true;
  if (const char* old = std::getenv(name.c_str())) {
    env.had_old_ = true;
    env.old_ = old;
  }
  unsetenv(name.c_str());
  return env;
}

ScopedEnv::ScopedEnv(ScopedEnv&& other) noexcept
    : name_(std::move(other.name_)), old_(std::move(other.old_)), had_old_(other.had_old_), active_(other.active_) {
  // Only one object may restore the variable. Without this, growing IsolatedHome's vector would
  // undo its settings when the moved-from elements die.
  other.active_ = false;
}

ScopedEnv::~ScopedEnv() {
  if (!active_) return;
  if (had_old_)
    setenv(name_.c_str(), old_.c_str(), 1);
  else
    unsetenv(name_.c_str());
}

ScopedTimeZone::ScopedTimeZone(const std::string& zone) {
  if (const char* old = std::getenv("TZ")) {
    had_old_ = true;
    old_ = old;
  }
  setenv("TZ", zone.c_str(), 1);
  tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
  if (had_old_)
    setenv("TZ", old_.c_str(), 1);
  else
    unsetenv("TZ");
  // The C library keeps the zone it read last, so restoring TZ alone would leave the old
  // conversion rules in force.
  tzset();
}

IsolatedHome::IsolatedHome() {
  const std::string& p = dir_.path();
  for (const char* sub : {"config", "data", "cache", "state", "runtime", "common", "shared"}) fs::create_directories(p + "/" + sub);
  // The XDG runtime folder must be open to its owner alone, whatever the umask left.
  fs::permissions(p + "/runtime", fs::perms::owner_all, fs::perm_options::replace);
  // env_ is declared after dir_ and so destroyed first: the variables are back before the folder
  // is removed.
  env_.emplace_back("HOME", p);
  env_.emplace_back("XDG_CONFIG_HOME", p + "/config");
  env_.emplace_back("XDG_DATA_HOME", p + "/data");
  env_.emplace_back("XDG_CACHE_HOME", p + "/cache");
  env_.emplace_back("XDG_STATE_HOME", p + "/state");
  env_.emplace_back("XDG_RUNTIME_DIR", p + "/runtime");
  env_.emplace_back("ZV_COMMON_APPDATA", p + "/common");
  env_.emplace_back("ZV_COMMON_DOCUMENTS", p + "/shared");
}

static std::string EnvOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : fallback;
}

std::string SourceRoot() { return EnvOr("ZV_SOURCE_ROOT", "."); }
std::string TestData(const std::string& name) { return EnvOr("ZV_TEST_DATA", "tests/data") + "/" + name; }
std::string BinDir() { return EnvOr("ZV_BIN_DIR", "build/bin"); }

int RunAsOrdinaryUser(const std::function<int()>& fn) {
  if (::geteuid() != 0) return -1;
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    constexpr gid_t kNobodyGroup = 65534;
    constexpr uid_t kNobody = 65534;
    // The groups go first, because after setuid the child no longer has the right to change them.
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobodyGroup) != 0 || ::setuid(kNobody) != 0) ::_exit(125);
    // An exception must not unwind into the test's code in the child, so it becomes 127. _exit
    // then skips the exit handlers and static destructors inherited from the parent.
    int code = 126;
    try {
      code = fn();
    } catch (...) {
      code = 127;
    }
    ::_exit(code);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // Death by a signal is told apart from an exit code: signal 11 gives 139.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

ProcessResult RunProcess(const std::vector<std::string>& argv) {
  int out_pipe[2], err_pipe[2];
  // Close-on-exec keeps the original pipe ends out of the child; the copies dup2 makes as 1 and 2
  // stay open.
  if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's write ends open, the reads below would never see the end of the output.
  close(out_pipe[1]);
  close(err_pipe[1]);
  ProcessResult result;
  if (rc != 0) {
    close(out_pipe[0]);
    close(err_pipe[0]);
    result.err = "spawn failed: " + argv[0];
    return result;
  }
  // Both pipes are drained together, since a child blocked on a full error pipe would never finish
  // its standard output.
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open_count = 2;
  char buf[4096];
  while (open_count > 0) {
    if (poll(fds, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<size_t>(n));
      } else {
        close(fds[i].fd);
        // poll skips a negative descriptor, so the other pipe can go on alone.
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

ProcessResult RunProbe(const std::string& probe, const std::vector<std::string>& args) {
  std::vector<std::string> argv{BinDir() + "/" + probe};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProcess(argv);
}

std::string ProbeValue(const std::string& out, const std::string& key) {
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key + ": ", 0) == 0) return line.substr(key.size() + 2);
  return "<missing " + key + ">";
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path);
  out << bytes;
}

std::string AnimatedGif(int width, int height, const std::vector<uint32_t>& frame_colors, int delay_cs) {
  if (frame_colors.empty() || frame_colors.size() > 4) throw std::invalid_argument("one to four frame colours");
  std::string out = "GIF89a";
  auto byte = [&out](int b) { out.push_back(static_cast<char>(b & 0xFF)); };
  auto word = [&byte](int w) {
    byte(w);
    byte(w >> 8);
  };
  word(width);
  word(height);
  byte(0x91);  // a global table of four colours
  byte(0);
  byte(0);
  for (size_t i = 0; i < 4; ++i) {
    const uint32_t c = i < frame_colors.size() ? frame_colors[i] : 0;
    byte(int(c >> 16));
    byte(int(c >> 8));
    byte(int(c));
  }
  // The length is given because the literal contains NUL bytes that would otherwise end it.
  out += std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);  // loop for ever
  for (size_t frame = 0; frame < frame_colors.size(); ++frame) {
    out += std::string("\x21\xF9\x04\x04", 4);  // control block: kept, no transparency
    word(delay_cs);
    byte(0);
    byte(0);
    byte(0x2C);
    word(0);
    word(0);
    word(width);
    word(height);
    byte(0);
    byte(2);  // the smallest code size
    // Three-bit codes throughout: a clear code before every second pixel
    // keeps the decoder's table from growing past eight entries.
    std::string data;
    uint32_t bits = 0;
    int count = 0;
    auto code = [&](uint32_t c) {
      // Codes are packed from the lowest bit up: 4, 1, 1 gives 4 + 8 + 64 = 0x4C as the first
      // byte, with one bit left over.
      bits |= c << count;
      count += 3;
      while (count >= 8) {
        data.push_back(static_cast<char>(bits & 0xFF));
        bits >>= 8;
        count -= 8;
      }
    };
    const int pixels = width * height;
    for (int p = 0; p < pixels; ++p) {
      if (p % 2 == 0) code(4);
      code(uint32_t(frame));
    }
    code(5);
    if (count > 0) data.push_back(static_cast<char>(bits & 0xFF));
    // Image data goes out in blocks of at most 255 bytes behind a length byte; the zero after the
    // loop ends them.
    for (size_t at = 0; at < data.size(); at += 255) {
      const std::string block = data.substr(at, 255);
      byte(int(block.size()));
      out += block;
    }
    byte(0);
  }
  byte(0x3B);
  return out;
}

void WithinSeconds(int seconds, const std::function<void()>& body) {
  std::mutex lock;
  std::condition_variable ended;
  bool done = false;
  std::thread watch([&] {
    std::unique_lock guard(lock);
    // The predicate also covers a body that ends before this thread starts to wait.
    if (ended.wait_for(guard, std::chrono::seconds(seconds), [&] { return done; })) return;
    std::fprintf(stderr, "the test step did not end within %d s\n", seconds);
    std::fflush(stderr);
    std::_Exit(1);
  });
  auto end = [&] {
    {
      std::lock_guard guard(lock);
      done = true;
    }
    ended.notify_one();
    watch.join();
  };
  // The watcher refers to locals here, so it must be joined on both ways out.
  try {
    body();
  } catch (...) {
    end();
    throw;
  }
  end();
}

}  // namespace zv::test
