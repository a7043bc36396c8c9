/*
 * Implements a date edit whose text is split into numbered cells by a format string, with a
 * calendar that drops down from it. A map string runs beside the text with one letter per
 * character, so code that changes one must change the other by the same length. Keystrokes are
 * tried on copies of both, and an accepted result passes through the day, month and year setters,
 * which refresh dependent cells, the stored date and the calendar. A date picked in the calendar
 * comes back through the same setters. The edit format applies while the control has focus, the
 * display format otherwise.
 */
#include "DatBase.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "HX.DateFormat.h"
#include "HX.DateTime.h"
#include "HX.Messages.h"
#include "HX.SysUtils.h"
#include "Platform.VirtualKeys.h"

namespace zv {

namespace {

bool SameTextIgnoringCase(const std::u16string& A, const std::u16string& B) {
  return QString::fromStdU16String(A).compare(QString::fromStdU16String(B), Qt::CaseInsensitive) == 0;
}

bool StartsWithIgnoringCase(const std::u16string& Name, const std::u16string& Prefix) {
  return QString::fromStdU16String(Name).startsWith(QString::fromStdU16String(Prefix), Qt::CaseInsensitive);
}

// An empty string is refused, so an emptied number cell does not count as a number. Only the
// digits 0 to 9 pass, which is what Number relies on.
bool AllDigits(const std::u16string& S) {
  return !S.empty() && std::all_of(S.begin(), S.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// Expects text that AllDigits has accepted and that is short enough for an int, as neither is
// checked here. "012" gives 12 and an empty string gives 0.
int Number(const std::u16string& S) {
  int n = 0;
  for (char16_t c : S) n = n * 10 + (c - u'0');
  return n;
}

int CurrentYear() {
  int y = 0, m = 0, d = 0;
  DecodeDateSafe(DateControlsToday(), y, m, d);
  return y;
}

void TodayParts(uint16_t& Year, uint16_t& Month) {
  int y = 0, m = 0, d = 0;
  DecodeDateSafe(DateControlsToday(), y, m, d);
  Year = static_cast<uint16_t>(y);
  Month = static_cast<uint16_t>(m);
}

// The null result doubles as the test for "not a month name cell", so callers can look the table
// up and branch on it in one step.
const std::array<std::u16string, 12>* MonthNames(TCellType Type, const TDateNames& Names) {
  if (Type == ctMMM) return &Names.ShortMonthNames;
  if (Type == ctMMMM) return &Names.LongMonthNames;
  return nullptr;
}

const std::array<std::u16string, 7>* DayNames(TCellType Type, const TDateNames& Names) {
  if (Type == ctDDD) return &Names.ShortDayNames;
  if (Type == ctDDDD) return &Names.LongDayNames;
  return nullptr;
}

}  // namespace

// The line edit passes only single-unit key texts through WM_CHAR; a
// character outside the basic plane would reach it untouched and put the
// text out of step with its map, so its two halves are sent as WM_CHAR here.
class TDateEditPairFilter : public QObject {
 public:
  explicit TDateEditPairFilter(TCustomDateEditPlusNoBDE* AEdit) : FEdit(AEdit) {}
  // Returning true stops the event, so the line edit does not insert the pair a second time.
  // Everything other than a two-unit text starting with a high surrogate is left to the normal
  // route.
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() != QEvent::KeyPress) return false;
    const QString text = static_cast<QKeyEvent*>(Event)->text();
    if (text.size() != 2 || !text.at(0).isHighSurrogate()) return false;
    FEdit->Perform(WM_CHAR, text.at(0).unicode(), 1);
    FEdit->Perform(WM_CHAR, text.at(1).unicode(), 1);
    return true;
  }

