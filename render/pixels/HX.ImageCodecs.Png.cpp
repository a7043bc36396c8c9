// PNG through libpng's simplified interface.
#include <png.h>

#include <cstring>

#include "HX.ImageCodecs.h"

namespace zv::codec {

namespace {

class TPngCodec final : public ThxImageCodec {
 public:
  bool Sniff(const uint8_t* data, size_t size) const override {
    return size >= 8 && png_sig_cmp(data, 0, 8) == 0;
  }

  bool Decode(const uint8_t* data, size_t size, TBitmapSurface& out) const override {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) return false;
    if (!SizeAllowed(image.width, image.height)) {
      png_image_free(&image);
      return false;
    }
    image.format = PNG_FORMAT_BGRA;
    out.SetSize(int(image.width), int(image.height));
    if (!png_image_finish_read(&image, nullptr, out.Bits(), out.Pitch(), nullptr)) {
      png_image_free(&image);
      return false;
    }
    for (int y = 0; y < out.Height(); ++y) PremultiplyRow(out.Scanline(y), out.Width());
    return true;
  }

  bool Encode(const TBitmapSurface& in, std::vector<uint8_t>& out) const override {
    std::vector<uint8_t> straight(size_t(in.Width()) * 4 * size_t(in.Height()));
    for (int y = 0; y < in.Height(); ++y)
      UnpremultiplyRow(in.Scanline(y), straight.data() + size_t(y) * in.Width() * 4, in.Width());
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(in.Width());
    image.height = png_uint_32(in.Height());
    image.format = PNG_FORMAT_BGRA;
    // One compression into a buffer of the largest size the picture can take,
    // with the fast settings (no row filters, a low deflate level): a saved
    // frame is written at once, and its pixels are the same at any setting.
    image.flags = PNG_IMAGE_FLAG_FAST;
    png_alloc_size_t bytes = PNG_IMAGE_PNG_SIZE_MAX(image);
    out.resize(bytes);
    if (!png_image_write_to_memory(&image, out.data(), &bytes, 0, straight.data(), 0, nullptr)) return false;
    out.resize(bytes);
    return true;
  }
};

}  // namespace

const ThxImageCodec& PngCodec() {
  static const TPngCodec codec;
  return codec;
}

}  // namespace zv::codec
