/*
 * Pins down how a bitmap behaves when it is empty, sized, resampled, drawn on and used from two
 * threads. Cases that need a pattern map the bitmap, fill rectangles through a view of the mapping
 * and unmap it before asking for a result. PixelOf then reads single pixels as 0xAARRGGBB. The
 * last case holds the bitmap's monitor to show that operations on another thread wait for it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>

#include "HX.Bitmap.h"
#include "HX.BitmapUtils.h"
#include "HX.SysUtils.h"
#include "pixels_test_util.h"

namespace zv {
namespace {

using test::PixelOf;

TEST(Bitmap, ClearGivesOpaqueBlackAndNewSizesAreTransparent) {
  ThxBitmap bitmap;
  EXPECT_TRUE(bitmap.IsEmpty());
  TBitmapData mapped;
  EXPECT_FALSE(bitmap.Map(TMapAccess::Read, mapped));
  bitmap.Clear(3, 2);
  EXPECT_EQ(PixelOf(bitmap, 2, 1), 0xFF000000u);
  // The probed pixel (4, 3) lies outside the former 3 x 2 area. It reads 0, so the bitmap has
  // alpha until the opaque fill below.
  bitmap.SetSize(5, 4);
  EXPECT_EQ(PixelOf(bitmap, 4, 3), 0u);
  EXPECT_TRUE(BitmapHasAlpha(bitmap));
  bitmap.ClearColor(0xFFFFFFFF);
  EXPECT_FALSE(BitmapHasAlpha(bitmap));
}

// The picture has 100 pixels, so counts are percentages: rows 0 to 2 white (30), rows 3 and 4
// level 15 (20), row 5 level 16 (10), rows 6 to 9 still black (40). Levels 0 to 15 share a band,
// which gives 40 + 20 = 60.
TEST(Bitmap, LuminanceCoverageIsTheFullestBandOfSixteenLevels) {
  ThxBitmap bitmap;
  EXPECT_EQ(bitmap.GetLuminaceCoverage(), 0);
  bitmap.Clear(10, 10);
  EXPECT_EQ(bitmap.GetLuminaceCoverage(), 100);
  TBitmapData mapped;
  ASSERT_TRUE(bitmap.Map(TMapAccess::Write, mapped));
  ThxBitmapData data(mapped);
  data.ClearRect({0, 0, 10, 3}, 0xFFFFFFFF);  // 30 % white
  data.ClearRect({0, 3, 10, 5}, 0xFF0F0F0F);  // level 15: in black's band
  data.ClearRect({0, 5, 10, 6}, 0xFF101010);  // level 16: not in it
  bitmap.Unmap(mapped);
  EXPECT_EQ(bitmap.GetLuminaceCoverage(), 60);
}

TEST(Bitmap, MaintainScaleFitsAtOneDecimal) {
  // The result keeps the picture's shape and need not fill the box: 640 x 480 in 100 x 50 is bound
  // by the height, so the width is 50 * 640 / 480 = 66.7, rounded to 67.
  struct Case {
    int w, h, boxW, boxH, outW, outH;
  } cases[] = {
      {200, 100, 100, 100, 100, 50}, {201, 200, 100, 100, 100, 100}, {100, 200, 100, 100, 50, 100},
      {1920, 1080, 160, 160, 160, 90}, {300, 100, 90, 30, 90, 30},   {640, 480, 100, 50, 67, 50},
  };
  for (const Case& c : cases) {
    ThxBitmap bitmap;
    bitmap.Clear(c.w, c.h);
    bitmap.ResizeMaintainScale(c.boxW, c.boxH);
    EXPECT_EQ(bitmap.Width(), c.outW) << c.w << "x" << c.h;
    EXPECT_EQ(bitmap.Height(), c.outH) << c.w << "x" << c.h;
  }
}

TEST(Bitmap, ThumbnailsAndResizeResample) {
  ThxBitmap empty;
  auto thumb = empty.CreateThumbnail(8, 6, ThxResampleQuality::rqHigh);
  EXPECT_EQ(thumb->Width(), 8);
  EXPECT_EQ(PixelOf(*thumb, 7, 5), 0u);

  ThxBitmap bitmap;
  bitmap.Clear(40, 20);
  TBitmapData mapped;
  ASSERT_TRUE(bitmap.Map(TMapAccess::Write, mapped));
  ThxBitmapData(mapped).ClearRect({20, 0, 40, 20}, 0xFFFFFFFF);
  bitmap.Unmap(mapped);
  // Each thumbnail pixel stands for a 10 x 10 block of one colour, so the corners must come out
  // exact.
  thumb = bitmap.CreateThumbnail(4, 2, ThxResampleQuality::rqLow);
  EXPECT_EQ(PixelOf(*thumb, 0, 0), 0xFF000000u);
  EXPECT_EQ(PixelOf(*thumb, 3, 1), 0xFFFFFFFFu);

  bitmap.Resize(10, 5);
  EXPECT_EQ(bitmap.Width(), 10);
  EXPECT_EQ(PixelOf(bitmap, 0, 2), 0xFF000000u);
  EXPECT_EQ(PixelOf(bitmap, 9, 2), 0xFFFFFFFFu);

  ThxBitmap never;
  never.Resize(7, 3);
  EXPECT_EQ(never.Width(), 7);
  EXPECT_EQ(never.Height(), 3);
}

TEST(Bitmap, AggMappingsDrawIntoThePixels) {
  ThxBitmap bitmap(20, 10);
  // One thread holds both mappings at once. Unmapping also clears the caller's pointer, hence the
  // null checks afterwards.
  auto agg = bitmap.MapAgg(TMapAccess::ReadWrite);
  ASSERT_TRUE(agg);
  auto img = bitmap.MapAggImg(TMapAccess::Read);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->Width, 20);
  EXPECT_EQ(img->Stride, 80);
  agg->NoLine();
  agg->FillColor(TAggRgba8{0, 0, 255, 255});
  agg->Rectangle(0, 0, 20, 10);
  bitmap.UnMapAgg(agg);
  bitmap.UnMapAggImg(img);
  EXPECT_FALSE(agg);
  EXPECT_FALSE(img);
  EXPECT_EQ(PixelOf(bitmap, 10, 5), 0xFF0000FFu);  // opaque blue

  ThxBitmap empty;
  EXPECT_FALSE(empty.MapAgg(TMapAccess::Write));
}

TEST(Bitmap, CanvasSceneAndTextMeasurer) {
  ThxBitmap empty;
  EXPECT_FALSE(empty.Canvas().BeginScene());
  EXPECT_THROW(empty.Canvas().TextWidth(u"abc"), Exception);

  struct Fixed : IhxTextMeasurer {
    float TextWidth(const TCanvasFont& font, const std::u16string& text) override {
      return font.Size * float(text.size());
    }
  };
  RegisterTextMeasurer(std::make_shared<Fixed>());
  ThxBitmap bitmap(2, 2);
  bitmap.Canvas().Font.Size = 10;
  EXPECT_FLOAT_EQ(bitmap.Canvas().TextWidth(u"abcd"), 40);
  EXPECT_TRUE(bitmap.Canvas().BeginScene());
  bitmap.Canvas().EndScene();
  // The measurer is registered for the whole program, not for one bitmap; left in place it would
  // serve later tests too.
  RegisterTextMeasurer(nullptr);
}

// Each operation that runs under the bitmap's lock is started on another
// thread while this one holds the lock: it must not finish before the lock is
// given back (it would within microseconds if it did not wait), and then it
// must. The lock is re-entrant for its holder.
TEST(Bitmap, ThumbnailsResizesSavesAndReadsWaitForTheLock) {
  ThxBitmap picture(3, 2);
  picture.ClearColor(0xFF336699);
  ThxMemoryStream encoded;
  picture.SaveToStream(encoded, ".png");
  const int32_t length = int32_t(encoded.Size());

  struct Case {
    const char* name;
    std::function<void(ThxBitmap&)> op;
  };
  const Case cases[] = {
      {"CreateThumbnail", [](ThxBitmap& b) { b.CreateThumbnail(2, 2, ThxResampleQuality::rqLow); }},
      {"Resize", [](ThxBitmap& b) { b.Resize(5, 5); }},
      {"SaveToStream", [](ThxBitmap& b) { ThxMemoryStream out; b.SaveToStream(out, ".bmp"); }},
      {"ReadData",
       [&](ThxBitmap& b) {
         ThxMemoryStream record;
         record.Write(&length, 4);
         record.Write(encoded.Memory(), length);
         // Writing leaves the position at the end, and ReadData reads from the current position,
         // so the record (a 4-byte length, then the image) must be rewound.
         record.SetPosition(0);
         b.ReadData(record);
       }},
  };
  for (const Case& c : cases) {
    ThxBitmap bitmap(8, 8);
    std::unique_lock lock(bitmap.Monitor());
    { std::lock_guard again(bitmap.Monitor()); }
    // The launch policy matters: a deferred task would report deferred instead of timeout and not
    // show whether the operation waits.
    std::future<void> done = std::async(std::launch::async, [&] { c.op(bitmap); });
    EXPECT_EQ(done.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout) << c.name;
    lock.unlock();
    ASSERT_EQ(done.wait_for(std::chrono::seconds(30)), std::future_status::ready) << c.name;
    done.get();
  }
}

}  // namespace
}  // namespace zv
