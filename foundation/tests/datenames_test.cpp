// The month and weekday names: the formatter's English table and the
// process-wide locale's names beside it.
#include <gtest/gtest.h>

#include "HX.DateFormat.h"

namespace zv {
namespace {

TEST(DateNames, TheFormatterWritesTheEnglishTable) {
  const TDateNames& names = EnglishDateNames();
  EXPECT_EQ(names.ShortMonthNames[0], u"Jan");
  EXPECT_EQ(names.LongMonthNames[11], u"December");
  EXPECT_EQ(names.ShortDayNames[0], u"Sun");
  EXPECT_EQ(names.LongDayNames[6], u"Saturday");
  const TDateTime christmas = EncodeDateSafe(2026, 12, 25);
  EXPECT_EQ(FormatDateTimeText(u"dddd ddd mmmm mmm", christmas, InvariantFormatSettings()),
            u"Friday Fri December Dec");
}

TEST(DateNames, TheLocaleNamesCanBePinnedAndRestored) {
  const TDateNames saved = SystemDateNames();
  TDateNames pinned = EnglishDateNames();
  pinned.LongMonthNames[4] = u"Mai";
  SetSystemDateNames(pinned);
  EXPECT_EQ(SystemDateNames().LongMonthNames[4], u"Mai");
  // The formatter keeps its own table.
  EXPECT_EQ(FormatDateTimeText(u"mmmm", EncodeDateSafe(2026, 5, 1), InvariantFormatSettings()), u"May");
  SetSystemDateNames(saved);
  for (const auto& name : SystemDateNames().LongMonthNames) EXPECT_FALSE(name.empty());
}

}  // namespace
}  // namespace zv
