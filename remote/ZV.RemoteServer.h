// The remote-control server: listens for the remote devices' TCP
// connections, keeps the list of known devices (paired or not) with their
// state and permission, pairs and unpairs them for the operator, and runs
// each connection's messages through its device record (ThxRSClientData),
// which talks the wire protocol with the device on the connection's own
// thread.
//
// On Linux the listener is a dual-stack socket on every address (phones
// and desk apps are on the local network), one thread per connection.
//
// Guarantees:
// - Pairing comes first. A device that is not connected-and-paired is sent
//   nothing but "notPaired", whatever it sends; nothing of it reaches the
//   delegate's queue or the main window. A view-only device is answered
//   only from what the server already holds and never reaches the main
//   window.
// - At most 128 connections. Those that serve no paired device (before a
//   valid "connect", or of a device not paired) are guests: at most 8 per
//   peer address and 96 in all, so that places stay for paired devices; a
//   newcomer beyond either limit closes the oldest guest of its own
//   address (or of the address that holds most), never a paired device's
//   connection. A guest without a valid "connect" is closed after 10 s, one
//   of a device the operator has not paired after 120 s. A second
//   connection for a device closes the first, and only the device's
//   current connection moves its state when it ends.
// - Guessing uids is slow: after 3 "connect"s of unknown uids from one
//   address (forgotten after 60 s without one), each further "connect"
//   from there waits its turn, 250 ms doubling up to 5 s apart, before it
//   is answered. Uid digests are compared in constant time.
// - A command queued for a device (a status, an image, an answer) wakes its
//   connection's wait for input, so it goes out at once rather than at the
//   next 100 ms pass. A service pass builds its bytes under the device's
//   lock and writes them after leaving it; a write that cannot finish within 5 s closes the
//   connection. A device silent for 6 s after a request is closed.
// - Log lines (ZV.RemoteLog) name the device and its peer address, never
//   its uid; the uid itself is hashed by the connect reader and only its
//   SHA-1 digest is kept.
// - Switching off and unpairing shut the sockets after leaving the server
//   lock and join the connection threads without holding any lock.
//
// Lock order (outermost first): the server's FLock, the connection list's
// FConnLock, a device's FLock, the delegate's lock; the log, the command
// queues, a device's uid lock, the connections' write locks and the
// failure table are leaves
// (the delegate calls a device only for its uid and to queue commands). Client-list change
// messages are posted only after the outermost UnLock.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "HX.MsgHandler.h"
#include "ZV.RemoteServerHelper.h"
#include "ZV.RemoteServerTypes.h"

namespace zv {

class ThxRemoteServer;
class ThxBonjourAnnouncer;
class ThxMemoryStream;

// Microseconds of a monotonic clock; tests step their own.
using ThxRSClockUs = std::function<int64_t()>;

// One device connection as a service pass writes to it.
class IhxRSConnection {
 public:
  virtual ~IhxRSConnection() = default;
  // The whole of Bytes, or false (the connection is then closed).
  virtual bool Write(std::string_view Bytes) = 0;
  virtual void Close() = 0;
  virtual bool Open() const = 0;
  virtual std::u16string PeerAddress() const = 0;
  // Ends the connection's current wait for input, so that its next pass
  // runs now (the device has something to send). Safe from any thread.
  virtual void Wake() = 0;
};

enum : int { kRSDataStatus = 1, kRSDataPaired = 2, kRSDataNotPaired = 4, kRSDataCurrentImage = 8 };

// One device known to the server.
class ThxRSClientData final : public IhxRemoteClient, public std::enable_shared_from_this<ThxRSClientData> {
 public:
  static constexpr size_t kCommandQueueSize = 500;
  static constexpr int64_t kHeartbeatUs = 2000000;
  static constexpr int64_t kSilentUs = 6000000;

  ThxRSClientData(ThxRemoteServer* Parent, ThxRSClockUs ClockUs);
  ~ThxRSClientData() override;
  ThxRSClientData(const ThxRSClientData&) = delete;
  ThxRSClientData& operator=(const ThxRSClientData&) = delete;

  ThxRemoteServer* Parent() const { return FParent; }
  std::shared_ptr<IhxRemoteDelegate> Delegate();
  // A different delegate: RemClient on the old, AddClient on the new.
  void SetDelegate(std::shared_ptr<IhxRemoteDelegate> Value);

