// Hidden lock files with which processes and machines sharing a data folder
// exclude each other (the transaction lock, profile locks, folder locks).
#pragma once

#include <cstdint>
#include <string>

namespace zv {

// A taken lock file. The record owns the lock: it is released (as
// ReleaseLockFile does) when the record goes, so that no path out of a
// function, an exception included, leaves a folder locked for the rest of
// the process. It moves but is not copied.
struct ThxLockFileInfo {
  bool Locked = false;
  int LockFP = -1;  // the open file, -1 when none
  std::string Filename;

  ThxLockFileInfo() = default;
  ~ThxLockFileInfo();
  ThxLockFileInfo(ThxLockFileInfo&& Other) noexcept;
  // Releases what this record held, then takes Other's lock.
  ThxLockFileInfo& operator=(ThxLockFileInfo&& Other) noexcept;
  ThxLockFileInfo(const ThxLockFileInfo&) = delete;
  ThxLockFileInfo& operator=(const ThxLockFileInfo&) = delete;
};

constexpr uint32_t kLockWaitForever = 0xFFFFFFFFu;

// Takes the lock file: exclusive (the only opener) or shared (coexists with
// other shared holders). A missing folder is created (with its parents) and
// the attempt repeated at once; after that, attempts follow random pauses of
// 50 to 499 ms until the time-out has passed (0: one attempt).
bool TakeLockFile(const std::string& file_name, ThxLockFileInfo& info, uint32_t timeout_ms, bool exclusive);
bool TakeLockFileExclusive(const std::string& file_name, ThxLockFileInfo& info, uint32_t timeout_ms);
// True, changing nothing, when not locked; else closes, deletes the file when
// no other holder has it open, resets the record and answers whether the
// file was deleted.
bool ReleaseLockFile(ThxLockFileInfo& info);

}  // namespace zv
