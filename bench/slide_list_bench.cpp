// The live slide list of the main window on a live 200-slide song (the
// alternate and fold-back outputs on, three 1920x1080 outputs on the
// software device), a slide chosen in the list each time:
// - until the three outputs were asked to go live with it (goal 16 ms from
//   the click to the go-live request): the list's own selection event runs
//   the main window's handler, as a click does;
// - until the three outputs (shown) have each painted a frame of it: the
//   request, then the paint threads taking the slide up and painting it
//   (the alternate and fold-back outputs are painted from the live
//   output's pass), as each output's controller tells after painting.
// Counters: the click to the request ("request_ms", against
// "request_goal_ms"), and in the second the click to the first frame of the
// slide on each output ("live_ms", "alternate_ms", "fold_back_ms") and on
// the slowest of them ("painted_ms"), medians over the clicks.
// Between clicks the window's queues are served until the outputs show the
// slide, so every click starts from a settled window, as an operator's does.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <array>
#include <chrono>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "ZV.ShowControllerPainting.h"
#include "ZVctrl.SlideSelector.VCL.h"
#include "bench_golive_rig.h"

namespace {

using namespace zv;
using bench::TGoLiveRig;

constexpr int kSlides = 200;

using TClock = std::chrono::steady_clock;

constexpr double kRequestGoalMs = 16;

// What an output's paint thread last told: the number of the slide its frame
// showed, and when it first painted that slide (steady clock, ns).
struct TPainted {
  std::atomic<int> Slide{0};
  std::atomic<int64_t> SinceNs{0};
};

// One output: its show controller, which tells from its paint thread the
// number of the slide each frame it painted showed.
struct TOutput {
  ThxPaintedShowController* Controller = nullptr;
  std::shared_ptr<TPainted> Painted = std::make_shared<TPainted>();
  void Watch() {
    // Told while the renderer holds the controller's lock.
    Controller->SetOnFramePainted([painted = Painted](ThxPaintedShowController& C) {
      ThxSlide* active = C.ActiveSlide();
      const int slide = active ? active->SlideNo() : 0;
      if (painted->Slide.load() == slide) return;
      painted->SinceNs.store(TClock::now().time_since_epoch().count());
      painted->Slide.store(slide);
    });
  }
  // Milliseconds from Start to the first frame of the slide painted now.
  double MsFrom(TClock::time_point Start) const {
    return double(Painted->SinceNs.load() - Start.time_since_epoch().count()) / 1e6;
  }
  void Unwatch() { Controller->SetOnFramePainted(nullptr); }
};

// The song live and listed as thumbnails in the focused live list; null
// with the error given to the state.
ThxSlideSelector* LiveListOfTheSong(TGoLiveRig& Rig, benchmark::State& State) {
  ThxPresentation* song = Rig.Live() ? Rig.Song(u"TwoHundred", kSlides) : nullptr;
  if (!song || song->SlideCount() != kSlides) {
    State.SkipWithError("the main window made no outputs or the song has not 200 slides");
    return nullptr;
  }
  // The slide lists fill only while the window shows.
  Rig.Form->Show();
  Rig.Form->GoLivePresentation(song, false, false, false);
  // Songs open in the ledger view by default: back to thumbnails (kept for
  // songs from now on), so the list itself takes the click.
  Rig.Form->SlideViewSizerChange(false, 50, false);
  ThxSlideSelector* list = Rig.Form->SlideSelector_Live;
  if (!bench::Serve([&] { return Rig.LiveShows(u"TwoHundred") && list->Count() == kSlides; })) {
    const std::string why = std::string("the song never went live or the live list never listed it (live: ") +
                            (Rig.LiveShows(u"TwoHundred") ? "yes" : "no") + ", listed " +
                            std::to_string(list->Count()) + (list->Visible() ? "" : ", list hidden") + ")";
    State.SkipWithError(why.c_str());
    return nullptr;
  }
  // The handler answers the focused list only, as for a user's click. The
  // offscreen platform activates every window it shows, the outputs too,
  // from its event loop: the form is made active again until the focus
  // stays on the list.
  int settled = 0;
  const bool focused = bench::Serve([&] {
    if (list->Focused()) return ++settled > 20;
    settled = 0;
    list->SetFocus();
    QApplication::setActiveWindow(Rig.Form->Widget());
    list->SetFocus();
    return false;
  });
  if (!focused) {
    State.SkipWithError("the live list could not take the focus");
    return nullptr;
  }
  return list;
}

std::array<TOutput, 3> OutputsOf(TGoLiveRig& Rig) {
  std::array<TOutput, 3> outputs;
  TForm_LiveOutput* forms[3] = {Rig.Form->FormLiveOutput(), Rig.Form->FormAltOutput(), Rig.Form->FormFoldBackOutput()};
  for (int i = 0; i < 3; ++i)
    if (ThxPresentationWin* display = bench::DisplayOf(forms[i])) outputs[size_t(i)].Controller = display->ShowController();
  return outputs;
}

// Serves the window until every output has painted a frame of slide Slide.
bool ServeUntilPainted(std::array<TOutput, 3>& Outputs, int Slide) {
  return bench::Serve([&] {
    for (const TOutput& o : Outputs)
      if (o.Painted->Slide.load() != Slide) return false;
    return true;
  });
}

// " (last painted: live N, alternate N, fold-back N)".
std::string LastPainted(const std::array<TOutput, 3>& Outputs) {
  std::string text = " (last painted: live";
  const char* names[3] = {" ", ", alternate ", ", fold-back "};
  for (size_t i = 0; i < Outputs.size(); ++i) text += names[i] + std::to_string(Outputs[i].Painted->Slide.load());
  return text + ")";
}

// The slide's number on the live output's controller, set by the request.
int LiveSlideNo(TGoLiveRig& Rig) {
  ThxPaintedShowController* live = Rig.Live();
  ThxScopedModelLock<ThxShowController> lock(live);
  ThxSlide* current = live->GetCurrentSlide();
  return current ? current->SlideNo() : 0;
}

// "slides: current N, active N, ..." of the live output's controller (0:
// none).
std::string LiveStates(TGoLiveRig& Rig) {
  ThxPaintedShowController* live = Rig.Live();
  ThxScopedModelLock<ThxShowController> lock(live);
  std::string text = "slides:";
  const char* names[] = {" current ", ", active ", ", paused ", ", delayed ", ", prepare ", ", paint "};
  for (int kind = rskCurrent; kind <= rskPaint; ++kind) {
    ThxSlide* slide = live->RenderStateSlide(ThxRenderStateKind(kind));
    text += names[kind] + std::to_string(slide ? slide->SlideNo() : 0);
  }
  return text;
}

double Median(std::vector<double> Values) {
  std::sort(Values.begin(), Values.end());
  return Values[Values.size() / 2];
}

// UntilPainted: each click is timed until the three outputs painted it,
// else until the request was made (served then until the live output
// holds the slide).
void RunClicks(benchmark::State& State, bool UntilPainted) {
  TGoLiveRig rig;
  ThxSlideSelector* list = LiveListOfTheSong(rig, State);
  if (!list) return;
  std::array<TOutput, 3> outputs = OutputsOf(rig);
  for (TOutput& o : outputs) {
    if (!o.Controller) {
      State.SkipWithError("an output has no display");
      return;
    }
    o.Watch();
  }
  struct TUnwatch {
    std::array<TOutput, 3>& Outputs;
    ~TUnwatch() {
      for (TOutput& o : Outputs) o.Unwatch();
    }
  } unwatch{outputs};
  if (!rig.TrackOutputs()) {
    State.SkipWithError("an output has no present panel");
    return;
  }
  // The outputs are shown, as in a service: a hidden output paints nothing.
  if (!rig.Form->ShowLiveOutputChecked()) rig.Form->Actions().Execute(u"Action_ShowLiveOutput");
  if (UntilPainted && !ServeUntilPainted(outputs, 1)) {
    State.SkipWithError(("the outputs never painted the song's first slide" + LastPainted(outputs)).c_str());
    return;
  }
  int slide = 1;
  std::vector<double> requests;
  std::array<std::vector<double>, 3> painted;  // live, alternate, fold-back
  std::vector<double> allPainted;
  for (auto _ : State) {
    slide = slide % kSlides + 1;
    const auto start = TClock::now();
    list->SetSelectedIndex(slide);
    rig.Form->SlideSelector_SelChange(list);
    const auto requested = TClock::now();
    const bool served = UntilPainted ? ServeUntilPainted(outputs, slide)
                                     : bench::Serve([&] { return LiveSlideNo(rig) == slide; });
    if (!served) {
      const std::string why = "the outputs never took slide " + std::to_string(slide) +
                              (UntilPainted ? LastPainted(outputs) : "") + ", the live output's " +
                              LiveStates(rig) + ", its renderer at frame " +
                              std::to_string(rig.LiveRenderer()->FramesPainted());
      State.SkipWithError(why.c_str());
      return;
    }
    requests.push_back(std::chrono::duration<double, std::milli>(requested - start).count());
    if (UntilPainted) {
      double last = 0;
      for (size_t i = 0; i < outputs.size(); ++i) {
        painted[i].push_back(outputs[i].MsFrom(start));
        last = std::max(last, painted[i].back());
      }
      allPainted.push_back(last);
    }
    State.SetIterationTime((UntilPainted ? allPainted.back() : requests.back()) / 1000);
  }
  if (requests.empty()) return;
  State.counters["request_ms"] = Median(requests);
  State.counters["request_goal_ms"] = kRequestGoalMs;
  if (!UntilPainted) return;
  // The slowest output's first frame of the slide, and each output's.
  State.counters["painted_ms"] = Median(allPainted);
  const char* names[3] = {"live_ms", "alternate_ms", "fold_back_ms"};
  for (size_t i = 0; i < painted.size(); ++i) State.counters[names[i]] = Median(painted[i]);
}

void BM_LiveListSelectionToTheGoLiveRequest(benchmark::State& state) { RunClicks(state, false); }
BENCHMARK(BM_LiveListSelectionToTheGoLiveRequest)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_LiveListSelectionUntilTheThreeOutputsPaintIt(benchmark::State& state) { RunClicks(state, true); }
BENCHMARK(BM_LiveListSelectionUntilTheThreeOutputsPaintIt)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
