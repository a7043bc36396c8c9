#include "Platform.NamedMutex.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "Platform.Event.h"
#include "Platform.RuntimeDir.h"
#include "Platform.Ticks.h"

namespace zv::platform {
namespace {

int FlockRetry(int fd, int op) {
  int r;
  while ((r = flock(fd, op)) != 0 && errno == EINTR) {
  }
  return r;
}

// Held around the open-and-check step, so that the "was it there?" test and
// taking our presence lock are one step against other openers.
class FolderGuard {
 public:
  explicit FolderGuard(const std::string& dir) {
    fd_ = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ >= 0 && FlockRetry(fd_, LOCK_EX) != 0) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~FolderGuard() {
    if (fd_ >= 0) close(fd_);
  }
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace

std::string NamedMutex::FileStem(const std::string& name) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : name) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                 c == '_' || (c == '.' && !out.empty());
    if (plain) {
      out += char(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::unique_ptr<NamedMutex> NamedMutex::Create(const std::string& name) { return OpenLow(name, true); }
std::unique_ptr<NamedMutex> NamedMutex::Open(const std::string& name) { return OpenLow(name, false); }

std::unique_ptr<NamedMutex> NamedMutex::OpenLow(const std::string& name, bool create) {
  if (name.empty()) return nullptr;
  std::string dir;
  try {
    dir = RuntimeDir();
  } catch (...) {
    return nullptr;
  }
  const std::string stem = dir + "/" + FileStem(name);
  FolderGuard guard(dir);
  if (!guard.ok()) return nullptr;

  std::unique_ptr<NamedMutex> m(new NamedMutex);
  int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0);
  m->presence_fd_ = open((stem + ".mutex").c_str(), flags, 0600);
  if (m->presence_fd_ < 0) return nullptr;
  // Nobody else holds the name when we can lock it exclusively.
  if (FlockRetry(m->presence_fd_, LOCK_EX | LOCK_NB) == 0) {
    if (!create) return nullptr;
    m->already_existed_ = false;
  } else {
    if (errno != EWOULDBLOCK) return nullptr;
    m->already_existed_ = true;
  }
  if (FlockRetry(m->presence_fd_, LOCK_SH) != 0) return nullptr;
  m->owner_fd_ = open((stem + ".owner").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (m->owner_fd_ < 0) return nullptr;
  return m;
}

NamedMutex::~NamedMutex() {
  if (owner_fd_ >= 0) close(owner_fd_);
  if (presence_fd_ >= 0) close(presence_fd_);
}

bool NamedMutex::Acquire(uint32_t timeoutMs) {
  if (owned_) return true;
  if (timeoutMs == kInfinite) {
    if (FlockRetry(owner_fd_, LOCK_EX) != 0) return false;
    owned_ = true;
    return true;
  }
  // flock has no time-out: try again with short, growing pauses.
  const uint64_t start = MonotonicMs();
  uint32_t pause = 1;
  for (;;) {
    if (FlockRetry(owner_fd_, LOCK_EX | LOCK_NB) == 0) {
      owned_ = true;
      return true;
    }
    if (errno != EWOULDBLOCK) return false;
    uint64_t elapsed = MonotonicMs() - start;
    if (elapsed >= timeoutMs) return false;
    SleepMs(uint32_t(std::min<uint64_t>(pause, timeoutMs - elapsed)));
    if (pause < 16) pause *= 2;
  }
}

void NamedMutex::Release() {
  if (!owned_) return;
  FlockRetry(owner_fd_, LOCK_UN);
  owned_ = false;
}

}  // namespace zv::platform
