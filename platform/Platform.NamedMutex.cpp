#include "Platform.NamedMutex.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <sys/syscall.h>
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

// Who in this process owns the name, and the one open file description of
// "<name>.owner" that holds the lock against other processes.
struct NamedMutex::Owner {
  std::mutex m;
  std::condition_variable cv;
  uint32_t thread = 0;  // owning (or acquiring) thread, 0 when none
  int count = 0;
  uint64_t generation = 0;  // counts fresh ownerships; older levels are void
  int fd = -1;
  ~Owner() {
    if (fd >= 0) close(fd);
  }
};

namespace {

std::mutex& OwnersLock() {
  static std::mutex m;
  return m;
}
std::map<std::string, std::weak_ptr<NamedMutex::Owner>>& Owners() {
  static auto* table = new std::map<std::string, std::weak_ptr<NamedMutex::Owner>>;
  return *table;
}

uint32_t ThisThread() { return uint32_t(syscall(SYS_gettid)); }

bool ThreadAlive(uint32_t tid) { return syscall(SYS_tgkill, getpid(), pid_t(tid), 0) == 0 || errno != ESRCH; }

// Takes the cross-process lock within the time left (kInfinite: no limit).
bool LockOwnerFile(int fd, uint32_t timeoutMs, uint64_t start) {
  if (timeoutMs == kInfinite) return FlockRetry(fd, LOCK_EX) == 0;
  uint32_t pause = 1;  // flock has no time-out: try again with short pauses
  for (;;) {
    if (FlockRetry(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK) return false;
    uint64_t elapsed = MonotonicMs() - start;
    if (elapsed >= timeoutMs) return false;
    SleepMs(uint32_t(std::min<uint64_t>(pause, timeoutMs - elapsed)));
    if (pause < 16) pause *= 2;
  }
}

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

  std::lock_guard lock(OwnersLock());
  auto& slot = Owners()[stem];
  m->owner_ = slot.lock();
  if (!m->owner_) {
    auto owner = std::make_shared<Owner>();
    owner->fd = open((stem + ".owner").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (owner->fd < 0) return nullptr;
    slot = owner;
    m->owner_ = std::move(owner);
  }
  return m;
}

NamedMutex::~NamedMutex() {
  // Levels still held through this handle are given back, so that a lost
  // handle cannot keep the name locked for the rest of the process.
  if (owner_) {
    std::lock_guard lock(owner_->m);
    if (held_ > 0 && held_generation_ == owner_->generation && owner_->thread != 0) {
      owner_->count -= held_;
      if (owner_->count <= 0) {
        owner_->count = 0;
        owner_->thread = 0;
        FlockRetry(owner_->fd, LOCK_UN);
        owner_->cv.notify_all();
      }
    }
  }
  if (presence_fd_ >= 0) close(presence_fd_);
}

bool NamedMutex::Acquire(uint32_t timeoutMs) {
  const uint64_t start = MonotonicMs();
  const uint32_t me = ThisThread();
  Owner& o = *owner_;
  std::unique_lock lock(o.m);
  if (o.thread == me) {
    if (held_generation_ != o.generation) held_ = 0;
    held_generation_ = o.generation;
    ++o.count;
    ++held_;
    return true;
  }
  // Other threads of this process first, then other processes. An owner
  // thread that ended without releasing leaves the mutex abandoned; the
  // next taker gets it (the file lock stays with this process).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (o.thread != 0) {
    if (!ThreadAlive(o.thread) && o.count > 0) {
      o.thread = 0;
      o.count = 0;
      FlockRetry(o.fd, LOCK_UN);
      break;
    }
    auto slice = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    if (timeoutMs != kInfinite && deadline < slice) slice = deadline;
    o.cv.wait_until(lock, slice);
    if (o.thread != 0 && timeoutMs != kInfinite && std::chrono::steady_clock::now() >= deadline) return false;
  }
  o.thread = me;  // acquiring: the other threads keep waiting meanwhile
  lock.unlock();
  bool locked = LockOwnerFile(o.fd, timeoutMs, start);
  lock.lock();
  if (!locked) {
    o.thread = 0;
    o.cv.notify_all();
    return false;
  }
  o.count = 1;
  held_ = 1;
  held_generation_ = ++o.generation;
  return true;
}

void NamedMutex::Release() {
  Owner& o = *owner_;
  std::lock_guard lock(o.m);
  if (held_generation_ != o.generation) held_ = 0;
  if (held_ == 0 || o.thread != ThisThread() || o.count == 0) return;
  --held_;
  if (--o.count > 0) return;
  o.thread = 0;
  FlockRetry(o.fd, LOCK_UN);
  o.cv.notify_all();
}

}  // namespace zv::platform
