/*
 * Runs the message box in a probe program on a virtual X display and answers it with key presses
 * from xdotool. The probe prints the window's title, icon, buttons, default and focus, then the
 * result, and the tests search that output.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "xvfb.h"

namespace zv {
namespace {

// The message box through the program's front end on a real display, with
// a real key press: the output before the answer, and the answer.
std::string RunMessageBox(const std::string& Display, const std::string& Args, const std::string& Keys) {
  // The probe is a separate process, so the display and the source folder reach it through the
  // environment.
  test::XcbProbeEnv env(Display);
  test::ScopedEnv root("ZV_SOURCE_ROOT", test::SourceRoot());
  return test::RunProbeWithXdotool("msgdlg " + Args + " --timeout 8000", [&](const std::string& Line) {
    // An empty string means there is nothing to send yet; keys go out once the probe has named its
    // window.
    if (Line.rfind("ready: ", 0) != 0) return std::string();
    // "ready: " is 7 characters long, so "ready: 123\n" has its line feed at 10 and yields the 3
    // characters "123".
    const std::string window = Line.substr(7, Line.find('\n') - 7);
    return "windowfocus --sync " + window + " key --delay 50 " + Keys;
  });
}

TEST(XMessageDlg, ConfirmationButtonsDefaultFocusAndEscape) {
  test::XvfbServer x;
  if (x.Display().empty() || !test::HasCommand("xdotool")) GTEST_SKIP() << "no Xvfb or xdotool";
  // The last argument is the default result: 2 is Cancel, which therefore also has the focus.
  const std::string text = RunMessageBox(x.Display(), "confirmation yes,no,cancel 2", "Escape");
  EXPECT_NE(text.find("title: Confirm\nicon: shown\nbutton: Yes 6\nbutton: No 7\nbutton: Cancel 2\n"
                      "default: Cancel\nfocused: Cancel\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("result: 2\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("error"), std::string::npos) << text;
}

TEST(XMessageDlg, EnterAnswersWithTheDefaultButtonAndCustomHasNoIcon) {
  test::XvfbServer x;
  if (x.Display().empty() || !test::HasCommand("xdotool")) GTEST_SKIP() << "no Xvfb or xdotool";
  // With 7 as the default, Enter must answer No although Yes comes first.
  const std::string text = RunMessageBox(x.Display(), "custom yes,no 7", "Return");
  EXPECT_NE(text.find("title: Application Message\nicon: none\n"), std::string::npos) << text;
  EXPECT_NE(text.find("default: No\nfocused: No\n"), std::string::npos) << text;
  EXPECT_NE(text.find("result: 7\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace zv
