// The remote delegate: the one bridge between the remote clients (network
// devices, the server itself, MIDI controls) and the main window.
//
// Everything that would change the presentation goes into one request
// queue and is carried out on the main thread, in order, by ProcessRequests;
// everything that goes back to the clients goes through each client's
// IhxRemoteClient methods, which only queue work for the client.
//
// Guarantees:
// - No producer ever waits. Client requests (entries 7 to 27) are refused,
//   and logged, once 500 of them wait; the program's own entries (0 to 6)
//   always go in. One drain call is queued on the main thread at a time;
//   a drain carries out at most 32 entries in at most about 15 ms and
//   leaves the rest to a drain queued behind the main thread's other work.
// - Queued drains hold only a weak reference and are dropped with the
//   delegate, so none runs on a freed delegate.
// - The form is MainWindowRemoteIntf(), read again for every call; with no
//   main window, requests change the published status and nothing else.
// - A slide picture or text is asked of the main window once per row,
//   however many clients wait for it; a request pending for over 10 s no
//   longer holds a new ask back, and a failed text drops the row's requests.
//
// Lock order: FLock (client list, published status, tables, current image)
// is taken after a device's lock and never held while the main window or a
// client's SetActive / GetActive runs; clients' StatusChanged and the other
// notifications only queue, so they may be called under it. The request
// queue's lock is a leaf.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "ZV.RemoteServerTypes.h"

namespace zv {

class IhxMain_Remote;

// Pending slide-picture or slide-text requests: one entry per row, hash
// and requester, each with the time it was made.
class TRSImageRequestList {
 public:
  using ThxClockMs = std::function<uint64_t()>;
  static constexpr uint64_t kStaleMs = 10000;

  explicit TRSImageRequestList(ThxClockMs ClockMs);
  int Count() const { return int(FItems.size()); }
  const ThxRSSlideInfo& Items(int Index) const { return *FItems[size_t(Index)].Request; }
  // Empty ImageHash or ClientDataUID match any.
  int IndexOfRequest(ThxRSRecordType RecType, int64_t PresRowID, int64_t SlideRowID, const std::u16string& ImageHash,
                     const std::u16string& ClientDataUID) const;
  int IndexOfRequest(const ThxRSSlideInfo& Request) const;
  // Lists the request unless an identical one is listed; true when the
  // main window must be asked: no request for the row was pending, or all
  // of them are older than 10 s (they count as asked anew).
  bool AddRequest(const ThxRSSlideInfo& Request);
  // Every request matching (empty hash or requester match any).
  void DelRequest(const ThxRSSlideInfo& Request);
  void DelRowRequests(ThxRSRecordType RecType, int64_t PresRowID, int64_t SlideRowID);
  // For every item of the table, its own and its slides' requests.
  void ClearImageRequestForRowIDs(const ThxRSClientRowItems& RowIDs);
  // The requests for the row, removed from the list.
  std::vector<ThxRSSlideInfo> TakeRowRequests(ThxRSRecordType RecType, int64_t PresRowID, int64_t SlideRowID);

 private:
  struct TEntry {
    std::unique_ptr<ThxRSSlideInfo> Request;
    uint64_t Made;
  };
  ThxClockMs FClockMs;
  std::vector<TEntry> FItems;
};

enum : uint16_t {
  kRDPublishStatus = 0,
  kRDSlideImage = 1,
  kRDSlideInfo = 2,
  kRDSlideInfoError = 3,
  kRDLiveTable = 4,
  kRDScheduleTable = 5,
  kRDCurrentImage = 6,
  kRDClientStatus = 7,
  kRDJSON = 8,
  kRDLogo = 9,
  kRDBlack = 10,
  kRDClear = 11,
  kRDPrevSchedule = 12,  // ... kRDPause = 22, in the order of the commands
  kRDPause = 22,
  kRDGotoScheduleNo = 23,
  kRDGotoSlideNo = 24,
  kRDGetSlideInfo = 26,
  kRDGetSlideImage = 27,
};

class ThxRemoteDelegate final : public IhxRemoteDelegate, public std::enable_shared_from_this<ThxRemoteDelegate> {
 public:
  static constexpr size_t kRequestQueueSize = 500;
  static constexpr size_t kDrainBatch = 32;
  static constexpr uint64_t kDrainBudgetMs = 15;
  using ThxClockMs = std::function<uint64_t()>;

