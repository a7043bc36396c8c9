// Keyboard routing, focus and window messages of the main window: the
// application-wide event filter that sees every key and mouse event before
// the controls, the hot keys that drive the live output wherever the
// focus is, the go-live context that follows the focus, the messages of
// the main window's message handle, and the window's own state changes.
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMouseEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <atomic>
#include <cstdlib>

#include "HX.AdvEditFont.h"
#include "HX.AppUpdateHelper.h"
#include "HX.Controls.Widget.h"
#include "HX.Controls.h"
#include "HX.HelperConnection.h"
#include "HX.Messages.h"
#include "HX.MessageDlg.h"
#include "HX.VersionInfo.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HXctrl.BaseSelector.h"
#include "HXctrl.Edit.VCL.h"
#include "ZV.FileMgr.h"
#include "ZV.HotKeys.h"
#include "ZV.MainServices.h"
#include "ZVctrl.SlideSelector.VCL.h"
#include "ZVframe.ContiguousSelector.VCL.h"
#include "ZVframe.OutlineView.VCL.h"
#include "ZVframe.PresentationPreview.VCL.h"
#include "ZVframe.WebBrowser.VCL.h"
#include "ZV.Options.h"
#include "ZV.Presentations.h"
#include "ZV.ShowControllerPainting.h"
#include "ZV.SlideElementFeed.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZVform.DemoData.VCL.h"
#include "ZVform.LiveOutput.VCL.h"
#include "main.h"

namespace zv {

using namespace platform;

namespace {

std::atomic<bool> gApplicationActive{false};

// Hands every event to the form; the form's answer decides whether the
// receiver still gets it.
class TMainApplicationHook : public QObject {
 public:
  explicit TMainApplicationHook(TFormZevarinthalMain& Form) : FForm(Form) {}
  bool eventFilter(QObject* Target, QEvent* Event) override { return FForm.ApplicationMessage(Target, Event); }

 private:
  TFormZevarinthalMain& FForm;
};

bool IsMouseButton(Qt::MouseButton Button) {
  return Button == Qt::LeftButton || Button == Qt::RightButton || Button == Qt::MiddleButton;
}

QWindow* WindowOf(ThxForm* Form) {
  return Form && Form->Widget() ? Form->Widget()->window()->windowHandle() : nullptr;
}

// The control behind a widget, walking up to the nearest widget that
// belongs to a control.
ThxWinControl* ControlOfWidget(QWidget* Widget) {
  for (QWidget* w = Widget; w; w = w->parentWidget())
    if (auto* control = dynamic_cast<ZvControlWidget*>(w)) return control->Control();
  return nullptr;
}

bool IsInside(ThxControl* Control, ThxControl* Ancestor) {
  for (ThxControl* c = Control; c && Ancestor; c = c->Parent())
    if (c == Ancestor) return true;
  return false;
}

bool NavigationAllowed(const char16_t* Name) {
  try {
    ThxPropertySet* keys = GlobalOptions().HotKeySettings();
    ThxPropertyValue* set = keys ? keys->Field(u"Settings") : nullptr;
    return ReadSetBoolean(set && set->FieldType() == dtPropSet ? set->GetPropSet() : nullptr, Name, true);
  } catch (const std::exception&) {
    return true;
  }
}

}  // namespace

bool TFormZevarinthalMain::ApplicationActive() { return gApplicationActive.load(); }

// ---- The application hook ------------------------------------------------------------

void TFormZevarinthalMain::InstallApplicationHook() {
  if (FAppHook || !qApp) return;
  FAppHook = std::make_unique<TMainApplicationHook>(*this);
  qApp->installEventFilter(FAppHook.get());
  QObject::connect(qApp, &QApplication::focusChanged, FAppHook.get(), [this] { MainFocusChanged(); });
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, FAppHook.get(), [this] { FApplicationQuitting = true; });
  QObject::connect(qApp, &QGuiApplication::applicationStateChanged, FAppHook.get(), [this](Qt::ApplicationState State) {
    // The application shuts down once its loop has ended (or while Qt
    // tears it down, or this window goes).
    const bool shuttingDown =
        FApplicationQuitting || QCoreApplication::closingDown() || (ComponentState() & csDestroying) != 0;
    ApplicationActivationChanged(State == Qt::ApplicationActive, shuttingDown);
  });
  QObject::connect(qApp, &QGuiApplication::fontDatabaseChanged, FAppHook.get(), [this] { FontsChanged(); });
  gApplicationActive = QGuiApplication::applicationState() == Qt::ApplicationActive;
  // Size and move end: the placement is saved once the window rested.
  FSettleTimer = new QTimer(Widget());
  FSettleTimer->setSingleShot(true);
  FSettleTimer->setInterval(300);
  QObject::connect(FSettleTimer, &QTimer::timeout, [this] { WindowSettled(); });
}

