/*
 * Splits a date value into year, month and day, works on these whole numbers, and joins the new
 * date to the old time of day. Decode opens the month and year paths, and EncodeDateKeepTime
 * closes the ones that return a date. Nothing is kept between calls.
 */
#include "DatUtils.h"

#include <cmath>

namespace zv::DatUtils {

namespace {

// Days from 0001-01-01 (day 1) to 1899-12-30, the run-time library's time-stamp offset.
constexpr int64_t DateDelta = 693594;

struct TYmd {
  uint16_t Year, Month, Day;
};

TYmd Decode(TDateTime Value) {
  int y = 0, m = 0, d = 0;
  DecodeDateSafe(Value, y, m, d);
  return {static_cast<uint16_t>(y), static_cast<uint16_t>(m), static_cast<uint16_t>(d)};
}

// Month + Step (+1 or -1) across year ends, the day lowered to fit.
TDateTime ShiftMonth(TDateTime Value, int Step) {
  TYmd date = Decode(Value);
  int month = date.Month + Step, year = date.Year;
  if (month > 12) {
    month = 1;
    ++year;
  } else if (month < 1) {
    month = 12;
    --year;
  }
  // Past the ends of the date range (year 1 to 9999) the date stays.
  if (year < 1 || year > 9999) return Value;
  const auto y = static_cast<uint16_t>(year), m = static_cast<uint16_t>(month);
  const uint16_t last = DaysInMonth(m, y);
  // 31 January 2023 plus one month: February ends on 28, so the result is 28 February; a step back
  // then gives 28 January, not 31.
  return EncodeDateKeepTime(y, m, date.Day > last ? last : date.Day, Value);
}

}  // namespace

uint16_t MonthOfDate(TDateTime Value) { return Decode(Value).Month; }
uint16_t YearOfDate(TDateTime Value) { return Decode(Value).Year; }
uint16_t CenturyOfDate(TDateTime Value) { return static_cast<uint16_t>(Decode(Value).Year / 100); }
int CenturyOfYear(uint16_t Year) { return static_cast<int>(std::trunc(Year / 100.0)); }

// Sunday (1) in a week from Monday (2): 1 - 2 + 7 is 6, so its place is 7.
int WeekdayPosition(int Weekday, int WeekStart) { return ((Weekday - WeekStart + 7) % 7 + 7) % 7 + 1; }

// The zv:: is needed: the bare name would find this same function and recurse without end.
bool IsLeapYear(uint16_t Year) { return zv::IsLeapYear(Year); }

uint16_t DaysInMonth(uint16_t Month, uint16_t Year) {
  return static_cast<uint16_t>(zv::DaysInMonth(Year, Month));
}

bool IsValidDate(uint16_t Year, uint16_t Month, uint16_t Day) {
  return Month >= 1 && Month <= 12 && Year != 0 && Day != 0 && Day <= DaysInMonth(Month, Year);
}

int DayOfWeek(TDateTime Value) {
  // Value 0 is day 693594, which leaves 6 after division by 7 and so gives 7, Saturday.
  const auto days = static_cast<int64_t>(std::trunc(Value)) + DateDelta;
  return static_cast<int>(((days % 7) + 7) % 7) + 1;
}

int WeekdayOfDate(uint16_t Year, uint16_t Month, uint16_t Day) {
  TDateTime value = 0;
  // IsValidDate sets no upper limit on the year, so TryEncodeDate has to agree as well.
  if (!IsValidDate(Year, Month, Day) || !TryEncodeDate(Year, Month, Day, value)) return 0;
  return DayOfWeek(value);
}

TDateTime EncodeDateKeepTime(uint16_t Year, uint16_t Month, uint16_t Day, TDateTime Value) {
  const TDateTime date = EncodeDateSafe(Year, Month, Day);
  const double time = std::fabs(Value - std::trunc(Value));
  // The fraction counts away from zero: 06:00 on day -3 is -3.25, while -2.75 would be 18:00 on
  // day -2.
  return date < 0 ? date - time : date + time;
}

TDateTime FirstDayOfMonth(TDateTime Value) {
  const TYmd date = Decode(Value);
  return EncodeDateKeepTime(date.Year, date.Month, 1, Value);
}

TDateTime LastDayOfMonth(TDateTime Value) {
  const TYmd date = Decode(Value);
  return EncodeDateKeepTime(date.Year, date.Month, DaysInMonth(date.Month, date.Year), Value);
}

TDateTime NextMonthDate(TDateTime Value) { return ShiftMonth(Value, 1); }
TDateTime PrevMonthDate(TDateTime Value) { return ShiftMonth(Value, -1); }

}  // namespace zv::DatUtils
