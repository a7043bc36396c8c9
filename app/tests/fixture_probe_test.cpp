// The fixture probe: a home folder with a profile of the given songs, a
// schedule of them and the output settings, all below that home.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "zv_test_support.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& File) {
  std::ifstream in(File, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The one file of that name below Folder ("" when there is none).
fs::path FindFile(const fs::path& Folder, const std::string& Name) {
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Folder))
    if (entry.path().filename() == Name) return entry.path();
  return {};
}

// The INI section's lines up to the next section.
std::string Section(const std::string& Ini, const std::string& Name) {
  const size_t start = Ini.find("[" + Name + "]");
  if (start == std::string::npos) return {};
  const size_t end = Ini.find("\n[", start + 1);
  std::string text = Ini.substr(start, end == std::string::npos ? std::string::npos : end - start);
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

// The rows (sqlite3's text) of SQL run on the schedule's database,
// unpacked into Folder.
std::string ScheduleRows(const std::string& Schedule, const std::string& Folder, const std::string& SQL) {
  if (!fs::exists(Folder + "/main.db") &&
      test::RunProcess({"/usr/bin/unzip", "-q", Schedule, "main.db", "-d", Folder}).exit_code != 0)
    return "<not unpacked>";
  return test::RunProcess({"/usr/bin/sqlite3", Folder + "/main.db", SQL}).out;
}

constexpr const char* kTitlesInOrder = "SELECT title FROM presentation WHERE group_level=0 ORDER BY order_index";

TEST(FixtureProbe, MakesTheProfileSongsScheduleAndSettingsBelowItsHome) {
  test::TempDir dir;
  const std::string home = dir.path() + "/home";
  const std::string common = dir.path() + "/machine";
  test::ScopedEnv machine("ZV_COMMON_APPDATA", common);
  const std::string grace = dir.file("Grace.rtf"), vision = dir.file("Vision.rtf");
  std::ofstream(grace) << "{\\rtf1\\ansi Amazing grace\\par How sweet the sound\\par}";
  std::ofstream(vision) << "{\\rtf1\\ansi Be thou my vision\\par}";
  const std::string schedule = dir.file("Evening.zvsx");
  const test::ProcessResult r =
      test::RunProbe("zvprobe-app", {"fixture", home, "Test", grace, vision, "--schedule", schedule,
                                     "--output-monitor", "2", "--mode", "2", "--show-live"});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(test::ProbeValue(r.out, "env"), "HOME=" + home + " ZV_COMMON_APPDATA=" + common);
  EXPECT_EQ(test::ProbeValue(r.out, "songs"), "2");

  // The profile names its library below the home.
  const fs::path profile = FindFile(common, "Test.zvp");
  ASSERT_FALSE(profile.empty());
  EXPECT_NE(ReadAll(profile).find(home + "/profiles/Test/"), std::string::npos);
  // The library lies where the program reads it.
  EXPECT_TRUE(fs::exists(home + "/profiles/Test/v6.1/Databases/Data/Songs.db"));

  // The schedule holds the two songs in the order given.
  EXPECT_EQ(ScheduleRows(schedule, dir.file("unpacked"), kTitlesInOrder), "Grace\nVision\n");

  // The live output's monitor is a computer setting, the mode and the
  // show-live choice user settings.
  const fs::path computer = FindFile(common, "ComputerSettings.ini");
  ASSERT_FALSE(computer.empty());
  EXPECT_NE(Section(ReadAll(computer), "Live_Output_Monitor").find("\nMonitor_Number=2\n"),
            std::string::npos);
  const fs::path user = FindFile(home, "UserSettings.ini");
  ASSERT_FALSE(user.empty());
  const std::string settings = Section(ReadAll(user), "User_Settings");
  EXPECT_NE(settings.find("\nInterfaceMode=2\n"), std::string::npos) << settings;
  EXPECT_NE(settings.find("\nShow_Live_On_Startup=1\n"), std::string::npos) << settings;

  // A home already in use is refused, so nothing of it is overwritten.
  const test::ProcessResult again = test::RunProbe(
      "zvprobe-app", {"fixture", home, "Test", grace, "--schedule", schedule, "--output-monitor", "1"});
  EXPECT_NE(again.exit_code, 0);
  EXPECT_NE(again.err.find("HOME must be new or empty"), std::string::npos) << again.err;
}

TEST(FixtureProbe, WithoutShowLiveTheOutputsStayHiddenAtStart) {
  // The setting is on unless stored off.
  test::TempDir dir;
  const std::string home = dir.path() + "/home";
  test::ScopedEnv machine("ZV_COMMON_APPDATA", dir.path() + "/machine");
  const std::string song = dir.file("Grace.rtf");
  std::ofstream(song) << "{\\rtf1\\ansi Amazing grace\\par}";
  const test::ProcessResult r = test::RunProbe(
      "zvprobe-app", {"fixture", home, "Test", song, "--schedule", dir.file("s.zvsx"), "--output-monitor", "2"});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  const fs::path user = FindFile(home, "UserSettings.ini");
  ASSERT_FALSE(user.empty());
  const std::string settings = Section(ReadAll(user), "User_Settings");
  EXPECT_NE(settings.find("\nShow_Live_On_Startup=0\n"), std::string::npos) << settings;
}

// With --web the schedule ends with a web page item (kind 9) showing the
// URL without scroll bars.
TEST(FixtureProbe, WithWebTheScheduleEndsWithTheWebPage) {
  test::TempDir dir;
  const std::string home = dir.path() + "/home";
  test::ScopedEnv machine("ZV_COMMON_APPDATA", dir.path() + "/machine");
  const std::string song = dir.file("Grace.rtf");
  std::ofstream(song) << "{\\rtf1\\ansi Amazing grace\\par}";
  const std::string schedule = dir.file("s.zvsx");
  const test::ProcessResult r =
      test::RunProbe("zvprobe-app", {"fixture", home, "Test", song, "--schedule", schedule, "--output-monitor", "2",
                                     "--web", "http://127.0.0.1:9/notices"});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(test::ProbeValue(r.out, "web"), "http://127.0.0.1:9/notices");
  const std::string unpacked = dir.file("unpacked");
  EXPECT_EQ(ScheduleRows(schedule, unpacked, kTitlesInOrder), "Grace\nweb-page\n");
  // The tables' texts compare in the program's collation, which sqlite3
  // lacks: nothing is looked up by text.
  EXPECT_EQ(ScheduleRows(schedule, unpacked,
                         "SELECT presentation_type FROM presentation WHERE group_level=0 ORDER BY order_index"),
            "6\n9\n");
  EXPECT_EQ(ScheduleRows(schedule, unpacked, "SELECT url, remove_scroll_bars FROM resource_web"),
            "http://127.0.0.1:9/notices|1\n");
}

TEST(FixtureProbe, RefusesMissingArgumentsAndSongFiles) {
  test::TempDir dir;
  const std::string song = dir.file("Grace.rtf");
  std::ofstream(song) << "{\\rtf1\\ansi Grace\\par}";
  const std::vector<std::vector<std::string>> bad = {
      {"fixture", dir.file("h1"), "Test", song, "--output-monitor", "2"},
      {"fixture", dir.file("h2"), "Test", song, "--schedule", dir.file("s.zvsx")},
      {"fixture", dir.file("h3"), "Test", dir.file("none.rtf"), "--schedule", dir.file("s.zvsx"),
       "--output-monitor", "2"},
      {"fixture", dir.file("h4"), "Test", song, "--schedule", dir.file("s.zvsx"), "--output-monitor", "2",
       "--mode", "7"}};
  for (const std::vector<std::string>& args : bad) {
    const test::ProcessResult r = test::RunProbe("zvprobe-app", args);
    EXPECT_NE(r.exit_code, 0) << args.back();
    EXPECT_FALSE(fs::exists(dir.file("s.zvsx")));
  }
}

}  // namespace
}  // namespace zv