bool TFormZevarinthalMain::ApplicationActivationChanged(bool Active, bool ShuttingDown) {
  // Losing the activation while the program shuts down: the forms still
  // get their deactivation, posted so that it arrives after the current
  // event is done.
  bool handled = false;
  if (!Active && ShuttingDown && HandleAllocated()) {
    PostMessage(Handle(), CM_DEACTIVATE, 0, 0);
    handled = true;
  }
  gApplicationActive = Active;
  return handled;
}

void TFormZevarinthalMain::RemoveApplicationHook() {
  if (!FAppHook) return;
  if (qApp) qApp->removeEventFilter(FAppHook.get());
  FAppHook.reset();
}

bool TFormZevarinthalMain::ApplicationMessage(QObject* Target, QEvent* Event) {
  // The main window's own resizes, moves and state changes.
  if (Target == Widget()) {
    if (Event->type() == QEvent::Resize || Event->type() == QEvent::Move) {
      if (FSettleTimer && FInitialShown) FSettleTimer->start();
    } else if (Event->type() == QEvent::WindowStateChange) {
      WindowStateChanged();
    }
    return false;
  }
  // Only the mouse buttons and keys matter here, and only on their way
  // through a top-level QWindow (every input event reaches one first and
  // then its widgets: looking at the window's delivery sees each event
  // once). The type is looked at first: every other event of every object
  // passes here, the web engine's objects among them, whose Chromium side
  // has no run-time type information (the undefined-behaviour checker
  // cannot check a member call on one).
  switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      break;
    default:
      // MouseMove too: the contiguous strip's drag preview would take it;
      // no strip in this build.
      return false;
  }
  if (!Target->isWindowType()) return false;
  switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      if (IsMouseButton(static_cast<QMouseEvent*>(Event)->button())) FMouseDown = true;
      return false;
    case QEvent::MouseButtonRelease:
      if (IsMouseButton(static_cast<QMouseEvent*>(Event)->button()) && FMouseDown) {
        FMouseDown = false;
        if (FWantNewGoLiveContext) {
          if (FDragInProgress) {
            if (FMsgHandle) FMsgHandle->PostMessage(kMsgMainNotify, kMainNotifyApplyGoLiveContext, 0);
          } else {
            FWantNewGoLiveContext = false;
            SetGoLiveContext(FWantGoLiveContext);
          }
        }
      }
      return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* key = static_cast<QKeyEvent*>(Event);
      const uint16_t vk = QtKeyToVK(key->key(), key->modifiers());
      if (vk == 0) return false;
      const TShiftState shift = QtModifiersToShift(key->modifiers());
      if (Event->type() == QEvent::KeyRelease) return MainKeyUp(vk, shift);
      // F10 is the system's menu key: it never reaches a control.
      FLastKeyHandled = MainKeyDown(vk, shift) || vk == (VK_F1 + 9);
      // Then the shortcuts of the window's actions, as the form takes them
      // before its controls; an action that is disabled for the focused
      // control leaves the key to it.
      if (!FLastKeyHandled && Target == WindowOf(this))
        FLastKeyHandled = RunActionShortcut(QKeySequence(key->keyCombination()));
      return FLastKeyHandled;
    }
    default:
      return false;
  }
}

