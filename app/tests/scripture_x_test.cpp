// The Scriptures tab of a new user's program, on an X server of the test's
// own with two monitors side by side and default settings: a Bible file in
// the computer's Bible folder (written from the file format, where a
// download or "Install Bibles from disk" leaves it), typed references go to
// the verse list's locator ("joh" to John, "John 3:16" to the verse), Enter
// with the output hidden puts the passage into the schedule, and Enter with
// the output shown sends it live: the second monitor then shows its words.
// In the default mode (Preview and Live) and with the resource preview
// (Live with Resource Preview), each chosen as a user does, in the View menu.
#include <gtest/gtest.h>

#include <QImage>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "../../libraries/tests/bible_writer.h"
#include "xvfb.h"
#include "zv_test_support.h"

namespace zv {
namespace {

std::string Value(const std::string& Status, const std::string& Key) {
  std::istringstream in(Status);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(Key + ": ", 0) == 0) return line.substr(Key.size() + 2);
  return "<missing>";
}

// The running program's status once Ready holds it; empty after 60 s (a
// start beside other test programs can take many seconds).
std::string StatusWhen(const std::function<bool(const std::string&)>& Ready, int Seconds = 60) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    const test::ProcessResult r = test::RunProcess({test::BinDir() + "/zvprobe-app", "status"});
    if (r.exit_code == 0 && Ready(r.out)) return r.out;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return {};
}

// The first answer of a program starting on a new profile: a sanitizer
// build beside other test programs took over a minute to list its verses.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr int kStartSeconds = 240;
#else
constexpr int kStartSeconds = 60;
#endif

std::string AnyStatus() {
  return StatusWhen([](const std::string&) { return true; });
}

void Xdotool(std::vector<std::string> Args) {
  Args.insert(Args.begin(), "/usr/bin/xdotool");
  ASSERT_EQ(test::RunProcess(Args).exit_code, 0);
}

// A press of the left button at the first "x,y" of a status value.
void ClickAt(const std::string& Centres) {
  const size_t comma = Centres.find(',');
  ASSERT_NE(comma, std::string::npos) << Centres;
  const std::string x = Centres.substr(0, comma);
  const std::string y = Centres.substr(comma + 1, Centres.find_first_of("; ", comma) - comma - 1);
  Xdotool({"mousemove", x, y});
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  Xdotool({"click", "1"});
}

// The Nth "x,y" of a "x,y;x,y;..." value (from 1).
std::string Nth(const std::string& Centres, int N) {
  std::istringstream in(Centres);
  std::string at;
  for (int i = 0; i < N; ++i)
    if (!std::getline(in, at, ';')) return {};
  return at;
}

// Pixels of the second monitor brighter than 200 in every channel: the
// default theme's white words on its dark ground.
int BrightPixelsOnTheSecondMonitor(const std::string& File) {
  if (test::RunProcess({"/usr/bin/import", "-window", "root", "-crop", "1920x1080+1920+0", File}).exit_code !=
      0)
    return -1;
  const QImage image = QImage(QString::fromStdString(File)).convertToFormat(QImage::Format_RGB32);
  int bright = 0;
  for (int y = 0; y < image.height(); ++y) {
    const auto* p = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (qRed(p[x]) > 200 && qGreen(p[x]) > 200 && qBlue(p[x]) > 200) ++bright;
  }
  return bright;
}

// Pixels darker than 100 in every channel inside a "WxH+X+Y" rectangle of
// the screen: the words a light edit shows.
int DarkPixelsIn(const std::string& Geometry, const std::string& File) {
  if (test::RunProcess({"/usr/bin/import", "-window", "root", "-crop", Geometry, File}).exit_code != 0)
    return -1;
  const QImage image = QImage(QString::fromStdString(File)).convertToFormat(QImage::Format_RGB32);
  int dark = 0;
  for (int y = 0; y < image.height(); ++y) {
    const auto* p = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (qRed(p[x]) < 100 && qGreen(p[x]) < 100 && qBlue(p[x]) < 100) ++dark;
  }
  return dark;
}

