/*
 * Gives controls a window in the Windows manner on top of QWidget. ZvControlWidget turns Qt events
 * into messages and sends them with Perform; ThxWinControl::WndProc then passes them to handlers,
 * to children painted by their parent, or to the paint methods. FClientInset, worked out by
 * RecalcNonClient, ties the two coordinate systems together: widget points include the frame,
 * client points do not. FControls holds the children from back to front and FTabList the windowed
 * ones in tab order. Size normally flows from control to widget, and back only for a top-level
 * window.
 */
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

#include "HX.Controls.Widget.h"
#include "HX.Controls.h"
#include "HX.DelayedPaint.VCL.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HX.WinUtils.VCL.h"

namespace zv {

void RegisterHandle(HWND Handle, ThxWinControl* Control);
void UnregisterHandle(HWND Handle);
HWND NewHandleNumber();
void DisposeTimer(QTimer* Timer);
void SetKeyboardShiftState(TShiftState State);
TShiftState KeyboardShiftState();

// ---------------------------------------------------------------------------
// The widget

ZvControlWidget::ZvControlWidget(ThxWinControl* Control, QWidget* Parent) : QWidget(Parent), FControl(Control) {
  // Qt does not erase the background for such a widget, so the control has to cover its whole area
  // itself; PaintWindow and PaintNonClient do that by default.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Not a tab stop yet: focused in code, by the keys or by itself, never by
  // Qt for a click.
  setFocusPolicy(Qt::TabFocus);
  // Without tracking Qt reports moves only while a button is down, and WndProc could not tell
  // which parent-painted child the mouse is over.
  setMouseTracking(true);
}

void ZvControlWidget::paintEvent(QPaintEvent* event) {
  if (!FControl) return;
  QPainter painter(this);
  FControl->DeliverPaint(painter, event->rect());
}

// Sends one key message and, on a press, a character message for each UTF-16 unit of the text. The
// shift state is stored first because WndProc reads it from there when it calls KeyDown or KeyUp.
void ZvControlWidget::SendKey(unsigned Msg, QKeyEvent* event) {
  if (!FControl) return;
  TShiftState shift = QtModifiersToShift(static_cast<int>(event->modifiers()));
  SetKeyboardShiftState(shift);
  uint16_t vk = QtKeyToVK(event->key(), static_cast<int>(event->modifiers()));
  bool alt = (shift & platform::ssAlt) != 0;
  bool down = Msg == WM_KEYDOWN;
  if (vk != 0) {
    unsigned msg = alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : Msg;
    // The low word is the repeat count, here 1; bit 30 says that the key was down before, as
    // Windows does for auto-repeat.
    FControl->Perform(msg, vk, event->isAutoRepeat() ? (1 | (1 << 30)) : 1);
  }
  if (down && FControl) {
    // Of the control characters Enter, Backspace and Escape pass; Tab and codes such as 0x01 for
    // Ctrl+A are dropped. The text is sent whatever the key message answered.
    for (QChar c : event->text())
      if (c.unicode() >= 0x20 || c.unicode() == '\r' || c.unicode() == '\b' || c.unicode() == 0x1B)
        FControl->Perform(alt ? WM_SYSCHAR : WM_CHAR, c.unicode(), 1);
  }
  // An ignored key event would travel on to the parent widget, and the parent control would get
  // the same key again.
  event->accept();
}

void ZvControlWidget::keyPressEvent(QKeyEvent* event) { SendKey(WM_KEYDOWN, event); }
void ZvControlWidget::keyReleaseEvent(QKeyEvent* event) { SendKey(WM_KEYUP, event); }

namespace {

// Qt's buttons() is the state after the event, so a release no longer carries the button let go.
WPARAM MouseKeys(QMouseEvent* event) {
  WPARAM keys = 0;
  Qt::MouseButtons b = event->buttons();
  if (b & Qt::LeftButton) keys |= MK_LBUTTON;
  if (b & Qt::RightButton) keys |= MK_RBUTTON;
  if (b & Qt::MiddleButton) keys |= MK_MBUTTON;
  if (event->modifiers() & Qt::ShiftModifier) keys |= MK_SHIFT;
  if (event->modifiers() & Qt::ControlModifier) keys |= MK_CONTROL;
  return keys;
}

// WM_LBUTTONDOWN is 0x0201, so right gives 0x0204 and middle 0x0207. Other buttons give 0, which
// SendMouse drops.
unsigned ButtonMessage(Qt::MouseButton button, unsigned left) {
  // left is the WM_LBUTTON* message; the right and middle ones follow by 3 and 6.
  switch (button) {
    case Qt::LeftButton: return left;
    case Qt::RightButton: return left + 3;
    case Qt::MiddleButton: return left + 6;
    default: return 0;
  }
}

}  // namespace

// Moves the point from widget to client coordinates: with an edge of 2 pixels, widget point 10,10
// is sent as 8,8. A point on the frame comes out negative or past the client size.
void ZvControlWidget::SendMouse(unsigned Msg, QMouseEvent* event) {
  if (!FControl || Msg == 0) return;
  TRect inset = FControl->ClientInset();
  QPoint p = event->position().toPoint();
  FControl->Perform(Msg, MouseKeys(event), MakeLParamPoint(p.x() - inset.Left, p.y() - inset.Top));
  event->accept();
}

void ZvControlWidget::mousePressEvent(QMouseEvent* event) {
  SendMouse(ButtonMessage(event->button(), WM_LBUTTONDOWN), event);
}
void ZvControlWidget::mouseReleaseEvent(QMouseEvent* event) {
  SendMouse(ButtonMessage(event->button(), WM_LBUTTONUP), event);
}
void ZvControlWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  SendMouse(ButtonMessage(event->button(), WM_LBUTTONDBLCLK), event);
}
void ZvControlWidget::mouseMoveEvent(QMouseEvent* event) { SendMouse(WM_MOUSEMOVE, event); }

