// The real mouse on the test's own X server, moved by xdotool: a row
// dragged from a selector window onto the outline reaches the outline's
// drag-over with the selector as the source, and drops there.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "xvfb.h"

namespace zv {
namespace {

TEST(XOutlineDrag, ARowDraggedFromASelectorReachesTheOutline) {
  test::XvfbServer x;
  if (x.Display().empty() || !test::HasCommand("xdotool")) GTEST_SKIP() << "no Xvfb or xdotool";
  test::XcbProbeEnv env(x.Display());
  FILE* out = popen((test::BinDir() + "/zv_editor_testhost outline-drag-live --timeout 9000 2>&1").c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string text;
  char line[512];
  while (std::fgets(line, sizeof line, out)) {
    text += line;
    int sx = 0, sy = 0, ox = 0, oy = 0;
    if (std::sscanf(line, "ready: %d %d %d %d", &sx, &sy, &ox, &oy) != 4) continue;
    auto at = [](int X, int Y) { return "mousemove " + std::to_string(X) + " " + std::to_string(Y) + " "; };
    // Row 2, then on in small steps (the pauses keep Qt from merging the
    // moves) onto the outline's first slide.
    std::string cmd = "xdotool " + at(sx + 60, sy + 31) + "mousedown 1 sleep 0.05 ";
    for (int step = 1; step <= 8; ++step)
      cmd += at(sx + 60 + step * (ox + 80 - sx - 60) / 8, sy + 31 + step * 3) + "sleep 0.05 ";
    cmd += at(ox + 80, oy + 12) + "sleep 0.2 mouseup 1 sleep 0.3";
    if (std::system(cmd.c_str()) != 0) text += "xdotool failed\n";
  }
  pclose(out);
  EXPECT_NE(text.find("drag-over: source=selector"), std::string::npos) << text;
  // Dropped between slides of the two-slide outline.
  int index = -1, dropNew = -1;
  const size_t drop = text.find("drop: ");
  ASSERT_NE(drop, std::string::npos) << text;
  ASSERT_EQ(std::sscanf(text.c_str() + drop, "drop: index=%d new=%d", &index, &dropNew), 2) << text;
  EXPECT_GE(index, 0);
  EXPECT_LE(index, 2);
  EXPECT_EQ(dropNew, 1);
  EXPECT_NE(text.find("end"), std::string::npos) << text;
}

}  // namespace
}  // namespace zv
