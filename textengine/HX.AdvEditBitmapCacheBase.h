// One locked map of cached masks of one key type. The lock is held only for
// a lookup, an insertion, a copy of the contents or a rebuild; masks are
// built outside it, so two threads may build the same mask and the second
// keeps its own copy. Keys are hashed, and new entries allocated, before the
// lock is taken, so that threads building masks at once wait on it only for
// the moment of the lookup or insertion itself.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "HX.AdvEditCachedBitmap.h"

namespace zv {

// Masks above this size (one 3840 x 2160 screen of coverage) are used for
// the draw in hand and never stored.
constexpr int64_t kMaxStoredMaskBytes = 8294400;

using TaeBitmapCacheBaseEvent = std::function<void(void* Sender, const IaeCachedBitmapPtr& Bitmap)>;
using TaeBitmapCacheBaseGetDataSizeProc = std::function<void(const IaeCachedBitmapPtr& Item, int64_t& DataSize)>;
using TaeBitmapCacheRemoveCallback = std::function<void(void* Data, const IaeCachedBitmapPtr& Bitmap, bool& Remove)>;
using TaeCachedBitmapList = std::vector<IaeCachedBitmapPtr>;
using TaeCachedBitmapCompare = std::function<bool(const IaeCachedBitmapPtr& A, const IaeCachedBitmapPtr& B)>;

template <class K, class Comparer>
class TaeBitmapCacheBase {
 public:
  TaeBitmapCacheBase(TaeBitmapCacheBaseEvent OnGet, TaeBitmapCacheBaseEvent OnSet,
                     TaeBitmapCacheBaseGetDataSizeProc GetDataSize)
      : FOnGet(std::move(OnGet)), FOnSet(std::move(OnSet)), FGetDataSize(std::move(GetDataSize)) {}
  TaeBitmapCacheBase(const TaeBitmapCacheBase&) = delete;
  TaeBitmapCacheBase& operator=(const TaeBitmapCacheBase&) = delete;

  int32_t Count() const {
    std::lock_guard<std::mutex> lock(FLock);
    return static_cast<int32_t>(FCache.size());
  }
  int64_t Dataused() const { return FDataUsed.load(); }

  bool GetIfExists(const K& Header, IaeCachedBitmapPtr& Bitmap) {
    const TLookup lookup{&Header, Comparer()(Header)};
    std::lock_guard<std::mutex> lock(FLock);
    auto it = FCache.find(lookup);
    if (it == FCache.end()) return false;
    Bitmap = it->second;
    if (FOnGet) FOnGet(this, Bitmap);
    return true;
  }

  // False when the key is present already: the caller keeps its own mask.
  bool SetIfNotExists(const K& Header, IaeCachedBitmapPtr& Bitmap) {
    const TLookup lookup{&Header, Comparer()(Header)};
    int64_t size = 0;
    if (FGetDataSize) FGetDataSize(Bitmap, size);
    if (size > kMaxStoredMaskBytes) {
      std::lock_guard<std::mutex> lock(FLock);
      return FCache.find(lookup) == FCache.end();
    }
    // The entry is made in a map of its own and moved over under the lock.
    Map single;
    single.emplace(TStoredKey{Header, lookup.Hash}, Bitmap);
    typename Map::node_type entry = single.extract(single.begin());
    std::lock_guard<std::mutex> lock(FLock);
    if (FCache.find(lookup) != FCache.end()) return false;
    FCache.insert(std::move(entry));
    FDataUsed += size;
    if (FOnSet) FOnSet(this, Bitmap);
    return true;
  }

  void CopyAllItems(TaeCachedBitmapList& Dest, const TaeCachedBitmapCompare& SortComparer) const {
    Dest.clear();
    {
      std::lock_guard<std::mutex> lock(FLock);
      Dest.reserve(FCache.size());
      for (const auto& entry : FCache) Dest.push_back(entry.second);
    }
    if (SortComparer) std::stable_sort(Dest.begin(), Dest.end(), SortComparer);
  }

  // Rebuilds the map in one pass, keeping the masks the callback leaves.
  int32_t RemoveItems(const TaeBitmapCacheRemoveCallback& Callback, void* Data) {
    std::lock_guard<std::mutex> lock(FLock);
    Map kept;
    int64_t keptSize = 0;
    int32_t removed = 0;
    for (const auto& entry : FCache) {
      bool remove = false;
      Callback(Data, entry.second, remove);
      if (remove) {
        ++removed;
        continue;
      }
      int64_t size = 0;
      if (FGetDataSize) FGetDataSize(entry.second, size);
      keptSize += size;
      kept.emplace(entry.first, entry.second);
    }
    FCache.swap(kept);
    FDataUsed = keptSize;
    return removed;
  }

  void Clear() {
    Map old;
    {
      std::lock_guard<std::mutex> lock(FLock);
      FDataUsed = 0;
      FCache.swap(old);
    }
  }

 private:
  // A stored key keeps its hash; lookups bring theirs, made outside the lock.
  struct TStoredKey {
    K Key;
    size_t Hash;
  };
  struct TLookup {
    const K* Key;
    size_t Hash;
  };
  struct THash {
    using is_transparent = void;
    size_t operator()(const TStoredKey& Stored) const { return Stored.Hash; }
    size_t operator()(const TLookup& Lookup) const { return Lookup.Hash; }
  };
  struct TEqual {
    using is_transparent = void;
    bool operator()(const TStoredKey& A, const TStoredKey& B) const { return Comparer()(A.Key, B.Key); }
    bool operator()(const TLookup& A, const TStoredKey& B) const { return Comparer()(*A.Key, B.Key); }
    bool operator()(const TStoredKey& A, const TLookup& B) const { return Comparer()(A.Key, *B.Key); }
  };
  using Map = std::unordered_map<TStoredKey, IaeCachedBitmapPtr, THash, TEqual>;

  std::atomic<int64_t> FDataUsed{0};
  TaeBitmapCacheBaseEvent FOnGet;
  TaeBitmapCacheBaseEvent FOnSet;
  TaeBitmapCacheBaseGetDataSizeProc FGetDataSize;
  Map FCache;
  mutable std::mutex FLock;
};

}  // namespace zv
