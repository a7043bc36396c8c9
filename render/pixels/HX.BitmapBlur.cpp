#include "HX.BitmapBlur.h"

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <vector>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace zv {

namespace {

constexpr int kMaxRadius = 254;

struct TBlurTables {
  std::array<uint32_t, kMaxRadius + 1> mul;
  std::array<int, kMaxRadius + 1> shift;
  TBlurTables() {
    for (int r = 0; r <= kMaxRadius; ++r) {
      const uint64_t weight = uint64_t(r + 1) * uint64_t(r + 1);
      shift[r] = 9 + int(std::bit_width(weight)) - 1;
      mul[r] = uint32_t(((uint64_t(1) << shift[r]) + weight - 1) / weight);
    }
  }
};

const TBlurTables& Tables() {
  static const TBlurTables tables;
  return tables;
}

// Blocks of this many lines are blurred together.
constexpr int kLines = 64;

// The centre value of a window sum: (sum x mul) >> shift, with 32-bit sums.
struct TScale32 {
  using TSum = uint32_t;
  uint32_t Mul;
  int Shift;
  uint8_t operator()(uint32_t Sum) const { return uint8_t((Sum * Mul) >> Shift); }
};

// The same with 16-bit sums, as the high half of a 16 x 16-bit product.
struct TScale16 {
  using TSum = uint16_t;
  uint16_t Mul;
  uint8_t operator()(uint16_t Sum) const { return uint8_t((uint32_t(Sum) * uint32_t(Mul)) >> 16); }
};

// One step of the pass for n lines side by side: writes the value at the
// centre, takes in the values entering the window, moves the stack.
template <typename TScale, typename S = typename TScale::TSum>
void BlurStep(uint8_t* __restrict out, const uint8_t* __restrict in, uint8_t* __restrict slot,
              const uint8_t* __restrict next, S* __restrict sum, S* __restrict inSum, S* __restrict outSum, int n,
              const TScale scale) {
  for (int c = 0; c < n; ++c) {
    out[c] = scale(sum[c]);
    const S leaving = slot[c];
    const S v = in[c];
    slot[c] = uint8_t(v);
    const S inSumNext = S(inSum[c] + v);
    // The slot that becomes the centre moves from the incoming half of the
    // stack to the outgoing one; for r >= 1 it is never the slot just written.
    const S centre = next[c];
    sum[c] = S(sum[c] - outSum[c] + inSumNext);
    outSum[c] = S(outSum[c] - leaving + centre);
    inSum[c] = S(inSumNext - centre);
  }
}

// One pass of the stack blur (r >= 1) along n <= kLines lines stored side by
// side: value i of line c is at base[i * step + c], `count` values a line,
// so every step works on neighbouring bytes.
//
// 32 bits hold every sum and product: a sum is at most 255 (r + 1)^2, and
// with shift = 8 + bit width of (r + 1)^2 the product sum x mul stays below
// 255 x 2^shift x (1 + 2^-8) < 2^32 for every radius up to 254. Up to
// kMaxRadius16 the sums fit 16 bits (the overload below), twice as many a
// vector step.
template <typename TScale, typename S = typename TScale::TSum>
void BlurLines(uint8_t* base, int count, intptr_t step, int n, int r, const TScale scale,
               std::vector<uint8_t>& stack) {
  const int div = 2 * r + 1;
  const int last = count - 1;
  S sums[3 * kLines] = {};
  S* sum = sums;
  S* inSum = sum + n;
  S* outSum = inSum + n;
  uint8_t* slots = stack.data();
  auto at = [&](int i) { return base + intptr_t(i) * step; };
  const uint8_t* first = at(0);
  for (int i = 0; i <= r; ++i)
    for (int c = 0; c < n; ++c) {
      const uint8_t v = first[c];
      slots[size_t(i) * n + c] = v;
      sum[c] = S(sum[c] + S(v) * S(i + 1));
      outSum[c] = S(outSum[c] + v);
    }
  for (int i = 1; i <= r; ++i) {
    const uint8_t* line = at(std::min(i, last));
    for (int c = 0; c < n; ++c) {
      const uint8_t v = line[c];
      slots[size_t(i + r) * n + c] = v;
      sum[c] = S(sum[c] + S(v) * S(r + 1 - i));
      inSum[c] = S(inSum[c] + v);
    }
  }
  int sp = r;
  int xp = std::min(r, last);
  for (int i = 0; i < last; ++i) {
    int start = sp + div - r;
    if (start >= div) start -= div;
    if (xp < last) ++xp;
    if (++sp >= div) sp = 0;
    BlurStep(at(i), at(xp), slots + size_t(start) * n, slots + size_t(sp) * n, sum, inSum, outSum, n, scale);
  }
  uint8_t* out = at(last);
  for (int c = 0; c < n; ++c) out[c] = scale(sum[c]);
}

// The largest radius whose sums, at most 255 (r + 1)^2, fit 16 bits.
constexpr int kMaxRadius16 = 14;

// A pass with the narrowest sums that hold the radius's. For r <=
// kMaxRadius16 the centre (sum x mul) >> shift equals (sum x (mul << (16 -
// shift))) >> 16: shift = 8 + bit width of (r + 1)^2 is at most 16 and
// mul << (16 - shift) stays below 2^16, so the product is a 16 x 16-bit
// multiply of which the high half is kept.
#if defined(__x86_64__)
// A pass compiled for AVX2 in one piece: twice as many lines a vector step.
template <typename TScale>
__attribute__((target("avx2"), flatten)) void BlurLinesAvx2(uint8_t* base, int count, intptr_t step, int n, int r,
                                                             const TScale scale, std::vector<uint8_t>& stack) {
  BlurLines(base, count, step, n, r, scale, stack);
}
#endif

// The widest code the processor runs.
template <typename TScale>
void BlurLinesOn(uint8_t* base, int count, intptr_t step, int n, int r, const TScale scale,
                 std::vector<uint8_t>& stack) {
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) return BlurLinesAvx2(base, count, step, n, r, scale, stack);
#endif
  BlurLines(base, count, step, n, r, scale, stack);
}

void BlurLines(uint8_t* base, int count, intptr_t step, int n, int r, uint32_t mul, int shift,
               std::vector<uint8_t>& stack) {
  if (r > kMaxRadius16) return BlurLinesOn(base, count, step, n, r, TScale32{mul, shift}, stack);
  BlurLinesOn(base, count, step, n, r, TScale16{uint16_t(mul << (16 - shift))}, stack);
}

#if defined(__x86_64__)
// Dst[b * DstStride + a] = Src[a * SrcStride + b] for a 16 x 16 block of
// bytes. Interleaving the bytes of rows i and i + 8 into rows 2i and 2i + 1
// turns the bits of a byte's place (row r3..r0, column c3..c0) one step to
// the left; four such rounds swap row and column.
void Transpose16(const uint8_t* Src, intptr_t SrcStride, uint8_t* Dst, intptr_t DstStride) {
  __m128i v[16], w[16];
  for (int a = 0; a < 16; ++a) v[a] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Src + a * SrcStride));
  for (int round = 0; round < 4; ++round) {
    for (int i = 0; i < 8; ++i) {
      w[2 * i] = _mm_unpacklo_epi8(v[i], v[i + 8]);
      w[2 * i + 1] = _mm_unpackhi_epi8(v[i], v[i + 8]);
    }
    std::copy(w, w + 16, v);
  }
  for (int b = 0; b < 16; ++b) _mm_storeu_si128(reinterpret_cast<__m128i*>(Dst + b * DstStride), v[b]);
}
#endif

