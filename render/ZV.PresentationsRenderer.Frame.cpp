// One paint pass of the renderer.
#include <algorithm>
#include <chrono>
#include <thread>

#include "HX.Colors.h"
#include "HX.ContextSurfaceBuffer.h"
#include "HX.SysUtils.h"
#include "ZV.PresentationsRenderer.Layered.h"
#include "ZV.PresentationsRenderer.h"
#include "ZV.ShowController.h"

namespace zv {

namespace {

// The pass and at most this many repeats after failed presents.
constexpr int kPresentRepeats = 2;
constexpr auto kFailedFrameSleep = std::chrono::milliseconds(16);

uint64_t SteadyUS(std::chrono::steady_clock::time_point Time) {
  return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(Time.time_since_epoch()).count());
}

}  // namespace

bool ThxPresentationsRenderer::RenderFrame(bool Present) {
  const auto start = std::chrono::steady_clock::now();
  FInPaintLow = true;
  FWantPaint = false;
  FWantThreadPaint = false;
  bool result = false;
  auto endPass = [&] {
    FInPaintLow = false;
    const auto us = uint64_t(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
    uint64_t longest = FLongestPassUS.load();
    while (us > longest && !FLongestPassUS.compare_exchange_weak(longest, us)) {
    }
    // A failed frame ends the pass (and frees the render lock the caller
    // holds) after a pause, rather than trying again at once forever.
    if (!FDXResult) std::this_thread::sleep_for(kFailedFrameSleep);
  };
  try {
    for (int attempt = 0; attempt <= kPresentRepeats; ++attempt) {
      if (!FContext) {
        FDXResult = false;
        break;
      }
      FContext->LockPaint();
      if (!FContext->BeginScene()) {
        FDXResult = false;
        FContext->UnLockPaint();
        break;
      }
      FNewViewPort = FViewPort;
      try {
        PaintScene();
      } catch (const EFrameSkipped&) {
        FContext->EndScene();
        FContext->UnLockPaint();
        FDXResult = false;
        break;
      } catch (...) {
        FContext->EndScene();
        FContext->UnLockPaint();
        throw;
      }
      FContext->EndScene();
      FContext->UnLockPaint();
      ++FFramesPainted;
      const auto painted = std::chrono::steady_clock::now();

      FDXResult = true;
      if (Present) {
        const bool live = IsLive();
        if (live) FContext->BeginBoost();
        try {
          if (FLockOutput) {
            FContext->EndRenderLoop(false);
            FDXResult = true;
          } else {
            FDXResult = PresentFrame(false);
            if (FDXResult) {
              ++FFramesPresented;
              if (FOnFramePresented)
                FOnFramePresented({SteadyUS(start), SteadyUS(painted), SteadyUS(std::chrono::steady_clock::now())});
            }
          }
          FChildren.PaintToScreen(nullptr, ThxPresentationDisplayTypes((1u << dtFoldBack) | (1u << dtAltOutput)));
        } catch (...) {
          if (live) FContext->EndBoost();
          throw;
        }
        if (live) FContext->EndBoost();
      } else {
        FContext->EndRenderLoop(false);
      }
      if (FDXResult) {
        result = true;
        break;
      }
    }
  } catch (...) {
    FDXResult = false;
    endPass();
    throw;
  }
  endPass();
  return result;
}

void ThxPresentationsRenderer::PaintControllers() {
  if (FShowControllerList.empty()) {
    ProcessCommands();
    return;
  }
  FContext->Clear(0);
  for (size_t i = 0; i < FShowControllerList.size(); ++i) {
    ThxShowController* c = FShowControllerList[i];
    auto* painting = dynamic_cast<IhxShowControllerPainting*>(c);
    if (painting && painting->MaskShowController()) continue;
    ProcessCommands();
    if (!PaintController(c, i == 0)) {
      // Skipped this time; another frame is asked for.
      if (IsLive())
        FWantThreadPaint = true;
      else
        FWantPaint = true;
    }
  }
}

bool ThxPresentationsRenderer::PaintController(ThxShowController* Controller, bool First) {
  if (!LockShowController(Controller)) return false;
  auto* painting = dynamic_cast<IhxShowControllerPainting*>(Controller);
  Controller->BeginUpdate();
  try {
    if (painting) {
      painting->BeginPaint(*this);
      painting->Prepare();
      painting->Render();
      if (First) FirstControllerWork(Controller);
      painting->EndPaint();
    }
  } catch (...) {
    Controller->EndUpdate();
    Controller->UnLock();
    throw;
  }
  Controller->EndUpdate();
  Controller->UnLock();
  return true;
}

void ThxPresentationsRenderer::FirstControllerWork(ThxShowController* Controller) {
  auto bridged = [](ThxRenderViewPort v) { return v == rvpPowerPoint || v == rvpWeb; };
  const bool ready = Controller->Ready();
  if (!FWaitingForViewPort && ready) FFreezeTexture.reset();
  const ThxRenderViewPort current = FViewPort;
  if (FWantFreezeOutput || (current != FNewViewPort && bridged(current) && bridged(FNewViewPort)))
    FWaitingForViewPort = !(current == FNewViewPort && !FWantFreezeOutput && ready);
  else if (current == rvpDirectX && bridged(FNewViewPort))
    FWaitingForViewPort = !(current == FNewViewPort && ready);
  FWantFreezeOutput = false;
}

IhxTexturePtr ThxPresentationsRenderer::PaintMask(const IhxTexturePtr& Frame, uint32_t W, uint32_t H) {
  auto isMask = [](ThxShowController* c) {
    auto* painting = dynamic_cast<IhxShowControllerPainting*>(c);
    return painting && painting->MaskShowController();
  };
  auto it = std::find_if(FShowControllerList.begin(), FShowControllerList.end(), isMask);
  if (it == FShowControllerList.end()) return nullptr;
  IhxTexturePtr mask = FTextureBuffer->GetSurface(W, H, TPixelFormat::BGRA, ssltFalse);
  if (!mask || mask == Frame) return nullptr;
  const ThxVectorRectF whole = ThxVectorRectF::Create(0, 0, float(W), float(H));
  ThxContextRenderTargetInfo info = FContext->SetRenderTarget(mask);
  try {
    FContext->Clear(0);
    if (!PaintController(*it)) FWantThreadPaint = true;
  } catch (...) {
    FContext->RestoreRenderTarget(info);
    throw;
  }
  FContext->RestoreRenderTarget(info);
  FContext->RenderTexture(mask, whole, whole, false, false, 1);
  return mask;
}

void ThxPresentationsRenderer::PaintWindows(const IhxTexturePtr& Frame, const IhxTexturePtr& Mask, uint32_t W,
                                            uint32_t H) {
  IhxContextHandlePtr layered = LayeredHandle(), preview = PreviewHandle(), alpha = AlphaHandle();
  const bool bridged = FNewViewPort == rvpPowerPoint || FNewViewPort == rvpWeb;
  if (layered && (bridged || FViewPort == rvpPreview || FFreezeTexture)) {
    if (DesktopCompositionEnabled()) {
      PaintSwapChain(layered, FLastLayeredHandle, FSwapChainLayered, false, false, false, false, FFreezeTexture,
                     Frame);
    } else if (FPreviewBuffer || (FPreviewBuffer = std::make_unique<ThxContextSurfaceBuffer>(FContext))) {
      // Without composition the window takes a copy with the mask's holes
      // cut out and the frozen picture below.
      if (IhxTexturePtr copy = FPreviewBuffer->GetSurface(W, H, TPixelFormat::BGRA, ssltForce)) {
        const ThxVectorRectF whole = ThxVectorRectF::Create(0, 0, float(W), float(H));
        ThxContextRenderTargetInfo info = FContext->SetRenderTarget(copy);
        if (Mask) {
          FContext->Clear(0xFF000000);
          FContext->RenderTexture(Mask, whole, whole, false, false, 2);
        } else {
          FContext->Clear(0);
        }
        if (FFreezeTexture) {
          const ThxVectorRectF content = ThxVectorRectF::Create(FContentRect);
          FContext->RenderTexture(FFreezeTexture, content, content, false, false, 0);
        }
        FContext->RenderTexture(Frame, whole, whole, false, false, 0);
        FContext->RestoreRenderTarget(info);
        UpdateLayeredFromTexture(layered, copy);
      }
    }
  } else {
    FSwapChainLayered.reset();
  }
  PaintSwapChain(preview, FLastPreviewHandle, FSwapChainPreview, false, false, false, true, nullptr, Frame);
  PaintSwapChain(alpha, FLastAlphaHandle, FSwapChainAlpha, true, false, true, false, nullptr, Frame);
}

void ThxPresentationsRenderer::PaintSwapChain(const IhxContextHandlePtr& Handle, IhxContextHandlePtr& LastHandle,
                                              IhxSwapChainPtr& SwapChain, bool FlipMode, bool RetraceCheck,
                                              bool AlphaOnly, bool Shrink, const IhxTexturePtr& UnderTexture,
                                              const IhxTexturePtr& Frame) {
  if (Handle != LastHandle) {
    SwapChain.reset();
    LastHandle = Handle;
  }
  if (Handle) {
    if (!Handle->GetIsVisible())
      SwapChain.reset();
    else if (!SwapChain)
      SwapChain = FContext->CreateSwapChain(Handle, FlipMode, RetraceCheck);
  }
  if (!SwapChain) return;
  IhxSwapChainPtr previous = FContext->GetSwapChain();
  FContext->SetSwapChain(SwapChain);
  try {
    FContext->Clear(0);
    if (UnderTexture) {
      const ThxVectorRectF content = ThxVectorRectF::Create(FContentRect);
      FContext->RenderTexture(UnderTexture, content, content, false, false, 0);
    }
    const ThxVectorRectF whole =
        ThxVectorRectF::Create(0, 0, float(SwapChain->GetWidth()), float(SwapChain->GetHeight()));
    FContext->RenderTexture(Frame, whole, whole, Shrink, AlphaOnly, 0);
  } catch (...) {
    FContext->SetSwapChain(previous);
    throw;
  }
  FContext->SetSwapChain(previous);
}

void ThxPresentationsRenderer::PaintScene() {
  const bool buffered = FSimpleOutput || IsLive();
  if (!buffered) {
    // Straight into the window's back buffer.
    PaintControllers();
    return;
  }
  uint32_t w = 0, h = 0;
  if (FSimpleOutput) {
    w = uint32_t(std::max(FOutputWidth, 0));
    h = uint32_t(std::max(FOutputHeight, 0));
    // A window larger than the output gets a frame of its own size (the
    // output's aspect kept), so that it is not scaled up blurred.
    if (IhxTexturePtr target = FContext->GetRenderTarget(); target && target->GetWidth() > w && w > 0 && h > 0) {
      ThxRect fitted;
      FitSizeAspect(fitted, int(target->GetWidth()), int(target->GetHeight()), double(w), double(h), false, 2);
      w = uint32_t(std::max(fitted.Width(), 0));
      h = uint32_t(std::max(fitted.Height(), 0));
    }
    const int actualWidth = ActualTargetSize().Width();
    FZoomBuffering = actualWidth > 0 ? float(w) / float(actualWidth) : 0;
  } else if (IhxTexturePtr target = FContext->GetRenderTarget()) {
    w = target->GetWidth();
    h = target->GetHeight();
  }
  if (w == 0 || h == 0) {
    // Nothing to paint: a black frame is the right answer.
    FContext->Clear(0xFF000000);
    return;
  }
  if (!FTextureBuffer) FTextureBuffer = std::make_unique<ThxContextSurfaceBuffer>(FContext);
  IhxTexturePtr frame = FTextureBuffer->GetSurface(w, h, TPixelFormat::BGRA, ssltFalse);
  if (!frame) throw EFrameSkipped();
  const ThxVectorRectF whole = ThxVectorRectF::Create(0, 0, float(w), float(h));
  ThxContextRenderTargetInfo info = FContext->SetRenderTarget(frame);
  IhxTexturePtr mask;
  try {
    PaintControllers();
    if (IsLive()) mask = PaintMask(frame, w, h);
  } catch (...) {
    FContext->RestoreRenderTarget(info);
    throw;
  }
  FContext->RestoreRenderTarget(info);
  if (IsLive()) {
    PaintWindows(frame, mask, w, h);
    FeedRemoteStream(frame);
  }
  FeedReceivers(frame, w, h);
  {
    std::lock_guard<std::mutex> guard(FLastFrameLock);
    FLastFrame = frame;
  }

  // The buffered frame scaled into the window.
  FContext->Clear(0xFF000000);
  ThxVectorRectF area = DisplayArea();
  if (area.Width <= 0 || area.Height <= 0) area = whole;
  float screenW = float(w), screenH = float(h);
  if (IhxContextDims* dims = FContext->GetDims()) {
    if (dims->GetActualScreenWidth() > 0) screenW = dims->GetActualScreenWidth();
    if (dims->GetActualScreenHeight() > 0) screenH = dims->GetActualScreenHeight();
  }
  FContext->RenderTexture(frame, area, ThxVectorRectF::Create(0, 0, screenW, screenH), true, false, 0);
}

void ThxPresentationsRenderer::FeedReceivers(const IhxTexturePtr& Frame, uint32_t W, uint32_t H) {
  std::lock_guard<ThxCriticalSection> guard(FPWLock);
  IhxPaintBufferPtr sender = SetUpAirSend();
  if (!sender && FPreviewWinList.empty()) return;
  if (!FPreviewBuffer) FPreviewBuffer = std::make_unique<ThxContextSurfaceBuffer>(FContext);
  IhxTexturePtr target = FPreviewBuffer->GetSurface(W, H, TPixelFormat::BGRA, sender ? ssltForce : ssltTrue);
  if (!target) return;
  ComposeReceiverFrame(Frame, target, W, H);
  // One data object for the sender and every receiver.
  IhxPaintBufferDataPtr data = sender ? sender->AddFrame(target, 0) : nullptr;
  for (const IhxPaintBufferPtr& receiver : FPreviewWinList) {
    if (data)
      receiver->AddFrame(data);
    else
      receiver->AddFrame(target, 0);
  }
}

void ThxPresentationsRenderer::ComposeReceiverFrame(const IhxTexturePtr& Frame, const IhxTexturePtr& Dest, uint32_t W,
                                                    uint32_t H) {
  auto bridged = [](ThxRenderViewPort v) { return v == rvpPowerPoint || v == rvpWeb; };
  const ThxVectorRectF whole = ThxVectorRectF::Create(0, 0, float(W), float(H));
  ThxContextRenderTargetInfo info = FContext->SetRenderTarget(Dest);
  const bool black = bridged(FNewViewPort) || (FMasterRenderer && bridged(FMasterRenderer->FViewPort));
  FContext->Clear(black ? 0xFF000000 : 0);
  FContext->RenderTexture(Frame, whole, whole, false, false, 0);
  FContext->RestoreRenderTarget(info);
}

void ThxPresentationsRenderer::FeedRemoteStream(const IhxTexturePtr& Frame) {
  IhxPaintBufferPtr stream = SetUpRemoteStream();
  if (!stream) return;
  const uint32_t w = uint32_t(std::max<int64_t>(Round(double(FOutputAspect) * RemoteStreamHeight), 1));
  const uint32_t h = RemoteStreamHeight;
  if (!FPreviewBuffer) FPreviewBuffer = std::make_unique<ThxContextSurfaceBuffer>(FContext);
  IhxTexturePtr image = FPreviewBuffer->GetSurface(w, h, TPixelFormat::BGRA, ssltForce);
  if (!image) return;
  ComposeReceiverFrame(Frame, image, w, h);
  stream->AddFrame(image, 0);
}

IhxPaintBufferPtr ThxPresentationsRenderer::SetUpAirSend() {
  if (!FEnableAirSend || !IsLive()) {
    FAirSend.reset();
    return nullptr;
  }
  if (!FAirSend) {
    ThxAirSendFactory factory;
    {
      std::lock_guard<std::mutex> guard(AirSendFactoryLock());
      factory = AirSendFactory();
    }
    const char* name = FDisplayType == dtAltOutput ? "Zevarinthal Alternate Output"
                       : FDisplayType == dtFoldBack ? "Zevarinthal FoldBack"
                                                    : "Zevarinthal Live";
    FAirSend = factory ? factory(name, FContext->GetVertRetractInterval()) : nullptr;
    FAirSendAvailable = bool(FAirSend);
  }
  return FAirSend;
}

bool ThxPresentationsRenderer::PresentFrame(bool FastPass) {
  const bool r = FContext->Present(FastPass);
  for (const IhxSwapChainPtr& chain : {FSwapChainAlpha, FSwapChainPreview, FSwapChainLayered})
    if (chain) chain->Present(true);
  if (!FMasterRenderer) FContext->EndRenderLoop(true);
  return r;
}

}  // namespace zv
