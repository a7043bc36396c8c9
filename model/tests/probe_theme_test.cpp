// The model probe's theme, url and fold-back commands: the layouts for an
// output's aspect, the master-dimension rule of the fold-back theme, fresh
// display uids, thumbnails (as the program's lists paint them) against
// goldens made with the pinned fonts, quick info without duplicates, the
// addresses the live output is given and its web view loading a page, and a
// fold-back target showing its newest frame inside its margins.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "zv_test_support.h"
#include "zv_xvfb.h"

namespace zv::test {
namespace {

// Drives the probe's theme, url and foldback commands in separate processes and reads the results
// from printed lines or from PNG files. ElementLines picks one element's lines out of a theme
// listing for the layout checks. The web view test also needs an X server and is skipped without
// one. Runs expected to fail do not go through Probe, which reports a non-zero exit code as a test
// failure.
class ProbeTheme : public ::testing::Test {
 protected:
  ProbeTheme() : FFonts("FONTCONFIG_FILE", SourceRoot() + "/textengine/tests/data/fonts.conf") {}

  std::string Probe(const std::vector<std::string>& Args) {
    const ProcessResult result = RunProbe("zvprobe-model", Args);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    return result.out;
  }
  // The printed line of an element on a slide ("  UID type style X Y W H overrides").
  static std::vector<std::string> ElementLines(const std::string& Out, const std::string& Slide,
                                               const std::string& UID) {
    // The slide name is put before each line kept, so a failed check shows where the element
    // stood.
    std::vector<std::string> lines;
    std::istringstream in(Out);
    std::string line, slide;
    while (std::getline(in, line)) {
      // The name is the word after "slide: ", up to the next space. If no space follows, the
      // length is so large that substr takes the rest of the line.
      if (line.rfind("slide: ", 0) == 0) slide = line.substr(7, line.find(' ', 7) - 7);
      // The space after the uid makes the match exact: TITLE does not pick up TITLE#1. An empty
      // Slide takes the element from every slide.
      if ((Slide.empty() || slide == Slide) && line.rfind("  " + UID + " ", 0) == 0)
        lines.push_back(slide + ":" + line);
    }
    return lines;
  }

  TempDir Temp;

