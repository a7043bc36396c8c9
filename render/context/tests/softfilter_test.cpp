// Filters and the software device's kernels: named values, passes, the
// shader table, the texture-stage combinations, shrinking and the blur.
#include <gtest/gtest.h>

#include <vector>

#include "HX.ContextFilter.h"
#include "HX.ContextSoft.h"
#include "HX.DXDFXFile.h"
#include "HX.FilterGaussianBlur.h"
#include "HX.FilterShrink.h"
#include "HX.FilterTextureStage.h"
#include "softdraw_fixture.h"

namespace zv {
namespace {

using test::SoftContext;

constexpr TPixelFormat kBGRA = TPixelFormat::BGRA;
using test::PixelTexture;

uint32_t Read(const IhxTexturePtr& t, int x, int y) { return test::ReadPixel(t, x, y); }
IhxTexturePtr Texture(const std::shared_ptr<ThxContextSoft>& c, uint32_t w, uint32_t h,
                      const std::vector<uint32_t>& pixels) {
  return PixelTexture(c, w, h, pixels);
}

// A drawing context with the built-in filters.
struct FilterSetup {
  FilterSetup(uint32_t W, uint32_t H) : S(W, H), Context(S.Draw.Context), Target(S.Draw.Target) {}
  ThxVertexBuffer Quad(float W, float H) const { return S.Draw.Quad(0, 0, W, H); }
  // Must stay the first member: members are initialised in declaration order, and the two
  // references below bind to objects inside it. A copied FilterSetup would still refer to the
  // original's context and target.
  test::FilteredDrawSetup S;
  std::shared_ptr<ThxContextSoft>& Context;
  IhxTexturePtr& Target;
};

TEST(ContextFilterValues, NamesIgnoreCaseKeepTheirPlaceAndReadAsTheirType) {
  ThxFilterShrink filter;
  filter.SetFilterValuesAsFloat("radius", 12.5f);
  filter.SetFilterValuesAsInteger("Width", 640);
  // Writing under another spelling replaces the value in its place: there are still two items, and
  // the first keeps the name it was created with, "radius".
  filter.SetFilterValuesAsFloat("RADIUS", 30);
  EXPECT_EQ(filter.GetFilterValuesAsFloat("Radius"), 30);
  ASSERT_EQ(filter.Values().Items().size(), 2u);
  EXPECT_EQ(filter.Values().Items()[0].Name, "radius");
  // A name that was not set reads as 0 or as an empty texture instead of throwing.
  EXPECT_EQ(filter.GetFilterValuesAsFloat("never"), 0);
  EXPECT_FALSE(filter.GetFilterValuesAsTexture("never"));
  EXPECT_EQ(filter.GetFilterValuesAsFloat("Width"), 640);  // an integer reads as a float without loss
  // Radius was stored as the float 30. It converts because it has no fraction; 2.5 below does not
  // and throws instead of being rounded.
  EXPECT_EQ(filter.GetFilterValuesAsInteger("Radius"), 30);
  filter.SetFilterValuesAsFloat("Radius", 2.5f);
  EXPECT_THROW(filter.GetFilterValuesAsInteger("Radius"), EInvalidCast);
  EXPECT_THROW(filter.GetFilterValuesAsColor("Width"), EInvalidCast);
}

TEST(ContextFilterValues, ReleasedTexturesLeaveTheNamesAndStatesComeBack) {
  auto c = SoftContext();
  ThxFilterShrink filter;
  filter.SetFilterValuesAsTexture("SrcTexture", Texture(c, 1, 1, {0}));
  filter.SetFilterValuesAsInteger("Alpha", 7);
  // The saved state holds on to the texture itself, which is why it can be given back after
  // ReleaseTextures has emptied the value.
  auto state = filter.SaveState();
  filter.ReleaseTextures();
  // Only the texture goes: its name stays in the list, and values of other kinds keep their
  // contents.
  EXPECT_TRUE(filter.GetValueExists("SrcTexture"));
  EXPECT_FALSE(filter.GetFilterValuesAsTexture("SrcTexture"));
  EXPECT_EQ(filter.GetFilterValuesAsInteger("Alpha"), 7);
  // Restoring takes over the state and leaves the caller's pointer empty, so one saved state can
  // be restored once.
  filter.RestoreState(state);
  EXPECT_FALSE(state);
  EXPECT_TRUE(filter.GetFilterValuesAsTexture("SrcTexture"));
  std::unique_ptr<ThxFilterState> none;
  filter.RestoreState(none);  // changes nothing
  EXPECT_TRUE(filter.GetFilterValuesAsTexture("SrcTexture"));
}

TEST(ContextFilterPasses, APassBeyondAShaderFilterFailsAndAnEffectServesEveryPass) {
  auto c = SoftContext();
  auto blur = ThxFilterGaussianBlur::Create(c);
  ASSERT_TRUE(blur);
  EXPECT_EQ(blur->GetFilterType(), ftShader);
  // The refused pass leaves no trace: the current pass stays at -1, so there is nothing for an
  // EndPass to close.
  EXPECT_FALSE(blur->BeginPass(5));
  EXPECT_EQ(std::dynamic_pointer_cast<ThxContextFilter>(blur)->CurrentPass(), -1);
  auto shrink = ThxFilterShrink::Create(c);
  ASSERT_TRUE(shrink);
  // BeginPass also makes the filter the context's current one, and EndPass clears that again.
  // Draws in between run through the filter's shader.
  ASSERT_TRUE(shrink->BeginPass(1));
  EXPECT_TRUE(shrink->GetPixelShader());
  EXPECT_EQ(c->GetCurrentFilter(), shrink);
  shrink->EndPass();
  EXPECT_FALSE(c->GetCurrentFilter());
}

// Handles count from 1, and adding the same kernel twice gives two separate entries. After 1 and 2
// are given out and 1 is removed, the next addition fills the gap with 1 before the table grows to
// 3.
TEST(ContextFilterPasses, TheShaderTableReusesFreedHandlesFromTheStart) {
  auto c = SoftContext();
  const uintptr_t first = c->AddResourceHandle(FindSoftKernel("shrink"));
  EXPECT_EQ(first, 1u);
  EXPECT_EQ(c->AddResourceHandle(FindSoftKernel("shrink")), 2u);
  c->RemoveResourceHandle(first);
  // A freed handle, the zero handle and one beyond the table each yield no kernel, so stale
  // handles can be looked up without a check beforehand.
  EXPECT_FALSE(c->ResourceHandleToKernel(first));
  EXPECT_FALSE(c->ResourceHandleToKernel(0));
  EXPECT_FALSE(c->ResourceHandleToKernel(99));
  EXPECT_EQ(c->AddResourceHandle(FindSoftKernel("shrink")), 1u);
}

TEST(ContextFilterPasses, AShaderWithoutASoftwareSourceDoesNotInitialise) {
  auto c = SoftContext();
  TContextShaderSource other;
  // This shader carries a GLSL source only, so the software device finds nothing to run. The
  // second one below has a software source whose kernel name is not known; both must fail at
  // InitShader.
  other.Arch = TContextShaderArch::GLSL;
  auto glsl =
      std::make_shared<ThxContextShader>(TContextShaderKind::PixelShader, TContextShaderSourceArray{other});
  EXPECT_FALSE(c->InitShader(glsl));
  auto unknown = std::make_shared<ThxContextShader>(
      TContextShaderKind::PixelShader, TContextShaderSourceArray{SoftKernelSource("no such kernel")});
  EXPECT_FALSE(c->InitShader(unknown));
  // A failed initialisation leaves the handle at 0, which the shader table does not give out.
  EXPECT_EQ(unknown->GetHandle(), 0u);
}

// Each distance is split into a whole number of steps and a step size in texture coordinates.
// DistX 2.5 gives 2 steps of 2.5 / 2 / 1000 = 0.00125, DistY 3 gives 3 steps of 3 / 3 / 10 = 0.1,
// so steps times size still spans the full distance.
TEST(ShrinkFilter, TheDistancesBecomeWholeStepsOfSourcePixels) {
  FilterSetup s(2, 2);
  auto shrink = std::dynamic_pointer_cast<ThxContextFilter>(s.Context->ShrinkFilter());
  ASSERT_TRUE(shrink);
  // Only the texture's size enters the calculation, so it is created without pixels.
  shrink->SetFilterValuesAsTexture("SrcTexture",
                                   s.Context->CreateTexture2(1000, 10, kBGRA, {rtTexture}, nullptr));
  shrink->SetFilterValuesAsFloat("DistX", 2.5f);
  shrink->SetFilterValuesAsFloat("DistY", 3.0f);
  shrink->SetFilterValuesAsInteger("Alpha", 51);
  // The pass has to be open before the variables are updated, because variables set outside a pass
  // are dropped.
  ASSERT_TRUE(shrink->BeginPass(0));
  shrink->UpdateFilterVariables();
  const ThxSoftVariables& v = s.Context->PassVariables();
  EXPECT_EQ(v.Integer("DistanceX"), 2);
  EXPECT_EQ(v.Integer("DistanceY"), 3);
  EXPECT_FLOAT_EQ(v.Float("SrcPixelSizeX"), 0.00125f);
  EXPECT_FLOAT_EQ(v.Float("SrcPixelSizeY"), 0.1f);
  // Alpha goes in as a byte and reaches the kernel as a fraction: 51 / 255 = 0.2.
  EXPECT_FLOAT_EQ(v.Float("Alpha"), 0.2f);
  shrink->EndPass();
}

TEST(ShrinkFilter, AShrunkTextureAveragesItsPixelsAndTakesTheAlpha) {
  FilterSetup s(2, 2);
  // With a uniform texture any correct average gives the same grey back, so weights that do not
  // add up to one show as a changed colour.
  auto tex = Texture(s.Context, 4, 4, std::vector<uint32_t>(16, 0xFF808080));
  const ThxVectorRectF dst = ThxVectorRectF::Create({0, 0}, 2, 2);
  s.Context->RenderTexture(tex, dst, dst, true, false, 0);
  EXPECT_EQ(Read(s.Target, 0, 0), 0xFF808080u);
  EXPECT_EQ(Read(s.Target, 1, 1), 0xFF808080u);
  // The next result is translucent and would otherwise be blended over the pixels of the first
  // draw.
  s.Context->Clear(0);
  // The last argument is the opacity. 128 / 255 takes alpha from 0xFF to 0x80 and each colour from
  // 0x80 to 0x40, as premultiplied pixels need.
  s.Context->RenderTexture(tex, s.Quad(2, 2), dst, true, false, 0, 128);
  EXPECT_EQ(Read(s.Target, 0, 0), 0x80404040u);  // "Alpha" scales all four channels
}

TEST(TextureStage, TheSixCombinationsOfTheStageCodes) {
  struct Case {
    const char* Name;
    uint32_t ColorOp, ColorArg1, ColorArg2, AlphaOp, AlphaArg1, AlphaArg2;
    uint32_t Expected;
  };
  // Texture 0x80402010, vertex colour opaque green, factor 0x80808080.
  const Case cases[] = {
      {"textured (the default)", 1, 16, 0, 1, 16, 0, 0x80402010},
      {"vertex colour (fills)", 1, 4, 0, 1, 4, 0, 0xFF00FF00},
      {"the texture's alpha as grey", 1, 48, 0, 0, 0, 0, 0x80808080},
      {"vertex colour, texture alpha times the factor's", 1, 4, 0, 2, 16, 8, 0x4000FF00},
      {"texture times the factor", 2, 16, 8, 2, 16, 8, 0x40201008},
      // A straight-alpha layer at an opacity: its colour kept, its alpha scaled.
      {"texture colour, texture alpha times the factor's", 1, 16, 0, 2, 16, 8, 0x40402010},
  };
  // As the table shows, operation 1 passes its first argument on and operation 2 multiplies both.
  // With the factor 0x80 the product halves a channel: 0x80 * 0x80 / 255 = 0x40, 0x40 becomes
  // 0x20, 0x20 becomes 0x10 and 0x10 becomes 0x08.
  for (const Case& c : cases) {
    // A fresh context for each case keeps stage states and pixels of the previous one from leaking
    // in.
    FilterSetup s(1, 1);
    auto tex = Texture(s.Context, 1, 1, {0x80402010});
    // The stage's result is stored unblended, so its alpha can be compared exactly.
    s.Context->SetRenderState(rsAlphaBlend, rsvFalse);
    s.Context->SetTFactorColor(0x80808080);
    s.Context->SetTextureStageState(tssColorOp, c.ColorOp);
    s.Context->SetTextureStageState(tssColorArg1, c.ColorArg1);
    s.Context->SetTextureStageState(tssColorArg2, c.ColorArg2);
    s.Context->SetTextureStageState(tssAlphaOp, c.AlphaOp);
    s.Context->SetTextureStageState(tssAlphaArg1, c.AlphaArg1);
    s.Context->SetTextureStageState(tssAlphaArg2, c.AlphaArg2);
    ThxVertexBuffer quad = s.Quad(1, 1);
    // Opaque green appears in neither the texture nor the factor, so a case that picks the vertex
    // colour by mistake stands out.
    quad.SetColor(0xFF00FF00);
    s.Context->RenderTexture(tex, quad, tsampv_Point);
    EXPECT_EQ(Read(s.Target, 0, 0), c.Expected) << c.Name;
  }
}

TEST(TextureStage, AlphaOnlyDrawingShowsTheTexturesAlphaAsGrey) {
  FilterSetup s(1, 1);
  auto tex = Texture(s.Context, 1, 1, {0x80402010});
  const ThxVectorRectF r = ThxVectorRectF::Create({0, 0}, 1, 1);
  // The second flag asks for alpha only. The texel's colour 0x402010 must vanish, and its alpha
  // 0x80 fill all four channels.
  s.Context->RenderTexture(tex, r, r, false, true, 0);
  EXPECT_EQ(Read(s.Target, 0, 0), 0x80808080u);
}

// The blur amount is 6.8 percent of the radius: 50 gives 3.4. Pass 0 divides the width by it, 640
// / 3.4 = 188.24, and pass 1 the height, 480 / 3.4 = 141.18.
TEST(GaussianBlur, WidthIsTheAxisExtentOverTheBlurAmount) {
  auto c = SoftContext();
  auto blur = std::dynamic_pointer_cast<ThxFilterGaussianBlur>(ThxFilterGaussianBlur::Create(c));
  ASSERT_TRUE(blur);
  blur->SetFilterValuesAsFloat("Radius", 50);
  blur->SetFilterValuesAsInteger("Width", 640);
  blur->SetFilterValuesAsInteger("Height", 480);
  EXPECT_NEAR(blur->PassWidth(0), 188.24f, 0.005f);
  EXPECT_NEAR(blur->PassWidth(1), 141.18f, 0.005f);
}

TEST(GaussianBlur, AFailedCreationIsTriedAgainLater) {
  EXPECT_FALSE(ThxFilterGaussianBlur::Create(nullptr));
  auto invalid = ThxContextSoft::Create();  // no device yet
  EXPECT_FALSE(ThxFilterGaussianBlur::Create(invalid) && invalid->GetValid());
  // Succeeding after the attempt with no context shows that a failure is not remembered.
  EXPECT_TRUE(ThxFilterGaussianBlur::Create(SoftContext()));
}

TEST(GaussianBlur, APassSpreadsALineSymmetricallyAndKeepsItsWeight) {
  FilterSetup s(32, 1);
  std::vector<uint32_t> pixels(32, 0);
  // A single white texel makes the output the kernel's own weights, which the checks below read
  // from the alpha channel.
  pixels[16] = 0xFFFFFFFF;
  auto tex = Texture(s.Context, 32, 1, pixels);
  auto blur = ThxFilterGaussianBlur::Create(s.Context);
  blur->SetFilterValuesAsFloat("Radius", 100.0f / 6.8f);  // one texel per tap
  blur->SetFilterValuesAsInteger("Width", 32);
  blur->SetFilterValuesAsInteger("Height", 1);
  // The filter takes its source as a named value, since the draw below passes vertices only.
  blur->SetFilterValuesAsTexture("Texture", tex);
  // Blending is off so that the pixels are the kernel's output as it was computed.
  s.Context->SetRenderState(rsAlphaBlend, rsvFalse);
  ASSERT_TRUE(blur->BeginPass(0));
  s.Context->DrawPrimitive(TPrimitivesKind::Triangles, s.Quad(32, 1));
  blur->EndPass();
  int total = 0;
  for (int x = 0; x < 32; ++x) total += int(Read(s.Target, x, 0) >> 24);
  // The weights should add up to one, so the spread alphas add up to the original 255. The
  // tolerance of 8 leaves room for rounding each pixel to 8 bits.
  EXPECT_NEAR(total, 255, 8);
  EXPECT_EQ(Read(s.Target, 15, 0), Read(s.Target, 17, 0));
  // Alpha must fall with the distance from the line, from 16 to 15 to 13, and be zero at pixel 0,
  // out of the kernel's reach.
  EXPECT_GT(Read(s.Target, 16, 0) >> 24, Read(s.Target, 15, 0) >> 24);
  EXPECT_GT(Read(s.Target, 15, 0) >> 24, Read(s.Target, 13, 0) >> 24);
  EXPECT_EQ(Read(s.Target, 0, 0), 0u);
}

TEST(ContextFilterPasses, AHalfTransparentRedVariableReachesTheKernelAsItsFourChannels) {
  auto c = SoftContext();
  auto shrink = ThxFilterShrink::Create(c);
  ASSERT_TRUE(shrink->BeginPass(0));
  // Red is given at full strength with alpha 128. The channels must arrive as they are: a
  // premultiplied colour would read red as about 0.5 instead of 1.
  c->SetShaderVariableColor(TContextShaderKind::PixelShader, "Tint", 0x80FF0000);
  const ThxSoftColor tint = SoftAlphaColor(c->PassVariables().Color("Tint"));
  EXPECT_FLOAT_EQ(tint.R, 1);
  EXPECT_FLOAT_EQ(tint.G, 0);
  EXPECT_FLOAT_EQ(tint.B, 0);
  EXPECT_FLOAT_EQ(tint.A, 128.0f / 255.0f);
  shrink->EndPass();
  // Outside a pass variables go nowhere.
  c->SetShaderVariable(TContextShaderKind::PixelShader, "Late", 1);
  EXPECT_EQ(c->PassVariables().Integer("Late"), 0);
}

TEST(TransitionFilter, EveryValueReachesTheProgramUnderItsNameOnEachPass) {
  auto c = SoftContext();
  // The kernel only has to be one that initialises. The test draws nothing and reads the variables
  // of the pass.
  auto shader = std::make_shared<ThxContextShader>(
      TContextShaderKind::PixelShader, TContextShaderSourceArray{SoftKernelSource("TextureStage")});
  auto filter = ThxTransitionFilter::Create(c, shader);
  ASSERT_TRUE(filter);
  filter->SetFilterValuesAsFloat("Progress", 0.25f);
  filter->SetFilterValuesAsInteger("direction", 1);
  filter->SetFilterValuesAsInteger("Direction", 3);  // the same value
  filter->SetFilterValuesAsPoint("Centre", {1, 2});  // points do not reach a program
  ASSERT_TRUE(filter->BeginPass(0));
  // Values set on the filter reach the program here, inside the open pass. Both spellings of
  // "direction" are one value, so the later 3 wins and is found under a third spelling.
  filter->UpdateFilterVariables();
  EXPECT_FLOAT_EQ(c->PassVariables().Float("Progress"), 0.25f);
  EXPECT_EQ(c->PassVariables().Integer("DIRECTION"), 3);
  // A name the program did not receive reads as 0, which is how the missing point shows.
  EXPECT_EQ(c->PassVariables().Integer("Centre"), 0);
  filter->EndPass();
  // Without a shader there is no filter: the result is empty and nothing is thrown.
  EXPECT_FALSE(ThxTransitionFilter::Create(c, nullptr));
}

}  // namespace
}  // namespace zv
