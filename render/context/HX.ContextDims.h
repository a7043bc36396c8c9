// ThxContextDims: the sizes of one render context (output, screen, zoom),
// the camera, projection and view matrices derived from them, the
// conversions between the coordinate spaces and buffering (painting into an
// off-screen buffer of another size with the state saved around it).
//
// The matrices follow the left-handed, row-vector conventions of the
// original graphics API: a perspective projection with a 25 degree vertical
// field of view and a look-at view from an eye on negative Z.
#pragma once

#include "HX.Context.h"

namespace zv {

class ThxContextDims : public IhxContextDims {
 public:
  ThxContextDims();

  bool GetBuffering() const override { return FBuffering; }
  ThxVectorRectF GetBufferSize() const override { return FBufferSize; }
  double GetOutputAspect() const override { return FOutputAspect; }
  bool GetOutputSizeSet() const override { return FOutputSizeSet; }
  TPointF GetCenterPos() const { return FCenterPos; }

  void SetOutputSizeLow(const ThxVectorRectF& Value) override { FOutputSize = Value; }
  ThxVectorRectF GetOutputSize() const override { return FOutputSize; }
  void SetOutputSize(const ThxVectorRectF& Value) override;

  bool GetSimpleOutput() const override { return FSimpleOutput; }
  void SetSimpleOutput(bool Value) override;
  float GetScreenWidth() const override { return FScreenWidth; }
  float GetScreenHeight() const override { return FScreenHeight; }
  float GetActualScreenWidth() const override { return FActualScreenWidth; }
  float GetActualScreenHeight() const override { return FActualScreenHeight; }
  int32_t GetOutputDPI() const override { return FOutputDPI; }

  float GetZoom() const override { return FZoom; }
  void SetZoom(float Value) override;
  bool GetZoomAuto() const override { return FZoomAuto; }
  void SetZoomAuto(bool Value) override;
  float GetZoomBorder() const override { return FZoomBorder; }
  void SetZoomBorder(float Value) override;
  float GetZoomMax() const override { return FZoomMax; }
  void SetZoomMax(float Value) override;
  float GetZoomMin() const override { return FZoomMin; }
  void SetZoomMin(float Value) override;

  ThxVectorRectF GetViewPort() const override { return FViewPort; }
  void SetViewPort(const ThxVectorRectF& Value) override { FViewPort = Value; }
  ThxVectorRectF GetViewPortPost() const override { return FViewPortPost; }
  void SetViewPortPost(const ThxVectorRectF& Value) override { FViewPortPost = Value; }
  double GetAspectRatio() const override { return FAspectRatio; }
  TPointF GetCamera() const override { return FCamera; }
  ThxVectorRectF GetClipRect() const override;
  ThxVectorRectF GetDisplayArea() const override;
  TPointF GetScrollPos() const override { return FScrollPos; }
  void SetScrollPos(const TPointF& Value) override;
  ThxVectorRectF GetMinMaxDims() const override { return FMinMaxDims; }
  void SetMinMaxDims(const ThxVectorRectF& Value) override;

  TMatrix3D GetProjMatrix() const override { return FProjMatrix; }
  void SetProjMatrix(const TMatrix3D& Value) override;
  TMatrix3D GetViewMatrix() const override { return FViewMatrix; }
  void SetViewMatrix(const TMatrix3D& Value) override;
  TMatrix3D GetWorldMatrix() const override { return FWorldMatrix; }
  void SetWorldMatrix(const TMatrix3D& Value) override;
  TMatrix3D GetWorldViewProj() const override { return FWorldMatrix * FViewMatrix * FProjMatrix; }
  ThxContextDimsEvent GetOnProjMatrixChanged() const override { return FOnProjMatrixChanged; }
  void SetOnProjMatrixChanged(ThxContextDimsEvent Value) override { FOnProjMatrixChanged = std::move(Value); }
  ThxContextDimsEvent GetOnViewMatrixChanged() const override { return FOnViewMatrixChanged; }
  void SetOnViewMatrixChanged(ThxContextDimsEvent Value) override { FOnViewMatrixChanged = std::move(Value); }
  ThxContextDimsEvent GetOnWorldMatrixChanged() const override { return FOnWorldMatrixChanged; }
  void SetOnWorldMatrixChanged(ThxContextDimsEvent Value) override { FOnWorldMatrixChanged = std::move(Value); }

  bool SetScreenSizeLow(float Width, float Height, int32_t DPI) override;
  void SetScreenSize(float Width, float Height, int32_t DPI) override;
  void OutputSizeChanged() override { UpdateSizes(kReasonLayout); }
  ThxVectorRectF CalculateMinMaxDims() const override;
  void ResetAllMatrix() override;
  void ResetViewMatrix() override;
  void ResetProjMatrix() override;
  void ResetWorldMatrix() override;

  ThxVectorRectF WorldToScreen(const ThxVectorRectF& Value) const override;
  ThxVectorRectF WorldToScreenPos(const ThxVectorRectF& Value) const override;
  TPointF WorldToScreenPos(const TPointF& Value) const override;
  ThxVectorRectF ScreenToWorld(const ThxVectorRectF& Value) const override;
  ThxVectorRectF ScreenToWorldPos(const ThxVectorRectF& Value) const override;
  TPointF ScreenToWorldPos(const TPointF& Value) const override;
  TPointF ScreenToWorldDims(const TPointF& Value) const override;
  TPointF ScreenToWorldDimsLow(const TPointF& Value) const override;
  ThxVectorRectF ScreenToWorldPaint(const ThxVectorRectF& Value) const override;
  ThxVectorRectF ScreenToWorldPaintNPA(const ThxVectorRectF& Value) const override;
  TPointF ScreenToWorldPaintPos(const TPointF& Value) const override;
  TPointF ScreenToWorldPaintDims(const TPointF& Value) const override;

