/*
 * Picks the codec for a picture by extension or by its first bytes, and holds the size check and
 * alpha conversions that the codecs share. DecodeImage goes by CodecForExtension when it is given
 * an extension and otherwise by DecodeSniffedImage, which asks the codecs' Sniff in turn;
 * EncodeImage goes by extension alone. DetectImageType is a separate signature test that yields a
 * type name without touching a codec. Surfaces hold premultiplied BGRA, so codecs for
 * straight-alpha formats call PremultiplyRow after reading and UnpremultiplyRow before writing.
 */
#include "HX.ImageCodecs.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zv {

std::string DetectImageType(const uint8_t* d, size_t n) {
  auto starts = [&](std::initializer_list<uint8_t> sig) {
    // The length is tested first, so short or empty input is never read past its end.
    return n >= sig.size() && std::equal(sig.begin(), sig.end(), d);
  };
  if (starts({'G', 'I', 'F'})) return ".gif";
  if (starts({'B', 'M'})) return ".bmp";
  if (starts({0x89, 'P', 'N', 'G'})) return ".png";
  if (starts({0x49, 0x49, 0x2A}) || starts({0x4D, 0x4D, 0x2A})) return ".tiff";
  if (starts({0xFF, 0xD8, 0xFF, 0xE0}) || starts({0xFF, 0xD8, 0xFF, 0xE1})) return ".jpg";
  return "";
}

// Looks ahead only: the position is put back so that a decoder can read from the same place. A
// negative read result counts as no bytes and gives an empty type.
std::string DetectImageType(TStream& stream) {
  const int64_t start = stream.Position();
  uint8_t head[4] = {};
  const int64_t got = stream.Read(head, sizeof head);
  stream.SetPosition(start);
  return DetectImageType(head, size_t(std::max<int64_t>(got, 0)));
}

// Gives the last extension in lower case with its dot: "a/x.tar.GZ" gives ".gz". A dot before the
// last slash belongs to a directory, so "a.b/c" gives an empty string.
std::string FileExtension(const std::string& fileName) {
  const size_t slash = fileName.find_last_of('/');
  const size_t dot = fileName.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = fileName.substr(dot);
  // tolower is undefined for negative values, so bytes above 127 have to pass through unsigned
  // char.
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

std::string DetectImageTypeOfFile(const std::string& fileName) {
  std::ifstream file(fileName, std::ios::binary);
  if (!file) return "";
  uint8_t head[4] = {};
  file.read(reinterpret_cast<char*>(head), sizeof head);
  std::string type = DetectImageType(head, size_t(file.gcount()));
  // Content goes before the name; the extension is only the fallback and keeps its letter case,
  // which CodecForExtension evens out. A file that cannot be opened gives an empty string whatever
  // its name.
  if (type.empty()) {
    const size_t slash = fileName.find_last_of('/');
    const size_t dot = fileName.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) type = fileName.substr(dot);
  }
  return type;
}

const ThxImageCodec* CodecForExtension(const std::string& extension) {
  // Accepts "PNG", ".png" and the like: a missing dot is added and FileExtension lowers the case.
  // An empty string becomes ".", which matches nothing and gives null.
  std::string ext = FileExtension(extension.empty() || extension[0] != '.' ? "." + extension : extension);
  static const std::pair<const char*, const ThxImageCodec& (*)()> kTable[] = {
      {".png", codec::PngCodec},   {".jpg", codec::JpegCodec},  {".jpeg", codec::JpegCodec},
      {".jpe", codec::JpegCodec},  {".jfif", codec::JpegCodec}, {".bmp", codec::BmpCodec},
      {".dib", codec::BmpCodec},   {".gif", codec::GifCodec},   {".tif", codec::TiffCodec},
      {".tiff", codec::TiffCodec}, {".webp", codec::WebPCodec},
  };
  for (const auto& [name, codec] : kTable)
    if (ext == name) return &codec();
  return nullptr;
}

bool DecodeImage(const std::string& extension, const uint8_t* data, size_t size, TBitmapSurface& out) {
  // A named extension is binding: its codec gets the data without sniffing, and no other is tried
  // if it fails.
  if (!extension.empty()) {
    const ThxImageCodec* codec = CodecForExtension(extension);
    return data && size > 0 && codec && codec->Decode(data, size, out);
  }
  return !DecodeSniffedImage(data, size, out).empty();
}

std::string DecodeSniffedImage(const uint8_t* data, size_t size, TBitmapSurface& out) {
  if (!data || size == 0) return "";
  static const std::pair<const char*, const ThxImageCodec& (*)()> kBySniffing[] = {
      {".png", codec::PngCodec}, {".jpg", codec::JpegCodec},  {".bmp", codec::BmpCodec},
      {".gif", codec::GifCodec}, {".tiff", codec::TiffCodec}, {".webp", codec::WebPCodec},
  };
  // The first codec that recognises the data decides. If its decoding fails the result is empty,
  // and out may already have been resized or partly filled.
  for (const auto& [type, codec] : kBySniffing)
    if (codec().Sniff(data, size)) return codec().Decode(data, size, out) ? type : "";
  return "";
}

