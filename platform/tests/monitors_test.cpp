/*
 * Checks who answers GetMonitors: the innermost ThxMonitorListOverride in scope, then the list
 * given to RegisterMonitorList, and with neither an EMonitorListMissing. The registration outlasts
 * a test, so nullptr clears it.
 */
#include <gtest/gtest.h>

#include "Platform.Monitors.h"

namespace zv::platform {
namespace {

class FixedList : public IhxMonitorList {
 public:
  std::vector<ThxMonitorInfo> Monitors() override { return {ThxMonitorInfo{0, true, 0, 0, 800, 600, "X-1", "id"}}; }
};

TEST(MonitorList, WithoutRegistrationAskingRaisesNamingWhatToRegister) {
  RegisterMonitorList(nullptr);
  try {
    GetMonitors();
    FAIL() << "no exception";
  } catch (const EMonitorListMissing& e) {
    EXPECT_NE(std::string(e.what()).find("RegisterMonitorList"), std::string::npos);
  }
}

TEST(MonitorList, OverrideWinsOverTheRegisteredListAndNestsBack) {
  RegisterMonitorList(std::make_shared<FixedList>());
  EXPECT_EQ(GetMonitors().at(0).DeviceName, "X-1");
  {
    ThxMonitorListOverride outer({ThxMonitorInfo{0, false, 0, 0, 1, 1, "A", ""}, ThxMonitorInfo{1, true, 1, 0, 1, 1, "B", ""}});
    EXPECT_EQ(GetMonitors().size(), 2u);
    {
      // An empty override still counts as one: the answer is no monitors, not the two of the outer
      // override.
      ThxMonitorListOverride inner({});
      EXPECT_TRUE(GetMonitors().empty());
    }
    EXPECT_EQ(GetMonitors().at(1).DeviceName, "B");
    outer.Set({ThxMonitorInfo{0, true, 0, 0, 1, 1, "C", ""}});
    EXPECT_EQ(GetMonitors().at(0).DeviceName, "C");
  }
  // With both overrides gone, the registered list answers again.
  EXPECT_EQ(GetMonitors().at(0).DeviceName, "X-1");
  RegisterMonitorList(nullptr);
}

}  // namespace
}  // namespace zv::platform
