// Mask cache: keys, cached masks, the locked maps, the byte and count
// limits, the using blocks and the trims of the cleaner.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "HX.AdvEditCachedBitmap.h"
#include "HX.AdvEditRenderBitmapCache.h"
#include "HX.AdvEditRenderBitmapCacheHeaders.h"
#include "Platform.Thread.h"
#include "render_test_items.h"

namespace zv {
namespace {

using test::TTestText;

template <class K>
uint32_t HashOf(const K& k) {
  uint32_t h = 0;
  k.UpdateHashCode(h);
  return h;
}

TEST(MaskCacheKeys, PhaseScaleAndDecorationsDecideSharing) {
  TTestText text;
  TaeTextAttributes& plain = text.NewAttributes();
  TaeTextAttributes& underlined = text.NewAttributes();
  underlined.SetUnderlineOn();
  text.AddRun(plain, u"Word", 0, 30);
  text.AddRun(underlined, u"Word", 0, 60);
  IaeFormattedItem& a = *text.Runs[0];
  IaeFormattedItem& b = *text.Runs[1];
  const ThxRect lineA{0, -20, 50, 6}, lineB{0, -22, 60, 8};

  auto fillA = THeader_Mask_Fill_Run::Create(1.0, {0.25f, 0}, lineA, a);
  EXPECT_EQ(fillA, THeader_Mask_Fill_Run::Create(1.0, {0.25f, 0}, lineA, a));
  EXPECT_FALSE(fillA == THeader_Mask_Fill_Run::Create(1.0, {0.5f, 0}, lineA, a)) << "phases 0.25 apart";
  EXPECT_FALSE(fillA == THeader_Mask_Fill_Run::Create(2.0, {0.25f, 0}, lineA, a)) << "another scale";
  // Unadorned runs share their mask whatever their line bounds.
  auto fillA2 = THeader_Mask_Fill_Run::Create(1.0, {0.25f, 0}, lineB, a);
  EXPECT_EQ(fillA, fillA2);
  EXPECT_EQ(HashOf(fillA), HashOf(fillA2));
  EXPECT_EQ(fillA.LinePixels, ThxRect{});
  // An underlined run keeps its line bounds and never shares with the plain one.
  auto fillB = THeader_Mask_Fill_Run::Create(1.0, {0.25f, 0}, lineA, b);
  EXPECT_FALSE(fillA == fillB);
  EXPECT_EQ(fillB.LinePixels, lineA);
  EXPECT_FALSE(fillB == THeader_Mask_Fill_Run::Create(1.0, {0.25f, 0}, lineB, b));

  // A negative zero phase is the same key, with the same hash.
  auto g0 = THeader_Mask_Fill_Glyph::Create(1.0, 7, {0.0f, 0.0f}, a);
  auto gNeg = THeader_Mask_Fill_Glyph::Create(1.0, 7, {-0.0f, 0.0f}, a);
  EXPECT_EQ(g0, gNeg);
  EXPECT_EQ(HashOf(g0), HashOf(gNeg));
  EXPECT_FALSE(g0 == THeader_Mask_Fill_Glyph::Create(1.0, 8, {0.0f, 0.0f}, a));
}

TEST(MaskCacheKeys, StrokeAndShadowDetails) {
  TTestText text;
  TaeTextAttributes& attrs = text.NewAttributes();
  text.AddRun(attrs, u"A", 0, 30);
  IaeFormattedItem& item = *text.Runs[0];
  const IhxDPIHelper& dpi = *text.DPI;

  EXPECT_EQ(TStrokeDetails::Create(attrs, dpi), TStrokeDetails{}) << "not stroked: all zero";
  attrs.SetStrokeOn();
  attrs.SetStrokeWidthFactor(0.1f);
  attrs.SetStrokePosition(TaeStrokePosition::spOutside);
  attrs.SetAlpha(128);
  auto stroke = THeader_Mask_Stroke_Run::Create(1.0, {}, {}, dpi, item);
  EXPECT_TRUE(stroke.TextIsTransparentWithOuterStroke);
  EXPECT_GT(stroke.StrokeDetails.Width, 0);
  attrs.SetAlpha(255);
  EXPECT_FALSE(THeader_Mask_Stroke_Run::Create(1.0, {}, {}, dpi, item).TextIsTransparentWithOuterStroke);

  attrs.SetShadowOn();
  attrs.SetShadowRadiusFactor(100);  // far above the blur's limit
  attrs.SetStrokeAlpha(90);
  TShadowDetails shadow = TShadowDetails::Create(attrs, dpi, 2.0);
  EXPECT_EQ(shadow.ScaledBlurRadius, 254);
  EXPECT_EQ(shadow.TextFillAlpha, 255);
  EXPECT_EQ(shadow.StrokeAlpha, 90);
  attrs.SetStrokeOff();
  EXPECT_EQ(TShadowDetails::Create(attrs, dpi, 2.0).StrokeAlpha, 0);
}

TEST(CachedBitmap, SizeRowIdsAndTheByteCap) {
  IaeCachedBitmapPtr a = NewCachedMask8(ThxRect{-2, -3, 8, 2}, 7);
  IaeCachedBitmapPtr b = NewCachedMask8(ThxRect{0, 0, 1, 1}, 0);
  EXPECT_EQ(b->GetRowID(), a->GetRowID() + 1);
  EXPECT_EQ(a->GetDataSize(), 50);
  EXPECT_EQ(a->GetBitmapData().Width, 10);
  EXPECT_EQ(a->GetBitmapData().Height, 5);
  EXPECT_EQ(a->GetBitmapData().Pitch, 10);
  EXPECT_EQ(a->GetBitmapData().GetLinePtr(4)[9], 7);
  EXPECT_FALSE(a->GetIsEmpty());

  // Rows beyond 12,000,000 bytes are cut.
  IaeCachedBitmapPtr big = NewCachedMask8(ThxRect{0, 0, 4000, 4000}, 0);
  EXPECT_EQ(big->GetBitmapData().Height, 3000);
  EXPECT_EQ(big->GetDataSize(), 12000000);
  EXPECT_EQ(big->GetPathBounds().Height(), 4000);

  for (ThxRect r : {ThxRect{}, ThxRect{5, 5, 5, 9}, ThxRect{3, 3, 2, 2}}) {
    IaeCachedBitmapPtr e = NewCachedMask8(r, 9);
    EXPECT_TRUE(e->GetIsEmpty());
    EXPECT_EQ(e->GetDataSize(), 0) << "an inverted rectangle has no pixels either";
  }
}

TEST(MaskCacheMap, StoresOnceAndRefusesHugeMasks) {
  TaeRenderBitmapCache cache;
  cache.SetAutoCleanCache(false);
  TTestText text;
  text.AddRun(text.NewAttributes(), u"A", 0, 30);
  auto key = THeader_Mask_Fill_Glyph::Create(1.0, 1, {}, *text.Runs[0]);

  IaeCachedBitmapPtr first = NewCachedMask8(ThxRect{0, 0, 10, 10}, 0), second = NewCachedMask8(ThxRect{0, 0, 10, 10}, 0);
  IaeCachedBitmapPtr found;
  EXPECT_FALSE(cache.Masks_Fill_Glyph().GetIfExists(key, found));
  EXPECT_TRUE(cache.Masks_Fill_Glyph().SetIfNotExists(key, first));
  EXPECT_FALSE(cache.Masks_Fill_Glyph().SetIfNotExists(key, second));
  ASSERT_TRUE(cache.Masks_Fill_Glyph().GetIfExists(key, found));
  EXPECT_EQ(found, first);
  EXPECT_EQ(cache.DataUsed(), 100);
  EXPECT_GT(first->GetCacheAccessStamp(), 0);

  // 4000 x 3000 is drawn but never cached.
  auto key2 = THeader_Mask_Fill_Glyph::Create(1.0, 2, {}, *text.Runs[0]);
  IaeCachedBitmapPtr huge = NewCachedMask8(ThxRect{0, 0, 4000, 3000}, 0);
  EXPECT_TRUE(cache.Masks_Fill_Glyph().SetIfNotExists(key2, huge));
  EXPECT_FALSE(cache.Masks_Fill_Glyph().GetIfExists(key2, found));
  EXPECT_EQ(cache.CacheCount_Total(), 1);

  cache.ClearCaches();
  EXPECT_EQ(cache.DataUsed(), 0);
  EXPECT_EQ(cache.CacheCount_Total(), 0);
  EXPECT_EQ(first->GetDataSize(), 100) << "a mask held elsewhere survives its removal";
}

// Fills the fill-glyph map with Count masks inside one using block.
std::vector<THeader_Mask_Fill_Glyph> FillGlyphMasks(TaeRenderBitmapCache& cache, IaeFormattedItem& item, int Count) {
  std::vector<THeader_Mask_Fill_Glyph> keys;
  cache.BeginUsing();
  for (int i = 0; i < Count; ++i) {
    keys.push_back(THeader_Mask_Fill_Glyph::Create(1.0, uint32_t(i), {}, item));
    IaeCachedBitmapPtr m = NewCachedMask8(ThxRect{0, 0, 2, 2}, 0);
    cache.Masks_Fill_Glyph().SetIfNotExists(keys.back(), m);
  }
  cache.EndUsing();
  return keys;
}

TEST(MaskCacheClean, TrimsTheOldestByCountButNeverWhatTheLastPassUsed) {
  TTestText text;
  text.AddRun(text.NewAttributes(), u"A", 0, 30);
  IaeFormattedItem& item = *text.Runs[0];
  for (bool touchAll : {false, true}) {
    SCOPED_TRACE(touchAll ? "last pass touched all" : "last pass touched none");
    TaeRenderBitmapCache cache;
    cache.SetAutoCleanCache(false);
    auto keys = FillGlyphMasks(cache, item, 1001);
    IaeCachedBitmapPtr oldest;
    ASSERT_TRUE(cache.Masks_Fill_Glyph().GetIfExists(keys[1], oldest));  // keys[0] becomes the oldest
    cache.BeginUsing();
    if (touchAll) {
      for (const auto& k : keys) {
        IaeCachedBitmapPtr m;
        cache.Masks_Fill_Glyph().GetIfExists(k, m);
      }
    }
    cache.EndUsing();
    cache.CleanCaches();
    IaeCachedBitmapPtr m;
    if (touchAll) {
      EXPECT_EQ(cache.Masks_Fill_Glyph().Count(), 1001);
    } else {
      EXPECT_EQ(cache.Masks_Fill_Glyph().Count(), 1000);
      EXPECT_FALSE(cache.Masks_Fill_Glyph().GetIfExists(keys[0], m));
      EXPECT_TRUE(cache.Masks_Fill_Glyph().GetIfExists(keys[1], m));
    }
    EXPECT_EQ(cache.DataUsed(), cache.Masks_Fill_Glyph().Count() * 4);
    // Nothing drawn since: a second clean does nothing.
    EXPECT_EQ(cache.CleanCaches(), 0);
  }
}

// Waits (bounded) until Done() holds, and says whether it does.
template <class F>
bool Eventually(F Done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!Done() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return Done();
}

TEST(MaskCacheClean, ACleanOwedWhileRenderingRunsWhenTheLastUserLeaves) {
  TTestText text;
  text.AddRun(text.NewAttributes(), u"A", 0, 30);
  TaeRenderBitmapCache cache;
  cache.SetAutoCleanCache(false);
  FillGlyphMasks(cache, *text.Runs[0], 1005);
  cache.BeginUsing();
  cache.EndUsing();
  cache.BeginUsing();  // someone renders
  EXPECT_EQ(cache.CleanCaches(), 0);
  EXPECT_EQ(cache.Masks_Fill_Glyph().Count(), 1005);
  cache.EndUsing();  // the owed clean goes to the cleaner thread
  EXPECT_TRUE(Eventually([&] { return cache.Masks_Fill_Glyph().Count() == 1000; }));
}

// Renderers stamp masks while a trim sorts them by age: the trim must cope
// with stamps that move under it and still keep the count and byte totals.
TEST(MaskCacheClean, TrimsWhileAnotherThreadKeepsTouchingMasks) {
  TTestText text;
  text.AddRun(text.NewAttributes(), u"A", 0, 30);
  IaeFormattedItem& item = *text.Runs[0];
  TaeRenderBitmapCache cache;
  cache.SetAutoCleanCache(false);
  auto keys = FillGlyphMasks(cache, item, 1000);
  std::atomic<bool> stop{false};
  std::thread toucher([&] {
    IaeCachedBitmapPtr m;
    while (!stop)
      for (auto it = keys.rbegin(); it != keys.rend(); ++it) cache.Masks_Fill_Glyph().GetIfExists(*it, m);
  });
  for (int round = 0; round < 200; ++round) {
    cache.BeginUsing();
    for (int i = 0; i < 20; ++i) {
      IaeCachedBitmapPtr m = NewCachedMask8(ThxRect{0, 0, 2, 2}, 0);
      cache.Masks_Fill_Glyph().SetIfNotExists(
          THeader_Mask_Fill_Glyph::Create(1.0, uint32_t(100000 + round * 20 + i), {}, item), m);
    }
    cache.EndUsing();
    cache.CleanCaches();
  }
  stop = true;
  toucher.join();
  // Masks touched while a trim ran survive it, so the count may lag...
  EXPECT_GE(cache.Masks_Fill_Glyph().Count(), 1000);
  EXPECT_EQ(cache.DataUsed(), int64_t(cache.Masks_Fill_Glyph().Count()) * 4);
  // ...until a clean with nobody touching brings it back to the limit.
  cache.BeginUsing();
  cache.EndUsing();
  cache.CleanCaches();
  EXPECT_EQ(cache.Masks_Fill_Glyph().Count(), 1000);
  EXPECT_EQ(cache.DataUsed(), 4000);
}

// The threads of this process that carry the cleaner's name.
int CleanerThreadCount() {
  const std::string name = platform::KernelThreadName("Mask cache cleaner");
  int count = 0;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
    std::ifstream comm(task.path() / "comm");
    std::string line;
    if (std::getline(comm, line) && line == name) ++count;
  }
  return count;
}

// The cleaner thread waits on its event between passes. Destroying the cache
// must wake it so that it ends: a cleaner left waiting is only given up on
// after the thread's destroy wait and keeps running, abandoned, with a
// pointer to the freed cache. For a cache that never cleaned, one whose
// cleaner has just run a pass, and one with a pass asked for, the cleaner
// thread must be gone once the cache is.
TEST(MaskCacheClean, DestroyingTheCacheEndsItsWaitingCleaner) {
  TTestText text;
  text.AddRun(text.NewAttributes(), u"A", 0, 30);
  enum class TState { Idle, Cleaned, CleanAskedFor };
  for (const TState state : {TState::Idle, TState::Cleaned, TState::CleanAskedFor}) {
    const int before = CleanerThreadCount();
    auto cache = std::make_unique<TaeRenderBitmapCache>();
    cache->SetAutoCleanCache(false);
    ASSERT_TRUE(Eventually([&] { return CleanerThreadCount() == before + 1; })) << "the cleaner runs, by its name";
    if (state != TState::Idle) {
      FillGlyphMasks(*cache, *text.Runs[0], 1003);
      cache->BeginUsing();
      cache->EndUsing();
      cache->CleanCachesAsync();
    }
    if (state == TState::Cleaned)
      ASSERT_TRUE(Eventually([&] { return cache->Masks_Fill_Glyph().Count() == 1000; })) << "the cleaner ran its pass";
    cache.reset();
    // The joined thread leaves the task list a moment after it is joined.
    EXPECT_TRUE(Eventually([&] { return CleanerThreadCount() == before; })) << int(state);
  }
}

}  // namespace
}  // namespace zv
