/*
 * Paints the combo's face from three independent properties, whose setters just store and
 * invalidate. DrawContent tests them in a fixed order: disabled, grayed, automatic, no colour, and
 * last the swatch. An earlier case hides the later ones without changing them, so the selected
 * colour is kept while the combo is grayed or automatic.
 */
#include "HXctrl.ColorCombo.VCL.h"

#include "HX.ThemeColors.VCL.h"

namespace zv {

namespace {

constexpr TColor kGray = 0x808080;
constexpr TColor kSilver = 0xC0C0C0;

}  // namespace

ThxColorCombo::ThxColorCombo(ThxComponent* AOwner) : ThxCustomCombo(AOwner) { SetStyle(csDropDownList); }

void ThxColorCombo::SetIsAuto(bool Value) {
  if (FIsAuto == Value) return;
  FIsAuto = Value;
  Invalidate();
}

void ThxColorCombo::SetIsGrayed(bool Value) {
  if (FIsGrayed == Value) return;
  FIsGrayed = Value;
  Invalidate();
}

void ThxColorCombo::SetSelectedColor(TColor Value) {
  if (FSelectedColor == Value) return;
  FSelectedColor = Value;
  Invalidate();
}

void ThxColorCombo::DrawContent(ThxCanvas& Canvas, const ThxThemeState& State) {
  TRect area = FocusArea();
  area.Left += 1;
  area.Top += 1;
  area.Right -= 1;
  area.Bottom -= 1;
  if (!State.Enabled) {
    Canvas.Brush.Style = bsSolid;
    Canvas.Brush.Color = SystemColor(COLOR_BTNFACE);
    Canvas.FillRect(area);
    return;
  }
  Canvas.Brush.Style = bsClear;
  if (FIsGrayed) return;  // a mixed selection shows no colour
  // Automatic wins over None when both hold.
  if (FIsAuto || FSelectedColor == clNone) {
    Canvas.TextOut(4, 3, FIsAuto ? u"Automatic" : u"None");
    return;
  }
  Canvas.Brush.Style = bsSolid;
  // Black is filled as 1: 0 would read as no colour to the canvas's callers.
  Canvas.Brush.Color = FSelectedColor == 0 ? 1 : FSelectedColor;
  Canvas.FillRect(area);
  // The frame is gray, but silver around a gray swatch, where a gray frame would not be seen.
  Canvas.Brush.Color = FSelectedColor == kGray ? kSilver : kGray;
  Canvas.FrameRect(area);
}

}  // namespace zv
