// The model probe's run command:
//   run SCRIPT STEP...
//     builds a presentation from the script's lines and plays it on a live
//     controller of the program's (in the program's start, on a 1920 x 1080
//     output without a window made by the program's renderer factory).
//     Lines:
//       presentation TYPE | looping | slide | clip FILE (an interactive
//       video of the file, played by the program's player) |
//       advance click|auto|delay [DELAY_MS] | transition none|UID MS |
//       scroll SPEED (a text scrolling across the output at that speed)
//     Steps, each followed by the current slide, its duration and progress
//     (seconds), whether it waits for the operator and the scroll positions:
//       show N (the slide sent live, frames painted until it shows) | play |
//       pause | progress MS | next | prev | frame (one frame: painted, then
//       its end's progress and automatic advance) | scroll MS (the model's
//       clock moves on)
// The slide-advance timer runs on the real clock between steps; times are
// printed to a tenth of a second, which the few milliseconds a step takes
// never reach.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "HX.Context.h"
#include "HX.Files.h"
#include "HX.GUID.h"
#include "HX.SysUtils.h"
#include "HX.Thread.h"
#include "ZV.Presentations.h"
#include "ZV.ShowController.Live.h"
#include "ZV.SlideElementText.h"
#include "ZV.SlideElementVideo.h"
#include "probe_lines.h"
#include "probe_program_show.h"
#include "zvprobe.h"

namespace {

using zv::probe::Args;
using zv::probe::Error;

constexpr int64_t kTicksPerMs = 10000;

const char* const kPresentationTypes[] = {
    "ptNone",   "ptVideo",      "ptImage", "ptFeed",         "ptDVD",           "ptAudio",
    "ptSong",   "ptScripture",  "ptPresentation", "ptWeb",   "ptPowerPoint",    "ptTheme",
    "ptPresentationTheme", "ptSongTheme", "ptScriptureTheme", "ptFoldBack", "ptNursery", "ptMessage"};

std::vector<std::string> gSteps;
uint32_t gTick = 0;

constexpr int kWidth = 1920, kHeight = 1080;

class RunScript {
 public:
  RunScript() : FController(zv::dmLive) {
    const zv::TRect output(0, 0, kWidth, kHeight);
    FController.SetTargetSize(output);
    FView = &zv::probe::MakeWindowlessRenderer(FController, output, true, kWidth, kHeight);
    zv::RegisterModelTickSource([] { return gTick; });
    FController.OnShowEnd = [this](zv::ThxShowController&) { FShowEnded = true; };
  }
  ~RunScript() {
    FController.OnShowEnd = nullptr;
    FController.AbortThreads();
    FController.SetRenderer(nullptr);
    FController.ClearPresentations();
    zv::RegisterModelTickSource(nullptr);
    Drain();
  }

  void Run(const std::vector<std::string>& words) {
    const std::string& op = words[0];
    auto arg = [&words](size_t i, const char* what) -> const std::string& {
      if (i >= words.size()) throw Error(std::string("missing ") + what + " for " + words[0]);
      return words[i];
    };
    if (op == "presentation") {
      FPresentation = FController.PresentationList().CreatePresentation(PresentationType(arg(1, "type")));
      FSlide = nullptr;
    } else if (op == "looping") {
      NeedPresentation()->SetLooping(true);
    } else if (op == "slide") {
      zv::ThxPresentation* p = NeedPresentation();
      FSlide = p->SlideList().Add(std::make_unique<zv::ThxSlide>(&p->SlideList()));
    } else if (op == "clip") {
      AddClip(arg(1, "file"));
    } else if (op == "advance") {
      const std::string& kind = arg(1, "kind");
      const zv::ThxSlideAdvanceType action = kind == "click"  ? zv::saClick
                                             : kind == "auto" ? zv::saAuto
                                             : kind == "delay"
                                                 ? zv::saDelay
                                                 : throw Error("unknown advance kind: " + kind);
      const int delay = words.size() > 2 ? zv::probe::ToInt<int>(words[2], "delay") : 0;
      NeedSlide()->SetStylePropertyValue(u"SlideAdvance", u"Action", zv::dtByte, zv::ThxVariant::Byte(action));
      NeedSlide()->SetStylePropertyValue(u"SlideAdvance", u"Delay", zv::dtInt, zv::ThxVariant::Int(delay));
    } else if (op == "transition") {
      const std::string& uid = arg(1, "transition uid");
      const int duration = uid == "none" ? 0 : zv::probe::ToInt<int>(arg(2, "duration"), "duration");
      NeedSlide()->SetStylePropertyValue(u"TransitionIn", u"UID", zv::dtStr,
                                         zv::ThxVariant::Text(uid == "none" ? u"" : zv::Utf8ToUtf16(uid)));
      NeedSlide()->SetStylePropertyValue(u"TransitionIn", u"Duration", zv::dtInt, zv::ThxVariant::Int(duration));
    } else if (op == "scroll") {
      AddScroller(zv::probe::ToInt<int>(arg(1, "speed"), "speed"));
    } else {
      throw Error("unknown run script operation: " + op);
    }
  }

