// The program as the editor probe runs it: the start-up steps of the
// program's own run (the foundation's services, the windowing application,
// the controls' start-up, the window system, the program's pictures, the
// test monitors of ZV_TEST_MONITORS, the program's registrations through
// TzvProgramServices) and its main window on a data profile of a home
// folder, shown as the program shows it. On an X server (DISPLAY set, Qt's
// xcb platform) the windows are real X windows; without one the same
// classes run on Qt's offscreen platform.
//
// What the probe prints of a window comes from the X server where there is
// one: XView answers whether the server has the window mapped and where.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace zv {
class TFormZevarinthalMain;
}

namespace zv::probe {

// Runs Body with the program's main window on profile Profile of the home
// folder Home (made by zvprobe-app fixture, or by the program itself),
// after its deferred start loaded the profile; the main window and the
// services go when Body returns. The process's HOME becomes Home; the
// machine folder is ZV_COMMON_APPDATA, or Home/common when that is unset
// and the folder exists.
int RunProgram(const std::string& Home, const std::string& Profile,
               const std::function<void(TFormZevarinthalMain& Main)>& Body);

// Runs the event loop until Done holds, for up to 30 s ("timed out waiting
// for What" after that).
void PumpUntil(const std::function<bool()>& Done, const std::string& What);
// Runs the event loop for Ms milliseconds.
void PumpFor(int Ms);

// Whether the windows are X windows (Qt's xcb platform).
bool OnXServer();
// The X server's view of Widget's window: "mapped=1 x=.. y=.. w=.. h=.."
// (position on the screen), "mapped=0 ..." for an unmapped one, "none"
// without an X window; "no-display" off an X server.
std::string XView(QWidget* Widget);

// Runs a command (no shell) to its end while the event loop runs; its exit
// code. Used for xdotool, whose keys and clicks reach the program through
// the X server.
int RunCommandPumping(const std::vector<std::string>& Argv);

}  // namespace zv::probe
