/*
 * Runs the life of a render context and of what depends on its device: set-up, loss, reset and
 * tear-down. Resources enter a list shared with their context, and the context walks that list
 * under its monitor to free or re-create their device objects. A reset belongs to the main thread;
 * other threads queue it or wait for it, and the monitor is taken before a swap chain's own lock.
 * Device states are recorded as they are set, so that they can be saved and restored, while
 * texture-stage values go to a filter that emulates them.
 */
#include "HX.ContextBase.h"

#include <algorithm>

#include "HX.Bitmap.h"
#include "HX.ContextDims.h"
#include "HX.ContextTextureBuffer.h"
#include "HX.LogList.h"
#include "HX.SysUtils.h"
#include "HX.Thread.h"
#include "Platform.Ticks.h"

namespace zv {

// ---- Atomic exchange --------------------------------------------------------

IhxTexturePtr ExchangeTexture(ThxAtomicRef<IhxTexture>& Field, IhxTexturePtr Value) {
  // Returns the previous reference. A caller that ignores it releases the old object only after
  // the field already holds the new one.
  return Field.exchange(std::move(Value));
}

IhxContextPtr ExchangeContext(ThxAtomicRef<IhxContext>& Field, IhxContextPtr Value) {
  return Field.exchange(std::move(Value));
}

IhxSwapChainPtr ExchangeSwapChain(ThxAtomicRef<IhxSwapChain>& Field, IhxSwapChainPtr Value) {
  return Field.exchange(std::move(Value));
}

// ---- Process-wide switches --------------------------------------------------

namespace {

// GetDeviceCaps hides the shrink capability while this is false; CreateFilters builds the filter
// either way.
std::atomic<bool> gShrinkFilterEnabled{true};

// Shared by every context in the process. Lock guards the fields only; CreateFilters copies the
// creators out and calls them without it.
struct FilterCreators {
  std::mutex Lock;
  ThxContextFilterCreateMethod Shrink;
  ThxContextFilterCreateMethod TextureStage;
  bool ShrinkFailed = false;  // no later context tries again
  bool Logged = false;        // the filter lines went to the program log
};

FilterCreators& Creators() {
  // Built on the first call, so registration also works from another file's static initialiser,
  // whatever the order of initialisation.
  static FilterCreators creators;
  return creators;
}

// Counts up from 0 and the constructor adds 1, so the first resource gets ID 1 and 0 is not handed
// out.
std::atomic<int64_t> gResourceIDs{0};

}  // namespace

bool ShrinkFilterEnabled() { return gShrinkFilterEnabled.load(); }
void SetShrinkFilterEnabled(bool Value) { gShrinkFilterEnabled.store(Value); }

void RegisterContextFilterCreateMethods(ThxContextFilterCreateMethod Shrink,
                                        ThxContextFilterCreateMethod TextureStage) {
  auto& c = Creators();
  std::lock_guard<std::mutex> guard(c.Lock);
  c.Shrink = std::move(Shrink);
  c.TextureStage = std::move(TextureStage);
  // A new creator deserves a new attempt. Contexts already set up keep their filters until
  // CreateFilters runs for them again, for instance in a reset.
  c.ShrinkFailed = false;
}

// ---- Init parameters --------------------------------------------------------

ThxContextMarshMode ThxContextInitParams::GetMarshMode() const {
  // The lock covers one value per call, so several getters called in a row do not form one
  // snapshot.
  std::lock_guard<std::mutex> guard(FLock);
  return FMarshMode;
}
void ThxContextInitParams::SetMarshMode(ThxContextMarshMode Value) {
  std::lock_guard<std::mutex> guard(FLock);
  FMarshMode = Value;
}
bool ThxContextInitParams::GetWantFlipMode() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FWantFlipMode;
}
void ThxContextInitParams::SetWantFlipMode(bool Value) {
  std::lock_guard<std::mutex> guard(FLock);
  FWantFlipMode = Value;
}
bool ThxContextInitParams::GetWantRetraceCheck() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FWantRetraceCheck;
}
void ThxContextInitParams::SetWantRetraceCheck(bool Value) {
  std::lock_guard<std::mutex> guard(FLock);
  FWantRetraceCheck = Value;
}
IhxContextHandlePtr ThxContextInitParams::GetOutputHandle() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FOutputHandle;
}
void ThxContextInitParams::SetOutputHandle(const IhxContextHandlePtr& Value) {
  std::lock_guard<std::mutex> guard(FLock);
  FOutputHandle = Value;
}
void ThxContextInitParams::Assign(const IhxContextInitParams& Src) {
  if (&Src == this) return;
  // Read first: Src may be another parameter object with its own lock.
  const auto mode = Src.GetMarshMode();
  const bool flip = Src.GetWantFlipMode();
  const bool retrace = Src.GetWantRetraceCheck();
  auto handle = Src.GetOutputHandle();
  // Only this object's lock is held here, and none while Src was read, so two objects assigned to
  // each other from two threads cannot deadlock.
  std::lock_guard<std::mutex> guard(FLock);
  FMarshMode = mode;
  FWantFlipMode = flip;
  FWantRetraceCheck = retrace;
  FOutputHandle = std::move(handle);
}

// ---- Resource list -----------------------------------------------------------

void ThxContextResourceList::Remove(ThxContextResource* Item) {
  // The list takes no lock itself: callers hold its monitor. An item that is not there is ignored,
  // which lets a resource unlink after the context has emptied the list.
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  if (it != FItems.end()) FItems.erase(it);
}

ThxContextResource* ThxContextResourceList::Get(int Index) const {
  if (Index < 0 || Index >= Count()) throw EArgumentOutOfRangeException("Argument out of range");
  return FItems[size_t(Index)];
}

void ThxContextResourceList::Put(int Index, ThxContextResource* Item) {
  if (Index < 0 || Index >= Count()) throw EArgumentOutOfRangeException("Argument out of range");
  FItems[size_t(Index)] = Item;
}

