/*
 * Turns pointer, keyboard and window messages into button state, and that state into layout and
 * paint. FCurState and FCurStateDD hold the look of the main part and of the drop-down part; Paint
 * compares them with the last painted states to decide on a fade. A paint goes through
 * PaintStateTo, which sets up the canvas and rectangle, then PaintState or PaintStateDD, which end
 * in PaintContent for icon, caption and arrow. Buttons of one group keep each other in step by a
 * message sent through their parent, and an action reaches its buttons through links. Handlers can
 * free the button, so code that runs on after them checks FAlive first.
 */
#include "HXctrl.Button.VCL.h"

#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "HX.Bitmap.VCL.h"
#include "HX.Strings.h"
#include "HX.StyleEngine.VCL.h"
#include "HX.SysUtils.h"
#include "HX.ThemeColors.h"
#include "HX.Themes.VCL.h"
#include "HX.WinBufferedPaint.VCL.h"
#include "HX.WinUtils.VCL.h"
#include "HXform.Base.VCL.h"

namespace zv {

TShiftState KeyboardShiftState();

namespace {

constexpr uintptr_t HotTimerId = 1;
// Milliseconds between checks that the pointer is still over the button; UpdateHotState starts the
// timer afresh at each check.
constexpr uint32_t HotTimerInterval = 500;
// Milliseconds from the press to the first repeat; RepeatTick then switches to the shorter
// interval.
constexpr int RepeatFirstDelay = 400;
constexpr int RepeatInterval = 100;

// The caption as shown: "&&" is one ampersand, a single "&" marks the
// accelerator and is not drawn.
std::u16string StripAccelerator(const std::u16string& S) {
  std::u16string out;
  for (size_t i = 0; i < S.size(); ++i) {
    // Skips the mark and copies whatever follows it, so "&Save && Exit" becomes "Save & Exit". A
    // lone mark at the very end is dropped.
    if (S[i] == u'&' && i + 1 < S.size())
      ++i;
    else if (S[i] == u'&')
      continue;
    out.push_back(S[i]);
  }
  return out;
}

void OffsetRect(TRect& R, int DX, int DY) {
  R.Left += DX;
  R.Right += DX;
  R.Top += DY;
  R.Bottom += DY;
}

void InflateRect(TRect& R, int DX, int DY) {
  R.Left -= DX;
  R.Right += DX;
  R.Top -= DY;
  R.Bottom += DY;
}

}  // namespace

// ---------------------------------------------------------------------------
// Action and link

ThxButtonAction::~ThxButtonAction() {
  // The links can outlive the action and hold a pointer to it, so each is told. The list itself is
  // walked here, so ActionGone must not add or remove links.
  for (ThxButtonActionLink* link : FLinks) link->ActionGone();
}

void ThxButtonAction::SetChecked(bool V) {
  if (FChecked == V) return;
  FChecked = V;
  // A copy is walked, because a link made or destroyed by the calls changes FLinks.
  for (ThxButtonActionLink* link : std::vector<ThxButtonActionLink*>(FLinks)) link->SetChecked(V);
}

void ThxButtonAction::SetEnabled(bool V) {
  if (FEnabled == V) return;
  FEnabled = V;
  for (ThxButtonActionLink* link : std::vector<ThxButtonActionLink*>(FLinks)) link->SetEnabled(V);
}

bool ThxButtonAction::Execute() {
  if (!OnExecute) return false;
  OnExecute(this);
  return true;
}

ThxButtonActionLink::ThxButtonActionLink(ThxCustomButtonBase* Client, ThxButtonAction* Action)
    : FClient(Client), FAction(Action) {
  if (FAction) FAction->FLinks.push_back(this);
}

ThxButtonActionLink::~ThxButtonActionLink() {
  // Once the action is gone there is no list left to leave.
  if (!FAction) return;
  auto& links = FAction->FLinks;
  links.erase(std::remove(links.begin(), links.end(), this), links.end());
}

bool ThxButtonActionLink::IsCheckedLinked() const {
  return FAction && FClient->Selected() == FAction->Checked();
}

void ThxButtonActionLink::SetChecked(bool V) {
  // A state that comes from the action is no user's choice, so OnSelect is held back. The earlier
  // value is restored instead of false because calls nest: WMGroup may have set the same flag
  // before it came here through the action.
  bool& disabled = FClient->ClicksDisabled();
  const bool saved = disabled;
  disabled = true;
  try {
    FClient->SetSelected(V);
  } catch (...) {
    disabled = saved;
    throw;
  }
  disabled = saved;
}

void ThxButtonActionLink::SetEnabled(bool V) {
  if (FAction) FClient->SetEnabled(V);
}

// ---------------------------------------------------------------------------
// Construction

ThxCustomButtonBase::ThxCustomButtonBase(ThxComponent* AOwner)
    : ThxCustomControl(AOwner), FIcon(std::make_unique<ThxPictureHelperBD>()) {
  FCurState.Enabled = true;
  FLastState.Enabled = true;
  FCurStateDD.Enabled = true;
  FLastStateDD.Enabled = true;
  SetWantFocus(false);
  FIcon->OnChange = [this](ThxPersistent*) {
    FIcon->ClearCache();
    Invalidate();
  };
}

namespace {

// A press on a window that is not the active one asks the window system to
// activate it, which it does later: the focus given meanwhile waits as the
// window's focus widget and is taken on activation, so the press is no
// refusal of the focus (as an exit handler moving it elsewhere would be).
bool FocusAwaitsActivation(const QWidget* W) {
  const QWidget* window = W ? W->window() : nullptr;
  return window && !window->isActiveWindow() && window->focusWidget() == W;
}

}  // namespace

void ThxCustomButtonBase::SetWantFocus(bool V) {
  FWantFocus = V;
  // A press focuses only a button that wants the focus (WM_LBUTTONDOWN); Qt
  // would otherwise give it to every button clicked.
  Widget()->setFocusPolicy(V ? Qt::StrongFocus : Qt::NoFocus);
}

ThxCustomButtonBase::~ThxCustomButtonBase() {
  // MouseDown and PopDropDown keep their own share of the FAlive flag; clearing it tells them,
  // after a handler returns, that the members are gone.
  Destroying();
  *FAlive = false;
  if (FMouseLeaveTimerHandle != 0 && HandleAllocated()) KillTimer(Handle(), HotTimerId);
  delete FRepeatTimer;
}

void ThxCustomButtonBase::CreateWnd() {
  ThxCustomControl::CreateWnd();
  // AdjustSize does nothing while there is no window, so a caption or border set earlier takes
  // effect on the width here.
  FActive = FDefault;
  AdjustSize(true);
}

void ThxCustomButtonBase::DestroyWnd() {
  ThxCustomControl::DestroyWnd();
  // With the window gone UpdateHotState takes its not-hot branch, which clears the hover flags and
  // forgets the timer.
  UpdateHotState();
}

void ThxCustomButtonBase::Loaded() {
  // Paint fades between states only when the control is not double buffered.
  SetDoubleBuffered(false);
  ThxCustomControl::Loaded();
}

void ThxCustomButtonBase::Notification(ThxComponent* AComponent, TOperation Operation) {
  ThxCustomControl::Notification(AComponent, Operation);
  // The action is being freed, so the link to it must go as well. SetAction asked for this notice.
  if (Operation == opRemove && Action() == AComponent) FActionLink.reset();
}

void ThxCustomButtonBase::ChangeScale(int M, int D) {
  if (D != 0 && M != D) {
    // Pixel settings follow the scale: a spacing of 4 going from 96 to 144 becomes 6. The test
    // above also keeps a zero divisor out.
    FIconSpacing = MulDivRound(FIconSpacing, M, D);
    FMinBorder = MulDivRound(FMinBorder, M, D);
    FMaxBorder = MulDivRound(FMaxBorder, M, D);
    if (Scaled()) FIcon->ChangeScale(M, D);
  }
  ThxCustomControl::ChangeScale(M, D);
}

// ---------------------------------------------------------------------------
// Properties

void ThxCustomButtonBase::SetCaption(const std::u16string& V) {
  if (FCaption == V) return;
  FCaption = V;
  AdjustSize(true);
  Invalidate();
}

void ThxCustomButtonBase::SetComboArrowRight(bool V) {
  FComboArrowRight = V;
  // In the bsDropDown style the arrow has a part of its own, and this setting plays no role in the
  // layout.
  if (FStyle != bsDropDown) Invalidate();
}

void ThxCustomButtonBase::SetDrawComboArrow(bool V) {
  FDrawComboArrow = V;
  if (FStyle != bsDropDown) Invalidate();
}

void ThxCustomButtonBase::SetMaxBorder(int V) {
  if (FMaxBorder == V) return;
  FMaxBorder = V;
  AdjustSize(true);
  Invalidate();
}

void ThxCustomButtonBase::SetAutoSize(bool V) {
  if (FAutoSize == V) return;
  FAutoSize = V;
  AdjustSize(true);
}

void ThxCustomButtonBase::SetTransparent(bool V) { SetAndRepaint(FTransparent, V); }

void ThxCustomButtonBase::SetDefault(bool V) {
  if (FDefault == V) return;
  FDefault = V;
  // Without a window there is nothing to update yet; CreateWnd copies FDefault into FActive.
  if (!HandleAllocated()) return;
  // Every button of the form re-evaluates which one answers Enter.
  if (!Focused()) {
    // A focused button stays the active one whatever its default setting, so only an unfocused one
    // follows V.
    FActive = V;
    UpdateWindowStyle(V);
    Invalidate();
  }
  if (ThxForm* form = GetControlForm(this)) BroadcastToWinControls(form, CM_FOCUSCHANGED, 0, 0);
}

// The buttons of a group are their parent's children: each is told, made
// window or not (a broadcast over windowed controls reaches none of them
// while their parent has no window of its own).
void ThxCustomButtonBase::TellGroup() {
  ThxWinControl* parent = Parent();
  if (!parent) return;
  // Every other button of the parent gets the message whatever its group; the receiver compares
  // the index with its own in WMGroup.
  for (int i = 0; i < parent->ControlCount(); ++i)
    if (auto* button = dynamic_cast<ThxCustomButtonBase*>(parent->Controls(i)); button && button != this)
      button->Perform(WM_HX_BUTTONGROUP, FGroupIndex, reinterpret_cast<LPARAM>(this));
}

void ThxCustomButtonBase::SetGroupIndex(int V) {
  if (FGroupIndex == V) return;
  FGroupIndex = V;
  TellGroup();
}

void ThxCustomButtonBase::SetAllowAllUnSelected(bool V) {
  if (FAllowAllUnSelected == V) return;
  FAllowAllUnSelected = V;
  if (V) {
    // The other members copy the setting from the sender in WMGroup, so a group shares one value.
    if (FGroupIndex != 0) TellGroup();
  } else {
    SelectedNoChange(true);
  }
}

void ThxCustomButtonBase::SetAction(ThxButtonAction* V) {
  if (Action() == V) return;
  // This has to come before the reset, since Action() still needs the link to find the old action.
  if (Action()) Action()->RemoveFreeNotification(this);
  FActionLink.reset();
  if (!V) return;
  FActionLink = std::make_unique<ThxButtonActionLink>(this, V);
  V->FreeNotification(this);
  ActionChange(V, false);
}

void ThxCustomButtonBase::ActionChange(ThxButtonAction* Sender, bool CheckDefaults) {
  // With CheckDefaults, values already set on the button win: a disabled button stays disabled, a
  // selected one stays selected and a non-zero group index is kept. SetAction passes false, so
  // there the action's values replace them all.
  if (!Sender) return;
  if (!CheckDefaults || Enabled()) SetEnabled(Sender->Enabled());
  if (!(CheckDefaults && FSelected)) {
    const bool saved = FClicksDisabled;
    FClicksDisabled = true;
    try {
      SetSelected(Sender->Checked());
    } catch (...) {
      FClicksDisabled = saved;
      throw;
    }
    FClicksDisabled = saved;
  }
  if (!(CheckDefaults && FGroupIndex != 0)) SetGroupIndex(Sender->GroupIndex());
}

// ---------------------------------------------------------------------------
// Selection and groups

bool ThxCustomButtonBase::SetSelectedState(bool V) {
  // Only a check button or a member of a group can be selected, and a drop-down button never can;
  // a request to select any other button is turned into unselecting it. The result is true only
  // when the button has just become selected, so SetSelected raises no OnSelect for unselecting.
  if (FStyle == bsDropDown || (FGroupIndex == 0 && !FCheckButton)) V = false;
  if (V == FSelected) return false;
  // The selected button of a group cannot be switched off by clicking it again unless the group
  // allows that. When another member takes over, WMGroup gets round this rule by writing FSelected
  // itself.
  if (FSelected && !FAllowAllUnSelected && !FCheckButton) return false;
  FSelected = V;
  FCurState.Selected = V;
  Invalidate();
  if (!V) return false;
  // FSelected must be set by now, because the receivers read it from the sender.
  if (FStyle != bsDropDown && FGroupIndex != 0) TellGroup();
  return true;
}

void ThxCustomButtonBase::SetSelected(bool V) {
  if (SetSelectedState(V) && !FClicksDisabled && OnSelect) OnSelect(this);
}

void ThxCustomButtonBase::WMGroup(TMessage& Message) {
  auto* sender = reinterpret_cast<ThxCustomButtonBase*>(Message.LParam);
  if (static_cast<int>(Message.WParam) != FGroupIndex || sender == this || !sender) return;
  // Of two selected members the receiver gives way: when B is selected while A was, A gets B's
  // message and clears itself.
  if (sender->Selected() && FSelected) {
    FSelected = false;
    FCurState.Selected = false;
    if (ThxButtonAction* action = Action()) {
      const bool saved = FClicksDisabled;
      FClicksDisabled = true;
      // The action passes the change back to this button through its link. FSelected is already
      // false, so SetSelectedState finds nothing to do and the exchange ends.
      action->SetChecked(false);
      FClicksDisabled = saved;
    }
    Invalidate();
  }
  FAllowAllUnSelected = sender->AllowAllUnSelected();
}

void ThxCustomButtonBase::Click() {
  if (FStyle != bsDropDown) {
    // With FSelectOnMouseDown the press has already toggled the selection, and toggling again here
    // would undo it.
    if (!FSelectOnMouseDown) SetSelected(!FSelected);
    // Set before OnClick, so the handler can still put another result in its place.
    if (ThxForm* form = GetControlForm(this)) form->SetModalResult(FModalResult);
  }
  // The action runs only when the button has no OnClick handler of its own.
  if (OnClick)
    OnClick(this);
  else if (ThxButtonAction* action = Action())
    action->Execute();
}

// ---------------------------------------------------------------------------
// Mouse

void ThxCustomButtonBase::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  ThxCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // MouseUp makes a click only while this is set. Opening a menu clears it, so the release that
  // follows does not count as a click too.
  FClickPending = true;
  const std::shared_ptr<bool> alive = FAlive;
  // The lock stays on while handlers and the menu run, so a press that arrives meanwhile does not
  // open a second menu. MouseUp leaves the pressed flags alone for the same time.
  if (Enabled() && !FLockDropDown) {
    FLockDropDown = true;
    try {
      const bool hasDropDown = FDropdownMenu || OnDropDown;
      if (FStyle == bsDropDown) {
        FDropDownWidth = GetDropDownArrowWidth();
        // With a width of 100 and an arrow width of 12, presses from x = 88 on belong to the
        // arrow. A press left of it shows both parts as pressed.
        const bool inArrow = Width() - FDropDownWidth <= X && X <= Width();
        if (!inArrow) FCurState.MouseDown = true;
        FCurStateDD.MouseDown = true;
        if (inArrow) {
          FClickPending = false;
          if (hasDropDown) PopDropDown(true);
        }
      } else if (hasDropDown) {
        FClickPending = false;
        PopDropDown(false);
      } else {
        FCurState.MouseDown = true;
        if (FSelectOnMouseDown) SetSelected(!FSelected);
        DoTracking(FCurState);
      }
    } catch (...) {
      if (*alive) FLockDropDown = false;
      throw;
    }
    if (!*alive) return;
    FLockDropDown = false;
    Invalidate();
  }
  if (FRepeating && Button == mbLeft) {
    if (!FRepeatTimer) {
      FRepeatTimer = new QTimer();
      QObject::connect(FRepeatTimer, &QTimer::timeout, [this] { RepeatTick(); });
    }
    // Set at each press, since RepeatTick left the shorter interval behind the last time.
    FRepeatTimer->setInterval(RepeatFirstDelay);
    FRepeatTimer->start();
  }
}