// Copies the byte at `offset` of each pixel of n lines (rows when `rows`,
// else columns) into `lines`, side by side, and back. Rows are copied in
// tiles of kLines values so that the tile being written stays in the cache.
class TLineBlock {
 public:
  TLineBlock(const ThxBitmapData& Data, int Offset, bool Rows, int First, int N)
      : FData(Data), FOffset(Offset), FRows(Rows), FFirst(First), FN(N) {}
  void Gather(uint8_t* Lines, int Count) const {
    Each<true>(
        Count, [](uint8_t& line, uint8_t& pixel) { line = pixel; }, Lines);
  }
  void Scatter(uint8_t* Lines, int Count) const {
    Each<false>(
        Count, [](uint8_t& line, uint8_t& pixel) { pixel = line; }, Lines);
  }

 private:
  template <bool Gathering, typename TCopy>
  void Each(int Count, TCopy Copy, uint8_t* Lines) const {
    const int bpp = FData.BytesPerPixel;
    const size_t n = size_t(FN);
    if (FRows) {
#if defined(__x86_64__)
      // Rows of 1-byte pixels go across in blocks of 16 x 16; the edges below.
      if (bpp == 1) {
        const int lines16 = FN / 16 * 16, count16 = Count / 16 * 16;
        for (int c = 0; c < lines16; c += 16) {
          uint8_t* row = FData.LineAddress(FFirst + c) + FOffset;
          for (int i = 0; i < count16; i += 16) {
            uint8_t* line = Lines + size_t(i) * n + size_t(c);
            if (Gathering)
              Transpose16(row + i, FData.Pitch, line, intptr_t(n));
            else
              Transpose16(line, intptr_t(n), row + i, FData.Pitch);
          }
          EachRowPart(c, c + 16, count16, Count, Copy, Lines);
        }
        EachRowPart(lines16, FN, 0, Count, Copy, Lines);
        return;
      }
#endif
      EachRowPart(0, FN, 0, Count, Copy, Lines);
      return;
    }
    for (int i = 0; i < Count; ++i) {
      uint8_t* pixel = FData.LineAddress(i) + intptr_t(FFirst) * bpp + FOffset;
      uint8_t* line = Lines + size_t(i) * n;
      for (int c = 0; c < FN; ++c, pixel += bpp) Copy(line[c], *pixel);
    }
  }

