// Waiting in the renderer's tests: a condition is polled while the main
// thread's queue is served (posted paints and view-port events run on it),
// up to 10 s.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "HX.Thread.h"

namespace zv::test {

inline bool WaitUntil(const std::function<bool()>& Condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!Condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    if (!ThxThread::CheckSynchronize(0)) std::this_thread::yield();
  }
  return true;
}

}  // namespace zv::test
