// The transition preview on the test's own X server with the real keyboard
// and mouse (xdotool): Escape closes it and never reaches the editor (another
// key closes it and does), a
// right click on an exception (the inspector's transition combo) leaves it
// running, a click anywhere else closes it, and a preview destroyed while
// it shows leaves no showing preview behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "xvfb.h"

namespace zv {
namespace {

TEST(XPresentationPreview, EscapeAndClicksEndItExceptOnAnException) {
  test::XvfbServer x;
  if (x.Display().empty() || !test::HasCommand("xdotool")) GTEST_SKIP() << "no Xvfb or xdotool";
  test::XcbProbeEnv env(x.Display());
  FILE* out = popen((test::BinDir() + "/zv_editor_testhost preview-live --timeout 8000 2>&1").c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string text;
  char line[512];
  while (std::fgets(line, sizeof line, out)) {
    text += line;
    int px = 0, py = 0;
    std::string cmd;
    if (std::sscanf(line, "ready: escape %d %d", &px, &py) == 2)
      cmd = "xdotool mousemove " + std::to_string(px) + " " + std::to_string(py) + " sleep 0.2 key Escape";
    else if (std::sscanf(line, "ready: key %d %d", &px, &py) == 2)
      cmd = "xdotool mousemove " + std::to_string(px) + " " + std::to_string(py) + " sleep 0.2 key a";
    else if (std::sscanf(line, "ready: right %d %d", &px, &py) == 2)
      cmd = "xdotool mousemove " + std::to_string(px) + " " + std::to_string(py) + " sleep 0.1 click 3";
    else if (std::sscanf(line, "ready: click %d %d", &px, &py) == 2)
      cmd = "xdotool mousemove " + std::to_string(px) + " " + std::to_string(py) + " sleep 0.1 click 1";
    if (!cmd.empty() && std::system(cmd.c_str()) != 0) text += "xdotool failed\n";
  }
  pclose(out);
  EXPECT_NE(text.find("escape: closed=1 editor_keys=0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("key: closed=1 editor_keys=1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("right: showing=1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("click: closed=1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("destroyed: showing_preview=0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("end\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace zv
