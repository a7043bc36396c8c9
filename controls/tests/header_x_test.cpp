// A real column drag on the test's own X server, driven by xdotool.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "xvfb.h"

namespace zv {
namespace {

TEST(XHeader, ARealDragMovesTheColumnWhereItsImageIsDropped) {
  test::XvfbServer x;
  if (x.Display().empty() || !test::HasCommand("xdotool")) GTEST_SKIP() << "no Xvfb or xdotool";
  test::XcbProbeEnv env(x.Display());
  const std::string text = test::RunProbeWithXdotool("header-live --timeout 8000", [](const std::string& Line) {
    if (Line.rfind("ready: ", 0) != 0) return std::string();
    int left = 0, top = 0;
    std::istringstream(Line.substr(7)) >> left >> top;
    // Press on Name's body, move in steps past Date's middle, release.
    std::ostringstream cmd;
    cmd << "mousemove " << left + 20 << " " << top + 10 << " sleep 0.2 mousedown 1";
    for (int dx = 10; dx <= 200; dx += 10) cmd << " mousemove " << left + 20 + dx << " " << top + 10 << " sleep 0.03";
    cmd << " sleep 0.2 mouseup 1";
    return cmd.str();
  });
  EXPECT_NE(text.find("drag: Name -> Date image x 200\n"), std::string::npos) << text;
  EXPECT_NE(text.find("order: Size Date Name\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("timeout"), std::string::npos) << text;
}

}  // namespace
}  // namespace zv
