// Effect files: the wrapper parser, the compile of Direct3D 9 HLSL into GL
// programs stored in a ".dfx", and three effects of our own (a cross-fade
// with a parameter, a soft-edged radial wipe, a two-pass blur) run on the
// GL device at progress 0, 0.5 and 1 against a CPU reference of the same
// formula.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "HX.DXDFXFile.h"
#include "HX.EffectCompiler.h"
#include "gl_fixture.h"
#include "softdraw_fixture.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// The patterns below store a coordinate times 4 in a byte. The largest is 63 * 4 = 252; a size
// above 64 would spill into the next channel.
constexpr int kSize = 64;

std::string Effect(const std::string& name) { return test::TestData("transitions/" + name + ".fx"); }

// Reads the bytes unchanged; a file that can't be opened gives an empty string.
std::string Read(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(EffectSource, TheWrapperGivesTechniquePassesStatesAndSamplers) {
  ThxEffectSource source;
  std::string error;
  ASSERT_TRUE(ParseEffectSource(Read(Effect("blur2pass")), source, error)) << error;
  EXPECT_EQ(source.Technique, "BlurThrough");
  ASSERT_EQ(source.Passes.size(), 2u);
  EXPECT_EQ(source.Passes[0].PixelEntry, "AcrossPS");
  EXPECT_EQ(source.Passes[1].Name, "Down");
  EXPECT_EQ(source.Passes[1].States.size(), 3u);
  ASSERT_EQ(source.Samplers.size(), 2u);
  EXPECT_EQ(source.Samplers[1].Register, 1);
  // The wrapper's parts must be gone from the code, because what remains is the shader text alone.
  EXPECT_EQ(source.Code.find("technique"), std::string::npos);
  EXPECT_EQ(source.Code.find("sampler_state"), std::string::npos);
  // Initial values, also behind an annotation; a static one is the
  // compiler's.
  ASSERT_TRUE(ParseEffectSource("float Dip < string UIName = \"Dip\"; > = 0.5;\nfloat4 Tint = float4(1, -0.5, 0, 1);\n"
                                "static float K = 2;\nbool On = true;\n"
                                "float4 PS() : COLOR0 { return Tint * Dip * K; }\n"
                                "technique T { pass P { PixelShader = compile ps_2_0 PS(); } }\n",
                                source, error))
      << error;
  // Values are lists of floats whatever the type, so true becomes 1. K is missing because it is
  // static, and the order is that of the source.
  const std::vector<std::pair<std::string, std::vector<float>>> defaults = {
      {"Dip", {0.5f}}, {"Tint", {1, -0.5f, 0, 1}}, {"On", {1}}};
  EXPECT_EQ(source.Defaults, defaults);

  // The compilers' line numbers stay the source's.
  ThxEffectProgram program;
  std::string messages;
  EXPECT_FALSE(CompileEffectSource(Read(Effect("broken")), program, messages));
  EXPECT_NE(messages.find("Progres"), std::string::npos) << messages;
  EXPECT_NE(messages.find(":8:"), std::string::npos) << messages;

  // Each source is paired with a part of the message it must give: no technique at all, a shader
  // without a compile clause, a pass or technique left open, and a comment left open.
  const std::pair<const char*, const char*> malformed[] = {
      {"float4 PS() : COLOR0 { return 1; }\n", "no technique"},
      {"technique T { pass P { PixelShader = PS; } }\n", "compile ps_"},
      {"technique T { pass P { PixelShader = compile ps_2_0 PS(); }\n", "not closed"},
      {"/* open", "not closed"},
  };
  for (const auto& [text, reason] : malformed) {
    EXPECT_FALSE(ParseEffectSource(text, source, error)) << text;
    EXPECT_NE(error.find(reason), std::string::npos) << error;
  }
}

TEST(EffectFile, ABrokenSourceMakesNoFileAndAChangedOneIsNotCurrent) {
  test::TempDir dir;
  std::string errors;
  EXPECT_FALSE(MakeDFXFile(Effect("broken"), dir.file("broken.dfx"), errors));
  EXPECT_NE(errors.find("Progres"), std::string::npos) << errors;
  // A failed compile must not leave a partial file that could later be taken for a result.
  EXPECT_FALSE(std::filesystem::exists(dir.file("broken.dfx")));

  const std::string source = dir.file("crossfade.fx"), dfx = dir.file("crossfade.dfx");
  std::filesystem::copy_file(Effect("crossfade"), source);
  ASSERT_TRUE(MakeDFXFile(source, dfx, errors)) << errors;
  EXPECT_TRUE(DFXFileIsCurrent(dfx, source));
  // The temporary stream closes at the end of this statement, so its write can't change the file's
  // time after the next line sets it. The time is moved by hand because a write soon after the
  // copy might leave it equal.
  std::ofstream(source, std::ios::app) << "\n// changed\n";
  std::filesystem::last_write_time(source, std::filesystem::last_write_time(source) + std::chrono::seconds(2));
  EXPECT_FALSE(DFXFileIsCurrent(dfx, source));
}

// ---- Runs against a CPU reference ---------------------------------------------------

struct RGBA {
  // Channels run from 0 to 1 and are kept in double, so rounding happens once, in Pack.
  double R, G, B, A;
};

// Red grows to the right and green downwards, with fixed blue: pixel (10, 5) is 0xFF281420.
// Outgoing puts x into blue and inverts green, giving 0xFF30EB28 there. Exchanged pictures or a
// mirrored axis therefore change the result.
uint32_t Incoming(int x, int y) { return 0xFF000000u | uint32_t(x * 4) << 16 | uint32_t(y * 4) << 8 | 0x20u; }
uint32_t Outgoing(int x, int y) { return 0xFF000000u | 0x300000u | uint32_t(255 - y * 4) << 8 | uint32_t(x * 4); }

RGBA Unpack(uint32_t p) {
  return {double((p >> 16) & 0xFF) / 255, double((p >> 8) & 0xFF) / 255, double(p & 0xFF) / 255, double(p >> 24) / 255};
}

// The clamp keeps a value outside 0 to 1 from spilling into a neighbouring channel. Rounding is to
// the nearest: 0.5 gives 127.5 and so 128.
uint32_t Pack(const RGBA& c) {
  auto b = [](double v) { return uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  return b(c.A) << 24 | b(c.R) << 16 | b(c.G) << 8 | b(c.B);
}

// Gives a at t = 0 and b at t = 1, alpha included.
RGBA Mix(const RGBA& a, const RGBA& b, double t) {
  return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t, a.A + (b.A - a.A) * t};
}

// A bilinear, clamped read of a pattern at (u, v).
RGBA Bilinear(uint32_t (*Pattern)(int, int), double u, double v) {
  // Texel centres lie at half positions, so u = 0.5 gives 31.5, midway between texels 31 and 32.
  const double x = u * kSize - 0.5, y = v * kSize - 0.5;
  // Floor rather than a plain cast: u = 0 gives x = -0.5, which must become -1 so that the
  // fraction is 0.5 and not negative. The clamp in at() then reads texel 0 for both neighbours.
  const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
  const double tx = x - x0, ty = y - y0;
  auto at = [&](int i, int j) { return Unpack(Pattern(std::clamp(i, 0, kSize - 1), std::clamp(j, 0, kSize - 1))); };
  return Mix(Mix(at(x0, y0), at(x0 + 1, y0), tx), Mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), tx), ty);
}

