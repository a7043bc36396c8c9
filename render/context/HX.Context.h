// The platform-neutral vocabulary of rendering: the enumerations and
// records every render context understands, the interfaces of the context
// (IhxContext), of what it creates on its device (resources, textures and
// their locks, swap chains), of the window handles it presents to and of
// its start parameters, and the two factories through which everybody
// obtains a context. Nothing here knows a graphics API: a backend (the
// software device first) registers its create methods at start-up, and a
// factory used before that raises an exception saying what to register.
//
// Every interface is held by std::shared_ptr; links that must not keep
// their target alive (a resource's context, a handle's swap chain) are
// weak. The same unit declares the context dimensions interface with its
// two records, and the filter and shader interfaces the context drives.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HX.BitmapDataSource.h"
#include "HX.BitmapTypes.h"
#include "HX.ContextTypes.h"
#include "HX.Geometry.h"

namespace zv {

class IhxContext;
class IhxContextDims;
class IhxContextResource;
class IhxTexture;
class IhxTextureLock;
class IhxSwapChain;
class IhxContextHandle;
class IhxContextInitParams;
class IhxContextFilter;
class IhxContextShader;
class IhxContextTBParent;
class ThxVertexBuffer;
class ThxBitmap;
struct ThxBitmapData;
class TStream;
using IhxContextPtr = std::shared_ptr<IhxContext>;
using IhxContextResourcePtr = std::shared_ptr<IhxContextResource>;
using IhxTexturePtr = std::shared_ptr<IhxTexture>;
using IhxTextureLockPtr = std::shared_ptr<IhxTextureLock>;
using IhxSwapChainPtr = std::shared_ptr<IhxSwapChain>;
using IhxContextHandlePtr = std::shared_ptr<IhxContextHandle>;
using IhxContextInitParamsPtr = std::shared_ptr<IhxContextInitParams>;
using IhxContextFilterPtr = std::shared_ptr<IhxContextFilter>;
using IhxContextShaderPtr = std::shared_ptr<IhxContextShader>;
using IhxContextTBParentPtr = std::shared_ptr<IhxContextTBParent>;

// A window of the display server (an X11 window id); 0 is none.
using ThxWindowHandle = uintptr_t;

// ---- Enumerations (the ordinal is the stored and passed value) ----------

enum ThxRenderState : int32_t {
  rsZEnable, rsCullMode, rsAlphaBlend, rsBlendOp, rsSrcBlend, rsDstBlend,
  rsSeparateAlphaBlend, rsSrcBlendAlpha, rsDstBlendAlpha
};

enum ThxRenderStateValues : int32_t {
  rsvTrue, rsvFalse, rsvZFalse, rsvZTrue, rsvZUseW, rsvCullNone, rsvCullCW, rsvCullCCW,
  rsvBlendOpNone, rsvBlendOpAdd, rsvBlendZero, rsvBlendOne, rsvBlendSrcColor, rsvBlendInvSrcColor,
  rsvBlendSrcAlpha, rsvBlendInvSrcAlpha, rsvBlendDstColor, rsvBlendInvDstColor, rsvBlendDstAlpha,
  rsvBlendInvDstAlpha
};

// The value of each is an unsigned 32-bit operation or argument code.
enum ThxTextureStageState : int32_t {
  tssAlphaOp, tssColorOp, tssColorArg1, tssColorArg2, tssAlphaArg1, tssAlphaArg2
};

enum ThxSamplerState : int32_t {
  tsamp_AddressU, tsamp_AddressV, tsamp_Filter, tsamp_MagFilter, tsamp_MinFilter, tsamp_MipFilter
};

enum ThxSamplerStateValue : int32_t {
  tsampv_Clamp, tsampv_Wrap, tsampv_Border, tsampv_Point, tsampv_Linear, tsampv_Anisotropic
};

enum ThxContextFilterType : int32_t { ftEffect, ftShader };
enum ThxContextShaderType : int32_t { stEffect, stShader };

// What a caller asks for when it creates a texture.
enum ThxResourceType : int32_t { rtTexture, rtRenderTarget, rtOffScreen, rtSwapChain, rtShareable, rtLockable };
// What the created resource turned out to be: lockable (its pixels can be
// locked directly), volatile (it lives in device memory and is lost with
// the device), shareable (it carries a handle another device can open).
enum ThxResourceFlag : int32_t { rfLockable, rfVolatile, rfShareable };
enum ThxContextCap : int32_t { ccShrinkFilter, ccSharedHandleSupport };
enum ThxTextureLockFlag : int32_t { tlfReadOnly, tlfDiscard, tlfNoSysLock, tlfDoNotWait, tlfNoOverwrite };

// How a context finds its monitor: from the output window's rectangle, or
// from the output rectangle of the context dimensions.
enum ThxContextMarshMode : int32_t { dxmmAuto, dxmmFixed };

// How a video carries its alpha channel: its own alpha (none packed), the
// bottom half is a matte for the top half, the right half for the left.
enum ThxVideoAlphaChannelMode : int32_t { acmAuto, acmTopToBottom, acmSideBySide };

enum class TPrimitivesKind : int32_t { Points, Lines, Triangles };
enum class TContextShaderKind : int32_t { VertexShader, PixelShader };

// A set of enumeration members, bit n for ordinal n.
template <class E>
class ThxSet {
 public:
  constexpr ThxSet() = default;
  constexpr ThxSet(std::initializer_list<E> Items) {
    for (E e : Items) FBits |= Bit(e);
  }
  static constexpr ThxSet FromBits(uint32_t Bits) {
    ThxSet s;
    s.FBits = Bits;
    return s;
  }
  constexpr bool Contains(E e) const { return (FBits & Bit(e)) != 0; }
  constexpr void Include(E e) { FBits |= Bit(e); }
  constexpr void Exclude(E e) { FBits &= ~Bit(e); }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr uint32_t Bits() const { return FBits; }
  friend constexpr bool operator==(ThxSet a, ThxSet b) { return a.FBits == b.FBits; }
  friend constexpr ThxSet operator+(ThxSet a, ThxSet b) { return FromBits(a.FBits | b.FBits); }
  friend constexpr ThxSet operator-(ThxSet a, ThxSet b) { return FromBits(a.FBits & ~b.FBits); }