bool TFormZevarinthalMain::RunActionShortcut(const QKeySequence& Keys) {
  if (!FMainActions || Keys.isEmpty()) return false;
  for (const ThxMainActionRow& row : MainActionRows()) {
    if (row.Shortcut.empty()) continue;
    QAction* action = FMainActions->Find(row.Name);
    if (!action || action->shortcut() != Keys) continue;
    UpdateEditActions();
    if (!FMainActions->Execute(row.Name)) return false;
    FLastRan = Utf16ToUtf8(std::u16string(row.Name));
    return true;
  }
  return false;
}

// ---- Where the keys go ---------------------------------------------------------------------

ThxKeyForeground TFormZevarinthalMain::KeyForeground() {
  if (ForegroundOverride) return ForegroundOverride();
  QWindow* fg = QGuiApplication::focusWindow();
  if (!fg) return kfOther;
  if (fg == WindowOf(this)) return kfMain;
  // The layered overlays have no window of their own here: they are
  // layers of the output's own window.
  if (fg == WindowOf(FFormLiveOutput) || fg == WindowOf(FFormFoldBackOutput)) return kfOutput;
  if (fg == WindowOf(FFormLivePreview)) return kfLivePreview;
  return kfOther;
}

ThxFocusArea TFormZevarinthalMain::FocusArea() {
  QWidget* focus = QApplication::focusWidget();
  if (!focus) return faNone;
  if (qobject_cast<QLineEdit*>(focus)) return faEdit;
  ThxWinControl* control = ControlOfWidget(focus);
  if (!control) return faNone;
  if (dynamic_cast<ThxEdit*>(control)) return faEdit;
  if (ScheduleSelector && IsInside(control, ScheduleSelector)) return faSchedule;
  // The slide lists and ledger views are selectors and editors of their
  // own: they are asked before any library list.
  if (IsInside(control, SlideSelector_Prev) || IsInside(control, Frame_PrevOutlineView)) return faPreview;
  if (IsInside(control, SlideSelector_Live) || IsInside(control, Frame_LiveOutlineView)) return faLive;
  if (IsInside(control, ContiguousSelector)) return faStrip;
  if (IsInside(control, Frame_ResourcePreview)) return faResourcePreview;
  if (Frame_WebBrowser && IsInside(control, Frame_WebBrowser)) return faWeb;
  for (ThxControl* c = control; c; c = c->Parent())
    if (dynamic_cast<ThxBaseSelector*>(c)) return faLibrary;
  return faNone;
}

bool TFormZevarinthalMain::MainWindowOnTop(TShiftState Shift) {
  // A window over the main window (the options window, a dialog, a
  // popup) makes it not its own top window.
  if (OptionsWindowOpen()) return false;
  QWidget* modal = QApplication::activeModalWidget();
  if ((modal && modal != Widget()) || QApplication::activePopupWidget()) return false;
  if (FocusArea() == faEdit) return (Shift & ssAlt) != 0;
  return true;
}

bool TFormZevarinthalMain::RunIfEnabled(const char* Name, bool Enabled, const std::function<void()>& Execute) {
  if (!Enabled) return false;
  FLastRan = Name;
  Execute();
  return true;
}

// ---- Key-down and key-up --------------------------------------------------------------------