  void Print() {}

  void Finish() {
    if (!FPresentation) throw Error("the script made no presentation");
    for (size_t i = 0; i < gSteps.size(); ++i) {
      const std::string& step = gSteps[i];
      std::printf("> %s\n", step.c_str());
      RunStep(step);
      Settle();
      Drain();
      PrintState();
    }
  }

 private:
  static zv::ThxPresentationType PresentationType(const std::string& Text) {
    for (size_t i = 0; i < std::size(kPresentationTypes); ++i)
      if (Text == kPresentationTypes[i]) return zv::ThxPresentationType(i);
    throw Error("unknown presentation type: " + Text);
  }
  zv::ThxPresentation* NeedPresentation() {
    if (!FPresentation) FPresentation = FController.PresentationList().CreatePresentation(zv::ptPresentation);
    return FPresentation;
  }
  zv::ThxSlide* NeedSlide() {
    if (!FSlide) throw Error("no slide yet: use slide first");
    return FSlide;
  }

  void AddClip(const std::string& File) {
    if (!zv::FileExists(File)) throw Error("no such file " + File);
    zv::ThxSlideElement* element = NeedSlide()->CreateElement(zv::etVideo, -1);
    element->SetPositionLow(0, 0, 1, 1);
    auto* resource = new zv::ThxVideoResource(zv::CreateUID());
    resource->SetFileName(zv::Utf8ToUtf16(File));
    element->ForegroundPainter()->SetResource(resource);
    element->ForegroundPainter()->SetInteractive(true);
    element->AttachResourceData();
  }

  void AddScroller(int Speed) {
    zv::ThxSlideElement* element = NeedSlide()->CreateElement(zv::etText, -1);
    element->SetUID(u"SCROLL:" + zv::Utf8ToUtf16(std::to_string(++FScrollers)));
    element->SetScrollSpeed(Speed);
    element->SetScrollDir(zv::sdHorz);
    element->SetScrolling(true);
  }

  void RunStep(const std::string& Step) {
    const size_t space = Step.find(' ');
    const std::string op = Step.substr(0, space);
    const std::string value = space == std::string::npos ? std::string() : Step.substr(space + 1);
    auto number = [&](const char* what) {
      if (value.empty()) throw Error(std::string("missing ") + what + " for " + op);
      return zv::probe::ToInt(value, what);
    };
    if (op == "show") {
      const int n = int(number("slide"));
      if (n < 1 || n > FPresentation->SlideCount()) throw Error("no slide " + value);
      Show(FPresentation->Slides(n - 1));
    } else if (op == "play") {
      FController.SetPlayState(zv::pbsPlaying);
    } else if (op == "pause") {
      FController.SetPlayState(zv::pbsPaused);
    } else if (op == "progress") {
      FController.SetProgress(number("milliseconds") * kTicksPerMs);
    } else if (op == "next") {
      FPresentation->NextSlide();
    } else if (op == "prev") {
      FPresentation->PrevSlide();
    } else if (op == "frame") {
      zv::probe::PaintFrame(*FView, FController, kWidth, kHeight);
    } else if (op == "scroll") {
      gTick += uint32_t(number("milliseconds"));
    } else {
      throw Error("unknown step: " + Step);
    }
  }