void ThxCustomButtonBase::PopDropDown(bool DropDownPart) {
  ThxThemeState& state = DropDownPart ? FCurStateDD : FCurState;
  // The part looks selected for as long as its menu is open. It is repainted at once because exec
  // returns only when the menu closes.
  state.Selected = true;
  state.MouseDown = false;
  RepaintNow();
  // The menu's action may free the button's window and the button itself.
  std::shared_ptr<bool> alive = FAlive;
  if (OnDropDown) OnDropDown(this);
  if (!*alive) return;
  if (FDropdownMenu) {
    const TPoint origin = ClientOrigin();
    // The menu opens at the button's lower left corner.
    FDropdownMenu->exec(QPoint(origin.X, origin.Y + Height()));
    if (!*alive) return;
  }
  (DropDownPart ? FCurStateDD : FCurState).Selected = false;
  // The pointer may have left the button while the menu was open, so the hover state is worked out
  // afresh.
  UpdateHotState();
}

void ThxCustomButtonBase::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && !FLockDropDown) {
    // The pressed look is cleared before any click, so the handler already finds the button
    // released.
    const bool wasDown = FCurState.MouseDown || FCurStateDD.MouseDown;
    FCurState.MouseDown = false;
    FCurStateDD.MouseDown = false;
    if (wasDown) Invalidate();
  }
  if (FRepeatTimer) FRepeatTimer->stop();
  ThxCustomControl::MouseUp(Button, Shift, X, Y);
  // Releasing outside the client area cancels the click: at a width of 100, x = 99 still counts
  // and x = 100 does not.
  const bool click = Button == mbLeft && FClickPending && X >= 0 && Y >= 0 && X < Width() && Y < Height();
  if (Button == mbLeft) FClickPending = false;
  // Click stays the last step, because its handler may free the button.
  if (click && Enabled()) Click();
}

