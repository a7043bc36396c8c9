// A 1080p software render device drawing into a render-target texture, and
// full-screen pictures to draw with, for the benchmarks that time frames on
// the software device.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "HX.ContextFilter.h"
#include "HX.ContextSoft.h"
#include "HX.LogList.h"
#include "HX.MsgHandler.h"
#include "HX.Sync.h"

namespace zv::bench {

constexpr uint32_t kSoftW = 1920, kSoftH = 1080;

// A w x h picture of colour ramps that differ by seed.
inline IhxTexturePtr FilledTexture(ThxContextSoft& c, uint32_t w, uint32_t h, uint32_t seed) {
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
  static const bool services = [] {
    InitializeHXSync();
    InitializeHXMsgHandler();
    InitializeHXLogList();
    RegisterBuiltInContextFilters();
    return true;
  }();
  (void)services;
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
