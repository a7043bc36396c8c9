// Path helpers the DrawingML renderer and the handle painter need beyond the
// path type itself: bounds (fast, with control points, or exact, sampling
// the curves), the start point of the current figure, the DrawingML "arcTo"
// as cubic curves, and the writer that turns a path back into DrawingML path
// commands. Free functions without state.
#pragma once

#include <pugixml.hpp>

#include "HX.Shape.FMX.Path.h"

namespace zv {

// Start, first control point, second control point, end.
using TArcSegment = TPointF[4];

// (0, 0, 0, 0) for an empty path. With control points: every point but the
// close entries; exact: curves sampled at 5000 steps of t (t < 1).
void GetPathDataBounds(const TPathData& Path, bool WithControlPoints, TRectF& Bounds);
// The point of the last move-to entry; (0, 0) when there is none.
TPointF GetLastMoveToPoint(const TPathData& Path);
// The four points of a circular arc around (0, 0), angles in radians.
void ArcSegmentToBezier(TArcSegment& Segment, float Radius, float StartAngle, float EndAngle);
void TransformArcSegment(TArcSegment& Segment, const TMatrix& Matrix);
// Appends the arc (around (0, 0), mapped through Matrix) as 1 to 4 cubic
// curves; the path must already stand at the arc's start.
void AddArcCurves(TPathData& Path, bool Positive, const TMatrix& Matrix, float Radius, float StartAngle,
                  float EndAngle);
// DrawingML "arcTo" at the path's last point; nothing on an empty path and
// nothing for a swing of 0 (ECMA-376 reads it as no arc). A swing of less
// than half a turn whose ends the curve routine would take for a full turn
// is drawn as its chord.
void PathArcTo(TPathData& Path, float WidthRadius, float HeightRadius, float StartRadians, float SwingRadians);
// Appends "moveTo", "lnTo", "cubicBezTo" and "close" elements to PathNode.
void WritePathToDrawingML(const TPathData& Path, pugi::xml_node PathNode);
// Appends a "pt" with the coordinates rounded (ties to even).
void WritePathPointNode(pugi::xml_node CommandNode, const TPointF& Point);

}  // namespace zv