void ZvControlWidget::wheelEvent(QWheelEvent* event) {
  if (!FControl) return;
  // As Windows sends it: the delta in the high word, a screen point.
  QPoint screen = event->globalPosition().toPoint();
  WPARAM keys = 0;
  if (event->modifiers() & Qt::ShiftModifier) keys |= MK_SHIFT;
  if (event->modifiers() & Qt::ControlModifier) keys |= MK_CONTROL;
  // A vertical delta wins when both are present; the horizontal one is used only if there is no
  // vertical one.
  int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
  uint32_t msg = event->angleDelta().y() != 0 ? WM_MOUSEWHEEL : WM_MOUSEHWHEEL;
  // The cast to 16 bits keeps the sign within the high word: -120 becomes 0xFF88. Without it the
  // sign bits would spread over the rest of WPARAM.
  FControl->Perform(msg, keys | (static_cast<WPARAM>(static_cast<uint16_t>(delta)) << 16),
                    MakeLParamPoint(screen.x(), screen.y()));
  event->accept();
}

void ZvControlWidget::enterEvent(QEnterEvent*) {
  if (FControl) FControl->Perform(CM_MOUSEENTER);
}
void ZvControlWidget::leaveEvent(QEvent*) {
  if (FControl) FControl->Perform(CM_MOUSELEAVE);
}
void ZvControlWidget::focusInEvent(QFocusEvent*) {
  if (FControl) FControl->Perform(WM_SETFOCUS);
}
void ZvControlWidget::focusOutEvent(QFocusEvent*) {
  if (FControl) FControl->Perform(WM_KILLFOCUS);
}

// Asks the control by WM_GETDLGCODE before Qt's focus handling sees Tab. With Ctrl or Alt held the
// key takes the usual way through QWidget::event; Shift is let through, since Shift+Tab arrives as
// Key_Backtab.
bool ZvControlWidget::event(QEvent* event) {
  if (FControl && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
        (FControl->Perform(WM_GETDLGCODE) & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) != 0) {
      // Qt would offer the key to the focus chain before the control.
      keyPressEvent(key);
      return true;
    }
  }
  return QWidget::event(event);
}

// Replaces Qt's focus chain with the controls' own tab order, searched from the outermost parent
// so that Tab can leave one container for the next.
bool ZvControlWidget::focusNextPrevChild(bool next) {
  if (!FControl) return QWidget::focusNextPrevChild(next);
  ThxWinControl* top = FControl;
  while (top->Parent()) top = top->Parent();
  // A window being disabled hands its focus on; with nowhere to go, Qt
  // clears the focus instead of leaving it on the disabled window.
  ThxWinControl* target = top->FindNextControl(FControl, next, true);
  if (target) target->SetFocus();
  // An enabled control with no target also answers true, so the focus stays where it is.
  return target || isEnabled();
}

