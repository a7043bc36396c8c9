// A show controller for the renderer's tests and probe: paints a fixed test
// picture (four coloured quarters and a white bar across the middle), its
// active state in one colour and its last state in another, counts the
// renderer's calls, records the thread it was painted on, and asks its
// renderer for animation on request. It can show a presentation of plain
// slides, go live with one of them (the slide becomes active and current at
// once), and show a slide show or web page: a picture of one colour that a
// surface bridge in manual mode delivers.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HX.ContextSurfaceBridge.h"
#include "ZV.PresentationsRenderer.h"
#include "ZV.ShowController.h"

namespace zv::test {

// A slide show or web page whose picture is one colour, snapshot by a
// manual-mode surface bridge on the renderer's context.
class ThxBridgedPicture : public IhxBridgedContent {
 public:
  ThxBridgedPicture(const IhxContextPtr& Context, int Width, int Height, TAlphaColor Color);
  ~ThxBridgedPicture() override;
  IhxTexturePtr Surface() override { return FBridge->GetSurface(); }
  void SetActivePreview(bool Value) override { FBridge->SetActivePreview(Value); }
  void SetPreviewInterval(uint32_t Value) override { FBridge->SetPreviewInterval(Value); }
  void Freeze() override { ++Freezes; }
  void UnFreeze() override { ++UnFreezes; }
  bool ActivePreview() const { return FBridge->GetActivePreview(); }
  uint32_t PreviewInterval() const { return FBridge->GetPreviewInterval(); }

  std::atomic<int> Freezes{0}, UnFreezes{0};

 private:
  std::shared_ptr<ThxContextSurfaceBridge> FBridge;
};

class ThxPatternController : public ThxShowController, public IhxShowControllerPainting {
 public:
  ThxPatternController() = default;
  ~ThxPatternController() override;

  void BeginPaint(ThxPresentationsRenderer& Renderer) override;
  void Prepare() override { ++Prepares; }
  void Render() override;
  void EndPaint() override { ++EndPaints; }
  bool MaskShowController() const override { return Mask; }
  void Reset() override { ++Resets; }
  void DeviceLost() override { ++DeviceLosts; }
  void RenderActiveState() override;
  void RenderLastState() override;
  IhxBridgedContent* BridgedContent(ThxRenderViewPort Kind) override;
  void UpdateClipping() override { ++ClippingUpdates; }

  // A presentation of that type with Count plain slides; the first is
  // active and current. Under the controller's lock.
  ThxPresentation* ShowSlides(ThxPresentationType Type, int Count);
  void GoLiveLow(ThxGoLiveState GoLiveState, ThxSlide* Slide, bool StorePrevious, bool BasicChange,
                 bool WantPrepare) override;
  // The content the active slide shows for that view port (none without an
  // active slide). Set under the controller's lock.
  ThxRenderViewPort BridgeKind = rvpDirectX;
  std::unique_ptr<ThxBridgedPicture> Bridge;
  static constexpr TAlphaColor ActiveStateColor = 0xFF208080;
  static constexpr TAlphaColor LastStateColor = 0xFF802080;
  // Told on the painting thread as each frame renders (set before painting starts).
  std::function<void()> OnRender;

  // Renderer-side animation requests of this controller.
  void StartAnimation(ThxPresentationsRenderer& Renderer) { Renderer.StartAnimation(); }
  void StopAnimation(ThxPresentationsRenderer& Renderer) { Renderer.StopAnimation(); }

  std::string PaintThreadName();

  std::atomic<int> BeginPaints{0}, Prepares{0}, Renders{0}, EndPaints{0}, Resets{0}, DeviceLosts{0};
  std::atomic<int> ActiveStateRenders{0}, LastStateRenders{0}, ClippingUpdates{0}, GoLives{0};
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
