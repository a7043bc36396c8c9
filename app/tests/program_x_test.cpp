// The program itself on an X server of the test's own with two fake
// monitors side by side: start-up, a second start's hand-over, the
// pre-check without a window, the refusal of a maintenance switch, a
// restart that takes over from an instance that ends, and on a fixture
// profile the live output on the second monitor, a schedule handed over,
// a profile folder without write rights, a schedule item sent live from
// the keyboard, a web item whose page the live output shows, and side by
// side a slide clicked in the live column and a new user's first song
// sent live from a slide picked in the preview with Page Down; and remote
// control switched on in the Remote drop-down, a device paired there that
// moves the live output on, and still paired after a restart; and a
// PowerPoint deck dragged from the desktop onto a new user's schedule that
// goes live as its slides' pictures and steps with the next slide key.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include <QImage>

#include "Platform.X11Present.h"
#include "user_session.h"
#include "xvfb.h"
#include "program_x.h"
#include "zv_loopback_server.h"
#include "zv_test_support.h"


namespace zv {
namespace {

using test::AppProbe;
using test::AsUser;
using test::MainWindow;
using test::Program;
using test::Started;
using test::StatusWhen;
using test::Value;

class ProgramX : public ::testing::Test {
 protected:
  void SetUp() override {
    FServer = std::make_unique<test::XvfbServer>(std::vector<std::string>{}, "3840x1080x24");
    if (!FServer->Ok()) GTEST_SKIP() << "no Xvfb";
    FEnv = test::ProgramEnvironment(FHome.path(), FServer->Display());
  }
  std::string File(const std::string& Name) {
    const std::string path = FHome.file(Name);
    std::ofstream(path) << "x";
    return path;
  }
  void TearDown() override {
    while (!FFixtureEnv.empty()) FFixtureEnv.pop_back();
  }
  // A home made by the fixture probe: profile "Test" with the songs
  // "second-song" and "third-song" and the schedule FSchedule of both,
  // with Options. From here on the program and the probes run on it: its
  // home, the test's machine folder, none of the test's XDG folders.
  void MakeFixture(const std::vector<std::string>& Options) { MakeFixtureOf({"second-song", "third-song"}, Options); }
  // The same with the test data's songs of those titles, in the schedule
  // in that order.
  void MakeFixtureOf(const std::vector<std::string>& Titles, const std::vector<std::string>& Options) {
    FFixtureHome = FHome.file("fixture");
    FSchedule = FHome.file("evening.zvsx");
    const std::string songs = test::SourceRoot() + "/render/tests/data/";
    std::vector<std::string> args{"fixture", FFixtureHome, "Test"};
    for (const std::string& title : Titles) args.push_back(songs + title + ".rtf");
    args.insert(args.end(), {"--schedule", FSchedule});
    args.insert(args.end(), Options.begin(), Options.end());
    const test::ProcessResult made = test::RunProbe("zvprobe-app", args);
    ASSERT_EQ(made.exit_code, 0) << made.out << made.err;
    FFixtureEnv.push_back(std::make_unique<test::ScopedEnv>("HOME", FFixtureHome));
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
      FFixtureEnv.push_back(std::make_unique<test::ScopedEnv>(test::ScopedEnv::Unset(name)));
  }
  test::TempDir FHome;
  std::unique_ptr<test::XvfbServer> FServer;
  std::vector<test::ScopedEnv> FEnv;
  std::string FFixtureHome, FSchedule;
  std::vector<std::unique_ptr<test::ScopedEnv>> FFixtureEnv;
};

// The largest difference of one colour channel between two picture files
// of one size; 256 when they differ in size or one cannot be read.
int LargestChannelDifference(const std::string& A, const std::string& B) {
  return test::LargestChannelDifference(QImage(QString::fromStdString(A)), QImage(QString::fromStdString(B)));
}

// Whether any pixel of the picture is not black.
bool ShowsSomething(const std::string& File) {
  const QImage image = QImage(QString::fromStdString(File)).convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    const auto* p = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((p[x] & 0xFFFFFF) != 0) return true;
  }
  return false;
}

// The status once the schedule opened from the command line shows Items
// items, the schedule list has the keyboard and the live output shows on
// the second monitor; empty when that does not come.
std::string ScheduleReady(const std::string& Items) {
  return StatusWhen([Items](const std::string& s) {
    return Value(s, "items") == Items && Value(s, "focus") == "ScheduleSelector" &&
           Value(s, "output_live") == "1920x1080+1920+0 shown";
  });
}

// Return in the main window sends the schedule's first item ("second-song")
// live at its first slide; false when it does not go live (the status then
// goes to the test's failure: where the keyboard was, what was live).
bool FirstItemLiveByReturn() {
  test::RunProcess({"/usr/bin/xdotool", "windowfocus", "--sync", MainWindow("Zevarinthal - Test"), "key", "Return"});
  if (!StatusWhen([](const std::string& s) {
         return Value(s, "live").find(" \"second-song\" 1 ") != std::string::npos;
       }).empty())
    return true;
  ADD_FAILURE() << "Return sent nothing live; the status:\n" << StatusWhen([](const std::string&) { return true; });
  return false;
}

// What the second monitor showed while it was watched.
struct TSecondMonitor {
  int Difference = 256;  // of the last picture from the expected one
  bool Something = false;  // some picture was not all black
  long long Ms = -1;  // from the start to the first matching picture
};

// Takes pictures of the second monitor (into Shown) until one equals
// Painted within 2 per channel, for at most 20 s from From. What a user
// sees within 3 s is the program's goal; a machine busy with other tests
// may take longer, which is no fault of the program, so the time taken is
// measured, not asserted.
TSecondMonitor WatchSecondMonitor(const std::string& Painted, const std::string& Shown,
                                  std::chrono::steady_clock::time_point From) {
  TSecondMonitor seen;
  while (seen.Difference > 2 && std::chrono::steady_clock::now() - From < std::chrono::seconds(20)) {
    if (test::RunProcess({"/usr/bin/import", "-window", "root", "-crop", "1920x1080+1920+0", Shown}).exit_code != 0)
      break;
    seen.Difference = LargestChannelDifference(Shown, Painted);
    seen.Something = seen.Something || ShowsSomething(Shown);
    if (seen.Difference <= 2)
      seen.Ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - From).count();
  }
  return seen;
}

// The Nth (from 1) of a status line's "x,y;x,y;..." centres as xdotool's
// two words; empty when the line has fewer.
std::vector<std::string> Centre(const std::string& Centres, int N) {
  std::istringstream in(Centres);
  std::string at;
  for (int i = 0; i < N; ++i)
    if (!std::getline(in, at, ';')) return {};
  const size_t comma = at.find(',');
  if (comma == std::string::npos) return {};
  return {at.substr(0, comma), at.substr(comma + 1, at.find(' ') - comma - 1)};
}

int CentreCount(const std::string& Centres) {
  return Centres.empty() ? 0 : int(std::count(Centres.begin(), Centres.end(), ';')) + 1;
}

// A left click at the Nth centre of a status line, as a user's mouse.
void ClickAt(const std::string& Centres, int N) {
  std::vector<std::string> args{"/usr/bin/xdotool", "mousemove"};
  const std::vector<std::string> at = Centre(Centres, N);
  ASSERT_EQ(at.size(), 2u) << "no centre " << N << " in \"" << Centres << "\"";
  args.insert(args.end(), at.begin(), at.end());
  args.insert(args.end(), {"click", "1"});
  ASSERT_EQ(test::RunProcess(args).exit_code, 0);
}

// Hands the folder and everything below it to the user.
void GiveTo(const std::string& Folder, const passwd& User) {
  ASSERT_EQ(lchown(Folder.c_str(), User.pw_uid, User.pw_gid), 0) << Folder;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(Folder))
    ASSERT_EQ(lchown(entry.path().c_str(), User.pw_uid, User.pw_gid), 0) << entry.path();
}

TEST_F(ProgramX, StartsWithItsCaptionAndKeepsTheSplashASecond) {
  Started first({Program(), "ProfileName=Test"});
  const std::string status = StatusWhen([](const std::string& s) { return Value(s, "splash_open") == "false"; });
  ASSERT_FALSE(status.empty());
  // No profile of that name exists here: the caption names none and the
  // background shows.
  EXPECT_EQ(Value(status, "caption"), "Zevarinthal");
  EXPECT_GE(std::stoll(Value(status, "splash_ms")), 1000);
  EXPECT_EQ(Value(status, "working_area"), "false");
  EXPECT_EQ(Value(status, "menus"), "File,Profiles,Help");
}

TEST_F(ProgramX, AProfileNamedOnTheCommandLineLoadsThroughTheDataCheck) {
  const std::string data = FHome.path() + "/profile-data/";
  std::filesystem::create_directories(data);
  const test::ProcessResult made =
      test::RunProcess({test::BinDir() + "/zvprobe-storage", "profile", "create", "Test", data, "Test"});
  ASSERT_EQ(made.exit_code, 0) << made.err;
  Started first({Program(), "ProfileName=Test"});
  const std::string status =
      StatusWhen([](const std::string& s) { return Value(s, "caption") == "Zevarinthal - Test"; });
  ASSERT_FALSE(status.empty()) << "the profile's data was checked, made and loaded";
  EXPECT_EQ(Value(status, "working_area"), "true");
}

