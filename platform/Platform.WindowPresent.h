// Putting finished frames into native windows: the window system as the
// software render device sees it. A presenter shows premultiplied BGRA
// pixels in one window; the window system answers where a window is, how
// fast its monitor refreshes and whether a compositor runs (which decides
// whether a translucent window can show per-pixel alpha).
//
// The implementation for X11 lives in Platform.X11Present (xcb, with MIT-SHM
// when the server offers it and plain image puts otherwise). A program
// registers one window system at start-up; without one there is no window
// to present to, composition is off and monitors refresh at an unknown rate.
// Tests register their own.
//
// A presenter is used by one thread at a time (the presenting thread); the
// window system's queries may come from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace zv::platform {

// An X11 window id; 0 is none.
using NativeWindow = uintptr_t;

struct WindowRect {
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
};

class IhxWindowPresenter {
 public:
  virtual ~IhxWindowPresenter() = default;
  // Shows Width x Height pixels (top line first, Pitch bytes apart) at the
  // window's top-left corner, opaque. False when the window system refused.
  virtual bool Put(const void* Pixels, int32_t Pitch, int32_t Width, int32_t Height) = 0;
  // The same with per-pixel alpha; false when the window cannot show it (no
  // compositor, or a window without an alpha channel).
  virtual bool PutTranslucent(const void* Pixels, int32_t Pitch, int32_t Width, int32_t Height) = 0;
  // Frames travel through shared memory (else through the connection).
  virtual bool UsesSharedMemory() const = 0;
};

class IhxWindowSystem {
 public:
  virtual ~IhxWindowSystem() = default;
  virtual bool CompositionEnabled() = 0;
  // The window's rectangle on the desktop; false for an unknown window.
  virtual bool GetWindowRect(NativeWindow Window, WindowRect& Rect) = 0;
  // The refresh rate in Hz of the monitor at that desktop rectangle; 0
  // when unknown.
  virtual uint32_t RefreshRate(const WindowRect& MonitorRect) = 0;
  // Null when the window cannot be presented to.
  virtual std::unique_ptr<IhxWindowPresenter> CreatePresenter(NativeWindow Window) = 0;
  // Moves and sizes the window (desktop coordinates for a top-level window,
  // its parent's for a child) without raising or activating it.
  virtual bool SetWindowRect(NativeWindow Window, const WindowRect& Rect) = 0;
  // Shows (maps) or hides the window.
  virtual bool ShowWindow(NativeWindow Window, bool Visible) = 0;
  virtual bool IsWindowVisible(NativeWindow Window) = 0;
  // A mapped child window of Parent at (0, 0), with the window class name
  // ClassName; Translucent asks for per-pixel alpha where the display has
  // it. 0 when it cannot be made.
  virtual NativeWindow CreateChildWindow(NativeWindow Parent, int32_t Width, int32_t Height, bool Translucent,
                                         const std::string& ClassName) = 0;
  virtual void DestroyWindow(NativeWindow Window) = 0;
};

// Registers (or, with null, removes) the process's window system.
void RegisterWindowSystem(std::shared_ptr<IhxWindowSystem> System);
// Null when none is registered.
std::shared_ptr<IhxWindowSystem> GetWindowSystem();

}  // namespace zv::platform
