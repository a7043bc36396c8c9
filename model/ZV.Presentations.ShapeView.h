// What element painting and the editor's frames read of a shape's live
// data: its revision, the mask that cuts the element's layers to the
// shape, the texture of its edit handles and the rectangles they are drawn
// into, and how a size change of its outer rectangle maps onto its own
// (for the editor's snapping). The shape kind's live data implements it;
// the element finds it on the shape painter's live data, so that nothing
// here depends on how a shape is drawn. Called with the controller
// locked, on the paint thread or (sizing) the main thread.
#pragma once

#include <cstdint>
#include <memory>

#include "HX.ContextTypes.h"

namespace zv {

class IhxTexture;
class ThxPolygonWrap;
class ThxSlideElement;

class IhxShapeDataView {
 public:
  virtual ~IhxShapeDataView() = default;
  // Changes with the shape's look.
  virtual int64_t ShapeRevision() const = 0;
  // The shape fills its whole rectangle: the layers need no mask.
  virtual bool SolidMask() const = 0;
  virtual std::shared_ptr<IhxTexture> MaskTexture() const = 0;
  virtual std::shared_ptr<IhxTexture> HandlesTexture() const = 0;
  // The user edits the shape's points (the element's own handles hide).
  virtual bool EditPointsMode() const = 0;
  // The change of the shape's screen rectangle that changes its outer
  // rectangle (with the stroke) by Distance, for snapping a sized shape.
  virtual TPointF GetScreenDimsDistFromOuterDist(const TPointF& Distance) const = 0;
  // Screen rectangle of the handles texture.
  virtual ThxVectorRectF PaintCordsHandles(const ThxSlideElement& Element) const = 0;
  // The rectangle of the shape's fill for the element turned by Angle.
  virtual ThxVectorRectF VectorCordsFillRotated(const ThxSlideElement& Element, int Angle) const = 0;
  // The screen rectangle of the shape's outline turned with the element;
  // Hot measures it now instead of taking the last drawn one.
  virtual ThxVectorRectF ScreenOuterAngleDims(const ThxSlideElement& Element, bool Hot) = 0;
  // The shape's outline as polygons for text to wrap in (null or empty
  // when there is none) and the point the shape turns about.
  virtual std::shared_ptr<ThxPolygonWrap> ShapeWrap() = 0;
  virtual TPointF RotationCenter() = 0;
  // The shape's own hit test of a rectangle in element mouse coordinates.
  virtual bool MouseOver(const TRectF& Rect) = 0;
};

// The view of the element's shape painter's live data; null when it has
// none or the data is no shape's.
IhxShapeDataView* ShapeDataViewOf(const ThxSlideElement& Element);

}  // namespace zv
