// Polygon routines: point in polygon, distance to the outline, overlap with
// rectangles, line intersection, clipping, rotated rectangles, transforms.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "HX.PolygonUtils.h"

namespace zv {
namespace {

const TPolygon kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};

TPolygon TwoSquares() {
  TPolygon p = kSquare;
  p.push_back(PolygonPointBreak);
  for (const TPointF& q : kSquare) p.push_back({q.X + 20, q.Y});
  return p;
}

TEST(PointInPolygon, EdgesFollowTheCrossingRule) {
  struct Case {
    float x, y;
    bool inside;
  };
  const Case cases[] = {
      {5, 5, true},  {15, 5, false}, {-1, 5, false}, {5, 0, false},  // on the top edge (smaller y): outside
      {5, 10, true},                                                 // on the bottom edge: inside
      {10, 5, true},                                                 // on the right edge: x <= the crossing
      {0, 5, false},  // on the left edge: both vertical edges count as crossings
  };
  for (const Case& c : cases) EXPECT_EQ(PtInPolygon({c.x, c.y}, kSquare), c.inside) << c.x << "," << c.y;
}

TEST(PointInPolygon, FewerThanThreePointsAndBreaks) {
  EXPECT_FALSE(PtInPolygon({0, 0}, {{0, 0}, {1, 1}}));
  const TPolygon two = TwoSquares();
  EXPECT_TRUE(PtInPolygon({5, 5}, two));
  EXPECT_TRUE(PtInPolygon({25, 5}, two));
  EXPECT_FALSE(PtInPolygon({15, 5}, two));  // no edge joins the squares across the break
}

TEST(PolygonDistance, FirstOfEquallyNearSegmentsWins) {
  float distance = 0;
  TPointF nearest{1, 1};
  PointToPolygonDistance({5, 5}, kSquare, distance, nearest);
  EXPECT_FLOAT_EQ(distance, 5);
  EXPECT_EQ(nearest, TPointF(5, 0));
}

TEST(PolygonDistance, BeyondTheEndsTheNearestCornerCounts) {
  float distance = 0;
  TPointF nearest;
  PointToPolygonDistance({13, -4}, kSquare, distance, nearest);
  EXPECT_FLOAT_EQ(distance, 5);  // to the corner (10, 0)
  EXPECT_EQ(nearest, TPointF(10, 0));
  PointToPolygonDistance({12, 7}, kSquare, distance, nearest);
  EXPECT_FLOAT_EQ(distance, 2);
  EXPECT_EQ(nearest, TPointF(10, 7));
}

TEST(PolygonDistance, NoSegmentLeavesTheStartValues) {
  float distance = 0;
  TPointF nearest{3, 3};
  PointToPolygonDistance({5, 5}, {{1, 1}, PolygonPointBreak, {2, 2}}, distance, nearest);
  EXPECT_EQ(distance, 65535);
  EXPECT_EQ(nearest, TPointF(0, 0));
}

TEST(PolygonRect, OverlapAndContainment) {
  struct Case {
    TRectF rect;
    bool intersects, inside;
  };
  const Case cases[] = {
      {{2, 2, 4, 4}, true, true},       // wholly inside: its top-left corner is inside
      {{8, 8, 12, 12}, true, false},    // over a corner
      {{-5, -5, 15, 15}, true, false},  // around the polygon: edges cross it
      {{11, 0, 15, 10}, false, false},  // beside it
      {{-5, 4, 15, 6}, true, false},    // a band through it, no corner inside
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PolygonIntersectsRect(c.rect, kSquare), c.intersects) << c.rect.Left << "," << c.rect.Top;
    EXPECT_EQ(RectInPolygon(kSquare, c.rect), c.inside) << c.rect.Left << "," << c.rect.Top;
  }
  // Between the two squares nothing meets the rectangle.
  EXPECT_FALSE(PolygonIntersectsRect({12, 2, 18, 8}, TwoSquares()));
}

TEST(LineIntersection, InfiniteLines) {
  TPointF p;
  ASSERT_TRUE(LineIntersection({0, 0}, {10, 10}, {0, 10}, {10, 0}, p));
  EXPECT_EQ(p, TPointF(5, 5));
  // The lines are infinite: the crossing may lie outside both segments.
  ASSERT_TRUE(LineIntersection({0, 0}, {1, 0}, {5, 5}, {5, 6}, p));
  EXPECT_EQ(p, TPointF(5, 0));
  EXPECT_FALSE(LineIntersection({0, 0}, {1, 1}, {0, 1}, {1, 2}, p));
}

