/*
 * Converts between date-time doubles, 100 ns file times, stored SQL times and calendar fields. The
 * calendar work rests on a pair of inverse functions that count days from 1970-01-01, while the
 * zone work goes through the C library's time functions. File-time ticks are the common ground:
 * zone shifts, DOS rounding and comparisons are done on 64-bit integers instead of doubles. Before
 * 1899-12-30 a double is not linear in time, since its fraction still counts forward through the
 * day, so code that does arithmetic must first convert it.
 */
#include "HX.DateTime.h"

#include <time.h>

#include <cmath>

#include "HX.Strings.h"
#include "HX.SysUtils.h"

namespace zv {

namespace {

constexpr int64_t kMsPerDay = 86400000;
constexpr int64_t kDateTimeDayOf0001 = 693594;  // 1899-12-30 counted from 0001-01-01 as day 1
constexpr int64_t kUnixDayOfDateTimeZero = -25569;  // 1899-12-30 in days since 1970-01-01

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // The year is taken to begin in March, which puts the leap day last; January and February
  // therefore belong to the year before.
  y -= m <= 2;
  // Eras are blocks of 400 years. The shift by 399 makes the truncating division round down for
  // negative years.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day of the year counted from 1 March as 0; 1 January comes out as (153 * 10 + 2) / 5 = 306.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Inverse of DaysFromCivil; both must keep the same March-based year and the same offset.
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing by 365, so the last day of a leap year does not spill
  // into the next year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // Month 0 is March, so 0 to 9 map to March to December, and 10 and 11 to January and February,
  // for which the next line adds a year.
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
}

// C++ division truncates toward zero; this rounds down, so FloorDiv(-1, 10) is -1. Times before an
// epoch need that to keep their remainder non-negative.
int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

int64_t UnixSecondsOfFileTime(int64_t ft) { return FloorDiv(ft - kUnixEpochFileTime, kFileTimeTicksPerSecond); }

// The date-time value's day (Trunc) and its time of day in milliseconds
// (|Frac| rounded), the rounding carried into the day.
void SplitDateTime(TDateTime value, int64_t& day, int64_t& ms) {
  // For -1.25 this gives day -1 and 21600000 ms, that is 06:00 on that day.
  day = static_cast<int64_t>(std::trunc(value));
  ms = Round(std::fabs(value - std::trunc(value)) * kMsPerDay);
  // Rounding can reach a full day: 0.9999999999 gives 86400000 ms, which becomes day 1 at 0 ms.
  // Without the carry the hour would decode as 24.
  if (ms >= kMsPerDay) {
    ms -= kMsPerDay;
    day += value < 0 ? -1 : 1;
  }
}

}  // namespace

