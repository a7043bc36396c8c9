// The demo data dialog over the scripted demo helper and a real
// "Packages.db": when it is offered, what it shows while a job runs, the
// statuses it leaves, the repair of an unfinished install and a job that
// outlives the dialog.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "../../foundation/tests/scripted_dialogs.h"
#include "HX.Files.h"
#include "HX.LogList.h"
#include "HXctrl.BaseSelector.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.ProgressBar.VCL.h"
#include "Platform.MainThread.h"
#include "ZV.DBSchemas.h"
#include "ZVform.DemoData.VCL.h"
#include "recording_helper_program.h"
#include "scripted_demo_helper.h"
#include "test_app.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using test::TScriptedDemoHelper;

// What the dialog showed, taken when its buttons were pressed.
struct TSeen {
  // Counts the dialogs shown since the last reset, while the texts below describe the latest one.
  int Shown = 0;
  bool RemindVisible = false;
  std::u16string Info, Button;
  std::vector<std::u16string> Progress;
  std::u16string Result, CloseCaption;
};

// A test makes a helper, stores a status, sets with OnShown what to press, and then calls
// CheckForDemoData, which blocks until the dialog closes. FHelper must exist before a dialog is
// shown, because the shown hook uses it unchecked.
class DemoDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    ASSERT_TRUE(TzvDatabase::CreateDB(ldbPackages, FPackages, u"en"));
    // A job's worker thread hands calls to the main thread. The wake may come from that worker, so
    // it only posts CheckSynchronize to the Qt event loop, where the main thread runs it even
    // while the dialog is modal.
    platform::SetWakeMainThread([] {
      QMetaObject::invokeMethod(qApp, [] { platform::CheckSynchronize(); }, Qt::QueuedConnection);
    });
    // The lambda reads FHelper when it is called, so a helper made or replaced after SetUp is the
    // one found. It captures this, which is why TearDown has to unregister it.
    RegisterDemoDownloadHelper([this] { return FHelper; });
    ThxForm_DemoData::SetHelperProgram(FHelperProgram);
  }
  // The hooks that point into the fixture go first. The gate is then opened, since a gated job
  // would otherwise wait for good, and the main thread keeps serving the worker until Running
  // drops. The wake handler is cleared last because the job may need it until then.
  void TearDown() override {
    ThxForm_DemoData::SetShownHook(nullptr);
    ThxForm_DemoData::SetHelperProgram(nullptr);
    RegisterDemoDownloadHelper(nullptr);
    // A job the test left behind ends before the folder goes.
    if (FHelper && FHelper->Gate) FHelper->Gate->Open();
    while (FHelper && FHelper->Running) platform::WaitAndCheckSynchronize(50);
    platform::SetWakeMainThread(nullptr);
  }

  // Error 0 lets the scripted job succeed; another value makes it fail after the script's choice.
  // With Gated the worker stops at the gate, so the test must open it for the job to move.
  void MakeHelper(int Error, bool Gated = false) {
    FHelper = std::make_shared<TScriptedDemoHelper>(
        FPackages, std::vector<TScriptedDemoHelper::TStep>{{-1, u"Downloading..."}, {50, u"Unpacking..."}}, Error);
    if (Gated) FHelper->Gate = std::make_shared<TScriptedDemoHelper::TGate>();
  }
  void Store(ThxDemoDownloadHelperStatus Status, TDateTime When) {
    WriteDemoPackageStatus(FPackages, Status, kDemoPackageRowID, When);
  }
  ThxDemoDownloadHelperStatus Stored() {
    TDateTime when = 0;
    return ReadDemoPackageStatus(FPackages, kDemoPackageRowID, when);
  }
  // Each shown dialog: its texts noted, then Press run once the modal loop
  // runs; the progress label is followed while a job runs.
  void OnShown(std::function<void(ThxForm_DemoData&)> Press) {
    // Press is copied into the hook because it runs after OnShown has returned.
    ThxForm_DemoData::SetShownHook([this, Press](ThxForm_DemoData& Form) {
      ++FSeen.Shown;
      FSeen.RemindVisible = Form.Button_Remind->Visible();
      FSeen.Info = Form.Label_Info->Caption();
      FSeen.Button = Form.Button_InstallRemove->Caption();
      // The earlier handler runs first, so the label read next already holds the new text. It is
      // called unchecked and so must be in place when the hook runs.
      auto previous = FHelper->OnProgress;
      FHelper->OnProgress = [this, previous, &Form] {
        previous();
        FSeen.Progress.push_back(Form.Label_Progress->Caption());
        // A gated job moves one step per shown progress.
        if (FHelper->Gate) FHelper->Gate->Open(1);
      };
      QTimer::singleShot(0, qApp, [Press, &Form] { Press(Form); });
    });
  }
  // The click returns once the job has ended, so the captions read next are those of the finished
  // state. Closing comes last because it ends the modal loop.
  void PressInstallAndNote(ThxForm_DemoData& Form) {
    Form.Button_InstallRemoveClick();
    FSeen.Result = Form.Label_Progress->Caption();
    FSeen.CloseCaption = Form.Button_CancelClose->Caption();
    Form.Button_CancelCloseClick();
  }

  // Must stay above FPackages, whose initialiser uses it. Members are destroyed in reverse order,
  // so the folder also outlasts everything declared below it.
  test::TempDir FDir;
  std::string FPackages = FDir.file("Packages.db");
  std::shared_ptr<TScriptedDemoHelper> FHelper;
  std::shared_ptr<test::TRecordingHelperProgram> FHelperProgram = std::make_shared<test::TRecordingHelperProgram>();
  std::shared_ptr<test::ScriptedMessageDlg> FDialogs = test::ScriptedMessageDlg::Register();
  TSeen FSeen;
};

