// Placement of the output windows over fake monitors: monitors and custom
// rectangles, the key window beside or on its own monitor, margins, parking
// under a compositor and the main window's re-stacking.
#include <gtest/gtest.h>

#include <QWidget>

#include <memory>
#include <vector>

#include "HX.Screens.h"
#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.ToolBar.VCL.h"
#include "ZVform.AlphaOutput.VCL.h"
#include "ZVform.LayeredWindow.VCL.h"
#include "ZVform.LiveOutput.VCL.h"
#include "ZVframe.LiveOutput.VCL.h"
#include "support/composition_window_system.h"
#include "support/recording_main_form.h"
#include "test_app.h"

namespace zv {
namespace {

// Places TForm_LiveOutput on made-up screens and compares the rectangles of the output window, the
// key window and the output panel. The helpers build a screen list, ThxScreensOverride puts it in
// force, and only then is the form created; both go in the opposite order. For output and key
// alike, numbers from 1 name a monitor and -1 the custom rectangle. Zero differs: the output takes
// the first monitor that is not primary, while the key window is switched off.
ThxScreen Monitor(int Index, int Left, int Top, int Width, int Height, bool Primary) {
  ThxScreen s = MakeScreen(Width, Height, 96, Primary);
  s.Info.MonitorNum = Index;
  s.Info.Left = Left;
  s.Info.Top = Top;
  return s;
}

// Two 1920 x 1080 monitors side by side, the left one primary.
std::vector<ThxScreen> TwoMonitors() {
  return {Monitor(0, 0, 0, 1920, 1080, true), Monitor(1, 1920, 0, 1920, 1080, false)};
}

TRect Bounds(const ThxControl* C) { return C->BoundsRect(); }

class PlacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    Screens = std::make_unique<ThxScreensOverride>(TwoMonitors());
    Output = std::make_unique<TForm_LiveOutput>(nullptr);
  }
  // The form is freed while the fake screens are still in force, so it never meets the real ones.
  void TearDown() override {
    Output.reset();
    Screens.reset();
  }
  // The form is built anew, so anything set on the old one is lost: call this before configuring
  // Output, and fetch no pointers from it earlier.
  void UseScreens(std::vector<ThxScreen> S) {
    Output.reset();
    Screens.reset();  // overrides restore what came before them: one at a time
    Screens = std::make_unique<ThxScreensOverride>(std::move(S));
    Output = std::make_unique<TForm_LiveOutput>(nullptr);
  }

  // Declared before Output, since members are destroyed in reverse order and the form has to go
  // first.
  std::unique_ptr<ThxScreensOverride> Screens;
  std::unique_ptr<TForm_LiveOutput> Output;
};

TEST_F(PlacementTest, NotPlacedUntilAMonitorIsChosen) {
  // -2 stands for no choice made yet. Choosing a key monitor does not place the output window,
  // which keeps its initial 640 x 480 at the origin.
  EXPECT_EQ(Output->OutputMonitor(), -2);
  EXPECT_EQ(Output->AlphaMonitor(), 0);
  Output->SetAlphaMonitor(2);
  EXPECT_EQ(Bounds(Output.get()), TRect(0, 0, 640, 480));
  EXPECT_EQ(Output->OutputSize(), TRect(0, 0, 640, 480));
}

TEST_F(PlacementTest, NumberedMonitorsAndTheFirstNonPrimary) {
  struct Case {
    int Number;
    TRect Expected;
  } cases[] = {
      {1, TRect(0, 0, 1920, 1080)},     // monitor 0
      {2, TRect(1920, 0, 3840, 1080)},  // monitor 1
      {0, TRect(1920, 0, 3840, 1080)},  // the first that is not the primary
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Number);
    Output->SetOutputMonitor(c.Number);
    // The number is kept as given: 0 stays 0 and is not replaced by the number of the monitor it
    // led to.
    EXPECT_EQ(Output->OutputMonitor(), c.Number);
    EXPECT_EQ(Bounds(Output.get()), c.Expected);
    EXPECT_EQ(Output->OutputSize(), c.Expected);
    EXPECT_EQ(Output->MainPlace(), TPoint(c.Expected.Left, c.Expected.Top));
  }
}

TEST_F(PlacementTest, ANumberAboveTheMonitorsIsStoredAsZero) {
  // With two monitors 5 names nothing, so it is stored as 0 and resolves like 0, to the right-hand
  // monitor.
  Output->SetOutputMonitor(5);
  EXPECT_EQ(Output->OutputMonitor(), 0);
  EXPECT_EQ(Bounds(Output.get()), TRect(1920, 0, 3840, 1080));
}

