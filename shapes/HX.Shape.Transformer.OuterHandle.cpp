// The eleven outer handles of the shape transformer.
#include <cmath>
#include <numbers>

#include "HX.Shape.Transformer.h"
#include "HX.SysUtils.h"

namespace zv {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Direction of each sizing handle on an unrotated shape, in degrees counter-clockwise from the
// right. The 0 for other actions is not used, because Cursor returns before it reads the value.
int SizerDegrees(ThxHandleAction action) {
  switch (action) {
    case ThxHandleAction::haTopLeft: return 135;
    case ThxHandleAction::haTop: return 90;
    case ThxHandleAction::haTopRight: return 45;
    case ThxHandleAction::haLeft: return 180;
    case ThxHandleAction::haRight: return 0;
    case ThxHandleAction::haBottomLeft: return 225;
    case ThxHandleAction::haBottom: return 270;
    case ThxHandleAction::haBottomRight: return 315;
    default: return 0;
  }
}

// Relies on the eight sizing actions standing together in the enumeration, from haTopLeft to
// haBottomRight.
bool IsSizing(ThxHandleAction action) {
  return action >= ThxHandleAction::haTopLeft && action <= ThxHandleAction::haBottomRight;
}

// Sets a lock flag for the length of one call.
class ScopedLock {
 public:
  // The flag ends as false whatever it was before, also when the call throws.
  explicit ScopedLock(bool& flag) : FFlag(flag) { FFlag = true; }
  ~ScopedLock() { FFlag = false; }

 private:
  bool& FFlag;
};

}  // namespace

// Finds the handle's place in shape coordinates, where the shape is an upright w by h rectangle,
// and lets the matrix add rotation, zoom and origin.
TPointF OuterHandleDevicePoint(IhxShapeTransformMatrix& Matrix, IhxShapeTransformer& Transformer,
                               ThxHandleAction Action) {
  // The unsigned cast turns a negative value into a large one, so a single comparison rejects both
  // ends.
  if (static_cast<unsigned>(Action) > static_cast<unsigned>(ThxHandleAction::haBottomRight))
    throw Exception("Unknown handle action");
  float rotation, zoom, w, h;
  Transformer.GetProperties(rotation, zoom, w, h);
  TPointF p;
  switch (Action) {
    case ThxHandleAction::haRotation:
      // Dividing by the zoom keeps the handle 20 device units above the top edge: at zoom 2 it is
      // -10 shape units, scaled back to 20. The live X translation is taken off because the matrix
      // adds it again, which keeps the handle over the pivot during a sizing.
      p = {Transformer.CenterX() - Transformer.LiveAdjustmentTranslate().X, -20 / zoom};
      break;
    case ThxHandleAction::haBorderMove:
    case ThxHandleAction::haShapeFillMove:
      p = {Transformer.CenterX(), Transformer.CenterY()};
      break;
    case ThxHandleAction::haTopLeft: p = {0, 0}; break;
    case ThxHandleAction::haTop: p = {w / 2, 0}; break;
    case ThxHandleAction::haTopRight: p = {w, 0}; break;
    case ThxHandleAction::haLeft: p = {0, h / 2}; break;
    case ThxHandleAction::haRight: p = {w, h / 2}; break;
    case ThxHandleAction::haBottomLeft: p = {0, h}; break;
    case ThxHandleAction::haBottom: p = {w / 2, h}; break;
    case ThxHandleAction::haBottomRight: p = {w, h}; break;
  }
  Matrix.TransformPointToDevice(p);
  return p;
}

ThxOuterHandle::ThxOuterHandle(IhxShapeTransformMatrix* Matrix, IhxShapeTransformer* Transformer,
                               ThxHandleAction Action, float Size)
    : FAction(Action), FSize(Size), FSizerDegrees(SizerDegrees(Action)), FMatrix(Matrix), FTransformer(Transformer) {}

// Handles are shared and may outlive their transformer, to which they hold plain pointers. The
// transformer's destructor clears these through _DetachTransformer, so a late call ends in an
// exception and not in a dangling access.
IhxShapeTransformer& ThxOuterHandle::Owner() {
  if (!FTransformer) throw Exception("The handle's transformer no longer exists");
  return *FTransformer;
}

IhxShapeTransformMatrix& ThxOuterHandle::Converter() {
  if (!FMatrix) throw Exception("The handle's transformer no longer exists");
  return *FMatrix;
}