void ZvControlWidget::resizeEvent(QResizeEvent*) {
  // Children are sized by their control, so their events end here. So does the echo of our own
  // setGeometry, whose size already matches; without that test SetBounds and this event would call
  // each other.
  if (!FControl || FControl->Parent() || (width() == FControl->Width() && height() == FControl->Height())) return;
  // A top-level window resized by the window system. Nothing resizes a
  // hidden one: what comes for it is a late notice of the size it was made
  // with (X reports 1x1), so its bounds stand and go back to the window.
  if (!isVisible()) {
    setGeometry(FControl->Left(), FControl->Top(), FControl->Width(), FControl->Height());
    return;
  }
  FControl->SetBounds(FControl->Left(), FControl->Top(), width(), height());
}

// ---------------------------------------------------------------------------
// ThxWinControl

ThxWinControl::ThxWinControl(ThxComponent* AOwner) : ThxControl(AOwner) {
  // The widget has no Qt parent until SetParent gives it one, and the destructor deletes it.
  FWidget = new ZvControlWidget(this, nullptr);
  FPadding.OnChange = [this] { Realign(); };
}

// The order matters: children go while this control and its widget are whole, because their
// widgets are Qt children of FWidget and would otherwise be deleted along with it. A windowed
// child takes itself off FControls through RemoveControl, which is what lets the loop end.
ThxWinControl::~ThxWinControl() {
  Destroying();
  for (auto& [id, timer] : FTimers) DisposeTimer(timer);
  FTimers.clear();
  // The children go first, newest first; each leaves its owner's list.
  while (!FControls.empty()) delete FControls.back();
  if (FParent) FParent->RemoveControl(this);
  DestroyWnd();
  auto* widget = static_cast<ZvControlWidget*>(FWidget);
  // Detached before it is deleted, so events that Qt sends during the deletion find no control.
  // FWidget is cleared for the same reason: Invalidate and others test it.
  widget->Detach();
  FWidget = nullptr;
  delete widget;
}

// The handle is made on first use, and again after DestroyWnd has cleared it.
HWND ThxWinControl::Handle() {
  if (!FHandle) CreateWnd();
  return FHandle;
}

void ThxWinControl::CreateWnd() {
  FHandle = NewHandleNumber();
  RegisterHandle(FHandle, this);
  // Comes after FHandle is set: the message sent here may lead to code that asks for Handle, which
  // would otherwise enter CreateWnd again.
  RecalcNonClient();
}

void ThxWinControl::DestroyWnd() {
  if (!FHandle) return;
  UnregisterHandle(FHandle);
  FHandle = 0;
}

void ThxWinControl::SetParent(ThxWinControl* AParent) {
  if (AParent == FParent) return;
  // Walks up from the new parent, so it refuses the control itself as well as its descendants,
  // before anything has changed.
  for (ThxWinControl* p = AParent; p; p = p->FParent)
    if (p == this) throw EInvalidOperation("A control cannot be a parent of its own parent");
  ThxControl::SetParent(AParent);
  // QWidget::setParent hides the widget, which is why visibility is set again below. A control
  // without a parent stays hidden. The bounds are applied anew because the widget's position
  // includes the parent's inset.
  FWidget->setParent(AParent ? AParent->FWidget : nullptr);
  UpdateBoundsLow();
  if (AParent) FWidget->setVisible(Visible());
}

void ThxWinControl::InsertControl(ThxControl* AControl) {
  AControl->FParent = this;
  // The end of the list is the front: PaintControls draws it last and ControlAtPos tries it first.
  FControls.push_back(AControl);
  if (auto* win = dynamic_cast<ThxWinControl*>(AControl)) FTabList.push_back(win);
  // A control that takes its parent's font or colour hears of it, as of any
  // other change: a window of its own (an edit's text, say) shows it only then.
  if (AControl->FParentFont && !(AControl->FFont == Font())) {
    AControl->FFont = Font();
    AControl->Perform(CM_FONTCHANGED);
  }
  if (AControl->FParentColor && AControl->FColor != Color()) {
    AControl->FColor = Color();
    AControl->Perform(CM_COLORCHANGED);
  }
  AControl->UpdateAnchorRules();
  if (AControl->Align() != alNone) Realign();
  AControl->Invalidate();
}

