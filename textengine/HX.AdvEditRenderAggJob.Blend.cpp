// Blending a colour through a row of coverage bytes into 32-bit pixels: the
// one-pixel blend that defines the result, and row blenders that give the
// same bytes many pixels per step (SSE2 everywhere on x86-64, AVX2 where the
// processor has it, chosen once at run time).
#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define ZV_BLEND_X86 1
#endif

#include "HX.AdvEditRenderAggJob.h"

namespace zv {

void BlendPixel(uint8_t* Pixel, const uint8_t* ColorBytes, uint8_t Alpha, uint8_t Coverage) {
  if (Alpha == 255 && Coverage == 255) {
    Pixel[0] = ColorBytes[0];
    Pixel[1] = ColorBytes[1];
    Pixel[2] = ColorBytes[2];
    Pixel[3] = 255;
    return;
  }
  const int32_t w = Alpha == 255 ? Coverage : ((int32_t(Alpha) + 1) * Coverage) >> 8;
  for (int i = 0; i < 3; ++i) {
    const int32_t d = Pixel[i];
    // An arithmetic shift floors negative products, as the blend requires.
    Pixel[i] = uint8_t(std::clamp(d + (((int32_t(ColorBytes[i]) - d) * w) >> 8), 0, 255));
  }
  const int32_t a = Pixel[3];
  Pixel[3] = uint8_t(std::clamp(a + w - ((w * a + 255) >> 8), 0, 255));
}

namespace {

void BlendMaskRowPlain(uint8_t* Dest, const uint8_t* Mask, int32_t Count, const uint8_t* ColorBytes, uint8_t Alpha) {
  for (int32_t i = 0; i < Count; ++i)
    if (Mask[i] != 0) BlendPixel(Dest + intptr_t(i) * 4, ColorBytes, Alpha, Mask[i]);
}

#if ZV_BLEND_X86
// The vector blenders use one form of the blend for every pixel and channel,
// so that no pixel needs a test of its own:
//   - the weight W is the coverage scaled by the alpha ((Alpha + 1) * m >> 8),
//     or the coverage itself at full alpha, where full coverage weighs 256;
//   - each byte v becomes (v * (256 - W) + C * W + A) >> 8, where C is the
//     colour's byte and A is 0 for the colour channels, while the alpha
//     channel has C = 255 and A = W.
// For a colour channel this is v + Floor((c - v) * W / 256); for the alpha
// channel it is a + W - Ceil(W * a / 256), which is a + W - ((W * a + 255) >> 8).
// The sums stay below 65536 except for the alpha of W = 256, where they reach
// 65536 and the saturating add keeps 65535, which gives 255: the 16-bit lanes
// need no clamp. A weight of 0 gives v back, so empty coverage changes nothing.
//
// Sixteen pixels go through each step: sixteen empty coverage bytes are
// passed over, sixteen full ones at full alpha store the colour, and the
// remainder of a row goes through the same step on a copy.
constexpr int32_t kStep = 16;

struct TBlendColor {
  uint8_t Bytes[4];  // the colour in storage order, 255 in the alpha byte
  uint8_t Alpha;
};

// The Count (< kStep) last pixels of a row through a full step on copies,
// padded with empty coverage.
template <class Step>
void BlendTail(uint8_t* Dest, const uint8_t* Mask, int32_t Count, const Step& BlendStep) {
  if (Count <= 0) return;
  alignas(64) uint8_t pixels[kStep * 4];
  alignas(16) uint8_t coverage[kStep] = {};
  std::memcpy(coverage, Mask, size_t(Count));
  std::memcpy(pixels, Dest, size_t(Count) * 4);
  BlendStep(pixels, coverage);
  std::memcpy(Dest, pixels, size_t(Count) * 4);
}

// 8-bit pixel bytes as 16-bit lanes: (v * (256 - W) + C * W + A) >> 8.
inline __m128i BlendLanes128(__m128i V, __m128i W, __m128i C, __m128i AlphaLanes) {
  const __m128i keep = _mm_mullo_epi16(V, _mm_sub_epi16(_mm_set1_epi16(256), W));
  const __m128i sum = _mm_adds_epu16(_mm_adds_epu16(keep, _mm_mullo_epi16(C, W)), _mm_and_si128(W, AlphaLanes));
  return _mm_srli_epi16(sum, 8);
}

class TBlendSse2 {
 public:
  explicit TBlendSse2(const TBlendColor& Color)
      : FColor(_mm_setr_epi16(Color.Bytes[0], Color.Bytes[1], Color.Bytes[2], 255, Color.Bytes[0], Color.Bytes[1],
                              Color.Bytes[2], 255)),
        FAlphaLanes(_mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1)),
        FScale(_mm_set1_epi16(int16_t(int32_t(Color.Alpha) + 1))),
        FFullAlpha(Color.Alpha == 255) {}

