/*
 * Draws the rule into a 32-bit bitmap cleared to full transparency and blends that onto the
 * canvas, so only the line's own pixels cover the background. The setters store a value and
 * invalidate; the geometry is worked out at paint time from the height and the position.
 */
#include "HXctrl.CaretLine.VCL.h"

#include <cmath>
#include <numbers>

#include "HX.Bitmap.VCL.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"

namespace zv {

ThxCaretLine::ThxCaretLine(ThxComponent* AOwner) : ThxControl(AOwner) {}

void ThxCaretLine::SetColor1(TColor Value) {
  if (FColor1 == Value) return;
  FColor1 = Value;
  Invalidate();
}

void ThxCaretLine::SetPosition(int Value) {
  if (FPosition == Value) return;
  FPosition = Value;
  Invalidate();
}

int ThxCaretLine::CaretWidth() {
  // FLastHeight starts at -1, so the first call computes. A height of 10 gives Round(10 / 1.19 x
  // 2) = 17.
  if (FLastHeight != Height()) {
    FLastHeight = Height();
    const double rise = std::tan(50.0 * std::numbers::pi / 180.0);
    FCaretWidth = static_cast<int>(Round(Height() / rise * 2));
  }
  return FCaretWidth;
}

void ThxCaretLine::Resize() {
  ThxControl::Resize();
  Invalidate();
}

void ThxCaretLine::ChangeScale(int M, int D) {
  ThxControl::ChangeScale(M, D);
  if (D != 0) SetPosition(MulDivRound(FPosition, M, D));
}

void ThxCaretLine::Paint(ThxCanvas& Canvas) {
  if (Width() <= 0 || Height() <= 0) return;
  TVCLBitmap bitmap;
  bitmap.SetPixelFormat(TVCLPixelFormat::pf32bit);
  bitmap.SetSize(Width(), Height());
  bitmap.Clear(TColor(0), 0);
  const int caret = CaretWidth();
  // With a 17-pixel notch at position 10, x is Round(1.5) = 2 and the tip lands at 2 + 8 = 10.
  const int x = static_cast<int>(Round(FPosition - caret / 2.0));
  const int bottom = Height() - 1;
  bitmap.DrawLineOpaque(FColor1, 0, bottom, x, bottom);
  bitmap.DrawLineOpaque(FColor1, x + caret, bottom, Width() - 1, bottom);
  bitmap.DrawLineOpaque(FColor1, x, 0, x + caret / 2, bottom);
  bitmap.DrawLineOpaque(FColor1, x + caret / 2, bottom, x + caret, 0);
  AlphaDrawBitmap(Canvas.Painter(), 0, 0, bitmap);
}

}  // namespace zv
