// Saving a picture as PNG: a 1920x1080 frame of slide text (outline and
// shadow) on transparency, encoded by the PNG codec.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "HX.BitmapTypes.h"
#include "HX.ImageCodecs.h"
#include "bench_slide.h"

namespace {

void BM_PngSaveSlideText(benchmark::State& state) {
  zv_bench::TSlideRig rig;
  rig.Slide(zv_bench::Verse(0));
  zv::TBitmapSurface surface(zv_bench::kWidth, zv_bench::kHeight);
  std::memcpy(surface.Bits(), rig.Pixels.data(), rig.Pixels.size());
  std::vector<uint8_t> png;
  for (auto _ : state) {
    png.clear();
    if (!zv::codec::PngCodec().Encode(surface, png)) state.SkipWithError("encoding failed");
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["png_bytes"] = double(png.size());
}
BENCHMARK(BM_PngSaveSlideText)->Unit(benchmark::kMillisecond);

}  // namespace
