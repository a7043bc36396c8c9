// Painting and measuring the selection border and handles on the canvas.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "HX.Bitmap.h"
#include "HX.Shape.AdjustmentHandleList.h"
#include "HX.Shape.Color.h"
#include "HX.Shape.FMX.HandleRender.h"
#include "HX.Shape.HandleVisibleProps.h"
#include "HX.Shape.Transformer.h"
#include "HX.SysUtils.h"
#include "shapes_test_util.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using test::PixelAt;

// Pixels are compared as 0xAARRGGBB: the opaque blue set with ShapeColorFromRGBA(0, 0, 255, 255)
// below is expected as 0xFF0000FF.
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kGrey = 0xFF808080;

using test::AllPixels;

// The canvas is a temporary that ends with its statement, so it is gone before a caller opens its
// own canvas on the same bitmap.
void WhiteBitmap(ThxBitmap& bitmap, int w, int h) {
  bitmap.SetSize(w, h);
  ThxFMXCanvas(bitmap).Clear(kWhite);
}

// An inside handle at a fixed device point, with or without a control line.
class TFixedHandle : public IhxShapeAdjustmentHandle {
 public:
  // line_to counts only when line is true. Otherwise LineToX and LineToY give the handle's own
  // point, a line of no length.
  TFixedHandle(TPointF at, ThxShapeRenderHandleStyle style, bool line = false, TPointF line_to = {})
      : FAt(at), FStyle(style), FLine(line), FLineTo(line_to) {}
  float Size() override { return 8; }
  float X() override { return FAt.X; }
  float Y() override { return FAt.Y; }
  // The same fixed point as X and Y, so a transformer's zoom and rotation do not move the handle
  // and expected pixels can be written as plain numbers.
  TPointF GetDevicePoint() override { return FAt; }
  float LineToX() override { return FLine ? FLineTo.X : FAt.X; }
  float LineToY() override { return FLine ? FLineTo.Y : FAt.Y; }
  bool HasLineTo() override { return FLine; }
  ThxShapeRenderHandleStyle HandleStyle() override { return FStyle; }
  ThxShapeRenderHandleMovement HandleMovement() override { return ThxShapeRenderHandleMovement::srhmInsideAdjustHandle; }
  ThxShapeHandleKind HandleKind() override { return ThxShapeHandleKind::hskInternal; }
  TCursor Cursor() override { return crHandPoint; }
  bool CanDeletePoint() override { return false; }
  TPointF OriginalShapeOrigin() override { return {}; }
  void TransformerMoveX(float) override {}
  void TransformerMoveY(float) override {}
  void TransformerMoveXY(float, float) override {}

 private:
  TPointF FAt;
  ThxShapeRenderHandleStyle FStyle;
  bool FLine;
  TPointF FLineTo;
};

// The visible properties are set here so that tests can fetch them with GetHandleVisibleProperties
// and change a width or colour before painting. At zoom 1 a 20 x 10 shape with origin (10, 10) has
// its border from (10, 10) to (30, 20).
IhxShapeTransformerPtr PlacedTransformer(float w, float h, TPointF origin, float zoom = 1, float rotation = 0) {
  IhxShapeTransformerPtr t = CreateShapeTransformer(false, nullptr, nullptr, nullptr);
  t->SetHandleVisibleProperties(CreateHandleVisibleProperties());
  t->SetRotationNoNotify(rotation);
  t->InitShape(std::make_shared<test::TSizedShape>(w, h), origin, zoom);
  return t;
}

// The width is rounded to a whole number first, and an odd result moves the path by half a pixel:
// 0.6 becomes 1 and moves, 1.5 becomes 2 and stays. A scaled canvas leaves the path alone even at
// width 1.
TEST(HandlePainting, HalfPixelRuleOnlyForOddWidthsOnAnUntransformedCanvas) {
  ThxBitmap bitmap;
  WhiteBitmap(bitmap, 4, 4);
  ThxFMXCanvas canvas(bitmap);
  struct Case {
    float width;
    bool scaled;
    bool shifted;
  };
  const Case cases[] = {{1, false, true},   {2, false, false}, {3, false, true}, {0.6f, false, true},
                        {1.5f, false, false},  // rounds to 2
                        {2.5f, false, false},  // rounds to even 2
                        {1, true, false}};
  for (const Case& c : cases) {
    // Set on each pass, so that the scaling of one case cannot carry over into the next.
    canvas.SetMatrix(c.scaled ? TMatrix::CreateScaling(2, 2) : TMatrix());
    TPathData path;
    // A lone move-to is enough, since LastPoint then shows the shift directly.
    path.MoveTo({10, 20});
    SnapPathToPixels(&canvas, path, c.width);
    EXPECT_EQ(path.LastPoint(), c.shifted ? TPointF(10.5f, 20.5f) : TPointF(10, 20)) << c.width;
  }
  TPathData measured;
  measured.MoveTo({1, 1});
  SnapPathToPixels(nullptr, measured, 1);  // measuring without a canvas: an untransformed device
  EXPECT_EQ(measured.LastPoint(), TPointF(1.5f, 1.5f));
}

