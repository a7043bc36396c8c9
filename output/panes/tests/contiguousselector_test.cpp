// The contiguous schedule strip over a real schedule list and package
// database: the empty strip, frames kept across a reorder without asking
// the schedule, a changed item refreshed, the live mark, the next marker,
// drops routed by their source and flags, a header moved last through the
// spacer, a schedule reload during a header drag, the drop marker, the
// auto-scroll steps and the view sizer.
#include <gtest/gtest.h>

#include <QWidget>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "HX.PictureHelper.h"
#include "HXctrl.ImagePanel.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.ScrollBox.VCL.h"
#include "strip_support.h"
#include "test_app.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// A library list offering its rows to the schedule: records that the
// strip handed it on (the schedule list asks for the rows first).
class TFakeLibrary : public ThxComponent, public IhxSchedulePresentationSource {
 public:
  explicit TFakeLibrary(ThxPresentationType Folder) : ThxComponent(nullptr), FFolder(Folder) {}
  std::vector<int64_t> SelectedPresentationRowIDs() override {
    ++Asked;
    return {};
  }
  ThxSQLDB* PresentationLibraryDB() override { return nullptr; }
  ThxPresentationType FolderType() override { return FFolder; }
  int Asked = 0;

 private:
  ThxPresentationType FFolder;
};

class TFakeSongs : public ThxComponent, public IhxScheduleSongSource {
 public:
  TFakeSongs() : ThxComponent(nullptr) {}
  std::vector<int64_t> SelectedSongRowIDs() override {
    ++Asked;
    return {};
  }
  std::string SongDataPath() override { return {}; }
  void AddSelectedToPresentationAtIndex(ThxPresentation&, int) override {}
  int Asked = 0;
};

class ContiguousStrip : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::StartStripServices(); }
  static void TearDownTestSuite() { test::EndStripServices(); }
  void SetUp() override {
    test::EnsureApp();
    std::filesystem::create_directories(FDir.file("schedule"));
    FRig = std::make_unique<test::TStripRig>();
    FRig->Strip.CursorPos = [this] { return FCursor; };
  }
  void TearDown() override { FRig.reset(); }
  std::vector<int64_t> Make(const std::vector<std::pair<std::u16string, int>>& Items) {
    const std::vector<int64_t> ids = test::WriteStripSchedule(FDir.file("schedule/main.db"), Items);
    EXPECT_TRUE(FRig->Open(FDir.file("schedule/main.db"), FDir.file("schedule")));
    return ids;
  }
  TFrame_ContiguousSelector& Strip() { return FRig->Strip; }
  std::vector<TFrame_ContiguousSelectorItem*> Frames() {
    std::vector<TFrame_ContiguousSelectorItem*> frames;
    for (int i = 0; i < Strip().ItemCount(); ++i) frames.push_back(Strip().Items(i));
    return frames;
  }
  TFrame_ContiguousSelectorItem* FrameOf(int64_t RowID) { return Strip().Items(Strip().IndexOfPresRowID(RowID)); }
  // Accepts what Rule answers for the target list (null: a header without item).
  void AcceptDrops(std::function<void(ThxBaseSelector*, bool&, bool&, bool&)> Rule) {
    Strip().OnDragOverEx = [Rule](ThxBaseSelector* Target, ThxComponent*, int, int, int, int, bool& New,
                                  bool& Over, bool& Node) { Rule(Target, New, Over, Node); };
  }

  // Presses the header panel (an item's, or the sticky one) and moves the
  // cursor past the drag distance.
  void BeginHeaderDrag(ThxControl* Header) {
    FCursor = Header->ClientOrigin();
    Strip().LiveHeaderMouseDown(Header, mbLeft, 0, 3, 3);
    FCursor.X += 40;
    Strip().LiveHeaderMouseMove(Header, 0, 43, 3);
  }
  void BeginHeaderDrag(TFrame_ContiguousSelectorItem* Item) { BeginHeaderDrag(Item->Panel_ToolBar); }
  // The cursor moved over the control's client point while the header drags.
  void DragTo(ThxControl* Over, int X, int Y) {
    const TPoint origin = Over->ClientOrigin();
    FCursor = TPoint(origin.X + X, origin.Y + Y);
    Strip().LiveHeaderMouseMove(Strip().DragObject(), 0, X, Y);
  }

  TPoint FCursor{-100, -100};
  test::TempDir FDir;
  std::unique_ptr<test::TStripRig> FRig;
};

