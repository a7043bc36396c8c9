#include "ZVform.DemoData.VCL.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <mutex>

#include "HX.LogList.h"
#include "HX.MessageDlg.h"
#include "HXctrl.BaseSelector.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.ProgressBar.VCL.h"
#include "ZV.DatabaseCheck.h"
#include "ZVform.PresentationCompare.VCL.h"

namespace zv {

namespace {

constexpr int kInfoTab = 0;
constexpr int kProgressTab = 1;
// An automatic offer after "Remind Me Later" waits this many days.
constexpr double kRemindDays = 8.0;

std::function<void(ThxForm_DemoData&)>& ShownHook() {
  static std::function<void(ThxForm_DemoData&)> hook;
  return hook;
}

std::shared_ptr<IzvDataCheckHost>& HelperProgramSlot() {
  static std::shared_ptr<IzvDataCheckHost> host;
  return host;
}

std::shared_ptr<IzvDataCheckHost> HelperProgram() {
  std::shared_ptr<IzvDataCheckHost> host = HelperProgramSlot();
  return host ? host : std::make_shared<TzvDefaultDataCheckHost>();
}

void LogMissingHelperOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (ThxLogList* log = GlobalLogList())
      log->AddList({u"Demo data: no demo download helper is registered; the demo data dialog is not shown."});
  });
}

ThxPanel* MakePage(ThxTabPanel* Tabs, const char16_t* Name, int Tab) {
  auto* page = new ThxPanel(Tabs);
  page->SetName(Name);
  page->SetParent(Tabs);
  page->SetBevelOuter(bvNone);
  page->SetAlign(alClient);
  page->Tag = Tab;
  return page;
}

ThxLabel* MakeLabel(ThxPanel* Page, const char16_t* Name, TAlign Align) {
  auto* label = new ThxLabel(Page);
  label->SetName(Name);
  label->SetParent(Page);
  label->SetAlign(Align);
  return label;
}

}  // namespace

ThxForm_DemoData::ThxForm_DemoData(ThxComponent* AOwner, std::shared_ptr<IhxDemoDownloadHelper> Helper)
    : TForm_Base(AOwner), FDemoHelper(std::move(Helper)) {
  SetName(u"Form_DemoData");
  Widget()->setWindowTitle(QStringLiteral("Add/Remove Demo Data"));
  // No border icons: only the buttons close the dialog.
  Widget()->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  SetPosition(poMainFormCenter);
  SetBounds(0, 0, 480, 180);
  Panel_Buttons = new ThxPanel(this);
  Panel_Buttons->SetName(u"Panel_Buttons");
  Panel_Buttons->SetParent(Panel_Form);
  Panel_Buttons->SetBevelOuter(bvNone);
  Panel_Buttons->SetBounds(0, 140, 480, 37);
  Panel_Buttons->SetAlign(alBottom);
  Button_CancelClose = MakeDialogButton(Panel_Buttons, u"Button_CancelClose", u"&Cancel", 90, alRight);
  Button_CancelClose->SetCancel(true);
  Button_CancelClose->OnClick = [this](ThxComponent*) { Button_CancelCloseClick(); };
  Button_InstallRemove = MakeDialogButton(Panel_Buttons, u"Button_InstallRemove", u"&Install", 90, alRight);
  Button_InstallRemove->SetDefault(true);
  Button_InstallRemove->OnClick = [this](ThxComponent*) { Button_InstallRemoveClick(); };
  Button_Remind = MakeDialogButton(Panel_Buttons, u"Button_Remind", u"Remind Me &Later", 130, alLeft);
  Button_Remind->OnClick = [this](ThxComponent*) { Button_RemindClick(); };
  TabPanel = new ThxTabPanel(this);
  TabPanel->SetName(u"TabPanel");
  TabPanel->SetParent(Panel_Form);
  TabPanel->SetBevelOuter(bvNone);
  TabPanel->SetAlign(alClient);
  Panel_Info = MakePage(TabPanel, u"Panel_Info", kInfoTab);
  Label_Info = MakeLabel(Panel_Info, u"Label_Info", alClient);
  Panel_Progress = MakePage(TabPanel, u"Panel_Progress", kProgressTab);
  Label_Progress = MakeLabel(Panel_Progress, u"Label_Progress", alTop);
  Label_Progress->SetHeight(40);
  ProgressBar = new ThxProgressBar(Panel_Progress);
  ProgressBar->SetName(u"ProgressBar");
  ProgressBar->SetParent(Panel_Progress);
  ProgressBar->SetAlign(alTop);
  ProgressBar->SetHeight(20);
  TabPanel->SetActiveTab(kInfoTab);
  if (FDemoHelper) {
    FDemoHelper->OnProgress = [this] { DoProgress(); };
    FDemoHelper->OnDone = [this] { DoDone(); };
  }
  OnShow = [this](ThxForm*) {
    FormShow();
    // The window system may tell of showing more than once.
    if (FShown) return;
    FShown = true;
    // The first activation comes once the window is up; the repair then
    // runs inside the modal loop like a pressed button.
    QTimer::singleShot(0, Widget(), [this] { FormActivate(); });
    if (ShownHook()) ShownHook()(*this);
  };
}

