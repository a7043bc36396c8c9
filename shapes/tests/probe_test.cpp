// The probe on the cases the shape engine is accepted by.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>

#include "shapes_test_util.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using test::RunProbe;

// "name = value" lines (and "text_rect: ...") of the preset subcommand.
std::map<std::string, std::string> PresetLines(const std::vector<std::string>& args, std::vector<std::string>* order) {
  test::ProcessResult result = RunProbe("zvprobe-shapes", args);
  // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that returns
  // a value.
  EXPECT_EQ(result.exit_code, 0) << result.err;
  std::map<std::string, std::string> lines;
  std::istringstream in(result.out);
  std::string line;
  while (std::getline(in, line)) {
    // The text rectangle's line has no " = ", so its key is what stands before the colon; a
    // guide's key is the name before " = ".
    size_t split = line.find(" = ");
    std::string key = split == std::string::npos ? line.substr(0, line.find(':')) : line.substr(0, split);
    lines[key] = line;
    // The map sorts its keys, so the printed order is kept separately for a caller that wants it.
    if (order) order->push_back(key);
  }
  return lines;
}

// Compares whole lines and returns the keys of a that are missing from b or differ there. Keys
// found only in b are not reported.
std::set<std::string> Differences(const std::map<std::string, std::string>& a,
                                  const std::map<std::string, std::string>& b) {
  std::set<std::string> keys;
  for (const auto& [key, line] : a)
    if (!b.count(key) || b.at(key) != line) keys.insert(key);
  return keys;
}

TEST(ShapesProbe, PresetPrintsTextRectAndEveryGuide) {
  std::vector<std::string> order;
  auto star = PresetLines({"preset", "star5", "1905000", "1905000"}, &order);
  // Stops the test before front() is called on an empty vector.
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.front(), "text_rect");
  // Adjust values first, then the guides in their order.
  const std::vector<std::string> expected = {"text_rect", "adj", "hf", "vf", "a", "swd2", "shd2", "svc", "dx1", "dx2",
                                             "dy1", "dy2", "x1", "x2", "x3", "x4", "y1", "y2", "iwd2", "ihd2", "sdx1",
                                             "sdx2", "sdy1", "sdy2", "sx1", "sx2", "sx3", "sx4", "sy1", "sy2", "sy3",
                                             "yAdj"};
  EXPECT_EQ(order, expected);
  EXPECT_EQ(star["adj"], "adj = 19098");
  EXPECT_EQ(star["hf"], "hf = 105146");
  EXPECT_EQ(star["swd2"], "swd2 = 1001515.6");  // 952500 x 105146 / 100000 as a Single
  // The text rectangle is (sx1, sy1, sx4, sy3).
  auto value = [&](const char* name) { return star[name].substr(star[name].find(" = ") + 3); };
  EXPECT_EQ(star["text_rect"], "text_rect: " + value("sx1") + " " + value("sy1") + " " + value("sx4") + " " +
                                   value("sy3"));

  // A changed adjust value changes exactly what depends on it.
  auto star_adj = PresetLines({"preset", "star5", "1905000", "1905000", "adj=50000"}, nullptr);
  // The guides absent from this set, such as hf, swd2, svc and x1 to y2, must print the same line
  // as before, so a guide that wrongly picks up adj fails the test as well.
  EXPECT_EQ(Differences(star, star_adj),
            (std::set<std::string>{"text_rect", "adj", "a", "iwd2", "ihd2", "sdx1", "sdx2", "sdy1", "sdy2", "sx1",
                                   "sx2", "sx3", "sx4", "sy1", "sy2", "sy3", "yAdj"}));

  auto round = PresetLines({"preset", "roundRect", "1905000", "1905000"}, nullptr);
  auto round_adj = PresetLines({"preset", "roundRect", "1905000", "1905000", "adj=50000"}, nullptr);
  EXPECT_EQ(Differences(round, round_adj),
            (std::set<std::string>{"text_rect", "adj", "a", "x1", "x2", "y2", "il", "ir", "ib"}));
  // 1905000 x 50000 / 100000 = 952500, half the width, so the two corner guides meet in the
  // middle: x2 is 1905000 - 952500.
  EXPECT_EQ(round_adj["x1"], "x1 = 952500");
  EXPECT_EQ(round_adj["x2"], "x2 = 952500");
}

