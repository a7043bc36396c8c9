// The month calendar: cell numbering, the date kept in step with day,
// month and year, navigation by key and button (with the held button's
// repeat), day picking with the mouse and the year menu's range.
#include <gtest/gtest.h>

#include <QPaintEvent>
#include <QTest>
#include <memory>

#include "DatCal.h"
#include "HX.DateFormat.h"
#include "HX.DateTime.h"
#include "HX.Messages.h"
#include "HX.ThemeColors.VCL.h"
#include "Platform.VirtualKeys.h"
#include "test_app.h"

namespace zv {
namespace {

using test::DrainEvents;
using test::EnsureApp;

// The application has to exist before the calendar's widget is made, and the names and the clock
// are pinned first so that the calendar starts from known values. TearDown destroys the calendar
// before it undoes them. Changes counts the OnChange calls since construction.
class DateCalendar : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApp();
    FSavedNames = SystemDateNames();
    SetSystemDateNames(EnglishDateNames());
    SetDateControlsClock([] { return EncodeDateSafe(2026, 1, 10); });
    Cal = std::make_unique<TCustomCalendarEdit>(nullptr);
    Cal->OnChange = [this](ThxControl*) { ++Changes; };
  }
  void TearDown() override {
    Cal.reset();
    SetDateControlsClock(nullptr);
    SetSystemDateNames(FSavedNames);
  }
  // Sets no day, so on a fresh calendar the day stays 0 while a month is shown.
  void Show(uint16_t Year, uint16_t Month) {
    Cal->SetYearValue(Year);
    Cal->SetMonthValue(Month);
  }
  // The day number may run past the end of the month to reach a cell of the next one. The check is
  // an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
  TPoint CellCentre(int DayNumber) {
    TRect r;
    EXPECT_TRUE(Cal->DayCellRect(DayNumber, r));
    return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  // The mouse messages go straight to the calendar in its own coordinates, without the system
  // pointer. Move reports the left button as held, so it stands for a drag and not for hovering.
  void Press(const TPoint& P) { Cal->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParamPoint(P.X, P.Y)); }
  void Release(const TPoint& P) { Cal->Perform(WM_LBUTTONUP, 0, MakeLParamPoint(P.X, P.Y)); }
  void Move(const TPoint& P) { Cal->Perform(WM_MOUSEMOVE, MK_LBUTTON, MakeLParamPoint(P.X, P.Y)); }

  std::unique_ptr<TCustomCalendarEdit> Cal;
  int Changes = 0;

 private:
  TDateNames FSavedNames;
};

// FirstCellDayOf gives the day number of the top left cell, where 0 is the last day of the
// previous month and negative numbers lie further back. June 2024 starts on a Saturday, so in a
// Sunday week six cells precede day 1: they hold -5 to 0.
TEST_F(DateCalendar, TheFirstCellKeepsDayOneInTheFirstRow) {
  struct Case {
    uint16_t Year, Month;
    TStartOfWeek Start;
    int First;
  };
  const Case cases[] = {
      {2024, 9, swSunday, 1},    // starts on a Sunday
      {2024, 6, swSunday, -5},   // starts on a Saturday: six days of May first
      {2024, 9, swMonday, -5},   // Sunday is the last day of a Monday week
      {2025, 1, swSunday, -2},   // Wednesday
      {2025, 1, swMonday, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FirstCellDayOf(c.Year, c.Month, c.Start), c.First) << c.Year << "-" << c.Month << " " << c.Start;
  }
}

