// How handles look: the colours and widths the handle painter uses.
#pragma once

#include "HX.Shape.Color.h"
#include "HX.Shape.Intf.h"

namespace zv {

// Plain storage behind the interface: a setter replaces one field, with no validation,
// notification or locking. Code that holds the shared default object therefore reads new values
// the next time it calls a getter.
class ThxShapeAdjustmentHandleVisibleProperties : public IhxShapeAdjustmentHandleVisibleProperties {
 public:
  ThxShapeAdjustmentHandleVisibleProperties();

  IhxShapeColorPtr GetOuterStrokeColor() override { return FOuterStrokeColor; }
  // Keeps the caller's pointer rather than a copy of the colour, so both refer to one object
  // afterwards. A null pointer is stored as it is and comes back from the getter; the other colour
  // setters work the same way.
  void SetOuterStrokeColor(const IhxShapeColorPtr& Value) override { FOuterStrokeColor = Value; }
  IhxShapeColorPtr GetOuterBoundsLineColor() override { return FOuterBoundsLineColor; }
  void SetOuterBoundsLineColor(const IhxShapeColorPtr& Value) override { FOuterBoundsLineColor = Value; }
  float GetOuterBoundsLineWidth() override { return FOuterBoundsLineWidth; }
  // Takes the number unchanged, zero and negative values included, as do the other float setters.
  void SetOuterBoundsLineWidth(float Value) override { FOuterBoundsLineWidth = Value; }
  IhxShapeColorPtr GetOuterOuterFillColor() override { return FOuterOuterFillColor; }
  void SetOuterOuterFillColor(const IhxShapeColorPtr& Value) override { FOuterOuterFillColor = Value; }
  IhxShapeColorPtr GetPointStrokeColor() override { return FPointStrokeColor; }
  void SetPointStrokeColor(const IhxShapeColorPtr& Value) override { FPointStrokeColor = Value; }
  IhxShapeColorPtr GetPointFillColor() override { return FPointFillColor; }
  void SetPointFillColor(const IhxShapeColorPtr& Value) override { FPointFillColor = Value; }
  float GetPointSize() override { return FPointSize; }
  void SetPointSize(float Value) override { FPointSize = Value; }
  float GetPointStrokeWidth() override { return FPointStrokeWidth; }
  void SetPointStrokeWidth(float Value) override { FPointStrokeWidth = Value; }
  IhxShapeColorPtr GetControlLineColor() override { return FControlLineColor; }
  void SetControlLineColor(const IhxShapeColorPtr& Value) override { FControlLineColor = Value; }
  float GetControlLineWidth() override { return FControlLineWidth; }
  void SetControlLineWidth(float Value) override { FControlLineWidth = Value; }
  IhxShapeColorPtr GetControlPointStrokeColor() override { return FControlPointStrokeColor; }
  void SetControlPointStrokeColor(const IhxShapeColorPtr& Value) override { FControlPointStrokeColor = Value; }
  IhxShapeColorPtr GetControlPointFillColor() override { return FControlPointFillColor; }
  void SetControlPointFillColor(const IhxShapeColorPtr& Value) override { FControlPointFillColor = Value; }

 private:
  IhxShapeColorPtr FOuterStrokeColor;
  IhxShapeColorPtr FOuterBoundsLineColor;
  // The float fields have no initialiser here and depend on the constructor's list. A new one must
  // be added there too, in declaration order, or it starts out indeterminate.
  float FOuterBoundsLineWidth;
  IhxShapeColorPtr FOuterOuterFillColor;
  IhxShapeColorPtr FPointStrokeColor;
  IhxShapeColorPtr FPointFillColor;
  float FPointSize;
  float FPointStrokeWidth;
  IhxShapeColorPtr FControlLineColor;
  float FControlLineWidth;
  IhxShapeColorPtr FControlPointStrokeColor;
  IhxShapeColorPtr FControlPointFillColor;
};

// Each call makes an independent object with the constructor's values, so changing it leaves the
// process-wide default alone.
IhxShapeAdjustmentHandleVisiblePropertiesPtr CreateHandleVisibleProperties();
// One object for the whole process, made on first use.
IhxShapeAdjustmentHandleVisiblePropertiesPtr GetDefaultHandleVisibleProperties();

}  // namespace zv
