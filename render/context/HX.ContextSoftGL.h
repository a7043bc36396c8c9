// Compiled effects on the software device: the device has no programs of
// its own for an effect file's passes, so each pass is drawn on an
// off-screen GL device (Mesa's llvmpipe where nothing better exists) and
// the pixels come back into the software target.
//
// One off-screen GL context serves every software device of the process,
// made at the first effect and kept while an effect needs it; a draw takes
// the target's and the textures' pixels there, draws the pass with the
// software device's blend, sampler states, matrix and scissor, and writes
// the target back. Draws are serialised by one lock. Without EGL no effect
// is made and the transition answers E_UNEXPECTED as before.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "HX.ContextFilter.h"
#include "HX.SoftRaster.h"

namespace zv {

struct ThxSoftSurface;
class ThxSoftGLEffect;

// A compiled effect program (HX.EffectCompiler's document) made for the
// off-screen device; null with the reason when there is no GL device or a
// pass does not link.
std::shared_ptr<ThxSoftGLEffect> CreateSoftGLEffect(const std::string& Document, std::string& Error);
int32_t SoftGLEffectPassCount(const ThxSoftGLEffect& Effect);

struct ThxSoftGLDraw {
  int32_t Pass = 0;
  const ThxFilterValueRecArray* Variables = nullptr;  // textures among them are the software device's
  std::shared_ptr<ThxSoftSurface> Stage[2];
  ThxSoftSurface* Target = nullptr;
  ThxSoftBlendState Blend;
  ThxSoftSamplerState Sampler;
  TMatrix3D WorldViewProj;
  bool Scissor = false;
  TRect ScissorRect;
  const ThxVertex* Vertices = nullptr;
  int Count = 0;
};

// Draws one pass; false when the off-screen device is gone.
bool DrawSoftGLEffect(ThxSoftGLEffect& Effect, const ThxSoftGLDraw& Draw);

// Drops the process's off-screen context (at shutdown; effects still held
// keep it until they go).
void FinalizeSoftGLEffects();

}  // namespace zv
