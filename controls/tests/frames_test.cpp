/*
 * Checks how frames react to theme and DPI changes, and how a popup frame passes on a request to
 * close. Small subclasses count their virtual calls; the tests drive them through construction,
 * Perform and DPIChanged, then read counters, fonts and bounds. A popup frame without a parent
 * scales itself, while a parented one follows its form.
 */
#include <gtest/gtest.h>

#include "HX.Screens.h"
#include "HX.ThemeColors.VCL.h"
#include "HXform.Base.VCL.h"
#include "HXframe.Base.VCL.h"
#include "HXframe.BasePopup.VCL.h"
#include "test_app.h"

namespace zv {
namespace {

// A product frame: counts its theme calls and the image-set switches.
class TTestFrame : public TFrame_Base, public IhxThemeColorTarget {
 public:
  // ThemeOnCreate runs in this constructor's body because a virtual call made during the base
  // constructor would not reach the overrides below. The counters are already zero by then.
  explicit TTestFrame(ThxComponent* AOwner) : TFrame_Base(AOwner, false) { ThemeOnCreate(); }
  void ThemeChanged() override { ++Themed; }
  void SwitchImageSet(const std::u16string&, const std::u16string&) override { ++Switched; }
  int Themed = 0, Switched = 0;
};

class FramesTest : public ::testing::Test {
 protected:
  void SetUp() override { test::EnsureApp(); }
};

TEST_F(FramesTest, FrameMadeInCodeIsThemedAtOnceALoadedOneByTheRefresh) {
  TTestFrame made(nullptr);
  EXPECT_EQ(made.Themed, 1);
  EXPECT_EQ(made.Switched, 1);
  ThxWinControl owner(nullptr);
  // While the owner is loading, ThemeOnCreate leaves both counters at 0; the refresh message does
  // the theming later.
  owner.BeginLoading();
  auto* loaded = new TTestFrame(&owner);
  EXPECT_EQ(loaded->Themed, 0);
  EXPECT_EQ(loaded->Switched, 0);
  loaded->Perform(WM_HX_THEMEREFRESH);
  EXPECT_EQ(loaded->Themed, 1);
}

class TPopupFrame : public TFrame_BasePopup {
 public:
  explicit TPopupFrame(ThxComponent* AOwner) : TFrame_BasePopup(AOwner) {
    SetBounds(0, 0, 150, 90);
    Child = new ThxWinControl(this);
    Child->SetParent(this);
    Child->SetBounds(15, 30, 60, 21);
  }
  void ThemeChanged() override { ++Themed; }
  ThxWinControl* Child;
  int Themed = 0;
};

TEST_F(FramesTest, ParentlessPopupFrameKeepsItsOwnDPIState) {
  ThxScreensOverride screens({MakeScreen(1920, 1080, 96)});
  TPopupFrame frame(nullptr);
  EXPECT_EQ(frame.PixelsPerInch(), 96);
  // The text height goes from 15 to 22, and that ratio, not 144 / 96, scales the bounds: width 150
  // * 22 / 15 = 220, and child height 21 gives 30.8, rounded to 31, so its bottom is 44 + 31 = 75.
  frame.DPIChanged(144);
  EXPECT_EQ(frame.PixelsPerInch(), 144);
  EXPECT_EQ(frame.TextHeight(), 22);
  EXPECT_DOUBLE_EQ(frame.ScaledPercent(), 22.0 / 15.0);
  EXPECT_EQ(frame.ClientWidth(), 220);
  EXPECT_EQ(frame.Child->BoundsRect(), TRect(22, 44, 110, 75));
  EXPECT_FALSE(frame.ParentFont());
  // Shown again at the same DPI: fonts and colours only.
  frame.DPIChanged(144);
  EXPECT_EQ(frame.ClientWidth(), 220);
  EXPECT_EQ(frame.Child->BoundsRect(), TRect(22, 44, 110, 75));
  EXPECT_DOUBLE_EQ(GetControlScaledPercent(frame.Child), 22.0 / 15.0);
  frame.Perform(WM_HX_THEMEREFRESH);
  EXPECT_EQ(frame.Themed, 1);
}

TEST_F(FramesTest, ParentedPopupFrameTakesTheChainAndIgnoresDPIChanged) {
  ThxScreensOverride screens({MakeScreen(1920, 1080, 120)});
  ThxForm form(nullptr);
  auto* frame = new TPopupFrame(&form);
  frame->SetParent(&form);
  const TFont font = frame->Font();
  // With a parent this call changes nothing: the scale stays that of the 120 DPI screen.
  frame->DPIChanged(144);
  EXPECT_TRUE(frame->ParentFont());
  EXPECT_EQ(frame->Font(), font);
  EXPECT_EQ(frame->Child->Width(), 60);
  EXPECT_EQ(frame->PixelsPerInch(), 120);
  EXPECT_DOUBLE_EQ(frame->ScaledPercent(), 19.0 / 15.0);
}

class THolder : public ThxWinControl, public IhxPopupHolder {
 public:
  using ThxWinControl::ThxWinControl;
  void CloseUp() override { ++Closed; }
  int Closed = 0;
};

TEST_F(FramesTest, CloseUpReachesTheContainerHoldingThePopupPanel) {
  TPopupFrame frame(nullptr);
  frame.CloseUp();  // no panel: nothing
  THolder holder(nullptr);
  auto* panel = new ThxWinControl(&holder);
  panel->SetParent(&holder);
  // The frame itself has no parent here, so the holder can be found only through the panel.
  frame.SetPopupPanel(panel);
  frame.CloseUp();
  EXPECT_EQ(holder.Closed, 1);
}

}  // namespace
}  // namespace zv
