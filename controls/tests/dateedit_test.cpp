// The masked date field: typing cell by cell (moving on by separator or by
// overflow, completing names, refusing with a beep), the century of
// two-digit years, the bad date at exit, Delete and Backspace, and the
// drop-down calendar kept in step with the text. Keys go through the line
// edit with QtTest; "today" and the English names are pinned.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "DatBase.h"
#include "HX.DateFormat.h"
#include "HX.DateTime.h"
#include "HX.Messages.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "Platform.VirtualKeys.h"
#include "test_app.h"

namespace zv {
namespace {

using test::DrainEvents;
using test::EnsureApp;

// The form owns both edits, so the raw pointers are valid until TearDown resets the form, which
// happens before the clock and the names are restored. The second edit exists to hold the focus:
// the date edit switches between its edit and display formats as focus comes and goes, and each
// test has to start outside it.
class DateEdit : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApp();
    FSavedNames = SystemDateNames();
    SetSystemDateNames(EnglishDateNames());
    SetDateControlsClock([] { return EncodeDateSafe(2026, 1, 10); });
    Form = std::make_unique<ThxWinControl>(nullptr);
    Form->SetBounds(100, 100, 300, 200);
    Edit = new TDateEditPlusNoBDE(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 10, 120, 21);
    Other = new ThxEdit(Form.get());
    Other->SetParent(Form.get());
    Other->SetBounds(10, 60, 120, 21);
    Form->Show();
    DrainEvents();
    Other->SetFocus();
    DrainEvents();
  }
  void TearDown() override {
    Form.reset();
    SetDateControlsClock(nullptr);
    SetSystemDateNames(FSavedNames);
  }
  // The format is set while the edit is not focused and takes effect as the focus arrives. A test
  // that enters twice has to call Leave in between. A failed ASSERT only returns from this helper,
  // not from the test.
  void Enter(const std::u16string& Format) {
    ASSERT_FALSE(Edit->Focused());
    Edit->SetCustomEditFormat(Format);
    Edit->SetFocus();
    DrainEvents();
  }
  void Type(const char* Keys) { QTest::keyClicks(Edit->EditWidget(), QString::fromUtf8(Keys)); }
  // One key whose text QtTest cannot spell (outside ASCII), as the platform delivers it.
  void TypeText(const char* Utf8) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8(Utf8));
    QApplication::sendEvent(Edit->EditWidget(), &press);
  }
  // Checking the date and switching to the display format happen when the focus is lost, so the
  // events are drained before the caller looks at the text.
  void Leave() {
    Other->SetFocus();
    DrainEvents();
  }
  // MessageBeepCount runs on through the whole process, so each test subtracts the count taken
  // when its fixture was built.
  int Beeps() const { return MessageBeepCount() - FBeepsAtStart; }

  std::unique_ptr<ThxWinControl> Form;
  TDateEditPlusNoBDE* Edit = nullptr;
  ThxEdit* Other = nullptr;

 private:
  TDateNames FSavedNames;
  int FBeepsAtStart = MessageBeepCount();
};

// Two digits fill a cell and the next digit goes on to the following one, with the slashes added
// from the format. Leaving does not alter a complete, valid date.
TEST_F(DateEdit, DigitsFillTheCellsAndMoveOnByThemselves) {
  Enter(u"MM/DD/YY");
  Type("122526");
  EXPECT_EQ(Edit->Text(), u"12/25/26");
  EXPECT_EQ(Edit->FormatMap(), u"MM:DD:YY");
  EXPECT_DOUBLE_EQ(Edit->Date(), EncodeDateSafe(2026, 12, 25));
  EXPECT_EQ(Beeps(), 0);
  Leave();
  EXPECT_EQ(Edit->Text(), u"12/25/26");
}