TEST(HandlePainting, WidthOneBorderCoversWholePixels) {
  // A stroke is centred on its path. Width 1 at x = 10 would half cover columns 9 and 10 and blur,
  // while at 10.5 it covers 10 to 11 exactly. Width 2 at x = 10 already covers 9 to 11.
  for (float width : {1.0f, 2.0f}) {
    IhxShapeTransformerPtr t = PlacedTransformer(20, 10, {10, 10});
    t->GetHandleVisibleProperties()->SetOuterBoundsLineWidth(width);
    ThxBitmap bitmap;
    WhiteBitmap(bitmap, 40, 30);
    TRectF bounds;
    {
      // The inner scope ends the canvas before PixelAt reads the bitmap.
      ThxFMXCanvas canvas(bitmap);
      PaintTransformerBorder(&canvas, t, false, bounds);
    }
    if (width == 1) {
      // The left edge at x = 10.5 fills column 10 and nothing beside it.
      EXPECT_EQ(PixelAt(bitmap, 10, 15), kGrey);
      EXPECT_EQ(PixelAt(bitmap, 9, 15), kWhite);
      EXPECT_EQ(PixelAt(bitmap, 11, 15), kWhite);
      EXPECT_EQ(PixelAt(bitmap, 15, 10), kGrey);  // top edge, row 10
      EXPECT_EQ(PixelAt(bitmap, 15, 20), kGrey);  // bottom edge, row 20
      // The moved path runs from 10.5 to 30.5 across and 10.5 to 20.5 down. The bounds grow by the
      // full line width on each side, not by half of it: 10.5 - 1 = 9.5 and 30.5 + 1 = 31.5.
      EXPECT_EQ(bounds, TRectF(9.5f, 9.5f, 31.5f, 21.5f));
    } else {
      // Width 2 is not moved: columns 9 and 10 are covered.
      EXPECT_EQ(PixelAt(bitmap, 9, 15), kGrey);
      EXPECT_EQ(PixelAt(bitmap, 10, 15), kGrey);
      EXPECT_EQ(PixelAt(bitmap, 8, 15), kWhite);
      EXPECT_EQ(PixelAt(bitmap, 11, 15), kWhite);
      // The same growth without the shift: 10 - 2 = 8 and 30 + 2 = 32.
      EXPECT_EQ(bounds, TRectF(8, 8, 32, 22));
    }
  }
}

TEST(HandlePainting, MeasuringExtendsBoundsLikeDrawingButDrawsNothing) {
  IhxShapeTransformerPtr t = PlacedTransformer(60, 30, {20, 40}, 1.5f, 0.4f);
  auto inside = std::dynamic_pointer_cast<IhxShapeInsideAdjustHandles>(t);
  // The control line ends at (200, 200), outside the 160 x 140 bitmap, so bounds that took in the
  // line would fail the checks on Right and Bottom below.
  inside->InsideAdjustHandles()->AddHandle(
      std::make_shared<TFixedHandle>(TPointF(50, 60), ThxShapeRenderHandleStyle::srhsXY, true, TPointF(200, 200)));
  ThxBitmap bitmap;
  WhiteBitmap(bitmap, 160, 140);
  const std::vector<uint32_t> blank = AllPixels(bitmap);
  TRectF measured, drawn;
  {
    ThxFMXCanvas canvas(bitmap);
    // Both calls extend the same rectangle, so it ends up holding the border and the handles
    // together.
    PaintTransformerBorder(&canvas, t, true, measured);
    PaintTransformerHandles(&canvas, t, true, measured);
  }
  EXPECT_EQ(AllPixels(bitmap), blank);
  TRectF without_canvas;
  // Measuring works without a canvas and must give the same rectangle as measuring with one.
  PaintTransformerBorder(nullptr, t, true, without_canvas);
  PaintTransformerHandles(nullptr, t, true, without_canvas);
  EXPECT_EQ(without_canvas, measured);
  {
    ThxFMXCanvas canvas(bitmap);
    PaintTransformerBorder(&canvas, t, false, drawn);
    PaintTransformerHandles(&canvas, t, false, drawn);
  }
  EXPECT_EQ(drawn, measured);
  // Shows that the second pass really painted, so the equal bounds come from a measured and a
  // drawn picture.
  EXPECT_NE(AllPixels(bitmap), blank);
  // The control line reaches (200, 200) but does not extend the bounds.
  EXPECT_LT(measured.Right, 160);
  EXPECT_LT(measured.Bottom, 140);
  // The rotation handle (16 across) stands 20 device pixels above the top edge.
  float rx = 0, ry = 0;
  dynamic_cast<ThxShapeTransformer&>(*t)._GetHandleXY(ThxHandleAction::haRotation, rx, ry);
  // 8 is half the handle's size. The outline may reach a little further, hence "at most" instead
  // of an exact value.
  EXPECT_LE(measured.Top, ry - 8);
}

