// A two-pane container with a draggable bar: ThxSplitterPanel lays out its
// panes (ThxSplitterItem) around its own bar (ThxSplitterBar), snaps a pane
// shut or onto its inner bar, collapses it to a 7-pixel grip and slides a
// collapsed pane out as a temporary popup; ThxSplitterItemBackground is the
// snapshot of a pane that the popup animation moves.
//
// Geometry: the layout size is the height (slVertical: panes above each
// other) or the width (slHorizontal); the bar is 0 thick for stPopup, 7
// while a pane is collapsed (Percent 0 or 1), else SplitterSize; the grab
// rectangle is the bar but at least 8 pixels thick, centred on it. Percent
// is pane 1's share in 0..1; a value that is not a number or below 0 gives
// 0, above 1 gives 1. A layout whose size leaves no room beside the bar
// keeps the percent it had.
//
// Mouse routing: an application event filter hands a move or left press
// over a splitter's grab rectangle (or over an inner bar of one of its
// panes) to that splitter's bar and swallows it, so a thin bar is easy to
// take. Dragging either moves the panes live (ShowSizing) or an inverted
// line drawn by an overlay.
//
// The pane popup runs a nested loop until a click outside the pane (unless
// OnCloseupException exempts the window clicked), the application losing
// activation, program termination or the pane or splitter being freed; it
// then slides back. Freed objects are never touched afterwards; the loop
// ends with 2. One pane popup is open at a time in the process. The slide
// runs on a frame timer (250 ms, a sine ease) when AnimationsEnabled. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "HX.Gradient.VCL.h"
#include "HX.SplitterLayout.h"
#include "HX.ThemeColors.VCL.h"
#include "HXctrl.Controls.VCL.h"
#include "HX.MessageDlg.h"  // TModalResult
#include "HXctrl.Panel.VCL.h"

namespace zv {

class ThxSplitterPanel;
class ThxSplitterItemBackground;
class ThxDelayedPaint;

enum ThxSplitterType : uint8_t { stPercent, stGrow1, stGrow2, stPopup };

using ThxSplitterCloseupExceptionEvent = std::function<bool(ThxSplitterPanel* Sender, HWND aHandle)>;

class ThxSplitterItem : public ThxCustomControl {
 public:
  explicit ThxSplitterItem(ThxComponent* AOwner);
  ~ThxSplitterItem() override;
  // Ignored while the parent is a splitter panel: the splitter places its panes.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void Paint(ThxCanvas& Canvas) override;

  bool DefaultSnapped() const { return FDefaultSnapped; }
  void SetDefaultSnapped(bool Value) { FDefaultSnapped = Value; }
  TModalResult PopupResult() const { return FPopupResult; }
  void SetPopupResult(TModalResult Value) { FPopupResult = Value; }
  ThxSplitterItemBackground* BackgroundItem() const { return FBackgroundItem; }

 private:
  friend class ThxSplitterPanel;
  void PlaceBounds(int ALeft, int ATop, int AWidth, int AHeight);
  void FreeBackground();

  TModalResult FPopupResult = 0;
  ThxSplitterItemBackground* FBackgroundItem = nullptr;
  bool FDefaultSnapped = false;
  bool FPlacing = false;
};

class ThxSplitterBar : public ThxPanel {
 public:
  explicit ThxSplitterBar(ThxComponent* AOwner);
  ~ThxSplitterBar() override;
  void Paint(ThxCanvas& Canvas) override;
  void RedrawFrame() override;
  uint16_t GetRedrawFlags() override;

  int SplitterCursor() const { return FSplitterCursor; }
  void SetSplitterCursor(int Value) { FSplitterCursor = Value; }
  bool Sizing() const { return FSizing; }
  int Split() const { return FSplit; }
  // The splitter this bar resizes (its parent, or the splitter of the pane
  // it sits in as an inner bar); null when it belongs to none.
  ThxSplitterPanel* OwningSplitter();

  // The mouse as the bar sees it (client coordinates of the bar).
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  friend class ThxSplitterPanel;
  bool IsCollapsedGrip();
  void PaintGrip(ThxCanvas& Canvas);
  void ComputeSplit(int X, int Y);
  TRect LineRect() const;
  void ToggleLine();

  ThxSplitterPanel* FSplitterPanel = nullptr;
  bool FSizing = false;
  TPoint FDownPoint;
  int FSplit = 0;
  bool FLineVisible = false;
  TRect FLine;
  int FSplitterCursor = 0;
  std::unique_ptr<ThxGradientItems> FGradient;
};

class ThxSplitterItemBackground : public ThxCustomControl {
 public:
  explicit ThxSplitterItemBackground(ThxComponent* AOwner);
  ~ThxSplitterItemBackground() override;
  // Takes the bitmap (the previous one is freed).
  void SetBackground(std::unique_ptr<TVCLBitmap> Bitmap);
  TVCLBitmap* Background() const { return FBackground.get(); }
  void Paint(ThxCanvas& Canvas) override;

 private:
  std::unique_ptr<TVCLBitmap> FBackground;
};

class ThxSplitterPanel : public ThxCustomControl, public IhxThemeColorTarget {
 public:
  explicit ThxSplitterPanel(ThxComponent* AOwner);
  ~ThxSplitterPanel() override;

  void WndProc(TMessage& Message) override;
  void Loaded() override;
  void Notification(ThxComponent* AComponent, TOperation Operation) override;
  void ChangeScale(int M, int D) override;
  void Paint(ThxCanvas& Canvas) override;