int64_t FileTimeToInt64(const TFileTime& ft) {
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  return static_cast<int64_t>((static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
}

void Int64ToFileTime(TFileTime& ft, int64_t value) {
  ft.dwLowDateTime = static_cast<uint32_t>(static_cast<uint64_t>(value) & 0xFFFFFFFFu);
  ft.dwHighDateTime = static_cast<uint32_t>(static_cast<uint64_t>(value) >> 32);
}

TFileTime Int64ToFileTime(int64_t value) {
  TFileTime ft;
  Int64ToFileTime(ft, value);
  return ft;
}

void DateTimeToFileTimeSafe(TFileTime& ft, TDateTime value) {
  ThxFPUGuard guard;
  double linear = value;
  // Turns the value into plain linear time, in which 06:00 on day -1 lies three quarters of a day
  // before day zero.
  if (linear < 0) linear = std::trunc(linear) - (linear - std::trunc(linear));  // -1.25 -> -0.75
  // Whole days and the fraction apart: (linear + 109205) * ticks-per-day in
  // one product would lose several ticks to the size of the day count.
  const double whole = std::floor(linear);
  // Taken from the floor, so the ticks added at the end count forward from the start of the day on
  // both sides of day zero.
  const int64_t days = static_cast<int64_t>(whole) - static_cast<int64_t>(kFileTimeEpochDateTime);
  int64_t ticks = Round((linear - whole) * static_cast<double>(kFileTimeTicksPerDay));
  // A value composed of a date and a time of day (EncodeDate + EncodeTime)
  // lands a few ticks beside its millisecond: the double cannot hold the
  // sum exactly. Within that noise (two units in the last place of the
  // value) the whole millisecond is meant, so take it.
  const double noise = 2 * (std::nextafter(std::fabs(linear), INFINITY) - std::fabs(linear)) *
                           static_cast<double>(kFileTimeTicksPerDay) + 1;
  // A millisecond is 10000 ticks. Values further from a whole millisecond than the noise keep
  // their finer ticks.
  const int64_t ms_ticks = Round(static_cast<double>(ticks) / 10000.0) * 10000;
  if (std::fabs(static_cast<double>(ticks - ms_ticks)) <= noise) ticks = ms_ticks;
  Int64ToFileTime(ft, days * kFileTimeTicksPerDay + ticks);
}

TDateTime FileTimeToDateTimeSafe(const TFileTime& ft) {
  ThxFPUGuard guard;
  const int64_t ticks = FileTimeToInt64(ft);
  // Rounding down leaves a remainder of 0 up to one day, also for ticks before 1601.
  const int64_t days = FloorDiv(ticks, kFileTimeTicksPerDay);
  double d = static_cast<double>(days + static_cast<int64_t>(kFileTimeEpochDateTime)) +
             static_cast<double>(ticks - days * kFileTimeTicksPerDay) / static_cast<double>(kFileTimeTicksPerDay);
  const double frac = d - std::trunc(d);
  // Undoes the linear form: for -0.75 the parts are 0 and -0.75, giving -1 - 0.25.
  if (frac < 0) d = (std::trunc(d) - 1) - (frac + 1);  // -0.75 -> -1.25
  return d;
}

// Reads the local time as if it were UTC merely to split it into fields, then lets mktime
// interpret those fields in the local zone.
void LocalDateTimeToFileTime(TFileTime& ft, TDateTime local) {
  TFileTime reading;
  DateTimeToFileTimeSafe(reading, local);
  const int64_t ticks = FileTimeToInt64(reading);
  const int64_t secs = UnixSecondsOfFileTime(ticks);
  // The fields hold whole seconds, so the ticks below a second are set aside here and added again
  // after mktime.
  const int64_t sub = ticks - (secs * kFileTimeTicksPerSecond + kUnixEpochFileTime);
  // The wall reading's fields, resolved by the zone rules of that date.
  const time_t as_utc = static_cast<time_t>(secs);
  struct tm fields {};
  gmtime_r(&as_utc, &fields);
  // A negative flag makes mktime work out for itself whether daylight saving time applies on that
  // date.
  fields.tm_isdst = -1;
  tzset();
  const time_t utc = mktime(&fields);
  Int64ToFileTime(ft, static_cast<int64_t>(utc) * kFileTimeTicksPerSecond + kUnixEpochFileTime + sub);
}

TDateTime FileTimeToLocalDateTime(const TFileTime& utc) {
  const int64_t ticks = FileTimeToInt64(utc);
  const time_t secs = static_cast<time_t>(UnixSecondsOfFileTime(ticks));
  struct tm fields {};
  // POSIX does not require localtime_r to load the zone settings, so they are loaded explicitly.
  tzset();
  localtime_r(&secs, &fields);
  // The offset is in seconds east of UTC; adding it gives ticks that read as wall time, so the
  // last conversion must not shift the zone again.
  return FileTimeToDateTimeSafe(Int64ToFileTime(ticks + static_cast<int64_t>(fields.tm_gmtoff) * kFileTimeTicksPerSecond));
}

void DateTimeToSQLTime64(bool to_utc, TFileTime& ft, TDateTime value) {
  if (to_utc) LocalDateTimeToFileTime(ft, value);
  else DateTimeToFileTimeSafe(ft, value);
}

TDateTime SQLTime64ToDateTime(const TFileTime& ft, bool to_local) {
  return to_local ? FileTimeToLocalDateTime(ft) : FileTimeToDateTimeSafe(ft);
}

int64_t DateTimeToSQLTime64(bool to_utc, TDateTime value) {
  TFileTime ft;
  DateTimeToSQLTime64(to_utc, ft, value);
  return FileTimeToInt64(ft);
}

TDateTime SQLTime64ToDateTime(int64_t value, bool to_local) {
  return SQLTime64ToDateTime(Int64ToFileTime(value), to_local);
}

void TimeStampMsToSQLTime64(TFileTime& ft, double ms) {
  // Zero means no time stamp. Without this exit it would decode to a day in year 0, and
  // EncodeDateSafe would raise.
  if (ms == 0) {
    ft = TFileTime{};
    return;
  }
  ThxFPUGuard guard;
  const int64_t days = static_cast<int64_t>(std::trunc(ms / kMsPerDay));
  const int64_t seconds = static_cast<int64_t>(std::trunc(ms / 1000)) % 86400;
  int year, month, day;
  // Rebases the day count to 1970: 86400000 ms is day 1, which becomes -719162 and so 0001-01-01.
  CivilFromDays(days - kDateTimeDayOf0001 + kUnixDayOfDateTimeZero, year, month, day);
  const int hour = static_cast<int>(seconds / 3600);
  const int minute = static_cast<int>(static_cast<int64_t>(std::trunc(seconds / 60.0)) % 60);
  const int second = static_cast<int>(seconds % 60);
  const int msec = static_cast<int>(static_cast<int64_t>(std::trunc(ms)) % 1000);
  const TDateTime local = EncodeDateSafe(year, month, day) + EncodeTimeSafe(hour, minute, second, msec);
  DateTimeToSQLTime64(true, ft, local);
}

// 2000 is a leap year, 1900 is not.
bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& value) {
  // The month is tested before DaysInMonth is asked. On failure the output keeps its old value.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return false;
  value = static_cast<double>(DaysFromCivil(year, month, day) - kUnixDayOfDateTimeZero);
  return true;
}

bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& value) {
  // Hour 24 and second 60 are rejected, so a result is always below one day; 06:00 gives 0.25.
  if (hour < 0 || hour >= 24 || minute < 0 || minute >= 60 || second < 0 || second >= 60 || millisecond < 0 ||
      millisecond >= 1000)
    return false;
  ThxFPUGuard guard;
  value = (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + millisecond) / kMsPerDay;
  return true;
}

