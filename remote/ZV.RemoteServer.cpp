// ThxRemoteServer: the device list, its transitions and change messages,
// switching on and off, and the connections with their threads.
#include "ZV.RemoteServer.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <asio.hpp>
#include <random>

#include "HX.Bonjour.h"
#include "HX.BonjourApi.h"
#include "HX.Digest.h"
#include "HX.SysUtils.h"
#include "HX.TCPUtils.h"
#include "Platform.Ticks.h"
#include "ZV.Main.Types.h"
#include "ZV.RemoteLog.h"
#include "ZV.RemoteServerData.h"

namespace zv {

// ---------------------------------------------------------------------------
// One accepted connection: its socket, its thread and the device it serves.

class ThxRSConnection final : public IhxRSConnection, public IhxByteSource {
 public:
  ThxRSConnection(int Fd, std::u16string Peer, int64_t OpenedUs)
      : FFd(Fd), FPeer(std::move(Peer)), FOpenedUs(OpenedUs), FWakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  // The server joins the thread before it lets go of the connection
  // (ReapConnections), so whichever thread drops the last reference later
  // never waits here for a thread, nor for itself.
  ~ThxRSConnection() override {
    if (FThread.joinable()) {
      if (FThread.get_id() == std::this_thread::get_id()) FThread.detach();
      else FThread.join();
    }
    ::close(FFd);
    if (FWakeFd >= 0) ::close(FWakeFd);
  }

  void Wake() override {
    const uint64_t one = 1;
    if (FWakeFd >= 0) (void)::write(FWakeFd, &one, sizeof(one));
  }

  bool Write(std::string_view Bytes) override {
    std::lock_guard<std::mutex> guard(FWriteLock);
    const uint64_t deadline = platform::MonotonicMs() + ThxRemoteServer::kSendTimeoutMs;
    while (!Bytes.empty()) {
      if (FShut.load()) return false;
      const ssize_t n = ::send(FFd, Bytes.data(), Bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        Bytes.remove_prefix(size_t(n));
        continue;
      }
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
      const uint64_t now = platform::MonotonicMs();
      if (now >= deadline) return false;  // a reader that takes nothing for 5 s
      pollfd p{FFd, POLLOUT, 0};
      ::poll(&p, 1, int(deadline - now));
    }
    return true;
  }

  void Close() override {
    if (!FShut.exchange(true)) ::shutdown(FFd, SHUT_RDWR);
  }
  bool Open() const override { return !FShut.load() && !FFinished.load(); }
  std::u16string PeerAddress() const override { return FPeer; }

  bool Receive(std::string& Buffer, int TimeoutMs) override {
    if (FShut.load()) return false;
    pollfd p[2] = {{FFd, POLLIN, 0}, {FWakeFd, POLLIN, 0}};
    const int ready = ::poll(p, FWakeFd >= 0 ? 2 : 1, TimeoutMs);
    if (ready <= 0) return ready == 0 || errno == EINTR;
    if (p[1].revents & POLLIN) {
      uint64_t count = 0;
      (void)::read(FWakeFd, &count, sizeof(count));
      // A wake, not data: the caller's pass runs now.
      if (!(p[0].revents & (POLLIN | POLLHUP | POLLERR))) return true;
    }
    char chunk[65536];
    const ssize_t n = ::recv(FFd, chunk, sizeof(chunk), MSG_DONTWAIT);
    if (n > 0) {
      Buffer.append(chunk, size_t(n));
      return true;
    }
    return n < 0 && (errno == EAGAIN || errno == EINTR);
  }

  // The device record this connection serves (null before a valid "connect").
  IhxRSClientDataPtr Device() {
    std::lock_guard<std::mutex> guard(FDeviceLock);
    return FDevice;
  }
  void SetDevice(IhxRSClientDataPtr Value) {
    std::lock_guard<std::mutex> guard(FDeviceLock);
    FDevice = std::move(Value);
  }
  IhxRSClientDataPtr TakeDevice() {
    std::lock_guard<std::mutex> guard(FDeviceLock);
    return std::move(FDevice);
  }

