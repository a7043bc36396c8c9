// The small vocabulary shared by every pixel routine: pixel formats (with the
// numbering of the original platform enumeration), map access, resample
// quality, colour helpers, the mapped-pixel record and the pixel surface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "HX.Colors.h"

namespace zv {

// Pixel formats, numbered as the platform enumeration the stored data and the
// render context agree on. The names give the byte order in memory.
//
// RGB and BGR are packed 3-byte pixels. The two X formats after the platform
// range are 4-byte pixels whose fourth byte carries nothing (the layout of X8
// textures); they are separate values so that a 4-byte texture is never read
// as packed 3-byte data or the other way round.
enum class TPixelFormat : int32_t {
  None = 0,
  RGB = 1,
  RGBA = 2,
  BGR = 3,
  BGRA = 4,
  RGBA16 = 5,
  BGR_565 = 6,
  BGRA4 = 7,
  BGR4 = 8,
  BGR5_A1 = 9,
  BGR5 = 10,
  BGR10_A2 = 11,
  RGB10_A2 = 12,
  L = 13,
  LA = 14,
  LA4 = 15,
  L16 = 16,
  A = 17,
  R16F = 18,
  RG16F = 19,
  RGBA16F = 20,
  R32F = 21,
  RG32F = 22,
  RGBA32F = 23,
  RGBX = 24,
  BGRX = 25,
};

// Access of a pixel mapping: Read 0, Write 1, ReadWrite 2.
enum class TMapAccess : int32_t { Read = 0, Write = 1, ReadWrite = 2 };

enum class ThxResampleQuality { rqLow, rqMedium, rqHigh };

constexpr TAlphaColor claBlack = 0xFF000000u;
constexpr TAlphaColor claWhite = 0xFFFFFFFFu;
constexpr TAlphaColor claNull = 0x00000000u;

// Integer rectangles (ThxRect, right and bottom exclusive), float rectangles
// and points come from the colour and geometry vocabulary of HX.Colors.
inline bool RectIsEmpty(const ThxRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

struct TPixPoint {
  int X = 0, Y = 0;
  bool operator==(const TPixPoint&) const = default;
};

struct TPixSize {
  int Width = 0, Height = 0;
  bool operator==(const TPixSize&) const = default;
};

struct TPixSizeF {
  float Width = 0, Height = 0;
  bool operator==(const TPixSizeF&) const = default;
};

inline uint8_t AlphaOf(TAlphaColor c) { return uint8_t(c >> 24); }
inline uint8_t RedOf(TAlphaColor c) { return uint8_t(c >> 16); }
inline uint8_t GreenOf(TAlphaColor c) { return uint8_t(c >> 8); }
inline uint8_t BlueOf(TAlphaColor c) { return uint8_t(c); }
inline TAlphaColor MakeAlphaColor(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
  return (TAlphaColor(a) << 24) | (TAlphaColor(r) << 16) | (TAlphaColor(g) << 8) | b;
}

// Alpha 0 gives 0, alpha 255 leaves the colour, any other alpha scales red,
// green and blue by alpha / 255, truncating.
TAlphaColor PremultiplyAlphaColor(TAlphaColor color);

// Bytes per pixel of each format (index = format number); RGB and BGR are 3.
int BitmapPixelFormatBytes(TPixelFormat format);

// The pixels handed out by mapping a bitmap: valid until it is unmapped.
struct TBitmapData {
  void* Data = nullptr;  // line 0
  int32_t Pitch = 0;     // signed
  int32_t Width = 0;
  int32_t Height = 0;
  TPixelFormat PixelFormat = TPixelFormat::None;
};

// A block of pixels owned in memory: what the codecs decode into and encode
// from. Pixels are premultiplied BGRA unless a codec says otherwise.
class TBitmapSurface {
 public:
  TBitmapSurface() = default;
  TBitmapSurface(int width, int height, TPixelFormat format = TPixelFormat::BGRA) {
    SetSize(width, height, format);
  }
  // Zero-filled pixels; the pitch is width x bytes per pixel.
  void SetSize(int width, int height, TPixelFormat format = TPixelFormat::BGRA);
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  int Pitch() const { return FPitch; }
  TPixelFormat PixelFormat() const { return FPixelFormat; }
  uint8_t* Bits() { return FBits.data(); }
  const uint8_t* Bits() const { return FBits.data(); }
  uint8_t* Scanline(int y) { return FBits.data() + size_t(y) * size_t(FPitch); }
  const uint8_t* Scanline(int y) const { return FBits.data() + size_t(y) * size_t(FPitch); }
  bool IsEmpty() const { return FWidth <= 0 || FHeight <= 0; }
  // Hands the pixels over without a copy; the surface is left empty.
  std::vector<uint8_t> TakeBits();

 private:
  std::vector<uint8_t> FBits;
  int FWidth = 0, FHeight = 0, FPitch = 0;
  TPixelFormat FPixelFormat = TPixelFormat::None;
};

}  // namespace zv