TEST(DemoDataOffer, AutomaticOfferFollowsStatusAndReminder) {
  // Dates count in days, so .5 is noon. The reminder rows pin the limit: 8 and 8.4 days ago stay
  // silent and 9 is offered, so part of a day beyond eight is not enough.
  const TDateTime now = 46000.5;
  struct TCase {
    ThxDemoDownloadHelperStatus Status;
    double DaysAgo;
    bool Offered;
  } cases[] = {
      {ddhsFirstCheck, 0, true},     {ddhsInProgress, 0, true},      {ddhsRemindMe, 8, false},
      {ddhsRemindMe, 7.5, false},    {ddhsRemindMe, 8.4, false},     {ddhsRemindMe, 9, true},
      {ddhsInstalled, 30, false},
      {ddhsNotInstalled, 30, false},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ThxForm_DemoData::WantsOffer(c.Status, now - c.DaysAgo, now), c.Offered)
        << DemoStatusName(c.Status) << " " << c.DaysAgo;
}

TEST_F(DemoDataTest, StatusRoundTripsThroughPackagesDB) {
  // A new database holds no decision yet and reads as ddhsFirstCheck.
  EXPECT_EQ(Stored(), ddhsFirstCheck);
  const TDateTime when = 46000.25;
  Store(ddhsRemindMe, when);
  TDateTime read = 0;
  EXPECT_EQ(ReadDemoPackageStatus(FPackages, kDemoPackageRowID, read), ddhsRemindMe);
  // The tolerance of 1e-6 day is about 0.09 seconds.
  EXPECT_NEAR(read, when, 1e-6);
  Store(ddhsFirstCheck, when);
  EXPECT_EQ(Stored(), ddhsFirstCheck);
  // Writing to a missing database must throw, and the check after it shows that the attempt did
  // not create the file.
  EXPECT_THROW(WriteDemoPackageStatus(FDir.file("none.db"), ddhsInstalled, 1, when), Exception);
  EXPECT_FALSE(FileExists(FDir.file("none.db")));
}

TEST_F(DemoDataTest, ReminderDueShowsDialogAndRemindStoresTheDate) {
  MakeHelper(0);
  // 9.5 days is beyond the reminder limit, so the automatic check opens the dialog.
  Store(ddhsRemindMe, NowSafe() - 9.5);
  OnShown([](ThxForm_DemoData& Form) { Form.Button_RemindClick(); });
  // The result tells whether a job chosen in the dialog succeeded, not whether the dialog was
  // shown: reminding, cancelling and a failed job all give false.
  EXPECT_FALSE(ThxForm_DemoData::CheckForDemoData(false));
  EXPECT_EQ(FSeen.Shown, 1);
  EXPECT_TRUE(FSeen.RemindVisible);
  TDateTime when = 0;
  EXPECT_EQ(ReadDemoPackageStatus(FPackages, kDemoPackageRowID, when), ddhsRemindMe);
  // One hour of tolerance is plenty to tell the new date from the one stored 9.5 days back.
  EXPECT_NEAR(when, NowSafe(), 1.0 / 24);
  // Reminded just now: the next automatic check stays silent.
  EXPECT_FALSE(ThxForm_DemoData::CheckForDemoData(false));
  EXPECT_EQ(FSeen.Shown, 1);
}

