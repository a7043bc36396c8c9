// The GPU render device: ThxContextGL implements the device side of the
// render context over OpenGL 3.3 core through EGL (functions through
// libepoxy), with the semantics the software device pins, so that both
// draw the same pictures.
//
// What each device notion means here:
//  - the device is a share group of GL contexts, one per thread that uses
//    it (HX.ContextGLDisplay); a context made with a shared context uses
//    that context's device, as a child output draws on its master's;
//  - a texture or render target is a GL texture (RGBA8 holding the
//    premultiplied BGRA pixels, top line first); a render target is drawn
//    through a frame buffer object. Other pixel formats are converted to
//    BGRA on the way in and back on the way out. Both live in device memory
//    and are volatile; an off-screen surface is system memory;
//  - a lock goes through a pixel buffer object: the locked rectangle is
//    read into it (unless the lock discards), mapped, and written back into
//    the texture when the lock goes (unless it only read);
//  - the rasterisation follows Direct3D 9's pixel centres, which the
//    context base's half-pixel shift assumes: every vertex program moves
//    its position back by that half pixel, and Y is flipped so that texture
//    and target rows run top down as the software device's memory does;
//  - filters are GL programs: the built-in ones (texture stage, shrink,
//    Gaussian blur) are written in GLSL with the variables the software
//    kernels take; compiled effects (".fx" compiled into a ".dfx", see
//    HX.EffectCompiler) carry their own programs, samplers and pass states;
//  - a window swap chain is an EGL window surface on the output's X
//    window; its back buffer is a render target blitted into the surface
//    and swapped with swap interval 1, paced at the monitor's rate like the
//    software device when the driver does not wait;
//  - device loss is context loss (robustness, where EGL has it); a
//    simulated loss makes the reset protocol run as after a real one.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HX.ContextBase.h"
#include "HX.ContextFilter.h"
#include "HX.ContextGLDisplay.h"
#include "HX.ContextSoft.h"
#include "HX.SoftRaster.h"

namespace zv {

class ThxGLEffect;
class ThxContextGL;

enum class ThxGLTextureKind { Texture, RenderTarget, OffScreen };

class ThxTextureGL : public ThxTexture {
 public:
  ThxTextureGL(ThxGLDevicePtr Device, GLuint Name, ThxGLTextureKind Kind, ThxResourceFlags Flags);
  ~ThxTextureGL() override;
  GLuint Name() const { return FName; }
  ThxGLTextureKind Kind() const { return FKind; }
  const ThxGLDevicePtr& Device() const { return FDevice; }
  ThxGLWrites& Writes() { return FWrites; }
  // An off-screen surface's memory (BGRA, top line first).
  std::vector<uint8_t>& Memory() { return FMemory; }

  void FreeDeviceObject() override;
  bool IsDeviceObjectValid() const override;
  IhxTextureLockPtr LockRectLow(const TRect* Rect, ThxTextureLockFlags Flags) override;
  void UnlockLow(IhxTextureLock& Lock) override;

 private:
  ThxGLDevicePtr FDevice;
  std::atomic<GLuint> FName;
  const ThxGLTextureKind FKind;
  ThxGLWrites FWrites;
  std::vector<uint8_t> FMemory;
  std::atomic<bool> FHasMemory{false};
};

class ThxTextureLockGL : public ThxTextureLock {
 public:
  ThxTextureLockGL(std::shared_ptr<ThxTextureGL> Texture, const TRect& Rect);
  ~ThxTextureLockGL() override;
  void* GetData() const override { return FData; }
  int32_t GetPitch() const override { return FPitch; }
  // Writes back (unless read only) and unmaps, once.
  void Release();

