/*
 * Paints the highlight of a caption button and picks the caption's colour and underline before the
 * base class draws over it. PaintState decides from the state whether the button is highlighted,
 * and DoTracking can turn hover into selection, which feeds the same test on a later paint.
 * FTextColor carries the caption colour that goes with the highlight over to the canvas font.
 */
#include "HXctrl.HighlightButton.VCL.h"

#include "HX.Bitmap.VCL.h"
#include "HX.Colors.h"
#include "HX.SysUtils.h"
#include "HX.ThemeColors.h"
#include "HX.WinUtils.VCL.h"

namespace zv {

ThxHighlightButton::ThxHighlightButton(ThxComponent* AOwner) : ThxCustomButton(AOwner) {
  FTransparent = true;
}

ThxHighlightButton::~ThxHighlightButton() = default;

void ThxHighlightButton::PaintState(const ThxThemeState& State, bool BackgroundOnly) {
  ThxCanvas* canvas = PaintCanvas();
  if (BackgroundOnly || !canvas) return;
  if (!InLinePaint()) PaintParentBackground(this, *canvas, true);
  const bool highlighted = State.Selected || (FHighlightOnMouseOver && State.MouseOver);
  if (highlighted) {
    // A kept gradient serves a later highlighted paint only at the same height and in gradient
    // style: a 24-pixel bitmap is dropped once the button is 30 high.
    if (FBitmap &&
        !(FBitmap->Width() == 1 && FBitmap->Height() == Height() && FHighlightStyle == hbsGradient))
      FBitmap.reset();
    ThxThemeColors& colors = ThemeColors();
    const ThxThemeColorItem* item = colors.ActiveColorItem();
    if (FHighlightStyle == hbsGradient) {
      if (!FBitmap && Height() > 0) FBitmap = colors.CreateHighlightGradientBitmap(1, Height(), FTextColor);
      if (FBitmap) DrawVCLBitmap(canvas->Painter(), 0, 0, Width(), Height(), *FBitmap, true);
    } else if (item) {
      const TAlphaColor fill = State.Enabled ? item->SelectorSelection : item->SelectorSelectionInActive;
      canvas->Brush.Color = AlphaColorToColorOrNone(fill);
      FTextColor = AlphaColorToColorOrNone(State.Enabled ? item->SelectorSelectionTextColor
                                                         : item->SelectorSelectionTextInActive);
      const TRect all(0, 0, Width(), Height());
      if (FHighlightStyle == hbsSolid) {
        canvas->Brush.Style = bsSolid;
        canvas->FillRect(all);
      } else {
        // At a scale of 1.5 the two sizes are 3 and 4.5: only the first is rounded to whole
        // pixels.
        const double scale = ScaledPercent();
        DrawRectangleOnCanvas(canvas->Painter(), fill, claNull, static_cast<float>(Round(2 * scale)),
                              static_cast<float>(3 * scale), all);
      }
    }
    canvas->Font.Color = FTextColor;
    canvas->Font.Style &= ~fsUnderline;
  } else {
    canvas->Font.Color = Font().Color;
    if (State.MouseOver)
      canvas->Font.Style |= fsUnderline;
    else
      canvas->Font.Style &= ~fsUnderline;
  }
  // The base comes last because it paints with the font set above; called earlier it would use the
  // previous colour and underline.
  ThxCustomButton::PaintState(State, BackgroundOnly);
}

void ThxHighlightButton::DoTracking(const ThxThemeState& State) {
  ThxCustomButton::DoTracking(State);
  if (FSelectOnMouseOver) SetSelected(State.MouseOver);
}

}  // namespace zv
