// The caret line (its notch width, the painted rule and notch, scaling) and
// the spacer's six looks.
#include <gtest/gtest.h>

#include <QImage>

#include "HX.ThemeColors.h"
#include "HXctrl.CaretLine.VCL.h"
#include "HXctrl.Spacer.VCL.h"
#include "test_app.h"

namespace zv {
namespace {

// Paints the control alone on a clear image of its own size. Whatever the control leaves untouched
// keeps alpha 0, so the tests can tell painted pixels from bare ones.
QImage PaintOnTransparent(ThxControl& Control) {
  QImage image(Control.Width(), Control.Height(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  ThxCanvas canvas(image);
  Control.Paint(canvas);
  return image;
}

// The bitmap line routine draws anti-aliased: any coverage counts.
bool Drawn(const QImage& Image, int X, int Y) { return qAlpha(Image.pixel(X, Y)) > 0; }

TEST(CaretLineTest, TheNotchRisesAtFiftyDegrees) {
  test::EnsureApp();
  struct Case {
    // The width is Round(height / tan 50 x 2): for height 10 that is 16.78, so 17, and for height
    // 7 it is 11.75, so 12. Height 0 must give 0.
    int Height, Width;
  } cases[] = {{10, 17}, {20, 34}, {7, 12}, {1, 2}, {0, 0}};
  ThxCaretLine line(nullptr);
  for (const Case& c : cases) {
    // One control serves all cases, so the width has to follow each change of height.
    line.SetBounds(0, 0, 100, c.Height);
    EXPECT_EQ(line.CaretWidth(), c.Width) << c.Height;
  }
}

TEST(CaretLineTest, PaintsTheRuleAndTheNotchAtPosition) {
  test::EnsureApp();
  ThxCaretLine line(nullptr);
  line.SetBounds(0, 0, 100, 10);
  line.SetPosition(50);
  line.SetColor1(0x0000FF);
  const QImage image = PaintOnTransparent(line);
  // X = Round(50 - 17 / 2) = 42; the notch spans 42 to 59 with its point at 50.
  EXPECT_TRUE(Drawn(image, 0, 9));
  // The last pixel of the rule before the notch starts at 42. Row 9 is the bottom row of the 10.
  EXPECT_TRUE(Drawn(image, 41, 9));
  EXPECT_TRUE(Drawn(image, 99, 9));
  EXPECT_FALSE(Drawn(image, 46, 9)) << "no rule inside the notch";
  EXPECT_TRUE(Drawn(image, 50, 9)) << "the notch's point";
  EXPECT_TRUE(Drawn(image, 42, 0));
  EXPECT_TRUE(Drawn(image, 59, 0));
  EXPECT_FALSE(Drawn(image, 20, 0)) << "transparent above the rule";
  EXPECT_EQ(image.pixel(20, 9), qRgba(255, 0, 0, 255)) << "the rule in Color1, opaque";
}

TEST(CaretLineTest, ThePositionFollowsScaling) {
  test::EnsureApp();
  ThxCaretLine line(nullptr);
  line.SetBounds(0, 0, 100, 10);
  line.SetPosition(30);
  // Scaling by 150 / 100 takes the position from 30 to 45 and the height from 10 to 15.
  line.ChangeScale(150, 100);
  EXPECT_EQ(line.Position(), 45);
  EXPECT_EQ(line.Height(), 15);
  EXPECT_EQ(line.CaretWidth(), 25);  // Round(15 / tan 50 x 2)
  const QImage image = PaintOnTransparent(line);
  // 45 - 12.5 is 32.5, which rounds to the even 32, and 32 + 12 gives 44. In the test above, 41.5
  // goes to the even 42. Rounding halves up would put this point at 45.
  EXPECT_TRUE(Drawn(image, 44, 14)) << "the point: Round(45 - 25 / 2) + 25 div 2";
}

TEST(SpacerTest, OnlyTheSeparatorLookPaintsNothing) {
  test::EnsureApp();
  ThxSpacer spacer(nullptr);
  spacer.SetBounds(0, 0, 12, 24);
  // The look that paints nothing is also the default.
  EXPECT_EQ(spacer.Style(), ssSeparator);
  for (ThxSpacerStyle style : {ssSeparator, ssDivider, ssMenuGutter, ssMenuDivider, ssRaisedEdge, ssMenuDividerXP}) {
    spacer.SetStyle(style);
    const QImage image = PaintOnTransparent(spacer);
    bool any = false;
    // Both loops stop at the first painted pixel.
    for (int y = 0; y < image.height() && !any; ++y)
      for (int x = 0; x < image.width() && !any; ++x) any = qAlpha(image.pixel(x, y)) != 0;
    EXPECT_EQ(any, style != ssSeparator) << int(style);
  }
}

TEST(SpacerTest, TheFlatMenuDividerDrawsTwoThemeLinesAcrossTheMiddle) {
  test::EnsureApp();
  ThxSpacer spacer(nullptr);
  // Of 9 rows the middle one is 9 div 2 = 4, so the two lines lie in rows 4 and 5 and row 3 stays
  // clear.
  spacer.SetBounds(0, 0, 30, 9);
  spacer.SetStyle(ssMenuDividerXP);
  const QImage image = PaintOnTransparent(spacer);
  const ThxThemeColorItem& item = *ThemeColors().ActiveColorItem();
  // The theme's alpha colour is first turned into a TColor and then into a QColor, because the
  // comparison is with the pixel's full value, alpha included.
  EXPECT_EQ(image.pixel(10, 4), QColor(ToQColor(AlphaColorToColorOrNone(item.GroupOuter1))).rgba());
  EXPECT_EQ(image.pixel(10, 5), QColor(ToQColor(AlphaColorToColorOrNone(item.GroupInner1))).rgba());
  EXPECT_EQ(qAlpha(image.pixel(10, 3)), 0);
}

TEST(SpacerTest, TheRaisedEdgeKeepsItsInsetFromTopAndBottom) {
  test::EnsureApp();
  ThxSpacer spacer(nullptr);
  spacer.SetBounds(0, 0, 10, 20);
  spacer.SetStyle(ssRaisedEdge);
  const QImage image = PaintOnTransparent(spacer);
  // The edge on the left of (4, 0, 10, 20) inset by 2 at top and bottom.
  EXPECT_EQ(qAlpha(image.pixel(4, 1)), 0);
  // With 20 rows and an inset of 2 the edge runs from row 2 to row 17. The rows just outside, 1
  // and 18, are checked as well.
  EXPECT_EQ(qAlpha(image.pixel(4, 2)), 255);
  EXPECT_EQ(qAlpha(image.pixel(4, 17)), 255);
  EXPECT_EQ(qAlpha(image.pixel(4, 18)), 0);
}

}  // namespace
}  // namespace zv
