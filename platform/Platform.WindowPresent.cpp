/*
 * Holds the process's one window system behind a mutex; callers get a shared reference, which
 * stays valid after a later replacement or removal.
 */
#include "Platform.WindowPresent.h"

#include <mutex>

namespace zv::platform {

namespace {
std::mutex gLock;
std::shared_ptr<IhxWindowSystem> gSystem;
}  // namespace

void RegisterWindowSystem(std::shared_ptr<IhxWindowSystem> System) {
  std::lock_guard<std::mutex> guard(gLock);
  gSystem = std::move(System);
}

std::shared_ptr<IhxWindowSystem> GetWindowSystem() {
  std::lock_guard<std::mutex> guard(gLock);
  return gSystem;
}

}  // namespace zv::platform
