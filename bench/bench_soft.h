// A 1080p software render device drawing into a render-target texture, for
// the benchmarks that time frames on the software device (the pictures to
// draw with are bench_render.h's).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "HX.ContextSoft.h"
#include "bench_render.h"

namespace zv::bench {

constexpr uint32_t kSoftW = 1920, kSoftH = 1080;

// The device and the 1080p render target it draws into.
struct TSoftDevice {
  std::shared_ptr<ThxContextSoft> Context;
  IhxTexturePtr Target;
  ~TSoftDevice() {
    if (Context) Context->SetRenderTarget(nullptr);
  }
};

// The device with its render target set and its matrices reset; null (and
// the benchmark skipped) when no software device can be made.
inline std::unique_ptr<TSoftDevice> MakeSoftDevice(benchmark::State& state) {
  RenderServices();
  auto device = std::make_unique<TSoftDevice>();
  device->Context = ThxContextSoft::Create();
  auto params = std::make_shared<ThxContextInitParams>();
  params->SetOutputHandle(ThxDirectXHandle::CreateFromHandle(0));
  device->Context->SetInitParams(params);
  if (!device->Context->InitContext(nullptr)) {
    state.SkipWithError("no software device");
    device->Context.reset();
    return nullptr;
  }
  ThxContextSoft& c = *device->Context;
  device->Target = c.CreateTexture2(kSoftW, kSoftH, TPixelFormat::BGRA, {rtTexture, rtRenderTarget}, nullptr);
  c.SetRenderTarget(device->Target);
  c.GetDims()->SetScreenSize(float(kSoftW), float(kSoftH), 96);
  c.ResetAllMatrix();
  return device;
}

}  // namespace zv::bench