// Day, month and year are held apart from the combined date, because 31 February cannot be
// encoded. Until the parts form a real date again, Date() keeps the last valid one, here 31
// January with its time. Setting day 28 brings the two back together, and the time of 0.25 is
// kept.
TEST_F(DateCalendar, AShortMonthKeepsTheDateUntilAValidDayIsSet) {
  Cal->SetDateValue(EncodeDateSafe(2025, 1, 31) + 0.25);
  const TDateTime before = Cal->Date();
  Cal->SetMonthLow(2);
  EXPECT_EQ(Cal->Month(), 2);
  EXPECT_EQ(Cal->Day(), 31);
  EXPECT_DOUBLE_EQ(Cal->Date(), before);
  Cal->SetDayValue(28);
  EXPECT_DOUBLE_EQ(Cal->Date(), EncodeDateSafe(2025, 2, 28) + 0.25);
}

// Setting a date replaces day, month and year but notifies once, and setting the same date again
// does not notify.
TEST_F(DateCalendar, OnChangeFiresOncePerChange) {
  Cal->SetDateValue(EncodeDateSafe(2025, 3, 4));
  EXPECT_EQ(Changes, 1);
  Cal->SetDateValue(EncodeDateSafe(2025, 3, 4));
  EXPECT_EQ(Changes, 1);
  Cal->SetDayValue(5);
  EXPECT_EQ(Changes, 2);
}

// Each step starts from the date the one before it left, so the order of the table matters. Down
// from 31 January adds seven days and gives 7 February; Page Up from the 31st reaches 31 December,
// where the day needs no lowering.
TEST_F(DateCalendar, KeysMoveByDayWeekAndMonth) {
  Cal->SetDateValue(EncodeDateSafe(2025, 1, 31));
  struct Step {
    uint16_t Key;
    int Y, M, D;
  };
  const Step steps[] = {{platform::VK_RIGHT, 2025, 2, 1},
                        {platform::VK_LEFT, 2025, 1, 31},
                        {platform::VK_DOWN, 2025, 2, 7},
                        {platform::VK_UP, 2025, 1, 31},
                        {platform::VK_PRIOR, 2024, 12, 31},
                        {platform::VK_NEXT, 2025, 1, 31}};
  for (const Step& s : steps) {
    Cal->Perform(WM_KEYDOWN, s.Key);
    EXPECT_EQ(Cal->Year(), s.Y);
    EXPECT_EQ(Cal->Month(), s.M);
    EXPECT_EQ(Cal->Day(), s.D) << "key " << s.Key;
  }
}

// The month buttons at the ends of the date range leave the date alone.
TEST_F(DateCalendar, TheMonthStaysAtTheEndsOfTheDateRange) {
  Cal->SetDateValue(EncodeDateSafe(9999, 12, 15));
  Cal->Perform(WM_KEYDOWN, platform::VK_NEXT);
  // The parts and the combined date are checked separately because they can differ, as they do
  // when a month is too short for the day.
  EXPECT_EQ(Cal->Year(), 9999);
  EXPECT_EQ(Cal->Month(), 12);
  EXPECT_DOUBLE_EQ(Cal->Date(), EncodeDateSafe(9999, 12, 15));
  Cal->SetDateValue(EncodeDateSafe(1, 1, 15));
  Cal->Perform(WM_KEYDOWN, platform::VK_PRIOR);
  EXPECT_EQ(Cal->Year(), 1);
  EXPECT_EQ(Cal->Month(), 1);
  EXPECT_DOUBLE_EQ(Cal->Date(), EncodeDateSafe(1, 1, 15));
}

// With day 0 there is no date to step from. Left selects day 1 of the month shown and does not go
// back into April.
TEST_F(DateCalendar, WithNoDaySetLeftAndRightSelectDayOne) {
  Show(2025, 5);
  ASSERT_EQ(Cal->Day(), 0);
  Cal->Perform(WM_KEYDOWN, platform::VK_LEFT);
  EXPECT_EQ(Cal->Day(), 1);
  EXPECT_EQ(Cal->Month(), 5);
}