using Reference = std::function<RGBA(double u, double v, double p)>;

std::vector<uint32_t> ReferencePicture(const Reference& f, double p) {
  std::vector<uint32_t> out;
  // Top line first and sampled at pixel centres, the same order in which TexturePixels returns the
  // drawn picture.
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) out.push_back(Pack(f((x + 0.5) / kSize, (y + 0.5) / kSize, p)));
  return out;
}

IhxTexturePtr PatternTexture(IhxContext& c, uint32_t (*Pattern)(int, int)) {
  std::vector<uint32_t> pixels;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) pixels.push_back(Pattern(x, y));
  IhxTexturePtr t = c.CreateTexture2(kSize, kSize, TPixelFormat::BGRA, {rtTexture}, nullptr);
  t->UpdateTexture(pixels.data(), kSize * 4);
  return t;
}

// One frame of the transition at Progress; empty when it did not run.
std::vector<uint32_t> RunTransition(const IhxContextPtr& c, const std::string& Dfx, float Progress,
                          const std::vector<std::pair<std::string, float>>& Values) {
  // Needs both uses: the transition draws into it, and its pixels are read back as a texture.
  IhxTexturePtr target = c->CreateTexture2(kSize, kSize, TPixelFormat::BGRA, {rtTexture, rtRenderTarget}, nullptr);
  const IhxTexturePtr in = PatternTexture(*c, Incoming), out = PatternTexture(*c, Outgoing);
  c->SetRenderTarget(target);
  c->GetDims()->SetScreenSize(float(kSize), float(kSize), 96);
  c->ResetAllMatrix();
  c->ResetStates();
  // Starts transparent, so pixels that the step misses differ from the opaque reference.
  c->Clear(0);
  ThxDXDFXFile transition(Dfx);
  if (transition.Init(c, kSize, kSize) != 0) return {};
  // Set after Init, because the values go to the filter that is there only once Init has
  // succeeded. Names left out keep the effect's initial values.
  for (const auto& [name, value] : Values) transition.Filter()->SetFilterValuesAsFloat(name, value);
  // The outgoing picture comes first, the incoming one second.
  if (!transition.Step(Progress, out, in)) return {};
  // The target is unbound before its pixels are read.
  c->SetRenderTarget(nullptr);
  return test::TexturePixels(target);
}

// An effect's file name, the parameters to set and the same effect written as a formula over u, v
// and progress.
struct Case {
  const char* Name;
  std::vector<std::pair<std::string, float>> Values;
  Reference Formula;
};

