/*
 * Exchanges typed request and reply messages between processes of one user over Unix domain
 * sockets. A client call encodes its request, connects, checks the server's user, then sends and
 * waits for one frame. On the server an acceptor thread gives each admitted connection a thread of
 * its own, which loops through reading a frame, calling the handler and writing the reply.
 * Transfers wait in poll against an absolute deadline, so a slow peer cannot stretch a message by
 * trickling bytes. The listener's threads share one State, whose wake pipe ends their waits; Stop
 * joins the acceptor first and the connection threads after it.
 */
#include "Platform.PipeTransport.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <list>
#include <mutex>
#include <thread>

#include "Platform.RuntimeDir.h"

namespace zv::platform {
namespace {

constexpr char kMagic[4] = {'Z', 'V', 'P', '1'};
// Four magic bytes and the four-byte body length.
constexpr size_t kHeaderSize = 8;
constexpr size_t kMaxConnections = 64;

using Clock = std::chrono::steady_clock;

std::string ErrnoText(int err) { return std::strerror(err); }

// --- framing --------------------------------------------------------------

void PutU32(std::string& out, uint32_t v) {
  // Shifting makes the byte order independent of the machine: 0x01020304 is written as 04 03 02
  // 01.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutU64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutString(std::string& out, const std::string& s) {
  PutU32(out, static_cast<uint32_t>(s.size()));
  out += s;
}

// Cursor over a received body. It keeps pos_ <= bytes_.size(), so the unsigned subtraction in each
// length check cannot wrap. The view does not own the bytes, which must outlive the reader. After
// a failed read the position may already be past a string's length field, so decoding has to be
// given up.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool U8(uint8_t& v) {
    if (bytes_.size() - pos_ < 1) return false;
    v = static_cast<uint8_t>(bytes_[pos_++]);
    return true;
  }
  bool U32(uint32_t& v) {
    if (bytes_.size() - pos_ < 4) return false;
    v = 0;
    // The cast to uint8_t comes first because char may be signed: byte 0x80 would otherwise widen
    // to a negative number and set the higher bits too.
    for (int i = 0; i < 4; ++i) v |= uint32_t(static_cast<uint8_t>(bytes_[pos_ + i])) << (8 * i);
    pos_ += 4;
    return true;
  }
  bool U64(uint64_t& v) {
    if (bytes_.size() - pos_ < 8) return false;
    v = 0;
    for (int i = 0; i < 8; ++i) v |= uint64_t(static_cast<uint8_t>(bytes_[pos_ + i])) << (8 * i);
    pos_ += 8;
    return true;
  }
  bool String(std::string& s) {
    uint32_t n = 0;
    // The length is compared with what is left, not added to pos_, so a huge n cannot overflow the
    // check.
    if (!U32(n) || bytes_.size() - pos_ < n) return false;
    s.assign(bytes_.substr(pos_, n));
    pos_ += n;
    return true;
  }
  bool AtEnd() const { return pos_ == bytes_.size(); }
  size_t Remaining() const { return bytes_.size() - pos_; }

 private:
  std::string_view bytes_;
  size_t pos_ = 0;
};

