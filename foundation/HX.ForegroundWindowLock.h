// A process-wide list of processes and windows that may take the
// foreground without the program's forms painting themselves inactive (the
// PowerPoint link registers PowerPoint's process while it controls a show).
//
// Windows are X window ids; the process of a window is read from its
// _NET_WM_PID property on the display named by $DISPLAY (none when there is
// no display or no such property). Every operation takes one lock and may
// be called from any thread. Before Init (and after DeInit) nothing is
// locked.
#pragma once

#include <cstdint>
#include <functional>

namespace zv {

class ThxForegroundWindowLock {
 public:
  using WindowID = uint64_t;
  using ProcessID = int64_t;

  static void Init();
  static void DeInit();

  static void AddLock(ProcessID Process);
  static void RemLock(ProcessID Process);
  static void AddLockWindow(WindowID Window);
  static void RemLockWindow(WindowID Window);
  static bool IsLocked(ProcessID Process);
  // The window is listed, or its process is.
  static bool IsLockedWindow(WindowID Window);

  static void EnterDeactivateLock();
  static void LeaveDeactivateLock();
  static bool IsDeactivateLock();

  // The process of an X window from _NET_WM_PID; -1 when unknown.
  static ProcessID WindowProcess(WindowID Window);
  // The desktop's focused window (_NET_ACTIVE_WINDOW of the root); 0 when
  // there is no display or the window manager does not say.
  static WindowID ForegroundWindow();
};

}  // namespace zv
