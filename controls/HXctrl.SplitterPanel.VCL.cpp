/*
 * Divides a client area between two panes and a draggable bar, and can slide one pane out as a
 * temporary popup. A layout passes through ResizePanels, which settles the share in
 * ComputePercent, places the controls in PlaceControls and repaints them in a chosen order. A drag
 * starts in an application-wide event filter that hands mouse events to a bar; the bar asks the
 * panel's ComputeSplit for a legal position and gives it to ApplySplit, which leads back to
 * ResizePanels. RunPopup holds a nested event loop until the open pane has a result or is gone,
 * then CloseUp slides it back. Process-wide pointers name the open pane and the bar being dragged,
 * so destructors clear them, and code that runs nested loops checks a shared alive flag before
 * touching the panel again.
 */
#include "HXctrl.SplitterPanel.VCL.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "HX.Bitmap.VCL.h"
#include "HX.Controls.Widget.h"
#include "HX.DelayedPaint.VCL.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HX.ThemeColors.h"
#include "HX.WinUtils.VCL.h"
#include "HXform.Base.VCL.h"

namespace zv {

namespace {

constexpr int CollapsedBarSize = 7;
constexpr int MinGrabSize = 8;
constexpr int MinLineSize = 3;
constexpr int PopupDelayMs = 150;
constexpr double AnimationMs = 250.0;
constexpr int AnimationFrameMs = 16;
// The high bit marks a system colour index rather than an RGB value, so it goes through ColorToRGB
// before any arithmetic such as DarkenColor.
constexpr TColor clBtnFace = 0x80000000 | 15;
constexpr TColor clBtnHighlight = 0x80000000 | 20;
constexpr TColor clWindowFrame = 0x80000000 | 6;

// Set by RunPopup once the pane has finished sliding out, and cleared by CloseUp or by the
// destructor of the pane or its splitter. Being process-wide, it lets one popup be open at a time.
ThxSplitterItem* g_OpenPopupPane = nullptr;
// Set from MouseDown to MouseUp. While it is set the router steers mouse events to this bar, so a
// bar destroyed during a drag has to clear it.
ThxSplitterBar* g_SizingBar = nullptr;
// A pane popup is opening, open or closing somewhere in the process.
bool g_PopupBusy = false;

// Clears the flag on each way out of RunPopup, exceptions included. It does not nest: the
// destructor sets false rather than the former value, which is enough because RunPopup tests the
// flag before creating one.
class TPopupBusy {
 public:
  TPopupBusy() { g_PopupBusy = true; }
  ~TPopupBusy() { g_PopupBusy = false; }
  TPopupBusy(const TPopupBusy&) = delete;
  TPopupBusy& operator=(const TPopupBusy&) = delete;
};

// The upper bound first, so the lower one wins when they cross.
template <typename T>
T ClampLowerWins(T Value, T Lower, T Upper) {
  // With Value 50, Lower 80 and Upper 60 the inner min gives 50 and the outer max gives 80, where
  // std::clamp would be undefined for crossed bounds.
  return std::max(std::min(Value, Upper), Lower);
}

// The split clamped into the panes' minimums, pane 1's winning; when pane
// 1's minimum takes more than the room there is, pane 2 keeps a pixel, so
// that it is not taken for collapsed and the split stays inside the room.
template <typename T>
T ClampIntoMinimums(T Split, int Min1, int Min2, int Room) {
  // With room 100 and minimums 30 and 20, a split of 90 becomes 80. With a first minimum of 120 it
  // becomes 120 here and 99 on the next line; with no room at all it ends at 0.
  Split = ClampLowerWins<T>(Split, Min1, Room - Min2);
  if (Min1 > Room - Min2) Split = std::min<T>(Split, std::max(Room - 1, 0));
  return Split;
}

float ClampPercent(float Value) {
  // NaN compares false with everything, so without its own test it would pass both range checks
  // and reach the layout.
  if (std::isnan(Value) || Value < 0) return 0;
  return Value > 1 ? 1 : Value;
}

int RoundInt(double Value) { return static_cast<int>(Round(Value)); }

ThxForm* OwnerFormOf(ThxControl* Control) {
  // The search begins at the parent, so a form passed in finds an enclosing form and not itself.
  for (ThxControl* c = Control ? Control->Parent() : nullptr; c; c = c->Parent())
    if (auto* form = dynamic_cast<ThxForm*>(c)) return form;
  return nullptr;
}

ThxWinControl* ControlOfWidget(QWidget* Widget) {
  // Climbs the Qt parents because the event may belong to a plain helper widget inside a control;
  // the nearest widget tied to a control wins.
  for (QWidget* w = Widget; w; w = w->parentWidget())
    if (auto* own = dynamic_cast<ZvControlWidget*>(w); own && own->Control()) return own->Control();
  return nullptr;
}

TPoint ClientPointOf(ThxWinControl* Control, const QPoint& Global) {
  const QPoint local = Control->Widget()->mapFromGlobal(Global);
  const TRect inset = Control->ClientInset();
  return TPoint(local.x() - inset.Left, local.y() - inset.Top);
}

bool Contains(const TRect& R, const TPoint& P) {
  // Right and bottom edges are excluded, so an empty rectangle contains no point. A closed popup
  // splitter relies on this: its grab rectangle has size 0 and cannot be hit.
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}

// Restores redrawing and the owner's paint-lock flag however a layout ends.
class TLayoutSuspend {
 public:
  TLayoutSuspend(ThxSplitterPanel* Panel, bool Suspend) : FPanel(Panel) {
    if (!Suspend) return;
    // Read before the flag is set two lines on, since this is the value put back when the layout
    // ends.
    FOwnerLocked = IsFormInLockPaint(Panel);
    BroadcastToWinControls(Panel, WM_HX_REDRAWSUSPEND, 0, 0);
    SetFormInLockPaint(Panel, true);
    FPainter = std::make_unique<ThxDelayedPaint>(Panel);
    Panel->Perform(WM_SETREDRAW, 0);
    FSuspended = true;
  }
  ~TLayoutSuspend() {
    if (!FSuspended) return;
    // Reached with FSuspended still true when Resume was not called, for example after an
    // exception; after Resume the destructor has nothing left to undo.
    FPainter.reset();
    FPanel->Perform(WM_SETREDRAW, 1);
    SetFormInLockPaint(FPanel, FOwnerLocked);
  }
  TLayoutSuspend(const TLayoutSuspend&) = delete;
  TLayoutSuspend& operator=(const TLayoutSuspend&) = delete;

  // Null when the layout was not suspended. Callers test this before Resume, which uses the
  // painter without a check.
  ThxDelayedPaint* Painter() const { return FPainter.get(); }
  // Redrawing on again; the panes repaint in the order given.
  void Resume(std::initializer_list<ThxWinControl*> Order) {
    // A heavy child that answered would want the compositor flushed; X11
    // composites nothing of ours, so there is nothing to wait for.
    BroadcastToWinControls(FPanel, WM_HX_REDRAWSUSPEND, 1, 0);
    FPanel->Perform(WM_SETREDRAW, 1);
    for (ThxWinControl* c : Order)
      if (c) FPainter->PaintControl(c);
    FPainter.reset();
    SetFormInLockPaint(FPanel, FOwnerLocked);
    FSuspended = false;
  }

