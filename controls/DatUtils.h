// Calendar arithmetic of the date controls and the report-period dialog:
// the month, year and century of a date value, weekdays counted from a
// chosen week start, month lengths, and the first, last, next-month and
// previous-month day of a date with its time of day kept.
//
// Date values are TDateTime (days since 1899-12-30, the time of day as the
// fraction); years, months and days are passed as unsigned 16-bit values,
// weekdays as 1 (Sunday) to 7 (Saturday). Stateless free functions, no Qt.
// They live in their own namespace because this unit's DaysInMonth takes
// the month first, the foundation's the year first: the two must never be
// chosen for each other by overloading, so call them qualified
// (DatUtils::DaysInMonth), never through a using-directive.
#pragma once

#include <cstdint>

#include "HX.DateTime.h"

namespace zv::DatUtils {

uint16_t MonthOfDate(TDateTime Value);
uint16_t YearOfDate(TDateTime Value);
// The year divided by 100, truncated.
uint16_t CenturyOfDate(TDateTime Value);
int CenturyOfYear(uint16_t Year);
// The place 1-7 of Weekday in a week that begins on WeekStart (both 1-7).
int WeekdayPosition(int Weekday, int WeekStart);
bool IsLeapYear(uint16_t Year);
// 28 to 31; 0 for a month outside 1-12.
uint16_t DaysInMonth(uint16_t Month, uint16_t Year);
// Month 1-12, year not 0, day 1 to the month's length.
bool IsValidDate(uint16_t Year, uint16_t Month, uint16_t Day);
// The platform's day of the week: 1 Sunday to 7 Saturday.
int DayOfWeek(TDateTime Value);
// The weekday of a date, 0 when it is no date the platform can encode.
int WeekdayOfDate(uint16_t Year, uint16_t Month, uint16_t Day);
// The date with the time of day of Value (its fraction taken as positive,
// subtracted before 1899-12-30). Raises EConvertError for an invalid date.
TDateTime EncodeDateKeepTime(uint16_t Year, uint16_t Month, uint16_t Day, TDateTime Value);
TDateTime FirstDayOfMonth(TDateTime Value);
TDateTime LastDayOfMonth(TDateTime Value);
// The same day a month later (earlier), lowered to the new month's length.
TDateTime NextMonthDate(TDateTime Value);
TDateTime PrevMonthDate(TDateTime Value);

}  // namespace zv::DatUtils
