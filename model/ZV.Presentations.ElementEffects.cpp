// The painting side of an element: its layers with the line border, drop
// shadow and reflection. The border is a nine-cut frame texture made when
// the element is prepared; shadow and reflection are made from the
// element's finished picture in an element buffer, blurred on the render
// context with the controller's shared Gaussian blur. The shadow is kept
// between frames until what it was made from changes.
#include <algorithm>
#include <cmath>

#include "HX.Bitmap.h"
#include "HX.BitmapGradient.h"
#include "HX.Context.h"
#include "HX.ContextVertex.h"
#include "HX.FilterGaussianBlur.h"
#include "HX.SysUtils.h"
#include "ZV.Presentations.h"
#include "ZV.Presentations.ShapeView.h"
#include "ZV.RendererView.h"
#include "ZV.SlideElementText.h"
#include "ZV.SlideElementVideo.h"

namespace zv {
namespace {

// Anti-aliasing room around the border frame, in pixels.
constexpr int kBorderPadding = 4;
// PrepareReflectionMask makes no mask taller than this; PaintReflection's linear sampling is not
// involved, since the mask is already stretched over the bounds in MakeReflectionTexture.
constexpr int kMaxReflectionMaskHeight = 1024;
// Beyond the largest side a Direct3D 9 device takes for a texture.
constexpr float kMaxEffectTextureSide = 16384;

// The stored revision of one style section. PrepareLayers compares these numbers with the ones it
// recorded last time to tell which effects are out of date.
int64_t SectionRevision(const ThxSlideElement& Element, const char16_t* Section) {
  return Element.GetStylePropertyValue(Section, u"$revision$").ToInt64();
}

// Blending of a tinted texture: source alpha over the target, the target's
// alpha kept as pre-multiplied content needs it.
void SetTintedBlend(IhxContext& Context) {
  Context.SetRenderState(rsSrcBlend, rsvBlendSrcAlpha);
  Context.SetRenderState(rsDstBlend, rsvBlendInvSrcAlpha);
  Context.SetRenderState(rsSeparateAlphaBlend, rsvTrue);
  Context.SetRenderState(rsSrcBlendAlpha, rsvBlendOne);
  Context.SetRenderState(rsDstBlendAlpha, rsvBlendInvSrcAlpha);
}

// Colour from the vertices, alpha = texture alpha times the factor's.
void SetVertexColourStages(IhxContext& Context, uint8_t Alpha) {
  Context.SetTextureStageState(tssColorOp, 1);
  Context.SetTextureStageState(tssColorArg1, 4);
  Context.SetTextureStageState(tssAlphaOp, 2);
  Context.SetTextureStageState(tssAlphaArg1, 16);
  Context.SetTextureStageState(tssAlphaArg2, 8);
  // The opacity sits in the top byte over white, so an Alpha of 128 gives the factor 0x80FFFFFF.
  Context.SetTFactorColor(TAlphaColor(Alpha) << 24 | 0xFFFFFF);
}

// Joins two percentages into one alpha byte: 50 and 50 give 0.25 * 255 = 63.75, rounded to 64.
// Both must lie in 0 to 100, as a larger product does not fit the byte.
uint8_t OpacityByte(double A, double B) { return uint8_t(Round(A / 100.0 * B / 100.0 * 255)); }

// A render target of the pool, or none when the pool cannot give one (too
// large for the device, out of memory): the effect is then left out.
std::shared_ptr<IhxTexture> PooledTarget(IhxContext& Context, uint32_t Width, uint32_t Height,
                                         ThxContextClientList& Clients) {
  // An empty size is answered here, before the pool is asked.
  if (Width == 0 || Height == 0) return nullptr;
  try {
    return Context.GetRenderTargetFromBuffer(Width, Height, Clients);
  } catch (const std::exception&) {
    // The error ends here, so a caller only has to test for null and painting of the element goes
    // on.
    return nullptr;
  }
}

// Sets a render target for a scope and gives the previous one back, also
// when drawing raises.
class ThxRenderTargetScope {
 public:
  // FSaved is filled by the same call that sets the new target, so from the constructor on there
  // is always a target to give back.
  ThxRenderTargetScope(IhxContext& Context, const std::shared_ptr<IhxTexture>& Target)
      : FContext(Context), FSaved(Context.SetRenderTarget(Target)) {}
  ~ThxRenderTargetScope() { FContext.RestoreRenderTarget(FSaved); }
  // A copy would restore the same saved target a second time, so the scope cannot be copied.
  ThxRenderTargetScope(const ThxRenderTargetScope&) = delete;
  ThxRenderTargetScope& operator=(const ThxRenderTargetScope&) = delete;

