#include "HX.ForegroundWindowLock.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zv {
namespace {

struct LockState {
  std::vector<ThxForegroundWindowLock::ProcessID> Processes;
  std::vector<ThxForegroundWindowLock::WindowID> Windows;
  int DeactivateLocks = 0;
};

std::mutex g_lock;
std::unique_ptr<LockState> g_state;

template <typename T>
void RemoveOne(std::vector<T>& list, T value) {
  auto it = std::find(list.begin(), list.end(), value);
  if (it != list.end()) list.erase(it);
}

template <typename T>
bool Contains(const std::vector<T>& list, T value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

void ThxForegroundWindowLock::Init() {
  std::lock_guard<std::mutex> guard(g_lock);
  if (!g_state) g_state = std::make_unique<LockState>();
}

namespace {
void CloseDisplay();
}  // namespace

void ThxForegroundWindowLock::DeInit() {
  {
    std::lock_guard<std::mutex> guard(g_lock);
    g_state.reset();
  }
  CloseDisplay();
}

void ThxForegroundWindowLock::AddLock(ProcessID Process) {
  std::lock_guard<std::mutex> guard(g_lock);
  if (g_state) g_state->Processes.push_back(Process);
}

void ThxForegroundWindowLock::RemLock(ProcessID Process) {
  std::lock_guard<std::mutex> guard(g_lock);
  if (g_state) RemoveOne(g_state->Processes, Process);
}

void ThxForegroundWindowLock::AddLockWindow(WindowID Window) {
  std::lock_guard<std::mutex> guard(g_lock);
  if (g_state) g_state->Windows.push_back(Window);
}

void ThxForegroundWindowLock::RemLockWindow(WindowID Window) {
  std::lock_guard<std::mutex> guard(g_lock);
  if (g_state) RemoveOne(g_state->Windows, Window);
}

bool ThxForegroundWindowLock::IsLocked(ProcessID Process) {
  std::lock_guard<std::mutex> guard(g_lock);
  return g_state && Contains(g_state->Processes, Process);
}

bool ThxForegroundWindowLock::IsLockedWindow(WindowID Window) {
  {
    std::lock_guard<std::mutex> guard(g_lock);
    if (!g_state) return false;
    if (Contains(g_state->Windows, Window)) return true;
    if (g_state->Processes.empty()) return false;
  }
  // The display is asked outside the lock; the answer is checked under it.
  ProcessID process = WindowProcess(Window);
  return process >= 0 && IsLocked(process);
}

void ThxForegroundWindowLock::EnterDeactivateLock() {
  std::lock_guard<std::mutex> guard(g_lock);
  if (g_state) ++g_state->DeactivateLocks;
}

void ThxForegroundWindowLock::LeaveDeactivateLock() {
  std::lock_guard<std::mutex> guard(g_lock);
  // An unmatched leave does not take a later enter's lock away.
  if (g_state && g_state->DeactivateLocks > 0) --g_state->DeactivateLocks;
}

bool ThxForegroundWindowLock::IsDeactivateLock() {
  std::lock_guard<std::mutex> guard(g_lock);
  return g_state && g_state->DeactivateLocks > 0;
}

namespace {

// One connection to the display of $DISPLAY for every query (made on the
// first, made again when $DISPLAY names another display or the connection
// broke), so that a check on each activation costs a round trip and not a
// connection. Its own lock: the queries run outside the state's.
std::mutex g_displayLock;
xcb_connection_t* g_display = nullptr;
std::string g_displayName;

void CloseDisplayLocked() {
  if (g_display) xcb_disconnect(g_display);
  g_display = nullptr;
  g_displayName.clear();
}

xcb_connection_t* DisplayLocked() {
  const char* name = std::getenv("DISPLAY");
  const std::string wanted = name ? name : "";
  if (g_display && (wanted != g_displayName || xcb_connection_has_error(g_display))) CloseDisplayLocked();
  if (!g_display && !wanted.empty()) {
    g_display = xcb_connect(wanted.c_str(), nullptr);
    g_displayName = wanted;
    if (xcb_connection_has_error(g_display)) CloseDisplayLocked();
  }
  return g_display;
}

// The first 32-bit value of a property of a window (the root window when
// Window is 0) on the display of $DISPLAY; false when there is none.
bool ReadCardinalPropertyOn(xcb_connection_t* c, uint64_t Window, const char* Name, uint32_t Type,
                            uint32_t& Value) {
  bool found = false;
  xcb_window_t window = static_cast<xcb_window_t>(Window);
  if (window == 0) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    window = screen ? screen->root : 0;
  }
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(Name)), Name), nullptr);
  if (atom && atom->atom != XCB_ATOM_NONE && window != 0) {
    xcb_get_property_reply_t* prop =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, atom->atom, Type, 0, 1), nullptr);
    if (prop && prop->format == 32 && xcb_get_property_value_length(prop) >= 4) {
      std::memcpy(&Value, xcb_get_property_value(prop), 4);
      found = true;
    }
    free(prop);
  }
  free(atom);
  return found;
}

bool ReadCardinalProperty(uint64_t Window, const char* Name, uint32_t Type, uint32_t& Value) {
  std::lock_guard<std::mutex> guard(g_displayLock);
  xcb_connection_t* c = DisplayLocked();
  if (!c) return false;
  if (ReadCardinalPropertyOn(c, Window, Name, Type, Value)) return true;
  if (!xcb_connection_has_error(c)) return false;
  // The server went (a display of the same name may have come since): once more on a new connection.
  CloseDisplayLocked();
  c = DisplayLocked();
  return c && ReadCardinalPropertyOn(c, Window, Name, Type, Value);
}

void CloseDisplay() {
  std::lock_guard<std::mutex> guard(g_displayLock);
  CloseDisplayLocked();
}

}  // namespace

ThxForegroundWindowLock::ProcessID ThxForegroundWindowLock::WindowProcess(WindowID Window) {
  uint32_t pid = 0;
  if (Window == 0 || !ReadCardinalProperty(Window, "_NET_WM_PID", XCB_ATOM_CARDINAL, pid)) return -1;
  return pid;
}

ThxForegroundWindowLock::WindowID ThxForegroundWindowLock::ForegroundWindow() {
  if (!std::getenv("DISPLAY")) return 0;
  uint32_t window = 0;
  return ReadCardinalProperty(0, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, window) ? window : 0;
}

}  // namespace zv
