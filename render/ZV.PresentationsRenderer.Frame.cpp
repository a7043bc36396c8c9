// One paint pass of the renderer.
#include <algorithm>
#include <chrono>
#include <thread>

#include "HX.Colors.h"
#include "HX.ContextSurfaceBuffer.h"
#include "ZV.PresentationsRenderer.h"
#include "ZV.ShowController.h"

namespace zv {

namespace {

// The pass and at most this many repeats after failed presents.
constexpr int kPresentRepeats = 2;
constexpr auto kFailedFrameSleep = std::chrono::milliseconds(16);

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
            if (FDXResult) ++FFramesPresented;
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
    if (!LockShowController(c)) {
      // Skipped this time; another frame is asked for.
      if (IsLive())
        FWantThreadPaint = true;
      else
        FWantPaint = true;
      continue;
    }
    c->BeginUpdate();
    try {
      if (painting) {
        painting->BeginPaint(*this);
        painting->Prepare();
        painting->Render();
        painting->EndPaint();
      }
    } catch (...) {
      c->EndUpdate();
      c->UnLock();
      throw;
    }
    c->EndUpdate();
    c->UnLock();
  }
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
  try {
    PaintControllers();
    FeedReceivers(frame, w, h);
  } catch (...) {
    FContext->RestoreRenderTarget(info);
    throw;
  }
  FContext->RestoreRenderTarget(info);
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
  const ThxVectorRectF whole = ThxVectorRectF::Create(0, 0, float(W), float(H));
  ThxContextRenderTargetInfo info = FContext->SetRenderTarget(target);
  FContext->Clear(0);
  FContext->RenderTexture(Frame, whole, whole, false, false, 0);
  FContext->RestoreRenderTarget(info);
  // One data object for the sender and every receiver.
  IhxPaintBufferDataPtr data = sender ? sender->AddFrame(target, 0) : nullptr;
  for (const IhxPaintBufferPtr& receiver : FPreviewWinList) {
    if (data)
      receiver->AddFrame(data);
    else
      receiver->AddFrame(target, 0);
  }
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
  if (!FMasterRenderer) FContext->EndRenderLoop(true);
  return r;
}

}  // namespace zv