// Hands over all items in one step and leaves the list empty, so a Remove that comes while the
// items are being told finds nothing and cannot disturb the caller's walk.
std::vector<ThxContextResource*> ThxContextResourceList::Detach() {
  std::vector<ThxContextResource*> items;
  items.swap(FItems);
  return items;
}

// ---- Resources ------------------------------------------------------------

ThxContextResource::ThxContextResource() : FUniqueID(gResourceIDs.fetch_add(1) + 1) {}

// The list holds plain pointers, so a resource must leave it before its memory goes.
ThxContextResource::~ThxContextResource() { Detach(); }

IhxContextPtr ThxContextResource::GetContext() const {
  std::lock_guard<std::mutex> guard(FLinkLock);
  // The link to the context is weak: a resource does not keep its context alive, and callers must
  // expect null.
  return FContext.lock();
}

std::shared_ptr<ThxContextBase> ThxContextResource::BaseContext() const {
  return std::dynamic_pointer_cast<ThxContextBase>(GetContext());
}

// Moves the resource from one context's list to another's. FLinkLock is never held while a list's
// monitor is taken: DestroyContext holds the monitor when it calls ContextDestroyed, which takes
// FLinkLock, and the opposite order here could deadlock.
void ThxContextResource::SetContext(const IhxContextPtr& Value) {
  ThxContextResourceListPtr oldList;
  {
    std::lock_guard<std::mutex> guard(FLinkLock);
    // Nothing to do when the same context is set again and the resource is already listed, which
    // also prevents a second entry for it.
    if (FContext.lock() == Value && (FList || !Value)) return;
    oldList = FList;
  }
  if (oldList) {
    std::lock_guard<std::recursive_mutex> guard(oldList->Monitor());
    oldList->Remove(this);
  }
  ThxContextResourceListPtr newList;
  // Any other implementation of the context interface is stored as the link, but gives no list to
  // enter.
  if (auto base = std::dynamic_pointer_cast<ThxContextBase>(Value)) newList = base->Resources();
  {
    std::lock_guard<std::mutex> guard(FLinkLock);
    FContext = Value;
    FList = newList;
  }
  if (newList) {
    std::lock_guard<std::recursive_mutex> guard(newList->Monitor());
    newList->Add(this);
  }
}

void ThxContextResource::Detach() {
  ThxContextResourceListPtr list;
  {
    std::lock_guard<std::mutex> guard(FLinkLock);
    // Both links are taken out under the lock, so a second Detach finds no list and does nothing.
    // The shared list can outlive its context, so its monitor is still there to take.
    list = std::move(FList);
    FList.reset();
    FContext.reset();
  }
  if (list) {
    std::lock_guard<std::recursive_mutex> guard(list->Monitor());
    list->Remove(this);
  }
}

void ThxContextResource::DetachAndFree() {
  // Once detached, a walk of the context's list no longer finds this resource. GetContext gives
  // null by the time FreeDeviceObject runs.
  Detach();
  FreeDeviceObject();
}

// Called after the context has emptied its list, with the monitor held, so only the links are
// cleared here and no Remove is needed.
void ThxContextResource::ContextDestroyed() {
  std::lock_guard<std::mutex> guard(FLinkLock);
  FList.reset();
  FContext.reset();
}

void ThxContextResource::DeviceLost() {
  // Volatile resources give up their device object at the loss and get a new one in DeviceChanged;
  // others are left as they are by both.
  if (FResourceFlags.Contains(rfVolatile)) FreeDeviceObject();
}

void ThxContextResource::DeviceChanged() {
  if (FResourceFlags.Contains(rfVolatile)) RecreateDeviceObject();
}

// ---- Textures -------------------------------------------------------------

void ThxTexture::SetCreated(uint32_t Width, uint32_t Height, TPixelFormat PixelFormat) {
  FWidth = Width;
  FHeight = Height;
  FPixelFormat = PixelFormat;
}

// Works only on a texture owned by a shared pointer, so not in a constructor; shared_from_this
// throws otherwise.
IhxTexturePtr ThxTexture::Self() { return std::dynamic_pointer_cast<IhxTexture>(shared_from_this()); }

IhxTextureLockPtr ThxTexture::LockRect(const TRect* Rect, ThxTextureLockFlags Flags) {
  IhxTextureLockPtr lock = LockRectLow(Rect, Flags);
  // The lock keeps the texture alive and needs it to unlock itself. A lock of another class is
  // returned without the link.
  if (auto own = std::dynamic_pointer_cast<ThxTextureLock>(lock)) own->SetTexture(Self(), Flags);
  return lock;
}

IhxTextureLockPtr ThxTexture::LockRectLow(const TRect* Rect, ThxTextureLockFlags Flags) {
  auto context = BaseContext();
  // A texture whose context is gone cannot be locked: the caller gets null.
  return context ? context->LockRectLow(Self(), Rect, Flags) : nullptr;
}

void ThxTexture::UnlockLow(IhxTextureLock& Lock) {
  if (auto context = BaseContext()) context->UnlockRectLow(Lock);
}

void ThxTexture::UpdateTexture(const void* Bits, int32_t Pitch) {
  if (auto context = GetContext()) context->UpdateTexture(Self(), Bits, Pitch);
}

void ThxTexture::CopyTo(const IhxTexturePtr& DstTexture) {
  if (auto context = GetContext()) context->CopyTo(DstTexture, Self());
}

void ThxTexture::CopyTo(ThxBitmap& Dst) {
  if (auto context = GetContext()) context->CopyTo(Dst, Self());
}

void ThxTexture::SaveToFile(const std::string& FileName) {
  ThxBitmap bitmap{int(FWidth), int(FHeight)};
  CopyTo(bitmap);
  bitmap.SaveToFile(FileName);
}

// ---- Texture locks --------------------------------------------------------

ThxTextureLock::~ThxTextureLock() {
  // Dropping the last reference to a lock ends it. The unlock runs while FTexture is still held,
  // because it goes through the texture to its context; a lock without a texture has nothing to
  // call.
  if (auto texture = std::dynamic_pointer_cast<ThxTexture>(FTexture)) texture->UnlockLow(*this);
  FTexture.reset();
}

