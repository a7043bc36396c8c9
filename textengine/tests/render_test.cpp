// The AGG text renderer: stage order and layers, mask passes with their
// cache, shadows, selection and visibility, oversized items as paths, the
// direct stages (backgrounds, tags, veil, zigzags), the raster estimate and
// the bitmap outputs, and a golden picture of all of them together.
#include <gtest/gtest.h>

#include <cstdlib>
#include <atomic>
#include <filesystem>
#include <thread>

#include "HX.AdvEditRenderAgg.h"
#include "HX.Bitmap.h"
#include "HX.SysUtils.h"
#include "render_test_items.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using test::TTestText;

// A picture in memory that the tests can read byte by byte. The rows lie one after another with no
// padding, four bytes to a pixel in the order blue, green, red, alpha.
struct TCanvas {
  int W, H;
  std::vector<uint8_t> Bytes;
  // Data must stay declared after Bytes: members are built in the order of declaration, and Data
  // is given the address of the buffer that Bytes has just allocated. Resizing Bytes later would
  // leave Data pointing at the old buffer.
  ThxBitmapData Data;
  TCanvas(int w, int h, uint8_t fill = 0)
      : W(w), H(h), Bytes(size_t(w * h * 4), fill), Data(Bytes.data(), w * 4, w, h, TPixelFormat::BGRA) {}
  // There is no range check, so x and y must lie inside the canvas. On a canvas 300 wide, At(10,
  // 2) is byte (2 * 300 + 10) * 4 = 2440.
  const uint8_t* At(int x, int y) const { return Bytes.data() + (size_t(y) * W + x) * 4; }
  // Leftmost and topmost columns and rows with any alpha; -1 when none.
  ThxRect Inked() const {
    // The search starts from a box turned inside out, so that the first inked pixel replaces all
    // four sides. Right and Bottom are exclusive: one inked pixel at (5, 7) gives 5, 7, 6, 8.
    ThxRect r{W, H, -1, -1};
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (At(x, y)[3] > 0) r = ThxRect{std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1),
                                          std::max(r.Bottom, y + 1)};
    // Right is still -1 when no pixel had alpha; Left and Top would then hold W and H, so all four
    // are set to -1.
    return r.Right < 0 ? ThxRect{-1, -1, -1, -1} : r;
  }
};

// Gives each test a mask cache of its own, so that counts of masks and hits do not depend on what
// other tests drew. Cache is declared before Renderer, which holds a pointer to it, and so is
// destroyed after it.
class RenderTest : public ::testing::Test {
 protected:
  TaeRenderBitmapCache Cache;
  TaeRenderAgg Renderer;
  void SetUp() override {
    // With the cleaner off, masks do not go away by themselves between two renders, and tests can
    // compare exact counts.
    Cache.SetAutoCleanCache(false);
    Renderer.SetNonGlobalCache(&Cache);
  }
  void Render(TCanvas& c, TTestText& text, ThxPointF origin = {}, bool dragDrop = false) {
    Renderer.Render(c.Data, text, origin, false, 0, true, dragDrop, false);
  }
};

// The canvas has no pixels, so a renderer that returned early for an empty destination would skip
// the check of the formatter. The exception shows that the check comes first.
TEST_F(RenderTest, AnUnformattedFormatterIsRefusedEvenForAnEmptyDestination) {
  TTestText text;
  text.IsFormatted = false;
  TCanvas empty(0, 0);
  try {
    Renderer.Render(empty.Data, text, {}, false, 0, true, false, false);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Formatter is not valid.");
  }
  // The refusal must come before any mask is built.
  EXPECT_EQ(Cache.CacheCount_Total(), 0);
}

TEST_F(RenderTest, ASecondRenderIsServedFromTheRunMasks) {
  TTestText text;
  TaeTextAttributes& attrs = text.NewAttributes(u"Liberation Sans", 24, 0xFFFFFF);
  attrs.SetStrokeOn();
  attrs.SetStrokeWidthFactor(0.05f);
  attrs.SetShadowOn();
  attrs.SetShadowOffsetFactor(0.1f);
  text.AddRun(attrs, u"Grace ", 10, 40);
  text.AddRun(attrs, u"abounds", -1, 40);
  TCanvas first(300, 80), second(300, 80);
  Render(first, text);
  const int total = Cache.CacheCount_Total();
  // The first render may count hits of its own, so the test looks at the growth from here on, not
  // at the total.
  const int64_t hits = Cache.CacheHits();
  Render(second, text);
  EXPECT_EQ(Cache.CacheCount_Total(), total) << "no new mask";
  // Per run: shadow, outer stroke, fill: three run lookups, nothing deeper.
  EXPECT_EQ(Cache.CacheHits() - hits, 2 * 3);
  EXPECT_EQ(first.Bytes, second.Bytes);
  // Two blank pictures would also be equal; this makes sure that something was drawn.
  EXPECT_NE(first.Inked().Left, -1);
}

