// The stack blur of 8-bit masks that soft text shadows are made of: a mask of
// four lines of large text (1800 x 460) at the radii slides use, and one
// large radius.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "HX.BitmapBlur.h"

namespace {

using namespace zv;

void BM_StackBlurGrayMask(benchmark::State& state) {
  const int w = 1800, h = 460, r = int(state.range(0));
  std::vector<uint8_t> bytes(size_t(w) * h);
  uint32_t seed = 99;
  for (auto& b : bytes) b = ((seed = seed * 1103515245 + 12345) >> 16) & 1 ? 255 : 0;
  const std::vector<uint8_t> source = bytes;
  for (auto _ : state) {
    state.PauseTiming();
    bytes = source;
    state.ResumeTiming();
    StackBlurGray(ThxBitmapData(bytes.data(), w, w, h, TPixelFormat::A), r);
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_StackBlurGrayMask)->Arg(3)->Arg(6)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace
