// The single time source of the live output's tokens: "now" that advances
// with the monotonic tick and is brought back to the wall clock at most once
// a minute, the weekly service intervals (for example Sunday 10:00 to 12:00)
// held in a fixed week, and the count-down texts that the service and timer
// tokens show.
//
// Guarantees:
// - Now takes only its own short anchor lock; every interval operation
//   takes the clock's re-entrant interval lock, which callers may hold around several calls. While
//   holding it the clock takes no other lock.
// - A weekday and time of day are kept as a date-time in ISO week 2 of 2000
//   (Monday is 10 January 2000); an interval that ends on an earlier weekday
//   than it starts ends in the following week.
// - Tests and probes may swap the wall-clock reading (SetNowSource); the
//   count-downs then run on that time.
//
// The intervals live in memory only here: the profile's service-interval
// database and its revision monitor are not connected yet, so the list is
// whatever the program added.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HX.DateTime.h"

namespace zv {

struct TzvClockInterval {
  TDateTime StartTime = 0;
  TDateTime EndTime = 0;
};

class TzvClock {
 public:
  using ThxNowSource = std::function<TDateTime()>;

  TzvClock();
  TzvClock(const TzvClock&) = delete;
  TzvClock& operator=(const TzvClock&) = delete;

  // The current local date-time at millisecond resolution.
  TDateTime Now();
  // Replaces the wall-clock reading (null restores the system's); the
  // clock re-anchors on it at once.
  void SetNowSource(ThxNowSource Source);

  void Lock() { FLock.lock(); }
  void UnLock() { FLock.unlock(); }

  void ClearServiceIntervals();
  // Normalises the interval into the fixed week and adds it; false (nothing
  // added) when it overlaps one already held. Intervals that only touch are
  // accepted.
  bool AddServiceInterval(TDateTime StartTime, TDateTime EndTime);
  std::vector<TzvClockInterval> ServiceIntervals();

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

 private:
  enum class CountDownKind { Start, End, Auto };
  std::u16string GetCountDown(CountDownKind Kind, const std::u16string& Format, TDateTime ClockStart,
                              bool AllowOverRun, bool& Expired);
  TDateTime WallClock();

  std::recursive_mutex FLock;
  std::vector<TzvClockInterval> FIntervals;
  std::mutex FAnchorLock;
  ThxNowSource FNowSource;
  TDateTime FLastTime = 0;
  int64_t FLastTickCount = 0;
};

// The process's one clock.
TzvClock& GlobalClock();

}  // namespace zv
