// The scroll-bar, track-bar, caret-line, tool-bar and image-panel probe
// commands, run as programs.
#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "test_app.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Finds the text anywhere in the output, so a pattern that spans several lines also checks that
// those lines stand next to each other in that order.
bool Has(const std::string& Out, const std::string& Line) { return Out.find(Line) != std::string::npos; }

TEST(ScrollBarProbe, MaxBelowMinSettlesOnMinAndARepeatFiresNothing) {
  // The four numbers are position, min, max and page, so max 0 lies below min 10: max is raised to
  // 10 and the position 5 moves up to 10 with it.
  auto r = test::RunProbe("zvprobe-controls", {"scrollbar", "5", "10", "0", "0", "params=5,10,0,0"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "position: 10\nmin: 10\nmax: 10\npage: 0\n")) << r.out;
  // The one change is the first SetParams (0 to 10); the repeat adds nothing.
  EXPECT_TRUE(Has(r.out, "event: change 10\naction: params=5,10,0,0\nposition:")) << r.out;
}

// The actions run in order on one bar: linedown takes 50 to 51, and after rtl the next linedown
// takes 51 back to 50 and pagedown subtracts the page of 10, giving 40.
TEST(ScrollBarProbe, RightToLeftStepsGoTheOtherWay) {
  auto r = test::RunProbe("zvprobe-controls", {"scrollbar", "50", "0", "100", "10", "linedown", "rtl", "linedown",
                                               "pagedown"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "event: scroll linedown 51\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "action: rtl\naction: linedown\nevent: scroll linedown 50\nevent: change 50\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "event: scroll pagedown 40\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "position: 40\n")) << r.out;
}

TEST(ScrollBarProbe, AnEmptyRangeDrawsTheThumbOverTheWholeTrack) {
  // With min and max both 0 there is no other position to drag to, so the press and the move must
  // report no event at all.
  auto r = test::RunProbe("zvprobe-controls", {"scrollbar", "0", "0", "0", "0", "press=40,8", "move=90,8"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "track: 17 0 87 17\nthumb: 17 0 87 17\n")) << r.out;
  EXPECT_FALSE(Has(r.out, "event:")) << r.out;
}

TEST(ScrollBarProbe, BadActionsAreErrors) {
  auto r = test::RunProbe("zvprobe-controls", {"scrollbar", "0", "0", "10", "0", "sideways"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(Has(r.err, "unknown action: sideways")) << r.err;
  r = test::RunProbe("zvprobe-controls", {"scrollbar", "0", "0", "10", "0", "params=1,2"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(Has(r.err, "params needs 4 numbers")) << r.err;
}

TEST(TrackBarProbe, TheStickyZeroReadsZeroInsideItsZone) {
  // The first number is the snap zone and the other four are raw positions. -10, -5 and 0 lie
  // within 10 of zero and read 0, while -15 reads -15 + 10 = -5. The reading alters only at that
  // last step, hence one change.
  auto r = test::RunProbe("zvprobe-controls", {"trackbar", "10", "-10", "-5", "0", "-15"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "snap: 10\nmin: -100\npositions: 0 0 0 -5\nchanges: 1\n")) << r.out;
  r = test::RunProbe("zvprobe-controls", {"trackbar", "-1", "0"});
  EXPECT_EQ(r.exit_code, 1);
}

TEST(CaretLineProbe, ATenPixelLineHasASeventeenPixelNotch) {
  test::TempDir dir;
  const std::string out = dir.file("caret.png");
  auto r = test::RunProbe("zvprobe-controls", {"caretline", "10", "50", out});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "caret_width: 17\n");
  QImage image(QString::fromStdString(out));
  // An assertion, because a picture that failed to load has size 0 x 0 and the pixel reads below
  // would be out of range.
  ASSERT_EQ(image.size(), QSize(100, 10));
  // At x 20, away from the notch, the line fills the bottom row and leaves the top row
  // transparent.
  EXPECT_EQ(qAlpha(image.pixel(20, 9)), 255);
  EXPECT_EQ(qAlpha(image.pixel(20, 0)), 0);
  r = test::RunProbe("zvprobe-controls", {"caretline", "0", "50", out});
  EXPECT_EQ(r.exit_code, 1);
}

}  // namespace
}  // namespace zv
