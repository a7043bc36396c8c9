// The place probe command, run as a program: the placements the options
// window can ask for over fake monitors, and the inputs it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zv_test_support.h"

namespace zv {
namespace {

// Runs the place command of zvprobe-output once for each table row and judges it only by exit
// code, standard output and standard error. Accepted inputs must give exactly the expected text,
// so a line that is missing, extra or out of order fails the row. Refused inputs must give exit
// code 1, an error line and an empty standard output. Most rows share this layout of two monitors
// side by side, the first marked primary.
const char* const kTwoMonitors = "0,0,1920,1080,primary;1920,0,1920,1080";

struct TPlaceCase {
  const char* Name;
  std::vector<std::string> Args;
  std::string Out;
};

TEST(PlaceProbe, OutputAndKeyLandWhereTheSettingsSay) {
  // The rectangles are width x height + x + y. A shared area is halved across its width: 1920 at x
  // 1920 gives 960 each, with the key at 1920 + 960 = 2880. Margins count as left, top, right,
  // bottom: 1920 - 10 - 30 = 1880 wide, 1080 - 20 - 40 = 1020 high, starting at 1930, 20.
  const TPlaceCase cases[] = {
      {"key beside the output on one monitor",
       {"--monitors", "1920,0,1920,1080", "--output", "1", "--alpha", "1"},
       "output_monitor: 1\nalpha_monitor: 1\noutput_rect: 960x1080+1920+0\nalpha_rect: 960x1080+2880+0\n"
       "side_by_side: 1\noutput_size: 960x1080+1920+0\n"},
      {"key on its own monitor",
       {"--monitors", kTwoMonitors, "--output", "1", "--alpha", "2"},
       "output_monitor: 1\nalpha_monitor: 2\noutput_rect: 1920x1080+0+0\nalpha_rect: 1920x1080+1920+0\n"
       "side_by_side: 0\noutput_size: 1920x1080+0+0\n"},
      {"both on the custom rectangle halve it",
       {"--monitors", kTwoMonitors, "--output", "-1", "--alpha", "-1", "--custom", "100,100,1280,720"},
       "output_monitor: -1\nalpha_monitor: -1\noutput_rect: 640x720+100+100\nalpha_rect: 640x720+740+100\n"
       "side_by_side: 1\noutput_size: 640x720+100+100\n"},
      {"key on the custom rectangle beside a numbered output stays away",
       {"--monitors", kTwoMonitors, "--output", "1", "--alpha", "-1"},
       "output_monitor: 1\nalpha_monitor: -1\noutput_rect: 1920x1080+0+0\nalpha_rect: none\n"
       "side_by_side: 0\noutput_size: 1920x1080+0+0\n"},
      {"an output number past the monitors is stored 0",
       {"--monitors", kTwoMonitors, "--output", "5"},
       "output_monitor: 0\nalpha_monitor: 0\noutput_rect: 1920x1080+1920+0\nalpha_rect: none\n"
       "side_by_side: 0\noutput_size: 1920x1080+1920+0\n"},
      {"margins shrink the output size",
       {"--monitors", kTwoMonitors, "--output", "2", "--margins", "10,20,30,40"},
       "output_monitor: 2\nalpha_monitor: 0\noutput_rect: 1920x1080+1920+0\nalpha_rect: none\n"
       "side_by_side: 0\noutput_size: 1880x1020+1930+20\n"},
  };
  for (const TPlaceCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::string> args{"place"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    auto r = test::RunProbe("zvprobe-output", args);
    // A failed run ends the whole test here, so later rows are not tried.
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, c.Out);
  }
}

TEST(PlaceProbe, ImpossibleInputsAreErrors) {
  // In order: a custom rectangle of no width, one 16385 wide, no output option, a monitor of three
  // numbers, and an output that is not a number.
  const std::vector<std::string> bad[] = {
      {"place", "--monitors", kTwoMonitors, "--output", "-1", "--custom", "0,0,0,100"},
      {"place", "--monitors", kTwoMonitors, "--output", "-1", "--custom", "0,0,16385,100"},
      {"place", "--monitors", kTwoMonitors},
      {"place", "--monitors", "0,0,1920", "--output", "1"},
      {"place", "--monitors", kTwoMonitors, "--output", "one"},
  };
  for (const auto& args : bad) {
    auto r = test::RunProbe("zvprobe-output", args);
    EXPECT_EQ(r.exit_code, 1) << args.back();
    // The added newline lets one search find the error at the very start or after other lines, but
    // not in the middle of a line.
    const std::string err = "\n" + r.err;  // the error line may come after Qt's notices
    EXPECT_NE(err.find("\nerror: "), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
}

}  // namespace
}  // namespace zv
