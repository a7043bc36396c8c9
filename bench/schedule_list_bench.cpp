// The schedule list at a full service's size: one outline refresh of 200
// items of 10 slides each from the package database, and the row data of
// the rows a first paint shows.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "HX.DataSet.h"
#include "HX.LogList.h"
#include "HX.MsgHandler.h"
#include "HX.SQLite3Lib.h"
#include "HX.SQLiteDB.h"
#include "HX.Sync.h"
#include "ZV.PresentationsFile.h"
#include "ZV.ScheduleTestList.h"
#include "bench_home.h"

namespace {

struct TScheduleListRig {
  TScheduleListRig() : Home("zv-schedule-list-bench") {
    zv::InitializeHXSync();
    zv::InitializeHXMsgHandler();
    zv::InitializeHXLogList();
    zv::ThxSQLite3Dependecies::CheckForErrors();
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

}  // namespace
