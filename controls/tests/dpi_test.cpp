/*
 * Checks how pixels per inch turn into scale factors, which monitor or form supplies them, and how
 * controls, fonts and a helper for font values use the result. Most tests put made-up monitors in
 * place with a ThxScreensOverride before asking for a value, so the numbers do not depend on the
 * machine. Scale factors are ratios of text heights, 22/15 at 144, and not ratios of pixels per
 * inch. The function that answers for a rectangle is registered globally, so the one test that
 * replaces it registers the screens again before it ends.
 */
#include <gtest/gtest.h>

#include "HX.DPIHelper.VCL.h"
#include "HX.Hash.h"
#include "HX.Screens.h"
#include "HX.SysUtils.h"
#include "test_app.h"

namespace zv {
namespace {

class DPITest : public ::testing::Test {
 protected:
  void SetUp() override { test::EnsureApp(); }
};

TEST_F(DPITest, TextHeightTableAndScale) {
  // Each row is pixels per inch and text height. Zero and negative input give the same 15 as 96.
  const int table[][2] = {{96, 15}, {120, 19}, {144, 22}, {168, 26}, {192, 30}, {0, 15}, {-5, 15}};
  for (auto& row : table) EXPECT_EQ(GetTextHeightForDPI(row[0]), row[1]) << row[0];
  // The height at 120 over the height at 96, so 1.2667 and not 120 / 96 = 1.25.
  EXPECT_DOUBLE_EQ(GetScaleForDPI(120), 19.0 / 15.0);
  // Other values are measured, and grow with the pixels per inch.
  int h108 = GetTextHeightForDPI(108);
  EXPECT_EQ(h108, ScreenTextHeight(108));
  EXPECT_GT(GetTextHeightForDPI(300), h108);
}

TEST_F(DPITest, ScaleAndUnscaleRoundHalfToEven) {
  EXPECT_EQ(ScaleValue(3, 1.5), 4);  // 4.5
  EXPECT_EQ(ScaleValue(5, 1.5), 8);  // 7.5
  EXPECT_EQ(UnscaleValue(9, 2.0), 4);  // 4.5
  // A scale of zero returns the value unchanged instead of dividing by it.
  EXPECT_EQ(UnscaleValue(9, 0.0), 9);
}

// A container that keeps its own DPI state, as a form does.
class DPIForm : public ThxWinControl, public IhxDPIState {
 public:
  DPIForm(int ppi) : ThxWinControl(nullptr), FPPI(ppi) {}
  int PixelsPerInch() const override { return FPPI; }
  // Derived from the same text heights as the controls' scale, so 144 gives 22/15.
  double ScaledPercent() const override { return GetScaleForDPI(FPPI); }

