// The software render device drawing a 1080p frame: a full-screen textured
// quad, a text-sized quad and a crossfade of two full-screen textures (the
// second drawn through the texture stage with half the factor's alpha).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "HX.ContextFilter.h"
#include "HX.ContextSoft.h"
#include "HX.LogList.h"
#include "HX.MsgHandler.h"
#include "HX.Sync.h"

namespace {

using namespace zv;

constexpr uint32_t kW = 1920, kH = 1080;

IhxTexturePtr Filled(ThxContextSoft& c, uint32_t w, uint32_t h, uint32_t seed) {
  IhxTexturePtr t = c.CreateTexture2(w, h, TPixelFormat::BGRA, {rtTexture}, nullptr);
  auto lock = t->LockRect(nullptr, {});
  for (uint32_t y = 0; y < h; ++y) {
    auto* row =
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lock->GetData()) + ptrdiff_t(y) * lock->GetPitch());
    for (uint32_t x = 0; x < w; ++x)
      row[x] = 0xFF000000u | ((x * seed) & 0xFF) << 16 | ((y * seed) & 0xFF) << 8 | seed;
  }
  return t;
}

void BM_SoftFrame1080p(benchmark::State& state) {
  static const bool services = [] {
    InitializeHXSync();
    InitializeHXMsgHandler();
    InitializeHXLogList();
    RegisterBuiltInContextFilters();
    return true;
  }();
  (void)services;
  auto context = ThxContextSoft::Create();
  auto params = std::make_shared<ThxContextInitParams>();
  params->SetOutputHandle(ThxDirectXHandle::CreateFromHandle(0));
  context->SetInitParams(params);
  if (!context->InitContext(nullptr)) {
    state.SkipWithError("no software device");
    return;
  }
  ThxContextSoft& c = *context;
  IhxTexturePtr target = c.CreateTexture2(kW, kH, TPixelFormat::BGRA, {rtTexture, rtRenderTarget}, nullptr);
  c.SetRenderTarget(target);
  c.GetDims()->SetScreenSize(float(kW), float(kH), 96);
  c.ResetAllMatrix();
  const IhxTexturePtr background = Filled(c, kW, kH, 3), text = Filled(c, 800, 120, 7),
                      other = Filled(c, kW, kH, 5);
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
    c.SetTFactorColor(0x80808080);
    c.SetTextureStageState(tssColorOp, 2);
    c.SetTextureStageState(tssColorArg1, 16);
    c.SetTextureStageState(tssColorArg2, 8);
    c.SetTextureStageState(tssAlphaOp, 2);
    c.SetTextureStageState(tssAlphaArg1, 16);
    c.SetTextureStageState(tssAlphaArg2, 8);
    c.RenderTexture(other, full, tsampv_Linear);
    benchmark::DoNotOptimize(target.get());
  }
  c.SetRenderTarget(nullptr);
}
BENCHMARK(BM_SoftFrame1080p)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
