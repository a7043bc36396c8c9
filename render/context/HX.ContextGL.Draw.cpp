// The drawing half of the GL device: render and sampler states kept for the
// draws, texture stages, primitives drawn with the post view port as
// scissor, frames and lines as quads, shaders and filter passes.
#include <algorithm>
#include <cmath>

#include "HX.ContextGL.h"
#include "HX.ContextGLEffect.h"
#include "HX.ContextVertex.h"

namespace zv {

// Keeps blend, sampler and texture settings as plain members and turns them into GL calls only
// when something is drawn. DrawPrimitiveLow, PaintLineLow and RunEffectPass open a section on the
// device and meet in Draw, which binds the target, picks the program, sends uniforms, textures and
// blending, and uploads the vertices. The program is the filter pass in FPassEffect or, without
// one, a built-in effect cached by name. A filter pass follows a set order: InitShaderLow builds
// the effect behind a handle, SetShadersLow notes the handle, BeginFilterPassLow opens the pass,
// variables are stored, draws read them and EndFilterPassLow drops them.
void ThxContextGL::SetRenderStateLow(ThxRenderState State, ThxRenderStateValues Value) {
  switch (State) {
    case rsAlphaBlend: FBlend.AlphaBlend = Value == rsvTrue; break;
    case rsSeparateAlphaBlend: FBlend.SeparateAlpha = Value == rsvTrue; break;
    case rsBlendOp: FBlend.BlendOp = Value; break;
    case rsSrcBlend: FBlend.SrcBlend = Value; break;
    case rsDstBlend: FBlend.DstBlend = Value; break;
    case rsSrcBlendAlpha: FBlend.SrcBlendAlpha = Value; break;
    case rsDstBlendAlpha: FBlend.DstBlendAlpha = Value; break;
    default: break;  // no depth buffer and no culling: quads are drawn from either side
  }
}

void ThxContextGL::SetSamplerStateLow(ThxSamplerState State, ThxSamplerStateValue Value) {
  switch (State) {
    case tsamp_AddressU: FSampler.AddressU = Value; break;
    case tsamp_AddressV: FSampler.AddressV = Value; break;
    // Sets both filters at once, so order counts: a MagFilter or MinFilter set before this is
    // overwritten, one set after it stands.
    case tsamp_Filter: FSampler.MagFilter = FSampler.MinFilter = Value; break;
    case tsamp_MagFilter: FSampler.MagFilter = Value; break;
    case tsamp_MinFilter: FSampler.MinFilter = Value; break;
    default: break;  // no mipmaps
  }
}

// The stage holds a reference, so the texture stays alive until the stage is set again,
// RunEffectPass replaces it or FreeDevice clears it. Stages other than 0 and 1 are ignored without
// an error.
void ThxContextGL::SetTextureLow(int32_t Stage, const IhxTexturePtr& Texture) {
  if (Stage >= 0 && Stage < 2) FStage[Stage] = Texture;
}

IhxTexturePtr ThxContextGL::BoundTexture(int32_t Stage) const { return Stage >= 0 && Stage < 2 ? FStage[Stage] : nullptr; }

namespace {

GLenum BlendFactor(ThxRenderStateValues v) {
  switch (v) {
    case rsvBlendZero: return GL_ZERO;
    case rsvBlendOne: return GL_ONE;
    case rsvBlendSrcColor: return GL_SRC_COLOR;
    case rsvBlendInvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case rsvBlendSrcAlpha: return GL_SRC_ALPHA;
    case rsvBlendInvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case rsvBlendDstColor: return GL_DST_COLOR;
    case rsvBlendInvDstColor: return GL_ONE_MINUS_DST_COLOR;
    case rsvBlendDstAlpha: return GL_DST_ALPHA;
    case rsvBlendInvDstAlpha: return GL_ONE_MINUS_DST_ALPHA;
    default: return GL_ONE;
  }
}

// Switching blending off leaves the old factors in the GL context; that does no harm, because the
// branch that enables it sets the equation and all four factors again.
void ApplyBlend(const ThxSoftBlendState& b) {
  if (!b.AlphaBlend || b.BlendOp == rsvBlendOpNone) {
    glDisable(GL_BLEND);
    return;
  }
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  // Without separate alpha the colour factors serve the alpha channel too, so SrcBlendAlpha and
  // DstBlendAlpha may hold old values that have no effect.
  const ThxRenderStateValues sa = b.SeparateAlpha ? b.SrcBlendAlpha : b.SrcBlend;
  const ThxRenderStateValues da = b.SeparateAlpha ? b.DstBlendAlpha : b.DstBlend;
  glBlendFuncSeparate(BlendFactor(b.SrcBlend), BlendFactor(b.DstBlend), BlendFactor(sa), BlendFactor(da));
}

GLint AddressOf(ThxSamplerStateValue v) {
  return v == tsampv_Wrap ? GL_REPEAT : v == tsampv_Border ? GL_CLAMP_TO_BORDER : GL_CLAMP_TO_EDGE;
}

// The sampler settings of one unit, on the bound texture (a texture is
// read by one draw at a time under the device's lock).
void ApplySampler(const ThxSoftSamplerState& s) {
  // GL stores these parameters in the texture object, not in the unit. They outlast the draw,
  // which is why Draw sends them again whenever it binds a texture.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, AddressOf(s.AddressU));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, AddressOf(s.AddressV));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, s.MagFilter == tsampv_Point ? GL_NEAREST : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, s.MinFilter == tsampv_Point ? GL_NEAREST : GL_LINEAR);
  // Read only where AddressOf gave GL_CLAMP_TO_BORDER: lookups outside the texture then return
  // transparent black.
  const float border[4] = {0, 0, 0, 0};
  glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
}

// Acts on the program in use, so glUseProgram must come first. The call is chosen by the uniform's
// declared type as well as the value's, because GL refuses glUniform1i on a float uniform and
// would leave it unchanged.
void SetUniform(const ThxGLUniform& u, const ThxFilterValue& v) {
  const bool isFloat = u.Type == GL_FLOAT;
  if (const int32_t* i = std::get_if<int32_t>(&v)) {
    if (isFloat) glUniform1f(u.Location, float(*i));
    else glUniform1i(u.Location, *i);
  } else if (const float* f = std::get_if<float>(&v)) {
    // A float sent to an integer uniform is cut towards zero, 2.7 becoming 2; for uniforms of
    // other types the value is dropped.
    if (isFloat) glUniform1f(u.Location, *f);
    else if (u.Type == GL_INT || u.Type == GL_BOOL) glUniform1i(u.Location, int32_t(*f));
  } else if (const bool* b = std::get_if<bool>(&v)) {
    if (isFloat) glUniform1f(u.Location, *b ? 1.0f : 0.0f);
    else glUniform1i(u.Location, *b ? 1 : 0);
  } else if (const ThxFilterColor* c = std::get_if<ThxFilterColor>(&v)) {
    // (red, green, blue, alpha), each divided by 255.
    const TAlphaColor a = c->Value;
    // The value is packed as alpha, red, green, blue from the top byte down: 0x80FF0000 is sent as
    // (1, 0, 0, 0.502).
    glUniform4f(u.Location, float((a >> 16) & 0xFF) / 255.0f, float((a >> 8) & 0xFF) / 255.0f,
                float(a & 0xFF) / 255.0f, float(a >> 24) / 255.0f);
  } else if (const TMatrix3D* m = std::get_if<TMatrix3D>(&v)) {
    if (u.Type == GL_FLOAT_MAT4) glUniformMatrix4fv(u.Location, 1, GL_FALSE, &m->m[0][0]);
  }
}

}  // namespace

// Call it inside a section, since a miss builds a GL program. The lock is held through the build
// so that two threads asking for the same name do not both build it. A failed build throws and
// caches nothing, so the next call tries again.
std::shared_ptr<ThxGLEffect> ThxContextGL::BuiltIn(const std::string& Name) {
  std::lock_guard<std::mutex> guard(FBuiltInLock);
  for (auto& [name, effect] : FBuiltIns)
    if (name == Name) return effect;
  std::string error;
  auto effect = ThxGLEffect::Build(ThxGLEffect::BuiltInProgram(Name), error);
  if (!effect) throw Exception("the GL device's program " + Name + " does not build: " + error);
  FBuiltIns.emplace_back(Name, effect);
  return effect;
}

// Fills the index buffer of the bound vertex array, as that binding belongs to the array: Draw
// must bind Thread.Vao first. The contents depend only on the number of quads, so the buffer is
// kept and written again only to grow, with 64 quads as the least size.
void ThxContextGL::UploadQuadIndices(ThxGLThreadContext& Thread, int Quads) {
  if (Quads <= Thread.IboQuads) return;
  const int n = std::max(Quads, 64);
  std::vector<GLuint> indices;
  indices.reserve(size_t(n) * 6);
  for (int q = 0; q < n; ++q) {
    // Four vertices make two triangles that share the edge between corners 1 and 2. Quad 0 gives
    // 0, 1, 2, 2, 1, 3 and quad 1 gives 4, 5, 6, 6, 5, 7.
    const GLuint b = GLuint(q) * 4;
    for (GLuint i : {b, b + 1, b + 2, b + 2, b + 1, b + 3}) indices.push_back(i);
  }
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLuint)), indices.data(), GL_STATIC_DRAW);
  Thread.IboQuads = n;
}

