// A render-context window that shows the frames another renderer pushes
// into its paint buffer: the picture of a live output in the main window
// when desktop composition cannot show the output itself.
//
// Each frame is uploaded into a texture of this window's context on the
// paint buffer's "PaintBuffer" thread and drawn at once, fitted into the
// window keeping its aspect, on black (with the shrink filter unless the
// options say otherwise). Without a frame, and after a device loss until
// the next frame, the window shows black. The texture and frame data are
// swapped and released only under the window's lock, so a device loss or
// a flush on the main thread never races the paint thread. A window made
// again gets a new paint buffer; frames queued for the old one are never
// shown, and no frame reaches a window that is being freed.
#pragma once

#include <memory>
#include <mutex>

#include "HX.PaintBuffer.h"
#include "HXctrl.DirectXWin.VCL.h"

namespace zv {

class ThxBitmap;

class ThxPreviewWin : public ThxDirectXWin {
 public:
  explicit ThxPreviewWin(ThxComponent* AOwner);
  ~ThxPreviewWin() override;

  void Init() override;
  const IhxPaintBufferPtr& PaintBuffer() const { return FPaintBuffer; }

  // Queue a frame; each answers the queued frame data (null without a
  // paint buffer).
  IhxPaintBufferDataPtr AddFrame(int32_t Width, int32_t Height, TPixelFormat Format, const void* pBits,
                                 int32_t Pitch);
  IhxPaintBufferDataPtr AddFrame(ThxBitmap& Bitmap);
  IhxPaintBufferDataPtr AddFrame(const IhxTexturePtr& Surface);
  void AddFrame(const IhxPaintBufferDataPtr& Data);
  void FlushBuffers();
  bool WaitForPaint();

  // The size of the last frame shown; 0 x 0 without one.
  int32_t FrameWidth() const { return FWidth; }
  int32_t FrameHeight() const { return FHeight; }
  bool HasFrame();

 protected:
  void DoDeviceLost() override;
  void DoDeviceChanged() override;
  void DoDirectXPaint() override;

 private:
  // The paint buffer's thread, with each frame.
  void PaintBufferFrame(const IhxPaintBufferDataPtr& Data);
  void ReleaseFrame();
  // Gives the paint buffer's callbacks up before the window goes.
  void DetachPaintBuffer();

  IhxPaintBufferPtr FPaintBuffer;
  IhxTexturePtr FTexture;
  IhxPaintBufferDataPtr FPaintBufferData;
  int32_t FWidth = 0, FHeight = 0;
  // What a paint buffer's callback reaches: this window until it goes.
  struct ThxTarget {
    std::mutex Lock;
    ThxPreviewWin* Window = nullptr;
  };
  std::shared_ptr<ThxTarget> FTarget;
};

}  // namespace zv
