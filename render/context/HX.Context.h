// The platform-neutral vocabulary of rendering. So far it holds what the
// context dimensions need: the dimensions interface and its two records.
#pragma once

#include <functional>

#include "HX.ContextTypes.h"
#include "HX.Geometry.h"

namespace zv {

class IhxContextDims;

// Raised with the dimensions object as sender.
using ThxContextDimsEvent = std::function<void(IhxContextDims* Sender)>;

// Maps an element rectangle given relative to an aspect-corrected area to
// plain element space: x / xFactor + xOffset, y / yFactor + yOffset, sizes
// divided by the factors. The two target factors belong to the model.
struct ThxContextAspectDims {
  double xOffset = 0;
  double yOffset = 0;
  double xFactor = 1;
  double yFactor = 1;
  double xFactorTar = 1;
  double yFactorTar = 1;
};

// Everything StartBuffering saves and EndBuffering restores.
struct ThxContextBufferingInfo {
  bool Buffering = false;
  ThxVectorRectF BufferSize;
  float Zoom = 1;
  float BufferZoom = 1;
  TPointF CenterPos;
  TPointF ScrollPos;
  TPointF Camera;
  TPointF BufferCamera;
  TMatrix3D ProjMatrix;
  TMatrix3D ViewMatrix;
  ThxVectorRectF MinMaxDims;
  ThxVectorRectF ViewPort;
  ThxVectorRectF ViewPortPost;
};

// The sizes that say where a slide is shown, the matrices derived from
// them and the conversions between the coordinate spaces:
//   element  (0, 0) top-left .. (1, 1) bottom-right of the slide, Y down
//   value    output pixels from the slide's top-left, Y down (optionally zoomed)
//   screen   render-target pixels, zoom and camera applied, Y down
//   mouse    as screen, but while buffering the screen size replaces the output size
//   world    Y up; the slide lies at Z = 0, top-left (-0.5, 0.5), longer side 1
//   paint    pixels of the buffer being painted, or of the screen
// Every conversion returns its result and changes nothing.
class IhxContextDims {
 public:
  virtual ~IhxContextDims() = default;

  virtual bool GetBuffering() const = 0;
  virtual ThxVectorRectF GetBufferSize() const = 0;
  virtual double GetOutputAspect() const = 0;
  virtual bool GetOutputSizeSet() const = 0;

  // Stores the output size only: no flag, no recomputation.
  virtual void SetOutputSizeLow(const ThxVectorRectF& Value) = 0;
  virtual ThxVectorRectF GetOutputSize() const = 0;
  virtual void SetOutputSize(const ThxVectorRectF& Value) = 0;

  virtual bool GetSimpleOutput() const = 0;
  virtual void SetSimpleOutput(bool Value) = 0;
  virtual float GetScreenWidth() const = 0;
  virtual float GetScreenHeight() const = 0;
  virtual float GetActualScreenWidth() const = 0;
  virtual float GetActualScreenHeight() const = 0;
  virtual int32_t GetOutputDPI() const = 0;

  virtual float GetZoom() const = 0;
  virtual void SetZoom(float Value) = 0;
  virtual bool GetZoomAuto() const = 0;
  virtual void SetZoomAuto(bool Value) = 0;
  virtual float GetZoomBorder() const = 0;
  virtual void SetZoomBorder(float Value) = 0;
  virtual float GetZoomMax() const = 0;
  virtual void SetZoomMax(float Value) = 0;
  virtual float GetZoomMin() const = 0;
  virtual void SetZoomMin(float Value) = 0;

  virtual ThxVectorRectF GetViewPort() const = 0;
  virtual void SetViewPort(const ThxVectorRectF& Value) = 0;
  virtual ThxVectorRectF GetViewPortPost() const = 0;
  virtual void SetViewPortPost(const ThxVectorRectF& Value) = 0;
  virtual double GetAspectRatio() const = 0;
  virtual TPointF GetCamera() const = 0;
  virtual ThxVectorRectF GetClipRect() const = 0;
  virtual ThxVectorRectF GetDisplayArea() const = 0;
  virtual TPointF GetScrollPos() const = 0;
  virtual void SetScrollPos(const TPointF& Value) = 0;
  virtual ThxVectorRectF GetMinMaxDims() const = 0;
  virtual void SetMinMaxDims(const ThxVectorRectF& Value) = 0;

