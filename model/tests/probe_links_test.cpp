// The model probe's links command on the two layout fixtures: followers
// made in the layout's order, a user-placed element that keeps its place,
// and a loop of layouts refused with every read coming back.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "zv_test_support.h"

namespace zv::test {
namespace {

// The print-out of each script line, by the line.
struct Step {
  std::string Line;
  std::vector<std::string> Out;
};

std::vector<Step> RunLinks(const std::string& fixture) {
  const ProcessResult result = RunProbe("zvprobe-model", {"links", TestData(fixture)});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  std::vector<Step> steps;
  std::istringstream out(result.out);
  for (std::string line; std::getline(out, line);) {
    if (line.rfind("> ", 0) == 0)
      steps.push_back(Step{line.substr(2), {}});
    else if (!steps.empty())
      steps.back().Out.push_back(line);
  }
  return steps;
}

// The element lines ("index uid master=... ") of slide Slide of presentation
// Presentation, without the leading blanks.
std::vector<std::string> Elements(const Step& step, const std::string& presentation, const std::string& slide) {
  std::vector<std::string> found;
  bool inPresentation = false, inSlide = false;
  for (const std::string& line : step.Out) {
    if (line.rfind("  P", 0) == 0) {
      inPresentation = line.substr(2, line.find(' ', 2) - 2) == presentation;
      inSlide = false;
    } else if (line.rfind("    S", 0) == 0) {
      inSlide = inPresentation && line.substr(4, line.find(' ', 4) - 4) == slide;
      if (inSlide) found.push_back(line.substr(line.find(' ', 4) + 1));
    } else if (inSlide && line.rfind("      ", 0) == 0) {
      found.push_back(line.substr(6));
    }
  }
  return found;
}

const Step& StepOf(const std::vector<Step>& steps, const std::string& line) {
  for (const Step& step : steps)
    if (step.Line == line) return step;
  ADD_FAILURE() << "no line " << line;
  return steps.back();
}

TEST(ProbeLinks, FollowersComeInTheLayoutsOrderAndAPlacedElementStays) {
  const std::vector<Step> steps = RunLinks("song-layout-followers.txt");
  ASSERT_FALSE(steps.empty());
  std::vector<std::string> linked = Elements(StepOf(steps, "settheme 0"), "P0", "S0");
  ASSERT_EQ(linked.size(), 6u);
  EXPECT_NE(linked[0].find("theme=P0.T0 layout=LAYOUT master=P0.T0:S0 level=1"), std::string::npos) << linked[0];
  EXPECT_EQ(linked[3], "2 TITLE master=P0.T0:S0/2 overrides=- frommaster=1");
  EXPECT_EQ(linked[4], "3 CONTENT_SONG master=P0.T0:S0/3 overrides=- frommaster=0");
  EXPECT_EQ(linked[5], "4 COPYRIGHT master=P0.T0:S0/4 overrides=- frommaster=1");
  // The layout itself, in a theme, follows nothing and got no followers.
  EXPECT_EQ(Elements(StepOf(steps, "settheme 0"), "P0.T0", "S0").size(), 6u);

  // The layout lifts COPYRIGHT under TITLE; the user's CONTENT_SONG stays on top.
  const std::vector<std::string> moved = Elements(steps.back(), "P0", "S0");
  ASSERT_EQ(moved.size(), 6u);
  EXPECT_EQ(moved[3], "2 COPYRIGHT master=P0.T0:S0/2 overrides=- frommaster=1");
  EXPECT_EQ(moved[4], "3 TITLE master=P0.T0:S0/3 overrides=- frommaster=1");
  EXPECT_EQ(moved[5], "4 CONTENT_SONG master=P0.T0:S0/4 overrides=mofLayerOrder frommaster=0");
}

TEST(ProbeLinks, ALoopOfLayoutsIsRefused) {
  const std::vector<Step> steps = RunLinks("looping-layouts.txt");
  ASSERT_FALSE(steps.empty());
  const Step& last = steps.back();
  ASSERT_EQ(last.Line, "master 0");
  ASSERT_FALSE(last.Out.empty());
  EXPECT_EQ(last.Out[0], "refused: master 0");
  const std::vector<std::string> first = Elements(last, "P0", "S0");
  const std::vector<std::string> second = Elements(last, "P0", "S1");
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_NE(first[0].find("master=P0:S1"), std::string::npos) << first[0];
  EXPECT_NE(second[0].find("theme=none layout=FIRST master=none"), std::string::npos) << second[0];
}

}  // namespace
}  // namespace zv::test
