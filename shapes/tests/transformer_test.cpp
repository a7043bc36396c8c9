// The shape transformer and its outer handles: matrices, the centre, the
// live translation of sizing drags, hit tests, drags, cloning, re-anchoring.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "HX.Shape.DrawingML.PaintStyle.h"
#include "HX.Shape.DrawingML.Shape.h"
#include "HX.Shape.DrawingML.Utils.h"
#include "HX.Shape.FMX.MLPathExt.h"
#include "HX.Shape.Transformer.h"
#include "HX.SysUtils.h"
#include "shapes_test_util.h"

namespace zv {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
using A = ThxHandleAction;
using test::TSizedShape;

// Events as text, in the order raised.
struct TEvents {
  // The callbacks below capture this object by pointer, so it must stay alive for as long as the
  // transformer can still raise events.
  std::vector<std::string> Log;
  ThxShapeTransformerUpdate Update() {
    return [this](const IhxShapePtr&) { Log.push_back("update"); };
  }
  ThxShapeTransformerMove Move() {
    return [this](const IhxShapePtr&, const TPointF& p) {
      // Coordinates are logged in thousandths, rounded to whole numbers, so an x of 22 reads
      // "22000". Tiny float errors then do not upset the text comparisons.
      Log.push_back("move " + std::to_string(static_cast<int>(std::lround(p.X * 1000))) + " " +
                    std::to_string(static_cast<int>(std::lround(p.Y * 1000))));
    };
  }
};

std::shared_ptr<ThxShapeTransformer> Transformer(const IhxShapePtr& shape, TPointF origin, float zoom, float rotation,
                                                 TEvents* events = nullptr) {
  IhxShapeTransformerPtr t = CreateShapeTransformer(false, nullptr, events ? events->Update() : nullptr,
                                                    events ? events->Move() : nullptr);
  // The rotation goes in without notification and before InitShape, so a test starts with an empty
  // log and a transformer that already has its final angle.
  t->SetRotationNoNotify(rotation);
  t->InitShape(shape, origin, zoom);
  return std::dynamic_pointer_cast<ThxShapeTransformer>(t);
}

// Independent of the transformer: a shape point rotated clockwise about the
// shape's middle, zoomed and placed at the origin (doubles throughout).
TPointF Expected(double px, double py, double w, double h, double ox, double oy, double zoom, double rotation) {
  // With y growing downwards, this formula turns clockwise for a positive angle. For a 200 x 100
  // shape at (50, 50), zoom 2 and a quarter turn, the corner (0, 0) has the offset (-100, -50).
  // That turns into (50, -100) and lands on (350, -50).
  const double dx = px - w / 2, dy = py - h / 2;
  const double rx = dx * std::cos(rotation) - dy * std::sin(rotation);
  const double ry = dx * std::sin(rotation) + dy * std::cos(rotation);
  return {static_cast<float>(ox + zoom * (w / 2 + rx)), static_cast<float>(oy + zoom * (h / 2 + ry))};
}

void ExpectNear(const TPointF& actual, const TPointF& expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.X, expected.X, tolerance);
  EXPECT_NEAR(actual.Y, expected.Y, tolerance);
}

// The cursor for a device direction (degrees counter-clockwise from the right).
TCursor CursorForDirection(double degrees) {
  // The inner fmod keeps the sign of its argument, so 180 is added and the remainder taken again:
  // -30 becomes 150. Each cursor then covers 45 degrees centred on its own direction, with the
  // limits at 22.5, 67.5, 112.5 and 157.5.
  degrees = std::fmod(std::fmod(degrees, 180) + 180, 180);  // a line, not a ray
  if (degrees <= 22.5 || degrees > 157.5) return crSizeWE;
  if (degrees <= 67.5) return crSizeNESW;
  if (degrees <= 112.5) return crSizeNS;
  return crSizeNWSE;
}

using test::MessageOf;

// Finds a handle by its action. The rotation and border handles have accessors of their own, and
// the rest are looked up in the bounds list. The result is null if the list has no such handle, as
// for the fill handle, which tests obtain through a hit test.
IhxShapeAdjustmentHandlePtr HandleFor(ThxShapeTransformer& t, A action) {
  if (action == A::haRotation) return t.RotationAdjustHandle();
  if (action == A::haBorderMove) return t.BorderHandle();
  IhxShapeAdjustmentHandlesPtr list = t.BoundsAdjustHandles();
  for (int i = 0; i < list->HandleCount(); ++i)
    if (dynamic_cast<ThxOuterHandle&>(*list->GetHandle(i)).Action() == action) return list->GetHandle(i);
  return nullptr;
}

TEST(Transformer, UnrotatedAtZoomOneIsATranslation) {
  auto t = Transformer(std::make_shared<TSizedShape>(200, 100), {30, 40}, 1, 0);
  TPointF p{5, 6};
  // The conversion changes the point in place: (5, 6) plus the origin (30, 40) is (35, 46). The
  // way back must restore the exact values, since nothing is scaled or turned here.
  t->TransformPointToDevice(p);
  EXPECT_EQ(p, TPointF(35, 46));
  t->TransformPointToShape(p);
  EXPECT_EQ(p, TPointF(5, 6));
  float cx, cy;
  t->SetRotationNoNotify(1);
  t->GetDeviceCenter(cx, cy);
  // Half of 200 x 100 added to the origin (30, 40) gives (130, 90). The shape turns about its own
  // middle, so a rotation of one radian leaves this point alone.
  EXPECT_EQ(TPointF(cx, cy), TPointF(130, 90));  // rotation does not move the reported centre
}

