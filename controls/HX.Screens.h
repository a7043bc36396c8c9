// The monitors of a windowed program: Qt's screens registered as the
// platform monitor list, with what that list does not carry (each
// monitor's pixels per inch and work area). Tests and probes lay out fake
// monitors with ThxScreensOverride, which sets both.
//
// Pixels per inch are Qt's logical dots per inch of the screen (the
// desktop's font DPI on X11); a screen that reports less than 1 counts as 96.
#pragma once

#include <memory>
#include <vector>

#include "HX.Geometry.h"
#include "Platform.Monitors.h"

namespace zv {

struct ThxScreen {
  platform::ThxMonitorInfo Info;
  int PixelsPerInch = 96;
  TRect WorkArea;  // empty: the whole monitor
  TRect Bounds() const { return TRect(Info.Left, Info.Top, Info.Left + Info.Width, Info.Top + Info.Height); }
};

class ThxScreens {
 public:
  // Start-up of windowed programs: the platform monitor list over Qt's
  // screens and the text engine's monitor pixels-per-inch source.
  static void RegisterQtScreens();
  static void UnregisterQtScreens();
  // The screens now (the override's while one is in place).
  static std::vector<ThxScreen> Screens();
  // The monitor with the largest overlap, else the nearest; the primary one
  // when there are none.
  static ThxScreen NearestToRect(const TRect& R);
  static int MonitorPPIFromRect(const TRect& R);
  // The primary screen's pixels per inch; 96 without screens.
  static int ScreenPPI();
  static TRect WorkAreaOf(const ThxScreen& Screen);
  // A window rectangle moved and shrunk into the work area of its nearest
  // monitor; unchanged when both its corners lie inside.
  static TRect FitIntoWorkArea(const TRect& Bounds);
};

class ThxScreensOverride {
 public:
  explicit ThxScreensOverride(std::vector<ThxScreen> Screens);
  ~ThxScreensOverride();
  ThxScreensOverride(const ThxScreensOverride&) = delete;
  ThxScreensOverride& operator=(const ThxScreensOverride&) = delete;

 private:
  std::unique_ptr<platform::ThxMonitorListOverride> FMonitors;
  std::shared_ptr<std::vector<ThxScreen>> FPrevious;
};

// One monitor of that size and pixels per inch at the origin (probes, tests).
ThxScreen MakeScreen(int Width, int Height, int PixelsPerInch, bool Primary = true);

}  // namespace zv
