#include "ZV.PresentationsRenderer.Layered.h"

#include "HX.Bitmap.h"
#include "HX.BitmapUtils.h"
#include "Platform.WindowPresent.h"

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

bool UpdateLayered(const IhxContextHandlePtr& Handle, const ThxBitmapData& Source, int32_t Width, int32_t Height) {
  auto ws = platform::GetWindowSystem();
  if (!Handle || Handle->GetHandle() == 0 || !ws || !Source.Data || Source.PixelFormat() != TPixelFormat::BGRA)
    return false;
  auto presenter = ws->CreatePresenter(Handle->GetHandle());
  return presenter && presenter->PutTranslucent(Source.Data, Source.Pitch, Width, Height);
}

}  // namespace zv
