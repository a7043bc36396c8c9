/*
 * Finds the pixels per inch that apply to a window or control, turns them into a text height, and
 * scales lengths by the ratio of two such heights. System metrics pass through the same ratio,
 * from 96 dpi to the screen and from there to a control or window. The tree scalers at the end
 * take two ratios: M / D for sizes and PPI / LastPPI for fonts.
 */
#include "HX.DPIHelper.VCL.h"

#include <QFontMetrics>
#include <QWidget>

#include <unordered_map>

#include "HX.Screens.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"

namespace zv {

int DPI120TextHeight = 19, DPI144TextHeight = 22, DPI168TextHeight = 26, DPI192TextHeight = 30;

namespace {

int SanePPI(int PPI) { return PPI < 1 ? 96 : PPI; }

// Text heights of both pixels-per-inch values, rounded division.
int ScaleByTextHeights(int Value, int FromPPI, int ToPPI) {
  // Example: 20 from 96 to 144 dpi is 20 * 22 / 15, rounded to 29, where the plain dpi ratio would
  // give 30.
  int from = GetTextHeightForDPI(FromPPI), to = GetTextHeightForDPI(ToPPI);
  return from == to ? Value : MulDivRound(Value, to, from);
}

}  // namespace

int ScreenLogPixels() { return SanePPI(ThxScreens::ScreenPPI()); }

int ScreenTextHeight(int PPI) {
  TFont font;  // the application's default font, 8 points
  // The point size is read at 96 dpi and set again at the wanted value, so the same nominal size
  // is measured there. QFontMetrics needs a running QGuiApplication, so this cannot be called
  // before it exists.
  int points = font.Size(96);
  font.SetSize(points, SanePPI(PPI));
  return QFontMetrics(font.ToQFont()).height();
}

// ScreenLogPixels is at least 1, so the division holds; at 96 dpi, 96 pixels give 1440 twips.
int64_t PixelsToTwips(double Pixels) { return Round(Pixels / ScreenLogPixels() * 1440.0); }

int GetTextHeightForDPI(int PPI) {
  switch (SanePPI(PPI)) {
    case 96: return 15;
    case 120: return DPI120TextHeight;
    case 144: return DPI144TextHeight;
    case 168: return DPI168TextHeight;
    case 192: return DPI192TextHeight;
    // Values below 1 have already gone to the 96 case, so only real but unlisted ones are
    // measured.
    default: return ScreenTextHeight(PPI);
  }
}

// 15 is the height at 96 dpi, so 144 dpi gives 22 / 15, about 1.47, and not 1.5.
double GetScaleForDPI(int PPI) { return GetTextHeightForDPI(PPI) / 15.0; }

int ScaleValue(int Value, double Factor) { return static_cast<int>(Round(Value * Factor)); }

// A factor of 0 leaves the value as it is instead of dividing by zero.
int UnscaleValue(int Value, double Factor) {
  return Factor == 0 ? Value : static_cast<int>(Round(Value / Factor));
}

// Climbs to the topmost control first, so that all controls of one window get the same answer even
// when the window spans two monitors. No handle, or one without a control, gives the screen's
// value.
int GetDPIForWindowHandle(HWND Window) {
  ThxWinControl* c = Window ? FindControl(Window) : nullptr;
  if (!c) return ScreenLogPixels();
  while (c->Parent()) c = c->Parent();
  TPoint o = c->ClientOrigin();
  QWidget* w = c->Widget();
  // x() and y() are screen positions only for a window; otherwise the client origin gives the
  // corner.
  TRect r = w && w->isWindow() ? TRect(w->x(), w->y(), w->x() + w->width(), w->y() + w->height())
                               : TRect(o.X, o.Y, o.X + c->Width(), o.Y + c->Height());
  return MonitorPPIFromRect(r);
}

int GetCurrentPPIForWindow(HWND Window) { return GetDPIForWindowHandle(Window); }

// Null and components that are not window controls count as 96.
int GetComponentPixelsPerInch(ThxComponent* Component) {
  auto* win = dynamic_cast<ThxWinControl*>(Component);
  return win ? GetDPIForWindowHandle(win->Handle()) : 96;
}

double GetWindowScale(HWND Window) {
  return static_cast<double>(GetTextHeightForDPI(GetDPIForWindowHandle(Window))) / GetTextHeightForDPI(96);
}

// The walk starts at the control itself. Null gives 96, but a chain without any DPI state gives
// the screen's value.
int GetControlPixelsPerInch(const ThxControl* Control) {
  if (!Control) return 96;
  for (const ThxControl* c = Control; c; c = c->Parent())
    if (auto* state = dynamic_cast<const IhxDPIState*>(c)) return state->PixelsPerInch();
  return ScreenLogPixels();
}

// The result is a factor, with 1.0 for no scaling, despite the name.
double GetControlScaledPercent(const ThxControl* Control) {
  if (!Control) return 1.0;
  for (const ThxControl* c = Control; c; c = c->Parent())
    if (auto* state = dynamic_cast<const IhxDPIState*>(c)) return state->ScaledPercent();
  return GetScaleForDPI(ScreenLogPixels());
}

int ScaleForControl(const ThxControl* Control, int Value) {
  return ScaleValue(Value, GetControlScaledPercent(Control));
}

int UnscaleForControl(const ThxControl* Control, int Value) {
  return UnscaleValue(Value, GetControlScaledPercent(Control));
}

int GetSystemMetrics(int Index) {
  // Windows 10 defaults at 96 dpi.
  static const std::unordered_map<int, int> metrics = {
      {SM_CXVSCROLL, 17}, {SM_CYHSCROLL, 17}, {SM_CYCAPTION, 23}, {SM_CXBORDER, 1},    {SM_CYBORDER, 1},
      {SM_CXDLGFRAME, 3}, {SM_CYDLGFRAME, 3}, {SM_CYVTHUMB, 17},  {SM_CXHTHUMB, 17},   {SM_CXICON, 32},
      {SM_CYICON, 32},    {SM_CYMENU, 20},    {SM_CYVSCROLL, 17}, {SM_CXHSCROLL, 17},  {SM_CXSIZEFRAME, 4},
      {SM_CYSIZEFRAME, 4}, {SM_CXEDGE, 2},    {SM_CYEDGE, 2},     {SM_CXSMICON, 16},   {SM_CYSMICON, 16},
      {SM_CXDRAG, 4},     {SM_CYDRAG, 4},     {SM_CXMENUCHECK, 15}, {SM_CYMENUCHECK, 15},
  };
  auto it = metrics.find(Index);
  if (it == metrics.end()) return 0;
  // Borders stay one pixel at every scale, as Windows keeps them.
  if (it->second == 1) return 1;
  // Example: the 17-pixel scroll bar becomes 17 * 22 / 15, rounded to 25, on a 144-dpi screen.
  return ScaleToScreen(it->second);
}

int GetSystemMetricsForControl(const ThxControl* Control, int Index) {
  // The metric is already at the screen's scale, so scaling starts from there and not from 96; the
  // 25 above becomes 17 again for a 96-dpi control.
  return ScaleByTextHeights(GetSystemMetrics(Index), ScreenLogPixels(), GetControlPixelsPerInch(Control));
}

int ScaleMetricForWindow(HWND Window, int Value) {
  return ScaleByTextHeights(Value, ScreenLogPixels(), GetDPIForWindowHandle(Window));
}

int ScaleToScreen(int Value) { return ScaleByTextHeights(Value, 96, ScreenLogPixels()); }

void ScaleChildren(ThxWinControl* Control, int M, int D, int LastPPI, int PPI) {
  Control->DisableAlign();
  try {
    for (int i = 0; i < Control->ControlCount(); ++i) Control->Controls(i)->ChangeScale(M, D);
  } catch (...) {
    // Each DisableAlign needs its EnableAlign, also when a child throws, or the control would stay
    // unaligned.
    Control->EnableAlign();
    throw;
  }
  Control->EnableAlign();
  // The arguments change places: the new PPI is the numerator and the old one the denominator.
  ScaleChildFonts(Control, PPI, LastPPI);
}

namespace {

// Works on a copy and sets it back. The sign of Height survives: -12 from 96 to 144 becomes -18.
void ScaleFontOf(ThxControl* C, int Numerator, int Denominator) {
  if (Denominator == 0) return;
  TFont f = C->Font();
  f.Height = MulDivRound(f.Height, Numerator, Denominator);
  C->SetFont(f);
}

}  // namespace

void ScaleChildFonts(ThxWinControl* Control, int Numerator, int Denominator) {
  for (int i = 0; i < Control->ControlCount(); ++i) {
    ThxControl* c = Control->Controls(i);
    // A child that follows its parent's font is left out, since it takes the parent's size.
    if (!c->ParentFont()) ScaleFontOf(c, Numerator, Denominator);
    // Descends even into a child that was left out, because controls inside it may keep their own
    // font.
    if (auto* win = dynamic_cast<ThxWinControl*>(c)) ScaleChildFonts(win, Numerator, Denominator);
  }
}

void ScaleParentlessFrame(ThxWinControl* Frame, int M, int D, int LastPPI, int PPI) {
  auto constraintsChange = Frame->Constraints().OnChange;
  // Detached so that scaling the limits cannot call the handler midway; restore puts it back on
  // both ways out.
  Frame->Constraints().OnChange = nullptr;
  Frame->DisableAlign();
  auto restore = [&] {
    Frame->Constraints().OnChange = constraintsChange;
    Frame->EnableAlign();
  };
  try {
    // ScaleChildren leaves the frame's own font alone, so it is done here.
    if (!Frame->ParentFont()) ScaleFontOf(Frame, PPI, LastPPI);
    Frame->Constraints().ChangeScale(M, D);
    ScaleChildren(Frame, M, D, LastPPI, PPI);
    // With M / D = 22 / 15, a client area of 300 x 200 becomes 440 x 293; a zero D leaves the size
    // alone.
    if (D != 0) Frame->SetClientSize(MulDivRound(Frame->ClientWidth(), M, D), MulDivRound(Frame->ClientHeight(), M, D));
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

}  // namespace zv
