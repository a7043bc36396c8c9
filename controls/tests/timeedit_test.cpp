// The time-unit functions and the two time editors: splitting media times
// (with the carry of a frame count that rounds up to the frame rate), the
// HMSF editor's maximum, spins and frame rate, and the time edit's typed
// fields, moving on between fields, quarter-second spins, change events
// and shown fields. Keys go through the line edits with QtTest, offscreen.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <memory>

#include "HX.SysUtils.h"
#include "HXctrl.HMSFEdit.VCL.h"
#include "HXctrl.TimeEdit.VCL.h"
#include "test_app.h"

namespace zv {
namespace {

using test::DrainEvents;
using test::EnsureApp;

// One row of the table: a frame rate and a time in ticks of 100 nanoseconds, with the four fields
// they must split into.
struct TSplitCase {
  int FPS;
  int64_t Ticks;
  uint16_t H, M, S, F;
};

class SplitMediaTimeCases : public ::testing::TestWithParam<TSplitCase> {};

// The fields start at 9, a value no row expects, so a field that SplitMediaTime leaves unwritten
// shows up as a failure.
TEST_P(SplitMediaTimeCases, NoFieldPassesItsMaximum) {
  const TSplitCase& c = GetParam();
  uint16_t h = 9, m = 9, s = 9, f = 9;
  SplitMediaTime(c.FPS, c.Ticks, h, m, s, f);
  EXPECT_EQ(h, c.H);
  EXPECT_EQ(m, c.M);
  EXPECT_EQ(s, c.S);
  EXPECT_EQ(f, c.F);
}

// Ticks in one second. At 25 frames a second, one frame is 400000 of them.
constexpr int64_t kSecond = 10000000;

// The first row is 3723 seconds and one frame of 400000 ticks. 100000 ticks before a full second
// the frame count is 9900000 / 400000 = 24.75, which rounds to 25 and so carries into the seconds,
// and from there into minutes or hours. At 300000 ticks before, it is 24.25 and stays frame 24. At
// one frame a second, just over half a second already rounds up to a whole one.
INSTANTIATE_TEST_SUITE_P(
    Table, SplitMediaTimeCases,
    ::testing::Values(TSplitCase{25, 37230400000, 1, 2, 3, 1},
                      // within half a frame of the next second: the next second's frame 0
                      TSplitCase{25, 3 * kSecond - 100000, 0, 0, 3, 0},
                      TSplitCase{25, 60 * kSecond - 100000, 0, 1, 0, 0},
                      TSplitCase{25, 3600 * kSecond - 100000, 1, 0, 0, 0},
                      TSplitCase{25, 3 * kSecond - 300000, 0, 0, 2, 24},
                      TSplitCase{1, kSecond / 2 + 1, 0, 0, 1, 0}, TSplitCase{30, 0, 0, 0, 0, 0}));

// A third of a second is 3333333.33 ticks and rounds down, two thirds are 6666666.67 and round up.
// A rate of 0 ends in an exception for both functions, so no result has to be checked for it.
TEST(TimeUnits, FramesRoundToTheNearestTickAndAFrameRateBelowOneIsRefused) {
  EXPECT_EQ(FramesToTicks(25, 1), 400000);
  EXPECT_EQ(FramesToTicks(3, 1), 3333333);
  EXPECT_EQ(FramesToTicks(3, 2), 6666667);
  EXPECT_EQ(HoursToTicks(1) + MinutesToTicks(2) + SecondsToTicks(3), 37230000000);
  uint16_t h, m, s, f;
  EXPECT_THROW(SplitMediaTime(0, 1000, h, m, s, f), EArgumentOutOfRangeException);
  EXPECT_THROW(FramesToTicks(0, 1), EArgumentOutOfRangeException);
}

// A shown form with both time editors and a plain edit. The form is owner and parent of the three,
// so the raw pointers are valid only until TearDown releases it. Changes counts the change events
// of the time edit alone.
class TimeEditors : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApp();
    Form = std::make_unique<ThxWinControl>(nullptr);
    Form->SetBounds(100, 100, 400, 200);
    HMSF = new ThxHMSFEdit(Form.get());
    HMSF->SetParent(Form.get());
    HMSF->SetBounds(10, 10, 120, 23);
    Time = new ThxTimeEdit(Form.get());
    Time->SetParent(Form.get());
    Time->SetBounds(10, 50, 120, 23);
    Time->OnChange = [this](ThxComponent*) { ++Changes; };
    Other = new ThxEdit(Form.get());
    Other->SetParent(Form.get());
    Other->SetBounds(10, 100, 120, 21);
    Form->Show();
    DrainEvents();
    // Focus starts outside both time editors, which the test of a spin without a focused field
    // depends on.
    Other->SetFocus();
    DrainEvents();
  }
  void TearDown() override { Form.reset(); }
  // Drains the events so that whatever follows from the focus change has happened before the test
  // goes on.
  void Focus(ThxWinControl* Field) {
    Field->SetFocus();
    DrainEvents();
  }
  // Sends a press and a release for each character to the inner line edit. Events are not drained
  // here, so a test that checks the focus afterwards must do that itself.
  void Type(ThxEdit* Field, const char* Keys) {
    QTest::keyClicks(Field->EditWidget(), QString::fromUtf8(Keys));
  }
  void Leave() { Focus(Other); }

