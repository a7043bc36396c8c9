// The path extension of one render pass: every path and every single path
// segment the DrawingML renderer drew for a transformer, kept as flattened
// polygons in device space, so that the transformer can hit-test exactly the
// filled area, the stroke or one segment of the picture on screen. A new
// extension is made for every pass; entries are never removed.
//
// Every search runs from the last stored entry to the first, so the topmost
// (last drawn) path wins. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include <pugixml.hpp>

#include "HX.Shape.DrawingML.h"
#include "HX.Shape.FMX.Path.h"
#include "HX.Shape.Intf.h"

namespace zv {

class IhxFMXShapePathInfo {
 public:
  virtual ~IhxFMXShapePathInfo() = default;
  virtual bool PtInFill(const TPointF& DevicePoint) = 0;
  virtual bool PtInStroke(const TPointF& DevicePoint, float Thickness, TPointF& ShapePoint) = 0;
  virtual bool RectIntersectsPath(const TRectF& DeviceRect) = 0;
  virtual bool GetMLStroked() = 0;
  virtual bool GetMLFilled() = 0;
  virtual pugi::xml_node GetNode() = 0;
};

class ThxFMXShapePathInfo : public IhxFMXShapePathInfo {
 public:
  // SourcePathData is in device space already; Matrix is the one it was
  // drawn with (source space to device).
  ThxFMXShapePathInfo(const TPathData& SourcePathData, IhxShapeDrawingMLPtr DrawingML, pugi::xml_node Node,
                      bool MLStroked, bool MLFilled, const TMatrix& Matrix);

  bool PtInFill(const TPointF& DevicePoint) override;
  bool PtInStroke(const TPointF& DevicePoint, float Thickness, TPointF& ShapePoint) override;
  bool RectIntersectsPath(const TRectF& DeviceRect) override;
  bool GetMLStroked() override { return FMLStroked; }
  bool GetMLFilled() override { return FMLFilled; }
  pugi::xml_node GetNode() override { return FNode; }

  const TRectF& Bounds() const { return FBounds; }
  const TPolygon& Polygon() const { return FPolygon; }

 private:
  TRectF FBounds;
  TPolygon FPolygon;
  IhxShapeDrawingMLPtr FDrawingML;
  pugi::xml_node FNode;
  bool FMLFilled;
  bool FMLStroked;
  TMatrix FDeviceToShapeMatrix;
};

// What the renderer hands over while it draws.
class IhxShapeFMXMLPathExt : public IhxShapeTransformerPathExt {
 public:
  virtual void AddPathStep(const IhxShapeDrawingMLPtr& DrawingML, pugi::xml_node Node, const TPathData& PathData,
                           const TMatrix& Matrix) = 0;
  virtual void AddRenderedPath(const IhxShapeDrawingMLPtr& DrawingML, pugi::xml_node Node, const TPathData& PathData,
                               bool MLStroked, bool MLFilled, const TMatrix& Matrix) = 0;
};
using IhxShapeFMXMLPathExtPtr = std::shared_ptr<IhxShapeFMXMLPathExt>;

class ThxShapeFMXMLPathExt : public IhxShapeFMXMLPathExt {
 public:
  IhxFMXShapePathInfoPtr ShapeFillHit(float DeviceX, float DeviceY, bool OnlyMLFilled) override;
  IhxFMXShapePathInfoPtr ShapePathHit(float DeviceX, float DeviceY, float StrokeDevicePixels) override;
  pugi::xml_node PathDrawingMLNodeAtXY(float DeviceX, float DeviceY, float Pixels, float& UserX,
                                       float& UserY) override;
  bool ShapeFillIntersectsRect(const TRectF& Rect, bool OnlyMLFilled) override;
  bool ShapeStrokeIntersectsRect(const TRectF& Rect, float StrokePixels) override;

  // A step of fewer than two points is not kept.
  void AddPathStep(const IhxShapeDrawingMLPtr& DrawingML, pugi::xml_node Node, const TPathData& PathData,
                   const TMatrix& Matrix) override;
  void AddRenderedPath(const IhxShapeDrawingMLPtr& DrawingML, pugi::xml_node Node, const TPathData& PathData,
                       bool MLStroked, bool MLFilled, const TMatrix& Matrix) override;

  const std::vector<IhxFMXShapePathInfoPtr>& Steps() const { return FSteps; }
  const std::vector<IhxFMXShapePathInfoPtr>& Paths() const { return FPaths; }

 private:
  std::vector<IhxFMXShapePathInfoPtr> FSteps;
  std::vector<IhxFMXShapePathInfoPtr> FPaths;
};

// The path-extension factory the transformer is given for editable
// DrawingML shapes.
void NewShapeFMXMLPathExt(IhxShapeTransformerPathExtPtr& ShapeTransformerPathExt);

}  // namespace zv
