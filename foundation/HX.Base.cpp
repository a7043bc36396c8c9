/*
 * Implements pointer lists, nested update brackets and hashed containers of 64-bit keys. The lists
 * report added, extracted and deleted entries through the virtual Notify, and the owning list
 * frees an object only on the deleted report, so ownership follows from which report an operation
 * sends. Update brackets gather flags under a lock and deliver them after it is released. Both
 * hashed containers share the sizing, growth and removal templates here; in a bucket, Items.size()
 * is the room available and Count the places in use.
 */
#include "HX.Base.h"

#include <algorithm>
#include <string>

#include "HX.SysUtils.h"

namespace zv {

// ---- ThxListBase ---------------------------------------------------------

namespace {
[[noreturn]] void ListIndexError(int index) {
  throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}
}  // namespace

// In this destructor Notify resolves to the base version, so a derived class that acts on
// deletions must call Clear in its own destructor.
ThxListBase::~ThxListBase() { Clear(); }

void ThxListBase::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) ListIndexError(index);
}

int ThxListBase::Add(void* item) {
  FItems.push_back(item);
  // Null entries are stored and counted but never notified, here and in the other methods.
  if (item) Notify(item, TListNotification::lnAdded);
  return Count() - 1;
}

void ThxListBase::Insert(int index, void* item) {
  // Index equal to Count is allowed and appends.
  if (index < 0 || index > Count()) ListIndexError(index);
  FItems.insert(FItems.begin() + index, item);
  if (item) Notify(item, TListNotification::lnAdded);
}

void ThxListBase::Delete(int index) {
  CheckIndex(index);
  void* item = FItems[size_t(index)];
  // The entry leaves the list before the notification, so Notify already sees the shortened list
  // and may free the item.
  FItems.erase(FItems.begin() + index);
  if (item) Notify(item, TListNotification::lnDeleted);
}

int ThxListBase::Remove(void* item) {
  int index = IndexOf(item);
  if (index >= 0) Delete(index);
  return index;
}

void* ThxListBase::Extract(void* item) {
  int index = IndexOf(item);
  if (index < 0) return nullptr;
  FItems.erase(FItems.begin() + index);
  // The extracted report, unlike the deleted one, does not make an owning list free the item; the
  // caller has it from here.
  if (item) Notify(item, TListNotification::lnExtracted);
  return item;
}

int ThxListBase::IndexOf(const void* item) const {
  auto it = std::find(FItems.begin(), FItems.end(), item);
  return it == FItems.end() ? -1 : int(it - FItems.begin());
}

// Deletes from the end, so no entries have to shift, and each one goes through Delete and its
// notification.
void ThxListBase::Clear() {
  while (!FItems.empty()) Delete(Count() - 1);
  FItems.shrink_to_fit();
}

void ThxListBase::Exchange(int index1, int index2) {
  CheckIndex(index1);
  CheckIndex(index2);
  std::swap(FItems[size_t(index1)], FItems[size_t(index2)]);
}

void ThxListBase::Move(int curIndex, int newIndex) {
  // Equal indexes return before the range checks, so they raise nothing even when out of range.
  if (curIndex == newIndex) return;
  CheckIndex(curIndex);
  CheckIndex(newIndex);
  void* item = FItems[size_t(curIndex)];
  FItems.erase(FItems.begin() + curIndex);
  // newIndex counts positions after the removal: moving 0 to 2 in A B C D gives B C A D. No
  // notification is sent, since the contents stay the same.
  FItems.insert(FItems.begin() + newIndex, item);
}

void ThxListBase::Sort(const std::function<bool(void*, void*)>& less) {
  // Stable: entries that compare equal keep their order. less must be a strict ordering and must
  // cope with null entries if the list holds them.
  std::stable_sort(FItems.begin(), FItems.end(), less);
}

void* ThxListBase::Get(int index) const {
  CheckIndex(index);
  return FItems[size_t(index)];
}

void ThxListBase::Put(int index, void* item) {
  CheckIndex(index);
  void* old = FItems[size_t(index)];
  // Storing the same pointer again must do nothing: an owning list would otherwise free the object
  // it keeps.
  if (old == item) return;
  FItems[size_t(index)] = item;
  if (old) Notify(old, TListNotification::lnDeleted);
  if (item) Notify(item, TListNotification::lnAdded);
}

