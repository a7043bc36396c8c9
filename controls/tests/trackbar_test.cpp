// The track bars: the system track bar's stand-in (range, keys, mouse), the
// sticky zero of the program's track bar and its painting, the thumb shapes,
// and the picture slider's values, geometry, mouse and painting.
#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <vector>

#include "HX.Bitmap.VCL.h"
#include "HX.Bitmap.h"
#include "HXctrl.ImageTrackBar.VCL.h"
#include "HXctrl.TrackBar.VCL.h"
#include "test_app.h"

namespace zv {
namespace {

// FBar shows the range -100 to 100, with a zone of 10 raw steps just below zero that read as 0.
// The base class TTrackBar keeps the raw position, so the tests reach it by a qualified call,
// while calls on FBar itself use visible values.
class TrackBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    FHost = std::make_unique<ThxWinControl>(nullptr);
    FHost->SetBounds(0, 0, 300, 100);
    FBar = new ThxTrackBar(FHost.get());
    FBar->SetParent(FHost.get());
    FBar->SetBounds(0, 0, 150, 45);
    FBar->ChangeScale(10, 10);  // a zone of 10 steps
    // Sets the size again after the scaling, so that the mouse and painting tests work on 150 x 45
    // whatever ChangeScale did to the bounds.
    FBar->SetBounds(0, 0, 150, 45);
    FBar->SetMax(100);
    FBar->SetMin(-100);
    // Attached last, so the range changes above are not counted.
    FBar->OnChange = [this](ThxControl*) { ++FChanges; };
  }
  // Stores a raw position without the mapping of ThxTrackBar's own SetPosition: Raw(-15) stores
  // -15, which reads -5, while SetPosition(-15) would store -25.
  void Raw(int Value) { FBar->TTrackBar::SetPosition(Value); }

  std::unique_ptr<ThxWinControl> FHost;
  ThxTrackBar* FBar = nullptr;
  int FChanges = 0;
};

TEST_F(TrackBarTest, TheZoneBelowZeroReadsZero) {
  EXPECT_EQ(FBar->SnapSize(), 10);
  EXPECT_EQ(FBar->Min(), -100);
  EXPECT_EQ(FBar->TTrackBar::Min(), -110);
  struct Case {
    int Raw, Read;
  } cases[] = {{-10, 0}, {-5, 0}, {0, 0}, {-15, -5}, {-11, -1}, {1, 1}, {-110, -100}, {100, 100}};
  // Raw values above 0 read as they are, -10 to 0 read 0, and lower ones read raw + 10: -11 gives
  // -1, and the raw end -110 gives the visible minimum -100.
  for (const Case& c : cases) {
    Raw(c.Raw);
    EXPECT_EQ(FBar->Position(), c.Read) << c.Raw;
  }
  // Writing maps the other way: a negative value is lowered by the zone, a positive one is stored
  // unchanged.
  FBar->SetPosition(-5);
  EXPECT_EQ(FBar->TTrackBar::Position(), -15);
  FBar->SetPosition(7);
  EXPECT_EQ(FBar->TTrackBar::Position(), 7);
}

TEST_F(TrackBarTest, MovingInsideTheZoneReportsNothing) {
  // Enters the zone before the count is cleared, so the loop both starts and stays at a visible 0.
  Raw(-3);
  FChanges = 0;
  for (int raw : {-1, -10, -4, 0, -7}) Raw(raw);
  EXPECT_EQ(FChanges, 0);
  Raw(-12);
  EXPECT_EQ(FChanges, 1);
  Raw(5);
  EXPECT_EQ(FChanges, 2);
}

TEST_F(TrackBarTest, PositionNoChangeMovesWithoutAReport) {
  FChanges = 0;
  FBar->SetPositionNoChange(30);
  EXPECT_EQ(FBar->Position(), 30);
  FBar->SetPositionNoChange(-20);
  EXPECT_EQ(FBar->Position(), -20);
  EXPECT_EQ(FChanges, 0);
  // An ordinary move reports again, so the silent ones left nothing switched off.
  FBar->SetPosition(31);
  EXPECT_EQ(FChanges, 1);
}

TEST_F(TrackBarTest, ScalingKeepsTheVisibleMinimum) {
  // The zone grows with the scale, 10 x 3 / 2 = 15. The raw minimum has to move down with it: left
  // at -110 it would read -95 instead of -100.
  FBar->ChangeScale(3, 2);
  EXPECT_EQ(FBar->SnapSize(), 15);
  EXPECT_EQ(FBar->Min(), -100);
  EXPECT_EQ(FBar->TTrackBar::Min(), -115);
  // A bar never scaled has no zone.
  ThxTrackBar fresh(nullptr);
  EXPECT_EQ(fresh.SnapSize(), 0);
  fresh.SetMin(-10);
  fresh.SetPosition(-3);
  EXPECT_EQ(fresh.Position(), -3);
}

