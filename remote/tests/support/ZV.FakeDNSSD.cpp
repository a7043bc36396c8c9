/*
 * Plays the DNS-SD daemon: Register decides the outcome from the mode, and the service object it
 * returns runs the reply on its own thread. Delivered then counts that reply and wakes
 * WaitForReplies. Destroying the service takes its record out again. FLock guards the records and
 * both counters.
 */
#include "ZV.FakeDNSSD.h"

#include <thread>

namespace zv::test {

class ThxFakeDNSSDService final : public IhxDNSSDService {
 public:
  ThxFakeDNSSDService(ThxFakeDNSSD& Owner, ThxDNSSDReply Reply, ThxDNSSDReplyProc Proc) : FOwner(Owner) {
    FThread = std::thread([this, Reply = std::move(Reply), Proc = std::move(Proc)] {
      if (Proc) Proc(Reply);
      FOwner.Delivered();
    });
  }
  ~ThxFakeDNSSDService() override {
    // The join comes first, so the reply has ended before the record goes. A service must
    // therefore not be destroyed from inside its own reply.
    FThread.join();
    FOwner.Remove(this);
  }

 private:
  ThxFakeDNSSD& FOwner;
  std::thread FThread;
};

std::unique_ptr<IhxDNSSDService> ThxFakeDNSSD::Register(const std::u16string& Name, const std::u16string& Type,
                                                        uint16_t Port, bool AutoRename, ThxDNSSDReplyProc Reply,
                                                        std::u16string& Error) {
  if (FMode == Absent || FMode == NoDaemon) {
    Error = u"Daemon not running";
    return nullptr;
  }
  ThxDNSSDReply reply;
  reply.ServiceName = Name.empty() ? u"fakehost" : Name;
  reply.Domain = u"local";
  reply.Established = FMode == Accepting || AutoRename;
  // With NameTaken, "Desk" becomes "Desk #2" if AutoRename is set. Otherwise the service is still
  // returned and counted, but its reply carries the collision error and no record is kept.
  if (FMode == NameTaken && AutoRename) reply.ServiceName += u" #2";
  if (!reply.Established) reply.Error = u"Local name collision";
  // The thread starts here, so the reply can run before the record is added or Register returns.
  auto service = std::make_unique<ThxFakeDNSSDService>(*this, reply, std::move(Reply));
  std::lock_guard<std::mutex> guard(FLock);
  ++FRegistrations;
  if (reply.Established) FRecords.push_back({service.get(), Record{reply.ServiceName, Type, Port}});
  return service;
}

std::vector<ThxFakeDNSSD::Record> ThxFakeDNSSD::Records() {
  std::lock_guard<std::mutex> guard(FLock);
  std::vector<Record> out;
  for (const auto& entry : FRecords) out.push_back(entry.second);
  return out;
}

int ThxFakeDNSSD::Registrations() {
  std::lock_guard<std::mutex> guard(FLock);
  return FRegistrations;
}

void ThxFakeDNSSD::WaitForReplies(int Count) {
  std::unique_lock<std::mutex> guard(FLock);
  FRepliesChanged.wait(guard, [&] { return FReplies >= Count; });
}

void ThxFakeDNSSD::Delivered() {
  std::lock_guard<std::mutex> guard(FLock);
  ++FReplies;
  FRepliesChanged.notify_all();
}

void ThxFakeDNSSD::Remove(const void* Service) {
  std::lock_guard<std::mutex> guard(FLock);
  std::erase_if(FRecords, [Service](const auto& entry) { return entry.first == Service; });
}

}  // namespace zv::test
