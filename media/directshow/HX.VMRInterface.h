// The renderless video renderer's allocator-presenter: ThxVMRInterface puts
// a "Video Mixing Renderer 9" into renderless mode and advises it the
// presenter, which lets the renderer allocate its memory surfaces and copies
// every presented frame into a pooled render-target texture of the render
// context (GetRenderTargetFromBuffer), handed over with ExchangeTexture, so
// an output draws the video frame like any other texture.
//
// Guarantees:
// - A frame that arrives while painting is locked, or while the device
//   waits for a reset, is dropped with S_OK so the renderer keeps streaming.
// - PresentImage takes no lock: the buffered texture is swapped atomically
//   and a reader copies the reference the same way.
// - The presenter lives while the renderer or the interface holds it.
//
// Locks: the presenter's FObjectLock guards the surfaces, the sizes and the
// texture list; it is taken inside the renderer's calls (InitializeDevice,
// GetSurface, TerminateDevice) and never around a call into the renderer
// except AdviseNotify's SetD3DDevice and the surface helper.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "HX.Context.h"
#include "HX.ContextBase.h"
#include "HX.DirectShow.VMR9.h"
#include "HX.Sync.h"

namespace zv {

constexpr uintptr_t kVMRPresenterUserID = 0x262B75;

class ThxVMRInterface;

class ThxVMRAllocatorPresenter : public IhxVMRSurfaceAllocator9, public IhxVMRImagePresenter9 {
 public:
  ThxVMRAllocatorPresenter(const IhxBaseFilterPtr& VMRenderer, IhxContextPtr Context);
  ~ThxVMRAllocatorPresenter() override;
  // Registers with the renderer (AdviseSurfaceAllocator, AdviseNotify).
  HRESULT Advise();

  HRESULT InitializeDevice(uintptr_t UserID, ThxVMR9AllocationInfo* Info, uint32_t* BufferCount) override;
  HRESULT TerminateDevice(uintptr_t UserID) override;
  HRESULT GetSurface(uintptr_t UserID, uint32_t Index, uint32_t Flags, ThxVMRSurfacePtr* Surface) override;
  HRESULT AdviseNotify(IhxVMRSurfaceAllocatorNotify9* Notify) override;
  HRESULT StartPresenting(uintptr_t UserID) override;
  HRESULT StopPresenting(uintptr_t UserID) override;
  HRESULT PresentImage(uintptr_t UserID, ThxVMR9PresentationInfo* Info) override;

  // The windowless control's size answers.
  HRESULT GetNativeVideoSize(int32_t& Width, int32_t& Height, int32_t& ARWidth, int32_t& ARHeight);

  void ClearBuffer();
  IhxTexturePtr BufferedTexture();
  void SetBufferedTexture(IhxTexturePtr Texture);
  void FreeSurfaces();
  void Lock() { FObjectLock.lock(); }
  void UnLock() { FObjectLock.unlock(); }

  std::atomic<bool> FLockPaint{false};
  IhxEventObjPtr FPresentImageEvent;
  ThxVMRInterface* FVMRInterface = nullptr;
  uint32_t FVideoWidth = 0, FVideoHeight = 0;
  uint32_t FVideoWidthOut = 0, FVideoHeightOut = 0;

 private:
  std::weak_ptr<ThxBaseFilter> FVMRenderer;
  std::recursive_mutex FObjectLock;
  IhxContextPtr FContext;
  std::vector<ThxVMRSurfacePtr> FSurfaces;
  ThxAtomicRef<IhxTexture> FBufferedTexture;
  ThxContextClientList FTextureList;
};
using ThxVMRAllocatorPresenterPtr = std::shared_ptr<ThxVMRAllocatorPresenter>;

class ThxVMRInterface {
 public:
  // Always makes the object; Result tells success.
  ThxVMRInterface(HRESULT& Result, ThxWindowHandle Wnd, const IhxBaseFilterPtr& VMRenderer, IhxContextPtr Context,
                  bool WantMixerMode, uint32_t MixerFormat);
  ~ThxVMRInterface();

  static HRESULT SetVMRRenderMode(const IhxBaseFilterPtr& VMRenderer, uint32_t Mode, bool WantMixerMode);
  static HRESULT SetMixerFormat(const IhxBaseFilterPtr& VMRenderer, uint32_t MixerFormat);

  void Lock();
  void UnLock();
  void ClearBuffer();
  IhxTexturePtr GetBufferedTexture();
  uint32_t VideoWidth();
  uint32_t VideoHeight();
  uint32_t VideoWidthOut();
  uint32_t VideoHeightOut();
  void SetVideoWidthOut(uint32_t Value);
  void SetVideoHeightOut(uint32_t Value);
  // Disconnects the renderer's inputs (remembering their peers) unless
  // Destroying; frees the surfaces in both cases.
  void DeviceLost(bool Destroying);
  // True when the graph was restored in place; the presenter cannot, so the
  // remembered pins are forgotten and the caller rebuilds the graph.
  bool DeviceChanged();

  const ThxVMRAllocatorPresenterPtr& AllocatorPresenter() const { return FAllocatorPresenter; }
  const IhxBaseFilterPtr& VMRenderer() const { return FVMRenderer; }
  size_t DeviceLostPinCount() const { return FDeviceLostPins.size(); }

 private:
  IhxContextPtr FContext;
  IhxBaseFilterPtr FVMRenderer;
  ThxVMRAllocatorPresenterPtr FAllocatorPresenter;
  std::vector<IhxPinPtr> FDeviceLostPins;
};

}  // namespace zv
