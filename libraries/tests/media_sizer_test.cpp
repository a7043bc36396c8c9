// The view popups of the library lists, offscreen: the media sizer's track
// bar positions from its buttons' centres, the zooms they read and set, the
// snapping between the view buttons, the size-only form, and the collection
// radio buttons of which at most one is checked.
#include <gtest/gtest.h>

#include "../../controls/tests/test_app.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.TrackBar.VCL.h"
#include "ZVframe.ResourceViewSizer.h"

namespace zv {
namespace {

// Each test has its own sizer, created after EnsureApp, so a zoom, height or handler set in one
// test does not reach the next.
class MediaSizer : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    FSizer = std::make_unique<TFrame_MediaViewSizer>(nullptr);
  }
  // This is the raw place on the bar, while the sizer's Position() is the zoom read from it. The
  // two run in opposite directions for icon sizes.
  int Track() const { return FSizer->TrackBar()->Position(); }
  std::unique_ptr<TFrame_MediaViewSizer> FSizer;
};

TEST_F(MediaSizer, PositionsBeyondAHundredLeadToDetailsAndTiles) {
  // Six buttons of one height: List's centre lies at three fifths.
  EXPECT_EQ(FSizer->TrackBar()->Max(), 167);
  EXPECT_EQ(FSizer->ButtonPosition(FSizer->LargeIcons()), 0);
  // The numbers are fifths of the bar's 167, rounded: List at 3/5 is 100.2 and gives 100, Details
  // at 4/5 is 133.6 and gives 134.
  EXPECT_EQ(FSizer->ButtonPosition(FSizer->List()), 100);
  EXPECT_EQ(FSizer->ButtonPosition(FSizer->Details()), 134);
  EXPECT_EQ(FSizer->ButtonPosition(FSizer->Tiles()), 167);
}

TEST_F(MediaSizer, ZoomsReadBackAsSet) {
  // From 1 to 100, zoom and track add up to 101, so zoom 26 lies at track 75.
  const std::pair<int, int> cases[] = {{100, 1}, {1, 100}, {26, 75}};
  for (const auto& [zoom, track] : cases) {
    FSizer->SetPosition(zoom);
    EXPECT_EQ(Track(), track) << zoom;
    EXPECT_EQ(FSizer->Position(), zoom) << zoom;
  }
  FSizer->SetPosition(-1);
  EXPECT_EQ(FSizer->Position(), -1);
  FSizer->SetPosition(-2);
  EXPECT_EQ(FSizer->Position(), -2);
  FSizer->SetPosition(-3);
  EXPECT_EQ(Track(), FSizer->TrackBar()->Max());
  EXPECT_EQ(FSizer->Position(), -2);
}

TEST_F(MediaSizer, ADragBetweenViewButtonsSnapsToTheNearerOne) {
  int changes = 0;
  FSizer->OnChange = [&changes](ThxComponent*) { ++changes; };
  // The cases sit at the midpoints. Between 100 and 134 it is 117, and the tie goes to the lower
  // button; between 134 and 167 it is 150.5, so 150 goes down and 151 up. A value under 100, such
  // as 60, is an icon size and stays where it was put.
  const std::pair<int, int> cases[] = {{103, 100}, {117, 100}, {118, 134}, {131, 134}, {150, 134}, {151, 167}, {60, 60}};
  for (const auto& [dragged, snapped] : cases) {
    // Setting the bar snaps it before the call returns, so Track() already gives the corrected
    // place.
    FSizer->TrackBar()->SetPosition(dragged);
    EXPECT_EQ(Track(), snapped) << dragged;
  }
  EXPECT_GE(changes, 1);
  // The last case left the bar at 60, so this is a real move. It snaps to 100, which reads as zoom
  // 101 - 100 = 1.
  FSizer->TrackBar()->SetPosition(103);
  EXPECT_EQ(FSizer->Position(), 1);
}