 private:
  ScopedEnv FFonts;
};

TEST_F(ProbeTheme, ThePresentationTitleSitsOneGapDownForTheOutputsAspect) {
  const auto wide =
      ElementLines(Probe({"theme", "ttLiveGlobals", "--aspect", "1.7778"}), "PRESENTATION", "TITLE");
  ASSERT_EQ(wide.size(), 1u);
  EXPECT_NE(wide[0].find(" 0.020000 0.035556 0.960000 0.150000 mofDims"), std::string::npos) << wide[0];
  const auto plain = ElementLines(Probe({"theme", "ttLiveGlobals"}), "PRESENTATION", "TITLE");
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_NE(plain[0].find(" 0.020000 0.026666 "), std::string::npos) << plain[0];
}

TEST_F(ProbeTheme, FoldBackNextSlideElementsLackTheirDimsAndAllOthersCarryThem) {
  const std::string out = Probe({"theme", "ttFoldBackGlobals"});
  std::istringstream in(out);
  std::string line, slide;
  int checked = 0;
  while (std::getline(in, line)) {
    if (line.rfind("slide: ", 0) == 0) slide = line.substr(7, line.find(' ', 7) - 7);
    if (line.rfind("  ", 0) != 0 || line.rfind("  BACKGROUND ", 0) == 0 || line.rfind("  AUDIO ", 0) == 0)
      continue;
    // Only NEXT_SLIDE outside the MASTER slide may lack mofDims. Comparing "is missing" with "may
    // be missing" checks both directions, so a needless mofDims fails as well as an absent one.
    const bool follows = slide != "MASTER" && line.rfind("  NEXT_SLIDE ", 0) == 0;
    EXPECT_EQ(line.find("mofDims") == std::string::npos, follows) << slide << ":" << line;
    ++checked;
  }
  // A fixed total of 16 keeps the test from passing when the listing is empty or its indent
  // changes and the loop checks nothing.
  EXPECT_EQ(checked, 4 + 4 * 3);
}

// The two displays come from two processes, so a uid counted from the start of a process would
// repeat and fail here. The uid is taken from the text before " title=".
TEST_F(ProbeTheme, TwoNurseryDisplaysHaveDifferentUids) {
  const std::string a = Probe({"theme", "ttNurseryDisplay"}), b = Probe({"theme", "ttNurseryDisplay"});
  const std::string uidA = a.substr(0, a.find(" title=")), uidB = b.substr(0, b.find(" title="));
  EXPECT_NE(uidA.find("uid=1-"), std::string::npos) << uidA;
  EXPECT_NE(uidA, uidB);
}

TEST_F(ProbeTheme, ThumbnailsEqualTheirGoldens) {
  for (const char* type : {"ttPresentationTheme", "ttLiveOptions"}) {
    const std::string dir = Temp.file(type);
    std::filesystem::create_directories(dir);
    Probe({"theme", type, "--png", dir});
    const std::string goldens = TestData(std::string("themes/") + type);
    int compared = 0;
    // The goldens lead the loop: each needs a picture of the same name, X.golden.png against
    // X.png, while a picture without a golden is not looked at.
    for (const auto& entry : std::filesystem::directory_iterator(goldens)) {
      const std::string name = entry.path().filename().string();
      const std::string slide = name.substr(0, name.find(".golden.png"));
      EXPECT_EQ(ReadFile(dir + "/" + slide + ".png"), ReadFile(entry.path().string()))
          << type << " " << slide;
      ++compared;
    }
    // The count catches goldens missing from the folder, which the loop alone would not notice.
    EXPECT_EQ(compared, std::string(type) == "ttLiveOptions" ? 4 : 6);
  }
}

TEST_F(ProbeTheme, AddingAThemeTwiceToQuickInfoMakesNoDuplicate) {
  const std::string out = Probe({"theme", "ttPresentationTheme", "--quickinfo"});
  // The count is the real check: a second add that made new items would print more than 7.
  EXPECT_NE(out.find("quickinfo: 7 items"), std::string::npos) << out;
  EXPECT_NE(out.find("  pres row=1 slide= title=Blank style=300"), std::string::npos) << out;
}

// The popup and embed forms of one video end in the same address, and the given rel=1 gives way to
// rel=0. A video id with a slash in it is left as it came. Vimeo gets parameters of its own.
TEST_F(ProbeTheme, TheLiveOutputIsGivenTheRewrittenAddress) {
  EXPECT_EQ(Probe({"url", "https://www.youtube.com/watch_popup?v=abc", "https://www.youtube.com/embed/abc?rel=1",
                   "https://www.youtube.com/watch_popup?v=a/b", "https://player.vimeo.com/video/42"}),
            "url: https://www.youtube.com/embed/abc?autoplay=1&autohide=1&modestbranding=1&rel=0\n"
            "url: https://www.youtube.com/embed/abc?autoplay=1&autohide=1&modestbranding=1&rel=0\n"
            "url: https://www.youtube.com/watch_popup?v=a/b\n"
            "url: https://player.vimeo.com/video/42?autoplay=1&byline=0&title=0&transparent=0\n");
}

// On an X server the live output turns to its web view, which loads the page.
TEST_F(ProbeTheme, TheLiveOutputsWebViewLoadsALocalPage) {
  // Declared before the variables that point to it, so it is destroyed after them and the server
  // outlives the probe run.
  XvfbServer x;
  if (x.Display().empty()) GTEST_SKIP() << "no Xvfb";
  // The xcb platform makes Qt draw on this X server. These variables and the two below are read by
  // the probe's process, so they have to be set before Probe starts it.
  ScopedEnv display("DISPLAY", x.Display()), platform("QT_QPA_PLATFORM", "xcb");
  ScopedEnv sandbox("QTWEBENGINE_DISABLE_SANDBOX", "1"), gpu("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
  const std::string page = Temp.file("page.html");
  WriteFile(page, "<html><body>A page of the service</body></html>");
  const std::string url = "file://" + page;
  EXPECT_EQ(Probe({"url", url, "--load"}), "url: " + url + "\npage: " + url + "\n");
}

TEST_F(ProbeTheme, AFoldBackTargetShowsItsNewestFrameInsideItsMarginsAndNothingAfterAFlush) {
  const std::string shown = Probe({"foldback", "3", Temp.file("three.png")});
  EXPECT_EQ(ProbeValue(shown, "texture"), "64x36");
  // The colour is alpha, red, green, blue: 3 x 40 = 120 is 78 in hex, so an older frame 2 would
  // show 50 instead.
  EXPECT_EQ(ProbeValue(shown, "centre"), "FF0078FF") << "frame 3: green 3 x 40";
  EXPECT_EQ(ProbeValue(shown, "edge"), "FF000000") << "the left margin stays empty";
  const std::string flushed = Probe({"foldback", "3", Temp.file("flushed.png"), "--flush"});
  EXPECT_EQ(ProbeValue(flushed, "texture"), "none");
  // After the flush the centre has the same opaque black as the margin, although the same three
  // frames were sent.
  EXPECT_EQ(ProbeValue(flushed, "centre"), "FF000000");
}

TEST_F(ProbeTheme, BadArgumentsAreOneErrorLine) {
  // Only the first entry spells out its type: the type of the list is deduced from it, and the
  // other entries convert to it.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"theme", "ttNoSuch"},
                                               {"theme", "ttLiveGlobals", "--aspect", "0"},
                                               {"foldback", "x", "a.png"},
                                               {"url"},
                                               {"url", "https://a.example", "--nosuch"}}) {
    const ProcessResult result = RunProbe("zvprobe-model", args);
    EXPECT_EQ(result.exit_code, 1) << args[0];
    EXPECT_EQ(result.err.rfind("error:", 0), 0u) << result.err;
  }
}

}  // namespace
}  // namespace zv::test
