// The shrink filter: draws a texture shrunk by more than one source pixel
// per target pixel on each axis through a box filter, so that no source
// pixel is skipped. Inputs: "SrcTexture", "DistX" and "DistY" (source
// pixels per target pixel), "Alpha" (0 .. 255).
#pragma once

#include "HX.ContextFilter.h"

namespace zv {

class ThxFilterShrink : public ThxContextFilter {
 public:
  ThxFilterShrink();
  // Null when the filter cannot be initialised for Context.
  static IhxContextFilterPtr Create(const IhxContextPtr& Context);

 protected:
  void PreparePass(int32_t APass) override;
};

}  // namespace zv
