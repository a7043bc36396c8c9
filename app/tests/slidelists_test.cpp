// The main window's preview and live slide lists: what goes live shows in
// the live list and its selection follows the live output; a selection the
// operator makes in the live list becomes a slide or an item going live, a
// multiple selection previews; the strip's slide of another item sends that
// item live, one of the live item switches slides without a reload; the
// slide hot keys; the view kept per presentation type.
#include "golive_fixture.h"

#include <QWidget>

#include "HX.PictureHelper.h"
#include "HXctrl.ImagePanel.VCL.h"
#include "HXctrl.ScrollBox.VCL.h"
#include "ZV.HotKeys.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZVctrl.SlideSelector.VCL.h"
#include "ZVctrl.SlideSelectorSchedule.VCL.h"
#include "ZVframe.ContiguousSelector.VCL.h"
#include "ZVframe.ContiguousSelectorItem.VCL.h"
#include "ZVframe.OutlineView.VCL.h"
#include "ZVframe.PresentationPreview.VCL.h"
#include "ZVframe.LivePreview.VCL.h"
#include "ZVctrl.PresentationSelector.VCL.h"
#include "ZVctrl.OutlineEdit.VCL.h"

namespace zv {
namespace {

using test::PumpUntil;
using test::CurrentOf;
using test::Shows;

class MainSlideLists : public test::MainGoLiveFixture {
 protected:
  // The user settings outlive the test: the next one starts side by side.
  void TearDown() override {
    if (FForm) FForm->Actions().Execute(u"Action_ViewSideBySide");
    test::MainGoLiveFixture::TearDown();
  }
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
  // The window active and List focused, as a click leaves them (the
  // handlers answer a focused list only). The offscreen platform activates
  // every window it shows, the outputs too (it ignores their showing
  // without activation), from its event loop: the form is made active
  // again until the focus stays on the list.
  bool Focus(ThxWinControl& List) {
    FForm->Show();
    int settled = 0;
    return PumpUntil([&] {
      if (List.Focused()) return ++settled > 20;
      settled = 0;
      // The list first, so that the activation does not hand the focus
      // to another control on the way (a library list would make the
      // libraries the go-live context).
      List.SetFocus();
      QApplication::setActiveWindow(FForm->Widget());
      List.SetFocus();
      return false;
    });
  }
  ThxSlideSelector* FocusedLiveList() {
    ThxSlideSelector* list = FForm->SlideSelector_Live;
    test::DrainSelector(*list);
    return Focus(*list) ? list : nullptr;
  }
  // What a click on slide Index of a list leaves: it selected, then the
  // list's selection event.
  void Click(ThxSlideSelectorBase& List, int Index) {
    List.SetSelectedIndex(Index);
    List.OnSelChange(&List);
    test::DrainSelector(List);
  }
  // The schedule open in the stacked mode with the strip, its three items
  // listed. Choosing the mode takes the focus to the libraries; the focus
  // back in the schedule makes it the go-live context again, and its
  // preview brings the strip.
  TFrame_ContiguousSelector* OpenStrip() {
    ThxScheduleSelector* schedule = OpenSchedule();
    if (!schedule) return nullptr;
    FForm->SetContiguousScheduleEnabled(true);
    FForm->Actions().Execute(u"Action_ViewPreviewAndLiveCombined");
    if (!Focus(*schedule)) return nullptr;
    TFrame_ContiguousSelector* strip = FForm->ContiguousSelector;
    if (!PumpUntil([&] { return FForm->InterfaceMode() == imStackedContiguous && strip->Visible(); }))
      return nullptr;
    if (!PumpUntil([&] { return strip->ItemCount() == 3; })) return nullptr;
    for (int i = 0; i < 3; ++i) {
      ThxSlideSelectorSchedule* list = strip->Items(i)->SlideSelectorSchedule;
      if (!PumpUntil([&] { return list->Count() == 2; })) return nullptr;
    }
    return strip;
  }
  // Slide S of the strip's item I (both from 1) clicked.
  bool ClickStrip(TFrame_ContiguousSelector& Strip, int I, int S) {
    ThxSlideSelectorSchedule* list = Strip.Items(I - 1)->SlideSelectorSchedule;
    if (!Focus(*list)) return false;
    Click(*list, S);
    return true;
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

// Once the outputs are made, every list and view that draws slides draws
// them at the live output's size, and the two pictures of the working area
// are ready: the resource preview with its display control, the live panel
// showing the live output's frame.
TEST_F(MainSlideLists, TheLiveOutputsSizeReachesTheListsAndViewsAndThePicturesAreReady) {
  const TRect size = FForm->FormLiveOutput()->OutputSize();
  ASSERT_GT(size.Width(), 0);
  EXPECT_EQ(FForm->SlideSelector_Prev->OutputSize(), size);
  EXPECT_EQ(FForm->SlideSelector_Live->OutputSize(), size);
  EXPECT_EQ(FForm->Frame_PrevOutlineView->OutlineEdit->OutputSize(), size);
  EXPECT_EQ(FForm->Frame_LiveOutlineView->OutlineEdit->OutputSize(), size);
  EXPECT_EQ(FForm->Frame_ResourcePreview->OutputSize(), size);
  EXPECT_EQ(FForm->PresentationSelector->OutputSize(), size);
  EXPECT_EQ(FForm->ThemeSelector->OutputSize(), size);
  EXPECT_TRUE(FForm->Frame_ResourcePreview->Ready());
  EXPECT_NE(FForm->Frame_ResourcePreview->PresentationWin(), nullptr);
  EXPECT_TRUE(FForm->Frame_LiveOutput->Ready());
  EXPECT_TRUE(FForm->Frame_LiveOutput->PreviewVisible());
  EXPECT_EQ(FForm->Frame_LiveOutput->FrameLiveOutput(), FForm->FormLiveOutput()->Frame_LiveOutput);
}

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
  ASSERT_TRUE(list) << "the live list takes the focus";
  ThxPresentation* before = CurrentOf(Live);
  Click(*list, 3);
  ASSERT_TRUE(PumpUntil([&] { return LiveSlideNo() == 3; })) << FForm->StatusText();
  EXPECT_EQ(CurrentOf(Live), before) << "the live item is the same copy: no reload";
}

TEST_F(MainSlideLists, AShiftSelectedSecondLiveSlidePreviewsAndSendsNothingLive) {
  FForm->SetStoredInterfaceMode(imStacked);
  FForm->ApplyInterfaceMode(false);
  SendLiveAndList(Item(ptPresentation, u"Grace", 3));
  ThxSlideSelector* list = FocusedLiveList();
  ASSERT_TRUE(list) << "the live list takes the focus";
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

TEST_F(MainSlideLists, AStripSlideOfAnotherItemSendsItLiveOneOfTheLiveItemSwitchesSlides) {
  TFrame_ContiguousSelector* strip = OpenStrip();
  ASSERT_TRUE(strip) << "the strip lists the schedule's three items";
  // Nothing live yet: the item of the slide goes live from that slide.
  ASSERT_TRUE(ClickStrip(*strip, 1, 2));
  ASSERT_TRUE(PumpUntil([&] { return Shows(Live, u"Song 1", 2); })) << FForm->StatusText();
  ThxPresentation* first = CurrentOf(Live);
  // Another slide of the live item: the same copy moves.
  ASSERT_TRUE(ClickStrip(*strip, 1, 1));
  ASSERT_TRUE(PumpUntil([&] { return LiveSlideNo() == 1; })) << FForm->StatusText();
  EXPECT_EQ(CurrentOf(Live), first) << "the live item is not reloaded";
  EXPECT_EQ(CurrentOf(Live)->Title(), u"Song 1");
  // A slide of another item: that item goes live at it.
  ASSERT_TRUE(ClickStrip(*strip, 3, 2));
  ASSERT_TRUE(PumpUntil([&] { return Shows(Live, u"Song 3", 2); })) << FForm->StatusText();
  EXPECT_NE(CurrentOf(Live), first);
  ThxScheduleSelector* schedule = FForm->GetScheduleSelectorCtrl();
  int64_t presID = 0;
  int slideNum = 0;
  schedule->DataSourceSchedule()->GetPresIDAndSlideNumFromIndex(schedule->ItemIndex(), presID, slideNum);
  EXPECT_EQ(presID, schedule->GetPresentationRowID(3)) << "the schedule follows the strip";
}

TEST_F(MainSlideLists, ALiveSongSwitchedFromTheLedgerToThumbnailsIsListed) {
  // Songs show in the ledger view by default: the thumbnail list has not
  // shown anything yet when the operator switches to it.
  ThxPresentation* song = Item(ptSong, u"Ledger Song", 5, 2);
  FForm->Show();
  SendLive(song);
  ASSERT_TRUE(PumpUntil([&] { return Shows(Live, u"Ledger Song", 2); }));
  ASSERT_TRUE(FForm->LedgerViewShown(false)) << "the song opened in the ledger view";
  ThxSlideSelector* list = FForm->SlideSelector_Live;
  FForm->SlideViewSizerChange(false, 50, false);
  ASSERT_FALSE(FForm->LedgerViewShown(false));
  EXPECT_TRUE(list->Visible());
  ASSERT_TRUE(PumpUntil([&] { return list->Count() == 5; }))
      << "the thumbnails list the live song: " << list->Count() << "\n"
      << FForm->StatusText();
  EXPECT_EQ(list->CurrentPresentation()->Title(), u"Ledger Song");
  EXPECT_EQ(list->SelectedIndex(), 2) << "the live slide stays selected";
}

TEST_F(MainSlideLists, TheStripMarksAPreviewedItemAsNextAndTheMarkGoesWhenItGoesLive) {
  TFrame_ContiguousSelector* strip = OpenStrip();
  ASSERT_TRUE(strip) << "the strip lists the schedule's three items";
  ASSERT_TRUE(ClickStrip(*strip, 1, 2));
  ASSERT_TRUE(PumpUntil([&] { return Shows(Live, u"Song 1", 2); })) << FForm->StatusText();
  ASSERT_TRUE(Focus(*strip->Items(0)->SlideSelectorSchedule)) << "the strip keeps the focus";
  ThxScheduleSelector* schedule = FForm->GetScheduleSelectorCtrl();
  auto listOf = [&](int Item) { return strip->Items(Item - 1)->SlideSelectorSchedule; };
  auto marked = [&](int Item) {
    return strip->Items(Item - 1)->ImagePanel_Next->Pictures().Normal().ImageName() == u"nextitem_on";
  };
  // The operator picks the third item while the strip stands on the first:
  // its preview marks it as the next one, from its first slide.
  schedule->SetSelectedIndex(RowOfItem(*schedule, 3));
  FForm->GoLiveSchedule(true);
  EXPECT_EQ(strip->NextSlideSelector(), listOf(3));
  EXPECT_EQ(listOf(3)->NextIndicator(), niFirst);
  EXPECT_EQ(listOf(1)->NextIndicator(), niNone);
  EXPECT_TRUE(marked(3));
  EXPECT_FALSE(marked(1));
  EXPECT_TRUE(strip->ScrollBox->Widget()->updatesEnabled()) << "the preview's paint lock is released";
  EXPECT_TRUE(Shows(Live, u"Song 1", 2)) << "a preview sends nothing live";
  // Sent live, it is no longer the next item.
  FForm->GoLiveSchedule(false);
  ASSERT_TRUE(PumpUntil([&] { return Shows(Live, u"Song 3", 1); })) << FForm->StatusText();
  EXPECT_EQ(strip->NextSlideSelector(), nullptr);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(listOf(i)->NextIndicator(), niNone) << "item " << i;
  EXPECT_TRUE(strip->ScrollBox->Widget()->updatesEnabled());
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