TEST_F(RenderTest, ShadowOffsetIsScaledAndFollowsTheAngle) {
  TTestText text;
  TaeTextAttributes& attrs = text.NewAttributes(u"Liberation Sans", 20);
  attrs.SetShadowOn();
  // Without a blur the shadow has the same outline as the glyph, so the two inked boxes differ by
  // the offset alone and can be compared to the pixel.
  attrs.SetShadowRadiusFactor(0);
  attrs.SetShadowAlpha(255);
  // A scaled shadow offset of 3 layout units.
  attrs.SetShadowOffsetFactor(3.0f / attrs.GetHeightScaled(*text.DPI));
  ASSERT_FLOAT_EQ(attrs.GetShadowOffsetScaled(*text.DPI), 3.0f);
  text.AddRun(attrs, u"I", 10, 30);
  // The offset is in layout units: 3 units at scale 2 must come out as 6 pixels.
  Renderer.SetScale(2);
  TCanvas textOnly(120, 120);
  // Text and shadow are drawn on separate canvases, each with the other's layer off, because on
  // one canvas their inked boxes would merge.
  Renderer.SetLayerShadows(false);
  Render(textOnly, text);
  Renderer.SetLayerShadows(true);
  Renderer.SetLayerText(false);
  for (int angle : {0, 90}) {
    // The run refers to this same attributes object, so the new angle applies without adding the
    // run again.
    attrs.SetShadowAngle(angle);
    TCanvas shadowOnly(120, 120);
    Render(shadowOnly, text);
    const ThxRect t = textOnly.Inked(), s = shadowOnly.Inked();
    if (angle == 0) {
      EXPECT_EQ(s.Left - t.Left, 6);
      EXPECT_EQ(s.Top, t.Top);
    } else {
      EXPECT_EQ(s.Left, t.Left);
      // Rows are counted downwards, so a shadow at 90 degrees, which lies above the text, has the
      // smaller Top.
      EXPECT_EQ(t.Top - s.Top, 6);
    }
  }
}

TEST_F(RenderTest, LayersAndTheDragImageRestoreTheirSettings) {
  EXPECT_TRUE(Renderer.LayerTagBackground());
  // Set away from its default before the drag image is made. The check after it can then tell a
  // renderer that restores the caller's setting from one that resets to the default.
  Renderer.SetLayerTagBackground(false);
  EXPECT_FALSE(Renderer.LayerTagBackground());
  // Turning off layer 16 has no effect, and it still reads as on.
  Renderer.SetLayer(16, false);
  EXPECT_TRUE(Renderer.GetLayer(16));

  TTestText text;
  TaeTextAttributes& attrs = text.NewAttributes(u"Liberation Sans", 24, 0x000000);
  attrs.SetStrokeOn();
  // Text colours keep red in the lowest byte, so 0x0000FF is red. The text itself is black, which
  // leaves the stroke and the misspelling mark as the sources of red that the drag image must
  // leave out.
  attrs.SetStrokeColor(0x0000FF);
  attrs.SetStrokeWidthFactor(0.1f);
  attrs.SetMisspelled(0);
  text.AddRun(attrs, u"Hello", 10, 40);
  // Selection positions count from 1 and include both ends: 1 to 5 is the whole of "Hello".
  text.SelFirst = 1;
  text.SelLast = 5;
  ThxPointF topLeft;
  std::unique_ptr<ThxBitmap> image = Renderer.RenderSelectionDragImage(text, topLeft);
  ASSERT_TRUE(image);
  EXPECT_EQ(topLeft.X, 10);
  EXPECT_EQ(image->Width(), int(Round(text.Runs[0]->GetWidth() + 20)));
  TBitmapData d;
  ASSERT_TRUE(image->Map(TMapAccess::Read, d));
  int red = 0, inked = 0;
  for (int y = 0; y < d.Height; ++y)
    for (int x = 0; x < d.Width; ++x) {
      // Rows are stepped by the bitmap's pitch, which need not be four times its width.
      const uint8_t* p = static_cast<uint8_t*>(d.Data) + y * d.Pitch + x * 4;
      inked += p[3] > 0;
      red += p[2] > 60 && p[3] > 0;
    }
  image->Unmap(d);
  // Without this, an empty image would pass the check for red.
  EXPECT_GT(inked, 50);
  EXPECT_EQ(red, 0) << "no strokes and no misspelling marks in a drag image";
  EXPECT_FALSE(Renderer.LayerTagBackground());
  EXPECT_TRUE(Renderer.LayerStrokesOuter());
  EXPECT_FALSE(Renderer.HideSelection());
  // With no selection there is nothing to drag, and the result is null instead of an empty bitmap.
  text.SelFirst = text.SelLast = -1;
  EXPECT_FALSE(Renderer.RenderSelectionDragImage(text, topLeft));
}

