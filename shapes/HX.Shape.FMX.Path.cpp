/*
 * Keeps an outline as one flat list of tagged points and cuts it into polygons of straight pieces,
 * together with the row-vector matrix and rectangle arithmetic the shapes need. The append methods
 * grow the list and remember where the current figure began; ClosePath stores that start in its
 * own entry, and FlattenToPolygon tracks current point and start afresh while it walks the list. A
 * line or curve does not store where it begins, so a figure has to open with a move-to and the
 * order of the entries carries meaning.
 */
#include "HX.Shape.FMX.Path.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "HX.SysUtils.h"

namespace zv {

namespace {

constexpr float kEllipseKappa = 0.5522847498f;  // 4/3 (sqrt 2 - 1): a quarter circle as one cubic

TPointF CubicPoint(const TPointF& p0, const TPointF& p1, const TPointF& p2, const TPointF& p3, float t) {
  const float u = 1 - t;
  const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
  return {a * p0.X + b * p1.X + c * p2.X + d * p3.X, a * p0.Y + b * p1.Y + c * p2.Y + d * p3.Y};
}

}  // namespace

const TPathPoint& TPathData::Points(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FPoints[static_cast<size_t>(Index)];
}

void TPathData::Clear() {
  FPoints.clear();
  FStartPoint = {};
}

void TPathData::MoveTo(const TPointF& P) {
  FPoints.push_back({TPathPointKind::MoveTo, P});
  FStartPoint = P;
}

void TPathData::LineTo(const TPointF& P) { FPoints.push_back({TPathPointKind::LineTo, P}); }

void TPathData::CurveTo(const TPointF& ControlPoint1, const TPointF& ControlPoint2, const TPointF& EndPoint) {
  FPoints.push_back({TPathPointKind::CurveTo, ControlPoint1});
  FPoints.push_back({TPathPointKind::CurveTo, ControlPoint2});
  FPoints.push_back({TPathPointKind::CurveTo, EndPoint});
}

void TPathData::ClosePath() {
  if (FPoints.empty()) return;
  FPoints.push_back({TPathPointKind::Close, FStartPoint});
}

void TPathData::AddEllipse(const TRectF& R) {
  // For the rectangle (0, 0, 200, 100) the centre is (100, 50) and the radii are 100 and 50, so kx
  // is about 55.2 and ky about 27.6. The first curve then runs from (200, 50) to (100, 100) with
  // the control points (200, 77.6) and (155.2, 100).
  const float cx = (R.Left + R.Right) / 2, cy = (R.Top + R.Bottom) / 2;
  const float rx = R.Width() / 2, ry = R.Height() / 2;
  const float kx = rx * kEllipseKappa, ky = ry * kEllipseKappa;
  MoveTo({cx + rx, cy});
  CurveTo({cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry});
  CurveTo({cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy});
  CurveTo({cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry});
  CurveTo({cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy});
  ClosePath();
}

void TPathData::AddRectangle(const TRectF& R) {
  MoveTo({R.Left, R.Top});
  LineTo({R.Right, R.Top});
  LineTo({R.Right, R.Bottom});
  LineTo({R.Left, R.Bottom});
  ClosePath();
}

void TPathData::AddPath(const TPathData& Path) {
  FPoints.insert(FPoints.end(), Path.FPoints.begin(), Path.FPoints.end());
  // A later ClosePath has to return to the last figure of the appended path. An empty path brings
  // no figure, so the start stays as it was.
  if (!Path.FPoints.empty()) FStartPoint = Path.FStartPoint;
}

TPointF TPathData::LastPoint() const { return FPoints.empty() ? TPointF() : FPoints.back().Point; }

void TPathData::Transform(const TMatrix& M) {
  for (TPathPoint& p : FPoints) p.Point = p.Point * M;
  // The start moves along with the points; otherwise a ClosePath after the transformation would
  // lead back to the old position.
  FStartPoint = FStartPoint * M;
}

void TPathData::Translate(float DX, float DY) { Transform(TMatrix::CreateTranslation(DX, DY)); }

TRectF TPathData::GetBounds() const {
  bool first = true;
  TRectF r;
  for (const TPathPoint& p : FPoints) {
    if (p.Kind == TPathPointKind::Close) continue;
    // The first point seeds the rectangle. Widening from the default rectangle instead would pull
    // (0, 0) into the bounds of every path.
    if (first) {
      r = {p.Point.X, p.Point.Y, p.Point.X, p.Point.Y};
      first = false;
      continue;
    }
    r.Left = std::min(r.Left, p.Point.X);
    r.Top = std::min(r.Top, p.Point.Y);
    r.Right = std::max(r.Right, p.Point.X);
    r.Bottom = std::max(r.Bottom, p.Point.Y);
  }
  return r;
}

void TPathData::FlattenToPolygon(TPolygon& Polygon, float Flatness) const {
  Polygon.clear();
  // The lower limit keeps the division by Flatness below away from zero and limits how many pieces
  // a curve can produce.
  Flatness = std::max(Flatness, 0.05f);
  TPointF current, start;
  auto add = [&](const TPointF& p) { Polygon.push_back(p); };
  for (size_t i = 0; i < FPoints.size(); ++i) {
    const TPathPoint& entry = FPoints[i];
    switch (entry.Kind) {
      case TPathPointKind::MoveTo:
        // A closed figure has already ended with a break, so one is added only when the figure
        // before was left open. This way two breaks never follow each other.
        if (!Polygon.empty() && !IsPolygonBreak(Polygon.back())) add(PolygonPointBreak);
        add(entry.Point);
        current = start = entry.Point;
        break;
      case TPathPointKind::LineTo:
        add(entry.Point);
        current = entry.Point;
        break;
      case TPathPointKind::CurveTo: {
        // A curve needs two more entries after this one; a list that ends inside a curve raises
        // instead of reading past the end.
        if (i + 2 >= FPoints.size())
          throw EListError("List index out of bounds (" + std::to_string(FPoints.size()) + ")");
        const TPointF p1 = entry.Point, p2 = FPoints[i + 1].Point, p3 = FPoints[i + 2].Point;
        // The mean of chord and control polygon is close to the curve's length.
        const float length =
            (PointDistance(current, p3) + PointDistance(current, p1) + PointDistance(p1, p2) +
             PointDistance(p2, p3)) /
            2;
        // Clamped before the conversion: a far or infinite point (or a NaN)
        // gives a length no int holds.
        const float wanted = std::ceil(length / Flatness);
        // With a chord of 100 and a control polygon of 120 the length is 110, and a Flatness of
        // 0.25 gives 440 pieces. A NaN would pass through the clamp, so it is caught first and the
        // curve becomes a single line to its end.
        const int pieces = std::isnan(wanted) ? 1 : static_cast<int>(std::clamp(wanted, 1.0f, 10000.0f));
        // The loop stops one short of the end and p3 is added as stored, so the next entry
        // continues from the exact point and not from a rounded one.
        for (int k = 1; k < pieces; ++k) add(CubicPoint(current, p1, p2, p3, static_cast<float>(k) / pieces));
        add(p3);
        current = p3;
        i += 2;
        break;
      }
      case TPathPointKind::Close:
        add(start);
        add(PolygonPointBreak);
        current = start;
        break;
    }
  }
}

float MatrixDeterminant(const TMatrix& M) {
  const auto& m = M.m;
  return m[0][0] * (m[1][1] * m[2][2] - m[2][1] * m[1][2]) - m[0][1] * (m[1][0] * m[2][2] - m[2][0] * m[1][2]) +
         m[0][2] * (m[1][0] * m[2][1] - m[2][0] * m[1][1]);
}

TMatrix MatrixInverse(const TMatrix& M) {
  const double det = MatrixDeterminant(M);
  // A singular matrix has no inverse, for example a scaling by (0, 5). The identity returned here
  // looks like any other result, so a caller that must tell the two apart has to test the
  // determinant itself.
  if (std::fabs(det) < 1e-40) return TMatrix::Identity();
  const auto& m = M.m;
  TMatrix r;
  // The adjugate divided by the determinant.
  r.m[0][0] = static_cast<float>((m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det);
  r.m[0][1] = static_cast<float>((m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det);
  r.m[0][2] = static_cast<float>((m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det);
  r.m[1][0] = static_cast<float>((m[1][2] * m[2][0] - m[1][0] * m[2][2]) / det);
  r.m[1][1] = static_cast<float>((m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det);
  r.m[1][2] = static_cast<float>((m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det);
  r.m[2][0] = static_cast<float>((m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det);
  r.m[2][1] = static_cast<float>((m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det);
  r.m[2][2] = static_cast<float>((m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det);
  return r;
}

// With row vectors the translation sits in the third row. Without it the matrix maps distances and
// directions, and (0, 0) stays in place.
TMatrix MatrixWithoutTranslation(const TMatrix& M) {
  TMatrix r = M;
  r.m[2][0] = 0;
  r.m[2][1] = 0;
  return r;
}

float PointDistance(const TPointF& A, const TPointF& B) { return std::hypot(B.X - A.X, B.Y - A.Y); }

TPointF MatrixScale(const TMatrix& M) {
  // The image of the origin is the reference for both lengths, which takes the translation out.
  // Lengths carry no sign, so a mirroring scale of (-2, 3) is reported as (2, 3).
  const TPointF o = TPointF(0, 0) * M;
  return {PointDistance(o, TPointF(1, 0) * M), PointDistance(o, TPointF(0, 1) * M)};
}

void MatrixMapXY(const TMatrix& M, float& X, float& Y) {
  const TPointF p = TPointF(X, Y) * M;
  X = p.X;
  Y = p.Y;
}

void MatrixScaleXY(const TMatrix& M, float& X, float& Y) {
  const TPointF s = MatrixScale(M);
  X *= s.X;
  Y *= s.Y;
}

bool MatrixEqualsIdentity(const TMatrix& M) {
  const TMatrix identity;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (std::fabs(M.m[i][j] - identity.m[i][j]) > 1e-5f) return false;
  return true;
}

// The comparisons are negated on purpose: a NaN edge fails both of them and so makes the rectangle
// count as empty.
bool RectIsEmptyF(const TRectF& R) { return !(R.Right > R.Left) || !(R.Bottom > R.Top); }

// Empty rectangles are not ignored: (0, 0, 0, 0) joined with (10, 10, 20, 20) gives (0, 0, 20,
// 20).
TRectF UnionRectF(const TRectF& A, const TRectF& B) {
  return {std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right), std::max(A.Bottom, B.Bottom)};
}

TRectF InflateRectF(const TRectF& R, float DX, float DY) { return {R.Left - DX, R.Top - DY, R.Right + DX, R.Bottom + DY}; }

bool PtInRectF(const TRectF& R, const TPointF& P) { return R.Contains(P); }

// The comparisons are strict, so rectangles that only share an edge do not intersect, and one
// without width or height intersects nothing, even when it lies inside the other.
bool IntersectRectF(const TRectF& A, const TRectF& B) {
  return std::max(A.Left, B.Left) < std::min(A.Right, B.Right) && std::max(A.Top, B.Top) < std::min(A.Bottom, B.Bottom);
}

TRectF NormalizeRectF(const TRectF& R) {
  return {std::min(R.Left, R.Right), std::min(R.Top, R.Bottom), std::max(R.Left, R.Right), std::max(R.Top, R.Bottom)};
}

}  // namespace zv
