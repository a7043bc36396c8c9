// What the library probes that show items start: the program as its entry
// starts it (tools/probe/zvprobe_program.h), with its main window made and
// not shown. The window registers what items are loaded with that the
// start-up list leaves to it, the built-in default themes among them.
#pragma once

#include "zvprobe_program.h"

namespace zv::probe {

class TShowServices {
 public:
  TShowServices() { FProgram.MainWindow(); }
  TProgram& Program() { return FProgram; }

 private:
  TProgram FProgram;
};

}  // namespace zv::probe