 private:
  TCustomDateEditPlusNoBDE* FEdit;
};

// ---------------------------------------------------------------------------
// TCenturyOptions

void TCenturyOptions::SetYearsToLookAhead(int Value) {
  // The old value stays in place when the new one is refused.
  if (Value < 1 || Value > 99) throw EInvalidOperation("Years to look ahead should be between 1 and 99.");
  FYearsToLookAhead = Value;
}

// Picks the century for the two-digit part of FYear. With 20 years of look-ahead in 2024, 40 is 16
// years ahead and gives 20 (2040), while 50 is 26 ahead and gives 19 (1950). In 1995, 10 lies 85
// below 95, which reaches 100 - 20, so it gives 20 (2010).
int TCenturyOptions::Century() const {
  const int year = CurrentYear();
  const int c = year / 100;
  switch (FMethod) {
    case cmCurrent:
      return c;
    case cmFixed:
      return FFixed;
    case cmLookAhead: {
      const int d = year % 100, e = FYear % 100;
      if (e > d) return e - d > FYearsToLookAhead ? c - 1 : c;
      if (e < d) return d - e >= 100 - FYearsToLookAhead ? c + 1 : c;
      return c;
    }
  }
  return c;
}

// Writes the completed year back into FYear. Repeating the call is harmless because only the last
// two digits are used again: 50 becomes 1950, and 1950 is reduced to 50 before the century is
// added.
int TCenturyOptions::Year() {
  FYear = FYear % 100 + 100 * Century();
  return FYear;
}

// ---------------------------------------------------------------------------
// TCalendarOptions

TCalendarOptions::TCalendarOptions(TCustomDateEditPlusNoBDE* ADateEdit)
    : ThxiDropDownOptions(ADateEdit), FDateEdit(ADateEdit) {
  FontsFromEdit();
}

TDropDownCalendar* TCalendarOptions::Calendar() const { return FDateEdit ? FDateEdit->Calendar() : nullptr; }
TCustomCalendarEdit* TCalendarOptions::CalendarBase() const { return Calendar(); }

std::u16string TCalendarOptions::CustomDateFormat() const {
  return DateFormatString(FLook.DateFormat, FLook.CustomDateFormat);
}

void TCalendarOptions::SetCustomDateFormat(const std::u16string& Value) {
  FLook.CustomDateFormat = Value;
  // While the form is loading, the stored DateFormat must survive, so only a change made
  // afterwards switches the choice to custom.
  if (!FDateEdit || !FDateEdit->InState(csLoading)) FLook.DateFormat = cfCustom;
  if (TDropDownCalendar* c = Calendar()) c->SetCustomDateFormat(Value);
}

// Overwrites all four fonts with the edit's font, then makes the header bold and the selected day
// white. Fonts set individually before this call are lost.
void TCalendarOptions::FontsFromEdit() {
  const TFont font = FDateEdit ? FDateEdit->Font() : TFont();
  FLook.DateFont = FLook.DayFont = FLook.DayHeaderFont = FLook.SelectedDayFont = font;
  FLook.DayHeaderFont.Style |= fsBold;
  FLook.SelectedDayFont.Color = 0xFFFFFF;
}

void TCalendarOptions::SetParentFont(bool Value) {
  ThxiDropDownOptions::SetParentFont(Value);
  // Turning the parent font off keeps the fonts as they are; only turning it on copies them from
  // the edit again.
  if (!Value) return;
  FontsFromEdit();
  if (TDropDownCalendar* c = Calendar()) c->ParentFontChanged(FLook.DayFont);
}

void TCalendarOptions::SetCtl3DLow(bool Value) {
  ThxiDropDownOptions::SetCtl3DLow(Value);
  if (TDropDownCalendar* c = Calendar()) c->SetCtl3D(Value);
}

void TCalendarOptions::SetParentCtl3D(bool Value) {
  if (TDropDownCalendar* c = Calendar()) c->SetParentCtl3D(Value);
  ThxiDropDownOptions::SetParentCtl3D(Value);
}

// Copies the stored look into a calendar. DateFormat follows the custom format so that the stored
// choice is the last one set, and the fonts are left out while ParentFont is on.
void TCalendarOptions::ApplyLook(TCustomCalendarEdit& C) const {
  C.SetCustomDateFormat(FLook.CustomDateFormat);
  C.SetDateFormat(FLook.DateFormat);
  if (!ParentFont()) C.SetDateFont(FLook.DateFont);
  C.SetDayAlignment(FLook.DayAlignment);
  C.SetDayBevel(FLook.DayBevel);
  C.SetDayBevelWidth(FLook.DayBevelWidth);
  C.SetDayBorderStyle(FLook.DayBorderStyle);
  C.SetDayColor(FLook.DayColor);
  if (!ParentFont()) C.SetDayFont(FLook.DayFont);
  C.SetDayHeaderBevel(FLook.DayHeaderBevel);
  C.SetDayHeaderBevelWidth(FLook.DayHeaderBevelWidth);
  C.SetDayHeaderColor(FLook.DayHeaderColor);
  if (!ParentFont()) C.SetDayHeaderFont(FLook.DayHeaderFont);
  C.SetMonthBevel(FLook.MonthBevel);
  C.SetMonthBevelWidth(FLook.MonthBevelWidth);
  C.SetNonMonthDays(FLook.NonMonthDays);
  C.SetNonMonthDaysBevel(FLook.NonMonthDaysBevel);
  C.SetNonMonthDaysBevelWidth(FLook.NonMonthDaysBevelWidth);
  C.SetNonMonthDaysColorBK(FLook.NonMonthDaysColorBK);
  C.SetNonMonthDaysColorText(FLook.NonMonthDaysColorText);
  C.SetNonMonthDaysSelectable(FLook.NonMonthDaysSelectable);
  C.SetSaturdayTextColor(FLook.SaturdayTextColor);
  C.SetSelectedDayBevel(FLook.SelectedDayBevel);
  C.SetSelectedDayBevelWidth(FLook.SelectedDayBevelWidth);
  C.SetSelectedDayBorderStyle(FLook.SelectedDayBorderStyle);
  C.SetSelectedDayColor(FLook.SelectedDayColor);
  if (!ParentFont()) C.SetSelectedDayFont(FLook.SelectedDayFont);
  C.SetShowMonthButtons(FLook.ShowMonthButtons);
  C.SetShowTitleButtons(FLook.ShowTitleButtons);
  C.SetShowYearButtons(FLook.ShowYearButtons);
  C.SetShowButtonsFlat(FLook.ShowButtonsFlat);
  C.SetStartOfWeek(FLook.StartOfWeek);
  C.SetSundayTextColor(FLook.SundayTextColor);
}

void TCalendarOptions::ApplyToControl() {
  ThxiDropDownOptions::ApplyToControl();
  TDropDownCalendar* c = Calendar();
  if (!c) return;
  // The earlier value is saved, not assumed to be true, so a caller that had already switched the
  // flag off gets it back that way. The handler below restores it when a setter throws.
  const bool canSet = c->CanSetToEdit();
  c->SetCanSetToEdit(false);
  try {
    c->SetDayLow(FDateEdit->Day());
    c->SetMonthLow(FDateEdit->Month());
    c->SetYearLow(FDateEdit->Year());
    ApplyLook(*c);
  } catch (...) {
    c->SetCanSetToEdit(canSet);
    throw;
  }
  c->SetCanSetToEdit(canSet);
}

// ---------------------------------------------------------------------------
// TDropDownCalendar

TDropDownCalendar::TDropDownCalendar(ThxComponent* AOwner, TCustomDateEditPlusNoBDE* ADateEdit)
    : TCustomCalendarEdit(AOwner), FDateEdit(ADateEdit) {
  // The calendar must not take the focus by click or Tab: the edit would see a focus loss and
  // switch to its display format while the user is still choosing.
  Widget()->setFocusPolicy(Qt::NoFocus);
}

bool TDropDownCalendar::CanSelectDay() { return FDateEdit && FDateEdit->HasDayCell(); }

bool TDropDownCalendar::CanModify() { return !ReadOnly() && FDateEdit && FDateEdit->CanModify(); }

// Carries a picked date into the edit. Editing is switched on before the text changes, and
// OnChange runs after it, so a handler sees the new date. FDateEdit is null once FreeNow has run,
// and the call then does nothing.
void TDropDownCalendar::DoDateChanged() {
  if (!FDateEdit) return;
  FDateEdit->SetEditing(true);
  FDateEdit->TakeCalendarDate(*this);
  if (OnChange) OnChange(this);
  FDateEdit->SelectAll();
}

// The end of day tracking also closes the drop-down, so choosing a day with the mouse completes
// the choice.
void TDropDownCalendar::StopDayTracking() {
  TCustomCalendarEdit::StopDayTracking();
  if (FDateEdit) FDateEdit->CloseUp();
}

// The edit may let go of the calendar from within one of the calendar's own messages. FDepth is
// above zero then, and the object must outlive that call, so the request is only noted and WndProc
// carries it out.
void TDropDownCalendar::Release() {
  if (FDepth > 0) {
    FWantDestroy = true;
    return;
  }
  FreeNow();
}

void TDropDownCalendar::FreeNow() {
  // FWantDestroy can still be set at this point. Clearing FCanDestroy keeps a message that arrives
  // before the timer fires from scheduling a second delete, and clearing FDateEdit cuts the way
  // back to the edit.
  FCanDestroy = false;
  FDateEdit = nullptr;
  Widget()->hide();
  // Qt may still be delivering an event to this window (its activation,
  // the message just ended): the memory is given back on the next turn of
  // the event loop, when nothing of Qt's refers to the window any more.
  QTimer::singleShot(0, qApp, [this] { delete this; });
}

// Messages can nest, so FDepth counts the calls in progress and only the outermost one may free
// the object. Nothing may touch members after FreeNow.
void TDropDownCalendar::WndProc(TMessage& Message) {
  ++FDepth;
  try {
    TCustomCalendarEdit::WndProc(Message);
  } catch (...) {
    --FDepth;
    throw;
  }
  --FDepth;
  if (FDepth == 0 && FWantDestroy && FCanDestroy) FreeNow();
}

// ---------------------------------------------------------------------------
// TCustomDateEditPlusNoBDE

TCustomDateEditPlusNoBDE::TCustomDateEditPlusNoBDE(ThxComponent* AOwner) : ThxiCustomEdit(AOwner) {
  // Selection is handled cell by cell here, so the base's automatic select-all is switched off.
  SetAutoSelectAll(false);
  SetButtonStyle(bsCalendar);
  FCurrentCell = 1;
  FCurrentFormat = DateFormatString(cfWindowsShort, u"");
  FCalendarOptions = std::make_unique<TCalendarOptions>(this);
  FCenturyOptions = std::make_unique<TCenturyOptions>();
  FPairFilter = std::make_unique<TDateEditPairFilter>(this);
  EditWidget()->installEventFilter(FPairFilter.get());
  // Runs last in order to work out which kinds of cell the edit format has and to leave the
  // control blank.
  ClearDate();
}

TCustomDateEditPlusNoBDE::~TCustomDateEditPlusNoBDE() {
  Destroying();
  EditWidget()->removeEventFilter(FPairFilter.get());
  // The calendar goes through Release because the smart pointer would delete it at once, even in
  // the middle of one of its messages.
  FreeDropDownControl();
}

// The formats are known only now, so the cell flags are worked out again from them. This also
// leaves the control blank, whatever date it held before.
void TCustomDateEditPlusNoBDE::Loaded() {
  ClearDate();
  ApplyDisplayFormat();
  ThxiCustomEdit::Loaded();
}

std::u16string TCustomDateEditPlusNoBDE::EffectiveEditFormat() const {
  switch (FEditFormat) {
    case efCustom:
      return FCustomEditFormat;
    case efWindowsLong:
      return DateFormatString(cfWindowsLong, u"");
    case efWindowsShort:
      return DateFormatString(cfWindowsShort, u"");
  }
  return FCustomEditFormat;
}

std::u16string TCustomDateEditPlusNoBDE::EffectiveDisplayFormat() const {
  switch (FDisplayFormat) {
    case dfCustom:
      return FCustomDisplayFormat;
    case dfEditFormat:
      return EffectiveEditFormat();
    case dfWindowsLong:
      return DateFormatString(cfWindowsLong, u"");
    case dfWindowsShort:
      return DateFormatString(cfWindowsShort, u"");
  }
  return EffectiveEditFormat();
}

void TCustomDateEditPlusNoBDE::SetDisplayFormat(TDisplayFormat Value) {
  FDisplayFormat = Value;
  // A focused control shows the edit format, so the new display format waits until the focus
  // leaves. Loading and designing count as unfocused.
  if (InState(csLoading) || InState(csDesigning) || !Focused()) ApplyDisplayFormat();
}

// Without focus the edit format is visible only when the display format is set to follow it; in
// other cases the text needs no rebuild yet.
void TCustomDateEditPlusNoBDE::SetEditFormat(TEditFormat Value) {
  FEditFormat = Value;
  if (Focused() && !InState(csLoading) && !InState(csDesigning))
    ApplyEditFormat();
  else if (FDisplayFormat == dfEditFormat)
    ApplyDisplayFormat();
}

void TCustomDateEditPlusNoBDE::SetCustomDisplayFormat(const std::u16string& Value) {
  FCustomDisplayFormat = Value;
  // Supplying a custom format also selects it. During loading the separately stored choice must
  // not be overridden.
  if (!InState(csLoading)) SetDisplayFormat(dfCustom);
}

void TCustomDateEditPlusNoBDE::SetCustomEditFormat(const std::u16string& Value) {
  FCustomEditFormat = Value;
  if (!InState(csLoading)) SetEditFormat(efCustom);
}

void TCustomDateEditPlusNoBDE::ResetDateFormat() {
  // Rebuilding the text can raise a change notification, and a handler that sets the date would
  // come back here. The flag ends that loop.
  if (FInResetDateFormat) return;
  FInResetDateFormat = true;
  const bool display = !Focused() || InState(csLoading) || InState(csDesigning);
  const std::u16string format = display ? EffectiveDisplayFormat() : EffectiveEditFormat();
  // An unchanged format is skipped, which avoids rewriting the text and notifying for nothing.
  if (format != FCurrentFormat) ApplyFormat(format);
  FInResetDateFormat = false;
}

void TCustomDateEditPlusNoBDE::ApplyFormat(const std::u16string& Format) {
  FCurrentFormat = Format;
  // A blank control has no cells to rewrite; the new format is used once a value arrives.
  if (IsBlank()) return;
  // One notification for the rebuilt text, none for the empty one between.
  const bool allowOnChange = AllowOnChange();
  SetAllowOnChange(false);
  try {
    // With text and map both empty every cell counts as missing, so SetCells writes the whole
    // value in the new format instead of patching the old layout.
    FFormatMap.clear();
    SetTextLow(u"");
    SetCells(FMonth, FDay, FYear);
  } catch (...) {
    SetAllowOnChange(allowOnChange);
    throw;
  }
  SetAllowOnChange(allowOnChange);
  if (allowOnChange) Change();
}

// Writes a whole date at once. All three fields are stored before the single setters run, because
// those check the complete date: going from 31 January to 15 February one part at a time would
// pass through 31 February.
void TCustomDateEditPlusNoBDE::SetCells(uint16_t AMonth, uint16_t ADay, uint16_t AYear) {
  std::u16string text = Text(), map = FFormatMap;
  // When the lengths differ the map no longer says which character belongs to which cell, so both
  // are dropped and rebuilt.
  if (map.size() != text.size()) text.clear(), map.clear();
  FMonth = AMonth;
  FDay = ADay;
  FYear = AYear;
  // Missing cells are written from the whole value first, so that every
  // class then finds its cells.
  FillMissingCells(text, map, FCurrentFormat, FYear, FMonth, FDay);
  if (ADay <= 31) SetDayLow(text, map, ADay, FCurrentFormat);
  if (AMonth <= 12) SetMonthLow(text, map, AMonth, FCurrentFormat);
  SetYearLow(text, map, AYear, FCurrentFormat);
  FFormatMap = map;
  SetTextLow(text);
  DoSetIsBlankLow(false);
}

// The stored date moves only when the three parts form a real date. For 31 February FDate keeps
// its earlier value while FDay and FMonth hold what was entered, and CurrentDateValid reports
// false. Zero is accepted and stands for a day not yet entered.
void TCustomDateEditPlusNoBDE::SetDayLow(std::u16string& Text, std::u16string& Map, uint16_t ADay,
                                         const std::u16string& Format) {
  if (ADay >= 32) return;
  if (DatUtils::IsValidDate(FYear, FMonth, ADay)) {
    try {
      FDate = DatUtils::EncodeDateKeepTime(FYear, FMonth, ADay, FDate);
    } catch (...) {
    }
  }
  FDay = ADay;
  UpdateDayCells(Text, Map, Format, FLockedCell, FYear, FMonth, FDay);
  // The weekday depends on all three parts, so each of the three setters refreshes it. FLockedCell
  // names the cell being typed in; it is 0 otherwise, which matches no cell because cells count
  // from 1.
  UpdateWeekdayCells(Text, Map, Format, FLockedCell, FYear, FMonth, FDay, FCalendarOptions->StartOfWeek() + 1);
  if (FCalendar) FCalendar->SetDayLow(ADay);
}

// Works as SetDayLow does, with 0 for a month not yet entered. Values above 12 change nothing.
void TCustomDateEditPlusNoBDE::SetMonthLow(std::u16string& Text, std::u16string& Map, uint16_t AMonth,
                                           const std::u16string& Format) {
  if (AMonth > 12) return;
  if (DatUtils::IsValidDate(FYear, AMonth, FDay)) {
    try {
      FDate = DatUtils::EncodeDateKeepTime(FYear, AMonth, FDay, FDate);
    } catch (...) {
    }
  }
  FMonth = AMonth;
  UpdateMonthCells(Text, Map, Format, FLockedCell, FYear, FMonth, FDay);
  UpdateWeekdayCells(Text, Map, Format, FLockedCell, FYear, FMonth, FDay, FCalendarOptions->StartOfWeek() + 1);
  if (FCalendar) FCalendar->SetMonthLow(AMonth);
}

void TCustomDateEditPlusNoBDE::SetYearLow(std::u16string& Text, std::u16string& Map, uint16_t AYear,
                                          const std::u16string& Format) {
  if (DatUtils::IsValidDate(AYear, FMonth, FDay)) {
    try {
      FDate = DatUtils::EncodeDateKeepTime(AYear, FMonth, FDay, FDate);
    } catch (...) {
    }
  }
  FYear = AYear;
  UpdateYearCells(Text, Map, Format, FLockedCell, FYear, FMonth, FDay);
  UpdateWeekdayCells(Text, Map, Format, FLockedCell, FYear, FMonth, FDay, FCalendarOptions->StartOfWeek() + 1);
  if (FCalendar) FCalendar->SetYearLow(AYear);
}

void TCustomDateEditPlusNoBDE::SetDate(TDateTime Value) {
  // The format in force is settled first so that the cells are written in it once.
  ResetDateFormat();
  int y = 0, m = 0, d = 0;
  DecodeDateSafe(Value, y, m, d);
  FDate = Value;
  SetCells(static_cast<uint16_t>(m), static_cast<uint16_t>(d), static_cast<uint16_t>(y));
}

// Rewrites the cells of one kind: 0 for day, 1 for month, 2 for year. On blank text the other
// cells are filled from the stored parts first. A day above 31 or a month above 12 leaves its part
// unchanged, though the text is still written back and the control no longer counts as blank.
void TCustomDateEditPlusNoBDE::WriteClassIntoText(int Which, uint16_t Value) {
  std::u16string text = Text(), map = FFormatMap;
  if (map.size() != text.size()) text.clear(), map.clear();
  FillMissingCells(text, map, FCurrentFormat, FYear, FMonth, FDay);
  if (Which == 0 && Value <= 31) SetDayLow(text, map, Value, FCurrentFormat);
  if (Which == 1 && Value <= 12) SetMonthLow(text, map, Value, FCurrentFormat);
  if (Which == 2) SetYearLow(text, map, Value, FCurrentFormat);
  FFormatMap = map;
  SetText(text);
  DoSetIsBlankLow(false);
}

void TCustomDateEditPlusNoBDE::SetDay(uint16_t Value) {
  WriteClassIntoText(0, Value);
  SelectAll();
}

void TCustomDateEditPlusNoBDE::SetMonth(uint16_t Value) {
  WriteClassIntoText(1, Value);
  SelectAll();
}

void TCustomDateEditPlusNoBDE::SetYear(uint16_t Value) {
  WriteClassIntoText(2, Value);
  SelectAll();
}

// Only parts that have a cell are taken. With a format of month and year, the calendar's day is
// ignored and the stored day remains.
void TCustomDateEditPlusNoBDE::TakeCalendarDate(TCustomCalendarEdit& C) {
  if (FDayCell) WriteClassIntoText(0, C.Day());
  if (FMonthCell) WriteClassIntoText(1, C.Month());
  if (FYearCell) WriteClassIntoText(2, C.Year());
}

// Blanks the control and works out afresh which parts the edit format contains.
void TCustomDateEditPlusNoBDE::ClearDate() {
  // Drops the date and keeps the time of day as a positive fraction: 45000.75 becomes 0.75, and
  // -2.25 becomes 0.25.
  FDate = std::fabs(FDate - std::trunc(FDate));
  const std::u16string format = EffectiveEditFormat();
  FMonthCell = FDayCell = FYearCell = false;
  const int cells = CellCount(format, u"");
  for (int i = 1; i <= cells; ++i) {
    const TCellType type = CellType(i, format);
    FMonthCell |= IsMonthCell(type);
    // A weekday cell counts as a day cell because typing a weekday name changes the day.
    FDayCell |= IsDayCell(type) || IsWeekdayCell(type);
    FYearCell |= IsYearCell(type);
  }
  uint16_t year, month;
  TodayParts(year, month);
  // Parts with a cell become 0, meaning not yet entered. Parts without one get a usable default,
  // as the user has no way to enter them: a format of month and year keeps day 1, so the two typed
  // parts can still make a valid date.
  FMonth = FMonthCell ? 0 : (FMonth == 0 ? month : FMonth);
  FDay = FDayCell ? 0 : (FDay == 0 ? 1 : FDay);
  FYear = FYearCell ? 0 : (FYear == 0 ? year : FYear);
  // The base version is called directly because this class's own override calls ClearDate for
  // true, which would recurse without end.
  ThxiCustomEdit::DoSetIsBlankLow(true);
  FFormatMap.clear();
  SetTextLow(u"");
}

void TCustomDateEditPlusNoBDE::DoSetIsBlankLow(bool Value) {
  if (Value)
    ClearDate();
  else
    ThxiCustomEdit::DoSetIsBlankLow(false);
}

// Zero and empty text both mean the first cell. The -1 that SelectCell stores for a selection of
// everything is passed on as it is.
int TCustomDateEditPlusNoBDE::CurrentCell() const {
  if (FCurrentCell == 0 || Text().empty()) return 1;
  return FCurrentCell;
}

// Selects cell N and remembers it. -1 selects everything, 0 means the last cell and a number past
// the end wraps to the first.
void TCustomDateEditPlusNoBDE::SelectCell(int N) {
  const std::u16string text = Text();
  if (N == -1) {
    SelectAll();
    FCurrentCell = -1;
    return;
  }
  const int count = CellCount(FCurrentFormat, FFormatMap);
  if (N == 0) N = count;
  if (N > count) N = 1;
  // Cell positions count from 1 and include the end, while selections count from 0: a cell from 4
  // to 5 becomes SelectRange(3, 2). A start below 1 means the cell has no place in the text, and
  // the caret goes to the end.
  const int start = CellStart(N, text, FFormatMap), end = CellEnd(N, text, FFormatMap);
  if (start >= 1)
    SelectRange(start - 1, std::max(0, end - start + 1));
  else
    SelectRange(static_cast<int>(text.size()), 0);
  FCurrentCell = N;
}

bool TCustomDateEditPlusNoBDE::AllSelected() const {
  const std::u16string text = Text();
  return !text.empty() && SelStart() == 0 && SelLength() == static_cast<int>(text.size());
}

bool TCustomDateEditPlusNoBDE::CurrentDateValid() const { return DatUtils::IsValidDate(FYear, FMonth, FDay); }

// ---------------------------------------------------------------------------
// Cell rules

bool TCustomDateEditPlusNoBDE::IsLoneZero(const std::u16string& S, TCellType Type) const {
  // A single 0 is no valid day or month, but it has to be let through as the first key of 05.
  return (Type == ctM || Type == ctMM || Type == ctD || Type == ctDD || IsYearCell(Type)) && S == u"0";
}

// Decides whether a cell's text can stand as its value. Names must match in full, which is why
// typed letters are completed before this check. A year may have one to four digits, so it is
// valid while still being typed. Separators fall through to false and are handled apart by
// TypeCharacters.
bool TCustomDateEditPlusNoBDE::IsValidCellText(int Cell, const std::u16string& S, TCellType Type) const {
  const TDateNames names = SystemDateNames();
  if (auto* months = MonthNames(Type, names))
    return std::any_of(months->begin(), months->end(), [&](const auto& n) { return SameTextIgnoringCase(S, n); });
  if (auto* days = DayNames(Type, names))
    return std::any_of(days->begin(), days->end(), [&](const auto& n) { return SameTextIgnoringCase(S, n); });
  if (Type == ctText) return SameTextIgnoringCase(S, FormatCellText(Cell, FCurrentFormat));
  if (Type == ctM || Type == ctMM) return AllDigits(S) && S.size() <= 2 && Number(S) >= 1 && Number(S) <= 12;
  if (Type == ctD || Type == ctDD) return AllDigits(S) && S.size() <= 2 && Number(S) >= 1 && Number(S) <= 31;
  if (IsYearCell(Type)) return AllDigits(S) && S.size() <= 4;
  return false;
}

// Turns cell text into a number: names give their place in the table counted from 1, and anything
// unrecognised gives 0.
int TCustomDateEditPlusNoBDE::ParseCellValue(int, TCellType Type, const std::u16string& S) {
  const TDateNames names = SystemDateNames();
  if (auto* months = MonthNames(Type, names)) {
    for (int i = 0; i < 12; ++i)
      if (SameTextIgnoringCase(S, (*months)[i])) return i + 1;
    return 0;
  }
  if (auto* days = DayNames(Type, names)) {
    for (int i = 0; i < 7; ++i)
      if (SameTextIgnoringCase(S, (*days)[i])) return i + 1;
    return 0;
  }
  if (!AllDigits(S)) return 0;
  const int n = Number(S);
  if (!IsYearCell(Type)) return n;
  // The typed year must be stored before Year is called, as the century is chosen from it. Only
  // values below 100 are expanded, so 202 on the way to 2024 stays 202.
  FCenturyOptions->SetStoredYear(n);
  return n < 100 ? FCenturyOptions->Year() : n;
}

// Completes the cell from the characters between its start and the caret. The first match in table
// order wins: with English names "J" gives January, "Ju" June and "Jul" July. Without a match the
// typed text is kept, and the caller's check then rejects it.
void TCustomDateEditPlusNoBDE::AutoCompleteCell(int Cell, std::u16string& Text, int Position,
                                                std::u16string& Map) {
  const TCellType type = CellType(Cell, FCurrentFormat);
  const int start = CellStart(Cell, Text, Map);
  if (start < 1 || Position < start) return;
  const std::u16string prefix = Text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(Position - start + 1));
  std::u16string completed;
  const TDateNames names = SystemDateNames();
  if (auto* months = MonthNames(type, names)) {
    for (const auto& n : *months)
      if (StartsWithIgnoringCase(n, prefix)) {
        completed = n;
        break;
      }
  } else if (auto* days = DayNames(type, names)) {
    for (const auto& n : *days)
      if (StartsWithIgnoringCase(n, prefix)) {
        completed = n;
        break;
      }
  } else if (type == ctText) {
    completed = FormatCellText(Cell, FCurrentFormat);
  }
  if (completed.empty()) return;
  const int end = CellEnd(Cell, Text, Map);
  const size_t at = static_cast<size_t>(start - 1), length = static_cast<size_t>(std::max(0, end - start + 1));
  // The whole cell is replaced, including what stood after the caret, and the map gets the same
  // number of letters.
  Text.replace(at, length, completed);
  Map.erase(at, length);
  InsertMapLetters(type, Map, start, static_cast<int>(completed.size()));
}

