// Editing the schedule through the list: rows moved up and down, items and
// slides deleted (each item's gaps closed on their own), rows dragged to
// reorder, split or merge items, library drops that are refused, files
// dropped from the desktop, items rebuilt from an edited presentation (each
// copy with its own rows), slide duplicates, slide-less items removed at a
// refresh and a move that the database refuses.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "../../foundation/tests/scripted_dialogs.h"
#include "../../storage/tests/powerpoint_resource_double.h"
#include "HX.DataSet.h"
#include "HX.Files.h"
#include "HX.SQLiteDB.h"
#include "HX.SelectorTestControl.h"
#include "HX.Strings.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsFile.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ScheduleTestList.h"
#include "test_app.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// A song list whose rows are given; counts what the schedule asks of it.
class TSongSource : public IhxScheduleSongSource {
 public:
  explicit TSongSource(std::vector<int64_t> Rows) : FRows(std::move(Rows)) {}
  std::vector<int64_t> SelectedSongRowIDs() override { return FRows; }
  std::string SongDataPath() override { return DataPath; }
  // Counts the call and ignores both arguments, so a test can tell a drop that was refused
  // (Inserts stays 0) from one that went on to insert song slides.
  void AddSelectedToPresentationAtIndex(ThxPresentation&, int) override { ++Inserts; }
  std::string DataPath;
  int Inserts = 0;

 private:
  std::vector<int64_t> FRows;
};

// A presentation library list over a library file; counts nothing, the
// schedule reads the library itself.
class TPresentationSource : public IhxSchedulePresentationSource {
 public:
  // The row ids are moved in, but the database is kept as a reference. It has to outlive this
  // source, so a test declares the library first and the sources after it.
  TPresentationSource(std::vector<int64_t> Rows, ThxSQLDB& DB) : FRows(std::move(Rows)), FDB(DB) {}
  std::vector<int64_t> SelectedPresentationRowIDs() override { return FRows; }
  // Hands out the address of the test's own database. Ownership stays with the test, so the caller
  // must not delete it.
  ThxSQLDB* PresentationLibraryDB() override { return &FDB; }
  ThxPresentationType FolderType() override { return ptPresentation; }

 private:
  std::vector<int64_t> FRows;
  ThxSQLDB& FDB;
};

// A test gets its own list, dialog recorder and temporary folder, while the services are shared by
// the whole suite. The helpers write and read the schedule database directly and drive the list by
// row id, so a check on titles or order indexes looks at what was stored and not at what the list
// displays.
class ScheduleEdit : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Made before the first test builds its list and kept until the suite ends. It is a raw static
    // pointer because the suite hooks are static and have no fixture object to hold it.
    FServices = new test::TScheduleListServices();
  }
  static void TearDownTestSuite() {
    delete FServices;
    // Cleared so that a repeated run of the suite in the same process starts from null again.
    FServices = nullptr;
  }
  void SetUp() override {
    test::EnsureApp();
    // Registered before the list exists, so message boxes raised by an edit land in Shown, where a
    // test can count them.
    Dialog = test::ScriptedMessageDlg::Register();
    List = std::make_unique<ThxScheduleSelector>(nullptr);
    List->SetBounds(0, 0, 400, 600);
    List->HandleNeeded();
  }
  // Closes the schedule and drains the list while it is still alive, then destroys the list before
  // the dialog recorder it may report to. The temporary folder is a member and goes after this.
  void TearDown() override {
    if (List) {
      List->CloseSchedule();
      test::DrainSelector(*List);
    }
    List.reset();
    Dialog.reset();
  }

  // Dereferences the data source's database without a check, so a schedule must be open first,
  // through MakeSchedule or, in the desktop drop test, through AddFilesFromList.
  ThxSQLDB& DB() { return *List->DataSourceSchedule()->DB(); }
  // Brings the list in line with rows written behind its back. The first drain lets the items
  // arrive, so there is something to expand; the second lets the slide rows arrive. Afterwards row
  // indexes count items and slides together: with an item of three slides on top, index 1 is the
  // item and 2 to 4 are its slides.
  void Reload() {
    List->RefreshData();
    test::DrainSelector(*List);
    List->ExpandAllItems();
    test::DrainSelector(*List);
  }
  // A new schedule of items named by Titles, each with the slide count.
  std::vector<int64_t> MakeSchedule(const std::vector<std::pair<std::u16string, int>>& Items,
                                    ThxPresentationType Type = ptPresentation) {
    // An EXPECT, because gtest's ASSERT macros return without a value and cannot be used in a
    // function that returns a vector.
    EXPECT_TRUE(List->CreateNewSchedule());
    std::vector<int64_t> ids;
    // The loop index becomes the order index, so a schedule starts out contiguous from 0 and
    // ids[n] is the item at place n. The rows bypass the list, which is why Reload follows and why
    // the schedule does not count as modified yet.
    for (size_t i = 0; i < Items.size(); ++i)
      ids.push_back(test::WriteScheduleItem(DB(), Type, Items[i].first, Items[i].second, int(i)));
    Reload();
    return ids;
  }
  // Joins the titles of the top-level rows by order index, for example "A,B,C". Rows at other
  // group levels are left out, so a theme stored in the same table does not show up here.
  std::string Titles() {
    std::string out;
    std::unique_ptr<ThxDataSet> rows =
        DB().ExecSQLResultTable(u"SELECT title FROM presentation WHERE group_level=0 ORDER BY order_index");
    // First gives false for an empty result, so the loop is skipped and the text stays empty.
    for (bool more = rows->First(); more; more = rows->Next())
      out += (out.empty() ? "" : ",") + Utf16ToUtf8(rows->GetField(0)->AsString());
    return out;
  }
  // Prints the raw order indexes, which makes damage visible that Titles would hide: a gap reads
  // "0,2" and a duplicate reads "0,1,1". The defaults look at the items; SlideOrders passes
  // another table and condition to look at the slides of one item.
  std::string Orders(const std::u16string& Where = u"group_level=0", const char16_t* Table = u"presentation") {
    std::string out;
    std::unique_ptr<ThxDataSet> rows = DB().ExecSQLResultTable(
        FormatSQL(u"SELECT order_index FROM %s WHERE %s ORDER BY order_index", Table, Where));
    for (bool more = rows->First(); more; more = rows->Next())
      out += (out.empty() ? "" : ",") + std::to_string(rows->GetField(0)->AsInt64());
    return out;
  }
  std::string SlideOrders(int64_t Item) { return Orders(FormatSQL(u"presentation_id=%d", Item), u"slide"); }
  // Database row ids in slide order, so element 0 is the first slide. These are not the ids the
  // list works with; SlideRow converts them.
  std::vector<int64_t> SlideIDs(int64_t Item) {
    std::vector<int64_t> ids;
    std::unique_ptr<ThxDataSet> rows = DB().ExecSQLResultTable(
        FormatSQL(u"SELECT rowid FROM slide WHERE presentation_id=%d ORDER BY order_index", Item));
    for (bool more = rows->First(); more; more = rows->Next()) ids.push_back(rows->GetField(0)->AsInt64());
    return ids;
  }
  // Number counts from 1, and at() throws when the item has fewer slides. Item ids are passed to
  // the list as they are, but a slide id has to go through DBRowIDToRowID first. The lookup is
  // made at the time of the call, so the same number can mean another slide after an edit.
  int64_t SlideRow(int64_t Item, int Number) { return DBRowIDToRowID(SlideIDs(Item).at(Number - 1), 1); }
  // Replaces the selection with the given rows. The ASSERT leaves this helper but not the test
  // that called it, so a row that is missing shows up as a failure here and perhaps as further
  // failures afterwards.
  void Select(const std::vector<int64_t>& Rows) {
    List->ClearSelectedItems();
    bool first = true;
    for (int64_t id : Rows) {
      const int index = List->DataSourceSchedule()->GetIndex(id);
      ASSERT_GT(index, 0) << id;
      // The first id given becomes the focused row and the rest are added to the selection. The
      // duplicate and update tests depend on that focus.
      if (first) List->SetSelectedIndex(index);
      List->SetSelected(index, true);
      first = false;
    }
  }

  static test::TScheduleListServices* FServices;
  test::TempDir FDir;
  std::shared_ptr<test::ScriptedMessageDlg> Dialog;
  std::unique_ptr<ThxScheduleSelector> List;
};

