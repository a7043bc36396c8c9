// What the probe commands that drive the main window offscreen share: the
// home folder and Qt application they run in, pumping the event loop until
// a condition holds, and reading their scripts (one command a line, words
// split on blanks, '#' starting a comment).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zv {
class TFormZevarinthalMain;
}

namespace zv::probe {

using TScriptLine = std::vector<std::string>;

// Runs the loop (and the synchronised calls) until Done; an error naming
// What after 30 s.
void Pump(const std::function<bool()>& Done, const std::string& What);
void PumpFor(int Ms);
std::vector<TScriptLine> ReadScript(const std::string& File);
// The line's words joined by blanks, as it is echoed ("> ...").
std::string Joined(const TScriptLine& Line);

// HOME (an existing folder; the XDG folders follow it), the offscreen
// platform and "ProfileName=Profile" on the command line; then Body runs
// inside a QApplication whose main thread takes the synchronised calls.
void RunInProbeHome(const std::string& Home, const std::string& Profile, const std::function<void()>& Body);

// The schedule file opened in the form's list, its rows loaded; Row (from
// 1, the first item) selected.
void OpenSchedule(TFormZevarinthalMain& Form, const std::string& File);
void SelectScheduleRow(TFormZevarinthalMain& Form, int Row);

}  // namespace zv::probe
