/*
 * Answers geometric questions about flattened shapes: whether a point or rectangle lies in or
 * touches a polygon, how far a point is from its outline, and where lines cross. A polygon is a
 * flat point list in which break markers separate sub-polygons, so the loops here step over
 * breaks. The rectangle tests combine one corner's point-in-polygon result with a walk over the
 * edges, each edge being clipped against the rectangle. Rotated rectangles are turned into closed
 * polygons first and then take the same path.
 */
#include "HX.PolygonUtils.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zv {

namespace {

// Shared tolerance: it skips nearly level edges in the point test and lets a point barely outside
// a rectangle's side count as on it.
constexpr float kEqualEpsilon = 1e-4f;

bool Near(float a, float b) { return SameValueF(a, b, kEqualEpsilon); }

// Walks the edges of every sub-polygon (a break ends one without an edge);
// stops and answers true as soon as Test does.
template <class Test>
bool AnyEdge(const TPolygon& polygon, Test test) {
  bool have_start = false;
  TPointF previous;
  for (const TPointF& p : polygon) {
    if (IsPolygonBreak(p)) {
      have_start = false;
      continue;
    }
    // The edge from the last point back to the first is not walked, so an outline has to repeat
    // its first point to have its closing side tested.
    if (have_start && test(previous, p)) return true;
    previous = p;
    have_start = true;
  }
  return false;
}

bool EdgeTouchesRect(const TRectF& rect, const TPointF& a, const TPointF& b) {
  if (rect.Contains(b)) return true;
  // Clipping moves its end points, so it gets copies and the polygon stays untouched.
  TPointF p1 = a, p2 = b;
  return SegmentIntersectsRect(p1, p2, rect);
}

}  // namespace

TPolygon PathToPolygon(const TPathData& Path) {
  TPolygon polygon;
  Path.FlattenToPolygon(polygon, 10);
  return polygon;
}

// Even-odd test: counts the edges crossed by a ray going right from Pt. In the square
// (0,0)-(10,10), the point (5,5) crosses only the side at X 10, so it is inside.
bool PtInPolygon(const TPointF& Pt, const TPolygon& Polygon) {
  const size_t n = Polygon.size();
  if (n < 3) return false;
  bool inside = false;
  for (size_t i = 0; i < n; ++i) {
    const TPointF& p1 = Polygon[i];
    const TPointF& p2 = Polygon[(i + 1) % n];
    if (IsPolygonBreak(p1) || IsPolygonBreak(p2)) continue;
    // The lower Y bound is exclusive and the upper inclusive, so a ray through a vertex shared by
    // two edges does not count it twice. Level edges are skipped, which also keeps the division
    // below away from zero.
    if (Pt.Y > std::min(p1.Y, p2.Y) && Pt.Y <= std::max(p1.Y, p2.Y) && Pt.X <= std::max(p1.X, p2.X) &&
        !Near(p1.Y, p2.Y)) {
      if (Near(p1.X, p2.X)) {
        inside = !inside;
      } else {
        const float x_cross = (Pt.Y - p1.Y) * (p2.X - p1.X) / (p2.Y - p1.Y) + p1.X;
        if (Pt.X <= x_cross) inside = !inside;
      }
    }
  }
  return inside;
}

