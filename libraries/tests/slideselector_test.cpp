// The slide lists: the thumbnail geometry and duration texts, the rows'
// label colours (walked back over untitled slides, never recursively) and
// placeholders over a stand-in data source, and the presentation list's
// edits on the listed copy's undo stack.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../../controls/tests/test_app.h"
#include "../../storage/tests/loader_services.h"
#include "HX.DataSet.h"
#include "HX.SelectorTestControl.h"
#include "HX.Canvas.h"
#include "HX.ThemeColors.h"
#include "HX.UndoStack.h"
#include "HXctrl.SelectorLayout.h"
#include "HXctrl.SelectorViews.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsQuickInfo.h"
#include "ZV.SongLabels.h"
#include "ZVctrl.SlideSelector.VCL.h"
#include "ZVctrl.SlideSelectorSchedule.VCL.h"

namespace zv {
namespace {

// The thumbnail is rendered 192 high with the output's aspect ratio, while the zoom changes the
// picture drawn from it and nothing else. The expected picture heights run from 64 at zoom 0 to
// 192 at zoom 100, a span of 128.
TEST(SlideThumbGeometry, RendersAt192HighScaledWhateverTheZoom) {
  struct Case {
    int W, H, Zoom, ThumbW, ThumbH, PicW, PicH;
  };
  // Worked through for 1920x1080 at zoom 52: 1920 * 192 / 1080 gives a width of 341. 52% of 128 is
  // 66.56, rounded to 67, so the picture is 64 + 67 = 131 high and 131 * 341 / 192, rounded to
  // 233, wide.
  for (const Case& c : {Case{640, 480, 52, 256, 192, 175, 131}, Case{1920, 1080, 52, 341, 192, 233, 131},
                        Case{640, 480, 0, 256, 192, 85, 64}, Case{640, 480, 100, 256, 192, 256, 192}}) {
    const ThxSlideThumbGeometry g = SlideThumbGeometry(c.Zoom, 1.0, c.W, c.H);
    EXPECT_EQ(g.ThumbWidth, c.ThumbW) << c.W << "x" << c.H;
    EXPECT_EQ(g.ThumbHeight, c.ThumbH) << c.W << "x" << c.H;
    EXPECT_EQ(g.PictureWidth, c.PicW) << c.Zoom;
    EXPECT_EQ(g.PictureHeight, c.PicH) << c.Zoom;
  }
  // Rest is the part of the zoom span in use, taken after rounding to whole pixels: 67 of 128, not
  // 0.52. The exact comparison fails if the rounding step is dropped.
  EXPECT_DOUBLE_EQ(SlideThumbGeometry(52, 1.0, 640, 480).Rest, 67.0 / 128);
}

TEST(SlideDurationText, MinutesBelowAnHourHoursAbove) {
  // The pairs sit on both sides of the format change: 3599 seconds still fits minutes and seconds,
  // 3600 needs an hour digit. 3725 is 1 hour, 2 minutes and 5 seconds, where the minutes keep
  // their leading zero.
  const std::pair<int64_t, const char16_t*> cases[] = {
      {0, u"00:00"}, {90, u"01:30"}, {3599, u"59:59"}, {3600, u"1:00:00"}, {3725, u"1:02:05"}};
  // SlideDurationText takes units of 100 nanoseconds, so one second is 10000000 of them.
  for (const auto& [seconds, text] : cases) EXPECT_EQ(SlideDurationText(seconds * 10000000), text) << seconds;
}

// A slide list over canned quick infos.
class TCannedSlideList;

// Answers from the owning list's Infos vector instead of a presentation. Row ids are the 1-based
// positions in that vector, so a slide index and its row id are the same number.
class TCannedSource : public ThxDataSourceSlideBase {
 public:
  TCannedSource(TCannedSlideList* List);
  // The thread, the options, the revision number and the hash are ignored, because the canned rows
  // do not depend on them.
  void LoadRowIDs(ThxThread*, ThxSelectorRefreshOptions, ThxDataSourceData& NewData, int32_t,
                  const std::u16string&) override;
  std::unique_ptr<ThxPresentationsQuickInfo> GetSlideInfo(int Index) override;
  void LoadThumbnail(int, int, ThxDataSet&, int) override {}
  // Counts the GetSlideInfo calls, so that a test can tell a colour looked up again from one
  // already known.
  int InfoCalls = 0;