// ---------------------------------------------------------------------------
// Typing

void TCustomDateEditPlusNoBDE::InsertTypedChars(int Cell, std::u16string& Text, std::u16string& Map, int SelStart,
                                                int SelLength, const std::u16string& Chars, int& Caret) {
  // Replaces the selection in both strings alike, giving the new characters the letter of the cell
  // they are typed into, and only then completes names, since completion finds the cell through
  // the map.
  Text.replace(static_cast<size_t>(SelStart), static_cast<size_t>(SelLength), Chars);
  Map.erase(static_cast<size_t>(SelStart), static_cast<size_t>(SelLength));
  InsertMapLetters(CellType(Cell, FCurrentFormat), Map, SelStart + 1, static_cast<int>(Chars.size()));
  Caret = SelStart + static_cast<int>(Chars.size());
  AutoCompleteCell(Cell, Text, Caret, Map);
}

// Tries a keystroke in the current cell and, if it does not fit there, in the cells that follow.
// The control keeps its text until a result is accepted. With a day "4", typing 5 would make 45,
// so the 5 goes into the month cell that follows.
void TCustomDateEditPlusNoBDE::TypeCharacters(const std::u16string& Chars) {
  const std::u16string oldText = Text();
  std::u16string text = oldText, map = FFormatMap;
  if (map.size() != text.size()) text.clear(), map.clear();
  int selStart = SelStart(), selLength = SelLength();
  const bool all = AllSelected();
  if (all) {
    // Typing over the whole text starts the value again at the first cell.
    text.clear();
    map.clear();
    selStart = selLength = 0;
    FCurrentCell = 1;
  } else if (map.substr(static_cast<size_t>(selStart), static_cast<size_t>(selLength)).find(u':') !=
             std::u16string::npos) {
    // A selection whose map contains ':' spans a part that typing may not replace, so the key is
    // refused.
    MessageBeep(0);
    return;
  }
  int cell = CurrentCell();
  int caret = 0;
  std::u16string newText = text, newMap = map;
  InsertTypedChars(cell, newText, newMap, selStart, selLength, Chars, caret);
  TCellType type = CellType(cell, FCurrentFormat);
  std::u16string cellText = CellText(cell, newText, newMap);
  if (!(IsLoneZero(cellText, type) || IsValidCellText(cell, cellText, type))) {
    // The key may only move on to a later cell if the current one is already complete. After a
    // lone 0 in the day cell, neither a separator nor a digit for the next cell is accepted. A
    // literal text cell is the exception: the search steps back and passes it again.
    if (!IsValidCellText(cell, CellText(cell, text, map), type)) {
      if (type != ctText || cell <= 1) {
        MessageBeep(0);
        return;
      }
      --cell;
    }
    const TCellType nextType = CellType(cell + 1, FCurrentFormat);
    // Typing the separator itself, such as the slash in 12/05, inserts nothing and only moves the
    // selection past it.
    if (nextType == ctSeparator && FormatCellText(cell + 1, FCurrentFormat).find(Chars) != std::u16string::npos) {
      int next = cell, start = 0, length = 0;
      AdvancePastLiterals(next, text, map, start, length, FCurrentFormat, false);
      FFormatMap = map;
      SetTextLow(text);
      FCurrentCell = next;
      SelectRange(start, length);
      return;
    }
    bool accepted = false;
    while (cell < CellCount(FCurrentFormat, u"")) {
      // Each attempt starts again from the last good text, so a rejected insertion leaves no
      // trace.
      newText = text;
      newMap = map;
      int next = cell, start = 0, length = 0;
      AdvancePastLiterals(next, newText, newMap, start, length, FCurrentFormat, false);
      if (next > CellCount(FCurrentFormat, u"")) break;
      InsertTypedChars(next, newText, newMap, start, length, Chars, caret);
      type = CellType(next, FCurrentFormat);
      cellText = CellText(next, newText, newMap);
      cell = next;
      if (IsLoneZero(cellText, type) || IsValidCellText(next, cellText, type)) {
        accepted = true;
        break;
      }
      // Only a literal cell may be passed over, and its text is kept for the next attempt. The
      // first value cell that refuses the key ends the search.
      if (type != ctText) break;
      text = newText;
      map = newMap;
    }
    if (!accepted) {
      MessageBeep(0);
      return;
    }
    FCurrentCell = cell;
  } else {
    FCurrentCell = cell;
  }
  // Switched on only after acceptance, so a refused key does not mark the control as edited.
  SetEditing(true);
  ApplyTypedText(newText, newMap, caret);
  ThxiCustomEdit::DoSetIsBlankLow(false);
  if (AutoDropDown() == adChanged) DropDown(dsChanged);
}