void PointToPolygonDistance(const TPointF& Pt, const TPolygon& Polygon, float& Distance, TPointF& Nearest) {
  // Distance stays 65535 and Nearest the default point when no edge lies closer, as with an empty
  // polygon.
  Distance = 65535;
  Nearest = {};
  for (size_t i = 1; i < Polygon.size(); ++i) {
    const TPointF& a = Polygon[i - 1];
    const TPointF& b = Polygon[i];
    if (IsPolygonBreak(a) || IsPolygonBreak(b)) continue;
    float e;
    if (a.X == b.X) {
      e = std::fabs(Pt.X - a.X);
    } else {
      // Distance to the line through a and b.
      const float dx = b.X - a.X, dy = b.Y - a.Y;
      e = std::fabs(dy * Pt.X - dx * Pt.Y + b.X * a.Y - b.Y * a.X) / std::sqrt(dx * dx + dy * dy);
    }
    const float l2 = (b.X - a.X) * (b.X - a.X) + (b.Y - a.Y) * (b.Y - a.Y);
    const float m = (Pt.X - a.X) * (Pt.X - a.X) + (Pt.Y - a.Y) * (Pt.Y - a.Y);
    const float h = (Pt.X - b.X) * (Pt.X - b.X) + (Pt.Y - b.Y) * (Pt.Y - b.Y);
    float t;
    // True when the foot of the perpendicular falls between a and b. For (0,0)-(10,0) and Pt
    // (3,4), e is 4 and 100 >= 25 + 65 - 32, so t is 0.3 and Nearest is (3,0). For Pt (13,4), 100
    // < 185 + 25 - 32, so the end b is taken at distance 5.
    if (l2 >= m + h - 2 * e * e) {
      t = l2 > 0 ? std::sqrt(std::max(m - e * e, 0.0f)) / std::sqrt(l2) : 0;
    } else {
      e = std::sqrt(std::min(m, h));
      t = h > m ? 0 : 1;
    }
    if (e < Distance) {
      Distance = e;
      Nearest = a - (a - b) * t;
    }
  }
}

namespace {

bool Finite(const TPointF& P) { return std::isfinite(P.X) && std::isfinite(P.Y); }

}  // namespace

bool PolygonIntersectsRect(const TRectF& Rect, const TPolygon& Polygon) {
  // A coordinate that is not a number compares false both ways and would
  // count as inside every edge: such a shape touches nothing.
  if (!Finite(Rect.TopLeft()) || !Finite(Rect.BottomRight()) ||
      !std::all_of(Polygon.begin(), Polygon.end(), Finite))
    return false;
  // If no edge touches the rectangle, it lies wholly inside or wholly outside, so one corner
  // decides for all of it.
  if (PtInPolygon(Rect.TopLeft(), Polygon)) return true;
  return AnyEdge(Polygon, [&](const TPointF& a, const TPointF& b) { return EdgeTouchesRect(Rect, a, b); });
}

// Strict containment: a polygon edge that merely touches the rectangle's border makes the answer
// false.
bool RectInPolygon(const TPolygon& Polygon, const TRectF& Rect) {
  if (!PtInPolygon(Rect.TopLeft(), Polygon)) return false;
  return !AnyEdge(Polygon, [&](const TPointF& a, const TPointF& b) { return EdgeTouchesRect(Rect, a, b); });
}

bool LineIntersection(const TPointF& A1, const TPointF& A2, const TPointF& B1, const TPointF& B2,
                      TPointF& Pt) {
  const float ady = A2.Y - A1.Y, adx = A1.X - A2.X;
  const float bdy = B2.Y - B1.Y, bdx = B1.X - B2.X;
  const float d = ady * bdx - bdy * adx;
  // Parallel or coinciding lines give no point, and Pt keeps its old value. The lines are endless,
  // so Pt may lie beyond the given points.
  if (d == 0) return false;
  const float ca = A1.Y * A2.X - A2.Y * A1.X;
  const float cb = B1.Y * B2.X - B2.Y * B1.X;
  Pt = {(adx * cb - bdx * ca) / d, (bdy * ca - ady * cb) / d};
  return true;
}

uint32_t RectOutCode(const TPointF& Pt, const TRectF& Rect) {
  uint32_t code = 0;
  if (Pt.X < Rect.Left && !Near(Pt.X, Rect.Left))
    code |= ocLeft;
  else if (Pt.X > Rect.Right && !Near(Pt.X, Rect.Right))
    code |= ocRight;
  if (Pt.Y < Rect.Top && !Near(Pt.Y, Rect.Top))
    code |= ocTop;
  else if (Pt.Y > Rect.Bottom && !Near(Pt.Y, Rect.Bottom))
    code |= ocBottom;
  return code;
}

