// The folder picker over Qt's own dialog on a display of its own (Xvfb),
// driven by xdotool as a user does: the start folder is open, a folder
// typed into the path edit with Enter is chosen, and a folder outside the
// root is refused and the dialog comes again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "../../textengine/richedit/tests/richedit_x_support.h"
#include "xvfb.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Clicks into the path edit, types Folder and presses Enter.
std::function<void(const std::string&, std::string&)> TypeInto(std::vector<std::string> Folders) {
  auto next = std::make_shared<size_t>(0);
  return [Folders, next](const std::string& Ready, std::string& Text) {
    std::string what;
    int x = 0, y = 0;
    std::istringstream(Ready) >> what >> x >> y;
    if (what != "edit" || *next >= Folders.size()) return;
    const std::string keys = "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) +
                             " click 1 sleep 0.3 key ctrl+a type --delay 20 '" + Folders[(*next)++] +
                             "'; xdotool sleep 0.3 key Return";
    if (std::system(keys.c_str()) != 0) Text += "xdotool failed\n";
  };
}

TEST(FolderDialogOnScreen, AFolderTypedWithEnterIsChosen) {
  test::XvfbServer x;
  if (x.Display().empty() || !richtest::HasCommand("xdotool")) GTEST_SKIP() << "no Xvfb or xdotool";
  test::XcbProbeEnv env(x.Display());
  test::TempDir dir;
  std::filesystem::create_directories(dir.path() + "/start/chosen");
  const std::string text =
      richtest::RunDriven(test::BinDir() + "/zvprobe-settings folder-x " + dir.path() + "/start",
                          TypeInto({dir.path() + "/start/chosen"}));
  EXPECT_NE(text.find("result: true\n"), std::string::npos) << text;
  EXPECT_NE(text.find("selected: " + dir.path() + "/start/chosen/\n"), std::string::npos) << text;
}

TEST(FolderDialogOnScreen, AFolderOutsideTheRootBringsTheDialogBack) {
  test::XvfbServer x;
  if (x.Display().empty() || !richtest::HasCommand("xdotool")) GTEST_SKIP() << "no Xvfb or xdotool";
  test::XcbProbeEnv env(x.Display());
  test::TempDir dir;
  std::filesystem::create_directories(dir.path() + "/root/in");
  std::filesystem::create_directories(dir.path() + "/out");
  const std::string text = richtest::RunDriven(
      test::BinDir() + "/zvprobe-settings folder-x " + dir.path() + "/root --root " + dir.path() + "/root",
      TypeInto({dir.path() + "/out", dir.path() + "/root/in"}));
  EXPECT_NE(text.find("shown: 2\n"), std::string::npos) << text;
  EXPECT_NE(text.find("selected: " + dir.path() + "/root/in/\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace zv