TEST_F(RenderTest, VisibilityWithoutTheCaret) {
  TTestText text;
  TaeTextAttributes& attrs = text.NewAttributes(u"Liberation Sans", 24, 0xFFFFFF);
  auto& d = text.AddRun(attrs, u"H", 2, 30);
  // Such an item shows when the caret is in its own paragraph, here 3. It is then drawn faintly: a
  // quarter of 255 is 63.75, rounded to 64.
  d.VisibleWithoutCaret = false;
  d.ParagraphIndex = 3;
  auto maxAlpha = [&](int activePara) {
    text.ActivePara = activePara;
    TCanvas c(40, 40);
    Render(c, text);
    int m = 0;
    // Starting at byte 3 and stepping by 4 visits just the alpha bytes.
    for (size_t i = 3; i < c.Bytes.size(); i += 4) m = std::max<int>(m, c.Bytes[i]);
    return m;
  };
  EXPECT_EQ(maxAlpha(3), 64) << "a quarter of its alpha in the caret's paragraph";
  EXPECT_EQ(maxAlpha(1), 0);
}

TEST_F(RenderTest, HiddenSelectionDrawsTheSelectedTextAgainInItsOwnColour) {
  TTestText text;
  TaeTextAttributes& attrs = text.NewAttributes(u"Liberation Sans", 30, 0x0000FF);
  // Half alpha is what makes a second drawing visible: 128 blended over 128 gives about 192,
  // whereas opaque text would look the same drawn once or twice.
  attrs.SetAlpha(128);
  text.AddRun(attrs, u"HH", 0, 40);
  text.AddRun(attrs, u"HH", -1, 40);
  text.SelFirst = 3;
  text.SelLast = 4;
  TaeRenderColors colors;
  colors.SelectionFill = 0xFF00FF00;
  Renderer.SetRenderColors(colors);
  // A solid box in the fill colour can be counted by its green pixels; the pattern veil would mix
  // other colours in.
  Renderer.SetUsePatternSelection(false);
  // Renders once and returns two readings: the alpha at a stem of the given run, and the number of
  // strongly green pixels on the whole canvas.
  auto alphaAt = [&](bool hide, int run) {
    Renderer.SetHideSelection(hide);
    TCanvas c(200, 60);
    Render(c, text);
    // The stem of the run's first H, in the middle of the line.
    const int x = int(text.Runs[size_t(run)]->GetLeft()) + 4;
    int green = 0;
    for (const uint8_t* p = c.Bytes.data(); p < c.Bytes.data() + c.Bytes.size(); p += 4) green += p[1] > 200;
    return std::make_pair(int(c.At(x, 30)[3]), green);
  };
  const auto shown = alphaAt(false, 1), hidden = alphaAt(true, 1), unselected = alphaAt(true, 0);
  EXPECT_GT(shown.second, 0) << "the selection box";
  EXPECT_EQ(hidden.second, 0) << "no selection background";
  EXPECT_GT(hidden.first, unselected.first) << "the selected run is blended twice";
}

TEST_F(RenderTest, SelectionColoursSplitAtTheGlyphBoundary) {
  TTestText text;
  TaeTextAttributes& attrs = text.NewAttributes(u"Liberation Sans", 30, 0x000000);
  text.AddRun(attrs, u"HHHH", 0, 40);
  text.SelFirst = 3;
  text.SelLast = 4;
  TaeRenderColors colors;
  colors.SelectionForeground = 0xFF00FF00;
  // The fill is grey so that it counts neither as black nor as green in the scan below; those
  // colours can then come from the glyphs alone.
  colors.SelectionFill = 0xFF808080;
  Renderer.SetRenderColors(colors);
  // The selected glyphs take the foreground colour only when the style is not limited to the
  // background.
  Renderer.SetSelectionStyleBackgroundOnly(false);
  Renderer.SetUsePatternSelection(false);
  TCanvas c(200, 60, 0);
  Render(c, text);
  // The run starts at x 0, so this entry is the place on the canvas where the third H, the first
  // selected one, begins.
  const float split = text.Runs[0]->GetGlyphXAdvances()[2].X;
  bool blackLeft = false, greenRight = false, greenLeft = false;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 200; ++x) {
      const uint8_t* p = c.At(x, y);
      const bool green = p[1] > 200 && p[2] < 50 && p[0] < 50, black = p[3] == 255 && p[1] < 30;
      // The pixel on either side of the boundary is left out, since antialiasing may mix both
      // colours there.
      if (x < split - 1) blackLeft |= black, greenLeft |= green;
      if (x > split + 1) greenRight |= green;
    }
  EXPECT_TRUE(blackLeft);
  EXPECT_TRUE(greenRight);
  EXPECT_FALSE(greenLeft);
}

