// The window side of the software device: window handles, present pacing
// and the swap chains of output windows.
#include <algorithm>
#include <thread>

#include "HX.ContextSoft.h"
#include "HX.SysUtils.h"
#include "Platform.Ticks.h"

namespace zv {

namespace {

// Microseconds between refreshes, rounded down: 60 gives 16666. A rate of 0 counts as 1 and gives
// a full second instead of a division by zero.
uint64_t PeriodUs(uint32_t rate) { return 1000000 / std::max<uint32_t>(rate, 1); }

}  // namespace

// ---- Window handles -----------------------------------------------------------------

namespace {

// Throws both when no window system is registered and when the window cannot be made, so a
// returned handle is never 0.
platform::NativeWindow MakeChildWindow(const std::shared_ptr<platform::IhxWindowSystem>& ws, int32_t Width,
                                       int32_t Height, ThxWindowHandle Parent, bool Composited) {
  if (!ws) throw Exception("No window system is registered to make an output window.");
  const platform::NativeWindow w = ws->CreateChildWindow(Parent, Width, Height, Composited, "hxDirectXHandle");
  if (!w) throw Exception("The output window could not be created.");
  return w;
}

}  // namespace

ThxDirectXHandle::ThxDirectXHandle(int32_t Width, int32_t Height, ThxWindowHandle ParentHandle, bool Composited)
    : FHandle(MakeChildWindow(platform::GetWindowSystem(), Width, Height, ParentHandle, Composited)),
      FOwner(platform::GetWindowSystem()) {}

// The swap chain is let go before the window is destroyed. The window is destroyed only if FOwner
// is set.
ThxDirectXHandle::~ThxDirectXHandle() {
  SetSwapChain(nullptr);
  if (FOwner) FOwner->DestroyWindow(FHandle);
}

IhxContextHandlePtr ThxDirectXHandle::CreateFromHandle(ThxWindowHandle Handle) {
  return std::make_shared<ThxDirectXHandle>(Handle);
}

// The handle holds its chain weakly, so it does not keep it alive; the result is null once the
// chain is gone.
IhxSwapChainPtr ThxDirectXHandle::GetSwapChain() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FSwapChain.lock();
}

// Setting the same chain again does nothing. For a new one the remembered rectangle is forgotten,
// so that it is given a size even if the window has not moved.
void ThxDirectXHandle::SetSwapChain(const IhxSwapChainPtr& Value) {
  {
    std::lock_guard<std::mutex> guard(FLock);
    if (FSwapChain.lock() == Value) return;
    FSwapChain = Value;
    FHasLastRect = false;
  }
  // Called after the guard's scope ends, because UpdateSwapChainSize takes FLock again and the
  // mutex is not recursive.
  UpdateSwapChainSize();
}

// Passes the window's size to the chain, skipping the call if the rectangle is the one last passed
// on. Quietly does nothing without a chain, a window system or a window.
void ThxDirectXHandle::UpdateSwapChainSize() {
  auto chain = GetSwapChain();
  auto ws = platform::GetWindowSystem();
  if (!chain || !ws || FHandle == 0) return;
  platform::WindowRect r;
  if (!ws->GetWindowRect(FHandle, r)) return;
  const TRect rect(r.Left, r.Top, r.Left + r.Width, r.Top + r.Height);
  {
    std::lock_guard<std::mutex> guard(FLock);
    // Position is part of the comparison, so moving a window also leads to a Resize, with the same
    // width and height.
    if (FHasLastRect && rect == FLastRect) return;
    FLastRect = rect;
    FHasLastRect = true;
  }
  // Resize runs outside the lock, so code it calls may use this handle.
  chain->Resize(float(rect.Width()), float(rect.Height()), 96);
}

bool ThxDirectXHandle::GetIsVisible() const {
  auto ws = platform::GetWindowSystem();
  return FHandle != 0 && ws && ws->IsWindowVisible(FHandle);
}

