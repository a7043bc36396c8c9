// What the probe subcommands that drive the main window offscreen share:
// the home folder and profile of the command line, the program's start-up
// services, the form after its deferred start, the outputs presenting into
// memory, the script's lines and the loop pumped until something holds.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "zvprobe.h"

namespace zv {
class TFormZevarinthalMain;
namespace test {
class TMemoryWindowSystem;
}
}  // namespace zv

namespace zv::probe {

// Runs the event loop until Done holds; raises after 30 s.
void Pump(const std::function<bool()>& Done, const std::string& What);
void PumpFor(int Ms);
// The script's lines as words ('#' starts a comment; empty lines dropped).
std::vector<std::vector<std::string>> ReadScript(const std::string& File);
// HOME becomes the home folder, PROFILE the profile of the command line;
// the main window is made offscreen and started, then Run gets it.
int RunMainWindow(const std::string& Home, const std::string& Profile,
                  const std::function<void(TFormZevarinthalMain& Form, test::TMemoryWindowSystem& Windows)>& Run);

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
