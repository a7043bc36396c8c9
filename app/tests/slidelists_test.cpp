// The main window's preview and live slide lists: what goes live shows in
// the live list and its selection follows the live output; a selection the
// operator makes in the live list becomes a slide or an item going live, a
// multiple selection previews; the strip's slide of another item sends that
// item live, one of the live item switches slides without a reload; the
// slide hot keys; the view kept per presentation type.
#include "golive_fixture.h"

#include "ZV.HotKeys.h"
#include "ZVctrl.SlideSelector.VCL.h"
#include "ZVframe.OutlineView.VCL.h"

namespace zv {
namespace {

using test::PumpUntil;
using test::CurrentOf;
using test::Shows;

class MainSlideLists : public test::MainGoLiveFixture {
 protected:
  // Sends an item live and waits until the live list lists it.
  void SendLiveAndList(ThxPresentation* P) {
    SendLive(P);
    ASSERT_TRUE(PumpUntil([&] { return Shows(Live, P->Title(), P->CurrentSlideNum()); }));
    ThxSlideSelector* list = FForm->SlideSelector_Live;
    ASSERT_TRUE(PumpUntil([&] { return list->CurrentPresentation() && list->Count() == P->SlideCount(); }))
        << "presentations show as thumbnails by default: " << (list->CurrentPresentation() != nullptr) << " "
        << list->Count() << " " << list->Visible() << " " << FForm->LedgerViewShown(false) << "\n"
        << FForm->StatusText();
  }
  // The live list with the focus (the handlers answer a focused list only).
  ThxSlideSelector* FocusedLiveList() {
    FForm->Show();
    QApplication::setActiveWindow(FForm->Widget());
    ThxSlideSelector* list = FForm->SlideSelector_Live;
    list->SetFocus();
    test::DrainSelector(*list);
    return list->Focused() ? list : nullptr;
  }
  int LiveSlideNo() {
    ThxScopedModelLock<ThxShowController> lock(Live);
    return Live->GetCurrentSlide() ? Live->GetCurrentSlide()->SlideNo() : 0;
  }
  std::u16string LiveHash() {
    ThxScopedModelLock<ThxShowController> lock(Live);
    ThxPresentation* p = Live->GetCurrentPresentation();
    return p ? ThxPresentationsLoader::PresentationToHash(p) : std::u16string();
  }
};

TEST_F(MainSlideLists, WhatGoesLiveIsListedAndTheListFollowsTheLiveSlide) {
  SendLiveAndList(Item(ptPresentation, u"Amazing", 4, 2));
  ThxSlideSelector* list = FForm->SlideSelector_Live;
  EXPECT_EQ(list->CurrentPresentation()->Title(), u"Amazing");
  ASSERT_TRUE(FForm->GoLiveSlideNo(4));
  ASSERT_TRUE(PumpUntil([&] { return LiveSlideNo() == 4; }));
  FForm->SyncLiveSelection();
  EXPECT_EQ(list->SelectedIndex(), 4);
  EXPECT_NE(FForm->StatusText().find("live_slide: 3\n"), std::string::npos) << FForm->StatusText();
  EXPECT_FALSE(FForm->GoLiveSlideNo(5)) << "the live item has four slides";
}

TEST_F(MainSlideLists, ASlideChosenInTheLiveListGoesLiveWithoutAReload) {
  SendLiveAndList(Item(ptPresentation, u"Grace", 3));
  ThxSlideSelector* list = FocusedLiveList();
  if (!list) GTEST_SKIP() << "the offscreen platform gave no focus";
  ThxPresentation* before = CurrentOf(Live);
  // What a click on the third slide leaves: it selected, then the list's
  // selection event.
  list->SetSelectedIndex(3);
  list->OnSelChange(list);
  test::DrainSelector(*list);
  ASSERT_TRUE(PumpUntil([&] { return LiveSlideNo() == 3; })) << FForm->StatusText();
  EXPECT_EQ(CurrentOf(Live), before) << "the live item is the same copy: no reload";
}

TEST_F(MainSlideLists, AShiftSelectedSecondLiveSlidePreviewsAndSendsNothingLive) {
  FForm->SetStoredInterfaceMode(imStacked);
  FForm->ApplyInterfaceMode(false);
  SendLiveAndList(Item(ptPresentation, u"Grace", 3));
  ThxSlideSelector* list = FocusedLiveList();
  if (!list) GTEST_SKIP() << "the offscreen platform gave no focus";
  ThxPresentation* before = CurrentOf(Live);
  // What a Shift-click on the second slide leaves: two slides selected.
  list->SetMultiSelect(true);
  list->SetSelectedIndex(1);
  list->SetSelected(2, true);
  ASSERT_EQ(list->SelectedCount(), 2);
  list->OnSelChange(list);
  test::DrainSelector(*list);
  EXPECT_EQ(CurrentOf(Live), before);
  EXPECT_EQ(LiveSlideNo(), 1) << "a multiple selection previews; no slide went live";
}

TEST_F(MainSlideLists, TheLiveListSwallowsKeysWhileTheWindowMovesItsSelection) {
  SendLiveAndList(Item(ptPresentation, u"Keys", 3));
  uint16_t key = 'X';
  EXPECT_FALSE(FForm->LiveSlideKeyDown(key, {})) << "no slide key";
  EXPECT_EQ(key, 'X');
  // The default slide-next key is the Right arrow.
  key = 39;
  ASSERT_TRUE(IsSlideNextKey(key, {}));
  EXPECT_TRUE(FForm->LiveSlideKeyDown(key, {}));
  EXPECT_EQ(key, 0);
  ASSERT_TRUE(PumpUntil([&] { return LiveSlideNo() == 2; }));
}

TEST_F(MainSlideLists, TheViewSizerStepsThroughItsViewsAndTheLedgerViewIsKeptPerType) {
  SendLiveAndList(Item(ptPresentation, u"Views", 2));
  ThxSlideSelector* list = FForm->SlideSelector_Live;
  struct Step {
    int Zoom;
    const char16_t* Icon;
    bool Ledger;
  };
  // From the icon shown: large to zoom 50, medium to 0, small to the
  // ledger view, the ledger view to zoom 100.
  list->SetUserZoom(100);
  FForm->SlideViewSizerChange(false, 100, false);
  EXPECT_EQ(FForm->SlideViewIcon(false), u"view_large");
  for (const Step& s : {Step{50, u"view_medium", false}, Step{0, u"view_small", false}, Step{0, u"view_list", true},
                        Step{100, u"view_large", false}}) {
    FForm->SlideViewSizerClick(false);
    EXPECT_EQ(FForm->SlideViewIcon(false), s.Icon);
    EXPECT_EQ(FForm->LedgerViewShown(false), s.Ledger);
    EXPECT_EQ(FForm->Frame_LiveOutlineView->Visible(), s.Ledger);
    if (!s.Ledger) EXPECT_EQ(list->UserZoom(), s.Zoom);
  }
  FForm->SlideViewSizerChange(false, -1, false);
  EXPECT_TRUE(FForm->LedgerViewShown(false));
  FForm->SlideViewSizerChange(false, 40, true);
  EXPECT_FALSE(FForm->LedgerViewShown(false));
  // The ledger choice comes back for the next song.
  FForm->SlideViewSizerChange(false, -1, false);
  FForm->SlideViewSizerChange(false, 40, false);
  FForm->SlideViewSizerChange(false, -1, false);
  FForm->LoadSlideListView(false, ptPresentation);
  EXPECT_TRUE(FForm->LedgerViewShown(false));
}

}  // namespace
}  // namespace zv
