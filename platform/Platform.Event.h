// Events over eventfd, waited on with poll: the stand-in for the kernel
// event objects and their single and multi-object waits.
//
// A set releases the threads that wait on a manual-reset event at that
// moment, even when the event is reset again before they run (as the
// kernel's set does): each set counts a generation, and each waiting
// thread is listed with the events it waits on and woken through its own
// eventfd. A wait that sees a newer generation than the one it began with
// was released by a set. The event's own eventfd stays readable exactly
// while it is set, for those who poll it beside other descriptors.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

namespace zv::platform {

// Wait results, with the numbers the callers compare against.
constexpr uint32_t kWaitObject0 = 0;
constexpr uint32_t kWaitAbandoned0 = 128;
constexpr uint32_t kWaitIoCompletion = 192;
constexpr uint32_t kWaitTimeout = 258;
constexpr uint32_t kWaitFailed = 0xFFFFFFFF;
constexpr uint32_t kInfinite = 0xFFFFFFFF;
constexpr int kMaxWaitObjects = 64;

// A manual-reset event stays set until reset; an auto-reset event is reset
// by the one wait that it releases.
class Event {
 public:
  Event(bool manualReset, bool initialState);
  ~Event();
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Set();
  void Reset();
  // Looks at the state without changing it (also for auto-reset events).
  bool Peek() const;
  // kWaitObject0 when set (an auto-reset event is reset by it), kWaitTimeout,
  // or kWaitFailed.
  uint32_t Wait(uint32_t timeoutMs);

  bool ManualReset() const { return manual_; }
  int Fd() const { return fd_; }

  // Takes the set state (resets the event); true when this caller found it
  // set. The waits use it to release one waiter of an auto-reset event.
  bool Consume();

  // Sets so far (each set of an event that was not set counts one).
  uint64_t Generation() const { return generation_.load(std::memory_order_acquire); }

  // A waiting thread's wake-up, listed with the events it waits on.
  struct Waiter {
    int fd = -1;
  };
  // Lists W and answers the generation as of then.
  uint64_t AddWaiter(Waiter* W);
  void RemoveWaiter(Waiter* W);
  // Threads waiting on this event now.
  size_t Waiters();

 private:
  int fd_ = -1;
  bool manual_;
  std::atomic<uint64_t> generation_{0};
  // Guards waiters_ and makes a set and its wake-ups one step against a
  // waiter's listing; innermost, held only briefly.
  std::mutex waitersLock_;
  std::vector<Waiter*> waiters_;
};

// Waits for one of (waitAll false) or all of (waitAll true) the events.
// Any: kWaitObject0 + index of the first set event. All: kWaitObject0 once
// every event is set at the same look. kWaitTimeout after the time-out
// (kInfinite waits without limit), kWaitFailed for an empty list, more than
// kMaxWaitObjects entries, a null entry or a failed poll.
uint32_t WaitForEvents(std::span<Event* const> events, bool waitAll, uint32_t timeoutMs);

}  // namespace zv::platform