test::TScheduleListServices* ScheduleEdit::FServices = nullptr;

TEST_F(ScheduleEdit, RowsTwoAndThreeMovedUpComeFirstAndTheFirstItemStays) {
  const std::vector<int64_t> ids = MakeSchedule({{u"1", 1}, {u"2", 1}, {u"3", 1}, {u"4", 1}, {u"5", 1}});
  // Item 1 is the one row above the block, so it passes below both: 1,2,3,4,5 becomes 2,3,1,4,5
  // with 2 still ahead of 3.
  Select({ids[1], ids[2]});
  List->MoveSelectedItemsUp();
  EXPECT_EQ(Titles(), "2,3,1,4,5");
  EXPECT_TRUE(List->Modified());
  EXPECT_EQ(List->SelectedCount(), 2) << "the moved rows stay selected";
  // At the top the block as a whole has nowhere to go. Moving its rows one by one would swap them
  // into 3,2, which this second call rules out.
  List->MoveSelectedItemsUp();
  EXPECT_EQ(Titles(), "2,3,1,4,5") << "the block is at the top already";
  Select({ids[4]});
  List->MoveSelectedItemsDown();
  EXPECT_EQ(Titles(), "2,3,1,4,5");
  // ids[0] still names the item titled 1, although it now stands third: the ids follow the rows
  // and not the places. Moving it down passes 4.
  Select({ids[0]});
  List->MoveSelectedItemsDown();
  EXPECT_EQ(Titles(), "2,3,4,1,5");
}

// Removing places 1 and 3 from 0 to 4 leaves the indexes 0, 2 and 4, which have to be closed to 0,
// 1, 2. Closing the first gap shifts the rows behind it, so an index remembered from before would
// be stale for the second row. Running both orders covers a shift below and above the row that is
// deleted next.
TEST_F(ScheduleEdit, DeletingItemsClosesTheGapsWhateverTheOrderOfTheRows) {
  for (bool reversed : {false, true}) {
    // On the second pass the schedule of the first one is still open and modified, so creating a
    // new one also has to replace it without being refused.
    const std::vector<int64_t> ids = MakeSchedule({{u"0", 1}, {u"1", 1}, {u"2", 1}, {u"3", 1}, {u"4", 1}});
    List->DeleteRows(reversed ? std::vector<int64_t>{ids[3], ids[1]} : std::vector<int64_t>{ids[1], ids[3]});
    EXPECT_EQ(Titles(), "0,2,4") << reversed;
    EXPECT_EQ(Orders(), "0,1,2") << reversed;
    EXPECT_TRUE(List->Modified());
  }
}

TEST_F(ScheduleEdit, SlidesOfTwoItemsAreDeletedFromEachWithContiguousIndexes) {
  const std::vector<int64_t> ids = MakeSchedule({{u"A", 3}, {u"B", 3}, {u"C", 2}});
  // Read before the deletion, since the test relies on the value changing and not on what it
  // changes to.
  const int64_t aRevision = DB().ExecSQLResultInt(FormatSQL(u"SELECT layout_revision FROM presentation WHERE rowid=%d", ids[0]));
  // One call mixes slides of two items. A loses its second slide and keeps 0,1; B loses its first
  // and third and keeps its middle slide, renumbered from 1 to 0. The SlideRow arguments are
  // worked out before DeleteRows starts, so 1 and 3 both count in the untouched order of B.
  List->DeleteRows({SlideRow(ids[0], 2), SlideRow(ids[1], 1), SlideRow(ids[1], 3)});
  EXPECT_EQ(SlideOrders(ids[0]), "0,1");
  EXPECT_EQ(SlideOrders(ids[1]), "0");
  EXPECT_NE(DB().ExecSQLResultInt(FormatSQL(u"SELECT layout_revision FROM presentation WHERE rowid=%d", ids[0])),
            aRevision);
  // Every slide of C: C stays whole.
  List->DeleteRows({SlideRow(ids[2], 1), SlideRow(ids[2], 2)});
  EXPECT_EQ(SlideOrders(ids[2]), "0,1");
  EXPECT_EQ(Titles(), "A,B,C");
}

