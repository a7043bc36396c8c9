#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>

#include "HX.BitmapDataSource.h"
#include "HX.BitmapUtils.h"
#include "HX.SysUtils.h"
#include "pixels_test_util.h"

namespace zv {
namespace {

using test::TPixels;

TEST(BitmapData, BytesPerPixelKeepsPackedAndPaddedFormatsApart) {
  // Indexed by the ordinal of TPixelFormat, so reordering or inserting a format shifts the whole
  // table. Ordinal 0 has no pixel size and answers 0.
  const int expected[] = {0, 3, 4, 3, 4, 8, 2, 2, 2, 2, 2, 4, 4, 1, 2, 1, 2, 1, 2, 4, 8, 4, 8, 16};
  for (int f = 0; f <= 23; ++f) EXPECT_EQ(BitmapPixelFormatBytes(TPixelFormat(f)), expected[f]) << f;
  EXPECT_EQ(BitmapPixelFormatBytes(TPixelFormat::BGRX), 4);
  EXPECT_EQ(BitmapPixelFormatBytes(TPixelFormat::RGBX), 4);
  uint8_t block[16];
  EXPECT_EQ(ThxBitmapData(block, 12, 4, 1, TPixelFormat::BGR).BytesPerPixel, 3);
  EXPECT_EQ(ThxBitmapData(block, 16, 4, 1, TPixelFormat::BGRX).BytesPerPixel, 4);
}

TEST(BitmapData, EqualityComparesSizeAndFormatOnly) {
  uint8_t a[64], b[64];
  // Different memory and opposite row order still compare equal, so equality says nothing about
  // the pixels. The arrays can stay uninitialised because no pixel is read.
  EXPECT_TRUE(ThxBitmapData(a, 16, 4, 4, TPixelFormat::BGRA) == ThxBitmapData(b, -16, 4, 4, TPixelFormat::BGRA));
  EXPECT_FALSE(ThxBitmapData(a, 16, 4, 4, TPixelFormat::BGRA) == ThxBitmapData(a, 16, 4, 4, TPixelFormat::RGBA));
  EXPECT_FALSE(ThxBitmapData(a, 16, 4, 4, TPixelFormat::BGRA) == ThxBitmapData(a, 16, 4, 3, TPixelFormat::BGRA));
}

TEST(BitmapData, CursorsWalkLinesAndPixels) {
  TPixels px(4, 3, TPixelFormat::BGRA);
  ThxBitmapData& d = px.data;
  d.DataPtrSetLineToXY(1, 2);
  EXPECT_EQ(d.Pixel, px.At(1, 2));
  d.DataPtrAdvPixel();
  EXPECT_EQ(d.Pixel, px.At(2, 2));
  d.DataPtrSetLineToXY(TPixPoint{3, 0});
  d.DataPtrAdvLine();
  EXPECT_EQ(d.Pixel, px.At(3, 1));  // the line cursor keeps the column
  d.DataPtrResetToTop();
  EXPECT_EQ(d.Line, d.Data);
}

TEST(BitmapData, FlipShowsTheSamePixelsUpsideDown) {
  TPixels px(2, 3, TPixelFormat::A);
  for (int y = 0; y < 3; ++y) *px.At(0, y) = uint8_t(10 + y);
  ThxBitmapData flipped = px.data;
  flipped.Flip();
  EXPECT_EQ(flipped.Pitch, -px.data.Pitch);
  for (int y = 0; y < 3; ++y) EXPECT_EQ(flipped.LineAddress(y)[0], 12 - y);
  EXPECT_EQ(flipped.LowestAddress(), px.data.Data);
}

TEST(BitmapData, ScanLinesGiveTheSignedPitchOrRaise) {
  uint8_t block[4 * 4 * 3];
  // The pitch is the second line's address minus the first's, here 16 - 32 = -16. A single line
  // has no second one to measure against, so its pitch is 0 whatever address is passed.
  ThxBitmapData bottomUp = ThxBitmapData::CreateFromScanLines(block + 32, block + 16, 4, 3, TPixelFormat::BGRA);
  EXPECT_EQ(bottomUp.Pitch, -16);
  EXPECT_EQ(ThxBitmapData::CreateFromScanLines(block, block + 16, 4, 1, TPixelFormat::BGRA).Pitch, 0);
  try {
    ThxBitmapData::CreateFromScanLines(block, block, 0, 3, TPixelFormat::BGRA);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Invalid bitmap data.");
  }
}

struct ClearCase {
  ThxRect rect;
  int filled;  // pixels expected to change
};

TEST(BitmapData, ClearRectFillsOnlyTheClippedInside) {
  // Right and bottom are exclusive, so {1, 1, 3, 3} covers 2 x 2 pixels. Parts outside are cut off
  // first: {-2, -2, 2, 1} becomes {0, 0, 2, 1}, two pixels. A rectangle wholly outside, or without
  // width, fills nothing.
  const ClearCase cases[] = {
      {{1, 1, 3, 3}, 4},     {{-2, -2, 2, 1}, 2},  {{3, 2, 10, 10}, 2}, {{5, 0, 9, 4}, 0},
      {{-5, -5, -1, -1}, 0}, {{2, 2, 2, 4}, 0},    {{0, 0, 4, 4}, 16},
  };
  for (const ClearCase& c : cases) {
    TPixels px(4, 4, TPixelFormat::BGRA);
    px.data.ClearRect(c.rect, 0xFF112233);
    int filled = 0;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x)
        if (px.Px(x, y) == 0xFF112233u) ++filled;
    EXPECT_EQ(filled, c.filled) << c.rect.Left << "," << c.rect.Top << "," << c.rect.Right << "," << c.rect.Bottom;
  }
}

TEST(BitmapData, FillRectWritesExactlyItsPixelsTopDownAndBottomUp) {
  // A 5 x 4 view in a block with guard bytes around it, with and without
  // padding at the end of each row, in both row orders; whole rows, whole
  // height, and a part; values that fill by bytes and by pixels.
  const ThxRect rects[] = {{0, 0, 5, 4}, {0, 1, 5, 3}, {1, 1, 4, 4}, {0, 3, 5, 4}};
  const std::vector<uint8_t> colours[] = {{0, 0, 0, 0}, {255, 255, 255, 255}, {1, 2, 3, 4}};
  for (int padding : {0, 4}) {
    const int pitch = 5 * 4 + padding;
    for (bool bottomUp : {false, true}) {
      for (const ThxRect& r : rects) {
        for (const std::vector<uint8_t>& colour : colours) {
          // 16 guard bytes lie before the rows and 16 behind them. A bottom-up view starts at the
          // highest row, three pitches up, and steps back through the same memory.
          std::vector<uint8_t> block(size_t(pitch) * 4 + 32, 0xAA);
          uint8_t* rows = block.data() + 16;
          ThxBitmapData data = bottomUp ? ThxBitmapData(rows + pitch * 3, -pitch, 5, 4, TPixelFormat::BGRA)
                                        : ThxBitmapData(rows, pitch, 5, 4, TPixelFormat::BGRA);
          // Taken before the fill, so that comparing whole blocks also covers guards and row
          // padding. The loop then places each pixel separately through LineAddress, independent
          // of how the fill groups its writes.
          std::vector<uint8_t> expected = block;
          for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
              std::copy(colour.begin(), colour.end(),
                        expected.begin() + (data.LineAddress(y) - block.data()) + x * 4);
          // The colour is passed as the pixel's raw bytes in memory order, with no conversion or
          // premultiplying, unlike the TAlphaColor given to ClearRect.
          FillBitmapDataRect(data, r, colour.data());
          EXPECT_EQ(block, expected) << "padding " << padding << " bottom-up " << bottomUp << " rect " << r.Left
                                     << "," << r.Top << "," << r.Right << "," << r.Bottom << " colour "
                                     << int(colour[0]);
        }
      }
    }
  }
}

TEST(BitmapData, LargeFillsWriteExactlyTheirPixels) {
  // Blocks past the size where fills go through the store loop (and past its
  // look-ahead), pixels of 1, 2 and 4 bytes, odd widths, padded and unpadded
  // rows in both orders, whole rows and a part; guard bytes around.
  struct TCase {
    TPixelFormat Format;
    int W, H, Padding;
    ThxRect R;
  };
  // Full-width rows without padding form one unbroken run, such as 1921 * 4 * 9 = 69156 bytes in
  // the first case. Padding or a narrower rectangle breaks the run at each row, and the bytes
  // between must survive.
  const TCase cases[] = {{TPixelFormat::BGRA, 1921, 9, 0, {0, 0, 1921, 9}},
                         {TPixelFormat::BGRA, 1921, 9, 0, {0, 2, 1921, 7}},
                         {TPixelFormat::RGBA, 1500, 7, 12, {0, 0, 1500, 7}},
                         {TPixelFormat::BGRA, 1500, 5, 0, {3, 1, 1499, 5}},
                         {TPixelFormat::A, 9001, 3, 0, {0, 0, 9001, 3}},
                         {TPixelFormat::A, 8191, 3, 5, {1, 0, 8190, 3}},
                         {TPixelFormat::BGR_565, 4099, 4, 0, {0, 0, 4099, 4}},
                         {TPixelFormat::BGR_565, 4099, 4, 2, {0, 1, 4099, 4}}};
  for (const TCase& c : cases) {
    const int bpp = BitmapPixelFormatBytes(c.Format);
    const int pitch = c.W * bpp + c.Padding;
    for (bool bottomUp : {false, true}) {
      std::vector<uint8_t> block(size_t(pitch) * size_t(c.H) + 64, 0xAA);
      uint8_t* rows = block.data() + 32;
      ThxBitmapData data = bottomUp ? ThxBitmapData(rows + pitch * (c.H - 1), -pitch, c.W, c.H, c.Format)
                                    : ThxBitmapData(rows, pitch, c.W, c.H, c.Format);
      // Only the first bpp bytes count: all four for BGRA, 0x11 0x22 for BGR_565 and 0x11 alone
      // for A.
      const uint8_t colour[4] = {0x11, 0x22, 0x33, 0x44};
      std::vector<uint8_t> expected = block;
      for (int y = c.R.Top; y < c.R.Bottom; ++y)
        for (int x = c.R.Left; x < c.R.Right; ++x)
          std::copy(colour, colour + bpp, expected.begin() + (data.LineAddress(y) - block.data()) + x * bpp);
      FillBitmapDataRect(data, c.R, colour);
      EXPECT_EQ(block, expected) << c.W << "x" << c.H << " bpp " << bpp << " padding " << c.Padding << " bottom-up "
                                 << bottomUp << " rect " << c.R.Left << "," << c.R.Top;
    }
  }
}

TEST(BitmapData, ClearPremultipliesAndLaysOutBytesByFormat) {
  // Colours are given as straight 0xAARRGGBB. For 0x80FF8000, alpha 128 turns red 255 into 128 and
  // green 128 into 64, so BGRA holds 0, 64, 128, 128. BGRX gets 255 in its spare byte, and A keeps
  // the alpha alone.
  struct Case {
    TPixelFormat format;
    TAlphaColor color;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {TPixelFormat::BGRA, 0x80FF8000, {0, 64, 128, 128}},
      {TPixelFormat::RGBA, 0x80FF8000, {128, 64, 0, 128}},
      {TPixelFormat::BGR, 0xFF000000, {0, 0, 0}},
      {TPixelFormat::BGR, 0xFFFFFFFF, {255, 255, 255}},
      {TPixelFormat::RGB, 0xFF102030, {0x10, 0x20, 0x30}},
      {TPixelFormat::BGRX, 0xFF102030, {0x30, 0x20, 0x10, 255}},
      {TPixelFormat::A, 0x7F000000, {0x7F}},
  };
  for (const Case& c : cases) {
    TPixels px(3, 2, c.format, false, 3);
    std::fill(px.bytes.begin(), px.bytes.end(), 0xEE);
    px.data.Clear(c.color);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x)
        EXPECT_EQ(std::vector<uint8_t>(px.At(x, y), px.At(x, y) + c.bytes.size()), c.bytes) << int(c.format);
    // The last byte of the first row is padding, so it must still hold the 0xEE written before the
    // clear.
    EXPECT_EQ(px.bytes[size_t(px.data.Pitch) - 1], 0xEE) << "padding written";
  }
}

