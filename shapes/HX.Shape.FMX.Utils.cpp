/*
 * Measures paths, builds elliptical arcs from cubic curves and writes a path out as DrawingML path
 * commands. For an arc, PathArcTo derives the ellipse from the path's last point and maps both
 * ends onto a unit circle, AddArcCurves cuts the sweep into pieces, and ArcSegmentToBezier
 * computes each piece before the matrix maps it back onto the ellipse. Nothing is kept between
 * calls, but the arc functions append to the path they are given, so the result depends on where
 * that path stands.
 */
#include "HX.Shape.FMX.Utils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include "HX.Shape.XMLNS.h"
#include "HX.SysUtils.h"

namespace zv {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2 * kPi;
// Start and end angles this close make a full turn in AddArcCurves.
constexpr float kFullTurnTolerance = 0.001f;

void Widen(TRectF& bounds, bool& first, const TPointF& p) {
  if (first) {
    bounds = {p.X, p.Y, p.X, p.Y};
    first = false;
    return;
  }
  if (p.X < bounds.Left) bounds.Left = p.X;
  if (p.X > bounds.Right) bounds.Right = p.X;
  if (p.Y < bounds.Top) bounds.Top = p.Y;
  if (p.Y > bounds.Bottom) bounds.Bottom = p.Y;
}

// The curve's partner entries; a torn curve is a malformed path.
const TPathPoint& CurvePartner(const TPathData& path, int index) { return path.Points(index); }

}  // namespace

// A cubic curve lies within the hull of its four points, so the bounds with control points can be
// larger than the curve but do not cut it off. The other mode evaluates each curve 5000 times and
// costs accordingly.
void GetPathDataBounds(const TPathData& Path, bool WithControlPoints, TRectF& Bounds) {
  Bounds = TRectF();
  bool first = true;
  if (WithControlPoints) {
    for (const TPathPoint& p : Path.PointList())
      if (p.Kind != TPathPointKind::Close) Widen(Bounds, first, p.Point);
    return;
  }
  TPointF current;
  for (int i = 0; i < Path.Count(); ++i) {
    const TPathPoint& p = Path.Points(i);
    switch (p.Kind) {
      case TPathPointKind::MoveTo:
      case TPathPointKind::LineTo:
        Widen(Bounds, first, p.Point);
        current = p.Point;
        break;
      case TPathPointKind::CurveTo: {
        const TPointF p0 = current, p1 = p.Point, p2 = CurvePartner(Path, i + 1).Point,
                      p3 = CurvePartner(Path, i + 2).Point;
        // Power form of the curve: p0 + c t + b t^2 + a t^3. For the x values 0, 0, 10, 10 this
        // gives c = 0, b = 30 and a = -20, so x is 7.5 - 2.5 = 5 at t = 0.5.
        const float cx = 3 * (p1.X - p0.X), bx = 3 * (p2.X - p1.X) - cx, ax = p3.X - p0.X - cx - bx;
        const float cy = 3 * (p1.Y - p0.Y), by = 3 * (p2.Y - p1.Y) - cy, ay = p3.Y - p0.Y - cy - by;
        for (int k = 0; k < 5000; ++k) {
          const float t = static_cast<float>(k) * 0.0002f;
          const float t2 = t * t, t3 = t2 * t;
          Widen(Bounds, first, {p0.X + (cx * t + bx * t2 + ax * t3), p0.Y + (cy * t + by * t2 + ay * t3)});
        }
        current = p3;
        i += 2;
        break;
      }
      case TPathPointKind::Close:
        break;
    }
  }
}

TPointF GetLastMoveToPoint(const TPathData& Path) {
  for (int i = Path.Count() - 1; i >= 0; --i)
    if (Path.Points(i).Kind == TPathPointKind::MoveTo) return Path.Points(i).Point;
  return {};
}

void ArcSegmentToBezier(TArcSegment& Segment, float Radius, float StartAngle, float EndAngle) {
  // The arc is first built symmetric to the x axis, from -f to +f, and the control points are then
  // turned by the middle angle. Only the first control point has to be computed that way; the
  // second is its mirror image.
  const float f = (EndAngle - StartAngle) / 2;
  const float ax = Radius * std::cos(f), ay = -Radius * std::sin(f);
  const float bx = ax, by = -ay;
  const float q1 = ax * ax + ay * ay;
  const float q2 = q1 + ax * bx + ay * by;
  // For a quarter circle of radius 1, q1 and q2 are both 1 and the divisor is 1, so k is about
  // 0.5523. The divisor is Radius^2 * sin(EndAngle - StartAngle): it vanishes for a zero radius,
  // equal angles or a half turn, so callers must pass shorter, real arcs.
  const float k = 4.0f / 3.0f * (std::sqrt(2 * q1 * q2) - q2) / (ax * by - ay * bx);
  const float c1x = ax - k * ay, c1y = ay + k * ax;
  const float c2x = c1x, c2y = -c1y;
  const float turn = StartAngle + f;
  const float cs = std::cos(turn), sn = std::sin(turn);
  Segment[0] = {Radius * std::cos(StartAngle), Radius * std::sin(StartAngle)};
  Segment[1] = {c1x * cs - c1y * sn, c1x * sn + c1y * cs};
  Segment[2] = {c2x * cs - c2y * sn, c2x * sn + c2y * cs};
  Segment[3] = {Radius * std::cos(EndAngle), Radius * std::sin(EndAngle)};
}

void TransformArcSegment(TArcSegment& Segment, const TMatrix& Matrix) {
  for (TPointF& p : Segment) p = p * Matrix;
}

