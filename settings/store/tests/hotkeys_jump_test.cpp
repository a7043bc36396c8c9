// Live hot keys and song-section jumps, through the keys probe over songs
// stored with the storage probe, as the live slide list sees them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "HX.PropertySet.h"
#include "ZV.HotKeys.h"
#include "zv_test_support.h"

namespace zv::test {
namespace {

// A plain-text song: each title a first line, slides apart by a blank line.
std::string SongRTF(const std::vector<std::string>& Titles) {
  // For "Verse 1" and "Chorus" the body is: Verse 1, Words of Verse 1, a blank line, Chorus, Words
  // of Chorus. The separator is left out before the first title, so no empty slide comes first and
  // title n is slide n.
  std::string body;
  for (const std::string& title : Titles)
    body += (body.empty() ? "" : "\\par \\par ") + title + "\\par Words of " + title;
  return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 " + body + "\\par}";
}

// The library and its two songs are made once for the suite, because each step starts a probe
// process. The key sequences share no typed state: every call of Keys runs a probe of its own.
class LabelJumpKeys : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Folder = new TempDir;
    const std::string library = Folder->file("library");
    ASSERT_EQ(RunProbe("zvprobe-storage", {"createdb", library, "en-US"}).exit_code, 0);
    // Slide numbers in the cases below are positions in these lists. In Fourteen the chorus is
    // slide 2 and again 12, and Verse 2 is slide 3. Five lacks a chorus and a Verse 2, which gives
    // the cases where a label is not found.
    const std::pair<const char*, std::vector<std::string>> songs[] = {
        {"Fourteen",
         {"Verse 1", "Chorus", "Verse 2", "Chorus", "Verse 3", "Chorus", "Bridge", "Chorus", "Verse 4", "Chorus",
          "Tag", "Chorus", "Verse 5", "Ending"}},
        {"Five", {"Verse 1", "Verse 3", "Bridge", "Verse 4", "Ending"}}};
    for (const auto& [title, titles] : songs) {
      WriteFile(Folder->file(std::string(title) + ".rtf"), SongRTF(titles));
      const ProcessResult added =
          RunProbe("zvprobe-storage", {"addsong", library, title, "Ann Author", Folder->file(std::string(title) + ".rtf")});
      // What addsong prints is the row that the keys command needs later, so it is kept without
      // its line end.
      ASSERT_EQ(added.exit_code, 0) << added.err;
      (std::string(title) == "Five" ? FiveRow : FourteenRow) = Trimmed(added.out);
    }
  }
  static void TearDownTestSuite() {
    delete Folder;
    Folder = nullptr;
  }
  static std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
  }

  // The "taken" and "slide" of the last key, and the arrow check.
  struct Outcome {
    // A field stays empty if the probe prints no such line, which differs from a printed "0", "-1"
    // or "-".
    std::string Taken, Slide, Arrows, Actions;
  };
  Outcome Keys(const std::string& Row, std::vector<std::string> Args) {
    Args.insert(Args.begin(), {"keys", Folder->file("library"), Row});
    const ProcessResult r = RunProbe("zvprobe-settings-store", Args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    Outcome last;
    // The probe reports on each key in turn and later lines overwrite earlier ones, so the result
    // describes the last key. Each substr offset is the length of its prefix, for instance 7 for
    // "taken: ".
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("taken: ", 0) == 0) last.Taken = line.substr(7);
      if (line.rfind("slide: ", 0) == 0) last.Slide = line.substr(7);
      if (line.rfind("actions: ", 0) == 0) last.Actions = line.substr(9);
      if (line.rfind("arrows_navigate_slides: ", 0) == 0) last.Arrows = line.substr(24);
    }
    return last;
  }

  IsolatedHome Home;
  // Static, since SetUpTestSuite fills these before any fixture object exists.
  static TempDir* Folder;
  static std::string FourteenRow, FiveRow;
};
TempDir* LabelJumpKeys::Folder = nullptr;
std::string LabelJumpKeys::FourteenRow, LabelJumpKeys::FiveRow;

