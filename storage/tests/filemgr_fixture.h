// Shared pieces of the file-manager tests: a private set of known folders, a
// probe process that holds locks or folders until told to end, and a lock
// file held the way another process would hold it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "HX.Files.h"
#include "ZV.FileMgr.h"
#include "zv_test_support.h"

extern char** environ;

namespace zv::test {

// HOME, XDG folders, the computer's data folder and the shared documents
// folder all private to the test; every process started meanwhile shares them.
class FileMgrTest : public ::testing::Test {
 protected:
  IsolatedHome home;
  ScopedEnv common{"ZV_COMMON_APPDATA", home.path() + "/common"};
  ScopedEnv docs{"ZV_COMMON_DOCUMENTS", home.path() + "/docs"};

  std::string Common() const { return home.path() + "/common/"; }
  std::string UserData() const { return home.path() + "/data/"; }
  std::string Docs() const { return home.path() + "/docs/"; }
  std::string Location(const std::string& name) const { return home.path() + "/locations/" + name + "/"; }

  // A quiet version-7 file manager that skips the database check.
  static std::unique_ptr<TzvFileMgr> QuietMgr() {
    std::unique_ptr<TzvFileMgr> mgr = TzvFileMgr::CreateQuick(7);
    mgr->SetSilentMode(true);
    mgr->SetIgnoreDBVer(true);
    return mgr;
  }

  // A profile file NAME.zvp at Location(location) with options set "Main".
  void MakeProfile(const TzvFileMgr& mgr, const std::string& name, const std::string& location = "loc") const {
    ASSERT_TRUE(TzvProfilesMgr(&mgr).CreateNewProfile(name, Location(location), "Main", "en_US", true));
  }

  std::unique_ptr<TzvProfile> LoadedProfile(const TzvFileMgr& mgr, const std::string& name) const {
    auto profile = std::make_unique<TzvProfile>(&mgr);
    EXPECT_EQ(profile->LoadByName(name), 0);
    return profile;
  }
};

// zvprobe-storage with its standard output read line by line. It is killed
// when the object goes, unless it ended before.
class ProbeProcess {
 public:
  explicit ProbeProcess(const std::vector<std::string>& args) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    std::vector<std::string> argv{BinDir() + "/zvprobe-storage"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    const int rc = ::posix_spawn(&pid_, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    out_fd_ = fds[0];
    if (rc != 0) throw std::runtime_error("cannot start " + argv[0]);
  }
  ~ProbeProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
    if (out_fd_ >= 0) ::close(out_fd_);
  }
  ProbeProcess(const ProbeProcess&) = delete;
  ProbeProcess& operator=(const ProbeProcess&) = delete;

  // Reads until a line starting with Prefix arrived (or the output ended);
  // answers that line, "" when it never came.
  std::string WaitForLine(const std::string& prefix) {
    for (;;) {
      for (size_t start = scanned_; ; ) {
        const size_t end = output_.find('\n', start);
        if (end == std::string::npos) break;
        const std::string line = output_.substr(start, end - start);
        start = scanned_ = end + 1;
        if (line.rfind(prefix, 0) == 0) return line;
      }
      pollfd p{out_fd_, POLLIN, 0};
      if (::poll(&p, 1, 30000) <= 0) return "";
      char buf[512];
      const ssize_t n = ::read(out_fd_, buf, sizeof buf);
      if (n <= 0) return "";
      output_.append(buf, static_cast<size_t>(n));
    }
  }
  // The value after "prefix: " of the first such line still unread.
  std::string ValueOf(const std::string& key) {
    const std::string line = WaitForLine(key + ": ");
    return line.empty() ? "<none>" : line.substr(key.size() + 2);
  }
  void Signal(int sig) const { ::kill(pid_, sig); }
  // The exit status (128 + signal when killed).
  int Wait() {
    if (pid_ <= 0) return exit_;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return exit_;
  }

 private:
  pid_t pid_ = -1;
  int out_fd_ = -1;
  int exit_ = -1;
  std::string output_;
  size_t scanned_ = 0;
};

// A lock file held as another process holds one: its own open file
// description with a write lock on the whole file (made when missing).
class HeldFile {
 public:
  explicit HeldFile(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (fd_ < 0 || ::fcntl(fd_, F_OFD_SETLK, &lock) != 0) throw std::runtime_error("cannot hold " + path);
  }
  ~HeldFile() { ::close(fd_); }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

 private:
  int fd_;
};

}  // namespace zv::test
