// The small pure functions every DVD clip user shares: DVD time codes and
// 100-ns times, the Windows version code DVD navigator states are tagged
// with and the SQL condition that picks the stored states this system can
// restore, the prohibited-user-operation test, comparison of playback
// locations, display names made from volume labels, and the navigator's
// error texts.
//
// Guarantees: nothing here raises or allocates beyond its result; the time
// conversions round to nearest with ties to even at a 32-bit float frame
// rate, so a time code read back gives the stored time. A negative time
// counts as 0 (a time code has no sign). The bookmark filter is built from
// a fixed column name and numbers only; no outside text enters the SQL.
//
// On Linux the version code is the platform's fixed 77 (major 0): only
// states stored with 77 match, and every Windows-made code is refused, so a
// clip made on Windows must be remade in the DVD editor.
#pragma once

#include <cstdint>
#include <string>

namespace zv {

// A DVD time code: hours, minutes, seconds, frames (byte 0 to 3 of the
// packed 32-bit form, hours least significant).
struct ThxDVDHMSFTimeCode {
  uint8_t bHours = 0, bMinutes = 0, bSeconds = 0, bFrames = 0;
  bool operator==(const ThxDVDHMSFTimeCode&) const = default;
};
uint32_t DVDTimeCodeValue(const ThxDVDHMSFTimeCode& TimeCode);
ThxDVDHMSFTimeCode DVDTimeCodeOfValue(uint32_t Value);

struct ThxDVDPlaybackLocation2 {
  uint32_t TitleNum = 0;
  uint32_t ChapterNum = 0;
  ThxDVDHMSFTimeCode TimeCode;
  uint32_t TimeCodeFlags = 0;
  bool operator==(const ThxDVDPlaybackLocation2&) const = default;
};

// The navigator's prohibited user operations (bit n: operation n).
struct ThxDVDUOPS {
  uint32_t FUOPValue = 0;
};

// The time-code frame-rate flags.
constexpr uint32_t kDVDFPSFlag25 = 1;
constexpr uint32_t kDVDFPSFlag30 = 2;
constexpr uint32_t kDVDFPSFlag30NonDrop = 8;
constexpr int64_t kDVDSecond = 10000000;

// 1 -> 25, 2 and 8 -> 30, anything else 29.97.
double DVDFPSFlagToFrameRate(uint32_t Flag);
ThxDVDHMSFTimeCode TimeToDVDTimeCode(uint32_t Flag, int64_t Time);
int64_t DVDTimeCodeToTime(const ThxDVDHMSFTimeCode& TimeCode, uint32_t Flag);

// Major x 100 + minor of the running Windows: here the platform's 77.
int WindowsVersionNumber();
bool IsBookmarkOSVerCompatible(int Version);
// The condition on dvd_pc.bookmark_os_ver, enclosed in parentheses; the
// lenient form (Strict false) also takes the bare major versions.
std::u16string BookmarkOSVerFilter(bool Strict);
constexpr const char16_t* kBookmarkOSVerColumn = u"bookmark_os_ver";

// Operation 5 needs bits 5 and 0, operation 25 bits 5 and 1, any other n bit n.
bool TestDVDUOPFlag(const ThxDVDUOPS& UOPS, int Operation);
bool SameDVDLocation(const ThxDVDPlaybackLocation2& A, const ThxDVDPlaybackLocation2& B);
// "_" -> " ", a trailing "(...)" dropped, trimmed: a volume label as a name.
std::u16string CleanDVDStreamName(const std::u16string& Text);
// The navigator's error codes 1, 3, 4, 5, 7 and 8; "" for any other.
std::u16string DVDErrorText(int32_t Code);

}  // namespace zv
