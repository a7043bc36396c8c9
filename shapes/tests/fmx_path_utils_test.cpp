// The path layer and its helpers: bounds, the last move-to point, arcs as
// cubic curves, the DrawingML arc and the writer back to DrawingML.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "HX.Shape.FMX.Utils.h"
#include "HX.Shape.XMLNS.h"

namespace zv {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

int CurveCount(const TPathData& path) {
  int entries = 0;
  for (const TPathPoint& p : path.PointList())
    if (p.Kind == TPathPointKind::CurveTo) ++entries;
  return entries / 3;
}

// The end points of the curves, in order.
std::vector<TPointF> CurveEnds(const TPathData& path) {
  std::vector<TPointF> ends;
  for (int i = 0; i < path.Count(); ++i)
    if (path.Points(i).Kind == TPathPointKind::CurveTo) {
      ends.push_back(path.Points(i + 2).Point);
      i += 2;
    }
  return ends;
}

void ExpectNear(const TPointF& actual, float x, float y, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.X, x, tolerance);
  EXPECT_NEAR(actual.Y, y, tolerance);
}

TEST(PathBounds, SinglePointAndEmptyPath) {
  for (bool with_control_points : {true, false}) {
    TRectF bounds{1, 2, 3, 4};
    GetPathDataBounds(TPathData(), with_control_points, bounds);
    EXPECT_EQ(bounds, TRectF(0, 0, 0, 0));
    TPathData point;
    point.MoveTo({5, 7});
    GetPathDataBounds(point, with_control_points, bounds);
    EXPECT_EQ(bounds, TRectF(5, 7, 5, 7));
  }
}

TEST(PathBounds, ExactBoundsOfABulgingCurveLieInsideTheControlPoints) {
  TPathData path;
  path.MoveTo({0, 0});
  path.CurveTo({0, 100}, {100, 100}, {100, 0});
  TRectF fast, exact;
  GetPathDataBounds(path, true, fast);
  GetPathDataBounds(path, false, exact);
  EXPECT_EQ(fast, TRectF(0, 0, 100, 100));
  // y(t) = 300 t (1 - t) peaks at 75 for t = 0.5, a sampled step.
  EXPECT_FLOAT_EQ(exact.Bottom, 75);
  EXPECT_EQ(exact.Left, 0);
  EXPECT_EQ(exact.Top, 0);
  // The samples stop short of t = 1 (which Single cannot tell from 100 here).
  EXPECT_LE(exact.Right, 100);
  EXPECT_GT(exact.Right, 99.99f);
}

TEST(PathBounds, CloseEntriesAreNotPoints) {
  TPathData path;
  path.MoveTo({10, 10});
  path.LineTo({20, 10});
  path.ClosePath();
  path.Transform(TMatrix::CreateTranslation(5, 0));
  TRectF bounds;
  GetPathDataBounds(path, false, bounds);
  EXPECT_EQ(bounds, TRectF(15, 10, 25, 10));
  // The close entry leads back to the figure's start.
  ExpectNear(path.LastPoint(), 15, 10);
}

TEST(PathLastMoveTo, FindsTheCurrentFigure) {
  TPathData path;
  EXPECT_EQ(GetLastMoveToPoint(path), TPointF(0, 0));
  path.MoveTo({1, 2});
  path.LineTo({3, 4});
  path.ClosePath();
  path.MoveTo({7, 8});
  path.LineTo({9, 9});
  EXPECT_EQ(GetLastMoveToPoint(path), TPointF(7, 8));
}

TEST(ArcSegment, QuarterCircleUsesTheStandardControlDistance) {
  TArcSegment segment;
  ArcSegmentToBezier(segment, 1, 0, kPi / 2);
  const float k = 4.0f / 3.0f * std::tan(kPi / 8);  // 0.5523
  ExpectNear(segment[0], 1, 0, 1e-6f);
  ExpectNear(segment[1], 1, k, 1e-6f);
  ExpectNear(segment[2], k, 1, 1e-6f);
  ExpectNear(segment[3], 0, 1, 1e-6f);
  TransformArcSegment(segment, TMatrix::CreateScaling(2, 3) * TMatrix::CreateTranslation(10, 0));
  ExpectNear(segment[1], 12, 3 * k, 1e-5f);
}