TEST_F(RenderTest, LargeItemsAreDrawnAsPaths) {
  struct Case {
    float W, H;
    double Scale;
    int Paths;
  };
  // 5000 x 4000 at scale 1; 1500 x 1000 at scale 3 needs a 4500 x 3000
  // mask, above the 12 MB cap although the unscaled area is small.
  const Case cases[] = {{5000, 4000, 1, 1}, {1500, 1000, 3, 1}, {1500, 1000, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.W << "x" << c.H << " at " << c.Scale);
    TTestText text;
    TaeTextAttributes& attrs = text.NewAttributes(u"Liberation Sans", 40, 0x0000FF);
    text.AddRun(attrs, u"small", 0, 40);
    auto& big = text.AddRun(attrs, u"Big", 10, 80, 1);
    // Just the item's box is enlarged. The glyphs keep their normal size, so a small canvas is
    // enough to see them.
    big.Width = c.W;
    big.Height = c.H;
    // Moves the top up by the added height so that the baseline stays at 80. With H 4000 the box
    // starts at -3920 plus the descent.
    big.Top = 80 - c.H + big.PixelDescent;
    Renderer.SetScale(c.Scale);
    TCanvas canvas(400, 300);
    Render(canvas, text);
    EXPECT_EQ(Renderer.LastRenderPathItems(), c.Paths);
    // The glyphs of the big item are there either way.
    int red = 0;
    // The band runs around the big run's baseline and begins below the word "small", whose
    // baseline is at 40, so that word cannot supply the red pixels. At scale 3 it covers rows 150
    // to 269.
    for (int y = int(50 * c.Scale); y < std::min(300, int(90 * c.Scale)); ++y)
      for (int x = 0; x < 400; ++x) red += canvas.At(x, y)[2] > 128;
    EXPECT_GT(red, 20);
  }
}

// A formatter and its items belong to one thread; the mask cache is shared.
void BuildHymnLine(TTestText& text) {
  TaeTextAttributes& attrs = text.NewAttributes(u"Liberation Sans", 22, 0xFFFFFF);
  attrs.SetStrokeOn();
  attrs.SetStrokeWidthFactor(0.05f);
  attrs.SetShadowOn();
  text.AddRun(attrs, u"Holy, holy, ", 2, 30);
  text.AddRun(attrs, u"holy", -1, 30);
}

TEST(RenderThreads, RenderersOnSeveralThreadsShareOneCache) {
  TaeRenderBitmapCache cache;  // cleaning on: the cleaner runs between passes
  // Drawn by one renderer before the threads start; every picture made under contention must equal
  // it byte for byte.
  TCanvas reference(260, 50);
  {
    TTestText text;
    BuildHymnLine(text);
    TaeRenderAgg renderer;
    renderer.SetNonGlobalCache(&cache);
    renderer.Render(reference.Data, text, {}, false, 0, true, false, false);
  }
  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // The thread number is captured by value because the loop goes on changing it; the cache, the
    // reference and the counter are shared on purpose.
    threads.emplace_back([&, t] {
      TTestText text;
      BuildHymnLine(text);
      TaeRenderAgg renderer;
      renderer.SetNonGlobalCache(&cache);
      for (int i = 0; i < 25; ++i) {
        // Each thread empties the shared cache on different rounds, thread 0 at 0, 7, 14 and 21
        // and thread 3 at 4, 11 and 18, so that masks vanish while other threads are drawing.
        if ((i + t) % 7 == 0) cache.ClearCaches();
        TCanvas c(260, 50);
        renderer.Render(c.Data, text, {}, false, 0, true, false, false);
        if (c.Bytes != reference.Bytes) ++mismatches;
      }
    });
  }
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(mismatches.load(), 0);
}

TEST(RenderGlobalCache, RendersWhenNoCacheIsGiven) {
  TTestText text;
  text.AddRun(text.NewAttributes(), u"Amen", 0, 30);
  TaeRenderAgg renderer;
  TCanvas c(80, 40);
  renderer.Render(c.Data, text, {}, false, 0, true, false, false);
  // The global cache belongs to the whole process and other tests may have filled it, so no exact
  // count can be expected.
  EXPECT_GT(TaeRenderBitmapCache::GlobalCache().CacheCount_Total(), 0);
  EXPECT_EQ(&TaeRenderBitmapCache::GlobalCache(), &TaeRenderBitmapCache::GlobalCache());
}

