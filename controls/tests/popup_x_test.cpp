// Popups on the test's own X server, driven by xdotool: the probe prints
// the points to click and what came of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "xvfb.h"

namespace zv {
namespace {

// Runs a popup-screen scene on the display of the environment; Act gets each line the probe prints and
// answers the xdotool commands for it (empty: none).
template <class F>
std::string RunSceneHere(const std::string& Scene, F Act, int TimeoutMs = 8000) {
  return test::RunProbeWithXdotool("popup-screen " + Scene + " --timeout " + std::to_string(TimeoutMs), Act);
}

template <class F>
std::string RunScene(const std::string& Scene, F Act, int TimeoutMs = 8000) {
  test::XvfbServer x;
  if (x.Display().empty()) return "no display";
  test::XcbProbeEnv env(x.Display());
  return RunSceneHere(Scene, Act, TimeoutMs);
}

std::string ClickAt(const std::string& Line) {
  int x = 0, y = 0;
  std::istringstream(Line.substr(6)) >> x >> y;
  return "mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.2 click 1 sleep 0.3";
}

bool Available() { return !test::XvfbServer().Display().empty() && test::HasCommand("xdotool"); }

TEST(XPopup, ClickInAnotherOfOurWindowsClosesThePopupWithoutReachingIt) {
  if (!Available()) GTEST_SKIP() << "no Xvfb or xdotool";
  const std::string text = RunScene(
      "outside", [](const std::string& L) { return L.rfind("open: ", 0) == 0 ? ClickAt(L) : std::string(); });
  EXPECT_NE(text.find("closed: result 2 presses 0\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("timeout"), std::string::npos) << text;
}

// Another program's window takes the focus on a press (as a click-to-focus
// window manager would): our application is deactivated and the popup
// cancelled.
TEST(XPopup, PressInAnotherProgramsWindowCancelsThePopup) {
  if (!Available()) GTEST_SKIP() << "no Xvfb or xdotool";
  test::XvfbServer x;
  test::XcbProbeEnv env(x.Display());
  test::BoundedCommand client(test::ControlsProbe() + " popup-client --timeout 8000", 60);
  ASSERT_TRUE(client.Started());
  std::string clientText, at, line;
  while (at.empty() && client.NextLine(line)) {
    clientText += line;
    if (line.rfind("client: ", 0) == 0) at = "open: " + line.substr(8);
  }
  ASSERT_FALSE(at.empty()) << clientText;
  const std::string text = RunSceneHere("outside", [&](const std::string& L) {
    return L.rfind("open: ", 0) == 0 ? ClickAt(at) : std::string();
  });
  while (client.NextLine(line)) clientText += line;
  clientText += client.Finish();
  EXPECT_NE(clientText.find("client: pressed"), std::string::npos) << clientText;
  EXPECT_NE(text.find("closed: result 2 presses 0\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("timeout"), std::string::npos) << text;
}

TEST(XPopup, EscapeClosesOnlyTheNewestOfTwoNestedPopups) {
  if (!Available()) GTEST_SKIP() << "no Xvfb or xdotool";
  const std::string text = RunScene("nested", [](const std::string& L) {
    if (L.rfind("nested: ", 0) == 0 || L.rfind("inner: ", 0) == 0) return std::string("key Escape sleep 0.2");
    return std::string();
  });
  EXPECT_NE(text.find("inner: result 2 open 1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("closed: result 2"), std::string::npos) << text;
  EXPECT_EQ(text.find("timeout"), std::string::npos) << text;
}

// A scene whose main thread never returns to its event loop still ends a
// moment after its timeout, and says so.
TEST(XPopup, AProbeWhoseEventLoopIsBlockedEndsAfterItsTimeout) {
  if (!Available()) GTEST_SKIP() << "no Xvfb or xdotool";
  // The scene ends itself from a signal while its threads still run, as it
  // should: under the thread sanitizer its exit would report the threads
  // that had ended and were never joined.
  const char* tsan = std::getenv("TSAN_OPTIONS");
  test::ScopedEnv leaks("TSAN_OPTIONS", std::string(tsan ? tsan : "") + " report_thread_leaks=0");
  const std::string text = RunScene("stuck", [](const std::string&) { return std::string(); }, 3000);
  EXPECT_NE(text.find("stuck\ntimeout: the scene did not end, stopped\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("did not end within"), std::string::npos) << text;
}

TEST(XPopup, PopupEditAcceptsOnEnterTabAndAClickElsewhereAndCancelsOnEscape) {
  if (!Available()) GTEST_SKIP() << "no Xvfb or xdotool";
  const std::pair<std::string, std::string> cases[] = {
      {"key Return", "edit: result 1 presses 0\n"},
      {"key Tab", "edit: result 1 presses 0\n"},
      {"key Escape", "edit: result 2 presses 0\n"},
      {"click", "edit: result 1 presses 1\n"},
  };
  for (const auto& [action, expected] : cases) {
    const std::string text = RunScene("edit", [&, action = action](const std::string& L) {
      if (L.rfind("open: ", 0) != 0) return std::string();
      return action == "click" ? ClickAt(L) : action + " sleep 0.2";
    });
    EXPECT_NE(text.find(expected), std::string::npos) << action << "\n" << text;
    EXPECT_EQ(text.find("timeout"), std::string::npos) << action << "\n" << text;
  }
}

}  // namespace
}  // namespace zv