// Stores the typed cell's value and refreshes the cells that depend on it. FCurrentCell must
// already name the typed cell, because the value is read from there.
void TCustomDateEditPlusNoBDE::ApplyTypedText(std::u16string AText, std::u16string AMap, int Caret) {
  const int cell = CurrentCell();
  const TCellType type = CellType(cell, FCurrentFormat);
  const int startBefore = CellStart(cell, AText, AMap);
  // The setters below pass this number on with each refresh. It has to return to 0 on every way
  // out, or later updates would still treat the cell as being typed in.
  FLockedCell = cell;
  try {
    const int value = ParseCellValue(cell, type, CellText(cell, AText, AMap));
    if (IsMonthCell(type)) {
      SetMonthLow(AText, AMap, static_cast<uint16_t>(value), FCurrentFormat);
    } else if (type == ctD || type == ctDD) {
      SetDayLow(AText, AMap, static_cast<uint16_t>(value), FCurrentFormat);
    } else if (IsYearCell(type)) {
      SetYearLow(AText, AMap, static_cast<uint16_t>(value), FCurrentFormat);
    } else if (IsWeekdayCell(type)) {
      // A weekday name can move the date across a month or year boundary, so the new date is
      // worked out in copies and stored through all three setters.
      uint16_t y = FYear, m = FMonth, d = FDay;
      if (WriteWeekdayCells(AText, AMap, FCurrentFormat, value, FCalendarOptions->StartOfWeek() + 1, FLockedCell,
                            y, m, d)) {
        SetYearLow(AText, AMap, y, FCurrentFormat);
        SetMonthLow(AText, AMap, m, FCurrentFormat);
        SetDayLow(AText, AMap, d, FCurrentFormat);
      }
    }
  } catch (...) {
    FLockedCell = 0;
    throw;
  }
  FLockedCell = 0;
  FFormatMap = AMap;
  SetTextLow(AText);
  // Refreshing can change the length of cells further left. When "Friday 5" becomes "Wednesday 5",
  // the day cell moves from position 8 to 11 and the caret must move 3 along with it.
  Caret += CellStart(cell, AText, AMap) - startBefore;
  const int cellEnd = CellEnd(cell, AText, AMap);
  // The completed rest of the cell stays selected so that the next key replaces it. After "J"
  // becomes January the caret is 1 and the cell ends at 7, so the six letters "anuary" are
  // selected.
  if (Caret < cellEnd)
    SelectRange(Caret, cellEnd - Caret);
  else
    SelectRange(Caret, 0);
}

