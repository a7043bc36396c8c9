// ThxShowResourceData and ThxShowResourceDataList: live data shared by the
// painters of one controller family, its locks, acquisitions, ready state,
// change flags with their delayed delivery, play count and animation, the
// choice of the master controller, and the reuse of data by hash.
#include <algorithm>
#include <chrono>
#include <thread>

#include "ZV.Presentations.GarbageCollector.h"
#include "ZV.Presentations.h"
#include "ZV.RendererView.h"
#include "ZV.Presentations.Resources.h"

namespace zv {
namespace {

// Holds a list's monitor for a scope; nothing without a list.
using ThxListLock = ThxScopedModelLock<ThxShowResourceDataList>;

// Lowers Counter by one unless it is 0 already; the value before.
int DecrementToZero(std::atomic<int>& Counter) {
  int current = Counter.load();
  // A failed exchange reloads current, so the test for 0 runs again on the fresh value. If two
  // threads both find 1, one lowers it and returns 1, and the other then sees 0 and returns 0.
  while (current > 0 && !Counter.compare_exchange_weak(current, current - 1)) {
  }
  return current;
}

}  // namespace

// The data holds its list by shared pointer, while the list holds plain pointers to its data.
// Construction does not enter the data in the list; that takes a call to Add.
ThxShowResourceData::ThxShowResourceData(const std::shared_ptr<ThxShowResourceDataList>& aOwner)
    : FOwner(aOwner),
      FResourceLock(std::make_unique<ThxCriticalSection>()),
      FAquireLock(std::make_unique<ThxCriticalSection>()),
      FResFlagLock(std::make_unique<ThxCriticalSection>()) {}

namespace {

// Hands live data to the collector: its thread waits until no painter
// works on the data any more, then frees it whole. Waiting in the data's
// own destructor would be too late: a painter still preparing it uses the
// parts of the derived kind, which are gone by then.
class ThxIdleDataDelete : public ThxObject {
 public:
  explicit ThxIdleDataDelete(ThxShowResourceData* Data) : FData(Data) {}
  ~ThxIdleDataDelete() override {
    FData->WaitUntilIdle();
    delete FData;
  }
  // A copy would delete the same data a second time.
  ThxIdleDataDelete(const ThxIdleDataDelete&) = delete;
  ThxIdleDataDelete& operator=(const ThxIdleDataDelete&) = delete;