TEST(ArcCurves, CurveCountFollowsTheSweep) {
  struct Case {
    bool positive;
    float start, end;
    int curves;
    float sweep;  // signed
  };
  const Case cases[] = {
      {true, 0, kPi / 2, 1, kPi / 2},
      {true, 0, kPi, 2, kPi},
      {true, 0, kPi / 4, 1, kPi / 4},            // 0.5 quarter turns round to 0, raised to 1
      {true, 0, 3 * kPi / 4, 2, 3 * kPi / 4},    // 1.5 rounds to even
      {true, kPi, kPi / 2, 3, 3 * kPi / 2},      // the end is raised by a turn
      {false, kPi, 0, 2, -kPi},
      {false, 0, kPi / 2, 3, -3 * kPi / 2},      // the start is raised by a turn
      {true, 1, 1.0005f, 4, 2 * kPi},            // equal within 0.001: a full turn
      {false, 1, 1, 4, 2 * kPi},                 // ... positive whatever the direction
  };
  for (const Case& c : cases) {
    TPathData path;
    path.MoveTo({std::cos(c.start), std::sin(c.start)});
    AddArcCurves(path, c.positive, TMatrix(), 1, c.start, c.end);
    EXPECT_EQ(CurveCount(path), c.curves) << c.start << " " << c.end;
    // Every curve end lies on the circle, one step further on.
    const std::vector<TPointF> ends = CurveEnds(path);
    const float step = c.sweep / static_cast<float>(c.curves);
    for (size_t i = 0; i < ends.size(); ++i) {
      const float a = c.start + step * static_cast<float>(i + 1);
      ExpectNear(ends[i], std::cos(a), std::sin(a));
    }
  }
}

// PathArcTo on a circle of radius 100 around (200, 200), from its rightmost point.
TPathData CircleArc(float swing_degrees) {
  TPathData path;
  path.MoveTo({300, 200});
  PathArcTo(path, 100, 100, 0, swing_degrees * kPi / 180);
  return path;
}

TEST(DrawingMLArc, SwingsGiveOneCurvePerQuarterTurn) {
  struct Case {
    float swing;
    int curves;
    float end_x, end_y;
  };
  const Case cases[] = {
      {90, 1, 200, 300}, {180, 2, 100, 200}, {360, 4, 300, 200}, {-90, 1, 200, 100}, {-180, 2, 100, 200},
  };
  for (const Case& c : cases) {
    const TPathData path = CircleArc(c.swing);
    EXPECT_EQ(CurveCount(path), c.curves) << c.swing;
    ExpectNear(path.LastPoint(), c.end_x, c.end_y, 1e-3f);
  }
}

TEST(DrawingMLArc, NegativeSwingRunsCounterClockwise) {
  // On a y-down device counter-clockwise from the right goes up first.
  const std::vector<TPointF> ends = CurveEnds(CircleArc(-180));
  ASSERT_EQ(ends.size(), 2u);
  ExpectNear(ends[0], 200, 100);
  const std::vector<TPointF> clockwise = CurveEnds(CircleArc(180));
  ExpectNear(clockwise[0], 200, 300);
}

TEST(DrawingMLArc, ZeroSwingDrawsNothingAndAnEmptyPathStaysEmpty) {
  const TPathData path = CircleArc(0);
  EXPECT_EQ(path.Count(), 1);
  TPathData empty;
  PathArcTo(empty, 10, 10, 0, kPi);
  EXPECT_TRUE(empty.IsEmpty());
}

TEST(DrawingMLArc, SliversAreTheirChordNotAWholeEllipse) {
  // A tiny swing, and a small one near the end of a flat ellipse, both end
  // within the full-turn tolerance of their start.
  struct Case {
    TPointF start;
    float wr, hr, start_angle, swing;
  };
  const Case cases[] = {{{300, 200}, 100, 100, 0, 1e-4f}, {{200, 201}, 100, 1, kPi / 2, 0.05f}};
  for (const Case& c : cases) {
    TPathData path;
    path.MoveTo(c.start);
    PathArcTo(path, c.wr, c.hr, c.start_angle, c.swing);
    EXPECT_EQ(CurveCount(path), 0) << c.swing;
    ASSERT_EQ(path.Count(), 2);
    EXPECT_EQ(path.Points(1).Kind, TPathPointKind::LineTo);
    EXPECT_LT(std::hypot(path.LastPoint().X - c.start.X, path.LastPoint().Y - c.start.Y), 0.1f);
  }
  // Near a full turn the ellipse is drawn whole.
  TPathData almost;
  almost.MoveTo({300, 200});
  PathArcTo(almost, 100, 100, 0, -(2 * kPi - 1e-4f));
  EXPECT_EQ(CurveCount(almost), 4);
}

TEST(DrawingMLArc, FullSwingDrawsTheWholeEllipseThroughTheCurrentPoint) {
  TPathData path;
  path.MoveTo({300, 200});
  PathArcTo(path, 100, 50, 0, 2 * kPi);
  EXPECT_EQ(CurveCount(path), 4);
  ExpectNear(path.LastPoint(), 300, 200);
  TRectF exact;
  GetPathDataBounds(path, false, exact);
  EXPECT_NEAR(exact.Left, 100, 0.5f);
  EXPECT_NEAR(exact.Right, 300, 0.5f);
  EXPECT_NEAR(exact.Top, 150, 0.5f);
  EXPECT_NEAR(exact.Bottom, 250, 0.5f);
}

