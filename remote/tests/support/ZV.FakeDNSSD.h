// A DNS-SD daemon stand-in for tests and the probe: it keeps the services
// registered with it and answers each registration on a thread of its own,
// as the real daemon's announcement thread does. Modes: a daemon that
// accepts, one on which every name is already taken, a library without a
// running daemon (every registration refused), and no library at all.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "HX.BonjourApi.h"

namespace zv::test {

class ThxFakeDNSSD final : public IhxDNSSDBackend {
 public:
  enum Mode { Accepting, NameTaken, NoDaemon, Absent };
  struct Record {
    std::u16string Name;
    std::u16string Type;
    uint16_t Port;
  };

  explicit ThxFakeDNSSD(Mode AMode = Accepting) : FMode(AMode) {}
  void SetMode(Mode AMode) { FMode = AMode; }

  bool Available() override { return FMode != Absent; }
  std::u16string VersionText() override { return FMode == Absent || FMode == NoDaemon ? u"" : u"fake 1.2"; }
  std::unique_ptr<IhxDNSSDService> Register(const std::u16string& Name, const std::u16string& Type, uint16_t Port,
                                            bool AutoRename, ThxDNSSDReplyProc Reply, std::u16string& Error) override;

  // The services registered now.
  std::vector<Record> Records();
  int Registrations();
  // Waits until Count replies have been delivered since the fake was made.
  void WaitForReplies(int Count);

 private:
  friend class ThxFakeDNSSDService;
  void Remove(const void* Service);
  void Delivered();

  Mode FMode;
  std::mutex FLock;
  std::vector<std::pair<const void*, Record>> FRecords;
  int FRegistrations = 0;
  int FReplies = 0;
  std::condition_variable FRepliesChanged;
};

// Installs the fake as the process's backend for the object's life.
class ThxFakeDNSSDScope {
 public:
  explicit ThxFakeDNSSDScope(ThxFakeDNSSD& Fake) { SetDNSSDBackend(&Fake); }
  ~ThxFakeDNSSDScope() { SetDNSSDBackend(nullptr); }
};

}  // namespace zv::test
