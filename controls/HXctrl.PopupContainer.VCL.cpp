#include "HXctrl.PopupContainer.VCL.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "HX.Controls.Widget.h"
#include "HX.Screens.h"
#include "HX.Strings.h"
#include "HX.WinUtils.VCL.h"
#include "HXctrl.Edit.VCL.h"

namespace zv {

namespace {

// The sizing band at a far edge, in pixels.
constexpr int SizerBand = 10;
// The container's ring around the main panel: two pixels a side.
constexpr int RingExtra = 4;
constexpr TColor clBlack = 0x000000;

std::vector<ThxPopupContainer*> g_Stack;

// A combo box's own drop-down list: a click there belongs to the combo box.
bool IsComboList(QWidget* Widget) {
  QWidget* top = Widget ? Widget->window() : nullptr;
  return top && top->inherits("QComboBoxPrivateContainer");
}

bool ComboListOpen() {
  if (QApplication::activePopupWidget() && IsComboList(QApplication::activePopupWidget())) return true;
  auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget());
  return combo && combo->view() && combo->view()->isVisible();
}

TRect WorkAreaForAnchor(const TRect& Anchor) {
  const std::vector<ThxScreen> screens = ThxScreens::Screens();
  if (screens.empty()) return Anchor;
  for (const ThxScreen& s : screens) {
    const TRect b = s.Bounds();
    if (Anchor.Left >= b.Left && Anchor.Left < b.Right && Anchor.Top >= b.Top && Anchor.Top < b.Bottom)
      return ThxScreens::WorkAreaOf(s);
  }
  return ThxScreens::WorkAreaOf(screens.front());
}

void DeliverThemeRefresh(ThxWinControl* Root) {
  SendToAllChildren(Root, WM_HX_THEMEREFRESH, 0, 0);
  // Sent to the frame's own window, which exists from here on: a frame that
  // starts its work when its window is made (the alerts popup focusing the
  // part asked for) does so as the popup opens.
  Root->HandleNeeded();
  Root->Perform(WM_HX_THEMEREFRESH, 0, 0);
}

}  // namespace

// ---------------------------------------------------------------------------
// Placement and sizing rules

ThxPopupPlacement PlacePopupRect(const TRect& A, const TRect& W, int Width, int Height,
                                 ThxPopupContainerAlign Align) {
  int w = std::min(Width, W.Width()), h = std::min(Height, W.Height());
  if (Align == pcaNormal) {
    h = std::min(h, std::max(A.Top - W.Top - 1, W.Bottom - A.Bottom - 1));
    w = std::min(w, std::max(A.Right - W.Left, W.Right - A.Left));
  }
  w = std::max(w, 0), h = std::max(h, 0);
  ThxPopupPlacement p;
  int top = Align == pcaNormal ? A.Bottom + 1 : A.Top + 1;
  if (top + h > W.Bottom) {
    if (Align == pcaNormal) {
      top = std::max(W.Top, A.Top - h - 1);
      p.VertTop = false;
    } else {
      top = W.Bottom - h;
    }
  }
  int left = Align == pcaSide ? A.Right : A.Left;
  if (left + w > W.Right) {
    if (Align == pcaNormal) {
      left = std::max(W.Left, A.Right - w);
      p.HorzLeft = false;
    } else {
      left = W.Right - w;
    }
  }
  p.Bounds = TRect(left, top, left + w, top + h);
  return p;
}

int PopupSizerHitTest(int X, int Y, int Width, int Height, bool VertTop, bool HorzLeft,
                      const TSizeConstraints& Panel) {
  if (X < 0 || Y < 0 || X > Width || Y > Height) return 0;
  const int horz = VertTop ? (Y >= Height - SizerBand ? 2 : 0) : (Y <= SizerBand ? 1 : 0);
  const int vert = HorzLeft ? (X >= Width - SizerBand ? 8 : 0) : (X <= SizerBand ? 4 : 0);
  const bool fixedWidth = Panel.MinWidth() != 0 && Panel.MinWidth() == Panel.MaxWidth();
  const bool fixedHeight = Panel.MinHeight() != 0 && Panel.MinHeight() == Panel.MaxHeight();
  if (fixedWidth) return horz;
  if (fixedHeight) return vert;
  return horz ? horz | vert : 0;
}