// Decodes into a local frame and moves it out at the end, so the caller's frame is unchanged when
// this returns false.
bool DecodeBody(std::string_view body, ThxPipeFrame& frame) {
  Reader r(body);
  ThxPipeFrame out;
  uint32_t count = 0;
  if (!r.String(out.ID) || !r.U32(count)) return false;
  // Each value takes at least 6 bytes: refuse counts the body cannot hold
  // before reserving anything for them.
  if (count > r.Remaining() / 6) return false;
  // The smallest value is an empty name (4 bytes), a type byte and a Boolean byte, 6 in all. With
  // 13 bytes left, a count of 2 passes and 3 is refused, which bounds this reservation by the size
  // of the body.
  out.Values.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    ThxPipeValue v;
    uint8_t type = 0;
    if (!r.String(v.Name) || !r.U8(type)) return false;
    // The enum has uint8_t as its underlying type, so any byte can be held here; unknown codes end
    // in the default case.
    v.Type = static_cast<ThxPipeValueType>(type);
    switch (v.Type) {
      case ThxPipeValueType::Int32: {
        uint32_t n = 0;
        if (!r.U32(n)) return false;
        // Going through int32_t restores the sign: 0xFFFFFFFF becomes -1, where direct widening
        // would give 4294967295.
        v.Number = static_cast<int32_t>(n);
        break;
      }
      case ThxPipeValueType::Int64: {
        uint64_t n = 0;
        if (!r.U64(n)) return false;
        v.Number = static_cast<int64_t>(n);
        break;
      }
      case ThxPipeValueType::Boolean: {
        uint8_t b = 0;
        // Accepts just the two bytes that EncodePipeFrame writes for a Boolean.
        if (!r.U8(b) || b > 1) return false;
        v.Number = b;
        break;
      }
      case ThxPipeValueType::Text:
        if (!r.String(v.Text)) return false;
        break;
      default:
        return false;
    }
    out.Values.push_back(std::move(v));
  }
  // Bytes left after the last value make the whole body malformed.
  if (!r.AtEnd()) return false;
  frame = std::move(out);
  return true;
}

// Checks size, magic and length limit in that order; ReadFrame relies on the limit before it
// allocates the body.
bool HeaderLength(std::string_view header, uint32_t& length) {
  if (header.size() < kHeaderSize || std::memcmp(header.data(), kMagic, 4) != 0) return false;
  Reader r(header.substr(4, 4));
  return r.U32(length) && length <= kMaxPipeFrameBody;
}

// --- socket helpers ---------------------------------------------------------

class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { Reset(); }
  Fd(Fd&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
  Fd& operator=(Fd&& o) noexcept {
    if (this != &o) {
      // Closes the descriptor held so far before taking over the other one.
      Reset();
      fd_ = o.fd_;
      o.fd_ = -1;
    }
    return *this;
  }
  int get() const { return fd_; }
  void Reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

// The path and its final NUL must fit sun_path; PipeSocketPath ensures this by refusing longer
// paths.
sockaddr_un AddressOf(const std::string& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return addr;
}

int MsLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  // Never negative, because poll takes a negative time-out as waiting for ever. A deadline already
  // past gives 0, which still checks readiness once.
  return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for Events on the socket (or for Wake, when given, to become
// readable). 1 ready, 0 time-out or woken, -1 error.
int WaitFd(int fd, short events, Clock::time_point deadline, int wake_fd = -1) {
  for (;;) {
    pollfd fds[2] = {{fd, events, 0}, {wake_fd, POLLIN, 0}};
    // The remaining time is worked out anew in each round, so interrupting signals do not lengthen
    // the wait.
    int n = ::poll(fds, wake_fd >= 0 ? 2 : 1, MsLeft(deadline));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) return 0;
    // The wake descriptor is looked at before the socket, so a stop request wins even when data is
    // waiting.
    if (wake_fd >= 0 && fds[1].revents) return 0;
    // Also reached when poll reports a hang-up or an error on the socket; the recv or send that
    // follows tells which.
    return 1;
  }
}

// Reads exactly Count bytes. 1 done, 0 the peer closed before the first
// byte, -1 error, time-out or a close in the middle.
int ReadExact(int fd, char* buf, size_t count, Clock::time_point deadline, int wake_fd, std::string& error) {
  size_t got = 0;
  while (got < count) {
    int w = WaitFd(fd, POLLIN, deadline, wake_fd);
    if (w <= 0) {
      error = w == 0 ? "timed out waiting for data" : "poll failed: " + ErrnoText(errno);
      return -1;
    }
    ssize_t n = ::recv(fd, buf + got, count - got, 0);
    // Readiness can be gone by the time of the call; the loop then waits again under the same
    // deadline.
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) {
      error = "receive failed: " + ErrnoText(errno);
      return -1;
    }
    if (n == 0) {
      // A close before the first byte falls between messages when a header is being read, so it is
      // no error and leaves the error text untouched.
      if (got == 0) return 0;
      error = "connection closed in the middle of a message";
      return -1;
    }
    got += static_cast<size_t>(n);
  }
  return 1;
}