TEST_F(ScheduleEdit, ReorderingByDragKeepsTheListOrderAndLeavesNoDuplicateIndex) {
  const std::vector<int64_t> ids = MakeSchedule({{u"A", 1}, {u"B", 1}, {u"C", 1}, {u"D", 1}, {u"E", 1}});
  // Given bottom first, as a selection made upwards lists them.
  List->MoveSelectedItems({ids[4], ids[3]}, ThxScheduleDropKind::sdkNew, ids[1], 0, 1);
  // The two rows land in front of B in the order they were given, E before D, and not in the order
  // they had in the schedule.
  EXPECT_EQ(Titles(), "A,E,D,B,C");
  EXPECT_EQ(Orders(), "0,1,2,3,4");
  EXPECT_EQ(List->SelectedCount(), 2);
  // Item id 0 stands for no item. A leaves place 0, the other four close up to 0 to 3 and A takes
  // 4.
  List->MoveSelectedItems({ids[0]}, ThxScheduleDropKind::sdkNew, 0, 0, 1);
  EXPECT_EQ(Titles(), "E,D,B,C,A") << "without an item the rows go to the end";
  EXPECT_EQ(Orders(), "0,1,2,3,4");
}

// Taking both slides out of A leaves it empty, so the move has to make a new item in front of C
// and drop the old one. The steps for the order are A,B,C, then A,B,new,C, then B,new,C with the
// indexes 0, 1, 2.
TEST_F(ScheduleEdit, TheOnlySlidesOfAnItemDraggedBetweenItemsMakeANewItemAndRemoveIt) {
  const std::vector<int64_t> ids = MakeSchedule({{u"A", 2}, {u"B", 1}, {u"C", 1}});
  const std::vector<int64_t> slides = SlideIDs(ids[0]);
  List->MoveSelectedItems({SlideRow(ids[0], 1), SlideRow(ids[0], 2)}, ThxScheduleDropKind::sdkNew, ids[2], 0, 1);
  EXPECT_EQ(Titles(), "B,A,C");
  EXPECT_EQ(Orders(), "0,1,2");
  // The new item carries the title A as well, so the titles alone would not show that the old row
  // is gone.
  EXPECT_EQ(DB().ExecSQLResultInt(FormatSQL(u"SELECT count(*) FROM presentation WHERE rowid=%d", ids[0])), 0);
  const int64_t made = DB().ExecSQLResultInt(u"SELECT rowid FROM presentation WHERE group_level=0 AND order_index=1");
  EXPECT_EQ(SlideIDs(made).size(), 2u);
  EXPECT_EQ(SlideOrders(made), "0,1");
  EXPECT_EQ(List->SelectedCount(), 1) << "the new item is selected";
  // Compares row ids, because the selection has to follow the item that was made and not the
  // slides that were dragged.
  EXPECT_EQ(List->SelectedRowIDs(), std::vector<int64_t>{made});
}

TEST_F(ScheduleEdit, SlidesDraggedIntoAnotherItemLeaveTheRestAndAnItemDroppedIntoAnItemMerges) {
  const std::vector<int64_t> ids = MakeSchedule({{u"A", 3}, {u"B", 2}, {u"C", 2}});
  // The first slide of A is put in front of the second slide of B. A goes from three slides to
  // two, B from two to three, and both have to be renumbered.
  List->MoveSelectedItems({SlideRow(ids[0], 1)}, ThxScheduleDropKind::sdkNode, ids[1], SlideIDs(ids[1])[1], 1);
  EXPECT_EQ(SlideIDs(ids[0]).size(), 2u);
  EXPECT_EQ(SlideOrders(ids[0]), "0,1");
  EXPECT_EQ(SlideIDs(ids[1]).size(), 3u);
  EXPECT_EQ(SlideOrders(ids[1]), "0,1,2");
  // A whole item dropped into another one hands over its slides and disappears: A has two left, C
  // brings two, which makes four, and the item order closes to 0,1.
  List->MoveSelectedItems({ids[2]}, ThxScheduleDropKind::sdkNode, ids[0], 0, 1);
  EXPECT_EQ(Titles(), "A,B");
  EXPECT_EQ(Orders(), "0,1");
  EXPECT_EQ(SlideIDs(ids[0]).size(), 4u);
  // Onto one of its own slides: the item is not changed.
  const std::string before = Titles();
  // Source and target are the same item here. Merging it would end in deleting the item that was
  // just filled, so B must keep its three slides.
  List->MoveSelectedItems({ids[1]}, ThxScheduleDropKind::sdkNode, ids[1], 0, 1);
  EXPECT_EQ(Titles(), before);
  EXPECT_EQ(SlideIDs(ids[1]).size(), 3u);
}

TEST_F(ScheduleEdit, SlidesReorderedInsideTheirItem) {
  const std::vector<int64_t> ids = MakeSchedule({{u"A", 4}});
  const std::vector<int64_t> slides = SlideIDs(ids[0]);
  // Slides 4 and 3 are put in front of slide 1 in the order given, which makes 4,3,1,2. Source and
  // target share one index range, so the rows taken out also shift the place they go to.
  List->MoveSelectedItems({DBRowIDToRowID(slides[3], 1), DBRowIDToRowID(slides[2], 1)}, ThxScheduleDropKind::sdkNode,
                          ids[0], slides[0], 1);
  EXPECT_EQ(SlideIDs(ids[0]), (std::vector<int64_t>{slides[3], slides[2], slides[0], slides[1]}));
  EXPECT_EQ(SlideOrders(ids[0]), "0,1,2,3");
}