bool EncodeImage(const std::string& extension, const TBitmapSurface& in, std::vector<uint8_t>& out) {
  const ThxImageCodec* codec = CodecForExtension(extension);
  if (!codec || in.IsEmpty() || in.PixelFormat() != TPixelFormat::BGRA) return false;
  // Cleared only after the checks, so a refused call leaves out untouched. The GIF and TIFF
  // writers depend on starting with an empty vector.
  out.clear();
  return codec->Encode(in, out);
}

namespace codec {

// Both sides are bounded before they are multiplied. A negative int arrives here as a huge
// uint64_t and is refused.
bool SizeAllowed(uint64_t width, uint64_t height) {
  return width > 0 && height > 0 && width <= uint64_t(kMaxDecodeSize) && height <= uint64_t(kMaxDecodeSize) &&
         width * height <= kMaxDecodePixels;
}

// Works in place and truncates: colour 200 at alpha 100 becomes 200 * 100 / 255 = 78. Alpha 0
// turns the colour to 0.
void PremultiplyRow(uint8_t* p, int width) {
  for (int x = 0; x < width; ++x, p += 4) {
    const unsigned a = p[3];
    if (a == 255) continue;
    p[0] = uint8_t(p[0] * a / 255);
    p[1] = uint8_t(p[1] * a / 255);
    p[2] = uint8_t(p[2] * a / 255);
  }
}

// Rounding up makes the truncating premultiply give back exactly the input:
// u = ceil(c x 255 / a) satisfies c x 255 <= u x a < (c + 1) x 255.
// The division is a multiplication by ceil(2^32 / a) and a shift, which is
// exact for every dividend below 2^16 (c x 255 + a - 1 is at most 65279): the
// excess x (ceil(2^32 / a) - 2^32 / a) / 2^32 stays below 2^-16 < 1 / a.
namespace {

// Of[0] stays 0 and is not used, since alpha 0 is handled apart. The entries need 64 bits because
// Of[1] is 2^32 itself.
struct TReciprocals {
  uint64_t Of[256] = {};
  TReciprocals() {
    for (unsigned a = 1; a < 256; ++a) Of[a] = ((uint64_t(1) << 32) + a - 1) / a;
  }
};

}  // namespace

// Runs of four transparent or four opaque pixels, which most of a frame of
// text is, go by in one test each.
namespace {

inline void UnpremultiplyPixel(const uint8_t* s, uint8_t* d, const TReciprocals& reciprocals) {
  const unsigned a = s[3];
  d[3] = uint8_t(a);
  if (a == 255) {
    d[0] = s[0], d[1] = s[1], d[2] = s[2];
  } else if (a == 0) {
    d[0] = d[1] = d[2] = 0;
  } else {
    const uint64_t m = reciprocals.Of[a];
    // For colour 78 at alpha 100, (78 * 255 + 99) / 100 gives 199, and premultiplying 199 gives 78
    // again. The cap matters when a colour exceeds its alpha: 200 at alpha 100 would give 510.
    for (int i = 0; i < 3; ++i) d[i] = uint8_t(std::min<uint64_t>(255, ((s[i] * 255u + a - 1) * m) >> 32));
  }
}

}  // namespace

void UnpremultiplyRow(const uint8_t* s, uint8_t* d, int width) {
  static const TReciprocals reciprocals;
  int x = 0;
#if defined(__SSE2__)
  // Alpha is the fourth byte of a pixel, the top one of a little-endian 32-bit lane, so this mask
  // keeps the alphas alone. A movemask of 0xFFFF means that all four lanes matched.
  const __m128i alphas = _mm_set1_epi32(int32_t(0xFF000000));
  for (; x + 4 <= width; x += 4, s += 16, d += 16) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128i a = _mm_and_si128(p, alphas);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, _mm_setzero_si128())) == 0xFFFF) {
      // Stray colour under alpha 0 is cleared as well, just as UnpremultiplyPixel does.
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_setzero_si128());
    } else if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, alphas)) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d), p);
    } else {
      for (int k = 0; k < 16; k += 4) UnpremultiplyPixel(s + k, d + k, reciprocals);
    }
  }
#endif
  // Takes the last width % 4 pixels, or the whole row without SSE2. For width 10 the blocks cover
  // 0 to 7 and this loop 8 and 9.
  for (; x < width; ++x, s += 4, d += 4) UnpremultiplyPixel(s, d, reciprocals);
}

}  // namespace codec

}  // namespace zv
