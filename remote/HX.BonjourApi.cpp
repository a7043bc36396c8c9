/*
 * Publishes services through Avahi and lets a test put another backend in its place. The first
 * registration opens one client on one threaded poll, which later registrations share; the last
 * one to be freed closes both. Calls from the program take FLock and then the poll's lock, while
 * Avahi's callbacks run on the poll thread with the poll's lock held. Register reports only an
 * immediate refusal; whether the name was established or lost arrives later through the reply. The
 * daemon's version is asked over a separate, short-lived client.
 */
#include "HX.BonjourApi.h"

#include <avahi-client/client.h>
#include <avahi-client/publish.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/simple-watch.h>
#include <avahi-common/thread-watch.h>

#include <atomic>
#include <cstdio>
#include <mutex>

#include "HX.SysUtils.h"

namespace zv {

namespace {

void IgnoreClientState(AvahiClient*, AvahiClientState, void*) {}

std::u16string AvahiErrorText(int Code) { return Utf8ToUtf16(avahi_strerror(Code)); }

class ThxAvahiBackend;

// One entry group. Its callbacks run on the threaded poll; the destructor
// frees the group under the poll's lock, so no callback runs after it.
class ThxAvahiService final : public IhxDNSSDService {
 public:
  ThxAvahiService(ThxAvahiBackend& Backend, std::string Name, std::string Type, uint16_t Port, bool AutoRename,
                  ThxDNSSDReplyProc Reply)
      : FBackend(Backend), FName(std::move(Name)), FType(std::move(Type)), FPort(Port), FAutoRename(AutoRename),
        FReply(std::move(Reply)) {}
  ~ThxAvahiService() override;

  // Under the poll's lock. False with Error when Avahi refused at once.
  bool Start(AvahiClient* Client, std::u16string& Error);

 private:
  static void GroupState(AvahiEntryGroup* Group, AvahiEntryGroupState State, void* Self);
  int AddAndCommit();
  void Answer(bool Established, std::u16string Error);

  // The service uses the backend again in its destructor, so the backend must outlive it.
  ThxAvahiBackend& FBackend;
  AvahiClient* FClient = nullptr;
  AvahiEntryGroup* FGroup = nullptr;
  std::string FName;
  std::string FType;
  uint16_t FPort;
  bool FAutoRename;
  ThxDNSSDReplyProc FReply;
};

class ThxAvahiBackend final : public IhxDNSSDBackend {
 public:
  // The client library is linked in: whether a daemon runs is asked by
  // each registration.
  bool Available() override { return true; }

  std::u16string VersionText() override {
    std::lock_guard<std::mutex> guard(FLock);
    if (FDaemon < 0) Probe();
    return FVersion;
  }

  // Only a failed probe is forgotten. Once a daemon has answered, FDaemon is 1 and its version
  // text stays.
  void Reset() {
    std::lock_guard<std::mutex> guard(FLock);
    if (FDaemon == 0) FDaemon = -1;
  }

  std::unique_ptr<IhxDNSSDService> Register(const std::u16string& Name, const std::u16string& Type, uint16_t Port,
                                            bool AutoRename, ThxDNSSDReplyProc Reply,
                                            std::u16string& Error) override {
    std::unique_ptr<ThxAvahiService> service;
    bool started = false;
    {
      std::lock_guard<std::mutex> guard(FLock);
      if (!FClient && !OpenClient(Error)) return nullptr;
      service = std::make_unique<ThxAvahiService>(*this, Utf16ToUtf8(Name), Utf16ToUtf8(Type), Port, AutoRename,
                                                  std::move(Reply));
      // Counted before Start, so that the destructor's ServiceGone balances the count for a
      // refused service too. If that was the only one, the count goes from 1 back to 0 and the
      // client closes again.
      ++FServices;
      avahi_threaded_poll_lock(FPoll);
      started = service->Start(FClient, Error);
      avahi_threaded_poll_unlock(FPoll);
    }
    // A refused service is freed outside the lock: its destructor gives its count back.
    if (!started) return nullptr;
    return service;
  }

  AvahiThreadedPoll* Poll() const { return FPoll; }

  // The last service gone: the poll thread stops and the client closes.
  void ServiceGone() {
    std::lock_guard<std::mutex> guard(FLock);
    if (--FServices > 0 || !FClient) return;
    // The thread must have stopped before the client and the poll it works on are freed, and
    // stopping waits for that thread. The poll's lock must not be held here, and a service must
    // not be freed from inside its own reply.
    avahi_threaded_poll_stop(FPoll);
    avahi_client_free(FClient);
    avahi_threaded_poll_free(FPoll);
    FClient = nullptr;
    FPoll = nullptr;
  }

 private:
  // Runs under FLock. Without the no-fail flag, avahi_client_new answers null when no daemon runs,
  // and that decides FDaemon. The simple poll is never iterated; it is there because a client
  // cannot be made without one.
  void Probe() {
    FVersion.clear();
    AvahiSimplePoll* poll = avahi_simple_poll_new();
    int error = 0;
    AvahiClient* client =
        poll ? avahi_client_new(avahi_simple_poll_get(poll), AvahiClientFlags(0), IgnoreClientState, nullptr, &error)
             : nullptr;
    FDaemon = client ? 1 : 0;
    if (client) {
      if (const char* version = avahi_client_get_version_string(client)) FVersion = Utf8ToUtf16(version);
      avahi_client_free(client);
    }
    if (poll) avahi_simple_poll_free(poll);
  }

