// ThxContextSurfaceBuffer: a pool of textures of one size and pixel format
// for one context (the renderer's frame, receiver and fold-back surfaces, a
// surface bridge's pictures). A pooled surface is free when nobody but the
// pool holds it; asking for another size or format empties the pool
// (surfaces still held by their users stay valid for them).
//
// The pool has no lock: each one is used from one thread at a time.
#pragma once

#include <vector>

#include "HX.Context.h"

namespace zv {

// How lockable the surface must be.
enum ThxContextSurfaceBufferLockType : int32_t { ssltForce, ssltTrue, ssltFalse };

class ThxContextSurfaceBuffer {
 public:
  explicit ThxContextSurfaceBuffer(IhxContextPtr Context) : FContext(std::move(Context)) {}
  ~ThxContextSurfaceBuffer();
  ThxContextSurfaceBuffer(const ThxContextSurfaceBuffer&) = delete;
  ThxContextSurfaceBuffer& operator=(const ThxContextSurfaceBuffer&) = delete;

  // A free pooled surface of the lock type's resource types, else a new one;
  // null when none can be created.
  IhxTexturePtr GetSurface(uint32_t SurfaceWidth, uint32_t SurfaceHeight, TPixelFormat Format,
                           ThxContextSurfaceBufferLockType LockType);
  int Count() const { return int(FSurfaces.size()); }

  // The resource-type sets tried for a lock type, first choice first (the
  // shareable first choice only with shared-handle support).
  static std::vector<ThxResourceTypes> ResourceTypeSets(ThxContextSurfaceBufferLockType LockType,
                                                        bool SharedHandleSupport);

 private:
  IhxContextPtr FContext;
  uint32_t FSurfaceWidth = 0;
  uint32_t FSurfaceHeight = 0;
  TPixelFormat FFormat = TPixelFormat::None;
  std::vector<IhxTexturePtr> FSurfaces;  // in creation order
};

}  // namespace zv
