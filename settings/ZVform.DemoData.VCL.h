// The demo data dialog: offers to install or remove the demo content
// package of the active profile, runs the job through the demo download
// helper (registered by the web layer, see ZV.DemoDownloadHelper.h), shows
// its progress and keeps the package status that decides when the offer
// comes again.
//
// Guarantees:
// - with no helper registered the dialog is never shown, and the log says
//   so once per run of the program;
// - the wait for a job is a nested event loop that sleeps until an event
//   arrives; it ends with the helper's done event, the dialog's modal
//   result or the application's termination (then Cancel);
// - the repair of an unfinished install (a remove job) starts once, at the
//   first activation, never again while or after it runs;
// - the helper is held by shared ownership: a job still running when the
//   dialog goes keeps its helper alive until the worker ends, and the
//   dialog clears the helper's events first, so late events find no
//   dialog.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "HX.DateTime.h"
#include "ZV.DatabaseCheck.h"
#include "ZV.DemoDownloadHelper.h"
#include "ZVform.Base.VCL.h"

namespace zv {

class ThxButton;
class ThxLabel;
class ThxPanel;
class ThxProgressBar;
class ThxTabPanel;

class ThxForm_DemoData : public TForm_Base {
 public:
  ThxForm_DemoData(ThxComponent* AOwner, std::shared_ptr<IhxDemoDownloadHelper> Helper);
  ~ThxForm_DemoData() override;

  // Decides from the stored status whether to show the dialog (always when
  // IsManual), shows it modally; true when it closed with OK (a job
  // finished without error). False without showing anything when no
  // helper is registered.
  static bool CheckForDemoData(bool IsManual);
  // Whether an automatic check offers the dialog for Status, with the
  // reminder date RemindDate, at Now: a reminder is due once more than 8
  // calendar days lie between the two.
  static bool WantsOffer(ThxDemoDownloadHelperStatus Status, TDateTime RemindDate, TDateTime Now);
  // Called with each dialog CheckForDemoData made, once it is shown (tests
  // and the probe press its buttons from there); null clears it.
  static void SetShownHook(std::function<void(ThxForm_DemoData&)> Hook);
  // The helper program a job closes first and starts again after; the
  // process-wide helper connection unless one is set (tests, the probe).
  // Null goes back to that default.
  static void SetHelperProgram(std::shared_ptr<IzvDataCheckHost> Host);

  void FormShow();
  void FormActivate();
  void Button_InstallRemoveClick();
  void Button_RemindClick();
  void Button_CancelCloseClick();
  void DoProgress();
  void DoDone();

  bool IsManual() const { return FIsManual; }
  void SetIsManual(bool Value) { FIsManual = Value; }
  ThxDemoDownloadHelperStatus InitialStatus() const { return FInitialStatus; }
  void SetInitialStatus(ThxDemoDownloadHelperStatus Value) { FInitialStatus = Value; }
  bool IsDone() const { return FIsDone; }
  bool DidError() const { return FDidError; }
  // A job runs (its wait loop is open).
  bool InJob() const { return FInJob; }
  // Jobs started by this dialog.
  int JobsStarted() const { return FJobsStarted; }

  ThxTabPanel* TabPanel;
  ThxPanel* Panel_Info;
  ThxLabel* Label_Info;
  ThxPanel* Panel_Progress;
  ThxLabel* Label_Progress;
  ThxProgressBar* ProgressBar;
  ThxPanel* Panel_Buttons;
  ThxButton* Button_InstallRemove;
  ThxButton* Button_CancelClose;
  ThxButton* Button_Remind;

 private:
  bool IsRemoveJob() const { return FInitialStatus == ddhsInstalled || FInitialStatus == ddhsInProgress; }
  void SetTexts();
  void SetButtonsEnabled(bool Value);

  std::shared_ptr<IhxDemoDownloadHelper> FDemoHelper;
  bool FIsManual = false;
  ThxDemoDownloadHelperStatus FInitialStatus = ddhsFirstCheck;
  bool FIsDone = false;
  bool FDidError = false;
  bool FShown = false;
  bool FActivated = false;
  bool FInJob = false;
  int FJobsStarted = 0;
};

}  // namespace zv
