// The Gaussian blur: two passes, along X and then along Y. Inputs:
// "Radius" (100 is a full blur), "Texture" (the source), "Width" and
// "Height" (the texture's size in pixels). Each pass gets "Width" = the
// pass axis' extent divided by the blur amount Radius / 100 * 6.8, and the
// source as "Input".
#pragma once

#include "HX.ContextFilter.h"

namespace zv {

class ThxFilterGaussianBlur : public ThxContextFilter {
 public:
  ThxFilterGaussianBlur();
  // Null when the filter cannot be initialised for Context; a later call
  // tries again.
  static IhxContextFilterPtr Create(const IhxContextPtr& Context);
  // The "Width" a pass sends.
  float PassWidth(int32_t APass) const;

 protected:
  void PreparePass(int32_t APass) override;
  ThxContextFilterType DoGetFilterType() const override { return ftShader; }
};

}  // namespace zv
