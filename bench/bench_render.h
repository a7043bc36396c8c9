// What the benchmarks that draw 1080p frames share on either render device:
// the services a device needs, pictures of colour ramps, and the texture
// stages of the cross-fade (the incoming picture weighted by the factor).
#pragma once

#include <cstdint>
#include <vector>

#include "HX.Context.h"
#include "HX.ContextFilter.h"
#include "HX.LogList.h"
#include "HX.MsgHandler.h"
#include "HX.Sync.h"

namespace zv::bench {

// Once per benchmark program.
inline void RenderServices() {
  static const bool once = [] {
    InitializeHXSync();
    InitializeHXMsgHandler();
    InitializeHXLogList();
    RegisterBuiltInContextFilters();
    return true;
  }();
  (void)once;
}

// A w x h picture of colour ramps that differ by seed.
inline IhxTexturePtr FilledTexture(IhxContext& c, uint32_t w, uint32_t h, uint32_t seed) {
  std::vector<uint32_t> pixels(size_t(w) * h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x)
      pixels[size_t(y) * w + x] = 0xFF000000u | ((x * seed) & 0xFF) << 16 | ((y * seed) & 0xFF) << 8 | seed;
  IhxTexturePtr t = c.CreateTexture2(w, h, TPixelFormat::BGRA, {rtTexture}, nullptr);
  t->UpdateTexture(pixels.data(), int32_t(w * 4));
  return t;
}

// The next picture drawn is weighted by Factor (colour and alpha), as the
// incoming slide of a cross-fade.
inline void SetCrossFadeStages(IhxContext& c, TAlphaColor Factor) {
  c.SetTFactorColor(Factor);
  c.SetTextureStageState(tssColorOp, 2);
  c.SetTextureStageState(tssColorArg1, 16);
  c.SetTextureStageState(tssColorArg2, 8);
  c.SetTextureStageState(tssAlphaOp, 2);
  c.SetTextureStageState(tssAlphaArg1, 16);
  c.SetTextureStageState(tssAlphaArg2, 8);
}

}  // namespace zv::bench