void ThxOuterHandle::_DetachTransformer() {
  FMatrix = nullptr;
  FTransformer = nullptr;
}

TPointF ThxOuterHandle::OriginalShapeOrigin() { return Converter().Transform_GetOrigin(); }

TPointF ThxOuterHandle::GetDevicePoint() { return OuterHandleDevicePoint(Converter(), Owner(), FAction); }

ThxShapeRenderHandleStyle ThxOuterHandle::HandleStyle() {
  switch (FAction) {
    case ThxHandleAction::haRotation: return ThxShapeRenderHandleStyle::srhsA;
    case ThxHandleAction::haTop:
    case ThxHandleAction::haBottom: return ThxShapeRenderHandleStyle::srhsY;
    case ThxHandleAction::haLeft:
    case ThxHandleAction::haRight: return ThxShapeRenderHandleStyle::srhsX;
    default: return ThxShapeRenderHandleStyle::srhsXY;
  }
}

ThxShapeRenderHandleMovement ThxOuterHandle::HandleMovement() {
  switch (FAction) {
    case ThxHandleAction::haRotation: return ThxShapeRenderHandleMovement::srhmRotateShape;
    case ThxHandleAction::haBorderMove:
    case ThxHandleAction::haShapeFillMove: return ThxShapeRenderHandleMovement::srhmMoveShape;
    default: return ThxShapeRenderHandleMovement::srhmSizeShape;
  }
}

ThxShapeHandleKind ThxOuterHandle::HandleKind() {
  switch (FAction) {
    case ThxHandleAction::haRotation: return ThxShapeHandleKind::hskRotation;
    case ThxHandleAction::haBorderMove:
    case ThxHandleAction::haShapeFillMove: return ThxShapeHandleKind::hskMove;
    default:
      // haTopLeft .. haBottomRight map in order onto hskTopLeft .. hskBottomRight.
      return static_cast<ThxShapeHandleKind>(static_cast<int>(ThxShapeHandleKind::hskTopLeft) +
                                             (static_cast<int>(FAction) - static_cast<int>(ThxHandleAction::haTopLeft)));
  }
}

// The rotation is in radians and turns the shape clockwise on the device, so its degrees are
// subtracted from the counter-clockwise handle angle. The top handle (90) of a shape turned by a
// quarter gives 90 - 90 = 0 and shows the left-right cursor.
TCursor ThxOuterHandle::Cursor() {
  if (FAction == ThxHandleAction::haRotation) return crCross;
  if (!IsSizing(FAction)) return crSizeAll;
  // The handle's direction on the device, counter-clockwise from the right.
  double a = FSizerDegrees - static_cast<double>(Owner().GetRotation()) * 57.295779513082320877;
  while (a < -360) a += 360;
  while (a > 360) a -= 360;
  // The loops leave a value from -360 to 360, so one addition is enough to reach 0 to 360.
  if (a < 0) a += 360;
  // Upper limits of 45 degree sectors centred on the eight directions; a limit belongs to the
  // sector below it. What lies above 337.5 is the right-hand direction again and falls through to
  // the last return.
  static constexpr struct {
    double upto;
    TCursor cursor;
  } kByAngle[] = {{22.5, crSizeWE},    {67.5, crSizeNESW},  {112.5, crSizeNS}, {157.5, crSizeNWSE},
                  {202.5, crSizeWE},   {247.5, crSizeNESW}, {292.5, crSizeNS}, {337.5, crSizeNWSE}};
  for (const auto& entry : kByAngle)
    if (a <= entry.upto) return entry.cursor;
  return crSizeWE;
}

// Only X is to change. The lock makes Move keep the origin's current Y, which the handle's own Y
// less the grab offset need not equal.
void ThxOuterHandle::TransformerMoveX(float aValue) {
  ScopedLock lock(FBorderMoveLockY);
  TransformerMoveXY(aValue, Y());
}

void ThxOuterHandle::TransformerMoveY(float aValue) {
  ScopedLock lock(FBorderMoveLockX);
  TransformerMoveXY(X(), aValue);
}