// Needs an open section on the device, whose thread context it is given. GL_TRIANGLES here means
// quads of four vertices each. PixelSpace takes positions in target pixels and skips the scissor;
// Solid matters only while no filter pass is open. Without vertices or a usable target it returns
// before touching a program.
void ThxContextGL::Draw(ThxGLThreadContext& Thread, GLenum Mode, const ThxVertex* Vertices, int Count,
                        bool PixelSpace, bool Solid) {
  GLsizei w = 0, h = 0;
  if (Count <= 0 || !BindTarget(Thread, w, h)) return;
  const ThxGLDevicePtr device = Device();
  std::shared_ptr<const ThxGLEffect> effect = FPassEffect;
  if (!effect) effect = BuiltIn(Solid ? "Solid" : "Default");
  const ThxGLPass& pass = effect->Passes[size_t(std::clamp<int32_t>(FPassEffect ? FPassIndex : 0, 0,
                                                                    int32_t(effect->Passes.size()) - 1))];
  glUseProgram(pass.Program);
  TMatrix3D mvp;
  if (PixelSpace) {
    mvp = TMatrix3D();
    // Maps pixels to clip space with the y axis turned over. On a target 800 wide, x = 200 gives
    // 200 * 2 / 800 - 1 = -0.5; y = 0 gives 1 and y = h gives -1.
    mvp.m[0][0] = 2.0f / float(w);
    mvp.m[1][1] = -2.0f / float(h);
    mvp.m[3][0] = -1.0f;
    mvp.m[3][1] = 1.0f;
  } else {
    // FMatrix is set only while RunEffectPass is drawing; other draws take the context's current
    // matrix.
    mvp = FMatrix ? *FMatrix : GetDims()->GetWorldViewProj();
  }
  if (pass.Mvp >= 0) glUniformMatrix4fv(pass.Mvp, 1, GL_FALSE, &mvp.m[0][0]);
  if (pass.Pixel >= 0) glUniform2f(pass.Pixel, 1.0f / float(w), 1.0f / float(h));
  if (FPassEffect)
    for (const ThxFilterValueRec& rec : FPassVariables.Items())
      if (const ThxGLUniform* u = pass.Find(rec.Name); u && !std::holds_alternative<IhxTexturePtr>(rec.Value))
        SetUniform(*u, rec.Value);

  // The textures: the one the pass sends for the sampler, else the stage's.
  GLint bound = 0;
  // A pass variable named after the sampler's texture comes first, then one named after the
  // sampler itself, then the texture of stage 0 or 1 with the sampler's unit number.
  for (const ThxEffectSampler& s : pass.Source.Samplers) {
    IhxTexturePtr texture;
    if (FPassEffect) {
      for (const std::string& name : {s.Texture, s.Name}) {
        if (name.empty() || texture) continue;
        if (const ThxFilterValueRec* rec = FPassVariables.Find(name))
          if (const IhxTexturePtr* t = std::get_if<IhxTexturePtr>(&rec->Value)) texture = *t;
      }
    }
    if (!texture && s.Unit >= 0 && s.Unit < 2) texture = FStage[s.Unit];
    auto gl = std::dynamic_pointer_cast<ThxTextureGL>(texture);
    // A target cannot be read while it is drawn.
    if (gl && (gl == FTarget || gl->Name() == 0 || gl->Device() != device)) gl.reset();
    glActiveTexture(GL_TEXTURE0 + GLenum(s.Unit));
    glBindTexture(GL_TEXTURE_2D, gl ? gl->Name() : 0);
    if (!gl) continue;
    // Another thread's context may have written this texture; the wait keeps the draw from
    // sampling it before that write is done.
    gl->Writes().Wait();
    // A copy, so that the sampler's own settings hold for this texture alone and FSampler is
    // unchanged for the next one. A negative value means the effect leaves that setting to the
    // device.
    ThxSoftSamplerState state = FSampler;
    if (s.AddressU >= 0) state.AddressU = ThxSamplerStateValue(s.AddressU);
    if (s.AddressV >= 0) state.AddressV = ThxSamplerStateValue(s.AddressV);
    if (s.MinFilter >= 0) state.MinFilter = ThxSamplerStateValue(s.MinFilter);
    if (s.MagFilter >= 0) state.MagFilter = ThxSamplerStateValue(s.MagFilter);
    ApplySampler(state);
    // One bit per unit that really has a texture, so the program can tell a missing one: units 0
    // and 1 give 3, unit 1 alone gives 2.
    bound |= GLint(1) << s.Unit;
  }
  if (pass.Bound >= 0) glUniform1i(pass.Bound, bound);

  // The pass's states are laid over a copy, so the blending set through SetRenderStateLow comes
  // back into force once the pass ends.
  ThxSoftBlendState blend = FBlend;
  if (FPassEffect)
    for (const auto& [state, value] : pass.Source.States) {
      const auto v = ThxRenderStateValues(value);
      switch (ThxRenderState(state)) {
        case rsAlphaBlend: blend.AlphaBlend = v == rsvTrue; break;
        case rsSeparateAlphaBlend: blend.SeparateAlpha = v == rsvTrue; break;
        case rsBlendOp: blend.BlendOp = v; break;
        case rsSrcBlend: blend.SrcBlend = v; break;
        case rsDstBlend: blend.DstBlend = v; break;
        case rsSrcBlendAlpha: blend.SrcBlendAlpha = v; break;
        case rsDstBlendAlpha: blend.DstBlendAlpha = v; break;
        default: break;
      }
    }
  ApplyBlend(blend);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  TRect r;
  if (!PixelSpace && ScissorOfViewPortPost(GetViewPortPost(), r)) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.Left, r.Top, std::max(r.Width(), 0), std::max(r.Height(), 0));  // rows run top down
  } else {
    glDisable(GL_SCISSOR_TEST);
  }

  // Bound before the index upload and the draw calls, because the array carries the index buffer
  // binding that both use.
  glBindVertexArray(Thread.Vao);
  glBindBuffer(GL_ARRAY_BUFFER, Thread.Vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(Count) * GLsizeiptr(sizeof(ThxVertex)), Vertices, GL_STREAM_DRAW);
  if (Mode == GL_TRIANGLES) {
    // Vertices beyond the last full quad are left out: 10 vertices draw 2 quads, or 12 indices.
    // Lines are cut to pairs in the same way.
    const int quads = Count / 4;
    if (quads > 0) {
      UploadQuadIndices(Thread, quads);
      glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_INT, nullptr);
    }
  } else if (Mode == GL_LINES) {
    glDrawArrays(GL_LINES, 0, (Count / 2) * 2);
  } else {
    glDrawArrays(GL_POINTS, 0, Count);
  }
  // Unbinds the units this pass used and goes back to unit 0, as WriteRows and CreateTextureLow
  // bind a texture without choosing a unit.
  for (const ThxEffectSampler& s : pass.Source.Samplers) {
    glActiveTexture(GL_TEXTURE0 + GLenum(s.Unit));
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_SCISSOR_TEST);
}

