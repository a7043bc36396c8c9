// The pictures of the typed values: image-typed field and property values
// hold a ThxBitmap through foundation's image interface. A program calls
// RegisterPixelCodecs once at start-up, before any typed value decodes or
// encodes a picture.
#pragma once

#include "HX.Bitmap.h"
#include "HX.Field.h"

namespace zv {

class ThxBitmapFieldImage final : public IhxFieldImage {
 public:
  bool LoadFromBytes(const uint8_t* data, size_t size) override;
  std::vector<uint8_t> SaveToBytes(const std::u16string& extension) override;
  bool HasAlpha() override;
  bool IsEmpty() const override { return FBitmap.IsEmpty(); }
  void Assign(const IhxFieldImage& other) override;

  ThxBitmap& Bitmap() { return FBitmap; }

 private:
  ThxBitmap FBitmap;
};

// Registers ThxBitmapFieldImage as the picture of every image-typed value.
void RegisterPixelCodecs();
// The bitmap behind an image value's picture; nullptr for none or for a
// picture that is not one of ours.
ThxBitmap* BitmapOfFieldImage(IhxFieldImage* image);

}  // namespace zv
