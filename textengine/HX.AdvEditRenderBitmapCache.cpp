/*
 * Trims five mask maps back to fixed entry counts, oldest access first, on a background thread.
 * Masks are stamped from one rising counter; BeginUsing notes the counter when the first user
 * enters, and a normal clean may drop only masks stamped before that point. EndUsing decides
 * whether a clean is due and merely sets an event; the cleaner thread wakes on it and runs
 * CleanCaches, which counts itself as a user and calls TrimCache for each map over its limit.
 * BeginUsing and EndUsing must be paired, because the shared user count picks the moment to clean.
 */
#include "HX.AdvEditRenderBitmapCache.h"

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

namespace zv {

// --- cleaner thread ----------------------------------------------------------------

TaeCacheCleanerThread::TaeCacheCleanerThread(TaeRenderBitmapCache* Owner)
    : ThxThread(false), FOwner(Owner), FCleanCheck(ThxEventObj::Create(false)) {
  SetName("Mask cache cleaner");
}

void TaeCacheCleanerThread::WantCleanCheck() {
  if (!Killed()) FCleanCheck->SetEvent();
}

void TaeCacheCleanerThread::Destroy() {
  // Raised before the event is set, so that the woken loop sees the flag and leaves instead of
  // cleaning. The wait has no timeout, so an idle thread would not notice the flag without the
  // event.
  ++FKill;
  FCleanCheck->SetEvent();
  ThxThread::Destroy();
}

void TaeCacheCleanerThread::Execute() {
  while (!Terminated() && !Killed()) {
    FCleanCheck->WaitFor(INFINITE);
    if (Terminated() || Killed()) break;
    // Reset before the pass, so that a request made while CleanCaches runs sets the event again
    // and gets its own pass.
    FCleanCheck->ResetEvent();
    FOwner->CleanCaches();
  }
}

// --- cache -----------------------------------------------------------------------------

namespace {

void CachedBitmapDataSize(const IaeCachedBitmapPtr& Item, int64_t& DataSize) { DataSize = Item->GetDataSize(); }

}  // namespace

// Of each map's callbacks the first counts a hit and stamps the mask, the second only stamps it.
// They capture this, so the cache must stay at its address.
TaeRenderBitmapCache::TaeRenderBitmapCache()
    : FCleanerThread(NewThread<TaeCacheCleanerThread>(this)),
      FMasks_Fill_Glyph([this](void*, const IaeCachedBitmapPtr& b) { CountHit(b); },
                        [this](void*, const IaeCachedBitmapPtr& b) { StampBitmap(b); }, CachedBitmapDataSize),
      FMasks_Fill_Run([this](void*, const IaeCachedBitmapPtr& b) { CountHit(b); },
                      [this](void*, const IaeCachedBitmapPtr& b) { StampBitmap(b); }, CachedBitmapDataSize),
      FMasks_Stroke_Glyph([this](void*, const IaeCachedBitmapPtr& b) { CountHit(b); },
                          [this](void*, const IaeCachedBitmapPtr& b) { StampBitmap(b); }, CachedBitmapDataSize),
      FMasks_Stroke_Run([this](void*, const IaeCachedBitmapPtr& b) { CountHit(b); },
                        [this](void*, const IaeCachedBitmapPtr& b) { StampBitmap(b); }, CachedBitmapDataSize),
      FMasks_Run_Shadows([this](void*, const IaeCachedBitmapPtr& b) { CountHit(b); },
                         [this](void*, const IaeCachedBitmapPtr& b) { StampBitmap(b); }, CachedBitmapDataSize) {}

// Members die in reverse order of declaration, which would destroy the maps before the thread;
// hence the explicit reset.
TaeRenderBitmapCache::~TaeRenderBitmapCache() {
  // The cleaner must be gone before the maps it trims.
  FCleanerThread.reset();
}

TaeRenderBitmapCache& TaeRenderBitmapCache::GlobalCache() {
  static std::mutex lock;
  static std::unique_ptr<TaeRenderBitmapCache> cache;
  std::lock_guard<std::mutex> guard(lock);
  if (!cache) cache = std::make_unique<TaeRenderBitmapCache>();
  return *cache;
}

// The atomic increment gives each access its own number; the counter starts at 1, so the first
// stamp handed out is 2 or more.
void TaeRenderBitmapCache::StampBitmap(const IaeCachedBitmapPtr& Bitmap) {
  Bitmap->SetCacheAccessStamp(++FCacheLastAccessStamp);
}

void TaeRenderBitmapCache::CountHit(const IaeCachedBitmapPtr& Bitmap) {
  ++FCacheHits;
  StampBitmap(Bitmap);
}

void TaeRenderBitmapCache::BeginUsing() {
  int64_t stamp = ++FCacheLastAccessStamp;
  // Only the step from 0 to 1 users moves the block start; overlapping users share it. With a
  // start of 41, masks touched afterwards carry 42 or more and survive a normal clean.
  if (++FUsingCount == 1) FBeginBlockUsingAccessStamp = stamp;
}

void TaeRenderBitmapCache::EndUsing() {
  int64_t n = --FUsingCount;
  // The byte budget is checked whenever a user leaves, not just the last one, but not while a pass
  // is already running.
  bool over = FCleaning.load() == 0 && DataUsed() >= kMaskCacheCleanBytes;
  if (over || (n == 0 && (FAutoCleanCache.load() || FForceAutoCleanFlag.load() != 0))) {
    FForceAutoCleanFlag = 0;
    // Moving the start to now makes masks evictable that were touched earlier in blocks still
    // open.
    if (over) FBeginBlockUsingAccessStamp = ++FCacheLastAccessStamp;
    CleanCachesAsync();
  }
}

void TaeRenderBitmapCache::CleanCachesAsync() {
  if (FCleanerThread) FCleanerThread->WantCleanCheck();
}

int32_t TaeRenderBitmapCache::CleanCaches() {
  int32_t removed = 0;
  bool over = DataUsed() >= kMaskCacheCleanBytes;
  // The pass counts itself as a user, so 1 means that nobody is rendering.
  int64_t n = ++FUsingCount;
  if (over || n <= 1) {
    FForceAutoCleanFlag = 0;
    // Only the caller that raises the counter from 0 to 1 trims; one arriving meanwhile removes
    // nothing.
    if (++FCleaning == 1) {
      FCleanNotAbove = FBeginBlockUsingAccessStamp.load();
      // An unchanged block start means that this limit has already been applied, so the pass is
      // skipped.
      if (FCleanNotAbove != FLastClean) {
        FLastClean = FCleanNotAbove;
        if (FMasks_Fill_Glyph.Count() > kMaxGlyphMasks) removed += TrimCache(FMasks_Fill_Glyph, kMaxGlyphMasks);
        if (FMasks_Fill_Run.Count() > kMaxRunMasks) removed += TrimCache(FMasks_Fill_Run, kMaxRunMasks);
        if (FMasks_Stroke_Glyph.Count() > kMaxGlyphMasks) removed += TrimCache(FMasks_Stroke_Glyph, kMaxGlyphMasks);
        if (FMasks_Stroke_Run.Count() > kMaxRunMasks) removed += TrimCache(FMasks_Stroke_Run, kMaxRunMasks);
        if (FMasks_Run_Shadows.Count() > kMaxRunMasks) removed += TrimCache(FMasks_Run_Shadows, kMaxRunMasks);
      }
    }
    --FCleaning;
  }
  if (over || n <= 1) {
    --FUsingCount;
  } else {
    // Someone is rendering: the last one to leave runs the owed clean.
    ++FForceAutoCleanFlag;
    // EndUsing instead of a plain decrement: if the renderers have left meanwhile, this call is
    // the last one out and queues the clean itself.
    EndUsing();
  }
  return removed;
}

template <class M>
int32_t TaeRenderBitmapCache::TrimCache(M& Map, int32_t Max) {
  TaeCachedBitmapList list;
  Map.CopyAllItems(list, nullptr);
  // Renderers keep stamping masks while this runs: sorting by the live stamps
  // would compare values that change under the sort, which breaks its ordering
  // contract (and may run past the list). Sort a snapshot instead, oldest first.
  std::vector<std::pair<int64_t, int64_t>> stamps;  // access stamp, row id
  stamps.reserve(list.size());
  for (const IaeCachedBitmapPtr& b : list) stamps.emplace_back(b->GetCacheAccessStamp(), b->GetRowID());
  std::stable_sort(stamps.begin(), stamps.end(),
                   [](const auto& A, const auto& B) { return A.first < B.first; });
  // With 1003 masks and a Max of 1000 the three oldest are considered. If their stamps are 480,
  // 490 and 510 and the limit is 500, only the first two become candidates. A zero or negative
  // excess selects nothing.
  int64_t excess = static_cast<int64_t>(stamps.size()) - Max;
  std::unordered_set<int64_t> candidates;
  for (int64_t i = 0; i < excess; ++i)
    if (stamps[static_cast<size_t>(i)].first < FCleanNotAbove) candidates.insert(stamps[static_cast<size_t>(i)].second);
  if (candidates.empty()) return 0;
  const int64_t notAbove = FCleanNotAbove;
  // A mask touched since the list was taken survives.
  return Map.RemoveItems(
      [&](void*, const IaeCachedBitmapPtr& b, bool& remove) {
        remove = candidates.count(b->GetRowID()) != 0 && b->GetCacheAccessStamp() < notAbove;
      },
      nullptr);
}

void TaeRenderBitmapCache::ClearCaches() {
  FMasks_Fill_Glyph.Clear();
  FMasks_Fill_Run.Clear();
  FMasks_Stroke_Glyph.Clear();
  FMasks_Stroke_Run.Clear();
  FMasks_Run_Shadows.Clear();
}

int32_t TaeRenderBitmapCache::CacheCount_Total() const {
  return FMasks_Fill_Glyph.Count() + FMasks_Fill_Run.Count() + FMasks_Stroke_Glyph.Count() +
         FMasks_Stroke_Run.Count() + FMasks_Run_Shadows.Count();
}

int64_t TaeRenderBitmapCache::DataUsed() const {
  return FMasks_Fill_Glyph.Dataused() + FMasks_Fill_Run.Dataused() + FMasks_Stroke_Glyph.Dataused() +
         FMasks_Stroke_Run.Dataused() + FMasks_Run_Shadows.Dataused();
}

}  // namespace zv