 private:
  // A plain back pointer: the list owns this source, so the source must not outlive it.
  TCannedSlideList* FList;
};

class TCannedSlideList : public ThxSlideSelectorBase {
 public:
  using ThxSlideSelectorBase::ThxSlideSelectorBase;
  // The source reads Infos through its back pointer. Freeing it in this destructor body means it
  // goes while Infos still exists, since members are destroyed after the body has run.
  ~TCannedSlideList() override { FreeDataSource(); }
  std::unique_ptr<ThxDataSourceSlideBase> CreateDataSource() override {
    return std::make_unique<TCannedSource>(this);
  }
  // The cast holds because CreateDataSource above makes no other type of source.
  TCannedSource* Source() const { return static_cast<TCannedSource*>(SlideDataSource()); }
  std::vector<ThxPresentationsQuickInfo> Infos;
};

TCannedSource::TCannedSource(TCannedSlideList* List) : ThxDataSourceSlideBase(List, nullptr), FList(List) {}

void TCannedSource::LoadRowIDs(ThxThread*, ThxSelectorRefreshOptions, ThxDataSourceData& NewData, int32_t,
                               const std::u16string&) {
  // An outline layout hands over a tree and other layouts a flat list. With a root node the rows
  // become its direct children, and the flat id lists are left alone.
  if (ThxSelectorRootNode* root = NewData.RootNode()) {
    for (size_t i = 0; i < FList->Infos.size(); ++i) root->AddChild(int64_t(i + 1));
    return;
  }
  for (size_t i = 0; i < FList->Infos.size(); ++i) NewData.BaseIDs()->Add(int64_t(i + 1));
  // Nothing is filtered here, so the visible rows are the base rows in the same order.
  NewData.VisibleIDs()->Assign(*NewData.BaseIDs());
}

std::unique_ptr<ThxPresentationsQuickInfo> TCannedSource::GetSlideInfo(int Index) {
  // Counted before the range check, so a request for a slide that does not exist shows up in
  // InfoCalls as well.
  ++InfoCalls;
  // Indexes run from 1. Zero or one past the end gives null, which is how the base class learns
  // that there is no such slide.
  if (Index < 1 || Index > int(FList->Infos.size())) return nullptr;
  return std::make_unique<ThxPresentationsQuickInfo>(&FList->Infos[size_t(Index - 1)]);
}

ThxPresentationsQuickInfo Info(const std::u16string& Title, const std::u16string& Content) {
  ThxPresentationsQuickInfo info;
  info.Title = Title;
  info.Content = Content;
  return info;
}

// Shared by the row tests. The label functions and the label table are global to the process, so
// SetUp installs them and TearDown puts empty ones back, or later tests would see these labels.
class CannedSlideList : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    List = std::make_unique<TCannedSlideList>(nullptr);
    List->SetBounds(0, 0, 600, 400);
    // The label table the program loads from the user settings; a label's
    // kind is its word.
    RegisterLabelKindFunctions({[](const std::u16string& a, const std::u16string& b) { return a == b; },
                                [](const std::u16string& a) { return a.substr(0, a.find(u' ')); }});
    // The kind function registered above cuts a title at its first space, so "Verse 1" finds the
    // "Verse" entry. A title without a space is its own kind, because substr with npos keeps the
    // whole string.
    TzvLabelInfos table;
    table.AddLabelInfo(u"Verse", 10, 11, 12, 13, u"86");
    table.AddLabelInfo(u"Chorus", 20, 21, 22, 23, u"67");
    table.AddLabelInfo(u"<empty>", 0x60, 0x61, 0x62, 0x63, u"");
    LabelInfos().TakeList(table);
  }
  void TearDown() override {
    // The list goes first, so nothing of it is left to look up a label once the table is emptied.
    List.reset();
    TzvLabelInfos empty;
    LabelInfos().TakeList(empty);
    RegisterLabelKindFunctions({});
  }
  // Infos has to be filled before this call, because the rows are read while the selector is set
  // up and drained.
  void Show() {
    List->HandleNeeded();
    List->InitSelector();
    test::DrainSelector(*List);
  }
  ThxSlideLabelColors Colors(int Index) {
    // Index counts from 1 and the vector from 0. The info is a local object, so the call works on
    // that and not on the canned row.
    ThxPresentationsQuickInfo info(&List->Infos[size_t(Index - 1)]);
    return List->Source()->LabelColorsOf(Index, info);
  }
  std::unique_ptr<TCannedSlideList> List;
};

