// Image codecs chosen by file extension, and the image-type detector that
// answers an extension from the first bytes of the data. Codecs decode into
// and encode from premultiplied BGRA surfaces. One source file per format
// (HX.ImageCodecs.<Format>.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "HX.BitmapTypes.h"
#include "HX.Streams.h"

namespace zv {

// The largest width or height a picture may decode to, and the most pixels
// it may have (64 Mpx, 256 MB of BGRA); larger pictures fail to load rather
// than allocate without bound.
constexpr int kMaxDecodeSize = 16384;
constexpr uint64_t kMaxDecodePixels = uint64_t(1) << 26;

class ThxImageCodec {
 public:
  virtual ~ThxImageCodec() = default;
  // Recognises the format's own leading bytes (used when no type is known).
  virtual bool Sniff(const uint8_t* data, size_t size) const = 0;
  // False on any failure; `out` then holds nothing useful.
  virtual bool Decode(const uint8_t* data, size_t size, TBitmapSurface& out) const = 0;
  // `in` is premultiplied BGRA. False on failure.
  virtual bool Encode(const TBitmapSurface& in, std::vector<uint8_t>& out) const = 0;
};

// The seven signatures, in order: "GIF" .gif, "BM" .bmp, 0x89 "PNG" .png,
// 49 49 2A and 4D 4D 2A .tiff, FF D8 FF E0 and FF D8 FF E1 .jpg; else "".
std::string DetectImageType(const uint8_t* data, size_t size);
// The same for the next bytes of a stream, whose position is restored.
std::string DetectImageType(TStream& stream);
// The signature's type, else the file's own extension with its dot ("" for a
// file that cannot be read).
std::string DetectImageTypeOfFile(const std::string& fileName);

// The codec of an extension (".jpg", "JPEG" files as ".jpeg", ...; case
// ignored), or nullptr.
const ThxImageCodec* CodecForExtension(const std::string& extension);
// Lower-case extension with its dot of a file name ("" when none).
std::string FileExtension(const std::string& fileName);

// Decodes with the codec of `extension`; with an empty extension the first
// codec that recognises the bytes. False when no codec decodes them.
bool DecodeImage(const std::string& extension, const uint8_t* data, size_t size, TBitmapSurface& out);
// Decodes with the first codec that recognises the bytes and answers that
// codec's type (".png", ".jpg", ".bmp", ".gif", ".tiff", ".webp"), or ""
// when none decodes them.
std::string DecodeSniffedImage(const uint8_t* data, size_t size, TBitmapSurface& out);
bool EncodeImage(const std::string& extension, const TBitmapSurface& in, std::vector<uint8_t>& out);

// Helpers shared by the codecs.
namespace codec {
// Within both bounds: each side and the pixel count.
bool SizeAllowed(uint64_t width, uint64_t height);
// Straight (unpremultiplied) alpha -> premultiplied, in place over BGRA rows.
void PremultiplyRow(uint8_t* bgra, int width);
// Premultiplied -> straight, such that premultiplying again gives the input.
void UnpremultiplyRow(const uint8_t* src, uint8_t* dst, int width);
const ThxImageCodec& PngCodec();
const ThxImageCodec& JpegCodec();
const ThxImageCodec& BmpCodec();
const ThxImageCodec& GifCodec();
const ThxImageCodec& TiffCodec();
const ThxImageCodec& WebPCodec();
}  // namespace codec

}  // namespace zv