void ThxWinControl::RemoveControl(ThxControl* AControl) {
  AControl->Invalidate();
  // Hover and capture must not outlive the child, or the next mouse message would go to a control
  // that has left.
  if (FMouseControl == AControl) FMouseControl = nullptr;
  if (FCaptureControl == AControl) FCaptureControl = nullptr;
  FControls.erase(std::remove(FControls.begin(), FControls.end(), AControl), FControls.end());
  FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), AControl), FTabList.end());
  AControl->FParent = nullptr;
  if (!InState(csDestroying) && AControl->Align() != alNone) Realign();
}

ThxControl* ThxWinControl::ControlAtPos(const TPoint& P, bool AllowDisabled, bool AllowWinControls) const {
  // Searches from front to back, so the topmost of overlapping children wins. Right and bottom
  // edges are outside: a child at 10 with width 20 takes 10 to 29.
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
    ThxControl* c = *it;
    if (!c->Visible() || (!AllowDisabled && !c->Enabled()) || (!AllowWinControls && c->IsWindowed())) continue;
    if (P.X >= c->Left() && P.X < c->Left() + c->Width() && P.Y >= c->Top() && P.Y < c->Top() + c->Height())
      return c;
  }
  return nullptr;
}

// FClientInset is a rectangle in window coordinates, not a set of margins. A window of 100 by 50
// with an edge of 2 has 2,2 to 98,48, and its client rectangle is 0,0 to 96,46.
TRect ThxWinControl::ClientRect() const { return TRect(0, 0, FClientInset.Width(), FClientInset.Height()); }

TPoint ThxWinControl::ClientOrigin() const {
  TPoint p = FParent ? FParent->ClientOrigin() : TPoint(0, 0);
  return TPoint(p.X + Left() + FClientInset.Left, p.Y + Top() + FClientInset.Top);
}

TPoint ThxWinControl::DragScreenToClient(const TPoint& ScreenPoint) const {
  // Qt is asked where the window really is, rather than adding up Left and Top as ClientOrigin
  // does. There is no widget to ask once the destructor has cleared it.
  if (!FWidget) return ThxControl::DragScreenToClient(ScreenPoint);
  const QPoint l = FWidget->mapFromGlobal(QPoint(ScreenPoint.X, ScreenPoint.Y));
  return TPoint(l.x() - FClientInset.Left, l.y() - FClientInset.Top);
}

// The rectangle goes out by message, so an overridden WndProc can shape the frame. A window
// smaller than its frame gets an empty client area, not a negative one: width 3 with an edge of 2
// gives left 2, right 1, raised to 2.
void ThxWinControl::RecalcNonClient() {
  TRect r(0, 0, Width(), Height());
  Perform(WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&r));
  if (r.Right < r.Left) r.Right = r.Left;
  if (r.Bottom < r.Top) r.Bottom = r.Top;
  FClientInset = r;
}

void ThxWinControl::CalcNonClient(TRect& Rect) {
  // The client edge takes precedence over the plain border; they do not add up. FBorderWidth does
  // come on top: a client edge with a border width of 3 takes 5 pixels from each side.
  const int edge = (FExStyle & WS_EX_CLIENTEDGE) ? 2 : (FWindowStyle & WS_BORDER) ? 1 : 0;
  Rect.Left += edge;
  Rect.Top += edge;
  Rect.Right -= edge;
  Rect.Bottom -= edge;
  Rect.Left += FBorderWidth;
  Rect.Top += FBorderWidth;
  Rect.Right -= FBorderWidth;
  Rect.Bottom -= FBorderWidth;
}

void ThxWinControl::SetBorderWidth(int Value) {
  if (Value < 0) Value = 0;
  if (FBorderWidth == Value) return;
  FBorderWidth = Value;
  NonClientChanged();
}

void ThxWinControl::SetWindowStyle(uint32_t Value) {
  if (FWindowStyle == Value) return;
  FWindowStyle = Value;
  NonClientChanged();
}

void ThxWinControl::SetExStyle(uint32_t Value) {
  if (FExStyle == Value) return;
  FExStyle = Value;
  NonClientChanged();
}

void ThxWinControl::NonClientChanged() {
  // The inset has to be current before Realign places children in the client area.
  RecalcNonClient();
  Realign();
  Invalidate();
}