ThxForm_DemoData::~ThxForm_DemoData() {
  // A job still running keeps the helper (its worker holds it); its late
  // events must not reach this dialog.
  if (FDemoHelper) {
    FDemoHelper->OnProgress = nullptr;
    FDemoHelper->OnDone = nullptr;
  }
}

void ThxForm_DemoData::SetShownHook(std::function<void(ThxForm_DemoData&)> Hook) { ShownHook() = std::move(Hook); }

void ThxForm_DemoData::SetHelperProgram(std::shared_ptr<IzvDataCheckHost> Host) {
  HelperProgramSlot() = std::move(Host);
}

bool ThxForm_DemoData::WantsOffer(ThxDemoDownloadHelperStatus Status, TDateTime RemindDate, TDateTime Now) {
  switch (Status) {
    case ddhsFirstCheck:
    case ddhsInProgress: return true;
    // By calendar days: a reminder set 8 days ago stays quiet all that day,
    // not only until the clock passes the minute it was set.
    case ddhsRemindMe: return std::floor(Now) - std::floor(RemindDate) > kRemindDays;
    default: return false;
  }
}

namespace {
// The dialog is shown by the main thread only. A second check while it is
// open (a start-up check posted before the first one ran, the menu) would
// stack a second dialog over it whose Cancel writes its stale status over
// what the first one installed.
bool g_demoDialogOpen = false;
}  // namespace

bool ThxForm_DemoData::CheckForDemoData(bool IsManual) {
  if (g_demoDialogOpen) return false;
  std::shared_ptr<IhxDemoDownloadHelper> helper = CreateDemoDownloadHelper();
  if (!helper) {
    LogMissingHelperOnce();
    return false;
  }
  TDateTime remindDate = 0;
  const ThxDemoDownloadHelperStatus status = helper->GetStatus(remindDate);
  if (!IsManual && !WantsOffer(status, remindDate, NowSafe())) return false;
  if (status == ddhsInProgress)
    ThxMessageDlg::hxMessageDlg(u"Add/Remove demo data was incomplete and will need to repair.", mtWarning, {mbOK},
                                0, mrOk);
  g_demoDialogOpen = true;
  struct TOpenMark {
    ~TOpenMark() { g_demoDialogOpen = false; }
  } mark;
  ThxForm_DemoData form(nullptr, helper);
  form.FIsManual = IsManual;
  form.FInitialStatus = status;
  return form.ShowModal() == mrOk;
}

void ThxForm_DemoData::SetTexts() {
  if (FInitialStatus == ddhsInstalled) {
    Label_Info->SetCaption(u"Remove the default Zevarinthal demo data (songs, media and themes) from this profile.");
    Button_InstallRemove->SetCaption(u"Remove");
  } else {
    Label_Info->SetCaption(u"Install the default Zevarinthal demo data (songs, media and themes) for this profile.");
    Button_InstallRemove->SetCaption(u"Install");
  }
  TabPanel->SetActiveTab(kInfoTab);
  SetButtonsEnabled(true);
}

