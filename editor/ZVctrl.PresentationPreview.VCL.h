// The transition preview: a control laid over the editor's slide area that
// plays one slide transition through a show controller and renderer of its
// own, then hides itself when the transition's duration plus 750 ms has
// passed, or at once when the operator does anything else: a mouse press
// outside the exception controls (the inspector's transition controls, and
// the popups opened from them), any key press (Escape is swallowed, so the
// editor never sees it; other keys go on to their target), or the
// application losing the activation (on X11 also a click on another
// program's window).
//
// Guarantees:
// - at most one preview shows in the process (ShowingPreview); a new
//   PreviewTransition while showing restarts the preview without a second
//   event filter;
// - a preview destroyed while it shows closes first, so the filter is
//   removed and the showing preview cleared; the responder it handed the
//   controller forgets it;
// - the exceptions are guarded widget pointers, so a freed exception drops
//   out of the list by itself;
// - a missing source or destination (no slide given, lsClear, or a slide
//   whose updated copy lacks its uid) is the black slide, never nothing;
// - a negative "Duration" counts as 0.
//
// Linux: the three thread hooks are one application event filter installed
// while the preview shows; there are no non-client messages. The renderer
// presents into the native child panel of a display control
// (ThxPresentationWin) that fills the preview. Main thread only; the
// renderer's thread paints the controller through the renderer.
#pragma once

#include <cstdint>
#include <memory>

#include "HX.Geometry.h"
#include "HXctrl.Controls.VCL.h"
#include "ZV.PresentationsTypes.h"
#include "ZV.PresentationsWinResponder.h"

namespace zv {

class IhxMainThreadTimer;
class ThxPresentationPreview;
class ThxPresentationWin;
class ThxShowController;
class ThxSlide;

// The parent-window responder the preview's controller answers to.
class ThxPPPresWinResponder : public IhxPresWinResponder {
 public:
  explicit ThxPPPresWinResponder(ThxPresentationPreview* Preview) : FPresentationPreview(Preview) {}
  void ResetCursor() override {}
  // The point rounded to whole pixels, from the preview's client to the screen.
  TPointF ClientToScreen(const TPointF& Point) override;
  void Unbind() { FPresentationPreview = nullptr; }

 private:
  ThxPresentationPreview* FPresentationPreview;
};

class ThxPresentationPreview : public ThxCustomControl {
 public:
  explicit ThxPresentationPreview(ThxComponent* AOwner);
  ~ThxPresentationPreview() override;

  // Plays the transition from SrcSlide to DstSlide (either may be null).
  void PreviewTransition(ThxSlide* SrcSlide, ThxSlide* DstSlide, const TRect& LocationRect, const TRect& OutputSize,
                         const TRect& TargetSize, float MaxZoom, ThxGoLiveState GoLiveState);
  // Stops the timer and hides; when showing, the filter goes and the
  // process's showing preview is cleared.
  void CloseUp();
  // Cancels pending go-live work of the controller.
  void AbortGoLive();

  static void AddException(ThxWinControl* Control);
  static void RemoveException(ThxWinControl* Control);
  // The exceptions still alive.
  static int ExceptionCount();
  static ThxPresentationPreview* ShowingPreview();

  bool ShowAsEditor() const { return FShowAsEditor; }
  void SetShowAsEditor(bool Value) { FShowAsEditor = Value; }
  bool Showing() const { return FShowing; }
  // What the last preview played: the slides of the controller's copies
  // (or the black slide), the timer's interval and the renderer's zoom.
  ThxSlide* SourceSlide() const { return FSourceSlide; }
  ThxSlide* DestinationSlide() const { return FDestinationSlide; }
  ThxSlide* BlackSlide() const { return FBlackSlide; }
  uint32_t Interval() const;
  float Zoom() const;
  IhxMainThreadTimer* Timer() const { return FTimer.get(); }
  ThxShowController* ShowController() const;
  ThxPresentationWin* Display() const { return FDisplay; }
  IhxPresWinResponder* Responder() const { return FPreWinResponder.get(); }

  // The event filter's rules (public for the filter): true when the event
  // is swallowed.
  bool FilterMousePress(QWidget* Target);
  bool FilterKeyPress(int Key);

 private:
  class TFilter;
  void BuildController(const TRect& OutputSize);
  // The slide of Slide's uid in the controller's presentation Index,
  // updated from Slide's presentation; the black slide when it is missing.
  ThxSlide* UpdatedCopy(int Index, ThxSlide* Slide);

  ThxPresentationWin* FDisplay = nullptr;
  std::shared_ptr<ThxPPPresWinResponder> FPreWinResponder;
  ThxSlide* FBlackSlide = nullptr;
  std::unique_ptr<IhxMainThreadTimer> FTimer;
  bool FShowing = false;
  bool FShowAsEditor = false;
  ThxSlide* FSourceSlide = nullptr;
  ThxSlide* FDestinationSlide = nullptr;
  std::unique_ptr<TFilter> FFilter;
};

}  // namespace zv
