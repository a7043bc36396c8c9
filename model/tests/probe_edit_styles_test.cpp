// The model probe's inspector lines on one script: two border colours are
// gathered as a mixed value, a margin in target pixels is stored as a
// fraction of the target, and the fills show in the gathered layers.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "zv_test_support.h"

namespace zv::test {
namespace {

// What the probe printed after each script line, in script order.
std::vector<std::pair<std::string, std::string>> RunStylesScript() {
  const ProcessResult result = RunProbe("zvprobe-model", {"edit", TestData("edit-styles.txt")});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  // A "raised:" anywhere in the output fails the run, even when the exit code is 0.
  EXPECT_EQ(result.out.find("raised:"), std::string::npos) << result.out;
  std::vector<std::pair<std::string, std::string>> out;
  std::istringstream lines(result.out);
  for (std::string line; std::getline(lines, line);) {
    // The key is the script line without its "> " mark, so the helpers below compare against the
    // bare script text. Repeated lines such as "styles" each keep their own entry, which a map
    // would merge.
    if (line.rfind("> ", 0) == 0)
      out.emplace_back(line.substr(2), std::string());
    else if (!out.empty())
      out.back().second += line + "\n";
  }
  return out;
}

// The section's line of the Nth (from 0) "styles" print-out.
std::string Section(const std::vector<std::pair<std::string, std::string>>& Out, int N,
                    const std::string& Name) {
  for (const auto& [line, printed] : Out) {
    // N counts down only on "styles" lines, since the first condition skips the others before N--
    // is reached. With N = 2 the first two print-outs take it to 1 and then 0, and the third is
    // the one used.
    if (line != "styles" || N-- != 0) continue;
    // The opening bracket is part of the search, so "Background" does not match
    // "[SlideBackground]". The result runs up to the line's end, without the newline.
    const size_t at = printed.find("  [" + Name + "]");
    return at == std::string::npos ? std::string() : printed.substr(at, printed.find('\n', at) - at);
  }
  return std::string();
}

// Only the first entry for a repeated script line is returned; an unknown line gives an empty
// string.
std::string PrintOut(const std::vector<std::pair<std::string, std::string>>& Out, const std::string& Line) {
  for (const auto& [line, printed] : Out)
    if (line == Line) return printed;
  return std::string();
}

class ProbeEditStylesTest : public ::testing::Test {
 protected:
  // GoogleTest calls this once before the suite's first test, so the probe runs a single time and
  // the tests share its output. They only read Out, which keeps them independent of their order.
  static void SetUpTestSuite() { Out = RunStylesScript(); }
  static std::vector<std::pair<std::string, std::string>> Out;
};

std::vector<std::pair<std::string, std::string>> ProbeEditStylesTest::Out;

TEST_F(ProbeEditStylesTest, TwoBorderColoursAreMarkedMixedAndOneIsNot) {
  const std::string mixed = Section(Out, 0, "Border");
  EXPECT_NE(mixed.find(" $Color=true"), std::string::npos) << mixed;
  // The leading blank keeps this from matching "$Color=" or a longer name that ends in Color.
  EXPECT_NE(mixed.find(" Color=4478310"), std::string::npos) << mixed;
  const std::string same = Section(Out, 1, "Border");
  EXPECT_EQ(same.find("$Color"), std::string::npos) << same;
}

TEST_F(ProbeEditStylesTest, AMarginOfNinetySixPixelsIsStoredAsAFractionOfTheTarget) {
  const std::string stored = PrintOut(Out, "set Text_Margins Left 96");
  // 96 / 0.05 gives a target width of 1920 pixels. The newline in the searched text makes the
  // value end there, so 0.051 would not pass. Both elements must store it.
  EXPECT_NE(stored.find("stored: TITLE Text_Margins/Left=0.05\n"), std::string::npos) << stored;
  EXPECT_NE(stored.find("stored: CONTENT Text_Margins/Left=0.05\n"), std::string::npos) << stored;
}

TEST_F(ProbeEditStylesTest, FillsShowInTheGatheredLayers) {
  EXPECT_NE(Section(Out, 2, "Background").find(" Color=65280 FillType=1"), std::string::npos)
      << Section(Out, 2, "Background");
  // The gradient's fields are searched as one string, so they must be printed next to each other
  // and in this order.
  const std::string swapped = Section(Out, 3, "Background");
  EXPECT_NE(
      swapped.find(
          " FillType=2 GradientAngle=90 GradientFromColor=16711680 GradientMirror=false GradientToColor=255"),
      std::string::npos)
      << swapped;
  EXPECT_NE(Section(Out, 4, "SlideBackground").find(" Color=3368601 FillType=1"), std::string::npos)
      << Section(Out, 4, "SlideBackground");
  EXPECT_NE(Section(Out, 4, "Background").find(" Opacity=40"), std::string::npos)
      << Section(Out, 4, "Background");
  EXPECT_NE(Section(Out, 5, "Background").find(" FillType=0"), std::string::npos)
      << Section(Out, 5, "Background");
  // Print-out 4 showed this same section with FillType=1, so the 0 here shows that the fill has
  // gone again.
  EXPECT_NE(Section(Out, 6, "SlideBackground").find(" FillType=0"), std::string::npos)
      << "undo took the slide background's colour back";
}

}  // namespace
}  // namespace zv::test
