// The alerts in the program itself, on an X server of the test's own with
// two monitors, driven by keys and clicks as an operator drives them: the
// Alerts button's drop-down, a nursery number added with Ctrl+N, a simple
// message typed after Ctrl+M, a template sent from the message drop-down,
// Hide, a number's remove button and a number's expiry, and Ctrl+F with the
// fold-back output off. The live output on the second monitor is judged by
// its pixels: the nursery box holds the number's glyphs (the box of the
// golive probe's frame of the same state, pixel for pixel), the ticker
// holds words, and both go again. In every interface mode a number added
// with Ctrl+N reaches the output.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "alert_pixels.h"
#include "xvfb.h"
#include "program_x.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using test::MainWindow;
using test::Program;
using test::Started;
using test::StatusWhen;
using test::Value;

constexpr int kOutputWidth = 1920, kOutputHeight = 1080;

using test::ColourBounds;
using test::GlyphPixels;
using test::kAlertRed;
using TBox = test::TAlertBox;

// The largest difference of a channel between the same box of two pictures.
int BoxDifference(const QImage& A, const QImage& B, const TBox& Box) { return test::ChannelDifference(A, B, Box, true); }
TBox RedBounds(const QImage& Image, const TBox& Area) { return ColourBounds(Image, kAlertRed, Area); }

// The nursery box sits in the top-right corner, the ticker along the bottom.
const TBox kNurseryArea{kOutputWidth / 2, 0, kOutputWidth - 1, kOutputHeight / 4};
const TBox kTickerArea{0, kOutputHeight * 3 / 4, kOutputWidth - 1, kOutputHeight - 1};

// How long a nursery number stays (the style's delay the test saves): on a
// sanitizer build the steps from adding a number to removing it took longer
// than the 15 s it stays elsewhere, and it had gone by itself.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr int kNurserySeconds = 90;
#else
constexpr int kNurserySeconds = 15;
#endif

// What an overlay shows on the second monitor: its box, and the glyph
// pixels inside it.
struct TOverlay {
  TBox Box;
  int Glyphs = 0;
  QImage Picture;
};

