#include "zvprobe_program.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QString>
#include <QtGlobal>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "HX.LogList.h"
#include "HX.Strings.h"
#include "HX.Thread.h"
#include "ZV.FileMgr.h"
#include "ZV.ProgramStartup.h"
#include "ZV.ProgramWindowing.h"
#include "ZVform.DemoData.VCL.h"
#include "Zevarinthal.h"
#include "main.h"

namespace zv::probe {

namespace {

// Qt's own notices (a platform plug-in's warnings) go to the program's log:
// a probe's standard error holds its one error line only.
QtMessageHandler gQtHandler = nullptr;

void LogQtMessage(QtMsgType Type, const QMessageLogContext& Context, const QString& Text) {
  if (Type == QtFatalMsg || Type == QtCriticalMsg || !GlobalLogList()) {
    if (gQtHandler) gQtHandler(Type, Context, Text);
    return;
  }
  GlobalLogList()->AddList({u"Qt: " + Text.toStdU16String()});
}

void SetDefault(const char* Name, const std::string& Value) {
  const char* now = std::getenv(Name);
  if (now && *now) return;
  std::filesystem::create_directories(Value);
  setenv(Name, Value.c_str(), 1);
}

// Qt's platform: the caller's, else the X server of $DISPLAY, else none.
void ChoosePlatform() {
  const char* chosen = std::getenv("QT_QPA_PLATFORM");
  if (chosen && *chosen) return;
  const char* display = std::getenv("DISPLAY");
  setenv("QT_QPA_PLATFORM", display && *display ? "xcb" : "offscreen", 1);
}

}  // namespace

TProgram::TProgram(const TProgramOptions& Options) {
  if (Options.Home.empty()) {
    FScratch = std::make_unique<ScratchFolder>("zvprobe-home");
    FHome = FScratch->Path();
  } else {
    std::error_code ec;
    if (!std::filesystem::is_directory(Options.Home, ec)) throw Error("no home folder " + Options.Home);
    FHome = std::filesystem::absolute(Options.Home).string();
  }
  setenv("HOME", FHome.c_str(), 1);
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
    unsetenv(name);
  SetDefault("ZV_COMMON_APPDATA", FHome + "/common");
  SetDefault("ZV_COMMON_DOCUMENTS", FHome + "/shared");
  // No helper program beside a probe (it would outlive the probe), unless
  // the caller asks for one.
  setenv("ZV_NO_HELPER", "1", 0);
  // A desktop session's runtime folder, private to the user (Qt warns on
  // standard error without one).
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) {
    const std::string folder = FHome + "/runtime";
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  }
  ChoosePlatform();
  FProfile = Options.Profile;
  FPlaced = Options.Placed;
  if (!Options.Profile.empty()) SetParamStrings({u"ProfileName=" + Utf8ToUtf16(Options.Profile)});

  FFoundation = std::make_unique<TzvFoundationServices>();
  gQtHandler = qInstallMessageHandler(LogQtMessage);
  TzvProgramApplication::Prepare();
  FApplication = std::make_unique<TzvProgramApplication>(FArgc, FArgv);
  FApplication->setQuitOnLastWindowClosed(false);
  FWindowing = std::make_unique<TzvProgramWindowing>();
  if (!CheckLibraryDependencies()) throw Error("the libraries the program needs are missing");
  FServices = std::make_unique<TzvProgramServices>();
  FCloud = std::make_unique<TzvProgramCloud>();
}

TProgram::~TProgram() {
  FMainWindow.reset();
  if (FDemoHook) ThxForm_DemoData::SetShownHook(nullptr);
  FCloud.reset();
  FServices.reset();
  FWindowing.reset();
  FApplication.reset();
  qInstallMessageHandler(gQtHandler);
  FFoundation.reset();
}

TFormZevarinthalMain& TProgram::MainWindow() {
  if (!FMainWindow) FMainWindow = std::make_unique<TFormZevarinthalMain>(nullptr);
  return *FMainWindow;
}

TFormZevarinthalMain& TProgram::StartMainWindow() {
  if (!FDemoHook) {
    ThxForm_DemoData::SetShownHook([](ThxForm_DemoData& Dialog) { Dialog.SetModalResult(mrCancel); });
    FDemoHook = true;
  }
  // Without the named profile the program opens the Profiles Manager for
  // the operator to choose one; a probe has nobody to answer it.
  if (!FMainWindow && !FProfile.empty() && !TzvProfilesMgr(&FileMgr()).ProfileExistsByName(FProfile))
    throw Error("the profile did not load: " + FProfile + " (no such profile)");
  TFormZevarinthalMain& form = MainWindow();
  if (!form.InitialShown()) {
    // The first show posts the deferred start, which loads the profile.
    if (FPlaced) {
      TWindowState state;
      TRect rect;
      LoadStoredPlacement(state, rect);
      SetStoredMainWindowRect(rect);
      ApplyStoredPlacement(form, rect, state);
    } else {
      form.Show();
    }
    Pump([&] { return form.InitialShown(); }, "the main window's start");
  }
  if (!form.DataLoaded())
    throw Error("the profile did not load" + (FProfile.empty() ? std::string() : ": " + FProfile));
  return form;
}

const std::shared_ptr<platform::ThxX11WindowSystem>& TProgram::WindowSystem() const {
  return FWindowing->WindowSystem();
}

void Pump(const std::function<bool()>& Done, const std::string& What, int Seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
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

}  // namespace zv::probe
