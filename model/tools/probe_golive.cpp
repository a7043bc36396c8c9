// The model probe's going-live command:
//   golive SCRIPT OUTDIR
//     runs a live controller in the program's start, on a 320 x 180 output
//     without a window made by the program's renderer factory (software
//     device), with the default transition library beside the probe and a
//     clock that moves only by "tick". Lines:
//       pres P N                       presentation P of N slides, each of
//                                      its own solid colour
//       transition P S SECTION UID MS RAMP
//                                      slide S (from 1) of P: its transition
//                                      of the style section (RAMP a name
//                                      trEaseInMore .. trEaseOutMore)
//       mode M                         the display mode (dmLive, ...)
//       black P                        P is the black presentation
//       go REQUEST [P S]               the request (lsSlide, ...), its slide
//                                      prepared first
//       tick MS                        the clock moves on
//       frame                          one frame, written to
//                                      OUTDIR/frame-NNN.png
//       thumb OUT.png                  the current slide's thumbnail
//     After each line: the slides of the current, prepare, paint, active,
//     last active and paused states, black / logo / clear, and the running
//     transition's percent.
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "HX.Bitmap.h"
#include "HX.Context.h"
#include "HX.GUID.h"
#include "HX.SysUtils.h"
#include "HX.Thread.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsTransition.h"
#include "ZV.RendererView.h"
#include "ZV.ShowController.Live.h"
#include "ZV.SlideElementColor.h"
#include "probe_program_show.h"
#include "zvprobe.h"

namespace {

using zv::probe::Args;
using zv::probe::Error;

const char* const kGoLiveUsage = "golive SCRIPT OUTDIR";
constexpr int kWidth = 320, kHeight = 180;

// NameIndex returns a position in this list, and "go" casts it straight to ThxGoLiveState, so the
// entries must keep that enum's order: "lsSlide" is position 3 and becomes value 3. A new request
// goes in at its enum position, not simply at the end.
const char* const kRequestNames[] = {"lsNone",  "lsPaint",   "lsNextPresentation",     "lsSlide",
                                     "lsBlack", "lsUnBlack", "lsClear",                "lsUnClear",
                                     "lsLogo",  "lsUnLogo",  "lsNextPresSaveBookMark", "lsRestoreBookMark",
                                     "lsOptions", "lsRestoreOptions", "lsReset"};
// Cast by position to ThxPresentationDisplayMode in the same way; "dmLive" gives 3.
const char* const kModeNames[] = {"dmEdit",   "dmPreview", "dmPreviewEdit", "dmLive", "dmFoldBack",
                                  "dmPreviewTransition", "dmPreviewEditorTransition", "dmThumbs"};
// The position itself is what gets stored as the slide's Ramp byte, so "trLinear" writes 2;
// reordering the names would change the stored value.
const char* const kRampNames[] = {"trEaseInMore", "trEaseIn", "trLinear", "trEaseOut", "trEaseOutMore"};

// N is deduced from the array, so a lengthened name list needs no change here. The match is exact
// and case-sensitive, and an unknown name throws instead of returning an index that a caller would
// cast to an enum.
template <size_t N>
int NameIndex(const char* const (&Names)[N], const std::string& Name, const char* What) {
  for (size_t i = 0; i < N; ++i)
    if (Name == Names[i]) return int(i);
  throw Error(std::string("unknown ") + What + ": " + Name);
}

// Must be set before a GoLiveScript is constructed, because the constructor hands it to the
// transition library; Frame also puts it in front of its file names.
std::string gOutDir;
// The clock in milliseconds. It is a global so that the tick source, a lambda without captures,
// can read it.
uint32_t gTick = 0;

// A colour of its own for slide N of presentation number P.
zv::TColor SlideColour(int P, int N) {
  static const zv::TColor kColours[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0x808080};
  // Both numbers count from 0. The first slide of the second presentation is (1 * 3 + 0) % 7 = 3,
  // which picks 0x00FFFF. Within one presentation the colours repeat from the eighth slide on.
  return kColours[(P * 3 + N) % 7];
}

// Holds one live controller and its windowless view for the whole script. Run carries out one
// line, Print reports the state that line left behind, and Frame draws only when asked, so a
// transition can be sampled at chosen clock values by alternating "tick" and "frame".
class GoLiveScript {
 public:
  GoLiveScript() : FLibrary(gOutDir, zv::DefaultTransitionLibraryFile(), false) {
    const zv::TRect output(0, 0, kWidth, kHeight);
    FController = std::make_unique<zv::ThxLiveShowController>(zv::dmLive);
    FController->SetTargetSize(output);
    FView = &zv::probe::MakeWindowlessRenderer(*FController, output, true, kWidth, kHeight);
    FController->SetTransitionTickSource([] { return gTick; });
    // The factory captures this and calls into FLibrary, so the controller must not outlive this
    // object or its library.
    FController->SetTransitionHandleFactory(
        [this](const std::u16string& UID) { return FLibrary.CreateTransitionHandle(UID); });
  }
  // The order matters: threads are stopped while the renderer and the slides still exist, then the
  // renderer is detached, and the presentations go before the controller that lists them. The
  // closing loop calls CheckSynchronize until it reports nothing more to do.
  ~GoLiveScript() {
    FController->AbortThreads();
    FController->SetRenderer(nullptr);
    FController->ClearPresentations();
    FController.reset();
    while (zv::ThxThread::CheckSynchronize()) {
    }
  }

