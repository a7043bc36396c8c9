// The model probe's "copy SCRIPT SLIDE main|foldback|alt": the script's
// lines build presentations on the main output (quietly); then slide SLIDE
// of the last presentation built is added to a presentation of the same
// type on an output of the chosen display type, as a presentation copy adds
// its slides, and the copy's elements (uid, kind, hidden, style type,
// overrides, rectangle) and theme links are printed.
//
// Lines: "presentation TYPE", "theme TYPE" (into the theme list of the
// presentation in hand), "top" (back to the presentation owning the theme),
// "slide [UID]", "element KIND UID" (a text kind gets a text resource,
// media kinds a still picture), "hidden", "interactive" (the element in
// hand's foreground plays interactive media), "layout UID", "settheme
// self|none|THEME" (a theme index of the presentation in hand's list).
// Both outputs are the program's editor controllers, in the program's start
// (its resource kinds).
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "HX.GUID.h"
#include "HX.SysUtils.h"
#include "ZV.Presentations.h"
#include "ZV.ShowController.Live.h"
#include "ZV.SlideElementColor.h"
#include "ZV.SlideElementText.h"
#include "probe_names.h"
#include "probe_program_show.h"
#include "zvprobe.h"

namespace {

using zv::probe::Args;
using zv::probe::Error;

using zv::probe::EnumArg;
const auto& kPresentationTypes = zv::probe::kPresentationTypeNames;
const auto& kElementTypes = zv::probe::kElementTypeNames;
const char* const kStyleTypes[] = {"estNone",        "estDefault",          "estText",         "estPresentation",
                                   "estSong",        "estScripture",        "estTitle",        "estSubTitle",
                                   "estCopyright",   "estMedia",            "estFoldBack",     "estFoldBackNextItem",
                                   "estFoldBackClock", "estNurseryAlert",   "estMessageAlert", "estFoldBackSI"};

std::string U8(std::u16string_view text) { return text.empty() ? "-" : zv::Utf16ToUtf8(text); }

struct TCopyQuery {
  int Slide = 0;
  zv::ThxPresentationDisplayType Output = zv::dtMain;
};
TCopyQuery gCopyQuery;

class CopyScript {
 public:

  void Run(const std::vector<std::string>& words) {
    const std::string& op = words[0];
    auto arg = [&words](size_t i, const char* what) -> std::string {
      if (i >= words.size()) throw Error(std::string("missing ") + what + " for " + words[0]);
      return words[i];
    };
    if (op == "presentation") {
      FTarget = FMain.PresentationList().CreatePresentation(PresentationType(arg(1, "type")));
      FLast = FTarget;
      FSlide = nullptr;
    } else if (op == "theme") {
      FTarget = NeedTarget()->Themes().CreatePresentation(PresentationType(arg(1, "type")));
      FSlide = nullptr;
    } else if (op == "top") {
      FTarget = NeedTarget()->TopPresentation();
      FSlide = nullptr;
    } else if (op == "slide") {
      zv::ThxPresentation* p = NeedTarget();
      FSlide = p->SlideList().Add(std::make_unique<zv::ThxSlide>(&p->SlideList()));
      if (words.size() > 1) FSlide->SetUID(zv::Utf8ToUtf16(words[1]));
    } else if (op == "element") {
      const auto kind = EnumArg<zv::ThxSlideElementType>(kElementTypes, arg(1, "kind"), "element kind");
      FElement = NeedSlide()->CreateElement(kind, -1);
      FElement->SetUID(zv::Utf8ToUtf16(arg(2, "uid")));
      if (kind == zv::etText)
        zv::ThxPresentation::CreateTextResource(FElement, zv::CreateUID());
      else if (kind == zv::etImage || kind == zv::etVideo)
        FElement->ForegroundPainter()->SetResource(zv::ThxShowResource::CreateResource(kind == zv::etImage ? zv::rtImage : zv::rtVideo, zv::CreateUID()).release());
    } else if (op == "hidden") {
      NeedElement()->SetHidden(true);
    } else if (op == "interactive") {
      NeedElement()->ForegroundPainter()->SetInteractive(true);
    } else if (op == "layout") {
      NeedSlide()->SetThemeSlideUID(zv::Utf8ToUtf16(arg(1, "layout uid")));
    } else if (op == "settheme") {
      NeedSlide()->SetTheme(ThemeArg(arg(1, "theme")));
    } else {
      throw Error("unknown script operation: " + op);
    }
  }

  void Print() {}

