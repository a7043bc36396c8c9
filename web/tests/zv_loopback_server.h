// A small HTTP(S) server on 127.0.0.1 for the web layer's tests: routes by
// path with a status, headers and a body (or a generated body of a given
// size), answers to HEAD without a body, a stall that sends the headers and
// a few bytes and then nothing until the server stops, and a log of every
// request line. With TLS it serves a certificate signed by a CA that it
// makes at start with the openssl tool in its own temporary folder; a
// second CA's bundle lets a test present the wrong trust.
//
// One thread accepts; each connection is served on a thread of its own and
// closed after one answer. Stop (and the destructor) ends every stall and
// joins every thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace zv::test {

struct TzvRoute {
  int Status = 200;
  std::string Reason = "OK";
  std::vector<std::pair<std::string, std::string>> Headers;
  std::string Body;
  uint64_t GeneratedSize = 0;   // > 0: a body of this many bytes instead of Body
  bool NoLength = false;        // no Content-Length (the body ends with the connection)
  bool Stall = false;           // headers and 16 bytes, then silence
  int HeadStatus = 0;           // > 0: HEAD answers this status instead
  // Set: the body is its answer to the request's query (the text after "?",
  // "" without one); it runs on the connection's thread.
  std::function<std::string(const std::string& Query)> Answer;
};

class TzvLoopbackServer {
 public:
  explicit TzvLoopbackServer(bool Tls = false);
  ~TzvLoopbackServer();
  TzvLoopbackServer(const TzvLoopbackServer&) = delete;
  TzvLoopbackServer& operator=(const TzvLoopbackServer&) = delete;

  void Route(const std::string& Path, TzvRoute R);
  // "http://127.0.0.1:port" (or https) followed by Path.
  std::string URL(const std::string& Path) const;
  // "GET /a", "HEAD /a", ... in order.
  std::vector<std::string> Log();
  // Each request's head as it came (request line and header lines), in order.
  std::vector<std::string> Heads();
  // Each request's body (as its Content-Length gives it, at most 1 MB), in order.
  std::vector<std::string> Bodies();
  void ClearLog();
  // The CA bundle that trusts the server, and one of another CA.
  const std::string& CAFile() const { return FCAFile; }
  const std::string& OtherCAFile() const { return FOtherCAFile; }
  void Stop();

 private:
  void AcceptLoop();
  void Serve(int Fd);

  bool FTls;
  int FListen = -1;
  int FPort = 0;
  std::string FDir, FCAFile, FOtherCAFile;
  void* FCtx = nullptr;  // SSL_CTX
  std::atomic<bool> FStopping{false};
  std::mutex FLock;
  std::condition_variable FStopCv;
  std::map<std::string, TzvRoute> FRoutes;
  std::vector<std::string> FLog;
  std::vector<std::string> FHeads;
  std::vector<std::string> FBodies;
  std::thread FAccept;
  std::vector<std::thread> FWorkers;
  // The connections being served: a stop shuts them down, so that a worker
  // waiting on a client that opened a connection and sent nothing (a
  // browser's preconnect) returns.
  std::set<int> FOpen;
};

}  // namespace zv::test
