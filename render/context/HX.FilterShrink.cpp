/*
 * Turns the source distance per target pixel into a whole number of samples and the spacing
 * between them, which the shrink kernel then averages in its single pass.
 */
#include "HX.FilterShrink.h"

#include <cmath>

namespace zv {

ThxFilterShrink::ThxFilterShrink() {
  FPassCount = 1;
  FShaders.push_back(std::make_shared<ThxContextShader>(
      TContextShaderKind::PixelShader, TContextShaderSourceArray{SoftKernelSource("shrink")}));
}

IhxContextFilterPtr ThxFilterShrink::Create(const IhxContextPtr& Context) {
  auto filter = std::make_shared<ThxFilterShrink>();
  return filter->InitFilter(Context) ? filter : nullptr;
}

void ThxFilterShrink::PreparePass(int32_t APass) {
  ThxContextFilter::PreparePass(APass);
  constexpr auto kPixel = TContextShaderKind::PixelShader;
  const IhxTexturePtr texture = GetFilterValuesAsTexture("SrcTexture");
  const float distX = GetFilterValuesAsFloat("DistX"), distY = GetFilterValuesAsFloat("DistY");
  const int32_t dx = int32_t(std::trunc(distX)), dy = int32_t(std::trunc(distY));
  const float w = texture ? float(texture->GetWidth()) : 1.0f,
              h = texture ? float(texture->GetHeight()) : 1.0f;
  SetShaderVariable(kPixel, "SrcTexture", texture);
  SetShaderVariable(kPixel, "DistanceX", dx);
  SetShaderVariable(kPixel, "DistanceY", dy);
  // The whole sample count is stretched over the exact distance: DistX 2.5 on a 100 texel width
  // gives 2 samples, 2.5 * 0.01 / 2 = 0.0125 apart. Below one pixel the count is 0, so the spacing
  // is set to 0 to avoid a division by zero.
  SetShaderVariable(kPixel, "SrcPixelSizeX", dx != 0 ? distX * (1.0f / w) / float(dx) : 0.0f);
  SetShaderVariable(kPixel, "SrcPixelSizeY", dy != 0 ? distY * (1.0f / h) / float(dy) : 0.0f);
  SetShaderVariable(kPixel, "Alpha", float(GetFilterValuesAsInteger("Alpha")) / 255.0f);
}

}  // namespace zv
