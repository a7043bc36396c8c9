// The selector control's selection, notices, keys, quick locate, paging,
// deleting and scrolling, over numbered rows (row id i for item i, 21
// pixels a row, ten rows visible).
#include <gtest/gtest.h>

#include <algorithm>

#include "HX.Messages.h"
#include "HX.SelectorTestControl.h"
#include "HX.SelectorTestHost.h"
#include "HXctrl.ScrollBar.VCL.h"
#include "HXctrl.SelectorLayout.h"
#include "test_app.h"

namespace zv {
namespace {

using platform::ssCtrl;
using platform::ssShift;

// Checks what the selector selects, scrolls, looks up and deletes, mostly by keys and direct calls
// instead of mouse messages. The test control logs its notices as text in Events; a test clears
// that log before the step it measures, and CountOf then counts the entries with a given
// beginning. Loading and deleting finish in queued work, so tests drain the control before they
// read the result. A second control with a tree of nodes covers the outline keys, and a locator
// attached to the control covers typing and keys that arrive from another edit field.
nlohmann::json NumberedRows(int Count) {
  nlohmann::json rows = nlohmann::json::array();
  for (int i = 1; i <= Count; ++i) rows.push_back({{"rowid", i}, {"title", "Row " + std::to_string(i)}});
  return rows;
}

class SelectorSelectionTest : public ::testing::Test {
 protected:
  void Start(int Rows) {
    test::EnsureApp();
    Selector = std::make_unique<test::TTestSelector>(nullptr, nlohmann::json{{"collections", {{"1", NumberedRows(Rows)}}}});
    Selector->SetBounds(0, 0, 300, 200);
    test::ShowTestCollection(*Selector, 1);
  }
  void TearDown() override { Selector.reset(); }

  // Asks item by item through GetSelected, so it gives the right answer with multi-select turned
  // off as well.
  std::string Selection() const {
    std::string text;
    for (int i = 1; i <= Selector->Count(); ++i)
      if (Selector->GetSelected(i)) text += (text.empty() ? "" : ",") + std::to_string(i);
    return text;
  }
  // Compares beginnings, so "delete:" counts a deletion whatever ids follow, and "delete: ids=7"
  // counts that one alone.
  int CountOf(const std::string& Prefix) const {
    return int(std::count_if(Selector->Events.begin(), Selector->Events.end(),
                             [&](const std::string& e) { return e.rfind(Prefix, 0) == 0; }));
  }
  // Takes the path of a real key press, whereas Click sets the index directly. The difference
  // matters to the selection: Ctrl with a key is ignored, Ctrl with a click is not.
  void Key(uint16_t Key, TShiftState Shift = 0) { Selector->PressKey(Key, Shift); }
  // The first false asks for the least scrolling that shows the item; with true there the item
  // goes to the top, as a later test shows.
  void Click(int Index, TShiftState Shift = 0) { Selector->SetMultiSelectIndex(Index, Shift, false, false); }