// The acceptance case: 200 x 100 at (50, 50), zoom 2, turned by 45 degrees.
TEST(Transformer, RotatedShapeAgreesWithIndependentValues) {
  const double rot = 45 * std::numbers::pi / 180;
  auto t = Transformer(std::make_shared<TSizedShape>(200, 100), {50, 50}, 2, static_cast<float>(rot));
  TPointF tl, tr, bl, br;
  t->GetDeviceCorners(tl, tr, bl, br);
  ExpectNear(tl, Expected(0, 0, 200, 100, 50, 50, 2, rot));
  ExpectNear(tr, Expected(200, 0, 200, 100, 50, 50, 2, rot));
  ExpectNear(bl, Expected(0, 100, 200, 100, 50, 50, 2, rot));
  ExpectNear(br, Expected(200, 100, 200, 100, 50, 50, 2, rot));

  struct Case {
    A action;
    double x, y;  // shape point
  };
  const Case sizing[] = {{A::haTopLeft, 0, 0},    {A::haTop, 100, 0},       {A::haTopRight, 200, 0},
                         {A::haLeft, 0, 50},      {A::haRight, 200, 50},    {A::haBottomLeft, 0, 100},
                         {A::haBottom, 100, 100}, {A::haBottomRight, 200, 100}};
  // The middle of the shape lands on (50 + 2 * 100, 50 + 2 * 50) = (250, 150) whatever the
  // rotation. The directions of the handles are measured from here.
  const TPointF centre = Expected(100, 50, 200, 100, 50, 50, 2, rot);
  for (const Case& c : sizing) {
    IhxShapeAdjustmentHandlePtr handle = HandleFor(*t, c.action);
    const TPointF expected = Expected(c.x, c.y, 200, 100, 50, 50, 2, rot);
    ExpectNear(handle->GetDevicePoint(), expected);
    // The cursor shows the handle's direction from the middle on the device.
    const double direction =
        std::atan2(-(expected.Y - centre.Y), expected.X - centre.X) * 180 / std::numbers::pi;
    // The y difference is negated because device y grows downwards while the angle counts
    // counter-clockwise. Turned by 45 degrees, the top handle lies up and to the right of the
    // centre, so its direction is 45 and its cursor crSizeNESW.
    EXPECT_EQ(handle->Cursor(), CursorForDirection(direction)) << static_cast<int>(c.action);
    EXPECT_EQ(handle->Size(), 8);
  }
  // The rotation handle: 20 device pixels beyond the top edge's middle, away from the centre.
  const TPointF top = Expected(100, 0, 200, 100, 50, 50, 2, rot);
  const TPointF rotation_point = t->RotationAdjustHandle()->GetDevicePoint();
  // Half the height at zoom 2 is 100 device pixels. A distance of 20 from the edge's middle
  // together with 120 from the centre is possible only on the straight line through both, so the
  // two checks fix the point completely.
  EXPECT_NEAR(std::hypot(rotation_point.X - top.X, rotation_point.Y - top.Y), 20, 1e-3f);
  EXPECT_NEAR(std::hypot(rotation_point.X - centre.X, rotation_point.Y - centre.Y), 120, 1e-3f);
  EXPECT_EQ(t->RotationAdjustHandle()->Cursor(), crCross);
  EXPECT_EQ(t->BorderHandle()->Cursor(), crSizeAll);
  ExpectNear(t->BorderHandle()->GetDevicePoint(), centre);

  // Hit tests, first hit wins.
  struct Hit {
    TPointF at;
    // Null means that no handle is expected, with one exception: the first row expects the fill
    // handle. That one has no accessor to compare with, so the loop recognises the row by its
    // address and checks the handle's action instead.
    IhxShapeAdjustmentHandlePtr expected;
  };
  const TPointF near_border = Expected(150, -2, 200, 100, 50, 50, 2, rot);  // 4 device pixels outside
  const TPointF outside = Expected(150, -10, 200, 100, 50, 50, 2, rot);     // 20 device pixels outside
  // The point 7 pixels right of and above the top-right corner still hits that handle. The reach
  // is thus larger than half the handle's size of 8, and a drag can start slightly beside it.
  const Hit hits[] = {
      {centre, nullptr},  // the fill
      {tl, HandleFor(*t, A::haTopLeft)},
      {TPointF(tr.X + 7, tr.Y - 7), HandleFor(*t, A::haTopRight)},
      {TPointF(tr.X + 12, tr.Y), nullptr},  // outside the handle's square and the band
      {rotation_point, t->RotationAdjustHandle()},
      {near_border, t->BorderHandle()},
      {outside, nullptr},
  };
  for (const Hit& h : hits) {
    IhxShapeAdjustmentHandlePtr found = t->GetHandleAtXY(h.at.X, h.at.Y);
    if (h.expected) {
      EXPECT_EQ(found, h.expected) << h.at.X << "," << h.at.Y;
    } else if (&h == &hits[0]) {
      ASSERT_TRUE(found);
      EXPECT_EQ(dynamic_cast<ThxOuterHandle&>(*found).Action(), A::haShapeFillMove);
    } else {
      EXPECT_FALSE(found) << h.at.X << "," << h.at.Y;
    }
  }
}

