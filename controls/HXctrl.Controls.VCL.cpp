/*
 * Gives the themed custom controls their painting, borders, redraw locks, scrolling and hot
 * tracking. WndProc sends a WM_PAINT to WMPaint, which either draws straight on the given canvas
 * or performs an erase and a WM_PRINTCLIENT into a buffer that then goes to the window.
 * PaintControlToDC prints a control and its child windows onto any canvas, and serves WM_PRINT,
 * bitmaps and the siblings seen behind a control. FInPaint counts the running paint messages and
 * FPaintCopy the running prints, and the drawing code reads them to tell a real window pass from a
 * copy. The hot state is refreshed by mouse messages and by a repeating timer while the control is
 * hot.
 */
#include "HXctrl.Controls.VCL.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QWidget>

#include "HX.Bitmap.VCL.h"
#include "HX.Controls.Widget.h"
#include "HX.DPIHelper.VCL.h"
#include "HX.SysUtils.h"
#include "HX.Themes.VCL.h"
#include "HX.WinBufferedPaint.VCL.h"
#include "HX.WinUtils.VCL.h"
#include "HXform.Base.VCL.h"

namespace zv {

namespace {

constexpr int DefaultEditHeight = 21;
constexpr int UnscaledPixelsPerInch = 96;
constexpr uintptr_t HotTimerId = 1;
constexpr uint32_t HotTimerInterval = 500;

bool IsEmptyRect(const TRect& R) { return R.Width() <= 0 || R.Height() <= 0; }

// Where the client area lies in the control's window.
TPoint ClientOffset(const ThxControl* Control) {
  // A control without a window of its own has no inset, so its client area starts at 0,0.
  auto* win = dynamic_cast<const ThxWinControl*>(Control);
  return win ? TPoint(win->ClientInset().Left, win->ClientInset().Top) : TPoint(0, 0);
}

// Paints now what waits in the window that holds the control.
void UpdateWindowNow(ThxWinControl* Control) {
  // The update request belongs to the top window, so other controls with waiting paints in that
  // window are painted as well.
  QWidget* w = Control->Widget();
  if (w && w->isVisible()) QCoreApplication::sendPostedEvents(w->window(), QEvent::UpdateRequest);
}

// Creates the handles from the outside in, children after their parent, so that a control not yet
// shown can be printed.
void EnsureHandles(ThxWinControl* Control) {
  Control->HandleNeeded();
  for (int i = 0; i < Control->ControlCount(); ++i)
    if (auto* win = dynamic_cast<ThxWinControl*>(Control->Controls(i))) EnsureHandles(win);
}

}  // namespace

// Marks a control as being printed for the length of a scope.
class ThxPaintCopyScope {
 public:
  // For a control that is not a ThxCustomControl the pointer is null and the scope does nothing. A
  // counter rather than a flag lets prints of the same control nest.
  explicit ThxPaintCopyScope(ThxControl* Control) : FControl(dynamic_cast<ThxCustomControl*>(Control)) {
    if (FControl) ++FControl->FPaintCopy;
  }
  ~ThxPaintCopyScope() {
    if (FControl) --FControl->FPaintCopy;
  }
  ThxPaintCopyScope(const ThxPaintCopyScope&) = delete;
  ThxPaintCopyScope& operator=(const ThxPaintCopyScope&) = delete;

 private:
  ThxCustomControl* FControl;
};

namespace {

// SaveDC on construction, RestoreDC of that level at the end of the scope.
class TSavedDC {
 public:
  // Keeping the level means that saves left open deeper in the scope are undone too.
  explicit TSavedDC(ThxCanvas& DC) : FDC(DC), FLevel(DC.SaveDC()) {}
  ~TSavedDC() { FDC.RestoreDC(FLevel); }
  TSavedDC(const TSavedDC&) = delete;
  TSavedDC& operator=(const TSavedDC&) = delete;

