// An adjust handle of a DrawingML geometry as the transformer and the
// renderer see it: where it stands on the device and what a drag does.
#pragma once

#include <pugixml.hpp>

#include "HX.Shape.DrawingML.h"
#include "HX.Shape.Intf.h"

namespace zv {

class ThxDrawingMLAdjustHandle : public IhxShapeAdjustmentHandle {
 public:
  ThxDrawingMLAdjustHandle(IhxShapeDrawingMLPtr DrawingML, pugi::xml_node Node, IhxShapeTransformMatrixPtr Transform,
                           float Size, TPointF ShapeOrigin);

  float Size() override { return FSize; }
  float X() override { return GetDevicePoint().X; }
  float Y() override { return GetDevicePoint().Y; }
  TPointF GetDevicePoint() override;
  float LineToX() override { return LineToDevicePoint().X; }
  float LineToY() override { return LineToDevicePoint().Y; }
  bool HasLineTo() override { return HasHandleLineTo(FNode); }
  ThxShapeRenderHandleStyle HandleStyle() override { return FDrawingML->GetHandleAdjustStyle(FNode); }
  ThxShapeRenderHandleMovement HandleMovement() override {
    return ThxShapeRenderHandleMovement::srhmInsideAdjustHandle;
  }
  ThxShapeHandleKind HandleKind() override { return ThxShapeHandleKind::hskInternal; }
  TCursor Cursor() override { return crHandPoint; }
  bool CanDeletePoint() override { return FDrawingML->GetCanDeletePoint(FNode); }
  TPointF OriginalShapeOrigin() override { return FOriginalShapeOrigin; }
  void TransformerMoveX(float aValue) override;
  void TransformerMoveY(float aValue) override;
  void TransformerMoveXY(float aX, float aY) override;

  pugi::xml_node Node() const { return FNode; }

 private:
  TPointF LineToDevicePoint();

  IhxShapeDrawingMLPtr FDrawingML;
  pugi::xml_node FNode;
  IhxShapeTransformMatrixPtr FTransform;
  float FSize;
  TPointF FOriginalShapeOrigin;
};

// A handle of size 8 for a handle node of the engine.
void CreateDrawingMLAdjustHandle(const IhxShapeDrawingMLPtr& DrawingML, pugi::xml_node Node,
                                 const IhxShapeTransformMatrixPtr& Transform, IhxShapeAdjustmentHandlePtr& Handle,
                                 TPointF ShapeOrigin);
// The handle node of a DrawingML adjust handle; nil for any other handle.
pugi::xml_node GetAdjustHandleNode(const IhxShapeAdjustmentHandlePtr& Handle);

}  // namespace zv
