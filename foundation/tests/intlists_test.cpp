/*
 * Checks lists of unsigned 32-bit and 64-bit numbers: searching, growth, set operations, runs of
 * neighbouring values and storage as raw bytes. The Sorted flag runs through many of the tests:
 * Sort sets it, while the Add and the stream loads seen here leave it off. Search results have to
 * be right in either state. The last test covers the matching functions for plain arrays.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "HX.IntLists.h"
#include "zv_test_support.h"

namespace zv {
namespace {

template <typename L>
std::vector<typename L::value_type> V(const L& list) {
  return list.ToVector();
}
using V64 = std::vector<uint64_t>;
using V32 = std::vector<uint32_t>;

TEST(IntList, AddSortAndSearch) {
  ThxInt64List list{5, 1, 3};
  EXPECT_FALSE(list.Sorted());
  EXPECT_EQ(list.IndexOf(3), 2);
  list.Sort();
  EXPECT_TRUE(list.Sorted());
  EXPECT_EQ(V(list), (V64{1, 3, 5}));
  EXPECT_EQ(list.IndexOf(3), 1);
  EXPECT_EQ(list.IndexOf(4), -1);
  list.Add(2);
  EXPECT_FALSE(list.Sorted());
  // The list is now 1, 3, 5, 2. A binary search would look left of 3 and miss the 2, so an
  // unsorted list has to be searched from end to end.
  EXPECT_EQ(list.IndexOf(2), 3);

  // Taken as signed, 0xFFFFFFFF would be -1 and come first.
  ThxInt32List big{0xFFFFFFFFu, 1};
  big.Sort();
  EXPECT_EQ(V(big), (V32{1, 0xFFFFFFFFu}));  // unsigned order
}

TEST(IntList, GrowthCountCapacityAndErrors) {
  ThxInt32List list;
  for (uint32_t i = 0; i < 9; ++i) list.Add(i);
  EXPECT_EQ(list.Capacity(), 12);  // 4, 8, 12
  for (uint32_t i = 0; i < 60; ++i) list.Add(i);
  // The steps are 12, 28, 44, 60, 76 for 69 items. The eight further items make 77, so the list
  // grows by 76 / 4 = 19 to 95.
  EXPECT_EQ(list.Capacity(), 76);  // ... 60, 76 (+16 up to 64), then +capacity/4
  for (uint32_t i = 0; i < 8; ++i) list.Add(i);
  EXPECT_EQ(list.Capacity(), 95);
  // Shrinking and growing again must not bring back the old values 3 and 4 at these places.
  list.SetCount(3);
  list.SetCount(5);
  EXPECT_EQ(list.Items(3), 0u);  // new items are 0
  try {
    // The list has five items, so index 5 is the first one out of bounds. FAIL ends the test if
    // nothing is thrown.
    list.Delete(5);
    FAIL();
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (5)");
  }
  try {
    // A capacity below the count of 5 is refused; it does not cut the list.
    list.SetCapacity(4);
    FAIL();
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "List capacity out of bounds (4)");
  }
  try {
    list.SetCount(-1);
    FAIL();
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "List count out of bounds (-1)");
  }
  EXPECT_THROW(list.Items(-1), EListError);
  list.Delete(0);
  EXPECT_EQ(V(list), (V32{1, 2, 0, 0}));
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Capacity(), 0);
}

// slaSubSrc takes the source's values out of the list, slaSubDest the list's values out of the
// source. With slaOr the new values follow the existing ones in ascending order, so {3, 1} with
// {2, 3, 4} gives {3, 1, 2, 4}.
TEST(IntList, SetOperations) {
  struct Case {
    V64 list;
    V64 source;
    ThxListAssignOp op;
    V64 expected;
  } cases[] = {
      {{1, 2, 3}, {}, slaAnd, {}},
      {{5, 1, 3, 4}, {4, 5, 9}, slaAnd, {5, 4}},  // the list's order is kept
      {{3, 1}, {2, 3, 4}, slaOr, {3, 1, 2, 4}},
      {{1, 2, 3}, {3, 4}, slaXor, {1, 2, 4}},
      {{1, 2, 3}, {3, 4}, slaSubSrc, {1, 2}},
      {{1, 2, 3}, {3, 4}, slaSubDest, {4}},
      {{7}, {4, 2}, slaCopy, {4, 2}},
      {{}, {2, 1}, slaOr, {1, 2}},
  };
  for (const auto& c : cases) {
    for (bool sort_first : {false, true}) {
      ThxInt64List list, source;
      list.Assign(std::span<const uint64_t>(c.list), slaCopy);
      source.Assign(std::span<const uint64_t>(c.source), slaCopy);
      // The slaAnd cases run on the unsorted list alone; the others run a second time on a sorted
      // list, where the result is expected in ascending order.
      if (sort_first && c.op != slaAnd) continue;
      if (sort_first) list.Sort();
      V64 expected = c.expected;
      if (sort_first) std::sort(expected.begin(), expected.end());
      list.Assign(source, c.op);
      EXPECT_EQ(V(list), expected) << "op " << int(c.op) << " sorted " << sort_first;
    }
  }
  ThxInt64List list{1, 2, 3};
  const uint64_t values[] = {3, 4};
  list.Assign(std::span<const uint64_t>(values), slaXor);
  EXPECT_EQ(V(list), (V64{1, 2, 4}));
  list.Assign(list, slaXor);  // with itself: nothing is left
  EXPECT_EQ(list.Count(), 0);
  ThxInt64List sub{1, 2, 3};
  sub.Assign(ThxInt64List{2}, slaSubDest);
  // The 2 is in both lists, so nothing is left; even this empty result is not marked as sorted.
  EXPECT_FALSE(sub.Sorted());
}

// The values in both lists are the multiples of 6 below 30000, which makes 5000, and item i must
// be i * 6.
TEST(IntList, SetOperationsOnLargeSortedLists) {
  ThxInt64List evens, threes;
  for (uint64_t i = 0; i < 30000; i += 2) evens.Add(i);
  for (uint64_t i = 0; i < 30000; i += 3) threes.Add(i);
  evens.Sort();
  ThxInt64List both;
  both.Assign(evens);
  both.Assign(threes, slaAnd);
  ASSERT_EQ(both.Count(), 5000);
  for (int i = 0; i < both.Count(); ++i) ASSERT_EQ(both.Items(i), uint64_t(i) * 6);
}

TEST(IntList, EnumRanges) {
  ThxInt32List list{1, 2, 3, 7, 9, 10};
  uint32_t start = 0, end = 0;
  // Carries the position from one call to the next, so it has to start at 0 and be left alone
  // between calls. A single value comes back as a run with equal start and end.
  int offset = 0;
  std::vector<std::pair<uint32_t, uint32_t>> runs;
  while (list.EnumRanges(start, end, offset)) runs.emplace_back(start, end);
  EXPECT_EQ(runs, (std::vector<std::pair<uint32_t, uint32_t>>{{1, 3}, {7, 7}, {9, 10}}));
  EXPECT_FALSE(list.EnumRanges(start, end, offset));
}

TEST(IntList, BlobsLoadWholeValuesOnly) {
  ThxMemoryStream blob;
  // Three little-endian values of 8 bytes and two bytes left over, which the load drops. The 0x80
  // is the top byte of the second value, giving 0x8000000000000002.
  const uint8_t bytes[26] = {1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                             0xFF, 0xFF, 0xFF, 0xAA, 0xBB};
  blob.WriteBuffer(bytes, 26);
  ThxInt64List list;
  list.LoadFromStream(blob);
  EXPECT_EQ(V(list), (V64{1, 0x8000000000000002ull, 0xFFFFFFFFFFFFFFFFull}));
  EXPECT_FALSE(list.Sorted());
  blob.SetSize(24);
  list.LoadFromStream(blob, true);  // appended after the existing items
  EXPECT_EQ(list.Count(), 6);
  EXPECT_EQ(list.Items(3), 1u);

  ThxInt32List small{10, 20, 30};
  ThxMemoryStream out;
  // The stream already holds 20 bytes; saving must replace them and cut the size to 12, not
  // append.
  out.WriteBuffer("xxxxxxxxxxxxxxxxxxxx", 20);
  small.SaveToStream(out);
  EXPECT_EQ(out.Size(), 12);
  EXPECT_EQ(std::memcmp(out.Memory(), "\x0a\0\0\0\x14\0\0\0\x1e\0\0\0", 12), 0);

  ThxInt32List with_op{10, 40};
  with_op.Sort();
  // Loads through a set operation: of 10 and 40 only 10 is also in the stream. The list was sorted
  // before, but the flag is gone after the load.
  with_op.LoadFromStream(out, false, slaAnd);
  EXPECT_EQ(V(with_op), (V32{10}));
  EXPECT_FALSE(with_op.Sorted());

  ThxInt32List empty;
  ThxMemoryStream none;
  empty.SaveToStream(none);
  EXPECT_EQ(none.Size(), 0);
  empty.LoadFromStream(none);
  EXPECT_EQ(empty.Count(), 0);
}

TEST(IntList, BlobsFromFileStreams) {
  test::TempDir dir;
  const std::string path = dir.file("ids.int64a");
  // The length is given because the text holds zero bytes, where a plain C string would end. The
  // 17th byte is an incomplete value.
  test::WriteFile(path, std::string("\x05\0\0\0\0\0\0\0\x06\0\0\0\0\0\0\0\x07", 17));
  ThxFileStream file(path, fmOpenRead);
  ThxInt64List list;
  list.LoadFromStream(file);
  EXPECT_EQ(V(list), (V64{5, 6}));
  {
    // The block closes the writer before the file is read back.
    ThxFileStream w(dir.file("out"), fmCreate);
    list.SaveToStream(w);
  }
  EXPECT_EQ(test::ReadFile(dir.file("out")), std::string("\x05\0\0\0\0\0\0\0\x06\0\0\0\0\0\0\0", 16));
}

TEST(IntArrays, SortSearchCompareCopy) {
  uint64_t a[] = {9, 4, 7, 1, 4};
  // With a count of 3 only 9, 4, 7 are sorted; the last two items stay where they are.
  Int64Sort(a, 3);
  EXPECT_EQ((V64(a, a + 5)), (V64{4, 7, 9, 1, 4}));
  Int64Sort(a);
  EXPECT_EQ((V64(a, a + 5)), (V64{1, 4, 4, 7, 9}));
  EXPECT_GE(Int64BinarySearch(a, 4), 1);
  // The 9 is at index 4, just outside the four items searched.
  EXPECT_EQ(Int64BinarySearch(a, 9, 4), -1);
  EXPECT_EQ(Int64BinarySearch(a, 5), -1);
  auto cmp = [](uint64_t item, uint64_t key) { return item < key ? -1 : item > key ? 1 : 0; };
  EXPECT_EQ(Int64BinarySearchCompare(a, cmp, -1, 4, false), 1);  // the lower of the equal neighbours
  EXPECT_EQ(Int64BinarySearchCompare(a, cmp, -1, 5, false), -1);
  // 5 is missing and lies between the 4 at index 2 and the 7 at index 3, so either neighbour is
  // accepted. An empty array has no neighbour and gives -1.
  const int near = Int64BinarySearchCompare(a, cmp, -1, 5, true);
  EXPECT_TRUE(near == 2 || near == 3);
  EXPECT_EQ(Int64BinarySearchCompare(std::span<const uint64_t>(), cmp, -1, 5, true), -1);
  EXPECT_EQ(Int64ArrayCopy(a, 2), (V64{1, 4}));
  uint32_t b[] = {3, 0xFFFFFFFFu, 2};
  Int32Sort(b);
  EXPECT_EQ(Int32BinarySearch(b, 0xFFFFFFFFu), 2);
  EXPECT_EQ(Int32ArrayCopy(b), (V32{2, 3, 0xFFFFFFFFu}));
}

}  // namespace
}  // namespace zv
