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
  TFont DateFont, DayFont, DayHeaderFont, SelectedDayFont;
  ThxiDayAlignment DayAlignment = daCenter;
  TBevelCut DayBevel = bvNone;
  int DayBevelWidth = 1;
  TBorderStyle DayBorderStyle = bsNone;
  TColor DayColor = SystemColor(COLOR_BTNFACE);
  TBevelCut DayHeaderBevel = bvRaised;
  int DayHeaderBevelWidth = 1;
  TColor DayHeaderColor = SystemColor(COLOR_BTNFACE);
  TBevelCut MonthBevel = bvNone;
  int MonthBevelWidth = 1;
  bool NonMonthDays = false;
  TBevelCut NonMonthDaysBevel = bvNone;
  int NonMonthDaysBevelWidth = 1;
  TColor NonMonthDaysColorBK = SystemColor(COLOR_BTNFACE);
  TColor NonMonthDaysColorText = 0;
  bool NonMonthDaysSelectable = false;
  TColor SaturdayTextColor = 0;
  TBevelCut SelectedDayBevel = bvRaised;
  int SelectedDayBevelWidth = 1;
  TBorderStyle SelectedDayBorderStyle = bsSingle;
  TColor SelectedDayColor = 0xFF0000;
  bool ShowMonthButtons = true, ShowTitleButtons = true, ShowYearButtons = true, ShowButtonsFlat = false;
  TStartOfWeek StartOfWeek = swSunday;
  TColor SundayTextColor = 0;
};

class TDropDownCalendar;
class TDateEditPairFilter;

// Every setter stores the value and passes it to the calendar when one is open.
class TCalendarOptions : public ThxiDropDownOptions {
 public:
  explicit TCalendarOptions(TCustomDateEditPlusNoBDE* ADateEdit);

