/*
 * Drives a scroll box of 200 by 100 pixels around a child 1000 pixels tall, so the vertical
 * position runs from 0 to 900. The tests move it by wheel and scroll messages, by focus and by
 * ScrollIntoView, then read the bar's position back. Rectangles given to ScrollIntoView are
 * relative to the visible area, so each expected value builds on the position the step before left
 * behind. OnScrollVert counts the scrolls reported.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <climits>

#include "HX.Screens.h"
#include "HXctrl.ScrollBox.VCL.h"
#include "test_app.h"

namespace zv {
namespace {

class ScrollBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    FLines = QApplication::wheelScrollLines();
    // The setting belongs to the whole application, so it is fixed here and put back in TearDown.
    // Three lines of 21 pixels make the 63 the wheel test expects.
    QApplication::setWheelScrollLines(3);
    Box.SetBounds(0, 0, 200, 100);
    Content = new ThxWinControl(&Box);
    Content->SetParent(&Box);
    Content->SetBounds(0, 0, 150, 1000);
    Box.UpdateScrollRanges();
    Box.OnScrollVert = [this](ThxScrollBox*) { ++Scrolls; };
  }
  void TearDown() override { QApplication::setWheelScrollLines(FLines); }
  void WheelBy(int Delta) {
    // The delta travels in the high word. Going through uint16_t keeps the sign of a negative
    // delta from filling the bits above it.
    Box.Perform(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint16_t>(Delta)) << 16);
  }

  // The application comes before the box's widget.
  bool FAppReady = (test::EnsureApp(), true);
  // Declared before Box, so the single 96 dpi screen is in place when the box is built and until
  // it is destroyed.
  ThxScreensOverride Screens{{MakeScreen(1920, 1080, 96)}};
  ThxScrollBox Box{nullptr};
  ThxWinControl* Content = nullptr;
  int Scrolls = 0;
  int FLines = 3;
};

TEST_F(ScrollBoxTest, ContentTallerThanTheBoxShowsTheVerticalBar) {
  EXPECT_TRUE(Box.VertScrollBar().IsScrollBarVisible());
  EXPECT_FALSE(Box.HorzScrollBar().IsScrollBarVisible());
  EXPECT_EQ(Box.VertScrollBar().Range(), 1000);
  // The bar takes 17 pixels, and the 150 pixel wide child still fits into the remaining 183, so no
  // horizontal bar is needed.
  EXPECT_EQ(Box.ClientWidth(), 200 - 17);
  Box.VertScrollBar().SetPosition(5000);
  EXPECT_EQ(Box.VertScrollBar().Position(), 900);
  EXPECT_EQ(Content->Top(), -900);
}

TEST_F(ScrollBoxTest, WheelNotchesMoveLinesTimes21Pixels) {
  WheelBy(-120);
  EXPECT_EQ(Box.VertScrollBar().Position(), 63);
  EXPECT_EQ(Scrolls, 1);
  WheelBy(120);
  EXPECT_EQ(Box.VertScrollBar().Position(), 0);
  // A high-resolution wheel's small steps add up to whole notches.
  for (int i = 0; i < 3; ++i) WheelBy(-40);
  EXPECT_EQ(Box.VertScrollBar().Position(), 63);
  // Half a notch is kept but neither moves nor reports anything, which is why Scrolls ends at 4
  // after eight messages.
  WheelBy(-60);
  EXPECT_EQ(Box.VertScrollBar().Position(), 63);
  WheelBy(-60);
  EXPECT_EQ(Box.VertScrollBar().Position(), 126);
  EXPECT_EQ(Scrolls, 4);
}

TEST_F(ScrollBoxTest, AHugeLinesSettingIsOneStep) {
  QApplication::setWheelScrollLines(INT_MAX);
  WheelBy(-120);
  EXPECT_EQ(Box.VertScrollBar().Position(), 900);
  // 200 notches are 24000, which still fits the signed 16-bit delta.
  WheelBy(120 * 200);
  EXPECT_EQ(Box.VertScrollBar().Position(), 0);
}

TEST_F(ScrollBoxTest, ScrollToTopOfARectangleAtTheMarginDoesNotMove) {
  Box.VertScrollBar().SetMargin(4);
  Box.VertScrollBar().SetPosition(100);
  Box.ScrollIntoView(TRect(0, 4, 50, 30), true);
  EXPECT_EQ(Box.VertScrollBar().Position(), 100);
  Box.ScrollIntoView(TRect(0, 54, 50, 80), true);
  // 100 + 54 - 4: the top comes to rest one margin below the edge.
  EXPECT_EQ(Box.VertScrollBar().Position(), 150);
  // Without ScrollToTop a rectangle inside the view stays where it is.
  Box.ScrollIntoView(TRect(0, 10, 50, 30), false);
  EXPECT_EQ(Box.VertScrollBar().Position(), 150);
  // Below the view: its bottom (with the margin) comes to the bottom edge.
  Box.ScrollIntoView(TRect(0, 90, 50, 120), false);
  // 150 + (120 + 4 - 100).
  EXPECT_EQ(Box.VertScrollBar().Position(), 174);
  // Taller than the view: aligned on its top (at the edge, the margin spent below).
  Box.ScrollIntoView(TRect(0, 20, 50, 400), false);
  EXPECT_EQ(Box.VertScrollBar().Position(), 194);
}

TEST_F(ScrollBoxTest, ScrollIntoViewWithDiffsFollowsTheDirection) {
  // Moving down the list: the rectangle and NextDiff below it come into view.
  Box.ScrollIntoView(TRect(0, 90, 50, 110), 5, 10);
  // The bottom at 110 plus NextDiff 10 passes the 100 pixel view by 20.
  EXPECT_EQ(Box.VertScrollBar().Position(), 20);
  // Moving up: the rectangle and PrevDiff above it.
  Box.ScrollIntoView(TRect(0, -10, 50, 10), 5, 10);
  EXPECT_EQ(Box.VertScrollBar().Position(), 5);
  // The same place again: no direction, no move.
  Box.ScrollIntoView(TRect(0, 5, 50, 25), 5, 10);
  EXPECT_EQ(Box.VertScrollBar().Position(), 5);
}

TEST_F(ScrollBoxTest, InvalidationAsksForAFullRedrawUntilPainted) {
  Box.Perform(WM_PAINT);
  EXPECT_EQ(Box.RedrawFlags(), 0);
  Box.Invalidate();
  EXPECT_EQ(Box.RedrawFlags(), 3);
  Box.Perform(WM_PAINT);
  EXPECT_EQ(Box.RedrawFlags(), 0);
}

TEST_F(ScrollBoxTest, FocusScrollsOnlyWithAutoScrollFocus) {
  auto* deep = new ThxWinControl(&Box);
  deep->SetParent(Content);
  deep->SetBounds(0, 500, 50, 20);
  Box.SetAutoScrollFocus(false);
  Box.AutoScrollInView(deep);
  EXPECT_EQ(Box.VertScrollBar().Position(), 0);
  Box.SetAutoScrollFocus(true);
  Box.AutoScrollInView(deep);
  // The control ends at 520 within Content, and 520 - 100 brings its bottom to the lower edge. It
  // is a grandchild of the box, so its place must be worked out through Content.
  EXPECT_EQ(Box.VertScrollBar().Position(), 420);
}

TEST_F(ScrollBoxTest, AChildTakingTheFocusComesIntoView) {
  auto* deep = new ThxWinControl(&Box);
  deep->SetParent(Content);
  deep->SetBounds(0, 500, 50, 20);
  Box.Show();
  Box.Widget()->activateWindow();
  test::DrainEvents();
  if (!Box.Widget()->isActiveWindow()) GTEST_SKIP() << "the platform gives no window the focus";
  deep->SetFocus();
  test::DrainEvents();
  EXPECT_EQ(Box.VertScrollBar().Position(), 420);
}

TEST_F(ScrollBoxTest, ScrollMessagesReportTheScroll) {
  Box.Perform(WM_VSCROLL, SB_LINEDOWN);
  EXPECT_EQ(Box.VertScrollBar().Position(), 8);
  // The thumb's position travels in the high word, the scroll code in the low one.
  Box.Perform(WM_VSCROLL, SB_THUMBTRACK | (300 << 16));
  EXPECT_EQ(Box.VertScrollBar().Position(), 300);
  Box.Perform(WM_VSCROLL, SB_BOTTOM);
  EXPECT_EQ(Box.VertScrollBar().Position(), 900);
  Box.Perform(WM_VSCROLL, SB_PAGEUP);
  EXPECT_EQ(Box.VertScrollBar().Position(), 820);
  EXPECT_EQ(Scrolls, 4);
}

}  // namespace
}  // namespace zv
