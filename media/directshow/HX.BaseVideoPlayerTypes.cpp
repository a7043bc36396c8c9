/*
 * Converts between times in units of 100 ns and DVD time codes, with the frame rate chosen by the
 * flags.
 */
#include "HX.BaseVideoPlayerTypes.h"

#include <cmath>

namespace zv {

double DVDFrameRateOfFlags(uint32_t Flags) {
  if (Flags == 1) return 25.0;
  if (Flags == 2 || Flags == 8) return 30.0;
  return 29.97;
}

ThxDVDHMSFTimeCode DVDTimeToTimeCode(int64_t Time, uint32_t Flags) {
  // The time code's fields are unsigned, so a negative time counts as zero.
  if (Time < 0) Time = 0;
  ThxDVDHMSFTimeCode tc;
  constexpr int64_t kSecond = 10000000;
  const int64_t seconds = Time / kSecond;
  tc.bHours = uint8_t(seconds / 3600);
  tc.bMinutes = uint8_t(seconds / 60 % 60);
  tc.bSeconds = uint8_t(seconds % 60);
  tc.bFrames = uint8_t(std::lround(double(Time % kSecond) * DVDFrameRateOfFlags(Flags) / kSecond));
  return tc;
}

int64_t DVDTimeCodeToTime(const ThxDVDHMSFTimeCode& TimeCode, uint32_t Flags) {
  constexpr int64_t kSecond = 10000000;
  const int64_t seconds = int64_t(TimeCode.bHours) * 3600 + int64_t(TimeCode.bMinutes) * 60 + TimeCode.bSeconds;
  // With Flags 1, 12 frames add 12 x 10000000 / 25 = 4800000 units.
  return seconds * kSecond + std::llround(TimeCode.bFrames * kSecond / DVDFrameRateOfFlags(Flags));
}

}  // namespace zv
