// Waiting in thread tests: the main thread keeps running its queue while it
// waits for a condition.
#pragma once

#include "HX.Thread.h"

namespace zv {

// Waits (draining the main-thread queue) until Done holds, at most 5 s.
template <class F>
bool Eventually(F done) {
  for (int i = 0; i < 500; ++i) {
    if (done()) return true;
    ThxThread::CheckSynchronize(10);
  }
  return done();
}

}  // namespace zv
