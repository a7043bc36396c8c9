// The GL device's programs: a compiled effect (HX.EffectCompiler) linked
// into one GL program per pass, with its uniforms by name, and the
// device's built-in programs in the same form.
//
// Built-in programs, by the names the software kernels have: "Default"
// (the stage-0 texture as it is, or the vertex colour without one),
// "Solid" (the vertex colour: lines and frames), "TextureStage", "shrink",
// "GaussianBlurX", "GaussianBlurY". They take the variables the software
// kernels take (HX.SoftKernels) and compute what those compute.
//
// A pass without a vertex program gets the fixed transform: the position
// through "zvMVP" (the world-view-projection matrix, rows as the context
// keeps them), then half a pixel back and Y flipped ("zvPixel" holds one
// pixel of the target in clip units), and the varyings its fragment
// program reads. "zvBound" tells a program which texture units hold a
// texture. Everything here runs in a GL section of the device.
#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <vector>

#include "HX.EffectCompiler.h"

namespace zv {

struct ThxGLUniform {
  std::string Key;  // the name's last part, lower case
  GLint Location = -1;
  GLenum Type = 0;
  GLint Size = 0;
};

struct ThxGLPass {
  GLuint Program = 0;
  ThxEffectPass Source;
  std::vector<ThxGLUniform> Uniforms;
  GLint Mvp = -1, Pixel = -1, Bound = -1;
  // By name, letter case ignored; null when the program has none.
  const ThxGLUniform* Find(const std::string& Name) const;
};

class ThxGLEffect {
 public:
  // Null (with the GL compiler's messages) when a pass does not link.
  static std::shared_ptr<ThxGLEffect> Build(const ThxEffectProgram& Program, std::string& Error);
  // The built-in program of that name; an empty program for another name.
  static ThxEffectProgram BuiltInProgram(const std::string& Name);
  // Deletes the programs (in a section of the device that built them).
  void Free();
  std::vector<ThxGLPass> Passes;
};

}  // namespace zv