  std::unique_ptr<ThxWinControl> Form;
  ThxHMSFEdit* HMSF = nullptr;
  ThxTimeEdit* Time = nullptr;
  ThxEdit* Other = nullptr;
  int Changes = 0;
};

// The maximum starts at 0 and SetMediaTime cuts to it, which is why the tests of this editor that
// follow set a maximum first.
TEST_F(TimeEditors, ANewHMSFEditCutsEveryTimeToZeroUntilItsMaximumIsSet) {
  EXPECT_EQ(HMSF->MaxMediaTime(), 0);
  HMSF->SetMediaTime(37230400000);
  EXPECT_EQ(HMSF->MediaTime(), 0);
  EXPECT_EQ(HMSF->Text(), u"00:00:00.00");
}

TEST_F(TimeEditors, AtTwentyFiveFramesAMediaTimeShowsItsHoursMinutesSecondsAndFrames) {
  HMSF->SetMaxMediaTime(HoursToTicks(10));
  HMSF->SetFPS(25);
  HMSF->SetMediaTime(37230400000);
  EXPECT_EQ(HMSF->Text(), u"01:02:03.01");
  // Lowering the maximum cuts the time already held: 1:02:03.01 becomes exactly one hour, with no
  // new SetMediaTime.
  HMSF->SetMaxMediaTime(HoursToTicks(1));
  EXPECT_EQ(HMSF->MediaTime(), HoursToTicks(1));
  EXPECT_EQ(HMSF->Text(), u"01:00:00.00");
}

TEST_F(TimeEditors, SpinningTheSecondsDownAtZeroKeepsZero) {
  HMSF->SetMaxMediaTime(HoursToTicks(1));
  HMSF->SetFPS(25);
  // A spin changes the focused field, so the steps below are worth a second each. The Up key does
  // the same as SpinStep(1).
  Focus(HMSF->Seconds());
  HMSF->SpinStep(-1);
  EXPECT_EQ(HMSF->MediaTime(), 0);
  HMSF->SpinStep(1);
  EXPECT_EQ(HMSF->MediaTime(), SecondsToTicks(1));
  QTest::keyClick(HMSF->Seconds()->EditWidget(), Qt::Key_Up);
  EXPECT_EQ(HMSF->MediaTime(), SecondsToTicks(2));
  EXPECT_EQ(HMSF->Text(), u"00:00:02.00");
}

