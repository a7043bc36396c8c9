/*
 * Lets a drag on the device edit a DrawingML geometry. Each query has the engine evaluate the
 * handle node and maps the result to device coordinates, so no position is kept here. All moves go
 * through TransformerMoveXY, which first turns a straight line into a curve if the handle belongs
 * to one, then maps the point to shape units and hands it to the engine.
 */
#include "HX.Shape.DrawingML.AdjustHandles.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "HX.Shape.DrawingML.Utils.h"
#include "HX.Shape.XMLNS.h"
#include "HX.SysUtils.h"

namespace zv {

ThxDrawingMLAdjustHandle::ThxDrawingMLAdjustHandle(IhxShapeDrawingMLPtr DrawingML, pugi::xml_node Node,
                                                   IhxShapeTransformMatrixPtr Transform, float Size,
                                                   TPointF ShapeOrigin)
    : FDrawingML(std::move(DrawingML)),
      FNode(Node),
      FTransform(std::move(Transform)),
      FSize(Size),
      FOriginalShapeOrigin(ShapeOrigin) {}

TPointF ThxDrawingMLAdjustHandle::GetDevicePoint() {
  std::vector<TPointF> points;
  if (FDrawingML->GetChildPosValues(FNode, points) == 0)
    throw EhxDrawingMLException(std::string(XMLLocalName(FNode)) + " missing pos");
  TPointF point = points.front();
  FTransform->TransformPointToDevice(point);
  return point;
}

TPointF ThxDrawingMLAdjustHandle::LineToDevicePoint() {
  std::string x, y;
  // Without a line the handle's own point is returned, so the line has no length.
  if (!GetHandleLineToNames(FNode, x, y)) return GetDevicePoint();
  TPointF point{FDrawingML->CalcValue(x, pugi::xml_node()), FDrawingML->CalcValue(y, pugi::xml_node())};
  FTransform->TransformPointToDevice(point);
  return point;
}

void ThxDrawingMLAdjustHandle::TransformerMoveX(float aValue) { TransformerMoveXY(aValue, Y()); }

void ThxDrawingMLAdjustHandle::TransformerMoveY(float aValue) { TransformerMoveXY(X(), aValue); }

void ThxDrawingMLAdjustHandle::TransformerMoveXY(float aX, float aY) {
  // PromoteLineToCurve takes this attribute off the handle, so only the first drag of a straight
  // line's control point comes through here.
  if (pugi::xml_attribute promotion = FNode.attribute("hxLineToPromoID")) {
    const std::string id = promotion.value();  // the attribute goes away during the promotion
    DrawingMLGeometryEditor().PromoteLineToCurve(id, FDrawingML->GetCustGeomPathLstNode(false),
                                                 FDrawingML->GetAdjustHandleNodes());
  }
  float x = aX, y = aY;
  FTransform->TransformPointToShape(x, y);
  x = static_cast<float>(Round(x));
  y = static_cast<float>(Round(y));
  // One device pixel in shape units, halved: the precision a drag can mean.
  float tolerance_x = 1, tolerance_y = 1;
  FTransform->TransformSizeToShape(tolerance_x, tolerance_y);
  // A pixel of 9 by 12 units gives floor(4.5) = 4; a pixel of one unit gives floor(0.5) = 0, which
  // is raised to 1.
  const float tolerance = std::max(std::floor(std::min(tolerance_x / 2, tolerance_y / 2)), 1.0f);
  FDrawingML->AdjustHandle(FNode, x, y, tolerance);
}

void CreateDrawingMLAdjustHandle(const IhxShapeDrawingMLPtr& DrawingML, pugi::xml_node Node,
                                 const IhxShapeTransformMatrixPtr& Transform, IhxShapeAdjustmentHandlePtr& Handle,
                                 TPointF ShapeOrigin) {
  Handle = std::make_shared<ThxDrawingMLAdjustHandle>(DrawingML, Node, Transform, 8.0f, ShapeOrigin);
}

pugi::xml_node GetAdjustHandleNode(const IhxShapeAdjustmentHandlePtr& Handle) {
  if (auto* handle = dynamic_cast<ThxDrawingMLAdjustHandle*>(Handle.get())) return handle->Node();
  return pugi::xml_node();
}

}  // namespace zv
