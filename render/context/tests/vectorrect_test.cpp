/*
 * Pins down the arithmetic of the float rectangle with worked numbers, from construction through
 * set operations, fitting and rotation to integer rounding. A rectangle is a location plus a
 * signed size, so a negative width or height means that axis is flipped and the location is the
 * right or bottom corner. Expected values go through a helper that compares the stored fields
 * rather than the covered region, which is how a flipped result is told from an upright one. Each
 * test builds its own rectangles, so the tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "HX.ContextTypes.h"

namespace zv {
namespace {

using R = ThxVectorRectF;

// Location and size, each within 1e-4.
void ExpectRect(const R& r, float l, float t, float w, float h) {
  // Width and Height are compared with their sign: (10, 10, -10, -10) and (0, 0, 10, 10) cover the
  // same region but do not match here.
  EXPECT_NEAR(r.Left, l, 1e-4) << "left";
  EXPECT_NEAR(r.Top, t, 1e-4) << "top";
  EXPECT_NEAR(r.Width, w, 1e-4) << "width";
  EXPECT_NEAR(r.Height, h, 1e-4) << "height";
}

// The last two numbers are a size. R::Create with four plain numbers takes edges instead, so the
// two must not be swapped in a test.
R LocSize(float l, float t, float w, float h) { return R::Create(TPointF(l, t), w, h); }

TEST(ThxVectorRectF, ConstructorsAndDerivedEdges) {
  // Right and bottom are smaller than left and top, and Create does not reorder them: the width is
  // 0 - 10 = -10.
  const R swapped = R::Create(10, 10, 0, 0);
  ExpectRect(swapped, 10, 10, -10, -10);
  EXPECT_FLOAT_EQ(swapped.Right(), 0);
  ExpectRect(R::Create(TPointF(1, 2), TPointF(4, 6)), 1, 2, 3, 4);
  ExpectRect(R::Create(TPointF(3, 4)), 3, 4, 0, 0);
  ExpectRect(R(TRect(1, 2, 11, 22)), 1, 2, 10, 20);
  ExpectRect(R(TRectF(1, 2, 0, 0)), 1, 2, -1, -2);
  ExpectRect(R::Full(), 0, 0, 1, 1);
  EXPECT_TRUE(R::Empty().IsEmpty());
  EXPECT_EQ(LocSize(1, 2, 3, 4).CenterPoint(), TPointF(2.5f, 4));
}

TEST(ThxVectorRectF, EdgeSettersKeepTheOppositeEdge) {
  R r = LocSize(0, 0, 10, 10);
  // The right edge stays at 10, so the width becomes 10 - 4 = 6. SetTop(-2) likewise keeps the
  // bottom at 10 and gives the height 12.
  r.SetLeft(4);
  ExpectRect(r, 4, 0, 6, 10);
  r.SetTop(-2);
  ExpectRect(r, 4, -2, 6, 12);
  r.SetRight(5);
  ExpectRect(r, 4, -2, 1, 12);
  // Moving the far corner past the location flips the axis instead of swapping edges: the width is
  // 0 - 4 = -4, the height 0 - (-2) = 2.
  r.SetBottomRight(TPointF(0, 0));
  ExpectRect(r, 4, -2, -4, 2);
}

TEST(ThxVectorRectF, NormalizeAndUndo) {
  R r = R::Create(10, 10, 0, 0);
  // Normalizing moves the location to the smaller corner, 10 + (-10) = 0, and notes the flipped
  // axes in the two flags. Undo needs those flags to find the old corner and clears them
  // afterwards.
  r.NormalizeRect();
  ExpectRect(r, 0, 0, 10, 10);
  EXPECT_TRUE(r.FXFlipped);
  EXPECT_TRUE(r.FYFlipped);
  r.UndoNormalizeRect();
  ExpectRect(r, 10, 10, -10, -10);
  EXPECT_FALSE(r.FXFlipped);
  EXPECT_FALSE(r.FYFlipped);

  R upright = LocSize(1, 1, 2, 2);
  upright.NormalizeRect();
  ExpectRect(upright, 1, 1, 2, 2);
  EXPECT_FALSE(upright.FXFlipped);
}

TEST(ThxVectorRectF, EqualityIsFuzzyAndIgnoresFlags) {
  R a = LocSize(100, 200, 300, 400);
  // Differs from a by about 0.0001, which the equality tolerance absorbs, while the 0.1 further
  // down is too much. EqualsTo takes the tolerance from the caller: at 1, a gap of 0.5 passes and
  // a gap of 2 fails.
  R b = LocSize(100.0001f, 200, 300, 400);
  b.FXFlipped = true;
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a != b);
  EXPECT_FALSE(a == LocSize(100.1f, 200, 300, 400));
  EXPECT_TRUE(a.EqualsTo(LocSize(100.5f, 200, 300, 400), 1));
  EXPECT_FALSE(a.EqualsTo(LocSize(102, 200, 300, 400), 1));
}

TEST(ThxVectorRectF, EmptinessAndCoordinateSystems) {
  // One zero side is enough to be empty, even with a height of 3.
  EXPECT_TRUE(LocSize(5, 5, 0, 3).IsEmpty());
  // The heights 3 and -1 have opposite signs, so it is the emptiness that makes these two
  // compatible. The next line checks the same with the empty rectangle as the argument.
  EXPECT_TRUE(LocSize(5, 5, 0, 3).SameCoordinateSystem(LocSize(0, 0, -1, -1)));
  EXPECT_TRUE(LocSize(0, 0, -1, -1).SameCoordinateSystem(LocSize(5, 5, 0, 3)));
  EXPECT_TRUE(LocSize(0, 0, 1, -1).SameCoordinateSystem(LocSize(3, 3, 2, -5)));
  EXPECT_FALSE(LocSize(0, 0, 1, 1).SameCoordinateSystem(LocSize(0, 0, -1, 1)));
  EXPECT_FALSE(LocSize(0, 0, 1, 1).SameCoordinateSystem(LocSize(0, 0, 1, -1)));
}

TEST(ThxVectorRectF, Intersect) {
  // The sevens are a marker: they show whether a failed call left the output alone or overwrote
  // it.
  R out = LocSize(7, 7, 7, 7);
  // Overlap, also for two flipped rectangles.
  EXPECT_TRUE(R::Intersect(out, LocSize(0, 0, 10, 10), LocSize(5, -5, 10, 10)));
  ExpectRect(out, 5, 0, 5, 5);
  // The inputs cover 0..10 by 0..10 and 5..15 by -5..5. The common part is 5..10 by 0..5, and it
  // is given flipped like its inputs, starting from the corner (10, 5).
  EXPECT_TRUE(R::Intersect(out, LocSize(10, 10, -10, -10), LocSize(15, 5, -10, -10)));
  ExpectRect(out, 10, 5, -5, -5);
  ExpectRect(LocSize(0, 0, 10, 10) * LocSize(2, 2, 2, 2), 2, 2, 2, 2);

  // Different coordinate systems: false and Empty.
  out = LocSize(7, 7, 7, 7);
  // Both rectangles cover exactly 0..10 by 0..10. The opposite width signs alone make the call
  // fail.
  EXPECT_FALSE(R::Intersect(out, LocSize(10, 0, -10, 10), LocSize(0, 0, 10, 10)));
  EXPECT_TRUE(out.IsEmpty());
  ExpectRect(out, 0, 0, 0, 0);

  // Touching only: false, the output untouched.
  out = LocSize(7, 7, 7, 7);
  EXPECT_FALSE(R::Intersect(out, LocSize(0, 0, 10, 10), LocSize(10, 0, 10, 10)));
  ExpectRect(out, 7, 7, 7, 7);

  // Disjoint rectangles do not overlap as an inverted rectangle.
  out = LocSize(7, 7, 7, 7);
  // The larger left edge is 5 and the smaller right edge is 1, a width of -4 that would look like
  // a valid flipped rectangle. The sign has to be checked against that of the inputs.
  EXPECT_FALSE(R::Intersect(out, LocSize(0, 0, 1, 1), LocSize(5, 5, 1, 1)));
  ExpectRect(out, 7, 7, 7, 7);
  EXPECT_FALSE(R::Intersect(out, LocSize(0, 0, -1, -1), LocSize(-5, -5, -1, -1)));
  EXPECT_TRUE((LocSize(0, 0, 1, 1) * LocSize(5, 5, 1, 1)).IsEmpty());
}

TEST(ThxVectorRectF, Union) {
  R out;
  // An empty operand adds nothing, so the other one is the result. With both empty, as in the next
  // call, the result is false and all zeros, not the operand's own location.
  EXPECT_TRUE(R::Union(out, R::Empty(), LocSize(1, 2, 3, 4)));
  ExpectRect(out, 1, 2, 3, 4);
  EXPECT_FALSE(R::Union(out, R::Empty(), LocSize(1, 2, 0, 4)));
  ExpectRect(out, 0, 0, 0, 0);
  EXPECT_TRUE(R::Union(out, LocSize(0, 0, 2, 2), LocSize(5, -1, 1, 1)));
  ExpectRect(out, 0, -1, 6, 3);
  // In flipped rectangles the union starts at the largest corner, (6, 2), and runs back to (0,
  // -1), hence the size -6 by -3.
  EXPECT_TRUE(R::Union(out, LocSize(2, 2, -2, -2), LocSize(6, 0, -1, -1)));
  ExpectRect(out, 6, 2, -6, -3);
  // Different coordinate systems: false, the output is R1.
  EXPECT_FALSE(R::Union(out, LocSize(0, 0, 2, 2), LocSize(0, 0, -1, 1)));
  ExpectRect(out, 0, 0, 2, 2);
  ExpectRect(LocSize(0, 0, 1, 1) + LocSize(1, 1, 1, 1), 0, 0, 2, 2);
}

TEST(ThxVectorRectF, IntersectsWithTestsTheLocationOnly) {
  // The two regions overlap, but the location (-1, -1) lies outside the argument. The test is
  // therefore not symmetric.
  EXPECT_FALSE(LocSize(-1, -1, 5, 5).IntersectsWith(LocSize(0, 0, 2, 2)));
  EXPECT_TRUE(LocSize(1, 1, 5, 5).IntersectsWith(LocSize(0, 0, 2, 2)));
  EXPECT_TRUE(LocSize(2, 2, 5, 5).IntersectsWith(LocSize(0, 0, 2, 2)));  // bounds inclusive
  EXPECT_TRUE(LocSize(-1, -1, -5, -5).IntersectsWith(LocSize(0, 0, -2, -2)));
}

TEST(ThxVectorRectF, ContainsIsHalfOpen) {
  const R r = LocSize(0, 0, 10, 10);
  EXPECT_TRUE(r.Contains(TPointF(0, 0)));
  EXPECT_TRUE(r.Contains(TPointF(9.9f, 9.9f)));
  EXPECT_FALSE(r.Contains(TPointF(10, 5)));
  EXPECT_FALSE(r.Contains(TPointF(5, 10)));
  EXPECT_TRUE(r.Contains(LocSize(1, 1, 2, 2)));
  EXPECT_FALSE(r.Contains(LocSize(1, 1, 9, 2)));  // its far corner is on the edge
  EXPECT_TRUE(r.Contains(TRectF(1, 1, 3, 3)));
}

TEST(ThxVectorRectF, FitInto) {
  const R content = LocSize(0, 0, 1920, 1080);
  const R area = R::Create(0, 0, 100, 100);
  // The ratio 16:9 gives a height of 100 * 9 / 16 = 56.25, centred by a top of (100 - 56.25) / 2 =
  // 21.875. The last argument is the precision for comparing ratios: further down, 16/9 and
  // 1920/1081 agree to two decimals, so the area itself comes back.
  ExpectRect(content.FitInto(area, arMaintain, 4), 0, 21.875f, 100, 56.25f);
  ExpectRect(content.FitInto(area, arAuto, 4), 0, 21.875f, 100, 56.25f);
  ExpectRect(content.FitInto(area, 4), 0, 21.875f, 100, 56.25f);
  // Zoom fills the area and lets the content stick out: the height is 100, the width 177.7778, and
  // the left edge (100 - 177.7778) / 2.
  ExpectRect(content.FitInto(area, arZoom, 4), -38.8889f, 0, 177.7778f, 100);
  ExpectRect(content.FitInto(area, arStretch, 4), 0, 0, 100, 100);
  // Tall content in a wide area; an area away from the origin.
  ExpectRect(LocSize(0, 0, 50, 100).FitInto(LocSize(10, 20, 200, 100), arMaintain, 4), 85, 20, 50, 100);
  // The width 200 forces the height 400, and the top is 20 + (100 - 400) / 2 = -130.
  ExpectRect(LocSize(0, 0, 50, 100).FitInto(LocSize(10, 20, 200, 100), arZoom, 4), 10, -130, 200, 400);
  // Ratios equal at the precision give the area.
  ExpectRect(LocSize(0, 0, 16, 9).FitInto(LocSize(0, 0, 1920, 1081), arMaintain, 2), 0, 0, 1920, 1081);
  // A negative area height gives a negative height over the same region.
  const R down = LocSize(0, 0, 1920, -1080).FitInto(LocSize(0, 100, 100, -100), arMaintain, 4);
  // The strip runs from 78.125 back to 21.875, the same one as in the upright case.
  ExpectRect(down, 0, 78.125f, 100, -56.25f);
  // Empty content is returned as is; an empty area or a mismatch gives Empty.
  ExpectRect(LocSize(3, 3, 0, 5).FitInto(area, arMaintain, 4), 3, 3, 0, 5);
  EXPECT_TRUE(content.FitInto(LocSize(0, 0, 0, 10), arMaintain, 4).IsEmpty());
  EXPECT_TRUE(content.FitInto(LocSize(0, 0, -10, 10), arMaintain, 4).IsEmpty());
}

TEST(ThxVectorRectF, GetAngleRect) {
  const R r = LocSize(0, 0, 4, 2);
  // The result is the bounding box of the turned rectangle. The centre (2, 1) stays and the sides
  // swap to 2 by 4, so the left is 2 - 1 and the top 1 - 2.
  ExpectRect(r.GetAngleRect(90), 1, -1, 2, 4);
  ExpectRect(r.GetAngleRect(-270), 1, -1, 2, 4);
  ExpectRect(r.GetAngleRect(180), 0, 0, 4, 2);
  R flagged = r;
  flagged.FXFlipped = true;
  const R same = flagged.GetAngleRect(360);
  ExpectRect(same, 0, 0, 4, 2);
  EXPECT_TRUE(same.FXFlipped);
  ExpectRect(r.GetAngleRect(0), 0, 0, 4, 2);
  // A flipped rectangle stays flipped.
  ExpectRect(LocSize(4, 0, -4, 2).GetAngleRect(90), 3, -1, -2, 4);
  // About another centre.
  ExpectRect(r.GetAngleRect(90, TPointF(0, 0)), 0, -4, 2, 4);
}

TEST(ThxVectorRectF, RotationTurnsCounterClockwiseOnScreen) {
  const R r = LocSize(-1, -1, 2, 2);  // centred on the origin
  const TPointF p = r.GetAnglePt(90, TPointF(1, 0));
  // Y down: counter-clockwise on screen takes +X to -Y.
  EXPECT_NEAR(p.X, 0, 1e-5);
  EXPECT_NEAR(p.Y, -1, 1e-5);
  TPointF p1, p2, p3, p4;
  // The centre is (2, 1). The top left corner is (-2, -1) from it, turns to (-1, 2) and lands on
  // p1 = (1, 3); p3 is the bottom right corner in the same way.
  LocSize(0, 0, 4, 2).GetAnglePts(90, p1, p2, p3, p4);
  EXPECT_NEAR(p1.X, 1, 1e-5);
  EXPECT_NEAR(p1.Y, 3, 1e-5);
  EXPECT_NEAR(p3.X, 3, 1e-5);
  EXPECT_NEAR(p3.Y, -1, 1e-5);
  // The 3D form is the mirror image for the Y-up world.
  const TPoint3D q = TPoint3D(1, 0, 0) * r.GetAngleMatrix3D(90);
  EXPECT_NEAR(q.X, 0, 1e-5);
  EXPECT_NEAR(q.Y, 1, 1e-5);
  // The point is (1, 0) from the centre and turns to (0, 1), giving (2, 2). Z passes through
  // unchanged.
  const TPoint3D around = TPoint3D(3, 1, 7) * R::GetAngleMatrix3D(90, TPointF(2, 1));
  EXPECT_NEAR(around.X, 2, 1e-5);
  EXPECT_NEAR(around.Y, 2, 1e-5);
  EXPECT_NEAR(around.Z, 7, 1e-5);
}

TEST(ThxVectorRectF, RoundingToIntegerRectangles) {
  const R r = LocSize(0.5f, 1.5f, 2.5f, 3.4f);
  // The width 2.5 rounds to 2, so the right edge is 0 + 2 = 2, although the exact right edge is 3.
  EXPECT_EQ(r.Round(), TRect(0, 2, 2, 5));  // ties to even, size rounded separately
  EXPECT_EQ(static_cast<TRect>(r), TRect(0, 2, 2, 5));
  EXPECT_EQ(r.Truncate(), TRect(0, 1, 2, 4));
  EXPECT_EQ(r.Ceiling(), TRect(1, 2, 4, 6));
  EXPECT_EQ(r.Floor(), TRect(0, 1, 2, 4));
  const TRectF f = r;
  EXPECT_FLOAT_EQ(f.Right, 3);
  EXPECT_FLOAT_EQ(f.Bottom, 4.9f);
}

TEST(ThxVectorRectF, SmallHelpers) {
  R r = LocSize(0, 0, 10, 10);
  r.Inflate(1, 2);
  ExpectRect(r, -1, -2, 12, 14);
  R grown = LocSize(0, 0, 10, 10);
  // Four values grow the sides separately, left, top, right, bottom: the width is 10 + 1 + 3 = 14,
  // the height 10 + 2 + 4 = 16.
  grown.Inflate(1, 2, 3, 4);
  ExpectRect(grown, -1, -2, 14, 16);
  R even = LocSize(0, 0, 10, 10);
  even.Inflate(2, 2, 2, 2);
  R twice = LocSize(0, 0, 10, 10);
  twice.Inflate(2, 2);
  EXPECT_EQ(even, twice);

  R mirrored = LocSize(0, 1, 5, 2);
  // Mirrors about the line y = 5: the span 1..3 becomes 7..9, and the height stays positive.
  // GetFlipped below instead keeps the region and turns the signs.
  mirrored.FlipV(TPointF(0, 5));
  ExpectRect(mirrored, 0, 7, 5, 2);

  ExpectRect(LocSize(1, 2, 3, 4).GetFlipped(true, false), 4, 2, -3, 4);
  ExpectRect(LocSize(1, 2, 3, 4).GetFlipped(true, true), 4, 6, -3, -4);
  ExpectRect(R::RectCenter(LocSize(0, 0, 2, 2), LocSize(10, 10, 4, 6)), 11, 12, 2, 2);
  ExpectRect(LocSize(1, 2, 3, 4) * 2, 2, 4, 6, 8);
  R moved = LocSize(1, 1, 1, 1);
  moved.Offset(2, 3);
  // Adds all four fields, size included: (3, 4, 1, 1) becomes (4, 5, 2, 2).
  moved.AddDistance(LocSize(1, 1, 1, 1));
  ExpectRect(moved, 4, 5, 2, 2);
}

}  // namespace
}  // namespace zv