TEST_F(TimeEditors, AFrameRateBelowTheFrameShownCutsTheFramesAndZeroIsRefused) {
  HMSF->SetMaxMediaTime(HoursToTicks(1));
  HMSF->SetFPS(30);
  HMSF->SetMediaTime(FramesToTicks(30, 28));
  EXPECT_EQ(HMSF->Frames()->Value(), 28);
  // Frames count from 0, so at 25 a second the last one is 24, and the 28 on show is cut to it.
  // The refused rate of 0 further down leaves 25 in force.
  HMSF->SetFPS(25);
  EXPECT_EQ(HMSF->Frames()->Value(), 24);
  EXPECT_EQ(HMSF->Frames()->HardMax(), 24);
  EXPECT_THROW(HMSF->SetFPS(0), EArgumentOutOfRangeException);
  EXPECT_EQ(HMSF->FPS(), 25);
}

// Frames are rounded ticks: taking the only frame away from a time a tick
// short of it would go below zero.
TEST_F(TimeEditors, TakingTheFramesAwayNeverGoesBelowZero) {
  HMSF->SetMaxMediaTime(HoursToTicks(1));
  HMSF->SetFPS(3);
  // 3333332 ticks, one short of a frame, still round to frame 1 on show. Taking that frame away as
  // 3333333 ticks would give -1, so the result has to be held at 0.
  HMSF->SetMediaTime(FramesToTicks(3, 1) - 1);
  ASSERT_EQ(HMSF->Frames()->Text(), u"01");
  Focus(HMSF->Frames());
  // With both digits selected the 0 replaces them, so the field goes to 0 in one keystroke.
  HMSF->Frames()->EditWidget()->selectAll();
  Type(HMSF->Frames(), "0");
  EXPECT_EQ(HMSF->MediaTime(), 0);
  EXPECT_EQ(HMSF->Text(), u"00:00:00.00");
}

// The hours field has two digits: a time past 99 hours stops at what it shows.
TEST_F(TimeEditors, ATimePastNinetyNineHoursStopsAtWhatTheFieldsShow) {
  // Set well above the 100 hours used here, so it is the two-digit field and not the maximum that
  // cuts the time. The stored time is cut along with the text, down to the last frame.
  HMSF->SetMaxMediaTime(HoursToTicks(200));
  HMSF->SetFPS(25);
  HMSF->SetMediaTime(HoursToTicks(100));
  EXPECT_EQ(HMSF->Text(), u"99:59:59.24");
  EXPECT_EQ(HMSF->MediaTime(), HoursToTicks(99) + MinutesToTicks(59) + SecondsToTicks(59) + FramesToTicks(25, 24));
}

// Only the field itself is cut: 75 becomes 59, the seconds stay 00, and the time is 59 * 60000
// milliseconds.
TEST_F(TimeEditors, TypingPastAFieldsMaximumIsCutToIt) {
  Time->SetMilliseconds(10 * 60000);
  EXPECT_EQ(Time->Text(), u"00:10:00.00");
  Focus(Time->Minutes());
  Type(Time->Minutes(), "75");
  EXPECT_EQ(Time->Minutes()->Text(), u"59");
  EXPECT_EQ(Time->Milliseconds(), 59u * 60000);
  EXPECT_EQ(Time->Text(), u"00:59:00.00");
}

// In contrast to the minutes above, 30 hours would pass the maximum of the whole time, so all
// fields go to the maximum and not just the hours: 23:59:59.99.
TEST_F(TimeEditors, AFieldChangePastTheMaximumSetsTheMaximum) {
  Time->SetMilliseconds(23 * 3600000u);
  Focus(Time->Hours());
  Type(Time->Hours(), "30");
  EXPECT_EQ(Time->Milliseconds(), Time->MaxMilliseconds());
  EXPECT_EQ(Time->Text(), u"23:59:59.99");
}