 private:
  ThxSplitterPanel* FPanel;
  std::unique_ptr<ThxDelayedPaint> FPainter;
  bool FOwnerLocked = false;
  bool FSuspended = false;
};

}  // namespace

// ---------------------------------------------------------------------------
// Mouse routing: a move or left press over a grab rectangle or an inner bar
// goes to that bar; a press outside an open pane popup closes it.

class ThxSplitterMouseRouter : public QObject {
 public:
  // A filter on the application object sees events before the widgets they are meant for, which
  // lets a bar claim the strip of a pane that lies inside its grab rectangle.
  explicit ThxSplitterMouseRouter(QObject* Parent) : QObject(Parent) { qApp->installEventFilter(this); }

  // Once per application object (it goes with it).
  static void Install() {
    static QPointer<ThxSplitterMouseRouter> router;
    // The router is a child of the application object, so it is deleted along with it; the
    // QPointer then reads null and a later application object gets a new router.
    if (!router && qApp) router = new ThxSplitterMouseRouter(qApp);
  }

  bool eventFilter(QObject* Watched, QEvent* Event) override {
    const QEvent::Type type = Event->type();
    // Switching to another application cancels the popup. Returning false lets the event travel on
    // to its receiver.
    if (type == QEvent::ApplicationDeactivate && g_OpenPopupPane) {
      g_OpenPopupPane->SetPopupResult(mrCancel);
      return false;
    }
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick)
      return false;
    // Qt also sends mouse events to the window object behind a top-level widget; those fail the
    // cast, so a press is not handled twice.
    auto* widget = qobject_cast<QWidget*>(Watched);
    if (!widget) return false;
    auto* mouse = static_cast<QMouseEvent*>(Event);
    const QPoint global = mouse->globalPosition().toPoint();
    // A running drag takes precedence over hit testing, since the pointer may by now be far from
    // the bar.
    if (g_SizingBar) return RouteToSizingBar(widget, type, mouse, global);
    bool swallowed = false;
    const bool leftPress = type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton;
    // Moves with a button held are left alone, so a selection or drag inside a pane is not
    // diverted when it crosses the bar.
    const bool freeMove = type == QEvent::MouseMove && mouse->buttons() == Qt::NoButton;
    if ((leftPress || freeMove) && !QWidget::mouseGrabber()) swallowed = Route(widget, leftPress, global);
    // A press that a bar took is not an outside click, which lets the user resize an open popup by
    // its bar. Double clicks count too, because Qt sends one in place of the second press.
    if (!swallowed && g_OpenPopupPane && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick))
      ClosePopupOnOutsideClick(widget);
    return swallowed;
  }

 private:
  static void Deliver(ThxSplitterBar* Bar, uint32_t Msg, const QPoint& Global, bool LeftDown) {
    // The point is relative to the bar whichever widget got the event, so it may be negative or
    // beyond the bar's size.
    const TPoint p = ClientPointOf(Bar, Global);
    Bar->Perform(Msg, LeftDown ? MK_LBUTTON : 0, MakeLParamPoint(p.X, p.Y));
  }

  static bool RouteToSizingBar(QWidget* Widget, QEvent::Type Type, QMouseEvent* Mouse, const QPoint& Global) {
    ThxSplitterBar* bar = g_SizingBar;
    // Swallowing these would take the events away from the bar itself, so they continue on their
    // normal way.
    if (ControlOfWidget(Widget) == bar) return false;  // the bar's own events reach it anyway
    // A move without the left button means its release went elsewhere:
    // the drag ends there rather than holding every later mouse event.
    if (Type == QEvent::MouseMove && !(Mouse->buttons() & Qt::LeftButton)) Deliver(bar, WM_LBUTTONUP, Global, false);
    else if (Type == QEvent::MouseMove) Deliver(bar, WM_MOUSEMOVE, Global, true);
    else if (Type == QEvent::MouseButtonRelease && Mouse->button() == Qt::LeftButton)
      Deliver(bar, WM_LBUTTONUP, Global, false);
    // Other buttons' presses and releases are swallowed as well, so nothing else reacts while the
    // bar is dragged.
    return true;
  }

  // Looks in two passes. The first climbs from the widget and takes the innermost splitter whose
  // grab rectangle holds the point; the second looks for an inner bar at or above the widget. The
  // order matters, as the grab rectangle can reach over a pane's own controls.
  static bool Route(QWidget* Widget, bool LeftPress, const QPoint& Global) {
    ThxWinControl* start = ControlOfWidget(Widget);
    if (!start) return false;
    const uint32_t msg = LeftPress ? WM_LBUTTONDOWN : WM_MOUSEMOVE;
    for (ThxControl* c = start; c; c = c->Parent()) {
      auto* splitter = dynamic_cast<ThxSplitterPanel*>(c);
      if (!splitter || !splitter->FSplitterBar) continue;
      if (Contains(splitter->FSplitterRect, ClientPointOf(splitter, Global))) {
        Deliver(splitter->FSplitterBar, msg, Global, LeftPress);
        return true;
      }
    }
    for (ThxControl* c = start; c; c = c->Parent()) {
      if (auto* bar = dynamic_cast<ThxSplitterBar*>(c); bar && bar->OwningSplitter()) {
        Deliver(bar, msg, Global, LeftPress);
        return true;
      }
      // The climb passes through controls marked as mouse transparent, such as a label lying on a
      // bar, and stops at the first other control, so a button on a bar keeps its clicks.
      if (!dynamic_cast<IhxMouseTransparent*>(c)) break;
    }
    return false;
  }

  static void ClosePopupOnOutsideClick(QWidget* Widget) {
    ThxSplitterItem* pane = g_OpenPopupPane;
    auto* splitter = dynamic_cast<ThxSplitterPanel*>(pane->Parent());
    if (splitter && (splitter->IsInsidePopupPane(Widget) || splitter->IsExempt(Widget))) return;
    // This merely records the result. The waiting loop in RunPopup notices it and does the
    // closing, while the press goes on to the control that was clicked.
    pane->SetPopupResult(mrCancel);
  }
};

// ---------------------------------------------------------------------------
// ThxSplitterItem

ThxSplitterItem::ThxSplitterItem(ThxComponent* AOwner) : ThxCustomControl(AOwner) {}

ThxSplitterItem::~ThxSplitterItem() {
  Destroying();
  // RunPopup compares this pointer before it reads the pane's result, so clearing it ends the wait
  // without touching a freed pane.
  if (g_OpenPopupPane == this) g_OpenPopupPane = nullptr;
}

void ThxSplitterItem::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Inside a splitter the splitter owns the geometry: outside calls to SetBounds are ignored, and
  // just those made through PlaceBounds, which raises FPlacing, take effect.
  if (!FPlacing && dynamic_cast<ThxSplitterPanel*>(Parent())) return;
  ThxCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void ThxSplitterItem::PlaceBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  FPlacing = true;
  try {
    ThxCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  } catch (...) {
    // Left raised after a failure, the flag would let later outside calls move the pane.
    FPlacing = false;
    throw;
  }
  FPlacing = false;
}