void ThxContextGL::DrawPrimitiveLow(TPrimitivesKind Kind, const ThxVertexBuffer& Vertices) {
  const ThxGLDevicePtr device = Device();
  if (!device) return;
  // Has to precede Draw, which reads FPassVariables once, when it sends the uniforms.
  CommitFilterVariables();
  ThxGLSection section(*device);
  const GLenum mode =
      Kind == TPrimitivesKind::Points ? GL_POINTS : Kind == TPrimitivesKind::Lines ? GL_LINES : GL_TRIANGLES;
  Draw(section.Thread(), mode, Vertices.Buffer(), Vertices.Length(), false, false);
}

void ThxContextGL::PaintLineLow(float X1, float Y1, float X2, float Y2, TAlphaColor Color, float PenWidth) {
  // A quad of the pen's width along the line, its ends cut square, in
  // target pixels (as the software device draws it).
  const float dx = X2 - X1, dy = Y2 - Y1, len = std::sqrt(dx * dx + dy * dy);
  const ThxGLDevicePtr device = Device();
  // A line of no length has no direction, and the division by len below would fail; it draws
  // nothing.
  if (len == 0 || !device) return;
  // The offset is the line's normal, half a pen long, with pens under one pixel counted as one.
  // From (10, 5) to (20, 5) with width 2 the normal is (0, 1) and the corners are (10, 6), (10,
  // 4), (20, 6) and (20, 4), in the order UploadQuadIndices expects.
  const float half = std::max(PenWidth, 1.0f) * 0.5f;
  const float nx = -dy / len * half, ny = dx / len * half;
  ThxVertex v;
  // Vertices carry red in the low byte, so red and blue change places: 0xFF112233 becomes
  // 0xFF332211.
  v.Color = ((Color >> 16) & 0xFF) | (Color & 0xFF00) | ((Color & 0xFF) << 16) | (Color & 0xFF000000u);
  ThxVertex q[4] = {v, v, v, v};
  q[0].X = X1 + nx, q[0].Y = Y1 + ny;
  q[1].X = X1 - nx, q[1].Y = Y1 - ny;
  q[2].X = X2 + nx, q[2].Y = Y2 + ny;
  q[3].X = X2 - nx, q[3].Y = Y2 - ny;
  ThxGLSection section(*device);
  // Moving the pass out leaves FPassEffect null, which makes Draw choose the Solid program. It is
  // put back on both ways out, so an open filter pass carries on after the line.
  std::shared_ptr<const ThxGLEffect> pass = std::move(FPassEffect);  // lines take the colour as it is
  try {
    Draw(section.Thread(), GL_TRIANGLES, q, 4, true, true);
  } catch (...) {
    FPassEffect = std::move(pass);
    throw;
  }
  FPassEffect = std::move(pass);
}