  void ApplyToControl() override;
  // The four fonts follow the edit's font while ParentFont is on.
  void SetParentFont(bool Value) override;
  // The calendar's own 3-D look (its bevels) and whether it follows its parent's.
  void SetCtl3DLow(bool Value) override;
  void SetParentCtl3D(bool Value) override;
  const TCalendarLook& Look() const { return FLook; }
  // The effective title format: the locale's for cfWindowsLong/Short.
  std::u16string CustomDateFormat() const;
  void SetCustomDateFormat(const std::u16string& Value);
  TDateFormat DateFormat() const { return FLook.DateFormat; }
  void SetDateFormat(TDateFormat V) { Pass(FLook.DateFormat, V, &TCustomCalendarEdit::SetDateFormat); }
  const TFont& DateFont() const { return FLook.DateFont; }
  void SetDateFont(const TFont& V) { PassFont(FLook.DateFont, V, &TCustomCalendarEdit::SetDateFont); }
  ThxiDayAlignment DayAlignment() const { return FLook.DayAlignment; }
  void SetDayAlignment(ThxiDayAlignment V) { Pass(FLook.DayAlignment, V, &TCustomCalendarEdit::SetDayAlignment); }
  TBevelCut DayBevel() const { return FLook.DayBevel; }
  void SetDayBevel(TBevelCut V) { Pass(FLook.DayBevel, V, &TCustomCalendarEdit::SetDayBevel); }
  int DayBevelWidth() const { return FLook.DayBevelWidth; }
  void SetDayBevelWidth(int V) { Pass(FLook.DayBevelWidth, V, &TCustomCalendarEdit::SetDayBevelWidth); }
  TBorderStyle DayBorderStyle() const { return FLook.DayBorderStyle; }
  void SetDayBorderStyle(TBorderStyle V) { Pass(FLook.DayBorderStyle, V, &TCustomCalendarEdit::SetDayBorderStyle); }
  TColor DayColor() const { return FLook.DayColor; }
  void SetDayColor(TColor V) { Pass(FLook.DayColor, V, &TCustomCalendarEdit::SetDayColor); }
  const TFont& DayFont() const { return FLook.DayFont; }
  void SetDayFont(const TFont& V) { PassFont(FLook.DayFont, V, &TCustomCalendarEdit::SetDayFont); }
  TBevelCut DayHeaderBevel() const { return FLook.DayHeaderBevel; }
  void SetDayHeaderBevel(TBevelCut V) { Pass(FLook.DayHeaderBevel, V, &TCustomCalendarEdit::SetDayHeaderBevel); }
  int DayHeaderBevelWidth() const { return FLook.DayHeaderBevelWidth; }
  void SetDayHeaderBevelWidth(int V) {
    Pass(FLook.DayHeaderBevelWidth, V, &TCustomCalendarEdit::SetDayHeaderBevelWidth);
  }
  TColor DayHeaderColor() const { return FLook.DayHeaderColor; }
  void SetDayHeaderColor(TColor V) { Pass(FLook.DayHeaderColor, V, &TCustomCalendarEdit::SetDayHeaderColor); }
  const TFont& DayHeaderFont() const { return FLook.DayHeaderFont; }
  void SetDayHeaderFont(const TFont& V) { PassFont(FLook.DayHeaderFont, V, &TCustomCalendarEdit::SetDayHeaderFont); }
  TBevelCut MonthBevel() const { return FLook.MonthBevel; }
  void SetMonthBevel(TBevelCut V) { Pass(FLook.MonthBevel, V, &TCustomCalendarEdit::SetMonthBevel); }
  int MonthBevelWidth() const { return FLook.MonthBevelWidth; }
  void SetMonthBevelWidth(int V) { Pass(FLook.MonthBevelWidth, V, &TCustomCalendarEdit::SetMonthBevelWidth); }
  bool NonMonthDays() const { return FLook.NonMonthDays; }
  void SetNonMonthDays(bool V) { Pass(FLook.NonMonthDays, V, &TCustomCalendarEdit::SetNonMonthDays); }
  TBevelCut NonMonthDaysBevel() const { return FLook.NonMonthDaysBevel; }
  void SetNonMonthDaysBevel(TBevelCut V) {
    Pass(FLook.NonMonthDaysBevel, V, &TCustomCalendarEdit::SetNonMonthDaysBevel);
  }
  int NonMonthDaysBevelWidth() const { return FLook.NonMonthDaysBevelWidth; }
  void SetNonMonthDaysBevelWidth(int V) {
    Pass(FLook.NonMonthDaysBevelWidth, V, &TCustomCalendarEdit::SetNonMonthDaysBevelWidth);
  }
  TColor NonMonthDaysColorBK() const { return FLook.NonMonthDaysColorBK; }
  void SetNonMonthDaysColorBK(TColor V) {
    Pass(FLook.NonMonthDaysColorBK, V, &TCustomCalendarEdit::SetNonMonthDaysColorBK);
  }
  TColor NonMonthDaysColorText() const { return FLook.NonMonthDaysColorText; }
  void SetNonMonthDaysColorText(TColor V) {
    Pass(FLook.NonMonthDaysColorText, V, &TCustomCalendarEdit::SetNonMonthDaysColorText);
  }
  bool NonMonthDaysSelectable() const { return FLook.NonMonthDaysSelectable; }
  void SetNonMonthDaysSelectable(bool V) {
    Pass(FLook.NonMonthDaysSelectable, V, &TCustomCalendarEdit::SetNonMonthDaysSelectable);
  }
  TColor SaturdayTextColor() const { return FLook.SaturdayTextColor; }
  void SetSaturdayTextColor(TColor V) { Pass(FLook.SaturdayTextColor, V, &TCustomCalendarEdit::SetSaturdayTextColor); }
  TBevelCut SelectedDayBevel() const { return FLook.SelectedDayBevel; }
  void SetSelectedDayBevel(TBevelCut V) { Pass(FLook.SelectedDayBevel, V, &TCustomCalendarEdit::SetSelectedDayBevel); }
  int SelectedDayBevelWidth() const { return FLook.SelectedDayBevelWidth; }
  void SetSelectedDayBevelWidth(int V) {
    Pass(FLook.SelectedDayBevelWidth, V, &TCustomCalendarEdit::SetSelectedDayBevelWidth);
  }
  TBorderStyle SelectedDayBorderStyle() const { return FLook.SelectedDayBorderStyle; }
  void SetSelectedDayBorderStyle(TBorderStyle V) {
    Pass(FLook.SelectedDayBorderStyle, V, &TCustomCalendarEdit::SetSelectedDayBorderStyle);
  }
  TColor SelectedDayColor() const { return FLook.SelectedDayColor; }
  void SetSelectedDayColor(TColor V) { Pass(FLook.SelectedDayColor, V, &TCustomCalendarEdit::SetSelectedDayColor); }
  const TFont& SelectedDayFont() const { return FLook.SelectedDayFont; }
  void SetSelectedDayFont(const TFont& V) {
    PassFont(FLook.SelectedDayFont, V, &TCustomCalendarEdit::SetSelectedDayFont);
  }
  bool ShowMonthButtons() const { return FLook.ShowMonthButtons; }
  void SetShowMonthButtons(bool V) { Pass(FLook.ShowMonthButtons, V, &TCustomCalendarEdit::SetShowMonthButtons); }
  bool ShowTitleButtons() const { return FLook.ShowTitleButtons; }
  void SetShowTitleButtons(bool V) { Pass(FLook.ShowTitleButtons, V, &TCustomCalendarEdit::SetShowTitleButtons); }
  bool ShowYearButtons() const { return FLook.ShowYearButtons; }
  void SetShowYearButtons(bool V) { Pass(FLook.ShowYearButtons, V, &TCustomCalendarEdit::SetShowYearButtons); }
  bool ShowButtonsFlat() const { return FLook.ShowButtonsFlat; }
  void SetShowButtonsFlat(bool V) { Pass(FLook.ShowButtonsFlat, V, &TCustomCalendarEdit::SetShowButtonsFlat); }
  TStartOfWeek StartOfWeek() const { return FLook.StartOfWeek; }
  void SetStartOfWeek(TStartOfWeek V) { Pass(FLook.StartOfWeek, V, &TCustomCalendarEdit::SetStartOfWeek); }
  TColor SundayTextColor() const { return FLook.SundayTextColor; }
  void SetSundayTextColor(TColor V) { Pass(FLook.SundayTextColor, V, &TCustomCalendarEdit::SetSundayTextColor); }

 private:
  template <typename T, typename S>
  void Pass(T& Field, const T& Value, S Setter) {
    Field = Value;
    if (TCustomCalendarEdit* c = CalendarBase()) (c->*Setter)(Value);
  }
  // A font of its own: the calendar's fonts no longer follow the edit's.
  template <typename S>
  void PassFont(TFont& Field, const TFont& Value, S Setter) {
    ThxiDropDownOptions::SetParentFont(false);
    Pass(Field, Value, Setter);
  }
  // The edit's font in the four roles: the header bold, the selected day white.
  void FontsFromEdit();
  void ApplyLook(TCustomCalendarEdit& Calendar) const;
  TDropDownCalendar* Calendar() const;
  TCustomCalendarEdit* CalendarBase() const;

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
