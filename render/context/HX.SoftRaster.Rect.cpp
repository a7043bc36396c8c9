// The rectangle path of the rasteriser (see the header): a quad that lies
// axis-aligned on the target with its texture unrotated is drawn row by
// row. A source row of texels is gathered (or read in place when the
// texture maps one to one), then blended onto the target row with integer
// arithmetic that rounds exactly as the float pipeline's formulas would
// without their rounding errors. The row loops are SSE2.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "HX.ContextSoft.h"
#include "HX.SoftRaster.h"

namespace zv {

namespace {

enum class TRowBlend { Copy, Add, Over };

// What every row of one quad does.
struct TRowShade {
  TRowBlend Blend = TRowBlend::Copy;
  uint8_t K[4] = {255, 255, 255, 255};  // the factor, B G R A
  bool KOne = true;                     // all of K is 255
  bool ForceAlpha = false;              // the target keeps no alpha
};

// round(x / 255) for 0 <= x <= 65025.
inline uint32_t Div255(uint32_t x) { return (x + 127) / 255; }

inline uint32_t Channel(uint32_t p, int c) { return (p >> (8 * c)) & 0xFF; }

uint32_t OverScaled(uint32_t s, uint32_t d, const uint8_t* k) {
  // s * k / 255 + d * (1 - sa * ka / 65025), in 65025ths.
  const uint32_t keep = 65025 - Channel(s, 3) * k[3];
  uint32_t out = 0;
  for (int c = 0; c < 4; ++c) {
    const uint32_t v = (Channel(s, c) * k[c] * 255 + Channel(d, c) * keep + 32512) / 65025;
    out |= std::min<uint32_t>(v, 255) << (8 * c);
  }
  return out;
}

uint32_t Scaled(uint32_t s, const uint8_t* k) {
  uint32_t out = 0;
  for (int c = 0; c < 4; ++c) out |= Div255(Channel(s, c) * k[c]) << (8 * c);
  return out;
}

uint32_t Over(uint32_t s, uint32_t d) {
  const uint32_t keep = 255 - Channel(s, 3);
  uint32_t out = 0;
  for (int c = 0; c < 4; ++c)
    out |= std::min<uint32_t>(Channel(s, c) + Div255(Channel(d, c) * keep), 255) << (8 * c);
  return out;
}

uint32_t Add(uint32_t s, uint32_t d) {
  uint32_t out = 0;
  for (int c = 0; c < 4; ++c) out |= std::min<uint32_t>(Channel(s, c) + Channel(d, c), 255) << (8 * c);
  return out;
}

#if defined(__SSE2__)
inline __m128i Div255x8(__m128i x) {
  x = _mm_add_epi16(x, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

inline __m128i Load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store(uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// Four pixels times K, as 16-bit lanes (low and high pair).
inline void ScaledX4(__m128i s, __m128i k, __m128i& lo, __m128i& hi) {
  const __m128i zero = _mm_setzero_si128();
  lo = Div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), k));
  hi = Div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), k));
}

inline __m128i OverX4(__m128i s, __m128i d) {
  const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
  const __m128i sl = _mm_unpacklo_epi8(s, zero), sh = _mm_unpackhi_epi8(s, zero);
  const __m128i al = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sl, 0xFF), 0xFF);
  const __m128i ah = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sh, 0xFF), 0xFF);
  const __m128i dl = Div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(full, al)));
  const __m128i dh = Div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(full, ah)));
  return _mm_packus_epi16(_mm_add_epi16(sl, dl), _mm_add_epi16(sh, dh));
}

// floor(x / 65025) of four 32-bit lanes, for x below 2^25: x * M >> 42
// with M = ceil(2^42 / 65025), exact over that range.
inline __m128i Div65025x4(__m128i x) {
  const __m128i m = _mm_set1_epi32(67636241);
  const __m128i even = _mm_srli_epi64(_mm_mul_epu32(x, m), 42);
  const __m128i odd = _mm_srli_epi64(_mm_mul_epu32(_mm_srli_epi64(x, 32), m), 42);
  return _mm_or_si128(even, _mm_slli_epi64(odd, 32));
}

