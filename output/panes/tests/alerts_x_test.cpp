// The live messages frame on an X server of the test's own, clicked with
// xdotool: the "Message Alert" button drops down the templates, a click on
// one sends it (live and alternate) and the list selects the new message.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "richedit_x_support.h"
#include "zv_test_support.h"
#include "zv_xvfb.h"

namespace zv {
namespace {

TEST(XAlertsDropDown, AClickedTemplateIsSentAndSelected) {
  test::XvfbServer x;
  if (x.Display().empty() || !richtest::HasCommand("xdotool")) GTEST_SKIP() << "no Xvfb or xdotool";
  test::TempDir dir;
  const test::ProcessResult made = test::RunProbe("zvprobe-storage", {"createdb", dir.path(), "en-US"});
  ASSERT_EQ(made.exit_code, 0) << made.err;
  const test::ProcessResult stored =
      test::RunProbe("zvprobe-output-panes", {"alerts", dir.path(), "template Parking \"Car lights on\""});
  ASSERT_EQ(stored.exit_code, 0) << stored.err;
  test::ScopedEnv display("DISPLAY", x.Display()), platform("QT_QPA_PLATFORM", "xcb");
  const std::string text = richtest::RunDriven(
      test::BinDir() + "/zvprobe-output-panes alerts-x " + dir.path() + " --timeout 8000",
      [](const std::string& Ready, std::string& Text) {
        std::string what;
        int px = 0, py = 0;
        std::istringstream(Ready) >> what >> px >> py;
        const std::string click = "xdotool mousemove " + std::to_string(px) + " " + std::to_string(py) +
                                  " sleep 0.3 mousedown 1 sleep 0.1 mouseup 1";
        if (std::system(click.c_str()) != 0) Text += "xdotool failed\n";
      });
  EXPECT_NE(text.find("ready: entry "), std::string::npos) << "the drop-down opened: " << text;
  EXPECT_NE(text.find("Parking\n"), std::string::npos) << text;
  EXPECT_NE(text.find("sent: Parking"), std::string::npos) << text;
  EXPECT_NE(text.find("selected: 0\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace zv
