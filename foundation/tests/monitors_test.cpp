/*
 * Checks how stored output numbers, device names and screen indexes are turned into one another. A
 * made-up monitor list replaces the real one, so the results do not depend on the machine's
 * screens.
 */
#include <gtest/gtest.h>

#include "HX.Monitors.h"
#include "Platform.Monitors.h"

namespace zv {
namespace {

using platform::ThxMonitorInfo;

// Monitors are 1920 by 1080 with their top at 0, so a test varies just the number, the primary
// flag, the left edge and the device name.
ThxMonitorInfo Monitor(int num, bool primary, int left, const char* id) {
  return ThxMonitorInfo{num, primary, left, 0, 1920, 1080, "OUT-" + std::to_string(num), id};
}

TEST(Monitors, OutputNumbersMapToScreenIndexes) {
  // The primary monitor is not the first one the window system lists.
  platform::ThxMonitorListOverride layout(
      {Monitor(0, false, -1920, "DEV-A"), Monitor(1, true, 0, "DEV-B"), Monitor(2, false, 1920, "DEV-C")});
  // Output 0 means the first monitor that is not primary, and n from 1 up means index n - 1. With
  // three monitors, 4 is out of range and gives -1.
  EXPECT_EQ(ThxMonitors::OutputMonitorToIndex(-1), -1);
  EXPECT_EQ(ThxMonitors::OutputMonitorToIndex(0), 0);  // first non-primary
  EXPECT_EQ(ThxMonitors::OutputMonitorToIndex(2), 1);  // monitor number 1
  EXPECT_EQ(ThxMonitors::OutputMonitorToIndex(3), 2);
  EXPECT_EQ(ThxMonitors::OutputMonitorToIndex(4), -1);
  EXPECT_EQ(ThxMonitors::PrimaryIndex(), 1);
  EXPECT_EQ(ThxMonitors::DeviceIDToIndex(u"DEV-C"), 2);
  EXPECT_EQ(ThxMonitors::DeviceIDToIndex(u"dev-c"), -1);  // case-sensitive

  ThxOutputMonitorSettings s = ThxMonitors::IndexToMonitorSettings(1);
  EXPECT_EQ(s.OutputMonitor, 2);
  EXPECT_TRUE(s.PrimaryValid);
  EXPECT_TRUE(s.Primary);
  EXPECT_EQ(s.DeviceID, u"DEV-B");
  // An index without a monitor still gives its number, 5 + 1 = 6, but no device name and no
  // primary flag.
  s = ThxMonitors::IndexToMonitorSettings(5);
  EXPECT_EQ(s.OutputMonitor, 6);
  EXPECT_FALSE(s.Primary);
  EXPECT_EQ(s.DeviceID, u"");
}

TEST(Monitors, SingleMonitorHasNoSecondOutputAndNoPrimaryMeansZero) {
  platform::ThxMonitorListOverride layout({Monitor(0, true, 0, "")});
  EXPECT_EQ(ThxMonitors::OutputMonitorToIndex(0), -1);
  EXPECT_EQ(ThxMonitors::OutputMonitorToIndex(1), 0);
  // With no monitor marked as primary, index 0 stands in.
  layout.Set({Monitor(0, false, 0, ""), Monitor(1, false, 1920, "")});
  EXPECT_EQ(ThxMonitors::PrimaryIndex(), 0);
}

}  // namespace
}  // namespace zv
