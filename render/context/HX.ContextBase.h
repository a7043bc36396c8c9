// The API-neutral render context and the base classes of what it creates.
//
// ThxContextBase implements every operation of IhxContext that does not
// depend on a graphics API: it owns the dimensions and init parameters,
// caches the render, sampler and texture-stage state it was told, keeps the
// paint lock and the list of device resources, runs the device reset
// protocol (always on the main thread; a worker's request is carried there
// through the message handler) and tells every resource when the device is
// lost and when it is back. Everything that touches a device goes through
// the protected operations ending in Low (and a few others) that a backend
// overrides; the software device is one such backend.
//
// ThxContextResource, ThxTexture, ThxTextureLock and ThxSwapChain are the
// bases of a backend's resources: a process-wide unique id, a weak link to
// the context, what was asked for and what was obtained, and the two device
// notifications. A volatile resource drops its device object when the
// device is lost; a swap chain re-creates its own lazily when it is next
// made current.
//
// Locks: the paint lock, then the monitor (the resource list's lock); both
// come after a renderer's render lock (the whole order is written in
// ZV.ShowController.h). OnReset is raised outside the monitor, since its
// handler pauses the paint thread and takes the render lock; ResetLow, and
// with it OnDeviceLost and OnDeviceChanged, runs under the monitor and is
// reached from that handler with the render lock already held.
//
// Two obligations of a backend follow from C++ destruction order: a
// backend context calls DestroyContext first thing in its destructor, and a
// backend resource calls DetachAndFree first thing in its destructor, so
// that the device objects are freed while the backend parts still exist.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "HX.Context.h"
#include "HX.MsgHandler.h"
#include "HX.Sync.h"

namespace zv {

class ThxContextBase;
class ThxContextResource;
class ThxContextTextureBuffer;

// ---- Atomic exchange of shared references -----------------------------------

// A reference field other threads may read at any time. Exchange puts the
// new value in (its reference is taken first) and hands back the old one,
// released by the caller after the swap. A leaf lock of its own guards the
// field rather than std::atomic<std::shared_ptr>, whose internal lock bit
// ThreadSanitizer cannot see; nothing is released or called under it.
template <class T>
class ThxAtomicRef {
 public:
  ThxAtomicRef() = default;
  ThxAtomicRef(const ThxAtomicRef&) = delete;
  ThxAtomicRef& operator=(const ThxAtomicRef&) = delete;

  std::shared_ptr<T> load() const {
    std::lock_guard guard(FLock);
    return FValue;
  }
  std::shared_ptr<T> exchange(std::shared_ptr<T> Value) {
    std::lock_guard guard(FLock);
    FValue.swap(Value);
    return Value;
  }

 private:
  mutable std::mutex FLock;
  std::shared_ptr<T> FValue;
};

IhxTexturePtr ExchangeTexture(ThxAtomicRef<IhxTexture>& Field, IhxTexturePtr Value);
IhxContextPtr ExchangeContext(ThxAtomicRef<IhxContext>& Field, IhxContextPtr Value);
IhxSwapChainPtr ExchangeSwapChain(ThxAtomicRef<IhxSwapChain>& Field, IhxSwapChainPtr Value);

// ---- Device-object handle tables -------------------------------------------------

// A backend's table of compiled shaders by handle: slot 0 is a placeholder,
// so that handle 0 means none; the first free slot is reused, else the
// item goes at the end. Returns its handle.
template <class T>
uintptr_t AddHandleSlot(std::vector<T>& Table, T Item) {
  if (Table.empty()) Table.emplace_back();
  for (size_t i = 1; i < Table.size(); ++i)
    if (!Table[i]) {
      Table[i] = std::move(Item);
      return i;
    }
  Table.push_back(std::move(Item));
  return Table.size() - 1;
}

// The rectangle of a post view port (the scissor of drawing), its corners
// in order; false when the view port is empty (no scissor).
bool ScissorOfViewPortPost(const ThxVectorRectF& Post, TRect& Rect);

// ---- Process-wide switches --------------------------------------------------

// Written by the main window from the inverted computer setting
// "Disable_Shrink_Filter"; true by default.
bool ShrinkFilterEnabled();
void SetShrinkFilterEnabled(bool Value);

// The creators of the two built-in filters a context makes for itself, set
// by the filter units at start-up. Each returns null when the filter cannot
// be initialised for the context. Until they are registered a context has
// neither filter: it draws without shrinking and records texture-stage
// values without a filter to emulate them. Registering a shrink creator
// gives shrinking a new chance after an earlier failure.
using ThxContextFilterCreateMethod = std::function<IhxContextFilterPtr(const IhxContextPtr& Context)>;
void RegisterContextFilterCreateMethods(ThxContextFilterCreateMethod Shrink,
                                        ThxContextFilterCreateMethod TextureStage);

// ---- Init parameters --------------------------------------------------------

class ThxContextInitParams : public IhxContextInitParams {
 public:
  ThxContextMarshMode GetMarshMode() const override;
  void SetMarshMode(ThxContextMarshMode Value) override;
  bool GetWantFlipMode() const override;
  void SetWantFlipMode(bool Value) override;
  bool GetWantRetraceCheck() const override;
  void SetWantRetraceCheck(bool Value) override;
  IhxContextHandlePtr GetOutputHandle() const override;
  void SetOutputHandle(const IhxContextHandlePtr& Value) override;
  void Assign(const IhxContextInitParams& Src) override;

