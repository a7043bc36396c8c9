// One 1080p cross-fade frame of the default transition library ("hxDXBlend"
// of Brindlewipe.so beside the benchmark) on the software device: the
// library's step through the program's drawing table.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "HX.ContextFilter.h"
#include "HX.ContextSoft.h"
#include "HX.LogList.h"
#include "HX.MsgHandler.h"
#include "HX.Sync.h"
#include "ZV.PresentationsTransition.h"

namespace {

using namespace zv;

constexpr uint32_t kW = 1920, kH = 1080;

IhxTexturePtr Gradient(ThxContextSoft& c, uint32_t seed) {
  IhxTexturePtr t = c.CreateTexture2(kW, kH, TPixelFormat::BGRA, {rtTexture}, nullptr);
  auto lock = t->LockRect(nullptr, {});
  for (uint32_t y = 0; y < kH; ++y) {
    auto* row =
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lock->GetData()) + ptrdiff_t(y) * lock->GetPitch());
    for (uint32_t x = 0; x < kW; ++x) row[x] = 0xFF000000u | ((x * seed) & 0xFF) << 16 | ((y * seed) & 0xFF) << 8;
  }
  return t;
}

void BM_DefaultLibraryCrossFade1080p(benchmark::State& state) {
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
  const IhxTexturePtr outgoing = Gradient(c, 3), incoming = Gradient(c, 5);

  // An empty transitions folder: only the default library is listed.
  char folder[] = "/tmp/zv-bench-transitions-XXXXXX";
  if (!::mkdtemp(folder)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  {
    ThxPresentationsTransition list(folder, DefaultTransitionLibraryFile(), false);
    auto handle = list.CreateTransitionHandle(u"hxDXBlend");
    if (!handle || handle->Init(context, 0, 0, kW, kH, 500, trLinear, nullptr) != 0) {
      state.SkipWithError("the default transition library is missing beside the benchmark");
    } else {
      for (auto _ : state) {
        handle->Step(outgoing, incoming, 0.5f);
        benchmark::DoNotOptimize(target.get());
      }
    }
  }
  std::filesystem::remove_all(folder);
  c.SetRenderTarget(nullptr);
}
BENCHMARK(BM_DefaultLibraryCrossFade1080p)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