TEST_F(ProgramX, ASecondStartHandsItsFileOverAndEnds) {
  Started first({Program()});
  ASSERT_FALSE(StatusWhen([](const std::string&) { return true; }).empty());
  const std::string file = File("service.zvs");
  Started second({Program(), FHome.file("missing.zvs"), file});
  EXPECT_EQ(second.Wait(30000), 0);
  const std::string status =
      StatusWhen([&](const std::string& s) { return Value(s, "command_line_file") == file; });
  EXPECT_FALSE(status.empty());
  EXPECT_EQ(Value(status, "pid"), std::to_string(first.Pid()));
}

// Off for now: a hidden output keeps the 1 x 1 size it was mapped with
// before placement (its window and its frame's output size); only its place
// is the second monitor's. Shown, it takes the monitor's size.
TEST_F(ProgramX, AFixtureOnTheSecondMonitorPlacesTheHiddenLiveOutputThere) {
  MakeFixture({"--output-monitor", "2"});
  Started first({Program(), "ProfileName=Test"});
  const std::string status = StatusWhen([](const std::string& s) {
    return Value(s, "splash_open") == "false" && Value(s, "output_live") != "<missing>";
  });
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(Value(status, "caption"), "Zevarinthal - Test");
  EXPECT_GE(std::stoll(Value(status, "splash_ms")), 1000);
  EXPECT_EQ(Value(status, "output_live"), "1920x1080+1920+0 hidden");
}

TEST_F(ProgramX, ASecondStartWithAScheduleEndsAtOnceAndTheFirstOpensIt) {
  MakeFixture({"--output-monitor", "2"});
  Started first({Program(), "ProfileName=Test"});
  ASSERT_FALSE(
      StatusWhen([](const std::string& s) { return Value(s, "caption") == "Zevarinthal - Test"; }).empty());
  Started second({Program(), FSchedule});
  // The bound only tells a second start that hands over and ends from one
  // that stays (how fast it ends is no test's business: loading the web
  // engine's libraries alone can take a second on a busy machine).
  EXPECT_EQ(second.Wait(30000), 0) << "the hand-over ends the second start";
  // The list reads its rows after it named the file: both are waited for.
  const std::string status = StatusWhen(
      [&](const std::string& s) { return Value(s, "schedule") == FSchedule && Value(s, "items") == "2"; });
  ASSERT_FALSE(status.empty()) << "the first instance opens the schedule with its two items";
  EXPECT_EQ(Value(status, "pid"), std::to_string(first.Pid()));
}

TEST_F(ProgramX, AProfileFolderWithoutWriteRightsLeavesTheBackgroundWithAWarning) {
  if (!test::HasCommand("xdotool")) GTEST_SKIP() << "no xdotool";
  const passwd* nobody = getpwnam("nobody");
  if (!nobody || geteuid() != 0 || !test::HasCommand("setpriv"))
    GTEST_SKIP() << "needs root and setpriv to start the program as nobody";
  MakeFixture({"--output-monitor", "2"});
  // Everything is the user's but the profile's data folder, which only
  // root may write.
  std::filesystem::permissions(FHome.path(), std::filesystem::perms::owner_all | std::filesystem::perms::group_exec |
                                                 std::filesystem::perms::others_exec);
  for (const char* folder : {"fixture", "common", "runtime"}) GiveTo(FHome.file(folder), *nobody);
  const std::string data = FFixtureHome + "/profiles/Test";
  ASSERT_EQ(lchown(data.c_str(), 0, 0), 0);
  std::filesystem::permissions(data, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                         std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                         std::filesystem::perms::others_exec);
  Started first(AsUser(*nobody, {Program(), "ProfileName=Test"}));
  const std::string box = MainWindow("Warning");
  const std::string status = StatusWhen([](const std::string&) { return true; }, nobody);
  const std::vector<std::string> shown{"/usr/bin/xdotool", "search", "--onlyvisible", "--name",
                                       ".",                "getwindowname", "%@"};
  ASSERT_FALSE(box.empty()) << "the folder-rights warning shows; windows:\n"
                            << test::RunProcess(shown).out << "status:\n"
                            << status;
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(Value(status, "caption"), "Zevarinthal") << status;
  EXPECT_EQ(Value(status, "working_area"), "false") << status;
  EXPECT_EQ(Value(status, "menus"), "File,Profiles,Help") << status;
  test::RunProcess({"/usr/bin/xdotool", "windowactivate", "--sync", box, "key", "Return"});
}

TEST_F(ProgramX, DownAndReturnInTheScheduleListSendTheSecondSongLive) {
  if (!test::HasCommand("xdotool")) GTEST_SKIP() << "no xdotool";
  MakeFixture({"--output-monitor", "2", "--mode", "2", "--show-live"});
  Started first({Program(), "ProfileName=Test", FSchedule});
  // The schedule opened from the command line has the keyboard once the
  // window is active.
  const std::string ready = ScheduleReady("2");
  ASSERT_FALSE(ready.empty());
  const std::string window = MainWindow("Zevarinthal - Test");
  ASSERT_FALSE(window.empty());
  test::RunProcess({"/usr/bin/xdotool", "windowfocus", "--sync", window, "key", "Down", "Return"});
  const std::string status = StatusWhen(
      [](const std::string& s) { return Value(s, "live").find(" \"third-song\" 1 none") != std::string::npos; });
  ASSERT_FALSE(status.empty()) << "the second item goes live at its first slide and is painted";
  if (!test::HasCommand("import")) return;
  // Its words reach the output's window on the second monitor (they follow
  // the slide's first frame).
  const std::string shown = FHome.file("shown.png");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  bool words = false;
  while (!words && std::chrono::steady_clock::now() < deadline) {
    ASSERT_EQ(test::RunProcess({"/usr/bin/import", "-window", "root", "-crop", "1920x1080+1920+0", shown}).exit_code,
              0);
    words = ShowsSomething(shown);
  }
  EXPECT_TRUE(words);
}

// Within 3 s of Down and Return the server's second monitor shows what the
// golive probe paints offscreen for the same item on the same fixture.
TEST_F(ProgramX, TheLiveOutputOnTheServerShowsWhatTheGoLiveProbePaints) {
  if (!test::HasCommand("xdotool") || !test::HasCommand("import")) GTEST_SKIP() << "no xdotool or ImageMagick";
  MakeFixture({"--output-monitor", "2", "--mode", "2", "--show-live"});
  const std::string shown = FHome.file("shown.png"), painted = FHome.file("painted.png");
  // Row 2 is the second item, where Down moves from the first.
  const std::string script = FHome.file("golive.txt");
  std::ofstream(script) << "schedule " << FSchedule << "\nselect 2\nenter\nframe live " << painted << "\n";
  const test::ProcessResult r = test::RunProbe("zvprobe-app", {"golive", FFixtureHome, "Test", script});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  ASSERT_NE(r.out.find(" \"third-song\" 1 none"), std::string::npos) << r.out;
  EXPECT_TRUE(ShowsSomething(painted)) << "the song's words are painted";

  Started first({Program(), "ProfileName=Test", FSchedule});
  ASSERT_FALSE(StatusWhen([](const std::string& s) {
                 return Value(s, "items") == "2" && Value(s, "focus") == "ScheduleSelector";
               }).empty());
  test::RunProcess(
      {"/usr/bin/xdotool", "windowfocus", "--sync", MainWindow("Zevarinthal - Test"), "key", "Down", "Return"});
  const TSecondMonitor seen = WatchSecondMonitor(painted, shown, std::chrono::steady_clock::now());
  EXPECT_LE(seen.Difference, 2) << "the second monitor shows what the probe paints";
  RecordProperty("ms_keys_to_output", std::to_string(seen.Ms));
  EXPECT_NE(StatusWhen([](const std::string&) { return true; }).find(" \"third-song\" 1 "), std::string::npos);
}