  void Finish() {
    if (!FLast) throw Error("no presentation: start the script with \"presentation TYPE\"");
    zv::ThxSlideList& slides = FLast->SlideList();
    if (gCopyQuery.Slide < 0 || gCopyQuery.Slide >= slides.Count())
      throw Error("no slide at index " + std::to_string(gCopyQuery.Slide));
    zv::ThxLiveShowController output(zv::dmEdit);
    output.SetDisplayType(gCopyQuery.Output);
    zv::ThxPresentation* p = output.PresentationList().CreatePresentation(FLast->PresentationType());
    zv::ThxSlide* copy = p->AddOrReplaceSlide(slides.Items(gCopyQuery.Slide), false, false);
    std::printf("copy: slide=%d output=%s\n", gCopyQuery.Slide, kOutputs[gCopyQuery.Output]);
    std::printf("elements: index uid kind hidden styletype overrides rect\n");
    for (int i = 0; i < copy->ElementCount(); ++i) {
      const zv::ThxSlideElement& e = *copy->Elements(i);
      std::printf("  %d %s %s %d %s %s %g,%g,%g,%g\n", i, U8(e.UID()).c_str(), kElementTypes[e.ElementType()],
                  e.Hidden() ? 1 : 0, kStyleTypes[e.ElementStyleType()], Overrides(e.MasterOverrides()).c_str(),
                  double(e.X()), double(e.Y()), double(e.Width()), double(e.Height()));
    }
    zv::ThxSlide* master = copy->MasterSlide();
    std::printf("theme: %s layout=%s master=%s\n", ThemeName(p, copy->Theme()).c_str(),
                U8(copy->ThemeSlideUID()).c_str(),
                master ? (ThemeName(p, master->Presentation()) + ":" + U8(master->UID())).c_str() : "none");
    std::printf("themes:");
    for (int t = 0; t < p->Themes().Count(); ++t) std::printf(" %s", U8(p->Themes().Items(t)->UID()).c_str());
    std::printf("\n");
  }

  static constexpr const char* kOutputs[] = {"main", "foldback", "alt"};

 private:
  static zv::ThxPresentationType PresentationType(const std::string& text) {
    return EnumArg<zv::ThxPresentationType>(kPresentationTypes, text, "presentation type");
  }
  static std::string Overrides(zv::ThxMasterOverrideFlags flags) { return zv::probe::OverrideNames(flags); }
  // "own" (the copy's presentation), "T<index>" of its theme list, "none",
  // or "other" for a presentation outside the copy's.
  static std::string ThemeName(zv::ThxPresentation* Copy, zv::ThxPresentation* Theme) {
    if (!Theme) return "none";
    if (Theme == Copy) return "own";
    const int index = Copy->Themes().IndexOf(Theme);
    return index >= 0 ? "T" + std::to_string(index) + "(" + U8(Theme->UID()) + ")" : "other";
  }
  zv::ThxPresentation* NeedTarget() {
    if (!FTarget) throw Error("no presentation: start the script with \"presentation TYPE\"");
    return FTarget;
  }
  zv::ThxSlide* NeedSlide() {
    if (!FSlide) throw Error("no slide: add one with \"slide\"");
    return FSlide;
  }
  zv::ThxSlideElement* NeedElement() {
    if (!FElement || FElement->Slide() != FSlide) throw Error("no element: add one with \"element\"");
    return FElement;
  }
  zv::ThxPresentation* ThemeArg(const std::string& text) {
    if (text == "none") return nullptr;
    zv::ThxPresentation* p = NeedTarget();
    if (text == "self") return p;
    const int index = zv::probe::ToInt<int>(text, "theme");
    if (index < 0 || index >= p->Themes().Count()) throw Error("no theme at index " + text);
    return p->Themes().Items(index);
  }

  zv::ThxLiveShowController FMain{zv::dmEdit};
  zv::ThxPresentation* FTarget = nullptr;
  zv::ThxPresentation* FLast = nullptr;
  zv::ThxSlide* FSlide = nullptr;
  zv::ThxSlideElement* FElement = nullptr;
};

constexpr const char* kCopyUsage = "SCRIPT SLIDE main|foldback|alt";

int RunCopy(const Args& args) {
  zv::probe::NeedArgs(args, 3, kCopyUsage);
  gCopyQuery.Slide = zv::probe::ToInt<int>(args[1], "slide");
  gCopyQuery.Output = EnumArg<zv::ThxPresentationDisplayType>(CopyScript::kOutputs, args[2], "output");
  return zv::probe::RunProgramScriptFile<CopyScript>(args[0]);
}

ZV_PROBE_COMMAND("copy", kCopyUsage, RunCopy);

}  // namespace
