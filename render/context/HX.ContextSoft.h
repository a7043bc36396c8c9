// The software render device: ThxContextSoft implements the device side of
// the render context in plain memory, with no GPU. It is the reference
// backend that golden pictures are made from.
//
// What each device notion means here:
//  - a texture, a render target and an off-screen surface are blocks of
//    memory (ThxSoftSurface) of one pixel format, premultiplied BGRA by
//    default, each with its own lock: a surface locked once cannot be locked
//    again until it is unlocked;
//  - "device memory" is what a device loss takes: render targets and swap
//    chains are volatile and lose their memory with the device; plain
//    textures are managed (they keep their pixels); off-screen surfaces are
//    system memory;
//  - a render target that is not lockable is locked through a system-memory
//    copy, read back unless the lock discards, written back unless it only
//    reads;
//  - copies between surfaces are memory copies (converting formats where
//    they differ); a copy out of bounds fails and falls back as a device
//    copy would;
//  - the capability rules (power-of-two and square textures, shared
//    handles, the largest texture side: 16384 pixels) come from an injectable ThxSoftDeviceCaps, so that the sizing
//    rules stay testable; the default device has none of them, and on Linux
//    there are no shared handles;
//  - the device is never lost by itself; SimulateDeviceLoss makes it lost,
//    so that the reset protocol runs as it would after a real loss;
//  - the device's own swap chain is a 1 x 1 back buffer that is never shown;
//    every output window gets a swap chain of its own (ThxSwapChainSoft)
//    that presents through the platform's window presenter;
//  - waiting for the vertical retrace becomes timer pacing at the monitor's
//    rate (0 Hz counts as 60): a present waits until one refresh period has
//    passed since the previous one.
//
// The four process-wide switches read from marker files at start-up
// ("debugging", "disable_flip_mode", "disable_dwm_flush",
// "disable_thread_boost") keep their meaning and their log lines.
// Composition means that a compositor runs on the display.
//
// Drawing goes through the rasteriser of HX.SoftRaster (its header states
// the pixel-centre rule): the render and sampler states are kept as the
// rasteriser's blend and sampler state, the post view port is the scissor,
// and a filter pass supplies the fragment program (SetSoftProgram);
// without one the default program draws.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HX.ContextBase.h"
#include "HX.ContextSoftGL.h"
#include "HX.SoftKernels.h"
#include "HX.SoftRaster.h"
#include "HX.ThreadBoost.h"
#include "Platform.WindowPresent.h"