  std::u16string UID();
  void SetUID(const std::u16string& Value);
  std::u16string DeviceName();
  void SetDeviceName(const std::u16string& Value);
  ThxRSDeviceType DeviceType();
  void SetDeviceType(ThxRSDeviceType Value);
  ThxRSDevicePermissions DevicePermissions();
  void SetDevicePermissions(ThxRSDevicePermissions Value);
  ThxRSConnectionStatus Status();
  void SetStatus(ThxRSConnectionStatus Value);
  int DataChanged();
  void SetDataChanged(int Value);
  void AddDataChanged(int Bits);
  int64_t RequestRev();
  void SetRequestRev(int64_t Value);
  int64_t LastReqSent();
  int64_t LastMsgSent();
  int64_t LastReqRec();
  int64_t LastMsgRec();
  void SetStamps(int64_t Stamp);  // all four
  size_t ReplyCount();
  size_t QueuedCommands();

  void Lock() { FLock.lock(); }
  void UnLock() { FLock.unlock(); }
  // The parent's Disconnect of this device.
  void Disconnect();
  void AddReply(std::unique_ptr<ThxMemoryStream> Stream);
  // Strictly rising microsecond stamps.
  int64_t NextStamp();

  // The connection that serves the device now (the server sets it).
  void SetConnection(const std::shared_ptr<IhxRSConnection>& Connection);
  bool IsConnection(const IhxRSConnection* Connection);
  bool HasLiveConnection();

  static std::unique_ptr<ThxMemoryStream> BuildCurrentImageReply(IhxRSImage& Image);
  static std::unique_ptr<ThxMemoryStream> BuildCurrentImageOKReply(const std::u16string& Hash);
  static std::unique_ptr<ThxMemoryStream> BuildSlideImageReply(ThxRSSlideImage& Image);
  static std::unique_ptr<ThxMemoryStream> BuildSlideImageOKReply(const ThxRSSlideInfo& Info);
  static std::unique_ptr<ThxMemoryStream> BuildSlideInfoReply(const ThxRSSlideInfo& Info);

  // One pass with the message read (null: none arrived); see the unit's text.
  void ServiceClient(IhxRSConnection& Connection, std::unique_ptr<ThxJSONObject> Message);

  // IhxRemoteClient: only queue commands for the next pass.
  bool GetActive() override { return false; }
  void SetActive(bool) override {}
  bool GetLivePreview() override { return false; }
  void SetLivePreview(bool) override {}
  std::u16string GetUID() override { return UID(); }
  void StatusChanged(const ThxRSStatus& AStatus) override;
  void CurrentImageChanged() override;
  void UpdateSlideImage(std::shared_ptr<IhxRSSlideImageWrapper> SlideImage,
                        const std::u16string& RequestedHash) override;
  void UpdateSlideInfo(std::shared_ptr<IhxRSSlideInfoWrapper> SlideInfo) override;

 private:
  // Bytes built under the lock, written after it.
  struct TOutbox {
    std::vector<std::string> Items;
  };
  void PutCommand(TOmniMessage Msg);
  void DrainCommands();
  void SendLine(TOutbox& Out, const std::string& Text, bool IsRequest);
  void SendJSON(TOutbox& Out, ThxJSONObject JSON, bool IsRequest);
  void SendStatus(TOutbox& Out);
  void SendAction(TOutbox& Out, const std::u16string& Action);
  void SendStream(TOutbox& Out, const ThxMemoryStream& Stream);
  void SendSlideInfo(TOutbox& Out, const ThxRSSlideInfo& Info);
  void SendSlideImageOK(TOutbox& Out, ThxRSSlideInfo& Info);
  // Step 7 of the pass, for a connected device.
  void HandleMessage(TOutbox& Out, std::unique_ptr<ThxJSONObject> Message, const std::u16string& Action,
                     const std::shared_ptr<IhxRemoteDelegate>& ADelegate);
  void HandleSlideRequest(TOutbox& Out, std::unique_ptr<ThxJSONObject> Message, bool Image,
                          const std::shared_ptr<IhxRemoteDelegate>& ADelegate);
  void Log(const std::u16string& Msg);