TRect PopupResizeBounds(const TRect& Start, int DX, int DY, int Flags, const TSizeConstraints& Panel) {
  auto keep = [](int Size, int Min, int Max) {
    Size = std::max(Size, Min + RingExtra);
    if (Max > 0) Size = std::min(Size, Max - RingExtra);
    return Size;
  };
  int w = Start.Width(), h = Start.Height();
  if (Flags & 2) h += DY;
  if (Flags & 1) h -= DY;
  if (Flags & 8) w += DX;
  if (Flags & 4) w -= DX;
  if (Flags & 3) h = keep(h, Panel.MinHeight(), Panel.MaxHeight());
  if (Flags & 12) w = keep(w, Panel.MinWidth(), Panel.MaxWidth());
  const int left = (Flags & 4) ? Start.Right - w : Start.Left;
  const int top = (Flags & 1) ? Start.Bottom - h : Start.Top;
  return TRect(left, top, left + w, top + h);
}

// ---------------------------------------------------------------------------
// The closing rules

class ThxPopupContainer::TFilter : public QObject {
 public:
  static void Install() {
    if (!Instance && qApp) Instance = new TFilter(qApp);
    if (Instance) qApp->installEventFilter(Instance);
  }
  static void Remove() {
    if (Instance && qApp) qApp->removeEventFilter(Instance);
  }

  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (g_Stack.empty()) return false;
    switch (Event->type()) {
      case QEvent::ApplicationDeactivate: {
        // The user went to another program: it keeps the activation.
        const std::vector<ThxPopupContainer*> open = g_Stack;
        for (auto it = open.rbegin(); it != open.rend(); ++it)
          if (std::find(g_Stack.begin(), g_Stack.end(), *it) != g_Stack.end()) {
            (*it)->FLeftForOtherProgram = true;
            (*it)->Cancel();
          }
        return false;
      }
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(Event)->key() != Qt::Key_Escape || !Watched->isWidgetType()) return false;
        if (OverThePopups(static_cast<QWidget*>(Watched))) return false;
        return Escape();
      case QEvent::MouseMove:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
        if (!Watched->isWidgetType()) return false;
        return Mouse(static_cast<QWidget*>(Watched), static_cast<QMouseEvent*>(Event));
      default:
        return false;
    }
  }

 private:
  explicit TFilter(QObject* Parent) : QObject(Parent) {}

  static bool Escape() {
    if (ComboListOpen()) return false;
    ThxPopupContainer* newest = g_Stack.back();
    const bool dragDrop = newest->FDragDrop;
    newest->Cancel();
    return !dragDrop;
  }

  // A modal window opened from inside the popups (a frame's settings
  // window, a question) that none of them was opened from: its mouse is
  // its own, and the popups wait open under it.
  static bool OverThePopups(QWidget* Widget) {
    ThxForm* top = ThxForm::TopWindow();
    if (!top || !top->Modal() || top->Widget() != Widget->window()) return false;
    return std::none_of(g_Stack.begin(), g_Stack.end(), [&](ThxPopupContainer* c) { return c->FParentForm == top; });
  }

  static bool Mouse(QWidget* Widget, QMouseEvent* Event) {
    if (OverThePopups(Widget)) return false;
    const QEvent::Type type = Event->type();
    const QPoint g = Event->globalPosition().toPoint();
    const TPoint global(g.x(), g.y());
    const bool leftRelease = type == QEvent::MouseButtonRelease && Event->button() == Qt::LeftButton;
    const bool leftDown = type == QEvent::MouseButtonPress && Event->button() == Qt::LeftButton;
    bool swallow = false;
    const std::vector<ThxPopupContainer*> open = g_Stack;
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
      ThxPopupContainer* c = *it;
      if (c->FDragDrop) {
        if (leftRelease) c->Cancel();
        return swallow;
      }
      if (it == open.rbegin() && c->HandleSizing(type, global, leftDown)) return false;
      if (leftRelease || c->IsInside(Widget) || IsComboList(Widget)) return swallow;
      if (type != QEvent::MouseMove) c->Cancel();
      swallow = true;
      if (!c->FWantChildMsgs) break;
    }
    return swallow;
  }

  static inline QPointer<TFilter> Instance;
};

