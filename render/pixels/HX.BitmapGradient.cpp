/*
 * Paints a list of colour ranges as strips one pixel thick across a block of pixels. A gradient
 * type is first turned into an angle, and the bitmap versions map the bitmap around the same fill,
 * so all paths meet in FillGradientAngle. Multiples of 90 degrees are drawn straight into the
 * target; other angles are drawn on a work surface that is then rotated into it.
 */
#include "HX.BitmapGradient.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "HX.Bitmap.h"
#include "HX.BitmapRotate.h"
#include "HX.SysUtils.h"

namespace zv {

void ThxGradientColors::Assign(const ThxGradientColors& Src) {
  // Without this return, Clear would empty the very list that is about to be copied.
  if (&Src == this) return;
  Clear();
  for (const auto& range : Src.FList) FList.push_back(std::make_unique<ThxGradientColor>(*range));
}

void ThxGradientColors::AddColor(TAlphaColor ColorFrom, TAlphaColor ColorTo, float PercentFrom, float PercentTo,
                                 ThxGradientRamp Ramp) {
  FList.push_back(std::make_unique<ThxGradientColor>(ThxGradientColor{ColorFrom, ColorTo, PercentFrom, PercentTo, Ramp}));
}

void ThxGradientColors::AddTColor(TColor ColorFrom, TColor ColorTo, float PercentFrom, float PercentTo,
                                  ThxGradientRamp Ramp) {
  AddColor(ColorToOpaqueAlphaColor(ColorFrom), ColorToOpaqueAlphaColor(ColorTo), PercentFrom, PercentTo, Ramp);
}

// Each channel moves from C0 to C1 by the fraction t. For a channel going from 0 to 200 at Pos 2
// of 4, grLinear gives 100, grSin 141 (fast start) and grSinRev 59 (slow start).
TAlphaColor GradientRampColor(int Length, int Pos, ThxGradientRamp Ramp, TAlphaColor C0, TAlphaColor C1) {
  double t = Length == 0 ? 1.0 : double(Pos) / Length;
  if (Ramp == ThxGradientRamp::grSin)
    t = std::sin(t * std::numbers::pi / 2);
  else if (Ramp == ThxGradientRamp::grSinRev)
    t = 1 - std::sin((1 - t) * std::numbers::pi / 2);
  auto channel = [t](uint8_t c0, uint8_t c1) {
    return uint8_t(std::clamp<int64_t>(Round(c0 - (double(c0) - c1) * t), 0, 255));
  };
  return MakeAlphaColor(channel(AlphaOf(C0), AlphaOf(C1)), channel(RedOf(C0), RedOf(C1)),
                        channel(GreenOf(C0), GreenOf(C1)), channel(BlueOf(C0), BlueOf(C1)));
}

namespace {

void FillLine(const ThxBitmapData& area, bool rows, int pos, const uint8_t* px) {
  const ThxRect r = rows ? ThxRect{0, pos, area.Width, pos + 1} : ThxRect{pos, 0, pos + 1, area.Height};
  FillBitmapDataRect(area, r, px);
}

// Every range drawn along the area as rows (top to bottom) or columns (left
// to right); the colours are premultiplied before they become pixel bytes.
void DrawRanges(const ThxBitmapData& area, const ThxGradientColors& colors, bool rows, bool reverse) {
  const int length = rows ? area.Height : area.Width;
  const int count = colors.Count();
  for (int n = 0; n < count; ++n) {
    const ThxGradientColor& range = colors.GetItems(reverse ? count - 1 - n : n);
    ThxGradientRamp ramp = range.Ramp;
    float start = range.PercentFrom, end = range.PercentTo;
    TAlphaColor c0 = range.ColorFrom, c1 = range.ColorTo;
    // Running backwards mirrors each range: 0.2 to 0.5 becomes 0.5 to 0.8 with its colours
    // swapped. The two sine ramps are mirror images of each other, so they trade places as well.
    if (reverse) {
      if (ramp == ThxGradientRamp::grSin)
        ramp = ThxGradientRamp::grSinRev;
      else if (ramp == ThxGradientRamp::grSinRev)
        ramp = ThxGradientRamp::grSin;
      start = 1 - range.PercentTo;
      end = 1 - range.PercentFrom;
      c0 = range.ColorTo;
      c1 = range.ColorFrom;
    }
    if (!(end > start)) continue;
    int pos = int(length * start);
    const int span = int(length * end) - pos;
    int k = 1;
    if (pos < 0) {
      k = 1 - pos;
      pos = 0;
    }
    for (; k <= span && pos < length; ++k, ++pos) {
      // Room for one pixel of the widest format, the 16 bytes of RGBA32F.
      uint8_t px[16];
      if (!AlphaColorToPixelBytes(PremultiplyAlphaColor(GradientRampColor(span, k, ramp, c0, c1)),
                                  area.FPixelFormat, px))
        return;
      FillLine(area, rows, pos, px);
    }
  }
}

}  // namespace

void FillGradientAngle(const ThxBitmapData& Data, const ThxGradientColors& Colors, int Angle) {
  if (Data.Width < 1 || Data.Height < 1) return;
  const bool rightAngle = Angle % 90 == 0;
  const bool reverse = Angle == 90 || Angle == 180;
  const bool rows = Angle == 90 || Angle == 270;
  if (rightAngle) {
    DrawRanges(Data, Colors, rows, reverse);
    return;
  }
  const TPixSize bounds = RotatedBoundsSize(Angle, Data.Width, Data.Height);
  // The work surface has the target's format because RotateBitmapData draws nothing when the pixel
  // sizes differ. Its size is that of the turned target, so a 100 x 50 target at 45 degrees needs
  // 106 x 106.
  TBitmapSurface work(bounds.Width, bounds.Height, Data.FPixelFormat);
  if (work.IsEmpty()) return;
  const ThxBitmapData area(work);
  // Columns that no range covers stay zero here, and the rotation copies them into the target like
  // the others.
  DrawRanges(area, Colors, false, false);
  RotateBitmapData(Data, area, float(Angle));
}

void FillGradientType(const ThxBitmapData& Data, const ThxGradientColors& Colors, ThxGradientType Type) {
  switch (Type) {
    case ThxGradientType::gtHorizontal: FillGradientAngle(Data, Colors, 270); break;
    case ThxGradientType::gtVertical: FillGradientAngle(Data, Colors, 0); break;
    case ThxGradientType::gtDiagonalUp: FillGradientAngle(Data, Colors, 45); break;
    case ThxGradientType::gtDiagonalDown: FillGradientAngle(Data, Colors, 135); break;
    case ThxGradientType::gtRadial: break;
  }
}

void FillBitmapGradientAngle(ThxBitmap& Bitmap, const ThxGradientColors& Colors, int Angle) {
  TBitmapData mapped;
  if (!Bitmap.Map(TMapAccess::Write, mapped)) return;
  FillGradientAngle(ThxBitmapData(mapped), Colors, Angle);
  Bitmap.Unmap(mapped);
}

void FillBitmapGradientType(ThxBitmap& Bitmap, const ThxGradientColors& Colors, ThxGradientType Type) {
  TBitmapData mapped;
  if (!Bitmap.Map(TMapAccess::Write, mapped)) return;
  FillGradientType(ThxBitmapData(mapped), Colors, Type);
  Bitmap.Unmap(mapped);
}

}  // namespace zv