 private:
  static constexpr uint32_t Bit(E e) { return uint32_t(1) << uint32_t(e); }
  uint32_t FBits = 0;
};

using ThxResourceTypes = ThxSet<ThxResourceType>;
using ThxResourceFlags = ThxSet<ThxResourceFlag>;
using ThxContextCaps = ThxSet<ThxContextCap>;
using ThxTextureLockFlags = ThxSet<ThxTextureLockFlag>;

// ---- Events and create methods -----------------------------------------

// When assigned it replaces the context's own device reset (true: done).
using ThxContextResetEvent = std::function<bool(IhxContext* Sender)>;
using ThxContextNotifyEvent = std::function<void(IhxContext* Sender)>;
using ThxContextCreateMethod = std::function<IhxContextPtr()>;
using ThxContextHandleCreateMethod = std::function<IhxContextHandlePtr(ThxWindowHandle Handle)>;
using ThxContextHandleCreateParentMethod = std::function<IhxContextHandlePtr(void* Parent, const TRectF& aRect)>;

// ---- Records -------------------------------------------------------------

// What SetRenderTarget replaced, handed back to RestoreRenderTarget.
struct ThxContextRenderTargetInfo {
  IhxTexturePtr RenderTarget;
  ThxVectorRectF ViewPort;
  ThxVectorRectF ViewPortPost;
};

// The pipeline state SaveState takes and RestoreState applies again; the
// maps are copies owned by the state.
class ThxContextState {
 public:
  ThxSamplerStateValue FilterState = tsampv_Linear;
  TMatrix3D WorldMatrix;
  ThxVectorRectF ViewPort;
  ThxVectorRectF ViewPortPost;
  std::map<ThxRenderState, ThxRenderStateValues> RenderStateList;
  std::map<ThxSamplerState, ThxSamplerStateValue> SamplerStateList;
  std::map<ThxTextureStageState, uint32_t> TextureStageStateList;
  // What the stage filter held for every stage code at the save, also for
  // codes not recorded then: a code first set after the save goes back to it.
  std::map<ThxTextureStageState, int32_t> TextureStageValues;
  TAlphaColor TFactorColor = 0;
};
using ThxContextStatePtr = std::unique_ptr<ThxContextState>;

// The pool entries a client keeps alive (see HX.ContextTextureBuffer); any
// thread may use it.
class ThxContextClientList {
 public:
  // Adds Item unless it is already there.
  void AddUnique(const IhxContextTBParentPtr& Item);
  bool Contains(const IhxContextTBParentPtr& Item) const;
  void Clear();
  int Count() const;

