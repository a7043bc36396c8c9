/*
 * Cuts date format strings into cells and edits a displayed date text cell by cell, beside a map
 * string with one letter per character. ScanFormatChar is the one tokenizer: counting cells,
 * finding their bounds and typing them all replay it from the first character, on the map when
 * there is one and otherwise on the format. The writers meet in ReplaceCell, which changes text
 * and map together so that their positions stay aligned. WriteCell, FillMissingCells and
 * AdvancePastLiterals build missing cells in format order, and the Update routines rewrite one
 * class of cells. Nothing is kept between calls.
 */
#include "DatMisc.h"

#include <cstdio>

#include "HX.DateFormat.h"
#include "HX.Strings.h"

namespace zv {

namespace {

char16_t UpperAscii(char16_t C) { return (C >= u'a' && C <= u'z') ? static_cast<char16_t>(C - 32) : C; }

// Steps a letter run of one class: a new cell at First, then one type up to Last.
void StepRun(TCellType First, TCellType Last, int& CellCount, TCellType& Current) {
  // Relies on the TCellType order, where each letter class is a consecutive block from shortest to
  // longest run. For "MMM" the type goes ctM, ctMM, ctMMM while the cell count rises once. A run
  // longer than four letters stays at Last in the same cell, so the map "MMMMMMMMM" of a
  // nine-letter month name is still one cell.
  if (Current < First || Current > Last) {
    ++CellCount;
    Current = First;
  } else if (Current < Last) {
    Current = static_cast<TCellType>(Current + 1);
  }
}

// One and three letter years exist only as steps on the way to ctYY and ctYYYY; outside the
// tokenizer they count as ctYY.
TCellType Reported(TCellType Type) { return (Type == ctY || Type == ctYYY) ? ctYY : Type; }

// The string the cells are read from: the map when there is one.
const std::u16string& CellSource(const std::u16string& S, const std::u16string& Map) {
  return Map.empty() ? S : Map;
}

int CountCells(const std::u16string& S) {
  int pos = 1, count = 0;
  TCellType current = ctUnknown;
  bool quote = false;
  while (pos <= static_cast<int>(S.size())) ScanFormatChar(S, pos, count, current, quote);
  return count;
}

// The cells a displayed text has: those of its map (none without one).
int TextCellCount(const std::u16string& Map) { return Map.empty() ? 0 : CountCells(Map); }

std::u16string Number(int Value, int Width) {
  char buf[16];
  // The precision is a minimum digit count: 5 with width 2 gives "05", while 12 with width 1 still
  // gives "12" uncut.
  std::snprintf(buf, sizeof buf, "%.*d", Width, Value);
  return Utf8ToUtf16(buf);
}

std::u16string CellValueText(TCellType Type, int Value) {
  const TDateNames names = SystemDateNames();
  switch (Reported(Type)) {
    case ctM:
    case ctD:
      return Number(Value, 1);
    case ctMM:
    case ctDD:
      return Number(Value, 2);
    case ctMMM:
      // Values are 1-based and the name arrays 0-based; the range test comes first so that a 0
      // never indexes before the array.
      return Value >= 1 && Value <= 12 ? names.ShortMonthNames[Value - 1] : u"UKN";
    case ctMMMM:
      return Value >= 1 && Value <= 12 ? names.LongMonthNames[Value - 1] : u"Unknown";
    case ctDDD:
      return Value >= 1 && Value <= 7 ? names.ShortDayNames[Value - 1] : u"UKN";
    case ctDDDD:
      return Value >= 1 && Value <= 7 ? names.LongDayNames[Value - 1] : u"Unknown";
    case ctYY:
      return Number(Value - 100 * DatUtils::CenturyOfYear(static_cast<uint16_t>(Value)), 2);
    case ctYYYY:
      return Number(Value, 4);
    default:
      return u"";
  }
}

// Replaces the characters of cell Index (appends when the text lacks it)
// with Chars, their map letters those of Type.
void ReplaceCell(int Index, TCellType Type, std::u16string& Text, std::u16string& Map,
                 const std::u16string& Chars) {
  // Starts from the append position, one past the end, which stays in force when the text has no
  // such cell.
  int position = static_cast<int>(Text.size()) + 1;
  if (Index <= TextCellCount(Map)) {
    const int start = CellStart(Index, Text, Map), end = CellEnd(Index, Text, Map);
    if (start > 0 && end >= start) {
      Text.erase(static_cast<size_t>(start - 1), static_cast<size_t>(end - start + 1));
      Map.erase(static_cast<size_t>(start - 1), static_cast<size_t>(end - start + 1));
    }
    // The new characters go where the old ones were erased, so their lengths may differ: replacing
    // "05" with "5" shortens text and map by one each.
    if (start > 0) position = start;
  }
  Text.insert(static_cast<size_t>(position - 1), Chars);
  InsertMapLetters(Type, Map, position, static_cast<int>(Chars.size()));
}

// Writes Value into every cell of the format whose type Wanted accepts, except LockedCell.
template <class Pred>
void UpdateCells(std::u16string& Text, std::u16string& Map, const std::u16string& Format, int LockedCell,
                 int Value, uint16_t Year, uint16_t Month, uint16_t Day, Pred Wanted) {
  const int count = CellCount(Format, u"");
  for (int i = 1; i <= count; ++i) {
    const TCellType type = CellType(i, Format);
    // The loop starts at 1, so a LockedCell of 0 locks nothing. Cells are counted in the format,
    // not in the text, so a wanted cell that the text lacks is added by WriteCell.
    if (i != LockedCell && Wanted(type)) WriteCell(i, type, Text, Map, Format, Value, Year, Month, Day);
  }
}

}  // namespace

// Needs no lower bound because ctM is 0 in an unsigned enum. ctUnknown, ctSeparator and ctText lie
// after the years and so belong to no class.
bool IsMonthCell(TCellType Type) { return Type <= ctMMMM; }
bool IsDayCell(TCellType Type) { return Type >= ctD && Type <= ctDDDD; }
bool IsWeekdayCell(TCellType Type) { return Type == ctDDD || Type == ctDDDD; }
bool IsYearCell(TCellType Type) { return Type >= ctY && Type <= ctYYYY; }

std::u16string DateFormatString(TDateFormat Kind, const std::u16string& CustomFormat) {
  switch (Kind) {
    case cfWindowsLong:
      return SystemFormatSettings().LongDateFormat;
    case cfWindowsShort:
      return SystemFormatSettings().ShortDateFormat;
    default:
      return CustomFormat;
  }
}

// The digits, 48 to 57, lie between the two ranges, so an unquoted digit in a format is literal
// text.
bool IsSeparatorChar(char16_t C) { return (C >= 32 && C <= 47) || (C >= 58 && C <= 64); }

void ScanFormatChar(const std::u16string& S, int& Pos, int& CellCount, TCellType& Current, bool& Quote) {
  // Pos does not move here, so a loop over this routine has to end by comparing Pos with the size.
  if (Pos < 1 || Pos > static_cast<int>(S.size())) return;
  const char16_t c = S[static_cast<size_t>(Pos - 1)];
  ++Pos;
  // Tested before the separators, whose range includes the apostrophe (39). A quote opens no cell
  // itself, so an opening quote is counted with the cell before it.
  if (c == u'\'') {
    Quote = !Quote;
    return;
  }
  const char16_t upper = UpperAscii(c);
  if (!Quote && upper == u'M')
    StepRun(ctM, ctMMMM, CellCount, Current);
  else if (!Quote && upper == u'D')
    StepRun(ctD, ctDDDD, CellCount, Current);
  else if (!Quote && upper == u'Y')
    StepRun(ctY, ctYYYY, CellCount, Current);
  else if (Quote || !IsSeparatorChar(c)) {
    // Inside quotes letters and separators are text too: "d' de 'MMMM" has three cells, the middle
    // one being " de ".
    if (Current != ctText) {
      ++CellCount;
      Current = ctText;
    }
  } else if (Current != ctSeparator) {
    ++CellCount;
    Current = ctSeparator;
  }
}

int CellCount(const std::u16string& Format, const std::u16string& Map) {
  return CountCells(CellSource(Format, Map));
}

TCellType CellType(int Index, const std::u16string& Format) {
  // The range is checked here because CellStartAndType wraps an index beyond the end to the first
  // cell and would report that cell's type.
  if (Index < 1 || Index > CountCells(Format)) return ctUnknown;
  TCellType type = ctUnknown;
  CellStartAndType(Index, Format, u"", type);
  return type;
}

int CellStartAndType(int Index, const std::u16string& S, const std::u16string& Map, TCellType& Type) {
  Type = ctUnknown;
  const std::u16string& source = CellSource(S, Map);
  const int count = CountCells(source);
  if (Index == 0 || count == 0) return 0;
  if (Index > count)
    Index = 1;
  else if (Index < 0)
    Index = count;
  int pos = 1, cells = 0, start = 0;
  TCellType current = ctUnknown;
  bool quote = false;
  const int length = static_cast<int>(source.size());
  while (pos <= length && cells < Index) {
    const int at = pos;
    ScanFormatChar(source, pos, cells, current, quote);
    // The count reaches Index on the cell's first character, which ends the loop. In "dd/MM/yyyy"
    // cell 3 is reached at position 4 with type ctM so far; the look-ahead below raises it to
    // ctMM.
    if (cells == Index) start = at;
  }
  // The rest of a letter run gives the cell its final type.
  while (pos <= length && (IsMonthCell(current) || IsDayCell(current) || IsYearCell(current))) {
    int next = pos, nextCells = cells;
    TCellType nextType = current;
    bool nextQuote = quote;
    ScanFormatChar(source, next, nextCells, nextType, nextQuote);
    // Scans into copies, so a character that opens the next cell or toggles the quote leaves the
    // type found so far untouched.
    if (nextCells != cells || nextQuote != quote) break;
    pos = next;
    current = nextType;
  }
  Type = Reported(current);
  return start;
}

int CellStart(int Index, const std::u16string& S, const std::u16string& Map) {
  TCellType type;
  return CellStartAndType(Index, S, Map, type);
}

int CellEnd(int Index, const std::u16string& S, const std::u16string& Map) {
  const int count = CountCells(CellSource(S, Map));
  if (Index == 0 || count == 0) return 0;
  if (Index > count)
    Index = 1;
  else if (Index < 0)
    Index = count;
  const int start = CellStart(Index, S, Map);
  // A cell ends just before the next one starts, which can include a quote. In "d' de 'MMMM" cell
  // 3 starts at 8, so cell 2 ends at 7, the closing quote, and is cut back to 6.
  int end = Index < count ? CellStart(Index + 1, S, Map) - 1 : static_cast<int>(S.size());
  if (end > start && end >= 1 && end <= static_cast<int>(S.size()) &&
      S[static_cast<size_t>(end - 1)] == u'\'')
    --end;
  return end;
}

std::u16string CellText(int Index, const std::u16string& Text, const std::u16string& Map) {
  // Keeps the wrapping of CellStart and CellEnd from returning the text of another cell.
  if (Index < 1 || Index > CountCells(CellSource(Text, Map))) return u"";
  const int start = CellStart(Index, Text, Map), end = CellEnd(Index, Text, Map);
  if (start < 1 || end < start) return u"";
  return Text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(end - start + 1));
}

