// Reading a connection's messages: one JSON object per LF-ended line, at
// most 1,024,000 bytes before the LF, read from a byte source (a socket in
// the server, memory or a file in tests and the probe).
//
// What is dropped stays small and local: a line that is too long is skipped
// to its own LF, a line that is not JSON, not an object, or nested deeper
// than 16 levels is dropped alone, and the lines after it are still read. A
// line that has begun and is still unfinished 6 s later closes the
// connection, so one stalled client cannot hold its service thread for ever.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "HX.JSONUtils.h"

namespace zv {

inline constexpr size_t kRSMaxLineBytes = 1024000;
inline constexpr int kRSMaxJSONDepth = 16;
inline constexpr uint64_t kRSUnfinishedLineMs = 6000;
inline constexpr int kRSReceiveWaitMs = 100;

class IhxByteSource {
 public:
  virtual ~IhxByteSource() = default;
  // Waits up to TimeoutMs for bytes and appends what arrived to Buffer;
  // false once the peer has closed and nothing more will come.
  virtual bool Receive(std::string& Buffer, int TimeoutMs) = 0;
};

enum class ThxRSLineDrop : uint8_t { None, TooLong, NotJSON, NotObject, TooDeep };
enum class ThxRSCloseReason : uint8_t { None, PeerClosed, UnfinishedLine };

const char* RSLineDropText(ThxRSLineDrop Drop);
const char* RSCloseReasonText(ThxRSCloseReason Reason);

struct ThxRSLineResult {
  std::unique_ptr<ThxJSONObject> JSON;  // null: no message this time
  ThxRSLineDrop Dropped = ThxRSLineDrop::None;
};

// The input side of one connection, with its buffer.
class ThxJSONLineReader {
 public:
  using ThxClockMs = std::function<uint64_t()>;
  // ClockMs defaults to the monotonic clock; tests step it.
  explicit ThxJSONLineReader(IhxByteSource& Source, ThxClockMs ClockMs = nullptr);

  // One message. With nothing buffered it waits up to 100 ms for data; a
  // begun line is waited for until its LF, the peer's close or 6 s.
  ThxRSLineResult ReadJSONLine();
  bool Closed() const { return FCloseReason != ThxRSCloseReason::None; }
  ThxRSCloseReason CloseReason() const { return FCloseReason; }

 private:
  bool Receive();
  ThxRSLineResult TakeLine(size_t LineEnd);

  IhxByteSource& FSource;
  ThxClockMs FClockMs;
  std::string FBuffer;
  bool FSkipping = false;  // inside a line too long to keep, until its LF
  ThxRSCloseReason FCloseReason = ThxRSCloseReason::None;
};

// The deepest nesting of objects and arrays in a JSON text (strings skipped).
int RSJSONDepth(std::string_view Text);

}  // namespace zv
