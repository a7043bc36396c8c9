// Copying, converting and scaling pixel blocks, the alpha test and
// premultiplying, and the one mapping of our pixel formats to FFmpeg's.
#pragma once

extern "C" {
#include <libavutil/pixfmt.h>
}

#include "HX.BitmapDataSource.h"

namespace zv {

class ThxBitmap;

// False when the two differ in size or format; otherwise copies every pixel.
// FFmpeg's name for the pixel layout of a bitmap format, byte for byte
// (memory is little-endian, so 16-bit formats map to FFmpeg's LE forms);
// AV_PIX_FMT_NONE for a format FFmpeg has no layout for, which every
// conversion then refuses instead of reading it with a wrong layout.
AVPixelFormat BitmapPixelFormatToAV(TPixelFormat Format);

bool CopyBitmapDataSame(const ThxBitmapData& Dst, const ThxBitmapData& Src);
// A plain copy when size and format agree; otherwise converts and scales Src
// into Dst's size and format with the frame scaler. False when the scaler
// cannot take one of the formats.
bool CopyBitmapData(const ThxBitmapData& Dst, const ThxBitmapData& Src, ThxResampleQuality ResampleQuality);
// The frame scaler itself: quality 0 point sampling, 1 fast bilinear, 2
// bicubic for brightness with bilinear for colour. RGBA and BGRA pixels are
// premultiplied: afterwards no colour byte exceeds its alpha.
bool ScaleImageData(const ThxBitmapData& Dst, const ThxBitmapData& Src, int Quality);

// RGBA and BGRA data: true when any pixel's fourth byte is not 255.
bool BitmapDataHasAlpha(const ThxBitmapData& Data);
// False when the bitmap cannot be mapped for reading.
bool BitmapHasAlpha(ThxBitmap& Bitmap);
// 4-byte data: colour bytes become byte x alpha shr 8.
void PremultiplyBitmapData(const ThxBitmapData& Data);

}  // namespace zv
