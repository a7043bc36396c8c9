/*
 * Ties each painted frame to the renderer that asked for it, and supplies the factory that builds
 * such renderers. BeginPaint notes the renderer before the live controller's frame starts, and
 * EndPaint drops it once that frame has ended and the observer has run. Web data is reached
 * through one member object, which is pointed at the active slide's data anew on each request.
 */
#include "ZV.ShowControllerPainting.h"

#include <memory>

#include "HX.SysUtils.h"
#include "ZV.Presentations.h"
#include "ZV.SlideElementWeb.h"

namespace zv {

ThxPaintedShowController::ThxPaintedShowController(ThxPresentationDisplayMode DisplayMode)
    : ThxLiveShowController(DisplayMode) {}

ThxPaintedShowController::~ThxPaintedShowController() {
  // The renderer finds its controllers by their painting side: it must let
  // go of this one while all of it still exists. Leaving waits for a pass
  // that is painting it.
  AbortThreads();
  std::unique_ptr<IhxRendererView> owned = DetachForDestruction();
  owned.reset();
}

void ThxPaintedShowController::BeginPaint(ThxPresentationsRenderer& Renderer) {
  FPaintingRenderer = &Renderer;
  ThxLiveShowController::BeginPaint();
}

void ThxPaintedShowController::EndPaint() {
  ThxLiveShowController::EndPaint();
  // The renderer is cleared only after this call, so the observer can still ask PaintingRenderer.
  if (FOnFramePainted) FOnFramePainted(*this);
  FPaintingRenderer = nullptr;
}

IhxBridgedContent* ThxPaintedShowController::BridgedContent(ThxRenderViewPort Kind) {
  ThxSlide* slide = ActiveSlide();
  if (!slide) return nullptr;
  if (Kind == rvpPowerPoint) return dynamic_cast<IhxBridgedContent*>(slide->GetLivePowerPointResourceData());
  if (Kind != rvpWeb) return nullptr;
  // A slide without web data gives null here, which also clears the data of the previous answer.
  FWebContent.Data = dynamic_cast<ThxWebResourceData*>(slide->GetLiveWebResourceData());
  return FWebContent.Data ? &FWebContent : nullptr;
}

IhxTexturePtr ThxPaintedShowController::ThxWebContent::Surface() { return Data ? Data->GetSurface() : nullptr; }

void ThxPaintedShowController::ThxWebContent::SetActivePreview(bool Value) {
  if (Data) Data->SetActivePreview(Value);
}

void ThxPaintedShowController::ThxWebContent::SetPreviewInterval(uint32_t Value) {
  if (Data) Data->SetPreviewInterval(Value);
}

void RegisterPresentationsRendererFactory() {
  RegisterRendererFactory([](const ThxRendererRequest& Request) -> std::unique_ptr<IhxRendererView> {
    // No master, or one of another class, gives null, and the renderer is made without a master.
    auto* master = dynamic_cast<ThxPresentationsRenderer*>(Request.MasterRenderer);
    auto renderer =
        std::make_unique<ThxPresentationsRenderer>(Request.DisplayMode, Request.DisplayType, master);
    renderer->SetZoomBorder(Request.ZoomBorder);
    renderer->SetZoomMin(Request.MinZoom);
    renderer->SetZoomMax(Request.MaxZoom);
    // On failure the exception frees the half-started renderer through its unique_ptr.
    if (!renderer->Init(Request.OutputHandle, Request.OutputSize, Request.SimpleOutput, Request.WantFlipMode,
                        Request.WantRetraceChecking))
      throw Exception("The render context of the output did not start");
    renderer->SetTargetSize(Request.OutputSize);
    return renderer;
  });
}

void UnregisterPresentationsRendererFactory() { RegisterRendererFactory(nullptr); }

}  // namespace zv