// From the library to the live output as an operator goes: the program
// starts on a profile of three songs and no schedule, the second song is
// clicked in the Songs list and added with the resource area's button,
// then Down and Return in the schedule send it live; within 3 s the second
// monitor shows what the golive probe paints for that song.
TEST_F(ProgramX, ALibrarySongAddedToTheScheduleGoesLive) {
  if (!test::HasCommand("xdotool") || !test::HasCommand("import")) GTEST_SKIP() << "no xdotool or ImageMagick";
  const std::string songs = test::SourceRoot() + "/render/tests/data/";
  MakeFixture({songs + "first-song.rtf", "--output-monitor", "2", "--mode", "2", "--show-live"});
  // What the probe paints offscreen for the second song at its first slide
  // (the fixture's schedule, which the program is not given, starts with it).
  const std::string shown = FHome.file("shown.png"), painted = FHome.file("painted.png");
  const std::string script = FHome.file("golive.txt");
  std::ofstream(script) << "schedule " << FSchedule << "\nselect 1\nenter\nframe live " << painted << "\n";
  const test::ProcessResult r = test::RunProbe("zvprobe-app", {"golive", FFixtureHome, "Test", script});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  ASSERT_NE(r.out.find(" \"second-song\" 1 "), std::string::npos) << r.out;

  Started first({Program(), "ProfileName=Test"});
  const std::string ready = StatusWhen([](const std::string& s) {
    const std::string rows = Value(s, "song_rows");
    return Value(s, "songs") == "3" && std::count(rows.begin(), rows.end(), ';') == 2 &&
           Value(s, "add_button").find(',') != std::string::npos && Value(s, "ready_ms") != "-1" &&
           Value(s, "output_live") == "1920x1080+1920+0 shown";
  });
  ASSERT_FALSE(ready.empty()) << "the song list shows the library's three songs: "
                              << StatusWhen([](const std::string&) { return true; });
  EXPECT_EQ(Value(ready, "items"), "0");
  EXPECT_GE(std::stoll(Value(ready, "ready_ms")), 0);
  // Sorted by title: first-song, second-song, third-song.
  const std::string rows = Value(ready, "song_rows");
  const size_t one = rows.find(';'), two = rows.find(';', one + 1);
  auto click = [](const std::string& At) {
    test::RunProcess({"/usr/bin/xdotool", "mousemove", At.substr(0, At.find(',')), At.substr(At.find(',') + 1),
                      "click", "1"});
  };
  click(rows.substr(one + 1, two - one - 1));
  click(Value(ready, "add_button"));
  ASSERT_FALSE(StatusWhen([](const std::string& s) { return Value(s, "items") == "1"; }).empty())
      << "the add button puts the selected song into a new schedule";
  // The schedule's one row; Down stays on it.
  const std::string scheduled = StatusWhen([](const std::string& s) { return !Value(s, "schedule_rows").empty(); });
  ASSERT_FALSE(scheduled.empty());
  click(Value(scheduled, "schedule_rows"));
  ASSERT_FALSE(StatusWhen([](const std::string& s) { return Value(s, "focus") == "ScheduleSelector"; }).empty());
  test::RunProcess({"/usr/bin/xdotool", "key", "Down", "Return"});
  const TSecondMonitor seen = WatchSecondMonitor(painted, shown, std::chrono::steady_clock::now());
  EXPECT_TRUE(seen.Something);
  EXPECT_LE(seen.Difference, 2) << "the second monitor shows what the probe paints";
  RecordProperty("ms_keys_to_output", std::to_string(seen.Ms));
  EXPECT_NE(Value(StatusWhen([](const std::string&) { return true; }), "live").find(" \"second-song\" 1 "),
            std::string::npos);
}

// A click on the live output steps to the next slide: within 3 s the
// server's second monitor shows what the golive probe paints offscreen
// after the same click on the same fixture.
TEST_F(ProgramX, AClickOnTheLiveOutputShowsTheNextSlide) {
  if (!test::HasCommand("xdotool") || !test::HasCommand("import")) GTEST_SKIP() << "no xdotool or ImageMagick";
  MakeFixture({"--output-monitor", "2", "--mode", "2", "--show-live"});
  const std::string shown = FHome.file("shown.png"), painted = FHome.file("painted.png"),
                    before = FHome.file("before.png");
  const std::string script = FHome.file("click.txt");
  std::ofstream(script) << "schedule " << FSchedule << "\nselect 1\nenter\nframe live " << before
                        << "\nclick live\nframe live " << painted << "\n";
  const test::ProcessResult r = test::RunProbe("zvprobe-app", {"golive", FFixtureHome, "Test", script});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  ASSERT_NE(r.out.rfind(" \"second-song\" 2 "), std::string::npos) << r.out;
  ASSERT_GT(LargestChannelDifference(before, painted), 2) << "the click repaints the output with the next slide";

  Started first({Program(), "ProfileName=Test", FSchedule});
  ASSERT_FALSE(ScheduleReady("2").empty());
  ASSERT_TRUE(FirstItemLiveByReturn());
  test::RunProcess({"/usr/bin/xdotool", "mousemove", "2880", "540", "click", "1"});
  const TSecondMonitor seen = WatchSecondMonitor(painted, shown, std::chrono::steady_clock::now());
  EXPECT_LE(seen.Difference, 2) << "the second monitor shows what the probe paints";
  RecordProperty("ms_click_to_output", std::to_string(seen.Ms));
  const std::string after = StatusWhen([](const std::string&) { return true; });
  EXPECT_NE(Value(after, "live").find(" \"second-song\" 2 "), std::string::npos) << after;
}

// Over the points: the largest and the smallest of their largest channel
// differences.
int ChannelDifference(uint32_t A, uint32_t B) {
  int d = 0;
  for (int shift = 0; shift < 24; shift += 8) d = std::max(d, std::abs(int((A >> shift) & 0xFF) - int((B >> shift) & 0xFF)));
  return d;
}
int Farthest(const std::vector<uint32_t>& A, const std::vector<uint32_t>& B) {
  int d = 0;
  for (size_t i = 0; i < A.size(); ++i) d = std::max(d, ChannelDifference(A[i], B[i]));
  return d;
}
int Closest(const std::vector<uint32_t>& A, const std::vector<uint32_t>& B) {
  int d = 256;
  for (size_t i = 0; i < A.size(); ++i) d = std::min(d, ChannelDifference(A[i], B[i]));
  return d;
}

// How many times slower the sanitizers make the program, for the waits
// the program's own times set. They slow every frame as much: the default
// style's 500 ms transition can then pass between two readings of the
// output, and there it is made to last 4 s (the global theme's, saved for
// the program).
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr int kSanitizerSlowdown = 6;
constexpr const char* kLongerTransition = "transition-ms 4000\nsave\n";
#else
constexpr int kSanitizerSlowdown = 1;
constexpr const char* kLongerTransition = "";
#endif

// A song whose style's transition is an effect file (".fx", Direct3D 9
// HLSL, one of the render tests' effects) goes live on the second monitor,
// and a click on the output steps it to its next slide through the effect:
// on the software device (its passes drawn on an off-screen GL context) and
// on the GL device alike, pictures taken during the transition show neither
// the old slide nor the new one. The effect takes the uid of the default
// style's transition and a title listed before the default library's.
TEST_F(ProgramX, AnEffectFileTransitionRunsBetweenTheLiveSlidesOnBothDevices) {
  if (!test::HasCommand("xdotool") || !test::HasCommand("import")) GTEST_SKIP() << "no xdotool or ImageMagick";
  MakeFixture({"--output-monitor", "2", "--mode", "2", "--show-live"});
  const std::string folder = FHome.path() + "/common/Halvex/Zevarinthal.v7/Plugins/Transitions";
  std::filesystem::create_directories(folder);
  {
    std::ifstream in(test::SourceRoot() + "/render/context/tests/data/transitions/crossfade.fx");
    std::ofstream out(folder + "/crossfade.fx");
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("/// <uid>", 0) == 0) line = "/// <uid>hxDXBlend</uid>";
      if (line.rfind("/// <title>", 0) == 0) line = "/// <title>A cross-fade through a dip</title>";
      out << line << "\n";
    }
  }
  const std::string before = FHome.file("before.png"), after = FHome.file("after.png"), shown = FHome.file("shown.png");
  const std::string script = FHome.file("click.txt");
  std::ofstream(script) << kLongerTransition << "schedule " << FSchedule << "\nselect 1\nenter\nframe live " << before
                        << "\nclick live\nframe live " << after << "\n";
  const test::ProcessResult r = test::RunProbe("zvprobe-app", {"golive", FFixtureHome, "Test", script});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  ASSERT_GT(LargestChannelDifference(before, after), 2);
  ASSERT_TRUE(std::filesystem::exists(folder + "/crossfade.dfx")) << "the effect compiled";

  // Where the slides differ most: up to 48 points, each a pixel whose
  // colour on the two slides is far apart.
  const QImage first = QImage(QString::fromStdString(before)).convertToFormat(QImage::Format_RGB32),
               second = QImage(QString::fromStdString(after)).convertToFormat(QImage::Format_RGB32);
  std::vector<QPoint> points;
  std::vector<uint32_t> beforeAt, afterAt;
  for (int y = 0; y < first.height() && points.size() < 48; y += 3)
    for (int x = 0; x < first.width() && points.size() < 48; x += 5) {
      const QRgb a = first.pixel(x, y), b = second.pixel(x, y);
      if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 400) {
        points.emplace_back(x, y);
        beforeAt.push_back(a & 0xFFFFFF);
        afterAt.push_back(b & 0xFFFFFF);
      }
    }
  ASSERT_GE(points.size(), 16u);
  auto screen = platform::ThxX11WindowSystem::Connect(FServer->Display());

  for (const char* device : {"soft", "gl"}) {
    SCOPED_TRACE(device);
    test::ScopedEnv chosen("ZV_RENDER_DEVICE", device);
    Started program({Program(), "ProfileName=Test", FSchedule});
    ASSERT_FALSE(ScheduleReady("2").empty());
    ASSERT_TRUE(FirstItemLiveByReturn());
    ASSERT_LE(WatchSecondMonitor(before, shown, std::chrono::steady_clock::now()).Difference, 2);
    const test::ProcessResult found =
        test::RunProcess({"/usr/bin/xdotool", "search", "--onlyvisible", "--name", "^Live Output$"});
    ASSERT_EQ(found.exit_code, 0);
    const platform::NativeWindow live = std::stoull(found.out.substr(0, found.out.find('\n')));
    test::RunProcess({"/usr/bin/xdotool", "mousemove", "2880", "540", "click", "1"});
    // The live output read at the points where the two slides differ most,
    // again and again from the click until it shows the new slide: the
    // readings that match neither slide are the transition's frames.
    int between = 0, difference = 256;
    const auto start = std::chrono::steady_clock::now();
    while (difference > 2 && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
      std::vector<uint32_t> now;
      for (const QPoint& p : points) {
        uint32_t v = 0;
        ASSERT_TRUE(screen->ReadPixel(live, p.x(), p.y(), v));
        now.push_back(v);
      }
      if (Closest(now, afterAt) > 16 && Closest(now, beforeAt) > 16) ++between;
      difference = Farthest(now, afterAt);
    }
    EXPECT_LE(difference, 2) << "the second monitor ends on the next slide";
    EXPECT_GE(between, 1) << "a picture during the transition shows neither slide";
    RecordProperty(std::string("frames_between_") + device, std::to_string(between));
  }
}

