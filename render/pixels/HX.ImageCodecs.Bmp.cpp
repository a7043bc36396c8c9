// Windows bitmaps: read uncompressed and bit-field files of 1, 4, 8, 16, 24
// and 32 bits (core, info and V4/V5 headers, either row order); written as
// 32-bit bottom-up files with a V4 header whose alpha mask keeps transparency.
#include <cstring>

#include "HX.ImageCodecs.h"

namespace zv::codec {

namespace {

// The file's numbers are little-endian and may lie at odd addresses, so they are put together byte
// by byte.
uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Get32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
void Put16(std::vector<uint8_t>& v, uint16_t x) { v.push_back(uint8_t(x)), v.push_back(uint8_t(x >> 8)); }
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
}

constexpr uint32_t BI_RGB = 0, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6;

// One channel of a bit-field pixel scaled to 0..255.
struct TMask {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;
  // The shift is the number of zero bits below the mask and max is the largest field value: 0x07E0
  // gives shift 5 and max 63.
  explicit TMask(uint32_t m = 0) : mask(m) {
    // A zero mask has no set bit to end the search below, and it leaves max at 0, which is why Get
    // tests the mask before it divides.
    if (!m) return;
    while (!((m >> shift) & 1)) ++shift;
    max = m >> shift;
  }
  uint8_t Get(uint32_t px) const {
    if (!mask) return 0;
    // A 5-bit field holding 16 becomes 16 * 255 / 31 = 131, and a full field of 31 becomes 255.
    return uint8_t(((px & mask) >> shift) * 255u / max);
  }
};

struct TBmpInfo {
  // The height keeps the file's sign, negative for top-down rows. With 64 bits, Decode can negate
  // even the lowest 32-bit value.
  int64_t width = 0, height = 0;
  int bpp = 0;
  uint32_t compression = BI_RGB;
  uint32_t masks[4] = {};  // r, g, b, a
  bool hasAlphaMask = false;
  std::vector<uint8_t> palette;  // BGRA entries
};

bool ReadHeader(const uint8_t* d, size_t n, TBmpInfo& info, size_t& pixelOffset) {
  // 26 bytes are the 14-byte file header and the shortest info header of 12 bytes.
  if (n < 26 || d[0] != 'B' || d[1] != 'M') return false;
  pixelOffset = Get32(d + 10);
  const uint32_t headerSize = Get32(d + 14);
  if (headerSize < 12 || 14 + size_t(headerSize) > n) return false;
  const uint8_t* h = d + 14;
  size_t paletteEntryBytes = 4;
  uint32_t colorsUsed = 0;
  // The 12-byte core header has 16-bit sizes, 3-byte palette entries and neither a compression
  // field nor a colour count, so those two keep their defaults.
  if (headerSize == 12) {
    info.width = Get16(h + 4);
    info.height = int16_t(Get16(h + 6));
    info.bpp = Get16(h + 10);
    paletteEntryBytes = 3;
  } else {
    if (headerSize < 40) return false;
    info.width = int32_t(Get32(h + 4));
    info.height = int32_t(Get32(h + 8));
    info.bpp = Get16(h + 14);
    info.compression = Get32(h + 16);
    colorsUsed = Get32(h + 32);
  }
  size_t afterHeader = 14 + headerSize;
  if (info.compression == BI_BITFIELDS || info.compression == BI_ALPHABITFIELDS) {
    const int count = info.compression == BI_ALPHABITFIELDS ? 4 : 3;
    const uint8_t* m = nullptr;
    // A header of 52 bytes or more holds the colour masks itself, but the
    // alpha mask only from 56 bytes on; shorter headers are followed by them.
    bool alphaMaskPresent = false;
    if (headerSize >= 52) {
      m = h + 40;
      alphaMaskPresent = headerSize >= 56;
    } else {
      if (afterHeader + 4 * count > n) return false;
      m = d + afterHeader;
      afterHeader += 4 * count;
      alphaMaskPresent = count == 4;
    }
    for (int i = 0; i < 3; ++i) info.masks[i] = Get32(m + 4 * i);
    if (alphaMaskPresent) {
      info.masks[3] = Get32(m + 12);
      // An alpha mask of zero counts as none, which makes Decode write opaque pixels.
      info.hasAlphaMask = info.masks[3] != 0;
    }
  } else if (info.compression != BI_RGB) {
    return false;  // run-length and embedded JPEG/PNG bitmaps are not read
  } else if (info.bpp == 16) {
    // Plain 16-bit pixels are 5-5-5 with the top bit unused; with these masks Decode can treat
    // them as bit fields.
    info.masks[0] = 0x7C00, info.masks[1] = 0x03E0, info.masks[2] = 0x001F;
  }
  if (info.bpp <= 8) {
    if (info.bpp != 1 && info.bpp != 4 && info.bpp != 8) return false;
    const uint32_t maxColors = 1u << info.bpp;
    if (colorsUsed == 0 || colorsUsed > maxColors) colorsUsed = maxColors;
    // The table has room for every index the pixel bits can form, whatever the file's colour
    // count. In a 4-bit file with 10 colours, index 12 finds a zero entry and gives a transparent
    // pixel.
    info.palette.assign(size_t(maxColors) * 4, 0);
    for (uint32_t i = 0; i < colorsUsed; ++i) {
      const size_t at = afterHeader + i * paletteEntryBytes;
      // A palette cut short by the end of the data keeps the entries read so far. Three bytes are
      // enough, since the fourth is replaced by 255.
      if (at + 3 > n) break;
      std::memcpy(&info.palette[i * 4], d + at, 3);
      info.palette[i * 4 + 3] = 255;
    }
  } else if (info.bpp != 16 && info.bpp != 24 && info.bpp != 32) {
    return false;
  }
  return true;
}

class TBmpCodec final : public ThxImageCodec {
 public:
  // Looks at the signature alone; the header and the sizes are checked in Decode.
  bool Sniff(const uint8_t* d, size_t n) const override { return n >= 2 && d[0] == 'B' && d[1] == 'M'; }