 private:
  mutable std::mutex FLock;
  ThxContextMarshMode FMarshMode = dxmmAuto;
  bool FWantFlipMode = false;
  bool FWantRetraceCheck = false;
  IhxContextHandlePtr FOutputHandle;
};

// ---- Resource list -----------------------------------------------------------

// The resources of one context, not owned. Its monitor is the context's
// monitor lock; a resource keeps the list alive while it may still have to
// take itself out, so that a context and its resources can go in either
// order and from different threads.
class ThxContextResourceList {
 public:
  std::recursive_mutex& Monitor() { return FMonitor; }
  // The three below expect the monitor held.
  void Add(ThxContextResource* Item) { FItems.push_back(Item); }
  // Removes the first occurrence.
  void Remove(ThxContextResource* Item);
  int Count() const { return int(FItems.size()); }
  // An index at or beyond the count raises "Argument out of range".
  ThxContextResource* Get(int Index) const;
  void Put(int Index, ThxContextResource* Item);
  // Takes every item out (for the context's destruction).
  std::vector<ThxContextResource*> Detach();

 private:
  std::recursive_mutex FMonitor;
  std::vector<ThxContextResource*> FItems;
};
using ThxContextResourceListPtr = std::shared_ptr<ThxContextResourceList>;

// ---- Resources ------------------------------------------------------------

// Made with std::make_shared (the resource hands out references to itself).
class ThxContextResource : public virtual IhxContextResource,
                           public std::enable_shared_from_this<ThxContextResource> {
 public:
  ThxContextResource();
  ~ThxContextResource() override;
  ThxContextResource(const ThxContextResource&) = delete;
  ThxContextResource& operator=(const ThxContextResource&) = delete;

  IhxContextPtr GetContext() const override;
  // Leaves the old context's resource list and joins the new one's.
  void SetContext(const IhxContextPtr& Value);
  ThxResourceTypes GetResourceTypes() const override { return FResourceTypes; }
  void SetResourceTypes(ThxResourceTypes Value) { FResourceTypes = Value; }
  ThxResourceFlags GetResourceFlags() const override { return FResourceFlags; }
  bool GetValid() const override { return IsDeviceObjectValid(); }
  int64_t GetUniqueID() const override { return FUniqueID; }
  // Volatile resources free their device object.
  void DeviceLost() override;
  // Volatile resources re-create theirs (nothing in the base).
  void DeviceChanged() override;

  virtual void FreeDeviceObject() = 0;
  virtual void RecreateDeviceObject() {}
  virtual bool IsDeviceObjectValid() const = 0;

  // Called by a context going away: the device object is freed by the
  // context, the link cleared here.
  void ContextDestroyed();

 protected:
  // The first step of a backend resource's destructor.
  void DetachAndFree();
  // The context as the base class; null when detached or of another kind.
  std::shared_ptr<ThxContextBase> BaseContext() const;

  ThxResourceTypes FResourceTypes;
  ThxResourceFlags FResourceFlags;

 private:
  void Detach();

  mutable std::mutex FLinkLock;  // guards the two links
  std::weak_ptr<IhxContext> FContext;
  ThxContextResourceListPtr FList;
  const int64_t FUniqueID;
};

class ThxTexture : public ThxContextResource, public IhxTexture {
 public:
  uint32_t GetWidth() const override { return FWidth; }
  uint32_t GetHeight() const override { return FHeight; }
  TPixelFormat GetPixelFormat() const override { return FPixelFormat; }
  // Set by the context that creates the texture: the size and format as
  // created.
  void SetCreated(uint32_t Width, uint32_t Height, TPixelFormat PixelFormat);

