// Window bitmaps: formats, mapping and locks, the two alpha blends, greyed
// and drag pictures, arrows, GDI lines, clipped temporary bitmaps and text
// shortening.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <atomic>
#include <functional>
#include <QPaintDevice>
#include <thread>

#include "HX.Bitmap.VCL.h"
#include "HX.Bitmap.h"
#include "HX.SysUtils.h"

namespace zv {
namespace {

// The text tests need a GUI application for fonts (offscreen platform).
class VCLBitmapEnvironment : public ::testing::Environment {
 public:
  // The platform is chosen before the application is built, because Qt reads the variable while
  // constructing it. A value set by the caller is kept.
  void SetUp() override {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // QGuiApplication keeps references to argc and argv, so both must live as long as it does;
    // static storage gives them that.
    static int argc = 1;
    static char name[] = "zv_pixels_ui_tests";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QGuiApplication>(argc, argv);
  }
  void TearDown() override { app_.reset(); }

 private:
  std::unique_ptr<QGuiApplication> app_;
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new VCLBitmapEnvironment);

struct TRgba {
  int r, g, b, a;
  bool operator==(const TRgba&) const = default;
};
std::ostream& operator<<(std::ostream& os, const TRgba& p) {
  return os << "(" << p.r << "," << p.g << "," << p.b << "," << p.a << ")";
}

// Converts first, so that a 24-bit image can be read too, with alpha 255. The channels come back
// premultiplied by alpha.
TRgba PixelAt(const QImage& image, int x, int y) {
  const QRgb v = image.convertToFormat(QImage::Format_ARGB32_Premultiplied).pixel(x, y);
  return {qRed(v), qGreen(v), qBlue(v), qAlpha(v)};
}

// Writes the four bytes as they stand, with no premultiplying, so the caller passes premultiplied
// values. The bitmap must be 32 bit, as a row is addressed in steps of one QRgb.
void SetPixel(TVCLBitmap& b, int x, int y, TRgba p) {
  reinterpret_cast<QRgb*>(b.Image().scanLine(y))[x] = qRgba(p.r, p.g, p.b, p.a);
}

// Chooses the blend path for one scope. The switch is global to the program, and the destructor
// turns the system path back on whatever it was before, so a failed ASSERT leaves no setting
// behind for the next test.
class SystemBlend {
 public:
  explicit SystemBlend(bool on) { SetSystemAlphaBlendEnabled(on); }
  ~SystemBlend() { SetSystemAlphaBlendEnabled(true); }
};

// The box of pixels whose alpha is not 0.
ThxRect CoveredBox(const QImage& image) {
  int l = image.width(), t = image.height(), r = -1, b = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) != 0)
        l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
  // Right and bottom are exclusive: a single pixel at (4, 4) gives {4, 4, 5, 5}. An image with no
  // covered pixel gives the default rectangle.
  return r < 0 ? ThxRect{} : ThxRect{l, t, r + 1, b + 1};
}

TEST(VCLBitmap, FormatsFollowTheirProperties) {
  TVCLBitmap b(4, 3);
  EXPECT_EQ(b.PixelFormat(), TVCLPixelFormat::pf32bit);
  EXPECT_EQ(b.Image().format(), QImage::Format_ARGB32_Premultiplied);
  b.SetPixelFormat(TVCLPixelFormat::pf24bit);
  EXPECT_EQ(b.PixelFormat(), TVCLPixelFormat::pf32bit) << "the property ignores 24 bit";
  b.SetFMXPixelFormat(TPixelFormat::BGR);
  EXPECT_EQ(b.PixelFormat(), TVCLPixelFormat::pf24bit);
  EXPECT_EQ(b.Image().format(), QImage::Format_BGR888);
  EXPECT_EQ(b.BytesPerPixel(), 3);
  b.SetPixelFormat(TVCLPixelFormat::pf8bit);
  EXPECT_EQ(b.Image().format(), QImage::Format_Alpha8);
  EXPECT_EQ(b.FMXPixelFormat(), TPixelFormat::A);
  EXPECT_EQ(b.Width(), 4);
  EXPECT_EQ(b.Height(), 3);
}

