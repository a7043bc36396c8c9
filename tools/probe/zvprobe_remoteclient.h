// A remote-control client for the probes: one connection to the program's
// remote server on loopback, read the way a phone or tablet reads it (one
// JSON object per LF-ended line, and after "ScheduleData", "LiveData",
// "slideImage" and "currentImage" the "size" bytes the line announces).
//
// A reader thread collects what the server sends, so that the server's
// writes never wait on the probe.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "HX.JSONUtils.h"

namespace zv::probe {

struct TRemoteMessage {
  ThxJSONObject JSON;
  std::string Action;    // "!invalid" for a line that is not a JSON object
  std::string Payload;   // the bytes after the line, if any
  std::string KeyOrder;  // the keys as the line listed them, comma-separated
};

// The payload's SHA-1 in lower-case hex.
std::string RemotePayloadSha1(const std::string& Bytes);

class TProbeRemoteClient {
 public:
  // Connects to 127.0.0.1:Port; throws probe::Error when that fails.
  explicit TProbeRemoteClient(uint16_t Port);
  ~TProbeRemoteClient();
  TProbeRemoteClient(const TProbeRemoteClient&) = delete;
  TProbeRemoteClient& operator=(const TProbeRemoteClient&) = delete;

  // Bytes as they are (a line with its LF); false when the socket is gone.
  bool SendRaw(const std::string& Bytes);
  // The device leaves: the connection is shut down, the server sees it close.
  void Close();
  // The next message, waiting up to TimeoutMs; none once the server closed.
  std::optional<TRemoteMessage> Next(int TimeoutMs);
  // Everything that arrived so far, without waiting.
  std::vector<TRemoteMessage> TakeAll();
  bool Closed() const { return FClosed.load(); }

 private:
  void ReadLoop();
  bool TakeMessage();

  int FFd = -1;
  std::thread FReader;
  std::mutex FLock;
  std::condition_variable FArrived;
  std::deque<TRemoteMessage> FMessages;
  std::string FBuffer;
  std::atomic<bool> FClosed{false};
};

}  // namespace zv::probe