// OverScaled of two pixels held as 16-bit lanes: the same single rounding
// of s * k * 255 + d * (65025 - sa * ka) in 32-bit lanes.
inline __m128i OverScaledX2(__m128i s, __m128i d, __m128i k, __m128i ka) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i sa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
  const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(int16_t(65025 - 65536)), _mm_mullo_epi16(sa, ka));
  const __m128i sk = _mm_mullo_epi16(s, k);
  const __m128i dkLo = _mm_mullo_epi16(d, keep), dkHi = _mm_mulhi_epu16(d, keep);
  const __m128i half = _mm_set1_epi32(32512);
  auto sum = [&](__m128i sk32, __m128i dk32) {
    return _mm_add_epi32(_mm_add_epi32(_mm_sub_epi32(_mm_slli_epi32(sk32, 8), sk32), dk32), half);
  };
  const __m128i lo = Div65025x4(sum(_mm_unpacklo_epi16(sk, zero), _mm_unpacklo_epi16(dkLo, dkHi)));
  const __m128i hi = Div65025x4(sum(_mm_unpackhi_epi16(sk, zero), _mm_unpackhi_epi16(dkLo, dkHi)));
  return _mm_packs_epi32(lo, hi);
}

// Four pixels of OverScaled.
inline __m128i OverScaledX4(__m128i s, __m128i d, __m128i k, __m128i ka) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i lo = OverScaledX2(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), k, ka);
  const __m128i hi = OverScaledX2(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), k, ka);
  return _mm_packus_epi16(lo, hi);
}
#endif

// One row: Dst[i] = Src[i] blended onto Under[i] (Under may be Dst).
void ShadeRow(uint32_t* dst, const uint32_t* src, const uint32_t* under, int32_t n, const TRowShade& shade) {
  int32_t i = 0;
  const uint8_t* k = shade.K;
  switch (shade.Blend) {
    case TRowBlend::Copy:
      if (shade.KOne) {
        std::memcpy(dst, src, size_t(n) * 4);
        i = n;
        break;
      }
#if defined(__SSE2__)
      {
        const __m128i kv = _mm_set_epi16(k[3], k[2], k[1], k[0], k[3], k[2], k[1], k[0]);
        for (; i + 4 <= n; i += 4) {
          __m128i lo, hi;
          ScaledX4(Load(src + i), kv, lo, hi);
          Store(dst + i, _mm_packus_epi16(lo, hi));
        }
      }
#endif
      for (; i < n; ++i) dst[i] = Scaled(src[i], k);
      break;
    case TRowBlend::Add:
#if defined(__SSE2__)
    {
      const __m128i kv = _mm_set_epi16(k[3], k[2], k[1], k[0], k[3], k[2], k[1], k[0]);
      for (; i + 4 <= n; i += 4) {
        __m128i s = Load(src + i);
        if (!shade.KOne) {
          __m128i lo, hi;
          ScaledX4(s, kv, lo, hi);
          s = _mm_packus_epi16(lo, hi);
        }
        Store(dst + i, _mm_adds_epu8(s, Load(under + i)));
      }
    }
#endif
      for (; i < n; ++i) dst[i] = Add(shade.KOne ? src[i] : Scaled(src[i], k), under[i]);
      break;
    case TRowBlend::Over:
      if (!shade.KOne) {
        // The factor scales the source and its alpha alike: one rounding
        // of the whole sum, in 32 bits.
#if defined(__SSE2__)
        const __m128i kv = _mm_set_epi16(k[3], k[2], k[1], k[0], k[3], k[2], k[1], k[0]);
        const __m128i ka = _mm_set1_epi16(k[3]), zero = _mm_setzero_si128();
        for (; i + 4 <= n; i += 4) {
          const __m128i s = Load(src + i);
          if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xFFFF) {
            if (under != dst) Store(dst + i, Load(under + i));
          } else {
            Store(dst + i, OverScaledX4(s, Load(under + i), kv, ka));
          }
        }
#endif
        for (; i < n; ++i) dst[i] = OverScaled(src[i], under[i], k);
        break;
      }
#if defined(__SSE2__)
      {
        // Pictures are mostly opaque and text mostly clear: four pixels
        // that are all one or the other need no arithmetic.
        const __m128i alpha = _mm_set1_epi32(int32_t(0xFF000000u)), zero = _mm_setzero_si128();
        for (; i + 4 <= n; i += 4) {
          const __m128i s = Load(src + i);
          if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alpha), alpha)) == 0xFFFF) {
            Store(dst + i, s);
          } else if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xFFFF) {
            if (under != dst) Store(dst + i, Load(under + i));
          } else {
            Store(dst + i, OverX4(s, Load(under + i)));
          }
        }
      }