namespace zv {

// ---- Switches, capabilities, presentation parameters ------------------------

struct ThxSoftContextSwitches {
  bool Debugging = false;
  bool DisableFlipMode = false;
  bool DisableDWMFlush = false;
  bool DisableThreadBoost = false;
  bool Any() const { return Debugging || DisableFlipMode || DisableDWMFlush || DisableThreadBoost; }
};

// The switches of the marker files present in Folder.
ThxSoftContextSwitches ReadSoftContextSwitches(const std::string& Folder);
ThxSoftContextSwitches SoftContextSwitches();
void SetSoftContextSwitches(const ThxSoftContextSwitches& Value);

// Where the debug lines of the device go (standard error by default).
using ThxSoftDebugLog = std::function<void(const std::string& Line)>;
void SetSoftContextDebugLog(ThxSoftDebugLog Log);
void SoftContextDebugLine(const std::string& Line);

// The capabilities a device reports.
struct ThxSoftDeviceCaps {
  bool PowerOfTwoOnly = false;
  // Non-power-of-two sizes are allowed with conditions (this lifts the
  // power-of-two rule).
  bool NonPowerOfTwoConditional = false;
  bool SquareOnly = false;
  bool SharedHandles = false;
  // The largest side of a texture, render target or off-screen surface, as
  // a Direct3D 9 device reports it; larger ones are refused, so that no
  // row pitch or pixel count can overflow.
  uint32_t MaxTextureSize = 16384;
};

// The device format code of a pixel format (0: unknown, not creatable), and
// back (an unknown code gives None).
uint32_t SoftDeviceFormat(TPixelFormat PF);
TPixelFormat SoftPixelFormat(uint32_t DeviceFormat);

struct ThxPresentParamsEx {
  int32_t MonitorNum = 0;
  TRect WindowRect;
  struct {
    uint32_t Width = 0, Height = 0, RefreshRate = 0, Format = 0;
  } DisplayMode;
  bool FlipModeEnabled = false;
  bool DWMEnabled = false;
  bool UseDWMRetrace = false;
  uint32_t VertRetrace = 0;
  uint32_t VertRetraceInterval = 0;
  bool WantThreadBoost = false;
};

// The presentation parameters of a context's output window, and the
// adapter (monitor index) of its output with its desktop rectangle: the
// rules every device of this system follows.
ThxPresentParamsEx ComputeContextPresentParams(const IhxContext& Context, ThxWindowHandle Window, bool FlipWanted);
int32_t FindContextAdapter(const IhxContext& Context, ThxWindowHandle Window, TRect& Rect);

// The four sides of a frame as lines that do not overlap (so that a
// translucent frame has even corners): the top and bottom sides reach over
// the corners, the left and right sides run between them.
void FrameSides(float X1, float Y1, float X2, float Y2, float PenWidth,
                const std::function<void(float, float, float, float)>& Line);

// ---- Surfaces and textures ------------------------------------------------------

// Pixel memory that starts out zero without being written: a new surface
// takes the system's zeroed pages as they are first touched (by the rows
// of its first draw, on the worker threads) instead of one pass of zeros
// on the thread that made it.
template <class T>
struct ThxZeroedAllocator {
  using value_type = T;
  ThxZeroedAllocator() = default;
  template <class U>
  ThxZeroedAllocator(const ThxZeroedAllocator<U>&) {}
  T* allocate(size_t n) {
    if (void* p = std::calloc(n, sizeof(T))) return static_cast<T*>(p);
    throw std::bad_alloc();
  }
  void deallocate(T* p, size_t) { std::free(p); }
  // Elements made without a value keep the zeros calloc gave.
  template <class U>
  void construct(U* p) {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }
  template <class U>
  bool operator==(const ThxZeroedAllocator<U>&) const { return true; }
};
using ThxSoftPixels = std::vector<uint8_t, ThxZeroedAllocator<uint8_t>>;

// One block of pixel memory. Pitch is positive (top line first).
//
// A clear of a whole BGRA (or BGRX) surface is kept as a colour and not
// written at once (ClearPending): a draw that then covers the surface
// writes it with its own rows, so that a clear and the picture drawn over
// it cost one pass over the memory instead of two. Whatever reads or
// changes part of the pixels settles the clear first; Surface() of a
// texture and BackBuffer() of a swap chain hand out settled surfaces.
struct ThxSoftSurface {
  ThxSoftSurface(uint32_t AWidth, uint32_t AHeight, TPixelFormat APF);
  uint32_t Width;
  uint32_t Height;
  TPixelFormat PF;
  int32_t Pitch;
  ThxSoftPixels Pixels;
  std::mutex Lock;  // guards Pixels during copies and Locked
  bool Locked = false;
  std::atomic<bool> ClearPending{false};
  uint32_t ClearColor = 0;  // the pending clear's pixel; written under Lock

  // What is known of the pixels under a pending clear: when BackKnown,
  // every pixel outside the Marked boxes is BackColor. A clear to that
  // colour then writes only the boxes, and a draw that covers them writes
  // the clear with its own rows and leaves the rest as it is (a slide's
  // words redrawn each frame onto a cleared texture touch their own box
  // only). Whatever writes pixels marks where, under Lock; a new surface
  // knows nothing until its first clear is written. The boxes do not
  // overlap.
  static constexpr int kMarkedBoxes = 4;
  bool BackKnown = false;
  uint32_t BackColor = 0;
  int MarkedCount = 0;
  TRect Marked[kMarkedBoxes];
  void MarkWritten(const TRect& R);
  // A pending clear may be drawn over a part alone: the rest holds the
  // clear's colour already, but for the Marked boxes.
  bool ClearKeepsOutside() const { return BackKnown && BackColor == ClearColor; }