TEST(Transformer, CursorTableByRotation) {
  // The top-right handle (45 degrees) at several turns of the shape.
  struct Case {
    float degrees;
    TCursor cursor;
  };
  // A clockwise turn is subtracted from the handle's 45 degrees. At 22.4 the direction is 22.6,
  // just above the limit of 22.5, and at 22.6 it is 22.4, just below. For 405 it is -360, the same
  // line as 0. For -400 it is 445, which reduces to 85 and gives the vertical cursor.
  const Case cases[] = {{0, crSizeNESW},    {45, crSizeWE},    {-45, crSizeNS}, {90, crSizeNWSE},
                        {22.4f, crSizeNESW}, {22.6f, crSizeWE}, {405, crSizeWE}, {-400, crSizeNS}};
  for (const Case& c : cases) {
    auto t = Transformer(std::make_shared<TSizedShape>(10, 10), {0, 0}, 1, c.degrees * kPi / 180);
    EXPECT_EQ(HandleFor(*t, A::haTopRight)->Cursor(), c.cursor) << c.degrees;
  }
}

TEST(Transformer, FailsBeforeInitShape) {
  IhxShapeTransformerPtr t = CreateShapeTransformer(false, nullptr, nullptr, nullptr);
  const std::string not_initialized = "Transformer must be initialized (usually by renderer)";
  EXPECT_EQ(MessageOf([&] { t->Origin(); }), not_initialized);
  float r, z, w, h;
  EXPECT_EQ(MessageOf([&] { t->GetProperties(r, z, w, h); }), not_initialized);
  EXPECT_EQ(MessageOf([&] { t->GetDeviceCenter(r, z); }), "Transformer not initialized");
  auto& impl = dynamic_cast<ThxShapeTransformer&>(*t);
  // The handle objects can be fetched before InitShape, but reading a position from one or
  // dragging it fails. The two paths raise different messages.
  EXPECT_EQ(MessageOf([&] { impl.RotationAdjustHandle()->X(); }), not_initialized);
  EXPECT_EQ(MessageOf([&] { impl.RotationAdjustHandle()->TransformerMoveXY(1, 1); }), "Transformer not initialized");
  EXPECT_EQ(MessageOf([&] { impl._GetHandleXY(static_cast<A>(11), r, z); }), "Unknown handle action");
  // A hit test on a transformer without a shape reports that nothing was hit instead of raising an
  // error, unlike the queries above.
  EXPECT_FALSE(t->GetHandleAtXY(0, 0));
  EXPECT_FALSE(t->OriginSet());
}

TEST(Transformer, NoHandleKindsNoHits) {
  auto t = Transformer(std::make_shared<TSizedShape>(100, 100), {0, 0}, 1, 0);
  ASSERT_TRUE(t->GetHandleAtXY(0, 0));
  t->SetSupportHandles({});
  EXPECT_FALSE(t->GetHandleAtXY(0, 0));
  // With an empty set the fill handle is off too, so even the middle of the shape gives no hit.
  EXPECT_FALSE(t->GetHandleAtXY(50, 50));
  t->SetSupportHandles({ThxShapeTransformerHandle::stfRotation});
  EXPECT_FALSE(t->GetHandleAtXY(0, 0));  // sizing handles need stfBorder
  // The top edge's middle is (50, 0) and the rotation handle stands 20 pixels above it. It needs
  // stfRotation alone, not stfBorder.
  EXPECT_EQ(t->GetHandleAtXY(50, -20), t->RotationAdjustHandle());
}

TEST(Transformer, FillAndBorderEdges) {
  auto t = Transformer(std::make_shared<TSizedShape>(100, 50), {10, 10}, 1, 0);
  // The shape covers 10 to 110 across and 10 to 60 down. Its range is half open: the left and top
  // limits belong to it, while the right and bottom ones do not.
  EXPECT_TRUE(t->IsPointInFill(10, 10));   // left and top edges inside
  EXPECT_FALSE(t->IsPointInFill(110, 30));  // the right edge outside
  EXPECT_FALSE(t->IsPointInFill(50, 60));   // the bottom edge outside
  // A point on the right outline (between handles) is in the border band.
  IhxShapeAdjustmentHandlePtr hit = t->GetHandleAtXY(110, 22);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit, t->BorderHandle());
  EXPECT_FALSE(t->GetHandleAtXY(118, 22));  // the band is 8 device pixels wide to each side
  // The point lies well inside the shape and the tolerance is 0. With no drawn paths to ask, the
  // stroke test accepts the whole rectangle, not just its outline.
  EXPECT_TRUE(t->IsPointInStroke(50, 30, 0));
  EXPECT_TRUE(t->RectIntersectsFill({100, 40, 200, 200}));
  // The left and top edges are larger than the right and bottom ones here. Even with the edges put
  // in order, the area starts at y = 111, below the shape's bottom at 60.
  EXPECT_FALSE(t->RectIntersectsFill({200, 200, 100, 111}));
}

