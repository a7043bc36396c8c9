// Nearest-neighbour rotation of pixel blocks (used by the gradient fills at
// angles that are not multiples of 90 degrees).
#pragma once

#include "HX.BitmapDataSource.h"

namespace zv {

// The bounding size of a Width x Height box turned by Angle degrees.
TPixSize RotatedBoundsSize(int Angle, int Width, int Height);
// Draws Src turned by Angle degrees about its centre into Dst, which is
// centred in Src's frame; destination pixels that fall outside Src are kept.
void RotateBitmapData(const ThxBitmapData& Dst, const ThxBitmapData& Src, float Angle);

}  // namespace zv
