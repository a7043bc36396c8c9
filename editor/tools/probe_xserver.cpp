/*
 * Reports how the X server sees a widget's window and runs helper commands as child processes. A
 * command is started without waiting, then polled for its end, so the program's event loop keeps
 * serving events meanwhile.
 */
#include "probe_xserver.h"

#include <spawn.h>
#include <sys/wait.h>

#include <QWidget>

#include "ZV.OutputX11.h"
#include "zvprobe_program.h"
#include "zvprobe_x.h"

extern char** environ;

namespace zv::probe {

std::string XView(QWidget* Widget) {
  if (!OnXServer()) return "no-display";
  // internalWinId only reads the id, whereas winId would create a native window and change what is
  // being measured.
  if (!Widget || !Widget->window()->internalWinId()) return "none";
  const uintptr_t window = Widget->window()->internalWinId();
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  const bool placed = ServerWindowRect(window, left, top, right, bottom);
  std::string out = std::string("mapped=") + (ServerWindowMapped(window) ? "1" : "0");
  if (placed)
    out += " x=" + std::to_string(left) + " y=" + std::to_string(top) + " w=" + std::to_string(right - left) +
           " h=" + std::to_string(bottom - top);
  return out;
}

int StartCommand(const std::vector<std::string>& Argv) {
  std::vector<char*> argv;
  // posix_spawnp wants writable char pointers, so they point into this copy, which must outlive
  // the call.
  std::vector<std::string> copy = Argv;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

bool CommandEnded(int& Pid) {
  int status = 0;
  // The Pid >= 0 test matters: waitpid with -1 would reap any child. While the command runs,
  // waitpid gives 0 and Pid stays.
  if (Pid >= 0 && waitpid(Pid, &status, WNOHANG) == Pid) Pid = -1;
  return Pid < 0;
}

int RunCommandPumping(const std::vector<std::string>& Argv) {
  const pid_t pid = StartCommand(Argv);
  if (pid < 0) return -1;
  int status = 0;
  Pump([&] { return waitpid(pid, &status, WNOHANG) == pid; }, Argv[0]);
  // A command ended by a signal has no exit code and gives -1, as does one that did not start.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace zv::probe
