// The probe's answers for the reference layouts, fits and vertex builders.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "zv_test_support.h"

namespace {

using zv::test::RunProbe;

// The text after "key: " on the line that starts with it.
std::string Value(const std::string& out, const std::string& key) {
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key + ": ", 0) == 0) return line.substr(key.size() + 2);
  // This text holds no leading number, so Numbers turns it into an empty list and ExpectNumbers
  // fails on the count, with the name of the key in the message.
  return "<missing " + key + ">";
}

// "(a, b, ...)" as numbers.
std::vector<double> Numbers(const std::string& text) {
  std::vector<double> v;
  std::string s = text;
  // Brackets and commas become blanks so that the stream can read the numbers one after another:
  // "(0, 0.21875)" gives 0 and 0.21875. Reading stops at the first word that is not a number.
  for (char& c : s)
    if (c == '(' || c == ')' || c == ',') c = ' ';
  std::istringstream in(s);
  double d;
  while (in >> d) v.push_back(d);
  return v;
}

void ExpectNumbers(const std::string& text, const std::vector<double>& expected, double tol = 1e-4) {
  const std::vector<double> got = Numbers(text);
  // A wrong count leaves this helper before the loop can index past the shorter list. It does not
  // leave the calling test, which goes on with its next check.
  ASSERT_EQ(got.size(), expected.size()) << text;
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], tol) << text;
}

// The table rows "index x y z u v" after the header.
std::vector<std::vector<double>> Rows(const std::string& out) {
  std::vector<std::vector<double>> rows;
  std::istringstream in(out);
  std::string line;
  bool table = false;
  while (std::getline(in, line)) {
    if (line == "index x y z u v") {
      table = true;
    } else if (table) {
      // Every line after the header becomes a row, so column 0 is the index, 1 to 3 are x, y and
      // z, and 4 and 5 are u and v.
      rows.push_back(Numbers(line));
    }
  }
  return rows;
}

TEST(ProbeRender, DimsLandscapeAndPortrait) {
  const auto r = RunProbe("zvprobe-render", {"dims", "1000", "1000", "1920", "1080"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The zoom is 1000 / 1920 = 0.5208. The height is then 1080 x 0.5208 = 562.5, and the rest is
  // split evenly: (1000 - 562.5) / 2 = 218.75 above the picture.
  ExpectNumbers(Value(r.out, "zoom"), {0.5208}, 1e-4);
  ExpectNumbers(Value(r.out, "camera"), {0, 0.21875});
  ExpectNumbers(Value(r.out, "scroll"), {-0.5, 0.71875});
  ExpectNumbers(Value(r.out, "display_area"), {0, 218.75, 1000, 562.5}, 1e-3);
  ExpectNumbers(Value(r.out, "element_full_to_world"), {-0.5, 0.5, 1, -0.5625});

  const auto p = RunProbe("zvprobe-render", {"dims", "1080", "1920", "1080", "1920"});
  ASSERT_EQ(p.exit_code, 0) << p.err;
  // In portrait the height is the side of length 1 and the width is 1080 / 1920 = 0.5625. The
  // centre then moves by (1 - 0.5625) / 2 = 0.21875.
  ExpectNumbers(Value(p.out, "element_full_to_world"), {-0.5, 0.5, 0.5625, -1});
  ExpectNumbers(Value(p.out, "center"), {-0.21875, 0});

  const auto z = RunProbe("zvprobe-render", {"dims", "1000", "1000", "1920", "1080", "--zoom", "0.25"});
  ASSERT_EQ(z.exit_code, 0) << z.err;
  ExpectNumbers(Value(z.out, "zoom"), {0.25});
  // A given zoom replaces the fitted one: 1920 x 0.25 = 480 and 1080 x 0.25 = 270, centred at
  // (1000 - 480) / 2 = 260 and (1000 - 270) / 2 = 365.
  ExpectNumbers(Value(z.out, "display_area"), {260, 365, 480, 270}, 1e-3);
}

TEST(ProbeRender, FitAndAngleRect) {
  auto r = RunProbe("zvprobe-render", {"fit", "1920", "1080", "0", "0", "100", "100", "maintain"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  ExpectNumbers(Value(r.out, "rect"), {0, 21.875, 100, 56.25});
  r = RunProbe("zvprobe-render", {"fit", "1920", "1080", "0", "0", "100", "100", "zoom"});
  // Zoom fills the height and lets the width overflow: 100 x 1920 / 1080 = 177.778, with half of
  // the extra 77.778 on either side, hence the negative left edge.
  ExpectNumbers(Value(r.out, "rect"), {-38.8889, 0, 177.778, 100}, 1e-3);
  r = RunProbe("zvprobe-render", {"angle-rect", "0", "0", "4", "2", "90"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The 4 x 2 rectangle turns about its centre (2, 1) and becomes 2 wide and 4 high, so its corner
  // moves to (1, -1).
  ExpectNumbers(Value(r.out, "rect"), {1, -1, 2, 4});
}

TEST(ProbeRender, CutAndAspectVertices) {
  auto r = RunProbe("zvprobe-render", {"cut-vertices", "0", "0", "100", "100", "8", "8", "16", "16", "64", "64"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  auto rows = Rows(r.out);
  // Nine pieces of four vertices each; the centre piece comes last, in rows 32 to 35.
  ASSERT_EQ(rows.size(), 36u);
  // The centre is sampled one texel inside the cut on a texture 64 wide: 17 / 64 = 0.265625 and 47
  // / 64 = 0.734375. The corner piece ends on the cut itself, 16 / 64 = 0.25.
  EXPECT_NEAR(rows[32][4], 0.265625, 1e-6);  // centre U
  EXPECT_NEAR(rows[35][4], 0.734375, 1e-6);
  EXPECT_NEAR(rows[3][1], 8, 1e-6);  // corner 8 x 8 on screen
  EXPECT_NEAR(rows[3][4], 0.25, 1e-6);

  r = RunProbe("zvprobe-render", {"aspect-vertices", "0", "0", "100", "100", "1920", "1080", "zoom"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  ExpectNumbers(Value(r.out, "paint_rect"), {0, 0, 100, 100});
  rows = Rows(r.out);
  ASSERT_EQ(rows.size(), 4u);
  // Here the painted rectangle keeps its size and the texture is cropped instead: a square shows
  // 1080 / 1920 = 0.5625 of the width, from 0.21875 to 0.78125.
  EXPECT_NEAR(rows[0][4], 0.21875, 1e-4);
  EXPECT_NEAR(rows[3][4], 0.78125, 1e-4);
}

TEST(ProbeRender, BadArgumentsAreOneErrorLine) {
  // In order: an unknown fit, a word where a number belongs, too few arguments, and a texture of
  // zero width.
  const std::vector<std::vector<std::string>> bad = {
      {"fit", "1920", "1080", "0", "0", "100", "100", "sideways"},
      {"dims", "1000", "x", "1920", "1080"},
      {"angle-rect", "0", "0", "4"},
      {"cut-vertices", "0", "0", "100", "100", "8", "8", "16", "16", "0", "64"},
  };
  for (const auto& args : bad) {
    const auto r = RunProbe("zvprobe-render", args);
    EXPECT_EQ(r.exit_code, 1) << args[0];
    EXPECT_EQ(r.err.rfind("error: ", 0), 0u) << r.err;
  }
}

}  // namespace