  void PrintState() {
    zv::ThxSlide* slide = FController.GetCurrentSlide();
    const int number = slide ? FPresentation->SlideList().IndexOf(slide) + 1 : 0;
    std::printf("slide: %d\n", number);
    if (slide) {
      // What the transport bar shows: the calculation without advancing.
      FController.CalculateProgress(false);
      std::printf("duration: %.1f\n", double(FController.Duration()) / 1e7);
      std::printf("progress: %.1f\n", double(FController.Progress()) / 1e7);
      std::printf("waiting: %s\n", slide->WaitingForUserAction() ? "yes" : "no");
    }
    std::printf("show end: %s\n", FShowEnded ? "yes" : "no");
    std::printf("scroll:");
    bool any = false;
    for (int p = 0; p < FController.PresentationList().Count(); ++p) {
      zv::ThxPresentation* presentation = FController.PresentationList().Items(p);
      for (int s = 0; s < presentation->SlideCount(); ++s) {
        zv::ThxSlide* each = presentation->Slides(s);
        for (int e = 0; e < each->ElementCount(); ++e) {
          zv::ThxSlideElement* element = each->Elements(e);
          if (element->ScrollDir() == zv::sdNone) continue;
          std::printf(" %s=%.0f", zv::Utf16ToUtf8(element->UID()).c_str(), double(element->ScrollPos()));
          any = true;
        }
      }
    }
    std::printf("%s\n", any ? "" : " none");
  }

  // Sent live as the operator sends it.
  void Show(zv::ThxSlide* Slide) {
    FController.PrepareSlide(Slide, false);
    FController.GoLive(zv::lsSlide, Slide, true, true);
  }

  // Frames are painted, as the output paints them, until the current slide
  // shows (the prepare thread has prepared it, its media opened by their
  // players); a slide that cannot be prepared is an error. A slide the
  // model's navigation left waiting (next, prev, the automatic advance) is
  // sent on as the output's window sends it (GoLiveWaitingSlide).
  void Settle() {
    bool waiting;
    {
      zv::ThxScopedModelLock<zv::ThxShowController> lock(&FController);
      waiting = FController.RenderStateSlide(zv::rskPrepare) && !FController.InThreadPrepareSlide();
    }
    if (waiting) FController.GoLivePrepare(zv::lsSlide, false);
    std::string failure;
    FController.OnPrepareFailed = [&failure](const std::u16string&, const std::string& Message) {
      failure = Message;
    };
    auto shows = [this] {
      zv::ThxScopedModelLock<zv::ThxShowController> lock(&FController);
      zv::ThxSlide* current = FController.GetCurrentSlide();
      return !current || (FController.RenderStateSlide(zv::rskActive) == current && current->GetPrepared() &&
                          !FController.RenderStateSlide(zv::rskPrepare) &&
                          !FController.RenderStateSlide(zv::rskPaint));
    };
    try {
      zv::probe::Pump(
          [&] {
            if (shows()) return true;
            zv::probe::PaintFrame(*FView, FController, kWidth, kHeight);
            if (!failure.empty()) throw Error("the slide did not go live: " + failure);
            return false;
          },
          "the slide to show");
    } catch (...) {
      FController.OnPrepareFailed = nullptr;
      throw;
    }
    FController.OnPrepareFailed = nullptr;
  }

  static void Drain() {
    while (zv::ThxThread::CheckSynchronize()) {
    }
  }

  zv::ThxLiveShowController FController;
  // The controller's own.
  zv::IhxRendererView* FView = nullptr;
  zv::ThxPresentation* FPresentation = nullptr;
  zv::ThxSlide* FSlide = nullptr;
  int FScrollers = 0;
  bool FShowEnded = false;
};

constexpr const char* kRunUsage = "SCRIPT STEP... (steps: \"show N\", play, pause, \"progress MS\", next, prev, frame, "
                                  "\"scroll MS\"; a step of two words may also be given as two arguments)";

int RunRun(const Args& args) {
  zv::probe::NeedArgs(args, 1, kRunUsage);
  gSteps.clear();
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& word = args[i];
    const bool takesValue = word == "show" || word == "progress" || word == "scroll";
    if (takesValue && word.find(' ') == std::string::npos) {
      if (i + 1 >= args.size()) throw Error("missing value for step " + word);
      gSteps.push_back(word + " " + args[++i]);
    } else {
      gSteps.push_back(word);
    }
  }
  return zv::probe::RunProgramScriptFile<RunScript>(args[0]);
}

ZV_PROBE_COMMAND("run", kRunUsage, RunRun);

}  // namespace
