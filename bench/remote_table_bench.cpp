// The schedule table remote clients are sent: the schedule refresh merges
// each new table onto the published one and writes it, on the main thread.
#include <benchmark/benchmark.h>

#include "HX.Streams.h"
#include "ZV.RemoteServerData.h"

namespace zv {
namespace {

std::unique_ptr<ThxRSClientRowItems> ScheduleTable(int Items, int Slides, int64_t Revision) {
  auto table = std::make_unique<ThxRSClientRowItems>(rsrtSchedule);
  table->SetRevision(Revision);
  for (int i = 0; i < Items; ++i) {
    ThxRSClientRowItem* item = table->Add(1000 + i, 7);
    item->SlideList().SetRevision(9);
    for (int s = 0; s < Slides; ++s) item->SlideList().Add(int64_t(1) << 40 | (i * 100 + s), 3);
  }
  return table;
}

// 500 items of 50 slides, unchanged since the published table.
void BM_RemoteScheduleTableMergeAndWrite(benchmark::State& state) {
  std::unique_ptr<ThxRSClientRowItems> published = ScheduleTable(500, 50, 42);
  published->RefreshHash();
  int64_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<ThxRSClientRowItems> next = ScheduleTable(500, 50, 42);
    state.ResumeTiming();
    benchmark::DoNotOptimize(next->Merge(*published));
    std::unique_ptr<ThxMemoryStream> reply = ThxRemoteServerData::WriteDataStream(*next);
    bytes = reply->Size();
  }
  state.counters["reply_bytes"] = double(bytes);
}
BENCHMARK(BM_RemoteScheduleTableMergeAndWrite)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zv
