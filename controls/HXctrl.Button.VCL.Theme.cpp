// The theme button: one element of the application style as background.
#include "HX.DPIHelper.VCL.h"
#include "HX.StyleEngine.VCL.h"
#include "HX.WinUtils.VCL.h"
#include "HXctrl.Button.VCL.h"

namespace zv {

namespace {

// Our radio and check faces are 13 pixels square at 96 dpi, as the
// system's; a push button face has no size of its own.
constexpr int CheckFaceSize = 13;

}  // namespace

ThxThemeButton::ThxThemeButton(ThxComponent* AOwner) : ThxCustomButton(AOwner) { FTransparent = true; }

TPoint ThxThemeButton::ElementSize(TThemedElement Element, int Part) {
  if (Element == teButton && (Part == BP_RADIOBUTTON || Part == BP_CHECKBOX))
    return TPoint(CheckFaceSize, CheckFaceSize);
  return TPoint(0, 0);
}

void ThxThemeButton::PaintState(const ThxThemeState& State, bool BackgroundOnly) {
  ThxCanvas* canvas = PaintCanvas();
  if (BackgroundOnly || !canvas) return;
  if (!InLinePaint()) {
    PaintParentBackground(this, *canvas, true);
    if (FPaintSiblings) PaintSiblingsBehind(this, *canvas);
  }
  const TPoint natural = ElementSize(FThemedElement, FThemePart);
  if (!FStretch && natural.X > 0 && natural.Y > 0) {
    const HWND wnd = HandleAllocated() ? Handle() : 0;
    // The 96-dpi size at the screen's pixels per inch, as the style answers, then at the window's.
    const int w = ScaleMetricForWindow(wnd, ScaleToScreen(natural.X));
    const int h = ScaleMetricForWindow(wnd, ScaleToScreen(natural.Y));
    if (w <= FPaintRect.Width() && h <= FPaintRect.Height()) {
      FPaintRect.Left += (FPaintRect.Width() - w) / 2;
      FPaintRect.Top += (FPaintRect.Height() - h) / 2;
    }
    FPaintRect.Right = FPaintRect.Left + w;
    FPaintRect.Bottom = FPaintRect.Top + h;
  }
  FElementRect = FPaintRect;
  QPainter& painter = canvas->Painter();
  const QRect r(FPaintRect.Left, FPaintRect.Top, FPaintRect.Width(), FPaintRect.Height());
  switch (FThemePart) {
    case BP_RADIOBUTTON:
      ThxStyle::DrawRadioButton(painter, r, State, State.Selected);
      break;
    case BP_CHECKBOX:
      ThxStyle::DrawCheckBox(painter, r, State, State.Selected ? Qt::Checked : Qt::Unchecked);
      break;
    default:
      ThxStyle::DrawButtonBackground(painter, r, State, true, FActive);
      break;
  }
  ThxCustomButton::PaintState(State, BackgroundOnly);
}

}  // namespace zv
