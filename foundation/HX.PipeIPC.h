// Messages between our programs: an ID text and a set of typed named values
// (32-bit integer, 64-bit integer, text, Boolean), sent as one request with
// one reply over the platform's socket transport. The same code and framing
// serve every program, so each value comes back by its name with its type.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform.PipeTransport.h"

namespace zv {

class ThxPipeMessage {
 public:
  std::u16string ID;

  // Setting a name that is present replaces its value and type.
  void SetInteger(std::u16string_view name, int32_t value);
  void SetInt64(std::u16string_view name, int64_t value);
  void SetString(std::u16string_view name, std::u16string_view value);
  void SetBoolean(std::u16string_view name, bool value);

  bool Exists(std::u16string_view name) const;
  // Messages come from other programs, so reads never raise: a missing name
  // or a value of another kind reads as 0, "" or false. The integer reads
  // accept any integer or Boolean value (GetInteger keeps the low 32 bits).
  int32_t GetInteger(std::u16string_view name) const;
  int64_t GetInt64(std::u16string_view name) const;
  std::u16string GetString(std::u16string_view name) const;
  bool GetBoolean(std::u16string_view name) const;

  // The wire form of the message (UTF-8 ID, names and texts).
  platform::ThxPipeFrame ToFrame() const;
  static ThxPipeMessage FromFrame(platform::ThxPipeFrame frame);

 private:
  const platform::ThxPipeValue* Find(std::u16string_view name) const;
  void Set(platform::ThxPipeValue value);
  platform::ThxPipeFrame frame_;  // the values; its ID stays empty
};

// The current local date and time as a request ID ("yyyy-mm-dd hh:nn:ss").
std::u16string PipeRequestID();

// One attempt: connects to the pipe (2500 ms connection time-out), gives the
// request the current date and time as its ID, sends it and waits for the
// reply. Nothing without a connection or a readable reply; Failure, when
// given, then says why. Raises nothing.
std::optional<ThxPipeMessage> SendPipeRequest(const std::u16string& pipe_name, ThxPipeMessage& request,
                                              std::u16string* failure = nullptr);

// The callers' retry rule: up to Tries attempts, PauseMs apart.
inline constexpr int kPipeTries = 5;
inline constexpr int kPipeTryPauseMs = 100;
std::optional<ThxPipeMessage> SendPipeRequestTries(const std::u16string& pipe_name, ThxPipeMessage& request,
                                                   std::u16string* failure = nullptr, int tries = kPipeTries,
                                                   int pause_ms = kPipeTryPauseMs);

// The servers' answer to a request: ID "Response %d" with the server's
// running count of answered requests, and "Result" 1.
void SetPipeResponse(ThxPipeMessage& reply, int32_t answered_count);

// A pipe server: each request reaches OnPipeRequest on one of the server's
// threads with the reply to fill.
class ThxPipeServer {
 public:
  using RequestHandler = std::function<void(const ThxPipeMessage& request, ThxPipeMessage& reply)>;

  ThxPipeServer() = default;
  ~ThxPipeServer();
  ThxPipeServer(const ThxPipeServer&) = delete;
  ThxPipeServer& operator=(const ThxPipeServer&) = delete;

  std::u16string ServerName;
  RequestHandler OnPipeRequest;
  // Kept for the callers' settings; every connection gets a thread of its own.
  int MinThreadPool = 1;

  // Raises platform::EPipeError when the pipe cannot be served.
  void Start();
  void Stop();
  bool Active() const;

 private:
  std::unique_ptr<platform::ThxPipeListener> listener_;
};

}  // namespace zv
