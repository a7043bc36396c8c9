// The process-wide generator of time-ordered ids: 64-bit sequence stamps
// and "3-" unique id texts that keep rising across all threads of the
// process, even when the wall clock is set back.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <random>
#include <string>

namespace zv {

// The clocks the generator reads; tests pass their own.
struct ThxGUIDClock {
  std::function<uint32_t()> TickMs;  // wrapping millisecond ticks
  std::function<uint64_t()> TickUs;  // microsecond ticks
  // Local wall clock in ms: (days since 0001-01-01 + 1) * 86400000 + ms since local midnight.
  std::function<int64_t()> WallMs;
  static ThxGUIDClock System();
};

// The local wall clock in the generator's millisecond form.
int64_t LocalWallClockMs();

class ThxGUID {
 public:
  ThxGUID();
  explicit ThxGUID(ThxGUIDClock clock);
  ThxGUID(const ThxGUID&) = delete;
  ThxGUID& operator=(const ThxGUID&) = delete;

  // Bits 63-16 the millisecond value, 15-10 RunCount mod 64, 9-0 UserID mod 1024.
  uint64_t GetSeq64Int();
  // GetSeq64Int as 16 lower-case hexadecimal digits.
  std::u16string GetSeq64UID();
  // "3-" + the microsecond value as 8-4-4 hex digits + "-" + 4 and "-" + 12
  // random hex digits (bytes 0..254); 38 characters, all lower case.
  std::u16string GetSeqUID();

  // Set by the main window once the profile's user is known.
  int64_t RunCount();
  void SetRunCount(int64_t value);
  int32_t UserID();
  void SetUserID(int32_t value);

 private:
  void Rebase();  // under FLock
  // One clock's next value (under FLock): the base stamp plus the ticks
  // since the last rebase, at least the last value plus one.
  uint64_t NextValue(uint64_t now, uint64_t window, const uint64_t& base_tick, const uint64_t& base_stamp,
                     uint64_t& last);

  ThxGUIDClock FClock;
  uint64_t FBaseTickCount = 0;     // microsecond tick at the last rebase
  uint64_t FBaseTickCountML = 0;   // 32-bit millisecond tick at the last rebase
  uint64_t FBaseTimeStamp = 0;     // wall clock in microseconds at the last rebase
  uint64_t FBaseTimeStampML = 0;   // wall clock in milliseconds, low 48 bits
  uint64_t FLastTime = 0;
  uint64_t FLastTimeML = 0;
  int64_t FRunCount = 0;
  int32_t FUserID = 0;
  std::mt19937 FRandom;
  std::mutex FLock;
};

// The process-wide generator, made (with its first rebase) on first use.
ThxGUID& GetGlobalGUID();

}  // namespace zv
