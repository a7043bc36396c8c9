// The conversions around FFmpeg that the players and the NDI side share:
// an audio block record and a resampler over libswresample, a converter of
// raw pictures into locked texture memory over libswscale, the procedures
// that turn decoded pictures, textures and bitmaps into bitmaps (scaling,
// pixel-format conversion, premultiplying, and unpacking videos that carry
// their alpha as a second picture below or beside the colour picture), and
// the duration text of logs and lists.
//
// Guarantees: every conversion answers false, or leaves its target as it
// was, when FFmpeg refuses a context, a buffer cannot grow, a bitmap cannot
// be mapped or a pixel format has no FFmpeg layout; none raises. Contexts
// are made once and kept until a format or size changes, and the
// resampler's output buffer only grows. The resampler sizes each output
// from what it really holds (swr_get_out_samples), so no fraction of a
// sample is left behind call after call. Records of raw planar audio take
// any channel count FFmpeg takes.
//
// Threads: a resampler or texture converter is used by one thread at a
// time; the procedures keep no state. Pixel buffers are premultiplied BGRA
// (ThxBitmap); the alpha byte of a packed matte is the red byte of the
// matte pixel, and colours are premultiplied as c = a x c shr 8.
#pragma once

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libavutil/samplefmt.h>
}

#include <cstdint>
#include <string>
#include <vector>

#include "HX.Bitmap.h"
#include "HX.Context.h"

struct SwrContext;
struct SwsContext;

namespace zv {

// ---- Audio -------------------------------------------------------------------

// One block of audio samples: its format and where the samples are.
struct ThxFFmpegAudioData {
  AVSampleFormat Format = AV_SAMPLE_FMT_NONE;
  uint32_t Frequency = 0;
  uint16_t Channels = 0;
  // FFmpeg's channel mask; 0 for none (Init then takes the default layout).
  uint64_t ChannelLayout = 0;
  // The sample planes of a decoded frame, or null.
  uint8_t** FrameBuffer = nullptr;
  // One contiguous sample buffer, or null.
  uint8_t* RawBuffer = nullptr;
  // Bytes between the channel planes inside RawBuffer (planar formats).
  uint32_t ChannelStride = 0;
  // Bytes of one sample across all channels, and of one second.
  int32_t FrameSize = 0;
  int32_t BytesPerSec = 0;
  // The plane pointers built for a planar raw buffer, one per channel.
  std::vector<uint8_t*> data_array;

  static ThxFFmpegAudioData Create(AVSampleFormat Format, uint32_t Frequency, uint16_t Channels,
                                   uint64_t ChannelLayout);
  static ThxFFmpegAudioData Create(const AVFrame& Frame);
  static ThxFFmpegAudioData Create(AVSampleFormat Format, uint32_t Frequency, uint32_t ChannelStride,
                                   uint8_t* RawBuffer, uint16_t Channels);

  // A missing or disagreeing layout becomes FFmpeg's default for Channels;
  // then FrameSize and BytesPerSec.
  void Init();
  // FFmpeg's byte count for Samples samples on every channel; negative when
  // FFmpeg refuses the format.
  int GetBufferSize(int Samples, int Align) const;
  // The plane pointers to hand to the resampler: the frame's planes; null
  // without any buffer; one per channel for a planar raw buffer with a
  // stride; else the raw buffer as the one plane.
  uint8_t** GetSwrPtr();
  // The layout as FFmpeg takes it (the default for Channels without a
  // mask that fits).
  AVChannelLayout Layout() const;

 private:
  uint8_t* FSinglePlane[1] = {nullptr};
};

bool IsPlanarSampleFormat(AVSampleFormat Format);

class ThxFFmpegswr {
 public:
  // The output format; its buffers are this object's.
  explicit ThxFFmpegswr(const ThxFFmpegAudioData& DstFormat);
  ~ThxFFmpegswr();
  ThxFFmpegswr(const ThxFFmpegswr&) = delete;
  ThxFFmpegswr& operator=(const ThxFFmpegswr&) = delete;

  // Converts Samples source samples (null SrcData drains what the
  // resampler holds) into Buffer; false when no context can be made or
  // the conversion fails.
  bool ScaleAudio(ThxFFmpegAudioData* SrcData, int Samples);
  uint8_t* Buffer() const { return FDstData.RawBuffer; }
  int BufferSize() const { return FBufferSize; }
  // Output samples converted by the last ScaleAudio.
  int SamplesOut() const { return FSamplesOut; }
  // Output samples the resampler holds back (its delay); 0 without one.
  int64_t Delay() const;

