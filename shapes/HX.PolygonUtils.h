// Geometry routines the shape code shares: flattening a path into a
// polygon, point-in-polygon (even-odd) and distance to the outline for the
// hit tests of fills and strokes, polygon and rectangle overlap and
// containment, line intersection, segment clipping, rotated rectangles and
// transforming polygon sets. Free functions without state.
//
// Polygons hold sub-polygons separated by PolygonPointBreak; a sub-polygon
// is closed only when its last point repeats its first, and no routine here
// adds a closing edge. Two values "equal within 1E-4" use SameValueF with
// that epsilon.
#pragma once

#include <cstdint>
#include <vector>

#include "HX.Shape.FMX.Path.h"

namespace zv {

// One polygon per filled path of a shape.
using ThxPolygons = std::vector<TPolygon>;

// Outcode bits of a point against a rectangle (y grows downward).
enum : uint32_t { ocLeft = 1, ocRight = 2, ocBottom = 4, ocTop = 8 };

// The path flattened with flatness 10.
TPolygon PathToPolygon(const TPathData& Path);
// Even-odd, crossings counted toward +x; false for fewer than 3 points.
bool PtInPolygon(const TPointF& Pt, const TPolygon& Polygon);
// Distance starts at 65535 and Nearest at (0, 0); the first of several
// equally near segments wins.
void PointToPolygonDistance(const TPointF& Pt, const TPolygon& Polygon, float& Distance, TPointF& Nearest);
bool PolygonIntersectsRect(const TRectF& Rect, const TPolygon& Polygon);
bool RectInPolygon(const TPolygon& Polygon, const TRectF& Rect);
// The infinite lines through A1, A2 and B1, B2; false when parallel.
bool LineIntersection(const TPointF& A1, const TPointF& A2, const TPointF& B1, const TPointF& B2, TPointF& Pt);
uint32_t RectOutCode(const TPointF& Pt, const TRectF& Rect);
// Cohen-Sutherland: on true P1 and P2 hold the part inside the rectangle.
bool SegmentIntersectsRect(TPointF& P1, TPointF& P2, const TRectF& Rect);
// Corners top left, top right, bottom right, bottom left, then top left again.
void RotatedRectToPolygon(const TRectF& Rect, const TPointF& Center, TPolygon& Polygon, float AngleDegrees);
bool RectIntersectsRotatedRect(const TRectF& Rect, const TRectF& RotRect, const TPointF& Center, float AngleDegrees);
bool RectIntersectsRotatedRectAtCenter(const TRectF& Rect, const TRectF& RotRect, float AngleDegrees);
// Break points are copied, every other point multiplied by the matrix.
ThxPolygons TransformPolygons(const ThxPolygons& Polygons, const TMatrix& Matrix);

}  // namespace zv