void ThxSplitterItem::FreeBackground() {
  delete FBackgroundItem;
  // Nulled so that the function can be called again; Animate calls it both before taking a
  // snapshot and after the slide.
  FBackgroundItem = nullptr;
}

void ThxSplitterItem::Paint(ThxCanvas& Canvas) {
  Canvas.Brush.Style = bsSolid;
  Canvas.Brush.Color = clBtnFace;
  Canvas.FillRect(Canvas.ClipRect());
}

// ---------------------------------------------------------------------------
// ThxSplitterItemBackground

ThxSplitterItemBackground::ThxSplitterItemBackground(ThxComponent* AOwner) : ThxCustomControl(AOwner) {}

ThxSplitterItemBackground::~ThxSplitterItemBackground() { Destroying(); }

void ThxSplitterItemBackground::SetBackground(std::unique_ptr<TVCLBitmap> Bitmap) {
  FBackground = std::move(Bitmap);
  Invalidate();
}

void ThxSplitterItemBackground::Paint(ThxCanvas& Canvas) {
  // Without a bitmap, or with an empty one, the control falls through to a plain fill instead of
  // leaving its area unpainted.
  if (FBackground && !FBackground->Empty()) {
    Canvas.Draw(0, 0, *FBackground);
    return;
  }
  Canvas.Brush.Style = bsSolid;
  Canvas.Brush.Color = clBtnFace;
  Canvas.FillRect(Canvas.ClipRect());
}

// ---------------------------------------------------------------------------
// ThxSplitterBar

ThxSplitterBar::ThxSplitterBar(ThxComponent* AOwner) : ThxPanel(AOwner) {}

ThxSplitterBar::~ThxSplitterBar() {
  Destroying();
  // Otherwise the router would go on delivering the drag's events to a destroyed bar.
  if (g_SizingBar == this) g_SizingBar = nullptr;
}

// A bar placed directly in a splitter belongs to it. A bar inside a pane counts just when it is
// aligned to the pane edge that faces the split: bottom or right in pane 1, top or left in pane 2.
// The climb ends at the nearest pane, so a bar in a nested splitter does not drive an outer one.
ThxSplitterPanel* ThxSplitterBar::OwningSplitter() {
  if (auto* own = dynamic_cast<ThxSplitterPanel*>(Parent())) return own;
  // An inner bar: the nearest enclosing pane decides.
  for (ThxControl* c = Parent(); c; c = c->Parent()) {
    auto* pane = dynamic_cast<ThxSplitterItem*>(c);
    if (!pane) continue;
    auto* splitter = dynamic_cast<ThxSplitterPanel*>(pane->Parent());
    if (!splitter) return nullptr;
    const bool vertical = splitter->SplitterLayout() == slVertical;
    if (pane == splitter->Panel1() && Align() == (vertical ? alBottom : alRight)) return splitter;
    if (pane == splitter->Panel2() && Align() == (vertical ? alTop : alLeft)) return splitter;
    return nullptr;
  }
  return nullptr;
}

bool ThxSplitterBar::IsCollapsedGrip() {
  auto* splitter = dynamic_cast<ThxSplitterPanel*>(Parent());
  // The exact comparisons match the end values that ClampPercent yields. Popup splitters are ruled
  // out first, since ResizePanels sets their share to 0 or 1 merely to hide a pane.
  return splitter && splitter->SplitterType() != stPopup &&
         (splitter->Percent() == 0.0f || splitter->Percent() == 1.0f);
}

uint16_t ThxSplitterBar::GetRedrawFlags() {
  uint16_t flags = ThxPanel::GetRedrawFlags();
  if (IsCollapsedGrip())
    flags |= static_cast<ThxSplitterPanel*>(Parent())->SplitterLayout() == slHorizontal ? 1 : 2;
  return flags;
}

void ThxSplitterBar::RedrawFrame() {
  // An emptied gradient is rebuilt by the next PaintGrip, which picks up the theme colours then in
  // force.
  if (FGradient) FGradient->Clear();
  ThxPanel::RedrawFrame();
}

void ThxSplitterBar::Paint(ThxCanvas& Canvas) {
  if (IsCollapsedGrip()) {
    PaintGrip(Canvas);
    return;
  }
  if (FGradient) FGradient->Clear();
  ThxPanel::Paint(Canvas);
}

void ThxSplitterBar::PaintGrip(ThxCanvas& Canvas) {
  // The unchecked cast holds because Paint comes here after IsCollapsedGrip has established the
  // parent's type.
  auto* splitter = static_cast<ThxSplitterPanel*>(Parent());
  const bool horizontal = splitter->SplitterLayout() == slHorizontal;
  const bool collapsed1 = splitter->Percent() == 0.0f;  // pane 2 is open
  if (!FGradient) FGradient = std::make_unique<ThxGradientItems>();
  // Built once and kept until cleared. Without an active theme colour the list stays empty and the
  // bar is filled with a flat colour below.
  if (FGradient->Count() == 0 && ThemeColors().ActiveColorItem()) {
    const ThxThemeColorItem& item = *ThemeColors().ActiveColorItem();
    FGradient->AddGradientBar(horizontal ? ThxGradientType::gtHorizontal : ThxGradientType::gtVertical,
                              AlphaColorToColorOrNone(item.Rebar1), AlphaColorToColorOrNone(item.Rebar2));
  }
  TRect r = ClientRect();
  // The frame line on the side of the open pane.
  TRect line;
  // With pane 1 collapsed the open pane lies to the right or below, so the line takes the last
  // pixel of the bar; otherwise it takes the first.
  if (horizontal) line = collapsed1 ? TRect(r.Right - 1, r.Top, r.Right, r.Bottom) : TRect(r.Left, r.Top, r.Left + 1, r.Bottom);
  else line = collapsed1 ? TRect(r.Left, r.Bottom - 1, r.Right, r.Bottom) : TRect(r.Left, r.Top, r.Right, r.Top + 1);
  Canvas.Brush.Style = bsSolid;
  Canvas.Brush.Color = clWindowFrame;
  Canvas.FillRect(line);
  TRect rest = r;
  if (horizontal) {
    if (collapsed1) rest.Right -= 1;
    else rest.Left += 1;
  } else {
    if (collapsed1) rest.Bottom -= 1;
    else rest.Top += 1;
  }
  if (FGradient->Count() > 0 && rest.Width() > 0 && rest.Height() > 0) {
    if (TVCLBitmap* bitmap = FGradient->GetCachedBitmapVCL(rest.Width(), rest.Height()))
      Canvas.StretchDraw(rest, *bitmap);
  } else {
    Canvas.Brush.Color = clBtnFace;
    Canvas.FillRect(rest);
  }
  // Five dots 4 pixels apart, centred along and across the bar.
  const int length = horizontal ? r.Height() : r.Width();
  const int thickness = horizontal ? r.Width() : r.Height();
  // Five dots at a pitch of 4 take 20 pixels: a bar 100 long starts them at 40 and the last one
  // sits at 56.
  const int start = (length - 20) / 2;
  // A bar 7 thick puts the dots at 2, or at 1 when the frame line occupies the far edge, moving
  // them away from that line.
  const int across = (thickness - 2) / 2 - (collapsed1 ? 1 : 0);
  const TColor shadow = DarkenColor(ColorToRGB(clBtnFace), 0.5);
  for (int i = 0; i < 5; ++i) {
    const int along = start + i * 4;
    const int x = horizontal ? across : along, y = horizontal ? along : across;
    // The light square goes down first, one pixel right and down, and the dark one over it,
    // leaving a lit rim. Swapped, the light square would cover part of the dark one.
    Canvas.Brush.Color = clBtnHighlight;
    Canvas.FillRect(TRect(x + 1, y + 1, x + 3, y + 3));
    Canvas.Brush.Color = shadow;
    Canvas.FillRect(TRect(x, y, x + 2, y + 2));
  }
}

