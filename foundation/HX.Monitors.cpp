/*
 * Every query takes a fresh monitor list from the platform and searches it, so nothing is cached
 * and an index holds only while the list keeps its order.
 */
#include "HX.Monitors.h"

#include "HX.SysUtils.h"
#include "Platform.Monitors.h"

namespace zv {

int ThxMonitors::OutputMonitorToIndex(int32_t output_monitor) {
  if (output_monitor < 0) return -1;
  const auto monitors = platform::GetMonitors();
  for (size_t i = 0; i < monitors.size(); ++i) {
    // A positive number is compared with MonitorNum + 1, so 2 finds the entry whose MonitorNum is
    // 1, wherever it stands in the list. With a primary monitor alone, 0 matches nothing and the
    // result is -1.
    if (output_monitor == 0 ? !monitors[i].Primary : monitors[i].MonitorNum + 1 == output_monitor)
      return static_cast<int>(i);
  }
  return -1;
}

int ThxMonitors::DeviceIDToIndex(const std::u16string& device_id) {
  const std::string id = Utf16ToUtf8(device_id);
  const auto monitors = platform::GetMonitors();
  for (size_t i = 0; i < monitors.size(); ++i)
    if (monitors[i].DeviceID == id) return static_cast<int>(i);
  return -1;
}

ThxOutputMonitorSettings ThxMonitors::IndexToMonitorSettings(int index) {
  const auto monitors = platform::GetMonitors();
  ThxOutputMonitorSettings s;
  s.OutputMonitor = index + 1;
  s.PrimaryValid = true;
  // Guards both reads below; an index outside the list gives Primary false and an empty id.
  const bool inside = index >= 0 && static_cast<size_t>(index) < monitors.size();
  s.Primary = inside && monitors[index].Primary;
  s.DeviceID = inside ? Utf8ToUtf16(monitors[index].DeviceID) : u"";
  return s;
}

int ThxMonitors::PrimaryIndex() {
  const auto monitors = platform::GetMonitors();
  for (size_t i = 0; i < monitors.size(); ++i)
    if (monitors[i].Primary) return static_cast<int>(i);
  return 0;
}

std::u16string ThxMonitors::DeviceIDOf(int index) {
  const auto monitors = platform::GetMonitors();
  if (index < 0 || static_cast<size_t>(index) >= monitors.size()) return u"";
  return Utf8ToUtf16(monitors[index].DeviceID);
}

}  // namespace zv
