/*
 * Turns video pictures into textures, whether they come as decoded frames, compressed feed data or
 * raw feed buffers. DecodeFeedBuffer sends compressed formats through DecodeVideo and lays plane
 * pointers over raw ones; both routes describe the picture in DecodeData, from which CreateTexture
 * scales it into a locked texture and sets the frame event. The planes in DecodeData are borrowed
 * from the frame or the caller's buffer, so the texture must be made before either changes. Codec,
 * input buffer, scaler and texture list are kept between calls for reuse.
 */
#include "HX.FFmpeg.Frame.Video.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <cstring>

#include "HX.BitmapUtils.h"
#include "HX.FFmpeg.Convert.h"
#include "HX.SysUtils.h"

namespace zv {

namespace {

// An alpha layer belongs to a picture only when both are 8-bit 4:2:0 of
// one size: anything else would make the scaler read planes that are not
// there.
bool AlphaFits(const AVFrame& Frame, const AVFrame* Alpha) {
  // Only plane 0 of the alpha frame is used later, and in all three accepted formats that is a
  // full-size plane of 8-bit samples.
  return Alpha && Alpha->data[0] && Frame.format == AV_PIX_FMT_YUV420P && Alpha->width == Frame.width &&
         Alpha->height == Frame.height &&
         (Alpha->format == AV_PIX_FMT_YUV420P || Alpha->format == AV_PIX_FMT_GRAY8 ||
          Alpha->format == AV_PIX_FMT_YUVA420P);
}

// AV_CODEC_ID_NONE tells DecodeFeedBuffer to treat the data as raw pixels instead of decoding it.
AVCodecID FeedCodecID(ThxVideoFormat Format) {
  switch (Format) {
    case ThxVideoFormat::vfMJPG:
      return AV_CODEC_ID_MJPEG;
    case ThxVideoFormat::vfH265:
      return AV_CODEC_ID_HEVC;
    case ThxVideoFormat::vfH264:
      return AV_CODEC_ID_H264;
    case ThxVideoFormat::vfV210:
      return AV_CODEC_ID_V210;
    default:
      return AV_CODEC_ID_NONE;
  }
}

}  // namespace

int64_t FrameTimeStamp(const AVFrame& Frame) {
  // The result can still be AV_NOPTS_VALUE when the decoder could not estimate a time either.
  return Frame.pts != AV_NOPTS_VALUE ? Frame.pts : Frame.best_effort_timestamp;
}

ThxFFmpegFrameVideo::ThxFFmpegFrameVideo() : FFrameEvent(ThxEventObj::Create(false)) {}

ThxFFmpegFrameVideo::~ThxFFmpegFrameVideo() { sws_freeContext(FSwsCtx); }

void ThxFFmpegFrameVideo::DeviceLost() { FTextureList.Clear(); }
void ThxFFmpegFrameVideo::ClearTextureList() { FTextureList.Clear(); }
void ThxFFmpegFrameVideo::ResetFrameEvent() { FFrameEvent->ResetEvent(); }
void ThxFFmpegFrameVideo::SetFrameEvent() { FFrameEvent->SetEvent(); }

bool ThxFFmpegFrameVideo::WaitForFrameEvent(int64_t TimeOut) {
  // Large waits are capped before narrowing: 5000000000 becomes 2147483647 ms, where a plain cast
  // would wrap to 705032704. A negative value waits without limit.
  const uint32_t ms = TimeOut < 0 ? INFINITE : TimeOut > 0x7FFFFFFF ? 0x7FFFFFFF : uint32_t(TimeOut);
  return FFrameEvent->WaitForSet(ms);
}

TPointF ThxFFmpegFrameVideo::CalculateStretchDivisor(const AVRational& SampleAspectRatio, int32_t Width,
                                                     int32_t Height) {
  // A zero part means the ratio is unknown; (0, 0) then leaves both display sizes alone and avoids
  // the division.
  if (SampleAspectRatio.num == 0 || SampleAspectRatio.den == 0) return TPointF(0, 0);
  const float ratio = float(SampleAspectRatio.num) / float(SampleAspectRatio.den);
  // The products are 64-bit so that large ratios do not overflow. For 16:15 at 720x576, 9216 is
  // not above 10800, so the divisor goes to Y and a height of 576 becomes 540.
  if (int64_t(SampleAspectRatio.num) * Height > int64_t(SampleAspectRatio.den) * Width) return TPointF(ratio, 0);
  return TPointF(0, ratio);
}

void ThxFFmpegFrameVideo::ApplyStretch(ThxFPVRDecodeData& DecodeData) {
  // A divisor of 0 leaves its axis unchanged. The display sizes are divided in place, so they must
  // be set anew before each call or the correction would be applied twice.
  DecodeData.Stretch = CalculateStretchDivisor(DecodeData.SAR, DecodeData.Width, DecodeData.Height);
  if (DecodeData.Stretch.X > 0) DecodeData.DisplayWidth = int32_t(Round(DecodeData.DisplayWidth / DecodeData.Stretch.X));
  if (DecodeData.Stretch.Y > 0)
    DecodeData.DisplayHeight = int32_t(Round(DecodeData.DisplayHeight / DecodeData.Stretch.Y));
}

void ThxFFmpegFrameVideo::UpdateDecodeData(const AVFrame* pFrame, const AVFrame* pFrameA,
                                           ThxFPVRDecodeData& DecodeData) {
  if (!pFrame) return;
  for (int i = 0; i < AV_NUM_DATA_POINTERS; ++i) {
    DecodeData.Pict.data[i] = pFrame->data[i];
    DecodeData.Pict.linesize[i] = pFrame->linesize[i];
  }
  DecodeData.Width = pFrame->width;
  DecodeData.Height = pFrame->height;
  DecodeData.PixelFormat = AVPixelFormat(pFrame->format);
  // Reset to the coded size first, because ApplyStretch works from these values and they may hold
  // an earlier frame's result.
  DecodeData.DisplayWidth = pFrame->width;
  DecodeData.DisplayHeight = pFrame->height;
  DecodeData.SAR = pFrame->sample_aspect_ratio;
  ApplyStretch(DecodeData);
  DecodeData.pts = FrameTimeStamp(*pFrame);
  if (AlphaFits(*pFrame, pFrameA)) {
    // The alpha frame's first plane becomes the fourth plane of the picture, and the format
    // changes with it so that the scaler reads colour and alpha as one image. Both frames must
    // then outlive the use of DecodeData.
    DecodeData.Pict.data[3] = pFrameA->data[0];
    DecodeData.Pict.linesize[3] = pFrameA->linesize[0];
    DecodeData.PixelFormat = AV_PIX_FMT_YUVA420P;
  }
}

void ThxFFmpegFrameVideo::CreateTexture(const IhxContextPtr& Context, const ThxFPVRDecodeData& DecodeData,
                                        IhxTexturePtr& Texture) {
  // Returns with Texture untouched and the event not set, so a caller keeps the texture it had.
  if (!Context || DecodeData.DisplayWidth <= 0 || DecodeData.DisplayHeight <= 0) return;
  IhxTexturePtr texture = Context->GetTextureFromBuffer(uint32_t(DecodeData.DisplayWidth),
                                                        uint32_t(DecodeData.DisplayHeight),
                                                        {rtTexture, rtLockable}, FTextureList);
  if (!texture) return;
  const bool hasPlanes = DecodeData.Pict.linesize[0] != 0 && DecodeData.Pict.data[0];
  // The scaler and the clearing loop work to the size the texture reports, not the one asked for.
  const int width = int(texture->GetWidth()), height = int(texture->GetHeight());
  if (IhxTextureLockPtr lock = texture->LockRect(nullptr, {tlfDiscard, tlfNoSysLock})) {
    uint8_t* bits = static_cast<uint8_t*>(lock->GetData());
    const int pitch = lock->GetPitch();
    // A texture format without an FFmpeg counterpart gives 0 bytes per pixel, which skips scaling
    // and leads to the clearing below.
    const AVPixelFormat texturePF = BitmapPixelFormatToAV(texture->GetPixelFormat());
    const int bytesPerPixel = texturePF == AV_PIX_FMT_NONE
                                  ? 0
                                  : av_get_padded_bits_per_pixel(av_pix_fmt_desc_get(texturePF)) / 8;
    bool drawn = false;
    if (hasPlanes && bytesPerPixel > 0 && DecodeData.PixelFormat != AV_PIX_FMT_NONE) {
      // The old context is reused when every parameter matches and freed otherwise, so the result
      // must replace the field even when it is null.
      FSwsCtx = sws_getCachedContext(FSwsCtx, DecodeData.Width, DecodeData.Height, DecodeData.PixelFormat, width,
                                     height, texturePF, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
      if (FSwsCtx) {
        // Flipping writes from the last row upwards: with 4 rows and a pitch of 16, it starts at
        // byte 48 and steps by -16.
        uint8_t* dst = DecodeData.Flip ? bits + intptr_t(height - 1) * pitch : bits;
        drawn = ScaleInto(FSwsCtx, DecodeData.Pict.data, DecodeData.Pict.linesize, DecodeData.Height, width,
                          height, dst, DecodeData.Flip ? -pitch : pitch, bytesPerPixel, FPadded);
      }
    }
    // With no usable picture the texture is zeroed, so it does not show whatever its memory held.
    if (!drawn)
      for (int y = 0; y < height; ++y) std::memset(bits + intptr_t(y) * pitch, 0, size_t(width) * 4);
  }
  // The lock pointer has gone out of scope by now; the event comes last, so a woken waiter does
  // not precede the assignment.
  Texture = texture;
  FFrameEvent->SetEvent();
}

bool ThxFFmpegFrameVideo::DecodeVideo(AVCodecID CodecID, ThxFPVRDecodeData& DecodeData, int32_t Size,
                                      const uint8_t* Data) {
  if (!Data || Size <= 0) return false;
  // The decoder survives between calls because H.264 and HEVC pictures refer to earlier ones.
  // Another codec replaces it, and a failed open leaves null, so the next call tries again.
  if (!FCodecCtx || FCodecCtx->GetCodecID() != CodecID) {
    FCodecCtx = ThxFFmpegStreamCodec::OpenStreamCodec(CodecID);
    if (!FCodecCtx) return false;
    FCodecCtx->AllocFrames();
  }
  // V210 data carries no header, so its decoder has to be told the picture size.
  if (DecodeData.Width > 0 && DecodeData.Height > 0) {
    FCodecCtx->CodecCtx()->width = DecodeData.Width;
    FCodecCtx->CodecCtx()->height = DecodeData.Height;
  }
  // FFmpeg's bitstream readers may read past the end of the data, so it is copied into a buffer
  // with zeroed padding behind it. The buffer only grows, which spares an allocation for most
  // packets.
  const size_t need = size_t(Size) + AV_INPUT_BUFFER_PADDING_SIZE;
  if (FBuffer.size() < need) FBuffer.resize(need);
  std::memcpy(FBuffer.data(), Data, size_t(Size));
  std::memset(FBuffer.data() + Size, 0, AV_INPUT_BUFFER_PADDING_SIZE);
  AVPacket* packet = NewPacket();
  if (!packet) return false;
  packet->data = FBuffer.data();
  packet->size = Size;
  packet->pts = DecodeData.pts;
  int got = 0;
  FCodecCtx->DecodePacket(packet, got);
  // The bytes belong to FBuffer, so the packet lets go of them before it is freed.
  packet->data = nullptr;
  packet->size = 0;
  FreePacket(packet);
  // A decoder may take a packet and hold its picture back; false then means no picture yet, not
  // necessarily an error.
  if (!got) return false;
  UpdateDecodeData(FCodecCtx->pOutFrame, nullptr, DecodeData);
  return true;
}

void ThxFFmpegFrameVideo::DecodeFeedBuffer(const uint8_t* Data, int32_t Size, const IhxContextPtr& Context,
                                           ThxFPVRDecodeData& DecodeData, IhxTexturePtr& Texture) {
  // Drops plane pointers left from an earlier buffer; a format or size that sets none below then
  // yields a blank texture.
  DecodeData.Pict = {};
  const int64_t w = DecodeData.Width, h = DecodeData.Height;
  if (DecodeData.DisplayWidth <= 0) DecodeData.DisplayWidth = DecodeData.Width;
  if (DecodeData.DisplayHeight <= 0) DecodeData.DisplayHeight = DecodeData.Height;
  const ThxVideoFormat format = DecodeData.VideoFormat;
  // These three formats are treated as stored bottom row first, so an unset DesiredFlip turns the
  // flip on. Other formats keep the Flip they came with.
  if (format == ThxVideoFormat::vfRGBX || format == ThxVideoFormat::vfARGB || format == ThxVideoFormat::vfRGB24)
    DecodeData.Flip = !DecodeData.DesiredFlip;
  if (Size <= 0 || !Data || w <= 0 || h <= 0) {
    CreateTexture(Context, DecodeData, Texture);
    return;
  }
  const AVCodecID codec = FeedCodecID(format);
  if (codec != AV_CODEC_ID_NONE) {
    // While the decoder gives no picture the previous texture stays, whereas a raw buffer that is
    // too short blanks it.
    if (DecodeVideo(codec, DecodeData, Size, Data)) CreateTexture(Context, DecodeData, Texture);
    return;
  }
  auto plane = [&](int i, int64_t offset, int64_t lineSize) {
    DecodeData.Pict.data[i] = const_cast<uint8_t*>(Data) + offset;
    DecodeData.Pict.linesize[i] = int(lineSize);
  };
  auto enough = [&](int64_t need) { return int64_t(Size) >= need; };
  // For I420 at 1920x1080 this is 2073600: the buffer needs 3110400 bytes, the second plane starts
  // at 2073600 and the third at 2592000, each with rows of 960.
  const int64_t luma = w * h;
  switch (format) {
    case ThxVideoFormat::vfI420:
    case ThxVideoFormat::vfYV12:
      if (enough(luma * 3 / 2)) {
        const bool yv12 = format == ThxVideoFormat::vfYV12;
        plane(0, 0, w);
        // YV12 stores its two chroma planes in the opposite order, so swapping the indices gives
        // planes 1 and 2 the same meaning for both formats.
        plane(yv12 ? 2 : 1, luma, w / 2);
        plane(yv12 ? 1 : 2, luma + luma / 4, w / 2);
      }
      break;
    case ThxVideoFormat::vfNV12:
      if (enough(luma * 3 / 2)) {
        plane(0, 0, w);
        // Chroma rows are as long as luma rows here, since each holds w / 2 interleaved pairs of
        // bytes.
        plane(1, luma, w);
      }
      break;
    case ThxVideoFormat::vfHDYC:
    case ThxVideoFormat::vfUYVY:
    case ThxVideoFormat::vfYUY2:
    case ThxVideoFormat::vfYVYU:
      // Packed 4:2:2 averages two bytes a pixel, all in one plane.
      if (enough(luma * 2)) plane(0, 0, w * 2);
      break;
    case ThxVideoFormat::vfBGRX:
    case ThxVideoFormat::vfRGBX:
    case ThxVideoFormat::vfARGB:
      if (enough(luma * 4)) plane(0, 0, w * 4);
      break;
    case ThxVideoFormat::vfRGB24:
      if (enough(luma * 3)) plane(0, 0, w * 3);
      break;
    case ThxVideoFormat::vfY800:
      if (enough(luma)) plane(0, 0, w);
      break;
    default:
      break;
  }
  // Set even when the size check failed; CreateTexture looks at plane 0 as well and does not scale
  // without it.
  DecodeData.PixelFormat = AVPixelFormat(ThxFeedFormats::VideoFormatToAVFormat(format));
  CreateTexture(Context, DecodeData, Texture);
}

}  // namespace zv