  bool Decode(const uint8_t* d, size_t n, TBitmapSurface& out) const override {
    TBmpInfo info;
    size_t offset = 0;
    if (!ReadHeader(d, n, info, offset)) return false;
    const bool topDown = info.height < 0;
    const int64_t height = topDown ? -info.height : info.height;
    if (!SizeAllowed(uint64_t(std::max<int64_t>(info.width, 0)), uint64_t(height))) return false;
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes and fill a
    // stride of 16.
    const size_t stride = ((size_t(info.width) * info.bpp + 31) / 32) * 4;
    // Ensures that all rows lie within the data before any is read. Dividing avoids a product of
    // stride and height that could overflow.
    if (offset > n || (n - offset) / stride < size_t(height)) return false;

    const int w = int(info.width), h = int(height);
    out.SetSize(w, h);
    const TMask r(info.masks[0]), g(info.masks[1]), b(info.masks[2]), a(info.masks[3]);
    const bool bitFields = info.compression != BI_RGB || info.bpp == 16;
    bool anyAlpha = false;
    for (int row = 0; row < h; ++row) {
      // The surface is filled from the top, so in a bottom-up file its first row is the last one
      // stored.
      const uint8_t* src = d + offset + stride * size_t(topDown ? row : h - 1 - row);
      uint8_t* dst = out.Scanline(row);
      for (int x = 0; x < w; ++x, dst += 4) {
        if (info.bpp <= 8) {
          const int perByte = 8 / info.bpp;
          // The leftmost pixel sits in the highest bits of its byte. With 4 bits per pixel, x = 3
          // is in byte 1 with shift 0, the low half.
          const int index = (src[x / perByte] >> ((perByte - 1 - x % perByte) * info.bpp)) & ((1 << info.bpp) - 1);
          std::memcpy(dst, &info.palette[size_t(index) * 4], 4);
        } else if (bitFields) {
          const uint32_t px = info.bpp == 16 ? Get16(src + 2 * x)
                              : info.bpp == 24 ? uint32_t(src[3 * x]) | src[3 * x + 1] << 8 | src[3 * x + 2] << 16
                                               : Get32(src + 4 * x);
          dst[0] = b.Get(px), dst[1] = g.Get(px), dst[2] = r.Get(px);
          // Without an alpha mask, Get would return 0 and make the picture transparent, hence the
          // fixed 255.
          dst[3] = info.hasAlphaMask ? a.Get(px) : 255;
        } else if (info.bpp == 24) {
          dst[0] = src[3 * x], dst[1] = src[3 * x + 1], dst[2] = src[3 * x + 2], dst[3] = 255;
        } else {
          std::memcpy(dst, src + 4 * x, 4);
          anyAlpha |= dst[3] != 0;
        }
      }
    }
    // A plain 32-bit file carries no statement about its fourth byte: all
    // zero means an opaque picture from a writer that left it unused.
    const bool plain32 = info.bpp == 32 && !bitFields;
    // This needs a second pass, because anyAlpha is final only after the last row. The alpha must
    // be filled in before premultiplying, which would turn colours with alpha 0 black.
    for (int row = 0; row < h; ++row) {
      uint8_t* p = out.Scanline(row);
      if (plain32 && !anyAlpha)
        for (int x = 0; x < w; ++x) p[4 * x + 3] = 255;
      PremultiplyRow(p, w);
    }
    return true;
  }

