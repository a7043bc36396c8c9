// The schedule list at a full service's size: one outline refresh of 200
// items of 10 slides each from the package database, and the row data of
// the rows a first paint shows, and the first paint of the list control.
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

}  // namespace
