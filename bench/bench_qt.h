// One offscreen Qt application with the controls' start-up for the
// benchmarks that make widgets; made once per process, never ended.
#pragma once

#include <QApplication>

#include <cstdlib>

#include "HX.ControlsStartup.h"

namespace zv::bench {

inline void EnsureQtApp() {
  if (QApplication::instance()) return;
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ThxControlsStartup::PrepareQtApplication();
  static int argc = 1;
  static char name[] = "zv_bench";
  static char* argv[] = {name, nullptr};
  // Never ended: an application ended at exit goes after Qt's own statics
  // (its widgets' surfaces then look up a freed per-thread store and crash).
  // The process's end takes both.
  new QApplication(argc, argv);
  new ThxControlsStartup();
}

}  // namespace zv::bench
