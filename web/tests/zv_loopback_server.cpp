/*
 * Runs a real HTTP or HTTPS server inside the test process and records what clients ask of it. The
 * constructor prepares the temporary folder, the TLS files and the listening socket before it
 * starts the accept thread, which hands each accepted connection to a worker running Serve.
 * Workers, the accept thread and the test's own calls share the routes, the logs and the set of
 * open sockets under FLock. Stop sets FStopping first, then ends the accept thread, and only then
 * joins the workers, so no worker can be added behind its back.
 */
#include "zv_loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace zv::test {
namespace {

// The tool's output is discarded, so the thrown text carries the whole command line; a non-zero
// status from the shell counts as failure.
void Run(const std::string& Command) {
  if (std::system((Command + " >/dev/null 2>&1").c_str()) != 0) throw std::runtime_error("failed: " + Command);
}

// A CA and a server certificate for 127.0.0.1 signed by it, in Dir.
void MakeCertificates(const std::string& Dir) {
  // The steps build on each other: the CA key and certificate, the server's key and request, the
  // extension file, then the signing that needs them all.
  const std::string d = Dir + "/";
  Run("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=ZvTestCA -keyout " + d + "ca.key -out " + d +
      "ca.crt");
  // This CA signs nothing here, so a client trusting only other.crt must reject the server's
  // certificate.
  Run("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=ZvOtherCA -keyout " + d + "other.key -out " + d +
      "other.crt");
  Run("openssl req -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -keyout " + d + "server.key -out " + d +
      "server.csr");
  // The inner sh keeps this redirect apart from the one Run appends. Without it the later
  // >/dev/null would win and ext.cnf would stay empty. The name goes in as an IP entry because
  // clients reach the server by address.
  Run("sh -c \"printf 'subjectAltName=IP:127.0.0.1' > " + d + "ext.cnf\"");
  Run("openssl x509 -req -days 2 -in " + d + "server.csr -CA " + d + "ca.crt -CAkey " + d +
      "ca.key -CAcreateserial -extfile " + d + "ext.cnf -out " + d + "server.crt");
}

// Sends all Len bytes or returns false; a single write may take only part, so the loop moves on by
// what was accepted. Each write is capped at 1 MiB, which keeps the size within int. MSG_NOSIGNAL
// turns a client that hung up into an error instead of a SIGPIPE that would end the test process.
bool SendAll(int Fd, SSL* Ssl, const char* Data, size_t Len) {
  while (Len > 0) {
    const int n = Ssl ? SSL_write(Ssl, Data, int(std::min<size_t>(Len, 1 << 20)))
                      : int(::send(Fd, Data, std::min<size_t>(Len, 1 << 20), MSG_NOSIGNAL));
    if (n <= 0) return false;
    Data += n;
    Len -= size_t(n);
  }
  return true;
}

}  // namespace

TzvLoopbackServer::TzvLoopbackServer(bool Tls) : FTls(Tls) {
  char tmpl[] = "/tmp/zv-loopback-XXXXXX";
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/zv-loopback-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data()) && !::mkdtemp(tmpl)) throw std::runtime_error("no temporary folder");
  FDir = buf.data();
  if (FTls) {
    MakeCertificates(FDir);
    FCAFile = FDir + "/ca.crt";
    FOtherCAFile = FDir + "/other.crt";
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx || SSL_CTX_use_certificate_file(ctx, (FDir + "/server.crt").c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, (FDir + "/server.key").c_str(), SSL_FILETYPE_PEM) != 1)
      throw std::runtime_error("TLS context");
    FCtx = ctx;
  }
  FListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(FListen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(FListen, 64) != 0)
    throw std::runtime_error("bind");
  // The bind used port 0, so the system picked a free port; it has to be read back before URL can
  // name it.
  socklen_t len = sizeof addr;
  ::getsockname(FListen, reinterpret_cast<sockaddr*>(&addr), &len);
  FPort = ntohs(addr.sin_port);
  FAccept = std::thread([this] { AcceptLoop(); });
}