void ThxSplitterBar::ComputeSplit(int X, int Y) {
  ThxSplitterPanel* splitter = FSplitterPanel;
  // Both points are relative to the bar. In live sizing the bar moves along and the delta shrinks
  // by the same amount, so current position plus delta still follows the pointer. A bar at 200
  // pressed at X 3 and now seeing X 23 asks for 220, plus its offset.
  const int delta = splitter->SplitterLayout() == slVertical ? Y - FDownPoint.Y : X - FDownPoint.X;
  FSplit = splitter->ComputeSplit(this, splitter->BarPosition(this) + splitter->BarOffset(this) + delta);
}

TRect ThxSplitterBar::LineRect() const {
  ThxSplitterPanel* splitter = FSplitterPanel;
  if (splitter->SplitterLayout() == slVertical) {
    // The drag line is at least 3 pixels thick, so a very thin bar still shows one. FSplit is in
    // the splitter's client coordinates.
    const int thick = std::max(Height(), MinLineSize);
    return TRect(0, FSplit, splitter->ClientWidth(), FSplit + thick);
  }
  const int thick = std::max(Width(), MinLineSize);
  return TRect(FSplit, 0, FSplit + thick, splitter->ClientHeight());
}

void ThxSplitterBar::ToggleLine() {
  if (FLineVisible) {
    // Inverting the same pixels twice restores them, so erasing has to use the rectangle saved
    // when the line was drawn; FSplit may have changed since.
    FSplitterPanel->InvertDragRect(FLine);
    FLineVisible = false;
  } else {
    FLine = LineRect();
    FSplitterPanel->InvertDragRect(FLine);
    FLineVisible = true;
  }
}

void ThxSplitterBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button != mbLeft) {
    ThxPanel::MouseDown(Button, Shift, X, Y);
    return;
  }
  if (QWidget* window = Widget()->window(); window && window->isVisible()) window->activateWindow();
  ThxSplitterPanel* splitter = OwningSplitter();
  // An inner bar whose alignment ties it to no splitter does not start a drag.
  if (!splitter) return;
  FSplitterPanel = splitter;
  FSizing = true;
  g_SizingBar = this;
  FDownPoint = TPoint(X, Y);
  Widget()->setCursor(splitter->SplitterLayout() == slVertical ? Qt::SplitVCursor : Qt::SplitHCursor);
  // Needed before the line is drawn, because LineRect reads FSplit.
  ComputeSplit(X, Y);
  if (!splitter->ShowSizing()) ToggleLine();
}

void ThxSplitterBar::MouseMove(TShiftState Shift, int X, int Y) {
  ThxPanel::MouseMove(Shift, X, Y);
  if (!FSizing || !FSplitterPanel) return;
  const int old = FSplit;
  ComputeSplit(X, Y);
  if (FSplitterPanel->ShowSizing()) {
    FSplitterPanel->ApplySplit(this, FSplit);
  } else if (FSplit != old) {
    // The first call erases the line at its old place, the second draws it at the new split.
    ToggleLine();
    ToggleLine();
  }
}

void ThxSplitterBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  ThxPanel::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft || !FSizing || !FSplitterPanel) return;
  ComputeSplit(X, Y);
  // The line is erased while the pixels under it are still the ones it was inverted over; after
  // the layout a second inversion would leave a mark.
  if (FLineVisible) ToggleLine();
  FSizing = false;
  // The drag is over before the layout and OnAfterSize run, so mouse events handled inside them
  // are no longer routed to this bar.
  g_SizingBar = nullptr;
  // A local copy, because the member is cleared before OnAfterSize is called.
  ThxSplitterPanel* splitter = FSplitterPanel;
  splitter->ApplySplit(this, FSplit);
  FSplitterPanel = nullptr;
  if (splitter->OnAfterSize) splitter->OnAfterSize(splitter);
}

// ---------------------------------------------------------------------------
// ThxSplitterPanel: properties and geometry

ThxSplitterPanel::ThxSplitterPanel(ThxComponent* AOwner)
    : ThxCustomControl(AOwner), FAlive(std::make_shared<bool>(true)) {
  FSplitterBar = new ThxSplitterBar(this);
  FSplitterBar->SetParent(this);
  FSplitterBar->SetBevelOuter(bvNone);
  FSplitterBar->SetColor(FSplitterColor);
  FSplitterBar->SetHeight(FSplitterSize);
  // The router stays out of the form designer, where the mouse belongs to the designer.
  if (!InState(csDesigning)) ThxSplitterMouseRouter::Install();
}

ThxSplitterPanel::~ThxSplitterPanel() {
  Destroying();
  *FAlive = false;
  // A popup loop still running further up the stack sees the cleared pointer and stops. That
  // frame, like those of CloseUp and Animate, holds its own reference to the alive flag and so can
  // read it after this object is gone.
  if (g_OpenPopupPane && (g_OpenPopupPane == FSplitterItem1 || g_OpenPopupPane == FSplitterItem2))
    g_OpenPopupPane = nullptr;
  FSplitterItem1 = FSplitterItem2 = nullptr;
  FPopupPanel = nullptr;
}

ThxSplitterItem* ThxSplitterPanel::OpenPopupPane() { return g_OpenPopupPane; }

int ThxSplitterPanel::LayoutSize() const { return FSplitterLayout == slHorizontal ? ClientWidth() : ClientHeight(); }

// The result depends on FPercent, since a collapsed bar becomes a grip of fixed size. Code that
// changes FPercent has to ask again before converting the share to pixels.
int ThxSplitterPanel::ActualSplitterSize() const {
  if (FSplitterType == stPopup) return 0;
  if (FPercent == 0.0f || FPercent == 1.0f) return CollapsedBarSize;
  return FSplitterSize;
}

int ThxSplitterPanel::GrabSize() const {
  // A bar 4 pixels thick can be grabbed over 8, while a thicker bar is grabbed over its own
  // thickness.
  return FSplitterType == stPopup ? 0 : std::max(ActualSplitterSize(), MinGrabSize);
}

void ThxSplitterPanel::Loaded() {
  ThxCustomControl::Loaded();
  // One layout after streaming, when the panes and limits have all been read.
  ResizePanels(false);
}

