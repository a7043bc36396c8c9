#include "HX.BitmapRotate.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "HX.SysUtils.h"

namespace zv {

TPixSize RotatedBoundsSize(int Angle, int Width, int Height) {
  const int a = Angle % 180;
  const float theta = float((a <= 90 ? a : 180 - a) * std::numbers::pi / 180);
  const double c = std::cos(theta), s = std::sin(theta);
  return {int(Round(Width * c + Height * s)), int(Round(Width * s + Height * c))};
}

void RotateBitmapData(const ThxBitmapData& Dst, const ThxBitmapData& Src, float Angle) {
  if (Dst.Width == 0 || Dst.Height == 0 || Src.Width == 0 || Src.Height == 0) return;
  const int bpp = Src.BytesPerPixel;
  if (bpp <= 0 || Dst.BytesPerPixel != bpp) return;
  const float theta = float(Angle * std::numbers::pi / 180);
  const float c = std::cos(theta), s = std::sin(theta);
  const int w = Src.Width - 1, h = Src.Height - 1;
  // Dst's centre is put exactly on Src's centre (half a pixel when the sizes
  // differ by an odd number): whole-pixel offsets would shift the turned frame
  // by half a pixel and let its corners fall outside a tight bounding box.
  const float ox = float(Src.Width - Dst.Width) / 2, oy = float(Src.Height - Dst.Height) / 2;
  const float cx = (w - c * w + s * h) / 2, cy = (h - s * w - c * h) / 2;
  auto sourceX = [&](float x, float y) { return int64_t(Round(c * x - s * y + cx)); };
  auto sourceY = [&](float x, float y) { return int64_t(Round(s * x + c * y + cy)); };
  const float right = ox + float(Dst.Width - 1), bottom = oy + float(Dst.Height - 1);
  const int64_t x0 = sourceX(ox, oy), y0 = sourceY(ox, oy);
  const int64_t x1 = sourceX(right, oy), y1 = sourceY(right, oy);
  const int64_t x2 = sourceX(ox, bottom), y2 = sourceY(ox, bottom);
  // The corners are the first and last pixel of a row (column), so the steps
  // divide by the number of gaps between them: dividing by the width would
  // stop one pixel short and draw one source column twice.
  const int64_t cols = std::max(Dst.Width - 1, 1), rows = std::max(Dst.Height - 1, 1);
  const int64_t dXc = ((x1 - x0) * 32768) / cols, dYc = ((y1 - y0) * 32768) / cols;
  const int64_t dXr = ((x2 - x0) * 32768) / rows, dYr = ((y2 - y0) * 32768) / rows;

  int64_t rowX = x0 * 32768, rowY = y0 * 32768;
  for (int row = 0; row < Dst.Height; ++row, rowX += dXr, rowY += dYr) {
    uint8_t* out = Dst.LineAddress(row);
    int64_t fx = rowX, fy = rowY;
    for (int col = 0; col < Dst.Width; ++col, fx += dXc, fy += dYc, out += bpp) {
      const int64_t X = fx / 32768, Y = fy / 32768;
      if (X >= 0 && X <= w && Y >= 0 && Y <= h) std::memcpy(out, Src.LineAddress(int(Y)) + X * bpp, size_t(bpp));
    }
  }
}

}  // namespace zv
