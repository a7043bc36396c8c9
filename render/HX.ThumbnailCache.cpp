/*
 * Keeps drawn pictures in a vector ordered from most to least recently used: a lookup hit moves
 * its entry to the front, and a full cache gives up the entry at the back. A row and name share
 * one entry at most, because storing searches for that pair alone and overwrites what it finds.
 * Size and revision then decide whether a lookup accepts the entry. The operations here hold a
 * recursive lock, so a thread that already took it through Lock can still call them.
 */
#include "HX.ThumbnailCache.h"

#include "HX.Bitmap.h"
#include "HX.Streams.h"

namespace zv {

ThxThumbnailCacheItem::ThxThumbnailCacheItem()
    : Stream(std::make_unique<ThxMemoryStream>()), Image(std::make_unique<ThxBitmap>()) {}

ThxThumbnailCacheItem::~ThxThumbnailCacheItem() = default;

bool ThxThumbnailCacheItem::AssignItem(const ThxObject& Source) {
  const auto* item = dynamic_cast<const ThxThumbnailCacheItem*>(&Source);
  if (!item) return false;
  RowID = item->RowID;
  Size = item->Size;
  Rev = item->Rev;
  Saved = item->Saved;
  return true;
}

// A source that is a cache item without a name still gives true; Name then keeps its former value.
bool ThxNamedThumbnailCacheItem::AssignNamed(const ThxObject& Source) {
  if (!AssignItem(Source)) return false;
  if (const auto* named = dynamic_cast<const ThxNamedThumbnailCacheItem*>(&Source)) Name = named->Name;
  return true;
}

ThxThumbnailCache::ThxThumbnailCache() = default;
ThxThumbnailCache::~ThxThumbnailCache() = default;

int ThxThumbnailCache::Count() const {
  std::lock_guard lock(FLock);
  return int(FThumbsCached.size());
}

// The pictures stay: a lookup with a non-zero Rev now misses, while one with Rev 0 can still show
// the old picture until a new one is stored.
void ThxThumbnailCache::WipeRevisions() {
  std::lock_guard lock(FLock);
  for (auto& item : FThumbsCached) item->Rev = 0;
}

void ThxThumbnailCache::Clear() {
  std::lock_guard lock(FLock);
  FThumbsCached.clear();
}

void ThxThumbnailCache::Clear(const ThxBucketList& RowIDList) {
  std::lock_guard lock(FLock);
  // Runs from the back because erase shifts the later entries down; going forward, the second of
  // two neighbouring matches would be skipped.
  for (size_t i = FThumbsCached.size(); i-- > 0;)
    if (RowIDList.Exists(FThumbsCached[i]->RowID)) FThumbsCached.erase(FThumbsCached.begin() + ptrdiff_t(i));
}

bool ThxThumbnailCache::FindThumbnailInCache(int64_t RowID, const std::u16string& Name, int64_t Rev,
                                             TPoint Size, ThxBitmap& Image) {
  std::lock_guard lock(FLock);
  for (size_t i = 0; i < FThumbsCached.size(); ++i) {
    ThxNamedThumbnailCacheItem& item = *FThumbsCached[i];
    if (item.RowID != RowID || item.Name != Name) continue;
    if (Rev != 0 && (item.Rev != Rev || !(item.Size == Size))) continue;
    Image.Assign(*item.Image);
    if (Rev == 0) item.Rev = 0;
    // Taking the pointer out first leaves erase an empty slot to destroy, so the item survives. A
    // hit at index 3 goes to 0, and the former 0 to 2 become 1 to 3.
    auto moved = std::move(FThumbsCached[i]);
    FThumbsCached.erase(FThumbsCached.begin() + ptrdiff_t(i));
    FThumbsCached.insert(FThumbsCached.begin(), std::move(moved));
    return true;
  }
  return false;
}

void ThxThumbnailCache::RemoveThumbnailInCache(int64_t RowID, const std::u16string& Name, TPoint Size) {
  std::lock_guard lock(FLock);
  for (size_t i = 0; i < FThumbsCached.size(); ++i) {
    const ThxNamedThumbnailCacheItem& item = *FThumbsCached[i];
    if (item.RowID == RowID && item.Name == Name && item.Size == Size) {
      FThumbsCached.erase(FThumbsCached.begin() + ptrdiff_t(i));
      return;
    }
  }
}

// Rev 0 is no wildcard here, it matches only an entry marked out of date; the order of use is left
// alone.
bool ThxThumbnailCache::ThumbnailExistsInCache(int64_t RowID, const std::u16string& Name, int64_t Revision,
                                               TPoint Size) {
  std::lock_guard lock(FLock);
  for (const auto& item : FThumbsCached)
    if (item->RowID == RowID && item->Name == Name && item->Rev == Revision && item->Size == Size)
      return true;
  return false;
}

int ThxThumbnailCache::AddOrUpdateThumbnailInCache(int64_t RowID, const std::u16string& Name, int64_t Rev,
                                                   TPoint Size, const ThxBitmap& Image) {
  std::lock_guard lock(FLock);
  ThxNamedThumbnailCacheItem* item = nullptr;
  int index = 0;
  for (size_t i = 0; i < FThumbsCached.size() && !item; ++i)
    if (FThumbsCached[i]->RowID == RowID && FThumbsCached[i]->Name == Name) {
      item = FThumbsCached[i].get();
      index = int(i);
    }
  if (!item) {
    std::unique_ptr<ThxNamedThumbnailCacheItem> entry;
    if (int(FThumbsCached.size()) < MaxItems) {
      entry = std::make_unique<ThxNamedThumbnailCacheItem>();
    } else {
      // With 200 entries the least recently used object is taken over and refilled below, so the
      // count stays at 200.
      entry = std::move(FThumbsCached.back());
      FThumbsCached.pop_back();
    }
    item = entry.get();
    FThumbsCached.insert(FThumbsCached.begin(), std::move(entry));
  }
  item->RowID = RowID;
  item->Rev = Rev;
  item->Size = Size;
  item->Image->Assign(Image);
  item->Name = Name;
  return index;
}

}  // namespace zv