void ThxContextGL::PaintFrameLow(float X1, float Y1, float X2, float Y2, TAlphaColor Color, float PenWidth) {
  FrameSides(X1, Y1, X2, Y2, PenWidth,
             [&](float a, float b, float c, float d) { PaintLineLow(a, b, c, d, Color, PenWidth); });
}

// Draws one pass with everything given by the caller instead of the context's state. Effect and
// WorldViewProj are kept by address, not copied, so both must live until the call returns, and
// both pointers are cleared on the way out, also when Draw throws.
void ThxContextGL::RunEffectPass(const ThxGLEffect& Effect, int32_t Pass, const ThxFilterValueRecArray& Variables,
                                 const IhxTexturePtr& Stage0, const IhxTexturePtr& Stage1,
                                 const ThxSoftBlendState& Blend, const ThxSoftSamplerState& Sampler,
                                 const TMatrix3D& WorldViewProj, const ThxVertex* Vertices, int Count) {
  const ThxGLDevicePtr device = Device();
  if (!device || Pass < 0 || size_t(Pass) >= Effect.Passes.size()) return;
  ThxGLSection section(*device);
  // The effect is borrowed for this draw (its owner keeps it alive).
  FPassEffect = std::shared_ptr<const ThxGLEffect>(std::shared_ptr<const ThxGLEffect>(), &Effect);
  FPassIndex = Pass;
  FPassVariables = Variables;
  FStage[0] = Stage0;
  FStage[1] = Stage1;
  FBlend = Blend;
  FSampler = Sampler;
  FMatrix = &WorldViewProj;
  try {
    Draw(section.Thread(), GL_TRIANGLES, Vertices, Count, false, false);
  } catch (...) {
    FMatrix = nullptr;
    FPassEffect.reset();
    throw;
  }
  FMatrix = nullptr;
  FPassEffect.reset();
  FPassIndex = -1;
  FPassVariables = {};
  FStage[0].reset();
  FStage[1].reset();
}

