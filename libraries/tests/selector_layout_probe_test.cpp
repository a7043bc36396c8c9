// The layout probe over its fixtures: the printed geometry of the cases that
// matter, and paintings equal to goldens made on our stack.
#include <gtest/gtest.h>

#include <QImage>

#include "zv_test_support.h"

namespace zv {
namespace {

bool Has(const std::string& out, const std::string& text) { return out.find(text) != std::string::npos; }

std::string Layout(const std::vector<std::string>& Args) {
  const test::ScopedEnv fonts("FONTCONFIG_FILE", test::SourceRoot() + "/textengine/tests/data/fonts.conf");
  const test::ScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
  std::vector<std::string> args = {"layout"};
  args.insert(args.end(), Args.begin(), Args.end());
  const test::ProcessResult r = test::RunProbe("zvprobe-libraries", args);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return r.out;
}

TEST(SelectorLayoutProbe, IconsStayPackedAndASingleColumnIsCentred) {
  const std::string packed = Layout({test::TestData("layout-icons-packed.json"), "200x120"});
  EXPECT_TRUE(Has(packed, "cols: 3\nrows: 1\n")) << packed;
  EXPECT_TRUE(Has(packed, "item 2: 58 4 108 44\n")) << packed;
  const std::string centred = Layout({test::TestData("layout-icons-centred.json"), "80x120"});
  EXPECT_TRUE(Has(centred, "item 1: 15 4 65 44\nitem 2: 15 48 65 88\n")) << centred;
}

TEST(SelectorLayoutProbe, ThirdFromLastAbsorbsAndHiddenCellsAreNotHit) {
  const std::string out =
      Layout({test::TestData("layout-list-last-hidden.json"), "200x120", "--hit", "70,21", "199,5"});
  EXPECT_TRUE(Has(out, "column artist: left=60 width=140\n")) << out;
  EXPECT_TRUE(Has(out, "column key: left=200 width=40 hidden\n")) << out;
  EXPECT_TRUE(Has(out, "hit 70,21: item=2 container=artist\n")) << out;
  EXPECT_TRUE(Has(out, "hit 199,5: item=1 container=artist\n")) << out;
}

TEST(SelectorLayoutProbe, BoundaryBetweenVariableHeightsBelongsToTheUpperItem) {
  const std::string out = Layout({test::TestData("layout-multi-height.json"), "200x120", "--hit", "5,20", "5,50"});
  EXPECT_TRUE(Has(out, "item 2: 0 20 200 50\n")) << out;
  EXPECT_TRUE(Has(out, "hit 5,20: item=1 container=title\n")) << out;
  EXPECT_TRUE(Has(out, "hit 5,50: item=2 container=title\n")) << out;
}

TEST(SelectorLayoutProbe, PaintingsEqualTheGoldens) {
  test::TempDir dir;
  for (const char* name : {"layout-icons-packed", "layout-list-last-hidden", "layout-multi-height"}) {
    const std::string out = dir.file(std::string(name) + ".png");
    Layout({test::TestData(std::string(name) + ".json"), "200x120", "--paint", out});
    const QImage got(QString::fromStdString(out));
    const QImage want(QString::fromStdString(test::TestData(std::string(name) + ".png")));
    ASSERT_FALSE(want.isNull()) << name;
    EXPECT_EQ(got.convertToFormat(QImage::Format_ARGB32), want.convertToFormat(QImage::Format_ARGB32)) << name;
  }
}

}  // namespace
}  // namespace zv
