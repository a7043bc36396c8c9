/*
 * Converts between clock times and DVD time codes, decides which saved bookmarks suit the running
 * Windows version, and holds small helpers for operation flags, stream names and error texts.
 * Times count 100-nanosecond units, and both time code directions take their rate from the same
 * flag, so a code must be read back with the flag it was made with. The version rules exist twice,
 * as a test on a number and as an SQL condition, and a change to one calls for a look at the
 * other.
 */
#include "HX.DVDUtils.h"

#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "Platform.WindowsVersion.h"

namespace zv {
namespace {

// One hour at 10,000,000 units a second; kMinute is in the same unit.
constexpr int64_t kHour = 36000000000;
constexpr int64_t kMinute = 600000000;

// The navigator works with the rate as a Single.
float FrameRate(uint32_t Flag) { return static_cast<float>(DVDFPSFlagToFrameRate(Flag)); }

std::u16string Number(int Value) { return Utf8ToUtf16(std::to_string(Value)); }

}  // namespace

uint32_t DVDTimeCodeValue(const ThxDVDHMSFTimeCode& TimeCode) {
  // Each byte is widened before its shift, so frames above 127 do not land in the sign bit of an
  // int. 1 h 2 min 3 s 4 frames gives 0x04030201.
  return uint32_t{TimeCode.bHours} | (uint32_t{TimeCode.bMinutes} << 8) | (uint32_t{TimeCode.bSeconds} << 16) |
         (uint32_t{TimeCode.bFrames} << 24);
}

ThxDVDHMSFTimeCode DVDTimeCodeOfValue(uint32_t Value) {
  return {static_cast<uint8_t>(Value), static_cast<uint8_t>(Value >> 8), static_cast<uint8_t>(Value >> 16),
          static_cast<uint8_t>(Value >> 24)};
}

double DVDFPSFlagToFrameRate(uint32_t Flag) {
  if (Flag == kDVDFPSFlag25) return 25.0;
  if (Flag == kDVDFPSFlag30 || Flag == kDVDFPSFlag30NonDrop) return 30.0;
  // Every flag other than the three tested above lands here, unknown values included.
  return 29.97;
}

ThxDVDHMSFTimeCode TimeToDVDTimeCode(uint32_t Flag, int64_t Time) {
  // A time code has no sign, so negative times become zero.
  if (Time < 0) Time = 0;
  ThxDVDHMSFTimeCode code;
  const int64_t hours = Time / kHour;
  code.bHours = static_cast<uint8_t>(hours);
  int64_t rest = Time - hours * kHour;
  const int64_t minutes = rest / kMinute;
  code.bMinutes = static_cast<uint8_t>(minutes);
  rest -= minutes * kMinute;
  const int64_t seconds = rest / kDVDSecond;
  code.bSeconds = static_cast<uint8_t>(seconds);
  rest -= seconds * kDVDSecond;
  // Only the part below one second is left here. At 25 frames a second, 36614000000 splits into 1
  // h, 1 min, 1 s and a rest of 4000000, which is frame 10.
  code.bFrames = static_cast<uint8_t>(Round(double(rest) * FrameRate(Flag) / double(kDVDSecond)));
  return code;
}

int64_t DVDTimeCodeToTime(const ThxDVDHMSFTimeCode& TimeCode, uint32_t Flag) {
  return Round(double(TimeCode.bFrames) * double(kDVDSecond) / FrameRate(Flag)) + TimeCode.bHours * kHour +
         TimeCode.bMinutes * kMinute + TimeCode.bSeconds * kDVDSecond;
}

int WindowsVersionNumber() {
  const platform::ThxWindowsVersion version = platform::WindowsVersion();
  // Version 6.1 becomes 601 and 10.0 becomes 1000.
  return version.Major * 100 + version.Minor;
}

bool IsBookmarkOSVerCompatible(int Version) {
  const platform::ThxWindowsVersion os = platform::WindowsVersion();
  // A stored version is either a bare major number such as 5 or the three- or four-digit form such
  // as 501, so the tests below accept both.
  const int v = Version;
  if (os.Major == 5) return v == 4 || v == 5 || (v >= 400 && v <= 599);
  if (os.Major == 4) return v == 4 || (v >= 400 && v <= 499);
  // Versions 6.0 and 6.1 are taken here together with 10 and up, so the next test for major 6 sees
  // only 6.2 and later.
  if ((os.Major == 6 && os.Minor < 2) || os.Major >= 10) return v == 6 || v >= 100;
  if (os.Major == 6) return v == 6 || (v >= 602 && v <= 603);
  return v == WindowsVersionNumber();
}

std::u16string BookmarkOSVerFilter(bool Strict) {
  const platform::ThxWindowsVersion os = platform::WindowsVersion();
  const std::u16string c = kBookmarkOSVerColumn;
  std::u16string condition;
  if (os.Major == 4)
    condition = c + u" BETWEEN 400 AND 499";
  else if (os.Major == 5)
    condition = c + u" BETWEEN 400 AND 499 OR " + c + u" BETWEEN 500 AND 599";
  else if ((os.Major == 6 && os.Minor < 2) || os.Major >= 10)
    condition = c + u" >= 100 OR " + c + u" BETWEEN 600 AND 601";
  else if (os.Major == 6)
    condition = c + u" BETWEEN 602 AND 603";
  else
    condition = c + u"=" + Number(WindowsVersionNumber());
  // Bare major numbers are let in only when Strict is off: on 6.2 the condition then allows 6 as
  // well as 602 to 603.
  if (!Strict) {
    if (os.Major == 4)
      condition = c + u"=4 OR " + condition;
    else if (os.Major == 5)
      condition = c + u"=4 OR " + c + u"=5 OR " + condition;
    else if (os.Major == 6)
      condition = c + u"=6 OR " + condition;
  }
  // The parentheses keep the OR parts together when the caller joins this to other conditions with
  // AND.
  return u"(" + condition + u")";
}

bool TestDVDUOPFlag(const ThxDVDUOPS& UOPS, int Operation) {
  // The range test comes first because shifting a 32-bit value by 32 or more is undefined; an
  // operation outside 0 to 31 reads as not set.
  const auto bit = [&](int n) { return n >= 0 && n < 32 && (UOPS.FUOPValue >> n) & 1u; };
  // Operations 5 and 25 each need two bits: a value of 0x21 sets operation 5, while 0x20 alone
  // does not.
  if (Operation == 5) return bit(5) && bit(0);
  if (Operation == 25) return bit(5) && bit(1);
  return bit(Operation);
}

bool SameDVDLocation(const ThxDVDPlaybackLocation2& A, const ThxDVDPlaybackLocation2& B) { return A == B; }

std::u16string CleanDVDStreamName(const std::u16string& Text) {
  std::u16string name = Text;
  for (char16_t& c : name)
    if (c == u'_') c = u' ';
  const size_t open = name.find(u'(');
  const size_t close = name.find(u')');
  // Cuts a bracketed tail only if the first closing bracket is the last character: "Audio_1_(AC3)"
  // becomes "Audio 1", but "A (b) (c)" stays whole.
  if (open != std::u16string::npos && close != std::u16string::npos && close + 1 == name.size())
    name.erase(open);
  return Trim(name);
}

// Codes without a text of their own, such as 0, 2 and 6, give an empty string.
std::u16string DVDErrorText(int32_t Code) {
  switch (Code) {
    case 1: return u"Unexpected error";
    case 3: return u"Invalid DVD Disk";
    case 4: return u"Invalid Disk Region";
    case 5: return u"Invalid Parental Level";
    case 7: return u"Invalid system and decoders for this region";
    case 8: return u"Invalid disk and decoders for this region";
    default: return u"";
  }
}

}  // namespace zv
