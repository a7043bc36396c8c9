/*
 * Checks conversions between TDateTime, which counts days from 1899-12-30 with the time of day as
 * fraction, and file time, which counts 100 ns ticks from 1601-01-01. FT supplies the expected
 * ticks while ToFT runs the conversion being tested. Tests on local time set TZ for their own
 * scope, so the machine's zone has no influence.
 */
#include <gtest/gtest.h>

#include <cfenv>

#include "HX.DateTime.h"
#include "HX.SysUtils.h"
#include "zv_test_support.h"

namespace zv {
namespace {

constexpr int64_t kTicksPerSecond = 10000000;
// Independent of the code under test: Unix seconds to file time.
constexpr int64_t FT(int64_t unix_seconds) { return unix_seconds * kTicksPerSecond + 116444736000000000; }

// Joins the two 32-bit halves into one tick count, so that results can be compared and subtracted
// as plain integers.
int64_t ToFT(TDateTime v) {
  TFileTime ft;
  DateTimeToFileTimeSafe(ft, v);
  return FileTimeToInt64(ft);
}

TEST(DateTime, FileTimeRoundTripsWithoutZone) {
  // 109205 days lie between 1601-01-01 and 1899-12-30, and a day has 864000000000 ticks.
  EXPECT_EQ(ToFT(0), 109205LL * 864000000000LL);  // 1899-12-30 00:00
  EXPECT_EQ(FileTimeToDateTimeSafe(Int64ToFileTime(109205LL * 864000000000LL)), 0.0);
  EXPECT_EQ(ToFT(36526), FT(946684800));  // 2000-01-01 00:00
  EXPECT_EQ(ToFT(EncodeDateSafe(2026, 7, 1) + EncodeTimeSafe(12, 0, 0, 0)), FT(1782907200));
  EXPECT_EQ(ToFT(-109205.0), 0);
  // Before 1899-12-30 the fraction is a positive time of day: -1.25 is 1899-12-29 06:00.
  EXPECT_EQ(ToFT(-1.25), Round((-0.75 + 109205) * 864000000000.0));
  EXPECT_DOUBLE_EQ(FileTimeToDateTimeSafe(Int64ToFileTime(ToFT(-1.25))), -1.25);
  // The day 1899-12-29 is -1 and the time is counted away from zero, so 06:00 gives -1.25 and not
  // -0.75.
  EXPECT_DOUBLE_EQ(ReplaceDatePart(1899, 12, 29, 0.25), -1.25);
  EXPECT_DOUBLE_EQ(ReplaceDatePart(2000, 1, 1, 0.75), 36526.75);

  TFileTime ft;
  // The two halves differ, so swapping them would show.
  Int64ToFileTime(ft, 0x0123456789ABCDEFLL);
  EXPECT_EQ(ft.dwLowDateTime, 0x89ABCDEFu);
  EXPECT_EQ(ft.dwHighDateTime, 0x01234567u);
  EXPECT_EQ(FileTimeToInt64(ft), 0x0123456789ABCDEFLL);
}

TEST(DateTime, ResultsIgnoreTheThreadsRoundingMode) {
  const TDateTime v = 45000.123456789;
  const int64_t nearest = ToFT(v);
  // If the conversion relied on the thread's mode, a value between two ticks would now go to the
  // upper one. The mode must also still be set afterwards, since it belongs to the caller.
  std::fesetround(FE_UPWARD);
  EXPECT_EQ(ToFT(v), nearest);
  EXPECT_EQ(std::fegetround(), FE_UPWARD);
  // Put back by hand, because later tests may run on this same thread.
  std::fesetround(FE_TONEAREST);
}

TEST(DateTime, EncodeDecodeAndErrors) {
  EXPECT_EQ(EncodeDateSafe(1899, 12, 30), 0);
  EXPECT_EQ(EncodeDateSafe(1, 1, 1), -693593);
  EXPECT_EQ(EncodeDateSafe(2000, 2, 29), 36585);
  EXPECT_DOUBLE_EQ(EncodeTimeSafe(6, 0, 0, 0), 0.25);
  int y, m, d, h, n, s, ms;
  DecodeDateTimeSafe(-1.25, y, m, d, h, n, s, ms);
  EXPECT_EQ((std::vector<int>{y, m, d, h, n, s, ms}), (std::vector<int>{1899, 12, 29, 6, 0, 0, 0}));
  DecodeDateTimeSafe(EncodeDateSafe(2024, 2, 29) + EncodeTimeSafe(23, 59, 59, 999), y, m, d, h, n, s, ms);
  EXPECT_EQ((std::vector<int>{y, m, d, h, n, s, ms}), (std::vector<int>{2024, 2, 29, 23, 59, 59, 999}));
  try {
    EncodeDateSafe(2023, 2, 29);
    // Reached only when the line before did not raise.
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Invalid argument to date encode");
  }
  EXPECT_THROW(EncodeDateSafe(0, 1, 1), EConvertError);
  EXPECT_THROW(EncodeTimeSafe(24, 0, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTimeSafe(0, 0, 0, 1000), EConvertError);
}

TEST(DateTime, LocalConversionsUseTheOffsetOfThatDate) {
  test::ScopedEnv tz("TZ", "Europe/Berlin");
  const TDateTime summer_noon = EncodeDateSafe(2026, 7, 1) + 0.5;
  const TDateTime winter_noon = EncodeDateSafe(2026, 1, 15) + 0.5;
  // A UTC file time shown locally: +2 h in summer, +1 h in winter, whatever today's offset.
  EXPECT_NEAR(SQLTime64ToDateTime(Int64ToFileTime(ToFT(summer_noon)), true), summer_noon + 2.0 / 24, 1e-9);
  EXPECT_NEAR(SQLTime64ToDateTime(Int64ToFileTime(ToFT(winter_noon)), true), winter_noon + 1.0 / 24, 1e-9);
  EXPECT_DOUBLE_EQ(SQLTime64ToDateTime(Int64ToFileTime(ToFT(summer_noon)), false), summer_noon);
  // Local readings to UTC on both sides of the spring change (2026-03-29 02:00 CET -> 03:00 CEST).
  const TDateTime day = EncodeDateSafe(2026, 3, 29);
  // 01:30 is still CET, so one hour comes off; 03:30 is already CEST, so two come off. Two hours
  // apart on the clock are therefore only 3600 s apart in UTC.
  EXPECT_EQ(DateTimeToSQLTime64(true, day + EncodeTimeSafe(1, 30, 0, 0)), FT(1774744200));  // 00:30Z
  EXPECT_EQ(DateTimeToSQLTime64(true, day + EncodeTimeSafe(3, 30, 0, 0)), FT(1774747800));  // 01:30Z
  EXPECT_EQ(DateTimeToSQLTime64(false, day), ToFT(day));
  // Sub-second parts survive the zone change.
  const TDateTime precise = summer_noon + EncodeTimeSafe(0, 0, 0, 123);
  // Noon CEST is 10:00 UTC, hence 7200 s less, and 123 ms are 1230000 ticks.
  EXPECT_EQ(DateTimeToSQLTime64(true, precise), FT(1782907200 - 7200) + 1230000);
}

TEST(DateTime, TimeStampMsIsALocalTime) {
  test::ScopedEnv tz("TZ", "Europe/Berlin");
  TFileTime ft;
  TimeStampMsToSQLTime64(ft, 0);
  // A stamp of 0 becomes file time 0 and not a date in year 1.
  EXPECT_EQ(FileTimeToInt64(ft), 0);
  // 2001-01-01 12:00 local (CET, +1) counted from 0001-01-01 = 86400000 ms.
  const double days = EncodeDateSafe(2001, 1, 1) + 693594;
  // 0001-01-01 is day -693593, so adding 693594 makes it day 1. The expected value is 11:00 UTC,
  // one hour before the local noon, plus 250 ms as 2500000 ticks.
  TimeStampMsToSQLTime64(ft, days * 86400000.0 + 12 * 3600000.0 + 250);
  EXPECT_EQ(FileTimeToInt64(ft), FT(978346800) + 2500000);
}

TEST(DateTime, CompareAtMillisecondAndDosPrecision) {
  const TDateTime ten = EncodeDateSafe(2020, 5, 5) + EncodeTimeSafe(10, 0, 0, 0);
  const double second = 1.0 / 86400, ms = second / 1000;
  EXPECT_EQ(CompareDateTimeSafe(ten, ten + 0.4 * ms), 0);
  EXPECT_EQ(CompareDateTimeSafe(ten, ten + 2 * ms), -1);
  EXPECT_EQ(CompareDateTimeSafe(ten + 2 * ms, ten), 1);
  // DOS times move in steps of two seconds. Seconds 0 and 1 share a step, 1 and 2 do not, 2 and 3
  // do, so times one second apart may or may not compare as equal.
  EXPECT_EQ(CompareFileDates(ten, ten + second), 0);
  EXPECT_EQ(CompareFileDates(ten + second, ten + 2 * second), -1);
  EXPECT_EQ(CompareFileDates(ten + 3 * second, ten + 2 * second), 0);
  // Sub-millisecond detail that the double does hold is kept.
  EXPECT_EQ(ToFT(0.5 + 0.3 * ms) - ToFT(0.5), 3000);
  // 3.7 s falls back to the step at 2 s and is not rounded up to 4 s.
  EXPECT_NEAR(DateTimeToDosPrecision(ten + 3.7 * second), ten + 2 * second, 1e-10);
}

TEST(DateTime, NowAndStampText) {
  const TDateTime now = NowSafe();
  EXPECT_GT(now, EncodeDateSafe(2024, 1, 1));
  const std::string stamp = Utf16ToUtf8(DateTimeStampText());
  // The text follows the clock, so only its length and separators can be checked.
  ASSERT_EQ(stamp.size(), 19u) << stamp;
  EXPECT_EQ(stamp[4], '.');
  EXPECT_EQ(stamp[10], ' ');
  EXPECT_EQ(stamp[13], '.');
}

}  // namespace
}  // namespace zv
