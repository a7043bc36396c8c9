// The month calendar the date edit drops down (and a control of its own):
// a title row with the date text between the previous/next month and year
// buttons, a header of two-letter weekday names and a grid of 7 x 6 day
// cells. Days are picked with the mouse (pressing or dragging), months and
// years paged with the buttons (repeating every 180 ms while held) or the
// keyboard, and month, weekday and year menus open from the parts of the
// title text.
//
// Guarantees: the selected day, month and year always form the shown
// month; the date value follows them only while they form a valid date
// (a day 31 in a shorter month keeps the last valid date), its time of day
// kept. OnChange fires once per change of day, month or year. The year
// menu never leaves years 1 to 9999. "Today" comes from DateControlsToday,
// which tests replace. The title buttons are laid out for 20 x 10 and
// 40 x 10 pixel glyph strips (enabled left, disabled right), drawn from the
// SVG files of the glyph folder when one is set (data/controls/date/ of the
// program's data); without it the buttons show no glyph. Main thread only.
#pragma once

#include <QImage>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DatMisc.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "hxiBase.h"

namespace zv {

// Today as the date controls see it; tests pin it.
TDateTime DateControlsToday();
void SetDateControlsClock(std::function<TDateTime()> Clock);

enum ThxiDayAlignment : uint8_t { daTopLeft, daTopRight, daBottomLeft, daBottomRight, daCenter };

using ThxiDrawDayCellEvent =
    std::function<void(ThxControl*, TRect CellRect, int DayNum, bool IsNonMonthDay, bool Selected)>;
using ThxiDayClickEvent = std::function<void(ThxControl*, int Day, int Month, int Year)>;

struct TButtonWidthItem {
  TCellType CellType = ctUnknown;
  int StartOffset = 0;
  int EndOffset = 0;
  std::u16string Text;
};

// The day number the first grid cell shows for a month: day 1 always in
// the first row, six days of the previous month before a month that starts
// on the last weekday of the week. Numbers below 1 are days of the previous
// month, above the month's length days of the next.
int FirstCellDayOf(uint16_t Year, uint16_t Month, TStartOfWeek StartOfWeek);
// The ten years the year menu lists around Year (Year - 4 … Year + 5),
// moved to stay inside 1 to 9999.
std::vector<int> YearMenuYears(int Year);

class TCustomCalendarEdit : public ThxCustomPanel {
 public:
  explicit TCustomCalendarEdit(ThxComponent* AOwner);
  ~TCustomCalendarEdit() override;

  void WndProc(TMessage& Message) override;
  void Paint(ThxCanvas& Canvas) override;

  TDateTime Date() { return GetDate(); }
  void SetDateValue(TDateTime Value) { SetDate(Value); }
  bool Editing() const { return FEditing; }
  uint16_t Day() { return GetDay(); }
  uint16_t Month() { return GetMonth(); }
  uint16_t Year() { return GetYear(); }
  void SetDayValue(uint16_t Value) { SetDay(Value); }
  void SetMonthValue(uint16_t Value) { SetMonth(Value); }
  void SetYearValue(uint16_t Value) { SetYear(Value); }

  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  void SetMonthLow(uint16_t AMonth);
  int FirstCellDay() const { return FirstCellDayOf(FYear, FMonth, FStartOfWeek); }