  ThxVectorRectF ElementToWorld(const ThxVectorRectF& Value) const override;
  ThxVectorRectF ElementToWorld(const ThxVectorRectF& ElementDims,
                                const ThxContextAspectDims& AspectDims) const override;
  ThxVectorRectF ElementToWorldPaint(const ThxVectorRectF& Value) const override;
  ThxVectorRectF ElementToWorldPaint(const ThxVectorRectF& ElementDims,
                                     const ThxContextAspectDims& AspectDims) const override;
  ThxVectorRectF WorldToElement(const ThxVectorRectF& Value, const ThxContextAspectDims& AspectDims) const override;
  TPointF WorldValToElement(const TPointF& Value) const override;
  TPointF ValToWorld(const TPointF& Value) const override;
  TPointF ValToWorldDims(const TPointF& Value) const override;
  TPointF ValToElement(const TPointF& Value, bool ValueZoomed) const override;
  TPointF MouseValToElement(const TPointF& Value, bool ValueZoomed) const override;
  TPointF ElementToValPt(const TPointF& Value, bool ResultZoomed) const override;
  ThxVectorRectF ElementToVal(const ThxVectorRectF& Value, bool ResultZoomed) const override;
  ThxVectorRectF ScreenToElement(const ThxVectorRectF& Value) const override;
  ThxVectorRectF ElementToScreen(const ThxVectorRectF& Value) const override;
  TPointF MouseToElement(const TPointF& Value) const override;
  ThxVectorRectF ElementToMouse(const ThxVectorRectF& Value) const override;

  ThxContextBufferingInfo StartBuffering(const ThxVectorRectF& BufferSize) override;
  void EndBuffering(const ThxContextBufferingInfo& BufferingInfo) override;

  // Element space to world space for a slide of the given aspect.
  static ThxVectorRectF ElementToWorld(const ThxVectorRectF& Value, double aOutputAspect);
  // The side of a triangle given its base Side1 and the base angles Angle1
  // (left end) and Angle2 (right end) in degrees: the left side when
  // LeftSide, else the right side.
  static float TriangleASA(float Angle1, float Side1, float Angle2, bool LeftSide);
  // Turns negative extents positive, moving the origin to the near edge.
  static void AbsCords(float& X, float& Y, float& Width, float& Height);
  // An empty R1 means no restriction: the result is R2.
  static bool IntersectRect(ThxVectorRectF& Rect, const ThxVectorRectF& R1, const ThxVectorRectF& R2);

 private:
  // Why the layout runs: 0 and 2 lay the view out afresh, 1 follows a new
  // scroll position, 3 (end of buffering) updates the sizes only.
  static constexpr int kReasonLayout = 0;
  static constexpr int kReasonScroll = 1;
  static constexpr int kReasonZoom = 2;
  static constexpr int kReasonSizesOnly = 3;

  struct Layout {
    float zoom;
    TPointF centre;
    TPointF scroll;
    TPointF camera;
    TMatrix3D proj;
    TMatrix3D view;
  };

  void UpdateSizes(int Reason);
  void UpdateMatrices(int Reason);
  Layout LayOut(int Reason, float SW, float SH, float OW, float OH, Layout working);
  float Scale() const;        // screen pixels per world unit
  float PaintScale() const;   // paint pixels per world unit
  TPointF CameraInElement() const { return WorldValToElement(FCamera); }
  // A rectangle in buffer pixels (location relative to the buffer) in world space.
  ThxVectorRectF BufferRectToWorld(const TPointF& Location, const TPointF& Size) const;
  ThxVectorRectF ElementToScreenBy(const ThxVectorRectF& Value, float Width, float Height) const;
  static void Raise(const ThxContextDimsEvent& Event, ThxContextDims* Sender);

  double FAspectRatio = 1;
  bool FBuffering = false;
  float FOutputHeight = 0;
  float FOutputWidth = 0;
  double FOutputAspect = 1;
  bool FOutputSizeSet = false;
  ThxVectorRectF FOutputSize;
  bool FSimpleOutput = false;
  float FBufferHeight = 0;
  float FBufferWidth = 0;
  double FBufferAspect = 1;
  ThxVectorRectF FBufferSize;
  float FBufferZoom = 1;
  TPointF FBufferCamera;
  float FActualScreenWidth = 1;
  float FActualScreenHeight = 1;
  float FScreenWidth = 1;
  float FScreenHeight = 1;
  int32_t FOutputDPI = 96;
  float FZoom = 1;
  bool FZoomAuto = false;
  float FZoomBorder = 0;
  float FZoomMin = 1;
  float FZoomMax = 1;
  ThxVectorRectF FViewPort;
  ThxVectorRectF FViewPortPost;
  TPointF FCamera;
  TPointF FCenterPos;
  TPointF FScrollPos;
  ThxVectorRectF FMinMaxDims;
  TMatrix3D FProjMatrix;
  TMatrix3D FViewMatrix;
  TMatrix3D FWorldMatrix;
  ThxContextDimsEvent FOnProjMatrixChanged;
  ThxContextDimsEvent FOnViewMatrixChanged;
  ThxContextDimsEvent FOnWorldMatrixChanged;
};

}  // namespace zv
