/*
 * Pins the exact results of colour arithmetic, aspect-ratio fitting and parsing, and rotation.
 * Most expected values sit where rounding or clamping decides the outcome, so a change from
 * flooring to rounding, or of the order of the steps, shows up as a difference of one. Colours
 * come in two layouts, which the first test converts between: TColor with red in the low byte, and
 * alpha colours with alpha on top and blue in the low byte. Fit keeps the fitting cases short by
 * placing the area at the origin.
 */
#include <gtest/gtest.h>

#include "HX.Colors.h"
#include "HX.SysUtils.h"

namespace zv {
namespace {

TEST(Colors, GdiAndAlphaConversions) {
  EXPECT_EQ(ColorToOpaqueAlphaColor(0x00332211), 0xFF112233u);
  EXPECT_EQ(AlphaColorToColorOrNone(0), clNone);
  EXPECT_EQ(AlphaColorToColorOrNone(0x80112233), 0x00332211u);
  // The high bit marks an index, here 5, instead of a colour value. Without a resolver there is
  // nothing to look it up in, so the call throws; this check has to come before the registration.
  EXPECT_THROW(ColorToOpaqueAlphaColor(0x80000005), Exception);  // a system colour, nothing registered
  RegisterSystemColorResolver([](int index) -> TColor { return index == 5 ? 0x00FFFFFF : 0; });
  EXPECT_EQ(ColorToOpaqueAlphaColor(0x80000005), 0xFFFFFFFFu);
  // The resolver is shared state that outlives the test, so it is taken out again for whatever
  // runs next.
  RegisterSystemColorResolver(nullptr);
}

TEST(Colors, ArithmeticClampsAndKeepsAlpha) {
  EXPECT_EQ(ScaleAlphaColor(0x80102030, 2.0), 0x80204060u);
  EXPECT_EQ(ScaleAlphaColor(0x80FF0101, 2.5), 0x80FF0202u);  // 2.5 rounds to even
  // Each channel is shifted and clamped by itself: 240 + 20 stops at 255, 16 + 20 = 36 (0x24) and
  // 5 + 20 = 25 (0x19). Alpha stays 0x40.
  EXPECT_EQ(ShiftAlphaColor(0x40F01005, 20), 0x40FF2419u);
  EXPECT_EQ(ShiftAlphaColor(0x40F01005, -20), 0x40DC0000u);
  EXPECT_EQ(DarkenColor(0x00204080, 0.5), 0x00102040u);
  EXPECT_EQ(ShiftColor(0x00000000, 16), 0x00101010u);
  EXPECT_EQ(LightenAlphaColor(0x7F804020, 0), 0x7F804020u);
  // The amount runs from -1 (black) through 0 (unchanged) to 1 (white), and alpha is kept
  // throughout.
  EXPECT_EQ(LightenAlphaColor(0x7F804020, -1), 0x7F000000u);
  EXPECT_EQ(LightenAlphaColor(0x7F000000, 0.5f), 0x7F7F7F7Fu);  // 127.5 truncated
  EXPECT_EQ(LightenColor(0x00FFFFFF, 1), 0x00FFFFFFu);
}

// Each channel is a + floor((b - a) * weight / 256). From 0 to 255 at 128 that is floor(127.5) =
// 127. The weight goes up to 256, not 255, so that the top value gives exactly the second colour.
TEST(Colors, BlendFloorsTheDifference) {
  EXPECT_EQ(BlendAlphaColors(0xFF000000, 0xFFFFFFFF, 128), 0xFF7F7F7Fu);
  EXPECT_EQ(BlendAlphaColors(0xFFFFFFFF, 0xFF000000, 128), 0xFF7F7F7Fu);  // 255 + floor(-127.5)
  EXPECT_EQ(BlendAlphaColors(0x00000000, 0xFFFFFFFF, 128), 0x7F7F7F7Fu);  // alpha blends too
  EXPECT_EQ(BlendAlphaColors(0x11223344, 0xAABBCCDD, 0), 0x11223344u);
  EXPECT_EQ(BlendAlphaColors(0x11223344, 0xAABBCCDD, 256), 0xAABBCCDDu);
  EXPECT_EQ(BlendColors(0x00000000, 0x00FFFFFF, 128), 0x007F7F7Fu);
  EXPECT_EQ(HighlightColor(0xFF000000), 0xFF7F7F7Fu);   // dark: towards white
  EXPECT_EQ(HighlightColor(0xFFFFFFFF), 0xFF7F7F7Fu);   // light: towards black
  EXPECT_EQ(HighlightColor(0xFF0000FF), 0xFF7F7FFFu);   // blue is dark
}

// Digits is the number of decimals at which the area's and the content's ratios are compared.
ThxRect Fit(int w, int h, double cw, double ch, TAspectRatio mode, int digits = 2) {
  ThxRect out;
  FitRectAspect(ThxRect{0, 0, w, h}, cw, ch, out, digits, mode);
  return out;
}

TEST(AspectFit, MaintainZoomStretch) {
  // The full height gives a width of 1080 * 4 / 3 = 1440, and the spare 480 is split into 240 on
  // each side.
  EXPECT_EQ(Fit(1920, 1080, 4, 3, arMaintain), (ThxRect{240, 0, 1680, 1080}));
  EXPECT_EQ(Fit(1920, 1080, 4, 3, arAuto), (ThxRect{240, 0, 1680, 1080}));
  // Zoom fills the width, so the height becomes 1920 * 3 / 4 = 1440 and 180 hangs over at top and
  // bottom; negative edges are expected.
  EXPECT_EQ(Fit(1920, 1080, 4, 3, arZoom), (ThxRect{0, -180, 1920, 1260}));
  EXPECT_EQ(Fit(1920, 1080, 4, 3, arStretch), (ThxRect{0, 0, 1920, 1080}));
  // 1080 * 9 / 16 = 607.5 rounds to 608, which leaves (1920 - 608) / 2 = 656 above.
  EXPECT_EQ(Fit(1080, 1920, 16, 9, arMaintain), (ThxRect{0, 656, 1080, 1264}));
  EXPECT_EQ(Fit(1080, 1920, 16, 9, arZoom), (ThxRect{-1166, 0, 2247, 1920}));
  // Equal ratios at D decimals: the area itself in every mode.
  for (TAspectRatio mode : {arAuto, arMaintain, arStretch, arZoom})
    EXPECT_EQ(Fit(1920, 1080, 1.7777, 1, mode), (ThxRect{0, 0, 1920, 1080}));
  // No content size: empty, whatever the mode.
  for (TAspectRatio mode : {arAuto, arMaintain, arStretch, arZoom}) {
    EXPECT_EQ(Fit(1920, 1080, 0, 3, mode), ThxRect{});
    EXPECT_EQ(Fit(1920, 1080, 4, 0, mode), ThxRect{});
  }
  // The area's origin carries through.
  ThxRect out;
  FitRectAspect(ThxRect{100, 50, 2020, 1130}, 4, 3, out, 2, arMaintain);
  EXPECT_EQ(out, (ThxRect{340, 50, 1780, 1130}));
  FitRectAspect(ThxRect{100, 50, 2020, 1130}, 4, 3, out, 2, arZoom);
  EXPECT_EQ(out, (ThxRect{100, -130, 2020, 1310}));
}

TEST(AspectFit, SizeAndCenteredAndOtherRectTypes) {
  ThxRect r{10, 10, 0, 0};
  // The rectangle is output alone: its earlier origin of 10, 10 leaves no trace in the result.
  FitSizeAspect(r, 1920, 1080, 4, 3, false, 2);
  EXPECT_EQ(r, (ThxRect{240, 0, 1680, 1080}));
  ThxRect out;
  FitRectAspectCentered(ThxRect{0, 0, 1920, 1200}, 2, arMaintain, out, 16.0 / 9);
  // 1920 at 16:9 is 1080 high, so the spare 120 of the 1200 is split into 60 above and below.
  EXPECT_EQ(out, (ThxRect{0, 60, 1920, 1140}));
  // Any type with these four member names can be fitted; it need not be related to ThxRect.
  struct OtherRect {
    int Left, Top, Right, Bottom;
  } other{0, 0, 1920, 1080}, fitted{};
  FitRectAspect(other, 4.0, 3.0, fitted, 2, arMaintain);
  EXPECT_EQ(fitted.Left, 240);
  EXPECT_EQ(fitted.Right, 1680);
  EXPECT_EQ(InterpolateInt(0, 10, 0.25f), 2);  // 2.5 to even
  EXPECT_EQ(InterpolateInt(10, 0, 0.5f), 5);
}

TEST(AspectRatio, ParseMatchAndValue) {
  double w = 0, h = 0;
  ParseAspectRatio(u"16:9", w, h, false);
  EXPECT_EQ(w, 16);
  EXPECT_EQ(h, 9);
  for (const char16_t* text : {u"4x3", u"4 / 3", u"4 : 3"}) {
    ParseAspectRatio(text, w, h, true);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 3);
  }
  ParseAspectRatio(u"1.778", w, h, true);
  EXPECT_EQ(w, 16);
  EXPECT_EQ(h, 9);
  // With the last argument true, a lone number must match a standard ratio. 1.778 is close enough
  // to 16:9 but 1.78 is not, and the miss resets both outputs to 0 instead of leaving the earlier
  // 16 and 9. With false the number is kept as 1.78 to 1.
  ParseAspectRatio(u"1.78", w, h, true);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  ParseAspectRatio(u"1.78", w, h, false);
  EXPECT_DOUBLE_EQ(w, 1.78);
  EXPECT_EQ(h, 1);
  ParseAspectRatio(u"1.2.3:x", w, h, false);  // a number that does not parse is 0
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  // The value is rounded to four decimals, so it does not equal 16.0 / 9 exactly. A zero height
  // gives 0 instead of a division by zero.
  EXPECT_DOUBLE_EQ(AspectRatioValue(u"16:9"), 1.7778);
  EXPECT_EQ(AspectRatioValue(u"16:0"), 0);
  EXPECT_TRUE(MatchAspectRatio(1920, 1080, 16.0 / 9));
  EXPECT_FALSE(MatchAspectRatio(1920, 1080, 1.78));
  EXPECT_EQ(FindStandardAspectRatio(2.4), ThxAspectPair{});
  EXPECT_EQ(FindStandardAspectRatio(5760.0 / 1080), (ThxAspectPair{48, 9}));
  EXPECT_EQ(FindStandardAspectRatio(1.6), (ThxAspectPair{16, 10}));
}

TEST(AspectRatio, SingleScreenOfASpannedOutput) {
  // 5760 by 1080 is three 16:9 screens side by side, so the result is the left third, 1920 wide,
  // at the same origin.
  EXPECT_EQ(SingleScreenRectF(ThxRectF{10, 20, 5770, 1100}), (ThxRectF{10, 20, 1930, 1100}));
  EXPECT_EQ(SingleScreenRectF(ThxRectF{0, 0, 800, 600}), (ThxRectF{0, 0, 800, 600}));
  const ThxRectF flat = SingleScreenRectF(ThxRectF{0, 0, 1600, 0});  // no divisor fits
  EXPECT_FLOAT_EQ(flat.Right, 900);
}

TEST(Rotation, PointsRectanglesAndAngles) {
  const ThxPointF p = RotatePointF(90, ThxPointF{1, 0});
  EXPECT_NEAR(p.X, 0, 1e-6);
  EXPECT_NEAR(p.Y, -1, 1e-6);  // counter-clockwise on screen, y pointing down
  const ThxPointF q = PolarPointF(90, 2);
  EXPECT_NEAR(q.X, 0, 1e-6);
  EXPECT_NEAR(q.Y, -2, 1e-6);
  const auto corners = RotatedCornersF(180, ThxRectF{0, 0, 4, 2});
  // Rotation is about the rectangle's centre, here (2, 1), and the corners keep their order: the
  // first is still the source's top left, now at the bottom right.
  EXPECT_NEAR(corners[0].X, 4, 1e-5);
  EXPECT_NEAR(corners[0].Y, 2, 1e-5);
  ThxRectF b;
  RotatedBoundsF(90, ThxRectF{0, 0, 4, 2}, b);
  // A quarter turn about (2, 1) makes the 4 by 2 rectangle 2 wide and 4 high: 1 to 3 across, -1 to
  // 3 down.
  EXPECT_NEAR(b.Left, 1, 1e-5);
  EXPECT_NEAR(b.Top, -1, 1e-5);
  EXPECT_NEAR(b.Right, 3, 1e-5);
  EXPECT_NEAR(b.Bottom, 3, 1e-5);
  RotatedBoundsF(0, ThxRectF{1, 2, 3, 4}, b);
  EXPECT_EQ(b, (ThxRectF{1, 2, 3, 4}));
  RotatedBoundsF(30, ThxRectF{0, 0, 0.5f, 10}, b);
  EXPECT_GT(b.Left, b.Right);  // a thin source stays mirrored
  EXPECT_LT(b.Top, b.Bottom);
  int w = 100, h = 50;
  RotatedRectSize(w, h, 90);
  EXPECT_EQ(w, 50);
  EXPECT_EQ(h, 100);
  w = 100, h = 100;
  RotatedRectSize(w, h, 45);
  // The diagonal of the square, 100 * 1.41421 = 141.42, brought to a whole number.
  EXPECT_EQ(w, 141);
  EXPECT_EQ(AddAngle(90, 0), 270);
  EXPECT_EQ(AddAngle(0, 45), 45);
  // 400 + 10 = 410 wraps round to 50.
  EXPECT_EQ(AddAngle(400, 10), 50);
  EXPECT_EQ(BoundsOfPointsF({3, 1}, {-1, 5}, {2, 2}, {0, -4}), (ThxRectF{-1, -4, 3, 5}));
}

}  // namespace
}  // namespace zv