TzvLoopbackServer::~TzvLoopbackServer() {
  // Workers use FCtx for their handshakes, so they must be joined before it is freed.
  Stop();
  if (FCtx) SSL_CTX_free(static_cast<SSL_CTX*>(FCtx));
  // With an error code remove_all reports a failed deletion instead of throwing out of the
  // destructor.
  std::error_code ec;
  std::filesystem::remove_all(FDir, ec);
}

void TzvLoopbackServer::Stop() {
  // Only the first call does the work; the destructor's call after an explicit Stop returns here.
  if (FStopping.exchange(true)) return;
  {
    // Taking the lock closes the gap between a stalled worker's check of FStopping and its sleep,
    // in which the notification would be lost.
    std::lock_guard guard(FLock);
    FStopCv.notify_all();
  }
  ::shutdown(FListen, SHUT_RDWR);
  if (FAccept.joinable()) FAccept.join();
  ::close(FListen);
  std::vector<std::thread> workers;
  {
    // Joining happens outside this lock, because each worker takes FLock itself before it ends.
    std::lock_guard guard(FLock);
    workers.swap(FWorkers);
    for (int fd : FOpen) ::shutdown(fd, SHUT_RDWR);
  }
  for (std::thread& t : workers) t.join();
}

void TzvLoopbackServer::Route(const std::string& Path, TzvRoute R) {
  std::lock_guard guard(FLock);
  FRoutes[Path] = std::move(R);
}

std::string TzvLoopbackServer::URL(const std::string& Path) const {
  return std::string(FTls ? "https" : "http") + "://127.0.0.1:" + std::to_string(FPort) + Path;
}

std::vector<std::string> TzvLoopbackServer::Log() {
  std::lock_guard guard(FLock);
  return FLog;
}

std::vector<std::string> TzvLoopbackServer::Bodies() {
  std::lock_guard guard(FLock);
  return FBodies;
}

std::vector<std::string> TzvLoopbackServer::Heads() {
  std::lock_guard guard(FLock);
  return FHeads;
}

void TzvLoopbackServer::ClearLog() {
  std::lock_guard guard(FLock);
  FLog.clear();
  FHeads.clear();
  FBodies.clear();
}

void TzvLoopbackServer::AcceptLoop() {
  while (!FStopping) {
    pollfd p{FListen, POLLIN, 0};
    // The 200 ms limit makes the loop look at FStopping again even when nobody connects.
    if (::poll(&p, 1, 200) <= 0) continue;
    const int fd = ::accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // The socket is registered before its worker exists, under the same lock, so the worker's
    // erase cannot come before the insert.
    std::lock_guard guard(FLock);
    FOpen.insert(fd);
    FWorkers.emplace_back([this, fd] { Serve(fd); });
  }
}

