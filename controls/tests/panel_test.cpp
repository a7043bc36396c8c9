/*
 * Checks the panel family: paint locks, bevels and borders, caption, mouse tracking, the tab panel
 * and the scaling of popup panels. The drawing tests render a control into a bitmap and compare
 * single pixels, with Rgb and PixelOf bringing both sides to the same opaque form. The tracking
 * test needs a shown window and a running event loop, which WaitFor supplies.
 */
#include <gtest/gtest.h>

#include <QCursor>
#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

#include <array>
#include <functional>

#include "HX.Bitmap.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "test_app.h"

namespace zv {
namespace {

class PanelTest : public ::testing::Test {
 protected:
  void SetUp() override { test::EnsureApp(); }
};

// A TColor has red in its low byte, so 0x0000FF is red; QRgb has blue there.
QRgb Rgb(TColor C) { return qRgb(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF); }
// Alpha is forced to 255 because qRgb sets it so, and the two values are compared whole.
QRgb PixelOf(TVCLBitmap& Bitmap, int X, int Y) { return Bitmap.Image().pixel(X, Y) | 0xFF000000; }

// Handles events until the condition holds or five seconds have passed. Each wait is at most 20
// ms, so a condition that no event announces is still noticed.
bool WaitFor(const std::function<bool()>& Condition) {
  QElapsedTimer clock;
  clock.start();
  while (!Condition() && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  // Asked once more, so that a condition met at the very end of the time still counts.
  return Condition();
}

// LockPaint and UnLockPaint return true only when they really switch painting: the first lock and
// the last unlock.
TEST_F(PanelTest, PaintLocksNestAndAnUnbalancedUnlockRaises) {
  ThxPanel panel(nullptr);
  EXPECT_TRUE(panel.LockPaint());
  EXPECT_FALSE(panel.Widget()->updatesEnabled());
  EXPECT_FALSE(panel.LockPaint());
  EXPECT_EQ(panel.PaintLockedCount(), 2);
  EXPECT_FALSE(panel.UnLockPaint());
  EXPECT_TRUE(panel.UnLockPaint());
  EXPECT_TRUE(panel.Widget()->updatesEnabled());
  EXPECT_FALSE(panel.PaintLocked());
  EXPECT_THROW(panel.UnLockPaint(), std::exception);
  // The failed unlock leaves the count at zero, not at -1, so the next lock is again a first one.
  EXPECT_EQ(panel.PaintLockedCount(), 0);
  EXPECT_TRUE(panel.LockPaint());
  EXPECT_TRUE(panel.UnLockPaint());
}

// The border width keeps a ring outside the client area and a frame of the
// same width between the outer and inner bevel inside it.
TEST_F(PanelTest, BorderWidthSeparatesTheInnerBevelFromTheOuterOne) {
  ThxPanel panel(nullptr);
  panel.SetBounds(0, 0, 60, 40);
  panel.SetColor(0x0000FF);
  panel.SetBevelInner(bvLowered);
  panel.SetBorderWidth(3);
  auto bitmap = PaintControlToBitmap(&panel);
  // With a ring of 3 the outer bevel lies at pixel 3, the frame at 4 to 6 and the inner bevel at
  // 7.
  const int ring = panel.ClientInset().Left;
  ASSERT_EQ(ring, 3);
  // The high bit marks an index into the system colours, which ColorToRGB resolves.
  EXPECT_EQ(PixelOf(*bitmap, ring, ring), Rgb(ColorToRGB(0x80000000 | 20))) << "outer bevel";
  for (int i = 1; i <= 3; ++i)
    EXPECT_EQ(PixelOf(*bitmap, ring + i, 20), Rgb(0x0000FF)) << "the frame in the panel colour at " << i;
  EXPECT_EQ(PixelOf(*bitmap, ring + 4, 20), Rgb(ColorToRGB(0x80000000 | 16))) << "inner lowered bevel";
}

TEST_F(PanelTest, PaintDrawsBevelFillAndLetsTheHandlerTakeOver) {
  ThxPanel panel(nullptr);
  panel.SetBounds(0, 0, 40, 30);
  panel.SetColor(0x0000FF);
  auto bitmap = PaintControlToBitmap(&panel);
  EXPECT_EQ(PixelOf(*bitmap, 0, 0), Rgb(ColorToRGB(0x80000000 | 20))) << "raised bevel: highlight top left";
  EXPECT_EQ(PixelOf(*bitmap, 39, 29), Rgb(ColorToRGB(0x80000000 | 16))) << "shadow bottom right";
  EXPECT_EQ(PixelOf(*bitmap, 20, 15), Rgb(0x0000FF));
  // Printed without the erase, what the handler leaves stays as it was.
  panel.OnPaint = [](ThxControl*, bool& DefaultPaint) { DefaultPaint = false; };
  // Starts out white, so a pixel nobody painted can be told from the red fill.
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The inner block ends the canvas before the image is read.
    ThxCanvas canvas(image);
    PaintControlToDC(&panel, canvas, PRF_CLIENT, 0, 0);
  }
  EXPECT_EQ(image.pixel(20, 15), qRgb(255, 255, 255)) << "the handler took the painting";
  EXPECT_EQ(image.pixel(0, 0), Rgb(ColorToRGB(0x80000000 | 20))) << "the bevel comes first";
}

TEST_F(PanelTest, CaptionFollowsTheAlignment) {
  ThxPanel panel(nullptr);
  panel.SetBounds(0, 0, 120, 30);
  // Without a bevel, and with black on white, the caption is the only source of dark pixels.
  panel.SetBevelOuter(bvNone);
  panel.SetColor(0xFFFFFF);
  TFont font = panel.Font();
  font.Color = 0x000000;
  panel.SetFont(font);
  panel.SetCaption(u"WW");
  // Dark pixels in the left, middle and right thirds.
  auto inked = [&](TAlignment Alignment) {
    panel.SetAlignment(Alignment);
    auto bitmap = PaintControlToBitmap(&panel);
    std::array<int, 3> count{};
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 120; ++x)
        if (qGray(bitmap->Image().pixel(x, y)) < 128) ++count[x / 40];
    return count;
  };
  auto left = inked(taLeftJustify), centre = inked(taCenter), right = inked(taRightJustify);
  EXPECT_GT(left[0], 0);
  EXPECT_EQ(left[2], 0);
  EXPECT_GT(centre[1], 0);
  EXPECT_EQ(centre[0] + centre[2], 0);
  EXPECT_GT(right[2], 0);
  EXPECT_EQ(right[0], 0);
  // Right-to-left alignment mirrors the sides; reading order alone does not.
  panel.SetBiDiMode(bdRightToLeft);
  auto mirroredLeft = inked(taLeftJustify), mirroredRight = inked(taRightJustify), mirroredCentre = inked(taCenter);
  EXPECT_GT(mirroredLeft[2], 0);
  EXPECT_EQ(mirroredLeft[0], 0);
  EXPECT_GT(mirroredRight[0], 0);
  EXPECT_EQ(mirroredRight[2], 0);
  // The centre stays where it is when the sides are mirrored.
  EXPECT_EQ(mirroredCentre[0] + mirroredCentre[2], 0);
  panel.SetBiDiMode(bdRightToLeftReadingOnly);
  auto readingOnly = inked(taLeftJustify);
  EXPECT_GT(readingOnly[0], 0);
  EXPECT_EQ(readingOnly[2], 0);
}

TEST_F(PanelTest, CaptionAsksForFullRepaints) {
  ThxPanel panel(nullptr);
  panel.SetRedrawFlags(2);
  EXPECT_EQ(panel.RedrawFlags(), 2);
  panel.SetCaption(u"Live");
  // The caption adds its flag to those already set: 2 becomes 3.
  EXPECT_EQ(panel.RedrawFlags(), 3);
}

TEST_F(PanelTest, ThemedBorderTakesItsRingOutOfTheClientArea) {
  ThxPanel panel(nullptr);
  panel.SetBounds(0, 0, 40, 30);
  panel.HandleNeeded();
  panel.SetBorderStyleEx(sbsEdit);
  // The edit border takes 2 pixels on each side, so 40 by 30 leaves 36 by 26.
  EXPECT_EQ(panel.ClientRect(), TRect(0, 0, 36, 26));
  EXPECT_TRUE(panel.IsEditBorder());
  panel.SetBorderStyleEx(sbsNone);
  EXPECT_EQ(panel.ClientRect(), TRect(0, 0, 40, 30));
}

TEST_F(PanelTest, EditBorderTracksTheMouseAndNoticesItLeaving) {
  ThxPanel panel(nullptr);
  panel.SetBounds(200, 200, 60, 40);
  panel.HandleNeeded();
  panel.SetBorderStyleEx(sbsEdit);
  panel.Show();
  panel.Widget()->move(200, 200);
  test::DrainEvents();
  int tracked = 0;
  panel.OnTracking = [&](ThxControl*, const ThxThemeState&) { ++tracked; };
  // The real cursor has to be over the panel too, since the message alone would not keep the mouse
  // there once the timer checks.
  QCursor::setPos(220, 220);
  panel.Perform(CM_MOUSEENTER);
  EXPECT_TRUE(panel.CurState().MouseOver);
  EXPECT_NE(panel.MouseLeaveTimerHandle(), 0);
  QCursor::setPos(5, 5);
  EXPECT_TRUE(WaitFor([&] { return !panel.CurState().MouseOver; }));
  // The timer ends itself after noticing that the mouse has left.
  EXPECT_EQ(panel.MouseLeaveTimerHandle(), 0);
  // At least one report for entering and one for leaving.
  EXPECT_GE(tracked, 2);
  panel.SetVisible(false);
}

TEST_F(PanelTest, TabPanelShowsOneTabAndKeepsItsTabForAnUnknownTag) {
  ThxTabPanel tabs(nullptr);
  ThxWinControl* pages[3];
  // Two children share tag 1, so a tab can consist of several controls.
  const int tags[3] = {1, 1, 2};
  for (int i = 0; i < 3; ++i) {
    pages[i] = new ThxWinControl(&tabs);
    pages[i]->SetParent(&tabs);
    pages[i]->Tag = tags[i];
  }
  tabs.SetActiveTab(1);
  EXPECT_EQ(tabs.ActiveTab(), 1);
  EXPECT_TRUE(pages[0]->Visible());
  EXPECT_TRUE(pages[1]->Visible());
  EXPECT_FALSE(pages[2]->Visible());
  EXPECT_EQ(tabs.ActiveControl()->Tag, 1);
  tabs.SetActiveTab(7);
  EXPECT_EQ(tabs.ActiveTab(), 1);
  // The tab number stays at 1, but the active control is cleared.
  EXPECT_EQ(tabs.ActiveControl(), nullptr);
  EXPECT_TRUE(pages[0]->Visible()) << "nothing is hidden for a tag no child carries";
  EXPECT_TRUE(pages[1]->Visible());
  tabs.SetActiveTab(2);
  EXPECT_TRUE(pages[2]->Visible());
  EXPECT_FALSE(pages[0]->Visible());
  // Deleting the active child must clear the tab panel's pointer to it, or it would dangle.
  delete pages[2];
  EXPECT_EQ(tabs.ActiveControl(), nullptr);
}

// The scale is the ratio of the text heights, 22 to 15, not 144 to 96. The child's 30 becomes 30 *
// 22 / 15 = 44 and the panel's 150 becomes 220; going back, 44 * 15 / 22 is 30 again.
TEST_F(PanelTest, StandAlonePopupPanelScalesByTextHeights) {
  ThxPopupPanel panel(nullptr);
  panel.SetBounds(0, 0, 150, 60);
  auto* child = new ThxWinControl(&panel);
  child->SetParent(&panel);
  child->SetBounds(0, 0, 30, 15);
  panel.DPIChanged(144);
  EXPECT_TRUE(panel.StandAlone());
  EXPECT_EQ(panel.PixelsPerInch(), 144);
  EXPECT_EQ(panel.TextHeight(), 22);
  EXPECT_NEAR(panel.ScaledPercent(), 22.0 / 15, 1e-9);
  EXPECT_EQ(child->Width(), 44);
  EXPECT_EQ(panel.ClientWidth(), 220);
  panel.DPIChanged(144);  // the same value rescales nothing
  EXPECT_EQ(child->Width(), 44);
  panel.DPIChanged(96);
  EXPECT_EQ(child->Width(), 30);
  EXPECT_EQ(panel.ScaledPercent(), 1.0);
}

TEST_F(PanelTest, PopupPanelScaledWithItsParentKeepsTheParentsState) {
  ThxWinControl parent(nullptr);
  auto* panel = new ThxPopupPanel(&parent);
  panel->SetParent(&parent);
  panel->SetBounds(0, 0, 30, 30);
  // The parent's scaling has already taken the panel from 30 to 44. If DPIChanged scaled it once
  // more, the width would be about 65.
  parent.ChangeScale(22, 15);
  panel->DPIChanged(144);
  EXPECT_FALSE(panel->StandAlone());
  EXPECT_EQ(panel->Width(), 44);
}

}  // namespace
}  // namespace zv
