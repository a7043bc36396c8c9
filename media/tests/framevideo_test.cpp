// The frame builder: display sizes from the aspect ratio, device buffers of
// each colour format (and buffers too short for theirs), flipping, and the
// texture pool.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "HX.FFmpeg.Frame.Video.h"
#include "HX.MediaFixtures.h"

namespace zv {
namespace {

TEST(FFmpegFrameVideo, TheAspectRatioStretchesTheDisplaySize) {
  // DisplayW and DisplayH are the sizes expected back, and W and H serve as both the coded and the
  // starting display size.
  struct TCase {
    int W, H;
    AVRational SAR;
    int DisplayW, DisplayH;
  };
  // The expected sizes shrink one side at most and never grow. For 16:15 the width stays at 720
  // and the height becomes 576 * 15 / 16 = 540. A ratio with a zero numerator, as in the last row,
  // leaves the size as it was.
  const TCase cases[] = {{720, 576, {16, 15}, 720, 540},
                         {720, 576, {64, 45}, 506, 576},
                         {320, 240, {1, 1}, 320, 240},
                         {100, 400, {2, 1}, 50, 400},
                         {320, 240, {0, 1}, 320, 240}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.W) + "x" + std::to_string(c.H));
    ThxFPVRDecodeData data;
    // ApplyStretch changes the display size in place, so it must start at the coded size.
    data.Width = data.DisplayWidth = c.W;
    data.Height = data.DisplayHeight = c.H;
    data.SAR = c.SAR;
    ThxFFmpegFrameVideo::ApplyStretch(data);
    EXPECT_EQ(data.DisplayWidth, c.DisplayW);
    EXPECT_EQ(data.DisplayHeight, c.DisplayH);
  }
}

// The first pixel of a texture (BGRA).
uint32_t FirstPixel(const IhxTexturePtr& Texture) {
  // A null lock leaves pixel at 0, which is also what a cleared texture reads as.
  IhxTextureLockPtr lock = Texture->LockRect(nullptr, {tlfReadOnly});
  uint32_t pixel = 0;
  if (lock) std::memcpy(&pixel, lock->GetData(), 4);
  return pixel;
}

TEST(FFmpegFrameVideo, ADeviceBufferTooShortForItsFormatGivesAClearedTexture) {
  auto context = test::SoftDevice();
  ASSERT_NE(context, nullptr);
  const int w = 16, h = 8;
  struct TCase {
    ThxVideoFormat Format;
    int Needed;
  };
  // At 16 x 8 the three 4:2:0 formats need 192 bytes, the 4:2:2 pair 256, BGRX 512, RGB24 384 and
  // Y800 128.
  const TCase cases[] = {{ThxVideoFormat::vfI420, w * h * 3 / 2}, {ThxVideoFormat::vfYV12, w * h * 3 / 2},
                         {ThxVideoFormat::vfNV12, w * h * 3 / 2}, {ThxVideoFormat::vfUYVY, w * h * 2},
                         {ThxVideoFormat::vfYUY2, w * h * 2},     {ThxVideoFormat::vfBGRX, w * h * 4},
                         {ThxVideoFormat::vfRGB24, w * h * 3},    {ThxVideoFormat::vfY800, w * h}};
  // One builder serves every case, so whatever it keeps from one format is still there for the
  // next.
  ThxFFmpegFrameVideo builder;
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Format));
    // Mid-grey luma, neutral chroma, opaque: never a transparent black.
    std::vector<uint8_t> buffer(size_t(c.Needed), 128);
    // The short pass understates the length by a single byte, 191 for I420, while the buffer
    // itself stays whole.
    for (bool whole : {true, false}) {
      ThxFPVRDecodeData data;
      data.Width = w;
      data.Height = h;
      data.VideoFormat = c.Format;
      IhxTexturePtr texture;
      builder.DecodeFeedBuffer(buffer.data(), whole ? c.Needed : c.Needed - 1, context, data, texture);
      // A short buffer still yields a texture of the full width; only its pixels tell the two
      // passes apart.
      ASSERT_NE(texture, nullptr);
      EXPECT_EQ(texture->GetWidth(), uint32_t(w));
      if (whole)
        EXPECT_NE(FirstPixel(texture), 0u);
      else
        EXPECT_EQ(FirstPixel(texture), 0u);
      // The frame event must be set after a short buffer too. It is reset below so that the next
      // pass cannot see this signal.
      EXPECT_TRUE(builder.WaitForFrameEvent(0));
      builder.ResetFrameEvent();
    }
  }
}

TEST(FFmpegFrameVideo, RgbBuffersAreWrittenBottomUpUnlessFlipIsWanted) {
  auto context = test::SoftDevice();
  ASSERT_NE(context, nullptr);
  const int w = 4, h = 2;
  // Row 0 white, row 1 black (BGRX).
  std::vector<uint8_t> buffer(size_t(w) * h * 4, 0);
  // This fills the first 16 of the 32 bytes, which is exactly one row.
  std::memset(buffer.data(), 255, size_t(w) * 4);
  ThxFFmpegFrameVideo builder;
  for (bool desired : {false, true}) {
    ThxFPVRDecodeData data;
    data.Width = w;
    data.Height = h;
    data.VideoFormat = ThxVideoFormat::vfRGBX;
    data.DesiredFlip = desired;
    IhxTexturePtr texture;
    builder.DecodeFeedBuffer(buffer.data(), int32_t(buffer.size()), context, data, texture);
    ASSERT_NE(texture, nullptr);
    // The builder writes Flip back into data as the opposite of DesiredFlip.
    EXPECT_EQ(data.Flip, !desired);
    // Flipped, the white row lands at the bottom.
    EXPECT_EQ(FirstPixel(texture) & 0xFFFFFF, desired ? 0xFFFFFFu : 0u);
  }
}

TEST(FFmpegFrameVideo, ACompressedBufferThatDoesNotDecodeLeavesTheTexture) {
  auto context = test::SoftDevice();
  ASSERT_NE(context, nullptr);
  ThxFFmpegFrameVideo builder;
  IhxTexturePtr texture = context->CreateTexture2(4, 4, TPixelFormat::BGRA, {rtTexture}, nullptr);
  // This second handle allows a test of identity: the call must not replace the texture it was
  // given.
  const IhxTexturePtr before = texture;
  // JPEG markers begin with 0xFF, so a run of 0x5A holds none and cannot decode.
  const std::vector<uint8_t> junk(64, 0x5A);
  ThxFPVRDecodeData data;
  data.Width = data.Height = 4;
  data.VideoFormat = ThxVideoFormat::vfMJPG;
  builder.DecodeFeedBuffer(junk.data(), int32_t(junk.size()), context, data, texture);
  EXPECT_EQ(texture, before);
}

}  // namespace
}  // namespace zv
