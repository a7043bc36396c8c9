// A recording device for the context base: a complete backend whose device
// is a log. Every low-level call the base makes is written to the recorder
// as one line ("SetRenderStateLow rsAlphaBlend rsvTrue"), and so are the
// resources' device notifications ("DeviceLost #3"). The device can be told
// to fail its next device creations, to be lost (a reset is then needed),
// to refuse textures, and to report shared-handle support. Textures are
// plain memory, so locks, updates and copies really move pixels.
//
// Used by the tests; not part of the product library.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HX.ContextBase.h"
#include "HX.ContextVertex.h"

namespace zv {

// The shared log of one recording device and its resources.
class ThxDeviceRecorder {
 public:
  void Add(std::string Line);
  // The lines since the last Take, oldest first.
  std::vector<std::string> Take();
  std::vector<std::string> Lines() const;

 private:
  mutable std::mutex FLock;
  std::vector<std::string> FLines;
};
using ThxDeviceRecorderPtr = std::shared_ptr<ThxDeviceRecorder>;

// Names of the enumeration members as the code spells them.
std::string RenderStateName(ThxRenderState Value);
std::string RenderStateValueName(ThxRenderStateValues Value);
std::string SamplerStateName(ThxSamplerState Value);
std::string SamplerStateValueName(ThxSamplerStateValue Value);
std::string TextureStageStateName(ThxTextureStageState Value);
std::string ResourceTypesText(ThxResourceTypes Value);
std::string PixelFormatName(TPixelFormat Value);
// The inverse lookups; false for an unknown name.
bool FindRenderState(const std::string& Name, ThxRenderState& Value);
bool FindRenderStateValue(const std::string& Name, ThxRenderStateValues& Value);
bool FindSamplerState(const std::string& Name, ThxSamplerState& Value);
bool FindSamplerStateValue(const std::string& Name, ThxSamplerStateValue& Value);
bool FindTextureStageState(const std::string& Name, ThxTextureStageState& Value);
bool FindPixelFormat(const std::string& Name, TPixelFormat& Value);

// A window handle that only remembers its swap chain.
class ThxRecordingHandle : public IhxContextHandle {
 public:
  explicit ThxRecordingHandle(ThxWindowHandle Handle) : FHandle(Handle) {}
  ThxWindowHandle GetHandle() const override { return FHandle; }
  IhxSwapChainPtr GetSwapChain() const override;
  void SetSwapChain(const IhxSwapChainPtr& Value) override;
  bool GetIsVisible() const override { return FVisible; }
  bool GetEnabled() const override { return FEnabled; }
  void SetEnabled(bool Value) override { FEnabled = Value; }
  void SetVisible(bool Value) override { FVisible = Value; }

 private:
  ThxWindowHandle FHandle;
  mutable std::mutex FLock;
  std::weak_ptr<IhxSwapChain> FSwapChain;
  bool FVisible = true;
  bool FEnabled = true;
};

class ThxRecordingTexture : public ThxTexture {
 public:
  ThxRecordingTexture(ThxDeviceRecorderPtr Recorder, uint32_t Width, uint32_t Height, TPixelFormat PF,
                      ThxResourceFlags Flags);
  ~ThxRecordingTexture() override;
  void DeviceLost() override;
  void DeviceChanged() override;
  void FreeDeviceObject() override;
  bool IsDeviceObjectValid() const override;
  uint8_t* Bits() { return FPixels.data(); }
  int32_t Pitch() const { return FPitch; }
  int LockCount() const { return FLockCount; }
  int UnlockCount() const { return FUnlockCount; }
  void CountLock() { ++FLockCount; }
  void CountUnlock() { ++FUnlockCount; }

 private:
  ThxDeviceRecorderPtr FRecorder;
  mutable std::mutex FLock;
  std::vector<uint8_t> FPixels;
  int32_t FPitch = 0;
  bool FValidObject = true;
  int FLockCount = 0;
  int FUnlockCount = 0;
};

class ThxRecordingTextureLock : public ThxTextureLock {
 public:
  ThxRecordingTextureLock(void* Data, int32_t Pitch) : FData(Data), FPitch(Pitch) {}
  void* GetData() const override { return FData; }
  int32_t GetPitch() const override { return FPitch; }