TEST(VCLBitmap, MapViewsTheRowsAndHoldsTheLock) {
  TVCLBitmap b(5, 4);
  int changes = 0;
  b.OnChange = [&] { ++changes; };
  ThxBitmapData d;
  ASSERT_TRUE(b.Map(TMapAccess::Write, d));
  EXPECT_EQ(d.Width, 5);
  EXPECT_EQ(d.Pitch, b.Image().bytesPerLine());
  EXPECT_EQ(d.PixelFormat(), TPixelFormat::BGRA);
  std::atomic<bool> locked{false};
  // Tried from a second thread, since a try_lock by the thread that already holds the lock would
  // prove nothing.
  std::thread other([&] {
    locked = b.Monitor().try_lock();
    if (locked) b.Monitor().unlock();
  });
  other.join();
  EXPECT_FALSE(locked) << "another thread cannot take a mapped bitmap";
  // Four bytes a pixel in the order B, G, R, A: pixel 3 begins at byte 12 and its red is byte 14.
  d.LineAddress(2)[4 * 3 + 2] = 200;  // red of (3, 2)
  b.Unmap(d);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(qRed(b.Image().pixel(3, 2)), 200);

  ASSERT_TRUE(b.Map(TMapAccess::Read, d));
  b.Unmap(d);
  EXPECT_EQ(changes, 1) << "a read mapping changes nothing";

  TVCLBitmap empty;
  try {
    empty.Map(TMapAccess::Read, d);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Invalid bitmap data.");
  }
  // locked is still false from the first thread, so only a successful try_lock here can make the
  // test pass.
  std::thread after([&] {
    locked = empty.Monitor().try_lock();
    if (locked) empty.Monitor().unlock();
  });
  after.join();
  EXPECT_TRUE(locked) << "a failed map keeps no lock";
}

TEST(VCLBitmap, BothBlendPathsGivePremultipliedSourceOver) {
  struct TCase {
    TRgba src, dst, expected;
  };
  // The rule is source + destination * (255 - source alpha) / 255 for each channel, rounded. In
  // the last case the factor is 191: blue gives 200 * 191 / 255 = 150 and alpha 64 + 150 = 214.
  const TCase cases[] = {
      {{255, 0, 0, 255}, {0, 0, 0, 0}, {255, 0, 0, 255}},
      {{128, 0, 0, 128}, {255, 255, 255, 255}, {255, 127, 127, 255}},
      {{0, 0, 0, 0}, {10, 20, 30, 40}, {10, 20, 30, 40}},
      {{0, 64, 0, 64}, {0, 0, 200, 200}, {0, 64, 150, 214}},
  };
  for (const TCase& c : cases) {
    for (const bool system : {true, false}) {
      SystemBlend mode(system);
      TVCLBitmap s(1, 1), d(1, 1);
      SetPixel(s, 0, 0, c.src);
      SetPixel(d, 0, 0, c.dst);
      BlendBitmap(d, s, 0, 0);
      d.ReleaseCanvas();
      const TRgba got = PixelAt(d.Image(), 0, 0);
      if (system) {
        EXPECT_NEAR(got.r, c.expected.r, 1) << c.src << " over " << c.dst;
        EXPECT_NEAR(got.g, c.expected.g, 1);
        EXPECT_NEAR(got.b, c.expected.b, 1);
        EXPECT_NEAR(got.a, c.expected.a, 1);
      } else {
        EXPECT_EQ(got, c.expected) << "software: " << c.src << " over " << c.dst;
      }
    }
  }
}

TEST(VCLBitmap, BlendTilesTheSourceFromOffsetsTakenModuloItsSize) {
  TVCLBitmap s(2, 1), d(5, 1);
  SetPixel(s, 0, 0, {255, 0, 0, 255});
  SetPixel(s, 1, 0, {0, 0, 255, 255});
  for (const bool system : {true, false}) {
    SystemBlend mode(system);
    // The target is cleared for each path, else the second would draw over an already right result
    // and prove nothing.
    d.Clear();
    BlendBitmap(d, s, 7, -4);  // 7 mod 2 = 1, -4 mod 1 = 0
    d.ReleaseCanvas();
    // Column 0 reads source column (0 + 7) mod 2 = 1, which is blue, and the two colours then
    // alternate.
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(PixelAt(d.Image(), x, 0), (x % 2 == 0 ? TRgba{0, 0, 255, 255} : TRgba{255, 0, 0, 255}))
          << "column " << x << (system ? " system" : " software");
  }
}

