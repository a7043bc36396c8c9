// What the schedule list probes share: the program as its entry starts it,
// with its main window made (it registers the built-in default themes the
// items are read with), and the program's message boxes printed
// ("warning: TITLE: TEXT") and answered with their default button.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "HX.Strings.h"
#include "zvprobe_boxes.h"
#include "zvprobe_program.h"

namespace zv::probe {

class TScheduleProbeProgram {
 public:
  TScheduleProbeProgram() {
    FProgram.MainWindow();
    FBoxes.OnShown = [](const TShownBox& Box) {
      std::printf("warning: %s: %s\n", Utf16ToUtf8(Box.Title).c_str(), OneLine(Box.Msg).c_str());
    };
  }
  TProgram& Program() { return FProgram; }

 private:
  TProgram FProgram;
  TMessageBoxes FBoxes;
};

}  // namespace zv::probe
