// Glyph and run masks: quarter-pixel phases, inked bounds, decorations that
// continue into the next run, stroke knock-outs and shadows.
#include <gtest/gtest.h>

#include <vector>

#include "HX.AdvEditRenderAggElements.h"
#include "HX.AdvEditRenderAggJob.h"
#include "render_test_items.h"

namespace zv {
namespace {

using test::TTestText;

// Draws short runs into fill, stroke and shadow masks and checks the masks' bounds, single pixels
// and cache counters. A test sets up attributes and runs in a TTestText, then builds a pass on it;
// the pass joins a mask cache of its own, a small BGRA target, the render job and the element
// builder that the tests ask for masks. The members depend on their order: the job is built from
// Cache and Dest, and the element builder from the job. Attributes changed later reach an existing
// pass through the text, while a second pass starts again with an empty cache.
struct TPass {
  TTestText& Text;
  TaeRenderBitmapCache Cache;
  // Must stay above Dest, which is initialised with this buffer's address; 64 rows of 64 * 4 bytes
  // make 16384.
  std::vector<uint8_t> Pixels = std::vector<uint8_t>(64 * 64 * 4);
  ThxBitmapData Dest{Pixels.data(), 64 * 4, 64, 64, TPixelFormat::BGRA};
  TaeRenderJob Job;
  TaeRenderAggElements Elements{Job};
  explicit TPass(TTestText& text, double scale = 1.0)
      : Text(text), Job(text, scale, {}, false, text.DPI, Cache, Dest, false, false, {}) {
    // The tests compare cache counts exactly, so automatic cleaning goes off before the first mask
    // is asked for.
    Cache.SetAutoCleanCache(false);
  }
  IaeFormattedItemVectorAGG& Item(size_t i) {
    // The cast is to a reference, so an item of another type throws std::bad_cast instead of
    // giving a null.
    return dynamic_cast<IaeFormattedItemVectorAGG&>(*Text.Runs[i]);
  }
};

// X and Y are in the coordinates of the path bounds, whose origin may be negative: with bounds
// starting at (-2, -3), the point (0, 0) reads column 2 of row 3. There is no range check, so the
// caller must know that the point lies inside.
uint8_t MaskAt(const IaeCachedBitmapPtr& m, int X, int Y) {
  const ThxRect pb = m->GetPathBounds();
  return m->GetBitmapData().GetLinePtr(Y - pb.Top)[X - pb.Left];
}

// Right and Bottom are exclusive, as in the bounds themselves: a rectangle from 0 to 10 contains 9
// but not 10.
bool Contains(const ThxRect& r, int X, int Y) { return X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom; }

TEST(Masks, SubPixelAdjustTruncatesToQuarters) {
  struct Case {
    ThxPointF In, Pixel, Sub;
  };
  // The negative case tells truncation from flooring: -1.3 gives pixel -1 and rest -0.3, cut to
  // -0.25, where flooring would give pixel -2. The -0.1 is less than a quarter, so both its parts
  // become 0.
  const Case cases[] = {
      {{10.3f, 5.9f}, {10, 5}, {0.25f, 0.75f}},
      {{-1.3f, -0.1f}, {-1, 0}, {-0.25f, 0}},
      {{3.0f, 2.5f}, {3, 2}, {0, 0.5f}},
  };
  for (const Case& c : cases) {
    ThxPointF pixel, sub;
    TaeRenderAggElements::SubPixelAdjust(c.In, pixel, sub);
    EXPECT_EQ(pixel, c.Pixel) << c.In.X << "," << c.In.Y;
    EXPECT_EQ(sub, c.Sub) << c.In.X << "," << c.In.Y;
    // EXPECT_EQ holds -0 and 0 equal, so the sign bit has to be looked at separately.
    EXPECT_FALSE(std::signbit(sub.Y) && sub.Y == 0) << "no negative zero phase";
  }
}

TEST(Masks, InkedBoundsSpacesAndPhases) {
  TTestText text;
  TaeTextAttributes& attrs = text.NewAttributes();
  text.AddRun(attrs, u"   ", 0, 30);
  text.AddRun(attrs, u" Hi", 0, 60);
  text.AddRun(attrs, u"Hi", 0, 90);
  TPass pass(text);
  const ThxRect line{0, -30, 40, 8};

  IaeCachedBitmapPtr spaces = pass.Elements.GetElement_Mask_RunTextFill(pass.Item(0), {}, line);
  EXPECT_TRUE(spaces->GetIsEmpty());

  IaeCachedBitmapPtr leading = pass.Elements.GetElement_Mask_RunTextFill(pass.Item(1), {}, line);
  IaeCachedBitmapPtr plain = pass.Elements.GetElement_Mask_RunTextFill(pass.Item(2), {}, line);
  ASSERT_FALSE(leading->GetIsEmpty());
  // The first advance of run 1 belongs to its leading space, which is how far the ink of "Hi" is
  // pushed right compared with run 2.
  const float space = float(text.Runs[1]->Data()->AdvanceWidths[0]);
  EXPECT_GE(leading->GetPathBounds().Left, int(space) - 1) << "bounds start at the first inked glyph";
  EXPECT_EQ(leading->GetPathBounds().Left - plain->GetPathBounds().Left, int(space));
  EXPECT_LT(plain->GetPathBounds().Top, -10) << "relative to the baseline";

  // A glyph mask of phase 0.25 is not used for phase 0.5.
  const int glyphs = pass.Cache.Masks_Fill_Glyph().Count();
  // Taken after "Hi" was drawn at phase 0, so each new phase below should add two glyph masks, H
  // and i, and one run mask.
  const int runs = pass.Cache.Masks_Fill_Run().Count();
  pass.Elements.GetElement_Mask_RunTextFill(pass.Item(2), {0.25f, 0}, line);
  EXPECT_EQ(pass.Cache.Masks_Fill_Glyph().Count(), glyphs + 2);
  pass.Elements.GetElement_Mask_RunTextFill(pass.Item(2), {0.5f, 0}, line);
  EXPECT_EQ(pass.Cache.Masks_Fill_Glyph().Count(), glyphs + 4);
  EXPECT_EQ(pass.Cache.Masks_Fill_Run().Count(), runs + 2);
  const int64_t hits = pass.Cache.CacheHits();
  IaeCachedBitmapPtr again = pass.Elements.GetElement_Mask_RunTextFill(pass.Item(2), {0.5f, 0}, line);
  // Exactly one hit shows that the run mask itself was found; putting it together again from H and
  // i would look up the glyphs too.
  EXPECT_EQ(pass.Cache.CacheHits(), hits + 1) << "a repeated run is one lookup";
}

TEST(Masks, UnderlineContinuingIntoTheNextRun) {
  for (bool joined : {false, true}) {
    SCOPED_TRACE(joined ? "continues into the next run" : "ends in this run");
    TTestText text;
    TaeTextAttributes& attrs = text.NewAttributes();
    attrs.SetUnderlineOn();
    attrs.SetStrokeOn();
    attrs.SetStrokeWidthFactor(0.08f);
    attrs.SetStrokePosition(TaeStrokePosition::spCenter);
    text.AddRun(attrs, u"ab", 0, 30);
    text.AddRun(attrs, u"cd", -1, 30);
    // Both cases hold the same two runs with the same attributes; this call is the only difference
    // between them.
    if (joined) text.JoinLastTwoRuns();
    TPass pass(text);
    const int width = int(text.Runs[0]->GetWidth());
    const ThxRect line{0, -30, width, 8};
    const int uy = int(text.Runs[0]->UnderscorePosition());

    IaeCachedBitmapPtr fill = pass.Elements.GetElement_Mask_RunTextFill(pass.Item(0), {}, line);
    // Right is exclusive, so this also makes column width - 1 readable for the unchecked MaskAt
    // below.
    ASSERT_GE(fill->GetPathBounds().Right, width);
    EXPECT_GT(MaskAt(fill, width - 1, uy), 200) << "the fill underline reaches the line bounds' right edge";

    // The stroked underline has a closing edge only where the line ends.
    IaeCachedBitmapPtr stroke = pass.Elements.GetElement_Mask_RunStroke(pass.Item(0), {}, line);
    // Column width is the first one past the line bounds. The centred stroke puts half its
    // thickness outside the underline, so a closing edge would show here.
    ASSERT_TRUE(Contains(stroke->GetPathBounds(), width, uy));
    if (joined)
      EXPECT_EQ(MaskAt(stroke, width, uy), 0);
    else
      EXPECT_GT(MaskAt(stroke, width, uy), 100);
    // The first run's left end is its own: both draw an edge there.
    EXPECT_GT(MaskAt(stroke, 0, uy), 100);
  }
}

TEST(Masks, StrokeKnockOutsAndShadows) {
  TTestText text;
  TaeTextAttributes& outer = text.NewAttributes(u"Liberation Sans", 40);
  outer.SetStrokeOn();
  outer.SetStrokeWidthFactor(0.05f);
  outer.SetStrokePosition(TaeStrokePosition::spOutside);
  TaeTextAttributes& inner = text.NewAttributes(u"Liberation Sans", 40);
  inner.SetStrokeOn();
  inner.SetStrokeWidthFactor(0.05f);
  inner.SetStrokePosition(TaeStrokePosition::spInside);
  TaeTextAttributes& shadowed = text.NewAttributes(u"Liberation Sans", 40);
  shadowed.SetAlpha(0);
  shadowed.SetShadowOn();
  text.AddRun(outer, u"O", 0, 50);
  text.AddRun(inner, u"O", 0, 50);
  text.AddRun(shadowed, u"O", 0, 50);
  TPass pass(text);
  const ThxRect line{0, -50, 40, 12};

  // Counts the pixels where the fill is fully opaque and the stroke is not zero. Partly covered
  // edge pixels are left out, because there stroke and fill may rightly meet. fullFill is reset on
  // each call and counts the opaque fill pixels within the stroke's bounds.
  auto overlapCount = [](const IaeCachedBitmapPtr& stroke, const IaeCachedBitmapPtr& fill, int& fullFill) {
    int both = 0;
    fullFill = 0;
    const ThxRect pb = stroke->GetPathBounds();
    for (int y = pb.Top; y < pb.Bottom; ++y)
      for (int x = pb.Left; x < pb.Right; ++x) {
        // Contains comes first because the fill may be smaller than the stroke, and MaskAt must
        // not be called outside its mask.
        const bool inFill = Contains(fill->GetPathBounds(), x, y) && MaskAt(fill, x, y) == 255;
        fullFill += inFill;
        both += inFill && MaskAt(stroke, x, y) > 0;
      }
    return both;
  };

  int full = 0;
  // Opaque text: the outer stroke is not knocked out (the fill covers it).
  IaeCachedBitmapPtr fill = pass.Elements.GetElement_Mask_RunTextFill(pass.Item(0), {}, line);
  IaeCachedBitmapPtr stroke = pass.Elements.GetElement_Mask_RunStroke(pass.Item(0), {}, line);
  EXPECT_GT(overlapCount(stroke, fill, full), 0);
  // Translucent text: wherever the fill is full, the stroke is 0.
  outer.SetAlpha(128);
  // The same pass can be used again: the stroke key records whether text with an outer stroke is
  // transparent, so the mask drawn for opaque text is not returned here.
  stroke = pass.Elements.GetElement_Mask_RunStroke(pass.Item(0), {}, line);
  EXPECT_EQ(overlapCount(stroke, fill, full), 0);
  // Without this, the zero overlap above would also hold for a fill with no opaque pixels at all.
  EXPECT_GT(full, 100);

  // Inner stroke: nothing outside the fill mask's rectangle.
  IaeCachedBitmapPtr innerFill = pass.Elements.GetElement_Mask_RunTextFill(pass.Item(1), {}, line);
  IaeCachedBitmapPtr innerStroke = pass.Elements.GetElement_Mask_RunStroke(pass.Item(1), {}, line);
  int outside = 0, inside = 0;
  const ThxRect sb = innerStroke->GetPathBounds();
  for (int y = sb.Top; y < sb.Bottom; ++y)
    for (int x = sb.Left; x < sb.Right; ++x) {
      const uint8_t v = MaskAt(innerStroke, x, y);
      (Contains(innerFill->GetPathBounds(), x, y) ? inside : outside) += v > 0;
    }
  EXPECT_EQ(outside, 0);
  // An empty stroke would pass the check for outside pixels, so some ink inside is required as
  // well.
  EXPECT_GT(inside, 0);

  // A shadow of invisible, unstroked text is empty.
  EXPECT_TRUE(pass.Elements.GetElement_Mask_Shadow(pass.Item(2), {}, line)->GetIsEmpty());
  // With alpha and a blur radius the shadow grows by the radius and is soft.
  shadowed.SetAlpha(255);
  shadowed.SetShadowRadiusFactor(0.1f);
  // A new pass with its own cache, so that no mask made while this text was invisible can be
  // found.
  TPass pass2(text);
  IaeCachedBitmapPtr f2 = pass2.Elements.GetElement_Mask_RunTextFill(pass2.Item(2), {}, line);
  IaeCachedBitmapPtr sh = pass2.Elements.GetElement_Mask_Shadow(pass2.Item(2), {}, line);
  // The bounds are whole pixels, so a fractional radius is rounded up: 3.2 would widen them by 4.
  const int r = int(std::ceil(shadowed.GetShadowRadiusScaled(*text.DPI)));
  EXPECT_EQ(sh->GetPathBounds().Left, f2->GetPathBounds().Left - r);
  EXPECT_EQ(sh->GetPathBounds().Bottom, f2->GetPathBounds().Bottom + r);
  int soft = 0;
  const ThxRect shb = sh->GetPathBounds();
  for (int y = shb.Top; y < shb.Bottom; ++y)
    for (int x = shb.Left; x < shb.Right; ++x) soft += MaskAt(sh, x, y) > 0 && MaskAt(sh, x, y) < 250;
  // A hard-edged copy of the glyph would have few values between 0 and 250, just its antialiased
  // rim; the blur must give many more.
  EXPECT_GT(soft, 50);
}

TEST(Masks, AMaskAboveTheByteCapIsReportedNotCut) {
  TTestText text;
  TaeTextAttributes& attrs = text.NewAttributes(u"Liberation Sans", 24);
  attrs.SetUnderlineOn();
  text.AddRun(attrs, u"a", 0, 30);
  text.Runs[0]->Data()->Width = 5000;  // the underline spans the item's width
  TPass pass(text, 3.0);
  // The line bounds match the scaled item: 5000 units at scale 3 are 15000 pixels. At one byte per
  // pixel the cap of 12,000,000 bytes then allows 800 rows.
  const ThxRect line{0, -90, 15000, 24};
  pass.Elements.ResetMaskOversized();
  EXPECT_FALSE(pass.Elements.MaskOversized());
  IaeCachedBitmapPtr m = pass.Elements.GetElement_Mask_RunTextFill(pass.Item(0), {}, line);
  EXPECT_FALSE(pass.Elements.MaskOversized()) << "15000 x ~30 pixels fit";
  // An underline far below the baseline makes the mask tall as well as wide.
  text.Runs[0]->Data()->FUseUnderscoreOverrides = true;
  // Writes to the metrics object that the run points to, so the mask of normal height has to be
  // drawn before this line.
  auto& metric = const_cast<TaeOutlineTextmetric&>(*text.Runs[0]->Data()->OutlineTextMetricPtr);
  metric.ItemMeasurements.otmsUnderscorePosition = -1000;
  // With an empty cache the mask has to be drawn from the changed metrics and cannot come from the
  // first pass.
  TPass pass2(text, 3.0);
  IaeCachedBitmapPtr tall = pass2.Elements.GetElement_Mask_RunTextFill(pass2.Item(0), {}, line);
  EXPECT_TRUE(pass2.Elements.MaskOversized());
  EXPECT_TRUE(tall->GetIsEmpty());
  // A stored empty mask would be found by later lookups and taken for a run without ink.
  EXPECT_EQ(pass2.Cache.Masks_Fill_Run().Count(), 0) << "never stored";
}

}  // namespace
}  // namespace zv
