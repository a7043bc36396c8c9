/*
 * Keeps one process-wide monitor source behind a lock and answers queries from it. An override's
 * vector wins over the registered list; overrides chain by remembering the one they replaced, so
 * they must end in reverse order of creation.
 */
#include "Platform.Monitors.h"

#include <mutex>

namespace zv::platform {
namespace {

struct Registry {
  std::mutex lock;
  std::shared_ptr<IhxMonitorList> list;
  std::shared_ptr<std::vector<ThxMonitorInfo>> override_monitors;
};

Registry& Global() {
  static Registry registry;
  return registry;
}

}  // namespace

EMonitorListMissing::EMonitorListMissing()
    : std::runtime_error(
          "no monitor list registered: a windowed program registers its screens with "
          "zv::platform::RegisterMonitorList at start-up") {}

void RegisterMonitorList(std::shared_ptr<IhxMonitorList> list) {
  std::lock_guard<std::mutex> guard(Global().lock);
  Global().list = std::move(list);
}

std::vector<ThxMonitorInfo> GetMonitors() {
  std::shared_ptr<IhxMonitorList> list;
  {
    std::lock_guard<std::mutex> guard(Global().lock);
    if (Global().override_monitors) return *Global().override_monitors;
    // The shared pointer keeps the list alive once the lock is gone, so Monitors() runs unlocked
    // and may take its time or call back here.
    list = Global().list;
  }
  if (!list) throw EMonitorListMissing();
  return list->Monitors();
}

ThxMonitorListOverride::ThxMonitorListOverride(std::vector<ThxMonitorInfo> monitors)
    : monitors_(std::make_shared<std::vector<ThxMonitorInfo>>(std::move(monitors))) {
  std::lock_guard<std::mutex> guard(Global().lock);
  previous_ = Global().override_monitors;
  Global().override_monitors = monitors_;
}

ThxMonitorListOverride::~ThxMonitorListOverride() {
  std::lock_guard<std::mutex> guard(Global().lock);
  Global().override_monitors = previous_;
}

// Writes into the vector the registry shares, so the next GetMonitors sees it while this override
// is the current one.
void ThxMonitorListOverride::Set(std::vector<ThxMonitorInfo> monitors) {
  std::lock_guard<std::mutex> guard(Global().lock);
  *monitors_ = std::move(monitors);
}

}  // namespace zv::platform
