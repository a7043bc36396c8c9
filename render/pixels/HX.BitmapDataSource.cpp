/*
 * Fills in the view over borrowed pixels: the constructors reduce a source to an address, a signed
 * pitch, a size and a format, and nothing here allocates or frees pixel memory. A clear clips its
 * rectangle, premultiplies the colour, turns it once into the format's bytes and copies those
 * across the rows. The drawing calls instead put a temporary AGG canvas over the same memory. All
 * of them rely on BytesPerPixel agreeing with the format and on line addresses computed with the
 * signed pitch.
 */
#include "HX.BitmapDataSource.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "HX.Agg2DBase.h"
#include "HX.SysUtils.h"

namespace zv {

namespace {

// Low byte first whatever the processor, and p needs no alignment.
void Store16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

void StoreFloat(uint8_t* p, float v) { std::memcpy(p, &v, sizeof v); }

// The weights add up to 1000 and the 500 rounds to nearest, so white stays 255 and pure red gives
// (76245 + 500) / 1000 = 76.
uint8_t Luminance(uint8_t r, uint8_t g, uint8_t b) { return uint8_t((r * 299 + g * 587 + b * 114 + 500) / 1000); }

// Bytes per pixel of the canvas that a format is drawn with.
int AggPixelBytes(TAggPixelFormat format) { return format == TAggPixelFormat::pfGray ? 1 : 4; }

}  // namespace

ThxBitmapData::ThxBitmapData(void* AData, int32_t APitch, int32_t AWidth, int32_t AHeight,
                             TPixelFormat APixelFormat)
    : Data(static_cast<uint8_t*>(AData)), Pitch(APitch), Width(AWidth), Height(AHeight) {
  SetPixelFormat(APixelFormat);
  DataPtrResetToTop();
}

// Only the address is kept, so the view is valid no longer than the mapping it was made from.
ThxBitmapData::ThxBitmapData(const TBitmapData& BitmapData)
    : ThxBitmapData(BitmapData.Data, BitmapData.Pitch, BitmapData.Width, BitmapData.Height,
                    BitmapData.PixelFormat) {}

ThxBitmapData::ThxBitmapData(IhxBitmapDataSource& Source) {
  void* data = nullptr;
  int32_t pitch = 0, height = 0, width = 0;
  TPixelFormat format = TPixelFormat::None;
  // The source answers height before width, while the constructor below takes width first. Both
  // are int32_t, so a swap would compile unnoticed.
  Source.GetBitmapDataInfo(data, pitch, format, height, width);
  *this = ThxBitmapData(data, pitch, width, height, format);
}

ThxBitmapData::ThxBitmapData(TBitmapSurface& Source)
    : ThxBitmapData(Source.Bits(), Source.Pitch(), Source.Width(), Source.Height(), Source.PixelFormat()) {}

ThxBitmapData ThxBitmapData::CreateBGR(void* AData, int32_t APitch, int32_t AWidth, int32_t AHeight) {
  return ThxBitmapData(AData, APitch, AWidth, AHeight, TPixelFormat::BGR);
}

ThxBitmapData ThxBitmapData::CreateFromScanLines(void* ScanLine0, void* ScanLine1, int32_t AWidth,
                                                 int32_t AHeight, TPixelFormat APixelFormat) {
  if (AWidth == 0 || AHeight == 0) throw Exception("Invalid bitmap data.");
  int32_t pitch = 0;
  if (AHeight > 1 && AWidth > 0)
    pitch = int32_t(static_cast<uint8_t*>(ScanLine1) - static_cast<uint8_t*>(ScanLine0));
  return ThxBitmapData(ScanLine0, pitch, AWidth, AHeight, APixelFormat);
}

// Changes format and pixel size together; setting FPixelFormat alone would leave addressing and
// fills working with the old size.
void ThxBitmapData::SetPixelFormat(TPixelFormat format) {
  FPixelFormat = format;
  BytesPerPixel = BitmapPixelFormatBytes(format);
}

void ThxBitmapData::Flip() {
  if (Height > 0) Data = LineAddress(Height - 1);
  Pitch = -Pitch;
  DataPtrResetToTop();
}

void ThxBitmapData::Clear(TAlphaColor AColor) { ClearRect(Bounds(), AColor); }

void ThxBitmapData::ClearRect(ThxRect R, TAlphaColor AColor) {
  R.Left = std::max(R.Left, 0);
  R.Top = std::max(R.Top, 0);
  R.Right = std::min(R.Right, Width);
  R.Bottom = std::min(R.Bottom, Height);
  // A rectangle wholly outside would be inverted after the clipping; raising the far edges makes
  // it empty instead. With Width 100, a span of 120 to 150 becomes 120 to 100, then 120 to 120,
  // and nothing is filled.
  R.Bottom = std::max(R.Bottom, R.Top);
  R.Right = std::max(R.Right, R.Left);
  if (R.Right < 0 || R.Top < 0 || R.Left > Width || R.Top > Height || RectIsEmpty(R)) return;
  // Room for the largest pixel, the four floats of RGBA32F.
  uint8_t bytes[16];
  // The conversion expects a premultiplied colour, so that happens here, once. A format it does
  // not know leaves the pixels as they were.
  if (!AlphaColorToPixelBytes(PremultiplyAlphaColor(AColor), FPixelFormat, bytes)) return;
  FillBitmapDataRect(*this, R, bytes);
}

bool AlphaColorToPixelBytes(TAlphaColor c, TPixelFormat format, uint8_t* p) {
  const uint8_t a = AlphaOf(c), r = RedOf(c), g = GreenOf(c), b = BlueOf(c);
  switch (format) {
    case TPixelFormat::BGRA: p[0] = b, p[1] = g, p[2] = r, p[3] = a; return true;
    case TPixelFormat::RGBA: p[0] = r, p[1] = g, p[2] = b, p[3] = a; return true;
    // The fourth byte is forced to 255 while the colour stays premultiplied, so a translucent
    // colour is stored as it would look over black.
    case TPixelFormat::BGRX: p[0] = b, p[1] = g, p[2] = r, p[3] = 255; return true;
    case TPixelFormat::RGBX: p[0] = r, p[1] = g, p[2] = b, p[3] = 255; return true;
    case TPixelFormat::BGR: p[0] = b, p[1] = g, p[2] = r; return true;
    case TPixelFormat::RGB: p[0] = r, p[1] = g, p[2] = b; return true;
    case TPixelFormat::A: p[0] = a; return true;
    case TPixelFormat::L: p[0] = Luminance(r, g, b); return true;
    case TPixelFormat::LA: p[0] = Luminance(r, g, b), p[1] = a; return true;
    // Multiplying by 257 repeats the byte in both halves, so 0 stays 0 and 255 becomes exactly
    // 65535.
    case TPixelFormat::L16: Store16(p, uint16_t(Luminance(r, g, b) * 257)); return true;
    // The narrow formats keep the high bits of each channel and drop the rest without rounding.
    case TPixelFormat::BGR_565: Store16(p, uint16_t((r >> 3) << 11 | (g >> 2) << 5 | b >> 3)); return true;
    case TPixelFormat::BGR5_A1:
      // One bit of alpha: 128 and above sets it, 127 and below clears it.
      Store16(p, uint16_t((a >> 7) << 15 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3));
      return true;
    case TPixelFormat::BGR5: Store16(p, uint16_t(1 << 15 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3)); return true;
    case TPixelFormat::BGRA4: Store16(p, uint16_t((a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4)); return true;
    case TPixelFormat::RGBA16:
      Store16(p, uint16_t(r * 257)), Store16(p + 2, uint16_t(g * 257));
      Store16(p + 4, uint16_t(b * 257)), Store16(p + 6, uint16_t(a * 257));
      return true;
    case TPixelFormat::R32F: StoreFloat(p, r / 255.0f); return true;
    case TPixelFormat::RGBA32F:
      StoreFloat(p, r / 255.0f), StoreFloat(p + 4, g / 255.0f);
      StoreFloat(p + 8, b / 255.0f), StoreFloat(p + 12, a / 255.0f);
      return true;
    default: return false;
  }
}

namespace {

// Blocks from this size on are filled by the store loop below.
constexpr size_t kStreamFillBytes = 4096;
// How far ahead of the stores the lines are asked for.
constexpr size_t kFillAheadBytes = 4096;

// Bytes bytes at P of a pattern that repeats every 4 bytes (a pixel of 1, 2
// or 4 bytes): 64-byte steps of vector stores, each asking for the line
// 4 KiB ahead, so that many lines are on their way at once. A frame that is
// no longer in the cache fills about 1.5 times as fast as by memset, whose
// string stores wait for one line after another.
void FillRepeating4(uint8_t* P, size_t Bytes, const uint8_t* Pattern4) {
  // The aligned load below needs the 16-byte alignment; the destination may lie anywhere, as its
  // stores are unaligned ones.
  alignas(16) uint8_t pattern[64];
  for (size_t i = 0; i < sizeof pattern; ++i) pattern[i] = Pattern4[i % 4];
  size_t i = 0;
#if defined(__x86_64__)
  const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(pattern));
  const auto step = [&](size_t at) {
    for (size_t k = 0; k < 64; k += 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(P + at + k), v);
  };
  // The bound keeps the prefetched line inside the block. For 4160 bytes this loop runs once and
  // the next one stores the remaining 4096.
  for (; i + kFillAheadBytes + 64 <= Bytes; i += 64) {
    __builtin_prefetch(P + i + kFillAheadBytes, 1, 3);
    step(i);
  }
  for (; i + 64 <= Bytes; i += 64) step(i);
#endif
  // Writes the tail, or the whole block where there are no vector stores, with the last copy cut
  // to what is left. i is a multiple of 64 here, so the pattern continues in phase.
  for (; i < Bytes; i += 64) std::memcpy(P + i, pattern, std::min<size_t>(64, Bytes - i));
}

}  // namespace

void FillBitmapDataRect(const ThxBitmapData& Data, const ThxRect& R, const uint8_t* px) {
  const int bpp = Data.BytesPerPixel;
  if (bpp <= 0 || RectIsEmpty(R)) return;
  // A pixel whose bytes are all equal can be filled bytewise whatever its size, which lets 3-, 8-
  // and 16-byte pixels use memset too.
  const bool allZero = std::all_of(px, px + bpp, [](uint8_t b) { return b == 0; });
  const bool allFull = std::all_of(px, px + bpp, [](uint8_t b) { return b == 255; });
  const size_t rowBytes = size_t(R.Width()) * size_t(bpp);
  const size_t pitch = size_t(Data.Pitch < 0 ? -intptr_t(Data.Pitch) : intptr_t(Data.Pitch));
  const bool repeats4 = bpp == 1 || bpp == 2 || bpp == 4;
  uint8_t pattern4[4];
  // A 2-byte pixel a b becomes a b a b. For 3 bytes the result would not repeat correctly, and
  // repeats4 keeps it from being used.
  for (int i = 0; i < 4; ++i) pattern4[i] = px[i % bpp];
  // A byte run: one pass of the store loop when it is large, memset or the
  // pixel copies otherwise.
  const auto fillRun = [&](uint8_t* p, size_t bytes) {
    if (repeats4 && bytes >= kStreamFillBytes)
      FillRepeating4(p, bytes, pattern4);
    else if (allZero || allFull)
      std::memset(p, allZero ? 0 : 255, bytes);
    else
      for (size_t x = 0; x < bytes; x += size_t(bpp)) std::memcpy(p + x, px, size_t(bpp));
  };
  // Equal row length and pitch mean there is no padding or neighbouring data between rows that a
  // single run would overwrite. A full 100 x 50 BGRA view with pitch 400 is one run of 20000
  // bytes.
  if ((repeats4 || allZero || allFull) && R.Left == 0 && rowBytes == pitch) {
    // Whole rows that follow each other in memory: one block, from its lowest address.
    uint8_t* low = Data.LineAddress(Data.Pitch < 0 ? R.Bottom - 1 : R.Top);
    fillRun(low, pitch * size_t(R.Height()));
    return;
  }
  // The signed offsets make this work for bottom-up memory too, where following rows lie at lower
  // addresses.
  uint8_t* first = Data.LineAddress(R.Top) + intptr_t(R.Left) * bpp;
  fillRun(first, rowBytes);
  // The other rows are copies of the first.
  for (int y = R.Top + 1; y < R.Bottom; ++y)
    std::memcpy(Data.LineAddress(y) + intptr_t(R.Left) * bpp, first, rowBytes);
}

TPixelFormat BitmapDataFormatFromVCL(TVCLPixelFormat format) {
  switch (format) {
    case TVCLPixelFormat::pf8bit: return TPixelFormat::A;
    case TVCLPixelFormat::pf24bit: return TPixelFormat::BGR;
    default: return TPixelFormat::BGRA;
  }
}

// Not an exact inverse of the map above: L goes out as pf8bit and comes back as A.
TVCLPixelFormat BitmapDataFormatToVCL(TPixelFormat format) {
  switch (format) {
    case TPixelFormat::BGR: return TVCLPixelFormat::pf24bit;
    case TPixelFormat::L:
    case TPixelFormat::A: return TVCLPixelFormat::pf8bit;
    default: return TVCLPixelFormat::pf32bit;
  }
}

// The answer can differ in pixel size from the data: BGR gets the 4-byte pfRGBA, and AttachTo then
// declines it.
TAggPixelFormat BitmapDataFormatToAgg(TPixelFormat format) {
  switch (format) {
    case TPixelFormat::BGRA:
    case TPixelFormat::BGRX: return TAggPixelFormat::pfBGRA;
    case TPixelFormat::L:
    case TPixelFormat::A: return TAggPixelFormat::pfGray;
    default: return TAggPixelFormat::pfRGBA;
  }
}

// A canvas draws whole 4-byte or 1-byte pixels; data of any other pixel size
// (3-byte BGR, 16-bit formats) is left unattached so that nothing is written
// past its pixels.
void ThxBitmapData::AttachTo(TAgg2D& Agg) const {
  if (BytesPerPixel != AggPixelBytes(Agg.PixelFormat())) {
    Agg.Attach(nullptr, 0, 0, 0);
    return;
  }
  Agg.Attach(LowestAddress(), Width, Height, Pitch);
}

// The canvas draws straight into the viewed memory, so nothing is copied back when it goes away.
// The const covers the view's fields, not the pixels.
void ThxBitmapData::DrawLine(TAlphaColor aColor, float x0, float y0, float x1, float y1) const {
  ThxAgg2DBase agg(BitmapDataFormatToAgg(FPixelFormat));
  AttachTo(agg);
  agg.DrawLine(ThxAgg2DBase::ColorToAggColor(aColor), x0, y0, x1, y1, 1);
}

void ThxBitmapData::DrawRectangle(TAlphaColor BorderColor, TAlphaColor FillColor, const ThxRect& R,
                                  float LineWidth, float CornerRadius) const {
  ThxAgg2DBase agg(BitmapDataFormatToAgg(FPixelFormat));
  AttachTo(agg);
  agg.DrawRectangle(ThxAgg2DBase::ColorToAggColor(BorderColor), ThxAgg2DBase::ColorToAggColor(FillColor),
                    ThxRectF{float(R.Left), float(R.Top), float(R.Right), float(R.Bottom)}, LineWidth,
                    CornerRadius);
}

void ThxBitmapData::DrawCircle(TAlphaColor BorderColor, TAlphaColor FillColor, const ThxRect& R,
                               float LineWidth) const {
  ThxAgg2DBase agg(BitmapDataFormatToAgg(FPixelFormat));
  AttachTo(agg);
  agg.DrawCircle(ThxAgg2DBase::ColorToAggColor(BorderColor), ThxAgg2DBase::ColorToAggColor(FillColor),
                 ThxRectF{float(R.Left), float(R.Top), float(R.Right), float(R.Bottom)}, LineWidth);
}

void ThxBitmapData::DrawPolygon(TAlphaColor BorderColor, TAlphaColor FillColor, const std::vector<TPixPoint>& Points,
                                float LineWidth) const {
  ThxAgg2DBase agg(BitmapDataFormatToAgg(FPixelFormat));
  AttachTo(agg);
  agg.DrawPolygon(ThxAgg2DBase::ColorToAggColor(BorderColor), ThxAgg2DBase::ColorToAggColor(FillColor), Points,
                  LineWidth);
}

// One open stroke through the three points (the two lines of DrawLine joined
// in a single path, with its half-pixel offset).
void ThxBitmapData::DrawCaret(TAlphaColor aColor, ThxPointF pt1, ThxPointF pt2, ThxPointF pt3) const {
  ThxAgg2DBase agg(BitmapDataFormatToAgg(FPixelFormat));
  AttachTo(agg);
  // Moves whole coordinates to pixel centres: a vertical line at x = 10 runs along 10.5 and, being
  // 1 wide, covers exactly 10 to 11 instead of half of two columns.
  const double w = 0.5;
  agg.LineColor(ThxAgg2DBase::ColorToAggColor(aColor));
  agg.LineJoin(TAggLineJoin::ljRound);
  agg.LineWidth(1);
  agg.ResetPath();
  agg.MoveTo(pt1.X + w, pt1.Y + w);
  agg.LineTo(pt2.X + w, pt2.Y + w);
  // Continuing the same path gives pt2 the round join; a new MoveTo there would leave two separate
  // line ends.
  agg.LineTo(pt3.X + w, pt3.Y + w);
  agg.DrawPath(TAggDrawPathFlag::dpfStrokeOnly);
}

}  // namespace zv
