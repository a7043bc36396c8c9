/*
 * Talks to the server over one blocking TCP socket, with sending and receiving kept apart. Callers
 * write whole lines under FSendLock, while the reader thread appends received bytes to FBuffer,
 * cuts complete messages out of it and queues them in FMessages under FLock. Next, WaitFor and
 * TakeAll remove messages from that queue, so each message is handed out once. The queue outlasts
 * the connection: what arrived before the close can still be taken. Two free functions decode a
 * table payload and compute a SHA-1 for comparison.
 */
#include "ZV.RemoteTestClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/sha.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>

namespace zv::test {

namespace {

// Moves Pos only on success; a short read leaves both Pos and Value as they were. memcpy is used
// because a field may start at any byte offset, where a cast pointer could be misaligned.
template <class T>
bool ReadLE(const std::string& Bytes, size_t& Pos, T& Value) {
  if (Pos + sizeof(T) > Bytes.size()) return false;
  std::memcpy(&Value, Bytes.data() + Pos, sizeof(T));  // little-endian host
  Pos += sizeof(T);
  return true;
}

// For other actions a "size" key is plain data. Treating it as a length would swallow the lines
// that follow.
bool HasPayload(const std::string& Action) {
  return Action == "ScheduleData" || Action == "LiveData" || Action == "slideImage" || Action == "currentImage";
}

}  // namespace

// The header takes 12 bytes (row count 4, revision 8), each row 28 and each slide 16, so one row
// with two slides is 12 + 28 + 32 = 72 bytes. Counts are not used to reserve memory; one that is
// too large simply ends at the first short read. An early return leaves the rows read so far in
// the table, with Valid still false.
TRSClientTable ParseRSClientTable(const std::string& Payload) {
  TRSClientTable table;
  size_t pos = 0;
  int32_t rows = 0;
  if (!ReadLE(Payload, pos, rows) || !ReadLE(Payload, pos, table.Revision) || rows < 0) return table;
  for (int32_t r = 0; r < rows; ++r) {
    TRSClientTable::Row row;
    int32_t slides = 0;
    if (!ReadLE(Payload, pos, row.RowID) || !ReadLE(Payload, pos, row.Revision) || !ReadLE(Payload, pos, slides) ||
        !ReadLE(Payload, pos, row.SlidesRevision) || slides < 0)
      return table;
    for (int32_t s = 0; s < slides; ++s) {
      std::pair<int64_t, int64_t> slide;
      if (!ReadLE(Payload, pos, slide.first) || !ReadLE(Payload, pos, slide.second)) return table;
      row.Slides.push_back(slide);
    }
    table.Rows.push_back(std::move(row));
  }
  // Bytes left over after the last row make the table invalid too.
  table.Valid = pos == Payload.size();
  return table;
}

std::string RSClientSha1(const std::string& Bytes) {
  unsigned char digest[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(Bytes.data()), Bytes.size(), digest);
  static const char* hex = "0123456789abcdef";
  std::string text;
  for (unsigned char c : digest) {
    text += hex[c >> 4];
    text += hex[c & 15];
  }
  return text;
}

ThxRemoteTestClient::ThxRemoteTestClient(const std::string& Host, uint16_t Port, const std::string& From) {
  FFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(Port);
  sockaddr_in source{};
  source.sin_family = AF_INET;
  // The source port stays 0, so the system picks one and several clients can share a From address.
  const bool bound = From.empty() || (::inet_pton(AF_INET, From.c_str(), &source.sin_addr) == 1 &&
                                      ::bind(FFd, reinterpret_cast<sockaddr*>(&source), sizeof(source)) == 0);
  if (FFd < 0 || !bound || ::inet_pton(AF_INET, Host.c_str(), &address.sin_addr) != 1 ||
      ::connect(FFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    // A destructor does not run for an object whose constructor throws, so the socket has to be
    // closed here.
    if (FFd >= 0) ::close(FFd);
    throw std::runtime_error("cannot connect to " + Host + ":" + std::to_string(Port));
  }
  // Turns off Nagle's delay, so short lines go out at once and do not distort timings.
  const int one = 1;
  ::setsockopt(FFd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
  // Started last, because the thread uses FFd as soon as it runs.
  FReader = std::thread([this] { ReadLoop(); });
}

// The order matters: shutdown wakes the reader from recv, join waits for it to leave, and only
// then is the descriptor closed. Closed earlier, its number could be reused while the reader still
// holds it.
ThxRemoteTestClient::~ThxRemoteTestClient() {
  Close();
  if (FReader.joinable()) FReader.join();
  ::close(FFd);
}

void ThxRemoteTestClient::Close() { ::shutdown(FFd, SHUT_RDWR); }

// Holds the lock for the whole text so that lines from two threads cannot mix. send may accept
// only part, hence the loop; MSG_NOSIGNAL turns a broken connection into a false result instead of
// a SIGPIPE that ends the process.
bool ThxRemoteTestClient::SendRaw(const std::string& Bytes) {
  std::lock_guard<std::mutex> guard(FSendLock);
  size_t sent = 0;
  while (sent < Bytes.size()) {
    const ssize_t n = ::send(FFd, Bytes.data() + sent, Bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += size_t(n);
  }
  return true;
}

// dump escapes line breaks inside strings, so the only LF is the one added at the end.
bool ThxRemoteTestClient::Send(const nlohmann::ordered_json& Message) { return SendRaw(Message.dump() + "\n"); }

bool ThxRemoteTestClient::SendAction(const std::string& Action) { return Send({{"action", Action}}); }

// True means only that the bytes were handed to the socket; a caller that needs the server's
// answer waits for it separately.
bool ThxRemoteTestClient::Connect(const std::string& UID, const std::string& Name, int DeviceType) {
  return Send({{"action", "connect"}, {"uid", UID}, {"device_name", Name}, {"device_type", DeviceType}});
}

void ThxRemoteTestClient::ReadLoop() {
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::recv(FFd, chunk, sizeof(chunk), 0);
    if (n <= 0) break;
    std::lock_guard<std::mutex> guard(FLock);
    FBuffer.append(chunk, size_t(n));
    // One chunk can hold several messages or just a piece of one, so parsing repeats until the
    // buffer has nothing complete left.
    while (ParseBuffer()) {
    }
    FArrived.notify_all();
  }
  std::lock_guard<std::mutex> guard(FLock);
  // Set under FLock so that a waiter cannot test the flag, miss the notification and then go to
  // sleep.
  FClosed = true;
  FArrived.notify_all();
}

// Returns false without consuming anything when more bytes are needed; the same line is then
// parsed again after the next chunk.
bool ThxRemoteTestClient::ParseBuffer() {
  const size_t lf = FBuffer.find('\n');
  if (lf == std::string::npos) return false;
  std::string line = FBuffer.substr(0, lf);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  TRSClientMessage message;
  message.JSON = nlohmann::ordered_json::parse(line, nullptr, false);
  if (message.JSON.is_discarded() || !message.JSON.is_object()) {
    // A bad line is queued under this name rather than dropped, so a test can notice it. Only the
    // line is removed, and reading goes on after its LF.
    message.Action = "!invalid";
    FBuffer.erase(0, lf + 1);
  } else {
    message.Action = message.JSON.value("action", std::string());
    size_t size = 0;
    // A missing, negative or fractional size counts as 0.
    if (HasPayload(message.Action) && message.JSON.contains("size") && message.JSON["size"].is_number_unsigned())
      size = message.JSON["size"].get<size_t>();
    // With the LF at index 40 and a size of 100, the buffer must hold 141 bytes.
    if (FBuffer.size() < lf + 1 + size) return false;  // the payload is still coming
    message.Payload = FBuffer.substr(lf + 1, size);
    FBuffer.erase(0, lf + 1 + size);
    for (auto it = message.JSON.begin(); it != message.JSON.end(); ++it)
      message.KeyOrder += (message.KeyOrder.empty() ? "" : ",") + it.key();
  }
  FMessages.push_back(std::move(message));
  FReceived.fetch_add(1);
  return true;
}

// Pump runs without FLock so that the reader can go on queueing, while Done runs with it held and
// must not lock it again. Done is tested before the deadline, so a timeout of 0 still gives one
// pump and one test.
template <class Pred>
bool ThxRemoteTestClient::WaitUntil(int TimeoutMs, const TRSPump& Pump, Pred Done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  for (;;) {
    if (Pump) Pump();
    std::unique_lock<std::mutex> lock(FLock);
    if (Done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // Woken by the reader; the short bound lets the pump run meanwhile.
    FArrived.wait_for(lock, std::chrono::milliseconds(Pump ? 2 : 50));
  }
}

std::optional<TRSClientMessage> ThxRemoteTestClient::Next(int TimeoutMs, const TRSPump& Pump) {
  if (!WaitUntil(TimeoutMs, Pump, [this] { return !FMessages.empty() || FClosed.load(); })) return std::nullopt;
  std::lock_guard<std::mutex> guard(FLock);
  // WaitUntil has released the lock by now, so another thread may have taken the message; the
  // queue is also empty when the wait ended because of the close.
  if (FMessages.empty()) return std::nullopt;
  TRSClientMessage message = std::move(FMessages.front());
  FMessages.pop_front();
  return message;
}

// One deadline covers the whole search, however many messages are passed over. Those are consumed,
// and lost when Skipped is null, so waiting for two actions in turn works only in their order of
// arrival.
std::optional<TRSClientMessage> ThxRemoteTestClient::WaitFor(const std::string& Action, int TimeoutMs,
                                                             const TRSPump& Pump,
                                                             std::vector<TRSClientMessage>* Skipped) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  for (;;) {
    const int left =
        int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
    if (left < 0) return std::nullopt;
    std::optional<TRSClientMessage> message = Next(left, Pump);
    if (!message) return std::nullopt;
    if (message->Action == Action) return message;
    if (Skipped) Skipped->push_back(std::move(*message));
  }
}

std::vector<TRSClientMessage> ThxRemoteTestClient::TakeAll() {
  std::lock_guard<std::mutex> guard(FLock);
  std::vector<TRSClientMessage> all(std::make_move_iterator(FMessages.begin()), std::make_move_iterator(FMessages.end()));
  FMessages.clear();
  return all;
}

bool ThxRemoteTestClient::WaitClosed(int TimeoutMs, const TRSPump& Pump) {
  return WaitUntil(TimeoutMs, Pump, [this] { return FClosed.load(); });
}

}  // namespace zv::test