void ThxCustomButtonBase::RepeatTick() {
  FRepeatTimer->setInterval(RepeatInterval);
  // The timer keeps ticking without effect until the button counts as pressed and holds the mouse
  // again; MouseUp stops it.
  if (!FCurState.MouseDown || !MouseCapture()) return;
  try {
    Click();
  } catch (...) {
    // Otherwise a failing handler would be called again at every tick while the button is held.
    FRepeatTimer->stop();
    throw;
  }
}

// Works out from the cursor position whether the pointer is over the button, and repaints and
// reports through OnTracking only when that changes. The mouse messages and the timer all come
// here, so hovering also ends when no leave message arrives.
void ThxCustomButtonBase::UpdateHotState() {
  if (InState(csDesigning)) return;
  TPoint p;
  const bool hot = HandleAllocated() && !InState(csDestroying) && Enabled() && IsCursorOverControl(this, p);
  if (hot) {
    // While another control holds the mouse the hover state stays as it is.
    if (IsMouseCapturedElsewhere(this)) return;
    if (FMouseLeaveTimerHandle != 0) KillTimer(Handle(), HotTimerId);
    FMouseLeaveTimerHandle = static_cast<uint16_t>(SetTimer(Handle(), HotTimerId, HotTimerInterval));
    if (FCurState.MouseOver && FCurStateDD.MouseOver) return;
    FCurState.MouseOver = FCurStateDD.MouseOver = true;
    Invalidate();
    DoTracking(FCurState);
    return;
  }
  if (FMouseLeaveTimerHandle != 0 && HandleAllocated()) KillTimer(Handle(), HotTimerId);
  FMouseLeaveTimerHandle = 0;
  if (FCurState.MouseOver || FCurStateDD.MouseOver) {
    FCurState.MouseOver = FCurStateDD.MouseOver = false;
    Invalidate();
    DoTracking(FCurState);
  }
}