TEST_F(ContiguousStrip, AnEmptyScheduleShowsTheEmptyPanelAndLive) {
  Make({});
  EXPECT_EQ(Strip().ItemCount(), 0);
  EXPECT_TRUE(Strip().Panel_Empty->Visible());
  EXPECT_FALSE(Strip().Panel_Main->Visible());
  EXPECT_EQ(Strip().Label_ItemNo->Caption(), u"Live");
  EXPECT_FALSE(Strip().ImagePanel_Icon->Visible());
  EXPECT_FALSE(Strip().Label_Title->Visible());
  EXPECT_EQ(Strip().TopFrame(), nullptr);
}

TEST_F(ContiguousStrip, ItemsStackInScheduleOrderUnderTheStickyHeader) {
  const std::vector<int64_t> ids = Make({{u"Amazing Grace", 3}, {u"Be Thou", 2}, {u"Crown Him", 1}});
  ASSERT_EQ(Strip().ItemCount(), 3);
  const std::vector<TFrame_ContiguousSelectorItem*> frames = Frames();
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(frames[k]->PresRowID(), ids[k]);
    EXPECT_EQ(frames[k]->SlideNo(), k + 1);
    EXPECT_EQ(frames[k]->Name(), u"ContiguousSelectorItem" + Utf8ToUtf16(std::to_string(k)));
    EXPECT_EQ(frames[k]->SlideSelectorSchedule->Count(), 3 - k);
    if (k > 0) EXPECT_GE(frames[k]->Top(), frames[k - 1]->Top() + frames[k - 1]->Height());
  }
  EXPECT_EQ(frames[1]->Title(), u"Be Thou");
  EXPECT_TRUE(Strip().Panel_Main->Visible());
  EXPECT_EQ(Strip().TopFrame(), frames[0]);
  EXPECT_EQ(Strip().Label_ItemNo->Caption(), u"1");
  EXPECT_EQ(Strip().Label_Title->Caption(), u"Amazing Grace");
  EXPECT_EQ(Strip().Panel_ToolBarLive->Top(), 0);
  // The spacer lets the last item scroll to the top.
  EXPECT_EQ(Strip().Panel_Spacer->Top(), frames[2]->Top() + frames[2]->Height());
  EXPECT_EQ(Strip().Panel_Spacer->Height(),
            std::max(0, Strip().ScrollBox->ClientHeight() - frames[2]->Height()));
}

TEST_F(ContiguousStrip, AReorderKeepsTheFramesAndAsksTheScheduleNothing) {
  const std::vector<int64_t> ids = Make({{u"A", 2}, {u"B", 2}, {u"C", 2}});
  const std::vector<TFrame_ContiguousSelectorItem*> before = Frames();
  const int asked = Strip().ScheduleQueries();
  FRig->List.MoveSelectedItems({ids[2]}, ThxScheduleDropKind::sdkNew, ids[0], 0, -1);
  FRig->Reload();
  EXPECT_EQ(FRig->Titles(), "C,A,B");
  EXPECT_EQ(Strip().ScheduleQueries(), asked);
  EXPECT_EQ(FrameOf(ids[2]), before[2]);
  EXPECT_EQ(FrameOf(ids[0]), before[0]);
  EXPECT_EQ(FrameOf(ids[2])->SlideNo(), 1);
  EXPECT_EQ(FrameOf(ids[0])->SlideNo(), 2);
  EXPECT_EQ(Frames().front(), before[2]);
  EXPECT_EQ(Strip().Label_Title->Caption(), u"C");
}

TEST_F(ContiguousStrip, AChangedItemIsAskedForAgainAndAGoneOneFreed) {
  const std::vector<int64_t> ids = Make({{u"A", 2}, {u"B", 2}});
  TFrame_ContiguousSelectorItem* kept = FrameOf(ids[0]);
  const int asked = Strip().ScheduleQueries();
  // A new layout revision is a new content hash.
  FRig->DB().ExecSQL(
      FormatSQL(u"UPDATE presentation SET title='B2', layout_revision=layout_revision+1, "
                u"thumbnail_desired_rev=thumbnail_desired_rev+1 WHERE rowid=%d", ids[1]));
  FRig->Reload();
  EXPECT_EQ(Strip().ScheduleQueries(), asked + 1);
  EXPECT_EQ(FrameOf(ids[0]), kept);
  EXPECT_EQ(FrameOf(ids[1])->Title(), u"B2");
  FRig->List.DeleteRows({ids[1]});
  FRig->Reload();
  EXPECT_EQ(Strip().ItemCount(), 1);
  EXPECT_EQ(Strip().IndexOfPresRowID(ids[1]), -1);
}

