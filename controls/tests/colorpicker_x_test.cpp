// The colour picker on the test's own X server, clicked with xdotool: a
// cell reports its colour and closes the drop-down; a press outside closes
// it reporting nothing.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "xvfb.h"

namespace zv {
namespace {

std::string Click(const std::string& Line, size_t Skip) {
  int x = 0, y = 0;
  std::istringstream(Line.substr(Skip)) >> x >> y;
  return "mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.2 click 1 sleep 0.3";
}

// Runs the picker; On answers the xdotool commands for a line (empty: none).
template <class F>
std::string RunPicker(const std::string& Options, F On) {
  test::XvfbServer x;
  if (x.Display().empty()) return "no display";
  test::XcbProbeEnv env(x.Display());
  return test::RunProbeWithXdotool("colorpicker-screen " + Options + " --timeout 8000", On);
}

bool Available() { return !test::XvfbServer().Display().empty() && test::HasCommand("xdotool"); }

TEST(XColorPicker, AClickedCellReportsItsColourAndClosesTheDropDown) {
  if (!Available()) GTEST_SKIP() << "no Xvfb or xdotool";
  const std::string text = RunPicker("--cell 21", [](const std::string& L) {
    return L.rfind("cell: ", 0) == 0 ? Click(L, 6) : std::string();
  });
  EXPECT_NE(text.find("chosen: 0 0xFF6633\n"), std::string::npos) << text;
  EXPECT_NE(text.find("open popups: 0\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("timeout"), std::string::npos) << text;
}

TEST(XColorPicker, APressOutsideClosesItReportingNothing) {
  if (!Available()) GTEST_SKIP() << "no Xvfb or xdotool";
  const std::string text = RunPicker("", [](const std::string& L) {
    return L.rfind("outside: ", 0) == 0 ? Click(L, 9) : std::string();
  });
  EXPECT_EQ(text.find("chosen:"), std::string::npos) << text;
  EXPECT_NE(text.find("open popups: 0\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("timeout"), std::string::npos) << text;
}

}  // namespace
}  // namespace zv
