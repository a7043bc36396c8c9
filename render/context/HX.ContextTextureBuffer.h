// ThxContextTextureBuffer: a pool of textures of any size, format and
// resource types for one context, so that a render pass does not create and
// destroy textures every frame. A pooled texture is free when nobody but
// the pool holds it: handing it out adds a reference, and its user frees it
// by dropping that reference.
//
// Each pooled texture has a parent entry. A client keeps the entries it used
// in its own client list: while a client list holds an entry it stays in the
// pool (its texture may still be handed to another user whenever nobody
// holds the texture itself); an entry no client list holds is an orphan, and
// the next request deletes the orphans it does not reuse.
//
// Any thread may ask; the list is walked under its own lock.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "HX.Context.h"

namespace zv {

// Marks a pool entry (no operations of its own).
class IhxContextTBParent {
 public:
  virtual ~IhxContextTBParent() = default;
};

class ThxContextTBParent : public IhxContextTBParent {
 public:
  TPixelFormat PF = TPixelFormat::None;  // the format asked for
  IhxTexturePtr Texture;
};
using ThxContextTBParentPtr = std::shared_ptr<ThxContextTBParent>;

class ThxContextTextureBuffer {
 public:
  // The context is not kept alive by its own pool.
  explicit ThxContextTextureBuffer(IhxContext* Context) : FContext(Context) {}
  ~ThxContextTextureBuffer();
  ThxContextTextureBuffer(const ThxContextTextureBuffer&) = delete;
  ThxContextTextureBuffer& operator=(const ThxContextTextureBuffer&) = delete;

  void Clear();
  // A free pooled texture of exactly this size, format and resource types,
  // else a new one (null when the context cannot create it; ClientList is
  // then left alone). The entry goes into ClientList unless it is there.
  IhxTexturePtr GetTexture(uint32_t TextureWidth, uint32_t TextureHeight, TPixelFormat PF,
                           ThxResourceTypes ResourceTypes, ThxContextClientList& ClientList);
  int Count() const;

 private:
  IhxContext* FContext;
  mutable std::mutex FLock;
  std::vector<ThxContextTBParentPtr> FList;
};

}  // namespace zv
