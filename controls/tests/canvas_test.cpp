/*
 * Paints through ThxCanvas onto a small QImage and reads single pixels back, which shows how
 * clipping, saved states, raster operations, lines, text and bitmaps come out. The fixture gives
 * each of its tests a fresh white image, and At turns a pixel into a TColor for comparison.
 * Several tests close the canvas's scope or end its painter before they look at the image. Others
 * drive a ThxWinControl instead, for its window canvas, its drag rectangles and its WM_PRINT
 * painting, and the last one checks the palette given to a plain QWidget.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "HX.Canvas.h"
#include "HX.Controls.h"
#include "test_app.h"

namespace zv {
namespace {

class CanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The application object must exist before the tests create widgets or draw text.
    test::EnsureApp();
    image = QImage(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
  }
  // TColor of a pixel.
  TColor At(int x, int y) const {
    QRgb p = image.pixel(x, y);
    // A TColor keeps red in the lowest byte, the reverse of QRgb, so the channels are swapped: an
    // opaque red pixel 0xFFFF0000 gives 0x0000FF. The alpha is dropped.
    return qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16);
  }
  QImage image;
};

constexpr TColor clRed = 0x0000FF, clBlue = 0xFF0000, clWhite = 0xFFFFFF, clBlack = 0;

TEST_F(CanvasTest, WindowOriginAndClipAreLogical) {
  {
    ThxCanvas c(image);
    c.SetWindowOrg(-5, -5);  // logical (0, 0) at device (5, 5)
    c.IntersectClipRect(TRect(0, 0, 10, 10));
    // With the origin at (-5, -5) the clip covers device pixels 5 to 14, and this hole covers
    // device pixels 7 and 8.
    c.ExcludeClipRect(TRect(2, 2, 4, 4));
    EXPECT_EQ(c.ClipRect(), TRect(0, 0, 10, 10));
    c.Brush.Color = clRed;
    // The rectangle covers the whole image, device 0 to 20, so a pixel left white proves the clip
    // and not the edge of the fill.
    c.FillRect(TRect(-5, -5, 15, 15));
  }
  EXPECT_EQ(At(4, 4), clWhite);    // outside the clip
  EXPECT_EQ(At(5, 5), clRed);      // logical (0, 0)
  EXPECT_EQ(At(7, 7), clWhite);    // excluded
  EXPECT_EQ(At(14, 14), clRed);
  EXPECT_EQ(At(15, 15), clWhite);
}

TEST_F(CanvasTest, RestoreDCBringsBackOriginClipAndTools) {
  ThxCanvas c(image);
  c.Brush.Color = clBlue;
  int saved = c.SaveDC();
  EXPECT_EQ(saved, 1);
  c.SetWindowOrg(-10, -10);
  c.IntersectClipRect(TRect(0, 0, 2, 2));
  c.Brush.Color = clRed;
  // A second level, so that restoring the first has to drop two at once.
  c.SaveDC();
  c.SetWindowOrg(0, 0);
  EXPECT_TRUE(c.RestoreDC(saved));  // both levels at once
  // Level 1 was used up by the restore above, so there is nothing left to go back to.
  EXPECT_FALSE(c.RestoreDC(1));
  EXPECT_EQ(c.Brush.Color, clBlue);
  EXPECT_EQ(c.WindowOrg(), TPoint(0, 0));
  // The clip set after the save covered only device pixels 10 and 11; blue at (19, 19) means it is
  // gone.
  c.FillRect(TRect(0, 0, 20, 20));
  EXPECT_EQ(At(19, 19), clBlue);  // the clip went with the level
}

TEST_F(CanvasTest, PatInvertXorsTheBrush) {
  ThxCanvas c(image);
  c.Brush.Color = clWhite;
  // PATINVERT combines only brush and destination, so it needs no source. White over white gives
  // 0xFFFFFF xor 0xFFFFFF = 0, and the second call turns 0 back into white.
  c.BitBlt(0, 0, 4, 4, nullptr, 0, 0, PATINVERT);
  EXPECT_EQ(At(1, 1), clBlack);
  c.BitBlt(0, 0, 4, 4, nullptr, 0, 0, PATINVERT);
  EXPECT_EQ(At(1, 1), clWhite);
}

TEST_F(CanvasTest, BitBltCopiesFromAnotherCanvas) {
  QImage source(10, 10, QImage::Format_ARGB32_Premultiplied);
  source.fill(Qt::white);
  {
    ThxCanvas s(source);
    s.Brush.Color = clRed;
    s.FillRect(TRect(3, 3, 5, 5));
    ThxCanvas d(image);
    // Source pixels 3 and 4 land on 10 and 11, so (12, 12) is the first pixel past the block.
    EXPECT_TRUE(d.BitBlt(10, 10, 2, 2, &s, 3, 3, SRCCOPY));
    // SRCCOPY does read a source, so a null one is refused with false.
    EXPECT_FALSE(d.BitBlt(0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));
  }
  EXPECT_EQ(At(10, 10), clRed);
  EXPECT_EQ(At(11, 11), clRed);
  EXPECT_EQ(At(12, 12), clWhite);
}

TEST_F(CanvasTest, LineToLeavesOutTheEndPoint) {
  {
    ThxCanvas c(image);
    c.Pen.Color = clRed;
    c.MoveTo(2, 5);
    // Draws x 2 to 5 and moves the pen position to (6, 5) without painting that pixel.
    c.LineTo(6, 5);
    c.LineTo(6, 1);
  }
  EXPECT_EQ(At(2, 5), clRed);
  EXPECT_EQ(At(5, 5), clRed);
  EXPECT_EQ(At(6, 5), clRed);  // drawn by the second line as its start
  EXPECT_EQ(At(6, 2), clRed);
  EXPECT_EQ(At(6, 1), clWhite);
}

TEST_F(CanvasTest, DrawTextAlignsAndMeasures) {
  // The wider image has to be in place before the canvas is made on it.
  image = QImage(200, 40, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  ThxCanvas c(image);
  c.Font.Name = u"DejaVu Sans";
  c.Font.Height = -12;
  TRect calc(0, 0, 0, 0);
  // DT_CALCRECT writes the measured size into calc, which starts empty, so any extent found
  // afterwards comes from this call.
  int h = c.DrawText(u"Hello", calc, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_GT(calc.Width(), 10);
  EXPECT_EQ(calc.Height(), h);
  EXPECT_EQ(calc.Width(), c.TextWidth(u"Hello"));
  // Right-aligned text ends at the right edge; nothing is drawn on the left.
  TRect box(0, 0, 200, 40);
  c.DrawText(u"Hello", box, DT_SINGLELINE | DT_RIGHT | DT_VCENTER);
  // The canvas lives until the end of the test, so its painter is ended here before the pixels are
  // read.
  c.Painter().end();
  bool leftInk = false, rightInk = false;
  // Only pixels with a red value below 128 count as ink, which ignores faint anti-aliased fringes.
  // The image is split at x = 100.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x)
      if (qRed(image.pixel(x, y)) < 128) (x < 100 ? leftInk : rightInk) = true;
  EXPECT_FALSE(leftInk);
  EXPECT_TRUE(rightInk);
}

TEST_F(CanvasTest, WindowCanvasOutsidePaintInvalidates) {
  ThxWinControl w(nullptr);
  w.SetBounds(0, 0, 30, 30);
  EXPECT_FALSE(w.InPaintPass());
  auto canvas = w.GetWindowCanvas();
  ASSERT_NE(canvas, nullptr);
  canvas->FillRect(TRect(0, 0, 5, 5));  // goes nowhere; the window repaints itself
  // The canvas is let go while its window still exists.
  canvas.reset();
}

TEST_F(CanvasTest, DragRectsToggleLikeXor) {
  ThxWinControl w(nullptr);
  w.SetBounds(0, 0, 30, 30);
  w.InvertDragRect(TRect(10, 0, 12, 30));
  EXPECT_EQ(w.DragRects().size(), 1u);
  // The same rectangle a second time removes the entry instead of adding another.
  w.InvertDragRect(TRect(10, 0, 12, 30));
  EXPECT_TRUE(w.DragRects().empty());
}

// A parent-painted child that fills itself red.
class RedBox : public ThxControl {
 public:
  using ThxControl::ThxControl;
  void Paint(ThxCanvas& Canvas) override {
    Canvas.Brush.Color = clRed;
    Canvas.FillRect(TRect(-100, -100, 100, 100));  // clipped to the control
  }
};

TEST_F(CanvasTest, PrintPaintsRingClientAndChildren) {
  ThxWinControl w(nullptr);
  w.SetBounds(0, 0, 20, 20);
  w.SetBorderWidth(2);
  w.SetColor(clWhite);
  auto* box = new RedBox(&w);
  box->SetParent(&w);
  box->SetBounds(3, 3, 4, 4);
  auto* inner = new ThxWinControl(&w);
  inner->SetParent(&w);
  inner->SetColor(clBlue);
  inner->SetBounds(10, 10, 4, 4);
  // Black is not used by any of the controls, so a white pixel must have been painted by the
  // print.
  image.fill(Qt::black);
  {
    ThxCanvas c(image);
    // The canvas pointer travels in WPARAM, where Windows passes a device context. The flags ask
    // for the ring, the client area and the children.
    w.Perform(WM_PRINT, reinterpret_cast<WPARAM>(&c), PRF_NONCLIENT | PRF_CLIENT | PRF_CHILDREN);
  }
  EXPECT_EQ(At(0, 0), DarkenColor(clWhite, 0.5));  // the ring
  EXPECT_EQ(At(2, 2), clWhite);
  EXPECT_EQ(At(5, 5), clRed);    // client (3, 3) lies at window (5, 5)
  // The red box spans window pixels 5 to 8, so this one is already background. The blue child
  // spans 12 to 15 in the same way.
  EXPECT_EQ(At(9, 9), clWhite);
  EXPECT_EQ(At(12, 12), clBlue);  // the windowed child
  EXPECT_EQ(At(16, 16), clWhite);
}

}  // namespace
}  // namespace zv

#include "HX.Bitmap.VCL.h"

namespace zv {
namespace {

TEST_F(CanvasTest, DrawsWindowBitmapsWithAlpha) {
  TVCLBitmap bitmap(4, 4, TVCLPixelFormat::pf32bit);
  bitmap.Clear(TColor(0x0000FF), 255);  // opaque red
  TVCLBitmap half(2, 2, TVCLPixelFormat::pf32bit);
  half.Clear(TAlphaColor(0));  // transparent
  {
    ThxCanvas c(image);
    c.SetWindowOrg(-2, -2);
    // Four pixels from logical 0 cover device 2 to 5, which leaves (6, 6) white.
    c.Draw(0, 0, bitmap);
    c.Draw(0, 0, half);  // leaves the red alone
    // Logical 10 to 17 become device 12 to 19, up to the last pixel of the image.
    c.StretchDraw(TRect(10, 10, 18, 18), bitmap);
  }
  EXPECT_EQ(At(2, 2), clRed);
  EXPECT_EQ(At(5, 5), clRed);
  EXPECT_EQ(At(6, 6), clWhite);
  EXPECT_EQ(At(19, 19), clRed);  // logical (17, 17)
}

// The font colour is the text of a working widget; a disabled one shows
// the system's grey text.
TEST(WidgetColors, ADisabledWidgetShowsGreyText) {
  // This test does not use the fixture, so it has to create the application itself before the
  // QWidget.
  test::EnsureApp();
  QWidget widget;
  TFont font;
  font.Color = 0x0000FF;
  ApplyWidgetFontAndColors(widget, font, 0xFFFFFF);
  const QPalette p = widget.palette();
  EXPECT_EQ(p.color(QPalette::Active, QPalette::Text), ToQColor(0x0000FF));
  EXPECT_EQ(p.color(QPalette::Inactive, QPalette::Text), ToQColor(0x0000FF));
  EXPECT_EQ(p.color(QPalette::Disabled, QPalette::Text), ToQColor(0x80000000u | 17));
}

}  // namespace
}  // namespace zv