// ---------------------------------------------------------------------------
// ThxPopupContainer

ThxPopupContainer::ThxPopupContainer(ThxComponent* AOwner, ThxPopupPanel* APanel,
                                     TFrame_BasePopup* AFrameControl, ThxWinControl* AParent)
    : ThxPanel(AOwner), FPopupParent(AParent) {
  Widget()->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  SetVisible(false);
  SetBorderStyleEx(sbsPopup);
  SetBevelOuter(bvNone);
  SetBevelInner(bvNone);
  SetColor(clBlack);
  SetCaption(u"");
  if (FPopupParent) FPopupParent->FreeNotification(this);
  int ppi = ThxScreens::ScreenPPI();
  if ((FParentForm = TopFormOf(AParent))) {
    FParentForm->FreeNotification(this);
    ppi = FParentForm->PixelsPerInch();
    FSaveActivePopupContainer = FParentForm->ActivePopupContainer();
    FParentForm->SetActivePopupContainer(this);
    ThxWinControl* focused = ControlOfQtWidget(QApplication::focusWidget());
    if (focused && TopFormOf(focused) == FParentForm) {
      FSaveActiveControl = focused;
      focused->FreeNotification(this);
    }
  }
  ThxWinControl* host = nullptr;
  if (AFrameControl) {
    FFrameControl = AFrameControl;
    host = AFrameControl;
  } else if (APanel) {
    FPanelControl = APanel;
    host = APanel;
  }
  if (!host) return;
  host->FreeNotification(this);
  if (host->ControlCount() > 0) FMainPanel = dynamic_cast<ThxPanel*>(host->Controls(0));
  if (FFrameControl) {
    if (FMainPanel) FFrameControl->SetPopupPanel(FMainPanel);
    FFrameControl->DPIChanged(ppi);
  } else {
    FPanelControl->DPIChanged(ppi);
  }
  DeliverThemeRefresh(host);
  if (!FMainPanel) return;
  FMainPanel->FreeNotification(this);
  FMainPanel->HandleNeeded();
  SetBounds(Left(), Top(), FMainPanel->Width() + RingExtra, FMainPanel->Height() + RingExtra);
  FMainPanel->SetParent(this);
  FMainPanel->SetBounds(0, 0, FMainPanel->Width(), FMainPanel->Height());
}

ThxPopupContainer::~ThxPopupContainer() {
  Destroying();
  *FAlive = false;
  if (FOnStack) RemoveFromStack();
  EndSizing();
  GiveBackMainPanel();
  if (FParentForm && FParentForm->ActivePopupContainer() == this)
    FParentForm->SetActivePopupContainer(FSaveActivePopupContainer);
  // Focus goes back to the control that had it, or the first parent that can take it.
  for (ThxWinControl* c = FSaveActiveControl; c && c != FParentForm; c = c->Parent())
    if (c->CanFocus()) {
      c->SetFocus();
      break;
    }
}

void ThxPopupContainer::Notification(ThxComponent* AComponent, TOperation Operation) {
  ThxPanel::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FMainPanel) FMainPanel = nullptr;
  if (AComponent == FFrameControl) FFrameControl = nullptr;
  if (AComponent == FPanelControl) FPanelControl = nullptr;
  if (AComponent == FParentForm) FParentForm = nullptr, FSaveActiveControl = nullptr;
  if (AComponent == FSaveActiveControl) FSaveActiveControl = nullptr;
  if (AComponent == FPopupParent) FPopupParent = nullptr;
}

ThxPopupAnchor ThxPopupContainer::Anchor() const {
  if (FVertTop) return FHorzLeft ? paTopLeft : paTopRight;
  return FHorzLeft ? paBotLeft : paBotRight;
}