void ThxSplitterPanel::Notification(ThxComponent* AComponent, TOperation Operation) {
  ThxCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  bool changed = false;
  if (AComponent == FSplitterItem1) FSplitterItem1 = nullptr, changed = true;
  if (AComponent == FSplitterItem2) FSplitterItem2 = nullptr, changed = true;
  if (AComponent == FPopupPanel) FPopupPanel = nullptr;
  if (AComponent == FSplitterBar) FSplitterBar = nullptr;
  // The remaining pane takes up its place again, unless the whole splitter is going away.
  if (changed && !InState(csDestroying)) ResizePanels(false);
}

void ThxSplitterPanel::ChangeScale(int M, int D) {
  if (Scaled() && D != 0 && M != D) {
    // Converted before the base class runs, so a resize it causes is laid out with the new limits.
    // Going from 96 to 120, a minimum of 100 becomes 125.
    FSplitterMin1 = MulDivRound(FSplitterMin1, M, D);
    FSplitterMin2 = MulDivRound(FSplitterMin2, M, D);
    FSplitterSnap1 = MulDivRound(FSplitterSnap1, M, D);
    FSplitterSnap2 = MulDivRound(FSplitterSnap2, M, D);
  }
  ThxCustomControl::ChangeScale(M, D);
}

void ThxSplitterPanel::Paint(ThxCanvas& Canvas) {
  Canvas.Brush.Style = bsSolid;
  Canvas.Brush.Color = clBtnFace;
  Canvas.FillRect(Canvas.ClipRect());
}

void ThxSplitterPanel::SetSplitterColor(TColor Color) {
  FSplitterColor = Color;
  if (FSplitterBar) FSplitterBar->SetColor(Color);
}

void ThxSplitterPanel::SetPanel1(ThxSplitterItem* Value) {
  // The registration moves from the old pane to the new one, so Notification can drop the pointer
  // when the pane is destroyed. Null is allowed and leaves the slot empty.
  if (FSplitterItem1) RemoveFreeNotification(FSplitterItem1);
  FSplitterItem1 = Value;
  if (Value) FreeNotification(Value);
  ResizePanels(false);
}

void ThxSplitterPanel::SetPanel2(ThxSplitterItem* Value) {
  if (FSplitterItem2) RemoveFreeNotification(FSplitterItem2);
  FSplitterItem2 = Value;
  if (Value) FreeNotification(Value);
  ResizePanels(false);
}

void ThxSplitterPanel::SetSplitterLayout(ThxSplitterLayout Value) {
  if (FSplitterLayout == Value) return;
  FSplitterLayout = Value;
  ResizePanels(false);
}

void ThxSplitterPanel::SetSplitterType(ThxSplitterType Value) {
  if (FSplitterType == Value) return;
  FSplitterType = Value;
  ResizePanels(false);
}

void ThxSplitterPanel::SetSplitterSize(int Value) {
  if (FSplitterSize == Value) return;
  FSplitterSize = Value;
  ResizePanels(false);
}

void ThxSplitterPanel::SetSplitterMin1(int Value) {
  FSplitterMin1 = Value;
  ResizePanels(false);
}

void ThxSplitterPanel::SetSplitterMin2(int Value) {
  FSplitterMin2 = Value;
  ResizePanels(false);
}

void ThxSplitterPanel::SetPopupSize(int Value) {
  // With no popup open the size is just stored and used by the next one.
  FPopupSize = Value;
  if (!FPopupPanel) return;
  // An open popup follows at once, without animation.
  const bool first = FPopupPanel == FSplitterItem1;
  const int s = LayoutSize();
  // In a layout of 400 with a popup size of 150, pane 1 rests at 0 and pane 2 at 250. CloseUp
  // starts its slide from this position, so it has to follow a resize.
  FPopupEndPos = first ? 0 : s - FPopupSize;
  SetBoundsOfPane(FPopupPanel, FPopupEndPos, FPopupSize);
  PlacePopupBar();
}

float ThxSplitterPanel::SnapPercent(float DefaultPercent) {
  // A default of -1 stands for the current share.
  if (DefaultPercent == -1) DefaultPercent = FPercent;
  const int s = LayoutSize(), t = ActualSplitterSize();
  // A layout no larger than the bar has no share to compute.
  if (s <= t) return DefaultPercent;
  if (FSplitterType == stGrow1 && FSplitterSnap2 != 0 && FSplitterItem2 && FSplitterItem2->DefaultSnapped())
    return static_cast<float>(s - FSplitterSnap2 - t) / s;
  if (FSplitterType == stGrow2 && FSplitterSnap1 != 0 && FSplitterItem1 && FSplitterItem1->DefaultSnapped())
    return static_cast<float>(FSplitterSnap1) / s;
  return DefaultPercent;
}

// ---------------------------------------------------------------------------
// Layout

void ThxSplitterPanel::RememberPercent(double R, int S, int T) {
  FLastPercent = static_cast<float>(R);
  // Measured as the bar is placed (over the layout less the bar), so the
  // remembered sizes are the panes' own and a kept side keeps its pixels.
  FLastPos = RoundInt(R * (S - T));
  // The two sizes add up to the layout less the bar. A share of 0.25 in a layout of 404 with a bar
  // of 4 gives 100 and 300.
  FLastOFB = RoundInt(S - T - FLastPos);
}

// Decides whether a resize keeps one pane's pixel size instead of the share. It applies to layouts
// caused by a size message, and then while the form is being sized or when the pane that should
// not grow is snapped.
bool ThxSplitterPanel::KeepSideMode(bool ScreenSizing, ThxControl* Owner) {
  if (!ScreenSizing) return false;
  auto* form = dynamic_cast<ThxForm*>(Owner);
  if (form && form->InSize()) return true;
  if (FSplitterType == stGrow1 && FSplitterItem2 && FSplitterItem2->DefaultSnapped()) return true;
  return FSplitterType == stGrow2 && FSplitterItem1 && FSplitterItem1->DefaultSnapped();
}

double ThxSplitterPanel::ComputePercent(int S, int T, bool KeepSide) {
  // -1 means nothing has been remembered yet. With KeepSide the old memory stays untouched, so
  // pane sizes come from the state before the resizing began.
  if (FLastPercent == -1) RememberPercent(FPercent, S, T);
  else if (!KeepSide) FLastPercent = FPercent;
  double r = FLastPercent;
  // The caller makes sure S - T is above 0; the division further down depends on it.
  const double c = static_cast<double>(S - T) * r;
  if (FSplitterType != stPopup) {
    const bool snapped = FSplitterSnapped1 != -1 || FSplitterSnapped2 != -1;
    // The cases go by priority: a snapped pane first, then a kept side. Take a remembered split of
    // 100 and 300 with stGrow1: when the layout grows from 404 to 504, pane 2 keeps 300, x becomes
    // 200 and the share 200 / 500 = 0.4.
    double x = c;
    if (FSplitterSnapped1 != -1) x = FSplitterSnapped1;
    else if (FSplitterSnapped2 != -1) x = S - FSplitterSnapped2;
    else if (KeepSide && FSplitterType == stGrow1) x = S - T - FLastOFB;
    else if (KeepSide && FSplitterType == stGrow2) x = FLastPos;
    // A snapped position may lie at 0 or at an inner bar's thickness, below the snap size, so this
    // limit would undo it. The minimums on the next line do apply to it.
    if (!snapped) x = ClampLowerWins<double>(x, FSplitterSnap1, S - FSplitterSnap2 - T);
    x = ClampIntoMinimums<double>(x, FSplitterMin1, FSplitterMin2, S - T);
    // An unchanged position keeps its share as it was instead of going through another division
    // and rounding.
    if (x != c) r = x / (S - T);
  }
  // Not done while a side is kept, otherwise rounding errors would add up over a long series of
  // small resizes.
  if (!KeepSide) RememberPercent(r, S, T);
  return r;
}