TEST_F(ContiguousStrip, TheLiveMarkFollowsItsItemUnlessTwoSlidesAreSelected) {
  const std::vector<int64_t> ids = Make({{u"A", 3}, {u"B", 3}});
  TFrame_ContiguousSelectorItem* a = FrameOf(ids[0]);
  TFrame_ContiguousSelectorItem* b = FrameOf(ids[1]);
  Strip().SelectLiveIndex(b->Hash(), 2, true, ids[1]);
  EXPECT_EQ(Strip().CurrSlideSelector(), b->SlideSelectorSchedule);
  EXPECT_EQ(b->SlideSelectorSchedule->SelectedIndex(), 2);
  std::u16string hash;
  int64_t pres = 0;
  int slide = 0;
  ASSERT_TRUE(Strip().GetCurrentPresIDAndSlideNum(hash, pres, slide));
  EXPECT_EQ(pres, ids[1]);
  EXPECT_EQ(slide, 2);
  // An unknown hash clears every selection.
  Strip().SelectLiveIndex(u"unknown", 1, true, ids[0]);
  EXPECT_EQ(Strip().SelectedCount(), 0);
  // Two selected slides: the live path leaves the strip alone.
  a->SlideSelectorSchedule->SetMultiSelect(true);
  a->SlideSelectorSchedule->SelectAll();
  ASSERT_GE(Strip().SelectedCount(), 2);
  Strip().SelectLiveIndex(b->Hash(), 1, true, ids[1]);
  EXPECT_EQ(b->SlideSelectorSchedule->SelectedIndex(), 0);
  EXPECT_EQ(Strip().CurrSlideSelector(), b->SlideSelectorSchedule);
  EXPECT_GE(Strip().SelectedCount(), 2);
}

TEST_F(ContiguousStrip, TheNextItemMarkerFollowsTheScheduleSelection) {
  const std::vector<int64_t> ids = Make({{u"A", 1}, {u"B", 2}});
  const int itemRow = FRig->List.DataSourceSchedule()->Data()->RootNode()->IndexOf(ids[1]) + 1;
  FRig->List.SetSelectedIndex(itemRow);
  Strip().UpdateNextItemMarkers();
  EXPECT_EQ(FrameOf(ids[1])->ImagePanel_Next->Pictures().Normal().ImageName(), u"nextitem_on");
  EXPECT_EQ(FrameOf(ids[0])->ImagePanel_Next->Pictures().Normal().ImageName(), u"");
}

TEST_F(ContiguousStrip, AThemeDropsOnAHeaderOnlyOverIt) {
  const std::vector<int64_t> ids = Make({{u"A", 1}, {u"B", 1}});
  TFakeLibrary themes(ptTheme);
  TFrame_ContiguousSelectorItem* b = FrameOf(ids[1]);
  // The main window offers a theme as a drop over an item and nothing else.
  AcceptDrops([](ThxBaseSelector* Target, bool& New, bool& Over, bool&) {
    New = false;
    Over = Target != nullptr;
  });
  bool accept = false;
  Strip().PanelDragOver(b->Panel_ToolBar, &themes, 5, 2, 2, accept);
  EXPECT_TRUE(accept);
  EXPECT_TRUE(Strip().DropOver());
  EXPECT_FALSE(Strip().DropNew());
  EXPECT_TRUE(Strip().DragRectSquare());
  b->Panel_ToolBar->OnDragDrop(b->Panel_ToolBar, &themes, 5, 2);
  EXPECT_EQ(themes.Asked, 1);
  // As an insertion between items a theme is not taken.
  Strip().DoDragDrop(b->Panel_ToolBar, &themes, 5, 2, ids[1], 0, true, false, false);
  EXPECT_EQ(themes.Asked, 1);
  // Over the spacer there is no item to drop over.
  Strip().PanelDragOver(Strip().Panel_Spacer, &themes, 5, 2, 2, accept);
  EXPECT_FALSE(accept);
  EXPECT_TRUE(Strip().DragLineRect().Width() == 0);
}

