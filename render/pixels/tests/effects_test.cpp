/*
 * Checks gradient fills, bitmap rotation and the stack blur on small buffers. Gradients are probed
 * mostly at single pixels whose colour can be worked out by hand. For the blur, the multiply and
 * shift tables are checked against known entries, and ReferenceBlur then uses the same tables in a
 * slow, direct sum that the real blur must match byte for byte. Truncation after each pass is part
 * of that result, so the comparison allows no tolerance. Golden pictures cover results that are
 * hard to state as numbers.
 */
#include <gtest/gtest.h>

#include "HX.Bitmap.h"
#include "HX.BitmapBlur.h"
#include "HX.BitmapGradient.h"
#include "HX.BitmapRotate.h"
#include "pixels_test_util.h"

namespace zv {
namespace {

using test::TPixels;

ThxGradientColors RedToBlue() {
  ThxGradientColors colors;
  colors.AddColor(0xFFFF0000, 0xFF0000FF, 0, 1);
  return colors;
}

bool RowsUniform(TPixels& px) {
  for (int y = 0; y < px.data.Height; ++y)
    for (int x = 1; x < px.data.Width; ++x)
      if (px.Px(x, y) != px.Px(0, y)) return false;
  return true;
}

TEST(Gradient, HorizontalRunsTopToBottomAndNinetyMirrorsIt) {
  TPixels px(4, 100, TPixelFormat::BGRA);
  FillGradientType(px.data, RedToBlue(), ThxGradientType::gtHorizontal);
  EXPECT_TRUE(RowsUniform(px));
  // The last row must hit the end colour exactly, while the first only has to be close to red. In
  // BGRA byte 2 is red and byte 0 is blue.
  EXPECT_EQ(px.Px(0, 99), 0xFF0000FFu);  // pure blue
  EXPECT_GT(px.At(0, 0)[2], 240);        // red-ish top
  EXPECT_LT(px.At(0, 0)[0], 16);

  TPixels up(4, 100, TPixelFormat::BGRA);
  FillGradientAngle(up.data, RedToBlue(), 90);
  EXPECT_TRUE(RowsUniform(up));
  EXPECT_EQ(up.Px(0, 99), 0xFFFF0000u);  // pure red
  EXPECT_GT(up.At(0, 0)[0], 240);

  TPixels across(100, 3, TPixelFormat::RGBA);
  FillGradientAngle(across.data, RedToBlue(), 0);
  EXPECT_EQ(across.Px(99, 1), 0xFFFF0000u);  // blue in RGBA is byte 2
  // Reuses the buffer of the 0 degree fill; the opaque colours replace what was there.
  FillGradientAngle(across.data, RedToBlue(), 180);
  EXPECT_EQ(across.Px(99, 1), 0xFF0000FFu);
}

TEST(Gradient, RampsAndRangesFollowTheirFractions) {
  // Step 2 of 4 between 0 and 200 is 100 (0x64). In the next two lines the halfway point is sin
  // 45° = 0.707, so 255 becomes 180 (0xB4), and the reverse ramp takes 1 - 0.707, giving 75
  // (0x4B).
  EXPECT_EQ(GradientRampColor(4, 2, ThxGradientRamp::grLinear, 0xFF000000, 0xFFC8C8C8), 0xFF646464u);
  EXPECT_EQ(GradientRampColor(2, 1, ThxGradientRamp::grSin, 0xFF000000, 0xFFFFFFFF), 0xFFB4B4B4u);
  EXPECT_EQ(GradientRampColor(2, 1, ThxGradientRamp::grSinRev, 0xFF000000, 0xFFFFFFFF), 0xFF4B4B4Bu);
  // The final step returns the end colour unchanged, with its own alpha.
  EXPECT_EQ(GradientRampColor(10, 10, ThxGradientRamp::grSin, 0xFF102030, 0x80FFFFFF), 0x80FFFFFFu);

  ThxGradientColors two;
  two.AddColor(0xFFFF0000, 0xFFFF0000, 0, 0.5f);
  two.AddColor(0xFF00FF00, 0xFF00FF00, 0.5f, 1);
  TPixels px(10, 1, TPixelFormat::BGRA);
  FillGradientAngle(px.data, two, 0);
  // The ranges meet at 0.5 of 10 pixels, so pixel 4 is the last red one and pixel 5 the first
  // green one, with no blend between them.
  EXPECT_EQ(px.Px(4, 0), 0xFFFF0000u);
  EXPECT_EQ(px.Px(5, 0), 0xFF00FF00u);

  ThxGradientColors empty;
  // A range of zero width has nothing to colour. The gtRadial call below leaves the same buffer
  // untouched too, so one check serves both.
  empty.AddColor(0xFFFF0000, 0xFF0000FF, 0.3f, 0.3f);
  TPixels untouched(10, 10, TPixelFormat::BGRA);
  FillGradientAngle(untouched.data, empty, 0);
  FillGradientType(untouched.data, RedToBlue(), ThxGradientType::gtRadial);
  EXPECT_TRUE(std::all_of(untouched.bytes.begin(), untouched.bytes.end(), [](uint8_t b) { return b == 0; }));

  ThxGradientColors copy;
  copy.Assign(two);
  EXPECT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.GetItems(1).PercentFrom, 0.5f);
}

TEST(Gradient, TranslucentColoursArePremultipliedInRowsAndColumns) {
  ThxGradientColors half;
  half.AddColor(0x80FFFFFF, 0x80FFFFFF, 0, 1);
  // Angle 0 varies along the columns and 270 along the rows, so both directions are covered. White
  // at alpha 0x80 must be stored as 0x80 in every channel.
  for (int angle : {0, 270}) {
    TPixels px(4, 4, TPixelFormat::BGRA);
    FillGradientAngle(px.data, half, angle);
    EXPECT_EQ(px.Px(2, 2), 0x80808080u) << angle;
  }
}

TEST(Gradient, AnyAngleCoversTheWholePicture) {
  for (int angle : {45, 135, 30, 300}) {
    TPixels px(37, 23, TPixelFormat::BGRA);
    FillGradientAngle(px.data, RedToBlue(), angle);
    // Both end colours are opaque and the buffer starts transparent, so an alpha below 255 marks a
    // pixel that the slanted fill missed.
    for (int y = 0; y < 23; ++y)
      for (int x = 0; x < 37; ++x) ASSERT_EQ(px.At(x, y)[3], 255) << angle << " at " << x << "," << y;
  }
  ThxBitmap bitmap(60, 40);
  FillBitmapGradientType(bitmap, RedToBlue(), ThxGradientType::gtDiagonalUp);
  test::ExpectGolden(bitmap, "gradient_diagonal_up.png");
}

TEST(Rotate, BoundsAndTurns) {
  EXPECT_EQ(RotatedBoundsSize(0, 40, 20), (TPixSize{40, 20}));
  EXPECT_EQ(RotatedBoundsSize(90, 40, 20), (TPixSize{20, 40}));
  EXPECT_EQ(RotatedBoundsSize(180, 40, 20), (TPixSize{40, 20}));
  // 10 x cos 45° + 10 x sin 45° = 14.14, which gives 14.
  EXPECT_EQ(RotatedBoundsSize(45, 10, 10), (TPixSize{14, 14}));

  // 0 degrees copies the centred part of a larger source.
  TPixels src(6, 6, TPixelFormat::A), dst(2, 2, TPixelFormat::A);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) *src.At(x, y) = uint8_t(10 * y + x);
  // Each value 10 * y + x names its source pixel. The margin is (6 - 2) / 2 = 2, so (0, 0) takes
  // source (2, 2) = 22 and (1, 1) takes (3, 3) = 33.
  RotateBitmapData(dst.data, src.data, 0);
  EXPECT_EQ(*dst.At(0, 0), 22);
  EXPECT_EQ(*dst.At(1, 1), 33);

