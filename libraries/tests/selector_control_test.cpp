// The selector control over a data source of JSON rows: the update lock,
// refresh requests, the hand-over of buffers, saved view states, the row
// cache, the data-change messages and lazy initialisation.
#include <gtest/gtest.h>

#include <algorithm>

#include <QImage>

#include "HX.Canvas.h"
#include "HX.DataSet.h"
#include "HX.SelectorTestControl.h"
#include "HX.SysUtils.h"
#include "HXctrl.SelectorLayout.h"
#include "test_app.h"

namespace zv {
namespace {

// Takes the first row ID as well as the count, so Rows(11, 10) gives IDs 11 to 20 with titles to
// match.
nlohmann::json Rows(int64_t First, int Count) {
  nlohmann::json rows = nlohmann::json::array();
  for (int i = 0; i < Count; ++i)
    rows.push_back({{"rowid", First + i}, {"title", "Row " + std::to_string(First + i)}});
  return rows;
}

// Collection 1 holds rows 11 to 20, collection 2 rows 31 to 35, and collection 3 is empty. Row IDs
// never equal item positions: item n of collection 1 is row n + 10, so mixing up an index and an
// ID shows in the checks.
nlohmann::json Document() {
  return {{"collections", {{"1", Rows(11, 10)}, {"2", Rows(31, 5)}, {"3", nlohmann::json::array()}}}};
}

class SelectorControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    Selector = std::make_unique<test::TTestSelector>(nullptr, Document());
    Selector->SetBounds(0, 0, 300, 200);
  }
  void TearDown() override { Selector.reset(); }

  // Initialised and showing collection 1.
  void Start(int64_t Collection = 1) {
    // The order matters. Initialisation is posted by making the handle and runs in the first
    // drain; only then is the collection chosen and loaded, and the second drain lets that load
    // arrive. Clearing the events last means that a test counts only what it causes itself.
    Selector->HandleNeeded();
    test::DrainSelector(*Selector);
    Selector->SetCollectionID(Collection);
    Selector->RefreshCollection();
    test::DrainSelector(*Selector);
    Selector->Events.clear();
  }

  // Paints straight into an image of the control's size, so a test decides exactly when a paint
  // happens and needs no visible window.
  void PaintOnce() {
    QImage image(Selector->Width(), Selector->Height(), QImage::Format_ARGB32_Premultiplied);
    ThxCanvas canvas(image);
    Selector->Paint(canvas);
  }

  // Counts events that start with Prefix. "request:" therefore counts requests of all kinds, while
  // "request: data" also counts a combined "request: data|sort|search".
  int CountOf(const std::string& Prefix) const {
    return int(std::count_if(Selector->Events.begin(), Selector->Events.end(),
                             [&](const std::string& e) { return e.rfind(Prefix, 0) == 0; }));
  }
  // Gives the position of the first event starting with Prefix, or -1 if there is none. Positions
  // are compared to check the order of events.
  int FirstOf(const std::string& Prefix) const {
    for (size_t i = 0; i < Selector->Events.size(); ++i)
      if (Selector->Events[i].rfind(Prefix, 0) == 0) return int(i);
    return -1;
  }

  std::unique_ptr<test::TTestSelector> Selector;
};

TEST_F(SelectorControlTest, InitialisesOnItsFirstWindowMessage) {
  EXPECT_EQ(Selector->InitCount(), 0);
  Selector->HandleNeeded();
  EXPECT_EQ(Selector->InitCount(), 0);  // posted, not run
  test::DrainSelector(*Selector);
  EXPECT_EQ(Selector->InitCount(), 1);
  ASSERT_NE(Selector->DataSource(), nullptr);
}

// No handle is made and no message runs before the data is needed, so PreLoadSelector has to
// initialise the selector itself. The request is logged with sync=1, and the ten rows are there
// before any drain.
TEST_F(SelectorControlTest, PreloadedSelectorIsFilledSynchronously) {
  Selector->SetCollectionID(1);
  Selector->BeginPreLoad();
  Selector->PreLoadSelector();
  EXPECT_EQ(Selector->InitCount(), 1);
  Selector->RefreshData();
  Selector->EndPreLoad();
  EXPECT_EQ(Selector->Count(), 10);
  EXPECT_EQ(CountOf("request: data sync=1"), 1);
  EXPECT_EQ(CountOf("request:"), 1);
  test::DrainSelector(*Selector);
  EXPECT_EQ(Selector->InitCount(), 1);  // the window message finds it initialised
}