TEST(BitmapData, CopySameMovesBottomUpBlocksAndRefusesOthers) {
  TPixels src(3, 3, TPixelFormat::BGRA, true), dst(3, 3, TPixelFormat::BGRA, true);
  for (size_t i = 0; i < src.bytes.size(); ++i) src.bytes[i] = uint8_t(i);
  EXPECT_TRUE(CopyBitmapDataSame(dst.data, src.data));
  EXPECT_EQ(dst.bytes, src.bytes);

  // Opposite row order and another pitch rule out moving the block as a whole; lines must be
  // matched by number, not by their place in memory.
  TPixels topDown(3, 3, TPixelFormat::BGRA, false, 4);
  EXPECT_TRUE(CopyBitmapDataSame(topDown.data, src.data));
  for (int y = 0; y < 3; ++y) EXPECT_EQ(topDown.Px(2, y), src.Px(2, y));

  TPixels other(3, 3, TPixelFormat::RGBA);
  EXPECT_FALSE(CopyBitmapDataSame(other.data, src.data));
}

// Views whose last line in memory ends the block exactly (the padding after
// it lies outside the memory): the block move stops at that line's pixels.
TEST(BitmapData, CopySameStopsAtTheLastPixelOfThePaddedBlock) {
  constexpr int w = 3, h = 4, pitch = w * 4 + 8;
  constexpr size_t block = size_t(pitch) * (h - 1) + w * 4;
  for (const bool bottomUp : {false, true}) {
    test::TGuardedBytes src(block), dst(block);
    for (size_t i = 0; i < block; ++i) src.data()[i] = uint8_t(i * 7 + 1);
    std::memset(dst.data(), 0, block);
    auto view = [&](uint8_t* lowest) {
      return bottomUp ? ThxBitmapData(lowest + size_t(pitch) * (h - 1), -pitch, w, h, TPixelFormat::BGRA)
                      : ThxBitmapData(lowest, pitch, w, h, TPixelFormat::BGRA);
    };
    const ThxBitmapData s = view(src.data()), d = view(dst.data());
    EXPECT_TRUE(CopyBitmapDataSame(d, s));
    for (int y = 0; y < h; ++y)
      EXPECT_EQ(0, std::memcmp(d.LineAddress(y), s.LineAddress(y), w * 4)) << "line " << y << " bottom-up " << bottomUp;
  }
}