TEST_F(LabelJumpKeys, TypedNumbersLabelsAndEnter) {
  struct Case {
    bool Fourteen;
    std::vector<std::string> Keys;
    const char* Taken;
    const char* Slide;
  };
  // Slide -1 means that no jump was made. The two wait cases enclose the time limit for typed
  // digits: after 6000 ms the "1" still counts and gives 12, after 7000 ms it is forgotten and "2"
  // stands alone. With Enter pressed twice, the first uses up the number and the second is passed
  // on.
  const Case cases[] = {
      {true, {"1", "2", "enter"}, "1", "12"},
      {true, {"1", "wait:7000", "2", "enter"}, "1", "2"},
      {true, {"1", "wait:6000", "2", "enter"}, "1", "12"},
      {true, {"numpad1", "numpad2", "enter"}, "1", "12"},
      {true, {"v", "2", "enter"}, "1", "3"},
      {false, {"v", "2", "enter"}, "1", "1"},    // no Verse 2: the first verse
      {true, {"c", "enter"}, "1", "2"},
      {true, {"0", "enter"}, "1", "2"},          // 0 is the chorus
      {false, {"0", "enter"}, "1", "-1"},        // ... and nothing without one
      {true, {"9", "9", "enter"}, "1", "-1"},    // beyond the song: nothing moves
      {false, {"9", "enter"}, "1", "-1"},
      {true, {"enter"}, "0", "-1"},              // nothing typed: passed on
      {true, {"1", "2", "enter", "enter"}, "0", "-1"},
      {true, {"v"}, "1", "-1"},
      {true, {"right"}, "0", "-1"},
  };
  for (const Case& c : cases) {
    const Outcome out = Keys(c.Fourteen ? FourteenRow : FiveRow, c.Keys);
    std::string keys;
    for (const std::string& k : c.Keys) keys += k + " ";
    EXPECT_EQ(out.Taken, c.Taken) << keys;
    EXPECT_EQ(out.Slide, c.Slide) << keys;
  }
}

TEST_F(LabelJumpKeys, ActionKeysAndTheArrowCheckFollowTheSettings) {
  Outcome out = Keys(FourteenRow, {"right"});
  EXPECT_EQ(out.Actions, "SlideNext");
  EXPECT_EQ(out.Arrows, "1");
  EXPECT_EQ(Keys(FourteenRow, {"ctrl+b"}).Actions, "BlackScreen");
  EXPECT_EQ(Keys(FourteenRow, {"pagedown"}).Actions, "GoLiveNext");
  // The setting replaces the whole key list. With 80 alone, the left arrow (37) has no action any
  // more and the arrow check turns to 0.
  out = Keys(FourteenRow, {"left", "--set", "SlidePrevKeys=80"});
  EXPECT_EQ(out.Actions, "-");
  EXPECT_EQ(out.Arrows, "0");
  // The Ctrl item in front must not hide the plain 37 behind it.
  EXPECT_EQ(Keys(FourteenRow, {"left", "--set", "SlidePrevKeys=C-37, 37"}).Actions, "SlidePrev");
}

TEST(HotKeyMatches, WholeItemsOfTheStoredList) {
  EXPECT_TRUE(HotKeyMatches(39, u"78, 39, 32"));
  // The digit 3 occurs inside "39" and "32" but is no item of its own, so a plain text search
  // would be wrong here.
  EXPECT_FALSE(HotKeyMatches(3, u"78, 39, 32"));
  EXPECT_TRUE(HotKeyMatches(scCtrl | 66, u"C-66"));
  // Modifiers belong to the match: 66 without Ctrl is not C-66.
  EXPECT_FALSE(HotKeyMatches(66, u"C-66"));
  EXPECT_FALSE(HotKeyMatches(66, u""));
}

TEST(HotKeyJump, DigitsWithoutAPresentationMoveNothing) {
  TzvLabelKeyDownData data;
  // Starts at 0 so that the -1 expected after Enter must have been written by the call.
  int slide = 0;
  uint16_t key = '3';
  EXPECT_TRUE(ProcessLabelJumpKey(key, 0, nullptr, slide, data, 100));
  EXPECT_EQ(data.TypedSlideNo, u"3");
  EXPECT_EQ(data.TypedSlideTick, 100u);
  key = platform::VK_RETURN;
  // Enter is used up even without a presentation: the key is set to 0, the typed text is cleared
  // and the slide is -1.
  EXPECT_TRUE(ProcessLabelJumpKey(key, 0, nullptr, slide, data, 200));
  EXPECT_EQ(slide, -1);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(data.TypedSlideNo, u"");
}

TEST(HotKeyJump, DigitsBeyondA32BitNumberAreNotKept) {
  TzvLabelKeyDownData data;
  // Nine nines are below the 32-bit limit of 2147483647, a tenth would pass it. The key still
  // counts as taken, but the text stays as it was.
  data.TypedSlideNo = u"999999999";
  int slide = 0;
  uint16_t key = '9';
  EXPECT_TRUE(ProcessLabelJumpKey(key, 0, nullptr, slide, data, 0));
  EXPECT_EQ(data.TypedSlideNo, u"999999999") << "9999999999 is no 32-bit integer";
}

}  // namespace
}  // namespace zv::test
