/*
 * Draws shapes, antialiased lines and Agg2D paths into small pixel buffers and compares single
 * pixels, bounding boxes or golden pictures with the expected result. A TPixels buffer holds the
 * bytes, and its data member is the view that the drawing calls write through. At gives the bytes
 * of one pixel and Px the same pixel as a 32-bit value. Both take picture coordinates, so a check
 * reads the same for top-down and bottom-up rows.
 */
#include <gtest/gtest.h>

#include "HX.Agg2DBase.h"
#include "HX.Bitmap.h"
#include "pixels_test_util.h"

namespace zv {
namespace {

using test::TPixels;

// The covered area of alpha (0..255 per pixel), and its bounding box.
struct Coverage {
  // Starts inside out, so the first covered pixel sets all four sides through min and max. If
  // nothing is covered it stays that way and equals no real rectangle.
  ThxRect box{1 << 30, 1 << 30, -1, -1};
  int pixels = 0;
};

Coverage Covered(TPixels& px) {
  Coverage c;
  for (int y = 0; y < px.data.Height; ++y)
    for (int x = 0; x < px.data.Width; ++x)
      if (px.At(x, y)[3] != 0) {
        ++c.pixels;
        c.box.Left = std::min(c.box.Left, x), c.box.Top = std::min(c.box.Top, y);
        // Right and Bottom are exclusive: columns 0 to 19 give Right = 20.
        c.box.Right = std::max(c.box.Right, x + 1), c.box.Bottom = std::max(c.box.Bottom, y + 1);
      }
  return c;
}

TEST(VectorDrawing, RectanglesAreDrawnAtTheOriginWithTheirSize) {
  TPixels px(40, 30, TPixelFormat::BGRA);
  px.data.DrawRectangle(0xFFFF0000, 0xFF00FF00, {10, 10, 30, 20}, 1, 0);
  EXPECT_EQ(Covered(px).box, (ThxRect{0, 0, 20, 10}));
  EXPECT_EQ(px.Px(10, 5), 0xFF00FF00u);  // filled inside
  EXPECT_EQ(px.Px(0, 5), 0xFFFF0000u);   // border on the outer pixel column

  TPixels wide(40, 30, TPixelFormat::BGRA);
  // The 3 pixel border has to grow inwards, or the box would exceed 20 x 10. Column 1 lies in the
  // border, column 10 in the empty middle.
  wide.data.DrawRectangle(0xFF000000, 0, {0, 0, 20, 10}, 3, 0);
  EXPECT_EQ(Covered(wide).box, (ThxRect{0, 0, 20, 10}));
  EXPECT_EQ(wide.Px(1, 5), 0xFF000000u);
  EXPECT_EQ(wide.Px(10, 5), 0u);  // no fill

  TPixels round(40, 30, TPixelFormat::BGRA);
  round.data.DrawRectangle(0xFF000000, 0xFF000000, {0, 0, 20, 20}, 1, 6);
  EXPECT_EQ(round.At(0, 0)[3], 0);  // the corner is cut
  EXPECT_EQ(round.At(10, 10)[3], 255);
}

TEST(VectorDrawing, OnePixelLinesRunThroughPixelCentres) {
  TPixels px(12, 4, TPixelFormat::BGRA, true);
  px.data.DrawLine(0xFF0000FF, 0, 0, 10, 0);
  // Full colour here and nothing in row 1 show that the stroke isn't split over two half-covered
  // rows.
  for (int x = 1; x < 10; ++x) EXPECT_EQ(px.Px(x, 0), 0xFF0000FFu) << x;
  for (int x = 0; x < 12; ++x) EXPECT_EQ(px.At(x, 1)[3], 0) << x;
}

TEST(VectorDrawing, GreyAndPackedData) {
  TPixels mask(10, 10, TPixelFormat::A);
  mask.data.DrawCircle(0xFFFFFFFF, 0xFFFFFFFF, {0, 0, 10, 10}, 1);
  EXPECT_EQ(*mask.At(5, 5), 255);
  EXPECT_EQ(*mask.At(0, 0), 0);

  // 3-byte pixels are never drawn over as 4-byte ones.
  TPixels packed(10, 10, TPixelFormat::BGR, false, 2);
  // Fills the row padding too, so a stray write between the rows would also show.
  std::fill(packed.bytes.begin(), packed.bytes.end(), 0x11);
  packed.data.DrawRectangle(0xFFFFFFFF, 0xFFFFFFFF, {0, 0, 10, 10}, 1, 0);
  EXPECT_TRUE(std::all_of(packed.bytes.begin(), packed.bytes.end(), [](uint8_t b) { return b == 0x11; }));
}

TEST(VectorDrawing, GoldenShapes) {
  ThxBitmap bitmap(48, 32);
  TBitmapData mapped;
  ASSERT_TRUE(bitmap.Map(TMapAccess::Write, mapped));
  const ThxBitmapData data(mapped);
  data.DrawCircle(0xFF102080, 0x80FFC000, {0, 0, 30, 24}, 2);
  data.DrawPolygon(0xFF000000, 0xC000A040, {{20, 4}, {46, 10}, {30, 30}}, 1.5f);
  data.DrawCaret(0xFFFF0000, {4, 26}, {8, 30}, {12, 26});
  // Comes last with a zero fill, so it frames the picture and leaves the shapes beneath visible.
  data.DrawRectangle(0xFF0000FF, 0, {0, 0, 48, 32}, 1, 4);
  test::ExpectGolden(bitmap, "shapes.png");
}

TEST(AALine, DiagonalIsYMajorAndSkipsOutsidePixelsAndTheEndPoint) {
  TPixels px(4, 4, TPixelFormat::BGRA);
  // The colour has red in its low byte, and the opacity is the argument after it. Rows 0 and 1 are
  // visited, and each also touches the columns on both sides, so the left neighbour of (0, 0)
  // falls outside the buffer and must be skipped.
  DrawAALine(px.data, 0x00FFFFFF, 255, 0, 0, 2, 2);
  EXPECT_GT(px.At(0, 0)[3], 0);
  EXPECT_GT(px.At(1, 1)[3], 0);
  EXPECT_GT(px.At(1, 0)[3], 0);  // side neighbour one column right
  EXPECT_GT(px.At(0, 1)[3], 0);  // of (1, 1) one column left
  EXPECT_GT(px.At(2, 1)[3], 0);
  EXPECT_EQ(px.At(2, 2)[3], 0);  // the end point is not plotted
  EXPECT_EQ(px.At(0, 2)[3], 0);
  EXPECT_EQ(px.At(3, 3)[3], 0);
  EXPECT_EQ(px.At(0, 0)[3], 254);  // distance 0: full weight, (255 x 255) shr 8
}

TEST(AALine, BlendsTowardTheColourInTheChannelOrder) {
  TPixels bgra(3, 3, TPixelFormat::BGRA), rgba(3, 3, TPixelFormat::RGBA);
  // Ends at x = 3, one past the last column; as the end point isn't plotted, columns 0 to 2 are
  // covered.
  DrawAALine(bgra.data, 0x000000FF, 255, 0, 1, 3, 1);  // red, horizontal
  DrawAALine(rgba.data, 0x000000FF, 255, 0, 1, 3, 1);
  EXPECT_EQ(bgra.Px(1, 1), 0xFEFE0000u);  // (255 x 255) shr 8 = 254
  EXPECT_EQ(rgba.Px(1, 1), 0xFE0000FEu);
  // Half alpha over opaque white moves the colour halfway and stays opaque.
  TPixels white(3, 3, TPixelFormat::BGRA);
  white.data.Clear(0xFFFFFFFF);
  DrawAALine(white.data, 0x00000000, 128, 0, 1, 3, 1);
  EXPECT_EQ(white.Px(1, 1), 0xFF7F7F7Fu);
}

TEST(AALine, TranslucentLineOverTransparentPixelsStaysPremultiplied) {
  TPixels px(4, 3, TPixelFormat::BGRA);
  DrawAALine(px.data, 0x00FFFFFF, 128, 0, 1, 3, 1);  // white at half alpha
  for (int x = 0; x < 3; ++x) {
    const uint32_t p = px.Px(x, 1);
    // White is the strictest case: a colour stored without the multiplication would give r = 255
    // beside an alpha of about half that.
    const uint32_t a = p >> 24, r = (p >> 16) & 0xFF;
    EXPECT_GT(a, 0u);
    EXPECT_LE(r, a) << "colour never above alpha in premultiplied pixels";
  }
}

TEST(AALine, CoincidentEndPointsDrawNothing) {
  TPixels px(4, 4, TPixelFormat::BGRA);
  DrawAALine(px.data, 0x00FFFFFF, 255, 2, 2, 2, 2);
  EXPECT_TRUE(std::all_of(px.bytes.begin(), px.bytes.end(), [](uint8_t b) { return b == 0; }));
}

TEST(AALine, BottomUpDataGetsTheSamePicture) {
  TPixels top(16, 8, TPixelFormat::BGRA), bottom(16, 8, TPixelFormat::BGRA, true);
  for (TPixels* px : {&top, &bottom}) {
    // The two loops form a zigzag between rows 2 and 4. Where one stroke leaves out its end point,
    // the next one to the right starts and fills it.
    for (int x = 0; x < 16; x += 4) DrawAALine(px->data, 0x000000FF, 255, x, 2, x + 2, 4);
    for (int x = 2; x < 16; x += 4) DrawAALine(px->data, 0x000000FF, 255, x, 4, x + 2, 2);
    DrawAALine(px->data, 0x00FF8000, 255, 15, 7, 1, 5);
  }
  // Compares by coordinates, not bytes, since the two buffers store their rows in opposite order.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(top.Px(x, y), bottom.Px(x, y)) << x << "," << y;
  ThxBitmap bitmap;
  test::ToBitmap(top.data, bitmap);
  test::ExpectGolden(bitmap, "aaline_squiggle.png");
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST(Agg2D, AttachResetsTheStateAndTheStateShapesTheDrawing) {
  test::TPixels px(20, 20, TPixelFormat::BGRA, true);
  TAgg2D agg(TAggPixelFormat::pfBGRA);
  px.data.AttachTo(agg);
  agg.Translate(5, 5);
  agg.ClipBox(0, 0, 10, 10);
  agg.FillColor(TAggRgba8{255, 0, 0, 255});
  agg.LineWidth(4);
  px.data.AttachTo(agg);  // back to identity, whole buffer, default colours
  EXPECT_EQ(agg.GetLineWidth(), 1.0);
  EXPECT_EQ(agg.GetFillColor(), (TAggRgba8{255, 255, 255, 255}));
  double x = 3, y = 4;
  // Had Translate(5, 5) survived the second AttachTo, (3, 4) would become (8, 9).
  agg.WorldToScreen(x, y);
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 4);

  agg.NoLine();
  agg.FillColor(TAggRgba8{0, 0, 255, 255});
  agg.ClipBox(0, 0, 10, 20);
  agg.Translate(2, 0);
  agg.Scale(1, 2);  // applied after the translation: y doubles, x moves by 2
  // Maps to x 2 to 18 and y 0 to 10, and the clip box cuts x at 10. That fills columns 2 to 9 of
  // rows 0 to 9; (10, 0) is empty through clipping alone.
  agg.Rectangle(0, 0, 16, 5);
  EXPECT_EQ(px.Px(2, 9), 0xFF0000FFu);
  EXPECT_EQ(px.Px(1, 9), 0u);
  EXPECT_EQ(px.Px(9, 0), 0xFF0000FFu);
  EXPECT_EQ(px.Px(10, 0), 0u);  // clipped
  EXPECT_EQ(px.Px(5, 10), 0u);  // below the scaled rectangle

  double ax = 3.2, ay = 1.7;
  // Snaps in screen space but returns world units, hence the conversion that follows. (3.2, 1.7)
  // is (5.2, 3.4) on screen, moves to the pixel centre (5.5, 3.5) and comes back as (3.5, 1.75).
  agg.AlignPoint(ax, ay);
  agg.WorldToScreen(ax, ay);
  EXPECT_DOUBLE_EQ(ax, 5.5);
  EXPECT_DOUBLE_EQ(ay, 3.5);
}

TEST(Agg2D, EvenOddFillLeavesTheInnerRingEmpty) {
  test::TPixels px(20, 20, TPixelFormat::RGBA);
  TAgg2D agg(TAggPixelFormat::pfRGBA);
  px.data.AttachTo(agg);
  agg.NoLine();
  agg.FillColor(TAggRgba8{0, 0, 0, 128});
  agg.FillEvenOdd(true);
  agg.ResetPath();
  // Both ellipses must be in one path for the rule to work. The centre lies inside both, an even
  // count, and stays empty; (10, 3) is 7 away from it, inside the larger one only, and is filled.
  agg.AddEllipse(10, 10, 9, 9);
  agg.AddEllipse(10, 10, 4, 4);
  agg.DrawPath(TAggDrawPathFlag::dpfFillOnly);
  EXPECT_EQ(px.Px(10, 10), 0u);
  EXPECT_EQ(px.Px(10, 3), 0x80000000u);

  // Gray buffers take the colour's luminance.
  test::TPixels mask(8, 8, TPixelFormat::L);
  TAgg2D gray(TAggPixelFormat::pfGray);
  mask.data.AttachTo(gray);
  gray.ClearAll(TAggRgba8{255, 255, 255, 255});
  EXPECT_EQ(*mask.At(7, 7), 255);
}

}  // namespace
}  // namespace zv