  // Expects at least one word, since words[0] is read unchecked. Bad input is reported by
  // throwing, and surplus words are ignored by the operations.
  void Run(const std::vector<std::string>& words) {
    const std::string& op = words[0];
    auto arg = [&words](size_t i, const char* what) -> const std::string& {
      if (i >= words.size()) throw Error(std::string("missing ") + what + " for " + words[0]);
      return words[i];
    };
    if (op == "pres") {
      AddPresentation(arg(1, "name"), zv::probe::ToInt<int>(arg(2, "slide count"), "slide count"));
    } else if (op == "transition") {
      zv::ThxSlide* slide = SlideOf(arg(1, "presentation"), arg(2, "slide"));
      const std::u16string section = zv::Utf8ToUtf16(arg(3, "section"));
      slide->SetStylePropertyValue(section, u"UID", zv::dtStr, zv::ThxVariant::Text(zv::Utf8ToUtf16(arg(4, "uid"))));
      slide->SetStylePropertyValue(
          section, u"Duration", zv::dtInt,
          zv::ThxVariant::Int(zv::probe::ToInt<int>(arg(5, "duration"), "duration")));
      slide->SetStylePropertyValue(section, u"Ramp", zv::dtByte,
                                   zv::ThxVariant::Byte(uint8_t(NameIndex(kRampNames, arg(6, "ramp"), "ramp"))));
    } else if (op == "mode") {
      FController->SetDisplayMode(zv::ThxPresentationDisplayMode(NameIndex(kModeNames, arg(1, "mode"), "mode")));
    } else if (op == "black") {
      // The first slide is made current because "go lsBlack" prepares whatever CurrentSlide
      // returns for this presentation.
      zv::ThxPresentation* black = PresentationOf(arg(1, "presentation"));
      black->SetCurrentSlideNumLow(1);
      FController->BlackPresentation = black;
    } else if (op == "go") {
      const auto request = zv::ThxGoLiveState(NameIndex(kRequestNames, arg(1, "request"), "request"));
      // The slide is optional: "go lsClear" passes null on to GoLive, while "go lsSlide A 2" needs
      // both the presentation and the number. Once a presentation is named, a missing slide number
      // throws.
      zv::ThxSlide* slide = words.size() > 2 ? SlideOf(arg(2, "presentation"), arg(3, "slide")) : nullptr;
      if (slide) FController->PrepareSlide(slide, false);
      // The black slide is not named on the line, so it is prepared here in addition to any slide
      // that was.
      if (request == zv::lsBlack && FController->BlackPresentation)
        FController->PrepareSlide(FController->BlackPresentation->CurrentSlide(), false);
      FController->GoLive(request, slide, true, true);
    } else if (op == "tick") {
      gTick += zv::probe::ToInt<uint32_t>(arg(1, "milliseconds"), "milliseconds");
    } else if (op == "frame") {
      Frame();
    } else if (op == "thumb") {
      {
        // The inner block releases the render lock before the thumbnail is looked up and saved.
        zv::probe::TRenderLock renderLock(*FView);
        FController->PaintThumbnail();
      }
      zv::ThxSlide* current = FController->GetCurrentSlide();
      if (!current || !current->Thumbnail()) throw Error("no thumbnail was made");
      current->Thumbnail()->SaveToFile(arg(1, "file"));
    } else {
      throw Error("unknown golive script operation: " + op);
    }
  }

  void Print() {
    // Held until the function returns, so the slides, the flags and the transition on one output
    // line are read under a single lock.
    zv::ThxScopedModelLock<zv::ThxShowController> lock(FController.get());
    std::printf("current %s prepare %s paint %s active %s last %s paused %s", Name(zv::rskCurrent).c_str(),
                Name(zv::rskPrepare).c_str(), Name(zv::rskPaint).c_str(), Name(zv::rskActive).c_str(),
                Name(zv::rskLastActive).c_str(), Name(zv::rskPaused).c_str());
    std::printf(" black %d logo %d clear %d", FController->BlackScreen(), FController->LogoScreen(),
                FController->ClearScreen());
    if (zv::ThxPresentationsTransitionHandle* handle = FController->TransitionHandle())
      std::printf(" transition %s %.2f", zv::Utf16ToUtf8(handle->UID()).c_str(), double(handle->LastPercent()));
    std::printf("\n");
  }

