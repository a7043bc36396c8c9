// The monotonic clock that stands in for the performance counter. Tests
// and probes can hold its millisecond and microsecond readings at a set
// value (a stepped clock); the override is process-wide and safe to set
// while other threads read the clock.
#pragma once

#include <cstdint>

namespace zv::platform {

// Counter ticks of the monotonic clock (nanoseconds) and their frequency.
int64_t PerformanceCounter();
constexpr int64_t kPerformanceFrequency = 1000000000;

// Milliseconds and microseconds of the same clock.
uint64_t MonotonicMs();
uint64_t MonotonicUs();

// While the override is on, MonotonicMs answers Ms and MonotonicUs
// answers Ms x 1000; the performance counter runs on.
void SetMonotonicOverride(uint64_t Ms);
void ClearMonotonicOverride();
bool MonotonicOverridden();

// Sleeps the calling thread for the given milliseconds (0 yields).
void SleepMs(uint32_t ms);

}  // namespace zv::platform