// The press itself pages once and starts the timer; each tick pages once more. The ticks are sent
// by hand, so the test does not wait for real time, and December runs over into January of the
// next year.
TEST_F(DateCalendar, HoldingTheNextMonthButtonPagesAtOnceAndOnEveryTick) {
  Show(2025, 11);
  const TRect b = Cal->NextMonthRect();
  const TPoint p((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
  Press(p);
  EXPECT_EQ(Cal->Month(), 12);
  EXPECT_TRUE(Cal->ButtonTracking());
  EXPECT_NE(Cal->TimerId(), 0);
  Cal->Perform(WM_TIMER, 1);
  EXPECT_EQ(Cal->Month(), 1);
  EXPECT_EQ(Cal->Year(), 2026);
  Cal->Perform(WM_TIMER, 1);
  EXPECT_EQ(Cal->Month(), 2);
  // Leaving the button stops the repeat.
  Move(TPoint(0, Cal->Height() - 1));
  EXPECT_EQ(Cal->TimerId(), 0);
  Cal->Perform(WM_TIMER, 1);
  EXPECT_EQ(Cal->Month(), 2);
  Release(TPoint(0, 0));
  EXPECT_FALSE(Cal->ButtonTracking());
}

// The handler receives day, month, year in that order and packs them into one number: 2025 * 10000
// + 2 * 100 + 14 is 20250214. The starting 0 would remain if the handler did not run.
TEST_F(DateCalendar, ClickingADayPicksItAndReportsTheClick) {
  Show(2025, 2);
  int clicked = 0;
  Cal->OnDayClick = [&](ThxControl*, int D, int M, int Y) { clicked = Y * 10000 + M * 100 + D; };
  const TPoint p = CellCentre(14);
  Press(p);
  Release(p);
  EXPECT_EQ(Cal->Day(), 14);
  EXPECT_EQ(clicked, 20250214);
}

// Day numbers past the end of the month name the cells that follow it, so cell 30 in a February of
// 28 days is 2 March. Where the press began decides whether such a day may be picked.
TEST_F(DateCalendar, ANextMonthDayIsPickedOnlyByAClickWhenSelectable) {
  Show(2025, 2);  // 28 days, starting on a Saturday: cells run to day 36
  Cal->SetNonMonthDays(true);
  Cal->SetNonMonthDaysSelectable(true);
  // Dragging from a month day onto a next-month day stays in February.
  Press(CellCentre(27));
  Move(CellCentre(30));
  EXPECT_EQ(Cal->Month(), 2);
  EXPECT_EQ(Cal->Day(), 27);
  Release(CellCentre(30));
  // A click on it moves to March and selects that day.
  const TPoint p = CellCentre(30);
  Press(p);
  Release(p);
  EXPECT_EQ(Cal->Month(), 3);
  EXPECT_EQ(Cal->Day(), 2);
}

// The menu has a paging item at each end and ten years between them, at indexes 1 to 10. Opened
// for 2026 it starts four years earlier, at 2022, so the next page starts at 2032.
TEST_F(DateCalendar, TheYearMenuPagesByTenAndStaysInsideTheYearRange) {
  std::vector<TCustomCalendarEdit::TMenuItem> menu = Cal->YearMenuItems(2026);
  ASSERT_EQ(menu.size(), 12u);
  EXPECT_EQ(menu.front().Caption, u"&PREV");
  EXPECT_EQ(menu[1].Tag, 2022);
  menu = Cal->ChooseYearMenuItem(menu.back(), menu);
  EXPECT_EQ(menu[1].Tag, 2032);
  EXPECT_EQ(menu[10].Tag, 2041);
  menu = Cal->ChooseYearMenuItem(menu.back(), menu);
  EXPECT_EQ(menu[1].Tag, 2042);
  EXPECT_EQ(menu[10].Tag, 2051);
  // Paging below year 1 once wrapped the unsigned year.
  menu = Cal->YearMenuItems(3);
  // Four years before 3 would be -1, so the list is held at year 1, and paging back from there
  // stays on the same page.
  EXPECT_EQ(menu[1].Tag, 1);
  menu = Cal->ChooseYearMenuItem(menu.front(), menu);
  EXPECT_EQ(menu[1].Tag, 1);
  // At the other end the last entry is held at 9999 instead of running on past the last year.
  EXPECT_EQ(Cal->YearMenuItems(9999)[10].Tag, 9999);
  // Choosing a year sets it.
  Cal->ChooseYearMenuItem(menu[3], menu);
  // That page starts at year 1 in index 1, so index 3 is year 3.
  EXPECT_EQ(Cal->Year(), 3);
}

// Menu items are chosen by caption, with or without the accelerator mark, so the captions have to
// match the pinned English names. In a Sunday week "Sunday" goes back to 29 December; in a Monday
// week it goes forward to 5 January.
TEST_F(DateCalendar, TheWeekdayMenuMovesInsideTheWeek) {
  Cal->SetDateValue(EncodeDateSafe(2025, 1, 1));  // a Wednesday
  Cal->ChooseWeekdayMenuItem(u"&Sunday");
  EXPECT_DOUBLE_EQ(Cal->Date(), EncodeDateSafe(2024, 12, 29));
  Cal->SetDateValue(EncodeDateSafe(2025, 1, 1));
  Cal->SetStartOfWeek(swMonday);
  Cal->ChooseWeekdayMenuItem(u"Sunday");
  EXPECT_DOUBLE_EQ(Cal->Date(), EncodeDateSafe(2025, 1, 5));
  Cal->ChooseMonthMenuItem(u"&March");
  EXPECT_EQ(Cal->Month(), 3);
}

TEST_F(DateCalendar, TheTitlePartsAreTheMonthWeekdayAndYearCells) {
  Cal->SetCustomDateFormat(u"dddd, MMMM d, yyyy");
  Cal->SetDateValue(EncodeDateSafe(2025, 1, 1));
  QImage image(Cal->Width(), Cal->Height(), QImage::Format_ARGB32_Premultiplied);
  ThxCanvas canvas(image);
  // Painting lays out the title parts, so ButtonWidths() is read only after it. An image is enough
  // as the target, and no window has to be shown.
  Cal->Paint(canvas);
  const auto& parts = Cal->ButtonWidths();
  // The day number in the format is not a title part, which leaves three. They are listed in the
  // order of the format, from left to right.
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0].Text, u"Wednesday");
  EXPECT_EQ(parts[1].Text, u"January");
  EXPECT_EQ(parts[2].Text, u"2025");
  EXPECT_LT(parts[0].EndOffset, parts[1].StartOffset);
}

