// The software render device drawing a 1080p frame: a full-screen textured
// quad, a text-sized quad and a crossfade of two full-screen textures (the
// second drawn through the texture stage with half the factor's alpha).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "bench_soft.h"

namespace {

using namespace zv;

constexpr uint32_t kW = bench::kSoftW, kH = bench::kSoftH;

void BM_SoftFrame1080p(benchmark::State& state) {
  const auto device = bench::MakeSoftDevice(state);
  if (!device) return;
  ThxContextSoft& c = *device->Context;
  const IhxTexturePtr background = bench::FilledTexture(c, kW, kH, 3), text = bench::FilledTexture(c, 800, 120, 7),
                      other = bench::FilledTexture(c, kW, kH, 5);
  auto quad = [&](float l, float t, float w, float h) {
    return ThxVertexBuffer::Create3D(c.GetDims()->ScreenToWorldPaint(ThxVectorRectF::Create({l, t}, w, h)));
  };
  const ThxVertexBuffer full = quad(0, 0, kW, kH), line = quad(560, 800, 800, 120);
  for (auto _ : state) {
    c.ResetStates();
    c.Clear(0xFF000000);
    c.RenderTexture(background, full, tsampv_Linear);
    c.RenderTexture(text, line, tsampv_Linear);
    // The crossfade: the outgoing picture, then the incoming one at half.
    c.RenderTexture(background, full, tsampv_Linear);
    bench::SetCrossFadeStages(c, 0x80808080);
    c.RenderTexture(other, full, tsampv_Linear);
    benchmark::DoNotOptimize(device->Target.get());
  }
}
BENCHMARK(BM_SoftFrame1080p)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