// Deletes nothing: it extends the selection one character to the left within the cell, so the next
// key types over it. With "uary" selected in January, the selection grows to "nuary". Once the
// whole cell is selected, or the text is empty, it moves to the end of the previous cell that is
// not a separator.
void TCustomDateEditPlusNoBDE::BackspaceKey() {
  const std::u16string text = Text();
  const int cell = CurrentCell();
  const int start = CellStart(cell, text, FFormatMap), end = CellEnd(cell, text, FFormatMap);
  const bool wholeCell = start >= 1 && SelStart() == start - 1 && SelLength() == end - start + 1;
  if (wholeCell || text.empty()) {
    int prev = cell;
    const int count = CellCount(FCurrentFormat, FFormatMap);
    // Limited to one round, so a format made only of separators cannot keep the loop running.
    for (int i = 0; i < count; ++i) {
      prev = prev <= 1 ? count : prev - 1;
      if (CellType(prev, FCurrentFormat) != ctSeparator) break;
    }
    FCurrentCell = prev;
    SelectRange(std::max(0, CellEnd(prev, text, FFormatMap)), 0);
    return;
  }
  const int selStart = SelStart(), selEnd = SelStart() + SelLength();
  const int newStart = std::max(start - 1, selStart - 1);
  SelectRange(newStart, std::min(end, std::max(selEnd, newStart)) - newStart);
}