  // A half turn maps corners onto opposite corners.
  TPixels same(6, 6, TPixelFormat::A);
  RotateBitmapData(same.data, src.data, 180);
  EXPECT_EQ(*same.At(0, 0), 55);
  EXPECT_EQ(*same.At(5, 5), 0);

  // Degenerate sizes draw nothing.
  TPixels none(0, 0, TPixelFormat::A);
  RotateBitmapData(none.data, src.data, 30);

  ThxBitmap arrow(24, 12);
  TBitmapData mapped;
  ASSERT_TRUE(arrow.Map(TMapAccess::Write, mapped));
  ThxBitmapData(mapped).ClearRect({0, 4, 20, 8}, 0xFF2040C0);
  // Painted second, so the head covers the end of the shaft. The lopsided shape in two colours
  // makes a turn the wrong way visible.
  ThxBitmapData(mapped).ClearRect({16, 0, 24, 12}, 0xFFE0A000);
  const TPixSize size = RotatedBoundsSize(30, 24, 12);
  ThxBitmap turned(size.Width, size.Height);
  TBitmapData out;
  ASSERT_TRUE(turned.Map(TMapAccess::Write, out));
  RotateBitmapData(ThxBitmapData(out), ThxBitmapData(mapped), 30);
  test::ExpectGolden(turned, "rotate_30.png");
}