void ThxSplitterPanel::SetBoundsOfPane(ThxSplitterItem* Pane, int Pos, int Thickness) {
  // A splitter may have one pane or none.
  if (!Pane) return;
  if (FSplitterLayout == slHorizontal) Pane->PlaceBounds(Pos, 0, Thickness, ClientHeight());
  else Pane->PlaceBounds(0, Pos, ClientWidth(), Thickness);
}

void ThxSplitterPanel::PlaceControls(int P, int T) {
  const int g = GrabSize();
  // Centres the grab strip on the bar: with a bar of 4 and a strip of 8 it starts 2 pixels before
  // P, overlapping each pane by 2.
  const int grab = P + (T - g) / 2;
  const int s = LayoutSize();
  if (FSplitterLayout == slHorizontal) {
    FSplitterRect = TRect(grab, 0, grab + g, ClientHeight());
    if (FSplitterBar) FSplitterBar->SetBounds(P, 0, T, ClientHeight());
  } else {
    FSplitterRect = TRect(0, grab, ClientWidth(), grab + g);
    if (FSplitterBar) FSplitterBar->SetBounds(0, P, ClientWidth(), T);
  }
  SetBoundsOfPane(FSplitterItem1, 0, P);
  SetBoundsOfPane(FSplitterItem2, P + T, s - (P + T));
  if (FSplitterBar) {
    // Raised again after the panes are placed, so that neither covers it.
    FSplitterBar->BringToFront();
    FSplitterBar->Widget()->setCursor(FSplitterLayout == slVertical ? Qt::SplitVCursor : Qt::SplitHCursor);
  }
}

void ThxSplitterPanel::ResizePanels(bool ScreenSizing) {
  if (InState(csDestroying)) return;
  ThxControl* owner = OwnerFormOf(this);
  // When the form is already locked by an outer operation, that operation does the repainting, and
  // this layout leaves the lock alone.
  const bool suspend = HandleAllocated() && !InState(csDesigning) && !IsFormInLockPaint(this);
  TLayoutSuspend layout(this, suspend);
  const bool keepSide = KeepSideMode(ScreenSizing, owner);
  // The pane that pops up gets no room in the resting layout, and the other one fills it.
  if (FSplitterType == stPopup) FPercent = FPopupIndex == 1 ? 0.0f : 1.0f;
  const int s = LayoutSize();
  int t = ActualSplitterSize();
  if (s - t > 0) FPercent = static_cast<float>(ComputePercent(s, t, keepSide));
  // Read again because the new share may have reached or left 0 or 1, which changes the bar's
  // thickness.
  t = ActualSplitterSize();
  // The lower bound covers a layout smaller than its bar.
  const int p = std::max(RoundInt(static_cast<double>(s - t) * FPercent), 0);
  PlaceControls(p, t);
  if (!layout.Painter()) {
    // Without a painter the panes are updated directly, and this path returns before OnChange.
    if (FSplitterItem1) FSplitterItem1->Update();
    if (FSplitterItem2) FSplitterItem2->Update();
    FLastSplitterPos = p;
    return;
  }
  // The pane that shrinks is repainted first and the one that grows last. The comparison needs the
  // previous position, which is why it is overwritten afterwards.
  if (p < FLastSplitterPos) layout.Resume({FSplitterItem1, FSplitterBar, FSplitterItem2});
  else layout.Resume({FSplitterItem2, FSplitterBar, FSplitterItem1});
  FLastSplitterPos = p;
  if (OnChange) OnChange(this);
}

void ThxSplitterPanel::SetPercent(float Value) {
  const float v = ClampPercent(Value);
  if (v == FPercent) return;
  const int s = LayoutSize();
  // While loading, or without a bar, the share is taken as given, with no snapping.
  if (Loading() || !FSplitterBar) {
    FPercent = v;
    const int t = ActualSplitterSize();
    if (RoundInt(static_cast<double>(s - t) * v) != FLastSplitterPos) ResizePanels(false);
  } else if (Showing() && s - ActualSplitterSize() > 0) {
    const int t = ActualSplitterSize();
    FSplitterBar->FSplitterPanel = this;
    // On screen the value takes the same route as a drag, so snaps and minimums may alter it.
    const int split = ComputeSplit(FSplitterBar, RoundInt(static_cast<double>(s - t) * v));
    ApplySplit(FSplitterBar, split);
    FSplitterBar->FSplitterPanel = nullptr;
  } else {
    // Hidden or without room, the value just waits for the next layout.
    FPercent = v;
  }
  // Without this a later resize that keeps a side would go back to the sizes from before this
  // call.
  if (s > 0) RememberPercent(FPercent, s, ActualSplitterSize());
}

// ---------------------------------------------------------------------------
// Dragging

int ThxSplitterPanel::InnerBarThickness(ThxSplitterItem* Pane, bool Pane1) const {
  // Finds the bar at the pane edge facing the split, among the pane's direct and visible children,
  // and returns 0 if there is none. ComputeSplit uses the thickness as a second snap stop, at
  // which just that inner bar stays in view.
  if (!Pane) return 0;
  const bool vertical = FSplitterLayout == slVertical;
  const TAlign wanted = Pane1 ? (vertical ? alBottom : alRight) : (vertical ? alTop : alLeft);
  for (int i = 0; i < Pane->ControlCount(); ++i) {
    auto* bar = dynamic_cast<ThxSplitterBar*>(Pane->Controls(i));
    if (bar && bar->Visible() && bar->Align() == wanted) return vertical ? bar->Height() : bar->Width();
  }
  return 0;
}

int ThxSplitterPanel::BarOffset(ThxSplitterBar* Bar) const {
  // The splitter's own bar already sits at the split and needs no correction.
  if (Bar == FSplitterBar || Bar->Parent() == this) return 0;
  const bool vertical = FSplitterLayout == slVertical;
  // An inner bar at pane 1's far edge stands for the split its own
  // thickness further on; one at pane 2's near edge for the split a bar
  // thickness before it.
  if (Bar->Align() == (vertical ? alBottom : alRight)) return vertical ? Bar->Height() : Bar->Width();
  return -ActualSplitterSize();
}

