// The base of every output panel: the output windows' frame and the key
// window's content. It keeps three rectangles: the output size (the screen
// rectangle of the area slides are shown in), the target size (what the
// renderer lays slides out for; it follows the output size until someone
// sets it) and the screen margins (left, top, right and bottom widths in
// pixels kept black around the output area).
//
// Layout: Panel_Main fills the frame; the four margin panels sit on its
// edges and Panel_Output takes what they leave. Panel_GDI and
// Panel_Presentation fill Panel_Output; whichever is in front shows (the
// display control, or on the key window the native window the renderer
// presents into, lives in Panel_Presentation). Panel_Hidden stays hidden
// (host of windows a renderer needs but nobody sees).
//
// Whenever Panel_Output changes size the output size becomes the panel's
// screen rectangle: the screen point of its own top-left corner (not its
// Left/Top converted once more, which would count the margins twice) with
// its size; an empty panel counts as 64 x 32, and while the window is
// parked off screen at -32000 the stored top-left is kept. Main thread
// only.
#pragma once

#include "HX.Context.h"
#include "HX.Geometry.h"
#include "HXframe.Base.VCL.h"

namespace zv {

class ThxPanel;

// Where hidden output windows wait while a compositor runs (they keep their
// size and are never unmapped).
constexpr int32_t OutputParkedPos = -32000;

class TFrame_LiveOutputBase : public TFrame_Base {
 public:
  explicit TFrame_LiveOutputBase(ThxComponent* AOwner);

  void Loaded() override;

  const TRect& OutputSize() const { return FOutputSize; }
  void SetOutputSize(const TRect& Value);
  TRect TargetSize() { return GetTargetSizeRect(); }
  void SetTargetSize(const TRect& Value);
  const TRect& ScreenMargins() const { return FScreenMargins; }
  void SetScreenMargins(const TRect& Value);
  ThxContextMarshMode MarshMode() const { return FMarshMode; }

  // OnResize of Panel_Output.
  void Panel_OutputResize(ThxControl* Sender);
  // The screen point of Panel_Output's top-left corner.
  TPoint OutputScreenOrigin() const;

  ThxPanel* Panel_Main;
  ThxPanel* Panel_Hidden;
  ThxPanel* Panel_Output;
  ThxPanel* Panel_GDI;
  ThxPanel* Panel_Presentation;
  ThxPanel* Panel_ScreenBottom;
  ThxPanel* Panel_ScreenLeft;
  ThxPanel* Panel_ScreenRight;
  ThxPanel* Panel_ScreenTop;

 protected:
  virtual TRect GetTargetSizeRect();
  virtual void ApplyTargetSize(const TRect& Value);
  virtual void ApplyOutputSize(const TRect& Value);
  // A black, bevel-less panel inside Parent.
  ThxPanel* MakePanel(ThxWinControl* Parent, const char16_t* Name, TAlign Align);

  ThxContextMarshMode FMarshMode = dxmmFixed;
  TRect FOutputSize{0, 0, 640, 480};
  TRect FTargetSize{0, 0, 640, 480};
  TRect FScreenMargins;
  bool FTargetSizeSet = false;

 private:
  void SizeMarginPanels();
};

// Covers a panel with a native child window that Qt never paints, so that
// a renderer can present into it; answers that window's id.
uintptr_t MakePresentingWindow(ThxWinControl* Panel);
// The X window id of a windowed control (made on first use).
uintptr_t NativeWindowOf(ThxWinControl* Control);

}  // namespace zv
