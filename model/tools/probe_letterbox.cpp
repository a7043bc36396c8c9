// "aspect OUTW OUTH ASPECT [TARGETW TARGETH]": a free-standing presentation
// on an output of OUTW x OUTH pixels (the target the same unless given)
// with the aspect text ASPECT ("4:3", "1.85", or "" for the output's own);
// prints the letterbox offsets, the output and target scale factors and
// where the slide's content lies on the output.
#include <cstdio>
#include <string>

#include "HX.DPIHelper.h"
#include "HX.SysUtils.h"
#include "ZV.Presentations.h"
#include "zvprobe.h"

namespace {

using zv::probe::Args;
using zv::probe::Error;

constexpr const char* kAspectUsage = "OUTW OUTH ASPECT [TARGETW TARGETH]";

int Extent(const std::string& Text, const char* What) {
  const long long value = zv::probe::ToInt(Text, What);
  if (value < 0 || value > 1000000) throw Error(std::string(What) + " out of range: " + Text);
  return int(value);
}

int RunAspect(const Args& args) {
  zv::probe::NeedArgs(args, 3, kAspectUsage);
  if (args.size() != 3 && args.size() != 5) throw Error(std::string("usage: aspect ") + kAspectUsage);
  const int w = Extent(args[0], "OUTW"), h = Extent(args[1], "OUTH");
  const int tw = args.size() == 5 ? Extent(args[3], "TARGETW") : w;
  const int th = args.size() == 5 ? Extent(args[4], "TARGETH") : h;
  // The presentation's DPI helper follows the target: one plain monitor.
  zv::RegisterSingleMonitorPPI(96);
  zv::ThxPresentation presentation(zv::ptPresentation);
  presentation.SetTargetSize(zv::TRect(0, 0, tw, th));
  presentation.SetOutputSize(zv::TRect(0, 0, w, h));
  presentation.SetAspectRatioStr(zv::Utf8ToUtf16(args[2]));
  const zv::ThxContextAspectDims& d = presentation.AspectDims();
  std::printf("aspectRatio: %.6g\n", presentation.AspectRatio());
  std::printf("xOffset: %.6g\n", d.xOffset);
  std::printf("yOffset: %.6g\n", d.yOffset);
  std::printf("xFactor: %.6g\n", d.xFactor);
  std::printf("yFactor: %.6g\n", d.yFactor);
  std::printf("xFactorTar: %.6g\n", d.xFactorTar);
  std::printf("yFactorTar: %.6g\n", d.yFactorTar);
  const zv::ThxVectorRectF content = presentation.OutputRect();
  std::printf("content: %.6g %.6g %.6g %.6g\n", content.Left, content.Top, content.Width, content.Height);
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("aspect", kAspectUsage, RunAspect);
