/*
 * Formats count-downs to the nearest weekly service start or end, on a clock that advances by the
 * monotonic tick count. Intervals are kept as date-times of one fixed week under FLock and moved
 * to the current or next week when a count-down is asked for. FAnchorLock guards the time source
 * and the pair of wall time and tick count behind Now; where both locks are needed, FLock is taken
 * first. With a database connected the list is loaded and saved as a whole, and loaded again when
 * a message brings a revision other than the last one seen.
 */
#include "ZV.Clock.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "HX.DataSet.h"
#include "HX.SQLiteDB.h"
#include "HX.SQLRevisions.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "Platform.Ticks.h"

namespace zv {

namespace {

constexpr double kMsPerDay = 86400000.0;
constexpr int64_t kReanchorMs = 59999;
// Service starts and ends stay the target this long after they passed.
constexpr int64_t kGraceSeconds = 900;
// Intervals up to this length get a grace of a third of their length; at 2700 a third is 900, so
// it meets kGraceSeconds without a jump.
constexpr int64_t kShortIntervalSeconds = 2700;

const char16_t kIntervalTable[] = u"interval";

class TSystemTimeSource : public IhxTimeSource {
 public:
  TDateTime WallClock() override { return NowSafe(); }
  int64_t TickCount() override { return static_cast<int64_t>(platform::MonotonicMs()); }
};

// Whole seconds between two date-times, counted on milliseconds so that a
// value a hair below a second does not lose the second.
int64_t SecondsBetween(TDateTime A, TDateTime B) {
  return std::llround(std::fabs(A - B) * kMsPerDay) / 1000;
}

// Differences under half a millisecond count as equal, which absorbs the rounding of date-time
// sums.
bool Later(TDateTime A, TDateTime B) { return std::llround((A - B) * kMsPerDay) > 0; }

// Date-times before day 0 carry their time as a magnitude: -1.25 means 6:00, hence the fabs.
TDateTime TimeOf(TDateTime Value) { return std::fabs(Value - std::trunc(Value)); }

bool Contains(const std::u16string& Text, std::u16string_view Part) {
  return Text.find(Part) != std::u16string::npos;
}

// Millisecond comparison of the fixed-week values.
int64_t Ms(TDateTime Value) { return std::llround(Value * kMsPerDay); }

bool Within(int64_t Value, int64_t Low, int64_t High) { return Value >= Low && Value <= High; }

// The next time the fixed-week Time falls, seen from Now: this week's, or
// next week's when this week's passed more than Grace seconds ago.
TDateTime NextOccurrence(TDateTime Time, TDateTime Now, int64_t Grace) {
  // Only the weekday and time of Time count. For Monday 10:00 (day 1) seen on a Wednesday (day 3)
  // the target is two days back, past any grace used here, and moves on to next Monday; Sunday
  // (day 7) lies four days ahead and stays.
  const TDateTime target = std::trunc(Now) + TimeOf(Time) +
                           (TzvClock::DayOfTheWeek(Time) - TzvClock::DayOfTheWeek(Now));
  if (!Later(Now, target)) return target;
  return SecondsBetween(target, Now) > Grace ? target + 7 : target;
}

}  // namespace

IhxTimeSourcePtr SystemTimeSource() {
  static const IhxTimeSourcePtr source = std::make_shared<TSystemTimeSource>();
  return source;
}

TzvClock::TzvClock() : FSource(SystemTimeSource()) {
  FLastTime = FSource->WallClock();
  FLastTickCount = FSource->TickCount();
}

TzvClock::~TzvClock() {
  // The handle's callback captures this, so it is disconnected before any member is destroyed.
  if (FMsgHandle) FMsgHandle->Disconnect();
  ThxMsgHandler::RemoveHandle(FMsgHandle);
}

TDateTime TzvClock::Now() {
  std::lock_guard guard(FAnchorLock);
  int64_t elapsed = FSource->TickCount() - FLastTickCount;
  // Up to 59.999 seconds after the anchor the time advances by ticks alone, so a change of the
  // system clock shows only once the anchor is taken again.
  if (elapsed > kReanchorMs) {
    FLastTime = FSource->WallClock();
    FLastTickCount = FSource->TickCount();
    elapsed = 0;
  }
  return FLastTime + static_cast<double>(elapsed) / kMsPerDay;
}

int64_t TzvClock::TickCount() {
  std::lock_guard guard(FAnchorLock);
  return FSource->TickCount();
}

void TzvClock::SetTimeSource(IhxTimeSourcePtr Source) {
  {
    std::lock_guard guard(FAnchorLock);
    FSource = Source ? std::move(Source) : SystemTimeSource();
  }
  // Tick counts of two sources share no zero, so the old anchor is useless with a new source.
  // Reanchor takes FAnchorLock itself, which is why the block above has already released it.
  Reanchor();
}

void TzvClock::Reanchor() {
  std::lock_guard guard(FAnchorLock);
  FLastTime = FSource->WallClock();
  FLastTickCount = FSource->TickCount();
}

// Returns with the lock still held, and the caller must release it; the reference may be used only
// until then. ServiceIntervals gives a copy that needs no unlocking.
const std::vector<TzvClockInterval>& TzvClock::LockServiceIntervals() {
  Lock();
  return FIntervals;
}

void TzvClock::ClearServiceIntervals() {
  std::lock_guard guard(FLock);
  FIntervals.clear();
}

std::vector<TzvClockInterval> TzvClock::ServiceIntervals() {
  std::lock_guard guard(FLock);
  return FIntervals;
}

int TzvClock::DayOfTheWeek(TDateTime Value) {
  // 1899-12-30, day 0, was a Saturday.
  const int64_t day = static_cast<int64_t>(std::floor(Value));
  // Monday is 1 and Sunday 7: day 0 gives 5 + 1 = 6, Saturday. Adding 7 before the second modulo
  // keeps days before 0 in range, as C++ remainders can be negative.
  return static_cast<int>(((day + 5) % 7 + 7) % 7) + 1;
}

TDateTime TzvClock::EncodeFixedDayOfWeek(int DayOfWeek, TDateTime Time) {
  if (DayOfWeek < 1 || DayOfWeek > 7) throw EConvertError("Invalid argument to date encode");
  // Monday becomes 2000-01-10 and Sunday 2000-01-16, so DayOfTheWeek gives the same number back.
  return EncodeDateSafe(2000, 1, 9 + DayOfWeek) + TimeOf(Time);
}

bool TzvClock::AddServiceInterval(TDateTime StartTime, TDateTime EndTime) {
  // An end before the start is not refused; the interval shrinks to its start.
  if (StartTime > EndTime) EndTime = StartTime;
  StartTime = EncodeFixedDayOfWeek(DayOfTheWeek(StartTime), StartTime);
  const int end_day = DayOfTheWeek(EndTime);
  EndTime = EncodeFixedDayOfWeek(end_day, EndTime);
  // Sunday 23:00 to Monday 01:00 would end six days before it starts; a week added puts the end on
  // 2000-01-17, after the start, with its weekday unchanged.
  if (end_day < DayOfTheWeek(StartTime)) EndTime += 7;

  std::lock_guard guard(FLock);
  const int64_t ns = Ms(StartTime), ne = Ms(EndTime);
  for (const TzvClockInterval& have : FIntervals) {
    const int64_t es = Ms(have.StartTime), ee = Ms(have.EndTime);
    // Each end is tested against the other interval, and ends that merely touch are let through:
    // on one day 10:00 to 11:00 and 11:00 to 12:00 can both be added, while a start at 10:59 is
    // refused and the list stays as it was.
    if ((Within(es, ns, ne) && es != ne) || (Within(ee, ns, ne) && ee != ns) || (Within(ns, es, ee) && ns != ee) ||
        (Within(ne, es, ee) && ne != es))
      return false;
  }
  FIntervals.push_back({StartTime, EndTime});
  return true;
}

std::u16string TzvClock::FormatDateDiff(const std::u16string& Format, TDateTime Now, TDateTime ClockStart,
                                        TDateTime DateTime, bool FixDay, bool AllowOverRun, bool& Expired) {
  if (FixDay) {
    // The time is put on the day the clock started, or the day after if it would fall before the
    // start: started at 23:30, a target of 00:15 means the next day.
    DateTime = std::trunc(ClockStart) + TimeOf(DateTime);
    if (Later(ClockStart, DateTime)) DateTime += 1;
  }
  std::u16string sign;
  const bool hasNN = Contains(Format, u"nn");
  const bool hasSS = Contains(Format, u"ss");
  const bool before = !Later(Now, DateTime);
  int64_t d = 0, days = 0, hours = 0, minutes = 0, seconds = 0;
  // Once the target has passed without overrun all counts stay 0, so "nn:ss" reads 00:00.
  if (before || AllowOverRun) {
    // SecondsBetween drops fractions, so 9.4 seconds to go give 9 and the one added below makes it
    // 10. Past the target nothing is added.
    d = SecondsBetween(Now, DateTime);
    if (before)
      ++d;
    else if (d != 0)
      sign = u"-";
    days = d / 86400;
    hours = (d / 3600) % 24;
    minutes = (d / 60) % 60;
    seconds = d % 60;
    if (before) {
      // Without the smaller field the count rounds up, so a count-down
      // reads zero only once the target is reached.
      if (!hasNN) ++hours;
      if (!hasSS) ++minutes;
    }
  }
  // With overrun the count goes on past the target and expires after a full hour, at 3600 seconds;
  // without it, as soon as the target has passed.
  Expired = !before && (!AllowOverRun || SecondsBetween(Now, DateTime) / 3600 >= 1);

  std::u16string text = sign;
  if (days == 1)
    text += zv::Format(u"%d day ", days);
  else if (days > 1)
    text += zv::Format(u"%d days ", days);
  // Under a minute this mark forces the long form, so five seconds of overrun read -00:00:05.
  if (Contains(Format, u"{ss}") && d < 60) return text + zv::Format(u"00:00:%.2d", seconds);
  // Format is only searched for marks, and its other text never reaches the result. Hours above
  // zero show even when not asked for: with "nn:ss" a count of 3725 seconds reads 01:02:05.
  if (hours > 0 || Contains(Format, u"hh:")) text += zv::Format(u"%.2d:", hours);
  if (Contains(Format, u"nn:")) {
    text += zv::Format(u"%.2d:", minutes);
    if (hasSS) text += zv::Format(u"%.2d", seconds);
  } else if (hasNN) {
    text += zv::Format(u"%.2d", minutes);
  }
  return text;
}

std::u16string TzvClock::GetCountDown(CountDownKind Kind, const std::u16string& Format, TDateTime ClockStart,
                                      bool AllowOverRun, bool& Expired) {
  std::lock_guard guard(FLock);
  // Expired is left as the caller set it here, so it needs a value before the call.
  if (FIntervals.empty()) return u"!";
  const TDateTime now = Now();
  TDateTime winner = 0;
  int64_t best = std::numeric_limits<int64_t>::max();
  for (const TzvClockInterval& interval : FIntervals) {
    TDateTime candidate = 0;
    switch (Kind) {
      case CountDownKind::Start:
        candidate = NextOccurrence(interval.StartTime, now, kGraceSeconds);
        break;
      case CountDownKind::End:
        candidate = NextOccurrence(interval.EndTime, now, kGraceSeconds);
        break;
      case CountDownKind::Auto: {
        const int64_t length = SecondsBetween(interval.EndTime, interval.StartTime);
        // A 30-minute service has a grace of 600 seconds. For ten minutes after its start the
        // start is still the earlier candidate; then it jumps a week ahead and the end takes over,
        // until the end's own grace runs out and next week's start comes first.
        const int64_t grace = length <= kShortIntervalSeconds ? length / 3 : kGraceSeconds;
        const TDateTime s = NextOccurrence(interval.StartTime, now, grace);
        const TDateTime e = NextOccurrence(interval.EndTime, now, grace);
        candidate = Ms(s) < Ms(e) ? s : e;
        break;
      }
    }
    // The distance has no sign, so a start five minutes ago beats one ten minutes ahead. On a tie
    // the interval earlier in the list wins.
    const int64_t distance = SecondsBetween(candidate, now);
    if (distance < best) {
      best = distance;
      winner = candidate;
    }
  }
  // FixDay is false because the winner already has its real date; ClockStart therefore has no
  // effect on these count-downs.
  return FormatDateDiff(Format, now, ClockStart, winner, false, AllowOverRun, Expired);
}

std::u16string TzvClock::GetCountDownStartTime(const std::u16string& Format, TDateTime ClockStart,
                                               bool AllowOverRun, bool& Expired) {
  return GetCountDown(CountDownKind::Start, Format, ClockStart, AllowOverRun, Expired);
}

std::u16string TzvClock::GetCountDownEndTime(const std::u16string& Format, TDateTime ClockStart, bool AllowOverRun,
                                             bool& Expired) {
  return GetCountDown(CountDownKind::End, Format, ClockStart, AllowOverRun, Expired);
}

std::u16string TzvClock::GetCountDownAuto(const std::u16string& Format, TDateTime ClockStart, bool AllowOverRun,
                                          bool& Expired) {
  return GetCountDown(CountDownKind::Auto, Format, ClockStart, AllowOverRun, Expired);
}

// ---- The service-interval database ---------------------------------------------------

bool ReadFixedTime(ThxDataSet& Row, const std::u16string& Column, TDateTime& Value, bool& Resave) {
  // The "_fixed" column wins. Without a value there the plain column is converted and Resave
  // raised, never lowered, so one such row is enough to have the list written back. False, with
  // Value untouched, when neither column has a value.
  ThxField* fixed = Row.FindField(Column + u"_fixed");
  if (fixed && !fixed->IsNull()) {
    Value = SQLTime64ToDateTime(fixed->AsInt64(), false);
    return true;
  }
  const ThxField* legacy = Row.FindField(Column);
  if (!legacy || legacy->IsNull()) return false;
  Value = SQLTime64ToDateTime(legacy->AsInt64(), true);
  if (fixed) fixed->SetAsInt64(DateTimeUTCToSQLTime(Value));
  Resave = true;
  return true;
}

void TzvClock::ConnectToServiceIntervals(const std::string& DBFileName) {
  DisconnectFromServiceIntervals();
  // The message handle is made once and serves later connections too; the destructor removes it.
  if (!FMsgHandle)
    FMsgHandle = ThxMsgHandler::CreateMsgHandle([this](const IhxMsgHandleMsgPtr& Msg) { OnRevisionMsg(Msg); });
  FDB = std::make_unique<ThxSQLDB>(DBFileName, u"");
  FDB->AddRevisionTableToUpdate(kIntervalTable, 0);
  LoadServiceIntervals();
}

// The intervals already loaded stay in use; loading, saving and revision messages do nothing until
// the next connect.
void TzvClock::DisconnectFromServiceIntervals() { FDB.reset(); }

void TzvClock::WatchRevisions() {
  if (FDB && FMsgHandle) FDB->AddRevisionMonitor(kIntervalTable, FMsgHandle, 0, FLastRevision, 0);
}

void TzvClock::LoadServiceIntervals() {
  if (!FDB) return;
  ThxSQLDB& db = *FDB;
  bool resave = false;
  // The transaction only gives a consistent read: the revision and the
  // rows of one moment. It is never committed.
  db.BeginTransactionImmediate();
  try {
    FLastRevision = db.GetRevision(kIntervalTable, 0);
    std::unique_ptr<ThxDataSet> rows = db.ExecSQLResultTable(u"SELECT * FROM interval ORDER BY start_time_fixed");
    // AddServiceInterval takes FLock again under this guard, so the lock must be one the same
    // thread can take twice. Holding it throughout keeps count-downs from seeing a half-filled
    // list.
    std::lock_guard guard(FLock);
    FIntervals.clear();
    for (bool more = rows->First(); more; more = rows->Next()) {
      TDateTime start = 0, end = 0;
      // A row without any time is no interval at all.
      const bool has_start = ReadFixedTime(*rows, u"start_time", start, resave);
      const bool has_end = ReadFixedTime(*rows, u"end_time", end, resave);
      if (has_start && has_end) AddServiceInterval(start, end);
    }
    WatchRevisions();
  } catch (...) {
    db.Rollback();
    throw;
  }
  db.Rollback();
  ++FLoadCount;
  // Comes after the rollback because the save opens a transaction of its own.
  if (resave) SaveServiceIntervals();
}

void TzvClock::SaveServiceIntervals() {
  if (!FDB) return;
  ThxSQLDB& db = *FDB;
  // One transaction for the whole list: a failure leaves the table as it
  // was.
  db.BeginTransactionImmediate();
  try {
    std::lock_guard guard(FLock);
    db.RemoveRevisionMonitor(kIntervalTable, 0);
    // The table is rewritten from the list in memory, so intervals no longer in the list vanish
    // from it as well.
    db.ExecSQL(u"DELETE FROM interval");
    for (const TzvClockInterval& interval : FIntervals)
      db.ExecSQL(FormatSQL(
          u"INSERT INTO interval (start_time, end_time, start_time_fixed, end_time_fixed) VALUES (%d, %d, %d, %d)",
          DateTimeToSQLTime(interval.StartTime), DateTimeToSQLTime(interval.EndTime),
          DateTimeUTCToSQLTime(interval.StartTime), DateTimeUTCToSQLTime(interval.EndTime)));
    db.Commit();
  } catch (...) {
    db.Rollback();
    // The table is as it was, and other computers' saves must still reach
    // this clock.
    WatchRevisions();
    throw;
  }
  // The new revision before the monitor is registered again: the clock's
  // own save does not reload the list.
  FLastRevision = db.GetRevision(kIntervalTable, 0);
  WatchRevisions();
}

void TzvClock::OnRevisionMsg(const IhxMsgHandleMsgPtr& Msg) {
  if (Msg->GetMsg() != WM_SQL_REVISION_CHANGED || !FDB) return;
  // A revision already held is ignored, and any other reloads the whole list. The cast brings the
  // message parameter to 32 bits for the comparison.
  if (static_cast<int32_t>(Msg->GetlParam()) != FLastRevision) LoadServiceIntervals();
}

TzvClock& GlobalClock() {
  // Built on the first call, which C++ makes thread-safe, and shared by all callers until the
  // program ends.
  static TzvClock clock;
  return clock;
}

}  // namespace zv
