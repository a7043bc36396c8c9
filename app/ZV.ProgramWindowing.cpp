/*
 * Ties the process-wide hooks of the Qt start to the lifetimes of three objects, which set them
 * when made and clear them when destroyed. A wake-up from the platform layer is posted to the
 * application object, whose event loop then runs CheckSynchronize; a C++ exception that leaves an
 * event handler ends in notify. The window system and the test monitors are optional: their
 * helpers return null and the start goes on without them. The application must exist before
 * TzvProgramWindowing, which reads the platform name and posts through qApp.
 */
#include "ZV.ProgramWindowing.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "HX.ControlsStartup.h"
#include "HX.ImageList.h"
#include "HX.Screens.h"
#include "HX.WebBrowser.Lib.Win.h"
#include "HXform.MessageDlg.VCL.h"
#include "Platform.MainThread.h"
#include "Platform.X11Present.h"
#include "UPTShellUtils.h"
#include "ZV.MainServices.h"
#include "ZV.WebBrowser.Cloud.Controller.h"
#include "Zevarinthal.h"
#include "hxiBase.h"

namespace zv {

namespace {

// Null, so no override, when the variable is unset, empty or malformed.
// "800x600+0+0,1024x768+800+0" gives monitor 0, the primary one, at 0,0 and monitor 1 with its
// left edge at 800.
std::unique_ptr<ThxScreensOverride> TestMonitors() {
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

// The outputs present their frames into their X windows, and are stacked
// there, through the X server's window system.
std::shared_ptr<platform::ThxX11WindowSystem> ConnectWindowSystem() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) {
    LogOnce("window-system", "Outputs: no X server under this platform; their frames show nowhere");
    return nullptr;
  }
  try {
    std::shared_ptr<platform::ThxX11WindowSystem> system = platform::ThxX11WindowSystem::Connect();
    platform::RegisterWindowSystem(system);
    return system;
  } catch (const platform::EX11Unavailable& e) {
    LogOnce("window-system", std::string("Outputs: their frames show nowhere: ") + e.what());
    return nullptr;
  }
}

}  // namespace

void TzvProgramApplication::Prepare() {
  ThxControlsStartup::PrepareQtApplication();
  ThxWebView2Library::PrepareQtApplication();
}

TzvProgramApplication::TzvProgramApplication(int& Argc, char** Argv) : QApplication(Argc, Argv) {}

bool TzvProgramApplication::notify(QObject* Receiver, QEvent* Event) {
  try {
    return QApplication::notify(Receiver, Event);
  } catch (...) {
    // std::current_exception holds the exception only while this handler runs, so it is passed on
    // from here. The false returned next tells Qt that the event was not handled.
    platform::HandleQueueException(std::current_exception());
    return false;
  }
}

TzvProgramWindowing::TWake::TWake() {
  // The queued connection makes CheckSynchronize run in qApp's thread whichever thread calls the
  // wake-up, and from the event loop, not nested inside the caller.
  platform::SetWakeMainThread([] {
    QMetaObject::invokeMethod(
        qApp, [] { platform::CheckSynchronize(); }, Qt::QueuedConnection);
  });
}

TzvProgramWindowing::TWake::~TWake() { platform::SetWakeMainThread(nullptr); }

TzvProgramWindowing::TzvProgramWindowing() {
  FControls = std::make_unique<ThxControlsStartup>();
  FWindowSystem = ConnectWindowSystem();
  // The controls' own pictures: message box icons, shell icons, date glyphs.
  SetMessageIconFolder(ProgramDataFolder() + "/controls/dialogs");
  SetShellIconFolder(ProgramDataFolder() + "/controls/shell");
  SetDateGlyphFolder(ProgramDataFolder() + "/controls/date");
  // The SVG image sets the windows' buttons and the theme colours name.
  FImages = std::make_unique<ThxProgramImageCollections>(ProgramDataFolder() + "/controls");
  FMonitors = TestMonitors();
}

// Written out because the window system must be unregistered between two of the releases. FWake,
// the first member, goes after this body, so the wake-up still works during all of them.
TzvProgramWindowing::~TzvProgramWindowing() {
  FMonitors.reset();
  FImages.reset();
  if (FWindowSystem) platform::RegisterWindowSystem(nullptr);
  FWindowSystem.reset();
  FControls.reset();
}

TzvProgramCloud::TzvProgramCloud() { TzvWebBrowserCloudController::Init(); }

TzvProgramCloud::~TzvProgramCloud() {
  TzvWebBrowserCloudController::DeInit();
  TzvWebBrowserCloudController::Finalize();
}

}  // namespace zv
