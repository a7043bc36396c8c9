#include "probe_form.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMetaObject>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "HX.ControlsStartup.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HX.Thread.h"
#include "Platform.MainThread.h"
#include "ZV.ProgramStartup.h"
#include "ZVctrl.ScheduleSelector.h"
#include "Zevarinthal.h"
#include "main.h"
#include "zvprobe.h"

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

std::vector<TScriptLine> ReadScript(const std::string& File) {
  std::ifstream in(File);
  if (!in) throw Error("cannot read the script " + File);
  std::vector<TScriptLine> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    TScriptLine w;
    for (std::string word; words >> word;) w.push_back(word);
    if (!w.empty()) lines.push_back(std::move(w));
  }
  return lines;
}

std::string Joined(const TScriptLine& Line) {
  std::string joined;
  for (const std::string& w : Line) joined += (joined.empty() ? "" : " ") + w;
  return joined;
}

void RunInProbeHome(const std::string& Home, const std::string& Profile, const std::function<void()>& Body) {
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
  try {
    Body();
  } catch (...) {
    platform::SetWakeMainThread(nullptr);
    throw;
  }
  platform::SetWakeMainThread(nullptr);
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
