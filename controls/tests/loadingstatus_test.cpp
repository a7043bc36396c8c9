/*
 * Drives the loading status frame on a 600 pixel wide form and checks its text, its place in the
 * parent and its spinner. The fixture builds a new form and frame for each test. A load runs from
 * BeforeDataChanged, which starts a timer, to DataChanged, which stops it and puts the counts in
 * the text. TimerTimer is called directly in place of waiting for the delay, and it is what brings
 * up the spinner.
 */
#include <gtest/gtest.h>

#include "HX.Messages.h"
#include "HX.ThemeColors.h"
#include "HXform.Base.VCL.h"
#include "ZVframe.LoadingStatus.VCL.h"
#include "test_app.h"
#include "zv_test_support.h"

namespace zv {
namespace {

class LoadingStatusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    // Set before the frame is created, so the pictures can be found as soon as the frame looks for
    // them.
    SetLoadingIndicatorFolder(test::SourceRoot() + "/data/controls/loading");
    Form = std::make_unique<ThxForm>(nullptr);
    Form->SetBounds(0, 0, 600, 300);
    // The form is the owner and frees the frame, so the raw pointer is never deleted here.
    Frame = new TFrame_LoadingStatus(Form.get());
    Frame->SetParent(Form.get());
    Frame->HandleNeeded();
    Frame->SetPostFix(u"song");
    Frame->SetPostFixPlural(u"songs");
  }
  void TearDown() override { SetLoadingIndicatorFolder(""); }
  std::unique_ptr<ThxForm> Form;
  TFrame_LoadingStatus* Frame = nullptr;
};

// A single selected row is not reported: 1 of 2 reads "2 songs", while 3 of 10 adds the selected
// part. Zero takes the plural.
TEST_F(LoadingStatusTest, CountsSelectionAndCollectionContext) {
  struct Case {
    int Selected, Count;
    ThxCollectionLoadContext Context;
    const char16_t* Text;
  } cases[] = {
      {0, 1, clcAll, u"1 song"},
      {0, 0, clcAll, u"0 songs"},
      {1, 2, clcAll, u"2 songs"},
      {3, 10, clcAll, u"10 songs  |  3 songs selected"},
      {0, 4, clcInclusions, u"4 songs (inclusions)"},
      {2, 4, clcExclusions, u"4 songs  |  2 songs selected (exclusions)"},
  };
  // The width follows the text, so the centring is checked again after every change on the same
  // frame.
  for (const Case& c : cases) {
    Frame->DataChanged(c.Selected, c.Count, c.Context);
    EXPECT_EQ(Frame->Text(), c.Text);
    // Centred in the parent, one pixel above its top.
    EXPECT_EQ(Frame->Left(), (600 - Frame->Width()) / 2);
    EXPECT_EQ(Frame->Top(), -1);
  }
}

TEST_F(LoadingStatusTest, TheSpinnerShowsOnlyWhenLoadingTakesLong) {
  Frame->BeforeDataChanged();
  EXPECT_TRUE(Frame->TimerEnabled());
  // Data within the delay: the timer stops before it fires.
  Frame->DataChanged(0, 5, clcAll);
  EXPECT_FALSE(Frame->TimerEnabled());
  EXPECT_FALSE(Frame->Image_Loading->Visible());

  Frame->BeforeDataChanged();
  Frame->TimerTimer();
  EXPECT_FALSE(Frame->TimerEnabled());
  EXPECT_TRUE(Frame->Image_Loading->Visible());
  EXPECT_TRUE(Frame->Image_Loading->Animate());
  EXPECT_EQ(Frame->Image_Loading->Speed(), 200);
  EXPECT_EQ(Frame->Text(), u"loading...");
  EXPECT_GT(Frame->Width(), 16);
  const int angle = Frame->Image_Loading->Angle();
  Frame->Image_Loading->Step();
  EXPECT_NE(Frame->Image_Loading->Angle(), angle);
  Frame->DataChanged(0, 5, clcAll);
  EXPECT_FALSE(Frame->Image_Loading->Animate());
}

TEST_F(LoadingStatusTest, AThemeChangeSwapsThePictureWithoutStoppingTheTurn) {
  ASSERT_FALSE(Frame->Image_Loading_Light->Picture().isNull());
  ASSERT_FALSE(Frame->Image_Loading_Dark->Picture().isNull());
  EXPECT_NE(Frame->Image_Loading_Light->Picture(), Frame->Image_Loading_Dark->Picture());
  // Starts the spinner without a load, so that the loop can tell whether a refresh stops it.
  Frame->TimerTimer();
  ThxThemeColorItem* theme = ThemeColors().ActiveColorItem();
  ASSERT_NE(theme, nullptr);
  // The theme item is shared beyond this test, so its colour is put back at the end.
  const ThxInterfaceColorType saved = theme->InterfaceColor;
  for (ThxInterfaceColorType colour : {icDark, icLight}) {
    theme->InterfaceColor = colour;
    Frame->Perform(WM_HX_THEMEREFRESH);
    EXPECT_EQ(Frame->Image_Loading->Picture(),
              (colour == icDark ? Frame->Image_Loading_Dark : Frame->Image_Loading_Light)->Picture());
    EXPECT_TRUE(Frame->Image_Loading->Animate());
  }
  theme->InterfaceColor = saved;
}

}  // namespace
}  // namespace zv