  // Sixteen pixels at Dest through sixteen coverage bytes at Mask.
  void operator()(uint8_t* Dest, const uint8_t* Mask) const {
    const __m128i zero = _mm_setzero_si128();
    const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Mask));
    for (int half = 0; half < 2; ++half) {
      const __m128i m16 = half ? _mm_unpackhi_epi8(m, zero) : _mm_unpacklo_epi8(m, zero);
      const __m128i w = Weights(m16);
      const __m128i w4[2] = {_mm_unpacklo_epi16(w, w), _mm_unpackhi_epi16(w, w)};
      for (int quarter = 0; quarter < 2; ++quarter) {
        uint8_t* p = Dest + (half * 8 + quarter * 4) * 4;
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i lo = BlendLanes128(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(w4[quarter], w4[quarter]),
                                         FColor, FAlphaLanes);
        const __m128i hi = BlendLanes128(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(w4[quarter], w4[quarter]),
                                         FColor, FAlphaLanes);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(lo, hi));
      }
    }
  }

  // The last Count (< kStep) pixels of a row.
  void Tail(uint8_t* Dest, const uint8_t* Mask, int32_t Count, int32_t /*Before*/) const {
    BlendTail(Dest, Mask, Count, *this);
  }

 private:
  __m128i Weights(__m128i M16) const {
    if (FFullAlpha) return _mm_sub_epi16(M16, _mm_cmpeq_epi16(M16, _mm_set1_epi16(255)));
    return _mm_srli_epi16(_mm_mullo_epi16(M16, FScale), 8);
  }

  __m128i FColor, FAlphaLanes, FScale;
  bool FFullAlpha;
};

// The row loop shared by the vector blenders: empty steps passed over, full
// steps at full alpha filled with the colour.
template <class Step, class Fill>
void BlendRowSteps(uint8_t* Dest, const uint8_t* Mask, int32_t Count, const TBlendColor& Color, const Step& BlendStep,
                   const Fill& FillStep) {
  const bool fullAlpha = Color.Alpha == 255;
  int32_t i = 0;
  for (; i + kStep <= Count; i += kStep) {
    const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Mask + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(m, _mm_setzero_si128())) == 0xFFFF) continue;
    uint8_t* p = Dest + intptr_t(i) * 4;
    if (fullAlpha && _mm_movemask_epi8(_mm_cmpeq_epi8(m, _mm_set1_epi8(-1))) == 0xFFFF)
      FillStep(p);
    else
      BlendStep(p, Mask + i);
  }
  if (i < Count) BlendStep.Tail(Dest + intptr_t(i) * 4, Mask + i, Count - i, i);
}

uint32_t OpaqueColorWord(const TBlendColor& Color) {
  uint32_t v;
  std::memcpy(&v, Color.Bytes, 4);
  return v;
}

void BlendMaskRowSse2(uint8_t* Dest, const uint8_t* Mask, int32_t Count, const uint8_t* ColorBytes, uint8_t Alpha) {
  const TBlendColor color{{ColorBytes[0], ColorBytes[1], ColorBytes[2], 255}, Alpha};
  const __m128i opaque = _mm_set1_epi32(int32_t(OpaqueColorWord(color)));
  BlendRowSteps(Dest, Mask, Count, color, TBlendSse2(color), [opaque](uint8_t* p) {
    for (int k = 0; k < 4; ++k) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16 * k), opaque);
  });
}

// The AVX2 step takes the same form apart differently: the even bytes of
// eight pixels (two channels each) in one register's 16-bit lanes, the odd
// bytes in another, so that no pixel is unpacked to four lanes and packed
// back. Each lane v becomes v + Floor((C - v) * W / 256), which is the form
// above: for the colour channels C is the colour's byte, and the alpha
// channel's C = 256 gives a + Floor((256 - a) * W / 256) = a + W -
// Ceil(W * a / 256). The product is taken as the high half of
// ((C - v) * 64) * (W * 4), a signed 16-bit multiply whose high half is the
// floor the blend asks for: (C - v) * 64 stays within +-16384 and W * 4
// within 1024. Only the alpha of W = 256 reaches 256, held to 255.
class TBlendAvx2 {
 public:
  __attribute__((target("avx2"))) explicit TBlendAvx2(const TBlendColor& Color)
      : FEven(_mm256_set1_epi32(int32_t(uint32_t(Color.Bytes[0]) << 6 | uint32_t(Color.Bytes[2]) << 22))),
        FOdd(_mm256_set1_epi32(int32_t(uint32_t(Color.Bytes[1]) << 6 | uint32_t(256 << 6) << 16))),
        FScale(_mm256_set1_epi16(int16_t(int32_t(Color.Alpha) + 1))),
        FFullAlpha(Color.Alpha == 255) {}

  __attribute__((target("avx2"))) void operator()(uint8_t* Dest, const uint8_t* Mask) const {
    Blend<false>(Dest, _mm_loadu_si128(reinterpret_cast<const __m128i*>(Mask)), kStep);
  }

