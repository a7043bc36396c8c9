/*
 * Draws frames that arrive on a paint buffer's thread. A queued frame comes back through the
 * buffer's callback to PaintBufferFrame, which binds it as a texture and calls the inherited
 * Paint, and that ends in DoDirectXPaint here. The callback takes the target's mutex first and the
 * window's lock second, so DetachPaintBuffer, which waits for that mutex, must not be called with
 * the window's lock held.
 */
#include "HXctrl.PreviewWin.VCL.h"

#include <thread>

#include "HX.Bitmap.h"
#include "HX.Colors.h"

namespace zv {

ThxPreviewWin::ThxPreviewWin(ThxComponent* AOwner) : ThxDirectXWin(AOwner) {}

ThxPreviewWin::~ThxPreviewWin() {
  Destroying();
  DetachPaintBuffer();
  FPaintBuffer.reset();
  ReleaseFrame();
}

void ThxPreviewWin::DetachPaintBuffer() {
  if (FTarget) {
    // Waits for a frame that is being shown right now.
    std::lock_guard<std::mutex> guard(FTarget->Lock);
    FTarget->Window = nullptr;
  }
  // The guard's scope has ended, so the mutex is not destroyed while locked; a late callback still
  // holds its own reference to the target and finds Window null.
  FTarget.reset();
  if (FPaintBuffer) FPaintBuffer->SetOnPaint(nullptr);
}

void ThxPreviewWin::Init() {
  if (!HandleAllocated()) {
    // Making the window runs Init again, with a window.
    ThxDirectXWin::Init();
    return;
  }
  ThxDirectXWin::Init();
  DetachPaintBuffer();
  ReleaseFrame();
  FTarget = std::make_shared<ThxTarget>();
  FTarget->Window = this;
  auto buffer = std::make_shared<ThxPaintBuffer>(FContext ? FContext->GetVertRetractInterval() : 0);
  buffer->SetOnPaint([target = FTarget](void*, const IhxPaintBufferDataPtr& Data) {
    std::lock_guard<std::mutex> guard(target->Lock);
    if (target->Window) target->Window->PaintBufferFrame(Data);
  });
  FPaintBuffer = buffer;
}

IhxPaintBufferDataPtr ThxPreviewWin::AddFrame(int32_t Width, int32_t Height, TPixelFormat Format, const void* pBits,
                                              int32_t Pitch) {
  return FPaintBuffer ? FPaintBuffer->AddFrame(Width, Height, Format, pBits, Pitch, 0) : nullptr;
}

IhxPaintBufferDataPtr ThxPreviewWin::AddFrame(ThxBitmap& Bitmap) {
  return FPaintBuffer ? FPaintBuffer->AddFrame(Bitmap, 0) : nullptr;
}

IhxPaintBufferDataPtr ThxPreviewWin::AddFrame(const IhxTexturePtr& Surface) {
  return FPaintBuffer ? FPaintBuffer->AddFrame(Surface, 0) : nullptr;
}

void ThxPreviewWin::AddFrame(const IhxPaintBufferDataPtr& Data) {
  if (FPaintBuffer) FPaintBuffer->AddFrame(Data);
}

void ThxPreviewWin::FlushBuffers() {
  // The queue is emptied first; the other way round a queued frame could bring a texture back.
  if (FPaintBuffer) FPaintBuffer->FlushBuffers();
  ReleaseFrame();
}

bool ThxPreviewWin::WaitForPaint() { return FPaintBuffer && FPaintBuffer->WaitForPaint(); }

bool ThxPreviewWin::HasFrame() {
  Lock();
  const bool has = FTexture != nullptr;
  UnLock();
  return has;
}

void ThxPreviewWin::ReleaseFrame() {
  Lock();
  FTexture.reset();
  FPaintBufferData.reset();
  UnLock();
}

void ThxPreviewWin::PaintBufferFrame(const IhxPaintBufferDataPtr& Data) {
  if (!Data) return;
  bool shown = false;
  Lock();
  try {
    IhxTexturePtr texture;
    IhxPaintBufferDataPtr bound = FContext ? Data->CreateTexture(FContext, texture) : nullptr;
    // Stored even when null: a failed upload drops the previous frame as well, and no paint
    // follows.
    FTexture = texture;
    FPaintBufferData = bound;
    if (FTexture) {
      FWidth = Data->GetWidth();
      FHeight = Data->GetHeight();
      // Painted with the lock still held, so no flush can take the texture away before it is
      // drawn.
      Paint();
      shown = true;
    }
  } catch (...) {
    UnLock();
    throw;
  }
  UnLock();
  if (shown) std::this_thread::yield();
}

void ThxPreviewWin::DoDeviceLost() {
  ThxDirectXWin::DoDeviceLost();
  ReleaseFrame();
}

void ThxPreviewWin::DoDeviceChanged() { ThxDirectXWin::DoDeviceChanged(); }

void ThxPreviewWin::DoDirectXPaint() {
  if (!FTexture || FWidth <= 0 || FHeight <= 0) {
    // Paint has already checked FContext; without a frame OnDirectXPaint is not called.
    FContext->Clear(0);
    return;
  }
  IhxContextDims* dims = FContext->GetDims();
  const ThxVectorRectF area = dims->GetDisplayArea();
  ThxRect fitted;
  FitSizeAspect(fitted, int(area.Width), int(area.Height), FWidth, FHeight, false, 0);
  // The fit knows only the area's size, so its origin is added here: a fitted Left of 20 in an
  // area at Left 100 becomes 120.
  const ThxVectorRectF paint = ThxVectorRectF::Create(TPointF(float(fitted.Left) + area.Left, float(fitted.Top) + area.Top),
                                                     float(fitted.Right - fitted.Left), float(fitted.Bottom - fitted.Top));
  const ThxVectorRectF dest =
      ThxVectorRectF::Create(TPointF(0, 0), dims->GetScreenWidth(), dims->GetScreenHeight());
  FContext->Clear(0);
  FContext->RenderTexture(FTexture, paint, dest, FOptions.ShrinkEffect, false, 0);
  // Called last, so handlers draw over the picture.
  if (OnDirectXPaint) OnDirectXPaint(this);
}

}  // namespace zv
