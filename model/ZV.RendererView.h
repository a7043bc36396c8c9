// What the presentation model sees of a renderer: its render context, its
// output and target rectangles, the controllers it paints, and repaint
// requests. The renderer itself lives in a higher folder and implements
// this view (and registers the factory the controllers make renderers
// with), so the model never includes upwards.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "HX.Geometry.h"
#include "ZV.Presentations.Resources.h"
#include "ZV.PresentationsTypes.h"

namespace zv {

class IhxContext;
class IhxContextHandle;
class ThxBitmap;
class ThxShowController;
class ThxSlide;

// The output's embedded browser as the web layer registers it on a
// renderer: taking a page live, a snapshot of what it shows (null when it
// has none) and the input of a web element. Any of them may be empty.
struct ThxRendererWebHandlers {
  std::function<void(const std::u16string& URL, bool RemoveScrollBars)> GoLive;
  std::function<std::unique_ptr<ThxBitmap>()> Snapshot;
  std::function<bool(uint16_t& Key, ThxShiftState Shift)> KeyDown;
  std::function<bool(ThxMouseButton Button, ThxShiftState Shift, ThxCursor& Cursor, const TPointF& Point)>
      MouseDown;
  std::function<bool(ThxShiftState Shift, const TPointF& Point, ThxCursor& Cursor)> MouseMove;
  std::function<bool(ThxMouseButton Button, ThxShiftState Shift, ThxCursor& Cursor, const TPointF& Point)>
      MouseUp;
};

class IhxRendererView {
 public:
  virtual ~IhxRendererView() = default;
  // The render context the renderer paints with; empty when it has none.
  virtual std::shared_ptr<IhxContext> Context() const = 0;
  // The render lock: while it is held no frame of this renderer runs and
  // its list of controllers stays as it is. Re-entrant; a renderer slaved
  // to another answers with its master's lock. Lock answers the nesting
  // depth once taken, UnLock the depth left. Taken before any controller
  // lock, never after one. A view without frames of its own has none (0).
  virtual int32_t Lock() { return 0; }
  virtual int32_t UnLock() { return 0; }
  // Clears or sets the output lock flag of the renderer.
  virtual void SetLockOutput(bool /*Value*/) {}
  virtual TRect OutputSize() const { return {}; }
  virtual void SetOutputSize(const TRect& /*Value*/) {}
  virtual TRect TargetSize() const { return {}; }
  virtual void SetTargetSize(const TRect& /*Value*/) {}
  // The target as it lies on the output; by default the target fitted,
  // centred and keeping its aspect, into the output rectangle.
  virtual TRect ActualTargetSize();
  // What the output shows, and whether the fold-back picture is frozen on
  // a slide (which one); the model filters elements by them.
  virtual ThxRenderViewPort ViewPort() const { return rvpDirectX; }
  // The output the renderer is to switch to (the PowerPoint or web window,
  // or back to its own); views without other outputs stay on their own.
  virtual ThxRenderViewPort NewViewPort() const { return rvpDirectX; }
  virtual void SetNewViewPort(ThxRenderViewPort /*Value*/) {}
  // Holds the animation's frames while a go-live is taken back; false when
  // the pause could not be had in time (then no resume is owed).
  virtual bool PauseAnimation() { return true; }
  virtual void ResumeAnimation() {}
  virtual bool FoldBackFrozen() const { return false; }
  virtual const ThxSlide* FoldBackFrozenSlide() const { return nullptr; }
  virtual void SetFoldBackFrozen(bool /*Value*/) {}
  // The time left of the main output's item, shown on the fold-back outputs.
  virtual void UpdateFoldBackDurationLeft(int64_t /*DurationLeft*/) {}
  // The controllers the renderer paints.
  virtual void AddShowController(ThxShowController* /*Controller*/) {}
  virtual void RemoveShowController(ThxShowController* /*Controller*/) {}
  // Asks for a frame; Paint paints at once.
  virtual void Invalidate() {}
  virtual void Paint() {}
  // Continuous painting while media play, seeks or drags run: started once
  // by the first controller request and stopped by the last.
  virtual void StartAnimation() {}
  virtual void StopAnimation() {}

  // The browser of this output (ZV.SlideElementWeb.cpp). The handlers are
  // copied out under a lock and called outside it, so a handler may run
  // for long (a snapshot waits for the GUI thread) without blocking a new
  // registration. Without a handler: no go-live, no snapshot, input false.
  void SetWebHandlers(ThxRendererWebHandlers Handlers);
  void GoLiveWeb(const std::u16string& URL, bool RemoveScrollBars);
  std::unique_ptr<ThxBitmap> CreateBitmapFromBrowser();
  bool WebKeyDown(uint16_t& Key, ThxShiftState Shift);
  bool WebMouseDown(ThxMouseButton Button, ThxShiftState Shift, ThxCursor& Cursor, const TPointF& Point);
  bool WebMouseMove(ThxShiftState Shift, const TPointF& Point, ThxCursor& Cursor);
  bool WebMouseUp(ThxMouseButton Button, ThxShiftState Shift, ThxCursor& Cursor, const TPointF& Point);

 private:
  ThxRendererWebHandlers WebHandlers() const;

  mutable std::mutex FWebLock;
  ThxRendererWebHandlers FWebHandlers;
};

// Target fitted, centred and keeping its aspect, into Output; empty when
// either has no width or height.
TRect FitTargetIntoOutput(const TRect& Output, const TRect& Target);

// How a controller wants its renderer made.
struct ThxRendererRequest {
  ThxShowController* Controller = nullptr;
  // The master's renderer when the controller is slaved; the new renderer
  // is slaved to it.
  IhxRendererView* MasterRenderer = nullptr;
  ThxPresentationDisplayMode DisplayMode = dmEdit;
  ThxPresentationDisplayType DisplayType = dtMain;
  std::shared_ptr<IhxContextHandle> OutputHandle;
  TRect OutputSize;
  float ZoomBorder = 0;
  float MinZoom = 0;
  float MaxZoom = 10;
  bool SimpleOutput = false;
  bool WantFlipMode = false;
  bool WantRetraceChecking = false;
};
// Makes and initialises a renderer for the request.
using ThxRendererFactory = std::function<std::unique_ptr<IhxRendererView>(const ThxRendererRequest& Request)>;
// Registers (or, with an empty function, removes) the factory.
void RegisterRendererFactory(ThxRendererFactory Factory);

}  // namespace zv