  const int FFd;
  const std::u16string FPeer;
  const int64_t FOpenedUs;
  std::thread FThread;
  std::atomic<bool> FFinished{false};

 private:
  const int FWakeFd;
  std::mutex FWriteLock;
  std::atomic<bool> FShut{false};
  std::mutex FDeviceLock;  // leaf
  IhxRSClientDataPtr FDevice;
};

// ---------------------------------------------------------------------------

namespace {

int64_t MonotonicClockUs() { return int64_t(platform::MonotonicUs()); }

uint16_t RandomDynamicPort() {
  static std::mutex lock;
  static std::mt19937 random{std::random_device{}()};
  std::lock_guard<std::mutex> guard(lock);
  return uint16_t(49152 + std::uniform_int_distribution<int>(0, 16383)(random));
}

// Device names compared without regard to (ASCII) case.
int CompareText(const std::u16string& A, const std::u16string& B) {
  auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
  const size_t n = std::min(A.size(), B.size());
  for (size_t i = 0; i < n; ++i)
    if (lower(A[i]) != lower(B[i])) return lower(A[i]) < lower(B[i]) ? -1 : 1;
  return A.size() < B.size() ? -1 : (A.size() > B.size() ? 1 : 0);
}

}  // namespace

ThxRemoteServer::ThxRemoteServer(ThxRSClockUs ClockUs)
    : FClockUs(ClockUs ? std::move(ClockUs) : ThxRSClockUs(MonotonicClockUs)), FPortChooser(RandomDynamicPort) {}

ThxRemoteServer::~ThxRemoteServer() {
  Shutdown();
  std::lock_guard<std::recursive_mutex> guard(FLock);
  FClientList.clear();
}

void ThxRemoteServer::Shutdown() {
  if (FActive.exchange(false)) ActiveChanged();
  else StopListening();
  SetDelegate(nullptr);
}

bool ThxRemoteServer::Announced() const { return FActive.load() && FBJAnnouncer && FBJAnnouncer->Active(); }

void ThxRemoteServer::SetListenAddress(const std::string& Address) { FListenAddress = Address; }
void ThxRemoteServer::SetPortChooser(ThxPortChooser Chooser) {
  FPortChooser = Chooser ? std::move(Chooser) : ThxPortChooser(RandomDynamicPort);
}

std::u16string ThxRemoteServer::DisplayName() {
  std::lock_guard<std::mutex> guard(FNameLock);
  return FDisplayName;
}

void ThxRemoteServer::SetDisplayName(const std::u16string& Value) {
  std::lock_guard<std::mutex> guard(FNameLock);
  if (FDisplayName == Value) return;
  FDisplayName = Value;
  if (FBJAnnouncer) FBJAnnouncer->SetServiceName(Value);
}

std::shared_ptr<IhxRemoteDelegate> ThxRemoteServer::Delegate() {
  std::lock_guard<std::mutex> guard(FDelegateLock);
  return FDelegate;
}

void ThxRemoteServer::SetDelegate(std::shared_ptr<IhxRemoteDelegate> Value) {
  std::shared_ptr<IhxRemoteDelegate> old;
  {
    std::lock_guard<std::mutex> guard(FDelegateLock);
    if (FDelegate == Value) return;
    old = std::exchange(FDelegate, Value);
  }
  // Outside the delegate lock: adding may switch the server on. While the
  // server is being freed there is no counted self left to hand over.
  const std::shared_ptr<ThxRemoteServer> self = weak_from_this().lock();
  if (!self) return;
  if (old) old->RemClient(self);
  if (Value) Value->AddClient(self);
}

void ThxRemoteServer::SetActive(bool Value) {
  if (FActive.exchange(Value) == Value) return;
  ActiveChanged();
}

std::u16string ThxRemoteServer::StatusToStr(ThxRSConnectionStatus Status) {
  switch (Status) {
    case rscsNotPaired: return u"Not Paired";
    case rscsNotConnected: return u"Not Connected";
    case rscsConnected: return u"Connected";
    case rscsUnPairing: return u"";
  }
  return u"";
}

void ThxRemoteServer::Log(const std::u16string& Msg) { RemoteLog().Log(Msg); }

// --- switching on and off -----------------------------------------------------------

void ThxRemoteServer::ActiveChanged() {
  if (FActive.load()) {
    if (!IsBonjourAvailable()) {
      FActive = false;
      Log(u"BONJOUR IS NOT INSTALLED.");
      return;
    }
    Log(u"Bonjour Version: " + Utf8ToUtf16(std::to_string(GetBonjourDaemonVersion())));
    StopListening();
    bool listening = false;
    for (int attempt = 0; attempt < kPortAttempts && !listening; ++attempt) listening = TryListen(FPortChooser());
    FActive = listening;
    if (listening) Log(u"Service online on port " + Utf8ToUtf16(std::to_string(FPort.load())));
    else Log(u"Service offline, no port could be found");
  }
  if (!FActive.load()) {
    if (FBJAnnouncer) {
      FBJAnnouncer->SetActive(false);
      Log(u"Bonjour Announcement Deactivated.");
      FBJAnnouncer.reset();
    }
    if (FListenFd >= 0) {
      StopListening();
      Log(u"Server Offline.");
    }
    return;
  }
  FBJAnnouncer = std::make_unique<ThxBonjourAnnouncer>();
  FBJAnnouncer->SetAutoRename(false);
  FBJAnnouncer->SetServiceName(DisplayName());
  FBJAnnouncer->SetServiceType(kServiceType);
  FBJAnnouncer->SetPort(FPort.load());
  FBJAnnouncer->SetActive(true);
}

bool ThxRemoteServer::TryListen(uint16_t APort) {
  try {
    asio::io_context io;
    const asio::ip::address address = asio::ip::make_address(FListenAddress);
    asio::ip::tcp::acceptor acceptor(io);
    const asio::ip::tcp::endpoint endpoint(address, APort);
    acceptor.open(endpoint.protocol());
    // Phones reach us over IPv4 and IPv6 alike.
    if (address.is_v6()) acceptor.set_option(asio::ip::v6_only(false));
    acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true));
    acceptor.bind(endpoint);
    acceptor.listen(64);
    FPort = acceptor.local_endpoint().port();
    FListenFd = acceptor.release();
  } catch (const std::exception&) {
    return false;
  }
  FWakeFd = ::eventfd(0, EFD_CLOEXEC);
  FAcceptThread = std::thread([this] { AcceptLoop(); });
  return true;
}