 private:
  IhxContext& FContext;
  ThxContextRenderTargetInfo FSaved;
};

// Buffering of the context dimensions for a scope.
class ThxBufferingScope {
 public:
  // Between StartBuffering and EndBuffering the conversions of Dims are meant for the given
  // rectangle, so rectangles for a render target must be converted while this scope lives.
  ThxBufferingScope(IhxContextDims& Dims, const ThxVectorRectF& Rect) : FDims(Dims), FInfo(Dims.StartBuffering(Rect)) {}
  ~ThxBufferingScope() { FDims.EndBuffering(FInfo); }
  // Each StartBuffering needs exactly one EndBuffering, which a copy would break.
  ThxBufferingScope(const ThxBufferingScope&) = delete;
  ThxBufferingScope& operator=(const ThxBufferingScope&) = delete;

 private:
  IhxContextDims& FDims;
  ThxContextBufferingInfo FInfo;
};

}  // namespace

// Null when the element has no shape painter, when that painter has no data yet, or when the data
// is of another kind. The pointer belongs to the painter's resource data and must not be kept or
// deleted.
IhxShapeDataView* ShapeDataViewOf(const ThxSlideElement& Element) {
  const ThxElementPainter* shape = Element.ShapePainter();
  return shape ? dynamic_cast<IhxShapeDataView*>(shape->ResourceData()) : nullptr;
}

// Turns a style radius into screen pixels. Zero means no blur and stays zero, while any other
// radius gives at least 1: radius 1 at zoom 0.25 rounds to 0 and is raised to 1. Making and
// painting an effect must both use this value, or the texture and its rectangle differ in size.
int ThxSlideElement::EffectBlurRadius(double Zoom, int StyleRadius) {
  if (StyleRadius == 0) return 0;
  const int radius = int(Round(Zoom * StyleRadius));
  return radius <= 0 ? 1 : radius;
}

// Falls back to 1.0 without a renderer, context or dims, so sizes can still be worked out before
// there is anything to paint on.
double ThxSlideElement::Zoom() const {
  const std::shared_ptr<IhxContext> context = Renderer() ? Context() : nullptr;
  const IhxContextDims* dims = context ? context->GetDims() : nullptr;
  return dims ? dims->GetZoom() : 1.0;
}

// ---- Queries --------------------------------------------------------------------

std::shared_ptr<IhxTexture> ThxSlideElement::GetShapeMaskTexture() const {
  if (!HasShapeData()) return nullptr;
  // A solid mask counts as no mask. Paint takes any texture returned here as a reason to go
  // through an element buffer.
  const IhxShapeDataView* shape = ShapeDataViewOf(*this);
  return shape && !shape->SolidMask() ? shape->MaskTexture() : nullptr;
}

// Paint asks this for both painters. A video with alpha can change its outline with each frame, so
// its shadow is made anew at each paint.
bool ThxSlideElement::UsesVideoAlpha(const ThxElementPainter* Painter) {
  auto* video = Painter ? dynamic_cast<ThxVideoResourceData*>(Painter->ResourceData()) : nullptr;
  return video && video->Player().UsingAlpha();
}

// One zero among the opacities or the size is enough to hide the border. PaintBorder still goes on
// in edit mode when this is false.
bool ThxSlideElement::HasVisibleBorder() const {
  return Border() != ebNone && Opacity() != 0 && BorderOpacity() != 0 && BorderSize() != 0;
}

bool ThxSlideElement::HasSolidFill() const {
  if (Opacity() == 0) return false;
  const auto opaque = [](const ThxElementPainter* Painter) {
    return Painter && Painter->Resource() && Painter->Opacity() != 0 && !Painter->Transparent();
  };
  // A foreground counts only when it is not text, because glyphs leave gaps between them.
  return opaque(FBackgroundPainter.get()) || (opaque(FForegroundPainter.get()) && !HasText());
}

// Drops the textures but not the recorded revisions or FPrepared. Paint makes a missing shadow
// again by itself, while the border and the mask come back only when PrepareLayers gets past its
// FPrepared test.
void ThxSlideElement::ReleaseEffectTextures() {
  FBorderTexture.reset();
  FShadowTexture.reset();
  FReflectionMask.reset();
}

// ---- Preparing ------------------------------------------------------------------

void ThxSlideElement::PrepareLayers(bool InThread) {
  // Without resource data there is nothing to wait for, so the element counts as prepared and the
  // effect textures stay as they are.
  if (!AttachResourceData()) {
    FPrepared = true;
    return;
  }
  // A true result from a painter's Prepare clears FPrepared, which makes the rest of this method
  // run again for the effects.
  if (FBackgroundPainter && FBackgroundPainter->Prepare(InThread)) FPrepared = false;
  if (FForegroundPainter && FForegroundPainter->Prepare(InThread)) FPrepared = false;
  // The effects wait until all painters are ready; a later call carries on from here.
  for (ThxElementPainter* painter : Painters())
    if (painter && !painter->Prepared()) return;
  if (FPrepared) return;
  ThxShowController* controller = ShowController();
  if (!controller) return;

  const TRect dims = ScreenDims().Round();
  const int rotation = Rotation();
  // Zero stands for no text or no shape, so adding or removing one also shows up as a changed
  // revision.
  int64_t textRevision = 0, shapeRevision = 0;
  if (HasText())
    if (auto* text = dynamic_cast<ThxTextResourceData*>(FForegroundPainter->ResourceData()))
      textRevision = text->Revision();
  if (HasShape())
    if (const IhxShapeDataView* shape = ShapeDataViewOf(*this)) shapeRevision = shape->ShapeRevision();
  const int64_t shadowRevision = SectionRevision(*this, u"Shadow");
  const int64_t foregroundRevision = SectionRevision(*this, u"Foreground");
  const int64_t backgroundRevision = SectionRevision(*this, u"Background");
  const int64_t borderRevision = SectionRevision(*this, u"Border");
  const int64_t reflectionRevision = SectionRevision(*this, u"Reflection");

  // Only the reflection's own style is judged here. A changed height is noticed inside
  // PrepareReflectionMask.
  const bool maskOutOfDate = reflectionRevision != FReflectionRevision;
  // The shadow is a blurred picture of the whole element, so a change in any layer, the rotation
  // or the size makes it stale. Only width and height are compared: an element that just moves
  // keeps its shadow.
  const bool shadowUpToDate = shadowRevision == FShadowRevision && borderRevision == FBorderRevision &&
                              foregroundRevision == FForegroundRevision &&
                              backgroundRevision == FBackgroundRevision && shapeRevision == FShapeRevision &&
                              textRevision == FTextRevision && rotation == FLastRotation &&
                              dims.Width() == FLastElementDims.Width() && dims.Height() == FLastElementDims.Height();

  // Stays null unless a line border is made below, so storing it in FBorderTexture later also
  // removes a border that was switched off.
  std::shared_ptr<IhxTexture> border;
  float cutSize = 0;
  float lineWidth = 0;
  FLastBorderDiff = TPointF();
  const double zoom = Zoom();
  if (Border() == ebLine && BorderOpacity() != 0 && !HasShape()) {
    lineWidth = float(zoom * BorderSize());
    // No bitmap is passed; the call is made for FLastBorderDiff, by which ScreenOuterAngleDimsLow
    // corrects the turned outline.
    controller->PaintFrameBitmap(nullptr, 0, &FLastBorderDiff, true, nullptr, rotation, kBorderPadding, BorderJoin(),
                                 lineWidth, 0);
    // The frame is made in opaque black because PaintBorder uses only its alpha and takes the
    // colour from the vertices. cutSize comes back as the corner size for the nine-cut.
    controller->CreateFrameTexture(nullptr, 0xFF000000, nullptr, false, &cutSize, 0, kBorderPadding, BorderJoin(),
                                   lineWidth, 0, border);
  }
  // Must be set before the mask is prepared: its height comes from ScreenOuterDims, which reads
  // FLastLineWidth.
  FLastLineWidth = lineWidth;
  if (Reflection())
    PrepareReflectionMask(maskOutOfDate);
  else
    FReflectionMask.reset();
  // Only dropped here, not made again. The new shadow needs the element's finished picture, which
  // exists only during Paint.
  if (!shadowUpToDate) FShadowTexture.reset();

  FResizing = false;
  FBorderTexture = border;
  // The recorded values are replaced only after all comparisons above are done, and they describe
  // the state the textures now belong to.
  FBackgroundRevision = backgroundRevision;
  FForegroundRevision = foregroundRevision;
  FShapeRevision = shapeRevision;
  FShadowRevision = shadowRevision;
  FBorderRevision = borderRevision;
  FReflectionRevision = reflectionRevision;
  FTextRevision = textRevision;
  FLastElementDims = dims;
  FLastZoom = zoom;
  FLastBorderCutSize = cutSize;
  FLastRotation = rotation;
  FPrepared = true;
}

void ThxSlideElement::PrepareReflectionMask(bool Force) {
  ThxVectorRectF outer = ScreenOuterDims();
  TRect r = outer.Round();
  // Padding is added above and below, so an outer height of 200 pixels gives 208.
  const int height = r.Height() + 2 * kBorderPadding;
  if (!Force && FReflectionMask && int(FReflectionMask->GetHeight()) == height) return;
  FReflectionMask.reset();
  const std::shared_ptr<IhxContext> context = Renderer() ? Context() : nullptr;
  if (!context || height <= 0) return;
  // One pixel is wide enough because the gradient runs only from top to bottom; the texture is
  // stretched sideways when it is drawn.
  ThxBitmap bitmap(1, std::min(height, kMaxReflectionMaskHeight));
  ThxGradientColors colors;
  const int size = std::clamp(ReflectionSize(), 0, 100);
  const float start = float(100 - size) / 100.0f;
  // With a size of 30 the split lies at 0.7: the upper 70 percent stays at almost nothing and the
  // lower 30 percent rises to white. The bottom of the element is therefore the strongest part,
  // which after mirroring lies next to the element. At 0 or 100 one of the two ranges would be
  // empty and is left out.
  if (size != 100) colors.AddColor(0x00000000, 0x01000000, 0, start, ThxGradientRamp::grSinRev);
  if (size != 0) colors.AddColor(0x01000000, 0xFFFFFFFF, start, 1, ThxGradientRamp::grSinRev);
  FillBitmapGradientType(bitmap, colors, ThxGradientType::gtHorizontal);
  FReflectionMask = context->CreateTexture(bitmap, {rtTexture}, nullptr);
}

// ---- Painting --------------------------------------------------------------------

void ThxSlideElement::Paint() {
  ThxShowController* controller = ShowController();
  if (!controller || !controller->Renderer()) return;
  const std::shared_ptr<IhxContext> context = Context();
  if (!context || !context->GetDims()) return;
  // These kinds go on even when hidden or without size, so their painters are still called.
  const bool paintsHidden = FElementType == etWeb || FElementType == etPowerPoint || Fuid == u"POWERPOINT";
  const ThxVectorRectF dims = Dims();
  if (!paintsHidden && (Hidden() || dims.Width == 0 || dims.Height == 0)) return;
  const bool hasData = (FBackgroundPainter && FBackgroundPainter->ResourceData()) ||
                       (FForegroundPainter && FForegroundPainter->ResourceData());
  if (!hasData && !HasVisibleBorder() && controller->DisplayMode() != dmEdit) return;

  const bool usesAlpha = UsesVideoAlpha(FBackgroundPainter.get()) || UsesVideoAlpha(FForegroundPainter.get());
  bool needShadow = Shadow() && ShadowOpacity() != 0;
  if (needShadow) {
    // The kept shadow was made from the clipped picture, so a clip rectangle of another size makes
    // it unusable. A change of position alone does not.
    const ThxVectorRectF clip = ClipRect();
    if (!(TPointF(clip.Width, clip.Height) == TPointF(FLastShadowClipRect.Width, FLastShadowClipRect.Height)))
      FShadowTexture.reset();
    // From here needShadow means that a shadow has to be made in this paint, no longer that the
    // style asks for one.
    needShadow = usesAlpha || !FShadowTexture;
  }
  // A kept shadow is drawn before any layer so that it lies under the element. A new one has to
  // wait for the finished picture in the buffer.
  if (!needShadow) PaintShadow(nullptr, FShadowTexture);

  // The buffer is used only when something needs the whole picture as a texture; otherwise the
  // layers paint straight to the current target.
  const bool needBuffer = (Reflection() && FReflectionMask && ReflectionOpacity() != 0) ||
                          GetShapeMaskTexture() != nullptr || needShadow;
  std::unique_ptr<ThxSlideElementBuffer> buffer = needBuffer ? ThxSlideElementBuffer::CreateBuffer(*this) : nullptr;
  // Emptied when there is no buffer, so no dims of an earlier paint are left behind.
  FLastBufferDims = buffer ? buffer->ScreenMinMaxDims : ThxVectorRectF();
  if (FBackgroundPainter) FBackgroundPainter->Paint(buffer.get());
  // While its text is edited the border lies under the text.
  if (HasText() && Focused()) {
    PaintBorder(buffer.get());
    if (FForegroundPainter) FForegroundPainter->Paint(buffer.get());
  } else {
    if (FForegroundPainter) FForegroundPainter->Paint(buffer.get());
    PaintBorder(buffer.get());
  }
  if (!buffer) return;
  // Ends drawing into the buffer before its texture is read. From here on, painting goes to the
  // target that was set before.
  buffer->EndBuffering();
  if (needShadow) {
    // Made first and painted at once, then the reflection and last the element's own picture,
    // which thus covers both.
    FShadowTexture = MakeShadowTexture(buffer.get());
    PaintShadow(buffer.get(), FShadowTexture);
  }
  PaintReflection(buffer.get(), MakeReflectionTexture(buffer.get()));
  buffer->PaintRenderBuffer();
}

void ThxSlideElement::PaintBorder(ThxSlideElementBuffer* Buffer) {
  ThxShowController* controller = ShowController();
  // Edit mode lets a shape be painted even when its border is invisible.
  if (!controller || !(HasVisibleBorder() || controller->DisplayMode() == dmEdit)) return;
  if (HasShape()) {
    // The shape draws its own outline.
    if (FShapePainter) FShapePainter->Paint(Buffer);
    return;
  }
  if (!FBorderTexture || Border() != ebLine) return;
  const std::shared_ptr<IhxContext> context = Context();
  IhxContextDims* dims = context ? context->GetDims() : nullptr;
  if (!dims) return;
  ThxVectorRectF outer = ScreenOuterDims();
  // The frame texture has this padding around its line, so the rectangle grows by the same amount
  // to put the line back on the outer edge.
  outer.Inflate(kBorderPadding, kBorderPadding);
  const ThxVectorRectF world = dims->ScreenToWorldPaintNPA(outer);
  const float cut = FLastBorderCutSize;
  const TPointF corner = dims->ScreenToWorldPaintDims(TPointF(cut + 1, cut + 1));
  // The nine-cut keeps the corners at their size and stretches only the parts between them, so one
  // texture serves without distorting the line joins.
  ThxVertexBuffer vertices = ThxVertexBuffer::CreateCutVertices(
      world, corner, TPointF(cut, cut),
      TPointF(float(FBorderTexture->GetWidth()), float(FBorderTexture->GetHeight())));
  // Clears the matrix left by earlier drawing, as the rotation below is multiplied onto it.
  context->ResetWorldMatrix();
  context->ResetStates();
  if (Rotation() != 0)
    dims->SetWorldMatrix(dims->GetWorldMatrix() * ThxVectorRectF::GetAngleMatrix3D(Rotation(), world.CenterPoint()));
  SetTintedBlend(*context);
  // The colour is opaque on purpose: the opacity comes in once, through the factor set on the next
  // line.
  vertices.SetColor(ColorToOpaqueAlphaColor(BorderColor()));
  SetVertexColourStages(*context, OpacityByte(BorderOpacity(), Opacity()));
  context->RenderTexture(FBorderTexture, vertices, tsampv_Linear);
}

// Draws Source into a pooled target with Radius pixels of room on each side, then blurs it there.
// Null means the effect is left out, while a failure after the first drawing returns the sharp
// picture.
std::shared_ptr<IhxTexture> ThxSlideElement::MakeBlurredTexture(const ThxVectorRectF& Rect,
                                                                const std::shared_ptr<IhxTexture>& Source,
                                                                int Radius) {
  ThxShowController* controller = ShowController();
  const std::shared_ptr<IhxContext> context = Context();
  IhxContextDims* dims = context ? context->GetDims() : nullptr;
  if (!controller || !dims || !Source) return nullptr;
  const float r = float(Radius);
  // A rectangle of 100.5 by 50 with radius 10 needs 121 by 70 pixels. Rounding up keeps the last
  // partly covered pixel.
  const float w = std::ceil(2 * r + Rect.Width), h = std::ceil(2 * r + Rect.Height);
  // No device makes a texture this large: the effect is left out.
  if (!(w >= 1 && h >= 1 && w <= kMaxEffectTextureSide && h <= kMaxEffectTextureSide)) return nullptr;
  const uint32_t width = uint32_t(w), height = uint32_t(h);
  ThxVectorRectF drawRect = ThxVectorRectF::Create(TPointF(r, r), Rect.Width, Rect.Height);
  if (Radius != 0) drawRect.Offset(0.07f * r, 0.07f * r);
  const std::shared_ptr<IhxTexture> a = PooledTarget(*context, width, height, RenderTargetList());
  if (!a) return nullptr;
  const ThxVectorRectF whole = ThxVectorRectF::Create(TPointF(0, 0), float(width), float(height));
  // Declared before the buffering scopes, so it is destroyed after them and the caller's target
  // comes back last, on each way out.
  ThxRenderTargetScope target(*context, a);
  {
    ThxBufferingScope buffering(*dims, whole);
    context->ResetWorldMatrix();
    context->ResetStates();
    // Pooled textures can hold an earlier picture, and the margin around the drawing must start
    // out transparent.
    context->Clear(0);
    context->RenderTexture(Source, dims->ScreenToWorldPaintNPA(drawRect), tsampv_Linear);
  }
  if (Radius == 0) return a;
  const std::shared_ptr<IhxTexture> b = PooledTarget(*context, width, height, RenderTargetList());
  if (!b) return a;
  ThxBufferingScope buffering(*dims, whole);
  // Converted while the buffering for the whole texture is active, so the quad covers it exactly.
  const ThxVertexBuffer quad = ThxVertexBuffer::Create3D(dims->ScreenToWorldPaintNPA(whole));
  std::shared_ptr<IhxContextFilter> blur = controller->FilterGaussianBlur();
  if (!blur) {
    blur = ThxFilterGaussianBlur::Create(context);
    // Without a blur the shadow and reflection stay sharp.
    if (!blur) return a;
    // Handed to the controller so that later effects find this filter instead of creating their
    // own.
    controller->SetFilterGaussianBlur(blur);
  }
  // The filter is shared, so its size and radius are set for each use; they may still belong to
  // another element's texture.
  blur->SetFilterValuesAsInteger("Width", int32_t(width));
  blur->SetFilterValuesAsInteger("Height", int32_t(height));
  float radius = r;
  blur->SetFilterValuesAsFloat("Radius", radius);
  // Two rounds with a halved radius: 10 in the first, then 5 in the second.
  for (int round = 0; round < 2; ++round) {
    for (int32_t pass = 0; pass < blur->GetPassCount(); ++pass) {
      if (!blur->BeginPass(pass)) continue;
      // Pass 0 reads A into B, pass 1 reads B back into A.
      blur->SetFilterValuesAsTexture("Texture", pass == 0 ? a : b);
      // The target returned by this call can be dropped, because the scope above already holds the
      // one to restore.
      context->SetRenderTarget(pass == 0 ? b : a);
      context->Clear(0);
      context->SetFilterState(tsampv_Linear);
      context->DrawPrimitive(TPrimitivesKind::Triangles, quad);
      blur->EndPass();
    }
    radius /= 2;
    blur->SetFilterValuesAsFloat("Radius", radius);
  }
  // Pass 1 draws into A, so the result of both rounds ends up there.
  return a;
}

// Keeps the element's own colours in the texture; PaintShadow uses only its alpha and tints it.
// That is why the shadow's colour and opacity play no part in the blur.
std::shared_ptr<IhxTexture> ThxSlideElement::MakeShadowTexture(ThxSlideElementBuffer* Buffer) {
  if (!Shadow() || ShadowOpacity() == 0 || !Buffer) return nullptr;
  std::shared_ptr<IhxTexture> texture =
      MakeBlurredTexture(Buffer->ScreenMinMaxDims, Buffer->RenderTexture, EffectBlurRadius(Zoom(), ShadowRadius()));
  // Remembered for the next Paint, which compares sizes to decide whether this texture can still
  // be used.
  FLastShadowClipRect = ClipRect();
  return texture;
}

void ThxSlideElement::PaintShadow(ThxSlideElementBuffer* Buffer, const std::shared_ptr<IhxTexture>& Texture) {
  if (!Texture) return;
  ThxShowController* controller = ShowController();
  const std::shared_ptr<IhxContext> context = Context();
  IhxContextDims* dims = context ? context->GetDims() : nullptr;
  if (!controller || !dims) return;
  if (HasShapeData())
    if (const IhxShapeDataView* shape = ShapeDataViewOf(*this)) FShapeRevision = shape->ShapeRevision();
  // Angle and offset from the style become an x and y distance, which is then converted to screen
  // pixels.
  const ThxPointF polar = PolarPointF(float(ShadowAngle()), float(ShadowOffset()));
  const TPointF offset = controller->ValToScreen(TPointF(polar.X, polar.Y));
  const float r = float(EffectBlurRadius(Zoom(), ShadowRadius()));
  ThxVectorRectF rect;
  // A fresh shadow takes the buffer's rectangle. A kept one has no buffer, so the rectangle is
  // worked out again from the clip rectangle with the buffer's own BufferScreenDims to match the
  // texture.
  if (Buffer) {
    rect = Buffer->ScreenMinMaxDims;
  } else {
    rect = ClipRect();
    if (!(TPointF(rect.Width, rect.Height) == TPointF(FLastShadowClipRect.Width, FLastShadowClipRect.Height)))
      rect = GetPaintBounds(false, true, true, true);
    rect = ThxSlideElementBuffer::BufferScreenDims(rect);
  }
  rect.Offset(offset);
  // MakeBlurredTexture left this much room on each side. Without it the picture would be squeezed
  // into the element's own size.
  rect.Inflate(r, r);
  const ThxVertexBuffer quad = [&] {
    ThxVertexBuffer q = ThxVertexBuffer::Create3D(dims->ScreenToWorldPaintNPA(rect));
    q.SetColor(ColorToOpaqueAlphaColor(ShadowColor()));
    return q;
  }();
  context->ResetWorldMatrix();
  context->ResetStates();
  SetTintedBlend(*context);
  SetVertexColourStages(*context, OpacityByte(ShadowOpacity(), Opacity()));
  context->RenderTexture(Texture, quad, tsampv_Linear);
}

std::shared_ptr<IhxTexture> ThxSlideElement::MakeReflectionTexture(ThxSlideElementBuffer* Buffer) {
  if (!Reflection() || !FReflectionMask || !Buffer || !Buffer->RenderTexture) return nullptr;
  const std::shared_ptr<IhxContext> context = Context();
  IhxContextDims* dims = context ? context->GetDims() : nullptr;
  if (!dims) return nullptr;
  const ThxVectorRectF outer = ScreenOuterDims();
  if (HasText() && Focused() && FForegroundPainter) {
    // A text that runs past its box while it is edited shows no reflection
    // until editing ends.
    const int turn = (FForegroundPainter->PaintRotation() - Rotation() + 360) % 360;
    const ThxVectorRectF text = FForegroundPainter->MinMaxDims().GetAngleRect(turn, ScreenDims().CenterPoint());
    const ThxVectorRectF extent = text.IsEmpty() ? outer : ThxVectorRectF::Union(outer, text);
    if (std::fabs(extent.Width) > std::fabs(outer.Width) || std::fabs(extent.Height) > std::fabs(outer.Height))
      return nullptr;
  }
  const std::shared_ptr<IhxTexture>& source = Buffer->RenderTexture;
  // The mask is multiplied into a copy, because Paint still draws the buffer's own texture
  // afterwards.
  const std::shared_ptr<IhxTexture> copy =
      PooledTarget(*context, source->GetWidth(), source->GetHeight(), RenderTargetList());
  if (!copy) return nullptr;
  source->CopyTo(copy);
  {
    ThxRenderTargetScope target(*context, copy);
    ThxBufferingScope buffering(*dims, Buffer->BufferRect);
    context->ResetWorldMatrix();
    context->ResetStates();
    // Source times zero plus target times source colour: the copy is multiplied by the mask,
    // fading to nothing where it is black and unchanged where it is white.
    context->SetRenderState(rsSrcBlend, rsvBlendZero);
    context->SetRenderState(rsDstBlend, rsvBlendSrcColor);
    ThxVectorRectF bounds = GetPaintBounds(false, true, false, false);
    bounds.Inflate(1, 1);
    context->RenderTexture(FReflectionMask, dims->ScreenToWorldPaintNPA(bounds), tsampv_Linear);
  }
  const int r = EffectBlurRadius(Zoom(), ReflectionBlur());
  // The blurred texture is 2 * r larger than the buffer's picture, the plain copy is not.
  // PaintReflection tells the two apart by the same radius.
  return r != 0 ? MakeBlurredTexture(Buffer->ScreenMinMaxDims, copy, r) : copy;
}

void ThxSlideElement::PaintReflection(ThxSlideElementBuffer* Buffer, const std::shared_ptr<IhxTexture>& Texture) {
  if (!Texture || !Buffer) return;
  const std::shared_ptr<IhxContext> context = Context();
  IhxContextDims* dims = context ? context->GetDims() : nullptr;
  if (!dims) return;
  ThxVectorRectF rect = Buffer->ScreenMinMaxDims;
  const int r = EffectBlurRadius(Zoom(), ReflectionBlur());
  if (r != 0) rect.Inflate(float(r), float(r));
  rect = dims->ScreenToWorldPaint(rect);
  const ThxVectorRectF bounds = GetPaintBounds(false, true, false, false);
  ThxVectorRectF base = bounds;
  base.Inflate(1, 1);
  // Mirrors about the centre of the painted bounds, not of the buffer, so uneven room above and
  // below the element changes sides as it does in a real mirror image.
  rect.FlipV(dims->ScreenToWorldPaintNPA(base).CenterPoint());
  // The texture coordinates run from bottom to top, which turns the picture upside down.
  ThxVertexBuffer quad = ThxVertexBuffer::Create3D(rect, TPointF(0, 1), TPointF(1, 0));
  const float distance = float(Zoom() * ReflectionDistance());
  const float gap = dims->ScreenToWorldPaintDims(TPointF(0, distance)).Y;
  const float height = dims->ScreenToWorldPaintNPA(bounds).Height;
  // After mirroring, the picture still lies over the element. Its height plus the gap moves it
  // clear: 100 high with a distance of 10 moves it by 110.
  quad.Translate(0, height + gap, 0);
  context->ResetStates();
  context->SetTextureStageState(tssColorOp, 2);
  context->SetTextureStageState(tssColorArg1, 16);
  context->SetTextureStageState(tssColorArg2, 8);
  context->SetTextureStageState(tssAlphaOp, 2);
  context->SetTextureStageState(tssAlphaArg1, 16);
  context->SetTextureStageState(tssAlphaArg2, 8);
  const uint8_t b = uint8_t(Round(ReflectionOpacity() / 100.0 * 255));
  // Repeats the byte in all four channels, 128 becoming 0x80808080. Colour and alpha must fade
  // together because the picture is pre-multiplied.
  context->SetTFactorColor(TAlphaColor(b) * 0x01010101u);
  context->RenderTexture(Texture, quad, tsampv_Linear);
}

}  // namespace zv
