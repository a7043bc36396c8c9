// The drawing half of the context base over the recording device: view-port
// clipping and half-pixel alignment, texture-stage emulation, the shrink
// path, masks and alpha-only drawing, rectangles, filter passes and
// textures made from bitmaps and streams.
#include <gtest/gtest.h>

#include <algorithm>

#include "HX.Streams.h"
#include "context_fixture.h"

namespace zv {
namespace {

using test::InitialisedContext;
using test::Matching;
using test::ScopedRecordingFilters;

// A context drawing into a 200 x 100 output window.
std::shared_ptr<ThxContextRecording> DrawingContext() {
  auto context = InitialisedContext();
  context->GetDims()->SetScreenSize(200, 100, 96);
  context->GetDims()->SetOutputSize(ThxVectorRectF::Create(0, 0, 200, 100));
  // Take hands over the recorded lines and empties the recorder, so the calls made during this
  // setup stay out of what a test compares.
  context->Recorder()->Take();
  return context;
}

// The corners are output pixels that the context's dimensions turn into world units, so the sizes
// must be set before this is called.
ThxVertexBuffer ScreenQuad(ThxContextRecording& context, float left, float top, float right, float bottom) {
  return ThxVertexBuffer::Create3D(
      context.GetDims()->ScreenToWorldPaint(ThxVectorRectF::Create(left, top, right, bottom)));
}

// Compares whole lines, so the same state with another value does not count; Matching picks lines
// by only a part of them.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(ContextDraw, WithoutAViewPortEveryVertexMovesByHalfAPixel) {
  auto context = DrawingContext();
  const ThxVertexBuffer quad = ScreenQuad(*context, 0, 0, 100, 100);
  context->DrawPrimitive(TPrimitivesKind::Triangles, quad);
  // Half a pixel is converted to world units because the vertices are compared there. Only the
  // position moves; the texture coordinates must come through unchanged.
  const TPointF half = context->GetDims()->ScreenToWorldPaintDims(TPointF{0.5f, 0.5f});
  const auto drawn = context->LastVertices();
  ASSERT_EQ(drawn.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(drawn[size_t(i)].X, quad.Vertices(i).X - half.X) << i;
    EXPECT_FLOAT_EQ(drawn[size_t(i)].Y, quad.Vertices(i).Y - half.Y) << i;
    EXPECT_FLOAT_EQ(drawn[size_t(i)].U0, quad.TexCoord0(i).X) << i;
  }
}

TEST(ContextDraw, AViewPortClipsQuadsWithMatchingTextureCoordinates) {
  auto context = DrawingContext();
  const ThxVertexBuffer quad = ScreenQuad(*context, 0, 0, 100, 100);
  context->SetViewPort(ThxVectorRectF::Create(0, 0, 50, 100));
  context->DrawPrimitive(TPrimitivesKind::Triangles, quad);
  auto drawn = context->LastVertices();
  ASSERT_EQ(drawn.size(), 4u);
  // The quad runs from x = 0 to 100 and the view port ends at 50, so the cut edge has to carry U =
  // 50 / 100 = 0.5. Had only the positions been clipped, U would still reach 1 and the whole
  // picture would be squeezed into the visible half.
  float maxU = 0;
  for (const auto& v : drawn) maxU = std::max(maxU, v.U0);
  EXPECT_NEAR(maxU, 0.5f, 1e-5);

  // The view port starts at 150 and the quad ends at 100, so nothing is left to draw. The list
  // must come back empty, not with the four vertices of the draw before.
  context->SetViewPort(ThxVectorRectF::Create(150, 0, 200, 100));  // beside the quad
  context->DrawPrimitive(TPrimitivesKind::Triangles, quad);
  EXPECT_TRUE(context->LastVertices().empty());
}

TEST(ContextDraw, TheTextureStageFilterDrawsOnlyWhatTheDefaultsCannot) {
  // Set up before the context, because the context makes its filters together with the device.
  ScopedRecordingFilters filters;
  auto context = DrawingContext();
  const ThxVertexBuffer quad = ScreenQuad(*context, 0, 0, 10, 10);
  context->DrawPrimitive(TPrimitivesKind::Triangles, quad);
  // Taking the lines here also clears them, so the list read after FillRect holds that call alone.
  EXPECT_TRUE(Matching(context->Recorder()->Take(), {"filter stage BeginPass"}).empty());

  context->FillRect(0xFF00FF00, ThxVectorRectF::Create(0, 0, 10, 10));
  const auto lines = context->Recorder()->Take();
  const auto pass = Matching(lines, {"filter stage BeginPass", "BeginFilterPassLow", "DrawPrimitiveLow",
                                     "filter stage EndPass", "EndFilterPassLow"});
  // The filter opens its own pass before the device's pass and is also the first to close, so the
  // two are not nested. The 4 is the vertex count of the rectangle.
  const std::vector<std::string> expected = {"filter stage BeginPass 0", "BeginFilterPassLow 0", "DrawPrimitiveLow 4",
                                             "filter stage EndPass", "EndFilterPassLow"};
  EXPECT_EQ(pass, expected);
  // The quad carries the colour.
  const auto drawn = context->LastVertices();
  ASSERT_EQ(drawn.size(), 4u);
  EXPECT_NE(drawn[0].Color, 0u);
}

TEST(ContextDraw, FillRectLeavesBlendingOffUntilTheNextReset) {
  auto context = DrawingContext();
  context->FillRect(0xFF102030, ThxVectorRectF::Create(0, 0, 10, 10));
  const auto lines = context->Recorder()->Take();
  EXPECT_TRUE(Has(lines, "SetRenderStateLow rsAlphaBlend rsvFalse"));
  EXPECT_TRUE(Has(lines, "SetTextureLow 0 nil"));
  // FillRect does not put blending back: whoever draws something translucent after it has to call
  // ResetStates first, or it is drawn without blending.
  EXPECT_EQ(context->RenderStates().at(rsAlphaBlend), rsvFalse);
  EXPECT_EQ(context->TextureStageStates().at(tssColorArg1), 4u);
  EXPECT_EQ(context->FilterState(), tsampv_Point);
  context->ResetStates();
  EXPECT_EQ(context->RenderStates().at(rsAlphaBlend), rsvTrue);
}

// One destination size and mask for the fixed 1920 x 1080 source; shrinks tells which of the two
// drawing paths must be taken.
struct ShrinkCase {
  float dstW, dstH;
  int mask;
  bool shrinks;
};

TEST(ContextDraw, TheShrinkPathOnlyForARealShrinkWithoutMask) {
  ScopedRecordingFilters filters;
  auto context = DrawingContext();
  auto texture = context->CreateTexture2(1920, 1080, TPixelFormat::BGRA, {rtTexture}, nullptr);
  // 960 x 540 halves both sides and shrinks. 960 x 1080 is smaller in width only and 3840 x 2160
  // is an enlargement, so both go the ordinary way, as does the halved size once mask 1 or 2 is
  // set.
  const ShrinkCase cases[] = {
      {960, 540, 0, true},    {960, 1080, 0, false}, {3840, 2160, 0, false},
      {960, 540, 1, false},   {960, 540, 2, false},
  };
  for (const ShrinkCase& c : cases) {
    context->Recorder()->Take();
    // The quad is the same 10 x 10 in every case, so the choice can only follow the rectangle
    // passed after it and the mask, not the vertices.
    context->RenderTexture(texture, ScreenQuad(*context, 0, 0, 10, 10), ThxVectorRectF::Create(0, 0, c.dstW, c.dstH),
                           true, false, c.mask, 200);
    const auto lines = context->Recorder()->Take();
    const std::string what = std::to_string(int(c.dstW)) + "x" + std::to_string(int(c.dstH)) + " mask " +
                             std::to_string(c.mask);
    // The two checks exclude each other: the shrink filter receives the texture as its SrcTexture
    // value, so stage 0 is given the texture only on the ordinary path.
    EXPECT_EQ(Has(lines, "filter shrink BeginPass 0"), c.shrinks) << what;
    EXPECT_EQ(Has(lines, "SetTextureLow 0 " + test::Id(texture)), !c.shrinks) << what;
    if (c.shrinks) {
      // DistX is 1920 / 960 = 2 and DistY is 1080 / 540 = 2, while the alpha of 200 arrives as
      // passed. The values are set before the pass begins, and the textures are released only
      // after it has ended.
      const std::vector<std::string> expected = {"filter shrink SrcTexture=" + test::Id(texture),
                                                 "filter shrink DistX=2", "filter shrink DistY=2",
                                                 "filter shrink Alpha=200", "filter shrink BeginPass 0",
                                                 "filter shrink EndPass", "filter shrink ReleaseTextures"};
      EXPECT_EQ(Matching(lines, {"filter shrink"}), expected);
    }
  }
}

TEST(ContextDraw, MasksAndAlphaOnlySetTheirBlending) {
  struct Case {
    int mask;
    bool alphaOnly;
    std::vector<std::string> states;
  };
  // Both masks drop the source colour itself and scale what is already in the target. Where the
  // target holds 200, a white mask texel leaves 200 with mask 1 and 0 with mask 2; a black texel
  // does the reverse.
  const Case cases[] = {
      {1, false, {"SetRenderStateLow rsSrcBlend rsvBlendZero", "SetRenderStateLow rsDstBlend rsvBlendSrcColor"}},
      {2, false, {"SetRenderStateLow rsSrcBlend rsvBlendZero", "SetRenderStateLow rsDstBlend rsvBlendInvSrcColor"}},
      {0, true, {"SetRenderStateLow rsBlendOp rsvBlendOpNone"}},
      {3, false, {}},
  };
  auto context = DrawingContext();
  auto texture = context->CreateTexture2(8, 8, TPixelFormat::BGRA, {rtTexture}, nullptr);
  for (const Case& c : cases) {
    // States stay set from one draw to the next, so each case starts from the defaults. The Take
    // that follows drops the lines the reset itself recorded.
    context->ResetStates();
    context->Recorder()->Take();
    context->RenderTexture(texture, ScreenQuad(*context, 0, 0, 8, 8), ThxVectorRectF::Create(0, 0, 8, 8), false,
                           c.alphaOnly, c.mask, 255);
    // The whole list is compared, so one state too many fails as well; for mask 3 no render state
    // may be set at all.
    EXPECT_EQ(Matching(context->Recorder()->Take(), {"SetRenderStateLow"}), c.states) << c.mask;
    if (c.alphaOnly) {
      EXPECT_EQ(context->TextureStageStates().at(tssColorArg1), 48u);
      EXPECT_EQ(context->TextureStageStates().at(tssAlphaOp), 0u);
    }
  }
}

// ---- Filter passes -----------------------------------------------------------------

class TestShader : public IhxContextShader {
 public:
  explicit TestShader(TContextShaderKind Kind) : FKind(Kind) {}
  ThxContextShaderType GetShaderType() const override { return stShader; }
  TContextShaderKind GetKind() const override { return FKind; }
  uintptr_t GetHandle() const override { return FHandle; }
  void SetHandle(uintptr_t Value) override { FHandle = Value; }

