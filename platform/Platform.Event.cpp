#include "Platform.Event.h"

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "Platform.Ticks.h"

namespace zv::platform {
namespace {

// Milliseconds left of a wait that began at Start, for poll (-1: no limit).
int RemainingMs(uint32_t timeoutMs, uint64_t start) {
  if (timeoutMs == kInfinite) return -1;
  uint64_t elapsed = MonotonicMs() - start;
  return elapsed >= timeoutMs ? 0 : int(timeoutMs - elapsed);
}

// The kernel orders a set before the wait that sees it, but the thread
// sanitizer does not see an ordering through a poll of an eventfd: tell it.
#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
void Released(const Event* e) { __tsan_release(const_cast<Event*>(e)); }
void Acquired(const Event* e) { __tsan_acquire(const_cast<Event*>(e)); }
#else
void Released(const Event*) {}
void Acquired(const Event*) {}
#endif

bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
}

void Signal(int fd) {
  uint64_t one = 1;
  while (write(fd, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

void Drain(int fd) {
  uint64_t value;
  while (read(fd, &value, sizeof value) < 0 && errno == EINTR) {
  }
}

int NewWakeFd() {
  const int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
  return fd;
}

// The calling thread's wake-up descriptor, made on its first wait and
// closed when the thread ends (-1 before, -2 after: a wait from a later
// thread-local destructor makes one of its own).
thread_local int tWakeFd = -1;
struct TWakeCloser {
  ~TWakeCloser() {
    if (tWakeFd >= 0) close(tWakeFd);
    tWakeFd = -2;
  }
};

int ThisThreadWakeFd() {
  if (tWakeFd == -1) {
    tWakeFd = NewWakeFd();
    thread_local TWakeCloser closer;
    (void)closer;
  }
  return tWakeFd;
}

// Lists the waiter with every event of a wait for as long as it lasts.
class Listing {
 public:
  Listing(std::span<Event* const> events, Event::Waiter* waiter)
      : events_(events), waiter_(waiter), seen_(events.size()) {
    for (size_t i = 0; i < events.size(); ++i) seen_[i] = events[i]->AddWaiter(waiter);
  }
  ~Listing() {
    for (Event* e : events_) e->RemoveWaiter(waiter_);
  }
  // Set since the wait began, though it may be reset again already.
  bool Released(size_t i) const { return events_[i]->Generation() != seen_[i]; }

 private:
  std::span<Event* const> events_;
  Event::Waiter* waiter_;
  std::vector<uint64_t> seen_;
};

}  // namespace

// Takes every auto-reset event of a wait for all; when another waiter took
// one of them first, the ones already taken are given back.
static bool TakeAutoResetEvents(std::span<Event* const> events) {
  std::vector<Event*> taken;
  for (Event* e : events) {
    if (e->ManualReset()) continue;
    if (!e->Consume()) {
      for (Event* t : taken) t->Set();
      return false;
    }
    taken.push_back(e);
  }
  return true;
}

Event::Event(bool manualReset, bool initialState) : manual_(manualReset) {
  fd_ = eventfd(initialState ? 1 : 0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
}

Event::~Event() {
  if (fd_ >= 0) close(fd_);
}

void Event::Set() {
  Released(this);
  std::lock_guard guard(waitersLock_);
  // Already set: every listed waiter saw it set or was woken by that set.
  if (Readable(fd_)) return;
  generation_.fetch_add(1, std::memory_order_acq_rel);
  Signal(fd_);
  for (Waiter* w : waiters_) Signal(w->fd);
}

void Event::Reset() { Drain(fd_); }

uint64_t Event::AddWaiter(Waiter* W) {
  std::lock_guard guard(waitersLock_);
  waiters_.push_back(W);
  return generation_.load(std::memory_order_acquire);
}

void Event::RemoveWaiter(Waiter* W) {
  std::lock_guard guard(waitersLock_);
  for (auto it = waiters_.begin(); it != waiters_.end(); ++it)
    if (*it == W) {
      waiters_.erase(it);
      return;
    }
}

size_t Event::Waiters() {
  std::lock_guard guard(waitersLock_);
  return waiters_.size();
}

bool Event::Peek() const {
  if (!Readable(fd_)) return false;
  Acquired(this);
  return true;
}

bool Event::Consume() {
  uint64_t value;
  for (;;) {
    if (read(fd_, &value, sizeof value) == sizeof value) {
      Acquired(this);
      return true;
    }
    if (errno != EINTR) return false;  // EAGAIN: another waiter took it
  }
}

uint32_t Event::Wait(uint32_t timeoutMs) {
  Event* self = this;
  return WaitForEvents(std::span<Event* const>(&self, 1), false, timeoutMs);
}

namespace {

// One look at the events: the index of the first released one (any), or
// 0 when all are set (all); -1 when the wait goes on. Listing is null for
// the look of a wait without time, which no set can release meanwhile.
int Look(std::span<Event* const> events, bool waitAll, const Listing* listing) {
  const size_t n = events.size();
  if (!waitAll) {
    for (size_t i = 0; i < n; ++i) {
      Event* e = events[i];
      if (e->ManualReset()) {
        if (Readable(e->Fd()) || (listing && listing->Released(i))) {
          Acquired(e);
          return int(i);
        }
      } else if (e->Consume()) {
        return int(i);
      }
    }
    return -1;
  }
  // All: every event must be seen set at one look; then the auto-reset
  // ones are taken.
  for (Event* e : events)
    if (!Readable(e->Fd())) return -1;
  if (!TakeAutoResetEvents(events)) return -1;
  for (Event* e : events) Acquired(e);
  return 0;
}

}  // namespace

uint32_t WaitForEvents(std::span<Event* const> events, bool waitAll, uint32_t timeoutMs) {
  const size_t n = events.size();
  if (n == 0 || n > size_t(kMaxWaitObjects)) return kWaitFailed;
  for (Event* e : events)
    if (!e) return kWaitFailed;
  if (timeoutMs == 0) {
    const int found = Look(events, waitAll, nullptr);
    return found < 0 ? kWaitTimeout : kWaitObject0 + uint32_t(found);
  }
  const uint64_t start = MonotonicMs();
  Event::Waiter me;
  me.fd = ThisThreadWakeFd();
  const int own = me.fd < 0 ? (me.fd = NewWakeFd()) : -1;
  struct TOwn {
    int fd;
    ~TOwn() {
      if (fd >= 0) close(fd);
    }
  } ownFd{own};
  Drain(me.fd);
  const Listing listing(events, &me);
  for (;;) {
    const int found = Look(events, waitAll, &listing);
    if (found >= 0) return kWaitObject0 + uint32_t(found);
    const int remaining = RemainingMs(timeoutMs, start);
    if (remaining == 0) return kWaitTimeout;
    // Every set of a listed event signals this descriptor; it stays
    // readable until drained, so a set after the look is not missed.
    pollfd p{me.fd, POLLIN, 0};
    const int r = poll(&p, 1, remaining);
    if (r < 0 && errno != EINTR) return kWaitFailed;
    if (r > 0) Drain(me.fd);
  }
}

}  // namespace zv::platform