#endif
      for (; i < n; ++i) dst[i] = Over(src[i], under[i]);
      break;
  }
  if (shade.ForceAlpha)
    for (int32_t j = 0; j < n; ++j) dst[j] |= 0xFF000000u;
}

// The texels of one axis: for each pixel the texel index (or two with the
// weight of the second, for a bilinear read), -1 outside a border.
struct TAxis {
  bool Aligned = false;         // one texel per pixel, on its centre
  int32_t First = 0, Step = 1;  // aligned: the first pixel's texel and the step
  std::vector<int32_t> I0, I1;  // per pixel, when not aligned or not in range
  std::vector<float> T;         // the weight of I1
};

constexpr double kAlignTolerance = 1e-3;  // of a texel, over the whole span

// The sample positions (texel units, centres at k + 0.5) of Count pixels
// starting at P0 and advancing by Step texels per pixel.
bool MakeAxis(double P0, double Step, int32_t Count, int32_t N, ThxSamplerStateValue Mode, bool Linear,
              TAxis& Axis) {
  constexpr double kRange = double(1 << 24);
  const double last = P0 + Step * double(Count - 1);
  if (!(std::fabs(P0) < kRange && std::fabs(last) < kRange)) return false;
  // Aligned: every pixel reads one texel's centre, whatever the filter.
  const double unit = Step < 0 ? -1.0 : 1.0;
  const double first = std::floor(P0);
  const double off = P0 - (first + 0.5);
  if (std::fabs(std::fabs(Step) - 1.0) * double(Count) < kAlignTolerance &&
      std::fabs(off) < kAlignTolerance) {
    Axis.Aligned = true;
    Axis.First = int32_t(first);
    Axis.Step = int32_t(unit);
    const int32_t lastIndex = Axis.First + Axis.Step * (Count - 1);
    if (std::min(Axis.First, lastIndex) >= 0 && std::max(Axis.First, lastIndex) < N) return true;
    Axis.I0.resize(size_t(Count));
    for (int32_t i = 0; i < Count; ++i) {
      bool outside = false;
      const int32_t t = SoftAddress(Axis.First + Axis.Step * i, N, Mode, outside);
      Axis.I0[size_t(i)] = outside ? -1 : t;
    }
    return true;
  }
  // Scaled: point sampling may land on texel edges, where the triangles'
  // rounding decides; only the continuous bilinear read is taken here.
  if (!Linear) return false;
  Axis.I0.resize(size_t(Count));
  Axis.I1.resize(size_t(Count));
  Axis.T.resize(size_t(Count));
  for (int32_t i = 0; i < Count; ++i) {
    const double p = P0 + Step * double(i) - 0.5;
    const double f = std::floor(p);
    bool out0 = false, out1 = false;
    const int32_t t0 = SoftAddress(int32_t(f), N, Mode, out0),
                  t1 = SoftAddress(int32_t(f) + 1, N, Mode, out1);
    Axis.I0[size_t(i)] = out0 ? -1 : t0;
    Axis.I1[size_t(i)] = out1 ? -1 : t1;
    Axis.T[size_t(i)] = float(p - f);
  }
  return true;
}

