// One offscreen Qt application with the controls' start-up for the
// benchmarks that make widgets; made once per process, kept to its end.
#pragma once

#include <QApplication>

#include <cstdlib>
#include <memory>

#include "HX.ControlsStartup.h"

namespace zv::bench {

inline void EnsureQtApp() {
  static std::unique_ptr<QApplication> app;
  static std::unique_ptr<ThxControlsStartup> startup;
  if (app || QApplication::instance()) return;
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ThxControlsStartup::PrepareQtApplication();
  static int argc = 1;
  static char name[] = "zv_bench";
  static char* argv[] = {name, nullptr};
  app = std::make_unique<QApplication>(argc, argv);
  startup = std::make_unique<ThxControlsStartup>();
}

}  // namespace zv::bench