void ThxWinControl::UpdateBoundsLow() {
  int x = Left(), y = Top();
  if (FParent) {
    // Left and Top count from the parent's client area, but Qt places a widget from its parent's
    // outer corner.
    x += FParent->FClientInset.Left;
    y += FParent->FClientInset.Top;
  }
  const QSize oldSize = FWidget->size();
  FWidget->setGeometry(x, y, Width(), Height());
  // Kept to compare ring thickness, not position: width 100 with client right 98 and width 150
  // with client right 148 both have 2 pixels, so growing alone is no ring change.
  TRect before = FClientInset;
  RecalcNonClient();
  // A new ring repaints, and a resized ring; a control without one is
  // repainted by Qt (only its new strip when its widget keeps its contents).
  const bool ringChanged = before.Left != FClientInset.Left || before.Top != FClientInset.Top ||
                           oldSize.width() - before.Right != Width() - FClientInset.Right ||
                           oldSize.height() - before.Bottom != Height() - FClientInset.Bottom;
  // A ring keeps its thickness in a resize but moves with the far edges, so its old pixels have to
  // be painted over.
  const bool hasRing = !(FClientInset == TRect(0, 0, Width(), Height()));
  if (ringChanged || (hasRing && oldSize != FWidget->size())) Invalidate();
}

void ThxWinControl::Resize() {
  // Children are placed first, so handlers of WM_SIZE find them in their new positions.
  Realign();
  Perform(WM_SIZE, 0, MakeLParamPoint(ClientWidth(), ClientHeight()));
  ThxControl::Resize();
}

void ThxWinControl::ChangeScale(int M, int D) {
  if (M == D || D == 0) return;
  // Holds back alignment until the children and the padding have been scaled, so nothing is
  // aligned to half-scaled sizes. The catch block undoes the hold if scaling throws.
  DisableAlign();
  try {
    // Loops over a copy, because scaling a child may run code that changes FControls.
    for (ThxControl* c : std::vector<ThxControl*>(FControls)) c->ChangeScale(M, D);
    FPadding.ChangeScale(M, D);
    ThxControl::ChangeScale(M, D);
  } catch (...) {
    EnableAlign();
    throw;
  }
  EnableAlign();
}

void ThxWinControl::Invalidate() {
  if (FWidget) FWidget->update();
}

void ThxWinControl::InvalidateChildArea(const TRect& R) {
  // The area comes in client coordinates and the widget wants its own, hence the shift by the
  // inset.
  if (FWidget) FWidget->update(ToQRect(R).translated(FClientInset.Left, FClientInset.Top));
}

void ThxWinControl::Repaint() {
  if (FWidget) FWidget->repaint();
}