bool WriteAll(int fd, const std::string& bytes, Clock::time_point deadline, std::string& error) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    if (WaitFd(fd, POLLOUT, deadline) <= 0) {
      error = "timed out sending";
      return false;
    }
    // A stream socket may take part of the data, hence the running offset. MSG_NOSIGNAL turns a
    // vanished peer into an error return instead of a SIGPIPE, which would end the process by
    // default.
    ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) {
      error = "send failed: " + ErrnoText(errno);
      return false;
    }
    sent += static_cast<size_t>(n);
  }
  return true;
}

// 1 a frame, 0 the peer closed cleanly, -1 failure (Error says why).
int ReadFrame(int fd, ThxPipeFrame& frame, Clock::time_point deadline, int wake_fd, std::string& error) {
  char header[kHeaderSize];
  int r = ReadExact(fd, header, kHeaderSize, deadline, wake_fd, error);
  if (r <= 0) return r;
  uint32_t length = 0;
  if (!HeaderLength(std::string_view(header, kHeaderSize), length)) {
    error = "not a pipe message";
    return -1;
  }
  std::string body(length, '\0');
  if (length > 0 && ReadExact(fd, body.data(), length, deadline, wake_fd, error) != 1) {
    // ReadExact returns 0 without a text when the peer closes right after the header. That is a
    // clean close for ReadExact but a broken message here, so the reason is filled in.
    if (error.empty()) error = "connection closed in the middle of a message";
    return -1;
  }
  if (!DecodeBody(body, frame)) {
    error = "malformed pipe message";
    return -1;
  }
  return 1;
}

void SetNonBlocking(int fd) {
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// Connects to the socket file; the server being absent fails at once, a full
// backlog is waited out until the deadline.
Fd Connect(const std::string& path, Clock::time_point deadline, std::string& error) {
  sockaddr_un addr = AddressOf(path);
  for (;;) {
    // Each try uses a new socket; the one from a failed try is closed when it leaves the loop
    // body.
    Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (fd.get() < 0) {
      error = "cannot create a socket: " + ErrnoText(errno);
      return Fd();
    }
    if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd;
    int err = errno;
    if (err == EINPROGRESS) {
      if (WaitFd(fd.get(), POLLOUT, deadline) == 1) {
        int so_error = 0;
        socklen_t len = sizeof so_error;
        ::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &so_error, &len);
        // Becoming writable only says that the attempt has ended; SO_ERROR holds its outcome.
        if (so_error == 0) return fd;
        err = so_error;
      } else {
        err = ETIMEDOUT;
      }
    }
    // A non-blocking Unix socket reports a full backlog as EAGAIN at once and poll cannot wait for
    // room, so the connect is repeated every 10 ms until the deadline.
    if (err == EAGAIN && MsLeft(deadline) > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    if (err == ENOENT || err == ECONNREFUSED)
      error = "no server is listening at " + path;
    else if (err == EAGAIN || err == ETIMEDOUT)
      error = "timed out connecting to " + path;
    else
      error = "cannot connect to " + path + ": " + ErrnoText(err);
    return Fd();
  }
}

}  // namespace

// --- public framing ---------------------------------------------------------