 private:
  ThxCanvas& FDC;
  int FLevel;
};

}  // namespace

// The search starts with Control itself and returns the nearest form. A null Control gives null,
// so callers may pass Parent() unchecked.
ThxForm* GetControlForm(const ThxControl* Control) {
  for (const ThxControl* c = Control; c; c = c->Parent())
    if (auto* form = dynamic_cast<const ThxForm*>(c)) return const_cast<ThxForm*>(form);
  return nullptr;
}

// ---------------------------------------------------------------------------
// ThxCustomControl

ThxCustomControl::ThxCustomControl(ThxComponent* AOwner)
    : ThxWinControl(AOwner), FBorderColors(std::make_unique<ThxBorderColors>()) {
  // The pixels stay on a resize; GetRedrawFlags decides what repaints.
  Widget()->setAttribute(Qt::WA_StaticContents);
  FBorderColors->OnChange = [this](ThxPersistent*) { ReFrame(); };
}

// The handler captures this, so it is detached before the members go and cannot reach ReFrame on a
// half-destroyed control.
ThxCustomControl::~ThxCustomControl() {
  Destroying();
  FBorderColors->OnChange = nullptr;
}

// The bounds come before Realign because a new border changes the client area the children are
// aligned in. The inherited Invalidate is used, which leaves FWantInvalidate as it was.
void ThxCustomControl::ReFrame() {
  if (!HandleAllocated()) return;
  UpdateBoundsLow();
  Realign();
  ThxWinControl::Invalidate();
}

void ThxCustomControl::SetBorderStyleEx(ThxBorderStyle Value) {
  if (FBorderStyleEx == Value) return;
  FBorderStyleEx = Value;
  ReFrame();
}

void ThxCustomControl::SetParentBackground(bool Value) {
  if (FParentBackground == Value) return;
  FParentBackground = Value;
  ThxWinControl::Invalidate();
}

void ThxCustomControl::CreateWnd() {
  ThxWinControl::CreateWnd();
  DoThemeChanged();
}

void ThxCustomControl::Loaded() {
  ThxWinControl::Loaded();
  FLoaded = true;
}

void ThxCustomControl::ChangeScale(int M, int D) {
  if (FScaled) ThxWinControl::ChangeScale(M, D);
}

// FLoaded is set at the end of Loaded, so a window created before that does not fire the event.
void ThxCustomControl::DoThemeChanged() {
  if (FLoaded && OnThemeChanged) OnThemeChanged(this);
}

// Bit 1 asks WMSize for a repaint when the height changes, bit 2 when the width changes; 3 is
// both. The answer is 0 once a WM_PAINT has cleared FWantInvalidate.
uint16_t ThxCustomControl::GetRedrawFlags() { return FWantInvalidate ? 3 : 0; }

TRect ThxCustomControl::GetPaintRect() {
  TRect r;
  GetClientOpaqueFreeRect(this, r);
  return r;
}

void ThxCustomControl::PaintBackground(ThxCanvas& DC) {
  DC.Brush.Style = bsSolid;
  DC.Brush.Color = Color();
  DC.FillRect(ClientRect());
}

void ThxCustomControl::DrawNonClient(ThxCanvas& DC) {
  TRect r(0, 0, Width(), Height());
  DrawNonClient(DC, r);
}

// R comes in as the whole control and goes out as the client area, which PaintControlToDC uses to
// place the client. It must shrink exactly as in CalcNonClient, or a printed control would differ
// from the one on screen.
void ThxCustomControl::DrawNonClient(ThxCanvas& DC, TRect& R) {
  if (FBorderStyleEx == sbsNone) {
    // The plain window edge of the control library.
    ThxWinControl::PaintNonClient(DC);
    ShrinkToClientInset(this, R);
    return;
  }
  ThxThemes::DrawThemedBorders(DC, this, false, FBorderColors.get(), FBorderStyleEx);
  ThxThemes::AdjustThemedBorderRect(R, FBorderStyleEx, FBorderColors.get());
}

void ThxCustomControl::CalcNonClient(TRect& Rect) {
  if (FBorderStyleEx == sbsNone) ThxWinControl::CalcNonClient(Rect);
  else ThxThemes::AdjustThemedBorderRect(Rect, FBorderStyleEx, FBorderColors.get());
}

void ThxCustomControl::PaintNonClient(ThxCanvas& Canvas) { DrawNonClient(Canvas); }

void ThxCustomControl::PaintWindow(ThxCanvas& Canvas) {
  // Excluding the children narrows the clip; the saved state gives the caller its canvas back
  // unchanged.
  TSavedDC saved(Canvas);
  // Only the control's own pass leaves its windows to paint themselves: a
  // copy asked for by a transparent child (its background) must cover that
  // child too, or the child's buffer stays empty and shows black.
  if (IsWindowSystemPaint(&Canvas)) ExcludeOpaqueChildren(this, Canvas);
  Canvas.Font = Font();
  Paint(Canvas);
}

// An unscaled control, or one outside a form, gets the fixed 21 pixels; otherwise the form
// decides.
int ThxCustomControl::GetDefaultEditSize() const {
  if (!FScaled) return DefaultEditHeight;
  ThxForm* form = GetControlForm(Parent());
  return form ? form->DefaultEditSize() : DefaultEditHeight;
}

int ThxCustomControl::GetPixelsPerInch() const {
  ThxForm* form = GetControlForm(Parent());
  return form ? form->PixelsPerInch() : UnscaledPixelsPerInch;
}

double ThxCustomControl::GetScaledPercent() const { return FScaled ? GetControlScaledPercent(Parent()) : 1.0; }

HWND ThxCustomControl::GetTopParentHandle() {
  ThxWinControl* top = this;
  while (top->Parent()) top = top->Parent();
  return top->Handle();
}

void ThxCustomControl::Invalidate() {
  FWantInvalidate = true;
  ThxWinControl::Invalidate();
}

// An update asked for by paint code is ignored, since sending the paint now would enter the
// painting a second time.
void ThxCustomControl::Update() {
  if (FInPaint > 0) return;
  UpdateWindowNow(this);
}

// FWantInvalidate is set just for the control's own window, as another window's repaint says
// nothing about this one. False means an empty rectangle or a handle with no control.
bool ThxCustomControl::InvalidateRectEx(HWND Wnd, const TRect& R, bool Erase) {
  if (IsEmptyRect(R)) return false;
  if (HandleAllocated() && Wnd == Handle()) FWantInvalidate = true;
  ThxWinControl* target = FindControl(Wnd);
  if (!target) return false;
  target->InvalidateChildArea(R);
  return true;
}

bool ThxCustomControl::ScrollWindowEx(HWND Wnd, int DX, int DY, const TRect* ScrollRect, const TRect* ClipRect,
                                      TRect* UpdateRect) {
  ThxWinControl* target = FindControl(Wnd);
  if (!target || !target->Widget()) return false;
  QRect area = ToQRect(ScrollRect ? *ScrollRect : target->ClientRect());
  if (ClipRect) area &= ToQRect(*ClipRect);
  // The part of the area that the moved pixels no longer cover. With an area 100 wide and DX = -10
  // the pixels land on -10 to 90, leaving 90 to 100. A diagonal scroll leaves an L shape, whose
  // bounding rectangle in UpdateRect is the whole area.
  const QRegion uncovered = QRegion(area) - QRegion(area.translated(DX, DY));
  if (UpdateRect) *UpdateRect = uncovered.isEmpty() ? TRect() : FromQRect(uncovered.boundingRect());
  if (area.isEmpty()) return true;
  // The rectangles are in client coordinates while the widget includes the border, so the area is
  // shifted by the inset.
  const TRect inset = target->ClientInset();
  target->Widget()->scroll(DX, DY, area.translated(inset.Left, inset.Top));
  return true;
}

// True is returned for the outermost unlock: a count of 2 goes to 1 and gives false, then to 0 and
// gives true. An unmatched call throws and leaves the count at 0.
bool ThxPaintLockCount::Unlock() {
  if (FCount <= 0) {
    FCount = 0;
    throw EInvalidOperation("UnLockPaint without LockPaint");
  }
  return --FCount == 0;
}

bool ThxCustomControl::LockPaint() {
  if (!FLockPaintCount.Lock()) return false;
  // Remembers whether redraw was really switched off, so that UnLockPaint switches it on again for
  // just that case, even if Visible changed in between.
  FRedrawFlagSet = Visible();
  if (FRedrawFlagSet) Perform(WM_SETREDRAW, 0);
  return true;
}

bool ThxCustomControl::UnLockPaint() {
  if (!FLockPaintCount.Unlock()) return false;
  if (FRedrawFlagSet) {
    FRedrawFlagSet = false;
    Perform(WM_SETREDRAW, 1);
  }
  return true;
}

// A print can run while a paint pass is under way; the FPaintCopy test keeps it from being taken
// for the window's own pass.
bool ThxCustomControl::IsWindowSystemPaint(ThxCanvas* Canvas) const {
  return Canvas && InPaintPass() && FPaintCopy == 0;
}

// The inherited handler runs first so that Width and Height are the new ones. Going from 100x20 to
// 100x30 repaints if bit 1 is set; bit 2 alone would not do it.
void ThxCustomControl::WMSize(TMessage& Message) {
  ThxWinControl::WndProc(Message);
  uint16_t flags = GetRedrawFlags();
  if (((flags & 2) && Width() != FLastWidth) || ((flags & 1) && Height() != FLastHeight)) Invalidate();
  FLastWidth = Width();
  FLastHeight = Height();
}

void ThxCustomControl::WMPaint(TMessage& Message) {
  // Cleared before any drawing, so that finding it set at the end means something invalidated the
  // control during this paint.
  FWantInvalidate = false;
  auto* canvas = reinterpret_cast<ThxCanvas*>(Message.WParam);
  if (!Visible() && !InState(csDesigning)) {
    Message.Result = 1;
    return;
  }
  if (!canvas) return;
  ++FInPaint;
  // Lowers the count on each way out, exceptions included; a count left above 0 would block Update
  // for good.
  struct Leave {
    int& Count;
    ~Leave() { --Count; }
  } leave{FInPaint};
  const bool system = IsWindowSystemPaint(canvas);
  // Copies are drawn directly even for a double-buffered control, as their canvas already belongs
  // to whoever asked for the print.
  if (!FDoubleBuffered || !system) {
    // A pass of the window system erases first, as BeginPaint would.
    if (system) Perform(WM_ERASEBKGND, Message.WParam, 0);
    ThxWinControl::WndProc(Message);
    return;
  }
  std::unique_ptr<ThxWinBufferedPaint> buffer =
      ThxWinBufferedPaint::hxBeginBufferedPaint(this, *canvas, GetPaintRect(), canvas->ClipRect());
  if (!buffer) {
    // No buffer: paint straight on the window rather than leave the area
    // as it was.
    Perform(WM_ERASEBKGND, Message.WParam, static_cast<LPARAM>(Message.WParam));
    Perform(WM_PRINTCLIENT, Message.WParam, PRF_CLIENT);
    return;
  }
  // The canvas is passed in both parameters, which is how EraseControlBackground recognises a
  // buffered erase and fills the background.
  auto dc = reinterpret_cast<WPARAM>(&buffer->Canvas());
  Perform(WM_ERASEBKGND, dc, static_cast<LPARAM>(dc));
  Perform(WM_PRINTCLIENT, dc, PRF_CLIENT);
  // An invalidation while painting means another paint follows: this
  // buffer is already out of date.
  ThxWinBufferedPaint::hxEndBufferedPaint(buffer, !FWantInvalidate);
}

void ThxCustomControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT:
      WMPaint(Message);
      return;
    case WM_PRINTCLIENT: {
      // The message goes to the inherited handler, not to WMPaint, so the print that WMPaint sends
      // for its buffer does not start another buffer.
      TMessage paint{WM_PAINT, Message.WParam, 0, 0};
      ThxWinControl::WndProc(paint);
      return;
    }
    case WM_ERASEBKGND:
    case WM_PRINT:
      // Without a parent there is no parent background to show, so the control fills itself with
      // its own colour.
      HandleOwnPaintMessage(this, Message, FParentBackground && Parent(),
                            [this](ThxControl*, ThxCanvas& DC) { PaintBackground(DC); });
      return;
    case WM_SIZE:
      WMSize(Message);
      return;
    case WM_HX_THEMEREFRESH:
      ThxWinControl::WndProc(Message);
      DoThemeChanged();
      return;
    default:
      ThxWinControl::WndProc(Message);
  }
}