bool operator==(const ThxSlideLabelColors& A, const ThxSlideLabelColors& B) {
  return A.BKColor == B.BKColor && A.TXColor == B.TXColor;
}

// Slide 1 has words but nothing above it, so it gets the empty label's colours. Slide 3 has words
// and no title and takes the Chorus colours from slide 2. Slide 4 has neither title nor words, so
// it does not inherit although coloured slides stand above it.
TEST_F(CannedSlideList, AnUntitledSlideWithTextTakesTheColoursAboveButSlideOneNever) {
  List->Infos = {Info(u"", u"words"), Info(u"Chorus", u"words"), Info(u"", u"more"), Info(u"", u"")};
  Show();
  ASSERT_EQ(List->Count(), 4);
  const std::unique_ptr<TzvLabelInfo> chorus = GetSongLabelInfo(u"Chorus", 0, false);
  ASSERT_NE(chorus, nullptr);
  const std::unique_ptr<TzvLabelInfo> empty = GetEmptyLabelInfo();
  // Label colours are resolved against the interface colour of the current theme, so the expected
  // values are computed with it rather than written as constants.
  const int ic = ThemeColors().InterfaceColor();
  const ThxSlideLabelColors chorusColors{chorus->BKColor(ic), chorus->TXColor(ic)};
  // GetEmptyLabelInfo may give null, in which case default colours are expected.
  const ThxSlideLabelColors emptyColors =
      empty ? ThxSlideLabelColors{empty->BKColor(ic), empty->TXColor(ic)} : ThxSlideLabelColors{};
  EXPECT_TRUE(Colors(1) == emptyColors);
  EXPECT_TRUE(Colors(2) == chorusColors);
  EXPECT_TRUE(Colors(3) == chorusColors);
  EXPECT_TRUE(Colors(4) == emptyColors);
}

// One titled slide is followed by 5000 untitled ones. The walk has to be a loop, since a recursion
// this deep could exhaust the stack, and it has to store what it finds, or colouring the list
// would cost a walk per row.
TEST_F(CannedSlideList, FiveThousandUntitledSlidesWalkBackOnce) {
  List->Infos.push_back(Info(u"Verse 1", u"first"));
  for (int i = 0; i < 5000; ++i) List->Infos.push_back(Info(u"", u"text"));
  Show();
  const ThxSlideLabelColors verse = Colors(1);
  List->Source()->InfoCalls = 0;
  EXPECT_TRUE(Colors(5001) == verse);
  // Slide 5001's own info is passed in by Colors, so the walk asks for slides 5000 down to 1,
  // which is 5000 calls.
  EXPECT_EQ(List->Source()->InfoCalls, 5000);
  // The rows passed on the way are known now.
  List->Source()->InfoCalls = 0;
  // Zero calls for these rows shows that the walk stored the colour for the slides it passed, and
  // not just for the one asked about.
  for (int i = 2; i <= 5001; ++i) EXPECT_TRUE(Colors(i) == verse) << i;
  EXPECT_EQ(List->Source()->InfoCalls, 0);
}

