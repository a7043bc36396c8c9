// Gradient fills from a list of colour ranges at any angle.
#pragma once

#include <memory>
#include <vector>

#include "HX.BitmapDataSource.h"

namespace zv {

class ThxBitmap;

enum class ThxGradientType { gtHorizontal, gtVertical, gtDiagonalUp, gtDiagonalDown, gtRadial };
using ThxGradientTypes = uint32_t;  // bit (1 << type)
enum class ThxGradientRamp { grLinear, grSin, grSinRev };

// One colour range: from PercentFrom to PercentTo (0 to 1) along the gradient.
struct ThxGradientColor {
  TAlphaColor ColorFrom = 0;
  TAlphaColor ColorTo = 0;
  float PercentFrom = 0;
  float PercentTo = 0;
  ThxGradientRamp Ramp = ThxGradientRamp::grLinear;
  void Assign(const ThxGradientColor& Src) { *this = Src; }
};

class ThxGradientColors {
 public:
  void Clear() { FList.clear(); }
  void Assign(const ThxGradientColors& Src);
  void AddColor(TAlphaColor ColorFrom, TAlphaColor ColorTo, float PercentFrom, float PercentTo,
                ThxGradientRamp Ramp = ThxGradientRamp::grLinear);
  // Both colours made opaque (system colours resolved).
  void AddTColor(TColor ColorFrom, TColor ColorTo, float PercentFrom, float PercentTo,
                 ThxGradientRamp Ramp = ThxGradientRamp::grLinear);
  int Count() const { return int(FList.size()); }
  const ThxGradientColor& GetItems(int Index) const { return *FList.at(size_t(Index)); }

 private:
  std::vector<std::unique_ptr<ThxGradientColor>> FList;
};

// gtHorizontal 270, gtVertical 0, gtDiagonalUp 45, gtDiagonalDown 135;
// gtRadial draws nothing.
void FillGradientType(const ThxBitmapData& Data, const ThxGradientColors& Colors, ThxGradientType Type);
// 0 runs left to right, 180 right to left, 270 top to bottom, 90 bottom to
// top; other angles are the 0 gradient turned by the angle.
void FillGradientAngle(const ThxBitmapData& Data, const ThxGradientColors& Colors, int Angle);
void FillBitmapGradientType(ThxBitmap& Bitmap, const ThxGradientColors& Colors, ThxGradientType Type);
void FillBitmapGradientAngle(ThxBitmap& Bitmap, const ThxGradientColors& Colors, int Angle);
// The colour at Pos of Length (Length > 0).
TAlphaColor GradientRampColor(int Length, int Pos, ThxGradientRamp Ramp, TAlphaColor C0, TAlphaColor C1);

}  // namespace zv
