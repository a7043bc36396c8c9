// A cached 8-bit coverage mask: its pixels, where it sits relative to the
// thing it covers, a unique row id and the access stamp the cache trims by.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "HX.BitmapDataSource.h"

namespace zv {

// A mask's pixel data never grows beyond this; taller masks are cut.
constexpr int64_t kMaxCachedMaskBytes = 12000000;

class IaeCachedBitmap {
 public:
  virtual ~IaeCachedBitmap() = default;
  virtual const ThxBitmapData& GetBitmapData() const = 0;
  virtual bool GetIsEmpty() const = 0;
  virtual int64_t GetRowID() const = 0;
  virtual int64_t GetDataSize() const = 0;
  virtual int64_t GetCacheAccessStamp() const = 0;
  virtual void SetCacheAccessStamp(int64_t Value) = 0;
  virtual ThxRect GetPathBounds() const = 0;
};
using IaeCachedBitmapPtr = std::shared_ptr<IaeCachedBitmap>;

class TCachedBitmap final : public IaeCachedBitmap {
 public:
  TCachedBitmap(const ThxRect& PathBounds, TPixelFormat PixelFormat, uint8_t FillValue);

  const ThxBitmapData& GetBitmapData() const override { return FBitmapData; }
  bool GetIsEmpty() const override;
  int64_t GetRowID() const override { return FRowID; }
  int64_t GetDataSize() const override { return static_cast<int64_t>(FData.size()); }
  int64_t GetCacheAccessStamp() const override { return FCacheAccessStamp.load(); }
  void SetCacheAccessStamp(int64_t Value) override { FCacheAccessStamp.store(Value); }
  ThxRect GetPathBounds() const override { return FPathBounds; }

 private:
  int64_t FRowID;
  std::vector<uint8_t> FData;
  ThxBitmapData FBitmapData;
  std::atomic<int64_t> FCacheAccessStamp{0};
  ThxRect FPathBounds;
};

// A mask of 8-bit single-channel pixels covering PathBounds.
IaeCachedBitmapPtr NewCachedMask8(const ThxRect& PathBounds, uint8_t FillValue);

}  // namespace zv
