#include "probe_form.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../../output/tests/support/memory_window_system.h"
#include "HX.ControlsStartup.h"
#include "HX.Screens.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HX.Thread.h"
#include "Platform.MainThread.h"
#include "ZV.ProgramStartup.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVform.LiveOutput.VCL.h"
#include "ZVframe.LiveOutput.VCL.h"
#include "Zevarinthal.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZVform.DemoData.VCL.h"
#include "main.h"

namespace zv::probe {

void Pump(const std::function<bool()>& Done, const std::string& What) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!Done()) {
    if (std::chrono::steady_clock::now() > end) throw Error("timed out waiting for " + What);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ThxThread::CheckSynchronize(1);
  }
}

void PumpFor(int Ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
  Pump([&] { return std::chrono::steady_clock::now() >= end; }, "the loop");
}

std::vector<std::vector<std::string>> ReadScript(const std::string& File) {
  std::ifstream in(File);
  if (!in) throw Error("cannot read the script " + File);
  std::vector<std::vector<std::string>> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (!w.empty()) lines.push_back(std::move(w));
  }
  return lines;
}

namespace {

// The monitors ZV_TEST_MONITORS lays out ("WxH+X+Y,..."), as the program
// takes them; none without it.
std::unique_ptr<ThxScreensOverride> TestMonitors() {
  const char* text = std::getenv("ZV_TEST_MONITORS");
  if (!text || !*text) return nullptr;
  const std::vector<ThxTestMonitor> monitors = ParseTestMonitors(text);
  if (monitors.empty())
    throw Error(std::string("ZV_TEST_MONITORS is not of the form WxH+X+Y[,...]: ") + text);
  std::vector<ThxScreen> screens;
  for (size_t i = 0; i < monitors.size(); ++i) {
    ThxScreen screen = MakeScreen(monitors[i].Width, monitors[i].Height, 96, i == 0);
    screen.Info.MonitorNum = int(i);
    screen.Info.Left = monitors[i].Left;
    screen.Info.Top = monitors[i].Top;
    screens.push_back(screen);
  }
  return std::make_unique<ThxScreensOverride>(std::move(screens));
}

ThxPresentationWin* DisplayOf(TForm_LiveOutput* Output) {
  return Output && Output->Frame_LiveOutput ? Output->Frame_LiveOutput->PresentationWin() : nullptr;
}

}  // namespace

int RunMainWindow(const std::string& Home, const std::string& Profile,
                  const std::function<void(TFormZevarinthalMain& Form, test::TMemoryWindowSystem& Windows)>& Run) {
  std::error_code ec;
  if (!std::filesystem::is_directory(Home, ec)) throw Error("no home folder " + Home);
  const std::string home = std::filesystem::absolute(Home).string();
  setenv("HOME", home.c_str(), 1);
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
    unsetenv(name);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);

  SetParamStrings({u"ProfileName=" + Utf8ToUtf16(Profile)});
  TzvFoundationServices foundation;
  ThxControlsStartup::PrepareQtApplication();
  int argc = 1;
  char name[] = "zvprobe-app";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  platform::SetWakeMainThread([] {
    QMetaObject::invokeMethod(
        qApp, [] { platform::CheckSynchronize(); }, Qt::QueuedConnection);
  });
  {
    ThxControlsStartup controls;
    std::unique_ptr<ThxScreensOverride> monitors = TestMonitors();
    // The program's own start-up: every service it registers, in its order.
    TzvProgramServices services;
    // Offscreen the outputs present into memory, where frame reads them.
    std::shared_ptr<test::TMemoryWindowSystem> windows = test::TMemoryWindowSystem::Install();
    // The start-up's demo content offer waits for an answer no script
    // gives: it is closed as soon as it shows.
    ThxForm_DemoData::SetShownHook([](ThxForm_DemoData& Dialog) { Dialog.SetModalResult(mrCancel); });
    {
      TFormZevarinthalMain form(nullptr);
      form.Perform(kMsgMainDeferredStart);
      if (!form.DataLoaded()) throw Error("the profile did not load: " + Profile);
      if (!form.FormLiveOutput()) throw Error("the profile load made no outputs");
      for (TForm_LiveOutput* output : {form.FormLiveOutput(), form.FormAltOutput(), form.FormFoldBackOutput()})
        if (ThxPresentationWin* display = DisplayOf(output))
          if (QWidget* panel = QWidget::find(WId(display->PresentWindow()))) windows->Track(panel);
      PumpFor(50);
      Run(form, *windows);
    }
    windows->Uninstall();
    ThxForm_DemoData::SetShownHook(nullptr);
  }
  platform::SetWakeMainThread(nullptr);
  return 0;
}

std::string Joined(const std::vector<std::string>& Line) {
  std::string joined;
  for (const std::string& w : Line) joined += (joined.empty() ? "" : " ") + w;
  return joined;
}

void OpenSchedule(TFormZevarinthalMain& Form, const std::string& File) {
  Form.OpenCommandLineFile(Utf8ToUtf16(std::filesystem::absolute(File).string()));
  ThxScheduleSelector* schedule = Form.GetScheduleSelectorCtrl();
  if (!schedule || !schedule->Active()) throw Error("the schedule did not open: " + File);
  Pump(
      [&] {
        return !schedule->Busy() && schedule->DataSourceSchedule() &&
               schedule->DataSourceSchedule()->RecordCount() > 0;
      },
      "the schedule's rows");
}

void SelectScheduleRow(TFormZevarinthalMain& Form, int Row) {
  ThxScheduleSelector* schedule = Form.GetScheduleSelectorCtrl();
  if (!schedule || !schedule->Active()) throw Error("no schedule is open");
  schedule->SetSelectedIndex(Row);
}

}  // namespace zv::probe
