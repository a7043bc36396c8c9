// The theme picker through zvprobe-libraries pickers over packages the probe
// writes: the popup's rows and height, the slide a click passes, the
// thumbnails, and a save after the picker ran leaving the package's
// presentation rows as they were.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "xvfb.h"
#include "zv_test_support.h"

namespace zv {
namespace {

class PickersProbe : public ::testing::Test {
 protected:
  // A package whose theme list holds the blank theme and N themes of ours.
  std::string Package(int Themes) {
    const std::string file = FDir.file("themes" + std::to_string(Themes) + ".zvpx");
    const test::ProcessResult r =
        test::RunProbe("zvprobe-libraries", {"pickers-fixture", file, std::to_string(Themes)});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    return file;
  }
  std::string Run(const std::string& File, const std::string& Script) {
    const std::string script = FDir.file("script" + std::to_string(++FRuns) + ".txt");
    test::WriteFile(script, Script);
    const test::ProcessResult r = test::RunProbe("zvprobe-libraries", {"pickers", File, script});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    return r.out;
  }
  static std::string Sqlite(const std::string& File, const std::string& Query) {
    FILE* out = popen(("sqlite3 '" + File + "' \"" + Query + "\" 2>&1").c_str(), "r");
    std::string text;
    char buffer[512];
    while (out && std::fgets(buffer, sizeof buffer, out)) text += buffer;
    if (out) pclose(out);
    return text;
  }
  test::TempDir FDir;
  int FRuns = 0;
};

TEST_F(PickersProbe, EightThemesShowSixRowsWithAScrollBarThreeShowThree) {
  const std::string eight = Run(Package(7), "themes\n");
  EXPECT_NE(eight.find("rows: 8\n"), std::string::npos) << eight;
  EXPECT_NE(eight.find("scrollbar: yes"), std::string::npos) << eight;
  int height = 0, row = 0;
  ASSERT_EQ(std::sscanf(eight.substr(eight.find("popup height:")).c_str(), "popup height: %d (row height %d)",
                        &height, &row),
            2)
      << eight;
  // Six rows, the padding and border, and the "More Themes" bar (28).
  EXPECT_EQ(height, 6 * row + 4 + 2 + 28);

  const std::string three = Run(Package(2), "themes\n");
  EXPECT_NE(three.find("rows: 3\n"), std::string::npos) << three;
  EXPECT_NE(three.find("scrollbar: no"), std::string::npos) << three;
  ASSERT_EQ(std::sscanf(three.substr(three.find("popup height:")).c_str(), "popup height: %d (row height %d)",
                        &height, &row),
            2);
  EXPECT_EQ(height, 3 * row + 4 + 2 + 28);
}

TEST_F(PickersProbe, TheThemeInUseIsCheckedAndOnlyThemesWithLayoutsHaveAnArrow) {
  const std::string out = Run(Package(3), "themes layouts\nhover 4\nhover 3\n");
  EXPECT_NE(out.find("row 2: title=\"Theme 1\" active_icon=\"\u2714\" more_icon=\"\u25B6\""), std::string::npos) << out;
  EXPECT_NE(out.find("row 4: title=\"Theme 3\" active_icon=\"\" more_icon=\"\""), std::string::npos) << out;
  // Theme 3 has one layout: no layouts popup; theme 2 lists its two.
  const size_t three = out.find("> hover 3");
  ASSERT_NE(three, std::string::npos);
  EXPECT_EQ(out.substr(0, three).find("layout 1:"), std::string::npos) << out;
  EXPECT_NE(out.find("layout 1: title=\"Layout A\"", three), std::string::npos) << out;
  EXPECT_NE(out.find("layout 2: title=\"Layout B\"", three), std::string::npos) << out;
}

TEST_F(PickersProbe, AClickPassesTheContentLayoutElseTheFirst) {
  const std::string out = Run(Package(3), "themes layouts\nclick 2\nclick 3\nclick 4\n");
  const size_t two = out.find("> click 2"), three = out.find("> click 3"), four = out.find("> click 4");
  ASSERT_TRUE(two != std::string::npos && three != std::string::npos && four != std::string::npos) << out;
  EXPECT_NE(out.substr(two, three - two).find("select: uid=CONTENT"), std::string::npos) << out;
  EXPECT_NE(out.substr(three, four - three).find("select: uid=LAYOUT-A"), std::string::npos) << out;
  EXPECT_NE(out.substr(four).find("select: uid=CONTENT"), std::string::npos) << out;
}

// Rendered on the software device through a thumbnail builder, each theme
// (and each slide of a theme's layouts) gets its picture at the list's size
// (4:3, 192 high) stored into it.
TEST_F(PickersProbe, EveryThemeGetsItsThumbnailAtTheListsSize) {
  const std::string file = Package(2);
  const std::string script = FDir.file("thumbs.txt");
  test::WriteFile(script, "themes layouts\nthumbs " + FDir.file("thumbs") + "\nhover 3\nlayout-thumbs " +
                              FDir.file("layouts") + "\n");
  const test::ProcessResult r = test::RunProbe("zvprobe-libraries", {"pickers", file, script, "--thumbs"});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  const size_t layouts = r.out.find("> layout-thumbs");
  ASSERT_NE(layouts, std::string::npos) << r.out;
  for (int i = 1; i <= 3; ++i)
    EXPECT_NE(r.out.substr(0, layouts).find("thumb: " + std::to_string(i) + " made 256x192"), std::string::npos)
        << r.out;
  // The layouts popup renders its theme's two slides through the same builder.
  for (int i = 1; i <= 2; ++i)
    EXPECT_NE(r.out.find("thumb: " + std::to_string(i) + " made 256x192", layouts), std::string::npos) << r.out;
}

TEST_F(PickersProbe, ASaveAfterThePickerKeepsThePresentationRows) {
  if (!test::HasCommand("sqlite3")) GTEST_SKIP() << "no sqlite3";
  const std::string file = Package(7);
  const std::string query =
      "select rowid, presentation_uid, presentation_rev_uid, presentation_type, title, group_level, order_index "
      "from presentation order by rowid";
  const std::string before = Sqlite(file, query);
  ASSERT_NE(before.find("THEME-7"), std::string::npos) << before;
  const std::string out = Run(file, "dbids\nthemes layouts\nhover 3\nclick 5\ndbids\nsave\n");
  const size_t first = out.find("dbids: "), second = out.find("dbids: ", first + 1);
  ASSERT_NE(second, std::string::npos) << out;
  EXPECT_EQ(out.substr(first, out.find('\n', first) - first), out.substr(second, out.find('\n', second) - second));
  EXPECT_EQ(Sqlite(file, query), before);
}

}  // namespace
}  // namespace zv