TEST(HandlePainting, TheBorderNeedsOutsideHandles) {
  TRectF bounds;
  try {
    PaintTransformerBorder(nullptr, nullptr, true, bounds);
    // Reached only if the call returns normally, as EXPECT_STREQ alone would never run without an
    // exception.
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "IhxShapeOutsideAdjustHandles must be supported by Transformer");
  }
  // The check for outside handles comes before the bounds are touched, so a failed call leaves
  // them as they were.
  EXPECT_EQ(bounds, TRectF());
}

TEST(HandlePainting, AnEmptyBoundsBecomesTheFirstHandlesRectangle) {
  ThxShapeAdjustmentHandleVisibleProperties props;
  TRectF bounds;
  PaintOneHandle(nullptr, {20, 20}, props, bounds, true, 8, 4, 0);
  // The centre moves to 20.5 for the outline of width 1, half of size 8 gives 16.5 to 24.5, and
  // the line width adds 1 on each side. Joining with the empty rectangle instead of replacing it
  // would have pulled Left and Top to 0.
  EXPECT_EQ(bounds, TRectF(15.5f, 15.5f, 25.5f, 25.5f));
  PaintOneHandle(nullptr, {40, 20}, props, bounds, true, 8, 4, 0);
  // Now the rectangles are joined: the left side stays and the right becomes 40.5 + 4 + 1 = 45.5.
  EXPECT_EQ(bounds, TRectF(15.5f, 15.5f, 45.5f, 25.5f));
  // The rotation handle is a circle; its bounds include its curves' control points.
  TRectF circle;
  PaintOneHandle(nullptr, {20, 20}, props, circle, true, 16, 3, 0);
  // The same sum for size 16: 20.5 - 8 - 1 = 11.5 and 20.5 + 8 + 1 = 29.5.
  EXPECT_EQ(circle, TRectF(11.5f, 11.5f, 29.5f, 29.5f));
}

// One handle of size 10 at (20, 20) on a white 40 x 40 bitmap.
void PaintOneOnWhite(ThxBitmap& bitmap, IhxShapeAdjustmentHandleVisibleProperties& props, int kind) {
  WhiteBitmap(bitmap, 40, 40);
  // Callers look only at pixels, so the bounds are dropped.
  TRectF bounds;
  ThxFMXCanvas canvas(bitmap);
  PaintOneHandle(&canvas, {20, 20}, props, bounds, false, 10, kind, 0);
}

TEST(HandlePainting, ColoursByKindAndClearFills) {
  struct Case {
    int kind;
    uint32_t fill;  // at the handle's middle
  };
  const Case cases[] = {{0, 0xFFFFFF00}, {1, 0xFFFFFF00}, {2, kWhite}, {3, 0xFF0000FF}, {4, 0xFF0000FF}};
  for (const Case& c : cases) {
    ThxShapeAdjustmentHandleVisibleProperties props;
    // Blue is expected for kinds 3 and 4 only, which shows that this property fills those two and
    // leaves the others alone.
    props.SetOuterOuterFillColor(ShapeColorFromRGBA(0, 0, 255, 255));
    ThxBitmap bitmap;
    PaintOneOnWhite(bitmap, props, c.kind);
    EXPECT_EQ(PixelAt(bitmap, 20, 20), c.fill) << c.kind;
    // Kind 3 is a circle. Its outline curves away at the leftmost point and does not cover that
    // pixel wholly, so pure black cannot be expected there.
    if (c.kind != 3) {
      EXPECT_EQ(PixelAt(bitmap, 15, 20), kBlack) << c.kind;  // the outline at x = 15.5
    }
  }
  // A clear fill leaves only the outline.
  ThxShapeAdjustmentHandleVisibleProperties props;
  props.SetPointFillColor(ShapeColorFromRGBA(0, 0, 0, 0));
  ThxBitmap bitmap;
  PaintOneOnWhite(bitmap, props, 1);
  EXPECT_EQ(PixelAt(bitmap, 20, 20), kWhite);
  EXPECT_EQ(PixelAt(bitmap, 15, 20), kBlack);
}

