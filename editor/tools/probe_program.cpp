/*
 * Runs the editor's main form inside a command-line probe and lets probe code wait on it without
 * blocking its event loop. RunProgram points the environment at a given home folder, builds the
 * application and its services, waits for the profile to load, then hands the form to the caller's
 * body. The environment comes first because Qt picks its platform plugin when the application
 * object is constructed. All waiting goes through PumpUntil, so timers, paint events and queued
 * calls keep running meanwhile.
 */
#include "probe_program.h"

#include <spawn.h>
#include <sys/wait.h>

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "HX.ControlsStartup.h"
#include "HX.ImageList.h"
#include "HX.Screens.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HX.Thread.h"
#include "HX.WebBrowser.Lib.Win.h"
#include "HXform.MessageDlg.VCL.h"
#include "Platform.MainThread.h"
#include "UPTShellUtils.h"
#include "ZV.OutputX11.h"
#include "ZV.ProgramWindowing.h"
#include "ZV.ProgramStartup.h"
#include "ZVform.DemoData.VCL.h"
#include "Zevarinthal.h"
#include "hxiBase.h"
#include "main.h"
#include "zvprobe.h"

extern char** environ;

namespace zv::probe {

namespace {

// Changes the whole process's environment, which child processes started later inherit. The folder
// must already exist.
void UseHome(const std::string& Home) {
  std::error_code ec;
  if (!std::filesystem::is_directory(Home, ec)) throw Error("no home folder " + Home);
  const std::string home = std::filesystem::absolute(Home).string();
  setenv("HOME", home.c_str(), 1);
  // Set XDG variables would take precedence over HOME and lead outside the given folder.
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) unsetenv(name);
  const char* common = std::getenv("ZV_COMMON_APPDATA");
  if ((!common || !*common) && std::filesystem::is_directory(home + "/common", ec))
    setenv("ZV_COMMON_APPDATA", (home + "/common").c_str(), 1);
  // A platform the caller chose is kept. Otherwise DISPLAY=":0" gives xcb, and an unset or empty
  // DISPLAY gives offscreen.
  if (!std::getenv("QT_QPA_PLATFORM")) {
    const char* display = std::getenv("DISPLAY");
    setenv("QT_QPA_PLATFORM", display && *display ? "xcb" : "offscreen", 1);
  }
}

}  // namespace

bool OnXServer() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// Done is tested before the clock, so a condition that already holds returns without handling any
// events. After 30 seconds it throws, naming What.
void PumpUntil(const std::function<bool()>& Done, const std::string& What) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!Done()) {
    if (std::chrono::steady_clock::now() > end) throw Error("timed out waiting for " + What);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ThxThread::CheckSynchronize(1);
  }
}

// Ms has to stay below PumpUntil's 30 second limit.
void PumpFor(int Ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
  PumpUntil([&] { return std::chrono::steady_clock::now() >= end; }, "the loop");
}

std::string XView(QWidget* Widget) {
  if (!OnXServer()) return "no-display";
  // internalWinId only reads the id, whereas winId would create the native window being asked
  // about.
  if (!Widget || !Widget->window()->internalWinId()) return "none";
  const uintptr_t window = Widget->window()->internalWinId();
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  const bool placed = ServerWindowRect(window, left, top, right, bottom);
  std::string out = std::string("mapped=") + (ServerWindowMapped(window) ? "1" : "0");
  if (placed)
    out += " x=" + std::to_string(left) + " y=" + std::to_string(top) + " w=" + std::to_string(right - left) +
           " h=" + std::to_string(bottom - top);
  return out;
}

// Argv needs at least the program name. An exit code of 3 returns 3; a failed spawn or death by
// signal returns -1.
int RunCommandPumping(const std::vector<std::string>& Argv) {
  std::vector<char*> argv;
  std::vector<std::string> copy = Argv;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  // WNOHANG keeps the loop turning, so the child can interact with this program's windows while it
  // runs.
  PumpUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, Argv[0]);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunProgram(const std::string& Home, const std::string& Profile,
               const std::function<void(TFormZevarinthalMain& Main)>& Body) {
  UseHome(Home);
  SetParamStrings({u"ProfileName=" + Utf8ToUtf16(Profile)});
  TzvFoundationServices foundation;
  TzvProgramApplication::Prepare();
  // QApplication keeps a reference to argc and uses argv, so both must outlive app.
  int argc = 1;
  char name[] = "zvprobe-editor";
  char* argv[] = {name, nullptr};
  TzvProgramApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  {
    TzvProgramWindowing windowing;
    if (!CheckLibraryDependencies()) throw Error("the program's libraries are missing");
    TzvProgramServices services;
    TzvProgramCloud cloud;
    QApplication::setApplicationName(QStringLiteral("Zevarinthal"));
    // A first start's demo content offer waits for an answer no script
    // gives: it is declined as soon as it shows.
    ThxForm_DemoData::SetShownHook([](ThxForm_DemoData& Dialog) { Dialog.SetModalResult(mrCancel); });
    {
      auto form = std::make_unique<TFormZevarinthalMain>(nullptr);
      ApplyStoredPlacement(*form, TRect(0, 0, 1024, 768), wsNormal);
      PumpUntil([&] { return form->DataLoaded(); }, "the profile " + Profile);
      PumpFor(50);
      Body(*form);
      // The form goes while the services and the application still exist.
      form.reset();
    }
    ThxForm_DemoData::SetShownHook(nullptr);
  }
  return 0;
}

}  // namespace zv::probe