std::u16string FormatCellText(int Index, const std::u16string& Format) {
  return CellText(Index, Format, u"");
}

int CellAtPosition(const std::u16string& S, const std::u16string& Map, int Position) {
  const std::u16string& source = CellSource(S, Map);
  int pos = 1, cells = 0;
  TCellType current = ctUnknown;
  bool quote = false;
  while (pos <= Position && pos <= static_cast<int>(source.size()))
    ScanFormatChar(source, pos, cells, current, quote);
  // With the map "DD:MM", position 3 is in cell 2, a separator, and gives 1; position 4 gives 3. A
  // leading separator gives 0, as does a position below 1.
  return current == ctSeparator ? cells - 1 : cells;
}

void InsertMapLetters(TCellType Type, std::u16string& Map, int Position, int Count) {
  if (Count <= 0) return;
  char16_t letter = u'T';
  if (IsMonthCell(Type))
    letter = u'M';
  else if (IsDayCell(Type))
    letter = u'D';
  else if (Type == ctYY || Type == ctYYYY || Type == ctY || Type == ctYYY)
    letter = u'Y';
  else if (Type == ctSeparator)
    letter = u':';
  // Each letter must scan back to its own class, since the map is cut by the same tokenizer. The
  // position is clamped to the map, so one beyond its end appends.
  const size_t at = Position < 1 ? 0 : std::min(static_cast<size_t>(Position - 1), Map.size());
  Map.insert(at, static_cast<size_t>(Count), letter);
}