  virtual TMatrix3D GetProjMatrix() const = 0;
  virtual void SetProjMatrix(const TMatrix3D& Value) = 0;
  virtual TMatrix3D GetViewMatrix() const = 0;
  virtual void SetViewMatrix(const TMatrix3D& Value) = 0;
  virtual TMatrix3D GetWorldMatrix() const = 0;
  virtual void SetWorldMatrix(const TMatrix3D& Value) = 0;
  virtual TMatrix3D GetWorldViewProj() const = 0;
  virtual ThxContextDimsEvent GetOnProjMatrixChanged() const = 0;
  virtual void SetOnProjMatrixChanged(ThxContextDimsEvent Value) = 0;
  virtual ThxContextDimsEvent GetOnViewMatrixChanged() const = 0;
  virtual void SetOnViewMatrixChanged(ThxContextDimsEvent Value) = 0;
  virtual ThxContextDimsEvent GetOnWorldMatrixChanged() const = 0;
  virtual void SetOnWorldMatrixChanged(ThxContextDimsEvent Value) = 0;

  // True when the effective screen changed and the layout must follow.
  virtual bool SetScreenSizeLow(float Width, float Height, int32_t DPI) = 0;
  virtual void SetScreenSize(float Width, float Height, int32_t DPI) = 0;
  virtual void OutputSizeChanged() = 0;
  virtual ThxVectorRectF CalculateMinMaxDims() const = 0;
  virtual void ResetAllMatrix() = 0;
  virtual void ResetViewMatrix() = 0;
  virtual void ResetProjMatrix() = 0;
  virtual void ResetWorldMatrix() = 0;

  virtual ThxVectorRectF WorldToScreen(const ThxVectorRectF& Value) const = 0;
  virtual ThxVectorRectF WorldToScreenPos(const ThxVectorRectF& Value) const = 0;
  virtual TPointF WorldToScreenPos(const TPointF& Value) const = 0;
  virtual ThxVectorRectF ScreenToWorld(const ThxVectorRectF& Value) const = 0;
  virtual ThxVectorRectF ScreenToWorldPos(const ThxVectorRectF& Value) const = 0;
  virtual TPointF ScreenToWorldPos(const TPointF& Value) const = 0;
  virtual TPointF ScreenToWorldDims(const TPointF& Value) const = 0;
  virtual TPointF ScreenToWorldDimsLow(const TPointF& Value) const = 0;
  virtual ThxVectorRectF ScreenToWorldPaint(const ThxVectorRectF& Value) const = 0;
  virtual ThxVectorRectF ScreenToWorldPaintNPA(const ThxVectorRectF& Value) const = 0;
  virtual TPointF ScreenToWorldPaintPos(const TPointF& Value) const = 0;
  virtual TPointF ScreenToWorldPaintDims(const TPointF& Value) const = 0;

  virtual ThxVectorRectF ElementToWorld(const ThxVectorRectF& Value) const = 0;
  virtual ThxVectorRectF ElementToWorld(const ThxVectorRectF& ElementDims,
                                        const ThxContextAspectDims& AspectDims) const = 0;
  virtual ThxVectorRectF ElementToWorldPaint(const ThxVectorRectF& Value) const = 0;
  virtual ThxVectorRectF ElementToWorldPaint(const ThxVectorRectF& ElementDims,
                                             const ThxContextAspectDims& AspectDims) const = 0;
  virtual ThxVectorRectF WorldToElement(const ThxVectorRectF& Value, const ThxContextAspectDims& AspectDims) const = 0;
  virtual TPointF WorldValToElement(const TPointF& Value) const = 0;
  virtual TPointF ValToWorld(const TPointF& Value) const = 0;
  virtual TPointF ValToWorldDims(const TPointF& Value) const = 0;
  virtual TPointF ValToElement(const TPointF& Value, bool ValueZoomed) const = 0;
  virtual TPointF MouseValToElement(const TPointF& Value, bool ValueZoomed) const = 0;
  virtual TPointF ElementToValPt(const TPointF& Value, bool ResultZoomed) const = 0;
  virtual ThxVectorRectF ElementToVal(const ThxVectorRectF& Value, bool ResultZoomed) const = 0;
  virtual ThxVectorRectF ScreenToElement(const ThxVectorRectF& Value) const = 0;
  virtual ThxVectorRectF ElementToScreen(const ThxVectorRectF& Value) const = 0;
  virtual TPointF MouseToElement(const TPointF& Value) const = 0;
  virtual ThxVectorRectF ElementToMouse(const ThxVectorRectF& Value) const = 0;

  virtual ThxContextBufferingInfo StartBuffering(const ThxVectorRectF& BufferSize) = 0;
  virtual void EndBuffering(const ThxContextBufferingInfo& BufferingInfo) = 0;
};

}  // namespace zv