// Genesis 1:1-3 and John 1 to 3, John 3 as the test data holds it, as
// translation 1 "KJT".
test::TBibleFile JohnBible() {
  test::TBibleFile f;
  f.ID = 1;
  f.Abbrev = "KJT";
  f.Name = "King James Text";
  test::TBibleBook genesis{
      1, "Genesis", "Gen", "Gn", {{"In the beginning", "And the earth", "And God said"}}};
  test::TBibleBook john{43,
                        "John",
                        "Jn",
                        "Joh",
                        {{"In the beginning was the Word", "The same was in the beginning"},
                         {"And the third day", "And both Jesus was called"},
                         {}}};
  std::ifstream in(test::SourceRoot() + "/libraries/tests/data/scripture/john3.txt");
  for (std::string line; std::getline(in, line);) john.Chapters[2].push_back(line);
  f.Books = {genesis, john};
  return f;
}

// An interface mode and how many steps down the View menu it is.
struct TModeChoice {
  int Mode;
  int Downs;
};

class ScriptureX : public ::testing::TestWithParam<TModeChoice> {
 protected:
  void SetUp() override {
    if (!test::HasCommand("xdotool") || !test::HasCommand("import"))
      GTEST_SKIP() << "no xdotool or ImageMagick";
    FServer = std::make_unique<test::XvfbServer>(std::vector<std::string>{}, "3840x1080x24");
    if (!FServer->Ok()) GTEST_SKIP() << "no Xvfb";
    FEnv.push_back(std::make_unique<test::ScopedEnv>("DISPLAY", FServer->Display()));
    FEnv.push_back(std::make_unique<test::ScopedEnv>("QT_QPA_PLATFORM", "xcb"));
    FEnv.push_back(std::make_unique<test::ScopedEnv>("ZV_TEST_MONITORS", "1920x1080+0+0,1920x1080+1920+0"));
  }
  test::IsolatedHome FHome;
  std::unique_ptr<test::XvfbServer> FServer;
  std::vector<std::unique_ptr<test::ScopedEnv>> FEnv;
};