void TCustomDateEditPlusNoBDE::MoveCell(bool Forward) {
  const std::u16string text = Text();
  const int count = CellCount(FCurrentFormat, FFormatMap);
  if (count == 0) return;
  // With everything selected, 0 going forward and 2 going back both lead to cell 1.
  int cell = AllSelected() ? (Forward ? 0 : 2) : CellAtPosition(text, FFormatMap, SelStart() + 1);
  for (int i = 0; i < count; ++i) {
    cell += Forward ? 1 : -1;
    if (cell < 1) cell = count;
    if (cell > count) cell = 1;
    if (CellType(cell, FCurrentFormat) != ctSeparator) break;
  }
  SelectCell(cell);
}

// With everything selected it blanks the control, if that is allowed. Otherwise it removes the
// selection, or one character, but only if the cell stays valid: "12" may become "2", while
// removing the only digit, or a letter of a month name, just beeps.
void TCustomDateEditPlusNoBDE::DeleteKey() {
  if (!CanModify()) return;
  if (AllSelected()) {
    if (!CanSetToBlank()) {
      MessageBeep(0);
      return;
    }
    SetEditing(true);
    ClearDate();
    SelectCell(1);
    Change();
    if (AutoDropDown() == adChanged) DropDown(dsChanged);
    return;
  }
  std::u16string text = Text(), map = FFormatMap;
  int selStart = SelStart(), selLength = std::max(1, SelLength());
  if (selStart >= static_cast<int>(text.size())) {
    MessageBeep(0);
    return;
  }
  selLength = std::min(selLength, static_cast<int>(text.size()) - selStart);
  text.erase(static_cast<size_t>(selStart), static_cast<size_t>(selLength));
  map.erase(static_cast<size_t>(selStart), static_cast<size_t>(selLength));
  const int cell = CurrentCell();
  if (IsValidCellText(cell, CellText(cell, text, map), CellType(cell, FCurrentFormat))) {
    SetEditing(true);
    ApplyTypedText(text, map, selStart);
    ThxiCustomEdit::DoSetIsBlankLow(false);
    if (AutoDropDown() == adChanged) DropDown(dsChanged);
  } else {
    MessageBeep(0);
  }
}

