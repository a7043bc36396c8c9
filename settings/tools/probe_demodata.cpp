// The demo data dialog's probe, in the program as its entry starts it with
// the profile "demo" of a home folder (made on first use): the dialog, its
// helper (the one the program registers) and its message boxes (the
// program's own, clicked as a user clicks them) are the program's.
//
//   demodata STATUS [--remind-days N] [--manual] [--press install|remind|cancel]
//            [--package FILE] [--home HOME]
//       STATUS is first-check, installed, not-installed, remind-me or
//       in-progress, stored with a reminder date N days ago (default 0)
//       in the profile's "Packages.db" once the program has started. The
//       demo package installed is FILE; without one the download fails as
//       it does offline (the web resources' address is a closed local
//       port either way: nothing is fetched). Prints the message boxes
//       ("warning:"), "shown:", the texts and "remind_visible:", each
//       "progress:" line, "result:" (and "cause:" after a failure),
//       "wait_cpu_ms:" and "wait_ms:" (the main thread's CPU time and the
//       time while it waited for the job), "jobs:", "returned:", the stored
//       "status:" and "packages_db:". --press install closes the dialog
//       once the job is done; every button is clicked once the dialog
//       takes clicks (after the repair of an unfinished install).
#include <time.h>

#include <QTimer>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "HX.Files.h"
#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.ProgressBar.VCL.h"
#include "../../web/ZV.DemoDownloadHelper.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileBuilder6.h"
#include "ZV.FileMgr.h"
#include "ZV.ProfileDB.h"
#include "ZVform.DemoData.VCL.h"
#include "zvprobe.h"
#include "zvprobe_boxes.h"
#include "zvprobe_program.h"
#include "zvprobe_x.h"

namespace zv {
namespace {

using probe::Args;
using probe::Error;

constexpr char kDemoDataUsage[] =
    "demodata STATUS [--remind-days N] [--manual] [--press install|remind|cancel] [--package FILE] [--home HOME]";
constexpr char kProfile[] = "demo";
// Nothing answers here: the package's refresh and download fail at once.
constexpr char kNoServer[] = "http://127.0.0.1:9/";

std::string Utf8(const std::u16string& Text) { return Utf16ToUtf8(Text); }

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

struct TDemoOptions {
  ThxDemoDownloadHelperStatus Status = ddhsFirstCheck;
  double RemindDays = 0;
  bool Manual = false;
  std::string Press = "cancel", Package, Home;
};

TDemoOptions ReadOptions(const Args& args) {
  probe::NeedArgs(args, 1, kDemoDataUsage);
  TDemoOptions o;
  if (!DemoStatusFromName(args[0], o.Status)) throw Error("unknown status " + args[0]);
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw Error(a + " needs a value");
      return args[++i];
    };
    if (a == "--remind-days") o.RemindDays = probe::ToDouble(value(), "days", 0, 36500);
    else if (a == "--manual") o.Manual = true;
    else if (a == "--press") {
      o.Press = value();
      if (o.Press != "install" && o.Press != "remind" && o.Press != "cancel") throw Error("unknown button " + o.Press);
    } else if (a == "--package") o.Package = value();
    else if (a == "--home") o.Home = value();
    else throw Error("unknown argument " + a);
  }
  if (!o.Package.empty() && !FileExists(o.Package)) throw Error("no package " + o.Package);
  return o;
}

// The profile "demo" of the program's home, made on its first use.
void MakeProfile(const probe::TProgram& Program) {
  TzvFileMgr& mgr = FileMgr();
  TzvProfilesMgr profiles(&mgr);
  if (FileExists(profiles.ProfileFileName(kProfile))) return;
  if (!profiles.CreateNewProfile(kProfile, AddPathDelimiter(Program.Home()) + "profile/", "Main", "en_US", true))
    throw Error("cannot make the profile " + std::string(kProfile));
}

// What the dialog's run printed and counted.
struct TDemoRun {
  bool Shown = false;
  double WaitCpu = -1, WaitMs = -1;
  int InstallJobs = 0, RemoveJobs = 0;
};

// Clicks the button once the dialog takes clicks: after its first
// activation, and after the repair that activation starts, as the
// disabled buttons make a user wait.
void PressWhenReady(ThxForm_DemoData& Form, TDemoRun& Run, const std::string& Press) {
  auto* timer = new QTimer(Form.Widget());
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [&Form, &Run, Press, timer] {
    if (Form.InJob() || !Form.Button_CancelClose->Enabled()) return;
    timer->stop();
    if (Form.JobsStarted() > 0)
      std::printf("repair: %s\ninfo: %s\nbutton: %s\n", Utf8(Form.Label_Progress->Caption()).c_str(),
                  Utf8(Form.Label_Info->Caption()).c_str(), Utf8(Form.Button_InstallRemove->Caption()).c_str());
    if (Press == "remind") return Form.Button_Remind->Click();
    if (Press == "install") {
      const double cpu = ThreadCpuMs();
      const auto start = std::chrono::steady_clock::now();
      // The click returns once the job is done: its wait is the dialog's.
      Form.Button_InstallRemove->Click();
      Run.WaitCpu = ThreadCpuMs() - cpu;
      Run.WaitMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      // The result's line, then the cause the dialog names below it.
      const std::string caption = Utf8(Form.Label_Progress->Caption());
      const size_t line = caption.find('\n');
      std::printf("result: %s\n", caption.substr(0, line).c_str());
      if (line != std::string::npos) std::printf("cause: %s\n", caption.substr(line + 1).c_str());
    }
    Form.Button_CancelClose->Click();
  });
  timer->start();
}

