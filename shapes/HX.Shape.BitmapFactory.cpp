/*
 * Measures a shape in device space, turns the result into whole pixels and renders the shape to
 * match. Measuring uses a throwaway renderer and fills a bounds record; that record then supplies
 * the bitmap's size, its place in the client and the shape's origin inside it. Measuring and
 * rendering must use the same origin, transformer and zoom, or the drawing will not fit the bitmap
 * sized for it. The canvas functions go through a temporary bitmap and copy it over.
 */
#include "HX.Shape.BitmapFactory.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "HX.Shape.BVE.SVGRender.h"
#include "HX.Shape.FMX.DrawingMLRender.h"
#include "HX.Shape.FMX.MLPathExt.h"
#include "HX.Shape.FMX.Path.h"
#include "HX.SysUtils.h"

namespace zv {

// A null shape fails this cast and the SVG one too, so it counts as neither kind and the renderer
// factory raises for it.
bool ShapeIsDrawingML(const IhxShapePtr& Shape) {
  return std::dynamic_pointer_cast<IhxShapeDrawingMLSupport>(Shape) != nullptr;
}
bool ShapeIsSVG(const IhxShapePtr& Shape) { return std::dynamic_pointer_cast<IhxShapeSVGSupport>(Shape) != nullptr; }

namespace {

// Rectangles that are apart give all zeros: (0, 0, 10, 10) and (20, 0, 30, 10) would have left 20
// and right 10. Rectangles that merely touch keep their shared edge, with its position and no
// width.
TRectF IntersectionOrEmpty(const TRectF& A, const TRectF& B) {
  const TRectF r{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
                 std::min(A.Bottom, B.Bottom)};
  if (r.Right < r.Left || r.Bottom < r.Top) return TRectF();
  return r;
}

// Pixel edges are clamped in floating point before they become integers:
// a coordinate far outside (a point at 1e11, an infinity, a NaN) would
// otherwise convert to an undefined value and a negative width would slip
// past the size limit. Within this range a width is still an int32.
constexpr double kMaxRasterCoordinate = double(1 << 29);

int32_t DeviceEdge(double v) {
  // NaN has to be caught first, since clamp compares and would let it through to the cast. The two
  // limits are 2^30 apart, which still fits an int32.
  if (std::isnan(v)) return 0;
  return static_cast<int32_t>(std::clamp(v, -kMaxRasterCoordinate, kMaxRasterCoordinate));
}

// Round saturates what no int64 holds; the clamp does the rest.
int32_t RoundEdge(float v) { return DeviceEdge(double(Round(v))); }

// The pixel rectangle covering V, clipped; Clipped tells whether anything was cut.
TRect RasterRect(TRectF V, const TRectF& Clipping, bool& Clipped) {
  Clipped = false;
  // An all-zero Clipping means no clipping, not a clip to nothing.
  if (!(Clipping == TRectF())) {
    const TRectF cut = IntersectionOrEmpty(V, Clipping);
    Clipped = !(cut == V);
    V = cut;
  }
  TRect R;
  // An empty rectangle is only rounded and gets no margin, so a flat 100 x 0 shape keeps height 0
  // and is not rendered later. Any other is widened by half a pixel and then outwards to whole
  // pixels: 10.2 to 20.7 becomes 9 to 22, and exact edges 10 to 20 become 9 to 21. The margin is
  // added after the cut, so the result can reach a pixel beyond Clipping.
  if (RectIsEmptyF(V))
    R = TRect(RoundEdge(V.Left), RoundEdge(V.Top), RoundEdge(V.Right), RoundEdge(V.Bottom));
  else
    R = TRect(DeviceEdge(std::floor(V.Left - 0.5f)), DeviceEdge(std::floor(V.Top - 0.5f)),
              DeviceEdge(std::ceil(V.Right + 0.5f)), DeviceEdge(std::ceil(V.Bottom + 0.5f)));
  // The limit cuts at the right and bottom; left and top stay, so the placement does not shift. A
  // width of 10000 keeps its first 8100 pixels.
  if (R.Width() > kShapeBitmapMaxSide) {
    R.Right = R.Left + kShapeBitmapMaxSide;
    Clipped = true;
  }
  if (R.Height() > kShapeBitmapMaxSide) {
    R.Bottom = R.Top + kShapeBitmapMaxSide;
    Clipped = true;
  }
  return R;
}

void PrepareBitmap(ThxBitmap& Bitmap, const TSize& Size) {
  // The monitor is recursive, so callers that already hold it can come through here.
  std::lock_guard<std::recursive_mutex> lock(Bitmap.Monitor());
  Bitmap.SetSize(Size.cx, Size.cy);
  // A zero size leaves the bitmap empty, with nothing to clear.
  if (!Bitmap.IsEmpty()) Bitmap.ClearColor(0);
}

}  // namespace

// --- TRenderFactory --------------------------------------------------------

IhxShapeRendererPtr TRenderFactory::NewShapeBitmapRenderer(const IhxShapePtr& Shape, ThxBitmap& Bitmap) {
  // DrawingML is tested first and wins for a shape that supports both interfaces.
  if (ShapeIsDrawingML(Shape)) return NewDrawingMLBitmapRenderer(Bitmap);
  if (ShapeIsSVG(Shape)) return NewSVGBitmapRenderer(Bitmap);
  throw Exception("No memory renderer available for this shape.");
}

IhxShapeRendererPtr TRenderFactory::NewShapeMemRenderer(const IhxShapePtr& Shape) {
  // One pixel is enough for measuring an SVG shape, as its box is computed from the matrix and not
  // from painted pixels.
  if (ShapeIsDrawingML(Shape)) return NewDrawingMLMemRenderer(1, 1);
  if (ShapeIsSVG(Shape)) return NewSVGMemRenderer(1, 1);
  throw Exception("No memory renderer available for this shape.");
}

// --- ThxShapeBitmapFactory ---------------------------------------------------

ThxShapeNewPathExtProc ThxShapeBitmapFactory::GetPathExtFactoryProcForShape(const IhxShapePtr& Shape) {
  return ShapeIsDrawingML(Shape) ? NewShapeFMXMLPathExt : nullptr;
}

void ThxShapeBitmapFactory::GetRenderBounds(const IhxShapePtr& Shape, const TPointF& ShapeOrigin,
                                            const IhxShapeTransformerPtr& Transformer, float Zoom, TRectF& Bounds,
                                            TRectF& FillOnly) {
  IhxShapeRendererPtr renderer = TRenderFactory::NewShapeMemRenderer(Shape);
  // The transformer must be set before the calculation, because it moves the shape and can add
  // border and handles. It does not come back untouched: the SVG pass calls InitShape on it.
  renderer->SetTransformer(Transformer);
  Bounds = renderer->Calculate2(Shape, ShapeOrigin, FillOnly, Zoom);
}

ThxShapeBitmapFactoryRasterBounds ThxShapeBitmapFactory::GetBoundsMulti(const IhxShapePtr& Shape,
                                                                        const TPointF& ClientOrigin,
                                                                        const TRectF& ClientClipping,
                                                                        const IhxShapeTransformerPtr& Transformer,
                                                                        float Zoom) {
  ThxShapeBitmapFactoryRasterBounds r;
  r.ClientOrigin = ClientOrigin;
  r.ClientZoom = Zoom;
  GetRenderBounds(Shape, ClientOrigin, Transformer, Zoom, r.ClientVectorBounds, r.ClientFillBounds);
  // Reads the origin and both vector rectangles, so it has to come after they are filled in.
  UpdateBoundsMulti(r, ClientClipping);
  return r;
}

// Reuses the vector bounds already measured, so a new clipping costs no second measurement. This
// holds only while shape, origin, zoom and transformer are unchanged.
void ThxShapeBitmapFactory::UpdateBoundsMulti(ThxShapeBitmapFactoryRasterBounds& BoundsMulti,
                                              const TRectF& NewClientClipping) {
  BoundsMulti.ClientClipping = NewClientClipping;
  bool fill_clipped = false;
  BoundsMulti.ClientRasterBounds = RasterRect(BoundsMulti.ClientVectorBounds, NewClientClipping, BoundsMulti.BitmapClipped);
  // The fill's own clipped flag is dropped; BitmapClipped speaks for the full bounds alone.
  BoundsMulti.ClientRasterFillBounds = RasterRect(BoundsMulti.ClientFillBounds, NewClientClipping, fill_clipped);
  const TRect& raster = BoundsMulti.ClientRasterBounds;
  BoundsMulti.BitmapSize = {raster.Width(), raster.Height()};
  BoundsMulti.ClientBitmapPlacement = {raster.Left, raster.Top};
  // The placement is in whole pixels and the fraction stays with the origin: a shape at (100.25,
  // 50) whose raster starts at (97, 48) is drawn at (3.25, 2) in the bitmap.
  BoundsMulti.BitmapInternalOrigin = BoundsMulti.ClientOrigin - TPointF(BoundsMulti.ClientBitmapPlacement);
}

void ThxShapeBitmapFactory::RenderShape(const IhxShapePtr& Shape, ThxBitmap& Bitmap,
                                        const TPointF& InternalOriginAdjustment, bool Mask,
                                        ThxShapeRenderLayers RenderLayers, const IhxShapeTransformerPtr& Transformer,
                                        float Zoom) {
  if (!ShapeIsDrawingML(Shape) && !ShapeIsSVG(Shape)) throw Exception("Unsupported shape.");
  IhxShapeRendererPtr renderer = TRenderFactory::NewShapeBitmapRenderer(Shape, Bitmap);
  renderer->SetTransformer(Transformer);
  // For an SVG shape the mask branch leaves the bitmap as it was, since that renderer's RenderMask
  // is empty.
  if (Mask)
    renderer->RenderMask(Shape, InternalOriginAdjustment, RenderLayers, Zoom);
  else
    renderer->Render(Shape, InternalOriginAdjustment, RenderLayers, Zoom);
}

TPoint ThxShapeBitmapFactory::RenderShapeAndSizeBitmap(const ThxShapeBitmapFactoryRasterBounds& RasterBounds,
                                                       const IhxShapePtr& Shape, ThxBitmap& Bitmap, bool Mask,
                                                       ThxShapeRenderLayers RenderLayers,
                                                       const IhxShapeTransformerPtr& Transformer) {
  std::lock_guard<std::recursive_mutex> lock(Bitmap.Monitor());
  PrepareBitmap(Bitmap, RasterBounds.BitmapSize);
  // A raster without width or height still resizes the bitmap and returns its placement; only the
  // rendering is skipped.
  if (RasterBounds.BitmapSize.cx != 0 && RasterBounds.BitmapSize.cy != 0)
    RenderShape(Shape, Bitmap, RasterBounds.BitmapInternalOrigin, Mask, RenderLayers, Transformer,
                RasterBounds.ClientZoom);
  return RasterBounds.ClientBitmapPlacement;
}

TPoint ThxShapeBitmapFactory::RenderShapeAndSizeBitmap(const IhxShapePtr& Shape, const TPointF& Origin,
                                                       ThxBitmap& Bitmap, bool Mask, ThxShapeRenderLayers RenderLayers,
                                                       const IhxShapeTransformerPtr& Transformer, float Zoom) {
  std::lock_guard<std::recursive_mutex> lock(Bitmap.Monitor());
  // The empty clipping takes in the whole shape, yet the limit on the side length still applies.
  // The lock above spans measuring and rendering, and the call below takes it again on the same
  // thread.
  const ThxShapeBitmapFactoryRasterBounds bounds = GetBoundsMulti(Shape, Origin, TRectF(), Transformer, Zoom);
  return RenderShapeAndSizeBitmap(bounds, Shape, Bitmap, Mask, RenderLayers, Transformer);
}

TPoint ThxShapeBitmapFactory::RenderShapeBitmapForClientPlacement(const TRect&, const TPointF& ShapeOrigin,
                                                                  const IhxShapePtr& Shape, ThxBitmap& Bitmap,
                                                                  bool Mask, ThxShapeRenderLayers RenderLayers,
                                                                  const IhxShapeTransformerPtr& Transformer,
                                                                  float Zoom) {
  // The whole shape is rasterised: the client rectangle does not clip.
  return RenderShapeAndSizeBitmap(Shape, ShapeOrigin, Bitmap, Mask, RenderLayers, Transformer, Zoom);
}

void ThxShapeBitmapFactory::RenderShapeFit(const IhxShapePtr& Shape, ThxBitmap& Bitmap, bool Center) {
  // Comes before any measuring; the bitmap keeps its content on each early return.
  if (Shape->GetWidth() == 0 || Shape->GetHeight() == 0) return;
  const ThxShapeBitmapFactoryRasterBounds bounds = GetBoundsMulti(Shape, {0, 0}, TRectF(), nullptr, 1);
  // A raster without width or without height has nothing to scale.
  if (bounds.BitmapSize.cx == 0 || bounds.BitmapSize.cy == 0) return;
  const int w = Bitmap.Width(), h = Bitmap.Height();
  if (w <= 0 || h <= 0) return;
  const float sx = static_cast<float>(w) / bounds.BitmapSize.cx;
  const float sy = static_cast<float>(h) / bounds.BitmapSize.cy;
  // The smaller ratio makes both sides fit. A 200 x 100 raster in a 100 x 100 bitmap gives 0.5 and
  // 1, so the scale is 0.5 and the drawing is 100 x 50.
  const float s = sx <= sy ? sx : sy;
  // The offset was measured at zoom 1 and has to shrink or grow with the shape: (3, 2) becomes
  // (1.5, 1) at scale 0.5.
  TPointF origin = bounds.BitmapInternalOrigin * s;
  if (Center) {
    // Only the axis with room to spare is shifted; in the example above, Y moves by (100 - 50) / 2
    // = 25. Equal ratios leave no room on either axis.
    if (sy > sx)
      origin.Y += (h - bounds.BitmapSize.cy * s) / 2;
    else if (sy < sx)
      origin.X += (w - bounds.BitmapSize.cx * s) / 2;
  }
  // Passes no transformer, just as the measuring did; one given only here would draw outside the
  // measured bounds.
  RenderShape(Shape, Bitmap, origin, false, srlAllLayers, nullptr, s);
}

TPoint ThxShapeBitmapFactory::RenderShapeToCanvas(const IhxShapePtr& Shape, ThxFMXCanvas& Canvas,
                                                  const TRect& ClientRect, const TPointF& ShapeOrigin, bool Mask,
                                                  ThxShapeRenderLayers RenderLayers,
                                                  const IhxShapeTransformerPtr& Transformer, float Zoom) {
  // ClientRect only decides whether to draw at all. Nothing to draw answers (0, 0) here, while the
  // overload with a plain Rect answers that rectangle's corner.
  if (ClientRect.Width() <= 0 || ClientRect.Height() <= 0) return {};
  if (Shape->GetWidth() == 0 || Shape->GetHeight() == 0) return {};
  ThxBitmap bitmap;
  const TPoint placement = RenderShapeBitmapForClientPlacement(ClientRect, ShapeOrigin, Shape, bitmap, Mask,
                                                               RenderLayers, Transformer, Zoom);
  if (!bitmap.IsEmpty()) {
    const TRectF source{0, 0, static_cast<float>(bitmap.Width()), static_cast<float>(bitmap.Height())};
    // Takes its size from the bitmap, so the copy is not scaled.
    const TRectF dest{static_cast<float>(placement.X), static_cast<float>(placement.Y),
                      static_cast<float>(placement.X + bitmap.Width()), static_cast<float>(placement.Y + bitmap.Height())};
    Canvas.DrawBitmap(bitmap, source, dest, 1, false);
  }
  return placement;
}

TPoint ThxShapeBitmapFactory::RenderShapeToCanvas(const IhxShapePtr& Shape, ThxFMXCanvas& Canvas, const TRect& Rect) {
  if (Rect.Width() <= 0 || Rect.Height() <= 0) return {Rect.Left, Rect.Top};
  if (Shape->GetWidth() == 0 || Shape->GetHeight() == 0) return {Rect.Left, Rect.Top};
  ThxBitmap bitmap;
  // The fit neither sizes nor clears its bitmap, so both have to happen first.
  PrepareBitmap(bitmap, {Rect.Width(), Rect.Height()});
  RenderShapeFit(Shape, bitmap, true);
  const TRectF source{0, 0, static_cast<float>(bitmap.Width()), static_cast<float>(bitmap.Height())};
  const TRectF dest{static_cast<float>(Rect.Left), static_cast<float>(Rect.Top), static_cast<float>(Rect.Right),
                    static_cast<float>(Rect.Bottom)};
  Canvas.DrawBitmap(bitmap, source, dest, 1, false);
  return {Rect.Left, Rect.Top};
}

bool ThxShapeBitmapFactory::ValidateShape(const IhxShapePtr& Shape, std::string& Error) {
  Error.clear();
  try {
    TRenderFactory::NewShapeMemRenderer(Shape)->Render(Shape, srlAllLayers);
    // The rectangle is thrown away; the call is made for the exception it may raise.
    if (Shape->DefinesTextRect()) Shape->GetTextRect();
    Error.clear();
    return true;
  } catch (const Exception& e) {
    Error = e.what();
    return false;
  }
}

}  // namespace zv