// The media start-up registers the video backend: a song whose background
// video cannot be read still goes live with its text, the status names no
// failure, and the output paints it.
TEST_F(ProgramX, ASongWithAnUnreadableVideoBackgroundStillGoesLive) {
  if (!test::HasCommand("xdotool") || !test::HasCommand("import")) GTEST_SKIP() << "no xdotool or ImageMagick";
  MakeFixture({"--output-monitor", "2", "--mode", "2", "--show-live"});
  // The profile's default song background becomes a video, saved with the
  // output settings.
  const std::string video = FHome.file("river.mp4"), script = FHome.file("video.txt");
  std::ofstream(video) << "no decoder reads it";
  std::ofstream(script) << "video-background " << video << "\nsave\n";
  const test::ProcessResult made = test::RunProbe("zvprobe-app", {"golive", FFixtureHome, "Test", script});
  ASSERT_EQ(made.exit_code, 0) << made.out << made.err;

  Started first({Program(), "ProfileName=Test", FSchedule});
  const std::string ready = ScheduleReady("2");
  ASSERT_FALSE(ready.empty());
  ASSERT_EQ(Value(ready, "live").find("\"second-song\""), std::string::npos) << ready;
  test::RunProcess({"/usr/bin/xdotool", "windowfocus", "--sync", MainWindow("Zevarinthal - Test"), "key", "Return"});
  const std::string live =
      StatusWhen([](const std::string& s) { return Value(s, "live").find("\"second-song\"") != std::string::npos; });
  ASSERT_FALSE(live.empty()) << "the song goes live:\n" << StatusWhen([](const std::string&) { return true; });
  EXPECT_EQ(Value(live, "live_failed"), "");
}

// The share of a picture's pixels that Counts.
double PixelShare(const std::string& File, const std::function<bool(QRgb)>& Counts) {
  const QImage image = QImage(QString::fromStdString(File)).convertToFormat(QImage::Format_RGB32);
  if (image.isNull()) return 0;
  int counted = 0;
  for (int y = 0; y < image.height(); ++y) {
    const auto* p = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (Counts(p[x])) ++counted;
  }
  return double(counted) / (image.width() * image.height());
}

// The schedule's third item is a web page on the test's server: sent live
// from the keyboard, the live output's browser (made by the factory the
// program registers) asks the server for the page and shows it over the
// web element's area, the whole output, in place of the item's grey
// snapshot.
TEST_F(ProgramX, AWebItemSentLiveShowsItsPageOnTheLiveOutput) {
  if (!test::HasCommand("xdotool") || !test::HasCommand("import")) GTEST_SKIP() << "no xdotool or ImageMagick";
  test::TzvLoopbackServer server;
  server.Route("/notices", test::TzvRoute{200, "OK", {{"Content-Type", "text/html"}},
                                          "<html><head><title>Notices</title></head>"
                                          "<body style='margin:0;background:#c03090'></body></html>"});
  MakeFixture({"--output-monitor", "2", "--mode", "2", "--show-live", "--web", server.URL("/notices")});
  Started first({Program(), "ProfileName=Test", FSchedule});
  ASSERT_FALSE(ScheduleReady("3").empty());
  EXPECT_TRUE(server.Log().empty()) << "nothing asks for the page before it goes live";
  test::RunProcess(
      {"/usr/bin/xdotool", "windowfocus", "--sync", MainWindow("Zevarinthal - Test"), "key", "Down", "Down", "Return"});
  const std::string live =
      StatusWhen([](const std::string& s) { return Value(s, "live").find("\"web-page\"") != std::string::npos; });
  ASSERT_FALSE(live.empty()) << "the web item goes live:\n" << StatusWhen([](const std::string&) { return true; });
  EXPECT_EQ(Value(live, "live_failed"), "");
  // The output below the browser's tool bar at its top.
  const std::string shown = FHome.file("web.png");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  double share = 0;
  bool asked = false;
  while ((share < 0.99 || !asked) && std::chrono::steady_clock::now() < deadline) {
    const std::vector<std::string> log = server.Log();
    asked = std::find(log.begin(), log.end(), "GET /notices") != log.end();
    ASSERT_EQ(test::RunProcess({"/usr/bin/import", "-window", "root", "-crop", "1920x1000+1920+80", shown}).exit_code,
              0);
    // The page's #c03090, give or take a little in each channel.
    share = PixelShare(shown, [](QRgb p) {
      return std::abs(qRed(p) - 0xc0) <= 8 && std::abs(qGreen(p) - 0x30) <= 8 && std::abs(qBlue(p) - 0x90) <= 8;
    });
  }
  EXPECT_TRUE(asked) << "the program asks the server for the page";
  EXPECT_GE(share, 0.99) << "the page's colour over the web element's area";
}

// The share of a picture's pixels darker than 40 in every channel.
double DarkShare(const std::string& File) {
  return PixelShare(File, [](QRgb p) { return qRed(p) < 40 && qGreen(p) < 40 && qBlue(p) < 40; });
}

// Within 15 s of the start the second row (the third song, not selected)
// shows its slide's picture: the songs' black background (on a sanitizer
// build beside the other test programs, within that many times 15 s).
TEST_F(ProgramX, TheScheduleRowsShowTheirThumbnails) {
  if (!test::HasCommand("import")) GTEST_SKIP() << "no ImageMagick";
  MakeFixture({"--output-monitor", "2"});
  const auto start = std::chrono::steady_clock::now();
  Started first({Program(), "ProfileName=Test", FSchedule});
  const std::string status = StatusWhen([](const std::string& s) {
    const std::string renders = Value(s, "thumbnail_renders");
    return renders != "<missing>" && renders != "0";
  });
  ASSERT_FALSE(status.empty()) << "a row's thumbnail is rendered";
  const std::string row = FHome.file("row.png");
  double dark = 0;
  while (dark < 0.9 && std::chrono::steady_clock::now() - start < std::chrono::seconds(15 * kSanitizerSlowdown)) {
    ASSERT_EQ(test::RunProcess({"/usr/bin/import", "-window", "root", "-crop", "60x30+25+136", row}).exit_code, 0);
    dark = DarkShare(row);
  }
  EXPECT_GE(dark, 0.9) << "the row's thumbnail pixels within " << 15 * kSanitizerSlowdown << " s";
}

// On a monitor of 96 and of 192 pixels per inch every menu of the main
// window stands in its bar.
TEST_F(ProgramX, TheMenusStandInTheBarAtEachDensity) {
  for (const char* dpi : {"96", "192"}) {
    test::XvfbServer server({"-dpi", dpi}, "1920x1080x24");
    if (!server.Ok()) GTEST_SKIP() << "no Xvfb";
    test::ScopedEnv display("DISPLAY", server.Display());
    test::ScopedEnv monitors = test::ScopedEnv::Unset("ZV_TEST_MONITORS");
    Started first({Program()});
    const std::string status = StatusWhen([](const std::string& s) { return Value(s, "splash_open") == "false"; });
    ASSERT_FALSE(status.empty()) << dpi;
    EXPECT_EQ(Value(status, "menus_in_bar"), "File,Edit,Live,Profiles,View,Help") << dpi << " dpi";
  }
}

