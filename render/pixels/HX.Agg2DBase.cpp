/*
 * Draws simple shapes through the inherited AGG state, and one-pixel lines by writing mapped
 * pixels directly. Each shape method sets line join, width and colours first and then calls an
 * inherited shape method that draws with them, so the settings stay in force on the canvas
 * afterwards. Rectangles and circles take only the size from their rectangle, while lines and
 * polygons keep their coordinates, shifted by half the line width. DrawAALine uses no canvas: it
 * steps along the longer axis and hands three pixels per step to PlotAA, which clips and blends
 * them.
 */
#include "HX.Agg2DBase.h"

#include <cmath>
#include <cstdlib>

#include "HX.BitmapDataSource.h"
#include "HX.SysUtils.h"

namespace zv {

TAggRgba8 ThxAgg2DBase::ColorToAggColor(TAlphaColor color) {
  return TAggRgba8{RedOf(color), GreenOf(color), BlueOf(color), AlphaOf(color)};
}

TAggRgba8 ThxAgg2DBase::ColorToAggColor(TColor color, uint8_t alpha) {
  const TAlphaColor rgb = ColorToOpaqueAlphaColor(color);
  return TAggRgba8{RedOf(rgb), GreenOf(rgb), BlueOf(rgb), alpha};
}

void ThxAgg2DBase::DrawLine(TAggRgba8 aColor, float x0, float y0, float x1, float y1, float LineWidth) {
  const double w = LineWidth / 2.0;
  LineColor(aColor);
  LineJoin(TAggLineJoin::ljRound);
  this->LineWidth(LineWidth);
  Line(x0 + w, y0 + w, x1 + w, y1 + w);
}

namespace {

// R moved to the origin and inset by half the line width on every side.
ThxRectF InsetAtOrigin(const ThxRectF& R, float LineWidth) {
  // AGG centres a stroke on its path, so the inset keeps the whole line inside R's size. A 20 x 10
  // rectangle at (10, 10) with line width 2 becomes (1, 1)-(19, 9), whose stroke reaches (0, 0)
  // and (20, 10).
  const float w = LineWidth / 2;
  return ThxRectF{w, w, R.Width() - w, R.Height() - w};
}

}  // namespace

void ThxAgg2DBase::DrawRectangle(TAggRgba8 BorderColor, TAggRgba8 FillColor, const ThxRectF& R, float LineWidth,
                                 float CornerRadius) {
  LineJoin(TAggLineJoin::ljRound);
  this->LineWidth(LineWidth);
  LineColor(BorderColor);
  this->FillColor(FillColor);
  const ThxRectF r = InsetAtOrigin(R, LineWidth);
  if (CornerRadius == 0)
    Rectangle(r.Left, r.Top, r.Right, r.Bottom);
  else
    RoundedRect(r.Left, r.Top, r.Right, r.Bottom, CornerRadius);
}

void ThxAgg2DBase::DrawCircle(TAggRgba8 BorderColor, TAggRgba8 FillColor, const ThxRectF& R, float LineWidth) {
  LineJoin(TAggLineJoin::ljRound);
  this->LineWidth(LineWidth);
  LineColor(BorderColor);
  this->FillColor(FillColor);
  const ThxRectF r = InsetAtOrigin(R, LineWidth);
  Ellipse(r.Left + r.Width() / 2, r.Top + r.Height() / 2, r.Width() / 2, r.Height() / 2);
}

void ThxAgg2DBase::DrawPolygon(TAggRgba8 BorderColor, TAggRgba8 FillColor, const std::vector<TPixPoint>& Points,
                               float LineWidth) {
  LineJoin(TAggLineJoin::ljRound);
  this->LineWidth(LineWidth);
  LineColor(BorderColor);
  this->FillColor(FillColor);
  const double w = LineWidth / 2.0;
  std::vector<double> xy;
  xy.reserve(Points.size() * 2);
  for (const TPixPoint& p : Points) {
    xy.push_back(p.X + w);
    xy.push_back(p.Y + w);
  }
  Polygon(xy.data(), int(Points.size()));
}

namespace {

struct TAATarget {
  uint8_t bytes[4];
};

// Moves each byte toward its target by the weight of distance t.
void PlotAA(const ThxBitmapData& data, const TAATarget& target, uint8_t alpha, int x, int y, float t) {
  if (x < 0 || y < 0 || x >= data.Width || y >= data.Height) return;
  // The weight falls with the square of k: at t = 0 it is the full alpha; at t = 0.75 k is 0.5, so
  // alpha 200 gives 50.
  const float k = 1.0f - 2.0f * t / 3.0f;
  const float intensity = float(alpha) * k * k;
  const int w = int(uint8_t(Round(intensity)));
  uint8_t* p = data.LineAddress(y) + intptr_t(x) * 4;
  for (int i = 0; i < 4; ++i) {
    const int b = p[i];
    p[i] = uint8_t(b + (((target.bytes[i] - b) * w) >> 8));
  }
}

}  // namespace

void DrawAALine(const ThxBitmapData& Data, TColor Color, uint8_t Alpha, int X0, int Y0, int X1, int Y1) {
  if (Data.BytesPerPixel != 4 ||
      (Data.FPixelFormat != TPixelFormat::BGRA && Data.FPixelFormat != TPixelFormat::RGBA))
    return;
  const int dx = X1 - X0, dy = Y1 - Y0;
  const int adx = std::abs(dx), ady = std::abs(dy);
  const int major = std::max(adx, ady), minor = std::min(adx, ady);
  // Coincident end points give no direction (and a zero denominator below).
  if (major == 0) return;

  const TAlphaColor rgb = ColorToOpaqueAlphaColor(Color);
  // The pixels are premultiplied: the weight already carries Alpha, so the
  // alpha byte moves toward opaque like a source-over blend. Moving it toward
  // Alpha itself would make opaque pixels translucent under a translucent line
  // and leave colour above alpha over transparent ones.
  TAATarget target;
  if (Data.FPixelFormat == TPixelFormat::BGRA)
    target = {{BlueOf(rgb), GreenOf(rgb), RedOf(rgb), 255}};
  else
    target = {{RedOf(rgb), GreenOf(rgb), BlueOf(rgb), 255}};

  const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  // An exact diagonal counts as y-major; d then starts at major and incNE is 0, so every step also
  // moves sideways.
  const bool xMajor = ady < adx;
  const int majorX = xMajor ? sx : 0, majorY = xMajor ? 0 : sy;
  const int sideX = xMajor ? 0 : sx, sideY = xMajor ? sy : 0;

  // Midpoint stepping in integers: for (0, 0) to (4, 2) d starts at 0, incE is 4 and incNE is -4,
  // so the plotted centres have y = 0, 1, 1, 2.
  int d = 2 * minor - major;
  const int incE = 2 * minor;
  const int incNE = 2 * (minor - major);
  int num = 0;
  const float invDenom = 1.0f / (2.0f * std::sqrt(float(major) * major + float(minor) * minor));
  // Distance from the line that one pixel across the minor axis adds, the cosine of the slope
  // angle: 0.894 for (4, 2).
  const float twoDxInvDenom = 2.0f * float(major) * invDenom;

  int x = X0, y = Y0;
  for (int i = 0; i < major; ++i) {
    const float D = float(num) * invDenom;
    PlotAA(Data, target, Alpha, x, y, D);
    PlotAA(Data, target, Alpha, x + sideX, y + sideY, twoDxInvDenom - D);
    PlotAA(Data, target, Alpha, x - sideX, y - sideY, twoDxInvDenom + D);
    if (d < 0) {
      // Taken from d before d advances, because it measures the pixel plotted in the next round.
      num = d + major;
      d += incE;
    } else {
      num = d - major;
      d += incNE;
      x += sideX;
      y += sideY;
    }
    x += majorX;
    y += majorY;
  }
}

}  // namespace zv