TEST_F(TrackBarTest, ArrowsStepByOneAndTheOtherKeysAreTheSystemBars) {
  FBar->SetPageSize(20);
  struct Case {
    uint16_t Key;
    int Want;
  } cases[] = {{platform::VK_LEFT, -1},  {platform::VK_DOWN, -1}, {platform::VK_RIGHT, 1},
               {platform::VK_UP, 1},     {platform::VK_NEXT, 20}, {platform::VK_PRIOR, -10},
               {platform::VK_HOME, -100}, {platform::VK_END, 100}};
  // The system bar pages in raw steps: 20 below 0 is 10 past the zone.
  for (const Case& c : cases) {
    // Each key starts from 0. Left has to land on raw -11 to read -1, because a single raw step
    // would end inside the zone and still read 0.
    FBar->SetPosition(0);
    FBar->Perform(WM_KEYDOWN, c.Key, 0);
    EXPECT_EQ(FBar->Position(), c.Want) << c.Key;
  }
}

TEST_F(TrackBarTest, APressOnTheChannelPagesAndTheThumbDrags) {
  FBar->SetPageSize(20);
  FBar->SetPosition(0);
  const TRect thumb = FBar->ThumbRect();
  const int y = (thumb.Top + thumb.Bottom) / 2;
  // Three pixels from the right end is channel, to the right of the thumb at 0, so the press pages
  // up by PageSize.
  FBar->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParamPoint(FBar->Width() - 3, y));
  FBar->Perform(WM_LBUTTONUP, 0, MakeLParamPoint(FBar->Width() - 3, y));
  EXPECT_EQ(FBar->Position(), 20);
  // Grabbing the thumb and moving it to the far right end reaches Max.
  const TRect grab = FBar->ThumbRect();
  // The page has moved the thumb, so the grab point comes from its new rectangle.
  const int x = (grab.Left + grab.Right) / 2;
  FBar->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParamPoint(x, y));
  // 400 pixels is more than the whole bar, so the position has to stop at Max.
  FBar->Perform(WM_MOUSEMOVE, MK_LBUTTON, MakeLParamPoint(x + 400, y));
  FBar->Perform(WM_LBUTTONUP, 0, MakeLParamPoint(x + 400, y));
  EXPECT_EQ(FBar->Position(), 100);
}

TEST_F(TrackBarTest, WithoutAThumbOnlyTheGutterIsPainted) {
  FBar->ThemeChanged();
  // Raw 50 is 160 of the 210 steps from -110, so the thumb lies well away from the leftmost 10
  // columns compared at the end.
  FBar->SetPosition(50);
  const TRect thumb = FBar->PaintThumbRect();
  auto with = PaintControlToBitmap(FBar);
  FBar->SetSliderVisible(false);
  EXPECT_TRUE(FBar->WindowStyle() & TBS_NOTHUMB);
  auto without = PaintControlToBitmap(FBar);
  const QImage a = with->Image().copy(ToQRect(thumb)), b = without->Image().copy(ToQRect(thumb));
  EXPECT_NE(a, b);
  // Outside the thumb and its shadow the pictures are the same.
  EXPECT_EQ(with->Image().copy(0, 0, 10, FBar->Height()), without->Image().copy(0, 0, 10, FBar->Height()));
}

