// The built-in programs of the software device, C++ kernels in place of GPU
// shaders: a kernel turns the shader variables of a filter pass into the
// fragment program its draws run with. Kernels are found by the name a
// shader's Software source carries.
//
// "TextureStage": the fixed-function texture stage of the stage codes (the
// colour and alpha operations and arguments, the factor colour).
// "shrink": the box filter of a shrink by DistanceX x DistanceY source
// pixels per target pixel.
// "GaussianBlurX", "GaussianBlurY": one pass of a separable Gaussian blur
// along X or Y; "Width" is the pass axis' extent divided by the blur amount,
// so that one tap step is 1 / Width of the texture.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "HX.ContextFilter.h"
#include "HX.SoftRaster.h"

namespace zv {

class ThxContextSoft;

// The shader variables of one pass, by name (letter case ignored).
class ThxSoftVariables {
 public:
  void Set(const std::string& Name, ThxFilterValue Value) { FValues.Set(Name, std::move(Value)); }
  void Clear() { FValues = {}; }
  int32_t Integer(const std::string& Name) const;
  float Float(const std::string& Name) const;
  TAlphaColor Color(const std::string& Name) const;
  IhxTexturePtr Texture(const std::string& Name) const;

 private:
  ThxFilterValueRecArray FValues;
};

using ThxSoftKernel =
    std::function<ThxSoftProgram(const ThxSoftVariables& Variables, const ThxContextSoft& Device)>;

// Null for a name no kernel has.
ThxSoftKernel FindSoftKernel(const std::string& Name);

// What a program computes when it is the default program or one made by
// the "TextureStage" kernel with a form the rectangle path takes; false
// for any other.
bool SoftProgramForm(const ThxSoftProgram& Program, ThxSoftSourceForm& Form);

// The weights of the blur taps, centre first (offset 0, 1, 2, ...), summing
// to one over both sides.
const std::vector<float>& SoftBlurWeights();

}  // namespace zv
