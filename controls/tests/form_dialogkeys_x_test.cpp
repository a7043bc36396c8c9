#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "xvfb.h"

namespace zv {
namespace {

// On a real display with real key presses: two clicks select the group's
// second button (a second click keeps it) and leave the focus in the edit
// (speed buttons take none), Enter there clicks the
// default button, Alt+A the "&Apply" button and Escape the cancel one.
TEST(XDialogKeys, GroupDefaultAcceleratorAndCancelAnswerRealInput) {
  test::XvfbServer x;
  if (x.Display().empty() || !test::HasCommand("xdotool")) GTEST_SKIP() << "no Xvfb or xdotool";
  test::XcbProbeEnv env(x.Display());
  const std::string text = test::RunProbeWithXdotool("dialog-keys --timeout 8000", [](const std::string& Line) {
    if (Line.rfind("ready: ", 0) != 0) return std::string();
    unsigned long long window = 0;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::istringstream(Line.substr(7)) >> window >> x1 >> y1 >> x2 >> y2;
    auto click = [](int X, int Y) {
      return " mousemove " + std::to_string(X) + " " + std::to_string(Y) + " sleep 0.2 click 1 sleep 0.2";
    };
    return click(x1, y1) + click(x2, y2) + click(x2, y2) + " key --delay 50 Return alt+a Escape";
  });
  const std::string want =
      "selected: G1\nclick: G1\nselected: G2\nclick: G2\nclick: G2\nclick: OK\nclick: Apply\nclick: Cancel\n"
      "group: 0 1\n";
  EXPECT_NE(text.find(want), std::string::npos) << text;
  EXPECT_EQ(text.find("error"), std::string::npos) << text;
}

}  // namespace
}  // namespace zv