// Draws one thumb over a fully transparent image, so a pixel's alpha alone tells whether the shape
// covers it.
QImage ThumbImage(uint32_t Style, int W, int H) {
  QImage image(W, H, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  ThxCanvas canvas(image);
  DrawTrackBarThumb(canvas, 0x000000, 0xFFFFFF, Style, 3, 1, TRect(0, 0, W, H), 255);
  return image;
}

TEST(TrackBarThumbTest, ThePointerFacesTheTicks) {
  test::EnsureApp();
  // Horizontal, ticks below: the point at the bottom middle, the bottom corners empty.
  QImage down = ThumbImage(TBS_HORZ, 11, 21);
  // Column 5 is the middle of 11, so row 19 there lies in the point, while the left edge is still
  // covered higher up, at row 8.
  EXPECT_EQ(qAlpha(down.pixel(0, 20)), 0);
  EXPECT_GT(qAlpha(down.pixel(5, 19)), 0);
  EXPECT_GT(qAlpha(down.pixel(0, 8)), 0);
  // Ticks above: flipped.
  QImage up = ThumbImage(TBS_TOP, 11, 21);
  EXPECT_EQ(qAlpha(up.pixel(0, 0)), 0);
  EXPECT_GT(qAlpha(up.pixel(5, 1)), 0);
  // Vertical, ticks right: the point at the middle of the right edge.
  QImage right = ThumbImage(TBS_VERT, 21, 11);
  EXPECT_EQ(qAlpha(right.pixel(20, 0)), 0);
  EXPECT_GT(qAlpha(right.pixel(19, 5)), 0);
  // Both sides: a rounded rectangle, its bottom corners' insides drawn.
  QImage both = ThumbImage(TBS_BOTH, 11, 21);
  EXPECT_GT(qAlpha(both.pixel(2, 18)), 0);
  EXPECT_EQ(qAlpha(both.pixel(0, 20)), 0);
  // Nothing for an empty rectangle.
  QImage none(4, 4, QImage::Format_ARGB32_Premultiplied);
  none.fill(Qt::transparent);
  ThxCanvas canvas(none);
  DrawTrackBarThumb(canvas, 0, 0, TBS_HORZ, 3, 1, TRect(2, 2, 2, 4), 255);
  EXPECT_EQ(none.pixel(2, 2), 0u);
}

// ---------------------------------------------------------------------------
// Picture slider

// A picture of one colour.
void SetPicture(ThxPictureHelper& Picture, int W, int H, TAlphaColor Color) {
  // Color is ARGB: 0xFF0000FF is opaque blue. With one flat colour per picture a single pixel
  // tells which picture was painted there.
  ThxBitmap bitmap(W, H);
  bitmap.ClearColor(Color);
  Picture.Image().SetBitmap(&bitmap);
}

// The bar is 120 wide with an indent of 5 at each end and a slider of 10, which leaves 100 pixels
// of travel. Over the range 0 to 100 one pixel is one value, and the expected numbers in the tests
// rest on that.
class ImageTrackBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    FHost = std::make_unique<ThxWinControl>(nullptr);
    FHost->SetBounds(0, 0, 300, 100);
    FBar = new ThxImageTrackBar(FHost.get());
    FBar->SetParent(FHost.get());
    FBar->SetBounds(0, 0, 120, 10);
    FBar->SetIndent(5);
    SetPicture(FBar->PictureSlider().Normal(), 10, 10, 0xFF0000FF);
    FBar->OnChange = [this](ThxControl*) { ++FChanges; };
  }

  std::unique_ptr<ThxWinControl> FHost;
  ThxImageTrackBar* FBar = nullptr;
  int FChanges = 0;
};

TEST_F(ImageTrackBarTest, RangeSettersKeepMinBelowMax) {
  // Max was 100, so Min 150 pushes it one above itself. In the other direction Max 20 drags Min
  // down to 19 and the position to 20.
  FBar->SetMin(150);
  EXPECT_EQ(FBar->Max(), 151);
  EXPECT_EQ(FBar->Position(), 150) << "pulled up to the new Min";
  FBar->SetMax(20);
  EXPECT_EQ(FBar->Min(), 19);
  EXPECT_EQ(FBar->Position(), 20);
  FBar->SetPosition(50);
  EXPECT_EQ(FBar->Position(), 20) << "outside the range: ignored";
  // -1 is stored although it lies below Min, while 3 is raised to Min and 99 is lowered to Max.
  FBar->SetStartPos(-1);
  EXPECT_EQ(FBar->StartPos(), -1);
  FBar->SetStartPos(3);
  EXPECT_EQ(FBar->StartPos(), 19);
  FBar->SetEndPos(99);
  EXPECT_EQ(FBar->EndPos(), 20);
}

TEST_F(ImageTrackBarTest, GeometryFollowsTheSliderPictureAndTheIndent) {
  EXPECT_EQ(FBar->SliderWidth(), 10);
  EXPECT_EQ(FBar->Travel(), 100);
  struct Case {
    int Value, Left;
  } lefts[] = {{0, 5}, {50, 55}, {100, 105}, {33, 38}};
  for (const Case& c : lefts) EXPECT_EQ(FBar->SliderLeft(c.Value), c.Left) << c.Value;
  struct Point {
    int X, Value;
  } points[] = {{60, 50}, {-20, 0}, {0, 0}, {500, 100}, {10, 0}, {15, 5}};
  // The point is taken as the slider's middle: X 60 less the indent 5 and half the slider 5 gives
  // 50. Points beyond the ends are held at 0 and 100.
  for (const Point& p : points) EXPECT_EQ(FBar->ValueAt(p.X), p.Value) << p.X;
}

