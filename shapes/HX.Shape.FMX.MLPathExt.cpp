/*
 * Keeps flattened copies of a shape's drawn paths and of their single segments, and answers hit
 * tests against them in device coordinates. Each record holds a polygon, its bounds, the XML node
 * it came from and the inverse of its matrix, which turns a hit back into shape coordinates. Whole
 * paths serve the fill and rectangle tests, while single segments serve the stroke tests, so a
 * stroke hit can name the exact path command. Searches run from the last record added to the
 * first.
 */
#include "HX.Shape.FMX.MLPathExt.h"

#include <utility>

#include "HX.PolygonUtils.h"

namespace zv {

ThxFMXShapePathInfo::ThxFMXShapePathInfo(const TPathData& SourcePathData, IhxShapeDrawingMLPtr DrawingML,
                                         pugi::xml_node Node, bool MLStroked, bool MLFilled, const TMatrix& Matrix)
    : FDrawingML(std::move(DrawingML)),
      FNode(Node),
      FMLFilled(MLFilled),
      FMLStroked(MLStroked),
      FDeviceToShapeMatrix(MatrixInverse(Matrix)) {
  SourcePathData.FlattenToPolygon(FPolygon, 1);
  bool first = true;
  for (const TPointF& p : FPolygon) {
    // Break points only separate the figures of a path and are not real positions, so counting
    // them would distort the bounds.
    if (IsPolygonBreak(p)) continue;
    // The first real point seeds the bounds; starting from a zero rectangle would always pull in
    // the origin.
    if (first) {
      FBounds = TRectF(p.X, p.Y, p.X, p.Y);
      first = false;
      continue;
    }
    if (p.X < FBounds.Left) FBounds.Left = p.X;
    if (p.Y < FBounds.Top) FBounds.Top = p.Y;
    if (p.X > FBounds.Right) FBounds.Right = p.X;
    if (p.Y > FBounds.Bottom) FBounds.Bottom = p.Y;
  }
}

// The bounds test is a cheap rejection before the walk over the polygon.
bool ThxFMXShapePathInfo::PtInFill(const TPointF& DevicePoint) {
  return FBounds.Contains(DevicePoint) && PtInPolygon(DevicePoint, FPolygon);
}

// Thickness is the full width of the hit band: with 6, a point 3 pixels from the outline hits and
// one 4 pixels away misses. ShapePoint is set either way, to the nearest outline point on a hit
// and to the tested point itself on a miss, both in shape coordinates.
bool ThxFMXShapePathInfo::PtInStroke(const TPointF& DevicePoint, float Thickness, TPointF& ShapePoint) {
  const float half = Thickness / 2;
  // Fails only when both extents are zero, so a horizontal or vertical line is still tested but a
  // single point never hits.
  if (FBounds.Width() != 0 || FBounds.Height() != 0) {
    if (InflateRectF(FBounds, half, half).Contains(DevicePoint)) {
      float distance = 0;
      TPointF nearest;
      PointToPolygonDistance(DevicePoint, FPolygon, distance, nearest);
      if (distance <= half) {
        ShapePoint = nearest * FDeviceToShapeMatrix;
        return true;
      }
    }
  }
  ShapePoint = DevicePoint * FDeviceToShapeMatrix;
  return false;
}

bool ThxFMXShapePathInfo::RectIntersectsPath(const TRectF& DeviceRect) {
  if (FBounds.Width() == 0 && FBounds.Height() == 0) return false;
  // Degenerate bounds (a horizontal or vertical line) still meet a rectangle.
  const bool overlap = FBounds.Left <= DeviceRect.Right && DeviceRect.Left <= FBounds.Right &&
                       FBounds.Top <= DeviceRect.Bottom && DeviceRect.Top <= FBounds.Bottom;
  return overlap && PolygonIntersectsRect(DeviceRect, FPolygon);
}

IhxFMXShapePathInfoPtr ThxShapeFMXMLPathExt::ShapeFillHit(float DeviceX, float DeviceY, bool OnlyMLFilled) {
  // Later paths are drawn over earlier ones, so going backwards finds the topmost first.
  for (auto it = FPaths.rbegin(); it != FPaths.rend(); ++it) {
    if (OnlyMLFilled && !(*it)->GetMLFilled()) continue;
    if ((*it)->PtInFill({DeviceX, DeviceY})) return *it;
  }
  return nullptr;
}

IhxFMXShapePathInfoPtr ThxShapeFMXMLPathExt::ShapePathHit(float DeviceX, float DeviceY, float StrokeDevicePixels) {
  TPointF ignored;
  for (auto it = FSteps.rbegin(); it != FSteps.rend(); ++it)
    if ((*it)->PtInStroke({DeviceX, DeviceY}, StrokeDevicePixels, ignored)) return *it;
  return nullptr;
}

pugi::xml_node ThxShapeFMXMLPathExt::PathDrawingMLNodeAtXY(float DeviceX, float DeviceY, float Pixels, float& UserX,
                                                           float& UserY) {
  for (auto it = FSteps.rbegin(); it != FSteps.rend(); ++it) {
    // PtInStroke writes its point on a miss too, so a local takes it and the results change only
    // on a hit.
    TPointF user;
    if ((*it)->PtInStroke({DeviceX, DeviceY}, Pixels, user)) {
      UserX = user.X;
      UserY = user.Y;
      return (*it)->GetNode();
    }
  }
  // A hit can also lie at (0, 0), so callers must tell a miss by the empty node.
  UserX = 0;
  UserY = 0;
  return {};
}

bool ThxShapeFMXMLPathExt::ShapeFillIntersectsRect(const TRectF& Rect, bool OnlyMLFilled) {
  for (auto it = FPaths.rbegin(); it != FPaths.rend(); ++it) {
    if (OnlyMLFilled && !(*it)->GetMLFilled()) continue;
    if ((*it)->RectIntersectsPath(Rect)) return true;
  }
  return false;
}

bool ThxShapeFMXMLPathExt::ShapeStrokeIntersectsRect(const TRectF& Rect, float StrokePixels) {
  // The rectangle grows by the full StrokePixels on every side: 10 to 20 with 3 becomes 7 to 23.
  const TRectF inflated = InflateRectF(Rect, StrokePixels, StrokePixels);
  for (auto it = FPaths.rbegin(); it != FPaths.rend(); ++it)
    if ((*it)->GetMLStroked() && (*it)->RectIntersectsPath(inflated)) return true;
  return false;
}

void ThxShapeFMXMLPathExt::AddPathStep(const IhxShapeDrawingMLPtr& DrawingML, pugi::xml_node Node,
                                       const TPathData& PathData, const TMatrix& Matrix) {
  // A lone move-to has no segment to hit.
  if (PathData.Count() < 2) return;
  FSteps.push_back(std::make_shared<ThxFMXShapePathInfo>(PathData, DrawingML, Node, true, false, Matrix));
}

void ThxShapeFMXMLPathExt::AddRenderedPath(const IhxShapeDrawingMLPtr& DrawingML, pugi::xml_node Node,
                                           const TPathData& PathData, bool MLStroked, bool MLFilled,
                                           const TMatrix& Matrix) {
  FPaths.push_back(std::make_shared<ThxFMXShapePathInfo>(PathData, DrawingML, Node, MLStroked, MLFilled, Matrix));
}

// Replaces whatever the caller's pointer held with a new, empty extension.
void NewShapeFMXMLPathExt(IhxShapeTransformerPathExtPtr& ShapeTransformerPathExt) {
  ShapeTransformerPathExt = std::make_shared<ThxShapeFMXMLPathExt>();
}

}  // namespace zv