bool SegmentIntersectsRect(TPointF& P1, TPointF& P2, const TRectF& Rect) {
  uint32_t code1 = RectOutCode(P1, Rect), code2 = RectOutCode(P2, Rect);
  // Each pass clears at least one outside bit for good, so four passes per end suffice.
  for (int pass = 0; pass < 16; ++pass) {
    if ((code1 | code2) == 0) return true;
    // Both ends lie beyond the same side, so nothing between them can reach the rectangle. Past
    // this check the ends differ along the axis being clipped, so the divisions below are not by
    // zero.
    if ((code1 & code2) != 0) return false;
    const bool first = code1 != 0;
    const uint32_t code = first ? code1 : code2;
    TPointF moved;
    if (code & ocBottom) {
      moved = {P1.X + (P2.X - P1.X) * (Rect.Bottom - P1.Y) / (P2.Y - P1.Y), Rect.Bottom};
    } else if (code & ocTop) {
      moved = {P1.X + (P2.X - P1.X) * (Rect.Top - P1.Y) / (P2.Y - P1.Y), Rect.Top};
    } else if (code & ocRight) {
      // With a rectangle (0,0)-(10,10), the segment (-5,0)-(5,10) has its first end moved by the
      // left-side case to (0,5), and the next pass accepts it.
      moved = {Rect.Right, P1.Y + (P2.Y - P1.Y) * (Rect.Right - P1.X) / (P2.X - P1.X)};
    } else {
      moved = {Rect.Left, P1.Y + (P2.Y - P1.Y) * (Rect.Left - P1.X) / (P2.X - P1.X)};
    }
    if (first) {
      P1 = moved;
      code1 = RectOutCode(P1, Rect);
    } else {
      P2 = moved;
      code2 = RectOutCode(P2, Rect);
    }
  }
  return false;
}

void RotatedRectToPolygon(const TRectF& Rect, const TPointF& Center, TPolygon& Polygon, float AngleDegrees) {
  // Points multiply from the left, so the factors apply in reading order: centre to origin,
  // rotate, move back.
  const TMatrix m = TMatrix::CreateTranslation(-Center.X, -Center.Y) *
                    TMatrix::CreateRotation(AngleDegrees * std::numbers::pi_v<float> / 180) *
                    TMatrix::CreateTranslation(Center.X, Center.Y);
  Polygon = {TPointF(Rect.Left, Rect.Top) * m, TPointF(Rect.Right, Rect.Top) * m,
             TPointF(Rect.Right, Rect.Bottom) * m, TPointF(Rect.Left, Rect.Bottom) * m};
  // Closes the outline so that the edge walk also tests the left side.
  Polygon.push_back(Polygon.front());
}

bool RectIntersectsRotatedRect(const TRectF& Rect, const TRectF& RotRect, const TPointF& Center,
                               float AngleDegrees) {
  TPolygon polygon;
  RotatedRectToPolygon(RotRect, Center, polygon, AngleDegrees);
  return PolygonIntersectsRect(Rect, polygon);
}

bool RectIntersectsRotatedRectAtCenter(const TRectF& Rect, const TRectF& RotRect, float AngleDegrees) {
  const TPointF center{(RotRect.Left + RotRect.Right) / 2, (RotRect.Top + RotRect.Bottom) / 2};
  return RectIntersectsRotatedRect(Rect, RotRect, center, AngleDegrees);
}

ThxPolygons TransformPolygons(const ThxPolygons& Polygons, const TMatrix& Matrix) {
  ThxPolygons result(Polygons.size());
  for (size_t i = 0; i < Polygons.size(); ++i) {
    result[i].reserve(Polygons[i].size());
    // Breaks are copied unchanged, since a transformed marker might no longer be recognised as
    // one.
    for (const TPointF& p : Polygons[i]) result[i].push_back(IsPolygonBreak(p) ? p : p * Matrix);
  }
  return result;
}

}  // namespace zv