void AddArcCurves(TPathData& Path, bool Positive, const TMatrix& Matrix, float Radius, float StartAngle,
                  float EndAngle) {
  float sweep, direction;
  if (std::fabs(StartAngle - EndAngle) <= kFullTurnTolerance) {
    sweep = kTwoPi;
    direction = 1;
  } else if (Positive) {
    // One added turn makes the sweep positive: from 270 to 0 degrees the end becomes 360 and the
    // sweep 90. The negative branch raises the start in the same way, so both expect angles within
    // one turn of each other.
    if (StartAngle > EndAngle) EndAngle += kTwoPi;
    sweep = EndAngle - StartAngle;
    direction = 1;
  } else {
    if (EndAngle > StartAngle) StartAngle += kTwoPi;
    sweep = StartAngle - EndAngle;
    direction = -1;
  }
  // A sweep of 200 degrees is 2.22 quarters and gives two curves of 100 degrees. The lower limit
  // of 1 keeps a short arc from dividing by zero.
  const int n = static_cast<int>(std::clamp<int64_t>(Round(sweep / (kPi / 2)), 1, 4));
  const float step = sweep / static_cast<float>(n);
  float a = StartAngle;
  for (int i = 0; i < n; ++i) {
    const float b = a + direction * step;
    TArcSegment segment;
    ArcSegmentToBezier(segment, Radius, a, b);
    TransformArcSegment(segment, Matrix);
    Path.CurveTo(segment[1], segment[2], segment[3]);
    a = b;
  }
}

void PathArcTo(TPathData& Path, float WidthRadius, float HeightRadius, float StartRadians, float SwingRadians) {
  if (Path.IsEmpty()) return;
  // A zero swing leaves the end on the start; ECMA-376 draws nothing there,
  // where the curve routine would read it as a full turn.
  if (SwingRadians == 0) return;
  const TPointF p = Path.LastPoint();
  const bool positive = SwingRadians >= 0;
  // The given angles are those seen from the centre, while the cosine and sine terms below need
  // the ellipse's parameter. With radii 200 and 100, 45 degrees becomes atan2(200, 100), about
  // 63.4 degrees, and the point (89.4, 89.4) does lie at 45 degrees.
  const float t1 = std::atan2(WidthRadius * std::sin(StartRadians), HeightRadius * std::cos(StartRadians));
  const float end_angle = StartRadians + SwingRadians;
  const float t2 = std::atan2(WidthRadius * std::sin(end_angle), HeightRadius * std::cos(end_angle));
  // The last point lies on the ellipse at t1, so subtracting its offset gives the centre, and one
  // more radius the left and top edges.
  const float left = p.X - WidthRadius * std::cos(t1) - WidthRadius;
  const float top = p.Y - HeightRadius * std::sin(t1) - HeightRadius;
  const TPointF m{left + WidthRadius, top + HeightRadius};
  const TPointF e{p.X - WidthRadius * (std::cos(t1) - std::cos(t2)),
                  p.Y - HeightRadius * (std::sin(t1) - std::sin(t2))};
  const TMatrix s = TMatrix::CreateScaling(WidthRadius, HeightRadius);
  // Dividing by the radii turns the ellipse into a unit circle. For a zero radius MatrixInverse
  // falls back to the identity.
  const TMatrix to_unit = MatrixInverse(s);
  const TPointF mu = m * to_unit, pu = p * to_unit, eu = e * to_unit;
  auto angle_of = [&](const TPointF& q) {
    float a = std::atan2(q.Y - mu.Y, q.X - mu.X);
    // atan2 returns -pi to pi; moving both angles to the range from 0 to a full turn is what lets
    // AddArcCurves manage with a single added turn.
    if (a < 0) a += kTwoPi;
    return a;
  };
  const float a = angle_of(pu), b = angle_of(eu);
  // Ends that close would be read as a full turn. For a swing of less than
  // half a turn that is a sliver (a tiny swing, or a flat ellipse seen near
  // its ends), drawn as its chord instead of as the whole ellipse.
  if (std::fabs(a - b) <= kFullTurnTolerance && std::fabs(SwingRadians) < kPi) {
    Path.LineTo(e);
    return;
  }
  // Row vectors apply the left matrix first: the unit arc is scaled to the radii and then moved to
  // the centre.
  AddArcCurves(Path, positive, s * TMatrix::CreateTranslation(m.X, m.Y), 1, a, b);
}

void WritePathToDrawingML(const TPathData& Path, pugi::xml_node PathNode) {
  for (int i = 0; i < Path.Count(); ++i) {
    const TPathPoint& p = Path.Points(i);
    switch (p.Kind) {
      case TPathPointKind::MoveTo:
        WritePathPointNode(AddDrawingMLChild(PathNode, "moveTo"), p.Point);
        break;
      case TPathPointKind::LineTo:
        WritePathPointNode(AddDrawingMLChild(PathNode, "lnTo"), p.Point);
        break;
      case TPathPointKind::CurveTo: {
        pugi::xml_node command = AddDrawingMLChild(PathNode, "cubicBezTo");
        WritePathPointNode(command, p.Point);
        // A torn curve raises here after its first point was written, so PathNode keeps the
        // elements appended up to then.
        WritePathPointNode(command, CurvePartner(Path, i + 1).Point);
        WritePathPointNode(command, CurvePartner(Path, i + 2).Point);
        i += 2;
        break;
      }
      case TPathPointKind::Close:
        AddDrawingMLChild(PathNode, "close");
        break;
    }
  }
}

void WritePathPointNode(pugi::xml_node CommandNode, const TPointF& Point) {
  pugi::xml_node pt = AddDrawingMLChild(CommandNode, "pt");
  // Fractions are lost here, so the path must already be in units fine enough for whole numbers.
  pt.append_attribute("x").set_value(static_cast<long long>(Round(Point.X)));
  pt.append_attribute("y").set_value(static_cast<long long>(Round(Point.Y)));
}

}  // namespace zv