  // The whole surface becomes Color, for now only as the pending clear
  // (the caller holds Lock).
  void DeferClear(uint32_t Color);
  // Writes a pending clear out (rows on Workers when given); Settle takes
  // the lock, SettleLocked is for a caller that holds it.
  void Settle(ThxSoftWorkers* Workers = nullptr);
  void SettleLocked(ThxSoftWorkers* Workers = nullptr);
  // Ends a pending clear that a draw over R writes with its own rows (R
  // is the whole surface, or ClearKeepsOutside): the marked boxes R does
  // not cover are written now, and R becomes the one marked box.
  void SettleOutside(const TRect& R, ThxSoftWorkers* Workers = nullptr);

 private:
  void FillRows(const TRect& R, uint32_t Color, ThxSoftWorkers* Workers);
};
using ThxSoftSurfacePtr = std::shared_ptr<ThxSoftSurface>;

enum class ThxSoftSurfaceKind { Texture, RenderTargetTexture, RenderTargetSurface, OffScreen };

class ThxTextureSoft : public ThxTexture {
 public:
  ThxTextureSoft(ThxSoftSurfacePtr Surface, ThxSoftSurfaceKind Kind, ThxResourceFlags Flags,
                 uintptr_t SharedHandle = 0);
  ~ThxTextureSoft() override;
  // The texture's memory, any pending clear written out.
  ThxSoftSurfacePtr Surface() const;
  // The memory as it is, a pending clear kept: for binding it as the
  // target that the next draws write.
  ThxSoftSurfacePtr TargetSurface() const { return FSurface.load(); }
  ThxSoftSurfaceKind Kind() const { return FKind; }
  // 0 when the texture cannot be shared.
  uintptr_t SharedHandle() const { return FSharedHandle; }
  // Locked in place; else through a system-memory copy.
  bool LocksInPlace() const;

  void DeviceLost() override;
  void DeviceChanged() override;
  void FreeDeviceObject() override;
  bool IsDeviceObjectValid() const override { return FSurface.load() != nullptr; }

 private:
  std::atomic<ThxSoftSurfacePtr> FSurface;
  const ThxSoftSurfaceKind FKind;
  std::atomic<uintptr_t> FSharedHandle;
};

class ThxTextureLockSoft : public ThxTextureLock {
 public:
  ThxTextureLockSoft(ThxSoftSurfacePtr Surface, uint8_t* Data, int32_t Pitch, const TRect& Rect,
                     std::vector<uint8_t> Copy);
  ~ThxTextureLockSoft() override;
  void* GetData() const override { return FData; }
  int32_t GetPitch() const override { return FPitch; }
  // Holds a system-memory copy of the surface.
  bool HoldsCopy() const { return !FCopy.empty(); }
  // Unlocks the surface once: a copy goes back unless the lock only read.
  void Release();

 private:
  ThxSoftSurfacePtr FSurface;
  uint8_t* FData;
  int32_t FPitch;
  TRect FRect;
  std::vector<uint8_t> FCopy;
};

// ---- Window handles and swap chains ---------------------------------------------

class ThxSwapChainSoft;

// A native window a swap chain presents to (or, with window 0, none: the
// chain then keeps its back buffer and shows it nowhere). The window's
// owner calls UpdateSwapChainSize when the window changed size; the chain
// is re-created at its next activation. Showing, hiding and placing go to
// the window system; X11 has no disabled windows, so Enabled is only
// remembered for the window's owner.
class ThxDirectXHandle : public IhxContextHandle {
 public:
  // Wraps a window of someone else's; it stays when the handle goes.
  explicit ThxDirectXHandle(ThxWindowHandle Handle) : FHandle(Handle) {}
  // Makes a child window of ParentHandle, of the class "hxDirectXHandle",
  // translucent when Composited and the display allows it; the window goes
  // with the handle. Raises when no window can be made.
  ThxDirectXHandle(int32_t Width, int32_t Height, ThxWindowHandle ParentHandle, bool Composited);
  ~ThxDirectXHandle() override;
  ThxDirectXHandle(const ThxDirectXHandle&) = delete;
  ThxDirectXHandle& operator=(const ThxDirectXHandle&) = delete;
  static IhxContextHandlePtr CreateFromHandle(ThxWindowHandle Handle);
  bool OwnsHandle() const { return FOwner != nullptr; }