  IhxTextureLockPtr LockRect(const TRect* Rect, ThxTextureLockFlags Flags) override;
  void UpdateTexture(const void* Bits, int32_t Pitch) override;
  void CopyTo(const IhxTexturePtr& DstTexture) override;
  void CopyTo(ThxBitmap& Dst) override;
  void SaveToFile(const std::string& FileName) override;

  // Forward to the context's LockRectLow and UnlockRectLow.
  virtual IhxTextureLockPtr LockRectLow(const TRect* Rect, ThxTextureLockFlags Flags);
  virtual void UnlockLow(IhxTextureLock& Lock);

 protected:
  IhxTexturePtr Self();

  uint32_t FWidth = 0;
  uint32_t FHeight = 0;
  TPixelFormat FPixelFormat = TPixelFormat::None;
};

// Releasing the last reference unlocks the texture exactly once.
class ThxTextureLock : public IhxTextureLock {
 public:
  ~ThxTextureLock() override;
  void GetBitmapDataInfo(void*& Data, int32_t& Pitch, TPixelFormat& PixelFormat, int32_t& Height,
                         int32_t& Width) override;
  IhxTexturePtr GetTexture() const override { return FTexture; }
  ThxTextureLockFlags GetFlags() const override { return FFlags; }
  // Set by the texture that hands the lock out.
  void SetTexture(IhxTexturePtr Texture, ThxTextureLockFlags Flags);

 protected:
  IhxTexturePtr FTexture;
  ThxTextureLockFlags FFlags;
};

class ThxSwapChain : public ThxContextResource, public IhxSwapChain {
 public:
  ~ThxSwapChain() override;

  IhxContextHandlePtr GetHandle() const override;
  void SetHandle(const IhxContextHandlePtr& Value) override;
  uint32_t GetWidth() const override;
  uint32_t GetHeight() const override;
  uint32_t GetDPI() const override;
  bool GetWantFlipMode() const override { return FWantFlipMode; }
  bool GetWantRetraceCheck() const override { return FWantRetraceCheck; }
  // Written by the context that creates the swap chain.
  void SetWishes(bool WantFlipMode, bool WantRetraceCheck);
  void InitSwapChain(const IhxContextHandlePtr& Handle) override;
  // Remembers a new size (rounded) and DPI for the next activation.
  void Resize(float Width, float Height, uint32_t DPI) override;
  bool Present(bool FastPass) override;
  // Re-creates the chain when it has none or a resize is pending, and on
  // Force hands its size to the dimensions and binds its back buffer.
  void Activate(bool Force);
  void RecreateDeviceObject() override;

  virtual void BeforeReinit() {}
  virtual void BindBackBuffer() {}
  virtual void CreateChain(const IhxContextHandlePtr& Handle) = 0;
  virtual bool PresentChain(bool FastPass) = 0;

 protected:
  bool WantResize() const { return FWantResize; }

  mutable std::recursive_mutex FLock;  // the swap chain's own lock
  IhxContextHandlePtr FHandle;
  bool FWantFlipMode = false;
  bool FWantRetraceCheck = false;
  bool FWantResize = false;
  uint32_t FWidth = 0;
  uint32_t FHeight = 0;
  uint32_t FDPI = 0;
};

// ---- The context ------------------------------------------------------------

// Made with std::make_shared by a backend's create method.
class ThxContextBase : public IhxContext, public std::enable_shared_from_this<ThxContextBase> {
 public:
  static constexpr int kResetAttempts = 200;
  static constexpr int kResetSettleChecks = 10;
  static constexpr uint32_t kResetSleepMs = 10;

  ThxContextBase();
  ~ThxContextBase() override;
  ThxContextBase(const ThxContextBase&) = delete;
  ThxContextBase& operator=(const ThxContextBase&) = delete;

