// The frame builder: turns one picture into a texture of a render context.
// The picture is a decoded FFmpeg frame (the file player's video renderer)
// or the raw buffer of a live-input device in one of the feed colour
// formats (the capture players), whose compressed kinds (MJPEG, H.264,
// HEVC, V210) it decodes itself.
//
// Guarantees: textures come from the builder's own pool, which the context
// recycles (cleared by DeviceLost and ClearTextureList); the scaler context
// and the packet buffer are kept and reused while formats stay the same. A
// buffer too small for its format gives a cleared texture, never a read
// past its end; a compressed buffer that does not decode leaves the
// caller's texture as it was. CreateTexture sets the frame event.
//
// Threads: one thread at a time uses a builder (the video thread, or the
// capture thread of a live input); the frame event may be waited on from
// any thread.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include <cstdint>
#include <memory>
#include <vector>

#include "HX.Context.h"
#include "HX.FFmpeg.Decoder.h"
#include "HX.FeedFormats.h"
#include "HX.Geometry.h"
#include "HX.Strings.h"
#include "HX.Sync.h"

struct SwsContext;

namespace zv {

// The description of one picture.
struct ThxFPVRDecodeData {
  int32_t Width = 0;
  int32_t Height = 0;
  AVPixelFormat PixelFormat = AV_PIX_FMT_NONE;
  int32_t DisplayWidth = 0;
  int32_t DisplayHeight = 0;
  AVRational SAR = {0, 1};
  TPointF Stretch;
  struct {
    uint8_t* data[AV_NUM_DATA_POINTERS] = {};
    int linesize[AV_NUM_DATA_POINTERS] = {};
  } Pict;
  int64_t pts = AV_NOPTS_VALUE;
  bool DesiredFlip = false;
  bool Flip = false;
  TGUID MediaSubType = {};
  ThxVideoFormat VideoFormat = ThxVideoFormat::vfUnknown;
};

// The time stamp of a decoded frame: its own, else the decoder's best
// guess (FFmpeg keeps no separate packet time stamp on a frame).
int64_t FrameTimeStamp(const AVFrame& Frame);

class IhxFFmpegFrameVideo {
 public:
  virtual ~IhxFFmpegFrameVideo() = default;
  // The device's textures are gone: the pool is cleared.
  virtual void DeviceLost() = 0;
  virtual void ResetFrameEvent() = 0;
  virtual void SetFrameEvent() = 0;
  virtual bool WaitForFrameEvent(int64_t TimeOut) = 0;
  virtual void DecodeFeedBuffer(const uint8_t* Data, int32_t Size, const IhxContextPtr& Context,
                                ThxFPVRDecodeData& DecodeData, IhxTexturePtr& Texture) = 0;
  virtual bool DecodeVideo(AVCodecID CodecID, ThxFPVRDecodeData& DecodeData, int32_t Size, const uint8_t* Data) = 0;
  virtual void CreateTexture(const IhxContextPtr& Context, const ThxFPVRDecodeData& DecodeData,
                             IhxTexturePtr& Texture) = 0;
  virtual void ClearTextureList() = 0;
  virtual void UpdateDecodeData(const AVFrame* pFrame, const AVFrame* pFrameA, ThxFPVRDecodeData& DecodeData) = 0;
};
using IhxFFmpegFrameVideoPtr = std::shared_ptr<IhxFFmpegFrameVideo>;

class ThxFFmpegFrameVideo : public IhxFFmpegFrameVideo {
 public:
  ThxFFmpegFrameVideo();
  ~ThxFFmpegFrameVideo() override;
  ThxFFmpegFrameVideo(const ThxFFmpegFrameVideo&) = delete;
  ThxFFmpegFrameVideo& operator=(const ThxFFmpegFrameVideo&) = delete;

  void DeviceLost() override;
  void ResetFrameEvent() override;
  void SetFrameEvent() override;
  bool WaitForFrameEvent(int64_t TimeOut) override;
  void DecodeFeedBuffer(const uint8_t* Data, int32_t Size, const IhxContextPtr& Context,
                        ThxFPVRDecodeData& DecodeData, IhxTexturePtr& Texture) override;
  bool DecodeVideo(AVCodecID CodecID, ThxFPVRDecodeData& DecodeData, int32_t Size, const uint8_t* Data) override;
  void CreateTexture(const IhxContextPtr& Context, const ThxFPVRDecodeData& DecodeData,
                     IhxTexturePtr& Texture) override;
  void ClearTextureList() override;
  void UpdateDecodeData(const AVFrame* pFrame, const AVFrame* pFrameA, ThxFPVRDecodeData& DecodeData) override;

  // The divisors of the display size for a sample aspect ratio: (num/den,
  // 0) when the picture is to be widened, (0, num/den) when heightened,
  // (0, 0) for an unknown ratio.
  static TPointF CalculateStretchDivisor(const AVRational& SampleAspectRatio, int32_t Width, int32_t Height);
  // The display size from the stretch divisors (a divisor above 0 divides
  // its side, rounded to the nearest).
  static void ApplyStretch(ThxFPVRDecodeData& DecodeData);

 private:
  std::unique_ptr<ThxFFmpegStreamCodec> FCodecCtx;
  SwsContext* FSwsCtx = nullptr;
  ThxContextClientList FTextureList;
  std::vector<uint8_t> FBuffer;
  std::vector<uint8_t> FPadded;
  IhxEventObjPtr FFrameEvent;
};

}  // namespace zv