  ThxWindowHandle GetHandle() const override { return FHandle; }
  IhxSwapChainPtr GetSwapChain() const override;
  // A different chain gets the window's size at once.
  void SetSwapChain(const IhxSwapChainPtr& Value) override;
  bool GetIsVisible() const override;
  bool GetEnabled() const override { return FEnabled; }
  void SetEnabled(bool Value) override { FEnabled = Value; }
  void SetVisible(bool Value) override;
  // Reads the window's rectangle; when it differs from the last one, the
  // swap chain is resized to it (at 96 DPI).
  void UpdateSwapChainSize();
  // Moves the window to the rounded rectangle; an empty one parks it as a
  // 1 x 1 window at (-1, -1).
  void UpdatePosition(const TRectF& aRect);

 private:
  const ThxWindowHandle FHandle;
  std::shared_ptr<platform::IhxWindowSystem> FOwner;  // made the window
  mutable std::mutex FLock;
  std::weak_ptr<IhxSwapChain> FSwapChain;
  TRect FLastRect;
  bool FHasLastRect = false;
  std::atomic<bool> FEnabled{true};
};

// The pacing of presents: one refresh period after the previous present.
class ThxSoftPacer {
 public:
  // Waits until the period (microseconds) has passed since the last Mark;
  // nothing before the first Mark or when the clock went backwards. The
  // last moments are waited awake, so that the present is not late by a
  // slow wake-up.
  void Wait(uint64_t PeriodUs) const;
  void Mark();

 private:
  std::atomic<uint64_t> FLastPresentTime{0};  // microseconds of the monotonic clock
};

class ThxSwapChainSoft : public ThxSwapChain {
 public:
  // Put attempts of one present before it gives the frame up.
  static constexpr int kPutAttempts = 3;

  ThxSwapChainSoft();
  ~ThxSwapChainSoft() override;

  void DeviceLost() override;
  void DeviceChanged() override;
  void FreeDeviceObject() override;
  bool IsDeviceObjectValid() const override;
  void BeforeReinit() override { FForceNewStencilSurface = true; }
  void BindBackBuffer() override;
  void CreateChain(const IhxContextHandlePtr& Handle) override;
  bool PresentChain(bool FastPass) override;

  const ThxPresentParamsEx& PresentParamsEx() const { return FPresentParamsEx; }
  // How often the chain was built (tests and the probe).
  int ChainCreations() const { return FChainCreations; }
  ThxSoftSurfacePtr BackBuffer() const;

 private:
  mutable std::mutex FChainLock;  // guards the back buffer and the presenter
  ThxSoftSurfacePtr FBackBuffer;
  std::unique_ptr<platform::IhxWindowPresenter> FPresenter;
  bool FChain = false;
  std::atomic<uint32_t> FVertRetrace{60};  // read by the presenting thread
  ThxSoftPacer FPacer;
  bool FForceNewStencilSurface = false;
  ThxPresentParamsEx FPresentParamsEx;
  std::atomic<int> FChainCreations{0};
};

// ---- The device --------------------------------------------------------------

class ThxContextSoft : public ThxContextBase {
 public:
  explicit ThxContextSoft(ThxSoftDeviceCaps Caps = {});
  ~ThxContextSoft() override;
  // A new, uninitialised context; the default create method of ThxContext.
  static IhxContextPtr CreateContext();
  static std::shared_ptr<ThxContextSoft> Create(ThxSoftDeviceCaps Caps = {});

  // Until the next reset the device reports that it is lost.
  void SimulateDeviceLoss();
  const ThxSoftDeviceCaps& Caps() const { return FCaps; }
  const ThxPresentParamsEx& PresentParamsEx() const { return FPresentParamsEx; }
  // The presentation parameters for a window (0: none).
  ThxPresentParamsEx ComputePresentParams(ThxWindowHandle Window, bool FlipWanted) const;
  // The adapter (monitor index) of the output, and its desktop rectangle.
  int32_t FindAdapter(ThxWindowHandle Window, TRect& Rect) const;
  // Grows the depth-stencil buffer (never shrinks it); negative sizes are
  // left as they are.
  void ResizeDepthStencilSurfaceIfNeeded(int32_t Width, int32_t Height, bool Force);
  TPoint DepthStencilSize() const;
  // Asked by a swap chain that re-created itself.
  void ForceNewStencilSurface() { FForceNewStencilSurface = true; }
  // The pixels the device renders into now.
  ThxSoftSurfacePtr DeviceRenderTarget() const;
  // The device's standing worker threads, made at the first pass that
  // asks for them; every draw and clear of the device runs its rows there.
  ThxSoftWorkers& Workers();
  // A boost object is alive.
  bool Boosted() const { return FThreadBoost != nullptr; }
  // How often a device was made (a reset in place makes none).
  int DeviceCreations() const { return FDeviceCreations; }
  // Told of every device notification ("DeviceLost", "DeviceChanged") a
  // resource of this device receives; for diagnostics.
  using ThxResourceEvent = std::function<void(const IhxContextResource& Resource, const char* Event)>;
  void SetOnResourceEvent(ThxResourceEvent Value);
  void ResourceEvent(const IhxContextResource& Resource, const char* Event);