void ThxTextureLock::SetTexture(IhxTexturePtr Texture, ThxTextureLockFlags Flags) {
  FTexture = std::move(Texture);
  FFlags = Flags;
}

void ThxTextureLock::GetBitmapDataInfo(void*& Data, int32_t& Pitch, TPixelFormat& PixelFormat, int32_t& Height,
                                       int32_t& Width) {
  // The address and pitch come from the lock, the format and size from the linked texture. Without
  // that link the size is 0 x 0, so SetTexture must come before the data is described.
  Data = GetData();
  Pitch = GetPitch();
  if (FTexture) {
    PixelFormat = FTexture->GetPixelFormat();
    Width = int32_t(FTexture->GetWidth());
    Height = int32_t(FTexture->GetHeight());
  } else {
    PixelFormat = TPixelFormat::None;
    Width = Height = 0;
  }
}

// ---- Swap chains ----------------------------------------------------------

ThxSwapChain::~ThxSwapChain() {
  if (FHandle) {
    // A reset gives the window a new chain before the old one goes: the
    // window's link is cleared only while it still leads here (a link to
    // this chain reads as null by now) or nowhere.
    if (!FHandle->GetSwapChain()) FHandle->SetSwapChain(nullptr);
    FHandle.reset();
  }
}

IhxContextHandlePtr ThxSwapChain::GetHandle() const {
  // The lock is recursive, so code running inside Activate or RecreateDeviceObject, which hold it,
  // can still call these getters.
  std::lock_guard<std::recursive_mutex> guard(FLock);
  return FHandle;
}

void ThxSwapChain::SetHandle(const IhxContextHandlePtr& Value) {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  FHandle = Value;
}

uint32_t ThxSwapChain::GetWidth() const {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  return FWidth;
}

uint32_t ThxSwapChain::GetHeight() const {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  return FHeight;
}

uint32_t ThxSwapChain::GetDPI() const {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  return FDPI;
}

// CreateSwapChain stores the wishes before SetUpDevice makes the chain current, so they are in
// place when that activation builds it.
void ThxSwapChain::SetWishes(bool WantFlipMode, bool WantRetraceCheck) {
  FWantFlipMode = WantFlipMode;
  FWantRetraceCheck = WantRetraceCheck;
}

void ThxSwapChain::InitSwapChain(const IhxContextHandlePtr& Handle) { CreateChain(Handle); }

void ThxSwapChain::Resize(float Width, float Height, uint32_t DPI) {
  // A negative or absurd size from a window system becomes 0 instead of
  // wrapping around.
  auto size = [](float v) -> uint32_t {
    // Written as a negation so that NaN, which fails every comparison, also gives 0.
    if (!(v > 0)) return 0;
    // As a float this constant is 4294967296, one more than uint32_t holds. Anything from there up
    // is clamped; the next smaller float, 4294967040, still fits the cast below.
    if (v >= 4294967295.0f) return 4294967295u;
    return uint32_t(Round(double(v)));
  };
  const uint32_t width = size(Width);
  const uint32_t height = size(Height);
  std::lock_guard<std::recursive_mutex> guard(FLock);
  // Compared as stored: a fractional size asked again is no new size, and
  // does not re-create the chain at every activation.
  if (width == FWidth && height == FHeight && DPI == FDPI) return;
  FWidth = width;
  FHeight = height;
  FDPI = DPI;
  // Only a note: Activate rebuilds the chain later, on the thread that renders with it.
  FWantResize = true;
}

bool ThxSwapChain::Present(bool FastPass) { return PresentChain(FastPass); }

void ThxSwapChain::Activate(bool Force) {
  // The context's monitor before the chain's lock, the order the set-up
  // takes them in (InitContext holds the monitor while it sizes a new
  // chain); binding the back buffer registers with the context again.
  std::unique_lock<std::recursive_mutex> monitor;
  ThxContextResourceListPtr resources;
  if (auto base = std::dynamic_pointer_cast<ThxContextBase>(GetContext())) resources = base->Resources();
  if (resources) monitor = std::unique_lock<std::recursive_mutex>(resources->Monitor());
  std::lock_guard<std::recursive_mutex> guard(FLock);
  // A lost device object and a pending resize lead to the same rebuild. The new back buffer has to
  // be bound whatever the caller asked, hence Force.
  if (!IsDeviceObjectValid() || FWantResize) {
    BeforeReinit();
    if (FHandle) InitSwapChain(FHandle);
    // Cleared after the rebuild, so if that throws the resize stays pending for the next
    // activation.
    FWantResize = false;
    Force = true;
  }
  if (Force) {
    // The dimensions follow the chain before its back buffer is bound, so whatever reads them
    // during the binding finds the new size.
    if (auto context = GetContext()) context->GetDims()->SetScreenSize(float(FWidth), float(FHeight), int32_t(FDPI));
    BindBackBuffer();
  }
}

void ThxSwapChain::RecreateDeviceObject() {
  // Under the chain's own lock, as Activate re-creates it: the main thread's
  // device change and a frame's activation do not build the chain at once.
  std::lock_guard<std::recursive_mutex> guard(FLock);
  if (FHandle) InitSwapChain(FHandle);
}

// ---- The context: life ------------------------------------------------------

ThxContextBase::ThxContextBase()
    : FMsgHandle(ThxMsgHandler::CreateMethodHandle()),
      FDims(std::make_unique<ThxContextDims>()),
      FInitParams(std::make_shared<ThxContextInitParams>()),
      FResources(std::make_shared<ThxContextResourceList>()),
      FRTTextureBuffer(std::make_unique<ThxContextTextureBuffer>(this)),
      FTextureBuffer(std::make_unique<ThxContextTextureBuffer>(this)) {
  // The handlers capture a bare this; DestroyContext removes them again.
  FDims->SetOnProjMatrixChanged([this](IhxContextDims*) { ProjMatrixChanged(); });
  FDims->SetOnViewMatrixChanged([this](IhxContextDims*) { ViewMatrixChanged(); });
  FDims->SetOnWorldMatrixChanged([this](IhxContextDims*) { WorldMatrixChanged(); });
}

