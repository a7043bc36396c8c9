/*
 * Runs the helper from its first service to its exit code in nested scopes, each layer ending
 * before the one it relies on. The result is 1 when the pipe cannot be served or the library check
 * fails, otherwise what the event loop returned.
 */
#include "ZV.HelperStartup.h"

#include <QApplication>
#include <cstdio>
#include <memory>

#include "HX.ControlsStartup.h"
#include "Platform.MainThread.h"
#include "ZV.ProgramStartup.h"
#include "ZV.ZevarinthalConnection.h"
#include "Zevarinthal.h"
#include "hxMP4Demuxer.h"
#include "main.h"
#include "zvhProcessFile.h"

namespace zv {

int RunHelperProgram(int argc, char** argv, bool Running,
                     const std::function<void(TForm_ZevarinthalHelper& Form)>& Prepare) {
  TzvFoundationServices foundation;
  try {
    GetZevarinthalConnection();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ZevarinthalHelper: the helper pipe cannot be served: %s\n", e.what());
    return 1;
  }
  ThxMP4Demuxer::LoadDLL();
  TzvhProcessFile::ForgetNotDoneRows();
  int result = 0;
  ThxControlsStartup::PrepareQtApplication();
  {
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(QStringLiteral("Zevarinthal Helper"));
    // Qt's queue carries the wake to the main thread, where CheckSynchronize then runs.
    platform::SetWakeMainThread([] {
      QMetaObject::invokeMethod(qApp, [] { platform::CheckSynchronize(); }, Qt::QueuedConnection);
    });
    {
      ThxControlsStartup controls;
      if (!CheckLibraryDependencies()) {
        result = 1;
      } else {
        TzvProgramServices services;
        auto form = std::make_unique<TForm_ZevarinthalHelper>(Running);
        if (Prepare) Prepare(*form);
        result = app.exec();
        // The window goes first: its destructor still calls the connection freed below.
        form.reset();
      }
    }
    // Unset while qApp still exists, since the callback uses it.
    platform::SetWakeMainThread(nullptr);
  }
  FreeZevarinthalConnection();
  ThxMP4Demuxer::UnLoadDLL();
  return result;
}

}  // namespace zv
