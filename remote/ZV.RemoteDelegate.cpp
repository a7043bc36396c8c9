/*
 * Carries status, images and row tables between the program and its remote clients through one
 * message queue. Calls from either side become messages in FRequestQueue, and a single drain
 * posted with platform::QueueProc takes them out, updates the published state and calls the main
 * window or the clients. FRemoteStatus holds what the program last set, while FPublishedStatus is
 * what clients are sent. FQueueLock guards the queue and the waiting tables, FLock guards both
 * statuses, the row tables, the current image and the client list; no code here takes FLock while
 * holding FQueueLock. Requests for slide images and texts wait in two lists until the answer
 * arrives as a message of its own.
 */
#include "ZV.RemoteDelegate.h"

#include <algorithm>

#include "HX.Bitmap.h"
#include "HX.Streams.h"
#include "HX.SysUtils.h"
#include "Platform.MainThread.h"
#include "Platform.Ticks.h"
#include "ZV.RemoteLog.h"
#include "ZV.RemoteServerData.h"
#include "mainIntf_Remote.h"

namespace zv {

namespace {

// Also takes a ThxRSSlideImage, which derives from ThxRSSlideInfo. Hash and client are left out on
// purpose, because one answer from the main window serves every request for the row.
bool SameRow(const ThxRSSlideInfo& Info, ThxRSRecordType RecType, int64_t PresRowID, int64_t SlideRowID) {
  return Info.RecType == RecType && Info.PresRowID == PresRowID && Info.SlideRowID == SlideRowID;
}

// A range test, so it depends on the order of the kRD constants: an ID placed between these two
// counts against the client quota in Put and is subtracted again in ProcessRequests.
bool IsClientEntry(uint16_t Id) { return Id >= kRDClientStatus && Id <= kRDGetSlideImage; }

// An empty table of revision 0; a live one says so, so that "GetLiveData"
// is answered by "LiveData" even before the first live item.
std::unique_ptr<ThxRSClientRowItems> EmptyRows(bool Live) {
  if (!Live) return std::make_unique<ThxRSClientRowItems>();
  auto rows = std::make_unique<ThxRSClientRowItems>(rsrtLive);
  rows->SetRevision(0);
  return rows;
}

std::shared_ptr<IhxRSRowItemsWrapper> EmptyTable(bool Live) {
  return ThxInterfaceObjectWrapper<ThxRSClientRowItems>::Wrap(EmptyRows(Live));
}

template <class T>
std::shared_ptr<T> Holder(std::unique_ptr<T> Value) {
  // Messages carry shared pointers while Clone and the callers hand over unique ones; ownership
  // moves here without copying the object.
  return std::shared_ptr<T>(std::move(Value));
}

}  // namespace

// ---------------------------------------------------------------------------
// TRSImageRequestList

TRSImageRequestList::TRSImageRequestList(ThxClockMs ClockMs) : FClockMs(std::move(ClockMs)) {}

// An empty ImageHash or ClientDataUID acts as a wildcard, so a search with both empty finds the
// first entry of the row. The result is an index from 0, or -1 when nothing matches.
int TRSImageRequestList::IndexOfRequest(ThxRSRecordType RecType, int64_t PresRowID, int64_t SlideRowID,
                                        const std::u16string& ImageHash, const std::u16string& ClientDataUID) const {
  for (size_t i = 0; i < FItems.size(); ++i) {
    const ThxRSSlideInfo& r = *FItems[i].Request;
    if (!SameRow(r, RecType, PresRowID, SlideRowID)) continue;
    if (!ImageHash.empty() && r.ImageHash != ImageHash) continue;
    if (!ClientDataUID.empty() && r.ClientDataUID != ClientDataUID) continue;
    return int(i);
  }
  return -1;
}

// The request's own empty fields become wildcards too: a request without a hash also finds an
// entry that has one.
int TRSImageRequestList::IndexOfRequest(const ThxRSSlideInfo& Request) const {
  return IndexOfRequest(Request.RecType, Request.PresRowID, Request.SlideRowID, Request.ImageHash,
                        Request.ClientDataUID);
}

// Returns true when the caller must ask the main window, and false when an earlier request for the
// row is still waiting for its answer. In both cases the request ends up listed, so its client is
// served by whichever answer comes. With a first request at 1000, a repeat at 1000 + kStaleMs - 1
// gives false, and one at 1000 + kStaleMs gives true.
bool TRSImageRequestList::AddRequest(const ThxRSSlideInfo& Request) {
  // Read once, so that the age test and the new times use the same moment.
  const uint64_t now = FClockMs();
  bool ask = true;
  for (TEntry& e : FItems)
    if (SameRow(*e.Request, Request.RecType, Request.PresRowID, Request.SlideRowID) && now - e.Made < kStaleMs)
      ask = false;
  if (ask)
    // The main window is asked again: the older requests wait for that answer.
    for (TEntry& e : FItems)
      if (SameRow(*e.Request, Request.RecType, Request.PresRowID, Request.SlideRowID)) e.Made = now;
  // The comparison is exact here, without the wildcards of IndexOfRequest: the same row asked with
  // an empty hash and with a filled one makes two entries, because each client is answered with
  // the hash it sent. A full repeat adds nothing, so a device that polls does not make the list
  // grow.
  bool listed = false;
  for (const TEntry& e : FItems)
    if (SameRow(*e.Request, Request.RecType, Request.PresRowID, Request.SlideRowID) &&
        e.Request->ImageHash == Request.ImageHash && e.Request->ClientDataUID == Request.ClientDataUID)
      listed = true;
  // The list keeps its own clone, since the caller's request may be gone before the answer
  // arrives.
  if (!listed) FItems.push_back({Request.Clone(), now});
  return ask;
}

// Uses the same wildcards as IndexOfRequest but removes each match, not just the first. A request
// without hash and client therefore clears the whole row.
void TRSImageRequestList::DelRequest(const ThxRSSlideInfo& Request) {
  std::erase_if(FItems, [&](const TEntry& e) {
    const ThxRSSlideInfo& r = *e.Request;
    return SameRow(r, Request.RecType, Request.PresRowID, Request.SlideRowID) &&
           (Request.ImageHash.empty() || r.ImageHash == Request.ImageHash) &&
           (Request.ClientDataUID.empty() || r.ClientDataUID == Request.ClientDataUID);
  });
}

void TRSImageRequestList::DelRowRequests(ThxRSRecordType RecType, int64_t PresRowID, int64_t SlideRowID) {
  std::erase_if(FItems, [&](const TEntry& e) { return SameRow(*e.Request, RecType, PresRowID, SlideRowID); });
}

// Drops the requests for each row of a table and for its slides. The record type comes from the
// table, so requests for the other table stay.
void TRSImageRequestList::ClearImageRequestForRowIDs(const ThxRSClientRowItems& RowIDs) {
  for (int i = 0; i < RowIDs.Count(); ++i) {
    const ThxRSClientRowItem* item = RowIDs.Items(i);
    // Slide 0 stands for a request that names the row without a slide; the loop below would miss
    // it.
    DelRowRequests(RowIDs.RecType(), item->RowID(), 0);
    const ThxRSClientRowItems& slides = item->SlideList();
    for (int s = 0; s < slides.Count(); ++s) DelRowRequests(RowIDs.RecType(), item->RowID(), slides.Items(s)->RowID());
  }
}

// Hands over the waiting requests of a row and forgets them in one step, so each is answered once
// and the next request for the row asks the main window anew.
std::vector<ThxRSSlideInfo> TRSImageRequestList::TakeRowRequests(ThxRSRecordType RecType, int64_t PresRowID,
                                                                 int64_t SlideRowID) {
  // Copies are collected first, because the deletion below destroys the entries they come from.
  std::vector<ThxRSSlideInfo> taken;
  for (const TEntry& e : FItems)
    if (SameRow(*e.Request, RecType, PresRowID, SlideRowID)) taken.push_back(*e.Request);
  DelRowRequests(RecType, PresRowID, SlideRowID);
  return taken;
}

// ---------------------------------------------------------------------------
// ThxRemoteDelegate

std::unique_ptr<ThxMemoryStream> RSBlackImageStream() {
  // A tiny black JPEG that serves as the current image until a real one arrives, so CurrentImage
  // has something to return from the start.
  ThxBitmap black(5, 5);
  black.ClearColor(claBlack);
  auto stream = std::make_unique<ThxMemoryStream>();
  black.SaveToStream(*stream, ".jpg");
  return stream;
}

// Without a clock given, both request lists use the monotonic clock, which does not jump when the
// system time is set. The live table starts marked as live and the schedule table does not.
ThxRemoteDelegate::ThxRemoteDelegate(ThxClockMs ClockMs)
    : FImageReqList(ClockMs ? ClockMs : [] { return platform::MonotonicMs(); }),
      FInfoReqList(ClockMs ? ClockMs : [] { return platform::MonotonicMs(); }),
      FCurrentImage(std::make_shared<ThxRSImage>(RSBlackImageStream())),
      FScheduleRowIDs(EmptyTable(false)),
      FLiveRowIDs(EmptyTable(true)) {}

// Queued drains are removed first. FGone is set before the list is emptied: a RemClient call made
// on this thread while the clients are released passes the recursive lock and returns at once,
// instead of erasing from a list that is being cleared.
ThxRemoteDelegate::~ThxRemoteDelegate() {
  platform::RemoveQueuedProcs(this);
  std::lock_guard<std::recursive_mutex> guard(FLock);
  FGone = true;
  FClientList.clear();
}

// --- queueing --------------------------------------------------------------

bool ThxRemoteDelegate::Put(TOmniMessage Msg) {
  {
    // Entry point for every message. Client entries are counted against kRequestQueueSize and
    // refused beyond it, while the program's own messages always get in, so a flood from devices
    // cannot push out a status or an image. Returns false for a refused message.
    std::lock_guard<std::mutex> guard(FQueueLock);
    if (IsClientEntry(Msg.MsgID)) {
      if (FClientEntries >= kRequestQueueSize) {
        FRefused.fetch_add(1);
        // Logged outside the queue's lock below.
      } else {
        ++FClientEntries;
        FRequestQueue.push_back(std::move(Msg));
        // Marks the message as stored. The moved-from message would keep its old ID, and the test
        // after the lock would take it for a refused one.
        Msg.MsgID = 0xFFFF;
      }
    } else {
      FRequestQueue.push_back(std::move(Msg));
      Msg.MsgID = 0xFFFF;
    }
  }
  // Still carrying its real ID means the message was refused; logging waits until here so that no
  // thread is held up on the queue lock by the log.
  if (Msg.MsgID != 0xFFFF) {
    RemoteLog().Log(u"Remote request refused, the queue is full: " + Utf8ToUtf16(std::to_string(Msg.MsgID)));
    return false;
  }
  // Called after the lock is released, because QueueDrain takes the same non-recursive mutex.
  QueueDrain();
  return true;
}

void ThxRemoteDelegate::QueueDrain() {
  {
    // Keeps at most one drain waiting however many messages arrive: a hundred calls to Put before
    // the main thread gets round to it post a single one, which then works through the queue.
    std::lock_guard<std::mutex> guard(FQueueLock);
    if (FDrainQueued) return;
    FDrainQueued = true;
  }
  // A weak pointer does not keep the delegate alive for a drain that comes too late. It also means
  // the object must be owned by a shared_ptr; otherwise lock() gives null and the queue is never
  // worked off.
  std::weak_ptr<ThxRemoteDelegate> weak = weak_from_this();
  platform::QueueProc(
      [weak] {
        if (std::shared_ptr<ThxRemoteDelegate> self = weak.lock()) self->ProcessRequests();
      },
      this);
}

void ThxRemoteDelegate::Enqueue(TOmniMessage Msg) { Put(std::move(Msg)); }

size_t ThxRemoteDelegate::QueuedRequests() {
  std::lock_guard<std::mutex> guard(FQueueLock);
  return FRequestQueue.size();
}

void ThxRemoteDelegate::EnqueueStatus(const ThxRSStatus& Status) {
  // The message gets its own clone, so the caller may change or free its status right after the
  // call.
  Put({kRDClientStatus, TOmniValue::FromInterface(Holder(Status.Clone()))});
}

void ThxRemoteDelegate::EnqueueJSON(std::unique_ptr<ThxJSONObject> JSON) {
  if (!JSON) return;
  Put({kRDJSON, TOmniValue::FromInterface(Holder(std::move(JSON)))});
}

void ThxRemoteDelegate::GetSlideInfo(const ThxRSSlideInfo& SlideInfo) {
  Put({kRDGetSlideInfo, TOmniValue::FromInterface(Holder(SlideInfo.Clone()))});
}

void ThxRemoteDelegate::GetSlideImage(const ThxRSSlideInfo& SlideInfo) {
  Put({kRDGetSlideImage, TOmniValue::FromInterface(Holder(SlideInfo.Clone()))});
}

void ThxRemoteDelegate::PublishStatus() {
  std::unique_ptr<ThxRSStatus> copy;
  {
    // Copied under FLock and queued after it is released. The published status changes later, when
    // the drain reaches the message.
    std::lock_guard<std::recursive_mutex> guard(FLock);
    copy = FRemoteStatus.Clone();
  }
  Put({kRDPublishStatus, TOmniValue::FromInterface(Holder(std::move(copy)))});
}

void ThxRemoteDelegate::SlideChanged(ThxRSRecordType ARecType, int64_t APresRowID, int64_t ASlideRowID) {
  {
    std::lock_guard<std::recursive_mutex> guard(FLock);
    // A repeated report of the same slide ends here, without a message or a broadcast.
    if (FRemoteStatus.RecType == ARecType && FRemoteStatus.PresRowID == APresRowID &&
        FRemoteStatus.SlideRowID == ASlideRowID)
      return;
    FRemoteStatus.RecType = ARecType;
    FRemoteStatus.PresRowID = APresRowID;
    FRemoteStatus.SlideRowID = ASlideRowID;
  }
  PublishStatus();
}

void ThxRemoteDelegate::UpdateDataRowIDs(std::unique_ptr<ThxRSClientRowItems> NewRowIDs, bool Live) {
  {
    // The table itself stays out of the message. Three live updates before a drain leave three
    // messages but one table, the third: the first message applies it and the other two find the
    // flag cleared. The flag is separate from the pointer because a null table is a valid update
    // that empties the list.
    std::lock_guard<std::mutex> guard(FQueueLock);
    // The one-entry queue keeps only the newest table.
    (Live ? FLiveData : FScheduleData) = std::move(NewRowIDs);
    (Live ? FLiveDataQueued : FScheduleDataQueued) = true;
  }
  Put({Live ? kRDLiveTable : kRDScheduleTable, {}});
}

void ThxRemoteDelegate::UpdateSlideImage(ThxRSRecordType ARecType, int64_t APresRowID, int64_t ASlideRowID, int,
                                         int, const ThxBitmap& Bitmap) {
  // The JPEG and its digest are made here, on the caller's thread.
  auto image = std::make_shared<ThxRSSlideImage>(ARecType, APresRowID, ASlideRowID, &Bitmap, u"");
  Put({kRDSlideImage, TOmniValue::FromInterface(image)});
}

void ThxRemoteDelegate::UpdateSlideInfo(const ThxRSSlideInfo& SlideInfo) {
  Put({kRDSlideInfo, TOmniValue::FromInterface(Holder(SlideInfo.Clone()))});
}

void ThxRemoteDelegate::SlideInfoError(const ThxRSSlideInfo& SlideInfo) {
  Put({kRDSlideInfoError, TOmniValue::FromInterface(Holder(SlideInfo.Clone()))});
}

void ThxRemoteDelegate::TakeCurrentImageStream(std::unique_ptr<ThxMemoryStream> Stream) {
  // Takes ownership of the stream; a null stream is ignored and the current image stays.
  if (!Stream) return;
  Put({kRDCurrentImage, TOmniValue::FromInterface(Holder(std::move(Stream)))});
}

// --- properties ------------------------------------------------------------

void ThxRemoteDelegate::SetActive(bool Value) {
  // FActive holds the requested state and FActiveResolved the state that a client confirms. It is
  // false while the switching runs and stays false when no client reports active.
  FActive = Value;
  FActiveResolved = false;
  // Outside the lock: switching the server on takes long, and switching it
  // off waits for connection threads that unregister through the lock.
  bool resolved = false;
  for (const std::shared_ptr<IhxRemoteClient>& client : CloneClientList()) {
    client->SetActive(Value);
    // Once one client reports active the others are still switched, but no longer asked.
    if (!resolved) resolved = client->GetActive();
  }
  FActiveResolved = resolved;
}

void ThxRemoteDelegate::SetLivePreview(bool Value) {
  FLivePreview = Value;
  bool resolved = false;
  for (const std::shared_ptr<IhxRemoteClient>& client : CloneClientList()) {
    client->SetLivePreview(Value);
    // The client stands before the || so that each one is asked, even after an earlier one said
    // yes.
    resolved = client->GetLivePreview() || resolved;
  }
  FLivePreviewResolved = resolved;
}

std::shared_ptr<IhxRSRowItemsWrapper> ThxRemoteDelegate::ScheduleRowIDs() {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  return FScheduleRowIDs;
}

void ThxRemoteDelegate::SetScheduleRowIDs(std::shared_ptr<IhxRSRowItemsWrapper> Value) {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  // The swap leaves the old table in the parameter, which outlives the guard, so a large table is
  // freed after the lock is released.
  FScheduleRowIDs.swap(Value);
}

std::shared_ptr<IhxRSRowItemsWrapper> ThxRemoteDelegate::LiveRowIDs() {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  return FLiveRowIDs;
}

void ThxRemoteDelegate::SetLiveRowIDs(std::shared_ptr<IhxRSRowItemsWrapper> Value) {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  FLiveRowIDs.swap(Value);
}

std::shared_ptr<IhxRSImage> ThxRemoteDelegate::CurrentImage() {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  return FCurrentImage;
}

void ThxRemoteDelegate::SetCurrentImage(std::shared_ptr<IhxRSImage> Value) {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  // As with the tables, the old image is released after the lock. This setter neither updates the
  // published hash nor tells the clients; SetCurrentImageAndNotify does both.
  FCurrentImage.swap(Value);
}

bool ThxRemoteDelegate::LogoScreen() {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  return FRemoteStatus.LogoScreen;
}

bool ThxRemoteDelegate::BlackScreen() {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  return FRemoteStatus.BlackScreen;
}

bool ThxRemoteDelegate::ClearScreen() {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  return FRemoteStatus.ClearScreen;
}

// Logo and black exclude each other in FRemoteStatus, so setting one resets the other, also when
// Value is false. The clear screen is independent of both.
void ThxRemoteDelegate::SetLogoScreen(bool Value) {
  {
    std::lock_guard<std::recursive_mutex> guard(FLock);
    FRemoteStatus.LogoScreen = Value;
    FRemoteStatus.BlackScreen = false;
  }
  PublishStatus();
}

void ThxRemoteDelegate::SetBlackScreen(bool Value) {
  {
    std::lock_guard<std::recursive_mutex> guard(FLock);
    FRemoteStatus.BlackScreen = Value;
    FRemoteStatus.LogoScreen = false;
  }
  PublishStatus();
}

void ThxRemoteDelegate::SetClearScreen(bool Value) {
  {
    std::lock_guard<std::recursive_mutex> guard(FLock);
    FRemoteStatus.ClearScreen = Value;
  }
  PublishStatus();
}

ThxRSRecordType ThxRemoteDelegate::RecType() {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  return FRemoteStatus.RecType;
}

int64_t ThxRemoteDelegate::PresRowID() {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  return FRemoteStatus.PresRowID;
}

int64_t ThxRemoteDelegate::SlideRowID() {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  return FRemoteStatus.SlideRowID;
}

// Returns a copy, so the caller gets fields that belong together and may edit them, as
// ProcessEntry does for the screen switches.
ThxRSStatus ThxRemoteDelegate::PublishedStatus() {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  return FPublishedStatus;
}

// --- clients ---------------------------------------------------------------

void ThxRemoteDelegate::AddClient(std::shared_ptr<IhxRemoteClient> Client) {
  // A null client is ignored, and so is one that comes after the destructor has begun.
  if (!Client) return;
  {
    std::lock_guard<std::recursive_mutex> guard(FLock);
    if (FGone) return;
    FClientList.push_back(Client);
    // Under the lock, so no broadcast slips between this status and the next.
    Client->StatusChanged(FPublishedStatus);
  }
  // Done after the lock is released, because switching a client on can take long; the flags are
  // then worked out again with the new client included.
  Client->SetActive(FActiveResolved.load());
  Client->SetLivePreview(FLivePreview.load());
  ResolveClientFlags();
}

void ThxRemoteDelegate::RemClient(const std::shared_ptr<IhxRemoteClient>& Client) {
  {
    // The caller's shared_ptr keeps the client alive through the call. After the erase the
    // resolved flags are recomputed, so they turn false when the last active client leaves.
    std::lock_guard<std::recursive_mutex> guard(FLock);
    if (FGone) return;
    std::erase(FClientList, Client);
  }
  ResolveClientFlags();
}

// Asks the clients for their actual state on a copy of the list, so FLock is free while they
// answer. An empty list gives false for both flags.
void ThxRemoteDelegate::ResolveClientFlags() {
  bool active = false, preview = false;
  for (const std::shared_ptr<IhxRemoteClient>& client : CloneClientList()) {
    active = client->GetActive() || active;
    preview = client->GetLivePreview() || preview;
  }
  FActiveResolved = active;
  FLivePreviewResolved = preview;
}

// Returns with FLock held, even when the result is null. Each call needs its UnLockClientList on
// the same thread, or other threads stay blocked.
ThxRemoteClientList* ThxRemoteDelegate::LockClientList() {
  FLock.lock();
  return FGone ? nullptr : &FClientList;
}

void ThxRemoteDelegate::UnLockClientList() { FLock.unlock(); }

// The copied shared pointers keep each client alive while the caller works without the lock, even
// if RemClient removes it meanwhile.
ThxRemoteClientList ThxRemoteDelegate::CloneClientList() {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  return FClientList;
}

// The lock is held over the whole loop, so AddClient cannot slip a client in halfway. A client may
// call the delegate's getters from StatusChanged, as the mutex is recursive, but must not add or
// remove clients there: that would change the list being walked.
void ThxRemoteDelegate::BroadcastStatus() {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  for (const std::shared_ptr<IhxRemoteClient>& client : FClientList) client->StatusChanged(FPublishedStatus);
}

void ThxRemoteDelegate::BroadcastCurrentImageChanged() {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  for (const std::shared_ptr<IhxRemoteClient>& client : FClientList) client->CurrentImageChanged();
}

// Null means that the device has gone since it asked; callers then skip the answer.
std::shared_ptr<IhxRemoteClient> ThxRemoteDelegate::FindClientByUID(const std::u16string& UID) {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  for (const std::shared_ptr<IhxRemoteClient>& client : FClientList)
    if (client->GetUID() == UID) return client;
  return nullptr;
}

// --- the drain ---------------------------------------------------------------

void ThxRemoteDelegate::ProcessRequests() {
  {
    // Cleared before the first message is taken. A message put in during the drain then posts a
    // drain of its own; were the flag cleared at the end, one arriving just after the empty test
    // would lie there until something else came.
    std::lock_guard<std::mutex> guard(FQueueLock);
    FDrainQueued = false;
  }
  // Requests new to the lists are collected here and sent to the main window after the loop, when
  // the messages of this batch have been handled.
  std::vector<ThxRSSlideInfo> newImage, newInfo;
  const uint64_t started = platform::MonotonicMs();
  bool more = false;
  for (size_t done = 0;; ++done) {
    TOmniMessage msg;
    {
      std::lock_guard<std::mutex> guard(FQueueLock);
      if (FRequestQueue.empty()) break;
      // The rest waits for a drain of its own, after the main thread's
      // other work: a device that floods never holds it for long.
      if (done >= kDrainBatch || platform::MonotonicMs() - started >= kDrainBudgetMs) {
        more = true;
        break;
      }
      // The message is moved out under the lock but handled without it, since handlers and the
      // window may call Put, which takes the same mutex.
      msg = std::move(FRequestQueue.front());
      FRequestQueue.pop_front();
      // Frees the client's place in the quota as soon as the message leaves the queue, before it
      // is handled, so a failing handler cannot leak a place.
      if (IsClientEntry(msg.MsgID)) --FClientEntries;
    }
    try {
      ProcessEntry(msg, newImage, newInfo);
    } catch (const std::exception& e) {
      // One failing message is logged and the loop goes on with the next.
      RemoteLog().Log(u"Remote request failed: " + Utf8ToUtf16(e.what()));
    }
  }
  for (ThxRSSlideInfo& request : newImage)
    if (IhxMain_Remote* form = MainWindowRemoteIntf()) form->RemoteGetSlideImage(request);
  for (ThxRSSlideInfo& request : newInfo)
    if (IhxMain_Remote* form = MainWindowRemoteIntf()) form->RemoteGetSlideInfo(request);
  // When a drain has already been posted by a new message, this call does nothing and that drain
  // takes the rest.
  if (more) QueueDrain();
}

void ThxRemoteDelegate::ProcessEntry(TOmniMessage& Msg, std::vector<ThxRSSlideInfo>& NewImage,
                                     std::vector<ThxRSSlideInfo>& NewInfo) {
  // The window is looked up when a case needs it. Messages that touch only the lists and the
  // published state work without a main window, and the navigation cases do nothing then.
  IhxMain_Remote* form = nullptr;
  auto Form = [&form] { return form = MainWindowRemoteIntf(); };
  switch (Msg.MsgID) {
    case kRDPublishStatus: {
      auto status = Msg.MsgData.AsInterface<ThxRSStatus>();
      {
        std::lock_guard<std::recursive_mutex> guard(FLock);
        // The old published status must be merged in before it is overwritten: FRemoteStatus
        // receives no table revisions or image hash here, as those are written straight into
        // FPublishedStatus.
        status->Merge(FPublishedStatus);
        FPublishedStatus = *status;
      }
      BroadcastStatus();
      break;
    }
    case kRDSlideImage: SlideImageReady(*Msg.MsgData.AsInterface<ThxRSSlideImage>()); break;
    case kRDSlideInfo: SlideInfoReady(*Msg.MsgData.AsInterface<ThxRSSlideInfo>()); break;
    case kRDSlideInfoError: {
      const auto info = Msg.MsgData.AsInterface<ThxRSSlideInfo>();
      // Dropped, so that the row is asked again at the next request.
      FInfoReqList.DelRowRequests(info->RecType, info->PresRowID, info->SlideRowID);
      BroadcastStatus();
      break;
    }
    case kRDLiveTable: ApplyRowTable(true); break;
    case kRDScheduleTable: ApplyRowTable(false); break;
    case kRDCurrentImage: {
      auto stream = Msg.MsgData.AsInterface<ThxMemoryStream>();
      // ThxRSImage wants sole ownership of its stream while the message shares its own, hence the
      // copy.
      auto copy = std::make_unique<ThxMemoryStream>();
      copy->Write(stream->Memory(), stream->Size());
      SetCurrentImageAndNotify(std::make_shared<ThxRSImage>(std::move(copy)), true);
      break;
    }
    case kRDClientStatus: {
      // Works on a copy: the resolver fills in missing IDs or numbers before the status is
      // compared with the published one.
      ThxRSStatus status = *Msg.MsgData.AsInterface<ThxRSStatus>();
      ResolveStatusNumbers(status);
      ApplyClientStatus(status);
      break;
    }
    case kRDJSON: DispatchRemoteAction(*Msg.MsgData.AsInterface<ThxJSONObject>(), NewImage, NewInfo); break;
    case kRDLogo:
    case kRDBlack:
    case kRDClear: {
      // Starts from the published status so that just the one switch differs and ApplyClientStatus
      // sees no slide change.
      ThxRSStatus status = PublishedStatus();
      const bool value = Msg.MsgData.AsInt64() != 0;
      if (Msg.MsgID == kRDLogo) status.LogoScreen = value;
      else if (Msg.MsgID == kRDBlack) status.BlackScreen = value;
      else status.ClearScreen = value;
      ApplyClientStatus(status);
      break;
    }
    case 12: if (Form()) form->RemotePrevSchedule(); break;
    case 13: if (Form()) form->RemoteNextSchedule(); break;
    case 14: if (Form()) form->RemotePrevSlide(); break;
    case 15: if (Form()) form->RemoteNextSlide(); break;
    case 16: if (Form()) form->RemotePrevBuild(); break;
    case 17: if (Form()) form->RemoteNextBuild(); break;
    case 18: if (Form()) form->RemoteGotoStartOfPres(); break;
    case 19: if (Form()) form->RemoteGotoStartOfSlide(); break;
    case 20: if (Form()) form->RemotePlayPauseToggle(); break;
    case 21: if (Form()) form->RemotePlay(); break;
    case kRDPause: if (Form()) form->RemotePause(); break;
    case kRDGotoScheduleNo: if (Form()) form->RemoteGotoScheduleNo(int(Msg.MsgData.AsInt64())); break;
    case kRDGotoSlideNo: if (Form()) form->RemoteGotoSlideNo(int(Msg.MsgData.AsInt64())); break;
    case kRDGetSlideInfo: {
      const auto info = Msg.MsgData.AsInterface<ThxRSSlideInfo>();
      // False means the row has already been asked for; the request stays listed and is answered
      // together with the earlier one.
      if (FInfoReqList.AddRequest(*info)) NewInfo.push_back(*info);
      break;
    }
    case kRDGetSlideImage: {
      const auto info = Msg.MsgData.AsInterface<ThxRSSlideInfo>();
      if (FImageReqList.AddRequest(*info)) NewImage.push_back(*info);
      break;
    }
    default: break;
  }
}

// Handles a text command from a device. Names are compared with exact case, and an unknown one
// does nothing. The two request actions enter the same lists as the typed messages, so both routes
// share one question to the main window.
void ThxRemoteDelegate::DispatchRemoteAction(const ThxJSONObject& JSON, std::vector<ThxRSSlideInfo>& NewImage,
                                             std::vector<ThxRSSlideInfo>& NewInfo) {
  try {
    const std::u16string action = RSReadText(JSON, u"action");
    IhxMain_Remote* form = MainWindowRemoteIntf();
    auto call = [&](void (IhxMain_Remote::*Method)()) {
      if (form) (form->*Method)();
    };
    if (action == u"prevSlide") call(&IhxMain_Remote::RemotePrevSlide);
    else if (action == u"nextSlide") call(&IhxMain_Remote::RemoteNextSlide);
    else if (action == u"prevBuild") call(&IhxMain_Remote::RemotePrevBuild);
    else if (action == u"nextBuild") call(&IhxMain_Remote::RemoteNextBuild);
    else if (action == u"prevSchedule") call(&IhxMain_Remote::RemotePrevSchedule);
    else if (action == u"nextSchedule") call(&IhxMain_Remote::RemoteNextSchedule);
    else if (action == u"Toggle") call(&IhxMain_Remote::RemotePlayPauseToggle);
    else if (action == u"Play") call(&IhxMain_Remote::RemotePlay);
    else if (action == u"Pause") call(&IhxMain_Remote::RemotePause);
    else if (action.starts_with(u"gotoSlide")) {
      // Without a number from RSActionNumber, or without a main window, the command is dropped.
      if (const auto n = RSActionNumber(action); n && form) form->RemoteGotoSlideNo(*n);
    } else if (action.starts_with(u"gotoSchedule")) {
      if (const auto n = RSActionNumber(action); n && form) form->RemoteGotoScheduleNo(*n);
    } else if (action == u"gotoStartSlide") call(&IhxMain_Remote::RemoteGotoStartOfSlide);
    else if (action == u"gotoStartPresentation") call(&IhxMain_Remote::RemoteGotoStartOfPres);
    else if (action == u"getSlideImage" || action == u"getSlideInfo") {
      std::unique_ptr<ThxRSSlideInfo> request = ThxRemoteServerData::ReadSlideInfo(JSON);
      if (!request) return;
      // The answer finds its way back by this UID: SlideImageReady and SlideInfoReady look the
      // client up with it.
      request->ClientDataUID = RSReadText(JSON, u"clientdatauid");
      if (action == u"getSlideImage") {
        if (FImageReqList.AddRequest(*request)) NewImage.push_back(*request);
      } else if (FInfoReqList.AddRequest(*request)) {
        NewInfo.push_back(*request);
      }
    }
  } catch (...) {
    // One bad message does not stop the drain.
  }
}

// Fills in whichever half of a status is missing: IDs from the 1-based numbers, or numbers from
// the IDs. PresNo 2 with SlideNo 3 reads row index 1 and slide index 2 of the schedule. When both
// halves are given nothing changes, and numbers beyond the table leave the IDs at 0.
void ThxRemoteDelegate::ResolveStatusNumbers(ThxRSStatus& Status) {
  // The holders stay in local variables so that the raw table pointers below remain valid if
  // another thread replaces a table meanwhile.
  std::shared_ptr<IhxRSRowItemsWrapper> sHolder = ScheduleRowIDs(), lHolder = LiveRowIDs();
  const ThxRSClientRowItems* S = sHolder ? sHolder->GetObject() : nullptr;
  const ThxRSClientRowItems* L = lHolder ? lHolder->GetObject() : nullptr;
  const bool numbers = Status.PresNo != 0 || Status.SlideNo != 0;
  const bool ids = Status.PresRowID != 0 || Status.SlideRowID != 0;
  if (numbers && !ids) {
    if (Status.PresNo != 0) {
      if (S && S->Count() >= Status.PresNo && Status.PresNo > 0) {
        const ThxRSClientRowItem* row = S->Items(Status.PresNo - 1);
        Status.RecType = rsrtSchedule;
        Status.PresRowID = row->RowID();
        // A slide number out of range keeps the row that was found and leaves SlideRowID at 0.
        if (Status.SlideNo > 0 && row->SlideList().Count() >= Status.SlideNo)
          Status.SlideRowID = row->SlideList().Items(Status.SlideNo - 1)->RowID();
      }
    } else if (L && L->Count() > 0 && Status.SlideNo > 0 && L->Items(0)->SlideList().Count() >= Status.SlideNo) {
      Status.RecType = rsrtLive;
      Status.PresRowID = L->Items(0)->RowID();
      Status.SlideRowID = L->Items(0)->SlideList().Items(Status.SlideNo - 1)->RowID();
    }
  } else if (!numbers) {
    if (Status.RecType == rsrtLive && L && L->Count() > 0) {
      // IndexOf counts from 0, so the 1 added makes it a number for people, and a miss of -1
      // becomes 0, the value for no number.
      Status.SlideNo = L->Items(0)->SlideList().IndexOf(Status.SlideRowID) + 1;
    } else if (Status.RecType == rsrtSchedule && S && S->Count() > 0) {
      const int p = S->IndexOf(Status.PresRowID);
      Status.PresNo = p + 1;
      if (p >= 0) Status.SlideNo = S->Items(p)->SlideList().IndexOf(Status.SlideRowID) + 1;
    }
  }
}

// Publishes a status asked for by a client and passes the differences to the main window. The new
// status is stored even without a window. This method sends no broadcast itself.
void ThxRemoteDelegate::ApplyClientStatus(const ThxRSStatus& Status) {
  bool slideChanged, sendLogo = false, sendBlack = false, clearChanged;
  ThxRSStatus applied = Status;
  {
    std::lock_guard<std::recursive_mutex> guard(FLock);
    // A reference to the live field, so the comparisons below must all come before
    // FPublishedStatus is assigned.
    const ThxRSStatus& P = FPublishedStatus;
    slideChanged = Status.RecType != P.RecType || Status.PresRowID != P.PresRowID || Status.SlideRowID != P.SlideRowID;
    // At most one of logo and black is sent, and switching on goes before switching off. With logo
    // published and a status of logo off, black on, the first test fails and the second sends
    // black on; a separate logo off is not sent.
    if (Status.LogoScreen && !P.LogoScreen) sendLogo = true;
    else if (Status.BlackScreen && !P.BlackScreen) sendBlack = true;
    else if (Status.LogoScreen != P.LogoScreen) sendLogo = true;
    else if (Status.BlackScreen != P.BlackScreen) sendBlack = true;
    clearChanged = Status.ClearScreen != P.ClearScreen;
    applied.Merge(P);
    FPublishedStatus = applied;
  }
  IhxMain_Remote* form = MainWindowRemoteIntf();
  if (!form) return;
  // The window is called after FLock is released, so its slide change does not hold up connection
  // threads that read the status.
  if (slideChanged) form->RemoteGotoSlideRowID(applied.RecType, applied.SlideRowID, applied.PresRowID);
  if (sendLogo) form->RemoteLogoChange(applied.LogoScreen);
  else if (sendBlack) form->RemoteBlackChange(applied.BlackScreen);
  if (clearChanged) form->RemoteClearChange(applied.ClearScreen);
}

// Puts the newest waiting table in place and tells the clients if it differs. A null table is
// replaced by an empty one and always counts as a change, but leaves the published revision as it
// was.
void ThxRemoteDelegate::ApplyRowTable(bool Live) {
  std::unique_ptr<ThxRSClientRowItems> table;
  {
    std::lock_guard<std::mutex> guard(FQueueLock);
    bool& queued = Live ? FLiveDataQueued : FScheduleDataQueued;
    // An earlier message already took the table, so this one has nothing left to do.
    if (!queued) return;
    queued = false;
    table = std::move(Live ? FLiveData : FScheduleData);
  }
  const bool given = table != nullptr;
  std::shared_ptr<IhxRSRowItemsWrapper> oldHolder = Live ? LiveRowIDs() : ScheduleRowIDs();
  const ThxRSClientRowItems* old = oldHolder ? oldHolder->GetObject() : nullptr;
  bool changed = true;
  // The new table is merged with the old one before it becomes visible to other threads, and the
  // merge reports whether anything changed.
  if (given && old) changed = table->Merge(*old);
  // Read after the merge and before the table is moved into its holder, when the pointer is empty.
  const int64_t revision = given ? table->Revision() : 0;
  auto holder = ThxInterfaceObjectWrapper<ThxRSClientRowItems>::Wrap(given ? std::move(table) : EmptyRows(Live));
  {
    std::lock_guard<std::recursive_mutex> guard(FLock);
    (Live ? FLiveRowIDs : FScheduleRowIDs) = holder;
    if (given) {
      int64_t& published = Live ? FPublishedStatus.LiveRevision : FPublishedStatus.ScheduleRevision;
      // A revision that differs from the published one is announced even when the merge found the
      // rows equal.
      if (published != revision) changed = true;
      published = revision;
    }
  }
  // With nothing changed, waiting requests stay listed and are still answered.
  if (!changed) return;
  BroadcastStatus();
  if (old) {
    // Requests made against the old rows are forgotten, so the next request for such a row goes to
    // the main window at once instead of waiting for kStaleMs. The old holder keeps these rows
    // alive until here.
    FImageReqList.ClearImageRequestForRowIDs(*old);
    FInfoReqList.ClearImageRequestForRowIDs(*old);
  }
}

// The returned pointer belongs to the table, so the caller must keep Holder for as long as it uses
// the row. A record type other than live is looked up in the schedule table.
ThxRSClientRowItem* ThxRemoteDelegate::FindRowItem(ThxRSRecordType ARecType, int64_t APresRowID, int64_t ASlideRowID,
                                                   std::shared_ptr<IhxRSRowItemsWrapper>& Holder) {
  Holder = ARecType == rsrtLive ? LiveRowIDs() : ScheduleRowIDs();
  ThxRSClientRowItems* table = Holder ? Holder->GetObject() : nullptr;
  return table ? table->GetRowItem(APresRowID, ASlideRowID) : nullptr;
}

void ThxRemoteDelegate::SlideImageReady(ThxRSSlideImage& SlideImage) {
  std::shared_ptr<IhxRSRowItemsWrapper> holder;
  ThxRSClientRowItem* row = FindRowItem(SlideImage.RecType, SlideImage.PresRowID, SlideImage.SlideRowID, holder);
  if (!row) {
    // The row has left the table while its image was being made; its requests are dropped
    // unanswered.
    FImageReqList.DelRowRequests(SlideImage.RecType, SlideImage.PresRowID, SlideImage.SlideRowID);
    return;
  }
  const std::shared_ptr<IhxRSClientRowItemData> data = row->RowItemData();
  const int64_t revision = data ? data->Revision() : 0;
  // The row's data is replaced, never edited in place, because another thread may hold the old
  // object. The fresh one starts from a copy, which keeps the texts when just the image hash is
  // new.
  auto fresh = std::make_shared<ThxRSClientRowItemData>(revision);
  if (data) fresh->Assign(*data);
  fresh->SetImageHash(SlideImage.ImageHash, revision);
  row->SetRowItemData(fresh);
  SlideImage.Revision = revision;

  const ThxRSStatus published = PublishedStatus();
  // Without live preview the image of the published slide doubles as the current image. The status
  // broadcast then carries the new hash, while CurrentImageChanged is not sent.
  if (!LivePreview() && SameRow(SlideImage, published.RecType, published.PresRowID, published.SlideRowID) &&
      SlideImage.Stream()) {
    auto copy = std::make_unique<ThxMemoryStream>();
    copy->Write(SlideImage.Stream()->Memory(), SlideImage.Stream()->Size());
    SetCurrentImageAndNotify(std::make_shared<ThxRSImage>(std::move(copy)), false);
  }
  std::shared_ptr<IhxRSSlideImageWrapper> wrapped;
  for (const ThxRSSlideInfo& request :
       FImageReqList.TakeRowRequests(SlideImage.RecType, SlideImage.PresRowID, SlideImage.SlideRowID)) {
    std::shared_ptr<IhxRemoteClient> client = FindClientByUID(request.ClientDataUID);
    if (!client) continue;
    if (!wrapped) {
      // One copy for every waiting client: the JPEG was made once.
      auto copy = std::make_unique<ThxRSSlideImage>();
      // Assigns just the slide info part; the stream cannot be assigned along with it and is
      // copied below.
      static_cast<ThxRSSlideInfo&>(*copy) = SlideImage;
      if (SlideImage.Stream()) {
        auto stream = std::make_unique<ThxMemoryStream>();
        stream->Write(SlideImage.Stream()->Memory(), SlideImage.Stream()->Size());
        copy->SetStream(std::move(stream));
      }
      wrapped = ThxInterfaceObjectWrapper<ThxRSSlideImage>::Wrap(std::move(copy));
    }
    // The client also gets the hash it asked with, which belongs to its request and may differ
    // from that of the image.
    client->UpdateSlideImage(wrapped, request.ImageHash);
  }
}

// The counterpart of SlideImageReady for texts and label colours: it stores them in the row and
// then answers the waiting clients, without a broadcast.
void ThxRemoteDelegate::SlideInfoReady(const ThxRSSlideInfo& SlideInfo) {
  std::shared_ptr<IhxRSRowItemsWrapper> holder;
  ThxRSClientRowItem* row = FindRowItem(SlideInfo.RecType, SlideInfo.PresRowID, SlideInfo.SlideRowID, holder);
  if (!row) {
    FInfoReqList.DelRowRequests(SlideInfo.RecType, SlideInfo.PresRowID, SlideInfo.SlideRowID);
    return;
  }
  const std::shared_ptr<IhxRSClientRowItemData> data = row->RowItemData();
  const int64_t revision = data ? data->Revision() : 0;
  // Copying the old data first keeps the image hash that SlideImageReady may have stored.
  auto fresh = std::make_shared<ThxRSClientRowItemData>(revision);
  if (data) fresh->Assign(*data);
  fresh->SetTexts(SlideInfo.Title, SlideInfo.Content, revision);
  fresh->SetLabelColors(SlideInfo.LabelBKColor, SlideInfo.LabelTXColor);
  row->SetRowItemData(fresh);
  for (const ThxRSSlideInfo& request :
       FInfoReqList.TakeRowRequests(SlideInfo.RecType, SlideInfo.PresRowID, SlideInfo.SlideRowID)) {
    if (std::shared_ptr<IhxRemoteClient> client = FindClientByUID(request.ClientDataUID)) {
      // Unlike an image, each answer is a clone of its own, because it carries the UID of the
      // client it goes to.
      auto answer = SlideInfo.Clone();
      answer->Revision = revision;
      answer->ClientDataUID = request.ClientDataUID;
      client->UpdateSlideInfo(ThxInterfaceObjectWrapper<ThxRSSlideInfo>::Wrap(std::move(answer)));
    }
  }
}

// Image must not be null. An image with the same hash still replaces the object, but nobody is
// told, so a still picture sent again and again causes no traffic.
void ThxRemoteDelegate::SetCurrentImageAndNotify(std::shared_ptr<IhxRSImage> Image, bool WithBroadcast) {
  // Taken before the lock and before Image is moved away below.
  const std::u16string hash = Image->Hash();
  bool changed;
  {
    std::lock_guard<std::recursive_mutex> guard(FLock);
    changed = !FCurrentImage || FCurrentImage->Hash() != hash;
    FCurrentImage = std::move(Image);
    if (changed) FPublishedStatus.ImageHash = hash;
  }
  if (!changed) return;
  BroadcastStatus();
  if (WithBroadcast) BroadcastCurrentImageChanged();
}

// ---------------------------------------------------------------------------

namespace {
std::mutex GDelegateLock;
std::shared_ptr<ThxRemoteDelegate> GDelegate;
}  // namespace

std::shared_ptr<ThxRemoteDelegate> GlobalRemoteDelegate() {
  // The caller gets a share of its own, so the delegate stays alive during use even if
  // SetGlobalRemoteDelegate replaces it meanwhile.
  std::lock_guard<std::mutex> guard(GDelegateLock);
  return GDelegate;
}

void SetGlobalRemoteDelegate(std::shared_ptr<ThxRemoteDelegate> Delegate) {
  // Declared outside the inner block so that the old delegate is released after the lock. Its
  // destructor lets the clients go, and a call to GlobalRemoteDelegate from there would block
  // forever on this non-recursive mutex.
  std::shared_ptr<ThxRemoteDelegate> old;
  {
    std::lock_guard<std::mutex> guard(GDelegateLock);
    old = std::exchange(GDelegate, std::move(Delegate));
  }
}

}  // namespace zv
