// Helpers of the pixel-layer tests: small bitmaps, pixel access and golden
// images (PNG files under tests/data, written by our own codecs; run the
// tests with ZV_UPDATE_GOLDEN=1 to write them afresh).
#pragma once

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "HX.Bitmap.h"
#include "zv_test_support.h"

namespace zv::test {

// Owned pixels with a view on them; a negative pitch makes the view bottom-up.
struct TPixels {
  std::vector<uint8_t> bytes;
  ThxBitmapData data;
  TPixels(int w, int h, TPixelFormat format, bool bottomUp = false, int padding = 0) {
    const int bpp = BitmapPixelFormatBytes(format);
    const int pitch = w * bpp + padding;
    bytes.assign(size_t(pitch) * size_t(h), 0);
    uint8_t* top = bottomUp ? bytes.data() + size_t(pitch) * size_t(h - 1) : bytes.data();
    data = ThxBitmapData(top, bottomUp ? -pitch : pitch, w, h, format);
  }
  uint8_t* At(int x, int y) { return data.LineAddress(y) + x * data.BytesPerPixel; }
  uint32_t Px(int x, int y) {
    const uint8_t* p = At(x, y);
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  }
};

// Bytes that end exactly where an inaccessible page begins: reading or
// writing one byte past them faults at once, with or without a sanitizer.
class TGuardedBytes {
 public:
  explicit TGuardedBytes(size_t size) : FSize(size) {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    FMapped = (size + page - 1) / page * page + page;
    void* p = mmap(nullptr, FMapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) std::abort();
    FBase = static_cast<uint8_t*>(p);
    mprotect(FBase + FMapped - page, page, PROT_NONE);
    FData = FBase + FMapped - page - size;
  }
  TGuardedBytes(const void* bytes, size_t size) : TGuardedBytes(size) { std::memcpy(FData, bytes, size); }
  ~TGuardedBytes() { munmap(FBase, FMapped); }
  TGuardedBytes(const TGuardedBytes&) = delete;
  TGuardedBytes& operator=(const TGuardedBytes&) = delete;
  uint8_t* data() { return FData; }
  size_t size() const { return FSize; }

 private:
  uint8_t* FBase = nullptr;
  uint8_t* FData = nullptr;
  size_t FSize = 0;
  size_t FMapped = 0;
};

inline uint32_t PixelOf(ThxBitmap& bitmap, int x, int y) {
  TBitmapData mapped;
  if (!bitmap.Map(TMapAccess::Read, mapped)) return 0;
  const uint8_t* p = ThxBitmapData(mapped).LineAddress(y) + 4 * x;
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline std::vector<uint8_t> PixelsOf(ThxBitmap& bitmap) {
  std::vector<uint8_t> out;
  TBitmapData mapped;
  if (!bitmap.Map(TMapAccess::Read, mapped)) return out;
  const ThxBitmapData data(mapped);
  for (int y = 0; y < data.Height; ++y) out.insert(out.end(), data.LineAddress(y), data.LineAddress(y) + data.Width * 4);
  return out;
}

// Copies a view of 4-byte pixels into a bitmap (for saving and comparing).
inline void ToBitmap(const ThxBitmapData& data, ThxBitmap& bitmap) {
  bitmap.SetSize(data.Width, data.Height);
  TBitmapData mapped;
  if (!bitmap.Map(TMapAccess::Write, mapped)) return;
  for (int y = 0; y < data.Height; ++y)
    std::copy(data.LineAddress(y), data.LineAddress(y) + data.Width * 4, ThxBitmapData(mapped).LineAddress(y));
}

// Compares a bitmap with the golden PNG of that name, pixel for pixel.
inline void ExpectGolden(ThxBitmap& bitmap, const std::string& name) {
  const std::string path = TestData(name);
  const char* update = std::getenv("ZV_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    bitmap.SaveToFile(path);
    return;
  }
  ThxBitmap golden;
  ASSERT_TRUE(golden.LoadFromFile(path)) << "missing golden file " << path;
  ASSERT_EQ(golden.Width(), bitmap.Width()) << name;
  ASSERT_EQ(golden.Height(), bitmap.Height()) << name;
  EXPECT_TRUE(PixelsOf(golden) == PixelsOf(bitmap)) << "pixels differ from " << name;
}

}  // namespace zv::test