TEST(Transformer, BorderMoveKeepsTheGrabPoint) {
  TEvents events;
  auto t = Transformer(std::make_shared<TSizedShape>(100, 50), {10, 10}, 1, 0, &events);
  // Just outside the left edge, between the handles: the border band.
  IhxShapeAdjustmentHandlePtr border = t->GetHandleAtXY(8, 22);
  ASSERT_EQ(border, t->BorderHandle());
  // The grab at (8, 22) is remembered, so a move to (20, 50) shifts the shape by (12, 28). The
  // origin (10, 10) becomes (22, 38), which the log shows in thousandths.
  t->MoveHandleXY(border, 20, 50);
  EXPECT_EQ(events.Log, (std::vector<std::string>{"move 22000 38000"}));
  events.Log.clear();
  // The shift is again counted from the grab point: 40 - 8 = 32, which makes x = 42. It starts
  // from the old origin, because the transformer only reports a new origin and does not adopt it.
  border->TransformerMoveX(40);  // horizontally only
  EXPECT_EQ(events.Log, (std::vector<std::string>{"move 42000 10000"}));
  events.Log.clear();
  // The transformer's form takes the other coordinate from the handle's position.
  t->MoveHandleX(border, 40);
  EXPECT_EQ(events.Log, (std::vector<std::string>{"move 42000 23000"}));
  events.Log.clear();
  IhxShapeAdjustmentHandlePtr fill = t->GetHandleAtXY(60, 35);
  ASSERT_TRUE(fill);
  EXPECT_EQ(fill->HandleMovement(), ThxShapeRenderHandleMovement::srhmMoveShape);
  // The hit test above set a new grab point, (60, 35). Moving to y = 45 therefore shifts by 10 and
  // leaves x at the origin's 10.
  fill->TransformerMoveY(45);  // vertically only
  EXPECT_EQ(events.Log, (std::vector<std::string>{"move 10000 20000"}));
}

TEST(Transformer, RotationDragAngles) {
  struct Case {
    float dx, dy;
    float angle;
  };
  // The expected values equal atan2(dy, dx) + pi / 2, so zero points straight up and angles grow
  // clockwise. For (10, 10) that is pi / 4 + pi / 2 = 3 pi / 4. A cursor exactly on the centre has
  // no direction and gives pi / 2.
  const Case cases[] = {{10, 0, kPi / 2}, {0, 10, kPi}, {-10, 0, 3 * kPi / 2}, {0, 0, kPi / 2}, {10, 10, 3 * kPi / 4}};
  for (const Case& c : cases) {
    TEvents events;
    auto t = Transformer(std::make_shared<TSizedShape>(100, 100), {0, 0}, 1, 0.25f, &events);
    // The shape starts at 0.25 radians, yet the result depends on the cursor's position alone. The
    // drag sets the angle and does not add to it.
    t->RotationAdjustHandle()->TransformerMoveXY(50 + c.dx, 50 + c.dy);
    EXPECT_NEAR(t->GetRotation(), c.angle, 1e-6f) << c.dx << "," << c.dy;
    EXPECT_EQ(events.Log, (std::vector<std::string>{"update"}));
  }
  // Straight above wraps to (nearly) zero.
  auto t = Transformer(std::make_shared<TSizedShape>(100, 100), {0, 0}, 1, 0.25f);
  t->RotationAdjustHandle()->TransformerMoveXY(50, 0);
  EXPECT_NEAR(t->GetRotation(), 0, 1e-6f);
  // The angle must come out at or slightly above zero. Rounding may not make it negative.
  EXPECT_GE(t->GetRotation(), 0);
}

// Sizing with a live translation keeps the opposite edge where it was.
TEST(Transformer, LiveSizingKeepsTheOppositeEdge) {
  for (float rotation : {0.0f, 0.7f}) {
    for (bool dragged_left : {true, false}) {
      auto shape = std::make_shared<TSizedShape>(100, 50);
      auto t = Transformer(shape, {40, 30}, 2, rotation);
      // The fixed edge's middle: right edge when the left one is dragged.
      const TPointF fixed_shape{dragged_left ? 100.0f : 0.0f, 25};
      // TransformPointToDevice overwrites its argument, so a copy is converted and the point in
      // shape coordinates stays as it was.
      TPointF fixed = fixed_shape;
      t->TransformPointToDevice(fixed);
      // At zoom 2 these device widths make the shape 130 and then 60 wide, once larger and once
      // smaller than at first. Both steps belong to one drag, so the live translation has to stay
      // right across several changes.
      for (float device_width : {260.0f, 120.0f}) {
        t->AdjustDeviceWidth(device_width, dragged_left);
        EXPECT_FLOAT_EQ(shape->GetWidth(), device_width / 2);
        TPointF now{dragged_left ? shape->GetWidth() : 0.0f, 25};
        t->TransformPointToDevice(now);
        ExpectNear(now, fixed);
      }
      TEvents events;
      // The callbacks are attached only now, so the log holds nothing from the sizing steps above,
      // just what FinishMovement raises.
      t->SetOnShapeUpdate(events.Update());
      t->SetOnShapeMove(events.Move());
      t->FinishMovement(false, false);
      ASSERT_EQ(events.Log.size(), 2u);
      // The move must come before the update: an owner that redraws on the update then already
      // knows the new origin.
      EXPECT_EQ(events.Log[0].substr(0, 4), "move");
      EXPECT_EQ(events.Log[1], "update");
      // The owner moves the shape to the reported origin and renders again.
      const std::string& move = events.Log[0];
      // "move " takes 5 characters, so x starts at position 5 and ends at the next space. Dividing
      // by 1000 undoes the scaling in the log.
      const size_t space = move.find(' ', 5);
      const TPointF origin{std::stof(move.substr(5, space - 5)) / 1000, std::stof(move.substr(space + 1)) / 1000};
      t->InitShape(shape, origin, 2);
      TPointF after{dragged_left ? shape->GetWidth() : 0.0f, 25};
      t->TransformPointToDevice(after);
      // The origin was rounded to thousandths in the log, so the tolerance is twice the usual one.
      // The live translation is now part of the origin and must be back at zero, or the shape
      // would be shifted twice.
      ExpectNear(after, fixed, 2e-3f);
      EXPECT_EQ(t->LiveAdjustmentTranslate(), TPointF(0, 0));
    }
  }
}

