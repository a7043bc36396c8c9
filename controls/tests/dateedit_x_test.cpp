// The date edit's drop-down on the test's own X server, driven by xdotool:
// the probe prints the points to act on and what came of it; each test has
// a server of its own.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "xvfb.h"

namespace zv {
namespace {

// Runs the date edit scene on a server of its own.
template <class F>
std::string RunScene(const std::string& Options, F Act) {
  test::XvfbServer x;
  if (x.Display().empty()) return "no display";
  test::XcbProbeEnv env(x.Display());
  return test::RunProbeWithXdotool("dateedit-screen " + Options + " --timeout 8000", Act);
}

// The numbers after a line's key and the given word: "ready: button 10 20 other 30 40".
std::vector<int> PointAfter(const std::string& Line, const std::string& Word) {
  const size_t at = Line.find(Word + " ");
  std::istringstream in(Line.substr(at == std::string::npos ? Line.size() : at + Word.size() + 1));
  int x = 0, y = 0;
  in >> x >> y;
  return {x, y};
}

std::string Click(const std::vector<int>& P) {
  return "mousemove " + std::to_string(P[0]) + " " + std::to_string(P[1]) + " sleep 0.2 click 1 sleep 0.3";
}

bool StartsWith(const std::string& Line, const std::string& Key) { return Line.rfind(Key, 0) == 0; }

bool Available() { return !test::XvfbServer().Display().empty() && test::HasCommand("xdotool"); }

TEST(XDateEdit, TheButtonOpensTheDropDownWithoutTakingTheFocusAndLosingTheFocusClosesIt) {
  if (!Available()) GTEST_SKIP() << "no Xvfb or xdotool";
  std::vector<int> other;
  const std::string text = RunScene("", [&](const std::string& L) {
    if (StartsWith(L, "ready: ")) {
      other = PointAfter(L, "other");
      return Click(PointAfter(L, "button"));
    }
    if (StartsWith(L, "dropped: ")) return Click(other);
    return std::string();
  });
  const size_t dropped = text.find("dropped: "), closed = text.find("closed\n");
  ASSERT_NE(dropped, std::string::npos) << text;
  ASSERT_NE(closed, std::string::npos) << text;
  EXPECT_LT(dropped, closed) << text;
  // The edit kept the focus while the calendar showed, and lost it to the other edit.
  EXPECT_EQ(text.find("focus: none", text.find("focus: edit")), std::string::npos) << text;
  EXPECT_NE(text.find("focus: other", dropped), std::string::npos) << text;
  EXPECT_NE(text.find("left: 03/10/2026"), std::string::npos) << text;
  EXPECT_EQ(text.find("timeout"), std::string::npos) << text;
}

TEST(XDateEdit, PressingTheButtonDraggingToADayAndReleasingPicksItAndCloses) {
  if (!Available()) GTEST_SKIP() << "no Xvfb or xdotool";
  std::vector<int> other, button;
  const std::string text = RunScene("", [&](const std::string& L) {
    if (StartsWith(L, "ready: ")) {
      other = PointAfter(L, "other");
      button = PointAfter(L, "button");
      return "mousemove " + std::to_string(button[0]) + " " + std::to_string(button[1]) +
             " sleep 0.2 mousedown 1 sleep 0.4";
    }
    if (StartsWith(L, "dropped: ")) {
      const std::vector<int> day = PointAfter(L, "day15");
      // Two steps, so that the move into the calendar and the one inside it both arrive.
      return "mousemove " + std::to_string(day[0]) + " " + std::to_string(day[1] - 3) + " sleep 0.2 mousemove " +
             std::to_string(day[0]) + " " + std::to_string(day[1]) + " sleep 0.2 mouseup 1 sleep 0.4";
    }
    if (StartsWith(L, "closed")) return Click(other);
    return std::string();
  });
  EXPECT_NE(text.find("text: 03/15/2026"), std::string::npos) << text;
  EXPECT_LT(text.find("text: 03/15/2026"), text.find("closed\n")) << text;
  EXPECT_NE(text.find("left: 03/15/2026"), std::string::npos) << text;
  EXPECT_EQ(text.find("timeout"), std::string::npos) << text;
}

TEST(XDateEdit, AnExitHandlerThatKeepsTheFocusGetsItBack) {
  if (!Available()) GTEST_SKIP() << "no Xvfb or xdotool";
  const std::string text = RunScene("--keep", [&](const std::string& L) {
    if (StartsWith(L, "ready: ")) {
      const std::vector<int> button = PointAfter(L, "button");
      // Into the text (left of the button) for the focus, then the other edit.
      return Click({button[0] - 40, button[1]}) + " " + Click(PointAfter(L, "other"));
    }
    return std::string();
  });
  EXPECT_NE(text.find("exit\n"), std::string::npos) << text;
  EXPECT_NE(text.find("focused: edit\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("timeout"), std::string::npos) << text;
}

}  // namespace
}  // namespace zv