  void TextureDims(uint32_t& Width, uint32_t& Height) override;
  void CopyTo(const IhxTexturePtr& DstTexture, const ThxBitmapData& SrcBD) override {
    ThxContextBase::CopyTo(DstTexture, SrcBD);
  }
  void CopyTo(const IhxTexturePtr& DstTexture, const IhxTexturePtr& SrcTexture) override;
  void CopyTo(ThxBitmap& Dst, const IhxTexturePtr& SrcTexture) override;
  void CopyTo(const IhxTexturePtr& DstTexture, const IhxTexturePtr& SrcTexture, const TRect& SrcRect,
              const TPoint& DstOrigin) override;
  void CopyTo(const IhxTexturePtr& Dst, ThxBitmap& Src) override { ThxContextBase::CopyTo(Dst, Src); }

  IhxTextureLockPtr LockRectLow(const IhxTexturePtr& Texture, const TRect* Rect, ThxTextureLockFlags Flags) override;
  void UnlockRectLow(IhxTextureLock& Lock) override;

  // The memory copy behind the CopyTo forms: SrcRect of Src to DstOrigin of
  // Dst. False when either has no memory or the rectangle leaves a surface.
  bool GpuCopy(const IhxTexturePtr& Dst, const IhxTexturePtr& Src, const TPoint& DstOrigin, const TRect& SrcRect);

 protected:
  bool InitDevice(bool ForceNew, const IhxContextPtr& SharedContext) override;
  void FreeDevice() override;
  bool IsResetNeeded() const override;
  void ResetDeviceStates() override {}
  void DeviceStatesToDefaults() override {
    FBlend = ThxSoftBlendState();
    FSampler = ThxSoftSamplerState();
  }
  void RenderTargetChanged() override;
  bool BeginSceneLow() override { return GetValid(); }
  void ClearLow(TAlphaColor Color) override;
  void ClearRectLow(TAlphaColor Color, const ThxVectorRectF& Rect) override;
  void BoostStarted() override;
  void BoostEnded() override;
  bool PresentLow(bool FastPass) override;
  // Shaders are the built-in kernels their Software source names; a pass
  // runs the kernel of the current filter's pixel shader with the pixel
  // shader variables set for it (vertex programs are the fixed transform).
  // A compiled effect (a GLSL source) is drawn pass by pass on the
  // off-screen GL device (HX.ContextSoftGL), with the variables of both
  // kinds.
  bool BeginFilterPassLow(int32_t Pass) override;
  void EndFilterPassLow() override;
  void CommitFilterVariablesLow() override;
  bool InitShaderLow(const IhxContextShaderPtr& Shader) override;
  void FinalizeShaderLow(const IhxContextShaderPtr& Shader) override;
  void SetShadersLow(const IhxContextShaderPtr& VertexShader, const IhxContextShaderPtr& PixelShader) override;
  void SetShaderVariableLow(TContextShaderKind Kind, const std::string& Name, int32_t Value) override;
  void SetShaderVariableLow(TContextShaderKind Kind, const std::string& Name, float Value) override;
  void SetShaderVariableLow(TContextShaderKind Kind, const std::string& Name, bool Value) override;
  void SetShaderVariableColorLow(TContextShaderKind Kind, const std::string& Name, TAlphaColor Value) override;
  void SetShaderVariableLow(TContextShaderKind Kind, const std::string& Name, const TMatrix3D& Value) override;
  void SetShaderVariableLow(TContextShaderKind Kind, const std::string& Name, const IhxTexturePtr& Value) override;
  void SetRenderStateLow(ThxRenderState State, ThxRenderStateValues Value) override;
  void SetSamplerStateLow(ThxSamplerState State, ThxSamplerStateValue Value) override;
  void SetTextureLow(int32_t Stage, const IhxTexturePtr& Texture) override;
  void DrawPrimitiveLow(TPrimitivesKind Kind, const ThxVertexBuffer& Vertices) override;
  // Frames and lines are given in render-target pixels.
  void PaintFrameLow(float X1, float Y1, float X2, float Y2, TAlphaColor Color, float PenWidth) override;
  void PaintLineLow(float X1, float Y1, float X2, float Y2, TAlphaColor Color, float PenWidth) override;
  IhxSwapChainPtr CreateSwapChainLow(const IhxContextHandlePtr& Handle) override;
  IhxTexturePtr CreateTextureLow(uint32_t& Width, uint32_t& Height, ThxResourceTypes ResourceTypes,
                                 const IhxTexturePtr& SharedTexture, TPixelFormat& PF) override;
  uint32_t GetVertRetraceLow() override { return FPresentParamsEx.VertRetrace; }

