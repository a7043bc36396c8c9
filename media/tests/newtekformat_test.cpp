// The NDI output formats: size, rate and frame time of each.
#include <gtest/gtest.h>

#include "HX.NewTekFormat.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Runs each format number through FormatToSettings, then derives the frame time from those
// settings and the rectangle from the number itself, so the two lookups must agree on the size.
// Frame time is 1000 * d / n rounded to the nearest millisecond: 1250 / 30000 gives 41.67, hence
// 42, where truncation would give 41.
TEST(NewTekFormat, EveryFormatsSizeRateAndFrameTime) {
  struct Case {
    int32_t format, w, h, n, d;
    uint32_t ms;
  };
  // The last two rows pass 7 and -1 as plain numbers and expect the same settings as
  // ntfNTSC1920x1080_29.
  const Case cases[] = {
      {ntfNTSC1920x1080_29, 1920, 1080, 30000, 1001, 33},
      {ntfNTSC1920x1080_24, 1920, 1080, 30000, 1250, 42},
      {ntfNTSC1280x720_60, 1280, 720, 60000, 1001, 17},
      {ntfNTSC720x480_29, 720, 480, 30000, 1001, 33},
      {ntfPAL1920x1080_25, 1920, 1080, 30000, 1200, 40},
      {ntfPAL1280x720_50, 1280, 720, 60000, 1200, 20},
      {ntfPAL720x576_25, 720, 576, 30000, 1200, 40},
      {7, 1920, 1080, 30000, 1001, 33},
      {-1, 1920, 1080, 30000, 1001, 33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    const ThxNewTekSettings s = FormatToSettings(c.format);
    EXPECT_EQ(s.xres, c.w);
    EXPECT_EQ(s.yres, c.h);
    EXPECT_EQ(s.frame_rate_n, c.n);
    EXPECT_EQ(s.frame_rate_d, c.d);
    EXPECT_FALSE(s.progressive);
    EXPECT_TRUE(s.audio_enabled);
    EXPECT_EQ(s.no_channels, 2u);
    EXPECT_EQ(s.sample_rate, 48000u);
    EXPECT_FLOAT_EQ(s.aspect_ratio, float(c.w) / float(c.h));
    EXPECT_EQ(NewTekFrameTime(s), c.ms);
    EXPECT_EQ(NewTekFormatResolution(c.format), TRect(0, 0, c.w, c.h));
  }
}

TEST(NewTekFormatProbe, PALIs720x576At25) {
  const test::ProcessResult r = test::RunProbe("zvprobe-media", {"ndi-format", "ntfPAL720x576_25"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(test::ProbeValue(r.out, "rect"), "0,0,720,576");
  EXPECT_EQ(test::ProbeValue(r.out, "rate"), "30000/1200");
  EXPECT_EQ(test::ProbeValue(r.out, "fps"), "25");
  // A mere prefix of a format name must be refused through the exit code.
  EXPECT_NE(test::RunProbe("zvprobe-media", {"ndi-format", "ntfPAL"}).exit_code, 0);
}

}  // namespace
}  // namespace zv
