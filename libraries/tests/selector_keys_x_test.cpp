// Real keys on the test's own X server, typed by xdotool into the song list
// of the select-live probe over a stored library of ten songs.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "probe_song_library.h"
#include "xvfb.h"

namespace zv {
namespace {

// Runs the probe and types Keys (xdotool key names) once it is on the screen;
// Escape a moment later, once a remove question the keys raised is answered.
std::string TypeInto(const std::string& ProbeArgs, const std::string& Keys) {
  test::XvfbServer x;
  if (x.Display().empty() || !test::HasCommand("xdotool")) return "skip";
  test::TempDir dir;
  const std::string lib = test::MakeSongLibrary(dir, 10);
  test::XcbProbeEnv env(x.Display());
  FILE* out = popen(
      (test::BinDir() + "/zvprobe-libraries select-live " + lib + " " + ProbeArgs + " --timeout 8000 2>&1").c_str(),
      "r");
  if (!out) return "no probe";
  std::string text;
  char line[512];
  while (std::fgets(line, sizeof line, out)) {
    text += line;
    if (std::string(line).rfind("ready: ", 0) != 0) continue;
    const std::string cmd = "xdotool key --delay 60 " + Keys + " sleep 0.5 key Escape";
    if (std::system(cmd.c_str()) != 0) text += "xdotool failed\n";
  }
  pclose(out);
  return text;
}

TEST(XSelectorKeys, DeleteWithDeletingOffDeletesNothing) {
  const std::string text = TypeInto("--deletes-rows", "Down Down Delete");
  if (text == "skip") GTEST_SKIP() << "no Xvfb or xdotool";
  EXPECT_NE(text.find("end: focus=3 selection=3 count=10\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("delete: "), std::string::npos) << text;
  EXPECT_EQ(text.find("timeout"), std::string::npos) << text;
}

TEST(XSelectorKeys, ShiftArrowsExtendAndDeleteRemovesTheRange) {
  const std::string text = TypeInto("--allows-delete --deletes-rows", "Down shift+Down shift+Down Delete");
  if (text == "skip") GTEST_SKIP() << "no Xvfb or xdotool";
  EXPECT_NE(text.find("selchange: focus=4 selection=2-4 count=10\n"), std::string::npos) << text;
  EXPECT_NE(text.find("delete: ids=2,3,4\n"), std::string::npos) << text;
  EXPECT_NE(text.find("end: focus=2 selection=2 count=7\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace zv