TEST_F(CannedSlideList, RowsCarryNumberTitlePlaceholderAndDuration) {
  // A title may span lines, and the row shows just the first one. The second slide is there so
  // that the third has a number unlike the first's.
  List->Infos = {Info(u"Verse 1\nline two", u"words"), Info(u"", u""), Info(u"", u"")};
  List->Infos[2].Duration = 90 * int64_t(10000000);
  Show();
  ThxDataSet first;
  ASSERT_TRUE(List->DataSource()->PrepareRowData(1, {u"slide_no", u"title", u"Content"}, first));
  EXPECT_EQ(first.FieldByName(u"slide_no")->AsInteger(), 1);
  EXPECT_EQ(first.FieldByName(u"title")->AsString(), u"Verse 1");
  // The field was requested as "Content" and is read as "content": the lookup does not depend on
  // case.
  EXPECT_EQ(first.FieldByName(u"content")->AsString(), u"words");
  ThxDataSet third;
  ASSERT_TRUE(List->DataSource()->PrepareRowData(3, {u"title"}, third));
  // Just the title was requested for this row, yet the duration text is there too: 90 seconds as
  // 01:30.
  EXPECT_EQ(third.FieldByName(u"Duration")->AsString(), u"01:30");
  // Preparing a row also sets up the cells of the shared view, so these checks describe row 3, the
  // row prepared last. Preparing another row before them would change the answers.
  auto* title = dynamic_cast<ThxSelectorTextCell*>(List->ViewOfRecType(0)->GetItemByName(u"title"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->EmptyText(), u"Slide 3");
  EXPECT_EQ(title->TextColor(), TColor(0x20000000));
  EXPECT_FALSE(List->ViewOfRecType(0)->GetItemByName(u"VolumeHolder")->Visible());
  EXPECT_TRUE(List->ViewOfRecType(0)->GetItemByName(u"DurationHolder")->Visible());
  ThxDataSet none;
  // Row 4 lies one past the end and is reported by the return value.
  EXPECT_FALSE(List->DataSource()->PrepareRowData(4, {u"title"}, none));
}

// The thumbnail width is derived by dividing by the output's height. A size with height 0 is
// therefore ignored as a whole, and the old output size stays along with the width of 341 computed
// from it.
TEST_F(CannedSlideList, AnOutputWithoutHeightKeepsTheGeometry) {
  List->Infos = {Info(u"", u"")};
  Show();
  List->SetOutputSize(TRect(0, 0, 1920, 1080));
  EXPECT_EQ(List->ThumbWidth(), 341);
  List->SetOutputSize(TRect(0, 0, 1280, 0));
  EXPECT_EQ(List->OutputSize(), TRect(0, 0, 1920, 1080));
  EXPECT_EQ(List->ThumbWidth(), 341);
  EXPECT_EQ(List->ThumbHeight(), 192);
}

// The mode decides which layouts InitSelector builds, so it has to be set before Show. A later
// change is ignored, as the outline would no longer fit the mode.
TEST_F(CannedSlideList, TheEditorModeIsFixedOnceTheOutlineIsBuilt) {
  List->SetEditorMode(emEdit);
  List->Infos = {Info(u"", u"")};
  Show();
  EXPECT_EQ(List->ActiveLayout()->LayoutType(), sltOutline);
  List->SetEditorMode(emNone);
  EXPECT_EQ(List->EditorMode(), emEdit);
  EXPECT_EQ(List->LayoutCount(), 1);
}

// Outside the editor modes two layouts exist side by side, and ShowText picks the active one
// without rebuilding the list.
TEST_F(CannedSlideList, ShowTextSwitchesToTheLedgerLayout) {
  List->Infos = {Info(u"", u"")};
  Show();
  EXPECT_EQ(List->LayoutCount(), 2);
  EXPECT_EQ(List->ActiveLayout()->Name(), u"Thumbnail");
  List->SetShowText(true);
  EXPECT_EQ(List->ActiveLayout()->Name(), u"Ledger");
}

// With 300 slides in a view 400 high the last one is far below the visible part, so painting its
// marker must leave the polygon empty. The first slide is in view and gives a triangle of three
// points.
TEST_F(CannedSlideList, TheNextMarkerIsNotDrawnForAnItemOutOfView) {
  for (int i = 0; i < 300; ++i) List->Infos.push_back(Info(u"", u""));
  Show();
  List->SetNextIndicator(niLast);
  QImage image(600, 400, QImage::Format_ARGB32_Premultiplied);
  {
    // The canvas has a scope of its own, so it is gone before the second one opens on the same
    // image.
    ThxCanvas canvas(image);
    List->PaintOverlay(canvas);
  }
  EXPECT_TRUE(List->NextIndicatorPolygon().empty());
  List->SetNextIndicator(niFirst);
  {
    ThxCanvas canvas(image);
    List->PaintOverlay(canvas);
  }
  ASSERT_EQ(List->NextIndicatorPolygon().size(), 3u);
}

// ---------------------------------------------------------------------------
// The presentation's slide list

class PresentationSlideList : public ::testing::Test {
 protected:
  // The services are set up before the presentation and released after it in TearDown. Slides get
  // row ids 1 to 5, so an order of row ids shows at once which slide went where.
  void SetUp() override {
    test::EnsureApp();
    Services.emplace(ptPresentation, false);
    Source = std::make_unique<ThxPresentation>(ptPresentation);
    for (int i = 0; i < 5; ++i) {
      auto* slide = Source->SlideList().Add(std::make_unique<ThxSlide>(&Source->SlideList()));
      slide->SetRowID(i + 1);
    }
    List = std::make_unique<ThxSlideSelector>(nullptr);
    List->SetBounds(0, 0, 400, 600);
  }
  void TearDown() override {
    // The stack was created on Copy, which the list hands out, so it is emptied while the list is
    // still alive. Stack is null if a test never called Show.
    if (Stack) Stack->Clear();
    List.reset();
    Source.reset();
    Services.reset();
  }
  // The mode comes first because it is fixed once the layouts are built. The undo stack is
  // attached to the list's copy and not to Source, so edits and undo steps in the tests act on the
  // copy.
  void Show(ThxSlideSelectorEditorMode Mode) {
    List->SetEditorMode(Mode);
    List->HandleNeeded();
    List->InitSelector();
    Copy = List->LoadFromPresentation(Source.get(), nullptr, true);
    // In a helper a failed ASSERT returns from the helper alone; the test body carries on with a
    // null Copy.
    ASSERT_NE(Copy, nullptr);
    Stack = ThxUndoStack::Create(Copy);
    Copy->InitUndoStackInfo(Stack);
    test::DrainSelector(*List);
  }
  // Reads the copy itself and not the list's rows, so it shows an edit even before the list has
  // refreshed.
  std::vector<int64_t> Order() {
    std::vector<int64_t> rows;
    for (int i = 0; i < Copy->SlideCount(); ++i) rows.push_back(Copy->Slides(i)->RowID());
    return rows;
  }
  // Items count from 1 and must not be empty, because front() is read. The first one becomes the
  // selected index, and the loop then adds the rest to the selection.
  void Select(const std::vector<int>& Items) {
    List->ClearSelection();
    List->SetSelectedIndex(Items.front());
    for (int i : Items) List->SetSelected(i, true);
  }

  std::optional<test::TLoaderServices> Services;
  std::unique_ptr<ThxPresentation> Source;
  std::unique_ptr<ThxSlideSelector> List;
  // Not owned here: the pointer comes from the list and ends with it.
  ThxPresentation* Copy = nullptr;
  IhxUndoStackPtr Stack;
};

TEST_F(PresentationSlideList, ListsTheCopysSlidesByRowID) {
  Show(emEdit);
  ASSERT_EQ(List->Count(), 5);
  EXPECT_NE(Copy, Source.get());
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(List->DataSource()->GetRowID(i), i);
}

// The target is the item the slides end up in front of. Moving 1 and 2 before 5 gives 3, 4, 1, 2,
// 5, and the moved slides keep their order among themselves in both directions.
TEST_F(PresentationSlideList, MovingTheSelectionIsOneMoveSlideStepPerSlide) {
  struct Case {
    std::vector<int> Selected;
    int Before;
    std::vector<int64_t> Order;
  };
  for (const Case& c : {Case{{1, 2}, 5, {3, 4, 1, 2, 5}}, Case{{4, 5}, 1, {4, 5, 1, 2, 3}}}) {
    // The fixture is set up afresh for each case, so the second one starts from order 1 to 5 with
    // a new undo stack.
    SetUp();
    Show(emEdit);
    Select(c.Selected);
    List->MoveSelectedItems(c.Before);
    EXPECT_EQ(Order(), c.Order);
    EXPECT_EQ(Stack->UndoCaption(), u"Move Slide");
    // Two slides were moved, so two steps are needed to get back. The caption after the first undo
    // is still "Move Slide", which shows that the second step is there.
    Stack->Undo();
    EXPECT_EQ(Stack->UndoCaption(), u"Move Slide");
    Stack->Undo();
    EXPECT_EQ(Order(), (std::vector<int64_t>{1, 2, 3, 4, 5}));
    test::DrainSelector(*List);
    TearDown();
  }
}

// In partial mode at least one slide has to stay. A refused deletion changes nothing, while
// deleting two of five goes through.
TEST_F(PresentationSlideList, DeletingAllIsRefusedInPartialMode) {
  Show(emPartial);
  List->SelectAll();
  EXPECT_FALSE(List->CanDelete());
  EXPECT_FALSE(List->DeleteSelectedRows());
  EXPECT_EQ(Copy->SlideCount(), 5);
  Select({2, 3});
  EXPECT_TRUE(List->DeleteSelectedRows());
  EXPECT_EQ(Order(), (std::vector<int64_t>{1, 4, 5}));
}

// The editor mode does allow an empty copy for a moment. The replacement slide is made by the
// change notice after the refresh and not by the deletion, so the count is 0 first and 1 after
// draining.
TEST_F(PresentationSlideList, DeletingTheLastInTheEditorLeavesOneNewSlide) {
  Show(emEdit);
  List->SelectAll();
  ASSERT_TRUE(List->DeleteSelectedRows());
  EXPECT_EQ(Copy->SlideCount(), 0);
  int changes = 0;
  List->OnChange = [&](void*) { ++changes; };
  List->RefreshDataInline(nullptr);
  // The first notice makes the new slide, which posts the second.
  test::DrainSelector(*List);
  test::DrainSelector(*List);
  EXPECT_FALSE(List->WantShowChanged());
  EXPECT_EQ(Copy->SlideCount(), 1);
  EXPECT_EQ(List->Count(), 1);
  // Although two notices run, the handler is told once.
  EXPECT_EQ(changes, 1);
}

// The callback advances Running once per slide it creates, which tells the list what to select
// afterwards. Starting at 2 with two slides, items 2 and 3 end up selected; with no slide created,
// the old selection on item 3 stays.
TEST_F(PresentationSlideList, ADropThatInsertsNothingKeepsTheSelection) {
  Show(emEdit);
  Select({3});
  List->AddFromSource(2, [](ThxPresentation&, int&) {});
  EXPECT_EQ(List->SelectedIndex(), 3);
  List->AddFromSource(2, [](ThxPresentation& P, int& Running) {
    P.CreateSlideAtIndex(Running++, false);
    P.CreateSlideAtIndex(Running++, false);
  });
  EXPECT_EQ(Copy->SlideCount(), 7);
  EXPECT_EQ(List->SelectedCount(), 2);
  EXPECT_TRUE(List->GetSelected(2));
  EXPECT_TRUE(List->GetSelected(3));
}

TEST_F(PresentationSlideList, TheSelectionReachesThePresentation) {
  Show(emEdit);
  Select({2, 4});
  List->DoSelChange();
  // The current slide number counts from 1 like the list's items, while Slides() counts from 0, so
  // items 2 and 4 are Slides(1) and Slides(3).
  EXPECT_EQ(Copy->CurrentSlideNum(), 2);
  EXPECT_TRUE(Copy->Slides(1)->SelectedMark());
  EXPECT_TRUE(Copy->Slides(3)->SelectedMark());
  EXPECT_FALSE(Copy->Slides(2)->SelectedMark());
}

}  // namespace
}  // namespace zv


