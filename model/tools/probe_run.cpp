// The model probe's run command:
//   run SCRIPT STEP...
//     builds a presentation from the script's lines and plays it on a live
//     controller with an off-screen context. Lines:
//       presentation TYPE | looping | slide | clip SECONDS (an interactive
//       timed medium) | advance click|auto|delay [DELAY_MS] |
//       transition none|UID MS | scroll SPEED (a text scrolling across the
//       output at that speed)
//     Steps, each followed by the current slide, its duration and progress
//     (seconds), whether it waits for the operator and the scroll positions:
//       show N | play | pause | progress MS | next | prev | frame (the end
//       of a painted frame: progress and automatic advance) | scroll MS
//       (the model's clock moves on)
// The slide-advance timer runs on the real clock between steps; times are
// printed to a tenth of a second, which the few milliseconds a step takes
// never reach.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "HX.Context.h"
#include "HX.DPIHelper.h"
#include "HX.GUID.h"
#include "HX.MsgHandler.h"
#include "HX.SysUtils.h"
#include "HX.Thread.h"
#include "ZV.OffscreenRendererView.h"
#include "ZV.Presentations.h"
#include "ZV.RecordingShowController.h"
#include "ZV.SlideElementText.h"
#include "ZV.TestResources.h"
#include "probe_lines.h"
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

zv::ThxRendererRequest Request() {
  zv::ThxRendererRequest request;
  request.OutputSize = zv::TRect(0, 0, 1920, 1080);
  request.SimpleOutput = true;
  request.DisplayMode = zv::dmLive;
  return request;
}

// The live output's going live, which the recording controller only logs:
// the slide becomes current and active, is prepared and shown, and the
// slide before it is hidden.
class LiveController : public zv::ThxRecordingShowController {
 public:
  LiveController() : ThxRecordingShowController(zv::dmLive) {}
  void GoLiveLow(zv::ThxGoLiveState GoLiveState, zv::ThxSlide* Slide, bool StorePrevious, bool BasicChange,
                 bool WantPrepare) override {
    ThxRecordingShowController::GoLiveLow(GoLiveState, Slide, StorePrevious, BasicChange, WantPrepare);
    if (!Slide) return;
    zv::ThxScopedModelLock<zv::ThxShowController> lock(this);
    zv::ThxSlide* before = GetCurrentSlide();
    SetRenderStateSlide(zv::rskCurrent, Slide);
    InvalidateProgress();
    Slide->Presentation()->SetCurrentSlideLow(Slide);
    Slide->PrepareSlide(false);
    SetRenderStateSlide(zv::rskActive, Slide);
    Slide->ShowSlide();
    if (before && before != Slide) before->HideSlide();
  }
};

// The message handler the controller's notices go through, made before the
// controller and freed after it.
struct MessageHandlerScope {
  MessageHandlerScope() { zv::InitializeHXMsgHandler(); }
  ~MessageHandlerScope() {
    while (zv::ThxThread::CheckSynchronize()) {
    }
    zv::FinalizeHXMsgHandler();
  }
};

class RunScript {
 public:
  RunScript() : FView(Request()) {
    zv::RegisterSingleMonitorPPI(96);
    zv::RegisterTestResourceKinds();
    zv::RegisterSlidePlayBack(zv::CreateSlidePlayBack());
    zv::RegisterModelTickSource([] { return gTick; });
    FController.SetRenderer(&FView);
    FController.SetOutputSize(zv::TRect(0, 0, 1920, 1080));
    FController.SetTargetSize(zv::TRect(0, 0, 1920, 1080));
    FController.OnShowEnd = [this](zv::ThxShowController&) { FShowEnded = true; };
  }
  ~RunScript() {
    FController.SetRenderer(nullptr);
    FController.ClearPresentations();
    zv::RegisterModelTickSource(nullptr);
    zv::RegisterSlidePlayBack(nullptr);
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
      AddClip(zv::probe::ToTicks(arg(1, "seconds"), "seconds") / kTicksPerMs * kTicksPerMs);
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

  void AddClip(int64_t Length) {
    zv::ThxSlideElement* element = NeedSlide()->CreateElement(zv::etVideo, -1);
    auto* resource = new zv::ThxTestTimedResource(zv::CreateUID());
    resource->SetFileName(zv::CreateUID() + u".mp4");
    element->ForegroundPainter()->SetResource(resource);
    element->ForegroundPainter()->SetInteractive(true);
    element->AttachResourceData();
    if (zv::ThxShowResourceData* data = element->ForegroundPainter()->ResourceData()) data->SetDuration(Length);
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
      FController.GoLive(zv::lsSlide, FPresentation->Slides(n - 1), true, true);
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
      FController.CalculateProgress(true);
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

  static void Drain() {
    while (zv::ThxThread::CheckSynchronize()) {
    }
  }

  MessageHandlerScope FMessages;
  LiveController FController;
  zv::ThxOffscreenRendererView FView;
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
  return zv::probe::RunScriptFile<RunScript>(args[0]);
}

ZV_PROBE_COMMAND("run", kRunUsage, RunRun);

}  // namespace
