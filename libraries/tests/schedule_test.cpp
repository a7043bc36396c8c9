// The schedule list's data source and item cache over schedules written by
// the package writer: the outline and what it leaves out, row data, in-place
// edits and their failures, the schedule info queries and the selection
// handed between the list and loaded items.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "HX.DataSet.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.ThemeColors.h"
#include "ZV.Presentations.h"
#include "ZV.ProfileDB.h"
#include "ZV.ScheduleTestList.h"
#include "ZV.SongLabels.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Reads the whole file in binary mode, so two results compare byte for byte with no newline
// translation. A file that cannot be opened reads as an empty string.
std::string Bytes(const std::string& FileName) {
  std::ifstream in(FileName, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every test gets its own temporary folder and a freshly written schedule, so a test may edit or
// lock the file without affecting the next one. Only FServices is shared, and it lives for a whole
// suite.
class ScheduleList : public ::testing::Test {
 protected:
  // Runs once per suite, before any fixture object exists, which is why FServices has to be
  // static. The derived label suite inherits this pair and so builds and frees its own instance.
  static void SetUpTestSuite() { FServices = new test::TScheduleServices(); }
  static void TearDownTestSuite() {
    delete FServices;
    FServices = nullptr;
  }
  void SetUp() override {
    FFile = FDir.file("schedule/main.db");
    FFixture = test::WriteScheduleFixture(FFile);
  }
  // The check view flag and its list are set before Open and Load, so the first load already
  // builds the outline in that mode. Open is tested with EXPECT because ASSERT macros only work in
  // functions returning void.
  std::unique_ptr<test::TScheduleTestList> OpenList(bool CheckView = false) {
    auto list = std::make_unique<test::TScheduleTestList>();
    if (CheckView) {
      list->FScheduleCheckView = true;
      list->FScheduleCheckList = std::make_unique<ThxBucketList>(16, 16);
    }
    EXPECT_TRUE(list->Open(FFile));
    list->Load();
    return list;
  }
  // Opens a further connection to the same file. Tests use it to see what was really committed
  // rather than what the list holds in memory; used as a temporary, it is gone at the end of the
  // statement.
  std::unique_ptr<ThxSQLDB> Connect() { return TzvDatabase::OpenPresentationLayout(FFile, FDir.path()); }
  // Row indexes are 1-based: the rows run from 1 to RecordCount() inclusive, and index 0 is no
  // row.
  static std::vector<int64_t> Rows(test::TScheduleTestList& List) {
    std::vector<int64_t> rows;
    for (int i = 1; i <= List.Source->RecordCount(); ++i) rows.push_back(List.Source->GetRowID(i));
    return rows;
  }
  // OrderIndex counts from 0 while slide numbers count from 1, so slide 3 of an item is order
  // index 2. The result is the plain database id, without the bit that marks slide rows in the
  // list.
  int64_t SlideID(int64_t PresID, int OrderIndex) {
    return Connect()->ExecSQLResultInt(
        FormatSQL(u"SELECT rowid FROM slide WHERE presentation_id=%d AND order_index=%d", PresID, OrderIndex));
  }

  static test::TScheduleServices* FServices;
  test::TempDir FDir;
  std::string FFile;
  test::TScheduleFixture FFixture;
};
test::TScheduleServices* ScheduleList::FServices = nullptr;

// The expected order fixes the indexes the other tests use: the song is row 1 with its slides in
// rows 2 to 5, the video is row 6, the PowerPoint item row 7 with slides in 8 and 9, and the image
// row 10.
TEST_F(ScheduleList, OutlineListsSlideRowsWithBit63AndLeavesMediaSlidesToTheRemoteTable) {
  auto list = OpenList();
  // The shift is done unsigned and then converted, giving a value with only the sign bit set.
  // Or-ing it into database id 4 gives 8000000000000004 in hex, so a slide row and an item row
  // with the same database id stay distinct.
  const int64_t bit = int64_t(uint64_t(1) << 63);
  std::vector<int64_t> expected = {FFixture.Song};
  for (int i = 0; i < 4; ++i) expected.push_back(SlideID(FFixture.Song, i) | bit);
  expected.push_back(FFixture.Video);
  expected.push_back(FFixture.PowerPoint);
  for (int i = 0; i < 2; ++i) expected.push_back(SlideID(FFixture.PowerPoint, i) | bit);
  expected.push_back(FFixture.Image);
  EXPECT_EQ(Rows(*list), expected);
  for (int i = 2; i <= 5; ++i) {
    EXPECT_LT(list->Source->GetRowID(i), 0) << "a slide row is negative as a signed number";
    EXPECT_EQ(list->Source->GetRecType(i), 1);
  }
  EXPECT_EQ(list->Source->GetRecType(1), 0);
  EXPECT_TRUE(list->Source->FindItemNode(FFixture.Song)->Options() & snoAlwaysShowButton);
  EXPECT_FALSE(list->Source->FindItemNode(FFixture.Video)->Options() & snoAlwaysShowButton);

  ThxScheduleExtraData* extra = list->Extra();
  ASSERT_TRUE(extra);
  EXPECT_EQ(extra->ErrorOrder, std::vector<int64_t>{FFixture.ThemeOnly}) << "its only slides are theme changes";
  EXPECT_TRUE(extra->ErrorList->Exists(FFixture.ThemeOnly));
  // Four entries for the four listed items; the theme-only item is left out here as well. Items()
  // counts from 0, so Items(1) below is the second item, the video. The check is fatal because
  // that access needs the entry to exist.
  ASSERT_EQ(extra->RevList->Count(), 4);
  EXPECT_EQ(extra->RevList->RecType(), rsrtSchedule);
  const ThxRSClientRowItem& video = *extra->RevList->Items(1);
  EXPECT_EQ(video.RowID(), FFixture.Video);
  ASSERT_EQ(video.SlideList().Count(), 3) << "the video's slides are published without being listed";
  EXPECT_EQ(video.SlideList().Items(0)->RowID(), SlideID(FFixture.Video, 0)) << "remote rows carry database ids";
  EXPECT_EQ(video.SlideList().Items(0)->PresRowID(), FFixture.Video);
}

// With the check view on, neither slide rows nor remote slide lists are built. The theme-only item
// is still missing from the rows, but it is not put in the error list either.
TEST_F(ScheduleList, CheckViewListsItemsOnlyAndReportsNothingBroken) {
  auto list = OpenList(true);
  EXPECT_EQ(Rows(*list), (std::vector<int64_t>{FFixture.Song, FFixture.Video, FFixture.PowerPoint, FFixture.Image}));
  EXPECT_EQ(list->Extra()->ErrorList->Count(), 0);
  const ThxRSClientRowItems& table = *list->Extra()->RevList;
  for (int i = 0; i < table.Count(); ++i) EXPECT_EQ(table.Items(i)->SlideList().Count(), 0);
}

TEST_F(ScheduleList, ItemWhoseSlidesSitInAnotherConnectionsOpenTransactionIsNotReportedBroken) {
  // The writer must stay alive with its transaction open while the list loads. Its delete is
  // uncommitted, so the list's own connection still reads the song's four slides.
  std::unique_ptr<ThxSQLDB> writer = Connect();
  writer->BeginTransactionImmediate();
  writer->ExecSQL(FormatSQL(u"DELETE FROM slide WHERE presentation_id=%d", FFixture.Song));
  auto list = OpenList();
  // The theme-only item shows that the broken-item check did run, so the song's absence from the
  // list is a real answer and not a skipped pass.
  EXPECT_TRUE(list->Extra()->ErrorList->Exists(FFixture.ThemeOnly));
  EXPECT_FALSE(list->Extra()->ErrorList->Exists(FFixture.Song));
  EXPECT_EQ(list->Source->FindItemNode(FFixture.Song)->ChildCount(), 4);
  writer->Rollback();
}

// A pass that is still reading when the schedule closes keeps the connection
// it took: the close abandons it after its wait, and the pass ends on a live
// connection once it can go on.
TEST_F(ScheduleList, CloseLeavesAnAbandonedRefreshPassItsConnection) {
  auto list = OpenList();
  std::shared_ptr<ThxSQLDB> shared = list->Source->SharedDB();
  // The raw pointer lets the test end the transaction after giving up its own share. Keeping the
  // shared pointer instead would itself hold the connection alive and prove nothing about the
  // pass.
  ThxSQLDB* db = shared.get();
  db->BeginTransaction();  // the pass waits for this transaction to end
  list->Source->RequestRefresh(sroData, false);
  // The pass has taken the connection (the list, this test and the pass
  // hold it); before that a close would free it under the test.
  for (int i = 0; i < 3000 && shared.use_count() < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The loop gives up after 3000 waits of 10 ms, about 30 seconds. The check must be fatal: with
  // fewer than three holders, the reset and close below could free the connection that db still
  // points to.
  ASSERT_GE(shared.use_count(), 3) << "the refresh pass never took the connection";
  // Must come before CloseDB, so that once the list lets go the pass is the only holder left.
  shared.reset();
  list->Source->CloseDB();
  EXPECT_FALSE(list->Source->Active());
  EXPECT_EQ(list->Source->DB(), nullptr);
  db->Rollback();  // still the pass's connection
  list.reset();    // waits for the abandoned pass
}

TEST_F(ScheduleList, IndexesAndSlideNodesOfTheOutline) {
  auto list = OpenList();
  int64_t presID = -1;
  int slideNum = -1;
  // Index 0 is no row: the presentation id comes back as 0 and the slide number as 1, both
  // overwriting the -1 they started with.
  list->Source->GetPresIDAndSlideNumFromIndex(0, presID, slideNum);
  EXPECT_EQ(presID, 0);
  EXPECT_EQ(slideNum, 1);
  // The song is row 1 and its first slide row 2, so row 4 is slide 3. Row 6 below is an item row,
  // which answers with its own id and slide 1.
  list->Source->GetPresIDAndSlideNumFromIndex(4, presID, slideNum);
  EXPECT_EQ(presID, FFixture.Song);
  EXPECT_EQ(slideNum, 3);
  list->Source->GetPresIDAndSlideNumFromIndex(6, presID, slideNum);
  EXPECT_EQ(presID, FFixture.Video);
  EXPECT_EQ(slideNum, 1);

  EXPECT_EQ(list->Source->GetSlideNodeRowID(FFixture.Song, 5), FFixture.Song) << "past the slides: the item";
  // Slide number 2 is order index 1. The answer is a list row id, so the database id has to be
  // converted with record type 1 before comparing.
  EXPECT_EQ(list->Source->GetSlideNodeRowID(FFixture.Song, 2), DBRowIDToRowID(SlideID(FFixture.Song, 1), 1));
  EXPECT_EQ(list->Source->GetSlideNodeRowID(FFixture.ThemeOnly, 1), 0) << "not listed";
}

TEST_F(ScheduleList, UntitledFourthSlideShowsSlide4NotBold) {
  auto list = OpenList();
  ThxDataSet data;
  // This overload addresses the row by item id and slide number instead of by row index. The title
  // field itself stays empty; "Slide 4" is only handed over as the text to show in its place.
  ASSERT_TRUE(list->Source->PrepareRowData(FFixture.Song, 4, {u"title", u"content", u"slide_no"}, data));
  EXPECT_EQ(data.FindField(u"slide_no")->AsInteger(), 4);
  EXPECT_EQ(data.FindField(u"title")->AsString(), u"");
  EXPECT_EQ(data.FindField(u"rectype")->AsInteger(), 1);
  EXPECT_EQ(list->LastEmptyText, u"Slide 4");
  EXPECT_FALSE(list->LastBold);
  EXPECT_TRUE(data.FindField(u"$enabled")->AsBoolean());
}

// The label table the program loads from the user settings, and label-word
// functions standing in for the libraries layer's (one kind: "Slide").
class ScheduleListLabels : public ScheduleList {
 protected:
  // The base SetUp runs first to write the schedule. The first function says whether two texts are
  // the same kind of label, the second returns the label word, so "Slide 2" gives "Slide" and a
  // text of another kind gives an empty string.
  void SetUp() override {
    ScheduleList::SetUp();
    RegisterLabelKindFunctions({[](const std::u16string& a, const std::u16string& b) {
                                  return IsSlideWord(a) && IsSlideWord(b);
                                },
                                [](const std::u16string& a) { return IsSlideWord(a) ? a.substr(0, 5) : u""; }});
  }
  // The label table, the label functions and the interface colour are reached through global
  // functions and outlive the test, so they are put back here or later tests would be styled by
  // them.
  void TearDown() override {
    TzvLabelInfos empty;
    LabelInfos().TakeList(empty);
    RegisterLabelKindFunctions({});
    ThemeColors().SetInterfaceColor(icLight);
  }
  // Compares just the first five characters, ignoring case: "SLIDE 2" passes and "Verse 1" does
  // not. A shorter text is simply taken whole, since substr from position 0 cannot go out of
  // range.
  static bool IsSlideWord(const std::u16string& Text) { return FoldCase(Text.substr(0, 5)) == u"slide"; }
  // The four numbers are fill and text for the light interface, then fill and text for the dark
  // one. The table is built afresh on each call, so labels from an earlier case do not remain.
  static void UseLabels(bool WithSlide, bool WithEmpty) {
    TzvLabelInfos table;
    if (WithSlide) table.AddLabelInfo(u"Slide", 0x000050, 0x000051, 0x000052, 0x000053, u"");
    if (WithEmpty) table.AddLabelInfo(u"<empty>", 0x000060, 0x000061, 0x000062, 0x000063, u"");
    LabelInfos().TakeList(table);
  }
  // The title cell style of a slide row: PowerPoint slides are titled
  // "Slide N", the song's fourth slide has no text.
  void Style(test::TScheduleTestList& List, int64_t PresRowID, int SlideNum) {
    ThxDataSet data;
    ASSERT_TRUE(List.Source->PrepareRowData(PresRowID, SlideNum, {u"title", u"content"}, data));
  }
};

TEST_F(ScheduleListLabels, SlideTitlesTakeTheirSongLabelsColours) {
  // The colour expected wherever no label supplies one.
  constexpr TColor kDefault = 0x20000000;
  struct Case {
    bool withSlide, withEmpty, dark, powerPointSlide;
    TColor fill, text;
    bool bold;
  };
  // Each row names the labels present, the interface and the slide, then the expected style. In
  // the second row a "Slide N" title under the dark interface takes 0x52 and 0x53 from the "Slide"
  // label. In the last row the untitled slide finds no "<empty>" label and keeps both defaults.
  const Case cases[] = {
      {true, true, false, true, 0x000050, 0x000051, true},
      {true, true, true, true, 0x000052, 0x000053, true},
      {false, true, false, true, kDefault, kDefault, true},  // a title naming no label
      {true, true, false, false, 0x000060, kDefault, false},  // no text: the empty label's fill only
      {true, true, true, false, 0x000062, kDefault, false},
      {true, false, false, false, kDefault, kDefault, false},
  };
  auto list = OpenList();
  for (const Case& c : cases) {
    UseLabels(c.withSlide, c.withEmpty);
    ThemeColors().SetInterfaceColor(c.dark ? icDark : icLight);
    // Zero is not an expected colour in any case, so a call that sets no colour cannot pass on the
    // values left by the case before it.
    list->LastFillColor = list->LastTextColor = 0;
    if (c.powerPointSlide)
      Style(*list, FFixture.PowerPoint, 1);
    else
      Style(*list, FFixture.Song, 4);
    // The index comes from the element's address, which works only because the loop takes each
    // case by reference.
    const int n = int(&c - cases);
    EXPECT_EQ(list->LastFillColor, c.fill) << n;
    EXPECT_EQ(list->LastTextColor, c.text) << n;
    EXPECT_EQ(list->LastBold, c.bold) << n;
    EXPECT_EQ(list->LastEmptyText, c.powerPointSlide ? u"" : u"Slide 4") << n;
  }
}

TEST_F(ScheduleList, RequestedNamesReachTheQueryOnlyAsPlainColumns) {
  auto list = OpenList();
  ThxDataSet data;
  // Two real columns are mixed with a name carrying SQL text and one containing a double quote.
  // The call still succeeds and delivers the real columns, while the quoted name produces no
  // field.
  ASSERT_TRUE(list->Source->PrepareRowData(
      1, {u"notes", u"order_index", u"title FROM slide; DROP TABLE presentation; --", u"x\"y"}, data));
  EXPECT_TRUE(data.FindField(u"notes"));
  EXPECT_EQ(data.FindField(u"order_index")->AsInteger(), 0);
  EXPECT_FALSE(data.FindField(u"x\"y"));
  // The presentation table still exists and still holds all five top-level items, including the
  // one the outline does not list.
  EXPECT_EQ(Connect()->ExecSQLResultInt(u"SELECT count(*) FROM presentation WHERE group_level=0"), 5);
}

TEST_F(ScheduleList, TitleEditOfAnImageReachesItsResourceAndANewRevisionUid) {
  auto list = OpenList();
  // Read before the edit as the baseline. The result table is used long after the temporary
  // connection that produced it is gone.
  auto before = Connect()->ExecSQLResultTable(FormatSQL(
      u"SELECT presentation_rev_uid, thumbnail_desired_rev, presentation_uid FROM presentation WHERE rowid=%d",
      FFixture.Image));
  ASSERT_TRUE(before->First());
  const int index = list->Source->GetIndex(FFixture.Image);
  ThxDataSet data;
  ASSERT_TRUE(list->Source->PrepareRowData(index, {u"title"}, data));
  data.FindField(u"title")->SetAsString(u"Notices");
  // Setting the value is paired with setting the modified flag, because a save takes up only
  // fields marked as modified. A successful save clears the flag again.
  data.FindField(u"title")->SetModified(true);
  EXPECT_TRUE(list->Source->UpdateRowData(data, FFixture.Image));
  EXPECT_FALSE(data.FindField(u"title")->Modified());
  EXPECT_EQ(list->Modified, 1);

  auto db = Connect();
  auto after = db->ExecSQLResultTable(FormatSQL(
      u"SELECT title, presentation_rev_uid, thumbnail_desired_rev FROM presentation WHERE rowid=%d", FFixture.Image));
  ASSERT_TRUE(after->First());
  EXPECT_EQ(after->FindField(u"title")->AsString(), u"Notices");
  // The edit must give the item a new revision uid but leave its desired thumbnail revision alone.
  EXPECT_NE(after->FindField(u"presentation_rev_uid")->AsString(),
            before->FindField(u"presentation_rev_uid")->AsString());
  EXPECT_EQ(after->FindField(u"thumbnail_desired_rev")->AsInt64(),
            before->FindField(u"thumbnail_desired_rev")->AsInt64());
  // The image's resource is found by the presentation's own uid, and its title has to follow the
  // edit.
  EXPECT_EQ(db->ExecSQLResultString(FormatSQL(u"SELECT title FROM resource WHERE resource_uid=%s",
                                              SingleQuoted(before->FindField(u"presentation_uid")->AsString()))),
            u"Notices");
  // The revision did not change, so the cached quick info must carry the new title.
  std::u16string title, content;
  int textStyle = 0;
  EXPECT_TRUE(list->GetScheduleInfo(FFixture.Image, 0, title, content, textStyle));
  EXPECT_EQ(title, u"Notices");
}

TEST_F(ScheduleList, FailedTitleWriteAnswersFalseAndLeavesTheFile) {
  // The trigger aborts every update of the presentation table, so the write fails inside the
  // database. It is created before the bytes are taken, so the snapshot already contains it.
  Connect()->ExecSQL(
      u"CREATE TRIGGER refuse BEFORE UPDATE ON presentation BEGIN SELECT RAISE(ABORT, 'refused'); END");
  const std::string bytes = Bytes(FFile);
  auto list = OpenList();
  ThxDataSet data;
  ASSERT_TRUE(list->Source->PrepareRowData(1, {u"title"}, data));
  data.FindField(u"title")->SetAsString(u"Lost?");
  data.FindField(u"title")->SetModified(true);
  EXPECT_FALSE(list->Source->UpdateRowData(data, FFixture.Song));
  EXPECT_TRUE(list->Host.Posted.empty()) << "no refresh for an edit that was not saved";
  EXPECT_EQ(list->Modified, 0);
  // The list is destroyed before the comparison, so anything written while closing would show up
  // as well.
  list.reset();
  EXPECT_EQ(Bytes(FFile), bytes);
}

TEST_F(ScheduleList, SlideRowsAndUnmodifiedFieldsAreNotSaved) {
  auto list = OpenList();
  ThxDataSet data;
  // Row 2 is the song's first slide. Its title is marked modified, so the refusal can only come
  // from it being a slide row. The second half reverses this: an item row with nothing modified.
  ASSERT_TRUE(list->Source->PrepareRowData(2, {u"title"}, data));
  data.FindField(u"title")->SetModified(true);
  EXPECT_FALSE(list->Source->SaveEditedRow(data, list->Source->GetRowID(2)));
  ThxDataSet item;
  ASSERT_TRUE(list->Source->PrepareRowData(1, {u"title"}, item));
  EXPECT_FALSE(list->Source->SaveEditedRow(item, FFixture.Song));
}

TEST_F(ScheduleList, ScheduleInfoAnswers) {
  auto list = OpenList();
  // The starting values differ from the expected answers, so each output is shown to be written by
  // the call.
  ThxPresentationType type = ptNone;
  int64_t presRowID = 0, slideRowID = 0;
  bool interactive = true;
  EXPECT_TRUE(list->GetScheduleInfo(1, type, presRowID, slideRowID, interactive));
  EXPECT_EQ(type, ptSong);
  EXPECT_EQ(presRowID, FFixture.Song);
  EXPECT_EQ(slideRowID, SlideID(FFixture.Song, 0)) << "an item row gives its first slide";
  EXPECT_FALSE(interactive);

  EXPECT_TRUE(list->GetScheduleInfo(FFixture.Song, 3, type, slideRowID, interactive));
  EXPECT_EQ(slideRowID, SlideID(FFixture.Song, 2));
  // The song has four slides. Asking for slide 9 still finds the item, but the slide id comes back
  // as 0.
  EXPECT_TRUE(list->GetScheduleInfo(FFixture.Song, 9, type, slideRowID, interactive));
  EXPECT_EQ(slideRowID, 0);

  bool ready = false;
  int errorNo = -1;
  int64_t revision = -1;
  // For an unknown id the outputs are reset rather than left alone: the type goes from ptSong back
  // to ptNone and the revision from -1 to 0.
  EXPECT_FALSE(list->GetScheduleInfo(999, type, ready, errorNo, revision));
  EXPECT_EQ(type, ptNone);
  EXPECT_EQ(revision, 0);
  EXPECT_FALSE(list->GetScheduleInfo(0, type));

  std::u16string title = u"x", content = u"x";
  int textStyle = 0;
  // A miss also clears the text left in title and sets the text style to 300.
  EXPECT_FALSE(list->GetScheduleInfo(999, 0, title, content, textStyle));
  EXPECT_EQ(textStyle, 300);
  EXPECT_TRUE(title.empty());
  EXPECT_TRUE(list->GetScheduleInfo(FFixture.Song, 0, title, content, textStyle));
  EXPECT_EQ(title, u"Amazing Grace");
}

TEST_F(ScheduleList, LoadFromScheduleCopiesTheFocusedItemWithTheListsSelection) {
  auto list = OpenList();
  // Row r of the song is slide r - 1, held at Slides(r - 2). Rows 3 and 4 are therefore slides 2
  // and 3, which is why Slides(1) and Slides(2) are the marked ones below.
  list->Host.SetSelectedIndex(3);  // second slide of the song
  list->Host.SetSelected(4, true);
  std::unique_ptr<ThxPresentation> copy = list->LoadFromSchedule(FFixture.Song, 2);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->dbid(), FFixture.Song);
  EXPECT_EQ(copy->CurrentSlideNum(), 2);
  ASSERT_EQ(copy->SlideCount(), 4);
  EXPECT_FALSE(copy->Slides(0)->SelectedMark());
  EXPECT_TRUE(copy->Slides(1)->SelectedMark());
  EXPECT_TRUE(copy->Slides(2)->SelectedMark());
  EXPECT_FALSE(copy->Slides(3)->SelectedMark());
  EXPECT_FALSE(list->SelectedPresHash().empty());

  // An item other than the focused one can be loaded too, and it opens at the slide number asked
  // for. An unknown id gives a null pointer.
  std::unique_ptr<ThxPresentation> other = list->LoadFromSchedule(FFixture.PowerPoint, 2);
  ASSERT_TRUE(other);
  EXPECT_EQ(other->dbid(), FFixture.PowerPoint);
  EXPECT_EQ(other->CurrentSlideNum(), 2);
  EXPECT_FALSE(list->LoadFromSchedule(999, 1));
}

TEST_F(ScheduleList, UpdateSelectedSelectsThePresentationsSlides) {
  auto list = OpenList();
  std::unique_ptr<ThxPresentation> song = list->LoadFromScheduleDB(FFixture.Song);
  ASSERT_TRUE(song);
  // The reverse mapping: Slides(1) and Slides(2) are slide numbers 2 and 3, shown in rows 3 and 4.
  // Current slide 3 puts the focus on row 4.
  song->Slides(1)->SetSelectedMark(true);
  song->Slides(2)->SetSelectedMark(true);
  song->SetCurrentSlideNumLow(3);
  list->UpdateSelected(song.get());
  EXPECT_EQ(list->Host.Selected, (std::set<int>{3, 4}));
  EXPECT_EQ(list->Host.Focused, 4);

  std::unique_ptr<ThxPresentation> video = list->LoadFromScheduleDB(FFixture.Video);
  ASSERT_TRUE(video);
  for (int i = 0; i < video->SlideCount(); ++i) video->Slides(i)->SetSelectedMark(true);
  list->UpdateSelected(video.get());
  // The new selection replaces rows 3 and 4 instead of adding to them.
  EXPECT_EQ(list->Host.Selected, (std::set<int>{6})) << "slides without rows select the item";
  EXPECT_EQ(list->Host.Focused, 6);
}

TEST_F(ScheduleList, ClosedScheduleAnswersNothing) {
  auto list = OpenList();
  list->Source->CloseDB();
  EXPECT_EQ(list->Notified, 1);
  EXPECT_FALSE(list->Source->Active());
  // Row 2 was a slide row with record type 1 while the schedule was open; once closed, it answers
  // 0.
  EXPECT_EQ(list->Source->GetRecType(2), 0);
  ThxDataSet data;
  EXPECT_FALSE(list->Source->PrepareRowData(1, {u"title"}, data));
  ThxPresentationType type = ptNone;
  EXPECT_FALSE(list->GetScheduleInfo(FFixture.Song, type));
  EXPECT_FALSE(list->LoadFromScheduleDB(FFixture.Song));
  EXPECT_EQ(list->Source->GetSlideNodeRowID(FFixture.Song, 1), 0);
  // Loading without an open database is allowed and leaves an empty outline.
  list->Load();
  EXPECT_EQ(list->Source->RecordCount(), 0);
}

TEST_F(ScheduleList, CheckViewRowsShowTheCheckAndTheActionOfCheckedOrFocusedItems) {
  auto list = OpenList(true);
  list->FScheduleCheckList->Add(FFixture.Song);
  // The image gets an empty action text. The PowerPoint item in row 3 does have one, yet its
  // action stays hidden because it is neither checked nor focused.
  list->OnGetActionStr = [this](int64_t PresRowID) { return PresRowID == FFixture.Image ? u"" : u"Play"; };
  list->Host.SetSelectedIndex(2);  // the video
  struct TCase {
    int Index;
    const char16_t* Check;
    bool Visible;
  };
  // In this view row n is the nth item. The song shows its action through the check and the video
  // through the focus, so either one is enough.
  for (const TCase& c : {TCase{1, u"\u2714", true}, TCase{2, u"", true}, TCase{3, u"", false},
                         TCase{4, u"", false}}) {
    ThxDataSet data;
    ASSERT_TRUE(list->Source->PrepareRowData(c.Index, {u"checkbox", u"action", u"title"}, data)) << c.Index;
    EXPECT_EQ(data.FindField(u"checkbox")->AsString(), c.Check) << c.Index;
    EXPECT_EQ(data.FindField(u"action:visible")->AsBoolean(), c.Visible) << c.Index;
  }
}

TEST_F(ScheduleList, ItemThatIsNotReadyIsDisabledWithItsSlides) {
  // Changed in the file before the list opens, so the first load already sees it.
  Connect()->ExecSQL(FormatSQL(u"UPDATE presentation SET ready=0 WHERE rowid=%d", FFixture.PowerPoint));
  auto list = OpenList();
  // The item row, its second slide's row and the song, which serves as the control that must stay
  // enabled.
  for (int64_t rowID : {FFixture.PowerPoint, DBRowIDToRowID(SlideID(FFixture.PowerPoint, 1), 1), FFixture.Song}) {
    ThxDataSet data;
    ASSERT_TRUE(list->Source->PrepareRowData(list->Source->GetIndex(rowID), {u"title"}, data));
    EXPECT_EQ(data.FindField(u"$enabled")->AsBoolean(), rowID == FFixture.Song) << rowID;
  }
}

// The program's schedule list over the file: its own refresh removes the
// item without slides of its own (from the file too), the rows follow, and
// the list hands its row table to the program's remote delegate.
TEST_F(ScheduleList, ProbeShowsTheOutlineAfterTheListsRefreshRemovedTheItemWithoutSlidesAndTheRemoteTable) {
  // The probe runs as a separate process on the fixture's file, so the checks below compare its
  // printed output and what it left in the database.
  const test::ProcessResult r = test::RunProbe("zvprobe-libraries", {"schedule", FFile, "--info", "1"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(test::ProbeValue(r.out, "removed"), std::to_string(FFixture.ThemeOnly));
  EXPECT_EQ(Connect()->ExecSQLResultInt(
                FormatSQL(u"SELECT count(*) FROM presentation WHERE rowid=%d", FFixture.ThemeOnly)),
            0);
  EXPECT_NE(r.out.find("5 8000000000000004 rectype=1 depth=1 slide_no=4 title=\"\" content=\"\" empty=\"Slide 4\" "
                       "bold=0"),
            std::string::npos)
      << r.out;
  // Rows 6 and 7 are matched as one string across the line break, which proves that no slide row
  // is printed between the video and the next item.
  EXPECT_NE(r.out.find("6 0000000000000002 rectype=0 depth=0 title=\"Welcome video\" $enabled=1\n"
                       "7 0000000000000004 rectype=0"),
            std::string::npos)
      << "the video has no child rows\n"
      << r.out;
  EXPECT_NE(r.out.find("remote:\n  record type 0\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  item 2 rev="), std::string::npos);
  // The video's three slides appear only in the remote table. The first has database id 5, the one
  // after the song's last slide.
  EXPECT_NE(r.out.find(" slides=3 slides_rev=0\n    slide 5 rev="), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("info index: found=1 type=6 pres=1 slide=1 interactive=0"), std::string::npos) << r.out;
}

TEST_F(ScheduleList, ProbeEditOfAReadOnlyFileSavesNothing) {
  const std::string before = Bytes(FFile);
  // The ordinary user must be able to pass through the temporary folder to reach the schedule at
  // all.
  ASSERT_EQ(chmod(FDir.path().c_str(), 0755), 0);
  // The folder stays writable: the transaction lock file lives beside the
  // database, only the database itself is read-only.
  ASSERT_EQ(chmod((FDir.path() + "/schedule").c_str(), 0777), 0);
  ASSERT_EQ(chmod(FFile.c_str(), 0444), 0);
  // Root is not held back by file mode bits, so the edit has to run as another user for the
  // read-only mode to count. The function returns 0 if the probe ran normally and reported nothing
  // saved; -1 means the user could not be changed, and the test is skipped.
  const int rc = test::RunAsOrdinaryUser([this] {
    const test::ProcessResult r = test::RunProbe("zvprobe-libraries", {"schedule-edit", FFile, "1", "title", "X"});
    return r.exit_code == 0 && test::ProbeValue(r.out, "saved") == "0" ? 0 : 1;
  });
  if (rc == -1) GTEST_SKIP() << "needs root to become an ordinary user";
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(Bytes(FFile), before);
}

TEST_F(ScheduleList, ProbeEditPrintsTheSavedColumn) {
  const test::ProcessResult r = test::RunProbe("zvprobe-libraries", {"schedule-edit", FFile, "1", "notes", "Key G"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(test::ProbeValue(r.out, "saved"), "1");
  EXPECT_EQ(test::ProbeValue(r.out, "changed"), "notes");
  // Read back through a new connection, so the value must have been committed by the probe's
  // process.
  EXPECT_EQ(Connect()->ExecSQLResultString(FormatSQL(u"SELECT notes FROM presentation WHERE rowid=%d", FFixture.Song)),
            u"Key G");
}

}  // namespace
}  // namespace zv
