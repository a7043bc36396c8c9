/*
 * Hands out render surfaces of one size and format, reusing a pooled one whose only reference is
 * the pool's own. A request first settles the pool's size and format, then takes the resource-type
 * sets in order of preference, looking through the pooled surfaces before it creates one.
 */
#include "HX.ContextSurfaceBuffer.h"

namespace zv {

ThxContextSurfaceBuffer::~ThxContextSurfaceBuffer() {
  // The pooled textures go first, while this pool still holds its reference to the context.
  FSurfaces.clear();
  FContext.reset();
}

std::vector<ThxResourceTypes> ThxContextSurfaceBuffer::ResourceTypeSets(ThxContextSurfaceBufferLockType LockType,
                                                                        bool SharedHandleSupport) {
  std::vector<ThxResourceTypes> sets;
  switch (LockType) {
    case ssltForce:
      if (SharedHandleSupport) sets.push_back({rtRenderTarget, rtShareable, rtLockable});
      sets.push_back({rtRenderTarget, rtLockable});
      break;
    case ssltTrue:
      if (SharedHandleSupport) sets.push_back({rtTexture, rtRenderTarget, rtShareable});
      sets.push_back({rtRenderTarget, rtLockable});
      break;
    case ssltFalse:
      sets.push_back({rtTexture, rtRenderTarget});
      break;
  }
  return sets;
}

IhxTexturePtr ThxContextSurfaceBuffer::GetSurface(uint32_t SurfaceWidth, uint32_t SurfaceHeight, TPixelFormat Format,
                                                  ThxContextSurfaceBufferLockType LockType) {
  if (SurfaceWidth != FSurfaceWidth || SurfaceHeight != FSurfaceHeight || Format != FFormat) {
    FSurfaceWidth = SurfaceWidth;
    FSurfaceHeight = SurfaceHeight;
    FFormat = Format;
    FSurfaces.clear();
  }
  if (!FContext) return nullptr;
  const auto sets = ResourceTypeSets(LockType, FContext->GetDeviceCaps().Contains(ccSharedHandleSupport));
  for (const ThxResourceTypes& set : sets) {
    for (const IhxTexturePtr& surface : FSurfaces) {
      // Free: only the pool holds it.
      if (surface.use_count() == 1 && surface->GetResourceTypes() == set) return surface;
    }
  }
  // The whole pool was tried with every set before this point, so a free surface of the second set
  // wins over creating one of the first. If creation fails for one set, the next is tried.
  for (const ThxResourceTypes& set : sets) {
    IhxTexturePtr surface = FContext->CreateTexture2(SurfaceWidth, SurfaceHeight, Format, set, nullptr);
    if (surface) {
      FSurfaces.push_back(surface);
      return surface;
    }
  }
  return nullptr;
}

}  // namespace zv