// A texel (Opaque: its alpha bits forced on); transparent black outside a
// border (index -1).
inline uint32_t TexelAt(const uint8_t* pixels, int32_t pitch, int32_t x, int32_t y, uint32_t opaque) {
  if (x < 0 || y < 0) return 0;
  uint32_t p;
  std::memcpy(&p, pixels + ptrdiff_t(y) * pitch + ptrdiff_t(x) * 4, 4);
  return p | opaque;
}

inline uint32_t Mix(uint32_t a, uint32_t b, uint32_t c, uint32_t d, float tx, float ty) {
  uint32_t out = 0;
  for (int ch = 0; ch < 4; ++ch) {
    const float top = float(Channel(a, ch)) * (1 - tx) + float(Channel(b, ch)) * tx;
    const float bottom = float(Channel(c, ch)) * (1 - tx) + float(Channel(d, ch)) * tx;
    const float v = top * (1 - ty) + bottom * ty;
    out |= uint32_t(std::min(v + 0.5f, 255.0f)) << (8 * ch);
  }
  return out;
}

uint32_t FactorBytes(ThxSoftSourceForm::TFactor f, uint32_t diffuse, uint32_t constant, bool alpha) {
  switch (f) {
    case ThxSoftSourceForm::sfOne:
      return 0xFFFFFFFFu;
    case ThxSoftSourceForm::sfDiffuse:
      return alpha ? (diffuse >> 24) * 0x01010101u : diffuse;
    case ThxSoftSourceForm::sfDiffuseAlpha:
      return (diffuse >> 24) * 0x01010101u;
    case ThxSoftSourceForm::sfConstant:
      return alpha ? (constant >> 24) * 0x01010101u : constant;
    case ThxSoftSourceForm::sfConstantAlpha:
      return (constant >> 24) * 0x01010101u;
  }
  return 0xFFFFFFFFu;
}

// The row blend of a blend state; false for one the rectangle path lacks.
bool RowBlend(const ThxSoftBlendState& b, TRowBlend& out) {
  if (!b.AlphaBlend || b.BlendOp == rsvBlendOpNone) {
    out = TRowBlend::Copy;
    return true;
  }
  if (b.BlendOp != rsvBlendOpAdd || b.SrcBlend != rsvBlendOne) return false;
  if (b.SeparateAlpha && (b.SrcBlendAlpha != b.SrcBlend || b.DstBlendAlpha != b.DstBlend)) return false;
  if (b.DstBlend == rsvBlendOne) {
    out = TRowBlend::Add;
    return true;
  }
  if (b.DstBlend == rsvBlendInvSrcAlpha) {
    out = TRowBlend::Over;
    return true;
  }
  return false;
}

// A texture that is transparent black but for its marked boxes, added or
// laid over the target one texel per pixel, changes nothing outside them:
// the parts of the quad to draw are the boxes' pixels (the boxes do not
// overlap, so no pixel is drawn twice). Gives how many parts there are,
// the whole quad when that does not hold.
int MarkedParts(const ThxSoftSurface& source, const TRowShade& shade, uint32_t forced, const TAxis& ax,
                const TAxis& ay, const TRect& quad, TRect* parts) {
  parts[0] = quad;
  if (shade.Blend == TRowBlend::Copy || shade.ForceAlpha || forced != 0) return 1;
  if (!(ax.Aligned && ay.Aligned && ax.I0.empty() && ay.I0.empty() && ax.Step == 1 && ay.Step == 1)) return 1;
  if (source.PF != TPixelFormat::BGRA || !source.BackKnown || source.BackColor != 0 ||
      source.ClearPending.load(std::memory_order_acquire))
    return 1;
  int count = 0;
  for (int i = 0; i < source.MarkedCount; ++i) {
    // Texel t lies under pixel quad.Left + t - First.
    const TRect& m = source.Marked[i];
    const TRect part(std::max(quad.Left, quad.Left + m.Left - ax.First),
                     std::max(quad.Top, quad.Top + m.Top - ay.First),
                     std::min(quad.Right, quad.Left + m.Right - ax.First),
                     std::min(quad.Bottom, quad.Top + m.Bottom - ay.First));
    if (part.Right > part.Left && part.Bottom > part.Top) parts[count++] = part;
  }
  return count;
}