  // ClockMs (the request lists' ages) defaults to the monotonic clock.
  explicit ThxRemoteDelegate(ThxClockMs ClockMs = nullptr);
  ~ThxRemoteDelegate() override;
  ThxRemoteDelegate(const ThxRemoteDelegate&) = delete;
  ThxRemoteDelegate& operator=(const ThxRemoteDelegate&) = delete;

  // IhxRemoteDelegate
  bool Active() override { return FActiveResolved.load(); }
  void SetActive(bool Value) override;
  bool LivePreview() override { return FLivePreviewResolved.load(); }
  void SetLivePreview(bool Value) override;
  std::shared_ptr<IhxRSRowItemsWrapper> ScheduleRowIDs() override;
  void SetScheduleRowIDs(std::shared_ptr<IhxRSRowItemsWrapper> Value) override;
  std::shared_ptr<IhxRSRowItemsWrapper> LiveRowIDs() override;
  void SetLiveRowIDs(std::shared_ptr<IhxRSRowItemsWrapper> Value) override;
  bool LogoScreen() override;
  void SetLogoScreen(bool Value) override;
  bool BlackScreen() override;
  void SetBlackScreen(bool Value) override;
  bool ClearScreen() override;
  void SetClearScreen(bool Value) override;
  ThxRSRecordType RecType() override;
  int64_t PresRowID() override;
  int64_t SlideRowID() override;
  std::shared_ptr<IhxRSImage> CurrentImage() override;
  void SetCurrentImage(std::shared_ptr<IhxRSImage> Value) override;
  void AddClient(std::shared_ptr<IhxRemoteClient> Client) override;
  void RemClient(const std::shared_ptr<IhxRemoteClient>& Client) override;
  ThxRemoteClientList* LockClientList() override;
  void UnLockClientList() override;
  void Enqueue(TOmniMessage Msg) override;
  void EnqueueStatus(const ThxRSStatus& Status) override;
  void EnqueueJSON(std::unique_ptr<ThxJSONObject> JSON) override;
  void StatusChanged(const ThxRSStatus& Status) override { EnqueueStatus(Status); }
  void LogoChange(bool Value) override { Enqueue({kRDLogo, TOmniValue(Value)}); }
  void BlackChange(bool Value) override { Enqueue({kRDBlack, TOmniValue(Value)}); }
  void ClearChange(bool Value) override { Enqueue({kRDClear, TOmniValue(Value)}); }
  void PrevSchedule() override { Enqueue({12, {}}); }
  void NextSchedule() override { Enqueue({13, {}}); }
  void PrevSlide() { Enqueue({14, {}}); }
  void NextSlide() { Enqueue({15, {}}); }
  void PrevBuild() override { Enqueue({16, {}}); }
  void NextBuild() override { Enqueue({17, {}}); }
  void GotoStartOfPres() override { Enqueue({18, {}}); }
  void GotoStartOfSlide() override { Enqueue({19, {}}); }
  void PlayPauseToggle() override { Enqueue({20, {}}); }
  void Play() override { Enqueue({21, {}}); }
  void Pause() override { Enqueue({kRDPause, {}}); }
  void GotoScheduleNo(int32_t Value) override { Enqueue({kRDGotoScheduleNo, TOmniValue(int64_t(Value))}); }
  void GotoSlideNo(int32_t Value) override { Enqueue({kRDGotoSlideNo, TOmniValue(int64_t(Value))}); }
  void GetSlideInfo(const ThxRSSlideInfo& SlideInfo) override;
  void GetSlideImage(const ThxRSSlideInfo& SlideInfo) override;
  void SlideChanged(ThxRSRecordType ARecType, int64_t APresRowID, int64_t ASlideRowID) override;
  void UpdateDataRowIDs(std::unique_ptr<ThxRSClientRowItems> NewRowIDs, bool Live) override;
  void UpdateSlideImage(ThxRSRecordType ARecType, int64_t APresRowID, int64_t ASlideRowID, int Width, int Height,
                        const ThxBitmap& Bitmap) override;
  void UpdateSlideInfo(const ThxRSSlideInfo& SlideInfo) override;
  void SlideInfoError(const ThxRSSlideInfo& SlideInfo) override;
  void TakeCurrentImageStream(std::unique_ptr<ThxMemoryStream> Stream) override;

