// What the output windows need of the X server beyond Qt: the compositor
// question, the task-bar and pager states of a window and its place in the
// stacking order.
//
// Output windows are frameless top-levels that stay off the task bar and
// the pager (_NET_WM_STATE_SKIP_TASKBAR and _NET_WM_STATE_SKIP_PAGER: set on
// the property before the window is mapped, asked of the window manager
// with a client message once it is). A restack puts a window directly below
// another one: through the window manager (_NET_RESTACK_WINDOW) when it
// offers that, else by configuring the window itself. On a platform other
// than xcb (the offscreen tests) the X calls do nothing and answer false.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QWidget;

namespace zv {

// A compositor runs on the display of the registered window system.
bool OutputCompositionEnabled();

// A frameless tool window shown without activation: set before the window
// is first shown (Qt makes the window anew when its flags change).
void SetOutputWindowFlags(QWidget* Window);
// Keeps the window off the task bar and the pager; false without X.
bool SetSkipTaskbarAndPager(QWidget* Window);
// Puts Window directly below Sibling; false without X or when either is 0.
// Qt raises a window whenever it maps it, so a restack has to come after
// the window is shown.
bool RestackBelow(uintptr_t Window, uintptr_t Sibling);

// Copies a rectangle of the screen of $DISPLAY (clipped to it) as BGRA
// rows, alpha opaque; false when nothing could be read. Any thread: it
// opens a connection of its own.
bool GrabScreenArea(int32_t Left, int32_t Top, int32_t Width, int32_t Height, int32_t& OutWidth,
                    int32_t& OutHeight, std::vector<uint8_t>& Pixels);

// For tests and probes: the atom names of the window's _NET_WM_STATE, and
// the top-level windows of the screen from bottom to top.
std::vector<std::string> WindowStateNames(uintptr_t Window);
std::vector<uintptr_t> StackingOrder();
// The X server has the window mapped.
bool ServerWindowMapped(uintptr_t Window);
// The window's rectangle on the screen as the X server has it (left, top,
// right, bottom); false without X or for an unknown window.
bool ServerWindowRect(uintptr_t Window, int32_t& Left, int32_t& Top, int32_t& Right, int32_t& Bottom);

}  // namespace zv