 private:
  void* FData;
  int32_t FPitch;
};

class ThxRecordingSwapChain : public ThxSwapChain {
 public:
  explicit ThxRecordingSwapChain(ThxDeviceRecorderPtr Recorder);
  ~ThxRecordingSwapChain() override;
  void DeviceLost() override;
  void DeviceChanged() override;
  void FreeDeviceObject() override;
  bool IsDeviceObjectValid() const override;
  void BeforeReinit() override;
  void BindBackBuffer() override;
  void CreateChain(const IhxContextHandlePtr& Handle) override;
  bool PresentChain(bool FastPass) override;

 private:
  ThxDeviceRecorderPtr FRecorder;
  std::atomic<bool> FChain{false};
};

// A filter whose program is a log: every value it is given and every pass
// is written to the recorder ("filter shrink DistX=2"); a pass begins and
// ends through the context as a real filter's does. Names compare without
// letter case. Made with std::make_shared.
class ThxRecordingFilter : public IhxContextFilter, public std::enable_shared_from_this<ThxRecordingFilter> {
 public:
  ThxRecordingFilter(std::string Name, const IhxContextPtr& Context, ThxDeviceRecorderPtr Recorder);
  IhxContextPtr GetContext() const override { return FContext.lock(); }
  uintptr_t GetHandle() const override { return FHandle; }
  void SetHandle(uintptr_t Value) override { FHandle = Value; }
  IhxContextShaderPtr GetVertexShader() const override { return nullptr; }
  IhxContextShaderPtr GetPixelShader() const override { return nullptr; }
  int32_t GetPassCount() const override { return 1; }
  ThxContextFilterType GetFilterType() const override { return ftShader; }
  bool GetValueExists(const std::string& Index) const override;
  IhxTexturePtr GetFilterValuesAsTexture(const std::string& Index) const override;
  void SetFilterValuesAsTexture(const std::string& Index, const IhxTexturePtr& Value) override;
  TPointF GetFilterValuesAsPoint(const std::string& Index) const override;
  void SetFilterValuesAsPoint(const std::string& Index, const TPointF& Value) override;
  float GetFilterValuesAsFloat(const std::string& Index) const override;
  void SetFilterValuesAsFloat(const std::string& Index, float Value) override;
  bool GetFilterValuesAsBoolean(const std::string& Index) const override;
  void SetFilterValuesAsBoolean(const std::string& Index, bool Value) override;
  TAlphaColor GetFilterValuesAsColor(const std::string& Index) const override;
  void SetFilterValuesAsColor(const std::string& Index, TAlphaColor Value) override;
  int32_t GetFilterValuesAsInteger(const std::string& Index) const override;
  void SetFilterValuesAsInteger(const std::string& Index, int32_t Value) override;
  bool BeginPass(int32_t Pass) override;
  void EndPass() override;
  void UpdateFilterVariables() override;
  void ReleaseTextures() override;

 private:
  void Log(const std::string& What) const;

  std::string FName;
  std::weak_ptr<IhxContext> FContext;
  ThxDeviceRecorderPtr FRecorder;
  uintptr_t FHandle = 0;
  mutable std::mutex FLock;
  std::map<std::string, double> FNumbers;  // integers, floats, Booleans and colours, by lower-case name
  std::map<std::string, TPointF> FPoints;
  std::map<std::string, IhxTexturePtr> FTextures;
};

// The recording device. Made with Create (std::make_shared).
class ThxContextRecording : public ThxContextBase {
 public:
  explicit ThxContextRecording(ThxDeviceRecorderPtr Recorder);
  ~ThxContextRecording() override;
  static std::shared_ptr<ThxContextRecording> Create(ThxDeviceRecorderPtr Recorder = nullptr);

