// The main window's remote and key paths on a live song (the alternate and
// fold-back outputs on, three 1920x1080 outputs on the software device):
// - a remote client's slide text of a 100-slide song (goal 5 ms), as the
//   delegate asks for it with a live record of the slide's row ids;
// - a slide key pressed on the live output in the stacked mode, until the
//   three outputs were asked to go live with the next slide (goal 16 ms).
//   Without the contiguous strip (not in this build) the stacked mode's
//   slide key steps the live item, as the strip's step within an item does.
#include <benchmark/benchmark.h>

#include "Platform.VirtualKeys.h"
#include "ZV.RemoteServerTypes.h"
#include "bench_golive_rig.h"

namespace {

using namespace zv;
using bench::TGoLiveRig;

void BM_RemoteGetSlideInfoOf100SlideSong(benchmark::State& state) {
  TGoLiveRig rig;
  ThxPresentation* song = rig.Live() ? rig.Song(u"Hundred", 100) : nullptr;
  if (!song || song->SlideCount() != 100) {
    state.SkipWithError("the main window made no outputs or the song has not 100 slides");
    return;
  }
  song->Setdbid(77);
  for (int i = 0; i < song->SlideCount(); ++i) song->Slides(i)->SetRowID(1000 + i);
  rig.Form->GoLivePresentation(song, false, false, false);
  if (!bench::Serve([&] { return rig.LiveShows(u"Hundred"); })) {
    state.SkipWithError("the song never went live");
    return;
  }
  ThxRSSlideInfo info;
  info.RecType = rsrtLive;
  info.PresRowID = 77;
  int slide = 0;
  for (auto _ : state) {
    info.SlideRowID = 1000 + (slide++ % 100);
    if (!rig.Form->RemoteGetSlideInfo(info)) {
      state.SkipWithError("the live slide was not found");
      return;
    }
    benchmark::DoNotOptimize(info.Content);
  }
}
BENCHMARK(BM_RemoteGetSlideInfoOf100SlideSong)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SlideKeyOnTheOutputToTheGoLiveRequest(benchmark::State& state) {
  TGoLiveRig rig;
  ThxPresentation* song = rig.Live() ? rig.Song(u"Hundred", 100) : nullptr;
  if (!song) {
    state.SkipWithError("the main window made no outputs");
    return;
  }
  rig.Form->SetStoredInterfaceMode(imStacked);
  rig.Form->ForegroundOverride = [] { return kfOutput; };
  rig.Form->GoLivePresentation(song, false, false, false);
  if (!bench::Serve([&] { return rig.LiveShows(u"Hundred"); })) {
    state.SkipWithError("the song never went live");
    return;
  }
  bool forward = true;
  int steps = 0;
  for (auto _ : state) {
    // Right and Left in turn keep the live item within its slides.
    if (!rig.Form->MainKeyDown(forward ? platform::VK_RIGHT : platform::VK_LEFT, 0)) {
      state.SkipWithError("the slide key was not handled");
      return;
    }
    if (++steps % 40 == 0) forward = !forward;
  }
}
BENCHMARK(BM_SlideKeyOnTheOutputToTheGoLiveRequest)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
