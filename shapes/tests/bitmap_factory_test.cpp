// Render factories and the shape bitmap factory: raster bounds, sized
// renders, fitting, canvases, validation, and the probe's golden pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "HX.Shape.BitmapFactory.h"
#include "HX.Shape.Color.h"
#include "HX.Shape.DrawingML.PaintStyle.h"
#include "HX.Shape.DrawingML.Shape.h"
#include "HX.Shape.FMX.MLPathExt.h"
#include "HX.Shape.Factories.h"
#include "shapes_test_util.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using test::MessageOf;
using test::PixelAt;

// Bounds as measured, without rendering anything.
ThxShapeBitmapFactoryRasterBounds Bounds(TRectF vector, TRectF clipping = {}, TRectF fill = {}) {
  // An empty clipping rectangle stands for no clipping at all, not for cutting everything away,
  // which is why it can be the default.
  ThxShapeBitmapFactoryRasterBounds b;
  b.ClientVectorBounds = vector;
  b.ClientFillBounds = fill;
  ThxShapeBitmapFactory::UpdateBoundsMulti(b, clipping);
  return b;
}

TEST(BitmapFactory, RasterBoundsCoverTheVectorBoundsWithHalfAPixelMore) {
  struct Case {
    TRectF vector, clipping;
    TRect raster;
    bool clipped;
  };
  // The expected edges are the vector edges moved out by half a pixel and then rounded outwards:
  // 0.2 - 0.5 = -0.3 gives -1, and 10.2 + 0.5 = 10.7 gives 11. Clipping comes first, so a cut at
  // 20 ends at 19. The size limit keeps the left edge and cuts the right: -1 to 8099 is 8100
  // pixels.
  const Case cases[] = {
      {{0.2f, 0.2f, 10.2f, 10.2f}, {}, {-1, -1, 11, 11}, false},
      {{0, 0, 100, 50}, {}, {-1, -1, 101, 51}, false},
      {{0, 0, 100, 50}, {20, 10, 60, 40}, {19, 9, 61, 41}, true},    // cut by the clipping
      {{0, 0, 100, 50}, {-10, -10, 200, 200}, {-1, -1, 101, 51}, false},  // contains them
      {{0, 0, 9000, 50}, {}, {-1, -1, 8099, 51}, true},                   // the size limit
      {{0, 0, 0, 0}, {}, {0, 0, 0, 0}, false},
      {{5, 0, 5, 40}, {}, {5, 0, 5, 40}, false},  // empty: rounded, not widened
      // Far coordinates are clamped before they become integers, so the
      // size limit still holds.
      {{0, 0, 1e11f, 50}, {}, {-1, -1, 8099, 51}, true},
      {{0, 0, INFINITY, 50}, {}, {-1, -1, 8099, 51}, true},
      {{-1e11f, 0, -1e11f, 40}, {}, {-(1 << 29), 0, -(1 << 29), 40}, false},
  };
  for (const Case& c : cases) {
    // The same rectangle goes in as vector and fill bounds, so both raster results must agree,
    // including where the clipping or the limit cuts them.
    ThxShapeBitmapFactoryRasterBounds b = Bounds(c.vector, c.clipping, c.vector);
    EXPECT_EQ(b.ClientRasterBounds, c.raster) << c.vector.Right;
    EXPECT_EQ(b.ClientRasterFillBounds, c.raster) << c.vector.Right;
    EXPECT_EQ(b.BitmapClipped, c.clipped) << c.vector.Right;
    EXPECT_EQ(b.BitmapSize, TSize({c.raster.Width(), c.raster.Height()}));
    EXPECT_EQ(b.ClientBitmapPlacement, TPoint(c.raster.Left, c.raster.Top));
  }
}

IhxShapePtr Preset(const std::string& name, float w, float h, bool stroke = true) {
  // Has to come before the shape is created, which refers to the preset by name. The empty avLst
  // leaves the preset's default adjust values in force.
  test::EnsurePresets();
  IhxShapePtr shape =
      CreateDrawingMLShape(test::ShapeProperties("<a:prstGeom prst=\"" + name + "\"><a:avLst/></a:prstGeom>"));
  shape->SetDesignedSize({w, h});
  GetShapePaintStyle(shape)->SetAllowStroke(stroke);
  return shape;
}

