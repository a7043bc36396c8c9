// The Qt application the control tests run in (offscreen unless the test
// says otherwise), made once per test program.
#pragma once

#include <QApplication>

#include "HX.ControlsStartup.h"

namespace zv::test {

inline QApplication& EnsureApp() {
  static int argc = 1;
  static char name[] = "zv_controls_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    ThxControlsStartup::PrepareQtApplication();
    auto* made = new QApplication(argc, argv);
    static ThxControlsStartup startup;
    return made;
  }();
  return *app;
}

// Runs the Qt loop until the queue is empty.
inline void DrainEvents() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace zv::test
