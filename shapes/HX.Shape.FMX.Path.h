// Our stand-in for the 2D vector types of FireMonkey that the shape code is
// written against: the path (move, line, cubic curve and close entries), the
// polygon with its break point between sub-polygons, and the few matrix
// operations the platform adds to foundation's row-vector TMatrix.
//
// Guarantees, kept as the shape code relies on them:
// - A cubic curve occupies three consecutive curve-to entries (first control
//   point, second control point, end point); a close entry carries the point
//   of the figure's move-to, so the path's last point after a close is the
//   figure's start.
// - Flattening starts every new figure after a break point and ends every
//   closed figure with its first point followed by a break point; curves are
//   cut into straight pieces of about Flatness units.
// - The inverse of a matrix whose determinant is below 1E-40 in magnitude is
//   the identity.
// Nothing here is thread-safe on a shared object; separate objects may be
// used on separate threads.
#pragma once

#include <cstdint>
#include <vector>

#include "HX.Geometry.h"

namespace zv {

// A polygon: its points, with sub-polygons separated by PolygonPointBreak.
using TPolygon = std::vector<TPointF>;
inline constexpr TPointF PolygonPointBreak{16777215.0f, 16777215.0f};
// Exact comparison: a break point is never a fuzzy match.
inline bool IsPolygonBreak(const TPointF& p) { return p.X == PolygonPointBreak.X && p.Y == PolygonPointBreak.Y; }

enum class TPathPointKind : uint8_t { MoveTo, LineTo, CurveTo, Close };

struct TPathPoint {
  TPathPointKind Kind = TPathPointKind::MoveTo;
  TPointF Point;
};

class TPathData {
 public:
  int Count() const { return static_cast<int>(FPoints.size()); }
  bool IsEmpty() const { return FPoints.empty(); }
  // Index outside 0..Count-1 raises EListError "List index out of bounds (%d)".
  const TPathPoint& Points(int Index) const;
  const std::vector<TPathPoint>& PointList() const { return FPoints; }

  void Clear();
  void MoveTo(const TPointF& P);
  void LineTo(const TPointF& P);
  void CurveTo(const TPointF& ControlPoint1, const TPointF& ControlPoint2, const TPointF& EndPoint);
  // Nothing on an empty path.
  void ClosePath();
  // Four curves from the middle of the right edge, clockwise on a y-down device.
  void AddEllipse(const TRectF& R);
  void AddRectangle(const TRectF& R);
  void AddPath(const TPathData& Path);

  // The point of the last entry; (0, 0) for an empty path.
  TPointF LastPoint() const;
  // Every point, control points included, multiplied by M.
  void Transform(const TMatrix& M);
  void Translate(float DX, float DY);
  // All points except close entries, control points included; (0, 0, 0, 0) when empty.
  TRectF GetBounds() const;
  // Flatness below 0.05 is taken as 0.05.
  void FlattenToPolygon(TPolygon& Polygon, float Flatness) const;

 private:
  std::vector<TPathPoint> FPoints;
  TPointF FStartPoint;
};

// The platform's matrix helpers over foundation's TMatrix.
float MatrixDeterminant(const TMatrix& M);
TMatrix MatrixInverse(const TMatrix& M);
// The matrix with its translation row (m31, m32) set to zero.
TMatrix MatrixWithoutTranslation(const TMatrix& M);
// (|(1,0)M - (0,0)M|, |(0,1)M - (0,0)M|).
TPointF MatrixScale(const TMatrix& M);
// (X, Y) mapped through M, in place.
void MatrixMapXY(const TMatrix& M, float& X, float& Y);
// (X, Y) multiplied by the scale of M, in place.
void MatrixScaleXY(const TMatrix& M, float& X, float& Y);
// Every element equal within 1E-5.
bool MatrixEqualsIdentity(const TMatrix& M);

// The straight-line distance between two points.
float PointDistance(const TPointF& A, const TPointF& B);

// Rectangle helpers of the platform.
bool RectIsEmptyF(const TRectF& R);  // width or height not above 0
TRectF UnionRectF(const TRectF& A, const TRectF& B);
TRectF InflateRectF(const TRectF& R, float DX, float DY);
// Left and top edges inside, right and bottom edges outside.
bool PtInRectF(const TRectF& R, const TPointF& P);
bool IntersectRectF(const TRectF& A, const TRectF& B);
// The rectangle with Left <= Right and Top <= Bottom.
TRectF NormalizeRectF(const TRectF& R);

}  // namespace zv
