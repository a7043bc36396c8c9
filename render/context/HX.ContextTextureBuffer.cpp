/*
 * Lends out textures of mixed sizes and formats and prunes entries that no client list holds. A
 * request walks the list under the lock, creates a texture outside the lock if none fits, and
 * records the entry in the caller's list. Reference counts alone tell what is free and what is
 * orphaned.
 */
#include "HX.ContextTextureBuffer.h"

namespace zv {

ThxContextTextureBuffer::~ThxContextTextureBuffer() {
  Clear();
  FContext = nullptr;
}

void ThxContextTextureBuffer::Clear() {
  std::vector<ThxContextTBParentPtr> entries;
  {
    std::lock_guard<std::mutex> guard(FLock);
    entries.swap(FList);
  }
  // The textures are released outside the lock: releasing one may take the
  // context's monitor.
}

int ThxContextTextureBuffer::Count() const {
  std::lock_guard<std::mutex> guard(FLock);
  return int(FList.size());
}

IhxTexturePtr ThxContextTextureBuffer::GetTexture(uint32_t TextureWidth, uint32_t TextureHeight, TPixelFormat PF,
                                                  ThxResourceTypes ResourceTypes, ThxContextClientList& ClientList) {
  ThxContextTBParentPtr taken;
  IhxTexturePtr texture;
  std::vector<ThxContextTBParentPtr> orphans;  // released after the walk
  {
    std::lock_guard<std::mutex> guard(FLock);
    // Walking from the back lets erase(i) shift only entries already visited.
    for (int i = int(FList.size()) - 1; i >= 0; --i) {
      const ThxContextTBParentPtr& p = FList[size_t(i)];
      // Only the list holds the entry: no client list keeps it.
      bool orphan = p.use_count() == 1;
      const IhxTexturePtr& t = p->Texture;
      // The fit is tested before the orphan branch, so a fitting orphan is reused rather than
      // deleted.
      if (t && t.use_count() == 1 && t->GetWidth() == TextureWidth && t->GetHeight() == TextureHeight &&
          t->GetResourceTypes() == ResourceTypes && p->PF == PF) {
        taken = p;
        // This copy raises the texture's count to 2 while the lock is held, so another thread's
        // walk no longer finds it free.
        texture = t;
        break;
      }
      if (orphan) {
        orphans.push_back(p);
        FList.erase(FList.begin() + i);
      }
    }
  }
  if (!texture) {
    if (!FContext) return nullptr;
    texture = FContext->CreateTexture2(TextureWidth, TextureHeight, PF, ResourceTypes, nullptr);
    if (!texture) return nullptr;
    taken = std::make_shared<ThxContextTBParent>();
    taken->PF = PF;
    taken->Texture = texture;
    std::lock_guard<std::mutex> guard(FLock);
    FList.push_back(taken);
  }
  ClientList.AddUnique(taken);
  return texture;
}

}  // namespace zv
