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
  if (Readable(fd_)) return;  // keeps the counter from growing without end
  uint64_t one = 1;
  while (write(fd_, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

void Event::Reset() {
  uint64_t value;
  while (read(fd_, &value, sizeof value) < 0 && errno == EINTR) {
  }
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

uint32_t WaitForEvents(std::span<Event* const> events, bool waitAll, uint32_t timeoutMs) {
  const size_t n = events.size();
  if (n == 0 || n > size_t(kMaxWaitObjects)) return kWaitFailed;
  for (Event* e : events)
    if (!e) return kWaitFailed;
  const uint64_t start = MonotonicMs();
  std::vector<pollfd> fds(n);
  for (;;) {
    for (size_t i = 0; i < n; ++i) fds[i] = pollfd{events[i]->Fd(), POLLIN, 0};
    int remaining = RemainingMs(timeoutMs, start);
    int r = poll(fds.data(), nfds_t(n), waitAll ? 0 : remaining);
    if (r < 0) {
      if (errno == EINTR) continue;
      return kWaitFailed;
    }
    for (size_t i = 0; i < n; ++i)
      if (fds[i].revents & (POLLERR | POLLNVAL)) return kWaitFailed;
    if (!waitAll) {
      for (size_t i = 0; i < n; ++i) {
        if (!(fds[i].revents & POLLIN)) continue;
        if (events[i]->ManualReset()) {
          Acquired(events[i]);
          return kWaitObject0 + uint32_t(i);
        }
        if (events[i]->Consume()) return kWaitObject0 + uint32_t(i);
      }
      if (r == 0 && remaining == 0) return kWaitTimeout;
      continue;  // an auto-reset event was taken by another waiter
    }
    // All: every event must be seen set at one look; then the auto-reset
    // ones are taken. Until then, sleep on the ones that are not set yet.
    std::vector<pollfd> missing;
    for (size_t i = 0; i < n; ++i)
      if (!(fds[i].revents & POLLIN)) missing.push_back(pollfd{events[i]->Fd(), POLLIN, 0});
    if (missing.empty()) {
      if (TakeAutoResetEvents(events)) {
        for (Event* e : events) Acquired(e);
        return kWaitObject0;
      }
      continue;
    }
    if (remaining == 0) return kWaitTimeout;
    // Wake when one of the missing ones is set, then look at all again.
    int w = poll(&missing[0], nfds_t(1), remaining);
    if (w < 0 && errno != EINTR) return kWaitFailed;
    if (w == 0 && RemainingMs(timeoutMs, start) == 0) return kWaitTimeout;
  }
}

}  // namespace zv::platform