// The slash ends the month after a single digit, which is not padded while editing. The separator
// is cell 2, so the day that follows is cell 3.
TEST_F(DateEdit, ASeparatorOrAnOverflowingDigitMovesToTheDay) {
  Enter(u"MM/DD/YY");
  Type("1/");
  EXPECT_EQ(Edit->Text(), u"1/");
  EXPECT_EQ(Edit->CurrentCell(), 3);
  Type("5");
  EXPECT_EQ(Edit->Day(), 5);
  EXPECT_EQ(Edit->Month(), 1);
}

// Since 13 is no month, the 3 does not join the 1: the month stays 1, a slash is added and the 3
// becomes the day.
TEST_F(DateEdit, ThirteenIsMonthOneAndDayThree) {
  Enter(u"MM/DD/YY");
  Type("13");
  EXPECT_EQ(Edit->Text(), u"1/3");
  EXPECT_EQ(Edit->Month(), 1);
  EXPECT_EQ(Edit->Day(), 3);
}

TEST_F(DateEdit, ALetterInANumericCellBeepsAndChangesNothing) {
  Enter(u"MM/DD/YY");
  Type("1");
  Type("x");
  EXPECT_EQ(Edit->Text(), u"1");
  EXPECT_EQ(Beeps(), 1);
}

// The pinned year is 2026. Looking ahead, 46 is exactly 20 years on and stays in this century,
// while 47 is one more and becomes 1947. The fixed method gives 1926 for 26 and the current one
// gives 2026. Years typed with three or four digits are taken as they are.
TEST_F(DateEdit, TwoDigitYearsTakeTheirCentury) {
  struct Case {
    TCenturyMethod Method;
    const char* Typed;
    int Year;
  };
  const Case cases[] = {{cmLookAhead, "46", 2046}, {cmLookAhead, "47", 1947}, {cmLookAhead, "10", 2010},
                        {cmFixed, "26", 1926},     {cmCurrent, "26", 2026},   {cmCurrent, "2026", 2026},
                        {cmCurrent, "261", 261}};
  for (const Case& c : cases) {
    Leave();
    // The focus has to be elsewhere for Enter, and the date is cleared so that nothing from the
    // previous case can stand in for digits that were not accepted.
    Edit->ClearDate();
    Edit->CenturyOptions().SetMethod(c.Method);
    Enter(u"MM/DD/YY");
    Type("0101");
    Type(c.Typed);
    EXPECT_EQ(Edit->Year(), c.Year) << c.Typed;
  }
  EXPECT_THROW(Edit->CenturyOptions().SetYearsToLookAhead(100), EInvalidOperation);
}

// The YY cell takes four typed digits although it shows two, so a user can state the century. Only
// leaving the field rewrites the year in the width of the format.
TEST_F(DateEdit, AFourDigitYearInATwoDigitCellIsShownShortAfterLeaving) {
  Enter(u"MM/DD/YY");
  Type("01012026");
  EXPECT_EQ(Edit->Text(), u"01/01/2026");
  Leave();
  EXPECT_EQ(Edit->Text(), u"01/01/26");
}

// The completed part stays selected, so the next key replaces it: after "J" the "an" is selected,
// and "u" gives "Ju", whose first match is June, ahead of July.
TEST_F(DateEdit, MonthNamesCompleteThemselves) {
  Enter(u"MMM dd yy");
  Type("J");
  EXPECT_EQ(Edit->Text(), u"Jan");
  EXPECT_EQ(Edit->SelText(), u"an");
  Type("u");
  EXPECT_EQ(Edit->Text(), u"Jun");
  EXPECT_EQ(Edit->Month(), 6);
}

