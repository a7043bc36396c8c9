/*
 * Keeps a bounded history of lines for readers on any thread and passes new lines to one handler
 * on the main thread. Log stores each line under the lock and queues DeliverPending unless a call
 * is already queued; DeliverPending takes the whole backlog and calls the handler with the lock
 * released.
 */
#include "ZV.RemoteLog.h"

#include "Platform.MainThread.h"

namespace zv {

ThxRSLog::~ThxRSLog() { platform::RemoveQueuedProcs(this); }

void ThxRSLog::Log(const std::u16string& Msg) {
  if (Msg.empty()) return;
  bool queue = false;
  {
    std::lock_guard<std::mutex> guard(FLock);
    FLines.push_back(Msg);
    if (FLines.size() > kMaxLines) FLines.pop_front();
    if (FOnLog) {
      FPending.push_back(Msg);
      if (FPending.size() > kMaxLines) FPending.pop_front();
      queue = !FDeliveryQueued;
      FDeliveryQueued = true;
    }
  }
  if (queue) platform::QueueProc([this] { DeliverPending(); }, this);
}

void ThxRSLog::DeliverPending() {
  std::deque<std::u16string> lines;
  ThxRSOnLogEvent handler;
  {
    std::lock_guard<std::mutex> guard(FLock);
    lines.swap(FPending);
    handler = FOnLog;
    // Cleared in the same locked step that empties the backlog, so a line logged afterwards queues
    // a new call.
    FDeliveryQueued = false;
  }
  if (handler)
    for (const std::u16string& line : lines) handler(line);
}

std::vector<std::u16string> ThxRSLog::Lines() const {
  std::lock_guard<std::mutex> guard(FLock);
  return {FLines.begin(), FLines.end()};
}

size_t ThxRSLog::Count() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FLines.size();
}

void ThxRSLog::SetOnLog(ThxRSOnLogEvent Handler) {
  std::lock_guard<std::mutex> guard(FLock);
  FOnLog = std::move(Handler);
  if (!FOnLog) FPending.clear();
}

ThxRSLog& RemoteLog() {
  static ThxRSLog log;
  return log;
}

}  // namespace zv
