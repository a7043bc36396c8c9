// The schedule table remote clients are sent: the schedule refresh merges
// each new table onto the published one and writes it, on the main thread.
// 500 items of 50 slides; goal: the median merge and write at most 20 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "HX.Streams.h"
#include "ZV.RemoteServerData.h"

namespace zv {
namespace {

constexpr double kGoalMs = 20;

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
  std::unique_ptr<ThxRSClientRowItems> next;
  std::unique_ptr<ThxMemoryStream> reply;
  std::vector<double> times;
  for (auto _ : state) {
    // The tables are built and the last ones freed outside the time.
    state.PauseTiming();
    next.reset();
    reply.reset();
    next = ScheduleTable(500, 50, 42);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(next->Merge(*published));
    reply = ThxRemoteServerData::WriteDataStream(*next);
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    bytes = reply->Size();
  }
  if (times.empty()) return;
  std::sort(times.begin(), times.end());
  const double median = times[times.size() / 2];
  state.counters["reply_bytes"] = double(bytes);
  state.counters["merge_write_ms"] = median;
  state.counters["goal_ms"] = kGoalMs;
  state.counters["x_goal"] = median / kGoalMs;
}
BENCHMARK(BM_RemoteScheduleTableMergeAndWrite)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zv