  IhxContextPtr GetSharedContext() const override;
  ThxContextCaps GetDeviceCaps() const override;
  bool GetValid() const override { return FValid; }
  IhxContextInitParamsPtr GetInitParams() const override { return FInitParams; }
  void SetInitParams(const IhxContextInitParamsPtr& Value) override;
  IhxContextDims* GetDims() const override {
    if (FFrameDimsThread.load(std::memory_order_acquire) == std::this_thread::get_id()) return FFrameDims.get();
    return FDims.get();
  }
  bool StartFrameBuffering(const ThxVectorRectF& BufferSize) override;
  void EndFrameBuffering() override;
  bool GetResetNeeded() const override { return IsResetNeeded(); }
  uint32_t GetVertRetrace() override { return GetVertRetraceLow(); }
  uint32_t GetVertRetractInterval() override;
  IhxSwapChainPtr GetMainSwapChain() const override { return FMainSwapChain.load(); }
  void SetMainSwapChain(const IhxSwapChainPtr& Value) override;
  IhxSwapChainPtr GetSwapChain() const override { return FSwapChain.load(); }
  void SetSwapChain(const IhxSwapChainPtr& Value) override;
  IhxTexturePtr GetRenderTarget() const override { return FRenderTarget.load(); }
  ThxVectorRectF GetViewPort() const override;
  void SetViewPort(const ThxVectorRectF& Value) override;
  ThxVectorRectF GetViewPortPost() const override;
  void SetViewPortPost(const ThxVectorRectF& Value) override;
  IhxContextFilterPtr GetCurrentFilter() const override { return FCurrentFilter; }
  ThxContextResetEvent GetOnReset() const override;
  void SetOnReset(ThxContextResetEvent Value) override;
  ThxContextNotifyEvent GetOnDeviceLost() const override;
  void SetOnDeviceLost(ThxContextNotifyEvent Value) override;
  ThxContextNotifyEvent GetOnDeviceChanged() const override;
  void SetOnDeviceChanged(ThxContextNotifyEvent Value) override;

  bool InitContext(const IhxContextPtr& SharedContext) override;
  bool ResetContext() override;
  bool Reset() override;
  bool ResetNow() override;
  bool ResetLow() override;
  bool ResetIfNeeded() override;

  // Handle must not be null.
  IhxSwapChainPtr CreateSwapChain(const IhxContextHandlePtr& Handle, bool WantFlipMode,
                                  bool WantRetraceCheck) override;
  void TextureDims(uint32_t& Width, uint32_t& Height) override {}
  IhxTexturePtr CreateTexture2(uint32_t TextureWidth, uint32_t TextureHeight, TPixelFormat PF,
                               ThxResourceTypes ResourceTypes, const IhxTexturePtr& SharedTexture) override;
  IhxTexturePtr CreateTexture(uint32_t& TextureWidth, uint32_t& TextureHeight, TPixelFormat PF,
                              ThxResourceTypes ResourceTypes, const IhxTexturePtr& SharedTexture) override;
  IhxTexturePtr CreateTexture(TStream& Stream, ThxResourceTypes ResourceTypes,
                              const IhxTexturePtr& SharedTexture) override;
  IhxTexturePtr CreateTexture(ThxBitmap& Source, ThxResourceTypes ResourceTypes,
                              const IhxTexturePtr& SharedTexture) override;
  IhxTexturePtr GetRenderTargetFromBuffer(uint32_t TextureWidth, uint32_t TextureHeight,
                                          ThxContextClientList& ClientList) override;
  IhxTexturePtr GetTextureFromBuffer(uint32_t TextureWidth, uint32_t TextureHeight, ThxResourceTypes ResourceTypes,
                                     ThxContextClientList& ClientList) override;
  IhxTexturePtr GetTextureFromBuffer(ThxBitmap& Source, ThxResourceTypes ResourceTypes,
                                     ThxContextClientList& ClientList) override;