TEST_F(ContiguousStrip, SongsInsertBetweenItemsButNotAsADropOver) {
  const std::vector<int64_t> ids = Make({{u"A", 1}, {u"B", 1}});
  TFakeSongs songs;
  TFrame_ContiguousSelectorItem* b = FrameOf(ids[1]);
  AcceptDrops([](ThxBaseSelector*, bool& New, bool& Over, bool&) {
    New = true;
    Over = true;
  });
  bool accept = false;
  // The upper half of a header inserts before its item, the lower half drops over it.
  Strip().PanelDragOver(b->Panel_ToolBar, &songs, 5, 1, 2, accept);
  EXPECT_TRUE(Strip().DropNew());
  EXPECT_FALSE(Strip().DragRectSquare());
  Strip().PanelDragOver(b->Panel_ToolBar, &songs, 5, b->Panel_ToolBar->Height() - 1, 2, accept);
  EXPECT_TRUE(Strip().DropOver());
  EXPECT_TRUE(Strip().DragRectSquare());
  Strip().DoDragDrop(b->Panel_ToolBar, &songs, 5, 2, ids[1], 0, false, false, true);
  EXPECT_EQ(songs.Asked, 0);
  Strip().DoDragDrop(b->Panel_ToolBar, &songs, 5, 2, ids[1], 0, true, false, false);
  EXPECT_EQ(songs.Asked, 1);
  EXPECT_TRUE(Strip().DragLineRect().Width() == 0) << "the drop takes the marker away";
}

TEST_F(ContiguousStrip, InsideAListAnInsertionIsOneIntoThatItem) {
  Make({{u"A", 2}});
  AcceptDrops([](ThxBaseSelector*, bool& New, bool& Over, bool& Node) {
    New = true;
    Over = false;
    Node = true;
  });
  bool n = false, o = false, d = false;
  Strip().DoDragOverEx(Strip().Items(0)->SlideSelectorSchedule, nullptr, 1, 1, 1, 2, n, o, d);
  EXPECT_TRUE(n);
  EXPECT_FALSE(d);
}

TEST_F(ContiguousStrip, AHeaderDroppedOnTheSpacerMovesItsItemLast) {
  const std::vector<int64_t> ids = Make({{u"A", 1}, {u"B", 1}, {u"C", 1}});
  AcceptDrops([](ThxBaseSelector*, bool& New, bool&, bool&) { New = true; });
  TFrame_ContiguousSelectorItem* a = FrameOf(ids[0]);
  BeginHeaderDrag(a);
  ASSERT_EQ(Strip().DragObject(), a->Panel_ToolBar);
  ASSERT_NE(Strip().DragImage(), nullptr);
  ASSERT_GT(Strip().Panel_Spacer->Height(), 10);
  // The spacer scrolled into view under the last item.
  Strip().ScrollTo(100000);
  DragTo(Strip().Panel_Spacer, 5, 5);
  EXPECT_TRUE(Strip().DropNew());
  EXPECT_GT(Strip().DragLineRect().Width(), 0);
  Strip().LiveHeaderMouseUp(a->Panel_ToolBar, mbLeft, 0, 5, 5);
  EXPECT_EQ(FRig->Titles(), "B,C,A");
  EXPECT_EQ(Strip().DragObject(), nullptr);
  FRig->Update();
  EXPECT_EQ(Strip().Items(2)->PresRowID(), ids[0]);
}

// A drop edits the schedule list without changing its selection, which is
// what rebuilds the strip otherwise: the strip follows the edit by itself
// (it kept showing the old order, and a song dropped on it was missing,
// until another item was selected in the schedule).
TEST_F(ContiguousStrip, TheStripShowsTheScheduleAsADropLeftIt) {
  const std::vector<int64_t> ids = Make({{u"A", 1}, {u"B", 1}, {u"C", 1}});
  AcceptDrops([](ThxBaseSelector*, bool& New, bool&, bool&) { New = true; });
  TFrame_ContiguousSelectorItem* a = FrameOf(ids[0]);
  BeginHeaderDrag(a);
  Strip().ScrollTo(100000);
  DragTo(Strip().Panel_Spacer, 5, 5);
  Strip().LiveHeaderMouseUp(a->Panel_ToolBar, mbLeft, 0, 5, 5);
  ASSERT_EQ(FRig->Titles(), "B,C,A");
  ASSERT_EQ(Strip().ItemCount(), 3);
  EXPECT_EQ(Strip().Items(0)->PresRowID(), ids[1]);
  EXPECT_EQ(Strip().Items(2)->PresRowID(), ids[0]);
  EXPECT_EQ(Strip().Items(2), a) << "the moved item keeps its frame";
}

