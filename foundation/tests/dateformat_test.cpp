/*
 * Checks the date formatter with values that are no date and with one known instant.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "HX.DateFormat.h"

namespace zv {
namespace {

TEST(DateFormat, ValuesThatAreNoDateRaiseInsteadOfReadingPastTheNameTables) {
  const TFormatSettings fs = SystemFormatSettings();
  for (double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                   -std::numeric_limits<double>::infinity()}) {
    EXPECT_THROW(FormatDateTimeText(u"dddd mmmm yyyy", v, fs), EConvertError) << v;
    EXPECT_THROW(DateTimeToText(v, fs), EConvertError) << v;
    EXPECT_THROW(DateTimeToInvariantText(v), EConvertError) << v;
  }
  // 2024-03-15 12:30, a Friday.
  EXPECT_EQ(FormatDateTimeText(u"dddd d mmmm yyyy hh:nn", 45366.5208333333, fs), u"Friday 15 March 2024 12:30");
  // The fraction times 86400 is 44999.999997 s, so the time must be rounded to 12:30:00; plain
  // cutting would show 12:29:59.
  EXPECT_EQ(DateTimeToInvariantText(45366.5208333333), u"2024-03-15 12:30:00");
  // A whole day number leaves the time out of the text.
  EXPECT_EQ(DateTimeToInvariantText(45366.0), u"2024-03-15");
}

}  // namespace
}  // namespace zv
