// The sound and picture conversions: the audio record's planes, the
// resampler's output over a long tone, packed alpha mattes, the texture
// converter, and the duration text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "HX.BitmapUtils.h"
#include "HX.ContextSoft.h"
#include "HX.Digest.h"
#include "HX.FFmpeg.Convert.h"
#include "HX.MediaFixtures.h"
#include "HX.SysUtils.h"
#include "zv_test_support.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace zv {
namespace {

using test::MediaFixtures;
using test::ProbeValue;
using test::RunProbe;

TEST(DurationToText, MinutesBelowAnHourAndHoursAbove) {
  // Durations are in microseconds, and the part below a second is cut, not rounded: 59999999 is
  // 59.999999 s and still reads 0:59. Minutes get a leading zero only once hours stand before
  // them, so 3725000000, which is 3725 s or 1 h 2 min 5 s, gives 1:02:05 while 75000000 gives
  // 1:15.
  const std::pair<int64_t, const char16_t*> cases[] = {
      {0, u"0:00"},           {59999999, u"0:59"},         {75000000, u"1:15"},
      {3599000000, u"59:59"}, {3600000000, u"1:00:00"},    {3725000000, u"1:02:05"},
      {36000000000, u"10:00:00"},
  };
  for (const auto& [us, text] : cases) EXPECT_EQ(DurationToText(us), text) << us;
}

TEST(BitmapPixelFormatToAV, SixteenBitFormatsAreLittleEndianAndUnknownOnesRefused) {
  EXPECT_EQ(BitmapPixelFormatToAV(TPixelFormat::BGRA), AV_PIX_FMT_BGRA);
  EXPECT_EQ(BitmapPixelFormatToAV(TPixelFormat::RGB), AV_PIX_FMT_RGB24);
  EXPECT_EQ(BitmapPixelFormatToAV(TPixelFormat::LA), AV_PIX_FMT_YA8);
  // FFmpeg names this format from the high bits down, so its RGB565 has blue in the low bits and
  // matches BGR_565. The LE variant fixes the byte order, where the plain name would follow the
  // host.
  EXPECT_EQ(BitmapPixelFormatToAV(TPixelFormat::BGR_565), AV_PIX_FMT_RGB565LE);
  // A format without an FFmpeg counterpart must come back as NONE, because BufferToTextureData
  // relies on such a refusal in the texture test below.
  EXPECT_EQ(BitmapPixelFormatToAV(TPixelFormat::BGR4), AV_PIX_FMT_NONE);
  EXPECT_EQ(BitmapPixelFormatToAV(TPixelFormat::None), AV_PIX_FMT_NONE);
}

TEST(FFmpegAudioData, InitTakesTheDefaultLayoutAndSizes) {
  // The 0 at the end means that no layout is given, so it follows from the channel count. Two
  // channels of 2 bytes make a 4-byte frame, and 48000 of those make 192000 bytes a second.
  ThxFFmpegAudioData stereo = ThxFFmpegAudioData::Create(AV_SAMPLE_FMT_S16, 48000, 2, 0);
  EXPECT_EQ(stereo.ChannelLayout, uint64_t(AV_CH_LAYOUT_STEREO));
  EXPECT_EQ(stereo.FrameSize, 4);
  EXPECT_EQ(stereo.BytesPerSec, 192000);
  // One channel is asked for with a two-channel layout. The count wins and the layout is replaced
  // by mono.
  ThxFFmpegAudioData wrong = ThxFFmpegAudioData::Create(AV_SAMPLE_FMT_FLT, 44100, 1, AV_CH_LAYOUT_STEREO);
  EXPECT_EQ(wrong.ChannelLayout, uint64_t(AV_CH_LAYOUT_MONO)) << "a layout that disagrees with the count";
  // 96000 x 4 = 384000. A rate squeezed into 16 bits would wrap to 30464 and give 121856.
  ThxFFmpegAudioData hi = ThxFFmpegAudioData::Create(AV_SAMPLE_FMT_S16, 96000, 2, 0);
  EXPECT_EQ(hi.BytesPerSec, 384000) << "rates above 65535 Hz";
}

TEST(FFmpegAudioData, PlanesOfRawBuffersForAnyChannelCount) {
  std::vector<uint8_t> buffer(16 * 64);
  // In this form of Create the number before the buffer is the distance in bytes between planes,
  // and the channel count comes last. The 1024-byte buffer therefore holds 16 planes of 64 bytes.
  ThxFFmpegAudioData packed = ThxFFmpegAudioData::Create(AV_SAMPLE_FMT_S16, 48000, 64, buffer.data(), 2);
  uint8_t** planes = packed.GetSwrPtr();
  ASSERT_NE(planes, nullptr);
  EXPECT_EQ(planes[0], buffer.data()) << "a packed buffer is one plane even with a stride";
  EXPECT_TRUE(packed.data_array.empty());

  // For a planar format GetSwrPtr fills data_array with one pointer per channel: plane 3 starts at
  // byte 192, plane 15 at byte 960. The pointers refer to the caller's buffer, and nothing is
  // copied.
  ThxFFmpegAudioData planar = ThxFFmpegAudioData::Create(AV_SAMPLE_FMT_FLTP, 48000, 64, buffer.data(), 16);
  planes = planar.GetSwrPtr();
  ASSERT_EQ(planar.data_array.size(), 16u) << "more channels than the old eight";
  for (int i = 0; i < 16; ++i) EXPECT_EQ(planes[i], buffer.data() + 64 * i) << i;

  // A record that describes only a format has no buffer, so there are no planes to hand out.
  ThxFFmpegAudioData none = ThxFFmpegAudioData::Create(AV_SAMPLE_FMT_S16, 48000, 2, 0);
  EXPECT_EQ(none.GetSwrPtr(), nullptr);
}

TEST(FFmpegswr, OneBlockOf44100HzGivesAtLeastItsShareAt48000Hz) {
  // The constructor gets the output format alone; the input format arrives with each ScaleAudio
  // call.
  ThxFFmpegswr swr(ThxFFmpegAudioData::Create(AV_SAMPLE_FMT_S16, 48000, 2, 0));
  std::vector<int16_t> tone(1024);
  // A repeatable pattern between -1000 and 999, far from clipping. Only the sample counts matter
  // here, not the sound.
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = int16_t((i * 97) % 2000 - 1000);
  // One channel needs no distance between planes, hence the 0. The mono source is also widened to
  // the stereo output.
  ThxFFmpegAudioData source =
      ThxFFmpegAudioData::Create(AV_SAMPLE_FMT_S16, 44100, 0, reinterpret_cast<uint8_t*>(tone.data()), 1);
  int64_t out = 0;
  for (int block = 0; block < 100; ++block) {
    ASSERT_TRUE(swr.ScaleAudio(&source, 1024));
    // The buffer size covers the samples of this call only: 2 channels x 2 bytes = 4 bytes for
    // each.
    EXPECT_EQ(swr.BufferSize(), swr.SamplesOut() * 4);
    out += swr.SamplesOut();
  }
  // 100 x 1024 x 48000 / 44100 = 111455.78: what the resampler holds back
  // is its delay, not a fraction lost on every call.
  EXPECT_NEAR(double(out + swr.Delay()), 111455.78, 1.0);
  // A null source with no samples asks for what the resampler still holds. SamplesOut then counts
  // just that tail, so it is added to the sum once more below.
  ASSERT_TRUE(swr.ScaleAudio(nullptr, 0)) << "draining";
  EXPECT_NEAR(double(out + swr.SamplesOut()), 111455.78, 2.0);
}

TEST(FFmpegswr, ASixtySecondToneComesOutWithinTheResamplerDelay) {
  const test::ProcessResult r = RunProbe("zvprobe-media", {"decode", MediaFixtures().Tone60, "--audio"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The input count is checked first: if the demuxer or decoder lost samples, the output would be
  // short for a reason that has nothing to do with resampling.
  EXPECT_EQ(ProbeValue(r.out, "samples_in"), std::to_string(60 * 44100));
  const long long out = std::stoll(ProbeValue(r.out, "samples_out"));
  const long long delay = std::stoll(ProbeValue(r.out, "resampler_delay"));
  EXPECT_LT(delay, 200);
  // 60 s at 48000 Hz are 2880000 samples. The output may miss them by what the resampler still
  // holds, plus one for rounding.
  EXPECT_LE(std::llabs(60LL * 48000 - out), delay + 1) << r.out;
}

// A w x h BGRA picture: the colour half counts up, the matte half holds the
// matte value in its red byte and noise elsewhere.
std::vector<uint8_t> PackedPicture(int w, int h, ThxVideoAlphaChannelMode mode, int bpp) {
  std::vector<uint8_t> pixels(size_t(w) * h * bpp);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &pixels[(size_t(y) * w + x) * bpp];
      // The matte is the lower half of the rows or the right half of the columns. Any mode but
      // acmTopToBottom is laid out side by side.
      const bool matte = mode == acmTopToBottom ? y >= h / 2 : x >= w / 2;
      if (matte) {
        // Only red (byte 2) carries the matte. The 7 and 9 in blue and green would show up as a
        // wrong alpha if another channel were read. The largest value, 40 x 3 + 11 = 131, fits the
        // byte.
        p[0] = 7, p[1] = 9, p[2] = uint8_t(40 * (x % 4) + y);
      } else {
        p[0] = uint8_t(200), p[1] = uint8_t(100 + x), p[2] = uint8_t(50 + y);
      }
      // The picture's own alpha is opaque everywhere, and no matte value reaches 255, so an alpha
      // taken from here instead of the matte fails the test.
      if (bpp == 4) p[3] = 255;
    }
  return pixels;
}

TEST(UnpackAlphaMatte, TheMatteHalfBecomesThePremultipliedAlphaOfTheColourHalf) {
  struct TCase {
    const char* name;
    ThxVideoAlphaChannelMode mode;
    int bpp, w, h, outW, outH;
  };
  const TCase cases[] = {
      {"BGRA top/bottom", acmTopToBottom, 4, 8, 12, 8, 6},
      {"BGRA side by side", acmSideBySide, 4, 16, 6, 8, 6},
      {"BGR24 top/bottom", acmTopToBottom, 3, 8, 12, 8, 6},
      {"BGR24 side by side", acmSideBySide, 3, 16, 6, 8, 6},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> pixels = PackedPicture(c.w, c.h, c.mode, c.bpp);
    ThxBitmap out;
    const ThxFFmpegPicture picture = ThxFFmpegPicture::Packed(pixels.data(), c.w * c.bpp);
    // The second of the two flags asks for the unpacking; with false there, the next test gets all
    // 12 rows back. The height is passed before the width.
    ASSERT_TRUE(ImageDataToBitmap(picture, c.bpp == 4 ? AV_PIX_FMT_BGRA : AV_PIX_FMT_BGR24, out, false, true,
                                  c.mode, c.h, c.w));
    ASSERT_EQ(out.Width(), c.outW);
    ASSERT_EQ(out.Height(), c.outH);
    TBitmapData data;
    ASSERT_TRUE(out.Map(TMapAccess::Read, data));
    for (int y = 0; y < c.outH; ++y)
      for (int x = 0; x < c.outW; ++x) {
        // Rows are found by the bitmap's pitch, which may be larger than the width, and the output
        // has 4 bytes a pixel even for a BGR24 source.
        const uint8_t* p = static_cast<uint8_t*>(data.Data) + y * data.Pitch + 4 * x;
        // The matte half starts 8 columns to the right, a multiple of 4, so x % 4 is the same in
        // both halves; top to bottom it starts 6 rows down. Pixel (1,0) there has alpha 40 + 6 =
        // 46, and its blue is 46 x 200 >> 8 = 35. The shift divides by 256, not 255, and drops the
        // fraction.
        const unsigned a = 40 * (x % 4) + (c.mode == acmTopToBottom ? y + c.h / 2 : y);
        ASSERT_EQ(p[3], a) << x << "," << y;
        ASSERT_EQ(p[0], (a * 200) >> 8);
        ASSERT_EQ(p[1], (a * (100 + x)) >> 8);
        ASSERT_EQ(p[2], (a * (50 + y)) >> 8);
      }
    out.Unmap(data);
  }
}

TEST(UnpackAlphaMatte, WithoutAMatteOrARasterisedAlphaThePictureIsTakenWhole) {
  std::vector<uint8_t> pixels = PackedPicture(8, 12, acmTopToBottom, 4);
  ThxBitmap out;
  const ThxFFmpegPicture picture = ThxFFmpegPicture::Packed(pixels.data(), 8 * 4);
  ASSERT_TRUE(ImageDataToBitmap(picture, AV_PIX_FMT_BGRA, out, false, false, acmTopToBottom, 12, 8));
  EXPECT_EQ(out.Height(), 12);
  EXPECT_FALSE(UnpackAlphaMatte(picture, out, 8, acmAuto, 12)) << "no matte to unpack";
  // A height of 1 halves to 0 rows.
  EXPECT_FALSE(UnpackAlphaMatte(picture, out, 8, acmTopToBottom, 1)) << "no half to keep";
}

TEST(ConvertBitmapPixels, UnpacksASideBySideBitmap) {
  ThxBitmap source;
  source.SetSize(16, 4);
  std::vector<uint8_t> pixels = PackedPicture(16, 4, acmSideBySide, 4);
  TBitmapData data;
  ASSERT_TRUE(source.Map(TMapAccess::Write, data));
  // Copied row by row because the bitmap's pitch need not equal the 16 x 4 = 64 bytes of a packed
  // row.
  for (int y = 0; y < 4; ++y)
    std::memcpy(static_cast<uint8_t*>(data.Data) + y * data.Pitch, &pixels[size_t(y) * 64], 64);
  source.Unmap(data);
  ThxBitmap dest;
  ASSERT_TRUE(ConvertBitmapPixels(source, dest, acmSideBySide));
  EXPECT_EQ(dest.Width(), 8);
  EXPECT_EQ(dest.Height(), 4);
  ThxBitmap copy;
  ASSERT_TRUE(ConvertBitmapPixels(source, copy, acmAuto));
  EXPECT_EQ(copy.Width(), 16);
}

TEST(FFmpegsws, ConvertsAYuvFrameIntoALockedTextureWithAnAlphaPlane) {
  auto context = test::SoftDevice();
  ASSERT_NE(context, nullptr);
  // 37 is odd, so its chroma rows are rounded up to 19 samples, and its rows do not end on a round
  // byte count.
  for (int width : {64, 37}) {
    SCOPED_TRACE(width);
    const int height = 10;
    IhxTexturePtr texture = context->CreateTexture2(width, height, TPixelFormat::BGRA, {rtTexture}, nullptr);
    ASSERT_NE(texture, nullptr);
    // Mid grey in full-range-free BT.601: Y 126, U = V = 128.
    std::vector<uint8_t> y(size_t(width) * height, 126), u(size_t((width + 1) / 2) * 5, 128), v = u;
    std::vector<uint8_t> alpha(size_t(width) * height, 77);
    // The picture has three planes; the alpha is a separate argument, with the luma width as its
    // stride.
    const uint8_t* planes[4] = {y.data(), u.data(), v.data(), nullptr};
    const int linesizes[4] = {width, (width + 1) / 2, (width + 1) / 2, 0};
    ThxFFmpegsws sws;
    {
      // The block drops this lock before the texture is read back below.
      IhxTextureLockPtr lock = texture->LockRect(nullptr, {tlfDiscard, tlfNoSysLock});
      ASSERT_NE(lock, nullptr);
      ASSERT_TRUE(sws.BufferToTextureData(planes, linesizes, width, alpha.data(), TPixelFormat::BGRA, height, width,
                                          lock->GetPitch(), static_cast<uint8_t*>(lock->GetData()),
                                          AV_PIX_FMT_YUV420P));
    }
    ThxBitmap bitmap;
    ASSERT_TRUE(BitmapFromTexture(texture, bitmap, acmAuto, false));
    ASSERT_EQ(bitmap.Width(), width);
    TBitmapData data;
    ASSERT_TRUE(bitmap.Map(TMapAccess::Read, data));
    for (int row = 0; row < height; ++row) {
      // The last column is checked in every row, since a conversion that stops short of an odd
      // width leaves it unwritten.
      const uint8_t* p = static_cast<uint8_t*>(data.Data) + row * data.Pitch + 4 * (width - 1);
      EXPECT_EQ(p[3], 77);
      // (126 - 16) x 255 / 219 = 128.1, with some room for the converter's rounding.
      EXPECT_NEAR(p[1], 128, 3);
    }
    bitmap.Unmap(data);
    uint8_t dummy[64];
    // The refusal must come before any pixel is written: dummy has 64 bytes, far less than the
    // picture needs.
    EXPECT_FALSE(sws.BufferToTextureData(planes, linesizes, 0, nullptr, TPixelFormat::BGR4, height, width, 64, dummy,
                                         AV_PIX_FMT_YUV420P))
        << "a texture format FFmpeg has no layout for";
  }
  EXPECT_FALSE(BitmapFromTexture(nullptr, *std::make_unique<ThxBitmap>(), acmAuto, false));
}

TEST(ImageDataToBitmap, TheMatteClipDecodesToItsGolden) {
  test::TempDir dir;
  const std::string png = dir.file("first.png");
  const test::ProcessResult r =
      RunProbe("zvprobe-media", {"decode", MediaFixtures().MatteTop, "--alpha", "top", "--frames", "1", "--png", png});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(ProbeValue(r.out, "frames"), "1");
  EXPECT_EQ(ProbeValue(r.out, "bitmap"), "1920x1080");
  ThxBitmap bitmap;
  ASSERT_TRUE(bitmap.LoadFromFile(png));
  ASSERT_EQ(bitmap.Width(), 1920);
  ASSERT_EQ(bitmap.Height(), 1080);
  TBitmapData data;
  ASSERT_TRUE(bitmap.Map(TMapAccess::Read, data));
  std::string pixels;
  bool premultiplied = true;
  for (int y = 0; y < 1080; ++y) {
    const uint8_t* row = static_cast<uint8_t*>(data.Data) + y * data.Pitch;
    // Only the pixels of each row are gathered, without the padding up to the pitch, so the hash
    // does not depend on how the bitmap is laid out in memory.
    pixels.append(reinterpret_cast<const char*>(row), 1920 * 4);
    for (int x = 0; x < 1920; ++x)
      premultiplied = premultiplied && row[4 * x] <= row[4 * x + 3] && row[4 * x + 1] <= row[4 * x + 3] &&
                      row[4 * x + 2] <= row[4 * x + 3];
  }
  bitmap.Unmap(data);
  EXPECT_TRUE(premultiplied);
  const std::string golden = test::ReadFile(test::TestData("matte_top_first_frame.sha256"));
  // A SHA-256 is 64 hex digits; the cut drops whatever follows them in the golden file, such as a
  // line end. The comparison is of text, so the case of the digits counts.
  EXPECT_EQ(Utf16ToUtf8(HashBytes(hkSHA256, pixels.data(), pixels.size())), golden.substr(0, 64)) << "the pixels of the first frame changed";
}

}  // namespace
}  // namespace zv