  std::unique_ptr<test::TTestSelector> Selector;
};

TEST_F(SelectorSelectionTest, ShiftArrowsRebuildTheRangeFromTheAnchor) {
  Start(20);
  Click(5);
  // The focus goes to 6, 7 and 8 while the anchor stays at 5. The Up that follows brings the focus
  // back to 7 and the range shrinks to 5 to 7, so the range is built anew from the anchor at each
  // step.
  for (int i = 0; i < 3; ++i) Key(platform::VK_DOWN, ssShift);
  EXPECT_EQ(Selection(), "5,6,7,8");
  EXPECT_EQ(Selector->SelectedIndex(), 8);
  EXPECT_EQ(Selector->LastShiftSelect(), 5);
  Key(platform::VK_UP, ssShift);
  EXPECT_EQ(Selection(), "5,6,7");
  EXPECT_EQ(Selector->SelectedIndex(), 7);
  // A plain arrow starts over from the focus.
  Key(platform::VK_DOWN);
  EXPECT_EQ(Selection(), "8");
  // An index of 0 means that no Shift range is under way; items count from 1.
  EXPECT_EQ(Selector->LastShiftSelect(), 0);
}

TEST_F(SelectorSelectionTest, ShiftRangeKeepsWhatCtrlSelectedOutsideIt) {
  Start(20);
  Click(2);
  Click(12, ssCtrl);
  Click(5, ssShift);  // anchor 12 (the focus), not a key: nothing is cleared first
  // Item 2 lies outside the range of 5 to 12 and survives. A range that cleared first would start
  // at 5.
  EXPECT_EQ(Selection(), "2,5,6,7,8,9,10,11,12");
  EXPECT_EQ(Selector->SelectedIndex(), 5);
}

TEST_F(SelectorSelectionTest, CtrlNeverEmptiesTheSelectionAndMovesTheFocusToTheNearestSelected) {
  struct Case {
    std::vector<int> Clicks;  // the first plain, the rest with Ctrl
    int CtrlOn;
    std::string Selection;
    int Focus;
  };
  const Case cases[] = {
      {{5}, 5, "5", 5},              // the only selected item stays
      {{3, 7, 9}, 7, "3,9", 3},      // the nearest before it
      {{3, 7}, 3, "7", 7},           // none before it: the first after it
      {{3, 9}, 6, "3,6,9", 6},       // a new item takes the focus
  };
  for (const Case& c : cases) {
    // Builds a new selector for each case, so no selection carries over from the one before.
    Start(20);
    Click(c.Clicks[0]);
    for (size_t i = 1; i < c.Clicks.size(); ++i) Click(c.Clicks[i], ssCtrl);
    Click(c.CtrlOn, ssCtrl);
    EXPECT_EQ(Selection(), c.Selection) << c.CtrlOn;
    EXPECT_EQ(Selector->SelectedIndex(), c.Focus) << c.CtrlOn;
  }
}

TEST_F(SelectorSelectionTest, CtrlFromAKeyIsIgnored) {
  Start(20);
  Click(3);
  // Had Ctrl counted, the result would be "3,4" or an unchanged "3"; the key acts as a plain Down.
  Key(platform::VK_DOWN, ssCtrl);
  EXPECT_EQ(Selection(), "4");
}

TEST_F(SelectorSelectionTest, ALongShiftRangeRepaintsTheControlOnce) {
  Start(250);
  Click(1);
  Selector->Events.clear();
  // The counter keeps running, so its value before the click is taken off below.
  const int itemRepaints = Selector->ItemRepaints;
  Click(200, ssShift);
  EXPECT_EQ(Selector->SelectedCount(), 200);
  // The range adds 199 items to the one already selected. Past some length one repaint of the
  // whole control replaces the repaints of single items.
  EXPECT_EQ(CountOf("repaint"), 1);
  EXPECT_LE(Selector->ItemRepaints - itemRepaints, 2);  // the old and the new focus
  EXPECT_EQ(CountOf("selchange"), 1);
}

TEST_F(SelectorSelectionTest, AShortRangeRepaintsOnlyItsItems) {
  Start(20);
  Click(1);
  Selector->Events.clear();
  // Adds items 2, 3 and 4, which makes at least three item repaints and must not touch the rest of
  // the control.
  Click(4, ssShift);
  EXPECT_EQ(CountOf("repaint"), 0);
  EXPECT_GE(Selector->ItemRepaints, 3);
}

TEST_F(SelectorSelectionTest, WithoutMultiSelectTheFocusedItemIsSelected) {
  Start(20);
  Selector->SetMultiSelect(false);
  Click(4);
  // Without multi-select the Shift is ignored and the selection simply follows the focus to 6.
  Click(6, ssShift);
  EXPECT_EQ(Selection(), "6");
  EXPECT_EQ(Selector->SelectedCount(), 1);
  EXPECT_TRUE(Selector->GetSelected(6));
  // Indexes just outside 1 to 20 are answered with false rather than with an error.
  EXPECT_FALSE(Selector->GetSelected(0));
  EXPECT_FALSE(Selector->GetSelected(21));
}

TEST_F(SelectorSelectionTest, NoticesWaitForTheLocksAndComeOnce) {
  Start(20);
  Selector->Events.clear();
  // Three changes happen inside the update, and they are announced together by one notice when it
  // ends.
  Selector->BeginUpdate();
  Click(2);
  Click(3);
  Click(4, ssCtrl);
  EXPECT_EQ(CountOf("selchange"), 0);
  Selector->EndUpdate();
  EXPECT_EQ(CountOf("selchange"), 1);

  Selector->Events.clear();
  // The locks nest: after two locks the first unlock still holds the notice back and the second
  // lets it go.
  Selector->LockSelection();
  Selector->LockSelection();
  Click(9);
  Selector->UnLockSelection();
  EXPECT_EQ(CountOf("selchange"), 0);
  Selector->UnLockSelection();
  EXPECT_EQ(CountOf("selchange"), 1);

  Selector->Events.clear();
  Selector->LockSelection();
  Click(10);
  // Drops the notice that is waiting, so the last unlock has nothing to send.
  Selector->ResetWantSelChange();
  Selector->UnLockSelection();
  EXPECT_EQ(CountOf("selchange"), 0);
}

TEST_F(SelectorSelectionTest, CtrlAAndClearAnnounceOnce) {
  Start(20);
  Click(2);
  Selector->Events.clear();
  Key('A', ssCtrl);
  EXPECT_EQ(Selector->SelectedCount(), 20);
  EXPECT_EQ(CountOf("selchange"), 1);
  Selector->Events.clear();
  // Clearing also takes the focus away, which an index of 0 stands for.
  Selector->ClearSelection();
  EXPECT_EQ(Selector->SelectedCount(), 0);
  EXPECT_EQ(Selector->SelectedIndex(), 0);
  EXPECT_EQ(CountOf("selchange"), 1);
}

TEST_F(SelectorSelectionTest, SelectionListsAndTheRowidCondition) {
  Start(20);
  Selector->ClearSelection();
  EXPECT_EQ(Selector->GetSelectedWhereSQL(), u"rowid IN ()");  // matches no row
  Click(5);
  EXPECT_EQ(Selector->GetSelectedWhereSQL(), u"rowid=5");
  Click(9);
  Click(4, ssCtrl);
  Click(3, ssCtrl);
  Click(5, ssCtrl);
  // The clicks leave 3, 4, 5 and 9 selected. Neighbouring ids are joined into a BETWEEN, the
  // single 9 goes into the IN list, and the brackets keep the OR together when the condition is
  // put into a longer one.
  EXPECT_EQ(Selector->GetSelectedWhereSQL(), u"(rowid BETWEEN 3 AND 5 OR rowid IN (9))");
  const auto ordered = Selector->BuildSelectionOrderedList();
  // The items were clicked as 9, 4, 3, 5, so this shows sorting. Row id and index are the same
  // number here, which is why both lists look alike.
  EXPECT_EQ(ordered->ToVector(), (std::vector<uint64_t>{3, 4, 5, 9}));
  const auto indexes = Selector->BuildSelectionOrderedIndexList();
  EXPECT_EQ(indexes->ToVector(), (std::vector<uint32_t>{3, 4, 5, 9}));
  const auto bucket = Selector->BuildSelectionList();
  // The order of this list is not checked, just its size and that it finds an id.
  EXPECT_EQ(bucket->Count(), 4);
  EXPECT_TRUE(bucket->Exists(9));
}

TEST_F(SelectorSelectionTest, HomeEndAndArrowsStayWithinTheItems) {
  Start(20);
  Key(platform::VK_END);
  EXPECT_EQ(Selector->SelectedIndex(), 20);
  Key(platform::VK_DOWN);
  EXPECT_EQ(Selector->SelectedIndex(), 20);
  Key(platform::VK_HOME);
  EXPECT_EQ(Selector->SelectedIndex(), 1);
  Key(platform::VK_UP);
  EXPECT_EQ(Selector->SelectedIndex(), 1);
  // In a flat list Right and Left mean the next and the previous item; in an outline they expand
  // and collapse, as tested further down.
  Key(platform::VK_RIGHT);
  EXPECT_EQ(Selector->SelectedIndex(), 2);
  Key(platform::VK_LEFT);
  EXPECT_EQ(Selector->SelectedIndex(), 1);
}

TEST_F(SelectorSelectionTest, KeysOfAnEmptyListChangeNothing) {
  Start(0);
  // With no item to go to, each key must leave the index at 0 and send no notice.
  for (uint16_t key : {platform::VK_DOWN, platform::VK_END, platform::VK_NEXT, platform::VK_DELETE}) Key(key);
  EXPECT_EQ(Selector->SelectedIndex(), 0);
  EXPECT_EQ(CountOf("selchange"), 0);
}

TEST_F(SelectorSelectionTest, PageDownWithSelectWhenPagingMovesAboutAPageAndNeverPastTheEnd) {
  Start(30);
  Selector->SetSelectWhenPaging(true);
  Click(2);
  // About ten rows are visible, so one page from item 2 ends near 11. The bounds leave room for a
  // row more or less.
  Key(platform::VK_NEXT);
  EXPECT_GE(Selector->SelectedIndex(), 10);
  EXPECT_LE(Selector->SelectedIndex(), 12);
  // Five more pages would pass item 30, so the focus has to stop there.
  for (int i = 0; i < 5; ++i) Key(platform::VK_NEXT);
  EXPECT_EQ(Selector->SelectedIndex(), 30);
  Key(platform::VK_PRIOR);
  EXPECT_GE(Selector->SelectedIndex(), 19);
  EXPECT_LE(Selector->SelectedIndex(), 21);
}

TEST_F(SelectorSelectionTest, PageDownWithoutSelectWhenPagingScrollsByWholeRows) {
  Start(30);
  Click(2);
  ThxScrollBar* bar = Selector->VertScrollBar();
  ASSERT_TRUE(bar->Visible());
  const int step = bar->SmallChange(), page = bar->PageSize();
  Key(platform::VK_NEXT);
  EXPECT_EQ(Selector->SelectedIndex(), 2);
  // The integer division rounds the page down to whole rows. With a page of 200 and a step of 21,
  // for instance, it gives 9 rows, that is 189 pixels.
  EXPECT_EQ(Selector->LastVScrollPos(), step * (page / step));
  for (int i = 0; i < 5; ++i) Key(platform::VK_NEXT);
  // The furthest position is a page short of Max, where the last page just fills the view.
  EXPECT_EQ(Selector->LastVScrollPos(), bar->Max() - page);
  // Six pages up undo the six pages down, and any surplus must stop at 0.
  for (int i = 0; i < 6; ++i) Key(platform::VK_PRIOR);
  EXPECT_EQ(Selector->LastVScrollPos(), 0);
}

TEST_F(SelectorSelectionTest, QuickLocateGrowsUntilTheTimerFires) {
  Start(20);
  Selector->Events.clear();
  // Each character starts a lookup with the whole text so far: first "r", then "ro".
  for (char16_t c : std::u16string(u"ro")) Selector->TypeChar(c);
  EXPECT_EQ(Selector->QuickLocateString(), u"ro");
  EXPECT_TRUE(Selector->QuickLocateTimerActive());
  // Delivers the timer's message by hand, so the test does not wait for the real time to pass.
  Selector->Perform(WM_TIMER, kSelectorQuickLocateTimer);
  EXPECT_EQ(Selector->QuickLocateString(), u"");
  EXPECT_FALSE(Selector->QuickLocateTimerActive());
  Selector->TypeChar(u'x');  // no title starts with it: not kept
  EXPECT_EQ(Selector->QuickLocateString(), u"");
  const std::vector<std::string> lookups(Selector->Events.begin(), Selector->Events.end());
  std::vector<std::string> seen;
  for (const std::string& e : lookups)
    if (e.rfind("lookup: ", 0) == 0) seen.push_back(e);
  // The third lookup is "x" and not "rox", which shows that the timer really ended the earlier
  // text.
  EXPECT_EQ(seen, (std::vector<std::string>{"lookup: r", "lookup: ro", "lookup: x"}));
}

TEST_F(SelectorSelectionTest, DeleteActsOnlyWhenDeletingIsAllowed) {
  Start(10);
  // Lets the test control carry out the deletion, so that the count can drop from 10 to 8 further
  // down.
  Selector->DeletesRows = true;
  Click(4);
  Click(5, ssShift);
  Key(platform::VK_DELETE);
  EXPECT_EQ(CountOf("delete:"), 0);
  EXPECT_EQ(Selector->Count(), 10);

  Selector->SetAllowsDelete(true);
  // ReadOnly has to win even though deleting is now allowed.
  Selector->SetReadOnly(true);
  Key(platform::VK_DELETE);
  EXPECT_EQ(CountOf("delete:"), 0);
  Selector->SetReadOnly(false);
  Key(platform::VK_BACK);  // Backspace only with BackSpaceDelete
  EXPECT_EQ(CountOf("delete:"), 0);

  Key(platform::VK_DELETE);
  EXPECT_EQ(CountOf("delete: ids=4,5"), 1);
  // The rows go in queued work after the key, so the count and the focus are valid only once it
  // has run.
  test::DrainSelector(*Selector);
  EXPECT_EQ(Selector->Count(), 8);
  EXPECT_FALSE(Selector->ProcessingDeleteSelected());
  // The focus lands on a surviving neighbour.
  EXPECT_GE(Selector->SelectedIndex(), 3);
  // Items 4 and 5 are gone: index 3 is the row before them and index 4 is the former item 6, which
  // moved up.
  EXPECT_LE(Selector->SelectedIndex(), 4);
}

TEST_F(SelectorSelectionTest, BackspaceDeletesWithBackSpaceDelete) {
  Start(10);
  Selector->SetAllowsDelete(true);
  Selector->SetBackSpaceDelete(true);
  Click(7);
  Key(platform::VK_BACK);
  // DeletesRows is not set in this test, so it looks at the request for row 7 and not at the
  // count.
  EXPECT_EQ(CountOf("delete: ids=7"), 1);
}

TEST_F(SelectorSelectionTest, ScrollInViewMovesTheLeastOrAnchorsAtTheTop) {
  Start(50);
  const int row = Selector->GetItemRect(2).Top - Selector->GetItemRect(1).Top;
  // With rows of no height the comparisons of edges below could hold without any scrolling.
  ASSERT_GT(row, 0);
  Click(15);
  // The item's bottom meets the visible bottom.
  EXPECT_EQ(Selector->GetItemRect(15).Bottom, Selector->ItemClientRect().Bottom);
  Click(14);
  // Item 15 is measured although 14 was clicked: if its bottom still meets the edge, the list has
  // not moved.
  EXPECT_EQ(Selector->GetItemRect(15).Bottom, Selector->ItemClientRect().Bottom);  // visible: no move
  Click(3);
  EXPECT_EQ(Selector->GetItemRect(3).Top, Selector->ItemClientRect().Top);
  // The true asks for the item at the top. The least movement down to item 30 would have put it at
  // the bottom instead.
  Selector->SetMultiSelectIndex(30, 0, true, false);
  EXPECT_EQ(Selector->GetItemRect(30).Top, Selector->ItemClientRect().Top);
  // For a range the direction decides: scrolling up puts its first item at the top, and scrolling
  // down, as with 40 to 42, puts its last item at the bottom.
  Selector->ScrollInView(1, 3, false);
  EXPECT_EQ(Selector->GetItemRect(1).Top, Selector->ItemClientRect().Top);
  Selector->ScrollInView(40, 42, false);
  EXPECT_EQ(Selector->GetItemRect(42).Bottom, Selector->ItemClientRect().Bottom);
}

TEST_F(SelectorSelectionTest, ScrollingInsideAnUpdateWaitsForItsEnd) {
  Start(50);
  Selector->BeginUpdate();
  Click(40);
  // The item is selected inside the update but the position stays until the end, when the scroll
  // is made up for.
  EXPECT_EQ(Selector->LastVScrollPos(), 0);
  Selector->EndUpdate();
  EXPECT_EQ(Selector->GetItemRect(40).Bottom, Selector->ItemClientRect().Bottom);
}

TEST_F(SelectorSelectionTest, TheWindowKeepsTheArrowKeys) {
  Start(5);
  // The answer is a set of bits, so one of them is tested. Without it a dialog would use the arrow
  // keys to move between its controls.
  EXPECT_TRUE(Selector->Perform(WM_GETDLGCODE) & DLGC_WANTARROWS);
}

TEST_F(SelectorSelectionTest, WheelScrollsByLinesWithinTheRange) {
  Start(50);
  ThxScrollBar* bar = Selector->VertScrollBar();
  ASSERT_TRUE(bar->Visible());
  // The turn sits as a signed 16-bit number in the upper half of the parameter. Going through
  // uint16_t turns -120 into 0xFF88 before the shift, so no sign bits spread beyond that half.
  auto wheel = [&](int Delta) { Selector->Perform(WM_MOUSEWHEEL, WPARAM(uint16_t(int16_t(Delta))) << 16, 0); };
  wheel(120);  // up at the top: stays
  EXPECT_EQ(Selector->LastVScrollPos(), 0);
  wheel(-120);
  const int notch = Selector->LastVScrollPos();
  EXPECT_GT(notch, 0);
  EXPECT_LE(notch, bar->PageSize());
  // Far more turns than the list needs, to show that the position stops at its end.
  for (int i = 0; i < 100; ++i) wheel(-120);
  EXPECT_EQ(Selector->LastVScrollPos(), bar->Max() - bar->PageSize());
  // After scrolling, the stored top item must be the one found at the upper edge of the item area.
  EXPECT_EQ(Selector->ScrollItemIndex(), Selector->GetNearestItemIndexFromPos(0, Selector->ItemClientRect().Top));
}

TEST_F(SelectorSelectionTest, ItemUnderAPoint) {
  Start(5);
  const TRect r = Selector->GetItemRect(2);
  EXPECT_EQ(Selector->GetItemIndexFromPos(r.Left + 5, r.Top + 5), 2);
  // Five rows of 21 pixels end at 105 in a control 200 high, so a point near its bottom is on no
  // item.
  EXPECT_EQ(Selector->GetItemIndexFromPos(5, Selector->Height() - 2), 0);  // below the last item
  // A point above and left of the control is treated as its corner.
  EXPECT_EQ(Selector->GetItemIndexFromPos(-50, -50), Selector->GetItemIndexFromPos(0, 0));
}

// An outline over X, A (expanded, with 1 to 4) and Y.
class TOutlineSelector : public ThxBaseSelector {
 public:
  TOutlineSelector() : ThxBaseSelector(nullptr) { SetName(u"OutlineSelector"); }
  // Members are destroyed before the base class, so the source is detached here, while it still
  // exists; otherwise the base would be left with a pointer to a destroyed object. FSource is null
  // if InitSelector has not run.
  ~TOutlineSelector() override {
    if (FSource) FSource->EndRefresh();
    SetDataSource(nullptr);
  }
  // Builds the tree with ids 100, 101 and 102 at the top and 1 to 4 under 101. Shown expanded,
  // that gives index 1 for X, 2 for A, 3 to 6 for the children and 7 for Y.
  void InitSelector() override {
    FSource = std::make_unique<test::TGatedDataSource>(this, true);
    FSource->SetTree([](ThxSelectorRootNode& Root) {
      Root.AddChild(100);
      ThxSelectorNode* a = Root.AddChild(101);
      Root.AddChild(102);
      a->SetExpanded(true);
      for (int64_t id : {1, 2, 3, 4}) a->AddChild(id);
      // Comes after the last node is added, so the sizes are worked out for the finished tree.
      Root.DimsChanged();
    });
    SetDataSource(FSource.get());
    ThxSelectorLayout* layout = ThxSelectorLayout::Create(this, sltOutline, u"outline");
    (new ThxSelectorView(layout, u"row"))->SetMinHeight(20);
  }
  void PressKey(uint16_t Key) { KeyDown(Key, 0); }

