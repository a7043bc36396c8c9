// GIF through giflib: the first frame is read onto the logical screen
// (transparent around it, interlaced rows put in place); a screen past the
// decode bounds around a frame within them gives the frame's area alone
// (clipped to the screen), so that a few bytes declaring a huge screen do not
// allocate it. Written as one frame with an exact palette when
// the picture has at most 255 colours, else a quantised one, with pixels
// under half alpha as the transparent index.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "HX.ImageCodecs.h"

namespace zv::codec {

namespace {

// Input bytes and read position, reached through giflib's UserData. ReadMem moves pos by no more
// than what is left, so pos never passes size and the unsigned subtraction size - pos cannot wrap.
struct TMemReader {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

// Read callback for giflib. A request past the end gets the bytes that are left, then 0, which
// giflib takes as a read error. A negative len counts as 0 instead of turning into a huge size_t.
int ReadMem(GifFileType* gif, GifByteType* buf, int len) {
  auto* r = static_cast<TMemReader*>(gif->UserData);
  const size_t n = std::min(size_t(std::max(len, 0)), r->size - r->pos);
  std::memcpy(buf, r->data + r->pos, n);
  r->pos += n;
  return int(n);
}

// Write callback for giflib. It only appends, so the vector has to be empty beforehand, as
// EncodeImage leaves it.
int WriteMem(GifFileType* gif, const GifByteType* buf, int len) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), buf, buf + len);
  return len;
}

// The part of the logical screen that is decoded, in screen coordinates.
struct TPictureArea {
  int left, top, width, height;
};

// Valid only after DGifGetImageDesc, which fills gif.Image. An allowed screen is taken whole;
// otherwise the frame is cut to the screen. On a refused screen 60000 wide, a frame at Left 59990
// with Width 20 gives left 59990, right 60000 and so width 10. A frame wholly outside gives a
// width or height of 0, which the caller's SizeAllowed refuses.
TPictureArea PictureArea(const GifFileType& gif) {
  if (SizeAllowed(gif.SWidth, gif.SHeight)) return {0, 0, gif.SWidth, gif.SHeight};
  const GifImageDesc& desc = gif.Image;
  const int left = std::max(desc.Left, 0), top = std::max(desc.Top, 0);
  const int right = std::min(desc.Left + desc.Width, gif.SWidth);
  const int bottom = std::min(desc.Top + desc.Height, gif.SHeight);
  return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

// Reads records up to the first image only, checking its size before any
// allocation (a whole-file read would allocate every frame as declared).
bool ReadFirstFrame(GifFileType* gif, TBitmapSurface& out) {
  GraphicsControlBlock gcb{};
  // Zero is a valid palette index, so without this line a file lacking a control extension would
  // lose the pixels of index 0.
  gcb.TransparentColor = NO_TRANSPARENT_COLOR;
  GifRecordType record;
  do {
    if (DGifGetRecordType(gif, &record) != GIF_OK) return false;
    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(gif, &code, &ext) != GIF_OK) return false;
      // The first byte of an extension block in giflib is its length and the data follows it. The
      // control block precedes the image it applies to, so gcb is filled by the time the image
      // record arrives.
      if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) DGifExtensionToGCB(ext[0], ext + 1, &gcb);
      // The remaining sub-blocks have to be read until ext becomes null, or the next
      // DGifGetRecordType would start inside the extension.
      while (ext)
        if (DGifGetExtensionNext(gif, &ext) != GIF_OK) return false;
    } else if (record == IMAGE_DESC_RECORD_TYPE) {
      if (DGifGetImageDesc(gif) != GIF_OK) return false;
      const GifImageDesc& desc = gif->Image;
      // The frame's own colour map takes precedence over the screen's. With neither, the indices
      // have no colours and decoding fails.
      const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
      if (!map || !SizeAllowed(desc.Width, desc.Height)) return false;
      const TPictureArea area = PictureArea(*gif);
      if (!SizeAllowed(area.width, area.height)) return false;
      out.SetSize(area.width, area.height);
      std::vector<GifPixelType> line(size_t(desc.Width));
      // Interlaced images store the rows in four passes.
      static const int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
      const int passes = desc.Interlace ? 4 : 1;
      // For an interlaced frame of height 10 the passes bring rows 0, 8, then 4, then 2, 6, then
      // 1, 3, 5, 7, 9. A plain frame is one pass with step 1.
      for (int pass = 0; pass < passes; ++pass) {
        const int first = desc.Interlace ? kStart[pass] : 0, step = desc.Interlace ? kStep[pass] : 1;
        for (int y = first; y < desc.Height; y += step) {
          // A row is decoded even if it falls outside the area: the pixels are one LZW stream, so
          // later rows can only be reached through it.
          if (DGifGetLine(gif, line.data(), desc.Width) != GIF_OK) return false;
          const int ty = desc.Top + y - area.top;
          if (ty < 0 || ty >= out.Height()) continue;
          uint8_t* row = out.Scanline(ty);
          for (int x = 0; x < desc.Width; ++x) {
            const int tx = desc.Left + x - area.left, index = line[size_t(x)];
            // Skipped pixels keep what SetSize left there. An index beyond the colour map is
            // skipped like the transparent one, which keeps the read of Colors in range.
            if (tx < 0 || tx >= out.Width() || index == gcb.TransparentColor || index >= map->ColorCount) continue;
            const GifColorType& c = map->Colors[index];
            uint8_t* p = row + 4 * tx;
            p[0] = c.Blue, p[1] = c.Green, p[2] = c.Red, p[3] = 255;
          }
        }
      }
      return true;
    }
  } while (record != TERMINATE_RECORD_TYPE);
  return false;
}

