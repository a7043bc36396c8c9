/*
 * Finds places for text inside filled polygons by scanning horizontal lines from left to right.
 * Prepare derives the edges, bounds, hash and rectangle flag that the queries read. GetNextFitRect
 * drives the search: FindEntry finds where a line enters a fill and which polygon is on top there,
 * FindFitRect cuts the strip at whatever intrudes, and a strip too narrow sends the scan on to the
 * right, then down. Polygon order is z-order, so searches given an index ignore the polygons below
 * it.
 */
#include "HX.PolygonWrap.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "HX.Hash.h"
#include "HX.SysUtils.h"

namespace zv {

namespace {

constexpr float kEpsilon = 1e-4f;

bool IsBreak(const TPointF& P) { return P.X == PolygonPointBreak.X && P.Y == PolygonPointBreak.Y; }

bool SameValue(float A, float B) { return std::fabs(A - B) <= kEpsilon; }

// V moved on by Step, and by at least one representable value: far from
// the origin a small step is lost in the float's rounding (past x = 2048
// for kEpsilon, past 2^24 for a whole unit), and a scan that does not move
// would never end.
float StepPast(float V, float Step) {
  const float moved = V + Step;
  return moved > V ? moved : std::nextafter(V, INFINITY);
}

bool HasWidth(const TRectF& R) { return R.Right > R.Left && !SameValue(R.Right, R.Left); }

bool IsEmptyRect(const TRectF& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }

// The platform's rectangle overlap: open on every side.
bool Intersects(const TRectF& A, const TRectF& B) {
  return A.Left < B.Right && A.Right > B.Left && A.Top < B.Bottom && A.Bottom > B.Top;
}

// Inner lies wholly inside Outer.
bool ContainsRect(const TRectF& Outer, const TRectF& Inner) {
  return Outer.Left <= Inner.Left && Inner.Right <= Outer.Right && Outer.Top <= Inner.Top &&
         Inner.Bottom <= Outer.Bottom;
}

TRectF NormalisedRect(const TPointF& A, const TPointF& B) {
  return {std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X), std::max(A.Y, B.Y)};
}

void Widen(TRectF& R, const TPointF& P) {
  R.Left = std::min(R.Left, P.X);
  R.Top = std::min(R.Top, P.Y);
  R.Right = std::max(R.Right, P.X);
  R.Bottom = std::max(R.Bottom, P.Y);
}

}  // namespace

ThxPolygonWrap::ThxPolygonWrap(const ThxPolygons& SourcePolygons) : FPolygons(SourcePolygons) { Prepare(); }

ThxPolygonWrap::ThxPolygonWrap(const ThxPolygons& SourcePolygons, const TMatrix& Matrix)
    : FPolygons(TransformPolygons(SourcePolygons, Matrix)) {
  Prepare();
}

void ThxPolygonWrap::Prepare() {
  FValid = false;
  FBounds = TRectF();
  FPolygonHash = FNV1aInit();
  FEdges.assign(FPolygons.size(), {});
  FPolygonBounds.assign(FPolygons.size(), TRectF());
  FNonRotRect = false;
  const bool collect_corners = FPolygons.size() == 1;
  std::vector<TPointF> corners;
  bool bounds_started = false;
  for (size_t k = 0; k < FPolygons.size(); ++k) {
    const TPolygon& polygon = FPolygons[k];
    bool polygon_started = false;
    for (size_t i = 0; i < polygon.size(); ++i) {
      const TPointF& p = polygon[i];
      FNV1aUpdate(&p.X, sizeof(float), FPolygonHash);
      FNV1aUpdate(&p.Y, sizeof(float), FPolygonHash);
      if (IsBreak(p)) continue;
      if (!polygon_started) {
        polygon_started = true;
        FPolygonBounds[k] = TRectF{p.X, p.Y, p.X, p.Y};
        if (!bounds_started) {
          bounds_started = true;
          FBounds = FPolygonBounds[k];
        }
        if (collect_corners) corners.push_back(p);
        continue;
      }
      // No edge may join two sub-polygons. The point skipped here reaches the bounds through the
      // closing point that repeats it, which is why rings have to be closed.
      if (IsBreak(polygon[i - 1])) continue;  // starts a new sub-polygon
      FEdges[k].push_back({polygon[i - 1], p, NormalisedRect(polygon[i - 1], p)});
      // A point on the one before it turns no corner: a rounded corner of
      // radius 0 (the default rectangle's) flattens to its end point twice,
      // and the rectangle it outlines is still one.
      const bool repeated = p.X == polygon[i - 1].X && p.Y == polygon[i - 1].Y;
      if (collect_corners && corners.size() < 4 && !repeated) corners.push_back(p);
      if (i >= 3) FValid = true;
      Widen(FPolygonBounds[k], p);
      Widen(FBounds, p);
    }
  }
  // Equal diagonals alone also fit a square standing on its tip; its corners miss those of the
  // bounds, so the exact comparison below rejects it.
  if (corners.size() == 4 && PointDistance(corners[0], corners[2]) == PointDistance(corners[1], corners[3])) {
    const TPointF bound_corners[4] = {{FBounds.Left, FBounds.Top},
                                      {FBounds.Right, FBounds.Top},
                                      {FBounds.Left, FBounds.Bottom},
                                      {FBounds.Right, FBounds.Bottom}};
    FNonRotRect = std::all_of(std::begin(bound_corners), std::end(bound_corners), [&](const TPointF& b) {
      return std::any_of(corners.begin(), corners.end(),
                         [&](const TPointF& c) { return c.X == b.X && c.Y == b.Y; });
    });
  }
}