 private:
  std::unique_ptr<test::TGatedDataSource> FSource;
};

TEST(SelectorOutlineKeys, LeftSelectsTheParentThenCollapsesAndRightExpandsInPlace) {
  test::EnsureApp();
  TOutlineSelector selector;
  selector.SetBounds(0, 0, 300, 200);
  selector.HandleNeeded();
  // Lets the work queued by creating the window finish before the collection is chosen; the
  // refresh below is drained in the same way before the count is read.
  test::DrainSelector(selector);
  selector.SetCollectionID(1);
  selector.RefreshCollection();
  test::DrainSelector(selector);
  ASSERT_EQ(selector.Count(), 7);
  selector.SetSelectedIndex(4);  // the child 2
  // From the child at index 4 the first Left goes to its parent at index 2. The second, now on an
  // expanded item, hides the four children, so 7 items become 3 and the focus stays.
  selector.PressKey(platform::VK_LEFT);
  EXPECT_EQ(selector.SelectedIndex(), 2);
  selector.PressKey(platform::VK_LEFT);
  EXPECT_EQ(selector.Count(), 3);
  EXPECT_EQ(selector.SelectedIndex(), 2);
  selector.PressKey(platform::VK_RIGHT);
  EXPECT_EQ(selector.Count(), 7);
  EXPECT_EQ(selector.SelectedIndex(), 2);
  selector.PressKey(platform::VK_RIGHT);  // expanded: the next item
  EXPECT_EQ(selector.SelectedIndex(), 3);
  selector.SetSelectedIndex(1);
  selector.PressKey(platform::VK_LEFT);  // a top item: stays at the first
  EXPECT_EQ(selector.SelectedIndex(), 1);
  // A has children, X at index 1 has none.
  EXPECT_TRUE(selector.IsIndexExpandable(2));
  EXPECT_FALSE(selector.IsIndexExpandable(1));
  selector.CollapseAllItems();
  EXPECT_EQ(selector.Count(), 3);
  selector.ExpandAllItems();
  EXPECT_EQ(selector.Count(), 7);
}

TEST_F(SelectorSelectionTest, TheLocatorsKeysMoveTheSelectionUntilItIsDetached) {
  Start(20);
  auto locator = std::make_unique<ThxLocator>(nullptr);
  Selector->SetLocator(locator.get());
  ThxCustomIncEdit* edit = locator->IncEdit();
  // Attaching the locator installs the selector's handlers in the locator's edit field; the calls
  // below stand for keys typed there.
  ASSERT_TRUE(edit->OnProcessKeyDownEvent);
  Click(3);
  // The key is passed by reference and a handler may set it to 0, so it is given a fresh value
  // before further calls.
  uint16_t key = platform::VK_DOWN;
  EXPECT_TRUE(edit->OnProcessKeyDownEvent(key, 0));
  EXPECT_EQ(Selector->SelectedIndex(), 4);
  // The control's own handler sees the key first and may take it.
  Selector->OnKeyDown = [](ThxWinControl*, uint16_t& Key, TShiftState) { Key = 0; };
  key = platform::VK_DOWN;
  // The handler set the key to 0, which counts as handled: the result is true although the focus
  // does not move.
  EXPECT_TRUE(edit->OnProcessKeyDownEvent(key, 0));
  EXPECT_EQ(Selector->SelectedIndex(), 4);
  Selector->OnKeyDown = nullptr;
  key = 'X';
  // A letter is not taken by the selector and so remains for the edit field.
  EXPECT_FALSE(edit->OnProcessKeyDownEvent(key, 0));
  EXPECT_FALSE(edit->OnProcessKeyUpEvent(key, 0));

  // The focus switches the locator's highlight.
  Selector->Perform(WM_SETFOCUS);
  EXPECT_TRUE(locator->AlwaysShowHighlight());
  Selector->Perform(WM_KILLFOCUS);
  EXPECT_FALSE(locator->AlwaysShowHighlight());

  // Detaching must also remove the handlers, or the edit field would go on calling a selector it
  // no longer belongs to.
  Selector->SetLocator(nullptr);
  EXPECT_FALSE(edit->OnProcessKeyDownEvent);
  EXPECT_FALSE(edit->OnLookupValueEvent);
  EXPECT_FALSE(locator->OnGroupNavigate);
}

TEST_F(SelectorSelectionTest, TypedCharactersGoThroughAVisibleLocatorWithoutTheTimer) {
  Start(20);
  auto locator = std::make_unique<ThxLocator>(nullptr);
  Selector->SetLocator(locator.get());
  Selector->Events.clear();
  Selector->TypeChar(u'r');
  EXPECT_EQ(Selector->QuickLocateString(), u"r");
  // With a locator attached, the typed text is not put on a timer, so it stays until something
  // else changes it.
  EXPECT_FALSE(Selector->QuickLocateTimerActive());
  EXPECT_EQ(CountOf("lookup: "), 1);
  // The locator is freed when the test body ends, before TearDown destroys the selector, so it is
  // detached first.
  Selector->SetLocator(nullptr);
}

TEST_F(SelectorSelectionTest, TheScrollBarsMoveTheContents) {
  Start(50);
  ThxScrollBar* bar = Selector->VertScrollBar();
  ASSERT_TRUE(bar->Visible());
  // Acts as a user's click on the bar would, and the contents have to follow to the same position.
  bar->DoScroll(scPageDown, bar->Position());
  EXPECT_EQ(Selector->LastVScrollPos(), bar->Position());
  EXPECT_GT(Selector->LastVScrollPos(), 0);
  EXPECT_EQ(Selector->ScrollItemIndex(), Selector->GetNearestItemIndexFromPos(0, Selector->ItemClientRect().Top));
  EXPECT_EQ(Selector->ScrollIndex(), Selector->ScrollItemIndex());
  Selector->SetVertScrollPos(0);
  EXPECT_EQ(Selector->LastVScrollPos(), 0);
  // At position 0 the top item is 1, not 0.
  EXPECT_EQ(Selector->ScrollItemIndex(), 1);
}

TEST(SelectorHorzScroll, TheHorizontalBarMovesTheHeaderWithTheItems) {
  test::EnsureApp();
  test::TTestSelector selector(nullptr, nlohmann::json{{"collections", {{"1", NumberedRows(5)}}}});
  selector.SetBounds(0, 0, 200, 150);
  selector.OnAddLayouts = [](test::TTestSelector& S) {
    test::AddTestSettingsLayouts(S);
    ThxSelectorLayout* details = S.Layouts(0);
    details->SetOptions(details->Options() | sloShowColumns);
    // A column of 600 pixels in a control 200 wide makes the horizontal bar appear.
    details->SetColumnWidth(0, 600);
  };
  test::ShowTestCollection(selector, 1);
  ThxSelectorLayout* details = selector.ActiveLayout();
  // Applies the changed column width to the layout before the bar is read.
  details->ReAlign();
  details->UpdateDims();
  ThxScrollBar* bar = selector.HorzScrollBar();
  ASSERT_TRUE(bar->Visible());
  bar->DoScroll(scLineDown, bar->Position());
  EXPECT_GT(bar->Position(), 0);
  EXPECT_EQ(selector.LastHScrollPos(), bar->Position());
  // The header is moved the opposite way: at position 10 its left edge is at -10, in line with the
  // items.
  EXPECT_EQ(details->HeaderControl()->Left(), -bar->Position());
}

// With the column header shown, laying out again after a scroll keeps the
// scrolled position.
TEST(SelectorVertScroll, ARealignAfterAScrollKeepsThePositionUnderAHeader) {
  test::EnsureApp();
  test::TTestSelector selector(nullptr, nlohmann::json{{"collections", {{"1", NumberedRows(60)}}}});
  selector.SetBounds(0, 0, 200, 150);
  selector.OnAddLayouts = [](test::TTestSelector& S) {
    test::AddTestSettingsLayouts(S);
    ThxSelectorLayout* details = S.Layouts(0);
    details->SetOptions(details->Options() | sloShowColumns);
  };
  test::ShowTestCollection(selector, 1);
  ThxSelectorLayout* details = selector.ActiveLayout();
  details->ReAlign();
  // Makes sure a header really takes up space, since that is the case under test.
  ASSERT_GT(details->HeaderSize(), 0);
  ThxScrollBar* bar = selector.VertScrollBar();
  ASSERT_TRUE(bar->Visible());
  bar->DoScroll(scPageDown, bar->Position());
  const int scrolled = bar->Position();
  ASSERT_GT(scrolled, 0);
  // Repeated so that a small shift at each layout, such as the header's height, would add up and
  // be noticed.
  for (int i = 0; i < 3; ++i) details->ReAlign();
  EXPECT_EQ(bar->Position(), scrolled);
  EXPECT_EQ(selector.LastVScrollPos(), scrolled);
}

TEST_F(SelectorSelectionTest, AFreedLocatorIsForgotten) {
  Start(20);
  auto locator = std::make_unique<ThxLocator>(nullptr);
  Selector->SetLocator(locator.get());
  // Frees the locator while it is still attached, so the selector has to clear its own pointer to
  // it.
  locator.reset();
  EXPECT_EQ(Selector->Locator(), nullptr);
  Selector->TypeChar(u'r');  // quick locate without a locator
  EXPECT_EQ(Selector->QuickLocateString(), u"r");
}

}  // namespace
}  // namespace zv
