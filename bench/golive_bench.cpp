// Go-live: the main window sends a six-slide song live with the
// alternate and fold-back outputs switched on, so that three outputs
// (1920x1080 each, on the software device) take their own themed copies.
// Two figures an iteration: from the call to the moment every output was
// asked for the item's slide ("request_ms", goal at most 33 ms: two frames
// at 60 Hz), and to the live output's first painted frame of the item
// ("painted_ms"). Two songs take turns, so every iteration is a new item.
// Beside the request's median, its 90th percentile and its longest.
// The window system presents nowhere; the main window runs offscreen on a
// fresh data profile.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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

constexpr double kRequestGoalMs = 33;

void BM_GoLiveSongToThreeOutputs(benchmark::State& state) {
  TGoLiveRig rig;
  if (!rig.Live() || !rig.Songs[0] || !rig.Songs[1] || rig.Songs[0]->SlideCount() != 6) {
    state.SkipWithError("the main window made no outputs or the songs have not six slides");
    return;
  }
  // The outputs present into the window system: untracked, their frames
  // clear an empty target without painting a controller.
  if (!rig.TrackOutputs()) {
    state.SkipWithError("an output has no display to present into");
    return;
  }
  using TClock = std::chrono::steady_clock;
  int turn = 0;
  std::vector<double> requested, painted;
  for (auto _ : state) {
    ThxPresentation* song = rig.Songs[turn];
    turn = 1 - turn;
    const TClock::time_point start = TClock::now();
    rig.Form->GoLivePresentation(song, false, false, false);
    requested.push_back(std::chrono::duration<double, std::milli>(rig.Form->LastGoLiveRequested() - start).count());
    // The frame that took the item up has been painted once the count
    // moves on from where it stood when the item became active.
    uint64_t frames = 0;
    const bool shown = Serve([&] {
      if (!rig.LiveShows(song->Title())) return false;
      frames = rig.LiveRenderer()->FramesPainted();
      return true;
    });
    if (!shown || !Serve([&] { return rig.LiveRenderer()->FramesPainted() > frames; })) {
      state.SkipWithError("the live output never painted the item");
      return;
    }
    painted.push_back(std::chrono::duration<double, std::milli>(TClock::now() - start).count());
  }
  if (requested.empty()) return;
  std::sort(requested.begin(), requested.end());
  std::sort(painted.begin(), painted.end());
  state.counters["request_ms"] = requested[requested.size() / 2];
  // The slow go-lives the median hides (a wait for a lock or for the kernel).
  state.counters["request_p90_ms"] = requested[requested.size() * 9 / 10];
  state.counters["request_max_ms"] = requested.back();
  state.counters["painted_ms"] = painted[painted.size() / 2];
  state.counters["goal_ms"] = kRequestGoalMs;
  state.counters["x_goal"] = requested[requested.size() / 2] / kRequestGoalMs;
}
BENCHMARK(BM_GoLiveSongToThreeOutputs)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