TEST_F(RenderTest, PatternSelectionAndZigzagPixels) {
  TCanvas white(2, 1, 255), clear(2, 1, 0);
  TaeRenderAgg::DrawPatternSelection(white.Data, ThxRectF{0, 0, 2, 1}, 0x7F000000, 0x7FFFFFFF);
  TaeRenderAgg::DrawPatternSelection(clear.Data, ThxRectF{0, 0, 2, 1}, 0x7F000000, 0x7FFFFFFF);
  // The bytes are widened to int so that a failure prints numbers. 191 is what white gives after
  // black and then white at alpha 127: 255 falls to 128, then rises by half of the remaining 127.
  EXPECT_EQ(std::vector<int>(white.At(0, 0), white.At(0, 0) + 4), (std::vector<int>{191, 191, 191, 255}));
  // On clear pixels the alpha builds up the same way: 127 from the first colour, of which about 64
  // remains under the second's 127, which gives 190.
  EXPECT_EQ(std::vector<int>(clear.At(1, 0), clear.At(1, 0) + 4), (std::vector<int>{126, 126, 126, 190}));

  TCanvas zig(16, 4);
  TaeRenderAgg::DrawSquiggle(zig.Data, ThxRect{0, 0, 11, 2}, 0x0000FF, 255);
  // The zigzag repeats every 4 pixels, touching the top row at 0, 4 and 8 and the row two below it
  // at 2, 6 and 10.
  for (int x : {0, 4, 8}) EXPECT_GT(zig.At(x, 0)[3], 100) << "going down from x " << x;
  for (int x : {2, 6, 10}) EXPECT_GT(zig.At(x, 2)[3], 100) << "going up from x " << x;
  // The rectangle ends at 11, so column 13 must stay empty.
  for (int y = 0; y < 4; ++y) EXPECT_EQ(zig.At(13, y)[3], 0);
}

// At huge scales a selection lies billions of pixels away: the veil must stay
// inside the destination, not wrap round to a negative column.
TEST_F(RenderTest, PatternSelectionFarOutsideTheDestinationTouchesNothing) {
  struct Case {
    ThxRectF Rect;
    bool Covers;
  };
  // These edges do not fit a 32-bit integer, whose largest value is 2147483647. The last case has
  // such edges too but does cover the canvas, so clamping must not drop it.
  const Case cases[] = {
      {ThxRectF{3e9f, 0, 4e9f, 1}, false},
      {ThxRectF{0, 3e9f, 2, 4e9f}, false},
      {ThxRectF{-4e9f, -4e9f, -3e9f, 1}, false},
      {ThxRectF{-1e10f, -1e10f, 1e10f, 1e10f}, true},
  };
  for (const Case& c : cases) {
    TCanvas white(2, 1, 255);
    TaeRenderAgg::DrawPatternSelection(white.Data, c.Rect, 0x7F000000, 0x7FFFFFFF);
    for (int x = 0; x < 2; ++x)
      EXPECT_EQ(white.At(x, 0)[0], c.Covers ? 191 : 255) << c.Rect.Left << "," << c.Rect.Top << " x " << x;
  }
}

// A misspelling mark that starts four billion pixels to the left of the
// destination and ends far to its right still shows its zigzag across it.
TEST_F(RenderTest, ZigzagOfAMarkReachingFarPastTheDestination) {
  TTestText text;
  TaeTextAttributes& attrs = text.NewAttributes();
  attrs.SetMisspelled(0);
  text.AddRun(attrs, u"Hello world", 10, 40);
  // With these stages off, the inked box measured below comes from the zigzag.
  for (int32_t stage : {4, 5, 6, 7}) Renderer.SetLayer(stage, false);
  Renderer.SetScale(1e8);
  TCanvas c(16, 8);
  // At scale 1e8 the run's x of 10 becomes 1e9 and its baseline of 40 becomes 4e9. This origin
  // then puts its left edge at -4e9 and its baseline on the canvas's top row.
  Render(c, text, ThxPointF{-5e9f, -4e9f});
  EXPECT_EQ(c.Inked().Left, 0) << "the zigzag crosses the whole destination";
  EXPECT_EQ(c.Inked().Right, 16);
}