TEST(VCLBitmap, AlphaDrawClipsTheSourceRectangle) {
  TVCLBitmap src(4, 4);
  src.Clear(0xFF00FF00);
  for (const bool system : {true, false}) {
    SystemBlend mode(system);
    QImage target(10, 10, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    {
      QPainter p(&target);
      // The size of 100 reaches far past the source: from (2, 2) a 4 x 4 bitmap has 2 x 2 pixels
      // left, which land at (1, 1) to (3, 3), right and bottom exclusive.
      AlphaDrawBitmapDCLow(p, 1, 1, 2, 2, src, 100, 100);  // only the 2 x 2 that exists
    }
    EXPECT_EQ(CoveredBox(target), (ThxRect{1, 1, 3, 3})) << (system ? "system" : "software");
  }
}

TEST(VCLBitmap, SoftwareAlphaDrawMatchesTheSystemBlendOnATranslatedPainter) {
  TVCLBitmap src(6, 6);
  // Alpha is the larger of the two colour ramps plus 20, so no channel exceeds it and each pixel
  // is a valid premultiplied one. The strongest alpha is 5 * 40 + 20 = 220.
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) SetPixel(src, x, y, {x * 40, 0, y * 40, std::max(x, y) * 40 + 20});
  QImage results[2];
  for (const bool system : {true, false}) {
    SystemBlend mode(system);
    QImage& target = results[system ? 0 : 1];
    target = QImage(12, 12, QImage::Format_ARGB32_Premultiplied);
    target.fill(QColor(200, 100, 50, 255));
    QPainter p(&target);
    p.translate(2, 3);
    // In image coordinates the clip runs from (2, 3) to (7, 8), while the bitmap starts at (3, 4),
    // so offset and clip both have to be applied.
    p.setClipRect(0, 0, 5, 5);
    AlphaDrawBitmap(p, 1, 1, src);
  }
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      const TRgba a = PixelAt(results[0], x, y), b = PixelAt(results[1], x, y);
      EXPECT_NEAR(a.r, b.r, 1) << x << "," << y;
      EXPECT_NEAR(a.g, b.g, 1) << x << "," << y;
      EXPECT_NEAR(a.b, b.b, 1) << x << "," << y;
      EXPECT_NEAR(a.a, b.a, 1) << x << "," << y;
    }
  // (8, 8) would be covered by the bitmap, whose last pixel is (8, 9), so only the clip keeps it
  // unchanged.
  EXPECT_EQ(PixelAt(results[1], 8, 8), (TRgba{200, 100, 50, 255})) << "outside the clip nothing changes";
}

TEST(VCLBitmap, GrayscaleKeepsTransparentPixelsAndScalesAlpha) {
  TVCLBitmap b(2, 1);
  SetPixel(b, 0, 0, {100, 150, 50, 200});
  SetPixel(b, 1, 0, {0, 0, 0, 0});
  MakeGrayscale(&b, 128);
  // Luma is 132 after cutting off the fraction; scaled by 128 / 256 it gives 66, and alpha 200
  // gives 100.
  const int Y = int(0.2126 * 100 + 0.7152 * 150 + 0.0722 * 50);
  EXPECT_EQ(PixelAt(b.Image(), 0, 0),
            (TRgba{(Y * 128) >> 8, (Y * 128) >> 8, (Y * 128) >> 8, (200 * 128) >> 8}));
  EXPECT_EQ(PixelAt(b.Image(), 1, 0), (TRgba{0, 0, 0, 0}));
  MakeGrayscale(nullptr, 10);

  TVCLBitmap grey(1, 1, TVCLPixelFormat::pf8bit);
  grey.Image().scanLine(0)[0] = 77;
  MakeGrayscale(&grey, 0);
  FillAlpha(&grey, 1);
  EXPECT_EQ(grey.Image().constScanLine(0)[0], 77) << "8-bit bitmaps are left alone";

  TVCLBitmap rgb(1, 1, TVCLPixelFormat::pf24bit);
  rgb.Image().fill(QColor(10, 20, 30));
  FillAlpha(&rgb, 0);
  EXPECT_EQ(PixelAt(rgb.Image(), 0, 0), (TRgba{10, 20, 30, 255})) << "FillAlpha leaves 24-bit bitmaps";
}

