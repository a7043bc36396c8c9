// The shape transformer: where a shape stands on the device (origin, zoom,
// rotation about its centre, and a live translation while a sizing drag is
// under way), the conversions of points, distances and sizes between shape
// space and device space, the eleven outer handles (eight sizing handles, a
// rotation handle and the invisible border and fill move handles), the
// inside adjust handles the renderer builds, hit tests for handles, fill and
// stroke, and the results of a drag, reported to the owner through two events.
//
// It never draws: the renderer calls InitShape on every pass and has the
// handle painter draw the handles held here. Matrices use row vectors
// (p' = p x M); angles are radians, clockwise on a y-down device; values are
// Single. The outer handles refer back to their transformer without owning
// it, so the two never keep each other alive. Main thread only; events are
// raised synchronously.
#pragma once

#include <memory>

#include "HX.Shape.FMX.Path.h"
#include "HX.Shape.Intf.h"

namespace zv {

// What an outer handle does; ordinals 0 to 10.
enum class ThxHandleAction : uint8_t {
  haRotation, haBorderMove, haShapeFillMove, haTopLeft, haTop, haTopRight, haLeft, haRight,
  haBottomLeft, haBottom, haBottomRight
};

class ThxOuterHandle;
using ThxOuterHandlePtr = std::shared_ptr<ThxOuterHandle>;

class ThxShapeTransformer : public IhxShapeOutsideAdjustHandles,
                            public IhxShapeInsideAdjustHandles,
                            public IhxShapeTransformer,
                            public std::enable_shared_from_this<ThxShapeTransformer> {
 public:
  ThxShapeTransformer();
  ~ThxShapeTransformer() override;

  // IhxShapeTransformMatrix
  void TransformPointToDevice(float& X, float& Y) override;
  void TransformPointToDevice(TPointF& Point) override;
  void TransformPointToShape(float& X, float& Y) override;
  void TransformPointToShape(TPointF& Point) override;
  void TransformDistanceToDevice(float& X, float& Y) override;
  void TransformDistanceToShape(float& X, float& Y) override;
  void TransformSizeToDevice(float& X, float& Y) override;
  void TransformSizeToShape(float& X, float& Y) override;
  void TransformPointToShapeUser(float& X, float& Y) override;
  TPointF Transform_GetOrigin() override { return FOrigin; }

  // IhxShapeTransformer
  IhxShapeAdjustmentHandleVisiblePropertiesPtr GetHandleVisibleProperties() override { return FHandleVisProps; }
  void SetHandleVisibleProperties(const IhxShapeAdjustmentHandleVisiblePropertiesPtr& Value) override {
    FHandleVisProps = Value;
  }
  void InitShape(const IhxShapePtr& Shape, const TPointF& Origin, float Zoom) override;
  void InitShapeUserMatrix(const IhxShapePtr& Shape, const TMatrix& ToUserMatrix) override;
  float GetRotation() override { return FRotation; }
  void SetRotation(float Value) override;
  void SetRotationNoNotify(float Value) override;
  float CenterX() override;
  float CenterY() override;
  TPointF LiveAdjustmentTranslate() override { return FLiveAdjustmentTranslate; }
  // Raises "Transformer must be initialized (usually by renderer)" before InitShape.
  TPointF Origin() override;
  bool OriginSet() override { return FOriginSet; }
  float GetZoom() override { return FZoom; }
  TSizeF GetLastSize() override { return FLastSize; }
  void ClearCenter() override { FCenterSet = false; }
  bool GetResetCenterOnNewSize() override { return FResetCenterOnNewSize; }
  void SetResetCenterOnNewSize(bool Value) override { FResetCenterOnNewSize = Value; }
  IhxShapeAdjustmentHandlePtr GetSelectedHandle() override { return FSelectedHandle; }
  void SetSelectedHandle(const IhxShapeAdjustmentHandlePtr& Value) override { FSelectedHandle = Value; }
  IhxShapeAdjustmentHandlePtr GetPenEditAdjustHandle(bool Select) override;
  ThxShapeTransformerUpdate GetOnShapeUpdate() override { return FOnShapeUpdate; }
  void SetOnShapeUpdate(const ThxShapeTransformerUpdate& Value) override { FOnShapeUpdate = Value; }
  ThxShapeTransformerMove GetOnShapeMove() override { return FOnShapeMove; }
  void SetOnShapeMove(const ThxShapeTransformerMove& Value) override { FOnShapeMove = Value; }
  ThxShapeTransformerHandles GetSupportHandles() override { return FShowHandles; }
  void SetSupportHandles(ThxShapeTransformerHandles Value) override { FShowHandles = Value; }
  void AdjustDeviceWidth(float Width, bool Origin) override;
  void AdjustDeviceHeight(float Height, bool Origin) override;
  void AdjustDeviceOrigin(float X, float Y) override;
  void GetProperties(float& Rotation, float& Zoom, float& Width, float& Height) override;
  // Raises "Transformer not initialized" before InitShape.
  void GetDeviceCenter(float& X, float& Y) override;
  void GetDeviceCorners(TPointF& TopLeft, TPointF& TopRight, TPointF& BottomLeft, TPointF& BottomRight) override;
  void GetShapeCorners(TPointF& TopLeft, TPointF& TopRight, TPointF& BottomLeft, TPointF& BottomRight) override;
  void MoveHandleX(const IhxShapeAdjustmentHandlePtr& Handle, float aValue) override;
  void MoveHandleY(const IhxShapeAdjustmentHandlePtr& Handle, float aValue) override;
  void MoveHandleXY(const IhxShapeAdjustmentHandlePtr& Handle, float aX, float aY) override;
  void FinishMovement(bool AllowShapeCustom, bool ForceNewOrigin) override;
  IhxShapeAdjustmentHandlePtr GetHandleAtXY(float X, float Y) override;
  bool IsPointInFill(float X, float Y) override;
  bool IsPointInStroke(float X, float Y, float Extra) override;
  bool RectIntersectsFill(const TRectF& aRect) override;
  bool RectIntersectsStroke(const TRectF& aRect, float Extra) override;

  // IhxShapeOutsideAdjustHandles
  IhxShapeAdjustmentHandlesPtr BoundsAdjustHandles() override { return FBoundsAdjustHandles; }
  IhxShapeAdjustmentHandlePtr RotationAdjustHandle() override;
  IhxShapeAdjustmentHandlePtr BorderHandle() override;

  // IhxShapeInsideAdjustHandles
  IhxShapeAdjustmentHandlesPtr InsideAdjustHandles() override;
  IhxShapeAdjustmentHandlePtr InsideAdjustHandleLastPenPathPoint() override { return FInsideLastPenPathPointHandle; }
  void SetInsideAdjustHandles(const IhxShapeAdjustmentHandlesPtr& AdjustmentHandles) override {
    FInsideHandles = AdjustmentHandles;
  }
  void SetInsideAdjustHandleLastPenPathPoint(const IhxShapeAdjustmentHandlePtr& AdjustmentHandle) override {
    FInsideLastPenPathPointHandle = AdjustmentHandle;
  }
  void ClearInsideAdjustHandles() override;

  // The device position of the outer handle for Action; an ordinal outside
  // 0..10 raises "Unknown handle action".
  void _GetHandleXY(ThxHandleAction Action, float& X, float& Y);
  // A shape-space rectangle becomes the device bounds of its four corners.
  void TransfromBoundsToDevice(TRectF& RectF);
  const TMatrix& Matrix_ShapeToDevice() const { return FMatrix_ShapeToDevice; }

 protected:
  friend IhxShapeTransformerPtr CloneShapeTransformer(const IhxShapeTransformerPtr& Source);
  friend void ReanchorTransformerShape(const IhxShapeTransformerPtr& Transformer, const IhxShapePtr& Shape,
                                       float OffsetXEmu, float OffsetYEmu);
  friend IhxShapeTransformerPtr CreateShapeTransformer(bool KeepCenterOnNewSize, ThxShapeNewPathExtProc NewPathExtProc,
                                                       const ThxShapeTransformerUpdate& OnShapeUpdate,
                                                       const ThxShapeTransformerMove& OnShapeMove);

  void EnsureCenter();
  void UpdateMatrix();
  TPointF OriginOffCenter();
  void RaiseShapeUpdate();
  void RaiseShapeMove(const TPointF& NewOrigin);
  void CheckInitialized() const;
  bool FillHit(float X, float Y);
  bool BorderHit(float X, float Y);
  bool ShapeRectIntersects(const TRectF& aRect);
  IhxShapeAdjustmentHandlePtr CorrectedMove(const IhxShapeAdjustmentHandlePtr& Handle, float& aX, float& aY);

  IhxShapeAdjustmentHandleVisiblePropertiesPtr FHandleVisProps;
  ThxShapeTransformerUpdate FOnShapeUpdate;
  ThxShapeTransformerMove FOnShapeMove;
  ThxShapeTransformerHandles FShowHandles;
  TMatrix FMatrix_ShapeToDevice;
  TMatrix FMatrix_DeviceToUser;
  bool FOriginSet = false;
  IhxShapePtr FShape;
  TPointF FOrigin;
  float FZoom = 1;
  float FRotation = 0;
  bool FCenterSet = false;
  TPointF FCenter;
  TSizeF FCenterSize;
  TPointF FLiveAdjustmentTranslate;
  TSizeF FLastSize;
  TPointF FLastOriginOffCenter;
  bool FResetCenterOnNewSize = true;
  ThxShapeNewPathExtProc FNewPathExtProc = nullptr;
  IhxShapeTransformerPathExtPtr FPathExt;
  IhxShapeAdjustmentHandlesPtr FInsideHandles;
  IhxShapeAdjustmentHandlesPtr FBoundsAdjustHandles;
  ThxOuterHandlePtr FRotationHandle;
  ThxOuterHandlePtr FBorderHandle;
  ThxOuterHandlePtr FShapeFillHandle;
  IhxShapeAdjustmentHandlePtr FInsideLastPenPathPointHandle;
  IhxShapeAdjustmentHandlePtr FSelectedHandle;
  ThxOuterHandlePtr FTopLeft, FTop, FTopRight, FLeft, FRight, FBottomLeft, FBottom, FBottomRight;
};

// A transformer that also keeps the renderer's path extension.
class ThxShapeTransformerExt : public ThxShapeTransformer, public IhxShapeTransformerPathExtSupport {
 public:
  IhxShapeTransformerPathExtPtr GetPathExt(bool CreateNew) override;
};

// One of the eleven handles around a shape. Its position follows the
// transformer's state; a drag rotates, moves or sizes through the
// transformer's operations. The handle does not own its transformer.
class ThxOuterHandle : public IhxShapeAdjustmentHandle {
 public:
  // Neither interface is owned: the transformer owns its handles.
  ThxOuterHandle(IhxShapeTransformMatrix* Matrix, IhxShapeTransformer* Transformer, ThxHandleAction Action,
                 float Size);