// Scratch rows of one thread, kept between draws.
std::vector<uint32_t>& ScratchRow(size_t n) {
  thread_local std::vector<uint32_t> row;
  if (row.size() < n) row.resize(n);
  return row;
}

}  // namespace

void SoftFillRow(uint32_t* Row, int32_t Count, uint32_t Color) {
  if (Count <= 0) return;
  if (Color == (Color & 0xFF) * 0x01010101u) {
    std::memset(Row, int(Color & 0xFF), size_t(Count) * 4);
    return;
  }
  std::fill(Row, Row + Count, Color);
}

bool ThxSoftRaster::RectQuad(const ThxVertex* V) {
  Projected p[4];
  for (int i = 0; i < 4; ++i)
    if (!Project(V[i], p[i])) return false;
  // Top-left, top-right, bottom-left, bottom-right (in any mirror), one w.
  if (!(p[0].Y == p[1].Y && p[2].Y == p[3].Y && p[0].X == p[2].X && p[1].X == p[3].X)) return false;
  if (!(p[0].InvW == p[1].InvW && p[0].InvW == p[2].InvW && p[0].InvW == p[3].InvW)) return false;
  if (!(V[0].Color == V[1].Color && V[0].Color == V[2].Color && V[0].Color == V[3].Color)) return false;
  if (!(V[0].U0 == V[2].U0 && V[1].U0 == V[3].U0 && V[0].V0 == V[1].V0 && V[2].V0 == V[3].V0)) return false;
  const float xa = p[0].X, xb = p[1].X, ya = p[0].Y, yc = p[2].Y;
  if (xa == xb || ya == yc) return true;  // no area: nothing to draw
  constexpr float kLimit = float(1 << 30);
  for (float v : {xa, xb, ya, yc})
    if (!(std::fabs(v) < kLimit)) return false;

  TRowShade shade;
  if (!RowBlend(FState.Blend, shade.Blend)) return false;
  shade.ForceAlpha = FTarget.PF == TPixelFormat::BGRX;

  // The source: texels (through which sampler) and the factor bytes.
  const ThxSoftSampler* sampler = FForm.Texture ? FForm.Texture : &FSamplers.Stage[0];
  ThxSoftSourceForm form = FForm;
  if (form.DiffuseWithoutTexture && !sampler->Bound()) {
    form.TexelColor = form.TexelAlpha = false;
    form.ColorFactor = form.AlphaFactor = ThxSoftSourceForm::sfDiffuse;
  }
  const bool texel = form.TexelColor || form.TexelAlpha;
  if (texel && (!sampler->Bound() || sampler->Surface() == &FTarget)) return false;
  // Vertex colours are R G B A from the lowest byte; the rows are B G R A.
  const uint32_t c = V[0].Color;
  const uint32_t diffuse = (c & 0xFF00FF00u) | (c & 0xFF) << 16 | ((c >> 16) & 0xFF);
  const uint32_t colorK = FactorBytes(form.ColorFactor, diffuse, form.Constant, false);
  const uint32_t alphaK = FactorBytes(form.AlphaFactor, diffuse, form.Constant, true);
  const uint32_t k = (colorK & 0x00FFFFFFu) | (alphaK & 0xFF000000u);
  uint32_t constantSource = 0;
  if (texel) {
    for (int ch = 0; ch < 4; ++ch) shade.K[ch] = uint8_t(Channel(k, ch));
    shade.KOne = k == 0xFFFFFFFFu;
  } else {
    constantSource = k;  // one times K, exactly K
  }
  // Channels that take no texel read one.
  uint32_t forced = (form.TexelColor ? 0u : 0x00FFFFFFu) | (form.TexelAlpha ? 0u : 0xFF000000u);

  // The pixels: the top and left edges own the pixels on them.
  const float left = std::min(xa, xb), right = std::max(xa, xb), top = std::min(ya, yc),
              bottom = std::max(ya, yc);
  int32_t x0 = std::max(FClip.Left, int32_t(std::ceil(left)));
  int32_t x1 = std::min(FClip.Right, int32_t(std::ceil(right)));
  int32_t y0 = std::max(FClip.Top, int32_t(std::ceil(top)));
  int32_t y1 = std::min(FClip.Bottom, int32_t(std::ceil(bottom)));
  if (x1 <= x0 || y1 <= y0) return true;
  int32_t width = x1 - x0;

  TAxis ax, ay;
  uint32_t opaque = 0;  // the texture keeps no alpha
  const uint8_t* texels = nullptr;
  int32_t pitch = 0;
  if (texel) {
    ThxSoftSampler s = *sampler;
    if (!FForm.Texture) {
      // As the triangles decide it: texels per pixel over the quad.
      const float texelArea =
          std::fabs((V[1].U0 - V[0].U0) * (V[2].V0 - V[0].V0)) * float(s.Width()) * float(s.Height());
      s.SetMinifying(texelArea > std::fabs((xb - xa) * (yc - ya)) * 1.0001f);
    }
    const ThxSoftSurface& surface = *s.Surface();
    if (surface.PF == TPixelFormat::BGRX) opaque = 0xFF000000u;
    texels = surface.Pixels.data();
    pitch = surface.Pitch;
    // Texture coordinates are linear in the pixel (one w): u at pixel x.
    const double du = (double(V[1].U0) - V[0].U0) / (double(xb) - xa);
    const double dv = (double(V[2].V0) - V[0].V0) / (double(yc) - ya);
    const double u0 = double(V[0].U0) + (double(x0) - xa) * du, v0 = double(V[0].V0) + (double(y0) - ya) * dv;
    if (!MakeAxis(u0 * s.Width(), du * s.Width(), width, int32_t(s.Width()), s.State().AddressU, s.Linear(),
                  ax) ||
        !MakeAxis(v0 * s.Height(), dv * s.Height(), y1 - y0, int32_t(s.Height()), s.State().AddressV,
                  s.Linear(), ay))
      return false;
  }

  TRect parts[ThxSoftSurface::kMarkedBoxes];
  const int partCount =
      texel ? MarkedParts(*sampler->Surface(), shade, forced | opaque, ax, ay, TRect(x0, y0, x1, y1), parts)
            : (parts[0] = TRect(x0, y0, x1, y1), 1);
  const int32_t quadX0 = x0, quadY0 = y0, axFirst = ax.First, ayFirst = ay.First;
  for (int part = 0; part < partCount; ++part) {
    x0 = parts[part].Left, y0 = parts[part].Top, x1 = parts[part].Right, y1 = parts[part].Bottom;
    ax.First = axFirst + (x0 - quadX0);
    ay.First = ayFirst + (y0 - quadY0);
    width = x1 - x0;
    const bool whole = x0 == 0 && y0 == 0 && x1 == int32_t(FTarget.Width) && y1 == int32_t(FTarget.Height);

    // A colour copied over the whole target is a clear. A draw writes a
    // pending clear with its rows where the rest of the target holds the
    // clear's colour already (or there is no rest); any other settles it.
    if (whole && !texel && shade.Blend == TRowBlend::Copy) {
      FTarget.DeferClear(constantSource | (shade.ForceAlpha ? 0xFF000000u : 0u));
      return true;
    }
    const TRect drawn(x0, y0, x1, y1);
    const bool cleared =
        FTarget.ClearPending.load(std::memory_order_acquire) && (whole || FTarget.ClearKeepsOutside());
    const uint32_t clearColor = FTarget.ClearColor;
    if (cleared) {
      FTarget.SettleOutside(drawn, FWorkers);
    } else {
      FTarget.SettleLocked(FWorkers);
      FTarget.MarkWritten(drawn);
    }

    const int64_t work = int64_t(width) * (y1 - y0);
    Rows(y0, y1, work, [&](int32_t rowBegin, int32_t rowEnd) {
      // The source row, and the pending clear's row the first draw blends onto.
      std::vector<uint32_t>& scratch = ScratchRow(size_t(width) * (cleared ? 2 : 1));
      uint32_t* row = scratch.data();
      uint32_t* clearRow = cleared ? row + width : nullptr;
      if (!texel) SoftFillRow(row, width, constantSource);
      if (cleared) SoftFillRow(clearRow, width, clearColor);
      for (int32_t y = rowBegin; y < rowEnd; ++y) {
        auto* dst = reinterpret_cast<uint32_t*>(FTarget.Pixels.data() + ptrdiff_t(y) * FTarget.Pitch) + x0;
        const uint32_t* src = row;
        const size_t j = size_t(y - y0);
        if (texel && ax.Aligned && ay.Aligned) {
          const int32_t ty = ay.I0.empty() ? ay.First + ay.Step * int32_t(j) : ay.I0[j];
          if (ty < 0) {
            std::fill(row, row + width, forced);
          } else if (ax.I0.empty() && ax.Step == 1 && (forced | opaque) == 0) {
            src = reinterpret_cast<const uint32_t*>(texels + ptrdiff_t(ty) * pitch) + ax.First;  // in place
          } else if (ax.I0.empty()) {
            const auto* line = reinterpret_cast<const uint32_t*>(texels + ptrdiff_t(ty) * pitch);
            for (int32_t i = 0; i < width; ++i) row[i] = line[ax.First + ax.Step * i] | opaque | forced;
          } else {
            for (int32_t i = 0; i < width; ++i)
              row[i] = TexelAt(texels, pitch, ax.I0[size_t(i)], ty, opaque) | forced;
          }
        } else if (texel) {
          // Bilinear on either axis; an aligned axis reads one texel twice.
          int32_t ty0, ty1;
          float wy = 0;
          if (ay.Aligned) {
            ty0 = ty1 = ay.I0.empty() ? ay.First + ay.Step * int32_t(j) : ay.I0[j];
          } else {
            ty0 = ay.I0[j], ty1 = ay.I1[j], wy = ay.T[j];
          }
          for (int32_t i = 0; i < width; ++i) {
            int32_t tx0, tx1;
            float wx = 0;
            if (ax.Aligned) {
              tx0 = tx1 = ax.I0.empty() ? ax.First + ax.Step * i : ax.I0[size_t(i)];
            } else {
              tx0 = ax.I0[size_t(i)], tx1 = ax.I1[size_t(i)], wx = ax.T[size_t(i)];
            }
            const uint32_t a = TexelAt(texels, pitch, tx0, ty0, opaque),
                           b = TexelAt(texels, pitch, tx1, ty0, opaque);
            const uint32_t cc = TexelAt(texels, pitch, tx0, ty1, opaque),
                           d = TexelAt(texels, pitch, tx1, ty1, opaque);
            row[i] = Mix(a, b, cc, d, wx, wy) | forced;
          }
        }
        ShadeRow(dst, src, cleared ? clearRow : dst, width, shade);
      }
    });
  }
  return true;
}

}  // namespace zv
