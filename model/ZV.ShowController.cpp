// The model's share of the show controller: its resource-data list, its
// children, the play-back settings that reach every output, the animation
// count and the delivery of live-data changes.
#include "ZV.ShowController.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "HX.Bitmap.h"
#include "HX.Context.h"
#include "HX.DPIHelper.h"
#include "HX.SVGImage.h"
#include "ZV.Presentations.GarbageCollector.h"
#include "ZV.Presentations.h"
#include "ZV.RendererView.h"
#include "ZV.Presentations.Resources.h"
#include "ZV.PresentationsTextDefaults.h"
#include "ZV.SlideElementText.h"

namespace zv {

// ---- Children --------------------------------------------------------------

ThxShowController* ThxShowControllerChildren::Items(int Index) const {
  // The loops below read Count() again on every turn, so a list that shrinks during a pass ends
  // the loop early. An index of -1 or of Count() raises.
  if (Index < 0 || Index >= Count()) throw EArgumentOutOfRangeException();
  return FItems[size_t(Index)];
}

// A controller that is not in the list is ignored, and the others keep their order. The child's
// own link to its master is left alone here; RemoveChild clears that.
void ThxShowControllerChildren::Remove(ThxShowController* Child) {
  const auto it = std::find(FItems.begin(), FItems.end(), Child);
  if (it != FItems.end()) FItems.erase(it);
}

// The answer -1 is what AddChild relies on to refuse a duplicate and RemoveChild to ignore a
// stranger.
int ThxShowControllerChildren::IndexOf(const ThxShowController* Child) const {
  const auto it = std::find(FItems.begin(), FItems.end(), Child);
  return it == FItems.end() ? -1 : int(it - FItems.begin());
}

void ThxShowControllerChildren::GoLiveLow(ThxGoLiveState GoLiveState, ThxSlide* Slide, bool StorePrevious,
                                          bool BasicChange) {
  for (int i = 0; i < Count(); ++i) Items(i)->GoLiveLow(GoLiveState, Slide, StorePrevious, BasicChange, false);
}

namespace {

// The master's lock let go around a child's pass and taken again, also
// when the pass raises; the child is left only after that, so freeing,
// clearing or unslaving it (which wait for LeaveMasterPass) cannot happen
// while the pass is still inside it. What the main thread deletes of the
// child's slides meanwhile is parked until the pass is out, as for the
// child's own passes.
class ThxChildPass {
 public:
  // EnterMasterPass must have returned true for the child, and the caller must hold the lock of
  // the child's chain. Parking starts before that lock is let go, so no other thread can delete a
  // slide of the child in between.
  explicit ThxChildPass(ThxShowController& Child) : FChild(Child), FOwner(Child.LockOwner()) {
    FChild.BeginPreparePass();
    FOwner->UnLockOwn();
  }
  // The owner found in the constructor is locked again, without a new look-up, so the caller's
  // later unlock meets the lock it took. EndPreparePass frees what was parked under this lock and
  // takes it once more for that, so the lock has to nest.
  ~ThxChildPass() {
    FOwner->LockOwn();
    FChild.EndPreparePass();
    FChild.LeaveMasterPass();
  }
  // A copy would take the lock again and leave the child's pass a second time, which would upset
  // both counts.
  ThxChildPass(const ThxChildPass&) = delete;
  ThxChildPass& operator=(const ThxChildPass&) = delete;

