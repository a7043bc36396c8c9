// One 1080p cross-fade frame of the default transition library ("hxDXBlend"
// of Brindlewipe.so beside the benchmark) on the software device: the
// library's step through the program's drawing table.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "bench_soft.h"
#include "ZV.PresentationsTransition.h"

namespace {

using namespace zv;

constexpr uint32_t kW = bench::kSoftW, kH = bench::kSoftH;

void BM_DefaultLibraryCrossFade1080p(benchmark::State& state) {
  const auto device = bench::MakeSoftDevice(state);
  if (!device) return;
  ThxContextSoft& c = *device->Context;
  const IhxTexturePtr outgoing = bench::FilledTexture(c, kW, kH, 3), incoming = bench::FilledTexture(c, kW, kH, 5);

  // An empty transitions folder: only the default library is listed.
  char folder[] = "/tmp/zv-bench-transitions-XXXXXX";
  if (!::mkdtemp(folder)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  {
    ThxPresentationsTransition list(folder, DefaultTransitionLibraryFile(), false);
    auto handle = list.CreateTransitionHandle(u"hxDXBlend");
    if (!handle || handle->Init(device->Context, 0, 0, kW, kH, 500, trLinear, nullptr) != 0) {
      state.SkipWithError("the default transition library is missing beside the benchmark");
    } else {
      for (auto _ : state) {
        handle->Step(outgoing, incoming, 0.5f);
        benchmark::DoNotOptimize(device->Target.get());
      }
    }
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_DefaultLibraryCrossFade1080p)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
