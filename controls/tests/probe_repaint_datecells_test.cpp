// The repaint and datecells probe commands, run as programs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "zv_test_support.h"

namespace zv {
namespace {

// The changes give left, top, width and height. The moved control keeps its size, so nothing of it
// is repainted. The grown one goes from 50 to 80 wide and repaints only 50 to 80, printed as left,
// top, right, bottom in its own coordinates. The flagged one also grows, but repaints from 0.
TEST(RepaintProbe, AMovedControlIsKeptAndAGrownOnePaintsItsNewStrip) {
  // In the test's own folder: two runs side by side would share a fixed name.
  const test::TempDir folder;
  const std::string tree = folder.file("tree.json");
  {
    // The inner block closes the stream, so the whole tree is on disk before the probe reads it.
    std::ofstream out(tree);
    out << R"({"name": "form", "width": 400, "height": 300, "children": [
      {"name": "moved", "left": 10, "top": 10, "width": 50, "height": 50},
      {"name": "grown", "left": 100, "top": 10, "width": 50, "height": 50},
      {"name": "flagged", "left": 200, "top": 10, "width": 50, "height": 50, "flags": 2}]})";
  }
  auto r = test::RunProbe("zvprobe-controls",
                          {"repaint", tree, "moved=20,20,50,50;grown=100,10,80,50;flagged=200,10,70,50"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("moved: kept\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("grown: 50,0,80,50\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("flagged: 0,0,70,50\n"), std::string::npos) << r.out;
}

TEST(RepaintProbe, ABadChangeIsAnError) {
  const test::TempDir folder;
  const std::string tree = folder.file("bad.json");
  { std::ofstream(tree) << R"({"name": "form", "width": 100, "height": 100})"; }
  auto r = test::RunProbe("zvprobe-controls", {"repaint", tree, "nobody=1,2,3,4"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("no control named nobody"), std::string::npos) << r.err;
}

TEST(DateCellsProbe, PrintsTheCellsOfAFormatAndOfATextByItsMap) {
  auto r = test::RunProbe("zvprobe-controls", {"datecells", "dd 'de' MMMM"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("cells: 5\n"), std::string::npos) << r.out;
  // The quotes take up positions 4 and 7 of the format but are not part of the cell, so the
  // literal covers 5 to 6, counted from 1.
  EXPECT_NE(r.out.find("3 ctText 5 6 \"de\"\n"), std::string::npos) << r.out;
  r = test::RunProbe("zvprobe-controls", {"datecells", "MM/dd/yy", "12/18/26", "MM:DD:YY"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // Each pair is a text position and its cell. The separators at 3 and 6 report the field before
  // them, cells 1 and 3, rather than cells of their own.
  EXPECT_NE(r.out.find("positions: 1:1 2:1 3:1 4:3 5:3 6:3 7:5 8:5\n"), std::string::npos) << r.out;
  // The map must fit the text: five map characters for eight text characters are refused.
  r = test::RunProbe("zvprobe-controls", {"datecells", "MM/dd/yy", "12/18/26", "MM:DD"});
  EXPECT_EQ(r.exit_code, 1);
}

}  // namespace
}  // namespace zv
