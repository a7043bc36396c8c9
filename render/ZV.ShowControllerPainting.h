// The join of the live show controller and the renderer that paints it.
//
// ThxPaintedShowController is the model's live show controller with the
// painting side the renderer drives: the renderer's paint pass, which
// already holds the controller's lock, calls BeginPaint, Prepare, Render and
// EndPaint, and they run the controller's own frame cycle on the renderer's
// context. Device notices of the renderer reach the controller's device
// objects. A frame observer (set before painting starts, called on the
// paint thread under the controller's lock with the frame still the
// current render target) lets a caller see what each frame showed.
//
// The slide show or web page on the active slide reaches the renderer as
// its bridged content: the PowerPoint layer's live data answers for itself
// (it implements IhxBridgedContent); a web page's data is answered for by
// this controller.
//
// Guarantees: the controller leaves its renderer (and stops its prepare
// thread) before any of it is freed, so a paint pass never reaches a
// controller half destroyed.
//
// RegisterPresentationsRendererFactory is the render layer's answer to the
// model's renderer factory: a controller's CreateRenderer then makes a
// ThxPresentationsRenderer on a context of the registered device, slaved to
// the master's renderer where the request names one. A renderer whose
// context does not start raises.
#pragma once

#include <functional>

#include "ZV.PresentationsRenderer.h"
#include "ZV.ShowController.Live.h"

namespace zv {

class ThxPaintedShowController;
class ThxWebResourceData;

// Called once per painted frame, on the paint thread.
using ThxFramePaintedEvent = std::function<void(ThxPaintedShowController& Controller)>;

class ThxPaintedShowController : public ThxLiveShowController, public IhxShowControllerPainting {
 public:
  explicit ThxPaintedShowController(ThxPresentationDisplayMode DisplayMode);
  ~ThxPaintedShowController() override;
  ThxPaintedShowController(const ThxPaintedShowController&) = delete;
  ThxPaintedShowController& operator=(const ThxPaintedShowController&) = delete;

  // ---- The painting side -------------------------------------------------
  void BeginPaint(ThxPresentationsRenderer& Renderer) override;
  void Prepare() override { ThxLiveShowController::Prepare(); }
  void Render() override { ThxLiveShowController::Render(); }
  void EndPaint() override;
  void DeviceLost() override { ThxLiveShowController::DeviceLost(); }
  void DeviceChanged() override { ThxLiveShowController::DeviceChanged(); }
  void ZoomChanged() override { ThxShowController::ZoomChanged(); }
  // A device reset needs nothing beyond the lost and changed notices; the
  // controller's own Reset (which stops its threads) stays reachable as
  // ThxLiveShowController::Reset.
  void Reset() override {}
  using ThxShowController::Ready;
  void RenderActiveState() override { ThxLiveShowController::RenderActiveState(); }
  void RenderLastState() override { ThxLiveShowController::RenderLastState(); }
  IhxBridgedContent* BridgedContent(ThxRenderViewPort Kind) override;

  // The renderer painting this frame; null outside a paint pass.
  ThxPresentationsRenderer* PaintingRenderer() const { return FPaintingRenderer; }
  // Set while nothing paints (before the controller is given a renderer).
  void SetOnFramePainted(ThxFramePaintedEvent Value) { FOnFramePainted = std::move(Value); }

 private:
  // The web page's data as bridged content; it names the data of the
  // last answer only (the renderer uses it under this controller's lock).
  class ThxWebContent : public IhxBridgedContent {
   public:
    IhxTexturePtr Surface() override;
    void SetActivePreview(bool Value) override;
    void SetPreviewInterval(uint32_t Value) override;
    ThxWebResourceData* Data = nullptr;
  };

  ThxPresentationsRenderer* FPaintingRenderer = nullptr;
  ThxFramePaintedEvent FOnFramePainted;
  ThxWebContent FWebContent;
};

// Registers (and Unregister removes) the factory the model's controllers
// make their renderers with.
void RegisterPresentationsRendererFactory();
void UnregisterPresentationsRendererFactory();

}  // namespace zv
