// The song label popup on a display of its own (Xvfb), driven by xdotool
// as a user does: "Add" makes a row whose label has the focus and is
// editable, the typed name and Enter add another row, Escape closes the
// popup, and the typed label is stored (the last, empty row is not).
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "../../textengine/richedit/tests/richedit_x_support.h"
#include "xvfb.h"
#include "zv_test_support.h"

namespace zv {
namespace {

TEST(LabelsOnScreen, AddThenANameTypedWithEnterAddsARowAndEscapeStoresIt) {
  test::XvfbServer x;
  if (x.Display().empty() || !richtest::HasCommand("xdotool")) GTEST_SKIP() << "no Xvfb or xdotool";
  test::XcbProbeEnv env(x.Display());
  const std::string text = richtest::RunDriven(
      test::BinDir() + "/zvprobe-settings labels-x --timeout 8000", [](const std::string& Ready, std::string& Text) {
        std::string add;
        int x = 0, y = 0;
        std::istringstream(Ready) >> add >> x >> y;
        if (add != "add") return;
        const std::string keys = "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) +
                                 " click 1 sleep 0.3 type --delay 30 zulu; xdotool key Return sleep 0.3 key "
                                 "Escape";
        if (std::system(keys.c_str()) != 0) Text += "xdotool failed\n";
      });
  EXPECT_NE(text.find("rows: 18\n"), std::string::npos) << text;
  EXPECT_NE(text.find("label: ZULU\n"), std::string::npos) << text;
  EXPECT_NE(text.find("label: VERSE\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("label: \n"), std::string::npos) << text;
}

// The first row's name drop-down: the pointer over a suggested name selects
// it, a click takes it and closes the names; the popup then stores the row
// under the new name (BRIDGE renamed CHORUS: one CHORUS, no BRIDGE).
TEST(LabelsOnScreen, ASuggestedNameIsHoveredThenClickedAndTaken) {
  test::XvfbServer x;
  if (x.Display().empty() || !richtest::HasCommand("xdotool")) GTEST_SKIP() << "no Xvfb or xdotool";
  test::XcbProbeEnv env(x.Display());
  const std::string text = richtest::RunDriven(
      test::BinDir() + "/zvprobe-settings labels-x --timeout 8000", [](const std::string& Ready, std::string& Text) {
        std::istringstream in(Ready);
        std::string what;
        in >> what;
        std::string keys;
        if (what == "add") {
          int ax = 0, ay = 0, nx = 0, ny = 0;
          std::string names;
          in >> ax >> ay >> names >> nx >> ny;
          keys = "xdotool mousemove " + std::to_string(nx) + " " + std::to_string(ny) + " click 1";
        } else if (what == "item") {
          int ix = 0, iy = 0;
          in >> ix >> iy;
          keys = "xdotool mousemove " + std::to_string(ix) + " " + std::to_string(iy) + " sleep 0.3 click 1 sleep 0.3 key Escape";
        }
        if (!keys.empty() && std::system(keys.c_str()) != 0) Text += "xdotool failed\n";
      });
  EXPECT_NE(text.find("hovered: CHORUS\n"), std::string::npos) << text;
  EXPECT_NE(text.find("row 0: \"CHORUS\""), std::string::npos) << text;
  EXPECT_EQ(text.find("label: BRIDGE\n"), std::string::npos) << text;
  EXPECT_NE(text.find("label: CHORUS\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace zv