// No monitor here is other than the primary, so 0 falls back to the only one there is.
TEST_F(PlacementTest, OneMonitorServesOutputZero) {
  UseScreens({Monitor(0, 0, 0, 1280, 720, true)});
  Output->SetOutputMonitor(0);
  EXPECT_EQ(Bounds(Output.get()), TRect(0, 0, 1280, 720));
}

// An empty screen list is no error: the window stays where it was and no key form is created.
TEST_F(PlacementTest, WithoutMonitorsNothingIsPlaced) {
  UseScreens({});
  Output->SetOutputMonitor(1);
  EXPECT_EQ(Bounds(Output.get()), TRect(0, 0, 640, 480));
  Output->SetAlphaMonitor(1);
  EXPECT_EQ(Output->AlphaOutputForm(), nullptr);
}

// Choosing -1 before any rectangle was accepted leaves the window alone and makes no key form.
TEST_F(PlacementTest, TheCustomRectangleUnsetPlacesNothing) {
  Output->SetOutputMonitor(-1);
  Output->SetAlphaMonitor(-1);
  EXPECT_EQ(Bounds(Output.get()), TRect(0, 0, 640, 480));
  EXPECT_EQ(Output->AlphaOutputForm(), nullptr);
}

TEST_F(PlacementTest, KeyOnTheSameMonitorTakesTheRightHalf) {
  // Output and key share the 1920 pixels of the second monitor: 960 each, split at 1920 + 960 =
  // 2880.
  Output->SetOutputMonitor(2);
  Output->SetAlphaMonitor(2);
  ASSERT_NE(Output->AlphaOutputForm(), nullptr);
  EXPECT_TRUE(Output->AlphaSideBySide());
  EXPECT_EQ(Bounds(Output.get()), TRect(1920, 0, 2880, 1080));
  EXPECT_EQ(Bounds(Output->AlphaOutputForm()), TRect(2880, 0, 3840, 1080));
  // The output size is what the output panel shows: the left half.
  EXPECT_EQ(Output->OutputSize(), TRect(1920, 0, 2880, 1080));
  EXPECT_EQ(Output->AlphaPlace(), TPoint(2880, 0));
}

TEST_F(PlacementTest, KeyOnAnotherMonitorTakesItWhole) {
  Output->SetOutputMonitor(1);
  Output->SetAlphaMonitor(2);
  ASSERT_NE(Output->AlphaOutputForm(), nullptr);
  EXPECT_FALSE(Output->AlphaSideBySide());
  EXPECT_EQ(Bounds(Output.get()), TRect(0, 0, 1920, 1080));
  EXPECT_EQ(Bounds(Output->AlphaOutputForm()), TRect(1920, 0, 3840, 1080));
  // Switching the key off also removes its form, so a pointer taken earlier must not be kept
  // across this call.
  Output->SetAlphaMonitor(0);
  EXPECT_EQ(Output->AlphaOutputForm(), nullptr);
}

TEST_F(PlacementTest, CustomRectangleForBothHalvesIt) {
  ASSERT_TRUE(Output->SetCustomOutputRect(TRect(100, 50, 1100, 650)));
  // The key is chosen first here, while the output still has no place, so the split must be worked
  // out when the output follows. The 1000 pixels divide at 100 + 500 = 600.
  Output->SetAlphaMonitor(-1);
  Output->SetOutputMonitor(-1);
  ASSERT_NE(Output->AlphaOutputForm(), nullptr);
  EXPECT_TRUE(Output->AlphaSideBySide());
  EXPECT_EQ(Bounds(Output.get()), TRect(100, 50, 600, 650));
  EXPECT_EQ(Bounds(Output->AlphaOutputForm()), TRect(600, 50, 1100, 650));
}

// This pairing has no placement of its own, so the request changes nothing: without a key form
// none is made, and an existing one keeps both its identity and its rectangle.
TEST_F(PlacementTest, KeyOnTheCustomRectangleBesideANumberedOutputStaysAsItWas) {
  Output->SetOutputMonitor(1);
  Output->SetAlphaMonitor(-1);
  EXPECT_EQ(Output->AlphaOutputForm(), nullptr);
  Output->SetAlphaMonitor(2);
  TForm_AlphaOutput* key = Output->AlphaOutputForm();
  ASSERT_NE(key, nullptr);
  Output->SetAlphaMonitor(-1);
  EXPECT_EQ(Output->AlphaOutputForm(), key);
  EXPECT_EQ(Bounds(key), TRect(1920, 0, 3840, 1080));
}

