/*
 * Turns monitor text into fake screens, prints rectangles, and holds the Qt application a probe
 * command runs under. Bad monitor text raises an Error before any screen list is returned.
 */
#include "probe_output.h"

#include <QApplication>

#include <cstdlib>
#include <sstream>

#include "HX.ControlsStartup.h"
#include "zvprobe.h"

namespace zv::probe {

namespace {

// A trailing separator adds no empty part, but an empty part between separators is kept.
std::vector<std::string> SplitText(const std::string& Text, char Separator) {
  std::vector<std::string> parts;
  std::stringstream in(Text);
  std::string part;
  while (std::getline(in, part, Separator)) parts.push_back(part);
  return parts;
}

}  // namespace

std::vector<ThxScreen> ParseMonitorList(const std::string& Text) {
  std::vector<ThxScreen> screens;
  bool anyPrimary = false;
  for (const std::string& item : SplitText(Text, ';')) {
    if (item.empty()) continue;
    const std::vector<std::string> parts = SplitText(item, ',');
    const bool primary = parts.size() == 5 && parts[4] == "primary";
    if (parts.size() < 4 || parts.size() > 5 || (parts.size() == 5 && !primary))
      throw Error("bad monitor (X,Y,W,H[,primary]): " + item);
    const long long left = ToInt(parts[0], "monitor"), top = ToInt(parts[1], "monitor");
    const long long width = ToInt(parts[2], "monitor"), height = ToInt(parts[3], "monitor");
    if (width <= 0 || height <= 0) throw Error("a monitor needs a size: " + item);
    ThxScreen s = MakeScreen(int(width), int(height), 96, primary);
    // Numbered by accepted items, so an empty item between semicolons uses up no number.
    s.Info.MonitorNum = int(screens.size());
    s.Info.Left = int(left);
    s.Info.Top = int(top);
    anyPrimary |= primary;
    screens.push_back(s);
  }
  if (screens.empty()) throw Error("no monitor in: " + Text);
  if (!anyPrimary) screens[0].Info.Primary = true;
  return screens;
}

// A negative offset brings its own minus sign: Left -1920, Top 0 at 1920 by 1080 gives
// 1920x1080-1920+0.
std::string RectText(const TRect& R) {
  return std::to_string(R.Width()) + "x" + std::to_string(R.Height()) + (R.Left < 0 ? "" : "+") +
         std::to_string(R.Left) + (R.Top < 0 ? "" : "+") + std::to_string(R.Top);
}

TOutputProbeApp::TOutputProbeApp(const char* Platform) {
  // The final 0 keeps a value already set; Qt reads the variable when QApplication is constructed.
  setenv("QT_QPA_PLATFORM", Platform, 0);
  ThxControlsStartup::PrepareQtApplication();
  // QApplication keeps references to these, so they are members that outlive it.
  FApp = std::make_unique<QApplication>(FArgc, FArgv);
  FStartup = std::make_unique<ThxControlsStartup>();
}

TOutputProbeApp::~TOutputProbeApp() {
  FStartup.reset();
  FApp.reset();
}

}  // namespace zv::probe
