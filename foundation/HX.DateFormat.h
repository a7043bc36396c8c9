// Date-time values as text: the run-time library's pattern letters
// (yyyy mm dd hh nn ss zzz am/pm), the short-date-and-long-time text, its
// tolerant reading, and the invariant form files are written in.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "HX.DateTime.h"
#include "HX.Strings.h"

namespace zv {

// Month names (January first) and weekday names (Sunday first) of a locale.
struct TDateNames {
  std::array<std::u16string, 12> ShortMonthNames, LongMonthNames;
  std::array<std::u16string, 7> ShortDayNames, LongDayNames;
};
// The C locale's English names, the ones FormatDateTimeText writes.
const TDateNames& EnglishDateNames();
// The process-wide locale's names: read from the environment's LC_TIME on
// first use (the English ones where the locale has none); tests and the
// locale options may replace them.
TDateNames SystemDateNames();
void SetSystemDateNames(const TDateNames& names);

// Formats a date-time with a pattern: y yy yyyy, m mm mmm mmmm (minutes
// after h), d dd ddd dddd, h hh, n nn, s ss, z zzz, am/pm, a/p, "/" and ":"
// as the settings' separators, '...' and "..." literally. Letters are not
// case-sensitive.
std::u16string FormatDateTimeText(std::u16string_view pattern, TDateTime value, const TFormatSettings& settings);
// The short date, a blank and the long time; the time is left out at midnight.
std::u16string DateTimeToText(TDateTime value, const TFormatSettings& settings);
// Reads a date with an optional time in the settings' short-date order.
bool TryTextToDateTime(std::u16string_view text, TDateTime& value, const TFormatSettings& settings);

// The invariant form: "yyyy-mm-dd hh:nn:ss", the time left out at midnight.
std::u16string DateTimeToInvariantText(TDateTime value);
// Reads the invariant form (also with "T" between date and time).
bool TryInvariantTextToDateTime(std::u16string_view text, TDateTime& value);

}  // namespace zv
