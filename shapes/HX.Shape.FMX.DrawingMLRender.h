// The DrawingML shape renderer: walks a shape's geometry with the DrawingML
// path parser, builds each path from the parser's commands, maps it to the
// device and fills and strokes it on our canvas in the shape's paint style,
// and lets the shape's transformer draw its selection border and handles
// around the paths. The same walk with drawing switched off measures the
// rendered bounds, draws a grey-level mask, copies the rendered paths into
// a second shape's custom geometry and flattens the filled paths into
// polygons.
//
// While it draws for a transformer that keeps path extensions, every drawn
// path and every single segment goes to the extension for hit testing.
//
// Matrices use row vectors (p' = p x M; A then B is A x B). A DrawingML
// shape's pixel size is its EMU extent at 96 dots per inch.
//
// A renderer is bound to its bitmap (or canvas) for life and runs one pass
// at a time on one thread; the caller holds the bitmap's lock.
#pragma once

#include <memory>

#include <pugixml.hpp>

#include "HX.Bitmap.h"
#include "HX.PolygonUtils.h"
#include "HX.Shape.DrawingML.PaintStyle.h"
#include "HX.Shape.DrawingML.RenderParser.h"
#include "HX.Shape.DrawingML.h"
#include "HX.Shape.FMX.Canvas.h"
#include "HX.Shape.FMX.MLPathExt.h"
#include "HX.Shape.FMX.Path.h"
#include "HX.Shape.Intf.h"

namespace zv {

// One flattened polygon per filled path of a shape, at origin (0, 0) and zoom 1.
class IhxShapeRenderFillsToPolygonsSupport {
 public:
  virtual ~IhxShapeRenderFillsToPolygonsSupport() = default;
  virtual ThxPolygons RenderFillsToPolygons(const IhxShapePtr& SourceShape) = 0;
};

// The point and distance converter the adjust handles of a render use.
class TaeDrawingMLShapeFMXTransformMatrix : public IhxShapeTransformMatrix {
 public:
  TaeDrawingMLShapeFMXTransformMatrix(const TPointF& Origin, const TMatrix& Matrix);
  void TransformPointToDevice(float& X, float& Y) override;
  void TransformPointToDevice(TPointF& Point) override;
  void TransformPointToShape(float& X, float& Y) override;
  void TransformPointToShape(TPointF& Point) override;
  void TransformDistanceToDevice(float& X, float& Y) override;
  void TransformDistanceToShape(float& X, float& Y) override;
  void TransformSizeToDevice(float& X, float& Y) override;
  void TransformSizeToShape(float& X, float& Y) override;
  void TransformPointToShapeUser(float& X, float& Y) override { TransformPointToShape(X, Y); }
  TPointF Transform_GetOrigin() override { return FOrigin; }