ThxContextBase::~ThxContextBase() {
  // A backend that forgot DestroyContext still gets its resources detached
  // (their device objects can no longer be freed through the device here).
  if (!FDestroyed) {
    std::lock_guard<std::recursive_mutex> guard(Monitor());
    for (ThxContextResource* r : FResources->Detach()) r->ContextDestroyed();
  }
  ThxMsgHandler::RemoveHandle(FMsgHandle);
}

// Meant to be called by the backend while its own part still exists, since freeing the device is
// its work. A second call does nothing.
void ThxContextBase::DestroyContext() {
  if (FDestroyed) return;
  FDestroyed = true;
  {
    std::lock_guard<std::recursive_mutex> guard(Monitor());
    for (ThxContextResource* r : FResources->Detach()) {
      // Each device object is freed while the device is still there, and only then is the link to
      // the context cut.
      r->FreeDeviceObject();
      r->ContextDestroyed();
    }
  }
  // The pools let go of their textures before FreeContext takes the device away.
  FTextureBuffer->Clear();
  FRTTextureBuffer->Clear();
  FreeContext();
  FDims->SetOnProjMatrixChanged(nullptr);
  FDims->SetOnViewMatrixChanged(nullptr);
  FDims->SetOnWorldMatrixChanged(nullptr);
}

bool ThxContextBase::StartFrameBuffering(const ThxVectorRectF& BufferSize) {
  const auto* own = dynamic_cast<const ThxContextDims*>(FDims.get());
  // The copy needs the concrete class; with any other dimensions object there is no buffering.
  if (!own) return false;
  // Claimed first: until the claim no thread but this one can reach the
  // copy, and the copy is made again, in place, for every frame.
  std::thread::id none;
  // The claim succeeds only while no thread owns the copy, so a second start fails as well, even
  // on the thread that already owns it.
  if (!FFrameDimsThread.compare_exchange_strong(none, std::this_thread::get_id(), std::memory_order_acq_rel))
    return false;
  if (FFrameDims)
    *static_cast<ThxContextDims*>(FFrameDims.get()) = *own;
  else
    FFrameDims = std::make_unique<ThxContextDims>(*own);
  // The device reads the matrices through GetDims as it draws, so on this
  // thread it follows the copy.
  FFrameDims->StartBuffering(BufferSize);
  return true;
}

void ThxContextBase::EndFrameBuffering() {
  // Only the owning thread gives up the claim; calls from others are ignored. The copy stays
  // allocated for the next frame, and the release store lets the next owner see it complete.
  if (FFrameDimsThread.load(std::memory_order_acquire) != std::this_thread::get_id()) return;
  FFrameDimsThread.store(std::thread::id(), std::memory_order_release);
}

void ThxContextBase::ReleaseDevice() {
  // Filters and swap chains live on the device, so their references go first and the device last.
  // The shared context is kept, so a later attempt can use it again.
  FreeFilters();
  SetSwapChain(nullptr);
  ExchangeSwapChain(FMainSwapChain, nullptr);
  FreeDevice();
}

void ThxContextBase::FreeContext() {
  ReleaseDevice();
  ExchangeContext(FSharedContext, nullptr);
}

void ThxContextBase::SetUpDevice() {
  auto params = FInitParams;
  const bool retrace = params->GetWantRetraceCheck();
  const bool flip = params->GetWantFlipMode();
  auto handle = params->GetOutputHandle();
  // Without an output handle this throws, and SetUpDeviceOrFree then frees the device again.
  auto main = CreateSwapChain(handle, flip, retrace);
  ExchangeSwapChain(FMainSwapChain, main);
  // Activates the chain at once. After a reset FSwapChain still holds the old chain, so the new
  // one differs and is not skipped.
  SetSwapChain(main);
  // Must come before ResetStates, which writes the default stage values into the filter made here.
  CreateFilters();
  ResetStates();
}

void ThxContextBase::SetUpDeviceOrFree() {
  try {
    SetUpDevice();
  } catch (...) {
    // No half-made context: a device without its swap chain is freed again
    // (the shared context stays for a later attempt).
    FValid = false;
    ReleaseDevice();
    throw;
  }
}

bool ThxContextBase::InitContext(const IhxContextPtr& SharedContext) {
  std::lock_guard<std::recursive_mutex> guard(Monitor());
  // Stored before the device is made and kept when that fails; ResetContext reads it from here.
  ExchangeContext(FSharedContext, SharedContext);
  FValid = InitDevice(true, SharedContext);
  if (FValid) SetUpDeviceOrFree();
  return FValid;
}

bool ThxContextBase::ResetContext() {
  std::lock_guard<std::recursive_mutex> guard(Monitor());
  FreeFilters();
  // The current chain is not cleared here: SetUpDevice replaces it once the new one exists.
  ExchangeSwapChain(FMainSwapChain, nullptr);
  FValid = InitDevice(false, FSharedContext.load());
  if (FValid) SetUpDeviceOrFree();
  return FValid;
}

IhxSwapChainPtr ThxContextBase::CreateSwapChain(const IhxContextHandlePtr& Handle, bool WantFlipMode,
                                                bool WantRetraceCheck) {
  if (!Handle) throw Exception("A swap chain needs the window handle it presents to.");
  IhxSwapChainPtr chain = CreateSwapChainLow(Handle);
  // A backend that gives no chain leaves the window's link as it was.
  if (!chain) return nullptr;
  Handle->SetSwapChain(chain);
  chain->SetHandle(Handle);
  if (auto own = std::dynamic_pointer_cast<ThxSwapChain>(chain)) {
    own->SetResourceTypes({rtSwapChain});
    // Makes the chain a resource of this context: it is told of device loss, and Activate finds
    // the monitor and the dimensions through this link.
    own->SetContext(Self());
    own->SetWishes(WantFlipMode, WantRetraceCheck);
  }
  return chain;
}

