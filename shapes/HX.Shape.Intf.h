// The shape framework's shared types and interfaces: what a shape is, how it
// is serialised, how its handles behave and how shape space maps to the
// device. Implementations live in the units that make shapes (DrawingML, SVG),
// handles (adjust handles, outer handles) and transformers.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>

#include <pugixml.hpp>

#include "HX.Geometry.h"  // TPointF, TRectF

namespace zv {

// A float size (the platform's TSizeF); points and rectangles come from foundation.
struct TSizeF {
  float cx = 0;
  float cy = 0;
  bool operator==(const TSizeF&) const = default;
};
// An integer size (the platform's TSize).
struct TSize {
  int32_t cx = 0;
  int32_t cy = 0;
  bool operator==(const TSize&) const = default;
};

// Mouse cursors by their VCL numbers, as the handles report them.
using TCursor = int16_t;  // one type with foundation's cursor numbers (HX.Cursor.h)
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crCross = -3;
inline constexpr TCursor crSizeNESW = -6;
inline constexpr TCursor crSizeNS = -7;
inline constexpr TCursor crSizeNWSE = -8;
inline constexpr TCursor crSizeWE = -9;
inline constexpr TCursor crHandPoint = -21;
inline constexpr TCursor crSizeAll = -22;

// Along which axes a handle moves.
enum class ThxShapeRenderHandleStyle : uint8_t { srhsInvalid, srhsR, srhsA, srhsRA, srhsX, srhsY, srhsXY };
// What dragging a handle does.
enum class ThxShapeRenderHandleMovement : uint8_t {
  srhmInvalid, srhmSizeShape, srhmMoveShape, srhmRotateShape, srhmInsideAdjustHandle
};
enum class ThxShapeHandleKind : uint8_t {
  hskNone, hskInternal, hskRotation, hskMove, hskTopLeft, hskTop, hskTopRight,
  hskLeft, hskRight, hskBottomLeft, hskBottom, hskBottomRight
};

class IhxShape;
class IhxShapeColor;
class IhxShapePaintStyle;
class IhxShapeDrawingML;
class IhxShapeTransformer;
class IhxShapeAdjustmentHandle;
class IhxShapeAdjustmentHandles;
class IhxShapeAdjustmentHandleVisibleProperties;
using IhxShapePtr = std::shared_ptr<IhxShape>;
using IhxShapeColorPtr = std::shared_ptr<IhxShapeColor>;
using IhxShapePaintStylePtr = std::shared_ptr<IhxShapePaintStyle>;
using IhxShapeDrawingMLPtr = std::shared_ptr<IhxShapeDrawingML>;
using IhxShapeTransformerPtr = std::shared_ptr<IhxShapeTransformer>;
using IhxShapeAdjustmentHandlePtr = std::shared_ptr<IhxShapeAdjustmentHandle>;
using IhxShapeAdjustmentHandlesPtr = std::shared_ptr<IhxShapeAdjustmentHandles>;
using IhxShapeAdjustmentHandleVisiblePropertiesPtr =
    std::shared_ptr<IhxShapeAdjustmentHandleVisibleProperties>;

// A shape of the framework, sized in pixels (96 per inch).
class IhxShape {
 public:
  virtual ~IhxShape() = default;
  virtual TSizeF GetDesignedSize() = 0;
  virtual void SetDesignedSize(const TSizeF& Value) = 0;
  virtual float GetWidth() = 0;
  virtual void SetWidth(float Value) = 0;
  virtual float GetHeight() = 0;
  virtual void SetHeight(float Value) = 0;
  virtual bool DefinesTextRect() = 0;
  virtual TRectF GetTextRect() = 0;
  virtual bool IsEmpty() = 0;
  virtual bool CanRenderLayers() = 0;
  virtual TSizeF DesignedDims() = 0;
};

// A shape that writes its content into, and reads it from, a shape element.
class IhxShapeXMLSerialization {
 public:
  virtual ~IhxShapeXMLSerialization() = default;
  virtual void SaveToXML(pugi::xml_node ParentNode) = 0;
  virtual void LoadFromXML(pugi::xml_node ParentNode) = 0;
};

// A shape that rebuilds itself when a handle drag ends.
class IhxShapeCustomFinishMovement {
 public:
  virtual ~IhxShapeCustomFinishMovement() = default;
  virtual bool DoCustomFinishMovement(const IhxShapeTransformerPtr& Transformer) = 0;
};

// A shape drawn from a DrawingML geometry with a paint style.
class IhxShapeDrawingMLSupport {
 public:
  virtual ~IhxShapeDrawingMLSupport() = default;
  virtual IhxShapeDrawingMLPtr GetDrawingML() = 0;
  virtual void SetPaintStyle(const IhxShapePaintStylePtr& PaintStyle) = 0;
  virtual IhxShapePaintStylePtr GetPaintStyle() = 0;
};

// A parsed SVG document (declared with the SVG shape).
class ThxSVGDocument;
using ThxSVGDocumentPtr = std::shared_ptr<ThxSVGDocument>;

// A shape drawn from an SVG document.
class IhxShapeSVGSupport {
 public:
  virtual ~IhxShapeSVGSupport() = default;
  // Raises "shape not initialized" when there is no document.
  virtual ThxSVGDocumentPtr SVGObject() = 0;
};

// Maps between a shape's space and the device. All arguments are in-out.
class IhxShapeTransformMatrix {
 public:
  virtual ~IhxShapeTransformMatrix() = default;
  virtual void TransformPointToDevice(float& X, float& Y) = 0;
  virtual void TransformPointToDevice(TPointF& Point) = 0;
  virtual void TransformPointToShape(float& X, float& Y) = 0;
  virtual void TransformPointToShape(TPointF& Point) = 0;
  virtual void TransformDistanceToDevice(float& X, float& Y) = 0;
  virtual void TransformDistanceToShape(float& X, float& Y) = 0;
  virtual void TransformSizeToDevice(float& X, float& Y) = 0;
  virtual void TransformSizeToShape(float& X, float& Y) = 0;
  virtual void TransformPointToShapeUser(float& X, float& Y) = 0;
  virtual TPointF Transform_GetOrigin() = 0;
};
using IhxShapeTransformMatrixPtr = std::shared_ptr<IhxShapeTransformMatrix>;

// One handle the user can drag: inside adjust handles and the outer handles.
class IhxShapeAdjustmentHandle {
 public:
  virtual ~IhxShapeAdjustmentHandle() = default;
  virtual float Size() = 0;
  virtual float X() = 0;
  virtual float Y() = 0;
  virtual TPointF GetDevicePoint() = 0;
  virtual float LineToX() = 0;
  virtual float LineToY() = 0;
  virtual bool HasLineTo() = 0;
  virtual ThxShapeRenderHandleStyle HandleStyle() = 0;
  virtual ThxShapeRenderHandleMovement HandleMovement() = 0;
  virtual ThxShapeHandleKind HandleKind() = 0;
  virtual TCursor Cursor() = 0;
  virtual bool CanDeletePoint() = 0;
  virtual TPointF OriginalShapeOrigin() = 0;
  virtual void TransformerMoveX(float aValue) = 0;
  virtual void TransformerMoveY(float aValue) = 0;
  virtual void TransformerMoveXY(float aX, float aY) = 0;
};

class IhxShapeAdjustmentHandles {
 public:
  virtual ~IhxShapeAdjustmentHandles() = default;
  virtual IhxShapeAdjustmentHandlePtr GetHandle(int Index) = 0;
  virtual int HandleCount() = 0;
  virtual void AddHandle(const IhxShapeAdjustmentHandlePtr& aHandle) = 0;
  virtual void Clear() = 0;
};

// The colours and widths handles are painted with.
class IhxShapeAdjustmentHandleVisibleProperties {
 public:
  virtual ~IhxShapeAdjustmentHandleVisibleProperties() = default;
  virtual IhxShapeColorPtr GetOuterStrokeColor() = 0;
  virtual void SetOuterStrokeColor(const IhxShapeColorPtr& Value) = 0;
  virtual IhxShapeColorPtr GetOuterBoundsLineColor() = 0;
  virtual void SetOuterBoundsLineColor(const IhxShapeColorPtr& Value) = 0;
  virtual float GetOuterBoundsLineWidth() = 0;
  virtual void SetOuterBoundsLineWidth(float Value) = 0;
  virtual IhxShapeColorPtr GetOuterOuterFillColor() = 0;
  virtual void SetOuterOuterFillColor(const IhxShapeColorPtr& Value) = 0;
  virtual IhxShapeColorPtr GetPointStrokeColor() = 0;
  virtual void SetPointStrokeColor(const IhxShapeColorPtr& Value) = 0;
  virtual IhxShapeColorPtr GetPointFillColor() = 0;
  virtual void SetPointFillColor(const IhxShapeColorPtr& Value) = 0;
  virtual float GetPointSize() = 0;
  virtual void SetPointSize(float Value) = 0;
  virtual float GetPointStrokeWidth() = 0;
  virtual void SetPointStrokeWidth(float Value) = 0;
  virtual IhxShapeColorPtr GetControlLineColor() = 0;
  virtual void SetControlLineColor(const IhxShapeColorPtr& Value) = 0;
  virtual float GetControlLineWidth() = 0;
  virtual void SetControlLineWidth(float Value) = 0;
  virtual IhxShapeColorPtr GetControlPointStrokeColor() = 0;
  virtual void SetControlPointStrokeColor(const IhxShapeColorPtr& Value) = 0;
  virtual IhxShapeColorPtr GetControlPointFillColor() = 0;
  virtual void SetControlPointFillColor(const IhxShapeColorPtr& Value) = 0;
};

// Which handle kinds a transformer offers: the sizing handles with the
// border and fill moves, the rotation handle, the inside adjust handles, and
// two switches for the control-point handles the renderer builds.
enum class ThxShapeTransformerHandle : uint8_t {
  stfBorder, stfRotation, stfInsideAdjust, stfAllControlPoints, stfHideControlPoints
};
// A set of handle kinds: one byte, bit n for element n.
class ThxShapeTransformerHandles {
 public:
  constexpr ThxShapeTransformerHandles() = default;
  constexpr ThxShapeTransformerHandles(std::initializer_list<ThxShapeTransformerHandle> elements) {
    for (auto e : elements) FBits |= Bit(e);
  }
  static constexpr ThxShapeTransformerHandles FromByte(uint8_t bits) {
    ThxShapeTransformerHandles r;
    r.FBits = bits;
    return r;
  }
  constexpr uint8_t AsByte() const { return FBits; }
  constexpr bool Contains(ThxShapeTransformerHandle e) const { return (FBits & Bit(e)) != 0; }
  constexpr bool IsEmpty() const { return FBits == 0; }
  void Include(ThxShapeTransformerHandle e) { FBits = static_cast<uint8_t>(FBits | Bit(e)); }
  void Exclude(ThxShapeTransformerHandle e) { FBits = static_cast<uint8_t>(FBits & ~Bit(e)); }
  friend constexpr bool operator==(const ThxShapeTransformerHandles&, const ThxShapeTransformerHandles&) = default;

