// What the editor probe asks of the X server beside the program's own
// start (zvprobe_program.h): where a window is and whether it is mapped,
// and xdotool run to its end while the program's loop serves its keys and
// clicks.
#pragma once

#include <string>
#include <vector>

class QWidget;

namespace zv::probe {

// The X server's view of Widget's window: "mapped=1 x=.. y=.. w=.. h=.."
// (position on the screen), "mapped=0 ..." for an unmapped one, "none"
// without an X window; "no-display" off an X server.
std::string XView(QWidget* Widget);

// Starts a command (no shell); its process id, -1 when it did not start.
// CommandEnded reaps it once it has ended (Pid becomes -1): true then.
int StartCommand(const std::vector<std::string>& Argv);
bool CommandEnded(int& Pid);

// Runs a command (no shell) to its end while the event loop runs; its exit
// code. Used for xdotool, whose keys and clicks reach the program through
// the X server.
int RunCommandPumping(const std::vector<std::string>& Argv);

}  // namespace zv::probe
