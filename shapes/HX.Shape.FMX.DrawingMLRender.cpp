/*
 * Draws a DrawingML shape, or only measures it, writes it as paths into another shape, or collects
 * its fills as polygons. The public calls set mode flags and go to RenderShapeAt, which resets the
 * state of the pass, works out the matrices and calls RunPass. There a parser walks the geometry
 * and calls back the Path_ methods, which build FCurrentPath in path units. Path_PathEnd maps that
 * path to device units and hands it to export, polygons, extents and canvas. The whole pass lives
 * in member fields, so one renderer can run only one pass at a time.
 */
#include "HX.Shape.FMX.DrawingMLRender.h"

#include <cmath>
#include <string>

#include "HX.Shape.AdjustmentHandleList.h"
#include "HX.Shape.Color.h"
#include "HX.Shape.DrawingML.AdjustHandles.h"
#include "HX.Shape.DrawingML.Utils.h"
#include "HX.Shape.FMX.HandleRender.h"
#include "HX.Shape.FMX.Utils.h"
#include "HX.Shape.XMLNS.h"
#include "HX.SysUtils.h"

namespace zv {

namespace {

// The default rectangle stands for "nothing joined yet". The extent of a horizontal line has no
// height but differs from it, so it is still joined as a real extent.
bool IsEmptyExtent(const TRectF& R) { return R == TRectF(); }

// An empty extent is replaced by the rectangle, any other becomes the union.
void JoinExtent(TRectF& Extent, const TRectF& R) { Extent = IsEmptyExtent(Extent) ? R : UnionRectF(Extent, R); }

// The number of points says nothing here: Path_Close leaves a MoveTo behind, and a diverted last
// segment leaves only a MoveTo in the main path.
bool HasDrawingSegment(const TPathData& Path) {
  for (const TPathPoint& p : Path.PointList())
    if (p.Kind != TPathPointKind::MoveTo) return true;
  return false;
}

// A missing attribute has an empty value in pugixml and so counts as false. The comparison is
// case-sensitive.
bool IsTrue(pugi::xml_attribute a) {
  const std::string v = a.value();
  return v == "true" || v == "1";
}

// Steps back over trailing comments and text; the result is a null node when there is no child
// element.
pugi::xml_node LastElementChild(pugi::xml_node Node) {
  for (pugi::xml_node child = Node.last_child(); child; child = child.previous_sibling())
    if (child.type() == pugi::node_element) return child;
  return {};
}

// Gives device units per EMU: a render size of 100 over an extent of 1000000 at zoom 2 gives
// 0.0002. The zero test also keeps the division defined.
double StretchScale(float RenderSize, float EmuExtent, float Zoom) {
  // A geometry without extent in a direction is drawn at its EMU size there.
  if (EmuExtent == 0) return kPixelsPerInch / kEmuPerInch * Zoom;
  return static_cast<double>(RenderSize) / EmuExtent * Zoom;
}

TStrokeCap CanvasCap(ThxShapePaintLineCap Cap) {
  switch (Cap) {
    case ThxShapePaintLineCap::slcButt:
    case ThxShapePaintLineCap::slcSquare: return TStrokeCap::Flat;  // the canvas has no square cap
    default: return TStrokeCap::Round;
  }
}

TStrokeJoin CanvasJoin(ThxShapePaintLineJoin Join) {
  switch (Join) {
    case ThxShapePaintLineJoin::sljRound: return TStrokeJoin::Round;
    case ThxShapePaintLineJoin::sljBevel: return TStrokeJoin::Bevel;
    default: return TStrokeJoin::Miter;
  }
}

// Restores a flag (and optionally runs a clean-up) when a call ends.
template <typename F>
struct TOnExit {
  F f;
  // Runs on an exception as well as on a normal return, so a throwing parser cannot leave a mode
  // flag set. The function must not throw, because a destructor is noexcept by default.
  ~TOnExit() { f(); }
};
// C++17 does not deduce the template argument of an aggregate by itself, so the braces around a
// lambda need this guide.
template <typename F>
TOnExit(F) -> TOnExit<F>;

// Searches to any depth for path elements but not inside them, and raises Max to the largest style
// found. Max is passed down through the recursion, so the caller sets the starting value.
void MaxFillStyleOfPaths(pugi::xml_node Node, ThxShapePaintFillStyle& Max) {
  for (pugi::xml_node child = Node.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    if (IsXMLElement(child, "path")) {
      pugi::xml_attribute fill = child.attribute("fill");
      const std::string text = fill ? fill.value() : "norm";
      // A path without fill does not raise Max, so a geometry made only of such paths keeps the
      // caller's starting value.
      if (text == "none") continue;
      ThxShapePaintFillStyle style = ThxShapePaintFillStyle::spfsNorm;
      try {
        style = FillModeFromText(text);
      } catch (const EhxDrawingMLException&) {
        continue;  // the parser reports unknown modes when it draws
      }
      // Relies on the order of the enumerators. RenderMask uses the same value as an index into
      // its factors, which rise from index 1 onwards.
      if (style > Max) Max = style;
      continue;
    }
    MaxFillStyleOfPaths(child, Max);
  }
}

}  // namespace

ThxShapePaintFillStyle GetMaxPathFillStyle(const IhxShapeDrawingMLPtr& DrawingML) {
  ThxShapePaintFillStyle max = ThxShapePaintFillStyle::spfsClear;
  if (!DrawingML) return max;
  // A preset keeps its paths in a node of its own, so that node is searched as well as the
  // shape's.
  if (DrawingML->IsPreset()) MaxFillStyleOfPaths(DrawingML->GetPresetGeomNode(), max);
  MaxFillStyleOfPaths(DrawingML->GetShapeNode(), max);
  return max;
}

// --- TaeDrawingMLShapeFMXTransformMatrix ---------------------------------

TaeDrawingMLShapeFMXTransformMatrix::TaeDrawingMLShapeFMXTransformMatrix(const TPointF& Origin, const TMatrix& Matrix)
    : FOrigin(Origin),
      FMatrix(Matrix),
      FMatrixInverse(MatrixInverse(Matrix)),
      FDistance(MatrixWithoutTranslation(Matrix)),
      FDistanceInverse(MatrixInverse(FDistance)) {}

void TaeDrawingMLShapeFMXTransformMatrix::TransformPointToDevice(float& X, float& Y) { MatrixMapXY(FMatrix, X, Y); }
void TaeDrawingMLShapeFMXTransformMatrix::TransformPointToDevice(TPointF& Point) { Point = Point * FMatrix; }
void TaeDrawingMLShapeFMXTransformMatrix::TransformPointToShape(float& X, float& Y) { MatrixMapXY(FMatrixInverse, X, Y); }
void TaeDrawingMLShapeFMXTransformMatrix::TransformPointToShape(TPointF& Point) { Point = Point * FMatrixInverse; }
// Distances use the matrix without its translation, so they do not depend on where the shape lies.
// With scale 2 and translation 100, a point at 5 maps to 110 but a distance of 5 maps to 10.
void TaeDrawingMLShapeFMXTransformMatrix::TransformDistanceToDevice(float& X, float& Y) { MatrixMapXY(FDistance, X, Y); }
void TaeDrawingMLShapeFMXTransformMatrix::TransformDistanceToShape(float& X, float& Y) {
  MatrixMapXY(FDistanceInverse, X, Y);
}
void TaeDrawingMLShapeFMXTransformMatrix::TransformSizeToDevice(float& X, float& Y) { MatrixScaleXY(FMatrix, X, Y); }
void TaeDrawingMLShapeFMXTransformMatrix::TransformSizeToShape(float& X, float& Y) { MatrixScaleXY(FMatrixInverse, X, Y); }

// --- ThxDrawingMLShapeFMXRender: construction ----------------------------

std::shared_ptr<ThxDrawingMLShapeFMXRender> ThxDrawingMLShapeFMXRender::CreateMem(int Width, int Height) {
  std::shared_ptr<ThxDrawingMLShapeFMXRender> r(new ThxDrawingMLShapeFMXRender());
  r->FOwnedBitmap = std::make_unique<ThxBitmap>(Width, Height);
  // Pointing FBitmap at the owned bitmap lets the render pass treat this case and CreateBmp alike.
  r->FBitmap = r->FOwnedBitmap.get();
  return r;
}

std::shared_ptr<ThxDrawingMLShapeFMXRender> ThxDrawingMLShapeFMXRender::CreateBmp(ThxBitmap& DestBitmap) {
  std::shared_ptr<ThxDrawingMLShapeFMXRender> r(new ThxDrawingMLShapeFMXRender());
  // Only the address is kept, so the caller's bitmap must outlive the renderer.
  r->FBitmap = &DestBitmap;
  return r;
}

std::shared_ptr<ThxDrawingMLShapeFMXRender> ThxDrawingMLShapeFMXRender::CreateCanvas(ThxFMXCanvas& DestCanvas) {
  std::shared_ptr<ThxDrawingMLShapeFMXRender> r(new ThxDrawingMLShapeFMXRender());
  r->FTargetCanvas = &DestCanvas;
  return r;
}

ThxDrawingMLShapeFMXRender::~ThxDrawingMLShapeFMXRender() = default;

IhxShapeRendererPtr NewDrawingMLBitmapRenderer(ThxBitmap& Bitmap) { return ThxDrawingMLShapeFMXRender::CreateBmp(Bitmap); }
IhxShapeRendererPtr NewDrawingMLMemRenderer(int Width, int Height) {
  return ThxDrawingMLShapeFMXRender::CreateMem(Width, Height);
}

// --- public operations ---------------------------------------------------

void ThxDrawingMLShapeFMXRender::Render(const IhxShapePtr& Shape, ThxShapeRenderLayers RenderLayers) {
  Render(Shape, {0, 0}, RenderLayers, 1);
}

void ThxDrawingMLShapeFMXRender::Render(const IhxShapePtr& Shape, const TPointF& Origin,
                                        ThxShapeRenderLayers RenderLayers, float Zoom) {
  // Calculate2 and the two export calls leave this flag set, so a drawing call has to clear it.
  FSkipRasterization = false;
  FMasking = false;
  RenderShapeAt(Shape, Origin, RenderLayers, true, Shape->GetDesignedSize(), Zoom);
}

void ThxDrawingMLShapeFMXRender::RenderMask(const IhxShapePtr& Shape, const TPointF& Origin,
                                            ThxShapeRenderLayers RenderLayers, float Zoom) {
  auto support = std::dynamic_pointer_cast<IhxShapeDrawingMLSupport>(Shape);
  if (!support) throw Exception("This shape does not support IhxShapeDrawingMLSupport");
  FSkipRasterization = false;
  FMasking = true;
  TOnExit done{[this] {
    FMasking = false;
    FMasking_PaintStyle.reset();
  }};
  IhxShapePaintStylePtr source = support->GetPaintStyle();
  // The mask colours go into a clone, so the shape keeps its own style. RenderPath takes colours
  // and widths from the clone while FMasking is set.
  FMasking_PaintStyle = source->Clone();
  int32_t r, g, b, a;
  IhxShapeColorPtr stroke = FMasking_PaintStyle->GetStrokeColor()->Clone();
  stroke->GetRGBA(r, g, b, a);
  // The alpha is kept, so a translucent stroke leaves an equally translucent mark in the mask.
  stroke->SetRGBA(255, 255, 255, a);
  FMasking_PaintStyle->SetStrokeColor(stroke);

  const ThxShapePaintFillStyle max = GetMaxPathFillStyle(support->GetDrawingML());
  source->GetFillColor()->GetRGBA(r, g, b, a);
  if (max == ThxShapePaintFillStyle::spfsClear) {
    FMasking_PaintStyle->SetFillColor(ShapeColorFromRGBA(0, 0, 0, 0));
  } else {
    static constexpr double kFactor[] = {1.0, 0.8, 0.9, 1.0, 1.1, 1.2};
    // The grey is chosen so that multiplied by the factor of the largest style it reaches at least
    // 255: for index 5, 255 / 1.2 is 212.5, rounded up to 213, and 213 * 1.2 is 255.6. Taking off
    // 1e-9 keeps a whole quotient from being pushed up by a rounding error.
    const int32_t grey = static_cast<int32_t>(std::ceil(255.0 / kFactor[static_cast<int>(max)] - 1e-9));
    FMasking_PaintStyle->SetFillColor(ShapeColorFromRGBA(grey, grey, grey, a));
  }

  const ThxShapeTransformerHandles handles = FTransformer ? FTransformer->GetSupportHandles() : ThxShapeTransformerHandles();
  // With no handles set, RunPass paints neither border nor handles into the mask. The guard below
  // puts the old set back, even after an exception.
  if (FTransformer) FTransformer->SetSupportHandles({});
  TOnExit restore{[this, handles] {
    if (FTransformer) FTransformer->SetSupportHandles(handles);
  }};
  RenderShapeAt(Shape, Origin, RenderLayers, true, Shape->GetDesignedSize(), Zoom);
}

TRectF ThxDrawingMLShapeFMXRender::Calculate(const IhxShapePtr& Shape, const TPointF& Origin, float Zoom) {
  TRectF fill;
  return Calculate2(Shape, Origin, fill, Zoom);
}

TRectF ThxDrawingMLShapeFMXRender::Calculate2(const IhxShapePtr& Shape, const TPointF& Origin, TRectF& FillOnly,
                                              float Zoom) {
  // Measuring runs the same pass as drawing, so both see the same geometry. RenderPath enlarges
  // the extents before it looks at this flag.
  FSkipRasterization = true;
  RenderShapeAt(Shape, Origin, srlAllLayers, true, Shape->GetDesignedSize(), Zoom);
  FillOnly = FRenderFillExtent;
  return FRenderExtent;
}

TRectF ThxDrawingMLShapeFMXRender::RenderToDrawingMLShape(const IhxShapePtr& SourceShape,
                                                          const IhxShapePtr& TargetShape, bool Stretch,
                                                          float EMUOffX, float EMUOffY) {
  auto target = std::dynamic_pointer_cast<IhxShapeDrawingMLSupport>(TargetShape);
  if (!target) throw Exception("DrawingML not supported in TargetShape");
  FSkipRasterization = true;
  // WriteTargetPath adds each path to this extent, so it has to start empty.
  FTargetDMLExtents = TRectF();
  // A set target is what makes Path_PathEnd write the paths out, so the guard below must reset it
  // or the next pass would write too.
  FTargetDrawingML = target->GetDrawingML();
  TOnExit done{[this] { FTargetDrawingML.reset(); }};
  // The target's EMU extent serves as render size at zoom 1, so the mapped coordinates are target
  // EMUs. A source 1000 wide stretched to a target 2000 wide gets scale 2.
  RenderShapeAt(SourceShape, {EMUOffX, EMUOffY}, srlAllLayers, Stretch, FTargetDrawingML->GetEmuExtent(), 1);
  return FTargetDMLExtents;
}

ThxPolygons ThxDrawingMLShapeFMXRender::RenderFillsToPolygons(const IhxShapePtr& SourceShape) {
  FTargetPolygons.clear();
  FSkipRasterization = true;
  // While this is set, Path_PathEnd stores a polygon for each path that has segments and a fill.
  // The layer mask plays no part in that choice.
  FPolygonsRender = true;
  TOnExit done{[this] { FPolygonsRender = false; }};
  RenderShapeAt(SourceShape, {0, 0}, RenderLayerBit(ThxShapeRenderLayer::srlFill), true,
                SourceShape->GetDesignedSize(), 1);
  return FTargetPolygons;
}

// --- the render pass -----------------------------------------------------

TMatrix ThxDrawingMLShapeFMXRender::PathMatrix() const {
  // Row vectors read from left to right: path units to shape units to device scale, then rotation
  // and live shift, then the origin. For a path 100 wide in a shape of extent 1000 drawn at scale
  // 0.5, the factor is 10 * 0.5 = 5, so x 20 lands at 100 before placement.
  return TMatrix::CreateScaling(static_cast<float>(FCurrentPathScaleX * FShapeScaleX),
                                static_cast<float>(FCurrentPathScaleY * FShapeScaleY)) *
         FShapePlacement * FOriginMatrix;
}

void ThxDrawingMLShapeFMXRender::RenderShapeAt(const IhxShapePtr& Shape, const TPointF& Origin,
                                               ThxShapeRenderLayers RenderLayers, bool Stretch,
                                               const TSizeF& RenderSize, float Zoom) {
  auto support = std::dynamic_pointer_cast<IhxShapeDrawingMLSupport>(Shape);
  if (!support) throw Exception("This shape does not support IhxShapeDrawingMLSupport");
  if (!FBitmap && !FTargetCanvas) return;

  FRenderExtent = TRectF();
  FRenderFillExtent = TRectF();
  FOrigin = Origin;
  FZoom = Zoom;
  FRenderingLayers = RenderLayers;
  FRenderSize = RenderSize;
  FDrawingML = support->GetDrawingML();
  FPaintStyle = support->GetPaintStyle();
  FEmuExt = FDrawingML->GetEmuExtent();

  FPathExt.reset();
  // Casting a null transformer gives null, so without one there is no path extension and no step
  // is reported.
  if (auto ext_support = std::dynamic_pointer_cast<IhxShapeTransformerPathExtSupport>(FTransformer))
    FPathExt = std::dynamic_pointer_cast<IhxShapeFMXMLPathExt>(ext_support->GetPathExt(true));
  if (FPathExt) {
    if (FCurrentPathStep)
      FCurrentPathStep->Clear();
    else
      FCurrentPathStep = std::make_unique<TPathData>();
  }
  // Each pass traces its own pen path.
  FAlternateTracePath.reset();
  FTraceInPathUnits = false;
  // Diverting takes the last pen segment out of the main path. Export and polygon passes need the
  // complete path, so they switch it off.
  FCheckSpecialPathEnd = !FTargetDrawingML && !FPolygonsRender && FPaintStyle->GetAlwaysTracePenPathEnd();

  FOriginMatrix = TMatrix::CreateTranslation(Origin.X, Origin.Y);
  FCurrentPathScaleX = FCurrentPathScaleY = 1;
  TPointF adjust, centre;
  float rotation = 0;
  if (FTransformer) {
    // The transformer is told the shape, origin and zoom before its shift, rotation and centre are
    // read.
    FTransformer->InitShape(Shape, Origin, Zoom);
    adjust = FTransformer->LiveAdjustmentTranslate() * Zoom;
    rotation = FTransformer->GetRotation();
    // Without rotation the moves to and from the centre cancel out, so the centre can stay at
    // zero.
    if (rotation != 0) centre = TPointF(FTransformer->CenterX(), FTransformer->CenterY()) * Zoom;
  }
  // Without Stretch the shape keeps its EMU units, and the zoom does not enter the scale.
  FShapeScaleX = Stretch ? StretchScale(RenderSize.cx, FEmuExt.cx, Zoom) : 1;
  FShapeScaleY = Stretch ? StretchScale(RenderSize.cy, FEmuExt.cy, Zoom) : 1;
  // Moves the centre to the origin, shifts, rotates and moves back. The shift comes before the
  // rotation and so follows the shape's own axes: with a quarter turn, a shift of 10 across moves
  // the drawn centre 10 vertically.
  FShapePlacement = TMatrix::CreateTranslation(-centre.X, -centre.Y) * TMatrix::CreateTranslation(adjust.X, adjust.Y) *
                    TMatrix::CreateRotation(rotation) * TMatrix::CreateTranslation(centre.X, centre.Y);
  FShapeMatrix = TMatrix::CreateScaling(static_cast<float>(FShapeScaleX), static_cast<float>(FShapeScaleY)) *
                 FShapePlacement;

  // An exception in an earlier pass can leave half a path and FInPath set, and then the first
  // Path_PathBegin would throw.
  FCurrentPath.Clear();
  FInPath = false;
  // The inverse leads from device units back to shape units. The scale of a single path is left
  // out, as it changes from path to path.
  if (FTransformer) FTransformer->InitShapeUserMatrix(Shape, MatrixInverse(TMatrix() * FShapeMatrix * FOriginMatrix));

  // Drops the references to the shape's data, so the renderer does not keep them alive between
  // passes. Being declared first it runs last, after the canvas is gone and the scene has ended.
  TOnExit release{[this] {
    FDrawingML.reset();
    FPaintStyle.reset();
    FRenderSize = TSizeF();
    FCanvas = nullptr;
  }};
  // A caller's canvas is drawn on directly; no scene is opened or closed for it here.
  if (FTargetCanvas) {
    RunPass(Shape, FTargetCanvas);
    return;
  }
  if (!FBitmap->Canvas().BeginScene()) throw Exception("Unable to begin scene on canvas");
  TOnExit end_scene{[this] { FBitmap->Canvas().EndScene(); }};
  // Declared after end_scene, so its destructor unmaps the bitmap before EndScene is called.
  ThxFMXCanvas canvas(*FBitmap);
  RunPass(Shape, &canvas);
}

void ThxDrawingMLShapeFMXRender::RunPass(const IhxShapePtr& Shape, ThxFMXCanvas* Canvas) {
  (void)Shape;
  FCanvas = Canvas;
  const bool handles_layer = HasRenderLayer(FRenderingLayers, ThxShapeRenderLayer::srlHandles);
  const bool any_handles = FTransformer && !FTransformer->GetSupportHandles().IsEmpty();
  // The border is painted before the geometry, so the shape covers it, while the handles further
  // down come last and lie on top.
  if (handles_layer && any_handles && std::dynamic_pointer_cast<IhxShapeOutsideAdjustHandles>(FTransformer))
    PaintTransformerBorder(FCanvas, FTransformer, FSkipRasterization, FRenderExtent);

  ThxShapeDrawingMLParser parser(this);
  parser.ParseDrawingML(FDrawingML);

  if (any_handles) {
    // The handles are placed in shape units, and BuildInsideAdjustHandles calls PathMatrix, so no
    // scale of a single path may remain.
    FCurrentPathScaleX = FCurrentPathScaleY = 1;
    // Built whatever the layers are, so the transformer also gets its handles from a pass that
    // only measures.
    BuildInsideAdjustHandles();
    if (handles_layer) PaintTransformerHandles(FCanvas, FTransformer, FSkipRasterization, FRenderExtent);
  }
}

void ThxDrawingMLShapeFMXRender::BuildInsideAdjustHandles() {
  auto inside = std::dynamic_pointer_cast<IhxShapeInsideAdjustHandles>(FTransformer);
  if (!inside) return;
  IhxShapeAdjustmentHandlesPtr list;
  IhxShapeAdjustmentHandlePtr active;
  const ThxShapeTransformerHandles kinds = FTransformer->GetSupportHandles();
  const ThxXMLNodeList& nodes = FDrawingML->GetAdjustHandleNodes();
  if (!nodes.empty() && kinds.Contains(ThxShapeTransformerHandle::stfInsideAdjust)) {
    list = CreateAdjustmentHandleList();
    auto transform = std::make_shared<TaeDrawingMLShapeFMXTransformMatrix>(FOrigin, PathMatrix());
    const pugi::xml_node selected = GetAdjustHandleNode(FTransformer->GetSelectedHandle());
    for (pugi::xml_node node : nodes) {
      const bool control_point = node.attribute("hxmlCPLineToX") && node.attribute("hxmlCPLineToY");
      // A control point is shown when all of them are wanted or when it shares a point with the
      // selected handle. The hide flag comes second and overrules both.
      if (control_point) {
        if (!kinds.Contains(ThxShapeTransformerHandle::stfAllControlPoints) &&
            !(selected && SameHandlePoint(selected, node)))
          continue;
        if (kinds.Contains(ThxShapeTransformerHandle::stfHideControlPoints)) continue;
      }
      auto handle = std::make_shared<ThxDrawingMLAdjustHandle>(FDrawingML, node, transform, 8.0f, FOrigin);
      list->AddHandle(handle);
      // When several nodes carry the mark, the last one wins.
      if (IsTrue(node.attribute("inPenEditPath"))) active = handle;
    }
  }
  // Set even when the list is null, so that handles of an earlier pass do not linger.
  inside->SetInsideAdjustHandles(list);
  inside->SetInsideAdjustHandleLastPenPathPoint(active);
}

// --- path callbacks ------------------------------------------------------

void ThxDrawingMLShapeFMXRender::Path_ListNew(pugi::xml_node) {
  if (FInPath) throw Exception("Invalid geometry.");
  FCurrentPathScaleX = FCurrentPathScaleY = 1;
}

void ThxDrawingMLShapeFMXRender::Path_PathBegin(pugi::xml_node, const TSizeF& PathEmuExtents) {
  if (FInPath) throw Exception("Nested paths are not valid");
  FInPath = true;
  // A path without its own extent in a direction uses the shape's units there.
  FCurrentPathScaleX = PathEmuExtents.cx != 0 ? static_cast<double>(FEmuExt.cx) / PathEmuExtents.cx : 1;
  FCurrentPathScaleY = PathEmuExtents.cy != 0 ? static_cast<double>(FEmuExt.cy) / PathEmuExtents.cy : 1;
  if (FCurrentPathStep) FCurrentPathStep->Clear();
}

void ThxDrawingMLShapeFMXRender::Path_MoveTo(pugi::xml_node, float x, float y) {
  FCurrentPath.MoveTo({x, y});
  // The step path runs alongside FCurrentPath in the same units but holds only what was added
  // since the last flush.
  if (FCurrentPathStep) FCurrentPathStep->MoveTo({x, y});
}

// True for the last child element of a path marked penEdit, and only until a trace path exists, so
// at most one segment is diverted in a pass.
bool ThxDrawingMLShapeFMXRender::IsSpecialPathEnd(pugi::xml_node Node) {
  if (!FCheckSpecialPathEnd || FAlternateTracePath) return false;
  pugi::xml_node path = Node.parent();
  return IsTrue(path.attribute("penEdit")) && LastElementChild(path) == Node;
}

// Starts the trace path when Node is the special last segment. The caller then adds the segment to
// the trace path and only moves the main path to its end, which keeps the segment out of fill and
// stroke.
bool ThxDrawingMLShapeFMXRender::DivertToTrace(pugi::xml_node Node) {
  if (FAlternateTracePath) return false;
  if (!IsSpecialPathEnd(Node)) return false;
  FAlternateTracePath = std::make_unique<TPathData>();
  FTraceInPathUnits = true;
  // With tracing on, the trace starts as a copy of the path so far, because RenderPath draws it in
  // place of the path. Otherwise it needs only the point where the last segment begins.
  if (FPaintStyle->GetTracePaths())
    FAlternateTracePath->AddPath(FCurrentPath);
  else
    FAlternateTracePath->MoveTo(FCurrentPath.LastPoint());
  return true;
}

void ThxDrawingMLShapeFMXRender::Path_LineTo(pugi::xml_node Node, float x, float y) {
  // The pen tool's rubber-band point starts on the point before it; it is kept
  // so that a flattened pen path still has its last point.
  if (FCurrentPath.Count() > 0 && FCurrentPath.LastPoint() == TPointF(x, y) && !IsPenEditPathEnd(Node))
    return;
  if (DivertToTrace(Node)) {
    FAlternateTracePath->LineTo({x, y});
    FCurrentPath.MoveTo({x, y});
  } else {
    FCurrentPath.LineTo({x, y});
  }
  if (FCurrentPathStep) {
    FCurrentPathStep->LineTo({x, y});
    FlushPathStep(Node);
  }
}

void ThxDrawingMLShapeFMXRender::Path_CubicCurveTo(pugi::xml_node Node, float x1, float y1, float x2, float y2,
                                                   float x3, float y3) {
  if (DivertToTrace(Node)) {
    FAlternateTracePath->CurveTo({x1, y1}, {x2, y2}, {x3, y3});
    FCurrentPath.MoveTo({x3, y3});
  } else {
    FCurrentPath.CurveTo({x1, y1}, {x2, y2}, {x3, y3});
  }
  if (FCurrentPathStep) {
    FCurrentPathStep->CurveTo({x1, y1}, {x2, y2}, {x3, y3});
    FlushPathStep(Node);
  }
}

void ThxDrawingMLShapeFMXRender::Path_QuadCurveTo(pugi::xml_node Node, float x1, float y1, float x2, float y2) {
  // The quadratic curve as its exact cubic.
  const TPointF p0 = FCurrentPath.LastPoint(), c{x1, y1}, e{x2, y2};
  // Each control point lies two thirds of the way from its end point to c. With p0 (0,0), c
  // (30,60) and e (60,0) they become (20,40) and (40,40).
  const TPointF c1 = p0 + (c - p0) * (2.0f / 3), c2 = e + (c - e) * (2.0f / 3);
  if (DivertToTrace(Node)) {
    FAlternateTracePath->CurveTo(c1, c2, e);
    FCurrentPath.MoveTo(e);
  } else {
    FCurrentPath.CurveTo(c1, c2, e);
  }
  if (FCurrentPathStep) {
    FCurrentPathStep->CurveTo(c1, c2, e);
    FlushPathStep(Node);
  }
}

void ThxDrawingMLShapeFMXRender::Path_ArcTo(pugi::xml_node Node, float WidthRadius, float HeightRadius,
                                            float StartRadians, float SwingRadians) {
  // An arc starts at the current point and has none of its own, so it cannot open a path. Unlike
  // lines and curves it is not diverted to the trace path, even as the last element.
  if (FCurrentPath.IsEmpty()) throw Exception("Invalid geometry: ArcTo cannot begin a path.");
  PathArcTo(FCurrentPath, WidthRadius, HeightRadius, StartRadians, SwingRadians);
  if (FCurrentPathStep) {
    PathArcTo(*FCurrentPathStep, WidthRadius, HeightRadius, StartRadians, SwingRadians);
    FlushPathStep(Node);
  }
}

void ThxDrawingMLShapeFMXRender::Path_Close(pugi::xml_node Node) {
  // A second close in a row ends here, since the first one leaves a MoveTo at the end.
  if (FCurrentPath.IsEmpty() || FCurrentPath.PointList().back().Kind == TPathPointKind::MoveTo) return;
  const TPointF start = GetLastMoveToPoint(FCurrentPath);
  FCurrentPath.ClosePath();
  // Gives whatever follows the close a defined start point, namely the start of the closed figure.
  FCurrentPath.MoveTo(start);
  if (FCurrentPathStep) {
    // The step reports the closing edge as an ordinary line.
    FCurrentPathStep->LineTo(start);
    FlushPathStep(Node);
  }
}

void ThxDrawingMLShapeFMXRender::FlushPathStep(pugi::xml_node Node) {
  // The step path can survive from an earlier pass that had an extension, so FPathExt is tested as
  // well.
  if (!FPathExt || !FCurrentPathStep) return;
  const TPointF last = FCurrentPathStep->LastPoint();
  const TMatrix matrix = PathMatrix();
  // A copy is mapped to device units; the step itself goes on in path units from the point saved
  // above.
  TPathData device = *FCurrentPathStep;
  device.Transform(matrix);
  FPathExt->AddPathStep(FDrawingML, Node, device, matrix);
  FCurrentPathStep->Clear();
  FCurrentPathStep->MoveTo(last);
}

void ThxDrawingMLShapeFMXRender::Path_PathEnd(pugi::xml_node PathNode, ThxShapePaintFillStyle FillStyle, bool Stroke,
                                              bool) {
  FInPath = false;
  if (!FCurrentPath.IsEmpty()) {
    const TMatrix matrix = PathMatrix();
    // From here on FCurrentPath is in device units, as all the steps below expect.
    FCurrentPath.Transform(matrix);
    // The trace path is mapped once, with the path it was started in.
    if (FAlternateTracePath && FTraceInPathUnits) {
      FAlternateTracePath->Transform(matrix);
      FTraceInPathUnits = false;
    }
    // Move-tos alone draw nothing and count for nothing.
    const bool segments = HasDrawingSegment(FCurrentPath);
    if (FTargetDrawingML && segments) WriteTargetPath(PathNode, FCurrentPath);
    if (FPolygonsRender && segments && FillStyle != ThxShapePaintFillStyle::spfsClear)
      FTargetPolygons.push_back(PathToPolygon(FCurrentPath));
    // Called even without segments: a pen path whose only segment was diverted still has its trace
    // to draw.
    RenderPath(FCurrentPath, FillStyle, Stroke, segments);
    if (FPathExt)
      FPathExt->AddRenderedPath(FDrawingML, PathNode, FCurrentPath, Stroke,
                                FillStyle != ThxShapePaintFillStyle::spfsClear, matrix);
  }
  FCurrentPath.Clear();
  FCurrentPathScaleX = FCurrentPathScaleY = 1;
  if (FCurrentPathStep) FCurrentPathStep->Clear();
}

void ThxDrawingMLShapeFMXRender::RenderPath(TPathData& Path, ThxShapePaintFillStyle FillStyle, bool Stroke,
                                            bool Segments) {
  const bool filled = Segments && FillStyle != ThxShapePaintFillStyle::spfsClear;
  Stroke = Stroke && Segments;
  if (Segments) {
    TRectF bounds;
    GetPathDataBounds(Path, false, bounds);
    if (filled) JoinExtent(FRenderFillExtent, bounds);
    if (Stroke && FPaintStyle->GetAllowStroke()) {
      // Half the line width falls on each side: size 4 at zoom 2 is 8 wide and adds 4 all round.
      // The fill extent is joined before this and stays without the stroke.
      const float half = FPaintStyle->GetStrokeSize() * FZoom / 2;
      bounds = InflateRectF(bounds, half, half);
    }
    JoinExtent(FRenderExtent, bounds);
  }
  // Must stay after the extents, which a pass that only measures relies on.
  if (FSkipRasterization || !FCanvas) return;

  IhxShapePaintStyle& style = FMasking ? *FMasking_PaintStyle : *FPaintStyle;
  if (filled && style.GetAllowFill() && HasRenderLayer(FRenderingLayers, ThxShapeRenderLayer::srlFill)) {
    FCanvas->FillColor = style.GetFillColor(FillStyle)->GetAlphaColor();
    // The path is already in device units, but a matrix set on a caller's canvas still applies on
    // top. The opacity is 1 because the colour carries its own alpha.
    FCanvas->FillPath(Path, 1);
  }
  if (!HasRenderLayer(FRenderingLayers, ThxShapeRenderLayer::srlStroke)) return;
  if (Stroke && style.GetAllowStroke()) {
    FCanvas->Stroke.Color = style.GetStrokeColor()->GetAlphaColor();
    // The path was scaled with the zoom already, so the width has to follow it.
    FCanvas->Stroke.Thickness = style.GetStrokeSize() * FZoom;
    FCanvas->Stroke.Cap = CanvasCap(style.GetLineCap());
    FCanvas->Stroke.Join = CanvasJoin(style.GetLineJoin());
    FCanvas->DrawPath(Path, 1);
  }
  // The trace belongs to the stroke layer but does not need an allowed stroke. Its width of 1
  // ignores the zoom.
  if ((style.GetTracePaths() && Segments) || FAlternateTracePath) {
    FCanvas->Stroke.Color = style.GetTraceColor()->GetAlphaColor();
    FCanvas->Stroke.Thickness = 1;
    FCanvas->Stroke.Cap = TStrokeCap::Flat;
    FCanvas->Stroke.Join = TStrokeJoin::Bevel;
    FCanvas->DrawPath(FAlternateTracePath ? *FAlternateTracePath : Path, 1);
  }
}

void ThxDrawingMLShapeFMXRender::WriteTargetPath(pugi::xml_node PathNode, const TPathData& Path) {
  pugi::xml_node path_list = FTargetDrawingML->GetCustGeomPathLstNode(true);
  pugi::xml_node target = AddDrawingMLChild(path_list, "path");
  // Only attributes that are present are copied, so a missing one keeps its default meaning in the
  // target.
  for (const char* name : {"fill", "stroke", "penEdit"})
    if (pugi::xml_attribute a = PathNode.attribute(name)) target.append_attribute(name).set_value(a.value());
  // The points are already in the units of the render size. Giving the path that same size makes
  // its own scale 1 when the target is drawn.
  target.append_attribute("w").set_value(FormatSingle(FRenderSize.cx).c_str());
  target.append_attribute("h").set_value(FormatSingle(FRenderSize.cy).c_str());
  WritePathToDrawingML(Path, target);
  TRectF bounds;
  GetPathDataBounds(Path, false, bounds);
  JoinExtent(FTargetDMLExtents, bounds);
}

}  // namespace zv
