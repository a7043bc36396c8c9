// The model probe's copy command: a song slide on the fold-back output and a
// PowerPoint slide on the alternate output, and the main output's plain copy
// with the theme taken along.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "zv_test_support.h"

namespace zv::test {
namespace {

// The element lines of the print-out, without the leading blanks.
std::vector<std::string> ElementLines(const std::string& Out) {
  // Two leading blanks are what marks an element line, so the "theme:" line is left out. The order
  // of the print-out is kept.
  std::vector<std::string> lines;
  std::istringstream in(Out);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("  ", 0) == 0) lines.push_back(line.substr(2));
  return lines;
}

// Gives the first matching line whole, prefix included, or an empty string when no line matches,
// which then fails the comparisons below.
std::string LineStarting(const std::string& Out, const std::string& Prefix) {
  std::istringstream in(Out);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(Prefix, 0) == 0) return line;
  return {};
}

TEST(ProbeCopy, ASongSlideOnTheFoldBack) {
  const ProcessResult result = RunProbe("zvprobe-model", {"copy", TestData("copy-song.txt"), "0", "foldback"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  // Comparing the whole list also catches an extra, missing or reordered element. The parentheses
  // around the vector are needed, because the macro would otherwise split its arguments at the
  // commas inside the braces.
  EXPECT_EQ(ElementLines(result.out),
            (std::vector<std::string>{"0 BACKGROUND etNone 0 estNone - 0,0,1,1",
                                      "1 AUDIO etAudio 0 estNone - 0,0,1,1",
                                      "2 TITLE etText 1 estTitle mofText 0,0,1,1",
                                      "3 CONTENT_SONG etText 0 estSong mofText 0,0,1,1",
                                      "4 NEXT_SLIDE etText 0 estFoldBackNextItem mofText 0,0,1,1",
                                      "5 FOLDBACK_CLOCK etText 0 estFoldBackClock mofText 0,0,1,1",
                                      "6 FOLDBACK_SI etText 0 estFoldBackSI mofText 0,0,1,1"}))
      << result.out;
  EXPECT_EQ(LineStarting(result.out, "theme:"), "theme: none layout=LAYOUT master=none");
}

TEST(ProbeCopy, APowerPointSlideOnTheAlternateOutput) {
  const ProcessResult result = RunProbe("zvprobe-model", {"copy", TestData("copy-powerpoint.txt"), "0", "alt"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::vector<std::string> lines = ElementLines(result.out);
  std::vector<std::string> uids;
  // Cuts the second word out of the line, starting at position 2, just after a one-digit index and
  // a blank. In "3 ALT_TARGET etFoldBackTarget ..." the next blank is at 12, so 12 - 2 = 10
  // characters are taken. An index of 10 or more would shift the cut.
  for (const std::string& line : lines) uids.push_back(line.substr(2, line.find(' ', 2) - 2));
  EXPECT_EQ(uids, (std::vector<std::string>{"BACKGROUND", "AUDIO", "PHOTO", "ALT_TARGET"})) << result.out;
  EXPECT_EQ(lines.back(), "3 ALT_TARGET etFoldBackTarget 0 estFoldBack mofBackground,mofForeground 0,0,1,1");
}

TEST(ProbeCopy, TheMainOutputTakesTheThemeAlong) {
  const ProcessResult result = RunProbe("zvprobe-model", {"copy", TestData("copy-song.txt"), "0", "main"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::string theme = LineStarting(result.out, "theme:");
  // A result of 0 means the line starts with this text. What follows the parenthesis is left open,
  // so the test does not depend on the details printed there.
  EXPECT_EQ(theme.rfind("theme: T0(", 0), 0u) << theme;
  // The layout's master has to be printed as T0 too, where the fold-back copy above shows "none"
  // for both theme and master.
  EXPECT_NE(theme.find("layout=LAYOUT master=T0("), std::string::npos) << theme;
}

TEST(ProbeCopy, ABadOutputIsRefused) {
  // "side" stands where the other tests pass foldback, alt or main; the remaining arguments are
  // those of a copy that works, so only the output name can cause the refusal.
  const ProcessResult result = RunProbe("zvprobe-model", {"copy", TestData("copy-song.txt"), "0", "side"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find("error: unknown output: side"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace zv::test
