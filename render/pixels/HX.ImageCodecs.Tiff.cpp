// TIFF through libtiff over memory: read through the RGBA interface (which
// hands out associated, that is premultiplied, alpha); written as 8-bit RGBA
// with associated alpha and LZW compression, so premultiplied pixels go in
// and come back unchanged.
#include <tiffio.h>

#include <algorithm>
#include <cstring>

#include "HX.ImageCodecs.h"

namespace zv::codec {

namespace {

// The handle behind the libtiff callbacks. Reading sets readData and size; writing sets writeData,
// whose own size then counts as the file size. Neither buffer is owned, and pos may lie past the
// end after a seek.
struct TMemFile {
  const uint8_t* readData = nullptr;
  std::vector<uint8_t>* writeData = nullptr;
  size_t size = 0;
  toff_t pos = 0;
};

size_t FileSize(const TMemFile& f) { return f.writeData ? f.writeData->size() : f.size; }

// Serves the written bytes in write mode as well, so libtiff can read back what it has put out. A
// position at or past the end gives 0, which also keeps size - pos from wrapping.
tmsize_t MemRead(thandle_t h, void* buf, tmsize_t len) {
  auto& f = *static_cast<TMemFile*>(h);
  const uint8_t* data = f.writeData ? f.writeData->data() : f.readData;
  const size_t size = FileSize(f);
  if (len <= 0 || f.pos >= size) return 0;
  const size_t n = std::min(size_t(len), size - size_t(f.pos));
  std::memcpy(buf, data + f.pos, n);
  f.pos += n;
  return tmsize_t(n);
}

// Overwrites inside the file and grows it only when needed, because libtiff goes back to fill in
// offsets. With 100 bytes, writing 8 at pos 96 grows it to 104, while 4 at pos 4 leaves it at 100.
// A gap left by a seek past the end is filled with zeros by resize.
tmsize_t MemWrite(thandle_t h, void* buf, tmsize_t len) {
  auto& f = *static_cast<TMemFile*>(h);
  if (!f.writeData || len < 0) return 0;
  const size_t end = size_t(f.pos) + size_t(len);
  if (end > f.writeData->size()) f.writeData->resize(end);
  std::memcpy(f.writeData->data() + f.pos, buf, size_t(len));
  f.pos = end;
  return len;
}

// toff_t is unsigned, so a backward step arrives as a huge number, and the cast to int64_t makes
// it negative again: pos 10 with an offset of -4 gives 6. A target before the start fails and
// leaves pos as it was.
toff_t MemSeek(thandle_t h, toff_t off, int whence) {
  auto& f = *static_cast<TMemFile*>(h);
  int64_t base = whence == SEEK_CUR ? int64_t(f.pos) : whence == SEEK_END ? int64_t(FileSize(f)) : 0;
  const int64_t target = base + int64_t(off);
  if (target < 0) return toff_t(-1);
  f.pos = toff_t(target);
  return f.pos;
}

int MemClose(thandle_t) { return 0; }
toff_t MemSize(thandle_t h) { return FileSize(*static_cast<TMemFile*>(h)); }
// Returning 0 tells libtiff that mapping is not available, so it reads through MemRead.
int NoMap(thandle_t, void**, toff_t*) { return 0; }
void NoUnmap(thandle_t, void*, toff_t) {}
// A nonzero return stops libtiff from passing the message on to its global handlers, which would
// print it.
int Quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// file has to outlive the returned TIFF, which keeps its address. The options are needed only
// during the open, so they are freed even when it fails.
TIFF* OpenMem(TMemFile& file, const char* mode) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  TIFFOpenOptionsSetErrorHandlerExtR(options, Quiet, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options, Quiet, nullptr);
  TIFF* tif = TIFFClientOpenExt("memory", mode, &file, MemRead, MemWrite, MemSeek, MemClose, MemSize, NoMap,
                                NoUnmap, options);
  TIFFOpenOptionsFree(options);
  return tif;
}

class TTiffCodec final : public ThxImageCodec {
 public:
  bool Sniff(const uint8_t* d, size_t n) const override {
    return n >= 3 && ((d[0] == 0x49 && d[1] == 0x49 && d[2] == 0x2A) || (d[0] == 0x4D && d[1] == 0x4D && d[2] == 0x2A));
  }

  bool Decode(const uint8_t* data, size_t size, TBitmapSurface& out) const override {
    TMemFile file;
    file.readData = data;
    file.size = size;
    TIFF* tif = OpenMem(file, "rm");
    if (!tif) return false;
    // A missing tag leaves the zero, which SizeAllowed refuses before anything is allocated.
    uint32_t w = 0, h = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    bool ok = false;
    if (SizeAllowed(w, h)) {
      // The library's raster is read straight into the picture and its
      // pixels (R, G, B, A in memory) turned into B, G, R, A in place.
      out.SetSize(int(w), int(h));
      // libtiff fills w x h packed 32-bit pixels, so this relies on surface rows of exactly w * 4
      // bytes. The final 0 lets it go on past errors in the image data.
      if (TIFFReadRGBAImageOriented(tif, w, h, reinterpret_cast<uint32_t*>(out.Bits()), ORIENTATION_TOPLEFT, 0)) {
        for (uint32_t y = 0; y < h; ++y) {
          uint8_t* p = out.Scanline(int(y));
          for (uint32_t x = 0; x < w; ++x, p += 4) {
            // The pixel is copied out before its bytes are overwritten. With px = 0xFF332211, R is
            // 0x11, G 0x22, B 0x33 and A 0xFF, so the bytes become 33 22 11 FF.
            uint32_t px;
            std::memcpy(&px, p, 4);
            p[0] = uint8_t(TIFFGetB(px)), p[1] = uint8_t(TIFFGetG(px)), p[2] = uint8_t(TIFFGetR(px));
            p[3] = uint8_t(TIFFGetA(px));
          }
        }
        ok = true;
      }
    }
    TIFFClose(tif);
    return ok;
  }

  bool Encode(const TBitmapSurface& in, std::vector<uint8_t>& out) const override {
    TMemFile file;
    // out has to start empty, as EncodeImage makes it: MemWrite begins at offset 0 and never
    // shrinks the vector, so older bytes could remain behind the new file.
    file.writeData = &out;
    TIFF* tif = OpenMem(file, "w");
    if (!tif) return false;
    const uint16_t extra[] = {EXTRASAMPLE_ASSOCALPHA};
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(in.Width()));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(in.Height()));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    // libtiff checks the number of extra samples against SAMPLESPERPIXEL, so that tag is set
    // first.
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    // The default strip size is worked out from the row size, so width, samples, bits and planar
    // layout have to be set by now.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
    std::vector<uint8_t> row(size_t(in.Width()) * 4);
    bool ok = true;
    for (int y = 0; ok && y < in.Height(); ++y) {
      const uint8_t* s = in.Scanline(y);
      for (int x = 0; x < in.Width(); ++x) {
        row[4 * x] = s[4 * x + 2], row[4 * x + 1] = s[4 * x + 1], row[4 * x + 2] = s[4 * x], row[4 * x + 3] = s[4 * x + 3];
      }
      ok = TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) >= 0;
    }
    // TIFFClose returns nothing, so flushing first is what makes a failure in the last strip or
    // the directory visible.
    if (ok) ok = TIFFFlush(tif) == 1;
    TIFFClose(tif);
    return ok;
  }
};

}  // namespace

const ThxImageCodec& TiffCodec() {
  static const TTiffCodec codec;
  return codec;
}

}  // namespace zv::codec