  float Size() override { return FSize; }
  float X() override { return GetDevicePoint().X; }
  float Y() override { return GetDevicePoint().Y; }
  TPointF GetDevicePoint() override;
  float LineToX() override { return X(); }
  float LineToY() override { return Y(); }
  bool HasLineTo() override { return false; }
  ThxShapeRenderHandleStyle HandleStyle() override;
  ThxShapeRenderHandleMovement HandleMovement() override;
  ThxShapeHandleKind HandleKind() override;
  TCursor Cursor() override;
  bool CanDeletePoint() override { return false; }
  TPointF OriginalShapeOrigin() override;
  void TransformerMoveX(float aValue) override;
  void TransformerMoveY(float aValue) override;
  void TransformerMoveXY(float aX, float aY) override;

  void _SetMoveOriginDelta(float X, float Y) { FMoveOriginDelta = {X, Y}; }
  ThxHandleAction Action() const { return FAction; }
  // Called by the transformer as it goes: a handle kept beyond its
  // transformer then raises "The handle's transformer no longer exists"
  // instead of reaching freed memory.
  void _DetachTransformer();

 private:
  IhxShapeTransformer& Owner();
  IhxShapeTransformMatrix& Converter();
  void Rotate(float aX, float aY);
  void Move(float aX, float aY);
  void Resize(float aX, float aY);

