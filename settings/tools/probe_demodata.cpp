// The demo data dialog's probe over the in-tree demo helper (a worker that
// plays a scripted job; the real helper is the web layer's):
//
//   demodata STATUS [--remind-days N] [--manual] [--result ok|error]
//            [--press install|remind|cancel] [--job-ms MS] [--db FILE]
//       STATUS is first-check, installed, not-installed, remind-me or
//       in-progress, stored with a reminder date N days ago (default 0)
//       in FILE (default: a Packages.db in a scratch folder). Prints the
//       warning boxes, "shown:", the texts and "remind_visible:", each
//       "progress:" line, "result:" (and "cause:" after a failure), "wait_cpu_ms:" (the main thread's
//       CPU time while it waited for the job, MS long, default 2000),
//       "returned:" and the stored "status:". --press install closes the
//       dialog once the job is done.
#include <time.h>

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "../../foundation/tests/scripted_dialogs.h"
#include "HX.Files.h"
#include "HX.SQLite3Lib.h"
#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.ProgressBar.VCL.h"
#include "Platform.MainThread.h"
#include "ZV.DBSchemas.h"
#include "ZVform.DemoData.VCL.h"
#include "probe_output.h"
#include "recording_helper_program.h"
#include "scripted_demo_helper.h"
#include "zvprobe.h"
#include "zvprobe_x.h"

namespace zv {
namespace {

using probe::Args;
using probe::Error;

constexpr char kDemoDataUsage[] =
    "demodata STATUS [--remind-days N] [--manual] [--result ok|error] [--press install|remind|cancel] "
    "[--job-ms MS] [--db FILE]";

std::string Utf8(const std::u16string& Text) { return Utf16ToUtf8(Text); }

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

int DemoData(const Args& args) {
  probe::NeedArgs(args, 1, kDemoDataUsage);
  ThxDemoDownloadHelperStatus status;
  if (!DemoStatusFromName(args[0], status)) throw Error("unknown status " + args[0]);
  double remindDays = 0;
  bool manual = false;
  int error = 0;
  std::string press = "cancel", db;
  int jobMs = 2000;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw Error(a + " needs a value");
      return args[++i];
    };
    if (a == "--remind-days") remindDays = probe::ToDouble(value(), "days");
    else if (a == "--manual") manual = true;
    else if (a == "--result") {
      const std::string& r = value();
      if (r != "ok" && r != "error") throw Error("result is ok or error: " + r);
      error = r == "error" ? 1 : 0;
    } else if (a == "--press") {
      press = value();
      if (press != "install" && press != "remind" && press != "cancel") throw Error("unknown button " + press);
    } else if (a == "--job-ms")
      jobMs = probe::ToInt<int>(value(), "job length");
    else if (a == "--db") db = value();
    else throw Error("unknown argument " + a);
  }
  ThxSQLite3Dependecies::CheckForErrors();
  probe::TOutputProbeApp app("offscreen");
  probe::ScratchFolder scratch("zvprobe-demodata");
  if (db.empty()) db = scratch.Path() + "/Packages.db";
  if (!FileExists(db) && !TzvDatabase::CreateDB(ldbPackages, db, u"en")) throw Error("cannot create " + db);
  WriteDemoPackageStatus(db, status, kDemoPackageRowID, NowSafe() - remindDays);

