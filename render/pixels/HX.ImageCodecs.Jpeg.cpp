// JPEG through libjpeg-turbo, written as JFIF. Transparent pixels are written
// as their premultiplied colour (black under full transparency): JPEG has no
// alpha.
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <csetjmp>
#include <cstdlib>

#include <jpeglib.h>

#include "HX.ImageCodecs.h"

namespace zv::codec {

namespace {

constexpr int kJpegQuality = 90;

// pub has to stay the first member: libjpeg keeps only a pointer to it, and JpegErrorExit casts
// that pointer back to the whole struct to find jump.
struct TJpegError {
  jpeg_error_mgr pub;
  jmp_buf jump;
};

// libjpeg requires that error_exit does not return, so it jumps back to the setjmp of the running
// decode or encode, which cleans up and returns false.
void JpegErrorExit(j_common_ptr cinfo) { longjmp(reinterpret_cast<TJpegError*>(cinfo->err)->jump, 1); }
// Replaces the output of warnings and trace messages. Warnings do not end the decode, so damaged
// data that libjpeg can get past still gives a picture.
void JpegSilent(j_common_ptr, int) {}

void InstallErrorHandler(jpeg_common_struct& cinfo, TJpegError& err) {
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = JpegErrorExit;
  err.pub.emit_message = JpegSilent;
}

// The formula wants 255 to mean no ink, which is how Adobe files store it; other files are flipped
// first. Plain c=0, m=255, y=255, k=0 becomes 255, 0, 0, 255 and gives B=0, G=0, R=255, pure red.
void CmykRowToBgra(const uint8_t* cmyk, uint8_t* bgra, int width, bool adobeInverted) {
  for (int x = 0; x < width; ++x, cmyk += 4, bgra += 4) {
    unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
    if (!adobeInverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    bgra[0] = uint8_t(y * k / 255);
    bgra[1] = uint8_t(m * k / 255);
    bgra[2] = uint8_t(c * k / 255);
    bgra[3] = 255;
  }
}

// cmykRow belongs to the caller so that a longjmp out of libjpeg passes over no vector that this
// function would have to destroy.
bool DecodeJpeg(const uint8_t* data, size_t size, TBitmapSurface& out, std::vector<uint8_t>& cmykRow) {
  jpeg_decompress_struct cinfo;
  TJpegError err;
  InstallErrorHandler(*reinterpret_cast<jpeg_common_struct*>(&cinfo), err);
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK || !SizeAllowed(cinfo.image_width, cinfo.image_height)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  // libjpeg turns YCCK into CMYK but neither into RGB, so both are taken as CMYK and converted row
  // by row. Other files are written straight into the surface as BGRA.
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  jpeg_start_decompress(&cinfo);
  out.SetSize(int(cinfo.output_width), int(cinfo.output_height));
  if (cmyk) cmykRow.resize(size_t(cinfo.output_width) * 4);
  while (cinfo.output_scanline < cinfo.output_height) {
    uint8_t* row = out.Scanline(int(cinfo.output_scanline));
    JSAMPROW target = cmyk ? cmykRow.data() : row;
    // If the loop ends early here, jpeg_finish_decompress finds rows missing and raises an error,
    // so the function returns false through the jump.
    if (jpeg_read_scanlines(&cinfo, &target, 1) != 1) break;
    if (cmyk) CmykRowToBgra(cmykRow.data(), row, out.Width(), cinfo.saw_Adobe_marker);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

bool EncodeJpeg(const TBitmapSurface& in, std::vector<uint8_t>& out) {
  jpeg_compress_struct cinfo;
  TJpegError err;
  unsigned char* buffer = nullptr;
  unsigned long bytes = 0;
  InstallErrorHandler(*reinterpret_cast<jpeg_common_struct*>(&cinfo), err);
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return false;
  }
  jpeg_create_compress(&cinfo);
  // With a null buffer libjpeg allocates and grows the output itself, and the caller frees it.
  // buffer and bytes are final only after jpeg_finish_compress, hence the copy after that call.
  jpeg_mem_dest(&cinfo, &buffer, &bytes);
  cinfo.image_width = JDIMENSION(in.Width());
  cinfo.image_height = JDIMENSION(in.Height());
  cinfo.input_components = 4;
  // The fourth byte of each pixel is ignored. jpeg_set_defaults derives its settings from this
  // colour space, so it has to come after this line, and the quality after it, since it sets a
  // default quality too.
  cinfo.in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(&cinfo);
  cinfo.write_JFIF_header = TRUE;
  jpeg_set_quality(&cinfo, kJpegQuality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(in.Scanline(int(cinfo.next_scanline)));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  out.assign(buffer, buffer + bytes);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return true;
}

class TJpegCodec final : public ThxImageCodec {
 public:
  // Three bytes are enough here, while DetectImageType also wants 0xE0 or 0xE1 as the fourth.
  bool Sniff(const uint8_t* d, size_t n) const override { return n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF; }
  bool Decode(const uint8_t* data, size_t size, TBitmapSurface& out) const override {
    std::vector<uint8_t> cmykRow;
    return DecodeJpeg(data, size, out, cmykRow);
  }
  bool Encode(const TBitmapSurface& in, std::vector<uint8_t>& out) const override { return EncodeJpeg(in, out); }
};

}  // namespace

const ThxImageCodec& JpegCodec() {
  static const TJpegCodec codec;
  return codec;
}

}  // namespace zv::codec