std::string EncodePipeFrame(const ThxPipeFrame& frame) {
  std::string body;
  PutString(body, frame.ID);
  PutU32(body, static_cast<uint32_t>(frame.Values.size()));
  for (const ThxPipeValue& v : frame.Values) {
    PutString(body, v.Name);
    body.push_back(static_cast<char>(v.Type));
    switch (v.Type) {
      case ThxPipeValueType::Int32:
        PutU32(body, static_cast<uint32_t>(static_cast<int32_t>(v.Number)));
        break;
      case ThxPipeValueType::Int64:
        PutU64(body, static_cast<uint64_t>(v.Number));
        break;
      case ThxPipeValueType::Boolean:
        // Any non-zero number is sent as 1, since the decoder refuses other values.
        body.push_back(v.Number != 0 ? 1 : 0);
        break;
      case ThxPipeValueType::Text:
        PutString(body, v.Text);
        break;
      default:
        throw EPipeError("unknown pipe value type for \"" + v.Name + "\"");
    }
  }
  if (body.size() > kMaxPipeFrameBody) throw EPipeError("pipe message too large");
  std::string out(kMagic, 4);
  PutU32(out, static_cast<uint32_t>(body.size()));
  return out + body;
}

bool DecodePipeFrame(std::string_view bytes, ThxPipeFrame& frame) {
  uint32_t length = 0;
  // HeaderLength has already refused fewer than 8 bytes, so the subtraction cannot wrap.
  if (!HeaderLength(bytes, length) || bytes.size() - kHeaderSize != length) return false;
  return DecodeBody(bytes.substr(kHeaderSize), frame);
}

std::string PipeSocketPath(const std::string& name) {
  // Refusing separators and dot names keeps the file directly inside the runtime folder; a NUL
  // would cut the path short in the C calls.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\0') != std::string::npos)
    throw EPipeError("invalid pipe name \"" + name + "\"");
  std::string path = RuntimeDir() + "/" + name + ".sock";
  // Equality is refused too, because the terminating NUL needs one byte of sun_path.
  if (path.size() >= sizeof(sockaddr_un{}.sun_path)) throw EPipeError("pipe path too long: " + path);
  return path;
}

bool PeerHasUid(int fd, uid_t expected_uid) {
  ucred cred{};
  socklen_t len = sizeof cred;
  // A failed or short credential query counts as a mismatch, so the connection is refused.
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) return false;
  return cred.uid == expected_uid;
}

