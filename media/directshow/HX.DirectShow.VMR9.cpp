/*
 * Shows timed RGB32 frames through a surface allocator supplied by the application. Pausing starts
 * the allocator's device; each arriving sample then waits for its stream time, is copied into the
 * next surface and goes to the allocator's presenter interface, if it has one. The first frame
 * after a start or flush is shown at once, so a paused graph has a picture. FLock guards the
 * settings and is released before the allocator is called.
 */
#include "HX.DirectShow.VMR9.h"

#include <algorithm>
#include <cstring>

namespace zv {

const TGUID CLSID_VideoMixingRenderer9{0x51B4ABF3, 0x748F, 0x4E3B, {0xA2, 0x76, 0xC8, 0x28, 0x33, 0x0E, 0x92, 0x6A}};

namespace {

// Asked for both as the minimum and as the wanted count; the allocator may write back another
// number, and that one is used.
constexpr uint32_t kSurfaces = 3;

}  // namespace

class ThxVideoMixingRenderer9::TMixer : public IhxVMRMixerControl9 {
 public:
  HRESULT GetMixingPrefs(uint32_t& Prefs) override {
    Prefs = FPrefs.load();
    return S_OK;
  }
  HRESULT SetMixingPrefs(uint32_t Prefs) override {
    FPrefs = Prefs;
    return S_OK;
  }

