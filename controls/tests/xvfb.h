// What the controls' tests that need a real display use beside their own
// X server (zv_xvfb.h; an empty Display() when Xvfb is missing): the
// commands they drive it with and the environment of a probe run on it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "zv_test_support.h"
#include "zv_xvfb.h"

namespace zv::test {

// Whether a program (xdotool, xclip) is on the PATH.
inline bool HasCommand(const std::string& Name) {
  return std::system(("command -v " + Name + " > /dev/null").c_str()) == 0;
}

// The environment of a probe run on the test's own X server. Sanitizer
// builds: the D-Bus library Qt's X platform loads keeps one allocation to
// the end; it is not ours. The tree's one list of such libraries serves
// every folder that includes this (a folder's own tests/data has none).
class XcbProbeEnv {
 public:
  explicit XcbProbeEnv(const std::string& Display)
      : FDisplay("DISPLAY", Display),
        FPlatform("QT_QPA_PLATFORM", "xcb"),
        FLsan("LSAN_OPTIONS",
              "suppressions=" + SourceRoot() + "/tests/sanitize/lsan.supp:print_suppressions=0") {}

 private:
  ScopedEnv FDisplay, FPlatform, FLsan;
};

inline std::string ControlsProbe() { return BinDir() + "/zvprobe-controls"; }

// Runs the controls' probe with Arguments on the display of the
// environment and gathers what it prints; Act gets each line as it comes
// and answers the xdotool commands to run for it (empty: none).
template <class F>
std::string RunProbeWithXdotool(const std::string& Arguments, F Act) {
  FILE* out = popen((ControlsProbe() + " " + Arguments + " 2>&1").c_str(), "r");
  if (!out) return "no probe";
  std::string text;
  char line[256];
  while (std::fgets(line, sizeof line, out)) {
    text += line;
    const std::string commands = Act(std::string(line));
    if (!commands.empty() && std::system(("xdotool " + commands).c_str()) != 0) text += "xdotool failed\n";
  }
  pclose(out);
  return text;
}

}  // namespace zv::test
