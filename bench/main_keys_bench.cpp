// The main window's remote and key paths on a live song (the alternate and
// fold-back outputs on, three 1920x1080 outputs on the software device):
// - a remote client's slide text of a 100-slide song (goal 5 ms), as the
//   delegate asks for it with a live record of the slide's row ids;
// - a slide key pressed on the live output in the stacked-contiguous mode
//   while the schedule has another item selected than the live one, until
//   the three outputs were asked to go live with that item (goal 16 ms);
// - a slide key on the output in the stacked mode stepping the live item
//   within its slides.
#include <benchmark/benchmark.h>

#include <string>

#include "HX.SelectorTestControl.h"
#include "Platform.VirtualKeys.h"
#include "ZV.PresentationsFile.h"
#include "ZV.RemoteServerTypes.h"
#include "ZV.ScheduleTestList.h"
#include "ZVctrl.ScheduleSelector.h"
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

// A schedule of two six-slide songs open in the form's list.
ThxScheduleSelector* OpenTwoSongSchedule(TGoLiveRig& Rig) {
  ThxPresentationFile file;
  file.SetCleanUpOnClose(true);
  std::unique_ptr<ThxSQLDB> db = file.CreateDB(&FileMgr());
  for (int i = 0; i < 2; ++i) test::WriteScheduleItem(*db, ptSong, u"Item " + Utf8ToUtf16(std::to_string(i + 1)), 6, i);
  db.reset();
  const std::string package = Rig.Home.Dir + "/Service.zvsx";
  if (!file.SaveAs(&FileMgr(), package, nullptr)) return nullptr;
  file.Close();
  ThxScheduleSelector* list = Rig.Form->GetScheduleSelectorCtrl();
  if (!list || !list->OpenSchedule(package)) return nullptr;
  test::DrainSelector(*list);
  return list;
}

void SelectItem(ThxScheduleSelector& List, int Number) {
  List.SetSelectedIndex(List.DataSourceSchedule()->GetIndex(List.GetPresentationRowID(Number)));
}

void BM_StackedContiguousSlideKeyToTheGoLiveRequest(benchmark::State& state) {
  TGoLiveRig rig;
  ThxScheduleSelector* schedule = rig.Live() ? OpenTwoSongSchedule(rig) : nullptr;
  if (!schedule || schedule->PresentationCount() != 2) {
    state.SkipWithError("the main window made no outputs or the schedule did not open");
    return;
  }
  rig.Form->SetStoredInterfaceMode(imStacked);
  rig.Form->SetContiguousScheduleEnabled(true);
  rig.Form->SetGoLiveContext(glcSchedule);
  if (rig.Form->InterfaceMode() != imStackedContiguous) {
    state.SkipWithError("the stacked-contiguous mode did not take");
    return;
  }
  rig.Form->ForegroundOverride = [] { return kfOutput; };
  SelectItem(*schedule, 1);
  rig.Form->GoLiveSchedule(false);
  if (!bench::Serve([&] { return rig.LiveShows(u"Item 1"); })) {
    state.SkipWithError("the first item never went live");
    return;
  }
  int live = 1;
  for (auto _ : state) {
    // The other item selected: the slide key sends it live.
    state.PauseTiming();
    const int next = 3 - live;
    SelectItem(*schedule, next);
    state.ResumeTiming();
    if (!rig.Form->MainKeyDown(platform::VK_RIGHT, 0) || rig.Form->LastRan() != "GoLiveSchedule") {
      state.SkipWithError("the slide key did not send the selected item live");
      return;
    }
    state.PauseTiming();
    const std::u16string title = u"Item " + Utf8ToUtf16(std::to_string(next));
    if (!bench::Serve([&] { return rig.LiveShows(title); })) {
      state.SkipWithError("the selected item never went live");
      return;
    }
    live = next;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StackedContiguousSlideKeyToTheGoLiveRequest)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