TEST_F(MediaSizer, ASizeButtonSetsItsTagOrItsOwnPosition) {
  FSizer->ButtonClick(FSizer->List());
  EXPECT_EQ(Track(), 100);
  FSizer->ButtonClick(FSizer->Details());
  EXPECT_EQ(FSizer->Position(), -1);
  FSizer->ButtonClick(FSizer->MediumIcons());
  EXPECT_EQ(Track(), FSizer->ButtonPosition(FSizer->MediumIcons()));
  // Large's own place on the bar is 0, which 101 - track would turn into 101. The click has to
  // give zoom 100, the top of the range.
  FSizer->ButtonClick(FSizer->LargeIcons());
  EXPECT_EQ(FSizer->Position(), 100);
}

TEST_F(MediaSizer, SizeOnlyKeepsAHundredAndReadsIconSizes) {
  const int full = FSizer->Height();
  FSizer->SetShowSizeOnly(true);
  EXPECT_EQ(FSizer->TrackBar()->Max(), 100);
  // List, Details and Tiles leave the popup, so it loses the height of three buttons.
  EXPECT_EQ(FSizer->Height(), full - 3 * FSizer->ButtonHeight());
  EXPECT_FALSE(FSizer->List()->Parent()->Visible());
  // The loop tries tracks 1, 34, 67 and 100, which read as zooms 100, 67, 34 and 1.
  for (int p = 1; p <= 100; p += 33) {
    FSizer->TrackBar()->SetPosition(p);
    EXPECT_EQ(FSizer->Position(), 101 - p);
  }
  // In this form the bar has no place for a view such as Details, and a negative zoom puts it at
  // 0.
  FSizer->SetPosition(-1);
  EXPECT_EQ(Track(), 0);
  FSizer->SetShowSizeOnly(false);
  EXPECT_EQ(FSizer->Height(), full);
  EXPECT_EQ(FSizer->TrackBar()->Max(), 167);
}

TEST_F(MediaSizer, HidingTheCollectionChoiceMakesThePopupShorter) {
  const int full = FSizer->Height();
  FSizer->SetShowCollectionCtx(false);
  // The panel's height is read while it is hidden, so hiding must leave that height unchanged for
  // showing it again to restore the full size.
  EXPECT_EQ(FSizer->Height(), full - FSizer->PanelCollectionContext()->Height());
  FSizer->SetShowCollectionCtx(true);
  EXPECT_EQ(FSizer->Height(), full);
}

TEST(ResourceViewSizer, CheckingOneRadioButtonUnchecksTheOthers) {
  test::EnsureApp();
  TFrame_SongViewSizer sizer(nullptr);
  EXPECT_FALSE(sizer.PanelButtons()->Visible());
  sizer.SetCollectionLoadCtx(clcAll);
  EXPECT_TRUE(sizer.RadioButtonAll()->Checked());
  int changes = 0;
  sizer.RadioButtonInclusions()->OnChange = [&changes](ThxComponent*) { ++changes; };
  // The choice is first set by code, then by a click, then by code again, so both ways must
  // uncheck the previous button. The handler hangs on the clicked button alone and must fire once.
  sizer.RadioButtonInclusions()->RadioButtonClick();
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(sizer.RadioButtonAll()->Checked());
  EXPECT_FALSE(sizer.RadioButtonAll()->CheckMark()->Visible());
  EXPECT_EQ(sizer.CollectionLoadCtx(), clcInclusions);
  sizer.SetCollectionLoadCtx(clcExclusions);
  EXPECT_EQ(sizer.CollectionLoadCtx(), clcExclusions);
  EXPECT_FALSE(sizer.RadioButtonInclusions()->Checked());
  // A value that belongs to none of the three choices reads back as clcAll.
  sizer.SetCollectionLoadCtx(ThxCollectionLoadContext(9));
  EXPECT_EQ(sizer.CollectionLoadCtx(), clcAll);
}

TEST(ResourceViewSizer, TheScriptureFormHasTwoViews) {
  test::EnsureApp();
  TFrame_ScriptureViewSizer sizer(nullptr);
  // Here the bar holds just 0 and 1, and Position() gives the view's number directly, without the
  // reversal of the media sizer.
  EXPECT_EQ(sizer.TrackBar()->Max(), 1);
  sizer.ButtonClick(sizer.SingleLine());
  EXPECT_EQ(sizer.Position(), 0);
  sizer.ButtonClick(sizer.WordWrap());
  EXPECT_EQ(sizer.Position(), 1);
}

}  // namespace
}  // namespace zv