// ApplySplit uses this to turn an inner bar's position back into the size of pane 1. A bar 20
// thick at 180 in pane 1 stands for 200; a bar at 204 in pane 2, with a main bar of 4, stands for
// 200 too.
int ThxSplitterPanel::BarExtra(ThxSplitterBar* Bar) const {
  if (Bar == FSplitterBar || Bar->Parent() == this) return 0;
  const bool vertical = FSplitterLayout == slVertical;
  if (Bar->Align() == alBottom && vertical) return Bar->Height();
  if (Bar->Align() == alRight && !vertical) return Bar->Width();
  return -ActualSplitterSize();
}

int ThxSplitterPanel::BarPosition(ThxSplitterBar* Bar) const {
  if (Bar->Parent() == this) return FSplitterLayout == slVertical ? Bar->Top() : Bar->Left();
  // An inner bar may be nested several controls deep, so its position is translated to this panel.
  const TPoint p = Bar->ClientToParent(TPoint(0, 0), this);
  return FSplitterLayout == slVertical ? p.Y : p.X;
}

// Pulls a pane size D to one of three stops: 0, the smaller and the larger of inner bar B and snap
// size N. With B 24 and N 90, sizes up to 8 become 0, up to 30 become 24, up to 90 become 90, and
// larger ones stay. Snapped is set for 0 and for B, the closed states, but not for reaching N.
int ThxSplitterPanel::SnapDistance(int D, int B, int N, bool& Snapped) const {
  const int most = std::max(B, N), least = std::min(B, N);
  if (D <= most) {
    if (D <= least / 3) D = 0;
    else if (D <= most / 3) D = least;
    else D = most;
  }
  Snapped = D == 0 || D == B;
  return D;
}

// Takes the wanted size of pane 1 and returns where the given bar has to stand. It also records
// snapped panes, which ComputePercent then holds at that pixel size through later layouts until
// the next call here.
int ThxSplitterPanel::ComputeSplit(ThxSplitterBar* Bar, int A) {
  const int s = LayoutSize(), t = ActualSplitterSize();
  const int offset = BarOffset(Bar);
  FSplitterSnapped1 = FSplitterSnapped2 = -1;
  // For an open popup the snap sizes are plain limits, so dragging cannot snap the popup shut.
  if (FPopupPanel) A = ClampLowerWins(A, FSplitterSnap1, s - FSplitterSnap2 - t);
  A = ClampIntoMinimums(A, FSplitterMin1, FSplitterMin2, s - t);
  bool snapped2 = false;
  if (!FPopupPanel) {
    bool snapped1 = false;
    const int b2 = InnerBarThickness(FSplitterItem2, false);
    const int d1 = SnapDistance(A, InnerBarThickness(FSplitterItem1, true), FSplitterSnap1, snapped1);
    if (snapped1) FSplitterSnapped1 = d1;
    // Pane 2 is measured from what pane 1's snap left, and its result decides the split. With 404
    // in all, a bar of 4 and a pane 2 snap size of 90, a request for 390 leaves 10, which becomes
    // 0, so the split moves to 400.
    const int d2 = SnapDistance(s - t - d1, b2, FSplitterSnap2, snapped2);
    if (snapped2) FSplitterSnapped2 = d2;
    A = s - t - d2;
    if (FSplitterLayout == slVertical && b2 > 0) FBarSnapped = snapped2;
  }
  const int own = FSplitterLayout == slVertical ? Bar->Height() : Bar->Width();
  // Turns the split back into the bar's own position, undoing the offset added by the caller, and
  // keeps the bar inside the client area.
  const int split = ClampLowerWins(A - offset, 0, s - own);
  // Added after d2 has been used: ComputePercent subtracts this value from the full layout size,
  // so it has to include the bar.
  if (snapped2) FSplitterSnapped2 += t;
  return split;
}

void ThxSplitterPanel::ApplySplit(ThxSplitterBar* Bar, int Split) {
  const int s = LayoutSize();
  if (FPopupPanel) {
    // While a popup is open its bar resizes the popup and leaves the share between the panes
    // alone.
    SetPopupSize(FPopupPanel == FSplitterItem1 ? Split : s - Split);
    return;
  }
  const int t = ActualSplitterSize();
  if (s - t <= 0) return;
  FPercent = ClampPercent(static_cast<float>(static_cast<double>(BarExtra(Bar) + Split) / (s - t)));
  // Skips the layout when the bar would land on the pixel it already has. The thickness is asked
  // for again because the share has just changed.
  if (RoundInt(static_cast<double>(s - ActualSplitterSize()) * FPercent) != FLastSplitterPos) ResizePanels(false);
}

// ---------------------------------------------------------------------------
// Messages

void ThxSplitterPanel::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE:
      // The base class goes first, so the layout works with the new client size.
      ThxCustomControl::WndProc(Message);
      if (Showing()) {
        ResizePanels(true);
        FWasVisible = true;
      }
      return;
    case WM_HX_POPUP:
      // Popup posts this message instead of calling directly, because RunPopup does not return
      // until the popup has closed.
      RunPopup();
      return;
    default:
      ThxCustomControl::WndProc(Message);
  }
}

// ---------------------------------------------------------------------------
// The pane popup

void ThxSplitterPanel::Popup() { PostMessage(Handle(), WM_HX_POPUP, 0, 0); }

bool ThxSplitterPanel::IsInsidePopupPane(QWidget* Widget) {
  ThxSplitterItem* pane = g_OpenPopupPane;
  if (!pane || !Widget) return false;
  QWidget* own = pane->Widget();
  // isAncestorOf is false across windows, so a drop-down list opened from the pane counts as
  // outside; OnCloseupException can exempt it.
  return Widget == own || own->isAncestorOf(Widget);
}

bool ThxSplitterPanel::IsExempt(QWidget* Widget) {
  if (!OnCloseupException) return false;
  // The handler is asked about the clicked control and then about each parent, until it accepts
  // one.
  for (ThxWinControl* c = ControlOfWidget(Widget); c; c = c->Parent())
    if (OnCloseupException(this, c->Handle())) return true;
  return false;
}

void ThxSplitterPanel::PlacePopupBar() {
  if (!FPopupPanel || !FSplitterBar) return;
  const bool first = FPopupPanel == FSplitterItem1;
  const int thick = FSplitterLayout == slVertical ? FSplitterBar->Height() : FSplitterBar->Width();
  // The bar goes on the popup's inner edge: after pane 1, before pane 2.
  const int pos = first ? FPopupEndPos + FPopupSize : FPopupEndPos - thick;
  if (FSplitterLayout == slVertical) FSplitterBar->SetBounds(0, pos, ClientWidth(), thick);
  else FSplitterBar->SetBounds(pos, 0, thick, ClientHeight());
  FSplitterBar->BringToFront();
  // A popup splitter lays its bar out with thickness 0, so the 8 pixel strip around the edge is
  // what the user can grab.
  const int g = std::max(thick, MinGrabSize);
  const int grab = pos + (thick - g) / 2;
  FSplitterRect = FSplitterLayout == slVertical ? TRect(0, grab, ClientWidth(), grab + g)
                                                 : TRect(grab, 0, grab + g, ClientHeight());
}