// Checks how a drop position is turned into a target. Dropping as a new item yields an index among
// the items: 2 at the end of two items, or the index of the item named. Dropping into an item
// yields an index among its slides: 3 behind the three slides of A, or the index of the slide
// named. Dropping over a row yields the row itself.
TEST_F(ScheduleEdit, DropTargets) {
  const std::vector<int64_t> ids = MakeSchedule({{u"A", 3}, {u"B", 1}});
  const std::vector<int64_t> slides = SlideIDs(ids[0]);
  // Kind, Pres and Slide go in; the rest is expected back. The outputs are checked for refused
  // targets too, which come back with zero ids and the order index 2, the end of the list.
  struct TCase {
    ThxScheduleDropKind Kind;
    int64_t Pres, Slide;
    bool Valid;
    int64_t OutPres, OutSlide;
    int Order, RecType;
  } cases[] = {
      {ThxScheduleDropKind::sdkNew, 0, 0, true, 0, 0, 2, 0},
      {ThxScheduleDropKind::sdkNew, ids[1], 0, true, 0, 0, 1, 0},
      {ThxScheduleDropKind::sdkNew, ids[0], slides[1], false, 0, 0, 2, 0},
      {ThxScheduleDropKind::sdkNode, ids[0], 0, true, ids[0], 0, 3, 1},
      {ThxScheduleDropKind::sdkNode, ids[0], slides[2], true, ids[0], 0, 2, 1},
      {ThxScheduleDropKind::sdkOver, ids[0], slides[1], true, ids[0], slides[1], 1, 1},
      {ThxScheduleDropKind::sdkOver, ids[1], 0, true, ids[1], 0, 1, 0},
      {ThxScheduleDropKind::sdkOver, 0, 0, false, 0, 0, 2, 0},
  };
  for (const TCase& c : cases) {
    ThxScheduleDropTarget t;
    // The call takes the slide before the presentation, the reverse of the fields in the table.
    EXPECT_EQ(List->ResolveDropTarget(c.Kind, c.Slide, c.Pres, t), c.Valid) << int(c.Kind) << " " << c.Pres;
    EXPECT_EQ(t.PresRowID, c.OutPres) << int(c.Kind) << " " << c.Pres;
    EXPECT_EQ(t.SlideRowID, c.OutSlide) << int(c.Kind) << " " << c.Pres;
    EXPECT_EQ(t.OrderIndex, c.Order) << int(c.Kind) << " " << c.Pres;
    EXPECT_EQ(t.RecType, c.RecType) << int(c.Kind) << " " << c.Pres;
  }
  int64_t pres = 0, slide = 0;
  // Rows count from 1 with the slides expanded: 1 is A and 2 to 4 are its slides, so row 3 is the
  // second slide, slides[1].
  List->DragIndexToPresInfo(3, ThxScheduleDropKind::sdkOver, pres, slide);
  EXPECT_EQ(pres, ids[0]);
  EXPECT_EQ(slide, slides[1]);
  List->DragIndexToPresInfo(List->Count() + 1, ThxScheduleDropKind::sdkNode, pres, slide);
  EXPECT_EQ(pres, ids[1]) << "below the last row into the item above";
  EXPECT_EQ(slide, 0);
  // Row 2 is the first slide of A, so the type reported for the target is that of the item the
  // slide belongs to.
  EXPECT_EQ(List->DragDropType(List->DragIndexToTarget(2, ThxScheduleDropKind::sdkOver, false, 0)), ptPresentation);
  // Row 4 is the last slide of A, with index 2. The target has to lie behind it, at 3, and still
  // inside A, although the next row down belongs to B.
  const ThxScheduleDropTarget bottom = List->DragIndexToTarget(4, ThxScheduleDropKind::sdkNode, true, ids[0]);
  EXPECT_EQ(bottom.PresRowID, ids[0]);
  EXPECT_EQ(bottom.OrderIndex, 3) << "after the item's last slide";
  EXPECT_EQ(bottom.RecType, 1);
  const ThxScheduleDropTarget past = List->DragIndexToTarget(List->Count() + 1, ThxScheduleDropKind::sdkNew, false, 0);
  EXPECT_EQ(past.PresRowID, 0);
  EXPECT_EQ(past.OrderIndex, 2);
  // A target past the last row names no item, so there is no type to report.
  EXPECT_EQ(List->DragDropType(past), ptNone);
}

TEST_F(ScheduleEdit, SelectedTypesOfTwoSlidesOfOneSongNameTheSongOnce) {
  const std::vector<int64_t> ids = MakeSchedule({{u"Song", 3}}, ptSong);
  bool canDropNode = false, needKeys = false;
  // The result is a set of type bits, so two slides of one song give the same single bit that one
  // slide would.
  EXPECT_EQ(List->GetSelectedTypes({SlideRow(ids[0], 1), SlideRow(ids[0], 2)}, 0, canDropNode, needKeys),
            PresentationTypeBit(ptSong));
  EXPECT_TRUE(needKeys);
  // The same two slides against their own item: with ids[0] as the target needKeys turns false,
  // while with no target it was true.
  List->GetSelectedTypes({SlideRow(ids[0], 1), SlideRow(ids[0], 2)}, ids[0], canDropNode, needKeys);
  EXPECT_FALSE(needKeys);
  // The item itself is now both what is dragged and what it is dragged onto, so dropping it as a
  // node has to be ruled out.
  List->GetSelectedTypes({ids[0]}, ids[0], canDropNode, needKeys);
  EXPECT_FALSE(canDropNode);
}

TEST_F(ScheduleEdit, ThreeSongsIntoAnItemAreRefused) {
  const std::vector<int64_t> ids = MakeSchedule({{u"A", 2}});
  // The drop is aimed into an existing item with three songs selected. The counter in the source
  // shows that the list gave up before asking for an insert.
  TSongSource songs({1, 2, 3});
  List->AddSongsFromSelector(songs, ThxScheduleDropKind::sdkNode, ids[0], 0, 1);
  EXPECT_EQ(songs.Inserts, 0);
  EXPECT_EQ(Titles(), "A");
  EXPECT_EQ(SlideIDs(ids[0]).size(), 2u);
  // A refused drop must not mark the schedule. The mark is still clear at this point because
  // MakeSchedule writes its rows straight to the database.
  EXPECT_FALSE(List->Modified());
}

TEST_F(ScheduleEdit, LibraryPresentationsWithAnErrorAreLeftOutOfADrop) {
  const std::vector<int64_t> ids = MakeSchedule({{u"A", 1}});
  ThxSQLDB library(FDir.file("library.db"), u"", false);
  // The test sets up this one table in the library, with the two columns that connect a
  // presentation to its error number. Presentation 1 gets error 3.
  library.ExecSQL(u"CREATE TABLE file_item (presentation_id INTEGER, error_no INTEGER)");
  library.ExecSQL(u"INSERT INTO file_item (presentation_id, error_no) VALUES (1, 3)");
  TPresentationSource broken({1}, library);
  List->AddPresentationFromSelector(broken, ThxScheduleDropKind::sdkNew, 0, 0, 1);
  EXPECT_EQ(Titles(), "A");
  EXPECT_FALSE(List->Modified());
  // Two onto one item: nothing either.
  TPresentationSource two({1, 1}, library);
  List->AddPresentationFromSelector(two, ThxScheduleDropKind::sdkOver, ids[0], 0, 1);
  EXPECT_EQ(Titles(), "A");
}