TEST(Transformer, SizingHandleDragsMeasureToTheOppositeHandles) {
  auto shape = std::make_shared<TSizedShape>(100, 50);
  auto t = Transformer(shape, {0, 0}, 1, 0);
  HandleFor(*t, A::haRight)->TransformerMoveXY(0, 25);  // onto the left handle
  EXPECT_EQ(shape->GetWidth(), 0);
  auto shape2 = std::make_shared<TSizedShape>(100, 50);
  auto t2 = Transformer(shape2, {0, 0}, 1, 0);
  // The width is the distance from the cursor to the left handle at (0, 25). A distance is not
  // negative, so 30 pixels past that handle gives a width of 30 and the shape does not turn inside
  // out.
  HandleFor(*t2, A::haRight)->TransformerMoveXY(-30, 25);  // past the left edge: never flips
  EXPECT_EQ(shape2->GetWidth(), 30);
  auto shape3 = std::make_shared<TSizedShape>(100, 50);
  auto t3 = Transformer(shape3, {0, 0}, 1, 0);
  // The cursor is measured against the neighbouring corners as they stood before the drag. To the
  // top-right one at (100, 0) it is hypot(30, 90), about 94.9, which sets the height. To the
  // bottom-left one at (0, 50) it is hypot(130, 40), about 136, which sets the width.
  HandleFor(*t3, A::haBottomRight)->TransformerMoveXY(130, 90);  // hypotenuses, not projections
  EXPECT_FLOAT_EQ(shape3->GetHeight(), std::hypot(30.0f, 90.0f));
  EXPECT_FLOAT_EQ(shape3->GetWidth(), std::hypot(130.0f, 40.0f));
}

TEST(Transformer, FinishMovementWithoutChangeOnlyUpdates) {
  TEvents events;
  auto t = Transformer(std::make_shared<TSizedShape>(100, 50), {10, 10}, 1, 0.3f, &events);
  t->FinishMovement(false, false);
  EXPECT_EQ(events.Log, (std::vector<std::string>{"update"}));
  events.Log.clear();
  // With true as the second argument the move is reported even though the origin has not changed.
  t->FinishMovement(false, true);
  EXPECT_EQ(events.Log, (std::vector<std::string>{"move 10000 10000", "update"}));
}

// A shape that may rebuild itself when a drag ends.
class TRebuildingShape : public TSizedShape, public IhxShapeCustomFinishMovement {
 public:
  TRebuildingShape(bool rebuilds) : TSizedShape(100, 50), FRebuilds(rebuilds) {}
  // Returning true means that the shape takes over the end of the drag: the transformer then
  // raises no events and leaves its live translation alone. With false the usual ending follows.
  bool DoCustomFinishMovement(const IhxShapeTransformerPtr& Transformer) override {
    ++Asked;
    EXPECT_TRUE(Transformer);
    return FRebuilds;
  }
  int Asked = 0;

 private:
  bool FRebuilds;
};

TEST(Transformer, FinishMovementLetsTheShapeRebuildItself) {
  for (bool rebuilds : {true, false}) {
    TEvents events;
    auto shape = std::make_shared<TRebuildingShape>(rebuilds);
    auto t = Transformer(shape, {10, 10}, 1, 0, &events);
    t->AdjustDeviceWidth(80, true);
    events.Log.clear();
    // Without the first argument the shape gets no say, whichever kind it is. This ending also
    // clears the 20 pixels from the first resize, which is why the second drag later shows 10 and
    // not 30.
    t->FinishMovement(false, false);  // not asked
    EXPECT_EQ(shape->Asked, 0);
    t->AdjustDeviceWidth(70, true);
    events.Log.clear();
    t->FinishMovement(true, false);
    EXPECT_EQ(shape->Asked, 1);
    if (rebuilds) {
      EXPECT_TRUE(events.Log.empty());
      EXPECT_EQ(t->LiveAdjustmentTranslate(), TPointF(10, 0));  // left for the shape to settle (80 - 70)
    } else {
      EXPECT_EQ(events.Log.size(), 2u);
      EXPECT_EQ(t->LiveAdjustmentTranslate(), TPointF(0, 0));
    }
  }
}

TEST(Transformer, NewSizeAtInitShapeRecomputesTheCentreButKeepsTheLiveTranslation) {
  auto shape = std::make_shared<TSizedShape>(100, 50);
  auto t = Transformer(shape, {0, 0}, 1, 0);
  t->AdjustDeviceWidth(80, true);
  const TPointF live = t->LiveAdjustmentTranslate();
  // Dragging the left edge from 100 down to 80 shifts the drawing by 20, so that the right edge
  // stays in place.
  EXPECT_EQ(live, TPointF(20, 0));
  EXPECT_EQ(t->CenterX(), 50);  // still the old size's centre
  t->InitShape(shape, {0, 0}, 1);
  EXPECT_EQ(t->CenterX(), 40);
  EXPECT_EQ(t->LiveAdjustmentTranslate(), live);
  // Keeping the centre on a new size is the owner's choice.
  auto kept = Transformer(shape, {0, 0}, 1, 0);
  kept->SetResetCenterOnNewSize(false);
  shape->SetWidth(60);
  kept->InitShape(shape, {0, 0}, 1);
  // The centre is still that of the width 80 at the first InitShape. A recomputed one would be 30
  // for the new width of 60.
  EXPECT_EQ(kept->CenterX(), 40);
}

