// The scroll box of the program: a windowed control whose children scroll
// under two scroll bars (Qt scroll bars in the control's non-client ring,
// shown while the children reach beyond the client area). It scrolls a
// control or a rectangle into view by the rules the lists and editors
// expect, steps 21 pixels per wheel line, and reports every scroll.
//
// Positions are pixels from the top-left of the scrolled area; children's
// bounds are relative to the visible client area, so scrolling moves them.
// The wheel moves lines x 21 pixels in one step (however large the
// lines-per-notch setting), and partial notches of high-resolution wheels
// add up until they make whole ones. Main thread only.
#pragma once

#include <functional>

#include "HX.Controls.h"
#include "HX.DelayedPaint.VCL.h"

class QScrollBar;

namespace zv {

class ThxScrollBox;

// One scroll bar of the box: its range follows the children, its position
// scrolls them.
class ThxScrollBoxBar {
 public:
  ThxScrollBoxBar(ThxScrollBox* Box, bool Vertical) : FBox(Box), FVertical(Vertical) {}
  int Position() const { return FPosition; }
  // Clamped to 0 .. Range - client size.
  void SetPosition(int Value);
  int Range() const { return FRange; }
  int Margin() const { return FMargin; }
  void SetMargin(int Value) { FMargin = Value; }
  // Shown: the range exceeds the client size.
  bool IsScrollBarVisible() const { return FShown; }

 private:
  friend class ThxScrollBox;
  ThxScrollBox* FBox;
  bool FVertical;
  int FPosition = 0;
  int FRange = 0;
  int FMargin = 0;
  bool FShown = false;
  QScrollBar* FWidget = nullptr;
};

class ThxScrollBox : public ThxWinControl, public IhxRedrawFlags {
 public:
  explicit ThxScrollBox(ThxComponent* AOwner);
  ~ThxScrollBox() override;

  void WndProc(TMessage& Message) override;
  void Invalidate() override;
  // 3 (repaint on width and height changes) while an invalidation waits.
  uint16_t GetRedrawFlags() override { return FWantInvalidate ? 3 : 0; }
  // A shown scroll bar repaints with every layout change.
  bool WantFullRedraw() override { return FHorz.FShown || FVert.FShown; }
  uint16_t RedrawFlags() { return GetRedrawFlags(); }

  ThxScrollBoxBar& HorzScrollBar() { return FHorz; }
  ThxScrollBoxBar& VertScrollBar() { return FVert; }
  bool AutoScrollFocus() const { return FAutoScrollFocus; }
  void SetAutoScrollFocus(bool Value) { FAutoScrollFocus = Value; }
  std::function<void(ThxScrollBox*)> OnScrollVert, OnScrollHorz;

  // Brings a focused child into view, only with AutoScrollFocus.
  void AutoScrollInView(ThxControl* AControl);
  // The library's scroll-in-view: the control's rectangle with the margins.
  void ScrollInView(ThxControl* AControl);
  void ScrollIntoView(ThxControl* AControl, bool ScrollToTop);
  void ScrollIntoView(const TRect& ScrollRect, bool ScrollToTop);
  void ScrollIntoView(const TRect& ScrollRect, int PrevDiff, int NextDiff);
  // The ranges again from the children (after they moved or resized).
  void UpdateScrollRanges();
  // Aligned children scroll with the position.
  void AdjustClientRect(TRect& Rect) const override;
  void AlignControls(ThxControl* AControl, TRect& Rect) override;

 protected:
  void CalcNonClient(TRect& Rect) override;
  void Resize() override;
  void UpdateBoundsLow() override;

 private:
  friend class ThxScrollBoxBar;
  void ScrollChildren(int DX, int DY);
  void PlaceScrollBars();
  void ScrollMessage(ThxScrollBoxBar& Bar, uint16_t Code, int Pos);
  void Wheel(int Delta);

  bool FWantInvalidate = false;
  bool FAutoScrollFocus = true;
  int FLastScrollPosition = 0;
  int FLastScrollDir = -1;
  int FWheelRest = 0;  // a high-resolution wheel's part of a notch
  bool FUpdating = false;
  ThxScrollBoxBar FHorz{this, false};
  ThxScrollBoxBar FVert{this, true};
};

}  // namespace zv