// ---------------------------------------------------------------------------
// Hot tracking

bool IsCursorOverControl(ThxWinControl* Control, TPoint& ClientPoint) {
  QWidget* own = Control->Widget();
  if (!own || !qApp) return false;
  const QPoint pos = QCursor::pos();
  QWidget* under = QApplication::widgetAt(pos);
  // Child widgets count as part of the control, while a window lying over it does not. ClientPoint
  // is written only when the result is true.
  if (!under || (under != own && !own->isAncestorOf(under))) return false;
  const QPoint local = own->mapFromGlobal(pos);
  const TRect inset = Control->ClientInset();
  // The point can be negative over the border: 1 pixel from the left edge with an inset of 2 gives
  // -1.
  ClientPoint = TPoint(local.x() - inset.Left, local.y() - inset.Top);
  return true;
}

// A grab by the control itself or by a widget inside it does not count, nor does the absence of a
// grab.
bool IsMouseCapturedElsewhere(ThxWinControl* Control) {
  QWidget* grabber = QWidget::mouseGrabber();
  QWidget* own = Control->Widget();
  return grabber && own && grabber != own && !own->isAncestorOf(grabber);
}

ThxCustomControlState::ThxCustomControlState(ThxComponent* AOwner) : ThxCustomControl(AOwner) {
  FCurState.Enabled = true;
  FLastState.Enabled = true;
}