  // Expects premultiplied BGRA pixels and an empty out, since the offsets in the headers count
  // from the start of the vector.
  bool Encode(const TBitmapSurface& in, std::vector<uint8_t>& out) const override {
    const uint32_t headerSize = 108, offset = 14 + headerSize;
    // Rows of 4-byte pixels need no padding. A 10 x 5 picture has 200 image bytes after 122 header
    // bytes, 322 in total.
    const uint32_t imageBytes = uint32_t(in.Width()) * 4u * uint32_t(in.Height());
    out.reserve(offset + imageBytes);
    out.push_back('B'), out.push_back('M');
    Put32(out, offset + imageBytes);
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, headerSize);
    Put32(out, uint32_t(in.Width()));
    Put32(out, uint32_t(in.Height()));  // bottom-up
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, BI_BITFIELDS);
    Put32(out, imageBytes);
    Put32(out, 2835), Put32(out, 2835);  // 72 dpi
    Put32(out, 0), Put32(out, 0);
    // These masks describe the byte order B, G, R, A. As the alpha mask is not zero, Decode takes
    // the alpha as stored, even when it is 0 everywhere.
    Put32(out, 0x00FF0000), Put32(out, 0x0000FF00), Put32(out, 0x000000FF), Put32(out, 0xFF000000);
    Put32(out, 0x73524742);  // 'sRGB'
    // Completes the 108 bytes stated as the header size: 40 of basic fields, 16 of masks, 4 of
    // colour space and these 48. Any other count would move the pixels away from the stored
    // offset.
    out.insert(out.end(), 36 + 12, 0);  // end points and gamma, unused with sRGB
    const size_t start = out.size();
    out.resize(start + imageBytes);
    // The positive height promises bottom-up rows, so the last scanline is written first.
    for (int y = 0; y < in.Height(); ++y)
      UnpremultiplyRow(in.Scanline(in.Height() - 1 - y), out.data() + start + size_t(y) * in.Width() * 4, in.Width());
    return true;
  }
};

}  // namespace

const ThxImageCodec& BmpCodec() {
  // The codec has no state, so one instance, made on the first call, serves all callers.
  static const TBmpCodec codec;
  return codec;
}

}  // namespace zv::codec