TEST(VCLBitmap, DisabledDrawShowsAGreyCopyAtHalfOpacityAndLeavesTheSource) {
  TVCLBitmap picture(3, 3, TVCLPixelFormat::pf24bit);
  picture.Image().fill(QColor(255, 0, 0));
  const QImage original = picture.Image().copy();
  QImage target(5, 5, QImage::Format_ARGB32_Premultiplied);
  target.fill(Qt::white);
  {
    QPainter p(&target);
    DrawVCLBitmap(p, 1, 1, picture, false);
  }
  EXPECT_EQ(picture.Image(), original);
  const int Y = int(0.2126 * 255);
  const TRgba got = PixelAt(target, 2, 2);
  // Half opacity is 127 of 255: grey 54 over white gives (54 * 127 + 255 * 128) / 255 = 154.
  const int expected = (Y * 127 + 255 * 128) / 255;
  EXPECT_NEAR(got.r, expected, 2);
  EXPECT_EQ(got.r, got.g);
  EXPECT_EQ(got.a, 255);
  EXPECT_EQ(PixelAt(target, 0, 0), (TRgba{255, 255, 255, 255}));
}

TEST(VCLBitmap, DragImageStacksUpToThreeCopies) {
  TVCLBitmap picture(10, 8);
  picture.Clear(0xFF0000FF);
  // Copies are count held between 1 and 3, so 0 and -7 still give a picture. Each further copy
  // adds 3 pixels to both sides: three copies of 10 x 8 take 16 x 14.
  for (const auto& [count, copies] :
       std::vector<std::pair<int, int>>{{5, 3}, {2, 2}, {1, 1}, {0, 1}, {-7, 1}}) {
    std::unique_ptr<TVCLBitmap> image, mask;
    CreateDragImage(picture, count, image, mask);
    EXPECT_EQ(image->Width(), 10 + 3 * copies - 3) << "count " << count;
    EXPECT_EQ(image->Height(), 8 + 3 * copies - 3) << "count " << count;
    EXPECT_EQ(mask->Width(), image->Width());
    EXPECT_EQ(PixelAt(image->Image(), 0, 0), (TRgba{0, 0, 255, 255}));
    EXPECT_EQ(PixelAt(mask->Image(), 0, 0), (TRgba{0, 0, 0, 255}));
    // The copies are shifted diagonally, so with more than one the top right corner stays
    // uncovered and is white in both bitmaps.
    if (copies > 1) {
      EXPECT_EQ(PixelAt(image->Image(), image->Width() - 1, 0), (TRgba{255, 255, 255, 255}));
      EXPECT_EQ(PixelAt(mask->Image(), mask->Width() - 1, 0), (TRgba{255, 255, 255, 255}));
    }
  }
}

TEST(VCLBitmap, UpArrowCoversACentredBox) {
  TVCLBitmap b(9, 9);
  DrawUpDownArrow(b.Canvas(), ThxRect{0, 0, 9, 9}, true, TAlphaColor(0xFF000000));
  b.ReleaseCanvas();
  // The arrow is 9 wide and (9 + 1) / 2 = 5 high, so 2 rows stay free above and below it.
  EXPECT_EQ(CoveredBox(b.Image()), (ThxRect{0, 2, 9, 7}));
  TVCLBitmap even(10, 10);
  DrawArrowFilled(even.Canvas(), ThxRect{0, 0, 10, 10}, 3, 0xFF000000);
  even.ReleaseCanvas();
  const ThxRect box = CoveredBox(even.Image());
  EXPECT_EQ(box.Height(), 9) << "an even side is made odd";
  EXPECT_EQ(box.Width(), 5);
  TVCLBitmap none(9, 9);
  // Direction 7 is not one that draws, and a rectangle of width 0 has no room for an arrow; both
  // calls leave the bitmap empty.
  DrawArrowLow(none.Canvas(), ThxRect{0, 0, 9, 9}, 7, 0xFF000000, false);
  DrawArrowLow(none.Canvas(), ThxRect{0, 0, 0, 9}, 0, 0xFF000000, false);
  none.ReleaseCanvas();
  EXPECT_EQ(CoveredBox(none.Image()), ThxRect{});
}

