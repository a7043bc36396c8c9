// The software device's probe subcommands.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "zv_test_support.h"

namespace {

using zv::test::RunProbe;

// Keeps the lines that start with the prefix, in printed order. Comparing the result with a full
// vector therefore also fails on an extra, missing or reordered line.
std::vector<std::string> Lines(const std::string& out, const std::string& prefix) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
  return lines;
}

TEST(ProbeSoft, DeviceClearsLocksCopiesAndSurvivesASimulatedLoss) {
  const auto r = RunProbe("zvprobe-render", {"device"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(Lines(r.out, "pixel"), (std::vector<std::string>{"pixel (10,10): 99 66 33 FF"}));
  EXPECT_EQ(Lines(r.out, "copy row"),
            (std::vector<std::string>{"copy row 0: 99 66 33 FF  99 66 33 FF  44 88 CC FF  44 88 CC FF",
                                      "copy row 1: 99 66 33 FF  99 66 33 FF  44 88 CC FF  44 88 CC FF"}));
  // Both textures are told of the loss before the general event is raised, and both are told of
  // the change before its counterpart.
  EXPECT_EQ(Lines(r.out, "event"),
            (std::vector<std::string>{"event: DeviceLost target", "event: DeviceLost copy", "event: OnDeviceLost",
                                      "event: DeviceChanged target", "event: DeviceChanged copy",
                                      "event: OnDeviceChanged"}));
  EXPECT_EQ(Lines(r.out, "reset needed"),
            (std::vector<std::string>{"reset needed: true", "reset needed: false"}));
  // The two textures come out of the same loss differently: the render target reports itself no
  // longer valid, while the copy does.
  EXPECT_EQ(Lines(r.out, "target valid"), (std::vector<std::string>{"target valid: false"}));
  EXPECT_EQ(Lines(r.out, "copy valid"), (std::vector<std::string>{"copy valid: true"}));
}

TEST(ProbeSoft, BridgeNamesEndInTheCounterAndTheManualSnapshotReadsBack) {
  const auto r = RunProbe("zvprobe-render", {"bridge"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const auto pidLine = Lines(r.out, "process id: ");
  ASSERT_EQ(pidLine.size(), 1u) << r.out;
  char pid[16];
  // The probe prints the process id in decimal, after a label of 12 characters, while the bridge
  // names carry it in upper-case hexadecimal: 4660 would appear as 1234.
  std::snprintf(pid, sizeof pid, "%X", unsigned(std::stoul(pidLine[0].substr(12))));
  const auto names = Lines(r.out, "bridge ");
  // This stops the test unless there are exactly two names, since the loop below indexes both.
  ASSERT_EQ(names.size(), 2u) << r.out;
  const std::string prefix = "ZVN_SURFACE_BRIDGE-";
  for (int i = 0; i < 2; ++i) {
    const std::string name = names[size_t(i)].substr(names[size_t(i)].find(": ") + 2);
    EXPECT_EQ(name.rfind(prefix, 0), 0u) << name;
    // The id lies between the prefix, which has a dash of its own at the end, and the last dash,
    // which starts the counter. Searching from the end finds the right one.
    EXPECT_EQ(name.substr(prefix.size(), name.rfind('-') - prefix.size()), pid);
    // The probe runs as a new process, so its counter begins at 1 whatever other tests have made.
    EXPECT_EQ(name.substr(name.rfind('-')), i == 0 ? "-1" : "-2");
  }
  EXPECT_EQ(Lines(r.out, "surface pixel"), (std::vector<std::string>{"surface pixel (0,0): 99 66 33 FF"}));
  EXPECT_EQ(Lines(r.out, "shared handle:"), (std::vector<std::string>{"shared handle: 0"}));
  EXPECT_EQ(Lines(r.out, "shared-handle support"), (std::vector<std::string>{"shared-handle support: false"}));
}

}  // namespace
