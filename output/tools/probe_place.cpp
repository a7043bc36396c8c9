// zvprobe-output place: an output window (and its key window) placed over
// fake monitors, as the options window would set it up; prints where the
// windows landed and the output size the renderer gets.
//
//   place --monitors "X,Y,W,H[,primary];..." --output N [--alpha M]
//         [--custom X,Y,W,H] [--margins L,T,R,B] [--show [--viewport V]]
//
// Rectangles print as WxH+X+Y. Without a monitor marked primary the first
// one is. With --show (on an X server: QT_QPA_PLATFORM=xcb) a main window is
// made, the output stacked behind it and shown, and what the X server holds
// is printed too: the windows' rectangles, the output's window states,
// whether it lies below the main window, whether a compositor runs and
// whether the overlay is mapped. --viewport (slides, powerpoint, web,
// preview) puts that in front of the shown output first.
#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "HX.ControlsStartup.h"
#include "HX.Screens.h"
#include "HX.WinUtils.VCL.h"
#include "Platform.X11Present.h"
#include "ZV.OutputX11.h"
#include "ZVframe.LiveOutput.VCL.h"
#include "ZVform.AlphaOutput.VCL.h"
#include "ZVform.LayeredWindow.VCL.h"
#include "ZVform.LiveOutput.VCL.h"
#include "probe_output.h"
#include "zvprobe.h"

using namespace zv;
using zv::probe::Args;

namespace {

// Four integers "A,B,C,D".
std::vector<long long> FourNumbers(const std::string& Text, const char* What) {
  if (std::count(Text.begin(), Text.end(), ',') != 3)
    throw probe::Error(std::string(What) + " needs 4 numbers: " + Text);
  std::vector<long long> out;
  size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    const size_t comma = Text.find(',', start);
    out.push_back(probe::ToInt(Text.substr(start, comma == std::string::npos ? comma : comma - start), What));
    start = comma + 1;
  }
  return out;
}

std::string ServerRect(ThxWinControl* Window) {
  TRect r;
  if (!Window || !ServerWindowRect(NativeWindowOf(Window), r.Left, r.Top, r.Right, r.Bottom)) return "none";
  return probe::RectText(r);
}

ThxRenderViewPort ParseViewPort(const std::string& Name) {
  if (Name == "slides") return rvpDirectX;
  if (Name == "powerpoint") return rvpPowerPoint;
  if (Name == "web") return rvpWeb;
  if (Name == "preview") return rvpPreview;
  throw probe::Error("--viewport takes slides, powerpoint, web or preview: " + Name);
}

// Whether the X server stacks Window below Other.
bool StackedBelow(ThxWinControl* Window, ThxWinControl* Other) {
  const std::vector<uintptr_t> order = StackingOrder();
  auto at = [&](uintptr_t w) { return std::find(order.begin(), order.end(), w) - order.begin(); };
  return at(NativeWindowOf(Window)) < at(NativeWindowOf(Other));
}

void PrintServerView(TForm_LiveOutput& Output, bool BelowMain) {
  std::printf("x_output_rect: %s\n", ServerRect(&Output).c_str());
  std::printf("x_alpha_rect: %s\n", ServerRect(Output.AlphaOutputForm()).c_str());
  std::string states;
  for (const std::string& s : WindowStateNames(NativeWindowOf(&Output))) states += (states.empty() ? "" : " ") + s;
  std::printf("x_states: %s\n", states.c_str());
  std::printf("x_below_main: %d\n", BelowMain ? 1 : 0);
  std::printf("x_composition: %d\n", OutputCompositionEnabled() ? 1 : 0);
  // Without a compositor the overlay could show no alpha: never mapped.
  TForm_LayeredWindow* layered = Output.Frame_LiveOutput->LayeredForm();
  std::printf("x_layered_mapped: %d\n", layered && ServerWindowMapped(NativeWindowOf(layered)) ? 1 : 0);
  std::printf("x_layered_rect: %s\n", ServerRect(layered).c_str());
}

