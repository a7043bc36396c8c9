// The probe's font popup, transition popup, size rule and conversion
// commands as a person runs them.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "zv_test_support.h"

namespace zv {
namespace {

// Runs the separate program zvprobe-settings and hands back its exit code and its two outputs.
// Nothing is shared in memory with the test, so a check can use only what the probe prints. The
// later unnamed namespaces of this file are the same namespace as this one, so their tests use
// this helper and Has too.
test::ProcessResult Probe(const std::vector<std::string>& Args) { return test::RunProbe("zvprobe-settings", Args); }

// The added newline pins the end of the line: "Font_Relative_Size: 1" is not found in a line that
// ends in 1.5. The start is not pinned, so Line may be the tail of a longer line, and a match
// anywhere in the output counts, whichever step printed it.
bool Has(const std::string& Out, const std::string& Line) { return Out.find(Line + "\n") != std::string::npos; }

// The slider counts in percent of the relative size: 150 is stored as 1.5, and with the base of
// 0.08 given by --relative the absolute size becomes 0.08 * 1.5 = 0.12. With --twin the same two
// values must appear for the second element as well.
TEST(ProbeFonts, TheRelativeSliderReachesBothElements) {
  const auto r = Probe({"fontpopup", "SONG/CONTENT_SONG", "102", "--relative", "0.08", "--twin", "set",
                        "TrackBar_FontSize", "150"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  for (const char* side : {"working", "twin"}) {
    EXPECT_TRUE(Has(r.out, std::string(side) + " Text_Style_102/Font_Relative_Size: 1.5")) << r.out;
    EXPECT_TRUE(Has(r.out, std::string(side) + " Text_Style_102/Font_Size: 0.12")) << r.out;
  }
}

// Dragging to 97 lands on 100 and is stored as 1, while the button steps from 96 to exactly 97 and
// is stored as 0.97. The same position is used both ways so that a snap on the button would show.
TEST(ProbeFonts, ADragSnapsAndTheButtonDoesNot) {
  const auto r = Probe({"fontpopup", "SONG/CONTENT_SONG", "102", "--relative", "0.08", "drag", "TrackBar_FontSize",
                        "97", "set", "TrackBar_FontSize", "96", "click", "Button_FontPlus"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // A marker that is not found gives npos, and a find that starts at npos finds nothing, so a
  // missing "after: drag" makes the check on it fail too. Starting at the marker keeps the state
  // printed before the drag from satisfying it.
  const size_t drag = r.out.find("after: drag"), plus = r.out.find("after: click Button_FontPlus");
  ASSERT_NE(plus, std::string::npos);
  EXPECT_NE(r.out.find("Font_Relative_Size: 1\n", drag), std::string::npos);
  EXPECT_NE(r.out.find("Font_Relative_Size: 0.97\n", plus), std::string::npos);
}

TEST(ProbeFonts, TheOutlineAndTheLimitedVerticalCombo) {
  const auto r = Probe({"fontpopup", "SONG/CONTENT_SONG", "101", "--vert", "limited", "set",
                        "ComboBox_TextOutlineStyle", "Inner", "set", "ComboBox_TextOutlineStyle", "None", "set",
                        "ComboBox_TextVerticalAlignment", "Center"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // Only the output from the last outline step on is searched. Choosing None turns Outline_Enabled
  // off but leaves Outline_Position at 2, so the position outlives the switch.
  const size_t none = r.out.find("after: set ComboBox_TextOutlineStyle None");
  EXPECT_NE(r.out.find("working Text_Style_101/Outline_Position: 2\n", none), std::string::npos);
  EXPECT_NE(r.out.find("working Text_Style_101/Outline_Enabled: false\n", none), std::string::npos);
  // With --vert limited a second combo box stands for the vertical alignment; it must read Bottom,
  // enabled and visible, although the script sets the unlimited box to Center.
  EXPECT_TRUE(Has(r.out, "ComboBox_TextVerticalAlignmentLimited: Bottom enabled visible")) << r.out;
}

TEST(ProbeFonts, ATargetOfNoSizeWritesNoSizeAndSaysSoOnce) {
  const auto r = Probe({"fontpopup", "SONG/CONTENT_SONG", "101", "--target", "0x0", "set", "SpinEdit_TextFontSize",
                        "40", "set", "SpinEdit_TextMarginLeft", "20"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string before = "working Text_Style_101/Font_Size: ";
  const size_t first = r.out.find(before);
  ASSERT_NE(first, std::string::npos);
  // The whole line is taken without its newline, name and number together, so that the search
  // below looks for the same element with the same size.
  const std::string value = r.out.substr(first, r.out.find('\n', first) - first);
  // Starting one character after the first match skips that match, so a second line with the same
  // size has to follow after the edits.
  EXPECT_EQ(r.out.find(value, first + 1) != std::string::npos, true) << "the size is unchanged";
  // Dividing by a height of 0 would print an infinity. The search covers the whole output, so no
  // printed name may contain these three letters either.
  EXPECT_EQ(r.out.find("inf"), std::string::npos);
  size_t logs = 0;
  // Counts the occurrences by moving on one character past each match. The script edits both a
  // size and a margin, and the message may still come only once.
  for (size_t at = r.err.find("has no size"); at != std::string::npos; at = r.err.find("has no size", at + 1)) ++logs;
  EXPECT_EQ(logs, 1u) << r.err;
}

TEST(ProbeFonts, ATypedSizeBeyondTheBoxStoresTheBound) {
  const auto r = Probe({"fontpopup", "SONG/CONTENT_SONG", "101", "set", "SpinEdit_TextFontSize", "300", "set",
                        "SpinEdit_TextFontSize", "5"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("Font_Size: 0.308641975\n"), std::string::npos) << r.out;  // 250 pt of 1080 at 96 dpi
  EXPECT_NE(r.out.find("Font_Size: 0.0172839506\n"), std::string::npos) << r.out;  // 14 pt
}

TEST(ProbeFonts, TheSizeRules) {
  // Args follow the word sizerule, with the rule's name first and the size second; the failure
  // message reads both, so a case needs at least these two. Rect is the tail of a printed line,
  // and an empty one means that no rectangle is checked.
  struct Case {
    std::vector<std::string> Args;
    std::string Stored, Rect;
  };
  const Case cases[] = {
      {{"copyright", "0.2"}, "0.15", "0.699999988 1 0.300000012"},
      {{"copyright", "0.1", "--hidden"}, "0.1", "1 1 0"},
      {{"nextitem", "0.05", "--two-lines"}, "0.05", "0.899999976 1 0.100000001"},
      {{"nextitem", "0.3", "--two-lines"}, "0.25", "0.5 1 0.5"},
      {{"message", "0.3"}, "0.25", ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"sizerule"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const auto r = Probe(args);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "stored: " + c.Stored)) << c.Args[0] << " " << c.Args[1] << "\n" << r.out;
    if (!c.Rect.empty()) EXPECT_NE(r.out.find(c.Rect + "\n"), std::string::npos) << r.out;
  }
}

// 0.0625 is exact in binary, so the products are true halves: 200 * 0.0625 = 12.5 gives 12 and 120
// * 0.0625 = 7.5 gives 8. Both cases are needed, as rounding halves up would give 13 for the first
// and cutting off would give 7 for the second. A fraction of a length of 0 is "none", not a
// division.
TEST(ProbeFonts, TheConversionsRoundHalvesToEven) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"to-fraction", "96", "1920"}, "fraction: 0.05"}, {{"to-pixels", "0.05", "1280"}, "pixels: 64"},
      {{"to-pixels", "0.0625", "200"}, "pixels: 12"},    {{"to-pixels", "0.0625", "120"}, "pixels: 8"},
      {{"to-fraction", "5", "0"}, "fraction: none"}};
  for (const auto& [args, line] : cases) {
    std::vector<std::string> all{"convert"};
    all.insert(all.end(), args.begin(), args.end());
    const auto r = Probe(all);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(Has(r.out, line)) << r.out;
  }
}

// Three changes, the pick, the duration and the parameter, lead to one preview, which comes 350
// units of waiting after them: none after 349, one after 1 more. The slider's 25 is stored as
// 2500, and parameter value 1 is the second entry of "Left,Right", counted from 0, hence "Push
// Right".
TEST(ProbeFonts, TheTransitionPopupWritesBothSlidesAndPreviewsOnce) {
  test::TempDir dir;
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the probe opens the file. The /// lines carry the title that "pick" uses and the value names
  // that the button shows.
  std::ofstream(dir.file("push.fx")) << "/// <uid>test.push</uid>\n/// <title>Push</title>\n/// <trantype>2D</trantype>\n"
                                        "/// <displayname>Direction</displayname>\n/// <values>Left,Right</values>\n"
                                        "int Direction;\nfloat4 PS() : COLOR0 { return float4(1.0, 1.0, 1.0, 1.0); }\ntechnique T { pass P0 { PixelShader = compile ps_2_0 PS(); } }\n";
  const auto r = Probe({"transition", "--section", "Black", "--fx", dir.file("push.fx"), "pick", "Push", "set",
                        "TrackBar_Duration", "25", "param", "Direction", "1", "wait", "349", "wait", "1", "pick",
                        "None"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("screen Duration: 2500\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("button: \"Push Right\"\n"), std::string::npos) << r.out;
  // "after: wait 1" cannot match the earlier step, whose text goes on with a 3.
  const size_t waited = r.out.find("after: wait 349"), fired = r.out.find("after: wait 1");
  EXPECT_NE(r.out.find("previews: 0\n", waited), std::string::npos);
  EXPECT_NE(r.out.find("previews: 1\n", fired), std::string::npos);
  EXPECT_NE(r.out.find("name: \"None\"\n", r.out.find("after: pick None")), std::string::npos);
  // A transition name that is not in the list ends the probe with exit code 1, and so does an
  // unknown element in the next line.
  EXPECT_EQ(Probe({"transition", "pick", "Nowhere"}).exit_code, 1);
  EXPECT_EQ(Probe({"fontpopup", "SONG/NOTHING", "101"}).exit_code, 1);
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST(ProbeOptionsScript, EachLinePrintsWhatItWroteIntoEveryCopy) {
  test::TempDir dir;
  // Two boxes store the opposite of their tick: unticking the preferred codecs stores automatic
  // codecs as true, and unticking the viewer stores full PowerPoint as true. The viewer is ticked
  // first so that the untick is a change whatever state the box began in. The script ends in
  // cancel, which is why no IsolatedHome is set up here.
  std::ofstream(dir.file("script.txt")) << "# the advanced page\n"
                                           "check CheckBox_AdvancedUsePreferredDVDVideoCodecs false\n"
                                           "check CheckBox_UserPowerPointViewer true\n"
                                           "check CheckBox_UserPowerPointViewer false\n"
                                           "type Edit_RemoteControlName Hall\n"
                                           "type SpinEdit_LiveCustomWidth 0\n"
                                           "cancel\n";
  const auto r = Probe({"options", "--page", "300", "--script", dir.file("script.txt")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // One edit has to reach the working copy of all three outputs, not just the one being shown.
  for (const char* theme : {"live", "alt", "foldback"}) {
    const std::string w = std::string("working ") + theme;
    EXPECT_TRUE(Has(r.out, w + " C/Computer_Settings/Use_Automatic_DVD_Codecs: dtBoolean true")) << r.out;
    EXPECT_TRUE(Has(r.out, w + " U/User_Settings/Use_Full_PowerPoint: dtBoolean true")) << r.out;
    EXPECT_TRUE(Has(r.out, w + " U/User_Settings/Build_Thumbnails_with_PowerPoint: dtBoolean true")) << r.out;
    EXPECT_TRUE(Has(r.out, w + " RC/Settings/Display_Name: dtStr \"Hall\"")) << r.out;
  }
  EXPECT_NE(r.out.find("window live: "), std::string::npos);
  EXPECT_EQ(r.out.find("Live_Output_Monitor/Width"), std::string::npos) << "a width of 0 stores nothing";
  EXPECT_EQ(r.out.find("inf"), std::string::npos);
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST(ProbeOptionsScript, WithPreviewAMonitorChangeMovesTheWindowAndCancelPutsItBack) {
  test::TempDir dir;
  std::ofstream(dir.file("script.txt")) << "check CheckBox_AltOutEnabled true\n"
                                           "preview on\n"
                                           "select ComboBox_SelectAltOutMonitor Monitor 1 (Primary)\n"
                                           "cancel\n";
  // The probe reads its monitors from this variable as width x height + left + top, so the object
  // has to live until Probe has returned. The second monitor begins at 1920, right of the first,
  // which lets the window's left edge tell them apart.
  test::ScopedEnv monitors("ZV_TEST_MONITORS", "1920x1080+0+0,1280x720+1920+0");
  const auto r = Probe({"options", "--page", "600", "--script", dir.file("script.txt")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const size_t preview = r.out.find("line: preview on"), select = r.out.find("line: select"),
               cancel = r.out.find("line: cancel");
  ASSERT_NE(cancel, std::string::npos) << r.out;
  EXPECT_NE(r.out.find("window alt: 1920 0 1280x720 shown", preview), std::string::npos) << r.out;
  // The move must be printed before the cancel line. A missing line gives npos, which is larger
  // than any position, so it fails this check as well.
  EXPECT_LT(r.out.find("window alt: 0 0 1920x1080 shown", select), cancel) << r.out;
  // "shown" is left out on purpose of the text compared: after cancel only the place and size are
  // checked.
  EXPECT_NE(r.out.find("window alt: 1920 0 1280x720", cancel), std::string::npos) << r.out;
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// Two monitors as the program is given them.
constexpr char kTwoMonitors[] = "1920x1080+0+0,1280x720+1920+0";

// Writes the script and returns its path. The stream is closed by the end of the first statement,
// so the text is on disk before the probe starts. Dir must outlive the run, and a second call with
// the same Dir replaces the first script.
std::string Script(test::TempDir& Dir, const std::string& Text) {
  std::ofstream(Dir.file("script.txt")) << Text;
  return Dir.file("script.txt");
}

TEST(ProbeOptionsScript, OkWithoutPreviewMovesAllThreeOutputWindows) {
  test::TempDir dir;
  test::IsolatedHome home;  // OK saves the options: not into the other tests' store
  test::ScopedEnv monitors("ZV_TEST_MONITORS", kTwoMonitors);
  const auto r = Probe({"options", "--script",
                        Script(dir, "check CheckBox_AltOutEnabled true\n"
                                    "check CheckBox_FoldBackEnabled true\n"
                                    "select ComboBox_SelectLiveMonitor Monitor 1 (Primary)\n"
                                    "select ComboBox_SelectAltOutMonitor Monitor 2 (Secondary)\n"
                                    "select ComboBox_SelectFoldbackMonitor Monitor 1 (Primary)\n"
                                    "ok\n")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "monitor 1: Monitor 2 (Secondary)")) << "the variable's monitors\n" << r.out;
  const size_t ok = r.out.find("line: ok");
  ASSERT_NE(ok, std::string::npos) << r.out;
  // The windows as the program started them (the live one on the second
  // monitor), printed after each line: before OK nothing moved or showed;
  // OK places each window on its monitor and shows it.
  for (const char* window : {"live", "alt", "foldback"}) {
    const std::string key = std::string("window ") + window + ": ";
    std::vector<std::string> before;
    // When no further line is found, at becomes npos, which is not below ok, so the loop ends
    // there.
    for (size_t at = r.out.find(key); at < ok; at = r.out.find(key, at + 1))
      before.push_back(r.out.substr(at, r.out.find('\n', at) - at));
    // Five script lines stand before ok, two checks and three selects, and the window is printed
    // once after each. Adding a line to the script changes this count.
    ASSERT_EQ(before.size(), 5u) << window << "\n" << r.out;
    for (const std::string& line : before) EXPECT_EQ(line, before.front()) << window;
  }
  // Cut at the ok line so that a place printed earlier cannot satisfy the next three checks.
  const std::string after = r.out.substr(ok);
  EXPECT_NE(after.find("window live: 0 0 1920x1080 shown"), std::string::npos) << after;
  EXPECT_NE(after.find("window alt: 1920 0 1280x720 shown"), std::string::npos) << after;
  EXPECT_NE(after.find("window foldback: 0 0 1920x1080 shown"), std::string::npos) << after;
  // This and the next line describe the start: OK moves the live window to 0 0 and shows the alt
  // window, so these texts can only come from before it.
  EXPECT_NE(r.out.find("window live: 1920 0 1280x720 shown"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("window alt: 1920 0 1280x720 hidden"), std::string::npos) << r.out;
}

// Red is stored as 000000FF, with red in the lowest byte. None must remove the value from the
// working and the screen copy rather than store a colour; the box itself then shows 1FFFFFFF, its
// value for no colour. Preview is switched on first so that the screen copy follows each choice.
TEST(ProbeOptionsScript, NoneRemovesTheBackgroundColourOfBothCopies) {
  test::TempDir dir;
  test::ScopedEnv monitors("ZV_TEST_MONITORS", kTwoMonitors);
  const auto r = Probe({"options", "--page", "203", "--script",
                        Script(dir, "preview on\n"
                                    "select ColorCombo_FoldbackClockBKColor Red\n"
                                    "select ColorCombo_FoldbackClockBKColor None\n"
                                    "cancel\n")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "ColorCombo_FoldbackClockBKColor resource: working 000000FF screen 000000FF shown 000000FF"))
      << r.out;
  EXPECT_TRUE(Has(r.out, "ColorCombo_FoldbackClockBKColor resource: working (none) screen (none) shown 1FFFFFFF"))
      << r.out;
}

TEST(ProbeOptionsScript, TwentyPointsAtA1080PreviewStoreTheirFractionAndAnEmptyBoxNothing) {
  test::TempDir dir;
  // Both monitors are 1080 high here, unlike kTwoMonitors: over 720 lines the same 26.67 pixels
  // would give 0.037 instead.
  test::ScopedEnv monitors("ZV_TEST_MONITORS", "1920x1080+0+0,1920x1080+1920+0");
  const auto r = Probe({"options", "--script",
                        Script(dir, "type SpinEdit_LiveMinFontSize 20\n"
                                    "type SpinEdit_LiveMinFontSize \n"
                                    "cancel\n")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const size_t typed = r.out.find("line: type SpinEdit_LiveMinFontSize 20"),
               emptied = r.out.find("line: type SpinEdit_LiveMinFontSize \n");
  // The marker for the emptied box ends in a space and a newline, which keeps it from matching the
  // line that types 20. The final search runs from there to the end, so the cancel may not print
  // the limit either.
  ASSERT_NE(emptied, std::string::npos) << r.out;
  // 20 pt at 96 dpi are 26.67 pixels of 1080.
  EXPECT_NE(r.out.find("working live P/Text_Attributes/Minimum_Size_Limit: dtNumeric 0.024691358\n", typed), std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("Minimum_Size_Limit", emptied), std::string::npos) << r.out;
}

TEST(ProbeOptionsScript, MarginsOverAMonitorOfNoSizeStoreNothingAndTheStoreHoldsNoInfinity) {
  test::TempDir dir;
  // It also has to cover both programs: the dump started below must read the same store that the
  // OK wrote.
  test::IsolatedHome home;  // the store this OK writes, read back below
  test::ScopedEnv monitors("ZV_TEST_MONITORS", "1920x1080+0+0,0x0+1920+0");
  const auto r = Probe({"options", "--page", "200", "--script",
                        Script(dir, "check CheckBox_FoldBackEnabled true\n"
                                    "select ComboBox_SelectFoldbackMonitor Monitor 2 (Secondary)\n"
                                    "set SpinEdit_FoldbackMarginLeft 20\n"
                                    "set SpinEdit_FoldbackMarginTop 10\n"
                                    "ok\n")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out.find("FoldBack_Screen_Margins/"), std::string::npos) << "nothing stored\n" << r.out;
  const auto dump = test::RunProbe("zvprobe-settings-store", {"dump"});
  ASSERT_EQ(dump.exit_code, 0) << dump.err;
  // Shows that the OK really saved; without it an empty store would pass the search for
  // infinities.
  EXPECT_NE(dump.out.find("C/FoldBack_Output_Monitor/Monitor_Number: "), std::string::npos) << "OK saved\n"
                                                                                          << dump.out;
  EXPECT_TRUE(Has(dump.out, "C/FoldBack_Screen_Margins/Left: float 0")) << dump.out;
  std::istringstream lines(dump.out);
  // Looks at the end of each line, where the dump prints the value. The leading space keeps a word
  // that merely ends in these letters from matching. The length is compared first because the
  // subtraction is unsigned and would wrap on a shorter line, making compare throw.
  for (std::string line; std::getline(lines, line);)
    for (const char* bad : {" inf", " -inf", " nan", " -nan"})
      EXPECT_FALSE(line.size() >= std::strlen(bad) && line.compare(line.size() - std::strlen(bad), std::string::npos, bad) == 0)
          << line;
}

}  // namespace
}  // namespace zv