class AlertsX : public ::testing::Test {
 protected:
  void SetUp() override {
    FServer = std::make_unique<test::XvfbServer>(std::vector<std::string>{}, "3840x1080x24");
    if (!FServer->Ok()) GTEST_SKIP() << "no Xvfb";
    if (!test::HasCommand("xdotool") || !test::HasCommand("import")) GTEST_SKIP() << "no xdotool or ImageMagick";
    test::EnterProgramHome(FHome.path(), FServer->Display(), FEnv);
  }
  // The program first, then the environment, newest setting first.
  void TearDown() override {
    FProgram.reset();
    while (!FEnv.empty()) FEnv.pop_back();
  }
  // The fixture profile "Test" (two songs, their schedule, the live output
  // shown on the second monitor, interface mode Mode); from here on the
  // program and the probes run on its home.
  void MakeFixture(int Mode) {
    FFixtureHome = FHome.file("fixture");
    FSchedule = FHome.file("evening.zvsx");
    const std::string songs = test::SourceRoot() + "/render/tests/data/";
    const test::ProcessResult made = test::RunProbe(
        "zvprobe-app", {"fixture", FFixtureHome, "Test", songs + "second-song.rtf", songs + "third-song.rtf",
                        "--schedule", FSchedule, "--output-monitor", "2", "--mode", std::to_string(Mode),
                        "--show-live"});
    ASSERT_EQ(made.exit_code, 0) << made.out << made.err;
    FEnv.push_back(std::make_unique<test::ScopedEnv>("HOME", FFixtureHome));
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
      FEnv.push_back(std::make_unique<test::ScopedEnv>(test::ScopedEnv::Unset(name)));
  }
  // The golive probe's script on the fixture (its settings and templates
  // stay for the program).
  std::string GoLive(const std::string& Script) {
    const std::string file = FHome.file("golive-" + std::to_string(++FScripts) + ".txt");
    std::ofstream(file) << Script;
    const test::ProcessResult r = test::RunProbe("zvprobe-app", {"golive", FFixtureHome, "Test", file});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    return r.out;
  }
  // The program on the fixture, its schedule's second song sent live from
  // the keyboard as an operator does.
  std::string StartWithTheSecondSongLive() {
    FProgram = std::make_unique<Started>(std::vector<std::string>{Program(), "ProfileName=Test", FSchedule});
    if (StatusWhen([](const std::string& s) {
          return Value(s, "items") == "2" && Value(s, "focus") == "ScheduleSelector" &&
                 Value(s, "output_live") == "1920x1080+1920+0 shown";
        }).empty())
      return "the program did not come up with its schedule and output";
    FWindow = MainWindow("Zevarinthal - Test");
    if (FWindow.empty()) return "no main window";
    Keys({"Down", "Return"});
    if (StatusWhen([](const std::string& s) { return Value(s, "live").find("\"third-song\"") != std::string::npos; })
            .empty())
      return "the song did not go live";
    return {};
  }
  void Keys(const std::vector<std::string>& Keys) {
    std::vector<std::string> args{"/usr/bin/xdotool", "windowfocus", "--sync", FWindow, "key"};
    args.insert(args.end(), Keys.begin(), Keys.end());
    test::RunProcess(args);
  }
  static void Type(const std::string& Text) {
    test::RunProcess({"/usr/bin/xdotool", "type", "--delay", "40", Text});
  }
  static void Press(const std::string& Key) { test::RunProcess({"/usr/bin/xdotool", "key", Key}); }
  // A left click at the Nth (from 1) centre of a status line.
  static bool ClickAt(const std::string& Centres, int N = 1) {
    std::istringstream in(Centres);
    std::string at;
    for (int i = 0; i < N; ++i)
      if (!std::getline(in, at, ';')) return false;
    const size_t comma = at.find(',');
    if (comma == std::string::npos) return false;
    return test::RunProcess({"/usr/bin/xdotool", "mousemove", at.substr(0, comma), at.substr(comma + 1), "click",
                             "1"})
               .exit_code == 0;
  }
  // The Alerts button clicked in the main window. Without a window manager
  // nobody gives the main window the focus back when a popup closes, as a
  // desktop does: the test gives it, as it does before its keys.
  bool ClickAlertsButton() {
    test::RunProcess({"/usr/bin/xdotool", "windowfocus", "--sync", FWindow});
    // The arrow part: a plain click on the button opens nothing.
    return ClickAt(StatusOf("alerts_dropdown", [](const std::string& V) { return !V.empty(); }));
  }
  static std::string StatusOf(const std::string& Key, const std::function<bool(const std::string&)>& Holds) {
    const std::string s = StatusWhen([&](const std::string& S) { return Holds(Value(S, Key)); });
    return s.empty() ? "<none>" : Value(s, Key);
  }
  static bool PopupIs(bool Open) {
    return StatusOf("alerts_popup", [Open](const std::string& V) { return (V.rfind("open", 0) == 0) == Open; }) !=
           "<none>";
  }
  // The second monitor's overlay in Area, until Done holds of it (20 s at
  // most; a loaded machine may take long, which is not the program's fault).
  TOverlay Watch(const TBox& Area, const std::function<bool(const TOverlay&)>& Done) {
    TOverlay seen;
    const std::string shot = FHome.file("shown.png");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    do {
      if (test::RunProcess({"/usr/bin/import", "-window", "root", "-crop", "1920x1080+1920+0", shot}).exit_code != 0)
        break;
      seen.Picture = QImage(QString::fromStdString(shot)).convertToFormat(QImage::Format_RGB32);
      if (seen.Picture.size() != QSize(kOutputWidth, kOutputHeight)) continue;
      seen.Box = RedBounds(seen.Picture, Area);
      seen.Glyphs = seen.Box.Empty() ? 0 : GlyphPixels(seen.Picture, seen.Box);
      if (Done(seen)) break;
    } while (std::chrono::steady_clock::now() < deadline);
    return seen;
  }
  // Ctrl+N, the number typed into the nursery edit it focuses, Enter, and
  // the popup closed with Escape; false when a step did not happen.
  bool AddNumberWithCtrlN(const std::string& Number) {
    Keys({"ctrl+n"});
    if (!PopupIs(true)) return false;
    // The popup focuses its edit a moment after it opens: what is typed
    // before goes elsewhere (a slow machine shows that gap).
    if (StatusOf("focus", [](const std::string& V) { return V == "Edit_LiveNursery"; }) != "Edit_LiveNursery")
      return false;
    Type(Number);
    Press("Return");
    const bool added = StatusOf("nursery", [&](const std::string& V) { return V == Number; }) == Number;
    Press("Escape");
    return added && PopupIs(false);
  }
  static bool Shows(const TOverlay& O) { return !O.Box.Empty() && O.Glyphs > 30; }
  static bool Gone(const TOverlay& O) { return O.Box.Empty(); }

