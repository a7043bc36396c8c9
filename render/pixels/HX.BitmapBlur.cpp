#include "HX.BitmapBlur.h"

#include <algorithm>
#include <array>
#include <bit>
#include <vector>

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

// One pass of the stack blur along `n` neighbouring lines at once: value i
// of line c is at base + i * step + c * across, `count` values a line. The
// lines advance together, value by value, so for the pass down the columns
// memory is read along its rows. `sums` has room for 3n values, `stack` for
// (2r + 1) n.
void BlurLines(uint8_t* base, int count, intptr_t step, int n, intptr_t across, int r, uint32_t mul, int shift,
               std::vector<uint64_t>& sums, std::vector<uint8_t>& stack) {
  const int div = 2 * r + 1;
  const int last = count - 1;
  uint64_t* sum = sums.data();
  uint64_t* inSum = sum + n;
  uint64_t* outSum = inSum + n;
  std::fill(sums.begin(), sums.begin() + 3 * n, 0);
  auto at = [&](int i) { return base + intptr_t(i) * step; };
  const uint8_t* first = at(0);
  for (int i = 0; i <= r; ++i)
    for (int c = 0; c < n; ++c) {
      const uint8_t v = first[c * across];
      stack[size_t(i) * n + c] = v;
      sum[c] += uint64_t(v) * (i + 1);
      outSum[c] += v;
    }
  for (int i = 1; i <= r; ++i) {
    const uint8_t* line = at(std::min(i, last));
    for (int c = 0; c < n; ++c) {
      const uint8_t v = line[c * across];
      stack[size_t(i + r) * n + c] = v;
      sum[c] += uint64_t(v) * (r + 1 - i);
      inSum[c] += v;
    }
  }
  int sp = r;
  int xp = std::min(r, last);
  for (int i = 0; i <= last; ++i) {
    uint8_t* out = at(i);
    int start = sp + div - r;
    if (start >= div) start -= div;
    if (xp < last) ++xp;
    const uint8_t* in = at(xp);
    uint8_t* slot = stack.data() + size_t(start) * n;
    for (int c = 0; c < n; ++c) {
      out[c * across] = uint8_t((sum[c] * mul) >> shift);
      sum[c] -= outSum[c];
      outSum[c] -= slot[c];
      const uint8_t v = in[c * across];
      slot[c] = v;
      inSum[c] += v;
      sum[c] += inSum[c];
    }
    if (++sp >= div) sp = 0;
    const uint8_t* next = stack.data() + size_t(sp) * n;
    for (int c = 0; c < n; ++c) {
      outSum[c] += next[c];
      inSum[c] -= next[c];
    }
  }
}

// Both passes over the byte at `offset` of each pixel.
void BlurChannel(const ThxBitmapData& data, int offset, int radius) {
  const int r = std::min(radius, kMaxRadius);
  const uint32_t mul = Tables().mul[r];
  const int shift = Tables().shift[r];
  const int bpp = data.BytesPerPixel;
  // Blocks of lines blurred together: rows first, then columns.
  constexpr int kLines = 64;
  std::vector<uint64_t> sums(3 * kLines);
  std::vector<uint8_t> stack(size_t(2 * r + 1) * kLines);
  for (int y = 0; y < data.Height; y += kLines)
    BlurLines(data.LineAddress(y) + offset, data.Width, bpp, std::min(kLines, data.Height - y), data.Pitch, r, mul,
              shift, sums, stack);
  for (int x = 0; x < data.Width; x += kLines)
    BlurLines(data.Data + intptr_t(x) * bpp + offset, data.Height, data.Pitch, std::min(kLines, data.Width - x), bpp,
              r, mul, shift, sums, stack);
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