ThxCustomControlState::~ThxCustomControlState() {
  Destroying();
  if (FMouseLeaveTimerHandle != 0 && HandleAllocated()) KillTimer(Handle(), HotTimerId);
}

void ThxCustomControlState::ThemeInvalidate() {
  if (!Loading() && HandleAllocated()) Invalidate();
}

// Losing the hot state takes effect at once and is painted by Update, while gaining it comes
// afterwards and needs the mouse to be free. A disabled control is never hot, because the cursor
// test requires Enabled.
void ThxCustomControlState::UpdateHotState(bool Leaving) {
  if (InState(csDesigning) || !HandleAllocated()) return;
  bool hot = false;
  TPoint p;
  const bool over = !Leaving && Enabled() && IsCursorOverControl(this, p);
  if (over) hot = WantHotTracking(p);
  if (!hot && FCurState.MouseOver) {
    FCurState.MouseOver = false;
    ThemeInvalidate();
  }
  Update();
  if (over) {
    // Returns with the timer untouched, so one already running checks again at its next tick.
    if (IsMouseCapturedElsewhere(this)) return;
    if (hot && !FCurState.MouseOver) {
      FCurState.MouseOver = true;
      ThemeInvalidate();
    }
  }
  if (hot) {
    if (FMouseLeaveTimerHandle != 0) KillTimer(Handle(), FMouseLeaveTimerHandle);
    // Restarted at each hot update. Its tick calls UpdateHotState again after 500 ms, so the hot
    // state ends even if no leave message arrives.
    FMouseLeaveTimerHandle = static_cast<uint16_t>(SetTimer(Handle(), HotTimerId, HotTimerInterval));
  } else {
    if (HandleAllocated() && FMouseLeaveTimerHandle != 0) KillTimer(Handle(), HotTimerId);
    FMouseLeaveTimerHandle = 0;
  }
}

