// The label and header probe commands, run as programs.
#include <gtest/gtest.h>

#include <string>

#include "zv_test_support.h"

namespace zv {
namespace {

// The codes #13 and #10 become a carriage return and a line feed, which together count as one
// break: two lines, not three.
TEST(LabelProbe, LineBreakCodesGiveTwoLinesAndADoubleSignOneSign) {
  auto r = test::RunProbe("zvprobe-controls", {"label", "One#13#10Two"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("units: U+004F U+006E U+0065 U+000D U+000A U+0054 U+0077 U+006F\n"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("lines: 2\n"), std::string::npos) << r.out;
  r = test::RunProbe("zvprobe-controls", {"label", "##"});
  EXPECT_NE(r.out.find("text: #\nunits: U+0023\n"), std::string::npos) << r.out;
}

TEST(HeaderProbe, PrintsTheEventsOrderWidthsAndSelection) {
  // The columns start as Name 80, Size 60 and Date 100 wide. The first drag puts Name after Date,
  // so Date then ends at 160; the second drag grabs that edge and adds 204 - 160 = 44, giving 144.
  // By then index 0 means Size, which keeps its width and its place in the order when hidden.
  auto r = test::RunProbe("zvprobe-controls", {"header", "click 100; drag 20 220; drag 160 204; hide 0"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string want =
      "event: sort Size\n"
      "drag image x: 200\n"
      "event: drag Name -> Date\n"
      "event: track begin Date 100\n";
  // Comparing the start of the output also rules out extra events before or between these lines.
  EXPECT_EQ(r.out.substr(0, want.size()), want) << r.out;
  EXPECT_NE(r.out.find("event: track end Date 144\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("event: visibility Size hidden\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("order: Size Date Name\nwidths: 60 144 80\nhidden: Size\nselected: 0 Size ascending\n"),
            std::string::npos)
      << r.out;
  r = test::RunProbe("zvprobe-controls", {"header", "wiggle 3"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("unknown header command: wiggle"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace zv
