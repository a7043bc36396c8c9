// The base of the program's own windowed controls and its hot-tracking
// descendant, with the paint procedures every own control shares.
//
// ThxCustomControl paints flicker-free: a paint pass from the window system
// renders into an off-screen buffer limited to what is neither covered by
// opaque children nor outside the update area, erases its background only
// inside that buffer (or before its form was first shown), and drops the
// buffer when the control is invalidated while it paints, since another
// paint follows. Its widget keeps its pixels on a resize (Qt's static
// contents stand in for a window class without CS_HREDRAW/CS_VREDRAW);
// GetRedrawFlags says which size changes repaint everything. Paint locks
// nest and switch the window's updates off only at the outermost lock and
// only when the control was visible then; an unlock without its lock raises
// and leaves the count at 0. The themed ring of BorderStyleEx is the
// control's non-client area. The control scales with its form unless Scaled
// is off, and answers the theme refresh (and its handle's creation) with
// DoThemeChanged.
//
// ThxCustomControlState adds the enabled/mouse-over state of hot tracking,
// re-checked every 500 ms while the mouse is over the control, so a mouse
// that left into another window without a leave message is noticed.
//
// PaintControlToDC and its relatives paint a control tree into any canvas
// (WM_PRINT); they restore the canvas and the control's paint-copy state
// whatever happens. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "HX.BorderColors.VCL.h"
#include "HX.Borders.h"
#include "HX.Controls.h"
#include "HX.Persistent.h"
#include "HX.WinBufferedPaint.VCL.h"

namespace zv {

class TVCLBitmap;

// Every PRF_ flag: what the child steps of a print pass use.
constexpr uint32_t PRF_ALL = 0xFF;

// Controls that draw their own non-client ring when printed: the ring goes
// into R's rectangle, which then shrinks to the client area.
class IhxNonClientPainter {
 public:
  virtual ~IhxNonClientPainter() = default;
  virtual void DrawNonClient(ThxCanvas& DC, TRect& R) = 0;
};

class ThxForm;

// The nearest base form up the parent chain (the control itself included), or null.
ThxForm* GetControlForm(const ThxControl* Control);

// The nesting of a paint lock: Lock answers true on the outermost call,
// Unlock on the call that ends it. An Unlock without its Lock raises and
// leaves the count at 0, so later locks still balance.
class ThxPaintLockCount {
 public:
  bool Lock() { return ++FCount == 1; }
  bool Unlock();
  int Count() const { return FCount; }

 private:
  int FCount = 0;
};

using ThxPaintBackgroundProc = std::function<void(ThxControl* Sender, ThxCanvas& DC)>;

class ThxCustomControl : public ThxWinControl, public IhxNonClientPainter, public IhxDoubleBuffered {
 public:
  explicit ThxCustomControl(ThxComponent* AOwner);
  ~ThxCustomControl() override;

  void WndProc(TMessage& Message) override;
  void Loaded() override;
  void ChangeScale(int M, int D) override;
  void Invalidate() override;
  // Paints what waits now; skipped while the control paints.
  virtual void Update();

  // Nested; true on the outermost lock and on the unlock that ends it.
  bool LockPaint();
  bool UnLockPaint();
  int LockPaintCount() const { return FLockPaintCount.Count(); }

  // Invalidates R of the window (nothing for an empty R); marks the control
  // as wanting a repaint when the window is its own.
  bool InvalidateRectEx(HWND Wnd, const TRect& R, bool Erase);
  // Moves the pixels of ScrollRect (the client area when null), limited to
  // ClipRect when given, by DX, DY within the window; the uncovered part is
  // repainted and its bounding box goes to UpdateRect when given. Virtual
  // so that descendants can watch scrolling.
  virtual bool ScrollWindowEx(HWND Wnd, int DX, int DY, const TRect* ScrollRect, const TRect* ClipRect = nullptr,
                              TRect* UpdateRect = nullptr);
  // The top-level window's handle.
  HWND GetTopParentHandle();

  std::function<void(ThxCustomControl*)> OnThemeChanged;

  bool Scaled() const { return FScaled; }
  void SetScaled(bool Value) { FScaled = Value; }
  bool QuickPaint() const { return FQuickPaint; }
  void SetQuickPaint(bool Value) { FQuickPaint = Value; }
  bool WantInvalidate() const { return FWantInvalidate; }
  void SetWantInvalidate(bool Value) { FWantInvalidate = Value; }
  bool DoubleBuffered() const override { return FDoubleBuffered; }
  void SetDoubleBuffered(bool Value) override { FDoubleBuffered = Value; }
  bool ParentBackground() const { return FParentBackground; }
  void SetParentBackground(bool Value);
  TRect PaintRect() { return GetPaintRect(); }
  uint16_t RedrawFlags() { return GetRedrawFlags(); }
  int DefaultEditSize() const { return GetDefaultEditSize(); }
  int PixelsPerInch() const { return GetPixelsPerInch(); }
  double ScaledPercent() const { return GetScaledPercent(); }
  ThxBorderStyle BorderStyleEx() const { return FBorderStyleEx; }
  void SetBorderStyleEx(ThxBorderStyle Value);
  ThxBorderColors& BorderColors() { return *FBorderColors; }
  void SetBorderColors(const ThxBorderColors& Value) { FBorderColors->Assign(Value); }
  // Inside a print of the control (PaintControlToDC).
  bool InPaintCopy() const { return FPaintCopy > 0; }
  int InPaintCount() const { return FInPaint; }