// Four billion pixels to the right is not on the destination, whether or not
// items outside it are passed over early: its whole pixels must not wrap.
TEST_F(RenderTest, TextBeyondThe32BitPixelRangeIsNotDrawn) {
  TTestText text;
  text.AddRun(text.NewAttributes(), u"Amen", 0, 30);
  for (bool clip : {true, false}) {
    Renderer.SetClip(clip);
    TCanvas c(80, 40);
    // The origin is exactly 2 to the power 32. Cut down to 32 bits it would be 0, and the text
    // would appear at the left edge as if it had not been moved.
    Render(c, text, ThxPointF{4294967296.0f, 0});
    EXPECT_EQ(c.Inked(), (ThxRect{-1, -1, -1, -1})) << "clip " << clip;
  }
}

// A text reaching from billions of pixels to the left into view still gets a
// bitmap of the capped width, its left edge kept.
TEST_F(RenderTest, RasterEstimateFarLeftOfTheOriginKeepsTheCappedWidth) {
  TTestText text;
  text.AddRun(text.NewAttributes(), u"Amen", 0, 30);
  Renderer.SetScale(1e8);
  const TaeRenderBoundsInfo info = Renderer.GetRasterBoundsFast(text, ThxPointF{-3e9f, 0}, {});
  EXPECT_EQ(info.BitmapSize.Width, kMaxTextBitmapSide);
  EXPECT_LT(info.BitmapBounds.Left, -1000000000);
  // A right edge that wrapped round would land to the left of the left edge.
  EXPECT_GT(info.BitmapBounds.Right, info.BitmapBounds.Left);
}

// The early clip grows an item by its shadow's reach: a reach beyond the
// 32-bit pixel range must still leave the item on the destination.
TEST_F(RenderTest, AHugeShadowReachDoesNotClipTheTextAway) {
  TTestText text;
  TaeTextAttributes& attrs = text.NewAttributes();
  attrs.SetShadowOn();
  // The shadow itself is invisible, so the ink found below must be the text's.
  attrs.SetShadowAlpha(0);
  attrs.SetShadowRadiusFactor(1e9f);
  text.AddRun(attrs, u"Amen", 0, 30);
  // Makes sure that the radius really is beyond the 32-bit range; with a smaller one the test
  // would prove nothing.
  ASSERT_GT(attrs.GetShadowRadius(*text.DPI), 3e9f);
  TCanvas c(80, 40);
  Render(c, text);
  EXPECT_NE(c.Inked(), (ThxRect{-1, -1, -1, -1}));
}

TEST_F(RenderTest, NeighbourBackgroundsAreOneRectangle) {
  TTestText text;
  TaeTextAttributes& a = text.NewAttributes(u"Liberation Sans", 24);
  a.SetBGColor(0x00FFFF);
  // The fractional start makes it likely that the runs meet inside a pixel. Drawn as two
  // rectangles, parts of 0.4 and 0.6 would blend to an alpha of 0.76, about 194, instead of 255.
  text.AddRun(a, u"ab", 0.5f, 30);
  text.AddRun(a, u"cd", -1, 30);
  TCanvas c(100, 40);
  Renderer.SetLayerText(false);
  Render(c, text);
  const int seam = int(text.Runs[1]->GetLeft());
  EXPECT_EQ(c.At(seam, 20)[3], 255) << "no seam between the runs";
  EXPECT_EQ(c.At(seam, 20)[1], 255);
  // The background starts at 0.5 and its raster bounds are rounded outwards, to 0.
  EXPECT_EQ(Renderer.LastRasterBounds().Left, 0);
}

