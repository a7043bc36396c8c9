// The monotonic clock that stands in for the performance counter.
#pragma once

#include <cstdint>

namespace zv::platform {

// Counter ticks of the monotonic clock (nanoseconds) and their frequency.
int64_t PerformanceCounter();
constexpr int64_t kPerformanceFrequency = 1000000000;

// Milliseconds and microseconds of the same clock.
uint64_t MonotonicMs();
uint64_t MonotonicUs();

// Sleeps the calling thread for the given milliseconds (0 yields).
void SleepMs(uint32_t ms);

}  // namespace zv::platform
