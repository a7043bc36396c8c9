// Rendered text on window-system images and canvases.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "HX.AdvEditRenderAggCanvas.h"
#include "HX.SysUtils.h"
#include "render_test_items.h"

namespace zv {
namespace {

using test::TTestText;

// The order of the members matters: Canvas refers to Renderer and must come after it, and Cache
// comes first so that it is destroyed after the renderer using it. The text colour 0x0000FF is
// red, since TColor has red in its lowest byte.
struct TFixture {
  TaeRenderBitmapCache Cache;
  TaeRenderAgg Renderer;
  TaeRenderAggCanvas Canvas{Renderer};
  TTestText Text;
  TFixture() {
    Cache.SetAutoCleanCache(false);
    Renderer.SetNonGlobalCache(&Cache);
    Text.AddRun(Text.NewAttributes(u"Liberation Sans", 24, 0x0000FF), u"Alleluia", 4, 30);
  }
};

TEST(RenderCanvas, RendersInPlaceIntoThirtyTwoBitImagesOnly) {
  TFixture f;
  QImage image(120, 40, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  f.Canvas.RenderToVCLBitmap(image, f.Text, true, 0, {});
  // Counts nearly solid red pixels, leaving out the faint edges of the letters. With red and blue
  // swapped the text would come out blue and the count would be 0.
  int red = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) red += qRed(image.pixel(x, y)) > 200 && qAlpha(image.pixel(x, y)) > 200;
  EXPECT_GT(red, 30) << "red text in the image's channel order";

  QImage rgba(10, 10, QImage::Format_RGBA8888_Premultiplied);
  EXPECT_NO_THROW(f.Canvas.RenderToVCLBitmap(rgba, f.Text, true, 0, {}));
  QImage empty(0, 0, QImage::Format_ARGB32_Premultiplied);
  EXPECT_NO_THROW(f.Canvas.RenderToVCLBitmap(empty, f.Text, true, 0, {}));
  QImage sixteen(10, 10, QImage::Format_RGB16);
  try {
    f.Canvas.RenderToVCLBitmap(sixteen, f.Text, true, 0, {});
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Invalid destination pixel format.");
  }
}

TEST(RenderCanvas, PaintingKeepsItsBufferWhileTheSizeStays) {
  TFixture f;
  QImage target(200, 100, QImage::Format_ARGB32_Premultiplied);
  target.fill(QColor(0, 255, 0));
  {
    QPainter painter(&target);
    // This rectangle and the next are both 120 by 40 at different places, so only the size can
    // decide whether the buffer is kept. The third, 60 by 8, forces a new one.
    f.Canvas.PaintToCanvas(painter, f.Text, true, 0, {}, ThxRect{10, 10, 130, 50});
    const QImage* first = f.Canvas.HelperBuffer();
    f.Canvas.PaintToCanvas(painter, f.Text, true, 0, {}, ThxRect{20, 50, 140, 90});
    EXPECT_EQ(f.Canvas.HelperBuffer(), first) << "same size: the buffer is kept";
    f.Canvas.PaintToCanvas(painter, f.Text, false, 0xFFFFFF, {}, ThxRect{0, 0, 60, 8});
    EXPECT_EQ(f.Canvas.HelperBuffer()->width(), 60);
  }
  // Transparent painting leaves the ground between the letters; opaque
  // painting covers its rectangle with the background colour.
  EXPECT_EQ(target.pixel(12, 48), QColor(0, 255, 0).rgb());
  // (1,1) lies inside the opaque 60 by 8 rectangle and must be white, while (61,1) lies just to
  // the right of it and must keep the green ground.
  EXPECT_EQ(target.pixel(1, 1), QColor(255, 255, 255).rgb());
  EXPECT_EQ(target.pixel(61, 1), QColor(0, 255, 0).rgb());
  // Searches the first rectangle, which the opaque one does not touch. The limit on green tells
  // the letters from the ground they were blended onto.
  int red = 0;
  for (int y = 10; y < 50; ++y)
    for (int x = 10; x < 130; ++x) red += qRed(target.pixel(x, y)) > 200 && qGreen(target.pixel(x, y)) < 60;
  EXPECT_GT(red, 30);
}

TEST(RenderCanvas, DragImageOfTheSelection) {
  TFixture f;
  ThxPointF topLeft;
  // Nothing is selected yet, so the result must be null; the selection set next makes the same
  // call return an image.
  EXPECT_FALSE(f.Canvas.RenderSelectionDragImage(f.Text, topLeft));
  f.Text.SelFirst = 1;
  f.Text.SelLast = 3;
  std::unique_ptr<QImage> image = f.Canvas.RenderSelectionDragImage(f.Text, topLeft);
  ASSERT_TRUE(image);
  EXPECT_EQ(topLeft.X, 4);
  EXPECT_EQ(qAlpha(image->pixel(0, 0)), 0) << "transparent margin";
}

}  // namespace
}  // namespace zv
