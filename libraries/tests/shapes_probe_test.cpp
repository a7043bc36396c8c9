// The shape popup through zvprobe-libraries shapes over the program's shape
// list (data/HX.ShapesList.xml, its presets expanded from
// data/presetShapeDefinitions.xml) and a small SVG list file beside it:
// categories and title bars, the category that scrolling halfway reaches,
// the category a cleared search brings back, picked shape XML, and the first
// grid painted against a golden made on our stack.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "golden_pictures.h"
#include "zv_test_support.h"

namespace zv {
namespace {

constexpr const char* kSvgList = R"(<?xml version="1.0" encoding="UTF-8"?>
<shapes>
  <shapelist>
    <category name="Test Drawings">
      <item name="Square" tags="test square"><svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10" width="10" height="10"><rect width="10" height="10" fill="#336699"/></svg></item>
      <item name="Dot" tags="test dot"><svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10" width="10" height="10"><circle cx="5" cy="5" r="4" fill="#993366"/></svg></item>
    </category>
  </shapelist>
</shapes>
)";

class ShapesProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(test::SourceRoot() + "/data/HX.ShapesList.xml", FDir.file("HX.ShapesList.xml"));
    test::WriteFile(FDir.file("test-drawings.xml"), kSvgList);
  }
  std::string Run(std::vector<std::string> Options) {
    Options.insert(Options.begin(), {"shapes", FDir.path()});
    const test::ProcessResult r = test::RunProbe("zvprobe-libraries", Options);
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    return r.out;
  }
  // The "selected:" line after the step that printed Marker.
  static std::string SelectedAfter(const std::string& Out, const std::string& Marker) {
    const size_t at = Out.find(Marker);
    if (at == std::string::npos) return "<no " + Marker + ">";
    const size_t line = Out.find("selected: ", at);
    return line == std::string::npos ? "<none>" : Out.substr(line, Out.find('\n', line) - line);
  }
  test::TempDir FDir;
};

TEST_F(ShapesProbe, TheFirstCategoryHasNoTitleTheOthersDo) {
  const std::string out = Run({});
  EXPECT_NE(out.find("categories: 8\n"), std::string::npos) << out;
  EXPECT_NE(out.find("category 0: Basic Shapes count=51 title=no"), std::string::npos) << out;
  EXPECT_NE(out.find("category 1: Arrows count=24 title=yes"), std::string::npos) << out;
  EXPECT_NE(out.find("category 7: Test Drawings count=2 title=yes"), std::string::npos) << out;
  EXPECT_NE(out.find("selected: 0"), std::string::npos) << out;
}

// Halfway down the scroll range lies half of the content's height: inside
// "Callouts" (category 3) for this list at this width.
TEST_F(ShapesProbe, ScrollingHalfwaySelectsTheCategoryThereAndACategoryScrollsToItsTop) {
  const std::string out = Run({"--scroll", "50%", "--scroll", "0", "--category", "5"});
  EXPECT_EQ(SelectedAfter(out, "> --scroll 50%"), "selected: 3") << out;
  EXPECT_EQ(SelectedAfter(out, "> --scroll 0"), "selected: 0") << out;
  EXPECT_EQ(SelectedAfter(out, "> --category 5"), "selected: 5") << out;
  const size_t last = out.rfind("scroll: ");
  EXPECT_NE(out.substr(last, 10), "scroll: 0\n") << out;
}

TEST_F(ShapesProbe, ClearingASearchRestoresTheCategory) {
  const std::string out = Run({"--category", "2", "--search", "star", "--search", "zzzz", "--search", ""});
  EXPECT_NE(out.find("search: results=22 showing=search"), std::string::npos) << out;
  EXPECT_NE(out.find("search: results=0 showing=search"), std::string::npos) << out;
  const size_t cleared = out.rfind("search: ");
  EXPECT_NE(out.find("showing=stack", cleared), std::string::npos) << out;
  EXPECT_NE(out.find("selected: 2", cleared), std::string::npos) << out.substr(cleared);
}

TEST_F(ShapesProbe, APresetPicksWithItsGeometryAnSvgAsShapeXML) {
  // Row 2 is "Round Rectangle"; the Test Drawings rows follow the main list.
  const std::string out = Run({"--pick", "2", "--pick", "193"});
  const size_t preset = out.find("picked: type=0 yes"), svg = out.find("picked: type=1 yes");
  ASSERT_NE(preset, std::string::npos) << out;
  ASSERT_NE(svg, std::string::npos) << out;
  const std::string dml = out.substr(preset, svg - preset);
  EXPECT_NE(dml.find("<DMLShape xmlns=\"http://schemas.zevarinthal.org/2014/presentation/shapes\""),
            std::string::npos)
      << dml;
  EXPECT_NE(dml.find("hxmlFromDMLPreset=\"roundRect\""), std::string::npos) << dml;
  EXPECT_NE(dml.find("<a:pathLst>"), std::string::npos) << dml;
  EXPECT_NE(out.find("<SVGShape", svg), std::string::npos) << out.substr(svg);
}

TEST_F(ShapesProbe, TheFirstGridPaintsAsItsGolden) {
  const std::string out = Run({"--paint", FDir.file("basic_shapes_grid.png")});
  EXPECT_NE(out.find("painted: "), std::string::npos) << out;
  test::ExpectGoldenPictures(FDir.path(), "shapes", {"basic_shapes_grid.png"});
}

}  // namespace
}  // namespace zv
