// Masks built ahead of the passes on several threads: the pixels, raster
// bounds and path-drawn items of a render equal those of building each mask
// in its pass, with cleared and with warm caches, for strokes of every
// position, shadows, transparent text, decorations, selection, items off the
// destination and an item whose mask meets the byte cap; an error still
// surfaces from its own pass; and two renderers building at once through the
// global cache each get those pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "HX.AdvEditRenderAgg.h"
#include "HX.SysUtils.h"
#include "ZV.ParallelFor.h"
#include "render_test_items.h"

namespace zv {
namespace {

using test::TTestText;

// Data points into Bytes, so Bytes must be declared first, as members are initialised in that
// order, and must not be resized while Data is in use. A canvas of 420 by 170 has rows of 1680
// bytes and 285600 bytes in all.
struct TCanvas {
  std::vector<uint8_t> Bytes;
  ThxBitmapData Data;
  TCanvas(int W, int H) : Bytes(size_t(W) * H * 4, 0), Data(Bytes.data(), W * 4, W, H, TPixelFormat::BGRA) {}
};

// Holds copies, so a result outlives its canvas and the renderer's next pass, which replaces the
// Last values.
struct TRendered {
  std::vector<uint8_t> Bytes;
  ThxRect Bounds, BoundsTextOnly;
  int32_t PathItems = 0;
};

// Three lines in three faces, each styled by the case.
void BuildVerse(TTestText& Text, const std::function<void(TaeTextAttributes&)>& Style) {
  struct TFace {
    const char16_t* Font;
    float Size;
    bool Bold, Italic;
    TColor Color;
  };
  const TFace faces[] = {{u"Tahoma", 30, true, false, 0xFFFFFF},
                         {u"Liberation Serif", 26, false, true, 0x30C0F0},
                         {u"DejaVu Sans", 22, false, false, 0x2040A0}};
  const char16_t* lines[][2] = {{u"Amazing grace, ", u"how sweet"},
                                {u"the sound that ", u"saved a wretch"},
                                {u"like me; I once ", u"was lost"}};
  for (int line = 0; line < 3; ++line) {
    const TFace& f = faces[line];
    TaeTextAttributes& attrs = Text.NewAttributes(f.Font, f.Size, f.Color);
    if (f.Bold) attrs.SetBoldOn();
    if (f.Italic) attrs.SetItalicOn();
    // The case's style is applied last and can therefore override what the face has set, such as
    // its alpha.
    Style(attrs);
    // Baselines fall at 40, 85 and 130, and the lines start at 12, 15.3 and 18.6, so the glyphs do
    // not sit on whole pixels.
    const float baseline = 40.0f + 45.0f * line;
    Text.AddRun(attrs, lines[line][0], 12.0f + 3.3f * line, baseline, line);
    Text.AddRun(attrs, lines[line][1], -1, baseline, line);
  }
}

// Each call draws on a new zeroed canvas, so no picture inherits pixels from the one before. The
// Last getters are read straight after Render and describe that render.
TRendered RenderWith(TaeRenderAgg& Renderer, TTestText& Text, int W = 420, int H = 170,
                     ThxPointF Origin = {0.4f, 0.7f}) {
  TCanvas canvas(W, H);
  Renderer.Render(canvas.Data, Text, Origin, false, 0xFF203040, true, false, false);
  return TRendered{canvas.Bytes, Renderer.LastRasterBounds(), Renderer.LastRasterBoundsTextOnly(),
                   Renderer.LastRenderPathItems()};
}

void ExpectSame(const TRendered& Serial, const TRendered& Ahead, const char* What) {
  SCOPED_TRACE(What);
  // Comparing inside EXPECT_TRUE keeps the pixel bytes out of the failure message.
  EXPECT_TRUE(Serial.Bytes == Ahead.Bytes) << "pixels differ";
  EXPECT_EQ(Serial.Bounds, Ahead.Bounds);
  EXPECT_EQ(Serial.BoundsTextOnly, Ahead.BoundsTextOnly);
  EXPECT_EQ(Serial.PathItems, Ahead.PathItems);
}

// Style is needed in each case, while Setup may be null and is tested before the call. Setup runs
// once for each renderer but on the same text, so applying it twice must leave the text as
// applying it once does.
struct TCase {
  const char* Name;
  std::function<void(TaeTextAttributes&)> Style;
  std::function<void(TTestText&, TaeRenderAgg&)> Setup;
};

void Outline(TaeTextAttributes& A, TaeStrokePosition Position) {
  A.SetStrokeOn();
  A.SetStrokeColor(0x000000);
  A.SetStrokeWidthFactor(0.06f);
  A.SetStrokePosition(Position);
}

void Shadow(TaeTextAttributes& A) {
  A.SetShadowOn();
  A.SetShadowColor(0x000000);
  A.SetShadowAlpha(160);
  A.SetShadowOffsetFactor(0.08f);
  A.SetShadowRadiusFactor(0.1f);
  A.SetShadowAngle(315);
}

const TCase kCases[] = {
    {"outline", [](TaeTextAttributes& a) { Outline(a, TaeStrokePosition::spOutside); }, nullptr},
    {"shadow", Shadow, nullptr},
    {"outline and shadow",
     [](TaeTextAttributes& a) {
       Outline(a, TaeStrokePosition::spOutside);
       Shadow(a);
     },
     nullptr},
    {"inner stroke over the text, shadow",
     [](TaeTextAttributes& a) {
       Outline(a, TaeStrokePosition::spInside);
       a.SetStrokeJoin(TaeStrokeJoin::sjMiter);
       Shadow(a);
     },
     nullptr},
    {"centre stroke, bevel joins",
     [](TaeTextAttributes& a) {
       Outline(a, TaeStrokePosition::spCenter);
       a.SetStrokeJoin(TaeStrokeJoin::sjBevel);
     },
     nullptr},
    {"transparent text knocked out of its outline",
     [](TaeTextAttributes& a) {
       Outline(a, TaeStrokePosition::spOutside);
       a.SetAlpha(120);
       Shadow(a);
     },
     nullptr},
    {"underline and strikethrough continuing into the next run",
     [](TaeTextAttributes& a) {
       Outline(a, TaeStrokePosition::spOutside);
       Shadow(a);
       a.SetUnderlineOn();
       a.SetStrikeThroughOn();
     },
     [](TTestText& t, TaeRenderAgg&) {
       // Runs come in pairs, two to a line: 0 and 1, 2 and 3, 4 and 5. Clearing the end flag of
       // the first and the start flag of the second makes the decoration pass from one into the
       // other.
       for (size_t i = 0; i + 1 < t.Runs.size(); i += 2) {
         t.Runs[i]->Data()->EndsDrawLineStyle = false;
         t.Runs[i + 1]->Data()->StartsDrawLineStyle = false;
       }
     }},
    {"selection drawn in its own colour across a run",
     [](TaeTextAttributes& a) {
       Outline(a, TaeStrokePosition::spOutside);
       Shadow(a);
     },
     [](TTestText& t, TaeRenderAgg& r) {
       // The first two runs hold 15 and 9 characters, so counted from run to run this range starts
       // inside the first, covers the second and ends inside the third.
       t.SelFirst = 5;
       t.SelLast = 30;
       r.SetSelectionStyleBackgroundOnly(false);
     }},
    {"scaled, lines partly off the destination",
     [](TaeTextAttributes& a) {
       Outline(a, TaeStrokePosition::spOutside);
       // At this scale the third baseline, 130, lands at 227.5, below the 170 rows of the canvas,
       // while the second, at 148.75, is still on it.
       Shadow(a);
     },
     [](TTestText&, TaeRenderAgg& r) { r.SetScale(1.75); }},
};

TEST(MasksBuiltAhead, GiveThePixelsOfBuildingEachMaskInItsPass) {
  ASSERT_GT(ParallelPoolThreads(), 0u) << "no pool threads: the ahead path would run on one thread";
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.Name);
    TTestText text;
    BuildVerse(text, c.Style);
    TaeRenderBitmapCache cache;
    // With automatic cleaning off, the count after a render tells how many masks that render left
    // in the cache.
    cache.SetAutoCleanCache(false);
    TaeRenderAgg serial, ahead;
    for (TaeRenderAgg* r : {&serial, &ahead}) {
      r->SetNonGlobalCache(&cache);
      if (c.Setup) c.Setup(text, *r);
    }
    // One thread gives the reference, where each mask is built in its pass.
    serial.SetMaskThreads(1);
    ahead.SetMaskThreads(kDefaultMaskThreads);
    const TRendered reference = RenderWith(serial, text);
    const int masks = cache.CacheCount_Total();
    // Both renderers share this cache, so without the clear the second would find the first one's
    // masks and build nothing. The last comparison leaves the cache filled to cover exactly that
    // path.
    cache.ClearCaches();
    ExpectSame(reference, RenderWith(ahead, text), "cleared caches");
    EXPECT_EQ(cache.CacheCount_Total(), masks) << "the same masks are cached";
    ExpectSame(reference, RenderWith(ahead, text), "warm caches");
  }
}

