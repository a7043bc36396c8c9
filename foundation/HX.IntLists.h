// Lists of row ids and other integer keys: growable arrays that remember
// whether they are sorted, search by bisection when they are, combine by set
// operations, enumerate runs of consecutive values, and load and save the
// raw little-endian arrays stored as INT32A / INT64A values.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <vector>

#include "HX.Streams.h"

namespace zv {

enum ThxListAssignOp : uint8_t { slaCopy = 0, slaAnd = 1, slaOr = 2, slaXor = 3, slaSubSrc = 4, slaSubDest = 5 };

// Values compare as unsigned numbers in both widths.
template <typename T>
class ThxIntList {
 public:
  using value_type = T;

  ThxIntList() = default;
  ThxIntList(std::initializer_list<T> values);
  virtual ~ThxIntList() = default;

  // Index outside 0..Count-1 raises EListError "List index out of bounds (%d)".
  T Items(int index) const;
  void SetItem(int index, T value);
  T operator[](int index) const { return Items(index); }
  int Count() const { return FCount; }
  // A negative count raises "List count out of bounds (%d)"; new items are 0.
  void SetCount(int count);
  int Capacity() const { return static_cast<int>(FItems.size()); }
  // Below Count raises "List capacity out of bounds (%d)"; new items are 0.
  void SetCapacity(int capacity);
  bool Sorted() const { return FSorted; }

  int Add(T value);
  void Delete(int index);
  void Clear();
  // By bisection when Sorted (any index holding the value), else the first; -1 when absent.
  int IndexOf(T value) const;
  void Sort();
  void Assign(const ThxIntList& source, ThxListAssignOp op = slaCopy);
  void Assign(std::span<const T> values, ThxListAssignOp op);
  // The next run of consecutive values from offset; false when offset >= Count.
  bool EnumRanges(T& start, T& end, int& offset) const;
  // Whole values only: trailing bytes that do not make a value are left out.
  void LoadFromStream(TStream& stream, bool append = false, ThxListAssignOp op = slaCopy);
  void SaveToStream(TStream& stream) const;

  std::span<const T> Values() const { return std::span<const T>(FItems.data(), static_cast<size_t>(FCount)); }
  std::vector<T> ToVector() const { return std::vector<T>(Values().begin(), Values().end()); }

 protected:
  std::vector<T> FItems;  // its size is the capacity
  int FCount = 0;
  bool FSorted = false;

 private:
  void Grow();
  void CheckIndex(int index) const;
  std::vector<T> SortedCopy() const;
  // Keeps the items for which the membership in the sorted array equals keep_members.
  void KeepWhere(const std::vector<T>& sorted, bool keep_members);
  void Append(const std::vector<T>& values);
};

class ThxInt32List final : public ThxIntList<uint32_t> {
 public:
  using ThxIntList::ThxIntList;
};
class ThxInt64List final : public ThxIntList<uint64_t> {
 public:
  using ThxIntList::ThxIntList;
};

// Free functions on plain arrays; a count of -1 means the whole array.
void Int32Sort(std::span<uint32_t> values, int count = -1);
void Int64Sort(std::span<uint64_t> values, int count = -1);
int Int32BinarySearch(std::span<const uint32_t> values, uint32_t value, int count = -1);
int Int64BinarySearch(std::span<const uint64_t> values, uint64_t value, int count = -1);
// compare(item, key) < 0 when the item sorts before the key. The lower of two
// neighbouring equal items is returned; with nearest and no match, the index
// where the bisection ended; -1 for an empty array or (without nearest) no match.
int Int64BinarySearchCompare(std::span<const uint64_t> values,
                             const std::function<int(uint64_t item, uint64_t key)>& compare, int count,
                             uint64_t key, bool nearest);
std::vector<uint32_t> Int32ArrayCopy(std::span<const uint32_t> values, int count = -1);
std::vector<uint64_t> Int64ArrayCopy(std::span<const uint64_t> values, int count = -1);

extern template class ThxIntList<uint32_t>;
extern template class ThxIntList<uint64_t>;

}  // namespace zv