// There is no MakeSchedule here: the list starts without a schedule and the drop has to create one
// before it can add the items.
TEST_F(ScheduleEdit, AVideoAndAPowerPointDroppedWithoutScheduleMakeTwoSelectedItems) {
  const std::string video = FDir.file("clip.mp4");
  const std::string deck = FDir.file("Sermon.pptx");
  const std::string other = FDir.file("notes.txt");
  // The files hold filler bytes and no real media, yet the video and the deck are both expected to
  // become items.
  test::WriteFile(video, std::string(4000, 'v'));
  test::WriteFile(deck, std::string(3000, 'p'));
  test::WriteFile(other, "text");
  test::ScopedPowerPointResource powerPoint;
  ASSERT_FALSE(List->Active());
  // The text file stands between the other two, so the result also shows that skipping it neither
  // stops the rest nor leaves a hole in the order.
  List->AddFilesFromList({Utf8ToUtf16(video), Utf8ToUtf16(other), Utf8ToUtf16(deck)});
  ASSERT_TRUE(List->Active());
  EXPECT_EQ(Dialog->Shown.size(), 0u) << "the text file is left out without a word";
  EXPECT_EQ(Titles(), "clip,Sermon");
  EXPECT_EQ(DB().ExecSQLResultInt(u"SELECT presentation_type FROM presentation WHERE title='Sermon'"), ptPowerPoint);
  EXPECT_EQ(DB().ExecSQLResultInt(u"SELECT ready FROM presentation WHERE title='Sermon'"), 0);
  EXPECT_EQ(List->SelectedCount(), 2);
  EXPECT_TRUE(List->Modified());
}

TEST_F(ScheduleEdit, ASongTwiceIsRebuiltInBothPlacesWithItsRowIDs) {
  const std::vector<int64_t> ids = MakeSchedule({{u"Song", 3}, {u"Other", 1}, {u"Song", 4}}, ptSong);
  const std::u16string uid = u"SONG-UID";
  // Gives the first and third item the uid that the edited presentation gets below. The item in
  // the middle keeps its own uid and has to come through untouched.
  DB().ExecSQL(FormatSQL(u"UPDATE presentation SET presentation_uid=%s WHERE title='Song'", SingleQuoted(uid)));
  // The edited song: four slides of new uids.
  ThxPresentation edited(ptSong);
  edited.SetUID(uid);
  edited.SetRevUID(CreateUID());
  edited.SetTitle(u"Song edited");
  for (int i = 0; i < 4; ++i) {
    ThxSlide* slide = edited.SlideList().Add(std::make_unique<ThxSlide>(&edited.SlideList()));
    slide->SetUID(CreateUID());
    slide->SetRowID(NextTempRowID());
  }
  List->UpdateSongsFromPresentation(&edited);
  EXPECT_EQ(Titles(), "Song edited,Other,Song edited");
  EXPECT_EQ(DB().ExecSQLResultInt(u"SELECT count(*) FROM presentation WHERE group_level=0"), 3);
  // The rebuilt items must keep their row ids, so that an id held elsewhere, such as in a
  // selection, still names the same item.
  for (int64_t id : {ids[0], ids[2]})
    EXPECT_EQ(DB().ExecSQLResultInt(FormatSQL(u"SELECT count(*) FROM presentation WHERE rowid=%d", id)), 1) << id;
  const std::vector<int64_t> first = SlideIDs(ids[0]), second = SlideIDs(ids[2]);
  // The copies started with three and four slides. Both now hold the four of the edited song, so
  // slides are replaced and not merged by number.
  EXPECT_EQ(first.size(), 4u);
  EXPECT_EQ(second.size(), 4u);
  // A slide row has one presentation_id and can belong to one item, so the two copies need
  // separate rows even though their content is the same.
  for (int64_t s : first) EXPECT_EQ(std::count(second.begin(), second.end(), s), 0) << "slide rows are not shared";
  EXPECT_TRUE(List->Modified());

  // A destination list names the copy to rebuild.
  edited.SetTitle(u"Only one");
  const std::vector<int64_t> dst{ids[2]};
  {
    // The low-level update writes through the database held in this object, so it has to run
    // between BeginDBUpdate and EndDBUpdate. Both songs still match by uid; dst limits the rebuild
    // to the second one.
    ThxScheduleSelector::ThxDBUpdate update;
    List->BeginDBUpdate(update);
    List->UpdatePresentationsFromPresentationLow(*update.DB, nullptr, &edited, 0, u"", ptSong, &dst, false);
    List->EndDBUpdate(update, true);
  }
  EXPECT_EQ(Titles(), "Song edited,Other,Only one");
}

TEST_F(ScheduleEdit, DuplicatingSlidesMarksTheScheduleModified) {
  const std::vector<int64_t> ids = MakeSchedule({{u"A", 3}});
  // Starts from a clear mark, so that the check at the end can be credited to the duplication.
  List->SetModified(false);
  Select({ids[0]});
  List->DuplicateSlides();
  EXPECT_EQ(SlideIDs(ids[0]).size(), 3u) << "an item row focused duplicates nothing";
  Select({SlideRow(ids[0], 2)});
  // An ASSERT, since without permission the next call would change nothing and the checks after it
  // would say little.
  ASSERT_TRUE(List->CanDuplicateSlides());
  List->DuplicateSlides();
  EXPECT_EQ(SlideIDs(ids[0]).size(), 4u);
  EXPECT_TRUE(List->Modified());
}

