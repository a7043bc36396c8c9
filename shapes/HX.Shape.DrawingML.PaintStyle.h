// The paint style of a DrawingML shape: fill and stroke, line cap, join and
// alignment, the editor's path tracing, and the darker and lighter fills the
// DrawingML path "fill" modes ask for.
#pragma once

#include <cstdint>
#include <string>

#include "HX.Shape.Color.h"
#include "HX.Shape.Intf.h"

namespace zv {

// Apart from spfsClear, the modes run from darkest to lightest. The numeric value appears in the
// error text of FillModeToText.
enum class ThxShapePaintFillStyle : uint8_t {
  spfsClear, spfsDarken, spfsDarkenLess, spfsNorm, spfsLightenLess, spfsLighten
};
enum class ThxShapePaintLineCap : uint8_t { slcButt, slcRound, slcSquare };
enum class ThxShapePaintLineJoin : uint8_t { sljMiter, sljRound, sljBevel };
enum class ThxShapePaintStrokeAlignment : uint8_t { ssaCenter, ssaOutside, ssaInside };

// What a renderer needs to know to paint a shape, kept abstract so that another implementation can
// be installed as the default style. Colours travel as shared pointers, so who else holds a colour
// object matters when it is changed.
class IhxShapePaintStyle {
 public:
  virtual ~IhxShapePaintStyle() = default;
  // Gives the colour to paint with under a path's fill mode, derived from the base fill colour;
  // the overload without a parameter gives the base colour itself.
  virtual IhxShapeColorPtr GetFillColor(ThxShapePaintFillStyle FillMode) = 0;
  virtual IhxShapeColorPtr GetFillColor() = 0;
  virtual IhxShapeColorPtr GetStrokeColor() = 0;
  virtual float GetStrokeSize() = 0;
  virtual bool GetAllowStroke() = 0;
  virtual bool GetAllowFill() = 0;
  virtual bool GetTracePaths() = 0;
  virtual bool GetAlwaysTracePenPathEnd() = 0;
  virtual IhxShapeColorPtr GetTraceColor() = 0;
  virtual ThxShapePaintLineCap GetLineCap() = 0;
  virtual ThxShapePaintLineJoin GetLineJoin() = 0;
  virtual ThxShapePaintStrokeAlignment GetStrokeAlignment() = 0;
  virtual void SetFillColor(const IhxShapeColorPtr& ShapeColor) = 0;
  virtual void SetStrokeColor(const IhxShapeColorPtr& ShapeColor) = 0;
  virtual void SetStrokeSize(float PixelWidth) = 0;
  virtual void SetAllowStroke(bool Value) = 0;
  virtual void SetAllowFill(bool Value) = 0;
  virtual void SetTracePaths(bool Value) = 0;
  virtual void SetAlwaysTracePenPathEnd(bool Value) = 0;
  virtual void SetTraceColor(const IhxShapeColorPtr& ShapeColor) = 0;
  virtual void SetLineCap(ThxShapePaintLineCap Value) = 0;
  virtual void SetLineJoin(ThxShapePaintLineJoin Value) = 0;
  virtual void SetStrokeAlignment(ThxShapePaintStrokeAlignment Value) = 0;
  // Must return a copy independent of this object: the default-style functions rely on it to keep
  // the installed style apart from those that callers edit.
  virtual IhxShapePaintStylePtr Clone() = 0;
};

// A new style holds the built-in defaults. The setters keep the colour
// objects they are given (no copy); Clone copies everything.
class ThxShapeDrawingMLPaintStyle : public IhxShapePaintStyle {
 public:
  ThxShapeDrawingMLPaintStyle();