  void PublishStatus();
  // A new list with the same clients.
  ThxRemoteClientList CloneClientList();
  // The status the clients are told (a copy).
  ThxRSStatus PublishedStatus();
  // Main thread: carries out the queued requests (see the limits above).
  void ProcessRequests();
  // Requests refused because the queue was full.
  uint64_t RefusedRequests() const { return FRefused.load(); }
  // Entries waiting.
  size_t QueuedRequests();

 private:
  bool Put(TOmniMessage Msg);
  void QueueDrain();
  void DispatchRemoteAction(const ThxJSONObject& JSON, std::vector<ThxRSSlideInfo>& NewImage,
                            std::vector<ThxRSSlideInfo>& NewInfo);
  void ProcessEntry(TOmniMessage& Msg, std::vector<ThxRSSlideInfo>& NewImage, std::vector<ThxRSSlideInfo>& NewInfo);
  void ResolveStatusNumbers(ThxRSStatus& Status);
  void ApplyClientStatus(const ThxRSStatus& Status);
  void ApplyRowTable(bool Live);
  void SlideImageReady(ThxRSSlideImage& SlideImage);
  void SlideInfoReady(const ThxRSSlideInfo& SlideInfo);
  void SetCurrentImageAndNotify(std::shared_ptr<IhxRSImage> Image, bool WithBroadcast);
  void BroadcastStatus();
  void BroadcastCurrentImageChanged();
  std::shared_ptr<IhxRemoteClient> FindClientByUID(const std::u16string& UID);
  void ResolveClientFlags();
  // The row of the live or the schedule table, with the table that holds it.
  ThxRSClientRowItem* FindRowItem(ThxRSRecordType ARecType, int64_t APresRowID, int64_t ASlideRowID,
                                  std::shared_ptr<IhxRSRowItemsWrapper>& Holder);

  std::mutex FQueueLock;  // leaf
  std::deque<TOmniMessage> FRequestQueue;
  size_t FClientEntries = 0;  // entries 7 to 27 waiting
  std::unique_ptr<ThxRSClientRowItems> FLiveData, FScheduleData;  // one-entry queues, under FQueueLock
  bool FLiveDataQueued = false, FScheduleDataQueued = false;
  bool FDrainQueued = false;
  std::atomic<uint64_t> FRefused{0};

  std::recursive_mutex FLock;
  bool FGone = false;
  ThxRemoteClientList FClientList;
  TRSImageRequestList FImageReqList, FInfoReqList;  // main thread only
  std::shared_ptr<IhxRSImage> FCurrentImage;
  std::atomic<bool> FActive{false}, FLivePreview{false};
  std::atomic<bool> FActiveResolved{false}, FLivePreviewResolved{false};
  ThxRSStatus FRemoteStatus;     // program-side, under FLock
  ThxRSStatus FPublishedStatus;  // what the clients are told, under FLock
  std::shared_ptr<IhxRSRowItemsWrapper> FScheduleRowIDs, FLiveRowIDs;
};

// The 5 x 5 black picture a delegate starts with, as JPEG.
std::unique_ptr<ThxMemoryStream> RSBlackImageStream();

// The process-wide delegate, made by the main window at its deferred start
// and released at shut-down; null before and after.
std::shared_ptr<ThxRemoteDelegate> GlobalRemoteDelegate();
void SetGlobalRemoteDelegate(std::shared_ptr<ThxRemoteDelegate> Delegate);

}  // namespace zv
