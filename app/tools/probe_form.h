// What the probe subcommands that drive the main window share: the home
// folder and profile of the command line, the program started as its
// entry starts it (tools/probe/zvprobe_program.h) with its main window
// shown and started, the script's lines and the schedule list's steps.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "zvprobe.h"
#include "zvprobe_program.h"

namespace zv {
class TFormZevarinthalMain;
}  // namespace zv

namespace zv::probe {

// The script's lines as words ('#' starts a comment; empty lines dropped).
std::vector<std::vector<std::string>> ReadScript(const std::string& File);
// HOME becomes the home folder, PROFILE the profile of the command line;
// the main window is shown and started (its profile loaded, its outputs
// made), then Run gets it.
int RunMainWindow(const std::string& Home, const std::string& Profile,
                  const std::function<void(TFormZevarinthalMain& Form, TProgram& Program)>& Run);

// The line's words joined by blanks, as it is echoed ("> ...").
std::string Joined(const std::vector<std::string>& Line);
// The schedule file opened in the form's list, its rows loaded; Row (from
// 1, the first item) selected.
void OpenSchedule(TFormZevarinthalMain& Form, const std::string& File);
void SelectScheduleRow(TFormZevarinthalMain& Form, int Row);

// A golive line of the alerts (probe_golive_alerts.cpp); false when the
// line is none of them. EndAlertLines frees what they made.
bool RunAlertLine(TFormZevarinthalMain& Form, const std::vector<std::string>& Line);
void EndAlertLines();

}  // namespace zv::probe
