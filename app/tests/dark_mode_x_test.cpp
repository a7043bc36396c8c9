// The interface colours in the program itself, on an X server of the
// test's own with two monitors, in each interface mode: on a new profile's
// Light the column headers are dark words on a light ground and the live
// output panel around its picture is light; View -> Interface Color ->
// Dark turns them over: light words in the headers, a dark panel, and tool
// bar spacers without a light stroke.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "program_x.h"
#include "user_session.h"
#include "xvfb.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using test::ParseScreenRect;
using test::Program;
using test::Started;
using test::StatusWhen;
using test::TScreenRect;
using test::Value;

// The "Name=x,y WxH" entries of the status's theme areas.
std::vector<std::pair<std::string, TScreenRect>> Areas(const std::string& Status) {
  std::vector<std::pair<std::string, TScreenRect>> areas;
  const std::string text = Value(Status, "theme_areas");
  size_t from = 0;
  while (from < text.size()) {
    const size_t end = std::min(text.find(';', from), text.size());
    const std::string entry = text.substr(from, end - from);
    const size_t eq = entry.find('=');
    if (eq != std::string::npos) areas.emplace_back(entry.substr(0, eq), ParseScreenRect(entry.substr(eq + 1)));
    from = end + 1;
  }
  return areas;
}

QImage Shot(const TScreenRect& R, const std::string& File) {
  const std::string crop = std::to_string(R.W) + "x" + std::to_string(R.H) + "+" + std::to_string(R.X) + "+" +
                           std::to_string(R.Y);
  if (test::RunProcess({"/usr/bin/import", "-window", "root", "-crop", crop, File}).exit_code != 0) return {};
  return QImage(QString::fromStdString(File)).convertToFormat(QImage::Format_RGB32);
}

// The pixels of the picture that Pick takes.
int Count(const QImage& Picture, const std::function<bool(QRgb)>& Pick) {
  int n = 0;
  for (int y = 0; y < Picture.height(); ++y)
    for (int x = 0; x < Picture.width(); ++x) n += Pick(Picture.pixel(x, y)) ? 1 : 0;
  return n;
}

bool Bright(QRgb P) { return qRed(P) > 200 && qGreen(P) > 200 && qBlue(P) > 200; }
bool LightText(QRgb P) { return qRed(P) > 120 && qGreen(P) > 120 && qBlue(P) > 120; }
bool DarkText(QRgb P) { return qRed(P) < 80 && qGreen(P) < 80 && qBlue(P) < 80; }

struct TLook {
  int HeaderText = 0;   // of the headers shown, the fewest words' pixels
  int PanelBright = 0;  // per thousand of the live output panel
  int SpacerBright = 0;  // in all spacers
  int Spacers = 0;
  int Headers = 0;
  bool Panel = false;
};

TLook Look(const std::string& Status, bool Dark, const std::string& File) {
  TLook look;
  look.HeaderText = 1 << 30;
  for (const auto& [name, rect] : Areas(Status)) {
    if (!rect.Valid()) continue;
    const QImage shot = Shot(rect, File);
    if (name.rfind("Label_", 0) == 0) {
      ++look.Headers;
      look.HeaderText = std::min(look.HeaderText, Count(shot, Dark ? LightText : DarkText));
    } else if (name == "Panel_LiveOutput") {
      look.Panel = true;
      look.PanelBright = int(1000LL * Count(shot, Bright) / std::max(1, rect.W * rect.H));
    } else {
      ++look.Spacers;
      look.SpacerBright += Count(shot, Bright);
    }
  }
  return look;
}

class DarkModeX : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    if (!test::HasCommand("xdotool") || !test::HasCommand("import")) GTEST_SKIP() << "no xdotool or ImageMagick";
    FServer = std::make_unique<test::XvfbServer>(std::vector<std::string>{}, "3840x1080x24");
    if (!FServer->Ok()) GTEST_SKIP() << "no Xvfb";
    FEnv = test::ProgramEnvironment(FHome.path(), FServer->Display());
    const std::string songs = test::SourceRoot() + "/render/tests/data/";
    const std::string home = FHome.file("fixture");
    const test::ProcessResult made =
        test::RunProbe("zvprobe-app", {"fixture", home, "Test", songs + "second-song.rtf", "--schedule",
                                       FHome.file("unused.zvsx"), "--output-monitor", "2", "--mode",
                                       std::to_string(GetParam())});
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

TEST_P(DarkModeX, DarkTurnsTheHeadersTheLivePanelAndTheSpacersDark) {
  Started program({Program(), "ProfileName=Test"});
  const std::string mode = std::to_string(GetParam());
  const std::string ready = StatusWhen([&](const std::string& s) {
    return Value(s, "mode") == mode && Value(s, "songs") == "1" &&
           Value(s, "theme_areas").find("Panel_LiveOutput=") != std::string::npos;
  });
  ASSERT_FALSE(ready.empty()) << StatusWhen([](const std::string&) { return true; });
  const std::string file = FHome.file("area.png");

  // The panels may still be painting their first picture on a busy machine.
  const bool panelRoom = GetParam() != 1;  // with the resource preview the live picture fills its panel
  TLook light;
  std::string shown = ready;
  const auto painted = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    light = Look(shown, false, file);
    if ((light.HeaderText >= 20 && (!panelRoom || light.PanelBright >= 300)) ||
        std::chrono::steady_clock::now() > painted)
      break;
    shown = StatusWhen([](const std::string&) { return true; });
  }
  ASSERT_GE(light.Headers, 1) << Value(shown, "theme_areas");
  ASSERT_TRUE(light.Panel) << Value(shown, "theme_areas");
  ASSERT_GE(light.Spacers, 3) << Value(shown, "theme_areas");
  EXPECT_GE(light.HeaderText, 20) << "Light: dark words in every header";
  if (panelRoom) EXPECT_GE(light.PanelBright, 300) << "Light: the live output panel is light";

  const std::string window = test::MainWindow("Zevarinthal - Test");
  ASSERT_FALSE(window.empty());
  // View, its last entry (Interface Color), its second (Dark).
  test::RunProcess({"/usr/bin/xdotool", "windowfocus", "--sync", window, "key", "--delay", "150", "alt+v", "Up",
                    "Right", "Down", "Return"});
  TLook dark;
  std::string status;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  do {
    status = StatusWhen([](const std::string&) { return true; });
    dark = Look(status, true, file);
  } while ((dark.HeaderText < 20 || dark.PanelBright > 5) && std::chrono::steady_clock::now() < deadline);
  EXPECT_EQ(dark.Headers, light.Headers) << Value(status, "theme_areas");
  EXPECT_GE(dark.HeaderText, 20) << "Dark: light words in every header";
  EXPECT_LE(dark.PanelBright, 5) << "Dark: the live output panel is dark";
  EXPECT_EQ(dark.SpacerBright, 0) << "Dark: no light stroke in the tool bar's spacers";
}

const char* const kModeNames[] = {"SideBySide", "ResourcePreview", "Stacked"};

INSTANTIATE_TEST_SUITE_P(Modes, DarkModeX, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& Info) {
                           return std::string(kModeNames[Info.param]);
                         });

}  // namespace
}  // namespace zv