void WriteCell(int Index, TCellType Type, std::u16string& Text, std::u16string& Map,
               const std::u16string& Format, int Value, uint16_t Year, uint16_t Month, uint16_t Day) {
  if (Index < 1) return;
  if (Map.empty() && !Text.empty()) Text.clear();  // text and map out of step
  const int cells = TextCellCount(Map);
  // More than the cell itself is missing, so the whole format is filled from the date and the cell
  // then overwritten. Writing month 7 into cell 3 of "dd/MM/yyyy" on an empty text with the date 5
  // March 2024 first gives "05/03/2024", then "05/07/2024".
  if (cells < Index - 1) {
    FillMissingCells(Text, Map, Format, Year, Month, Day);
  } else if (cells == Index - 1 && Index > 1) {
    int cell = Index - 1, selStart = 0, selLength = 0;
    AdvancePastLiterals(cell, Text, Map, selStart, selLength, Format, true);
  }
  ReplaceCell(Index, Type, Text, Map, CellValueText(Type, Value));
}

void FillMissingCells(std::u16string& Text, std::u16string& Map, const std::u16string& Format, uint16_t Year,
                      uint16_t Month, uint16_t Day) {
  if (Map.empty() && !Text.empty()) Text.clear();
  const int wanted = CellCount(Format, u"");
  int cells = TextCellCount(Map);
  while (cells < wanted) {
    int cell = cells, selStart = 0, selLength = 0;
    AdvancePastLiterals(cell, Text, Map, selStart, selLength, Format, true);
    // Literals at the end of the format carry cell past the last one, and there is then no value
    // left to write. Otherwise all cells before it exist by now, so WriteCell need not call back
    // into this routine.
    if (cell <= wanted) {
      const TCellType type = CellType(cell, Format);
      // Weekday names are tested before days below, because IsDayCell accepts them too and would
      // supply the day number.
      int value = 0;
      if (IsMonthCell(type))
        value = Month;
      else if (IsWeekdayCell(type))
        value = DatUtils::WeekdayOfDate(Year, Month, Day);
      else if (IsDayCell(type))
        value = Day;
      else if (IsYearCell(type))
        value = Year;
      WriteCell(cell, type, Text, Map, Format, value, Year, Month, Day);
    }
    const int now = TextCellCount(Map);
    // A cell whose characters come out empty adds no map letters; without this exit the loop would
    // repeat it forever.
    if (now <= cells) break;  // nothing more could be added
    cells = now;
  }
}

