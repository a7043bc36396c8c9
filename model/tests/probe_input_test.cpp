// The input probe as an operator's session meets it: a quick second click
// focuses a selected text and a slow one leaves it selected, a five-pixel
// drag moves nothing, an Alt-drag clones once inside "sl-clone-elements",
// arrows move by 1 and with Shift by 10, and a lost mouse mid-drag closes
// the drag so the next change is told; bad lines are refused.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "zv_test_support.h"

namespace zv::test {
namespace {

// What the probe printed after each script line, keyed by the line.
using Blocks = std::vector<std::pair<std::string, std::string>>;

Blocks RunInput(const std::string& Script) {
  TempDir dir;
  const std::string file = dir.path() + "/script.txt";
  WriteFile(file, Script);
  const ProcessResult result = RunProbe("zvprobe-model", {"input", file});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  Blocks blocks;
  std::istringstream out(result.out);
  for (std::string line; std::getline(out, line);) {
    if (line.rfind("> ", 0) == 0)
      blocks.emplace_back(line.substr(2), "");
    else if (!blocks.empty())
      blocks.back().second += line + "\n";
  }
  return blocks;
}

bool Has(const std::string& Block, const std::string& Text) { return Block.find(Text) != std::string::npos; }

TEST(ProbeInputTest, AQuickSecondClickFocusesAndASlowOneOnlySelects) {
  const Blocks b = RunInput(
      "text t 20 20 120 60 selected\n"
      "press 80 50\nwait 400\nrelease 80 50\n"
      "key escape\n"
      "press 80 50\nwait 401\nrelease 80 50\n");
  ASSERT_EQ(b.size(), 8u);
  EXPECT_TRUE(Has(b[3].second, "focused: t\n")) << b[3].second;
  EXPECT_TRUE(Has(b[4].second, "focused: -\n")) << b[4].second;
  EXPECT_TRUE(Has(b[7].second, "focused: -\n")) << b[7].second;
  EXPECT_TRUE(Has(b[7].second, "selected: t\n")) << b[7].second;
}

TEST(ProbeInputTest, DragsClonesAndNudges) {
  const Blocks b = RunInput(
      "box b 180 60 60 40 selected\n"
      "press 210 80\nmove 215 80\nrelease 215 80\n"
      "key right\nkey down shift\n"
      "press 210 80 alt\nmove 230 80 ctrl\nmove 250 80 ctrl\nrelease 250 80\n");
  ASSERT_EQ(b.size(), 10u);
  EXPECT_TRUE(Has(b[3].second, "  b: 180,60 60x40\n")) << "five pixels move nothing\n" << b[3].second;
  EXPECT_TRUE(Has(b[4].second, "  b: 181,60 60x40\n")) << b[4].second;
  EXPECT_TRUE(Has(b[5].second, "  b: 181,70 60x40\n")) << b[5].second;
  const std::string& released = b[9].second;
  EXPECT_TRUE(Has(released, "  b: 181,70 60x40\n")) << "the original stays\n" << released;
  EXPECT_TRUE(Has(released, "undo: sl-clone-elements sl-move-elements")) << released;
  std::istringstream lines(released);
  int elements = 0;
  for (std::string line; std::getline(lines, line);) elements += line.rfind("  ", 0) == 0;
  EXPECT_EQ(elements, 4) << "background, audio, the box and one copy\n" << released;
}

TEST(ProbeInputTest, ALostMouseMidDragLeavesNothingOpen) {
  const Blocks b = RunInput(
      "box b 180 60 60 40 selected\n"
      "press 210 80 alt\nmove 240 80\nlose-mouse\nkey right\n");
  ASSERT_EQ(b.size(), 5u);
  EXPECT_TRUE(Has(b[2].second, "change bracket: open")) << b[2].second;
  EXPECT_TRUE(Has(b[3].second, "drag: no, change bracket: closed")) << b[3].second;
  EXPECT_TRUE(Has(b[3].second, "undo: sl-clone-elements")) << b[3].second;
  EXPECT_TRUE(Has(b[4].second, "undo: sl-move-elements sl-clone-elements"))
      << "the nudge is a step of its own";
  const auto changes = [](const std::string& Block) {
    const size_t at = Block.find("OnChange: ");
    return at == std::string::npos ? -1 : std::stoi(Block.substr(at + 10));
  };
  EXPECT_GT(changes(b[4].second), changes(b[3].second)) << "the next change is told";
}

TEST(ProbeInputTest, BadLinesAreRefused) {
  TempDir dir;
  for (const char* script : {"press 10\n", "key home\n", "press 1 2 meta\n", "jump 1 2\n", "scale 0\n", "scale -1\n"}) {
    const std::string file = dir.path() + "/bad.txt";
    WriteFile(file, script);
    const ProcessResult result = RunProbe("zvprobe-model", {"input", file});
    EXPECT_EQ(result.exit_code, 1) << script;
    EXPECT_EQ(result.err.rfind("error:", 0), 0u) << result.err;
  }
}

}  // namespace
}  // namespace zv::test
