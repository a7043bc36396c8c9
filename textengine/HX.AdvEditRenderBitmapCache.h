// The mask cache of the text renderer: five maps (glyph and run fills, glyph
// and run strokes, run shadows), access stamps, a byte budget and a cleaner
// thread that trims the maps by count when nobody is rendering.
//
// Every render pass brackets its use with BeginUsing/EndUsing. A clean never
// evicts a mask stamped at or after the start of the current using block,
// unless the byte budget is exceeded (then the block start moves to now).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "HX.AdvEditBitmapCacheBase.h"
#include "HX.AdvEditRenderBitmapCacheHeaders.h"
#include "HX.Sync.h"
#include "HX.Thread.h"

namespace zv {

constexpr int64_t kMaskCacheCleanBytes = 100000000;
constexpr int32_t kMaxGlyphMasks = 1000;
constexpr int32_t kMaxRunMasks = 400;

using TaeMasks_Fill_Glyph = TaeBitmapCacheBase<THeader_Mask_Fill_Glyph, TEqualityComparer_Mask_Fill_Glyph>;
using TaeMasks_Stroke_Glyph = TaeBitmapCacheBase<THeader_Mask_Stroke_Glyph, TEqualityComparer_Mask_Stroke_Glyph>;
using TaeMasks_Fill_Run = TaeBitmapCacheBase<THeader_Mask_Fill_Run, TEqualityComparer_Mask_Fill_Run>;
using TaeMasks_Stroke_Run = TaeBitmapCacheBase<THeader_Mask_Stroke_Run, TEqualityComparer_Mask_Stroke_Run>;
using TaeMasks_Run_Shadows = TaeBitmapCacheBase<THeader_Mask_Shadow_Run, TEqualityComparer_Mask_Shadow_Run>;

class TaeRenderBitmapCache;

class TaeCacheCleanerThread final : public ThxThread {
 public:
  explicit TaeCacheCleanerThread(TaeRenderBitmapCache* Owner);
  void WantCleanCheck();
  bool Killed() const { return FKill.load() != 0; }
  // Stops the thread without a further clean pass, then frees it.
  void Destroy() override;

 protected:
  void Execute() override;

 private:
  TaeRenderBitmapCache* FOwner;
  IhxEventObjPtr FCleanCheck;
  std::atomic<int64_t> FKill{0};
};

class TaeRenderBitmapCache {
 public:
  TaeRenderBitmapCache();
  ~TaeRenderBitmapCache();
  TaeRenderBitmapCache(const TaeRenderBitmapCache&) = delete;
  TaeRenderBitmapCache& operator=(const TaeRenderBitmapCache&) = delete;

  // The process-wide cache, made on first use.
  static TaeRenderBitmapCache& GlobalCache();

  void BeginUsing();
  void EndUsing();
  void CleanCachesAsync();
  // One clean pass on the calling thread (what the cleaner thread runs);
  // the number of masks removed.
  int32_t CleanCaches();
  void ClearCaches();

  TaeMasks_Fill_Glyph& Masks_Fill_Glyph() { return FMasks_Fill_Glyph; }
  TaeMasks_Fill_Run& Masks_Fill_Run() { return FMasks_Fill_Run; }
  TaeMasks_Stroke_Glyph& Masks_Stroke_Glyph() { return FMasks_Stroke_Glyph; }
  TaeMasks_Stroke_Run& Masks_Stroke_Run() { return FMasks_Stroke_Run; }
  TaeMasks_Run_Shadows& Masks_Run_Shadows() { return FMasks_Run_Shadows; }
  int32_t CacheCount_Total() const;
  int64_t DataUsed() const;
  bool AutoCleanCache() const { return FAutoCleanCache.load(); }
  void SetAutoCleanCache(bool Value) { FAutoCleanCache.store(Value); }
  // Lookups that found their mask, over all five maps, since creation.
  int64_t CacheHits() const { return FCacheHits.load(); }

 private:
  void StampBitmap(const IaeCachedBitmapPtr& Bitmap);
  void CountHit(const IaeCachedBitmapPtr& Bitmap);
  template <class M>
  int32_t TrimCache(M& Map, int32_t Max);

  int64_t FLastClean = 0;
  std::atomic<int64_t> FCleaning{0};
  std::atomic<int64_t> FCacheLastAccessStamp{1};
  std::atomic<int64_t> FBeginBlockUsingAccessStamp{0};
  int64_t FCleanNotAbove = 0;
  std::atomic<int64_t> FUsingCount{0};
  std::atomic<bool> FAutoCleanCache{true};
  std::atomic<int64_t> FForceAutoCleanFlag{0};
  std::atomic<int64_t> FCacheHits{0};
  ThxThreadPtr<TaeCacheCleanerThread> FCleanerThread;
  TaeMasks_Fill_Glyph FMasks_Fill_Glyph;
  TaeMasks_Fill_Run FMasks_Fill_Run;
  TaeMasks_Stroke_Glyph FMasks_Stroke_Glyph;
  TaeMasks_Stroke_Run FMasks_Stroke_Run;
  TaeMasks_Run_Shadows FMasks_Run_Shadows;
};

// Balances BeginUsing/EndUsing also when drawing raises.
class TaeRenderBitmapCacheUsing {
 public:
  explicit TaeRenderBitmapCacheUsing(TaeRenderBitmapCache& Cache) : FCache(Cache) { FCache.BeginUsing(); }
  ~TaeRenderBitmapCacheUsing() { FCache.EndUsing(); }
  TaeRenderBitmapCacheUsing(const TaeRenderBitmapCacheUsing&) = delete;
  TaeRenderBitmapCacheUsing& operator=(const TaeRenderBitmapCacheUsing&) = delete;

 private:
  TaeRenderBitmapCache& FCache;
};

}  // namespace zv