 private:
  TContextShaderKind FKind;
  uintptr_t FHandle = 0;
};

// A recording filter with its own two shaders.
class ShadedFilter : public ThxRecordingFilter {
 public:
  using ThxRecordingFilter::ThxRecordingFilter;
  IhxContextShaderPtr GetVertexShader() const override { return FVertex; }
  IhxContextShaderPtr GetPixelShader() const override { return FPixel; }

 private:
  // Both shaders are made with the filter and live as long as it does, so a second pass meets the
  // same two objects and can find them already initialised.
  IhxContextShaderPtr FVertex = std::make_shared<TestShader>(TContextShaderKind::VertexShader);
  IhxContextShaderPtr FPixel = std::make_shared<TestShader>(TContextShaderKind::PixelShader);
};

TEST(ContextFilterPass, APassInitialisesItsShadersOnceAndIsClosedAgain) {
  auto context = DrawingContext();
  auto filter = std::make_shared<ShadedFilter>("fx", context, context->Recorder());
  ASSERT_TRUE(context->BeginFilterPass(filter, 0));
  EXPECT_EQ(context->GetCurrentFilter(), filter);
  context->CommitFilterVariables();
  context->EndFilterPass();
  EXPECT_FALSE(context->GetCurrentFilter());
  // Each shader is initialised before the pair is set, and the pair is set before the device's
  // pass begins. The variables are written inside the pass, and the shaders are taken off after it
  // ends. The filter's own BeginPass does not appear, since the context is driven directly here.
  const std::vector<std::string> expected = {"InitShaderLow",          "InitShaderLow",
                                             "SetShadersLow vertex pixel", "BeginFilterPassLow 0",
                                             "filter fx UpdateFilterVariables", "EndFilterPassLow",
                                             "SetShadersLow nil nil"};
  EXPECT_EQ(context->Recorder()->Take(), expected);

  // Another pass number of the same filter: initialising belongs to the shader, not to the pass.
  ASSERT_TRUE(context->BeginFilterPass(filter, 1));  // the shaders exist now
  context->EndFilterPass();
  EXPECT_TRUE(Matching(context->Recorder()->Take(), {"InitShaderLow"}).empty());
  // Outside a pass there is nothing to commit.
  context->CommitFilterVariables();
  EXPECT_TRUE(context->Recorder()->Take().empty());
  // A null filter is answered with false, so callers must check the result before they draw.
  EXPECT_FALSE(context->BeginFilterPass(nullptr, 0));
}

// ---- Textures ------------------------------------------------------------------------

TEST(ContextTextures, ABitmapBecomesATextureOfItsSizeAndPixels) {
  auto context = DrawingContext();
  // Width and height differ, so swapping them anywhere on the way would show.
  ThxBitmap bitmap(5, 3);
  bitmap.ClearColor(0xFF336699);
  auto texture = context->CreateTexture(bitmap, {rtTexture}, nullptr);
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->GetWidth(), 5u);
  EXPECT_EQ(texture->GetHeight(), 3u);
  EXPECT_EQ(texture->GetContext(), context);
  ThxBitmap back(5, 3);
  texture->CopyTo(back);
  // (4, 2) is the last pixel of a 5 x 3 picture, so the copy has to reach the end of the last row.
  EXPECT_EQ(test::PixelAt(back, 4, 2), 0xFF336699u);