void ThxForm_DemoData::SetButtonsEnabled(bool Value) {
  Button_InstallRemove->SetEnabled(Value);
  Button_CancelClose->SetEnabled(Value);
  Button_Remind->SetEnabled(Value);
}

void ThxForm_DemoData::FormShow() {
  Button_Remind->SetVisible(!FIsManual);
  SetTexts();
}

void ThxForm_DemoData::FormActivate() {
  // Once: an activation while the repair runs (a message box of the job,
  // another window) must not start it again.
  if (FActivated) return;
  FActivated = true;
  if (FInitialStatus != ddhsInProgress) return;
  Button_InstallRemoveClick();
  if (ModalResult() != mrNone) return;
  FInitialStatus = ddhsNotInstalled;
  SetTexts();
}

void ThxForm_DemoData::Button_InstallRemoveClick() {
  if (FInJob || !FDemoHelper) return;
  FInJob = true;
  FIsDone = false;
  FDidError = false;
  SetButtonsEnabled(false);
  TabPanel->SetActiveTab(kProgressTab);
  SetDemoDataInstalling(true);
  std::shared_ptr<IzvDataCheckHost> helperProgram = HelperProgram();
  // Also when the job could not start: the deferral ends, the helper
  // program comes back and the held refreshes go out.
  struct TRestore {
    IzvDataCheckHost& Helper;
    bool& InJob;
    ~TRestore() {
      SetDemoDataInstalling(false);
      Helper.CreateHelper();
      PostRegisteredSelectorMessages();
      InJob = false;
    }
  } restore{*helperProgram, FInJob};
  helperProgram->CloseHelper();
  ++FJobsStarted;
  if (IsRemoveJob())
    FDemoHelper->UnInstall();
  else
    FDemoHelper->Install();
  // Sleeps until an event comes: the helper's queued events wake it.
  while (!FIsDone && ModalResult() == mrNone) {
    if (ApplicationTerminated()) {
      SetModalResult(mrCancel);
      break;
    }
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

void ThxForm_DemoData::DoProgress() {
  if (!FDemoHelper) return;
  Label_Progress->SetCaption(FDemoHelper->ProgressMsg());
  const int progress = FDemoHelper->Progress();
  if (progress == -1) {
    ProgressBar->SetStyle(pbstMarquee);
  } else {
    ProgressBar->SetStyle(pbstNormal);
    ProgressBar->SetPosition(progress);
  }
}

void ThxForm_DemoData::DoDone() {
  FIsDone = true;
  FDidError = FDemoHelper && FDemoHelper->Error() > 0;
  ProgressBar->SetStyle(pbstNormal);
  ProgressBar->SetPosition(100);
  Button_CancelClose->SetEnabled(true);
  Button_CancelClose->SetCaption(u"Close");
  std::u16string result;
  if (IsRemoveJob())
    result = FDidError ? u"Error uninstalling demo data package." : u"Uninstallation Complete.";
  else
    result = FDidError ? u"Error installing demo data package." : u"Installation Complete.";
  // A failure says its cause on the second line: the job's last message
  // names it.
  const std::u16string cause = FDidError && FDemoHelper ? FDemoHelper->ProgressMsg() : std::u16string();
  if (!cause.empty()) result += u"\n" + cause;
  Label_Progress->SetCaption(result);
}

void ThxForm_DemoData::Button_RemindClick() {
  if (FDemoHelper) FDemoHelper->SetStatus(ddhsRemindMe, NowSafe());
  SetModalResult(mrIgnore);
}

void ThxForm_DemoData::Button_CancelCloseClick() {
  if (!FIsDone && FInitialStatus != ddhsInstalled && FDemoHelper) FDemoHelper->SetStatus(ddhsNotInstalled, NowSafe());
  SetModalResult(FIsDone && !FDidError ? mrOk : mrCancel);
}

}  // namespace zv