  test::TempDir FHome;
  std::unique_ptr<test::XvfbServer> FServer;
  std::vector<std::unique_ptr<test::ScopedEnv>> FEnv;
  std::string FFixtureHome, FSchedule, FWindow;
  std::unique_ptr<Started> FProgram;
  int FScripts = 0;
};

TEST_F(AlertsX, EveryAlertActionIsUsedAndTheLiveOutputShowsItsEffect) {
  MakeFixture(2);
  // What the golive probe paints for the same state: the second song with
  // the number 12. The template the drop-down offers; numbers stay
  // kNurserySeconds.
  const std::string painted = FHome.file("painted.png");
  GoLive("schedule " + FSchedule + "\nselect 2\nenter\nnursery add 12\nframe live " + painted +
         "\ntemplate Parking Car lights on at {clock}\nnursery delay " + std::to_string(kNurserySeconds * 1000) + "\nsave\n");
  const QImage reference = QImage(QString::fromStdString(painted)).convertToFormat(QImage::Format_RGB32);
  const TBox referenceBox = RedBounds(reference, kNurseryArea);
  ASSERT_FALSE(referenceBox.Empty());
  ASSERT_GT(GlyphPixels(reference, referenceBox), 30) << "the probe paints the number's glyphs";

  const std::string started = StartWithTheSecondSongLive();
  ASSERT_TRUE(started.empty()) << started;

  // The Alerts button's drop-down opens the popup; Escape closes it.
  ASSERT_TRUE(ClickAlertsButton());
  ASSERT_TRUE(PopupIs(true)) << "the drop-down opened the popup";
  Press("Escape");
  ASSERT_TRUE(PopupIs(false));

  // Ctrl+N: the nursery edit has the keyboard; the number typed and Enter.
  ASSERT_TRUE(AddNumberWithCtrlN("12"));
  const TOverlay number = Watch(kNurseryArea, [&](const TOverlay& O) {
    return Shows(O) && O.Box.Left == referenceBox.Left && BoxDifference(O.Picture, reference, referenceBox) <= 2;
  });
  ASSERT_TRUE(Shows(number)) << "the box holds the number's glyphs, not only the box colour";
  EXPECT_EQ(number.Box.Left, referenceBox.Left);
  EXPECT_EQ(number.Box.Bottom, referenceBox.Bottom);
  EXPECT_LE(BoxDifference(number.Picture, reference, referenceBox), 2) << "the probe's box, pixel for pixel";

  // Ctrl+M: the simple message is asked for at once; typed and Enter.
  Keys({"ctrl+m"});
  ASSERT_TRUE(PopupIs(true));
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  Type("Hello everyone");
  Press("Return");
  ASSERT_EQ(StatusOf("messages_live", [](const std::string& V) { return V == "1"; }), "1");
  EXPECT_EQ(StatusOf("messages_alt", [](const std::string& V) { return V == "1"; }), "1") << "the alternate's too";
  Press("Escape");
  ASSERT_TRUE(PopupIs(false));
  EXPECT_TRUE(Shows(Watch(kTickerArea, Shows))) << "the ticker's words";

  // Hide takes the ticker down.
  ASSERT_TRUE(ClickAlertsButton());
  ASSERT_TRUE(ClickAt(StatusOf("message_hide", [](const std::string& V) { return !V.empty(); })));
  ASSERT_EQ(StatusOf("messages_live", [](const std::string& V) { return V == "1 hidden"; }), "1 hidden");
  EXPECT_TRUE(Gone(Watch(kTickerArea, Gone))) << "hidden";

  // Show again, and the template sent from the message drop-down.
  ASSERT_TRUE(ClickAt(StatusOf("message_hide", [](const std::string& V) { return !V.empty(); })));
  ASSERT_EQ(StatusOf("messages_live", [](const std::string& V) { return V == "1"; }), "1");
  ASSERT_TRUE(ClickAt(StatusOf("message_alert_button", [](const std::string& V) { return !V.empty(); })));
  ASSERT_TRUE(ClickAt(StatusOf("template_items", [](const std::string& V) { return !V.empty(); })));
  ASSERT_EQ(StatusOf("messages_live", [](const std::string& V) { return V == "2"; }), "2") << "the template queued";
  EXPECT_TRUE(Shows(Watch(kTickerArea, Shows)));

  // The number's remove button takes the box away.
  ASSERT_TRUE(ClickAt(StatusOf("nursery_rows", [](const std::string& V) { return !V.empty(); })));
  ASSERT_EQ(StatusOf("nursery", [](const std::string& V) { return V.empty(); }), "");
  Press("Escape");
  ASSERT_TRUE(PopupIs(false));
  EXPECT_TRUE(Gone(Watch(kNurseryArea, Gone))) << "removed";

  // A number left alone goes by itself after the style's delay.
  ASSERT_TRUE(AddNumberWithCtrlN("7"));
  ASSERT_TRUE(Shows(Watch(kNurseryArea, Shows)));
  // Waited for up to the delay and a minute more.
  std::string left = "<none>";
  const auto expiry = std::chrono::steady_clock::now() + std::chrono::seconds(kNurserySeconds + 60);
  while (left != "" && std::chrono::steady_clock::now() < expiry)
    left = StatusOf("nursery", [](const std::string& V) { return V.empty(); });
  ASSERT_EQ(left, "") << "expired";
  EXPECT_TRUE(Gone(Watch(kNurseryArea, Gone)));

  // Ctrl+F with the fold-back output off does nothing, and nothing breaks.
  Keys({"ctrl+f"});
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(PopupIs(false));
  EXPECT_FALSE(StatusWhen([](const std::string&) { return true; }).empty()) << "the program still answers";
}

// The other interface modes of the View menu: Ctrl+N, a number, Enter, and
// the live output shows it in its box.
class AlertsXModes : public AlertsX, public ::testing::WithParamInterface<int> {};

TEST_P(AlertsXModes, ANurseryNumberAddedWithCtrlNReachesTheOutput) {
  MakeFixture(GetParam());
  const std::string started = StartWithTheSecondSongLive();
  ASSERT_TRUE(started.empty()) << started;
  ASSERT_TRUE(AddNumberWithCtrlN("5"));
  EXPECT_TRUE(Shows(Watch(kNurseryArea, Shows)));
}

INSTANTIATE_TEST_SUITE_P(Modes, AlertsXModes, ::testing::Values(0, 1));

}  // namespace
}  // namespace zv
