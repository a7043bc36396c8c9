// The default transition library ("Brindlewipe"): the cross-fade that every
// style uses by default ("hxDXBlend") and four wipes. It draws only through
// the program's table of drawing calls, so it needs no render device of its
// own and runs on every device the program has.
#include <cstdint>
#include <new>
#include <string_view>

#include "HX.DXDllTransition.h"

namespace zv {
namespace {

enum class BrindleKind { Blend, WipeRight, WipeLeft, WipeDown, WipeUp };

struct BrindleTransition {
  const char16_t* UID;
  const char16_t* Name;
  BrindleKind Kind;
};

constexpr BrindleTransition kTransitions[] = {
    {u"hxDXBlend", u"Blend", BrindleKind::Blend},
    {u"hxDXWipeRight", u"Wipe Right", BrindleKind::WipeRight},
    {u"hxDXWipeLeft", u"Wipe Left", BrindleKind::WipeLeft},
    {u"hxDXWipeDown", u"Wipe Down", BrindleKind::WipeDown},
    {u"hxDXWipeUp", u"Wipe Up", BrindleKind::WipeUp},
};

struct BrindleRun {
  BrindleKind Kind;
  const hxTransitionDrawTable* Draw;
  float Width, Height;
};

float Clamped(float Percent) { return Percent < 0 ? 0 : (Percent > 1 ? 1 : Percent); }

void DrawPart(const BrindleRun& Run, hxTransitionTexture* Texture, float U0, float V0, float U1, float V1) {
  if (U1 <= U0 || V1 <= V0) return;
  Run.Draw->DrawTexture(Run.Draw->Host, Texture, U0 * Run.Width, V0 * Run.Height, (U1 - U0) * Run.Width,
                        (V1 - V0) * Run.Height, U0, V0, U1, V1, 255);
}

void StepRun(const BrindleRun& Run, float Percent, hxTransitionTexture* Src, hxTransitionTexture* Dst) {
  const float p = Clamped(Percent);
  const hxTransitionDrawTable& draw = *Run.Draw;
  // Transparent first: the frame holds the two slides and nothing older.
  draw.Clear(draw.Host, 0);
  switch (Run.Kind) {
    case BrindleKind::Blend: {
      // The two slides mixed, so that where one is clear the other fades
      // too (drawn over the old slide, the new one would leave the old
      // words at full strength wherever it has none).
      const int32_t in = int32_t(p * 255.0f + 0.5f);
      draw.AddTexture(draw.Host, Src, 0, 0, Run.Width, Run.Height, 0, 0, 1, 1, 255 - in);
      draw.AddTexture(draw.Host, Dst, 0, 0, Run.Width, Run.Height, 0, 0, 1, 1, in);
      break;
    }
    case BrindleKind::WipeRight:  // the new slide comes in from the left edge
      DrawPart(Run, Dst, 0, 0, p, 1);
      DrawPart(Run, Src, p, 0, 1, 1);
      break;
    case BrindleKind::WipeLeft:
      DrawPart(Run, Src, 0, 0, 1 - p, 1);
      DrawPart(Run, Dst, 1 - p, 0, 1, 1);
      break;
    case BrindleKind::WipeDown:
      DrawPart(Run, Dst, 0, 0, 1, p);
      DrawPart(Run, Src, 0, p, 1, 1);
      break;
    case BrindleKind::WipeUp:
      DrawPart(Run, Src, 0, 0, 1, 1 - p);
      DrawPart(Run, Dst, 0, 1 - p, 1, 1);
      break;
  }
}

}  // namespace
}  // namespace zv

extern "C" {

int32_t hxDXDllInit(int32_t Version) { return Version == HX_DXDLL_VERSION ? 1 : 0; }

void hxDXDllTransitionEnum(int32_t Version, hxDXDllTransitionEnumCallback Callback, void* UserData) {
  if (Version != HX_DXDLL_VERSION || !Callback) return;
  for (const auto& t : zv::kTransitions) Callback(t.UID, t.Name, HX_DXDLL_TRANTYPE_2D, UserData);
}

int32_t hxDXDllTransitionInit(int32_t Version, const char16_t* UID, const hxTransitionDrawTable* Draw, int32_t Width,
                              int32_t Height, void** DataObject) {
  if (Version != HX_DXDLL_VERSION || !UID || !Draw || !DataObject || Draw->Size < sizeof(hxTransitionDrawTable) ||
      !Draw->Clear || !Draw->DrawTexture)
    return 1;
  for (const auto& t : zv::kTransitions) {
    if (std::u16string_view(t.UID) != UID) continue;
    auto* run = new (std::nothrow) zv::BrindleRun{t.Kind, Draw, float(Width), float(Height)};
    if (!run) return 1;
    *DataObject = run;
    return 0;
  }
  return 1;
}

void hxDXDllTransitionStep(int32_t Version, void* DataObject, float Percent, hxTransitionTexture* Src,
                           hxTransitionTexture* Dst) {
  if (Version != HX_DXDLL_VERSION || !DataObject) return;
  zv::StepRun(*static_cast<zv::BrindleRun*>(DataObject), Percent, Src, Dst);
}

void hxDXDllTransitionFree(int32_t Version, void* DataObject) { delete static_cast<zv::BrindleRun*>(DataObject); }

}  // extern "C"
