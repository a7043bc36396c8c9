// The model probe's edit lines for the theme and the clipboard on one
// script: three pastes step 0.025, 0.05 and 0.075 of the slide off the
// original, hiding all and undoing every step gives back the same element
// objects, a move applied to the theme goes up into the layout, and a
// later move is reset to it.
#include <gtest/gtest.h>

#include <utility>
#include <vector>
#include <sstream>
#include <string>

#include "zv_test_support.h"

namespace zv::test {
namespace {

// What the probe printed after each script line, in script order.
using ThxPrintOuts = std::vector<std::pair<std::string, std::string>>;

ThxPrintOuts RunEditScript(const std::string& Fixture) {
  const ProcessResult result = RunProbe("zvprobe-model", {"edit", TestData(Fixture)});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out.find("raised:"), std::string::npos) << result.out;
  ThxPrintOuts out;
  std::istringstream lines(result.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("> ", 0) == 0)
      out.emplace_back(line.substr(2), std::string());
    else if (!out.empty())
      out.back().second += line + "\n";
  }
  return out;
}

// The print-out of the Nth (from 0) line Line; empty when there is none.
std::string PrintOut(const ThxPrintOuts& Out, const std::string& Line, int N = 0) {
  for (const auto& [line, printed] : Out)
    if (line == Line && N-- == 0) return printed;
  return std::string();
}

// The "elements" listing of a print-out, up to the selection.
std::string Listing(const std::string& Printed) { return Printed.substr(0, Printed.find("selected:")); }

class ProbeEditThemeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Out = RunEditScript("edit-theme-clipboard.txt"); }
  static ThxPrintOuts Out;
};

ThxPrintOuts ProbeEditThemeTest::Out;

TEST_F(ProbeEditThemeTest, ThreePastesStepOffTheOriginal) {
  // 0.025 of 1920 x 1080 is 48 x 27 pixels.
  const std::string last = PrintOut(Out, "paste", 2);
  EXPECT_NE(last.find("rect=1104.00,621.00,400.00,200.00"), std::string::npos) << last;
  const std::string all = Listing(PrintOut(Out, "elements", 1));
  for (const char* rect : {"Own rect=960.00,540.00", " rect=1008.00,567.00", " rect=1056.00,594.00",
                           " rect=1104.00,621.00"})
    EXPECT_NE(all.find(rect), std::string::npos) << rect << "\n" << all;
}

TEST_F(ProbeEditThemeTest, HidingAllThenUndoingAllGivesBackTheSameElementObjects) {
  const std::string hidden = Listing(PrintOut(Out, "elements", 2));
  EXPECT_EQ(hidden.find("Own"), std::string::npos) << hidden;
  EXPECT_EQ(hidden.find("Second"), std::string::npos) << hidden;
  EXPECT_NE(hidden.find("TITLE rect=100.00,100.00,800.00,200.00 hidden from-master"), std::string::npos) << hidden;
  // Uids, rectangles and undo object ids all as they were at the start.
  const std::string before = Listing(PrintOut(Out, "elements", 0));
  ASSERT_NE(before.find("Own"), std::string::npos) << before;
  EXPECT_EQ(Listing(PrintOut(Out, "elements", 3)), before);
}

TEST_F(ProbeEditThemeTest, AMoveAppliedToTheThemeMovesTheLayoutsElement) {
  const std::string layout = Listing(PrintOut(Out, "elements LAYOUT"));
  EXPECT_NE(layout.find("TITLE rect=150.00,120.00,800.00,200.00 id="), std::string::npos) << layout;
  const std::string applied = PrintOut(Out, "apply-to-theme");
  EXPECT_NE(applied.find("TITLE rect=150.00,120.00,800.00,200.00 rotation=0 overrides=-"), std::string::npos)
      << applied;
  const std::string reset = PrintOut(Out, "reset");
  EXPECT_NE(reset.find("TITLE rect=150.00,120.00,800.00,200.00 rotation=0 overrides=-"), std::string::npos) << reset;
  const std::string listed = PrintOut(Out, "theme-elements");
  EXPECT_NE(listed.find("TITLE shown \"title\""), std::string::npos) << listed;
}

}  // namespace
}  // namespace zv::test