TEST_F(SelectorControlTest, ThreeRefreshesInOneUpdateSendOneRequest) {
  Start();
  Selector->BeginUpdate();
  Selector->RefreshData();
  Selector->RefreshData();
  Selector->RefreshData();
  EXPECT_EQ(CountOf("request:"), 0);
  Selector->EndUpdate();
  EXPECT_EQ(CountOf("request:"), 1);
  // As the first event since Start, the request also shows that the locked calls logged nothing
  // before it.
  EXPECT_EQ(Selector->Events.front(), "request: data sync=0");
}

TEST_F(SelectorControlTest, WantedRefreshKindsGoOutTogether) {
  Start();
  Selector->BeginUpdate();
  Selector->RefreshData();
  Selector->RefreshSearch();
  Selector->RefreshSort();
  Selector->EndUpdate();
  ASSERT_EQ(CountOf("request:"), 1);
  // The kinds are listed in a fixed order, not in the order of the calls: search was asked for
  // before sort here.
  EXPECT_EQ(Selector->Events.front(), "request: data|sort|search sync=0");
}

TEST_F(SelectorControlTest, BufferArrivingLockedAppliesAtUnlockBeforeRepaintAndSelectionNotice) {
  Start();
  // The request has to go out before the lock is taken, so that its answer arrives during the lock
  // and has to be held back.
  Selector->RefreshData();
  Selector->BeginUpdate();
  test::DrainSelector(*Selector);  // the load arrives while locked
  Selector->SetSelectedIndex(4);
  EXPECT_EQ(CountOf("applied:"), 0);
  EXPECT_EQ(CountOf("repaint"), 0);
  EXPECT_EQ(CountOf("selchange:"), 0);
  Selector->EndUpdate();
  const int applied = FirstOf("applied:");
  // FirstOf gives -1 for a missing event, and any event found would then pass as later. This check
  // has to come before the two comparisons.
  ASSERT_GE(applied, 0);
  EXPECT_GT(FirstOf("repaint"), applied);
  EXPECT_GT(FirstOf("selchange:"), applied);
  EXPECT_EQ(CountOf("applied:"), 1);
}

TEST_F(SelectorControlTest, UnbalancedEndUpdateRaises) {
  Selector->BeginUpdate();
  Selector->EndUpdate();
  try {
    Selector->EndUpdate();
    FAIL() << "no exception";
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "LockCount < 0");
  }
  // The failed call must not leave the selector locked.
  EXPECT_FALSE(Selector->Locked());
}

TEST_F(SelectorControlTest, SwitchingAwayAndBackRestoresSelectionAndFirstVisibleItem) {
  Selector->OnAddLayouts = test::AddTestListLayout;
  Selector->SetBounds(0, 0, 300, 100);  // five of the ten rows show
  Start(1);
  // Sets three things that differ from the defaults: the focus on item 3, item 5 selected as well,
  // and item 4 at the top. Each can then be told apart after the round trip.
  Selector->SetSelectedIndex(3);
  Selector->SetSelected(5, true);
  Selector->ScrollIntoViewTop(4);
  PaintOnce();
  ASSERT_EQ(Selector->ScrollIndex(), 4);

  Selector->SetCollectionID(2);
  Selector->RefreshCollection();
  test::DrainSelector(*Selector);
  PaintOnce();
  EXPECT_EQ(Selector->Count(), 5);
  // Collection 2 has no saved state yet, so it opens with item 1 focused, selected and at the top.
  EXPECT_EQ(test::SelectionText(*Selector), "index=1 selected=1");
  EXPECT_EQ(Selector->ScrollIndex(), 1);

  Selector->SetCollectionID(1);
  Selector->RefreshCollection();
  test::DrainSelector(*Selector);
  PaintOnce();
  EXPECT_EQ(Selector->Count(), 10);
  EXPECT_EQ(test::SelectionText(*Selector), "index=3 selected=3,5");
  EXPECT_EQ(Selector->ScrollIndex(), 4);
  // Item 3 of collection 1 is row 13, so the row ID comes back along with the index.
  EXPECT_EQ(Selector->LastMouseRowID(), 13);
}

// A row that cannot be read stops the paint and asks for one reload; once
// that reload has run the row is painted empty and the paint goes on,
// without asking again.
TEST_F(SelectorControlTest, UnreadableRowAsksForOneRefreshNotAStream) {
  Selector->OnAddLayouts = test::AddTestListLayout;
  Start(1);
  // Row 13 is the third item, so the paint gets past two rows before it stops. The overlay event
  // is missing from a paint that was cut short.
  Selector->Source()->SetUnreadable(13, true);
  PaintOnce();
  EXPECT_EQ(CountOf("overlay"), 0);  // stopped at row 13
  EXPECT_EQ(CountOf("request:"), 0);  // posted, not yet run
  test::DrainSelector(*Selector);
  EXPECT_EQ(CountOf("request: data"), 1);
  // Row 13 is still unreadable in these three paints. Each now reaches the overlay, giving three,
  // while the number of requests stays at one.
  for (int i = 0; i < 3; ++i) {
    PaintOnce();
    test::DrainSelector(*Selector);
  }
  EXPECT_EQ(CountOf("request:"), 1);
  EXPECT_EQ(CountOf("overlay"), 3);

  // Readable again, then unreadable: one more reload.
  Selector->Source()->SetUnreadable(13, false);
  // This paint reads the row successfully, which makes a later failure count as a new one. Without
  // it the next failed read would not ask for a reload.
  PaintOnce();
  Selector->Source()->SetUnreadable(13, true);
  PaintOnce();
  test::DrainSelector(*Selector);
  EXPECT_EQ(CountOf("request:"), 2);
}

