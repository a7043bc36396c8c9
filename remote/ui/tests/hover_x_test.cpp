// The MIDI drop-down under a real pointer on the test's own X server: the
// pointer over "MIDI" opens it beside the button, and moving back to a
// device row of the remote-control drop-down closes it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "xvfb.h"
#include "zv_test_support.h"

namespace zv {
namespace {

TEST(RemotePopupX, MovingFromTheMidiButtonBackToADeviceClosesTheMidiDropDown) {
  test::XvfbServer xvfb;
  if (!xvfb.Ok() || !test::HasCommand("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
  test::XcbProbeEnv env(xvfb.Display());
  test::TempDir dir;
  const std::string script = dir.path() + "/hover.txt";
  test::WriteFile(script, "connect Alpha apple\nmidi add in\nmidi watch 1\n");
  FILE* out = popen((test::BinDir() + "/zvprobe-remote-ui midi-popup " + script + " 2>&1").c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string text, row;
  char line[512];
  while (std::fgets(line, sizeof line, out)) {
    const std::string l(line);
    text += l;
    std::string command;
    if (l.rfind("midi-button: ", 0) == 0) command = "mousemove " + l.substr(13);
    if (l.rfind("device-row: ", 0) == 0) row = l.substr(12);
    // The drop-down is open: the pointer goes back to the device row.
    if (l == "midi-popup: shown\n" && !row.empty()) command = "mousemove " + row;
    if (!command.empty()) {
      command.erase(command.find_last_not_of("\n") + 1);
      if (std::system(("xdotool " + command).c_str()) != 0) text += "xdotool failed\n";
    }
  }
  pclose(out);
  EXPECT_NE(text.find("midi-popup: shown\n"), std::string::npos) << text;
  // The X server maps the drop-down while it is open.
  EXPECT_NE(text.find("midi-popup x_window: mapped "), std::string::npos) << text;
  EXPECT_NE(text.find("\nx_window: mapped "), std::string::npos) << text;  // the remote drop-down itself
  EXPECT_NE(text.find("midi-popup: closed\n"), std::string::npos) << text;
  EXPECT_NE(text.find("row 1: Alpha | Not Paired | pair"), std::string::npos) << text;
}

}  // namespace
}  // namespace zv
