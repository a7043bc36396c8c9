/*
 * Draws and runs a month calendar panel: a title with step buttons, a row of weekday names and a
 * grid of 42 day cells. FYear, FMonth and FDay hold what is shown, while FDate follows them when
 * together they form a valid date. Keys, buttons, day clicks and title menus change these through
 * the SetXxxLow setters, which repaint but do not notify, and then call DoDateChanged to report
 * the result. The three Layout methods run in a fixed order, once without a canvas to measure and
 * again with one to paint, and leave behind the rectangles and cell sizes that the mouse code
 * tests against.
 */
#include "DatCal.h"

#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "HX.DateFormat.h"
#include "HX.DateTime.h"
#include "HX.Messages.h"
#include "HX.ThemeColors.VCL.h"
#include "Platform.VirtualKeys.h"
#include "hxiBase.h"

namespace zv {

namespace {

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
// Colours hold blue in the high byte and red in the low one, so 0xFF0000 is blue.
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clBtnFace = SystemColor(COLOR_BTNFACE);
constexpr TColor clBtnShadow = SystemColor(COLOR_BTNSHADOW);
constexpr TColor clBtnHighlight = SystemColor(COLOR_BTNHIGHLIGHT);
constexpr TColor clWindowFrame = SystemColor(COLOR_WINDOWFRAME);
constexpr TColor clGrayText = SystemColor(17);

constexpr uintptr_t RepeatTimerId = 1;
// Milliseconds between steps while a title button is held, a little over five steps a second.
constexpr uint32_t RepeatInterval = 180;

// The sizes of the glyph strips the buttons were laid out for.
constexpr int MonthGlyphWidth = 20, MonthGlyphHeight = 10;
// LayoutTitle adds 10 to half the strip width and 8 to the height, so a month button is 20 by 18
// pixels and a year button 30 by 18.
constexpr int YearGlyphWidth = 40, YearGlyphHeight = 10;

// These values index FGlyphs, FPressed, FHighlighted and the rects arrays alike, and ButtonShown
// needs the two month buttons to come first. A reordering has to be made in all of them.
enum { btPrevMonth, btNextMonth, btPrevYear, btNextYear };

// The function-local static exists from its first use, so a clock can be set before anything else
// here has run. An empty function means the system time.
std::function<TDateTime()>& Clock() {
  static std::function<TDateTime()> clock;
  return clock;
}

void TodayParts(uint16_t& Year, uint16_t& Month, uint16_t& Day) {
  int y = 0, m = 0, d = 0;
  DecodeDateSafe(DateControlsToday(), y, m, d);
  Year = static_cast<uint16_t>(y);
  Month = static_cast<uint16_t>(m);
  Day = static_cast<uint16_t>(d);
}

// Right and bottom edges are outside, so two buttons that share an edge never both claim a point.
bool Contains(const TRect& R, int X, int Y) { return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom; }

// With bvNone the rectangle stays as it is. Otherwise Frame3D gets R by reference, and the callers
// go on to fill whatever is left in R.
void BevelFrame(ThxCanvas& Canvas, TRect& R, TBevelCut Bevel, int Width) {
  if (Bevel == bvNone) return;
  const bool raised = Bevel == bvRaised;
  Frame3D(Canvas, R, raised ? clBtnHighlight : clBtnShadow, raised ? clBtnShadow : clBtnHighlight, Width);
}

// Menu captions may carry an accelerator mark, which has to go before the text is compared with a
// month or weekday name.
std::u16string WithoutFirstAmpersand(std::u16string S) {
  const size_t at = S.find(u'&');
  if (at != std::u16string::npos) S.erase(at, 1);
  return S;
}

bool SameTextIgnoringCase(const std::u16string& A, const std::u16string& B) {
  return QString::fromStdU16String(A).compare(QString::fromStdU16String(B), Qt::CaseInsensitive) == 0;
}

}  // namespace

// The time of day is cut off, so the result is a whole day number whichever clock supplied it.
TDateTime DateControlsToday() {
  if (Clock()) return std::floor(Clock()());
  return std::floor(NowSafe());
}

// Passing an empty function brings back the system time.
void SetDateControlsClock(std::function<TDateTime()> AClock) { Clock() = std::move(AClock); }



// Gives the day number of the top left cell, where 0 and below count back into the previous month.
// c is the column of the 1st, with 0 standing for column 7. If the 1st is a Wednesday (4) and
// weeks start on Sunday (0), c is 4 and the result -2, so the cells run -2, -1, 0, 1. A Saturday
// gives c = 0 and -5, which puts the 1st in the seventh cell. An invalid month starts at 1.
int FirstCellDayOf(uint16_t Year, uint16_t Month, TStartOfWeek StartOfWeek) {
  const int weekday = DatUtils::WeekdayOfDate(Year, Month, 1);
  if (weekday == 0) return 1;
  const int c = (weekday - static_cast<int>(StartOfWeek) + 7) % 7;
  return c == 0 ? -5 : 2 - c;
}

// Ten years in a row with the given one fifth where the range allows: 2024 gives 2020 to 2029, 3
// gives 1 to 10, and 9999 gives 9990 to 9999.
std::vector<int> YearMenuYears(int Year) {
  // The unsigned year once wrapped below 1 when the menu was paged down.
  int first = std::clamp(Year - 4, 1, 9999 - 9);
  std::vector<int> years;
  for (int i = 0; i < 10; ++i) years.push_back(first + i);
  return years;
}

// ---------------------------------------------------------------------------

TCustomCalendarEdit::TCustomCalendarEdit(ThxComponent* AOwner) : ThxCustomPanel(AOwner) {
  SetBevelInner(bvRaised);
  SetBevelOuter(bvRaised);
  FCtl3D = false;
  FDayColor = clBtnFace;
  FDayHeaderColor = clBtnFace;
  FNonMonthDaysColorBK = clBtnFace;
  FNonMonthDaysColorText = clBlack;
  FSaturdayTextColor = clBlack;
  FSundayTextColor = clBlack;
  FSelectedDayColor = clBlue;
  // Month and year start at today, but no day is chosen here.
  uint16_t y, m, d;
  TodayParts(y, m, d);
  FMonth = m;
  FYear = y;
  FDateFormat = cfWindowsLong;
  FCustomDateFormat = DateFormatString(cfWindowsLong, u"");
  FDateFont = Font();
  FDayFont = Font();
  FDayHeaderFont = Font();
  FDayHeaderFont.Style |= fsBold;
  FSelectedDayFont = Font();
  FSelectedDayFont.Color = clWhite;
  SetColor(clBtnFace);
  // The inherited tab stop is remembered before it is turned off, so that SetCanGetFocus(true) can
  // bring it back.
  FTabStop = TabStop();
  SetTabStop(false);
  const char* names[4] = {"DateEditPrevMonth", "DateEditNextMonth", "DateEditPrevYear", "DateEditNextYear"};
  for (int i = 0; i < 4; ++i)
    FGlyphs[i] = DateGlyph(names[i], i < 2 ? MonthGlyphWidth : YearGlyphWidth, i < 2 ? MonthGlyphHeight : YearGlyphHeight);
  // Set directly because SetAutoSize would also reset the alignment; the one layout below then
  // covers everything set above.
  FAutoSize = true;
  UpdateLayout();
}

TCustomCalendarEdit::~TCustomCalendarEdit() {
  Destroying();
  // The handle is asked for only if a window exists, since a timer needs one anyway.
  if (FTimerId != 0 && HandleAllocated()) KillTimer(Handle(), RepeatTimerId);
}

// Calls nest, and a surplus EndUpdate does not take the count below zero. While the count is above
// zero the Layout methods still compute positions but draw nothing of the title, header or days.
void TCustomCalendarEdit::EndUpdate() {
  if (FUpdateCount > 0) --FUpdateCount;
  if (FUpdateCount == 0) Invalidate();
}

std::u16string TCustomCalendarEdit::TitleFormat() const { return DateFormatString(FDateFormat, FCustomDateFormat); }

// A bevel width that is set but not shown takes no room.
int TCustomCalendarEdit::MonthBevelPixels() const { return FMonthBevel != bvNone ? FMonthBevelWidth : 0; }

// Has to agree with the x that LayoutDayHeader uses, or the weekday names would stand beside their
// columns. Without auto-size the grid is centred: width 200, cells of 26 and no bevel give 100 -
// 91 - 2 = 7.
int TCustomCalendarEdit::GridLeft() const {
  if (FAutoSize) return 5;
  return FNewWidth / 2 - (7 * FCellWidths + 2 * MonthBevelPixels()) / 2 - 2;
}

// ---------------------------------------------------------------------------
// Setters

void TCustomCalendarEdit::SetAFont(TFont& Field, const TFont& Value) {
  Field = Value;
  // A font set on its own ends the following of the parent's font, unless the lock shows that the
  // change comes from the parent.
  if (!FLockParentFontChange) SetParentFont(false);
  UpdateLayout();
  Invalidate();
}

// Replaces all four fonts, including ones set one by one, then restores the two differences: a
// bold header and a white selected day.
void TCustomCalendarEdit::ParentFontChanged(const TFont& AFont) {
  FLockParentFontChange = true;
  FDayFont = FDateFont = FDayHeaderFont = FSelectedDayFont = AFont;
  FDayHeaderFont.Style |= fsBold;
  FSelectedDayFont.Color = clWhite;
  FLockParentFontChange = false;
  UpdateLayout();
  Invalidate();
}

void TCustomCalendarEdit::Loaded() {
  ThxCustomPanel::Loaded();
  // Resizes while loading were left alone.
  if (FAutoSize) UpdateLayout();
}

// A day number outside the 42 cells has no rectangle and is ignored.
void TCustomCalendarEdit::InvalidateDayCell(int DayNumber) {
  TRect r;
  if (DayCellRect(DayNumber, r)) InvalidateChildArea(r);
}

void TCustomCalendarEdit::SetCustomDateFormat(const std::u16string& Value) {
  FCustomDateFormat = Value;
  // Outside loading, a custom text selects itself as the format. During loading the DateFormat
  // being read must stand, in whatever order the two properties arrive.
  if (!InState(csLoading)) FDateFormat = cfCustom;
  UpdateLayout();
  Invalidate();
}

void TCustomCalendarEdit::SetDateFormat(TDateFormat Value) {
  FDateFormat = Value;
  UpdateLayout();
  Invalidate();
}

void TCustomCalendarEdit::SetMonthBevelWidth(int V) {
  FMonthBevelWidth = V;
  UpdateLayout();
  Invalidate();
}

void TCustomCalendarEdit::SetShowMonthButtons(bool V) {
  FShowMonthButtons = V;
  UpdateLayout();
  Invalidate();
}

void TCustomCalendarEdit::SetShowYearButtons(bool V) {
  FShowYearButtons = V;
  UpdateLayout();
  Invalidate();
}

void TCustomCalendarEdit::SetAutoSize(bool V) {
  FAutoSize = V;
  // An aligned panel gets its size from its parent, which would work against the size computed by
  // UpdateLayout.
  SetAlign(alNone);
  UpdateLayout();
  Invalidate();
}

void TCustomCalendarEdit::SetCtl3D(bool V) {
  FCtl3D = V;
  // An explicit value ends the following of the parent's setting.
  FParentCtl3D = false;
  SetBevelInner(V ? bvRaised : bvNone);
  SetBevelOuter(V ? bvRaised : bvNone);
  Invalidate();
}

void TCustomCalendarEdit::SetCanGetFocus(bool V) {
  // Besides saving work, this protects FTabStop: a second call with false would store the tab stop
  // that the first call had already turned off.
  if (V == FCanGetFocus) return;
  FCanGetFocus = V;
  if (!V) {
    FTabStop = TabStop();
    SetTabStop(false);
  } else {
    SetTabStop(FTabStop);
  }
  Widget()->setFocusPolicy(V ? Qt::StrongFocus : Qt::NoFocus);
}

// ---------------------------------------------------------------------------
// The date

void TCustomCalendarEdit::SetDateLow(TDateTime Value) {
  // FDate is set first so that the setters below take its time of day. The day goes last because
  // it must be checked against the new month: going from 31 January 2023 to 1 February 2024, the
  // month step meets 31 February and leaves FDate alone, and the day step then encodes the right
  // date. DoChange runs once, after all three.
  FDate = Value;
  int y = 0, m = 0, d = 0;
  DecodeDateSafe(Value, y, m, d);
  SetYearLow(static_cast<uint16_t>(y));
  SetMonthLow(static_cast<uint16_t>(m));
  SetDayLow(static_cast<uint16_t>(d));
  DoChange();
}

void TCustomCalendarEdit::SetDay(uint16_t ADay) {
  SetDayLow(ADay);
  DoChange();
}

void TCustomCalendarEdit::SetDayLow(uint16_t ADay) {
  // Day 0 is accepted and means that no day is chosen. A day the month lacks, such as 30 in
  // February, is stored in FDay too, but FDate then keeps the last valid date.
  if (ADay == FDay || ADay > 31) return;
  if (DatUtils::IsValidDate(FYear, FMonth, ADay)) {
    // If encoding throws, the assignment does not happen and FDate keeps its former value.
    try {
      FDate = DatUtils::EncodeDateKeepTime(FYear, FMonth, ADay, FDate);
    } catch (...) {
    }
  }
  const uint16_t oldDay = FDay;
  FDay = ADay;
  // The old day's cell (day 1 carries the focus mark when none was set) and the new one.
  if (oldDay == 0 || oldDay <= DatUtils::DaysInMonth(FMonth, FYear)) InvalidateDayCell(oldDay == 0 ? 1 : oldDay);
  InvalidateDayCell(ADay);
  // The title may show the day or its weekday, so it is repainted along with the two cells.
  InvalidateChildArea(FDateRect);
  SetEditing(true);
}

void TCustomCalendarEdit::SetMonth(uint16_t AMonth) {
  SetMonthLow(AMonth);
  DoChange();
}

void TCustomCalendarEdit::SetMonthLow(uint16_t AMonth) {
  // Zero stands for the current month, so a date without a month still shows a page.
  if (AMonth == 0) {
    uint16_t y, m, d;
    TodayParts(y, m, d);
    AMonth = m;
  }
  // Anything above 12 is ignored. An unchanged month returns before SetEditing, so it does not
  // count as an edit.
  if (AMonth == FMonth || AMonth > 12) return;
  if (DatUtils::IsValidDate(FYear, AMonth, FDay)) {
    try {
      FDate = DatUtils::EncodeDateKeepTime(FYear, AMonth, FDay, FDate);
    } catch (...) {
    }
  }
  // FDay stays as it is even if the new month is shorter: going from 31 March to February selects
  // no cell, and going on to January selects 31 again.
  FMonth = AMonth;
  InvalidateChildArea(FDaysRect);
  InvalidateChildArea(FDateRect);
  SetEditing(true);
}

void TCustomCalendarEdit::SetYear(uint16_t AYear) {
  SetYearLow(AYear);
  DoChange();
}

void TCustomCalendarEdit::SetYearLow(uint16_t AYear) {
  // As with the month, zero stands for the current one.
  if (AYear == 0) {
    uint16_t y, m, d;
    TodayParts(y, m, d);
    AYear = y;
  }
  if (AYear == FYear) return;
  if (DatUtils::IsValidDate(AYear, FMonth, FDay)) {
    try {
      FDate = DatUtils::EncodeDateKeepTime(AYear, FMonth, FDay, FDate);
    } catch (...) {
    }
  }
  FYear = AYear;
  InvalidateChildArea(FDaysRect);
  InvalidateChildArea(FDateRect);
  SetEditing(true);
}

void TCustomCalendarEdit::SetEditing(bool Value) {
  // While FCanSetToEdit is off the flag cannot change in either direction, which UndoChanges
  // relies on.
  if (FCanSetToEdit) FEditing = Value;
}

// Takes the snapshot that UndoChanges goes back to. WndProc calls it when the calendar gets the
// focus.
void TCustomCalendarEdit::StoreOriginalDate() {
  FEditing = false;
  FOrgMonth = FMonth;
  FOrgDay = FDay;
  FOrgYear = FYear;
}

// The virtual step that navigation, menus and mouse selection end with, so a descendant can add
// its own reaction. SetDay, SetMonth and SetYear call DoChange directly and bypass it.
void TCustomCalendarEdit::DoDateChanged() { DoChange(); }

void TCustomCalendarEdit::DoChange() {
  // Compares with the last reported date, so callers may notify more than once. NextDay does so
  // through SetDateLow and again through DoDateChanged, yet OnChange fires once.
  if (FMonth == FLastMonth && FDay == FLastDay && FYear == FLastYear) return;
  // Stored before the handler runs, so a handler that sets the same date again does not call
  // itself without end.
  FLastMonth = FMonth;
  FLastDay = FDay;
  FLastYear = FYear;
  if (OnChange) OnChange(this);
}

void TCustomCalendarEdit::UndoChanges() {
  const bool canSet = FCanSetToEdit;
  // Stays off until DoDateChanged has run, so that the setters below do not mark the restored date
  // as an edit.
  FCanSetToEdit = false;
  SetMonthLow(FOrgMonth);
  SetYearLow(FOrgYear);
  SetDayLow(FOrgDay);
  DoDateChanged();
  FCanSetToEdit = canSet;
  FEditing = false;
}

// ---------------------------------------------------------------------------
// Navigation

// At the ends of the date range (January of year 1, December 9999) the
// month stays, as the year does at year 1 and 9999.
void TCustomCalendarEdit::PrevMonth() {
  // January 2024 steps to December 2023. The year moves first, and one notification at the end
  // covers both changes.
  if (FMonth > 1) {
    SetMonthLow(static_cast<uint16_t>(FMonth - 1));
  } else if (FYear > 1) {
    SetYearLow(static_cast<uint16_t>(FYear - 1));
    SetMonthLow(12);
  }
  DoDateChanged();
}

void TCustomCalendarEdit::NextMonth() {
  if (FMonth < 12) {
    SetMonthLow(static_cast<uint16_t>(FMonth + 1));
  } else if (FYear < 9999) {
    SetYearLow(static_cast<uint16_t>(FYear + 1));
    SetMonthLow(1);
  }
  DoDateChanged();
}

void TCustomCalendarEdit::PrevYear() {
  if (FYear > 1) SetYearLow(static_cast<uint16_t>(FYear - 1));
  DoDateChanged();
}

void TCustomCalendarEdit::NextYear() {
  if (FYear < 9999) SetYearLow(static_cast<uint16_t>(FYear + 1));
  DoDateChanged();
}

void TCustomCalendarEdit::PrevDay() {
  // With no day chosen, the first arrow key selects day 1 instead of moving. Otherwise the step is
  // done on FDate, where one day is 1, so 1 March 2024 goes to 29 February with no month
  // arithmetic here.
  if (FDay == 0)
    SetDayLow(1);
  else
    SetDateLow(FDate - 1);
  DoDateChanged();
}

void TCustomCalendarEdit::NextDay() {
  if (FDay == 0)
    SetDayLow(1);
  else
    SetDateLow(FDate + 1);
  DoDateChanged();
}

void TCustomCalendarEdit::PrevWeek() {
  // Seven days are one row of the grid; as in PrevDay, an unset day becomes 1 first.
  if (FDay == 0)
    SetDayLow(1);
  else
    SetDateLow(FDate - 7);
  DoDateChanged();
}

void TCustomCalendarEdit::NextWeek() {
  if (FDay == 0)
    SetDayLow(1);
  else
    SetDateLow(FDate + 7);
  DoDateChanged();
}

void TCustomCalendarEdit::KeyDown(uint16_t& Key, TShiftState Shift) {
  ThxCustomPanel::KeyDown(Key, Shift);
  // Key combinations stay unhandled, with Key untouched, so others can use them.
  if ((Shift & (platform::ssShift | platform::ssCtrl | platform::ssAlt)) != 0) return;
  switch (Key) {
    case platform::VK_PRIOR:
      PrevMonth();
      break;
    case platform::VK_NEXT:
      NextMonth();
      break;
    case platform::VK_LEFT:
      PrevDay();
      break;
    case platform::VK_RIGHT:
      NextDay();
      break;
    case platform::VK_UP:
      PrevWeek();
      break;
    case platform::VK_DOWN:
      NextWeek();
      break;
    case platform::VK_ESCAPE: {
      // With nothing edited, Escape is also passed to the outermost parent, so a surrounding
      // dialog can react to it. The undo below runs in both cases.
      if (!FEditing) {
        ThxWinControl* top = this;
        while (top->Parent()) top = top->Parent();
        if (top != this) top->Perform(CM_DIALOGKEY, platform::VK_ESCAPE);
      }
      UndoChanges();
      break;
    }
    default:
      return;
  }
  // Marks the key as used. The default branch returns earlier and leaves other keys alone.
  Key = 0;
}

// ---------------------------------------------------------------------------
// Layout

void TCustomCalendarEdit::Resize() {
  ThxCustomPanel::Resize();
  // UpdateLayout may call SetBounds, which can lead back here; FInSize breaks that circle.
  if (FAutoSize && !InState(csLoading) && !FInSize) {
    FInSize = true;
    UpdateLayout();
    FInSize = false;
  }
}

void TCustomCalendarEdit::UpdateLayout() {
  // A paint in the middle of measuring would use half-updated positions, so Paint does nothing
  // while this is set.
  FLockPaint = true;
  if (FAutoSize) {
    FNewWidth = 0;
    FNewHeight = 0;
  } else {
    FNewWidth = Width();
    FNewHeight = Height();
  }
  // Each step moves top down past its own part and, with auto-size, widens FNewWidth and
  // FNewHeight as needed. The order matters because every part begins where the one above it
  // ended.
  int top = 4;
  LayoutTitle(nullptr, top);
  LayoutDayHeader(nullptr, top);
  LayoutDays(nullptr, top);
  FLockPaint = false;
  if (FAutoSize && (Width() != FNewWidth || Height() != FNewHeight)) {
    // The former value is kept because this method may itself be running inside Resize, which
    // still needs the flag set afterwards.
    const bool inSize = FInSize;
    FInSize = true;
    SetBounds(Left(), Top(), FNewWidth, FNewHeight);
    FInSize = inSize;
  }
}

namespace {

// Text metrics in a font without a painter.
int TextWidthIn(const TFont& Font, const std::u16string& Text) {
  // One pixel is enough, since the image serves as a measuring surface and nothing is drawn on it.
  QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
  ThxCanvas canvas(scratch);
  canvas.Font = Font;
  return canvas.TextWidth(Text);
}

int TextHeightIn(const TFont& Font, const std::u16string& Text) {
  QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
  ThxCanvas canvas(scratch);
  canvas.Font = Font;
  return canvas.TextHeight(Text);
}

// A whole number at or above the quotient: with auto-size the cells grow to fit.
int CeilDiv(int A, int B) { return A <= 0 ? A / B : (A + B - 1) / B; }

}  // namespace

void TCustomCalendarEdit::LayoutTitle(ThxCanvas* Canvas, int& Top) {
  std::u16string text, map;
  // Measures a fixed sample, 29 September 9999, and not the shown date, so the calendar does not
  // change its width from month to month.
  FillMissingCells(text, map, TitleFormat(), 9999, 9, 29);
  const int w = TextWidthIn(FDateFont, text);
  const int th = TextHeightIn(FDateFont, text) + 2;
  int mw = 0, yw = 0, bh = 0;
  if (FShowMonthButtons) {
    mw = MonthGlyphWidth / 2 + 10;
    bh = MonthGlyphHeight + 8;
  }
  if (FShowYearButtons) {
    yw = YearGlyphWidth / 2 + 10;
    bh = std::max(bh, YearGlyphHeight + 8);
  }
  const int g = (FShowMonthButtons || FShowYearButtons) ? 7 : 0;
  const int rh = std::max(bh + 2, th);
  if (FAutoSize) {
    FNewWidth = std::max(FNewWidth, w + 2 * mw + 2 * yw + g + 9);
    FNewHeight = std::max(FNewHeight, Top + rh);
  }
  // From each edge inwards come the month button, the year button and then the date. With both
  // kinds shown, the left side has 5 to 25, 25 to 55 and the date from 55. A hidden kind has width
  // 0 and its rectangle closes up.
  FPrevMonthRect = TRect(5, Top, mw + 5, Top + bh);
  FNextMonthRect = TRect(FNewWidth - 7 - mw, Top, FNewWidth - 7, Top + bh);
  FPrevYearRect = TRect(mw + 5, Top, mw + yw + 5, Top + bh);
  FNextYearRect = TRect(FNewWidth - mw - 7 - yw, Top, FNewWidth - mw - 7, Top + bh);
  FDateRect = TRect(mw + yw + 5, Top, FNewWidth - mw - yw - 7, Top + th);
  // The rectangles above are renewed in each pass; drawing needs a canvas and no open update.
  if (Canvas && FUpdateCount == 0) {
    if (CanModify()) {
      const TRect* rects[4] = {&FPrevMonthRect, &FNextMonthRect, &FPrevYearRect, &FNextYearRect};
      for (int i = 0; i < 4; ++i) {
        if (!ButtonShown(i)) continue;
        ThxiCustomEdit::DrawButtonFace(*Canvas, *rects[i], FGlyphs[i].isNull() ? nullptr : &FGlyphs[i], true,
                                       FShowButtonsFlat,
                                       FHighlighted[i] || InState(csDesigning), FPressed[i], Enabled());
      }
    }
    DrawDateText(Canvas);
  }
  Top += rh;
}

void TCustomCalendarEdit::DrawDateText(ThxCanvas* Canvas) {
  const std::u16string format = TitleFormat();
  std::u16string text, map;
  FillMissingCells(text, map, format, FYear, FMonth, FDay);
  // Offsets here count from the left edge of FDateRect, which TrackTitleButton adds back.
  const int offset = FDateRect.Width() / 2 - TextWidthIn(FDateFont, text) / 2;
  // The list is rebuilt on each paint, so the title parts that react to the mouse are the ones
  // last drawn.
  FButtonWidths.clear();
  int x = offset;
  const int cells = CellCount(format, map);
  for (int i = 1; i <= cells; ++i) {
    const std::u16string cell = CellText(i, text, map);
    const int width = TextWidthIn(FDateFont, cell);
    const TCellType type = CellType(i, format);
    // Parts that open a menu are recorded. In "5 March 2024" the day and the spaces merely advance
    // x, while March and 2024 become items.
    if (IsMonthCell(type) || IsWeekdayCell(type) || IsYearCell(type))
      FButtonWidths.push_back(TButtonWidthItem{type, x, x + width, cell});
    x += width;
  }
  if (!Canvas) return;
  Canvas->SaveDC();
  Canvas->Font = FDateFont;
  if (!Enabled()) Canvas->Font.Color = clGrayText;
  Canvas->Brush.Style = bsSolid;
  Canvas->Brush.Color = Color();
  Canvas->FillRect(FDateRect);
  Canvas->IntersectClipRect(FDateRect);
  Canvas->TextOut(FDateRect.Left + offset, FDateRect.Top + 1, text);
  // Ends the clipping before the hot frame is drawn, which reaches 3 pixels past its text on both
  // sides.
  Canvas->RestoreDC(-1);
  // The title part under the mouse: a flat hot frame over its text.
  if (FShowTitleButtons && FTitleButtonTracking >= 0 && FTitleButtonTracking < static_cast<int>(FButtonWidths.size()))
    ThxiCustomEdit::DrawButtonFace(*Canvas, FCurrentTitleButtonRect, nullptr, false, true, true, FTitleButtonPressed,
                                   Enabled());
}

void TCustomCalendarEdit::LayoutDayHeader(ThxCanvas* Canvas, int& Top) {
  const int mb = MonthBevelPixels();
  const int minWidth = TextWidthIn(FDayHeaderFont, u"We") + 4;
  // Rounding up lets the panel grow until seven equal cells fit: a width of 200 without bevel
  // gives 187 / 7, so 27, and the panel becomes 202 wide. The next pass gets 189 / 7 = 27 again,
  // so the size settles. A fixed size rounds down to stay inside.
  int cw = FAutoSize ? CeilDiv(FNewWidth - 2 * mb - 13, 7) : (FNewWidth - 2 * mb - 13) / 7;
  cw = std::max(cw, minWidth);
  const int hh = TextHeightIn(FDayHeaderFont, u"We") + 2;
  if (FAutoSize) {
    FNewWidth = std::max(FNewWidth, 7 * cw + 2 * mb + 13);
    FNewHeight = std::max(FNewHeight, Top + hh + 7);
  }
  const int x = FAutoSize ? 5 : FNewWidth / 2 - (7 * cw + 2 * mb) / 2 - 2;
  FDayHeaderRect = TRect(x, Top, x + 7 * cw + 2 * mb + 1, Top + hh);
  if (Canvas && FUpdateCount == 0) {
    TRect r = FDayHeaderRect;
    BevelFrame(*Canvas, r, FDayHeaderBevel, FDayHeaderBevelWidth);
    Canvas->Brush.Style = bsSolid;
    Canvas->Brush.Color = FDayHeaderColor;
    Canvas->FillRect(r);
    const TDateNames names = SystemDateNames();
    const int bw = FDayHeaderBevel != bvNone ? FDayHeaderBevelWidth : 0;
    for (int i = 1; i <= 7; ++i) {
      // Index 0 is Sunday. With weeks starting on Monday (1), column 1 gives 1 and column 7 gives
      // 0.
      const int weekday = (i + FStartOfWeek - 1) % 7;
      const std::u16string label = names.ShortDayNames[weekday].substr(0, 2);
      // Set anew for each column, because the weekend colours below would otherwise carry over to
      // the next one.
      Canvas->Font = FDayHeaderFont;
      if (!Enabled())
        Canvas->Font.Color = clGrayText;
      else if (weekday == 0)
        Canvas->Font.Color = FSundayTextColor;
      else if (weekday == 6)
        Canvas->Font.Color = FSaturdayTextColor;
      const int cellLeft = x + mb + (i - 1) * cw + bw;
      const int cellWidth = cw + 1 - 2 * bw;
      Canvas->Brush.Style = bsClear;
      Canvas->TextOut(cellLeft + cellWidth / 2 - Canvas->TextWidth(label) / 2, Top - bw + 1, label);
    }
  }
  Top += hh + 1;
}

void TCustomCalendarEdit::LayoutDays(ThxCanvas* Canvas, int& Top) {
  const int mb = MonthBevelPixels();
  int cw = FAutoSize ? CeilDiv(FNewWidth - 2 * mb - 13, 7) : (FNewWidth - 2 * mb - 13) / 7;
  cw = std::max(cw, TextWidthIn(FDayFont, u"We") + 4);
  int ch = FAutoSize ? CeilDiv(FNewHeight - Top - 2 * mb - 8, 6) : (FNewHeight - Top - 2 * mb - 8) / 6;
  ch = std::max(ch, TextHeightIn(FDayFont, u"9") + 2);
  if (FAutoSize) {
    FNewWidth = std::max(FNewWidth, 7 * cw + 2 * mb + 13);
    FNewHeight = std::max(FNewHeight, 6 * ch + Top + 2 * mb + 8);
  }
  // DayCellRect and CellAtPoint work from these three values, so both are right only after a
  // layout.
  FStartofDayCells = Top;
  FCellWidths = cw;
  FCellHeights = ch;
  const int x = GridLeft();
  FDaysRect = TRect(x, Top, 7 * cw + x + 2 * mb + 1, 6 * ch + Top + 2 * mb + 1);
  if (Canvas && FUpdateCount == 0) {
    TRect r = FDaysRect;
    BevelFrame(*Canvas, r, FMonthBevel, FMonthBevelWidth);
    const int first = FirstCellDay();
    const int length = DatUtils::DaysInMonth(FMonth, FYear);
    // Neighbouring cells overlap by one pixel, so the order decides whose border shows: days of
    // other months first, then the month's own, and the selected day last and on top.
    for (int n = first; n < first + 42; ++n)
      if (n < 1 || n > length) DrawDayCell(*Canvas, n);
    for (int n = 1; n <= length; ++n)
      if (n != FDay || !CanSelectDay()) DrawDayCell(*Canvas, n);
    if (FDay >= 1 && FDay <= length && CanSelectDay()) DrawDayCell(*Canvas, FDay);
  }
  Top += 6 * ch + 2 * mb + 8;
}

bool TCustomCalendarEdit::DayCellRect(int DayNumber, TRect& Rect) {
  // With -2 in the first cell, day 10 has index 12, which is row 1 and column 5, both counted from
  // 0.
  const int index = DayNumber - FirstCellDay();
  if (index < 0 || index >= 42) return false;
  const int mb = MonthBevelPixels();
  const int x = GridLeft() + (index % 7) * FCellWidths;
  const int y = FStartofDayCells + (index / 7) * FCellHeights;
  // The extra pixel to the right and below makes adjoining cells share one border line.
  Rect = TRect(x + mb, y + mb, x + FCellWidths + mb + 1, y + FCellHeights + mb + 1);
  return true;
}

void TCustomCalendarEdit::DrawDayCell(ThxCanvas& Canvas, int N) {
  TRect outer;
  if (!DayCellRect(N, outer)) return;
  const int index = N - FirstCellDay();
  const int column = index % 7 + 1;
  const int length = DatUtils::DaysInMonth(FMonth, FYear);
  const bool nonMonth = N < 1 || N > length;
  // The number to print for days of other months. In a 31-day month, cell 33 shows 2; in March
  // 2023, cell 0 shows 28, the last day of February. January looks back to December of the year
  // before.
  int shown = N;
  if (N > length) shown = N - length;
  if (N < 1) shown = N + DatUtils::DaysInMonth(FMonth == 1 ? 12 : FMonth - 1, FMonth == 1 ? FYear - 1 : FYear);
  const bool selected = !nonMonth && CanSelectDay() && N == FDay;
  Canvas.SaveDC();
  const TBorderStyle border = selected ? FSelectedDayBorderStyle : FDayBorderStyle;
  TRect inner(outer.Left + 1, outer.Top + 1, outer.Right - 1, outer.Bottom - 1);
  Canvas.Brush.Style = bsSolid;
  if (border == bsSingle) {
    Canvas.Brush.Color = clWindowFrame;
    Canvas.FrameRect(outer);
    // Hidden days of other months skip the number block below, which does the filling for the
    // other cells, so the inside is cleared here.
    if (nonMonth && !FNonMonthDays) {
      Canvas.Brush.Color = FDayColor;
      Canvas.FillRect(inner);
    }
  } else if (!selected && nonMonth && FNonMonthDays) {
    Canvas.Brush.Color = FNonMonthDaysColorBK;
    Canvas.FrameRect(outer);
  } else if (!selected) {
    Canvas.Brush.Color = FDayColor;
    Canvas.FillRect(outer);
  } else if (FSelectedDayBevel == bvNone) {
    Canvas.Brush.Color = FSelectedDayColor;
    Canvas.FrameRect(outer);
  }
  int bevelWidth = 0;
  TColor brush = FDayColor;
  if (selected) {
    FSelectedDayRect = inner;
    BevelFrame(Canvas, inner, FSelectedDayBevel, FSelectedDayBevelWidth);
    if (FSelectedDayBevel != bvNone) bevelWidth = FSelectedDayBevelWidth;
    brush = FSelectedDayColor;
    Canvas.Font = FSelectedDayFont;
  } else if (nonMonth) {
    if (FNonMonthDays) {
      BevelFrame(Canvas, inner, FNonMonthDaysBevel, FNonMonthDaysBevelWidth);
      if (FNonMonthDaysBevel != bvNone) bevelWidth = FNonMonthDaysBevelWidth;
    }
    Canvas.Font = FDayFont;
    // Replaces the colour of the day font, so weekends outside the month get no colour of their
    // own.
    Canvas.Font.Color = FNonMonthDaysColorText;
    brush = FNonMonthDaysColorBK;
  } else {
    BevelFrame(Canvas, inner, FDayBevel, FDayBevelWidth);
    if (FDayBevel != bvNone) bevelWidth = FDayBevelWidth;
    Canvas.Font = FDayFont;
    // The weekday follows from the column, by the same rule as in the header: 1 is Sunday and 7 is
    // Saturday.
    const int weekday = (column + FStartOfWeek - 1) % 7 + 1;
    if (weekday == 1)
      Canvas.Font.Color = FSundayTextColor;
    else if (weekday == 7)
      Canvas.Font.Color = FSaturdayTextColor;
  }
  if (!Enabled()) Canvas.Font.Color = clGrayText;
  if (!nonMonth || FNonMonthDays) {
    const TRect cellRect(outer.Left + 1, outer.Top + 1, outer.Right - 1, outer.Bottom - 1);
    Canvas.Brush.Style = bsSolid;
    Canvas.Brush.Color = brush;
    Canvas.FillRect(inner);
    const std::u16string number = QString::number(shown).toStdU16String();
    const int tw = Canvas.TextWidth(number), th = Canvas.TextHeight(number);
    int tx = inner.Left, ty = inner.Top;
    switch (FDayAlignment) {
      case daTopLeft:
        break;
      case daTopRight:
        tx = inner.Right - tw;
        break;
      case daBottomLeft:
        ty = inner.Bottom - th;
        break;
      case daBottomRight:
        tx = inner.Right - tw;
        ty = inner.Bottom - th;
        break;
      case daCenter:
        // Centred in the whole cell and not in what the bevel leaves, so the number sits in the
        // same place with or without a bevel of equal sides.
        tx = FCellWidths / 2 + cellRect.Left - tw / 2 - bevelWidth;
        ty = FCellHeights / 2 + cellRect.Top - th / 2 - bevelWidth - 1;
        break;
    }
    Canvas.IntersectClipRect(inner);
    Canvas.TextOut(tx, ty, number);
    // The clip and font are undone before the handler runs, and the SaveDC after it gives the
    // RestoreDC at the end of the method its match.
    Canvas.RestoreDC(-1);
    DoDrawDayCell(cellRect, shown, selected, nonMonth);
    Canvas.SaveDC();
  }
  // With no day chosen, day 1 carries the focus mark, which is also the day the first arrow key
  // selects.
  if (Focused() && ((selected) || (FDay == 0 && N == 1))) {
    QPainter& p = Canvas.Painter();
    QPen pen(Qt::DotLine);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // This draws on the painter directly, so the canvas origin is subtracted by hand. The 2 on the
    // right and bottom allows for drawRect reaching one pixel past the given size.
    p.drawRect(ToQRect(TRect(outer.Left + 1, outer.Top + 1, outer.Right - 2, outer.Bottom - 2))
                   .translated(-Canvas.WindowOrg().X, -Canvas.WindowOrg().Y));
  }
  Canvas.RestoreDC(-1);
}

void TCustomCalendarEdit::DoDrawDayCell(const TRect& Rect, int DayNum, bool Selected, bool NonMonth) {
  // The handler gets NonMonth before Selected, the reverse of this method's own parameters. Both
  // are bool, so the compiler does not catch a mix-up.
  if (OnDrawDayCell) OnDrawDayCell(this, Rect, DayNum, NonMonth, Selected);
}

void TCustomCalendarEdit::Paint(ThxCanvas& Canvas) {
  if (FLockPaint) return;
  DoPaint(Canvas);
}

void TCustomCalendarEdit::DoPaint(ThxCanvas& Canvas) {
  TRect r = ClientRect();
  Canvas.Brush.Style = bsSolid;
  Canvas.Brush.Color = Color();
  Canvas.FillRect(r);
  Canvas.Brush.Color = clWindowFrame;
  Canvas.FrameRect(r);
  r = TRect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
  DrawBevels(Canvas, r);
  // With auto-size the last measured width is kept and not reset. The title is placed before the
  // grid can widen the panel, so its right-hand buttons reach the final edge only when the full
  // width is known from the start.
  if (!FAutoSize) {
    FNewWidth = Width();
    FNewHeight = Height();
  } else {
    FNewWidth = std::max(FNewWidth, Width());
    FNewHeight = std::max(FNewHeight, Height());
  }
  int top = 4;
  LayoutTitle(&Canvas, top);
  LayoutDayHeader(&Canvas, top);
  LayoutDays(&Canvas, top);
}

// ---------------------------------------------------------------------------
// Buttons and the mouse

bool TCustomCalendarEdit::ButtonShown(int Index) const {
  return (Index <= btNextMonth) ? FShowMonthButtons : FShowYearButtons;
}

void TCustomCalendarEdit::StepOfButton(int Index) {
  switch (Index) {
    case btPrevMonth:
      PrevMonth();
      break;
    case btNextMonth:
      NextMonth();
      break;
    case btPrevYear:
      PrevYear();
      break;
    case btNextYear:
      NextYear();
      break;
  }
}

void TCustomCalendarEdit::TrackButtonHighlight(int X, int Y) {
  if (!CanModify()) return;
  const TRect* rects[4] = {&FPrevMonthRect, &FNextMonthRect, &FPrevYearRect, &FNextYearRect};
  for (int i = 0; i < 4; ++i) {
    if (!ButtonShown(i)) continue;
    const bool over = Contains(*rects[i], X, Y);
    if (over == FHighlighted[i]) continue;
    FHighlighted[i] = over;
    // The highlight affects flat buttons that are not pressed, so other changes are recorded
    // without a repaint.
    if (FShowButtonsFlat && !FPressed[i]) Invalidate();
  }
}

// A button counts as pressed while the pointer is over it. Sliding onto one steps once at once,
// sliding off releases it, and a point outside them all, such as (-1, -1), releases every shown
// button. Returns true if any button changed state, which WndProc takes as the start of a press.
bool TCustomCalendarEdit::TrackButtonPress(int X, int Y) {
  bool changed = false;
  if (CanModify()) {
    const TRect* rects[4] = {&FPrevMonthRect, &FNextMonthRect, &FPrevYearRect, &FNextYearRect};
    for (int i = 0; i < 4; ++i) {
      if (!ButtonShown(i)) continue;
      const bool over = Contains(*rects[i], X, Y);
      if (over == FPressed[i]) continue;
      FPressed[i] = over;
      changed = true;
      Invalidate();
      if (over) StepOfButton(i);
    }
  }
  const bool anyHeld = FPressed[0] || FPressed[1] || FPressed[2] || FPressed[3];
  // One timer serves all buttons; it starts with the first one held and ends when none is.
  if (anyHeld && FTimerId == 0) {
    FTimerId = static_cast<int>(SetTimer(Handle(), RepeatTimerId, RepeatInterval));
  } else if (!anyHeld && FTimerId != 0) {
    KillTimer(Handle(), RepeatTimerId);
    FTimerId = 0;
  }
  return changed;
}

void TCustomCalendarEdit::TimerTick() {
  for (int i = 0; i < 4; ++i)
    if (FPressed[i]) StepOfButton(i);
}

void TCustomCalendarEdit::StopButtonTracking() {
  // The point lies outside every button, so this releases them and, with none held, ends the
  // timer.
  TrackButtonPress(-1, -1);
  FButtonTracking = false;
  SetMouseCapture(false);
}

void TCustomCalendarEdit::StopDayTracking() {
  FDayTracking = false;
  SetMouseCapture(false);
}

bool TCustomCalendarEdit::CellAtPoint(int X, int Y, int& DayNumber) const {
  const int left = GridLeft();
  // Before a layout has set the sizes there is no cell to find.
  if (FCellWidths <= 0 || FCellHeights <= 0) return false;
  for (int j = 1; j <= 6; ++j) {
    const int top = FStartofDayCells + (j - 1) * FCellHeights;
    // The lower edge belongs to the row too; since rows are tried from the top, a point on the
    // line between two goes to the upper one.
    if (Y < top || Y > FStartofDayCells + j * FCellHeights) continue;
    for (int i = 1; i <= 7; ++i) {
      if (X >= left + (i - 1) * FCellWidths && X <= left + i * FCellWidths - 1) {
        // With -2 in the first cell, row 2 and column 3 give -2 + 7 + 2 = 7. The result can lie
        // below 1 or past the end of the month.
        DayNumber = FirstCellDay() + 7 * (j - 1) + i - 1;
        return true;
      }
    }
  }
  return false;
}

// Zero means no cell but is also the number of the previous month's last day; use CellAtPoint
// where the two must be told apart.
int TCustomCalendarEdit::DayAtPoint(int X, int Y) {
  int n = 0;
  return CellAtPoint(X, Y, n) ? n : 0;
}

bool TCustomCalendarEdit::SelectDayAt(int X, int Y) {
  if (!Contains(FDaysRect, X, Y)) return false;
  // Day number 0 is a real cell (the previous month's last day), so the
  // cell is found by a test that can say "none" apart from it.
  int n = 0;
  if (!CellAtPoint(X, Y, n)) return false;
  const int length = DatUtils::DaysInMonth(FMonth, FYear);
  if (n >= 1 && n <= length) {
    SetDayLow(static_cast<uint16_t>(n));
    DoDateChanged();
    return true;
  }
  // Days of other months need to be both shown and selectable. They are also refused during a
  // drag, where each mouse move over the edge would otherwise turn another page.
  if (!FNonMonthDaysSelectable || !FNonMonthDays || FDayTracking) return false;
  if (n > length) {
    // NextMonth reports the new month with the old day; the DoDateChanged below then reports the
    // day. In a 31-day month, cell 33 becomes day 2.
    NextMonth();
    SetDayLow(static_cast<uint16_t>(n - length));
  } else {
    PrevMonth();
    // FMonth is already the earlier month here, so cell 0 clicked in March 2023 becomes 0 + 28.
    SetDayLow(static_cast<uint16_t>(n + DatUtils::DaysInMonth(FMonth, FYear)));
  }
  DoDateChanged();
  return true;
}

void TCustomCalendarEdit::DoDayClick(int ADay, int AMonth, int AYear) {
  if (OnDayClick) OnDayClick(this, ADay, AMonth, AYear);
}

void TCustomCalendarEdit::DoDayDblClick(int ADay, int AMonth, int AYear) {
  if (OnDayDblClick) OnDayDblClick(this, ADay, AMonth, AYear);
}

void TCustomCalendarEdit::TrackTitleButton(int X, int Y, bool Pressed) {
  if (!FShowTitleButtons) return;
  int found = -1;
  if (X >= FDateRect.Left && X <= FDateRect.Right && Y >= FDateRect.Top && Y <= FDateRect.Bottom) {
    for (size_t i = 0; i < FButtonWidths.size(); ++i) {
      const TButtonWidthItem& item = FButtonWidths[i];
      if (X >= FDateRect.Left + item.StartOffset && X <= FDateRect.Left + item.EndOffset) {
        found = static_cast<int>(i);
        break;
      }
    }
  }
  // The old frame is invalidated before its rectangle is replaced below, or it would stay on the
  // screen.
  if (found != FTitleButtonTracking || Pressed != FTitleButtonPressed) InvalidateChildArea(FCurrentTitleButtonRect);
  FTitleButtonTracking = found;
  FTitleButtonPressed = found >= 0 && Pressed;
  if (found < 0) return;
  const TButtonWidthItem& item = FButtonWidths[found];
  FCurrentTitleButtonRect = TRect(FDateRect.Left + item.StartOffset - 3, FDateRect.Top,
                                  FDateRect.Left + item.EndOffset + 3, FDateRect.Bottom);
  InvalidateChildArea(FCurrentTitleButtonRect);
  // This comes last because the menu runs its own event loop, in which a repaint can rebuild
  // FButtonWidths and end the life of item.
  if (Pressed) ShowTitleMenu(item.CellType, FCurrentTitleButtonRect);
}

std::vector<TCustomCalendarEdit::TMenuItem> TCustomCalendarEdit::YearMenuItems(int AYear) const {
  std::vector<TMenuItem> items;
  // The paging entries carry tag 0, which is no year. ChooseYearMenuItem relies on the first year
  // being the second entry and the last year the one before the end.
  items.push_back({u"&PREV", 0});
  for (int y : YearMenuYears(AYear)) items.push_back({QString::number(y).toStdU16String(), y});
  items.push_back({u"&NEXT", 0});
  return items;
}

void TCustomCalendarEdit::ChooseMonthMenuItem(const std::u16string& Caption) {
  const std::u16string name = WithoutFirstAmpersand(Caption);
  const TDateNames names = SystemDateNames();
  for (int m = 0; m < 12; ++m) {
    // The caption is matched by name against the system's month names; one that matches none
    // changes nothing.
    if (!SameTextIgnoringCase(name, names.LongMonthNames[m])) continue;
    SetMonthLow(static_cast<uint16_t>(m + 1));
    DoDateChanged();
    return;
  }
}

void TCustomCalendarEdit::ChooseWeekdayMenuItem(const std::u16string& Caption) {
  // The shift below needs a weekday to start from, so an unset or impossible day becomes the 1st.
  if (!DatUtils::IsValidDate(FYear, FMonth, FDay)) SetDayLow(1);
  const std::u16string name = WithoutFirstAmpersand(Caption);
  const TDateNames names = SystemDateNames();
  for (int k = 0; k < 7; ++k) {
    if (!SameTextIgnoringCase(name, names.LongDayNames[k])) continue;
    const int current = DatUtils::WeekdayOfDate(FYear, FMonth, FDay);
    if (current == 0) return;
    // The date stays in its own row of the grid. With weeks starting on Monday, choosing Sunday on
    // a Wednesday moves 4 days forward; with weeks starting on Sunday it moves 3 days back.
    const int shift = DatUtils::WeekdayPosition(k + 1, FStartOfWeek + 1) -
                      DatUtils::WeekdayPosition(current, FStartOfWeek + 1);
    SetDateLow(FDate + shift);
    DoDateChanged();
    return;
  }
}

std::vector<TCustomCalendarEdit::TMenuItem> TCustomCalendarEdit::ChooseYearMenuItem(
    const TMenuItem& Item, const std::vector<TMenuItem>& Menu) {
  // YearMenuYears starts 4 below its argument, so 6 less than the first year gives the ten before
  // it: from 2020 to 2029, PREV asks for 2014 and gets 2010 to 2019. NEXT asks for 2029 + 5 = 2034
  // and gets 2030 to 2039.
  if (Item.Caption == u"&PREV" && Menu.size() >= 3) return YearMenuItems(Menu[1].Tag - 6);
  if (Item.Caption == u"&NEXT" && Menu.size() >= 3) return YearMenuItems(Menu[Menu.size() - 2].Tag + 5);
  if (Item.Tag >= 1 && Item.Tag <= 9999) {
    SetYearLow(static_cast<uint16_t>(Item.Tag));
    DoDateChanged();
  }
  // An empty list tells ShowYearMenu to stop.
  return {};
}

void TCustomCalendarEdit::ShowYearMenu(const TPoint& Point, int AYear) {
  FYearPopupPoint = Point;
  std::vector<TMenuItem> items = YearMenuItems(AYear);
  // Each page is a new menu at the same point. The loop ends when a year is picked or the menu is
  // dismissed.
  while (!items.empty()) {
    QMenu menu;
    for (const TMenuItem& item : items) {
      QAction* action = menu.addAction(QString::fromStdU16String(item.Caption));
      action->setData(item.Tag);
    }
    QAction* chosen = menu.exec(QPoint(FYearPopupPoint.X, FYearPopupPoint.Y));
    if (!chosen) return;
    const TMenuItem picked{chosen->text().toStdU16String(), chosen->data().toInt()};
    items = ChooseYearMenuItem(picked, items);
  }
}

void TCustomCalendarEdit::ShowTitleMenu(TCellType ACellType, const TRect& Rect) {
  // The bottom-left corner, the bottom-right for right-to-left reading.
  const QPoint corner = Widget()->mapToGlobal(QPoint(UseRightToLeftReading() ? Rect.Right : Rect.Left, Rect.Bottom));
  const TDateNames names = SystemDateNames();
  if (IsYearCell(ACellType)) {
    ShowYearMenu(TPoint(corner.x(), corner.y()), FYear);
  } else if (IsMonthCell(ACellType) || IsWeekdayCell(ACellType)) {
    QMenu menu;
    if (IsMonthCell(ACellType)) {
      for (const std::u16string& name : names.LongMonthNames) menu.addAction(QString::fromStdU16String(name));
    } else {
      for (int i = 0; i < 7; ++i)
        menu.addAction(QString::fromStdU16String(names.LongDayNames[(i + FStartOfWeek) % 7]));
    }
    if (QAction* chosen = menu.exec(corner)) {
      if (IsMonthCell(ACellType))
        ChooseMonthMenuItem(chosen->text().toStdU16String());
      else
        ChooseWeekdayMenuItem(chosen->text().toStdU16String());
    }
  }
  // The pointer may have moved while the menu was open, so the hot title part is found again, now
  // without the pressed look.
  const QPoint cursor = Widget()->mapFromGlobal(QCursor::pos());
  TrackTitleButton(cursor.x(), cursor.y(), false);
}

void TCustomCalendarEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_TIMER:
      // Timers with another id go on to the base class.
      if (Message.WParam == RepeatTimerId && FTimerId != 0) {
        TimerTick();
        return;
      }
      break;
    case WM_SETFOCUS:
      // Taken on entry, so that Escape returns to the date the calendar had when it got the focus.
      StoreOriginalDate();
      ThxCustomPanel::WndProc(Message);
      Invalidate();
      return;
    case CM_PARENTFONTCHANGED:
      ThxCustomPanel::WndProc(Message);
      if (ParentFont() && Parent()) ParentFontChanged(Parent()->Font());
      return;
    case WM_KILLFOCUS:
    case CM_ENABLEDCHANGED:
      ThxCustomPanel::WndProc(Message);
      Invalidate();
      return;
    case WM_LBUTTONDOWN: {
      const int x = LParamX(Message.LParam), y = LParamY(Message.LParam);
      if (FCanGetFocus && CanFocus() && !Focused()) SetFocus();
      if (!CanModify()) return;
      // Buttons are tried first, then days, and the title last. The first two capture the mouse,
      // so that moves and the release arrive even outside the panel.
      if (TrackButtonPress(x, y)) {
        FButtonTracking = true;
        SetMouseCapture(true);
      } else if (CanSelectDay() && SelectDayAt(x, y)) {
        FDayTracking = true;
        SetMouseCapture(true);
      } else {
        TrackTitleButton(x, y, true);
      }
      return;
    }
    case WM_MOUSEMOVE: {
      if (!CanModify()) break;
      const int x = LParamX(Message.LParam), y = LParamY(Message.LParam);
      // A press keeps its mode until release: a drag that began on a button cannot select days,
      // nor the other way round.
      if (FButtonTracking)
        TrackButtonPress(x, y);
      else if (FDayTracking)
        SelectDayAt(x, y);
      else {
        TrackButtonHighlight(x, y);
        TrackTitleButton(x, y, false);
      }
      break;
    }
    case CM_MOUSELEAVE:
      // Buttons and title begin at x 5 and y 4, so (0, 0) lies outside them and clears the
      // highlight.
      TrackButtonHighlight(0, 0);
      TrackTitleButton(0, 0, false);
      break;
    case WM_LBUTTONUP:
      if (FButtonTracking) {
        StopButtonTracking();
      } else if (FDayTracking) {
        // Tracking ends before anyone is told, and the click is reported on release, with the day
        // the drag ended on.
        StopDayTracking();
        DoDateChanged();
        DoDayClick(FDay, FMonth, FYear);
      }
      return;
    case WM_LBUTTONDBLCLK: {
      const int x = LParamX(Message.LParam), y = LParamY(Message.LParam);
      if (CanSelectDay() && SelectDayAt(x, y)) DoDayDblClick(FDay, FMonth, FYear);
      return;
    }
    // DoPaint fills the whole client area itself, so erasing first would just cause flicker.
    case WM_ERASEBKGND:
      return;
    default:
      break;
  }
  ThxCustomPanel::WndProc(Message);
}

}  // namespace zv
