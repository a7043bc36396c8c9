// zvprobe-controls: the controls foundation on real input: the text-height
// scaling, the DPI helper's font conversions, control trees laid out and
// printed offscreen, and the keys a window receives.
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "HX.ControlsStartup.h"
#include "HX.DPIHelper.VCL.h"
#include "HX.Screens.h"
#include "probe_controls.h"
#include "zvprobe.h"
#include "zvprobe_program.h"

using namespace zv;
using zv::probe::Args;

namespace zv::probe {

// Brings the program up for the length of a command, reads input that commands share, and prints
// DPI scaling figures. Both commands here convert their arguments before they print anything. Dpi
// runs under a TProbeApp and asks the scaling functions directly; DpiHelper creates no app, but
// puts one made-up screen in place, registers a lookup on it and then questions a ThxDPIHelper.
TProbeApp::TProbeApp(const char* Platform) {
  // Qt reads this variable when the application object is created, so it has to be set before
  // FProgram is built. Even an empty value counts as the caller's choice, since getenv returns
  // null only for a missing variable.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", Platform, 1);
  FProgram = std::make_unique<TProgram>();
}

// Defined here because the header only forward-declares TProgram, and unique_ptr needs the full
// type to delete it.
TProbeApp::~TProbeApp() = default;

int TimeoutOnlyArgs(const std::vector<std::string>& Args) {
  int timeout = 10000;
  for (size_t i = 0; i < Args.size(); ++i) {
    if (Args[i] == "--timeout" && i + 1 < Args.size())
      timeout = ToInt<int>(Args[++i], "timeout");
    else
      throw Error("unknown argument " + Args[i]);
  }
  return timeout;
}

nlohmann::json ReadJsonFile(const std::string& Path) {
  std::ifstream in(Path);
  if (!in) throw Error("cannot read " + Path);
  try {
    return nlohmann::json::parse(in);
  } catch (const nlohmann::json::exception& e) {
    throw Error(std::string("bad JSON: ") + e.what());
  }
}

}  // namespace zv::probe

namespace {

int Dpi(const Args& args) {
  probe::NeedArgs(args, 1, "dpi PPI...");
  std::vector<int> ppis;
  for (const std::string& a : args) ppis.push_back(probe::ToInt<int>(a, "pixels per inch"));
  probe::TProbeApp app;
  for (int ppi : ppis) {
    std::printf("ppi: %d\ntext_height: %d\nscale: %.6g\n", ppi, GetTextHeightForDPI(ppi), GetScaleForDPI(ppi));
  }
  return 0;
}
ZV_PROBE_COMMAND("dpi", "dpi PPI...  text height and scale factor of each pixels-per-inch value", Dpi);

int DpiHelper(const Args& args) {
  const char* usage = "dpihelper --method point|percent --output WxH --ppi N PERCENT SIZE";
  std::string method = "point";
  int width = 640, height = 480, ppi = 96;
  Args rest;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i onto the value, so the loop's own step then goes on to the next option; a still
    // names the option in the error.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw probe::Error(a + " needs a value");
      return args[++i];
    };
    if (a == "--method") {
      method = value();
      if (method != "point" && method != "percent") throw probe::Error("method must be point or percent: " + method);
    } else if (a == "--output") {
      const std::string& v = value();
      // The first x splits the text: in "640x480" it is at 3, giving "640" and "480".
      auto x = v.find('x');
      if (x == std::string::npos) throw probe::Error("output must be WxH: " + v);
      width = probe::ToInt<int>(v.substr(0, x), "output width");
      height = probe::ToInt<int>(v.substr(x + 1), "output height");
    } else if (a == "--ppi") {
      ppi = probe::ToInt<int>(value(), "pixels per inch");
    } else {
      // Unknown options land here too and are caught by the count below: "--foo 50 12" leaves
      // three entries instead of two.
      rest.push_back(a);
    }
  }
  if (rest.size() != 2) throw probe::Error(std::string("usage: ") + usage);
  double percent = probe::ToDouble(rest[0], "percent");
  double size = probe::ToDouble(rest[1], "size");
  ThxScreensOverride screens({MakeScreen(width, height, ppi)});
  // The lambda captures nothing, so it holds no reference to this function's locals if it stays
  // registered after the return.
  RegisterMonitorPPIFromRect([](const TRect& r) { return ThxScreens::MonitorPPIFromRect(r); });
  ThxDPIHelper helper;
  helper.SetSizeMethod(method == "percent" ? ThxHelperSizeMethod::hsmPercent : ThxHelperSizeMethod::hsmPoint);
  helper.SetOutputSize(TRect(0, 0, width, height));
  std::printf("dpi: %d\n", helper.GetDPI());
  std::printf("height: %.6g\n", helper.FontValueToHeight(size, percent));
  std::printf("height_int: %d\n", helper.FontValueToHeightInt(size, percent));
  std::printf("size: %.6g\n", helper.FontValueToSize(size, percent));
  std::printf("size_int: %d\n", helper.FontValueToSizeInt(size, percent));
  std::printf("percent_to_point: %.6g\n", helper.PercentToPoint(percent));
  std::printf("point_to_percent: %.6g\n", helper.PointToPercent(size));
  uint32_t hash = 0x811C9DC5u;
  helper.UpdateFNVHash(hash);
  std::printf("fnv: %08x\n", hash);
  return 0;
}
ZV_PROBE_COMMAND("dpihelper", "dpihelper --method point|percent --output WxH --ppi N PERCENT SIZE", DpiHelper);

}  // namespace