TEST_F(TimeEditors, ASecondDigitOrASeparatorMovesOnToTheNextField) {
  Focus(Time->Hours());
  QTest::keyClick(Time->Hours()->EditWidget(), Qt::Key_1);
  EXPECT_TRUE(Time->Hours()->Focused());
  // Press and release are sent separately here, because the move to the next field comes with the
  // release of the second digit and not with its press.
  QTest::keyPress(Time->Hours()->EditWidget(), Qt::Key_2);
  EXPECT_TRUE(Time->Hours()->Focused());  // not before the key is released
  QTest::keyRelease(Time->Hours()->EditWidget(), Qt::Key_2);
  DrainEvents();
  EXPECT_TRUE(Time->Minutes()->Focused());
  QTest::keyClick(Time->Minutes()->EditWidget(), Qt::Key_5);
  // One digit does not fill the field, so the separator is needed to move on. The single 5 then
  // reads as 05.
  QTest::keyClick(Time->Minutes()->EditWidget(), ':');
  DrainEvents();
  EXPECT_TRUE(Time->Seconds()->Focused());
  Leave();
  EXPECT_EQ(Time->Text(), u"12:05:00.00");
}

// The arrow keys leave a field only from its edges: the caret is put behind both digits for Right
// and before the first for Left.
TEST_F(TimeEditors, RightAfterTheSecondDigitAndLeftAtTheStartMoveBetweenFields) {
  Focus(Time->Minutes());
  Time->Minutes()->SetSel(2, 2);
  QTest::keyClick(Time->Minutes()->EditWidget(), Qt::Key_Right);
  DrainEvents();
  EXPECT_TRUE(Time->Seconds()->Focused());
  Time->Seconds()->SetSel(0, 0);
  QTest::keyClick(Time->Seconds()->EditWidget(), Qt::Key_Left);
  DrainEvents();
  EXPECT_TRUE(Time->Minutes()->Focused());
}

// A step is 250 milliseconds, or 25 hundredths, not one. From 500, three steps down would give
// -250, which is held at 0.
TEST_F(TimeEditors, SpinningTheHundredthsStepsByAQuarterSecond) {
  Focus(Time->Hundreds());
  Time->SpinStep(1);
  EXPECT_EQ(Time->Milliseconds(), 250u);
  Time->SpinStep(1);
  EXPECT_EQ(Time->Text(), u"00:00:00.50");
  Time->SpinStep(-3);
  EXPECT_EQ(Time->Milliseconds(), 0u);  // a step below zero stops at zero
}

// SetUp left the focus in the other edit, so the spin picks the seconds, adds 2 * 1000
// milliseconds and moves the focus there.
TEST_F(TimeEditors, ASpinWithoutAFocusedFieldStepsTheSeconds) {
  Time->SpinStep(2);
  EXPECT_EQ(Time->Milliseconds(), 2000u);
  EXPECT_TRUE(Time->Seconds()->Focused());
}

// Setting 90000 milliseconds this way shows 1:30 without an event, and moving through the fields
// adds none.
TEST_F(TimeEditors, MillisecondsNoChangeAndFocusChangesFireNoChangeButTypingDoes) {
  Time->SetMillisecondsNoChange(90000);
  EXPECT_EQ(Time->Text(), u"00:01:30.00");
  Focus(Time->Seconds());
  Focus(Time->Minutes());
  Leave();
  EXPECT_EQ(Changes, 0);
  Focus(Time->Seconds());
  // The 4 replaces the 30 on show, so the time is 60000 + 4000 = 64000, with one event for the one
  // key.
  Type(Time->Seconds(), "4");
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Time->Milliseconds(), 64000u);
}

TEST_F(TimeEditors, AReadOnlyTimeEditBeepsOnASpinAndTakesNoDigits) {
  Time->SetReadOnly(true);
  // The counter runs on across tests, so only the difference can be checked.
  const int beeps = MessageBeepCount();
  Time->SpinStep(1);
  EXPECT_EQ(MessageBeepCount(), beeps + 1);
  EXPECT_EQ(Time->Milliseconds(), 0u);
  Focus(Time->Seconds());
  Type(Time->Seconds(), "7");
  EXPECT_EQ(Time->Milliseconds(), 0u);
}

