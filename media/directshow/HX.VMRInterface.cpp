/*
 * Connects the video renderer to the render context, so that each frame ends up in a texture the
 * player can draw. ThxVMRInterface puts the renderer into renderless mode and advises a
 * ThxVMRAllocatorPresenter to it. The renderer then calls InitializeDevice for surfaces,
 * GetSurface for the next one and PresentImage for each frame, which uploads the pixels and swaps
 * the result into FBufferedTexture. The drawing side fetches that texture through
 * GetBufferedTexture. Sizes and surfaces are guarded by FObjectLock, which must be re-entrant
 * because methods holding it call others that take it.
 */
#include "HX.VMRInterface.h"

#include <algorithm>

namespace zv {

// ---- The allocator-presenter -------------------------------------------------------

ThxVMRAllocatorPresenter::ThxVMRAllocatorPresenter(const IhxBaseFilterPtr& VMRenderer, IhxContextPtr Context)
    : FPresentImageEvent(ThxEventObj::Create(false)), FVMRenderer(VMRenderer), FContext(std::move(Context)) {}

ThxVMRAllocatorPresenter::~ThxVMRAllocatorPresenter() { FreeSurfaces(); }

// Hands this presenter to the renderer, then gives the renderer the device. FVMRInterface must be
// set beforehand, since the shared reference passed on is obtained through it.
HRESULT ThxVMRAllocatorPresenter::Advise() {
  std::lock_guard guard(FObjectLock);
  // The renderer is held weakly, because it holds the presenter strongly and two strong references
  // would keep both alive. Once the renderer is gone, the lock gives null and the call fails with
  // E_NOINTERFACE.
  auto notify = QueryGraph<IhxVMRSurfaceAllocatorNotify9>(FVMRenderer.lock());
  if (!notify) return E_NOINTERFACE;
  // The renderer holds the presenter through this reference; the interface
  // holds the other.
  std::shared_ptr<IhxVMRSurfaceAllocator9> self(FVMRInterface ? FVMRInterface->AllocatorPresenter() : nullptr);
  const HRESULT hr = notify->AdviseSurfaceAllocator(kVMRPresenterUserID, self);
  if (!Succeeded(hr)) return hr;
  return AdviseNotify(notify.get());
}

HRESULT ThxVMRAllocatorPresenter::AdviseNotify(IhxVMRSurfaceAllocatorNotify9* Notify) {
  std::lock_guard guard(FObjectLock);
  if (!Notify) return E_POINTER;
  return Notify->SetD3DDevice(FContext, 0);
}

// Called on device loss, on termination, before a new allocation and at destruction. Afterwards
// GetSurface fails for every index until InitializeDevice runs again.
void ThxVMRAllocatorPresenter::FreeSurfaces() {
  std::lock_guard guard(FObjectLock);
  ExchangeTexture(FBufferedTexture, nullptr);
  FSurfaces.clear();
  FTextureList.Clear();
}

// Replaces any earlier surfaces with a new set for the size in Info. If the allocation fails, the
// partly filled list is dropped, so GetSurface can't hand out a slot from it.
HRESULT ThxVMRAllocatorPresenter::InitializeDevice(uintptr_t, ThxVMR9AllocationInfo* Info, uint32_t* BufferCount) {
  if (!BufferCount) return E_POINTER;
  if (!Info) return E_POINTER;
  std::lock_guard guard(FObjectLock);
  auto notify = QueryGraph<IhxVMRSurfaceAllocatorNotify9>(FVMRenderer.lock());
  if (!notify) return E_FAIL;
  FreeSurfaces();
  // The slots must exist before AllocateSurfaceHelper is called, as it gets a bare pointer to
  // them.
  FSurfaces.resize(*BufferCount);
  // Taken before TextureDims is given Info's fields, so that the video size stays the frame's own
  // even if the texture size is adjusted.
  FVideoWidth = FVideoWidthOut = Info->Width;
  FVideoHeight = FVideoHeightOut = Info->Height;
  if ((Info->Flags & VMR9AllocFlag_TextureSurface) && FContext) FContext->TextureDims(Info->Width, Info->Height);
  const HRESULT hr = notify->AllocateSurfaceHelper(Info, BufferCount, FSurfaces.data());
  if (!Succeeded(hr)) FreeSurfaces();
  return hr;
}

HRESULT ThxVMRAllocatorPresenter::TerminateDevice(uintptr_t) {
  FreeSurfaces();
  return S_OK;
}

HRESULT ThxVMRAllocatorPresenter::GetSurface(uintptr_t, uint32_t Index, uint32_t, ThxVMRSurfacePtr* Surface) {
  if (!Surface) return E_POINTER;
  std::lock_guard guard(FObjectLock);
  // With three surfaces, indices 0 to 2 are valid and 3 fails.
  if (Index >= FSurfaces.size()) return E_FAIL;
  *Surface = FSurfaces[Index];
  return S_OK;
}

HRESULT ThxVMRAllocatorPresenter::StartPresenting(uintptr_t) {
  std::lock_guard guard(FObjectLock);
  return FContext ? S_OK : E_FAIL;
}

HRESULT ThxVMRAllocatorPresenter::StopPresenting(uintptr_t) { return S_OK; }

// Uploads one frame to a render target and makes it the current picture. While FLockPaint is set,
// frames are dropped with S_OK, so the renderer sees no error and the last picture stays.
HRESULT ThxVMRAllocatorPresenter::PresentImage(uintptr_t, ThxVMR9PresentationInfo* Info) {
  if (FLockPaint.load()) return S_OK;
  if (!Info || !Info->Surface || !FContext) return E_POINTER;
  IhxTexturePtr texture = FContext->GetRenderTargetFromBuffer(Info->Surface->Width, Info->Surface->Height, FTextureList);
  if (!texture) return E_POINTER;
  // While the context waits for a reset the frame is skipped, again as a success, and the buffered
  // texture is left alone.
  if (FContext->GetResetNeeded()) return S_OK;
  FContext->UpdateTexture(texture, Info->Surface->Bits.data(), Info->Surface->Pitch);
  ExchangeTexture(FBufferedTexture, texture);
  // Set only after the exchange, so that a thread woken by the event finds the new frame.
  FPresentImageEvent->SetEvent();
  return S_OK;
}

// The aspect values are the output size, which starts equal to the video size and can be changed
// through SetVideoWidthOut and SetVideoHeightOut.
HRESULT ThxVMRAllocatorPresenter::GetNativeVideoSize(int32_t& Width, int32_t& Height, int32_t& ARWidth,
                                                     int32_t& ARHeight) {
  std::lock_guard guard(FObjectLock);
  Width = int32_t(FVideoWidth);
  Height = int32_t(FVideoHeight);
  ARWidth = int32_t(FVideoWidthOut);
  ARHeight = int32_t(FVideoHeightOut);
  return S_OK;
}

// Replaces the current picture with opaque black of the video's size. PresentImage's event is not
// set, as no frame has arrived.
void ThxVMRAllocatorPresenter::ClearBuffer() {
  if (!FContext) return;
  uint32_t width, height;
  {
    std::lock_guard guard(FObjectLock);
    // Before a size is known both values are 0; at least 1 by 1 is asked for, so that the texture
    // is never empty.
    width = std::max<uint32_t>(FVideoWidth, 1);
    height = std::max<uint32_t>(FVideoHeight, 1);
  }
  IhxTexturePtr texture = FContext->GetRenderTargetFromBuffer(width, height, FTextureList);
  if (!texture) return;
  const std::vector<uint32_t> black(size_t(texture->GetWidth()) * texture->GetHeight(), 0xFF000000u);
  // The last argument is the row length in bytes: a texture 720 wide gives 2880.
  FContext->UpdateTexture(texture, black.data(), int32_t(texture->GetWidth() * 4));
  ExchangeTexture(FBufferedTexture, texture);
}

IhxTexturePtr ThxVMRAllocatorPresenter::BufferedTexture() { return FBufferedTexture.load(); }

void ThxVMRAllocatorPresenter::SetBufferedTexture(IhxTexturePtr Texture) {
  ExchangeTexture(FBufferedTexture, std::move(Texture));
}

// ---- The interface -----------------------------------------------------------------

HRESULT ThxVMRInterface::SetVMRRenderMode(const IhxBaseFilterPtr& VMRenderer, uint32_t Mode, bool WantMixerMode) {
  auto config = QueryGraph<IhxVMRFilterConfig9>(VMRenderer);
  if (!config) return E_NOINTERFACE;
  HRESULT hr = config->SetRenderingMode(Mode);
  // One stream is enough to switch the renderer to mixing mode, which gives it a mixer control.
  if (Succeeded(hr) && WantMixerMode) hr = config->SetNumberOfStreams(1);
  return hr;
}

HRESULT ThxVMRInterface::SetMixerFormat(const IhxBaseFilterPtr& VMRenderer, uint32_t MixerFormat) {
  auto vmr = QueryGraph<ThxVideoMixingRenderer9>(VMRenderer);
  IhxVMRMixerControl9* mixer = vmr ? vmr->MixerControl() : nullptr;
  // Outside mixing mode there is no format to set, and that counts as success.
  if (!mixer) return S_OK;
  uint32_t prefs = 0;
  HRESULT hr = mixer->GetMixingPrefs(prefs);
  if (!Succeeded(hr)) return hr;
  // The old target format is cleared before the new one is added, or both bits could be set
  // together. For example, prefs 0x2001 with format 0x1000 become 0x1009, the 8 being the
  // non-square flag.
  prefs = (prefs & ~MixerPref9_RenderTargetMask) | MixerFormat | MixerPref9_NonSquareMixing;
  return mixer->SetMixingPrefs(prefs);
}

ThxVMRInterface::ThxVMRInterface(HRESULT& Result, ThxWindowHandle, const IhxBaseFilterPtr& VMRenderer,
                                 IhxContextPtr Context, bool WantMixerMode, uint32_t MixerFormat)
    : FContext(std::move(Context)), FVMRenderer(VMRenderer) {
  // The frames go to the context's textures, not to a window, so the
  // window handle is not needed: a context without a window (the software
  // device) presents as well.
  Result = SetVMRRenderMode(VMRenderer, VMR9Mode_Renderless, WantMixerMode);
  // Failure is reported only through Result. The object still exists then, possibly without a
  // presenter, which is why the methods below test FAllocatorPresenter.
  if (!Succeeded(Result)) return;
  if (auto deinterlace = QueryGraph<IhxVMRDeinterlaceControl9>(VMRenderer))
    deinterlace->SetDeinterlacePrefs(DeinterlacePref9_NextBest);
  if (!FContext) {
    Result = E_FAIL;
    return;
  }
  FAllocatorPresenter = std::make_shared<ThxVMRAllocatorPresenter>(VMRenderer, FContext);
  // Must come before Advise, which reaches the presenter's shared pointer through this link.
  FAllocatorPresenter->FVMRInterface = this;
  Result = FAllocatorPresenter->Advise();
  if (Succeeded(Result)) Result = SetMixerFormat(VMRenderer, MixerFormat);
}

// The renderer is stopped before its surfaces are freed. The presenter may outlive this object, as
// the renderer shares it, so its back pointer is cleared before the renderer is told to let go of
// it.
ThxVMRInterface::~ThxVMRInterface() {
  if (FVMRenderer) FVMRenderer->Stop();
  DeviceLost(true);
  FDeviceLostPins.clear();
  if (FAllocatorPresenter) FAllocatorPresenter->FVMRInterface = nullptr;
  if (auto notify = QueryGraph<IhxVMRSurfaceAllocatorNotify9>(FVMRenderer))
    notify->AdviseSurfaceAllocator(kVMRPresenterUserID, nullptr);
}

// Every Lock needs a matching UnLock. Without a presenter both do nothing.
void ThxVMRInterface::Lock() {
  if (FAllocatorPresenter) FAllocatorPresenter->Lock();
}
void ThxVMRInterface::UnLock() {
  if (FAllocatorPresenter) FAllocatorPresenter->UnLock();
}
void ThxVMRInterface::ClearBuffer() {
  if (FAllocatorPresenter) FAllocatorPresenter->ClearBuffer();
}
IhxTexturePtr ThxVMRInterface::GetBufferedTexture() {
  return FAllocatorPresenter ? FAllocatorPresenter->BufferedTexture() : nullptr;
}

// This and the three getters after it read under the presenter's lock, since InitializeDevice may
// be writing the sizes, and give 0 when there is no presenter.
uint32_t ThxVMRInterface::VideoWidth() {
  if (!FAllocatorPresenter) return 0;
  FAllocatorPresenter->Lock();
  const uint32_t v = FAllocatorPresenter->FVideoWidth;
  FAllocatorPresenter->UnLock();
  return v;
}
uint32_t ThxVMRInterface::VideoHeight() {
  if (!FAllocatorPresenter) return 0;
  FAllocatorPresenter->Lock();
  const uint32_t v = FAllocatorPresenter->FVideoHeight;
  FAllocatorPresenter->UnLock();
  return v;
}
uint32_t ThxVMRInterface::VideoWidthOut() {
  if (!FAllocatorPresenter) return 0;
  FAllocatorPresenter->Lock();
  const uint32_t v = FAllocatorPresenter->FVideoWidthOut;
  FAllocatorPresenter->UnLock();
  return v;
}
uint32_t ThxVMRInterface::VideoHeightOut() {
  if (!FAllocatorPresenter) return 0;
  FAllocatorPresenter->Lock();
  const uint32_t v = FAllocatorPresenter->FVideoHeightOut;
  FAllocatorPresenter->UnLock();
  return v;
}
// Changes only the output size, and the next InitializeDevice overwrites it with the frame's
// width.
void ThxVMRInterface::SetVideoWidthOut(uint32_t Value) {
  if (!FAllocatorPresenter) return;
  FAllocatorPresenter->Lock();
  FAllocatorPresenter->FVideoWidthOut = Value;
  FAllocatorPresenter->UnLock();
}
void ThxVMRInterface::SetVideoHeightOut(uint32_t Value) {
  if (!FAllocatorPresenter) return;
  FAllocatorPresenter->Lock();
  FAllocatorPresenter->FVideoHeightOut = Value;
  FAllocatorPresenter->UnLock();
}

// Frees what depends on the device. Unless the object is being destroyed, each renderer pin is
// also taken off its peer, and the peers are kept in FDeviceLostPins.
void ThxVMRInterface::DeviceLost(bool Destroying) {
  if (!FVMRenderer) return;
  if (!Destroying) {
    FDeviceLostPins.clear();
    for (const IhxPinPtr& pin : FVMRenderer->Pins()) {
      IhxPinPtr peer;
      // The peer must be asked for before Disconnect, which ends the link it is found by. Both
      // ends are then disconnected, and an unconnected pin adds a null entry.
      pin->ConnectedTo(peer);
      pin->Disconnect();
      if (peer) peer->Disconnect();
      FDeviceLostPins.push_back(peer);
    }
  }
  if (FAllocatorPresenter) FAllocatorPresenter->FreeSurfaces();
}

bool ThxVMRInterface::DeviceChanged() {
  FDeviceLostPins.clear();
  return false;
}

}  // namespace zv
