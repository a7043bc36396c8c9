// The effect compiler: a transition's ".fx" source, written in Direct3D 9
// HLSL as effect files are, turned into GL programs for the GL device.
//
// The effect wrapper (techniques and passes, "VertexShader = compile vs_..
// F()" and "PixelShader = compile ps_.. G()", the render states a pass
// sets, "sampler_state" blocks with their texture and filter and address
// states, "texture" declarations and annotations) is read by a small
// parser of ours (ParseEffectSource); what is left is plain HLSL, which
// glslang's HLSL front end compiles in its Direct3D 9 compatibility mode
// (tex2D, COLOR, POSITION and TEXCOORD semantics) to SPIR-V, and
// SPIRV-Cross turns into GLSL 330 core.
//
// The GLSL keeps the effect's parameter names: every global of the effect
// is a member of one uniform "zv_Global" (set by name, letter case
// ignored, as the context's shader variables are), and every sampler keeps
// its name and the texture stage it reads (its register, else the next
// free one in declaration order). Stage varyings are named by their
// semantic ("zv_TEXCOORD0", "zv_COLOR0"), so that a pass without a vertex
// shader gets the device's fixed transform with the same names, and a
// vertex shader's inputs are the vertex's elements by theirs
// ("zv_in_POSITION0", "zv_in_COLOR0", "zv_in_TEXCOORD0"); VPOS reads
// the pixel's position (top-left origin, as Direct3D 9 gives it).
//
// The compiled form (ThxEffectProgram) is what a ".dfx" file's data column
// holds (WriteEffectProgram, a small JSON document): the first technique's
// passes, each with its programs, samplers and render states. A source
// that does not compile gives no program and the compilers' messages.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zv {

struct ThxEffectSampler {
  std::string Name;     // the GLSL sampler
  int32_t Unit = 0;     // the texture stage it reads
  std::string Texture;  // the effect texture its sampler_state names, else empty
  // ThxSamplerStateValue ordinals; -1: the context's current state.
  int32_t AddressU = -1, AddressV = -1, MinFilter = -1, MagFilter = -1;
};

struct ThxEffectPass {
  std::string Name;
  std::string VertexGLSL;  // empty: the device's fixed transform
  std::string FragmentGLSL;
  // The fragment program's varyings: semantic ("TEXCOORD0") and components.
  std::vector<std::pair<std::string, int32_t>> Inputs;
  std::vector<ThxEffectSampler> Samplers;
  // Render states the pass sets: ThxRenderState and ThxRenderStateValues
  // ordinals.
  std::vector<std::pair<int32_t, int32_t>> States;
  // The initial values of the effect's parameters ("float Dip = 0.5;"),
  // in effect until a value is set by name.
  std::vector<std::pair<std::string, std::vector<float>>> Defaults;
};

struct ThxEffectProgram {
  std::string Technique;
  std::vector<ThxEffectPass> Passes;
};

// One pass as the wrapper gives it.
struct ThxEffectSourcePass {
  std::string Name;
  std::string VertexEntry, VertexProfile;  // empty: none
  std::string PixelEntry, PixelProfile;
  std::vector<std::pair<std::string, std::string>> States;  // as written
};

struct ThxEffectSourceSampler {
  std::string Name;
  int32_t Register = -1;  // "register(sN)", else -1
  std::vector<std::pair<std::string, std::string>> States;  // "Texture" value without its brackets
};

struct ThxEffectSource {
  std::string Code;  // the HLSL without techniques, sampler_state blocks, textures and annotations
  std::string Technique;
  std::vector<ThxEffectSourcePass> Passes;  // of the first technique
  std::vector<ThxEffectSourceSampler> Samplers;
  // Parameters declared with an initial value (numbers, true or false, or
  // a vector's components).
  std::vector<std::pair<std::string, std::vector<float>>> Defaults;
};

// Reads the wrapper; false with the reason (and a line number) when the
// wrapper is malformed or has no technique with a pass.
bool ParseEffectSource(const std::string& Text, ThxEffectSource& Source, std::string& Error);
// Compiles a source's first technique; false with the messages.
bool CompileEffectSource(const std::string& Text, ThxEffectProgram& Program, std::string& Messages);

std::string WriteEffectProgram(const ThxEffectProgram& Program);
// False for bytes that are not a compiled effect program.
bool ReadEffectProgram(const std::string& Bytes, ThxEffectProgram& Program);

// Frees the compiler's process-wide state (at shutdown; a later compile
// sets it up again).
void FinalizeEffectCompiler();

}  // namespace zv
