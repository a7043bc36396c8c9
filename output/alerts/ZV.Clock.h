// The single time source of the alert layer: "now" that advances with the
// monotonic tick and is brought back to the wall clock at most once a
// minute, the weekly service intervals of the profile (for example Sunday
// 10:00 to 12:00) held in a fixed week and mirrored from the profile's
// "ServiceIntervals.db", and the count-down texts that the service and
// timer tokens show.
//
// Guarantees:
// - Wall clock and tick come from one time source (IhxTimeSource), the
//   system's unless another is set; a stepped source (ZV.SteppedTime) lets
//   tests and probes move time on without waiting.
// - Now takes only its own short anchor lock; every interval operation
//   takes the clock's re-entrant interval lock, which callers may hold
//   around several calls (LockServiceIntervals). Lock order: a
//   presentation's lock, a token store's lock, then this one; while holding
//   it the clock takes no other lock but the SQL layer's own, and the
//   database operations take the SQL transaction before the interval lock.
// - A weekday and time of day are kept as a date-time in ISO week 2 of 2000
//   (Monday is 10 January 2000); an interval that ends on an earlier
//   weekday than it starts ends in the following week.
// - Connected to a database, the list follows the table: a save by another
//   process or computer sharing the profile reaches the clock through the
//   revision monitor (message 36869) and reloads the list; the clock's own
//   save does not. A failed save rolls back, reaches the caller and still
//   leaves the clock listening.
// - The database is used from the main thread (connect, load, save, the
//   monitor's message); the count-downs run on any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HX.DateTime.h"
#include "HX.MsgHandler.h"

namespace zv {

class ThxDataSet;
class ThxSQLDB;

// Where the clock reads the time: the local wall clock and a millisecond
// tick that never goes backwards.
class IhxTimeSource {
 public:
  virtual ~IhxTimeSource() = default;
  virtual TDateTime WallClock() = 0;
  virtual int64_t TickCount() = 0;
};
using IhxTimeSourcePtr = std::shared_ptr<IhxTimeSource>;

// The system's wall clock and monotonic tick.
IhxTimeSourcePtr SystemTimeSource();

struct TzvClockInterval {
  TDateTime StartTime = 0;
  TDateTime EndTime = 0;
};

class TzvClock {
 public:
  TzvClock();
  ~TzvClock();
  TzvClock(const TzvClock&) = delete;
  TzvClock& operator=(const TzvClock&) = delete;

  // The current local date-time at millisecond resolution.
  TDateTime Now();
  // The time source's millisecond tick (for expiries that must not follow
  // a change of the wall clock).
  int64_t TickCount();
  // Replaces the time source (null restores the system's); the clock
  // re-anchors on it at once.
  void SetTimeSource(IhxTimeSourcePtr Source);
  // Brings Now back to the source's wall clock at once.
  void Reanchor();

  void Lock() { FLock.lock(); }
  void UnLock() { FLock.unlock(); }
  // The list for reading, under the lock until UnLockServiceIntervals.
  const std::vector<TzvClockInterval>& LockServiceIntervals();
  void UnLockServiceIntervals() { UnLock(); }
  std::vector<TzvClockInterval> ServiceIntervals();

  void ClearServiceIntervals();
  // Normalises the interval into the fixed week and adds it; false (nothing
  // added) when it overlaps one already held. Intervals that only touch are
  // accepted.
  bool AddServiceInterval(TDateTime StartTime, TDateTime EndTime);

  // The weekday (1 = Monday .. 7 = Sunday) in the fixed week with Time's
  // time of day; a day outside 1..7 raises the invalid-date error.
  static TDateTime EncodeFixedDayOfWeek(int DayOfWeek, TDateTime Time);
  // 1 = Monday .. 7 = Sunday.
  static int DayOfTheWeek(TDateTime Value);
  // The count-down (or, with AllowOverRun, the overrun) text from Now to
  // DateTime in the format's fields ("nn:ss", "hh:nn", "hh:nn{ss}"...).
  // With FixDay the target is DateTime's time of day on ClockStart's day,
  // or on the next day when ClockStart is later.
  static std::u16string FormatDateDiff(const std::u16string& Format, TDateTime Now, TDateTime ClockStart,
                                       TDateTime DateTime, bool FixDay, bool AllowOverRun, bool& Expired);

  // The text to the nearest service start, end, or whichever of the two
  // comes next; "!" (Expired untouched) without intervals.
  std::u16string GetCountDownStartTime(const std::u16string& Format, TDateTime ClockStart, bool AllowOverRun,
                                       bool& Expired);
  std::u16string GetCountDownEndTime(const std::u16string& Format, TDateTime ClockStart, bool AllowOverRun,
                                     bool& Expired);
  std::u16string GetCountDownAuto(const std::u16string& Format, TDateTime ClockStart, bool AllowOverRun,
                                  bool& Expired);

  // Opens the service-interval database (any open one is closed first) and
  // loads the list from it.
  void ConnectToServiceIntervals(const std::string& DBFileName);
  // Closes the database; the list keeps its intervals.
  void DisconnectFromServiceIntervals();
  bool Connected() const { return FDB != nullptr; }
  // The list from the table in start order (overlapping rows dropped);
  // legacy rows without the zone-free columns are converted and the table
  // is written again. Nothing without a database.
  void LoadServiceIntervals();
  // The whole list into the table in one transaction. Nothing without a
  // database.
  void SaveServiceIntervals();
  // How often the list was loaded from a database.
  int LoadCount() const { return FLoadCount; }

 private:
  enum class CountDownKind { Start, End, Auto };
  std::u16string GetCountDown(CountDownKind Kind, const std::u16string& Format, TDateTime ClockStart,
                              bool AllowOverRun, bool& Expired);
  void WatchRevisions();
  void OnRevisionMsg(const IhxMsgHandleMsgPtr& Msg);

  std::recursive_mutex FLock;
  std::vector<TzvClockInterval> FIntervals;
  std::mutex FAnchorLock;
  IhxTimeSourcePtr FSource;
  TDateTime FLastTime = 0;
  int64_t FLastTickCount = 0;
  std::unique_ptr<ThxSQLDB> FDB;
  int32_t FLastRevision = 0;
  IhxMsgHandlePtr FMsgHandle;
  int FLoadCount = 0;
};

// The process's one clock.
TzvClock& GlobalClock();

// A date-time column of the alert layer's tables as the "_fixed" column
// gives it (no zone change); a row that has only the older UTC column is
// converted to local time, written into the "_fixed" field of the row and
// Resave is set. False when neither column holds a value.
bool ReadFixedTime(ThxDataSet& Row, const std::u16string& Column, TDateTime& Value, bool& Resave);

}  // namespace zv
