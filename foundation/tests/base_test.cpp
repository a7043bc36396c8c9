/*
 * Exercises nested update brackets, bucket lists keyed by 64-bit integers, and the owning and
 * non-owning pointer lists. Recorder turns the update callbacks into a list of numbers, so a test
 * can check both which flags arrived and in what order. The ForEach tests pass plain callbacks
 * plus an untyped pointer, through which a callback reaches its result or the list being walked.
 * Ownership is checked with Tracked, whose constructor and destructor move a counter held by the
 * test.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "HX.Base.h"

namespace zv {
namespace {

// Records every DoUpdate; optionally runs a check inside it.
class Recorder : public ThxBeginEndObject {
 public:
  std::vector<uint32_t> calls;
  // Left empty by default, in which case DoUpdate just records; set it to run code while the
  // update is being delivered.
  std::function<void()> inside;

  // The top bit tells the two routes apart in one list: flag 4 acted on directly is stored as
  // 0x80000004, while 4 delivered by DoUpdate is stored as 4. Test flags must therefore stay below
  // 0x80000000.
  void Change(uint32_t flag) {
    if (DoUpdateAction(flag)) calls.push_back(flag | 0x80000000u);  // acted at once
  }

 protected:
  // Records before calling the hook, so an update raised from inside the hook lands after the one
  // that caused it.
  void DoUpdate(uint32_t flags) override {
    calls.push_back(flags);
    if (inside) inside();
  }
};

// Flags 1, 2 and 1 are OR-ed into 3, so a repeated flag adds nothing. The inner EndUpdate delivers
// nothing; the outer one makes a single call with 3 and leaves no flag set.
TEST(BeginEndObject, NestedBracketsGatherFlagsForOneUpdate) {
  Recorder r;
  r.BeginUpdate();
  r.BeginUpdate();
  r.Change(1);
  r.Change(2);
  r.Change(1);
  EXPECT_TRUE(r.IsUpdating());
  EXPECT_TRUE(r.IsUpdateFlagSet(3));
  r.EndUpdate();
  EXPECT_TRUE(r.calls.empty());
  r.EndUpdate();
  EXPECT_EQ(r.calls, std::vector<uint32_t>{3});
  EXPECT_FALSE(r.IsUpdating());
  EXPECT_FALSE(r.IsUpdateFlagSet(1));
}

TEST(BeginEndObject, ActionOutsideUpdateActsAndClearsItsPendingBit) {
  Recorder r;
  // Outside a bracket this just stores 12 and makes no call. Change(4) then takes out its own bit,
  // which leaves 8 for CheckForUpdates.
  r.AddUpdateFlag(4 | 8);
  r.Change(4);
  EXPECT_EQ(r.calls, std::vector<uint32_t>{4 | 0x80000000u});
  EXPECT_FALSE(r.IsUpdateFlagSet(4));
  EXPECT_TRUE(r.IsUpdateFlagSet(8));
  r.CheckForUpdates();  // the left-over bit is handed over outside a bracket
  EXPECT_EQ(r.calls.back(), 8u);
  r.calls.clear();
  r.BeginUpdate();
  r.EndUpdate();  // nothing pending: no DoUpdate
  r.CheckForUpdates();
  EXPECT_TRUE(r.calls.empty());
}

// The bracket count may go below zero: the stray EndUpdate takes it to -1, so the next BeginUpdate
// is used up in balancing it. Change(1) then acts at once, as outside any bracket.
TEST(BeginEndObject, UnmatchedEndUpdateCountsAsNotUpdating) {
  Recorder r;
  r.EndUpdate();
  EXPECT_FALSE(r.IsUpdating());
  r.BeginUpdate();  // back to 0
  EXPECT_FALSE(r.IsUpdating());
  r.Change(1);
  EXPECT_EQ(r.calls.size(), 1u);
}

TEST(BeginEndObject, DoUpdateRunsOutsideTheLock) {
  Recorder r;
  bool other_thread_got_in = false;
  r.inside = [&] {
    // The second thread queries the object while the handler runs and is joined there. Were
    // DoUpdate called with the object's lock held, a query needing that lock would never return
    // and the join would hang.
    std::thread([&] { other_thread_got_in = !r.IsUpdating(); }).join();
    r.inside = nullptr;
    r.BeginUpdate();  // a new bracket from inside the handler
    r.Change(16);
    r.EndUpdate();
  };
  r.BeginUpdate();
  r.Change(1);
  r.EndUpdate();
  EXPECT_TRUE(other_thread_got_in);
  // The handler's own bracket delivers 16 as a second call; it is not merged into the 1 still
  // being handled.
  EXPECT_EQ(r.calls, (std::vector<uint32_t>{1, 16}));
}

// The asked bits must all be present: 7 contains 5 (4 and 1), but 4 lacks the 1. Asking for 0
// demands nothing and holds.
TEST(BeginEndObject, StaticFlagTest) {
  EXPECT_TRUE(ThxBeginEndObject::IsUpdateFlagSet(7, 5));
  EXPECT_FALSE(ThxBeginEndObject::IsUpdateFlagSet(4, 5));
  EXPECT_TRUE(ThxBeginEndObject::IsUpdateFlagSet(4, 0));
}

// The bucket count is the first power of two above size / per_bucket with the fraction dropped,
// kept between 2 and 65536. So 1000 / 4 = 250 gives 256, 7 / 2 = 3 gives 4, and an exact 8 goes on
// to 16. A per_bucket of zero or less counts as 1, so 4 with -3 gives 8.
TEST(BucketList, SizingTable) {
  struct Case {
    int32_t size, per_bucket, buckets;
  } cases[] = {{1000, 4, 256}, {0, 4, 2},       {1, 1, 2},         {2, 1, 4},         {3, 1, 4},
               {4, 1, 8},      {7, 1, 8},       {8, 1, 16},        {32767, 1, 32768}, {32768, 1, 65536},
               {1 << 30, 1, 65536}, {4, 0, 8},  {4, -3, 8},        {7, 2, 4}};
  for (const auto& c : cases) {
    ThxBucketList set(c.size, c.per_bucket);
    ThxBucketListData map(c.size, c.per_bucket);
    EXPECT_EQ(set.BucketCount(), c.buckets) << c.size << "/" << c.per_bucket;
    EXPECT_EQ(map.BucketCount(), c.buckets) << c.size << "/" << c.per_bucket;
  }
}

TEST(BucketList, UpperHalvesTellSameBucketValuesApart) {
  ThxBucketList set(16, 4);
  // Shares its low 32 bits with 5, so a comparison of the low halves alone would take the two for
  // one value.
  const int64_t high = (int64_t(1) << 32) + 5;
  set.Add(5);
  EXPECT_TRUE(set.Exists(5));
  EXPECT_FALSE(set.Exists(high));
  set.Add(high);
  set.Add(-5);
  EXPECT_EQ(set.Count(), 3);
  set.Remove(5);
  EXPECT_TRUE(set.Exists(high));
  EXPECT_TRUE(set.Exists(-5));
  EXPECT_FALSE(set.Exists(5));
}

// Remove takes out one copy per call, so a value put in twice through AddNoCheck is still found
// after the first Remove. Use AddNoCheck where the value is known to be absent.
TEST(BucketList, AddKeepsOneCopyAddNoCheckAddsAnother) {
  ThxBucketList set(10, 2);
  set.Add(42);
  set.Add(42);
  EXPECT_EQ(set.Count(), 1);
  set.AddNoCheck(42);
  EXPECT_EQ(set.Count(), 2);
  set.Remove(42);
  EXPECT_EQ(set.Count(), 1);
  EXPECT_TRUE(set.Exists(42));
  set.Remove(42);
  set.Remove(42);  // absent: nothing
  EXPECT_EQ(set.Count(), 0);
}

TEST(BucketList, RemovingTheMiddleOfOneBucket) {
  ThxBucketList set(0, 1);  // 2 buckets: 1, 3 and 5 share bucket 1
  ThxBucketListData map(0, 1);
  int a = 0, b = 0, c = 0;
  for (int64_t v : {1, 3, 5}) set.Add(v);
  map.Add(1, &a);
  map.Add(3, &b);
  map.Add(5, &c);
  map.Add(5, &a);  // present: keeps its data
  // Taking out the middle entry must keep both neighbours reachable, and in the map each must
  // still have its own data pointer.
  set.Remove(3);
  map.Remove(3);
  EXPECT_TRUE(set.Exists(1) && set.Exists(5) && !set.Exists(3));
  EXPECT_EQ(map.FindData(1), &a);
  EXPECT_EQ(map.FindData(5), &c);
  EXPECT_EQ(map.FindData(3), nullptr);
  EXPECT_EQ(map.Count(), 2);
}

// Adds 27 values, -20 to 58, some negative. GetItem's order is not promised here, so sets are
// compared; as there are 27 indexes and 27 distinct values, equal sets also prove that none came
// twice.
TEST(BucketList, GetItemReachesEveryValueOnce) {
  ThxBucketList set(8, 2);
  std::set<int64_t> want;
  for (int64_t v = -20; v < 60; v += 3) {
    set.Add(v);
    want.insert(v);
  }
  std::set<int64_t> got;
  for (int32_t i = 0; i < set.Count(); ++i) got.insert(set.GetItem(i));
  EXPECT_EQ(got, want);
  try {
    set.GetItem(set.Count());
    FAIL();
  } catch (const EListError& e) {
    EXPECT_EQ(std::string(e.what()), "List index out of bounds (" + std::to_string(set.Count()) + ")");
  }
  EXPECT_THROW(set.GetItem(-1), EListError);

  ThxBucketListData map(8, 2);
  int x = 0;
  map.Add(7, &x);
  EXPECT_EQ(map.GetItem(0).Item, 7);
  EXPECT_EQ(map.GetItem(0).Data, &x);
  EXPECT_THROW(map.GetItem(1), EListError);
}

// The info pointer comes back untyped, so each callback must cast it to exactly what its caller
// passed to ForEach. Leaving cont alone continues the walk.
void Collect(void* info, int64_t value, bool& cont) { static_cast<std::vector<int64_t>*>(info)->push_back(value); }
void StopAtFirst(void* info, int64_t, bool& cont) {
  ++*static_cast<int*>(info);
  cont = false;
}
struct Nest {
  ThxBucketList* list;
  int inner_visits = 0;
};
// Adds a value the list doesn't hold yet, so the refusal can't be mistaken for a duplicate being
// skipped.
void AddDuringWalk(void* info, int64_t value, bool&) { static_cast<ThxBucketList*>(info)->Add(value + 1000); }
void ResizeDuringWalk(void* info, int64_t, bool&) { static_cast<ThxBucketList*>(info)->SetSize(1000, 8); }
void NestedWalk(void* info, int64_t, bool&) {
  auto* n = static_cast<Nest*>(info);
  int count = 0;
  n->list->ForEach(
      [](void* i, int64_t, bool&) { ++*static_cast<int*>(i); }, &count);
  n->inner_visits += count;
}

TEST(BucketList, ForEachWalksStopsAndLocks) {
  ThxBucketList set(4, 1);
  std::vector<int64_t> seen;
  EXPECT_TRUE(set.ForEach(Collect, &seen));  // empty: no call
  EXPECT_TRUE(seen.empty());
  for (int64_t v : {1, 2, 3}) set.Add(v);
  EXPECT_TRUE(set.ForEach(Collect, &seen));
  EXPECT_EQ(seen.size(), 3u);
  int calls = 0;
  EXPECT_FALSE(set.ForEach(StopAtFirst, &calls));
  EXPECT_EQ(calls, 1);

  try {
    set.ForEach(AddDuringWalk, &set);
    FAIL();
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "List is locked during an active ForEach");
  }
  // The exception passes through ForEach, which must release its lock on that way out too, or this
  // Add would be refused.
  set.Add(4);  // unlocked again after the exception
  EXPECT_EQ(set.Count(), 4);
  // Resizing clears too, so it is refused the same way, and the refused
  // call leaves the list as it was.
  EXPECT_THROW(set.ForEach(ResizeDuringWalk, &set), EListError);
  EXPECT_EQ(set.ItemsPerBucket(), 1);
  EXPECT_EQ(set.BucketCount(), 8);
  EXPECT_EQ(set.Count(), 4);

  Nest nest{&set};
  EXPECT_TRUE(set.ForEach(NestedWalk, &nest));
  // Four outer visits each walk all four values, 4 * 4 = 16, so a walk inside a walk is allowed.
  // The Clear below shows that the lock is gone once both have ended.
  EXPECT_EQ(nest.inner_visits, 16);
  EXPECT_TRUE(set.Exists(1));  // Exists stays allowed
  set.Clear();
  EXPECT_EQ(set.Count(), 0);
}

TEST(BucketList, CloneAndAssign) {
  ThxBucketList empty(0, 4);
  auto copy = ThxBucketList::Clone(empty);
  EXPECT_EQ(copy->Count(), 0);
  EXPECT_EQ(copy->BucketCount(), 2);

  ThxBucketList source(100, 4);
  for (int64_t v = 0; v < 50; ++v) source.Add(v * 7);
  auto clone = ThxBucketList::Clone(source);
  EXPECT_EQ(clone->Count(), 50);
  EXPECT_EQ(clone->ItemsPerBucket(), 4);
  // The clone is sized from the 50 values held, not from the source's 100: 50 / 4 = 12 gives 16
  // buckets, where the source has 32.
  EXPECT_EQ(clone->BucketCount(), 16);
  for (int64_t v = 0; v < 50; ++v) EXPECT_TRUE(clone->Exists(v * 7));
  ThxBucketList other(4, 1);
  other.Add(-1);
  other.Assign(source);
  EXPECT_FALSE(other.Exists(-1));
  EXPECT_EQ(other.Count(), 50);
}

// Counts live instances in a counter owned by the test, which must outlive every Tracked.
struct Tracked : ThxObject {
  explicit Tracked(int& alive) : alive_(alive) { ++alive_; }
  ~Tracked() override { --alive_; }
  int& alive_;
};

TEST(Lists, OwningListFreesWhatItDropsButNotWhatItHandsBack) {
  int alive = 0;
  Tracked* kept = nullptr;
  {
    ThxObjectList<Tracked> list;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(list.Add(new Tracked(alive)), i);
    kept = list[1];
    // Hands the object back without freeing it, so from here the test owns kept and must delete
    // it.
    list.RemoveNoDestroy(kept);
    list.RemoveNoDestroy(kept);  // not listed any more: nothing
    EXPECT_EQ(alive, 4);
    EXPECT_EQ(list.Count(), 3);
    list.Delete(0);
    EXPECT_EQ(alive, 3);
    // Alive goes from 3 to 4 with the new object and back to 3 as the old one is freed: two in the
    // list, plus kept.
    list.SetItems(0, new Tracked(alive));  // the replaced one is freed
    EXPECT_EQ(alive, 3);
    EXPECT_THROW(list.GetItems(2), EArgumentOutOfRangeException);
    EXPECT_THROW(list.SetItems(-1, nullptr), EArgumentOutOfRangeException);
  }
  // The list's destructor freed its two remaining objects; kept had left the list and survives.
  EXPECT_EQ(alive, 1);
  delete kept;
  EXPECT_EQ(alive, 0);
}

TEST(Lists, TypedListOwnsNothingAndUntypedListReportsIndex) {
  int alive = 0;
  // These live on the stack, so a list that freed its items would break here, not just miscount.
  Tracked a(alive), b(alive);
  {
    ThxList<Tracked> list;
    list.Add(&a);
    list.Add(&b);
    EXPECT_EQ(list[1], &b);
    list.Delete(0);
    list.SetItems(0, &a);
  }
  EXPECT_EQ(alive, 2);

  ThxList<> plain;
  int x = 0;
  plain.Add(&x);
  // A null pointer is a valid item and shifts &x to index 1.
  plain.Insert(0, nullptr);
  EXPECT_EQ(plain.IndexOf(&x), 1);
  try {
    plain.Get(5);
    FAIL();
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (5)");
  }
  ThxObjectList<> objects;  // untyped owning list of ThxObjects
  objects.Add(new Tracked(alive));
  // Clear frees the items at once, without waiting for the list's destructor; the 2 left are a and
  // b.
  objects.Clear();
  EXPECT_EQ(alive, 2);
}

}  // namespace
}  // namespace zv
