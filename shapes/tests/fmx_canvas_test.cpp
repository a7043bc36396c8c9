// The canvas over AGG: even-odd fills at an opacity, strokes with caps and
// joins, the matrix, and bitmaps drawn at an opacity.
#include <gtest/gtest.h>

#include <cstdint>

#include "HX.Bitmap.h"
#include "HX.PolygonUtils.h"
#include "HX.Shape.FMX.Canvas.h"
#include "HX.SysUtils.h"
#include "shapes_test_util.h"

namespace zv {
namespace {

using test::PixelAt;

TEST(FMXCanvas, EvenOddFillAgreesWithThePolygonTest) {
  ThxBitmap bitmap;
  bitmap.SetSize(40, 40);
  TPathData path;
  path.AddRectangle({0, 0, 40, 40});
  path.AddRectangle({10, 10, 30, 30});  // same direction: a hole only under even-odd
  {
    ThxFMXCanvas canvas(bitmap);
    canvas.Clear(0x00000000);
    canvas.FillColor = 0xFFFF0000;
    canvas.FillPath(path, 1);
  }
  TPolygon polygon;
  path.FlattenToPolygon(polygon, 1);
  for (int y = 1; y < 40; y += 4)
    for (int x = 1; x < 40; x += 4) {
      const bool inside = PtInPolygon({x + 0.5f, y + 0.5f}, polygon);
      EXPECT_EQ(PixelAt(bitmap, x, y), inside ? 0xFFFF0000u : 0u) << x << "," << y;
    }
}

TEST(FMXCanvas, OpacityScalesTheColoursAlpha) {
  ThxBitmap bitmap;
  bitmap.SetSize(10, 10);
  TPathData path;
  path.AddRectangle({0, 0, 10, 10});
  {
    ThxFMXCanvas canvas(bitmap);
    canvas.Clear(0x00000000);
    canvas.FillColor = 0xFF0000FF;
    canvas.FillPath(path, 0.5f);
  }
  // Half of 255, premultiplied.
  EXPECT_EQ(PixelAt(bitmap, 5, 5), 0x80000080u);
  {
    ThxFMXCanvas canvas(bitmap);
    canvas.FillColor = 0xFFFFFFFF;
    canvas.FillPath(path, 0);  // nothing at opacity 0
  }
  EXPECT_EQ(PixelAt(bitmap, 5, 5), 0x80000080u);
}

TEST(FMXCanvas, StrokeCapsAndTheMatrix) {
  auto stroke = [](TStrokeCap cap, const TMatrix& matrix, int x, int y) {
    ThxBitmap bitmap;
    bitmap.SetSize(40, 40);
    TPathData line;
    line.MoveTo({10, 20.5f});
    line.LineTo({20, 20.5f});
    ThxFMXCanvas canvas(bitmap);
    canvas.Clear(0x00000000);
    canvas.SetMatrix(matrix);
    canvas.Stroke.Color = 0xFF000000;
    canvas.Stroke.Thickness = 5;
    canvas.Stroke.Cap = cap;
    canvas.DrawPath(line, 1);
    TBitmapData mapped;
    bitmap.Map(TMapAccess::Read, mapped);
    const uint8_t alpha = ThxBitmapData(mapped).LineAddress(y)[4 * x + 3];
    bitmap.Unmap(mapped);
    return alpha;
  };
  EXPECT_EQ(stroke(TStrokeCap::Flat, TMatrix(), 15, 20), 255);
  EXPECT_EQ(stroke(TStrokeCap::Flat, TMatrix(), 8, 20), 0);  // a flat cap ends at the end point
  EXPECT_EQ(stroke(TStrokeCap::Round, TMatrix(), 8, 20), 255);
  EXPECT_EQ(stroke(TStrokeCap::Flat, TMatrix(), 15, 24), 0);
  // The matrix moves and scales the line with its thickness.
  EXPECT_EQ(stroke(TStrokeCap::Flat, TMatrix::CreateTranslation(0, 10), 15, 30), 255);
  EXPECT_EQ(stroke(TStrokeCap::Flat, TMatrix::CreateScaling(1.5f, 1.5f), 25, 33), 255);
  EXPECT_EQ(stroke(TStrokeCap::Flat, TMatrix(), 15, 23), 0);  // unscaled, row 23 is beyond the line
}

TEST(FMXCanvas, JoinsShapeTheOuterCorner) {
  auto corner_alpha = [](TStrokeJoin join) {
    ThxBitmap bitmap;
    bitmap.SetSize(40, 40);
    TPathData path;
    path.MoveTo({10, 30});
    path.LineTo({30, 30});
    path.LineTo({30, 10});
    ThxFMXCanvas canvas(bitmap);
    canvas.Clear(0x00000000);
    canvas.Stroke.Thickness = 6;
    canvas.Stroke.Join = join;
    canvas.DrawPath(path, 1);
    return PixelAt(bitmap, 32, 32) >> 24;
  };
  // The outer corner of a right angle: square with a mitre, cut by a bevel,
  // rounded in between.
  EXPECT_EQ(corner_alpha(TStrokeJoin::Miter), 255u);
  EXPECT_EQ(corner_alpha(TStrokeJoin::Bevel), 0u);
  const uint32_t round = corner_alpha(TStrokeJoin::Round);
  EXPECT_GT(round, 0u);
  EXPECT_LT(round, 255u);
}

TEST(FMXCanvas, BitmapsAreDrawnIntoARectangleAtAnOpacity) {
  ThxBitmap source;
  source.SetSize(2, 2);
  {
    ThxFMXCanvas canvas(source);
    canvas.Clear(0xFF00FF00);
  }
  ThxBitmap target;
  target.SetSize(20, 20);
  {
    ThxFMXCanvas canvas(target);
    canvas.Clear(0x00000000);
    canvas.DrawBitmap(source, {0, 0, 2, 2}, {4, 4, 12, 12}, 1, true);
    canvas.DrawBitmap(source, {0, 0, 2, 2}, {14, 14, 18, 18}, 0.5f, true);
    EXPECT_THROW(canvas.DrawBitmap(target, {0, 0, 2, 2}, {0, 0, 2, 2}, 1), Exception);
  }
  EXPECT_EQ(PixelAt(target, 8, 8), 0xFF00FF00u);
  EXPECT_EQ(PixelAt(target, 2, 2), 0u);
  EXPECT_EQ(PixelAt(target, 16, 16), 0x80008000u);
}

TEST(FMXCanvas, NeedsABitmapWithPixels) {
  ThxBitmap empty;
  EXPECT_THROW(ThxFMXCanvas canvas(empty), Exception);
}

}  // namespace
}  // namespace zv