// StoreOriginalDate sets the date that Escape returns to. The arrow key moves to the 11th and
// starts editing; Escape brings back the 10th and ends it.
TEST_F(DateCalendar, EscapeUndoesToTheDateAtEntry) {
  Cal->SetDateValue(EncodeDateSafe(2025, 4, 10));
  Cal->StoreOriginalDate();
  Cal->Perform(WM_KEYDOWN, platform::VK_RIGHT);
  EXPECT_TRUE(Cal->Editing());
  Cal->Perform(WM_KEYDOWN, platform::VK_ESCAPE);
  EXPECT_EQ(Cal->Day(), 10);
  EXPECT_FALSE(Cal->Editing());
}

// Records the areas the calendar's window is asked to repaint.
class TPaintAreas : public QObject {
 public:
  QRegion Painted;
  // Returning false lets the event go on to the widget, so the calendar still paints itself while
  // the region is recorded.
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() == QEvent::Paint) Painted += static_cast<QPaintEvent*>(Event)->region();
    return false;
  }
};

TEST_F(DateCalendar, TheSelectedDaysLookRepaintsOnlyItsCell) {
  Cal->SetDateValue(EncodeDateSafe(2026, 3, 15));
  Cal->Show();
  // The first paint after showing covers the whole calendar, so it has to be finished before the
  // filter starts recording.
  DrainEvents();
  TPaintAreas areas;
  Cal->Widget()->installEventFilter(&areas);
  Cal->SetSelectedDayColor(0x00FF00);
  DrainEvents();
  TRect cell;
  ASSERT_TRUE(Cal->DayCellRect(15, cell));
  const QRect painted = areas.Painted.boundingRect();
  EXPECT_FALSE(painted.isEmpty());
  EXPECT_LE(painted.width(), cell.Width());
  EXPECT_LE(painted.height(), cell.Height());
  // Another day: its cell, the old one and the title, not the whole calendar.
  areas.Painted = QRegion();
  Cal->SetDayValue(16);
  DrainEvents();
  EXPECT_LT(areas.Painted.boundingRect().height(), Cal->Height() - 10);
  // The filter object ends with this test body, while the calendar lives on until TearDown.
  Cal->Widget()->removeEventFilter(&areas);
}

