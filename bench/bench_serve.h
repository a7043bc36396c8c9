// What the benchmarks that run windows share: the foundation's message
// services made once per process, and the main thread's queues served
// (Qt's and the synchronised procedures') until a condition holds.
#pragma once

#include <QCoreApplication>

#include <chrono>
#include <functional>

#include "HX.LogList.h"
#include "HX.MsgHandler.h"
#include "HX.Sync.h"
#include "HX.Thread.h"

namespace zv::bench {

inline void EnsureFoundation() {
  static const bool started = [] {
    InitializeHXSync();
    InitializeHXMsgHandler();
    InitializeHXLogList();
    return true;
  }();
  (void)started;
}

// False when Done did not hold within 30 s.
inline bool Serve(const std::function<bool()>& Done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!Done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    ThxThread::CheckSynchronize(1);
  }
  return true;
}

}  // namespace zv::bench