// ---------------------------------------------------------------------------
// Keyboard

bool ThxCustomButtonBase::DialogChar(char16_t Key) {
  if (!IsAccel(Key, FCaption)) return false;
  if (!Enabled() || !Visible() || !Parent() || !Parent()->Showing()) return false;
  if (FWantFocus && CanFocus()) {
    SetFocus();
    // An exit handler elsewhere may refuse the focus change; then there is no click, but the key
    // still counts as used.
    if (Focused()) Click();
    return true;
  }
  // Of the buttons that do not take the focus, only the bsNormal style answers its accelerator.
  if (FStyle != bsNormal) return false;
  Click();
  return true;
}

bool ThxCustomButtonBase::DialogKey(uint16_t Key) {
  // FActive marks the button that answers Enter: the focused one, or else the default one.
  const bool enter = Key == platform::VK_RETURN && FActive;
  const bool escape = Key == platform::VK_ESCAPE && FCancel;
  if (!(enter || escape) || !Enabled() || !Showing()) return false;
  Click();
  return true;
}

// Cases that need the base class to act first call it themselves and return; those that break out
// of the switch reach it at the end, after the work done here.
void ThxCustomButtonBase::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_HX_BUTTONGROUP:
      WMGroup(Message);
      return;
    case CM_DIALOGCHAR:
      if (DialogChar(static_cast<char16_t>(Message.WParam))) {
        Message.Result = 1;
        return;
      }
      break;
    case CM_DIALOGKEY:
      // Modifier keys held with Enter or Escape leave the key to others.
      if ((KeyboardShiftState() & (platform::ssShift | platform::ssCtrl | platform::ssAlt)) == 0 &&
          DialogKey(static_cast<uint16_t>(Message.WParam))) {
        Message.Result = 1;
        return;
      }
      break;
    case CM_FOCUSCHANGED:
      if (!Focused()) {
        FActive = FDefault;
        UpdateWindowStyle(FDefault);
        Invalidate();
      }
      break;
    case WM_SETFOCUS:
      ThxCustomControl::WndProc(Message);
      // The base class may have run focus handlers, so the button is left alone once its
      // destruction has begun.
      if (!InState(csDestroying)) {
        FActive = true;
        UpdateWindowStyle(true);
        Invalidate();
      }
      return;
    case WM_KILLFOCUS:
      ThxCustomControl::WndProc(Message);
      FActive = FDefault;
      UpdateWindowStyle(FDefault);
      Invalidate();
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (FWantFocus && !Focused() && !InState(csDesigning) && CanFocus()) {
        const bool saved = FClicksDisabled;
        // Handlers that change the selection during the focus change raise no OnSelect of this
        // button.
        FClicksDisabled = true;
        SetFocus();
        FClicksDisabled = saved;
        // If the focus was refused, the press is dropped here and MouseDown never sees it.
        if (!Focused() && !FocusAwaitsActivation(Widget())) return;
      }
      break;
    case CM_ENABLEDCHANGED: {
      ThxCustomControl::WndProc(Message);
      FCurState.Enabled = FCurStateDD.Enabled = Enabled();
      UpdateHotState();
      TRect box;
      if (Loading() || !HandleAllocated() || !Visible()) {
        // A button that cannot be seen takes the new state as already painted, so it does not fade
        // in from the old one when it appears. The empty client box below is treated alike.
        FLastState.Enabled = FLastStateDD.Enabled = Enabled();
        return;
      }
      GetVisibleClientBox(this, box);
      if (box.Width() <= 0 || box.Height() <= 0) FLastState.Enabled = FLastStateDD.Enabled = Enabled();
      Invalidate();
      return;
    }
    case CM_VISIBLECHANGED:
      ThxCustomControl::WndProc(Message);
      if (!Visible()) {
        FLastState.MouseDown = FLastState.MouseOver = false;
        FLastStateDD.MouseDown = FLastStateDD.MouseOver = false;
      }
      return;
    case CM_FONTCHANGED:
      ThxCustomControl::WndProc(Message);
      AdjustSize(true);
      return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      ThxCustomControl::WndProc(Message);
      UpdateHotState();
      return;
    case WM_MOUSEMOVE:
      ThxCustomControl::WndProc(Message);
      // Catches up when the pointer moves over a button that is not marked as hovered.
      if (!(FCurState.MouseOver && FCurStateDD.MouseOver)) UpdateHotState();
      return;
    case WM_TIMER:
      if (Message.WParam == HotTimerId) {
        UpdateHotState();
        return;
      }
      break;
    case WM_SIZE:
      ThxCustomControl::WndProc(Message);
      // After a resize the width may only shrink to fit the caption, not grow.
      AdjustSize(false);
      // An icon without a height of its own is scaled to the button's height, so the kept bitmap
      // may no longer fit.
      FIcon->ClearCache();
      Invalidate();
      return;
    case WM_ERASEBKGND:
      if (HandleOwnPaintMessage(this, Message, GetTransparent(),
                                [this](ThxControl*, ThxCanvas& DC) { PaintBackground(DC); }))
        return;
      break;
    default:
      break;
  }
  ThxCustomControl::WndProc(Message);
}

