/*
 * Sets up the program for a probe command and paints slides off screen. A TModelProgram has to
 * exist before a controller is given its renderer by MakeWindowlessRenderer; PaintFrame then draws
 * that controller into a fresh texture. Both functions hold a TRenderLock while they work on the
 * renderer's context, whereas SetEditorZoom takes none itself.
 */
#include "probe_program_show.h"

#include <algorithm>
#include <cstdlib>

#include "HX.Context.h"
#include "ZV.PresentationsRenderer.h"
#include "ZV.RendererView.h"
#include "ZV.ShowController.Live.h"
#include "ZV.ShowController.h"

namespace zv::probe {

TModelProgram::TModelProgram(bool MainWindow) {
  // The final 0 keeps a value already in the environment; this runs before TProgram is constructed
  // so that its start can see the variable.
  setenv("ZV_RENDER_DEVICE", "soft", 0);
  FProgram = std::make_unique<TProgram>();
  if (MainWindow) FProgram->MainWindow();
}

IhxRendererView& MakeWindowlessRenderer(ThxShowController& Controller, const TRect& Output, bool Simple,
                                        int ViewWidth, int ViewHeight) {
  IhxRendererView* renderer =
      Controller.CreateRenderer(ThxContextHandle::Create(ThxWindowHandle(0)), Output, Simple);
  // A missing renderer and a missing context both end in the Error below, before anything is
  // locked.
  const std::shared_ptr<IhxContext> context = renderer ? renderer->Context() : nullptr;
  if (!context) throw Error("the program's renderer made no render context");
  TRenderLock lock(*renderer);
  // No margin around the page: view pixels are slide pixels.
  if (auto* presentations = dynamic_cast<ThxPresentationsRenderer*>(renderer)) presentations->SetZoomBorder(0);
  IhxContextDims* dims = context->GetDims();
  dims->SetSimpleOutput(Simple);
  dims->SetOutputSize(ThxVectorRectF(Output));
  if (ViewWidth > 0 && ViewHeight > 0) dims->SetScreenSize(float(ViewWidth), float(ViewHeight), 96);
  return *renderer;
}

void SetEditorZoom(IhxRendererView& Renderer, float Zoom) {
  auto* presentations = dynamic_cast<ThxPresentationsRenderer*>(&Renderer);
  if (!presentations) throw Error("the program's renderer has no zoom");
  // The range grows before the zoom is set and is not narrowed again: with a range of 0.5 to 2, a
  // zoom of 4 leaves 0.5 to 4.
  presentations->SetZoomMax(std::max(presentations->ZoomMax(), Zoom));
  presentations->SetZoomMin(std::min(presentations->ZoomMin(), Zoom));
  presentations->SetZoom(Zoom);
}

TRenderLock::TRenderLock(IhxRendererView& Renderer) : FRenderer(Renderer) { FRenderer.Lock(); }

TRenderLock::~TRenderLock() { FRenderer.UnLock(); }

std::shared_ptr<IhxTexture> PaintFrame(IhxRendererView& Renderer, ThxLiveShowController& Controller, int Width,
                                       int Height) {
  TRenderLock renderLock(Renderer);
  const std::shared_ptr<IhxContext> context = Renderer.Context();
  std::shared_ptr<IhxTexture> target =
      context->CreateTexture2(Width, Height, TPixelFormat::BGRA, {rtTexture, rtRenderTarget}, nullptr);
  const ThxContextRenderTargetInfo saved = context->SetRenderTarget(target);
  if (!context->BeginScene()) throw Error("the render device did not begin a scene");
  context->Clear(0xFF000000);
  {
    // The model lock is taken inside the render lock; code needing both must keep that order or
    // risk a deadlock. It ends with this block, before the scene is closed.
    ThxScopedModelLock<ThxShowController> lock(&Controller);
    Controller.BeginPaint();
    Controller.Prepare();
    Controller.Render();
    Controller.EndPaint();
  }
  context->EndScene();
  // Runs while renderLock is still held, so the next holder finds the earlier target in place.
  context->RestoreRenderTarget(saved);
  return target;
}

}  // namespace zv::probe