TEST_F(DemoDataTest, DecidedStatusesShowOnlyFromTheMenuWithoutRemind) {
  for (ThxDemoDownloadHelperStatus status : {ddhsInstalled, ddhsNotInstalled}) {
    MakeHelper(0);
    Store(status, NowSafe());
    // Reset for each status, because the counts of 0 and then 1 below start from zero.
    FSeen = {};
    OnShown([](ThxForm_DemoData& Form) { Form.Button_CancelCloseClick(); });
    // false is the automatic check and true the one from the menu; a decided status silences only
    // the first.
    EXPECT_FALSE(ThxForm_DemoData::CheckForDemoData(false));
    EXPECT_EQ(FSeen.Shown, 0);
    EXPECT_FALSE(ThxForm_DemoData::CheckForDemoData(true));
    EXPECT_EQ(FSeen.Shown, 1);
    EXPECT_FALSE(FSeen.RemindVisible);
    // Cancelling without a job leaves an installed package installed.
    EXPECT_EQ(Stored(), status);
    EXPECT_EQ(FSeen.Button, status == ddhsInstalled ? u"Remove" : u"Install");
  }
  // FSeen still holds the last round, ddhsNotInstalled, hence the install text.
  EXPECT_EQ(FSeen.Info, u"Install the default Zevarinthal demo data (songs, media and themes) for this profile.");
}

TEST_F(DemoDataTest, ACheckWhileTheDialogIsOpenShowsNoSecondOne) {
  MakeHelper(0);
  // Starts as true, so the expectation below also fails if the dialog was never shown and the
  // nested checks never ran.
  bool inner = true;
  OnShown([&inner](ThxForm_DemoData& Form) {
    inner = ThxForm_DemoData::CheckForDemoData(false) || ThxForm_DemoData::CheckForDemoData(true);
    Form.Button_CancelCloseClick();
  });
  // The cancel stores ddhsNotInstalled, which silences automatic checks, so the later check has to
  // pass true to bring the dialog back.
  EXPECT_FALSE(ThxForm_DemoData::CheckForDemoData(false));
  EXPECT_FALSE(inner);
  EXPECT_EQ(FSeen.Shown, 1);
  // Closed: the next check shows it again.
  EXPECT_FALSE(ThxForm_DemoData::CheckForDemoData(true));
  EXPECT_EQ(FSeen.Shown, 2);
}

TEST_F(DemoDataTest, InstallShowsProgressAndClosesWithOk) {
  MakeHelper(0, true);
  OnShown([this](ThxForm_DemoData& Form) {
    // Lets the job take its first step; each progress shown then opens the gate for one more. The
    // worker thus cannot overwrite a text before it is noted, and both arrive in order.
    FHelper->Gate->Open(1);
    PressInstallAndNote(Form);
  });
  EXPECT_TRUE(ThxForm_DemoData::CheckForDemoData(false));
  EXPECT_EQ(FSeen.Info, u"Install the default Zevarinthal demo data (songs, media and themes) for this profile.");
  EXPECT_EQ(FSeen.Progress, (std::vector<std::u16string>{u"Downloading...", u"Unpacking..."}));
  EXPECT_EQ(FSeen.Result, u"Installation Complete.");
  EXPECT_EQ(FSeen.CloseCaption, u"Close");
  EXPECT_EQ(Stored(), ddhsInstalled);
  EXPECT_EQ(FHelper->InstallJobs, 1);
  EXPECT_EQ(FHelper->RemoveJobs, 0);
  // The helper program was away and the library refreshes held for the job.
  EXPECT_EQ(FHelperProgram->Closed, 1);
  EXPECT_EQ(FHelperProgram->Created, 1);
  EXPECT_TRUE(FHelperProgram->HeldWhileClosed);
  EXPECT_FALSE(DemoDataInstalling());
}

TEST_F(DemoDataTest, FailedInstallClosesWithCancelAndStaysInProgress) {
  MakeHelper(3);
  OnShown([this](ThxForm_DemoData& Form) { PressInstallAndNote(Form); });
  EXPECT_FALSE(ThxForm_DemoData::CheckForDemoData(true));
  // The cause the job reported stands below the result.
  EXPECT_EQ(FSeen.Result, u"Error installing demo data package.\nCould not locate demo data file.");
  // The status left behind is the one that makes the next check warn and repair.
  EXPECT_EQ(Stored(), ddhsInProgress);
}

TEST_F(DemoDataTest, InstalledPackageIsRemoved) {
  MakeHelper(0);
  Store(ddhsInstalled, NowSafe());
  // The same button installs or removes, depending on the stored status; here it starts a remove
  // job, whose success also gives true.
  OnShown([this](ThxForm_DemoData& Form) { PressInstallAndNote(Form); });
  EXPECT_TRUE(ThxForm_DemoData::CheckForDemoData(true));
  EXPECT_EQ(FSeen.Info, u"Remove the default Zevarinthal demo data (songs, media and themes) from this profile.");
  EXPECT_EQ(FSeen.Result, u"Uninstallation Complete.");
  EXPECT_EQ(Stored(), ddhsNotInstalled);
  EXPECT_EQ(FHelper->RemoveJobs, 1);
}