// ---- Shaders and filter passes ----------------------------------------------------------

uintptr_t ThxContextGL::AddResourceHandle(std::shared_ptr<ThxGLEffect> Effect) {
  return AddHandleSlot(FResourceHandles, std::move(Effect));
}

// Empties the slot but keeps the table's length, so the other handles keep their meaning. Handle 0
// stands for no effect.
void ThxContextGL::RemoveResourceHandle(uintptr_t Handle) {
  if (Handle != 0 && Handle < FResourceHandles.size()) FResourceHandles[Handle] = nullptr;
}

// Gives null for 0, for a handle past the table and for a removed one, so callers need a single
// test.
std::shared_ptr<ThxGLEffect> ThxContextGL::ResourceHandleToEffect(uintptr_t Handle) const {
  return Handle != 0 && Handle < FResourceHandles.size() ? FResourceHandles[Handle] : nullptr;
}

// Takes the shader's GLSL source if it has one, else the built-in program named by its software
// source. On failure the shader's handle is left as it was; on success it leads to the built
// effect.
bool ThxContextGL::InitShaderLow(const IhxContextShaderPtr& Shader) {
  auto shader = std::dynamic_pointer_cast<ThxContextShader>(Shader);
  const ThxGLDevicePtr device = Device();
  if (!shader || !device) return false;
  ThxEffectProgram program;
  const TContextShaderSource glsl = shader->GetSourceByArch(TContextShaderArch::GLSL);
  if (glsl.Arch == TContextShaderArch::GLSL) {
    if (!ReadEffectProgram(std::string(glsl.Code.begin(), glsl.Code.end()), program)) return false;
  } else {
    // A built-in filter: the GL program of the software kernel's name.
    const TContextShaderSource soft = shader->GetSourceByArch(TContextShaderArch::Software);
    if (soft.Arch != TContextShaderArch::Software) return false;
    program = ThxGLEffect::BuiltInProgram(std::string(soft.Code.begin(), soft.Code.end()));
    if (program.Passes.empty()) return false;
  }
  std::string error;
  std::shared_ptr<ThxGLEffect> effect;
  {
    // Building needs a current GL context; the section lasts just for the build.
    ThxGLSection section(*device);
    effect = ThxGLEffect::Build(program, error);
  }
  if (!effect) return false;
  shader->SetHandle(AddResourceHandle(std::move(effect)));
  return true;
}

