// The drawing half of the software device: render and sampler states kept
// for the rasteriser, the texture stages, primitives drawn with the post
// view port as scissor, frames and lines drawn as quads.
#include <algorithm>
#include <cmath>

#include "HX.ContextSoft.h"
#include "HX.SoftRaster.h"

namespace zv {

// Each case only stores a value. DrawPrimitiveLow, DrawGLEffectPass and PaintLineLow copy FBlend
// when they draw, so a change touches later draws and not those already made. The two flags turn
// on for rsvTrue alone; any other value turns them off.
void ThxContextSoft::SetRenderStateLow(ThxRenderState State, ThxRenderStateValues Value) {
  switch (State) {
    case rsAlphaBlend:
      FBlend.AlphaBlend = Value == rsvTrue;
      break;
    case rsSeparateAlphaBlend:
      FBlend.SeparateAlpha = Value == rsvTrue;
      break;
    case rsBlendOp:
      FBlend.BlendOp = Value;
      break;
    case rsSrcBlend:
      FBlend.SrcBlend = Value;
      break;
    case rsDstBlend:
      FBlend.DstBlend = Value;
      break;
    case rsSrcBlendAlpha:
      FBlend.SrcBlendAlpha = Value;
      break;
    case rsDstBlendAlpha:
      FBlend.DstBlendAlpha = Value;
      break;
    default:
      break;  // no depth buffer and no culling: quads are drawn from either side
  }
}

// One FSampler serves both texture stages, so a state set here applies to stage 0 and stage 1
// alike at the next draw.
void ThxContextSoft::SetSamplerStateLow(ThxSamplerState State, ThxSamplerStateValue Value) {
  switch (State) {
    case tsamp_AddressU:
      FSampler.AddressU = Value;
      break;
    case tsamp_AddressV:
      FSampler.AddressV = Value;
      break;
    // The combined state overwrites both filters. A later tsamp_MagFilter or tsamp_MinFilter then
    // changes just its own half, so the order of calls matters.
    case tsamp_Filter:
      FSampler.MagFilter = Value;
      FSampler.MinFilter = Value;
      break;
    case tsamp_MagFilter:
      FSampler.MagFilter = Value;
      break;
    case tsamp_MinFilter:
      FSampler.MinFilter = Value;
      break;
    default:
      break;  // no mipmaps
  }
}

void ThxContextSoft::SetTextureLow(int32_t Stage, const IhxTexturePtr& Texture) {
  // A stage outside 0 and 1 is ignored here and answers null in BoundTexture, so callers need no
  // range check. Setting a null texture unbinds the stage.
  if (Stage >= 0 && Stage < 2) FStage[Stage] = Texture;
}

IhxTexturePtr ThxContextSoft::BoundTexture(int32_t Stage) const {
  return Stage >= 0 && Stage < 2 ? FStage[Stage] : nullptr;
}

// Gathers target, blend, transform, scissor, samplers and program into a raster that lives for
// this one call. Without a device render target nothing is drawn and no error is raised.
void ThxContextSoft::DrawPrimitiveLow(TPrimitivesKind Kind, const ThxVertexBuffer& Vertices) {
  ThxSoftSurfacePtr target = DeviceRenderTarget();
  if (!target) return;
  // While a pass of a compiled effect is open, FProgram plays no part: the effect draws the
  // primitive itself.
  if (FPassGLEffect) {
    DrawGLEffectPass(*target, Kind, Vertices);
    return;
  }
  ThxSoftRasterState state;
  state.Blend = FBlend;
  state.WorldViewProj = GetDims()->GetWorldViewProj();
  state.Scissor = ScissorOfViewPortPost(GetViewPortPost(), state.ScissorRect);
  // Must run before FProgram is read below: CommitFilterVariablesLow builds the program from the
  // kernel and the variables set so far.
  CommitFilterVariables();
  ThxSoftSamplers samplers;
  // The samplers receive bare pointers. These references keep the surfaces alive until the raster
  // is done, even if a texture is freed meanwhile.
  ThxSoftSurfacePtr keep[2];
  for (int32_t stage = 0; stage < 2; ++stage) {
    auto soft = std::dynamic_pointer_cast<ThxTextureSoft>(FStage[stage]);
    ThxSoftSurfacePtr surface = soft ? soft->Surface() : nullptr;
    if (surface == target) surface = nullptr;  // a target cannot be read while it is drawn
    keep[stage] = surface;
    samplers.Stage[stage] = ThxSoftSampler(surface.get(), FSampler);
  }
  ThxSoftSourceForm form;
  // The form describes FProgram to the raster; when none is known, a null pointer is passed and
  // form must not be read.
  const bool known = SoftProgramForm(FProgram, form);
  ThxSoftRaster raster(*target, state, samplers, FProgram, &Workers(), known ? &form : nullptr);
  switch (Kind) {
    case TPrimitivesKind::Points:
      raster.Points(Vertices.Buffer(), Vertices.Length());
      break;
    case TPrimitivesKind::Lines:
      raster.Lines(Vertices.Buffer(), Vertices.Length());
      break;
    case TPrimitivesKind::Triangles:
      // Triangles arrive as quads, so the vertex buffer has to hold them in the layout that Quads
      // reads.
      raster.Quads(Vertices.Buffer(), Vertices.Length());
      break;
  }
}

namespace {

// Lines and frames take the colour as it is, whatever texture is bound.
ThxSoftColor SolidProgram(const ThxSoftFragment& Fragment, const ThxSoftSamplers&) {
  return Fragment.Diffuse;
}

}  // namespace

// Lines use the current blend state but neither the bound textures nor the filter's program: the
// samplers are empty and SolidProgram returns the vertex colour.
void ThxContextSoft::PaintLineLow(float X1, float Y1, float X2, float Y2, TAlphaColor Color, float PenWidth) {
  ThxSoftSurfacePtr target = DeviceRenderTarget();
  if (!target) return;
  ThxSoftRasterState state;
  state.Blend = FBlend;
  ThxSoftRaster raster(*target, state, ThxSoftSamplers{}, SolidProgram, &Workers());
  raster.ThickLine(X1, Y1, X2, Y2, SoftAlphaColor(Color), PenWidth);
}

// Splits a frame into up to four lines that do not overlap, so a translucent pen is not blended
// twice at the corners. Corners (10, 10) and (20, 20) with pen 2 give h = 1: top from 9 to 21 at y
// 10, bottom the same at y 20, and sides from y 11 to 19 at x 10 and x 20. The corners may come in
// either order.
void FrameSides(float X1, float Y1, float X2, float Y2, float PenWidth,
                const std::function<void(float, float, float, float)>& Line) {
  const float l = std::min(X1, X2), r = std::max(X1, X2), t = std::min(Y1, Y2), b = std::max(Y1, Y2);
  // A pen thinner than 1 counts as 1 here, so h is never below 0.5.
  const float h = std::max(PenWidth, 1.0f) * 0.5f;
  Line(l - h, t, r + h, t);
  if (b > t) Line(l - h, b, r + h, b);
  // The sides fill just the gap between top and bottom. With t = 10, b = 12 and h = 1 both ends
  // are 11, the horizontal lines already touch, and no side is drawn.
  if (b - h > t + h) {
    Line(l, t + h, l, b - h);
    if (r > l) Line(r, t + h, r, b - h);
  }
}

void ThxContextSoft::PaintFrameLow(float X1, float Y1, float X2, float Y2, TAlphaColor Color,
                                   float PenWidth) {
  FrameSides(X1, Y1, X2, Y2, PenWidth,
             [&](float a, float b, float c, float d) { PaintLineLow(a, b, c, d, Color, PenWidth); });
}

// ---- Shaders and filter passes -------------------------------------------------------

uintptr_t ThxContextSoft::AddResourceHandle(ThxSoftKernel Kernel) {
  return AddHandleSlot(FResourceHandles, std::move(Kernel));
}

void ThxContextSoft::RemoveResourceHandle(uintptr_t Handle) {
  // The slot is emptied and not erased, because a handle is an index: erasing would shift the
  // handles of the shaders after it. Handle 0 means no shader.
  if (Handle != 0 && Handle < FResourceHandles.size()) FResourceHandles[Handle] = nullptr;
}

// Gives an empty kernel for handle 0, a handle past the end and a removed one, so callers test the
// result and not the handle.
ThxSoftKernel ThxContextSoft::ResourceHandleToKernel(uintptr_t Handle) const {
  return Handle != 0 && Handle < FResourceHandles.size() ? FResourceHandles[Handle] : nullptr;
}

// The counterpart of DrawPrimitiveLow for a compiled effect: the same state is packed into a
// ThxSoftGLDraw. Points and lines are dropped during such a pass.
void ThxContextSoft::DrawGLEffectPass(ThxSoftSurface& Target, TPrimitivesKind Kind, const ThxVertexBuffer& Vertices) {
  if (Kind != TPrimitivesKind::Triangles) return;  // an effect's pass draws quads
  CommitFilterVariables();
  ThxSoftGLDraw draw;
  draw.Pass = FPassGLIndex;
  // The draw borrows the variables, the vertices and the target by pointer, so all three must stay
  // unchanged until DrawSoftGLEffect returns.
  draw.Variables = &FPassGLVariables;
  for (int32_t stage = 0; stage < 2; ++stage) {
    auto soft = std::dynamic_pointer_cast<ThxTextureSoft>(FStage[stage]);
    ThxSoftSurfacePtr surface = soft ? soft->Surface() : nullptr;
    if (surface.get() != &Target) draw.Stage[stage] = surface;  // a target cannot be read while it is drawn
  }
  draw.Target = &Target;
  draw.Blend = FBlend;
  draw.Sampler = FSampler;
  draw.WorldViewProj = GetDims()->GetWorldViewProj();
  draw.Scissor = ScissorOfViewPortPost(GetViewPortPost(), draw.ScissorRect);
  draw.Vertices = Vertices.Buffer();
  draw.Count = Vertices.Length();
  DrawSoftGLEffect(*FPassGLEffect, draw);
}

// Prefers a software kernel and turns to GLSL only when the shader has no software source. On
// failure it returns false before a handle is set.
bool ThxContextSoft::InitShaderLow(const IhxContextShaderPtr& Shader) {
  auto shader = std::dynamic_pointer_cast<ThxContextShader>(Shader);
  if (!shader) return false;
  // The answer may be for another architecture than the one asked for, hence the check of Arch
  // after each call.
  const TContextShaderSource source = shader->GetSourceByArch(TContextShaderArch::Software);
  if (source.Arch != TContextShaderArch::Software) {
    // A compiled effect: its passes run on the off-screen GL device.
    const TContextShaderSource glsl = shader->GetSourceByArch(TContextShaderArch::GLSL);
    if (glsl.Arch != TContextShaderArch::GLSL) return false;
    std::string error;
    auto effect = CreateSoftGLEffect(std::string(glsl.Code.begin(), glsl.Code.end()), error);
    if (!effect) return false;
    const uintptr_t handle = AddResourceHandle([](const ThxSoftVariables&, const ThxContextSoft&) {
      return ThxSoftProgram();
    });
    FGLEffects[handle] = std::move(effect);
    shader->SetHandle(handle);
    return true;
  }
  // For a software shader the code bytes are the key by which the kernel is looked up, not
  // something to compile.
  ThxSoftKernel kernel = FindSoftKernel(std::string(source.Code.begin(), source.Code.end()));
  if (!kernel) return false;
  shader->SetHandle(AddResourceHandle(std::move(kernel)));
  return true;
}

void ThxContextSoft::FinalizeShaderLow(const IhxContextShaderPtr& Shader) {
  if (!Shader) return;
  // Both tables are cleared while the shader still knows its handle; setting it to 0 first would
  // leave the effect and the kernel behind.
  FGLEffects.erase(Shader->GetHandle());
  RemoveResourceHandle(Shader->GetHandle());
  Shader->SetHandle(0);
}

// The vertex shader is ignored. The handle is remembered until BeginFilterPassLow resolves it to
// an effect or a kernel.
void ThxContextSoft::SetShadersLow(const IhxContextShaderPtr&, const IhxContextShaderPtr& PixelShader) {
  FPixelShaderHandle = PixelShader ? PixelShader->GetHandle() : 0;
}

bool ThxContextSoft::BeginFilterPassLow(int32_t Pass) {
  if (!GetValid() || !GetCurrentFilter()) return false;
  if (auto it = FGLEffects.find(FPixelShaderHandle); it != FGLEffects.end()) {
    // An effect's passes are its own; a shader filter's shader is one pass.
    const IhxContextShaderPtr shader = GetCurrentFilter()->GetPixelShader();
    // For a filter whose shader is of type stShader, Pass 2 still maps to index 0; for other types
    // Pass 2 is index 2 and must be below the effect's pass count.
    const int32_t index = shader && shader->GetShaderType() == stShader ? 0 : Pass;
    if (index < 0 || index >= SoftGLEffectPassCount(*it->second)) return false;
    FPassGLEffect = it->second;
    FPassGLIndex = index;
    FPassGLVariables = {};
    return true;
  }
  ThxSoftKernel kernel = ResourceHandleToKernel(FPixelShaderHandle);
  if (!kernel) return false;
  FPassKernel = std::move(kernel);
  FPassVariables.Clear();
  // No program exists until the variables are committed, so one from an earlier pass cannot be
  // drawn with.
  FProgram = nullptr;
  return true;
}

// Drops effect, kernel and variables together. Later draws run with a null FProgram, and variables
// set outside a pass go nowhere.
void ThxContextSoft::EndFilterPassLow() {
  FPassGLEffect.reset();
  FPassGLVariables = {};
  FPassKernel = nullptr;
  FPassVariables.Clear();
  FProgram = nullptr;
}

void ThxContextSoft::CommitFilterVariablesLow() {
  // The kernel turns the current variables into a program. A variable set afterwards has no effect
  // until the next commit.
  if (FPassKernel) FProgram = FPassKernel(FPassVariables, *this);
}

// Only pixel-shader variables reach a kernel; the vertex stage is the fixed
// transform of the rasteriser.
#define ZV_SOFT_VARIABLE(TYPE, STORED)                                                                      \
  void ThxContextSoft::SetShaderVariableLow(TContextShaderKind Kind, const std::string& Name, TYPE Value) { \
    if (FPassGLEffect) FPassGLVariables.Set(Name, STORED);                                                  \
    if (FPassKernel && Kind == TContextShaderKind::PixelShader) FPassVariables.Set(Name, STORED);           \
  }
// One overload for each value type. An effect takes variables of both shader kinds, while a value
// set with no pass open is dropped.
ZV_SOFT_VARIABLE(int32_t, Value)
ZV_SOFT_VARIABLE(float, Value)
ZV_SOFT_VARIABLE(bool, Value)
ZV_SOFT_VARIABLE(const TMatrix3D&, Value)
ZV_SOFT_VARIABLE(const IhxTexturePtr&, Value)
#undef ZV_SOFT_VARIABLE

void ThxContextSoft::SetShaderVariableColorLow(TContextShaderKind Kind, const std::string& Name,
                                               TAlphaColor Value) {
  // The wrapper gives a colour its own type in the variable set, apart from the plain numbers
  // stored by the overloads above.
  if (FPassGLEffect) FPassGLVariables.Set(Name, ThxFilterColor{Value});
  if (FPassKernel && Kind == TContextShaderKind::PixelShader) FPassVariables.Set(Name, ThxFilterColor{Value});
}

}  // namespace zv