TEST_F(ContiguousStrip, AReloadDuringAHeaderDragEndsItWithNoMarkerLeft) {
  const std::vector<int64_t> ids = Make({{u"A", 1}, {u"B", 1}});
  AcceptDrops([](ThxBaseSelector* Target, bool& New, bool& Over, bool&) {
    New = true;
    Over = Target != nullptr;
  });
  TFrame_ContiguousSelectorItem* b = FrameOf(ids[1]);
  BeginHeaderDrag(b);
  ASSERT_EQ(Strip().DragObject(), b->Panel_ToolBar);
  DragTo(FrameOf(ids[1])->Panel_ToolBar, 5, 1);
  ASSERT_GT(Strip().DragLineRect().Width(), 0);
  // The dragged item goes from the schedule meanwhile.
  FRig->List.DeleteRows({ids[1]});
  FRig->Reload();
  EXPECT_EQ(Strip().DragObject(), nullptr);
  EXPECT_EQ(Strip().MouseDownObject(), nullptr);
  EXPECT_EQ(Strip().DragLineRect().Width(), 0);
  // The release that follows drops nothing and touches no freed panel.
  Strip().LiveHeaderMouseUp(Strip().Panel_ToolBarLive, mbLeft, 0, 3, 3);
  EXPECT_EQ(FRig->Titles(), "A");
  EXPECT_FALSE(Strip().DragScrollTimerRunning());
}

// The sticky header stands for the item it mirrors: once a reload frees
// that item, a drag or a press of the header is gone with it, and does not
// pass to the item the header mirrors next.
TEST_F(ContiguousStrip, AReloadFreeingTheStickyHeadersItemEndsItsDragAndPress) {
  // Tall enough that the four items show at once.
  Strip().SetBounds(0, 0, 320, 1000);
  const std::vector<int64_t> ids = Make({{u"A", 1}, {u"B", 1}, {u"C", 1}, {u"D", 1}});
  AcceptDrops([](ThxBaseSelector*, bool& New, bool&, bool&) { New = true; });
  ASSERT_EQ(Strip().TopFrame(), FrameOf(ids[0]));
  BeginHeaderDrag(Strip().Panel_ToolBarLive);
  ASSERT_EQ(Strip().DragObject(), Strip().Panel_ToolBarLive);
  DragTo(FrameOf(ids[3])->Panel_ToolBar, 5, 1);
  ASSERT_GT(Strip().DragLineRect().Width(), 0);
  FRig->List.DeleteRows({ids[0]});
  FRig->Reload();
  EXPECT_EQ(Strip().TopFrame(), FrameOf(ids[1]));
  EXPECT_EQ(Strip().DragObject(), nullptr);
  EXPECT_EQ(Strip().MouseDownObject(), nullptr);
  EXPECT_EQ(Strip().DragLineRect().Width(), 0);
  // The release over D's header moves nothing (B would go before D).
  Strip().LiveHeaderMouseUp(Strip().Panel_ToolBarLive, mbLeft, 0, 5, 1);
  EXPECT_EQ(FRig->Titles(), "B,C,D");

  // A press not yet a drag.
  FCursor = Strip().Panel_ToolBarLive->ClientOrigin();
  Strip().LiveHeaderMouseDown(Strip().Panel_ToolBarLive, mbLeft, 0, 3, 3);
  ASSERT_EQ(Strip().MouseDownObject(), Strip().Panel_ToolBarLive);
  FRig->List.DeleteRows({ids[1]});
  FRig->Reload();
  EXPECT_EQ(Strip().TopFrame(), FrameOf(ids[2]));
  EXPECT_EQ(Strip().MouseDownObject(), nullptr);
  FCursor.X += 40;
  Strip().LiveHeaderMouseMove(Strip().Panel_ToolBarLive, 0, 43, 3);
  EXPECT_EQ(Strip().DragObject(), nullptr) << "the move starts no drag of C";
}

// A drag of the sticky header takes the item it shows when the drag
// starts; the strip scrolling on under the drag changes what the header
// shows, not what is dropped.
TEST_F(ContiguousStrip, TheStickyHeadersDragMovesTheItemItTookAfterTheStripScrolled) {
  const std::vector<int64_t> ids = Make({{u"A", 1}, {u"B", 1}, {u"C", 1}});
  AcceptDrops([](ThxBaseSelector*, bool& New, bool&, bool&) { New = true; });
  ASSERT_EQ(Strip().TopFrame(), FrameOf(ids[0]));
  BeginHeaderDrag(Strip().Panel_ToolBarLive);
  ASSERT_EQ(Strip().DragObject(), Strip().Panel_ToolBarLive);
  // The spacer scrolls into view; the header shows the last item now.
  Strip().ScrollTo(100000);
  ASSERT_NE(Strip().TopFrame(), FrameOf(ids[0]));
  DragTo(Strip().Panel_Spacer, 5, 5);
  ASSERT_TRUE(Strip().DropNew());
  Strip().LiveHeaderMouseUp(Strip().Panel_ToolBarLive, mbLeft, 0, 5, 5);
  EXPECT_EQ(FRig->Titles(), "B,C,A");
}

