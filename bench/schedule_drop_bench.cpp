// A drag over the main window's schedule list of 500 items (songs of four
// slides): one drag-over event, as the list sends it for each mouse move,
// with the list's own selected row (its selected-types query for the item
// under the mouse) and with a song from the library; the item under the
// mouse moves each time (goal: 1 ms a move).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "HX.SQLiteDB.h"
#include "HX.SelectorTestControl.h"
#include "ZV.PresentationsFile.h"
#include "ZV.ScheduleTestList.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZVctrl.SongSelector.VCL.h"
#include "bench_golive_rig.h"

namespace {

using namespace zv;

constexpr int kItems = 500;

// The rig's window with the schedule open on a 500-item database; false
// when it could not be opened.
bool OpenLongSchedule(bench::TGoLiveRig& Rig) {
  ThxScheduleSelector* schedule = Rig.Form->GetScheduleSelectorCtrl();
  if (!schedule) return false;
  const std::string folder = Rig.Home.Dir + "/long-schedule";
  std::filesystem::create_directories(folder);
  const std::string db = folder + "/main.db";
  {
    std::unique_ptr<ThxSQLDB> data = ThxPresentationFile::CreateDBLow(db, true);
    data->BeginTransaction();
    for (int i = 0; i < kItems; ++i) test::WriteScheduleItem(*data, ptSong, u"Song", 4, i);
    data->Commit();
  }
  if (!schedule->OpenScheduleDatabase(db, Rig.Home.Dir + "/profiles/Bench/")) return false;
  test::DrainSelector(*schedule);
  if (schedule->Count() < kItems) return false;
  schedule->SetSelectedIndex(1);
  test::DrainSelector(*schedule);
  return true;
}

void DragOver(benchmark::State& state, bool OwnRows) {
  bench::TGoLiveRig rig;
  if (!rig.Form || !OpenLongSchedule(rig)) {
    state.SkipWithError("the 500-item schedule did not open");
    return;
  }
  ThxScheduleSelector* schedule = rig.Form->GetScheduleSelectorCtrl();
  ThxComponent* source = OwnRows ? static_cast<ThxComponent*>(schedule) : rig.Form->SongSelector;
  const int rows = schedule->Count();
  int index = 1;
  bool added = false, over = false, node = false;
  for (auto _ : state) {
    index = index % rows + 1;
    rig.Form->ScheduleSelectorDragOverEx(source, index, added, over, node);
    benchmark::DoNotOptimize(added);
  }
  if (!added) state.SkipWithError("the drag was not taken as a new item");
}

void BM_ScheduleDragOverOwnRowsOf500(benchmark::State& state) { DragOver(state, true); }
BENCHMARK(BM_ScheduleDragOverOwnRowsOf500)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ScheduleDragOverSongOn500(benchmark::State& state) { DragOver(state, false); }
BENCHMARK(BM_ScheduleDragOverSongOn500)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
