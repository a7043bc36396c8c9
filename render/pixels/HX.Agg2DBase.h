// The program's AGG canvas: the drawing state plus the few shape calls the
// controls and previews use, and the anti-aliased one-pixel line of our own
// that the text renderer draws its wavy underlines with.
#pragma once

#include <vector>

#include "HX.Agg2D.h"
#include "HX.BitmapTypes.h"

namespace zv {

struct ThxBitmapData;

class ThxAgg2DBase : public TAgg2D {
 public:
  using TAgg2D::TAgg2D;

  // Red and blue swapped into AGG's byte order; alpha kept.
  static TAggRgba8 ColorToAggColor(TAlphaColor color);
  // System colours resolved; the given alpha.
  static TAggRgba8 ColorToAggColor(TColor color, uint8_t alpha);

  void DrawLine(TAggRgba8 aColor, float x0, float y0, float x1, float y1, float LineWidth);
  // Drawn at the origin of the pixels with R's size, inset by half the line width.
  void DrawRectangle(TAggRgba8 BorderColor, TAggRgba8 FillColor, const ThxRectF& R, float LineWidth,
                     float CornerRadius);
  void DrawCircle(TAggRgba8 BorderColor, TAggRgba8 FillColor, const ThxRectF& R, float LineWidth);
  void DrawPolygon(TAggRgba8 BorderColor, TAggRgba8 FillColor, const std::vector<TPixPoint>& Points,
                   float LineWidth);
};

// Blends an anti-aliased one-pixel line into 4-byte RGBA or BGRA pixels; the
// end point itself is not plotted, and coincident end points draw nothing.
void DrawAALine(const ThxBitmapData& Data, TColor Color, uint8_t Alpha, int X0, int Y0, int X1, int Y1);

}  // namespace zv
