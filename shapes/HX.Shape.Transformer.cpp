/*
 * Places a shape on the device, finds what lies under a point and turns handle drags into changes
 * of size, rotation or position. InitShape, usually called by the renderer, supplies shape, origin
 * and zoom and builds the shape-to-device matrix that conversions and hit tests share.
 * GetHandleAtXY yields a handle, the MoveHandle methods pass pointer positions to it, and outer
 * handles call back into SetRotation or the AdjustDevice methods, which raise the update or move
 * callback. FinishMovement ends a drag by reporting the origin that fits the new geometry. Until
 * InitShape has run, hit tests find nothing and sizing throws.
 */
#include "HX.Shape.Transformer.h"

#include <algorithm>
#include <cmath>

#include "HX.Shape.AdjustmentHandleList.h"
#include "HX.Shape.DrawingML.PaintStyle.h"
#include "HX.Shape.HandleVisibleProps.h"
#include "HX.SysUtils.h"

namespace zv {

namespace {

constexpr const char* kNotInitialized = "Transformer must be initialized (usually by renderer)";

TSizeF ShapeSize(IhxShape& shape) { return {shape.GetWidth(), shape.GetHeight()}; }

// The platform's default fuzzy equality, coordinate by coordinate.
bool SamePoint(const TPointF& a, const TPointF& b) { return SameValueF(a.X, b.X) && SameValueF(a.Y, b.Y); }
bool SameSize(const TSizeF& a, const TSizeF& b) { return SameValueF(a.cx, b.cx) && SameValueF(a.cy, b.cy); }

// Size counts from the centre to each side: a handle of size 8 answers in a square of 16 by 16
// device units, edges included. The square stays upright when the shape is turned.
bool HandleHit(IhxShapeAdjustmentHandle& handle, float x, float y) {
  const TPointF p = handle.GetDevicePoint();
  const float size = handle.Size();
  return std::fabs(x - p.X) <= size && std::fabs(y - p.Y) <= size;
}

}  // namespace

ThxShapeTransformer::ThxShapeTransformer()
    : FHandleVisProps(GetDefaultHandleVisibleProperties()),
      FShowHandles{ThxShapeTransformerHandle::stfBorder, ThxShapeTransformerHandle::stfRotation,
                   ThxShapeTransformerHandle::stfInsideAdjust} {
  // The handles get plain pointers to this object, once as matrix and once as transformer. Shared
  // pointers are not available inside the constructor and would also keep the transformer alive
  // through its own handles.
  auto make = [this](ThxHandleAction action, float size) {
    return std::make_shared<ThxOuterHandle>(this, this, action, size);
  };
  FRotationHandle = make(ThxHandleAction::haRotation, 16);
  FBorderHandle = make(ThxHandleAction::haBorderMove, 16);
  FShapeFillHandle = make(ThxHandleAction::haShapeFillMove, 16);
  FBoundsAdjustHandles = CreateAdjustmentHandleList();
  FTopLeft = make(ThxHandleAction::haTopLeft, 8);
  FTop = make(ThxHandleAction::haTop, 8);
  FTopRight = make(ThxHandleAction::haTopRight, 8);
  FLeft = make(ThxHandleAction::haLeft, 8);
  FRight = make(ThxHandleAction::haRight, 8);
  FBottomLeft = make(ThxHandleAction::haBottomLeft, 8);
  FBottom = make(ThxHandleAction::haBottom, 8);
  FBottomRight = make(ThxHandleAction::haBottomRight, 8);
  // GetHandleAtXY searches this list from the end, so where handles overlap on a small shape the
  // bottom right one wins.
  for (const ThxOuterHandlePtr& handle : {FTopLeft, FTop, FTopRight, FLeft, FRight, FBottomLeft, FBottom, FBottomRight})
    FBoundsAdjustHandles->AddHandle(handle);
}

ThxShapeTransformer::~ThxShapeTransformer() {
  // Callers may still hold these handles; once detached they throw when used and do not reach into
  // the destroyed transformer.
  for (const ThxOuterHandlePtr& handle : {FRotationHandle, FBorderHandle, FShapeFillHandle, FTopLeft, FTop, FTopRight,
                                          FLeft, FRight, FBottomLeft, FBottom, FBottomRight})
    handle->_DetachTransformer();
}

// ---- conversions ----------------------------------------------------------

void ThxShapeTransformer::TransformPointToDevice(float& X, float& Y) { MatrixMapXY(FMatrix_ShapeToDevice, X, Y); }

// Points are row vectors multiplied from the left, so products of matrices apply in reading order.
void ThxShapeTransformer::TransformPointToDevice(TPointF& Point) { Point = Point * FMatrix_ShapeToDevice; }

void ThxShapeTransformer::TransformPointToShape(float& X, float& Y) {
  MatrixMapXY(MatrixInverse(FMatrix_ShapeToDevice), X, Y);
}

void ThxShapeTransformer::TransformPointToShape(TPointF& Point) {
  Point = Point * MatrixInverse(FMatrix_ShapeToDevice);
}

// A distance has no position, so the origin must not be added: at zoom 2 without rotation, (10, 0)
// becomes (20, 0) wherever the shape stands.
void ThxShapeTransformer::TransformDistanceToDevice(float& X, float& Y) {
  MatrixMapXY(MatrixWithoutTranslation(FMatrix_ShapeToDevice), X, Y);
}

void ThxShapeTransformer::TransformDistanceToShape(float& X, float& Y) {
  MatrixMapXY(MatrixInverse(MatrixWithoutTranslation(FMatrix_ShapeToDevice)), X, Y);
}

void ThxShapeTransformer::TransformSizeToDevice(float& X, float& Y) { MatrixScaleXY(FMatrix_ShapeToDevice, X, Y); }

void ThxShapeTransformer::TransformSizeToShape(float& X, float& Y) {
  MatrixScaleXY(MatrixInverse(FMatrix_ShapeToDevice), X, Y);
}

void ThxShapeTransformer::TransformPointToShapeUser(float& X, float& Y) { MatrixMapXY(FMatrix_DeviceToUser, X, Y); }

// ---- state ----------------------------------------------------------------

void ThxShapeTransformer::EnsureCenter() {
  // The centre is fixed at first use and kept while a sizing changes the shape, so that the pivot
  // of the rotation does not wander during a drag. Clearing FCenterSet makes the next call measure
  // again.
  if (FCenterSet || !FShape) return;
  FCenter = {FShape->GetWidth() / 2, FShape->GetHeight() / 2};
  FCenterSize = FShape->GetDesignedSize();
  FCenterSet = true;
}

float ThxShapeTransformer::CenterX() {
  EnsureCenter();
  return FCenter.X;
}

float ThxShapeTransformer::CenterY() {
  EnsureCenter();
  return FCenter.Y;
}

// Must run after a change of origin, zoom, rotation, centre or live translation for conversions
// and hit tests to follow it. CenterX and CenterY may fix the centre on the way.
void ThxShapeTransformer::UpdateMatrix() {
  const float cx = CenterX(), cy = CenterY();
  // Steps in order: pivot to zero, live translation, rotation, pivot back, zoom, origin. The
  // translation comes before the rotation and so runs along the shape's own axes; the origin comes
  // after the zoom and is in device units. A 100 x 50 shape, unrotated, with zoom 2 and origin
  // (10, 20), has its far corner at (210, 120).
  FMatrix_ShapeToDevice = TMatrix::CreateTranslation(-cx, -cy) *
                          TMatrix::CreateTranslation(FLiveAdjustmentTranslate.X, FLiveAdjustmentTranslate.Y) *
                          TMatrix::CreateRotation(FRotation) * TMatrix::CreateTranslation(cx, cy) *
                          TMatrix::CreateScaling(FZoom, FZoom) * TMatrix::CreateTranslation(FOrigin.X, FOrigin.Y);
}

// The origin at which the shape would look the same if it turned about its present middle and not
// about the kept centre. Take a 100 x 50 shape at origin 0 and zoom 1, turned by a quarter and
// widened to 140: the middle (70, 25) lands on (50, 45), and less (70, 25) this gives (-20, 20).
TPointF ThxShapeTransformer::OriginOffCenter() {
  const float w = FShape->GetWidth(), h = FShape->GetHeight();
  const TPointF middle = TPointF(w / 2, h / 2) * FMatrix_ShapeToDevice;
  return middle - TPointF(w / 2 * FZoom, h / 2 * FZoom);
}

void ThxShapeTransformer::RaiseShapeUpdate() {
  if (FOnShapeUpdate) FOnShapeUpdate(FShape);
}

void ThxShapeTransformer::RaiseShapeMove(const TPointF& NewOrigin) {
  if (FOnShapeMove) FOnShapeMove(FShape, NewOrigin);
}

void ThxShapeTransformer::CheckInitialized() const {
  // FOriginSet is raised by InitShape together with a shape that is not null, so passing this
  // check also means that FShape can be used.
  if (!FOriginSet) throw Exception(kNotInitialized);
}

// May be called again for the same shape, also during a drag. Rotation and live translation carry
// over, and so does the centre unless the shape is another one or FResetCenterOnNewSize meets a
// new size.
void ThxShapeTransformer::InitShape(const IhxShapePtr& Shape, const TPointF& Origin, float Zoom) {
  if (!Shape) throw Exception("Transformer needs a shape");
  if (Shape != FShape)
    FCenterSet = false;
  else if (FResetCenterOnNewSize && !SameSize(ShapeSize(*Shape), FLastSize))
    FCenterSet = false;
  FShape = Shape;
  FOrigin = Origin;
  FOriginSet = true;
  FZoom = Zoom;
  // Stored only after the comparison above, which needs the size of the previous call.
  FLastSize = ShapeSize(*Shape);
  UpdateMatrix();
  // Baseline for FinishMovement. It is read from the matrix, so UpdateMatrix has to come first.
  FLastOriginOffCenter = OriginOffCenter();
  FMatrix_DeviceToUser = MatrixInverse(FMatrix_ShapeToDevice);
}

// Call it after InitShape, which sets the user matrix back to the plain inverse of the shape
// matrix.
void ThxShapeTransformer::InitShapeUserMatrix(const IhxShapePtr& /*Shape*/, const TMatrix& ToUserMatrix) {
  FMatrix_DeviceToUser = ToUserMatrix;
}

// Raises the update but leaves the matrix alone: device positions show the new angle once the
// matrix is next built, as in InitShape.
void ThxShapeTransformer::SetRotation(float Value) {
  if (Value == FRotation) return;
  FRotation = Value;
  RaiseShapeUpdate();
}

void ThxShapeTransformer::SetRotationNoNotify(float Value) {
  if (Value == FRotation) return;
  FRotation = Value;
  // No callback will lead to a new InitShape here, so the matrix is rebuilt at once. Without
  // shape, origin or centre there is nothing to build yet, and InitShape will use the stored
  // angle.
  if (FShape && FOriginSet && FCenterSet) UpdateMatrix();
}

TPointF ThxShapeTransformer::Origin() {
  CheckInitialized();
  return FOrigin;
}

IhxShapeAdjustmentHandlePtr ThxShapeTransformer::GetPenEditAdjustHandle(bool Select) {
  // With no pen point the selection stays as it is and the result is null.
  if (Select && FInsideLastPenPathPointHandle) FSelectedHandle = FInsideLastPenPathPointHandle;
  return FInsideLastPenPathPointHandle;
}

// ---- sizing and moving ----------------------------------------------------

void ThxShapeTransformer::AdjustDeviceWidth(float Width, bool Origin) {
  // Width is in device units and is divided by the zoom to get the shape's own. A width that does
  // not change ends the call without a callback.
  CheckInitialized();
  const float w = Width / FZoom;
  if (w == FShape->GetWidth()) return;
  EnsureCenter();  // the live translation is measured against the centre's size
  // Keeps the right edge in place when the left one is dragged: from a centre size of 100 down to
  // 80 the shift is 20, and 20 + 80 is 100 again. It is computed anew from the fixed size and not
  // added up, so repeated drag steps do not drift.
  if (Origin) FLiveAdjustmentTranslate.X = FCenterSize.cx - w;
  FShape->SetWidth(w);
  UpdateMatrix();
  RaiseShapeUpdate();
}

void ThxShapeTransformer::AdjustDeviceHeight(float Height, bool Origin) {
  CheckInitialized();
  const float h = Height / FZoom;
  if (h == FShape->GetHeight()) return;
  // Has to come before SetHeight, or a centre not yet fixed would be taken from the new height and
  // the pivot would jump.
  EnsureCenter();
  if (Origin) FLiveAdjustmentTranslate.Y = FCenterSize.cy - h;
  FShape->SetHeight(h);
  UpdateMatrix();
  RaiseShapeUpdate();
}

// Only reports the wanted origin. FOrigin keeps its value until InitShape brings another one, so
// the listener decides whether the shape moves.
void ThxShapeTransformer::AdjustDeviceOrigin(float X, float Y) { RaiseShapeMove({X, Y}); }

void ThxShapeTransformer::GetProperties(float& Rotation, float& Zoom, float& Width, float& Height) {
  CheckInitialized();
  Rotation = FRotation;
  Zoom = FZoom;
  Width = FShape->GetWidth();
  Height = FShape->GetHeight();
}

void ThxShapeTransformer::GetDeviceCenter(float& X, float& Y) {
  if (!FOriginSet) throw Exception("Transformer not initialized");
  // The pivot on the device, which rotation and live translation leave in place. It needs no
  // matrix, and so the angle measured from it in a rotation drag does not depend on the current
  // rotation.
  X = CenterX() * FZoom + FOrigin.X;
  Y = CenterY() * FZoom + FOrigin.Y;
}

void ThxShapeTransformer::GetShapeCorners(TPointF& TopLeft, TPointF& TopRight, TPointF& BottomLeft,
                                          TPointF& BottomRight) {
  CheckInitialized();
  const float w = FShape->GetWidth(), h = FShape->GetHeight();
  TopLeft = {0, 0};
  TopRight = {w, 0};
  BottomLeft = {0, h};
  BottomRight = {w, h};
}

void ThxShapeTransformer::GetDeviceCorners(TPointF& TopLeft, TPointF& TopRight, TPointF& BottomLeft,
                                           TPointF& BottomRight) {
  GetShapeCorners(TopLeft, TopRight, BottomLeft, BottomRight);
  TransformPointToDevice(TopLeft);
  TransformPointToDevice(TopRight);
  TransformPointToDevice(BottomLeft);
  TransformPointToDevice(BottomRight);
}

IhxShapeAdjustmentHandlePtr ThxShapeTransformer::CorrectedMove(const IhxShapeAdjustmentHandlePtr& Handle, float& aX,
                                                              float& aY) {
  if (!Handle) throw Exception("No handle to move");
  // The handle may refer to the origin of an earlier render pass.
  const TPointF correction = Handle->OriginalShapeOrigin() - Origin();
  aX += correction.X;
  aY += correction.Y;
  return Handle;
}

void ThxShapeTransformer::MoveHandleXY(const IhxShapeAdjustmentHandlePtr& Handle, float aX, float aY) {
  // The call relies on C++17 evaluation order: CorrectedMove runs before the arguments are read,
  // so the handle receives the corrected coordinates.
  CorrectedMove(Handle, aX, aY)->TransformerMoveXY(aX, aY);
}

void ThxShapeTransformer::MoveHandleX(const IhxShapeAdjustmentHandlePtr& Handle, float aValue) {
  if (!Handle) throw Exception("No handle to move");
  float y = Handle->Y();
  CorrectedMove(Handle, aValue, y)->TransformerMoveXY(aValue, y);
}

void ThxShapeTransformer::MoveHandleY(const IhxShapeAdjustmentHandlePtr& Handle, float aValue) {
  if (!Handle) throw Exception("No handle to move");
  float x = Handle->X();
  CorrectedMove(Handle, x, aValue)->TransformerMoveXY(x, aValue);
}

// Ends a drag: the kept centre and the live translation are given up, and what they did to the
// position is reported as a plain origin.
void ThxShapeTransformer::FinishMovement(bool AllowShapeCustom, bool ForceNewOrigin) {
  CheckInitialized();
  if (AllowShapeCustom) {
    // A shape may finish the movement itself; when it answers true, nothing here is reset or
    // raised. shared_from_this needs a transformer owned by a shared pointer, as the create and
    // clone functions make it.
    if (auto custom = std::dynamic_pointer_cast<IhxShapeCustomFinishMovement>(FShape))
      if (custom->DoCustomFinishMovement(shared_from_this())) return;
  }
  // Read while the matrix still holds the old centre and live translation; after the reset below
  // this position would be lost.
  TPointF p = OriginOffCenter();
  FCenterSet = false;
  FLiveAdjustmentTranslate = {};
  UpdateMatrix();
  if (!ForceNewOrigin) {
    // The baseline of InitShape unchanged means that the shape did not move. Taking FOrigin itself
    // avoids reporting rounding noise as a new place.
    if (SamePoint(p, FLastOriginOffCenter)) p = FOrigin;
    // Neither place nor size changed: listeners hear of the update but of no move. With
    // ForceNewOrigin the move is raised in any case.
    if (SamePoint(p, FOrigin) && SameSize(ShapeSize(*FShape), FLastSize)) {
      RaiseShapeUpdate();
      return;
    }
  }
  RaiseShapeMove(p);
  RaiseShapeUpdate();
}

// ---- hit tests ------------------------------------------------------------

bool ThxShapeTransformer::FillHit(float X, float Y) {
  // The path extension tests the drawn outline. Without one the point is taken back into shape
  // coordinates, where a turned shape is an upright rectangle again.
  if (FPathExt) return FPathExt->ShapeFillHit(X, Y, true) != nullptr;
  TPointF p{X, Y};
  TransformPointToShape(p);
  return TRectF(0, 0, FShape->GetWidth(), FShape->GetHeight()).Contains(p);
}

bool ThxShapeTransformer::BorderHit(float X, float Y) {
  TPointF p{X, Y};
  TransformPointToShape(p);
  // Half the handle size, converted to shape units, to both sides of each edge, but at least 1
  // unit: size 16 gives 8 at zoom 1, 2 at zoom 4, and 1 at zoom 10 where 0.8 would result.
  const float d = std::max(FBorderHandle->Size() / FZoom / 2, 1.0f);
  const float w = FShape->GetWidth(), h = FShape->GetHeight();
  const TRectF bands[] = {{-d, -d, w + d, d}, {-d, -d, d, h + d}, {w - d, -d, w + d, h + d}, {-d, h - d, w + d, h + d}};
  for (const TRectF& band : bands)
    if (band.Contains(p)) return true;
  return false;
}

// The order of the tests is the priority: inside handles, sizing handles, rotation, fill, border.
// The small handles come first because the fill would otherwise swallow those lying over the
// shape. Within a list the search runs backwards, so the handle added last wins.
IhxShapeAdjustmentHandlePtr ThxShapeTransformer::GetHandleAtXY(float X, float Y) {
  if (FShowHandles.IsEmpty() || !FOriginSet) return nullptr;
  if (FInsideHandles)
    for (int i = FInsideHandles->HandleCount() - 1; i >= 0; --i) {
      IhxShapeAdjustmentHandlePtr handle = FInsideHandles->GetHandle(i);
      if (handle && HandleHit(*handle, X, Y)) return handle;
    }
  const bool border = FShowHandles.Contains(ThxShapeTransformerHandle::stfBorder);
  if (border)
    for (int i = FBoundsAdjustHandles->HandleCount() - 1; i >= 0; --i) {
      IhxShapeAdjustmentHandlePtr handle = FBoundsAdjustHandles->GetHandle(i);
      if (HandleHit(*handle, X, Y)) return handle;
    }
  if (FShowHandles.Contains(ThxShapeTransformerHandle::stfRotation) && HandleHit(*FRotationHandle, X, Y))
    return FRotationHandle;
  if (border && FillHit(X, Y)) {
    // Notes where the shape was grabbed, for Move to subtract. This hit test therefore changes the
    // shared handle: another call during a drag moves the grab point if it hits the fill again.
    FShapeFillHandle->_SetMoveOriginDelta(X - FOrigin.X, Y - FOrigin.Y);
    return FShapeFillHandle;
  }
  if (border && BorderHit(X, Y)) {
    FBorderHandle->_SetMoveOriginDelta(X - FOrigin.X, Y - FOrigin.Y);
    return FBorderHandle;
  }
  return nullptr;
}

bool ThxShapeTransformer::IsPointInFill(float X, float Y) {
  if (!FOriginSet) return false;  // nothing is on the device yet
  return FillHit(X, Y);
}

bool ThxShapeTransformer::IsPointInStroke(float X, float Y, float Extra) {
  if (!FOriginSet) return false;  // nothing is on the device yet
  if (FPathExt)
    if (IhxShapePaintStylePtr style = GetShapePaintStyle(FShape))
      return FPathExt->ShapePathHit(X, Y, style->GetStrokeSize() * FZoom + Extra) != nullptr;
  TPointF p{X, Y};
  TransformPointToShape(p);
  return TRectF(0, 0, FShape->GetWidth(), FShape->GetHeight()).Contains(p);
}

// Compares in shape coordinates against the bounding rectangle. The corners are normalised again
// after the mapping because a rotation can swap them; a half turn puts the left one on the right.
bool ThxShapeTransformer::ShapeRectIntersects(const TRectF& aRect) {
  const TRectF device = NormalizeRectF(aRect);
  TPointF a = device.TopLeft(), b = device.BottomRight();
  TransformPointToShape(a);
  TransformPointToShape(b);
  return IntersectRectF(NormalizeRectF({a.X, a.Y, b.X, b.Y}), {0, 0, FShape->GetWidth(), FShape->GetHeight()});
}

bool ThxShapeTransformer::RectIntersectsFill(const TRectF& aRect) {
  if (!FOriginSet) return false;  // nothing is on the device yet
  if (FPathExt && GetShapePaintStyle(FShape)) return FPathExt->ShapeFillIntersectsRect(aRect, true);
  return ShapeRectIntersects(aRect);
}

bool ThxShapeTransformer::RectIntersectsStroke(const TRectF& aRect, float Extra) {
  if (!FOriginSet) return false;  // nothing is on the device yet
  if (FPathExt && GetShapePaintStyle(FShape)) return FPathExt->ShapeStrokeIntersectsRect(aRect, Extra);
  return ShapeRectIntersects(aRect);
}

// ---- handle lists ---------------------------------------------------------

IhxShapeAdjustmentHandlePtr ThxShapeTransformer::RotationAdjustHandle() { return FRotationHandle; }
IhxShapeAdjustmentHandlePtr ThxShapeTransformer::BorderHandle() { return FBorderHandle; }

IhxShapeAdjustmentHandlesPtr ThxShapeTransformer::InsideAdjustHandles() {
  // Created at first request; until then GetHandleAtXY passes over the missing list.
  if (!FInsideHandles) FInsideHandles = CreateAdjustmentHandleList();
  return FInsideHandles;
}

void ThxShapeTransformer::ClearInsideAdjustHandles() {
  // Empties the list but keeps the object, so that callers who hold it go on seeing the
  // transformer's handles.
  if (FInsideHandles) FInsideHandles->Clear();
  FInsideLastPenPathPointHandle.reset();
}

void ThxShapeTransformer::_GetHandleXY(ThxHandleAction Action, float& X, float& Y) {
  const TPointF p = OuterHandleDevicePoint(*this, *this, Action);
  X = p.X;
  Y = p.Y;
}

void ThxShapeTransformer::TransfromBoundsToDevice(TRectF& RectF) {
  // All four corners are needed, because under rotation any of them can be the outermost on a
  // side.
  TPointF corners[] = {RectF.TopLeft(), {RectF.Right, RectF.Top}, {RectF.Left, RectF.Bottom}, RectF.BottomRight()};
  for (TPointF& c : corners) TransformPointToDevice(c);
  // Shrinks the rectangle to the first mapped corner, which keeps its untransformed edges out of
  // the union below.
  RectF = {corners[0].X, corners[0].Y, corners[0].X, corners[0].Y};
  for (const TPointF& c : corners) RectF = UnionRectF(RectF, {c.X, c.Y, c.X, c.Y});
}

IhxShapeTransformerPathExtPtr ThxShapeTransformerExt::GetPathExt(bool CreateNew) {
  // The callback gets its turn before the result is read, so what it leaves in FPathExt is what
  // the caller receives.
  if (CreateNew && FNewPathExtProc) FNewPathExtProc(FPathExt);
  return FPathExt;
}

// ---- unit routines --------------------------------------------------------

IhxShapeTransformerPtr CreateShapeTransformer(bool KeepCenterOnNewSize, ThxShapeNewPathExtProc NewPathExtProc,
                                              const ThxShapeTransformerUpdate& OnShapeUpdate,
                                              const ThxShapeTransformerMove& OnShapeMove) {
  std::shared_ptr<ThxShapeTransformer> transformer;
  if (NewPathExtProc) {
    transformer = std::make_shared<ThxShapeTransformerExt>();
    transformer->FNewPathExtProc = NewPathExtProc;
  } else {
    transformer = std::make_shared<ThxShapeTransformer>();
  }
  // The field has the opposite sense of the parameter: keeping the centre means not resetting it.
  transformer->SetResetCenterOnNewSize(!KeepCenterOnNewSize);
  transformer->SetOnShapeUpdate(OnShapeUpdate);
  transformer->SetOnShapeMove(OnShapeMove);
  return transformer;
}

// The clone's constructor makes its own outer handles, bound to the clone. The shape itself is
// shared, so sizing through the clone changes the source's shape too. Callbacks, inside handles,
// path extension and user matrix are not taken over, and so changes to the clone do not reach the
// source's listeners.
IhxShapeTransformerPtr CloneShapeTransformer(const IhxShapeTransformerPtr& Source) {
  if (!Source) return nullptr;
  auto* source = dynamic_cast<ThxShapeTransformer*>(Source.get());
  if (!source) throw Exception("Only shape transformers can be cloned");
  std::shared_ptr<ThxShapeTransformer> clone;
  // Asked for the derived class, since an extended transformer would pass a test for the base as
  // well.
  if (dynamic_cast<ThxShapeTransformerExt*>(source))
    clone = std::make_shared<ThxShapeTransformerExt>();
  else
    clone = std::make_shared<ThxShapeTransformer>();
  clone->FHandleVisProps = source->FHandleVisProps;
  clone->FShowHandles = source->FShowHandles;
  clone->FMatrix_ShapeToDevice = source->FMatrix_ShapeToDevice;
  clone->FOriginSet = source->FOriginSet;
  clone->FShape = source->FShape;
  clone->FOrigin = source->FOrigin;
  clone->FZoom = source->FZoom;
  clone->FRotation = source->FRotation;
  clone->FCenterSet = source->FCenterSet;
  clone->FCenter = source->FCenter;
  clone->FCenterSize = source->FCenterSize;
  clone->FLiveAdjustmentTranslate = source->FLiveAdjustmentTranslate;
  clone->FLastSize = source->FLastSize;
  clone->FLastOriginOffCenter = source->FLastOriginOffCenter;
  clone->FNewPathExtProc = source->FNewPathExtProc;
  return clone;
}

// Puts another shape in the place of the current one, with its centre offset in EMU from the shape
// coordinates of the old geometry, and reports the resulting origin.
void ReanchorTransformerShape(const IhxShapeTransformerPtr& Transformer, const IhxShapePtr& Shape, float OffsetXEmu,
                              float OffsetYEmu) {
  if (!std::dynamic_pointer_cast<IhxShapeDrawingMLSupport>(Shape)) throw Exception("shape is not drawingml");
  auto* t = dynamic_cast<ThxShapeTransformer*>(Transformer.get());
  if (!t || !t->FOriginSet) throw Exception("transformer is not in a valid state");
  t->FShape = Shape;
  // Makes CenterX and CenterY below measure the new shape, while the matrix still belongs to the
  // old one.
  t->FCenterSet = false;
  TPointF p{t->CenterX() + EmuToPixels(OffsetXEmu), t->CenterY() + EmuToPixels(OffsetYEmu)};
  t->TransformPointToDevice(p);  // the matrix of the old geometry is still in force
  // The origin that puts the new centre at p. Old origin (10, 10), zoom 1, no rotation, a new 40 x
  // 20 shape and an offset of 5 pixels in X: the centre (25, 10) lands on (35, 20), and less (20,
  // 10) this gives (15, 10).
  TPointF o = p - TPointF(t->CenterX() * t->FZoom, t->CenterY() * t->FZoom);
  // An origin equal to the last baseline counts as unmoved, and the exact stored value is kept;
  // the move is still raised.
  if (SamePoint(o, t->FLastOriginOffCenter))
    o = t->FOrigin;
  else
    t->FOrigin = o;
  // Rebuilt only now, as the mapping of p above needed the old matrix.
  t->UpdateMatrix();
  t->RaiseShapeMove(o);
}

bool TransformerShowsInsideHandles(const IhxShapeTransformerPtr& Transformer) {
  return Transformer && Transformer->GetSupportHandles().Contains(ThxShapeTransformerHandle::stfInsideAdjust);
}

// Border or rotation alone is enough; a null transformer shows nothing.
bool TransformerShowsOutsideHandles(const IhxShapeTransformerPtr& Transformer) {
  if (!Transformer) return false;
  const ThxShapeTransformerHandles kinds = Transformer->GetSupportHandles();
  return kinds.Contains(ThxShapeTransformerHandle::stfBorder) || kinds.Contains(ThxShapeTransformerHandle::stfRotation);
}

bool TransformerShowsHandles(const IhxShapeTransformerPtr& Transformer) {
  return Transformer && !Transformer->GetSupportHandles().IsEmpty();
}

}  // namespace zv
