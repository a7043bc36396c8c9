// The search and locate bars of the resource tabs in the program itself, on
// an X server of the test's own, on a fixture profile with three songs and
// two pictures, in each interface mode: a title typed into the song bar's
// locator picks that song in the song list, Enter on a song in the list
// hands the focus to that locator, and a word typed into the media bar's
// search edit narrows the media list to the matching picture until Escape
// empties the search again.
#include <gtest/gtest.h>

#include <QImage>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "program_x.h"
#include "xvfb.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using test::Program;
using test::Started;
using test::StatusWhen;
using test::Value;

std::string AnyStatus() {
  return StatusWhen([](const std::string&) { return true; });
}

void Xdotool(std::vector<std::string> Args) {
  Args.insert(Args.begin(), "/usr/bin/xdotool");
  ASSERT_EQ(test::RunProcess(Args).exit_code, 0);
}

// A left click a little inside the field of a search bar's status
// ("mode \"text\" WxH+X+Y shown ...").
void ClickIntoBar(const std::string& Bar) {
  const size_t plus = Bar.find('+', Bar.find('"', Bar.find('"') + 1));
  ASSERT_NE(plus, std::string::npos) << Bar;
  const size_t second = Bar.find('+', plus + 1);
  ASSERT_NE(second, std::string::npos) << Bar;
  const int x = std::stoi(Bar.substr(plus + 1)) + 20;
  const int y = std::stoi(Bar.substr(second + 1)) + 8;
  Xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
}

// The Nth (from 1) "x,y" of a "x,y;x,y;..." value as xdotool's two words.
std::vector<std::string> Centre(const std::string& Centres, int N) {
  size_t from = 0;
  for (int i = 1; i < N && from != std::string::npos; ++i) {
    from = Centres.find(';', from);
    if (from != std::string::npos) ++from;
  }
  if (from == std::string::npos) return {};
  const std::string at = Centres.substr(from, Centres.find(';', from) - from);
  const size_t comma = at.find(',');
  if (comma == std::string::npos) return {};
  return {at.substr(0, comma), at.substr(comma + 1)};
}

class SearchBarsX : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    if (!test::HasCommand("xdotool")) GTEST_SKIP() << "no xdotool";
    FServer = std::make_unique<test::XvfbServer>(std::vector<std::string>{}, "3840x1080x24");
    if (!FServer->Ok()) GTEST_SKIP() << "no Xvfb";
    FEnv = test::ProgramEnvironment(FHome.path(), FServer->Display());
    // Two pictures the media library finds at the first start.
    for (const char* name : {"dawn.png", "harvest.png"}) {
      QImage picture(16, 9, QImage::Format_RGB32);
      picture.fill(Qt::darkBlue);
      ASSERT_TRUE(picture.save(QString::fromStdString(FHome.file(name)), "PNG"));
    }
    const std::string songs = test::SourceRoot() + "/render/tests/data/";
    const std::string home = FHome.file("fixture");
    const test::ProcessResult made = test::RunProbe(
        "zvprobe-app",
        {"fixture", home, "Test", songs + "first-song.rtf", songs + "second-song.rtf",
         songs + "third-song.rtf", "--schedule", FHome.file("unused.zvsx"), "--output-monitor", "2", "--mode",
         std::to_string(GetParam()), "--media", FHome.file("dawn.png"), FHome.file("harvest.png")});
    ASSERT_EQ(made.exit_code, 0) << made.out << made.err;
    test::UseFixtureHome(home, FFixtureEnv);
  }
  void TearDown() override {
    while (!FFixtureEnv.empty()) FFixtureEnv.pop_back();
  }
  test::TempDir FHome;
  std::unique_ptr<test::XvfbServer> FServer;
  std::vector<test::ScopedEnv> FEnv;
  std::vector<std::unique_ptr<test::ScopedEnv>> FFixtureEnv;
};