TEST_F(ContiguousStrip, TheViewSizerButtonStepsThroughTheSizes) {
  Make({{u"A", 2}});
  EXPECT_EQ(Strip().UserZoom(), 52);
  EXPECT_EQ(Strip().ViewSizerIcon(), u"view_medium");
  Strip().ToolButton_LiveSelectorViewSizerClick();
  EXPECT_EQ(Strip().UserZoom(), 0);
  EXPECT_EQ(Strip().ViewSizerIcon(), u"view_small");
  EXPECT_EQ(Strip().Items(0)->SlideSelectorSchedule->UserZoom(), 0);
  Strip().ToolButton_LiveSelectorViewSizerClick();
  EXPECT_EQ(Strip().UserZoom(), 100);
  Strip().ToolButton_LiveSelectorViewSizerClick();
  EXPECT_EQ(Strip().UserZoom(), 50);
  Strip().SetShowText(true);
  EXPECT_TRUE(Strip().Items(0)->SlideSelectorSchedule->ShowText());
  // What the settings store reads and writes, under the strip's name.
  IzvZoomTextList& stored = Strip();
  EXPECT_EQ(stored.GetName(), u"ContiguousSelector");
  stored.SetUserZoom(20);
  EXPECT_EQ(Strip().Items(0)->SlideSelectorSchedule->UserZoom(), 20);
  EXPECT_EQ(Strip().ViewSizerIcon(), u"view_small");
  EXPECT_TRUE(stored.GetShowText());
}

TEST_F(ContiguousStrip, TheNextIndicatorGoesOnlyOnTheNextList) {
  const std::vector<int64_t> ids = Make({{u"A", 2}, {u"B", 2}});
  Strip().SetNextIndicator(niFirst);
  EXPECT_EQ(FrameOf(ids[0])->SlideSelectorSchedule->NextIndicator(), niNone);
  Strip().SetNextIndicator(niNone);
  EXPECT_EQ(Strip().NextSlideSelector(), nullptr);
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST_F(ContiguousStrip, ADragNearTheEdgesScrollsTheStripByTheZoneSteps) {
  std::vector<std::pair<std::u16string, int>> items;
  for (int i = 0; i < 12; ++i) items.push_back({u"Item " + Utf8ToUtf16(std::to_string(i)), 4});
  Make(items);
  ThxScrollBoxBar& bar = Strip().ScrollBox->VertScrollBar();
  ASSERT_TRUE(bar.IsScrollBarVisible());
  BeginHeaderDrag(Strip().Items(0));
  ASSERT_NE(Strip().DragObject(), nullptr);
  EXPECT_TRUE(Strip().DragScrollTimerRunning());
  const TPoint origin = Strip().ScrollBox->ClientOrigin();
  const int bottom = origin.Y + Strip().ScrollBox->ClientHeight();
  // One pixel inside the bottom edge: (9 div 2) + 1.
  FCursor = TPoint(origin.X + 20, bottom - 1);
  Strip().DragScrollTimerTick();
  EXPECT_EQ(bar.Position(), 5);
  Strip().DragScrollTimerTick();
  EXPECT_EQ(bar.Position(), 10);
  // At the top edge itself: one step back.
  FCursor = TPoint(origin.X + 20, origin.Y);
  Strip().DragScrollTimerTick();
  EXPECT_EQ(bar.Position(), 9);
  // The middle does not scroll; outside the strip the timer stops.
  FCursor = TPoint(origin.X + 20, origin.Y + 100);
  Strip().DragScrollTimerTick();
  EXPECT_EQ(bar.Position(), 9);
  FCursor = TPoint(origin.X - 50, origin.Y + 100);
  Strip().DragScrollTimerTick();
  EXPECT_FALSE(Strip().DragScrollTimerRunning());
  Strip().LiveHeaderMouseUp(Strip().Items(0)->Panel_ToolBar, mbLeft, 0, 0, 0);
  EXPECT_EQ(Strip().DragObject(), nullptr);
}

}  // namespace
}  // namespace zv
