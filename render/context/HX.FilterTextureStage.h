// The texture-stage filter: stands in for the fixed-function texture stage
// of the stage codes the context records (ColorOp, ColorArg1, ColorArg2,
// AlphaOp, AlphaArg1, AlphaArg2), with the factor colour "TFactorColor" and
// the stage texture "texture0".
#pragma once

#include "HX.ContextFilter.h"

namespace zv {

class ThxFilterTextureStage : public ThxContextFilter {
 public:
  ThxFilterTextureStage();
  // Null when the filter cannot be initialised for Context.
  static IhxContextFilterPtr Create(const IhxContextPtr& Context);

 protected:
  void PreparePass(int32_t APass) override;
};

}  // namespace zv