TEST_F(SelectorControlTest, QuickPaintLeavesItsItemsForTheTimer) {
  Selector->OnAddLayouts = [](test::TTestSelector& S) {
    test::AddTestListLayout(S);
    S.ActiveLayout()->SetOptions(sloQuickPaint);
  };
  Start(1);
  Selector->SetQuickPaint(true);
  PaintOnce();
  EXPECT_TRUE(Selector->QuickPaintTimerActive());
  // All ten rows fit into the height of 200, so all ten wait for the full repaint.
  EXPECT_EQ(Selector->QuickPaintPending(), 10);
  // Quick painting lasts for one paint only: the flag is off again afterwards, which is why the
  // last paint of this test is a full one.
  EXPECT_FALSE(Selector->QuickPaint());
  // The timer repaints them fully and forgets them.
  Selector->Perform(WM_TIMER, kSelectorQuickPaintTimer);
  EXPECT_FALSE(Selector->QuickPaintTimerActive());
  EXPECT_EQ(Selector->QuickPaintPending(), 0);
  // A full paint leaves nothing for the timer.
  PaintOnce();
  EXPECT_FALSE(Selector->QuickPaintTimerActive());
}

TEST_F(SelectorControlTest, LibrariesShareOneStateUnderTheSharedKey) {
  Selector->SetLibraryResourceType(lrtSongs);
  Selector->SetSettingsSaveFlags(sfShareLibSettings);
  Selector->SetLibraryID(1);
  Start(1);
  ThxDataSourceData* data = Selector->DataSource()->Data();
  // The key is not the collection ID 1, so states saved from different collections of the library
  // land in the same entry.
  EXPECT_EQ(Selector->StateKey(*data), -1000);
  Selector->SetSelectedIndex(2);
  Selector->SetLibraryID(1);
  Selector->SetCollectionID(2);
  Selector->RefreshCollection();
  test::DrainSelector(*Selector);
  // Leaving collection 1 has saved its state under the shared key, and neither collection ID has
  // an entry of its own.
  EXPECT_GE(Selector->SelectorStates().IndexOf(-1000), 0);
  EXPECT_EQ(Selector->SelectorStates().IndexOf(1), -1);
  EXPECT_EQ(Selector->SelectorStates().IndexOf(2), -1);
  // Collection 2 is shown under the same key: the saved state of the
  // library applies (row 12 is not in it, so the focus falls to item 1).
  EXPECT_EQ(test::SelectionText(*Selector), "index=1 selected=1");
}

TEST_F(SelectorControlTest, InlineSelectionIsSelectedOnceApplied) {
  Start();
  // Rows 14 and 16 are items 4 and 6 of collection 1, and the first of them gets the focus. The
  // list is moved into the call, so the selector owns it from then on.
  auto list = std::make_unique<ThxBucketList>(16, 0);
  list->Add(14);
  list->Add(16);
  Selector->RefreshDataInline(std::move(list));
  test::DrainSelector(*Selector);
  EXPECT_EQ(test::SelectionText(*Selector), "index=4 selected=4,6");
}

TEST_F(SelectorControlTest, NextRowIDIsSelectedAfterTheNextLoad) {
  Start();
  // Bookmarks are dropped first, so that the selection after the load can only come from the next
  // row ID. Row 19 is item 9.
  Selector->ClearBookMarks();
  Selector->SetNextRowID(19);
  Selector->RefreshData();
  test::DrainSelector(*Selector);
  EXPECT_EQ(test::SelectionText(*Selector), "index=9 selected=9");
  // The value is used up by the load and goes back to -1, so later loads are not affected.
  EXPECT_EQ(Selector->NextRowID(), -1);
}