void ThxDirectXHandle::SetVisible(bool Value) {
  if (auto ws = platform::GetWindowSystem(); ws && FHandle != 0) ws->ShowWindow(FHandle, Value);
}

void ThxDirectXHandle::UpdatePosition(const TRectF& aRect) {
  auto ws = platform::GetWindowSystem();
  if (!ws || FHandle == 0) return;
  // An empty or inverted rectangle parks the window as one pixel at (-1, -1), just off the origin,
  // instead of giving it a zero or negative size.
  platform::WindowRect r{-1, -1, 1, 1};
  if (aRect.Right > aRect.Left && aRect.Bottom > aRect.Top)
    r = {int32_t(Round(aRect.Left)), int32_t(Round(aRect.Top)), int32_t(Round(aRect.Right - aRect.Left)),
         int32_t(Round(aRect.Bottom - aRect.Top))};
  // As the window's size message would.
  if (ws->SetWindowRect(FHandle, r)) UpdateSwapChainSize();
}

// ---- Pacing -------------------------------------------------------------------------

namespace {

// A sleeping thread may wake milliseconds late (a virtual machine's idle
// processor is slow to wake), and a late wake-up is a frame shown late:
// the pacing sleeps until this long before the refresh and waits out the
// rest awake.
constexpr uint64_t kAwakeBeforeRefreshUs = 1500;

}  // namespace

// Holds the caller until one period after the last Mark. With last = 100000, a period of 16666 and
// now = 105000, due is 116666: it sleeps 10166 and yields through the final 1500. Before the first
// Mark it returns at once.
void ThxSoftPacer::Wait(uint64_t PeriodUs) const {
  const uint64_t last = FLastPresentTime;
  if (last == 0) return;
  uint64_t now = platform::MonotonicUs();
  const uint64_t due = last + PeriodUs;
  // A frame that is already late is not delayed further, and a clock reading before the last mark
  // does not cause a long wait.
  if (now < last || now >= due) return;
  if (due - now > kAwakeBeforeRefreshUs)
    std::this_thread::sleep_for(std::chrono::microseconds(due - now - kAwakeBeforeRefreshUs));
  while ((now = platform::MonotonicUs()) < due) std::this_thread::yield();
}

void ThxSoftPacer::Mark() { FLastPresentTime = platform::MonotonicUs(); }

// ---- Swap chains --------------------------------------------------------------------

ThxSwapChainSoft::ThxSwapChainSoft() { FResourceFlags = {rfVolatile}; }

// Freed here and not left to a base destructor, where a virtual call would no longer reach this
// class's FreeDeviceObject.
ThxSwapChainSoft::~ThxSwapChainSoft() { DetachAndFree(); }

void ThxSwapChainSoft::FreeDeviceObject() {
  std::lock_guard<std::mutex> guard(FChainLock);
  FChain = false;
  FBackBuffer.reset();
  FPresenter.reset();
}

bool ThxSwapChainSoft::IsDeviceObjectValid() const {
  std::lock_guard<std::mutex> guard(FChainLock);
  return FChain;
}

// The reference is copied under the chain lock and settled after it is released, so a pending
// clear is in the pixels before the caller sees them and the fill does not hold up the chain.
ThxSoftSurfacePtr ThxSwapChainSoft::BackBuffer() const {
  ThxSoftSurfacePtr back;
  {
    std::lock_guard<std::mutex> guard(FChainLock);
    back = FBackBuffer;
  }
  if (back) back->Settle();
  return back;
}