TEST(StackBlur, TablesMatchTheirDefinition) {
  // An entry is 2^shift divided by the weight (r + 1)^2, rounded up. Radius 254 has weight 65025,
  // and 2^24 / 65025 = 258.01 gives 259. Rounding down would darken full pixels: at radius 2, 2295
  // * 455 >> 12 is 254, while 456 gives 255.
  EXPECT_EQ(StackBlurMul(0), 512u);
  EXPECT_EQ(StackBlurShift(0), 9);
  EXPECT_EQ(StackBlurMul(254), 259u);
  EXPECT_EQ(StackBlurShift(254), 24);
  EXPECT_EQ(StackBlurShift(1), 11);  // weight 4
  EXPECT_EQ(StackBlurMul(1), 512u);
  EXPECT_EQ(StackBlurMul(2), 456u);  // ceil(2^12 / 9)
}

uint32_t AlphaSum(TPixels& px) {
  uint32_t sum = 0;
  for (int y = 0; y < px.data.Height; ++y)
    for (int x = 0; x < px.data.Width; ++x) sum += px.At(x, y)[3];
  return sum;
}

TEST(StackBlur, OnePixelSpreadsIntoASoftSpotOfTheSameWeight) {
  // Each pass truncates, so small radii keep nearly all of the weight and
  // larger ones lose a little more of it.
  for (int radius : {1, 2, 3, 6}) {
    TPixels px(31, 31, TPixelFormat::BGRA);
    // The spot is 15 pixels from the borders and the largest radius is 6, so clamping at the edges
    // adds no weight to the sum.
    px.data.ClearRect({15, 15, 16, 16}, 0xFFFFFFFF);
    StackBlur(px.data, radius, 0x000000FF, true);
    const uint32_t sum = AlphaSum(px);
    if (radius <= 2) {
      // By the definition in ReferenceBlur, radius 1 turns 255 into 63, 127, 63 in the first pass,
      // and the second pass leaves a total of 247.
      EXPECT_NEAR(double(sum), 255.0, 255.0 * 0.1) << radius;
    }
    EXPECT_LE(sum, 255u);
    EXPECT_GT(sum, 255u / 2) << radius;
    EXPECT_GT(px.At(15, 15)[3], px.At(15 + radius, 15)[3]);
    // The weight r + 1 - |k| reaches zero at a distance of radius + 1, so the spot ends there.
    EXPECT_EQ(px.At(15 + radius + 1, 15)[3], 0);
    // Recoloured red, premultiplied by the new alpha.
    const uint8_t* centre = px.At(15, 15);
    EXPECT_EQ(centre[2], uint8_t(centre[3] * 255 >> 8));
    EXPECT_EQ(centre[0], 0);
  }
}

