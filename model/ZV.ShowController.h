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

#include <memory>

#include "HX.Base.h"
#include "ZV.PresentationsTypes.h"

namespace zv {

class IhxContext;
class IhxRendererView;
class ThxPresentation;
class ThxSlide;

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