void ThxCustomControlState::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_ENABLEDCHANGED: {
      ThxCustomControl::WndProc(Message);
      // Set before UpdateHotState, since that call may paint and must find the new state.
      FCurState.Enabled = Enabled();
      UpdateHotState(false);
      TRect box;
      if (HandleAllocated() && Visible()) GetVisibleClientBox(this, box);
      // The box stays empty without a handle or while hidden. Nothing is on view then, so the last
      // state takes the new value at once and no difference remains.
      if (IsEmptyRect(box)) FLastState.Enabled = Enabled();
      Invalidate();
      return;
    }
    case CM_MOUSEENTER:
      ThxCustomControl::WndProc(Message);
      UpdateHotState(false);
      return;
    case CM_MOUSELEAVE:
      ThxCustomControl::WndProc(Message);
      UpdateHotState(true);
      return;
    case WM_TIMER:
      // A tick that arrives after the timer was given up finds the handle 0 and goes to the
      // inherited handler.
      if (Message.WParam == HotTimerId && FMouseLeaveTimerHandle != 0) {
        UpdateHotState(false);
        return;
      }
      ThxCustomControl::WndProc(Message);
      return;
    default:
      ThxCustomControl::WndProc(Message);
  }
}

// ---------------------------------------------------------------------------
// Shared paint procedures

