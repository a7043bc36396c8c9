// A 256 MiB download over loopback into a file through ThxHttpGetFile, with
// its progress relayed to the main thread: the goal is at least 200 MB/s
// and at most 101 progress events (one per whole percent).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "HX.HttpGetFile.h"
#include "HX.MsgHandler.h"
#include "HX.Sync.h"
#include "HX.Thread.h"
#include "zv_loopback_server.h"

namespace zv {
namespace {

void BM_WebDownload256MiB(benchmark::State& state) {
  InitializeHXSync();
  InitializeHXMsgHandler();
  test::TzvLoopbackServer server;
  test::TzvRoute big;
  big.GeneratedSize = 256ull << 20;
  server.Route("/big", big);
  const std::string out = (std::filesystem::temp_directory_path() / "zv-web-bench.bin").string();
  int64_t events = 0, runs = 0;
  for (auto _ : state) {
    ThxHttpGetFile get;
    get.SetOnProgress([&events](ThxHttpGetFile*) { ++events; });
    get.CopyFile(server.URL("/big"), out);
    get.WaitForCopy(0, nullptr);
    ThxThread::CheckSynchronize();
    ThxHttpGetFileResults r;
    get.GetResults(r);
    if (r.Error) state.SkipWithError(r.ErrorMsg.c_str());
    ++runs;
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(256ull << 20));
  state.counters["progress_events"] = runs ? double(events) / double(runs) : 0;
  std::filesystem::remove(out);
  server.Stop();
  FinalizeHXMsgHandler();
  FinalizeHXSync();
}
BENCHMARK(BM_WebDownload256MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace zv
