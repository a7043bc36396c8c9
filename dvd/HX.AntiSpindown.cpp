/*
 * Keeps drives busy with passes of sector reads and decides when those passes repeat. Changes to
 * the switch or the drive list go through ApplyRepeatRule, which sets the repeat time and wakes
 * the loop; Loop then works on its own copy of the list.
 */
#include "HX.AntiSpindown.h"

#include "HX.DVDSpinUp.h"

namespace zv {

ThxAntiSpindownBase::ThxAntiSpindownBase(bool CreateSuspended) : ThxThreadLoop(CreateSuspended) {
  SetName("AntiSpinDown");
}

void ThxAntiSpindownBase::SetActive(bool Value) {
  // The exchange returns the old value, so setting the same state again does not wake the thread
  // for an extra pass.
  if (FActive.exchange(Value) == Value) return;
  ApplyRepeatRule();
}

void ThxAntiSpindownBase::InitDriveList(const std::vector<std::string>& Drives) {
  {
    // A refresh hands the same list again (once per disc it finds and once at its end):
    // that must not start another pass of reads.
    std::lock_guard guard(FLock);
    if (FDrives == Drives) return;
    FDrives = Drives;
  }
  ApplyRepeatRule();
}

std::vector<std::string> ThxAntiSpindownBase::Drives() {
  std::lock_guard guard(FLock);
  return FDrives;
}

int64_t ThxAntiSpindownBase::ReadCount(const std::string& Drive) {
  std::lock_guard guard(FLock);
  const auto found = FReadCounts.find(Drive);
  return found == FReadCounts.end() ? 0 : found->second;
}

void ThxAntiSpindownBase::SetOnPassDone(std::function<void(int64_t)> Handler) {
  std::lock_guard guard(FLock);
  FOnPassDone = std::move(Handler);
}

void ThxAntiSpindownBase::ApplyRepeatRule() {
  size_t count = 0;
  {
    std::lock_guard guard(FLock);
    count = FDrives.size();
  }
  if (FActive.load() && count > 0) {
    SetAutoRepeatTime(kAntiSpinDownRepeatMs);
    UnPauseThread();
  } else {
    SetAutoRepeatTime(-1);
  }
}

void ThxAntiSpindownBase::Loop() {
  std::vector<std::string> drives;
  {
    std::lock_guard guard(FLock);
    drives = FDrives;
  }
  if (FActive.load()) {
    for (const std::string& drive : drives) {
      // Ending here skips the pass number and the handler, so an interrupted pass is not reported.
      if (Terminated()) return;
      if (!ReadSector(drive)) continue;
      std::lock_guard guard(FLock);
      ++FReadCounts[drive];
    }
  }
  std::function<void(int64_t)> done;
  int64_t pass = 0;
  {
    std::lock_guard guard(FLock);
    pass = ++FPasses;
    // The handler is copied and called outside the lock: FLock is not recursive, so a handler
    // calling Drives or ReadCount would otherwise deadlock.
    done = FOnPassDone;
  }
  if (done) done(pass);
}

bool ThxAntiSpindownWin::ReadSector(const std::string& Drive) { return ReadRandomCDSector(Drive); }

}  // namespace zv
