// What the controls' tests that need a real display use beside their own
// X server (zv_xvfb.h; an empty Display() when Xvfb is missing): the
// commands they drive it with and the environment of a probe run on it.
#pragma once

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
// the end; it is not ours.
class XcbProbeEnv {
 public:
  explicit XcbProbeEnv(const std::string& Display)
      : FDisplay("DISPLAY", Display),
        FPlatform("QT_QPA_PLATFORM", "xcb"),
        FLsan("LSAN_OPTIONS", "suppressions=" + TestData("lsan-qt-xcb.supp") + ":print_suppressions=0") {}

 private:
  ScopedEnv FDisplay, FPlatform, FLsan;
};

inline std::string ControlsProbe() { return BinDir() + "/zvprobe-controls"; }

}  // namespace zv::test
