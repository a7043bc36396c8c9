/*
 * Builds the selection outline and handle shapes directly in device coordinates, then measures and
 * optionally strokes or fills them. The border and the handles are painted by separate calls, and
 * the handle call splits into outer and inside handles according to what the transformer
 * implements and which kinds it reports. Both sorts of handle end in one routine that shapes,
 * measures and colours a single handle by its kind. Measuring comes before the test for drawing,
 * so a bounds-only pass follows the same geometry as a painting pass.
 */
#include "HX.Shape.FMX.HandleRender.h"

#include "HX.Shape.Color.h"
#include "HX.Shape.FMX.Utils.h"
#include "HX.SysUtils.h"

namespace zv {

namespace {

// The empty case is needed because a plain union with an empty rectangle at the origin could
// stretch the result to (0, 0).
void ExtendBounds(TRectF& bounds, const TRectF& r) { bounds = RectIsEmptyF(bounds) ? r : UnionRectF(bounds, r); }

// Inflates by the whole line width although a stroke reaches only half of it to each side. The
// spare half leaves room for mitred corners, which at a right angle reach about 0.71 of the width
// along the diagonal.
void ExtendByPath(TRectF& bounds, const TPathData& path, float width) {
  TRectF r;
  GetPathDataBounds(path, true, r);
  ExtendBounds(bounds, InflateRectF(r, width, width));
}

// A missing colour counts as clear, so a handle without a fill or stroke colour simply skips that
// part.
bool IsClearColor(const IhxShapeColorPtr& color) { return !color || color->GetIsClear(); }

ThxShapeTransformerHandles HandleKinds(const IhxShapeTransformerPtr& transformer) {
  return transformer->GetSupportHandles();
}

// Sets colour, width, join and cap on every call, so stroke settings left by earlier drawing have
// no effect. The new settings stay on the canvas afterwards.
void StrokePath(ThxFMXCanvas& canvas, const TPathData& path, const IhxShapeColorPtr& color, float width) {
  canvas.Stroke.Color = color->GetAlphaColor();
  canvas.Stroke.Thickness = width;
  canvas.Stroke.Join = TStrokeJoin::Miter;
  canvas.Stroke.Cap = TStrokeCap::Flat;
  canvas.DrawPath(path, 1);
}

}  // namespace

void SnapPathToPixels(const ThxFMXCanvas* Canvas, TPathData& Path, float LineWidth) {
  // Without a canvas (measuring only) the device is taken as untransformed.
  if (Canvas && !MatrixEqualsIdentity(Canvas->Matrix())) return;
  // A line of width 1 centred on x = 10 covers 9.5 to 10.5 and blurs over two columns; moved to
  // 10.5 it covers 10 to 11. Width 2 already covers 9 to 11 and stays put.
  if (Round(LineWidth) % 2 != 0) Path.Translate(0.5f, 0.5f);
}

void PaintTransformerBorder(ThxFMXCanvas* Canvas, const IhxShapeTransformerPtr& Transformer, bool BoundsOnly,
                            TRectF& Bounds) {
  // Checked before the handle kinds, so a transformer without outside handles raises even when it
  // wants no border.
  if (!std::dynamic_pointer_cast<IhxShapeOutsideAdjustHandles>(Transformer))
    throw Exception("IhxShapeOutsideAdjustHandles must be supported by Transformer");
  if (!HandleKinds(Transformer).Contains(ThxShapeTransformerHandle::stfBorder)) return;
  TPointF tl, tr, bl, br;
  Transformer->GetDeviceCorners(tl, tr, bl, br);
  TPathData path;
  path.MoveTo(tl);
  path.LineTo(tr);
  // The corners arrive as top left, top right, bottom left, bottom right. The last two are swapped
  // here to walk the perimeter; in the given order the sides would cross.
  path.LineTo(br);
  path.LineTo(bl);
  path.ClosePath();
  IhxShapeAdjustmentHandleVisiblePropertiesPtr props = Transformer->GetHandleVisibleProperties();
  const float w = props->GetOuterBoundsLineWidth();
  // Snapped before measuring, so the bounds include the half-pixel shift.
  SnapPathToPixels(Canvas, path, w);
  ExtendByPath(Bounds, path, w);
  if (BoundsOnly || !Canvas) return;
  StrokePath(*Canvas, path, props->GetOuterBoundsLineColor(), w);
}

void PaintTransformerHandles(ThxFMXCanvas* Canvas, const IhxShapeTransformerPtr& Transformer, bool BoundsOnly,
                             TRectF& Bounds) {
  const ThxShapeTransformerHandles kinds = HandleKinds(Transformer);
  // The interface test and the kinds must both agree. Border or rotation alone is enough to enter,
  // and the callee then tests each of the two separately.
  if (std::dynamic_pointer_cast<IhxShapeOutsideAdjustHandles>(Transformer) &&
      (kinds.Contains(ThxShapeTransformerHandle::stfBorder) || kinds.Contains(ThxShapeTransformerHandle::stfRotation)))
    PaintOuterHandles(Canvas, Transformer, BoundsOnly, Bounds);
  if (std::dynamic_pointer_cast<IhxShapeInsideAdjustHandles>(Transformer) &&
      kinds.Contains(ThxShapeTransformerHandle::stfInsideAdjust))
    PaintInsideHandles(Canvas, Transformer, BoundsOnly, Bounds);
}

void PaintOuterHandles(ThxFMXCanvas* Canvas, const IhxShapeTransformerPtr& Transformer, bool BoundsOnly,
                       TRectF& Bounds) {
  auto outside = std::dynamic_pointer_cast<IhxShapeOutsideAdjustHandles>(Transformer);
  if (!outside) return;
  const ThxShapeTransformerHandles kinds = HandleKinds(Transformer);
  IhxShapeAdjustmentHandleVisiblePropertiesPtr props = Transformer->GetHandleVisibleProperties();
  const float rotation = Transformer->GetRotation();
  if (kinds.Contains(ThxShapeTransformerHandle::stfBorder)) {
    IhxShapeAdjustmentHandlesPtr handles = outside->BoundsAdjustHandles();
    for (int i = 0; i < handles->HandleCount(); ++i) {
      IhxShapeAdjustmentHandlePtr handle = handles->GetHandle(i);
      PaintOneHandle(Canvas, handle->GetDevicePoint(), *props, Bounds, BoundsOnly, handle->Size(), 4, rotation);
    }
  }
  if (kinds.Contains(ThxShapeTransformerHandle::stfRotation)) {
    IhxShapeAdjustmentHandlePtr handle = outside->RotationAdjustHandle();
    PaintOneHandle(Canvas, handle->GetDevicePoint(), *props, Bounds, BoundsOnly, handle->Size(), 3, rotation);
  }
}

void PaintInsideHandles(ThxFMXCanvas* Canvas, const IhxShapeTransformerPtr& Transformer, bool BoundsOnly,
                        TRectF& Bounds) {
  auto inside = std::dynamic_pointer_cast<IhxShapeInsideAdjustHandles>(Transformer);
  if (!inside) return;
  IhxShapeAdjustmentHandlesPtr handles = inside->InsideAdjustHandles();
  if (!handles || handles->HandleCount() == 0) return;
  IhxShapeAdjustmentHandleVisiblePropertiesPtr props = Transformer->GetHandleVisibleProperties();
  const float rotation = Transformer->GetRotation();
  // Control lines get a pass of their own before any handle is painted, so that no line runs over
  // a handle drawn earlier.
  if (!BoundsOnly && Canvas)
    for (int i = 0; i < handles->HandleCount(); ++i) {
      IhxShapeAdjustmentHandlePtr handle = handles->GetHandle(i);
      if (handle->HasLineTo())
        PaintControlLine(Canvas, handle->GetDevicePoint(), {handle->LineToX(), handle->LineToY()}, *props);
    }
  for (int i = 0; i < handles->HandleCount(); ++i) {
    IhxShapeAdjustmentHandlePtr handle = handles->GetHandle(i);
    int kind = 1;
    // A control line takes precedence over the handle style: such a handle is kind 2 even if its
    // style is a radius or angle one.
    if (handle->HasLineTo()) {
      kind = 2;
    } else {
      const ThxShapeRenderHandleStyle style = handle->HandleStyle();
      if (style == ThxShapeRenderHandleStyle::srhsR || style == ThxShapeRenderHandleStyle::srhsA ||
          style == ThxShapeRenderHandleStyle::srhsRA)
        kind = 0;
    }
    PaintOneHandle(Canvas, handle->GetDevicePoint(), *props, Bounds, BoundsOnly, handle->Size(), kind, rotation);
  }
}

// The outline is built around (0, 0) so that the rotation turns it about its own centre; rotating
// after the move to Point would swing it around the device origin. With Size 8, no rotation, width
// 1 and Point (100, 50) on an untransformed canvas, the square runs from -4 to 4, is snapped to
// -3.5 to 4.5, and lands at 96.5 to 104.5 across. The bounds then take 95.5 to 105.5.
void PaintOneHandle(ThxFMXCanvas* Canvas, const TPointF& Point, IhxShapeAdjustmentHandleVisibleProperties& Props,
                    TRectF& Bounds, bool BoundsOnly, float Size, int Kind, float Rotation) {
  const float h = Size / 2;
  const float w = Props.GetPointStrokeWidth();
  TPathData outline;
  if (Kind == 3) {
    outline.AddEllipse({-h, -h, h, h});
  } else {
    outline.MoveTo({-h, -h});
    outline.LineTo({h, -h});
    outline.LineTo({h, h});
    outline.LineTo({-h, h});
    outline.ClosePath();
  }
  outline.Transform(TMatrix::CreateRotation(Rotation));
  SnapPathToPixels(Canvas, outline, w);
  outline.Translate(Point.X, Point.Y);
  ExtendByPath(Bounds, outline, w);
  if (BoundsOnly || !Canvas) return;
  IhxShapeColorPtr fill, stroke;
  switch (Kind) {
    case 0:
    case 1:
      fill = Props.GetPointFillColor();
      stroke = Props.GetPointStrokeColor();
      break;
    case 2:
      fill = Props.GetControlPointFillColor();
      stroke = Props.GetControlPointStrokeColor();
      break;
    // Rotation and sizing handles, kinds 3 and 4, share the outer colours.
    default:
      fill = Props.GetOuterOuterFillColor();
      stroke = Props.GetOuterStrokeColor();
      break;
  }
  // Filled first, so that the inner half of the stroke stays visible on top of the fill.
  if (!IsClearColor(fill)) {
    Canvas->FillColor = fill->GetAlphaColor();
    Canvas->FillPath(outline, 1);
  }
  if (!IsClearColor(stroke)) StrokePath(*Canvas, outline, stroke, w);
}

void PaintControlLine(ThxFMXCanvas* Canvas, const TPointF& FromPoint, const TPointF& ToPoint,
                      IhxShapeAdjustmentHandleVisibleProperties& Props) {
  if (!Canvas) return;
  TPathData path;
  path.MoveTo(FromPoint);
  path.LineTo(ToPoint);
  const float w = Props.GetControlLineWidth();
  SnapPathToPixels(Canvas, path, w);
  IhxShapeColorPtr color = Props.GetControlLineColor();
  if (IsClearColor(color)) return;
  StrokePath(*Canvas, path, color, w);
}

}  // namespace zv
