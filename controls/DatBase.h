// The masked date field: a date shown in a format string and edited one
// cell (month, day, weekday name, year) at a time. Keystrokes that do not
// fit a cell are refused with a beep; month and weekday names complete
// themselves; a typed separator or an overflowing digit moves on to the
// next cell; two-digit years take their century from TCenturyOptions; the
// drop-down button opens a month calendar that stays in step with the text.
//
// Guarantees: the text and its format map always have the same length,
// whatever is typed: characters outside Latin-1 go through the same cell
// logic, a surrogate pair as one keystroke. Month, day and year are 0 when
// unset; Date follows them only while they form a valid date (its time of
// day kept). An invalid date at exit fires OnBadDate and by default returns
// the field to its value at entry. Cut, paste and clear are ignored, so only
// the cell logic changes the text. The drop-down calendar is a top-level
// tool window that never takes the focus; freeing it from inside one of its
// own messages is deferred to the end of that message. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "DatCal.h"
#include "hxiBase.h"

namespace zv {

enum TDisplayFormat : uint8_t { dfCustom, dfEditFormat, dfWindowsLong, dfWindowsShort };
enum TEditFormat : uint8_t { efCustom, efWindowsLong, efWindowsShort };
enum TBadDateAction : uint8_t { daContinue, daAbort };
enum TCenturyMethod : uint8_t { cmCurrent, cmFixed, cmLookAhead };

class TCustomDateEditPlusNoBDE;
using TBadDateEvent = std::function<void(ThxControl*, TBadDateAction&)>;

class TCenturyOptions {
 public:
  int Fixed() const { return FFixed; }
  void SetFixed(int Value) { FFixed = Value; }
  TCenturyMethod Method() const { return FMethod; }
  void SetMethod(TCenturyMethod Value) { FMethod = Value; }
  int YearsToLookAhead() const { return FYearsToLookAhead; }
  // Raises EInvalidOperation outside 1-99.
  void SetYearsToLookAhead(int Value);
  // The century a two-digit year (the stored one) falls into.
  int Century() const;
  // The stored year reduced to two digits with Century added, stored.
  int Year();
  void SetStoredYear(int Value) { FYear = Value; }

 private:
  int FFixed = 19;
  TCenturyMethod FMethod = cmCurrent;
  int FYearsToLookAhead = 20;
  int FYear = 0;
};

// The calendar's appearance while no calendar exists, with the calendar's defaults.
struct TCalendarLook {
  std::u16string CustomDateFormat = DateFormatString(cfWindowsLong, u"");
  TDateFormat DateFormat = cfWindowsLong;
  bool NonMonthDays = false;
  bool NonMonthDaysSelectable = false;
  bool ShowMonthButtons = true, ShowTitleButtons = true, ShowYearButtons = true, ShowButtonsFlat = false;
  TStartOfWeek StartOfWeek = swSunday;
  ThxiDayAlignment DayAlignment = daCenter;
  TColor SaturdayTextColor = 0, SundayTextColor = 0;
};

class TDropDownCalendar;
class TDateEditPairFilter;

class TCalendarOptions : public ThxiDropDownOptions {
 public:
  explicit TCalendarOptions(TCustomDateEditPlusNoBDE* ADateEdit);

  void ApplyToControl() override;
  const TCalendarLook& Look() const { return FLook; }
  // The effective title format: the locale's for cfWindowsLong/Short.
  std::u16string CustomDateFormat() const;
  void SetCustomDateFormat(const std::u16string& Value);
  TDateFormat DateFormat() const { return FLook.DateFormat; }
  void SetDateFormat(TDateFormat Value);
  void SetNonMonthDays(bool Value);
  void SetNonMonthDaysSelectable(bool Value);
  void SetShowButtonsFlat(bool Value);
  void SetShowMonthButtons(bool Value);
  void SetShowTitleButtons(bool Value);
  void SetShowYearButtons(bool Value);
  TStartOfWeek StartOfWeek() const { return FLook.StartOfWeek; }
  void SetStartOfWeek(TStartOfWeek Value);

 private:
  void ApplyLook(TDropDownCalendar& Calendar) const;
  TDropDownCalendar* Calendar() const;

  TCustomDateEditPlusNoBDE* FDateEdit;
  TCalendarLook FLook;
};

class TDropDownCalendar : public TCustomCalendarEdit {
 public:
  TDropDownCalendar(ThxComponent* AOwner, TCustomDateEditPlusNoBDE* ADateEdit);

  void WndProc(TMessage& Message) override;
  bool CanSelectDay() override;
  bool CanModify() override;
  void DoDateChanged() override;
  // Freed at the end of the message being handled, or now when none is.
  void Release();
  bool InMessage() const { return FDepth > 0; }
  void SetCanSetToEdit(bool Value) { FCanSetToEdit = Value; }
  bool CanSetToEdit() const { return FCanSetToEdit; }

 protected:
  void StopDayTracking() override;

 private:
  void FreeNow();

  TCustomDateEditPlusNoBDE* FDateEdit;
  bool FCanDestroy = true;
  bool FWantDestroy = false;
  int FDepth = 0;
};

class TCustomDateEditPlusNoBDE : public ThxiCustomEdit {
 public:
  explicit TCustomDateEditPlusNoBDE(ThxComponent* AOwner);
  ~TCustomDateEditPlusNoBDE() override;