// ---- Reset protocol ---------------------------------------------------------

void ThxContextBase::QueueResetOnMainThread() {
  // The queued call holds only a weak reference, so a context released before it runs is not kept
  // alive and the call does nothing.
  std::weak_ptr<ThxContextBase> weak = weak_from_this();
  auto run = [weak] {
    auto context = weak.lock();
    if (!context) return;
    {
      // A reset that ran meanwhile (the main thread's own) leaves nothing
      // to do.
      std::lock_guard<std::recursive_mutex> guard(context->Monitor());
      if (!context->FWantReset) return;
    }
    context->Reset();
  };
  if (FMsgHandle)
    FMsgHandle->Queue(run);
  else
    ThxThread::Queue(nullptr, run);
}

bool ThxContextBase::Reset() {
  if (ThxThread::IsMainThread()) {
    {
      std::lock_guard<std::recursive_mutex> guard(Monitor());
      FWantReset = false;
    }
    // Outside the monitor: the handler first pauses the renderer's paint
    // thread, which may be waiting for the monitor in BeginScene, and then
    // takes the render lock, which comes before the monitor.
    auto onReset = GetOnReset();
    return onReset ? onReset(this) : ResetLow();
  }
  std::lock_guard<std::recursive_mutex> guard(Monitor());
  // One request is enough: if a paint thread asks three times before the main thread runs, a
  // single reset is queued. The false means not reset yet.
  if (!FWantReset) {
    FWantReset = true;
    QueueResetOnMainThread();
  }
  return false;
}

bool ThxContextBase::ResetNow() {
  if (ThxThread::IsMainThread()) return Reset();
  {
    std::lock_guard<std::recursive_mutex> guard(Monitor());
    // Raised so that the check at the end can tell whether the reset ran; Reset lowers it on the
    // main thread.
    FWantReset = true;
  }
  // Not under the monitor: the main thread takes it to run the reset.
  bool done = false;
  std::weak_ptr<ThxContextBase> weak = weak_from_this();
  // Capturing done by reference only works because the calls below wait until run has finished.
  auto run = [weak, &done] {
    if (auto context = weak.lock()) done = context->Reset();
  };
  if (FMsgHandle)
    FMsgHandle->SendMessage(run);
  else
    ThxThread::Synchronize(nullptr, run);
  std::lock_guard<std::recursive_mutex> guard(Monitor());
  // Cleared by that run and the device back: a reset that ran and failed
  // is not reported as done.
  return !FWantReset && done;
}

// Tells of the loss, re-creates the device in up to kResetAttempts tries and lets it settle before
// telling of the change. The monitor is held throughout, sleeps included, so other threads that
// need it wait.
bool ThxContextBase::ResetLow() {
  std::lock_guard<std::recursive_mutex> guard(Monitor());
  FWantReset = false;
  DeviceLost();
  bool created = false;
  for (int attempt = 0; attempt < kResetAttempts; ++attempt) {
    if (ResetContext()) {
      created = true;
      break;
    }
    platform::SleepMs(kResetSleepMs);
  }
  if (!created) return false;
  // Sleeps before each check and stops at the first that finds no reset needed. If none does, the
  // result is false and DeviceChanged is not sent, so volatile resources stay without device
  // objects until a later reset.
  bool needed = true;
  for (int check = 0; check < kResetSettleChecks && needed; ++check) {
    platform::SleepMs(kResetSleepMs);
    needed = GetResetNeeded();
  }
  if (needed) return false;
  DeviceChanged();
  return true;
}

bool ThxContextBase::ResetIfNeeded() {
  bool needed;
  {
    std::lock_guard<std::recursive_mutex> guard(Monitor());
    needed = GetResetNeeded();
  }
  // The reset runs (on the main thread) or is queued outside the monitor.
  return needed ? Reset() : true;
}

// The shared references keep each resource alive while the caller tells it.
std::vector<std::shared_ptr<ThxContextResource>> ThxContextBase::LiveResources() const {
  std::lock_guard<std::recursive_mutex> guard(Monitor());
  std::vector<std::shared_ptr<ThxContextResource>> live;
  live.reserve(size_t(FResources->Count()));
  // A resource whose last reference went is on its way out of the list:
  // it is not told any more.
  for (int i = 0; i < FResources->Count(); ++i)
    if (auto r = FResources->Get(i)->weak_from_this().lock()) live.push_back(std::move(r));
  return live;
}

void ThxContextBase::DeviceLost() {
  std::lock_guard<std::recursive_mutex> guard(Monitor());
  // Told from a snapshot: a resource released while another is told (or by
  // the event) leaves the list without disturbing the walk.
  for (const auto& r : LiveResources()) r->DeviceLost();
  FTextureBuffer->Clear();
  if (auto event = GetOnDeviceLost()) event(this);
}

void ThxContextBase::DeviceChanged() {
  std::lock_guard<std::recursive_mutex> guard(Monitor());
  for (const auto& r : LiveResources()) r->DeviceChanged();
  if (auto event = GetOnDeviceChanged()) event(this);
}

bool ThxContextBase::BeginScene() {
  // On a thread other than the main one a needed reset is only queued, so the frame is given up
  // here and a later one tries again.
  if (!FValid || !ResetIfNeeded()) return false;
  ResetAllMatrix();
  bool ok = BeginSceneLow();
  // Returns to the main chain if another was current, and otherwise applies a resize noted since
  // the last frame.
  if (ok) ResetSwapChain();
  return ok;
}

// ---- Properties -------------------------------------------------------------

IhxContextPtr ThxContextBase::GetSharedContext() const { return FSharedContext.load(); }

void ThxContextBase::SetDeviceCap(ThxContextCap Cap, bool Value) {
  std::lock_guard<std::mutex> guard(FDeviceCapsLock);
  if (Value)
    FDeviceCaps.Include(Cap);
  else
    FDeviceCaps.Exclude(Cap);
}