  // Appearance.
  const std::u16string& CustomDateFormat() const { return FCustomDateFormat; }
  void SetCustomDateFormat(const std::u16string& Value);
  TDateFormat DateFormat() const { return FDateFormat; }
  void SetDateFormat(TDateFormat Value);
  const TFont& DateFont() const { return FDateFont; }
  void SetDateFont(const TFont& Value) { SetAFont(FDateFont, Value); }
  const TFont& DayFont() const { return FDayFont; }
  void SetDayFont(const TFont& Value) { SetAFont(FDayFont, Value); }
  const TFont& DayHeaderFont() const { return FDayHeaderFont; }
  void SetDayHeaderFont(const TFont& Value) { SetAFont(FDayHeaderFont, Value); }
  const TFont& SelectedDayFont() const { return FSelectedDayFont; }
  void SetSelectedDayFont(const TFont& Value) { SetAFont(FSelectedDayFont, Value); }
  ThxiDayAlignment DayAlignment() const { return FDayAlignment; }
  void SetDayAlignment(ThxiDayAlignment V) { Store(FDayAlignment, V); }
  TBevelCut DayBevel() const { return FDayBevel; }
  void SetDayBevel(TBevelCut V) { Store(FDayBevel, V); }
  int DayBevelWidth() const { return FDayBevelWidth; }
  void SetDayBevelWidth(int V) { Store(FDayBevelWidth, V); }
  TBorderStyle DayBorderStyle() const { return FDayBorderStyle; }
  void SetDayBorderStyle(TBorderStyle V) { Store(FDayBorderStyle, V); }
  TColor DayColor() const { return FDayColor; }
  void SetDayColor(TColor V) { Store(FDayColor, V); }
  TBevelCut DayHeaderBevel() const { return FDayHeaderBevel; }
  void SetDayHeaderBevel(TBevelCut V) { Store(FDayHeaderBevel, V); }
  int DayHeaderBevelWidth() const { return FDayHeaderBevelWidth; }
  void SetDayHeaderBevelWidth(int V) { Store(FDayHeaderBevelWidth, V); }
  TColor DayHeaderColor() const { return FDayHeaderColor; }
  void SetDayHeaderColor(TColor V) { Store(FDayHeaderColor, V); }
  TBevelCut MonthBevel() const { return FMonthBevel; }
  void SetMonthBevel(TBevelCut V) { Store(FMonthBevel, V); }
  int MonthBevelWidth() const { return FMonthBevelWidth; }
  void SetMonthBevelWidth(int V);
  bool NonMonthDays() const { return FNonMonthDays; }
  void SetNonMonthDays(bool V) { Store(FNonMonthDays, V); }
  TBevelCut NonMonthDaysBevel() const { return FNonMonthDaysBevel; }
  void SetNonMonthDaysBevel(TBevelCut V) { Store(FNonMonthDaysBevel, V); }
  int NonMonthDaysBevelWidth() const { return FNonMonthDaysBevelWidth; }
  void SetNonMonthDaysBevelWidth(int V) { Store(FNonMonthDaysBevelWidth, V); }
  TColor NonMonthDaysColorBK() const { return FNonMonthDaysColorBK; }
  void SetNonMonthDaysColorBK(TColor V) { Store(FNonMonthDaysColorBK, V); }
  TColor NonMonthDaysColorText() const { return FNonMonthDaysColorText; }
  void SetNonMonthDaysColorText(TColor V) { Store(FNonMonthDaysColorText, V); }
  bool NonMonthDaysSelectable() const { return FNonMonthDaysSelectable; }
  void SetNonMonthDaysSelectable(bool V) { FNonMonthDaysSelectable = V; }
  TColor SaturdayTextColor() const { return FSaturdayTextColor; }
  void SetSaturdayTextColor(TColor V) { Store(FSaturdayTextColor, V); }
  TBevelCut SelectedDayBevel() const { return FSelectedDayBevel; }
  void SetSelectedDayBevel(TBevelCut V) { StoreSelected(FSelectedDayBevel, V); }
  int SelectedDayBevelWidth() const { return FSelectedDayBevelWidth; }
  void SetSelectedDayBevelWidth(int V) { StoreSelected(FSelectedDayBevelWidth, V); }
  TBorderStyle SelectedDayBorderStyle() const { return FSelectedDayBorderStyle; }
  void SetSelectedDayBorderStyle(TBorderStyle V) { Store(FSelectedDayBorderStyle, V); }
  TColor SelectedDayColor() const { return FSelectedDayColor; }
  void SetSelectedDayColor(TColor V) { StoreSelected(FSelectedDayColor, V); }
  bool ShowButtonsFlat() const { return FShowButtonsFlat; }
  void SetShowButtonsFlat(bool V) { Store(FShowButtonsFlat, V); }
  bool ShowMonthButtons() const { return FShowMonthButtons; }
  void SetShowMonthButtons(bool V);
  bool ShowTitleButtons() const { return FShowTitleButtons; }
  void SetShowTitleButtons(bool V) { Store(FShowTitleButtons, V); }
  bool ShowYearButtons() const { return FShowYearButtons; }
  void SetShowYearButtons(bool V);
  TStartOfWeek StartOfWeek() const { return FStartOfWeek; }
  void SetStartOfWeek(TStartOfWeek V) { Store(FStartOfWeek, V); }
  TColor SundayTextColor() const { return FSundayTextColor; }
  void SetSundayTextColor(TColor V) { Store(FSundayTextColor, V); }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool V) { Store(FReadOnly, V); }
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool V);
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool V);
  bool CanGetFocus() const { return FCanGetFocus; }
  void SetCanGetFocus(bool V);
  bool ParentCtl3D() const { return FParentCtl3D; }
  void SetParentCtl3D(bool V) { FParentCtl3D = V; }
  // The parent's font into the four fonts (the header bold, the selected
  // day white), which then still count as the parent's.
  void ParentFontChanged(const TFont& AFont);
  void Loaded() override;

  // The part rectangles of the last layout and the title parts.
  const TRect& PrevMonthRect() const { return FPrevMonthRect; }
  const TRect& NextMonthRect() const { return FNextMonthRect; }
  const TRect& PrevYearRect() const { return FPrevYearRect; }
  const TRect& NextYearRect() const { return FNextYearRect; }
  const TRect& DateRect() const { return FDateRect; }
  const TRect& DaysRect() const { return FDaysRect; }
  const std::vector<TButtonWidthItem>& ButtonWidths() const { return FButtonWidths; }
  int TimerId() const { return FTimerId; }
  bool ButtonTracking() const { return FButtonTracking; }
  bool DayTracking() const { return FDayTracking; }

  // The year menu's captions and tags as ShowYearMenu builds them.
  struct TMenuItem {
    std::u16string Caption;
    int Tag = 0;
  };
  std::vector<TMenuItem> YearMenuItems(int AYear) const;
  // Runs a title menu choice as a click on its item would.
  void ChooseMonthMenuItem(const std::u16string& Caption);
  void ChooseWeekdayMenuItem(const std::u16string& Caption);
  // Returns the year menu a "&PREV"/"&NEXT" choice reopens, else empty.
  std::vector<TMenuItem> ChooseYearMenuItem(const TMenuItem& Item, const std::vector<TMenuItem>& Menu);

  virtual void StoreOriginalDate();
  virtual void DoDateChanged();
  virtual void DoChange();
  virtual void SetEditing(bool Value);
  virtual bool CanSelectDay() { return true; }
  virtual void UpdateLayout();
  virtual void PrevMonth();
  virtual void NextMonth();
  virtual void PrevDay();
  virtual void NextDay();
  virtual void PrevYear();
  virtual void NextYear();
  virtual void PrevWeek();
  virtual void NextWeek();
  virtual int DayAtPoint(int X, int Y);
  virtual bool DayCellRect(int DayNumber, TRect& Rect);
  virtual void SetDate(TDateTime Value) { SetDateLow(Value); }
  virtual TDateTime GetDate() { return FDate; }
  virtual void SetDateLow(TDateTime Value);
  virtual void SetDay(uint16_t ADay);
  virtual uint16_t GetDay() { return FDay; }
  virtual void SetDayLow(uint16_t ADay);
  virtual void SetMonth(uint16_t AMonth);
  virtual uint16_t GetMonth() { return FMonth; }
  virtual void SetYear(uint16_t AYear);
  virtual uint16_t GetYear() { return FYear; }
  virtual void SetYearLow(uint16_t AYear);
  virtual bool CanModify() { return !FReadOnly; }
  virtual void UndoChanges();

  std::function<void(ThxControl*)> OnChange;
  ThxiDrawDayCellEvent OnDrawDayCell;
  ThxiDayClickEvent OnDayClick, OnDayDblClick;

 protected:
  virtual void LayoutTitle(ThxCanvas* Canvas, int& Top);
  virtual void DrawDateText(ThxCanvas* Canvas);
  virtual void LayoutDayHeader(ThxCanvas* Canvas, int& Top);
  virtual void LayoutDays(ThxCanvas* Canvas, int& Top);
  virtual void DrawDayCell(ThxCanvas& Canvas, int DayNumber);
  virtual void StopButtonTracking();
  virtual void StopDayTracking();
  virtual void TrackButtonHighlight(int X, int Y);
  virtual bool TrackButtonPress(int X, int Y);
  virtual bool SelectDayAt(int X, int Y);
  virtual void TrackTitleButton(int X, int Y, bool Pressed);
  virtual void ShowTitleMenu(TCellType CellType, const TRect& Rect);
  virtual void DoDrawDayCell(const TRect& Rect, int DayNum, bool Selected, bool NonMonth);
  virtual void DoDayClick(int ADay, int AMonth, int AYear);
  virtual void DoDayDblClick(int ADay, int AMonth, int AYear);
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void Resize() override;

  bool FCanSetToEdit = true;

 private:
  template <typename T>
  void Store(T& Field, T Value) {
    Field = Value;
    Invalidate();
  }
  // Only the selected day's cell shows these.
  template <typename T>
  void StoreSelected(T& Field, T Value) {
    Field = Value;
    InvalidateChildArea(FSelectedDayRect);
  }
  void InvalidateDayCell(int DayNumber);
  void SetAFont(TFont& Field, const TFont& Value);
  std::u16string TitleFormat() const;
  int GridLeft() const;
  bool CellAtPoint(int X, int Y, int& DayNumber) const;
  int MonthBevelPixels() const;
  void TimerTick();
  void ShowYearMenu(const TPoint& Point, int AYear);
  bool ButtonShown(int Index) const;
  void StepOfButton(int Index);
  void DoPaint(ThxCanvas& Canvas);

  QImage FGlyphs[4];
  bool FLockParentFontChange = false;
  bool FInSize = false;
  int FNewWidth = 0, FNewHeight = 0;
  TRect FCurrentTitleButtonRect;
  int FTitleButtonTracking = -1;
  bool FTitleButtonPressed = false;
  TPoint FYearPopupPoint;
  bool FAutoSize = false;
  TDateTime FDate = 0;
  bool FCanGetFocus = false;
  std::u16string FCustomDateFormat;
  TDateFormat FDateFormat = cfWindowsLong;
  TFont FDateFont;
  uint16_t FDay = 0;
  ThxiDayAlignment FDayAlignment = daCenter;
  TBevelCut FDayBevel = bvNone;
  int FDayBevelWidth = 1;
  TBorderStyle FDayBorderStyle = bsNone;
  TColor FDayColor;
  TFont FDayFont;
  TBevelCut FDayHeaderBevel = bvRaised;
  int FDayHeaderBevelWidth = 1;
  TColor FDayHeaderColor;
  TFont FDayHeaderFont;
  uint16_t FMonth = 1, FYear = 1;
  TBevelCut FMonthBevel = bvNone;
  int FMonthBevelWidth = 1;
  bool FNonMonthDays = false;
  TBevelCut FNonMonthDaysBevel = bvNone;
  int FNonMonthDaysBevelWidth = 1;
  TColor FNonMonthDaysColorBK;
  TColor FNonMonthDaysColorText = 0;
  bool FNonMonthDaysSelectable = false;
  bool FReadOnly = false;
  TColor FSaturdayTextColor = 0;
  int FStartofDayCells = 0;
  TBevelCut FSelectedDayBevel = bvRaised;
  int FSelectedDayBevelWidth = 1;
  TBorderStyle FSelectedDayBorderStyle = bsSingle;
  TColor FSelectedDayColor = 0xFF0000;
  TFont FSelectedDayFont;
  bool FShowButtonsFlat = false, FShowMonthButtons = true, FShowTitleButtons = true, FShowYearButtons = true;
  TColor FSundayTextColor = 0;
  TStartOfWeek FStartOfWeek = swSunday;
  bool FTabStop = false;
  bool FDayTracking = false, FButtonTracking = false;
  int FCellWidths = 0, FCellHeights = 0;
  TRect FDateRect, FDaysRect, FPrevMonthRect, FNextMonthRect, FPrevYearRect, FNextYearRect, FDayHeaderRect,
      FSelectedDayRect;
  // Previous month, next month, previous year, next year.
  bool FPressed[4] = {false, false, false, false};
  bool FHighlighted[4] = {false, false, false, false};
  int FTimerId = 0;
  int FUpdateCount = 0;
  bool FCtl3D = false;
  bool FParentCtl3D = true;
  bool FLockPaint = false;
  bool FEditing = false;
  uint16_t FOrgMonth = 0, FOrgDay = 0, FOrgYear = 0;
  uint16_t FLastMonth = 0, FLastYear = 0, FLastDay = 0;
  std::vector<TButtonWidthItem> FButtonWidths;
};

}  // namespace zv