TEST(BitmapFactory, MeasuredBoundsOfAShapeGiveTheBitmapAndItsOrigin) {
  // Placed at (10, 20), the geometry ends at (110, 70) and the raster at (9, 19, 111, 71). The
  // internal origin is the distance from the bitmap's corner to the shape's origin: 10 - 9 = 1,
  // and the same for y.
  ThxShapeBitmapFactoryRasterBounds b =
      ThxShapeBitmapFactory::GetBoundsMulti(Preset("rect", 100, 50, false), {10, 20}, {}, nullptr, 1);
  EXPECT_EQ(b.ClientVectorBounds, TRectF(10, 20, 110, 70));
  EXPECT_EQ(b.ClientRasterBounds, TRect(9, 19, 111, 71));
  EXPECT_EQ(b.BitmapSize, TSize({102, 52}));
  EXPECT_EQ(b.BitmapInternalOrigin, TPointF(1, 1));

  // A thick stroke reaches outside the geometry: the bitmap grows with it.
  IhxShapePtr thick = Preset("rect", 100, 50);
  // Half of the stroke, 5, lies outside the geometry; with the extra half pixel the left edge is
  // -5.5, rounded out to -6. The fill bounds ignore the stroke and stay at -1.
  GetShapePaintStyle(thick)->SetStrokeSize(10);
  b = ThxShapeBitmapFactory::GetBoundsMulti(thick, {0, 0}, {}, nullptr, 1);
  EXPECT_EQ(b.ClientRasterBounds, TRect(-6, -6, 106, 56));
  EXPECT_EQ(b.BitmapInternalOrigin, TPointF(6, 6));
  EXPECT_EQ(b.ClientRasterFillBounds, TRect(-1, -1, 101, 51));

  // Starts at a size that cannot be right, to show that the render resizes the caller's bitmap to
  // 112 x 62.
  ThxBitmap bitmap(3, 3);
  const TPoint placement =
      ThxShapeBitmapFactory::RenderShapeAndSizeBitmap(b, thick, bitmap, false, srlAllLayers, nullptr);
  EXPECT_EQ(placement, TPoint(-6, -6));
  EXPECT_EQ(bitmap.Width(), 112);
  EXPECT_EQ(bitmap.Height(), 62);
  // Subtracting the origin (6, 6) turns this pixel into shape point (50, 25), the middle of the
  // fill. The next one is shape x -4, within the stroke's outer half.
  EXPECT_EQ(PixelAt(bitmap, 56, 31), GetShapePaintStyle(thick)->GetFillColor()->GetAlphaColor());
  EXPECT_EQ(PixelAt(bitmap, 2, 31), 0xFF000000u);  // inside the stroke, left of the geometry
}

TEST(BitmapFactory, FitScalesAndCentres) {
  // (0, 0, 100, 50) unstroked: a 102 x 52 raster with origin (1, 1), so a
  // 200 x 200 bitmap is drawn at 200 / 102, moved down to centre it.
  ThxBitmap bitmap(200, 200);
  ThxShapeBitmapFactory::RenderShapeFit(Preset("rect", 100, 50, false), bitmap, true);
  const float s = 200.0f / 102;
  // s is about 1.96, so the scaled raster is 102 high and leaves 98 free, 49 above. Adding the
  // scaled one-pixel margin puts the top edge at about 50.98: row 49 must be empty and row 51
  // filled.
  const float top = 1 * s + (200 - 52 * s) / 2;
  EXPECT_EQ(PixelAt(bitmap, 100, static_cast<int>(top) - 1), 0u);
  EXPECT_NE(PixelAt(bitmap, 100, static_cast<int>(top) + 1), 0u);
  EXPECT_NE(PixelAt(bitmap, 100, 100), 0u);
  EXPECT_EQ(PixelAt(bitmap, 100, 199), 0u);

  // Without centring the picture stays at the top.
  ThxBitmap top_aligned(200, 200);
  ThxShapeBitmapFactory::RenderShapeFit(Preset("rect", 100, 50, false), top_aligned, false);
  EXPECT_NE(PixelAt(top_aligned, 100, 5), 0u);

  // A shape of no width, or a raster with one zero side, draws nothing.
  ThxBitmap untouched(20, 20);
  // The width of zero has to end the call quietly before the shape kind matters, since this test
  // shape has no renderer.
  ThxShapeBitmapFactory::RenderShapeFit(std::make_shared<test::TSizedShape>(0, 10), untouched, true);
  // An unstroked vertical line has bounds 0 wide and 10 high. Empty bounds are not widened, so the
  // raster width stays 0 and a scale computed from it would divide by zero.
  IhxShapePtr line = CreateDrawingMLShape(test::PixelGeometry(
      10, 10, "<a:path w=\"10\" h=\"10\" stroke=\"false\"><a:moveTo><a:pt x=\"5\" y=\"0\"/></a:moveTo>"
              "<a:lnTo><a:pt x=\"5\" y=\"10\"/></a:lnTo></a:path>"));
  ThxShapeBitmapFactory::RenderShapeFit(line, untouched, true);
  EXPECT_EQ(test::AllPixels(untouched), std::vector<uint32_t>(400, 0));
}