bool TFormZevarinthalMain::MainKeyDown(uint16_t Key, TShiftState Shift) {
  FLastRan.clear();
  const ThxKeyForeground fg = KeyForeground();
  const bool outputFg = fg == kfOutput;
  const bool outputOrPreviewFg = outputFg || fg == kfLivePreview;
  const ThxFocusArea area = FocusArea();
  const bool scheduleFocused = area == faSchedule;
  const bool previewFocused = area == faPreview;
  const bool liveFocused = area == faLive || area == faStrip;
  const bool liveNavigation = NavigationAllowed(u"Allow_Live_Navigation_From_Schedule");
  const bool scheduleNavigation = NavigationAllowed(u"Allow_Schedule_Navigation_From_Selector");

  // Outputs on top: Ctrl+Space toggles, F10 and Escape on an output clear.
  const bool ctrlSpace = Key == VK_SPACE && (Shift & ssCtrl) != 0;
  if ((Key == (VK_F1 + 9) || (Key == VK_ESCAPE && outputOrPreviewFg) || ctrlSpace) && FShowLiveOutputChecked) {
    FLiveOutputOnTop = ctrlSpace ? !FLiveOutputOnTop : false;
    UpdateLiveOutputZOrder();
    FLastRan = "UpdateLiveOutputZOrder";
    return true;
  }

  if (area == faLibrary && !outputFg) {
    ThxWinControl* control = ControlOfWidget(QApplication::focusWidget());
    for (ThxControl* c = control; c; c = c->Parent())
      if (auto* selector = dynamic_cast<ThxBaseSelector*>(c)) {
        uint16_t key = Key;
        if (selector->ProcessKeyDown(key, Shift) || key == 0) return true;
        break;
      }
  }

  if (MainWindowOnTop(Shift)) {
    if (IsLogoScreenKey(Key, Shift) &&
        RunIfEnabled("Action_LogoOnLiveOutput", FLogoOffered, [this] { Action_LogoOnLiveOutputExecute(); }))
      return true;
    if (IsBlackScreenKey(Key, Shift) &&
        RunIfEnabled("Action_BackoutLiveOutput", true, [this] { Action_BackoutLiveOutputExecute(); }))
      return true;
    if (IsClearScreenKey(Key, Shift) &&
        RunIfEnabled("Action_ClearTextOnLiveOutput", FClearTextEnabled,
                     [this] { Action_ClearTextOnLiveOutputExecute(); }))
      return true;
    if (IsGoLiveNextKey(Key, Shift) && RunIfEnabled("Action_GoLive", true, [this] { Action_GoLiveExecute(); }))
      return true;
  }

  const ThxInterfaceMode mode = InterfaceMode();
  // Escape in the strip gives up a soft step: the strip returns to the
  // current item, and the key goes on.
  if (Key == VK_ESCAPE && mode == imStackedContiguous && area == faStrip && ContiguousSelector)
    ContiguousSelector->ResetToCurrent();
  bool handled = false;
  if ((fg == kfMain && (scheduleFocused || previewFocused || liveFocused)) || outputFg) {
    ThxScheduleSelector* schedule = GetScheduleSelectorCtrl();
    const bool hasItems = schedule && schedule->Active() && schedule->PresentationCount() > 0;
    if ((scheduleNavigation && (previewFocused || liveFocused)) || outputFg) {
      if (IsSchedulePrevKey(Key, Shift)) {
        if (hasItems) {
          SetGoLiveContext(glcSchedule);
          // The slide key at the item's first slide already stepped back
          // softly: the previous key now points at that item's first
          // slide instead of stepping again.
          if (mode == imStackedContiguous && ContiguousSelector && ContiguousSelector->SoftAdvance() == -1) {
            ContiguousSelector->SetSoftAdvance(0);
            ContiguousSelector->SetNextIndicator(niFirst);
            FLastRan = "StripFirstSlide";
          } else {
            schedule->Prev();
            FLastRan = "SchedulePrev";
          }
        }
        return true;
      }
      if (IsScheduleNextKey(Key, Shift)) {
        if (hasItems) {
          SetGoLiveContext(glcSchedule);
          SetStripSoftAdvance(0);
          schedule->Next();
          FLastRan = "ScheduleNext";
        }
        return true;
      }
    }
    const bool slideKey = IsSlidePrevKey(Key, Shift) || IsSlideNextKey(Key, Shift);
    if (mode != imSideBySide) {
      ThxPaintedShowController* live = LiveController();
      bool hasLive = false;
      if (live) {
        ThxScopedModelLock<ThxShowController> lock(live);
        hasLive = live->GetCurrentPresentation() != nullptr;
      }
      if (!hasLive) return false;
      if (mode == imStackedContiguous && ((scheduleNavigation && liveFocused) || outputFg) &&
          FGoLiveContext == glcSchedule && hasItems && slideKey)
        handled = StackedContiguousSlideKey(Key, Shift, liveFocused, outputFg);
      else if (slideKey && (liveFocused || outputFg))
        handled = LiveSlideKeyDown(Key, Shift);
    } else if (slideKey) {
      if ((scheduleFocused && liveNavigation) || previewFocused)
        handled = PreviewSlideKeyDown(Key, Shift);
      else if (liveFocused || outputFg)
        handled = LiveSlideKeyDown(Key, Shift);
    }
  }
  if (!handled && outputFg && MainWindowOnTop(Shift)) handled = LiveSlideKeyDown(Key, Shift);
  return handled;
}

