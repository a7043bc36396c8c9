/*
 * Answers HTTP or HTTPS requests on a loopback socket from routes held in maps. The constructor
 * prepares the certificate, binds and only then starts the accept thread; that thread hands each
 * connection to a worker, which reads one request, logs it, looks up its route and writes the
 * answer. FLock guards the log, the open descriptors and the adding of workers, while the route
 * maps are read without it, so they must not change once requests arrive. Shutdown goes in order:
 * accepting ends first, then the connections, then their threads.
 */
#include "zvprobe_webserver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace zv::probe {

namespace {

// Becomes the socket's receive timeout, so it bounds a single read that gets no data; the next
// read starts counting afresh.
constexpr int kRequestWaitSeconds = 5;
// Tested before each read, so a request may pass it by up to one 4096-byte buffer, and a blank
// line found in that last read still counts.
constexpr size_t kMaxHead = 64 * 1024;
constexpr size_t kMaxBody = 1024 * 1024;

// A file's bytes; a folder is not found.
std::string ReadWhole(const std::string& File, bool& Found) {
  // With an error_code a missing or unreachable path gives false instead of an exception on the
  // connection's thread.
  std::error_code ec;
  Found = std::filesystem::is_regular_file(File, ec);
  if (!Found) return {};
  std::ifstream in(File, std::ios::binary);
  // A regular file that cannot be opened counts as not found too.
  Found = static_cast<bool>(in);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A file's modification time as an HTTP date ("Tue, 01 Dec 2026 10:00:00
// GMT"); empty when it has none.
std::string HttpDate(const std::string& File) {
  struct stat info {};
  if (::stat(File.c_str(), &info) != 0) return {};
  std::tm utc{};
  // The _r form fills a local struct; gmtime's shared buffer could be overwritten by another
  // connection's thread.
  gmtime_r(&info.st_mtime, &utc);
  char text[64];
  return std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &utc) ? text : "";
}

// A page for ".html", ".htm" or a name without an extension.
std::string TypeOf(const std::string& Path) {
  // Only the last step is searched for a dot, so "/v1.2/notes" has no extension and is a page.
  const size_t slash = Path.rfind('/');
  const std::string name = Path.substr(slash == std::string::npos ? 0 : slash + 1);
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return "text/html";
  const std::string ext = name.substr(dot);
  return ext == ".html" || ext == ".htm" ? "text/html" : "text/plain";
}

// Compares whole steps: "/a/../b" has one, "/a..b/c" has none.
bool HasParentStep(const std::string& Path) {
  std::istringstream steps(Path);
  for (std::string step; std::getline(steps, step, '/');)
    if (step == "..") return true;
  return false;
}

std::string OpenSSLError(const char* What) {
  // ERR_get_error takes the oldest error off this thread's queue.
  char text[256] = "";
  ERR_error_string_n(ERR_get_error(), text, sizeof text);
  return std::string(What) + ": " + text;
}

}  // namespace