 public:
  // The fragment program of the draws that follow (null: the default one);
  // a filter pass sets it for its draws.
  void SetSoftProgram(ThxSoftProgram Program) { FProgram = std::move(Program); }
  const ThxSoftProgram& SoftProgram() const { return FProgram; }
  // The pipeline state the rasteriser runs with.
  const ThxSoftBlendState& BlendState() const { return FBlend; }
  const ThxSoftSamplerState& SamplerState() const { return FSampler; }
  IhxTexturePtr BoundTexture(int32_t Stage) const;

  // The table of compiled shaders: slot 0 is a placeholder, so that handle
  // 0 means none; a free slot is reused from the start.
  uintptr_t AddResourceHandle(ThxSoftKernel Kernel);
  void RemoveResourceHandle(uintptr_t Handle);
  // Null for 0, a free slot or one out of range.
  ThxSoftKernel ResourceHandleToKernel(uintptr_t Handle) const;
  // The pixel-shader variables of the running pass.
  const ThxSoftVariables& PassVariables() const { return FPassVariables; }

 private:
  void DrawGLEffectPass(ThxSoftSurface& Target, TPrimitivesKind Kind, const ThxVertexBuffer& Vertices);
  ThxSoftBlendState FBlend;
  ThxSoftSamplerState FSampler;
  IhxTexturePtr FStage[2];
  ThxSoftProgram FProgram;
  std::vector<ThxSoftKernel> FResourceHandles;
  uintptr_t FPixelShaderHandle = 0;
  ThxSoftKernel FPassKernel;
  ThxSoftVariables FPassVariables;
  std::map<uintptr_t, std::shared_ptr<ThxSoftGLEffect>> FGLEffects;  // by handle
  std::shared_ptr<ThxSoftGLEffect> FPassGLEffect;
  int32_t FPassGLIndex = 0;
  ThxFilterValueRecArray FPassGLVariables;
  ThxSoftDeviceCaps FCaps;
  std::atomic<bool> FDevice{false};
  std::atomic<bool> FLost{false};
  std::atomic<int> FDeviceCreations{0};
  ThxPresentParamsEx FPresentParamsEx;
  int32_t FMonitorNum = 0;
  ThxSoftSurfacePtr FImplicitBackBuffer;
  mutable std::mutex FTargetLock;  // guards the two below
  ThxSoftSurfacePtr FDeviceRenderTarget;
  TPoint FDepthStencil;
  bool FForceNewStencilSurface = false;
  std::unique_ptr<ThxThreadBoost> FThreadBoost;
  ThxSoftPacer FPacer;
  std::once_flag FWorkersOnce;
  std::unique_ptr<ThxSoftWorkers> FWorkers;
  mutable std::mutex FEventLock;
  ThxResourceEvent FOnResourceEvent;
};

// Start-up of the software device: the switches from the marker files in
// the current folder, and the create methods of contexts and handles.
void RegisterSoftContext();

}  // namespace zv
