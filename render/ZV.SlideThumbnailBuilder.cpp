/*
 * Builds slide thumbnails on one idle-priority thread per handle and keeps them in memory until a
 * flush writes them out. A lookup goes through the handles' memory, then their picture sources,
 * then the cache database; what is still missing is queued as wanted. A pass takes a wanted entry,
 * has it built, moves it to the cached list and gives the picture to other handles that want the
 * same one. All lists are guarded by one reentrant builder lock, and a thread that needs the flush
 * lock too has to take that one first. A thread has to end before the callbacks and the owner it
 * uses go away.
 */
#include "ZV.SlideThumbnailBuilder.h"

#include <algorithm>
#include <chrono>

#include "HX.Bitmap.h"
#include "HX.DataSet.h"
#include "HX.LogList.h"
#include "HX.SQLiteDB.h"
#include "HX.Streams.h"
#include "HX.SysUtils.h"
#include "ZV.Presentations.h"

namespace zv {

namespace {

// How long Reset waits for one handle's thread before it disconnects it.
constexpr auto kResetThreadWait = std::chrono::seconds(10);

void Log(const std::u16string& line) {
  if (ThxLogList* log = GlobalLogList()) log->AddList({line});
}


// One "SlideThumbBuilder" loop thread of idle priority.
class ThxThumbThread : public IhxThumbThread {
 public:
  // The abort flag is shared with the pass, so it stays valid for a thread that was abandoned
  // after its time ran out. wakeLock rouses a pass that sleeps on the builder lock.
  ThxThumbThread(std::function<void()> loop, std::shared_ptr<std::atomic<bool>> abort,
                 std::function<void()> wakeLock)
      : FAbort(std::move(abort)), FWakeLock(std::move(wakeLock)) {
    FThreadLoopProc = NewThread<ThxThreadLoopProc>(true);
    FThreadLoopProc->SetName("SlideThumbBuilder");
    FThreadLoopProc->SetPriority(TThreadPriority::Idle);
    FThreadLoopProc->SetOnLoop(std::move(loop));
  }
  ~ThxThumbThread() override { Disconnect(); }

  void Disconnect() override { DisconnectWithin(7000); }

  // False when the thread did not end in time and was abandoned.
  bool DisconnectWithin(uint32_t ms) {
    if (!FThreadLoopProc) return true;
    SignalAbort();
    FThreadLoopProc->Terminate();
    // release() empties the pointer before the wait, so a second Disconnect, such as the
    // destructor's, finds nothing to do.
    const bool ended = FThreadLoopProc.release()->DestroyNoWait(ms);
    return ended;
  }

  // Asks the pass to stop but keeps the thread. False means it was still busy after a short wait,
  // and Reset then asks again. A thread that never started has nothing to wait for.
  bool AbortThread() override {
    if (!FThreadLoopProc) return true;
    SignalAbort();
    if (!FThreadLoopProc->Started()) return true;
    return FThreadLoopProc->WaitForPause(5);
  }

  void UnPauseThread() override {
    // Once aborted, a thread is not woken again: the flag is never cleared, and work resumes only
    // with the new thread and flag that StartThread makes.
    if (FThreadLoopProc && !FAbort->load()) FThreadLoopProc->UnPauseThread();
  }

 private:
  void SignalAbort() {
    FThreadLoopProc->SetAbortThread(true);
    // Stored before the wake-up, because a roused waiter tests this flag; in the other order it
    // could read the old value and go back to sleep.
    FAbort->store(true);
    if (FWakeLock) FWakeLock();
  }

