// Date arithmetic and the cells of date formats and displayed date texts,
// with the English names pinned.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DatMisc.h"
#include "DatUtils.h"
#include "HX.DateFormat.h"
#include "HX.Strings.h"

namespace zv {
namespace {

// The fixture saves both process-wide settings, the date names and the format settings, before it
// pins the names. TearDown puts both back, so a test may change either one freely without
// affecting the tests that run after it.
class DatCells : public ::testing::Test {
 protected:
  void SetUp() override {
    FSavedNames = SystemDateNames();
    FSavedSettings = SystemFormatSettings();
    SetSystemDateNames(EnglishDateNames());
  }
  void TearDown() override {
    SetSystemDateNames(FSavedNames);
    SetSystemFormatSettings(FSavedSettings);
  }

 private:
  TDateNames FSavedNames;
  TFormatSettings FSavedSettings;
};

// The defaulted comparison covers type and text together, so a whole cell list can be compared in
// one EXPECT_EQ.
struct TCell {
  TCellType Type;
  std::u16string Text;
  bool operator==(const TCell&) const = default;
};

// Cells are numbered from 1, so the loop includes CellCount itself. The empty map means that the
// cells are those of the format, not of a displayed text.
std::vector<TCell> FormatCells(const std::u16string& Format) {
  std::vector<TCell> cells;
  for (int i = 1; i <= CellCount(Format, u""); ++i)
    cells.push_back({CellType(i, Format), FormatCellText(i, Format)});
  return cells;
}

// The comma and the blank after it form one separator cell, so four letter runs and three
// separators make seven cells. Date parts get the odd numbers here and separators the even ones.
TEST_F(DatCells, ALongDateFormatHasSevenCells) {
  const std::vector<TCell> expected = {{ctDDDD, u"dddd"},   {ctSeparator, u", "}, {ctMMMM, u"MMMM"},
                                       {ctSeparator, u" "}, {ctD, u"d"},          {ctSeparator, u", "},
                                       {ctYYYY, u"yyyy"}};
  EXPECT_EQ(FormatCells(u"dddd, MMMM d, yyyy"), expected);
}

// Vector index 0 is cell 1, so indexes 0, 2 and 4 are the month, day and year of cells 1, 3 and 5.
// The size is asserted first because a shorter list would make the indexing undefined.
TEST_F(DatCells, CaseOfTheFormatLettersDoesNotMatter) {
  const std::vector<TCell> lower = FormatCells(u"mm/dd/yy");
  ASSERT_EQ(lower.size(), 5u);
  EXPECT_EQ(lower[0].Type, ctMM);
  EXPECT_EQ(lower[2].Type, ctDD);
  EXPECT_EQ(lower[4].Type, ctYY);
  const std::vector<TCell> upper = FormatCells(u"MM/DD/YY");
  ASSERT_EQ(upper.size(), lower.size());
  for (size_t i = 0; i < upper.size(); ++i) EXPECT_EQ(upper[i].Type, lower[i].Type);
}

// The blanks on either side of the quoted word stay separate separator cells, so "dd 'de' MMMM"
// has five cells and the month is cell 5.
TEST_F(DatCells, QuotedTextIsOneCellWithoutItsQuotes) {
  const std::vector<TCell> expected = {
      {ctDD, u"dd"}, {ctSeparator, u" "}, {ctText, u"de"}, {ctSeparator, u" "}, {ctMMMM, u"MMMM"}};
  EXPECT_EQ(FormatCells(u"dd 'de' MMMM"), expected);
  // A quote before the first cell belongs to none; inside quotes the
  // format letters are text; the double quote is a separator.
  EXPECT_EQ(FormatCells(u"'x'dd"), (std::vector<TCell>{{ctText, u"x"}, {ctDD, u"dd"}}));
  // M and d between the single quotes do not become month and day cells: the run comes out as the
  // one text cell "Md". The d after the double quote is a day cell again.
  EXPECT_EQ(FormatCells(u"'Md'\"d"),
            (std::vector<TCell>{{ctText, u"Md"}, {ctSeparator, u"\""}, {ctD, u"d"}}));
}

// The run length picks the type and need not match it exactly: one to three y give ctYY, and four
// or five give ctYYYY. Runs of M and d longer than four likewise stay at the long-name type.
TEST_F(DatCells, YearRunsOfOneAndThreeAreTwoDigitRunsAndLongRunsStayAtFour) {
  struct {
    const char16_t* Format;
    TCellType Type;
  } cases[] = {{u"y", ctYY},       {u"yy", ctYY},      {u"yyy", ctYY}, {u"yyyy", ctYYYY},
               {u"yyyyy", ctYYYY}, {u"MMMMM", ctMMMM}, {u"D", ctD},    {u"ddddddd", ctDDDD}};
  for (const auto& c : cases) {
    // The type can be read through CellType or through CellStartAndType, and both have to agree on
    // every run. The failure message narrows the format unit by unit, which works because these
    // formats are plain ASCII.
    EXPECT_EQ(CellType(1, c.Format), c.Type)
        << std::string(c.Format, c.Format + std::char_traits<char16_t>::length(c.Format));
    TCellType type;
    CellStartAndType(1, c.Format, u"", type);
    EXPECT_EQ(type, c.Type);
  }
  // The format "yy" has a single cell, so 2 lies past its end and 0 before its start. Unlike
  // CellStart on a text, the type lookup does not wrap.
  EXPECT_EQ(CellType(2, u"yy"), ctUnknown);
  EXPECT_EQ(CellType(0, u"yy"), ctUnknown);
}

// With no cells there is nothing to wrap to, so indexes that would otherwise land on the first or
// last cell give start 0. Real positions count from 1, which keeps 0 free to mean no cell.
TEST_F(DatCells, AnEmptyFormatHasNoCells) {
  EXPECT_EQ(CellCount(u"", u""), 0);
  for (int i : {-1, 0, 1, 5}) {
    EXPECT_EQ(CellStart(i, u"", u""), 0);
    EXPECT_EQ(CellText(i, u"", u""), u"");
  }
}

// The map holds one letter for each character of the text, with a colon for every separator
// character. Here positions 1-2 are the month, 4-5 the day and 7-8 the year, so cell 3 reads "18"
// from positions 4 and 5.
TEST_F(DatCells, CellsOfADisplayedTextComeFromItsMap) {
  const std::u16string text = u"12/18/26", map = u"MM:DD:YY";
  EXPECT_EQ(CellCount(u"MM/dd/yy", map), 5);
  EXPECT_EQ(CellStart(1, text, map), 1);
  EXPECT_EQ(CellEnd(1, text, map), 2);
  EXPECT_EQ(CellText(3, text, map), u"18");
  EXPECT_EQ(CellText(4, text, map), u"/");
  // CellText gives an empty string past the end, whereas CellStart wraps for the same index 6.
  // Code that needs both must check the index itself.
  EXPECT_EQ(CellText(6, text, map), u"");
  // An index past the end wraps to the first cell, a negative one to the last.
  EXPECT_EQ(CellStart(6, text, map), 1);
  // Index -1 lands on cell 5, the year, which starts at position 7.
  EXPECT_EQ(CellStart(-1, text, map), 7);
  EXPECT_EQ(CellStart(0, text, map), 0);
  // A separator counts with the cell before it.
  const int expected[] = {1, 1, 1, 3, 3, 3, 5, 5};
  // Position 3 is the first slash and reports cell 1, and position 6 reports cell 3, so a caret on
  // a separator resolves to a date part.
  for (int pos = 1; pos <= 8; ++pos) EXPECT_EQ(CellAtPosition(text, map, pos), expected[pos - 1]) << pos;
}

// Two-digit years keep the last two digits (2026 gives "26") and four-digit ones are padded (26
// gives "0026"). Months count from 1 and weekdays from Sunday as 1, so month 13 and weekday 8 fall
// outside the name tables and give the unknown name.
TEST_F(DatCells, NumbersAndNamesAreWrittenByCellType) {
  struct {
    TCellType Type;
    int Value;
    const char16_t* Text;
  } cases[] = {{ctYY, 2026, u"26"}, {ctYYYY, 2026, u"2026"}, {ctYY, 0, u"00"},   {ctYYYY, 0, u"0000"},
               {ctYY, 5, u"05"},    {ctYYYY, 26, u"0026"},   {ctMMM, 0, u"UKN"}, {ctMMMM, 0, u"Unknown"},
               {ctMM, 0, u"00"},    {ctMMM, 13, u"UKN"},     {ctMMM, 6, u"Jun"}, {ctMMMM, 6, u"June"},
               {ctM, 7, u"7"},      {ctDD, 7, u"07"},        {ctDDD, 1, u"Sun"}, {ctDDDD, 7, u"Saturday"},
               {ctDDD, 8, u"UKN"},  {ctDDDD, 0, u"Unknown"}, {ctD, 31, u"31"}};
  for (const auto& c : cases) {
    std::u16string text, map;
    // Text, map and format start empty, so nothing is added around the cell and the result is the
    // cell alone. The value decides what is written; the date arguments are the same in every
    // case.
    WriteCell(1, c.Type, text, map, u"", c.Value, 2026, 1, 1);
    EXPECT_EQ(text, c.Text) << int(c.Type) << " " << c.Value;
    EXPECT_EQ(map.size(), text.size());
  }
}

// The map follows the displayed text, not the format: "dddd" has four letters, but "Friday" gives
// six D. Weekday and day of month share the letter D, months use M, years Y and quoted text T,
// while each separator character gives a colon. In "2026!" the T follows the Y run directly, since
// no separator stands between them.
TEST_F(DatCells, FillMissingCellsWritesTheWholeDateWithItsMap) {
  struct {
    const char16_t* Format;
    const char16_t* Text;
    const char16_t* Map;
  } cases[] = {
      {u"dddd, MMMM d, yyyy", u"Friday, December 25, 2026", u"DDDDDD::MMMMMMMM:DD::YYYY"},
      {u"MM/dd/yy", u"12/25/26", u"MM:DD:YY"},
      {u"dd 'de' MMMM", u"25 de December", u"DD:TT:MMMMMMMM"},
      {u"ddd yyyy'!'", u"Fri 2026!", u"DDD:YYYYT"},
  };
  for (const auto& c : cases) {
    std::u16string text, map;
    FillMissingCells(text, map, c.Format, 2026, 12, 25);
    EXPECT_EQ(text, c.Text);
    EXPECT_EQ(map, c.Map);
  }
  // An invalid date has no weekday.
  std::u16string text, map;
  // The day and month numbers are still written as given; only the weekday name, which needs a
  // real date, falls back to the unknown name.
  FillMissingCells(text, map, u"ddd d/M", 2026, 2, 31);
  EXPECT_EQ(text, u"UKN 31/2");
}

// WriteCell and AdvancePastLiterals share the text, its map and the format, and both extend a
// partly typed text. The text and the map have to be set together before each call.
TEST_F(DatCells, WritingACellAddsWhatTheTextLacksBeforeIt) {
  const std::u16string format = u"MM/dd/yy";
  std::u16string text, map;
  WriteCell(1, ctMM, text, map, format, 1, 2026, 1, 10);
  EXPECT_EQ(text, u"01");
  // The value 3 goes into the day cell although the date arguments say day 10. The slash before it
  // is supplied from the format, and the year that follows comes from the date arguments.
  WriteCell(3, ctDD, text, map, format, 3, 2026, 1, 10);  // one cell is missing before it
  EXPECT_EQ(text, u"01/03/26");
  EXPECT_EQ(map, u"MM:DD:YY");
  // The literal between the last cell and the new one.
  text = u"01", map = u"MM";
  int cell = 1, selStart = -1, selLength = -1;
  // The cell number and the selection are passed by reference and come back changed. Cell 3 has no
  // characters yet, so the caret goes behind "01/" with nothing selected. Selection offsets count
  // from 0, so 3 is the place after three characters, whereas CellStart counts from 1.
  AdvancePastLiterals(cell, text, map, selStart, selLength, format, false);
  EXPECT_EQ(cell, 3);
  EXPECT_EQ(text, u"01/");
  EXPECT_EQ(selStart, 3);
  EXPECT_EQ(selLength, 0);
  // Within a full text the cell reached is selected.
  text = u"01/03/26", map = u"MM:DD:YY";
  cell = 1;
  AdvancePastLiterals(cell, text, map, selStart, selLength, format, false);
  EXPECT_EQ(cell, 3);
  EXPECT_EQ(selStart, 3);
  EXPECT_EQ(selLength, 2);
  // A map that is out of step with its text clears the text first.
  text = u"garbage", map.clear();
  // The text has seven characters and the map none, so the old text cannot be divided into cells.
  // It is dropped, and only the new month remains.
  WriteCell(1, ctMM, text, map, format, 4, 2026, 4, 1);
  EXPECT_EQ(text, u"04");
}

// The format has nine cells: dd 1, "de" 3, MMMM 5, "at" 7 and yy 9, with separators at the even
// numbers. Whether a text cell is passed depends on the last argument and on whether it is the
// first cell after the starting one.
TEST_F(DatCells, TextCellsArePassedOnlyWhenAskedOrWhenTheyComeFirst) {
  const std::u16string format = u"dd 'de' MMMM 'at' yy";
  std::u16string text = u"25", map = u"DD";
  int cell = 1, selStart = 0, selLength = 0;
  AdvancePastLiterals(cell, text, map, selStart, selLength, format, false);
  EXPECT_EQ(cell, 3);  // the separator; "de" is not the first cell visited
  EXPECT_EQ(text, u"25 ");
  text = u"25 ", map = u"DD:";
  cell = 2;
  AdvancePastLiterals(cell, text, map, selStart, selLength, format, false);
  EXPECT_EQ(cell, 5);  // "de" comes first now, then the separator
  EXPECT_EQ(text, u"25 de ");
  text = u"25 de December", map = u"DD:TT:MMMMMMMM";
  cell = 5;
  AdvancePastLiterals(cell, text, map, selStart, selLength, format, false);
  EXPECT_EQ(cell, 7);  // the separator only: "at" is not the first cell visited
  EXPECT_EQ(text, u"25 de December ");
  // Text and map carry over from the call above; only the cell number is set back. Starting from
  // the separator 6 with the last argument true, the call passes "at" and the blank behind it and
  // stops at the year.
  cell = 6;
  AdvancePastLiterals(cell, text, map, selStart, selLength, format, true);
  EXPECT_EQ(cell, 9);
  EXPECT_EQ(text, u"25 de December at ");
}

// The format shows the month twice, as cell 1 and as cell 7, so it can be seen that the locked one
// stays while the other changes. Since cells count from 1, passing 0 locks none.
TEST_F(DatCells, UpdateRoutinesRewriteOneClassAndLeaveTheLockedCell) {
  const std::u16string format = u"MM/dd/yy MMM dddd";
  std::u16string text, map;
  FillMissingCells(text, map, format, 2026, 12, 25);
  EXPECT_EQ(text, u"12/25/26 Dec Friday");
  UpdateMonthCells(text, map, format, 1, 2026, 6, 25);
  EXPECT_EQ(text, u"12/25/26 Jun Friday");
  UpdateMonthCells(text, map, format, 0, 2026, 13, 25);  // no month 13: nothing
  EXPECT_EQ(text, u"12/25/26 Jun Friday");
  UpdateDayCells(text, map, format, 0, 2026, 6, 5);
  EXPECT_EQ(text, u"12/05/26 Jun Friday");
  // Changing the year leaves "Friday" standing although 5 June 2031 is a Thursday. A caller that
  // changes the date has to update the weekday cells as a separate step, as the next call does.
  UpdateYearCells(text, map, format, 0, 2031, 6, 5);
  EXPECT_EQ(text, u"12/05/31 Jun Friday");
  UpdateWeekdayCells(text, map, format, 0, 2031, 6, 5, 1);
  EXPECT_EQ(text, u"12/05/31 Jun Thursday");
  EXPECT_EQ(map.size(), text.size());
}

TEST_F(DatCells, TypingAWeekdayMovesTheDateWithinItsWeek) {
  const std::u16string format = u"ddd MM/dd/yyyy";
  std::u16string text, map;
  FillMissingCells(text, map, format, 2025, 1, 1);
  EXPECT_EQ(text, u"Wed 01/01/2025");
  uint16_t y = 2025, m = 1, d = 1;
  // Wednesday is three days after Sunday, so the date goes back from 1 January 2025 to 29 December
  // 2024 and crosses a month and a year. The new date comes back through y, m and d.
  EXPECT_TRUE(WriteWeekdayCells(text, map, format, 1, 1, 0, y, m, d));
  EXPECT_EQ(text, u"Sun 01/01/2025");  // the other cells are the caller's to update
  EXPECT_EQ((std::vector<int>{y, m, d}), (std::vector<int>{2024, 12, 29}));
  // Weekdays run from 1 to 7, so 8 is refused.
  EXPECT_FALSE(WriteWeekdayCells(text, map, format, 8, 1, 0, y, m, d));
}

// Map and text are measured in UTF-16 units, not in visible characters: the weekday name here
// shows three characters but takes four units. A map built by character would be one short, and
// every later cell would be cut in the wrong place.
TEST_F(DatCells, NonLatinNamesKeepTextAndMapInStep) {
  TDateNames names = EnglishDateNames();
  // The name arrays count from 0, so 11 is December and 5 is Friday, with Sunday at 0. 25 December
  // 2026 is a Friday, so both replaced names appear.
  names.LongMonthNames[11] = u"\u0394\u03b5\u03ba\u03ad\u03bc\u03b2\u03c1\u03b9\u03bf\u03c2";
  names.ShortDayNames[5] = u"\U0001D4D5ri";  // a surrogate pair
  SetSystemDateNames(names);
  std::u16string text, map;
  FillMissingCells(text, map, u"ddd MMMM d", 2026, 12, 25);
  EXPECT_EQ(text, u"\U0001D4D5ri \u0394\u03b5\u03ba\u03ad\u03bc\u03b2\u03c1\u03b9\u03bf\u03c2 25");
  EXPECT_EQ(map.size(), text.size());
  EXPECT_EQ(CellText(3, text, map), names.LongMonthNames[11]);
  EXPECT_EQ(CellText(1, text, map), names.ShortDayNames[5]);
}

TEST_F(DatCells, WindowsFormatsAreTheLocalePatternsAtTheMomentOfUse) {
  TFormatSettings fs = SystemFormatSettings();
  fs.ShortDateFormat = u"M/d/yyyy";
  fs.LongDateFormat = u"dddd, MMMM d, yyyy";
  SetSystemFormatSettings(fs);
  // For the two Windows formats the string passed in is ignored and the current system setting is
  // returned. Only the custom format gives back its argument.
  EXPECT_EQ(DateFormatString(cfWindowsShort, u"x"), u"M/d/yyyy");
  EXPECT_EQ(DateFormatString(cfWindowsLong, u"x"), u"dddd, MMMM d, yyyy");
  EXPECT_EQ(DateFormatString(cfCustom, u"yy"), u"yy");
}

// The ranges are the blank to the slash (32-47) and the colon to the at sign (58-64). The digits
// between them are excluded, and so are the brackets, braces and underscore further up.
TEST_F(DatCells, SeparatorCharactersAreTheTwoPunctuationBlocks) {
  for (char16_t c = 0; c < 128; ++c)
    EXPECT_EQ(IsSeparatorChar(c), (c >= 32 && c <= 47) || (c >= 58 && c <= 64)) << int(c);
}

// --- Arithmetic ----------------------------------------------------------

TDateTime Date(int Y, int M, int D, double Time = 0) { return EncodeDateSafe(Y, M, D) + Time; }

// When the target month is shorter, the day drops to its last day: 31 March 2024 goes back to 29
// February, and 31 January 2023 goes forward to the 28th. The time of day is the fraction of the
// value, and it has to survive every step.
TEST(DatUtilsTest, MonthStepsKeepTheTimeAndLowerTheDay) {
  EXPECT_DOUBLE_EQ(DatUtils::PrevMonthDate(Date(2024, 3, 31, 0.25)), Date(2024, 2, 29, 0.25));
  EXPECT_DOUBLE_EQ(DatUtils::NextMonthDate(Date(2023, 1, 31, 0.5)), Date(2023, 2, 28, 0.5));
  EXPECT_DOUBLE_EQ(DatUtils::NextMonthDate(Date(2023, 12, 15)), Date(2024, 1, 15));
  EXPECT_DOUBLE_EQ(DatUtils::PrevMonthDate(Date(2024, 1, 15)), Date(2023, 12, 15));
  // At the ends of the date range the date stays; nothing raises.
  EXPECT_DOUBLE_EQ(DatUtils::NextMonthDate(Date(9999, 12, 15, 0.5)), Date(9999, 12, 15, 0.5));
  EXPECT_DOUBLE_EQ(DatUtils::PrevMonthDate(Date(1, 1, 15, 0.5)), Date(1, 1, 15, 0.5));
  EXPECT_DOUBLE_EQ(DatUtils::FirstDayOfMonth(Date(2024, 2, 17, 0.75)), Date(2024, 2, 1, 0.75));
  EXPECT_DOUBLE_EQ(DatUtils::LastDayOfMonth(Date(2024, 2, 17, 0.75)), Date(2024, 2, 29, 0.75));
  // Before 1899-12-30 the time counts away from zero.
  EXPECT_DOUBLE_EQ(DatUtils::EncodeDateKeepTime(1899, 12, 1, -3.25), Date(1899, 12, 1) - 0.25);
}

// WeekdayPosition takes the weekday first and the start of the week second, so Sunday in a Monday
// week is position 7. DaysInMonth in DatUtils takes the month before the year, while IsValidDate
// takes year, month, day.
TEST(DatUtilsTest, CalendarFacts) {
  EXPECT_EQ(DatUtils::WeekdayPosition(1, 2), 7);
  EXPECT_EQ(DatUtils::WeekdayPosition(2, 2), 1);
  EXPECT_EQ(DatUtils::WeekdayPosition(7, 1), 7);
  EXPECT_TRUE(DatUtils::IsLeapYear(2000));
  EXPECT_FALSE(DatUtils::IsLeapYear(1900));
  EXPECT_TRUE(DatUtils::IsLeapYear(2024));
  // Qualified: unqualified, int arguments pick the foundation's year-first DaysInMonth.
  EXPECT_EQ(DatUtils::DaysInMonth(2, 2024), 29);
  EXPECT_EQ(DatUtils::DaysInMonth(2, 2023), 28);
  EXPECT_EQ(DatUtils::DaysInMonth(0, 2023), 0);
  EXPECT_TRUE(DatUtils::IsValidDate(2024, 2, 29));
  EXPECT_FALSE(DatUtils::IsValidDate(2023, 2, 29));
  EXPECT_FALSE(DatUtils::IsValidDate(0, 1, 1));
  EXPECT_FALSE(DatUtils::IsValidDate(2023, 13, 1));
  EXPECT_EQ(DatUtils::DayOfWeek(Date(2025, 1, 1)), 4);  // Wednesday
  EXPECT_EQ(DatUtils::DayOfWeek(0), 7);                 // 1899-12-30 was a Saturday
  // A date that does not exist has weekday 0, outside the valid 1 to 7, so callers can tell it
  // from a real answer.
  EXPECT_EQ(DatUtils::WeekdayOfDate(2023, 2, 29), 0);
  EXPECT_EQ(DatUtils::MonthOfDate(Date(2026, 12, 25)), 12);
  EXPECT_EQ(DatUtils::YearOfDate(Date(2026, 12, 25)), 2026);
  // The century is the year divided by 100, not the ordinal one: 2026 gives 20 and 1999 gives 19.
  EXPECT_EQ(DatUtils::CenturyOfDate(Date(2026, 12, 25)), 20);
  EXPECT_EQ(DatUtils::CenturyOfYear(1999), 19);
}

// The second argument is the first day of the week and decides the direction. From Wednesday 1
// January 2025, Sunday lies three days back in a Sunday week but four days ahead in a Monday week.
TEST(DatUtilsTest, MovingToAWeekdayStaysInTheWeekOfTheWeekStart) {
  uint16_t y = 2025, m = 1, d = 1;
  EXPECT_TRUE(MoveDateToWeekday(1, 1, y, m, d));
  EXPECT_EQ((std::vector<int>{y, m, d}), (std::vector<int>{2024, 12, 29}));
  y = 2025, m = 1, d = 1;
  EXPECT_TRUE(MoveDateToWeekday(1, 2, y, m, d));
  EXPECT_EQ((std::vector<int>{y, m, d}), (std::vector<int>{2025, 1, 5}));
  // The assignments inside the call reset the variables and still pass them by reference, because
  // an assignment yields the variable itself. The result is true only when the date really moved.
  EXPECT_FALSE(MoveDateToWeekday(4, 1, y = 2025, m = 1, d = 1));   // already Wednesday
  EXPECT_FALSE(MoveDateToWeekday(3, 1, y = 2023, m = 2, d = 30));  // no weekday
  // Weekday 0 (none known) leaves the date alone rather than moving it.
  y = 2025, m = 1, d = 1;
  EXPECT_FALSE(MoveDateToWeekday(0, 1, y, m, d));
  EXPECT_EQ((std::vector<int>{y, m, d}), (std::vector<int>{2025, 1, 1}));
  // Moving before the first day the platform has is refused.
  y = 1, m = 1, d = 1;  // a Monday
  // The Sunday of that week would be the day before 1 January of year 1, which has no date value.
  EXPECT_FALSE(MoveDateToWeekday(1, 1, y, m, d));
}

}  // namespace
}  // namespace zv