  auto copy = context->CreateTexture2(5, 3, TPixelFormat::BGRA, {rtTexture}, nullptr);
  texture->CopyTo(copy);
  ThxBitmap again(5, 3);
  copy->CopyTo(again);
  EXPECT_EQ(test::PixelAt(again, 0, 0), 0xFF336699u);

  // A bitmap without a size gives a null texture, not one of 0 x 0.
  ThxBitmap empty;
  EXPECT_FALSE(context->CreateTexture(empty, {rtTexture}, nullptr));
}

TEST(ContextTextures, AStreamThatIsNoImageGivesNoTexture) {
  auto context = DrawingContext();
  const std::string junk = "this is not a picture";
  TMemoryStream stream;
  stream.WriteBuffer(junk.data(), int64_t(junk.size()));
  // Writing leaves the position at the end. Without the rewind the loader would see no bytes, and
  // the test would pass without the junk ever being looked at.
  stream.SetPosition(0);
  EXPECT_FALSE(context->CreateTexture(stream, {rtTexture}, nullptr));
}

TEST(ContextTextures, AStreamedPictureBecomesATexture) {
  auto context = DrawingContext();
  ThxBitmap bitmap(4, 2);
  bitmap.ClearColor(0xFF00FF00);
  TMemoryStream encoded;
  bitmap.SaveToStream(encoded, ".png");
  // Back to the start, because loading reads from the current position and saving has moved it
  // behind the picture.
  encoded.SetPosition(0);
  auto texture = context->CreateTexture(encoded, {rtTexture}, nullptr);
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->GetWidth(), 4u);
  EXPECT_EQ(texture->GetHeight(), 2u);
}

}  // namespace
}  // namespace zv
