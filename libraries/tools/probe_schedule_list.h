// What the schedule list probes share: the program as its entry starts it,
// with its main window made (it registers the built-in default themes the
// items are read with), and the program's message boxes printed
// ("warning: TITLE: TEXT") and answered with their default button; the
// program's schedule list over a schedule database.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "HX.Strings.h"
#include "ZVctrl.ScheduleSelector.h"
#include "zvprobe_boxes.h"
#include "zvprobe_lists.h"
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

// The program's schedule list over a schedule's package database (the
// libraries of its folder), after its own refresh with every item
// expanded; closed at the end.
struct TOpenScheduleList {
  TOpenScheduleList(const std::string& FileName, bool Check, int Width, int Height) : List(nullptr) {
    List.SetBounds(0, 0, Width, Height);
    List.SetBounds(0, 0, 2 * Width - List.ClientWidth(), 2 * Height - List.ClientHeight());
    if (Check) List.SetScheduleCheckView(true);
    List.HandleNeeded();
    DrainSelector(List);
    if (!List.OpenScheduleDatabase(FileName, std::filesystem::path(FileName).parent_path().string()))
      throw Error("cannot open " + FileName);
    DrainSelector(List);
    List.ExpandAllItems();
    DrainSelector(List);
  }
  ~TOpenScheduleList() {
    List.CloseSchedule();
    DrainSelector(List);
  }
  TOpenScheduleList(const TOpenScheduleList&) = delete;
  TOpenScheduleList& operator=(const TOpenScheduleList&) = delete;
  ThxScheduleSelector List;
};

}  // namespace zv::probe
