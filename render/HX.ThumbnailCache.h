// A small in-memory cache of ready-drawn list pictures: each list layout
// keeps one so a row's picture is not fetched and scaled again on every
// repaint. Entries are keyed by row id, image-cell name and pixel size and
// carry the revision of their source picture. At most 200 entries, the most
// recently used first; every operation takes the cache's one lock.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HX.Base.h"
#include "HX.Geometry.h"

namespace zv {

class ThxBitmap;
class ThxMemoryStream;

class ThxThumbnailCacheItem : public ThxObject {
 public:
  ThxThumbnailCacheItem();
  ~ThxThumbnailCacheItem() override;
  // Copies RowID, Size, Rev and Saved (not the picture or the stream);
  // false when Source is no cache item.
  virtual bool AssignItem(const ThxObject& Source);

  int64_t RowID = 0;
  TPoint Size{};
  int64_t Rev = 0;  // 0: out of date
  std::unique_ptr<ThxMemoryStream> Stream;
  std::unique_ptr<ThxBitmap> Image;
  bool Saved = false;
};

class ThxNamedThumbnailCacheItem : public ThxThumbnailCacheItem {
 public:
  // Also copies Name.
  virtual bool AssignNamed(const ThxObject& Source);
  std::u16string Name;
};

class ThxThumbnailCache {
 public:
  static constexpr int MaxItems = 200;

  ThxThumbnailCache();
  ~ThxThumbnailCache();
  ThxThumbnailCache(const ThxThumbnailCache&) = delete;
  ThxThumbnailCache& operator=(const ThxThumbnailCache&) = delete;

  void Lock() { FLock.lock(); }
  void UnLock() { FLock.unlock(); }
  int Count() const;
  // The item at an index (0 is the most recently used); under the caller's
  // Lock.
  const ThxNamedThumbnailCacheItem& ThumbsCached(int Index) const { return *FThumbsCached.at(size_t(Index)); }

  void WipeRevisions();
  void Clear();
  void Clear(const ThxBucketList& RowIDList);
  // Rev 0 takes any revision and size of the row and cell and marks the
  // entry out of date.
  bool FindThumbnailInCache(int64_t RowID, const std::u16string& Name, int64_t Rev, TPoint Size,
                            ThxBitmap& Image);
  void RemoveThumbnailInCache(int64_t RowID, const std::u16string& Name, TPoint Size);
  bool ThumbnailExistsInCache(int64_t RowID, const std::u16string& Name, int64_t Revision, TPoint Size);
  // The index of the entry: an existing entry of the row and cell keeps
  // its place; a new one is at 0.
  int AddOrUpdateThumbnailInCache(int64_t RowID, const std::u16string& Name, int64_t Rev, TPoint Size,
                                  const ThxBitmap& Image);

 private:
  std::vector<std::unique_ptr<ThxNamedThumbnailCacheItem>> FThumbsCached;
  mutable std::recursive_mutex FLock;
};

}  // namespace zv
