/*
 * Keeps the newest picture in FSurface, fed either by bitmaps the owner hands in or by copies of a
 * shared texture. The bridge thread runs LoopStep, which acts by mode and either asks the owner
 * for a picture or copies one itself. Setters change state under FLock, and mode changes then go
 * through Update, which holds the loop off while it sets the thread's repeat time. Handlers are
 * called with neither FLock nor the event lock held by the bridge's own code, so they may call
 * back into it.
 */
#include "HX.ContextSurfaceBridge.h"

#include <unistd.h>

#include <cstdio>

#include "HX.Bitmap.h"
#include "HX.ContextSoft.h"

namespace zv {

namespace {

std::atomic<uint32_t> gBridgeCount{0};

// fetch_add returns the old count, hence the + 1: process 4660 names its first two bridges
// "1234-1" and "1234-2". The longest result, 8 hex digits, a dash and 10 digits, fits the buffer.
std::string NewBridgeName() {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%X-%u", unsigned(getpid()), gBridgeCount.fetch_add(1) + 1);
  return buf;
}

}  // namespace

std::shared_ptr<ThxContextSurfaceBridge> ThxContextSurfaceBridge::Create() {
  auto bridge = std::make_shared<ThxContextSurfaceBridge>();
  std::weak_ptr<ThxContextSurfaceBridge> weak = bridge;
  // A strong reference here would keep the bridge alive through its own thread. The reference
  // taken for a step may turn out to be the last one, in which case the destructor runs on the
  // bridge thread.
  bridge->FThread->SetOnLoop([weak] {
    if (auto self = weak.lock()) self->LoopStep();
  });
  return bridge;
}

ThxContextSurfaceBridge::ThxContextSurfaceBridge()
    : FName(NewBridgeName()), FThread(NewThread<ThxThreadLoopProc>(true)) {
  FThread->SetName("SurfaceBridge");
  const std::string shared = GetSharedName();
  FMutex = ThxSharedMutex::Create(shared);
  FClientEvent = ThxSharedEvent::Create(shared + "-Client");
  FPropChangeEvent = ThxSharedEvent::Create(shared + "-Server");
  // An opened block may carry a set flag from earlier use, so both events start out cleared.
  if (FClientEvent) FClientEvent->ResetEvent();
  if (FPropChangeEvent) FPropChangeEvent->ResetEvent();
}

ThxContextSurfaceBridge::~ThxContextSurfaceBridge() {
  ++FLockLoopCount;
  // The last reference may go on the bridge thread itself (inside a step):
  // that thread is not waited for, it ends by itself.
  auto* thread = FThread.release();
  thread->Terminate();
  thread->DestroyNoWait(thread->ThreadID() == ThxThread::CurrentThreadID() ? 1 : kDestroyWaitMs);
  FPropChangeEvent.reset();
  FClientEvent.reset();
  FMutex.reset();
  FSharedTexture.reset();
  FSurface.reset();
  FSurfaceBuffer.reset();
  FContext.reset();
}

// ---- Events -------------------------------------------------------------------------

void ThxContextSurfaceBridge::SetOnManualUpdate(ThxBridgeEvent Value) {
  std::lock_guard<std::mutex> guard(FEventLock);
  FOnManualUpdate = std::move(Value);
}

void ThxContextSurfaceBridge::SetOnChanged(ThxBridgeEvent Value) {
  std::lock_guard<std::mutex> guard(FEventLock);
  FOnChanged = std::move(Value);
}

// Returns a copy, so the handler runs after FEventLock is released and may itself replace the
// handler.
ThxContextSurfaceBridge::ThxBridgeEvent ThxContextSurfaceBridge::OnManualUpdate() const {
  std::lock_guard<std::mutex> guard(FEventLock);
  return FOnManualUpdate;
}

ThxContextSurfaceBridge::ThxBridgeEvent ThxContextSurfaceBridge::OnChanged() const {
  std::lock_guard<std::mutex> guard(FEventLock);
  return FOnChanged;
}

void ThxContextSurfaceBridge::Raise(const ThxBridgeEvent& Event) {
  if (Event) Event(this);
}

void ThxContextSurfaceBridge::Wake() { FThread->UnPauseThread(); }

// ---- Set-up -----------------------------------------------------------------------------

void ThxContextSurfaceBridge::Update() {
  // While the count is above zero LoopStep returns without doing anything. The guard object lowers
  // it on every way out, including the early returns below.
  ++FLockLoopCount;
  struct Leave {
    std::atomic<int32_t>& Count;
    ~Leave() { --Count; }
  } leave{FLockLoopCount};
  // Marked even when no context is set yet, so a later call already counts as a repeated one.
  const bool wasInited = FInited.exchange(true);
  // Waited for before FLock is taken, because a running step needs that lock to finish. Callers
  // should not hold it either. On the bridge thread, for example inside a handler, the wait is
  // skipped since the thread would be waiting for itself.
  if (FThread->Started() && FThread->ThreadID() != ThxThread::CurrentThreadID()) FThread->WaitForPause(0);
  std::lock_guard<std::recursive_mutex> guard(FLock);
  if (!FContext) return;
  switch (FBridgeMode) {
    case sbmSharedHandle: {
      // Repeating is switched off first, so when the texture cannot be made the early return
      // leaves the thread without polling and the handle at 0.
      FThread->SetAutoRepeatTime(-1);
      FSharedHandle = 0;
      FSharedFormat = TPixelFormat::BGRA;
      uint32_t w = FWidth, h = FHeight;
      FSharedTexture = FContext->CreateTexture(w, h, TPixelFormat::BGRA, {rtTexture, rtRenderTarget, rtShareable},
                                               nullptr);
      if (!FSharedTexture) return;
      FWidth = w;
      FHeight = h;
      if (auto soft = std::dynamic_pointer_cast<ThxTextureSoft>(FSharedTexture)) FSharedHandle = soft->SharedHandle();
      FThread->SetAutoRepeatTime(int32_t(kHookPollMs));
      Wake();
      break;
    }
    case sbmManual:
      FThread->SetAutoRepeatTime(FActivePreview ? int32_t(FPreviewInterval.load()) : -1);
      // The first update in manual mode without a preview wakes nothing; later ones do.
      if (wasInited || FActivePreview) Wake();
      break;
    case sbmManualWithHook:
      FThread->SetAutoRepeatTime(int32_t(kHookPollMs));
      Wake();
      break;
  }
}

IhxContextPtr ThxContextSurfaceBridge::GetContext() const {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  return FContext;
}

void ThxContextSurfaceBridge::SetContext(const IhxContextPtr& Value) {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  // A null value also ends here while no context is set, so the lines below run once, with a real
  // context.
  if (Value == FContext || FContext) return;  // set once
  FContext = Value;
  FSurfaceBuffer = Value ? std::make_unique<ThxContextSurfaceBuffer>(Value) : nullptr;
}

TRect ThxContextSurfaceBridge::GetOutputDims() const {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  return FOutputDims;
}

void ThxContextSurfaceBridge::SetOutputDims(const TRect& Value) {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  if (Value == FOutputDims) return;
  FOutputDims = Value;
  // Inverted rectangles count as empty: a width of -5 is stored as 0. An existing shared texture
  // keeps its size until the next Update.
  FWidth = uint32_t(std::max(0, Value.Width()));
  FHeight = uint32_t(std::max(0, Value.Height()));
}

ThxDXSBMode ThxContextSurfaceBridge::GetBridgeMode() const {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  return FBridgeMode;
}

void ThxContextSurfaceBridge::SetBridgeMode(ThxDXSBMode Value) {
  {
    std::lock_guard<std::recursive_mutex> guard(FLock);
    // The default mode still gets through on a first call, since FInited is false until Update has
    // run.
    if ((Value == sbmSharedHandle && !FContext) || (Value == FBridgeMode && FInited)) return;
    FBridgeMode = Value;
  }
  Update();
  // Signalled after Update, so a listener that wakes up finds the new mode already applied.
  if (FPropChangeEvent) FPropChangeEvent->SetEvent();
}

void ThxContextSurfaceBridge::SetContextHooked(bool ContextHooked, bool TextureHooked) {
  {
    std::lock_guard<std::recursive_mutex> guard(FLock);
    // Only a change of flags goes on. Clearing both leaves the mode as it is but still runs
    // Update.
    if (ContextHooked == FContextHooked && TextureHooked == FTextureHooked) return;
    FContextHooked = ContextHooked;
    FTextureHooked = TextureHooked;
    if (TextureHooked && FBridgeMode != sbmSharedHandle)
      FBridgeMode = sbmSharedHandle;
    else if (ContextHooked && FBridgeMode != sbmManualWithHook)
      FBridgeMode = sbmManualWithHook;
  }
  Update();
}

void ThxContextSurfaceBridge::SetActivePreview(bool Value) {
  if (FActivePreview.exchange(Value) == Value) return;
  std::lock_guard<std::recursive_mutex> guard(FLock);
  // In the other modes the flag is just remembered, and Update applies it once the mode is manual.
  if (FBridgeMode != sbmManual) return;
  if (Value) {
    FThread->SetAutoRepeatTime(int32_t(FPreviewInterval.load()));
    Wake();
  } else {
    FThread->SetAutoRepeatTime(-1);
  }
}

void ThxContextSurfaceBridge::SetPreviewInterval(uint32_t Value) {
  if (FPreviewInterval.exchange(Value) == Value) return;
  std::lock_guard<std::recursive_mutex> guard(FLock);
  if (FBridgeMode == sbmManual && FActivePreview) FThread->SetAutoRepeatTime(int32_t(Value));
}

// ---- Pictures ---------------------------------------------------------------------------

IhxTexturePtr ThxContextSurfaceBridge::GetSurface() {
  bool snapshot = false;
  bool switchToManual = false;
  {
    std::lock_guard<std::recursive_mutex> guard(FLock);
    if (!FReady || FContextHooked) {
      snapshot = false;
    } else if (!FSurface) {
      switchToManual = FBridgeMode != sbmManual;
      snapshot = true;
    } else {
      snapshot = !FActivePreview && FBridgeMode == sbmManual;
    }
  }
  if (switchToManual) SetBridgeMode(sbmManual);
  if (snapshot) {
    Update();
    Raise(OnManualUpdate());
  }
  // A handler that called AddBitmap before returning has already replaced FSurface; otherwise the
  // earlier picture, or null, is returned.
  std::lock_guard<std::recursive_mutex> guard(FLock);
  return FSurface;
}

void ThxContextSurfaceBridge::AddBitmap(ThxBitmap& Bitmap) {
  IhxContextPtr context = GetContext();
  if (!context) return;
  IhxTexturePtr t = context->CreateTexture(Bitmap, {rtTexture, rtShareable}, nullptr);
  // Second attempt for a device that cannot make a shareable texture from the bitmap.
  if (!t) t = context->CreateTexture(Bitmap, {rtTexture, rtLockable}, nullptr);
  if (!t) return;
  {
    std::lock_guard<std::recursive_mutex> guard(FLock);
    FSurface = t;
  }
  Raise(OnChanged());
}

// ---- The bridge thread --------------------------------------------------------------------

bool ThxContextSurfaceBridge::LockMutex(uint32_t WaitTime) {
  if (!FMutex) return false;
  if (GetBridgeMode() != sbmSharedHandle) return true;
  return FMutex->Lock(WaitTime);
}

void ThxContextSurfaceBridge::UnlockMutex() {
  if (FMutex && GetBridgeMode() == sbmSharedHandle) FMutex->UnLock();
}

void ThxContextSurfaceBridge::LoopStep() {
  if (FLockLoopCount > 0 || !GetContext()) return;
  switch (GetBridgeMode()) {
    case sbmManual:
      Raise(OnManualUpdate());
      break;
    case sbmManualWithHook:
      if (FClientEvent && FClientEvent->IsSet()) {
        // Cleared before the handler runs, so a frame signalled meanwhile sets the event again and
        // is seen at the next poll.
        FClientEvent->ResetEvent();
        Raise(OnManualUpdate());
      }
      break;
    case sbmSharedHandle:
      StepSharedHandle();
      break;
  }
}

void ThxContextSurfaceBridge::StepSharedHandle() {
  if (!FClientEvent || !FClientEvent->IsSet()) return;
  IhxTexturePtr local, shared;
  {
    // Both textures are held by local references, so the copy can run without FLock and still
    // survive an Update that replaces the shared one.
    std::lock_guard<std::recursive_mutex> guard(FLock);
    if (!FSurfaceBuffer || !FSharedTexture) return;
    local = FSurfaceBuffer->GetSurface(FWidth, FHeight, TPixelFormat::BGRA, ssltTrue);
    shared = FSharedTexture;
  }
  if (!local) return;
  // Not obtained: the event stays set and the next step tries again.
  if (!LockMutex(kMutexWaitMs)) return;
  try {
    shared->CopyTo(local);
    // Cleared only after the copy has succeeded and with the named mutex still held; a copy that
    // throws leaves the event set for another try.
    FClientEvent->ResetEvent();
  } catch (...) {
    UnlockMutex();
    throw;
  }
  UnlockMutex();
  {
    std::lock_guard<std::recursive_mutex> guard(FLock);
    // The picture is published only when complete, so readers never get a surface whose first copy
    // is still pending.
    FSurface = local;
  }
  Raise(OnChanged());
}

}  // namespace zv
