// A thread that takes a controller's model lock and keeps it until the
// holder is freed; for the tests and the model probe.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "ZV.ShowController.h"

namespace zv {

class ThxLockHolder {
 public:
  explicit ThxLockHolder(ThxShowController& Controller)
      : FThread([this, &Controller] {
          Controller.Lock();
          {
            std::unique_lock lock(FMutex);
            FHeld = true;
            FChanged.notify_all();
            FChanged.wait(lock, [this] { return FRelease; });
          }
          Controller.UnLock();
        }) {
    std::unique_lock lock(FMutex);
    FChanged.wait(lock, [this] { return FHeld; });
  }
  ~ThxLockHolder() {
    {
      std::lock_guard lock(FMutex);
      FRelease = true;
    }
    FChanged.notify_all();
    FThread.join();
  }
  ThxLockHolder(const ThxLockHolder&) = delete;
  ThxLockHolder& operator=(const ThxLockHolder&) = delete;

 private:
  std::mutex FMutex;
  std::condition_variable FChanged;
  bool FHeld = false, FRelease = false;
  std::thread FThread;
};

}  // namespace zv
