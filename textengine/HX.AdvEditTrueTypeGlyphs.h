// The process-wide caches of glyph outlines, generic over the path type.
//
// A glyph is keyed by face name, point size, bold/italic, glyph index,
// hinting and output DPI. A hit never hands out the cached path: every
// caller gets a copy of its own. Outlines are built outside the map lock so
// that other glyphs are served meanwhile; two threads missing the same key
// both build it and the second to insert throws its copy away. Once 800
// glyphs are cached the last getter to leave trims the cache to the 500 most
// recently used.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "HX.AdvEditFont.h"

namespace zv {

struct TaeTrueTypeGlyphID {
  std::u16string Name;      // font face name
  int32_t Size = 0;         // points, already scaled
  uint8_t Styles = 0;       // bit 0 bold, bit 1 italic
  uint32_t GlyphIndex = 0;  // glyph index in the font, not a character code
  bool Hinted = false;
  int32_t CanvasDPI = 0;
};

constexpr uint8_t kGlyphStyleBold = 1;
constexpr uint8_t kGlyphStyleItalic = 2;

struct TGlyphIDEqualityComparer {
  // All six fields; face names code unit by code unit, no case folding.
  bool Equals(const TaeTrueTypeGlyphID& a, const TaeTrueTypeGlyphID& b) const;
  // lookup3 (hashlittle) chained from 0 over the name's UTF-16 units, Size,
  // Styles, GlyphIndex, Hinted (one byte) and CanvasDPI, little-endian.
  uint32_t GetHashCode(const TaeTrueTypeGlyphID& id) const;

  bool operator()(const TaeTrueTypeGlyphID& a, const TaeTrueTypeGlyphID& b) const { return Equals(a, b); }
  size_t operator()(const TaeTrueTypeGlyphID& id) const { return GetHashCode(id); }
};

// The outline matrix of every glyph request: each fraction is 1, so the
// diagonal is 1 + 1/65536 and the other entries 1/65536.
extern const TMat2 kGlyphOutlineMatrix;

// Fetches the native outline of the key's glyph: a font of the key's face at
// MulDiv(Size, CanvasDPI, 72) pixels, bold and italic from Styles. False when
// the outline cannot be had; true with an empty buffer for a glyph without
// contours.
bool GetNativeGlyphOutline(const TaeTrueTypeGlyphID& id, std::vector<uint8_t>& buffer);

// Makes a path from a native outline buffer; a null buffer or a size below 1 gives an empty path.
template <class T>
using TaeTTFConvertor = std::function<void(const void* GlyphDataBuffer, int GlyphDataSize, std::unique_ptr<T>& Result)>;
// Makes a new path that copies Source.
template <class T>
using TaeTTFGlyphCloner = std::function<void(const T& Source, std::unique_ptr<T>& Dest)>;

template <class T>
struct TaeTTFConvertedPathCacheWrap {
  std::unique_ptr<T> FPathData;
  std::atomic<int64_t> FLastAccess{0};
};

template <class T>
class TaeTrueTypeGlyphPaths {
 public:
  static constexpr int kCleanThreshold = 800;
  static constexpr int kCleanTrimTo = 500;

  TaeTrueTypeGlyphPaths(TaeTTFConvertor<T> ConvertorProc, TaeTTFGlyphCloner<T> ClonerProc)
      : FConvertor(std::move(ConvertorProc)), FCloner(std::move(ClonerProc)) {}

  ~TaeTrueTypeGlyphPaths() {
    // Waits for every getter and cleaner to leave.
    std::unique_lock<std::shared_mutex> exclusive(FCleanSRWLock);
    FGlyphCache.clear();
  }

  TaeTrueTypeGlyphPaths(const TaeTrueTypeGlyphPaths&) = delete;
  TaeTrueTypeGlyphPaths& operator=(const TaeTrueTypeGlyphPaths&) = delete;

  // A new path for the glyph, owned by the caller.
  std::unique_ptr<T> CreateOrCopyGlyphPathFromCache(std::u16string_view FontName, int32_t Size, int32_t CanvasDPI,
                                                    bool Bold, bool Italic, uint32_t GlyphIndex, bool Hinted) {
    FGettingThreadCount.fetch_add(1);
    std::unique_ptr<T> result;
    try {
      TaeTrueTypeGlyphID key{std::u16string(FontName), Size,
                             static_cast<uint8_t>((Bold ? kGlyphStyleBold : 0) | (Italic ? kGlyphStyleItalic : 0)),
                             GlyphIndex, Hinted, CanvasDPI};
      std::shared_lock<std::shared_mutex> shared(FCleanSRWLock);
      Entry* entry = Lookup(key);
      if (entry) {
        FCacheHits.fetch_add(1);
      } else {
        FCacheMisses.fetch_add(1);
        entry = Insert(key, BuildEntry(key));
      }
      entry->FLastAccess.store(FLastAccessStamp.fetch_add(1) + 1);
      FCloner(*entry->FPathData, result);
    } catch (...) {
      FGettingThreadCount.fetch_sub(1);
      throw;
    }
    if (FGettingThreadCount.fetch_sub(1) == 1) Clean(kCleanThreshold, kCleanTrimTo);
    return result;
  }

