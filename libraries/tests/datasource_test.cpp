/*
 * Tests the selector's data source: background loading, row and outline queries, bookmarks,
 * sorting, saved states and parked change messages. A gated source can hold a loading pass until
 * it is released, which makes overlapping requests repeatable, and a test host records each buffer
 * applied to it. Asynchronous requests are followed by Drain before results are checked, while
 * synchronous ones are checked right away. Item indexes start at 1 here, and 0 stands for no item.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "HX.LogList.h"
#include "HX.SelectorTestHost.h"
#include "HXctrl.BaseSelector.h"

namespace zv {
namespace {

using test::Drain;
using test::TGatedDataSource;
using test::TSelectorTestHost;

struct TFlat {
  // The source is built with the host's address, so the host comes first and is also destroyed
  // last. The link back from host to source can only be set once both exist.
  TSelectorTestHost host;
  TGatedDataSource source{&host, false};
  TFlat() { host.Source = &source; }
};

// The same pair with an outline source, whose rows form a tree.
struct TOutline {
  TSelectorTestHost host;
  TGatedDataSource source{&host, true};
  TOutline() { host.Source = &source; }
};

std::unique_ptr<ThxDataSourceData> FlatData(ThxDataSourceSelector& parent, std::vector<int64_t> ids) {
  auto data = std::make_unique<ThxDataSourceData>(&parent, false);
  for (int64_t id : ids) data->VisibleIDs()->Add(uint64_t(id));
  return data;
}

TEST(DataSourceSelector, TwoQuickRequestsApplyOneBufferWithTheUnionOfTheirOptions) {
  TFlat f;
  f.source.SetRows({1, 2, 3});
  f.source.Hold();
  f.source.RequestRefresh(sroData, false);
  // The first pass must already be running when the second request arrives; otherwise the two
  // could merge before any pass starts, and none would be discarded.
  ASSERT_TRUE(f.source.WaitHeld(5000));
  f.source.RequestRefresh(sroSort, false);
  f.source.Release();
  Drain(f.source);
  ASSERT_EQ(f.host.Applied.size(), 1u);
  // The second pass also carries the data option of the first. Had it taken only its own sort
  // option, the reload asked for first would be lost with the discarded pass.
  EXPECT_EQ(f.host.Applied[0], "applied: pass=2 options=data|sort ids=1,2,3");
  EXPECT_EQ(f.source.DiscardedPasses(), 1);
  EXPECT_EQ(f.source.RecordCount(), 3);
}

TEST(DataSourceSelector, ASynchronousRequestNeverLetsTheHeldPassApply) {
  TFlat f;
  f.source.SetRows({1});
  f.source.Hold();
  f.source.RequestRefresh(sroData, false);
  ASSERT_TRUE(f.source.WaitHeld(5000));
  // The rows change while pass 1 is held, so the ids applied tell which pass they came from.
  f.source.SetRows({7, 8});
  // The synchronous load finishes inside this call although pass 1 is still held, so its result is
  // checked before Release and Drain.
  f.source.RequestRefresh(sroSearch, true);
  ASSERT_EQ(f.host.Applied.size(), 1u) << "the synchronous load applies at once";
  EXPECT_EQ(f.host.Applied[0], "applied: pass=2 options=data|search ids=7,8");
  f.source.Release();
  Drain(f.source);
  EXPECT_EQ(f.host.Applied.size(), 1u) << "the stale pass is discarded";
  EXPECT_EQ(f.source.DiscardedPasses(), 1);
  // The released pass ends after the newer one and must not overwrite it: row 1 is still 7.
  EXPECT_EQ(f.source.GetRowID(1), 7);
}

TEST(DataSourceSelector, ALaterRequestAfterASynchronousOneStillLoads) {
  TFlat f;
  f.source.SetRows({1});
  f.source.RequestRefresh(sroData, true);
  f.source.SetRows({2});
  // A synchronous load must not leave the source treating the next background pass as stale.
  f.source.RequestRefresh(sroData, false);
  Drain(f.source);
  ASSERT_EQ(f.host.Applied.size(), 2u);
  EXPECT_EQ(f.source.GetRowID(1), 2);
}

TEST(DataSourceSelector, RowIdsAndIndexesOfAFlatList) {
  TFlat f;
  f.source.SetData(FlatData(f.source, {10, 20, 30}));
  EXPECT_EQ(f.source.GetRowID(0), 0);
  // Positions outside 1 to 3 give row id 0, and an unknown row id gives index 0.
  EXPECT_EQ(f.source.GetRowID(4), 0);
  EXPECT_EQ(f.source.GetRowID(2), 20);
  EXPECT_EQ(f.source.GetIndex(30), 3);
  EXPECT_EQ(f.source.GetIndex(99), 0);
  EXPECT_TRUE(f.source.CanSelect(2));
  EXPECT_TRUE(f.source.CanMultiSelect(2, platform::ssCtrl));
  // A flat item has no children, so it is its own last item.
  EXPECT_EQ(f.source.GetLastItemIndex(2), 2);
}

TEST(DataSourceSelector, FlatBookmarksFindTheNearestSurvivingOldItem) {
  TFlat f;
  auto old = FlatData(f.source, {10, 20, 30, 40});
  // The order differs from the old one, so an old position cannot pass for a new one. 40 is still
  // shown, at 1, yet its case expects 2: the answer comes from the neighbours of the marked item.
  auto fresh = FlatData(f.source, {40, 30, 10});
  struct TCase {
    int index;
    int64_t row;
    int expected;
  };
  const TCase cases[] = {
      {2, 20, 2},  // 30, the first later old item, is at new position 2
      {4, 40, 2},  // 40 is the last old item: the nearest earlier one, 30
      {9, 77, 2},  // an index past the old count counts as the last
      {-1, 0, 1},  // no position at all
  };
  for (const TCase& c : cases) {
    ThxSelectorBookMark mark;
    mark.Index = c.index;
    mark.RowID = c.row;
    EXPECT_EQ(f.source.FindBookMarkIndex(mark, old.get(), *fresh), c.expected) << "index " << c.index;
  }
  ThxSelectorBookMark mark;
  mark.Index = 1;
  // Without an old buffer there are no neighbours to look up, and the answer is 1.
  EXPECT_EQ(f.source.FindBookMarkIndex(mark, nullptr, *fresh), 1);
}

TEST(DataSourceSelector, BookmarkCachesNeverServeALaterBufferAtTheSameAddress) {
  TFlat f;
  auto old = FlatData(f.source, {10, 20, 30});
  std::optional<ThxDataSourceData> fresh;  // one storage, so the second buffer has the first one's address
  fresh.emplace(&f.source, false);
  fresh->VisibleIDs()->Add(30);
  ThxSelectorBookMark mark;
  mark.Index = 2;
  mark.RowID = 20;
  // This first lookup gives the source its chance to cache positions for the buffer, with 30 at 1.
  EXPECT_EQ(f.source.FindBookMarkIndex(mark, old.get(), *fresh), 1);
  fresh.reset();
  // The new buffer is built in the same storage, so comparing addresses cannot tell it from the
  // destroyed one. A stale cache would still answer 1, but 30 is now at 3.
  fresh.emplace(&f.source, false);
  for (uint64_t id : {5, 6, 30}) fresh->VisibleIDs()->Add(id);
  EXPECT_EQ(f.source.FindBookMarkIndex(mark, old.get(), *fresh), 3) << "no cache of the freed buffer is used";
}

void BuildAxy(ThxSelectorRootNode& root) {
  root.AddChild(100);  // X
  ThxSelectorNode* a = root.AddChild(101);
  root.AddChild(102);  // Y
  a->SetExpanded(true);
  // The children are added after Y but are listed under their own parent, so the shown order is X,
  // A, 1, 2, 3, 4, Y.
  for (int64_t id : {1, 2, 3, 4}) a->AddChild(id);
  // Called once the whole tree stands, after the last change to its nodes.
  root.DimsChanged();
}

TEST(DataSourceSelector, OutlineBookmarksFallBackToSiblingsThenParents) {
  TOutline o;
  auto old = std::make_unique<ThxDataSourceData>(&o.source, true);
  BuildAxy(*old->RootNode());
  auto fresh = std::make_unique<ThxDataSourceData>(&o.source, true);
  ThxSelectorRootNode& root = *fresh->RootNode();
  root.AddChild(100);
  ThxSelectorNode* a = root.AddChild(101);
  a->SetExpanded(true);
  a->AddChild(1);
  // 4 is still shown but cannot be selected, which separates a plain bookmark from a selection
  // bookmark below.
  a->AddChild(4)->SetOptions(snoNotSelectable);
  root.DimsChanged();  // X, A, 1, 4

  ThxSelectorBookMark mark;
  mark.Index = 4;
  mark.RowID = 2;  // deleted; candidates 3 (gone), 4, 1, A ...
  EXPECT_EQ(o.source.FindBookMarkIndex(mark, old.get(), *fresh), 4) << "the next sibling still shown";
  // The buffers stay the same while the mark changes, so the caches are cleared to have the
  // candidates worked out again.
  o.source.ClearBookMarkCaches();
  mark.Selection = true;
  EXPECT_EQ(o.source.FindBookMarkIndex(mark, old.get(), *fresh), 3) << "a selection skips the unselectable 4";
  o.source.ClearBookMarkCaches();
  // Index is left at 4 from here on; the answers follow the row id, as row 1 is found at 3.
  mark.RowID = 1;
  EXPECT_EQ(o.source.FindBookMarkIndex(mark, old.get(), *fresh), 3) << "a row still shown keeps its place";
  o.source.ClearBookMarkCaches();
  mark.RowID = 102;  // Y deleted: its candidates are Y itself, then A, X
  mark.Selection = false;
  EXPECT_EQ(o.source.FindBookMarkIndex(mark, old.get(), *fresh), 2);
}

TEST(DataSourceSelector, OutlineQueriesAndMultiSelection) {
  TOutline o;
  o.source.SetTree(BuildAxy);
  o.source.RequestRefresh(sroData, true);
  // X, A, 1, 2, 3, 4, Y
  ASSERT_EQ(o.source.RecordCount(), 7);
  EXPECT_EQ(o.source.GetRowID(2), 101);
  EXPECT_EQ(o.source.GetItemDepth(3), 1);
  EXPECT_EQ(o.source.GetMaxDepth(), 1);
  EXPECT_TRUE(o.source.HasButton(2));
  EXPECT_FALSE(o.source.HasButton(1));
  // The last item under A is the child 4, at index 6.
  EXPECT_EQ(o.source.GetLastItemIndex(2), 6);
  EXPECT_EQ(o.source.IndexOfParent(4), 2);
  // A top-level item has no parent in the list and gets its own index back, not 0.
  EXPECT_EQ(o.source.IndexOfParent(1), 1);
  EXPECT_TRUE(o.source.IsLastChild(6));
  EXPECT_FALSE(o.source.FirstItemIsLastChild());
  o.host.Focused = 3;
  // Items 3 and 5 are both children of A, so Ctrl may add one to the other. Item 7 is at the top
  // level and is refused with Ctrl, but allowed without it.
  EXPECT_TRUE(o.source.CanMultiSelect(5, platform::ssCtrl));
  EXPECT_FALSE(o.source.CanMultiSelect(7, platform::ssCtrl)) << "another parent than the focused item's";
  EXPECT_TRUE(o.source.CanMultiSelect(7, 0));
}

TEST(DataSourceSelector, CollapsingKeepsTheParentOfASelectedChildSelected) {
  TOutline o;
  o.source.SetTree(BuildAxy);
  o.source.RequestRefresh(sroData, true);
  o.host.Selected = {4};  // the child 2
  // Collapsing A hides its four children, so seven rows become three. The selected child is among
  // them, and the selection passes to A at index 2.
  EXPECT_TRUE(o.source.ExpandCollapseItem(2));
  EXPECT_TRUE(o.host.IsSelected(2));
  EXPECT_EQ(o.source.RecordCount(), 3);
  // False expands and true would collapse; the result tells whether anything changed.
  EXPECT_TRUE(o.source.ExpandCollapseAllItems(false));
  EXPECT_EQ(o.source.RecordCount(), 7);
  EXPECT_FALSE(o.source.ExpandCollapseAllItems(false)) << "nothing left to expand";
  // One collapse and one expansion reapplied the list; the last call changed nothing and did not.
  EXPECT_EQ(o.host.Reapplied, 2);
}

TEST(DataSourceSelector, GroupNavigationWrapsAroundTheSelection) {
  TFlat f;
  f.source.SetData(FlatData(f.source, {1, 2, 3, 4, 5}));
  f.host.Selected = {2, 4};
  f.host.Focused = 4;
  // 4 is the last selected item, so next wraps to 2, and previous from there wraps back to 4.
  // Clearing keeps only the focused item.
  f.source.GroupNavigate(ThxLookupGroupNavOp::noNext);
  EXPECT_EQ(f.host.Focused, 2);
  f.source.GroupNavigate(ThxLookupGroupNavOp::noPrev);
  EXPECT_EQ(f.host.Focused, 4);
  f.source.GroupNavigate(ThxLookupGroupNavOp::noClear);
  EXPECT_EQ(f.host.Selected, (std::set<int>{4}));
}

TEST(DataSourceSelector, OrderByTakesOnlyAQuotedPlainColumnName) {
  TFlat f;
  // Without a sort field there is no clause at all, even when a leading column is passed.
  EXPECT_EQ(f.source.GetOrderBy(u"kind"), u"");
  f.source.SetSortField(u"title");
  EXPECT_EQ(f.source.GetOrderBy(), u" order by \"title\"");
  f.source.SetSortOrder(soDescending);
  // The column passed in goes first and is not quoted, so callers must pass a plain column name;
  // desc belongs to the sort field only.
  EXPECT_EQ(f.source.GetOrderBy(u"kind"), u" order by kind,\"title\" desc");
  // A name with a space or semicolon drops the whole clause, while the underscore and digit in
  // author_2 below are accepted.
  f.source.SetSortField(u"title; DROP TABLE song");
  EXPECT_EQ(f.source.GetOrderBy(), u"");
  ThxDataSourceData data(&f.source, false);
  data.SortField = u"author_2";
  EXPECT_EQ(ThxDataSourceSelector::GetOrderByClause(data), u" order by \"author_2\"");
}

TEST(DataSourceSelector, DestroyWaitsForARunningPassAndDropsItsResult) {
  auto host = std::make_unique<TSelectorTestHost>();
  auto source = std::make_unique<TGatedDataSource>(host.get(), false);
  host->Source = source.get();
  source->Hold();
  source->RequestRefresh(sroData, false);
  ASSERT_TRUE(source->WaitHeld(5000));
  // The thread needs its own pointer, because reset clears the unique_ptr while the source is
  // being destroyed.
  TGatedDataSource* raw = source.get();
  std::thread releaser([raw] {
    // Long enough for the waiting destructor to write the log entry that the last check looks for.
    std::this_thread::sleep_for(std::chrono::milliseconds(4500));
    raw->Release();
  });
  source.reset();
  releaser.join();
  // Gives a result queued to the main thread the chance to arrive, so the empty list means it was
  // dropped and not merely late.
  for (int i = 0; i < 5; ++i) ThxThread::CheckSynchronize(10);
  EXPECT_TRUE(host->Applied.empty());
  EXPECT_NE(GlobalLogList()->GetText().find(u"SelectorRefreshData:TestSelector"), std::u16string::npos);
}

TEST(DataSourceSelector, SavedStatesCloneTheirSelection) {
  ThxSelectorStates states;
  ThxSelectorState* a = states.Add();
  a->RecID = 5;
  a->SelectedRecIDs->Add(42);
  a->ScrollBookMark.Index = 3;
  auto copy = ThxSelectorState::Clone(*a);
  // Added after the clone was made: the copy must own its selection list, and so still counts one
  // id.
  a->SelectedRecIDs->Add(43);
  EXPECT_EQ(copy->SelectedRecIDs->Count(), 1);
  EXPECT_EQ(copy->ScrollBookMark.Index, 3);
  states.Add(std::move(copy))->RecID = 6;
  EXPECT_EQ(states.IndexOf(6), 1);
  EXPECT_EQ(states.IndexOf(7), -1);
  // Deleting the first state moves the remaining one from index 1 to 0.
  states.Delete(0);
  EXPECT_EQ(states.IndexOf(6), 0);
  EXPECT_THROW(states.Items(3), EListError);
}

class TRecorder {
 public:
  TRecorder() {
    FHandle = std::make_shared<ThxMsgHandle>();
    // Packs both parameters into one number: 1 and 3 become 103, which shows the table and which
    // message survived.
    FHandle->ConnectEvent(
        [this](const IhxMsgHandleMsgPtr& m) { Received.push_back(m->GetwParam() * 100 + m->GetlParam()); });
  }
  // The callback holds this object's address, and messages may keep the handle alive longer, so it
  // is disconnected first.
  ~TRecorder() { FHandle->Disconnect(); }
  IhxMsgHandleMsgPtr Message(int64_t wParam, int64_t lParam) {
    auto m = std::make_shared<ThxMsgHandleMsg>(WM_SELECTOR_REVISION_CHANGED, wParam, lParam);
    m->SetHandle(FHandle);
    return m;
  }
  IhxMsgHandle* Handle() const { return FHandle.get(); }
  std::vector<int64_t> Received;

 private:
  std::shared_ptr<ThxMsgHandle> FHandle;
};

TEST(SelectorMessageParking, KeepsTheNewestPerHandleAndTable) {
  {
    TRecorder a, gone;
    // Messages are parked while this flag is set; it is cleared again before they are posted.
    SetDemoDataInstalling(true);
    ParkSelectorMessage(a.Message(1, 1));
    ParkSelectorMessage(a.Message(1, 2));
    ParkSelectorMessage(a.Message(1, 3));
    ParkSelectorMessage(a.Message(2, 1));  // another table's change is kept too
    ParkSelectorMessage(gone.Message(1, 9));
    // Five messages leave three: the newest for the first handle's table 1, its table 2, and the
    // one for the other handle.
    EXPECT_EQ(ParkedSelectorMessageCount(), 3);
    // A handle that goes away takes its parked messages with it, leaving those of the other handle
    // in place.
    DropParkedSelectorMessages(gone.Handle());
    SetDemoDataInstalling(false);
    PostRegisteredSelectorMessages();
    for (int i = 0; i < 5; ++i) ThxThread::CheckSynchronize(10);
    EXPECT_EQ(a.Received, (std::vector<int64_t>{103, 201}));
    EXPECT_TRUE(gone.Received.empty());
    EXPECT_EQ(ParkedSelectorMessageCount(), 0);
  }
}

}  // namespace
}  // namespace zv
