/*
 * Checks the shared DVD helpers: time-code conversion, the version rule for stored bookmarks, the
 * operation test, name cleaning, error texts and location comparison. The version tests come in
 * two kinds, one relying on the platform's own code 77 and one that overrides the Windows version,
 * so an override must be gone before the next test starts. The last test drives the time-code and
 * filter helpers through the zvprobe-dvdclip program, where text arguments are parsed and
 * range-checked first.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "HX.DVDUtils.h"
#include "Platform.WindowsVersion.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Pretends a Windows version for one test.
class ScopedWindows {
 public:
  ScopedWindows(int Major, int Minor) { platform::OverrideWindowsVersion(Major, Minor); }
  // This resets to the platform's own version and does not restore an outer override, so with
  // nested objects the first one destroyed ends the pretence for the others too.
  ~ScopedWindows() { platform::ResetWindowsVersion(); }
};

// The first row is 3723.4 seconds: 1 h, 2 min, 3 s, and 0.4 x 25 = 10 frames. Rounding up does not
// carry into the seconds: 0.9999999 s at 30 is 29.999997, which becomes frame 30.
TEST(DVDTimeCodes, ConvertWithTheFlagsFrameRate) {
  struct Case {
    uint32_t Flag;
    int64_t Time;
    ThxDVDHMSFTimeCode Code;
  } cases[] = {
      {1, 37234000000, {1, 2, 3, 10}},
      {0, 5000000, {0, 0, 0, 15}},  // 14.985 at 29.97 rounds up
      {1, 5000000, {0, 0, 0, 12}},  // 12.5 at 25: ties go to even
      {2, 9999999, {0, 0, 0, 30}},  // one beyond the last frame of a second
      {8, 600000000, {0, 1, 0, 0}},
      {4, 0, {0, 0, 0, 0}},
      {1, -5, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(TimeToDVDTimeCode(c.Flag, c.Time), c.Code) << c.Time;
  EXPECT_EQ(DVDTimeCodeToTime({1, 2, 3, 10}, 1), 37234000000);
  EXPECT_EQ(DVDFPSFlagToFrameRate(1), 25.0);
  EXPECT_EQ(DVDFPSFlagToFrameRate(8), 30.0);
  // Flags are matched as whole values, not bit by bit, so 3 is not read as 1 or 2 and falls back
  // to 29.97.
  for (uint32_t flag : {0u, 3u, 4u, 0xC0u}) EXPECT_EQ(DVDFPSFlagToFrameRate(flag), 29.97);
  const ThxDVDHMSFTimeCode code{1, 2, 3, 4};
  EXPECT_EQ(DVDTimeCodeValue(code), 0x04030201u);
  EXPECT_EQ(DVDTimeCodeOfValue(0x04030201u), code);
}

TEST(DVDBookmarkVersions, OnlyOurOwnCodeMatchesHere) {
  EXPECT_EQ(WindowsVersionNumber(), 77);
  EXPECT_TRUE(IsBookmarkOSVerCompatible(77));
  for (int windows : {4, 5, 6, 400, 501, 600, 601, 602, 1000}) EXPECT_FALSE(IsBookmarkOSVerCompatible(windows));
  EXPECT_EQ(BookmarkOSVerFilter(true), u"(bookmark_os_ver=77)");
  EXPECT_EQ(BookmarkOSVerFilter(false), u"(bookmark_os_ver=77)");
}

TEST(DVDBookmarkVersions, TheWindowsFamiliesAsThePlayerKnewThem) {
  // Version is either a bare major number or major x 100 + minor, so Windows 5.1 accepts a stored
  // 5, and 6.1 accepts 601 but refuses 5.
  struct Case {
    int Major, Minor, Version;
    bool Compatible;
  } cases[] = {{5, 1, 5, true}, {6, 1, 5, false}, {10, 0, 601, true}, {6, 1, 601, true},
               {6, 2, 601, false}, {6, 3, 6, true}, {4, 0, 450, true}, {4, 0, 500, false}};
  for (const Case& c : cases) {
    ScopedWindows windows(c.Major, c.Minor);
    EXPECT_EQ(IsBookmarkOSVerCompatible(c.Version), c.Compatible) << c.Major << "." << c.Minor << " " << c.Version;
  }
  ScopedWindows seven(6, 1);
  EXPECT_EQ(BookmarkOSVerFilter(false),
            u"(bookmark_os_ver=6 OR bookmark_os_ver >= 100 OR bookmark_os_ver BETWEEN 600 AND 601)");
  // The earlier object is still alive here; the latest override is the one in force.
  ScopedWindows xp(5, 1);
  EXPECT_EQ(BookmarkOSVerFilter(false),
            u"(bookmark_os_ver=4 OR bookmark_os_ver=5 OR bookmark_os_ver BETWEEN 400 AND 499 OR bookmark_os_ver "
            u"BETWEEN 500 AND 599)");
  ScopedWindows ten(10, 0);
  EXPECT_EQ(BookmarkOSVerFilter(false), BookmarkOSVerFilter(true));
}

TEST(DVDUserOperations, TimePlayNeedsBothBits) {
  EXPECT_FALSE(TestDVDUOPFlag({1u << 5}, 5));
  EXPECT_TRUE(TestDVDUOPFlag({(1u << 5) | 1u}, 5));
  EXPECT_FALSE(TestDVDUOPFlag({(1u << 5) | 1u}, 25));
  EXPECT_TRUE(TestDVDUOPFlag({(1u << 5) | 2u}, 25));
  EXPECT_TRUE(TestDVDUOPFlag({1u << 12}, 12));
  // A 32-bit mask has no bit 40, so the answer is false even with every bit set.
  EXPECT_FALSE(TestDVDUOPFlag({0xFFFFFFFFu}, 40));
}

TEST(DVDNames, VolumeLabelsBecomeNamesAndErrorsTexts) {
  EXPECT_EQ(CleanDVDStreamName(u"MY_MOVIE (WIDESCREEN)"), u"MY MOVIE");
  EXPECT_EQ(CleanDVDStreamName(u"A (B) C"), u"A (B) C");
  // Underscores must become spaces before the trim; trimming first would leave a space on both
  // sides of DISC.
  EXPECT_EQ(CleanDVDStreamName(u"  _DISC_ "), u"DISC");
  EXPECT_EQ(DVDErrorText(3), u"Invalid DVD Disk");
  EXPECT_EQ(DVDErrorText(8), u"Invalid disk and decoders for this region");
  EXPECT_EQ(DVDErrorText(2), u"");
  ThxDVDPlaybackLocation2 a{2, 3, {0, 1, 2, 3}, 1}, b = a;
  EXPECT_TRUE(SameDVDLocation(a, b));
  b.TimeCode.bFrames = 4;
  EXPECT_FALSE(SameDVDLocation(a, b));
}

TEST(DVDClipProbe, TimecodeAndOsfilter) {
  auto R = test::RunProbe("zvprobe-dvdclip", {"timecode", "1", "37234000000"});
  ASSERT_EQ(R.exit_code, 0) << R.err;
  EXPECT_EQ(R.out, "1:2:3:10\n");
  // A colon in the second argument selects the reverse direction, from time code to time.
  R = test::RunProbe("zvprobe-dvdclip", {"timecode", "1", "1:2:3:10"});
  EXPECT_EQ(R.out, "37234000000\n");
  R = test::RunProbe("zvprobe-dvdclip", {"osfilter", "6", "1", "--lenient"});
  EXPECT_EQ(R.out, "(bookmark_os_ver=6 OR bookmark_os_ver >= 100 OR bookmark_os_ver BETWEEN 600 AND 601)\n");
  EXPECT_EQ(test::RunProbe("zvprobe-dvdclip", {"osfilter", "10", "0"}).out,
            test::RunProbe("zvprobe-dvdclip", {"osfilter", "10", "0", "--lenient"}).out);
  EXPECT_EQ(test::RunProbe("zvprobe-dvdclip", {"osfilter"}).out, "(bookmark_os_ver=77)\n");
  // Each part must fit a byte; 300 would otherwise be stored as 44.
  EXPECT_EQ(test::RunProbe("zvprobe-dvdclip", {"timecode", "1", "1:2:300:0"}).exit_code, 1);
  EXPECT_EQ(test::RunProbe("zvprobe-dvdclip", {"osfilter", "6"}).exit_code, 1);
}

}  // namespace
}  // namespace zv
