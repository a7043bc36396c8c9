#include "HXform.Base.VCL.h"

#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenuBar>
#include <QWidget>
#include <algorithm>
#include <atomic>

#include "HX.Controls.Widget.h"
#include "HX.ForegroundWindowLock.h"
#include "HX.Screens.h"
#include "HX.Strings.h"
#include "HX.ThemeColors.h"
#include "HX.Themes.VCL.h"

namespace zv {

// Kept by the message layer: the modifier keys of the key being delivered.
void SetKeyboardShiftState(TShiftState State);
namespace {

std::atomic<bool> g_terminated{false};
ThxForm* g_topWindow = nullptr;
ThxForm* g_menuForm = nullptr;
ThxForm* g_mainForm = nullptr;
int g_modalLevel = 0;
// Every form alive, so that saved form references can be checked.
std::vector<ThxForm*> g_forms;

ThxForm* IfAlive(ThxForm* Form) {
  return std::find(g_forms.begin(), g_forms.end(), Form) != g_forms.end() ? Form : nullptr;
}

// Another window of ours has the focus, or the desktop's focused window is
// one of this process or one that may take the foreground.
bool ForegroundKeepsCaption(bool HasPopup) {
  if (HasPopup && QApplication::activeWindow()) return true;
  const auto window = ThxForegroundWindowLock::ForegroundWindow();
  if (window == 0) return false;
  if (HasPopup && ThxForegroundWindowLock::WindowProcess(window) == getpid()) return true;
  return ThxForegroundWindowLock::IsLockedWindow(window);
}

}  // namespace

TFont ApplicationDefaultFont() {
  TFont font;
  ThxThemes::InitSystemFont(font);
  return font;
}

void ApplicationTerminate() {
  g_terminated = true;
  // A loop waiting for events wakes and sees it.
  if (auto* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->wakeUp();
}
bool ApplicationTerminated() { return g_terminated.load(); }
void ResetApplicationTermination() { g_terminated = false; }
int ApplicationModalLevel() { return g_modalLevel; }

// ---------------------------------------------------------------------------
// What the window system tells the form: moves and screen changes (the DPI
// check), showing, activation and the close button.

namespace {

// The windows of the controls that show with the form (hidden ones make
// theirs when they show).
void AllocateHandles(ThxWinControl* Control) {
  Control->HandleNeeded();
  for (int i = 0; i < Control->ControlCount(); ++i)
    if (auto* win = dynamic_cast<ThxWinControl*>(Control->Controls(i)))
      if (win->Visible()) AllocateHandles(win);
}

}  // namespace

class ThxForm::TWatcher : public QObject {
 public:
  explicit TWatcher(ThxForm* Form) : FForm(Form) {
    Form->Widget()->installEventFilter(this);
    // Key presses go to the focused widget; the form sees them first to
    // offer Enter, Escape and accelerators to its buttons.
    qApp->installEventFilter(this);
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, this,
                     [this](Qt::ApplicationState State) {
                       FForm->Perform(WM_ACTIVATEAPP, State == Qt::ApplicationActive ? 1 : 0);
                     });
  }
  bool FRescaling = false;

 protected:
  bool eventFilter(QObject* Object, QEvent* Event) override {
    if (Event->type() == QEvent::KeyPress && Object->isWidgetType())
      return FForm->RouteDialogKey(static_cast<QWidget*>(Object), static_cast<QKeyEvent*>(Event));
    if (Object != FForm->Widget()) return false;
    switch (Event->type()) {
      case QEvent::Move: {
        // The window manager moved us: take the place, then ask the monitor.
        const QRect g = FForm->Widget()->geometry();
        if (g.x() != FForm->Left() || g.y() != FForm->Top())
          FForm->SetBounds(g.x(), g.y(), FForm->Width(), FForm->Height());
        FForm->CheckMonitorDPI();
        break;
      }
      case QEvent::Show:
        // As a shown form's controls have their windows: a default button
        // becomes active when its window is made.
        AllocateHandles(FForm);
        if (!FRescaling) {
          FForm->ApplyTrackingSize();
          FForm->DoShow();
        }
        break;
      case QEvent::WindowActivate:
      case QEvent::WindowDeactivate:
        FForm->Perform(WM_NCACTIVATE, Event->type() == QEvent::WindowActivate ? 1 : 0);
        break;
      case QEvent::Close:
        // The window manager's close button: the form decides.
        Event->ignore();
        FForm->Close();
        return true;
      default:
        break;
    }
    return false;
  }

 private:
  ThxForm* FForm;
};

// What a modal state saves and restores.
struct ThxForm::TModalState {
  QPointer<QWidget> ActiveWindow;
  // The modal window was the active one when it ended: the activation
  // returns to one of ours (otherwise the user went elsewhere meanwhile).
  bool EndedActive = false;
  QPointer<QWidget> FocusWidget;
  TCursor SaveCursor = 0;
  bool CursorSaved = false;
  std::vector<QPointer<QWidget>> WindowList;
};

// ---------------------------------------------------------------------------
// Life

ThxForm::ThxForm(ThxComponent* AOwner, bool Themed) : ThxWinControl(AOwner) {
  g_forms.push_back(this);
  // A form is a window of its own: hidden until shown, its own font.
  ThxWinControl::SetVisible(false);
  SetFont(Font());
  HandleNeeded();
  FWatcher = std::make_unique<TWatcher>(this);
  auto constraintsChanged = Constraints().OnChange;
  Constraints().OnChange = [this, constraintsChanged] {
    if (constraintsChanged) constraintsChanged();
    ApplyTrackingSize();
  };
  if (Themed) InitTheme();
}

ThxForm::~ThxForm() {
  Destroying();
  *FAlive = false;
  CloseUp();
  FWatcher.reset();
  if (g_topWindow == this) g_topWindow = nullptr;
  if (g_menuForm == this) g_menuForm = nullptr;
  if (g_mainForm == this) g_mainForm = nullptr;
  g_forms.erase(std::remove(g_forms.begin(), g_forms.end(), this), g_forms.end());
}

ThxForm* ThxForm::TopWindow() { return g_topWindow; }
ThxForm* ThxForm::MainForm() { return IfAlive(g_mainForm); }
void ThxForm::SetMainForm(ThxForm* Value) { g_mainForm = Value; }

TRect ThxForm::PositionedBounds() const {
  const TRect own = BoundsRect();
  if (FPosition == poDesigned || FPosition == poDefault || FPosition == poDefaultPosOnly ||
      FPosition == poDefaultSizeOnly)
    return own;
  const auto shown = [this](ThxForm* Form) {
    return Form && Form != this && Form->Widget() && Form->Widget()->isVisible() ? Form : nullptr;
  };
  ThxForm* main = shown(MainForm());
  ThxForm* over = nullptr;
  if (FPosition == poOwnerFormCenter)
    for (ThxComponent* c = Owner(); c && !over; c = c->Owner())
      if (auto* form = dynamic_cast<ThxForm*>(c)) over = shown(form);
  if (!over && (FPosition == poOwnerFormCenter || FPosition == poMainFormCenter)) over = main;
  const TRect anchor = over ? over->BoundsRect() : main ? main->BoundsRect() : own;
  const TRect work = ThxScreens::WorkAreaOf(ThxScreens::NearestToRect(anchor));
  const TRect centre = over ? anchor : work;
  const int w = std::min(own.Width(), work.Width()), h = std::min(own.Height(), work.Height());
  const int left = std::clamp(centre.Left + (centre.Width() - w) / 2, work.Left, work.Right - w);
  const int top = std::clamp(centre.Top + (centre.Height() - h) / 2, work.Top, work.Bottom - h);
  return TRect(left, top, left + w, top + h);
}

void ThxForm::SetVisible(bool Value) {
  ThxWinControl::SetVisible(Value);
  if (Value && !Parent()) Widget()->setVisible(true);
}

void ThxForm::PlaceByPosition() {
  const TRect placed = PositionedBounds();
  if (!(placed == BoundsRect())) SetBounds(placed.Left, placed.Top, placed.Width(), placed.Height());
}

void ThxForm::HandBackActivation(QWidget* Window) {
  QWidget* top = Window ? Window->window() : nullptr;
  if (!top || !top->isVisible() || !top->isEnabled()) return;
  top->activateWindow();
}
void ThxForm::SetTopWindow(ThxForm* Value) { g_topWindow = Value; }
ThxForm* ThxForm::MenuForm() { return g_menuForm; }

void ThxForm::SetInLockPaint(bool Value) {
  if (FInLockPaint == Value) return;
  FInLockPaint = Value;
  InLockPaintChanged();
}

void ThxForm::CreateWnd() {
  ThxWinControl::CreateWnd();
  if (FMainMenu) g_menuForm = this;
}

void ThxForm::DestroyWnd() {
  if (g_menuForm == this) g_menuForm = nullptr;
  ThxWinControl::DestroyWnd();
}

void ThxForm::DoShow() {
  if (FMainMenu) g_menuForm = this;
  if (OnShow) OnShow(this);
}

void ThxForm::hxShow() { Show(); }

void ThxForm::Close() {
  if (FModal) {
    FModalResult = mrCancel;
    return;
  }
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  if (canClose) SetVisible(false);
}

void ThxForm::CloseModal() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  if (!canClose) FModalResult = mrNone;
}

