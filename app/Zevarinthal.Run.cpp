// The entry's run: the steps in their order, the windowing parts included.
#include <QApplication>
#include <QGuiApplication>
#include <QMetaObject>

#include <cstdio>
#include <iostream>

#include "HX.ControlsStartup.h"
#include "HX.ImageList.h"
#include "HXform.MessageDlg.VCL.h"
#include "UPTShellUtils.h"
#include "hxiBase.h"
#include "HX.Files.h"
#include "HX.ICULib.h"
#include "HX.LibLoader.h"
#include "HX.MessageDlg.h"
#include "HX.SQLite3Lib.h"
#include "HX.Screens.h"
#include "HX.WebBrowser.Lib.Win.h"
#include "HX.SysUtils.h"
#include "Platform.MainThread.h"
#include "Platform.X11Present.h"
#include "ZV.MainServices.h"
#include "ZV.ProgramStartup.h"
#include "ZV.Options.h"
#include "ZV.WebBrowser.Cloud.Controller.h"
#include "ZVform.Splash7.VCL.h"
#include "Zevarinthal.h"
#include "main.h"

namespace zv {

namespace {

// An exception must not leave a Qt event handler (Qt ends the program
// then): one raised while an event is handled goes to the main thread's
// exception handler, as one of a queued procedure does, and the loop runs on.
class TProgramApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* Receiver, QEvent* Event) override {
    try {
      return QApplication::notify(Receiver, Event);
    } catch (...) {
      platform::HandleQueueException(std::current_exception());
      return false;
    }
  }
};

void RaiseTimerResolution() {
  // The multimedia timer's period means nothing here: the clocks we use are
  // exact to the millisecond already.
  LogOnce("timer-resolution", "Timer resolution: not needed on this platform");
}

}  // namespace

TzvOutputWindowSystem::TzvOutputWindowSystem() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) {
    LogOnce("window-system", "Outputs: no X server under this platform; their frames show nowhere");
    return;
  }
  try {
    FSystem = platform::ThxX11WindowSystem::Connect();
    platform::RegisterWindowSystem(FSystem);
  } catch (const platform::EX11Unavailable& e) {
    LogOnce("window-system", std::string("Outputs: their frames show nowhere: ") + e.what());
  }
}

TzvOutputWindowSystem::~TzvOutputWindowSystem() {
  if (FSystem) platform::RegisterWindowSystem(nullptr);
}

TzvCloudControllerScope::TzvCloudControllerScope() { TzvWebBrowserCloudController::Init(); }

TzvCloudControllerScope::~TzvCloudControllerScope() {
  TzvWebBrowserCloudController::DeInit();
  TzvWebBrowserCloudController::Finalize();
}

namespace {

void LoadStoredPlacement(TWindowState& State, TRect& Rect) {
  State = wsMaximized;
  Rect = TRect(0, 0, 1024, 768);
  try {
    GlobalOptions().LoadWindowRect(u"Main_Window", nullptr, true, State, Rect);
  } catch (const std::exception& e) {
    LogOnce("main-placement", std::string("Main window placement not read: ") + e.what());
  }
}

}  // namespace

std::unique_ptr<ThxScreensOverride> TestMonitorsOverride() {
  const char* text = std::getenv("ZV_TEST_MONITORS");
  if (!text || !*text) return nullptr;
  const std::vector<ThxTestMonitor> monitors = ParseTestMonitors(text);
  if (monitors.empty()) {
    std::cerr << "zevarinthal: ZV_TEST_MONITORS is not of the form WxH+X+Y[,...]; ignored\n";
    return nullptr;
  }
  std::vector<ThxScreen> screens;
  for (size_t i = 0; i < monitors.size(); ++i) {
    ThxScreen screen = MakeScreen(monitors[i].Width, monitors[i].Height, 96, i == 0);
    screen.Info.MonitorNum = static_cast<int>(i);
    screen.Info.Left = monitors[i].Left;
    screen.Info.Top = monitors[i].Top;
    screens.push_back(screen);
  }
  return std::make_unique<ThxScreensOverride>(std::move(screens));
}

bool CheckLibraryDependencies() {
  try {
    ThxICUDependecies::CheckForErrors();
    ThxSQLite3Dependecies::CheckForErrors();
    return true;
  } catch (const LibraryLoadException& e) {
    // One line on standard error: the message without its line breaks.
    std::string line = e.what();
    for (char& c : line)
      if (c == '\r' || c == '\n') c = ' ';
    std::cerr << "zevarinthal:" << line << "\n";
    ThxMessageDlg::hxMessageDlg(Utf8ToUtf16(e.what()), mtError, {mbOK}, 0, mrOk);
    return false;
  }
}

int RunZevarinthal(int argc, char** argv) {
  std::vector<std::u16string> params;
  for (int i = 1; i < argc; ++i) params.push_back(Utf8ToUtf16(argv[i]));
  SetParamStrings(std::move(params));

  TzvFoundationServices foundation;
  RaiseTimerResolution();
  if (FindCmdLineSwitch(u"PreCheck")) {
    PreCheckRegistry();
    return 0;
  }

  // The windowing application comes before the single-instance check here:
  // a refusal box of a second start needs it.
  ThxControlsStartup::PrepareQtApplication();
  ThxWebView2Library::PrepareQtApplication();
  TProgramApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  platform::SetWakeMainThread([] {
    QMetaObject::invokeMethod(qApp, [] { platform::CheckSynchronize(); }, Qt::QueuedConnection);
  });
  int result = 0;
  {
    ThxControlsStartup controls;
    TzvOutputWindowSystem windows;
    // The controls' own pictures: message box icons, shell icons, date glyphs.
    SetMessageIconFolder(ProgramDataFolder() + "/controls/dialogs");
    SetShellIconFolder(ProgramDataFolder() + "/controls/shell");
    SetDateGlyphFolder(ProgramDataFolder() + "/controls/date");
    // The SVG image sets the windows' buttons and the theme colours name.
    ThxProgramImageCollections images(ProgramDataFolder() + "/controls");
    std::unique_ptr<ThxScreensOverride> monitors = TestMonitorsOverride();
    TzvSingleInstance instance;
    if (instance.CheckSingleInstance()) {
      if (!CheckLibraryDependencies()) {
        result = 1;
      } else {
        // Every registration point the program fills (ZV.ProgramStartup).
        TzvProgramServices services;
        // After the services (its files come from the file manager), before the main window.
        TzvCloudControllerScope cloud;
        TWindowState state;
        TRect rect;
        LoadStoredPlacement(state, rect);
        SetStoredMainWindowRect(rect);
        QApplication::setApplicationName(QStringLiteral("Zevarinthal"));
        TForm_Splash7::LaunchSplash();
        auto form = std::make_unique<TFormZevarinthalMain>(nullptr);
        form->StartRequestLink();
        ApplyStoredPlacement(*form, rect, state);
        // What the start set aside, told over the shown window.
        ShowStartupNotices();
        form->OnClosed = [] { QApplication::quit(); };
        result = app.exec();
        form.reset();
        TForm_Splash7::FreeSplash();
      }
    }
    platform::SetWakeMainThread(nullptr);
  }
  return result;
}

}  // namespace zv