// ---- ThxObjectListBase ---------------------------------------------------

ThxObjectListBase::ThxObjectListBase(bool ownsObjects, Deleter deleter)
    : FOwnsObjects(ownsObjects), FDeleter(deleter) {}

// The base destructor cannot reach our Notify any more, so free here.
ThxObjectListBase::~ThxObjectListBase() { Clear(); }

// The returned pointer is dropped, so the caller must already hold item to free it later.
void ThxObjectListBase::RemoveNoDestroy(void* item) { Extract(item); }

void ThxObjectListBase::Notify(void* item, TListNotification action) {
  if (action == TListNotification::lnDeleted && FOwnsObjects && FDeleter) FDeleter(item);
}

// ---- ThxBeginEndObject ---------------------------------------------------

void ThxBeginEndObject::BeginUpdate() {
  std::lock_guard lock(FLock);
  ++FLockCount;
}

void ThxBeginEndObject::EndUpdate() {
  uint32_t flags = 0;
  {
    std::lock_guard lock(FLock);
    // Only the outermost EndUpdate takes the flags. They are cleared under the lock, so another
    // thread cannot deliver the same ones again.
    if (FLockCount-- == 1) {
      flags = FUpdateFlags;
      FUpdateFlags = 0;
    }
  }
  // Runs outside this method's lock, so DoUpdate may open brackets of its own or take other locks.
  // With no flags gathered it is not called.
  if (flags != 0) DoUpdate(flags);
}

// Delivers flags set through AddUpdateFlag outside a bracket, which no EndUpdate would pick up by
// itself. Inside a bracket it does nothing and leaves them to the outermost EndUpdate.
void ThxBeginEndObject::CheckForUpdates() {
  uint32_t flags = 0;
  {
    std::lock_guard lock(FLock);
    if (FLockCount == 0) {
      flags = FUpdateFlags;
      FUpdateFlags = 0;
    }
  }
  if (flags != 0) DoUpdate(flags);
}

// The count is shared by all threads, so a bracket opened by another thread counts too, and the
// answer may be out of date once the lock is released.
bool ThxBeginEndObject::IsUpdating() {
  std::lock_guard lock(FLock);
  return FLockCount > 0;
}

bool ThxBeginEndObject::DoUpdateAction(uint32_t flag) {
  std::lock_guard lock(FLock);
  if (FLockCount > 0) {
    FUpdateFlags |= flag;
    return false;
  }
  // The caller acts now, so a pending request for the same flag is dropped; otherwise the work
  // would be done twice.
  FUpdateFlags &= ~flag;
  return true;
}

void ThxBeginEndObject::AddUpdateFlag(uint32_t flag) {
  std::lock_guard lock(FLock);
  FUpdateFlags |= flag;
}

void ThxBeginEndObject::RemoveUpdateFlag(uint32_t flag) {
  std::lock_guard lock(FLock);
  FUpdateFlags &= ~flag;
}

void ThxBeginEndObject::ClearUpdateFlags() {
  std::lock_guard lock(FLock);
  FUpdateFlags = 0;
}

bool ThxBeginEndObject::IsUpdateFlagSet(uint32_t flag) {
  std::lock_guard lock(FLock);
  // All bits of flag must be set; with several bits, one of them is not enough.
  return (FUpdateFlags & flag) == flag;
}

// ---- Bucket sizing and lookup, shared by both containers -----------------

