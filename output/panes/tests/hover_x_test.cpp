// The preview pane's compact bar on an X server of the test's own: the
// cursor moved onto the pane by xdotool slides the bar in, moved off it
// (once the bar is in) hides the bar at once or at the next 10 ms check.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "richedit_x_support.h"
#include "zv_test_support.h"
#include "zv_xvfb.h"

namespace zv {
namespace {

TEST(XPreviewHover, LeavingThePaneHidesTheCompactBarWithinOneCheck) {
  test::XvfbServer x;
  if (x.Display().empty() || !richtest::HasCommand("xdotool")) GTEST_SKIP() << "no Xvfb or xdotool";
  test::ScopedEnv display("DISPLAY", x.Display()), platform("QT_QPA_PLATFORM", "xcb");
  // The cursor goes onto the pane when the probe is ready and off it once
  // the bar is shown: each move waits for the probe's word, not for a time,
  // so a slow build (the sanitizers) sees the same steps. The time-out only
  // ends a probe that never gets there.
  test::TempDir dir;
  const std::string schedule = dir.file("main.db");
  ASSERT_EQ(test::RunProbe("zvprobe-output-panes", {"schedule", schedule, "video:Clouds:1"}).exit_code, 0);
  int left = 0, top = 0, width = 0, height = 0;
  const std::string text = richtest::RunDriven(
      test::BinDir() + "/zvprobe-output-panes hover " + schedule + " Clouds --timeout 60000",
      [&](const std::string& Ready, std::string& Text) {
        std::string moves;
        if (Ready.rfind("shown", 0) == 0) {
          moves = "xdotool mousemove " + std::to_string(left + width / 2) + " " + std::to_string(top - 60);
        } else {
          std::istringstream(Ready) >> left >> top >> width >> height;
          moves = "xdotool mousemove " + std::to_string(left + width / 2) + " " + std::to_string(top + height / 2);
        }
        if (std::system(moves.c_str()) != 0) Text += "xdotool failed\n";
      });
  EXPECT_NE(text.find("bar: shown\n"), std::string::npos) << text;
  const size_t hidden = text.find("bar: hidden ticks_outside: ");
  ASSERT_NE(hidden, std::string::npos) << text;
  EXPECT_LE(std::atoi(text.c_str() + hidden + 27), 1) << text;
}

}  // namespace
}  // namespace zv