bool PipeTransact(const std::string& name, const ThxPipeFrame& request, ThxPipeFrame& reply, std::string& error,
                  int connect_timeout_ms, int reply_timeout_ms) {
  error.clear();
  std::string path, bytes;
  // The name and the request are checked before connecting, and their exceptions become the error
  // text.
  try {
    path = PipeSocketPath(name);
    bytes = EncodePipeFrame(request);
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  Fd fd = Connect(path, Clock::now() + std::chrono::milliseconds(connect_timeout_ms), error);
  if (fd.get() < 0) return false;
  // Done before the first byte is sent, so a server of another user never sees the request.
  if (!PeerHasUid(fd.get(), ::geteuid())) {
    error = "the server at " + path + " runs as another user";
    return false;
  }
  // A new time budget that covers both sending the request and receiving the whole reply; time
  // spent connecting does not count against it.
  auto deadline = Clock::now() + std::chrono::milliseconds(reply_timeout_ms);
  if (!WriteAll(fd.get(), bytes, deadline, error)) return false;
  // Received into a local frame, so reply keeps its old content on failure.
  ThxPipeFrame answer;
  int r = ReadFrame(fd.get(), answer, deadline, -1, error);
  if (r != 1) {
    if (r == 0) error = "the server closed the connection without a reply";
    return false;
  }
  reply = std::move(answer);
  return true;
}

// --- server -----------------------------------------------------------------

struct ThxPipeListener::State {
  std::mutex lock;
  bool active = false;
  Fd listen_fd;
  // Nothing reads the byte written here, so the pipe stays readable and one write reaches the
  // acceptor and all connection threads.
  Fd wake_read, wake_write;  // a pipe whose readability means "stop"
  std::string path;
  // Identifies the socket file bound by Start, so that Stop can tell it from a later file at the
  // same path.
  ino_t inode = 0;
  std::thread acceptor;
  struct Connection {
    std::thread thread;
    // Set as the last act of the connection's thread, so joining a finished one hardly waits.
    std::atomic<bool> done{false};
  };
  std::list<Connection> connections;  // guarded by lock

  // The caller must hold lock. Finished threads are collected when the next connection is
  // admitted, or by Stop, so some stay in the list until then.
  void JoinFinished() {
    for (auto it = connections.begin(); it != connections.end();) {
      if (it->done) {
        it->thread.join();
        it = connections.erase(it);
      } else {
        ++it;
      }
    }
  }
};

namespace {

// Serves one connection until the peer closes, a stop is signalled, a time-out passes or a step
// fails. The caller owns fd and closes it afterwards.
void Serve(int fd, int wake_fd, const ThxPipeListener::Handler& handler) {
  for (;;) {
    ThxPipeFrame request;
    std::string error;
    // Renewed for each request, so a connection idle for 10 seconds is closed while a busy one can
    // go on.
    auto deadline = Clock::now() + std::chrono::milliseconds(kPipeReplyTimeoutMs);
    if (ReadFrame(fd, request, deadline, wake_fd, error) != 1) return;
    ThxPipeFrame reply;
    try {
      handler(request, reply);
    } catch (...) {
      return;  // an answer that could not be made is no answer: the client sees the close
    }
    std::string bytes;
    // Encoding can throw on a reply the handler filled with an unknown type or too much data; an
    // exception leaving the thread would end the process.
    try {
      bytes = EncodePipeFrame(reply);
    } catch (...) {
      return;
    }
    if (!WriteAll(fd, bytes, Clock::now() + std::chrono::milliseconds(kPipeReplyTimeoutMs), error)) return;
  }
}

// Binds Path, replacing a socket file that no live server answers on.
Fd BindSocket(const std::string& path, const std::string& name) {
  sockaddr_un addr = AddressOf(path);
  for (int attempt = 0; attempt < 2; ++attempt) {
    Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.get() < 0) throw EPipeError("cannot create a socket: " + ErrnoText(errno));
    if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
      // The runtime folder is private already; the mode keeps the socket so
      // should the folder ever be shared.
      if (::chmod(path.c_str(), 0600) != 0) throw EPipeError("cannot protect " + path + ": " + ErrnoText(errno));
      return fd;
    }
    // An address in use gets one probe and one retry; a second failed bind is reported, so a file
    // is unlinked at most once.
    if (errno != EADDRINUSE || attempt > 0) throw EPipeError("cannot bind " + path + ": " + ErrnoText(errno));
    std::string error;
    // A successful connect proves that a server is listening on this path, so its file must stay.
    Fd probe = Connect(path, Clock::now() + std::chrono::milliseconds(200), error);
    if (probe.get() >= 0) throw EPipeError("pipe \"" + name + "\" is already served by another process");
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISSOCK(st.st_mode))
      throw EPipeError("cannot bind " + path + ": a file that is no socket is in the way");
    ::unlink(path.c_str());
  }
  throw EPipeError("cannot bind " + path);
}

}  // namespace

ThxPipeListener::ThxPipeListener(std::string name, Handler handler)
    : name_(std::move(name)), handler_(std::move(handler)) {}

ThxPipeListener::~ThxPipeListener() { Stop(); }

// A null state_ means never started or already stopped.
bool ThxPipeListener::Active() const { return state_ && state_->active; }

