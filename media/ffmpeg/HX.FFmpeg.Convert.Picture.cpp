// The texture converter, the picture-to-bitmap procedures and the
// duration text of HX.FFmpeg.Convert.
extern "C" {
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cstring>

#include "HX.BitmapUtils.h"
#include "HX.FFmpeg.Convert.h"
#include "HX.Strings.h"

namespace zv {

namespace {

// The scaler writes whole vector registers, so it may write past the last
// pixel of a row; rows with fewer bytes than this multiple behind them go
// through a padded buffer.
constexpr int kScalerRowAlign = 64;

// A row-aligned block of memory the scaler may overrun freely.
struct TPaddedRows {
  // Borrowed from the caller, so storage that has grown once serves later pictures without another
  // allocation. It only grows here, and pointers from Line become stale when it is resized.
  std::vector<uint8_t>& bytes;
  int pitch;
  TPaddedRows(std::vector<uint8_t>& Storage, int Width, int Height, int BytesPerPixel)
      : bytes(Storage), pitch((Width * BytesPerPixel + kScalerRowAlign - 1) / kScalerRowAlign * kScalerRowAlign) {
    // One spare row and one spare register follow the picture, so an overrun of the last row still
    // lands inside the block. At 100 x 50 with 4 bytes a pixel, the pitch is 448 instead of 400
    // and need is 448 x 51 + 64 = 22,912 bytes.
    const size_t need = size_t(pitch) * size_t(Height + 1) + kScalerRowAlign;
    if (bytes.size() < need) bytes.resize(need);
  }
  uint8_t* Line(int Y) { return bytes.data() + size_t(pitch) * size_t(Y); }
};

// The bitmap sized and mapped for writing for the span of one call.
struct TWriteMapping {
  ThxBitmap& bitmap;
  TBitmapData data;
  bool mapped = false;
  // Callers must test mapped before they use data or Line: a size of zero or less, or a refused
  // Map, leaves it false. The resize has to come before Map, because data describes the memory of
  // the bitmap as it is when mapped.
  TWriteMapping(ThxBitmap& Bitmap, int Width, int Height) : bitmap(Bitmap) {
    if (Width <= 0 || Height <= 0) return;
    if (bitmap.Width() != Width || bitmap.Height() != Height) bitmap.SetSize(Width, Height);
    mapped = bitmap.Map(TMapAccess::Write, data);
  }
  ~TWriteMapping() {
    // Unmaps on every way out of the caller's scope, but only after a Map that succeeded.
    if (mapped) bitmap.Unmap(data);
  }
  // The row offset is computed in pointer width and with sign, so a negative pitch walks upwards
  // in memory.
  uint8_t* Line(int Y) const { return static_cast<uint8_t*>(data.Data) + intptr_t(Y) * data.Pitch; }
};

// The colour picture's size and the matte's offset of a packed layout.
struct TMatteLayout {
  int width = 0, height = 0;
  int matteRows = 0, matteColumns = 0;
};

// Both sizes are those of the whole packed picture. 1920 x 1080 top to bottom gives a 1920 x 540
// colour picture with its matte 540 rows further down; side by side gives 960 x 1080 with the
// matte 960 pixels to the right. An odd size rounds down, so the last row or column is not read. A
// half that comes out as zero is refused.
bool MatteLayout(int Width, int Height, ThxVideoAlphaChannelMode Mode, TMatteLayout& Layout) {
  switch (Mode) {
    case acmTopToBottom: Layout = {Width, Height / 2, Height / 2, 0}; break;
    case acmSideBySide: Layout = {Width / 2, Height, 0, Width / 2}; break;
    default: return false;
  }
  return Layout.width > 0 && Layout.height > 0;
}

bool UnpackMatte(const ThxFFmpegPicture& Picture, ThxBitmap& Bitmap, int Width, ThxVideoAlphaChannelMode Mode,
                 int Height, int BytesPerPixel) {
  TMatteLayout layout;
  // The layout is checked before the bitmap is touched, so a mode without a matte leaves Bitmap at
  // its old size and content.
  if (!Picture.data[0] || !MatteLayout(Width, Height, Mode, layout)) return false;
  TWriteMapping out(Bitmap, layout.width, layout.height);
  if (!out.mapped) return false;
  const int linesize = Picture.linesize[0];
  for (int y = 0; y < layout.height; ++y) {
    const uint8_t* colour = Picture.data[0] + intptr_t(y) * linesize;
    // One formula serves both layouts, since one of the two offsets is always zero. The column
    // offset counts source pixels and so must be scaled by BytesPerPixel, which is 3 or 4, while
    // the destination always advances by 4.
    const uint8_t* matte =
        Picture.data[0] + intptr_t(y + layout.matteRows) * linesize + intptr_t(layout.matteColumns) * BytesPerPixel;
    uint8_t* dst = out.Line(y);
    for (int x = 0; x < layout.width; ++x, colour += BytesPerPixel, matte += BytesPerPixel, dst += 4) {
      const unsigned a = matte[2];
      // With a matte value of 128, a colour byte of 200 becomes 25,600 >> 8 = 100. The shift
      // stands in for a division by 255, so full alpha maps 255 to 254.
      dst[0] = uint8_t(a * colour[0] >> 8);
      dst[1] = uint8_t(a * colour[1] >> 8);
      dst[2] = uint8_t(a * colour[2] >> 8);
      dst[3] = uint8_t(a);
    }
  }
  return true;
}

}  // namespace

// Copies plane pointers and line sizes, not pixels: the frame must stay referenced for as long as
// the picture is used.
ThxFFmpegPicture ThxFFmpegPicture::FromFrame(const AVFrame& Frame) {
  ThxFFmpegPicture picture;
  for (int i = 0; i < AV_NUM_DATA_POINTERS; ++i) {
    picture.data[i] = Frame.data[i];
    picture.linesize[i] = Frame.linesize[i];
  }
  return picture;
}

// Only plane 0 is set, which suits packed formats; the memory still belongs to whoever passed
// Data.
ThxFFmpegPicture ThxFFmpegPicture::Packed(void* Data, int Pitch) {
  ThxFFmpegPicture picture;
  picture.data[0] = static_cast<uint8_t*>(Data);
  picture.linesize[0] = Pitch;
  return picture;
}

bool ScaleInto(SwsContext* Ctx, const uint8_t* const* SrcData, const int* SrcLinesize, int SrcHeight, int Width,
               int Height, uint8_t* Dst, int DstPitch, int BytesPerPixel, std::vector<uint8_t>& Padded) {
  const int rowBytes = Width * BytesPerPixel;
  // When the row length is a multiple of 64, the last full register ends exactly at the row's end
  // and the scaler can write straight into Dst. A width of 1920 at 4 bytes is 7,680 = 120 x 64 and
  // goes direct; 1918 is 7,672 and takes the padded way, as does any bottom-up destination.
  if (DstPitch > 0 && rowBytes % kScalerRowAlign == 0) {
    uint8_t* planes[4] = {Dst, nullptr, nullptr, nullptr};
    const int strides[4] = {DstPitch, 0, 0, 0};
    return sws_scale(Ctx, SrcData, SrcLinesize, 0, SrcHeight, planes, strides) > 0;
  }
  TPaddedRows rows(Padded, Width, Height, BytesPerPixel);
  uint8_t* planes[4] = {rows.Line(0), nullptr, nullptr, nullptr};
  const int strides[4] = {rows.pitch, 0, 0, 0};
  if (sws_scale(Ctx, SrcData, SrcLinesize, 0, SrcHeight, planes, strides) <= 0) return false;
  // Only the visible bytes of each row are copied, so whatever lies between the row's end and the
  // next row in Dst stays as it was. Dst is not written at all if the scaler failed above.
  for (int y = 0; y < Height; ++y) std::memcpy(Dst + intptr_t(y) * DstPitch, rows.Line(y), size_t(rowBytes));
  return true;
}

// ---- Texture converter -----------------------------------------------------------

ThxFFmpegsws::~ThxFFmpegsws() { sws_freeContext(FSwsCtx); }

// Height comes before Width in this parameter list, and both are plain ints, so a swapped call
// still compiles.
bool ThxFFmpegsws::BufferToTextureData(const uint8_t* const* SrcData, const int* SrcLinesize, int AlphaLinesize,
                                       const uint8_t* AlphaData, TPixelFormat TexturePixelFormat, int Height,
                                       int Width, int DstPitch, uint8_t* DstData, AVPixelFormat PixelFormat) {
  if (!SrcData || !SrcLinesize || !DstData || Width <= 0 || Height <= 0) return false;
  const AVPixelFormat texturePF = BitmapPixelFormatToAV(TexturePixelFormat);
  if (texturePF == AV_PIX_FMT_NONE || PixelFormat == AV_PIX_FMT_NONE) return false;
  // The context is tied to the size and both formats, so a change in any of them needs a new one.
  // A failed creation leaves FSwsCtx null, which makes the next call try again even with the same
  // values.
  if (!FSwsCtx || Width != FLastTextureWidth || Height != FLastTextureHeight || PixelFormat != FLastPixelFormat ||
      texturePF != FLastTexturePF) {
    sws_freeContext(FSwsCtx);
    FSwsCtx = sws_getContext(Width, Height, PixelFormat, Width, Height, texturePF, SWS_FAST_BILINEAR, nullptr,
                             nullptr, nullptr);
    FLastTextureWidth = Width;
    FLastTextureHeight = Height;
    FLastPixelFormat = PixelFormat;
    FLastTexturePF = texturePF;
    if (!FSwsCtx) return false;
  }
  const int bytesPerPixel = av_get_padded_bits_per_pixel(av_pix_fmt_desc_get(texturePF)) / 8;
  if (bytesPerPixel <= 0 ||
      !ScaleInto(FSwsCtx, SrcData, SrcLinesize, Height, Width, Height, DstData, DstPitch, bytesPerPixel, FPadded))
    return false;
  // This must follow the scaling, which writes whole pixels and would overwrite the alpha bytes.
  // The row stops at the shorter of AlphaLinesize and Width, so alpha padding never reaches the
  // next pixels. Colours are not multiplied by this alpha.
  if (AlphaData && bytesPerPixel == 4) {
    for (int y = 0; y < Height; ++y) {
      uint8_t* dst = DstData + intptr_t(y) * DstPitch;
      const uint8_t* alpha = AlphaData + intptr_t(y) * AlphaLinesize;
      for (int x = 0; x < AlphaLinesize && x < Width; ++x) dst[4 * x + 3] = alpha[x];
    }
  }
  return true;
}

// ---- Bitmaps -------------------------------------------------------------------------

bool FrameToBitmap(const ThxFFmpegPicture& Picture, AVPixelFormat PixelFormat, ThxBitmap& Bitmap, bool Premultiply,
                   int Height, int Width) {
  if (!Picture.data[0] || Width <= 0 || Height <= 0 || PixelFormat == AV_PIX_FMT_NONE) return false;
  // Made before the bitmap is sized and mapped, so that a refused format leaves Bitmap alone.
  SwsContext* ctx = sws_getContext(Width, Height, PixelFormat, Width, Height, AV_PIX_FMT_BGRA, SWS_BICUBLIN,
                                   nullptr, nullptr, nullptr);
  if (!ctx) return false;
  std::vector<uint8_t> padded;
  TWriteMapping out(Bitmap, Width, Height);
  bool ok = out.mapped && ScaleInto(ctx, Picture.data, Picture.linesize, Height, Width, Height, out.Line(0),
                                    out.data.Pitch, 4, padded);
  sws_freeContext(ctx);
  // Runs while the bitmap is still mapped, since it works on the mapped memory; out unmaps it on
  // return.
  if (ok && Premultiply) PremultiplyBitmapData(ThxBitmapData(out.data));
  return ok;
}

bool UnpackAlphaMatte(const ThxFFmpegPicture& Picture, ThxBitmap& Bitmap, int Width, ThxVideoAlphaChannelMode Mode,
                      int Height) {
  return UnpackMatte(Picture, Bitmap, Width, Mode, Height, 4);
}

bool UnpackAlphaMatte24(const ThxFFmpegPicture& Picture, ThxBitmap& Bitmap, int Width,
                        ThxVideoAlphaChannelMode Mode, int Height) {
  return UnpackMatte(Picture, Bitmap, Width, Mode, Height, 3);
}

bool ImageDataToBitmap(const ThxFFmpegPicture& Picture, AVPixelFormat PixelFormat, ThxBitmap& Bitmap,
                       bool Premultiply, bool AlphaRasterize, ThxVideoAlphaChannelMode AlphaChannelMode, int Height,
                       int Width) {
  // Premultiply counts only on this path. The matte paths below premultiply in any case, as part
  // of unpacking.
  if (AlphaChannelMode == acmAuto || !AlphaRasterize)
    return FrameToBitmap(Picture, PixelFormat, Bitmap, Premultiply, Height, Width);
  if (PixelFormat == AV_PIX_FMT_BGRA) return UnpackAlphaMatte(Picture, Bitmap, Width, AlphaChannelMode, Height);
  if (PixelFormat == AV_PIX_FMT_BGR24) return UnpackAlphaMatte24(Picture, Bitmap, Width, AlphaChannelMode, Height);
  ThxBitmap full;
  // Converted without premultiplying, because UnpackMatte multiplies by the matte itself. The full
  // size is needed here, as colour and matte are still in one picture.
  if (!FrameToBitmap(Picture, PixelFormat, full, false, Height, Width)) return false;
  TBitmapData mapped;
  if (!full.Map(TMapAccess::Read, mapped)) return false;
  const bool ok = UnpackAlphaMatte(ThxFFmpegPicture::Packed(mapped.Data, mapped.Pitch), Bitmap, Width,
                                   AlphaChannelMode, Height);
  full.Unmap(mapped);
  return ok;
}

bool BitmapFromTexture(const IhxTexturePtr& Texture, ThxBitmap& Bitmap, ThxVideoAlphaChannelMode AlphaChannelMode,
                       bool AlphaRasterize) {
  if (!Texture) return false;
  const AVPixelFormat format = BitmapPixelFormatToAV(Texture->GetPixelFormat());
  if (format == AV_PIX_FMT_NONE) return false;
  IhxTextureLockPtr lock = Texture->LockRect(nullptr, {tlfReadOnly, tlfNoSysLock});
  if (!lock || !lock->GetData()) return false;
  // The picture only borrows the locked memory, so lock has to stay in scope until the conversion
  // has returned.
  return ImageDataToBitmap(ThxFFmpegPicture::Packed(lock->GetData(), lock->GetPitch()), format, Bitmap, false,
                           AlphaRasterize, AlphaChannelMode, int(Texture->GetHeight()), int(Texture->GetWidth()));
}

bool ConvertBitmapPixels(ThxBitmap& Source, ThxBitmap& Dest, ThxVideoAlphaChannelMode AlphaChannelMode) {
  // The conversion resizes and maps Dest while Source is mapped for reading, which cannot work on
  // one and the same bitmap.
  if (&Source == &Dest) return false;
  TBitmapData mapped;
  if (!Source.Map(TMapAccess::Read, mapped)) return false;
  const AVPixelFormat format = BitmapPixelFormatToAV(mapped.PixelFormat);
  const bool ok = format != AV_PIX_FMT_NONE &&
                  ImageDataToBitmap(ThxFFmpegPicture::Packed(mapped.Data, mapped.Pitch), format, Dest, false, true,
                                    AlphaChannelMode, mapped.Height, mapped.Width);
  Source.Unmap(mapped);
  return ok;
}

std::u16string DurationToText(int64_t Microseconds) {
  // Fractions of a second are cut off, not rounded: 1,999,999 microseconds count as 1 s.
  const int64_t s = Microseconds / 1000000;
  const int64_t seconds = s % 60;
  const int64_t minutes = ((s - seconds) / 60) % 60;
  // For 3,725 s, seconds is 5, minutes is 62 % 60 = 2 and hours is (3,725 - 120 - 5) / 3,600 = 1.
  const int64_t hours = (s - minutes * 60 - seconds) / 3600;
  if (hours <= 0) return Format(u"%d:%.2d", minutes, seconds);
  return Format(u"%d:%.2d:%.2d", hours, minutes, seconds);
}

}  // namespace zv