TEST_F(ScheduleEdit, UpdatePresentationWritesOnlyTheFocusedItem) {
  const std::vector<int64_t> ids = MakeSchedule({{u"A", 2}, {u"B", 2}});
  Select({ids[0]});
  // Loads a copy of B while A has the focus. Changing its title touches this object alone; the
  // schedule sees it when UpdatePresentation accepts it.
  std::unique_ptr<ThxPresentation> b = List->LoadFromScheduleDB(ids[1]);
  ASSERT_TRUE(b);
  b->SetTitle(u"B edited");
  List->UpdatePresentation(b.get());
  EXPECT_EQ(Titles(), "A,B") << "B is not the focused item";
  // The same object is passed a second time and the focus is all that differs, which pins the
  // refusal above to the focus.
  Select({ids[1]});
  List->UpdatePresentation(b.get());
  EXPECT_EQ(Titles(), "A,B edited");
  EXPECT_EQ(Orders(), "0,1");
}

TEST_F(ScheduleEdit, AnItemWithoutSlidesIsGoneAfterTheRefresh) {
  const std::vector<int64_t> ids = MakeSchedule({{u"A", 1}, {u"Themes only", 2}, {u"C", 1}});
  // Gives both slides of the middle item a modified theme id. Such slides do not count as content,
  // so the item is treated as having none. The id of A serves as a value that refers to an
  // existing row.
  DB().ExecSQL(FormatSQL(u"UPDATE slide SET modified_theme_id=%d WHERE presentation_id=%d", ids[0], ids[1]));
  Reload();
  EXPECT_EQ(Titles(), "A,C");
  // Removing the middle item leaves 0 and 2, which the refresh has to close to 0,1.
  EXPECT_EQ(Orders(), "0,1");
  EXPECT_EQ(List->PresentationCount(), 2);
}

TEST_F(ScheduleEdit, AMoveTheDatabaseRefusesRaisesLeavesTheFileAndUnlocksTheSelection) {
  const std::vector<int64_t> ids = MakeSchedule({{u"1", 1}, {u"2", 1}, {u"3", 1}});
  // SQLite runs the trigger before an UPDATE of a row in this table and aborts the statement.
  // Reordering has to update order indexes, so both moves fail inside their database work.
  DB().ExecSQL(u"CREATE TRIGGER refuse BEFORE UPDATE ON presentation BEGIN SELECT RAISE(ABORT, 'refused'); END");
  // Read after the trigger was created, so that the trigger is part of the baseline. Comparing the
  // bytes of the file also catches a change that the titles and order would not show.
  const std::string before = test::ReadFile(List->DBFile());
  Select({ids[2]});
  // The error has to reach the caller and still leave the list usable, since another move is tried
  // straight after it.
  EXPECT_ANY_THROW(List->MoveSelectedItemsUp());
  EXPECT_ANY_THROW(List->MoveSelectedItems({ids[2]}, ThxScheduleDropKind::sdkNew, ids[0], 0, 1));
  EXPECT_EQ(test::ReadFile(List->DBFile()), before);
  EXPECT_EQ(Titles(), "1,2,3");
  EXPECT_FALSE(List->Modified()) << "nothing was changed";
  int changes = 0;
  // Attached after the failed moves, so their selection changes are not counted. The focus is on
  // the third item at this point, which makes going to row 1 a real change.
  List->OnSelChange = [&](ThxComponent*) { ++changes; };
  List->SetSelectedIndex(1);
  EXPECT_EQ(changes, 1) << "the selection change is not left locked";
  // The handler refers to a local of this test, and TearDown still works with the list after that
  // local is gone.
  List->OnSelChange = nullptr;
}

TEST_F(ScheduleEdit, AThemeHeldByThreeRowsLeavesOneThemeRowThatEverySlidePointsTo) {
  const std::vector<int64_t> ids = MakeSchedule({{u"A", 2}, {u"B", 1}, {u"C", 1}});
  ThxPresentation theme(ptPresentationTheme);
  theme.SetUID(u"THEME-UID");
  theme.SetRevUID(CreateUID());
  theme.SetTitle(u"Blue");
  ThxSlide* slide = theme.SlideList().Add(std::make_unique<ThxSlide>(&theme.SlideList()));
  slide->SetUID(u"TITLE");
  slide->SetRowID(NextTempRowID());
  std::vector<int64_t> themes;
  for (int64_t item : ids) {
    // Stores the same theme once per item, so three rows share one uid and the slides of an item
    // point to the copy made for it. This is the state the update has to reduce to one row.
    themes.push_back(ThxPresentationsLoader::PresentationToDB(nullptr, DB(), &theme, 1, 0, true, true));
    DB().ExecSQL(FormatSQL(u"UPDATE slide SET theme_id=%d WHERE presentation_id=%d", themes.back(), item));
  }
  // Taken from C, whose slide points to the third copy. That copy goes away, so C needs new
  // thumbnails although nobody edited C itself.
  const int64_t revision =
      DB().ExecSQLResultInt(FormatSQL(u"SELECT thumbnail_desired_rev FROM presentation WHERE rowid=%d", ids[2]));
  theme.SetTitle(u"Blue changed");
  List->UpdatePresentationsFromPresentation(&theme);
  EXPECT_EQ(DB().ExecSQLResultInt(u"SELECT count(*) FROM presentation WHERE presentation_uid='THEME-UID'"), 1);
  const int64_t kept = DB().ExecSQLResultInt(u"SELECT rowid FROM presentation WHERE presentation_uid='THEME-UID'");
  // The copy stored first survives, and the slides that pointed to the other two are redirected to
  // it.
  EXPECT_EQ(kept, themes[0]);
  EXPECT_EQ(DB().ExecSQLResultString(FormatSQL(u"SELECT title FROM presentation WHERE rowid=%d", kept)),
            u"Blue changed");
  // A has two slides, B one and C one, so four slides must point to the row that was kept.
  EXPECT_EQ(DB().ExecSQLResultInt(FormatSQL(u"SELECT count(*) FROM slide WHERE theme_id=%d", kept)), 4);
  EXPECT_NE(DB().ExecSQLResultInt(FormatSQL(u"SELECT thumbnail_desired_rev FROM presentation WHERE rowid=%d", ids[2])),
            revision);
  EXPECT_EQ(Titles(), "A,B,C");
}