void AdvancePastLiterals(int& Cell, std::u16string& Text, std::u16string& Map, int& SelStart, int& SelLength,
                         const std::u16string& Format, bool IncludeText) {
  ++Cell;
  const int count = CellCount(Format, u"");
  for (bool first = true; Cell <= count; first = false) {
    const TCellType type = CellType(Cell, Format);
    // With IncludeText off, a text cell is passed only if it is the very first cell looked at, and
    // one after a separator stops the walk.
    if (type != ctSeparator && !(type == ctText && (IncludeText || first))) break;
    ReplaceCell(Cell, type, Text, Map, FormatCellText(Cell, Format));
    ++Cell;
  }
  const int start = CellStart(Cell, Text, Map);
  // CellStart wraps a cell the text lacks to the first cell, position 1, or gives 0 for an empty
  // text. Both become the end of the text, so the caret lands there.
  SelStart = start <= 1 ? static_cast<int>(Text.size()) : start - 1;
  // A 1-based last position minus a 0-based start is the length: in "05/12" cell 3 ends at 5 and
  // SelStart is 3, giving 2.
  SelLength = Cell > TextCellCount(Map) ? 0 : CellEnd(Cell, Text, Map) - SelStart;
}

void UpdateMonthCells(std::u16string& Text, std::u16string& Map, const std::u16string& Format, int LockedCell,
                      uint16_t Year, uint16_t Month, uint16_t Day) {
  // Leaves the old text in place instead of writing "UKN" or "Unknown" over it.
  if (Month < 1 || Month > 12) return;
  UpdateCells(Text, Map, Format, LockedCell, Month, Year, Month, Day, IsMonthCell);
}