TEST(Transformer, CloneDrawsAlikeButRaisesNoEvents) {
  TEvents events;
  auto t = Transformer(std::make_shared<TSizedShape>(100, 50), {10, 20}, 1.5f, 0.4f, &events);
  IhxShapeTransformerPtr clone = CloneShapeTransformer(t);
  EXPECT_FALSE(CloneShapeTransformer(nullptr));
  TPointF a[4], b[4];
  t->GetDeviceCorners(a[0], a[1], a[2], a[3]);
  clone->GetDeviceCorners(b[0], b[1], b[2], b[3]);
  // The corners are compared exactly, without a tolerance, so the clone has to carry the same
  // origin, zoom and rotation.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(a[i], b[i]);
  clone->SetRotation(1);
  // Setting the rotation and a finish with a forced move would both raise events on the original.
  // The empty log shows that the callbacks were not copied.
  clone->FinishMovement(false, true);
  EXPECT_TRUE(events.Log.empty());
  EXPECT_TRUE(clone->GetResetCenterOnNewSize());
}

TEST(Transformer, ExtendedTransformerKeepsItsPathExtension) {
  // A static variable can be used by the factory lambda below without a capture. It counts how
  // often the path extension is made.
  static int made = 0;
  struct TNoPaths : IhxShapeTransformerPathExt {
    IhxFMXShapePathInfoPtr ShapeFillHit(float, float, bool) override { return nullptr; }
    IhxFMXShapePathInfoPtr ShapePathHit(float, float, float) override { return nullptr; }
    pugi::xml_node PathDrawingMLNodeAtXY(float, float, float, float&, float&) override { return {}; }
    bool ShapeFillIntersectsRect(const TRectF&, bool) override { return false; }
    bool ShapeStrokeIntersectsRect(const TRectF&, float) override { return false; }
  };
  IhxShapeTransformerPtr t = CreateShapeTransformer(
      true,
      [](IhxShapeTransformerPathExtPtr& ext) {
        ext = std::make_shared<TNoPaths>();
        ++made;
      },
      nullptr, nullptr);
  auto support = std::dynamic_pointer_cast<IhxShapeTransformerPathExtSupport>(t);
  ASSERT_TRUE(support);
  EXPECT_FALSE(t->GetResetCenterOnNewSize());
  // With false the call only looks, and there is nothing yet. With true it runs the factory once;
  // later calls return that same object.
  EXPECT_FALSE(support->GetPathExt(false));
  IhxShapeTransformerPathExtPtr ext = support->GetPathExt(true);
  EXPECT_TRUE(ext);
  EXPECT_EQ(support->GetPathExt(false), ext);
  EXPECT_EQ(made, 1);
  // The first argument, true, asked for the extended kind, and a clone must be of that kind as
  // well.
  EXPECT_TRUE(std::dynamic_pointer_cast<IhxShapeTransformerPathExtSupport>(CloneShapeTransformer(t)));
  // The fill test now asks the paths: none were drawn, so nothing is hit.
  t->InitShape(std::make_shared<TSizedShape>(100, 100), {0, 0}, 1);
  EXPECT_FALSE(t->IsPointInFill(50, 50));
  EXPECT_FALSE(std::dynamic_pointer_cast<IhxShapeTransformerPathExtSupport>(
      CreateShapeTransformer(false, nullptr, nullptr, nullptr)));
}

TEST(Transformer, ReanchoringKeepsTheGeometryOnTheDevice) {
  TEvents events;
  IhxShapePtr old_shape = CreateEmptyDrawingMLShape();
  old_shape->SetDesignedSize({100, 50});
  auto t = Transformer(old_shape, {30, 40}, 2, 0.5f, &events);
  IhxShapePtr new_shape = CreateEmptyDrawingMLShape();
  new_shape->SetDesignedSize({120, 60});
  const float dx = 10, dy = 5;
  // Where the new centre plus the offset stood under the old matrix.
  TPointF target{60 + dx, 30 + dy};
  t->TransformPointToDevice(target);
  // The offsets are passed in EMU, so the pixel values are converted first.
  ReanchorTransformerShape(t, new_shape, static_cast<float>(PixelsToEmu(dx)), static_cast<float>(PixelsToEmu(dy)));
  TPointF centre{60, 30};
  t->TransformPointToDevice(centre);
  ExpectNear(centre, target);
  ASSERT_EQ(events.Log.size(), 1u);
  EXPECT_EQ(events.Log[0].substr(0, 4), "move");
  // The centre stays at the target point while the origin is measured from it: half of 120 x 60 at
  // zoom 2 is (120, 60) device pixels. The rotation plays no part, since the shape turns about
  // that centre.
  ExpectNear(t->Origin(), target - TPointF(120, 60));

  EXPECT_EQ(MessageOf([&] { ReanchorTransformerShape(t, std::make_shared<TSizedShape>(1, 1), 0, 0); }),
            "shape is not drawingml");
  EXPECT_EQ(MessageOf([&] {
              ReanchorTransformerShape(CreateShapeTransformer(false, nullptr, nullptr, nullptr), new_shape, 0, 0);
            }),
            "transformer is not in a valid state");
}