void ThxRemoteServer::StopListening() {
  if (FListenFd < 0) return;
  const uint64_t one = 1;
  (void)::write(FWakeFd, &one, sizeof(one));
  if (FAcceptThread.joinable()) FAcceptThread.join();
  ::close(FListenFd);
  ::close(FWakeFd);
  FListenFd = FWakeFd = -1;
  // Every connection ends; its disconnect handler moves its device.
  {
    std::lock_guard<std::mutex> guard(FConnLock);
    for (const std::shared_ptr<ThxRSConnection>& connection : FConnections) connection->Close();
  }
  ReapConnections(true);
}

void ThxRemoteServer::ReapConnections(bool All) {
  std::vector<std::shared_ptr<ThxRSConnection>> ended;
  {
    std::lock_guard<std::mutex> guard(FConnLock);
    auto split = std::stable_partition(FConnections.begin(), FConnections.end(),
                                       [All](const auto& c) { return !All && !c->FFinished.load(); });
    ended.assign(std::make_move_iterator(split), std::make_move_iterator(FConnections.end()));
    FConnections.erase(split, FConnections.end());
  }
  // Joined here, without any lock held, while this list still holds them.
  for (const std::shared_ptr<ThxRSConnection>& connection : ended)
    if (connection->FThread.joinable()) connection->FThread.join();
  ended.clear();
}

size_t ThxRemoteServer::ConnectionCount() {
  std::lock_guard<std::mutex> guard(FConnLock);
  return size_t(std::count_if(FConnections.begin(), FConnections.end(), [](const auto& c) { return c->Open(); }));
}

