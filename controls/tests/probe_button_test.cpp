// The button and dial probe commands, run as programs.
#include <gtest/gtest.h>

#include <QImage>
#include <fstream>
#include <sstream>
#include <string>

#include "test_app.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// The button of every golden, on the program's form in its font: a caption
// with an accelerator and an inline arrow, posed in one state. Shared with the generator through the file
// names only: STYLE-STATE-THEME.png.
std::string ButtonJson(const std::string& Style, const std::string& State, const std::string& Theme) {
  std::ostringstream j;
  j << R"({"style": ")" << Style << R"(", "caption": "&Open", "width": 90, "height": 25, "theme": ")" << Theme
    << R"(", "enabled": )" << (State == "disabled" ? "false" : "true") << R"(, "state": {"mouseOver": )"
    << (State == "hot" || State == "down" ? "true" : "false") << R"(, "mouseDown": )"
    << (State == "down" ? "true" : "false") << R"(, "selected": )" << (State == "selected" ? "true" : "false")
    << "}}";
  return j.str();
}

TEST(ButtonProbe, EveryStyleAndStateMatchesItsGoldenPicture) {
  test::EnsureApp();
  const std::string data = test::TestData("button/");
  std::ifstream cases(data + "cases.txt");
  ASSERT_TRUE(cases) << data;
  test::TempDir dir;
  std::string line;
  int checked = 0;
  while (std::getline(cases, line)) {
    std::istringstream in(line);
    std::string style, state, theme;
    in >> style >> state >> theme;
    const std::string name = style + "-" + state + "-" + theme + ".png";
    const std::string json = dir.file(name + ".json"), out = dir.file(name);
    std::ofstream(json) << ButtonJson(style, state, theme);
    auto r = test::RunProbe("zvprobe-controls", {"button", json, out});
    ASSERT_EQ(r.exit_code, 0) << line << r.err;
    QImage got(QString::fromStdString(out)), want(QString::fromStdString(data + name));
    ASSERT_FALSE(want.isNull()) << name;
    EXPECT_EQ(got.convertToFormat(QImage::Format_ARGB32), want.convertToFormat(QImage::Format_ARGB32))
        << name;
    ++checked;
  }
  EXPECT_EQ(checked, 80);
}

TEST(ButtonProbe, PrintsTheContentLayoutAndTheScaledArrowWidth) {
  test::TempDir dir;
  const std::string json = dir.file("b.json");
  std::ofstream(json) << R"({"style": "dropdown", "caption": "Go", "width": 90, "height": 25, "scale": 150})";
  auto r = test::RunProbe("zvprobe-controls", {"button", json, dir.file("b.png")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // 150 percent is a monitor of 144 pixels per inch, where the program's
  // windows scale by text heights: 22 / 15 of the 12-pixel part.
  EXPECT_NE(r.out.find("dropdown_width: 17\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("content_width: "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("arrow: 0 0 0 0\n"), std::string::npos) << "the drop-down part is no inline arrow";
  std::ofstream(json) << R"({"style": "sideways"})";
  r = test::RunProbe("zvprobe-controls", {"button", json, dir.file("b.png")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("unknown style: sideways"), std::string::npos) << r.err;
}

TEST(DialProbe, SnapsNearTheEighthsAndNotWithCtrl) {
  // Points on a circle of radius 490 around the centre of the 1000 x 1000 dial.
  struct Case {
    const char *X, *Y;
    bool Ctrl;
    const char* Angle;
  } cases[] = {{"989", "526", false, "angle: 0\n"},  {"989", "474", false, "angle: 0\n"},
               {"517", "10", false, "angle: 90\n"},  {"960", "332", false, "angle: 20\n"},
               {"989", "526", true, "angle: 357\n"}, {"517", "10", true, "angle: 88\n"}};
  for (const Case& c : cases) {
    std::vector<std::string> args{"dial", c.X, c.Y};
    if (c.Ctrl) args.push_back("--ctrl");
    auto r = test::RunProbe("zvprobe-controls", args);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, c.Angle) << c.X << "," << c.Y << (c.Ctrl ? " --ctrl" : "");
  }
}

}  // namespace
}  // namespace zv