// Prints what the dialog shows as it shows and at each of the job's
// events, counting the jobs, and presses the button.
void WatchDialog(ThxForm_DemoData& Form, IhxDemoDownloadHelper& Helper, TDemoRun& Run, const std::string& Press) {
  Run.Shown = true;
  std::printf("shown: true\ninfo: %s\nbutton: %s\nremind_visible: %s\n", Utf8(Form.Label_Info->Caption()).c_str(),
              Utf8(Form.Button_InstallRemove->Caption()).c_str(), Form.Button_Remind->Visible() ? "true" : "false");
  probe::PrintXWindow("x_window", Form.Widget());
  // The dialog set the helper's events as it was made: each is followed
  // by what it then shows.
  auto shownProgress = Helper.OnProgress;
  Helper.OnProgress = [&Form, shownProgress] {
    shownProgress();
    const bool marquee = Form.ProgressBar->Style() == pbstMarquee;
    std::printf("progress: %s %s\n", marquee ? "marquee" : std::to_string(Form.ProgressBar->Position()).c_str(),
                Utf8(Form.Label_Progress->Caption()).c_str());
  };
  auto shownDone = Helper.OnDone;
  Helper.OnDone = [&Form, &Run, shownDone] {
    const ThxDemoDownloadHelperStatus initial = Form.InitialStatus();
    ++(initial == ddhsInstalled || initial == ddhsInProgress ? Run.RemoveJobs : Run.InstallJobs);
    shownDone();
  };
  PressWhenReady(Form, Run, Press);
}

int DemoData(const Args& args) {
  const TDemoOptions o = ReadOptions(args);
  // Everything the profile keeps lives in the home, its machine-wide
  // folders (where the package goes) and its runtime folder too: a run
  // starts from what the last one of that home left and from nothing of
  // the caller's.
  std::unique_ptr<probe::ScratchFolder> scratch;
  if (o.Home.empty()) scratch = std::make_unique<probe::ScratchFolder>("zvprobe-demodata");
  const std::string home = scratch ? scratch->Path() : ExcludeTrailingPathDelimiter(o.Home);
  ForceDirectories(home);
  setenv("ZV_COMMON_APPDATA", (home + "/common").c_str(), 1);
  setenv("ZV_COMMON_DOCUMENTS", (home + "/shared").c_str(), 1);
  unsetenv("XDG_RUNTIME_DIR");  // the program's start makes one in the home
  probe::TProgramOptions options;
  options.Home = home;
  options.Profile = kProfile;
  options.Placed = true;
  probe::TProgram program(options);
  MakeProfile(program);
  program.StartMainWindow();
  // The library scanner the main window started ends its first pass, as in
  // a program that has been up a moment.
  FileBuilder6().WaitForScanCount(1, 30000);
  TzvFileMgr& mgr = FileMgr();
  SetWebResourceBaseURL(kNoServer);
  if (!o.Package.empty()) {
    ForceDirectories(ExtractFilePath(mgr.DemoPackageFileName()));
    if (!CopyFileProgress(o.Package, mgr.DemoPackageFileName())) throw Error("cannot copy " + o.Package);
  }
  ThxDemoDownloadHelper::SetStatus(&mgr, o.Status, NowSafe() - o.RemindDays);

  // The dialog takes the helper the program registers; that one helper is
  // the dialog's, so that its events can be followed.
  const std::shared_ptr<IhxDemoDownloadHelper> helper = CreateDemoDownloadHelper();
  if (!helper) throw Error("the program registers no demo content helper");
  RegisterDemoDownloadHelper([helper] { return helper; });
  probe::TMessageBoxes boxes;
  boxes.OnShown = [](const probe::TShownBox& Box) { std::printf("warning: %s\n", probe::OneLine(Box.Msg).c_str()); };
  TDemoRun run;
  ThxForm_DemoData::SetShownHook(
      [&](ThxForm_DemoData& Form) { WatchDialog(Form, *helper, run, o.Press); });
  const bool returned = ThxForm_DemoData::CheckForDemoData(o.Manual);
  ThxForm_DemoData::SetShownHook(nullptr);
  RegisterDemoDownloadServices();
  if (!run.Shown) std::printf("shown: false\n");
  if (run.WaitCpu >= 0) std::printf("wait_cpu_ms: %.0f\nwait_ms: %.0f\n", run.WaitCpu, run.WaitMs);
  std::printf("jobs: install %d remove %d\n", run.InstallJobs, run.RemoveJobs);
  std::printf("returned: %s\n", returned ? "true" : "false");
  TDateTime when = 0;
  std::printf("status: %s\n", DemoStatusName(ThxDemoDownloadHelper::GetStatus(&mgr, when)));
  std::printf("packages_db: %s\n", (mgr.DataPath() + DatabaseFileName(ldbPackages)).c_str());
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("demodata", kDemoDataUsage, DemoData);

}  // namespace zv
