// The anti-spin-down thread ("AntiSpinDown"): while it is switched on and
// has drives, it reads one random sector of every drive every 5 seconds,
// so that the drives do not park and a DVD clip starts without delay. The
// DVD list owns it and hands it its drives; the main window switches it on
// while the live output is shown and the computer setting asks for it.
//
// Repeat rule: on with at least one drive, the loop runs every
// AutoRepeatTime (5000 ms) and is woken at once; otherwise it waits without
// limit after its current pass. A pass copies the drives under FLock and
// reads outside it, so the list is never held by a slow drive; a pass that
// finds the thread switched off reads nothing. ThxAntiSpindownWin makes the
// real read (ReadRandomCDSector); the base counts successful reads per
// drive. SetActive and InitDriveList run on the list's thread (the main
// thread); the thread's fields live as long as the thread object, which
// is freed only after its loop ended (ThxThread's Destroy).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "HX.Thread.h"

namespace zv {

constexpr int32_t kAntiSpinDownRepeatMs = 5000;

class ThxAntiSpindownBase : public ThxThreadLoop {
 public:
  explicit ThxAntiSpindownBase(bool CreateSuspended);

  bool Active() const { return FActive.load(); }
  void SetActive(bool Value);
  // The drives (device names or nodes) to keep spinning, in order.
  void InitDriveList(const std::vector<std::string>& Drives);
  std::vector<std::string> Drives();
  // Successful reads of a drive so far.
  int64_t ReadCount(const std::string& Drive);
  // Called on the thread at the end of each pass with the pass number.
  void SetOnPassDone(std::function<void(int64_t)> Handler);

 protected:
  void Loop() override;
  virtual bool ReadSector(const std::string& Drive) = 0;

 private:
  void ApplyRepeatRule();

  std::atomic<bool> FActive{false};
  std::mutex FLock;  // guards FDrives, FReadCounts, FOnPassDone, FPasses
  std::vector<std::string> FDrives;
  std::map<std::string, int64_t> FReadCounts;
  std::function<void(int64_t)> FOnPassDone;
  int64_t FPasses = 0;
};

class ThxAntiSpindownWin : public ThxAntiSpindownBase {
 public:
  using ThxAntiSpindownBase::ThxAntiSpindownBase;

 protected:
  bool ReadSector(const std::string& Drive) override;
};

}  // namespace zv
