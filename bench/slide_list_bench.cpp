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
// Between clicks the window's queues are served until the outputs show the
// slide, so every click starts from a settled window, as an operator's does.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <array>
#include <chrono>
#include <string>
#include <atomic>
#include <memory>

#include "ZV.ShowControllerPainting.h"
#include "ZVctrl.SlideSelector.VCL.h"
#include "bench_golive_rig.h"

namespace {

using namespace zv;
using bench::TGoLiveRig;

constexpr int kSlides = 200;

// One output: its show controller, which tells from its paint thread the
// number of the slide each frame it painted showed.
struct TOutput {
  ThxPaintedShowController* Controller = nullptr;
  std::shared_ptr<std::atomic<int>> Painted = std::make_shared<std::atomic<int>>(0);
  void Watch() {
    // Told while the renderer holds the controller's lock.
    Controller->SetOnFramePainted([painted = Painted](ThxPaintedShowController& C) {
      ThxSlide* active = C.ActiveSlide();
      painted->store(active ? active->SlideNo() : 0);
    });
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
      if (o.Painted->load() != Slide) return false;
    return true;
  });
}

// The slide's number on the live output's controller, set by the request.
int LiveSlideNo(TGoLiveRig& Rig) {
  ThxPaintedShowController* live = Rig.Live();
  ThxScopedModelLock<ThxShowController> lock(live);
  ThxSlide* current = live->GetCurrentSlide();
  return current ? current->SlideNo() : 0;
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
  // The outputs are shown, as in a service: a hidden output paints nothing.
  if (!rig.Form->ShowLiveOutputChecked()) rig.Form->Actions().Execute(u"Action_ShowLiveOutput");
  if (UntilPainted && !ServeUntilPainted(outputs, 1)) {
    std::string why = "the outputs never painted the song's first slide (last painted: live";
    const char* names[3] = {" ", ", alternate ", ", fold-back "};
    for (size_t i = 0; i < outputs.size(); ++i)
      why += (i ? names[i] : names[0]) + std::to_string(outputs[i].Painted->load());
    why += ")";
    State.SkipWithError(why.c_str());
    return;
  }
  int slide = 1;
  for (auto _ : State) {
    slide = slide % kSlides + 1;
    const auto start = std::chrono::steady_clock::now();
    list->SetSelectedIndex(slide);
    rig.Form->SlideSelector_SelChange(list);
    const auto requested = std::chrono::steady_clock::now();
    const bool served = UntilPainted ? ServeUntilPainted(outputs, slide)
                                     : bench::Serve([&] { return LiveSlideNo(rig) == slide; });
    if (!served) {
      State.SkipWithError(("the outputs never took slide " + std::to_string(slide)).c_str());
      return;
    }
    const auto done = std::chrono::steady_clock::now();
    State.SetIterationTime(std::chrono::duration<double>((UntilPainted ? done : requested) - start).count());
  }
}

void BM_LiveListSelectionToTheGoLiveRequest(benchmark::State& state) { RunClicks(state, false); }
BENCHMARK(BM_LiveListSelectionToTheGoLiveRequest)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_LiveListSelectionUntilTheThreeOutputsPaintIt(benchmark::State& state) { RunClicks(state, true); }
BENCHMARK(BM_LiveListSelectionUntilTheThreeOutputsPaintIt)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
