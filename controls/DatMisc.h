// The model of a formatted date that the date edit and the calendar work
// on: a date format string cut into cells (month, day, weekday name, year,
// separator run, literal text), and a displayed date text held beside its
// format map, a string of the same length whose letters say which kind of
// cell every character belongs to (M month, D day or weekday, Y year,
// ':' separator, T literal text). Cutting the map with the same tokenizer
// that cuts a format gives the cells of the displayed text.
//
// Cell indexes and character positions are 1-based. Month and weekday
// names come from the process-wide locale's names (SystemDateNames), the
// short and long date patterns from its format settings. Out-of-range names
// are written as "UKN" and "Unknown"; a date the platform cannot encode has
// no weekday (0). No routine raises to its caller. Stateless free functions,
// no Qt.
#pragma once

#include <cstdint>
#include <string>

#include "DatUtils.h"

namespace zv {

// Which format string a control uses: its own, or the locale's long or short date pattern.
enum TDateFormat : uint8_t { cfCustom, cfWindowsLong, cfWindowsShort };
enum TStartOfWeek : uint8_t { swSunday, swMonday, swTuesday, swWednesday, swThursday, swFriday, swSaturday };

enum TCellType : uint8_t {
  ctM,
  ctMM,
  ctMMM,
  ctMMMM,
  ctD,
  ctDD,
  ctDDD,
  ctDDDD,
  ctY,  // reported as ctYY
  ctYY,
  ctYYY,  // reported as ctYY
  ctYYYY,
  ctUnknown,
  ctSeparator,
  ctText,
};

bool IsMonthCell(TCellType Type);
bool IsDayCell(TCellType Type);
bool IsWeekdayCell(TCellType Type);
bool IsYearCell(TCellType Type);

// The format string of a kind, the locale's patterns read at the moment of use.
std::u16string DateFormatString(TDateFormat Kind, const std::u16string& CustomFormat);

// Codes 32-47 and 58-64.
bool IsSeparatorChar(char16_t C);

// One tokenizer step over the character at Pos (1-based), which then moves
// on. Start with Pos 1, CellCount 0, Current ctUnknown, Quote false; after
// the step CellCount is the index of the cell that character belongs to
// (a quote belongs to the cell that is current).
void ScanFormatChar(const std::u16string& S, int& Pos, int& CellCount, TCellType& Current, bool& Quote);

// Cells of the map when it is not empty, else of the format.
int CellCount(const std::u16string& Format, const std::u16string& Map);
// ctUnknown beyond the last cell.
TCellType CellType(int Index, const std::u16string& Format);
// The position of the cell's first character in S (located by the map when
// it is not empty). An index above the cell count gives the first cell, a
// negative one the last; index 0, or no cells at all, gives 0.
int CellStartAndType(int Index, const std::u16string& S, const std::u16string& Map, TCellType& Type);
int CellStart(int Index, const std::u16string& S, const std::u16string& Map);
// The position of the cell's last character; a closing quote is not part of it.
int CellEnd(int Index, const std::u16string& S, const std::u16string& Map);
// The cell's characters; empty beyond the last cell.
std::u16string CellText(int Index, const std::u16string& Text, const std::u16string& Map);
// The literal text of a format cell, without its quotes.
std::u16string FormatCellText(int Index, const std::u16string& Format);
// The cell holding the character at Position; a separator counts with the cell before it.
int CellAtPosition(const std::u16string& S, const std::u16string& Map, int Position);
// Inserts Count map letters of the type before Position.
void InsertMapLetters(TCellType Type, std::u16string& Map, int Position, int Count);

// Sets cell Index of the text to Value formatted by Type, first adding the
// cells before it that the text lacks.
void WriteCell(int Index, TCellType Type, std::u16string& Text, std::u16string& Map,
               const std::u16string& Format, int Value, uint16_t Year, uint16_t Month, uint16_t Day);
// Appends every cell of the format the text lacks, written from the date.
void FillMissingCells(std::u16string& Text, std::u16string& Map, const std::u16string& Format, uint16_t Year,
                      uint16_t Month, uint16_t Day);
// Moves Cell to the next editable cell, writing the separator cells (and
// the text cells when IncludeText is set, or when it is the first one
// passed) on the way; SelStart (0-based) and SelLength select the cell
// reached in the text.
void AdvancePastLiterals(int& Cell, std::u16string& Text, std::u16string& Map, int& SelStart, int& SelLength,
                         const std::u16string& Format, bool IncludeText);

// Rewrite every cell of one class except LockedCell (the one being typed in).
void UpdateMonthCells(std::u16string& Text, std::u16string& Map, const std::u16string& Format, int LockedCell,
                      uint16_t Year, uint16_t Month, uint16_t Day);
void UpdateDayCells(std::u16string& Text, std::u16string& Map, const std::u16string& Format, int LockedCell,
                    uint16_t Year, uint16_t Month, uint16_t Day);
void UpdateYearCells(std::u16string& Text, std::u16string& Map, const std::u16string& Format, int LockedCell,
                     uint16_t Year, uint16_t Month, uint16_t Day);
void UpdateWeekdayCells(std::u16string& Text, std::u16string& Map, const std::u16string& Format,
                        int LockedCell, uint16_t Year, uint16_t Month, uint16_t Day, int WeekStart);
// Writes Weekday into the weekday-name cells except LockedCell and moves the
// date to that weekday within its week; true when the date moved.
bool WriteWeekdayCells(std::u16string& Text, std::u16string& Map, const std::u16string& Format, int Weekday,
                       int WeekStart, int LockedCell, uint16_t& Year, uint16_t& Month, uint16_t& Day);
// Moves the date to Weekday (1-7) inside the week that begins on WeekStart
// (1-7); false, the date unchanged, when it has no weekday, already is that
// weekday, or Weekday is not 1-7.
bool MoveDateToWeekday(int Weekday, int WeekStart, uint16_t& Year, uint16_t& Month, uint16_t& Day);

}  // namespace zv