TEST(BitmapData, CopySameCopiesASingleLineOfPitchZero) {
  uint8_t a[8] = {1, 2, 3, 4, 5, 6, 7, 8}, b[8] = {};
  // Giving the same address twice is valid for one line and yields pitch 0. The copy must
  // therefore take its 8 bytes from width times pixel size; pitch times height would copy nothing.
  const ThxBitmapData src = ThxBitmapData::CreateFromScanLines(a, a, 2, 1, TPixelFormat::BGRA);
  const ThxBitmapData dst = ThxBitmapData::CreateFromScanLines(b, b, 2, 1, TPixelFormat::BGRA);
  EXPECT_TRUE(CopyBitmapDataSame(dst, src));
  EXPECT_TRUE(std::equal(a, a + 8, b));
}

TEST(BitmapData, ConvertingKeepsThreeByteAndFourByteLayoutsApart) {
  // A 4-byte X8 texture copied into packed 3-byte data and back.
  TPixels texture(5, 2, TPixelFormat::BGRX), packed(5, 2, TPixelFormat::BGR), back(5, 2, TPixelFormat::BGRA);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 5; ++x) {
      uint8_t* p = texture.At(x, y);
      // The fourth byte is deliberately neither 0 nor 255: it must not come back as alpha. Pixel
      // (3, 1) holds 30, 101, 200 and returns as 0xFFC8651E, opaque.
      p[0] = uint8_t(10 * x), p[1] = uint8_t(100 + y), p[2] = 200, p[3] = 0x55;
    }
  ASSERT_TRUE(CopyBitmapData(packed.data, texture.data, ThxResampleQuality::rqLow));
  ASSERT_TRUE(CopyBitmapData(back.data, packed.data, ThxResampleQuality::rqLow));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 5; ++x) {
      EXPECT_EQ(packed.At(x, y)[0], 10 * x);
      EXPECT_EQ(packed.At(x, y)[2], 200);
      EXPECT_EQ(back.Px(x, y), 0xFF000000u | 200u << 16 | uint32_t(100 + y) << 8 | uint32_t(10 * x));
    }
}

