// The show controller as the presentation model sees it: the controller of
// one output or view that owns a presentation list, guards the whole model of
// that list with its re-entrant lock, shows slides through its eight render
// states and is told about changes. The model calls only the members below;
// the controller proper (going live, preparing, painting) derives from this
// class in a later part of this folder, and the tests use a recording one.
//
// Lock order: a renderer's render lock, then the controller lock. Two
// controllers are taken together only through LockShowControllers.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "HX.Base.h"
#include "HX.Sync.h"
#include "ZV.PresentationsTypes.h"

namespace zv {

class IhxContext;
class IhxRendererView;
class TaeRenderBitmapCache;
class ThxPresentation;
class ThxShowController;
class ThxShowResourceData;
class ThxShowResourceDataList;
class ThxSlide;

// The children of a master controller (further outputs that show what the
// master shows), in the order they were added; not owned. Each operation
// applies one controller operation to every child in order, reading the
// count again before each step, so a child that leaves during the walk
// ends it instead of being passed a stale index.
class ThxShowControllerChildren {
 public:
  int Count() const { return int(FItems.size()); }
  // Raises EArgumentOutOfRangeException outside 0..Count-1.
  ThxShowController* Items(int Index) const;
  void Add(ThxShowController* Child) { FItems.push_back(Child); }
  void Remove(ThxShowController* Child);
  int IndexOf(const ThxShowController* Child) const;

  void GoLiveLow(ThxGoLiveState GoLiveState, ThxSlide* Slide, bool StorePrevious, bool BasicChange);
  // Each child is unlocked around its own preparation and locked again,
  // also when the preparation raises (later children are then skipped).
  void PrepareLow(bool BasicChange, bool InThread);
  void UnLockRenderer();
  void GraphComplete();
  // Calls the controller method on each child.
  void DoProcForObject(void (ThxShowController::*Proc)());
  void DoProcForObject(void (ThxShowController::*Proc)(bool), bool Value);
  void DoProcForObject(void (ThxShowController::*Proc)(int64_t), int64_t Value);
  void DoProcForObject(void (ThxShowController::*Proc)(int), int Value);

 private:
  std::vector<ThxShowController*> FItems;
};

// The render states of a controller. Each shows at most one slide and holds
// a delete lock on that slide's presentation while it does.
enum ThxRenderStateKind : uint8_t {
  rskCurrent,
  rskActive,
  rskPaused,
  rskDelayed,
  rskPrepare,
  rskPaint,
  rskLastActive,
  rskBookmark
};
constexpr int kRenderStateCount = 8;

class ThxShowController : public ThxBeginEndObject {
 public:
  // Makes the controller's own resource-data list.
  ThxShowController();
  // Leaves its master; a list still held by children forgets it.
  ~ThxShowController() override;
  ThxShowController(const ThxShowController&) = delete;
  ThxShowController& operator=(const ThxShowController&) = delete;

  // The model lock (re-entrant). A controller slaved to a master answers
  // with the master's lock. These hide the update bookkeeping lock of the
  // base class on purpose: model code always means this one.
  virtual void Lock() = 0;
  virtual void UnLock() = 0;
  virtual bool TryLock() = 0;

  // Null when the controller has no renderer.
  virtual IhxRendererView* Renderer() const = 0;
  virtual ThxPresentationDisplayMode DisplayMode() const = 0;
  virtual ThxPresentationDisplayType DisplayType() const = 0;
  // True for the theme editor's controller.
  virtual bool IsThemeEditor() const = 0;

  // The slide of a render state, null when it shows none.
  virtual ThxSlide* RenderStateSlide(ThxRenderStateKind Kind) = 0;
  // Resets the state and gives back its slide's delete lock.
  virtual void ClearRenderState(ThxRenderStateKind Kind) = 0;
  virtual ThxPresentation* BookmarkOptionsPresentation() = 0;
  virtual void ClearBookmarkOptionsPresentation() = 0;
  // Stops the worker threads (the prepare thread) and waits for them.
  virtual void AbortThreads() = 0;

  // Notices: repaint when the current slide or its revisions changed and
  // post the change message; the selection, slide and min/max messages; a
  // repaint; recomputing the play-back attributes.
  virtual void ShowChanged() = 0;
  virtual void SelectionChanged() = 0;
  virtual void SlideChanged() = 0;
  virtual void SlideMinMaxChanged(bool WantInline) = 0;
  virtual void Invalidate() = 0;
  virtual void PlayBackTypeChange() = 0;