// The whole 6 x 6 bitmap is checked, so a pixel too many fails as surely as a missing one.
// Reversed ends give the same pixels, and a line whose ends are equal sets none.
TEST(VCLBitmap, GdiLinesSetStartToEndInclusive) {
  struct TCase {
    int x0, y0, x1, y1;
    std::vector<std::pair<int, int>> pixels;
  };
  const TCase cases[] = {
      {1, 1, 4, 1, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
      {4, 2, 1, 2, {{1, 2}, {2, 2}, {3, 2}, {4, 2}}},
      {2, 0, 2, 3, {{2, 0}, {2, 1}, {2, 2}, {2, 3}}},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {2, 2, 2, 2, {}},
  };
  for (const TCase& c : cases) {
    TVCLBitmap b(6, 6, TVCLPixelFormat::pf24bit);
    b.Image().fill(Qt::white);
    b.DrawLineOpaque(TColor(0x000000), float(c.x0), float(c.y0), float(c.x1), float(c.y1));
    b.ReleaseCanvas();
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 6; ++x) {
        const bool expected = std::find(c.pixels.begin(), c.pixels.end(), std::pair{x, y}) != c.pixels.end();
        EXPECT_EQ(qRed(b.Image().pixel(x, y)) == 0, expected)
            << "line " << c.x0 << "," << c.y0 << "-" << c.x1 << "," << c.y1 << " at " << x << "," << y;
      }
  }
}

TEST(VCLBitmap, CanvasShapesFarOffUseOnlyTheVisibleArea) {
  // The same line and polygon drawn near and with ends far away give the
  // same pixels in view, and the far ends allocate nothing big.
  QImage nearImage(40, 40, QImage::Format_ARGB32_Premultiplied),
      farImage(40, 40, QImage::Format_ARGB32_Premultiplied);
  nearImage.fill(Qt::transparent);
  farImage.fill(Qt::transparent);
  {
    QPainter p(&nearImage);
    DrawAALineOnCanvas(p, 0xFFFF0000, 0, 20, 39, 20);
    DrawRectangleOnCanvas(p, 0xFF0000FF, 0x8000FF00, 0, 1, ThxRect{-10, 5, 50, 15});
  }
  {
    QPainter p(&farImage);
    DrawAALineOnCanvas(p, 0xFFFF0000, -1000000000, 20, 39, 20);
    // Each corner fits a 32-bit int but the width of 4000000000 does not, so the width cannot be
    // formed in int.
    DrawRectangleOnCanvas(p, 0xFF0000FF, 0x8000FF00, 0, 1, ThxRect{-2000000000, 5, 2000000000, 15});
  }
  // Away from the near line's end caps.
  for (int y = 0; y < 40; ++y)
    for (int x = 1; x < 39; ++x)
      ASSERT_EQ(PixelAt(nearImage, x, y), PixelAt(farImage, x, y)) << x << "," << y;

  QImage poly(20, 20, QImage::Format_ARGB32_Premultiplied);
  poly.fill(Qt::transparent);
  {
    QPainter p(&poly);
    DrawPolygonOnCanvas(p, 0xFF000000, 0xFF000000, 1, {{0, 0}, {2000000000, 0}, {0, 2000000000}});
  }
  EXPECT_EQ(PixelAt(poly, 5, 5).a, 255) << "inside the far polygon";
}

// A paint device that paints into part of an image, as a child widget
// paints into its window's backing store: the painter's device is the child,
// the child's place in the image is in the device transform only.
class TChildOfImage : public QPaintDevice {
 public:
  TChildOfImage(QImage& Target, QPoint At, QSize Size) : FTarget(Target), FAt(At), FSize(Size) {}
  // No engine is needed here, since the painter works with the device that redirected returns.
  QPaintEngine* paintEngine() const override { return nullptr; }