 private:
  mutable std::mutex FLock;
  std::vector<IhxContextTBParentPtr> FItems;
};

// ---- Interfaces ----------------------------------------------------------

// Anything a context creates on its device.
class IhxContextResource {
 public:
  virtual ~IhxContextResource() = default;
  // Null once the context is gone.
  virtual IhxContextPtr GetContext() const = 0;
  virtual ThxResourceTypes GetResourceTypes() const = 0;
  virtual ThxResourceFlags GetResourceFlags() const = 0;
  // The device object exists.
  virtual bool GetValid() const = 0;
  // Unique in the process, never 0.
  virtual int64_t GetUniqueID() const = 0;
  virtual void DeviceLost() = 0;
  virtual void DeviceChanged() = 0;
};

class IhxTexture : public virtual IhxContextResource {
 public:
  virtual uint32_t GetWidth() const = 0;
  virtual uint32_t GetHeight() const = 0;
  virtual TPixelFormat GetPixelFormat() const = 0;
  // Null Rect: the whole texture. Null when it cannot be locked; releasing
  // the last reference of the lock unlocks the texture.
  virtual IhxTextureLockPtr LockRect(const TRect* Rect, ThxTextureLockFlags Flags) = 0;
  virtual void UpdateTexture(const void* Bits, int32_t Pitch) = 0;
  virtual void CopyTo(const IhxTexturePtr& DstTexture) = 0;
  virtual void CopyTo(ThxBitmap& Dst) = 0;
  // The image format follows the file's extension.
  virtual void SaveToFile(const std::string& FileName) = 0;
};

// A locked texture; IhxBitmapDataSource hands the locked pixels to a
// ThxBitmapData view.
class IhxTextureLock : public IhxBitmapDataSource {
 public:
  virtual void* GetData() const = 0;
  virtual int32_t GetPitch() const = 0;
  virtual IhxTexturePtr GetTexture() const = 0;
  virtual ThxTextureLockFlags GetFlags() const = 0;
};

class IhxSwapChain : public virtual IhxContextResource {
 public:
  virtual IhxContextHandlePtr GetHandle() const = 0;
  virtual void SetHandle(const IhxContextHandlePtr& Value) = 0;
  virtual uint32_t GetWidth() const = 0;
  virtual uint32_t GetHeight() const = 0;
  virtual uint32_t GetDPI() const = 0;
  virtual bool GetWantFlipMode() const = 0;
  virtual bool GetWantRetraceCheck() const = 0;
  virtual void InitSwapChain(const IhxContextHandlePtr& Handle) = 0;
  virtual void Resize(float Width, float Height, uint32_t DPI) = 0;
  virtual bool Present(bool FastPass) = 0;
};

// A window a swap chain presents to.
class IhxContextHandle {
 public:
  virtual ~IhxContextHandle() = default;
  virtual ThxWindowHandle GetHandle() const = 0;
  // Held without keeping the swap chain alive.
  virtual IhxSwapChainPtr GetSwapChain() const = 0;
  virtual void SetSwapChain(const IhxSwapChainPtr& Value) = 0;
  virtual bool GetIsVisible() const = 0;
  virtual bool GetEnabled() const = 0;
  virtual void SetEnabled(bool Value) = 0;
  virtual void SetVisible(bool Value) = 0;
};

// All four values start zero: auto, false, false, none.
class IhxContextInitParams {
 public:
  virtual ~IhxContextInitParams() = default;
  virtual ThxContextMarshMode GetMarshMode() const = 0;
  virtual void SetMarshMode(ThxContextMarshMode Value) = 0;
  virtual bool GetWantFlipMode() const = 0;
  virtual void SetWantFlipMode(bool Value) = 0;
  virtual bool GetWantRetraceCheck() const = 0;
  virtual void SetWantRetraceCheck(bool Value) = 0;
  virtual IhxContextHandlePtr GetOutputHandle() const = 0;
  virtual void SetOutputHandle(const IhxContextHandlePtr& Value) = 0;
  virtual void Assign(const IhxContextInitParams& Src) = 0;
};

// A GPU program applied in passes while primitives are drawn; its inputs
// are set by name (names compare without letter case). Only what the
// context itself drives is declared here.
class IhxContextFilter {
 public:
  virtual ~IhxContextFilter() = default;
  virtual IhxContextPtr GetContext() const = 0;
  virtual uintptr_t GetHandle() const = 0;
  virtual void SetHandle(uintptr_t Value) = 0;
  virtual IhxContextShaderPtr GetVertexShader() const = 0;
  virtual IhxContextShaderPtr GetPixelShader() const = 0;
  virtual int32_t GetPassCount() const = 0;
  virtual ThxContextFilterType GetFilterType() const = 0;
  virtual bool GetValueExists(const std::string& Index) const = 0;
  virtual IhxTexturePtr GetFilterValuesAsTexture(const std::string& Index) const = 0;
  virtual void SetFilterValuesAsTexture(const std::string& Index, const IhxTexturePtr& Value) = 0;
  virtual TPointF GetFilterValuesAsPoint(const std::string& Index) const = 0;
  virtual void SetFilterValuesAsPoint(const std::string& Index, const TPointF& Value) = 0;
  virtual float GetFilterValuesAsFloat(const std::string& Index) const = 0;
  virtual void SetFilterValuesAsFloat(const std::string& Index, float Value) = 0;
  virtual bool GetFilterValuesAsBoolean(const std::string& Index) const = 0;
  virtual void SetFilterValuesAsBoolean(const std::string& Index, bool Value) = 0;
  virtual TAlphaColor GetFilterValuesAsColor(const std::string& Index) const = 0;
  virtual void SetFilterValuesAsColor(const std::string& Index, TAlphaColor Value) = 0;
  virtual int32_t GetFilterValuesAsInteger(const std::string& Index) const = 0;
  virtual void SetFilterValuesAsInteger(const std::string& Index, int32_t Value) = 0;
  virtual bool BeginPass(int32_t Pass) = 0;
  virtual void EndPass() = 0;
  virtual void UpdateFilterVariables() = 0;
  virtual void ReleaseTextures() = 0;
};

class IhxContextShader {
 public:
  virtual ~IhxContextShader() = default;
  virtual ThxContextShaderType GetShaderType() const = 0;
  virtual TContextShaderKind GetKind() const = 0;
  // The context's handle of the compiled shader; 0 before InitShader.
  virtual uintptr_t GetHandle() const = 0;
  virtual void SetHandle(uintptr_t Value) = 0;
};

// A render context: one device (or a share of another context's), the
// output window's swap chain, the pipeline state and the drawing calls.
// Operations that touch the device run on the thread holding the paint
// lock; device creation and reset run on the main thread.
class IhxContext {
 public:
  virtual ~IhxContext() = default;