 private:
  ThxShowController& FChild;
  ThxShowController* FOwner;
};

}  // namespace

// Called with the master's lock held. A child that is being destroyed or is blocked is skipped for
// this pass, not waited for. The guard lives for one turn of the loop, so one child is left and
// the lock is back before the next is looked up.
void ThxShowControllerChildren::PrepareLow(bool BasicChange, bool InThread) {
  for (int i = 0; i < Count(); ++i) {
    ThxShowController* child = Items(i);
    if (!child->EnterMasterPass()) continue;
    ThxChildPass pass(*child);
    child->PrepareLow(BasicChange, InThread);
  }
}

void ThxShowControllerChildren::UnLockRenderer() {
  for (int i = 0; i < Count(); ++i)
    if (IhxRendererView* renderer = Items(i)->Renderer()) renderer->SetLockOutput(false);
}

// The children's results are dropped: each child decides by its own current slide whether it
// repeats, and the master's answer does not depend on them.
void ThxShowControllerChildren::GraphComplete() {
  for (int i = 0; i < Count(); ++i) Items(i)->GraphComplete();
}

// The transport methods passed here call this again on their own children, so one call at the top
// walks down the tree, a parent before its children. A controller that returns early, such as Stop
// without a current slide, ends the walk for the branch below it.
void ThxShowControllerChildren::DoProcForObject(void (ThxShowController::*Proc)()) {
  for (int i = 0; i < Count(); ++i) (Items(i)->*Proc)();
}

void ThxShowControllerChildren::DoProcForObject(void (ThxShowController::*Proc)(bool), bool Value) {
  for (int i = 0; i < Count(); ++i) (Items(i)->*Proc)(Value);
}

// Pointers to members do not convert between int and int64_t parameters, so SetProgress needs this
// overload and SetVolume the next one.
void ThxShowControllerChildren::DoProcForObject(void (ThxShowController::*Proc)(int64_t), int64_t Value) {
  for (int i = 0; i < Count(); ++i) (Items(i)->*Proc)(Value);
}

void ThxShowControllerChildren::DoProcForObject(void (ThxShowController::*Proc)(int), int Value) {
  for (int i = 0; i < Count(); ++i) (Items(i)->*Proc)(Value);
}

// ---- Controller --------------------------------------------------------------

namespace {

// Counted up before use, so the first controller gets index 1. Numbers of destroyed controllers
// are not given out again.
std::atomic<int> gControllerCounter{0};

// Guards only the stored factory. CreateRenderer copies it under this lock and calls the copy
// outside, so a slow factory does not hold up a registration.
std::mutex gRendererFactoryLock;
ThxRendererFactory gRendererFactory;

// Update flags of the controller.
enum : uint32_t {
  // Single bits, because notices raised inside one update bracket are gathered in one mask and
  // handed to DoUpdate together. The value 0x80 is repeated in the play-back source as
  // kUpdatePlayBackStateFlag; the two must stay equal, or play-state changes no longer reach their
  // event.
  kUpdateShowChanged = 0x01,
  kUpdateSlideBounds = 0x02,
  kUpdatePaint = 0x04,
  kUpdateSelection = 0x08,
  kUpdateCaret = 0x10,
  kUpdateSlideChanged = 0x20,
  kUpdatePlayBackType = 0x40,
  kUpdatePlayBackState = 0x80,
  kUpdateShowEnd = 0x200
};

// Messages of the controller's handle.
enum : int64_t {
  kMsgShowChanged = 36880,
  kMsgPlayBackStateChange = 36891,
  kMsgPlayBackTypeChange = 36892,
  kMsgSlideChanged = 36893,
  kMsgCaretChanged = 36895,
  kMsgSelectionChanged = 36896,
  kMsgSlideMinMaxChanged = 36898,
  kMsgDelayedChanges = 36906,
  kMsgShowEnd = 36907,
  kMsgOnSlideMinMaxChanged = 36911,
  // Device notices that found the lock busy.
  kMsgDeviceNotices = 36990
};

// Rounded to four decimals so that nearly equal sizes compare alike: 1920 x 1080 gives 1.7778 and
// 64 x 48 gives 1.3333. A zero side gives 0 and avoids the division.
double AspectOf(int Width, int Height) {
  if (Width == 0 || Height == 0) return 0;
  return std::round(double(Width) / Height * 10000) / 10000;
}

// World rectangles have their top above their bottom (negative heights).
struct TWorldBounds {
  float Left = 0, Right = 0, Top = 0, Bottom = 0;
  // Tells the first rectangle from the later ones. Without it the zero defaults would count as a
  // point and pull the origin into every extent.
  bool Valid = false;
  void Add(const ThxVectorRectF& R) {
    // Both edges are compared, so the sign of width and height does not matter: Top 3 with Height
    // -6 gives a top of 3 and a bottom of -3.
    const float l = std::min(R.Left, R.Left + R.Width), r = std::max(R.Left, R.Left + R.Width);
    const float t = std::max(R.Top, R.Top + R.Height), b = std::min(R.Top, R.Top + R.Height);
    if (!Valid) {
      Left = l, Right = r, Top = t, Bottom = b;
      Valid = true;
      return;
    }
    Left = std::min(Left, l), Right = std::max(Right, r), Top = std::max(Top, t),
    Bottom = std::min(Bottom, b);
  }
  ThxVectorRectF Rect() const {
    // The height comes out negative again, as world rectangles want it: top 3 and bottom -3 give
    // -6.
    return ThxVectorRectF::Create(TPointF(Left, Top), Right - Left, Bottom - Top);
  }
};

// The page and every element that shows, in world units.
ThxVectorRectF SlideWorldExtent(ThxSlide& Slide, const IhxContextDims& Dims) {
  TWorldBounds bounds;
  // The page goes in first, so the extent never becomes smaller than the page, even when the slide
  // has no visible element.
  bounds.Add(Dims.CalculateMinMaxDims());
  for (int i = 0; i < Slide.ElementCount(); ++i) {
    const ThxSlideElement* element = Slide.Elements(i);
    if (element->Hidden()) continue;
    const ThxVectorRectF screen = element->MinMaxDims();
    // An element without area would still add its position as a point and could stretch the extent
    // for something that does not show.
    if (screen.Width == 0 || screen.Height == 0) continue;
    bounds.Add(Dims.ScreenToWorld(screen));
  }
  return bounds.Rect();
}


// Takes the flag: true when it was set.
bool Take(std::atomic<bool>& Flag) { return Flag.exchange(false); }

void Fire(const ThxShowController::ThxControllerEvent& Event, ThxShowController& Sender) {
  if (Event) Event(Sender);
}

}  // namespace

// ---- Render states ---------------------------------------------------------

void ThxShowControllerRenderState::SetSlide(ThxSlide* Value) {
  // Setting the same slide again must not touch the holds. Otherwise the new slide gets its
  // resource data and delete lock before the old one gives its own back, so what both slides share
  // is not let go in between.
  if (Value == FSlide) return;
  if (Value) {
    Value->InitResourceData();
    if (ThxPresentation* presentation = Value->Presentation()) presentation->AquireDeleteLock();
    Value->ElementList().AquireResourceData();
  }
  // The member is switched before the old slide is released, so code reached by the release
  // already finds the new slide in this state.
  ThxSlide* old = FSlide;
  FSlide = Value;
  if (old) {
    old->ElementList().ReleaseResourceData();
    if (ThxPresentation* presentation = old->Presentation()) presentation->ReleaseDeleteLock();
  }
}

void ThxShowControllerRenderState::Assign(const ThxShowControllerRenderState& Src) {
  State = Src.State;
  PresState = Src.PresState;
  ClearScreen = Src.ClearScreen;
  ClearScreenActive = Src.ClearScreenActive;
  // Goes through SetSlide and not a plain copy of the pointer, because each state has its own hold
  // on the slide and gives back exactly that one.
  SetSlide(Src.FSlide);
}

void ThxShowControllerRenderState::Clear() {
  State = lsNone;
  PresState = lsNone;
  // Gives back the slide's resource data and the delete lock on its presentation. A state that is
  // not cleared keeps both.
  SetSlide(nullptr);
}

// ---- Controller --------------------------------------------------------------

ThxShowController::ThxShowController()
    : FDPIHelper(ThxDPIHelper::Create()),
      FResourceDataList(std::make_shared<ThxShowResourceDataList>(this)),
      FIndex(++gControllerCounter),
      FPresentationList(std::make_unique<ThxPresentationList>(this)),
      FTextDefaultHashTable(std::make_shared<ThxTextDefaultHashTable>()),
      FOutputAspect(AspectOf(64, 48)) {
  // The handler captures this controller, so the destructor removes the handle before anything
  // else; a message still queued must not reach a controller that is half gone.
  FMsgHandle = ThxMsgHandler::CreateMsgHandle(
      [this](const IhxMsgHandleMsgPtr& Msg) { MessageProc(Msg->GetMsg()); });
  FRenderTargetList = std::make_unique<ThxContextClientList>();
  FPrepareThread = NewThread<ThxThreadLoopProc>(true);
  FPrepareThread->SetName(PrepareThreadName());
  FPrepareThread->SetHandlesMessages(true);
  // The loop gets the thread as a plain pointer and does not read FPrepareThread, since the
  // destructor empties that member while an abandoned thread may still be in its pass.
  ThxThreadLoopProc* thread = FPrepareThread.get();
  FPrepareThread->SetOnLoop([this, thread] { RunPreparePass(*thread); });
}

ThxShowController::~ThxShowController() {
  ThxMsgHandler::RemoveHandle(FMsgHandle);
  BeforeDestruction();
  AbortThreads();
  if (FPrepareThread->Started()) {
    FPrepareThread->SetAbortThread(true);
    // A thread that does not end in time is abandoned; a pass it is still
    // running uses this controller, so wait for that pass to return before
    // anything it uses goes.
    ThxThreadLoopProc* thread = FPrepareThread.release();
    // The guard lives for this one statement. RunPreparePass holds the lock for its whole pass, so
    // taking it here means waiting for that pass, and it is let go at once.
    if (!thread->DestroyNoWait(kPrepareDestroyWait)) std::lock_guard pass(FPassLock);
  }
  FPrepareThread.reset();
  // The renderer is handed out and not destroyed inside, because its own lock is held there and
  // unlocking a destroyed renderer would fail.
  std::unique_ptr<IhxRendererView> owned = DetachForDestruction();
  // Freed only once its lock is left.
  owned.reset();
  FPresentationList->ClearAll();
  // Children and former children may still share this list, so only its link back to this
  // controller is cut. A child that uses its master's list is not the owner and leaves the link as
  // it is.
  if (FResourceDataList && FResourceDataList->ShowController() == this) FResourceDataList->SetShowController(nullptr);
}

std::unique_ptr<IhxRendererView> ThxShowController::DetachForDestruction() {
  // The render lock before the controller lock, as a frame takes them: no
  // frame paints this controller, its master or its children meanwhile.
  IhxRendererView* renderer = FRenderer.load();
  ThxScopedModelLock<IhxRendererView> renderLock(renderer);
  // The guard remembers the top of the chain whose lock it took: leaving
  // the master below changes which lock this controller answers with.
  ThxScopedModelLock<ThxShowController> lock(this);
  // Ownership is taken out before SetRenderer runs, which would otherwise free the renderer on the
  // spot while its lock is held. A renderer that was only attached, not owned, gives null here.
  std::unique_ptr<IhxRendererView> owned =
      FOwnedRenderer.get() == renderer ? std::move(FOwnedRenderer) : nullptr;
  SetRenderer(nullptr);
  // Leaves the chain upwards first, then sends the children away from the last to the first; each
  // call shortens the list, so the count is read anew.
  if (FMaster) SetMasterShowController(nullptr);
  while (FChildren.Count() > 0) FChildren.Items(FChildren.Count() - 1)->SetMasterShowController(nullptr);
  return owned;
}

// A whole tree of controllers shares one lock, the one at its top: with C slaved to B and B to A,
// the three answer with A. The walk itself takes no lock, so the result holds only while that lock
// is held; LockTaken checks it again for this reason.
ThxShowController* ThxShowController::LockOwner() const {
  const ThxShowController* c = this;
  while (ThxShowController* m = c->FMaster.load(std::memory_order_acquire)) c = m;
  return const_cast<ThxShowController*>(c);
}

// Returns the controller that was really locked, so a guard can unlock that very one even when the
// chain is changed before it ends.
ThxShowController* ThxShowController::LockTaken() {
  for (;;) {
    ThxShowController* owner = LockOwner();
    owner->LockOwn();
    // The chain changed between the look-up and the lock: the lock taken
    // is not the one this controller answers with any more.
    if (LockOwner() == owner) return owner;
    owner->UnLockOwn();
  }
}

// Null means the lock is busy, nothing else. A chain that changed between look-up and lock leads
// to another try with the new owner, not to a failure.
ThxShowController* ThxShowController::TryLockTaken() {
  for (;;) {
    ThxShowController* owner = LockOwner();
    if (!owner->TryLockOwn()) return nullptr;
    if (LockOwner() == owner) return owner;
    owner->UnLockOwn();
  }
}

void ThxShowController::Lock() { LockTaken(); }

// The chain cannot have changed since the matching Lock: changing it takes
// the lock held.
void ThxShowController::UnLock() { LockOwner()->UnLockOwn(); }

bool ThxShowController::TryLock() { return TryLockTaken() != nullptr; }

void ThxShowController::LockOwn() {
  FModelLock.lock();
  // The depth is changed only with the lock held: counted up after taking it and down before
  // letting it go. Nested locks therefore show a depth above 1.
  ++FLockDepth;
}

void ThxShowController::UnLockOwn() {
  --FLockDepth;
  FModelLock.unlock();
}

bool ThxShowController::TryLockOwn() {
  if (!FModelLock.try_lock()) return false;
  ++FLockDepth;
  return true;
}

ThxSlide* ThxShowController::RenderStateSlide(ThxRenderStateKind Kind) {
  // The lock covers just the reading. A caller that goes on using the slide holds the lock itself,
  // as Ready and SelectedTypes do.
  ThxScopedModelLock<ThxShowController> lock(this);
  return FStates[Kind].Slide();
}

void ThxShowController::SetRenderStateSlide(ThxRenderStateKind Kind, ThxSlide* Slide) {
  ThxScopedModelLock<ThxShowController> lock(this);
  FStates[Kind].SetSlide(Slide);
}

void ThxShowController::ClearRenderState(ThxRenderStateKind Kind) {
  ThxScopedModelLock<ThxShowController> lock(this);
  FStates[Kind].Clear();
}

int ThxShowController::PresentationCount() const { return FPresentationList->Count(); }

ThxPresentation* ThxShowController::GetPresentation(int Index) const { return FPresentationList->Items(Index); }

ThxPresentation* ThxShowController::CreatePresentation(ThxPresentationType PresentationType) {
  return FPresentationList->CreatePresentation(PresentationType);
}

ThxPresentation* ThxShowController::FindPresentationByDBID(int64_t dbid) {
  return FPresentationList->FindPresentationByDBID(dbid);
}

// Moves the presentation and returns the same pointer. Null gives null, and one that is already
// here is left where it is, without an update or a new layout.
ThxPresentation* ThxShowController::TakePresentation(ThxPresentation* aPresentation) {
  if (!aPresentation) return nullptr;
  ThxPresentationList* from = aPresentation->Owner();
  if (from == FPresentationList.get()) return aPresentation;
  ThxScopedUpdate update(this);
  // Both controllers are locked together, since the presentation leaves one list and enters the
  // other. A presentation without a list raises in ExtractForThis, before anything is appended.
  ThxScopedControllerPair pair(this, from ? from->ShowController() : nullptr);
  FPresentationList->Append(ExtractForThis(from, aPresentation, "TakePresentation"));
  PreparePresentationForShowController(aPresentation);
  return aPresentation;
}

std::unique_ptr<ThxPresentation> ThxShowController::ExtractForThis(ThxPresentationList* From,
                                                                   ThxPresentation* Presentation,
                                                                   const char* Caller) {
  // Ownership passes through this pointer: between the two lists the presentation belongs to
  // neither, and it gets this controller's DPI helper before it enters the new one.
  std::unique_ptr<ThxPresentation> taken = From ? From->Extract(Presentation) : nullptr;
  if (!taken) throw Exception(std::string(Caller) + ": the presentation is in no list");
  taken->SetDPIHelper(FDPIHelper);
  return taken;
}

void ThxShowController::PreparePresentationForShowController(ThxPresentation* Presentation) {
  if (!Presentation) return;
  // Laid out for another output until now: nothing of that is kept.
  Presentation->ResetCalculateAspectDimsInited();
  Presentation->CalculateAspectDims();
  // Null outside the editing modes. It is set all the same, so that texts coming from an editor
  // stop using the cache of their former output.
  TaeRenderBitmapCache* cache = TextRenderCache();
  for (int s = 0; s < Presentation->SlideCount(); ++s) {
    ThxSlide* slide = Presentation->Slides(s);
    for (int e = 0; e < slide->ElementCount(); ++e) {
      ThxSlideElement* element = slide->Elements(e);
      if (!element->HasText()) continue;
      if (auto* text = dynamic_cast<ThxTextResource*>(element->ForegroundPainter()->Resource())) {
        text->SetTextRenderCache(cache);
        text->SetDPIHelper(FDPIHelper);
      }
    }
  }
  ThxPresentationList& themes = Presentation->Themes();
  // Themes are presentations with slides of their own and need the same treatment, down to their
  // own themes.
  for (int i = 0; i < themes.Count(); ++i) PreparePresentationForShowController(themes.Items(i));
}

void ThxShowController::FontFallbacksChanged() {
  for (int i = 0; i < FPresentationList->Count(); ++i) FPresentationList->Items(i)->FontFallbacksChanged();
}

void ThxShowController::PutPresentation(int Index, ThxPresentation* Value) {
  ThxPresentation* replaced = GetPresentation(Index);
  if (!Value) throw Exception("PutPresentation: no presentation");
  // Putting back what is already at Index does nothing. The same presentation at another index of
  // this list raises just below, because one object cannot stand in two places.
  if (Value == replaced) return;
  ThxPresentationList* from = Value->Owner();
  if (from == FPresentationList.get()) throw Exception("PutPresentation: the presentation is already in this list");
  ThxScopedUpdate update(this);
  ThxScopedControllerPair pair(this, from ? from->ShowController() : nullptr);
  // The extraction is done before Put is called, so when it raises, the slot still has its former
  // presentation.
  FPresentationList->Put(Index, ExtractForThis(from, Value, "PutPresentation"));
  PreparePresentationForShowController(Value);
}

void ThxShowController::ClearPresentations() {
  // Comes before the controller lock: a running pass may need that lock to finish, and waiting for
  // the pass with the lock held would never end.
  AbortThreads();
  // A master's pass stays out until the presentations are gone.
  ThxMasterPassBlock block(*this);
  {
    ThxScopedModelLock<ThxShowController> lock(this);
    // The states go first. Each holds a delete lock on its presentation and resource data of its
    // slide, which must be given back while both still exist.
    for (ThxRenderStateKind kind : {rskPaused, rskActive, rskCurrent, rskDelayed, rskPrepare, rskBookmark, rskPaint})
      ClearRenderState(kind);
    PresentationsCleared();
  }
  FPresentationList->Clear();
}

void ThxShowController::SetMasterShowController(ThxShowController* Value) {
  if (Value == FMaster.load() || Value == this) return;
  // Leaving a master: its pass is not inside this controller meanwhile.
  std::optional<ThxMasterPassBlock> block;
  // Must come before the pair of locks. The block waits for the master's pass to leave, and that
  // pass takes the master's lock again on its way out. Being declared first, the block also
  // outlasts the locks.
  if (FMaster.load()) block.emplace(*this);
  // The lock this controller answers with now (its old master's, or its
  // own) and the new master's, together: a thread holding either cannot
  // see the chain change under it.
  ThxScopedControllerPair pair(this, Value);
  ThxShowController* old = FMaster.load();
  // RemoveChild clears the link and AddChild sets the new one, so with a null Value the controller
  // stands alone afterwards and answers with its own lock.
  if (old) old->RemoveChild(this);
  if (Value) Value->AddChild(this);
}

void ThxShowController::SetDisplayMode(ThxPresentationDisplayMode Value) {
  // FDisplayModeSet tells a mode that was set from the initial value, so the first call gets
  // through even when it sets that same value.
  if (FDisplayModeSet && Value == FDisplayMode) return UpdateIconTextures(false);
  FDisplayMode = Value;
  FDisplayModeSet = true;
  if (FPrepareThread) FPrepareThread->SetName(PrepareThreadName());
  UpdateIconTextures(false);
}

std::string ThxShowController::PrepareThreadRunningName() const {
  return FPrepareThread ? FPrepareThread->GetName() : std::string();
}

bool ThxShowController::PrepareAbortRequested() const {
  // Asks for an early end in three cases: destruction, a block waiting for the master's pass to
  // leave, and an abort of this controller's own thread. A pass that asks this often keeps those
  // waits short.
  return FDestroying || FMasterPassBlocks.load() > 0 || (FPrepareThread && FPrepareThread->GetAbortThread());
}

// The block in the first line is dropped at once; making it is enough to wait out a master's pass.
// The controller's own thread is then told to abort, waited for until it pauses, and has its flag
// cleared so that it can run again.
void ThxShowController::AbortThreads() {
  { ThxMasterPassBlock block(*this); }
  if (!FPrepareThread || !FPrepareThread->Started()) return;
  FPrepareThread->SetAbortThread(true);
  FPrepareThread->WaitForPause(0);
  FPrepareThread->SetAbortThread(false);
}

// True obliges the caller to call LeaveMasterPass. The check and the count are made under the
// mutex the block uses too, so a pass either gets in before a block and is waited for, or is
// refused.
bool ThxShowController::EnterMasterPass() {
  std::lock_guard guard(FMasterPassLock);
  if (FDestroying || FMasterPassBlocks.load() > 0) return false;
  ++FMasterPasses;
  FMasterPassThread = std::this_thread::get_id();
  return true;
}

void ThxShowController::LeaveMasterPass() {
  {
    std::lock_guard guard(FMasterPassLock);
    // With the last pass gone no thread counts as the pass's own; a default id matches no running
    // thread. The notice follows outside the mutex, so a woken waiter does not run straight into
    // it.
    if (--FMasterPasses == 0) FMasterPassThread = std::thread::id();
  }
  FMasterPassLeft.notify_all();
}

ThxShowController::ThxMasterPassBlock::ThxMasterPassBlock(ThxShowController& Controller) : FController(Controller) {
  std::unique_lock guard(FController.FMasterPassLock);
  // Counted before the wait, so no new pass gets in while the running ones leave and the wait
  // comes to an end. It is a count and not a flag because blocks may overlap.
  ++FController.FMasterPassBlocks;
  // The pass's own thread (a child's pass going live, say) cannot wait for
  // itself; it is already where the pass is.
  if (FController.FMasterPassThread == std::this_thread::get_id()) return;
  FController.FMasterPassLeft.wait(guard, [this] { return FController.FMasterPasses == 0; });
}

ThxShowController::ThxMasterPassBlock::~ThxMasterPassBlock() {
  std::lock_guard guard(FController.FMasterPassLock);
  // Nobody is notified: a pass refused during the block was skipped, not put off.
  --FController.FMasterPassBlocks;
}

void ThxShowController::WakePrepareThread() {
  if (FPrepareThread && !FDestroying) FPrepareThread->UnPauseThread();
}

void ThxShowController::RunPreparePass(ThxThreadLoopProc& Thread) {
  std::lock_guard pass(FPassLock);
  // Checked after the lock is taken, because the destructor or an abort may have come while this
  // thread waited for it.
  if (FDestroying || Thread.GetAbortThread()) return;
  BeginPreparePass();
  // The begin and end of a pass must balance also when the pass raises. Otherwise the count stays
  // above zero and parked objects are kept for good.
  try {
    PrepareLow(false, true);
  } catch (...) {
    EndPreparePass();
    throw;
  }
  EndPreparePass();
}

void ThxShowController::BeginPreparePass() {
  std::lock_guard guard(FParkLock);
  ++FPreparePasses;
}

void ThxShowController::EndPreparePass() {
  // The objects are moved out under FParkLock but freed after it is left, under the controller
  // lock. What their destructors reach can thus take FParkLock again.
  std::vector<std::shared_ptr<void>> parked;
  {
    std::lock_guard guard(FParkLock);
    // Only the last pass out frees: with two passes the count goes from 2 to 1 and returns, and
    // the second end finds 0 and goes on. An end without a begin is ignored.
    if (FPreparePasses == 0 || --FPreparePasses > 0) return;
    parked.swap(FParked);
  }
  if (parked.empty()) return;
  ThxScopedModelLock<ThxShowController> lock(this);
  // Last parked first, as a list frees its items.
  while (!parked.empty()) parked.pop_back();
}

// True means that the object now belongs to the parking list and the caller's pointer is empty.
// False leaves it with the caller, who may free it at once.
bool ThxShowController::ParkWhilePassRuns(std::shared_ptr<void>& Object) {
  std::lock_guard guard(FParkLock);
  if (FPreparePasses == 0 || !Object) return false;
  FParked.push_back(std::move(Object));
  return true;
}

std::string ThxShowController::PrepareThreadName() const {
  if (!FDisplayModeSet) return "ShowControllerPrepare";
  const std::u16string mode = DisplayModeToStr(FDisplayMode);
  // Each UTF-16 unit is cut to one char, which keeps the text only as long as the mode names are
  // plain ASCII.
  return "ShowControllerPrepare (" + std::string(mode.begin(), mode.end()) + ")";
}

void RegisterRendererFactory(ThxRendererFactory Factory) {
  std::lock_guard guard(gRendererFactoryLock);
  gRendererFactory = std::move(Factory);
}

TRect ThxShowController::OutputSize() const {
  // Loaded once into a local, so the test and the call see the same pointer while another thread
  // attaches or detaches. The acquire pairs with the release in SetRenderer.
  IhxRendererView* const renderer = FRenderer.load(std::memory_order_acquire);
  return renderer ? renderer->OutputSize() : FOutputSize;
}
TRect ThxShowController::TargetSize() const {
  IhxRendererView* const renderer = FRenderer.load(std::memory_order_acquire);
  return renderer ? renderer->TargetSize() : FTargetSize;
}

void ThxShowController::SetOutputSize(const TRect& Value) {
  if (Value == OutputSize()) return;
  // Kept also when a renderer is attached, though OutputSize then answers with the renderer's
  // value. Without a renderer nobody else reports the change, so the layout is started from here.
  FOutputSize = Value;
  if (IhxRendererView* const renderer = FRenderer.load())
    renderer->SetOutputSize(Value);
  else
    OutputSizeChanged();
}

void ThxShowController::SetTargetSize(const TRect& Value) {
  if (Value == TargetSize()) return;
  FTargetSize = Value;
  if (IhxRendererView* const renderer = FRenderer.load())
    renderer->SetTargetSize(Value);
  else
    OutputSizeChanged();
}

void ThxShowController::SetRenderer(IhxRendererView* Value) {
  IhxRendererView* const current = FRenderer.load();
  if (Value == current) return;
  if (current) current->RemoveShowController(this);
  // Only an owned renderer is freed. One that was merely attached is unregistered and stays with
  // whoever owns it.
  std::unique_ptr<IhxRendererView> old =
      FOwnedRenderer.get() == current ? std::move(FOwnedRenderer) : nullptr;
  // The pointer is cleared before the old renderer is destroyed, so a thread that reads it from
  // now on finds none instead of one that is going.
  FRenderer.store(nullptr, std::memory_order_release);
  old.reset();
  if (Value) {
    // The sizes are stored before the renderer is published, the layout follows, and registration
    // comes last. By the time the renderer knows this controller, its presentations fit the new
    // output.
    FTargetSize = Value->TargetSize();
    FOutputSize = Value->OutputSize();
    FRenderer.store(Value, std::memory_order_release);
    OutputSizeChanged();
    Value->AddShowController(this);
  } else {
    DeviceLost();
  }
  // Rebuilds the icons, because textures belong to the context that made them and the context may
  // be another one now.
  UpdateIconTextures(true);
}

IhxRendererView* ThxShowController::CreateRenderer(const std::shared_ptr<IhxContextHandle>& OutputHandle,
                                                   const TRect& OutputSize, bool BufferedOutput) {
  ThxRendererFactory factory;
  {
    std::lock_guard guard(gRendererFactoryLock);
    factory = gRendererFactory;
  }
  if (!factory) throw Exception("No renderer factory is registered: the renderer registers one with RegisterRendererFactory");
  // Done after the check for a factory, so a call without one leaves the present renderer alone.
  // From here on a factory that fails leaves the controller without a renderer.
  SetRenderer(nullptr);
  const ThxPresentationDisplayMode mode = DisplayMode();
  const bool editing = mode == dmEdit || mode == dmPreviewEditorTransition;
  ThxRendererRequest request;
  request.Controller = this;
  ThxShowController* master = FMaster.load();
  request.MasterRenderer = master ? master->Renderer() : nullptr;
  request.DisplayMode = mode;
  request.DisplayType = DisplayType();
  request.OutputHandle = OutputHandle;
  request.OutputSize = OutputSize;
  request.ZoomBorder = editing ? 0.05f : 0;
  request.MinZoom = editing ? 0.25f : 0;
  request.MaxZoom = editing ? 2.5f : 10;
  request.SimpleOutput = BufferedOutput || mode == dmThumbs;
  request.WantFlipMode = mode == dmLive || mode == dmFoldBack;
  // Compares by the order of the enumeration: a mode inserted between dmLive and
  // dmPreviewEditorTransition is included without further change.
  request.WantRetraceChecking = mode >= dmLive && mode <= dmPreviewEditorTransition;
  std::unique_ptr<IhxRendererView> renderer = factory(request);
  if (!renderer) throw Exception("The renderer factory made no renderer");
  IhxRendererView* made = renderer.get();
  // Attaching lays the presentations out for the new output and makes the
  // icon textures on its context.
  SetRenderer(made);
  // The controller owns the renderer from here on. The returned pointer is only lent and ends with
  // the next SetRenderer or CreateRenderer that replaces it.
  FOwnedRenderer = std::move(renderer);
  return made;
}

void ThxShowController::DeviceLost() { DeviceNotice(true); }

void ThxShowController::DeviceChanged() { DeviceNotice(false); }

// A notice is handled at once when the lock is free and none is waiting; otherwise it joins the
// queue, which DeliverDeviceNotices works off under the lock.
void ThxShowController::DeviceNotice(bool Lost) {
  {
    std::lock_guard guard(FDeviceNoticeLock);
    // Behind notices still waiting, so that lost and changed keep their order.
    if (!FDeviceNotices.empty()) {
      FDeviceNotices.push_back(Lost);
      return;
    }
  }
  // Never a blocking lock here: the caller holds the render lock and the
  // context's lock, and a prepare pass holding the controller lock may be
  // waiting for the context to make a texture.
  if (TryLock()) {
    try {
      Lost ? DeviceLostLow() : DeviceChangedLow();
    } catch (...) {
      UnLock();
      throw;
    }
    UnLock();
    return;
  }
  std::lock_guard guard(FDeviceNoticeLock);
  FDeviceNotices.push_back(Lost);
  // Only the first entry posts, since one delivery empties the queue: lost followed by changed
  // makes one message and two steps, in that order.
  if (FDeviceNotices.size() == 1) Post(kMsgDeviceNotices);
}

void ThxShowController::DeliverDeviceNotices() {
  ThxScopedModelLock<ThxShowController> lock(this);
  for (;;) {
    bool lost;
    {
      // Held just to take one notice out. The renderer can add another while this one is being
      // worked on, and the loop picks it up.
      std::lock_guard guard(FDeviceNoticeLock);
      if (FDeviceNotices.empty()) return;
      lost = FDeviceNotices.front();
      // Removed before it is handled, so a notice that raises is not tried a second time.
      FDeviceNotices.erase(FDeviceNotices.begin());
    }
    try {
      lost ? DeviceLostLow() : DeviceChangedLow();
    } catch (...) {
      // The notices behind it still get their message.
      std::lock_guard guard(FDeviceNoticeLock);
      if (!FDeviceNotices.empty()) Post(kMsgDeviceNotices);
      throw;
    }
  }
}

void ThxShowController::DeviceLostLow() {
  FPresentationList->DeviceLost();
  if (FResourceDataList) FResourceDataList->DeviceLost();
  // Textures and filter belong to the lost device. The checker and selection textures come back
  // when next asked for, the icons through UpdateIconTextures.
  ReleaseDeviceTextures();
  SetFilterGaussianBlur(nullptr);
  FRenderTargetList->Clear();
}

std::shared_ptr<IhxContextFilter> ThxShowController::FilterGaussianBlur() const {
  std::lock_guard guard(FFilterLock);
  // Returned as a shared pointer, so a caller keeps the filter alive even if a device loss clears
  // the member right after.
  return FFilterGaussianBlur;
}

void ThxShowController::SetFilterGaussianBlur(const std::shared_ptr<IhxContextFilter>& Value) {
  std::lock_guard guard(FFilterLock);
  FFilterGaussianBlur = Value;
}

void ThxShowController::DeviceChangedLow() {
  FPresentationList->DeviceChanged();
  if (FResourceDataList) FResourceDataList->DeviceChanged();
  UpdateIconTextures(false);
}

void ThxShowController::ReleaseDeviceTextures() {
  FAudioIconTexture.reset();
  FRotateIconTexture.reset();
  FCheckerBoardTexture.reset();
  FSelectionTexture.reset();
}

namespace {

// The picture rendered at Width x Height as a texture; null for a zero
// side or without picture or context.
std::shared_ptr<IhxTexture> IconTexture(const std::shared_ptr<IhxContext>& Context, ThxSVGImage* Image, int Width,
                                        int Height) {
  if (!Context || !Image || Width <= 0 || Height <= 0) return nullptr;
  ThxBitmap bitmap;
  Image->RenderToBitmap(bitmap, Width, Height, true);
  return Context->CreateTexture(bitmap, {rtTexture}, nullptr);
}

std::shared_ptr<IhxTexture> CheckerTexture(const std::shared_ptr<IhxContext>& Context, int Size, TAlphaColor ColorA,
                                           TAlphaColor ColorB) {
  if (!Context) return nullptr;
  std::unique_ptr<ThxBitmap> bitmap = CreateCheckerBitmap(Size, ColorA, ColorB);
  return Context->CreateTexture(*bitmap, {rtTexture}, nullptr);
}

}  // namespace

void ThxShowController::UpdateIconTextures(bool Rebuild) {
  const std::shared_ptr<IhxContext> context = Context();
  // The icons exist only in the editor. In any other mode, or without a context, they are dropped,
  // so this call also cleans up after a change of mode.
  if (DisplayMode() != dmEdit || !context) {
    FAudioIconTexture.reset();
    FRotateIconTexture.reset();
    return;
  }
  // With Rebuild false only icons not yet made are rendered, which keeps repeated calls cheap.
  if (Rebuild) {
    FAudioIconTexture.reset();
    FRotateIconTexture.reset();
  }
  if (!FAudioIconTexture) {
    int width = 0, height = 0;
    if (AudioIconRenderSize(width, height)) FAudioIconTexture = IconTexture(context, AudioIconImage(), width, height);
  }
  ThxSVGImage* rotate = RotateIconImage();
  if (!FRotateIconTexture && rotate) {
    const float w = rotate->Width(), h = rotate->Height();
    if (w > 0 && h > 0) {
      // The height follows from the rounded width, so the picture keeps its proportions: 15 x 10
      // at a factor of 1.25 gives a width of 18.75, rounded to 19, and a height of 19 / 1.5,
      // rounded to 13.
      const int width = int(std::lround(w * FScaledFactor));
      FRotateIconTexture = IconTexture(context, rotate, width, int(std::lround(width / (w / h))));
    }
  }
}

std::shared_ptr<IhxTexture> ThxShowController::GetCheckerBoardTexture() {
  // Made on first use and kept until the device textures are released. Without a context the
  // result is null and the next call tries again.
  if (!FCheckerBoardTexture) FCheckerBoardTexture = CheckerTexture(Context(), 16, 0xFF141414, 0xFF000000);
  return FCheckerBoardTexture;
}

std::shared_ptr<IhxTexture> ThxShowController::GetSelectionTexture() {
  if (!FSelectionTexture) FSelectionTexture = CheckerTexture(Context(), 2, 0x50FFFFFF, 0x50000000);
  return FSelectionTexture;
}

void ThxShowController::SetScaledFactor(double Value) {
  if (Value == FScaledFactor) return;
  FScaledFactor = Value;
  Invalidate();
}

void ThxShowController::OutputSizeChanged() {
  {
    std::lock_guard target(FTargetSizeLock);
    // Marked stale before the layout below runs, which may ask for the actual target size and must
    // not get the old rectangle.
    FTargetSizeNeedsUpdate = true;
  }
  FDPIHelper->SetOutputSize(TargetSize());
  if (IhxRendererView* const renderer = FRenderer.load(std::memory_order_acquire))
    FOutputSize = renderer->OutputSize();
  FOutputWidth = FOutputSize.Width();
  FOutputHeight = FOutputSize.Height();
  FOutputAspect = AspectOf(FOutputWidth, FOutputHeight);
  // Last, so that the presentations find the DPI helper, the output size and the aspect already
  // renewed.
  CalculateAspectDims();
}

void ThxShowController::CalculateAspectDims() {
  if (!FPresentationList) return;
  for (int i = 0; i < FPresentationList->Count(); ++i) FPresentationList->Items(i)->CalculateAspectDims();
}

ThxProgressReport ThxShowController::ReportProgress(int64_t Progress, int64_t Duration, bool DoAdvance) {
  FDuration = Duration;
  // A position past the end counts as the end: 1200 of 1000 becomes 1000. The time left, computed
  // below, therefore cannot go negative.
  FProgress = std::min(Progress, Duration);
  // Compared with the last report that was taken. SetRepeating and ProgressEnd set those values to
  // -1, so the next report counts as changed even at the same position.
  if (FProgressValid && FProgress == FLastCalculateProgress && Duration == FLastCalculateDuration)
    return ThxProgressReport::prUnchanged;
  // A mere look leaves the last taken values alone, so the same position is still reported as
  // changed when the advancing call comes.
  if (!DoAdvance) return ThxProgressReport::prChanged;
  FProgressValid = true;
  if (IhxRendererView* const renderer = FRenderer.load(std::memory_order_acquire); MainShowController && renderer)
    renderer->UpdateFoldBackDurationLeft(Duration - FProgress);
  FLastCalculateProgress = FProgress;
  FLastCalculateDuration = Duration;
  // While the operator drags the progress, the report is not marked as taken.
  return FInProgress ? ThxProgressReport::prChanged : ThxProgressReport::prTaken;
}

void ThxShowController::PrepareSlide(ThxSlide* Slide, bool InThread) {
  if (Slide) Slide->PrepareSlide(InThread);
}

// The largest rectangle of the target's proportions inside the output, centred. An output of 1920
// x 1200 and a target of 1024 x 768 give the scale 1.5625, the smaller of 1.875 and 1.5625, so
// 1600 x 1200 at left 160. A side of zero or less gives an empty rectangle.
TRect FitTargetIntoOutput(const TRect& Output, const TRect& Target) {
  const int tw = Target.Width(), th = Target.Height(), ow = Output.Width(), oh = Output.Height();
  if (tw <= 0 || th <= 0 || ow <= 0 || oh <= 0) return TRect();
  const double scale = std::min(double(ow) / tw, double(oh) / th);
  const int w = int(std::lround(tw * scale)), h = int(std::lround(th * scale));
  const int left = Output.Left + (ow - w) / 2, top = Output.Top + (oh - h) / 2;
  return TRect(left, top, left + w, top + h);
}

TRect IhxRendererView::ActualTargetSize() { return FitTargetIntoOutput(OutputSize(), TargetSize()); }

TRect ThxShowController::ActualTargetSize() {
  // Asked by the prepare threads of every controller that shows one of our
  // elements as well as by the main thread.
  if (IhxRendererView* const renderer = FRenderer.load(std::memory_order_acquire)) {
    // The renderer is asked before FTargetSizeLock is taken, so its code does not run inside this
    // lock.
    const TRect actual = renderer->ActualTargetSize();
    std::lock_guard target(FTargetSizeLock);
    FActualTargetSize = actual;
    FTargetSizeNeedsUpdate = false;
    return actual;
  }
  std::lock_guard target(FTargetSizeLock);
  if (!FTargetSizeNeedsUpdate) return FActualTargetSize;
  FTargetSizeNeedsUpdate = false;
  FActualTargetSize = FitTargetIntoOutput(FOutputSize, FTargetSize);
  return FActualTargetSize;
}

// The messages carry no data. For the events, a want flag tells MessageProc what is due, so the
// flag must be set before the post.
void ThxShowController::Post(int64_t Message) { ThxMsgHandler::PostMessage(FMsgHandle, Message, 0, 0); }

void ThxShowController::ShowChanged() {
  // Inside an update bracket this returns false and the flag waits for DoUpdate at the bracket's
  // end; outside, the notice goes ahead at once.
  if (!DoUpdateAction(kUpdateShowChanged)) return;
  if (Loading()) return;
  if (FOnChangeLockCount <= 0) {
    FWantOnChange = false;
    FWantShowChanged = true;
    Post(kMsgShowChanged);
  } else {
    // While a bracket of changes is open the change is only remembered. ChangeEnd posts it once,
    // however many came in.
    FWantOnChange = true;
  }
}

void ThxShowController::SelectionChanged() {
  if (!DoUpdateAction(kUpdateSelection)) return;
  Invalidate();
  FWantSelectionChanged = true;
  Post(kMsgSelectionChanged);
}

void ThxShowController::SlideChanged() {
  if (!DoUpdateAction(kUpdateSlideChanged)) return;
  FWantSlideChanged = true;
  Post(kMsgSlideChanged);
}

void ThxShowController::PlayBackTypeChange() {
  if (!DoUpdateAction(kUpdatePlayBackType)) return;
  RaisePlayBackState();
  // Renewed before the event is posted, so the handler reads the new attributes. This and the
  // state notice happen also when nobody listens to the event itself.
  UpdatePlayBackAttributes();
  if (!OnPlayBackTypeChange) return;
  FWantPlayBackTypeChange = true;
  Post(kMsgPlayBackTypeChange);
}

void ThxShowController::ShowEnd() {
  if (!DoUpdateAction(kUpdateShowEnd)) return;
  FWantShowEnd = true;
  Post(kMsgShowEnd);
}

bool ThxShowController::Ready() {
  ThxScopedModelLock<ThxShowController> lock(this);
  ThxSlide* slide = FStates[rskCurrent].Slide();
  // No current slide counts as ready, since there is nothing to wait for.
  return !slide || slide->Ready();
}

ThxGoLiveState ThxShowController::ActiveGoLiveState() {
  ThxScopedModelLock<ThxShowController> lock(this);
  // The state being painted comes before the active one, but only while it has a slide.
  return FStates[rskPaint].Slide() ? FStates[rskPaint].State : FStates[rskActive].State;
}

ThxSlide* ThxShowController::ActiveSlide() {
  ThxScopedModelLock<ThxShowController> lock(this);
  // A paused slide takes precedence: as long as there is one, it is the answer and not the active
  // state's slide.
  return FStates[rskPaused].Slide() ? FStates[rskPaused].Slide() : FStates[rskActive].Slide();
}

bool ThxShowController::BookMarkActive() { return RenderStateSlide(rskBookmark) != nullptr; }

ThxPresentation* ThxShowController::BookMarkPresentation() {
  ThxSlide* slide = RenderStateSlide(rskBookmark);
  return slide ? slide->Presentation() : nullptr;
}

ThxSlideElementTypes ThxShowController::SelectedTypes() {
  ThxScopedModelLock<ThxShowController> lock(this);
  ThxSlide* slide = FStates[rskCurrent].Slide();
  return slide ? slide->ElementList().SelectedTypes() : 0;
}

ThxSlideElementType ThxShowController::FocusedType() {
  ThxScopedModelLock<ThxShowController> lock(this);
  ThxSlide* slide = FStates[rskCurrent].Slide();
  return slide ? slide->ElementList().FocusedType() : etNone;
}

ThxShowResourceData* ThxShowController::GetResourceDataFromType(ThxShowResourceType ResourceType) {
  return FResourceDataList ? FResourceDataList->GetResourceDataFromType(ResourceType) : nullptr;
}

void ThxShowController::Invalidate() {
  IhxRendererView* const renderer = FRenderer.load(std::memory_order_acquire);
  if (renderer && !FDestroying && DisplayMode() != dmThumbs) renderer->Invalidate();
}

void ThxShowController::Paint() {
  IhxRendererView* const renderer = FRenderer.load(std::memory_order_acquire);
  if (FDestroying || DisplayMode() == dmThumbs || !renderer) return;
  if (DoUpdateAction(kUpdatePaint)) renderer->Paint();
}

void ThxShowController::DoUpdate(uint32_t Flags) {
  // Each notice finds its own flag cleared and acts at once.
  if (Flags & kUpdateSlideBounds) SlideMinMaxChanged(false);
  // Painted after the slide bounds are renewed, so a bracket that changed both paints with the new
  // extent.
  if (Flags & kUpdatePaint) Paint();
  if (Flags & kUpdateShowChanged) ShowChanged();
  if (Flags & kUpdateSelection) SelectionChanged();
  if (Flags & kUpdateCaret) {
    FWantCaretChanged = true;
    Post(kMsgCaretChanged);
  }
  if (Flags & kUpdatePlayBackType) PlayBackTypeChange();
  // Only the controller at the top reports. Volume, repeat and play changes run through the
  // children as well and would otherwise raise one event per output.
  if ((Flags & kUpdatePlayBackState) && !FMaster && OnPlayBackStateChange) {
    FWantPlayBackStateChange = true;
    Post(kMsgPlayBackStateChange);
  }
  if (Flags & kUpdateSlideChanged) SlideChanged();
  if (Flags & kUpdateShowEnd) ShowEnd();
}

void ThxShowController::ChangeEnd() {
  // Brackets nest, and only the outermost end acts: with two open, the first end leaves 1 and
  // returns.
  if (--FOnChangeLockCount != 0) return;
  Invalidate();
  if (FWantOnChange && !Loading()) {
    FWantOnChange = false;
    FWantShowChanged = true;
    Post(kMsgShowChanged);
  }
}

void ThxShowController::CallChangeIfNeeded() {
  if (FWantOnChange || FWantShowChanged) {
    FWantShowChanged = true;
    // Delivers at once instead of waiting for the queue. A message already posted finds its flag
    // taken and does nothing, so the event is not raised twice.
    MessageProc(kMsgShowChanged);
  }
}

// The event cases take their want flag first. Several posts of one kind thus raise one event, and
// a stale message passes without effect.
void ThxShowController::MessageProc(int64_t Message) {
  switch (Message) {
    case kMsgShowChanged:
      if (!Take(FWantShowChanged) || Loading()) return;
      if (FOnChangeLockCount <= 0) {
        FWantOnChange = false;
        Fire(OnChange, *this);
      } else {
        // A bracket was opened between the post and its delivery, so the change goes back to
        // waiting and ChangeEnd posts it again.
        FWantOnChange = true;
      }
      return;
    case kMsgSlideChanged:
      if (Take(FWantSlideChanged) && !Loading()) Fire(OnSlideChange, *this);
      return;
    case kMsgShowEnd:
      if (Take(FWantShowEnd) && !Loading()) Fire(OnShowEnd, *this);
      return;
    case kMsgCaretChanged:
      if (Take(FWantCaretChanged)) Fire(OnCaretChange, *this);
      return;
    case kMsgSelectionChanged:
      if (Take(FWantSelectionChanged)) Fire(OnSelectionChange, *this);
      return;
    case kMsgPlayBackStateChange:
      if (Take(FWantPlayBackStateChange)) Fire(OnPlayBackStateChange, *this);
      return;
    case kMsgPlayBackTypeChange:
      if (Take(FWantPlayBackTypeChange)) Fire(OnPlayBackTypeChange, *this);
      return;
    case kMsgSlideMinMaxChanged:
      if (Take(FWantSlideMinMaxChanged)) SlideMinMaxChanged(true);
      return;
    case kMsgOnSlideMinMaxChanged:
      if (Take(FWantOnSlideMinMaxChanged)) Fire(OnSlideMinMaxChanged, *this);
      return;
    case kMsgDeviceNotices:
      DeliverDeviceNotices();
      return;
    case kMsgDelayedChanges: {
      // Changes raised from here on need a retry of their own.
      FDelayedChangesPosted = false;
      ThxScopedModelLock<ThxShowController> lock(this);
      ApplyDelayedChanges();
      return;
    }
    default:
      return;
  }
}

void ThxShowController::AddChild(ThxShowController* Child) {
  // Null, the controller itself and a child already listed are ignored. The locks of both chains
  // must be held, as SetMasterShowController does, because the link set below changes which lock
  // the child answers with.
  if (!Child || Child == this || FChildren.IndexOf(Child) >= 0) return;
  if (ThxShowController* old = Child->FMaster.load()) old->RemoveChild(Child);
  FChildren.Add(Child);
  Child->FMaster = this;
  // Shared, not copied: master and children work on the same live data, which is why one change
  // reaches the painters of every output.
  Child->FResourceDataList = FResourceDataList;
}

void ThxShowController::RemoveChild(ThxShowController* Child) {
  if (!Child || FChildren.IndexOf(Child) < 0) return;
  FChildren.Remove(Child);
  // The child keeps the master's list: the live data its slides hold stay
  // where they are, also when the master goes first.
  Child->FMaster = nullptr;
}

ThxPresentation* ThxShowController::GetCurrentPresentation() {
  ThxSlide* slide = GetCurrentSlide();
  return slide ? slide->Presentation() : nullptr;
}

std::shared_ptr<IhxContext> ThxShowController::Context() const {
  const IhxRendererView* renderer = Renderer();
  return renderer ? renderer->Context() : nullptr;
}

void ThxShowController::DeliverDelayedChanges() {
  // Does not wait for the lock. When it is busy the changes stay recorded in the resource-data
  // list, and a message fetches them later, that time with a waiting lock.
  if (!TryLock()) {
    PostDelayedChanges();
    return;
  }
  try {
    ApplyDelayedChanges();
  } catch (...) {
    UnLock();
    throw;
  }
  UnLock();
}

void ThxShowController::PostDelayedChanges() {
  // One pending retry delivers every change raised before it runs.
  if (!FDelayedChangesPosted.exchange(true)) Post(kMsgDelayedChanges);
}

void ThxShowController::ApplyDelayedChanges() {
  // The caller holds the lock. Notices raised while the changes are applied are gathered and come
  // out together at the end of this bracket.
  ThxScopedUpdate update(this);
  const ThxShowResourceChangeFlags flags = FResourceDataList ? FResourceDataList->ResourceChangedDelay(0) : 0;
  if (flags & cfDimsChanged) SlideMinMaxChanged(false);
}

void ThxShowController::SlideMinMaxChanged(bool WantInline) {
  if (FMouseDragging || FOnChangeLockCount > 0) {
    // A drag or a bracket of changes is open: the bounds follow once, with
    // the end of the drag or the bracket's update.
    AddUpdateFlag(kUpdateSlideBounds);
    return;
  }
  if (!DoUpdateAction(kUpdateSlideBounds)) return;
  {
    // The lock ends with this block, before the event is raised below, so the handler runs without
    // a lock taken here.
    ThxScopedModelLock<ThxShowController> lock(this);
    const std::shared_ptr<IhxContext> context = Context();
    if (context && context->GetDims() && GetCurrentSlide()) {
      if (!context->TryLockPaint()) {
        // A paint pass holds the view's dimensions (it lays them out afresh
        // for its buffers) and may be trying this controller's lock: the
        // pass applies the bounds when it next prepares this controller.
        FWantPassSlideBounds = true;
        if (IhxRendererView* renderer = Renderer()) renderer->Invalidate();
        // No event yet, since the bounds are still the old ones. ApplyPassSlideBounds posts it
        // once the paint pass has set them.
        return;
      }
      try {
        ApplySlideBounds(*context);
      } catch (...) {
        context->UnLockPaint();
        throw;
      }
      context->UnLockPaint();
    }
  }
  // Inline is for callers that may run the handler right away, such as the message handler and
  // Resizing. The others post, so the event comes later through the queue.
  if (WantInline) {
    Fire(OnSlideMinMaxChanged, *this);
  } else {
    FWantOnSlideMinMaxChanged = true;
    Post(kMsgOnSlideMinMaxChanged);
  }
}

void ThxShowController::ApplySlideBounds(IhxContext& Context) {
  // Cleared on both routes, direct and through the paint pass, so bounds applied here are not
  // applied again by the next pass. The context's paint lock must be held by the caller.
  FWantPassSlideBounds = false;
  ThxSlide* slide = GetCurrentSlide();
  IhxContextDims* dims = Context.GetDims();
  if (slide && dims) dims->SetMinMaxDims(SlideWorldExtent(*slide, *dims));
}

void ThxShowController::ApplyPassSlideBounds() {
  if (!FWantPassSlideBounds) return;
  const std::shared_ptr<IhxContext> context = Context();
  // Without a context the want flag stays set and a later pass tries again.
  if (!context) return;
  ApplySlideBounds(*context);
  // Posted and not raised here, so that the handler does not run inside the paint pass.
  FWantOnSlideMinMaxChanged = true;
  Post(kMsgOnSlideMinMaxChanged);
}

void ThxShowController::PostSlideMinMaxChanged() {
  FWantSlideMinMaxChanged = true;
  Post(kMsgSlideMinMaxChanged);
}

void ThxShowController::Resizing() {
  if (const std::shared_ptr<IhxContext> context = Context()) {
    context->LockPaint();
    try {
      // The swap chain must not be replaced under a running frame, hence the paint lock around it,
      // let go also when the reset raises.
      context->ResetSwapChain();
    } catch (...) {
      context->UnLockPaint();
      throw;
    }
    context->UnLockPaint();
  }
  if (ThxPresentation* presentation = GetCurrentPresentation()) presentation->Resizing();
  // After the presentation has been resized, because the extent is taken from the elements as they
  // then lie.
  SlideMinMaxChanged(true);
}

void ThxShowController::ResourceDataChanged(ThxShowResourceData* Data, uint8_t Flags) {
  if (!Data) return;
  // Every painter of the data, children's too: they share the data.
  for (ThxElementPainter* painter : Data->ElementPainters()) painter->ResourceDataChanged(Data, Flags);
}

TaeRenderBitmapCache* ThxShowController::TextRenderCache() const {
  // Only the editing modes share the text cache. Null tells the texts to do without it.
  const ThxPresentationDisplayMode mode = DisplayMode();
  return mode == dmEdit || mode == dmPreviewEditorTransition ? ThxModelStartup::TextRenderCache() : nullptr;
}

float OutputRequestScale(ThxShowController* Controller) {
  IhxRendererView* renderer = ThxShowController::RendererOf(Controller);
  // Zero means that no scale is known, whether for want of a controller, a renderer or a usable
  // size; callers must not divide by it.
  if (!Controller || !renderer) return 0;
  TRect output = renderer->OutputSize();
  // Any other view (the editor's) shows the slide in its display area, at
  // the view's zoom: the resources are rendered at the size drawn there.
  const std::shared_ptr<IhxContext> context = ThxShowController::ContextOf(Controller);
  if (const IhxContextDims* dims = context ? context->GetDims() : nullptr; dims && !dims->GetSimpleOutput())
    output = dims->GetDisplayArea().Round();
  const TRect target = Controller->ActualTargetSize();
  if (output.Width() <= 0 || output.Height() <= 0 || target.Width() <= 0 || target.Height() <= 0) return 0;
  // The smaller ratio is the one at which the whole target fits: a display area of 800 x 600 and a
  // target of 1600 x 900 give 0.5 and 0.67, so 0.5.
  return std::min(float(output.Width()) / float(target.Width()), float(output.Height()) / float(target.Height()));
}

}  // namespace zv
