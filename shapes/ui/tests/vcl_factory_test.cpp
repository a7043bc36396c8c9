#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "../../tests/shapes_test_util.h"
#include "HX.Bitmap.h"
#include "HX.SVGImage.h"
#include "HX.Shape.BVE.SVGObj.h"
#include "HX.Shape.BitmapFactory.VCL.h"
#include "HX.Shape.DrawingML.PaintStyle.h"
#include "HX.Shape.DrawingML.Shape.h"
#include "HX.Shape.HandleVisibleProps.h"
#include "HX.Shape.Transformer.h"

namespace zv {
namespace {

const char* const kSVG =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\" viewBox=\"0 0 200 100\">"
    "<rect x=\"0\" y=\"0\" width=\"100\" height=\"100\" fill=\"#ff0000\"/>"
    "<circle cx=\"150\" cy=\"50\" r=\"50\" fill=\"#0000ff\" fill-opacity=\"0.5\"/></svg>";

IhxShapePtr Preset(const std::string& name, float w, float h) {
  test::EnsurePresets();
  IhxShapePtr shape = CreateDrawingMLShape(
      test::ShapeProperties("<a:prstGeom prst=\"" + name + "\"><a:avLst/></a:prstGeom>"));
  shape->SetDesignedSize({w, h});
  return shape;
}

// The window bitmap's pixels as premultiplied BGRA words.
std::vector<uint32_t> Pixels(TVCLBitmap& bitmap) {
  std::vector<uint32_t> out;
  const QImage& image = bitmap.Image();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      out.push_back(reinterpret_cast<const uint32_t*>(image.constScanLine(y))[x]);
  return out;
}

TEST(ShapeFactoryVCL, AWindowBitmapGetsTheSamePixelsAsABitmapOfOurs) {
  for (IhxShapePtr shape : {Preset("star5", 60, 40), CreateSVGShape(kSVG)}) {
    ThxBitmap ours;
    const TPoint a = ThxShapeBitmapFactory::RenderShapeAndSizeBitmap(shape, {5, 5}, ours, false, srlAllLayers,
                                                                     nullptr, 1.5f);
    TVCLBitmap window(3, 3, TVCLPixelFormat::pf24bit);
    const TPoint b = ThxShapeBitmapFactoryVCL::RenderShapeAndSizeBitmap(shape, {5, 5}, window, false,
                                                                        srlAllLayers, nullptr, 1.5f);
    EXPECT_EQ(a, b);
    ASSERT_GT(ours.Width(), 0);
    ASSERT_EQ(window.PixelFormat(), TVCLPixelFormat::pf32bit);
    ASSERT_EQ(window.Width(), ours.Width());
    ASSERT_EQ(window.Height(), ours.Height());
    EXPECT_EQ(Pixels(window), test::AllPixels(ours));
  }
}

TEST(ShapeFactoryVCL, FitsAndCanvasesDrawWithPerPixelAlpha) {
  IhxShapePtr shape = Preset("rect", 100, 50);
  GetShapePaintStyle(shape)->SetAllowStroke(false);
  TVCLBitmap fit(40, 40);
  fit.Clear(TAlphaColor(0xFF00FF00));
  ThxShapeBitmapFactoryVCL::RenderShapeFit(shape, fit, true);
  ThxBitmap ours(40, 40);
  ours.ClearColor(0);
  ThxShapeBitmapFactory::RenderShapeFit(shape, ours, true);
  EXPECT_EQ(Pixels(fit), test::AllPixels(ours)) << "the window bitmap is replaced as a whole";

  QImage target(60, 60, QImage::Format_ARGB32_Premultiplied);
  target.fill(Qt::white);
  {
    QPainter p(&target);
    EXPECT_EQ(ThxShapeBitmapFactoryVCL::RenderShapeToCanvas(shape, p, TRect(10, 10, 50, 50)), TPoint(10, 10));
    EXPECT_EQ(ThxShapeBitmapFactoryVCL::RenderShapeToCanvas(shape, p, TRect(0, 0, 0, 9)), TPoint(0, 0));
  }
  EXPECT_NE(target.pixel(30, 30), QColor(Qt::white).rgb()) << "the fitted shape is drawn";
  EXPECT_EQ(target.pixel(30, 12), QColor(Qt::white).rgb()) << "above the centred shape";
  EXPECT_EQ(target.pixel(5, 5), QColor(Qt::white).rgb());
}

TEST(ShapeFactoryVCL, SVGRenderersOnWindowBitmapsPaintNoHandles) {
  IhxShapePtr shape = CreateSVGShape(kSVG);
  TVCLBitmap window(200, 100);
  IhxShapeRendererPtr renderer = TRenderFactoryVCL::NewShapeBitmapRenderer(shape, window);
  renderer->Render(shape, {0, 0}, srlAllLayers, 1);
  EXPECT_EQ(qRed(window.Image().pixel(50, 50)), 255);
  EXPECT_GT(qAlpha(window.Image().pixel(150, 50)), 100);
  EXPECT_LT(qAlpha(window.Image().pixel(150, 50)), 160) << "half-transparent blue stays premultiplied";

  IhxShapeTransformerPtr t = CreateShapeTransformer(false, nullptr, nullptr, nullptr);
  t->SetHandleVisibleProperties(CreateHandleVisibleProperties());
  t->SetSupportHandles({ThxShapeTransformerHandle::stfBorder});
  renderer->SetTransformer(t);
  EXPECT_EQ(test::MessageOf([&] {
              renderer->Render(shape, {0, 0}, srlAllLayers, 1);
            }),
            "FMX target required to paint handles.");
  EXPECT_NO_THROW(renderer->Render(shape, {0, 0}, 3, 1)) << "fill and stroke without the handles layer";
  EXPECT_EQ(test::MessageOf([&] { TRenderFactoryVCL::NewShapeBitmapRenderer(Preset("rect", 5, 5), window); }),
            "Invalid class typecast");
}

TEST(ShapeFactoryVCL, SVGPicturesLieOverOpaqueBlack) {
  ThxSVGImage image;
  image.SetSVG({kSVG});
  TVCLBitmap window;
  RenderSVGImageToBitmap(image, window, 20, 10, false);
  ASSERT_EQ(window.Width(), 20);
  EXPECT_EQ(window.Image().pixel(5, 5), qRgba(255, 0, 0, 255));
  const QRgb half = window.Image().pixel(15, 5);
  EXPECT_EQ(qAlpha(half), 255) << "black shows through the half-transparent circle";
  EXPECT_GT(qBlue(half), 100);
  EXPECT_EQ(qRed(half), 0);
  RenderSVGImageToBitmap(image, window, 0, 0, false);
  EXPECT_TRUE(window.Empty());
}

}  // namespace
}  // namespace zv
