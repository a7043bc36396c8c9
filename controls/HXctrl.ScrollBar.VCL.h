// The program's own scroll bar: a windowed control that lays out its two
// arrow buttons, its track and its thumb itself, hit-tests the mouse, repeats
// a held button or page every 100 ms, drags the thumb, and paints its parts
// with the scroll-bar painters of the application style, so it follows the
// light and dark themes.
//
// Values are never rejected: SetParams raises Max to Min, cuts the page to
// the range and pulls the position into [Min, Max - PageSize]; setting the
// same values again repaints nothing and fires nothing. OnScroll comes
// first (Position then reads the new value and the handler may change it),
// OnChange follows when the position moved.
//
// Degenerate ranges: with Max = Min the thumb covers the whole track and
// neither pages nor drags; a page covering the range keeps the thumb at the
// track's start; a thumb that fills the track does not drag. The thumb is
// at least as long as the bar is thick and never longer than the track.
//
// A horizontal bar of a right-to-left control steps the other way for line
// and page actions. There is no window theme to select on X11, so the
// theme call before every action does nothing here. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "HX.ThemeColors.VCL.h"
#include "HXctrl.Controls.VCL.h"

namespace zv {

enum TScrollCode : uint8_t {
  scLineUp,
  scLineDown,
  scPageUp,
  scPageDown,
  scPosition,
  scTrack,
  scTop,
  scBottom,
  scEndScroll
};

using TScrollBarInc = int16_t;
using TScrollEvent = std::function<void(ThxControl* Sender, TScrollCode ScrollCode, int& ScrollPos)>;

struct ThxScrollBarState {
  ThxThemeState PrevButton;
  ThxThemeState NextButton;
  ThxThemeState ThumbButton;
};

class ThxScrollBar : public ThxCustomControlState {
 public:
  explicit ThxScrollBar(ThxComponent* AOwner);
  // Docked to the right (vertical) or bottom (horizontal) edge, hidden,
  // without tab stop, as thick as the system's scroll bars.
  ThxScrollBar(ThxComponent* AOwner, TScrollBarKind aKind);
  ~ThxScrollBar() override;

  void WndProc(TMessage& Message) override;
  void Paint(ThxCanvas& Canvas) override;
  void ChangeScale(int M, int D) override;
  // Any size change repaints everything.
  uint16_t GetRedrawFlags() override { return 3; }

  void SetParams(int APosition, int AMin, int AMax, int aPageSize);
  void SetParams(int APosition, int AMin, int AMax) { SetParams(APosition, AMin, AMax, FPageSize); }
  void SetParameters(int AMin, int AMax, int APosition, int aPageSize) {
    SetParams(APosition, AMin, AMax, aPageSize);
  }

  TScrollBarKind Kind() const { return FKind; }
  void SetKind(TScrollBarKind V);
  int Position() const { return FPosition; }
  void SetPosition(int V) { SetParams(V, FMin, FMax, FPageSize); }
  int Min() const { return FMin; }
  void SetMin(int V) { SetParams(FPosition, V, FMax, FPageSize); }
  int Max() const { return FMax; }
  void SetMax(int V) { SetParams(FPosition, FMin, V, FPageSize); }
  int PageSize() const { return FPageSize; }
  void SetPageSize(int V) { SetParams(FPosition, FMin, FMax, V); }
  TScrollBarInc SmallChange() const { return FSmallChange; }
  void SetSmallChange(TScrollBarInc V) { FSmallChange = V; }
  TScrollBarInc LargeChange() const { return FLargeChange; }
  void SetLargeChange(TScrollBarInc V) { FLargeChange = V; }
  // The direction of the line and page steps: -1 for a horizontal bar
  // aligned right to left.
  int RTLFactor() const { return FKind == sbHorizontal && BiDiMode() == bdRightToLeft ? -1 : 1; }

  // Geometry in client coordinates.
  TRect PrevButtonRect() const;
  TRect NextButtonRect() const;
  TRect TrackRect() const;
  TRect ThumbRect() const;
  // The part under a client point; scEndScroll for none.
  TScrollCode HitTest(const TPoint& P) const;
  // One scroll action from Pos.
  void DoScroll(TScrollCode Code, int Pos);

  bool MouseIsDown() const { return FMouseDown; }
  TScrollCode MouseScrollCode() const { return FMouseScrollCode; }
  const ThxScrollBarState& CurScrollState() const { return FCurScrollState; }

  std::function<void(ThxControl* Sender)> OnChange;
  TScrollEvent OnScroll;

  static constexpr uintptr_t RepeatTimerId = 2;
  static constexpr uint32_t RepeatInterval = 100;

 protected:
  void CreateWnd() override;
  virtual void Change();
  virtual void Scroll(TScrollCode Code, int& Pos);

 private:
  int64_t Range() const;
  int64_t Travel() const;
  int Thickness() const;
  int Along(const TPoint& P) const;
  int TrackStart() const;
  int TrackLength() const;
  int ThumbLength() const;
  int ThumbStart() const;
  bool CanDragThumb() const;
  TRect Span(int Start, int Length) const;
  void ApplySystemThickness();
  TPoint CursorClientPoint() const;
  void StartThumbDrag(const TPoint& P);
  void WMLButtonDown(TMessage& Message);
  void WMMouseMove(TMessage& Message);
  void WMLButtonUp(TMessage& Message);
  void WMTimer(TMessage& Message);
  void StopRepeat();

  TScrollBarKind FKind = sbHorizontal;
  int FPosition = 0;
  int FMin = 0;
  int FMax = 100;
  int FPageSize = 0;
  TScrollBarInc FSmallChange = 1;
  TScrollBarInc FLargeChange = 10;
  bool FMouseDown = false;
  TScrollCode FMouseScrollCode = scEndScroll;
  int FThumbDraggingOffset = 0;
  ThxScrollBarState FCurScrollState;
  ThxScrollBarState FLastScrollState;
  TScrollCode FLastScrollCode = scEndScroll;
  bool FRepeating = false;
};

}  // namespace zv