namespace {

// Gives the smallest power of two above size / itemsPerBucket, from 2 up to 65536. Size 100 with
// 10 per bucket gives s = 10 and so 16 buckets. BucketOf masks with the count minus one and
// therefore needs a power of two.
int32_t BucketCountFor(int32_t size, int32_t itemsPerBucket) {
  int32_t s = std::max<int32_t>(1, size / itemsPerBucket);
  int32_t count = 2;
  for (int k = 1; k <= 15; ++k)
    if ((int32_t(1) << k) - 1 < s) count = int32_t(1) << (k + 1);
  return count;
}

// Keeps the value at 1 or more, as BucketCountFor divides by it and GrowWhenFull uses it as a
// step.
int32_t NormalItemsPerBucket(int32_t itemsPerBucket) { return itemsPerBucket < 2 ? 1 : itemsPerBucket; }

// The growth of a full bucket array: the step when it is empty, else half
// of it (at least one place).
template <class Bucket>
void GrowWhenFull(Bucket& b, int32_t itemsPerBucket) {
  if (size_t(b.Count) < b.Items.size()) return;
  // With 4 items per bucket the room grows 0, 4, 6, 8.
  int32_t step = b.Items.empty() ? itemsPerBucket : std::max<int32_t>(1, itemsPerBucket / 2);
  b.Items.resize(b.Items.size() + size_t(step));
}

template <class Bucket>
void RemoveFromBucket(Bucket& b, int32_t i) {
  // The last entry gives its memory back, so the next add starts with a full step again. Otherwise
  // later entries move down one place and keep their order, and the room stays.
  if (b.Count == 1) {
    b.Items.clear();
    b.Items.shrink_to_fit();
  } else {
    std::move(b.Items.begin() + i + 1, b.Items.begin() + b.Count, b.Items.begin() + i);
  }
  --b.Count;
}

// Counts through the buckets in order, so the cost grows with the bucket count. An index follows
// bucket order, not the order of adding, and may mean another entry after any add or remove.
template <class Buckets>
auto& ItemAt(const Buckets& buckets, int32_t count, int32_t index) {
  if (index < 0 || index >= count) ListIndexError(index);
  int32_t pos = index;
  for (const auto& b : buckets) {
    if (pos < b.Count) return b.Items[size_t(pos)];
    pos -= b.Count;
  }
  ListIndexError(index);
}

// The low bits choose the bucket: with 8 buckets, 13 goes to 5 and -1 to 7. Keys that share their
// low bits all land in one bucket.
uint32_t BucketOf(int64_t value, size_t bucketCount) { return uint32_t(uint64_t(value)) & uint32_t(bucketCount - 1); }

}  // namespace

// ---- ThxBucketList -------------------------------------------------------

ThxBucketList::ThxBucketList(int32_t size, int32_t itemsPerBucket) { SetSize(size, itemsPerBucket); }

ThxBucketList::~ThxBucketList() = default;

void ThxBucketList::CheckNotLocked() const {
  if (FListLocked) throw EListError("List is locked during an active ForEach");
}

void ThxBucketList::SetSize(int32_t size, int32_t itemsPerBucket) {
  Clear();  // refused during a ForEach: before anything changes
  FItemsPerBucket = NormalItemsPerBucket(itemsPerBucket);
  FBuckets.assign(size_t(BucketCountFor(size, FItemsPerBucket)), ThxBucket{});
}

void ThxBucketList::Clear() {
  CheckNotLocked();
  for (auto& b : FBuckets) b = ThxBucket{};
  FCount = 0;
}

// Sets bucket even when the value is absent, which lets Add reuse it without hashing again; item
// then equals the bucket's Count and is no valid place.
bool ThxBucketList::Find(int64_t value, int32_t& bucket, int32_t& item) const {
  bucket = int32_t(BucketOf(value, FBuckets.size()));
  const ThxBucket& b = FBuckets[size_t(bucket)];
  for (item = 0; item < b.Count; ++item)
    if (b.Items[size_t(item)] == value) return true;
  return false;
}

bool ThxBucketList::Exists(int64_t value) const {
  int32_t b, i;
  return Find(value, b, i);
}

void ThxBucketList::AddToBucket(int32_t bucket, int64_t value) {
  ThxBucket& b = FBuckets[size_t(bucket)];
  GrowWhenFull(b, FItemsPerBucket);
  b.Items[size_t(b.Count)] = value;
  ++b.Count;
  ++FCount;
}

void ThxBucketList::Add(int64_t value) {
  CheckNotLocked();
  int32_t b, i;
  if (!Find(value, b, i)) AddToBucket(b, value);
}

// Skips the search, so the caller must know the value is new. A duplicate would be counted twice,
// and Remove takes out only the first one.
void ThxBucketList::AddNoCheck(int64_t value) {
  CheckNotLocked();
  AddToBucket(int32_t(BucketOf(value, FBuckets.size())), value);
}