TEST(MasksBuiltAhead, AnItemWhoseMaskMeetsTheByteCapIsDrawnAsPathsAsBefore) {
  TTestText text;
  BuildVerse(text, [](TaeTextAttributes& a) {
    Outline(a, TaeStrokePosition::spOutside);
    Shadow(a);
  });
  // An underline far below a wide run makes its masks tall as well as wide,
  // which only building them shows.
  TaeTextAttributes& underlined = text.NewAttributes(u"Liberation Sans", 24, 0x00FF00);
  underlined.SetUnderlineOn();
  auto& wide = text.AddRun(underlined, u"a", 5, 150, 3);
  // At scale 3 this run is 15000 pixels wide. The width is set by hand, because the single letter
  // "a" would be far narrower.
  wide.Width = 5000;
  wide.FUseUnderscoreOverrides = true;
  // Writes through the run's pointer into its metrics object, so a run that shared the object
  // would change too; in this text no other run uses this font.
  const_cast<TaeOutlineTextmetric&>(*wide.OutlineTextMetricPtr).ItemMeasurements.otmsUnderscorePosition = -1000;
  TaeRenderBitmapCache cache;
  cache.SetAutoCleanCache(false);
  TaeRenderAgg serial, ahead;
  serial.SetNonGlobalCache(&cache);
  ahead.SetNonGlobalCache(&cache);
  serial.SetScale(3);
  ahead.SetScale(3);
  serial.SetMaskThreads(1);
  const TRendered reference = RenderWith(serial, text, 600, 400, {});
  // Makes sure the case is really met: exactly one item is drawn as paths, and the verse above it
  // still goes through masks. If the cap were not reached, the comparison below would prove
  // nothing about it.
  ASSERT_EQ(reference.PathItems, 1);
  cache.ClearCaches();
  // The second renderer was given no thread count and works with its default.
  ExpectSame(reference, RenderWith(ahead, text, 600, 400, {}), "cleared caches");
}

