// The X11 window system for presenting frames, over xcb. Frames go through
// MIT-SHM when the server offers it (a private System V segment, mode 0600,
// removed as soon as both sides hold it), otherwise as plain image puts cut
// into strips that fit the server's request size. Pixels are 32-bit
// premultiplied BGRA; opaque puts go to windows of depth 24 or 32 on a
// server that takes 32-bit pixels least significant byte first (no
// presenter is made otherwise), the translucent put only to a 32-bit window
// while a compositor runs.
//
// Composition means a compositing manager owns the _NET_WM_CM_S<n>
// selection of the screen. The refresh rate of a monitor is read through
// RandR: the mode of the CRTC that shows the monitor's rectangle (the one
// with exactly that rectangle, else the one holding its centre), its dot
// clock over its total pixels per frame, in whole hertz; 0 when the server
// has no RandR 1.3 or no CRTC shows that place (the callers then use 60 Hz).
//
// One connection serves the window system and all its presenters (xcb
// connections may be used from several threads); every put waits until the
// server has taken the pixels, so the caller may reuse its buffer at once.
//
// It can also make plain windows of its own, for probes and tests.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform.WindowPresent.h"

namespace zv::platform {

class EX11Unavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A CRTC as RandR reports it: where it shows on the desktop and the
// refresh rate of its mode in hertz (0 when it shows nothing).
struct ThxCrtcRate {
  WindowRect Rect;
  double Rate = 0;
};
// The refresh rate of a RandR mode: the dot clock over the horizontal and
// vertical totals, a double-scanned mode at half and an interlaced one at
// twice that; 0 for a mode without clock or totals.
double RandRModeRate(uint32_t DotClock, uint16_t HTotal, uint16_t VTotal, uint32_t ModeFlags);
// The rate in whole hertz of the CRTC showing Monitor: the one with exactly
// that rectangle, else the first holding its centre; 0 when none does.
uint32_t RefreshRateOfMonitor(const WindowRect& Monitor, const std::vector<ThxCrtcRate>& Crtcs);

class ThxX11WindowSystem : public IhxWindowSystem {
 public:
  // Connects to Display (empty: $DISPLAY); raises EX11Unavailable when no
  // server answers.
  static std::shared_ptr<ThxX11WindowSystem> Connect(const std::string& Display = "");
  ~ThxX11WindowSystem() override;

  bool CompositionEnabled() override;
  bool GetWindowRect(NativeWindow Window, WindowRect& Rect) override;
  uint32_t RefreshRate(const WindowRect& MonitorRect) override;
  std::unique_ptr<IhxWindowPresenter> CreatePresenter(NativeWindow Window) override;
  bool SetWindowRect(NativeWindow Window, const WindowRect& Rect) override;
  bool ShowWindow(NativeWindow Window, bool Visible) override;
  // Mapped and viewable.
  bool IsWindowVisible(NativeWindow Window) override;
  NativeWindow CreateChildWindow(NativeWindow Parent, int32_t Width, int32_t Height, bool Translucent,
                                 const std::string& ClassName) override;

  bool SharedMemoryOffered() const;
  // A mapped top-level window; Translucent asks for a 32-bit visual with
  // alpha (0 when the server has none).
  NativeWindow CreateWindow(int32_t Left, int32_t Top, int32_t Width, int32_t Height, bool Translucent = false);
  void ResizeWindow(NativeWindow Window, int32_t Width, int32_t Height);
  void DestroyWindow(NativeWindow Window) override;
  // The pixel at (X, Y) of the window as the server holds it (0xAARRGGBB
  // for 32-bit windows, 0x00RRGGBB for 24-bit ones); false when it cannot be
  // read.
  bool ReadPixel(NativeWindow Window, int32_t X, int32_t Y, uint32_t& Pixel);

  struct Connection;

 private:
  explicit ThxX11WindowSystem(std::shared_ptr<Connection> C) : connection_(std::move(C)) {}
  NativeWindow MakeWindow(NativeWindow Parent, int32_t Left, int32_t Top, int32_t Width, int32_t Height,
                          bool Translucent);
  std::shared_ptr<Connection> connection_;
};

}  // namespace zv::platform