TEST(DrawingMLArc, StartAngleIsTheVisualAngleOnTheEllipse) {
  // From the bottom of an ellipse 200 x 100 around (200, 200), a quarter
  // turn clockwise ends at its leftmost point.
  TPathData path;
  path.MoveTo({200, 250});
  PathArcTo(path, 100, 50, kPi / 2, kPi / 2);
  EXPECT_EQ(CurveCount(path), 1);
  ExpectNear(path.LastPoint(), 100, 200);
  // A visual angle of 45 degrees is not the parametric one on a flat ellipse.
  TPathData diagonal;
  diagonal.MoveTo({300, 200});
  PathArcTo(diagonal, 100, 50, 0, kPi / 4);
  const TPointF end = diagonal.LastPoint();
  EXPECT_NEAR(end.X - 200, end.Y - 200, 1e-3f);  // on the 45 degree ray from the centre
  EXPECT_NEAR((end.X - 200) * (end.X - 200) / 10000 + (end.Y - 200) * (end.Y - 200) / 2500, 1, 1e-4f);
}

TEST(DrawingMLWriter, WritesCommandsInOrderWithRoundedPoints) {
  TPathData path;
  path.MoveTo({2.5f, 3.5f});
  path.LineTo({10.4f, -0.5f});
  path.CurveTo({1, 2}, {3, 4}, {5.5f, 6.5f});
  path.ClosePath();
  pugi::xml_document document;
  pugi::xml_node node = document.append_child("a:path");
  node.append_attribute("xmlns:a").set_value(kDrawingMLNamespace);
  WritePathToDrawingML(path, node);
  std::vector<std::string> commands;
  for (pugi::xml_node command : node.children()) commands.push_back(std::string(XMLLocalName(command)));
  EXPECT_EQ(commands, (std::vector<std::string>{"moveTo", "lnTo", "cubicBezTo", "close"}));
  pugi::xml_node move = node.first_child().first_child();
  EXPECT_EQ(XMLLocalName(move), "pt");
  EXPECT_STREQ(move.attribute("x").value(), "2");
  EXPECT_STREQ(move.attribute("y").value(), "4");
  pugi::xml_node line = node.first_child().next_sibling().first_child();
  EXPECT_STREQ(line.attribute("x").value(), "10");
  EXPECT_STREQ(line.attribute("y").value(), "0");
  pugi::xml_node curve = FindXMLChild(node, "cubicBezTo");
  std::vector<std::string> xs;
  for (pugi::xml_node pt : curve.children()) xs.push_back(std::string(pt.attribute("x").value()) + "," + pt.attribute("y").value());
  EXPECT_EQ(xs, (std::vector<std::string>{"1,2", "3,4", "6,6"}));
  EXPECT_FALSE(FindXMLChild(node, "close").first_child());
}

TEST(PathFlattening, ClosedFiguresEndWithTheirStartAndABreak) {
  TPathData path;
  path.AddRectangle({0, 0, 10, 10});
  path.MoveTo({20, 0});
  path.LineTo({30, 0});
  path.LineTo({30, 10});
  TPolygon polygon;
  path.FlattenToPolygon(polygon, 1);
  const TPolygon expected = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, PolygonPointBreak,
                             {20, 0}, {30, 0}, {30, 10}};
  ASSERT_EQ(polygon.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(polygon[i].X, expected[i].X) << i;
    EXPECT_EQ(polygon[i].Y, expected[i].Y) << i;
  }
}

TEST(PathFlattening, CurvesAreCutIntoPiecesOfAboutTheFlatness) {
  TPathData path;
  path.MoveTo({300, 200});
  PathArcTo(path, 100, 100, 0, 2 * kPi);
  TPolygon polygon;
  path.FlattenToPolygon(polygon, 10);
  // A circumference of 628 in pieces of about 10.
  EXPECT_GT(polygon.size(), 55u);
  EXPECT_LT(polygon.size(), 75u);
  for (size_t i = 1; i < polygon.size(); ++i) {
    EXPECT_LE(std::hypot(polygon[i].X - polygon[i - 1].X, polygon[i].Y - polygon[i - 1].Y), 10.5f);
    EXPECT_NEAR(std::hypot(polygon[i].X - 200, polygon[i].Y - 200), 100, 0.1f);
  }
}

TEST(PathMatrix, InverseOfASingularMatrixIsTheIdentity) {
  EXPECT_TRUE(MatrixEqualsIdentity(MatrixInverse(TMatrix::CreateScaling(0, 5))));
  const TMatrix m = TMatrix::CreateRotation(0.3f) * TMatrix::CreateScaling(2, 3) * TMatrix::CreateTranslation(4, 5);
  EXPECT_TRUE(MatrixEqualsIdentity(m * MatrixInverse(m)));
  const TPointF scale = MatrixScale(m);
  EXPECT_NEAR(scale.X, std::hypot(2 * std::cos(0.3f), 3 * std::sin(0.3f)), 1e-5f);
}

}  // namespace
}  // namespace zv