namespace zv {
namespace {

// Without a schedule list the item's list is empty and answers no rows.
TEST(ScheduleSlideList, WithoutAScheduleListItShowsNothingAndKeepsTheItem) {
  test::EnsureApp();
  ThxSlideSelectorSchedule list(nullptr);
  list.SetBounds(0, 0, 300, 200);
  EXPECT_EQ(list.EditorMode(), emPartial);
  EXPECT_TRUE(list.NoSelectionValid());
  list.HandleNeeded();
  list.InitSelector();
  // The item's id and hash are remembered even though there is no schedule to read rows from.
  list.Refresh(7, u"hash");
  test::DrainSelector(list);
  EXPECT_EQ(list.PresRowID(), 7);
  EXPECT_EQ(list.Hash(), u"hash");
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.SlideNumToRowID(1), 0);
  // The schedule list was already null, so this is no change and the item is kept. Going from a
  // real list to null does forget it.
  list.SetScheduleSelector(nullptr);
  EXPECT_EQ(list.PresRowID(), 7);
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST_F(PresentationSlideList, UpdatePresentationDoesNothingWhileItsOwnChangeNoticeRuns) {
  Show(emEdit);
  Select({2});
  int updates = 0;
  // The handler changes the source and calls back into the list. Without a guard the nested update
  // would merge row 99 while the notice for the move is still running.
  List->OnChange = [&](void*) {
    ++updates;
    Source->SlideList().Add(std::make_unique<ThxSlide>(&Source->SlideList()))->SetRowID(99);
    List->UpdatePresentation(Source.get(), nullptr, true);
  };
  List->MoveSelectedItems(1);
  test::DrainSelector(*List);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(List->Count(), 5) << "the nested update was ignored";
  // Cleared first, or the next update's notice would add yet another slide to the source.
  List->OnChange = nullptr;
  List->UpdatePresentation(Source.get(), nullptr, true);
  test::DrainSelector(*List);
  EXPECT_EQ(List->Count(), 6) << "the same presentation merged in";
  // The same source is merged into the existing copy, so pointers to the copy stay valid.
  EXPECT_EQ(List->CurrentPresentation(), Copy);
}

// A presentation other than the one loaded replaces the rows instead of being merged: one row with
// id 7 remains and none of the five.
TEST_F(PresentationSlideList, AnotherPresentationIsLoadedAfresh) {
  Show(emEdit);
  ThxPresentation other(ptPresentation);
  other.SlideList().Add(std::make_unique<ThxSlide>(&other.SlideList()))->SetRowID(7);
  List->UpdatePresentation(&other, nullptr, true);
  test::DrainSelector(*List);
  ASSERT_EQ(List->Count(), 1);
  EXPECT_EQ(List->DataSource()->GetRowID(1), 7);
}

TEST_F(PresentationSlideList, ANewSlideGoesAfterTheSelectedOneAndIsSelected) {
  Show(emEdit);
  Select({2});
  List->AddSlide();
  EXPECT_EQ(Copy->SlideCount(), 6);
  // The list already shows the new row without a drain, so AddSlide can select it at once as item
  // 3, behind the selected item 2.
  EXPECT_EQ(List->Count(), 6);
  EXPECT_EQ(List->SelectedIndex(), 3);
  EXPECT_EQ(Copy->Slides(2)->RowID(), List->DataSource()->GetRowID(3));
  EXPECT_TRUE(List->WantShowChanged());
}

TEST_F(PresentationSlideList, ThePresentationsSelectionReachesTheList) {
  Show(emEdit);
  for (int i = 0; i < Copy->SlideCount(); ++i) Copy->Slides(i)->SetSelectedMark(false);
  Copy->SetCurrentSlideNumLow(4);
  Copy->Slides(1)->SetSelectedMark(true);
  Copy->Slides(3)->SetSelectedMark(true);
  List->UpdateSelectorSelected(Copy);
  EXPECT_EQ(List->SelectedIndex(), 4);
  EXPECT_TRUE(List->GetSelected(2));
  EXPECT_TRUE(List->GetSelected(4));
  EXPECT_FALSE(List->GetSelected(1));
  // The lock count is back at zero, so the update leaves no selection lock behind.
  EXPECT_EQ(List->LockSelChange(), 0);
}

TEST_F(PresentationSlideList, AThemeWhoseFirstSlideIsTheMasterListsTheOthersBelowIt) {
  // Set on the source before Show, because Show makes the copy that the list looks at.
  Source->Slides(0)->SetUID(u"MASTER");
  List->SetThemeEditor(true);
  Show(emThemeEdit);
  EXPECT_TRUE(List->HasMaster());
  ASSERT_EQ(List->Count(), 5);
  ThxSelectorRootNode* root = List->DataSource()->Data()->RootNode();
  // The master is the single top node and the other four slides are its children, yet the list
  // counts 1 + 4 = 5 rows because the children are listed as well.
  ASSERT_EQ(root->ChildCount(), 1);
  EXPECT_EQ(root->Children(0)->RowID(), 1);
  EXPECT_EQ(root->Children(0)->ChildCount(), 4);
  EXPECT_EQ(List->DataSource()->GetRecType(1), 1) << "drawn with the Master view";
  EXPECT_EQ(List->DataSource()->GetRecType(2), 0);
}

TEST_F(PresentationSlideList, ALabelJumpOnAnEmptyListSelectsNothing) {
  Source->SlideList().Clear();
  Show(emNone);
  ASSERT_EQ(List->Count(), 0);
  for (uint16_t key : {uint16_t(u'1'), uint16_t(platform::VK_RETURN)}) {
    uint16_t k = key;
    List->ProcessKeyDown(k, 0);
  }
  // Items count from 1, so an index of 0 means that nothing is selected.
  EXPECT_EQ(List->SelectedIndex(), 0);
  EXPECT_EQ(List->SelectedCount(), 0);
}

// The digit alone is just collected; Enter completes the number, so the two keys together jump to
// slide 4.
TEST_F(PresentationSlideList, ADigitAndEnterJumpToThatSlide) {
  Show(emNone);
  for (uint16_t key : {uint16_t(u'4'), uint16_t(platform::VK_RETURN)}) {
    uint16_t k = key;
    List->ProcessKeyDown(k, 0);
  }
  EXPECT_EQ(List->SelectedIndex(), 4);
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// A presentation of several hundred slides, as long services have.
TEST_F(PresentationSlideList, FourHundredSlidesMoveAndDeleteByRowID) {
  for (int i = 6; i <= 400; ++i) Source->SlideList().Add(std::make_unique<ThxSlide>(&Source->SlideList()))->SetRowID(i);
  Show(emEdit);
  ASSERT_EQ(List->Count(), 400);
  Select({399, 400});
  List->MoveSelectedItems(1);
  EXPECT_EQ(Order()[0], 399);
  EXPECT_EQ(Order()[1], 400);
  EXPECT_EQ(Order()[2], 1);
  // After the move the order is 399, 400, 1 to 398, so the last position holds row 398.
  EXPECT_EQ(Order()[399], 398);
  std::vector<int> half;
  for (int i = 1; i <= 200; ++i) half.push_back(i);
  // Items 1 to 200 are now rows 399, 400 and 1 to 198. Deleting them leaves 199 to 398, which is
  // why the first row must be 199. Deleting by item number in the original order would leave 201
  // first.
  Select(half);
  ASSERT_TRUE(List->DeleteSelectedRows());
  List->RefreshDataInline(nullptr);
  test::DrainSelector(*List);
  EXPECT_EQ(Copy->SlideCount(), 200);
  EXPECT_EQ(List->Count(), 200);
  EXPECT_EQ(List->DataSource()->GetRowID(1), 199);
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// The media list's side as a stand-in: Count selected files, each one new
// slide between slides, or onto the target slide.
class TMediaSource : public IhxSlideMediaSource {
 public:
  int SelectedMediaCount() override { return Count; }
  void AddSelectedToPresentationAtIndex(ThxPresentation& P, int& Index, ThxSlide* Target, bool DropNew) override {
    // Row ids in these tests start at 1, so 0 can stand for a call without a target slide.
    Targets.push_back(Target ? Target->RowID() : 0);
    // A file dropped onto a slide makes no new slide; the call is just recorded.
    if (!DropNew && Target) return;
    for (int i = 0; i < Count; ++i) P.CreateSlideAtIndex(Index++, false);
  }
  int Count = 0;
  std::vector<int64_t> Targets;
};

// Lets a test choose where the drop lands, since no real mouse drag takes place.
class TBetweenSlideList : public ThxSlideSelector {
 public:
  using ThxSlideSelector::ThxSlideSelector;
  bool DropBetweenItems() const override { return Between; }
  bool Between = false;
};

TEST_F(PresentationSlideList, MediaGoesOntoTheDroppedSlideOrBetweenSlides) {
  // Replaces the list from SetUp and has to come before Show, which takes Copy from whatever list
  // is there.
  List = std::make_unique<TBetweenSlideList>(nullptr);
  List->SetBounds(0, 0, 400, 600);
  Show(emEdit);
  auto* list = static_cast<TBetweenSlideList*>(List.get());
  TMediaSource media;
  media.Count = 2;
  list->AddMedia(&media, 3);
  // One slide can take a single file, so the list stops here without calling the source.
  EXPECT_TRUE(media.Targets.empty()) << "two files onto a slide";
  media.Count = 1;
  list->AddMedia(&media, 3);
  EXPECT_EQ(media.Targets, std::vector<int64_t>{3}) << "onto the third slide";
  EXPECT_EQ(Copy->SlideCount(), 5);
  list->Between = true;
  media.Count = 2;
  list->AddMedia(&media, 3);
  EXPECT_EQ(Copy->SlideCount(), 7);
  // The two new slides take positions 3 and 4 and become the whole selection.
  EXPECT_TRUE(List->GetSelected(3));
  EXPECT_TRUE(List->GetSelected(4));
  EXPECT_EQ(List->SelectedCount(), 2);
}

}  // namespace
}  // namespace zv