TEST(HandlePainting, InsideHandlesChooseTheirKindAndLinesLieBelow) {
  IhxShapeTransformerPtr t = PlacedTransformer(100, 100, {0, 0});
  // With the inside kind alone, the border's own handles add nothing to the picture or to the
  // bounds checked below.
  t->SetSupportHandles({ThxShapeTransformerHandle::stfInsideAdjust});
  // Green sets the control point apart from the yellow of the other two handles.
  t->GetHandleVisibleProperties()->SetControlPointFillColor(ShapeColorFromRGBA(0, 255, 0, 255));
  auto inside = std::dynamic_pointer_cast<IhxShapeInsideAdjustHandles>(t);
  IhxShapeAdjustmentHandlesPtr list = inside->InsideAdjustHandles();
  list->AddHandle(std::make_shared<TFixedHandle>(TPointF(20, 20), ThxShapeRenderHandleStyle::srhsRA));
  list->AddHandle(std::make_shared<TFixedHandle>(TPointF(50, 20), ThxShapeRenderHandleStyle::srhsXY));
  // A control point whose line runs under the first handle.
  list->AddHandle(std::make_shared<TFixedHandle>(TPointF(80, 20), ThxShapeRenderHandleStyle::srhsXY, true,
                                                 TPointF(20, 20)));
  ThxBitmap bitmap;
  WhiteBitmap(bitmap, 100, 40);
  TRectF bounds;
  {
    ThxFMXCanvas canvas(bitmap);
    PaintTransformerHandles(&canvas, t, false, bounds);
  }
  EXPECT_EQ(PixelAt(bitmap, 22, 20), 0xFFFFFF00);  // radius and angle handle, its fill over the line
  // Row 19 lies beside the line, which also passes under this handle on row 20.
  EXPECT_EQ(PixelAt(bitmap, 50, 19), 0xFFFFFF00);  // any other inside handle
  EXPECT_EQ(PixelAt(bitmap, 78, 20), 0xFF00FF00);  // the control point, over its own line
  // Between the handles the line shows (width 1, moved onto row 20).
  const uint32_t line = PixelAt(bitmap, 35, 20);
  EXPECT_NE(line, kWhite);
  // Only full red and a difference from white are asked for; the exact line colour is left open.
  EXPECT_EQ(line & 0x00FF0000, 0x00FF0000u);
  EXPECT_EQ(PixelAt(bitmap, 35, 21), kWhite);
  // From the first handle, 20.5 - 4 - 1 = 15.5, to the last, 80.5 + 4 + 1 = 85.5.
  EXPECT_EQ(bounds, TRectF(15.5f, 15.5f, 85.5f, 25.5f));
  // Without the inside kind nothing is painted.
  t->SetSupportHandles({});
  TRectF none;
  PaintTransformerHandles(nullptr, t, true, none);
  EXPECT_EQ(none, TRectF());
}

// The probe's picture of the selection border and handles, against the
// golden file (ZV_UPDATE_GOLDEN=1 writes it afresh).
TEST(HandlePainting, GoldenHandlePictures) {
  struct Case {
    std::vector<std::string> args;
    std::string golden;
  };
  const Case cases[] = {{{"120", "60", "1", "0"}, "handles_120x60_zoom1.png"},
                        {{"120", "60", "1.5", "30"}, "handles_120x60_zoom1.5_rot30.png"}};
  test::TempDir dir;
  for (const Case& c : cases) {
    std::vector<std::string> args = {"handles"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // Both cases write the same file. Each picture is compared before the next run replaces it.
    args.push_back(dir.file("out.png"));
    test::ProcessResult result = test::RunProbe("zvprobe-shapes", args);
    // ASSERT leaves the test here, since after a failed run there may be no picture to compare.
    ASSERT_EQ(result.exit_code, 0) << result.err;
    test::ExpectGoldenPicture(dir.file("out.png"), c.golden);
  }
}

}  // namespace
}  // namespace zv