  void RenderTexture(const IhxTexturePtr& Texture, const ThxVertexBuffer& VerticesList,
                     ThxSamplerStateValue Filter) override;
  void RenderTexture(const IhxTexturePtr& Texture, const ThxVectorRectF& PaintRectF,
                     ThxSamplerStateValue Filter) override;
  void RenderTexture(const IhxTexturePtr& Texture, const ThxVectorRectF& PaintRect, const ThxVectorRectF& DstRect,
                     bool UseShrinkFilter, bool AlphaOnly, int32_t Mask) override;
  void RenderTexture(const IhxTexturePtr& Texture, const ThxVertexBuffer& VerticesList, const ThxVectorRectF& DstRect,
                     bool UseShrinkFilter, bool AlphaOnly, int32_t Mask, int32_t Alpha) override;
  // Draws nothing in the base.
  void RenderTextureAlphaChannel(const IhxTexturePtr& Texture, const ThxVertexBuffer& VerticesList,
                                 const ThxVectorRectF& DstRect, int32_t Alpha,
                                 ThxVideoAlphaChannelMode AlphaChannelMode) override {}
  void UpdateTexture(const IhxTexturePtr& Texture, const void* Bits, int32_t Pitch) override;
  void CopyTo(const IhxTexturePtr& DstTexture, const ThxBitmapData& SrcBD) override;
  void CopyTo(const IhxTexturePtr& DstTexture, const IhxTexturePtr& SrcTexture) override;
  void CopyTo(ThxBitmap& Dst, const IhxTexturePtr& SrcTexture) override;
  // No effect in the base.
  void CopyTo(const IhxTexturePtr& DstTexture, const IhxTexturePtr& SrcTexture, const TRect& SrcRect,
              const TPoint& DstOrigin) override {}
  void CopyTo(const IhxTexturePtr& Dst, ThxBitmap& Src) override;

  void ResetStates() override;
  void ResetAllMatrix() override;
  void ResetWorldMatrix() override;
  void ResetSwapChain() override;
  void Resize(float Width, float Height, uint32_t DPI) override;
  bool TryLockPaint() override;
  void LockPaint() override;
  void UnLockPaint() override;
  ThxContextStatePtr SaveState() override;
  void RestoreState(ThxContextStatePtr& State) override;
  bool BeginScene() override;
  void EndScene() override { EndSceneLow(); }
  void Clear(TAlphaColor AColor) override { ClearLow(AColor); }
  void Clear(TAlphaColor AColor, const ThxVectorRectF& aRect) override { ClearRectLow(AColor, aRect); }
  void FillRect(TAlphaColor AColor, const ThxVectorRectF& aRect) override;
  void BeginBoost() override;
  void EndBoost() override;
  bool Present(bool FastPass) override;
  void EndRenderLoop(bool WantFlush) override { EndRenderLoopLow(WantFlush); }
  bool BeginFilterPass(const IhxContextFilterPtr& Filter, int32_t Pass) override;
  void EndFilterPass() override;
  bool InitShader(const IhxContextShaderPtr& Shader) override { return InitShaderLow(Shader); }
  void FinalizeShader(const IhxContextShaderPtr& Shader) override { FinalizeShaderLow(Shader); }
  void CommitFilterVariables() override;
  void SetShaderVariable(TContextShaderKind Kind, const std::string& Name, int32_t Value) override;
  void SetShaderVariable(TContextShaderKind Kind, const std::string& Name, float Value) override;
  void SetShaderVariable(TContextShaderKind Kind, const std::string& Name, bool Value) override;
  void SetShaderVariableColor(TContextShaderKind Kind, const std::string& Name, TAlphaColor Value) override;
  void SetShaderVariable(TContextShaderKind Kind, const std::string& Name, const TMatrix3D& Value) override;
  void SetShaderVariable(TContextShaderKind Kind, const std::string& Name, const IhxTexturePtr& Texture) override;
  void SetRenderState(ThxRenderState State, ThxRenderStateValues Value) override;
  void SetTextureStageState(ThxTextureStageState State, uint32_t Value) override;
  void SetTFactorColor(TAlphaColor Color) override;
  void SetSamplerState(ThxSamplerState State, ThxSamplerStateValue Value) override;
  void SetTexture(int32_t Stage, const IhxTexturePtr& Texture) override { SetTextureLow(Stage, Texture); }
  void DrawPrimitive(TPrimitivesKind aKind, const ThxVertexBuffer& Vertices) override;
  void PaintFrame(float X1, float Y1, float X2, float Y2, TAlphaColor Color, float PenWidth) override {
    PaintFrameLow(X1, Y1, X2, Y2, Color, PenWidth);
  }
  void PaintLine(float X1, float Y1, float X2, float Y2, TAlphaColor Color, float PenWidth) override {
    PaintLineLow(X1, Y1, X2, Y2, Color, PenWidth);
  }
  ThxContextRenderTargetInfo SetRenderTarget(const IhxTexturePtr& Value) override;
  void RestoreRenderTarget(const ThxContextRenderTargetInfo& Value) override;
  ThxSamplerStateValue SetFilterState(ThxSamplerStateValue Value) override;
  bool SameDevice(const IhxContextPtr& Context) const override;