bool ThxContextBase::HasDeviceCap(ThxContextCap Cap) const {
  std::lock_guard<std::mutex> guard(FDeviceCapsLock);
  return FDeviceCaps.Contains(Cap);
}

ThxContextCaps ThxContextBase::GetDeviceCaps() const {
  ThxContextCaps caps;
  {
    std::lock_guard<std::mutex> guard(FDeviceCapsLock);
    caps = FDeviceCaps;
  }
  // The shrink capability is worked out afresh instead of taken from the recorded set: it needs
  // both the process-wide switch and a filter in this context.
  caps.Exclude(ccShrinkFilter);
  if (ShrinkFilterEnabled() && FShrinkFilter) caps.Include(ccShrinkFilter);
  return caps;
}

void ThxContextBase::SetInitParams(const IhxContextInitParamsPtr& Value) {
  // Values are copied into the existing object, which is not replaced; they take effect when
  // SetUpDevice next reads them. Null is ignored.
  if (Value) FInitParams->Assign(*Value);
}

uint32_t ThxContextBase::GetVertRetractInterval() {
  const uint32_t rate = GetVertRetrace();
  // Whole milliseconds, rounded down: a rate of 60 gives 16. A rate of 0 gives 0 instead of a
  // division by zero.
  return rate == 0 ? 0 : 1000 / rate;
}

ThxVectorRectF ThxContextBase::GetViewPort() const { return FDims->GetViewPort(); }
void ThxContextBase::SetViewPort(const ThxVectorRectF& Value) { FDims->SetViewPort(Value); }
ThxVectorRectF ThxContextBase::GetViewPortPost() const { return FDims->GetViewPortPost(); }
void ThxContextBase::SetViewPortPost(const ThxVectorRectF& Value) { FDims->SetViewPortPost(Value); }

ThxContextResetEvent ThxContextBase::GetOnReset() const {
  // Returns a copy, so the event is called without this lock and a handler may itself set or clear
  // the event.
  std::lock_guard<std::mutex> guard(FEventLock);
  return FOnReset;
}
void ThxContextBase::SetOnReset(ThxContextResetEvent Value) {
  std::lock_guard<std::mutex> guard(FEventLock);
  FOnReset = std::move(Value);
}
ThxContextNotifyEvent ThxContextBase::GetOnDeviceLost() const {
  std::lock_guard<std::mutex> guard(FEventLock);
  return FOnDeviceLost;
}
void ThxContextBase::SetOnDeviceLost(ThxContextNotifyEvent Value) {
  std::lock_guard<std::mutex> guard(FEventLock);
  FOnDeviceLost = std::move(Value);
}
ThxContextNotifyEvent ThxContextBase::GetOnDeviceChanged() const {
  std::lock_guard<std::mutex> guard(FEventLock);
  return FOnDeviceChanged;
}
void ThxContextBase::SetOnDeviceChanged(ThxContextNotifyEvent Value) {
  std::lock_guard<std::mutex> guard(FEventLock);
  FOnDeviceChanged = std::move(Value);
}

bool ThxContextBase::SameDevice(const IhxContextPtr& Context) const {
  if (!Context) return false;
  if (Context.get() == this) return true;
  // Sharing is looked up one step in either direction; two contexts that each share a third one do
  // not match here.
  if (Context->GetSharedContext().get() == this) return true;
  return FSharedContext.load() == Context;
}

// ---- Swap chains and render targets -----------------------------------------

namespace {
void ActivateChain(const IhxSwapChainPtr& chain, bool force) {
  // Null and chains of another class are passed over.
  if (auto own = std::dynamic_pointer_cast<ThxSwapChain>(chain)) own->Activate(force);
}
}  // namespace

void ThxContextBase::SetSwapChain(const IhxSwapChainPtr& Value) {
  if (FSwapChain.load() == Value) return;
  // Made current before it is activated, so code that runs while the back buffer is bound already
  // finds it as the current chain.
  ExchangeSwapChain(FSwapChain, Value);
  if (Value) ActivateChain(Value, true);
}

void ThxContextBase::SetMainSwapChain(const IhxSwapChainPtr& Value) {
  auto main = FMainSwapChain.load();
  if (main == Value) return;
  // Read before the exchange. The current chain follows the main one only if it was the main one;
  // a chain selected separately stays selected.
  const bool wasCurrent = FSwapChain.load() == main;
  ExchangeSwapChain(FMainSwapChain, Value);
  if (wasCurrent && Value) SetSwapChain(Value);
}

void ThxContextBase::ResetSwapChain() {
  auto main = FMainSwapChain.load();
  if (FSwapChain.load() != main)
    SetSwapChain(main);
  else
    ActivateChain(main, false);
}

void ThxContextBase::Resize(float Width, float Height, uint32_t DPI) {
  if (auto main = FMainSwapChain.load()) main->Resize(Width, Height, DPI);
}

void ThxContextBase::SwitchRenderTarget(const IhxTexturePtr& Value) {
  // The old target is still in place when RenderTargetChanging runs and the new one when
  // RenderTargetChanged does. Setting the same target again skips only the first call.
  if (FRenderTarget.load() != Value) RenderTargetChanging();
  ExchangeTexture(FRenderTarget, Value);
  RenderTargetChanged();
}

ThxContextRenderTargetInfo ThxContextBase::SetRenderTarget(const IhxTexturePtr& Value) {
  // Taken before anything changes, so the caller can pass it to RestoreRenderTarget. If the target
  // is already set, the view ports stay as they are.
  ThxContextRenderTargetInfo info{FRenderTarget.load(), GetViewPort(), GetViewPortPost()};
  if (Value != info.RenderTarget) {
    // The view ports were measured for the old target, so they are emptied before the new one
    // takes over.
    SetViewPort(ThxVectorRectF::Empty());
    SetViewPortPost(ThxVectorRectF::Empty());
    SwitchRenderTarget(Value);
  }
  return info;
}

void ThxContextBase::RestoreRenderTarget(const ThxContextRenderTargetInfo& Value) {
  if (FRenderTarget.load() == Value.RenderTarget) return;
  SetViewPort(Value.ViewPort);
  SetViewPortPost(Value.ViewPortPost);
  SwitchRenderTarget(Value.RenderTarget);
}

