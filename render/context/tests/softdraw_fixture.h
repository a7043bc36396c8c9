// Helpers of the drawing tests of the software device: a context drawing
// into a render target whose screen is the target, textures made of given
// pixels and pixels read back.
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "HX.ContextFilter.h"
#include "HX.ContextSoft.h"
#include "soft_fixture.h"

namespace zv::test {

// One pixel of a texture (premultiplied ARGB) through a read lock.
inline uint32_t ReadPixel(const IhxTexturePtr& t, int x, int y) {
  auto lock = t->LockRect(nullptr, {tlfReadOnly});
  if (!lock) return 0xDEADBEEF;
  uint32_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(lock->GetData()) + ptrdiff_t(y) * lock->GetPitch() + x * 4, 4);
  return v;
}

// A texture of the given pixels (row by row, premultiplied ARGB).
inline IhxTexturePtr PixelTexture(const std::shared_ptr<ThxContextSoft>& c, uint32_t w, uint32_t h,
                                  const std::vector<uint32_t>& pixels) {
  IhxTexturePtr t = c->CreateTexture(w, h, TPixelFormat::BGRA, {rtTexture}, nullptr);
  auto lock = t->LockRect(nullptr, {});
  for (uint32_t y = 0; y < h; ++y)
    std::memcpy(static_cast<uint8_t*>(lock->GetData()) + ptrdiff_t(y) * lock->GetPitch(), &pixels[y * w],
                w * 4);
  return t;
}

// The built-in filters registered for the contexts made meanwhile.
struct ScopedBuiltInFilters {
  ScopedBuiltInFilters() { RegisterBuiltInContextFilters(); }
  ~ScopedBuiltInFilters() { RegisterContextFilterCreateMethods(nullptr, nullptr); }
  ScopedBuiltInFilters(const ScopedBuiltInFilters&) = delete;
  ScopedBuiltInFilters& operator=(const ScopedBuiltInFilters&) = delete;
};

// A soft context drawing into a W x H target whose screen is the target,
// with its states reset and the target cleared.
struct DrawSetup {
  DrawSetup(uint32_t W, uint32_t H, TAlphaColor Background = 0) : Context(SoftContext()) {
    Target = Context->CreateTexture(W, H, TPixelFormat::BGRA, {rtTexture, rtRenderTarget}, nullptr);
    Context->SetRenderTarget(Target);
    Context->GetDims()->SetScreenSize(float(W), float(H), 96);
    Context->ResetAllMatrix();
    Context->ResetStates();
    Context->Clear(Background);
  }
  // A quad over a screen rectangle with the whole texture.
  ThxVertexBuffer Quad(float L, float T, float W, float H) const {
    return ThxVertexBuffer::Create3D(
        Context->GetDims()->ScreenToWorldPaint(ThxVectorRectF::Create({L, T}, W, H)));
  }
  uint32_t At(int x, int y) const { return ReadPixel(Target, x, y); }
  std::shared_ptr<ThxContextSoft> Context;
  IhxTexturePtr Target;
};

// The same with the built-in filters.
struct FilteredDrawSetup {
  FilteredDrawSetup(uint32_t W, uint32_t H) : Draw(W, H) {}
  ScopedBuiltInFilters Filters;
  DrawSetup Draw;
};

}  // namespace zv::test