void ThxBucketList::Remove(int64_t value) {
  CheckNotLocked();
  int32_t b, i;
  if (!Find(value, b, i)) return;
  RemoveFromBucket(FBuckets[size_t(b)], i);
  --FCount;
}

// While it runs, calls that change the set raise EListError, because the loop holds references
// into the buckets. Returns false when proc cleared its continue flag.
bool ThxBucketList::ForEach(ThxBucketProc proc, void* info) {
  struct Restore {
    bool& flag;
    bool old;
    // Puts back the former value rather than false, so a nested ForEach does not unlock the outer
    // one; it also runs when proc throws.
    ~Restore() { flag = old; }
  } restore{FListLocked, FListLocked};
  FListLocked = true;
  bool cont = true;
  for (const ThxBucket& b : FBuckets) {
    for (int32_t i = b.Count - 1; i >= 0; --i) {
      proc(info, b.Items[size_t(i)], cont);
      if (!cont) return false;
    }
  }
  return cont;
}

int64_t ThxBucketList::GetItem(int32_t index) const { return ItemAt(FBuckets, FCount, index); }

void ThxBucketList::Assign(const ThxBucketList& source) {
  // Keeps this list's own bucket count and step; the values are hashed anew into them.
  Clear();
  for (const ThxBucket& b : source.FBuckets)
    for (int32_t i = 0; i < b.Count; ++i) Add(b.Items[size_t(i)]);
}

std::unique_ptr<ThxBucketList> ThxBucketList::Clone(const ThxBucketList& source) {
  auto list = std::make_unique<ThxBucketList>(source.FCount, source.FItemsPerBucket);
  list->Assign(source);
  return list;
}

// ---- ThxBucketListData ---------------------------------------------------

ThxBucketListData::ThxBucketListData(int32_t size, int32_t itemsPerBucket) { SetSize(size, itemsPerBucket); }

ThxBucketListData::~ThxBucketListData() = default;

void ThxBucketListData::SetSize(int32_t size, int32_t itemsPerBucket) {
  FItemsPerBucket = NormalItemsPerBucket(itemsPerBucket);
  Clear();
  FBuckets.assign(size_t(BucketCountFor(size, FItemsPerBucket)), ThxBucketData{});
}

void ThxBucketListData::Clear() {
  for (auto& b : FBuckets) b = ThxBucketData{};
  FCount = 0;
}

bool ThxBucketListData::Find(int64_t key, int32_t& bucket, int32_t& item) const {
  bucket = int32_t(BucketOf(key, FBuckets.size()));
  const ThxBucketData& b = FBuckets[size_t(bucket)];
  for (item = 0; item < b.Count; ++item)
    if (b.Items[size_t(item)].Item == key) return true;
  return false;
}

bool ThxBucketListData::Exists(int64_t key) const {
  int32_t b, i;
  return Find(key, b, i);
}

void ThxBucketListData::AddToBucket(int32_t bucket, int64_t key, void* data) {
  ThxBucketData& b = FBuckets[size_t(bucket)];
  GrowWhenFull(b, FItemsPerBucket);
  b.Items[size_t(b.Count)] = ThxBucketDataItem{key, data};
  ++b.Count;
  ++FCount;
}

void ThxBucketListData::Add(int64_t key, void* data) {
  int32_t b, i;
  // An existing key keeps its old data; to replace it, Remove the key first.
  if (!Find(key, b, i)) AddToBucket(b, key, data);
}

void ThxBucketListData::AddNoCheck(int64_t key, void* data) {
  AddToBucket(int32_t(BucketOf(key, FBuckets.size())), key, data);
}

void ThxBucketListData::Remove(int64_t key) {
  int32_t b, i;
  if (!Find(key, b, i)) return;
  RemoveFromBucket(FBuckets[size_t(b)], i);
  --FCount;
}

// Null means either an absent key or a key stored with null data; Exists tells them apart.
void* ThxBucketListData::FindData(int64_t key) const {
  int32_t b, i;
  return Find(key, b, i) ? FBuckets[size_t(b)].Items[size_t(i)].Data : nullptr;
}

ThxBucketDataItem ThxBucketListData::GetItem(int32_t index) const { return ItemAt(FBuckets, FCount, index); }

}  // namespace zv
