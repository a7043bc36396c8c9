// The helper program's end of its link with the main program: the pipe
// server "ZVN_HELPER_PIPE" that turns the main program's requests into two
// events for the helper's main window, the notices the helper sends to the
// main program's "ZVN_PIPE", and finding or starting the main program.
//
// Guarantees:
// - Every answered request carries "Response %d" with the running count of
//   answered requests (the first is Response 1) and a "Result".
// - A data-changed request before the window set its events is answered
//   with Result 1 and otherwise ignored (the first refresh looks at every
//   row anyway); a message request then is answered with Result 1 and
//   handed to the message event once it is set, so that an exit asked for
//   during start-up still ends the helper.
// - Notices go through a sender thread of their own: the caller never waits
//   for the main program (five tries of up to 10 s each would freeze it).
//   Of the progress notices (MessageID 3) still waiting only the latest is
//   sent; every other notice is sent, in order.
//
// Threads: the events run on the pipe server's threads (the receivers store
// values under a lock and post messages). PostNotice from any thread.
// Lock order: FEventLock and FNoticeLock are leaves; no call is made while
// either is held.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "HX.HelperConnection.h"
#include "HX.PipeIPC.h"

namespace zv {

inline constexpr int32_t kHelperNoticeProgress = 3;
inline constexpr int32_t kHelperNoticeFinished = 4;

class ThxZevarinthalConnection {
 public:
  using TDataChangeEvent = std::function<void(const std::u16string& ProfileName, int32_t RecType, int64_t RowID)>;
  using TMessageEvent = std::function<int32_t(int32_t MessageID)>;

  // Starts the server; raises platform::EPipeError when the pipe cannot be
  // served.
  ThxZevarinthalConnection();
  ~ThxZevarinthalConnection();  // stops the server, sends what waits, ends the sender
  ThxZevarinthalConnection(const ThxZevarinthalConnection&) = delete;
  ThxZevarinthalConnection& operator=(const ThxZevarinthalConnection&) = delete;

  void SetOnDataChange(TDataChangeEvent Event);
  void SetOnMessage(TMessageEvent Event);
  int32_t RequestCount() const { return FRequestCount.load(); }

  // Up to five attempts 100 ms apart to send request 2 ("MessageID",
  // "MessageValue") to the main program; the reply's "Result", 0 without one.
  // Blocks the caller.
  static int32_t SendPipeMessage(int32_t MessageID, int32_t MessageValue);
  // Queues the notice for the sender thread (see above).
  void PostNotice(int32_t MessageID, int32_t MessageValue);
  // Waits until every queued notice was sent or given up.
  void FlushNotices();

  // Whether the main program's window link answers.
  static bool ZevarinthalRunning();
  // Brings the running main program forward (it raises its own window), or
  // starts "zevarinthal" from the helper's folder; false when that failed.
  static bool CreateZevarinthal();

 private:
  void ExecuteRequest(const ThxPipeMessage& Request, ThxPipeMessage& Reply);
  int32_t HandleRequest(const ThxPipeMessage& Request);
  void NoticeLoop();

  std::unique_ptr<ThxPipeServer> FPipe;
  std::atomic<int32_t> FRequestCount{0};
  std::mutex FEventLock;
  TDataChangeEvent FOnDataChange;
  TMessageEvent FOnMessage;
  std::vector<int32_t> FEarlyMessages;  // messages before FOnMessage was set

  struct TNotice {
    int32_t MessageID, MessageValue;
  };
  std::mutex FNoticeLock;
  std::condition_variable FNoticeCv;
  std::deque<TNotice> FNotices;
  bool FSending = false;
  bool FEnding = false;
  std::thread FSender;
};

// The process-wide connection, made (and its server started) on first use.
ThxZevarinthalConnection& GetZevarinthalConnection();
void FreeZevarinthalConnection();

}  // namespace zv
