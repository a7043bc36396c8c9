// The NDI output formats.
#include "HX.NewTekFormat.h"

#include <cmath>

namespace zv {
namespace {

// The rate is the fraction RateN / RateD: 30000 / 1250 is 24 frames per second, 60000 / 1200 is
// 50.
struct ThxFormatRow {
  int32_t Width, Height, RateN, RateD;
};
// PAL has 576 lines: the last format is 720 x 576.
constexpr ThxFormatRow kFormats[kNewTekFormatCount] = {
    {1920, 1080, 30000, 1001}, {1920, 1080, 30000, 1250}, {1280, 720, 60000, 1001}, {720, 480, 30000, 1001},
    {1920, 1080, 30000, 1200}, {1280, 720, 60000, 1200},  {720, 576, 30000, 1200},
};

}  // namespace

ThxNewTekSettings FormatToSettings(int32_t Format) {
  // The enum value is the row index, so the table must keep the enum's order. Negative values and
  // 7 or more take row 0.
  const ThxFormatRow& row = kFormats[Format >= 0 && Format < kNewTekFormatCount ? Format : 0];
  ThxNewTekSettings s;
  s.xres = row.Width;
  s.yres = row.Height;
  s.frame_rate_n = row.RateN;
  s.frame_rate_d = row.RateD;
  s.aspect_ratio = float(row.Width) / float(row.Height);
  return s;
}

uint32_t NewTekFrameTime(const ThxNewTekSettings& Settings) {
  // Default-made settings have a zero numerator, which must not reach the division.
  if (Settings.frame_rate_n <= 0) return 0;
  // 60000 / 1001 gives 16.68 ms, rounded to 17.
  return uint32_t(std::lround(double(Settings.frame_rate_d) * 1000.0 / Settings.frame_rate_n));
}

// The result is never empty, because an unknown format falls back to the first one.
std::optional<TRect> NewTekFormatResolution(int32_t Format) {
  const ThxNewTekSettings s = FormatToSettings(Format);
  return TRect(0, 0, s.xres, s.yres);
}

}  // namespace zv