 private:
  TPointF FOrigin;
  TMatrix FMatrix;
  TMatrix FMatrixInverse;
  TMatrix FDistance;
  TMatrix FDistanceInverse;
};

class ThxDrawingMLShapeFMXRender : public IhxShapeDrawingMLParserCallback,
                                   public IhxShapeRenderFillsToPolygonsSupport,
                                   public IhxShapeRenderToDrawingMLSupport,
                                   public IhxShapeRenderer {
 public:
  // A memory bitmap of that size, owned.
  static std::shared_ptr<ThxDrawingMLShapeFMXRender> CreateMem(int Width, int Height);
  // The caller's bitmap, which must outlive the renderer.
  static std::shared_ptr<ThxDrawingMLShapeFMXRender> CreateBmp(ThxBitmap& DestBitmap);
  // The caller's canvas, which must outlive the renderer.
  static std::shared_ptr<ThxDrawingMLShapeFMXRender> CreateCanvas(ThxFMXCanvas& DestCanvas);
  ~ThxDrawingMLShapeFMXRender() override;

  // IhxShapeRenderer
  void SetTransformer(const IhxShapeTransformerPtr& aTransformer) override { FTransformer = aTransformer; }
  void Render(const IhxShapePtr& Shape, ThxShapeRenderLayers RenderLayers) override;
  void Render(const IhxShapePtr& Shape, const TPointF& Origin, ThxShapeRenderLayers RenderLayers,
              float Zoom) override;
  void RenderMask(const IhxShapePtr& Shape, const TPointF& Origin, ThxShapeRenderLayers RenderLayers,
                  float Zoom) override;
  TRectF Calculate(const IhxShapePtr& Shape, const TPointF& Origin, float Zoom) override;
  TRectF Calculate2(const IhxShapePtr& Shape, const TPointF& Origin, TRectF& FillOnly, float Zoom) override;
  // IhxShapeRenderToDrawingMLSupport
  TRectF RenderToDrawingMLShape(const IhxShapePtr& SourceShape, const IhxShapePtr& TargetShape, bool Stretch,
                                float EMUOffX, float EMUOffY) override;
  // IhxShapeRenderFillsToPolygonsSupport
  ThxPolygons RenderFillsToPolygons(const IhxShapePtr& SourceShape) override;

  // IhxShapeDrawingMLParserCallback
  void Path_ShapeBegin(const TSizeF&) override {}
  void Path_ShapeEnd() override {}
  void Path_PathBegin(pugi::xml_node PathNode, const TSizeF& PathEmuExtents) override;
  void Path_PathEnd(pugi::xml_node PathNode, ThxShapePaintFillStyle FillStyle, bool Stroke,
                    bool PathWasClosed) override;
  void Path_ListNew(pugi::xml_node PathListNode) override;
  void Path_Close(pugi::xml_node Node) override;
  void Path_MoveTo(pugi::xml_node Node, float x, float y) override;
  void Path_LineTo(pugi::xml_node Node, float x, float y) override;
  void Path_ArcTo(pugi::xml_node Node, float WidthRadius, float HeightRadius, float StartRadians,
                  float SwingRadians) override;
  void Path_CubicCurveTo(pugi::xml_node Node, float x1, float y1, float x2, float y2, float x3, float y3) override;
  void Path_QuadCurveTo(pugi::xml_node Node, float x1, float y1, float x2, float y2) override;

 private:
  ThxDrawingMLShapeFMXRender() = default;

  void RenderShapeAt(const IhxShapePtr& Shape, const TPointF& Origin, ThxShapeRenderLayers RenderLayers, bool Stretch,
                     const TSizeF& RenderSize, float Zoom);
  void RunPass(const IhxShapePtr& Shape, ThxFMXCanvas* Canvas);
  TMatrix PathMatrix() const;
  bool IsSpecialPathEnd(pugi::xml_node Node);
  // The segment of a command goes to the trace path (the pen tool's
  // rubber band) or to the current path; answers whether it went to the trace.
  bool DivertToTrace(pugi::xml_node Node);
  void FlushPathStep(pugi::xml_node Node);
  // Segments: the path has more than move-tos; without, only the trace is drawn.
  void RenderPath(TPathData& Path, ThxShapePaintFillStyle FillStyle, bool Stroke, bool Segments);
  void WriteTargetPath(pugi::xml_node PathNode, const TPathData& Path);
  void BuildInsideAdjustHandles();

  std::unique_ptr<ThxBitmap> FOwnedBitmap;
  ThxBitmap* FBitmap = nullptr;
  ThxFMXCanvas* FTargetCanvas = nullptr;  // a caller's canvas
  ThxFMXCanvas* FCanvas = nullptr;        // the canvas of the running pass
  IhxShapeTransformerPtr FTransformer;
  bool FSkipRasterization = false;
  bool FPolygonsRender = false;
  TRectF FRenderExtent;
  TRectF FRenderFillExtent;
  bool FMasking = false;
  IhxShapePaintStylePtr FMasking_PaintStyle;
  TPointF FOrigin;
  float FZoom = 1;
  ThxShapeRenderLayers FRenderingLayers = srlAllLayers;
  TSizeF FRenderSize;
  IhxShapeDrawingMLPtr FDrawingML;
  IhxShapePaintStylePtr FPaintStyle;
  TSizeF FEmuExt;
  TMatrix FOriginMatrix;
  TMatrix FShapeMatrix;
  // FShapeMatrix as its scale and the placement that follows it, so that the
  // path matrix multiplies the two scales in double precision.
  double FShapeScaleX = 1, FShapeScaleY = 1;
  TMatrix FShapePlacement;
  bool FInPath = false;
  TPathData FCurrentPath;
  std::unique_ptr<TPathData> FAlternateTracePath;
  bool FTraceInPathUnits = false;  // not yet mapped to the device
  std::unique_ptr<TPathData> FCurrentPathStep;
  double FCurrentPathScaleX = 1, FCurrentPathScaleY = 1;
  TRectF FTargetDMLExtents;
  IhxShapeDrawingMLPtr FTargetDrawingML;
  ThxPolygons FTargetPolygons;
  IhxShapeFMXMLPathExtPtr FPathExt;
  bool FCheckSpecialPathEnd = false;
};

// A renderer on the caller's bitmap, and one on its own memory bitmap.
IhxShapeRendererPtr NewDrawingMLBitmapRenderer(ThxBitmap& Bitmap);
IhxShapeRendererPtr NewDrawingMLMemRenderer(int Width, int Height);

// The highest fill style of all paths of a geometry (a path's "fill"
// attribute, "norm" when absent; a preset is searched through its
// definition); clear when no path is filled.
ThxShapePaintFillStyle GetMaxPathFillStyle(const IhxShapeDrawingMLPtr& DrawingML);

}  // namespace zv
