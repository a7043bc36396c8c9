/*
 * Supplies the alpha scaling, the pixel sizes and the memory handling behind the shared pixel
 * types.
 */
#include "HX.BitmapTypes.h"

#include <utility>

#include <iterator>

namespace zv {

TAlphaColor PremultiplyAlphaColor(TAlphaColor color) {
  const uint32_t a = AlphaOf(color);
  if (a == 0) return 0;
  if (a == 255) return color;
  // For example 0x80FF4000 becomes 0x80802000, as 64 * 128 / 255 truncates to 32.
  return MakeAlphaColor(uint8_t(a), uint8_t(RedOf(color) * a / 255), uint8_t(GreenOf(color) * a / 255),
                        uint8_t(BlueOf(color) * a / 255));
}

int BitmapPixelFormatBytes(TPixelFormat format) {
  static constexpr int kBytes[] = {0, 3, 4, 3, 4, 8, 2, 2, 2, 2, 2, 4, 4, 1, 2, 1, 2, 1, 2, 4, 8, 4, 8, 16, 4, 4};
  const auto index = size_t(format);
  // A negative format number wraps to a huge index, so this one test covers both ends.
  return index < std::size(kBytes) ? kBytes[index] : 0;
}

void TBitmapSurface::SetSize(int width, int height, TPixelFormat format) {
  // One negative side empties the whole surface.
  if (width < 0 || height < 0) width = height = 0;
  FWidth = width;
  FHeight = height;
  FPixelFormat = format;
  FPitch = width * BitmapPixelFormatBytes(format);
  FBits.assign(size_t(FPitch) * size_t(height), 0);
}

std::vector<uint8_t> TBitmapSurface::TakeBits() {
  std::vector<uint8_t> bits = std::move(FBits);
  // The sizes are reset too, so that IsEmpty agrees with the missing pixels.
  FBits.clear();
  FWidth = FHeight = FPitch = 0;
  FPixelFormat = TPixelFormat::None;
  return bits;
}

}  // namespace zv