void ThxPopupContainer::SetDragDrop(bool Value) {
  FDragDrop = Value;
  if (Value) Widget()->hide();
}

void ThxPopupContainer::SetModalResult(TModalResult Value) {
  FModalResult = Value;
  if (Value != mrNone && FOnStack) RemoveFromStack();
}

bool ThxPopupContainer::RestoreFocus() const { return IsInside(QApplication::focusWidget()); }

bool ThxPopupContainer::IsInside(QWidget* Widget) const {
  // Up the windows: the container, or a form or popup opened from a control
  // inside it (its owner or popup parent leads back here).
  for (ThxControl* c = ControlOfQtWidget(Widget); c;) {
    if (c == this) return true;
    if (c->Parent()) {
      c = c->Parent();
    } else if (auto* popup = dynamic_cast<ThxPopupContainer*>(c)) {
      c = popup->FPopupParent;
    } else {
      c = dynamic_cast<ThxControl*>(c->Owner());
    }
  }
  return false;
}

void ThxPopupContainer::GiveBackMainPanel() {
  if (FParentForm && FParentForm->ActivePopupContainer() == this)
    FParentForm->SetActivePopupContainer(FSaveActivePopupContainer);
  ThxWinControl* host = FFrameControl ? static_cast<ThxWinControl*>(FFrameControl) : FPanelControl;
  if (FMainPanel && host && FMainPanel->Parent() == this) {
    host->SetBounds(host->Left(), host->Top(), FMainPanel->Width(), FMainPanel->Height());
    FMainPanel->SetParent(host);
    FMainPanel->SetBounds(0, 0, FMainPanel->Width(), FMainPanel->Height());
    // A native window inside the panel (a display's present panel) stays a
    // child of this container's window, and would go with it, when its new
    // host has no window of its own: the host gets one and takes it over.
    for (QWidget* w : FMainPanel->Widget()->findChildren<QWidget*>()) {
      QWindow* own = w->windowHandle();
      if (!own || w->isWindow()) continue;
      QWidget* native = w->parentWidget();
      while (native && !native->windowHandle() && !native->isWindow()) native = native->parentWidget();
      if (native && !native->windowHandle()) native->winId();
      QWindow* target = native ? native->windowHandle() : nullptr;
      if (target && own->parent() != target) own->setParent(target);
    }
  }
  FMainPanel = nullptr;
  FFrameControl = nullptr;
  FPanelControl = nullptr;
}

void ThxPopupContainer::RemoveFromStack() {
  FOnStack = false;
  g_Stack.erase(std::remove(g_Stack.begin(), g_Stack.end(), this), g_Stack.end());
  if (g_Stack.empty()) TFilter::Remove();
  if (OnAfterCloseUp) OnAfterCloseUp(this);
}

void ThxPopupContainer::CloseUp() {
  Widget()->hide();
  ThxControl::SetVisible(false);
  GiveBackMainPanel();
  SetModalResult(mrOk);
}

void ThxPopupContainer::Cancel() {
  EndSizing();
  if (FParentForm && FParentForm->ActivePopupContainer() == this)
    FParentForm->SetActivePopupContainer(FSaveActivePopupContainer);
  SetModalResult(mrCancel);
}

void ThxPopupContainer::Place(const TRect& ParentRect) {
  FParentRect = ParentRect;
  const ThxPopupPlacement p =
      PlacePopupRect(ParentRect, WorkAreaForAnchor(ParentRect), Width(), Height(), FAlign);
  FVertTop = p.VertTop;
  FHorzLeft = p.HorzLeft;
  SetBoundsRect(p.Bounds);
  FWindowRect = p.Bounds;
  if (FMainPanel) FMainPanel->SetBounds(0, 0, ClientWidth(), ClientHeight());
  if (FFrameControl) FFrameControl->DoOnAlign(Anchor());
}