TEST(BitmapFactory, CanvasesGetTheShapeAtItsPlacement) {
  ThxBitmap target(60, 40);
  ThxFMXCanvas canvas(target);
  // The rectangle covers (30, 20) to (50, 30). The returned placement is the raster's corner, one
  // pixel up and left of the shape, not the point passed in.
  const TPoint placement = ThxShapeBitmapFactory::RenderShapeToCanvas(
      Preset("rect", 20, 10, false), canvas, TRect(0, 0, 60, 40), {30, 20}, false, srlAllLayers, nullptr, 1);
  EXPECT_EQ(placement, TPoint(29, 19));
  EXPECT_NE(PixelAt(target, 40, 25), 0u);
  EXPECT_EQ(PixelAt(target, 10, 10), 0u);
  // This overload draws into a target rectangle and returns that rectangle's corner. The pixel
  // checked next is its centre.
  EXPECT_EQ(ThxShapeBitmapFactory::RenderShapeToCanvas(Preset("rect", 20, 10), canvas, TRect(5, 6, 25, 26)),
            TPoint(5, 6));
  EXPECT_NE(PixelAt(target, 15, 16), 0u);
}

TEST(BitmapFactory, FactoriesChooseByShapeKind) {
  // A shape that has a size but no geometry any renderer here accepts; it drives the refusals
  // below.
  auto sized = std::make_shared<test::TSizedShape>(5, 5);
  ThxBitmap bitmap(2, 2);
  EXPECT_EQ(MessageOf([&] { TRenderFactory::NewShapeMemRenderer(sized); }),
            "No memory renderer available for this shape.");
  EXPECT_EQ(MessageOf([&] { TRenderFactory::NewShapeBitmapRenderer(sized, bitmap); }),
            "No memory renderer available for this shape.");
  EXPECT_EQ(MessageOf([&] {
              ThxShapeBitmapFactory::RenderShape(sized, bitmap, {}, false, srlAllLayers, nullptr, 1);
            }),
            "Unsupported shape.");
  // The factory is compared as a function address. For an unsupported kind the answer is null, not
  // an exception, so a caller has to test it before calling.
  EXPECT_EQ(ThxShapeBitmapFactory::GetPathExtFactoryProcForShape(Preset("rect", 5, 5)), &NewShapeFMXMLPathExt);
  EXPECT_EQ(ThxShapeBitmapFactory::GetPathExtFactoryProcForShape(sized), nullptr);
}

TEST(BitmapFactory, ValidationReportsTheRenderFailure) {
  // Begins with old text to show that a successful validation clears the message instead of
  // leaving the last one.
  std::string error = "old";
  EXPECT_TRUE(ThxShapeBitmapFactory::ValidateShape(Preset("roundRect", 50, 50), error));
  EXPECT_EQ(error, "");
  // The arc has no moveTo before it and so no starting point, which the path builder refuses.
  // Validation turns that exception into false plus its message.
  IhxShapePtr broken = CreateDrawingMLShape(test::PixelGeometry(
      10, 10, "<a:path w=\"10\" h=\"10\"><a:arcTo wR=\"5\" hR=\"5\" stAng=\"0\" swAng=\"5400000\"/></a:path>"));
  EXPECT_FALSE(ThxShapeBitmapFactory::ValidateShape(broken, error));
  EXPECT_EQ(error, "Invalid geometry: ArcTo cannot begin a path.");
  // The message is the one the memory renderer factory raises, passed on unchanged, and it
  // replaces the arc error of the previous call.
  EXPECT_FALSE(ThxShapeBitmapFactory::ValidateShape(std::make_shared<test::TSizedShape>(5, 5), error));
  EXPECT_EQ(error, "No memory renderer available for this shape.");
}