  // The context whose device this one uses; null when it owns its device.
  virtual IhxContextPtr GetSharedContext() const = 0;
  virtual ThxContextCaps GetDeviceCaps() const = 0;
  // A device exists.
  virtual bool GetValid() const = 0;
  virtual IhxContextInitParamsPtr GetInitParams() const = 0;
  // Copies the values into the context's own parameters.
  virtual void SetInitParams(const IhxContextInitParamsPtr& Value) = 0;
  // Owned by the context. While the calling thread buffers a frame (below)
  // it gets its own copy; every other thread gets the context's own.
  virtual IhxContextDims* GetDims() const = 0;
  // The calling thread paints a frame of BufferSize: until EndFrameBuffering
  // it sees a copy of the dimensions buffering that rectangle, while the
  // other threads (controllers preparing slides) keep reading the context's
  // own dimensions, untouched. False when a frame is already being buffered.
  virtual bool StartFrameBuffering(const ThxVectorRectF& BufferSize) = 0;
  // Drops the copy; the context's own dimensions are as they were.
  virtual void EndFrameBuffering() = 0;
  // The device is lost or waits for a reset.
  virtual bool GetResetNeeded() const = 0;
  // Refresh rate of the output monitor in Hz.
  virtual uint32_t GetVertRetrace() = 0;
  // Milliseconds per refresh (1000 div the rate; 0 when it is unknown).
  virtual uint32_t GetVertRetractInterval() = 0;
  virtual IhxSwapChainPtr GetMainSwapChain() const = 0;
  virtual void SetMainSwapChain(const IhxSwapChainPtr& Value) = 0;
  virtual IhxSwapChainPtr GetSwapChain() const = 0;
  virtual void SetSwapChain(const IhxSwapChainPtr& Value) = 0;
  virtual IhxTexturePtr GetRenderTarget() const = 0;
  virtual ThxVectorRectF GetViewPort() const = 0;
  virtual void SetViewPort(const ThxVectorRectF& Value) = 0;
  // The scissor rectangle of drawing.
  virtual ThxVectorRectF GetViewPortPost() const = 0;
  virtual void SetViewPortPost(const ThxVectorRectF& Value) = 0;
  // The filter of the running pass; null outside a pass.
  virtual IhxContextFilterPtr GetCurrentFilter() const = 0;
  virtual ThxContextResetEvent GetOnReset() const = 0;
  virtual void SetOnReset(ThxContextResetEvent Value) = 0;
  virtual ThxContextNotifyEvent GetOnDeviceLost() const = 0;
  virtual void SetOnDeviceLost(ThxContextNotifyEvent Value) = 0;
  virtual ThxContextNotifyEvent GetOnDeviceChanged() const = 0;
  virtual void SetOnDeviceChanged(ThxContextNotifyEvent Value) = 0;