TEST(BitmapData, ScalingAUniformPictureKeepsItsColour) {
  for (ThxResampleQuality q : {ThxResampleQuality::rqLow, ThxResampleQuality::rqMedium, ThxResampleQuality::rqHigh}) {
    // Neither 40 to 13 nor 30 to 7 is a whole ratio, so the filter weights vary between pixels.
    // They must still add up to exactly one, or the flat colour would drift by a level.
    TPixels src(40, 30, TPixelFormat::BGRA), dst(13, 7, TPixelFormat::BGRA, true);
    src.data.Clear(0xFFFF0000);
    ASSERT_TRUE(CopyBitmapData(dst.data, src.data, q));
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 13; ++x) EXPECT_EQ(dst.Px(x, y), 0xFFFF0000u) << int(q) << " " << x << "," << y;
  }
}

// Stripes of opaque primaries, transparent and half-transparent pixels: the
// bicubic kernel rings at every edge (brightness and colour differently), and
// premultiplied colour must stay within alpha.
TEST(BitmapData, ScaledPremultipliedColourNeverExceedsAlpha) {
  for (ThxResampleQuality q : {ThxResampleQuality::rqLow, ThxResampleQuality::rqMedium, ThxResampleQuality::rqHigh})
    for (const auto& [sw, dw] : {std::pair{12, 41}, std::pair{41, 12}}) {
      TPixels src(sw, 3, TPixelFormat::BGRA), dst(dw, 5, TPixelFormat::BGRA);
      // Half-transparent white has colour equal to alpha once premultiplied, so the slightest
      // overshoot in colour alone breaks the rule. The stripes are one pixel wide, which puts an
      // edge at every column.
      const TAlphaColor colours[] = {0xFFFF0000, 0x00000000, 0xFF00FF00, 0x80FFFFFF, 0xFF0000FF, 0x00000000};
      for (int x = 0; x < sw; ++x) src.data.ClearRect({x, 0, x + 1, 3}, colours[x % 6]);
      ASSERT_TRUE(CopyBitmapData(dst.data, src.data, q));
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < dw; ++x) {
          const uint8_t* p = dst.At(x, y);
          EXPECT_LE(std::max({p[0], p[1], p[2]}), p[3]) << int(q) << " " << sw << "->" << dw << " " << x << "," << y;
        }
    }
}