// ---------------------------------------------------------------------------
// Messages

void ThxForm::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_VISIBLECHANGED:
      ThxWinControl::WndProc(Message);
      if (Message.WParam != 0) FVisibleReady = true;
      return;
    case CM_ACTIVATE:
      ThxWinControl::WndProc(Message);
      // Enabled states, deferred messages and paints that wait are delivered now.
      FlushActivationMessages();
      return;
    case WM_THEMECHANGED:
      Themes().ThemeChanged();
      Message.Result = 1;
      if (HandleAllocated()) PostMessage(Handle(), WM_HX_THEMEREFRESH, Message.WParam, Message.LParam);
      return;
    case WM_HX_THEMEREFRESH:
      // The base handling reaches the children; InitTheme refreshes the tree
      // itself (directly or through the rescale).
      ThxControl::WndProc(Message);
      InitTheme();
      return;
    case WM_DPICHANGED: {
      const int ppi = static_cast<int>((Message.WParam >> 16) & 0xFFFF);
      if (InState(csDesigning) || ppi == 0) break;
      DPIChanged(ppi, reinterpret_cast<const TRect*>(Message.LParam));
      return;
    }
    case WM_ENTERSIZEMOVE:
      ThxWinControl::WndProc(Message);
      FInSize = true;
      return;
    case WM_EXITSIZEMOVE:
      ThxWinControl::WndProc(Message);
      FInSize = false;
      return;
    case WM_SYSCOMMAND:
      if (Message.WParam == SC_SIZE) break;
      FInSize = true;
      try {
        ThxWinControl::WndProc(Message);
      } catch (...) {
        FInSize = false;
        throw;
      }
      FInSize = false;
      return;
    case WM_GETMINMAXINFO: {
      ThxWinControl::WndProc(Message);
      auto* info = reinterpret_cast<MINMAXINFO*>(Message.LParam);
      if (!info) return;
      TSizeConstraints& c = Constraints();
      if (c.MinWidth() > 0) info->ptMinTrackSize.X = c.MinWidth();
      if (c.MinHeight() > 0) info->ptMinTrackSize.Y = c.MinHeight();
      if (c.MaxWidth() > 0) info->ptMaxTrackSize.X = c.MaxWidth();
      if (c.MaxHeight() > 0) info->ptMaxTrackSize.Y = c.MaxHeight();
      return;
    }
    case WM_NCACTIVATE:
      HandleNCActivate(Message);
      return;
    case CM_DIALOGKEY:
    case CM_DIALOGCHAR:
      Message.Result = OfferDialogMessage(Message);
      return;
    case WM_ACTIVATEAPP:
      ThxWinControl::WndProc(Message);
      if (Message.WParam == 0 && HandleAllocated()) Perform(WM_NCACTIVATE, 0);
      return;
    default:
      break;
  }
  ThxWinControl::WndProc(Message);
}