// A formatter that fails when the text pass asks for a run's colour.
class TFailingColorText : public TTestText {
 public:
  TColor GetRunRenderTextColor(IaeFormattedItem&) override { throw Exception("No colour for the run."); }
};

TEST(MasksBuiltAhead, AnErrorSurfacesFromItsPassWithWhatWasDrawnBefore) {
  // Slot 0 takes the one-thread picture and slot 1 the other, by the value of threads > 1 below.
  std::vector<uint8_t> pictures[2];
  for (unsigned threads : {1u, kDefaultMaskThreads}) {
    SCOPED_TRACE(threads);
    TFailingColorText text;
    BuildVerse(text, [](TaeTextAttributes& a) {
      Outline(a, TaeStrokePosition::spOutside);
      Shadow(a);
    });
    TaeRenderBitmapCache cache;
    TaeRenderAgg renderer;
    renderer.SetNonGlobalCache(&cache);
    renderer.SetMaskThreads(threads);
    TCanvas canvas(420, 170);
    try {
      renderer.Render(canvas.Data, text, {}, false, 0xFF203040, true, false, false);
      // Reached only if Render returned normally, which would mean that the error was lost on the
      // way.
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "No colour for the run.");
    }
    // Kept after the throw on purpose: what the earlier passes drew has to be on the canvas,
    // whatever the number of threads.
    pictures[threads > 1] = canvas.Bytes;
  }
  EXPECT_TRUE(pictures[0] == pictures[1]) << "the shadows and outlines before the text pass differ";
  // 0x20 is one of the bytes of the clear colour 0xFF203040, and the canvas starts as zeros. Two
  // blank pictures would be equal too, so this rules them out.
  EXPECT_NE(std::count(pictures[0].begin(), pictures[0].end(), 0x20), 0) << "the clear and the passes before reach the picture";
}

// Each renderer has its own text and items; both build into the one global
// cache at the same moments, cleared between rounds.
TEST(MasksBuiltAhead, TwoRenderersBuildingAtOnceThroughTheGlobalCache) {
  auto style = [](TaeTextAttributes& a) {
    Outline(a, TaeStrokePosition::spOutside);
    Shadow(a);
  };
  TRendered reference;
  {
    TTestText text;
    BuildVerse(text, style);
    // A cache of its own keeps the reference render out of the global one.
    TaeRenderBitmapCache own;
    TaeRenderAgg serial;
    serial.SetNonGlobalCache(&own);
    serial.SetMaskThreads(1);
    reference = RenderWith(serial, text);
  }
  constexpr int kRounds = 12;
  // The barrier runs this function once per round, after both threads have arrived and before
  // either goes on. Both have then finished their previous render, so the clear does not fall into
  // the middle of one.
  std::barrier start(2, []() noexcept { TaeRenderBitmapCache::GlobalCache().ClearCaches(); });
  std::atomic<int> mismatches{0};
  // Both threads run the same number of rounds; if one stopped early, the other would wait at the
  // barrier for good. The reference is only read here, and the shared counter is atomic because
  // both may add to it.
  auto renderRounds = [&] {
    TTestText text;
    BuildVerse(text, style);
    // Given no cache of its own, this renderer uses the global one.
    TaeRenderAgg renderer;
    for (int round = 0; round < kRounds; ++round) {
      start.arrive_and_wait();
      if (RenderWith(renderer, text).Bytes != reference.Bytes) ++mismatches;
    }
  };
  std::thread other(renderRounds);
  renderRounds();
  // The join comes before the count is read, so the other thread's last round is included.
  other.join();
  EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
}  // namespace zv
