// The graph's video renderer "Video Mixing Renderer 9", shaped as
// DirectShow's VMR9: it takes RGB32 frames, and in renderless mode hands
// each one at its stream time to the allocator-presenter that was advised
// to it: the presenter allocates the renderer's surfaces (memory surfaces
// here: the frame's pixels, top row first, 4 bytes a pixel), and every
// frame is copied into the next surface and presented. Without a presenter
// (or outside renderless mode) frames are taken and dropped at their time.
// A frame whose time has passed by more than two frame durations is
// dropped and counted (DroppedFrames); the first frame after a start or a
// seek is shown at once, so that a paused graph shows its picture.
//
// Mixing mode (SetNumberOfStreams) gives the mixer control; without it
// MixerControl() is null.
//
// Locks: FLock (mode, presenter, surfaces, size, step count) is never
// held while presenting or waiting for a frame's time.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "HX.DirectShow.Stream.h"

namespace zv {

extern const TGUID CLSID_VideoMixingRenderer9;

constexpr uint32_t VMR9Mode_Windowed = 1;
constexpr uint32_t VMR9Mode_Windowless = 2;
constexpr uint32_t VMR9Mode_Renderless = 4;
constexpr uint32_t VMR9AllocFlag_TextureSurface = 4;
constexpr uint32_t MixerPref9_NonSquareMixing = 0x8;
constexpr uint32_t MixerPref9_RenderTargetRGB = 0x1000;
constexpr uint32_t MixerPref9_RenderTargetYUV = 0x2000;
constexpr uint32_t MixerPref9_RenderTargetMask = 0x3000;
constexpr uint32_t DeinterlacePref9_NextBest = 1;

// A surface of the renderer: memory, BGRA, Pitch bytes a row.
struct ThxVMRSurface {
  uint32_t Width = 0, Height = 0;
  int32_t Pitch = 0;
  std::vector<uint8_t> Bits;
};
using ThxVMRSurfacePtr = std::shared_ptr<ThxVMRSurface>;

struct ThxVMR9AllocationInfo {
  uint32_t Flags = 0;
  uint32_t Width = 0, Height = 0;
  uint32_t MinBuffers = 0;
};

struct ThxVMR9PresentationInfo {
  ThxVMRSurfacePtr Surface;
  int64_t Start = 0, Stop = 0;
};

class IhxVMRSurfaceAllocatorNotify9;

class IhxVMRSurfaceAllocator9 {
 public:
  virtual ~IhxVMRSurfaceAllocator9() = default;
  virtual HRESULT InitializeDevice(uintptr_t UserID, ThxVMR9AllocationInfo* Info, uint32_t* BufferCount) = 0;
  virtual HRESULT TerminateDevice(uintptr_t UserID) = 0;
  virtual HRESULT GetSurface(uintptr_t UserID, uint32_t Index, uint32_t Flags, ThxVMRSurfacePtr* Surface) = 0;
  virtual HRESULT AdviseNotify(IhxVMRSurfaceAllocatorNotify9* Notify) = 0;
};

class IhxVMRImagePresenter9 {
 public:
  virtual ~IhxVMRImagePresenter9() = default;
  virtual HRESULT StartPresenting(uintptr_t UserID) = 0;
  virtual HRESULT StopPresenting(uintptr_t UserID) = 0;
  virtual HRESULT PresentImage(uintptr_t UserID, ThxVMR9PresentationInfo* Info) = 0;
};

class IhxVMRSurfaceAllocatorNotify9 {
 public:
  virtual ~IhxVMRSurfaceAllocatorNotify9() = default;
  // Allocator is also the presenter (one object implements both).
  virtual HRESULT AdviseSurfaceAllocator(uintptr_t UserID, std::shared_ptr<IhxVMRSurfaceAllocator9> Allocator) = 0;
  // The device is the render context the surfaces are presented to.
  virtual HRESULT SetD3DDevice(const std::shared_ptr<void>& Device, uint32_t Monitor) = 0;
  virtual HRESULT AllocateSurfaceHelper(ThxVMR9AllocationInfo* Info, uint32_t* BufferCount,
                                        ThxVMRSurfacePtr* Surfaces) = 0;
};

class IhxVMRFilterConfig9 {
 public:
  virtual ~IhxVMRFilterConfig9() = default;
  virtual HRESULT SetRenderingMode(uint32_t Mode) = 0;
  virtual HRESULT SetNumberOfStreams(uint32_t Streams) = 0;
};

class IhxVMRMixerControl9 {
 public:
  virtual ~IhxVMRMixerControl9() = default;
  virtual HRESULT GetMixingPrefs(uint32_t& Prefs) = 0;
  virtual HRESULT SetMixingPrefs(uint32_t Prefs) = 0;
};

class IhxVMRDeinterlaceControl9 {
 public:
  virtual ~IhxVMRDeinterlaceControl9() = default;
  virtual HRESULT SetDeinterlacePrefs(uint32_t Prefs) = 0;
};

class ThxVideoMixingRenderer9 : public ThxStreamFilter,
                                public IhxVMRFilterConfig9,
                                public IhxVMRSurfaceAllocatorNotify9,
                                public IhxVMRDeinterlaceControl9,
                                public IhxBasicVideo2,
                                public IhxVideoFrameStep {
 public:
  ThxVideoMixingRenderer9();
  ~ThxVideoMixingRenderer9() override;

  bool IsRenderer() const override { return true; }
  void PinConnected(ThxBasePin& Pin) override;
  HRESULT StreamReceive(ThxBasePin& Pin, ThxGraphSample& Sample) override;
  void StreamEndOfStream(ThxBasePin& Pin) override;
  void StreamBeginFlush(ThxBasePin& Pin) override;
  HRESULT Stop() override;
  HRESULT Pause() override;

  HRESULT SetRenderingMode(uint32_t Mode) override;
  HRESULT SetNumberOfStreams(uint32_t Streams) override;
  HRESULT AdviseSurfaceAllocator(uintptr_t UserID, std::shared_ptr<IhxVMRSurfaceAllocator9> Allocator) override;
  HRESULT SetD3DDevice(const std::shared_ptr<void>& Device, uint32_t Monitor) override;
  HRESULT AllocateSurfaceHelper(ThxVMR9AllocationInfo* Info, uint32_t* BufferCount,
                                ThxVMRSurfacePtr* Surfaces) override;
  HRESULT SetDeinterlacePrefs(uint32_t Prefs) override;
  HRESULT GetVideoSize(int32_t& Width, int32_t& Height) override;
  HRESULT Step(uint32_t Frames) override;
  HRESULT CanStep() override;
  HRESULT CancelStep() override;

  // Null outside mixing mode.
  IhxVMRMixerControl9* MixerControl();
  uint64_t DroppedFrames() const { return FDropped.load(); }
  uint64_t PresentedFrames() const { return FPresented.load(); }

 private:
  class TMixer;
  void StartDevice();
  void EndDevice();
  void Present(const ThxGraphSample& Sample);
  bool ReleasePausedWait() override { return FStepFrames.load() > 0; }

  std::mutex FLock;
  IhxPinPtr FIn;
  uint32_t FMode = VMR9Mode_Windowed;
  std::unique_ptr<TMixer> FMixer;
  std::shared_ptr<IhxVMRSurfaceAllocator9> FAllocator;
  uintptr_t FUserID = 0;
  uint32_t FSurfaceCount = 0;
  uint32_t FNextSurface = 0;
  bool FDeviceStarted = false;
  ThxVideoInfo FInfo;
  std::atomic<uint32_t> FStepFrames{0};
  bool FShownFirst = false;
  int64_t FLastEnd = 0;
  std::atomic<uint64_t> FDropped{0};
  std::atomic<uint64_t> FPresented{0};
};

}  // namespace zv