void ThxWinControl::WndProc(TMessage& Message) {
  if (IsClientMouseMessage(Message.Msg)) {
    // Parent-painted children get the mouse through their parent.
    TPoint p(LParamX(Message.LParam), LParamY(Message.LParam));
    // A child with the capture gets the mouse even when the point lies outside it.
    ThxControl* target = FCaptureControl ? FCaptureControl : ControlAtPos(p);
    if (Message.Msg == WM_MOUSEMOVE && !FCaptureControl && target != FMouseControl) {
      ThxControl* old = FMouseControl;
      // Stored before the two messages go out, so a handler that causes another mouse move does
      // not see the old child as hovered. During a capture the hovered child stays as it was.
      FMouseControl = target;
      if (old) old->Perform(CM_MOUSELEAVE);
      if (target) target->Perform(CM_MOUSEENTER);
    }
    // Only a capture can make this control its own target, and then it handles the message itself.
    if (target && target != this) {
      // A child at 30,20 gets the parent's point 35,28 as 5,8.
      TPoint local(p.X - target->Left(), p.Y - target->Top());
      Message.Result = target->Perform(Message.Msg, Message.WParam, MakeLParamPoint(local.X, local.Y));
      return;
    }
    ThxControl::WndProc(Message);
    return;
  }
  switch (Message.Msg) {
    case CM_MOUSELEAVE:
      // The mouse left the whole window, so the child it was over has to hear of it too.
      if (FMouseControl) {
        ThxControl* old = FMouseControl;
        FMouseControl = nullptr;
        old->Perform(CM_MOUSELEAVE);
      }
      ThxControl::WndProc(Message);
      return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      uint16_t key = static_cast<uint16_t>(Message.WParam);
      bool down = Message.Msg == WM_KEYDOWN || Message.Msg == WM_SYSKEYDOWN;
      if (down) KeyDown(key, KeyboardShiftState());
      else KeyUp(key, KeyboardShiftState());
      // KeyDown and KeyUp take the key by reference; a handler that sets it to 0 has used it up,
      // and the sender sees 0.
      Message.Result = key == 0 ? 0 : 1;
      return;
    }
    case WM_CHAR:
    case WM_SYSCHAR: {
      char16_t ch = static_cast<char16_t>(Message.WParam);
      KeyPress(ch);
      return;
    }
    case WM_SETFOCUS:
      if (OnEnter) OnEnter(this);
      return;
    case WM_KILLFOCUS:
      if (OnExit) OnExit(this);
      return;
    case WM_SETREDRAW:
      // A delayed painter decides what repaints; Qt holds painting until the loop runs.
      if (IsDelayedPaintWatching(this)) return;
      FWidget->setUpdatesEnabled(Message.WParam != 0);
      if (Message.WParam != 0) FWidget->update();
      return;
    case WM_NCCALCSIZE:
      // LParam is the address of the caller's rectangle, changed in place and valid only during
      // the call.
      if (Message.LParam) CalcNonClient(*reinterpret_cast<TRect*>(Message.LParam));
      return;
    case WM_NCPAINT:
      if (Message.WParam) PaintNonClient(*reinterpret_cast<ThxCanvas*>(Message.WParam));
      return;
    case WM_PAINT:
      // PRF_CHILDREN is left out on purpose: windowed children have widgets that get their own
      // paint events, and drawing them here would do the work twice.
      if (Message.WParam) PaintClient(*reinterpret_cast<ThxCanvas*>(Message.WParam), PRF_ERASEBKGND);
      return;
    case WM_PRINT:
      if (Message.WParam) PaintTo(*reinterpret_cast<ThxCanvas*>(Message.WParam), static_cast<uint32_t>(Message.LParam));
      return;
    case CM_FONTCHANGED:
      // A copy again, here and below, since a child's handler may insert or remove controls and
      // upset a loop over the list itself.
      for (ThxControl* c : std::vector<ThxControl*>(FControls)) c->Perform(CM_PARENTFONTCHANGED);
      Invalidate();
      return;
    case CM_COLORCHANGED:
      for (ThxControl* c : std::vector<ThxControl*>(FControls)) c->Perform(CM_PARENTCOLORCHANGED);
      Invalidate();
      return;
    case WM_HX_THEMEREFRESH:
      // The control refreshes itself before its children, which get the same message with the same
      // parameters.
      ThxControl::WndProc(Message);
      for (ThxControl* c : std::vector<ThxControl*>(FControls)) c->Perform(Message.Msg, Message.WParam, Message.LParam);
      return;
    default:
      ThxControl::WndProc(Message);
  }
}

