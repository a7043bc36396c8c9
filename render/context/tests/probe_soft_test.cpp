// The software device's probe subcommands.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "zv_test_support.h"

namespace {

using zv::test::RunProbe;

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
  EXPECT_EQ(Lines(r.out, "event"),
            (std::vector<std::string>{"event: DeviceLost target", "event: DeviceLost copy", "event: OnDeviceLost",
                                      "event: DeviceChanged target", "event: DeviceChanged copy",
                                      "event: OnDeviceChanged"}));
  EXPECT_EQ(Lines(r.out, "reset needed"),
            (std::vector<std::string>{"reset needed: true", "reset needed: false"}));
  EXPECT_EQ(Lines(r.out, "target valid"), (std::vector<std::string>{"target valid: false"}));
  EXPECT_EQ(Lines(r.out, "copy valid"), (std::vector<std::string>{"copy valid: true"}));
}

}  // namespace
