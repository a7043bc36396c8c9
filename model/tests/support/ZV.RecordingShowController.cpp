/*
 * Turns the controller's notices, hooks and state clears into lines of text in one list, which
 * TakeNotices hands over and empties. Some overrides do nothing but log; clearing a render state,
 * a resource change and a completed graph also go on to the base controller. The lock overrides
 * wrap the base lock and keep the owner's thread id, from which the log lines tell whether the
 * caller held the model lock. The list has a mutex of its own, so a notice can be logged with or
 * without the model lock.
 */
#include "ZV.RecordingShowController.h"

#include <algorithm>

#include "HX.SysUtils.h"

namespace zv {
namespace {

// Indexed by the value of ThxRenderStateKind, so the names must stay in the order of that enum.
const char* const kStateNames[kRenderStateCount] = {"current", "active",      "paused",  "delayed",
                                                    "prepare", "paint",       "last-active", "bookmark"};

}  // namespace

const char* RenderStateName(ThxRenderStateKind Kind) {
  // As unsigned, a negative kind becomes a huge number (-1 gives 4294967295), so one comparison
  // rejects both ends of the range.
  return unsigned(Kind) < unsigned(kRenderStateCount) ? kStateNames[Kind] : "unknown";
}

// The match is exact, case included. Kind is written only on success, so a caller's default
// survives an unknown name.
bool RenderStateFromName(const std::string& Name, ThxRenderStateKind& Kind) {
  for (int k = 0; k < kRenderStateCount; ++k)
    if (Name == kStateNames[k]) {
      Kind = ThxRenderStateKind(k);
      return true;
    }
  return false;
}

ThxRecordingShowController::ThxRecordingShowController(ThxPresentationDisplayMode Mode,
                                                       ThxPresentationDisplayType Type)
    : FDisplayMode(Mode), FDisplayType(Type) {}

ThxRecordingShowController::~ThxRecordingShowController() {
  // A prepare pass still running reads the slides and this controller's
  // lock: let it end (AbortThreads here only logs) before they go.
  BeforeDestruction();
  // The qualified call reaches the base's version; the override in this class would only add a log
  // line.
  ThxShowController::AbortThreads();
  // Done in this body because virtual calls still reach this class here; once the base destructor
  // runs they no longer would.
  PresentationList().ClearAll();
}

// A child uses its master's lock.
void ThxRecordingShowController::LockOwn() {
  ThxShowController::LockOwn();
  // Stored only once the lock is held. Written earlier, a waiting thread would overwrite the id of
  // the thread that still owns it.
  FLockOwner = std::this_thread::get_id();
}

void ThxRecordingShowController::UnLockOwn() {
  // Only the outermost unlock forgets the owner: at depth 2 the id stays. It must be cleared
  // before the release, or it could wipe the id of the next thread to get in.
  if (LockDepth() == 1) FLockOwner = std::thread::id();
  ThxShowController::UnLockOwn();
}

bool ThxRecordingShowController::TryLockOwn() {
  if (!ThxShowController::TryLockOwn()) return false;
  FLockOwner = std::this_thread::get_id();
  return true;
}

// A child asks its master, up the chain, because that is whose lock it uses. The owner can be read
// without the lock: only the calling thread ever stores its own id, so the comparison holds for
// the caller whatever other threads do meanwhile.
bool ThxRecordingShowController::LockedByThisThread() const {
  if (auto* master = dynamic_cast<const ThxRecordingShowController*>(MasterShowController()))
    return master->LockedByThisThread();
  return FLockOwner == std::this_thread::get_id();
}

void ThxRecordingShowController::ClearRenderState(ThxRenderStateKind Kind) {
  // Asked before the scoped lock is taken; afterwards the answer would be true for every caller
  // and "(unlocked)" would never be logged.
  const bool locked = LockedByThisThread();
  ThxScopedModelLock<ThxShowController> lock(this);
  if (!RenderState(Kind).Slide()) return;
  Log(std::string("clear ") + RenderStateName(Kind) + (locked ? "" : " (unlocked)"));
  ThxShowController::ClearRenderState(Kind);
}

void ThxRecordingShowController::ClearBookmarkOptionsPresentation() {
  Log("clear bookmark-options");
  FBookmarkOptions = nullptr;
}

void ThxRecordingShowController::AbortThreads() { Log("AbortThreads"); }

void ThxRecordingShowController::ShowChanged() { Log("ShowChanged"); }

void ThxRecordingShowController::SelectionChanged() { Log("SelectionChanged"); }

void ThxRecordingShowController::SlideChanged() { Log("SlideChanged"); }

void ThxRecordingShowController::SlideMinMaxChanged(bool) { Log("SlideMinMaxChanged"); }

void ThxRecordingShowController::Invalidate() { Log("Invalidate"); }

void ThxRecordingShowController::PlayBackTypeChange() { Log("PlayBackTypeChange"); }

void ThxRecordingShowController::PostDelayedChanges() { Log("post 36906"); }

void ThxRecordingShowController::SlideReady(ThxSlide* Slide) {
  Log("SlideReady " + Utf16ToUtf8(Slide ? Slide->UID() : u""));
}

void ThxRecordingShowController::ResourceDataChanged(ThxShowResourceData* Data, uint8_t Flags) {
  Log("ResourceDataChanged " + std::to_string(int(Flags)));
  ThxShowController::ResourceDataChanged(Data, Flags);
}

void ThxRecordingShowController::GoLiveLow(ThxGoLiveState, ThxSlide*, bool, bool, bool WantPrepare) {
  Log(std::string("GoLiveLow") + (WantPrepare ? " prepare" : ""));
}

void ThxRecordingShowController::PrepareLow(bool, bool) {
  Log(std::string("PrepareLow") + (LockedByThisThread() ? " (locked)" : ""));
  // The log's mutex is free again here, so the callback may call TakeNotices or Count on this
  // controller.
  if (OnPrepareLow) OnPrepareLow(*this);
}

bool ThxRecordingShowController::GraphComplete() {
  Log("GraphComplete");
  return ThxShowController::GraphComplete();
}

void ThxRecordingShowController::Log(std::string Notice) {
  std::lock_guard guard(FLogLock);
  FNotices.push_back(std::move(Notice));
}

// Swapping under the mutex means a notice logged at the same moment lands either in this batch or
// in the next, never in both or neither.
std::vector<std::string> ThxRecordingShowController::TakeNotices() {
  std::lock_guard guard(FLogLock);
  std::vector<std::string> taken;
  taken.swap(FNotices);
  return taken;
}

// Compares whole notices: counting "clear paint" does not include "clear paint (unlocked)".
int ThxRecordingShowController::Count(const std::string& Notice) {
  std::lock_guard guard(FLogLock);
  return int(std::count(FNotices.begin(), FNotices.end(), Notice));
}

}  // namespace zv
