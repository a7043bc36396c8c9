// Subcommand drawsuite: the software device's drawing suite as PNGs, and
// the blur widths of a 640 x 480 texture at radius 50.
#include <cstdio>

#include "HX.ContextFilter.h"
#include "HX.SoftDrawSuite.h"
#include "zvprobe.h"

namespace {

int DrawSuite(const zv::probe::Args& args) {
  zv::probe::NeedArgs(args, 1, "OUTDIR");
  zv::RegisterBuiltInContextFilters();
  auto context = zv::SoftSuiteContext();
  if (!context) throw zv::probe::Error("no software device");
  const auto pictures = zv::DrawSoftSuite(context);
  zv::SaveSoftSuite(pictures, args[0]);
  for (const auto& p : pictures)
    std::printf("%s.png %ux%u\n", p.Name.c_str(), p.Texture->GetWidth(), p.Texture->GetHeight());
  float pass0 = 0, pass1 = 0;
  zv::SoftSuiteBlurWidths(context, pass0, pass1);
  std::printf("blur width 640x480 radius 50: pass 0 %.2f, pass 1 %.2f\n", pass0, pass1);
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("drawsuite", "OUTDIR", DrawSuite);