  // The last Count (< kStep) pixels of a row, Before coverage bytes of the
  // row lying before Mask: the coverage is read as the row's last sixteen
  // bytes and moved down, the pixels through lane masks, so nothing past the
  // row is read or written. A row shorter than a step goes through copies.
  __attribute__((target("avx2"))) void Tail(uint8_t* Dest, const uint8_t* Mask, int32_t Count,
                                            int32_t Before) const {
    if (Before + Count < kStep) {
      BlendTail(Dest, Mask, Count, *this);
      return;
    }
    static const uint8_t kDown[2 * kStep] = {0,    1,    2,    3,    4,    5,    6,    7,    8,    9,    10,
                                             11,   12,   13,   14,   15,   0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
                                             0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};
    const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Mask + Count - kStep));
    const __m128i down = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kDown + kStep - Count));
    Blend<true>(Dest, _mm_shuffle_epi8(last, down), Count);
  }

 private:
  template <bool Partial>
  __attribute__((target("avx2"))) void Blend(uint8_t* Dest, __m128i Coverage, int32_t Count) const {
    const __m256i m16 = _mm256_cvtepu8_epi16(Coverage);
    const __m256i w = FFullAlpha ? _mm256_sub_epi16(m16, _mm256_cmpeq_epi16(m16, _mm256_set1_epi16(255)))
                                 : _mm256_srli_epi16(_mm256_mullo_epi16(m16, FScale), 8);
    // Weights of pixels 0-3, 8-11 | 4-7, 12-15, times four, then each
    // doubled: one per 16-bit lane of pixels 0-7, then of 8-15.
    const __m256i order = _mm256_permute4x64_epi64(_mm256_slli_epi16(w, 2), _MM_SHUFFLE(3, 1, 2, 0));
    const __m256i weights[2] = {_mm256_unpacklo_epi16(order, order), _mm256_unpackhi_epi16(order, order)};
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i evenBytes = _mm256_set1_epi32(0x00FF00FF);
    for (int half = 0; half < 2; ++half) {
      int* p = reinterpret_cast<int*>(Dest + half * 32);
      const __m256i valid = _mm256_cmpgt_epi32(_mm256_set1_epi32(Count - half * 8), lanes);
      const __m256i d = Partial ? _mm256_maskload_epi32(p, valid) : _mm256_loadu_si256(reinterpret_cast<__m256i*>(p));
      const __m256i even = Lanes(_mm256_and_si256(d, evenBytes), FEven, weights[half]);
      const __m256i odd = _mm256_min_epi16(Lanes(_mm256_srli_epi16(d, 8), FOdd, weights[half]),
                                           _mm256_set1_epi16(255));
      const __m256i out = _mm256_or_si256(even, _mm256_slli_epi16(odd, 8));
      if (Partial)
        _mm256_maskstore_epi32(p, valid, out);
      else
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), out);
    }
  }

  // v + Floor((C - v) * W / 256), C and W as given above (times 64 and 4).
  __attribute__((target("avx2"))) static __m256i Lanes(__m256i V, __m256i C64, __m256i W4) {
    return _mm256_add_epi16(V, _mm256_mulhi_epi16(_mm256_sub_epi16(C64, _mm256_slli_epi16(V, 6)), W4));
  }

  __m256i FEven, FOdd, FScale;
  bool FFullAlpha;
};

struct TFillAvx2 {
  __m256i Opaque;
  __attribute__((target("avx2"))) void operator()(uint8_t* p) const {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), Opaque);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 32), Opaque);
  }
};

// Flattened, so that the shared row loop and the steps compile as AVX2 code in one piece.
__attribute__((target("avx2"), flatten)) void BlendMaskRowAvx2(uint8_t* Dest, const uint8_t* Mask, int32_t Count,
                                                                const uint8_t* ColorBytes, uint8_t Alpha) {
  const TBlendColor color{{ColorBytes[0], ColorBytes[1], ColorBytes[2], 255}, Alpha};
  BlendRowSteps(Dest, Mask, Count, color, TBlendAvx2(color),
                TFillAvx2{_mm256_set1_epi32(int32_t(OpaqueColorWord(color)))});
}
#endif

TaeBlendMaskRowProc ChooseBlendMaskRow() {
#if ZV_BLEND_X86
  if (__builtin_cpu_supports("avx2")) return BlendMaskRowAvx2;
  return BlendMaskRowSse2;
#else
  return BlendMaskRowPlain;
#endif
}

}  // namespace

void BlendMaskRow(uint8_t* Dest, const uint8_t* Mask, int32_t Count, const uint8_t* ColorBytes, uint8_t Alpha) {
  static const TaeBlendMaskRowProc blend = ChooseBlendMaskRow();
  blend(Dest, Mask, Count, ColorBytes, Alpha);
}

std::vector<TaeBlendMaskRowVariant> BlendMaskRowVariants() {
  std::vector<TaeBlendMaskRowVariant> variants{{"plain", BlendMaskRowPlain}};
#if ZV_BLEND_X86
  variants.push_back({"sse2", BlendMaskRowSse2});
  if (__builtin_cpu_supports("avx2")) variants.push_back({"avx2", BlendMaskRowAvx2});
#endif
  return variants;
}

}  // namespace zv