  const ThxDeviceRecorderPtr& Recorder() const { return FRecorder; }
  // The device is lost: a reset is needed until a device is created again.
  void Lose();
  // The next Count device creations fail.
  void FailNextInits(int Count) { FFailInits = Count; }
  // Textures cannot be created while set.
  void SetRefuseTextures(bool Value) { FRefuseTextures = Value; }
  void SetSharedHandleSupport(bool Value);
  void SetVertRetrace(uint32_t Value) { FVertRetrace = Value; }
  // Render targets are made volatile (lost with the device), others not.
  int InitDeviceCalls() const { return FInitDeviceCalls; }
  // Device creations that ran on another thread than the main thread.
  int InitDeviceCallsOffMain() const { return FInitDeviceCallsOffMain; }
  // The vertices of the last DrawPrimitiveLow, as the device got them.
  std::vector<ThxVertex> LastVertices() const;

  IhxTextureLockPtr LockRectLow(const IhxTexturePtr& Texture, const TRect* Rect, ThxTextureLockFlags Flags) override;
  void UnlockRectLow(IhxTextureLock& Lock) override;

 protected:
  bool InitDevice(bool ForceNew, const IhxContextPtr& SharedContext) override;
  void FreeDevice() override;
  bool IsResetNeeded() const override { return FLost; }
  void ResetDeviceStates() override;
  void DeviceStatesToDefaults() override;
  void RenderTargetChanging() override;
  void RenderTargetChanged() override;
  void PaintLocked() override;
  void PaintUnlocked() override;
  bool BeginSceneLow() override;
  void EndSceneLow() override;
  void ClearLow(TAlphaColor Color) override;
  void ClearRectLow(TAlphaColor Color, const ThxVectorRectF& Rect) override;
  void BoostStarted() override;
  void BoostEnded() override;
  bool PresentLow(bool FastPass) override;
  bool BeginFilterPassLow(int32_t Pass) override;
  void EndFilterPassLow() override;
  bool InitShaderLow(const IhxContextShaderPtr& Shader) override;
  void FinalizeShaderLow(const IhxContextShaderPtr& Shader) override;
  void SetShadersLow(const IhxContextShaderPtr& VertexShader, const IhxContextShaderPtr& PixelShader) override;
  void SetShaderVariableLow(TContextShaderKind Kind, const std::string& Name, int32_t Value) override;
  void SetShaderVariableLow(TContextShaderKind Kind, const std::string& Name, float Value) override;
  void SetShaderVariableLow(TContextShaderKind Kind, const std::string& Name, bool Value) override;
  void SetShaderVariableColorLow(TContextShaderKind Kind, const std::string& Name, TAlphaColor Value) override;
  void SetShaderVariableLow(TContextShaderKind Kind, const std::string& Name, const TMatrix3D& Value) override;
  void SetShaderVariableLow(TContextShaderKind Kind, const std::string& Name, const IhxTexturePtr& Texture) override;
  void SetRenderStateLow(ThxRenderState State, ThxRenderStateValues Value) override;
  void SetSamplerStateLow(ThxSamplerState State, ThxSamplerStateValue Value) override;
  void SetTextureLow(int32_t Stage, const IhxTexturePtr& Texture) override;
  void DrawPrimitiveLow(TPrimitivesKind Kind, const ThxVertexBuffer& Vertices) override;
  void PaintFrameLow(float X1, float Y1, float X2, float Y2, TAlphaColor Color, float PenWidth) override;
  void PaintLineLow(float X1, float Y1, float X2, float Y2, TAlphaColor Color, float PenWidth) override;
  IhxSwapChainPtr CreateSwapChainLow(const IhxContextHandlePtr& Handle) override;
  IhxTexturePtr CreateTextureLow(uint32_t& Width, uint32_t& Height, ThxResourceTypes ResourceTypes,
                                 const IhxTexturePtr& SharedTexture, TPixelFormat& PF) override;
  uint32_t GetVertRetraceLow() override;

 private:
  void Log(std::string Line) { FRecorder->Add(std::move(Line)); }

  ThxDeviceRecorderPtr FRecorder;
  std::atomic<bool> FLost{false};
  std::atomic<int> FFailInits{0};
  std::atomic<int> FInitDeviceCalls{0};
  std::atomic<int> FInitDeviceCallsOffMain{0};
  std::atomic<bool> FRefuseTextures{false};
  std::atomic<uint32_t> FVertRetrace{60};
  bool FDevice = false;
  mutable std::mutex FVertexLock;
  std::vector<ThxVertex> FLastVertices;
};

}  // namespace zv