void ThxWinControl::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}
void ThxWinControl::KeyUp(uint16_t& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}
void ThxWinControl::KeyPress(char16_t& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

// ---------------------------------------------------------------------------
// Painting

void ThxWinControl::DeliverPaint(QPainter& Painter, const QRect& Area) {
  ThxCanvas canvas(Painter);
  canvas.IntersectClipRect(FromQRect(Area));
  // Points to a local canvas, so it has to be cleared on both ways out, also when a handler
  // throws.
  FPaintCanvas = &canvas;
  try {
    Perform(WM_NCPAINT, reinterpret_cast<WPARAM>(&canvas));
    // The frame was painted in window coordinates. From here 0,0 is the client corner and the clip
    // keeps WM_PAINT off the frame; RestoreDC takes both back.
    canvas.SaveDC();
    canvas.MoveWindowOrg(FClientInset.Left, FClientInset.Top);
    canvas.IntersectClipRect(ClientRect());
    Perform(WM_PAINT, reinterpret_cast<WPARAM>(&canvas));
    canvas.RestoreDC(-1);
  } catch (...) {
    FPaintCanvas = nullptr;
    throw;
  }
  FPaintCanvas = nullptr;
}

void ThxWinControl::PaintNonClient(ThxCanvas& Canvas) {
  if (FClientInset == TRect(0, 0, Width(), Height())) return;
  TRect ring(0, 0, Width(), Height());
  DrawControlEdge(Canvas, this, ring);
  // If the edge alone made up the inset, there is no border width left to fill.
  if (ring == FClientInset) return;
  Canvas.SaveDC();
  Canvas.IntersectClipRect(ring);
  // Leaves just the band between edge and client area, so the fill over the whole window touches
  // nothing else.
  Canvas.ExcludeClipRect(FClientInset);
  Canvas.Brush.Style = bsSolid;
  Canvas.Brush.Color = DarkenColor(ColorToRGB(Color()), 0.5);
  Canvas.FillRect(TRect(0, 0, Width(), Height()));
  Canvas.RestoreDC(-1);
}

void ThxWinControl::PaintWindow(ThxCanvas& Canvas) {
  Canvas.Brush.Style = bsSolid;
  Canvas.Brush.Color = Color();
  Canvas.FillRect(ClientRect());
}

void ThxWinControl::PaintClient(ThxCanvas& Canvas, uint32_t Flags) {
  PaintWindow(Canvas);
  PaintControls(Canvas, Flags);
}

void ThxWinControl::PaintControls(ThxCanvas& Canvas, uint32_t Flags) {
  for (ThxControl* c : FControls) {
    if (!c->Visible()) continue;
    bool windowed = c->IsWindowed();
    if (windowed && !(Flags & PRF_CHILDREN)) continue;  // a window paints itself
    // Each child draws from its own 0,0 and cannot draw past its bounds; the saved state keeps its
    // shift and clip from the next one.
    Canvas.SaveDC();
    Canvas.MoveWindowOrg(c->Left(), c->Top());
    Canvas.IntersectClipRect(TRect(0, 0, c->Width(), c->Height()));
    if (windowed) static_cast<ThxWinControl*>(c)->PaintTo(Canvas, Flags);
    else c->Paint(Canvas);
    Canvas.RestoreDC(-1);
  }
}

// Draws the window onto a foreign canvas whose origin is the window's outer corner, with Flags
// choosing the parts. With PRF_CHILDREN it recurses through PaintControls into the windowed
// children.
void ThxWinControl::PaintTo(ThxCanvas& Canvas, uint32_t Flags) {
  Canvas.SaveDC();
  Canvas.IntersectClipRect(TRect(0, 0, Width(), Height()));
  if (Flags & PRF_NONCLIENT) Perform(WM_NCPAINT, reinterpret_cast<WPARAM>(&Canvas));
  if (Flags & PRF_CLIENT) {
    Canvas.MoveWindowOrg(FClientInset.Left, FClientInset.Top);
    Canvas.IntersectClipRect(ClientRect());
    // Called directly and not through WM_PAINT, whose handler would replace Flags with
    // PRF_ERASEBKGND and lose the children.
    PaintClient(Canvas, Flags);
  }
  Canvas.RestoreDC(-1);
}

namespace {

struct ScratchImage {
  // At least one pixel each way, because a QImage without size is null and cannot be painted on.
  explicit ScratchImage(int w, int h) : FScratch(std::max(1, w), std::max(1, h), QImage::Format_ARGB32_Premultiplied) {}
  QImage FScratch;
};

// Drawing outside a paint pass is not kept on Qt's backing store: the
// window repaints itself instead once the canvas goes.
class ThxInvalidatingCanvas : private ScratchImage, public ThxCanvas {
 public:
  // ScratchImage is the first base, so the image exists before ThxCanvas is built on it and is
  // destroyed after it.
  ThxInvalidatingCanvas(ThxWinControl* Control)
      : ScratchImage(Control->Width(), Control->Height()), ThxCanvas(FScratch), FControl(Control) {}
  // The control has to outlive the canvas, which calls it here.
  ~ThxInvalidatingCanvas() { FControl->Invalidate(); }

 private:
  ThxWinControl* FControl;
};

}  // namespace

std::unique_ptr<ThxCanvas> ThxWinControl::GetWindowCanvas() { return std::make_unique<ThxInvalidatingCanvas>(this); }

ZvXorOverlay::ZvXorOverlay(ThxWinControl* Control, QWidget* Parent) : QWidget(Parent), FControl(Control) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
}

void ZvXorOverlay::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // White sets all colour bits, so XOR inverts what lies below: 0x102030 becomes 0xEFDFCF. Where
  // two rectangles overlap, the second inversion cancels the first.
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  for (const TRect& r : FControl->DragRects()) painter.fillRect(ToQRect(r), Qt::white);
}

void ThxWinControl::InvertDragRect(const TRect& R) {
  // Works as a toggle, as XOR drawing does: the first call with a rectangle shows it, a second
  // call with an equal one removes it.
  auto it = std::find(FDragRects.begin(), FDragRects.end(), R);
  if (it != FDragRects.end()) FDragRects.erase(it);
  else FDragRects.push_back(R);
  // Made at the first drag and owned by FWidget as its Qt parent. It covers the client area, so
  // the rectangles need no conversion.
  if (!FDragOverlay) FDragOverlay = new ZvXorOverlay(this, FWidget);
  FDragOverlay->setGeometry(ToQRect(FClientInset));
  FDragOverlay->setVisible(!FDragRects.empty());
  // Child widgets may have been added since the last call and would lie over it.
  FDragOverlay->raise();
  FDragOverlay->update();
}

