// The layout probe over its fixtures: the printed geometry of the cases that
// matter, and paintings equal to goldens made on our stack.
#include <gtest/gtest.h>

#include <QImage>
#include <fstream>

#include <nlohmann/json.hpp>

#include "zv_test_support.h"

namespace zv {
namespace {

// Checks layout geometry and paintings through the separate zvprobe-libraries program, not by
// building a selector in the test. Layout starts the program's "layout" command with a fixed font
// setup and no need of a display, and returns its standard output for the tests to search.
// Paintings come back as PNG files in a temporary folder, which SameImage compares with the
// goldens. The fixtures and expected lines are shared with the in-process tests, so a change to
// either must be made for both.
bool Has(const std::string& out, const std::string& text) { return out.find(text) != std::string::npos; }

// A failing exit code is reported with the program's error text but doesn't stop the test; the
// output so far is still returned, and the checks of the caller then fail on it as well.
std::string Layout(const std::vector<std::string>& Args) {
  // Text widths depend on the fonts found, so fontconfig is pointed at the configuration in the
  // source tree. Both settings need a named object: an unnamed one would end on its own line,
  // before the program starts.
  const test::ScopedEnv fonts("FONTCONFIG_FILE", test::SourceRoot() + "/textengine/tests/data/fonts.conf");
  const test::ScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
  // The command name goes first, followed by the caller's arguments unchanged: fixture, size,
  // options.
  std::vector<std::string> args = {"layout"};
  args.insert(args.end(), Args.begin(), Args.end());
  const test::ProcessResult r = test::RunProbe("zvprobe-libraries", args);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return r.out;
}

// The step from one packed icon to the next is 50 + 4 = 54, so the third ends at 4 + 2 * 54 + 50 =
// 162 and a fourth would need 216 of the 200 pixels.
TEST(SelectorLayoutProbe, IconsStayPackedAndASingleColumnIsCentred) {
  const std::string packed = Layout({test::TestData("layout-icons-packed.json"), "200x120"});
  EXPECT_TRUE(Has(packed, "cols: 3\nrows: 1\n")) << packed;
  EXPECT_TRUE(Has(packed, "item 2: 58 4 108 44\n")) << packed;
  const std::string centred = Layout({test::TestData("layout-icons-centred.json"), "80x120"});
  EXPECT_TRUE(Has(centred, "item 1: 15 4 65 44\nitem 2: 15 48 65 88\n")) << centred;
}

// The two points are passed after a single --hit.
TEST(SelectorLayoutProbe, ThirdFromLastAbsorbsAndHiddenCellsAreNotHit) {
  const std::string out =
      Layout({test::TestData("layout-list-last-hidden.json"), "200x120", "--hit", "70,21", "199,5"});
  EXPECT_TRUE(Has(out, "column artist: left=60 width=140\n")) << out;
  EXPECT_TRUE(Has(out, "column key: left=200 width=40 hidden\n")) << out;
  EXPECT_TRUE(Has(out, "hit 70,21: item=2 container=artist\n")) << out;
  EXPECT_TRUE(Has(out, "hit 199,5: item=1 container=artist\n")) << out;
}

// Item 2 spans y 20 to 50, and both of its edges are probed.
TEST(SelectorLayoutProbe, BoundaryBetweenVariableHeightsBelongsToTheUpperItem) {
  const std::string out = Layout({test::TestData("layout-multi-height.json"), "200x120", "--hit", "5,20", "5,50"});
  EXPECT_TRUE(Has(out, "item 2: 0 20 200 50\n")) << out;
  EXPECT_TRUE(Has(out, "hit 5,20: item=1 container=title\n")) << out;
  EXPECT_TRUE(Has(out, "hit 5,50: item=2 container=title\n")) << out;
}

TEST(SelectorLayoutProbe, OutlineIndentsItsRowsAndHidesWhatIsClosed) {
  const std::string out = Layout({test::TestData("layout-outline.json"), "200x120", "--hit", "30,40", "60,40"});
  // Row 6 is under the closed folder 5.
  EXPECT_TRUE(Has(out, "rows: 6\n")) << out;
  // Five rows of 18 lie above it, so the closed folder's child takes no space.
  EXPECT_TRUE(Has(out, "item 6: 0 90 200 108\n")) << out;
  // Item 3 is two levels down: its title starts after three indent cells.
  EXPECT_TRUE(Has(out, "hit 30,40: item=3 container=row\n")) << out;
  EXPECT_TRUE(Has(out, "hit 60,40: item=3 container=title\n")) << out;
}

// An unreadable file on either side gives false, never a match of two empty images.
bool SameImage(const std::string& Got, const std::string& Want) {
  const QImage got(QString::fromStdString(Got));
  const QImage want(QString::fromStdString(Want));
  return !got.isNull() && !want.isNull() &&
         got.convertToFormat(QImage::Format_ARGB32) == want.convertToFormat(QImage::Format_ARGB32);
}

TEST(SelectorLayoutProbe, PaintingsEqualTheGoldens) {
  test::TempDir dir;
  const std::pair<const char*, const char*> cases[] = {
      {"layout-icons-packed", "200x120"}, {"layout-list-last-hidden", "200x120"},
      {"layout-multi-height", "200x120"}, {"layout-outline", "200x120"},
      {"layout-wordwrap", "200x160"}};
  // The printed geometry is ignored here; only the PNG counts. A program that fails to write it is
  // caught by the exit code and by the null test.
  for (const auto& [name, size] : cases) {
    const std::string out = dir.file(std::string(name) + ".png");
    Layout({test::TestData(std::string(name) + ".json"), size, "--paint", out});
    EXPECT_TRUE(SameImage(out, test::TestData(std::string(name) + ".png"))) << name;
  }
}

// The word-wrapped rows come out the same whether the cell measures its
// text, the cell takes the data source's codes, or every height asks the
// data source (no measuring ahead).
TEST(SelectorLayoutProbe, WordWrapIsTheSameWhoeverMeasures) {
  test::TempDir dir;
  std::ifstream in(test::TestData("layout-wordwrap.json"));
  const nlohmann::json fixture = nlohmann::json::parse(in);
  const std::string golden = Layout({test::TestData("layout-wordwrap.json"), "200x160"});
  EXPECT_TRUE(Has(golden, "item 2: 0 21 200 59\n")) << "two lines: " << golden;
  // Both variants deny the cell row data to measure from. The second also turns off measuring
  // ahead, which leaves each height to a query of the data source.
  const nlohmann::json variants[] = {{{"varrows", false}, {"sourcewrap", "title"}},
                                     {{"varrows", false}, {"sourcewrap", "title"}, {"autovardims", false}}};
  int n = 0;
  for (const nlohmann::json& v : variants) {
    nlohmann::json f = fixture;
    f.update(v);
    // The counter is raised here and only read for the PNG name, so the two files of a variant
    // share a number.
    const std::string file = dir.file("variant" + std::to_string(++n) + ".json");
    // The file must be closed before another process reads it, which the end of this statement
    // does.
    std::ofstream(file) << f.dump();
    const std::string png = dir.file("variant" + std::to_string(n) + ".png");
    // The path is part of the printed text, so the same string must be passed to the program and
    // expected back.
    EXPECT_EQ(Layout({file, "200x160", "--paint", png}), golden + "painted: " + png + "\n") << v.dump();
    EXPECT_TRUE(SameImage(png, test::TestData("layout-wordwrap.png"))) << v.dump();
  }
}

}  // namespace
}  // namespace zv
