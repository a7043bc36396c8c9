/*
 * Checks the change reporting of persistent objects through borders, border colours and gradients.
 * Setters report through OnChange when a value really changes; BeginUpdate and EndUpdate nest and
 * fold the changes between them into one report at the outermost end. The gradient tests add the
 * cached bitmap, which is reused while it still fits and rendered anew after a band changes.
 */
#include <gtest/gtest.h>

#include "HX.BorderColors.VCL.h"
#include "HX.Borders.h"
#include "HX.Gradient.VCL.h"
#include "HX.SysUtils.h"
#include "test_app.h"

namespace zv {
namespace {

TEST(Persistent, ChangesInsideAnUpdateFireOnceAtTheEnd) {
  ThxBorderColors colors;
  int fired = 0;
  colors.OnChange = [&](ThxPersistent* sender) {
    EXPECT_EQ(sender, &colors);
    ++fired;
  };
  colors.BeginUpdate();
  colors.BeginUpdate();
  colors.SetLeftColor(1);
  colors.SetTopColor(2);
  colors.SetRightColor(3);
  // The inner end reports nothing, as one update is still open.
  colors.EndUpdate();
  EXPECT_EQ(fired, 0);
  colors.EndUpdate();
  EXPECT_EQ(fired, 1);
  colors.SetRightColor(3);  // same value
  EXPECT_EQ(fired, 1);
}

// A change made while no handler is attached is not kept for later, so a handler set before
// EndUpdate hears nothing of it.
TEST(Persistent, NoHandlerRemembersNothing) {
  ThxBorders b;
  b.BeginUpdate();
  b.SetLeft(5);
  int fired = 0;
  b.OnChange = [&](ThxPersistent*) { ++fired; };
  b.EndUpdate();
  EXPECT_EQ(fired, 0);
}

// The count must be back at zero after the exception; at -1 the next BeginUpdate would not defer
// anything.
TEST(Persistent, UnbalancedEndUpdateRaisesAndStaysAtZero) {
  ThxBorders b;
  int fired = 0;
  b.OnChange = [&](ThxPersistent*) { ++fired; };
  try {
    b.EndUpdate();
    FAIL() << "no exception";
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "LockCount < 0");
  }
  EXPECT_EQ(b.LockCount(), 0);
  // Still balanced afterwards: one update defers, its end reports.
  b.BeginUpdate();
  b.SetTop(1);
  EXPECT_EQ(fired, 0);
  b.EndUpdate();
  EXPECT_EQ(fired, 1);
}

// Scaling by 144/96 takes 1, 2, 3, 4 to 1.5, 3, 4.5, 6. Halves go to the even neighbour, which
// gives 2, 3, 4, 6.
TEST(Borders, ChangeScaleRoundsHalfToEvenWithoutReporting) {
  struct Case {
    int m, d;
    TRect before, after;
  } cases[] = {
      {144, 96, {1, 2, 3, 4}, {2, 3, 4, 6}},  // 1.5 -> 2, 4.5 -> 4
      {96, 96, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {3, 0, {1, 2, 3, 4}, {1, 2, 3, 4}},  // no divisor: unchanged, never -1
  };
  for (auto& c : cases) {
    ThxBorders b;
    // Reads the rectangle's fields by index from Left on, in the same order as the border indexes
    // 0 to 3.
    for (int i = 0; i < 4; ++i) b.SetBorder(i, b.GetBorder(i) + (&c.before.Left)[i]);
    int fired = 0;
    // Attached after the borders are filled, so that just the scaling could raise the count.
    b.OnChange = [&](ThxPersistent*) { ++fired; };
    b.ChangeScale(c.m, c.d);
    EXPECT_EQ(b.Borders(), c.after);
    EXPECT_EQ(fired, 0);
  }
}

TEST(Borders, SetterActsOnlyOnANewValue) {
  ThxBorders b;
  int fired = 0;
  b.OnChange = [&](ThxPersistent*) { ++fired; };
  // Zero is the starting value, so nothing changes.
  b.SetLeft(0);
  EXPECT_EQ(fired, 0);
  b.SetLeft(2);
  EXPECT_EQ(fired, 1);
  // Valid indexes end at 3.
  EXPECT_THROW(b.SetBorder(4, 1), EArgumentOutOfRangeException);
}

TEST(Borders, AssignCopiesOnlyDifferences) {
  ThxBorders a, b;
  a.SetLeft(1);
  a.SetBottom(4);
  int fired = 0;
  b.OnChange = [&](ThxPersistent*) { ++fired; };
  b.Assign(a);
  EXPECT_EQ(b.Borders(), TRect(1, 0, 0, 4));
  // Two borders differ, but the assignment reports once.
  EXPECT_EQ(fired, 1);
  b.Assign(a);
  EXPECT_EQ(fired, 1);
  ThxBorderColors colors;
  // Borders cannot be assigned to colours; the mismatch raises and is not ignored.
  EXPECT_THROW(colors.Assign(a), EConvertError);
}

TEST(BorderColors, DefaultAndEqualAssignFiresNothing) {
  ThxBorderColors a, b;
  EXPECT_EQ(a.LeftColor(), clDefault);
  EXPECT_EQ(a.BottomColor(), 0x20000000u);
  int fired = 0;
  b.OnChange = [&](ThxPersistent*) { ++fired; };
  b.Assign(a);
  EXPECT_EQ(fired, 0);
  a.SetTopColor(0xFF);
  b.Assign(a);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(b.TopColor(), 0xFFu);
}

class GradientTest : public ::testing::Test {
 protected:
  void SetUp() override { test::EnsureApp(); }
};

// Horizontal bands change colour from top to bottom only, so a column one pixel wide is enough. A
// new width reuses it; a new height needs another bitmap.
TEST_F(GradientTest, HorizontalBandsCacheOnePixelWideAndReuseIt) {
  ThxGradientItems g;
  g.AddGradientBar(ThxGradientType::gtHorizontal, 0x000000, 0xFFFFFF);
  g.AddGradientBar(ThxGradientType::gtHorizontal, 0x0000FF, 0x00FF00);
  TVCLBitmap* first = g.GetCachedBitmapVCL(200, 30);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Width(), 1);
  EXPECT_EQ(first->Height(), 30);
  EXPECT_EQ(g.GetCachedBitmapVCL(300, 30), first);
  TVCLBitmap* taller = g.GetCachedBitmapVCL(300, 40);
  EXPECT_EQ(taller->Height(), 40);
}

// Mixed directions vary along both axes, so neither can be shrunk to one pixel and a partial
// repaint grows to the whole rectangle.
TEST_F(GradientTest, MixedTypesRenderFullSizeAndPaintTheWholeRect) {
  ThxGradientItems g;
  g.AddGradientBar(ThxGradientType::gtHorizontal, 0, 0xFFFFFF);
  g.AddGradientBar(ThxGradientType::gtVertical, 0, 0xFFFFFF);
  TVCLBitmap* b = g.GetCachedBitmapVCL(20, 10);
  EXPECT_EQ(b->Width(), 20);
  EXPECT_EQ(b->Height(), 10);
  TRect whole(0, 0, 100, 50);
  EXPECT_EQ(g.AdjustPaintRect(TRect(10, 10, 20, 20), whole), whole);
}

TEST_F(GradientTest, PaintRectKeepsTheAxisOfOneDirection) {
  TRect whole(0, 0, 100, 50), dirty(10, 10, 20, 20);
  ThxGradientItems h;
  h.AddGradientBar(ThxGradientType::gtHorizontal, 0, 0xFFFFFF);
  // The colours depend on the full height, so the dirty part keeps its 10 to 20 across and grows
  // to 0 to 50 down. The vertical gradient does the reverse.
  EXPECT_EQ(h.AdjustPaintRect(dirty, whole), TRect(10, 0, 20, 50));
  ThxGradientItems v;
  v.AddGradientBar(ThxGradientType::gtVertical, 0, 0xFFFFFF);
  EXPECT_EQ(v.AdjustPaintRect(dirty, whole), TRect(0, 10, 100, 20));
}

TEST_F(GradientTest, BandChangeClearsTheCacheAndFiresOnce) {
  ThxGradientItems g;
  g.AddGradientBar(ThxGradientType::gtHorizontal, 0, 0xFFFFFF);
  int fired = 0;
  g.OnChange = [&](ThxGradientItems* sender) {
    EXPECT_EQ(sender, &g);
    ++fired;
  };
  TVCLBitmap* cached = g.GetCachedBitmapVCL(10, 10);
  ASSERT_NE(cached, nullptr);
  // A change deep in a band's colour item travels up to the handler of the whole list.
  g.Items(0)->ColorItems().Items(0)->SetPercentTo(0.5f);
  EXPECT_EQ(fired, 1);
  g.Items(0)->ColorItems().Items(0)->SetColorTo(0xFFFFFF);  // the same colour
  EXPECT_EQ(fired, 1);

  // Three changes, two in a colour item and one in the bar's type, end in a single report.
  g.BeginUpdate();
  g.Items(0)->ColorItems().Items(0)->SetPercentTo(0.7f);
  g.Items(0)->ColorItems().Items(0)->SetPercentFrom(0.1f);
  g.Items(0)->SetGradientType(ThxGradientType::gtVertical);
  EXPECT_EQ(fired, 1);
  g.EndUpdate();
  EXPECT_EQ(fired, 2);
  EXPECT_EQ(g.GetCachedBitmapVCL(10, 10)->Height(), 1);  // rendered anew, vertical now
}

TEST_F(GradientTest, AverageColour) {
  ThxGradientItems none;
  // Without bars there is no colour to average.
  EXPECT_EQ(none.GetAverageColor(), clNone);
  ThxGradientItems g;
  g.AddGradientBar(ThxGradientType::gtHorizontal, 0x000000, 0xFFFFFF);
  EXPECT_EQ(g.GetAverageColor(), BlendColors(0x000000, 0xFFFFFF, 128));
  g.AddGradientBar(ThxGradientType::gtHorizontal, 0x0000FF, 0x0000FF);
  // Each bar is blended into the result so far, so the last one weighs as much as all before it
  // together.
  EXPECT_EQ(g.GetAverageColor(), BlendColors(BlendColors(0, 0xFFFFFF, 128), 0x0000FF, 128));
}

TEST_F(GradientTest, ColourListAssignTurnsZeroAlphaIntoNone) {
  ThxGradientColors list;
  // The list holds alpha, red, green, blue, while the bands hold a TColor. So 0xFF112233 becomes
  // 0x332211, and a colour with zero alpha becomes clNone.
  list.AddColor(0, 0xFF112233, 0, 0.5f);
  list.AddColor(0xFF112233, 0xFF445566, 0.5f, 1, ThxGradientRamp::grSin);
  ThxGradientItems g;
  int fired = 0;
  g.OnChange = [&](ThxGradientItems*) { ++fired; };
  g.Assign(list, ThxGradientType::gtVertical);
  // Both bands are added, yet the assignment reports once.
  EXPECT_EQ(fired, 1);
  ASSERT_EQ(g.Count(), 1);
  // A set of bits, one for each gradient type in use.
  EXPECT_EQ(g.GradientTypes(), 1u << static_cast<unsigned>(ThxGradientType::gtVertical));
  const ThxGradientColorItems& bands = g.Items(0)->ColorItems();
  ASSERT_EQ(bands.Count(), 2);
  EXPECT_EQ(bands.Items(0)->ColorFrom(), clNone);
  EXPECT_EQ(bands.Items(0)->ColorTo(), 0x332211u);
  EXPECT_EQ(bands.Items(1)->Ramp(), ThxGradientRamp::grSin);

  ThxGradientItems copy;
  copy.Assign(g);
  EXPECT_EQ(copy.Items(0)->ColorItems().Items(1)->PercentFrom(), 0.5f);
  EXPECT_EQ(copy.GetAverageColor(), g.GetAverageColor());
}

TEST_F(GradientTest, CachedPixelsFollowTheBand) {
  ThxGradientItems g;
  g.AddGradientBar(ThxGradientType::gtHorizontal, 0x000000, 0xFFFFFF);
  // The bitmap is one column wide, so x is 0 in both samples and row 29 is the last of 30.
  TVCLBitmap* b = g.GetCachedBitmapVCL(50, 30);
  // Top to bottom: dark at the top, light at the bottom.
  EXPECT_LT(qRed(b->Image().pixel(0, 0)), 20);
  EXPECT_GT(qRed(b->Image().pixel(0, 29)), 235);
}

}  // namespace
}  // namespace zv