// A lookup that answers outside 1..Count (-1 from an outline without a
// selectable row, or past the end) selects nothing instead of indexing the
// selection bits with it.
TEST_F(SelectorControlTest, BookmarkOutsideTheItemsSelectsNothing) {
  // The collection has ten items, so the answers cover one value below the range, the first one
  // above it and one far above it.
  for (int answer : {-1, 11, 1000}) {
    SCOPED_TRACE(answer);
    Start();
    Selector->SetSelectedIndex(2);
    Selector->Source()->SetUnreadable(0, false);
    Selector->Source()->BookMarkAnswer = [answer] { return answer; };
    auto list = std::make_unique<ThxBucketList>(16, 0);
    list->Add(999);  // not shown: the focused bookmark decides
    Selector->RefreshDataInline(std::move(list));
    test::DrainSelector(*Selector);
    EXPECT_EQ(test::SelectionText(*Selector), "index=0 selected=-");
    EXPECT_EQ(Selector->SelectedCount(), 0);
    // Removes the forced answer, so that Start in the next round loads with the normal lookup.
    Selector->Source()->BookMarkAnswer = nullptr;
  }
}

TEST_F(SelectorControlTest, SearchTextStarSearchesForEverything) {
  Start();
  // The star is turned into an empty search text, but the flag is kept and a request still goes
  // out. With the search for "Row" that makes two requests.
  Selector->SetSearchText(u"*", 3);
  EXPECT_EQ(Selector->SearchText(), u"");
  EXPECT_EQ(Selector->SearchFlag(), 3);
  Selector->SetSearchText(u"Row", 0);
  EXPECT_EQ(Selector->SearchText(), u"Row");
  EXPECT_EQ(CountOf("request: search"), 2);
}

TEST_F(SelectorControlTest, RowFieldReadsThroughAOneRowCache) {
  Start();
  ThxField* title = Selector->RowField(2, u"title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->AsString(), u"Row 12");
  // Read with the title only: another field of the same row is not found
  // until the index changes.
  Selector->Source()->SetUnreadable(12, true);
  // The source can no longer deliver row 12, so this title can only come from the cache.
  EXPECT_EQ(Selector->RowField(2, u"title")->AsString(), u"Row 12");
  EXPECT_EQ(Selector->RowField(2, u"other"), nullptr);
  // Another index replaces the cached row, so row 13 is read from the source.
  EXPECT_EQ(Selector->RowField(3, u"title")->AsString(), u"Row 13");
  // Items count from 1, so 0 and 11 lie just outside the ten rows and give null.
  EXPECT_EQ(Selector->RowField(0, u"title"), nullptr);
  EXPECT_EQ(Selector->RowField(11, u"title"), nullptr);
}

TEST_F(SelectorControlTest, RevisionMessageRefreshesOrIsParkedDuringDemoInstall) {
  Start();
  auto message = std::make_shared<ThxMsgHandleMsg>(WM_SELECTOR_REVISION_CHANGED, 7, 42);
  Selector->HandleSelectorMsg(message);
  EXPECT_EQ(CountOf("request: data"), 1);

  SetDemoDataInstalling(true);
  // The same message is parked while the installation runs, so the count of requests stays at the
  // one from the first call.
  Selector->HandleSelectorMsg(message);
  SetDemoDataInstalling(false);
  EXPECT_EQ(CountOf("request: data"), 1);
  EXPECT_EQ(ParkedSelectorMessageCount(), 1);
  // Posting the parked messages empties the list, so none of them is handed out twice.
  PostRegisteredSelectorMessages();
  EXPECT_EQ(ParkedSelectorMessageCount(), 0);
}

TEST_F(SelectorControlTest, ReloadMessageWaitsForAnOpenEdit) {
  Start();
  Selector->SetInEditData(true);
  // The reload is held back while an edit is open, so no request is logged yet.
  Selector->Perform(WM_SELECTOR_RELOAD);
  EXPECT_EQ(CountOf("request:"), 0);
  Selector->SetInEditData(false);
  // The empty update pair changes nothing itself; by the end of it the reload held back during the
  // edit has been requested.
  Selector->BeginUpdate();
  Selector->EndUpdate();
  EXPECT_EQ(CountOf("request: data"), 1);
}

// No handle is made and nothing is preloaded, so the selector has not been initialised and has no
// data source. Selecting item 3 leaves the index at 0, and the refresh sends no request.
TEST_F(SelectorControlTest, WithoutDataSourceEverythingAnswersEmpty) {
  EXPECT_EQ(Selector->Count(), 0);
  EXPECT_EQ(Selector->RowField(1, u"title"), nullptr);
  EXPECT_EQ(Selector->BuildAllRowIDList(), nullptr);
  Selector->RefreshData();
  Selector->SetSelectedIndex(3);
  EXPECT_EQ(Selector->SelectedIndex(), 0);
  EXPECT_TRUE(Selector->Events.empty() || FirstOf("request:") < 0);
}

}  // namespace
}  // namespace zv