void ThxOuterHandle::TransformerMoveXY(float aX, float aY) {
  if (FAction == ThxHandleAction::haRotation)
    Rotate(aX, aY);
  else if (FAction == ThxHandleAction::haBorderMove || FAction == ThxHandleAction::haShapeFillMove)
    Move(aX, aY);
  else if (IsSizing(FAction))
    Resize(aX, aY);
  else
    throw Exception("unknown action type");
}

// Takes the angle from the pivot to the pointer and adds a quarter turn, because the handle stands
// above the shape at rotation 0. A pointer straight to the right has angle 0 and yields pi / 2.
void ThxOuterHandle::Rotate(float aX, float aY) {
  float cx, cy;
  Owner().GetDeviceCenter(cx, cy);
  const float dx = aX - cx, dy = aY - cy;
  float alpha;
  if (dx == 0 && dy == 0) {
    alpha = 0;
  } else if (dx != 0) {
    alpha = std::atan2(dy, dx);
    // atan2 answers from -pi to pi; this moves the negative half up, so that the angle runs from 0
    // to 2 pi.
    if (alpha < 0) alpha = static_cast<float>(alpha + kTwoPi);
  } else {
    alpha = dy >= 0 ? std::numbers::pi_v<float> / 2 : 3 * std::numbers::pi_v<float> / 2;
  }
  alpha = alpha + std::numbers::pi_v<float> / 2;
  // The sum is at most 2.5 pi, so one subtraction brings it back into a single turn.
  if (alpha > kTwoPi) alpha = static_cast<float>(alpha - kTwoPi);
  Owner().SetRotation(alpha);
}

void ThxOuterHandle::Move(float aX, float aY) {
  // The delta is the pointer's offset from the origin, noted by GetHandleAtXY when the shape was
  // grabbed; without it the origin would jump to the pointer. Grabbed at (130, 110) with origin
  // (100, 100), a pointer at (150, 115) asks for origin (120, 105).
  TPointF origin{aX - FMoveOriginDelta.X, aY - FMoveOriginDelta.Y};
  if (FBorderMoveLockX || FBorderMoveLockY) {
    const TPointF current = Owner().Origin();
    if (FBorderMoveLockX) origin.X = current.X;
    if (FBorderMoveLockY) origin.Y = current.Y;
  }
  Owner().AdjustDeviceOrigin(origin.X, origin.Y);
}

void ThxOuterHandle::Resize(float aX, float aY) {
  const TPointF p{aX, aY};
  auto distance_to = [&](ThxHandleAction other) {
    return PointDistance(p, OuterHandleDevicePoint(Converter(), Owner(), other));
  };
  // Which handles the new extents are measured from, and whether the dragged
  // side is the left or top one (the opposite side then stays in place).
  struct Plan {
    bool height, width;
    ThxHandleAction height_from, width_from;
    bool height_origin, width_origin;
  };
  using A = ThxHandleAction;
  // An extent is the straight distance from the pointer to the opposite handle on the device,
  // which works at any rotation. With the left handle at (0, 25), dragging the right one to (120,
  // 25) gives width 120. Where height or width is false, its "from" handle is not read.
  Plan plan{};
  switch (FAction) {
    case A::haTopLeft: plan = {true, true, A::haBottomLeft, A::haTopRight, true, true}; break;
    case A::haTop: plan = {true, false, A::haBottom, A::haTop, true, false}; break;
    case A::haTopRight: plan = {true, true, A::haBottomRight, A::haTopLeft, true, false}; break;
    case A::haLeft: plan = {false, true, A::haLeft, A::haRight, false, true}; break;
    case A::haRight: plan = {false, true, A::haRight, A::haLeft, false, false}; break;
    case A::haBottomLeft: plan = {true, true, A::haTopLeft, A::haBottomRight, false, true}; break;
    case A::haBottom: plan = {true, false, A::haTop, A::haBottom, false, false}; break;
    case A::haBottomRight: plan = {true, true, A::haTopRight, A::haBottomLeft, false, false}; break;
    default: throw Exception("unknown action type");
  }
  // Both distances are taken before either is applied: AdjustDeviceHeight rebuilds the matrix and
  // would move the handle that the width is measured from.
  const float height = plan.height ? distance_to(plan.height_from) : 0;
  const float width = plan.width ? distance_to(plan.width_from) : 0;
  if (plan.height) Owner().AdjustDeviceHeight(height, plan.height_origin);
  if (plan.width) Owner().AdjustDeviceWidth(width, plan.width_origin);
}

}  // namespace zv