bool TFormZevarinthalMain::MainKeyUp(uint16_t Key, TShiftState Shift) {
  // Keys typed on the output end in the live slide list, as they began.
  if (KeyForeground() != kfOutput || !MainWindowOnTop(Shift) || !SlideSelector_Live) return false;
  return SlideSelector_Live->ProcessKeyUp(Key, Shift);
}

// The strip's soft advance: -1 or 1 once a slide key stepped to the item
// before or after, 0 otherwise; without a strip there is none.
int TFormZevarinthalMain::StripSoftAdvance() const { return ContiguousSelector ? ContiguousSelector->SoftAdvance() : 0; }

void TFormZevarinthalMain::SetStripSoftAdvance(int Value) {
  if (ContiguousSelector) ContiguousSelector->SetSoftAdvance(Value);
}

bool TFormZevarinthalMain::StackedContiguousSlideKey(uint16_t Key, TShiftState Shift, bool LiveFocused,
                                                     bool OutputFg) {
  ThxScheduleSelector* schedule = GetScheduleSelectorCtrl();
  ThxPaintedShowController* live = LiveController();
  const int selected = SelectedScheduleItemNo();
  const int count = schedule->PresentationCount();
  int64_t livePresID = 0;
  bool atFirst = false, atLast = false;
  {
    ThxScopedModelLock<ThxShowController> lock(live);
    if (ThxPresentation* p = live->GetCurrentPresentation()) {
      livePresID = p->dbid();
      atFirst = p->CurrentSlideNum() <= 1 && p->AtBegOfBuilds();
      atLast = p->CurrentSlideNum() >= p->SlideCount() && p->AtEndOfBuilds();
    }
  }
  const bool liveIsSelected = selected > 0 && schedule->GetPresentationRowID(selected) == livePresID;
  if (IsSlidePrevKey(Key, Shift)) {
    if (liveIsSelected && atFirst) {
      // Only towards an item that exists: at the first item nothing stays
      // wanted for a later one.
      if (selected <= 1) return true;
      FWantLastSlide = true;
      SetStripSoftAdvance(-1);
      schedule->Prev();
      FLastRan = "SchedulePrev";
      return true;
    }
    if (!liveIsSelected) {
      if (StripSoftAdvance() == 1) {
        SetStripSoftAdvance(0);
        schedule->Prev();
        FLastRan = "SchedulePrev";
      } else {
        FLastRan = "GoLiveSchedule";
        GoLiveSchedule(true);
      }
      return true;
    }
  } else if (IsSlideNextKey(Key, Shift)) {
    if (liveIsSelected && atLast) {
      SetGoLiveContext(glcSchedule);
      if (selected >= count) return true;
      SetStripSoftAdvance(1);
      schedule->Next();
      FLastRan = "ScheduleNext";
      return true;
    }
    if (!liveIsSelected) {
      SetGoLiveContext(glcSchedule);
      if (StripSoftAdvance() == -1) {
        SetStripSoftAdvance(0);
        schedule->Next();
        FLastRan = "ScheduleNext";
      } else {
        FLastRan = "GoLiveSchedule";
        GoLiveSchedule(false);
      }
      return true;
    }
  }
  if (LiveFocused || OutputFg) return LiveSlideKeyDown(Key, Shift);
  return false;
}

// ---- Focus and the go-live context ---------------------------------------------------------

void TFormZevarinthalMain::MainFocusChanged() {
  ThxGoLiveContext context = FGoLiveContext;
  switch (FocusArea()) {
    case faResourcePreview:
      if (InterfaceMode() == imResourcePreview) context = glcResource;
      break;
    case faLibrary:
      context = glcResource;
      break;
    case faSchedule: {
      ThxScheduleSelector* schedule = GetScheduleSelectorCtrl();
      context = schedule && schedule->Active() && schedule->PresentationCount() > 0 ? glcSchedule : glcResource;
      break;
    }
    case faWeb:
      context = glcWeb;
      break;
    default:
      // Away from a hidden web tab, its go-live goes back to the schedule.
      if (FGoLiveContext == glcWeb && !(Panel_WebBrowser && Panel_WebBrowser->Visible())) context = glcSchedule;
      break;
  }
  FWantGoLiveContext = context;
  FWantNewGoLiveContext = FMouseDown;
  if (!FMouseDown) SetGoLiveContext(context);
}

