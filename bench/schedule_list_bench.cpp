// The schedule list at a full service's size: one outline refresh of 200
// items of 10 slides each from the package database, and the row data of
// the rows a first paint shows, and the first paint of the list control;
// 50 selected items moved to the top and deleted, each with the refresh
// that follows (goal: under 200 ms each).
#include <benchmark/benchmark.h>

#include <QImage>

#include <filesystem>
#include <memory>

#include "HX.Canvas.h"
#include "HX.DataSet.h"
#include "HX.SelectorTestControl.h"
#include "HX.LogList.h"
#include "HX.MsgHandler.h"
#include "HX.SQLite3Lib.h"
#include "HX.SQLiteDB.h"
#include "HX.Sync.h"
#include "ZV.FileMgr.h"
#include "ZV.PresentationsFile.h"
#include "ZV.ScheduleTestList.h"
#include "bench_home.h"
#include "bench_qt.h"

namespace {

struct TScheduleListRig {
  TScheduleListRig() : Home("zv-schedule-list-bench") {
    zv::InitializeHXSync();
    zv::InitializeHXMsgHandler();
    zv::InitializeHXLogList();
    zv::ThxSQLite3Dependecies::CheckForErrors();
    // The file manager the list reaches converts no older settings here.
    zv::RegisterConvertSettings([](zv::TzvFileMgr&) {});
    Services = std::make_unique<zv::test::TScheduleServices>();
    FileName = Home.Dir + "/schedule/main.db";
    std::filesystem::create_directories(Home.Dir + "/schedule");
    std::unique_ptr<zv::ThxSQLDB> db = zv::ThxPresentationFile::CreateDBLow(FileName, true);
    db->BeginTransaction();
    for (int i = 0; i < 200; ++i) zv::test::WriteScheduleItem(*db, zv::ptSong, u"Song", 10, i);
    db->Commit();
  }
  ~TScheduleListRig() {
    Services.reset();
    zv::RegisterConvertSettings(nullptr);
    zv::FinalizeHXLogList();
    zv::FinalizeHXMsgHandler();
    zv::FinalizeHXSync();
  }

  TBenchHome Home;
  std::unique_ptr<zv::test::TScheduleServices> Services;
  std::string FileName;
};

TScheduleListRig& Rig() {
  static TScheduleListRig rig;
  return rig;
}

void BM_ScheduleRefresh(benchmark::State& state) {
  zv::test::TScheduleTestList list;
  list.Open(Rig().FileName);
  for (auto _ : state) {
    list.Source->RequestRefresh(zv::sroData, true);
    benchmark::DoNotOptimize(list.Source->RecordCount());
  }
}
BENCHMARK(BM_ScheduleRefresh)->Unit(benchmark::kMillisecond);

// The first 30 rows with the cells of the item and slide views, the quick
// info cache cold each time.
void BM_ScheduleFirstRows(benchmark::State& state) {
  for (auto _ : state) {
    zv::test::TScheduleTestList list;
    list.Open(Rig().FileName);
    list.Load();
    for (int index = 1; index <= 30; ++index) {
      zv::ThxDataSet data;
      benchmark::DoNotOptimize(
          list.Source->PrepareRowData(index, {u"title", u"content", u"slide_no", u"textstyle"}, data));
    }
  }
}
BENCHMARK(BM_ScheduleFirstRows)->Unit(benchmark::kMillisecond);

// A freshly opened list control, every item expanded, painted once at zoom
// 0: the layout's measuring and the row data of every visible row.
void BM_ScheduleFirstPaint(benchmark::State& state) {
  zv::bench::EnsureQtApp();
  const std::string folder = Rig().Home.Dir + "/schedule";
  QImage image(400, 800, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    state.PauseTiming();
    zv::ThxScheduleSelector selector(nullptr);
    selector.SetBounds(0, 0, 400, 800);
    selector.HandleNeeded();
    zv::test::DrainSelector(selector);
    selector.DataSourceSchedule()->OpenDB(Rig().FileName, folder);
    selector.RefreshData();
    zv::test::DrainSelector(selector);
    selector.ExpandAllItems();
    zv::test::DrainSelector(selector);
    state.ResumeTiming();
    zv::ThxCanvas canvas(image);
    selector.Paint(canvas);
  }
}
BENCHMARK(BM_ScheduleFirstPaint)->Unit(benchmark::kMillisecond);

// A list control over a fresh copy of the rig's schedule, every item
// expanded, every fourth item from the 20th on selected (50 items).
struct TEditedList {
  TEditedList() {
    const std::string folder = Rig().Home.Dir + "/edit";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(Rig().FileName, folder + "/main.db");
    List.SetBounds(0, 0, 400, 800);
    List.HandleNeeded();
    zv::test::DrainSelector(List);
    List.OpenScheduleDatabase(folder + "/main.db", folder);
    zv::test::DrainSelector(List);
    List.ExpandAllItems();
    zv::test::DrainSelector(List);
    List.ClearSelectedItems();
    for (int item = 19; item < 19 + 4 * 50; item += 4) {
      const int64_t rowID = List.GetPresentationRowID(item + 1);
      Rows.push_back(rowID);
      List.SetSelected(List.DataSourceSchedule()->GetIndex(rowID), true);
    }
  }
  ~TEditedList() {
    List.CloseSchedule();
    zv::test::DrainSelector(List);
  }
  // The rig's services (the settings conversion the file manager asks for)
  // and the application come before the list, which reads the settings and
  // makes its widget as it is made.
  TScheduleListRig& Services = Rig();
  bool QtReady = (zv::bench::EnsureQtApp(), true);
  zv::ThxScheduleSelector List{nullptr};
  std::vector<int64_t> Rows;
};

void BM_ScheduleMoveFiftyToTop(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto edited = std::make_unique<TEditedList>();
    const int64_t first = edited->List.GetPresentationRowID(1);
    state.ResumeTiming();
    edited->List.MoveSelectedItems(edited->Rows, zv::ThxScheduleDropKind::sdkNew, first, 0, 1);
    state.PauseTiming();
    edited.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ScheduleMoveFiftyToTop)->Unit(benchmark::kMillisecond);

void BM_ScheduleDeleteFifty(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto edited = std::make_unique<TEditedList>();
    state.ResumeTiming();
    edited->List.DeleteSelected();
    state.PauseTiming();
    edited.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ScheduleDeleteFifty)->Unit(benchmark::kMillisecond);

}  // namespace