// ---------------------------------------------------------------------------
// Sizing and layout

int ThxCustomButtonBase::GetDropDownArrowWidth() const {
  if (FStyle != bsDropDown && !FDrawComboArrow) return 0;
  // 12 pixels at scale 1, so 18 at 1.5.
  return static_cast<int>(std::trunc(12 * ScaledPercent()));
}

bool ThxCustomButtonBase::CanAutoSize(int& NewWidth, int& NewHeight) {
  // CalcContentLayout starts from FPaintRect, so this must be set first. Only the width is fitted;
  // NewHeight goes back as it came.
  FPaintRect = ClientRect();
  NewWidth = CalcContentLayout() + 2 * FMinBorder;
  (void)NewHeight;
  return true;
}

void ThxCustomButtonBase::AdjustSize(bool ForceWidth) {
  if (!HandleAllocated() || !Parent()) return;
  if (FAutoSize) {
    int w = Width(), h = Height();
    CanAutoSize(w, h);
    if (w != Width()) SetWidth(w);
    return;
  }
  // A maximum border of zero switches this fitting off.
  if (FMaxBorder == 0) return;
  FDropDownWidth = GetDropDownArrowWidth();
  auto canvas = GetWindowCanvas();
  canvas->Font = Font();
  const int w = canvas->TextWidth(StripAccelerator(FCaption)) + 2 * FMaxBorder + FDropDownWidth;
  // A 60 pixel caption with a maximum border of 10 and no arrow wants 80. A button of 100 shrinks
  // to 80 either way; one of 70 grows to 80 only when ForceWidth is set.
  const int target = ForceWidth ? w : std::min(w, Width());
  if (target != Width()) SetWidth(target);
}

// Measures caption, icon and arrow, leaves the results in FPass for PaintContent and returns the
// width of the content without its outer borders. It reads FPaintRect, which the caller must have
// set. Outside a paint there is no canvas, so the caption is then measured on a one-pixel image.
int ThxCustomButtonBase::CalcContentLayout() {
  TLayoutPass& p = FPass;
  p = TLayoutPass();
  FDropDownWidth = GetDropDownArrowWidth();
  p.R = FPaintRect;
  const std::u16string text = StripAccelerator(FCaption);
  if (FCaptionVisible) {
    if (FCanvas)
      p.CW = FCanvas->TextWidth(text);
    else {
      QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
      ThxCanvas c(probe);
      c.Font = Font();
      p.CW = c.TextWidth(text);
    }
  }
  // A non-zero BH is the height of a caption strip at the bottom. The icon is then centred in what
  // remains above, and the caption takes no part in the content width.
  p.BH = FCaptionAlignBottom && FCaptionVisible ? DefaultEditSize() : 0;
  // An inline arrow is part of the content and adds to its width; in the bsDropDown style the
  // arrow part is cut off the right side instead.
  if (FStyle != bsDropDown && FDrawComboArrow) {
    p.AG = FIconSpacing;
    p.AW = static_cast<int>(std::trunc(FDropDownWidth - 3 * ScaledPercent()));
  } else {
    p.R.Right -= FDropDownWidth;
  }
  const ThxBorders& b = FIcon->Borders();
  int iconH = FIcon->DefaultHeight();
  if (iconH == 0) iconH = Height() - p.BH - b.Top() - b.Bottom();
  p.Icon = FIcon->Valid() && iconH > 0 ? FIcon->GetCachedBitmapVCL(0, iconH) : nullptr;
  if (p.Icon && p.Icon->Empty()) p.Icon = nullptr;
  const int iconW = p.Icon ? p.Icon->Width() : 0;
  if (p.Icon) p.IconTop = (Height() - p.BH - p.Icon->Height() - b.Top() - b.Bottom()) / 2 + b.Top();
  // A gap is needed only where icon and caption stand side by side.
  p.IG = p.Icon && !text.empty() && p.BH == 0 ? FIconSpacing + b.Right() : 0;
  // An icon of 16, a gap of 4 and a caption of 40 make 60; centred in a button 100 wide without
  // icon borders, the content starts at 20.
  const int contentWidth = p.AW + iconW + (p.BH == 0 ? p.CW : 0) + p.IG + p.AG;
  const int base = p.Icon ? b.Left() - b.Right() : 0;
  switch (GetAlignment()) {
    case taLeftJustify:
      p.Start = base + p.R.Left + FMinBorder;
      break;
    case taRightJustify:
      p.Start = p.R.Right - contentWidth - FMinBorder;
      break;
    case taCenter:
      p.Start = base + static_cast<int>(Round((p.R.Right - contentWidth) / 2.0));
      break;
  }
  FLastLayout.ContentWidth = contentWidth;
  return contentWidth;
}