TEST(ShapesProbe, DragHandleWritesTheShapesOwnXML) {
  test::ProcessResult result =
      RunProbe("zvprobe-shapes", {"drag-handle", "roundRect", "1905000", "1905000", "0", "476250", "0", "1"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  // The target is a quarter of the side: 476250 / 1905000 = 0.25, which is 25000 in units of
  // 1/100000.
  EXPECT_NE(result.out.find("adj = 25000\n"), std::string::npos) << result.out;
  // The new value goes to the shape's avLst, as the XML below shows, and not to the preset
  // definition.
  EXPECT_NE(result.out.find("preset_document: unchanged\n"), std::string::npos);
  // Skips the five characters of the "xml:" line, newline included.
  const std::string xml = result.out.substr(result.out.find("xml:\n") + 5);
  EXPECT_NE(xml.find("<a:gd name=\"adj\" fmla=\"val 25000\" />"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<a:prstGeom prst=\"roundRect\">"), std::string::npos);
  // The snippet must declare the prefix itself to be loadable on its own.
  EXPECT_NE(xml.find("xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""), std::string::npos);

  // At the default tolerance of half a pixel, the value is as exact as a pixel allows.
  test::ProcessResult coarse =
      RunProbe("zvprobe-shapes", {"drag-handle", "roundRect", "1905000", "1905000", "0", "476250", "0"});
  ASSERT_EQ(coarse.exit_code, 0) << coarse.err;
  const size_t at = coarse.out.find("adj = ");
  ASSERT_NE(at, std::string::npos);
  // One unit of adj is 19.05 EMU here, so 250 units are 4762.5 EMU, half of a 9525 EMU pixel. stod
  // stops at the end of the number and ignores the lines after it.
  EXPECT_NEAR(std::stod(coarse.out.substr(at + 6)), 25000, 250);

  // roundRect has no handle with index 3.
  test::ProcessResult bad =
      RunProbe("zvprobe-shapes", {"drag-handle", "roundRect", "1905000", "1905000", "3", "0", "0"});
  EXPECT_EQ(bad.exit_code, 1);
  // rfind with position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(bad.err.rfind("error: ", 0), 0u);
}

TEST(ShapesProbe, LoadValidatesDocuments) {
  test::TempDir dir;
  const std::string two = dir.file("two.xml");
  test::WriteFile(two, test::ShapeProperties("<a:prstGeom prst=\"rect\"/><a:prstGeom prst=\"ellipse\"/>"));
  test::ProcessResult failed = RunProbe("zvprobe-shapes", {"load", two});
  EXPECT_EQ(failed.exit_code, 1);
  // The whole of stderr is compared, so nothing else may be printed there.
  EXPECT_EQ(failed.err, "error: Invalid document. Cannot have two shape geometry nodes.\n");

  const std::string good = dir.file("good.xml");
  // Here the shape properties sit inside an outer element after an XML declaration, while the file
  // above has them as the root. The probe has to find them in either place.
  test::WriteFile(good, "<?xml version=\"1.0\"?><xml>" +
                            test::ShapeProperties("<a:xfrm><a:ext cx=\"100\" cy=\"50\"/></a:xfrm>"
                                                  "<a:prstGeom prst=\"star5\"/>") +
                            "</xml>");
  test::ProcessResult loaded = RunProbe("zvprobe-shapes", {"load", good});
  ASSERT_EQ(loaded.exit_code, 0) << loaded.err;
  EXPECT_NE(loaded.out.find("geometry: preset star5\n"), std::string::npos);
  EXPECT_NE(loaded.out.find("extent: 100 50\n"), std::string::npos);
  EXPECT_NE(loaded.out.find("text_rect: "), std::string::npos);

  const std::string bad_formula = dir.file("formula.xml");
  // The left edge of the text rectangle refers to guide x, so the rectangle cannot be had without
  // evaluating the root of -1.
  test::WriteFile(bad_formula,
                  test::ShapeProperties("<a:custGeom><a:gdLst><a:gd name=\"x\" fmla=\"sqrt -1\"/></a:gdLst>"
                                        "<a:rect l=\"x\" t=\"t\" r=\"r\" b=\"b\"/></a:custGeom>"));
  test::ProcessResult formula = RunProbe("zvprobe-shapes", {"load", bad_formula});
  // A formula that fails does not fail the load: the geometry is still reported and the error
  // takes the place of the text rectangle.
  ASSERT_EQ(formula.exit_code, 0) << formula.err;
  EXPECT_NE(formula.out.find("geometry: custom\n"), std::string::npos);
  EXPECT_NE(formula.out.find("text_rect_error: Formula \"sqrt -1\" does not give a finite number\n"),
            std::string::npos)
      << formula.out;
}

}  // namespace
}  // namespace zv
