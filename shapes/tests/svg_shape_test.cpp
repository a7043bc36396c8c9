// SVG shapes: parsing, the designed size, the XML form, the renderer and
// its DrawingML mode; the probe's stretched pictures.
#include <gtest/gtest.h>

#include <string>

#include "HX.Shape.BVE.SVGObj.h"
#include "HX.Shape.BVE.SVGRender.DrawingML.h"
#include "HX.Shape.BVE.SVGRender.h"
#include "HX.Shape.BitmapFactory.h"
#include "HX.Shape.DrawingML.Shape.h"
#include "HX.Shape.Factories.h"
#include "HX.Shape.HandleVisibleProps.h"
#include "HX.Shape.Transformer.h"
#include "shapes_test_util.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using test::MessageOf;
using test::PixelAt;

// Red left half, blue circle in the right half.
const std::string kWide =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\" viewBox=\"0 0 200 100\">"
    "<rect x=\"0\" y=\"0\" width=\"100\" height=\"100\" fill=\"#ff0000\"/>"
    "<circle cx=\"150\" cy=\"50\" r=\"50\" fill=\"#0000ff\"/></svg>";

// Both colours are fully opaque, so their premultiplied pixel values equal the plain colours and
// can be compared exactly.
constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

TEST(SVGShape, TakesTheDocumentsSizeAndKeepsItsBytes) {
  struct Case {
    std::string svg;
    TSizeF size;
  };
  // Percentages and missing sizes are resolved against 300 x 300: 50% becomes 150, while 1in is 96
  // pixels. A viewBox alone does not set the size, so the last row is 300 x 300 and not 10 x 10.
  const Case cases[] = {
      {kWide, {200, 100}},
      {"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"50%\" height=\"1in\"/>", {150, 96}},  // of 300 x 300
      {"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"/>", {300, 300}},
  };
  for (const Case& c : cases) {
    ThxBVESVGShape shape(c.svg);
    EXPECT_EQ(shape.DesignedDims(), c.size) << c.svg;
    EXPECT_EQ(shape.GetDesignedSize(), c.size) << c.svg;
    EXPECT_EQ(shape.SourceBytes(), c.svg);
  }
  ThxBVESVGShape wide(kWide);
  // Setting a size changes the text rectangle and what will be drawn, while DesignedDims keeps
  // reporting the size that came from the document.
  wide.SetDesignedSize({100, 100});
  EXPECT_EQ(wide.GetTextRect(), TRectF(0, 0, 100, 100));
  EXPECT_EQ(wide.DesignedDims(), TSizeF({200, 100}));
  EXPECT_FALSE(wide.IsEmpty());
  EXPECT_FALSE(wide.CanRenderLayers());
  EXPECT_TRUE(ThxBVESVGShape("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"5\" height=\"5\"/>").IsEmpty());
  // A default-constructed shape holds no document until LoadFromXML fills it, and asking for the
  // document before that raises an error.
  EXPECT_EQ(MessageOf([] { ThxBVESVGShape().SVGObject(); }), "shape not initialized");
  EXPECT_NE(MessageOf([] { ThxBVESVGShape("<svg"); }), "no exception");  // the parser's error
}

TEST(SVGShape, XMLFormIsTheBase64SourceWithoutTheSize) {
  auto shape = std::make_shared<ThxBVESVGShape>(kWide);
  shape->SetDesignedSize({100, 100});
  pugi::xml_document doc;
  pugi::xml_node element = doc.append_child("SVGShape");
  shape->SaveToXML(element);
  const std::string text = element.child("svgstreamb64").text().get();
  EXPECT_EQ(text.substr(76, 2), "\r\n");  // lines of 76 characters
  EXPECT_EQ(DecodeBase64(text), kWide);

  auto loaded = std::make_shared<ThxBVESVGShape>();
  loaded->LoadFromXML(element);
  EXPECT_EQ(loaded->SourceBytes(), kWide);
  EXPECT_EQ(loaded->GetDesignedSize(), TSizeF({200, 100}));  // the designed size, not the one set

  struct Case {
    std::string xml;
    std::string message;
  };
  // The message tells two failures apart. Without an svgstreamb64 element the XML is at fault;
  // with the element present, empty content, characters outside base64 and SVG that does not parse
  // all count as bad data.
  const Case cases[] = {
      {"<SVGShape/>", "invalid svg shape xml"},
      {"<SVGShape><other/></SVGShape>", "invalid svg shape xml"},
      {"<SVGShape><svgstreamb64/></SVGShape>", "invalid svg shape data"},
      {"<SVGShape><svgstreamb64>****</svgstreamb64></SVGShape>", "invalid svg shape data"},
      {"<SVGShape><svgstreamb64>" + EncodeBase64Lines("<svg") + "</svgstreamb64></SVGShape>", "invalid svg shape data"},
  };
  for (const Case& c : cases) {
    pugi::xml_document bad;
    ASSERT_TRUE(bad.load_string(c.xml.c_str()));
    EXPECT_EQ(MessageOf([&] { loaded->LoadFromXML(bad.first_child()); }), c.message) << c.xml;
    // On the first pass the shape still holds kWide from the successful load above. A failed load
    // therefore discards the earlier contents instead of keeping them.
    EXPECT_EQ(loaded->SourceBytes(), "");
  }
  EXPECT_EQ(MessageOf([&] { ThxBVESVGShape().SaveToXML(element); }), "shape has not been initialized");
}

TEST(SVGShape, Base64RoundTripsEveryLength) {
  // Lengths 0 to 3 cover the possible paddings. The 200 bytes become 268 characters, more than
  // three lines of 76, so decoding must also skip line breaks; the value 0xFF checks bytes above
  // 127.
  for (std::string bytes : {std::string(""), std::string("a"), std::string("ab"), std::string("abc"),
                            std::string(200, '\xff')}) {
    EXPECT_EQ(DecodeBase64(EncodeBase64Lines(bytes)), bytes) << bytes.size();
  }
  EXPECT_EQ(EncodeBase64Lines("Man"), "TWFu");
  EXPECT_EQ(EncodeBase64Lines("Ma"), "TWE=");
}

TEST(SVGShape, RendersStretchedToTheShapesSize) {
  IhxShapePtr shape = CreateSVGShape(kWide);
  shape->SetDesignedSize({100, 100});
  ThxBitmap bitmap(120, 120);
  // The picture is scaled by 0.5 across and 1 down, then moved by (10, 10). The circle's centre
  // (150, 50) lands on (85, 60), with radii of 25 and 50. The point (62, 15) is inside the
  // ellipse's bounding box but outside the ellipse.
  NewSVGBitmapRenderer(bitmap)->Render(shape, {10, 10}, srlAllLayers, 1);
  EXPECT_EQ(PixelAt(bitmap, 30, 100), kRed);   // the square is squeezed to half the width
  EXPECT_EQ(PixelAt(bitmap, 62, 15), 0u);      // ... and the circle to an ellipse
  EXPECT_EQ(PixelAt(bitmap, 85, 60), kBlue);
  EXPECT_EQ(PixelAt(bitmap, 5, 5), 0u);

  auto renderer = NewSVGMemRenderer(1, 1);
  TRectF fill;
  // At zoom 2 the 100 x 100 shape covers 200 x 200 device pixels from (10, 20). The renderer's own
  // 1 x 1 size does not limit a measurement, and without handles the fill rectangle equals the
  // whole.
  EXPECT_EQ(renderer->Calculate2(shape, {10, 20}, fill, 2), TRectF(10, 20, 210, 220));
  EXPECT_EQ(fill, TRectF(10, 20, 210, 220));

  // A mask draws nothing.
  ThxBitmap untouched(20, 20);
  NewSVGBitmapRenderer(untouched)->RenderMask(shape, {0, 0}, srlAllLayers, 1);
  EXPECT_EQ(test::AllPixels(untouched), std::vector<uint32_t>(400, 0));
}

TEST(SVGShape, HandlesNeedABitmapAndConversionToDrawingMLFails) {
  IhxShapePtr shape = CreateSVGShape(kWide);
  IhxShapeTransformerPtr t = CreateShapeTransformer(false, nullptr, nullptr, nullptr);
  t->SetHandleVisibleProperties(CreateHandleVisibleProperties());
  t->SetSupportHandles({ThxShapeTransformerHandle::stfBorder});
  auto measuring = NewSVGMemRenderer(1, 1);
  measuring->SetTransformer(t);
  const TRectF with_handles = measuring->Calculate(shape, {50, 50}, 1);
  // The shape itself starts at x = 50. The border handles are centred on its outline and stick out
  // beyond it, so the measured area must begin further left.
  EXPECT_LT(with_handles.Left, 50.0f);

  auto converter = ThxShapeFlattenFactory::NewSVGShapeToDrawingMLShape();
  IhxShapePtr target = CreateEmptyDrawingMLShape();
  EXPECT_EQ(MessageOf([&] { converter->RenderToDrawingMLShape(shape, target, true, 0, 0); }),
            "SVG to DrawingML is not implemented.");
  // Passing the SVG shape as its own target shows that the target's kind is checked before the
  // conversion is reported as not implemented.
  EXPECT_EQ(MessageOf([&] { converter->RenderToDrawingMLShape(shape, shape, true, 0, 0); }),
            "DrawingML not supported in TargetShape");
  auto drawingml = std::dynamic_pointer_cast<IhxShapeRenderer>(converter);
  drawingml->SetTransformer(t);
  EXPECT_EQ(MessageOf([&] { drawingml->Render(shape, srlAllLayers); }), "FMX target required to paint handles.");
  // The transformer with handles is still set here, yet the message is about the shape. The kind
  // of shape is therefore checked before the need for a target that can show handles.
  EXPECT_EQ(MessageOf([&] { drawingml->Render(CreateEmptyDrawingMLShape(), srlAllLayers); }), "Shape does not support IhxShapeSVGObject");
}

TEST(SVGShape, ExternalReferencesAreNeverLoaded) {
  test::TempDir dir;
  // A picture next to the document would be found through a base location.
  ThxBitmap red(4, 4);
  // The picture is opaque red and the image element covers the whole drawing, so loading it would
  // turn the sampled pixel into 0xFFFF0000. A value of 0 means nothing was drawn.
  red.ClearColor(0xFFFF0000);
  red.SaveToFile(dir.file("red.png"));
  const std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"10\" "
      "height=\"10\"><image x=\"0\" y=\"0\" width=\"10\" height=\"10\" xlink:href=\"" + dir.file("red.png") +
      "\"/></svg>";
  test::WriteFile(dir.file("pic.svg"), svg);
  IhxShapePtr shape = ThxBVESVGShape::CreateFromFile(dir.file("pic.svg"));
  ThxBitmap bitmap(10, 10);
  NewSVGBitmapRenderer(bitmap)->Render(shape, srlAllLayers);
  EXPECT_EQ(PixelAt(bitmap, 5, 5), 0u);
}

TEST(SVGShape, ProbeDrawsStretchedSVGLikeTheGoldenPictures) {
  test::TempDir dir;
  struct Case {
    std::vector<std::string> args;
    std::string golden;
  };
  const Case cases[] = {{{"100", "100", "OUT"}, "svg_stretch_100x100_zoom1.png"},
                        {{"100", "100", "OUT", "2"}, "svg_stretch_100x100_zoom2.png"}};
  for (const Case& c : cases) {
    std::vector<std::string> args = {"svg", test::TestData("stretch_200x100.svg")};
    // OUT is a placeholder for a path in the temporary folder, which is not known when the table
    // is built. The first row passes no zoom and must match the picture for zoom 1.
    for (const std::string& a : c.args) args.push_back(a == "OUT" ? dir.file("out.png") : a);
    test::ProcessResult result = test::RunProbe("zvprobe-shapes", args);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    test::ExpectGoldenPicture(dir.file("out.png"), c.golden);
  }
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST(SVGShape, CanvasRendererDrawsOverTheCanvasArea) {
  ThxBitmap target(120, 120);
  ThxFMXCanvas canvas(target);
  // The canvas renderer takes its area from the caller, and a zero width is refused when it is
  // created, before any shape is involved.
  EXPECT_EQ(test::MessageOf([&] { ThxSVGShapeBVERender::CreateCanvas(canvas, 0, 10); }),
            "Render requires known Width and Height.");
  IhxShapePtr shape = CreateSVGShape(kWide);
  shape->SetDesignedSize({100, 100});
  ThxSVGShapeBVERender::CreateCanvas(canvas, 120, 120)->Render(shape, {10, 10}, srlAllLayers, 1);
  // These are the sample points of the bitmap renderer's test with the same shape, size and
  // position, so the two ways of drawing must agree there.
  EXPECT_EQ(test::PixelAt(target, 30, 100), kRed);
  EXPECT_EQ(test::PixelAt(target, 85, 60), kBlue);
  EXPECT_EQ(test::PixelAt(target, 5, 5), 0u);
}

}  // namespace
}  // namespace zv