// ---------------------------------------------------------------------------
// Painting

void ThxCustomButtonBase::PaintState(const ThxThemeState& State, bool BackgroundOnly) {
  PaintStateDD(State, State, BackgroundOnly);
}

void ThxCustomButtonBase::PaintStateDD(const ThxThemeState& State, const ThxThemeState&,
                                       bool BackgroundOnly) {
  PaintContent(State, BackgroundOnly);
}

void ThxCustomButtonBase::PaintContent(const ThxThemeState& State, bool BackgroundOnly) {
  if (BackgroundOnly || !FCanvas) return;
  ThxCanvas& canvas = *FCanvas;
  canvas.Brush.Style = bsClear;
  const int contentWidth = CalcContentLayout();
  TLayoutPass& p = FPass;
  TRect R = p.R;
  R.Left = p.Start;
  int cw = p.CW, ig = p.IG, ag = p.AG;
  const ThxBorders& b = FIcon->Borders();
  if (R.Right - 2 * FMinBorder < contentWidth) {
    cw += contentWidth - R.Right;
    if (p.Icon) R.Left = FMinBorder + b.Left() - b.Right();
    ig /= 2;
    ag /= 2;
  }
  int dx = 0, dy = 0;
  // Content moves by FDownIndent when selected, or when pressed with the pointer over it; in the
  // bsNormal style a press alone does not move it.
  if (((FStyle != bsNormal) && State.MouseDown && State.MouseOver) || State.Selected) dx = dy = FDownIndent;
  dx += FTextIndentX;
  dy += FTextIndentY;
  OffsetRect(R, dx, dy);
  // FLastLayout records where each piece is drawn; a piece that is not drawn keeps an empty
  // rectangle.
  FLastLayout.IconRect = TRect();
  if (p.Icon) {
    DrawVCLBitmap(canvas.Painter(), R.Left, R.Top + p.IconTop, *p.Icon, State.Enabled);
    FLastLayout.IconRect =
        TRect(R.Left, R.Top + p.IconTop, R.Left + p.Icon->Width(), R.Top + p.IconTop + p.Icon->Height());
    // Caption and inline arrow are placed from R.Left, so it moves past the icon and its gap.
    R.Left += p.Icon->Width() + ig;
  }
  FLastLayout.TextRect = TRect();
  if (FCaptionVisible) {
    R.Right -= FMinBorder;
    TRect textRect = R;
    // The bottom caption is aligned within its own strip. With a client width of 100, a border of
    // 4 and text 40 wide, centring puts it at 4 + (92 - 40) / 2 = 30. The strip comes from
    // ClientRect, so it needs the offset again that R already has.
    if (p.BH != 0) {
      const TRect client = ClientRect();
      textRect =
          TRect(client.Left + FMinBorder, client.Bottom - p.BH, client.Right - FMinBorder, client.Bottom);
      if (GetAlignment() == taRightJustify)
        textRect.Left = textRect.Right - cw;
      else if (GetAlignment() == taCenter)
        textRect.Left = textRect.Left + static_cast<int>(Round((textRect.Right - textRect.Left - cw) / 2.0));
      OffsetRect(textRect, dx, dy);
    }
    FLastLayout.TextRect = textRect;
    DrawCaption(canvas, State, textRect);
  }
  FLastLayout.ArrowRect = TRect();
  if (FStyle != bsDropDown && FDrawComboArrow) {
    int left;
    if (p.Icon || !FCaption.empty()) {
      left = R.Left + (p.BH == 0 ? cw : 0) + ag;
      // The arrow goes to the right edge but never over the content. At width 100, arrow 9 and
      // border 4 the edge position is 87; content that ends at 92 keeps it at 92.
      if (FComboArrowRight) left = std::max(left, Width() - p.AW - FMinBorder);
    } else {
      left = FComboArrowRight ? Width() - p.AW - FMinBorder : (Width() - p.AW) / 2 + dx;
    }
    const TRect arrow(left, dy, left + p.AW, Height() + dy);
    FLastLayout.ArrowRect = arrow;
    DrawInlineArrow(canvas, arrow, State.Enabled);
  }
}