void UpdateDayCells(std::u16string& Text, std::u16string& Map, const std::u16string& Format, int LockedCell,
                    uint16_t Year, uint16_t Month, uint16_t Day) {
  // Checks only the general limit, not the month's length: day 31 is written in February as well.
  if (Day < 1 || Day > 31) return;
  UpdateCells(Text, Map, Format, LockedCell, Day, Year, Month, Day,
              [](TCellType Type) { return Type == ctD || Type == ctDD; });
}

void UpdateYearCells(std::u16string& Text, std::u16string& Map, const std::u16string& Format, int LockedCell,
                     uint16_t Year, uint16_t Month, uint16_t Day) {
  // Years have no range check here; year 0 shows as "0000" in a ctYYYY cell.
  UpdateCells(Text, Map, Format, LockedCell, Year, Year, Month, Day, IsYearCell);
}

void UpdateWeekdayCells(std::u16string& Text, std::u16string& Map, const std::u16string& Format,
                        int LockedCell, uint16_t Year, uint16_t Month, uint16_t Day, int WeekStart) {
  // The date parameters are copies, and the weekday passed is the date's own, so the date is not
  // moved; only the names are rewritten.
  WriteWeekdayCells(Text, Map, Format, DatUtils::WeekdayOfDate(Year, Month, Day), WeekStart, LockedCell, Year,
                    Month, Day);
}

bool WriteWeekdayCells(std::u16string& Text, std::u16string& Map, const std::u16string& Format, int Weekday,
                       int WeekStart, int LockedCell, uint16_t& Year, uint16_t& Month, uint16_t& Day) {
  // Weekdays below 1 pass on purpose of the fallback names: they are written as "UKN" or
  // "Unknown", and the date then stays put.
  if (Weekday > 7) return false;
  UpdateCells(Text, Map, Format, LockedCell, Weekday, Year, Month, Day, IsWeekdayCell);
  // Moves the date after the names are written. The day, month and year cells still show the old
  // date when this returns true, until they are updated separately.
  return MoveDateToWeekday(Weekday, WeekStart, Year, Month, Day);
}

bool MoveDateToWeekday(int Weekday, int WeekStart, uint16_t& Year, uint16_t& Month, uint16_t& Day) {
  // Weekday 0 is "no weekday": moving to it would land on an arbitrary day.
  if (Weekday < 1 || Weekday > 7) return false;
  const int current = DatUtils::WeekdayOfDate(Year, Month, Day);
  if (current == 0 || current == Weekday) return false;
  TDateTime date = 0;
  if (!TryEncodeDate(Year, Month, Day, date)) return false;
  // The week start decides the direction. From weekday 4 to weekday 1, a week starting on 1 goes
  // back three days, one starting on 2 goes forward four.
  date += DatUtils::WeekdayPosition(Weekday, WeekStart) - DatUtils::WeekdayPosition(current, WeekStart);
  int y = 0, m = 0, d = 0;
  try {
    DecodeDateSafe(date, y, m, d);
  } catch (const std::exception&) {
    return false;
  }
  // A move near either end of the range can leave the years 1 to 9999. The caller's date is
  // assigned only after this last check, so a failure never leaves it half changed.
  if (y < 1 || y > 9999) return false;
  Year = static_cast<uint16_t>(y);
  Month = static_cast<uint16_t>(m);
  Day = static_cast<uint16_t>(d);
  return true;
}

}  // namespace zv
