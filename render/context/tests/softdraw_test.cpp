// The software device's drawing: quads covering exactly their pixels, the
// blend modes with the separate alpha blend and the colour masks, sampling
// with the three address modes and the two filters, the scissor of the
// post view port, view-port clipping, FillRect and thick lines.
#include <gtest/gtest.h>

#include <vector>

#include "HX.ContextSoft.h"
#include "HX.SoftRaster.h"
#include "softdraw_fixture.h"

namespace zv {
namespace {

using test::DrawSetup;
using test::PixelTexture;

IhxTexturePtr Texture(const std::shared_ptr<ThxContextSoft>& c, uint32_t w, uint32_t h,
                      const std::vector<uint32_t>& pixels) {
  return PixelTexture(c, w, h, pixels);
}

// Two quads meet at x = 4. The additive blend turns a shared column drawn by both into 0x80808080,
// and a column skipped by both stays 0, so the one expected value 0x40404040 catches either fault.
TEST(SoftDraw, AQuadOverWholePixelsCoversExactlyThoseAndSharedEdgesAreDrawnOnce) {
  DrawSetup s(8, 8);
  s.Context->SetRenderState(rsSrcBlend, rsvBlendOne);
  s.Context->SetRenderState(rsDstBlend, rsvBlendOne);  // additive: a pixel drawn twice shows it
  // 0x40 per channel leaves headroom: a second draw reads 0x80. A texel of 0xFF could not grow any
  // further and would hide the overlap.
  auto tex = Texture(s.Context, 1, 1, {0x40404040});
  s.Context->RenderTexture(tex, s.Quad(2, 2, 2, 3), tsampv_Point);
  s.Context->RenderTexture(tex, s.Quad(4, 2, 2, 3), tsampv_Point);
  // The whole target is scanned, so a stray pixel outside the two quads fails as well as a missing
  // one inside.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool inside = x >= 2 && x < 6 && y >= 2 && y < 5;
      EXPECT_EQ(s.At(x, y), inside ? 0x40404040u : 0u) << x << "," << y;
    }
}

// The quad has the size of the texture, so each pixel centre falls on a texel centre. There the
// bilinear weights are 1 and 0 and both filters must return the bare texel; an offset of half a
// texel would show as a mix of neighbours under the linear filter.
TEST(SoftDraw, EachPixelReadsTheCentreOfItsTexelWithEitherFilter) {
  for (ThxSamplerStateValue filter : {tsampv_Point, tsampv_Linear}) {
    DrawSetup s(4, 2);
    std::vector<uint32_t> texels;
    // Eight different blues, 0xFF000010 to 0xFF000080, in row order, so a swapped or repeated
    // texel cannot pass.
    for (uint32_t i = 1; i <= 8; ++i) texels.push_back(0xFF000000u | 0x10u * i);
    auto tex = Texture(s.Context, 4, 2, texels);
    s.Context->RenderTexture(tex, s.Quad(0, 0, 4, 2), filter);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(s.At(i % 4, i / 4), texels[size_t(i)]) << filter << " " << i;
  }
}

TEST(SoftDraw, BilinearMagnificationBlendsNeighboursAndTheAddressModeDecidesTheEdge) {
  struct Case {
    ThxSamplerStateValue Address;
    uint32_t Left, Right;  // the outermost pixels of a 1 x 2 texture magnified to 4 x 1
  };
  // Texels 0x00 and 0xFF (blue, opaque). Pixel centres read u = 1/8 .. 7/8.
  const Case cases[] = {
      {tsampv_Clamp, 0xFF000000, 0xFF0000FF},
      {tsampv_Wrap, 0xFF000040, 0xFF0000BF},
      {tsampv_Border, 0xBF000000, 0xBF0000BF},
  };
  // At u = 1/8 the sample lies at 2/8 - 0.5 = -0.25 texels: three quarters of texel 0 and one
  // quarter of the texel before it. Clamp repeats texel 0 and gives blue 0, wrap takes texel 1 and
  // gives 0.25 * 255 = 0x40, border takes transparent black and lowers alpha to 0.75 * 255 = 0xBF.
  // The right edge mirrors this.
  for (const Case& c : cases) {
    DrawSetup s(4, 1);
    auto tex = Texture(s.Context, 2, 1, {0xFF000000, 0xFF0000FF});
    // Without blending the target holds the sample itself, alpha included, which the border case
    // depends on.
    s.Context->SetRenderState(rsAlphaBlend, rsvFalse);
    // Setting U is enough: the texture is one row high and is read at that row's centre, so no
    // neighbour in V has any weight.
    s.Context->SetSamplerState(tsamp_AddressU, c.Address);
    s.Context->RenderTexture(tex, s.Quad(0, 0, 4, 1), tsampv_Linear);
    EXPECT_EQ(s.At(0, 0), c.Left) << c.Address;
    // The inner pixels mix the two real texels, a quarter and three quarters of 0xFF, so the
    // address mode must not change them.
    EXPECT_EQ(s.At(1, 0), 0xFF000040u) << c.Address;
    EXPECT_EQ(s.At(2, 0), 0xFF0000BFu) << c.Address;
    EXPECT_EQ(s.At(3, 0), c.Right) << c.Address;
  }
}

// Calls SoftBlend directly on float colours, so the arithmetic is checked without the rasteriser
// or the rounding to 8 bits.
TEST(SoftDraw, BlendModes) {
  const ThxSoftColor src{0.5f, 0.25f, 0, 0.5f};
  const ThxSoftColor dst{0.2f, 0.4f, 1, 1};
  struct Case {
    const char* Name;
    ThxSoftBlendState State;
    ThxSoftColor Expected;
  };
  // The default state serves as source + target * (1 - source alpha): red is 0.5 + 0.2 * 0.5 =
  // 0.6, and alpha is 0.5 + 1 * 0.5 = 1.
  ThxSoftBlendState over;  // premultiplied "over"
  ThxSoftBlendState mask1;
  mask1.SrcBlend = rsvBlendZero;
  // The source reaches the result only as the target's factor: green is 0.4 * 0.25 = 0.1. For the
  // alpha channel the factor is the source's alpha, 1 * 0.5.
  mask1.DstBlend = rsvBlendSrcColor;
  ThxSoftBlendState mask2 = mask1;
  mask2.DstBlend = rsvBlendInvSrcColor;
  ThxSoftBlendState separate = over;
  separate.SeparateAlpha = true;
  separate.SrcBlendAlpha = rsvBlendOne;
  separate.DstBlendAlpha = rsvBlendZero;  // the alpha of the source alone
  // This state and the next keep the factors of "over", so getting the bare source back shows that
  // those factors are ignored.
  ThxSoftBlendState off = over;
  off.AlphaBlend = false;
  ThxSoftBlendState none = over;
  none.BlendOp = rsvBlendOpNone;
  const Case cases[] = {
      {"over", over, {0.6f, 0.45f, 0.5f, 1}},
      {"mask 1 multiplies", mask1, {0.1f, 0.1f, 0, 0.5f}},
      {"mask 2 multiplies by the inverse", mask2, {0.1f, 0.3f, 1, 0.5f}},
      {"separate alpha", separate, {0.6f, 0.45f, 0.5f, 0.5f}},
      {"blending off", off, src},
      {"operation none", none, src},
  };
  for (const Case& c : cases) {
    const ThxSoftColor r = SoftBlend(c.State, src, dst);
    EXPECT_NEAR(r.R, c.Expected.R, 1e-6) << c.Name;
    EXPECT_NEAR(r.G, c.Expected.G, 1e-6) << c.Name;
    EXPECT_NEAR(r.B, c.Expected.B, 1e-6) << c.Name;
    EXPECT_NEAR(r.A, c.Expected.A, 1e-6) << c.Name;
  }
  // The target's alpha is 1, so the source factor is 1 - 1 = 0 and red stays at the target's 0.2.
  ThxSoftBlendState dstAlpha = over;
  dstAlpha.SrcBlend = rsvBlendInvDstAlpha;  // nothing of the source on an opaque target
  dstAlpha.DstBlend = rsvBlendOne;
  EXPECT_NEAR(SoftBlend(dstAlpha, src, dst).R, 0.2f, 1e-6);
}

TEST(SoftDraw, MaskModeOneMultipliesTheTargetByTheTexture) {
  // A mid-grey target tells a multiplication from a copy: the kept red must read 0x80, not the
  // texel's 0xFF.
  DrawSetup s(2, 1, 0xFF808080);
  auto tex = Texture(s.Context, 2, 1, {0xFFFF0000, 0x00000000});
  // The last argument picks the mask mode; the two flags before it ask for shrinking and for
  // alpha-only drawing.
  s.Context->RenderTexture(tex, ThxVectorRectF::Create({0, 0}, 2, 1), ThxVectorRectF::Create({0, 0}, 2, 1),
                           false, false, 1);
  EXPECT_EQ(s.At(0, 0), 0xFF800000u);  // red kept, green and blue gone, alpha multiplied by 1
  EXPECT_EQ(s.At(1, 0), 0x00000000u);
}

TEST(SoftDraw, ThePostViewPortIsAScissor) {
  DrawSetup s(8, 8);
  // The quad below covers all 8 x 8 pixels, so the only limit left is this rectangle: columns 2 to
  // 4 and rows 3 to 4.
  s.Context->SetViewPortPost(ThxVectorRectF::Create({2, 3}, 3, 2));
  auto tex = Texture(s.Context, 1, 1, {0xFFFFFFFF});
  s.Context->RenderTexture(tex, s.Quad(0, 0, 8, 8), tsampv_Point);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(s.At(x, y), (x >= 2 && x < 5 && y >= 3 && y < 5) ? 0xFFFFFFFFu : 0u) << x << "," << y;
}

TEST(SoftDraw, AViewPortClipsTheQuadWithMatchingTextureCoordinates) {
  DrawSetup s(4, 1);
  auto tex = Texture(s.Context, 4, 1, {0xFF000011, 0xFF000022, 0xFF000033, 0xFF000044});
  // The view port cuts away the left half but does not move the quad. Pixel 2 must still read the
  // third texel; a clipped quad that kept its full texture range would squeeze all four texels
  // into two pixels.
  s.Context->SetViewPort(ThxVectorRectF::Create({2, 0}, 2, 1));
  s.Context->RenderTexture(tex, s.Quad(0, 0, 4, 1), tsampv_Point);
  EXPECT_EQ(s.At(0, 0), 0u);
  EXPECT_EQ(s.At(1, 0), 0u);
  EXPECT_EQ(s.At(2, 0), 0xFF000033u);
  EXPECT_EQ(s.At(3, 0), 0xFF000044u);
}

TEST(SoftDraw, FillRectWritesTheColourWithoutBlending) {
  DrawSetup s(4, 4, 0xFFFFFFFF);
  // The colour is half transparent over opaque white, so any blending would lift its channels.
  // Reading back exactly 0x80400000 shows a plain write, alpha included.
  s.Context->FillRect(0x80400000, ThxVectorRectF::Create({1, 1}, 2, 2));
  // (1, 1) and (2, 2) are the first and last pixels of the rectangle, (0, 0) and (3, 3) their
  // diagonal neighbours just outside.
  EXPECT_EQ(s.At(1, 1), 0x80400000u);
  EXPECT_EQ(s.At(2, 2), 0x80400000u);
  EXPECT_EQ(s.At(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(s.At(3, 3), 0xFFFFFFFFu);
}

TEST(SoftDraw, ThickLinesAndFramesAreQuadsOfThePenWidth) {
  DrawSetup s(10, 10);
  s.Context->SetRenderState(rsAlphaBlend, rsvFalse);
  s.Context->PaintLine(1, 5, 9, 5, 0xFFFF0000, 3);  // rows 3.5 .. 6.5: centres 4, 5, 6
  for (int y = 0; y < 10; ++y) EXPECT_EQ(s.At(4, y), (y >= 4 && y <= 6) ? 0xFFFF0000u : 0u) << y;
  // Both ends lie on pixel centres: the one at the start, x = 1, is drawn and the one at the end,
  // x = 9, is not.
  EXPECT_EQ(s.At(0, 5), 0u);
  EXPECT_EQ(s.At(1, 5), 0xFFFF0000u);
  EXPECT_EQ(s.At(9, 5), 0u);  // the end is cut square at 9

  DrawSetup f(10, 10);
  f.Context->SetRenderState(rsAlphaBlend, rsvFalse);
  // Unlike the end of a line, the frame's right and bottom coordinates name pixels that are drawn:
  // column 7 and row 7 belong to it.
  f.Context->PaintFrame(2, 2, 7, 7, 0xFF00FF00, 1);
  EXPECT_EQ(f.At(2, 4), 0xFF00FF00u);
  EXPECT_EQ(f.At(7, 4), 0xFF00FF00u);
  EXPECT_EQ(f.At(4, 2), 0xFF00FF00u);
  EXPECT_EQ(f.At(4, 7), 0xFF00FF00u);
  EXPECT_EQ(f.At(4, 4), 0u);

  DrawSetup g(10, 10);  // a translucent frame: corners blended once like the sides
  g.Context->PaintFrame(2, 2, 7, 7, 0x80800000, 1);
  EXPECT_EQ(g.At(4, 2), 0x80800000u);
  // Over the empty target one blend leaves the colour as it is. A corner covered by two sides
  // would reach alpha 0x80 + 0x80 * (1 - 128/255), about 0xC0.
  for (auto [x, y] : {std::pair{2, 2}, {7, 2}, {2, 7}, {7, 7}, {2, 4}, {7, 4}})
    EXPECT_EQ(g.At(x, y), 0x80800000u) << x << "," << y;
}

TEST(SoftDraw, SixVerticesAsTrianglesDrawOneQuad) {
  DrawSetup s(4, 1);
  ThxVertexBuffer quads = s.Quad(0, 0, 2, 1);
  ThxVertexBuffer more(quads.Format(), 6);
  ThxVertexBuffer second = s.Quad(2, 0, 2, 1);
  for (int i = 0; i < 4; ++i) {
    more.SetVertices(i, quads.Vertices(i));
    more.SetColor0(i, quads.Color0(i));
  }
  // The two spare vertices are the top corners of a quad over pixels 2 and 3. Vertices are
  // consumed in fours, so they must be dropped; joined to earlier ones they could colour those
  // pixels.
  for (int i = 0; i < 2; ++i) {
    more.SetVertices(4 + i, second.Vertices(i));
    more.SetColor0(4 + i, second.Color0(i));
  }
  s.Context->SetRenderState(rsAlphaBlend, rsvFalse);
  s.Context->DrawPrimitive(TPrimitivesKind::Triangles, more);
  // Only the vertices and colours were copied, not the texture coordinates, so the test asks
  // whether something was drawn and not which colour.
  EXPECT_NE(s.At(0, 0), 0u);
  EXPECT_NE(s.At(1, 0), 0u);
  EXPECT_EQ(s.At(2, 0), 0u);
  EXPECT_EQ(s.At(3, 0), 0u);
}


TEST(SoftDraw, LinesArePixelWideAndPointsOnePixel) {
  DrawSetup s(8, 8);
  s.Context->SetRenderState(rsAlphaBlend, rsvFalse);
  ThxVertexBuffer quad = s.Quad(1, 3, 6, 2);  // corners (1, 3), (7, 3), (1, 5), (7, 5) before the shift
  ThxVertexBuffer line(quad.Format(), 2);
  line.SetVertices(0, quad.Vertices(0));
  line.SetVertices(1, quad.Vertices(1));
  line.SetColor(0xFFFF0000);
  s.Context->DrawPrimitive(TPrimitivesKind::Lines, line);
  // After the half-pixel shift the line runs along y = 2.5 from x = 0.5 to
  // 6.5: its pixel-wide quad covers the centres of row 2 (top edge) from 1 to 6.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(s.At(x, y), (y == 2 && x >= 1 && x <= 6) ? 0xFFFF0000u : 0u) << x << "," << y;
  ThxVertexBuffer point(quad.Format(), 1);
  point.SetVertices(0, quad.Vertices(3));  // (7, 5), shifted to (6.5, 4.5): rounds to pixel (7, 5)
  point.SetColor(0xFF00FF00);
  s.Context->DrawPrimitive(TPrimitivesKind::Points, point);
  EXPECT_EQ(s.At(7, 5), 0xFF00FF00u);
  // Rounding down would have put the point here, a pixel that the line in row 2 left empty.
  EXPECT_EQ(s.At(6, 4), 0u);
}

}  // namespace
}  // namespace zv