  virtual void DoThemeChanged();
  // 1: a height change repaints everything, 2: a width change does.
  virtual uint16_t GetRedrawFlags();
  virtual TRect GetPaintRect();
  virtual void PaintBackground(ThxCanvas& DC);
  void DrawNonClient(ThxCanvas& DC);
  void DrawNonClient(ThxCanvas& DC, TRect& R) override;
  virtual bool WantQuickPaint() { return false; }

 protected:
  int GetDefaultEditSize() const;
  int GetPixelsPerInch() const;
  double GetScaledPercent() const;

  void CreateWnd() override;
  void CalcNonClient(TRect& Rect) override;
  void PaintNonClient(ThxCanvas& Canvas) override;
  // The control's Paint, with the opaque children clipped away.
  void PaintWindow(ThxCanvas& Canvas) override;
  bool Loading() const { return InState(csLoading); }

 private:
  friend class ThxPaintCopyScope;
  void ReFrame();
  void WMPaint(TMessage& Message);
  void WMSize(TMessage& Message);
  bool IsWindowSystemPaint(ThxCanvas* Canvas) const;

  std::unique_ptr<ThxBorderColors> FBorderColors;
  ThxBorderStyle FBorderStyleEx = sbsNone;
  bool FScaled = true;
  bool FQuickPaint = false;
  int FInPaint = 0;
  int FLastWidth = 0, FLastHeight = 0;
  bool FWantInvalidate = false;
  ThxPaintLockCount FLockPaintCount;
  bool FRedrawFlagSet = false;
  bool FLoaded = false;
  bool FDoubleBuffered = false;
  bool FParentBackground = false;
  int FPaintCopy = 0;
};

class ThxCustomControlState : public ThxCustomControl {
 public:
  explicit ThxCustomControlState(ThxComponent* AOwner);
  ~ThxCustomControlState() override;
  void WndProc(TMessage& Message) override;

  // Invalidates unless loading or without a window.
  void ThemeInvalidate();
  const ThxThemeState& CurState() const { return FCurState; }
  const ThxThemeState& LastState() const { return FLastState; }
  uint16_t MouseLeaveTimerHandle() const { return FMouseLeaveTimerHandle; }

  // Whether the mouse at P (client coordinates) makes the control hot.
  virtual bool WantHotTracking(const TPoint& P) { return true; }
  virtual void UpdateHotState(bool Leaving);

 protected:
  uint16_t FMouseLeaveTimerHandle = 0;
  ThxThemeState FCurState;
  ThxThemeState FLastState;
};

// The WM_ERASEBKGND handler of all own controls: erases only in the
// buffered pass (both parameters the same canvas) or before the form was
// first shown; the parent's background or PaintBackground. Result 1.
void EraseControlBackground(ThxControl* Control, TMessage& Message, bool ParentBackground,
                            const ThxPaintBackgroundProc& PaintBackground, ThxControl* Sender);
// Paints the control (and with PRF_CHILDREN its windowed children) into DC
// at (Left, Top), leaving Skip out.
void PaintControlToDC(ThxControl* Control, ThxCanvas& DC, uint32_t Flags, int Left, int Top,
                      ThxControl* Skip = nullptr);
// A bitmap of the control's size with the whole control printed into it.
std::unique_ptr<TVCLBitmap> PaintControlToBitmap(ThxControl* Control);
// Every windowed sibling behind the control that overlaps it, painted into
// DC (the control's client coordinates).
void PaintSiblingsBehind(ThxControl* Control, ThxCanvas& DC);
// R (the window rectangle) shrunk to the control's client area.
void ShrinkToClientInset(const ThxWinControl* Control, TRect& R);
// WM_ERASEBKGND (through EraseControlBackground) and WM_PRINT (through
// PaintControlToDC) as every own control answers them; false for other
// messages.
bool HandleOwnPaintMessage(ThxControl* Control, TMessage& Message, bool ParentBackground,
                           const ThxPaintBackgroundProc& PaintBackground);
// VisibleReady of the nearest form up the chain; true without one.
bool IsFormVisibleReady(ThxControl* Control);
// The hot-tracking step shared by the control-state classes: which control
// the cursor is over, and whether it is Control or inside it.
bool IsCursorOverControl(ThxWinControl* Control, TPoint& ClientPoint);
// A window other than the control and its descendants holds the mouse.
bool IsMouseCapturedElsewhere(ThxWinControl* Control);

}  // namespace zv
