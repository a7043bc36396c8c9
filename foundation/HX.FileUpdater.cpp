#include "HX.FileUpdater.h"

#include <mutex>

namespace zv {
namespace {

struct Registered {
  std::mutex Lock;
  std::shared_ptr<IhxFileUpdaterService> Service;
};

Registered& Registration() {
  static Registered registered;
  return registered;
}

}  // namespace

void RegisterFileUpdaterService(std::shared_ptr<IhxFileUpdaterService> Service) {
  Registered& r = Registration();
  std::lock_guard guard(r.Lock);
  r.Service = std::move(Service);
}

std::shared_ptr<IhxFileUpdaterService> FileUpdaterService() {
  Registered& r = Registration();
  std::lock_guard guard(r.Lock);
  return r.Service;
}

}  // namespace zv
