/*
 * Makes rising ids by adding the ticks elapsed since a base point to the wall time read at that
 * point, in milliseconds for the 64-bit ids and in microseconds for the long texts. Both go
 * through NextValue, which calls Rebase when the base is stale and then lifts the result above the
 * last one issued. One mutex guards the bases, last values, random engine and settings.
 */
#include "HX.GUID.h"

#include <time.h>

#include <cstdio>

#include "HX.Sync.h"

namespace zv {

namespace {

constexpr int64_t kMsPerDay = 86400000;
constexpr int64_t kDaysFrom0001To1970 = 719162;

std::u16string Ascii(const char* s) { return std::u16string(s, s + std::char_traits<char>::length(s)); }

}  // namespace

int64_t LocalWallClockMs() {
  struct timespec ts {};
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm fields {};
  // POSIX does not require localtime_r to load the time zone, so tzset does it first.
  tzset();
  localtime_r(&ts.tv_sec, &fields);
  const int64_t local_ms =
      (static_cast<int64_t>(ts.tv_sec) + fields.tm_gmtoff) * 1000 + ts.tv_nsec / 1000000;
  // The extra day makes 0001-01-01 day 1: local midnight of 1970-01-01 gives 719163 * 86400000 =
  // 62135683200000.
  return local_ms + (kDaysFrom0001To1970 + 1) * kMsPerDay;
}

ThxGUIDClock ThxGUIDClock::System() {
  return ThxGUIDClock{[] { return GetHighResTickCount(); }, [] { return GetHighResTickCountUS(); },
                      [] { return LocalWallClockMs(); }};
}

ThxGUID::ThxGUID() : ThxGUID(ThxGUIDClock::System()) {}

ThxGUID::ThxGUID(ThxGUIDClock clock) : FClock(std::move(clock)), FRandom(std::random_device{}()) {
  std::lock_guard<std::mutex> lock(FLock);
  Rebase();
}

// Renews both pairs of bases, whichever clock asked. The last issued values stay, as they keep ids
// rising after the wall clock is set back.
void ThxGUID::Rebase() {
  const int64_t wall = FClock.WallMs();
  FBaseTickCount = FClock.TickUs();
  FBaseTickCountML = FClock.TickMs();
  FBaseTimeStamp = static_cast<uint64_t>(wall) * 1000;
  FBaseTimeStampML = static_cast<uint64_t>(wall) & 0xFFFFFFFFFFFFull;
}

// The bases come by reference because Rebase changes them during the call; base_stamp must be read
// after it.
uint64_t ThxGUID::NextValue(uint64_t now, uint64_t window, const uint64_t& base_tick, const uint64_t& base_stamp,
                           uint64_t& last) {
  uint64_t elapsed = 0;
  if (now < base_tick || now - base_tick > window) Rebase();  // went back, wrapped, or due
  else elapsed = now - base_tick;
  uint64_t t = base_stamp + elapsed;
  // With last at 1000, a stamp of 995 or 1000 becomes 1001.
  if (t <= last) t = last + 1;
  last = t;
  return t;
}

uint64_t ThxGUID::GetSeq64Int() {
  std::lock_guard<std::mutex> lock(FLock);
  const uint64_t t = NextValue(FClock.TickMs(), 60000, FBaseTickCountML, FBaseTimeStampML, FLastTimeML);
  // RunCount 65 and UserID 1025 both wrap to 1, giving the low bits 0x401.
  return (t << 16) | ((static_cast<uint64_t>(FRunCount) % 64) << 10) | (static_cast<uint32_t>(FUserID) % 1024);
}

std::u16string ThxGUID::GetSeq64UID() {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(GetSeq64Int()));
  return Ascii(buf);
}

std::u16string ThxGUID::GetSeqUID() {
  uint64_t t;
  unsigned r[8];
  {
    // The random engine is shared, so the draws stay under the lock; the formatting needs only
    // locals.
    std::lock_guard<std::mutex> lock(FLock);
    t = NextValue(FClock.TickUs(), 60000000, FBaseTickCount, FBaseTimeStamp, FLastTime);
    std::uniform_int_distribution<unsigned> byte(0, 254);  // 255 never occurs
    for (unsigned& v : r) v = byte(FRandom);
  }
  char buf[48];
  const unsigned long long v = t;
  std::snprintf(buf, sizeof buf, "3-%08llx-%04llx-%04llx-%02x%02x-%02x%02x%02x%02x%02x%02x", v >> 32,
                (v >> 16) & 0xFFFF, v & 0xFFFF, r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]);
  return Ascii(buf);
}

int64_t ThxGUID::RunCount() {
  std::lock_guard<std::mutex> lock(FLock);
  return FRunCount;
}

void ThxGUID::SetRunCount(int64_t value) {
  std::lock_guard<std::mutex> lock(FLock);
  FRunCount = value;
}

int32_t ThxGUID::UserID() {
  std::lock_guard<std::mutex> lock(FLock);
  return FUserID;
}

void ThxGUID::SetUserID(int32_t value) {
  std::lock_guard<std::mutex> lock(FLock);
  FUserID = value;
}

ThxGUID& GetGlobalGUID() {
  static ThxGUID instance;
  return instance;
}

}  // namespace zv