TEST_F(PlacementTest, ACustomRectangleMovesOnlyWhenChosenAgain) {
  ASSERT_TRUE(Output->SetCustomOutputRect(TRect(10, 10, 810, 610)));
  Output->SetOutputMonitor(-1);
  EXPECT_EQ(Bounds(Output.get()), TRect(10, 10, 810, 610));
  // Setting the rectangle only stores it. Choosing -1 applies it, even when -1 is already the
  // current number, so the setter must not return early on an equal value.
  ASSERT_TRUE(Output->SetCustomOutputRect(TRect(20, 30, 420, 330)));
  EXPECT_EQ(Bounds(Output.get()), TRect(10, 10, 810, 610));
  Output->SetOutputMonitor(-1);
  EXPECT_EQ(Bounds(Output.get()), TRect(20, 30, 420, 330));
}

TEST_F(PlacementTest, CustomRectanglesWithImpossibleSidesAreRefused) {
  ASSERT_TRUE(Output->SetCustomOutputRect(TRect(0, 0, 800, 600)));
  // A side may measure 1 to 16384 pixels. The last entry is 4294967294 wide, which does not fit a
  // 32-bit int, so a plain int subtraction would overflow.
  const TRect refused[] = {
      TRect(0, 0, 0, 600),          // no width
      TRect(0, 0, 800, 0),          // no height
      TRect(100, 100, 50, 600),     // negative width
      TRect(0, 0, 16385, 600),      // too wide
      TRect(0, -16385, 800, 1),     // too high
      TRect(-2147483647, 0, 2147483647, 600),
  };
  for (const TRect& r : refused) {
    SCOPED_TRACE(testing::Message() << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom);
    EXPECT_FALSE(Output->SetCustomOutputRect(r));
    // A refused rectangle leaves the one accepted before in force.
    EXPECT_EQ(Output->CustomOutputRect(), TRect(0, 0, 800, 600));
  }
  // The limit itself is still allowed on both sides.
  EXPECT_TRUE(Output->SetCustomOutputRect(TRect(0, 0, 16384, 16384)));
}

TEST_F(PlacementTest, MarginsShrinkTheOutputSize) {
  Output->SetScreenMargins(TRect(10, 20, 30, 40));
  Output->SetOutputMonitor(2);
  EXPECT_EQ(Bounds(Output.get()), TRect(1920, 0, 3840, 1080));
  // The window keeps the whole monitor and only the panel inside shrinks: 1920 + 10, 0 + 20, 3840
  // - 30 and 1080 - 40, which leaves 1880 x 1020.
  EXPECT_EQ(Output->OutputSize(), TRect(1930, 20, 3810, 1040));
  ThxPanel* panel = Output->Frame_LiveOutput->Panel_Output;
  EXPECT_EQ(panel->Width(), 1880);
  EXPECT_EQ(panel->Height(), 1020);
}

TEST_F(PlacementTest, MarginsSetOnAPlacedWindowReachTheOutputSize) {
  Output->SetOutputMonitor(1);
  // New margins take effect at once, without choosing the monitor again: 1920 - 30 = 1890 and 1080
  // - 40 = 1040.
  Output->SetScreenMargins(TRect(10, 20, 30, 40));
  EXPECT_EQ(Output->OutputSize(), TRect(10, 20, 1890, 1040));
}

TEST_F(PlacementTest, AMoveToAMonitorOfTheSameSizeKeepsTheMargins) {
  Output->SetScreenMargins(TRect(10, 20, 30, 40));
  Output->SetOutputMonitor(1);
  // Only the position changes here, not the size, so the output size cannot depend on a resize to
  // be brought up to date. Its left edge goes from 10 to 1930.
  Output->SetOutputMonitor(2);
  EXPECT_EQ(Output->OutputSize(), TRect(1930, 20, 3810, 1040));
}

TEST_F(PlacementTest, TheMainWindowRestacksUnlessTheOptionsAreOpen) {
  test::TRecordingMainForm main;
  Output->SetMainForm(&main);
  Output->SetOutputMonitor(1);
  // Each placement asks the main window once to restack. While the options are open the window
  // still moves but the request is left out, so the count stays at 1.
  EXPECT_EQ(main.ZOrderUpdates, 1);
  main.OptionsOpen = true;
  Output->SetOutputMonitor(2);
  EXPECT_EQ(main.ZOrderUpdates, 1);
  // The recorder is a local and is gone before TearDown frees the form, so the form has to let go
  // of it here.
  Output->SetMainForm(nullptr);
}

