// A remote-control client for tests, the probe and the benches, written
// from the wire format alone: its own framing (JSON lines, and the payload
// after "ScheduleData", "LiveData", "slideImage" and "currentImage") and
// its own JSON, so that a fault in the server's wire code shows here
// rather than being mirrored.
//
// A reader thread collects what the server sends; the waits take a pump
// (the main thread's queue in tests) that runs while they wait for an
// event, never for a fixed time.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zv::test {

struct TRSClientMessage {
  nlohmann::ordered_json JSON;
  std::string Action;
  std::string Payload;   // the bytes after the line, if any
  std::string KeyOrder;  // the keys as the line listed them, comma-separated
};

// The row-id table of "ScheduleData" / "LiveData".
struct TRSClientTable {
  struct Row {
    int64_t RowID = 0, Revision = 0, SlidesRevision = 0;
    std::vector<std::pair<int64_t, int64_t>> Slides;  // slide row id, revision
  };
  int64_t Revision = 0;
  std::vector<Row> Rows;
  bool Valid = false;
};
TRSClientTable ParseRSClientTable(const std::string& Payload);
std::string RSClientSha1(const std::string& Bytes);

using TRSPump = std::function<void()>;

class ThxRemoteTestClient {
 public:
  // Connects to Host:Port, from the local address From when given (any
  // 127.x.y.z on loopback); throws std::runtime_error when that fails.
  ThxRemoteTestClient(const std::string& Host, uint16_t Port, const std::string& From = {});
  ~ThxRemoteTestClient();
  ThxRemoteTestClient(const ThxRemoteTestClient&) = delete;
  ThxRemoteTestClient& operator=(const ThxRemoteTestClient&) = delete;

  // One message as a line ended by LF; false when the socket is gone.
  bool Send(const nlohmann::ordered_json& Message);
  bool SendRaw(const std::string& Bytes);
  bool SendAction(const std::string& Action);
  bool Connect(const std::string& UID, const std::string& Name, int DeviceType = 2);

  // The next message, waiting up to TimeoutMs while Pump runs.
  std::optional<TRSClientMessage> Next(int TimeoutMs, const TRSPump& Pump = {});
  // Skips (and collects in Skipped) messages until one with Action arrives.
  std::optional<TRSClientMessage> WaitFor(const std::string& Action, int TimeoutMs, const TRSPump& Pump = {},
                                          std::vector<TRSClientMessage>* Skipped = nullptr);
  // Everything that arrived so far, without waiting.
  std::vector<TRSClientMessage> TakeAll();
  bool WaitClosed(int TimeoutMs, const TRSPump& Pump = {});
  bool Closed() const { return FClosed.load(); }
  void Close();
  uint64_t Received() const { return FReceived.load(); }

 private:
  void ReadLoop();
  bool ParseBuffer();
  template <class Pred>
  bool WaitUntil(int TimeoutMs, const TRSPump& Pump, Pred Done);

  int FFd = -1;
  std::thread FReader;
  std::mutex FLock;
  std::condition_variable FArrived;
  std::deque<TRSClientMessage> FMessages;
  std::string FBuffer;
  std::atomic<bool> FClosed{false};
  std::atomic<uint64_t> FReceived{0};
  std::mutex FSendLock;
};

}  // namespace zv::test