void TzvLoopbackServer::Serve(int Fd) {
  SSL* ssl = nullptr;
  if (FTls) {
    ssl = SSL_new(static_cast<SSL_CTX*>(FCtx));
    SSL_set_fd(ssl, Fd);
    if (SSL_accept(ssl) != 1) {
      SSL_free(ssl);
      {
        std::lock_guard guard(FLock);
        FOpen.erase(Fd);
      }
      ::close(Fd);
      return;
    }
  }
  std::string request;
  char buf[4096];
  // The head may arrive in pieces, so reading goes on until the blank line, the end of the
  // connection or 64 KiB.
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
    const int n = ssl ? SSL_read(ssl, buf, sizeof buf) : int(::recv(Fd, buf, sizeof buf, 0));
    if (n <= 0) break;
    request.append(buf, size_t(n));
  }
  // The body as far as its length says (capped): a form post carries its
  // fields there.
  std::string body;
  if (const size_t end = request.find("\r\n\r\n"); end != std::string::npos) {
    std::string head = request.substr(0, end);
    // Header names are case-insensitive; only this copy is lowered, and the logged head keeps its
    // spelling.
    for (char& c : head) c = char(std::tolower(static_cast<unsigned char>(c)));
    size_t length = 0;
    if (const size_t at = head.find("\r\ncontent-length:"); at != std::string::npos)
      length = std::min<size_t>(std::strtoul(head.c_str() + at + 17, nullptr, 10), 1 << 20);
    // The last read may already have brought part of the body. With a length of 10 and 4 bytes
    // here, the loop waits for 6 more.
    body = request.substr(end + 4);
    while (body.size() < length) {
      const int n = ssl ? SSL_read(ssl, buf, sizeof buf) : int(::recv(Fd, buf, sizeof buf, 0));
      if (n <= 0) break;
      body.append(buf, size_t(n));
    }
    if (body.size() > length) body.resize(length);
  }
  // A connection that closed without sending anything has no spaces: npos + 1 wraps to 0, the
  // second search fails too, and nothing is logged or answered.
  const size_t sp1 = request.find(' '), sp2 = request.find(' ', sp1 + 1);
  if (sp1 != std::string::npos && sp2 != std::string::npos) {
    const std::string method = request.substr(0, sp1);
    std::string target = request.substr(sp1 + 1, sp2 - sp1 - 1);
    const std::string path = target.substr(0, target.find('?'));
    TzvRoute route;
    bool found = false;
    {
      std::lock_guard guard(FLock);
      // The three logs grow together under one lock, so the same index in each means the same
      // request.
      FLog.push_back(method + " " + target);
      FHeads.push_back(request.substr(0, request.find("\r\n\r\n")));
      FBodies.push_back(body);
      auto it = FRoutes.find(path);
      if (it != FRoutes.end()) {
        // The route is copied so that Answer and the sending run without FLock; a slow answer
        // blocks no other connection.
        route = it->second;
        found = true;
      }
    }
    if (!found) route = TzvRoute{404, "Not Found", {}, "not found"};
    if (route.Answer) {
      const size_t q = target.find('?');
      route.Body = route.Answer(q == std::string::npos ? std::string() : target.substr(q + 1));
    }
    const bool head = method == "HEAD";
    int status = route.Status;
    std::string reason = route.Reason;
    if (head && route.HeadStatus > 0) {
      status = route.HeadStatus;
      reason = "Status";
    }
    // Also computed for HEAD, which announces the length of the body that a GET would bring.
    const uint64_t length = route.GeneratedSize > 0 ? route.GeneratedSize : route.Body.size();
    std::string out = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nConnection: close\r\n";
    for (const auto& [k, v] : route.Headers) out += k + ": " + v + "\r\n";
    if (!route.NoLength) out += "Content-Length: " + std::to_string(length) + "\r\n";
    out += "\r\n";
    bool ok = SendAll(Fd, ssl, out.data(), out.size());
    if (ok && !head) {
      if (route.Stall) {
        SendAll(Fd, ssl, "0123456789abcdef", 16);
        std::unique_lock lock(FLock);
        // The wait releases FLock while it sleeps, so other connections are still served during a
        // stall.
        FStopCv.wait(lock, [this] { return FStopping.load(); });
      } else if (route.GeneratedSize > 0) {
        // One block is reused, so a huge body needs little memory. For 2,500,000 bytes the sends
        // are 1,048,576, 1,048,576 and 402,848.
        const std::string block(1 << 20, 'z');
        for (uint64_t sent = 0; ok && sent < length;) {
          const size_t n = size_t(std::min<uint64_t>(block.size(), length - sent));
          ok = SendAll(Fd, ssl, block.data(), n);
          sent += n;
        }
      } else {
        SendAll(Fd, ssl, route.Body.data(), route.Body.size());
      }
    }
  }
  if (ssl) {
    SSL_shutdown(ssl);
    SSL_free(ssl);
  }
  {
    // Erased before the close: the system may reuse the number at once, and Stop must not shut
    // down someone else's socket.
    std::lock_guard guard(FLock);
    FOpen.erase(Fd);
  }
  ::close(Fd);
}

}  // namespace zv::test