// giflib holds a pointer to the local reader, so gif is closed before returning on success and
// failure alike. The result of closing is not used, since the frame alone decides ok.
bool DecodeGif(const uint8_t* data, size_t size, TBitmapSurface& out) {
  TMemReader reader{data, size, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, ReadMem, &error);
  if (!gif) return false;
  const bool ok = ReadFirstFrame(gif, out);
  DGifCloseFile(gif, &error);
  return ok;
}

// Palette indices of the picture, the palette itself and the transparent
// index (-1 when every pixel is opaque enough).
bool BuildIndexed(const TBitmapSurface& in, std::vector<GifByteType>& indices, std::vector<GifColorType>& palette,
                  int& transparent) {
  const int w = in.Width(), h = in.Height();
  std::vector<uint8_t> straight(size_t(w) * 4);
  std::vector<uint8_t> r(size_t(w) * h), g(r.size()), b(r.size());
  std::vector<bool> clear(r.size());
  std::map<uint32_t, int> colors;
  bool exact = true;
  for (int y = 0; y < h; ++y) {
    // GIF has no partial alpha, so the straight colour is stored: a pixel of alpha 128 or more
    // becomes opaque in its full colour, not darkened by its alpha.
    UnpremultiplyRow(in.Scanline(y), straight.data(), w);
    for (int x = 0; x < w; ++x) {
      const size_t i = size_t(y) * w + x;
      const uint8_t* p = &straight[4 * x];
      b[i] = p[0], g[i] = p[1], r[i] = p[2];
      clear[i] = p[3] < 128;
      if (!clear[i] && exact) {
        colors.emplace(uint32_t(p[2]) << 16 | p[1] << 8 | p[0], 0);
        // The limit is 255 and not 256 to keep one byte index free for transparency. The 256th
        // colour clears exact, and collecting stops there.
        exact = colors.size() <= 255;
      }
    }
  }
  indices.assign(r.size(), 0);
  palette.clear();
  if (exact) {
    // The map is sorted by key, so the palette comes out in ascending RGB order. Each value
    // becomes the palette index that the loop below looks up; every key is found there because
    // exact means that no opaque pixel was left out.
    for (auto& [rgb, index] : colors) {
      index = int(palette.size());
      palette.push_back(GifColorType{GifByteType(rgb >> 16), GifByteType(rgb >> 8), GifByteType(rgb)});
    }
    for (size_t i = 0; i < r.size(); ++i)
      if (!clear[i]) indices[i] = GifByteType(colors[uint32_t(r[i]) << 16 | g[i] << 8 | b[i]]);
  } else {
    // In: the most colours wanted, again leaving one index free. Out: the number the quantiser
    // produced, to which the palette is cut.
    int count = 255;
    std::vector<GifColorType> map(256);
    if (GifQuantizeBuffer(unsigned(w), unsigned(h), &count, r.data(), g.data(), b.data(), indices.data(),
                          map.data()) != GIF_OK)
      return false;
    palette.assign(map.begin(), map.begin() + count);
  }
  transparent = -1;
  if (std::find(clear.begin(), clear.end(), true) != clear.end()) {
    // At most 255 entries precede this one, so the index is at most 255 and fits a byte.
    transparent = int(palette.size());
    palette.push_back(GifColorType{0, 0, 0});
    for (size_t i = 0; i < r.size(); ++i)
      if (clear[i]) indices[i] = GifByteType(transparent);
  }
  return true;
}

