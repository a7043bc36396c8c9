// What the output probe's commands share: fake monitors from the command
// line and rectangles printed as WxH+X+Y.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "HX.Geometry.h"
#include "HX.Screens.h"

class QApplication;

namespace zv {
class ThxControlsStartup;
}

namespace zv::probe {

// "X,Y,W,H[,primary];..." (the first monitor is primary unless one is
// marked); a bad item is a probe error.
std::vector<ThxScreen> ParseMonitorList(const std::string& Text);
std::string RectText(const TRect& R);

// The Qt application and the controls' start-up of a probe command, on
// Platform unless the caller chose one (QT_QPA_PLATFORM).
class TOutputProbeApp {
 public:
  explicit TOutputProbeApp(const char* Platform);
  ~TOutputProbeApp();
  TOutputProbeApp(const TOutputProbeApp&) = delete;
  TOutputProbeApp& operator=(const TOutputProbeApp&) = delete;

 private:
  int FArgc = 1;
  char FName[15] = "zvprobe-output";
  char* FArgv[2] = {FName, nullptr};
  std::unique_ptr<QApplication> FApp;
  std::unique_ptr<ThxControlsStartup> FStartup;
};

}  // namespace zv::probe
