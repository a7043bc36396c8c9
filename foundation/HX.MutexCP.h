// The form of ThxMutex whose lock is an exclusively held lock file, so that
// processes and machines sharing a folder exclude each other. Re-entry by
// the holding thread is ThxMutex's; only the outermost Lock takes the file.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "HX.LockFile.h"
#include "HX.Sync.h"

namespace zv {

class ThxMutexCP : public ThxMutex {
 public:
  explicit ThxMutexCP(const std::string& lock_file_name) : FMutexName(lock_file_name) {}
  ~ThxMutexCP() override;
  static std::shared_ptr<ThxMutexCP> Create(const std::string& lock_file_name) {
    return std::make_shared<ThxMutexCP>(lock_file_name);
  }
  const std::string& MutexName() const { return FMutexName; }

 protected:
  void CloseHandle() override {}
  bool IsValid() override { return true; }
  // Several threads may wait for the file at once: each takes it into a
  // record of its own, so one that gives up cannot overwrite the holder's.
  bool LockLow(uint32_t waitTime) override {
    ThxLockFileInfo taken;
    if (!TakeLockFileExclusive(FMutexName, taken, waitTime)) return false;
    std::lock_guard lock(FLock);
    FLockInfo = std::move(taken);
    return true;
  }
  void UnLockLow() override { ReleaseLockFile(FLockInfo); }

 private:
  std::string FMutexName;
  ThxLockFileInfo FLockInfo;
};

}  // namespace zv