TEST(StackBlur, EdgeCases) {
  TPixels clear(9, 9, TPixelFormat::BGRA);
  StackBlur(clear.data, 4, 0x00FFFFFF, false);
  EXPECT_TRUE(std::all_of(clear.bytes.begin(), clear.bytes.end(), [](uint8_t b) { return b == 0; }));

  // Radius 0 only recolours.
  TPixels one(3, 1, TPixelFormat::BGRA);
  one.At(1, 0)[3] = 200;
  // With the last argument false the colour is stored whole: red stays 0x30, where premultiplying
  // by alpha 200 would give 0x25. Pixels of zero alpha still have to remain zero in every byte, as
  // (0, 0) shows.
  StackBlur(one.data, 0, 0x00102030, false);
  EXPECT_EQ(one.Px(1, 0), 0xC8302010u);
  EXPECT_EQ(one.Px(0, 0), 0u);

  // Radius 1000 blurs as 254.
  TPixels a(40, 40, TPixelFormat::BGRA), b(40, 40, TPixelFormat::BGRA);
  a.data.ClearRect({10, 10, 20, 30}, 0xFF000000);
  b.data.ClearRect({10, 10, 20, 30}, 0xFF000000);
  StackBlur(a.data, 1000, 0, true);
  StackBlur(b.data, 254, 0, true);
  EXPECT_EQ(a.bytes, b.bytes);

  // Wrong pixel sizes are left alone.
  TPixels bgr(4, 4, TPixelFormat::BGR);
  bgr.data.Clear(0xFFFFFFFF);
  StackBlur(bgr.data, 2, 0, true);
  // Only three bytes belong to the pixel, so the top byte is masked off.
  EXPECT_EQ(bgr.Px(0, 0) & 0xFFFFFF, 0xFFFFFFu);
}

// The stack blur as its definition: each pass is the triangle-weighted sum of
// the line's values with clamped ends, scaled by the radius's table entries.
std::vector<uint8_t> ReferenceBlur(std::vector<uint8_t> v, int w, int h, int r) {
  // 64 bits keep this version free of overflow at any radius, so it can judge the narrower
  // arithmetic of the real blur.
  const uint64_t mul = StackBlurMul(r);
  const int shift = StackBlurShift(r);
  auto pass = [&](bool rows) {
    // Results go to a separate buffer, since later sums in the line still need the values from
    // before this pass.
    std::vector<uint8_t> out(v.size());
    const int lines = rows ? h : w, count = rows ? w : h;
    for (int line = 0; line < lines; ++line)
      for (int i = 0; i < count; ++i) {
        uint64_t sum = 0;
        for (int k = -r; k <= r; ++k) {
          // Positions beyond an end repeat the end value. At i = 0 and r = 1 the weights 1, 2, 1
          // fall on 0, 0, 1, which makes 3 * v[0] + v[1].
          const int j = std::clamp(i + k, 0, count - 1);
          sum += uint64_t(r + 1 - std::abs(k)) * (rows ? v[size_t(line * w + j)] : v[size_t(j * w + line)]);
        }
        (rows ? out[size_t(line * w + i)] : out[size_t(i * w + line)]) = uint8_t((sum * mul) >> shift);
      }
    v = out;
  };
  // Rows go first: each pass truncates, so swapping the two could change single values.
  pass(true);
  pass(false);
  return v;
}

TEST(StackBlur, GreyBlurEqualsItsDefinitionOverBlocksOfLines) {
  struct TCase {
    int w, h, r;
  };
  // Widths and heights around the blocks of 64 lines, sides shorter than the
  // radius; radii on both sides of the largest with 16-bit sums (14).
  const TCase cases[] = {{1, 9, 3},    {63, 5, 2},  {64, 7, 5},    {65, 3, 4},   {130, 40, 9},
                         {200, 2, 20}, {3, 65, 4},  {9, 130, 7},   {70, 129, 2}, {2, 64, 30},
                         {90, 70, 1},  {80, 66, 14}, {66, 80, 15}, {40, 40, 13}};
  uint32_t seed = 12345;
  for (const TCase& c : cases) {
    // Odd widths use bottom-up rows, and the rows are padded, so a blur that assumes tightly
    // packed top-down data would fail here.
    TPixels grey(c.w, c.h, TPixelFormat::L, c.w % 2 == 1, 3);
    std::vector<uint8_t> values(size_t(c.w * c.h));
    // A fixed seed gives the same noise on each run. The unsigned product wraps by definition, and
    // the cast keeps bits 16 to 23.
    for (auto& v : values) v = uint8_t((seed = seed * 1103515245 + 12345) >> 16);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) *grey.At(x, y) = values[size_t(y * c.w + x)];
    StackBlurGray(grey.data, c.r);
    const std::vector<uint8_t> expected = ReferenceBlur(values, c.w, c.h, c.r);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x)
        ASSERT_EQ(*grey.At(x, y), expected[size_t(y * c.w + x)])
            << c.w << "x" << c.h << " r" << c.r << " at " << x << "," << y;
  }
}

