// The slide lists' view-size popup, offscreen: the positions its buttons
// give, the extra item's range and snapping, the check button, and what
// setting a position does before and after the extra item shows.
#include <gtest/gtest.h>

#include "HXctrl.Button.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.TrackBar.VCL.h"
#include "ZVframe.SizerCheckButton.VCL.h"
#include "ZVframe.SlideViewSizer.VCL.h"
#include "test_app.h"

namespace zv {
namespace {

class SlideSizer : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    Sizer = std::make_unique<TFrame_SlideViewSizer>(nullptr);
    // Counts the reports to the owner, so a test can tell a click, which reports, from a value set
    // by code, which does not.
    Sizer->OnChange = [this](ThxComponent*) { ++Changes; };
  }
  int Track() const { return Sizer->TrackBar()->Position(); }
  std::unique_ptr<TFrame_SlideViewSizer> Sizer;
  int Changes = 0;
};

TEST_F(SlideSizer, ButtonsWithoutAnExtraItemGiveTheirSizes) {
  EXPECT_EQ(Sizer->TrackBar()->Max(), 100);
  // The track runs against the size: large icons (100) lie at track 0 and small icons (0) at track
  // 100, so a position is 100 minus the track value.
  const std::pair<ThxSpeedButton*, int> cases[] = {
      {Sizer->MediumIcons(), 50}, {Sizer->LargeIcons(), 100}, {Sizer->SmallIcons(), 0}};
  for (const auto& [button, position] : cases) {
    Changes = 0;
    button->Click();
    EXPECT_EQ(Sizer->Position(), position) << Utf16ToUtf8(button->Caption());
    EXPECT_EQ(Changes, 1);
  }
}

TEST_F(SlideSizer, TheExtraItemOwnsTheRangeBeyondSmallIconsAndSnaps) {
  Sizer->SetExtraItem(u"Ledger View");
  EXPECT_TRUE(Sizer->PanelExtraItem()->Visible());
  // Four buttons of one height: "Small Icons" lies at two thirds.
  EXPECT_EQ(Sizer->TrackBar()->Max(), 150);
  EXPECT_EQ(Sizer->ButtonPosition(Sizer->ExtraItemButton()), 150);
  // Up to track 100 the plain rule holds, so 40 gives 60. Beyond it there are two stops: the
  // middle between 100 and 150 is 125, which still snaps back to small icons (0), while 126 goes
  // on to the extra item (-1).
  const std::pair<int, int> cases[] = {{110, 0}, {125, 0}, {126, -1}, {140, -1}, {150, -1}, {100, 0}, {40, 60}};
  for (const auto& [dragged, position] : cases) {
    Sizer->TrackBar()->SetPosition(dragged);
    EXPECT_EQ(Sizer->Position(), position) << dragged;
  }
  // The last drag left the position at 60, so the click is a real move to -1 and must report once,
  // counted from here.
  Changes = 0;
  Sizer->ExtraItemButton()->Click();
  EXPECT_EQ(Sizer->Position(), -1);
  EXPECT_EQ(Changes, 1);
}

TEST_F(SlideSizer, SettingPositionsReadsThemBack) {
  // Without an extra item -1 has no place on the track and is held at small icons; once the item
  // shows, the same call reaches the far end.
  Sizer->SetPosition(-1);
  EXPECT_EQ(Track(), 100);
  EXPECT_EQ(Sizer->Position(), 0);
  Sizer->SetPosition(26);
  EXPECT_EQ(Sizer->Position(), 26);
  Sizer->SetExtraItem(u"Ledger View");
  Sizer->SetPosition(-1);
  EXPECT_EQ(Track(), 150);
  EXPECT_EQ(Sizer->Position(), -1);
  Sizer->SetPosition(100);
  EXPECT_EQ(Track(), 0);
  // No call so far has reported, neither SetPosition nor SetExtraItem.
  EXPECT_EQ(Changes, 0);
  Sizer->SetExtraItem(u"");
  EXPECT_FALSE(Sizer->PanelExtraItem()->Visible());
  EXPECT_EQ(Sizer->TrackBar()->Max(), 100);
}

TEST_F(SlideSizer, TheCheckButtonTogglesAndReportsEachClick) {
  EXPECT_TRUE(Sizer->ShowCheckOption());
  Sizer->SetShowCheckOption(false);
  EXPECT_FALSE(Sizer->ShowCheckOption());
  Sizer->SetShowCheckOption(true);
  TFrame_SizerCheckButton* check = Sizer->CheckButtonFrame();
  EXPECT_EQ(Utf16ToUtf8(check->CheckButton()->Caption()), "Show Text with Icon");
  EXPECT_FALSE(check->PanelCheckButton()->Visible());
  check->CheckButton()->Click();
  EXPECT_TRUE(Sizer->GetCheckBoxSelected());
  EXPECT_TRUE(check->PanelCheckButton()->Visible());
  check->CheckButton()->Click();
  EXPECT_FALSE(Sizer->GetCheckBoxSelected());
  EXPECT_EQ(Changes, 2);
  // Setting the check by code changes its state but leaves the count at the two clicks.
  Sizer->SetCheckBoxSelected(true);
  EXPECT_TRUE(check->Checked());
  EXPECT_EQ(Changes, 2);
}

}  // namespace
}  // namespace zv