void ThxForm::HandleNCActivate(TMessage& Message) {
  if (Message.WParam == 0 && ForegroundKeepsCaption(FActivePopupContainer != nullptr)) {
    Message.WParam = 1;
    Message.Result = 0;
  }
  const bool active = Message.WParam != 0;
  ThxWinControl::WndProc(Message);
  if (active != FCaptionActive) {
    FCaptionActive = active;
    if (FMainMenu) FMainMenu->update();
  }
}

// ---------------------------------------------------------------------------
// Dialog keys: Enter, Escape and accelerators reach the buttons unless the
// focused control keeps them.

namespace {

// The windowed control a widget belongs to: its own, or the nearest above it
// (an edit's line edit is a child of the edit's window).
ThxWinControl* ControlOfWidget(QWidget* Widget) {
  for (; Widget; Widget = Widget->parentWidget())
    if (auto* w = dynamic_cast<ZvControlWidget*>(Widget)) return w->Control();
  return nullptr;
}

// The character a key press offers as an accelerator, 0 for none. Alt may
// leave the event without text, so letters and digits come from the key.
char16_t AcceleratorKey(const QKeyEvent* Event) {
  if (Event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return 0;
  const QString text = Event->text();
  if (text.size() == 1 && text.at(0).unicode() > 0x20 && text.at(0).unicode() != 0x7F) return text.at(0).unicode();
  const int key = Event->key();
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
    return static_cast<char16_t>(key);
  return 0;
}

// Offers the message to the controls under Parent, depth first in child
// order, until one answers; a form inside the tree offers to its own. Skip
// (the focused control, offered already) is passed over, its children are
// not: with the focus on a panel its buttons still answer.
LRESULT BroadcastDialogMessage(ThxWinControl* Parent, const ThxControl* Skip, const TMessage& Message) {
  for (int i = 0; i < Parent->ControlCount(); ++i) {
    ThxControl* child = Parent->Controls(i);
    if (child != Skip)
      if (LRESULT r = child->Perform(Message.Msg, Message.WParam, Message.LParam)) return r;
    auto* win = dynamic_cast<ThxWinControl*>(child);
    if (win && !dynamic_cast<ThxForm*>(win))
      if (LRESULT r = BroadcastDialogMessage(win, Skip, Message)) return r;
  }
  return 0;
}

// The focused control when it lies inside Form.
ThxWinControl* FocusedControlIn(ThxForm* Form) {
  ThxWinControl* c = ControlOfWidget(QApplication::focusWidget());
  for (ThxControl* p = c; p; p = p->Parent())
    if (p == Form) return c == Form ? nullptr : c;
  return nullptr;
}

}  // namespace

LRESULT ThxForm::OfferDialogMessage(const TMessage& Message) {
  // The focused button first: a default button elsewhere stays active too,
  // but Enter belongs to the button that has the focus.
  ThxWinControl* focused = FocusedControlIn(this);
  if (focused)
    if (LRESULT r = focused->Perform(Message.Msg, Message.WParam, Message.LParam)) return r;
  return BroadcastDialogMessage(this, focused, Message);
}

bool ThxForm::RouteDialogKey(QWidget* Receiver, QKeyEvent* Event) {
  if (Receiver->window() != Widget() || InState(csDestroying)) return false;
  // A key passed up from an unanswering child was offered already.
  QWidget* focus = QApplication::focusWidget();
  if (focus && focus != Receiver && Receiver->isAncestorOf(focus)) return false;
  ThxWinControl* control = ControlOfWidget(Receiver);
  if (!control || control->InState(csDestroying)) return false;
  const int modifiers = static_cast<int>(Event->modifiers());
  const TShiftState shift = QtModifiersToShift(modifiers);
  SetKeyboardShiftState(shift);
  const uint16_t vk = QtKeyToVK(Event->key(), modifiers);
  const LRESULT code = control->Perform(WM_GETDLGCODE);
  const std::shared_ptr<bool> alive = FAlive;
  if (vk == platform::VK_RETURN || vk == platform::VK_ESCAPE) {
    if ((code & DLGC_WANTALLKEYS) != 0 || control->Perform(CM_WANTSPECIALKEY, vk) != 0) return false;
    const bool taken = Perform(CM_DIALOGKEY, vk, 1) != 0;
    return taken || !*alive;  // a window freed by the click gets no key
  }
  const char16_t ch = AcceleratorKey(Event);
  if (ch == 0) return false;
  // Plain letters are accelerators only where the focused control types no text.
  if ((shift & platform::ssAlt) == 0 && (code & DLGC_WANTCHARS) != 0) return false;
  const bool taken = Perform(CM_DIALOGCHAR, ch, 1) != 0;
  return taken || !*alive;
}

// ---------------------------------------------------------------------------
// Theme and DPI

void ThxForm::InitTheme() {
  ThemeColors().InitFonts(this, ApplicationDefaultFont(), FDefaultColorList, 96, FPixelsPerInch);
  ThemeColors().InitColors(this);
  SetColor(ColorToRGB(Color()));
  const auto screens = ThxScreens::Screens();
  const size_t monitor = static_cast<size_t>(MonitorIndexOfRect(BoundsRect()));
  const int ppi = monitor < screens.size() ? screens[monitor].PixelsPerInch : ThxScreens::ScreenPPI();
  if (!DPIChanged(ppi, nullptr)) SendToAllChildren(this, WM_HX_THEMEREFRESH, 0, 0);
  FThemed = true;
  Invalidate();
}

bool ThxForm::DPIChanged(int APixelsPerInch, const TRect* ScaledRect) {
  if (!FhxScaled || APixelsPerInch == FPixelsPerInch) return false;
  FLastPixelsPerInch = FPixelsPerInch;
  FPixelsPerInch = APixelsPerInch;
  FFontScaledPercent = APixelsPerInch / 96.0;
  const int h = GetTextHeightForDPI(APixelsPerInch);
  FScaledPercent = h / 15.0;
  FInDPIChange = true;
  try {
    ScaleBy(h, FTextHeight, ScaledRect);
  } catch (...) {
    FInDPIChange = false;
    throw;
  }
  FInDPIChange = false;
  FLastPixelsPerInch = FPixelsPerInch;
  FTextHeight = h;
  SendToAllChildren(this, WM_HX_THEMEREFRESH, 0, 0);
  // The menu bar measures its items anew in the scaled font.
  if (FMainMenu) PlaceMainMenu();
  return true;
}

void ThxForm::CheckMonitorDPI() {
  if (!FhxScaled || FInDPIChange || !FThemed) return;
  const int ppi = ThxScreens::MonitorPPIFromRect(BoundsRect());
  if (ppi == FPixelsPerInch) return;
  // As the system proposes it: the top-left kept, the size by text heights.
  const int from = GetTextHeightForDPI(FPixelsPerInch), to = GetTextHeightForDPI(ppi);
  const TRect suggested(Left(), Top(), Left() + MulDivRound(Width(), to, from),
                        Top() + MulDivRound(Height(), to, from));
  Perform(WM_DPICHANGED, (static_cast<WPARAM>(ppi) << 16) | static_cast<WPARAM>(ppi),
          reinterpret_cast<LPARAM>(&suggested));
}

void ThxForm::UpdateBoundsLow() {
  ThxWinControl::UpdateBoundsLow();
  if (FMainMenu) PlaceMainMenu();
  CheckMonitorDPI();
}

void ThxForm::ScaleBy(int M, int D, const TRect* ScaledRect) {
  QWidget* window = Widget();
  if (!HandleAllocated() || !window->isVisible()) {
    DoScale(M, D, ScaledRect);
    return;
  }
  auto* panel = ControlCount() > 0 ? dynamic_cast<IhxFormPanel*>(Controls(0)) : nullptr;
  if (panel) {
    panel->LockPaint();
    try {
      DoScale(M, D, ScaledRect);
    } catch (...) {
      UpdateBoundsLow();
      panel->UnLockPaint();
      throw;
    }
    UpdateBoundsLow();
    panel->UnLockPaint();
    RepaintControlTree(Controls(0));
    return;
  }
  // Hidden while it rescales, then shown again where it was, without
  // taking the activation.
  FWatcher->FRescaling = true;
  const bool noActivate = window->testAttribute(Qt::WA_ShowWithoutActivating);
  auto showAgain = [&] {
    UpdateBoundsLow();
    window->setAttribute(Qt::WA_ShowWithoutActivating, true);
    window->show();
    window->setAttribute(Qt::WA_ShowWithoutActivating, noActivate);
    FWatcher->FRescaling = false;
  };
  window->hide();
  try {
    DoScale(M, D, ScaledRect);
  } catch (...) {
    showAgain();
    throw;
  }
  showAgain();
}

void ThxForm::ChangeScale(int M, int D) { DoScale(M, D, nullptr); }

void ThxForm::DoScale(int M, int D, const TRect* ScaledRect) {
  if (D == 0) return;
  auto constraintsChanged = std::exchange(Constraints().OnChange, nullptr);
  DisableAlign();
  auto restore = [&] {
    Constraints().OnChange = constraintsChanged;
    EnableAlign();
  };
  try {
    TFont font = Font();
    if (FLastPixelsPerInch != 0) font.Height = MulDivRound(font.Height, FPixelsPerInch, FLastPixelsPerInch);
    SetFont(font);
    FDefaultEditSize = static_cast<int>(Round(21.0 * QFontMetrics(Font().ToQFont()).height() / 15.0));
    Constraints().ChangeScale(M, D);
    // Our forms have no scroll bars of their own: nothing to scale there.
    ScaleChildren(this, M, D, FLastPixelsPerInch, FPixelsPerInch);
    if (ScaledRect) {
      SetBoundsRect(*ScaledRect);
    } else if (M != D) {
      const int w = ClientWidth(), h = ClientHeight();
      const int nw = MulDivRound(w, M, D), nh = MulDivRound(h, M, D);
      const bool centred = FWantCentered || FPosition == poScreenCenter || FPosition == poDesktopCenter ||
                           FPosition == poMainFormCenter || FPosition == poOwnerFormCenter;
      const int l = centred ? Left() - (nw - w) / 2 : Left(), t = centred ? Top() - (nh - h) / 2 : Top();
      SetBounds(l, t, Width() + nw - w, Height() + nh - h);
    }
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

// ---------------------------------------------------------------------------
// Size and place

void ThxForm::ApplyTrackingSize() {
  MINMAXINFO info;
  info.ptMinTrackSize = {0, 0};
  info.ptMaxTrackSize = {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
  Perform(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  Widget()->setMinimumSize(info.ptMinTrackSize.X, info.ptMinTrackSize.Y);
  Widget()->setMaximumSize(info.ptMaxTrackSize.X, info.ptMaxTrackSize.Y);
}

void ThxForm::CheckFitInMonitorWorkArea() {
  const TRect bounds = BoundsRect();
  const TRect fitted = ThxScreens::FitIntoWorkArea(bounds);
  if (!(fitted == bounds)) SetBounds(fitted.Left, fitted.Top, fitted.Width(), fitted.Height());
}

// ---------------------------------------------------------------------------
// Menu bar

void ThxForm::SetMainMenu(QMenuBar* Menu) {
  if (Menu == FMainMenu) return;
  delete FMainMenu;
  FMainMenu = Menu;
  if (FMainMenu) {
    FMainMenu->setParent(Widget());
    FMainMenu->setNativeMenuBar(false);
    FMainMenu->show();
    g_menuForm = this;
  } else if (g_menuForm == this) {
    g_menuForm = nullptr;
  }
  UpdateBoundsLow();
  Realign();
}

TRect ThxForm::MenuBarRect() {
  if (!FMainMenu) return TRect();
  // The window manager draws the frame, so the bar spans the whole width.
  int height = GetSystemMetricsForControl(this, SM_CYMENU);
  if (FMenuScaled) height = static_cast<int>(Round(height * FScaledPercent));
  // The system's metric is the bar of another toolkit: Qt's bar needs the
  // height of its font and its style's margins, and with less it moves every
  // menu into its overflow button.
  height = std::max(height, FMainMenu->sizeHint().height());
  return TRect(0, 0, Width(), height);
}

void ThxForm::CalcNonClient(TRect& Rect) {
  ThxWinControl::CalcNonClient(Rect);
  if (FMainMenu) Rect.Top = std::min(Rect.Bottom, Rect.Top + MenuBarRect().Height());
}

void ThxForm::PlaceMainMenu() { FMainMenu->setGeometry(ToQRect(MenuBarRect())); }

// ---------------------------------------------------------------------------
// Modal states

bool ThxForm::CanShowModal() const { return !(Widget()->isVisible() || !Enabled() || FModal); }

void ThxForm::EnterModalState(TModalState& State) {
  if (QWidget* grabber = QWidget::mouseGrabber()) {
    if (auto* own = dynamic_cast<ZvControlWidget*>(grabber); own && own->Control())
      own->Control()->Perform(WM_CANCELMODE);
    grabber->releaseMouse();
  }
  ++g_modalLevel;
  State.ActiveWindow = QApplication::activeWindow();
  FModal = true;
  State.FocusWidget = QApplication::focusWidget();
  try {
    State.SaveCursor = SetPlatformCursor(0);
    State.CursorSaved = true;
  } catch (const ECursorServiceMissing&) {
    // A program without windows of its own has no cursor to keep.
  }
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w == Widget() || !w->isVisible() || !w->isEnabled()) continue;
    w->setEnabled(false);
    State.WindowList.emplace_back(w);
  }
}

void ThxForm::LeaveModalState(TModalState& State) {
  if (State.CursorSaved) SetPlatformCursor(State.SaveCursor);
  for (const QPointer<QWidget>& w : State.WindowList)
    if (w) w->setEnabled(true);
  State.WindowList.clear();
  // Also when no window of ours is active: without a window manager a
  // modal window that never got the input focus leaves it with nobody.
  const bool handBack = State.EndedActive || !QApplication::activeWindow() ||
                        QApplication::activeWindow() == Widget();
  QWidget* activate = handBack ? State.ActiveWindow.data() : nullptr;
  if (activate == Widget()) activate = nullptr;
  if (handBack && !activate) {
    // The window that was active went meanwhile, or none was (a question
    // at start, before a window manager gave the main window the focus):
    // the form that owns this one, else the first visible, enabled one of
    // ours, preferring one that is no tool window and does not stay on
    // top, as the system activates the next window. Left without one, no
    // window of ours was active, and the first click on the main window
    // went to the focus its buttons take on a press, not to them.
    const auto usable = [this](QWidget* w) { return w && w != Widget() && w->isVisible() && w->isEnabled(); };
    for (ThxComponent* c = Owner(); c && !activate; c = c->Owner())
      if (auto* form = dynamic_cast<ThxForm*>(c); form && usable(form->Widget())) activate = form->Widget();
    QWidget* other = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (activate) break;
      if (!usable(w)) continue;
      if ((w->windowFlags() & Qt::WindowStaysOnTopHint) || w->windowType() == Qt::Tool) {
        if (!other) other = w;
        continue;
      }
      activate = w;
    }
    if (!activate) activate = other;
  }
  HandBackActivation(activate);
  if (State.FocusWidget) State.FocusWidget->setFocus(Qt::OtherFocusReason);
  FModal = false;
  --g_modalLevel;
}

TModalResult ThxForm::RunModal(bool UsehxShow) {
  if (!CanShowModal()) throw EInvalidOperation("Cannot make a visible window modal");
  ThxForm* savedTop = g_topWindow;
  g_topWindow = this;
  std::shared_ptr<bool> alive = FAlive;
  TModalState state;
  EnterModalState(state);
  TModalResult result = mrNone;
  auto leave = [&] {
    if (!*alive) {
      // Freed inside its own loop: only the process-wide state is ours to restore.
      --g_modalLevel;
      for (const QPointer<QWidget>& w : state.WindowList)
        if (w) w->setEnabled(true);
      if (state.CursorSaved) SetPlatformCursor(state.SaveCursor);
      if (g_topWindow == nullptr) g_topWindow = IfAlive(savedTop);
      return;
    }
    state.EndedActive = QApplication::activeWindow() == Widget();
    SetVisible(false);
    LeaveModalState(state);
    g_topWindow = IfAlive(savedTop);
  };
  try {
    FModalResult = mrNone;
    PlaceByPosition();
    if (UsehxShow)
      hxShow();
    else
      Show();
    if (!*alive) {
      result = mrCancel;
    } else if (UsehxShow && FModalResult != mrNone) {
      result = FModalResult;
    } else {
      // A modal window is the active one once shown, as the user expects
      // of a question: without a window manager to give it the focus its
      // buttons took no click.
      if (Widget()->isVisible()) {
        Widget()->raise();
        Widget()->activateWindow();
      }
      Perform(CM_ACTIVATE);
      while (*alive) {
        if (FModalResult == mrNone) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (!*alive) break;
        if (ApplicationTerminated())
          FModalResult = mrCancel;
        else if (FModalResult != mrNone)
          CloseModal();
        if (FModalResult != mrNone) break;
      }
      if (*alive) {
        Perform(CM_DEACTIVATE);
        result = FModalResult;
      } else {
        result = mrCancel;
      }
    }
  } catch (...) {
    leave();
    throw;
  }
  leave();
  return result;
}

TModalResult ThxForm::hxShowModal() { return RunModal(true); }

TModalResult ThxForm::ShowModal() { return RunModal(false); }

void ThxForm::Popup() {
  if (!CanShowModal()) throw EInvalidOperation("Cannot make a visible window modal");
  FInPopup = true;
  FPopupState = std::make_unique<TModalState>();
  EnterModalState(*FPopupState);
  FSavPopup = g_topWindow;
  g_topWindow = this;
  PlaceByPosition();
  Show();
}

void ThxForm::CloseUp() {
  if (!FInPopup) return;
  g_topWindow = IfAlive(FSavPopup);
  Perform(CM_DEACTIVATE);
  FPopupState->EndedActive = QApplication::activeWindow() == Widget();
  LeaveModalState(*FPopupState);
  FPopupState.reset();
  FInPopup = false;
}

}  // namespace zv
