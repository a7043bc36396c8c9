/*
 * Passes the recorded stage codes, the factor colour and the stage texture on to the texture stage
 * kernel, dropping an alpha operation that only repeats the colour operation.
 */
#include "HX.FilterTextureStage.h"

namespace zv {

ThxFilterTextureStage::ThxFilterTextureStage() {
  FPassCount = 1;
  FShaders.push_back(std::make_shared<ThxContextShader>(
      TContextShaderKind::PixelShader, TContextShaderSourceArray{SoftKernelSource("TextureStage")}));
}

IhxContextFilterPtr ThxFilterTextureStage::Create(const IhxContextPtr& Context) {
  auto filter = std::make_shared<ThxFilterTextureStage>();
  return filter->InitFilter(Context) ? filter : nullptr;
}

void ThxFilterTextureStage::PreparePass(int32_t APass) {
  ThxContextFilter::PreparePass(APass);
  constexpr auto kPixel = TContextShaderKind::PixelShader;
  const int32_t colorOp = GetFilterValuesAsInteger("ColorOp"),
                colorArg1 = GetFilterValuesAsInteger("ColorArg1"),
                colorArg2 = GetFilterValuesAsInteger("ColorArg2");
  int32_t alphaOp = GetFilterValuesAsInteger("AlphaOp");
  const int32_t alphaArg1 = GetFilterValuesAsInteger("AlphaArg1"),
                alphaArg2 = GetFilterValuesAsInteger("AlphaArg2");
  // With an alpha operation of 0 the kernel lets alpha follow the colour arguments, so equal codes
  // give the same result. For example, operation 2 on arguments 16 and 4 for both already
  // multiplies the two alphas. All three codes have to match, since a differing argument changes
  // the alpha.
  if (alphaOp == colorOp && alphaArg1 == colorArg1 && alphaArg2 == colorArg2) alphaOp = 0;
  SetShaderVariable(kPixel, "AlphaOp", alphaOp);
  SetShaderVariable(kPixel, "ColorOp", colorOp);
  SetShaderVariable(kPixel, "AlphaArg1", alphaArg1);
  SetShaderVariable(kPixel, "AlphaArg2", alphaArg2);
  SetShaderVariable(kPixel, "ColorArg1", colorArg1);
  SetShaderVariable(kPixel, "ColorArg2", colorArg2);
  SetShaderVariableColor(kPixel, "TFactorColor", GetFilterValuesAsColor("TFactorColor"));
  SetShaderVariable(kPixel, "texture0", GetFilterValuesAsTexture("texture0"));
}

}  // namespace zv