bool EncodeGif(const TBitmapSurface& in, std::vector<uint8_t>& out) {
  std::vector<GifByteType> indices;
  std::vector<GifColorType> palette;
  int transparent = -1;
  if (!BuildIndexed(in, indices, palette, transparent)) return false;
  // A GIF colour map holds a power of two entries, and GifMakeMapObject refuses other counts.
  // Three colours give bits = 2 and one black padding entry; 256 give bits = 8. No pixel refers to
  // the padding.
  int bits = 1;
  while ((1 << bits) < int(palette.size())) ++bits;
  palette.resize(size_t(1) << bits, GifColorType{0, 0, 0});

  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteMem, &error);
  if (!gif) return false;
  // The control extension belongs to the 89a form, so the version is chosen before
  // EGifPutScreenDesc writes the header.
  EGifSetGifVersion(gif, true);
  ColorMapObject* map = GifMakeMapObject(int(palette.size()), palette.data());
  bool ok = map && EGifPutScreenDesc(gif, in.Width(), in.Height(), bits, 0, map) == GIF_OK;
  // The extension applies to the image that follows, so it has to be written before
  // EGifPutImageDesc.
  if (ok && transparent >= 0) {
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    gcb.DelayTime = 0;
    gcb.TransparentColor = transparent;
    GifByteType ext[4];
    const size_t len = EGifGCBToExtension(&gcb, ext);
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(len), ext) == GIF_OK;
  }
  // The null map makes the frame use the screen's palette.
  ok = ok && EGifPutImageDesc(gif, 0, 0, in.Width(), in.Height(), false, nullptr) == GIF_OK;
  for (int y = 0; ok && y < in.Height(); ++y)
    ok = EGifPutLine(gif, &indices[size_t(y) * in.Width()], in.Width()) == GIF_OK;
  // EGifPutScreenDesc made its own copy of the map, so this one is freed here whatever ok says.
  if (map) GifFreeMapObject(map);
  // Closing writes the trailer and releases gif, so it runs after a failure too, and a failure of
  // its own makes the result false.
  if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
  return ok;
}

class TGifCodec final : public ThxImageCodec {
 public:
  bool Sniff(const uint8_t* d, size_t n) const override { return n >= 3 && std::memcmp(d, "GIF", 3) == 0; }
  bool Decode(const uint8_t* data, size_t size, TBitmapSurface& out) const override { return DecodeGif(data, size, out); }
  bool Encode(const TBitmapSurface& in, std::vector<uint8_t>& out) const override { return EncodeGif(in, out); }
};

}  // namespace

// The codec has no fields, so one instance, made on the first call, serves all callers.
const ThxImageCodec& GifCodec() {
  static const TGifCodec codec;
  return codec;
}

}  // namespace zv::codec
