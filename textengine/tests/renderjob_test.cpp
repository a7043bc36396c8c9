// Render job: the layout-to-pixel transform, early clipping, the colour
// blend through a mask, mask combination, clipped blits and path bounds.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "HX.AdvEditRenderAggJob.h"
#include "HX.SysUtils.h"
#include "render_test_items.h"

namespace zv {
namespace {

using test::TTestText;

struct TPixels {
  std::vector<uint8_t> Bytes;
  ThxBitmapData Data;
  TPixels(int W, int H, TPixelFormat Format, uint8_t Fill = 0) : Bytes(size_t(W * H * BitmapPixelFormatBytes(Format)), Fill) {
    Data = ThxBitmapData(Bytes.data(), W * BitmapPixelFormatBytes(Format), W, H, Format);
  }
  uint8_t* At(int X, int Y) { return Data.GetLinePtr(Y) + X * Data.BytesPerPixel; }
};

std::array<int, 4> Blend1(TColor Color, uint8_t Alpha, uint8_t Coverage, std::array<uint8_t, 4> Dest,
                          TPixelFormat Format = TPixelFormat::RGBA) {
  TPixels mask(1, 1, TPixelFormat::L, Coverage), dest(1, 1, Format);
  std::copy(Dest.begin(), Dest.end(), dest.At(0, 0));
  BlendMaskColor(mask.Data, dest.Data, 0, 0, Color, Alpha, ThxRect{}, 0);
  const uint8_t* p = dest.At(0, 0);
  return {p[0], p[1], p[2], p[3]};
}

TEST(RenderJobBlend, ExactIntegerMaths) {
  struct Case {
    TColor Color;
    uint8_t Alpha, Coverage;
    std::array<uint8_t, 4> Dest;
    std::array<int, 4> Expected;
  };
  const Case cases[] = {
      {0xFFFFFF, 255, 128, {0, 0, 0, 0}, {127, 127, 127, 128}},        // premultiplied result on transparent black
      {0xFFFFFF, 255, 255, {0, 0, 0, 0}, {255, 255, 255, 255}},
      {0xFFFFFF, 0, 255, {10, 20, 30, 40}, {10, 20, 30, 40}},          // alpha 0: w is 0
      {0x000000, 255, 128, {255, 255, 255, 255}, {127, 127, 127, 255}},  // floor of a negative step
      {0x0000FF, 128, 255, {0, 0, 255, 255}, {127, 0, 127, 255}},      // w = (129 * 255) div 256 = 128; -127.5 floors to -128
      {0xFFFFFF, 255, 0, {1, 2, 3, 4}, {1, 2, 3, 4}},                  // no coverage, no change
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Blend1(c.Color, c.Alpha, c.Coverage, c.Dest), c.Expected) << std::hex << c.Color << " a" << std::dec
                                                                        << int(c.Alpha) << " m" << int(c.Coverage);
  }
  // The colour bytes follow the destination's channel order.
  EXPECT_EQ(Blend1(0x0000FF, 255, 255, {0, 0, 0, 0}, TPixelFormat::RGBA), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(Blend1(0x0000FF, 255, 255, {0, 0, 0, 0}, TPixelFormat::BGRA), (std::array<int, 4>{0, 0, 255, 255}));
}

TEST(RenderJobBlend, ClipsToTheDestinationAndToTheClipRectangle) {
  TPixels mask(4, 1, TPixelFormat::L, 255);
  for (int mode : {0, 1, 2}) {
    TPixels dest(3, 1, TPixelFormat::BGRA);
    BlendMaskColor(mask.Data, dest.Data, -1, 0, 0xFFFFFF, 255, ThxRect{1, 0, 3, 1}, mode);
    // Mask pixel i lands on destination pixel i - 1; the clip is in mask pixels 1 and 2.
    std::vector<int> alphas{dest.At(0, 0)[3], dest.At(1, 0)[3], dest.At(2, 0)[3]};
    const std::vector<int> expected = mode == 0 ? std::vector<int>{255, 255, 255}
                                      : mode == 1 ? std::vector<int>{0, 0, 255}
                                                  : std::vector<int>{255, 255, 0};
    EXPECT_EQ(alphas, expected) << "mode " << mode;
  }
}

// The blend one pixel at a time, as the reference the row blender must match
// byte for byte.
void ReferenceBlendMaskColor(const ThxBitmapData& Mask, const ThxBitmapData& Dest, int32_t X, int32_t Y,
                             TColor Color, uint8_t Alpha, const ThxRect& ClipRect, int32_t ClipMode) {
  int32_t sx = 0, sy = 0, w = Mask.Width, h = Mask.Height;
  ClipBlitRect(Dest, Mask, X, Y, sx, sy, w, h);
  if (w < 1 || h < 1) return;
  const TColor rgb = ColorToRGB(Color);
  uint8_t c[3] = {uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16)};
  if (Dest.PixelFormat() == TPixelFormat::BGRA) std::swap(c[0], c[2]);
  for (int32_t row = 0; row < h; ++row) {
    const int32_t my = sy + row;
    for (int32_t i = 0; i < w; ++i) {
      const uint8_t m = Mask.GetLinePtr(my)[sx + i];
      if (m == 0) continue;
      const int32_t mx = sx + i;
      const bool inside = my >= ClipRect.Top && my < ClipRect.Bottom && mx >= ClipRect.Left && mx < ClipRect.Right;
      if (ClipMode != 0 && (ClipMode == 1 ? inside : !inside)) continue;
      BlendPixel(Dest.GetLinePtr(Y + row) + intptr_t(X + i) * 4, c, Alpha, m);
    }
  }
}

TEST(RenderJobBlend, RowBlenderMatchesThePixelReferenceOverRandomMasks) {
  std::mt19937 rnd(1163);
  const auto byte = [&] { return uint8_t(rnd() & 0xFF); };
  for (int round = 0; round < 400; ++round) {
    const int mw = 1 + int(rnd() % 70), mh = 1 + int(rnd() % 5);
    TPixels mask(mw, mh, TPixelFormat::L);
    // Runs of empty, full and partial coverage, as glyph masks have.
    for (size_t i = 0; i < mask.Bytes.size();) {
      const size_t run = 1 + rnd() % 24;
      const int kind = int(rnd() % 4);
      for (size_t k = 0; k < run && i < mask.Bytes.size(); ++k, ++i)
        mask.Bytes[i] = kind == 0 ? 0 : kind == 1 ? 255 : byte();
    }
    const TPixelFormat format = round % 2 ? TPixelFormat::BGRA : TPixelFormat::RGBA;
    TPixels dest(1 + int(rnd() % 80), 1 + int(rnd() % 6), format);
    for (auto& b : dest.Bytes) b = rnd() % 3 == 0 ? 0 : byte();
    TPixels expected(dest.Data.Width, dest.Data.Height, format);
    expected.Bytes = dest.Bytes;
    const uint8_t alphas[] = {255, 0, 1, 127, 128, 254, byte()};
    const uint8_t alpha = alphas[rnd() % std::size(alphas)];
    const TColor color = TColor(rnd() & 0xFFFFFF);
    const int32_t x = int32_t(rnd() % 100) - 20, y = int32_t(rnd() % 8) - 2;
    const int32_t left = int32_t(rnd() % 80) - 5;
    const ThxRect clip{left, int32_t(rnd() % 6) - 1, left + int32_t(rnd() % 60) - 10, int32_t(rnd() % 7)};
    const int32_t mode = int32_t(rnd() % 3);
    ReferenceBlendMaskColor(mask.Data, expected.Data, x, y, color, alpha, clip, mode);
    BlendMaskColor(mask.Data, dest.Data, x, y, color, alpha, clip, mode);
    ASSERT_EQ(dest.Bytes, expected.Bytes) << "round " << round << " alpha " << int(alpha) << " mode " << mode;
  }
}

TEST(RenderJobBlend, EveryRowBlenderVariantMatchesThePixelBlend) {
  // Rows of every length around the step widths, at odd offsets, with runs
  // of empty, full and partial coverage (whole steps of each included).
  std::mt19937 rnd(2163);
  const auto byte = [&] { return uint8_t(rnd() & 0xFF); };
  const std::vector<TaeBlendMaskRowVariant> variants = BlendMaskRowVariants();
  ASSERT_GE(variants.size(), 1u);
  for (int round = 0; round < 600; ++round) {
    const int count = round < 100 ? round : int(rnd() % 300);
    const int offset = int(rnd() % 7);
    std::vector<uint8_t> mask(size_t(count + offset));
    for (size_t i = 0; i < mask.size();) {
      const size_t run = 1 + rnd() % 40;
      const int kind = int(rnd() % 4);
      for (size_t k = 0; k < run && i < mask.size(); ++k, ++i) mask[i] = kind == 0 ? 0 : kind == 1 ? 255 : byte();
    }
    std::vector<uint8_t> dest(size_t(count + offset) * 4 + 4);
    for (auto& b : dest) b = rnd() % 4 == 0 ? 0 : rnd() % 4 == 0 ? 255 : byte();
    const uint8_t alphas[] = {255, 255, 0, 1, 127, 128, 254, byte()};
    const uint8_t alpha = alphas[rnd() % std::size(alphas)];
    const uint8_t color[3] = {byte(), byte(), byte()};
    std::vector<uint8_t> expected = dest;
    for (int i = 0; i < count; ++i)
      if (mask[size_t(offset + i)] != 0)
        BlendPixel(expected.data() + (offset + i) * 4, color, alpha, mask[size_t(offset + i)]);
    for (const TaeBlendMaskRowVariant& v : variants) {
      std::vector<uint8_t> got = dest;
      v.Blend(got.data() + offset * 4, mask.data() + offset, count, color, alpha);
      ASSERT_EQ(got, expected) << v.Name << " round " << round << " count " << count << " alpha " << int(alpha);
    }
  }
}

TEST(RenderJobBlend, RowBlenderMatchesEveryCoverageAlphaAndDestination) {
  // Every coverage against every destination channel value, for every alpha
  // and a few colours, through every variant: one row of 256 coverages per
  // destination value (its alpha byte running the other way).
  TPixels mask(256, 1, TPixelFormat::L);
  for (int m = 0; m < 256; ++m) mask.Bytes[size_t(m)] = uint8_t(m);
  const std::vector<TaeBlendMaskRowVariant> variants = BlendMaskRowVariants();
  for (int alpha = 0; alpha < 256; ++alpha) {
    for (TColor color : {TColor(0x000000), TColor(0xFFFFFF), TColor(0x80FF01)}) {
      const uint8_t c[3] = {uint8_t(color), uint8_t(color >> 8), uint8_t(color >> 16)};
      for (int value = 0; value < 256; value += 3) {
        TPixels dest(256, 1, TPixelFormat::RGBA, uint8_t(value));
        for (int i = 0; i < 256; ++i) dest.At(i, 0)[3] = uint8_t(255 - value);
        TPixels expected(256, 1, TPixelFormat::RGBA);
        expected.Bytes = dest.Bytes;
        ReferenceBlendMaskColor(mask.Data, expected.Data, 0, 0, color, uint8_t(alpha), ThxRect{}, 0);
        for (const TaeBlendMaskRowVariant& v : variants) {
          std::vector<uint8_t> got = dest.Bytes;
          v.Blend(got.data(), mask.Bytes.data(), 256, c, uint8_t(alpha));
          ASSERT_EQ(got, expected.Bytes) << v.Name << " alpha " << alpha << " value " << value;
        }
      }
    }
  }
}

TEST(RenderJobMasks, CombineModes) {
  auto make = [](std::initializer_list<uint8_t> v, int w) {
    auto p = std::make_unique<TPixels>(w, int(v.size()) / w, TPixelFormat::L);
    std::copy(v.begin(), v.end(), p->Bytes.begin());
    return p;
  };
  auto src = make({200, 50}, 2);
  auto dst = make({100, 100, 100, 100, 100, 100}, 3);  // 3 x 2
  CombineMasks(src->Data, dst->Data, 1, 0, cmMax);
  EXPECT_EQ(dst->Bytes, (std::vector<uint8_t>{100, 200, 100, 100, 100, 100}));
  CombineMasks(src->Data, dst->Data, 1, 0, cmKnockOut);
  EXPECT_EQ(dst->Bytes, (std::vector<uint8_t>{100, 55, 100, 100, 100, 100}));
  CombineMasks(src->Data, dst->Data, 1, 1, cmIntersect);
  EXPECT_EQ(dst->Bytes, (std::vector<uint8_t>{0, 0, 0, 0, 100, 50})) << "outside the overlap becomes 0";
  auto dst2 = make({9, 9, 9, 9}, 2);
  CombineMasks(src->Data, dst2->Data, 5, 5, cmIntersect);
  EXPECT_EQ(dst2->Bytes, (std::vector<uint8_t>{0, 0, 0, 0})) << "no overlap clears all";

  auto dst3 = make({10, 10}, 2);
  CombineMaskScaled(src->Data, dst3->Data, 0, 0, 127);
  EXPECT_EQ(dst3->Bytes, (std::vector<uint8_t>{100, 25}));  // (128 * 200) div 256, max(10, 25)
}

TEST(RenderJobMasks, WideMasksCombineAsTheirDefinitionAtEveryPlace) {
  // Masks wide enough for the vector loops, placed partly outside the
  // destination on every side, against the definition pixel by pixel.
  std::mt19937 rnd(2165);
  for (int round = 0; round < 300; ++round) {
    TPixels src(1 + int(rnd() % 90), 1 + int(rnd() % 6), TPixelFormat::L);
    TPixels dst(1 + int(rnd() % 90), 1 + int(rnd() % 6), TPixelFormat::L);
    for (auto& b : src.Bytes) b = rnd() % 3 == 0 ? 0 : uint8_t(rnd());
    for (auto& b : dst.Bytes) b = rnd() % 3 == 0 ? 255 : uint8_t(rnd());
    const int32_t x = int32_t(rnd() % 120) - 60, y = int32_t(rnd() % 10) - 5;
    const int mode = int(rnd() % 4);  // the three modes, then the scaled combination
    const uint8_t alpha = uint8_t(rnd());
    std::vector<uint8_t> expected = dst.Bytes;
    for (int dy = 0; dy < dst.Data.Height; ++dy) {
      for (int dx = 0; dx < dst.Data.Width; ++dx) {
        uint8_t& d = expected[size_t(dy * dst.Data.Width + dx)];
        const int sx = dx - x, sy = dy - y;
        const bool inside = sx >= 0 && sy >= 0 && sx < src.Data.Width && sy < src.Data.Height;
        if (!inside) {
          if (mode == cmIntersect) d = 0;
          continue;
        }
        const int s = *src.At(sx, sy);
        d = uint8_t(mode == cmMax        ? std::max<int>(d, s)
                    : mode == cmKnockOut ? std::min<int>(d, 255 - s)
                    : mode == cmIntersect ? std::min<int>(d, s)
                                          : std::max<int>(d, ((alpha + 1) * s) / 256));
      }
    }
    if (mode == 3)
      CombineMaskScaled(src.Data, dst.Data, x, y, alpha);
    else
      CombineMasks(src.Data, dst.Data, x, y, mode);
    ASSERT_EQ(dst.Bytes, expected) << "round " << round << " mode " << mode << " at " << x << "," << y;
  }
}

TEST(RenderJobMasks, ClipBlitRectAndPathPixelBounds) {
  TPixels dest(10, 8, TPixelFormat::L), src(6, 5, TPixelFormat::L);
  int32_t x = -2, y = 6, sx = -1, sy = -1, w = 6, h = 5;
  ClipBlitRect(dest.Data, src.Data, x, y, sx, sy, w, h);
  EXPECT_EQ((std::array<int, 6>{x, y, sx, sy, w, h}), (std::array<int, 6>{0, 6, 2, 0, 4, 2}));

  TaeAggPath path;
  ThxRect r{1, 1, 1, 1};
  PathPixelBounds(path, {}, r, 0, 1);
  EXPECT_EQ(r, ThxRect{}) << "no vertices, no bounds";
  path.move_to(1, 2);
  path.line_to(5, 2);
  path.line_to(5, 6);
  path.close_polygon();
  PathPixelBounds(path, ThxPointF{0.25f, 10}, r, 1, 2);
  // left Floor((1-1)*2 - 0.5 + 0.25), top Floor(1*2 - 0.5 + 10), right Ceil(6*2 + 0.5 + 0.25), bottom Ceil(14 + 0.5 + 10)
  EXPECT_EQ(r, (ThxRect{-1, 11, 13, 25}));

  // Far beyond the 32-bit range the edges saturate instead of wrapping, so the
  // rectangle keeps its orientation and its width still fits an integer.
  PathPixelBounds(path, ThxPointF{-3e12f, -4e12f}, r, 0, 1e12);
  EXPECT_LT(r.Left, -1000000000);
  EXPECT_GT(r.Right, 1000000000);
  EXPECT_LT(r.Top, -1000000000);
  EXPECT_GT(r.Bottom, 1000000000);
  EXPECT_GT(r.Width(), 0);
  EXPECT_GT(r.Height(), 0);
}

TEST(RenderJob, TransformEarlyClipAndDestinationFormat) {
  TTestText text;
  TaeTextAttributes& attrs = text.NewAttributes();
  TaeRenderBitmapCache cache;
  TPixels dest(100, 100, TPixelFormat::BGRA);
  {
    TaeRenderJob job(text, 2.0, ThxPointF{10, 20}, false, text.DPI, cache, dest.Data, false, false, {});
    EXPECT_EQ(job.MapToPixels({5, 5}), (ThxPointF{20, 30}));
  }
  // Items beside the visible area: 4 units away is in the 5-unit margin, 6 is not.
  text.AddRun(attrs, u"near", 0, 30);
  text.AddRun(attrs, u"far", 0, 60);
  auto placeLeftOfView = [&](int run, float gap) {
    TaeFormatterItemData& d = *text.Runs[size_t(run)]->Data();
    d.Left = -gap - d.Width - d.Height;  // the formatter's clip test grows by the height
  };
  placeLeftOfView(0, 4);
  placeLeftOfView(1, 6);
  TaeRenderJob clipped(text, 1.0, ThxPointF{0, 0}, false, text.DPI, cache, dest.Data, true, false, {});
  ASSERT_EQ(clipped.Items().size(), 1u);
  EXPECT_EQ(clipped.Items()[0]->GetText(), u"near");
  TaeRenderJob all(text, 1.0, ThxPointF{0, 0}, false, text.DPI, cache, dest.Data, false, false, {});
  EXPECT_EQ(all.Items().size(), 2u);

  // At scale 2 the visible layout area starts at -origin / scale: an item at
  // layout x 100 is on a 100-pixel destination whose origin is -200.
  TaeFormatterItemData& d0 = *text.Runs[0]->Data();
  d0.Left = 110;
  d0.Top = 0;
  TaeRenderJob scaled(text, 2.0, ThxPointF{-200, 0}, false, text.DPI, cache, dest.Data, true, false, {});
  ASSERT_EQ(scaled.Items().size(), 1u);
  EXPECT_EQ(scaled.Items()[0]->GetText(), u"near");

  TPixels gray(4, 4, TPixelFormat::L);
  try {
    TaeRenderJob bad(text, 1.0, {}, false, text.DPI, cache, gray.Data, false, false, {});
    FAIL() << "an 8-bit destination is refused";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Unsupported destination composition pixel format.");
  }
}

TEST(RenderJob, SelectionAndRasterBounds) {
  TTestText text;
  text.SelFirst = 2;
  text.SelLast = 4;
  TaeRenderBitmapCache cache;
  TPixels dest(10, 10, TPixelFormat::RGBA);
  TaeRenderJob job(text, 1.0, {}, false, text.DPI, cache, dest.Data, false, false, {});
  EXPECT_TRUE(job.SelectionExists());
  job.UpdateRasterBounds(ThxRect{});
  EXPECT_EQ(job.RasterBounds(), ThxRect{});
  job.UpdateRasterBounds(ThxRect{5, 5, 8, 8});
  job.UpdateRasterBounds(ThxRect{-3, 6, 2, 20});
  EXPECT_EQ(job.RasterBounds(), (ThxRect{-3, 5, 8, 20}));
  EXPECT_EQ(job.RasterBoundsNoEffects(), ThxRect{});
  text.SelFirst = -1;
  TaeRenderJob none(text, 1.0, {}, false, text.DPI, cache, dest.Data, false, false, {});
  EXPECT_FALSE(none.SelectionExists());
}

// Held-back composition against its definition: the clear of the whole
// destination, then each blend at once in the order queued. Destinations
// span many bands (tall and wide, either pitch), masks overlap, cross band
// edges and reach past the destination, with every clip mode.
TEST(RenderJob, HeldBackCompositionEqualsClearThenEachBlendAtOnce) {
  TTestText text;
  TaeRenderBitmapCache cache;
  std::mt19937 rnd(2163);
  const auto byte = [&] { return uint8_t(rnd() & 0xFF); };
  // The last rounds are full frames, which the worker pool composes in
  // steps: masks anywhere, then a clear with no mask, then many masks
  // crowded into a few rows, so that steps of one band lie beside steps of
  // rows that are only cleared.
  constexpr int kFrames = 60, kBareFrame = 64, kCrowdedFrame = 65;
  for (int round = 0; round <= kCrowdedFrame; ++round) {
    const bool frame = round >= kFrames;
    const int w = frame ? 1920 - round % 2 : 1 + int(rnd() % 700), h = frame ? 1080 + round % 3 : 1 + int(rnd() % 300);
    const TPixelFormat format = round % 2 ? TPixelFormat::BGRA : TPixelFormat::RGBA;
    TPixels dest(w, h, format), expected(w, h, format);
    for (auto& b : dest.Bytes) b = byte();
    expected.Bytes = dest.Bytes;
    if (round % 3 == 0) {
      dest.Data.Flip();
      expected.Data.Flip();
    }
    const bool clear = round % 4 != 3;
    const uint8_t clearBytes[4] = {byte(), byte(), byte(), uint8_t(round % 5 == 0 ? 0 : byte())};
    TaeRenderJob job(text, 1.0, {}, false, text.DPI, cache, dest.Data, false, false, {});
    if (clear) {
      job.DeferClear(clearBytes);
      FillBitmapDataRect(expected.Data, expected.Data.Bounds(), clearBytes);
    }
    const int masks = round == kBareFrame ? 0 : round == kCrowdedFrame ? 40 : 1 + int(rnd() % 12);
    for (int k = 0; k < masks; ++k) {
      IaeCachedBitmapPtr mask = NewCachedMask8(ThxRect{0, 0, 1 + int(rnd() % 200), 1 + int(rnd() % 120)}, 0);
      const ThxBitmapData& bits = mask->GetBitmapData();
      for (int32_t y = 0; y < bits.Height; ++y)
        for (int32_t x = 0; x < bits.Width; ++x) {
          const int kind = int((x / 7 + y / 5 + k) % 4);
          bits.GetLinePtr(y)[x] = kind == 0 ? 0 : kind == 1 ? 255 : byte();
        }
      const int32_t x = int32_t(rnd() % uint32_t(w + 60)) - 40;
      const int32_t y = round == kCrowdedFrame ? 500 + int32_t(rnd() % 40) : int32_t(rnd() % uint32_t(h + 60)) - 40;
      const uint8_t alphas[] = {255, 0, 1, 160, byte()};
      const uint8_t alpha = alphas[rnd() % std::size(alphas)];
      const TColor color = TColor(rnd() & 0xFFFFFF);
      const int32_t left = int32_t(rnd() % 200) - 10, top = int32_t(rnd() % 120) - 10;
      const ThxRect clip{left, top, left + int32_t(rnd() % 120), top + int32_t(rnd() % 80)};
      const int32_t mode = int32_t(rnd() % 3);
      job.QueueBlendMaskColor(mask, x, y, color, alpha, clip, mode);
      BlendMaskColor(bits, expected.Data, x, y, color, alpha, clip, mode);
    }
    if (clear) {
      EXPECT_TRUE(job.CompositionPending());
    }
    job.ComposePending();
    EXPECT_FALSE(job.CompositionPending());
    ASSERT_EQ(dest.Bytes, expected.Bytes) << "round " << round << " " << w << "x" << h;
  }
}

}  // namespace
}  // namespace zv
