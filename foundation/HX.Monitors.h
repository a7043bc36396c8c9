// Mapping between output-monitor numbers, screen indexes and monitor device
// ids, over the platform's monitor list (in the window system's order).
#pragma once

#include <cstdint>
#include <string>

namespace zv {

struct ThxOutputMonitorSettings {
  // 1-based monitor number; 0 = the first monitor that is not the primary
  // one; -1 = none.
  int32_t OutputMonitor = -1;
  bool PrimaryValid = false;
  bool Primary = false;
  std::u16string DeviceID;
};

// Without a registered monitor list (a program with no window system) these
// raise platform::EMonitorListMissing.
class ThxMonitors {
 public:
  static int OutputMonitorToIndex(int32_t output_monitor);
  // Case-sensitive; -1 when no monitor has that id.
  static int DeviceIDToIndex(const std::u16string& device_id);
  static ThxOutputMonitorSettings IndexToMonitorSettings(int index);
  // 0 when no monitor is marked primary.
  static int PrimaryIndex();
  // The device id of the monitor at Index; "" beyond the monitors.
  static std::u16string DeviceIDOf(int index);
};

}  // namespace zv
