/*
 * Keeps unsigned integers in a vector whose size is the capacity, with FCount marking how many
 * leading items are in use. FSorted chooses between bisection and a linear scan; Sort sets it, and
 * Add, SetItem and a load clear it. Most set operations take a sorted copy of the source, then
 * compact the list in place through KeepWhere, add values at the end through Append, or do both,
 * so kept items stay in their order.
 */
#include "HX.IntLists.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "HX.Strings.h"

namespace zv {

namespace {

[[noreturn]] void ListError(const char16_t* pattern, int value) { throw EListError(Format(pattern, value)); }

// A negative count means the whole array, and a count past the end is cut to the size: for 5
// values, -1 and 9 both give 5.
template <typename T>
size_t Effective(std::span<T> values, int count) {
  return count < 0 ? values.size() : std::min(values.size(), static_cast<size_t>(count));
}

// The byte reversal undoes itself, so loading and saving can share this one function.
template <typename T>
T FromLittleEndian(T v) {
  if constexpr (std::endian::native == std::endian::big) {
    T r = 0;
    for (size_t i = 0; i < sizeof(T); ++i) r = (r << 8) | ((v >> (8 * i)) & 0xFF);
    return r;
  }
  return v;
}

// The searched part must be ascending. Among duplicates the lowest index is returned: 7 in 3, 7,
// 7, 9 gives 1.
template <typename T>
int BinarySearch(std::span<const T> values, T value, int count) {
  const size_t n = Effective(values, count);
  const auto it = std::lower_bound(values.begin(), values.begin() + n, value);
  return (it != values.begin() + n && *it == value) ? static_cast<int>(it - values.begin()) : -1;
}

}  // namespace

template <typename T>
ThxIntList<T>::ThxIntList(std::initializer_list<T> values) {
  for (T v : values) Add(v);
}

template <typename T>
void ThxIntList<T>::CheckIndex(int index) const {
  if (index < 0 || index >= FCount) ListError(u"List index out of bounds (%d)", index);
}

template <typename T>
T ThxIntList<T>::Items(int index) const {
  CheckIndex(index);
  return FItems[index];
}

template <typename T>
void ThxIntList<T>::SetItem(int index, T value) {
  CheckIndex(index);
  FItems[index] = value;
  // The new value may break the order, so IndexOf has to scan until Sort runs again.
  FSorted = false;
}

template <typename T>
void ThxIntList<T>::SetCapacity(int capacity) {
  // FCount is at least 0, so this test also turns away a negative capacity before the cast to
  // size_t.
  if (capacity < FCount) ListError(u"List capacity out of bounds (%d)", capacity);
  FItems.resize(static_cast<size_t>(capacity), 0);
}

template <typename T>
void ThxIntList<T>::SetCount(int count) {
  if (count < 0) ListError(u"List count out of bounds (%d)", count);
  if (count > Capacity()) FItems.resize(static_cast<size_t>(count), 0);
  // Slots past the old count can still hold values left by Delete or a smaller count, so they are
  // zeroed before they come into use.
  if (count > FCount) std::fill(FItems.begin() + FCount, FItems.begin() + count, 0);
  FCount = count;
}

template <typename T>
void ThxIntList<T>::Grow() {
  const int capacity = Capacity();
  // From empty the capacity runs 0, 4, 8, 12, 28, 44, 60, 76, 95: fixed steps at first, then a
  // quarter more each time, which keeps the average copying per Add low.
  const int delta = capacity <= 8 ? 4 : capacity <= 64 ? 16 : capacity / 4;
  FItems.resize(static_cast<size_t>(capacity + delta), 0);
}

template <typename T>
int ThxIntList<T>::Add(T value) {
  if (FCount == Capacity()) Grow();
  FItems[FCount] = value;
  FSorted = false;
  return FCount++;
}

template <typename T>
void ThxIntList<T>::Delete(int index) {
  CheckIndex(index);
  // Shifting the tail down keeps the order, so FSorted stays valid. The capacity doesn't change.
  std::copy(FItems.begin() + index + 1, FItems.begin() + FCount, FItems.begin() + index);
  --FCount;
}

template <typename T>
void ThxIntList<T>::Clear() {
  FItems.clear();
  FItems.shrink_to_fit();
  FCount = 0;
}

template <typename T>
int ThxIntList<T>::IndexOf(T value) const {
  if (FSorted) return BinarySearch<T>(Values(), value, -1);
  const auto v = Values();
  const auto it = std::find(v.begin(), v.end(), value);
  return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

template <typename T>
void ThxIntList<T>::Sort() {
  std::sort(FItems.begin(), FItems.begin() + FCount);
  FSorted = true;
}

template <typename T>
std::vector<T> ThxIntList<T>::SortedCopy() const {
  std::vector<T> copy = ToVector();
  if (!FSorted) std::sort(copy.begin(), copy.end());
  return copy;
}

// The array must be ascending, for the merge walk as well as for binary_search. With keep_members
// true the result is the intersection, with false the difference; equal items stay or go together.
template <typename T>
void ThxIntList<T>::KeepWhere(const std::vector<T>& sorted, bool keep_members) {
  // One pass that compacts the kept items in place: linear in the list, with
  // a merge walk over the sorted source when the list itself is sorted.
  int out = 0;
  // Only moves forward: a sorted list asks for rising values, so a source item once passed is not
  // needed again.
  size_t j = 0;
  for (int i = 0; i < FCount; ++i) {
    const T v = FItems[i];
    bool member;
    if (FSorted) {
      while (j < sorted.size() && sorted[j] < v) ++j;
      member = j < sorted.size() && sorted[j] == v;
    } else {
      member = std::binary_search(sorted.begin(), sorted.end(), v);
    }
    // out never runs ahead of i, so this can't overwrite an item that is still to be read.
    if (member == keep_members) FItems[out++] = v;
  }
  FCount = out;
}

template <typename T>
void ThxIntList<T>::Append(const std::vector<T>& values) {
  if (values.empty()) return;
  if (FCount + static_cast<int>(values.size()) > Capacity()) FItems.resize(FCount + values.size(), 0);
  std::copy(values.begin(), values.end(), FItems.begin() + FCount);
  FCount += static_cast<int>(values.size());
  FSorted = false;
}

template <typename T>
void ThxIntList<T>::Assign(const ThxIntList& source, ThxListAssignOp op) {
  // A list combined with itself works from a copy, so the source stays unchanged while the list is
  // rewritten; slaXor then leaves it empty.
  if (&source == this) {
    ThxIntList copy;
    copy.Assign(source, slaCopy);
    Assign(copy, op);
    return;
  }
  if (op == slaCopy) {
    FItems = source.ToVector();
    FCount = source.FCount;
    FSorted = source.FSorted;
    return;
  }
  const std::vector<T> b = source.SortedCopy();
  // Items of the source missing from the list, ascending.
  auto source_only = [&] {
    const std::vector<T> a = SortedCopy();
    std::vector<T> out;
    for (T v : b)
      if (!std::binary_search(a.begin(), a.end(), v)) out.push_back(v);
    return out;
  };
  switch (op) {
    case slaAnd:
      if (source.FCount == 0) Clear();
      else KeepWhere(b, true);
      break;
    case slaOr:
      // Repeats within the source are kept: list 1 with source 2, 2 becomes 1, 2, 2.
      Append(source_only());
      break;
    case slaXor: {
      // Must be worked out before KeepWhere: once the shared values have left the list they would
      // count as missing and be added back. List 1, 2, 3 with source 2, 3, 4 ends as 1, 4.
      const std::vector<T> added = source_only();
      KeepWhere(b, false);
      Append(added);
      break;
    }
    case slaSubSrc:
      KeepWhere(b, false);
      break;
    case slaSubDest: {
      // Source minus list, ascending: list 1, 2 with source 4, 2, 3 becomes 3, 4. It is measured
      // against the present items, so it comes before FCount is reset.
      const std::vector<T> added = source_only();
      FCount = 0;
      Append(added);
      FSorted = false;
      break;
    }
    case slaCopy:
      break;
  }
}

template <typename T>
void ThxIntList<T>::Assign(std::span<const T> values, ThxListAssignOp op) {
  ThxIntList temp;
  temp.FItems.assign(values.begin(), values.end());
  temp.FCount = static_cast<int>(values.size());
  // These two only filter the list, so the source's order doesn't matter, and sorting here lets
  // SortedCopy skip its own sort.
  if (op == slaAnd || op == slaSubSrc) temp.Sort();
  Assign(temp, op);
}

template <typename T>
bool ThxIntList<T>::EnumRanges(T& start, T& end, int& offset) const {
  // The caller starts with offset 0 and passes it back unchanged. For 3, 4, 5, 9 the calls give 3
  // to 5 (offset 3), 9 to 9 (offset 4), then false.
  if (offset < 0 || offset >= FCount) return false;
  start = FItems[offset];
  while (offset + 1 < FCount && FItems[offset + 1] == FItems[offset] + 1) ++offset;
  end = FItems[offset];
  ++offset;
  return true;
}

template <typename T>
void ThxIntList<T>::LoadFromStream(TStream& stream, bool append, ThxListAssignOp op) {
  ThxIntList temp;
  // A plain copy is read straight into this list. The other operations still need the present
  // items, so they read into temp and combine afterwards; append has no effect on them.
  ThxIntList& target = op == slaCopy ? *this : temp;
  const int64_t size = stream.Size();
  const int64_t n = size / static_cast<int64_t>(sizeof(T));
  const int first = (append && op == slaCopy) ? FCount : 0;
  const size_t bytes = static_cast<size_t>(n) * sizeof(T);  // whole values only
  target.FItems.resize(static_cast<size_t>(first + n), 0);
  target.FCount = static_cast<int>(first + n);
  T* dest = target.FItems.data() + first;
  if (auto* memory = dynamic_cast<TMemoryStream*>(&stream)) {
    if (bytes) std::memcpy(dest, memory->Memory(), bytes);
  } else if (bytes) {
    stream.SetPosition(0);
    stream.ReadBuffer(dest, static_cast<int64_t>(bytes));
  }
  if constexpr (std::endian::native == std::endian::big)
    for (int64_t i = 0; i < n; ++i) dest[i] = FromLittleEndian(dest[i]);
  if (op != slaCopy) Assign(temp, op);
  FSorted = false;
}

template <typename T>
void ThxIntList<T>::SaveToStream(TStream& stream) const {
  std::vector<T> le = ToVector();
  for (T& v : le) v = FromLittleEndian(v);
  const int64_t bytes = static_cast<int64_t>(le.size() * sizeof(T));
  if (auto* memory = dynamic_cast<TMemoryStream*>(&stream)) {
    // A memory stream has its whole content replaced and its position cut to the new size; any
    // other stream is written from where it stands.
    const int64_t pos = memory->Position();
    memory->SetSize(bytes);
    if (bytes) std::memcpy(memory->Memory(), le.data(), static_cast<size_t>(bytes));
    memory->SetPosition(std::min(pos, bytes));
  } else if (bytes) {
    stream.WriteBuffer(le.data(), bytes);
  }
}

// The member bodies exist only here, so a list of another integer type needs its own line to link.
template class ThxIntList<uint32_t>;
template class ThxIntList<uint64_t>;

void Int32Sort(std::span<uint32_t> values, int count) {
  std::sort(values.begin(), values.begin() + Effective(values, count));
}
void Int64Sort(std::span<uint64_t> values, int count) {
  std::sort(values.begin(), values.begin() + Effective(values, count));
}
int Int32BinarySearch(std::span<const uint32_t> values, uint32_t value, int count) {
  return BinarySearch<uint32_t>(values, value, count);
}
int Int64BinarySearch(std::span<const uint64_t> values, uint64_t value, int count) {
  return BinarySearch<uint64_t>(values, value, count);
}

// The array must be ordered the way compare sees it. A hit walks back over equal neighbours one
// call at a time.
int Int64BinarySearchCompare(std::span<const uint64_t> values,
                             const std::function<int(uint64_t item, uint64_t key)>& compare, int count,
                             uint64_t key, bool nearest) {
  const int n = static_cast<int>(Effective(values, count));
  if (n == 0) return -1;
  int lo = 0, hi = n - 1, mid = 0;
  while (lo <= hi) {
    mid = lo + (hi - lo) / 2;
    const int c = compare(values[mid], key);
    if (c < 0) {
      lo = mid + 1;
    } else if (c > 0) {
      hi = mid - 1;
    } else {
      while (mid > 0 && compare(values[mid - 1], key) == 0) --mid;
      return mid;
    }
  }
  // mid is the last item probed, which may lie on either side of the key: in 10, 20, 30 key 25
  // gives index 2 and key 15 gives index 0.
  return nearest ? mid : -1;
}

std::vector<uint32_t> Int32ArrayCopy(std::span<const uint32_t> values, int count) {
  return std::vector<uint32_t>(values.begin(), values.begin() + Effective(values, count));
}
std::vector<uint64_t> Int64ArrayCopy(std::span<const uint64_t> values, int count) {
  return std::vector<uint64_t>(values.begin(), values.begin() + Effective(values, count));
}

}  // namespace zv