TEST_F(TimeEditors, OnlyTheChosenFieldsAreShownWithTheSeparatorsBetweenThem) {
  // With hours and hundredths hidden, first and last are judged by the fields on show: minutes
  // become the first and seconds the last, and one separator of the full set remains.
  Time->SetFields(TimeEditFieldSet({tefMinutes, tefSeconds}));
  EXPECT_FALSE(Time->Hours()->Visible());
  EXPECT_FALSE(Time->Hundreds()->Visible());
  EXPECT_TRUE(Time->Minutes()->Visible());
  EXPECT_TRUE(Time->Seconds()->Visible());
  int shownSeparators = 0;
  // The separators are found by type among the child controls, and the hidden ones are passed
  // over.
  for (int i = 0; i < Time->ControlCount(); ++i)
    if (auto* s = dynamic_cast<ThxTimeSeparator*>(Time->Controls(i)); s && s->Visible()) {
      ++shownSeparators;
      EXPECT_EQ(s->Caption(), u":");
      EXPECT_GT(s->Left(), Time->Minutes()->Left());
      EXPECT_LT(s->Left(), Time->Seconds()->Left());
    }
  EXPECT_EQ(shownSeparators, 1);
  EXPECT_EQ(Time->Minutes()->Left(), 2);
  EXPECT_TRUE(Time->Minutes()->IsFirst());
  EXPECT_TRUE(Time->Seconds()->IsLast());

  // Left at the start of the first shown field has nowhere to go. The hidden hours must not take
  // the focus.
  Focus(Time->Minutes());
  Time->Minutes()->SetSel(0, 0);
  QTest::keyClick(Time->Minutes()->EditWidget(), Qt::Key_Left);
  DrainEvents();
  EXPECT_TRUE(Time->Minutes()->Focused());
}

TEST_F(TimeEditors, ALetterIsDroppedWithABeepInTheMediaEditorAndSilentlyInTheTimeEdit) {
  HMSF->SetMaxMediaTime(HoursToTicks(1));
  Focus(HMSF->Seconds());
  int beeps = MessageBeepCount();
  Type(HMSF->Seconds(), "x");
  EXPECT_EQ(MessageBeepCount(), beeps + 1);
  EXPECT_EQ(HMSF->Seconds()->Text(), u"00");
  Focus(Time->Seconds());
  // Read again, since the letter in the media editor has just raised the count.
  beeps = MessageBeepCount();
  Type(Time->Seconds(), "x");
  EXPECT_EQ(MessageBeepCount(), beeps);
  EXPECT_EQ(Time->Seconds()->Text(), u"00");
}

TEST_F(TimeEditors, APressOnTheTimeEditOutsideItsFieldsFocusesTheFirstField) {
  Time->SetFields(TimeEditFieldSet({tefMinutes, tefSeconds}));
  // Sent to the time edit itself and not to a field. With two fields on show, a point 20 pixels
  // from the right edge lies beyond them.
  Time->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParamPoint(Time->ClientWidth() - 20, 2));
  DrainEvents();
  EXPECT_TRUE(Time->Minutes()->Focused());
}

// 13 * 3600000 + 45 * 60000 + 7 * 1000 + 250 = 49507250. The 250 milliseconds are exactly 25
// hundredths, so nothing is lost on the way back.
TEST_F(TimeEditors, TheTimeOfDayGoesInAndOutThroughTheFields) {
  Time->SetTime(EncodeTimeSafe(13, 45, 7, 250));
  EXPECT_EQ(Time->Milliseconds(), 49507250u);
  EXPECT_EQ(Time->Text(), u"13:45:07.25");
  EXPECT_DOUBLE_EQ(Time->Time(), EncodeTimeSafe(13, 45, 7, 250));
}

}  // namespace
}  // namespace zv
