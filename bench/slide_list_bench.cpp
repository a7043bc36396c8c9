// The live slide list of the main window on a live 200-slide song (the
// alternate and fold-back outputs on, three 1920x1080 outputs on the
// software device): a slide chosen in the list until the three outputs
// were asked to go live with it (goal 16 ms from the click to the go-live
// request). The list's own selection event runs the main window's handler,
// as a click does.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <string>

#include "ZVctrl.SlideSelector.VCL.h"
#include "bench_golive_rig.h"

namespace {

using namespace zv;
using bench::TGoLiveRig;

void BM_LiveListSelectionToTheGoLiveRequest(benchmark::State& state) {
  TGoLiveRig rig;
  ThxPresentation* song = rig.Live() ? rig.Song(u"TwoHundred", 200) : nullptr;
  if (!song || song->SlideCount() != 200) {
    state.SkipWithError("the main window made no outputs or the song has not 200 slides");
    return;
  }
  // The slide lists fill only while the window shows.
  rig.Form->Show();
  rig.Form->GoLivePresentation(song, false, false, false);
  // Songs open in the ledger view by default: back to thumbnails (kept for
  // songs from now on), so the list itself takes the click.
  rig.Form->SlideViewSizerChange(false, 50, false);
  ThxSlideSelector* list = rig.Form->SlideSelector_Live;
  if (!bench::Serve([&] { return rig.LiveShows(u"TwoHundred") && list->Count() == 200; })) {
    const std::string why = std::string("the song never went live or the live list never listed it (live: ") +
                            (rig.LiveShows(u"TwoHundred") ? "yes" : "no") + ", listed " +
                            std::to_string(list->Count()) + (list->Visible() ? "" : ", list hidden") + ")";
    state.SkipWithError(why.c_str());
    return;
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
    QApplication::setActiveWindow(rig.Form->Widget());
    list->SetFocus();
    return false;
  });
  if (!focused) {
    state.SkipWithError("the live list could not take the focus");
    return;
  }
  int slide = 1;
  for (auto _ : state) {
    slide = slide % 200 + 1;
    list->SetSelectedIndex(slide);
    rig.Form->SlideSelector_SelChange(list);
  }
}
BENCHMARK(BM_LiveListSelectionToTheGoLiveRequest)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
