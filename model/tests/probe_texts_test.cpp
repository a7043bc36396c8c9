// The model probe's texts command on a small service (tests/data/texts):
// the song slide's title and lines, the untitled PowerPoint slides, the
// fold-back next item with the time left, and the title a user typed on a
// song slide over a picture.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "zv_test_support.h"

namespace zv::test {
namespace {

using TSlideFacts = std::map<std::string, std::string>;

// Runs the texts command on one service file and turns its printed report into a map from slide to
// facts, which the tests then look up by name. Slides does the running and the parsing; its
// options are added to the command line, which is how the time left gets in. The bad script is run
// directly, as it must fail.
class ProbeTexts : public ::testing::Test {
 protected:
  ProbeTexts() : FFonts("FONTCONFIG_FILE", SourceRoot() + "/textengine/tests/data/fonts.conf") {}

  // The facts printed for each slide ("1.2": presentation 1, slide 2).
  std::map<std::string, TSlideFacts> Slides(const std::vector<std::string>& Options = {}) {
    std::vector<std::string> args = {"texts", TestData("texts/service.txt")};
    args.insert(args.end(), Options.begin(), Options.end());
    const ProcessResult result = RunProbe("zvprobe-model", args);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    std::map<std::string, TSlideFacts> slides;
    std::istringstream lines(result.out);
    // Points at the facts of the slide being read. It stays valid while more slides are added
    // because std::map does not move its entries. Lines before the first slide are dropped.
    TSlideFacts* current = nullptr;
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("slide: ", 0) == 0) {
        current = &slides[line.substr(7)];
      } else if (current && line.rfind("  ", 0) == 0) {
        // The first ": " splits the line, so a later colon stays in the value: "  next item:
        // Sermon in 1:05" gives the key "next item" and the value "Sermon in 1:05". A line that
        // only ends in a colon is a fact with an empty value.
        const size_t colon = line.find(": ");
        if (colon != std::string::npos) (*current)[line.substr(2, colon - 2)] = line.substr(colon + 2);
        else if (line.back() == ':') (*current)[line.substr(2, line.size() - 3)] = "";
      }
    }
    return slides;
  }

 private:
  ScopedEnv FFonts;
};

TEST_F(ProbeTexts, TheSongSlideGivesItsTitleAndTwoLines) {
  // This has to be a copy, since the map that Slides returns is gone after this statement. A slide
  // that was not printed gives empty facts, so the checks below fail instead of crashing.
  TSlideFacts song = Slides()["1.1"];
  EXPECT_EQ(song["main element"], "CONTENT_SONG");
  EXPECT_EQ(song["text style"], "102");
  EXPECT_EQ(song["title"], "Amazing Grace");
  // The probe prints the line break as the four characters \r\n, which keeps the fact on one line
  // for the parser.
  EXPECT_EQ(song["content"], "How sweet the sound\\r\\nThat saved a wretch like me");
  EXPECT_EQ(song["next build text"], "I once was lost");
}

TEST_F(ProbeTexts, AnUntitledPowerPointSlideIsNamedByItsNumber) {
  auto slides = Slides();
  EXPECT_EQ(slides["2.1"]["title"], "Slide 1");
  EXPECT_EQ(slides["2.2"]["title"], "Offering");
  // The number is the slide's place in its presentation, not a count of untitled slides: the
  // second untitled one is "Slide 3".
  EXPECT_EQ(slides["2.3"]["title"], "Slide 3");
}

TEST_F(ProbeTexts, TheNextItemNamesTheNextSlideOrTheScheduleWithTheTimeLeft) {
  // The option is in milliseconds: 65000 is 65 seconds, or 1:05, and 3725000 is 3725 seconds, or
  // 1:02:05. Hours appear only in the longer time, and without the option nothing is added.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{}, ""}, {{"--left", "65000"}, " in 1:05"}, {{"--left", "3725000"}, " in 1:02:05"}};
  for (const auto& [options, left] : cases) {
    auto slides = Slides(options);
    EXPECT_EQ(slides["1.1"]["next item"], "...I once was lost" + left);
    EXPECT_EQ(slides["1.2"]["next item"], "Sermon" + left) << "the last slide names the next schedule item";
  }
}

TEST_F(ProbeTexts, AVisibleTitleTheUserTypedStaysOverAPicture) {
  TSlideFacts slide = Slides()["3.1"];
  EXPECT_EQ(slide["main element"], "TITLE");
  EXPECT_EQ(slide["title"], "My own title");
}

TEST_F(ProbeTexts, ABadLineIsAnError) {
  TempDir temp;
  const std::string script = temp.path() + "/bad.txt";
  WriteFile(script, "slide\n");
  const ProcessResult result = RunProbe("zvprobe-model", {"texts", script});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find("error: line 1: slide needs a presentation first"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace zv::test