std::vector<Case> Cases() {
  // Reads the texel that contains the point. At a pixel centre (x + 0.5) / 64 * 64 cuts down to x,
  // so no filtering takes part.
  auto point = [](uint32_t (*pattern)(int, int), double u, double v) {
    return Unpack(pattern(std::clamp(int(u * kSize), 0, kSize - 1), std::clamp(int(v * kSize), 0, kSize - 1)));
  };
  return {
      {"crossfade", {{"Dip", 0.75f}},
       [=](double u, double v, double p) {
         RGBA c = Mix(point(Outgoing, u, v), point(Incoming, u, v), p);
         // The term 4 * p * (1 - p) is 0 at both ends and 1 in the middle, so the picture darkens
         // to 1 - 0.75 = 0.25 at p = 0.5 and is undimmed at 0 and 1.
         const double k = 1 - 0.75 * 4 * p * (1 - p);
         return RGBA{c.R * k, c.G * k, c.B * k, c.A * k};
       }},
      // No value set: the effect's own initial value (Dip = 0.5).
      {"crossfade", {},
       [=](double u, double v, double p) {
         RGBA c = Mix(point(Outgoing, u, v), point(Incoming, u, v), p);
         const double k = 1 - 0.5 * 4 * p * (1 - p);
         return RGBA{c.R * k, c.G * k, c.B * k, c.A * k};
       }},
      {"radialwipe", {{"Softness", 0.25f}},
       [=](double u, double v, double p) {
         // Divided by half the diagonal, so the distance is 0 in the centre and 1 in the corners.
         const double d = std::hypot(u - 0.5, v - 0.5) / 0.70710678;
         // The factor 1.25 is 1 plus the softness: at p = 1 even a corner reaches (1.25 - 1) /
         // 0.25 = 1, and at p = 0 nothing has started. At p = 0.5 the edge runs from distance
         // 0.375 to 0.625.
         const double t = std::clamp((p * 1.25 - d) / 0.25, 0.0, 1.0);
         return Mix(point(Outgoing, u, v), point(Incoming, u, v), t);
       }},
      {"blur2pass", {{"Amount", 2.0f}},
       [](double u, double v, double p) {
         // At p = 0.5 the step is 0.02, or 1.28 texels, hence the bilinear reads. At both ends it
         // is 0 and the blur vanishes.
         const double step = 0.01 * 2.0 * 4 * p * (1 - p);
         auto mixed = [&](double uu, double vv) { return Mix(Bilinear(Outgoing, uu, vv), Bilinear(Incoming, uu, vv), p); };
         RGBA sum{0, 0, 0, 0};
         // The weights add up to 1, and each direction takes half of them, so brightness is kept.
         const double weights[5] = {0.1, 0.2, 0.4, 0.2, 0.1};
         for (int k = -2; k <= 2; ++k) {
           const double w = weights[k + 2] * 0.5;
           const RGBA a = mixed(u + k * step, v), b = mixed(u, v + k * step);
           sum = {sum.R + (a.R + b.R) * w, sum.G + (a.G + b.G) * w, sum.B + (a.B + b.B) * w, sum.A + (a.A + b.A) * w};
         }
         return sum;
       }},
  };
}

// On both devices: the software device draws each pass on an off-screen GL
// context and takes the pixels back.
TEST(EffectFile, OurThreeEffectsRunOnBothDevicesAsTheirFormulas) {
  test::ScopedBuiltInFilters filters;
  // Skips the whole test where there is no GL device, so the software device isn't tried there
  // either.
  ZV_GL_CONTEXT(gl);
  test::DrawSetup soft(kSize, kSize);
  test::TempDir dir;
  for (const IhxContextPtr& context : {IhxContextPtr(gl), IhxContextPtr(soft.Context)}) {
    const char* device = context == gl ? "GL" : "software";
    for (const Case& c : Cases()) {
      std::string errors;
      // The two crossfade cases share this path, as do both devices, so the file is made again
      // over the earlier one.
      const std::string dfx = dir.file(std::string(c.Name) + ".dfx");
      ASSERT_TRUE(MakeDFXFile(Effect(c.Name), dfx, errors)) << c.Name << ": " << errors;
      for (float p : {0.0f, 0.5f, 1.0f}) {
        const auto drawn = RunTransition(context, dfx, p, c.Values);
        // An empty picture means that Init or Step failed, which is reported apart from wrong
        // pixels.
        ASSERT_FALSE(drawn.empty()) << c.Name << " did not run on the " << device << " device";
        // Of the 4096 pixels at most 20 may be off by more than 2 in a channel, which leaves room
        // for differences in rounding and filtering.
        EXPECT_TRUE(test::NearlyEqual(drawn, ReferencePicture(c.Formula, p))) << c.Name << " at " << p << ", " << device;
      }
    }
  }
}

}  // namespace
}  // namespace zv