  virtual bool InitContext(const IhxContextPtr& SharedContext) = 0;
  virtual bool ResetContext() = 0;
  virtual bool Reset() = 0;
  virtual bool ResetNow() = 0;
  virtual bool ResetLow() = 0;
  virtual bool ResetIfNeeded() = 0;

  virtual IhxSwapChainPtr CreateSwapChain(const IhxContextHandlePtr& Handle, bool WantFlipMode,
                                          bool WantRetraceCheck) = 0;
  // Adjusts a size to what the device can create.
  virtual void TextureDims(uint32_t& Width, uint32_t& Height) = 0;
  virtual IhxTexturePtr CreateTexture2(uint32_t TextureWidth, uint32_t TextureHeight, TPixelFormat PF,
                                       ThxResourceTypes ResourceTypes, const IhxTexturePtr& SharedTexture) = 0;
  // The size comes back as created.
  virtual IhxTexturePtr CreateTexture(uint32_t& TextureWidth, uint32_t& TextureHeight, TPixelFormat PF,
                                      ThxResourceTypes ResourceTypes, const IhxTexturePtr& SharedTexture) = 0;
  // Decodes an image stream; null when it is not an image.
  virtual IhxTexturePtr CreateTexture(TStream& Stream, ThxResourceTypes ResourceTypes,
                                      const IhxTexturePtr& SharedTexture) = 0;
  virtual IhxTexturePtr CreateTexture(ThxBitmap& Source, ThxResourceTypes ResourceTypes,
                                      const IhxTexturePtr& SharedTexture) = 0;
  virtual IhxTexturePtr GetRenderTargetFromBuffer(uint32_t TextureWidth, uint32_t TextureHeight,
                                                  ThxContextClientList& ClientList) = 0;
  virtual IhxTexturePtr GetTextureFromBuffer(uint32_t TextureWidth, uint32_t TextureHeight,
                                             ThxResourceTypes ResourceTypes, ThxContextClientList& ClientList) = 0;
  virtual IhxTexturePtr GetTextureFromBuffer(ThxBitmap& Source, ThxResourceTypes ResourceTypes,
                                             ThxContextClientList& ClientList) = 0;