TEST_F(RenderTest, RasterEstimateAndBitmapsSizedToTheText) {
  TTestText empty;
  ThxBitmap bitmap;
  // An empty text still yields a valid bitmap of one pixel, so callers need not handle a size of
  // zero.
  TPixPoint at = Renderer.RenderFullToBitmap(bitmap, {}, {}, empty, 0xFF102030);
  EXPECT_EQ(at, (TPixPoint{0, 0}));
  EXPECT_EQ(bitmap.Width(), 1);
  EXPECT_EQ(bitmap.Height(), 1);
  TBitmapData d;
  ASSERT_TRUE(bitmap.Map(TMapAccess::Read, d));
  EXPECT_EQ(static_cast<uint8_t*>(d.Data)[3], 0xFF) << "cleared to the colour";
  bitmap.Unmap(d);

  TTestText text;
  TaeTextAttributes& attrs = text.NewAttributes();
  auto& wide = text.AddRun(attrs, u"wide", 0, 50);
  wide.Width = 9000;
  wide.Height = 50;
  wide.Top = 0;
  TaeRenderBoundsInfo info = Renderer.GetRasterBoundsFast(text, {5, 5}, {});
  EXPECT_EQ(info.BitmapSize.Width, 8100);
  // The bounds reach 25 beyond the text and half a pixel more, rounded down: 5 - 25 - 0.5 is
  // -20.5, which becomes -21.
  EXPECT_EQ(info.BitmapBounds.Left, int(std::floor(5 - 25 - 0.5)));
  EXPECT_FLOAT_EQ(info.UnclippedRender.Width(), 9000 + 50 + 2);
  // The bitmap was cut to 8100 wide, yet this stays false: it becomes true below, when a clip
  // rectangle cuts the content.
  EXPECT_FALSE(info.ContentClipped);
  // The origin as seen from the bitmap's own corner: 5 - (-21) = 26.
  EXPECT_EQ(info.BitmapInternalRenderOffset.X, 5 - info.BitmapBounds.Left);
  info = Renderer.GetRasterBoundsFast(text, {5, 5}, ThxRectF{0, 0, 1000, 1000});
  EXPECT_TRUE(info.ContentClipped);
  EXPECT_EQ(info.BitmapBounds.Right, 1001);

  TBitmapSurface surface;
  wide.Width = 60;
  at = Renderer.RenderFullToBitmap(surface, {100, 200}, {}, text, 0);
  // The returned point is where the bitmap's corner belongs in the destination: 100 - 25 - 0.5 is
  // 74.5, so 74.
  EXPECT_EQ(at.X, int(std::floor(100 - 25 - 0.5)));
  EXPECT_EQ(surface.PixelFormat(), TPixelFormat::BGRA);
  EXPECT_EQ(surface.Width(), Renderer.GetRasterBoundsFast(text, {100, 200}, {}).BitmapSize.Width);
}

// The fixture: an outer stroke, a shadow, an underline across two runs, a
// tag pill, a selection and a misspelling, on transparent pixels.
void BuildFixture(TTestText& text) {
  TaeTextAttributes& title = text.NewAttributes(u"Liberation Sans", 28, 0xFFFFFF);
  title.SetBold(true);
  title.SetStrokeOn();
  title.SetStrokeColor(0x802000);
  title.SetStrokeWidthFactor(0.06f);
  title.SetStrokePosition(TaeStrokePosition::spOutside);
  title.SetShadowOn();
  title.SetShadowColor(0x000000);
  title.SetShadowAlpha(200);
  title.SetShadowAngle(315);
  title.SetShadowOffsetFactor(0.08f);
  title.SetShadowRadiusFactor(0.08f);
  text.AddRun(title, u"Amazing grace", 12, 44, 0);

  TaeTextAttributes& under1 = text.NewAttributes(u"Liberation Serif", 24, 0x20C0FF);
  under1.SetUnderlineOn();
  TaeTextAttributes& under2 = text.NewAttributes(u"Liberation Serif", 24, 0x60FF60);
  under2.SetUnderlineOn();
  under2.SetItalic(true);
  text.AddRun(under1, u"how sweet ", 12, 88, 1);
  text.AddRun(under2, u"the sound", -1, 88, 1);
  text.JoinLastTwoRuns();

  TaeTextAttributes& tag = text.NewAttributes(u"Liberation Sans", 18, 0xFFFFFF);
  auto& pill = text.AddRun(tag, u"Chorus", 16, 128, 2);
  pill.ImmutableType = TaeTextRunImmutableType::itTagText;
  pill.ImmutableGUID = u"{TAG}";
  pill.Padding = ThxRectF{6, 2, 6, 2};

  TaeTextAttributes& body = text.NewAttributes(u"Liberation Sans", 20, 0xE0E0E0);
  text.AddRun(body, u"that saved ", 110, 128, 2);
  TaeTextAttributes& wrong = text.NewAttributes(u"Liberation Sans", 20, 0xE0E0E0);
  wrong.SetMisspelled(0);
  text.AddRun(wrong, u"a wrech", -1, 128, 2);
  // Select "saved a".
  text.SelFirst = text.Runs[4]->GetOffsetInText() + 5;
  // Runs are counted from 0 with the tag as number 3, so number 5 is "a wrech". The selection
  // includes its last position, and the run's own offset therefore selects just the "a".
  text.SelLast = text.Runs[5]->GetOffsetInText();
}

