// zvprobe-editor pickers: what the inspector's pickers hand on, made as the
// program makes them (its start-up and registrations, no window shown):
// the gradient payload of each gradient button id, the bullet texts, the
// numbering samples, the transition buttons with their items, and whether
// the 3D and 2D headers show.
#include <cstdio>

#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.HighlightButton.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "ZVframe.BulletNumberSelector.VCL.h"
#include "ZVframe.BulletSelector.VCL.h"
#include "ZVframe.InspectorGradientSelector.VCL.h"
#include "ZVframe.TransitionSelector.VCL.h"
#include "zvprobe.h"
#include "zvprobe_program.h"

using namespace zv;
using zv::probe::Args;

namespace {

std::string U8(const std::u16string& S) { return Utf16ToUtf8(S); }

int Pickers(const Args& args) {
  if (!args.empty()) throw probe::Error("usage: pickers");
  probe::TProgram program;
  const TColor from = 0x0000FF, to = 0x00FF00;
  std::printf("gradient input: angle=30 mirror=0 from=%06X to=%06X\n", from, to);
  for (int id = -1; id <= 15; ++id) {
    const ThxGradientSelection p = GradientSelectPayload(id, 30, false, from, to);
    std::printf("gradient %d: angle=%d mirror=%d from=%06X to=%06X\n", id, p.Angle, p.Mirror ? 1 : 0, p.FromColor,
                p.ToColor);
  }
  TFrame_BulletSelector bullets(nullptr);
  for (int id = 0; id <= 15; ++id) std::printf("bullet %d: %s\n", id, U8(bullets.BulletTextOf(id)).c_str());
  for (int id = 1; id <= 15; ++id) {
    std::string sample = U8(NumberingSample(id));
    for (char& c : sample)
      if (c == '\n') c = '|';
    std::printf("numbering %d: %s\n", id, sample.c_str());
  }
  TFrame_TransitionSelector transitions(nullptr);
  std::printf("transition 0: %s item=%s\n", U8(transitions.Button_None->Caption()).c_str(),
              transitions.GetTranItemFromID(0) ? "set" : "nil");
  for (int id = 1; id <= transitions.ItemCount(); ++id)
    std::printf("transition %d: %s uid=%s 3d=%d\n", id, U8(transitions.ButtonOf(id)->Caption()).c_str(),
                U8(transitions.GetTranItemFromID(id)->UID).c_str(),
                transitions.GetTranItemFromID(id)->TranType == dxt3D ? 1 : 0);
  std::printf("headers: 3d=%d 2d=%d\n", transitions.Label_3DEffects->Visible() ? 1 : 0,
              transitions.Label_2DEffects->Visible() ? 1 : 0);
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("pickers",
                 "pickers  the inspector's pickers as the program makes them: gradient payloads of ids -1 to 15 "
                 "(input angle 30, not mirrored), bullet texts, numbering samples, the transition buttons and "
                 "whether the 3D/2D headers show",
                 Pickers);