  // Live data: the controller's list, which its children share.
  const std::shared_ptr<ThxShowResourceDataList>& ResourceDataList() const { return FResourceDataList; }
  ThxShowController* MasterShowController() const { return FMaster; }
  ThxShowControllerChildren& Children() { return FChildren; }
  // Appends the child and gives it this controller's resource-data list
  // and this controller as its master.
  void AddChild(ThxShowController* Child);
  void RemoveChild(ThxShowController* Child);
  // The controller's number among the outputs; the lowest index among the
  // controllers that use shared data drives its playback.
  int Index() const { return FIndex; }
  void SetIndex(int Value) { FIndex = Value; }

  // Play-back settings; the setters pass the value on to the children.
  ThxPlayBackState PlayState() const { return FPlayState; }
  void SetPlayState(ThxPlayBackState Value) { FPlayState = Value; }
  int Volume() const { return FVolume; }
  virtual void SetVolume(int Value);
  bool Mute() const { return FMute; }
  void SetMute(bool Value) { FMute = Value; }
  bool PreviewMode() const { return FPreviewMode; }
  virtual void SetPreviewMode(bool Value);
  bool Repeating() const { return FRepeating; }
  virtual void SetRepeating(bool Value);
  int64_t Progress() const { return FProgress; }
  virtual void SetProgress(int64_t Value);
  int64_t Duration() const { return FDuration; }
  void SetDuration(int64_t Value) { FDuration = Value; }

  // Counted requests to paint continuously.
  void StartAnimation();
  void StopAnimation();
  int AnimationCount() const { return FAnimationCount.load(); }
  // The graph of the current slide ended: every child hears of it; true
  // when the show ends, false when it restarts because it repeats.
  virtual bool GraphComplete();
  // Delivers the change flags of the live data now when the lock can be
  // had, else posts itself message 36906 (PostDelayedChanges) to retry on
  // the main thread.
  void DeliverDelayedChanges();
  virtual void PostDelayedChanges() {}
  // Live data of one of the slide's elements became ready.
  virtual void SlideReady(ThxSlide* /*Slide*/) {}
  // Passes a change of live data to the painters that use it.
  virtual void ResourceDataChanged(ThxShowResourceData* Data, uint8_t Flags);
  // The process-wide text render cache in the edit modes, else null.
  TaeRenderBitmapCache* TextRenderCache() const;

  // The going-live and prepare steps the master runs for its children.
  virtual void GoLiveLow(ThxGoLiveState /*GoLiveState*/, ThxSlide* /*Slide*/, bool /*StorePrevious*/,
                         bool /*BasicChange*/, bool /*WantPrepare*/) {}
  virtual void PrepareLow(bool /*BasicChange*/, bool /*InThread*/) {}

  // The slide of the current render state and that slide's presentation.
  ThxSlide* GetCurrentSlide() { return RenderStateSlide(rskCurrent); }
  ThxPresentation* GetCurrentPresentation();
  std::shared_ptr<IhxContext> Context() const;

  // The renderer and context of a controller that may be absent.
  static IhxRendererView* RendererOf(const ThxShowController* Controller) {
    return Controller ? Controller->Renderer() : nullptr;
  }
  static std::shared_ptr<IhxContext> ContextOf(const ThxShowController* Controller) {
    return Controller ? Controller->Context() : nullptr;
  }

 private:
  std::shared_ptr<ThxShowResourceDataList> FResourceDataList;
  ThxShowController* FMaster = nullptr;
  ThxShowControllerChildren FChildren;
  int FIndex = 0;
  ThxPlayBackState FPlayState = pbsStopped;
  int FVolume = 100;
  bool FMute = false;
  bool FPreviewMode = false;
  bool FRepeating = false;
  int64_t FProgress = 0;
  int64_t FDuration = 0;
  std::atomic<int> FAnimationCount{0};
};

// Holds the model lock of a controller, presentation or slide that may be
// absent, for a scope.
template <class T>
class ThxScopedModelLock {
 public:
  explicit ThxScopedModelLock(T* Object) : FObject(Object) {
    if (FObject) FObject->Lock();
  }
  ~ThxScopedModelLock() {
    if (FObject) FObject->UnLock();
  }
  ThxScopedModelLock(const ThxScopedModelLock&) = delete;
  ThxScopedModelLock& operator=(const ThxScopedModelLock&) = delete;

 private:
  T* FObject;
};

// Brackets an update of a controller, presentation, slide or element that
// may be absent; the update closes also when the work raises.
class ThxScopedUpdate {
 public:
  explicit ThxScopedUpdate(ThxBeginEndObject* Object) : FObject(Object) {
    if (FObject) FObject->BeginUpdate();
  }
  ~ThxScopedUpdate() noexcept(false) {
    if (FObject) FObject->EndUpdate();
  }
  ThxScopedUpdate(const ThxScopedUpdate&) = delete;
  ThxScopedUpdate& operator=(const ThxScopedUpdate&) = delete;

 private:
  ThxBeginEndObject* FObject;
};

}  // namespace zv
