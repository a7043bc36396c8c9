#include "HX.BitmapUtils.h"

#include <algorithm>
#include <cstring>
#include <vector>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include "HX.Bitmap.h"

namespace zv {

// Packed 3-byte and 4-byte X pixels are different formats to the scaler as
// they are here.
AVPixelFormat BitmapPixelFormatToAV(TPixelFormat Format) {
  switch (Format) {
    case TPixelFormat::RGB: return AV_PIX_FMT_RGB24;
    case TPixelFormat::BGR: return AV_PIX_FMT_BGR24;
    case TPixelFormat::RGBA: return AV_PIX_FMT_RGBA;
    case TPixelFormat::BGRA: return AV_PIX_FMT_BGRA;
    case TPixelFormat::RGBX: return AV_PIX_FMT_RGB0;
    case TPixelFormat::BGRX: return AV_PIX_FMT_BGR0;
    case TPixelFormat::L:
    case TPixelFormat::A: return AV_PIX_FMT_GRAY8;
    case TPixelFormat::L16: return AV_PIX_FMT_GRAY16LE;
    case TPixelFormat::LA: return AV_PIX_FMT_YA8;
    case TPixelFormat::BGR_565: return AV_PIX_FMT_RGB565LE;
    case TPixelFormat::BGR5: return AV_PIX_FMT_RGB555LE;
    case TPixelFormat::RGBA16: return AV_PIX_FMT_RGBA64LE;
    default: return AV_PIX_FMT_NONE;
  }
}

namespace {

int ScalerFlags(int quality) {
  switch (quality) {
    case 0: return SWS_POINT;
    case 1: return SWS_FAST_BILINEAR;
    default: return SWS_BICUBLIN;
  }
}

// The scaler reads and writes whole vector registers, past the end of a
// line and of the block, so it works on padded copies of the two blocks:
// pixel memory handed to us (a mapped bitmap, a locked texture, a view into a
// larger picture) has no room behind its last pixel.
struct TScalerBuffer {
  static constexpr size_t kAlign = 64;
  std::vector<uint8_t> bytes;
  int pitch = 0;
  TScalerBuffer(int width, int height, int bpp) {
    pitch = int((size_t(width) * size_t(bpp) + kAlign - 1) / kAlign * kAlign);
    bytes.assign(size_t(pitch) * (size_t(height) + 1) + kAlign, 0);
  }
  uint8_t* Line(int y) { return bytes.data() + size_t(pitch) * size_t(y); }
};

// Pixels are premultiplied, so no colour byte may exceed its alpha; the
// bicubic kernel's negative lobes overshoot at sharp alpha edges and leave
// colour above alpha, which blending would turn into light that is not there.
void ClampColourToAlpha(const ThxBitmapData& Data) {
  if (Data.FPixelFormat != TPixelFormat::BGRA && Data.FPixelFormat != TPixelFormat::RGBA) return;
  for (int y = 0; y < Data.Height; ++y) {
    uint8_t* p = Data.LineAddress(y);
    for (int x = 0; x < Data.Width; ++x, p += 4) {
      const uint8_t a = p[3];
      if (a == 255) continue;
      p[0] = std::min(p[0], a), p[1] = std::min(p[1], a), p[2] = std::min(p[2], a);
    }
  }
}

}  // namespace

bool CopyBitmapDataSame(const ThxBitmapData& Dst, const ThxBitmapData& Src) {
  if (!(Src == Dst)) return false;
  if (Src.Height <= 0 || Src.Width <= 0) return true;
  const size_t rowBytes = size_t(Src.Width) * size_t(Src.BytesPerPixel);
  if (Src.Pitch == Dst.Pitch && size_t(std::abs(Src.Pitch)) >= rowBytes) {
    // One move from the lowest line to the end of the highest line's pixels:
    // the padding after the highest line need not exist (a view into a
    // larger picture, a locked texture), so it is neither read nor written.
    const size_t block = size_t(std::abs(Src.Pitch)) * size_t(Src.Height - 1) + rowBytes;
    std::memmove(Dst.LowestAddress(), Src.LowestAddress(), block);
    return true;
  }
  for (int y = 0; y < Src.Height; ++y) std::memmove(Dst.LineAddress(y), Src.LineAddress(y), rowBytes);
  return true;
}

bool CopyBitmapData(const ThxBitmapData& Dst, const ThxBitmapData& Src, ThxResampleQuality ResampleQuality) {
  if (Src == Dst) return CopyBitmapDataSame(Dst, Src);
  return ScaleImageData(Dst, Src, int(ResampleQuality));
}

bool ScaleImageData(const ThxBitmapData& Dst, const ThxBitmapData& Src, int Quality) {
  if (Src.Width <= 0 || Src.Height <= 0 || Dst.Width <= 0 || Dst.Height <= 0) return false;
  if (!Src.Data || !Dst.Data) return false;
  const AVPixelFormat srcFormat = BitmapPixelFormatToAV(Src.FPixelFormat);
  const AVPixelFormat dstFormat = BitmapPixelFormatToAV(Dst.FPixelFormat);
  if (srcFormat == AV_PIX_FMT_NONE || dstFormat == AV_PIX_FMT_NONE) return false;
  SwsContext* ctx = sws_getContext(Src.Width, Src.Height, srcFormat, Dst.Width, Dst.Height, dstFormat,
                                   ScalerFlags(Quality) | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT |
                                       SWS_FULL_CHR_H_INP,
                                   nullptr, nullptr, nullptr);
  if (!ctx) return false;
  const size_t srcRow = size_t(Src.Width) * size_t(Src.BytesPerPixel);
  const size_t dstRow = size_t(Dst.Width) * size_t(Dst.BytesPerPixel);
  TScalerBuffer in(Src.Width, Src.Height, Src.BytesPerPixel), out(Dst.Width, Dst.Height, Dst.BytesPerPixel);
  for (int y = 0; y < Src.Height; ++y) std::memcpy(in.Line(y), Src.LineAddress(y), srcRow);
  const uint8_t* srcPlanes[4] = {in.Line(0), nullptr, nullptr, nullptr};
  const int srcStrides[4] = {in.pitch, 0, 0, 0};
  uint8_t* dstPlanes[4] = {out.Line(0), nullptr, nullptr, nullptr};
  const int dstStrides[4] = {out.pitch, 0, 0, 0};
  const int rows = sws_scale(ctx, srcPlanes, srcStrides, 0, Src.Height, dstPlanes, dstStrides);
  sws_freeContext(ctx);
  if (rows <= 0) return false;
  for (int y = 0; y < Dst.Height; ++y) std::memcpy(Dst.LineAddress(y), out.Line(y), dstRow);
  ClampColourToAlpha(Dst);
  return true;
}

bool BitmapDataHasAlpha(const ThxBitmapData& Data) {
  if (Data.FPixelFormat != TPixelFormat::RGBA && Data.FPixelFormat != TPixelFormat::BGRA) return false;
  for (int y = 0; y < Data.Height; ++y) {
    const uint8_t* p = Data.LineAddress(y);
    for (int x = 0; x < Data.Width; ++x)
      if (p[4 * x + 3] != 255) return true;
  }
  return false;
}

bool BitmapHasAlpha(ThxBitmap& Bitmap) {
  TBitmapData mapped;
  if (!Bitmap.Map(TMapAccess::Read, mapped)) return false;
  const bool result = BitmapDataHasAlpha(ThxBitmapData(mapped));
  Bitmap.Unmap(mapped);
  return result;
}

void PremultiplyBitmapData(const ThxBitmapData& Data) {
  if (Data.BytesPerPixel != 4) return;
  for (int y = 0; y < Data.Height; ++y) {
    uint8_t* p = Data.LineAddress(y);
    for (int x = 0; x < Data.Width; ++x, p += 4) {
      const unsigned a = p[3];
      p[0] = uint8_t(p[0] * a >> 8);
      p[1] = uint8_t(p[1] * a >> 8);
      p[2] = uint8_t(p[2] * a >> 8);
    }
  }
}

}  // namespace zv