void ThxPipeListener::Start() {
  // Starting again while active does nothing. The new state is stored in state_ at the very end,
  // so a Start that throws leaves the listener inactive.
  if (Active()) return;
  auto state = std::make_shared<State>();
  state->path = PipeSocketPath(name_);
  state->listen_fd = BindSocket(state->path, name_);
  struct stat st {};
  if (::stat(state->path.c_str(), &st) == 0) state->inode = st.st_ino;
  if (::listen(state->listen_fd.get(), 16) != 0) {
    ::unlink(state->path.c_str());
    throw EPipeError("cannot listen on " + state->path + ": " + ErrnoText(errno));
  }
  // A queued connection can vanish between poll and accept4. A blocking accept would then hang
  // where the wake pipe is not watched.
  SetNonBlocking(state->listen_fd.get());
  int wake[2];
  if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    ::unlink(state->path.c_str());
    throw EPipeError("cannot create the stop signal: " + ErrnoText(errno));
  }
  state->wake_read = Fd(wake[0]);
  state->wake_write = Fd(wake[1]);
  state->active = true;
  Handler handler = handler_;
  // The threads use a plain pointer, because a shared one held by the acceptor would keep State
  // alive from within its own thread. Stop therefore has to join them before State is released.
  State* s = state.get();
  state->acceptor = std::thread([s, handler] {
    const uid_t me = ::geteuid();
    for (;;) {
      pollfd fds[2] = {{s->listen_fd.get(), POLLIN, 0}, {s->wake_read.get(), POLLIN, 0}};
      int n = ::poll(fds, 2, -1);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 || fds[1].revents) return;
      // Accepted sockets are non-blocking, so recv and send return to WaitFd, with its deadline
      // and wake check, instead of blocking.
      int raw = ::accept4(s->listen_fd.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (raw < 0) {
        // Out of descriptors or memory: the connection stays queued, so wait
        // a little instead of spinning on it.
        if (errno != EAGAIN && errno != EINTR && errno != ECONNABORTED)
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
        continue;
      }
      // Owned from here on, so each continue below closes the connection.
      Fd conn(raw);
      if (!PeerHasUid(conn.get(), me)) continue;  // other users are not answered
      std::lock_guard<std::mutex> guard(s->lock);
      s->JoinFinished();
      // Checked after finished threads are collected, so it counts those not yet done: with 64
      // still running, the next connection is closed unanswered.
      if (s->connections.size() >= kMaxConnections) continue;
      // A std::list keeps its elements in place, so the reference captured by the thread stays
      // valid while others are added or erased.
      auto& c = s->connections.emplace_back();
      int wake_fd = s->wake_read.get();
      // The lock is still held, so JoinFinished cannot meet this entry before its thread is
      // assigned, even if the thread ends at once.
      c.thread = std::thread([&c, wake_fd, handler, fd = std::move(conn)]() mutable {
        Serve(fd.get(), wake_fd, handler);
        // Closed before done is set, so the peer sees the end of the connection without waiting
        // for the join.
        fd.Reset();
        c.done = true;
      });
    }
  });
  state_ = std::move(state);
}

void ThxPipeListener::Stop() {
  if (!state_) return;
  // Taking the state out first makes Active false and lets a second Stop, such as the
  // destructor's, return at once.
  std::shared_ptr<State> s = std::move(state_);
  s->active = false;
  char byte = 1;
  if (::write(s->wake_write.get(), &byte, 1) < 0) {
    // A full pipe already says "stop".
  }
  // Once the acceptor has ended, no new connection can be added, so the list below is complete.
  if (s->acceptor.joinable()) s->acceptor.join();
  {
    std::lock_guard<std::mutex> guard(s->lock);
    // Connection threads mark themselves done without taking lock, so joining them while holding
    // it does not block them.
    for (auto& c : s->connections)
      if (c.thread.joinable()) c.thread.join();
    s->connections.clear();
  }
  s->listen_fd.Reset();
  struct stat st {};
  // Unlinks the path only while it still has the inode recorded at Start, so a file put there
  // since with another inode is left alone.
  if (::lstat(s->path.c_str(), &st) == 0 && st.st_ino == s->inode) ::unlink(s->path.c_str());
}

}  // namespace zv::platform