// The margins are folded in on each call because they can change after Prepare, so wraps with the
// same polygons but other margins do not compare as equal.
uint32_t ThxPolygonWrap::GetPolygonHash() const {
  uint32_t hash = FPolygonHash;
  for (float v : {FMargin.Left, FMargin.Top, FMargin.Right, FMargin.Bottom})
    FNV1aUpdate(&v, sizeof(float), hash);
  return hash;
}

// Moves P right to the nearest crossing with the outline of polygon K. With OddCheck, an odd
// number of crossings means that P is already inside and stays. For a fill from x = 0 to 100, P at
// -10 meets 0 and 100 and moves to 0; P at 0 meets only 100 and stays, or without OddCheck moves
// to 100. On false P lies beyond the polygon, so callers pass a copy.
bool ThxPolygonWrap::ScanLineCrossing(int K, TPointF& P, bool OddCheck) const {
  const TRectF& b = FPolygonBounds[K];
  const TPointF far_point{StepPast(b.Right, 1), P.Y};
  if (!(b.Top <= P.Y && P.Y < b.Bottom && b.Right > P.X)) {
    P = far_point;
    return false;
  }
  const std::vector<ThxPolygonEdge>& edges = FEdges[K];
  std::vector<float> crossings;
  for (size_t e = 0; e < edges.size(); ++e) {
    const ThxPolygonEdge& edge = edges[e];
    const TRectF& eb = edge.Bounds;
    // An edge owns its upper end but not its lower one, so a vertex where the outline runs on
    // downward counts as one crossing, not two.
    if (!(eb.Top <= P.Y && (P.Y < eb.Bottom || P.Y == eb.Top))) continue;
    if (!(P.X < eb.Right || P.X <= eb.Left)) continue;
    if (edge.Pt1.Y == P.Y && edge.Pt2.Y == P.Y) continue;
    TPointF crossing;
    if (!LineIntersection(edge.Pt1, edge.Pt2, P, far_point, crossing)) continue;
    if (!(P.X < crossing.X)) continue;
    // An edge that begins on this line next to another one beginning there, as at a tip pointing
    // up or beside a flat top, does not count.
    if (eb.Top == P.Y && ((e > 0 && edges[e - 1].Bounds.Top == P.Y) ||
                          (e + 1 < edges.size() && edges[e + 1].Bounds.Top == P.Y)))
      continue;
    crossings.push_back(crossing.X);
  }
  if (crossings.empty()) {
    P = far_point;
    return false;
  }
  if (!(OddCheck && crossings.size() % 2 == 1)) P.X = *std::min_element(crossings.begin(), crossings.end());
  return true;
}

// Takes the entry furthest left; on a tie the <= lets the later polygon win, which is the one on
// top. Without an entry P.X goes to the right bound and Z to -1.
bool ThxPolygonWrap::FindEntry(TPointF& P, int32_t& Z) const {
  bool found = false;
  TPointF best;
  for (size_t k = 0; k < FPolygons.size(); ++k) {
    TPointF offer = P;
    if (!ScanLineCrossing(static_cast<int>(k), offer, true)) continue;
    if (!found || offer.X <= best.X) {
      found = true;
      best = offer;
      Z = static_cast<int32_t>(k);
    }
  }
  if (!found) {
    P.X = FBounds.Right;
    Z = -1;
    return false;
  }
  P = best;
  return true;
}

// Polygons above Z count as exits too, because their outline interrupts the fill, while those
// below are hidden by it.
bool ThxPolygonWrap::FindExit(TPointF& P, int Z) const {
  bool found = false;
  TPointF best;
  for (size_t k = std::max(Z, 0); k < FPolygons.size(); ++k) {
    TPointF offer = P;
    if (!ScanLineCrossing(static_cast<int>(k), offer, false)) continue;
    if (!found || offer.X < best.X) {
      found = true;
      best = offer;
    }
  }
  if (found) P = best;
  return found;
}