  virtual void RenderTexture(const IhxTexturePtr& Texture, const ThxVertexBuffer& VerticesList,
                             ThxSamplerStateValue Filter) = 0;
  virtual void RenderTexture(const IhxTexturePtr& Texture, const ThxVectorRectF& PaintRectF,
                             ThxSamplerStateValue Filter) = 0;
  virtual void RenderTexture(const IhxTexturePtr& Texture, const ThxVectorRectF& PaintRect,
                             const ThxVectorRectF& DstRect, bool UseShrinkFilter, bool AlphaOnly, int32_t Mask) = 0;
  virtual void RenderTexture(const IhxTexturePtr& Texture, const ThxVertexBuffer& VerticesList,
                             const ThxVectorRectF& DstRect, bool UseShrinkFilter, bool AlphaOnly, int32_t Mask,
                             int32_t Alpha) = 0;
  virtual void RenderTextureAlphaChannel(const IhxTexturePtr& Texture, const ThxVertexBuffer& VerticesList,
                                         const ThxVectorRectF& DstRect, int32_t Alpha,
                                         ThxVideoAlphaChannelMode AlphaChannelMode) = 0;
  virtual void UpdateTexture(const IhxTexturePtr& Texture, const void* Bits, int32_t Pitch) = 0;
  virtual void CopyTo(const IhxTexturePtr& DstTexture, const ThxBitmapData& SrcBD) = 0;
  virtual void CopyTo(const IhxTexturePtr& DstTexture, const IhxTexturePtr& SrcTexture) = 0;
  virtual void CopyTo(ThxBitmap& Dst, const IhxTexturePtr& SrcTexture) = 0;
  virtual void CopyTo(const IhxTexturePtr& DstTexture, const IhxTexturePtr& SrcTexture, const TRect& SrcRect,
                      const TPoint& DstOrigin) = 0;
  virtual void CopyTo(const IhxTexturePtr& Dst, ThxBitmap& Src) = 0;

