/*
 * Runs zvprobe-controls as a separate program and checks its dpi, dpihelper and layout commands by
 * exit code, printed text and painted pictures. The number tests look for expected lines in the
 * output, while the layout test compares the printed bounds and the picture with stored fixtures.
 * Bad input must end with exit code 1 and an error message. The tests share no state: those that
 * write files make their own temporary folder.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "test_app.h"
#include "zv_test_support.h"

namespace zv {
namespace {

TEST(ControlsProbe, DpiPrintsTheTextHeightTable) {
  auto r = test::RunProbe("zvprobe-controls", {"dpi", "96", "120", "144", "168", "192"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::string heights;
  // Collects the value after each label in the order printed; 13 is the length of the label with
  // its colon and space.
  for (size_t p = r.out.find("text_height: "); p != std::string::npos; p = r.out.find("text_height: ", p + 1))
    heights += r.out.substr(p + 13, r.out.find('\n', p) - p - 13) + " ";
  EXPECT_EQ(heights, "15 19 22 26 30 ");
  // The scale is the ratio of text heights, 19 / 15 = 1.26667, and not the ratio of pixel
  // densities, 120 / 96 = 1.25.
  EXPECT_NE(r.out.find("ppi: 120\ntext_height: 19\nscale: 1.26667\n"), std::string::npos) << r.out;
}

TEST(ControlsProbe, DpiHelperConversions) {
  struct Case {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{"dpihelper", "--method", "percent", "--output", "1920x1080", "--ppi", "96", "0.05", "0"}, "height: 54\n"},
      {{"dpihelper", "--method", "point", "--output", "640x480", "--ppi", "96", "0", "12"}, "height: 16\n"},
      // 640 x 480 is the helper's own output size: setting it again asks no monitor.
      {{"dpihelper", "--method", "point", "--output", "640x480", "--ppi", "144", "0", "12"}, "dpi: 96\n"},
      {{"dpihelper", "--method", "point", "--output", "1280x720", "--ppi", "144", "0", "12"}, "height: 24\n"},
      {{"dpihelper", "--method", "percent", "--output", "1920x1080", "--ppi", "0", "0.05", "0"}, "dpi: 96\n"},
      {{"dpihelper", "--method", "point", "--output", "640x480", "--ppi", "96", "0", "12"}, "fnv: "},
  };
  for (auto& c : cases) {
    auto r = test::RunProbe("zvprobe-controls", c.args);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
  }
}

TEST(ControlsProbe, BadArgumentsSayError) {
  for (std::vector<std::string> args : {std::vector<std::string>{"dpi"}, {"dpi", "x"},
                                        {"dpihelper", "--method", "pica", "0", "1"},
                                        {"dpihelper", "--output", "1920", "0", "1"}}) {
    auto r = test::RunProbe("zvprobe-controls", args);
    EXPECT_EQ(r.exit_code, 1);
    // Searching backwards from position 0 can only match at the very start, so the message must
    // open the error output.
    EXPECT_EQ(r.err.rfind("error:", 0), 0u) << r.err;
  }
}

}  // namespace
}  // namespace zv

#include <QImage>

namespace zv {
namespace {

// The fixtures' bounds and pictures were made on our stack by this probe;
// a change of layout or painting shows here first.
TEST(ControlsProbe, LayoutMatchesTheGoldenBoundsAndPictures) {
  test::EnsureApp();
  test::TempDir dir;
  const std::string data = test::TestData("layout/");
  for (const char* name : {"dock", "margins"}) {
    std::string png = dir.file(std::string(name) + ".png");
    auto r = test::RunProbe("zvprobe-controls", {"layout", data + name + ".json", "--paint", png});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // The probe echoes the picture's path, which differs from run to run, so that line is added
    // here and not kept in the bounds file.
    EXPECT_EQ(r.out, test::ReadFile(data + name + ".bounds") + "painted: " + png + "\n") << name;
    QImage got(QString::fromStdString(png)), want(QString::fromStdString(data + name + ".png"));
    ASSERT_FALSE(want.isNull()) << name;
    // This format has no alpha, so only the colours are compared.
    EXPECT_EQ(got.convertToFormat(QImage::Format_RGB32), want.convertToFormat(QImage::Format_RGB32)) << name;
  }
}

TEST(ControlsProbe, LayoutRejectsBadTrees) {
  test::TempDir dir;
  struct Case {
    // In turn: cut-off JSON, an unknown align word, a root that is not windowed, a child with a
    // children list, even an empty one, and margins with two numbers.
    const char* json;
  } cases[] = {{"{"}, {R"({"children": [{"align": "sideways"}]})"}, {R"({"windowed": false})"},
               {R"({"children": [{"name": "box", "children": []}]})"}, {R"({"margins": [1, 2]})"}};
  for (auto& c : cases) {
    std::string file = dir.file("tree.json");
    test::WriteFile(file, c.json);
    auto r = test::RunProbe("zvprobe-controls", {"layout", file});
    EXPECT_EQ(r.exit_code, 1) << c.json;
    EXPECT_NE(r.err.find("error:"), std::string::npos) << c.json << r.err;
  }
}

}  // namespace
}  // namespace zv
