// ThxElementPainter::Paint: one layer's texture drawn through the render
// context, with the element's rotation and opacity, the aspect rule of the
// layer, the editor's hint of an empty shape, the checker board behind a
// transparent slide background, and the shape's mask cutting the layer.
#include <cmath>
#include <cstdlib>

#include "HX.Context.h"
#include "HX.ContextVertex.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "ZV.Presentations.h"
#include "ZV.Presentations.Resources.h"
#include "ZV.Presentations.ShapeView.h"
#include "ZV.RendererView.h"

namespace zv {
namespace {

// An empty shape stays visible while it is edited: its texture drawn light,
// then dark.
constexpr TAlphaColor kEmptyShapeLight = 0x3FFFFFFF;
// The top byte is the alpha: 0x3F is 63 of 255, so each of the two passes covers about a quarter.
constexpr TAlphaColor kEmptyShapeDark = 0x3F000000;
constexpr int kCheckerCell = 16;

// The live data's lock held for a scope.
class ThxDataLock {
 public:
  // Data must not be null here, since it is locked without a test; Paint returns early when it has
  // none.
  explicit ThxDataLock(ThxShowResourceData* Data) : FData(Data) { FData->Lock(); }
  ~ThxDataLock() { Unlock(); }
  // Clearing FData makes a second call harmless, so a scope can unlock early and the destructor
  // then does nothing.
  void Unlock() {
    if (FData) FData->UnLock();
    FData = nullptr;
  }
  // A copy would unlock the same data a second time.
  ThxDataLock(const ThxDataLock&) = delete;
  ThxDataLock& operator=(const ThxDataLock&) = delete;