  ThxRemoteServer* const FParent;
  const ThxRSClockUs FClockUs;
  std::recursive_mutex FLock;
  std::mutex FUIDLock;  // leaf, guards FConnectInfo.UID
  std::shared_ptr<IhxRemoteDelegate> FDelegate;
  ThxRSConnectInfo FConnectInfo;
  ThxRSConnectionStatus FStatus = rscsNotPaired;
  int64_t FRequestRev = 0;
  std::mutex FCommandLock;  // leaf
  std::deque<TOmniMessage> FCommandQueue;
  int64_t FLastHighResTC = 0;
  int FDataChanged = 0;
  std::vector<std::unique_ptr<ThxMemoryStream>> FReplyList;
  int64_t FLastReqSent = 0, FLastMsgSent = 0, FLastReqRec = 0, FLastMsgRec = 0;
  ThxRSStatus FClientStatus;  // the status this device was last given
  std::weak_ptr<IhxRSConnection> FConnection;
  std::u16string FPeer;  // for log lines
  std::mutex FWakeLock;  // leaf: queueing a command wakes the connection
  std::weak_ptr<IhxRSConnection> FWakeTarget;
};

using IhxRSClientDataPtr = std::shared_ptr<ThxRSClientData>;

class ThxRSConnection;

class ThxRemoteServer final : public IhxRemoteClient,
                              public IhxRemoteClientList,
                              public std::enable_shared_from_this<ThxRemoteServer> {
 public:
  static constexpr int kPortAttempts = 101;
  static constexpr size_t kMaxConnections = 128;
  static constexpr size_t kMaxGuestsPerPeer = 8;
  static constexpr size_t kMaxGuests = 96;
  static constexpr int64_t kConnectWaitUs = 10000000;
  static constexpr int64_t kUnpairedWaitUs = 120000000;
  static constexpr int kFreeConnectFailures = 3;
  static constexpr int64_t kFailurePenaltyUs = 250000;
  static constexpr int64_t kMaxFailurePenaltyUs = 5000000;
  static constexpr int64_t kFailureMemoryUs = 60000000;
  static constexpr int kSendTimeoutMs = 5000;
  static constexpr const char16_t* kServiceType = u"_zvnremote._tcp";
  using ThxPortChooser = std::function<uint16_t()>;

  // ClockUs defaults to the monotonic clock.
  explicit ThxRemoteServer(ThxRSClockUs ClockUs = nullptr);
  ~ThxRemoteServer() override;
  ThxRemoteServer(const ThxRemoteServer&) = delete;
  ThxRemoteServer& operator=(const ThxRemoteServer&) = delete;

  // Where and on which port the next switch-on listens: "::" (every
  // address, both families) and 49152 + a random number below 16384 by
  // default. A chooser returning 0 takes any free port.
  void SetListenAddress(const std::string& Address);
  void SetPortChooser(ThxPortChooser Chooser);
  uint16_t Port() const { return FPort.load(); }
  // Switched on and announced by DNS-SD (without a daemon it listens
  // unannounced). Main thread.
  bool Announced() const;

  std::u16string DisplayName();
  void SetDisplayName(const std::u16string& Value);
  std::shared_ptr<IhxRemoteDelegate> Delegate();
  void SetDelegate(std::shared_ptr<IhxRemoteDelegate> Value);
  // Switches off and lets go of the delegate (which holds the server).
  void Shutdown();

  // IhxRemoteClient
  bool GetActive() override { return FActive.load(); }
  void SetActive(bool Value) override;
  bool GetLivePreview() override { return FLivePreview.load(); }
  void SetLivePreview(bool Value) override { FLivePreview = Value; }
  std::u16string GetUID() override { return u""; }
  void StatusChanged(const ThxRSStatus&) override {}
  void CurrentImageChanged() override {}
  void UpdateSlideImage(std::shared_ptr<IhxRSSlideImageWrapper>, const std::u16string&) override {}
  void UpdateSlideInfo(std::shared_ptr<IhxRSSlideInfoWrapper>) override {}

  // IhxRemoteClientList (the paired-client store)
  void Lock() override;
  void UnLock() override;
  void AddClientData(const ThxRSStoredClient& Client, ThxRSConnectionStatus State) override;
  std::vector<ThxRSStoredClient> CreateClientList(bool Full) override;

  // The device records, sorted: connected, paired not connected, then
  // (only when Full) the unpaired ones.
  std::vector<IhxRSClientDataPtr> CreateClientDataList(bool Full);
  int IndexOfClientData(const std::u16string& UID);
  int IndexOfClientData(const IhxRSClientDataPtr& ClientData);
  IhxRSClientDataPtr FindClientData(const std::u16string& UID);
  // UID, or when empty the SHA-1 digest of UIDClient, is the key.
  IhxRSClientDataPtr AddClientData(const std::u16string& UID, const std::u16string& UIDClient,
                                   const std::u16string& DeviceName, ThxRSDeviceType DeviceType,
                                   ThxRSDevicePermissions DevicePermissions, ThxRSConnectionStatus InitialStatus);
  // The operator's transitions; nothing for a device that is not listed.
  void RemoveClientData(const IhxRSClientDataPtr& ClientData);
  void PairClientData(const IhxRSClientDataPtr& ClientData);
  void UnPairClientData(const IhxRSClientDataPtr& ClientData) { RemoveClientData(ClientData); }
  void SetClientDataPermissions(const IhxRSClientDataPtr& ClientData, ThxRSDevicePermissions Permissions);
  // The device's current connection ended.
  void Disconnect(ThxRSClientData& ClientData);

  void AddChangeHandle(const IhxMsgHandlePtr& Handle);
  void DelChangeHandle(const IhxMsgHandlePtr& Handle);
  int ChangeRev();
  int NonPairedRev();
  int SaveRev();
  int ConnectedCount();
  int NonPairedCount();
  // Open connections now, and those accepted since the server was made.
  size_t ConnectionCount();
  uint64_t AcceptedCount() const { return FAccepted.load(); }

  static std::u16string StatusToStr(ThxRSConnectionStatus Status);
  void Log(const std::u16string& Msg);

 private:
  friend class ThxRSConnection;
  void ActiveChanged();
  bool TryListen(uint16_t APort);
  void StopListening();
  void AcceptLoop();
  void ReapConnections(bool All);
  void RunConnection(const std::shared_ptr<ThxRSConnection>& Connection);
  void HandleConnect(const std::shared_ptr<ThxRSConnection>& Connection, const ThxJSONObject& JSON);
  // Whether a connection from Peer may be served, after closing the guest
  // it replaces (accept thread).
  bool AdmitConnection(const std::u16string& Peer);
  bool ServesPairedDevice(ThxRSConnection& Connection);
  // The reason to close a guest whose time is up; null while it may stay.
  const char16_t* GuestTimeUp(ThxRSConnection& Connection);
  // Waits until the peer's next "connect" may be answered; false when the
  // connection ended meanwhile.
  bool WaitConnectTurn(ThxRSConnection& Connection);
  void NoteConnectResult(const std::u16string& Peer, bool Paired);
  void DropDevice(ThxRSConnection& Connection);
  void ClientListChanged();
  void CloseConnectionsOf(const ThxRSClientData* ClientData);
  int IndexOfLocked(const std::u16string& UID);
  void SortLocked();

  const ThxRSClockUs FClockUs;
  std::recursive_mutex FLock;
  int FLockCount = 0;
  bool FWantClientListChanged = false;
  bool FNeedsResort = false;
  std::vector<IhxRSClientDataPtr> FClientList;
  std::vector<IhxMsgHandlePtr> FChangeHandles;
  int FChangeRev = 1, FNonPairedRev = 0, FSaveRev = 0;
  std::mutex FDelegateLock;
  std::shared_ptr<IhxRemoteDelegate> FDelegate;
  std::mutex FNameLock;
  std::u16string FDisplayName;
  std::atomic<bool> FActive{false};
  std::atomic<bool> FLivePreview{true};

  // The listener: made on the main thread, served by the accept thread.
  std::string FListenAddress = "::";
  ThxPortChooser FPortChooser;
  std::atomic<uint16_t> FPort{0};
  int FListenFd = -1;
  int FWakeFd = -1;
  std::thread FAcceptThread;
  std::unique_ptr<ThxBonjourAnnouncer> FBJAnnouncer;
  std::mutex FConnLock;
  std::vector<std::shared_ptr<ThxRSConnection>> FConnections;
  std::atomic<uint64_t> FAccepted{0};
  // "connect"s of unknown uids per peer address.
  struct TPeerFailures {
    int Count = 0;
    int64_t LastUs = 0;
    int64_t NextUs = 0;
  };
  std::mutex FFailureLock;  // leaf
  std::map<std::u16string, TPeerFailures> FFailures;
};

// The process-wide server, made on first use; FreeGlobalRemoteServer shuts
// it down and releases it (the program's finalisation).
std::shared_ptr<ThxRemoteServer> GlobalRemoteServer();
void FreeGlobalRemoteServer();

}  // namespace zv