TEST_F(PlacementTest, WithoutCompositionHiddenWindowsAreUnmapped) {
  test::TScopedCompositionWindowSystem ws(false);
  Output->SetOutputMonitor(2);
  Output->SetAlphaMonitor(1);
  Output->WantShow();
  EXPECT_TRUE(Output->IsVisible());
  EXPECT_TRUE(Output->Widget()->isVisible());
  EXPECT_TRUE(Output->AlphaOutputForm()->Widget()->isVisible());
  Output->WantHide();
  EXPECT_FALSE(Output->Widget()->isVisible());
  EXPECT_FALSE(Output->AlphaOutputForm()->Widget()->isVisible());
  // Unmapping is enough to hide the windows here, so the output keeps its real place instead of
  // being parked. The key window follows the output in both directions.
  EXPECT_EQ(Bounds(Output.get()), TRect(1920, 0, 3840, 1080));
}

TEST_F(PlacementTest, UnderCompositionHiddenWindowsAreParkedWithTheirSize) {
  test::TScopedCompositionWindowSystem ws(true);
  Output->SetOutputMonitor(2);
  Output->SetAlphaMonitor(1);
  // Placed while hidden: parked at once, with the size it will have.
  EXPECT_EQ(Bounds(Output.get()), TRect(-32000, -32000, -32000 + 1920, -32000 + 1080));
  Output->WantShow();
  EXPECT_EQ(Bounds(Output.get()), TRect(1920, 0, 3840, 1080));
  EXPECT_EQ(Bounds(Output->AlphaOutputForm()), TRect(0, 0, 1920, 1080));
  Output->WantHide();
  // Still mapped although hidden: under a compositor only the position changes, so the widget's
  // visibility does not tell whether the output is being shown.
  EXPECT_TRUE(Output->Widget()->isVisible());
  EXPECT_EQ(Bounds(Output.get()), TRect(-32000, -32000, -32000 + 1920, -32000 + 1080));
  EXPECT_EQ(Bounds(Output->AlphaOutputForm()).Left, -32000);
  // The output size keeps the place the window belongs to.
  EXPECT_EQ(Output->OutputSize(), TRect(1920, 0, 3840, 1080));
  Output->WantShow();
  // The way back works because the real place is remembered apart from the parked bounds.
  EXPECT_EQ(Bounds(Output.get()), TRect(1920, 0, 3840, 1080));
}

TEST_F(PlacementTest, AVisibleOutputMovesToAnotherMonitorAndStaysShown) {
  Output->SetOutputMonitor(1);
  Output->WantShow();
  // No WantShow follows: moving a shown window must not leave it hidden.
  Output->SetOutputMonitor(2);
  EXPECT_TRUE(Output->IsVisible());
  EXPECT_TRUE(Output->Widget()->isVisible());
  EXPECT_EQ(Bounds(Output.get()), TRect(1920, 0, 3840, 1080));
}

TEST_F(PlacementTest, TheOverlayCoversTheOutputPanel) {
  Output->SetScreenMargins(TRect(10, 20, 30, 40));
  Output->SetOutputMonitor(2);
  TForm_LayeredWindow* layered = Output->Frame_LiveOutput->LayeredForm();
  ASSERT_NE(layered, nullptr);
  // The overlay follows the panel inside the margins, not the window, and it does so before any
  // view port has called for it.
  EXPECT_EQ(Bounds(layered), TRect(1930, 20, 3810, 1040));
}

TEST_F(PlacementTest, AClickActivationIsReported) {
  int activations = 0;
  Output->OnMouseActivate = [&](TForm_LiveOutput*) { ++activations; };
  // The parameter of WM_ACTIVATE says how the window became active: 1 is any way but the mouse, 2
  // is a mouse click. Only the click may reach the callback.
  Output->Perform(WM_ACTIVATE, 1);
  EXPECT_EQ(activations, 0);
  Output->Perform(WM_ACTIVATE, 2);
  EXPECT_EQ(activations, 1);
}

TEST_F(PlacementTest, TheCursorHidesEverywhereButOnTheWebToolBarsButtons) {
  Output->HideCursor();
  TFrame_LiveOutput* frame = Output->Frame_LiveOutput;
  for (ThxWinControl* c : {static_cast<ThxWinControl*>(Output.get()), static_cast<ThxWinControl*>(frame),
                           static_cast<ThxWinControl*>(frame->Panel_Output), static_cast<ThxWinControl*>(frame->Panel_Black),
                           static_cast<ThxWinControl*>(frame->ToolBar_Web)})
    EXPECT_EQ(c->Widget()->cursor().shape(), Qt::BlankCursor) << Utf16ToUtf8(c->Name());
  // A Qt widget without a cursor of its own shows its parent's, so the button needs one set
  // explicitly to stay visible on a bar whose cursor is blank.
  EXPECT_NE(frame->Button_Back->Widget()->cursor().shape(), Qt::BlankCursor);
}

}  // namespace
}  // namespace zv