 protected:
  // Qt subtracts this offset, so the negative position moves the child's (0, 0) to FAt in the
  // target image.
  QPaintDevice* redirected(QPoint* Offset) const override {
    *Offset = -FAt;
    return &FTarget;
  }
  // Width and height are the child's own, not the window's, so code that asks the painter's device
  // for its size sees 20 x 20.
  int metric(PaintDeviceMetric Metric) const override {
    switch (Metric) {
      case PdmWidth: return FSize.width();
      case PdmHeight: return FSize.height();
      case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
      case PdmDevicePixelRatio: return 1;
      // Qt divides this metric by the same fixed scale, so a ratio of 1 is reported as the scale
      // itself.
      case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
      default: return FTarget.depth();
    }
  }

 private:
  QImage& FTarget;
  QPoint FAt;
  QSize FSize;
};

TEST(VCLBitmap, CanvasShapesInAChildAwayFromTheWindowCornerAreDrawn) {
  // Each shape covers the child's middle; the child sits at (30, 20) of its
  // window, whose own coordinates the clip must not be taken in.
  const std::function<void(QPainter&)> shapes[] = {
      [](QPainter& p) { DrawCircleOnCanvas(p, 0xFF000000, 0xFF000000, 1, ThxRect{2, 2, 18, 18}); },
      [](QPainter& p) { DrawRectangleOnCanvas(p, 0xFF000000, 0xFF000000, 0, 1, ThxRect{2, 2, 18, 18}); },
      [](QPainter& p) { DrawPolygonOnCanvas(p, 0xFF000000, 0xFF000000, 1, {{2, 2}, {18, 2}, {10, 18}}); },
      [](QPainter& p) { DrawAALineOnCanvas(p, 0xFF000000, 0, 10, 20, 10); },
  };
  for (size_t i = 0; i < std::size(shapes); ++i) {
    QImage window(60, 50, QImage::Format_ARGB32_Premultiplied);
    window.fill(Qt::transparent);
    TChildOfImage child(window, QPoint(30, 20), QSize(20, 20));
    {
      QPainter p(&child);
      ASSERT_TRUE(p.isActive());
      shapes[i](p);
    }
    // The middle (10, 10) of the child is (30 + 10, 20 + 10) = (40, 30) in the window.
    EXPECT_EQ(PixelAt(window, 40, 30).a, 255) << "shape " << i;
    EXPECT_EQ(CoveredBox(window).Left >= 30 && CoveredBox(window).Top >= 20, true) << "shape " << i;
  }
}

TEST(VCLBitmap, ResamplingBothWaysAtOnceDoesNotDeadlock) {
  TVCLBitmap a(64, 64), b(32, 32);
  a.Clear(0xFF112233);
  b.Clear(0xFF445566);
  // Each thread uses the other's target as its source, so locks taken in argument order would be
  // taken in opposite orders. The 200 rounds make an overlap likely; a deadlock shows as a join
  // that never returns.
  std::thread t1([&] {
    for (int i = 0; i < 200; ++i) b.ResampleBitmap(a, ThxResampleQuality::rqLow);
  });
  std::thread t2([&] {
    for (int i = 0; i < 200; ++i) a.ResampleBitmap(b, ThxResampleQuality::rqLow);
  });
  t1.join();
  t2.join();
  EXPECT_EQ(b.Width(), 32);
}

TEST(VCLBitmap, ThumbnailsAndBitmapRoundTrips) {
  TVCLBitmap b(8, 8);
  b.Clear(0xFF00FF00);
  auto thumb = b.CreateThumbnail(4, 2);
  EXPECT_EQ(thumb->Width(), 4);
  EXPECT_EQ(PixelAt(thumb->Image(), 3, 1), (TRgba{0, 255, 0, 255}));
  b.Resize(3, 5);
  EXPECT_EQ(b.Width(), 3);
  EXPECT_EQ(b.Height(), 5);

  ThxBitmap bitmap(6, 4);
  bitmap.ClearColor(0xFF0000FF);
  TVCLBitmap copy;
  SaveToVCLBitmap(bitmap, copy);
  EXPECT_EQ(copy.Width(), 6);
  EXPECT_EQ(PixelAt(copy.Image(), 5, 3), (TRgba{0, 0, 255, 255}));
  {
    // The view is written back when the mapping object ends, so the inner scope must close before
    // the bitmap is mapped again.
    ThxBitmapVCLMapping map(bitmap, TMapAccess::ReadWrite);
    map.VCLBitmap().ClearRect(ThxRect{0, 0, 2, 2}, TAlphaColor(0xFFFF0000));
  }
  TBitmapData data;
  ASSERT_TRUE(bitmap.Map(TMapAccess::Read, data));
  const uint8_t* p = static_cast<const uint8_t*>(data.Data);
  EXPECT_EQ(p[2], 255) << "red written back";
  EXPECT_EQ(p[0], 0);
  bitmap.Unmap(data);
  {
    ThxBitmapVCLMapping map(bitmap, TMapAccess::Read);
    // This clears only the view; alpha at byte 3 of the bitmap itself has to stay 255.
    map.VCLBitmap().Clear(TAlphaColor(0));
  }
  ASSERT_TRUE(bitmap.Map(TMapAccess::Read, data));
  EXPECT_EQ(static_cast<const uint8_t*>(data.Data)[3], 255) << "a read mapping copies nothing back";
  bitmap.Unmap(data);
}

