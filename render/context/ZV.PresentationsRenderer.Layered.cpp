#include "ZV.PresentationsRenderer.Layered.h"

#include "HX.Bitmap.h"
#include "HX.BitmapUtils.h"
#include "Platform.WindowPresent.h"

#include <memory>
#include <mutex>
#include <vector>

namespace zv {

bool UpdateLayeredFromTexture(const IhxContextHandlePtr& Handle, const IhxTexturePtr& Texture) {
  if (!Handle || !Texture) return false;
  IhxTextureLockPtr lock = Texture->LockRect(nullptr, {tlfReadOnly, tlfNoSysLock});
  return lock && CopyLockToLayered(Handle, *lock);
}

bool CopyLockToLayered(const IhxContextHandlePtr& Handle, IhxTextureLock& Lock) {
  const ThxBitmapData source(Lock);
  if (source.Width <= 0 || source.Height <= 0) return false;
  ThxBitmap bitmap{source.Width, source.Height};
  TBitmapData mapped;
  if (!bitmap.Map(TMapAccess::Write, mapped)) return false;
  const ThxBitmapData pixels(mapped);
  const bool copied = CopyBitmapData(pixels, source, ThxResampleQuality::rqHigh);
  const bool shown = copied && UpdateLayered(Handle, pixels, pixels.Width, pixels.Height);
  bitmap.Unmap(mapped);
  return shown;
}

namespace {

// The presenter of one output handle's window, kept from frame to frame:
// making one per frame made a shared-memory segment per frame as well.
// It goes when the handle goes, when the handle names another window or
// another window system is registered, and after a put that failed (the
// next frame makes a new one).
struct LayeredPresenter {
  std::weak_ptr<IhxContextHandle> Handle;
  std::mutex Lock;  // one put at a time; taken after gLayeredLock is let go
  platform::NativeWindow Window = 0;
  std::weak_ptr<platform::IhxWindowSystem> System;
  std::unique_ptr<platform::IhxWindowPresenter> Presenter;
};

std::mutex gLayeredLock;
std::vector<std::shared_ptr<LayeredPresenter>> gLayered;

std::shared_ptr<LayeredPresenter> PresenterSlot(const IhxContextHandlePtr& Handle) {
  std::lock_guard<std::mutex> guard(gLayeredLock);
  std::erase_if(gLayered, [](const std::shared_ptr<LayeredPresenter>& slot) { return slot->Handle.expired(); });
  for (const auto& slot : gLayered)
    if (slot->Handle.lock() == Handle) return slot;
  auto slot = std::make_shared<LayeredPresenter>();
  slot->Handle = Handle;
  gLayered.push_back(slot);
  return slot;
}

}  // namespace

bool UpdateLayered(const IhxContextHandlePtr& Handle, const ThxBitmapData& Source, int32_t Width, int32_t Height) {
  auto ws = platform::GetWindowSystem();
  if (!Handle || Handle->GetHandle() == 0 || !ws || !Source.Data || Source.PixelFormat() != TPixelFormat::BGRA)
    return false;
  const platform::NativeWindow window = Handle->GetHandle();
  const std::shared_ptr<LayeredPresenter> slot = PresenterSlot(Handle);
  std::lock_guard<std::mutex> guard(slot->Lock);
  if (slot->Window != window || slot->System.lock() != ws) {
    slot->Presenter.reset();
    slot->Window = window;
    slot->System = ws;
  }
  if (!slot->Presenter) slot->Presenter = ws->CreatePresenter(window);
  if (!slot->Presenter) return false;
  const bool shown = slot->Presenter->PutTranslucent(Source.Data, Source.Pitch, Width, Height);
  if (!shown) slot->Presenter.reset();
  return shown;
}

}  // namespace zv
