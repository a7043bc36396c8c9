// zvprobe-app registrations: the program's start-up object started as the
// program starts it (foundation, windowing application, controls, library
// checks, TzvProgramServices), then every row of its registration map:
//
//   kind | point | header | filled | by | subject
//
// kind is program, startup, pending or not-startup; filled is yes or no
// where the point can be asked, else "-"; by is what fills the point (for a
// pending one the folder that will build it) and subject, for a pending
// point, the subject of the issue that fills it.
#include <QApplication>

#include <cstdlib>
#include <iostream>

#include "HX.ControlsStartup.h"
#include "ZV.ProgramStartup.h"
#include "Zevarinthal.h"
#include "zvprobe.h"

namespace {

const char* KindName(zv::TzvPointKind Kind) {
  switch (Kind) {
    case zv::TzvPointKind::Program: return "program";
    case zv::TzvPointKind::Startup: return "startup";
    case zv::TzvPointKind::Pending: return "pending";
    case zv::TzvPointKind::NotStartup: return "not-startup";
  }
  return "?";
}

int Registrations(const zv::probe::Args& args) {
  zv::probe::NeedArgs(args, 0, "");
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  zv::TzvFoundationServices foundation;
  zv::ThxControlsStartup::PrepareQtApplication();
  int argc = 1;
  char name[] = "zvprobe-app";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  zv::ThxControlsStartup controls;
  if (!zv::CheckLibraryDependencies()) throw zv::probe::Error("the libraries the program needs are missing");
  zv::TzvProgramServices services;
  std::cout << "kind | point | header | filled | by | subject\n";
  for (const zv::TzvRegistrationPoint& row : zv::RegistrationMap()) {
    const char* filled = row.Filled ? (row.Filled() ? "yes" : "no") : "-";
    std::cout << KindName(row.Kind) << " | " << row.Point << " | " << row.Header << " | " << filled << " | "
              << row.By << " | " << row.Subject << "\n";
  }
  return 0;
}

ZV_PROBE_COMMAND("registrations", "", Registrations);

}  // namespace
