// The slide view sizer on the test's own X server, clicked and dragged by
// xdotool through the slide-sizer-live probe.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "xvfb.h"

namespace zv {
namespace {

struct TSizerScreen {
  int X = 0, Y = 0;
  std::map<std::string, std::pair<int, int>> Points;  // button names and "thumb"
  // The xdotool words that put the pointer on a point, Down pixels lower.
  std::string To(const std::string& Name, int Down = 0) const {
    const auto& p = Points.at(Name);
    return "mousemove " + std::to_string(X + p.first) + " " + std::to_string(Y + p.second + Down) + " ";
  }
};

// Runs the probe; once it is on the screen Steps gives the xdotool words,
// and Escape ends it.
std::string DriveSizer(const std::string& Extra, const std::function<std::string(const TSizerScreen&)>& Steps) {
  test::XvfbServer x;
  if (x.Display().empty() || !test::HasCommand("xdotool")) return "skip";
  test::XcbProbeEnv env(x.Display());
  std::string cmd = test::BinDir() + "/zvprobe-libraries slide-sizer-live --timeout 9000";
  if (!Extra.empty()) cmd += " --extra '" + Extra + "'";
  FILE* out = popen((cmd + " 2>&1").c_str(), "r");
  if (!out) return "no probe";
  std::string text;
  TSizerScreen screen;
  char line[512], name[128];
  int a = 0, b = 0;
  while (std::fgets(line, sizeof line, out)) {
    text += line;
    if (std::sscanf(line, "button: %127s %d %d", name, &a, &b) == 3) screen.Points[name] = {a, b};
    if (std::sscanf(line, "thumb: %d %d", &a, &b) == 2) screen.Points["thumb"] = {a, b};
    if (std::sscanf(line, "ready: %d %d", &screen.X, &screen.Y) != 2) continue;
    const std::string steps = "xdotool " + Steps(screen) + " key Escape";
    if (std::system(steps.c_str()) != 0) text += "xdotool failed\n";
  }
  pclose(out);
  return text;
}

TEST(XSlideSizer, MediumGivesFiftyAndLargeAHundred) {
  const std::string text = DriveSizer("", [](const TSizerScreen& S) {
    // The probe starts at 50: Large first, so that Medium is a change.
    return S.To("SpeedButton_LargeIcons") + "click 1 sleep 0.2 " + S.To("SpeedButton_MediumIcons") +
           "click 1 sleep 0.2 " + S.To("SpeedButton_LargeIcons") + "click 1 sleep 0.2";
  });
  if (text == "skip") GTEST_SKIP() << "no Xvfb or xdotool";
  EXPECT_NE(text.find("position: 100\nposition: 50\nposition: 100\nend: position=100"), std::string::npos) << text;
}

// The thumb dragged a little below "Small Icons" snaps back to it; past the
// middle towards "Ledger View" it snaps to the extra item.
TEST(XSlideSizer, WithLedgerViewTheThumbSnapsPastTheMiddle) {
  const std::string text = DriveSizer("Ledger View", [](const TSizerScreen& S) {
    return S.To("thumb") + "mousedown 1 sleep 0.1 " + S.To("thumb", 8) + "sleep 0.1 " +
           S.To("SpeedButton_SmallIcons", 6) + "sleep 0.2 " + S.To("SpeedButton_ExtraItem") +
           "sleep 0.2 mouseup 1 sleep 0.2";
  });
  if (text == "skip") GTEST_SKIP() << "no Xvfb or xdotool";
  const size_t zero = text.find("position: 0\n");
  EXPECT_NE(zero, std::string::npos) << text;
  EXPECT_NE(text.find("position: -1\n", zero == std::string::npos ? 0 : zero), std::string::npos) << text;
  EXPECT_NE(text.find("end: position=-1"), std::string::npos) << text;
}

}  // namespace
}  // namespace zv
