// What stands in for the window messages that other programs send to the
// main window: requests on a socket named after the main window's class
// ("TFormZevarinthalMain") in the user's runtime folder. A request's ID is
// the message number as text ("37073": a second start hands its file over,
// "37068": the helper asks for the window to bring forward) or a word of our
// own ("status": a read-only report for the probe).
//
// Guarantees:
// - Requests are answered on the main thread, as window messages are: the
//   connection thread queues the request to the main thread's queue and
//   waits for its answer. A request that the main thread does not answer
//   in time, or that arrives while the link stops, is answered with the
//   value "Error" and never runs later.
// - Only processes of the same user reach the socket (the transport's peer
//   check).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Platform.PipeTransport.h"

namespace zv {

inline constexpr char kMainWindowClassName[] = "TFormZevarinthalMain";
inline constexpr char kMainLinkStatusRequest[] = "status";

// One request to the running program and its reply; false (with Error set)
// when no program answers.
bool SendMainWindowRequest(const platform::ThxPipeFrame& Request, platform::ThxPipeFrame& Reply,
                           std::string& Error, int ReplyTimeoutMs = 5000);

// A value of a frame, or null.
const platform::ThxPipeValue* FindPipeValue(const platform::ThxPipeFrame& Frame, const std::string& Name);
std::string PipeText(const platform::ThxPipeFrame& Frame, const std::string& Name);
void AddPipeText(platform::ThxPipeFrame& Frame, const std::string& Name, const std::string& Text);
void AddPipeInt64(platform::ThxPipeFrame& Frame, const std::string& Name, int64_t Value);
void AddPipeBoolean(platform::ThxPipeFrame& Frame, const std::string& Name, bool Value);

class ThxMainWindowLink {
 public:
  // Handler runs on the main thread and fills the reply.
  using Handler = std::function<void(const platform::ThxPipeFrame& Request, platform::ThxPipeFrame& Reply)>;
  // Name defaults to the main window's class name.
  explicit ThxMainWindowLink(Handler AHandler, std::string Name = kMainWindowClassName);
  ~ThxMainWindowLink();  // Stop
  ThxMainWindowLink(const ThxMainWindowLink&) = delete;
  ThxMainWindowLink& operator=(const ThxMainWindowLink&) = delete;

  // Raises platform::EPipeError when the socket cannot be served (another
  // live program holds the name).
  void Start();
  void Stop();
  bool Active() const;

  // How long a connection waits for the main thread.
  static constexpr int kMainThreadWaitMs = 4000;

 private:
  struct TState;
  std::shared_ptr<TState> FState;
  std::unique_ptr<platform::ThxPipeListener> FListener;
};

}  // namespace zv