TDateTime EncodeDateSafe(int year, int month, int day) {
  TDateTime v;
  if (!TryEncodeDate(year, month, day, v)) throw EConvertError("Invalid argument to date encode");
  return v;
}

TDateTime EncodeTimeSafe(int hour, int minute, int second, int millisecond) {
  TDateTime v;
  if (!TryEncodeTime(hour, minute, second, millisecond, v)) throw EConvertError("Invalid argument to time encode");
  return v;
}

void DecodeDateTimeSafe(TDateTime value, int& year, int& month, int& day, int& hour, int& minute, int& second,
                        int& millisecond) {
  ThxFPUGuard guard;
  int64_t d, ms;
  // Day and time come from one split, so a time rounded up to midnight also moves the date. The
  // other decoders go through here and stay consistent with it.
  SplitDateTime(value, d, ms);
  CivilFromDays(d + kUnixDayOfDateTimeZero, year, month, day);
  hour = static_cast<int>(ms / 3600000);
  minute = static_cast<int>(ms / 60000 % 60);
  second = static_cast<int>(ms / 1000 % 60);
  millisecond = static_cast<int>(ms % 1000);
}

void DecodeDateSafe(TDateTime value, int& year, int& month, int& day) {
  int h, n, s, ms;
  DecodeDateTimeSafe(value, year, month, day, h, n, s, ms);
}

void DecodeTimeSafe(TDateTime value, int& hour, int& minute, int& second, int& millisecond) {
  int y, m, d;
  DecodeDateTimeSafe(value, y, m, d, hour, minute, second, millisecond);
}

TDateTime ReplaceDatePart(int year, int month, int day, TDateTime t) {
  ThxFPUGuard guard;
  const TDateTime date = EncodeDateSafe(year, month, day);
  const double frac = t - std::trunc(t);
  // Before day zero the fraction is subtracted: day -1 with the time of 2.25 gives -1.25.
  return date >= 0 ? date + frac : date - frac;
}

TDateTime NowSafe() {
  struct timespec ts {};
  clock_gettime(CLOCK_REALTIME, &ts);
  // 100 ns make one tick; the seconds are scaled and moved from the 1970 to the 1601 epoch.
  const int64_t ticks = static_cast<int64_t>(ts.tv_sec) * kFileTimeTicksPerSecond + ts.tv_nsec / 100 + kUnixEpochFileTime;
  return FileTimeToLocalDateTime(Int64ToFileTime(ticks));
}

std::u16string DateTimeStampText() {
  int y, m, d, h, n, s, ms;
  DecodeDateTimeSafe(NowSafe(), y, m, d, h, n, s, ms);
  return Format(u"%4.4d.%2.2d.%2.2d %2.2d.%2.2d.%2.2d", y, m, d, h, n, s);
}

TDateTime FileTimeToDosPrecision(const TFileTime& ft) {
  // DOS keeps whole seconds in steps of two and no milliseconds. The ticks
  // are taken to the nearest millisecond first, as a date-time decodes, so a
  // value a few ticks short of a step (floating-point noise) keeps its step.
  const int64_t ticks = FloorDiv(FileTimeToInt64(ft) + 5000, 10000) * 10000;
  const int64_t secs = FloorDiv(ticks, kFileTimeTicksPerSecond);
  // The doubled remainder yields 0 or 1 for negative seconds too, so -3 goes down to -4.
  const int64_t even = secs - (((secs % 2) + 2) % 2);
  return FileTimeToDateTimeSafe(Int64ToFileTime(even * kFileTimeTicksPerSecond));
}

TDateTime DateTimeToDosPrecision(TDateTime value) {
  TFileTime ft;
  DateTimeToFileTimeSafe(ft, value);
  return FileTimeToDosPrecision(ft);
}

// Compares ticks because the doubles do not sort by time before day zero: -1.75 is later in its
// day than -1.25, yet smaller.
int CompareDateTimeSafe(TDateTime a, TDateTime b) {
  TFileTime fa, fb;
  DateTimeToFileTimeSafe(fa, a);
  DateTimeToFileTimeSafe(fb, b);
  const int64_t ta = FileTimeToInt64(fa), tb = FileTimeToInt64(fb);
  const int64_t diff = ta - tb;
  if (diff > -10000 && diff < 10000) return 0;
  return diff < 0 ? -1 : 1;
}

int CompareFileDates(TDateTime a, TDateTime b) {
  // Comes first because values less than a millisecond apart may fall on two sides of a 2-second
  // step and would then differ at DOS precision.
  const int r = CompareDateTimeSafe(a, b);
  if (r == 0) return 0;
  return CompareDateTimeSafe(DateTimeToDosPrecision(a), DateTimeToDosPrecision(b));
}

}  // namespace zv