// ---- The message handle --------------------------------------------------------------------

void TFormZevarinthalMain::MainNotify(int64_t First, int64_t Second) {
  switch (First) {
    case kMainNotifyDemoDataCheck:
      ThxForm_DemoData::CheckForDemoData(false);
      break;
    case kMainNotifyApplyGoLiveContext:
      if (FWantGoLiveContext == glcSchedule) {
        FWantNewGoLiveContext = false;
        SetGoLiveContext(FWantGoLiveContext);
      }
      break;
    case kMainNotifyRemoteClientsChanged:
      if (Second != FRSLastChangedRev) RemoteClientsChanged();
      break;
    case kMainNotifySchedulePreview:
      SchedulePreviewChanged();
      break;
    case kMainNotifyLiveSharedWindow:
      FlushLiveSharedWindow();
      break;
    default:
      break;
  }
}

// ---- Updates and the helper program ---------------------------------------------------------

namespace {

constexpr char16_t kProductName[] = u"Zevarinthal";
constexpr char16_t kDownloadingUpdate[] =
    u"Downloading new version. You will be notified when the new version is ready for installation.";

// The profile the helper program is told about.
std::u16string ActiveProfileName() {
  TzvProfile* profile = FileMgr().ActiveProfile();
  return profile ? Utf8ToUtf16(profile->CurrentProfile()) : std::u16string();
}

// Test runs and setups without the helper set ZV_NO_HELPER: then the
// window neither starts the helper nor serves the program's pipe for it
// (the connection serves it as soon as it is made).
bool HelperSwitchedOff() {
  const char* off = std::getenv("ZV_NO_HELPER");
  return off && *off;
}

}  // namespace

void TFormZevarinthalMain::StartHelperProgram() {
  // A running helper is left as it is.
  if (HelperSwitchedOff()) return;
  try {
    if (!GetHelperConnection().CreateHelper())
      LogOnce("main-helper-start", "Main window: the helper program did not start");
  } catch (const std::exception& e) {
    LogOnce("main-helper-start", std::string("Main window: the helper program did not start: ") + e.what());
  }
}

void TFormZevarinthalMain::TellHelperOfProfile() {
  // The helper program prepares the new profile's data and answers here.
  if (HelperSwitchedOff()) return;
  try {
    GetHelperConnection().SetTargetHandle(FMsgHandle);
    GetHelperConnection().DataChanged(ActiveProfileName(), ptNone, 0);
  } catch (const std::exception& e) {
    LogOnce("main-helper-data", std::string("Main window: the helper program was not told of the profile: ") + e.what());
  }
}

void TFormZevarinthalMain::ConnectHelperMessages(bool Connect) {
  // The helper program's messages (its update download among them) reach
  // this window's message handle. With the helper switched off (test runs
  // and setups without it) nothing would send them, and the program's pipe
  // is left unserved until something talks to the helper.
  if (HelperSwitchedOff()) return;
  try {
    GetHelperConnection().SetTargetHandle(Connect ? FMsgHandle : nullptr);
  } catch (const std::exception& e) {
    LogOnce("main-helper-link", std::string("Main window: no link with the helper program: ") + e.what());
  }
}

void TFormZevarinthalMain::CheckForUpdates() {
  const ThxAppUpdateHelperFlag answer =
      ThxAppUpdateHelper::CheckForUpdates(FileMgr().UpdatesPath(), kProductName, VersionInfo().FileVersion,
                                          GetUpdatesURL(false), false, false);
  UpdateAnswered(answer);
}