int ThxPopupContainer::FarCornerEdges() const {
  if (!FMainPanel) return 0;
  const int x = FHorzLeft ? Width() - 1 : 0, y = FVertTop ? Height() - 1 : 0;
  return PopupSizerHitTest(x, y, Width(), Height(), FVertTop, FHorzLeft, FMainPanel->Constraints());
}

int ThxPopupContainer::Popup(const TRect& ParentRect) {
  Place(ParentRect);
  std::shared_ptr<bool> alive = FAlive;
  Show();
  Widget()->raise();
  Widget()->activateWindow();
  if (FMainPanel)
    if (ThxWinControl* first = FMainPanel->FindNextControl(nullptr, true, true)) first->SetFocus();
  FModalResult = mrNone;
  if (g_Stack.empty()) TFilter::Install();
  g_Stack.push_back(this);
  FOnStack = true;
  try {
    while (*alive && FModalResult == mrNone) {
      if (ApplicationTerminated()) {
        Cancel();
        break;
      }
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
  } catch (...) {
    if (*alive && FOnStack) RemoveFromStack();
    throw;
  }
  if (!*alive) return mrCancel;
  if (FOnStack) RemoveFromStack();
  Widget()->hide();
  ThxControl::SetVisible(false);
  // The popup this one was opened from takes the keys again, else the
  // window it was opened from: the popup took the activation from it.
  if (!g_Stack.empty())
    g_Stack.back()->Widget()->activateWindow();
  else if (!FLeftForOtherProgram)
    ThxForm::HandBackActivation(FPopupParent ? FPopupParent->Widget() : FParentForm ? FParentForm->Widget() : nullptr);
  return FModalResult;
}

// ---------------------------------------------------------------------------
// Resizing at the far edges

bool ThxPopupContainer::HandleSizing(int Type, const TPoint& Global, bool LeftDown) {
  if (FDragging) {
    if (Type == QEvent::MouseMove)
      ApplySizing(Global);
    else if (Type == QEvent::MouseButtonRelease)
      EndSizing();
    return true;
  }
  if (!FAllowSizing || !FMainPanel) {
    if (Type != QEvent::MouseButtonRelease) SetSizeCursor(0);
    return false;
  }
  const int flags = PopupSizerHitTest(Global.X - Left(), Global.Y - Top(), Width(), Height(), FVertTop,
                                      FHorzLeft, FMainPanel->Constraints());
  if (Type != QEvent::MouseButtonRelease) SetSizeCursor(flags);
  if (Type != QEvent::MouseButtonPress || !LeftDown || !flags) return false;
  FDragging = true;
  FSizerFlag = flags;
  FMouseRect = BoundsRect();
  FDragStart = Global;
  return true;
}

void ThxPopupContainer::ApplySizing(const TPoint& Global) {
  const TRect r = PopupResizeBounds(FMouseRect, Global.X - FDragStart.X, Global.Y - FDragStart.Y, FSizerFlag,
                                    FMainPanel ? FMainPanel->Constraints() : TSizeConstraints());
  if (r == BoundsRect()) return;
  FInSize = FInLockPaint = true;
  const bool locked = FMainPanel && FMainPanel->LockPaint();
  SetBoundsRect(r);
  if (FMainPanel) FMainPanel->SetBounds(0, 0, ClientWidth(), ClientHeight());
  if (locked) FMainPanel->UnLockPaint();
  FWindowRect = r;
  FInSize = FInLockPaint = false;
  Invalidate();
}

void ThxPopupContainer::EndSizing() {
  FDragging = false;
  FSizerFlag = 0;
  SetSizeCursor(0);
}

void ThxPopupContainer::SetSizeCursor(int Flags) {
  Qt::CursorShape shape = Qt::ArrowCursor;
  if (Flags == 1 || Flags == 2)
    shape = Qt::SizeVerCursor;
  else if (Flags == 4 || Flags == 8)
    shape = Qt::SizeHorCursor;
  else if (Flags == 5 || Flags == 10)
    shape = Qt::SizeFDiagCursor;
  else if (Flags == 6 || Flags == 9)
    shape = Qt::SizeBDiagCursor;
  if (Flags == 0) {
    if (FCursorSet && qApp) QApplication::restoreOverrideCursor();
    FCursorSet = false;
    return;
  }
  if (!qApp) return;
  if (FCursorSet)
    QApplication::changeOverrideCursor(QCursor(shape));
  else
    QApplication::setOverrideCursor(QCursor(shape));
  FCursorSet = true;
}

// ---------------------------------------------------------------------------
// Finding the popup of a control

ThxPopupContainer* ThxPopupContainer::GetPopup(ThxControl* Control) {
  if (!Control) return nullptr;
  if (auto* popup = dynamic_cast<ThxPopupContainer*>(GetParentFormOrPopup(Control))) return popup;
  auto* win = dynamic_cast<ThxWinControl*>(Control);
  if (!win || win->ControlCount() == 0) return nullptr;
  return dynamic_cast<ThxPopupContainer*>(win->Controls(0));
}

ThxWinControl* ThxPopupContainer::GetPopupParent(ThxControl* Control) {
  ThxPopupContainer* popup = GetPopup(Control);
  return popup ? popup->FPopupParent : nullptr;
}

ThxPopupAnchor ThxPopupContainer::GetPopupAnchor(ThxControl* Control) {
  ThxPopupContainer* popup = GetPopup(Control);
  return popup ? popup->Anchor() : paNone;
}

bool ThxPopupContainer::ClosePopup(ThxControl* Control) {
  ThxPopupContainer* popup = GetPopup(Control);
  if (!popup) return false;
  popup->CloseUp();
  return true;
}

std::vector<ThxPopupContainer*> ThxPopupContainer::OpenPopups() { return g_Stack; }

// ---------------------------------------------------------------------------
// Entry points

TRect PopupAnchorOf(ThxControl* Control) {
  // Without a control the popup opens at the mouse, as a context menu does.
  if (!Control) {
    const QPoint at = QCursor::pos();
    return TRect(at.x(), at.y(), at.x(), at.y());
  }
  const TPoint o = Control->ClientOrigin();
  TRect r(o.X, o.Y, o.X + Control->ClientWidth(), o.Y + Control->ClientHeight());
  const int dx = (Control->Width() - Control->ClientWidth()) / 2 + 1;
  const int dy = (Control->Height() - Control->ClientHeight()) / 2;
  return TRect(r.Left - dx, r.Top - dy, r.Right + dx, r.Bottom + dy);
}

namespace {

TModalResult RunPopup(ThxWinControl* AOwner, ThxPopupPanel* Panel, TFrame_BasePopup* Frame, const TRect& Rect,
                      bool WantChildMsgs, bool AllowSizing, ThxPopupContainerAlign Align) {
  auto* c = new ThxPopupContainer(AOwner, Panel, Frame, AOwner);
  // The owner may free the container while it runs: then it is gone already.
  const std::shared_ptr<bool> alive = c->Alive();
  auto freeOnce = [&] {
    if (*alive) delete c;
  };
  c->SetPopupAlign(Align);
  c->SetAllowSizing(AllowSizing);
  c->SetWantChildMsgs(WantChildMsgs);
  TModalResult result = mrCancel;
  try {
    result = c->Popup(Rect);
  } catch (...) {
    freeOnce();
    throw;
  }
  freeOnce();
  return result;
}

}  // namespace

TModalResult PopupFrameRect(ThxWinControl* AOwner, TFrame_BasePopup* Frame, const TRect& Rect,
                            bool WantChildMsgs, bool AllowSizing, ThxPopupContainerAlign Align) {
  return RunPopup(AOwner, nullptr, Frame, Rect, WantChildMsgs, AllowSizing, Align);
}

TModalResult PopupFrame(ThxWinControl* AOwner, TFrame_BasePopup* Frame, ThxControl* Control,
                        bool WantChildMsgs, bool AllowSizing, ThxPopupContainerAlign Align) {
  return PopupFrameRect(AOwner, Frame, PopupAnchorOf(Control), WantChildMsgs, AllowSizing, Align);
}

TModalResult PopupPanelRect(ThxWinControl* AOwner, ThxPopupPanel* Panel, const TRect& Rect,
                            bool WantChildMsgs, bool AllowSizing, ThxPopupContainerAlign Align) {
  return RunPopup(AOwner, Panel, nullptr, Rect, WantChildMsgs, AllowSizing, Align);
}

TModalResult PopupPanel(ThxWinControl* AOwner, ThxPopupPanel* Panel, ThxControl* Control, bool WantChildMsgs,
                        bool AllowSizing, ThxPopupContainerAlign Align) {
  return PopupPanelRect(AOwner, Panel, PopupAnchorOf(Control), WantChildMsgs, AllowSizing, Align);
}

// ---------------------------------------------------------------------------
// Window and control helpers

void SetControlsEnabled(ThxWinControl* Control, bool Enabled) {
  for (int i = 0; i < Control->ControlCount(); ++i) {
    ThxControl* c = Control->Controls(i);
    c->SetEnabled(Enabled);
    if (auto* win = dynamic_cast<ThxWinControl*>(c); win && win->ControlCount() > 0)
      SetControlsEnabled(win, Enabled);
  }
}

HWND FindWindowToActivate(HWND Except) {
  if (!qApp) return 0;
  HWND topmost = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* own = dynamic_cast<ZvControlWidget*>(w);
    if (!own || !own->Control() || !w->isVisible() || !w->isEnabled()) continue;
    const HWND h = own->Control()->Handle();
    if (h == Except) continue;
    if (!(w->windowFlags() & Qt::WindowStaysOnTopHint)) return h;
    if (!topmost) topmost = h;
  }
  return topmost;
}