void ThxCustomButtonBase::DrawCaption(ThxCanvas& Canvas, const ThxThemeState& State, TRect TextRect) {
  const std::u16string text = StripAccelerator(FCaption);
  // The layout placed the text already; the rectangle only bounds it.
  const uint32_t format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX | DT_LEFT;
  const TFont savedFont = Canvas.Font;
  // A colour set as the enabled text colour is kept for a disabled button too.
  if (State.Enabled || FTextEnabledColorSet) {
    if (FUnderlineOnMouseOver && State.MouseOver && !State.Selected && !FHighlightOnMouseOver)
      Canvas.Font.Style |= fsUnderline;
    TRect r = TextRect;
    Canvas.DrawText(text, r, format);
  } else if (FCaptionDisabledEtched) {
    TRect r = TextRect;
    // The light copy goes one pixel down and right, and the dark text is drawn over it.
    OffsetRect(r, 1, 1);
    Canvas.Font.Color = SystemColor(COLOR_BTNHIGHLIGHT);
    Canvas.DrawText(text, r, format);
    r = TextRect;
    Canvas.Font.Color = SystemColor(COLOR_BTNSHADOW);
    Canvas.DrawText(text, r, format);
  } else {
    if (ThxThemeColorItem* item = ThemeColors().ActiveColorItem())
      Canvas.Font.Color = item->DisableThemeFontColorVCL(Canvas.Font.Color);
    TRect r = TextRect;
    Canvas.DrawText(text, r, format);
  }
  // Restored before the focus rectangle, which takes its pen colour from the font and so is not
  // drawn in a greyed shade.
  Canvas.Font = savedFont;
  if (FShowFocusRect && Focused() && !text.empty()) {
    TRect f = TextRect;
    InflateRect(f, 2, 1);
    // The grown rectangle must not reach above or below the button.
    f.Top = std::max(f.Top, 0);
    f.Bottom = std::min(f.Bottom, Height());
    const TPen savedPen = Canvas.Pen;
    Canvas.Brush.Color = SystemColor(COLOR_BTNFACE);
    Canvas.Brush.Style = bsClear;
    Canvas.Pen.Style = psDot;
    Canvas.Pen.Color = Canvas.Font.Color;
    Canvas.Rectangle(f);
    Canvas.Pen = savedPen;
  }
}

void ThxCustomButtonBase::DrawInlineArrow(ThxCanvas& Canvas, const TRect& R, bool Enabled) {
  TColor color = Canvas.Font.Color;
  if (!Enabled)
    if (ThxThemeColorItem* item = ThemeColors().ActiveColorItem())
      color = item->DisableThemeFontColorVCL(color);
  DrawArrow(Canvas.Painter(), R, 1, color, true);
}

void ThxCustomButtonBase::PaintStateTo(ThxCanvas& DC, const ThxThemeState& State, bool BackgroundOnly) {
  ThxCanvas* saved = FCanvas;
  const TFont savedFont = DC.Font;
  FCanvas = &DC;
  DC.Font = Font();
  // Set afresh for each state painted, because a descendant's painting may narrow FPaintRect, as
  // the theme button does.
  FPaintRect = ClientRect();
  FDropDownWidth = GetDropDownArrowWidth();
  try {
    if (FStyle == bsDropDown) {
      // The drop-down state is chosen by the address of State: only FLastState itself brings
      // FLastStateDD. A copy gets FCurStateDD, which is why the animation callback in Paint
      // exchanges that field around its call.
      const ThxThemeState& dd = &State == &FLastState ? FLastStateDD : FCurStateDD;
      PaintStateDD(State, dd, BackgroundOnly);
    } else {
      PaintState(State, BackgroundOnly);
    }
  } catch (...) {
    DC.Font = savedFont;
    FCanvas = saved;
    throw;
  }
  DC.Font = savedFont;
  FCanvas = saved;
}

void ThxCustomButtonBase::Paint(ThxCanvas& Canvas) {
  // Before the first paint there is no earlier look to fade from.
  if (!FPainted) {
    FLastState = FCurState;
    FLastStateDD = FCurStateDD;
  }
  FDropDownWidth = GetDropDownArrowWidth();
  // While the drop-down menu is open the button keeps its hovered look, wherever the pointer is.
  if (FStyle == bsDropDown && FCurStateDD.Selected) FCurState.MouseOver = FCurStateDD.MouseOver = true;
  intptr_t data = 0;
  DoBeforePaint(Canvas, FCurState, data);
  // A change of selection is shown at once, without a fade, as are the first paint and a paint
  // into a copy.
  const bool animated = !UpdateDoubleBufferedForAnimation(this, FAnimate) && !DoubleBuffered() &&
                        FLastState.Selected == FCurState.Selected && FPainted && !InPaintCopy();
  if (animated) {
    // Our style keeps no transition times of its own: without a speed of
    // the button's the state changes at once.
    const uint32_t duration = FAnimationSpeed != -1 ? static_cast<uint32_t>(FAnimationSpeed) : 0;
    // The callback holds these by value, so each call draws the states as they were when this
    // paint began.
    const ThxThemeState cur = FCurState, last = FLastState;
    const ThxThemeState curDD = FCurStateDD, lastDD = FLastStateDD;
    const int curNumber = ThxThemes::GetThemeState(cur);
    PaintAnimated(
        this, Canvas, duration, curNumber, ThxThemes::GetThemeState(last),
        [this, cur, last, curDD, lastDD, curNumber](ThxCanvas& DC, int State) {
          const bool isCur = State == curNumber;
          const ThxThemeState savedDD = FCurStateDD;
          FCurStateDD = isCur ? curDD : lastDD;
          PaintStateTo(DC, isCur ? cur : last);
          FCurStateDD = savedDD;
        },
        ClientRect());
  } else {
    FPainted = true;
    PaintStateTo(Canvas, FCurState);
  }
  // What was just painted becomes the starting look of the next fade.
  FLastState = FCurState;
  FLastStateDD = FCurStateDD;
  DoAfterPaint(Canvas, data);
}

void ThxCustomButtonBase::PaintToCanvas(ThxCanvas& Canvas) {
  // Tells the painting code that the target is another canvas, so a transparent button leaves out
  // the parent's background. The flag must be cleared on failure as well, or later normal paints
  // would leave it out too.
  FInLinePaint = true;
  try {
    intptr_t data = 0;
    DoBeforePaint(Canvas, FCurState, data);
    PaintStateTo(Canvas, FCurState);
    DoAfterPaint(Canvas, data);
  } catch (...) {
    FInLinePaint = false;
    throw;
  }
  FInLinePaint = false;
}

