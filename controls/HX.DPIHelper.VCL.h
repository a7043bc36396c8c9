// The DPI vocabulary of the windows: the text-height table and the scale
// factor derived from it, the pixels per inch of a rectangle, a window or a
// control (walking the parent chain to the nearest control that keeps its
// own DPI state), scaling of lengths and system metrics, and the scaling of
// a control tree.
//
// The program scales by text heights, not by pixels per inch: the
// application font is 15 pixels high at 96 dpi and 19, 22, 26, 30 at 120,
// 144, 168, 192; other values are measured. A pixels-per-inch value below 1
// (a screen that reports no size) counts as 96. Main thread only.
#pragma once

#include <cstdint>

#include "HX.Controls.h"
#include "HX.DPIHelper.h"  // MonitorPPIFromRect, ThxDPIHelper

namespace zv {

// Implemented by the controls that keep their own DPI state (forms, popup
// frames, own controls, popup panels); the walkers stop at the first one.
class IhxDPIState {
 public:
  virtual ~IhxDPIState() = default;
  virtual int PixelsPerInch() const = 0;
  virtual double ScaledPercent() const = 0;
};

// The table values for 120 to 192 dpi (process-wide, set once).
extern int DPI120TextHeight, DPI144TextHeight, DPI168TextHeight, DPI192TextHeight;

// The screen's logical pixels per inch (the reference of system metrics).
int ScreenLogPixels();
// The height of "0" in the application's default font at that pixels per inch.
int ScreenTextHeight(int PPI);
int64_t PixelsToTwips(double Pixels);
int GetTextHeightForDPI(int PPI);
double GetScaleForDPI(int PPI);
int ScaleValue(int Value, double Factor);
int UnscaleValue(int Value, double Factor);

int GetDPIForWindowHandle(HWND Window);
int GetCurrentPPIForWindow(HWND Window);
int GetComponentPixelsPerInch(ThxComponent* Component);
double GetWindowScale(HWND Window);

int GetControlPixelsPerInch(const ThxControl* Control);
double GetControlScaledPercent(const ThxControl* Control);
int ScaleForControl(const ThxControl* Control, int Value);
int UnscaleForControl(const ThxControl* Control, int Value);

// Windows' default metrics (SM_CXVSCROLL = 2, ...) at the screen's pixels per
// inch; 0 for an index not kept.
int GetSystemMetrics(int Index);
int GetSystemMetricsForControl(const ThxControl* Control, int Index);
int ScaleMetricForWindow(HWND Window, int Value);
// A length given at 96 dpi (our styles' part sizes) at the screen's logical
// pixels per inch, where system metrics and the style's sizes are measured.
int ScaleToScreen(int Value);

// Alignment held while every child takes ChangeScale(M, D); then the fonts.
void ScaleChildren(ThxWinControl* Control, int M, int D, int LastPPI, int PPI);
// Fonts of the descendants that keep their own font, x Numerator / Denominator.
void ScaleChildFonts(ThxWinControl* Control, int Numerator, int Denominator);
// A frame shown without a parent form.
void ScaleParentlessFrame(ThxWinControl* Frame, int M, int D, int LastPPI, int PPI);

enum : int {
  SM_CXVSCROLL = 2,
  SM_CYHSCROLL = 3,
  SM_CYCAPTION = 4,
  SM_CXBORDER = 5,
  SM_CYBORDER = 6,
  SM_CXDLGFRAME = 7,
  SM_CYDLGFRAME = 8,
  SM_CYVTHUMB = 9,
  SM_CXHTHUMB = 10,
  SM_CXICON = 11,
  SM_CYICON = 12,
  SM_CYMENU = 15,
  SM_CYVSCROLL = 20,
  SM_CXHSCROLL = 21,
  SM_CXSIZEFRAME = 32,
  SM_CYSIZEFRAME = 33,
  SM_CXEDGE = 45,
  SM_CYEDGE = 46,
  SM_CXSMICON = 49,
  SM_CYSMICON = 50,
  SM_CXDRAG = 68,
  SM_CYDRAG = 69,
  SM_CXMENUCHECK = 71,
  SM_CYMENUCHECK = 72,
};

}  // namespace zv