// ---- State ------------------------------------------------------------------

void ThxContextBase::ResetStates() {
  ResetDeviceStates();
  SetRenderState(rsZEnable, rsvZFalse);
  SetRenderState(rsCullMode, rsvCullNone);
  SetRenderState(rsAlphaBlend, rsvTrue);
  SetRenderState(rsSeparateAlphaBlend, rsvFalse);
  SetRenderState(rsBlendOp, rsvBlendOpAdd);
  // Blending of premultiplied colour.
  SetRenderState(rsSrcBlend, rsvBlendOne);
  // The result is source + target x (1 - source alpha): a premultiplied 0.5 with alpha 0.5 over a
  // target of 1.0 gives 0.5 + 0.5 = 1.0.
  SetRenderState(rsDstBlend, rsvBlendInvSrcAlpha);
  // The pair 1 and 16 is the one PlainTextureStage accepts, so after a reset draws go without the
  // stage filter.
  SetTextureStageState(tssColorOp, 1);
  SetTextureStageState(tssColorArg1, 16);
  SetTextureStageState(tssAlphaOp, 1);
  SetTextureStageState(tssAlphaArg1, 16);
  SetSamplerState(tsamp_AddressU, tsampv_Clamp);
  SetSamplerState(tsamp_AddressV, tsampv_Clamp);
  // Applies the filter chosen last again, not a fixed default, so a choice made by SetFilterState
  // survives the reset.
  SetFilterState(FFilterState);
}

void ThxContextBase::ResetAllMatrix() { FDims->ResetAllMatrix(); }
void ThxContextBase::ResetWorldMatrix() { FDims->ResetWorldMatrix(); }

void ThxContextBase::SetRenderState(ThxRenderState State, ThxRenderStateValues Value) {
  {
    std::lock_guard<std::mutex> guard(FStateLock);
    // Recorded for SaveState and RestoreState. The lock is released before the backend is called.
    FRenderStateList[State] = Value;
  }
  SetRenderStateLow(State, Value);
}

void ThxContextBase::SetSamplerState(ThxSamplerState State, ThxSamplerStateValue Value) {
  {
    std::lock_guard<std::mutex> guard(FStateLock);
    FSamplerStateList[State] = Value;
  }
  switch (State) {
    case tsamp_Filter:
      // One filter value drives all three device filters and is remembered in FFilterState, which
      // ResetStates reads.
      SetSamplerStateLow(tsamp_MagFilter, Value);
      SetSamplerStateLow(tsamp_MinFilter, Value);
      SetSamplerStateLow(tsamp_MipFilter, Value);
      FFilterState = Value;
      break;
    case tsamp_MagFilter:
    case tsamp_MinFilter:
    case tsamp_MipFilter:
      break;  // only recorded: the filter state sets all three
    default:
      SetSamplerStateLow(State, Value);
  }
}

ThxSamplerStateValue ThxContextBase::SetFilterState(ThxSamplerStateValue Value) {
  // The old value goes back to the caller, who can pass it in again later to undo the change.
  const ThxSamplerStateValue old = FFilterState;
  SetSamplerState(tsamp_Filter, Value);
  return old;
}

namespace {
// SaveState walks this table, so a code missing here would not have its filter value saved. It
// matches the cases of TextureStageValueName.
constexpr ThxTextureStageState kTextureStageStates[] = {tssAlphaOp,   tssColorOp,   tssColorArg1,
                                                        tssColorArg2, tssAlphaArg1, tssAlphaArg2};

const char* TextureStageValueName(ThxTextureStageState State) {
  switch (State) {
    // The strings are the filter's value names, and PlainTextureStage asks for some of the same
    // ones; a change here must be made there and in the filter too.
    case tssAlphaOp: return "AlphaOp";
    case tssColorOp: return "ColorOp";
    case tssColorArg1: return "ColorArg1";
    case tssColorArg2: return "ColorArg2";
    case tssAlphaArg1: return "AlphaArg1";
    case tssAlphaArg2: return "AlphaArg2";
  }
  return "";
}
}  // namespace

void ThxContextBase::SetTextureStageState(ThxTextureStageState State, uint32_t Value) {
  {
    std::lock_guard<std::mutex> guard(FStateLock);
    FTextureStageStateList[State] = Value;
  }
  // No device state: the texture-stage filter emulates the stages.
  if (FTextStageFilter) FTextStageFilter->SetFilterValuesAsInteger(TextureStageValueName(State), int32_t(Value));
}

void ThxContextBase::SetTFactorColor(TAlphaColor Color) {
  // Kept in the context as well, so SaveState has the colour even when there is no stage filter.
  FTFactorColor = Color;
  if (FTextStageFilter) FTextStageFilter->SetFilterValuesAsColor("TFactorColor", Color);
}

std::map<ThxRenderState, ThxRenderStateValues> ThxContextBase::RenderStates() const {
  std::lock_guard<std::mutex> guard(FStateLock);
  return FRenderStateList;
}
std::map<ThxSamplerState, ThxSamplerStateValue> ThxContextBase::SamplerStates() const {
  std::lock_guard<std::mutex> guard(FStateLock);
  return FSamplerStateList;
}
std::map<ThxTextureStageState, uint32_t> ThxContextBase::TextureStageStates() const {
  std::lock_guard<std::mutex> guard(FStateLock);
  return FTextureStageStateList;
}

ThxContextStatePtr ThxContextBase::SaveState() {
  std::lock_guard<std::recursive_mutex> guard(Monitor());
  auto state = std::make_unique<ThxContextState>();
  state->FilterState = FFilterState;
  state->WorldMatrix = FDims->GetWorldMatrix();
  state->ViewPort = GetViewPort();
  state->ViewPortPost = GetViewPortPost();
  {
    std::lock_guard<std::mutex> lock(FStateLock);
    state->RenderStateList = FRenderStateList;
    state->SamplerStateList = FSamplerStateList;
    state->TextureStageStateList = FTextureStageStateList;
  }
  // The filter can hold values that were never set through the context and so are not in the
  // recorded list; these are read from the filter itself.
  if (FTextStageFilter)
    for (ThxTextureStageState code : kTextureStageStates)
      state->TextureStageValues[code] = FTextStageFilter->GetFilterValuesAsInteger(TextureStageValueName(code));
  state->TFactorColor = FTFactorColor;
  return state;
}

