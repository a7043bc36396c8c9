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

// One pass of the stack blur over `count` values `step` bytes apart, starting
// at `p`. `stack` has room for 2r + 1 values.
void BlurLine(uint8_t* p, int count, intptr_t step, int r, uint32_t mul, int shift,
              std::vector<uint8_t>& stack) {
  const int div = 2 * r + 1;
  const int last = count - 1;
  uint64_t sum = 0, inSum = 0, outSum = 0;
  const uint8_t first = p[0];
  for (int i = 0; i <= r; ++i) {
    stack[i] = first;
    sum += uint64_t(first) * (i + 1);
    outSum += first;
  }
  for (int i = 1; i <= r; ++i) {
    const uint8_t v = p[std::min(i, last) * step];
    stack[i + r] = v;
    sum += uint64_t(v) * (r + 1 - i);
    inSum += v;
  }
  int sp = r;
  int xp = std::min(r, last);
  for (int x = 0; x < count; ++x) {
    p[x * step] = uint8_t((sum * mul) >> shift);
    sum -= outSum;
    int start = sp + div - r;
    if (start >= div) start -= div;
    outSum -= stack[start];
    if (xp < last) ++xp;
    const uint8_t v = p[xp * step];
    stack[start] = v;
    inSum += v;
    sum += inSum;
    if (++sp >= div) sp = 0;
    outSum += stack[sp];
    inSum -= stack[sp];
  }
}

// The pass of BlurLine down `n` neighbouring columns from `x0` at once, row
// by row, so memory is read along its lines; each column's sums and stack
// go through exactly the steps BlurLine takes, so the results are the same.
void BlurColumns(const ThxBitmapData& data, int offset, int x0, int n, int r, uint32_t mul, int shift,
                 std::vector<uint64_t>& sums, std::vector<uint8_t>& stack) {
  const int div = 2 * r + 1;
  const int last = data.Height - 1;
  const intptr_t bpp = data.BytesPerPixel;
  uint64_t* sum = sums.data();
  uint64_t* inSum = sum + n;
  uint64_t* outSum = inSum + n;
  std::fill(sums.begin(), sums.begin() + 3 * n, 0);
  auto row = [&](int y) { return data.LineAddress(y) + intptr_t(x0) * bpp + offset; };
  const uint8_t* first = row(0);
  for (int i = 0; i <= r; ++i)
    for (int c = 0; c < n; ++c) {
      const uint8_t v = first[c * bpp];
      stack[size_t(i) * n + c] = v;
      sum[c] += uint64_t(v) * (i + 1);
      outSum[c] += v;
    }
  for (int i = 1; i <= r; ++i) {
    const uint8_t* line = row(std::min(i, last));
    for (int c = 0; c < n; ++c) {
      const uint8_t v = line[c * bpp];
      stack[size_t(i + r) * n + c] = v;
      sum[c] += uint64_t(v) * (r + 1 - i);
      inSum[c] += v;
    }
  }
  int sp = r;
  int xp = std::min(r, last);
  for (int y = 0; y <= last; ++y) {
    uint8_t* out = row(y);
    int start = sp + div - r;
    if (start >= div) start -= div;
    if (xp < last) ++xp;
    const uint8_t* in = row(xp);
    uint8_t* slot = stack.data() + size_t(start) * n;
    for (int c = 0; c < n; ++c) {
      out[c * bpp] = uint8_t((sum[c] * mul) >> shift);
      sum[c] -= outSum[c];
      outSum[c] -= slot[c];
      const uint8_t v = in[c * bpp];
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
  std::vector<uint8_t> stack(size_t(2 * r + 1));
  const int bpp = data.BytesPerPixel;
  for (int y = 0; y < data.Height; ++y)
    BlurLine(data.LineAddress(y) + offset, data.Width, bpp, r, mul, shift, stack);
  constexpr int kColumns = 64;
  std::vector<uint64_t> sums(3 * kColumns);
  std::vector<uint8_t> stacks(size_t(2 * r + 1) * kColumns);
  for (int x = 0; x < data.Width; x += kColumns)
    BlurColumns(data, offset, x, std::min(kColumns, data.Width - x), r, mul, shift, sums, stacks);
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