void ThxSplitterPanel::RunPopup() {
  // Both globals are tested: the busy flag also covers the pause and the slides, during which no
  // open pane is recorded.
  if (g_OpenPopupPane || g_PopupBusy || InState(csDestroying) || ApplicationTerminated()) return;
  TPopupBusy busy;
  std::shared_ptr<bool> alive = FAlive;
  {
    // The short pause before sliding out, without taking user input.
    QEventLoop pause;
    QTimer::singleShot(PopupDelayMs, &pause, &QEventLoop::quit);
    pause.exec(QEventLoop::ExcludeUserInputEvents);
  }
  // Events ran during the pause, so the splitter may be gone; the flag is read before any member.
  if (!*alive) return;
  // Chosen after the pause, so changes made to the panes meanwhile are respected. Any other index
  // gives no popup.
  ThxSplitterItem* pane = FPopupIndex == 1 ? FSplitterItem1 : FPopupIndex == 2 ? FSplitterItem2 : nullptr;
  if (!pane || g_OpenPopupPane || ApplicationTerminated()) return;
  if (OnPopup) OnPopup(this);
  if (!*alive) return;
  const bool vertical = FSplitterLayout == slVertical;
  // Start and end come from the resting layout. With a popup size of 150 in a layout of 400, pane
  // 1 slides from -150 to 0 and pane 2 from 400 to 250.
  const int start = pane == FSplitterItem1 ? (vertical ? pane->Height() : pane->Width()) - FPopupSize
                                           : (vertical ? pane->Top() : pane->Left());
  const int end = pane == FSplitterItem1 ? 0
                                         : (vertical ? pane->Top() + pane->Height() : pane->Left() + pane->Width()) -
                                               FPopupSize;
  FPopupStartPos = start;
  FPopupEndPos = end;
  FPopupPanel = pane;
  Animate(pane, start, end, false);
  // The slide ran its own event loop, so both the splitter and its popup may have changed.
  if (!*alive || FPopupPanel != pane) return;
  PlacePopupBar();
  g_OpenPopupPane = pane;
  // A result left over from the last popup would end the loop below at once.
  pane->SetPopupResult(mrNone);
  // The pane may go while the loop runs; then the splitter is not touched.
  ThxSplitterItem* open = pane;
  while (g_OpenPopupPane == open && open->PopupResult() == mrNone) {
    if (ApplicationTerminated()) {
      open->SetPopupResult(mrCancel);
      break;
    }
    // Sleeps until something arrives, so waiting costs no processor time.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  if (*alive) CloseUp();
}

void ThxSplitterPanel::CloseUp() {
  // Does nothing unless the open popup is one of this splitter's panes, so the call at the end of
  // RunPopup is harmless when a handler has already closed it.
  if (!g_OpenPopupPane || (g_OpenPopupPane != FSplitterItem1 && g_OpenPopupPane != FSplitterItem2)) return;
  ThxSplitterItem* pane = g_OpenPopupPane;
  if (pane->PopupResult() == mrNone) pane->SetPopupResult(mrCancel);
  // Cleared before the slide, so clicks during it are not taken for outside clicks and a waiting
  // RunPopup loop ends.
  g_OpenPopupPane = nullptr;
  std::shared_ptr<bool> alive = FAlive;
  if (FPopupPanel) Animate(FPopupPanel, FPopupEndPos, FPopupStartPos, true);
  // Animate runs events and handlers that may have destroyed the splitter.
  if (!*alive) return;
  FPopupPanel = nullptr;
  ResizePanels(false);
  if (OnClose) OnClose(this);
}

void ThxSplitterPanel::Animate(ThxSplitterItem* Pane, int A, int B, bool Closing) {
  Pane->FreeBackground();
  std::shared_ptr<bool> alive = FAlive;
  if (!AnimationsEnabled() || ApplicationTerminated()) {
    {
      // The inner block ends the suspension before OnAnimate is called.
      TLayoutSuspend layout(this, HandleAllocated() && !IsFormInLockPaint(this));
      SetBoundsOfPane(Pane, B, FPopupSize);
      Pane->BringToFront();
      if (layout.Painter()) layout.Resume({Pane});
    }
    if (OnAnimate) OnAnimate(this);
    return;
  }
  // The pane gets its full size at the start position and is painted there, so the snapshot below
  // shows it complete.
  SetBoundsOfPane(Pane, A, FPopupSize);
  Pane->BringToFront();
  RepaintControlTree(Pane);
  Pane->Update();
  auto* background = new ThxSplitterItemBackground(Pane);
  Pane->FBackgroundItem = background;
  background->SetParent(Pane);
  background->SetBounds(0, 0, Pane->Width(), Pane->Height());
  background->SetBackground(PaintControlToBitmap(Pane));
  // The snapshot lies over the pane's children during the slide, so one bitmap moves instead of
  // every child repainting on each frame.
  background->BringToFront();
  // Each frame of a timer moves the pane along a sine ease over 250 ms.
  QElapsedTimer clock;
  clock.start();
  QEventLoop loop;
  QTimer frames;
  int last = A;
  auto step = [&] {
    // A tick may arrive after the splitter or the popup is gone; the alive flag comes first
    // because the other tests read members.
    if (!*alive || FPopupPanel != Pane || ApplicationTerminated()) {
      loop.quit();
      return;
    }
    // Progress follows the clock and not the number of frames, so a slow frame makes the next step
    // larger and not the slide longer. Sliding from -150 to 0, half the time gives -150 + 150 *
    // 0.7071, truncated to -43.
    const double t = clock.elapsed() / AnimationMs;
    const int pos = t > 1 ? B : static_cast<int>(std::trunc(A + (B - A) * std::sin(t * std::numbers::pi / 2)));
    if (pos != last) {
      last = pos;
      // In closing, the move happens with painting locked, and then just the snapshot is asked to
      // repaint.
      if (Closing) Pane->LockPaint();
      SetBoundsOfPane(Pane, pos, FPopupSize);
      if (Closing) {
        Pane->UnLockPaint();
        background->Invalidate();
      }
      if (OnAnimate) OnAnimate(this);
      // The handler just called may have destroyed the splitter or ended the popup.
      if (!*alive || FPopupPanel != Pane) {
        loop.quit();
        return;
      }
      Update();
    }
    if (pos == B) loop.quit();
  };
  // With the loop as context object the connection ends with it, so the captured locals are not
  // used after this call.
  QObject::connect(&frames, &QTimer::timeout, &loop, step);
  frames.start(AnimationFrameMs);
  step();
  // A quit before exec has no effect, so a slide already finished by the first step must not enter
  // the loop.
  if (last != B && *alive && FPopupPanel == Pane) loop.exec(QEventLoop::ExcludeUserInputEvents);
  frames.stop();
  // A pane freed meanwhile took its snapshot with it.
  if (!*alive || FPopupPanel != Pane) return;
  // The real children come back into view, so the whole tree is repainted below after the final
  // placement.
  Pane->FreeBackground();
  Pane->LockPaint();
  SetBoundsOfPane(Pane, B, FPopupSize);
  Pane->UnLockPaint();
  RepaintControlTree(this);
  UpdateAllForms();
}

}  // namespace zv
