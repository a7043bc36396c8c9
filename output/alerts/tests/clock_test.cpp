// The service clock: now on a stepped time source, the count-down texts,
// the fixed week and its overlaps, and the list mirrored from
// "ServiceIntervals.db" with its legacy rows, its failures and the saves of
// other connections.
#include <gtest/gtest.h>

#include "HX.DataSet.h"
#include "HX.Strings.h"
#include "ZV.Clock.h"
#include "ZV.SteppedTime.h"
#include "alerts_support.h"

namespace zv {
namespace {

using test::Sunday;

// A running count-down shows one second more than is left: 11:58:30 to 12:00 is 90 s and reads
// "01:31". Without seconds in the format it rounds up to "00:02", and "{ss}" brings the seconds in
// for the last half minute, as "00:00:31". Past the target nothing is added: ten minutes over
// reads "-10:00" with overrun, or "00:00" and expired without it.
TEST(Clock, DateDiffTexts) {
  const TDateTime target = Sunday(12, 0);
  const struct Case {
    TDateTime now;
    std::u16string format;
    bool overrun;
    std::u16string text;
    bool expired;
  } cases[] = {
      {Sunday(11, 58, 30), u"nn:ss", false, u"01:31", false},
      {Sunday(11, 58, 30), u"hh:nn", false, u"00:02", false},
      {Sunday(11, 59, 30), u"hh:nn{ss}", false, u"00:00:31", false},
      {Sunday(12, 10), u"nn:ss", true, u"-10:00", false},
      {Sunday(12, 10), u"nn:ss", false, u"00:00", true},
      {Sunday(14, 0) + 1, u"hh:nn:ss", true, u"-1 day 02:00:00", true},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected value, so a call that never writes the flag fails the
    // check.
    bool expired = !c.expired;
    EXPECT_EQ(TzvClock::FormatDateDiff(c.format, c.now, c.now, target, false, c.overrun, expired), c.text)
        << Utf16ToUtf8(c.text);
    EXPECT_EQ(expired, c.expired) << Utf16ToUtf8(c.text);
  }
}

// Between two looks at the wall clock, now is the last wall time plus the ticks passed since. A
// jump of the wall clock is therefore taken over late, but the clock never stays wrong for much
// longer than a minute.
TEST(Clock, NowFollowsTheTickAndMeetsTheWallClockOnceAMinute) {
  TzvClock clock;
  // The test keeps its own pointer to the source, to move the time after handing it to the clock.
  auto time = std::make_shared<ThxSteppedTime>(Sunday(10, 0));
  clock.SetTimeSource(time);
  EXPECT_EQ(CompareDateTimeSafe(clock.Now(), Sunday(10, 0)), 0);
  time->Advance(1500);
  EXPECT_EQ(CompareDateTimeSafe(clock.Now(), Sunday(10, 0, 1) + EncodeTimeSafe(0, 0, 0, 500)), 0);
  // The wall clock jumps an hour (daylight saving): now keeps the tick's
  // pace until the minute is up, then takes the wall clock's time.
  time->SetWallClock(Sunday(11, 0, 1) + EncodeTimeSafe(0, 0, 0, 500));
  // 31.5 s of ticks since the start, so the time is still 10:00:00 plus 31.5 s.
  time->Advance(30000);
  EXPECT_EQ(CompareDateTimeSafe(clock.Now(), Sunday(10, 0, 31) + EncodeTimeSafe(0, 0, 0, 500)), 0);
  // Now 61.5 s have passed, which is over the minute. The wall clock, set to 11:00:01.5 and moved
  // on by 60 s, gives 11:01:01.5.
  time->Advance(30000);
  EXPECT_EQ(CompareDateTimeSafe(clock.Now(), Sunday(11, 1, 1) + EncodeTimeSafe(0, 0, 0, 500)), 0);
}

TEST(Clock, OverlapsAreRefusedAndTouchingIntervalsAccepted) {
  TzvClock clock;
  EXPECT_TRUE(clock.AddServiceInterval(Sunday(10, 0), Sunday(12, 0)));
  EXPECT_FALSE(clock.AddServiceInterval(Sunday(11, 0), Sunday(13, 0)));
  EXPECT_FALSE(clock.AddServiceInterval(Sunday(9, 0), Sunday(10, 30)));
  // Starts exactly where the first interval ends, which is no overlap.
  EXPECT_TRUE(clock.AddServiceInterval(Sunday(12, 0), Sunday(13, 0)));
  // An end before the start on the same day: a zero-length interval.
  EXPECT_TRUE(clock.AddServiceInterval(Sunday(20, 0), Sunday(19, 0)));
  const std::vector<TzvClockInterval> list = clock.ServiceIntervals();
  // Three of the five calls were accepted; the refused ones leave nothing in the list.
  ASSERT_EQ(list.size(), 3u);
  // Intervals are kept in a fixed week and not on the date given. Days run from 1 for Monday to 7
  // for Sunday, and 8 is out of range and throws.
  EXPECT_EQ(CompareDateTimeSafe(list[0].StartTime, TzvClock::EncodeFixedDayOfWeek(7, Sunday(10, 0))), 0);
  EXPECT_EQ(CompareDateTimeSafe(list[2].StartTime, list[2].EndTime), 0);
  EXPECT_THROW(TzvClock::EncodeFixedDayOfWeek(8, 0), Exception);
}

// The interval lasts 30 minutes, so a third of it is 600 s: that long after the start or the end
// has passed, the count-down stays on it as an overrun. At 10:11 the start is 660 s ago, so the
// end at 10:30 is next, 19 minutes plus the extra second. At 10:41 the end is 660 s ago and the
// target is Sunday 10:00 a week on.
TEST(Clock, AnAutomaticCountDownOfAShortIntervalKeepsItsTargetForAThird) {
  TzvClock clock;
  ASSERT_TRUE(clock.AddServiceInterval(Sunday(10, 0), Sunday(10, 30)));
  const struct Case {
    TDateTime now;
    std::u16string text;
  } cases[] = {
      {Sunday(9, 58, 30), u"01:31"},   // before the start
      {Sunday(10, 9, 0), u"-09:00"},   // the start passed less than 600 s ago
      {Sunday(10, 11, 0), u"19:01"},   // then the end
      {Sunday(10, 39, 0), u"-09:00"},  // the end passed less than 600 s ago
      {Sunday(10, 41, 0), u"6 days 23:19:01"},  // then next week's start
  };
  for (const Case& c : cases) {
    auto time = std::make_shared<ThxSteppedTime>(c.now);
    clock.SetTimeSource(time);
    bool expired = false;
    EXPECT_EQ(clock.GetCountDownAuto(u"nn:ss", c.now, true, expired), c.text)
        << Utf16ToUtf8(c.text);
  }
  clock.ClearServiceIntervals();
  // Set to true beforehand to show that the call leaves the flag alone when there is no interval
  // to count to.
  bool expired = true;
  EXPECT_EQ(clock.GetCountDownStartTime(u"nn:ss", 0, false, expired), u"!");
  EXPECT_TRUE(expired) << "untouched without intervals";
}

// ---- The database ---------------------------------------------------------------------

class ClockDB : public ::testing::Test {
 protected:
  // Only the file is made here; the tests open their connections themselves, so that several can
  // work on it at once.
  void SetUp() override { FFile = test::MakeProfileDB(FDir, 6); }
  // Fills both pairs of columns as a current row has them. It goes round the clock's overlap
  // check, so a test can store rows that AddServiceInterval would refuse.
  void Insert(ThxSQLDB& DB, TDateTime Start, TDateTime End) {
    DB.ExecSQL(FormatSQL(u"INSERT INTO interval (start_time, end_time, start_time_fixed, end_time_fixed) "
                         u"VALUES (%d, %d, %d, %d)",
                         DateTimeToSQLTime(Start), DateTimeToSQLTime(End), DateTimeUTCToSQLTime(Start),
                         DateTimeUTCToSQLTime(End)));
  }
  test::TempDir FDir;
  std::string FFile;
};

TEST_F(ClockDB, LoadsInStartOrderDroppingOverlapsAndRewritesLegacyRowsOnce) {
  {
    auto db = test::OpenDB(FFile);
    // The rows go in out of order. Sunday 11:00 to 13:00 runs into 10:00 to 12:00 and is dropped
    // on loading, as the interval with the earlier start is kept. With the Monday row below, four
    // remain, on days 1, 3, 7 and 7.
    Insert(*db, TzvClock::EncodeFixedDayOfWeek(7, Sunday(18, 0)), TzvClock::EncodeFixedDayOfWeek(7, Sunday(19, 0)));
    Insert(*db, TzvClock::EncodeFixedDayOfWeek(3, Sunday(19, 0)), TzvClock::EncodeFixedDayOfWeek(3, Sunday(20, 0)));
    Insert(*db, TzvClock::EncodeFixedDayOfWeek(7, Sunday(10, 0)), TzvClock::EncodeFixedDayOfWeek(7, Sunday(12, 0)));
    Insert(*db, TzvClock::EncodeFixedDayOfWeek(7, Sunday(11, 0)), TzvClock::EncodeFixedDayOfWeek(7, Sunday(13, 0)));
    // A row of the older form: only the UTC columns.
    const TDateTime monday = TzvClock::EncodeFixedDayOfWeek(1, Sunday(9, 0));
    db->ExecSQL(FormatSQL(u"INSERT INTO interval (start_time, end_time) VALUES (%d, %d)", DateTimeToSQLTime(monday),
                          DateTimeToSQLTime(monday + EncodeTimeSafe(1, 0, 0, 0))));
  }
  TzvClock clock;
  clock.ConnectToServiceIntervals(FFile);
  const std::vector<TzvClockInterval> list = clock.ServiceIntervals();
  ASSERT_EQ(list.size(), 4u);
  const int days[] = {1, 3, 7, 7};
  for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(TzvClock::DayOfTheWeek(list[i].StartTime), days[i]) << i;
  // The rewrite of the table during connecting does not count as a second load.
  EXPECT_EQ(clock.LoadCount(), 1);
  auto db = test::OpenDB(FFile);
  EXPECT_EQ(db->ExecSQLResultInt(u"SELECT count(*) FROM interval WHERE start_time_fixed IS NULL"), 0);
  EXPECT_EQ(db->ExecSQLResultInt(u"SELECT count(*) FROM interval"), 4) << "the overlapping row went with the rewrite";
  clock.DisconnectFromServiceIntervals();
  EXPECT_EQ(clock.ServiceIntervals().size(), 4u) << "the list stays when disconnected";
}

TEST_F(ClockDB, AnotherConnectionsSaveReloadsTheListItsOwnDoesNot) {
  TzvClock first, second;
  first.ConnectToServiceIntervals(FFile);
  second.ConnectToServiceIntervals(FFile);
  ASSERT_TRUE(first.AddServiceInterval(Sunday(10, 0), Sunday(12, 0)));
  first.SaveServiceIntervals();
  // The notice of the other connection's save comes through the main thread's queue, so the test
  // has to drain it; merely waiting would not bring the reload.
  ASSERT_TRUE(test::DrainUntil([&] { return second.ServiceIntervals().size() == 1; }));
  // The second one saves twice; the first reloads, and its own save
  // before did not count as a change.
  ASSERT_TRUE(second.AddServiceInterval(Sunday(18, 0), Sunday(19, 0)));
  second.SaveServiceIntervals();
  ASSERT_TRUE(test::DrainUntil([&] { return first.ServiceIntervals().size() == 2; }));
  EXPECT_EQ(first.LoadCount(), 2) << "connect and the other's save; never its own";
}

TEST_F(ClockDB, AFailedSaveLeavesTheTableAndStillHearsOthers) {
  TzvClock clock;
  {
    auto db = test::OpenDB(FFile);
    Insert(*db, TzvClock::EncodeFixedDayOfWeek(7, Sunday(10, 0)), TzvClock::EncodeFixedDayOfWeek(7, Sunday(12, 0)));
    // Refuses an insert as soon as the table holds a row. The clock's list has three intervals by
    // the time it saves, so it cannot be written whole and the save must throw.
    db->ExecSQL(
        u"CREATE TRIGGER full BEFORE INSERT ON interval WHEN (SELECT count(*) FROM interval) >= 1 "
        u"BEGIN SELECT RAISE(ABORT, 'full'); END");
  }
  clock.ConnectToServiceIntervals(FFile);
  ASSERT_TRUE(clock.AddServiceInterval(Sunday(18, 0), Sunday(19, 0)));
  ASSERT_TRUE(clock.AddServiceInterval(Sunday(20, 0), Sunday(21, 0)));
  EXPECT_THROW(clock.SaveServiceIntervals(), Exception);
  auto db = test::OpenDB(FFile);
  EXPECT_EQ(db->ExecSQLResultInt(u"SELECT count(*) FROM interval"), 1);
  db->ExecSQL(u"DROP TRIGGER full");
  db->ExecSQL(u"DELETE FROM interval");
  // The rows were deleted by plain SQL, so the test raises the table's revision itself. The clock
  // still has its three intervals in memory, and an empty list can only come from a reload.
  ThxSQLBase::UpdateRevisions(*db, 0, u"interval");
  ASSERT_TRUE(test::DrainUntil([&] { return clock.ServiceIntervals().empty(); })) << "still listening";
}

}  // namespace
}  // namespace zv