// Builds the chain anew for a window, or without a presenter when there is no handle. The old
// chain is freed first, so an early return leaves the chain invalid.
void ThxSwapChainSoft::CreateChain(const IhxContextHandlePtr& Handle) {
  auto context = std::dynamic_pointer_cast<ThxContextSoft>(GetContext());
  if (!context) return;
  const ThxWindowHandle window = Handle ? Handle->GetHandle() : 0;
  auto ws = platform::GetWindowSystem();
  FPresentParamsEx = context->ComputePresentParams(window, FWantFlipMode);
  FreeDeviceObject();
  // A chain without a size takes the window's. This has to come before the back buffer is made
  // from FWidth and FHeight.
  if (FWidth == 0 || FHeight == 0) {
    const TRect& r = FPresentParamsEx.WindowRect;
    Resize(float(r.Width()), float(r.Height()), 96);
  }
  // A window is shown through a presenter; a flip-model chain that cannot
  // be made falls back to a plain one once.
  std::unique_ptr<platform::IhxWindowPresenter> presenter;
  if (window != 0) {
    presenter = ws ? ws->CreatePresenter(window) : nullptr;
    if (!presenter && FWantFlipMode) {
      if (SoftContextSwitches().Debugging) SoftContextDebugLine("Flip Mode Unavailable");
      // Stays off for later activations too, so the flip attempt is not repeated each time.
      FWantFlipMode = false;
      FPresentParamsEx = context->ComputePresentParams(window, false);
      presenter = ws ? ws->CreatePresenter(window) : nullptr;
    }
    if (!presenter) return;  // no chain; the next activation tries again
  }
  // The lock covers only the final hand-over, so other threads see either no chain or a complete
  // one. A size of 0 still gets a one-pixel buffer.
  std::lock_guard<std::mutex> guard(FChainLock);
  FBackBuffer = std::make_shared<ThxSoftSurface>(std::max<uint32_t>(FWidth, 1), std::max<uint32_t>(FHeight, 1),
                                                 TPixelFormat::BGRA);
  FPresenter = std::move(presenter);
  FChain = true;
  FVertRetrace = FPresentParamsEx.VertRetrace;
  ++FChainCreations;
}

// Makes the back buffer the context's render target. The texture shares the surface and does not
// copy it, so drawing to the target writes straight into what PresentChain shows.
void ThxSwapChainSoft::BindBackBuffer() {
  auto context = std::dynamic_pointer_cast<ThxContextSoft>(GetContext());
  ThxSoftSurfacePtr back = BackBuffer();
  if (!context || !back) return;
  if (FForceNewStencilSurface) {
    context->ForceNewStencilSurface();
    FForceNewStencilSurface = false;
  }
  auto texture = std::make_shared<ThxTextureSoft>(back, ThxSoftSurfaceKind::RenderTargetSurface,
                                                  ThxResourceFlags{rfVolatile});
  texture->SetCreated(back->Width, back->Height, TPixelFormat::BGRA);
  texture->SetResourceTypes({rtRenderTarget});
  texture->SetContext(context);
  // Comes last, because the target's size and context must be set by the time the device looks at
  // it.
  context->SwitchRenderTarget(texture);
}

bool ThxSwapChainSoft::PresentChain(bool FastPass) {
  // The wait happens before the chain lock is taken, so other threads can reach the chain
  // meanwhile.
  if (!FastPass) FPacer.Wait(PeriodUs(FVertRetrace));
  auto context = GetContext();
  std::unique_lock<std::mutex> guard(FChainLock);
  if (!FChain) return false;
  FPacer.Mark();
  const bool lost = context && context->GetResetNeeded();
  if (!FPresenter) return !lost;  // a chain without window shows nowhere
  ThxSoftSurface& back = *FBackBuffer;
  for (int attempt = 0; attempt < kPutAttempts; ++attempt) {
    // The pixel lock is taken anew for each attempt, letting other users of the surface in
    // between. A clear may exist only as a pending flag, so it is written out before the pixels
    // are handed over.
    std::lock_guard<std::mutex> pixels(back.Lock);
    back.SettleLocked();
    if (FPresenter->Put(back.Pixels.data(), back.Pitch, int32_t(back.Width), int32_t(back.Height))) return !lost;
  }
  // The window keeps refusing: the chain is given up and made again at the
  // next activation instead of retrying frame after frame.
  FChain = false;
  FPresenter.reset();
  FBackBuffer.reset();
  return false;
}

}  // namespace zv