 private:
  int FPPI;
};

TEST_F(DPITest, ControlsTakeTheNearestDPIStateUpTheChain) {
  // The screen says 120 and the form 144, so each result shows which of the two was asked.
  ThxScreensOverride screens({MakeScreen(1920, 1080, 120)});
  DPIForm form(144);
  auto* panel = new ThxWinControl(&form);
  panel->SetParent(&form);
  auto* label = new ThxControl(&form);
  label->SetParent(panel);
  // The label's direct parent keeps no DPI state, so the search has to go on to the form.
  EXPECT_DOUBLE_EQ(GetControlScaledPercent(label), 22.0 / 15.0);
  EXPECT_EQ(GetControlPixelsPerInch(label), 144);
  EXPECT_EQ(ScaleForControl(label, 15), 22);
  EXPECT_EQ(UnscaleForControl(label, 22), 15);
  // Without a parent: the screen's.
  ThxControl loose(nullptr);
  EXPECT_EQ(GetControlPixelsPerInch(&loose), 120);
  // Without a control there is no screen lookup either: 96 and a scale of 1, although the screen
  // here has 120.
  EXPECT_EQ(GetControlPixelsPerInch(nullptr), 96);
  EXPECT_DOUBLE_EQ(GetControlScaledPercent(nullptr), 1.0);
}

TEST_F(DPITest, MetricsScaleByTextHeights) {
  ThxScreensOverride screens({MakeScreen(1920, 1080, 96)});
  DPIForm form(192);
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
  // The text height at 192 is 30 and at 96 it is 15, so 17 x 30 / 15 = 34.
  EXPECT_EQ(GetSystemMetricsForControl(&form, SM_CXVSCROLL), 34);
  EXPECT_EQ(GetSystemMetrics(12345), 0);
  // An inch has 1440 twips, so at 96 pixels per inch one pixel is 15 of them.
  EXPECT_EQ(PixelsToTwips(96), 1440);
}

TEST_F(DPITest, WindowDPIComesFromTheNearestMonitor) {
  auto right = MakeScreen(1000, 800, 144, false);
  right.Info.Left = 1000;
  ThxScreensOverride screens({MakeScreen(1000, 800, 96), right});
  EXPECT_EQ(MonitorPPIFromRect(TRect(1100, 10, 1200, 100)), 144);
  // 100 pixels of the width lie on the left monitor and 200 on the right one.
  EXPECT_EQ(MonitorPPIFromRect(TRect(900, 10, 1200, 100)), 144);  // most of it on the right one
  EXPECT_EQ(MonitorPPIFromRect(TRect(-500, -500, -400, -400)), 96);  // nearest
  ThxWinControl w(nullptr);
  w.SetBounds(1100, 100, 50, 50);
  EXPECT_EQ(GetDPIForWindowHandle(w.Handle()), 144);
  EXPECT_DOUBLE_EQ(GetWindowScale(w.Handle()), 22.0 / 15.0);
  // A zero handle has no window to locate and gives 96.
  EXPECT_EQ(GetDPIForWindowHandle(0), 96);
}

TEST_F(DPITest, ScreenWithoutSizeCountsAs96) {
  // The monitor reports 0 pixels per inch, which must not reach a caller as a divisor or a scale.
  ThxScreensOverride screens({MakeScreen(800, 600, 0)});
  EXPECT_EQ(MonitorPPIFromRect(TRect(0, 0, 10, 10)), 96);
  EXPECT_EQ(ScreenLogPixels(), 96);
}

TEST_F(DPITest, ScaleChildrenScalesBoundsAndOwnFonts) {
  ThxWinControl parent(nullptr);
  parent.SetBounds(0, 0, 200, 200);
  auto* a = new ThxControl(&parent);
  a->SetParent(&parent);
  a->SetBounds(10, 10, 20, 20);
  TFont f;
  f.Height = -10;
  a->SetFont(f);
  auto* b = new ThxControl(&parent);
  b->SetParent(&parent);
  // The bounds grow by 144 / 96: left 10 becomes 15, and right 30 becomes 45.
  ScaleChildren(&parent, 144, 96, 96, 144);
  EXPECT_EQ(a->BoundsRect(), TRect(15, 15, 45, 45));
  // ChangeScale scaled the font (-10 -> -15) and ScaleChildFonts again
  // (-22.5, half to even -22); b takes its parent's font and stays.
  EXPECT_EQ(a->Font().Height, -22);
  EXPECT_EQ(b->Font().Height, parent.Font().Height);
}

// The DPI helper of the text engine, completed here against real monitors.
TEST_F(DPITest, HelperConvertsFontValues) {
  ThxScreensOverride screens({MakeScreen(1920, 1080, 96)});
  ThxDPIHelper h;
  h.SetSizeMethod(ThxHelperSizeMethod::hsmPercent);
  h.SetOutputSize(TRect(0, 0, 1920, 1080));
  // In percent mode the first argument is ignored: 1080 x 0.05 = 54 pixels.
  EXPECT_EQ(h.FontValueToHeight(99, 0.05), 54);  // (fontSize, fontPercent)
  EXPECT_EQ(h.FontValueToSize(99, 0.05), 40);    // 1080 x 0.05 x 72 / 96 = 40.5, half to even
  ThxDPIHelper p;
  // A new helper works in points and ignores the percentage: 12 x 96 / 72 = 16.
  EXPECT_EQ(p.FontValueToHeight(12, 0.5), 16);
  EXPECT_EQ(p.FontValueToSizeInt(12.5, 0), 12);
  // Half of the height of 96 is 48 pixels, which is 48 x 72 / 96 = 36 points.
  EXPECT_DOUBLE_EQ(p.PercentToPoint(TRect(0, 0, 100, 96), 0.5), 36.0);
  EXPECT_DOUBLE_EQ(p.PointToPercent(TRect(0, 0, 100, 96), 36.0), 0.5);
}

TEST_F(DPITest, SameOutputSizeKeepsTheDPI) {
  auto right = MakeScreen(1000, 800, 144, false);
  right.Info.Left = 1000;
  ThxScreensOverride screens({MakeScreen(1000, 800, 96), right});
  ThxDPIHelper h;
  h.SetOutputSize(TRect(1000, 0, 1640, 480));
  EXPECT_EQ(h.GetDPI(), 144);
  h.SetDPI(200);
  h.SetOutputSize(TRect(1000, 0, 1640, 480));  // unchanged: DPI stays
  EXPECT_EQ(h.GetDPI(), 200);
  h.SetOutputSize(TRect(0, 0, 640, 480));
  EXPECT_EQ(h.GetDPI(), 96);
}

TEST_F(DPITest, AssignCopiesInOrderAndFingerprintIgnoresHinting) {
  ThxScreensOverride screens({MakeScreen(4000, 4000, 120)});
  ThxDPIHelper a;
  a.SetOutputSize(TRect(0, 0, 1920, 1080));
  // Set after the output size, because SetOutputSize would replace it with the monitor's 120. The
  // copy below ends with 120 for that same reason.
  a.SetDPI(144);
  a.SetSizeMethod(ThxHelperSizeMethod::hsmPercent);
  ThxDPIHelper b;
  b.Assign(a);
  // The output size went through SetOutputSize, which asked the monitor.
  EXPECT_EQ(b.GetDPI(), 120);
  EXPECT_EQ(b.GetOutputSize(), TRect(0, 0, 1920, 1080));
  EXPECT_EQ(b.GetSizeMethod(), ThxHelperSizeMethod::hsmPercent);

  ThxDPIHelper c;
  c.SetDPI(96);
  uint32_t h1 = FNV1aInit(), h2 = FNV1aInit();
  c.UpdateFNVHash(h1);
  c.SetHinting(true);
  c.UpdateFNVHash(h2);
  EXPECT_EQ(h1, h2);
  // DPI 96 (60 00 00 00), 0, 0, 640, 480, method 0.
  const uint8_t bytes[] = {0x60, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 2, 0, 0, 0xE0, 1, 0, 0, 0};
  // Hashing bytes written out by hand pins the order and width of the fields, so a reordered field
  // fails here.
  uint32_t expected = FNV1aInit();
  FNV1aUpdate(bytes, sizeof bytes, expected);
  EXPECT_EQ(h1, expected);
}

TEST(DPIHelperWindowless, SingleMonitorRegistration) {
  // With no function registered the lookup throws instead of guessing a value.
  RegisterMonitorPPIFromRect(nullptr);
  EXPECT_THROW(MonitorPPIFromRect(TRect(0, 0, 1, 1)), Exception);
  RegisterSingleMonitorPPI();
  EXPECT_EQ(MonitorPPIFromRect(TRect(0, 0, 1, 1)), 96);
  RegisterSingleMonitorPPI(0);
  EXPECT_EQ(MonitorPPIFromRect(TRect(0, 0, 1, 1)), 96);
  // Back to the screens for the other tests.
  test::EnsureApp();
  // A failed EXPECT does not leave the test body, so this line still runs after one.
  ThxScreens::RegisterQtScreens();
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST_F(DPITest, ParentlessFrameScalesItsClientAndRestoresItsHooks) {
  ThxWinControl frame(nullptr);
  frame.SetBounds(0, 0, 100, 60);
  TFont f;
  f.Height = -10;
  frame.SetFont(f);
  frame.Constraints().SetMinWidth(40);
  int constraintChanges = 0;
  // Hooked up after the first SetMinWidth, so only changes from here on are counted.
  frame.Constraints().OnChange = [&] { ++constraintChanges; };
  auto* child = new ThxControl(&frame);
  child->SetParent(&frame);
  child->SetBounds(10, 10, 20, 20);
  // The factor is 3 / 2 for everything: client 100 x 60 to 150 x 90, minimum width 40 to 60, font
  // -10 to -15.
  ScaleParentlessFrame(&frame, 3, 2, 96, 144);
  EXPECT_EQ(frame.ClientWidth(), 150);
  EXPECT_EQ(frame.ClientHeight(), 90);
  EXPECT_EQ(frame.Constraints().MinWidth(), 60);
  EXPECT_EQ(frame.Font().Height, -15);
  EXPECT_EQ(child->BoundsRect(), TRect(15, 15, 45, 45));
  EXPECT_EQ(constraintChanges, 0);  // detached while scaling
  EXPECT_FALSE(frame.AlignDisabled());
  frame.Constraints().SetMinWidth(10);
  EXPECT_EQ(constraintChanges, 1);  // and back afterwards
}

}  // namespace
}  // namespace zv