 private:
  ThxShowResourceData* FData;
};

}  // namespace

void ThxShowResourceData::WaitUntilIdle() {
  // The wait ends when the count differs from the value just read, which need not be 0: going from
  // 2 to 1 wakes it, and the loop then waits again on 1.
  for (int busy = FBusy.load(); busy > 0; busy = FBusy.load()) FBusy.wait(busy);
}

ThxShowResourceData::~ThxShowResourceData() {
  // Freed directly (not through the collector): nothing may still use it.
  WaitUntilIdle();
  // After a hand-over by RemovePainter this is the second Detach. The owner and the painters are
  // gone by then, so it finds nothing left to undo.
  Detach();
  FTexture.reset();
  FPosterFrameTexture.reset();
  FElementPainterList.clear();
  FResFlagLock.reset();
  FAquireLock.reset();
  FResourceLock.reset();
}

void ThxShowResourceData::Detach() {
  // This has to come first, because StopAnimation finds the controller through FOwner, which is
  // cleared at the end.
  StopAnimation();
  // The local pointer is declared before the lock, so the list and its monitor outlive the
  // unlocking even if this was the last data to refer to them.
  std::shared_ptr<ThxShowResourceDataList> owner = FOwner;
  // Data outside any list lets its painters go too: they would otherwise
  // keep pointing at it once it is freed.
  ThxListLock lock(owner.get());
  // SetResourceData(nullptr) below can lead back into RemovePainter. With the flag cleared, the
  // last painter to leave does not hand the data to the collector from there.
  FAutoDestroy = false;
  while (!FElementPainterList.empty()) {
    ThxElementPainter* painter = FElementPainterList.back();
    painter->SetResourceData(nullptr);
    // A painter that did not let go (it uses other data) leaves anyway.
    if (!FElementPainterList.empty() && FElementPainterList.back() == painter) FElementPainterList.pop_back();
  }
  if (!owner) return;
  // This locks the monitor again while the scope above holds it, so the monitor must be
  // re-entrant.
  owner->RemoveResource(this);
  // ShowController copies FOwner under the same mutex from other threads, so the pointer must not
  // be reset while such a copy is being made.
  std::lock_guard guard(FOwnerLock);
  FOwner.reset();
}

ThxShowController* ThxShowResourceData::ShowController() const {
  // The pointer is copied under the mutex and used after it is released. The copy keeps the list
  // alive during the call even if Detach clears FOwner meanwhile.
  std::shared_ptr<ThxShowResourceDataList> owner;
  {
    std::lock_guard guard(FOwnerLock);
    owner = FOwner;
  }
  return owner ? owner->ShowController() : nullptr;
}

IhxRendererView* ThxShowResourceData::Renderer() const { return ThxShowController::RendererOf(ShowController()); }

std::shared_ptr<IhxContext> ThxShowResourceData::Context() const {
  return ThxShowController::ContextOf(ShowController());
}

// ---- Locks -------------------------------------------------------------------

void ThxShowResourceData::Lock() {
  FResourceLock->Acquire();
  BeginUpdate();
}

void ThxShowResourceData::UnLock() {
  // The lock is released before the update scope closes, so whatever EndUpdate sets off does not
  // run under this data's lock.
  if (FResourceLock) FResourceLock->Release();
  EndUpdate();
}

bool ThxShowResourceData::TryLock() {
  // A failed try opens no update scope, so it must not be followed by UnLock.
  if (!FResourceLock->TryEnter()) return false;
  BeginUpdate();
  return true;
}

// ---- Painters ------------------------------------------------------------------

int ThxShowResourceData::AddPainter(ThxElementPainter* Painter) {
  std::shared_ptr<ThxShowResourceDataList> owner = FOwner;
  ThxListLock lock(owner.get());
  // A painter is listed once however often it is added, so a single RemovePainter is enough to
  // take it out.
  if (std::find(FElementPainterList.begin(), FElementPainterList.end(), Painter) == FElementPainterList.end())
    FElementPainterList.push_back(Painter);
  return int(FElementPainterList.size());
}

int ThxShowResourceData::RemovePainter(ThxElementPainter* Painter) {
  std::shared_ptr<ThxShowResourceDataList> owner = FOwner;
  bool handOver = false;
  int count = 0;
  {
    ThxListLock lock(owner.get());
    const auto it = std::find(FElementPainterList.begin(), FElementPainterList.end(), Painter);
    if (it != FElementPainterList.end()) FElementPainterList.erase(it);
    // Without an owner the result is 0 even if painters remain, and the data is never handed over;
    // whoever holds it frees it.
    if (!owner) return 0;
    count = int(FElementPainterList.size());
    // Claimed under the lock, so that only one leaving painter hands over.
    handOver = count == 0 && FAutoDestroy;
    if (handOver) FAutoDestroy = false;
  }
  if (handOver) {
    // Detaching first takes the data off the list, so SetResourceData can no longer give it to a
    // new painter while it waits to be freed. Once the collector has it, this object may vanish at
    // any time, so nothing below may touch a member; count is a local.
    Detach();
    ThxGarbageCollector::Delete(new ThxIdleDataDelete(this));
  }
  return count;
}

std::vector<ThxElementPainter*> ThxShowResourceData::ElementPainters() const {
  // The caller gets a copy, so it can walk the painters without holding the list's lock, as
  // VolumeMix does.
  ThxListLock lock(FOwner.get());
  return FElementPainterList;
}

int ThxShowResourceData::PainterCount() const {
  ThxListLock lock(FOwner.get());
  return int(FElementPainterList.size());
}

// ---- Acquisition and readiness -------------------------------------------------

void ThxShowResourceData::Acquire() {
  std::lock_guard guard(*FAquireLock);
  ++FAquireCount;
}

void ThxShowResourceData::Release() {
  std::lock_guard guard(*FAquireLock);
  if (FAquireCount == 0) return;  // an unmatched release changes nothing
  // Two acquisitions need two releases: the count goes 2, 1, 0 and only the last step unprepares.
  // FAquireLock stays held meanwhile, so a new Acquire waits until the textures are gone and does
  // not count on data that is being torn down.
  if (--FAquireCount == 0) UnPrepare();
}

int ThxShowResourceData::AquireCount() const {
  std::lock_guard guard(*FAquireLock);
  return FAquireCount;
}

void ThxShowResourceData::SetReady(bool Value) {
  std::shared_ptr<ThxShowResourceDataList> owner = FOwner;
  if (!owner) {
    FReady = Value;
    return;
  }
  // The controller is locked before the list; taking them the other way round could deadlock with
  // paths that use this order.
  ThxScopedModelLock<ThxShowController> controllerLock(owner->ShowController());
  ThxListLock lock(owner.get());
  if (FReady == Value) return;
  FReady = Value;
  if (!Value) return;
  // The loop runs over a copy, so a painter that joins or leaves during CheckReady does not
  // invalidate it. Slides are checked only when the state turns from not ready to ready.
  for (ThxElementPainter* painter : std::vector<ThxElementPainter*>(FElementPainterList))
    if (ThxSlide* slide = painter->Slide()) slide->CheckReady();
}

// ---- Textures ------------------------------------------------------------------

std::shared_ptr<IhxTexture> ThxShowResourceData::Texture() {
  std::shared_ptr<IhxTexture> texture;
  GetTexture(texture);
  return texture;
}

std::shared_ptr<IhxTexture> ThxShowResourceData::PosterFrameTexture() {
  std::shared_ptr<IhxTexture> texture;
  GetPosterFrameTexture(texture);
  return texture;
}

void ThxShowResourceData::GetTexture(std::shared_ptr<IhxTexture>& Texture) {
  std::lock_guard guard(*FResourceLock);
  // The caller receives a shared reference, so its texture stays alive even if DeviceLost or
  // UnPrepare drops this one right after.
  Texture = FTexture;
}

void ThxShowResourceData::SetTexture(const std::shared_ptr<IhxTexture>& Texture) {
  std::lock_guard guard(*FResourceLock);
  FTexture = Texture;
}

void ThxShowResourceData::GetPosterFrameTexture(std::shared_ptr<IhxTexture>& Texture) {
  std::lock_guard guard(*FResourceLock);
  Texture = FPosterFrameTexture;
}

void ThxShowResourceData::SetPosterFrameTexture(const std::shared_ptr<IhxTexture>& Texture) {
  std::lock_guard guard(*FResourceLock);
  FPosterFrameTexture = Texture;
}

void ThxShowResourceData::ClearPosterFrame() { SetPosterFrameTexture(nullptr); }

void ThxShowResourceData::DeviceLost() {
  std::lock_guard guard(*FResourceLock);
  // Only what belongs to the device goes. The ready state and a running animation stay, unlike in
  // UnPrepare, which also stops the animation.
  FPrepared = false;
  FTexture.reset();
  FPosterFrameTexture.reset();
}

// ---- Preparation ---------------------------------------------------------------

bool ThxShowResourceData::Prepare(bool /*Force*/, ThxSlideElement* /*Element*/, ThxShowResource* /*Resource*/) {
  // The base version has nothing to load. It sets the flag directly and not through SetReady, so
  // no slide is checked from here.
  FReady = true;
  FPrepared = true;
  return false;
}

void ThxShowResourceData::UnPrepare() {
  {
    std::lock_guard guard(*FResourceLock);
    FTexture.reset();
    FPosterFrameTexture.reset();
  }
  FPrepared = false;
  // Called after the inner scope has released the resource lock, because it calls into the
  // controller.
  StopAnimation();
}

void ThxShowResourceData::GetMinMaxDims(const ThxVectorRectF& /*ScreenDims*/, ThxVectorRectF& MinMaxDims) {
  MinMaxDims = ThxVectorRectF::Empty();
}

void ThxShowResourceData::GetMinMaxDimsReal(const ThxVectorRectF& ScreenDims, ThxVectorRectF& MinMaxDims) {
  // A caller may pass the same rectangle for both parameters; without the copy, writing the result
  // would change the input while it is still being read.
  const ThxVectorRectF copy = ScreenDims;
  GetMinMaxDims(copy, MinMaxDims);
}

void ThxShowResourceData::GetScreenRect(ThxSlideElement* Element, ThxVectorRectF& Rect) {
  Rect = Element ? Element->ScreenDims() : ThxVectorRectF::Empty();
}

void ThxShowResourceData::CheckGraphComplete(void* /*Sender*/, bool& Complete, int64_t Position) {
  ThxShowController* controller = ShowController();
  // Complete is written only while playing and exactly at the end: with a duration of 5000,
  // position 4999 leaves the caller's value alone.
  if (controller && controller->PlayState() == pbsPlaying && Position == controller->Duration())
    Complete = controller->GraphComplete();
}

// ---- Change flags ----------------------------------------------------------------

void ThxShowResourceData::NotifyChange(ThxShowResourceChangeFlags Flags) {
  if (!Flags) return;
  // The flags are stored before the change is announced, so a delivery that starts at once already
  // finds them.
  AddResFlags(Flags);
  ResourceChanged();
}

void ThxShowResourceData::AddResFlags(ThxShowResourceChangeFlags Flags) {
  std::lock_guard guard(*FResFlagLock);
  FResFlags |= Flags;
}

void ThxShowResourceData::RemoveResFlags(ThxShowResourceChangeFlags Flags) {
  std::lock_guard guard(*FResFlagLock);
  FResFlags &= ~Flags;
}

ThxShowResourceChangeFlags ThxShowResourceData::ResFlags() {
  std::lock_guard guard(*FResFlagLock);
  return FResFlags;
}

// Reading and clearing happen under one lock, so a flag added by another thread is either in this
// result or kept for the next call. The controller is told after the lock is released and may add
// flags itself. Without a controller the flags are still cleared and returned.
ThxShowResourceChangeFlags ThxShowResourceData::TakeResFlags() {
  ThxShowResourceChangeFlags flags;
  {
    std::lock_guard guard(*FResFlagLock);
    flags = FResFlags;
    FResFlags = 0;
  }
  if (flags)
    if (ThxShowController* controller = ShowController()) controller->ResourceDataChanged(this, flags);
  return flags;
}

void ThxShowResourceData::ResourceChanged() {
  // When the change may not go out now, nothing is delivered here; DoUpdate comes back to this
  // method with the same flag.
  if (!DoUpdateAction(kResourceDataChanged)) return;
  if (ThxShowController* controller = ShowController()) controller->DeliverDelayedChanges();
}

void ThxShowResourceData::DoUpdate(uint32_t Flags) {
  if (Flags & kResourceDataChanged) ResourceChanged();
}

// ---- Play-back -------------------------------------------------------------------

void ThxShowResourceData::DoPlay(uint8_t Reasons) {
  // Only showing a slide counts as a play; other reasons reach Play without touching the count,
  // just as DoPause passes them on without lowering it.
  if (Reasons & kPlayShow) ++FPlayCount;
  Play(Reasons);
}

// With two shown slides the count is 2. The first pause gets 2 back and leaves the data playing at
// 1; the second gets 1 back and pauses it.
void ThxShowResourceData::DoPause(uint8_t Reasons) {
  if (!(Reasons & kPlayShow)) {
    Pause(Reasons);
    return;
  }
  // Another shown slide that still plays the data keeps it playing; a
  // pause without a play leaves the count at 0.
  if (DecrementToZero(FPlayCount) <= 1) Pause(Reasons);
}

void ThxShowResourceData::StartAnimation() {
  // Each data starts the controller's animation once, however often this is called, and
  // StopAnimation ends it once.
  if (FAnimationStarted) return;
  if (ThxShowController* controller = ShowController()) controller->StartAnimation();
  FAnimationStarted = true;
}

void ThxShowResourceData::StopAnimation() {
  if (FAnimationStarted)
    if (ThxShowController* controller = ShowController()) controller->StopAnimation();
  FAnimationStarted = false;
}

// The list's own controller is master as soon as one of its painters uses the data. Otherwise the
// controller asked about must have a painter here and the lowest index: with painters from
// controllers 2 and 5, the answer is true for 2 and false for 5. Painters without a controller are
// passed over.
bool ThxShowResourceData::IsMasterController(ThxShowController* aShowController) {
  std::shared_ptr<ThxShowResourceDataList> owner = FOwner;
  if (!owner || !aShowController) return false;
  ThxListLock lock(owner.get());
  int lowest = aShowController->Index();
  bool found = false;
  for (ThxElementPainter* painter : FElementPainterList) {
    ThxShowController* controller = painter->ShowController();
    if (!controller) continue;
    if (owner->ShowController() == aShowController && controller == aShowController) return true;
    if (controller == aShowController)
      found = true;
    else
      lowest = std::min(lowest, controller->Index());
  }
  return found && aShowController->Index() == lowest;
}

// Adds up only the painters under the data's own controller; those of other controllers in the
// family do not count.
int ThxShowResourceData::VolumeMix() {
  ThxShowController* controller = ShowController();
  int mix = 0;
  for (ThxElementPainter* painter : ElementPainters())
    if (painter->ShowController() == controller) mix += painter->GetVolumeMix(this);
  return mix;
}

// ---- Assign ----------------------------------------------------------------------

void ThxShowResourceData::Assign(ThxShowResourceData* Src) {
  if (!Src || Src == this) return;
  // Both locks are held from here on, taken by trying so that two opposite assignments cannot
  // block each other. TryLock also opens an update scope on each side, which the UnLock calls at
  // the end close.
  LockBoth([this] { return TryLock(); }, [this] { UnLock(); }, [Src] { return Src->TryLock(); });
  ThxShowController* mine = ShowController();
  ThxShowController* theirs = Src->ShowController();
  // Prepared thumbnail data is shared, not prepared twice.
  if (Src->FPrepared && mine && theirs && mine->DisplayMode() == dmThumbs && theirs->DisplayMode() == dmThumbs) {
    // The size is copied only together with the prepared flag. Outside thumbnail mode the target
    // keeps its own size and state, and only FPreMultiplied is taken over.
    FPrepared = Src->FPrepared.load();
    FWidth = Src->FWidth;
    FHeight = Src->FHeight;
  }
  FPreMultiplied = Src->FPreMultiplied;
  Src->UnLock();
  UnLock();
}

void ThxShowResourceData::Assign(ThxShowResource* Src) {
  if (!Src) return;
  LockBoth([Src] { return Src->TryLock(); }, [Src] { Src->UnLock(); }, [this] { return TryLock(); });
  // GetResourceDataFromType searches by this kind.
  FResourceType = Src->ResourceType();
  UnLock();
  Src->UnLock();
}

// ---- List --------------------------------------------------------------------------

IhxRendererView* ThxShowResourceDataList::Renderer() const { return ThxShowController::RendererOf(ShowController()); }

std::shared_ptr<IhxContext> ThxShowResourceDataList::Context() const {
  return ThxShowController::ContextOf(ShowController());
}

void ThxShowResourceDataList::DeviceLost() {
  std::lock_guard guard(FMonitor);
  // Index and size are read afresh on each round, so an entry added during the call leaves no
  // stale iterator behind. The monitor is held throughout.
  for (size_t i = 0; i < FList.size(); ++i) FList[i]->DeviceLost();
}

void ThxShowResourceDataList::DeviceChanged() {
  std::lock_guard guard(FMonitor);
  for (size_t i = 0; i < FList.size(); ++i) FList[i]->DeviceChanged();
}

void ThxShowResourceDataList::Add(ThxShowResourceData* Resource) {
  std::lock_guard guard(FMonitor);
  // The list does not own its entries: removing one does not free it, and data must be taken off
  // before it is freed, as Detach does.
  FList.push_back(Resource);
}

void ThxShowResourceDataList::RemoveResource(ThxShowResourceData* Resource) {
  std::lock_guard guard(FMonitor);
  const auto it = std::find(FList.begin(), FList.end(), Resource);
  if (it != FList.end()) FList.erase(it);
}

int ThxShowResourceDataList::Count() {
  std::lock_guard guard(FMonitor);
  return int(FList.size());
}

ThxShowResourceData* ThxShowResourceDataList::Items(int Index) {
  std::lock_guard guard(FMonitor);
  // Every call locks for itself, so the list can shrink between Count and Items; a loop over both
  // must be ready for this exception.
  if (Index < 0 || Index >= int(FList.size())) throw EArgumentOutOfRangeException();
  return FList[size_t(Index)];
}

int ThxShowResourceDataList::IndexOf(ThxShowResourceData* Resource) {
  std::lock_guard guard(FMonitor);
  const auto it = std::find(FList.begin(), FList.end(), Resource);
  return it == FList.end() ? -1 : int(it - FList.begin());
}

// Tries to give the painter data that already exists, and returns false when the caller has to
// provide its own. Web elements never share.
bool ThxShowResourceDataList::SetResourceData(ThxElementPainter* ElementPainter, uint32_t DataHash) {
  ThxSlideElement* element = ElementPainter->Element();
  if (element->ElementType() == etWeb) return false;
  std::lock_guard guard(FMonitor);
  // An interactive painter or a feed needs more than equal content: the matched UID must agree
  // too. A plain painter takes any data with the same DataHash, and a HotDataHash match is enough
  // for either kind.
  const bool exclusive = ElementPainter->Interactive() || element->ElementType() == etFeed;
  for (ThxShowResourceData* data : FList) {
    const bool matches =
        data->HotDataHash() == DataHash ||
        (data->DataHash() == DataHash && (!exclusive || data->MatchedUID() == ElementPainter->MatchedUID()));
    // The data has the last word and can refuse a painter even when the hashes agree. The first
    // entry that passes wins.
    if (!matches || !data->SharesWith(*ElementPainter)) continue;
    ElementPainter->SetResourceData(data);
    return true;
  }
  return false;
}

ThxShowResourceData* ThxShowResourceDataList::GetResourceDataFromType(ThxShowResourceType ResourceType) {
  std::lock_guard guard(FMonitor);
  // If several entries have this kind, the one added first is returned.
  for (ThxShowResourceData* data : FList)
    if (data->ResourceType() == ResourceType) return data;
  return nullptr;
}

ThxShowResourceChangeFlags ThxShowResourceDataList::ResourceChangedDelay(ThxShowResourceChangeFlags Flags) {
  // Delivered outside the list's lock: delivery takes the controller's lock,
  // which other paths take before the list's. Each data is kept busy meanwhile,
  // so it outlives the delivery even when it leaves the list.
  std::vector<ThxShowResourceData*> list;
  {
    std::lock_guard guard(FMonitor);
    list.assign(FList.begin(), FList.end());
    for (ThxShowResourceData* data : list) data->BeginBusy();
  }
  size_t next = 0;
  try {
    for (; next < list.size(); ++next) {
      // The flags found are added to those passed in, so the result covers both. The data is
      // released only after its delivery has returned.
      Flags |= list[next]->TakeResFlags();
      list[next]->EndBusy();
    }
  } catch (...) {
    // If delivery throws, next still points at the data that failed, which has not been released.
    // With three entries and a throw at index 1, entry 0 is already released and 1 and 2 are
    // released here; a data left busy would block WaitUntilIdle forever.
    for (; next < list.size(); ++next) list[next]->EndBusy();
    throw;
  }
  return Flags;
}

}  // namespace zv
