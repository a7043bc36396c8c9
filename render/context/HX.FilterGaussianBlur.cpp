/*
 * Runs a pixel shader for each axis of the blur and, before a pass, lets the base class prepare
 * before sending that axis' tap width and the source texture.
 */
#include "HX.FilterGaussianBlur.h"

namespace zv {

ThxFilterGaussianBlur::ThxFilterGaussianBlur() {
  FPassCount = 2;
  for (const char* kernel : {"GaussianBlurX", "GaussianBlurY"})
    FShaders.push_back(std::make_shared<ThxContextProgramShader>(
        TContextShaderKind::PixelShader, TContextShaderSourceArray{SoftKernelSource(kernel)}));
}

IhxContextFilterPtr ThxFilterGaussianBlur::Create(const IhxContextPtr& Context) {
  auto filter = std::make_shared<ThxFilterGaussianBlur>();
  return filter->InitFilter(Context) ? filter : nullptr;
}

float ThxFilterGaussianBlur::PassWidth(int32_t APass) const {
  const float k = float(GetFilterValuesAsFloat("Radius") / 100.0 * 6.8);
  const float extent = float(GetFilterValuesAsInteger(APass == 1 ? "Height" : "Width"));
  // A 680 pixel extent at radius 100 gives 680 / 6.8 = 100, so the kernel's taps lie 1/100 of the
  // texture, or 6.8 pixels, apart.
  return extent / k;
}

void ThxFilterGaussianBlur::PreparePass(int32_t APass) {
  ThxContextFilter::PreparePass(APass);
  SetShaderVariable(TContextShaderKind::PixelShader, "Width", PassWidth(APass));
  SetShaderVariable(TContextShaderKind::PixelShader, "Input", GetFilterValuesAsTexture("Texture"));
}

}  // namespace zv