// Compares all four channels of each pixel and accepts differences up to the tolerance. The reason
// is filled in on success too, so the caller can print it in either case.
bool SameWithin(ThxBitmap& a, ThxBitmap& b, int tolerance, std::string& why) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) {
    why = "size differs";
    return false;
  }
  TBitmapData da, db;
  a.Map(TMapAccess::Read, da);
  b.Map(TMapAccess::Read, db);
  int worst = 0, wx = 0, wy = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width() * 4; ++x) {
      // Each bitmap is read with its own pitch, as the two may differ. Here x counts bytes, so x /
      // 4 below is the pixel column.
      const int diff = std::abs(int(static_cast<uint8_t*>(da.Data)[y * da.Pitch + x]) -
                                int(static_cast<uint8_t*>(db.Data)[y * db.Pitch + x]));
      if (diff > worst) worst = diff, wx = x / 4, wy = y;
    }
  a.Unmap(da);
  b.Unmap(db);
  why = "largest difference " + std::to_string(worst) + " at " + std::to_string(wx) + "," + std::to_string(wy);
  return worst <= tolerance;
}

TEST_F(RenderTest, FixtureMatchesTheGoldenPicture) {
  TTestText text;
  BuildFixture(text);
  ThxBitmap rendered(360, 150);
  TBitmapData d;
  ASSERT_TRUE(rendered.Map(TMapAccess::Write, d));
  Renderer.Render(ThxBitmapData(d), text, {}, false, 0, true, false, false);
  rendered.Unmap(d);

  const std::string golden = test::TestData("render/fixture.png");
  // With this variable set, the new picture replaces the stored one first and is then compared
  // with itself, so such a run tells nothing about changes in the drawing.
  if (std::getenv("ZV_UPDATE_GOLDEN")) {
    std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
    rendered.SaveToFile(golden);
  }
  ThxBitmap expected;
  ASSERT_TRUE(expected.LoadFromFile(golden)) << golden;
  // Both sides go through the PNG codec's alpha conversion: the misspelling
  // marks leave colour bytes above alpha, which a PNG cannot hold exactly.
  test::TempDir dir;
  const std::string file = dir.file("fixture.png");
  rendered.SaveToFile(file);
  ThxBitmap actual;
  ASSERT_TRUE(actual.LoadFromFile(file));
  std::string why;
  EXPECT_TRUE(SameWithin(actual, expected, 3, why)) << why;
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// The same picture through the whole stack: RTF, the formatter and the
// renderer, by the probe.
TEST(RenderProbe, FixtureDocumentMatchesTheGoldenPicture) {
  test::TempDir dir;
  const std::string out = dir.file("probe.png");
  test::ProcessResult r = test::RunProbe(
      "zvprobe-textengine", {"render", test::TestData("render/fixture.rtf"), "360", "130", out, "--select", "49-55",
                             "--misspell", "57-61"});
  // Stops here if the probe failed, so that neither the comparison nor an update of the golden
  // picture uses a missing output file.
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("bitmap: 360x130\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("mask_cache_new: 0\n"), std::string::npos) << "the second render builds nothing";
  EXPECT_NE(r.out.find("paths: 0\n"), std::string::npos);
  const std::string golden = test::TestData("render/fixture-document.png");
  if (std::getenv("ZV_UPDATE_GOLDEN")) test::WriteFile(golden, test::ReadFile(out));
  ThxBitmap actual, expected;
  ASSERT_TRUE(actual.LoadFromFile(out));
  ASSERT_TRUE(expected.LoadFromFile(golden)) << golden;
  std::string why;
  EXPECT_TRUE(SameWithin(actual, expected, 3, why)) << why;
}

// Checks the arithmetic of a single pixel through the command line: full strength replaces a clear
// pixel, strength 0 leaves 1,2,3,4 as it was, and the pattern rows repeat the values expected of
// the selection veil.
TEST(RenderProbe, BlendPrintsThePixel) {
  struct Case {
    std::vector<std::string> Args;
    std::string Out;
  };
  const Case cases[] = {
      {{"blend", "FFFFFF", "255", "128", "0,0,0,0"}, "pixel: 127,127,127,128\n"},
      {{"blend", "FFFFFF", "255", "255", "0,0,0,0"}, "pixel: 255,255,255,255\n"},
      {{"blend", "FF0000", "0", "200", "1,2,3,4"}, "pixel: 1,2,3,4\n"},
      {{"blend", "pattern", "0", "0", "255,255,255,255"}, "pixel: 191,191,191,255\n"},
      {{"blend", "pattern", "0", "0", "0,0,0,0"}, "pixel: 126,126,126,190\n"},
  };
  for (const Case& c : cases) {
    test::ProcessResult r = test::RunProbe("zvprobe-textengine", c.Args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, c.Out) << c.Args[1];
  }
  test::ProcessResult bad = test::RunProbe("zvprobe-textengine", {"blend", "white", "255", "1", "0,0,0,0"});
  EXPECT_EQ(bad.exit_code, 1);
  // Looks for the prefix at position 0 only, so the rest of the message may change freely.
  EXPECT_EQ(bad.err.rfind("error:", 0), 0u);
}

}  // namespace
}  // namespace zv
