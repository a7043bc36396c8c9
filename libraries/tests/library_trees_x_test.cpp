// The library trees' file drops on the test's own X server: a system drag of
// files (started by the tree-drag-live probe's stand-in for the desktop's
// file manager) is moved by xdotool over the tree's entries, with Alt held
// for a while; the probe reports the effect the tree gives over each entry.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "xvfb.h"

namespace zv {
namespace {

struct TTreeScreen {
  int X = 0, Y = 0;
  std::map<std::string, std::pair<int, int>> Points;  // entry names and "source"
  std::string To(const std::string& Name, int Right = 0) const {
    const auto& p = Points.at(Name);
    return "mousemove " + std::to_string(X + p.first + Right) + " " + std::to_string(Y + p.second) + " sleep 0.25 ";
  }
};

// Runs the probe; once it is on the screen Steps gives the xdotool words of
// the drag (after the press on the source), which then ends with a release
// and Escape.
std::string DragOverTree(const std::string& Tree, const std::string& Files,
                         const std::function<std::string(const TTreeScreen&)>& Steps) {
  test::XvfbServer x;
  if (x.Display().empty() || !test::HasCommand("xdotool")) return "skip";
  test::XcbProbeEnv env(x.Display());
  const std::string cmd =
      test::BinDir() + "/zvprobe-libraries tree-drag-live " + Tree + " '" + Files + "' --timeout 12000";
  FILE* out = popen((cmd + " 2>&1").c_str(), "r");
  if (!out) return "no probe";
  std::string text;
  TTreeScreen screen;
  char line[512], name[128];
  int a = 0, b = 0;
  while (std::fgets(line, sizeof line, out)) {
    text += line;
    if (std::sscanf(line, "row: %127[^0-9] %d %d", name, &a, &b) == 3) {
      std::string n = name;
      while (!n.empty() && n.back() == ' ') n.pop_back();
      screen.Points[n] = {a, b};
    }
    if (std::sscanf(line, "source: %d %d", &a, &b) == 2) screen.Points["source"] = {a, b};
    if (std::sscanf(line, "ready: %d %d", &screen.X, &screen.Y) != 2) continue;
    const std::string steps = "xdotool " + screen.To("source") + "mousedown 1 sleep 0.2 " +
                              screen.To("source", -20) + screen.To("source", -100) + Steps(screen) +
                              "mouseup 1 sleep 0.3 key Escape";
    if (std::system(steps.c_str()) != 0) text += "xdotool failed\n";
  }
  pclose(out);
  return text;
}

TEST(XLibraryTrees, AnMp3OverAudioIsCopiedOrWithAltLinkedAndOverFeedsRefused) {
  const std::string text = DragOverTree("media", "a.mp3", [](const TTreeScreen& S) {
    return S.To("Audio") + S.To("Audio", 2) + "keydown alt sleep 0.2 " + S.To("Audio", 4) + "keyup alt sleep 0.2 " +
           S.To("Audio", 6) + S.To("Feeds") + S.To("Feeds", 2);
  });
  if (text == "skip") GTEST_SKIP() << "no Xvfb or xdotool";
  const size_t copy = text.find("over: Audio effect=1\n");
  ASSERT_NE(copy, std::string::npos) << text;
  const size_t link = text.find("over: Audio effect=4\n", copy);
  ASSERT_NE(link, std::string::npos) << text;
  EXPECT_NE(text.find("over: Audio effect=1\n", link), std::string::npos) << text;
  EXPECT_NE(text.find("over: Feeds effect=0\n", link), std::string::npos) << text;
  EXPECT_NE(text.find("drop: effect=0"), std::string::npos) << text;
}

TEST(XLibraryTrees, ThePresentationTreeRefusesThemeFilesAndTakesPowerPoint) {
  const std::string refused = DragOverTree("presentations", "a.zvtx", [](const TTreeScreen& S) {
    return S.To("All Presentations") + S.To("All Presentations", 3);
  });
  if (refused == "skip") GTEST_SKIP() << "no Xvfb or xdotool";
  EXPECT_NE(refused.find("over: All Presentations effect=0"), std::string::npos) << refused;
  EXPECT_EQ(refused.find("over: All Presentations effect=1"), std::string::npos) << refused;
  const std::string taken = DragOverTree("presentations", "b.pptx", [](const TTreeScreen& S) {
    return S.To("All Presentations") + S.To("All Presentations", 3);
  });
  EXPECT_NE(taken.find("over: All Presentations effect=1"), std::string::npos) << taken;
}

}  // namespace
}  // namespace zv
