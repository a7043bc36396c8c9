// The copy of a rendered texture into a translucent output window with
// per-pixel alpha: the renderer's layered output window.
//
// On X11 a window shows per-pixel alpha only while a compositor runs and
// only when it has a 32-bit visual; otherwise these calls change nothing
// and answer false, so that the caller can tell the window cannot show it.
// The pixels handed over are premultiplied BGRA (the texture's own when it
// is BGRA, converted otherwise).
//
// The window's presenter (and with it its shared-memory segment) is kept
// from frame to frame for each output handle, and let go with the handle.
//
// Runs on the renderer's paint thread, inside the pass; the presenters'
// table is guarded, so several renderers may call at once.
#pragma once

#include "HX.BitmapDataSource.h"
#include "HX.Context.h"

namespace zv {

// Locks the whole texture read-only; a texture that cannot be locked leaves
// the window unchanged.
bool UpdateLayeredFromTexture(const IhxContextHandlePtr& Handle, const IhxTexturePtr& Texture);
bool CopyLockToLayered(const IhxContextHandlePtr& Handle, IhxTextureLock& Lock);
// The window system's translucent put of Width x Height pixels of Source.
bool UpdateLayered(const IhxContextHandlePtr& Handle, const ThxBitmapData& Source, int32_t Width, int32_t Height);

}  // namespace zv