// The hit tests here need just a non-null answer, so the path information holds an empty path and
// no node.
IhxFMXShapePathInfoPtr AnyPath() {
  return std::make_shared<ThxFMXShapePathInfo>(TPathData(), nullptr, pugi::xml_node(), true, true, TMatrix());
}

// Records what the transformer asks of the drawn paths; hits everything.
struct TRecordingPaths : IhxShapeTransformerPathExt {
  std::vector<std::string> Calls;
  IhxFMXShapePathInfoPtr ShapeFillHit(float x, float y, bool only_filled) override {
    Calls.push_back("fill " + FormatSingle(x) + " " + FormatSingle(y) + (only_filled ? " filled" : ""));
    return AnyPath();
  }
  IhxFMXShapePathInfoPtr ShapePathHit(float x, float y, float pixels) override {
    Calls.push_back("path " + FormatSingle(x) + " " + FormatSingle(y) + " " + FormatSingle(pixels));
    return AnyPath();
  }
  pugi::xml_node PathDrawingMLNodeAtXY(float, float, float, float&, float&) override { return {}; }
  bool ShapeFillIntersectsRect(const TRectF& r, bool only_filled) override {
    Calls.push_back("fill rect " + FormatSingle(r.Left) + (only_filled ? " filled" : ""));
    return true;
  }
  bool ShapeStrokeIntersectsRect(const TRectF& r, float pixels) override {
    Calls.push_back("stroke rect " + FormatSingle(r.Left) + " " + FormatSingle(pixels));
    return true;
  }
};

// The factory hands its object to the transformer. This second owner lets the test read the
// recorded calls, and it is released at the end of the test.
std::shared_ptr<TRecordingPaths> gRecordingPaths;

TEST(Transformer, HitTestsAskTheDrawnPathsWhenThereAreAny) {
  IhxShapeTransformerPtr t = CreateShapeTransformer(
      false, [](IhxShapeTransformerPathExtPtr& ext) { ext = gRecordingPaths = std::make_shared<TRecordingPaths>(); },
      nullptr, nullptr);
  IhxShapePtr shape = CreateEmptyDrawingMLShape();
  shape->SetDesignedSize({100, 50});
  t->InitShape(shape, {0, 0}, 2);
  // Creates the extension by running the factory, which also fills gRecordingPaths. The checks
  // below read through that pointer.
  std::dynamic_pointer_cast<IhxShapeTransformerPathExtSupport>(t)->GetPathExt(true);
  const float stroke = GetShapePaintStyle(shape)->GetStrokeSize();
  // At zoom 2 the shape covers just 200 x 100 device pixels, so (500, 500) is far outside its
  // rectangle. A hit can therefore come only from the recorded paths.
  EXPECT_TRUE(t->IsPointInFill(500, 500));
  EXPECT_TRUE(t->IsPointInStroke(500, 500, 3));
  EXPECT_TRUE(t->RectIntersectsFill({400, 0, 401, 1}));
  EXPECT_TRUE(t->RectIntersectsStroke({400, 0, 401, 1}, 4));
  // For a point the stroke width is scaled by the zoom of 2 and the tolerance of 3 is added. For a
  // rectangle the tolerance of 4 is passed on as it is.
  EXPECT_EQ(gRecordingPaths->Calls,
            (std::vector<std::string>{"fill 500 500 filled", "path 500 500 " + FormatSingle(stroke * 2 + 3),
                                      "fill rect 400 filled", "stroke rect 400 4"}));
  // The fill handle found by the paths.
  IhxShapeAdjustmentHandlePtr hit = t->GetHandleAtXY(500, 500);
  ASSERT_TRUE(hit);
  EXPECT_EQ(dynamic_cast<ThxOuterHandle&>(*hit).Action(), A::haShapeFillMove);
  // A shape without a paint style falls back to its rectangle for strokes.
  t->InitShape(std::make_shared<TSizedShape>(100, 50), {0, 0}, 2);
  gRecordingPaths->Calls.clear();
  // The fallback rectangle ends at (200, 100), so the point misses it, and the recorder must not
  // have been asked.
  EXPECT_FALSE(t->IsPointInStroke(500, 500, 3));
  EXPECT_TRUE(gRecordingPaths->Calls.empty());
  gRecordingPaths.reset();
}

