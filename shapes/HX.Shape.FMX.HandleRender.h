// Painting a selected shape's selection border, its outer sizing and
// rotation handles and its inside adjust handles with their control lines,
// in the colours and widths of the transformer's handle visible properties.
//
// Every routine also measures: it extends the caller's Bounds by the device
// rectangle it draws (or, with BoundsOnly, would draw), so the renderer knows
// how much of its bitmap the handles need. Extending an empty Bounds makes it
// the new rectangle; otherwise Bounds becomes the union. Control lines are
// drawn only, never measured. Lines of odd whole width on an untransformed
// canvas are moved by half a pixel so that they cover whole pixels.
// The canvas may be nil when BoundsOnly is true.
#pragma once

#include "HX.Shape.FMX.Canvas.h"
#include "HX.Shape.Intf.h"

namespace zv {

// Raises "IhxShapeOutsideAdjustHandles must be supported by Transformer".
void PaintTransformerBorder(ThxFMXCanvas* Canvas, const IhxShapeTransformerPtr& Transformer, bool BoundsOnly,
                            TRectF& Bounds);
void PaintTransformerHandles(ThxFMXCanvas* Canvas, const IhxShapeTransformerPtr& Transformer, bool BoundsOnly,
                             TRectF& Bounds);
void PaintOuterHandles(ThxFMXCanvas* Canvas, const IhxShapeTransformerPtr& Transformer, bool BoundsOnly,
                       TRectF& Bounds);
void PaintInsideHandles(ThxFMXCanvas* Canvas, const IhxShapeTransformerPtr& Transformer, bool BoundsOnly,
                        TRectF& Bounds);
// Kind: 0 inside handle moving by radius or angle, 1 other inside handle,
// 2 control point, 3 rotation handle (a circle), 4 sizing handle.
void PaintOneHandle(ThxFMXCanvas* Canvas, const TPointF& Point, IhxShapeAdjustmentHandleVisibleProperties& Props,
                    TRectF& Bounds, bool BoundsOnly, float Size, int Kind, float Rotation);
void PaintControlLine(ThxFMXCanvas* Canvas, const TPointF& FromPoint, const TPointF& ToPoint,
                      IhxShapeAdjustmentHandleVisibleProperties& Props);
// Moves the path by (0.5, 0.5) when the canvas matrix is the identity and the
// width rounded (ties to even) is odd.
void SnapPathToPixels(const ThxFMXCanvas* Canvas, TPathData& Path, float LineWidth);

}  // namespace zv
