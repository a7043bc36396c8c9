// A small web server on 127.0.0.1 for the pages a probe's browser opens in
// place of the internet's: the files below a folder under a path prefix
// (as a page when the name ends with ".html" or ".htm" or has no
// extension, else as plain text; a folder's address ending in "/" as its
// "index.html") and single files at fixed paths, over
// HTTP or, with TLS, HTTPS with a certificate for 127.0.0.1 and localhost
// made at start (its PEM file is the one CA a client needs to trust it).
// A path may instead be answered by a function of the request's query, for
// a service's calls. Every method gets the same answer (HEAD without the
// body), a file's with its modification time as Last-Modified (what an
// updater compares); a path with a ".." step, or naming nothing, is 404.
// The query is not part of the path. Every request is kept in a log.
//
// One thread accepts; each connection is served on a thread of its own,
// one request each, and waits at most 5 s for its request. The destructor
// ends every connection and joins every thread. The routes are set before
// the first request.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "zvprobe.h"

namespace zv::probe {

class TProbeWebServer {
 public:
  explicit TProbeWebServer(bool Tls = false);
  ~TProbeWebServer();
  TProbeWebServer(const TProbeWebServer&) = delete;
  TProbeWebServer& operator=(const TProbeWebServer&) = delete;

  // Prefix is "" or starts with "/" ("/store": "/store/a.html" is
  // Folder/a.html).
  void ServeFolder(const std::string& Folder, const std::string& Prefix);
  // Path answers the file File with the content type Type.
  void ServeFile(const std::string& Path, const std::string& File, const std::string& Type);
  // Path answers Answer(the query, "" without one) with the content type
  // Type; it runs on the connection's thread.
  void ServeAnswer(const std::string& Path, const std::string& Type,
                   std::function<std::string(const std::string& Query)> Answer);
  // The requests so far as "METHOD target" (its query kept), in order.
  std::vector<std::string> Requests();
  void ClearRequests();
  // "http://127.0.0.1:port" (or https) followed by Path.
  std::string URL(const std::string& Path) const;
  // The certificate's PEM file (TLS only, else "").
  const std::string& CAFile() const { return FCAFile; }

 private:
  struct TAnswer {
    int Status = 404;
    std::string Type, Body;
    std::string Modified;  // the file's date as Last-Modified gives it
  };
  struct TTls;
  void AcceptLoop();
  void Serve(int Fd);
  TAnswer AnswerFor(const std::string& Target) const;

  std::unique_ptr<ScratchFolder> FFolder;
  std::unique_ptr<TTls> FTls;
  std::string FCAFile;
  int FListen = -1;
  int FPort = 0;
  std::map<std::string, std::string> FFolders;                         // prefix -> folder
  std::map<std::string, std::pair<std::string, std::string>> FFiles;  // path -> file, type
  std::map<std::string, std::pair<std::string, std::function<std::string(const std::string&)>>> FAnswers;
  std::vector<std::string> FRequests;  // under FLock
  std::atomic<bool> FStopping{false};
  std::mutex FLock;
  std::set<int> FOpen;
  std::vector<std::thread> FWorkers;
  std::thread FAccept;
};

}  // namespace zv::probe