TEST_F(DateEdit, NonLatinNamesCompleteAndTheMapKeepsStep) {
  TDateNames names = EnglishDateNames();
  names.ShortMonthNames[0] = u"янв";
  names.ShortMonthNames[1] = u"фев";
  // Index 3 is April. The first character of this name takes two UTF-16 units, and both have to be
  // matched as typed and counted in the map.
  names.ShortMonthNames[3] = u"\U0001D400pr";  // a name that starts outside the basic plane
  SetSystemDateNames(names);
  Enter(u"MMM dd");
  TypeText("ф");
  EXPECT_EQ(Edit->Text(), u"фев");
  EXPECT_EQ(Edit->Month(), 2);
  EXPECT_EQ(Edit->Text().size(), Edit->FormatMap().size());
  Leave();
  Edit->ClearDate();
  Enter(u"MMM dd");
  TypeText("\U0001D400");
  EXPECT_EQ(Edit->Text(), u"\U0001D400pr");
  EXPECT_EQ(Edit->Month(), 4);
  EXPECT_EQ(Edit->Text().size(), Edit->FormatMap().size());
}

// 31 February is accepted while typing, since the parts are held separately, and is judged only
// when the field is left. The handler does not touch the action it is given, so the default
// applies, and the date set before entering comes back.
TEST_F(DateEdit, AnInvalidDateAtExitRestoresTheValueAtEntry) {
  Edit->SetDate(EncodeDateSafe(2026, 3, 15));
  Enter(u"MM/DD/YY");
  int bad = 0;
  Edit->OnBadDate = [&](ThxControl*, TBadDateAction&) { ++bad; };
  Type("0231");
  EXPECT_EQ(Edit->Month(), 2);
  EXPECT_EQ(Edit->Day(), 31);
  Leave();
  EXPECT_EQ(bad, 1);
  EXPECT_EQ(Edit->Text(), u"03/15/26");
  EXPECT_EQ(Edit->Month(), 3);
}

// Backspace moves to the previous date part and skips the separator: from the day in cell 3 to the
// month in cell 1. The caret is set there with nothing selected.
TEST_F(DateEdit, BackspaceNeverDeletes) {
  Edit->SetDate(EncodeDateSafe(2026, 3, 15));
  Enter(u"MM/DD/YY");
  Edit->SelectCell(3);
  QTest::keyClick(Edit->EditWidget(), Qt::Key_Backspace);
  EXPECT_EQ(Edit->Text(), u"03/15/26");
  EXPECT_EQ(Edit->CurrentCell(), 1);
  EXPECT_EQ(Edit->SelLength(), 0);
}

// A refused Delete beeps and leaves the text as it was. Once blank is allowed, the same key clears
// the text, and the edit counts as blank.
TEST_F(DateEdit, DeleteOnTheWholeTextBeepsUnlessBlankIsAllowed) {
  Edit->SetDate(EncodeDateSafe(2026, 3, 15));
  Enter(u"MM/DD/YY");
  Edit->SelectAll();
  QTest::keyClick(Edit->EditWidget(), Qt::Key_Delete);
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(Edit->Text(), u"03/15/26");
  Edit->SetCanBeBlank(true);
  Edit->SelectAll();
  QTest::keyClick(Edit->EditWidget(), Qt::Key_Delete);
  EXPECT_EQ(Edit->Text(), u"");
  EXPECT_TRUE(Edit->IsBlank());
}

// Entering starts at the month, so the first Right selects the day. The movement wraps at both
// ends: Right from the year selects the month again, and Left from the month selects the year.
TEST_F(DateEdit, LeftAndRightStepOverTheSeparators) {
  Edit->SetDate(EncodeDateSafe(2026, 3, 15));
  Enter(u"MM/DD/YY");
  QTest::keyClick(Edit->EditWidget(), Qt::Key_Right);
  EXPECT_EQ(Edit->SelText(), u"15");
  QTest::keyClick(Edit->EditWidget(), Qt::Key_Right);
  EXPECT_EQ(Edit->SelText(), u"26");
  QTest::keyClick(Edit->EditWidget(), Qt::Key_Right);
  EXPECT_EQ(Edit->SelText(), u"03");
  QTest::keyClick(Edit->EditWidget(), Qt::Key_Left);
  EXPECT_EQ(Edit->SelText(), u"26");
}