 private:
  friend class ThxContextGL;
  std::shared_ptr<ThxTextureGL> FGL;
  TRect FRect;
  GLuint FBuffer = 0;           // the pixel buffer (BGRA textures)
  std::vector<uint8_t> FCopy;   // the pixels of another format, or of an off-screen surface's rectangle
  uint8_t* FData = nullptr;
  int32_t FPitch = 0;
  bool FReleased = false;
};

class ThxSwapChainGL : public ThxSwapChain {
 public:
  ThxSwapChainGL();
  ~ThxSwapChainGL() override;
  void FreeDeviceObject() override;
  bool IsDeviceObjectValid() const override;
  void BeforeReinit() override {}
  // After a device change the chain is made at its next activation.
  void RecreateDeviceObject() override;
  void BindBackBuffer() override;
  void CreateChain(const IhxContextHandlePtr& Handle) override;
  bool PresentChain(bool FastPass) override;
  // How often the chain was built; the window surface exists.
  int ChainCreations() const { return FChainCreations; }
  bool HasSurface() const;
  IhxTexturePtr BackBuffer() const;

 private:
  void FreeSurface();

  mutable std::mutex FChainLock;  // guards the four below
  std::shared_ptr<ThxTextureGL> FBack;
  EGLSurface FSurface = EGL_NO_SURFACE;
  ThxGLDevicePtr FDevice;
  bool FChain = false;
  std::atomic<uint32_t> FVertRetrace{60};
  ThxSoftPacer FPacer;
  std::atomic<int> FChainCreations{0};
  bool FIntervalSet = false;
};

class ThxContextGL : public ThxContextBase {
 public:
  ThxContextGL();
  ~ThxContextGL() override;
  // A new, uninitialised context; the create method of ThxContext.
  static IhxContextPtr CreateContext();
  static std::shared_ptr<ThxContextGL> Create();

  // The device, or null; read from any thread (a reset replaces it).
  ThxGLDevicePtr Device() const {
    std::lock_guard<std::mutex> guard(FDeviceLock);
    return FDevice;
  }
  void SimulateDeviceLoss();
  const ThxPresentParamsEx& PresentParamsEx() const { return FPresentParamsEx; }

  void CopyTo(const IhxTexturePtr& DstTexture, const ThxBitmapData& SrcBD) override {
    ThxContextBase::CopyTo(DstTexture, SrcBD);
  }
  void CopyTo(const IhxTexturePtr& DstTexture, const IhxTexturePtr& SrcTexture) override;
  void CopyTo(ThxBitmap& Dst, const IhxTexturePtr& SrcTexture) override { ThxContextBase::CopyTo(Dst, SrcTexture); }
  void CopyTo(const IhxTexturePtr& DstTexture, const IhxTexturePtr& SrcTexture, const TRect& SrcRect,
              const TPoint& DstOrigin) override;
  void CopyTo(const IhxTexturePtr& Dst, ThxBitmap& Src) override { ThxContextBase::CopyTo(Dst, Src); }
  // SrcRect of Src to DstOrigin of Dst on the device; false when either is
  // not of this device or the rectangle leaves a texture.
  bool GpuCopy(const IhxTexturePtr& Dst, const IhxTexturePtr& Src, const TPoint& DstOrigin, const TRect& SrcRect);

  IhxTextureLockPtr LockRectLow(const IhxTexturePtr& Texture, const TRect* Rect, ThxTextureLockFlags Flags) override;
  void UnlockRectLow(IhxTextureLock& Lock) override;
  // A lock of a texture of the device, with or without a context.
  static IhxTextureLockPtr LockTexture(const std::shared_ptr<ThxTextureGL>& Texture, const TRect* Rect,
                                       ThxTextureLockFlags Flags);

  // The effects and programs of the device by handle: slot 0 is a
  // placeholder, so that handle 0 means none; a free slot is reused.
  uintptr_t AddResourceHandle(std::shared_ptr<ThxGLEffect> Effect);
  void RemoveResourceHandle(uintptr_t Handle);
  std::shared_ptr<ThxGLEffect> ResourceHandleToEffect(uintptr_t Handle) const;

  // All of a BGRA texture's pixels from and to memory (Pitch bytes a row).
  static void WriteTexture(ThxTextureGL& Texture, const void* Pixels, int32_t Pitch);
  static void ReadTexture(ThxTextureGL& Texture, void* Pixels, int32_t Pitch);
  // One pass of an effect of this device drawn into the current target
  // with the given state (the software device's effects draw so).
  void RunEffectPass(const ThxGLEffect& Effect, int32_t Pass, const ThxFilterValueRecArray& Variables,
                     const IhxTexturePtr& Stage0, const IhxTexturePtr& Stage1, const ThxSoftBlendState& Blend,
                     const ThxSoftSamplerState& Sampler, const TMatrix3D& WorldViewProj, const ThxVertex* Vertices,
                     int Count);