// Setting Key to 0 keeps the key from the line edit. Home and End are left to it and only the cell
// number is updated here; arrows with Shift also go through, so a selection can be extended.
void TCustomDateEditPlusNoBDE::KeyDown(uint16_t& Key, TShiftState Shift) {
  ThxiCustomEdit::KeyDown(Key, Shift);
  const bool shift = (Shift & platform::ssShift) != 0, ctrl = (Shift & platform::ssCtrl) != 0;
  switch (Key) {
    case 0:
      return;
    case platform::VK_END:
      FCurrentCell = CellCount(FCurrentFormat, FFormatMap);
      return;
    case platform::VK_HOME:
      FCurrentCell = 1;
      return;
    case platform::VK_LEFT:
    case platform::VK_RIGHT:
      if (shift) return;
      MoveCell(Key == platform::VK_RIGHT);
      Key = 0;
      return;
    case platform::VK_DELETE:
      if (!shift) DeleteKey();
      // Also swallows Shift+Delete, which would cut text without updating the map.
      Key = 0;
      return;
    case platform::VK_INSERT:
      // Shift+Insert pastes, which would bypass the cells.
      if (shift) Key = 0;
      return;
    case 'V':
    case 'X':
      // Paste and cut would change the text while the map stayed as it was.
      if (ctrl) Key = 0;
      return;
    default:
      if (!CanModify()) Key = 0;
  }
}