  // Values [From, To) of rows [FirstLine, EndLine) of the block, a tile of
  // kLines values at a time.
  template <typename TCopy>
  void EachRowPart(int FirstLine, int EndLine, int From, int To, TCopy Copy, uint8_t* Lines) const {
    const int bpp = FData.BytesPerPixel;
    const size_t n = size_t(FN);
    for (int i0 = From; i0 < To; i0 += kLines) {
      const int i1 = std::min(To, i0 + kLines);
      for (int c = FirstLine; c < EndLine; ++c) {
        uint8_t* pixel = FData.LineAddress(FFirst + c) + intptr_t(i0) * bpp + FOffset;
        for (int i = i0; i < i1; ++i, pixel += bpp) Copy(Lines[size_t(i) * n + size_t(c)], *pixel);
      }
    }
  }

  const ThxBitmapData& FData;
  int FOffset;
  bool FRows;
  int FFirst, FN;
};

// Both passes over the byte at `offset` of each pixel, rows first. The
// columns of 1-byte data already lie side by side and are blurred in place;
// every other block of lines is copied side by side and back.
void BlurChannel(const ThxBitmapData& data, int offset, int radius) {
  const int r = std::min(radius, kMaxRadius);
  const uint32_t mul = Tables().mul[r];
  const int shift = Tables().shift[r];
  std::vector<uint8_t> stack(size_t(2 * r + 1) * kLines);
  // Every block is gathered in full before it is read: no clearing.
  const std::unique_ptr<uint8_t[]> lines(new uint8_t[size_t(std::max(data.Width, data.Height)) * kLines]);
  for (bool rows : {true, false}) {
    const int lineCount = rows ? data.Height : data.Width, count = rows ? data.Width : data.Height;
    for (int first = 0; first < lineCount; first += kLines) {
      const int n = std::min(kLines, lineCount - first);
      if (!rows && data.BytesPerPixel == 1) {
        BlurLines(data.Data + first, count, data.Pitch, n, r, mul, shift, stack);
        continue;
      }
      const TLineBlock block(data, offset, rows, first, n);
      block.Gather(lines.get(), count);
      BlurLines(lines.get(), count, n, n, r, mul, shift, stack);
      block.Scatter(lines.get(), count);
    }
  }
}

}  // namespace

uint32_t StackBlurMul(int r) { return Tables().mul[std::clamp(r, 0, kMaxRadius)]; }
int StackBlurShift(int r) { return Tables().shift[std::clamp(r, 0, kMaxRadius)]; }

void StackBlur(const ThxBitmapData& Data, int Radius, TColor Color, bool Premultiplied) {
  if (Data.BytesPerPixel != 4 || Data.Width <= 0 || Data.Height <= 0) return;
  if (Radius > 0) BlurChannel(Data, 3, Radius);
  const TAlphaColor rgb = ColorToOpaqueAlphaColor(Color);
  const unsigned red = RedOf(rgb), green = GreenOf(rgb), blue = BlueOf(rgb);
  for (int y = 0; y < Data.Height; ++y) {
    uint8_t* p = Data.LineAddress(y);
    for (int x = 0; x < Data.Width; ++x, p += 4) {
      const unsigned a = p[3];
      if (a == 0) continue;
      if (Premultiplied) {
        p[2] = uint8_t(a * red >> 8), p[1] = uint8_t(a * green >> 8), p[0] = uint8_t(a * blue >> 8);
      } else {
        p[2] = uint8_t(red), p[1] = uint8_t(green), p[0] = uint8_t(blue);
      }
    }
  }
}

void StackBlurGray(const ThxBitmapData& Data, int Radius) {
  if (Data.BytesPerPixel != 1 || Radius <= 0 || Data.Width <= 0 || Data.Height <= 0) return;
  BlurChannel(Data, 0, Radius);
}

}  // namespace zv
