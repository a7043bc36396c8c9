/*
 * Checks the system colours, the cursor service and the screen list that the controls answer once
 * the Qt application runs. The fixture creates that application first; the screen tests then
 * compare ThxScreens with platform::GetMonitors, once with an injected list and once with Qt's
 * own.
 */
#include <gtest/gtest.h>

#include "HX.Colors.h"
#include "HX.ControlsStartup.h"
#include "HX.Cursor.h"
#include "HX.Screens.h"
#include "Platform.Monitors.h"
#include "test_app.h"

namespace zv {
namespace {

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override { test::EnsureApp(); }
};

TEST_F(StartupTest, SystemColoursAreTheWindowsDefaults) {
  const std::pair<int, TColor> cases[] = {
      {15, 0xF0F0F0},  // COLOR_BTNFACE
      {5, 0xFFFFFF},   // COLOR_WINDOW
      {13, 0xD77800},  // COLOR_HIGHLIGHT, 0x0078D7 as BGR
      {8, 0x000000},   // COLOR_WINDOWTEXT
      {99, 0x000000},  // unknown
  };
  for (auto [index, colour] : cases) EXPECT_EQ(DefaultSystemColor(index), colour) << index;
  // The high bit marks a system colour and the rest is its index, so this must resolve to the
  // first row's value.
  EXPECT_EQ(ColorToRGB(0x80000000u | 15), 0xF0F0F0u);
}

TEST_F(StartupTest, CursorServiceAnswersThePreviousCursor) {
  // Each call answers the cursor set before it, so the second also puts 0 back.
  EXPECT_EQ(SetPlatformCursor(-11), 0);
  EXPECT_EQ(SetPlatformCursor(0), -11);
}

TEST_F(StartupTest, ScreensOverrideFeedsThePlatformList) {
  auto second = MakeScreen(800, 600, 120, false);
  second.Info.Left = 1920;
  // The second screen starts where the first ends: 1920 + 800 = 2720, and its work area stops 40
  // short of the 600 height.
  second.WorkArea = TRect(1920, 0, 2720, 560);
  ThxScreensOverride screens({MakeScreen(1920, 1080, 96), second});
  auto monitors = platform::GetMonitors();
  ASSERT_EQ(monitors.size(), 2u);
  EXPECT_EQ(monitors[1].Left, 1920);
  EXPECT_EQ(ThxScreens::Screens()[1].PixelsPerInch, 120);
  EXPECT_EQ(ThxScreens::WorkAreaOf(ThxScreens::Screens()[1]), TRect(1920, 0, 2720, 560));
  EXPECT_EQ(ThxScreens::WorkAreaOf(ThxScreens::Screens()[0]), TRect(0, 0, 1920, 1080));  // no work area: whole
  EXPECT_EQ(ThxScreens::ScreenPPI(), 96);
}

TEST_F(StartupTest, QtScreensAreListedWithoutAnOverride) {
  auto screens = ThxScreens::Screens();
  ASSERT_FALSE(screens.empty());  // the offscreen platform has one
  EXPECT_GE(screens[0].PixelsPerInch, 1);
  EXPECT_EQ(platform::GetMonitors().size(), screens.size());
}

}  // namespace
}  // namespace zv
