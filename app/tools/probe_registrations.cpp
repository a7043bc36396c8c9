// zvprobe-app registrations: the program started as its entry starts it
// (tools/probe/zvprobe_program.h), then every row of its registration map:
//
//   kind | point | header | filled | by | subject
//
// kind is program, startup, pending or not-startup; filled is yes or no
// where the point can be asked, else "-"; by is what fills the point (for a
// pending one the folder that will build it) and subject, for a pending
// point, the subject of the issue that fills it.
#include <cstdlib>
#include <iostream>

#include "ZV.ProgramStartup.h"
#include "zvprobe.h"
#include "zvprobe_program.h"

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
  // The program started as its entry starts it, on a home of the probe's own.
  zv::probe::TProgram program;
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