TEST(StackBlur, AlphaBlurOfColourPicturesEqualsTheDefinition) {
  // The alpha bytes of 4-byte pixels blur as a mask of their own would;
  // sizes around the blocks of 64 lines, rows of both directions.
  const int sizes[][3] = {{65, 70, 3}, {7, 129, 5}, {130, 2, 1}};
  uint32_t seed = 777;
  for (const auto& c : sizes) {
    const int w = c[0], h = c[1], r = c[2];
    // Here the even width, 130, is the bottom-up one.
    TPixels px(w, h, TPixelFormat::BGRA, w % 2 == 0, 8);
    std::vector<uint8_t> alpha(size_t(w * h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        px.At(x, y)[3] = alpha[size_t(y * w + x)] = uint8_t((seed = seed * 1103515245 + 12345) >> 16);
    // Recolours the picture as well, so only alpha is compared with the reference.
    StackBlur(px.data, r, 0x00FFFFFF, false);
    const std::vector<uint8_t> expected = ReferenceBlur(alpha, w, h, r);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        ASSERT_EQ(px.At(x, y)[3], expected[size_t(y * w + x)]) << w << "x" << h << " at " << x << "," << y;
  }
}

TEST(StackBlur, TheLargestRadiiKeepAFullMaskFull) {
  // The largest sums and products of the 32-bit arithmetic and of the 16-bit one.
  for (int radius : {254, 14}) {
    // Every clamped read is 255 too, so the result must be exactly 255. At radius 254 the product
    // 255 * 65025 * 259 = 4294576125 just fits below 2^32; at radius 14 the sum 255 * 225 = 57375
    // fits in 16 bits.
    TPixels full(300, 70, TPixelFormat::A);
    std::fill(full.bytes.begin(), full.bytes.end(), 255);
    StackBlurGray(full.data, radius);
    EXPECT_TRUE(std::all_of(full.bytes.begin(), full.bytes.end(), [](uint8_t b) { return b == 255; })) << radius;
  }
}

TEST(StackBlur, GreyBlurStaysInsideItsPixelsAndIgnoresOtherSizes) {
  TPixels mask(20, 12, TPixelFormat::A, true, 5);
  std::fill(mask.bytes.begin(), mask.bytes.end(), 0x77);  // padding included
  // Zeroes the pixels but leaves 0x77 in the padding, so a write past a row's end can be seen.
  mask.data.ClearRect({0, 0, 20, 12}, 0);
  mask.data.ClearRect({8, 4, 12, 8}, 0xFF000000);
  StackBlurGray(mask.data, 3);
  // The last byte of the first stored row is padding. Pitch can be negative for bottom-up data,
  // hence the abs.
  EXPECT_EQ(mask.bytes[size_t(std::abs(mask.data.Pitch)) - 1], 0x77);
  // The block is 4 pixels wide and the window 7, so even its inside mixes with zeros. Column 7 is
  // just outside the block but within reach, while (0, 0) is too far away to receive anything.
  EXPECT_GT(*mask.At(9, 5), 0);
  EXPECT_LT(*mask.At(9, 5), 255);
  EXPECT_GT(*mask.At(7, 5), 0);
  EXPECT_EQ(*mask.At(0, 0), 0);

  TPixels unchanged(4, 4, TPixelFormat::BGRA);
  unchanged.data.ClearRect({1, 1, 2, 2}, 0xFFFFFFFF);
  const auto before = unchanged.bytes;
  // Four-byte pixels aren't grey data, so the call must leave each byte as it was.
  StackBlurGray(unchanged.data, 2);
  EXPECT_EQ(unchanged.bytes, before);
  TPixels zero(4, 4, TPixelFormat::L);
  zero.data.ClearRect({1, 1, 2, 2}, 0xFFFFFFFF);
  StackBlurGray(zero.data, 0);
  EXPECT_EQ(*zero.At(1, 1), 255);

  ThxBitmap golden;
  TPixels shadow(32, 20, TPixelFormat::BGRA);
  shadow.data.ClearRect({8, 6, 24, 14}, 0xFF000000);
  // The 16 x 8 block keeps at least 6 pixels to each border, so a radius of 4 fades out fully
  // inside the picture.
  StackBlur(shadow.data, 4, 0x00402010, true);
  test::ToBitmap(shadow.data, golden);
  test::ExpectGolden(golden, "stackblur_r4.png");
}

}  // namespace
}  // namespace zv
