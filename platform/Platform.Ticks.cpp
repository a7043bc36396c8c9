#include "Platform.Ticks.h"

#include <cerrno>
#include <ctime>
#include <sched.h>

namespace zv::platform {

int64_t PerformanceCounter() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

uint64_t MonotonicMs() { return uint64_t(PerformanceCounter()) / 1000000; }
uint64_t MonotonicUs() { return uint64_t(PerformanceCounter()) / 1000; }

void SleepMs(uint32_t ms) {
  if (ms == 0) {
    sched_yield();
    return;
  }
  timespec ts{time_t(ms / 1000), long(ms % 1000) * 1000000L};
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

}  // namespace zv::platform