 private:
  ThxShowResourceData* FData;
};

// Texture alpha times the factor's, the texture's colour kept (or, for
// pre-multiplied data, times the factor too).
void SetUpOpacity(IhxContext& Context, bool PreMultiplied, uint8_t Alpha) {
  Context.SetTextureStageState(tssAlphaOp, 2);
  Context.SetTextureStageState(tssAlphaArg1, 16);
  Context.SetTextureStageState(tssAlphaArg2, 8);
  if (PreMultiplied) {
    Context.SetTextureStageState(tssColorOp, 2);
    Context.SetTextureStageState(tssColorArg1, 16);
    Context.SetTextureStageState(tssColorArg2, 8);
    // The multiplication repeats Alpha in all four bytes: 0x80 gives 0x80808080. Pre-multiplied
    // colour already contains its alpha, so a fade has to scale colour and alpha alike.
    Context.SetTFactorColor(TAlphaColor(Alpha) * 0x01010101u);
  } else {
    // White in the colour bytes leaves only the alpha to act: 0x80 gives 0x80FFFFFF.
    Context.SetTFactorColor(TAlphaColor(Alpha) << 24 | 0xFFFFFF);
  }
}

}  // namespace

// Works in two stages: what depends on the live data is gathered under its lock, then the lock is
// released and the layer is drawn from the local copies. The mask, if there is one, is drawn last
// over the finished layer.
void ThxElementPainter::Paint(ThxSlideElementBuffer* Buffer) {
  ThxShowResourceData* data = FResourceData;
  ThxShowController* controller = ShowController();
  if (!data || !controller || !controller->Renderer()) return;
  const std::shared_ptr<IhxContext> context = Context();
  IhxContextDims* dims = context ? context->GetDims() : nullptr;
  if (!dims) return;
  // The paint rotation below is multiplied onto the current world matrix, so a matrix left by an
  // earlier draw would turn this layer as well.
  context->ResetWorldMatrix();
  context->ResetStates();

  // These shared pointers keep the textures alive after the data lock is released.
  std::shared_ptr<IhxTexture> texture, mask;
  ThxVectorRectF rect, screenDims, shapeRect;
  const bool textData = data->ResourceType() == rtText;
  ThxDataLock lock(data);
  texture = data->UsePosterFrame() ? data->PosterFrameTexture() : data->Texture();
  screenDims = FElement->ScreenDims();
  data->GetScreenRect(FElement, rect);
  shapeRect = screenDims;
  if (FPainterType != eptShape) {
    mask = FElement->GetShapeMaskTexture();
    const ThxElementPainter* shapePainter = FElement->ShapePainter();
    // The result is the shape's turn relative to this layer: a rotation of 30 with a shape at 45
    // gives 330 + 45 = 375, and so 15.
    const int angle = (std::abs(360 - Rotation()) + (shapePainter ? shapePainter->Rotation() : 0)) % 360;
    if (mask) {
      ThxShowResourceData* shapeData = shapePainter->ResourceData();
      shapeData->GetScreenRect(FElement, shapeRect);
      // Text keeps its own rectangle and is not stretched to the rotated bounds of the shape.
      if (!textData) rect = ShapeDataViewOf(*FElement)->VectorCordsFillRotated(*FElement, angle);
    } else if (!textData) {
      rect = rect.GetAngleRect(angle);
    }
  }
  if (FPainterType == eptShape && !FElement->HasVisibleBorder() && !FElement->HasSolidFill() &&
      controller->DisplayMode() == dmEdit && !controller->PreviewMode()) {
    // The lock goes before the controller draws, and the return skips the normal drawing and the
    // mask.
    lock.Unlock();
    controller->DrawTexture(rect, texture, rect, 0, true, kEmptyShapeLight);
    controller->DrawTexture(rect, texture, rect, 0, true, kEmptyShapeDark);
    return;
  }
  PaintMessageSlide(rect, screenDims);
  PaintTextScrolling(rect);
  ThxVectorRectF paintRect = dims->ScreenToWorldPaint(rect);
  // Copied while the lock is still held, because the drawing below runs without it.
  const bool preMultiplied = data->PreMultiplied();
  const int width = data->Width(), height = data->Height();
  lock.Unlock();
  if (!texture) return;

  context->SetRenderState(rsSrcBlend, preMultiplied ? rsvBlendOne : rsvBlendSrcAlpha);
  context->SetRenderState(rsDstBlend, rsvBlendInvSrcAlpha);
  context->SetRenderState(rsBlendOp, rsvBlendOpAdd);
  int opacity = FPainterType == eptShape && FElement->HasShape() ? FElement->BorderOpacity() : Opacity();
  bool checkerBoard = false;
  if (FPainterType == eptBackground && FElement->UID() == u"BACKGROUND") {
    const ThxElementPainter* foreground = FElement->ForegroundPainter();
    ThxShowResourceData* front = foreground ? foreground->ResourceData() : nullptr;
    if (front && front->GetTransparent()) {
      if (controller->WantCheckerBoard) {
        texture = controller->GetCheckerBoardTexture();
        checkerBoard = texture != nullptr;
        // Without a checker texture nothing is drawn, and the mask pass is skipped too.
        if (!texture) return;
      } else {
        // The layer still goes through the normal path, but with alpha 0, and the mask pass still
        // runs.
        opacity = 0;
      }
    }
  }
  // Both opacities are percentages: 50 and 80 give 0.4 * 255 = 102. Values from 0 to 100 keep the
  // result within the byte.
  const uint8_t alpha = uint8_t(Round(FElement->Opacity() / 100.0 * opacity / 100.0 * 255));
  const auto applyPaintRotation = [&] {
    if (PaintRotation() == 0) return;
    // The pivot is the centre of the element, not of paintRect, which can differ from it.
    const TPointF centre = FElement->WorldPaintDims().CenterPoint();
    dims->SetWorldMatrix(dims->GetWorldMatrix() * ThxVectorRectF::GetAngleMatrix3D(PaintRotation(), centre));
  };

  if (checkerBoard) {
    // Tiling needs texture coordinates beyond 1, which repeat the texture only with wrap
    // addressing.
    context->SetSamplerState(tsamp_AddressU, tsampv_Wrap);
    context->SetSamplerState(tsamp_AddressV, tsampv_Wrap);
    ThxVertexBuffer quad = ThxVertexBuffer::Create3D(paintRect);
    // The cell keeps its apparent size on dense outputs: at 144 DPI it is 16 * 144 / 96 = 24
    // pixels, so a screen 1920 wide gets 1920 / 24 = 80 across.
    const float cell = float(MulDivRound(kCheckerCell, dims->GetOutputDPI(), 96));
    if (cell > 0) quad.Tile(dims->GetScreenWidth() / cell, dims->GetScreenHeight() / cell);
    context->RenderTexture(texture, quad, tsampv_Linear);
  } else if (textData) {
    applyPaintRotation();
    SetUpOpacity(*context, preMultiplied, alpha);
    context->RenderTexture(texture, dims->ScreenToWorldPaint(rect), tsampv_Linear);
  } else {
    const TPointF size = dims->ScreenToWorldPaintDims(TPointF(float(width), float(height)));
    const TAspectRatio aspect = TrueAspectRatio();
    ThxVertexBuffer quad = ThxVertexBuffer::CreateVerticesWithAspect(paintRect, size, aspect);
    SetUpOpacity(*context, preMultiplied, alpha);
    applyPaintRotation();
    // The fit is done in screen units with the same aspect rule as the quad, which is built in
    // world units.
    const ThxVectorRectF dst =
        ThxVectorRectF::Create(TPointF(0, 0), float(width), float(height)).FitInto(rect, aspect, 4);
    context->SetFilterState(tsampv_Linear);
    context->RenderTexture(texture, quad, dst, true, false, 0, alpha);
  }

  if (mask && Buffer) {
    // The mask must not inherit the layer's rotation, blending or opacity factor.
    context->ResetWorldMatrix();
    context->ResetStates();
    ThxVectorRectF outer = FElement->ScreenOuterDims();
    outer.Inflate(1, 1);
    const ThxVectorRectF outerWorld = dims->ScreenToWorldPaint(outer);
    TPointF t1, t2;
    // The quad covers the inflated outer bounds while the mask belongs to shapeRect, so the
    // coordinates are derived from both. Border addressing keeps the mask's edge texels from being
    // smeared or repeated outside it.
    ThxVertexBuffer::FixTexCoords(outerWorld, dims->ScreenToWorldPaint(shapeRect), t1, t2);
    const ThxVertexBuffer quad = ThxVertexBuffer::Create3D(outerWorld, t1, t2);
    context->SetSamplerState(tsamp_AddressU, tsampv_Border);
    context->SetSamplerState(tsamp_AddressV, tsampv_Border);
    context->SetFilterState(tsampv_Linear);
    context->RenderTexture(mask, quad, outer, false, false, 1, 255);
  }
}

}  // namespace zv