bool IsFormVisibleReady(ThxControl* Control) {
  // A control outside any form counts as ready.
  ThxForm* form = GetControlForm(Control);
  return !form || form->VisibleReady();
}

void EraseControlBackground(ThxControl* Control, TMessage& Message, bool ParentBackground,
                            const ThxPaintBackgroundProc& PaintBackground, ThxControl* Sender) {
  // The message is reported as handled even when nothing gets painted below.
  Message.Result = 1;
  auto* dc = reinterpret_cast<ThxCanvas*>(Message.WParam);
  if (!dc) return;
  const bool bufferedPass = Message.WParam == static_cast<WPARAM>(Message.LParam);
  // A plain erase fills the background only while the form is not yet ready; buffered passes and
  // prints go on in either case.
  if (!bufferedPass && IsFormVisibleReady(Control)) return;
  if (ParentBackground) PaintParentBackground(Control, *dc, true);
  else if (PaintBackground) PaintBackground(Sender, *dc);
}

void ShrinkToClientInset(const ThxWinControl* Control, TRect& R) {
  // The inset is the client rectangle measured from the control's corner, not four margins, so
  // Right and Bottom are added to Left and Top. For a 100x20 control with a 2 pixel border it is
  // (2,2,98,18), and R (10,10,110,30) becomes (12,12,108,28).
  const TRect inset = Control->ClientInset();
  R = TRect(R.Left + inset.Left, R.Top + inset.Top, R.Left + inset.Right, R.Top + inset.Bottom);
}

bool HandleOwnPaintMessage(ThxControl* Control, TMessage& Message, bool ParentBackground,
                           const ThxPaintBackgroundProc& PaintBackground) {
  if (Message.Msg == WM_ERASEBKGND) {
    EraseControlBackground(Control, Message, ParentBackground, PaintBackground, Control);
    return true;
  }
  if (Message.Msg != WM_PRINT) return false;
  // A print without a canvas draws nothing but still counts as handled.
  if (Message.WParam)
    PaintControlToDC(Control, *reinterpret_cast<ThxCanvas*>(Message.WParam), static_cast<uint32_t>(Message.LParam), 0,
                     0);
  return true;
}

