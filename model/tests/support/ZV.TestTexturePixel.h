// One pixel of a texture, read back through a bitmap copy, for the tests
// that check what a context drew or copied.
#pragma once

#include <cstdint>
#include <memory>

#include "HX.Bitmap.h"
#include "HX.Context.h"

namespace zv::test {

// Premultiplied BGRA of the pixel at (X, Y) as 0xAARRGGBB; 0 when the copy
// cannot be read.
inline uint32_t TexturePixel(const std::shared_ptr<IhxTexture>& Texture, int X, int Y) {
  ThxBitmap copy(int(Texture->GetWidth()), int(Texture->GetHeight()));
  Texture->CopyTo(copy);
  TBitmapData map;
  if (!copy.Map(TMapAccess::Read, map)) return 0;
  const uint32_t pixel = reinterpret_cast<const uint32_t*>(ThxBitmapData(map).LineAddress(Y))[X];
  copy.Unmap(map);
  return pixel;
}

}  // namespace zv::test
