// The stand-in for named pipes between our programs: Unix domain sockets in
// the per-user runtime folder, one framing of messages (an ID text and typed
// named values) shared by every program, and a peer check on both ends so
// that only processes of the same user talk to each other.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zv::platform {

class EPipeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The codes are part of the wire format: never renumber them.
enum class ThxPipeValueType : uint8_t { Int32 = 1, Int64 = 2, Text = 3, Boolean = 4 };

struct ThxPipeValue {
  std::string Name;  // UTF-8
  ThxPipeValueType Type = ThxPipeValueType::Int32;
  int64_t Number = 0;  // Int32, Int64 and Boolean (0 or 1)
  std::string Text;    // Text, UTF-8
};

struct ThxPipeFrame {
  std::string ID;  // UTF-8
  std::vector<ThxPipeValue> Values;
};

// Wire form: "ZVP1", a 32-bit little-endian body length, then the body: the
// ID as a string, a 32-bit value count, and per value its name (string), its
// type byte and its payload (Int32: 4 bytes, Int64: 8 bytes, Boolean: 1 byte,
// Text: a string). A string is a 32-bit byte count and the bytes.
inline constexpr uint32_t kMaxPipeFrameBody = 16u << 20;
std::string EncodePipeFrame(const ThxPipeFrame& frame);
// Decodes one whole frame (header included); false for anything malformed,
// truncated, oversized or followed by extra bytes.
bool DecodePipeFrame(std::string_view bytes, ThxPipeFrame& frame);

// The socket file of a pipe name inside the runtime folder. Names are plain
// file names: empty names, "." and "..", and names holding "/" or NUL raise
// EPipeError, as does a path too long for a socket address.
std::string PipeSocketPath(const std::string& name);

// True when the process at the other end of a connected socket runs as
// ExpectedUid (SO_PEERCRED).
bool PeerHasUid(int fd, uid_t expected_uid);

inline constexpr int kPipeConnectTimeoutMs = 2500;
// How long one side waits for the other's next frame once connected.
inline constexpr int kPipeReplyTimeoutMs = 10000;

// One request and its reply over a fresh connection: connects (waiting up to
// ConnectTimeoutMs while the server's backlog is full; an absent server fails
// at once), checks that the server runs as our user, sends the request and
// waits for the reply. False with a readable reason when any step fails.
bool PipeTransact(const std::string& name, const ThxPipeFrame& request, ThxPipeFrame& reply, std::string& error,
                  int connect_timeout_ms = kPipeConnectTimeoutMs, int reply_timeout_ms = kPipeReplyTimeoutMs);

// A server on one pipe name. Each accepted connection runs on a thread of
// its own and may carry any number of requests; every request is answered
// with the frame the handler fills. Connections from other users are closed
// unanswered. The handler runs on the connection threads.
class ThxPipeListener {
 public:
  using Handler = std::function<void(const ThxPipeFrame& request, ThxPipeFrame& reply)>;

  ThxPipeListener(std::string name, Handler handler);
  ~ThxPipeListener();  // Stop
  ThxPipeListener(const ThxPipeListener&) = delete;
  ThxPipeListener& operator=(const ThxPipeListener&) = delete;

  // Binds the socket (mode 0600) and starts accepting. A stale socket file
  // left by a dead server is replaced; a live server on the same name raises
  // EPipeError, as does any other failure.
  void Start();
  // Stops accepting, ends open connections, waits for their threads and
  // removes the socket file (when it is still ours).
  void Stop();
  bool Active() const;
  const std::string& Name() const { return name_; }

 private:
  struct State;
  std::string name_;
  Handler handler_;
  std::shared_ptr<State> state_;
};

}  // namespace zv::platform