TEST_F(ProgramX, PreCheckEndsWithoutAWindow) {
  // Without a display a window could not even be made.
  test::ScopedEnv noDisplay = test::ScopedEnv::Unset("DISPLAY");
  const test::ProcessResult r = test::RunProcess({Program(), "/precheck"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
}

TEST_F(ProgramX, AMaintenanceSwitchBesideARunningInstanceIsRefusedWithOneWarning) {
  if (!test::HasCommand("xdotool")) GTEST_SKIP() << "no xdotool";
  Started first({Program()});
  ASSERT_FALSE(StatusWhen([](const std::string&) { return true; }).empty());
  Started second({Program(), "/RebuildSongKeys", "/ConvertDatabase"});
  const test::ProcessResult found =
      test::RunProcess({"/usr/bin/timeout", "15", "/usr/bin/xdotool", "search", "--sync", "--onlyvisible", "--name", "^Warning$"});
  ASSERT_EQ(found.exit_code, 0);
  std::istringstream windows(found.out);
  std::vector<std::string> ids;
  for (std::string id; windows >> id;) ids.push_back(id);
  EXPECT_EQ(ids.size(), 1u);
  EXPECT_EQ(second.Wait(200), -1);  // the box waits for its answer
  test::RunProcess({"/usr/bin/xdotool", "windowactivate", "--sync", ids.front(), "key", "Return"});
  test::RunProcess({"/usr/bin/xdotool", "key", "--window", ids.front(), "Return"});
  EXPECT_EQ(second.Wait(10000), 0);
  EXPECT_EQ(Value(StatusWhen([](const std::string&) { return true; }), "command_line_file"), "");
}

TEST_F(ProgramX, RestartTakesOverFromAnInstanceThatEnds) {
  auto first = std::make_unique<Started>(std::vector<std::string>{Program()});
  ASSERT_FALSE(StatusWhen([](const std::string&) { return true; }).empty());
  Started restarting({Program(), "/Restart"});
  first->End();
  const std::string status = StatusWhen(
      [&](const std::string& s) { return Value(s, "pid") == std::to_string(restarting.Pid()); });
  EXPECT_FALSE(status.empty());
}

TEST_F(ProgramX, MissingSQLiteShowsAnErrorBoxAndEndsWithOne) {
  if (!test::HasCommand("xdotool")) GTEST_SKIP() << "no xdotool";
  // A library of that name that cannot load comes first on the search path.
  std::filesystem::create_directories(FHome.file("lib"));
  std::ofstream(FHome.file("lib/libsqlite3.so.0")) << "";
  test::ScopedEnv path("LD_LIBRARY_PATH", FHome.file("lib"));
  Started broken({Program()});
  const test::ProcessResult found =
      test::RunProcess({"/usr/bin/timeout", "15", "/usr/bin/xdotool", "search", "--sync", "--onlyvisible", "--name", "^Error$"});
  ASSERT_EQ(found.exit_code, 0);
  const std::string id = found.out.substr(0, found.out.find('\n'));
  test::RunProcess({"/usr/bin/xdotool", "windowactivate", "--sync", id, "key", "Return"});
  test::RunProcess({"/usr/bin/xdotool", "key", "--window", id, "Return"});
  EXPECT_EQ(broken.Wait(10000), 1);
  // No window of the program was made.
  EXPECT_NE(test::RunProcess({"/usr/bin/xdotool", "search", "--name", "^Zevarinthal"}).exit_code, 0);
}

// The drag below: the sanitizers slow the program and the drag source
// several times over (kSanitizerSlowdown): there the pauses that let a move
// arrive and the drag source's own time are that much longer, and the brief
// hold over a button that much shorter, so that it still ends well inside
// the program's 500 ms.

// An xdotool sleep of Ms milliseconds.
std::string SleepMs(int Ms) { return " sleep " + std::to_string(Ms / 1000.0) + " "; }

// A file dragged from another program and held over the Media tab's button
// opens that tab once the program's hover timer ran out: held 300 ms and
// moved away, the timer is stopped and the tab stays; held, the tab opens.
// The drag comes from the tree-drag-live probe's stand-in for a file
// manager, a window of its own.
TEST_F(ProgramX, AFileHeldOverTheMediaButtonOpensTheTabOnlyOnceTheHoverTimeRanOut) {
  if (!test::HasCommand("xdotool")) GTEST_SKIP() << "no xdotool";
  const std::string songs = test::SourceRoot() + "/render/tests/data/";
  MakeFixture({songs + "first-song.rtf", "--output-monitor", "2", "--mode", "2"});
  Started program({Program(), "ProfileName=Test"});
  const std::string ready = StatusWhen([](const std::string& s) {
    const std::string buttons = Value(s, "tab_buttons");
    return Value(s, "songs") == "3" && std::count(buttons.begin(), buttons.end(), ';') == 4;
  });
  ASSERT_FALSE(ready.empty()) << StatusWhen([](const std::string&) { return true; });
  ASSERT_EQ(Value(ready, "tab"), "0");
  std::string media = Value(ready, "tab_buttons");
  for (int i = 0; i < 2; ++i) media = media.substr(media.find(';') + 1);
  media = media.substr(0, media.find(';'));
  const std::string mediaAt = media.substr(0, media.find(',')) + " " + media.substr(media.find(',') + 1);

  const std::string sourceTimeout = std::to_string(20000 * kSanitizerSlowdown);
  FILE* source = popen(
      (test::BinDir() + "/zvprobe-libraries tree-drag-live media dawn.png --timeout " + sourceTimeout + " 2>&1")
          .c_str(),
      "r");
  ASSERT_NE(source, nullptr);
  std::string text;
  char line[512];
  int x = -1, y = -1;
  while (x < 0 && std::fgets(line, sizeof line, source)) {
    text += line;
    std::sscanf(line, "ready: %d %d", &x, &y);
  }
  ASSERT_GE(x, 0) << text;
  const std::string from = std::to_string(x + 320) + " " + std::to_string(y + 80);
  const std::string away = std::to_string(x + 300) + " " + std::to_string(y + 60);
  auto xdotool = [](const std::string& Words) { return std::system(("/usr/bin/xdotool " + Words).c_str()); };
  // The press starts the drag; held over the button 300 ms, then away.
  const std::string settle = SleepMs(200 * kSanitizerSlowdown);
  ASSERT_EQ(xdotool("mousemove " + from + " mousedown 1" + settle + "mousemove " + away + settle + "mousemove " +
                    mediaAt + SleepMs(300 / kSanitizerSlowdown) + "mousemove " + away + settle),
            0);
  const std::string brief = StatusWhen([](const std::string&) { return true; });
  EXPECT_EQ(Value(brief, "tab"), "0") << brief;
  EXPECT_EQ(Value(brief, "hover_timer"), "idle") << brief;
  // Held: the tab opens while the drag rests on the button.
  ASSERT_EQ(xdotool("mousemove " + mediaAt + " sleep 0.6"), 0);
  const std::string held = StatusWhen([](const std::string& s) { return Value(s, "tab") == "2"; });
  EXPECT_FALSE(held.empty()) << "the Media tab opens: " << StatusWhen([](const std::string&) { return true; });
  xdotool("mousemove " + away + settle + "mouseup 1" + SleepMs(300 * kSanitizerSlowdown) + "key Escape");
  while (std::fgets(line, sizeof line, source)) text += line;
  pclose(source);
}

// Side by side, as an operator runs a prepared service: a click on the
// second schedule row shows that song's three slides in the preview
// column, Return sends it live, and a click on the live column's third
// slide puts that slide on the second monitor as the golive probe paints
// it on the same fixture. The columns show a song in the ledger view, as
// a new profile does.
TEST_F(ProgramX, SideBySideTheLiveColumnsThirdSlideClickedReachesTheSecondMonitor) {
  if (!test::HasCommand("xdotool") || !test::HasCommand("import")) GTEST_SKIP() << "no xdotool or ImageMagick";
  MakeFixtureOf({"first-song", "second-song", "third-song"},
                {"--output-monitor", "2", "--mode", "0", "--show-live"});
  const std::string shown = FHome.file("shown.png"), painted = FHome.file("painted.png");
  const std::string script = FHome.file("golive.txt");
  std::ofstream(script) << "schedule " << FSchedule << "\nselect 2\nenter\nslide 3\nframe live " << painted << "\n";
  const test::ProcessResult r = test::RunProbe("zvprobe-app", {"golive", FFixtureHome, "Test", script});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  ASSERT_NE(r.out.rfind(" \"second-song\" 3 "), std::string::npos) << r.out;
  ASSERT_TRUE(ShowsSomething(painted)) << "the third slide's words are painted";

  Started first({Program(), "ProfileName=Test", FSchedule});
  const std::string ready = StatusWhen([](const std::string& s) {
    return Value(s, "items") == "3" && Value(s, "mode") == "0" && CentreCount(Value(s, "schedule_rows")) == 3 &&
           Value(s, "output_live") == "1920x1080+1920+0 shown";
  });
  ASSERT_FALSE(ready.empty()) << StatusWhen([](const std::string&) { return true; });
  ClickAt(Value(ready, "schedule_rows"), 2);
  const std::string previewed = StatusWhen([](const std::string& s) {
    return Value(s, "focus") == "ScheduleSelector" && Value(s, "preview").rfind("3 \"second-song\" ", 0) == 0 &&
           CentreCount(Value(s, "preview_rows")) == 3;
  });
  ASSERT_FALSE(previewed.empty()) << "the preview column shows the second item's slides:\n"
                                  << StatusWhen([](const std::string&) { return true; });
  EXPECT_EQ(Value(previewed, "live").find("second-song"), std::string::npos) << "a preview sends nothing live";
  test::RunProcess(
      {"/usr/bin/xdotool", "windowfocus", "--sync", MainWindow("Zevarinthal - Test"), "key", "Return"});
  const std::string live = StatusWhen([](const std::string& s) {
    return Value(s, "live").find(" \"second-song\" 1 ") != std::string::npos &&
           CentreCount(Value(s, "live_rows")) == 3;
  });
  ASSERT_FALSE(live.empty()) << "Return sends the previewed item live at its first slide:\n"
                             << StatusWhen([](const std::string&) { return true; });
  ClickAt(Value(live, "live_rows"), 3);
  const auto click = std::chrono::steady_clock::now();
  const std::string third = StatusWhen([](const std::string& s) { return Value(s, "live_slide") == "2"; });
  ASSERT_FALSE(third.empty()) << "the live column selects its third slide:\n"
                              << StatusWhen([](const std::string&) { return true; });
  EXPECT_NE(Value(third, "live").find(" \"second-song\" 3 "), std::string::npos) << third;
  const TSecondMonitor seen = WatchSecondMonitor(painted, shown, click);
  EXPECT_TRUE(seen.Something) << "the second monitor shows the slide";
  EXPECT_LE(seen.Difference, 2) << "the second monitor shows what the probe paints";
  RecordProperty("ms_click_to_output", std::to_string(seen.Ms));
}

// A new user's first song, with clicks and keys only, side by side: the
// Live button shows the output on the second monitor, the second song of
// the Songs list goes into a new schedule with the Add to Schedule button,
// a click selects its schedule row, a click picks its second slide in the
// preview column, and Page Down sends it live from that slide; the second
// monitor then shows what the golive probe paints for slide 2.
TEST_F(ProgramX, ANewUsersSecondSlidePickedInThePreviewGoesLiveWithPageDown) {
  if (!test::HasCommand("xdotool") || !test::HasCommand("import")) GTEST_SKIP() << "no xdotool or ImageMagick";
  MakeFixtureOf({"first-song", "second-song", "third-song"}, {"--output-monitor", "2", "--mode", "0"});
  // The probe's way to the same slide goes through the fixture's schedule
  // (the program is not given it: the user builds one).
  const std::string shown = FHome.file("shown.png"), painted = FHome.file("painted.png");
  const std::string script = FHome.file("golive.txt");
  std::ofstream(script) << "outputs on\nschedule " << FSchedule << "\nselect 2\nenter\nslide 2\nframe live "
                        << painted << "\n";
  const test::ProcessResult r = test::RunProbe("zvprobe-app", {"golive", FFixtureHome, "Test", script});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  ASSERT_NE(r.out.rfind(" \"second-song\" 2 "), std::string::npos) << r.out;
  ASSERT_TRUE(ShowsSomething(painted));

  Started first({Program(), "ProfileName=Test"});
  const std::string ready = StatusWhen([](const std::string& s) {
    const std::string button = Value(s, "live_button");
    return Value(s, "songs") == "3" && CentreCount(Value(s, "song_rows")) == 3 && !Value(s, "add_button").empty() &&
           Value(s, "ready_ms") != "-1" && Value(s, "mode") == "0" && button.size() > 3 &&
           button.substr(button.size() - 3) == " up";
  });
  ASSERT_FALSE(ready.empty()) << StatusWhen([](const std::string&) { return true; });
  EXPECT_EQ(Value(ready, "items"), "0");
  EXPECT_NE(Value(ready, "output_live").find(" hidden"), std::string::npos) << Value(ready, "output_live");
  ClickAt(Value(ready, "live_button"), 1);
  ASSERT_FALSE(StatusWhen([](const std::string& s) {
                 return Value(s, "output_live") == "1920x1080+1920+0 shown";
               }).empty())
      << "the Live button shows the output on the second monitor:\n"
      << StatusWhen([](const std::string&) { return true; });
  // Sorted by title: first-song, second-song, third-song.
  ClickAt(Value(ready, "song_rows"), 2);
  ClickAt(Value(ready, "add_button"), 1);
  const std::string scheduled = StatusWhen([](const std::string& s) {
    return Value(s, "items") == "1" && CentreCount(Value(s, "schedule_rows")) == 1;
  });
  ASSERT_FALSE(scheduled.empty()) << "the add button puts the selected song into a new schedule:\n"
                                  << StatusWhen([](const std::string&) { return true; });
  ClickAt(Value(scheduled, "schedule_rows"), 1);
  const std::string previewed = StatusWhen([](const std::string& s) {
    return Value(s, "focus") == "ScheduleSelector" && Value(s, "preview").rfind("3 \"second-song\" ", 0) == 0 &&
           CentreCount(Value(s, "preview_rows")) == 3;
  });
  ASSERT_FALSE(previewed.empty()) << "the schedule row previews the song's slides:\n"
                                  << StatusWhen([](const std::string&) { return true; });
  ClickAt(Value(previewed, "preview_rows"), 2);
  ASSERT_FALSE(StatusWhen([](const std::string& s) { return Value(s, "preview") == "3 \"second-song\" 1"; }).empty())
      << "the click picks the second slide:\n"
      << StatusWhen([](const std::string&) { return true; });
  EXPECT_EQ(Value(StatusWhen([](const std::string&) { return true; }), "live").find("second-song"),
            std::string::npos)
      << "picking a slide in the preview sends nothing live";
  test::RunProcess({"/usr/bin/xdotool", "key", "Page_Down"});
  const auto key = std::chrono::steady_clock::now();
  const std::string live = StatusWhen([](const std::string& s) {
    return Value(s, "live").find(" \"second-song\" 2 ") != std::string::npos && Value(s, "live_slide") == "1";
  });
  ASSERT_FALSE(live.empty()) << "Page Down sends the song live at its second slide:\n"
                             << StatusWhen([](const std::string&) { return true; });
  const TSecondMonitor seen = WatchSecondMonitor(painted, shown, key);
  EXPECT_TRUE(seen.Something) << "the second monitor shows the slide";
  EXPECT_LE(seen.Difference, 2) << "the second monitor shows what the probe paints";
  RecordProperty("ms_key_to_output", std::to_string(seen.Ms));
}

// The field (from 0) of the remote drop-down's row of the device, as the
// status lists it ("name|state|permission|pair|permission button").
std::string RemoteRowField(const std::string& Rows, const std::string& Name, int Field) {
  std::istringstream rows(Rows);
  for (std::string row; std::getline(rows, row, ';');) {
    std::vector<std::string> fields;
    std::istringstream in(row);
    for (std::string f; std::getline(in, f, '|');) fields.push_back(f);
    if (!fields.empty() && fields[0] == Name) return Field < int(fields.size()) ? fields[size_t(Field)] : "";
  }
  return "<no row>";
}

// The project's remote test client (the remote probe) run on a script of
// lines; what it received.
test::ProcessResult RemoteClient(const std::string& Port, const std::string& Script, const std::string& Lines) {
  std::ofstream(Script) << Lines;
  return test::RunProbe("zvprobe-remote", {"client", Port, Script});
}

// The second monitor's picture now, into File.
void TakeSecondMonitor(const std::string& File) {
  ASSERT_EQ(test::RunProcess({"/usr/bin/import", "-window", "root", "-crop", "1920x1080+1920+0", File}).exit_code, 0);
}

// The schedule's first item goes live at its first slide from the
// keyboard, and its words reach the second monitor (into Shown).
void FirstItemLiveAndShown(const std::string& Shown) {
  ASSERT_TRUE(FirstItemLiveByReturn());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  do TakeSecondMonitor(Shown);
  while (!ShowsSomething(Shown) && std::chrono::steady_clock::now() < deadline);
}

constexpr const char* kPadConnect =
    "{\"action\":\"connect\",\"uid\":\"pad-7f3a\",\"device_name\":\"Worship Pad\",\"device_type\":2}\n";

// A device paired in the remote drop-down drives the live output, and after
// a restart the program serves it at once as paired.
TEST_F(ProgramX, TheRemoteSwitchServesADevicePairedInTheDropDownAndStillPairedAfterARestart) {
  if (!test::HasCommand("xdotool") || !test::HasCommand("import")) GTEST_SKIP() << "no xdotool or ImageMagick";
  MakeFixture({"--output-monitor", "2", "--mode", "2", "--show-live"});
  const std::string before = FHome.file("before.png"), after = FHome.file("after.png");
  std::string port;
  {
    Started first({Program(), "ProfileName=Test", FSchedule});
    const std::string ready = StatusWhen([](const std::string& s) {
      return Value(s, "items") == "2" && Value(s, "output_live") == "1920x1080+1920+0 shown" &&
             !Value(s, "remote_button").empty();
    });
    ASSERT_FALSE(ready.empty());
    EXPECT_EQ(Value(ready, "remote_port"), "0") << "remote control is off in a new profile";
    FirstItemLiveAndShown(before);
    // The Remote button's drop-down, and its switch.
    ClickAt(Value(ready, "remote_button"), 1);
    const std::string popup = StatusWhen([](const std::string& s) { return Value(s, "remote_switch") != "<missing>"; });
    ASSERT_FALSE(popup.empty()) << "the drop-down opens (and the program runs)";
    ClickAt(Value(popup, "remote_switch"), 1);
    const std::string on = StatusWhen([](const std::string& s) {
      return Value(s, "remote_port") != "0" && Value(s, "remote_switch").ends_with(" On");
    });
    ASSERT_FALSE(on.empty()) << StatusWhen([](const std::string&) { return true; });
    port = Value(on, "remote_port");
    // A device that stays connected (it answers every request) until the
    // operator has paired it and let it control the show.
    std::string waiting = kPadConnect;
    for (int i = 0; i < 40; ++i) waiting += "{\"action\":\"heartbeat\"}\nwait 2000\n";
    std::ofstream(FHome.file("waiting.txt")) << waiting;
    Started device({test::BinDir() + "/zvprobe-remote", "client", port, FHome.file("waiting.txt")});
    const std::string listed = StatusWhen([](const std::string& s) {
      return RemoteRowField(Value(s, "remote_rows"), "Worship Pad", 1) == "Not Paired";
    });
    ASSERT_FALSE(listed.empty()) << "the device is listed, not paired\n"
                                 << StatusWhen([](const std::string&) { return true; });
    ClickAt(RemoteRowField(Value(listed, "remote_rows"), "Worship Pad", 3), 1);
    const std::string paired = StatusWhen([](const std::string& s) {
      return RemoteRowField(Value(s, "remote_rows"), "Worship Pad", 1) == "Connected";
    });
    ASSERT_FALSE(paired.empty()) << "the Pair button pairs it";
    EXPECT_EQ(Value(paired, "remote_icon"), "remote_connected");
    ClickAt(RemoteRowField(Value(paired, "remote_rows"), "Worship Pad", 4), 1);
    ASSERT_FALSE(StatusWhen([](const std::string& s) {
                   return RemoteRowField(Value(s, "remote_rows"), "Worship Pad", 2) == "remote";
                 }).empty());
    // Closing the drop-down keeps the pairing.
    test::RunProcess({"/usr/bin/xdotool", "key", "Escape"});
    ASSERT_FALSE(StatusWhen([](const std::string& s) { return Value(s, "remote_switch") == "<missing>"; }).empty());
    device.End();
    const test::ProcessResult next = RemoteClient(
        port, FHome.file("next.txt"),
        std::string(kPadConnect) + "expect paired\nexpect status\n{\"action\":\"nextSlide\"}\n"
                                   "{\"action\":\"heartbeat\"}\nwait 500\n");
    EXPECT_NE(next.out.find("recv: paired"), std::string::npos) << next.out << next.err;
    EXPECT_NE(next.out.find("permissions=1"), std::string::npos) << next.out;
    ASSERT_FALSE(StatusWhen([](const std::string& s) {
                   return Value(s, "live").find(" \"second-song\" 2 ") != std::string::npos;
                 }).empty())
        << "the device's next slide went live";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    do TakeSecondMonitor(after);
    while (LargestChannelDifference(before, after) <= 2 && std::chrono::steady_clock::now() < deadline);
    EXPECT_GT(LargestChannelDifference(before, after), 2) << "the second monitor shows the next slide";
  }
  // The switch and the pairing outlive the program.
  Started second({Program(), "ProfileName=Test", FSchedule});
  const std::string again = StatusWhen([](const std::string& s) {
    return Value(s, "items") == "2" && Value(s, "output_live") == "1920x1080+1920+0 shown" &&
           Value(s, "remote_port") != "0" && Value(s, "remote_port") != "<missing>";
  });
  ASSERT_FALSE(again.empty()) << StatusWhen([](const std::string&) { return true; });
  EXPECT_EQ(Value(again, "remote_paired"), "1");
  FirstItemLiveAndShown(before);
  const test::ProcessResult known = RemoteClient(
      Value(again, "remote_port"), FHome.file("known.txt"),
      std::string(kPadConnect) + "expect paired\nexpect status\n{\"action\":\"nextSlide\"}\n"
                                 "{\"action\":\"heartbeat\"}\nwait 500\n");
  EXPECT_EQ(known.out.find("notPaired"), std::string::npos) << known.out;
  EXPECT_NE(known.out.find("recv: paired"), std::string::npos) << known.out << known.err;
  ASSERT_FALSE(StatusWhen([](const std::string& s) {
                 return Value(s, "live").find(" \"second-song\" 2 ") != std::string::npos;
               }).empty());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  do TakeSecondMonitor(after);
  while (LargestChannelDifference(before, after) <= 2 && std::chrono::steady_clock::now() < deadline);
  EXPECT_GT(LargestChannelDifference(before, after), 2);
}

// A new user's program on the test's server, run as an ordinary user
// (nobody) when the test is root, with a deck of make_deck.py's kind
// dragged from the desktop onto its schedule list.
class ProgramXDeck : public ProgramX {
 protected:
  void SetUp() override {
    ProgramX::SetUp();
    if (IsSkipped()) return;
    if (!test::HasCommand("xdotool") || !test::HasCommand("import")) GTEST_SKIP() << "no xdotool or ImageMagick";
    if (!std::filesystem::exists("/usr/bin/soffice") || !std::filesystem::exists("/usr/bin/pdftocairo"))
      GTEST_SKIP() << "LibreOffice Impress or poppler's pdftocairo is not installed here";
    User = getpwnam("nobody");
    AsNobody = User && geteuid() == 0 && test::HasCommand("setpriv");
    if (geteuid() == 0 && !AsNobody) GTEST_SKIP() << "needs setpriv to run the program as an ordinary user";
    if (!AsNobody) User = nullptr;
  }
  std::vector<std::string> AsTheUser(std::vector<std::string> Command) {
    return AsNobody ? AsUser(*User, std::move(Command)) : Command;
  }
  std::string Status(const std::function<bool(const std::string&)>& Ready) { return StatusWhen(Ready, User); }
  std::string StatusNow() { return test::RunProcess(AsTheUser({AppProbe(), "status"})).out; }

  // Writes the deck, starts the program and drags the deck onto the
  // schedule list; the status once the item is listed.
  std::string StartAndDrop(const std::string& Kind) {
    Deck = FHome.file(Kind + ".pptx");
    const test::ProcessResult made = test::RunProcess(
        {"/usr/bin/python3", test::SourceRoot() + "/powerpoint/tests/data/make_deck.py", Kind, Deck});
    EXPECT_EQ(made.exit_code, 0) << made.err;
    if (AsNobody) {
      std::filesystem::permissions(FHome.path(), std::filesystem::perms::owner_all |
                                                     std::filesystem::perms::group_exec |
                                                     std::filesystem::perms::others_exec);
      for (const char* folder : {"config", "data", "cache", "runtime", "common", "shared"})
        GiveTo(FHome.file(folder), *User);
      EXPECT_EQ(lchown(Deck.c_str(), User->pw_uid, User->pw_gid), 0);
    }
    FProgram = std::make_unique<Started>(AsTheUser({Program()}));
    if (Status([](const std::string& s) {
          return Value(s, "working_area") == "true" && Value(s, "output_live") == "1920x1080+1920+0 shown";
        }).empty()) {
      ADD_FAILURE() << "the program shows its working area and the live output on the second monitor; the status:\n"
                    << StatusNow();
      return {};
    }
    // A new user is offered the demo content first: "Remind Me Later", at
    // the left end of the offer's button bar. On a busy machine the offer
    // can show while the main window still has the keyboard, and a press on
    // a button of a window that is not active only activates the window; and
    // X can miss the offer for a moment while it is placed. So the offer is
    // given the keyboard before each click, the click is made again every
    // 2 s (by the clock: a look at X can take a second or more then), and
    // the program's status says when the offer has gone.
    const auto offerListed = [this] {
      // A status that did not come (the probe itself slow to start) counts
      // as the offer still there.
      const std::string now = StatusNow();
      return now.find("\nwindows: ") == std::string::npos ||
             Value(now, "windows").find("Add/Remove Demo Data") != std::string::npos;
    };
    const std::vector<std::string> findOffer{"/usr/bin/xdotool", "search", "--onlyvisible", "--name",
                                             "^Add/Remove Demo Data$"};
    MainWindow("Add/Remove Demo Data");
    const auto closing = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (offerListed() && std::chrono::steady_clock::now() < closing) {
      const std::string found = test::RunProcess(findOffer).out;
      const std::string offer = found.substr(0, found.find('\n'));
      if (!offer.empty()) {
        test::RunProcess({"/usr/bin/timeout", "5", "/usr/bin/xdotool", "windowfocus", "--sync", offer});
        test::RunProcess({"/usr/bin/xdotool", "mousemove", "--window", offer, "60", "162", "click", "1"});
      }
      std::this_thread::sleep_for(std::chrono::seconds(2));
    }
    if (offerListed()) {
      ADD_FAILURE() << "Remind Me Later closes the demo offer; under the pointer:\n"
                    << test::RunProcess({"/usr/bin/xdotool", "getmouselocation", "--shell"}).out << "the status:\n"
                    << StatusNow();
      return {};
    }
    // The desktop's drag: from the source's window in the top left corner
    // to the middle of the schedule list, left of the previews.
    Started source(AsTheUser({test::BinDir() + "/zvtest-dragfile", Deck}));
    const std::vector<std::string> findSource{"/usr/bin/xdotool", "search", "--onlyvisible", "--name",
                                              "^zvtest-dragfile$"};
    const auto mapped = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (test::RunProcess(findSource).exit_code != 0 && std::chrono::steady_clock::now() < mapped)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The main window takes the activation back once the offer has gone,
    // which may raise it over the source: the source is raised again.
    // Raised until the pointer at the drag's start is over it.
    std::vector<std::string> raise = findSource;
    raise.push_back("windowraise");
    const std::string sourceId = test::RunProcess(findSource).out;
    const auto overSource = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (bool over = false; !over && std::chrono::steady_clock::now() < overSource;) {
      test::RunProcess(raise);
      const std::string at =
          test::RunProcess({"/usr/bin/xdotool", "mousemove", "--sync", "80", "40", "getmouselocation", "--shell"}).out;
      const size_t window = at.find("WINDOW=");
      over = window != std::string::npos && !sourceId.empty() &&
             std::stoul(at.substr(window + 7)) == std::stoul(sourceId);
      if (!over) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    // The drop waits for the list's answer to the drag's last positions; on
    // a busy machine that answer can come after the button's release, which
    // cancels the drop: the drag is made again then.
    const auto added = [](const std::string& s) { return Value(s, "items") == "1" && !Value(s, "schedule_rows").empty(); };
    for (int attempt = 0; attempt < 3; ++attempt) {
      test::RunProcess({"/usr/bin/xdotool", "mousemove", "80", "40", "mousedown", "1", "sleep", "0.3", "mousemove",
                        "150", "200", "sleep", "0.3", "mousemove", "280", "400", "sleep", "0.5", "mousemove", "285",
                        "405", "sleep", "0.5", "mousemove", "290", "410", "sleep", "1", "mouseup", "1"});
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (std::chrono::steady_clock::now() < deadline) {
        const std::string now = StatusNow();
        if (added(now)) return now;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
    }
    return Status(added);
  }
  // On the row's thumbnail once it shows (on its title before): a click on
  // the title of a row the drop left selected starts the editing of that
  // title after the double-click time, and the edit box then takes the keys
  // meant for the live deck.
  void ClickRow(const std::string& Added) {
    const std::string now =
        Status([](const std::string& s) { return !test::ParseScreenRects(Value(s, "schedule_thumbs")).empty(); });
    const std::vector<test::TScreenRect> thumbs = test::ParseScreenRects(Value(now, "schedule_thumbs"));
    const std::string row = Value(Added, "schedule_rows");
    const std::string x = thumbs.empty() ? row.substr(0, row.find(',')) : std::to_string(thumbs[0].CentreX());
    const std::string y = thumbs.empty() ? row.substr(row.find(',') + 1) : std::to_string(thumbs[0].CentreY());
    test::RunProcess({"/usr/bin/xdotool", "mousemove", x, y, "click", "1"});
  }

  const passwd* User = nullptr;
  bool AsNobody = false;
  std::string Deck;
  std::unique_ptr<Started> FProgram;
};

// The colour of a pixel of a picture file (0xRRGGBB), 0xFFFFFFFF when it
// cannot be read.
uint32_t PixelOf(const std::string& File, int X, int Y) {
  const QImage image = QImage(QString::fromStdString(File)).convertToFormat(QImage::Format_RGB32);
  if (image.isNull() || X >= image.width() || Y >= image.height()) return 0xFFFFFFFFu;
  return image.pixel(X, Y) & 0xFFFFFF;
}

bool NearColour(uint32_t A, uint32_t B) {
  for (int shift = 0; shift < 24; shift += 8)
    if (std::abs(int(A >> shift & 0xFF) - int(B >> shift & 0xFF)) > 40) return false;
  return true;
}

// The command line of a process; empty once it has ended (a process that
// ends while it is read fails the read with ESRCH, which a stream throws).
std::string CommandLineOf(const std::filesystem::path& Process) {
  const int fd = ::open((Process / "cmdline").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string line;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) line.append(buffer, size_t(n));
  ::close(fd);
  return line;
}

// Processes whose command line names a folder.
int ProcessesNaming(const std::string& Folder) {
  int count = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name[0] < '0' || name[0] > '9') continue;
    if (CommandLineOf(entry.path()).find(Folder) != std::string::npos) ++count;
  }
  return count;
}

// A .pptx of three slides of distinct colours (python's zipfile) dropped on
// a new user's schedule: LibreOffice Impress exports its slides, the item
// goes live on the second monitor showing the first slide's colour, and the
// next slide key (Right; Page Down pages the live list) shows the second
// slide's colour there.
TEST_F(ProgramXDeck, ADroppedDeckGoesLiveAndTheNextSlideKeyStepsItsSlides) {
  const std::string added = StartAndDrop("colours");
  ASSERT_FALSE(added.empty()) << "the deck dragged onto the schedule list is added; the status:\n" << StatusNow();
  // One click previews the item; its preview shows the three slides once
  // LibreOffice has exported them. A click on the row once it is selected
  // would start the editing of its title after the double-click time, and
  // the edit box would take the Return: the row is clicked again only when
  // nothing was previewed long after the click and the list has not taken
  // the keyboard (a click lost on a busy machine; one that landed may still
  // wait there for its preview).
  bool previewed = false;
  std::string now;
  ClickRow(added);
  auto clicked = std::chrono::steady_clock::now();
  const auto exported = clicked + std::chrono::seconds(120);
  while (!previewed && std::chrono::steady_clock::now() < exported) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    now = StatusNow();
    previewed = Value(now, "preview").rfind("3 \"colours\"", 0) == 0 && Value(now, "focus") == "ScheduleSelector";
    if (Value(now, "preview") == "none" && Value(now, "focus") != "ScheduleSelector" &&
        std::chrono::steady_clock::now() - clicked > std::chrono::seconds(20)) {
      ClickRow(added);
      clicked = std::chrono::steady_clock::now();
    }
  }
  ASSERT_TRUE(previewed) << "a click on the row previews the deck's three slides; the status:\n" << now;
  test::RunProcess({"/usr/bin/xdotool", "windowfocus", "--sync", MainWindow("Zevarinthal - Default"), "key", "Return"});
  // Waited for by the status, with room for a machine busy with other
  // tests' conversions; the status shows where the keyboard was if not.
  bool live = false;
  const auto going = std::chrono::steady_clock::now() + std::chrono::seconds(150);
  while (!live && std::chrono::steady_clock::now() < going) {
    live = Value(StatusNow(), "live").find(" \"colours\" 1 ") != std::string::npos;
    if (!live) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  ASSERT_TRUE(live) << "Return in the schedule list sends the deck live; the status:\n" << StatusNow();

  // Below the words, inside the 4:3 picture on the 16:9 output.
  const std::string shown = FHome.file("shown.png");
  auto watchFor = [&](uint32_t Colour) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      test::RunProcess({"/usr/bin/import", "-window", "root", "-crop", "1920x1080+1920+0", shown});
      if (NearColour(PixelOf(shown, 960, 900), Colour)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
  };
  EXPECT_TRUE(watchFor(0xC00000)) << std::hex << "the first slide's red; shown 0x" << PixelOf(shown, 960, 900);
  test::RunProcess({"/usr/bin/xdotool", "key", "Right"});
  ASSERT_FALSE(Status([](const std::string& s) {
                 return Value(s, "live").find(" \"colours\" 2 ") != std::string::npos;
               }).empty())
      << "Right steps the live deck to its second slide; the status:\n" << StatusNow();
  EXPECT_TRUE(watchFor(0x00A000)) << std::hex << "the second slide's green; shown 0x" << PixelOf(shown, 960, 900);
}

// A deck whose slide keeps LibreOffice busy: while it converts, the program
// answers at once (the conversion runs beside the main thread), and once the
// time limit is reached nothing of the conversion is left running and the
// item stays without slides.
TEST_F(ProgramXDeck, ABusyDeckEndsByTheTimeLimitWhileTheProgramStaysResponsive) {
  test::ScopedEnv limit("ZV_IMPRESS_TIME_LIMIT", "5");
  const std::string added = StartAndDrop("spin");
  ASSERT_FALSE(added.empty()) << Status([](const std::string&) { return true; });
  const auto started = std::chrono::steady_clock::now();
  while (ProcessesNaming(FHome.path()) == 0 && std::chrono::steady_clock::now() - started < std::chrono::seconds(30))
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_GT(ProcessesNaming(FHome.path()), 0) << "LibreOffice converts the deck";
  for (int i = 0; i < 3; ++i) {
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(Value(StatusNow(), "items"), "1");
    // A main thread held by the conversion would answer only at its end.
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(3));
  }
  const auto ended = std::chrono::steady_clock::now() + std::chrono::seconds(40);
  while (ProcessesNaming(FHome.path()) > 0 && std::chrono::steady_clock::now() < ended)
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(ProcessesNaming(FHome.path()), 0) << "nothing of the conversion is left running";
  ClickRow(added);
  const std::string after = Status([](const std::string& s) { return Value(s, "preview") != "none"; });
  EXPECT_EQ(Value(after, "preview").rfind("1 \"spin\"", 0), 0u) << after;
  EXPECT_EQ(Value(after, "items"), "1");
}

}  // namespace
}  // namespace zv