TEST_F(DateEdit, TheDropDownCalendarFollowsTheTextAndAPickedDayComesBack) {
  Edit->SetDate(EncodeDateSafe(2026, 3, 15));
  Enter(u"MM/DD/YY");
  // No events are let through while it is open: the offscreen platform
  // activates even a window that takes no focus, which would close it.
  Edit->DropDown(dsUserAction);
  TDropDownCalendar* cal = Edit->Calendar();
  ASSERT_NE(cal, nullptr);
  EXPECT_EQ(cal->Month(), 3);
  EXPECT_EQ(cal->Day(), 15);
  EXPECT_FALSE(cal->Widget()->hasFocus());
  TRect r;
  ASSERT_TRUE(cal->DayCellRect(20, r));
  const LPARAM at = MakeLParamPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  // The press alone writes the picked day into the edit and selects the whole text. The release at
  // the same point closes the drop-down.
  cal->Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
  EXPECT_EQ(Edit->Text(), u"03/20/26");
  EXPECT_EQ(Edit->SelText(), u"03/20/26");
  // Releasing over the day closes the drop-down from inside the calendar's own message.
  cal->Perform(WM_LBUTTONUP, 0, at);
  // Calendar() is null once the drop-down has closed, so the pointer taken earlier is not used
  // from here on.
  EXPECT_EQ(Edit->Calendar(), nullptr);
  DrainEvents();
  EXPECT_EQ(Edit->Day(), 20);
}

// Each switch rebuilds the text cell by cell but must notify only with the finished result. The
// handler stores the text at the moment of the call, so a notification with a half-built or empty
// text would show up as an extra entry.
TEST_F(DateEdit, SwitchingTheFormatNotifiesOnceWithTheRebuiltText) {
  Edit->SetCustomEditFormat(u"MM/DD/YYYY");
  Edit->SetCustomDisplayFormat(u"MMMM d, yyyy");
  Edit->SetDate(EncodeDateSafe(2026, 3, 5));
  std::vector<std::u16string> seen;
  Edit->OnChange = [&](ThxEdit* Sender) { seen.push_back(Sender->Text()); };
  Edit->SetFocus();
  DrainEvents();
  EXPECT_EQ(seen, std::vector<std::u16string>{u"03/05/2026"});
  Leave();
  EXPECT_EQ(seen, (std::vector<std::u16string>{u"03/05/2026", u"March 5, 2026"}));
}

// A handler that sets the date while a date is being set does not start the
// format switch over again inside the one in progress.
TEST_F(DateEdit, ADateSetFromItsOwnChangeHandlerEndsInThatDate) {
  Edit->SetCustomEditFormat(u"MM/DD/YYYY");
  int calls = 0;
  // Only the first call sets another date; otherwise the handler would keep calling itself. The
  // inner date has to win over the outer one still in progress, and the bound on the count catches
  // repeated switching.
  Edit->OnChange = [&](ThxEdit*) {
    if (++calls == 1) Edit->SetDate(EncodeDateSafe(2027, 7, 4));
  };
  Edit->SetDate(EncodeDateSafe(2026, 3, 5));
  EXPECT_EQ(Edit->Text(), u"07/04/2027");
  EXPECT_EQ(Edit->Date(), EncodeDateSafe(2027, 7, 4));
  EXPECT_LE(calls, 3);
}