  // The default pipeline state.
  virtual void ResetStates() = 0;
  virtual void ResetAllMatrix() = 0;
  virtual void ResetWorldMatrix() = 0;
  // Makes the main swap chain current again.
  virtual void ResetSwapChain() = 0;
  // Resizes the main swap chain.
  virtual void Resize(float Width, float Height, uint32_t DPI) = 0;
  virtual bool TryLockPaint() = 0;
  virtual void LockPaint() = 0;
  virtual void UnLockPaint() = 0;
  virtual ThxContextStatePtr SaveState() = 0;
  // Applies and frees the state; null is ignored.
  virtual void RestoreState(ThxContextStatePtr& State) = 0;
  // False when there is no device or it cannot be reset: skip the frame.
  virtual bool BeginScene() = 0;
  virtual void EndScene() = 0;
  virtual void Clear(TAlphaColor AColor) = 0;
  virtual void Clear(TAlphaColor AColor, const ThxVectorRectF& aRect) = 0;
  // An opaque rectangle in world coordinates.
  virtual void FillRect(TAlphaColor AColor, const ThxVectorRectF& aRect) = 0;
  virtual void BeginBoost() = 0;
  virtual void EndBoost() = 0;
  virtual bool Present(bool FastPass) = 0;
  virtual void EndRenderLoop(bool WantFlush) = 0;
  virtual bool BeginFilterPass(const IhxContextFilterPtr& Filter, int32_t Pass) = 0;
  virtual void EndFilterPass() = 0;
  virtual bool InitShader(const IhxContextShaderPtr& Shader) = 0;
  virtual void FinalizeShader(const IhxContextShaderPtr& Shader) = 0;
  virtual void CommitFilterVariables() = 0;
  virtual void SetShaderVariable(TContextShaderKind Kind, const std::string& Name, int32_t Value) = 0;
  virtual void SetShaderVariable(TContextShaderKind Kind, const std::string& Name, float Value) = 0;
  virtual void SetShaderVariable(TContextShaderKind Kind, const std::string& Name, bool Value) = 0;
  virtual void SetShaderVariableColor(TContextShaderKind Kind, const std::string& Name, TAlphaColor Value) = 0;
  virtual void SetShaderVariable(TContextShaderKind Kind, const std::string& Name, const TMatrix3D& Value) = 0;
  virtual void SetShaderVariable(TContextShaderKind Kind, const std::string& Name, const IhxTexturePtr& Texture) = 0;
  virtual void SetRenderState(ThxRenderState State, ThxRenderStateValues Value) = 0;
  virtual void SetTextureStageState(ThxTextureStageState State, uint32_t Value) = 0;
  virtual void SetTFactorColor(TAlphaColor Color) = 0;
  virtual void SetSamplerState(ThxSamplerState State, ThxSamplerStateValue Value) = 0;
  // Null unbinds.
  virtual void SetTexture(int32_t Stage, const IhxTexturePtr& Texture) = 0;
  virtual void DrawPrimitive(TPrimitivesKind aKind, const ThxVertexBuffer& Vertices) = 0;
  virtual void PaintFrame(float X1, float Y1, float X2, float Y2, TAlphaColor Color, float PenWidth) = 0;
  virtual void PaintLine(float X1, float Y1, float X2, float Y2, TAlphaColor Color, float PenWidth) = 0;
  // The previous target and view ports.
  virtual ThxContextRenderTargetInfo SetRenderTarget(const IhxTexturePtr& Value) = 0;
  virtual void RestoreRenderTarget(const ThxContextRenderTargetInfo& Value) = 0;
  // Returns the previous filter state.
  virtual ThxSamplerStateValue SetFilterState(ThxSamplerStateValue Value) = 0;
  // Both contexts draw on one device.
  virtual bool SameDevice(const IhxContextPtr& Context) const = 0;
};

// ---- Factories -----------------------------------------------------------

// The process-wide create method of render contexts; the backend registers
// it at start-up (the last registration wins).
class ThxContext {
 public:
  ThxContext() = delete;
  static void RegisterDefaultCreateMethod(ThxContextCreateMethod CreateMethod);
  // A new context, not yet initialised. Raises when nothing is registered.
  static IhxContextPtr Create();
};

class ThxContextHandle {
 public:
  ThxContextHandle() = delete;
  static void RegisterDefaultCreateMethod(ThxContextHandleCreateMethod CreateMethod);
  static void RegisterDefaultCreateMethodParent(ThxContextHandleCreateParentMethod CreateMethod);
  static IhxContextHandlePtr Create(ThxWindowHandle Handle);
  static IhxContextHandlePtr Create(void* Parent, const TRectF& aRect);
};

extern const char* const kNoDefaultContextMessage;
extern const char* const kNoDefaultContextHandleMessage;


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
