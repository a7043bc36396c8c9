/*
 * Reads the monotonic clock in nanoseconds and derives milliseconds and microseconds from it,
 * unless an override is set. The override is a flag and a value, both atomic, so readers take no
 * lock.
 */
#include "Platform.Ticks.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <sched.h>

namespace zv::platform {

int64_t PerformanceCounter() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

namespace {

std::atomic<bool> g_overridden{false};
std::atomic<uint64_t> g_override_ms{0};

}  // namespace

uint64_t MonotonicMs() {
  if (g_overridden.load(std::memory_order_acquire)) return g_override_ms.load(std::memory_order_relaxed);
  return uint64_t(PerformanceCounter()) / 1000000;
}

uint64_t MonotonicUs() {
  if (g_overridden.load(std::memory_order_acquire)) return g_override_ms.load(std::memory_order_relaxed) * 1000;
  return uint64_t(PerformanceCounter()) / 1000;
}

void SetMonotonicOverride(uint64_t Ms) {
  // The value goes in before the flag is released, so a reader that sees the flag also sees this
  // value or a later one.
  g_override_ms.store(Ms, std::memory_order_relaxed);
  g_overridden.store(true, std::memory_order_release);
}

void ClearMonotonicOverride() { g_overridden.store(false, std::memory_order_release); }

bool MonotonicOverridden() { return g_overridden.load(std::memory_order_acquire); }

void SleepMs(uint32_t ms) {
  if (ms == 0) {
    sched_yield();
    return;
  }
  timespec ts{time_t(ms / 1000), long(ms % 1000) * 1000000L};
  // An interrupted nanosleep leaves the remaining time in ts, so the retry sleeps only the rest.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

}  // namespace zv::platform