  platform::SetWakeMainThread([] {
    QMetaObject::invokeMethod(qApp, [] { platform::CheckSynchronize(); }, Qt::QueuedConnection);
  });
  auto helper = std::make_shared<test::TScriptedDemoHelper>(
      db, std::vector<test::TScriptedDemoHelper::TStep>{{-1, u"Downloading demo data..."},
                                                         {40, u"Installing songs..."},
                                                         {80, u"Installing media..."}},
      error);
  helper->StepMs = jobMs / 4;
  RegisterDemoDownloadHelper([helper] { return helper; });
  // No helper program runs beside the probe.
  auto helperProgram = std::make_shared<test::TRecordingHelperProgram>();
  ThxForm_DemoData::SetHelperProgram(helperProgram);
  std::shared_ptr<test::ScriptedMessageDlg> dialogs = test::ScriptedMessageDlg::Register();
  double waitCpu = -1;
  bool shown = false;
  ThxForm_DemoData::SetShownHook([&](ThxForm_DemoData& Form) {
    shown = true;
    for (const test::ShownMessage& m : dialogs->Shown) std::printf("warning: %s\n", Utf8(m.Msg).c_str());
    std::printf("shown: true\ninfo: %s\nbutton: %s\nremind_visible: %s\n", Utf8(Form.Label_Info->Caption()).c_str(),
                Utf8(Form.Button_InstallRemove->Caption()).c_str(), Form.Button_Remind->Visible() ? "true" : "false");
    probe::PrintXWindow("x_window", Form.Widget());
    auto shownProgress = helper->OnProgress;
    helper->OnProgress = [&Form, shownProgress] {
      shownProgress();
      const bool marquee = Form.ProgressBar->Style() == pbstMarquee;
      std::printf("progress: %s %s\n", marquee ? "marquee" : std::to_string(Form.ProgressBar->Position()).c_str(),
                  Utf8(Form.Label_Progress->Caption()).c_str());
    };
    std::function<void()> pressButton = [&Form, &waitCpu, press] {
      if (Form.JobsStarted() > 0)
        std::printf("repair: %s\ninfo: %s\nbutton: %s\n", Utf8(Form.Label_Progress->Caption()).c_str(),
                    Utf8(Form.Label_Info->Caption()).c_str(), Utf8(Form.Button_InstallRemove->Caption()).c_str());
      if (press == "remind") return Form.Button_RemindClick();
      if (press == "install") {
        const double start = ThreadCpuMs();
        Form.Button_InstallRemoveClick();
        waitCpu = ThreadCpuMs() - start;
        // The result's line, then the cause the dialog names below it.
        const std::string caption = Utf8(Form.Label_Progress->Caption());
        const size_t line = caption.find('\n');
        std::printf("result: %s\n", caption.substr(0, line).c_str());
        if (line != std::string::npos) std::printf("cause: %s\n", caption.substr(line + 1).c_str());
      }
      Form.Button_CancelCloseClick();
    };
    // The repair of an unfinished install starts at the first activation;
    // the buttons wait until it is done, as their disabled state makes a
    // user wait.
    QTimer::singleShot(0, qApp, [&Form, helper, pressButton] {
      if (!Form.InJob()) return pressButton();
      auto shownDone = helper->OnDone;
      helper->OnDone = [shownDone, pressButton] {
        shownDone();
        QTimer::singleShot(0, qApp, pressButton);
      };
    });
  });
  const bool returned = ThxForm_DemoData::CheckForDemoData(manual);
  ThxForm_DemoData::SetShownHook(nullptr);
  ThxForm_DemoData::SetHelperProgram(nullptr);
  RegisterDemoDownloadHelper(nullptr);
  if (!shown) {
    for (const test::ShownMessage& m : dialogs->Shown) std::printf("warning: %s\n", Utf8(m.Msg).c_str());
    std::printf("shown: false\n");
  }
  if (waitCpu >= 0) std::printf("wait_cpu_ms: %.0f\n", waitCpu);
  std::printf("jobs: install %d remove %d\n", helper->InstallJobs.load(), helper->RemoveJobs.load());
  std::printf("helper_program: closed %d started %d\n", helperProgram->Closed, helperProgram->Created);
  std::printf("returned: %s\n", returned ? "true" : "false");
  TDateTime when = 0;
  std::printf("status: %s\n", DemoStatusName(ReadDemoPackageStatus(db, kDemoPackageRowID, when)));
  platform::SetWakeMainThread(nullptr);
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("demodata", kDemoDataUsage, DemoData);

}  // namespace zv
