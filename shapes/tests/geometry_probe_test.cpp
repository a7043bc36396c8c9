// The probe's transform, arc and handles subcommands.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <sstream>
#include <string>

#include "zv_test_support.h"

namespace zv {
namespace {

// Splits each output line at its first ": ", so a key may itself hold spaces, as in "hit 0,0".
// Lines without that separator are dropped, and a repeated key keeps its last value. A failed exit
// code is reported, but what was printed is still parsed.
std::map<std::string, std::string> Lines(const std::vector<std::string>& args) {
  test::ProcessResult result = test::RunProbe("zvprobe-shapes", args);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  std::map<std::string, std::string> lines;
  std::istringstream in(result.out);
  std::string line;
  while (std::getline(in, line)) {
    const size_t colon = line.find(": ");
    if (colon != std::string::npos) lines[line.substr(0, colon)] = line.substr(colon + 2);
  }
  return lines;
}

// "X Y ..." as numbers.
std::vector<double> Numbers(const std::string& text) {
  std::vector<double> values;
  std::istringstream in(text);
  std::string word;
  while (in >> word) {
    char* end = nullptr;
    // strtod must consume the whole word, so a word with trailing text such as "12px" is skipped
    // and does not yield 12.
    const double v = std::strtod(word.c_str(), &end);
    if (end && *end == '\0') values.push_back(v);
  }
  return values;
}

// 200 x 100 at (50, 50), zoom 2, 45 degrees: the device point of a shape
// point, worked out here on its own.
std::pair<double, double> Device(double x, double y) {
  // The turn is about the shape's centre (100, 50); zoom and offset follow. For (0, 0), dx = -100
  // and dy = -50 give about (64.64, -56.07) after the turn, hence (179.29, -62.13) on the device.
  // The centre itself maps to (250, 150).
  const double a = std::numbers::pi / 4, dx = x - 100, dy = y - 50;
  return {50 + 2 * (100 + dx * std::cos(a) - dy * std::sin(a)), 50 + 2 * (50 + dx * std::sin(a) + dy * std::cos(a))};
}

TEST(GeometryProbe, TransformPrintsCornersHandlesCursorsAndHits) {
  const auto [cx, cy] = Device(100, 50);
  const auto [tlx, tly] = Device(0, 0);
  // The same text serves as argument and as part of the "hit" key below, so those lookups need the
  // probe to echo the point unchanged.
  const std::string centre = std::to_string(cx) + "," + std::to_string(cy);
  const std::string corner = std::to_string(tlx) + "," + std::to_string(tly);
  auto lines = Lines({"transform", "200", "100", "50", "50", "2", "45", centre, corner, "0,0"});
  struct Expect {
    std::string key;
    double x, y;
    int cursor;  // 1: none printed
  };
  auto d = [](double x, double y) { return Device(x, y); };
  // Opposite handles share a cursor number, such as -7 for top left and bottom right. The rotation
  // handle sits 10 shape units above the top edge's middle, before the turn.
  const Expect expected[] = {
      {"corner_top_left", d(0, 0).first, d(0, 0).second, 1},
      {"corner_top_right", d(200, 0).first, d(200, 0).second, 1},
      {"corner_bottom_right", d(200, 100).first, d(200, 100).second, 1},
      {"corner_bottom_left", d(0, 100).first, d(0, 100).second, 1},
      {"handle_rotation", d(100, -10).first, d(100, -10).second, -3},
      {"handle_border_move", cx, cy, -22},
      {"handle_top_left", d(0, 0).first, d(0, 0).second, -7},
      {"handle_top", d(100, 0).first, d(100, 0).second, -6},
      {"handle_top_right", d(200, 0).first, d(200, 0).second, -9},
      {"handle_left", d(0, 50).first, d(0, 50).second, -8},
      {"handle_right", d(200, 50).first, d(200, 50).second, -8},
      {"handle_bottom_left", d(0, 100).first, d(0, 100).second, -9},
      {"handle_bottom", d(100, 100).first, d(100, 100).second, -6},
      {"handle_bottom_right", d(200, 100).first, d(200, 100).second, -7},
  };
  for (const Expect& e : expected) {
    // Checked before the lookup because operator[] would insert an empty entry for a missing key.
    ASSERT_TRUE(lines.count(e.key)) << e.key;
    const std::vector<double> values = Numbers(lines[e.key]);
    ASSERT_GE(values.size(), 2u) << e.key;
    EXPECT_NEAR(values[0], e.x, 1e-3) << e.key;
    EXPECT_NEAR(values[1], e.y, 1e-3) << e.key;
    if (e.cursor != 1) {
      ASSERT_EQ(values.size(), 3u) << lines[e.key];
      EXPECT_EQ(values[2], e.cursor) << e.key;
    }
  }
  // The centre is also where the border move handle is listed, yet the hit there is the fill. At
  // the corner the handle wins.
  EXPECT_EQ(lines["hit " + centre], "fill_move");
  EXPECT_EQ(lines["hit " + corner], "top_left");
  EXPECT_EQ(lines["hit 0,0"], "none");
}

TEST(GeometryProbe, ArcCubicCounts) {
  struct Case {
    std::string swing;
    std::string cubics;
  };
  const Case cases[] = {{"90", "1"}, {"180", "2"}, {"360", "4"}, {"-180", "2"}, {"0", "0"}};
  for (const Case& c : cases) {
    test::ProcessResult result = test::RunProbe("zvprobe-shapes", {"arc", c.swing});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    // The closing newline keeps a count of "1" from matching "12".
    EXPECT_NE(result.out.find("cubics: " + c.cubics + "\n"), std::string::npos) << c.swing << "\n" << result.out;
    size_t count = 0;
    for (size_t at = result.out.find("<a:cubicBezTo>"); at != std::string::npos;
         at = result.out.find("<a:cubicBezTo>", at + 1))
      ++count;
    // The reported count must agree with the elements actually written; a swing of 0 writes none
    // but still has its moveTo.
    EXPECT_EQ(std::to_string(count), c.cubics) << c.swing;
    EXPECT_NE(result.out.find("<a:moveTo>"), std::string::npos);
  }
  // A quarter turn clockwise from the right of a circle of 100 around (200, 200).
  test::ProcessResult quarter = test::RunProbe("zvprobe-shapes", {"arc", "90"});
  EXPECT_NE(quarter.out.find("<a:pt x=\"200\" y=\"300\" />"), std::string::npos) << quarter.out;
}

TEST(GeometryProbe, BadArgumentsAreErrors) {
  // In order: zero zoom, a hit point without a comma, a swing that is not a number, and a zero
  // size.
  const std::vector<std::vector<std::string>> bad = {
      {"transform", "200", "100", "50", "50", "0", "45"},
      {"transform", "200", "100", "50", "50", "2", "45", "1;2"},
      {"arc", "x"},
      {"handles", "0", "10", "1", "0", "out.png"},
  };
  for (const auto& args : bad) {
    test::ProcessResult result = test::RunProbe("zvprobe-shapes", args);
    EXPECT_EQ(result.exit_code, 1) << args[0];
    // rfind from position 0 can match only at the start, making this a prefix test.
    EXPECT_EQ(result.err.rfind("error:", 0), 0u) << result.err;
  }
}

}  // namespace
}  // namespace zv