  ThxThreadPtr<ThxThreadLoopProc> FThreadLoopProc;
  std::shared_ptr<std::atomic<bool>> FAbort;
  std::function<void()> FWakeLock;
};

// The handle whose pass runs on this thread, and that pass's abort flag.
thread_local ThxSlideThumbnailBuilderHandle* tPassHandle = nullptr;
// Both are set only while a pass runs. By them TryLock and Aborted tell the handle's own pass from
// any other thread.
thread_local const std::atomic<bool>* tPassAbort = nullptr;

// Revision is not compared here, unlike in AddNewCachedThumbnailIndirect, where a picture is
// handed over.
bool SameBuildTarget(const ThxSlideThumbnailInfo& a, const ThxSlideThumbnailInfo& b) {
  return a.PresentationUID == b.PresentationUID && a.PresentationRevUID == b.PresentationRevUID &&
         a.SlideUID == b.SlideUID && a.Size == b.Size;
}

}  // namespace

// For the other types CreateThumbnailInfo leaves PresentationRevUID empty, and ResolveCacheItem
// then looks for a presentation by its UID alone.
bool KeepsPresentationRevUID(ThxPresentationType Type) {
  switch (Type) {
    case ptPresentation:
    case ptPowerPoint:
    case ptTheme:
    case ptPresentationTheme:
    case ptSongTheme:
    case ptScriptureTheme:
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------
// ThxSlideThumbnailInfo

ThxSlideThumbnailInfo::ThxSlideThumbnailInfo() = default;
ThxSlideThumbnailInfo::~ThxSlideThumbnailInfo() = default;

// A deep copy: DataEx, image and stream are duplicated. WantSave is not copied, so a clone is not
// marked for the running flush.
void ThxSlideThumbnailInfo::Assign(const ThxSlideThumbnailInfo& Src) {
  if (&Src == this) return;
  Handle = Src.Handle;
  PresentationType = Src.PresentationType;
  PresentationUID = Src.PresentationUID;
  PresentationRevUID = Src.PresentationRevUID;
  SlideUID = Src.SlideUID;
  Revision = Src.Revision;
  Size = Src.Size;
  RowID = Src.RowID;
  PresRowID = Src.PresRowID;
  SlideRowID = Src.SlideRowID;
  ThumbItemType = Src.ThumbItemType;
  ThumbRowID = Src.ThumbRowID;
  DataEx = Src.DataEx ? Src.DataEx->Clone() : nullptr;
  AssignContent(Src);
}

void ThxSlideThumbnailInfo::AssignContent(const ThxSlideThumbnailInfo& Src) {
  if (&Src == this) return;
  GlobalRevUID = Src.GlobalRevUID;
  FeatureFlag = Src.FeatureFlag;
  // Both locks are taken in one step, so two threads copying in opposite directions cannot block
  // each other. The self test above is needed because one mutex cannot be locked twice.
  std::scoped_lock lock(FLock, Src.FLock);
  if (Src.FImage) {
    if (!FImage) FImage = std::make_unique<ThxBitmap>();
    FImage->Assign(*Src.FImage);
  } else {
    FImage.reset();
  }
  if (Src.FStream) {
    FStream = std::make_unique<ThxMemoryStream>();
    // The source's position is put back afterwards: with 100 bytes and the position at 40, the
    // copy gets all 100 and stands at 0, and the source returns to 40.
    const int64_t position = Src.FStream->Position();
    Src.FStream->SetPosition(0);
    FStream->CopyFrom(*Src.FStream, Src.FStream->Size());
    Src.FStream->SetPosition(position);
    FStream->SetPosition(0);
  } else {
    FStream.reset();
  }
}

ThxSlideThumbnailInfoPtr ThxSlideThumbnailInfo::Clone() const {
  auto info = std::make_shared<ThxSlideThumbnailInfo>();
  info->Assign(*this);
  return info;
}

// The call itself creates the image, so HasImage is true from then on even if nothing was drawn.
// Ask HasImage first: ThreadLoop does not build an entry that has an image. The lock covers the
// creation only, not later use of the reference.
ThxBitmap& ThxSlideThumbnailInfo::Image() {
  std::lock_guard lock(FLock);
  if (!FImage) FImage = std::make_unique<ThxBitmap>();
  return *FImage;
}

bool ThxSlideThumbnailInfo::HasImage() const {
  std::lock_guard lock(FLock);
  return FImage != nullptr;
}

// Encodes the image as JPEG on the first call and keeps the result; later changes to the image do
// not reach the stream. An empty image gives an empty stream.
ThxMemoryStream& ThxSlideThumbnailInfo::Stream() {
  std::lock_guard lock(FLock);
  if (!FStream) {
    FStream = std::make_unique<ThxMemoryStream>();
    if (!FImage) FImage = std::make_unique<ThxBitmap>();
    if (!FImage->IsEmpty()) FImage->SaveToStream(*FStream, ".jpg");
    FStream->SetPosition(0);
  }
  return *FStream;
}

// ---------------------------------------------------------------------------
// ThxSlideThumbnailBuilderHandle

ThxSlideThumbnailBuilderHandle::ThxSlideThumbnailBuilderHandle(ThxSlideThumbnailBuilder* Owner)
    : FOwner(Owner), FChangeList(std::make_unique<ThxInt64List>()) {
  if (IhxMsgHandlerPtr handler = GlobalMsgHandler()) FMsgHandler = handler->NewMethodHandle();
  // CreateHandle already holds the builder lock here; StartThread takes it again, which the
  // reentrant lock allows.
  StartThread();
}

ThxSlideThumbnailBuilderHandle::~ThxSlideThumbnailBuilderHandle() {
  // A find on another thread may be asking this handle's picture source.
  CloseFinds();
  // The pass reads the callbacks without a lock: they change only once it
  // has ended.
  StopThread();
  OnFindImage = nullptr;
  OnThreadBuildImage = nullptr;
  OnChange = nullptr;
  OnThreadQuickAddImage = nullptr;
  if (OnDestroy) OnDestroy(this);
  if (FMsgHandler) {
    FMsgHandler->Disconnect();
    FMsgHandler.reset();
  }
  {
    std::lock_guard lock(FSaveQueueLock);
    FSaveImageQueue.clear();
  }
  // Set before CloseHandle, which then only takes the handle off the list; otherwise it would
  // delete a handle already being destroyed.
  FDestroying = true;
  // The owner is null when the builder was destroyed first.
  if (FOwner) {
    ThxSlideThumbnailBuilderHandle* self = this;
    FOwner->CloseHandle(self);
  }
  FWantedList.clear();
  FThumbsCached.clear();
  FThreadThumbnailWanted.reset();
}

void ThxSlideThumbnailBuilderHandle::Lock() { FOwner->Lock(); }
void ThxSlideThumbnailBuilderHandle::UnLock() { FOwner->UnLock(); }

// Unlike the builder's TryLock this one waits. Only the handle's own pass can get false, when it
// is aborted while waiting; other threads always end up with the lock.
bool ThxSlideThumbnailBuilderHandle::TryLock() {
  if (tPassHandle != this) {
    FOwner->Lock();
    return true;
  }
  return FOwner->AcquireLock(true, tPassAbort);
}

bool ThxSlideThumbnailBuilderHandle::Aborted() const {
  // A pass reads its own thread's flag; the members belong to the main thread.
  if (tPassHandle == this) return tPassAbort->load();
  // A handle without a flag counts as aborted.
  return !FAbortEvent || FAbortEvent->load();
}

// The thread and its flag are changed under the builder lock (when there is
// a builder), under which the other handles' threads read them; a pass never
// reads them but gets its own.
void ThxSlideThumbnailBuilderHandle::StartThread() {
  auto abort = std::make_shared<std::atomic<bool>>(false);
  ThxSlideThumbnailBuilder* owner = FOwner;
  // The loop holds its own reference to the flag but only a plain pointer to the handle, so the
  // handle has to stop the thread before it goes.
  auto thread = std::make_shared<ThxThumbThread>([this, abort] { RunPass(abort); }, abort,
                                                 [owner] {
                                                   if (owner) owner->NotifyLockWaiters();
                                                 });
  if (FOwner) FOwner->Lock();
  FThumbThread = std::move(thread);
  FAbortEvent = std::move(abort);
  if (FOwner) FOwner->UnLock();
}

// The thread is taken out under the lock but waited for without it, because the pass may need that
// lock to reach its end.
void ThxSlideThumbnailBuilderHandle::StopThread() {
  std::shared_ptr<IhxThumbThread> thread;
  if (FOwner) FOwner->Lock();
  thread = std::move(FThumbThread);
  FThumbThread.reset();
  if (FOwner) FOwner->UnLock();
  // Aborts, wakes a pass waiting for the builder lock, and waits for the end.
  if (thread) thread->Disconnect();
}

// Marks this thread as the handle's pass for the length of one loop. The marks are cleared by a
// destructor, so they also go when a callback throws.
void ThxSlideThumbnailBuilderHandle::RunPass(const std::shared_ptr<std::atomic<bool>>& Abort) {
  struct TPass {
    TPass(ThxSlideThumbnailBuilderHandle* h, const std::atomic<bool>* a) {
      tPassHandle = h;
      tPassAbort = a;
    }
    ~TPass() {
      tPassHandle = nullptr;
      tPassAbort = nullptr;
    }
  } pass(this, Abort.get());
  ThreadLoop(*Abort);
}

ThxSlideThumbnailInfoPtr ThxSlideThumbnailBuilderHandle::CreateThumbnailInfo(ThxPresentation& Presentation,
                                                                             int32_t Size) {
  auto info = std::make_shared<ThxSlideThumbnailInfo>();
  info->Handle = this;
  info->Size = Size;
  info->RowID = info->PresRowID = Presentation.dbid();
  info->PresentationType = Presentation.PresentationType();
  info->PresentationUID = Presentation.UID();
  info->Revision = Presentation.ThumbDesiredRev();
  if (KeepsPresentationRevUID(info->PresentationType)) info->PresentationRevUID = Presentation.RevUID();
  return info;
}

ThxSlideThumbnailInfoPtr ThxSlideThumbnailBuilderHandle::CreateThumbnailInfo(ThxSlide& Slide, int32_t Size) {
  ThxPresentation* presentation = Slide.Presentation();
  // A slide without a presentation starts from a blank info, with the default type and no
  // presentation UID.
  ThxSlideThumbnailInfoPtr info =
      presentation ? CreateThumbnailInfo(*presentation, Size) : std::make_shared<ThxSlideThumbnailInfo>();
  info->Handle = this;
  info->Size = Size;
  info->RowID = info->SlideRowID = Slide.RowID();
  // Media is cached by its media UID alone, so it keeps the presentation's revision and an empty
  // SlideUID.
  if (!IsMediaItemType(info->PresentationType)) {
    info->SlideUID = Slide.UID();
    info->Revision = Slide.ThumbDesiredRev();
  }
  return info;
}

ThxSlideThumbnailInfoPtr ThxSlideThumbnailBuilderHandle::CreateThumbnailInfo(ThxSQLDB& DB, int64_t RowID,
                                                                             int64_t PresRowID,
                                                                             int64_t SlideRowID,
                                                                             int32_t Size) {
  auto info = std::make_shared<ThxSlideThumbnailInfo>();
  info->Handle = this;
  info->RowID = RowID;
  info->PresRowID = PresRowID;
  info->SlideRowID = SlideRowID;
  info->Size = Size;
  auto pres =
      DB.ExecSQLResultTable(FormatSQL(u"SELECT presentation_type, presentation_uid, presentation_rev_uid, "
                                      u"thumbnail_desired_rev FROM presentation WHERE rowid=%d LIMIT 1",
                                      PresRowID));
  // An unknown presentation gives an info with ids and size but no UID; the result is never null.
  if (!pres->First()) return info;
  info->PresentationType = ThxPresentationType(pres->FieldByName(u"presentation_type")->AsInteger());
  info->PresentationUID = pres->FieldByName(u"presentation_uid")->AsString();
  info->Revision = pres->FieldByName(u"thumbnail_desired_rev")->AsInt64();
  if (KeepsPresentationRevUID(info->PresentationType))
    info->PresentationRevUID = pres->FieldByName(u"presentation_rev_uid")->AsString();
  if (SlideRowID != 0) {
    auto slide = DB.ExecSQLResultTable(
        FormatSQL(u"SELECT slide_uid, thumbnail_desired_rev FROM slide WHERE rowid=%d LIMIT 1", SlideRowID));
    // An unknown slide leaves SlideUID empty and the presentation's revision in place, so the info
    // then describes the whole presentation.
    if (slide->First()) {
      info->SlideUID = slide->FieldByName(u"slide_uid")->AsString();
      info->Revision = slide->FieldByName(u"thumbnail_desired_rev")->AsInt64();
    }
  }
  return info;
}

ThxSlideThumbnailInfoPtr ThxSlideThumbnailBuilderHandle::CreateThumbnailInfoForPresSelector(ThxSQLDB& DB,
                                                                                            int64_t RowID,
                                                                                            int64_t PresRowID,
                                                                                            int32_t Size) {
  ThxSlideThumbnailInfoPtr info = CreateThumbnailInfo(DB, RowID, PresRowID, 0, Size);
  // This pair is what DropDeleted compares. Infos that leave ThumbRowID at 0 are not touched by
  // deletions.
  info->ThumbItemType = sttPresentation;
  info->ThumbRowID = PresRowID;
  return info;
}

ThxSlideThumbnailInfoPtr ThxSlideThumbnailBuilderHandle::CreateThumbnailInfoForFileSelector(
    int64_t RowID, int32_t Size, ThxPresentationType PresentationType, const std::u16string& UID,
    int64_t Revision) {
  auto info = std::make_shared<ThxSlideThumbnailInfo>();
  info->Handle = this;
  info->RowID = RowID;
  info->Size = Size;
  info->PresentationType = PresentationType;
  info->PresentationUID = UID;
  info->Revision = Revision;
  info->ThumbItemType = sttMedia;
  info->ThumbRowID = RowID;
  return info;
}

// Looks for the best cached entry of this handle; the caller holds the builder lock. The result
// tells whether that entry is current, while Image may also receive an outdated picture if it is
// still empty.
bool ThxSlideThumbnailBuilderHandle::FindThumbnailInCache(ThxSlideThumbnailInfo& Info, ThxBitmap* Image,
                                                          int IndirectLevel) {
  const bool own = Info.Handle == this;
  ThxSlideThumbnailInfo* chosen = nullptr;
  for (const auto& c : FThumbsCached) {
    // Row ids are compared only for the handle's own infos; another handle's info is matched by
    // its UIDs. Level 1 then ignores PresentationRevUID, but the final test still compares it, so
    // such a match can lend a picture without counting as valid.
    const bool candidate = own ? c->RowID == Info.RowID
                               : c->PresentationUID == Info.PresentationUID && c->SlideUID == Info.SlideUID &&
                                     (IndirectLevel == 1 || c->PresentationRevUID == Info.PresentationRevUID);
    if (!candidate) continue;
    if (!chosen) {
      chosen = c.get();
      if (c->Size == Info.Size) break;
      continue;
    }
    if (c->Size == Info.Size) {
      chosen = c.get();
      break;
    }
    // An exact size wins, then the smallest larger one, then the largest smaller one. For 200 with
    // 100, 400 and 300 cached, the choice goes from 100 to 400, being larger than wanted, and then
    // to 300, the closer of the two larger ones.
    if (c->Size > Info.Size && (c->Size < chosen->Size || chosen->Size < Info.Size)) {
      chosen = c.get();
    } else if (c->Size > chosen->Size && chosen->Size < Info.Size) {
      chosen = c.get();
    }
  }
  if (!chosen) return false;
  const bool valid = chosen->PresentationRevUID == Info.PresentationRevUID &&
                     chosen->Revision == Info.Revision && chosen->Size == Info.Size &&
                     chosen->GlobalRevUID == FOwner->FLastGlobalRevUID &&
                     chosen->FeatureFlag == FOwner->FeatureFlag();
  if (Image && (valid || Image->IsEmpty()) && chosen->HasImage()) Image->Assign(chosen->Image());
  return valid;
}

// True counts the caller as a find in progress and has to be matched by one EndFind; false means
// the handle is going away and must not be asked.
bool ThxSlideThumbnailBuilderHandle::BeginFind() {
  std::lock_guard lock(FFindLock);
  if (FFindsClosed) return false;
  ++FFinds;
  return true;
}

void ThxSlideThumbnailBuilderHandle::EndFind() {
  // Told under the lock: the handle's end waits for the count and may free
  // the condition as soon as it sees it at zero.
  std::lock_guard lock(FFindLock);
  --FFinds;
  FFindsEnded.notify_all();
}

// Refuses new finds, then waits for the running ones. A handle must therefore not be destroyed
// from inside an OnFindImage call of a find that counts it, as that count could never reach zero.
void ThxSlideThumbnailBuilderHandle::CloseFinds() {
  std::unique_lock lock(FFindLock);
  FFindsClosed = true;
  FFindsEnded.wait(lock, [this] { return FFinds == 0; });
}

namespace {

// The handles a find asks, each kept from going until the find is done
// with it.
class ThxFindHandles {
 public:
  // Also runs when a picture source throws, so no handle is left waiting for a find that has
  // ended.
  ~ThxFindHandles() {
    for (ThxSlideThumbnailBuilderHandle* h : FItems) h->EndFind();
  }
  void Add(ThxSlideThumbnailBuilderHandle* Handle, bool Began) {
    if (Began) FItems.push_back(Handle);
  }
  std::vector<ThxSlideThumbnailBuilderHandle*>& Items() { return FItems; }

 private:
  std::vector<ThxSlideThumbnailBuilderHandle*> FItems;
};

}  // namespace

// Asks memory under the builder lock, then the picture sources without it, and the database last.
// The sources may thus be slow or use the lock themselves, while the counts in kept hold their
// handles alive.
bool ThxSlideThumbnailBuilderHandle::GetThumbnail(ThxSlideThumbnailInfo& ThumbnailInfo, ThxBitmap* Image,
                                                  bool ConditionalLoad) {
  ThxFindHandles kept;
  std::vector<ThxSlideThumbnailBuilderHandle*>& handles = kept.Items();
  {
    FOwner->Lock();
    bool found = false;
    try {
      if (Image) Image->Clear(0, 0);
      // An info without a handle, or with one that is being destroyed, is looked up from this
      // handle instead.
      ThxSlideThumbnailBuilderHandle* own =
          ThumbnailInfo.Handle && !ThumbnailInfo.Handle->FDestroying ? ThumbnailInfo.Handle : this;
      // Every handle is tried with matching PresentationRevUIDs before the looser level begins.
      for (int level = 0; level <= 1 && !found; ++level) {
        found = own->FindThumbnailInCache(ThumbnailInfo, Image, level);
        for (ThxSlideThumbnailBuilderHandle* h : FOwner->FHandleList) {
          if (found) break;
          if (h != own && !h->FDestroying) found = h->FindThumbnailInCache(ThumbnailInfo, Image, level);
        }
      }
      // Counted while the lock still keeps each handle on the list; after UnLock a handle could
      // otherwise be gone before it is asked.
      if (!found)
        for (ThxSlideThumbnailBuilderHandle* h : FOwner->FHandleList)
          if (!h->FDestroying) kept.Add(h, h->BeginFind());
    } catch (...) {
      FOwner->UnLock();
      throw;
    }
    FOwner->UnLock();
    if (found) return true;
  }
  // The lists' own picture sources, the asking handle's first.
  std::stable_partition(handles.begin(), handles.end(),
                        [&](ThxSlideThumbnailBuilderHandle* h) { return h == ThumbnailInfo.Handle; });
  for (ThxSlideThumbnailBuilderHandle* h : handles) {
    const ThxThumbFindImageEvent find = h->OnFindImage;
    if (find && find(h, ThumbnailInfo, Image)) return true;
  }
  return FOwner->FindCachedThumbnail(ThumbnailInfo, Image, ConditionalLoad);
}

bool ThxSlideThumbnailBuilderHandle::GetExistsInResourceCache(ThxSlideThumbnailInfo& ThumbnailInfo,
                                                              bool ConditionalLoad) {
  // Without a bitmap the call only reports whether a current picture is stored, and
  // ConditionalLoad makes no difference.
  return FOwner->FindCachedThumbnail(ThumbnailInfo, nullptr, ConditionalLoad);
}

// A row already wanted in this size is updated where it stands, so asking again neither doubles it
// nor moves it back. The returned index holds only until the list next changes.
int ThxSlideThumbnailBuilderHandle::BuildThumbnail(const ThxSlideThumbnailInfo& ThumbnailInfo) {
  int index = -1;
  Lock();
  for (size_t i = 0; i < FWantedList.size(); ++i)
    if (FWantedList[i]->RowID == ThumbnailInfo.RowID && FWantedList[i]->Size == ThumbnailInfo.Size) {
      FWantedList[i]->Assign(ThumbnailInfo);
      index = int(i);
      break;
    }
  if (index < 0) {
    FWantedList.push_back(ThumbnailInfo.Clone());
    index = int(FWantedList.size()) - 1;
  }
  UnLock();
  WakeThread(false);
  return index;
}

std::unique_ptr<ThxInt64List> ThxSlideThumbnailBuilderHandle::GetAndClearChangeList() {
  Lock();
  // Taken and replaced under one lock, so a change reported by a pass lands either in this list or
  // in the next.
  std::unique_ptr<ThxInt64List> list = std::move(FChangeList);
  FChangeList = std::make_unique<ThxInt64List>();
  UnLock();
  return list;
}

void ThxSlideThumbnailBuilderHandle::RemoveInvalidWantedThumbnails(
    const std::function<bool(int64_t RowID)>& IsRowIDInViewFunc) {
  Lock();
  // Runs backwards so that erasing an entry does not shift those still to be tested. The function
  // is called under the builder lock and must not wait for a thread that needs it.
  for (size_t i = FWantedList.size(); i-- > 0;)
    if (!IsRowIDInViewFunc(FWantedList[i]->RowID)) FWantedList.erase(FWantedList.begin() + ptrdiff_t(i));
  UnLock();
}

int ThxSlideThumbnailBuilderHandle::WantedCount() const {
  FOwner->Lock();
  const int n = int(FWantedList.size());
  FOwner->UnLock();
  return n;
}

int ThxSlideThumbnailBuilderHandle::CachedCount() const {
  FOwner->Lock();
  const int n = int(FThumbsCached.size());
  FOwner->UnLock();
  return n;
}

void ThxSlideThumbnailBuilderHandle::Reset(bool WantSave) {
  // The pass ends first, so nothing is added between the flush and the clearing. Without WantSave
  // the cached pictures that were not written are lost.
  StopThread();
  if (WantSave && FOwner) FOwner->FlushAll();
  Lock();
  FWantedList.clear();
  FThumbsCached.clear();
  FThreadThumbnailWanted.reset();
  UnLock();
  // The new thread brings a fresh abort flag; the old one stays set for good.
  if (!FThumbThread) StartThread();
}

void ThxSlideThumbnailBuilderHandle::WakeThread(bool Force) {
  if (!FOwner->Active()) return;
  if (!TryLock()) return;
  // Force wakes the thread even with nothing wanted, and the pass then still delivers its save
  // queue.
  if (FThumbThread && (Force || !FWantedList.empty())) FThumbThread->UnPauseThread();
  UnLock();
}

// OnChange is called through the message handler, not directly on the building thread. Without a
// message handler it is not called at all.
void ThxSlideThumbnailBuilderHandle::QueueOnChange() {
  if (!FMsgHandler) return;
  FMsgHandler->Queue([this] {
    if (!FDestroying && OnChange) OnChange(this);
  });
}

// One pass: delivers saved images, then builds wanted entries until none is left or it is aborted.
// PickNextWanted gives false only for an abort, whereas an empty choice leads to the final flush.
void ThxSlideThumbnailBuilderHandle::ThreadLoop(const std::atomic<bool>& Abort) {
  const std::atomic<bool>* abort = &Abort;
  DrainSaveQueue();
  if (!PickNextWanted()) return;
  for (;;) {
    if (abort->load() || !FThreadThumbnailWanted) break;
    // A reference of its own, since PickNextWanted resets the member.
    const ThxSlideThumbnailInfoPtr current = FThreadThumbnailWanted;
    // An entry whose picture came from another handle skips the build. One whose build gave no
    // image is still moved to the cached list, so it does not come up again and again.
    if (!current->HasImage() && OnThreadBuildImage) OnThreadBuildImage(this, current.get());
    AddNewCachedThumbnail(current);
    if (abort->load()) break;
    FOwner->FlushIfMany();
    DrainSaveQueue();
    if (!PickNextWanted()) return;
  }
  if (!abort->load()) {
    FOwner->FlushAll();
    // The flush puts the written images into the save queues, this handle's included, so the queue
    // is emptied once more.
    DrainSaveQueue();
  }
}

// The lock is held only to take one entry, so the callback can be slow while others go on
// queueing. A final call with null marks the end of a batch and is left out when nothing was
// delivered.
void ThxSlideThumbnailBuilderHandle::DrainSaveQueue() {
  bool delivered = false;
  for (;;) {
    ThxSlideThumbnailInfoPtr info;
    {
      std::lock_guard lock(FSaveQueueLock);
      if (FSaveImageQueue.empty()) break;
      info = std::move(FSaveImageQueue.front());
      FSaveImageQueue.pop_front();
    }
    if (OnThreadSaveImages) OnThreadSaveImages(this, info.get());
    delivered = true;
  }
  if (delivered && OnThreadSaveImages) OnThreadSaveImages(this, nullptr);
}

// The caller holds the builder lock, under which the other handles choose the entry they build.
bool ThxSlideThumbnailBuilderHandle::IsBuildingElsewhere(const ThxSlideThumbnailInfo& Info) {
  for (ThxSlideThumbnailBuilderHandle* h : FOwner->FHandleList)
    if (h != this && h->FThreadThumbnailWanted && SameBuildTarget(*h->FThreadThumbnailWanted, Info))
      return true;
  return false;
}

bool ThxSlideThumbnailBuilderHandle::PickNextWanted() {
  // False means only that the lock was not obtained; true with no entry chosen means there is
  // nothing to do now.
  if (!TryLock()) return false;
  FThreadThumbnailWanted.reset();
  // An entry being built by another handle is passed over. When that build ends,
  // AddNewCachedThumbnailIndirect can fill the entry and wake this thread. The choice is a clone,
  // as the list may change while it is built.
  for (const auto& wanted : FWantedList)
    if (wanted->HasImage() || !IsBuildingElsewhere(*wanted)) {
      FThreadThumbnailWanted = wanted->Clone();
      break;
    }
  UnLock();
  return true;
}

// Runs under the builder lock. Both lists are matched by RowID alone, so a new picture replaces
// the row's cached one whatever its size. The current global revision and feature flag are stamped
// on it, and later lookups compare these.
void ThxSlideThumbnailBuilderHandle::AddNewCachedThumbnailLow(const ThxSlideThumbnailInfoPtr& Info) {
  std::erase_if(FThumbsCached, [&](const ThxSlideThumbnailInfoPtr& c) { return c->RowID == Info->RowID; });
  ThxSlideThumbnailInfoPtr cached = Info->Clone();
  cached->GlobalRevUID = FOwner->FLastGlobalRevUID;
  cached->FeatureFlag = FOwner->FeatureFlag();
  FThumbsCached.push_back(std::move(cached));
  std::erase_if(FWantedList, [&](const ThxSlideThumbnailInfoPtr& w) { return w->RowID == Info->RowID; });
  FChangeList->Add(uint64_t(Info->RowID));
}

// The lock is let go between the two steps, so OnThreadQuickAddImage runs without it. The picture
// is in this handle's list before others hear of it, and an abort in between stops the hand-over.
void ThxSlideThumbnailBuilderHandle::AddNewCachedThumbnail(const ThxSlideThumbnailInfoPtr& Info) {
  if (TryLock()) {
    AddNewCachedThumbnailLow(Info);
    UnLock();
  }
  if (Aborted()) return;
  if (OnThreadQuickAddImage) OnThreadQuickAddImage(this, Info.get());
  QueueOnChange();
  if (TryLock()) {
    if (!Aborted())
      for (ThxSlideThumbnailBuilderHandle* h : FOwner->FHandleList)
        if (h != this && !h->FDestroying) h->AddNewCachedThumbnailIndirect(*Info);
    UnLock();
  }
}

void ThxSlideThumbnailBuilderHandle::AddNewCachedThumbnailIndirect(const ThxSlideThumbnailInfo& Info) {
  // Runs under the builder lock that the building handle holds.
  bool received = false;
  for (const auto& w : FWantedList)
    if (!w->HasImage() && w->PresentationUID == Info.PresentationUID &&
        w->PresentationRevUID == Info.PresentationRevUID && w->SlideUID == Info.SlideUID &&
        w->Revision == Info.Revision && w->Size == Info.Size) {
      // Only the content is taken over; the entry keeps its own handle and row ids. It stays
      // wanted, and this handle's pass then caches it without building.
      w->AssignContent(Info);
      received = true;
    }
  if (received) {
    if (FThumbThread && FOwner->Active()) FThumbThread->UnPauseThread();
  } else if (WantAllOnChange) {
    FChangeList->Add(uint64_t(Info.RowID));
    QueueOnChange();
  }
}

void ThxSlideThumbnailBuilderHandle::QueueSaveImage(const ThxSlideThumbnailInfoPtr& Info) {
  if (!OnThreadSaveImages) return;
  {
    std::lock_guard lock(FSaveQueueLock);
    // A full queue drops only this handle's callback for the image; SaveMarked still writes it to
    // the database. The info is shared by all the queues, not cloned.
    if (int(FSaveImageQueue.size()) >= ThxSlideThumbnailBuilder::QueueCapacity) return;
    FSaveImageQueue.push_back(Info);
  }
  if (FThumbThread && FOwner->Active()) FThumbThread->UnPauseThread();
}

void ThxSlideThumbnailBuilderHandle::DropDeleted(ThxSlideThumbnailType ItemType, const ThxInt64List& RowIDs) {
  auto deleted = [&](const ThxSlideThumbnailInfoPtr& info) {
    // A ThumbRowID of 0 means the cache row is not known, so the entry is kept.
    return info->ThumbRowID != 0 && info->ThumbItemType == ItemType &&
           RowIDs.IndexOf(uint64_t(info->ThumbRowID)) >= 0;
  };
  std::erase_if(FWantedList, deleted);
  std::erase_if(FThumbsCached, deleted);
}

// ---------------------------------------------------------------------------
// ThxSlideThumbnailBuilder

ThxSlideThumbnailBuilder::ThxSlideThumbnailBuilder() = default;

ThxSlideThumbnailBuilder::~ThxSlideThumbnailBuilder() {
  Reset(true);
  std::vector<ThxSlideThumbnailBuilderHandle*> handles;
  Lock();
  handles.swap(FHandleList);
  UnLock();
  // Handles still held by their lists are detached, not freed: what their
  // lists own stays theirs.
  for (ThxSlideThumbnailBuilderHandle* h : handles) {
    // Reset ended by starting new threads, so each is stopped again here, and the owner is cleared
    // only after that because a pass uses it.
    h->StopThread();
    h->FOwner = nullptr;
  }
  CloseConnections();
}

// A reentrant lock made of an owner and a depth, so that a wait can end on an abort. With Wait
// false it returns at once if another thread holds the lock. Each true has to be matched by one
// UnLock.
bool ThxSlideThumbnailBuilder::AcquireLock(bool Wait, const std::atomic<bool>* Abort) {
  std::unique_lock lock(FLockState);
  const std::thread::id me = std::this_thread::get_id();
  if (FLockDepth > 0 && FLockOwner == me) {
    ++FLockDepth;
    return true;
  }
  if (FLockDepth > 0) {
    if (!Wait) return false;
    // Sleeps until the outermost release (or the abort), never spins.
    FLockFree.wait(lock, [&] { return FLockDepth == 0 || (Abort && Abort->load()); });
    // An abort alone does not make this fail: if the lock came free at the same time, it is taken.
    if (FLockDepth > 0) return false;
  }
  FLockOwner = me;
  FLockDepth = 1;
  return true;
}

void ThxSlideThumbnailBuilder::NotifyLockWaiters() {
  { std::lock_guard lock(FLockState); }
  // The empty lock above orders this against a waiter: it either has yet to test the abort flag
  // and will see it set, or already sleeps and gets this notice.
  FLockFree.notify_all();
}

void ThxSlideThumbnailBuilder::Lock() { AcquireLock(true, nullptr); }

bool ThxSlideThumbnailBuilder::TryLock() { return AcquireLock(false, nullptr); }

void ThxSlideThumbnailBuilder::UnLock() {
  {
    std::lock_guard lock(FLockState);
    if (FLockDepth > 1 || FLockOwner != std::this_thread::get_id()) {
      // An inner release only lowers the depth; queued deletions wait for the outermost one.
      if (FLockDepth > 0 && FLockOwner == std::this_thread::get_id()) --FLockDepth;
      return;
    }
  }
  // The outermost release takes the queued deletions off the lists while it
  // still holds the lock; their rows are deleted once it is released, in
  // turn with the flushes, so a flush's open transaction is never waited
  // for under the builder lock (the flush waits for that lock in turn).
  std::vector<std::pair<ThxSlideThumbnailType, ThxInt64List>> pending;
  {
    std::lock_guard lock(FDeleteQueueLock);
    while (!FDeleteQueue.empty()) {
      pending.push_back(std::move(FDeleteQueue.front()));
      FDeleteQueue.pop_front();
    }
  }
  for (const auto& [type, ids] : pending) DropDeleted(type, ids);
  {
    std::lock_guard lock(FLockState);
    FLockDepth = 0;
  }
  FLockFree.notify_all();
  for (const auto& [type, ids] : pending) DeleteRows(type, ids);
}

void ThxSlideThumbnailBuilder::DropDeleted(ThxSlideThumbnailType ItemType, const ThxInt64List& RowIDs) {
  for (ThxSlideThumbnailBuilderHandle* h : FHandleList) h->DropDeleted(ItemType, RowIDs);
}

void ThxSlideThumbnailBuilder::DeleteThumbnails(ThxSlideThumbnailType ItemType, const ThxInt64List& List) {
  bool queued = false;
  {
    std::lock_guard lock(FDeleteQueueLock);
    if (int(FDeleteQueue.size()) < QueueCapacity) {
      ThxInt64List copy;
      // The caller's list may change or go before the deletion runs, so the queue gets a copy.
      copy.Assign(List);
      FDeleteQueue.emplace_back(ItemType, std::move(copy));
      queued = true;
    }
  }
  if (!queued) {
    // A full queue never drops a deletion: it runs now.
    DeleteThumbnailsNow(ItemType, List);
    return;
  }
  // If the lock is free, this outermost release runs the queue at once. If another thread holds
  // it, that thread's release does, and if this thread does, its own outer release.
  if (TryLock()) UnLock();
}

void ThxSlideThumbnailBuilder::DeleteThumbnail(ThxSlideThumbnailType ItemType, int64_t RowID) {
  DeleteThumbnails(ItemType, ThxInt64List{uint64_t(RowID)});
}

ThxSlideThumbnailBuilderHandle* ThxSlideThumbnailBuilder::CreateHandle() {
  Lock();
  auto* handle = new ThxSlideThumbnailBuilderHandle(this);
  // Added before the lock is let go, so nobody sees the list without a handle that already exists.
  FHandleList.push_back(handle);
  UnLock();
  return handle;
}

void ThxSlideThumbnailBuilder::CloseHandle(ThxSlideThumbnailBuilderHandle*& Handle) {
  if (!Handle) return;
  Lock();
  std::erase(FHandleList, Handle);
  UnLock();
  // Called from outside, this deletes the handle, whose destructor calls back here with
  // FDestroying set; that second call finds nothing left to erase and returns.
  if (!Handle->FDestroying) {
    // The handle's thread still reads its owner until the handle stops it:
    // written only when it was let go of.
    if (Handle->FOwner != this) Handle->FOwner = this;
    delete Handle;
    Handle = nullptr;
  }
}

int ThxSlideThumbnailBuilder::HandleCount() const {
  auto* self = const_cast<ThxSlideThumbnailBuilder*>(this);
  self->Lock();
  const int n = int(FHandleList.size());
  self->UnLock();
  return n;
}

// Without a cache (none opened, or one that could not be read) the values
// are only remembered: a store into no file waited out the busy time-out on
// a lock file beside no database, on the main thread.
void ThxSlideThumbnailBuilder::SetFeatureFlag(int64_t AFeatureFlag) {
  // Stored first: if the store throws, the remembered flag keeps its old value.
  if (!FThumbDBFileName.empty()) StoreFeatureFlag(FThumbDBFileName, AFeatureFlag);
  FLastFeatureFlag.exchange(AFeatureFlag);
}

void ThxSlideThumbnailBuilder::SetGlobalRevUID(const std::u16string& GlobalRevUID) {
  // Stored outside the builder lock, so a wait for the file does not hold up the passes. The
  // remembered value changes under the lock because passes read it there.
  if (!FThumbDBFileName.empty()) StoreGlobalRevUID(GlobalRevUID, FThumbDBFileName);
  Lock();
  FLastGlobalRevUID = GlobalRevUID;
  UnLock();
}

std::u16string ThxSlideThumbnailBuilder::GlobalRevUID() {
  Lock();
  std::u16string uid = FLastGlobalRevUID;
  UnLock();
  return uid;
}

// Stops all passes, saves if asked, then empties each handle and gives it a new thread. The
// builder stays inactive afterwards, and WakeThread does nothing until Init sets FActive again.
void ThxSlideThumbnailBuilder::Reset(bool WantSave) {
  FActive = false;
  // Every handle's thread is asked to stop; the lock is not held between
  // rounds, and a thread still busy after the bound is disconnected.
  const auto deadline = std::chrono::steady_clock::now() + kResetThreadWait;
  for (;;) {
    std::vector<ThxSlideThumbnailBuilderHandle*> busy;
    Lock();
    for (ThxSlideThumbnailBuilderHandle* h : FHandleList)
      if (h->FThumbThread && !h->FThumbThread->AbortThread()) busy.push_back(h);
    UnLock();
    if (busy.empty()) break;
    if (std::chrono::steady_clock::now() > deadline) {
      for (ThxSlideThumbnailBuilderHandle* h : busy) {
        Log(u"Thumbnail thread still busy after 10 s: disconnected");
        h->StopThread();
      }
      break;
    }
    ThxThread::CheckSynchronize(1);
    std::this_thread::yield();
  }
  // Comes after the passes have stopped and before the handles clear their lists, which would lose
  // what is unsaved.
  if (WantSave) FlushAll();
  Lock();
  // A copy, because each handle's Reset waits for its thread and so must be called without the
  // builder lock.
  std::vector<ThxSlideThumbnailBuilderHandle*> handles = FHandleList;
  UnLock();
  for (ThxSlideThumbnailBuilderHandle* h : handles) h->Reset(false);
}

void ThxSlideThumbnailBuilder::FlushIfMany() {
  Lock();
  int pending = 0;
  for (ThxSlideThumbnailBuilderHandle* h : FHandleList)
    for (const auto& info : h->FThumbsCached)
      if (!info->WantSave) ++pending;
  UnLock();
  // Called only after UnLock, since FlushAll takes the flush lock before the builder lock.
  if (pending >= FlushCount) FlushAll();
}

void ThxSlideThumbnailBuilder::FlushAll() {
  std::lock_guard flush(FFlushLock);
  Lock();
  // Only entries present now are marked. Those added while the flush runs wait for the next one,
  // so a busy pass cannot keep it going forever.
  for (ThxSlideThumbnailBuilderHandle* h : FHandleList)
    for (const auto& info : h->FThumbsCached) info->WantSave = true;
  UnLock();
  SaveMarked();
}

// Takes the next marked entry out of memory for good; from then on a lookup has to find it in a
// picture source or the database. WantSaveCache is set only when an entry is returned.
ThxSlideThumbnailInfoPtr ThxSlideThumbnailBuilder::PopNextToSave(bool& WantSaveCache) {
  Lock();
  ThxSlideThumbnailInfoPtr result;
  for (ThxSlideThumbnailBuilderHandle* h : FHandleList) {
    auto it = std::find_if(h->FThumbsCached.begin(), h->FThumbsCached.end(),
                           [](const ThxSlideThumbnailInfoPtr& info) { return info->WantSave; });
    if (it == h->FThumbsCached.end()) continue;
    result = *it;
    h->FThumbsCached.erase(it);
    WantSaveCache = h->WantSaveCache;
    break;
  }
  UnLock();
  return result;
}

void ThxSlideThumbnailBuilder::SaveMarked() {
  try {
    for (;;) {
      bool wantSaveCache = false;
      const ThxSlideThumbnailInfoPtr info = PopNextToSave(wantSaveCache);
      if (!info) break;
      // The builder lock is taken for each entry and not held during the database write, so
      // lookups can go on between entries.
      Lock();
      for (ThxSlideThumbnailBuilderHandle* h : FHandleList) h->QueueSaveImage(info);
      UnLock();
      // A handle without WantSaveCache has its pictures only offered to the save callbacks, not
      // written to the cache.
      if (wantSaveCache) SaveThumbnail(info.get());
    }
    // Commits both batches together at the end: two slide pictures and one media picture make two
    // commits, not three.
    SaveThumbnail(nullptr);
  } catch (...) {
    // A failed flush leaves no transaction open: later flushes commit again.
    EndFlushTransactions(false);
    throw;
  }
}

}  // namespace zv
