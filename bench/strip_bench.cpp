// The contiguous schedule strip over a full service: UpdateList of a
// schedule of 200 items of 10 slides each, the first build making every
// item frame (goal: under 1 s) and a repeat over the unchanged schedule
// (goal: under 20 ms, with no schedule query: counter "queries" 0).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "HX.LogList.h"
#include "HX.MsgHandler.h"
#include "HX.SQLite3Lib.h"
#include "HX.SQLiteDB.h"
#include "HX.SelectorTestControl.h"
#include "HX.Sync.h"
#include "ZV.FileMgr.h"
#include "ZV.PresentationsFile.h"
#include "ZV.ScheduleTestList.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZVframe.ContiguousSelector.VCL.h"
#include "bench_home.h"
#include "bench_qt.h"

namespace {

// Writes the schedule into a database file, then opens it in a real schedule selector and expands
// all items, which leaves a loaded list for the strips to read.
struct TStripRig {
  TStripRig() : Home("zv-strip-bench") {
    zv::InitializeHXSync();
    zv::InitializeHXMsgHandler();
    zv::InitializeHXLogList();
    zv::ThxSQLite3Dependecies::CheckForErrors();
    zv::RegisterConvertSettings([](zv::TzvFileMgr&) {});
    zv::bench::EnsureQtApp();
    Services = std::make_unique<zv::test::TScheduleListServices>();
    Folder = Home.Dir + "/schedule";
    std::filesystem::create_directories(Folder);
    FileName = Folder + "/main.db";
    std::unique_ptr<zv::ThxSQLDB> db = zv::ThxPresentationFile::CreateDBLow(FileName, true);
    // One transaction spans all 200 items, which saves a commit per item.
    db->BeginTransaction();
    for (int i = 0; i < 200; ++i) zv::test::WriteScheduleItem(*db, zv::ptSong, u"Song", 10, i);
    db->Commit();
    // This releases the writing connection before the selector opens the same file.
    db.reset();
    List = std::make_unique<zv::ThxScheduleSelector>(nullptr);
    List->SetBounds(0, 0, 400, 800);
    List->HandleNeeded();
    zv::test::DrainSelector(*List);
    List->OpenScheduleDatabase(FileName, Folder);
    zv::test::DrainSelector(*List);
    List->ExpandAllItems();
    zv::test::DrainSelector(*List);
  }
  // The list is closed and drained while the services still exist; the three global services then
  // end in the reverse order of their start.
  ~TStripRig() {
    List->CloseSchedule();
    zv::test::DrainSelector(*List);
    List.reset();
    Services.reset();
    zv::RegisterConvertSettings(nullptr);
    zv::FinalizeHXLogList();
    zv::FinalizeHXMsgHandler();
    zv::FinalizeHXSync();
  }

  TBenchHome Home;
  std::unique_ptr<zv::test::TScheduleListServices> Services;
  std::string Folder;
  std::string FileName;
  std::unique_ptr<zv::ThxScheduleSelector> List;
};

// The static is built on the first call and shared by both benchmarks, so the schedule is written
// and loaded once per run.
TStripRig& Rig() {
  static TStripRig rig;
  return rig;
}

// The strip receives a raw pointer to the rig's list and must be gone before the rig is.
// UpdateList is left to the caller, so that the caller decides whether the first build is timed.
std::unique_ptr<zv::TFrame_ContiguousSelector> NewStrip() {
  auto strip = std::make_unique<zv::TFrame_ContiguousSelector>(nullptr);
  strip->SetBounds(0, 0, 320, 800);
  strip->HandleNeeded();
  strip->SetScheduleSelector(Rig().List.get());
  return strip;
}

void BM_StripFirstBuild(benchmark::State& state) {
  // Builds the rig ahead of the loop, keeping its cost out of the first iteration.
  Rig();
  for (auto _ : state) {
    // Each iteration needs a new strip, since a second UpdateList on the same one would measure
    // the repeat case. The clock is stopped while the strip is made and again while it is
    // destroyed.
    state.PauseTiming();
    std::unique_ptr<zv::TFrame_ContiguousSelector> strip = NewStrip();
    state.ResumeTiming();
    strip->UpdateList();
    benchmark::DoNotOptimize(strip->ItemCount());
    state.PauseTiming();
    state.counters["items"] = strip->ItemCount();
    strip.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StripFirstBuild)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StripUnchangedRepeat(benchmark::State& state) {
  Rig();
  std::unique_ptr<zv::TFrame_ContiguousSelector> strip = NewStrip();
  // This untimed first build makes the item frames, so the loop sees only repeats.
  strip->UpdateList();
  const int before = strip->ScheduleQueries();
  for (auto _ : state) {
    strip->UpdateList();
    benchmark::DoNotOptimize(strip->ItemCount());
  }
  state.counters["items"] = strip->ItemCount();
  // Only queries made after the first build count: 3 before the loop and 3 after it would report
  // 0.
  state.counters["queries"] = strip->ScheduleQueries() - before;
}
BENCHMARK(BM_StripUnchangedRepeat)->Unit(benchmark::kMillisecond);

}  // namespace