// The probe runs the same edits on a schedule database in place; what it
// wrote is read back with sqlite3.
TEST_F(ScheduleEdit, ProbeMovesDeletesAndRebuildsLibrarySongs) {
  auto storage = [](const std::vector<std::string>& args) { return test::RunProbe("zvprobe-storage", args); };
  const std::string lib = FDir.file("lib");
  ASSERT_EQ(storage({"createdb", lib, "en-US"}).exit_code, 0);
  const std::string rtf = FDir.file("song.rtf");
  test::WriteFile(rtf, "{\\rtf1\\ansi Amazing grace\\par\\par How sweet\\par}");
  ASSERT_EQ(storage({"addsong", lib, "Grace", "Newton", rtf}).exit_code, 0);
  ASSERT_EQ(storage({"addsong", lib, "Mercy", "Anon", rtf}).exit_code, 0);
  const std::string db = FDir.file("schedule/main.db");
  {
    std::filesystem::create_directories(std::filesystem::path(db).parent_path());
    // The braces close the database before the probe, a separate process, opens the same file.
    std::unique_ptr<ThxSQLDB> file = ThxPresentationFile::CreateDBLow(db, true);
    // The titles 1 to 5 match the order the items are written in, so a title in a later result
    // tells at once which item it was.
    for (int i = 0; i < 5; ++i) test::WriteScheduleItem(*file, ptPresentation, Utf8ToUtf16(std::to_string(i + 1)), 1, i);
  }
  auto sql = [&](const std::string& Query) {
    const test::ProcessResult r = test::RunProcess({"/usr/bin/sqlite3", db, Query});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return r.out;
  };
  // The inner query sorts first, because group_concat takes rows in the order they reach it.
  // COLLATE BINARY keeps the stock sqlite3 shell from needing a collation that the column may
  // declare for itself.
  const std::string titles = "SELECT group_concat(t) FROM (SELECT title COLLATE BINARY AS t FROM presentation "
                             "WHERE group_level=0 ORDER BY order_index)";
  const std::string script = FDir.file("ops.txt");
  // One edit per line. After "up 2,3" the order is 2,3,1,4,5. A song dropped with item 0 goes to
  // the end, one dropped with item 1 goes in front of it, and the last line aims two songs into
  // item 1.
  test::WriteFile(script, "up 2,3\ndrop songs 1 0 new\ndrop songs 1 1 new\ndrop songs 1,2 1 node\n");
  test::ProcessResult r = test::RunProbe("zvprobe-libraries", {"schedule-ops", db, lib, script});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  // The probe can finish with exit code 0 although an edit failed, as the test on the read-only
  // file shows, so the output has to be searched for error lines as well.
  EXPECT_EQ(r.out.find("error:"), std::string::npos) << r.out;
  // Appended, then put before item 1 (moved up to the third place); two
  // songs onto one item are refused.
  EXPECT_EQ(sql(titles), "2,3,Grace,1,4,5,Grace\n");
  EXPECT_NE(r.out.find("> up 2,3\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("modified: 1\nselection: 2,3\n"), std::string::npos) << r.out;

  // Starts from 2,3,Grace,1,4,5,Grace. The update rebuilds both copies of the song in place, and
  // deleting items 1 and 3 leaves five items, 2,Grace,4,5,Grace, with the indexes 0 to 4.
  test::WriteFile(script, "update songs 1\ndelete 1,3\n");
  r = test::RunProbe("zvprobe-libraries", {"schedule-ops", db, lib, script});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("error:"), std::string::npos) << r.out;
  EXPECT_EQ(sql("SELECT count(*) FROM presentation WHERE group_level=0 AND title COLLATE BINARY='Grace'"), "2\n");
  EXPECT_EQ(sql("SELECT group_concat(order_index) FROM (SELECT order_index FROM presentation WHERE group_level=0 "
                "ORDER BY order_index)"),
            "0,1,2,3,4\n");
  EXPECT_EQ(sql(titles), "2,Grace,4,5,Grace\n");

  // Row 1 is item 2 and row 2 its one slide, so row 3 is the first copy of the song. That is why a
  // song and an item row are expected here.
  const test::ProcessResult target = test::RunProbe("zvprobe-libraries", {"drop-target", db, "3", "over"});
  ASSERT_EQ(target.exit_code, 0) << target.out << target.err;
  EXPECT_EQ(test::ProbeValue(target.out, "type"), std::to_string(int(ptSong)));
  EXPECT_EQ(test::ProbeValue(target.out, "rectype"), "0") << "each item shows its one slide as a row of its own";
}

// Video and picture files dropped from the desktop become items of their
// own, each holding its file; a file that is gone is named in a warning.
TEST_F(ScheduleEdit, ProbeAddsDroppedVideoAndPictureFiles) {
  const std::string video = FDir.file("clip.mp4"), picture = FDir.file("still.png");
  // Has ffmpeg generate a short clip and a plain blue picture from its built-in sources, so the
  // probe gets files that can really be decoded.
  for (const auto& [input, out] : {std::pair{"testsrc=size=64x48:rate=10:duration=1", video},
                                   std::pair{"color=c=blue:s=64x48:d=1", picture}}) {
    std::vector<std::string> args = {"/usr/bin/env", "ffmpeg", "-nostdin", "-v", "error",
                                     "-y",           "-f",     "lavfi",    "-i", input};
    // The picture source also runs for one second, so a single frame is asked for. The clip gets a
    // common pixel format instead.
    if (out == picture)
      args.insert(args.end(), {"-frames:v", "1"});
    else
      args.insert(args.end(), {"-pix_fmt", "yuv420p"});
    args.push_back(out);
    const test::ProcessResult made = test::RunProcess(args);
    ASSERT_EQ(made.exit_code, 0) << made.err;
  }
  const std::string db = FDir.file("schedule/main.db");
  {
    std::filesystem::create_directories(std::filesystem::path(db).parent_path());
    std::unique_ptr<ThxSQLDB> file = ThxPresentationFile::CreateDBLow(db, true);
    test::WriteScheduleItem(*file, ptPresentation, u"Welcome", 1, 0);
  }
  const std::string script = FDir.file("ops.txt");
  test::WriteFile(script, "files " + video + " " + picture + " " + FDir.file("gone.mp4") + "\n");
  const test::ProcessResult r =
      test::RunProbe("zvprobe-libraries", {"schedule-ops", db, FDir.path(), script});
  // A missing file in the middle of the work is not a failure of the run: the exit code stays 0
  // and the problem is told in a warning.
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_NE(
      r.out.find("warning: Warning: Cannot add media file. The file could not be read as media. <gone.mp4>"),
      std::string::npos)
      << r.out;
  // Lists title and type together in schedule order. The dropped files have to stand behind the
  // existing item, in the order they were named.
  const test::ProcessResult items =
      test::RunProcess({"/usr/bin/sqlite3", db,
                        "SELECT group_concat(t || ':' || presentation_type) FROM (SELECT title COLLATE "
                        "BINARY AS t, presentation_type FROM "
                        "presentation WHERE group_level=0 ORDER BY order_index)"});
  EXPECT_EQ(items.out, "Welcome:" + std::to_string(int(ptPresentation)) + ",clip:" +
                           std::to_string(int(ptVideo)) + ",still:" + std::to_string(int(ptImage)) + "\n");
  // The image table may hold other pictures, so the dropped one is picked by the end of its name.
  // In SQL a missing value makes the whole joined text null, so the comparison fails if either
  // file was not stored.
  const test::ProcessResult files = test::RunProcess(
      {"/usr/bin/sqlite3", db,
       "SELECT (SELECT original_filename FROM resource_video) || ',' || "
       "(SELECT original_filename FROM resource_image WHERE original_filename LIKE '%still.png')"});
  EXPECT_EQ(files.out, video + "," + picture + "\n");
}

// Random bytes over the items table's root page: the list's load fails at
// every pass. It used to ask again at every wake and never settled; the
// request now ends with the loader's error, and the probe ends with it.
TEST_F(ScheduleEdit, ProbeOnADamagedItemsTableEndsWithTheReadError) {
  const std::string db = FDir.file("damaged/main.db");
  {
    std::filesystem::create_directories(std::filesystem::path(db).parent_path());
    std::unique_ptr<ThxSQLDB> file = ThxPresentationFile::CreateDBLow(db, true);
    test::WriteScheduleItem(*file, ptPresentation, u"Welcome", 1, 0);
  }
  // SQLite keeps the number of a table's first page in sqlite_master. Overwriting that page breaks
  // this table while the file header and the schema stay readable.
  const test::ProcessResult root = test::RunProcess(
      {"/usr/bin/sqlite3", db, "SELECT rootpage FROM sqlite_master WHERE name='presentation'"});
  ASSERT_EQ(root.exit_code, 0) << root.err;
  const long page = std::stol(root.out);
  {
    // Opened for reading and writing together, because opening for output alone would cut the file
    // to nothing.
    std::fstream out(db, std::ios::in | std::ios::out | std::ios::binary);
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string bytes(4096, '\0');
    for (char& c : bytes) c = char(random() & 0xFF);
    // Page numbers start at 1, so page 5 begins at byte 16384. The calculation counts on pages of
    // 4096 bytes, the same size as the block that is written. Page 1 holds the schema and is not
    // the root of this table.
    out.seekp((page - 1) * 4096);
    out.write(bytes.data(), std::streamsize(bytes.size()));
  }
  const std::string script = FDir.file("none.txt");
  // The script holds no edit, so the errors below come from loading and listing alone.
  test::WriteFile(script, "# nothing\n");
  // The probe's own listing of the items then fails on the same page.
  const test::ProcessResult r = test::RunProbe("zvprobe-libraries", {"schedule-ops", db, FDir.path(), script});
  // A search that may match at position 0 alone works as a test for "starts with".
  EXPECT_EQ(r.out.rfind("load error: ", 0), 0u) << r.out << r.err;
  EXPECT_NE(r.out.find("malformed"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("malformed"), std::string::npos) << r.err;
}

// Run as an ordinary user, for whom a read-only file is read-only.
TEST_F(ScheduleEdit, ProbeMoveIntoAReadOnlyFileRaisesAndLeavesItsBytes) {
  const std::string folder = FDir.file("ro");
  const std::string db = folder + "/main.db";
  {
    std::filesystem::create_directories(folder);
    std::unique_ptr<ThxSQLDB> file = ThxPresentationFile::CreateDBLow(db, true);
    for (int i = 0; i < 3; ++i) test::WriteScheduleItem(*file, ptPresentation, Utf8ToUtf16(std::to_string(i + 1)), 1, i);
  }
  // Read after the database was closed, so this is the finished file.
  const std::string before = test::ReadFile(db);
  const std::string script = FDir.file("ops.txt");
  // Both lines change the order of existing items. The second shows whether the list still accepts
  // an edit after the first one failed.
  test::WriteFile(script, "move 3 1 new\nup 2\n");
  const std::string outFolder = FDir.file("out");
  ASSERT_TRUE(ForceDirectories(outFolder));
  // The other user has to be able to pass through the temporary folder to reach the files in it.
  ASSERT_EQ(chmod(FDir.path().c_str(), 0755), 0);
  // The other user writes the probe's output here, so this folder has to be writable for
  // everybody.
  ASSERT_EQ(chmod(outFolder.c_str(), 0777), 0);
  ASSERT_EQ(chmod(script.c_str(), 0644), 0);
  // The folder stays writable: the transactions' lock file is made there.
  ASSERT_EQ(chmod(db.c_str(), 0444), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
  const std::string outFile = outFolder + "/probe.txt";
  // Runs the body without root's rights, since root could write to the file whatever its mode
  // says. The output travels back through a file and the exit code through the return value, and
  // the checks are made afterwards.
  const int rc = test::RunAsOrdinaryUser([&] {
    test::IsolatedHome home;
    const test::ProcessResult r = test::RunProbe("zvprobe-libraries", {"schedule-ops", db, folder, script});
    std::ofstream(outFile) << r.out << r.err;
    return r.exit_code;
  });
  // Comes before the output is read, because the body did not run in this case and left no file.
  if (rc == -1) GTEST_SKIP() << "needs root to become an ordinary user";
  const std::string out = test::ReadFile(outFile);
  ASSERT_EQ(rc, 0) << out;
  // The second search starts where the first one matched, so the two errors have to appear in the
  // order of the script.
  const size_t move = out.find("> move 3 1 new\nerror: ");
  ASSERT_NE(move, std::string::npos) << out;
  EXPECT_NE(out.find("> up 2\nerror: ", move), std::string::npos) << "the next edit runs and is refused too\n" << out;
  EXPECT_EQ(out.find("modified: 1"), std::string::npos) << out;
  EXPECT_EQ(test::ReadFile(db), before);
}

}  // namespace
}  // namespace zv