  // The pipeline state the draws take.
  const ThxSoftBlendState& BlendState() const { return FBlend; }
  const ThxSoftSamplerState& SamplerState() const { return FSampler; }
  IhxTexturePtr BoundTexture(int32_t Stage) const;

 protected:
  bool InitDevice(bool ForceNew, const IhxContextPtr& SharedContext) override;
  void FreeDevice() override;
  bool IsResetNeeded() const override;
  void ResetDeviceStates() override {}
  void DeviceStatesToDefaults() override {
    FBlend = ThxSoftBlendState();
    FSampler = ThxSoftSamplerState();
  }
  void RenderTargetChanging() override;
  void RenderTargetChanged() override;
  bool BeginSceneLow() override { return GetValid() && Device(); }
  void EndSceneLow() override;
  void ClearLow(TAlphaColor Color) override;
  void ClearRectLow(TAlphaColor Color, const ThxVectorRectF& Rect) override;
  bool PresentLow(bool FastPass) override;
  bool BeginFilterPassLow(int32_t Pass) override;
  void EndFilterPassLow() override;
  void CommitFilterVariablesLow() override {}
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

 private:
  friend class ThxSwapChainGL;
  // The target's texture bound to the thread's draw frame buffer, the view
  // port set; false without a target.
  bool BindTarget(ThxGLThreadContext& Thread, GLsizei& Width, GLsizei& Height);
  // One draw of Count vertices with the program and textures of the pass
  // (or the default program) and the current blend and scissor.
  void Draw(ThxGLThreadContext& Thread, GLenum Mode, const ThxVertex* Vertices, int Count, bool PixelSpace,
            bool Solid);
  void UploadQuadIndices(ThxGLThreadContext& Thread, int Quads);
  std::shared_ptr<ThxGLEffect> BuiltIn(const std::string& Name);

  // Replaced by the device's reset on the main thread while other threads
  // make textures: read through Device(), written under FDeviceLock.
  mutable std::mutex FDeviceLock;
  ThxGLDevicePtr FDevice;
  void SetDevice(ThxGLDevicePtr Value) {
    std::lock_guard<std::mutex> guard(FDeviceLock);
    FDevice = std::move(Value);
  }
  ThxSoftBlendState FBlend;
  ThxSoftSamplerState FSampler;
  IhxTexturePtr FStage[2];
  std::vector<std::shared_ptr<ThxGLEffect>> FResourceHandles;
  uintptr_t FPixelShaderHandle = 0;
  std::shared_ptr<const ThxGLEffect> FPassEffect;
  const TMatrix3D* FMatrix = nullptr;  // in place of the dimensions' (RunEffectPass)
  int32_t FPassIndex = -1;
  ThxFilterValueRecArray FPassVariables;
  std::shared_ptr<ThxTextureGL> FTarget;
  ThxPresentParamsEx FPresentParamsEx;
  ThxSoftPacer FPacer;
  mutable std::mutex FBuiltInLock;
  std::vector<std::pair<std::string, std::shared_ptr<ThxGLEffect>>> FBuiltIns;
};

// ---- The device choice --------------------------------------------------------

enum class ThxRenderDeviceKind { Soft, GL };

// The device the program draws with: "ZV_RENDER_DEVICE" ("gl" or "soft")
// forces one; else the GL device when EGL gives a hardware context, and on
// a software rasteriser only (Mesa's llvmpipe) the software device, which
// the live cross-fade benchmark measured faster there. Reason says why.
ThxRenderDeviceKind ChooseRenderDevice(std::string& Reason);
// GL_RENDERER of the process's EGL display; empty without one.
std::string GLRendererString();

// Start-up of the render devices: the chosen device's create methods (the
// software device's switches and handles as RegisterSoftContext), the
// built-in filters, and one log line naming the device and renderer.
void RegisterRenderContexts();
// Shutdown: the EGL display ends (after every context is gone).
void FinalizeRenderContexts();
// The GL device's create method alone (tests, probes).
void RegisterGLContext();

}  // namespace zv