  // IhxThemeColorTarget
  void SwitchImageSet(const std::u16string&, const std::u16string&) override {}
  void SetSplitterColor(TColor Color) override;

  // Posts the popup of the collapsed pane (PopupIndex); it opens from the loop.
  void Popup();
  void CloseUp();
  void ResizePanels(bool ScreenSizing);
  // The percent that puts a default-snapped pane at its snap size (-1: Percent).
  float SnapPercent(float DefaultPercent = -1);

  float Percent() const { return FPercent; }
  void SetPercent(float Value);
  ThxSplitterItem* Panel1() const { return FSplitterItem1; }
  ThxSplitterItem* Panel2() const { return FSplitterItem2; }
  void SetPanel1(ThxSplitterItem* Value);
  void SetPanel2(ThxSplitterItem* Value);
  ThxSplitterLayout SplitterLayout() const { return FSplitterLayout; }
  void SetSplitterLayout(ThxSplitterLayout Value);
  ThxSplitterType SplitterType() const { return FSplitterType; }
  void SetSplitterType(ThxSplitterType Value);
  int SplitterSize() const { return FSplitterSize; }
  void SetSplitterSize(int Value);
  int SplitterMin1() const { return FSplitterMin1; }
  int SplitterMin2() const { return FSplitterMin2; }
  void SetSplitterMin1(int Value);
  void SetSplitterMin2(int Value);
  int SplitterSnap1() const { return FSplitterSnap1; }
  int SplitterSnap2() const { return FSplitterSnap2; }
  void SetSplitterSnap1(int Value) { FSplitterSnap1 = Value; }
  void SetSplitterSnap2(int Value) { FSplitterSnap2 = Value; }
  int SplitterSnapped1() const { return FSplitterSnapped1; }
  int SplitterSnapped2() const { return FSplitterSnapped2; }
  TColor SplitterColor() const { return FSplitterColor; }
  bool ShowSizing() const { return FShowSizing; }
  void SetShowSizing(bool Value) { FShowSizing = Value; }
  int PopupIndex() const { return FPopupIndex; }
  void SetPopupIndex(int Value) { FPopupIndex = Value; }
  int PopupSize() const { return FPopupSize; }
  void SetPopupSize(int Value);
  ThxSplitterItem* PopupPanel() const { return FPopupPanel; }
  ThxSplitterBar* SplitterBar() const { return FSplitterBar; }
  TRect SplitterRect() const { return FSplitterRect; }
  int LastSplitterPos() const { return FLastSplitterPos; }

  int ActualSplitterSize() const;
  bool BarSnapped() const { return FBarSnapped; }
  int LayoutSize() const;
  int GrabSize() const;

  std::function<void(ThxSplitterPanel*)> OnChange, OnPopup, OnClose, OnAnimate, OnAfterSize;
  ThxSplitterCloseupExceptionEvent OnCloseupException;

  // The pane popup open in the process, or null.
  static ThxSplitterItem* OpenPopupPane();

 private:
  friend class ThxSplitterBar;
  friend class ThxSplitterMouseRouter;

  void SetBoundsOfPane(ThxSplitterItem* Pane, int Pos, int Thickness);
  double ComputePercent(int S, int T, bool KeepSide);
  void RememberPercent(double R, int S, int T);
  void PlaceControls(int P, int T);
  bool KeepSideMode(bool ScreenSizing, ThxControl* Owner);
  // The split of a drag of Bar to position A (the splitter's coordinates).
  int ComputeSplit(ThxSplitterBar* Bar, int A);
  void ApplySplit(ThxSplitterBar* Bar, int Split);
  int SnapDistance(int D, int B, int N, bool& Snapped) const;
  int InnerBarThickness(ThxSplitterItem* Pane, bool Pane1) const;
  int BarOffset(ThxSplitterBar* Bar) const;
  int BarExtra(ThxSplitterBar* Bar) const;
  int BarPosition(ThxSplitterBar* Bar) const;
  void RunPopup();
  void Animate(ThxSplitterItem* Pane, int A, int B, bool Closing);
  void PlacePopupBar();
  bool IsInsidePopupPane(QWidget* Widget);
  bool IsExempt(QWidget* Widget);

  TColor FSplitterColor = 0x000000;
  ThxSplitterLayout FSplitterLayout = slVertical;
  int FSplitterMin1 = 0, FSplitterMin2 = 0;
  int FSplitterSize = 1;
  int FSplitterSnap1 = 0, FSplitterSnap2 = 0;
  ThxSplitterType FSplitterType = stPercent;
  int FSplitterSnapped1 = -1, FSplitterSnapped2 = -1;
  bool FBarSnapped = false;
  bool FWasVisible = false;
  float FPercent = 0.5f;
  ThxSplitterBar* FSplitterBar = nullptr;
  ThxSplitterItem* FSplitterItem1 = nullptr;
  ThxSplitterItem* FSplitterItem2 = nullptr;
  TRect FSplitterRect;
  bool FShowSizing = true;
  int FLastSplitterPos = -1;
  float FLastPercent = -1;
  int FLastPos = 0, FLastOFB = 0;
  int FPopupIndex = 0;
  int FPopupSize = 0;
  ThxSplitterItem* FPopupPanel = nullptr;
  int FPopupStartPos = 0, FPopupEndPos = 0;
  std::shared_ptr<bool> FAlive;
};

}  // namespace zv