// The server's key and certificate, and the context connections take.
struct TProbeWebServer::TTls {
  // All start null, so that when Make throws halfway the destructor frees just what was made.
  EVP_PKEY* Key = nullptr;
  X509* Cert = nullptr;
  SSL_CTX* Context = nullptr;
  ~TTls() {
    if (Context) SSL_CTX_free(Context);
    if (Cert) X509_free(Cert);
    if (Key) EVP_PKEY_free(Key);
  }
  void Make(const std::string& PemFile) {
    Key = EVP_EC_gen("P-256");
    Cert = X509_new();
    if (!Key || !Cert) throw Error(OpenSSLError("no key for the web server"));
    // The field counts from zero: 2 means X.509 version 3, which extensions need.
    X509_set_version(Cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(Cert), long(::getpid()));
    // Valid from an hour ago, which tolerates a small clock difference, until two days from now
    // (172800 s).
    X509_gmtime_adj(X509_getm_notBefore(Cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(Cert), 2 * 24 * 3600);
    X509_set_pubkey(Cert, Key);
    X509_NAME* name = X509_get_subject_name(Cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                               -1, 0);
    X509_set_issuer_name(Cert, name);
    // Its own CA, so that a client given this one file trusts it.
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The certificate is both issuer and subject here. The "hash" extension below is computed from
    // the subject's public key, so the key must already be set.
    X509V3_set_ctx(&ctx, Cert, Cert, nullptr, nullptr, 0);
    const std::pair<int, const char*> extensions[] = {
        {NID_basic_constraints, "critical,CA:TRUE"},
        {NID_key_usage, "critical,digitalSignature,keyCertSign"},
        {NID_subject_key_identifier, "hash"},
        {NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"}};
    for (const auto& [nid, value] : extensions) {
      X509_EXTENSION* e = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
      if (!e) throw Error(OpenSSLError("no certificate for the web server"));
      // X509_add_ext stores a copy, so the extension is still ours to free.
      X509_add_ext(Cert, e, -1);
      X509_EXTENSION_free(e);
    }
    // Signed last, because the signature covers the fields and extensions set above. The result is
    // the signature's size, 0 on failure.
    if (!X509_sign(Cert, Key, EVP_sha256())) throw Error(OpenSSLError("no certificate for the web server"));
    FILE* pem = std::fopen(PemFile.c_str(), "wb");
    if (!pem) throw Error("cannot write " + PemFile);
    const bool written = PEM_write_X509(pem, Cert) == 1;
    std::fclose(pem);
    if (!written) throw Error("cannot write " + PemFile);
    Context = SSL_CTX_new(TLS_server_method());
    // The context takes its own references to both, and the key is refused if it does not match
    // the certificate loaded before it.
    if (!Context || SSL_CTX_use_certificate(Context, Cert) != 1 || SSL_CTX_use_PrivateKey(Context, Key) != 1)
      throw Error(OpenSSLError("no TLS for the web server"));
  }
};

TProbeWebServer::TProbeWebServer(bool Tls) {
  if (Tls) {
    FFolder = std::make_unique<ScratchFolder>("zvprobe-web");
    FCAFile = FFolder->Path() + "/server.pem";
    FTls = std::make_unique<TTls>();
    FTls->Make(FCAFile);
  }
  FListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The port stays 0, so the kernel picks a free one; getsockname then reads it back into the same
  // struct.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (FListen < 0 || ::bind(FListen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(FListen, 64) != 0 || ::getsockname(FListen, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // No destructor runs for an object whose constructor throws, so the socket is closed by hand.
    if (FListen >= 0) ::close(FListen);
    throw Error("the web server cannot listen on 127.0.0.1");
  }
  FPort = ntohs(address.sin_port);
  // Started last, since the loop uses the socket and the TLS context at once.
  FAccept = std::thread([this] { AcceptLoop(); });
}

TProbeWebServer::~TProbeWebServer() {
  // Set before the socket is shut down, so that the accept loop takes the failing accept as the
  // end.
  FStopping = true;
  ::shutdown(FListen, SHUT_RDWR);
  FAccept.join();
  {
    // Wakes workers blocked in a read. The lock is released before the joins, because a worker
    // needs it to finish.
    std::lock_guard guard(FLock);
    for (int fd : FOpen) ::shutdown(fd, SHUT_RDWR);
  }
  // The accept thread has ended, so nothing can add to FWorkers while it is walked without the
  // lock.
  for (std::thread& worker : FWorkers) worker.join();
  ::close(FListen);
}

void TProbeWebServer::ServeFolder(const std::string& Folder, const std::string& Prefix) {
  FFolders[Prefix] = Folder;
}

void TProbeWebServer::ServeFile(const std::string& Path, const std::string& File, const std::string& Type) {
  FFiles[Path] = {File, Type};
}

void TProbeWebServer::ServeAnswer(const std::string& Path, const std::string& Type,
                                  std::function<std::string(const std::string& Query)> Answer) {
  FAnswers[Path] = {Type, std::move(Answer)};
}

std::vector<std::string> TProbeWebServer::Requests() {
  std::lock_guard guard(FLock);
  return FRequests;
}

void TProbeWebServer::ClearRequests() {
  std::lock_guard guard(FLock);
  FRequests.clear();
}

std::string TProbeWebServer::URL(const std::string& Path) const {
  return std::string(FTls ? "https" : "http") + "://127.0.0.1:" + std::to_string(FPort) + Path;
}

void TProbeWebServer::AcceptLoop() {
  for (;;) {
    const int fd = ::accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      // An interrupted accept is tried again; any other failure ends the loop.
      if (FStopping || errno != EINTR) return;
      continue;
    }
    std::lock_guard guard(FLock);
    if (FStopping) {
      ::close(fd);
      return;
    }
    // Registered before the worker exists, so its erase at the end cannot come first.
    FOpen.insert(fd);
    FWorkers.emplace_back([this, fd] { Serve(fd); });
  }
}

// A function wins over a fixed file, and a fixed file over the folders. The result is 404 unless
// one of them sets found.
TProbeWebServer::TAnswer TProbeWebServer::AnswerFor(const std::string& Target) const {
  const size_t query = Target.find('?');
  const std::string Path = Target.substr(0, query);
  TAnswer answer;
  bool found = false;
  if (auto call = FAnswers.find(Path); call != FAnswers.end()) {
    answer.Body = call->second.second(query == std::string::npos ? std::string() : Target.substr(query + 1));
    answer.Type = call->second.first;
    found = true;
  } else if (auto file = FFiles.find(Path); file != FFiles.end()) {
    answer.Body = ReadWhole(file->second.first, found);
    answer.Type = file->second.second;
    answer.Modified = HttpDate(file->second.first);
  } else if (!HasParentStep(Path)) {
    // The longest prefix that holds the path.
    for (auto it = FFolders.rbegin(); it != FFolders.rend() && !found; ++it) {
      // The map is sorted, so walking it backwards meets "/store/a" before "/store". When the
      // longer prefix has no such file, the search goes on with the shorter one.
      const std::string& prefix = it->first;
      // The prefix must end at a step: "/storefront/x" begins with "/store", but has "f" where the
      // slash should be.
      if (Path.compare(0, prefix.size(), prefix) != 0 || Path.size() <= prefix.size() + 1 ||
          Path[prefix.size()] != '/')
        continue;
      // A folder's address answers its "index.html".
      const std::string name = Path.back() == '/' ? Path + "index.html" : Path;
      // With prefix "/store", "/store/a.html" leaves "/a.html" to append to the folder.
      answer.Body = ReadWhole(it->second + name.substr(prefix.size()), found);
      answer.Type = TypeOf(name);
      if (found) answer.Modified = HttpDate(it->second + name.substr(prefix.size()));
    }
  }
  if (found) answer.Status = 200;
  else answer = {404, "text/plain", "not found\n"};
  return answer;
}

void TProbeWebServer::Serve(int Fd) {
  timeval wait{kRequestWaitSeconds, 0};
  ::setsockopt(Fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  SSL* ssl = nullptr;
  if (FTls) {
    ssl = SSL_new(FTls->Context);
    SSL_set_fd(ssl, Fd);
  }
  auto receive = [&](char* Buffer, int Size) { return ssl ? SSL_read(ssl, Buffer, Size) : int(::recv(Fd, Buffer, Size, 0)); };
  auto send = [&](const std::string& Text) {
    for (size_t at = 0; at < Text.size();) {
      const int n = ssl ? SSL_write(ssl, Text.data() + at, int(Text.size() - at))
                        : int(::send(Fd, Text.data() + at, Text.size() - at, MSG_NOSIGNAL));
      // A write may take only part of the text, hence the loop; a failed one drops the rest, as
      // the client is gone.
      if (n <= 0) return;
      at += size_t(n);
    }
  };
  if (!ssl || SSL_accept(ssl) == 1) {
    std::string request;
    char buffer[4096];
    size_t end = std::string::npos;
    // The whole text is searched again on each pass, since the blank line may be split between two
    // reads.
    while ((end = request.find("\r\n\r\n")) == std::string::npos && request.size() < kMaxHead) {
      const int n = receive(buffer, sizeof buffer);
      if (n <= 0) break;
      request.append(buffer, size_t(n));
    }
    if (end != std::string::npos) {
      std::istringstream line(request.substr(0, request.find("\r\n")));
      std::string method, target;
      line >> method >> target;
      // The body is read (and dropped) so that the client sees its answer.
      size_t length = 0;
      const size_t field = request.find("\r\nContent-Length:");
      // 17 is the length of "\r\nContent-Length:". A match at or after the blank line belongs to
      // the body and is ignored.
      if (field != std::string::npos && field < end) length = std::strtoull(request.c_str() + field + 17, nullptr, 10);
      // Starts from what arrived with the head: 150 bytes with the blank line at 100 already hold
      // 46 of the body.
      for (size_t have = request.size() - end - 4; have < length && have < kMaxBody;) {
        const int n = receive(buffer, sizeof buffer);
        if (n <= 0) break;
        have += size_t(n);
      }
      {
        std::lock_guard guard(FLock);
        // Logged before the answer is sent, so a client that has its answer finds its request in
        // the log.
        FRequests.push_back(method + " " + target);
      }
      // Called without FLock, so a route's function may be slow or read the log itself.
      const TAnswer answer = AnswerFor(target);
      const char* reason = answer.Status == 200 ? "OK" : "Not Found";
      send("HTTP/1.1 " + std::to_string(answer.Status) + " " + reason + "\r\nContent-Type: " + answer.Type +
           "\r\nContent-Length: " + std::to_string(answer.Body.size()) +
           (answer.Modified.empty() ? std::string() : "\r\nLast-Modified: " + answer.Modified) +
           "\r\nConnection: close\r\n\r\n" +
           (method == "HEAD" ? std::string() : answer.Body));
    }
  }
  if (ssl) {
    // SSL_set_fd leaves the descriptor to its caller, so freeing the session does not close it.
    SSL_shutdown(ssl);
    SSL_free(ssl);
  }
  std::lock_guard guard(FLock);
  // Erased and closed under one lock; otherwise the destructor could shut down a number already
  // reused for another descriptor.
  FOpen.erase(Fd);
  ::close(Fd);
}

}  // namespace zv::probe
