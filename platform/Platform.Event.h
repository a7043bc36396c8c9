// Events over eventfd, waited on with poll: the stand-in for the kernel
// event objects and their single and multi-object waits.
#pragma once

#include <cstdint>
#include <span>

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

 private:
  int fd_ = -1;
  bool manual_;
};

// Waits for one of (waitAll false) or all of (waitAll true) the events.
// Any: kWaitObject0 + index of the first set event. All: kWaitObject0 once
// every event is set at the same look. kWaitTimeout after the time-out
// (kInfinite waits without limit), kWaitFailed for an empty list, more than
// kMaxWaitObjects entries, a null entry or a failed poll.
uint32_t WaitForEvents(std::span<Event* const> events, bool waitAll, uint32_t timeoutMs);

}  // namespace zv::platform
