/*
 * Turns the byte stream of one loopback connection into whole messages. A reader thread appends
 * what it receives to FBuffer, and TakeMessage cuts finished messages off its front into
 * FMessages, from which Next and TakeAll hand them to the caller. FLock guards both the buffer and
 * the queue, and FArrived wakes a waiting Next on new data or on the end of the connection.
 */
#include "zvprobe_remoteclient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "HX.Digest.h"
#include "HX.SysUtils.h"
#include "zvprobe.h"

namespace zv::probe {

namespace {

// The server's messages that carry bytes after their line.
bool HasPayload(const std::string& Action) {
  // An action missing here would have its payload read as further JSON lines, and the messages
  // after it would go out of step.
  return Action == "ScheduleData" || Action == "LiveData" || Action == "slideImage" || Action == "currentImage";
}

}  // namespace

std::string RemotePayloadSha1(const std::string& Bytes) {
  return Utf16ToUtf8(HashBytes(hkSHA1, Bytes.data(), Bytes.size()));
}

TProbeRemoteClient::TProbeRemoteClient(uint16_t Port) {
  FFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(Port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (FFd < 0 || ::connect(FFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    // The destructor does not run when the constructor throws, so the socket is closed here.
    if (FFd >= 0) ::close(FFd);
    throw Error("cannot connect to 127.0.0.1:" + std::to_string(Port));
  }
  const int one = 1;
  ::setsockopt(FFd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
  // Started in the body, when the lock, queue and buffer exist: FReader is declared before them,
  // so an initialiser would start the thread too early.
  FReader = std::thread([this] { ReadLoop(); });
}

TProbeRemoteClient::~TProbeRemoteClient() {
  // The shutdown makes a blocked recv return, so the join can end. The descriptor is closed only
  // after that, or its number could be reused while the reader still holds it.
  Close();
  if (FReader.joinable()) FReader.join();
  ::close(FFd);
}

void TProbeRemoteClient::Close() { ::shutdown(FFd, SHUT_RDWR); }

bool TProbeRemoteClient::SendRaw(const std::string& Bytes) {
  size_t sent = 0;
  while (sent < Bytes.size()) {
    // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a broken connection
    // into an error return instead of a SIGPIPE that would end the process.
    const ssize_t n = ::send(FFd, Bytes.data() + sent, Bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += size_t(n);
  }
  return true;
}

void TProbeRemoteClient::ReadLoop() {
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::recv(FFd, chunk, sizeof(chunk), 0);
    if (n <= 0) break;
    std::lock_guard<std::mutex> guard(FLock);
    FBuffer.append(chunk, size_t(n));
    // One recv can bring several messages or only a piece of one; an unfinished rest stays in
    // FBuffer for the next chunk.
    while (TakeMessage()) {
    }
    FArrived.notify_all();
  }
  std::lock_guard<std::mutex> guard(FLock);
  // Set under the lock although it is atomic: otherwise a Next that has just tested its condition
  // could miss the notification and sleep out its time.
  FClosed = true;
  FArrived.notify_all();
}

// One whole message off the front of the buffer (under FLock); false while
// its line or its payload is still coming.
bool TProbeRemoteClient::TakeMessage() {
  const size_t lf = FBuffer.find('\n');
  if (lf == std::string::npos) return false;
  std::string line = FBuffer.substr(0, lf);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  TRemoteMessage message;
  // With exceptions off, a malformed line gives a discarded value, not a throw that would end the
  // process from the reader thread.
  message.JSON = ThxJSONObject::parse(line, nullptr, false);
  if (message.JSON.is_discarded() || !message.JSON.is_object()) {
    message.Action = "!invalid";
    FBuffer.erase(0, lf + 1);
  } else {
    const ThxJSONObject& json = message.JSON;
    if (json.contains("action") && json["action"].is_string()) message.Action = json["action"].get<std::string>();
    size_t size = 0;
    if (HasPayload(message.Action) && json.contains("size") && json["size"].is_number_unsigned())
      size = json["size"].get<size_t>();
    // Nothing is erased yet, so the line is parsed again when more arrives. For
    // {"action":"LiveData","size":3} the LF is at index 30, and the message is whole at 30 + 1 + 3
    // = 34 bytes.
    if (FBuffer.size() < lf + 1 + size) return false;
    message.Payload = FBuffer.substr(lf + 1, size);
    FBuffer.erase(0, lf + 1 + size);
    for (auto it = json.begin(); it != json.end(); ++it)
      message.KeyOrder += (message.KeyOrder.empty() ? "" : ",") + it.key();
  }
  FMessages.push_back(std::move(message));
  return true;
}

// Messages already queued still come out after the connection closed. An empty result means either
// a time-out or the end, which Closed() tells apart; a negative time-out counts as zero.
std::optional<TRemoteMessage> TProbeRemoteClient::Next(int TimeoutMs) {
  std::unique_lock<std::mutex> lock(FLock);
  FArrived.wait_for(lock, std::chrono::milliseconds(TimeoutMs < 0 ? 0 : TimeoutMs),
                    [this] { return !FMessages.empty() || FClosed.load(); });
  if (FMessages.empty()) return std::nullopt;
  TRemoteMessage message = std::move(FMessages.front());
  FMessages.pop_front();
  return message;
}

std::vector<TRemoteMessage> TProbeRemoteClient::TakeAll() {
  std::lock_guard<std::mutex> guard(FLock);
  std::vector<TRemoteMessage> all(std::make_move_iterator(FMessages.begin()), std::make_move_iterator(FMessages.end()));
  FMessages.clear();
  return all;
}

}  // namespace zv::probe