  // The switch itself: RenderTargetChanging when the target differs, then
  // the new target, then RenderTargetChanged. A swap chain binding its back
  // buffer calls it.
  void SwitchRenderTarget(const IhxTexturePtr& Value);

  // The resource list (for the resources' registration).
  const ThxContextResourceListPtr& Resources() const { return FResources; }
  // The last values set through the public setters.
  std::map<ThxRenderState, ThxRenderStateValues> RenderStates() const;
  std::map<ThxSamplerState, ThxSamplerStateValue> SamplerStates() const;
  std::map<ThxTextureStageState, uint32_t> TextureStageStates() const;
  ThxSamplerStateValue FilterState() const { return FFilterState; }
  IhxContextFilterPtr ShrinkFilter() const { return FShrinkFilter; }
  IhxContextFilterPtr TextStageFilter() const { return FTextStageFilter; }
  ThxContextTextureBuffer& TextureBuffer() { return *FTextureBuffer; }
  ThxContextTextureBuffer& RTTextureBuffer() { return *FRTTextureBuffer; }

  // Resource fan-out; public so that a backend's device code and tests
  // can run it.
  virtual void DeviceLost();
  virtual void DeviceChanged();

 protected:
  virtual bool InitDevice(bool ForceNew, const IhxContextPtr& SharedContext) = 0;
  virtual void FreeDevice() = 0;
  virtual bool IsResetNeeded() const = 0;
  virtual void ResetDeviceStates() = 0;
  // The device's render and sampler states back to the values it starts
  // with (RestoreState, for a state first set after the save). A backend
  // that cannot leaves such a state as it is.
  virtual void DeviceStatesToDefaults() {}
  virtual void RenderTargetChanging() {}
  virtual void RenderTargetChanged() {}
  virtual void PaintLocked() {}
  virtual void PaintUnlocked() {}
  virtual bool BeginSceneLow() { return true; }
  virtual void EndSceneLow() {}
  virtual void ClearLow(TAlphaColor Color) = 0;
  virtual void ClearRectLow(TAlphaColor Color, const ThxVectorRectF& Rect) = 0;
  virtual void BoostStarted() {}
  virtual void BoostEnded() {}
  virtual bool PresentLow(bool FastPass) = 0;
  virtual void EndRenderLoopLow(bool WantFlush) {}
  virtual void CreateFilters();
  virtual void FreeFilters();
  virtual bool BeginFilterPassLow(int32_t Pass) = 0;
  virtual void EndFilterPassLow() = 0;
  virtual bool InitShaderLow(const IhxContextShaderPtr& Shader) = 0;
  virtual void FinalizeShaderLow(const IhxContextShaderPtr& Shader) = 0;
  virtual void SetShadersLow(const IhxContextShaderPtr& VertexShader, const IhxContextShaderPtr& PixelShader) = 0;
  virtual void CommitFilterVariablesLow() {}
  virtual void SetShaderVariableLow(TContextShaderKind Kind, const std::string& Name, int32_t Value) = 0;
  virtual void SetShaderVariableLow(TContextShaderKind Kind, const std::string& Name, float Value) = 0;
  virtual void SetShaderVariableLow(TContextShaderKind Kind, const std::string& Name, bool Value) = 0;
  virtual void SetShaderVariableColorLow(TContextShaderKind Kind, const std::string& Name, TAlphaColor Value) = 0;
  virtual void SetShaderVariableLow(TContextShaderKind Kind, const std::string& Name, const TMatrix3D& Value) = 0;
  virtual void SetShaderVariableLow(TContextShaderKind Kind, const std::string& Name,
                                    const IhxTexturePtr& Texture) = 0;
  virtual void SetRenderStateLow(ThxRenderState State, ThxRenderStateValues Value) = 0;
  virtual void SetSamplerStateLow(ThxSamplerState State, ThxSamplerStateValue Value) = 0;
  virtual void SetTextureLow(int32_t Stage, const IhxTexturePtr& Texture) = 0;
  virtual void DrawPrimitiveLow(TPrimitivesKind Kind, const ThxVertexBuffer& Vertices) = 0;
  virtual void PaintFrameLow(float X1, float Y1, float X2, float Y2, TAlphaColor Color, float PenWidth) = 0;
  virtual void PaintLineLow(float X1, float Y1, float X2, float Y2, TAlphaColor Color, float PenWidth) = 0;
  // DrawPrimitive brackets a draw without filter with these; the second
  // runs only when the first answered true.
  virtual bool BeginDefaultDraw() { return false; }
  virtual void EndDefaultDraw() {}
  virtual IhxSwapChainPtr CreateSwapChainLow(const IhxContextHandlePtr& Handle) = 0;
  virtual IhxTexturePtr CreateTextureLow(uint32_t& Width, uint32_t& Height, ThxResourceTypes ResourceTypes,
                                         const IhxTexturePtr& SharedTexture, TPixelFormat& PF) = 0;