 private:
  // Slide UIDs count from 1 while colours count from 0: "pres A 2" makes A.1 and A.2 with colour
  // numbers 0 and 1. Reusing a name points it at the new presentation without removing the earlier
  // one from the controller's list.
  void AddPresentation(const std::string& Name, int Count) {
    if (Count < 1) throw Error("a presentation needs a slide");
    const int number = int(FPresentations.size());
    zv::ThxPresentation* p = FController->PresentationList().CreatePresentation(zv::ptPresentation);
    for (int i = 0; i < Count; ++i) {
      zv::ThxSlide* slide = p->SlideList().Add(std::make_unique<zv::ThxSlide>(&p->SlideList()));
      slide->SetUID(zv::Utf8ToUtf16(Name + "." + std::to_string(i + 1)));
      zv::ThxSlideElement* element = slide->CreateElement(zv::etImage, -1);
      auto* colour = new zv::ThxColorResource(zv::CreateUID());
      colour->SetColor(SlideColour(number, i));
      element->ForegroundPainter()->SetResource(colour);
      element->SetPositionLow(0, 0, 1, 1);
      // Slides wait for the operator: a playing show would move on by itself.
      slide->SetStylePropertyValue(u"SlideAdvance", u"Action", zv::dtByte, zv::ThxVariant::Byte(zv::saClick));
    }
    FPresentations[Name] = p;
  }
  // The map does not own its pointers, so a presentation that has left the controller's list is
  // reported as missing instead of being returned.
  zv::ThxPresentation* PresentationOf(const std::string& Name) {
    const auto it = FPresentations.find(Name);
    if (it == FPresentations.end() || FController->PresentationList().IndexOf(it->second) < 0)
      throw Error("no presentation " + Name);
    return it->second;
  }
  // Script numbers start at 1 and Slides at 0, so "3" returns Slides(2). The range is checked on
  // the wide integer, before the narrowing to int.
  zv::ThxSlide* SlideOf(const std::string& Name, const std::string& Number) {
    zv::ThxPresentation* p = PresentationOf(Name);
    const long long n = zv::probe::ToInt(Number, "slide");
    if (n < 1 || n > p->SlideCount()) throw Error("no slide " + Number + " in " + Name);
    return p->Slides(int(n - 1));
  }
  std::string Name(zv::ThxRenderStateKind Kind) {
    zv::ThxSlide* slide = FController->RenderStateSlide(Kind);
    return slide ? zv::Utf16ToUtf8(slide->UID()) : "-";
  }
  // Draws into a texture made for this frame and puts the previous render target back before
  // copying the pixels out. The render lock is taken first and the model lock inside it, the
  // latter spanning BeginPaint to EndPaint so that preparing and rendering see the same model
  // state.
  void Frame() {
    zv::probe::TRenderLock renderLock(*FView);
    const std::shared_ptr<zv::IhxContext> context = FView->Context();
    std::shared_ptr<zv::IhxTexture> target = context->CreateTexture2(
        kWidth, kHeight, zv::TPixelFormat::BGRA, {zv::rtTexture, zv::rtRenderTarget}, nullptr);
    const zv::ThxContextRenderTargetInfo saved = context->SetRenderTarget(target);
    if (!context->BeginScene()) throw Error("the software device did not begin a scene");
    context->Clear(0xFF000000);
    {
      zv::ThxScopedModelLock<zv::ThxShowController> lock(FController.get());
      FController->BeginPaint();
      FController->Prepare();
      FController->Render();
      FController->EndPaint();
    }
    context->EndScene();
    context->RestoreRenderTarget(saved);
    zv::ThxBitmap bitmap(kWidth, kHeight);
    target->CopyTo(bitmap);
    char name[32];
    // The counter is raised before use, so the first file is frame-001.png. The leading slash lets
    // OUTDIR be given without one at its end.
    std::snprintf(name, sizeof name, "/frame-%03d.png", ++FFrames);
    bitmap.SaveToFile(gOutDir + name);
  }

  // Declared before FController so that it is constructed earlier and destroyed later than the
  // controller whose handle factory uses it.
  zv::ThxPresentationsTransition FLibrary;
  std::unique_ptr<zv::ThxLiveShowController> FController;
  // The controller's own.
  zv::IhxRendererView* FView = nullptr;
  std::map<std::string, zv::ThxPresentation*> FPresentations;
  int FFrames = 0;
};

int RunGoLive(const Args& args) {
  zv::probe::NeedArgs(args, 2, kGoLiveUsage);
  // Both globals are set before the script runs, so each run starts its clock at 1000; a first
  // "tick 250" moves it to 1250.
  gOutDir = args[1];
  gTick = 1000;
  return zv::probe::RunProgramScriptFile<GoLiveScript>(args[0]);
}

}  // namespace

ZV_PROBE_COMMAND("golive", kGoLiveUsage, RunGoLive);
