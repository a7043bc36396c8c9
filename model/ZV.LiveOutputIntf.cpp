// The registration of the live output's services.
#include "ZV.LiveOutputIntf.h"

#include <mutex>

#include "HX.SysUtils.h"

namespace zv {
namespace {

// Guards gServices; registering, fetching and checking each take it, so they may run on different
// threads.
std::mutex gServicesLock;
IhxLiveOutputServicesPtr gServices;

}  // namespace

void RegisterLiveOutputServices(IhxLiveOutputServicesPtr Services) {
  std::lock_guard guard(gServicesLock);
  gServices = std::move(Services);
}

IhxLiveOutputServicesPtr LiveOutputServices() {
  std::lock_guard guard(gServicesLock);
  if (!gServices)
    throw Exception(u"No live output services: the live output registers them with RegisterLiveOutputServices");
  // The pointer is copied while the lock is held, so the caller's copy outlives a later
  // registration that replaces or removes the services.
  return gServices;
}

bool LiveOutputServicesRegistered() {
  std::lock_guard guard(gServicesLock);
  return gServices != nullptr;
}

}  // namespace zv