  TPointF FMoveOriginDelta;
  bool FBorderMoveLockX = false;
  bool FBorderMoveLockY = false;
  ThxHandleAction FAction;
  float FSize;
  int FSizerDegrees = 0;
  IhxShapeTransformMatrix* FMatrix;
  IhxShapeTransformer* FTransformer;
};

// The device position of the outer handle for Action on a transformer; an
// ordinal outside 0..10 raises "Unknown handle action".
TPointF OuterHandleDevicePoint(IhxShapeTransformMatrix& Matrix, IhxShapeTransformer& Transformer,
                               ThxHandleAction Action);

// With a factory a transformer with path extensions is made.
IhxShapeTransformerPtr CreateShapeTransformer(bool KeepCenterOnNewSize, ThxShapeNewPathExtProc NewPathExtProc,
                                              const ThxShapeTransformerUpdate& OnShapeUpdate,
                                              const ThxShapeTransformerMove& OnShapeMove);
// Nil for nil; no events, no user matrix, no path extension, no inside or
// selected handles are copied.
IhxShapeTransformerPtr CloneShapeTransformer(const IhxShapeTransformerPtr& Source);
// After a DrawingML geometry was rebuilt so that its old top left lies at the
// EMU offset: keeps the shape where it is on the device.
void ReanchorTransformerShape(const IhxShapeTransformerPtr& Transformer, const IhxShapePtr& Shape, float OffsetXEmu,
                              float OffsetYEmu);
bool TransformerShowsInsideHandles(const IhxShapeTransformerPtr& Transformer);
bool TransformerShowsOutsideHandles(const IhxShapeTransformerPtr& Transformer);
bool TransformerShowsHandles(const IhxShapeTransformerPtr& Transformer);

}  // namespace zv