  void WndProc(TMessage& Message) override;
  void Loaded() override;

  uint16_t Month() const { return FMonth; }
  uint16_t Day() const { return FDay; }
  uint16_t Year() const { return FYear; }
  void SetMonth(uint16_t Value);
  void SetDay(uint16_t Value);
  void SetYear(uint16_t Value);
  TDateTime Date() const { return FDate; }
  void SetDate(TDateTime Value);
  TDropDownCalendar* Calendar() const { return FCalendar.get(); }
  TCalendarOptions& CalendarOptions() { return *FCalendarOptions; }
  TCenturyOptions& CenturyOptions() { return *FCenturyOptions; }
  const std::u16string& FormatMap() const { return FFormatMap; }
  const std::u16string& CurrentFormat() const { return FCurrentFormat; }
  int CurrentCell() const;
  bool HasDayCell() const { return FDayCell; }

  TDisplayFormat DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(TDisplayFormat Value);
  TEditFormat EditFormat() const { return FEditFormat; }
  void SetEditFormat(TEditFormat Value);
  virtual std::u16string GetCustomDisplayFormat() { return FCustomDisplayFormat; }
  virtual void SetCustomDisplayFormat(const std::u16string& Value);
  virtual std::u16string GetCustomEditFormat() { return FCustomEditFormat; }
  virtual void SetCustomEditFormat(const std::u16string& Value);
  std::u16string EffectiveDisplayFormat() const;
  std::u16string EffectiveEditFormat() const;

  void SelectCell(int N);
  void ClearDate();
  void StoreOriginal() override;
  void UndoChanges() override;
  void CloseUp() override;
  ThxiDropDownControl* BaseDropDownControl() override { return FCalendar.get(); }
  ThxiDropDownOptions* BaseDropDownOptions() override { return FCalendarOptions.get(); }

  // The calendar's day, month and year into the cells the edit has.
  void TakeCalendarDate(TCustomCalendarEdit& ACalendar);

  TBadDateEvent OnBadDate;

 protected:
  virtual void SetDayLow(std::u16string& Text, std::u16string& Map, uint16_t ADay, const std::u16string& Format);
  virtual void SetMonthLow(std::u16string& Text, std::u16string& Map, uint16_t AMonth,
                           const std::u16string& Format);
  virtual void SetYearLow(std::u16string& Text, std::u16string& Map, uint16_t AYear,
                          const std::u16string& Format);
  virtual void AutoCompleteCell(int Cell, std::u16string& Text, int Position, std::u16string& Map);
  virtual void DoBadDate(TBadDateAction& Action);

  void CreateDropDownControl() override;
  void FreeDropDownControl() override;
  void FocusChanged(bool Entering) override;
  void DoExitCheck() override;
  void DoSetIsBlankLow(bool Value) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(char16_t& Key) override;

 private:
  friend class TDropDownCalendar;
  void ApplyFormat(const std::u16string& Format);
  void ApplyDisplayFormat() { ApplyFormat(EffectiveDisplayFormat()); }
  void ApplyEditFormat() { ApplyFormat(EffectiveEditFormat()); }
  void ResetDateFormat();
  void SetCells(uint16_t AMonth, uint16_t ADay, uint16_t AYear);
  bool IsValidCellText(int Cell, const std::u16string& CellText, TCellType Type) const;
  bool IsLoneZero(const std::u16string& CellText, TCellType Type) const;
  int ParseCellValue(int Cell, TCellType Type, const std::u16string& CellText);
  void ApplyTypedText(std::u16string Text, std::u16string Map, int Caret);
  void TypeCharacters(const std::u16string& Chars);
  void InsertTypedChars(int Cell, std::u16string& Text, std::u16string& Map, int SelStart, int SelLength,
                        const std::u16string& Chars, int& Caret);
  void DeleteKey();
  void BackspaceKey();
  void MoveCell(bool Forward);
  void LeftButtonUp();
  bool AllSelected() const;
  bool CurrentDateValid() const;
  void WriteClassIntoText(int Which, uint16_t Value);

  std::unique_ptr<TCalendarOptions> FCalendarOptions;
  std::unique_ptr<TCenturyOptions> FCenturyOptions;
  std::u16string FCustomDisplayFormat, FCustomEditFormat;
  std::u16string FCurrentFormat;
  TDisplayFormat FDisplayFormat = dfEditFormat;
  TEditFormat FEditFormat = efWindowsShort;
  uint16_t FMonth = 0, FDay = 0, FYear = 0;
  TDateTime FDate = 0;
  int FLockedCell = 0;
  bool FMonthCell = false, FDayCell = false, FYearCell = false;
  bool FInResetDateFormat = false;
  int FCurrentCell = 1;
  std::unique_ptr<TDropDownCalendar> FCalendar;
  uint16_t FOrgMonth = 0, FOrgDay = 0, FOrgYear = 0;
  bool FOrgIsBlank = true;
  std::u16string FFormatMap;
  char16_t FPendingHighSurrogate = 0;
  std::unique_ptr<TDateEditPairFilter> FPairFilter;
};

class TDateEditPlusNoBDE : public TCustomDateEditPlusNoBDE {
 public:
  using TCustomDateEditPlusNoBDE::TCustomDateEditPlusNoBDE;
};

}  // namespace zv
