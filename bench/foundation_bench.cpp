// Hot paths of the foundation: hashing keys of the layout and render caches,
// natural order, and the database collation.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "HX.Hash.h"
#include "HX.Locale.h"
#include "HX.Strings.h"

namespace {

void BM_FNV1a(benchmark::State& state) {
  const std::string data(static_cast<size_t>(state.range(0)), 'x');
  for (auto _ : state) {
    uint32_t h = zv::FNV1aInit();
    zv::FNV1aUpdate(data.data(), data.size(), h);
    benchmark::DoNotOptimize(h);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_FNV1a)->Arg(16)->Arg(4096);

void BM_HashLittle(benchmark::State& state) {
  const std::string data(static_cast<size_t>(state.range(0)), 'x');
  for (auto _ : state) benchmark::DoNotOptimize(zv::HashLittle(data.data(), data.size(), 0));
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_HashLittle)->Arg(16)->Arg(4096);

void BM_CompareLogical(benchmark::State& state) {
  const std::u16string a = u"Song title 12 verse 3", b = u"Song title 112 verse 1";
  for (auto _ : state) benchmark::DoNotOptimize(zv::CompareLogical(a, b));
}
BENCHMARK(BM_CompareLogical);

void BM_CollatorUTF8(benchmark::State& state) {
  auto c = zv::CreateICUCollator(u"en_US", true);
  const std::string a = "Amazing Grace (my chains are gone) 2", b = "Amazing grace, how sweet the sound 10";
  for (auto _ : state)
    benchmark::DoNotOptimize(c->CompareUTF8(a.data(), int(a.size()), b.data(), int(b.size())));
}
BENCHMARK(BM_CollatorUTF8);

}  // namespace