void ThxRemoteServer::AcceptLoop() {
  for (;;) {
    pollfd fds[2] = {{FListenFd, POLLIN, 0}, {FWakeFd, POLLIN, 0}};
    if (::poll(fds, 2, 1000) < 0 && errno != EINTR) return;
    if (fds[1].revents) return;
    ReapConnections(false);
    if (!(fds[0].revents & POLLIN)) continue;
    sockaddr_storage peer{};
    socklen_t peerLen = sizeof(peer);
    const int fd = ::accept4(FListenFd, reinterpret_cast<sockaddr*>(&peer), &peerLen, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::u16string address;
    try {
      asio::ip::tcp::endpoint endpoint;
      std::memcpy(endpoint.data(), &peer, std::min<size_t>(peerLen, endpoint.capacity()));
      endpoint.resize(peerLen);
      asio::ip::address a = endpoint.address();
      if (a.is_v6() && a.to_v6().is_v4_mapped()) a = asio::ip::make_address_v4(asio::ip::v4_mapped, a.to_v6());
      address = Utf8ToUtf16(a.to_string());
    } catch (const std::exception&) {
      address = u"?";
    }
    if (!AdmitConnection(address)) {
      ::close(fd);
      Log(u"Connection refused, too many connections: " + address);
      continue;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    auto connection = std::make_shared<ThxRSConnection>(fd, address, FClockUs());
    {
      std::lock_guard<std::mutex> guard(FConnLock);
      FConnections.push_back(connection);
    }
    FAccepted.fetch_add(1);
    // The thread holds a plain pointer: the list keeps the connection until
    // the thread is joined.
    ThxRSConnection* raw = connection.get();
    connection->FThread = std::thread([this, raw, weak = std::weak_ptr(connection)] {
      if (std::shared_ptr<ThxRSConnection> self = weak.lock()) RunConnection(self);
      raw->FFinished = true;
    });
  }
}

// --- the connection handlers (on the connection's thread) --------------------------------

void ThxRemoteServer::RunConnection(const std::shared_ptr<ThxRSConnection>& Connection) {
  Log(u"Connect: " + Connection->FPeer);
  ThxJSONLineReader reader(*Connection);
  try {
    while (!reader.Closed() && Connection->Open()) {
      ThxRSLineResult line = reader.ReadJSONLine();
      if (line.Dropped != ThxRSLineDrop::None)
        Log(u"Line dropped (" + Utf8ToUtf16(RSLineDropText(line.Dropped)) + u"): " + Connection->FPeer);
      if (line.JSON) {
        const std::u16string action = RSReadText(*line.JSON, u"action");
        // The device's text, cut and stripped of control characters like its name.
        Log(u"Action: " + RSCleanDeviceName(action) + u" (" + Connection->FPeer + u")");
        if (action == u"connect") {
          if (!WaitConnectTurn(*Connection)) break;
          HandleConnect(Connection, *line.JSON);
        }
      }
      if (IhxRSClientDataPtr device = Connection->Device()) device->ServiceClient(*Connection, std::move(line.JSON));
      if (const char16_t* reason = GuestTimeUp(*Connection)) {
        Log(reason + Connection->FPeer);
        break;
      }
    }
  } catch (const std::exception& e) {
    Log(u"Connection failed (" + Connection->FPeer + u"): " + Utf8ToUtf16(e.what()));
  }
  if (reader.Closed() && reader.CloseReason() == ThxRSCloseReason::UnfinishedLine)
    Log(u"Line unfinished after 6 s, closing: " + Connection->FPeer);
  Connection->Close();
  Lock();
  DropDevice(*Connection);
  UnLock();
  Log(u"Disconnect: " + Connection->FPeer);
}

void ThxRemoteServer::DropDevice(ThxRSConnection& Connection) {
  // Only the device's current connection moves its state.
  if (IhxRSClientDataPtr device = Connection.TakeDevice())
    if (device->IsConnection(&Connection)) device->Disconnect();
}

// --- guests and uid guessing ------------------------------------------------------------

bool ThxRemoteServer::ServesPairedDevice(ThxRSConnection& Connection) {
  const IhxRSClientDataPtr device = Connection.Device();
  return device && device->Status() == rscsConnected && device->IsConnection(&Connection);
}

bool ThxRemoteServer::AdmitConnection(const std::u16string& Peer) {
  std::vector<std::shared_ptr<ThxRSConnection>> open;
  {
    std::lock_guard<std::mutex> guard(FConnLock);
    for (const std::shared_ptr<ThxRSConnection>& connection : FConnections)
      if (connection->Open()) open.push_back(connection);
  }
  // Oldest first, as they were accepted; the device locks are taken
  // outside the connection list's lock.
  std::vector<std::shared_ptr<ThxRSConnection>> guests;
  std::map<std::u16string, std::vector<ThxRSConnection*>> byPeer;
  for (const std::shared_ptr<ThxRSConnection>& connection : open)
    if (!ServesPairedDevice(*connection)) {
      guests.push_back(connection);
      byPeer[connection->FPeer].push_back(connection.get());
    }
  ThxRSConnection* evict = nullptr;
  const std::vector<ThxRSConnection*>& mine = byPeer[Peer];
  if (mine.size() >= kMaxGuestsPerPeer) {
    evict = mine.front();
  } else if (guests.size() >= kMaxGuests || open.size() >= kMaxConnections) {
    // The address that holds most gives its oldest guest up.
    const std::vector<ThxRSConnection*>* most = nullptr;
    for (const auto& [peer, list] : byPeer)
      if (!list.empty() && (!most || list.size() > most->size())) most = &list;
    if (most) evict = most->front();
  }
  if (evict) {
    Log(u"Closed for a newer connection: " + evict->FPeer);
    evict->Close();
    return true;
  }
  return open.size() < kMaxConnections;
}

const char16_t* ThxRemoteServer::GuestTimeUp(ThxRSConnection& Connection) {
  const int64_t age = FClockUs() - Connection.FOpenedUs;
  if (!Connection.Device()) return age > kConnectWaitUs ? u"No valid connect within 10 s, closing: " : nullptr;
  if (age > kUnpairedWaitUs && !ServesPairedDevice(Connection)) return u"Not paired within 120 s, closing: ";
  return nullptr;
}

namespace {
int64_t FailurePenaltyUs(int Beyond) {
  const int shift = std::clamp(Beyond, 0, 16);
  return std::min(ThxRemoteServer::kFailurePenaltyUs << shift, ThxRemoteServer::kMaxFailurePenaltyUs);
}
constexpr size_t kMaxFailurePeers = 4096;
}  // namespace

bool ThxRemoteServer::WaitConnectTurn(ThxRSConnection& Connection) {
  int64_t turn = 0;
  {
    std::lock_guard<std::mutex> guard(FFailureLock);
    const auto it = FFailures.find(Connection.FPeer);
    if (it == FFailures.end()) return true;
    const int64_t now = FClockUs();
    TPeerFailures& f = it->second;
    if (now - f.LastUs > kFailureMemoryUs) {
      FFailures.erase(it);
      return true;
    }
    if (f.Count < kFreeConnectFailures) return true;
    // One turn after another, however many connections the address holds.
    const int64_t penalty = FailurePenaltyUs(f.Count - kFreeConnectFailures);
    turn = std::max({now, f.NextUs, f.LastUs + penalty});
    f.NextUs = turn + penalty;
  }
  while (FClockUs() < turn) {
    if (!Connection.Open()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return Connection.Open();
}

void ThxRemoteServer::NoteConnectResult(const std::u16string& Peer, bool Paired) {
  std::lock_guard<std::mutex> guard(FFailureLock);
  if (Paired) {
    FFailures.erase(Peer);
    return;
  }
  const int64_t now = FClockUs();
  if (FFailures.size() >= kMaxFailurePeers && !FFailures.contains(Peer)) {
    std::erase_if(FFailures, [&](const auto& entry) { return now - entry.second.LastUs > kFailureMemoryUs; });
    if (FFailures.size() >= kMaxFailurePeers)
      FFailures.erase(std::min_element(FFailures.begin(), FFailures.end(), [](const auto& a, const auto& b) {
        return a.second.LastUs < b.second.LastUs;
      }));
  }
  TPeerFailures& f = FFailures[Peer];
  if (now - f.LastUs > kFailureMemoryUs) f = {};
  ++f.Count;
  f.LastUs = now;
}

void ThxRemoteServer::HandleConnect(const std::shared_ptr<ThxRSConnection>& Connection, const ThxJSONObject& JSON) {
  std::unique_ptr<ThxRSConnectInfo> info = ThxRemoteServerData::ReadConnectMsg(JSON);
  if (!info) {
    Log(u"Invalid Connection (" + Connection->FPeer + u")");
    return;
  }
  std::shared_ptr<ThxRSConnection> previous;
  IhxRSClientDataPtr device;
  Lock();
  try {
    DropDevice(*Connection);
    device = AddClientData(info->UID, u"", info->DeviceName, info->DeviceType, rsdpViewOnly, rscsNotPaired);
    // A second connection for the device replaces the first.
    {
      std::lock_guard<std::mutex> guard(FConnLock);
      for (const std::shared_ptr<ThxRSConnection>& other : FConnections)
        if (other != Connection && device->IsConnection(other.get())) previous = other;
    }
    if (previous) previous->TakeDevice();
    device->SetConnection(Connection);
    Connection->SetDevice(device);
  } catch (...) {
    UnLock();
    throw;
  }
  UnLock();
  if (previous) {
    Log(u"Replaced by a new connection: " + device->DeviceName() + u" (" + previous->FPeer + u")");
    previous->Close();
  }
  device->SetDelegate(Delegate());
  device->Lock();
  if (const std::u16string rev = RSReadText(JSON, u"requestrev"); !rev.empty()) {
    const int64_t value = RSReadInt64Text(JSON, u"requestrev");
    if (value != 0 || rev == u"0") device->SetRequestRev(value);
  }
  device->SetStamps(device->NextStamp());
  const bool paired = device->Status() == rscsConnected;
  if (paired) device->AddDataChanged(kRSDataPaired | kRSDataStatus);
  else device->AddDataChanged(kRSDataNotPaired);
  device->UnLock();
  NoteConnectResult(Connection->FPeer, paired);
  Log(u"Device connected: " + device->DeviceName() + u", " + StatusToStr(device->Status()) + u" (" +
      Connection->FPeer + u")");
}

// --- the device list -----------------------------------------------------------------

void ThxRemoteServer::Lock() {
  FLock.lock();
  ++FLockCount;
}

void ThxRemoteServer::UnLock() {
  bool announce = false;
  int rev = 0;
  std::vector<IhxMsgHandlePtr> handles;
  if (--FLockCount == 0 && FWantClientListChanged) {
    FWantClientListChanged = false;
    announce = true;
    rev = ++FChangeRev;
    handles = FChangeHandles;
  }
  FLock.unlock();
  // Posted after the lock is let go, so a receiver may take it at once.
  if (announce)
    for (const IhxMsgHandlePtr& handle : handles) handle->PostMessage(kMsgMainNotify, kMainNotifyRemoteClientsChanged, rev);
}

void ThxRemoteServer::ClientListChanged() {
  Lock();
  FNeedsResort = true;
  FWantClientListChanged = true;
  UnLock();
}

int ThxRemoteServer::IndexOfLocked(const std::u16string& UID) {
  int found = -1;
  // Every record is compared, each in constant time.
  for (size_t i = 0; i < FClientList.size(); ++i)
    if (RSSameDigest(FClientList[i]->UID(), UID) && found < 0) found = int(i);
  return found;
}

int ThxRemoteServer::IndexOfClientData(const std::u16string& UID) {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  return IndexOfLocked(UID);
}

int ThxRemoteServer::IndexOfClientData(const IhxRSClientDataPtr& ClientData) {
  return ClientData ? IndexOfClientData(ClientData->UID()) : -1;
}

IhxRSClientDataPtr ThxRemoteServer::FindClientData(const std::u16string& UID) {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  const int i = IndexOfLocked(UID);
  return i < 0 ? nullptr : FClientList[size_t(i)];
}

IhxRSClientDataPtr ThxRemoteServer::AddClientData(const std::u16string& UID, const std::u16string& UIDClient,
                                                  const std::u16string& DeviceName, ThxRSDeviceType DeviceType,
                                                  ThxRSDevicePermissions DevicePermissions,
                                                  ThxRSConnectionStatus InitialStatus) {
  const std::u16string key = !UID.empty() ? UID : HashText(hkSHA1, UIDClient);
  Lock();
  IhxRSClientDataPtr device;
  const int i = IndexOfLocked(key);
  if (i < 0) {
    device = std::make_shared<ThxRSClientData>(this, FClockUs);
    device->SetUID(key);
    device->SetStatus(InitialStatus);
    device->SetDevicePermissions(DevicePermissions);
    if (InitialStatus == rscsNotPaired) ++FNonPairedRev;
    FClientList.push_back(device);
    ClientListChanged();
  } else {
    device = FClientList[size_t(i)];
    if (device->Status() == rscsNotConnected) {
      device->SetStatus(rscsConnected);
      ClientListChanged();
    }
  }
  device->SetDeviceName(DeviceName);
  device->SetDeviceType(DeviceType);
  UnLock();
  return device;
}

void ThxRemoteServer::AddClientData(const ThxRSStoredClient& Client, ThxRSConnectionStatus State) {
  AddClientData(Client.UID, u"", Client.DeviceName, Client.DeviceType, Client.DevicePermissions, State);
}

void ThxRemoteServer::RemoveClientData(const IhxRSClientDataPtr& ClientData) {
  if (!ClientData) return;
  bool close = false;
  Lock();
  if (IndexOfLocked(ClientData->UID()) >= 0) {
    switch (ClientData->Status()) {
      case rscsConnected:
        ClientData->SetStatus(rscsUnPairing);
        ++FSaveRev;
        close = true;
        ClientListChanged();
        break;
      case rscsNotConnected:
        std::erase(FClientList, ClientData);
        ++FSaveRev;
        ClientListChanged();
        break;
      case rscsUnPairing:
        ++FSaveRev;
        ClientListChanged();
        break;
      case rscsNotPaired: break;
    }
  }
  UnLock();
  // After the server lock: the connection's end takes it.
  if (close) CloseConnectionsOf(ClientData.get());
}

void ThxRemoteServer::CloseConnectionsOf(const ThxRSClientData* ClientData) {
  std::lock_guard<std::mutex> guard(FConnLock);
  for (const std::shared_ptr<ThxRSConnection>& connection : FConnections)
    if (connection->Device().get() == ClientData) connection->Close();
}

void ThxRemoteServer::PairClientData(const IhxRSClientDataPtr& ClientData) {
  if (!ClientData) return;
  Lock();
  if (IndexOfLocked(ClientData->UID()) >= 0 && ClientData->Status() == rscsNotPaired) {
    ClientData->Lock();
    // A device without a live connection is paired but not connected.
    if (ClientData->HasLiveConnection()) {
      ClientData->SetStatus(rscsConnected);
      ClientData->AddDataChanged(kRSDataPaired | kRSDataStatus);
    } else {
      ClientData->SetStatus(rscsNotConnected);
    }
    ClientData->UnLock();
    ++FSaveRev;
    ClientListChanged();
  }
  UnLock();
}

void ThxRemoteServer::SetClientDataPermissions(const IhxRSClientDataPtr& ClientData,
                                               ThxRSDevicePermissions Permissions) {
  if (!ClientData) return;
  Lock();
  if (IndexOfLocked(ClientData->UID()) >= 0) {
    ClientData->Lock();
    if (ClientData->DevicePermissions() != Permissions) {
      ClientData->SetDevicePermissions(Permissions);
      ClientData->AddDataChanged(kRSDataStatus);
    }
    ClientData->UnLock();
    ++FSaveRev;
    ClientListChanged();
  }
  UnLock();
}

void ThxRemoteServer::Disconnect(ThxRSClientData& ClientData) {
  Lock();
  Log(u"Device disconnected: " + ClientData.DeviceName());
  ClientData.SetDelegate(nullptr);
  const IhxRSClientDataPtr device = ClientData.shared_from_this();
  if (IndexOfLocked(ClientData.UID()) >= 0) {
    switch (ClientData.Status()) {
      case rscsConnected: ClientData.SetStatus(rscsNotConnected); break;
      case rscsNotPaired: std::erase(FClientList, device); break;
      case rscsUnPairing: ClientData.SetStatus(rscsNotPaired); break;
      case rscsNotConnected: break;
    }
    ClientListChanged();
  }
  UnLock();
}

void ThxRemoteServer::SortLocked() {
  if (!FNeedsResort) return;
  FNeedsResort = false;
  std::stable_sort(FClientList.begin(), FClientList.end(), [](const IhxRSClientDataPtr& L, const IhxRSClientDataPtr& R) {
    if (L->Status() != R->Status()) return L->Status() < R->Status();
    const int byName = CompareText(L->DeviceName(), R->DeviceName());
    if (byName != 0) return byName < 0;
    return L->DeviceType() < R->DeviceType();
  });
}

std::vector<IhxRSClientDataPtr> ThxRemoteServer::CreateClientDataList(bool Full) {
  std::vector<IhxRSClientDataPtr> list;
  Lock();
  SortLocked();
  for (ThxRSConnectionStatus group : {rscsConnected, rscsNotConnected, rscsUnPairing, rscsNotPaired}) {
    if (group == rscsNotPaired && !Full) continue;
    for (const IhxRSClientDataPtr& device : FClientList)
      if (device->Status() == group) list.push_back(device);
  }
  UnLock();
  return list;
}

std::vector<ThxRSStoredClient> ThxRemoteServer::CreateClientList(bool Full) {
  std::vector<ThxRSStoredClient> stored;
  for (const IhxRSClientDataPtr& device : CreateClientDataList(Full)) {
    device->Lock();
    stored.push_back({device->UID(), device->DeviceName(), device->DeviceType(), device->DevicePermissions()});
    device->UnLock();
  }
  return stored;
}

void ThxRemoteServer::AddChangeHandle(const IhxMsgHandlePtr& Handle) {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  if (Handle && std::find(FChangeHandles.begin(), FChangeHandles.end(), Handle) == FChangeHandles.end())
    FChangeHandles.push_back(Handle);
}

void ThxRemoteServer::DelChangeHandle(const IhxMsgHandlePtr& Handle) {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  std::erase(FChangeHandles, Handle);
}

#define ZV_SERVER_COUNTER(Name, Expr)                    \
  int ThxRemoteServer::Name() {                          \
    std::lock_guard<std::recursive_mutex> guard(FLock);  \
    return Expr;                                         \
  }
ZV_SERVER_COUNTER(ChangeRev, FChangeRev)
ZV_SERVER_COUNTER(NonPairedRev, FNonPairedRev)
ZV_SERVER_COUNTER(SaveRev, FSaveRev)
ZV_SERVER_COUNTER(ConnectedCount, int(std::count_if(FClientList.begin(), FClientList.end(), [](const auto& d) {
                    return d->Status() == rscsConnected;
                  })))
ZV_SERVER_COUNTER(NonPairedCount, int(std::count_if(FClientList.begin(), FClientList.end(), [](const auto& d) {
                    return d->Status() == rscsNotPaired;
                  })))
#undef ZV_SERVER_COUNTER

// ---------------------------------------------------------------------------

namespace {
std::mutex GServerLock;
std::shared_ptr<ThxRemoteServer> GServer;
}  // namespace

std::shared_ptr<ThxRemoteServer> GlobalRemoteServer() {
  std::lock_guard<std::mutex> guard(GServerLock);
  if (!GServer) GServer = std::make_shared<ThxRemoteServer>();
  return GServer;
}

void FreeGlobalRemoteServer() {
  std::shared_ptr<ThxRemoteServer> server;
  {
    std::lock_guard<std::mutex> guard(GServerLock);
    server.swap(GServer);
  }
  if (server) server->Shutdown();
}

}  // namespace zv
