// The test program's start: its own X server, an isolated home (the
// engine's profile lives under its data folder), the foundation's services,
// and the Qt application with the web engine, made once for every test.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "HX.ControlsStartup.h"
#include "HX.InternetUtils.h"
#include "HX.LogList.h"
#include "HX.MsgHandler.h"
#include "HX.Sync.h"
#include "HX.WebBrowser.Lib.Win.h"
#include "Platform.MainThread.h"
#include "web_ui_test_env.h"
#include "zv_test_support.h"
#include "zv_xvfb.h"

namespace zv::test {

std::vector<std::string> PageRequests(const std::vector<std::string>& Log) {
  std::vector<std::string> out;
  for (const std::string& line : Log)
    if (line.find("/favicon.ico") == std::string::npos) out.push_back(line);
  return out;
}

}  // namespace zv::test

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  zv::test::XvfbServer x;
  if (!x.Ok()) {
    std::fprintf(stderr, "error: Xvfb did not start\n");
    return 1;
  }
  setenv("DISPLAY", x.Display().c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu", 0);
  int rc = 1;
  {
    zv::test::IsolatedHome home;
    zv::InitializeHXSync();
    zv::InitializeHXMsgHandler();
    zv::InitializeHXLogList();
    zv::ThxWebView2Library::PrepareQtApplication();
    zv::ThxControlsStartup::PrepareQtApplication();
    {
      QApplication app(argc, argv);
      zv::platform::SetWakeMainThread([] {
        QMetaObject::invokeMethod(qApp, [] { zv::platform::CheckSynchronize(); }, Qt::QueuedConnection);
      });
      zv::SetNetworkStateSource([] { return 70; });
      {
        zv::ThxControlsStartup controls;
        rc = RUN_ALL_TESTS();
      }
      zv::SetNetworkStateSource(nullptr);
      zv::platform::SetWakeMainThread(nullptr);
    }
    zv::FinalizeHXLogList();
    zv::FinalizeHXMsgHandler();
    zv::FinalizeHXSync();
  }
  return rc;
}
