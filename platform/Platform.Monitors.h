// The monitor list behind an interface: a windowed program registers its
// screens (Qt) at start-up; tests lay out fake monitors with an override.
// Programs without a window system have no monitor list, and asking for one
// says what to register.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace zv::platform {

struct ThxMonitorInfo {
  int MonitorNum = 0;  // the window system's number of the monitor (its index as a rule)
  bool Primary = false;
  int Left = 0, Top = 0, Width = 0, Height = 0;  // desktop rectangle in pixels
  std::string DeviceName;  // the output's name ("HDMI-1")
  std::string DeviceID;    // what identifies the monitor across runs; "" when unknown
};

class EMonitorListMissing : public std::runtime_error {
 public:
  EMonitorListMissing();
};

class IhxMonitorList {
 public:
  virtual ~IhxMonitorList() = default;
  // The monitors in the window system's order.
  virtual std::vector<ThxMonitorInfo> Monitors() = 0;
};

// Registers (or, with null, removes) the process's monitor list.
void RegisterMonitorList(std::shared_ptr<IhxMonitorList> list);
// The override's monitors while one is in place, else the registered
// list's; raises EMonitorListMissing when neither is there.
std::vector<ThxMonitorInfo> GetMonitors();

// Replaces the monitor list for its lifetime (tests, probes), restoring the
// previous state when it goes.
class ThxMonitorListOverride {
 public:
  explicit ThxMonitorListOverride(std::vector<ThxMonitorInfo> monitors);
  ~ThxMonitorListOverride();
  ThxMonitorListOverride(const ThxMonitorListOverride&) = delete;
  ThxMonitorListOverride& operator=(const ThxMonitorListOverride&) = delete;
  void Set(std::vector<ThxMonitorInfo> monitors);

 private:
  std::shared_ptr<std::vector<ThxMonitorInfo>> monitors_;
  std::shared_ptr<std::vector<ThxMonitorInfo>> previous_;
};

}  // namespace zv::platform
