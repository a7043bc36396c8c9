// The path extension: fill, stroke and segment hit tests over the paths a
// render pass drew.
#include <gtest/gtest.h>

#include <string>

#include "HX.Shape.FMX.MLPathExt.h"

namespace zv {
namespace {

TPathData Rect(float l, float t, float r, float b) {
  TPathData p;
  p.AddRectangle({l, t, r, b});
  return p;
}

// An open path of two points, unlike Rect, whose outline is closed.
TPathData Line(TPointF a, TPointF b) {
  TPathData p;
  p.MoveTo(a);
  p.LineTo(b);
  return p;
}

TEST(PathExtension, FillHitsFollowTheEvenOddRuleAndTheTopmostPath) {
  pugi::xml_document doc;
  // pugi nodes are plain handles into the document and do not own their data, so doc has to
  // outlive each comparison with them.
  pugi::xml_node ring = doc.append_child("ring"), lower = doc.append_child("lower"),
                 upper = doc.append_child("upper"), outline = doc.append_child("outline");
  ThxShapeFMXMLPathExt ext;
  // A ring as one path: outer and inner squares.
  TPathData ring_path = Rect(0, 0, 100, 100);
  // Both squares belong to one path, so (50, 50) lies inside two outlines. Two is even, and the
  // point counts as outside.
  ring_path.AddPath(Rect(25, 25, 75, 75));
  ext.AddRenderedPath(nullptr, ring, ring_path, true, true, TMatrix());
  ext.AddRenderedPath(nullptr, lower, Rect(200, 0, 300, 100), true, true, TMatrix());
  // Overlaps the path before it from x = 250 to 300. The point (270, 50) is in both, and the order
  // of the calls decides the winner.
  ext.AddRenderedPath(nullptr, upper, Rect(250, 0, 350, 100), true, true, TMatrix());
  // The two flags are stroked, then filled: this one has an outline only.
  ext.AddRenderedPath(nullptr, outline, Rect(400, 0, 500, 100), true, false, TMatrix());
  struct Case {
    TPointF at;
    bool only_filled;
    pugi::xml_node expected;
  };
  const Case cases[] = {
      {{10, 10}, true, ring},       {{50, 50}, true, {}},         // the hole hits nothing
      {{220, 50}, true, lower},     {{270, 50}, true, upper},     // later drawn wins
      {{450, 50}, true, {}},        {{450, 50}, false, outline},  // unfilled only without the filter
      {{100, 50}, true, {}},                                       // right edge is outside
  };
  for (const Case& c : cases) {
    IhxFMXShapePathInfoPtr hit = ext.ShapeFillHit(c.at.X, c.at.Y, c.only_filled);
    // A miss gives a null pointer, which is turned into an empty node so that hits and misses
    // share one comparison.
    EXPECT_EQ(hit ? hit->GetNode() : pugi::xml_node(), c.expected) << c.at.X << "," << c.at.Y;
  }
  EXPECT_TRUE(ext.ShapeFillIntersectsRect({40, 40, 60, 60}, true) == false);  // inside the hole
  // Straddles the hole's left edge at x = 25 and so touches the filled band from 20 to 25.
  EXPECT_TRUE(ext.ShapeFillIntersectsRect({20, 40, 30, 60}, true));
  EXPECT_FALSE(ext.ShapeFillIntersectsRect({440, 40, 460, 60}, true));
  EXPECT_TRUE(ext.ShapeFillIntersectsRect({440, 40, 460, 60}, false));
}

// Only steps are added here, no rendered paths, so the hits come from what AddPathStep kept.
TEST(PathExtension, SegmentsAreHitWithinHalfTheStrokeWidth) {
  pugi::xml_document doc;
  pugi::xml_node vertical = doc.append_child("lnTo"), slanted = doc.append_child("cubicBezTo");
  ThxShapeFMXMLPathExt ext;
  TPathData lone;
  lone.MoveTo({5, 5});
  ext.AddPathStep(nullptr, doc.append_child("moveTo"), lone, TMatrix());
  EXPECT_TRUE(ext.Steps().empty());  // a lone move-to is never kept
  ext.AddPathStep(nullptr, vertical, Line({10, 0}, {10, 100}), TMatrix());
  // Drawn with a scale of 2: the shape point comes back halved.
  ext.AddPathStep(nullptr, slanted, Line({100, 100}, {200, 200}), TMatrix::CreateScaling(2, 2));
  ASSERT_EQ(ext.Steps().size(), 2u);

  struct Case {
    TPointF at;
    float width;
    pugi::xml_node expected;
  };
  // Width 6 reaches 3 to each side: x = 12 is 2 away from the line and hits, 13.5 is 3.5 away and
  // misses. At width 4 the point x = 8 lies exactly on the limit of 2 and still hits.
  const Case cases[] = {{{12, 50}, 6, vertical}, {{13.5f, 50}, 6, {}}, {{8, 50}, 4, vertical},
                        {{150, 152}, 6, slanted}, {{150, 160}, 6, {}}};
  for (const Case& c : cases) {
    IhxFMXShapePathInfoPtr hit = ext.ShapePathHit(c.at.X, c.at.Y, c.width);
    EXPECT_EQ(hit ? hit->GetNode() : pugi::xml_node(), c.expected) << c.at.X << "," << c.at.Y;
  }
  float ux = -1, uy = -1;
  EXPECT_EQ(ext.PathDrawingMLNodeAtXY(150, 152, 6, ux, uy), slanted);
  // The nearest point on the slanted line to (150, 152) is (151, 151); undoing the scale of 2
  // gives 75.5.
  EXPECT_NEAR(ux, 75.5f, 0.01f);
  EXPECT_NEAR(uy, 75.5f, 0.01f);
  EXPECT_FALSE(ext.PathDrawingMLNodeAtXY(300, 300, 6, ux, uy));
  // A miss writes zeros over the 75.5 left by the hit before.
  EXPECT_EQ(ux, 0);
  EXPECT_EQ(uy, 0);
}

TEST(PathExtension, StrokeOfAPointNeverHitsAndMissesReportTheShapePoint) {
  TPathData dot;
  dot.MoveTo({5, 5});
  // Start and end are equal, so the segment has no length or direction.
  dot.LineTo({5, 5});
  ThxFMXShapePathInfo info(dot, nullptr, {}, true, false, TMatrix::CreateTranslation(1, 1));
  TPointF shape_point;
  EXPECT_FALSE(info.PtInStroke({5, 5}, 10, shape_point));
  // Even a miss reports the device point taken back through the matrix: 5 - 1 = 4.
  EXPECT_EQ(shape_point, TPointF(4, 4));
  EXPECT_FALSE(info.RectIntersectsPath({0, 0, 10, 10}));
}

TEST(PathExtension, StrokeRectangleTestsOnlyStrokedPathsAndWidensTheRectangle) {
  ThxShapeFMXMLPathExt ext;
  ext.AddRenderedPath(nullptr, {}, Line({0, 50}, {100, 50}), false, true, TMatrix());
  EXPECT_FALSE(ext.ShapeStrokeIntersectsRect({40, 40, 60, 48}, 0));
  ext.AddRenderedPath(nullptr, {}, Line({0, 50}, {100, 50}), true, false, TMatrix());
  EXPECT_FALSE(ext.ShapeStrokeIntersectsRect({40, 40, 60, 48}, 1));
  // The gap between the rectangle's bottom at 48 and the line at 50 is 2. Width 1 does not bridge
  // it and width 3 does, though half of 3 would not: the allowance here is more than the half
  // width used for segment hits.
  EXPECT_TRUE(ext.ShapeStrokeIntersectsRect({40, 40, 60, 48}, 3));
  // A vertical line's bounds have no width and still meet a rectangle.
  ext.AddRenderedPath(nullptr, {}, Line({200, 0}, {200, 100}), true, false, TMatrix());
  // With width 0 nothing is widened, so the flat bounds themselves have to count as meeting the
  // rectangle.
  EXPECT_TRUE(ext.ShapeStrokeIntersectsRect({195, 40, 205, 60}, 0));
}

TEST(PathExtension, FactoryMakesAFreshExtension) {
  IhxShapeTransformerPathExtPtr a, b;
  NewShapeFMXMLPathExt(a);
  NewShapeFMXMLPathExt(b);
  EXPECT_TRUE(std::dynamic_pointer_cast<IhxShapeFMXMLPathExt>(a));
  // Both pointers are held at once, so a second object cannot reuse the first one's address.
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace zv
