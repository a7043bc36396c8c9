// The DrawingML renderer: painting, measuring, masks, the path extension,
// copying into a second geometry and flattening to polygons.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "HX.Shape.Color.h"
#include "HX.Shape.DrawingML.PaintStyle.h"
#include "HX.Shape.DrawingML.Shape.h"
#include "HX.Shape.DrawingML.Utils.h"
#include "HX.Shape.FMX.DrawingMLRender.h"
#include "HX.Shape.FMX.MLPathExt.h"
#include "HX.Shape.HandleVisibleProps.h"
#include "HX.Shape.Transformer.h"
#include "shapes_test_util.h"

namespace zv {
namespace {

using test::MessageOf;
using test::PixelAt;
using test::PixelGeometry;

// Numbers are formatted with FormatSingle, so that fractions such as 30.5 can be used in a path.
std::string Pt(float x, float y) {
  return "<a:pt x=\"" + FormatSingle(x) + "\" y=\"" + FormatSingle(y) + "\"/>";
}
std::string MoveTo(float x, float y) { return "<a:moveTo>" + Pt(x, y) + "</a:moveTo>"; }
std::string LnTo(float x, float y) { return "<a:lnTo>" + Pt(x, y) + "</a:lnTo>"; }

// A closed rectangle path in pixel units of a w x h geometry.
std::string RectPath(int w, int h, float l, float t, float r, float b, const std::string& attributes = "") {
  // The w and h attributes set the path's own coordinate space. With the same size as the
  // geometry, one unit is one pixel at zoom 1. The extra attributes go in as raw XML, so the
  // caller supplies the quotes.
  return "<a:path w=\"" + std::to_string(w) + "\" h=\"" + std::to_string(h) + "\" " + attributes + ">" + MoveTo(l, t) +
         LnTo(r, t) + LnTo(r, b) + LnTo(l, b) + "<a:close/></a:path>";
}

// Sets the colours explicitly, so the exact pixel values expected below do not depend on the
// default style. The style is the one the shape keeps, so changing it here changes how the shape
// is painted.
IhxShapePtr Shape(int w, int h, const std::string& paths, float stroke = 1) {
  IhxShapePtr shape = CreateDrawingMLShape(PixelGeometry(w, h, paths));
  IhxShapePaintStylePtr style = GetShapePaintStyle(shape);
  style->SetStrokeSize(stroke);
  style->SetFillColor(ShapeColorFromRGBA(135, 206, 235, 255));
  style->SetStrokeColor(ShapeColorFromRGBA(0, 0, 0, 255));
  return shape;
}

IhxShapePtr Rectangle(float stroke = 1) { return Shape(100, 50, RectPath(100, 50, 0, 0, 100, 50), stroke); }

TEST(DrawingMLRender, PaintsFillAndStrokeAtTheOrigin) {
  ThxBitmap bitmap(120, 70);
  auto renderer = NewDrawingMLBitmapRenderer(bitmap);
  // The top edge lies at y = 10 and the stroke of 4 is centred on it, covering y from 8 to 12.
  // Rows 9 and 11 are therefore both black, and the fill shows from row 12 on.
  renderer->Render(Rectangle(4), {10, 10}, srlAllLayers, 1);
  EXPECT_EQ(PixelAt(bitmap, 60, 35), 0xFF87CEEBu);  // fill
  EXPECT_EQ(PixelAt(bitmap, 60, 9), 0xFF000000u);   // stroke over the top edge
  EXPECT_EQ(PixelAt(bitmap, 60, 11), 0xFF000000u);
  EXPECT_EQ(PixelAt(bitmap, 3, 3), 0u);             // outside

  // The fill layer alone leaves the stroke out.
  ThxBitmap fill_only(120, 70);
  // Without the stroke the fill reaches the path edge itself: row 11 is now blue, and row 9 lies
  // outside and stays empty.
  NewDrawingMLBitmapRenderer(fill_only)->Render(Rectangle(4), {10, 10}, RenderLayerBit(ThxShapeRenderLayer::srlFill), 1);
  EXPECT_EQ(PixelAt(fill_only, 60, 9), 0u);
  EXPECT_EQ(PixelAt(fill_only, 60, 11), 0xFF87CEEBu);
}

TEST(DrawingMLRender, MeasuresFillAndHalfTheZoomedStroke) {
  struct Case {
    float stroke, zoom;
    TPointF origin;
    std::string attributes;
    TRectF all, fill;
  };
  // In the second case the rectangle runs from 5 to 5 + 100 * 2 = 205 across, and the stroke adds
  // 1 * 2 / 2 = 1 on each side, giving 4 to 206. A path without stroke adds no margin, and a path
  // without fill leaves the fill rectangle empty.
  const Case cases[] = {
      {1, 1, {0, 0}, "", {-0.5f, -0.5f, 100.5f, 50.5f}, {0, 0, 100, 50}},
      {1, 2, {5, 5}, "", {4, 4, 206, 106}, {5, 5, 205, 105}},
      {6, 1, {0, 0}, "stroke=\"false\"", {0, 0, 100, 50}, {0, 0, 100, 50}},
      {2, 1, {0, 0}, "fill=\"none\"", {-1, -1, 101, 51}, {}},
  };
  for (const Case& c : cases) {
    // Measuring does not depend on the size of the target, so a 1 by 1 renderer is enough.
    auto renderer = NewDrawingMLMemRenderer(1, 1);
    TRectF fill;
    const TRectF all =
        renderer->Calculate2(Shape(100, 50, RectPath(100, 50, 0, 0, 100, 50, c.attributes), c.stroke), c.origin, fill,
                             c.zoom);
    EXPECT_EQ(all, c.all) << c.attributes << " zoom " << c.zoom;
    EXPECT_EQ(fill, c.fill) << c.attributes << " zoom " << c.zoom;
  }
}

TEST(DrawingMLRender, MoveTosAloneAddNothingAndCloseReturnsToTheStart) {
  auto renderer = NewDrawingMLMemRenderer(1, 1);
  const std::string only_moves = "<a:path w=\"100\" h=\"50\">" + MoveTo(10, 10) + MoveTo(20, 20) + "</a:path>";
  EXPECT_EQ(renderer->Calculate(Shape(100, 50, only_moves), {0, 0}, 1), TRectF());

  // A close right after a move-to is ignored; a close after lines goes back
  // to (10, 10), so the last line runs from there.
  const std::string path = "<a:path w=\"100\" h=\"50\">" + MoveTo(10, 10) + "<a:close/>" + LnTo(90, 10) +
                           LnTo(90, 40) + "<a:close/>" + LnTo(30, 40) + "</a:path>";
  // The factory passed here gives the transformer a path extension, which the renderer fills with
  // the segments it draws. It can be queried only after a render.
  IhxShapeTransformerPtr t = CreateShapeTransformer(false, NewShapeFMXMLPathExt, nullptr, nullptr);
  // No handles are asked for, so just the path itself is of interest.
  t->SetSupportHandles({});
  auto rendering = NewDrawingMLMemRenderer(1, 1);
  rendering->SetTransformer(t);
  rendering->Render(Shape(100, 50, path), srlAllLayers);
  auto ext = std::dynamic_pointer_cast<ThxShapeFMXMLPathExt>(
      std::dynamic_pointer_cast<IhxShapeTransformerPathExtSupport>(t)->GetPathExt(false));
  ASSERT_TRUE(ext);
  ASSERT_EQ(ext->Steps().size(), 4u);  // two lines, the closing line, the last line
  // (20, 25) is the middle of the line from (10, 10) to (30, 40). Had the close not returned to
  // the start, the line would run from (90, 40) and miss this point. The hit also leads back to
  // the XML node that drew the segment.
  IhxFMXShapePathInfoPtr last = ext->ShapePathHit(20, 25, 2);
  ASSERT_TRUE(last);
  EXPECT_STREQ(last->GetNode().name(), "a:lnTo");
  EXPECT_EQ(last->GetNode().child("a:pt").attribute("x").as_int(), 30);
  EXPECT_TRUE(ext->ShapePathHit(50, 25, 2) != nullptr);  // the closing line (90,40)-(10,10)
}

TEST(DrawingMLRender, PathExtensionHitsTheFillOfTheRenderedPath) {
  IhxShapeTransformerPtr t = CreateShapeTransformer(false, NewShapeFMXMLPathExt, nullptr, nullptr);
  t->SetSupportHandles({});
  auto renderer = NewDrawingMLMemRenderer(1, 1);
  renderer->SetTransformer(t);
  // At origin 100 and zoom 2 the rectangle covers 100 to 300 across and 100 to 200 down. So x =
  // 150 is inside, 350 is outside, 300 is on the right edge, and 250 is in the fill but not on the
  // stroke.
  renderer->Render(Rectangle(), {100, 100}, srlAllLayers, 2);
  EXPECT_TRUE(t->IsPointInFill(150, 150));
  EXPECT_FALSE(t->IsPointInFill(350, 150));
  EXPECT_TRUE(t->IsPointInStroke(300, 150, 0));
  EXPECT_FALSE(t->IsPointInStroke(250, 150, 0));
}

TEST(DrawingMLRender, SquareCapsDrawFlat) {
  // The line ends at x = 10 and is 8 wide, so a round cap reaches out to x = 6 and covers the
  // pixel at 8, while a flat end stops at 10.
  auto picture = [](ThxShapePaintLineCap cap) {
    IhxShapePtr shape = Shape(40, 40, "<a:path w=\"40\" h=\"40\" fill=\"none\">" + MoveTo(10, 20) + LnTo(30, 20) +
                                          "</a:path>", 8);
    // Must be set before the render below, which reads the cap from the shape's style.
    GetShapePaintStyle(shape)->SetLineCap(cap);
    auto bitmap = std::make_unique<ThxBitmap>(40, 40);
    NewDrawingMLBitmapRenderer(*bitmap)->Render(shape, srlAllLayers);
    return PixelAt(*bitmap, 8, 20);
  };
  EXPECT_EQ(picture(ThxShapePaintLineCap::slcSquare), 0u);
  EXPECT_EQ(picture(ThxShapePaintLineCap::slcButt), 0u);
  EXPECT_EQ(picture(ThxShapePaintLineCap::slcRound), 0xFF000000u);
}

TEST(DrawingMLRender, MaskFillsTheLightestPathWhite) {
  const std::string paths = RectPath(100, 50, 0, 0, 50, 50, "fill=\"lighten\"") +
                            RectPath(100, 50, 50, 0, 100, 50, "fill=\"norm\"");
  // A stroke of 0 keeps lines out of the picture, so the sampled pixels come from the two fills
  // alone.
  IhxShapePtr shape = Shape(100, 50, paths, 0);
  ThxBitmap bitmap(100, 50);
  NewDrawingMLBitmapRenderer(bitmap)->RenderMask(shape, {0, 0}, srlAllLayers, 1);
  EXPECT_EQ(PixelAt(bitmap, 25, 25), 0xFFFFFFFFu);
  const uint32_t norm = PixelAt(bitmap, 75, 25);
  EXPECT_NEAR(static_cast<int>(norm & 0xFF), 213, 1);  // 255 / 1.2 rounded up
  // Equal channels show that the mask is grey and holds nothing of the sky blue fill.
  EXPECT_EQ(norm & 0xFF, (norm >> 8) & 0xFF);
  // The shape's own paint style is untouched.
  EXPECT_EQ(GetShapePaintStyle(shape)->GetFillColor()->GetAlphaColor(), 0xFF87CEEBu);

  struct Case {
    std::string paths;
    ThxShapePaintFillStyle expected;
  };
  // Clear comes out only if no path is filled, and a path without a fill attribute counts as norm.
  // In the last case lightenLess wins over darken, because the lightest fill decides and not the
  // first or the last one.
  const Case cases[] = {
      {RectPath(10, 10, 0, 0, 5, 5, "fill=\"none\""), ThxShapePaintFillStyle::spfsClear},
      {RectPath(10, 10, 0, 0, 5, 5), ThxShapePaintFillStyle::spfsNorm},
      {RectPath(10, 10, 0, 0, 5, 5, "fill=\"darken\"") + RectPath(10, 10, 0, 0, 5, 5, "fill=\"lightenLess\""),
       ThxShapePaintFillStyle::spfsLightenLess},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetMaxPathFillStyle(CreateShapeDrawingMLFromSnippet(PixelGeometry(10, 10, c.paths))), c.expected)
        << c.paths;
}

TEST(DrawingMLRender, CopiesRenderedPathsIntoACustomGeometry) {
  IhxShapePtr target = CreateEmptyDrawingMLShape();
  // 200 by 100 pixels are 1905000 by 952500 EMU. The source is half that size, so the bounds
  // checked below show that the copy was scaled up to the target.
  target->SetDesignedSize({200, 100});
  // The copy function belongs to a separate interface of the renderer. The cast gives null if it
  // is not supported, hence the ASSERT before its use.
  auto copier = std::dynamic_pointer_cast<IhxShapeRenderToDrawingMLSupport>(NewDrawingMLMemRenderer(1, 1));
  ASSERT_TRUE(copier);
  const TRectF bounds =
      copier->RenderToDrawingMLShape(Shape(100, 50, RectPath(100, 50, 0, 0, 100, 50, "fill=\"darken\"")), target,
                                     true, 0, 0);
  EXPECT_EQ(bounds, TRectF(0, 0, 1905000, 952500));
  auto drawing = std::dynamic_pointer_cast<IhxShapeDrawingMLSupport>(target)->GetDrawingML();
  pugi::xml_node path = drawing->GetCustGeomPathLstNode(false).first_child();
  EXPECT_STREQ(path.attribute("fill").value(), "darken");
  // The copied path uses the target's EMU width as its own coordinate width.
  EXPECT_STREQ(path.attribute("w").value(), "1905000");
  EXPECT_STREQ(path.first_child().name(), "a:moveTo");
  // The target here is a plain sized shape without a DrawingML engine to write into, so the call
  // must throw.
  EXPECT_EQ(MessageOf([&] { copier->RenderToDrawingMLShape(Rectangle(), std::make_shared<test::TSizedShape>(1, 1),
                                                            true, 0, 0); }),
            "DrawingML not supported in TargetShape");
}

TEST(DrawingMLRender, FlattensOnlyFilledPaths) {
  const std::string paths = RectPath(100, 50, 0, 0, 50, 50) + RectPath(100, 50, 50, 0, 100, 50, "fill=\"none\"");
  auto flattener = std::dynamic_pointer_cast<IhxShapeRenderFillsToPolygonsSupport>(NewDrawingMLMemRenderer(1, 1));
  ThxPolygons polygons = flattener->RenderFillsToPolygons(Shape(100, 50, paths));
  // The second path has fill "none" and gives no polygon. ASSERT stops the test before polygons[0]
  // is read from an empty list.
  ASSERT_EQ(polygons.size(), 1u);
  EXPECT_TRUE(PtInPolygon({25, 25}, polygons[0]));
  EXPECT_FALSE(PtInPolygon({75, 25}, polygons[0]));
}

TEST(DrawingMLRender, FailuresNameTheirCause) {
  auto renderer = NewDrawingMLMemRenderer(1, 1);
  EXPECT_EQ(MessageOf([&] { renderer->Render(std::make_shared<test::TSizedShape>(5, 5), srlAllLayers); }),
            "This shape does not support IhxShapeDrawingMLSupport");
  // An arc starts from the current point, and as the first command it has none, so the geometry is
  // refused.
  const std::string arc_first = "<a:path w=\"10\" h=\"10\"><a:arcTo wR=\"5\" hR=\"5\" stAng=\"0\" swAng=\"5400000\"/></a:path>";
  EXPECT_EQ(MessageOf([&] { renderer->Render(Shape(10, 10, arc_first), srlAllLayers); }),
            "Invalid geometry: ArcTo cannot begin a path.");
  // The renderer is usable again after a failure.
  EXPECT_EQ(renderer->Calculate(Rectangle(0), {0, 0}, 1), TRectF(0, 0, 100, 50));
}

TEST(DrawingMLRender, ZeroExtentsGiveFiniteBounds) {
  // No EMU width and a path without width: nothing divides by zero.
  const std::string snippet = test::ShapeProperties(
      "<a:xfrm><a:ext cx=\"0\" cy=\"476250\"/></a:xfrm><a:custGeom><a:pathLst><a:path w=\"0\" h=\"50\">" +
      MoveTo(0, 0) + LnTo(0, 50) + "</a:path></a:pathLst></a:custGeom>");
  IhxShapePtr shape = CreateDrawingMLShape(snippet);
  // With no stroke there is no margin, so the bottom must be exactly 476250 / 9525 = 50.
  GetShapePaintStyle(shape)->SetAllowStroke(false);
  const TRectF r = NewDrawingMLMemRenderer(1, 1)->Calculate(shape, {0, 0}, 1);
  EXPECT_TRUE(std::isfinite(r.Left) && std::isfinite(r.Right) && std::isfinite(r.Top) && std::isfinite(r.Bottom));
  EXPECT_EQ(r.Bottom, 50);
}

TEST(DrawingMLRender, TransformMatrixMapsPointsDistancesAndSizes) {
  // The scaling applies first and the translation after it: (1, 1) becomes (2, 4) and then (12,
  // 24). The other order would give (22, 84).
  TaeDrawingMLShapeFMXTransformMatrix m({7, 8}, TMatrix::CreateScaling(2, 4) * TMatrix::CreateTranslation(10, 20));
  float x = 1, y = 1;
  m.TransformPointToDevice(x, y);
  EXPECT_EQ(TPointF(x, y), TPointF(12, 24));
  m.TransformPointToShapeUser(x, y);
  EXPECT_EQ(TPointF(x, y), TPointF(1, 1));
  x = 1, y = 1;
  // A distance is scaled but not translated, so (1, 1) gives (2, 4) and not (12, 24).
  m.TransformDistanceToDevice(x, y);
  EXPECT_EQ(TPointF(x, y), TPointF(2, 4));
  m.TransformDistanceToShape(x, y);
  EXPECT_EQ(TPointF(x, y), TPointF(1, 1));
  x = 3, y = 3;
  m.TransformSizeToDevice(x, y);
  EXPECT_EQ(TPointF(x, y), TPointF(6, 12));
  m.TransformSizeToShape(x, y);
  EXPECT_EQ(TPointF(x, y), TPointF(3, 3));
  // The origin is only stored. It is not added to mapped points, or the first check would have
  // given (19, 32).
  EXPECT_EQ(m.Transform_GetOrigin(), TPointF(7, 8));
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST(DrawingMLRender, HandsInsideHandlesToTheTransformerAndMeasuresTheBorder) {
  // A plain TEST has no fixture to prepare the presets, and roundRect must be known before the
  // shape is made.
  test::EnsurePresets();
  IhxShapePtr shape = CreateDrawingMLShape(test::ShapeProperties(
      "<a:xfrm><a:ext cx=\"952500\" cy=\"476250\"/></a:xfrm><a:prstGeom prst=\"roundRect\"><a:avLst/></a:prstGeom>"));
  IhxShapeTransformerPtr t = CreateShapeTransformer(false, nullptr, nullptr, nullptr);
  t->SetHandleVisibleProperties(CreateHandleVisibleProperties());
  auto inside = std::dynamic_pointer_cast<IhxShapeInsideAdjustHandles>(t);
  ASSERT_TRUE(inside);
  auto renderer = NewDrawingMLMemRenderer(1, 1);
  renderer->SetTransformer(t);

  // Both kinds are needed: the border for the sizing handles measured below, and the inside kind
  // for the renderer to pass on the one adjust handle of roundRect.
  t->SetSupportHandles({ThxShapeTransformerHandle::stfBorder, ThxShapeTransformerHandle::stfInsideAdjust});
  const TRectF with_handles = renderer->Calculate(shape, {50, 50}, 1);
  EXPECT_EQ(inside->InsideAdjustHandles()->HandleCount(), 1);
  EXPECT_LT(with_handles.Left, 49.5f);  // the sizing handles stand out of the shape

  t->SetSupportHandles({});
  // With no handles the bounds are the shape and half the stroke of 1: 50 - 0.5 on the left and
  // top, 50 + 100 + 0.5 on the right and 50 + 50 + 0.5 at the bottom.
  EXPECT_EQ(renderer->Calculate(shape, {50, 50}, 1), TRectF(49.5f, 49.5f, 150.5f, 100.5f));
  // A mask never draws handles and leaves the transformer's kinds as they were.
  t->SetSupportHandles({ThxShapeTransformerHandle::stfBorder});
  renderer->RenderMask(shape, {0, 0}, srlAllLayers, 1);
  EXPECT_EQ(t->GetSupportHandles(), ThxShapeTransformerHandles({ThxShapeTransformerHandle::stfBorder}));
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST(DrawingMLRender, PenToolsLastSegmentIsTracedOnceInEveryPass) {
  // The pen path ends with its rubber-band segment; a filled path follows.
  const std::string paths = "<a:path w=\"100\" h=\"50\" fill=\"none\" penEdit=\"true\">" + MoveTo(10, 10) +
                            LnTo(10, 30.5f) + LnTo(90, 30.5f) + "</a:path>" + RectPath(100, 50, 0, 45, 5, 50);
  for (bool always_trace : {true, false}) {
    IhxShapePtr shape = Shape(100, 50, paths);
    IhxShapePaintStylePtr style = GetShapePaintStyle(shape);
    // With stroking off, a line can appear only through tracing, so a red pixel can't come from an
    // ordinary stroke.
    style->SetAllowStroke(false);
    style->SetAlwaysTracePenPathEnd(always_trace);
    ThxBitmap bitmap(110, 60);
    auto renderer = NewDrawingMLBitmapRenderer(bitmap);
    // The second pass uses the same renderer, so a trace state kept from the first one would
    // change the result.
    for (int pass = 0; pass < 2; ++pass) {
      // Without clearing, the red line of the first pass would still be there and the second pass
      // would prove nothing.
      bitmap.ClearColor(0);
      renderer->Render(shape, {5, 5}, srlAllLayers, 1);
      // The last segment lies at y = 30.5 + 5 = 35.5, the middle of pixel row 35, and runs from x
      // = 15 to 95. Red is the default trace colour.
      EXPECT_EQ(PixelAt(bitmap, 55, 35), always_trace ? 0xFFFF0000u : 0u) << "pass " << pass;
      EXPECT_EQ(PixelAt(bitmap, 55, 40), 0u) << "pass " << pass;
      EXPECT_EQ(PixelAt(bitmap, 15, 25), 0u) << "pass " << pass;  // the pen path's other segments are not traced
    }
  }
  // A pen path that is only its rubber band still shows it.
  IhxShapePtr first_segment = Shape(100, 50, "<a:path w=\"100\" h=\"50\" fill=\"none\" penEdit=\"true\">" +
                                                 MoveTo(10, 30.5f) + LnTo(90, 30.5f) + "</a:path>");
  // Here the last segment is also the first one, so the trace can't rely on an earlier segment
  // having been drawn.
  GetShapePaintStyle(first_segment)->SetAlwaysTracePenPathEnd(true);
  ThxBitmap bitmap(100, 50);
  NewDrawingMLBitmapRenderer(bitmap)->Render(first_segment, srlAllLayers);
  // There is no origin offset this time, so y = 30.5 falls in the middle of row 30.
  EXPECT_EQ(PixelAt(bitmap, 50, 30), 0xFFFF0000u);
}

}  // namespace
}  // namespace zv
