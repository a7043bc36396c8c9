// WebP through libwebp; written lossless so that pixels survive a round trip.
#include <webp/decode.h>
#include <webp/encode.h>

#include <cstring>

#include "HX.ImageCodecs.h"

namespace zv::codec {

namespace {

class TWebPCodec final : public ThxImageCodec {
 public:
  // Bytes 4 to 7 hold the RIFF chunk size, which differs from file to file, so they are not
  // compared.
  bool Sniff(const uint8_t* d, size_t n) const override {
    return n >= 12 && std::memcmp(d, "RIFF", 4) == 0 && std::memcmp(d + 8, "WEBP", 4) == 0;
  }

  bool Decode(const uint8_t* data, size_t size, TBitmapSurface& out) const override {
    int width = 0, height = 0;
    // The size is read from the header and checked before the surface is allocated.
    if (!WebPGetInfo(data, size, &width, &height) || !SizeAllowed(width, height)) return false;
    out.SetSize(width, height);
    if (!WebPDecodeBGRAInto(data, size, out.Bits(), out.Pitch() * size_t(out.Height()), out.Pitch()))
      return false;
    // libwebp delivers straight alpha, while surfaces hold premultiplied pixels.
    for (int y = 0; y < height; ++y) PremultiplyRow(out.Scanline(y), width);
    return true;
  }

  bool Encode(const TBitmapSurface& in, std::vector<uint8_t>& out) const override {
    // The encoder takes the whole picture at once, so this needs a second copy of it in straight
    // alpha, with rows of width * 4 bytes.
    std::vector<uint8_t> straight(size_t(in.Width()) * 4 * size_t(in.Height()));
    for (int y = 0; y < in.Height(); ++y)
      UnpremultiplyRow(in.Scanline(y), straight.data() + size_t(y) * in.Width() * 4, in.Width());
    uint8_t* encoded = nullptr;
    const size_t bytes = WebPEncodeLosslessBGRA(straight.data(), in.Width(), in.Height(), in.Width() * 4, &encoded);
    // A size of 0 is how libwebp reports failure. On success it has allocated the output, which
    // has to go back through WebPFree.
    if (bytes == 0 || !encoded) return false;
    out.assign(encoded, encoded + bytes);
    WebPFree(encoded);
    return true;
  }
};

}  // namespace

const ThxImageCodec& WebPCodec() {
  static const TWebPCodec codec;
  return codec;
}

}  // namespace zv::codec
