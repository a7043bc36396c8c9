/*
 * Allocates the pixel storage of a mask from its bounds, fills it with one value, and describes it
 * to readers through a bitmap view that points into that storage.
 */
#include "HX.AdvEditCachedBitmap.h"

namespace zv {

namespace {
std::atomic<int64_t> GCachedBitmapRowID{0};
}

TCachedBitmap::TCachedBitmap(const ThxRect& PathBounds, TPixelFormat PixelFormat, uint8_t FillValue)
    : FRowID(++GCachedBitmapRowID), FPathBounds(PathBounds) {
  const int64_t width = PathBounds.Width(), height = PathBounds.Height();
  const int64_t rowBytes = width * BitmapPixelFormatBytes(PixelFormat);
  int64_t rows = height;
  // A negative width and height would multiply to a positive size.
  if (width <= 0 || height <= 0 || rowBytes <= 0) rows = 0;
  // Whole rows are dropped, so the last row kept is complete. With 5000 bytes a row and 3000 rows,
  // 15000000 exceeds 12000000 and 2400 rows remain, while FPathBounds keeps the full height.
  if (rows > 0 && rowBytes * rows > kMaxCachedMaskBytes) rows = kMaxCachedMaskBytes / rowBytes;
  if (rowBytes * rows >= 1) FData.assign(static_cast<size_t>(rowBytes * rows), FillValue);
  FBitmapData = ThxBitmapData(FData.empty() ? nullptr : FData.data(), static_cast<int32_t>(rowBytes),
                              static_cast<int32_t>(width > 0 ? width : 0), static_cast<int32_t>(rows), PixelFormat);
}

bool TCachedBitmap::GetIsEmpty() const { return RectIsEmpty(FPathBounds); }

IaeCachedBitmapPtr NewCachedMask8(const ThxRect& PathBounds, uint8_t FillValue) {
  return std::make_shared<TCachedBitmap>(PathBounds, TPixelFormat::L, FillValue);
}

}  // namespace zv