int Place(const Args& args) {
  const char* usage = "place --monitors \"X,Y,W,H[,primary];...\" --output N [--alpha M] [--custom X,Y,W,H] "
                      "[--margins L,T,R,B] [--show [--viewport slides|powerpoint|web|preview]]";
  std::string monitors, custom, margins;
  long long output = 0, alpha = 0;
  bool haveOutput = false, haveMonitors = false, show = false;
  std::string viewport = "slides";
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--show") {
      show = true;
      continue;
    }
    if (i + 1 >= args.size()) throw probe::Error(std::string("missing value after ") + a + "\nusage: " + usage);
    const std::string& v = args[++i];
    if (a == "--monitors") monitors = v, haveMonitors = true;
    else if (a == "--output") output = probe::ToInt(v, "output"), haveOutput = true;
    else if (a == "--alpha") alpha = probe::ToInt(v, "alpha");
    else if (a == "--custom") custom = v;
    else if (a == "--margins") margins = v;
    else if (a == "--viewport") viewport = v;
    else throw probe::Error("unknown argument: " + a + "\nusage: " + usage);
  }
  if (!haveMonitors || !haveOutput) throw probe::Error(std::string("usage: ") + usage);
  std::vector<ThxScreen> screens = probe::ParseMonitorList(monitors);
  const ThxRenderViewPort port = ParseViewPort(viewport);

  probe::TOutputProbeApp app("offscreen");
  ThxScreensOverride override(screens);
  std::shared_ptr<platform::ThxX11WindowSystem> x11;
  if (show) {
    try {
      x11 = platform::ThxX11WindowSystem::Connect();
    } catch (const platform::EX11Unavailable& e) {
      throw probe::Error(e.what());
    }
    platform::RegisterWindowSystem(x11);
  }

  ThxForm main(nullptr);
  TForm_LiveOutput form(nullptr);
  if (show) {
    main.SetBounds(0, 0, 200, 100);
    main.Show();
    ProcessNonInputMessages();
    form.FixStyles(&main);
    QApplication::processEvents();
  }
  // Where the output was made: directly behind the main window.
  const bool belowMain = show && StackedBelow(&form, &main);
  if (!custom.empty()) {
    std::vector<long long> c = FourNumbers(custom, "custom");
    const TRect r{int32_t(c[0]), int32_t(c[1]), int32_t(c[0] + c[2]), int32_t(c[1] + c[3])};
    if (!form.SetCustomOutputRect(r))
      throw probe::Error("custom rectangle refused (each side 1 to 16384 pixels): " + custom);
  }
  if (!margins.empty()) {
    std::vector<long long> m = FourNumbers(margins, "margins");
    form.SetScreenMargins(TRect(int32_t(m[0]), int32_t(m[1]), int32_t(m[2]), int32_t(m[3])));
  }
  form.SetOutputMonitor(int32_t(output));
  form.SetAlphaMonitor(int32_t(alpha));
  if (show) {
    form.WantShow();
    form.Frame_LiveOutput->SetViewPort(port);
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
  }

  std::printf("output_monitor: %d\n", form.OutputMonitor());
  std::printf("alpha_monitor: %d\n", form.AlphaMonitor());
  std::printf("output_rect: %s\n", probe::RectText(form.BoundsRect()).c_str());
  std::printf("alpha_rect: %s\n", form.AlphaOutputForm() ? probe::RectText(form.AlphaOutputForm()->BoundsRect()).c_str() : "none");
  std::printf("side_by_side: %d\n", form.AlphaOutputForm() && form.AlphaSideBySide() ? 1 : 0);
  std::printf("output_size: %s\n", probe::RectText(form.OutputSize()).c_str());
  if (show) PrintServerView(form, belowMain);
  platform::RegisterWindowSystem(nullptr);
  return 0;
}
ZV_PROBE_COMMAND("place",
                 "place --monitors \"X,Y,W,H[,primary];...\" --output N [--alpha M] [--custom X,Y,W,H] "
                 "[--margins L,T,R,B] [--show [--viewport V]]  where an output window and its key window land",
                 Place);

}  // namespace