 private:
  // Atomic, so preferences can be read and set without the renderer's lock.
  std::atomic<uint32_t> FPrefs{MixerPref9_RenderTargetRGB};
};

ThxVideoMixingRenderer9::ThxVideoMixingRenderer9()
    : ThxStreamFilter(u"Video Mixing Renderer 9", CLSID_VideoMixingRenderer9) {
  FIn = AddInputPin(u"VMR Input0");
  ThxAMMediaType type;
  type.majortype = MEDIATYPE_Video;
  // The only type offered. Present relies on its 4 bytes a pixel.
  type.subtype = MEDIASUBTYPE_RGB32;
  FIn->AddMediaType(type);
}

ThxVideoMixingRenderer9::~ThxVideoMixingRenderer9() { EndDevice(); }

HRESULT ThxVideoMixingRenderer9::SetRenderingMode(uint32_t Mode) {
  if (Mode != VMR9Mode_Windowed && Mode != VMR9Mode_Windowless && Mode != VMR9Mode_Renderless) return E_INVALIDARG;
  std::lock_guard guard(FLock);
  // The device was set up for the current mode, so the mode is fixed from then until EndDevice.
  if (FDeviceStarted) return VFW_E_WRONG_STATE;
  FMode = Mode;
  return S_OK;
}

HRESULT ThxVideoMixingRenderer9::SetNumberOfStreams(uint32_t Streams) {
  if (Streams < 1 || Streams > 16) return E_INVALIDARG;
  std::lock_guard guard(FLock);
  // Made once and kept on later calls, so pointers from MixerControl and the preferences set
  // through them survive. Before the first call MixerControl answers null.
  if (!FMixer) FMixer = std::make_unique<TMixer>();
  return S_OK;
}

IhxVMRMixerControl9* ThxVideoMixingRenderer9::MixerControl() {
  std::lock_guard guard(FLock);
  return FMixer.get();
}

HRESULT ThxVideoMixingRenderer9::AdviseSurfaceAllocator(uintptr_t UserID,
                                                        std::shared_ptr<IhxVMRSurfaceAllocator9> Allocator) {
  std::lock_guard guard(FLock);
  // Renderless mode has to be set first; an allocator offered earlier is refused.
  if (FMode != VMR9Mode_Renderless) return VFW_E_WRONG_STATE;
  FAllocator = std::move(Allocator);
  FUserID = UserID;
  return S_OK;
}

HRESULT ThxVideoMixingRenderer9::SetD3DDevice(const std::shared_ptr<void>&, uint32_t) { return S_OK; }

// The caller's array must have room for *BufferCount surfaces. Rows are packed: 640 x 480 gives a
// pitch of 2560 and 1228800 zeroed bytes.
HRESULT ThxVideoMixingRenderer9::AllocateSurfaceHelper(ThxVMR9AllocationInfo* Info, uint32_t* BufferCount,
                                                       ThxVMRSurfacePtr* Surfaces) {
  if (!Info || !BufferCount || !Surfaces) return E_POINTER;
  if (Info->Width == 0 || Info->Height == 0) return E_INVALIDARG;
  for (uint32_t i = 0; i < *BufferCount; ++i) {
    auto surface = std::make_shared<ThxVMRSurface>();
    surface->Width = Info->Width;
    surface->Height = Info->Height;
    surface->Pitch = int32_t(Info->Width * 4);
    surface->Bits.assign(size_t(surface->Pitch) * Info->Height, 0);
    Surfaces[i] = std::move(surface);
  }
  return S_OK;
}

HRESULT ThxVideoMixingRenderer9::SetDeinterlacePrefs(uint32_t) { return S_OK; }

HRESULT ThxVideoMixingRenderer9::GetVideoSize(int32_t& Width, int32_t& Height) {
  std::lock_guard guard(FLock);
  Width = FInfo.Width;
  Height = FInfo.Height;
  // A width of zero means that no video type has been read from a connection yet.
  return FInfo.Width > 0 ? S_OK : VFW_E_NOT_CONNECTED;
}

void ThxVideoMixingRenderer9::PinConnected(ThxBasePin& Pin) {
  if (&Pin != FIn.get()) return;
  ThxAMMediaType type;
  if (FIn->ConnectionMediaType(type) != S_OK) return;
  std::lock_guard guard(FLock);
  ReadVideoInfo(type, FInfo);
}

// Does nothing when the device already runs or the mode, allocator or picture size is not there
// yet, so Pause can call it each time.
void ThxVideoMixingRenderer9::StartDevice() {
  std::shared_ptr<IhxVMRSurfaceAllocator9> allocator;
  ThxVMR9AllocationInfo info;
  uintptr_t user;
  {
    std::lock_guard guard(FLock);
    if (FDeviceStarted || !FAllocator || FMode != VMR9Mode_Renderless || FInfo.Width <= 0) return;
    allocator = FAllocator;
    user = FUserID;
    info.Flags = VMR9AllocFlag_TextureSurface;
    info.Width = uint32_t(FInfo.Width);
    info.Height = uint32_t(FInfo.Height);
    info.MinBuffers = kSurfaces;
  }
  uint32_t count = kSurfaces;
  // Called without FLock, since the allocator may call back into methods that take it, such as
  // GetVideoSize. After a failure FDeviceStarted stays false and the next Pause tries again.
  if (!Succeeded(allocator->InitializeDevice(user, &info, &count))) return;
  if (auto* presenter = dynamic_cast<IhxVMRImagePresenter9*>(allocator.get())) presenter->StartPresenting(user);
  std::lock_guard guard(FLock);
  FSurfaceCount = count;
  FNextSurface = 0;
  FDeviceStarted = true;
}

void ThxVideoMixingRenderer9::EndDevice() {
  std::shared_ptr<IhxVMRSurfaceAllocator9> allocator;
  uintptr_t user;
  {
    std::lock_guard guard(FLock);
    if (!FDeviceStarted) return;
    // Cleared first, so a Present that begins from now on returns before asking for a surface.
    // Presenting is then stopped before the device is terminated.
    FDeviceStarted = false;
    allocator = FAllocator;
    user = FUserID;
  }
  if (!allocator) return;
  if (auto* presenter = dynamic_cast<IhxVMRImagePresenter9*>(allocator.get())) presenter->StopPresenting(user);
  allocator->TerminateDevice(user);
}

HRESULT ThxVideoMixingRenderer9::Pause() {
  if (State() == State_Stopped) {
    std::lock_guard guard(FLock);
    // Makes the next sample count as the first one, to be shown while paused.
    FShownFirst = false;
  }
  ThxStreamFilter::Pause();
  StartDevice();
  return S_OK;
}

HRESULT ThxVideoMixingRenderer9::Stop() {
  // The device is left running across a stop; it is ended by the destructor.
  ThxStreamFilter::Stop();
  return S_OK;
}

void ThxVideoMixingRenderer9::StreamBeginFlush(ThxBasePin& Pin) {
  // The base class goes first, as it wakes a StreamReceive that is waiting for its time.
  ThxStreamFilter::StreamBeginFlush(Pin);
  std::lock_guard guard(FLock);
  FShownFirst = false;
}

void ThxVideoMixingRenderer9::Present(const ThxGraphSample& Sample) {
  std::shared_ptr<IhxVMRSurfaceAllocator9> allocator;
  uintptr_t user;
  uint32_t index;
  {
    std::lock_guard guard(FLock);
    if (!FDeviceStarted || !FAllocator || FSurfaceCount == 0) return;
    allocator = FAllocator;
    user = FUserID;
    // Takes the surfaces in turn: with three of them the indexes run 0, 1, 2, 0.
    index = FNextSurface++ % FSurfaceCount;
  }
  ThxVMRSurfacePtr surface;
  if (!Succeeded(allocator->GetSurface(user, index, 0, &surface)) || !surface) return;
  // Copies the part common to picture and surface, row by row because their row lengths may
  // differ. A 320 x 240 picture on a 256 x 256 surface copies 1024 bytes in each of 240 rows.
  const uint32_t rowBytes = std::min<uint32_t>(surface->Width, uint32_t(FInfo.Width)) * 4;
  const uint32_t rows = std::min<uint32_t>(surface->Height, uint32_t(FInfo.Height));
  if (Sample.Data.size() < size_t(FInfo.Width) * FInfo.Height * 4) return;
  for (uint32_t y = 0; y < rows; ++y)
    std::memcpy(surface->Bits.data() + size_t(y) * surface->Pitch, Sample.Data.data() + size_t(y) * FInfo.Width * 4,
                rowBytes);
  ThxVMR9PresentationInfo info{surface, Sample.Start, Sample.End};
  if (auto* presenter = dynamic_cast<IhxVMRImagePresenter9*>(allocator.get()))
    if (Succeeded(presenter->PresentImage(user, &info))) ++FPresented;
}

HRESULT ThxVideoMixingRenderer9::StreamReceive(ThxBasePin&, ThxGraphSample& Sample) {
  bool first;
  int64_t frameTime;
  {
    std::lock_guard guard(FLock);
    first = !FShownFirst;
    FShownFirst = true;
    FLastEnd = Sample.End;
    // Without a frame time in the type, 400000 units are assumed: 40 ms, or 25 frames a second.
    frameTime = FInfo.AvgTimePerFrame > 0 ? FInfo.AvgTimePerFrame : 400000;
  }
  if (first) {
    Present(Sample);
    SetPrerolled(true);
  }
  // The first frame waits here as well, though already shown, which holds back the samples behind
  // it. False means a flush or stop, and the sample is discarded.
  if (!WaitForStreamTime(Sample.Start)) return S_OK;
  // Stepping lets frames through while the clock stands still. Each one uses up a step, including
  // a first frame that is already on screen, and the last step reports completion.
  if (FStepFrames.load() > 0 && StreamState() == State_Paused) {
    if (!first) Present(Sample);
    if (--FStepFrames == 0) NotifyGraph(EC_STEP_COMPLETE, 0, 0);
    return S_OK;
  }
  if (first) return S_OK;
  // A frame more than two frame times late is dropped to catch up. At 400000 a frame, one due at
  // 10000000 is still shown at 10800000 but not at 10800001.
  if (StreamTime() - Sample.Start > 2 * frameTime) {
    ++FDropped;
    return S_OK;
  }
  Present(Sample);
  return S_OK;
}

void ThxVideoMixingRenderer9::StreamEndOfStream(ThxBasePin&) {
  // A stream that ends without a sample would otherwise keep WaitPrerolled waiting until its
  // timeout.
  SetPrerolled(true);
  int64_t last;
  {
    std::lock_guard guard(FLock);
    last = FLastEnd;
  }
  // Waits for the end of the last frame, so it keeps its full time on screen before completion is
  // reported. A flush or stop suppresses the report.
  if (WaitForStreamTime(last)) NotifyGraph(EC_COMPLETE, S_OK, 0);
}

HRESULT ThxVideoMixingRenderer9::Step(uint32_t Frames) {
  if (Frames == 0) return E_INVALIDARG;
  if (StreamState() != State_Paused) return VFW_E_WRONG_STATE;
  // Stored before the wake-up, so a woken wait finds the new count. A second call replaces what
  // was left of the first.
  FStepFrames = Frames;
  WakeWaits();
  return S_OK;
}

HRESULT ThxVideoMixingRenderer9::CanStep() { return StreamState() == State_Paused ? S_OK : S_FALSE; }

HRESULT ThxVideoMixingRenderer9::CancelStep() {
  // Drops the remaining steps without sending EC_STEP_COMPLETE.
  FStepFrames = 0;
  return S_OK;
}

}  // namespace zv
