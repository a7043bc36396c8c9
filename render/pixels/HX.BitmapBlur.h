// Stack blurs: the alpha blur of 32-bit pictures that becomes a soft shadow in
// one colour, and the blur of 8-bit masks.
#pragma once

#include "HX.BitmapDataSource.h"

namespace zv {

// Blurs the alpha bytes of 4-byte data (radius capped at 254), then gives
// every pixel with alpha the colour (premultiplied by it when asked). Data of
// another pixel size is left alone.
void StackBlur(const ThxBitmapData& Data, int Radius, TColor Color, bool Premultiplied);
// Blurs 1-byte data; nothing for a radius of 0 or another pixel size.
void StackBlurGray(const ThxBitmapData& Data, int Radius);

// The weighted-average tables of radius r (0 to 254): (sum x m) shr s.
uint32_t StackBlurMul(int r);
int StackBlurShift(int r);

}  // namespace zv