void TCustomDateEditPlusNoBDE::KeyPress(char16_t& Key) {
  ThxiCustomEdit::KeyPress(Key);
  if (Key == 0) return;
  if (Key == 8) {
    // Allowed even when the value cannot be modified, because it changes only the selection.
    BackspaceKey();
    Key = 0;
    return;
  }
  if (Key < 32) return;
  const char16_t typed = Key;
  // The line edit must not insert the character itself: TypeCharacters updates text and map
  // together.
  Key = 0;
  if (!CanModify()) return;
  // A character outside the basic plane arrives as two halves; it is one keystroke.
  if (typed >= 0xD800 && typed <= 0xDBFF) {
    FPendingHighSurrogate = typed;
    return;
  }
  std::u16string chars(1, typed);
  if (typed >= 0xDC00 && typed <= 0xDFFF) {
    // A second half without a stored first half is dropped, as it makes no character.
    if (FPendingHighSurrogate == 0) return;
    chars.insert(chars.begin(), FPendingHighSurrogate);
  }
  FPendingHighSurrogate = 0;
  TypeCharacters(chars);
}

// A dragged selection is kept and only its cell is noted; a plain click selects the whole cell
// under the caret.
void TCustomDateEditPlusNoBDE::LeftButtonUp() {
  const std::u16string text = Text();
  if (SelLength() > 0) {
    FCurrentCell = CellAtPosition(text, FFormatMap, SelStart() + 1);
  } else {
    SelectCell(CellAtPosition(text, FFormatMap, CaretPos() + 1));
  }
}

// ---------------------------------------------------------------------------
// Focus, undo and the drop-down

void TCustomDateEditPlusNoBDE::StoreOriginal() {
  ThxiCustomEdit::StoreOriginal();
  FOrgMonth = FMonth;
  FOrgDay = FDay;
  FOrgYear = FYear;
  // Kept apart from the three parts because a blank control can hold default parts too.
  FOrgIsBlank = IsBlank();
}

void TCustomDateEditPlusNoBDE::UndoChanges() {
  if (FOrgIsBlank) {
    ClearDate();
  } else {
    SetCells(FOrgMonth, FOrgDay, FOrgYear);
  }
  SelectAll();
  SetEditing(false);
  FCurrentCell = 1;
}

void TCustomDateEditPlusNoBDE::FocusChanged(bool Entering) {
  ThxiCustomEdit::FocusChanged(Entering);
  if (Entering) {
    // Applying the format rewrites the text, so the cell is selected afterwards.
    ApplyEditFormat();
    SelectCell(1);
  } else {
    ApplyDisplayFormat();
    SelectAll();
  }
}

void TCustomDateEditPlusNoBDE::DoBadDate(TBadDateAction& Action) {
  if (OnBadDate) OnBadDate(this, Action);
}

// An invalid date is acted on only if it was edited and is not a permitted blank. The handler may
// abort, which returns the focus and skips the base's exit work, or may correct the date itself.
// The date is therefore checked again, and if it is still invalid the original value comes back,
// which is also the outcome without a handler.
void TCustomDateEditPlusNoBDE::DoExitCheck() {
  const bool blankAllowed = CanBeBlank();
  if ((!Text().empty() || !blankAllowed) && !CurrentDateValid() && Editing()) {
    TBadDateAction action = daContinue;
    DoBadDate(action);
    if (action == daAbort) {
      ReclaimFocus();
      return;
    }
    if (!CurrentDateValid()) UndoChanges();
  }
  ThxiCustomEdit::DoExitCheck();
}

void TCustomDateEditPlusNoBDE::CreateDropDownControl() {
  // Created without an owner, so this pointer alone is responsible for it. It must be assigned
  // before ApplyToControl, which finds the calendar through the edit.
  FCalendar = std::make_unique<TDropDownCalendar>(nullptr, this);
  FCalendar->Widget()->hide();
  FCalendar->BeginUpdate();
  FCalendarOptions->ApplyToControl();
  FCalendar->EndUpdate();
}

void TCustomDateEditPlusNoBDE::FreeDropDownControl() {
  if (!FCalendar) return;
  // Emptying the pointer first means the setters stop updating the calendar while it waits to be
  // deleted.
  TDropDownCalendar* calendar = FCalendar.release();
  calendar->Release();
}

void TCustomDateEditPlusNoBDE::CloseUp() {
  // A date still being edited in the calendar is taken over before the drop-down closes.
  if (FCalendar && FCalendar->Editing()) TakeCalendarDate(*FCalendar);
  ThxiCustomEdit::CloseUp();
}

void TCustomDateEditPlusNoBDE::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONUP:
      // The base goes first so that caret and selection are up to date when the cell is looked up.
      // Its handlers may have begun to destroy the control, hence the check that follows.
      ThxiCustomEdit::WndProc(Message);
      if (!InState(csDestroying)) LeftButtonUp();
      return;
    default:
      ThxiCustomEdit::WndProc(Message);
  }
}

}  // namespace zv