  // Both overloads are overridden here, because declaring just one of them would hide the other
  // for calls made through this class.
  IhxShapeColorPtr GetFillColor(ThxShapePaintFillStyle FillMode) override;
  // Returns the held object, not a copy, so changing it changes this style. The same goes for the
  // stroke and trace colours.
  IhxShapeColorPtr GetFillColor() override { return FFillColor; }
  IhxShapeColorPtr GetStrokeColor() override { return FStrokeColor; }
  float GetStrokeSize() override { return FStrokeSize; }
  bool GetAllowStroke() override { return FAllowStroke; }
  bool GetAllowFill() override { return FAllowFill; }
  bool GetTracePaths() override { return FTracePaths; }
  bool GetAlwaysTracePenPathEnd() override { return FAlwaysTracePenPathEnd; }
  IhxShapeColorPtr GetTraceColor() override { return FTraceColor; }
  ThxShapePaintLineCap GetLineCap() override { return FLineCap; }
  ThxShapePaintLineJoin GetLineJoin() override { return FLineJoin; }
  ThxShapePaintStrokeAlignment GetStrokeAlignment() override { return FStrokeAlign; }
  // If two styles are given the same colour object, a change to that object shows in both until
  // one of them receives another colour or is replaced by its clone.
  void SetFillColor(const IhxShapeColorPtr& ShapeColor) override { FFillColor = ShapeColor; }
  void SetStrokeColor(const IhxShapeColorPtr& ShapeColor) override { FStrokeColor = ShapeColor; }
  void SetStrokeSize(float PixelWidth) override { FStrokeSize = PixelWidth; }
  void SetAllowStroke(bool Value) override { FAllowStroke = Value; }
  void SetAllowFill(bool Value) override { FAllowFill = Value; }
  void SetTracePaths(bool Value) override { FTracePaths = Value; }
  void SetAlwaysTracePenPathEnd(bool Value) override { FAlwaysTracePenPathEnd = Value; }
  void SetTraceColor(const IhxShapeColorPtr& ShapeColor) override { FTraceColor = ShapeColor; }
  void SetLineCap(ThxShapePaintLineCap Value) override { FLineCap = Value; }
  void SetLineJoin(ThxShapePaintLineJoin Value) override { FLineJoin = Value; }
  void SetStrokeAlignment(ThxShapePaintStrokeAlignment Value) override { FStrokeAlign = Value; }
  // Uses the implicit copy constructor and then separates the colours. A new field holding a plain
  // value is copied without further work; a new pointer field must also be cloned there.
  IhxShapePaintStylePtr Clone() override;

 private:
  // Members are initialised in the order declared here, not in the order of the constructor's
  // list, so keep the two in step when adding a field.
  float FStrokeSize;
  IhxShapeColorPtr FStrokeColor;
  IhxShapeColorPtr FFillColor;
  bool FAllowStroke;
  bool FAllowFill;
  bool FTracePaths;
  bool FAlwaysTracePenPathEnd;
  IhxShapeColorPtr FTraceColor;
  ThxShapePaintLineCap FLineCap;
  ThxShapePaintLineJoin FLineJoin;
  ThxShapePaintStrokeAlignment FStrokeAlign;
};

// A clone of the installed default style, or a new style with the built-in defaults.
IhxShapePaintStylePtr GetDefaultShapePaintStyle();
// Installs a clone of Style as the default; nil removes the installed one.
void SetDefaultShapePaintStyle(const IhxShapePaintStylePtr& Style);
// Hands over the style pointer as it is, without cloning it first. A null style leaves the shape
// with the style it has.
void ApplyShapePaintStyle(const IhxShapePtr& Shape, const IhxShapePaintStylePtr& Style);
// Null when the shape is null or offers no DrawingML support, so check the result before using it.
IhxShapePaintStylePtr GetShapePaintStyle(const IhxShapePtr& Shape);

// Inverse of FillModeToText for the six known modes; other text throws EhxDrawingMLException
// instead of falling back to a normal fill.
ThxShapePaintFillStyle FillModeFromText(const std::string& Text);
// Throws for a value outside the enumeration, which can arise from a cast integer.
std::string FillModeToText(ThxShapePaintFillStyle Style);

}  // namespace zv
