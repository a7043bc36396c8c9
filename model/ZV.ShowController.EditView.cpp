// ThxLiveShowController: what the editor's view draws around and over the
// slide: the page on the editor background with a soft shadow and a thin
// border, the blinking caret, the drop caret of a drag and the rubber band
// of a box selection. The pictures are drawn with AGG (the controller's
// frame bitmaps) and drawn as textures of the renderer's context.
#include <cmath>
#include <mutex>

#include "HX.Bitmap.h"
#include "HX.BitmapBlur.h"
#include "HX.Context.h"
#include "HX.ContextVertex.h"
#include "HX.SysUtils.h"
#include "ZV.Presentations.h"
#include "ZV.RendererView.h"
#include "ZV.ShowController.Live.h"

namespace zv {
namespace {

constexpr uint32_t kCaretBlinkPeriod = 1060;
constexpr uint32_t kCaretOnTime = 530;
constexpr TAlphaColor kDefaultEditorBackground = 0xFF808080;

std::mutex gEditViewHostLock;
std::shared_ptr<IhxEditViewHost> gEditViewHost;

std::shared_ptr<IhxEditViewHost> EditViewHost() {
  std::lock_guard guard(gEditViewHostLock);
  return gEditViewHost;
}

bool ApplicationActive() {
  const std::shared_ptr<IhxEditViewHost> host = EditViewHost();
  return !host || host->ApplicationActive();
}

TAlphaColor EditorBackgroundColor() {
  const std::shared_ptr<IhxEditViewHost> host = EditViewHost();
  return host ? host->EditorBackgroundColor() : kDefaultEditorBackground;
}

// The textures tinted by a vertex colour's alpha over the frame.
void SetTintedStages(IhxContext& Context, TAlphaColor Color) {
  Context.SetRenderState(rsSrcBlend, rsvBlendSrcAlpha);
  Context.SetRenderState(rsDstBlend, rsvBlendInvSrcAlpha);
  Context.SetTextureStageState(tssColorOp, 1);
  Context.SetTextureStageState(tssColorArg1, 4);
  Context.SetTextureStageState(tssAlphaOp, 2);
  Context.SetTextureStageState(tssAlphaArg1, 16);
  Context.SetTextureStageState(tssAlphaArg2, 8);
  Context.SetTFactorColor(Color);
}

}  // namespace

void RegisterEditViewHost(std::shared_ptr<IhxEditViewHost> Host) {
  std::lock_guard guard(gEditViewHostLock);
  gEditViewHost = std::move(Host);
}

void ThxLiveShowController::ClearEditorView() {
  const std::shared_ptr<IhxContext> context = Context();
  if (!context) return;
  context->Clear(EditorBackgroundColor());
  DrawPageBackground();
}

void ThxLiveShowController::DrawPageBackground() {
  const std::shared_ptr<IhxContext> context = Context();
  IhxContextDims* dims = context ? context->GetDims() : nullptr;
  if (!Renderer() || !dims) return;
  const int radius = std::max(1, int(Round(dims->GetZoom() * 10)));
  if (radius != FLastEditZoomShadowRadius || !FEditShadowTexture) {
    float cut = 0;
    std::unique_ptr<ThxBitmap> shadow =
        PaintFrameBitmap(nullptr, 0xFF000000, nullptr, false, &cut, 0, radius, ebjMitter, 0, 0xFF000000);
    if (!shadow) return;
    TBitmapData map;
    if (shadow->Map(TMapAccess::ReadWrite, map)) {
      StackBlur(ThxBitmapData(map), radius, 0x000000, true);
      shadow->Unmap(map);
    }
    FEditShadowTexture = context->CreateTexture(*shadow, {rtTexture}, nullptr);
    FLastEditShadowCutSize = cut;
    FLastEditZoomShadowRadius = radius;
  }
  if (!FEditShadowTexture) return;
  const ThxVectorRectF area = dims->GetDisplayArea();
  // The shadow lies 5 view units down and right of the page and reaches
  // its blur radius (and 2 units) beyond it.
  const TPointF shift = ValToScreen(TPointF(5, 5));
  const TPointF grow = ValToScreen(TPointF(2, 2));
  ThxVectorRectF page = area;
  page.Offset(shift.X, shift.Y);
  page.Inflate(float(radius) + grow.X, float(radius) + grow.Y);
  const ThxVectorRectF world = dims->ScreenToWorldPaint(page);
  const float cut = FLastEditShadowCutSize;
  const TPointF corner = dims->ScreenToWorldPaintDims(TPointF(cut, cut));
  ThxVertexBuffer vertices = ThxVertexBuffer::CreateCutVertices(
      world, corner, TPointF(cut, cut),
      TPointF(float(FEditShadowTexture->GetWidth()), float(FEditShadowTexture->GetHeight())));
  context->ResetStates();
  context->ResetWorldMatrix();
  vertices.SetColor(0xFF000000);
  SetTintedStages(*context, 0xB2FFFFFF);
  context->RenderTexture(FEditShadowTexture, vertices, tsampv_Linear);
  context->ResetStates();
  context->Clear(0xFF000000, area);
  // The page's border: a touch darker at the sides than at the top and bottom.
  const float w = float(ScaledFactor());
  const float x1 = area.Left, y1 = area.Top, x2 = area.Right(), y2 = area.Bottom();
  context->PaintLine(x1, y1, x2, y1, 0x40000000, w);
  context->PaintLine(x1, y2, x2, y2, 0x40000000, w);
  context->PaintLine(x1, y1, x1, y2, 0x50000000, w);
  context->PaintLine(x2, y1, x2, y2, 0x50000000, w);
}

void ThxLiveShowController::ResetCaret() { FCaretInterval = ModelTickCount(); }

void ThxLiveShowController::DrawCaret() {
  ThxSlideElement* element = FCaretElement;
  // An element that left the slide meanwhile draws nothing.
  if (!Renderer() || !OnCurrentSlide(element) || !element->HasText() || !ApplicationActive()) return;
  // Unsigned: the blink keeps its phase across a wrap of the tick count.
  if ((ModelTickCount() - FCaretInterval) % kCaretBlinkPeriod >= kCaretOnTime) return;
  ThxVectorRectF caret;
  if (!element->GetCaretDims(false, caret)) return;
  DrawFrameOutline(caret, element->Rotation(), true,
                   element->ScreenOuterDims(), 1);
}

void ThxLiveShowController::DrawDropCaret() {
  ThxSlideElement* element = FDragCaretElement;
  if (!Renderer() || !OnCurrentSlide(element) || !element->HasText()) return;
  ThxVectorRectF caret;
  if (!element->GetCaretDims(true, caret)) return;
  DrawFrameOutline(caret, element->Rotation(), true,
                   element->ScreenOuterDims(), 1);
}

void ThxLiveShowController::DrawRubberBand() {
  const std::shared_ptr<IhxContext> context = Context();
  IhxContextDims* dims = context ? context->GetDims() : nullptr;
  if (!Renderer() || !dims) return;
  ThxVectorRectF band = ThxVectorRectF::Create(MouseDownPos, MouseMovePos.X - MouseDownPos.X,
                                               MouseMovePos.Y - MouseDownPos.Y);
  band.NormalizeRect();
  if (band.Width == 0 || band.Height == 0) return;
  const float line = float(2 * ScaledFactor());
  std::shared_ptr<IhxTexture> texture;
  CreateFrameTexture(&band, 0xFFFFFFFF, nullptr, false, nullptr, 0, 0, ebjMitter, line, 0xFFFFFFFF, texture);
  const ThxVectorRectF none;
  DrawTexture(band, texture, none, 0, true, 0x2F000000);
  DrawTexture(band, texture, none, 0, true, 0x2FFFD1C8);
  context->ResetWorldMatrix();
  context->ResetStates();
  const ThxVectorRectF world = dims->ScreenToWorldPaint(band);
  context->PaintFrame(world.Left, world.Top, world.Right(), world.Bottom(), 0x3C1884FF, line);
  context->PaintFrame(world.Left, world.Top, world.Right(), world.Bottom(), 0x3C000000, line);
}

}  // namespace zv
