/*
 * Checks the quads that the vertex buffer builds for plain, cut, aspect-fitted, clipped and
 * view-port drawing, on values alone and without a device. ExpectVertex compares the position and
 * first texture coordinate of one vertex. An upright quad runs left top, right top, left bottom,
 * right bottom, so its vertices 0 and 3 between them hold its four edges. Buffers of several quads
 * keep four vertices for each, so a quad's first index is a multiple of four.
 */
#include <gtest/gtest.h>

#include "HX.ContextVertex.h"
#include "HX.SysUtils.h"

namespace zv {
namespace {

using R = ThxVectorRectF;

// The trace puts the index into a failure message, since several calls share these lines. Z must
// be 0, so a buffer moved along Z can't be checked here; the tolerance applies to the other four
// values.
void ExpectVertex(const ThxVertexBuffer& b, int i, float x, float y, float u, float v, float tol = 1e-5f) {
  SCOPED_TRACE("vertex " + std::to_string(i));
  const TPoint3D p = b.Vertices(i);
  const TPointF t = b.TexCoord0(i);
  EXPECT_NEAR(p.X, x, tol);
  EXPECT_NEAR(p.Y, y, tol);
  EXPECT_FLOAT_EQ(p.Z, 0);
  EXPECT_NEAR(t.X, u, tol);
  EXPECT_NEAR(t.Y, v, tol);
}

TEST(ThxVertexBuffer, LayoutIs32BytesInFourElements) {
  const ThxVertexBuffer b(ThxVertexBuffer::kFormat, 2);
  EXPECT_EQ(ThxVertexBuffer::VertexSize(), 32);
  // Each offset is the sum of the sizes before it: 12 bytes of position, 4 of colour, 8 for each
  // texture coordinate. The last element ends at 24 + 8 = 32, the vertex size.
  const TVertexDeclaration expected = {{TVertexFormat::Vertex, 0},
                                       {TVertexFormat::Color0, 12},
                                       {TVertexFormat::TexCoord0, 16},
                                       {TVertexFormat::TexCoord1, 24}};
  EXPECT_EQ(b.GetVertexDeclarations(), expected);
  EXPECT_EQ(b.Length(), 2);
  // A buffer made by size starts with zeros, colour included; the white colour comes from
  // Create3D.
  EXPECT_EQ(b.Color0(1), 0u);
  EXPECT_EQ(b.TexCoord1(1), TPointF(0, 0));
}

TEST(ThxVertexBuffer, IndexOutOfRangeRaises) {
  ThxVertexBuffer b(ThxVertexBuffer::kFormat, 4);
  EXPECT_THROW(b.Vertices(4), EArgumentOutOfRangeException);
  EXPECT_THROW(b.SetColor0(-1, 0), EArgumentOutOfRangeException);
  // SetQuad writes four vertices from the given index, so starting at 1 would need index 4 in a
  // buffer that ends at 3.
  EXPECT_THROW(b.SetQuad(1, R::Full(), TPointF(0, 0), TPointF(1, 1)), EArgumentOutOfRangeException);
  // SetTexCoord1 fills a whole quad, and three vertices are too few for it.
  ThxVertexBuffer small(ThxVertexBuffer::kFormat, 3);
  EXPECT_THROW(small.SetTexCoord1(TPointF(0, 0), TPointF(1, 1)), EArgumentOutOfRangeException);
  try {
    b.TexCoord0(9);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Argument out of range");
  }
}

TEST(ThxVertexBuffer, Create3DIsOneWhiteQuadInStripOrder) {
  const ThxVertexBuffer b = ThxVertexBuffer::Create3D(R::Create(TPointF(10, 20), 100, 50));
  ASSERT_EQ(b.Length(), 4);
  ExpectVertex(b, 0, 10, 20, 0, 0);
  ExpectVertex(b, 1, 110, 20, 1, 0);
  ExpectVertex(b, 2, 10, 70, 0, 1);
  ExpectVertex(b, 3, 110, 70, 1, 1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(b.Color0(i), 0xFFFFFFFFu);
  // The two points are the texture's corners for the quad: vertex 1 takes U from the second and V
  // from the first, vertex 2 the other way round.
  const ThxVertexBuffer part = ThxVertexBuffer::Create3D(R::Full(), TPointF(0.25f, 0.5f), TPointF(0.75f, 1));
  ExpectVertex(part, 1, 1, 0, 0.75f, 0.5f);
  ExpectVertex(part, 2, 0, 1, 0.25f, 1);
}

TEST(ThxVertexBuffer, ColoursAreStoredWithRedAndBlueExchanged) {
  ThxVertexBuffer b = ThxVertexBuffer::Create3D(R::Full());
  b.SetColor(0x80112233);  // ARGB
  // Alpha and green stay in place while 11 and 33 change sides. Color0 exchanges them back, so
  // callers see ARGB and only the raw buffer shows the stored order.
  EXPECT_EQ(b.Buffer()[0].Color, 0x80332211u);
  EXPECT_EQ(b.Color0(3), 0x80112233u);
  // Replaces the top byte alone; the colour set before survives.
  b.SetAlpha(0x40);
  EXPECT_EQ(b.Buffer()[2].Color, 0x40332211u);
  EXPECT_EQ(b.Color0(2), 0x40112233u);
}

TEST(ThxVertexBuffer, CutVerticesMakeANineSlice) {
  const ThxVertexBuffer b = ThxVertexBuffer::CreateCutVertices(R::Create(0, 0, 100, 100), TPointF(8, 8),
                                                              TPointF(16, 16), TPointF(64, 64));
  // Nine quads of four vertices, in this order: left top corner, top edge, right top corner, left
  // edge, right edge, left bottom corner, bottom edge, right bottom corner, and the centre last.
  ASSERT_EQ(b.Length(), 36);
  // Corners keep their size on screen.
  ExpectVertex(b, 0, 0, 0, 0, 0);
  // On screen the cut lies 8 from the border, and in the texture at 16 / 64 = 0.25. On the far
  // sides this gives 100 - 8 = 92 and 1 - 0.25 = 0.75.
  ExpectVertex(b, 3, 8, 8, 0.25f, 0.25f);
  ExpectVertex(b, 8, 92, 0, 0.75f, 0);
  ExpectVertex(b, 11, 100, 8, 1, 0.25f);
  ExpectVertex(b, 28, 92, 92, 0.75f, 0.75f);
  ExpectVertex(b, 31, 100, 100, 1, 1);
  // Edges stretch.
  ExpectVertex(b, 4, 8, 0, 0.25f, 0);
  ExpectVertex(b, 7, 92, 8, 0.75f, 0.25f);
  ExpectVertex(b, 12, 0, 8, 0, 0.25f);
  ExpectVertex(b, 15, 8, 92, 0.25f, 0.75f);
  ExpectVertex(b, 19, 100, 92, 1, 0.75f);
  ExpectVertex(b, 20, 0, 92, 0, 0.75f);
  ExpectVertex(b, 27, 92, 100, 0.75f, 1);
  // The centre is inset by one texel.
  ExpectVertex(b, 32, 8, 8, 0.265625f, 0.265625f);
  // One texel is 1 / 64 = 0.015625, so the centre runs from 0.25 + 0.015625 to 0.75 - 0.015625,
  // while its position still meets the edges at 8 and 92.
  ExpectVertex(b, 35, 92, 92, 0.734375f, 0.734375f);
}

TEST(ThxVertexBuffer, VerticesWithAspect) {
  // The field quad is what the paint rectangle must be after the call; t1 and t2 are the texture
  // coordinates at its first and last vertex.
  struct Case {
    TAspectRatio mode;
    R quad;
    TPointF t1, t2;
  };
  // For 1920 x 1080 in a square of 100, arMaintain gives a height of 100 * 1080 / 1920 = 56.25 and
  // a top of (100 - 56.25) / 2 = 21.875. arZoom shows 0.5625 of the width, so (1 - 0.5625) / 2 =
  // 0.21875 is cut from each side.
  const Case cases[] = {
      {arMaintain, R::Create(TPointF(0, 21.875f), 100, 56.25f), {0, 0}, {1, 1}},
      {arStretch, R::Create(TPointF(0, 0), 100, 100), {0, 0}, {1, 1}},
      {arZoom, R::Create(TPointF(0, 0), 100, 100), {0.21875f, 0}, {0.78125f, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    // Made anew for each case because the call writes the fitted rectangle back into it.
    R paint = R::Create(0, 0, 100, 100);
    const ThxVertexBuffer b = ThxVertexBuffer::CreateVerticesWithAspect(paint, TPointF(1920, 1080), c.mode);
    EXPECT_TRUE(paint.EqualsTo(c.quad, 1e-3f));
    ExpectVertex(b, 0, c.quad.Left, c.quad.Top, c.t1.X, c.t1.Y, 1e-4f);
    ExpectVertex(b, 3, c.quad.Right(), c.quad.Bottom(), c.t2.X, c.t2.Y, 1e-4f);
  }
  // Tall content crops vertically.
  R paint = R::Create(0, 0, 100, 100);
  const ThxVertexBuffer tall = ThxVertexBuffer::CreateVerticesWithAspect(paint, TPointF(1080, 1920), arZoom);
  ExpectVertex(tall, 0, 0, 0, 0, 0.21875f, 1e-4f);
  ExpectVertex(tall, 3, 100, 100, 1, 0.78125f, 1e-4f);
  // Padding grows the quad, not the texture.
  paint = R::Create(0, 0, 100, 100);
  const ThxVertexBuffer padded =
      ThxVertexBuffer::CreateVerticesWithAspect(paint, TPointF(1920, 1080), arZoom, TPointF(2, 3));
  // Padding is added on both sides: 100 + 2 * 2 wide and 100 + 2 * 3 high.
  EXPECT_TRUE(paint.EqualsTo(R::Create(TPointF(-2, -3), 104, 106), 1e-3f));
  ExpectVertex(padded, 0, -2, -3, 0.21875f, 0, 1e-4f);
  // A flipped paint rectangle (content of the same orientation) crops too.
  paint = R::Create(TPointF(100, 100), -100, -100);
  const ThxVertexBuffer flipped = ThxVertexBuffer::CreateVerticesWithAspect(paint, TPointF(-1920, -1080), arZoom);
  EXPECT_TRUE(paint.EqualsTo(R::Create(TPointF(100, 100), -100, -100), 1e-3f));
  // With negative sizes Left and Top are the larger coordinates, so vertex 0 sits at (100, 100)
  // and still takes the first texture corner.
  ExpectVertex(flipped, 0, 100, 100, 0.21875f, 0, 1e-4f);
  ExpectVertex(flipped, 3, 0, 0, 0.78125f, 1, 1e-4f);
}

TEST(ThxVertexBuffer, ClipVertices) {
  const R paint = R::Create(TPointF(0, 0), 100, 50);
  // The clip takes the right half.
  ThxVertexBuffer b = ThxVertexBuffer::CreateClipVertices(R::Create(TPointF(50, -10), 100, 100), paint, true, 0);
  ASSERT_EQ(b.Length(), 4);
  // The clip spans 50 to 150 by -10 to 90, and its overlap with the paint rectangle is 50 to 100
  // by 0 to 50. U starts at 50 / 100 = 0.5; V stays whole because the height isn't cut.
  ExpectVertex(b, 0, 50, 0, 0.5f, 0);
  ExpectVertex(b, 1, 100, 0, 1, 0);
  ExpectVertex(b, 2, 50, 50, 0.5f, 1);
  ExpectVertex(b, 3, 100, 50, 1, 1);
  // Without Flip the image is mirrored vertically.
  b = ThxVertexBuffer::CreateClipVertices(R::Create(TPointF(50, -10), 100, 100), paint, false, 0);
  ExpectVertex(b, 0, 50, 0, 0.5f, 1);
  ExpectVertex(b, 3, 100, 50, 1, 0);
  // Turned by 90 degrees about its centre: the corners move, the texture
  // corners follow the turned bounds.
  b = ThxVertexBuffer::CreateClipVertices(R::Create(TPointF(-100, -100), 300, 300), paint, true, 90);
  // The centre is (50, 25). The corner (0, 0) lies (-50, -25) from it and turns to (-25, 50),
  // which is (25, 75). The turned bounds are 25 to 75 by -25 to 75, so this vertex is now their
  // left bottom and reads (0, 1).
  ExpectVertex(b, 0, 25, 75, 0, 1, 1e-3f);
  ExpectVertex(b, 1, 25, -25, 0, 0, 1e-3f);
  ExpectVertex(b, 2, 75, 75, 1, 1, 1e-3f);
  ExpectVertex(b, 3, 75, -25, 1, 0, 1e-3f);
}

TEST(ThxVertexBuffer, FixTexCoords) {
  TPointF t1, t2;
  // The inner rectangle is expressed as fractions of the outer: 25 / 100 and 10 / 40 for the first
  // corner, 75 / 100 and 30 / 40 for the second.
  ThxVertexBuffer::FixTexCoords(R::Create(TPointF(25, 10), 50, 20), R::Create(TPointF(0, 0), 100, 40), t1, t2);
  EXPECT_EQ(t1, TPointF(0.25f, 0.25f));
  EXPECT_EQ(t2, TPointF(0.75f, 0.75f));
}

TEST(ThxVertexBuffer, TranslateTileAndTexCoord1) {
  ThxVertexBuffer b = ThxVertexBuffer::Create3D(R::Create(TPointF(0, 0), 10, 10));
  b.Translate(1, 2, 3);
  EXPECT_FLOAT_EQ(b.Vertices(3).X, 11);
  EXPECT_FLOAT_EQ(b.Vertices(3).Y, 12);
  EXPECT_FLOAT_EQ(b.Vertices(3).Z, 3);
  // The repeat counts become the far texture coordinates; the positions are not part of this
  // check.
  b.Tile(3, 2);
  EXPECT_EQ(b.TexCoord0(0), TPointF(0, 0));
  EXPECT_EQ(b.TexCoord0(1), TPointF(3, 0));
  EXPECT_EQ(b.TexCoord0(2), TPointF(0, 2));
  EXPECT_EQ(b.TexCoord0(3), TPointF(3, 2));
  b.SetTexCoord1(TPointF(0.1f, 0.2f), TPointF(0.3f, 0.4f));
  EXPECT_EQ(b.TexCoord1(1), TPointF(0.3f, 0.2f));
  EXPECT_EQ(b.TexCoord1(2), TPointF(0.1f, 0.4f));
  EXPECT_EQ(b.TexCoord1(3), TPointF(0.3f, 0.4f));
  EXPECT_EQ(b.TexCoord0(3), TPointF(3, 2));  // coordinates 0 untouched
}

// Quads at 0 to 10 and 20 to 30 across, and a third below the first at 20 to 30 down. The gaps
// between them let a view port miss all three.
ThxVertexBuffer ThreeQuads() {
  ThxVertexBuffer b(ThxVertexBuffer::kFormat, 12);
  b.SetQuad(0, R::Create(TPointF(0, 0), 10, 10), TPointF(0, 0), TPointF(1, 1));
  b.SetQuad(4, R::Create(TPointF(20, 0), 10, 10), TPointF(0, 0), TPointF(1, 1));
  b.SetQuad(8, R::Create(TPointF(0, 20), 10, 10), TPointF(0, 0), TPointF(1, 1));
  return b;
}

TEST(ThxVertexBuffer, AssignWithViewPortDropsHiddenQuads) {
  const ThxVertexBuffer source = ThreeQuads();
  ThxVertexBuffer out(ThxVertexBuffer::kFormat, 0);
  // The second quad lies outside, the first is cut, the third inside.
  out.AssignWithViewPort(source, R::Create(TPointF(0, 4), 15, 30));
  // The view port spans 0 to 15 by 4 to 34. The first quad loses 4 of its 10 lines, so its V
  // starts at 0.4; the second starts at 20 and is dropped, and the third moves up to vertices 4 to
  // 7.
  ASSERT_EQ(out.Length(), 8);
  ExpectVertex(out, 0, 0, 4, 0, 0.4f);
  ExpectVertex(out, 3, 10, 10, 1, 1);
  ExpectVertex(out, 4, 0, 20, 0, 0);
  ExpectVertex(out, 7, 10, 30, 1, 1);

  // Wholly inside: unchanged; a view port touching no quad leaves none.
  out.AssignWithViewPort(source, R::Create(TPointF(-1, -1), 100, 100));
  ASSERT_EQ(out.Length(), 12);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(out.Vertices(i).X, source.Vertices(i).X);
    EXPECT_EQ(out.TexCoord0(i), source.TexCoord0(i));
  }
  // Spans 11 to 19, inside the gap between the first two quads.
  out.AssignWithViewPort(source, R::Create(TPointF(11, 0), 8, 10));
  EXPECT_EQ(out.Length(), 0);
}

TEST(ThxVertexBuffer, AssignWithViewPortClipsPartialQuadsAndKeepsColours) {
  ThxVertexBuffer source = ThxVertexBuffer::Create3D(R::Create(TPointF(0, 0), 100, 100), TPointF(0.5f, 0),
                                                     TPointF(1, 1));
  source.SetColor(0xFF00FF00);
  ThxVertexBuffer out(ThxVertexBuffer::kFormat, 0);
  out.AssignWithViewPort(source, R::Create(TPointF(50, 25), 100, 50));
  ASSERT_EQ(out.Length(), 4);
  // U runs from 0.5 to 1 over 100 units, so the cut at 50 gives 0.5 + 0.5 * 0.5 = 0.75.
  ExpectVertex(out, 0, 50, 25, 0.75f, 0.25f);
  ExpectVertex(out, 3, 100, 75, 1, 0.75f);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(out.Color0(i), 0xFF00FF00u);
  // Assigning from itself works.
  out.AssignWithViewPort(out, R::Create(TPointF(50, 25), 25, 50));
  // The buffer now spans 50 to 100 with U from 0.75 to 1; cutting at 75 halves that to 0.875.
  // Source and target are one object, so the quads must be read before they are overwritten.
  ExpectVertex(out, 3, 75, 75, 0.875f, 0.75f);
}

}  // namespace
}  // namespace zv
