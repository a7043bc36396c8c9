/*
 * Carries pictures between byte arrays and a ThxBitmap by way of memory streams, behind the image
 * interface of the typed values. The factory registered here makes the instances, and
 * BitmapOfFieldImage leads back from the interface to the bitmap.
 */
#include "HX.BitmapFieldImage.h"

#include "HX.BitmapUtils.h"
#include "HX.SysUtils.h"

namespace zv {

bool ThxBitmapFieldImage::LoadFromBytes(const uint8_t* data, size_t size) {
  ThxMemoryStream stream;
  stream.SetPointer(data, int64_t(size));
  return FBitmap.LoadFromStream(stream);
}

std::vector<uint8_t> ThxBitmapFieldImage::SaveToBytes(const std::u16string& extension) {
  ThxMemoryStream stream;
  FBitmap.SaveToStream(stream, Utf16ToUtf8(extension));
  stream.SetPosition(0);
  return stream.Bytes();
}

bool ThxBitmapFieldImage::HasAlpha() { return BitmapHasAlpha(FBitmap); }

void ThxBitmapFieldImage::Assign(const IhxFieldImage& other) {
  // An image of another class fails the cast, and this bitmap then stays unchanged.
  if (auto* bitmap = dynamic_cast<const ThxBitmapFieldImage*>(&other)) FBitmap.Assign(bitmap->FBitmap);
}

void RegisterPixelCodecs() {
  RegisterFieldImageFactory([] { return std::make_unique<ThxBitmapFieldImage>(); });
}

ThxBitmap* BitmapOfFieldImage(IhxFieldImage* image) {
  auto* ours = dynamic_cast<ThxBitmapFieldImage*>(image);
  return ours ? &ours->Bitmap() : nullptr;
}

}  // namespace zv
