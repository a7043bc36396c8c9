// One paint pass of the renderer.
#include <chrono>
#include <thread>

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
        PaintControllers();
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

bool ThxPresentationsRenderer::PresentFrame(bool FastPass) {
  const bool r = FContext->Present(FastPass);
  FContext->EndRenderLoop(true);
  return r;
}

}  // namespace zv