void ThxCustomButtonBase::PaintBackground(ThxCanvas& DC) {
  if (GetTransparent()) {
    ThxCustomControl::PaintBackground(DC);
    return;
  }
  // A fresh state, not the current one: the background pass shows neither hover nor press.
  ThxThemeState none;
  PaintStateTo(DC, none, true);
}

void ThxCustomButtonBase::DoBeforePaint(ThxCanvas& Canvas, const ThxThemeState& State, intptr_t& Data) {
  if (OnBeforePaint) OnBeforePaint(this, Canvas, State, Data);
}

void ThxCustomButtonBase::DoAfterPaint(ThxCanvas& Canvas, intptr_t Data) {
  if (OnAfterPaint) OnAfterPaint(this, Canvas, Data);
}

void ThxCustomButtonBase::DoTracking(const ThxThemeState& State) {
  if (OnTracking) OnTracking(this, State);
}

void ThxCustomButtonBase::RepaintNow() {
  // Invalidate only marks the area; Update has it painted before this returns, which PopDropDown
  // needs ahead of the blocking menu.
  Invalidate();
  Update();
}

// ---------------------------------------------------------------------------
// Speed button family

ThxSpeedButton::ThxSpeedButton(ThxComponent* AOwner) : ThxCustomButton(AOwner) { FTransparent = true; }

void ThxSpeedButton::PaintStateDD(const ThxThemeState& State, const ThxThemeState& DDState,
                                  bool BackgroundOnly) {
  if (BackgroundOnly && GetTransparent()) return;
  ThxCanvas* canvas = PaintCanvas();
  if (!canvas) return;
  if (GetTransparent() && !FInLinePaint) {
    PaintParentBackground(this, *canvas, true);
    if (FPaintSiblings) PaintSiblingsBehind(this, *canvas);
  }
  FTextEnabledColorSet = false;
  TColor textColor = canvas->Font.Color;
  // The highlight changes only this copy. The base class gets the unchanged State at the end, so
  // hovering with FHighlightOnMouseOver does not shift the content as a real selection does.
  ThxThemeState s = State;
  s.Selected = s.Selected || (s.MouseOver && FHighlightOnMouseOver);
  const double scale = ScaledPercent();
  auto buttonFace = [&](const TRect& R, const ThxThemeState& st, bool active) {
    ThxStyle::DrawButtonBackground(canvas->Painter(), QRect(R.Left, R.Top, R.Width(), R.Height()), st,
                                   GetTransparent(), active);
  };
  ThxThemeColors& colors = ThemeColors();
  switch (FStyle) {
    case bsSelection:
      colors.hxDrawSelection(*canvas, FPaintRect, textColor, s);
      break;
    case bsSelectionFlat:
      colors.hxDrawSelectionFlat(*canvas, FPaintRect, textColor, s);
      break;
    case bsListBoxItem:
      colors.hxDrawListBoxItem(*canvas, FPaintRect, textColor, s);
      break;
    case bsMenuItem:
      s.Selected = s.MouseDown = false;
      colors.hxDrawMenuItem(*canvas, FPaintRect, textColor, s);
      break;
    case bsCustom:
      if (OnDrawSelection) OnDrawSelection(this, *canvas, FPaintRect, s, textColor);
      break;
    case bsNormal:
      buttonFace(FPaintRect, s, FActive);
      break;
    case bsToolButton:
      buttonFace(FPaintRect, s, false);
      break;
    case bsDropDown: {
      TRect main = FPaintRect;
      main.Right -= FDropDownWidth;
      buttonFace(main, s, false);
      TRect part = FPaintRect;
      // The arrow part begins one pixel inside the main part, so that their borders overlap
      // instead of standing side by side.
      part.Left = part.Right - FDropDownWidth - 1;
      buttonFace(part, DDState, false);
      // At scale 1 and a part width of 12, aw is 7. The arrow box then moves by (7 - 12) / 2 - 1 =
      // -3, the division cutting towards zero, and spans 10 to 3 pixels from the right edge.
      const int aw = static_cast<int>(std::trunc(FDropDownWidth - 5 * scale));
      TRect arrow(FPaintRect.Right - aw, FPaintRect.Top, FPaintRect.Right, FPaintRect.Bottom);
      OffsetRect(arrow, (aw - FDropDownWidth) / 2 - 1, 0);
      TColor color = canvas->Font.Color;
      if (!State.Enabled)
        if (ThxThemeColorItem* item = colors.ActiveColorItem()) color = item->DisableThemeFontColorVCL(color);
      DrawArrow(canvas->Painter(), arrow, 1, color, true);
      break;
    }
    case bsPlain:
      break;
  }
  // The selection drawing may have changed textColor; it goes into the canvas font here so that
  // the base class draws the caption and inline arrow with it.
  canvas->Font.Color = textColor;
  ThxCustomButton::PaintStateDD(State, DDState, BackgroundOnly);
}

void SetDarkSelection(ThxSpeedButton* Button) {
  // OnDrawSelection is called only in the bsCustom style, so both are set together. A handler set
  // before is replaced.
  Button->SetStyle(bsCustom);
  Button->OnDrawSelection = [](ThxCustomButtonBase* Sender, ThxCanvas& Canvas, const TRect& R,
                               const ThxThemeState& State, TColor&) {
    ThxStyle::DrawButtonBackground(Canvas.Painter(), QRect(R.Left, R.Top, R.Width(), R.Height()), State,
                                   Sender->Transparent(), false, icDark);
  };
}

ThxButton::ThxButton(ThxComponent* AOwner) : ThxSpeedButton(AOwner) {
  SetWantFocus(true);
  SetTabStop(true);
  // Undoes the transparency that the speed button's constructor has just set.
  FTransparent = false;
}

ThxRepeatingSpeedButton::ThxRepeatingSpeedButton(ThxComponent* AOwner) : ThxSpeedButton(AOwner) {
  // MouseDown starts the repeat timer only for buttons with this flag.
  FRepeating = true;
}

}  // namespace zv