TEST_F(ImageTrackBarTest, AnEmptyRangeOrNoTravelKeepsTheSliderAtTheIndent) {
  FBar->SetMin(100);  // Max stays 100
  ASSERT_EQ(FBar->Min(), FBar->Max());
  // With Min equal to Max there is no span to divide by, so the slider rests at the indent and the
  // point reads Min.
  EXPECT_EQ(FBar->SliderLeft(100), 5);
  EXPECT_EQ(FBar->ValueAt(80), 100);
  FBar->SetMin(0);
  FBar->SetBounds(0, 0, 20, 10);  // 20 - 2 x 5 - 10: no travel
  EXPECT_EQ(FBar->Travel(), 0);
  EXPECT_EQ(FBar->SliderLeft(60), 5);
  EXPECT_EQ(FBar->ValueAt(15), 0);
  auto bitmap = PaintControlToBitmap(FBar);  // paints without dividing by zero
  EXPECT_FALSE(bitmap->Empty());
}

TEST_F(ImageTrackBarTest, APressReportsEvenWithoutAChangeAndMovesDrag) {
  // X 10 is value 0, which the bar already has, and the press is still counted.
  FBar->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParamPoint(10, 5));
  EXPECT_EQ(FBar->Position(), 0);
  EXPECT_EQ(FChanges, 1);
  EXPECT_TRUE(FBar->CurState().MouseDown);
  FBar->Perform(WM_MOUSEMOVE, MK_LBUTTON, MakeLParamPoint(60, 5));
  EXPECT_TRUE(FBar->Dragging());
  EXPECT_EQ(FBar->Position(), 50);
  EXPECT_EQ(FChanges, 2);
  FBar->Perform(WM_LBUTTONUP, 0, MakeLParamPoint(60, 5));
  EXPECT_FALSE(FBar->CurState().MouseDown);
  EXPECT_FALSE(FBar->Dragging());
  FBar->Perform(WM_MOUSEMOVE, 0, MakeLParamPoint(90, 5));
  EXPECT_EQ(FBar->Position(), 50) << "a move without the button does not drag";
  EXPECT_EQ(FChanges, 2);
}

TEST_F(ImageTrackBarTest, PaintsTrackSelectionAndSlider) {
  SetPicture(FBar->PictureTrackBar(), 120, 10, 0xFFFF0000);
  SetPicture(FBar->PictureTrackBarSel(), 120, 10, 0xFF00FF00);
  FBar->SetPosition(50);
  auto bitmap = PaintControlToBitmap(FBar);
  const QImage& image = bitmap->Image();
  EXPECT_EQ(image.pixel(2, 5), qRgb(0, 255, 0)) << "the selection from 0";
  EXPECT_EQ(image.pixel(60, 5), qRgb(0, 0, 255)) << "the slider at 55";
  EXPECT_EQ(image.pixel(80, 5), qRgb(255, 0, 0)) << "the track past the selection's end at 65";
  // The marked range only, and nothing of it when it is empty.
  FBar->SetDrawSelection(true);
  FBar->SetStartPos(80);
  FBar->SetEndPos(90);
  bitmap = PaintControlToBitmap(FBar);
  EXPECT_EQ(bitmap->Image().pixel(2, 5), qRgb(255, 0, 0));
  EXPECT_EQ(bitmap->Image().pixel(90, 5), qRgb(0, 255, 0));
  FBar->SetEndPos(80);
  bitmap = PaintControlToBitmap(FBar);
  EXPECT_EQ(bitmap->Image().pixel(90, 5), qRgb(255, 0, 0));
}

TEST_F(ImageTrackBarTest, ADisabledBarWithoutADisabledPictureShowsNormal) {
  SetPicture(FBar->PictureTrackBar(), 120, 10, 0xFFFF0000);
  // The yellow Down picture would expose a wrong fallback: pixel 8 lies in the slider at 5 to 15
  // and has to stay the blue of Normal.
  SetPicture(FBar->PictureSlider().Down(), 10, 10, 0xFFFFFF00);
  FBar->SetEnabled(false);
  EXPECT_FALSE(FBar->CurState().Enabled);
  auto bitmap = PaintControlToBitmap(FBar);
  EXPECT_EQ(bitmap->Image().pixel(8, 5), qRgb(0, 0, 255));
}

}  // namespace
}  // namespace zv