// The probe's pictures of presets against golden files made on this stack.
TEST(BitmapFactory, ProbeRendersPresetsLikeTheGoldenPictures) {
  struct Case {
    std::vector<std::string> args;
    std::string golden;
    std::string raster;
  };
  // Each row's args begin with preset, width, height and zoom, in that order, with options after
  // them. An empty raster text skips the check of the printed bounds.
  const Case cases[] = {
      {{"rect", "100", "50", "1"}, "render_rect_zoom1.png", "raster_bounds: -1 -1 101 51"},
      {{"rect", "100", "50", "2"}, "render_rect_zoom2.png", "raster_bounds: -2 -2 202 102"},
      {{"roundRect", "100", "50", "1"}, "render_roundRect_zoom1.png", ""},
      {{"roundRect", "100", "50", "2", "--adj", "40000"}, "render_roundRect_adj40000_zoom2.png", ""},
      {{"donut", "80", "80", "1"}, "render_donut_zoom1.png", ""},
      {{"donut", "80", "80", "2"}, "render_donut_zoom2.png", ""},
      {{"star5", "80", "80", "1"}, "render_star5_zoom1.png", ""},
      {{"star5", "80", "80", "2"}, "render_star5_zoom2.png", ""},
      {{"arc", "80", "80", "1"}, "render_arc_zoom1.png", ""},
      {{"arc", "80", "80", "2"}, "render_arc_zoom2.png", ""},
      {{"cloud", "100", "60", "1"}, "render_cloud_zoom1.png", ""},
      {{"cloud", "100", "60", "2"}, "render_cloud_zoom2.png", ""},
  };
  // The cases share one output file that is overwritten in turn. Stopping at a failed exit code
  // keeps a picture left by an earlier case from being compared.
  test::TempDir dir;
  for (const Case& c : cases) {
    std::vector<std::string> args = {"render"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // With "render" in front, the four fixed arguments fill places 1 to 4, so place 5 puts the
    // output path after the zoom and before options: render roundRect 100 50 2 out.png --adj
    // 40000. A row with fewer than four arguments would make this position invalid.
    args.insert(args.begin() + 5, dir.file("out.png"));
    test::ProcessResult result = test::RunProbe("zvprobe-shapes", args);
    ASSERT_EQ(result.exit_code, 0) << c.golden << ": " << result.err;
    // The added line break ends the match, so an expected 51 cannot be satisfied by a longer
    // number such as 512.
    if (!c.raster.empty()) EXPECT_NE(result.out.find(c.raster + "\n"), std::string::npos) << result.out;
    test::ExpectGoldenPicture(dir.file("out.png"), c.golden);
  }
  // The mask of a donut: white ring, transparent hole.
  test::ProcessResult result =
      test::RunProbe("zvprobe-shapes", {"render", "donut", "80", "80", "1", dir.file("out.png"), "--mask",
                                        dir.file("mask.png")});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  ThxBitmap mask;
  ASSERT_TRUE(mask.LoadFromFile(dir.file("mask.png")));
  EXPECT_EQ(PixelAt(mask, 41, 41), 0u);
  EXPECT_EQ(PixelAt(mask, 41, 6), 0xFFFFFFFFu);
}

// A point at 1e11 in a package's shape: the bitmap stays within the size
// limit and the shape renders instead of failing on the prepare thread.
TEST(BitmapFactory, AFarPointGivesABitmapWithinTheLimit) {
  IhxShapePtr shape = ShapeFromXML(test::ReadFile(test::TestData("far-point.xml")));
  ASSERT_TRUE(shape);
  shape->SetDesignedSize({100, 100});
  // Without a stroke the height is just the 100 of the shape plus one pixel on either side, the
  // 102 expected below.
  GetShapePaintStyle(shape)->SetAllowStroke(false);
  const ThxShapeBitmapFactoryRasterBounds b = ThxShapeBitmapFactory::GetBoundsMulti(shape, {0, 0}, {}, nullptr, 1);
  EXPECT_TRUE(b.BitmapClipped);
  // The far point lies out along x, so the width alone is cut to the limit.
  EXPECT_EQ(b.BitmapSize, TSize({kShapeBitmapMaxSide, 102}));
  ThxBitmap bitmap;
  EXPECT_NO_THROW(
      ThxShapeBitmapFactory::RenderShapeAndSizeBitmap(b, shape, bitmap, false, srlAllLayers, nullptr));
  EXPECT_EQ(bitmap.Width(), kShapeBitmapMaxSide);
  // A pixel near the left edge at half height must be painted: the cut bitmap has to show the near
  // part of the shape and not come out blank.
  EXPECT_NE(PixelAt(bitmap, 10, 51), 0u);
}

}  // namespace
}  // namespace zv
