// Go-live: the main window sends a six-slide song live with the
// alternate and fold-back outputs switched on, so that three outputs
// (1920x1080 each, on the software device) take their own themed copies,
// and the iteration ends once the live output has painted a frame of the
// new item. Two songs take turns, so every iteration is a new item. The
// window system presents nowhere; the main window runs offscreen on a
// fresh data profile.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "../model/tests/support/ZV.TestLiveOutput.h"
#include "../output/tests/support/memory_window_system.h"
#include "HX.LogList.h"
#include "HX.MsgHandler.h"
#include "HX.Screens.h"
#include "HX.Sync.h"
#include "HX.Thread.h"
#include "ZV.AdvEditRTFSong.h"
#include "ZV.ConvertSettingsBase.h"
#include "ZV.DatabaseCheck.h"
#include "ZV.FileMgr.h"
#include "ZV.Options.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.PresentationsRenderer.h"
#include "ZV.ShowControllerPainting.h"
#include "ZV.ShowStartup.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVform.LiveOutput.VCL.h"
#include "ZVframe.LiveOutput.VCL.h"
#include "Zevarinthal.h"
#include "bench_golive_rig.h"
#include "bench_home.h"
#include "bench_serve.h"
#include "bench_qt.h"
#include "main.h"

namespace {

using namespace zv;

using bench::Serve;
using bench::TGoLiveRig;

void BM_GoLiveSongToThreeOutputs(benchmark::State& state) {
  TGoLiveRig rig;
  if (!rig.Live() || !rig.Songs[0] || !rig.Songs[1] || rig.Songs[0]->SlideCount() != 6) {
    state.SkipWithError("the main window made no outputs or the songs have not six slides");
    return;
  }
  int turn = 0;
  for (auto _ : state) {
    ThxPresentation* song = rig.Songs[turn];
    turn = 1 - turn;
    rig.Form->GoLivePresentation(song, false, false, false);
    // The frame that took the item up has been painted once the count
    // moves on from where it stood when the item became active.
    uint64_t painted = 0;
    const bool shown = Serve([&] {
      if (!rig.LiveShows(song->Title())) return false;
      painted = rig.LiveRenderer()->FramesPainted();
      return true;
    });
    if (!shown || !Serve([&] { return rig.LiveRenderer()->FramesPainted() > painted; })) {
      state.SkipWithError("the live output never painted the item");
      return;
    }
  }
  state.counters["go_lives_per_s"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GoLiveSongToThreeOutputs)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