  // Trims the cache to its TrimTo most recently used entries once it holds Threshold or more.
  void Clean(int Threshold, int TrimTo) {
    if (FCacheCountLocal.load() < Threshold) return;
    if (TrimTo <= 0) {
      Clear();
      return;
    }
    std::vector<std::unique_ptr<Entry>> removed;
    {
      std::unique_lock<std::shared_mutex> exclusive(FCleanSRWLock);
      if (static_cast<int64_t>(FGlyphCache.size()) < Threshold) return;
      FCacheCountLocal.store(TrimTo);
      std::vector<std::pair<int64_t, typename Map::iterator>> byAge;
      byAge.reserve(FGlyphCache.size());
      for (auto it = FGlyphCache.begin(); it != FGlyphCache.end(); ++it)
        byAge.emplace_back(it->second->FLastAccess.load(), it);
      std::sort(byAge.begin(), byAge.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      if (byAge.size() > static_cast<size_t>(TrimTo)) {
        size_t drop = byAge.size() - static_cast<size_t>(TrimTo);
        for (size_t i = 0; i < drop; ++i) {
          removed.push_back(std::move(byAge[i].second->second));
          FGlyphCache.erase(byAge[i].second);
        }
      }
      FCacheCountLocal.store(static_cast<int64_t>(FGlyphCache.size()));
    }
    // `removed` frees the dropped paths here, outside the lock.
  }

  void Clear() {
    Map dropped;
    {
      std::unique_lock<std::shared_mutex> exclusive(FCleanSRWLock);
      FCacheCountLocal.store(0);
      dropped.swap(FGlyphCache);
    }
  }

  int64_t CacheHits() const { return FCacheHits.load(); }
  int64_t CacheMisses() const { return FCacheMisses.load(); }
  int64_t CacheCreateCollisions() const { return FCacheCreateCollisions.load(); }
  int32_t CacheCount() const { return static_cast<int32_t>(FCacheCountLocal.load()); }

 private:
  using Entry = TaeTTFConvertedPathCacheWrap<T>;
  using Map = std::unordered_map<TaeTrueTypeGlyphID, std::unique_ptr<Entry>, TGlyphIDEqualityComparer,
                                 TGlyphIDEqualityComparer>;

  Entry* Lookup(const TaeTrueTypeGlyphID& key) {
    std::lock_guard<std::mutex> guard(FLock);
    auto it = FGlyphCache.find(key);
    return it == FGlyphCache.end() ? nullptr : it->second.get();
  }

  // Runs without FLock: fetching an outline may take long.
  std::unique_ptr<Entry> BuildEntry(const TaeTrueTypeGlyphID& key) {
    auto entry = std::make_unique<Entry>();
    std::vector<uint8_t> buffer;
    if (GetNativeGlyphOutline(key, buffer) && !buffer.empty())
      FConvertor(buffer.data(), static_cast<int>(buffer.size()), entry->FPathData);
    else
      FConvertor(nullptr, 0, entry->FPathData);
    if (!entry->FPathData) entry->FPathData = std::make_unique<T>();
    return entry;
  }

  Entry* Insert(const TaeTrueTypeGlyphID& key, std::unique_ptr<Entry> built) {
    std::lock_guard<std::mutex> guard(FLock);
    auto it = FGlyphCache.find(key);
    if (it != FGlyphCache.end()) {
      FCacheCreateCollisions.fetch_add(1);
      return it->second.get();  // `built` is freed on return
    }
    Entry* entry = built.get();
    FGlyphCache.emplace(key, std::move(built));
    FCacheCountLocal.fetch_add(1);
    return entry;
  }

  std::atomic<int64_t> FGettingThreadCount{0};
  std::atomic<int64_t> FLastAccessStamp{0};
  std::atomic<int64_t> FCacheHits{0};
  std::atomic<int64_t> FCacheMisses{0};
  std::atomic<int64_t> FCacheCreateCollisions{0};
  std::atomic<int64_t> FCacheCountLocal{0};
  TaeTTFConvertor<T> FConvertor;
  TaeTTFGlyphCloner<T> FCloner;
  std::mutex FLock;
  Map FGlyphCache;
  std::shared_mutex FCleanSRWLock;
};

}  // namespace zv