TEST(RectOutCode, BitsAndTolerance) {
  const TRectF r{0, 0, 10, 10};
  struct Case {
    float x, y;
    uint32_t code;
  };
  const Case cases[] = {
      {5, 5, 0},
      {-1, 5, ocLeft},
      {11, 5, ocRight},
      {5, -1, ocTop},
      {5, 11, ocBottom},
      {-1, -1, ocLeft | ocTop},
      {11, 11, ocRight | ocBottom},
      {-0.00005f, 5, 0},
      {10.00005f, 10.00005f, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(RectOutCode({c.x, c.y}, r), c.code) << c.x << "," << c.y;
}

TEST(SegmentClip, ClipsToTheRectangle) {
  const TRectF r{0, 0, 10, 10};
  TPointF a{-5, 5}, b{15, 5};
  ASSERT_TRUE(SegmentIntersectsRect(a, b, r));
  EXPECT_EQ(a, TPointF(0, 5));
  EXPECT_EQ(b, TPointF(10, 5));
  TPointF c{-5, 5}, d{5, 15};
  ASSERT_TRUE(SegmentIntersectsRect(c, d, r));
  EXPECT_EQ(c, TPointF(0, 10));
  EXPECT_EQ(d, TPointF(0, 10));
  TPointF e{-5, -5}, f{-1, 20};
  EXPECT_FALSE(SegmentIntersectsRect(e, f, r));
  TPointF g{11, -5}, h{20, 5};  // both right: share a bit
  EXPECT_FALSE(SegmentIntersectsRect(g, h, r));
  // A segment 0.00005 outside the left edge counts as inside.
  TPointF i{-0.00005f, 2}, j{-0.00005f, 8};
  EXPECT_TRUE(SegmentIntersectsRect(i, j, r));
}

TEST(RotatedRect, QuarterTurnAboutTheCentre) {
  TPolygon polygon;
  RotatedRectToPolygon({0, 0, 100, 50}, {50, 25}, polygon, 90);
  ASSERT_EQ(polygon.size(), 5u);
  EXPECT_EQ(polygon[4], polygon[0]);
  float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
  for (const TPointF& p : polygon) {
    left = std::min(left, p.X);
    right = std::max(right, p.X);
    top = std::min(top, p.Y);
    bottom = std::max(bottom, p.Y);
  }
  EXPECT_NEAR(right - left, 50, 1e-4f);
  EXPECT_NEAR(bottom - top, 100, 1e-4f);
  EXPECT_NEAR((left + right) / 2, 50, 1e-4f);
  EXPECT_NEAR((top + bottom) / 2, 25, 1e-4f);
  // Clockwise on a y-down device: the top-left corner goes to the top right.
  EXPECT_NEAR(polygon[0].X, 75, 1e-4f);
  EXPECT_NEAR(polygon[0].Y, -25, 1e-4f);
}

TEST(RotatedRect, IntersectionAtTheCentre) {
  // A 100 x 10 bar turned by 90 degrees reaches from y = -45 to 55 at x 45..55.
  const TRectF bar{0, 0, 100, 10};
  EXPECT_TRUE(RectIntersectsRotatedRect({80, 0, 90, 10}, bar, {50, 5}, 0));
  EXPECT_FALSE(RectIntersectsRotatedRectAtCenter({80, 0, 90, 10}, bar, 90));
  EXPECT_TRUE(RectIntersectsRotatedRectAtCenter({48, -40, 52, -30}, bar, 90));
  EXPECT_FALSE(RectIntersectsRotatedRectAtCenter({48, -40, 52, -30}, bar, 0));
  // A rectangle not yet placed (NaN) touches nothing, either way round.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(RectIntersectsRotatedRectAtCenter({48, -40, 52, -30}, {nan, nan, nan, nan}, 30));
  EXPECT_FALSE(RectIntersectsRotatedRectAtCenter({nan, 0, 1, 1}, bar, 30));
}

TEST(TransformPolygons, BreaksAreCopied) {
  const ThxPolygons set = {TwoSquares(), {{1, 1}}};
  const ThxPolygons moved = TransformPolygons(set, TMatrix::CreateTranslation(100, 0));
  ASSERT_EQ(moved.size(), 2u);
  ASSERT_EQ(moved[0].size(), set[0].size());
  EXPECT_TRUE(IsPolygonBreak(moved[0][5]));
  EXPECT_EQ(moved[0][6], TPointF(120, 0));
  EXPECT_EQ(moved[1][0], TPointF(101, 1));
}

TEST(PathToPolygon, FlattensWithFlatnessTen) {
  TPathData path;
  path.AddEllipse({0, 0, 200, 200});
  const TPolygon polygon = PathToPolygon(path);
  EXPECT_TRUE(IsPolygonBreak(polygon.back()));
  EXPECT_EQ(polygon[polygon.size() - 2], polygon[0]);
  // About 628 / 10 pieces.
  EXPECT_GT(polygon.size(), 55u);
  EXPECT_LT(polygon.size(), 75u);
  EXPECT_TRUE(PtInPolygon({100, 100}, polygon));
  EXPECT_FALSE(PtInPolygon({5, 5}, polygon));
}

}  // namespace
}  // namespace zv
