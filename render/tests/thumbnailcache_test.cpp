/*
 * Checks the thumbnail cache's order, matching and removal through its public calls alone.
 * Positions count from the front, where the newest entry sits, and each test builds its own cache,
 * so none depends on another.
 */
#include <gtest/gtest.h>

#include "HX.Base.h"
#include "HX.Bitmap.h"
#include "HX.ThumbnailCache.h"

namespace zv {
namespace {

std::unique_ptr<ThxBitmap> MakePicture(int w, int h) {
  auto b = std::make_unique<ThxBitmap>(w, h);
  b->ClearColor(0xFF102030);
  return b;
}

TEST(ThumbnailCache, TheEntryPastTwoHundredReusesTheLeastRecentlyUsed) {
  ThxThumbnailCache cache;
  const auto pictureOwner = MakePicture(2, 2);
  const ThxBitmap& picture = *pictureOwner;
  // Leaves row 200 in front and row 1 last; the find below moves row 1 forward, so row 2 becomes
  // the one to go.
  for (int64_t row = 1; row <= 200; ++row) cache.AddOrUpdateThumbnailInCache(row, u"img", 1, {2, 2}, picture);
  ThxBitmap out;
  ASSERT_TRUE(cache.FindThumbnailInCache(1, u"img", 1, {2, 2}, out));  // row 1 is now the newest
  EXPECT_EQ(cache.AddOrUpdateThumbnailInCache(201, u"img", 1, {2, 2}, picture), 0);
  EXPECT_EQ(cache.Count(), 200);
  cache.Lock();
  EXPECT_EQ(cache.ThumbsCached(0).RowID, 201);
  cache.UnLock();
  EXPECT_FALSE(cache.ThumbnailExistsInCache(2, u"img", 1, {2, 2})) << "row 2 was the least recently used";
  EXPECT_TRUE(cache.ThumbnailExistsInCache(1, u"img", 1, {2, 2}));
}

TEST(ThumbnailCache, RevisionZeroFindsAnySizeAndMarksItOutOfDate) {
  ThxThumbnailCache cache;
  cache.AddOrUpdateThumbnailInCache(5, u"img", 7, {10, 10}, *MakePicture(10, 10));
  ThxBitmap out;
  EXPECT_FALSE(cache.FindThumbnailInCache(5, u"img", 7, {20, 20}, out)) << "another size";
  EXPECT_FALSE(cache.FindThumbnailInCache(5, u"IMG", 0, {20, 20}, out)) << "names compare exactly";
  // Revision 0 accepts the 10x10 picture for a 20x20 request, and the hit itself makes the later
  // exact lookup with revision 7 fail.
  ASSERT_TRUE(cache.FindThumbnailInCache(5, u"img", 0, {20, 20}, out));
  EXPECT_EQ(out.Width(), 10);
  EXPECT_FALSE(cache.ThumbnailExistsInCache(5, u"img", 7, {10, 10}));
}

TEST(ThumbnailCache, UpdatesKeepTheirPlaceAndRowSetsClearEveryColumn) {
  ThxThumbnailCache cache;
  for (int64_t row : {1, 2, 3}) cache.AddOrUpdateThumbnailInCache(row, u"a", 1, {4, 4}, *MakePicture(4, 4));
  cache.AddOrUpdateThumbnailInCache(2, u"b", 1, {4, 4}, *MakePicture(4, 4));
  // The order is now 2/b, 3/a, 2/a, 1/a, so row 1 is updated at index 3.
  EXPECT_EQ(cache.AddOrUpdateThumbnailInCache(1, u"a", 2, {8, 8}, *MakePicture(8, 8)), 3)
      << "not moved to the front";
  EXPECT_TRUE(cache.ThumbnailExistsInCache(1, u"a", 2, {8, 8}));
  EXPECT_FALSE(cache.ThumbnailExistsInCache(1, u"a", 1, {4, 4})) << "one entry per row and column";
  ThxBucketList rows(4, 0);
  rows.Add(2);
  cache.Clear(rows);
  // Both columns of row 2 went, leaving 3/a and 1/a.
  EXPECT_EQ(cache.Count(), 2);
  EXPECT_FALSE(cache.ThumbnailExistsInCache(2, u"b", 1, {4, 4}));
  cache.WipeRevisions();
  EXPECT_FALSE(cache.ThumbnailExistsInCache(3, u"a", 1, {4, 4}));
  // Wiping made row 3 fail its revision check but kept its entry; removing that takes the count
  // from 2 to 1.
  cache.RemoveThumbnailInCache(3, u"a", {4, 4});
  EXPECT_EQ(cache.Count(), 1);
}

}  // namespace
}  // namespace zv
