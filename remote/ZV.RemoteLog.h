// The remote-control log: the diagnostic lines of the server, its device
// connections and the delegate, kept in a bounded list (the newest 1,000)
// that the operator's diagnostics and the probe read.
//
// Guarantees: Log may be called from any thread while any other lock is
// held: the list's own lock is a leaf and nothing is called under it. When
// an OnLog handler is set, the lines also reach it on the main thread, in
// order, through at most one queued main-thread call at a time (never one
// call per line). Lines name a device by its name and peer address, never
// by its uid.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace zv {

using ThxRSOnLogEvent = std::function<void(const std::u16string& Msg)>;

class ThxRSLog {
 public:
  static constexpr size_t kMaxLines = 1000;

  ThxRSLog() = default;
  ~ThxRSLog();
  ThxRSLog(const ThxRSLog&) = delete;
  ThxRSLog& operator=(const ThxRSLog&) = delete;

  void Log(const std::u16string& Msg);
  // The kept lines, oldest first.
  std::vector<std::u16string> Lines() const;
  size_t Count() const;
  void SetOnLog(ThxRSOnLogEvent Handler);
  // On the main thread: hands the lines not yet delivered to OnLog.
  void DeliverPending();

 private:
  mutable std::mutex FLock;
  std::deque<std::u16string> FLines;
  std::deque<std::u16string> FPending;  // for OnLog, bounded like FLines
  ThxRSOnLogEvent FOnLog;
  bool FDeliveryQueued = false;
};

// The process-wide remote-control log.
ThxRSLog& RemoteLog();

}  // namespace zv