 private:
  static constexpr uint8_t Bit(ThxShapeTransformerHandle e) { return static_cast<uint8_t>(1u << static_cast<unsigned>(e)); }
  uint8_t FBits = 0;
};

// One path or segment a renderer drew, as the path extension keeps it
// (declared with the path extension).
class IhxFMXShapePathInfo;
using IhxFMXShapePathInfoPtr = std::shared_ptr<IhxFMXShapePathInfo>;

// The hit tests a transformer asks of the paths a renderer drew for it (all
// in device coordinates). A hit comes back as the path or segment found, or
// nil.
class IhxShapeTransformerPathExt {
 public:
  virtual ~IhxShapeTransformerPathExt() = default;
  virtual IhxFMXShapePathInfoPtr ShapeFillHit(float DeviceX, float DeviceY, bool OnlyMLFilled) = 0;
  virtual IhxFMXShapePathInfoPtr ShapePathHit(float DeviceX, float DeviceY, float StrokeDevicePixels) = 0;
  virtual pugi::xml_node PathDrawingMLNodeAtXY(float DeviceX, float DeviceY, float Pixels, float& UserX,
                                               float& UserY) = 0;
  virtual bool ShapeFillIntersectsRect(const TRectF& Rect, bool OnlyMLFilled) = 0;
  virtual bool ShapeStrokeIntersectsRect(const TRectF& Rect, float StrokePixels) = 0;
};
using IhxShapeTransformerPathExtPtr = std::shared_ptr<IhxShapeTransformerPathExt>;

// Stores a new path extension into its argument.
using ThxShapeNewPathExtProc = void (*)(IhxShapeTransformerPathExtPtr& ShapeTransformerPathExt);
// Events of a transformer; empty functions are not called.
using ThxShapeTransformerUpdate = std::function<void(const IhxShapePtr& Shape)>;
using ThxShapeTransformerMove = std::function<void(const IhxShapePtr& Shape, const TPointF& NewOrigin)>;

// Where a shape stands on the device, its handles, hit tests and drags.
// Angles are radians, clockwise on a y-down device; all values Single.
class IhxShapeTransformer : public IhxShapeTransformMatrix {
 public:
  virtual IhxShapeAdjustmentHandleVisiblePropertiesPtr GetHandleVisibleProperties() = 0;
  virtual void SetHandleVisibleProperties(const IhxShapeAdjustmentHandleVisiblePropertiesPtr& Value) = 0;
  virtual void InitShape(const IhxShapePtr& Shape, const TPointF& Origin, float Zoom) = 0;
  virtual void InitShapeUserMatrix(const IhxShapePtr& Shape, const TMatrix& ToUserMatrix) = 0;
  virtual float GetRotation() = 0;
  virtual void SetRotation(float Value) = 0;
  virtual void SetRotationNoNotify(float Value) = 0;
  virtual float CenterX() = 0;
  virtual float CenterY() = 0;
  virtual TPointF LiveAdjustmentTranslate() = 0;
  virtual TPointF Origin() = 0;
  virtual bool OriginSet() = 0;
  virtual float GetZoom() = 0;
  virtual TSizeF GetLastSize() = 0;
  virtual void ClearCenter() = 0;
  virtual bool GetResetCenterOnNewSize() = 0;
  virtual void SetResetCenterOnNewSize(bool Value) = 0;
  virtual IhxShapeAdjustmentHandlePtr GetSelectedHandle() = 0;
  virtual void SetSelectedHandle(const IhxShapeAdjustmentHandlePtr& Value) = 0;
  virtual IhxShapeAdjustmentHandlePtr GetPenEditAdjustHandle(bool Select) = 0;
  virtual ThxShapeTransformerUpdate GetOnShapeUpdate() = 0;
  virtual void SetOnShapeUpdate(const ThxShapeTransformerUpdate& Value) = 0;
  virtual ThxShapeTransformerMove GetOnShapeMove() = 0;
  virtual void SetOnShapeMove(const ThxShapeTransformerMove& Value) = 0;
  virtual ThxShapeTransformerHandles GetSupportHandles() = 0;
  virtual void SetSupportHandles(ThxShapeTransformerHandles Value) = 0;
  virtual void AdjustDeviceWidth(float Width, bool Origin) = 0;
  virtual void AdjustDeviceHeight(float Height, bool Origin) = 0;
  virtual void AdjustDeviceOrigin(float X, float Y) = 0;
  virtual void GetProperties(float& Rotation, float& Zoom, float& Width, float& Height) = 0;
  virtual void GetDeviceCenter(float& X, float& Y) = 0;
  virtual void GetDeviceCorners(TPointF& TopLeft, TPointF& TopRight, TPointF& BottomLeft, TPointF& BottomRight) = 0;
  virtual void GetShapeCorners(TPointF& TopLeft, TPointF& TopRight, TPointF& BottomLeft, TPointF& BottomRight) = 0;
  virtual void MoveHandleX(const IhxShapeAdjustmentHandlePtr& Handle, float aValue) = 0;
  virtual void MoveHandleY(const IhxShapeAdjustmentHandlePtr& Handle, float aValue) = 0;
  virtual void MoveHandleXY(const IhxShapeAdjustmentHandlePtr& Handle, float aX, float aY) = 0;
  virtual void FinishMovement(bool AllowShapeCustom, bool ForceNewOrigin) = 0;
  virtual IhxShapeAdjustmentHandlePtr GetHandleAtXY(float X, float Y) = 0;
  virtual bool IsPointInFill(float X, float Y) = 0;
  virtual bool IsPointInStroke(float X, float Y, float Extra) = 0;
  virtual bool RectIntersectsFill(const TRectF& aRect) = 0;
  virtual bool RectIntersectsStroke(const TRectF& aRect, float Extra) = 0;
};

// The eight sizing handles, the rotation handle and the border handle.
class IhxShapeOutsideAdjustHandles {
 public:
  virtual ~IhxShapeOutsideAdjustHandles() = default;
  virtual IhxShapeAdjustmentHandlesPtr BoundsAdjustHandles() = 0;
  virtual IhxShapeAdjustmentHandlePtr RotationAdjustHandle() = 0;
  virtual IhxShapeAdjustmentHandlePtr BorderHandle() = 0;
};

// The adjust handles inside a shape, built by the renderer from the geometry.
class IhxShapeInsideAdjustHandles {
 public:
  virtual ~IhxShapeInsideAdjustHandles() = default;
  // Makes and keeps an empty list when none is held.
  virtual IhxShapeAdjustmentHandlesPtr InsideAdjustHandles() = 0;
  virtual IhxShapeAdjustmentHandlePtr InsideAdjustHandleLastPenPathPoint() = 0;
  virtual void SetInsideAdjustHandles(const IhxShapeAdjustmentHandlesPtr& AdjustmentHandles) = 0;
  virtual void SetInsideAdjustHandleLastPenPathPoint(const IhxShapeAdjustmentHandlePtr& AdjustmentHandle) = 0;
  virtual void ClearInsideAdjustHandles() = 0;
};

// A transformer that keeps the path extension of its last render pass.
class IhxShapeTransformerPathExtSupport {
 public:
  virtual ~IhxShapeTransformerPathExtSupport() = default;
  virtual IhxShapeTransformerPathExtPtr GetPathExt(bool CreateNew) = 0;
};

// The layers a render draws: a set passed as a byte (bit 0 fill, bit 1
// stroke, bit 2 handles).
enum class ThxShapeRenderLayer : uint8_t { srlFill, srlStroke, srlHandles };
using ThxShapeRenderLayers = uint8_t;
inline constexpr ThxShapeRenderLayers srlAllLayers = 7;
constexpr bool HasRenderLayer(ThxShapeRenderLayers Layers, ThxShapeRenderLayer Layer) {
  return (Layers & (1u << static_cast<unsigned>(Layer))) != 0;
}
constexpr ThxShapeRenderLayers RenderLayerBit(ThxShapeRenderLayer Layer) {
  return static_cast<ThxShapeRenderLayers>(1u << static_cast<unsigned>(Layer));
}

// Draws one kind of shape (DrawingML or SVG) into the target it was made
// for, and measures what a render would touch. Device coordinates.
class IhxShapeRenderer {
 public:
  virtual ~IhxShapeRenderer() = default;
  virtual void SetTransformer(const IhxShapeTransformerPtr& aTransformer) = 0;
  // At origin (0, 0) and zoom 1.
  virtual void Render(const IhxShapePtr& Shape, ThxShapeRenderLayers RenderLayers) = 0;
  virtual void Render(const IhxShapePtr& Shape, const TPointF& Origin, ThxShapeRenderLayers RenderLayers,
                      float Zoom) = 0;
  virtual void RenderMask(const IhxShapePtr& Shape, const TPointF& Origin, ThxShapeRenderLayers RenderLayers,
                          float Zoom) = 0;
  // Everything a render with all layers would touch; draws nothing.
  virtual TRectF Calculate(const IhxShapePtr& Shape, const TPointF& Origin, float Zoom) = 0;
  // As Calculate, and the bounds of the filled paths alone.
  virtual TRectF Calculate2(const IhxShapePtr& Shape, const TPointF& Origin, TRectF& FillOnly, float Zoom) = 0;
};
using IhxShapeRendererPtr = std::shared_ptr<IhxShapeRenderer>;

// Copies what a render of SourceShape draws, as custom-geometry paths, into
// TargetShape's geometry; answers the union of the appended paths' bounds.
class IhxShapeRenderToDrawingMLSupport {
 public:
  virtual ~IhxShapeRenderToDrawingMLSupport() = default;
  virtual TRectF RenderToDrawingMLShape(const IhxShapePtr& SourceShape, const IhxShapePtr& TargetShape, bool Stretch,
                                        float EMUOffX, float EMUOffY) = 0;
};
using IhxShapeRenderToDrawingMLSupportPtr = std::shared_ptr<IhxShapeRenderToDrawingMLSupport>;

// The EMU / pixel conversions of the framework (914400 EMU per inch, 96 pixels per inch).
inline constexpr double kEmuPerInch = 914400.0;
inline constexpr double kPixelsPerInch = 96.0;
inline float EmuToPixels(double emu) { return static_cast<float>(emu * kPixelsPerInch / kEmuPerInch); }
inline double PixelsToEmu(double pixels) { return pixels * kEmuPerInch / kPixelsPerInch; }

}  // namespace zv
