// ThxContextDims: the sizes of one render context (output, screen, zoom),
// the camera, projection and view matrices derived from them, the
// conversions between the coordinate spaces and buffering (painting into an
// off-screen buffer of another size with the state saved around it).
//
// The matrices follow the left-handed, row-vector conventions of the
// original graphics API: a perspective projection with a 25 degree vertical
// field of view and a look-at view from an eye on negative Z.
//
// Any thread may use it: each member holds the object's own leaf lock, and
// the matrix events are raised after the lock is left.
#pragma once

#include <cstdint>
#include <mutex>

#include "HX.Context.h"

namespace zv {

// The values of one set of dimensions, copied whole between the context's
// own and a frame's copy.
struct ThxContextDimsFields {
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

class ThxContextDims : public IhxContextDims, private ThxContextDimsFields {
 public:
  ThxContextDims();
  // Copies under the source's lock.
  ThxContextDims(const ThxContextDims& Source);
  ThxContextDims& operator=(const ThxContextDims& Source);

  bool GetBuffering() const override {
    TLockScope lock(*this);
    return FBuffering;
  }
  ThxVectorRectF GetBufferSize() const override {
    TLockScope lock(*this);
    return FBufferSize;
  }
  double GetOutputAspect() const override {
    TLockScope lock(*this);
    return FOutputAspect;
  }
  bool GetOutputSizeSet() const override {
    TLockScope lock(*this);
    return FOutputSizeSet;
  }
  TPointF GetCenterPos() const {
    TLockScope lock(*this);
    return FCenterPos;
  }

  void SetOutputSizeLow(const ThxVectorRectF& Value) override {
    TLockScope lock(*this);
    FOutputSize = Value;
  }
  ThxVectorRectF GetOutputSize() const override {
    TLockScope lock(*this);
    return FOutputSize;
  }
  void SetOutputSize(const ThxVectorRectF& Value) override;

  bool GetSimpleOutput() const override {
    TLockScope lock(*this);
    return FSimpleOutput;
  }
  void SetSimpleOutput(bool Value) override;
  float GetScreenWidth() const override {
    TLockScope lock(*this);
    return FScreenWidth;
  }
  float GetScreenHeight() const override {
    TLockScope lock(*this);
    return FScreenHeight;
  }
  float GetActualScreenWidth() const override {
    TLockScope lock(*this);
    return FActualScreenWidth;
  }
  float GetActualScreenHeight() const override {
    TLockScope lock(*this);
    return FActualScreenHeight;
  }
  int32_t GetOutputDPI() const override {
    TLockScope lock(*this);
    return FOutputDPI;
  }

  float GetZoom() const override {
    TLockScope lock(*this);
    return FZoom;
  }
  void SetZoom(float Value) override;
  bool GetZoomAuto() const override {
    TLockScope lock(*this);
    return FZoomAuto;
  }
  void SetZoomAuto(bool Value) override;
  float GetZoomBorder() const override {
    TLockScope lock(*this);
    return FZoomBorder;
  }
  void SetZoomBorder(float Value) override;
  float GetZoomMax() const override {
    TLockScope lock(*this);
    return FZoomMax;
  }
  void SetZoomMax(float Value) override;
  float GetZoomMin() const override {
    TLockScope lock(*this);
    return FZoomMin;
  }
  void SetZoomMin(float Value) override;

  ThxVectorRectF GetViewPort() const override {
    TLockScope lock(*this);
    return FViewPort;
  }
  void SetViewPort(const ThxVectorRectF& Value) override {
    TLockScope lock(*this);
    FViewPort = Value;
  }
  ThxVectorRectF GetViewPortPost() const override {
    TLockScope lock(*this);
    return FViewPortPost;
  }
  void SetViewPortPost(const ThxVectorRectF& Value) override {
    TLockScope lock(*this);
    FViewPortPost = Value;
  }
  double GetAspectRatio() const override {
    TLockScope lock(*this);
    return FAspectRatio;
  }
  TPointF GetCamera() const override {
    TLockScope lock(*this);
    return FCamera;
  }
  ThxVectorRectF GetClipRect() const override;
  ThxVectorRectF GetDisplayArea() const override;
  TPointF GetScrollPos() const override {
    TLockScope lock(*this);
    return FScrollPos;
  }
  void SetScrollPos(const TPointF& Value) override;
  ThxVectorRectF GetMinMaxDims() const override {
    TLockScope lock(*this);
    return FMinMaxDims;
  }
  void SetMinMaxDims(const ThxVectorRectF& Value) override;

  TMatrix3D GetProjMatrix() const override {
    TLockScope lock(*this);
    return FProjMatrix;
  }
  void SetProjMatrix(const TMatrix3D& Value) override;
  TMatrix3D GetViewMatrix() const override {
    TLockScope lock(*this);
    return FViewMatrix;
  }
  void SetViewMatrix(const TMatrix3D& Value) override;
  TMatrix3D GetWorldMatrix() const override {
    TLockScope lock(*this);
    return FWorldMatrix;
  }
  void SetWorldMatrix(const TMatrix3D& Value) override;
  TMatrix3D GetWorldViewProj() const override {
    TLockScope lock(*this);
    return FWorldMatrix * FViewMatrix * FProjMatrix;
  }
  ThxContextDimsEvent GetOnProjMatrixChanged() const override {
    TLockScope lock(*this);
    return FOnProjMatrixChanged;
  }
  void SetOnProjMatrixChanged(ThxContextDimsEvent Value) override {
    TLockScope lock(*this);
    FOnProjMatrixChanged = std::move(Value);
  }
  ThxContextDimsEvent GetOnViewMatrixChanged() const override {
    TLockScope lock(*this);
    return FOnViewMatrixChanged;
  }
  void SetOnViewMatrixChanged(ThxContextDimsEvent Value) override {
    TLockScope lock(*this);
    FOnViewMatrixChanged = std::move(Value);
  }
  ThxContextDimsEvent GetOnWorldMatrixChanged() const override {
    TLockScope lock(*this);
    return FOnWorldMatrixChanged;
  }
  void SetOnWorldMatrixChanged(ThxContextDimsEvent Value) override {
    TLockScope lock(*this);
    FOnWorldMatrixChanged = std::move(Value);
  }

  bool SetScreenSizeLow(float Width, float Height, int32_t DPI) override;
  void SetScreenSize(float Width, float Height, int32_t DPI) override;
  void OutputSizeChanged() override {
    TLockScope lock(*this);
    UpdateSizes(kReasonLayout);
  }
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

  // The values are set by the main thread (the renderer's sizes and zoom)
  // and by the paint thread (a swap chain's screen size, the world matrix of
  // what it paints) while prepare threads convert through them: every public
  // member holds FLock through a TLockScope. FLock is a leaf lock (nothing
  // else is taken under it); the matrix events of a change are raised once
  // each when the outermost scope has left it.
  class TLockScope {
   public:
    explicit TLockScope(const ThxContextDims& Dims);
    ~TLockScope() noexcept(false);
    TLockScope(const TLockScope&) = delete;
    TLockScope& operator=(const TLockScope&) = delete;

   private:
    ThxContextDims& FDims;
  };
  static constexpr uint8_t kWorldEvent = 1;
  static constexpr uint8_t kProjEvent = 2;
  static constexpr uint8_t kViewEvent = 4;
  mutable std::recursive_mutex FLock;
  int FLockDepth = 0;
  uint8_t FPendingEvents = 0;
};

}  // namespace zv