// The GL objects are freed only if there is still a device, but the slot and the shader's handle
// are cleared either way, so a second call finds nothing to free.
void ThxContextGL::FinalizeShaderLow(const IhxContextShaderPtr& Shader) {
  if (!Shader) return;
  const ThxGLDevicePtr device = Device();
  if (auto effect = ResourceHandleToEffect(Shader->GetHandle()); effect && device) {
    ThxGLSection section(*device);
    effect->Free();
  }
  RemoveResourceHandle(Shader->GetHandle());
  Shader->SetHandle(0);
}

// Only the pixel shader's handle is kept, for BeginFilterPassLow to look up; the first shader is
// ignored.
void ThxContextGL::SetShadersLow(const IhxContextShaderPtr&, const IhxContextShaderPtr& PixelShader) {
  FPixelShaderHandle = PixelShader ? PixelShader->GetHandle() : 0;
}

bool ThxContextGL::BeginFilterPassLow(int32_t Pass) {
  IhxContextFilterPtr filter = GetCurrentFilter();
  if (!GetValid() || !filter) return false;
  std::shared_ptr<ThxGLEffect> effect = ResourceHandleToEffect(FPixelShaderHandle);
  if (!effect) return false;
  // An effect's passes are its own; a shader of a shader filter is one pass.
  const IhxContextShaderPtr shader = filter->GetPixelShader();
  // Pass 2 of a shader filter therefore still runs program 0, while an effect with two passes
  // refuses it.
  const int32_t index = shader && shader->GetShaderType() == stShader ? 0 : Pass;
  if (index < 0 || size_t(index) >= effect->Passes.size()) return false;
  FPassEffect = std::move(effect);
  FPassIndex = index;
  // Variables of the previous pass must not reach this one, so they have to be set after the pass
  // begins.
  FPassVariables = {};
  return true;
}

void ThxContextGL::EndFilterPassLow() {
  FPassEffect.reset();
  FPassIndex = -1;
  FPassVariables = {};
}

// One overload for each value type. Values are stored by name, with their type, until Draw sends
// them; outside an open pass they are dropped.
#define ZV_GL_VARIABLE(TYPE)                                                                              \
  void ThxContextGL::SetShaderVariableLow(TContextShaderKind, const std::string& Name, TYPE Value) {     \
    if (FPassEffect) FPassVariables.Set(Name, Value);                                                     \
  }
ZV_GL_VARIABLE(int32_t)
ZV_GL_VARIABLE(float)
ZV_GL_VARIABLE(bool)
ZV_GL_VARIABLE(const TMatrix3D&)
ZV_GL_VARIABLE(const IhxTexturePtr&)
#undef ZV_GL_VARIABLE

void ThxContextGL::SetShaderVariableColorLow(TContextShaderKind, const std::string& Name, TAlphaColor Value) {
  // The wrapper keeps a colour distinct from a plain number, so that SetUniform sends it as four
  // floats.
  if (FPassEffect) FPassVariables.Set(Name, ThxFilterColor{Value});
}

}  // namespace zv