int GetCaretCharPos(ThxEdit* Edit) { return Edit && Edit->Focused() ? Edit->CaretPos() : 0; }

bool ControlContainsFocus(ThxWinControl* Control) {
  if (!Control || Control->InState(csDesigning)) return false;
  QWidget* focus = QApplication::focusWidget();
  return focus && Control->HandleAllocated() && IsWindowInside(focus, Control->Widget());
}

bool ControlContainsWindow(ThxWinControl* Control, HWND Wnd) {
  ThxWinControl* target = FindControl(Wnd);
  for (ThxControl* c = target; c; c = c->Parent())
    if (c == Control) return true;
  return false;
}

void HandleNeededAll(ThxWinControl* Control) {
  Control->HandleNeeded();
  for (int i = 0; i < Control->ControlCount(); ++i)
    if (auto* win = dynamic_cast<ThxWinControl*>(Control->Controls(i))) HandleNeededAll(win);
}

int GetEditHeightForFont(const TFont& Font, bool A, bool B) {
  const QFontMetrics m(Font.ToQFont());
  return MulDivRound(21, m.height(), 15) + (A && B ? 2 : 0);
}

int FontHeightToPoints(const TFont& Font, int Height) {
  if (Height < 0) return -MulDivRound(Height, 72, 96);
  TFont copy = Font;
  copy.Height = Height;
  return MulDivRound(QFontMetrics(copy.ToQFont()).ascent(), 72, 96);
}

ThxWinControl* ControlOfQtWidget(QWidget* Widget) {
  for (QWidget* w = Widget; w; w = w->parentWidget())
    if (auto* own = dynamic_cast<ZvControlWidget*>(w); own && own->Control()) return own->Control();
  return nullptr;
}

ThxForm* TopFormOf(ThxControl* Control) {
  ThxForm* form = nullptr;
  for (ThxControl* c = Control; c; c = c->Parent())
    if (auto* f = dynamic_cast<ThxForm*>(c)) form = f;
  return form;
}

ThxControl* GetParentFormOrPopup(ThxControl* Control) {
  ThxControl* c = Control;
  while (c) {
    if (dynamic_cast<ThxForm*>(c) || dynamic_cast<ThxPopupContainer*>(c)) return c;
    if (!c->Parent()) return c;
    c = c->Parent();
  }
  return nullptr;
}

}  // namespace zv