TEST(VCLBitmap, GradientsAndBlurThroughTheMapping) {
  TVCLBitmap b(10, 4);
  ThxGradientColors colors;
  colors.AddColor(0xFF000000, 0xFFFFFFFF, 0, 1);
  // Horizontal bands: dark at the top, light at the bottom.
  FillVCLBitmapGradientType(b, colors, ThxGradientType::gtHorizontal);
  EXPECT_LT(qRed(b.Image().pixel(0, 0)), qRed(b.Image().pixel(0, 3)));
  EXPECT_EQ(qRed(b.Image().pixel(0, 1)), qRed(b.Image().pixel(9, 1)));
  TVCLBitmap dot(9, 9);
  dot.ClearRect(ThxRect{4, 4, 5, 5}, TAlphaColor(0xFFFFFFFF));
  StackBlurVCLBitmap(dot, 2, TColor(0x0000FF), true);
  EXPECT_GT(qAlpha(dot.Image().pixel(3, 4)), 0) << "the blur spreads the dot";
}

TEST(VCLBitmap, EllipsisShortensOnlyWhatDoesNotFit) {
  QFont font("Liberation Sans");
  font.setPixelSize(14);
  const QFontMetricsF m(font);
  auto width = [&](const std::u16string& s) {
    return m.horizontalAdvance(QString::fromUtf16(s.data(), qsizetype(s.size())));
  };
  const std::u16string text = u"Amazing Grace";
  // Rounded up, this is the smallest whole width that holds the text, so one less is sure to force
  // shortening.
  const int exact = int(std::ceil(width(text)));
  EXPECT_EQ(EllipsisText(text + u"   ", font, exact), text) << "fits: unchanged, trailing spaces gone";
  const std::u16string cut = EllipsisText(text, font, exact - 1);
  // Three dots and at least one kept character; this also makes the substr below valid.
  ASSERT_GE(cut.size(), 4u);
  EXPECT_EQ(cut.substr(cut.size() - 3), u"...");
  EXPECT_LE(width(cut), exact - 1);
  EXPECT_EQ(EllipsisText(u"W", font, 1), u"W") << "one character is never shortened";
  // Each of these characters takes two UTF-16 units. Cutting by single units could leave half of
  // one before the dots.
  const std::u16string pair = u"\U0001F600\U0001F600\U0001F600";
  const std::u16string cutPair = EllipsisText(pair, font, 1);
  EXPECT_EQ(cutPair, u"\U0001F600...") << "whole characters only";
}

TEST(VCLBitmap, FontRecallRestoresThePainterFont) {
  QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&image);
  QFont first("Liberation Sans");
  first.setPixelSize(11);
  p.setFont(first);
  p.setPen(QColor(1, 2, 3));
  {
    // The returned object must be kept in a variable: it puts font and pen back when the scope
    // ends, and a temporary would do so at once.
    auto recall = RecallDCFont(p);
    QFont other("Liberation Serif");
    other.setPixelSize(30);
    p.setFont(other);
    p.setPen(QColor(9, 9, 9));
  }
  EXPECT_EQ(p.font().pixelSize(), 11);
  EXPECT_EQ(p.pen().color(), QColor(1, 2, 3));
}

}  // namespace
}  // namespace zv
