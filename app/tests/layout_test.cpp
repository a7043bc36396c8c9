// The main window's upper half: the interface modes move the live column,
// the preview column and the resource preview; the live output preview
// stands on the side its mode gives; the mode just built is neither built
// nor saved again; the live splitter's first resource-preview layout and
// its hide and show; the schedule's view-size popup and its "Contiguous"
// box, which switches the strip on and off in the stacked mode.
#include "golive_fixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <utility>

#include "HXctrl.Panel.VCL.h"
#include "HXctrl.SplitterPanel.VCL.h"
#include "ZV.DownloadHelper.h"
#include "ZVframe.ContiguousSelector.VCL.h"
#include "ZVframe.LivePreview.VCL.h"
#include "ZVframe.PresentationPreview.VCL.h"
#include "ZVframe.SizerCheckButton.VCL.h"
#include "ZVframe.SlideViewSizer.VCL.h"
#include "ZVframe.WebBrowser.VCL.h"

namespace zv {
namespace {

class MainLayout : public test::MainGoLiveFixture {
 protected:
  // The user settings outlive the test: the next one starts side by side
  // with the strip switched on, as a new profile does.
  void TearDown() override {
    if (FForm) {
      FForm->SetContiguousScheduleEnabled(true);
      FForm->ApplyContiguousSetting(true);
      FForm->Actions().Execute(u"Action_ViewSideBySide");
    }
    test::MainGoLiveFixture::TearDown();
  }
  bool Checked(const char16_t* Action) { return FForm->Actions()[Action]->isChecked(); }
  // Qt reads an invisible action as disabled (the side actions stay
  // hidden): its own enabled state shows once it is visible.
  bool Enabled(const char16_t* Action) {
    QAction* action = FForm->Actions()[Action];
    const bool visible = action->isVisible();
    action->setVisible(true);
    const bool enabled = action->isEnabled();
    action->setVisible(visible);
    return enabled;
  }
  // The stored "ContiguousScheduleEnabled" (-1 when none is stored).
  int StoredContiguous() {
    const ThxPropertyValue* value =
        GlobalOptions().UserSettings()->Field(u"User_Settings", u"ContiguousScheduleEnabled");
    return value ? int(value->AsBoolean()) : -1;
  }
  int StoredMode() {
    const ThxPropertyValue* value = GlobalOptions().UserSettings()->Field(u"User_Settings", u"InterfaceMode");
    return value ? int(value->AsInteger()) : -1;
  }
};

TEST_F(MainLayout, ReChoosingStackedRightAfterSwitchingToItBuildsAndSavesNothing) {
  ASSERT_TRUE(FForm->Actions().Execute(u"Action_ViewPreviewAndLiveCombined"));
  const int builds = FForm->LayoutBuilds(), saves = FForm->LayoutSaves();
  EXPECT_EQ(StoredMode(), int(imStacked));
  EXPECT_EQ(FForm->LivePreviewLoc(), lplLeft) << "the stacked modes place the live preview left";
  ASSERT_TRUE(FForm->Actions().Execute(u"Action_ViewPreviewAndLiveCombined"));
  EXPECT_EQ(FForm->LayoutBuilds(), builds);
  EXPECT_EQ(FForm->LayoutSaves(), saves);
}

struct ModeCase {
  const char* Name;
  const char16_t* Action;
  ThxInterfaceMode Mode;
  ThxLivePreviewLoc Side;
  bool PreviewColumn;       // SplitterPanel_LiveAndPreview shown
  bool LeftEnabled;         // Action_ViewLivePreviewLeft
  const char16_t* Preview;  // the resource preview's panel
};

class MainLayoutModes : public MainLayout, public ::testing::WithParamInterface<ModeCase> {};

const ModeCase kModes[] = {
    {"SideBySide", u"Action_ViewSideBySide", imSideBySide, lplRight, true, false, u"Panel_Preview"},
    {"ResourcePreview", u"Action_ViewResourcePreview", imResourcePreview, lplRight, false, true,
     u"Panel_ResourcePreview"},
    {"Stacked", u"Action_ViewPreviewAndLiveCombined", imStacked, lplLeft, false, true, u"Panel_ResourcePreview"},
};

// Each mode is reached from another one, so every layout is rebuilt.
TEST_P(MainLayoutModes, TheModePlacesTheColumnsAndTheLivePreview) {
  const ModeCase& c = GetParam();
  FForm->Actions().Execute(c.Mode == imSideBySide ? u"Action_ViewPreviewAndLiveCombined" : u"Action_ViewSideBySide");
  ASSERT_TRUE(FForm->Actions().Execute(c.Action));
  EXPECT_EQ(FForm->InterfaceMode(), c.Mode);
  EXPECT_TRUE(Checked(c.Action));
  EXPECT_EQ(FForm->LivePreviewLoc(), c.Side);
  EXPECT_EQ(FForm->SplitterPanel_LiveAndPreview->Visible(), c.PreviewColumn);
  EXPECT_EQ(Enabled(u"Action_ViewLivePreviewLeft"), c.LeftEnabled);
  EXPECT_EQ(FForm->Frame_ResourcePreview->Parent()->Name(), c.Preview);
  if (c.Side == lplRight) {
    EXPECT_EQ(FForm->Panel_LiveOutput->Parent(), FForm->SplitterItem_LivePreview);
    EXPECT_EQ(FForm->Panel_Schedule->Parent(), FForm->SplitterItem_TopLeft);
    EXPECT_FALSE(FForm->SplitterPanel_LiveOutputAndSchedule->Visible());
  } else {
    EXPECT_EQ(FForm->Panel_LiveOutput->Parent(), FForm->SplitterItem_LivePreviewLeft);
    EXPECT_EQ(FForm->Panel_Schedule->Parent(), FForm->SplitterItem_Schedule);
    EXPECT_TRUE(FForm->SplitterPanel_LiveOutputAndSchedule->Visible());
  }
  EXPECT_EQ(FForm->SplitterPanel_Live->SplitterLayout(), c.Mode == imSideBySide ? slVertical : slHorizontal);
  EXPECT_EQ(StoredMode(), int(c.Mode));
}

INSTANTIATE_TEST_SUITE_P(Modes, MainLayoutModes, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<ModeCase>& Info) { return std::string(Info.param.Name); });

TEST_F(MainLayout, SideBySideKeepsThePreviewRightWhateverSideWasChosen) {
  FForm->Actions().Execute(u"Action_ViewResourcePreview");
  FForm->Action_ViewLivePreviewExecute(lplLeft);
  FForm->Actions().Execute(u"Action_ViewSideBySide");
  EXPECT_EQ(FForm->LivePreviewLoc(), lplRight);
  EXPECT_EQ(FForm->Panel_LiveOutput->Parent(), FForm->SplitterItem_LivePreview);
  EXPECT_FALSE(Enabled(u"Action_ViewLivePreviewLeft"));
}

TEST_F(MainLayout, TheFirstResourcePreviewLayoutSplitsAt056AndHideThenShowRestores) {
  ASSERT_TRUE(FForm->Actions().Execute(u"Action_ViewResourcePreview"));
  ThxSplitterPanel* live = FForm->SplitterPanel_Live;
  EXPECT_NEAR(live->Percent(), 0.56, 1e-6);
  QAction* action = FForm->Actions()[u"Action_ShowHidePreview"];
  FForm->Action_ShowHidePreviewExecute();
  EXPECT_EQ(live->Percent(), 1.0f);
  EXPECT_FALSE(FForm->Frame_LiveOutput->PreviewVisible());
  EXPECT_EQ(action->text(), "Show Preview");
  FForm->Action_ShowHidePreviewExecute();
  EXPECT_NEAR(live->Percent(), 0.56, 1e-6);
  EXPECT_EQ(action->text(), "Hide Preview");
}

TEST_F(MainLayout, ShowingWithoutARememberedPositionUsesTheSnapWithinTheSplitter) {
  ThxSplitterPanel* live = FForm->SplitterPanel_Live;
  live->SetPercent(1.0f);
  live->SetSplitterSnap2(5000);
  // Without a width (the window never shown) the splitter has no share to
  // give and stays closed.
  ASSERT_EQ(live->Width(), 0);
  FForm->Action_ShowHidePreviewExecute();
  EXPECT_EQ(live->Percent(), 1.0f);
  EXPECT_EQ(FForm->LastPreviewPercent(), 0.0f);
  // A snap wider than the splitter is held to the whole width.
  FForm->SetBounds(0, 0, 1280, 800);
  FForm->Show();
  test::DrainSelector(*FForm->SlideSelector_Live);
  if (live->Width() <= 0) GTEST_SKIP() << "the offscreen platform laid nothing out";
  FForm->Action_ShowHidePreviewExecute();
  EXPECT_EQ(FForm->LastPreviewPercent(), 1.0f);
  live->SetSplitterSnap2(100);
  live->SetPercent(1.0f);
  FForm->Action_ShowHidePreviewExecute();  // remembered: stays the last share
  EXPECT_EQ(live->Percent(), 1.0f);
}

TEST_F(MainLayout, MovingTheLiveSplitterToItsEdgeHidesTheLivePreview) {
  FForm->Actions().Execute(u"Action_ViewSideBySide");
  FForm->SplitterPanel_Live->SetPercent(1.0f);
  FForm->SplitterPanel_LiveChange();
  EXPECT_FALSE(FForm->Frame_LiveOutput->PreviewVisible());
  FForm->SplitterPanel_Live->SetPercent(0.5f);
  FForm->SplitterPanel_LiveChange();
  EXPECT_TRUE(FForm->Frame_LiveOutput->PreviewVisible());
}

TEST_F(MainLayout, TheWebPanelHidesTheLivePreviewWhileItShowsAndGivesItBack) {
  FForm->Actions().Execute(u"Action_ViewSideBySide");
  for (const float percent : {0.5f, 1.0f}) {
    SCOPED_TRACE(percent);
    FForm->SplitterPanel_Live->SetPercent(percent);
    FForm->SplitterPanel_LiveChange();
    const bool before = FForm->Frame_LiveOutput->PreviewVisible();
    EXPECT_EQ(before, percent != 1.0f);
    FForm->Actions()[u"Action_Web"]->trigger();
    ASSERT_TRUE(FForm->Panel_WebBrowser->Visible());
    EXPECT_FALSE(FForm->Frame_LiveOutput->PreviewVisible());
    // Store after Web keeps the panel: the preview stays hidden.
    FForm->Actions()[u"Action_Store"]->trigger();
    EXPECT_TRUE(FForm->Panel_WebBrowser->Visible());
    EXPECT_FALSE(FForm->Frame_LiveOutput->PreviewVisible());
    FForm->Actions()[u"Action_Store"]->trigger();
    EXPECT_FALSE(FForm->Panel_WebBrowser->Visible());
    EXPECT_EQ(FForm->Frame_LiveOutput->PreviewVisible(), before);
  }
}

// Offline the start's downloads end at once, and their end can be served
// while the window is still being made, before its web panel exists: the
// web tab waits for the panel and is made inside it (it was made without a
// parent and never showed).
TEST_F(MainLayout, TheStartsDownloadsEndingBeforeTheWebPanelExistsLeaveTheTabInIt) {
  // The start's own end comes no more; a tab it made already steps aside
  // (the form still owns it).
  ThxDownloadHelper::Abort();
  FForm->Frame_WebBrowser = nullptr;
  ThxPanel* panel = std::exchange(FForm->Panel_WebBrowser, nullptr);
  FForm->StartupDownloadsReady();
  FForm->Panel_WebBrowser = panel;
  EXPECT_EQ(FForm->Frame_WebBrowser, nullptr) << "nothing is made before the panel";
  // The rest comes from the loop, once the window is made.
  for (int i = 0; i < 100 && !FForm->Frame_WebBrowser; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_NE(FForm->Frame_WebBrowser, nullptr);
  EXPECT_EQ(FForm->Frame_WebBrowser->Parent(), panel);
}

TEST_F(MainLayout, TheStripReplacesTheSingleLiveListOnlyInStackedContiguous) {
  ThxScheduleSelector* schedule = OpenSchedule();
  ASSERT_TRUE(schedule);
  FForm->SetGoLiveContext(glcSchedule);
  FForm->SetContiguousScheduleEnabled(true);
  FForm->Actions().Execute(u"Action_ViewPreviewAndLiveCombined");
  ASSERT_EQ(FForm->InterfaceMode(), imStackedContiguous);
  EXPECT_TRUE(FForm->ContiguousSelector->Visible());
  EXPECT_FALSE(FForm->Panel_LiveSelectorSingle->Visible());
  FForm->Actions().Execute(u"Action_ViewSideBySide");
  EXPECT_FALSE(FForm->ContiguousSelector->Visible());
  EXPECT_TRUE(FForm->Panel_LiveSelectorSingle->Visible());
}

TEST_F(MainLayout, TheScheduleViewSizerOffersContiguousOnlyInTheStackedMode) {
  ThxScheduleSelector* schedule = OpenSchedule();
  ASSERT_TRUE(schedule);
  FForm->SetGoLiveContext(glcSchedule);
  FForm->SetContiguousScheduleEnabled(true);
  FForm->Actions().Execute(u"Action_ViewSideBySide");
  const int stored = StoredContiguous();
  schedule->SetUserZoom(50);
  std::unique_ptr<TFrame_SlideViewSizer> sizer = FForm->NewScheduleViewSizer();
  EXPECT_EQ(sizer->ExtraItem(), u"Summary View");
  EXPECT_EQ(sizer->Position(), 50);
  EXPECT_FALSE(sizer->ShowCheckOption()) << "side by side has no strip to switch";
  // A change there sets the size only, whatever the box says.
  FForm->ScheduleViewSizerChange(-1, false);
  EXPECT_EQ(schedule->UserZoom(), -1);
  EXPECT_EQ(FForm->ScheduleViewSizerIcon(), u"view_details");
  EXPECT_TRUE(FForm->ContiguousScheduleEnabled());
  EXPECT_EQ(StoredContiguous(), stored);

  FForm->Actions().Execute(u"Action_ViewPreviewAndLiveCombined");
  ASSERT_EQ(FForm->InterfaceMode(), imStackedContiguous);
  sizer = FForm->NewScheduleViewSizer();
  EXPECT_TRUE(sizer->ShowCheckOption());
  EXPECT_EQ(sizer->CheckButtonFrame()->CheckButton()->Caption(), u"Contiguous");
  EXPECT_TRUE(sizer->GetCheckBoxSelected());
  // Unticked: the single live list comes back, the choice is kept, and the
  // selected entry is previewed in the live list.
  ASSERT_GE(schedule->ItemIndex(), 1);
  const int builds = FForm->LayoutBuilds();
  sizer->SetCheckBoxSelected(false);
  sizer->OnChange(sizer.get());
  EXPECT_FALSE(FForm->ContiguousScheduleEnabled());
  EXPECT_EQ(FForm->InterfaceMode(), imStacked);
  EXPECT_EQ(FForm->LayoutBuilds(), builds + 1);
  EXPECT_FALSE(FForm->ContiguousSelector->Visible());
  EXPECT_TRUE(FForm->Panel_LiveSelectorSingle->Visible());
  EXPECT_EQ(StoredContiguous(), 0);
  EXPECT_EQ(schedule->UserZoom(), -1);
  ThxPresentation* previewed = FForm->LiveListPresentation();
  ASSERT_NE(previewed, nullptr) << FForm->StatusText();
  EXPECT_EQ(previewed->Title(), u"Song 1");
  // Ticked again, with a size: the strip is back.
  FForm->ScheduleViewSizerChange(100, true);
  EXPECT_EQ(schedule->UserZoom(), 100);
  EXPECT_EQ(FForm->InterfaceMode(), imStackedContiguous);
  EXPECT_TRUE(FForm->ContiguousSelector->Visible());
  EXPECT_FALSE(FForm->Panel_LiveSelectorSingle->Visible());
  EXPECT_EQ(StoredContiguous(), 1);
}

}  // namespace
}  // namespace zv