  bool OpenClient(std::u16string& Error) {
    FPoll = avahi_threaded_poll_new();
    if (!FPoll) {
      Error = u"The announcement thread could not be started";
      return false;
    }
    int error = 0;
    // The client is made before the thread starts, so no poll lock is needed yet. On failure both
    // pointers go back to null, and the next Register tries again.
    FClient = avahi_client_new(avahi_threaded_poll_get(FPoll), AvahiClientFlags(0), IgnoreClientState, nullptr, &error);
    if (!FClient || avahi_threaded_poll_start(FPoll) < 0) {
      Error = FClient ? u"The announcement thread could not be started" : AvahiErrorText(error);
      if (FClient) avahi_client_free(FClient);
      avahi_threaded_poll_free(FPoll);
      FClient = nullptr;
      FPoll = nullptr;
      return false;
    }
    return true;
  }

  std::mutex FLock;
  int FDaemon = -1;  // not yet asked
  std::u16string FVersion;
  AvahiThreadedPoll* FPoll = nullptr;
  AvahiClient* FClient = nullptr;
  int FServices = 0;
};

ThxAvahiService::~ThxAvahiService() {
  if (FGroup) {
    avahi_threaded_poll_lock(FBackend.Poll());
    avahi_entry_group_free(FGroup);
    avahi_threaded_poll_unlock(FBackend.Poll());
  }
  // Called after the poll's lock is released, because the last service stops the poll thread from
  // there.
  FBackend.ServiceGone();
}

bool ThxAvahiService::Start(AvahiClient* Client, std::u16string& Error) {
  // Set before the group exists, since Answer reads the domain from it on the poll thread.
  FClient = Client;
  if (FName.empty())
    if (const char* host = avahi_client_get_host_name(Client)) FName = host;
  FGroup = avahi_entry_group_new(Client, GroupState, this);
  // Avahi's error codes are negative, so one test below covers both a missing group and a refused
  // entry.
  const int result = FGroup ? AddAndCommit() : avahi_client_errno(Client);
  if (result < 0) {
    Error = AvahiErrorText(result);
    return false;
  }
  return true;
}

int ThxAvahiService::AddAndCommit() {
  // The entry goes out on all interfaces and protocols. The null domain and host mean the daemon's
  // defaults, and the last null ends an empty TXT list. Commit only starts the registration; its
  // outcome comes to GroupState.
  const int added = avahi_entry_group_add_service(FGroup, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, AvahiPublishFlags(0),
                                                  FName.c_str(), FType.c_str(), nullptr, nullptr, FPort, nullptr);
  return added < 0 ? added : avahi_entry_group_commit(FGroup);
}

void ThxAvahiService::Answer(bool Established, std::u16string Error) {
  ThxDNSSDReply reply;
  reply.Established = Established;
  reply.ServiceName = Utf8ToUtf16(FName);
  if (const char* domain = avahi_client_get_domain_name(FClient)) reply.Domain = Utf8ToUtf16(domain);
  reply.Error = std::move(Error);
  if (FReply) FReply(reply);
}

void ThxAvahiService::GroupState(AvahiEntryGroup* Group, AvahiEntryGroupState State, void* Self) {
  auto* self = static_cast<ThxAvahiService*>(Self);
  switch (State) {
    case AVAHI_ENTRY_GROUP_ESTABLISHED:
      self->Answer(true, u"");
      break;
    case AVAHI_ENTRY_GROUP_COLLISION:
      // A taken name is replaced by Avahi's next alternative, such as "Name #2" for "Name", and
      // tried again without a reply; a further clash comes back here. FName keeps the new name, so
      // the reply reports the one really announced.
      if (self->FAutoRename) {
        char* other = avahi_alternative_service_name(self->FName.c_str());
        self->FName = other;
        avahi_free(other);
        // Empties the group first; otherwise the entry with the taken name would be committed
        // again beside the new one.
        avahi_entry_group_reset(Group);
        if (self->AddAndCommit() >= 0) break;
      }
      self->Answer(false, u"The service name is already taken");
      break;
    case AVAHI_ENTRY_GROUP_FAILURE:
      self->Answer(false, AvahiErrorText(avahi_client_errno(avahi_entry_group_get_client(Group))));
      break;
    default:
      break;
  }
}

ThxAvahiBackend& Avahi() {
  static ThxAvahiBackend backend;
  return backend;
}

std::atomic<IhxDNSSDBackend*> GInstalled{nullptr};

}  // namespace

IhxDNSSDBackend& DNSSDBackend() {
  IhxDNSSDBackend* installed = GInstalled.load();
  return installed ? *installed : Avahi();
}

void SetDNSSDBackend(IhxDNSSDBackend* Backend) { GInstalled.store(Backend); }

bool IsBonjourAvailable() { return DNSSDBackend().Available(); }

// Acts on the Avahi backend even while another one is installed.
void ResetBonjourLoad() { Avahi().Reset(); }

uint32_t GetBonjourDaemonVersion() {
  const std::string text = Utf16ToUtf8(DNSSDBackend().VersionText());
  unsigned major = 0, minor = 0;
  // Parsing starts at the first digit: "avahi 0.8" gives 0 and 8, hence 800. A lone major number
  // is enough and leaves minor at 0; text without digits gives 0.
  const size_t digit = text.find_first_of("0123456789");
  if (digit == std::string::npos || std::sscanf(text.c_str() + digit, "%u.%u", &major, &minor) < 1) return 0;
  return major * 10000 + minor * 100;
}

}  // namespace zv