// Every look of the calendar options reaches the calendar when it opens,
// and a change while it is open reaches it at once.
TEST_F(DateEdit, TheCalendarOptionsReachTheCalendar) {
  // These options belong to the edit and outlast the calendar, which exists only while the
  // drop-down is open. Setting a font of its own turns ParentFont off.
  TCalendarOptions& o = Edit->CalendarOptions();
  TFont font = o.DayFont();
  font.Name = u"Liberation Serif";
  o.SetDayFont(font);
  EXPECT_FALSE(o.ParentFont());
  o.SetDayAlignment(daTopRight);
  o.SetDayBevel(bvLowered);
  o.SetDayBevelWidth(2);
  o.SetDayBorderStyle(bsSingle);
  // Every colour here is a different value, so an option copied to the wrong property of the
  // calendar would show.
  o.SetDayColor(0x112233);
  o.SetDayHeaderBevel(bvNone);
  o.SetDayHeaderColor(0x223344);
  o.SetMonthBevel(bvRaised);
  o.SetMonthBevelWidth(3);
  o.SetNonMonthDaysBevel(bvLowered);
  o.SetNonMonthDaysColorBK(0x334455);
  o.SetNonMonthDaysColorText(0x445566);
  o.SetSelectedDayBevel(bvNone);
  o.SetSelectedDayColor(0x556677);
  o.SetSaturdayTextColor(0x0000FF);
  o.SetSundayTextColor(0x00FF00);
  Enter(u"MM/DD/YY");
  Edit->DropDown(dsUserAction);
  TDropDownCalendar* c = Edit->Calendar();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->DayFont().Name, u"Liberation Serif");
  EXPECT_EQ(c->DayAlignment(), daTopRight);
  EXPECT_EQ(c->DayBevel(), bvLowered);
  EXPECT_EQ(c->DayBevelWidth(), 2);
  EXPECT_EQ(c->DayBorderStyle(), bsSingle);
  EXPECT_EQ(c->DayColor(), 0x112233u);
  EXPECT_EQ(c->DayHeaderBevel(), bvNone);
  EXPECT_EQ(c->DayHeaderColor(), 0x223344u);
  EXPECT_EQ(c->MonthBevel(), bvRaised);
  EXPECT_EQ(c->MonthBevelWidth(), 3);
  EXPECT_EQ(c->NonMonthDaysBevel(), bvLowered);
  EXPECT_EQ(c->NonMonthDaysColorBK(), 0x334455u);
  EXPECT_EQ(c->NonMonthDaysColorText(), 0x445566u);
  EXPECT_EQ(c->SelectedDayBevel(), bvNone);
  EXPECT_EQ(c->SelectedDayColor(), 0x556677u);
  EXPECT_EQ(c->SaturdayTextColor(), 0x0000FFu);
  EXPECT_EQ(c->SundayTextColor(), 0x00FF00u);
  // The calendar is already open here, so this change has to reach it directly and not through the
  // copying done at opening.
  o.SetSelectedDayBorderStyle(bsNone);
  EXPECT_EQ(c->SelectedDayBorderStyle(), bsNone);
  // The options' 3-D look: raised bevels on, none off.
  EXPECT_EQ(c->BevelOuter(), bvRaised);
  o.SetCtl3D(false);
  EXPECT_FALSE(c->Ctl3D());
  EXPECT_EQ(c->BevelOuter(), bvNone);
  EXPECT_FALSE(o.ParentCtl3D());
  Edit->CloseUp();
  DrainEvents();
}

// The edit's font reaches the options first and the calendar when it opens. Only the name is taken
// over for the day headers, which stay bold.
TEST_F(DateEdit, WithParentFontTheCalendarTakesTheEditsFont) {
  TFont font = Edit->Font();
  font.Name = u"Liberation Mono";
  Edit->SetFont(font);
  EXPECT_TRUE(Edit->CalendarOptions().ParentFont());
  EXPECT_EQ(Edit->CalendarOptions().DateFont().Name, u"Liberation Mono");
  Enter(u"MM/DD/YY");
  Edit->DropDown(dsUserAction);
  TDropDownCalendar* c = Edit->Calendar();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->DateFont().Name, u"Liberation Mono");
  EXPECT_NE(c->DayHeaderFont().Style & fsBold, 0);
  Edit->CloseUp();
  DrainEvents();
}

}  // namespace
}  // namespace zv