TEST_P(ScriptureX, ATypedReferenceGoesIntoTheScheduleAndLiveOnANewProfile) {
  const std::string bibles = FHome.path() + "/common/Halvex/Zevarinthal.v7/Plugins/Bibles/";
  std::filesystem::create_directories(bibles);
  ThxSQLite3Dependecies::CheckForErrors();
  test::WriteBible(bibles + "kjt.zvb", JohnBible());
  test::BackgroundProgram program({test::BinDir() + "/zevarinthal"});
  ASSERT_TRUE(program.Ok());
  const std::string begun = StatusWhen([](const std::string& s) {
    return Value(s, "working_area") == "true" && Value(s, "verses") == "43" &&
           Value(s, "tab_buttons").find(';') != std::string::npos && !Value(s, "live_button").empty();
  }, kStartSeconds);
  ASSERT_FALSE(begun.empty()) << "the program starts and lists the Bible's 43 verses:\n" << AnyStatus();
  // A new profile offers the demo data first; the user declines.
  if (!StatusWhen([](const std::string& s) { return Value(s, "focus") == "Form_DemoData"; }, 20).empty()) {
    Xdotool({"key", "Escape"});
    ASSERT_FALSE(
        StatusWhen([](const std::string& s) { return Value(s, "focus") != "Form_DemoData"; }).empty());
  }
  if (GetParam().Downs > 0) {
    Xdotool({"key", "alt+v"});
    for (int i = 0; i < GetParam().Downs; ++i) Xdotool({"key", "Down"});
    Xdotool({"key", "Return"});
  }
  const std::string mode = std::to_string(GetParam().Mode);
  const std::string started = StatusWhen([&](const std::string& s) { return Value(s, "mode") == mode; });
  ASSERT_FALSE(started.empty()) << AnyStatus();
  // The output hidden: Enter puts the passage into the schedule.
  if (Value(AnyStatus(), "live_button").find(" down") != std::string::npos)
    ClickAt(Value(started, "live_button"));
  ASSERT_FALSE(StatusWhen([](const std::string& s) {
                 return Value(s, "live_button").find(" up") != std::string::npos &&
                        Value(s, "output_live").find(" hidden") != std::string::npos;
               }).empty())
      << AnyStatus();
  const std::string shot = FHome.path() + "/second.png";
  EXPECT_EQ(BrightPixelsOnTheSecondMonitor(shot), 0) << "nothing shows before the go-live";

  ClickAt(Nth(Value(started, "tab_buttons"), 2));
  ASSERT_FALSE(StatusWhen([](const std::string& s) {
                 return Value(s, "tab") == "1" && Value(s, "focus") == "ScriptureSelector" &&
                        Value(s, "scripture_locator").find(" shown") != std::string::npos;
               }).empty())
      << "the Scriptures tab shows its verse list, focused, and the locator above it:\n"
      << AnyStatus();
  Xdotool({"type", "--delay", "100", "joh"});
  const std::string john = StatusWhen([](const std::string& s) {
    return Value(s, "verse_focused") == "KJT John 1:1" &&
           Value(s, "scripture_locator").rfind("\"John 1:1\" ", 0) == 0;
  });
  ASSERT_FALSE(john.empty()) << "\"joh\" typed into the list goes to John:\n" << AnyStatus();
  const std::string locatorArea =
      Value(john, "scripture_locator").substr(std::string("\"John 1:1\" ").size());
  EXPECT_GT(DarkPixelsIn(locatorArea.substr(0, locatorArea.find(' ')), FHome.path() + "/locator.png"), 30)
      << "the locator shows the reference: " << locatorArea;
  Xdotool({"type", "--delay", "100", "n 3:16"});
  ASSERT_FALSE(StatusWhen([](const std::string& s) {
                 return Value(s, "verse_focused") == "KJT John 3:16" && Value(s, "verses_selected") == "1" &&
                        Value(s, "scripture_locator").rfind("\"John 3:16\" ", 0) == 0 &&
                        Value(s, "resource_preview") == "1 \"John 3:16 (KJT)\"";
               }).empty())
      << "\"John 3:16\" selects the verse and previews it:\n"
      << AnyStatus();
  Xdotool({"key", "Return"});
  ASSERT_FALSE(StatusWhen([](const std::string& s) {
                 return Value(s, "items") == "1" &&
                        Value(s, "schedule_rows").find(',') != std::string::npos &&
                        Value(s, "scripture_locator").find(" focused") != std::string::npos;
               }).empty())
      << "Enter puts the passage into the schedule and the locator takes the focus:\n"
      << AnyStatus();

  // The output shown: Enter in the locator sends the passage live.
  ClickAt(Value(started, "live_button"));
  ASSERT_FALSE(StatusWhen([](const std::string& s) {
                 return Value(s, "output_live") == "1920x1080+1920+0 shown";
               }).empty())
      << AnyStatus();
  const std::string locator = Value(AnyStatus(), "scripture_locator");
  const size_t plus = locator.find('+');
  ASSERT_NE(plus, std::string::npos) << locator;
  const int x = std::stoi(locator.substr(plus + 1)) + 40;
  const int y = std::stoi(locator.substr(locator.find('+', plus + 1) + 1)) + 12;
  ClickAt(std::to_string(x) + "," + std::to_string(y));
  ASSERT_FALSE(StatusWhen([](const std::string& s) {
                 return Value(s, "scripture_locator").find(" focused") != std::string::npos;
               }).empty());
  Xdotool({"key", "Return"});
  ASSERT_FALSE(StatusWhen([](const std::string& s) {
                 return Value(s, "live").find(" \"John 3:16 (KJT)\" 1 ") != std::string::npos;
               }).empty())
      << "Enter sends the passage live:\n"
      << AnyStatus();
  EXPECT_EQ(Value(AnyStatus(), "items"), "1") << "going live adds nothing to the schedule";
  int bright = 0;
  for (int i = 0; i < 100 && bright < 5000; ++i) {
    bright = BrightPixelsOnTheSecondMonitor(shot);
    if (bright < 5000) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  EXPECT_GE(bright, 5000) << "the second monitor shows the verse's words";
}

INSTANTIATE_TEST_SUITE_P(Modes, ScriptureX, ::testing::Values(TModeChoice{0, 0}, TModeChoice{1, 2}),
                         [](const ::testing::TestParamInfo<TModeChoice>& Info) {
                           return Info.param.Mode == 0 ? std::string("PreviewAndLive")
                                                       : std::string("LiveWithResourcePreview");
                         });

}  // namespace
}  // namespace zv