// ---------------------------------------------------------------------------
// Focus and tab order

int ThxWinControl::TabOrder() const {
  if (!FParent) return -1;
  auto& list = FParent->FTabList;
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void ThxWinControl::SetTabOrder(int Value) {
  if (!FParent) return;
  auto& list = FParent->FTabList;
  // Taken out first, so Value is the final index: in A, B, C, moving A to 2 gives B, C, A. Larger
  // values are cut to the end, negative ones to the front.
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  if (Value < 0) Value = 0;
  if (Value > static_cast<int>(list.size())) Value = static_cast<int>(list.size());
  list.insert(list.begin() + Value, this);
}

void ThxWinControl::SetTabStop(bool Value) {
  // The policy decides whether a click focuses the control; Tab goes by FTabStop, which
  // FindNextControl reads.
  FTabStop = Value;
  // A control that takes no focus at all (Qt::NoFocus) keeps that.
  if (FWidget && FWidget->focusPolicy() != Qt::NoFocus) FWidget->setFocusPolicy(Value ? Qt::StrongFocus : Qt::TabFocus);
}

bool ThxWinControl::CanFocus() const {
  for (const ThxControl* c = this; c; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

bool ThxWinControl::Focused() const { return FWidget && FWidget->hasFocus(); }

void ThxWinControl::SetFocus() {
  // Throws rather than ignoring the call, so callers ask CanFocus first, as FindNextControl does
  // for its result.
  if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  // A form that gets the focus hands it to the control last focused inside
  // it, as a form activates onto its active control; taking it itself would
  // leave that control without keys.
  QWidget* inner = FWidget->isWindow() ? FWidget->focusWidget() : nullptr;
  (inner && FWidget->isAncestorOf(inner) ? inner : FWidget)->setFocus(Qt::OtherFocusReason);
}

namespace {

void CollectTabOrder(const std::vector<ThxWinControl*>& Level, std::vector<ThxWinControl*>& Out,
                     const std::function<const std::vector<ThxWinControl*>&(ThxWinControl*)>& Children) {
  for (ThxWinControl* c : Level) {
    // A container comes before its contents: A holding A1, followed by B, gives A, A1, B.
    Out.push_back(c);
    CollectTabOrder(Children(c), Out, Children);
  }
}

}  // namespace

ThxWinControl* ThxWinControl::FindNextControl(ThxWinControl* CurControl, bool GoForward, bool CheckTabStop) const {
  std::vector<ThxWinControl*> order;
  CollectTabOrder(FTabList, order, [](ThxWinControl* c) -> const std::vector<ThxWinControl*>& { return c->FTabList; });
  if (order.empty()) return nullptr;
  int n = static_cast<int>(order.size());
  int start = static_cast<int>(std::find(order.begin(), order.end(), CurControl) - order.begin());
  // For a null or unknown control the start is set so that the first step lands on the first entry
  // going forward and on the last going back.
  if (start == n) start = GoForward ? n - 1 : 0;
  // Step n comes back to the start, so a lone tab stop finds itself.
  for (int step = 1; step <= n; ++step) {
    // The remainder in C++ keeps the sign, so n is added before the second one: from 0 back among
    // 3 gives -1, then 2.
    int i = ((GoForward ? start + step : start - step) % n + n) % n;
    ThxWinControl* c = order[i];
    if (c->CanFocus() && (!CheckTabStop || c->TabStop())) return c;
  }
  return nullptr;
}

void ThxWinControl::SelectNext(ThxWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  if (ThxWinControl* next = FindNextControl(CurControl, GoForward, CheckTabStop)) next->SetFocus();
}

}  // namespace zv

namespace zv {

void ThxWinControl::SetVisible(bool Value) {
  ThxControl::SetVisible(Value);
  // A control not placed yet stays hidden until it has a parent (a form
  // shows its own window: ThxForm::SetVisible).
  if (FParent) FWidget->setVisible(Value);
  else if (!Value) FWidget->hide();
}

void ThxWinControl::Show() {
  // Unlike SetVisible, this shows the widget even without a parent, as a window of its own.
  ThxControl::SetVisible(true);
  FWidget->setVisible(true);
}

}  // namespace zv
