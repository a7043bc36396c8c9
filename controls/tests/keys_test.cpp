/*
 * Tests real key input from end to end: xdotool types on a private X server, and a separate probe
 * program prints the virtual keys or focus changes it sees. TypeIntoProbe collects that output and
 * the exit code in one string, which the tests search. Without Xvfb or xdotool the tests are
 * skipped.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "xvfb.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Runs the keys probe on the test's own X server, waits until its window
// has the focus, types with xdotool and answers what the probe printed.
std::string TypeIntoProbe(const std::string& display, const std::string& keys, int count,
                          const std::string& command_name = "keys", const std::string& extra = "") {
  test::XcbProbeEnv env(display);
  test::BoundedCommand probe(test::ControlsProbe() + " " + command_name + " --count " + std::to_string(count) +
                                " --timeout 8000 " + extra, 60);
  if (!probe.Started()) return "no probe";
  std::string text, line;
  bool typed = false;
  while (probe.NextLine(line)) {
    text += line;
    // Keys sent before the window has the focus would be lost, so typing waits for the first
    // "ready: " line and happens once.
    if (!typed && line.rfind("ready: ", 0) == 0) {
      typed = true;
      // Put into the text so that it appears in the message of the failing check.
      if (!test::RunBounded("xdotool key --delay 20 " + keys, 20)) text += "xdotool failed\n";
    }
  }
  text += probe.Finish();
  text += "exit: " + std::to_string(probe.ExitCode()) + "\n";
  return text;
}

TEST(ControlsKeys, CtrlShiftBArrivesAsVirtualKey66) {
  test::XvfbServer x;
  if (x.Display().empty() || !test::HasCommand("xdotool")) GTEST_SKIP() << "no Xvfb or xdotool";
  std::string out = TypeIntoProbe(x.Display(), "ctrl+shift+b", 1);
  EXPECT_NE(out.find("vk: 66\nshift: Ctrl+Shift\n"), std::string::npos) << out;
  EXPECT_NE(out.find("exit: 0"), std::string::npos) << out;
}

TEST(ControlsKeys, PlainAndNamedKeys) {
  test::XvfbServer x;
  if (x.Display().empty() || !test::HasCommand("xdotool")) GTEST_SKIP() << "no Xvfb or xdotool";
  std::string out = TypeIntoProbe(x.Display(), "a F5 Return alt+Left KP_Add", 5);
  // Virtual keys name keys, not characters: a plain "a" arrives as 65, the code of "A", without
  // Shift.
  for (const char* want : {"vk: 65\nshift: none\n", "vk: 116\nshift: none\n", "vk: 13\nshift: none\n",
                           "vk: 37\nshift: Alt\n", "vk: 107\nshift: none\n"})
    EXPECT_NE(out.find(want), std::string::npos) << want << out;
}

TEST(ControlsKeys, TabWalksTheTabStops) {
  test::XvfbServer x;
  if (x.Display().empty() || !test::HasCommand("xdotool")) GTEST_SKIP() << "no Xvfb or xdotool";
  std::string out = TypeIntoProbe(x.Display(), "Tab Tab shift+Tab", 3, "focus");
  EXPECT_NE(out.find("focus: a\nready: "), std::string::npos) << out;
  std::string order;
  // Takes the letter after each "focus: ", which is 7 characters long. Start at a, Tab to b, Tab
  // to c and Shift+Tab back to b give "abcb".
  for (size_t p = out.find("focus: "); p != std::string::npos; p = out.find("focus: ", p + 1)) order += out[p + 7];
  EXPECT_EQ(order, "abcb") << out;
  std::string skipping = TypeIntoProbe(x.Display(), "Tab", 1, "focus", "--skip-b");
  EXPECT_NE(skipping.find("focus: a\nready: "), std::string::npos) << skipping;
  EXPECT_NE(skipping.find("focus: c\n"), std::string::npos) << skipping;
  EXPECT_EQ(skipping.find("focus: b\n"), std::string::npos) << skipping;
}

}  // namespace
}  // namespace zv