void TFormZevarinthalMain::UpdateAnswered(ThxAppUpdateHelperFlag Answer) {
  if (Answer == auDownload) {
    GetHelperConnection().DataChanged(ActiveProfileName(), 0, 0);
    ThxMessageDlg::hxMessageDlg(kDownloadingUpdate, mtInformation, {mbOK}, 0, mrOk);
  } else if (Answer == auInstall) {
    // The installer runs: the program makes way for it.
    Widget()->close();
  }
}

void TFormZevarinthalMain::UpdateMessage(int64_t Msg, int64_t First, int64_t Second) {
  if (Msg == kMsgFeedNotify) {
    if (First == 1 && Second != 1) RefreshFeedPreview();
  } else if (Msg == kMsgHelperMessage) {
    if (First != kHelperMessageUpdateDownloaded) return;
    if (Second != 0) {
      ThxMessageDlg::hxMessageDlg(u"Error downloading update <" + Utf8ToUtf16(std::to_string(Second)) + u">",
                                  mtWarning, {mbOK}, 0, mrOk);
      return;
    }
    // The download is complete: the check offers the installation.
    const ThxAppUpdateHelperFlag answer =
        ThxAppUpdateHelper::CheckForUpdates(FileMgr().UpdatesPath(), kProductName, VersionInfo().FileVersion,
                                            GetUpdatesURL(false), false, true);
    if (answer == auInstall) Widget()->close();
  } else if (Msg == kMsgMainUpdateCheckNow) {
    if (FIAppUpdateHelperInterface)
      FUpdatePartialSilence = false;
    else
      CheckForUpdates();
  } else if (Msg == kMsgMainUpdateNotice) {
    if (!FIAppUpdateHelperInterface) return;
    if (FLockUpdate) {
      FWantUpdate = true;
      return;
    }
    // Released before anything it answers can re-enter (a message box
    // pumps the queue).
    IhxAppUpdateHelperPtr pending = std::move(FIAppUpdateHelperInterface);
    FWantUpdate = false;
    const ThxAppUpdateHelperFlag answer = pending->CheckForUpdates(kProductName, FUpdatePartialSilence, false);
    FUpdatePartialSilence = true;
    pending.reset();
    if (answer == auInstall) {
      FWantOnboarding = false;
      Widget()->close();
      return;
    }
    UpdateAnswered(answer);
    // The getting-started page held back for the notice may show now.
    CheckOnboarding();
  }
}

// ---- Window state ---------------------------------------------------------------------------

void TFormZevarinthalMain::WindowSettled() {
  if (!FInitialShown) return;
  try {
    GlobalOptions().SaveWinPos(u"Main_Window", *this);
  } catch (const std::exception& e) {
    LogNotice("main-placement", std::string("Main window: placement not saved: ") + e.what());
  }
}

void TFormZevarinthalMain::WindowStateChanged() {
  WindowSettled();
  // Restored: the live output comes back without taking the focus, but
  // only while the outputs are on.
  if (FInitialShown && !Widget()->isMinimized() && FShowLiveOutputChecked && FFormLiveOutput) {
    FFormLiveOutput->WantShow();
    UpdateLiveOutputZOrder();
  }
}

void TFormZevarinthalMain::FontsChanged() { TaeFontEnumerator::Reset(); }

std::string TFormZevarinthalMain::StackingText() {
  ThxStackingWindows windows;
  windows.Main = static_cast<uintptr_t>(Widget()->winId());
  FillOutputStackingWindows(windows);
  const std::pair<uintptr_t, const char*> names[] = {
      {windows.LivePreview, "livepreview"}, {windows.LiveOverlay, "liveoverlay"}, {windows.Live, "live"},
      {windows.FoldBackOverlay, "foldbackoverlay"}, {windows.FoldBack, "foldback"}, {windows.AltOverlay, "altoverlay"},
      {windows.Alt, "alt"}, {windows.LiveAlpha, "livealpha"}, {windows.AltAlpha, "altalpha"},
      {windows.TopWindow, "top"}, {windows.Main, "main"}};
  std::string text;
  for (uintptr_t id : LiveOutputStackingOrder(windows, FLiveOutputOnTop))
    for (const auto& [window, name] : names)
      if (window == id && id != 0) {
        text += (text.empty() ? "" : ",") + std::string(name);
        break;
      }
  return text;
}

}  // namespace zv