TEST_F(DemoDataTest, UnfinishedInstallWarnsAndRepairsOnce) {
  MakeHelper(0);
  Store(ddhsInProgress, NowSafe());
  std::u16string afterRepair;
  int activations = 0;
  // The locals may be captured by reference because CheckForDemoData returns before they go out of
  // scope.
  OnShown([&](ThxForm_DemoData& Form) {
    // The repair ran at the first activation; more activations start nothing.
    Form.FormActivate();
    Form.FormActivate();
    ++activations;
    afterRepair = Form.Button_InstallRemove->Caption();
    Form.Button_CancelCloseClick();
  });
  // The repair is a remove job that runs without a click and does not count as the user's choice,
  // so the cancel after it still gives false.
  EXPECT_FALSE(ThxForm_DemoData::CheckForDemoData(false));
  ASSERT_EQ(FDialogs->Shown.size(), 1u);
  EXPECT_EQ(FDialogs->Shown[0].Msg, u"Add/Remove demo data was incomplete and will need to repair.");
  EXPECT_EQ(FDialogs->Shown[0].Type, mtWarning);
  EXPECT_EQ(activations, 1);
  EXPECT_EQ(FHelper->RemoveJobs, 1);
  EXPECT_EQ(FHelper->InstallJobs, 0);
  EXPECT_EQ(afterRepair, u"Install");
  // The repair leaves ddhsNotInstalled, so the button offers a new install and the cancel changes
  // nothing.
  EXPECT_EQ(Stored(), ddhsNotInstalled);
}

TEST_F(DemoDataTest, CancelBeforeAnyJobDeclinesTheOffer) {
  MakeHelper(0);
  OnShown([](ThxForm_DemoData& Form) { Form.Button_CancelCloseClick(); });
  EXPECT_FALSE(ThxForm_DemoData::CheckForDemoData(false));
  // On a first check a cancel counts as a refusal and is stored, so the automatic offer does not
  // come back.
  EXPECT_EQ(Stored(), ddhsNotInstalled);
}

TEST_F(DemoDataTest, JobOutlivingTheDialogKeepsItsHelperAndFindsNoDialog) {
  MakeHelper(0, true);
  // Watches the helper without keeping it alive, so its expiry shows that the worker has let go.
  std::weak_ptr<TScriptedDemoHelper> weak = FHelper;
  OnShown([this](ThxForm_DemoData& Form) {
    FHelper->Gate->Open(1);  // the first progress step only
    // The program quits while the job still runs.
    QTimer::singleShot(0, qApp, [] { ApplicationTerminate(); });
    Form.Button_InstallRemoveClick();
  });
  EXPECT_FALSE(ThxForm_DemoData::CheckForDemoData(true));
  // The termination state is global and would carry over into the pumping below and into later
  // tests.
  ResetApplicationTermination();
  EXPECT_TRUE(FHelper->Running);
  // Copied first, because the reset on the next line gives up the only way to reach the gate from
  // here. It also makes TearDown skip its wait, so this test waits for the worker itself.
  std::shared_ptr<TScriptedDemoHelper::TGate> gate = FHelper->Gate;
  FHelper.reset();
  // The worker holds the helper until it ends; its late events find no
  // dialog to call.
  ASSERT_FALSE(weak.expired());
  gate->Open();
  while (!weak.expired()) platform::WaitAndCheckSynchronize(50);
  // Runs calls the worker may have queued just before it released the helper.
  platform::CheckSynchronize();
  EXPECT_EQ(Stored(), ddhsInstalled);
}

TEST(DemoDataUnregistered, NeverShownAndLoggedOnce) {
  // Works without the fixture, so it makes sure itself that no helper is registered.
  RegisterDemoDownloadHelper(nullptr);
  int shown = 0;
  ThxForm_DemoData::SetShownHook([&](ThxForm_DemoData&) { ++shown; });
  EXPECT_FALSE(ThxForm_DemoData::CheckForDemoData(true));
  EXPECT_FALSE(ThxForm_DemoData::CheckForDemoData(false));
  ThxForm_DemoData::SetShownHook(nullptr);
  EXPECT_EQ(shown, 0);
  ASSERT_NE(GlobalLogList(), nullptr);
  const std::u16string log = GlobalLogList()->GetText();
  const std::u16string line = u"no demo download helper is registered";
  const size_t first = log.find(line);
  ASSERT_NE(first, std::u16string::npos);
  // Searching on from one past the first hit finds any second copy; two checks may leave just one
  // line.
  EXPECT_EQ(log.find(line, first + 1), std::u16string::npos);
}

}  // namespace
}  // namespace zv