TEST_P(SearchBarsX, TheSongBarLocatesASongAndTheMediaBarNarrowsTheMediaList) {
  Started program({Program(), "ProfileName=Test"});
  const std::string mode = std::to_string(GetParam());
  const std::string ready = StatusWhen([&](const std::string& s) {
    return Value(s, "mode") == mode && Value(s, "songs") == "3" && Value(s, "tab") == "0" &&
           Value(s, "search_bar_song").find(" shown") != std::string::npos &&
           Value(s, "tab_buttons").find(';') != std::string::npos;
  });
  ASSERT_FALSE(ready.empty()) << "the songs tab shows its three songs and its bar:\n" << AnyStatus();
  EXPECT_EQ(Value(ready, "search_bar_song").rfind("locate ", 0), 0u) << "the song bar locates";
  EXPECT_EQ(Value(ready, "search_bar_media").rfind("search ", 0), 0u) << "the media bar searches";

  ClickIntoBar(Value(ready, "search_bar_song"));
  ASSERT_FALSE(StatusWhen([](const std::string& s) {
                 return Value(s, "search_bar_song").find(" focused") != std::string::npos;
               }).empty())
      << AnyStatus();
  Xdotool({"type", "--delay", "100", "thi"});
  const std::string located =
      StatusWhen([](const std::string& s) { return Value(s, "song_focused") == "third-song"; });
  ASSERT_FALSE(located.empty()) << "\"thi\" in the song bar picks \"third-song\":\n" << AnyStatus();
  EXPECT_EQ(Value(located, "songs"), "3") << "locating keeps every song in the list";
  EXPECT_EQ(Value(located, "search_bar_song").rfind("locate \"third-song\"", 0), 0u)
      << Value(located, "search_bar_song");

  // Enter on a song in the list puts it into the schedule (the output is
  // hidden) and hands the focus to the song bar's locator for the next one.
  const std::vector<std::string> second = Centre(Value(located, "song_rows"), 2);
  ASSERT_EQ(second.size(), 2u) << Value(located, "song_rows");
  Xdotool({"mousemove", second[0], second[1], "click", "1"});
  ASSERT_FALSE(StatusWhen([](const std::string& s) {
                 return Value(s, "focus") == "SongSelector" && Value(s, "song_focused") == "second-song";
               }).empty())
      << AnyStatus();
  Xdotool({"key", "Return"});
  ASSERT_FALSE(StatusWhen([](const std::string& s) {
                 return Value(s, "items") == "1" &&
                        Value(s, "search_bar_song").find(" focused") != std::string::npos;
               }).empty())
      << "Enter adds the song and the song locator takes the focus:\n"
      << AnyStatus();

  const std::vector<std::string> media = Centre(Value(ready, "tab_buttons"), 3);
  ASSERT_EQ(media.size(), 2u) << Value(ready, "tab_buttons");
  Xdotool({"mousemove", media[0], media[1], "click", "1"});
  const std::string tree = StatusWhen([](const std::string& s) {
    return Value(s, "tab") == "2" && !Centre(Value(s, "media_library_rows"), 3).empty();
  });
  ASSERT_FALSE(tree.empty()) << "the media tab shows its kinds:\n" << AnyStatus();
  // The third row of the tree: the pictures.
  const std::vector<std::string> pictures = Centre(Value(tree, "media_library_rows"), 3);
  Xdotool({"mousemove", pictures[0], pictures[1], "click", "1"});
  const std::string shown = StatusWhen([](const std::string& s) {
    return Value(s, "media") == "2" && Value(s, "search_bar_media").find(" shown") != std::string::npos;
  });
  ASSERT_FALSE(shown.empty()) << "the pictures list holds both pictures under its bar:\n" << AnyStatus();
  ClickIntoBar(Value(shown, "search_bar_media"));
  ASSERT_FALSE(StatusWhen([](const std::string& s) {
                 return Value(s, "search_bar_media").find(" focused") != std::string::npos;
               }).empty())
      << AnyStatus();
  Xdotool({"type", "--delay", "100", "harv"});
  ASSERT_FALSE(StatusWhen([](const std::string& s) {
                 return Value(s, "media") == "1" &&
                        Value(s, "search_bar_media").rfind("search \"harv\"", 0) == 0;
               }).empty())
      << "\"harv\" narrows the media list to the one picture:\n"
      << AnyStatus();
  Xdotool({"key", "Escape"});
  ASSERT_FALSE(StatusWhen([](const std::string& s) {
                 return Value(s, "media") == "2" && Value(s, "search_bar_media").rfind("search \"\"", 0) == 0;
               }).empty())
      << "Escape empties the search and the list shows both again:\n"
      << AnyStatus();
}

// The modes a user picks in the View menu (the contiguous schedule is the
// stacked mode's own switch).
const char* const kModeNames[] = {"SideBySide", "ResourcePreview", "Stacked"};

INSTANTIATE_TEST_SUITE_P(Modes, SearchBarsX, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& Info) {
                           return std::string(kModeNames[Info.param]);
                         });

}  // namespace
}  // namespace zv
