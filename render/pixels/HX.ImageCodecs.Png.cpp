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

  // The file is what libpng's simplified writer makes of straight BGRA rows
  // with its fast settings (sRGB, no row filters, deflate level 3), written
  // through the full interface: one compression, one row at a time, with no
  // straight copy of the whole picture and no output buffer of the largest
  // size a picture can take. A saved frame is written at once.
  bool Encode(const TBitmapSurface& in, std::vector<uint8_t>& out) const override {
    if (in.IsEmpty()) return false;
    std::vector<uint8_t> row(size_t(in.Width()) * 4);
    out.clear();
    TPngWriter writer;
    return writer.Write(in, row.data(), out);
  }

 private:
  class TPngWriter {
   public:
    ~TPngWriter() {
      if (FPng) png_destroy_write_struct(&FPng, FInfo ? &FInfo : nullptr);
    }

    // Every object the write needs exists before the jump point, so that an
    // error of libpng (a long jump back to it) leaves nothing unfreed.
    bool Write(const TBitmapSurface& in, uint8_t* row, std::vector<uint8_t>& out) {
      FPng = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
      if (!FPng) return false;
      FInfo = png_create_info_struct(FPng);
      if (!FInfo) return false;
      if (setjmp(png_jmpbuf(FPng))) return false;
      png_set_benign_errors(FPng, 0);
      png_set_write_fn(FPng, &out, Append, nullptr);
      png_set_IHDR(FPng, FInfo, png_uint_32(in.Width()), png_uint_32(in.Height()), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                   PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
      png_set_sRGB(FPng, FInfo, PNG_sRGB_INTENT_PERCEPTUAL);
      png_write_info(FPng, FInfo);
      png_set_bgr(FPng);
      png_set_filter(FPng, PNG_FILTER_TYPE_BASE, PNG_NO_FILTERS);
      png_set_compression_level(FPng, 3);
      for (int y = 0; y < in.Height(); ++y) {
        UnpremultiplyRow(in.Scanline(y), row, in.Width());
        png_write_row(FPng, row);
      }
      png_write_end(FPng, FInfo);
      return true;
    }

   private:
    static void Append(png_structp png, png_bytep data, size_t size) {
      auto& out = *static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
      out.insert(out.end(), data, data + size);
    }
    [[noreturn]] static void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
    static void OnWarning(png_structp, png_const_charp) {}

    png_structp FPng = nullptr;
    png_infop FInfo = nullptr;
  };
};

}  // namespace

const ThxImageCodec& PngCodec() {
  static const TPngCodec codec;
  return codec;
}

}  // namespace zv::codec