 public:
  // Reached by the textures (ThxTexture::LockRectLow and UnlockLow).
  virtual IhxTextureLockPtr LockRectLow(const IhxTexturePtr& Texture, const TRect* Rect,
                                        ThxTextureLockFlags Flags) = 0;
  virtual void UnlockRectLow(IhxTextureLock& Lock) = 0;

 protected:
  virtual uint32_t GetVertRetraceLow() = 0;
  virtual void ProjMatrixChanged() {}
  virtual void ViewMatrixChanged() {}
  virtual void WorldMatrixChanged() {}

  // The first step of a backend's destructor: resources detached and their
  // device objects freed, pools freed, filters, swap chains and device
  // released. Runs once.
  void DestroyContext();
  // Filters, swap chains and the device (before a new device, and at the
  // end).
  void FreeContext();
  std::recursive_mutex& Monitor() const { return FResources->Monitor(); }
  IhxContextPtr Self() { return shared_from_this(); }

  // The device's capabilities change on a reset while other threads make
  // textures and ask for them: they are read and written under a lock.
  void SetDeviceCap(ThxContextCap Cap, bool Value);
  bool HasDeviceCap(ThxContextCap Cap) const;
  std::atomic<bool> FValid{false};

 private:
  mutable std::mutex FDeviceCapsLock;
  ThxContextCaps FDeviceCaps;
  // The steps InitContext and ResetContext share once a device exists.
  void SetUpDevice();
  // Filters, swap chains and the device; the shared context stays.
  void ReleaseDevice();
  // SetUpDevice; when it raises (no output window, say) the device is freed
  // and the context left invalid before the exception goes on.
  void SetUpDeviceOrFree();
  // Draws triangles with the texture bound to stage 0, then unbinds it
  // (also when the draw fails).
  void DrawBoundTexture(const ThxVertexBuffer& Vertices);
  void QueueResetOnMainThread();
  // The listed resources that are still alive, in list order.
  std::vector<std::shared_ptr<ThxContextResource>> LiveResources() const;

  bool FWantReset = false;
  IhxMsgHandlePtr FMsgHandle;
  std::unique_ptr<IhxContextDims> FDims;
  // The buffering thread's copy of FDims (kept between frames); only that
  // thread reads or writes it, and only while FFrameDimsThread names it.
  std::unique_ptr<IhxContextDims> FFrameDims;
  std::atomic<std::thread::id> FFrameDimsThread{};
  IhxContextInitParamsPtr FInitParams;
  int FBoostCount = 0;
  ThxAtomicRef<IhxContext> FSharedContext;
  mutable std::mutex FStateLock;  // guards the three maps
  std::map<ThxRenderState, ThxRenderStateValues> FRenderStateList;
  std::map<ThxSamplerState, ThxSamplerStateValue> FSamplerStateList;
  std::map<ThxTextureStageState, uint32_t> FTextureStageStateList;
  TAlphaColor FTFactorColor = 0;
  ThxAtomicRef<IhxSwapChain> FMainSwapChain;
  ThxAtomicRef<IhxSwapChain> FSwapChain;
  ThxAtomicRef<IhxTexture> FRenderTarget;
  mutable std::mutex FEventLock;  // guards the three events
  ThxContextResetEvent FOnReset;
  ThxContextNotifyEvent FOnDeviceLost;
  ThxContextNotifyEvent FOnDeviceChanged;
  ThxContextResourceListPtr FResources;
  ThxCriticalSection FLockPaint;
  IhxContextFilterPtr FCurrentFilter;
  int32_t FFilterPass = -1;
  IhxContextFilterPtr FShrinkFilter;
  IhxContextFilterPtr FTextStageFilter;
  ThxSamplerStateValue FFilterState = tsampv_Linear;
  std::unique_ptr<ThxContextTextureBuffer> FRTTextureBuffer;
  std::unique_ptr<ThxContextTextureBuffer> FTextureBuffer;
  bool FDestroyed = false;
};

}  // namespace zv
