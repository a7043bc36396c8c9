// zvprobe-controls trackbar SNAP RAW... [--paint OUT.png] [--vertical]
// [--ticks bottomright|topleft|both] [--nothumb] [--disabled] [--theme
// light|dark]: a track bar whose sticky zero is SNAP steps (the bar scaled
// by SNAP / 10), range -100 to 100 as read; each RAW value set on the
// system control in turn, and the positions read back printed with the
// number of changes reported. With --paint the bar (150 x 45, or 45 x 150
// vertical, at the last position) is painted into a PNG.
#include <cstdio>
#include <string>

#include "HX.Bitmap.VCL.h"
#include "HX.ThemeColors.h"
#include "HXctrl.Controls.VCL.h"
#include "HXctrl.TrackBar.VCL.h"
#include "probe_controls.h"
#include "zvprobe.h"

using namespace zv;
using zv::probe::Args;

namespace {

int TrackBar(const Args& args) {
  const char* usage =
      "trackbar SNAP RAW... [--paint OUT.png] [--vertical] [--ticks bottomright|topleft|both] [--nothumb] "
      "[--disabled] [--theme light|dark]";
  Args plain;
  std::string paint, ticks = "bottomright", theme = "light";
  bool vertical = false, nothumb = false, disabled = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--paint" || args[i] == "--ticks" || args[i] == "--theme") {
      if (i + 1 >= args.size()) throw probe::Error(args[i] + " needs a value");
      (args[i] == "--paint" ? paint : args[i] == "--ticks" ? ticks : theme) = args[i + 1];
      ++i;
    } else if (args[i] == "--vertical") {
      vertical = true;
    } else if (args[i] == "--nothumb") {
      nothumb = true;
    } else if (args[i] == "--disabled") {
      disabled = true;
    } else {
      plain.push_back(args[i]);
    }
  }
  probe::NeedArgs(plain, 2, usage);
  const int snap = probe::ToInt<int>(plain[0], "snap size");
  if (snap < 0) throw probe::Error("the snap size cannot be negative");
  if (ticks != "bottomright" && ticks != "topleft" && ticks != "both")
    throw probe::Error("ticks must be bottomright, topleft or both: " + ticks);
  if (theme != "light" && theme != "dark") throw probe::Error("theme must be light or dark: " + theme);
  probe::TProbeApp app;
  ThemeColors().SetInterfaceColor(theme == "dark" ? icDark : icLight);
  const int w = vertical ? 45 : 150, h = vertical ? 150 : 45;
  ThxWinControl host(nullptr);
  host.SetBounds(0, 0, w, h);
  host.SetColor(AlphaColorToColorOrNone(ThemeColors().ActiveColorItem()->Window));
  auto* bar = new ThxTrackBar(&host);
  bar->SetParent(&host);
  bar->ChangeScale(snap, 10);
  if (vertical) bar->SetOrientation(trVertical);
  bar->SetBounds(0, 0, w, h);
  bar->SetTickMarks(ticks == "both" ? tmBoth : ticks == "topleft" ? tmTopLeft : tmBottomRight);
  bar->SetSliderVisible(!nothumb);
  bar->SetEnabled(!disabled);
  bar->SetMax(100);
  bar->SetMin(-100);
  bar->ThemeChanged();
  int changes = 0;
  bar->OnChange = [&changes](ThxControl*) { ++changes; };
  std::printf("snap: %d\nmin: %d\n", bar->SnapSize(), bar->Min());
  std::string positions;
  for (size_t i = 1; i < plain.size(); ++i) {
    bar->TTrackBar::SetPosition(probe::ToInt<int>(plain[i], "raw position"));
    positions += (i > 1 ? " " : "") + std::to_string(bar->Position());
  }
  std::printf("positions: %s\nchanges: %d\n", positions.c_str(), changes);
  if (!paint.empty()) {
    auto bitmap = PaintControlToBitmap(&host);
    if (!bitmap->Image().save(QString::fromStdString(paint), "PNG")) throw probe::Error("cannot write " + paint);
  }
  return 0;
}
ZV_PROBE_COMMAND("trackbar", "trackbar SNAP RAW... [--paint OUT.png] [--vertical] [--ticks bottomright|topleft|both] [--nothumb] [--disabled] [--theme light|dark]  the sticky zero of a track bar read back",
                 TrackBar);

}  // namespace