 private:
  SwrContext* FSwrCtx = nullptr;
  ThxFFmpegAudioData FDstData;
  ThxFFmpegAudioData FLastFormat;
  int FBufferSize = 0;
  unsigned FAllocSize = 0;
  int FSamplesOut = 0;
};

// ---- Pictures ----------------------------------------------------------------

// The planes of one picture and their line sizes (bytes; a line size may be
// negative for bottom-up memory).
struct ThxFFmpegPicture {
  uint8_t* data[AV_NUM_DATA_POINTERS] = {};
  int linesize[AV_NUM_DATA_POINTERS] = {};
  static ThxFFmpegPicture FromFrame(const AVFrame& Frame);
  static ThxFFmpegPicture Packed(void* Data, int Pitch);
};

class ThxFFmpegsws {
 public:
  ThxFFmpegsws() = default;
  ~ThxFFmpegsws();
  ThxFFmpegsws(const ThxFFmpegsws&) = delete;
  ThxFFmpegsws& operator=(const ThxFFmpegsws&) = delete;

  // Converts one picture of PixelFormat into locked texture memory of the
  // texture's format, same size; with AlphaData, then copies AlphaLinesize
  // alpha bytes a row into byte 3 of each 4-byte texture pixel. False when
  // either format has no FFmpeg layout or the scaler refuses them.
  bool BufferToTextureData(const uint8_t* const* SrcData, const int* SrcLinesize, int AlphaLinesize,
                           const uint8_t* AlphaData, TPixelFormat TexturePixelFormat, int Height, int Width,
                           int DstPitch, uint8_t* DstData, AVPixelFormat PixelFormat);

 private:
  SwsContext* FSwsCtx = nullptr;
  int FLastTextureWidth = 0;
  int FLastTextureHeight = 0;
  AVPixelFormat FLastPixelFormat = AV_PIX_FMT_NONE;
  AVPixelFormat FLastTexturePF = AV_PIX_FMT_NONE;
  // Rows are scaled here first when the texture's rows leave the scaler no
  // room to write past their last pixel.
  std::vector<uint8_t> FPadded;
};

// Runs the scaler over a source of SrcHeight rows into a packed Width x
// Height destination of BytesPerPixel bytes a pixel; the rows go straight
// into Dst when its pitch leaves the scaler room to write past a row's end,
// else through Padded (kept by the caller and grown on demand). A negative
// DstPitch writes bottom-up from Dst. False when the scaler refuses.
bool ScaleInto(SwsContext* Ctx, const uint8_t* const* SrcData, const int* SrcLinesize, int SrcHeight, int Width,
               int Height, uint8_t* Dst, int DstPitch, int BytesPerPixel, std::vector<uint8_t>& Padded);

// Sizes Bitmap to Width x Height and converts the picture into it
// (bicubic luma, bilinear chroma); premultiplies colour by alpha when
// asked. False (bitmap untouched) when the format has no conversion.
bool FrameToBitmap(const ThxFFmpegPicture& Picture, AVPixelFormat PixelFormat, ThxBitmap& Bitmap, bool Premultiply,
                   int Height, int Width);
// 4-byte (BGRA) and 3-byte (BGR24) pictures with a packed matte: a
// premultiplied bitmap of the colour half, alpha from the matte's red byte.
// acmTopToBottom halves the height, acmSideBySide the width; acmAuto has
// no matte to unpack and answers false.
bool UnpackAlphaMatte(const ThxFFmpegPicture& Picture, ThxBitmap& Bitmap, int Width, ThxVideoAlphaChannelMode Mode,
                      int Height);
bool UnpackAlphaMatte24(const ThxFFmpegPicture& Picture, ThxBitmap& Bitmap, int Width,
                        ThxVideoAlphaChannelMode Mode, int Height);
// FrameToBitmap without a packed matte (acmAuto, or AlphaRasterize false);
// else the matte unpacked, straight from BGRA and BGR24 pictures and
// through a full-size BGRA copy from any other format.
bool ImageDataToBitmap(const ThxFFmpegPicture& Picture, AVPixelFormat PixelFormat, ThxBitmap& Bitmap,
                       bool Premultiply, bool AlphaRasterize, ThxVideoAlphaChannelMode AlphaChannelMode, int Height,
                       int Width);
// The texture's picture (read-only lock of level 0) through
// ImageDataToBitmap; false for a null texture or a refused lock.
bool BitmapFromTexture(const IhxTexturePtr& Texture, ThxBitmap& Bitmap, ThxVideoAlphaChannelMode AlphaChannelMode,
                       bool AlphaRasterize);
// Source into Dest, unpacking a packed matte when a mode is given.
bool ConvertBitmapPixels(ThxBitmap& Source, ThxBitmap& Dest, ThxVideoAlphaChannelMode AlphaChannelMode);

// "m:ss", or "h:mm:ss" from one hour: 75 s is "1:15", 3,725 s "1:02:05".
std::u16string DurationToText(int64_t Microseconds);

}  // namespace zv