// Scaling between blocks that end right before an inaccessible page, in
// both row orders: nothing is read or written behind the last pixel.
TEST(BitmapData, ScalingStaysInsideBothBlocks) {
  struct Case {
    TPixelFormat src, dst;
    int sw, sh, dw, dh;
  };
  // Widths stay (16, 1), shrink (640 to 480, 101 to 13) or grow (33 to 99, 7 to 64). The height
  // changes in every case, so a plain copy can never stand in for scaling.
  const Case cases[] = {
      {TPixelFormat::BGRA, TPixelFormat::BGRA, 16, 16, 16, 9},  {TPixelFormat::BGRA, TPixelFormat::BGRA, 640, 5, 480, 9},
      {TPixelFormat::BGRA, TPixelFormat::A, 1, 5, 1, 9},        {TPixelFormat::BGR, TPixelFormat::BGRA, 33, 5, 99, 9},
      {TPixelFormat::RGBA, TPixelFormat::BGR, 101, 7, 13, 3},   {TPixelFormat::A, TPixelFormat::BGRA, 7, 5, 64, 9},
  };
  for (const Case& c : cases)
    for (ThxResampleQuality q : {ThxResampleQuality::rqLow, ThxResampleQuality::rqMedium, ThxResampleQuality::rqHigh})
      for (const bool bottomUp : {false, true}) {
        // The pitches have no padding, so the last pixel ends exactly at the end of the block,
        // where an access one byte too far faults.
        const int sp = c.sw * BitmapPixelFormatBytes(c.src), dp = c.dw * BitmapPixelFormatBytes(c.dst);
        test::TGuardedBytes src(size_t(sp) * c.sh), dst(size_t(dp) * c.dh);
        std::memset(src.data(), 0xFF, src.size());
        std::memset(dst.data(), 0, dst.size());
        auto view = [&](uint8_t* lowest, int pitch, int w, int h, TPixelFormat f) {
          return bottomUp ? ThxBitmapData(lowest + size_t(pitch) * (h - 1), -pitch, w, h, f)
                          : ThxBitmapData(lowest, pitch, w, h, f);
        };
        const ThxBitmapData s = view(src.data(), sp, c.sw, c.sh, c.src);
        const ThxBitmapData d = view(dst.data(), dp, c.dw, c.dh, c.dst);
        ASSERT_TRUE(CopyBitmapData(d, s, q)) << int(c.src) << " -> " << int(c.dst);
        // White stays white, in the first and the last byte of the block.
        EXPECT_EQ(dst.data()[0], 0xFF) << int(c.src) << " -> " << int(c.dst) << " q" << int(q);
        EXPECT_EQ(dst.data()[dst.size() - 1], 0xFF) << int(c.src) << " -> " << int(c.dst) << " q" << int(q);
      }
}

TEST(BitmapData, AlphaTestAndPremultiply) {
  TPixels px(2, 2, TPixelFormat::BGRA);
  px.data.Clear(0xFFFFFFFF);
  EXPECT_FALSE(BitmapDataHasAlpha(px.data));
  // One pixel a single level below opaque is enough to count as alpha.
  px.At(1, 1)[3] = 254;
  EXPECT_TRUE(BitmapDataHasAlpha(px.data));
  TPixels bgr(2, 2, TPixelFormat::BGR);
  EXPECT_FALSE(BitmapDataHasAlpha(bgr.data));

  uint8_t* p = px.At(0, 0);
  // Bytes are in B, G, R, A order. This conversion divides by shifting, so red 255 at alpha 128
  // gives 127, where Clear gives 128 for the same values; the two results are not interchangeable
  // in exact comparisons.
  p[0] = 200, p[1] = 100, p[2] = 255, p[3] = 128;
  PremultiplyBitmapData(px.data);
  EXPECT_EQ(px.Px(0, 0), 0x807F3264u);  // 255*128>>8 = 127, 100*128>>8 = 50, 200*128>>8 = 100
}

}  // namespace
}  // namespace zv
