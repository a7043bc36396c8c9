/*
 * Gives handle painting its starting colours and widths, and hands them out either as a fresh set
 * per call or as one set shared by the whole process.
 */
#include "HX.Shape.HandleVisibleProps.h"

namespace zv {

// The control line is the one colour given less than full alpha, 200 of 255.
ThxShapeAdjustmentHandleVisibleProperties::ThxShapeAdjustmentHandleVisibleProperties()
    : FOuterStrokeColor(ShapeColorFromRGBA(0, 0, 0, 255)),
      FOuterBoundsLineColor(ShapeColorFromRGBA(128, 128, 128, 255)),
      FOuterBoundsLineWidth(1),
      FOuterOuterFillColor(ShapeColorFromRGBA(255, 255, 255, 255)),
      FPointStrokeColor(ShapeColorFromRGBA(0, 0, 0, 255)),
      FPointFillColor(ShapeColorFromRGBA(255, 255, 0, 255)),
      FPointSize(8),
      FPointStrokeWidth(1),
      FControlLineColor(ShapeColorFromRGBA(255, 0, 0, 200)),
      FControlLineWidth(1),
      FControlPointStrokeColor(ShapeColorFromRGBA(0, 0, 0, 255)),
      FControlPointFillColor(ShapeColorFromRGBA(255, 255, 255, 255)) {}

IhxShapeAdjustmentHandleVisiblePropertiesPtr CreateHandleVisibleProperties() {
  return std::make_shared<ThxShapeAdjustmentHandleVisibleProperties>();
}

IhxShapeAdjustmentHandleVisiblePropertiesPtr GetDefaultHandleVisibleProperties() {
  // A setter called on this object changes what its other holders see, so use
  // CreateHandleVisibleProperties() for a private variation.
  static const IhxShapeAdjustmentHandleVisiblePropertiesPtr properties = CreateHandleVisibleProperties();
  return properties;
}

}  // namespace zv