// A parent's font change reaches the day, date and header fonts by name, while the bold header and
// the white text of the selected day are kept. Setting one font directly turns ParentFont off, and
// later changes of the parent's font no longer arrive.
TEST_F(DateCalendar, TheFontsFollowTheParentsUntilOneIsSet) {
  ThxWinControl form(nullptr);
  TFont font = form.Font();
  font.Name = u"Liberation Serif";
  Cal->SetParent(&form);
  form.SetFont(font);
  EXPECT_EQ(Cal->DayFont().Name, u"Liberation Serif");
  EXPECT_EQ(Cal->DateFont().Name, u"Liberation Serif");
  EXPECT_NE(Cal->DayHeaderFont().Style & fsBold, 0);
  EXPECT_EQ(Cal->SelectedDayFont().Color, 0xFFFFFFu);
  EXPECT_TRUE(Cal->ParentFont());
  TFont own = Cal->DayFont();
  own.Name = u"DejaVu Sans";
  Cal->SetDayFont(own);
  EXPECT_FALSE(Cal->ParentFont());
  font.Name = u"Liberation Mono";
  form.SetFont(font);
  EXPECT_EQ(Cal->DayFont().Name, u"DejaVu Sans");
  // The form is a local object and the calendar belongs to the fixture, so the calendar is taken
  // off the form before the form is destroyed.
  Cal->SetParent(nullptr);
}

TEST_F(DateCalendar, TheTitlePartUnderTheMouseShowsAHotFace) {
  Cal->SetDateValue(EncodeDateSafe(2026, 3, 15));
  // Each call paints into a fresh image, so two calls can be compared without leftovers from the
  // earlier one. RGB32 pixels read back as opaque, as the highlight colour does, so the two values
  // compare directly.
  auto paint = [&] {
    QImage image(Cal->Width(), Cal->Height(), QImage::Format_RGB32);
    ThxCanvas canvas(image);
    Cal->Paint(canvas);
    return image;
  };
  paint();  // lays out the title parts
  ASSERT_FALSE(Cal->ButtonWidths().empty());
  const TButtonWidthItem& part = Cal->ButtonWidths()[0];
  const TRect date = Cal->DateRect();
  const int x = date.Left + (part.StartOffset + part.EndOffset) / 2;
  // This point lies three pixels left of the part's text at half height, where the raised edge of
  // the hot face is drawn. It is kept as plain numbers, so all three paints are compared at the
  // same pixel.
  const TPoint edge(date.Left + part.StartOffset - 3, date.Top + date.Height() / 2);
  const QRgb light = ToQColor(SystemColor(COLOR_BTNHIGHLIGHT)).rgb();
  EXPECT_NE(paint().pixel(edge.X, edge.Y), light);
  // No button is held in this message, so it is hovering and not a press.
  Cal->Perform(WM_MOUSEMOVE, 0, MakeLParamPoint(x, date.Top + 2));
  EXPECT_EQ(paint().pixel(edge.X, edge.Y), light);
  Cal->Perform(CM_MOUSELEAVE);
  EXPECT_NE(paint().pixel(edge.X, edge.Y), light);
}

}  // namespace
}  // namespace zv