void ThxContextBase::RestoreState(ThxContextStatePtr& State) {
  if (!State) return;
  std::lock_guard<std::recursive_mutex> guard(Monitor());
  FFilterState = State->FilterState;
  FDims->SetWorldMatrix(State->WorldMatrix);
  SetViewPort(State->ViewPort);
  SetViewPortPost(State->ViewPortPost);
  // Every value set since the save is undone, also of a render or sampler
  // state first set after it: the device had its own default for that one
  // then, which the backend brings back before the saved values are
  // applied again. A texture-stage code first set after the save gets back
  // the value the stage filter held at the save, unrecorded as it was then.
  bool deviceStatesNew = false;
  std::vector<ThxTextureStageState> stagesNew;
  {
    std::lock_guard<std::mutex> lock(FStateLock);
    // Any saved list lacking a code that is recorded now shows that the state was first set after
    // the save: with Z-enable saved and cull mode set later, cull mode is missing and the flag
    // goes up.
    for (const auto& entry : FRenderStateList)
      deviceStatesNew = deviceStatesNew || !State->RenderStateList.count(entry.first);
    for (const auto& entry : FSamplerStateList)
      deviceStatesNew = deviceStatesNew || !State->SamplerStateList.count(entry.first);
    for (const auto& entry : FTextureStageStateList)
      if (!State->TextureStageStateList.count(entry.first)) stagesNew.push_back(entry.first);
    // Emptied here and filled again by the setters below, so that afterwards the records hold just
    // the saved codes.
    FRenderStateList.clear();
    FSamplerStateList.clear();
    FTextureStageStateList.clear();
  }
  // Must come before the saved values are applied, or the defaults would overwrite them.
  if (deviceStatesNew) DeviceStatesToDefaults();
  if (FTextStageFilter)
    for (ThxTextureStageState code : stagesNew)
      if (auto saved = State->TextureStageValues.find(code); saved != State->TextureStageValues.end())
        FTextStageFilter->SetFilterValuesAsInteger(TextureStageValueName(code), saved->second);
  for (const auto& [state, value] : State->RenderStateList) SetRenderState(state, value);
  for (const auto& [state, value] : State->SamplerStateList) SetSamplerState(state, value);
  for (const auto& [state, value] : State->TextureStageStateList) SetTextureStageState(state, value);
  SetTFactorColor(State->TFactorColor);
  // A saved state serves once: the caller's pointer is null afterwards, and restoring it again
  // does nothing.
  State.reset();
}

// ---- Filters, boost, present, paint lock -----------------------------------

void ThxContextBase::CreateFilters() {
  auto& c = Creators();
  ThxContextFilterCreateMethod shrink, textureStage;
  bool tryShrink;
  {
    // Copied out and called without the lock: the mutex is not recursive, and a creator that
    // registers creators would block on it.
    std::lock_guard<std::mutex> guard(c.Lock);
    shrink = c.Shrink;
    textureStage = c.TextureStage;
    tryShrink = !c.ShrinkFailed;
  }
  FTextStageFilter = textureStage ? textureStage(Self()) : nullptr;
  if (tryShrink) FShrinkFilter = shrink ? shrink(Self()) : nullptr;
  bool log;
  {
    std::lock_guard<std::mutex> guard(c.Lock);
    // A creator that was not registered counts as a failure too, and later contexts skip the
    // attempt until RegisterContextFilterCreateMethods is called again.
    if (!FShrinkFilter) c.ShrinkFailed = true;
    // Taken and set in one locked step, so only one context in the process writes the line, even
    // when two are set up at once.
    log = !c.Logged;
    c.Logged = true;
  }
  if (log) {
    if (auto list = GlobalLogList())
      list->AddList({FShrinkFilter ? u"Shrink Filter - Enabled" : u"Shrink Filter - Disabled"});
  }
}

void ThxContextBase::FreeFilters() {
  FShrinkFilter.reset();
  FTextStageFilter.reset();
}

void ThxContextBase::BeginBoost() {
  // Nested calls are counted: the backend hears of the first begin and the last end only.
  if (FBoostCount == 0) BoostStarted();
  ++FBoostCount;
}

void ThxContextBase::EndBoost() {
  if (FBoostCount <= 0) return;  // unbalanced: nothing was started
  if (--FBoostCount == 0) BoostEnded();
}

bool ThxContextBase::Present(bool FastPass) {
  // The current chain presents if there is one, which need not be the main chain; otherwise the
  // backend presents by itself.
  if (auto chain = FSwapChain.load()) return chain->Present(FastPass);
  return PresentLow(FastPass);
}

bool ThxContextBase::TryLockPaint() {
  if (!FLockPaint.TryEnter()) return false;
  // Called only once the lock is held, so a failed attempt leaves the backend untold.
  PaintLocked();
  return true;
}

void ThxContextBase::LockPaint() {
  FLockPaint.Acquire();
  PaintLocked();
}

void ThxContextBase::UnLockPaint() {
  FLockPaint.Release();
  PaintUnlocked();
}

bool ScissorOfViewPortPost(const ThxVectorRectF& Post, TRect& Rect) {
  // False means no clipping is wanted, and Rect is left as it was.
  if (Post.IsEmpty()) return false;
  Rect = Post;
  // Puts the edges in ascending order: a left of 100 with a right of 20 becomes 20 to 100.
  if (Rect.Right < Rect.Left) std::swap(Rect.Left, Rect.Right);
  if (Rect.Bottom < Rect.Top) std::swap(Rect.Top, Rect.Bottom);
  return true;
}

}  // namespace zv
