// Date-time values (days since 1899-12-30, the time of day as fraction),
// file times (100 ns ticks since 1601-01-01) and the stored SQL time (a UTC
// file time as a 64-bit integer); local <-> UTC by the zone rules in force
// on the converted date; comparisons at millisecond and at the 2-second DOS
// precision of FAT file systems and zip archives.
//
// Every conversion runs under ThxFPUGuard, so results do not depend on the
// calling thread's floating-point mode.
#pragma once

#include <cstdint>
#include <string>

namespace zv {

using TDateTime = double;

struct TFileTime {
  uint32_t dwLowDateTime = 0;
  uint32_t dwHighDateTime = 0;
  bool operator==(const TFileTime&) const = default;
};

constexpr double kFileTimeEpochDateTime = -109205.0;  // 1601-01-01
constexpr int64_t kFileTimeTicksPerDay = 864000000000;
constexpr int64_t kFileTimeTicksPerSecond = 10000000;
constexpr int64_t kUnixEpochFileTime = 116444736000000000;  // 1970-01-01 as a file time

int64_t FileTimeToInt64(const TFileTime& ft);
void Int64ToFileTime(TFileTime& ft, int64_t value);
TFileTime Int64ToFileTime(int64_t value);

// Without zone change.
void DateTimeToFileTimeSafe(TFileTime& ft, TDateTime value);
TDateTime FileTimeToDateTimeSafe(const TFileTime& ft);
// Local date-time -> UTC file time with the offset in force on that date, and back.
void LocalDateTimeToFileTime(TFileTime& ft, TDateTime local);
TDateTime FileTimeToLocalDateTime(const TFileTime& utc);

void DateTimeToSQLTime64(bool to_utc, TFileTime& ft, TDateTime value);
TDateTime SQLTime64ToDateTime(const TFileTime& ft, bool to_local);
int64_t DateTimeToSQLTime64(bool to_utc, TDateTime value);
TDateTime SQLTime64ToDateTime(int64_t value, bool to_local);
// A local time stamp in milliseconds (0001-01-01 00:00 = 86400000) as a UTC file time; 0 for 0.
void TimeStampMsToSQLTime64(TFileTime& ft, double ms);

// Invalid components raise EConvertError "Invalid argument to date encode"
// (resp. "... time encode"); years 1..9999.
TDateTime EncodeDateSafe(int year, int month, int day);
TDateTime EncodeTimeSafe(int hour, int minute, int second, int millisecond);
bool TryEncodeDate(int year, int month, int day, TDateTime& value);
bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& value);
// The date's parts of Trunc(value); the time's parts of |Frac(value)| rounded to the millisecond.
void DecodeDateSafe(TDateTime value, int& year, int& month, int& day);
void DecodeTimeSafe(TDateTime value, int& hour, int& minute, int& second, int& millisecond);
void DecodeDateTimeSafe(TDateTime value, int& year, int& month, int& day, int& hour, int& minute, int& second,
                        int& millisecond);
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// The given date with t's time of day (date + Frac(t), or date - Frac(t) before 1899-12-30).
TDateTime ReplaceDatePart(int year, int month, int day, TDateTime t);

TDateTime NowSafe();
// "yyyy.mm.dd hh.nn.ss" of the current local time, from one clock reading.
std::u16string DateTimeStampText();

// After a round trip through DOS date and time (seconds down to even, no milliseconds).
TDateTime FileTimeToDosPrecision(const TFileTime& ft);
TDateTime DateTimeToDosPrecision(TDateTime value);
// -1, 0, 1; 0 when the values lie less than a millisecond apart.
int CompareDateTimeSafe(TDateTime a, TDateTime b);
// As CompareDateTimeSafe, but values in the same DOS 2-second step compare equal.
int CompareFileDates(TDateTime a, TDateTime b);

}  // namespace zv
