// A show controller for the renderer's tests and probe: paints a fixed test
// picture (four coloured quarters and a white bar across the middle),
// counts the renderer's calls, records the thread it was painted on, and
// asks its renderer for animation on request.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "ZV.PresentationsRenderer.h"
#include "ZV.ShowController.h"

namespace zv::test {

class ThxPatternController : public ThxShowController, public IhxShowControllerPainting {
 public:
  ThxPatternController() = default;

  void BeginPaint(ThxPresentationsRenderer& Renderer) override;
  void Prepare() override { ++Prepares; }
  void Render() override;
  void EndPaint() override { ++EndPaints; }
  bool MaskShowController() const override { return Mask; }
  void Reset() override { ++Resets; }
  void DeviceLost() override { ++DeviceLosts; }

  // Renderer-side animation requests of this controller.
  void StartAnimation(ThxPresentationsRenderer& Renderer) { Renderer.StartAnimation(); }
  void StopAnimation(ThxPresentationsRenderer& Renderer) { Renderer.StopAnimation(); }

  std::string PaintThreadName();

  std::atomic<int> BeginPaints{0}, Prepares{0}, Renders{0}, EndPaints{0}, Resets{0}, DeviceLosts{0};
  bool Mask = false;
  // Asked of the renderer while painting.
  std::atomic<ThxRenderViewPort> ViewPortWanted{rvpDirectX};

 private:
  ThxPresentationsRenderer* FRenderer = nullptr;
  std::mutex FNameLock;
  std::string FThreadName;
};

// A frame receiver (or NDI sender) without a thread: records every frame it
// is given, in order, and keeps the last one.
class ThxRecordingPaintBuffer : public IhxPaintBuffer {
 public:
  ThxPaintBufferOnPaintEvent GetOnPaint() const override { return nullptr; }
  void SetOnPaint(ThxPaintBufferOnPaintEvent) override {}
  IhxPaintBufferDataPtr AddFrame(int32_t Width, int32_t Height, TPixelFormat Format, const void* pBits,
                                 int32_t Pitch, uint64_t TimeStamp) override {
    return Record(std::make_shared<ThxPaintBufferData>(Width, Height, Format, pBits, Pitch, TimeStamp));
  }
  IhxPaintBufferDataPtr AddFrame(ThxBitmap& Bitmap, uint64_t TimeStamp) override {
    return Record(std::make_shared<ThxPaintBufferData>(Bitmap, TimeStamp));
  }
  IhxPaintBufferDataPtr AddFrame(const IhxTexturePtr& Surface, uint64_t TimeStamp) override {
    return Record(std::make_shared<ThxPaintBufferData>(Surface, TimeStamp));
  }
  void AddFrame(const IhxPaintBufferDataPtr& Data) override { Record(Data); }
  void FlushBuffers() override {}
  bool WaitForPaint() override { return true; }

  // The data objects received, by identity.
  std::vector<const IhxPaintBufferData*> Frames();
  IhxPaintBufferDataPtr Last();

 private:
  IhxPaintBufferDataPtr Record(IhxPaintBufferDataPtr Data);
  std::mutex FLock;
  std::vector<const IhxPaintBufferData*> FFrames;
  IhxPaintBufferDataPtr FLast;
};

}  // namespace zv::test