void PaintControlToDC(ThxControl* Control, ThxCanvas& DC, uint32_t Flags, int Left, int Top, ThxControl* Skip) {
  if (!Control) return;
  if ((Flags & PRF_CHECKVISIBLE) && !Control->Visible()) return;
  auto* win = dynamic_cast<ThxWinControl*>(Control);
  if (win) EnsureHandles(win);
  // Must stand before any drawing, so that WMPaint skips its buffer and PaintWindow does not cut
  // out the children.
  ThxPaintCopyScope copy(Control);
  TSavedDC saved(DC);
  // The origin moves first, so the clip and everything after it are in the control's own
  // coordinates.
  DC.MoveWindowOrg(Left, Top);
  TRect r(0, 0, Control->Width(), Control->Height());
  DC.IntersectClipRect(r);
  if (win && (Flags & PRF_NONCLIENT)) {
    // Clip changes made while drawing the border must not reach the client part.
    TSavedDC ring(DC);
    if (auto* painter = dynamic_cast<IhxNonClientPainter*>(Control)) {
      painter->DrawNonClient(DC, r);
    } else {
      win->Perform(WM_NCPAINT, reinterpret_cast<WPARAM>(&DC));
      // WM_NCPAINT hands back no rectangle, so the client area is taken from the inset.
      r = win->ClientInset();
    }
  } else if (win) {
    r = win->ClientInset();
  }
  {
    TSavedDC client(DC);
    // With r = (2,2,98,18) the origin moves by 2,2 and the clip is 96x16, which keeps the client
    // painting off the border.
    DC.MoveWindowOrg(r.Left, r.Top);
    DC.IntersectClipRect(TRect(0, 0, r.Width(), r.Height()));
    auto dc = reinterpret_cast<WPARAM>(&DC);
    if (win) {
      if (Flags & PRF_ERASEBKGND) win->Perform(WM_ERASEBKGND, dc, static_cast<LPARAM>(dc));
      if (Flags & PRF_CLIENT) win->Perform(WM_PAINT, dc);
    } else if (Flags & PRF_CLIENT) {
      Control->Paint(DC);
    }
    if (win && (Flags & PRF_CHILDREN)) {
      // Parent-painted children came with the parent's WM_PAINT.
      for (int i = 0; i < win->ControlCount(); ++i) {
        ThxControl* child = win->Controls(i);
        // Skip is handed down through all levels, so a control that asks for its background is not
        // printed into it.
        if (child == Skip || !child->IsWindowed()) continue;
        if ((Flags & PRF_CHECKVISIBLE) && !child->Visible()) continue;
        // The origin is already at the client area, so the child's Left and Top fit as they are.
        PaintControlToDC(child, DC, PRF_ALL, child->Left(), child->Top(), Skip);
      }
    }
  }
}

std::unique_ptr<TVCLBitmap> PaintControlToBitmap(ThxControl* Control) {
  // Negative sizes count as 0, and an empty bitmap is returned unpainted. A hidden control gives a
  // bitmap of its size with nothing drawn on it.
  auto bitmap = std::make_unique<TVCLBitmap>(std::max(Control->Width(), 0), std::max(Control->Height(), 0));
  if (bitmap->Empty()) return bitmap;
  ThxCanvas canvas(bitmap->Image());
  PaintControlToDC(Control, canvas, PRF_CHECKVISIBLE | PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN, 0,
                   0);
  return bitmap;
}

void PaintSiblingsBehind(ThxControl* Control, ThxCanvas& DC) {
  ThxWinControl* parent = Control ? Control->Parent() : nullptr;
  if (!parent) return;
  const QRect own = ToQRect(Control->BoundsRect());
  const TPoint inset = ClientOffset(Control);
  for (int i = 0; i < parent->ControlCount(); ++i) {
    ThxControl* sibling = parent->Controls(i);
    // Controls earlier in the parent's list lie further back, so the walk ends at the control
    // itself.
    if (sibling == Control) break;
    if (!sibling->IsWindowed() || !own.intersects(ToQRect(sibling->BoundsRect()))) continue;
    TSavedDC saved(DC);
    // Moves the sibling into the control's client coordinates: a sibling at 30 and a control at 50
    // with an inset of 2 give dx = -22.
    const int dx = sibling->Left() - Control->Left() - inset.X, dy = sibling->Top() - Control->Top() - inset.Y;
    DC.IntersectClipRect(TRect(dx, dy, dx + sibling->Width(), dy + sibling->Height()));
    PaintControlToDC(sibling, DC, PRF_ALL, dx, dy, Control);
  }
}

}  // namespace zv