TEST(Transformer, InsideHandleListsAndHandleKindQueries) {
  auto t = Transformer(std::make_shared<TSizedShape>(10, 10), {0, 0}, 1, 0);
  IhxShapeAdjustmentHandlesPtr list = t->InsideAdjustHandles();
  ASSERT_TRUE(list);
  EXPECT_EQ(t->InsideAdjustHandles(), list);  // made once and kept
  IhxShapeAdjustmentHandlePtr pen = HandleFor(*t, A::haTop);
  list->AddHandle(pen);
  // Any handle will do here, so the top sizing handle stands for the last pen point.
  t->SetInsideAdjustHandleLastPenPathPoint(pen);
  EXPECT_EQ(t->GetPenEditAdjustHandle(false), pen);
  EXPECT_FALSE(t->GetSelectedHandle());
  // With true the pen handle is also made the selected one. The call with false above returned the
  // same handle and left the selection empty.
  EXPECT_EQ(t->GetPenEditAdjustHandle(true), pen);
  EXPECT_EQ(t->GetSelectedHandle(), pen);
  // Clearing empties the existing list and forgets the pen point, but does not replace the list
  // object. Other holders of the list therefore see it empty.
  t->ClearInsideAdjustHandles();
  EXPECT_EQ(list->HandleCount(), 0);
  EXPECT_FALSE(t->InsideAdjustHandleLastPenPathPoint());
  t->SetInsideAdjustHandles(nullptr);
  // After a null assignment the next request makes a new list. The variable still owns the old
  // one, so the new list cannot get the same address and the comparison is reliable.
  EXPECT_NE(t->InsideAdjustHandles(), list);

  using H = ThxShapeTransformerHandle;
  struct Case {
    ThxShapeTransformerHandles kinds;
    bool inside, outside, any;
  };
  // Inside handles need stfInsideAdjust, and outside ones show with stfRotation even without
  // stfBorder. The last query is true for a set with any member, as the row with
  // stfHideControlPoints alone shows.
  const Case cases[] = {{{H::stfBorder, H::stfRotation, H::stfInsideAdjust}, true, true, true},
                        {{H::stfRotation}, false, true, true},
                        {{H::stfInsideAdjust}, true, false, true},
                        {{H::stfHideControlPoints}, false, false, true},
                        {{}, false, false, false}};
  for (const Case& c : cases) {
    t->SetSupportHandles(c.kinds);
    EXPECT_EQ(TransformerShowsInsideHandles(t), c.inside) << int(c.kinds.AsByte());
    EXPECT_EQ(TransformerShowsOutsideHandles(t), c.outside) << int(c.kinds.AsByte());
    EXPECT_EQ(TransformerShowsHandles(t), c.any) << int(c.kinds.AsByte());
  }
  EXPECT_EQ(CreateShapeTransformer(false, nullptr, nullptr, nullptr)->GetSupportHandles(),
            (ThxShapeTransformerHandles{H::stfBorder, H::stfRotation, H::stfInsideAdjust}));
}

TEST(Transformer, AHandleKeptBeyondItsTransformerFailsCleanly) {
  IhxShapeAdjustmentHandlePtr kept;
  {
    auto t = Transformer(std::make_shared<TSizedShape>(10, 10), {0, 0}, 1, 0);
    // The handle outlives the block but does not keep its transformer alive. Reading its position
    // or dragging it must then raise an error and not touch a destroyed object.
    kept = HandleFor(*t, A::haBottomRight);
    EXPECT_EQ(kept->GetDevicePoint(), TPointF(10, 10));
  }
  EXPECT_EQ(MessageOf([&] { kept->X(); }), "The handle's transformer no longer exists");
  EXPECT_EQ(MessageOf([&] { kept->TransformerMoveXY(1, 1); }), "The handle's transformer no longer exists");
  // The size does not depend on the transformer, so it can still be read.
  EXPECT_EQ(kept->Size(), 8);
}

TEST(Transformer, ConversionsOfDistancesAndSizes) {
  auto t = Transformer(std::make_shared<TSizedShape>(100, 50), {30, 40}, 2, kPi / 2);
  float x = 1, y = 0;
  // A distance is turned and zoomed, but the origin is not added: (1, 0) becomes (0, 2) after a
  // quarter turn clockwise at zoom 2.
  t->TransformDistanceToDevice(x, y);
  EXPECT_NEAR(x, 0, 1e-5f);
  EXPECT_NEAR(y, 2, 1e-5f);
  t->TransformDistanceToShape(x, y);
  EXPECT_NEAR(x, 1, 1e-5f);
  EXPECT_NEAR(y, 0, 1e-5f);
  x = 3;
  y = 4;
  // A size is scaled only, so 3 x 4 becomes 6 x 8 with width and height in place despite the
  // quarter turn.
  t->TransformSizeToDevice(x, y);
  EXPECT_NEAR(x, 6, 1e-5f);
  EXPECT_NEAR(y, 8, 1e-5f);
  t->TransformSizeToShape(x, y);
  EXPECT_NEAR(x, 3, 1e-5f);
  EXPECT_NEAR(y, 4, 1e-5f);
  TRectF r{0, 0, 100, 50};
  t->TransfromBoundsToDevice(r);
  // A quarter turn about (50, 25): 50 x 100 shape pixels, zoomed.
  EXPECT_NEAR(r.Width(), 100, 1e-3f);
  EXPECT_NEAR(r.Height(), 200, 1e-3f);
  // The user matrix is the device inverse until the renderer sets its own.
  x = 130;
  y = 90;
  // The point (130, 90) is the shape's centre on the device, origin (30, 40) plus 2 * (50, 25). It
  // comes back as (50, 25) whatever the rotation.
  t->TransformPointToShapeUser(x, y);
  EXPECT_NEAR(x, 50, 1e-4f);
  EXPECT_NEAR(y, 25, 1e-4f);
  // The matrix set here replaces the device inverse and is not combined with it: x is still 50
  // from the conversion above and becomes 50 * 10 = 500.
  t->InitShapeUserMatrix(nullptr, TMatrix::CreateScaling(10, 10));
  t->TransformPointToShapeUser(x, y);
  EXPECT_NEAR(x, 500, 1e-3f);
}

}  // namespace
}  // namespace zv