// Gives in R the strip that starts at P, and in NextX where the scan goes on if R does not
// suffice. An R without width means that nothing fits here.
void ThxPolygonWrap::FindFitRect(const TPointF& P, float W, float H, TRectF& R, float& NextX, int Z) const {
  TPointF exit = P;
  R = TRectF();
  if (!FindExit(exit, Z)) {
    NextX = StepPast(FBounds.Right, 1);
    return;
  }
  if (std::fabs(exit.X - P.X) < W) {
    NextX = exit.X;
    return;
  }
  R = TRectF{P.X, P.Y, exit.X, P.Y + H};
  NextX = exit.X;
  const size_t first = static_cast<size_t>(std::max(Z, 0));
  for (size_t k = first; k < FPolygons.size() && HasWidth(R); ++k) {
    const TRectF& b = FPolygonBounds[k];
    // A polygon wholly inside the strip ends it at the polygon's left side. One without area
    // covers nothing and must not cut.
    if (!IsEmptyRect(b) && ContainsRect(R, b)) {
      R.Right = b.Left;
      NextX = std::min(NextX, b.Left);
    }
  }
  for (size_t k = first; k < FPolygons.size() && HasWidth(R); ++k) {
    if (!Intersects(FPolygonBounds[k], R)) continue;
    for (const ThxPolygonEdge& edge : FEdges[k]) {
      if (edge.IsContainedBy(R)) {
        R.Right = edge.Bounds.Left;
        NextX = std::min(NextX, edge.Bounds.Right);
      }
    }
  }
  for (size_t k = first; k < FPolygons.size() && HasWidth(R); ++k) {
    if (!Intersects(FPolygonBounds[k], R)) continue;
    for (const ThxPolygonEdge& edge : FEdges[k]) {
      if (!HasWidth(R)) break;
      if (!Intersects(edge.Bounds, R)) continue;
      TPointF a = edge.Pt1, b = edge.Pt2;
      if (!SegmentIntersectsRect(a, b, R)) continue;
      // Only the part of the edge inside the strip counts. If it spans the width, nothing remains.
      // With R from 0 to 100, a part from 0 to 10 leaves 10 to 100, and one from 60 to 70 leaves 0
      // to 60 and lowers NextX to 70.
      const TRectF s = NormalisedRect(a, b);
      if (SameValue(s.Width(), R.Width())) {
        R.Left = R.Right;
        NextX = R.Right;
      } else if (SameValue(s.Left, R.Left)) {
        R.Left = s.Right;
      } else {
        R.Right = s.Left;
        NextX = std::min(NextX, s.Right);
      }
    }
  }
  if (NextX != P.X) {
    if (R.Width() <= kEpsilon) return;
    const TPointF centre{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
    // The strip may lie in a hole or in a gap between fills; its centre decides.
    if (!IsPtInPolygons(centre, Z)) {
      NextX = R.Right;
      R = TRectF();
    }
  } else {
    NextX = StepPast(NextX, kEpsilon);
  }
}

// Margins are taken off TopLeft, added to the needed size and cut from the strip found: with
// MinWidth 20 and margins of 5, a fill from 0 to 100 must offer 30 and yields 5 to 95. With
// RecalculatingFromTopLeft the left and top margins are left out and only the line of TopLeft is
// tried.
ThxRectF ThxPolygonWrap::GetNextFitRect(ThxPointF TopLeft, float Height, float MinWidth, int32_t& Z,
                                        bool AdvanceYByHeight, bool RecalculatingFromTopLeft) const {
  TPointF p = TopLeft;
  float need_w = 0, need_h = 0;
  if (RecalculatingFromTopLeft) {
    need_w = MinWidth + FMargin.Right;
    need_h = Height + FMargin.Bottom;
  } else {
    need_w = MinWidth + FMargin.Left + FMargin.Right;
    need_h = Height + FMargin.Top + FMargin.Bottom;
    p.X -= FMargin.Left;
    p.Y -= FMargin.Top;
  }
  Z = -1;
  bool first_line = true;
  while (p.Y < FBounds.Bottom - 1) {
    bool line_done = false;
    while (!line_done) {
      line_done = true;
      if (!FindEntry(p, Z)) break;
      TRectF r;
      float next_x = 0;
      FindFitRect(p, need_w, need_h, r, next_x, Z);
      if (HasWidth(r) && r.Width() >= need_w) {
        if (!RecalculatingFromTopLeft) {
          r.Left += FMargin.Left;
          r.Top += FMargin.Top;
        }
        r.Right -= FMargin.Right;
        r.Bottom = r.Top + Height;
        if (r.Bottom - r.Top < Height) r.Bottom = StepPast(r.Top + Height, kEpsilon);
        return r;
      }
      if (FBounds.Right > next_x) {
        // The scan only moves right, so that every line ends.
        p.X = next_x > p.X ? next_x : StepPast(p.X, kEpsilon);
        line_done = false;
      }
    }
    if (RecalculatingFromTopLeft) return TRectF();
    p.X = FBounds.Left;
    // The first step down can skip a whole row; later ones go by whole units, from 10.25 to 12.
    // StepPast moves on even for a Height of 0.
    p.Y = (first_line && AdvanceYByHeight) ? StepPast(p.Y, Height) : StepPast(std::ceil(p.Y), 1);
    first_line = false;
  }
  return TRectF();
}

TRectF ThxPolygonWrap::GetFirstFitRect(float Height, float MinWidth, int32_t& Z) const {
  // GetNextFitRect subtracts the top margin again, so the first line scanned is the top of the
  // bounds.
  const TPointF start{FBounds.Left, FMargin.Top > 0 ? FBounds.Top + FMargin.Top : FBounds.Top};
  return GetNextFitRect(start, Height, MinWidth, Z, false, false);
}

std::vector<TRectF> ThxPolygonWrap::GetAllFitRects(float Height, float MinWidth) const {
  std::vector<TRectF> strips;
  int32_t z = -1;
  TRectF r = GetFirstFitRect(Height, MinWidth, z);
  while (r.Right > r.Left && r.Top < FBounds.Bottom) {
    strips.push_back(r);
    // Starts just past the last strip so that its remainder is too short: in a fill ending at 100
    // with margins of 5, a strip to 95 gives a start at 90.0001, leaving 9.9999 where at least 10
    // is needed.
    r = GetNextFitRect({StepPast(r.Right, kEpsilon), r.Top}, Height, MinWidth, z, true, false);
  }
  return strips;
}

bool ThxPolygonWrap::IsPtInPolygons(const TPointF& Pt, int MinZ) const {
  if (!FBounds.Contains(Pt)) return false;
  for (size_t k = static_cast<size_t>(std::max(MinZ, 0)); k < FPolygons.size(); ++k)
    if (PtInPolygon(Pt, FPolygons[k])) return true;
  return false;
}

// Polygons below Z do not matter, as Z covers them; one above it that overlaps the rectangle rules
// it out.
bool ThxPolygonWrap::RectFitsInFill(const ThxRectF& Rect, int32_t Z) const {
  if (Z < 0 || static_cast<size_t>(Z) >= FPolygons.size()) return false;
  if (!ContainsRect(FPolygonBounds[Z], Rect) || !RectInPolygon(FPolygons[Z], Rect)) return false;
  for (size_t k = static_cast<size_t>(Z) + 1; k < FPolygons.size(); ++k)
    if (PolygonIntersectsRect(Rect, FPolygons[k])) return false;
  return true;
}

ThxPolygons LoadPolygonsFromFile(const std::string& FileName) {
  std::ifstream in(FileName, std::ios::binary);
  if (!in) throw Exception("cannot read " + FileName);
  std::ostringstream text;
  text << in.rdbuf();
  ThxPolygons polygons;
  try {
    const nlohmann::json json = nlohmann::json::parse(text.str());
    auto add_ring = [](TPolygon& polygon, const nlohmann::json& points) {
      // Points are taken as they stand, so each ring in the file has to repeat its first point to
      // be closed; otherwise its last side yields no edge.
      if (!polygon.empty()) polygon.push_back(PolygonPointBreak);
      for (const auto& p : points) polygon.push_back(TPointF{p.at(0).get<float>(), p.at(1).get<float>()});
    };
    for (const auto& fill : json.at("fills")) {
      TPolygon polygon;
      add_ring(polygon, fill.at("outline"));
      if (fill.contains("holes"))
        for (const auto& hole : fill.at("holes")) add_ring(polygon, hole);
      polygons.push_back(std::move(polygon));
    }
  } catch (const nlohmann::json::exception& e) {
    throw Exception("invalid polygon file " + FileName + ": " + e.what());
  }
  return polygons;
}

void RegisterPolygonWrapLoader() {
  RegisterPolygonWrapFileLoader([](const std::string& FileName) -> IhxPolygonWrapPtr {
    return std::make_shared<ThxPolygonWrap>(LoadPolygonsFromFile(FileName));
  });
}

namespace {
// Runs during static initialisation, in no fixed order with the globals of other source files, so
// the registry has to be usable that early.
const bool kLoaderRegistered = [] {
  RegisterPolygonWrapLoader();
  return true;
}();
}  // namespace

}  // namespace zv
