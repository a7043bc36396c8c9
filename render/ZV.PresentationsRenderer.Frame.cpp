// One paint pass of the renderer.
#include <algorithm>
#include <chrono>
#include <thread>

#include "HX.Colors.h"
#include "HX.ContextSurfaceBuffer.h"
#include "HX.SysUtils.h"
#include "ZV.PresentationsRenderer.Layered.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsRenderer.h"
#include "ZV.ShowController.h"

namespace zv {

namespace {

// The pass and at most this many repeats after failed presents.
constexpr int kPresentRepeats = 2;
constexpr auto kFailedFrameSleep = std::chrono::milliseconds(16);

// The epoch of steady_clock is unspecified, so these values have meaning as differences between
// each other, not as times of day.
uint64_t SteadyUS(std::chrono::steady_clock::time_point Time) {
  return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(Time.time_since_epoch()).count());
}

}  // namespace

// Returns true once a scene was painted and, where presenting was asked for, PresentFrame
// succeeded or FLockOutput held the output back. A failed present is the one failure that repeats
// the paint: with kPresentRepeats at 2, attempts 0, 1 and 2 give at most three paintings. A
// missing context, a refused BeginScene or a skipped frame ends the pass at once.
bool ThxPresentationsRenderer::RenderFrame(bool Present) {
  const auto start = std::chrono::steady_clock::now();
  FInPaintLow = true;
  // Both requests are cleared before painting, so that one raised during the pass, as
  // PaintControllers does for a controller it could not lock, is still set afterwards and leads to
  // another frame.
  FWantPaint = false;
  FWantThreadPaint = false;
  bool result = false;
  auto endPass = [&] {
    FInPaintLow = false;
    const auto us = uint64_t(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
    uint64_t longest = FLongestPassUS.load();
    // A failed exchange reloads longest, so the loop ends when this pass is stored or another
    // thread has stored a longer one. With us at 900 and longest at 700, a concurrent store of
    // 1000 makes the exchange fail, and 900 is then dropped.
    while (us > longest && !FLongestPassUS.compare_exchange_weak(longest, us)) {
    }
    // A failed frame ends the pass (and frees the render lock the caller
    // holds) after a pause, rather than trying again at once forever.
    if (!FDXResult) std::this_thread::sleep_for(kFailedFrameSleep);
  };
  try {
    for (int attempt = 0; attempt <= kPresentRepeats; ++attempt) {
      // Tested before repeats alone. FDXResult is still false from the failed present, so leaving
      // here reports a failed frame.
      if (attempt > 0 && PaintingStops()) break;
      if (!FContext) {
        FDXResult = false;
        break;
      }
      FContext->LockPaint();
      // When no scene was opened, endScene must not run; the paint lock is the one thing to give
      // back.
      if (!FContext->BeginScene()) {
        FDXResult = false;
        FContext->UnLockPaint();
        break;
      }
      // FirstControllerWork compares this with FViewPort after the controller has rendered, to
      // tell a change of content from a steady one.
      FNewViewPort = FViewPort;
      FPass = ThxPassValues();
      FPass.AnimatingAtStart = IsAnimating();
      // Runs on the normal path and after an exception alike. EndFrameBuffering does nothing if
      // PaintScene got far enough to end the buffering itself. FrameData and ChildTypes stay in
      // FPass, because PaintToScreen needs them after the paint lock is gone.
      auto endScene = [&] {
        FContext->EndScene();
        EndFrameBuffering();
        FPass.BridgeSurface.reset();
        FContext->UnLockPaint();
      };
      try {
        PaintScene();
      } catch (const EFrameSkipped&) {
        endScene();
        FDXResult = false;
        break;
      } catch (...) {
        endScene();
        throw;
      }
      endScene();
      // Counts each painted scene, including those whose present then fails, so it can run ahead
      // of FFramesPresented.
      ++FFramesPainted;
      const auto painted = std::chrono::steady_clock::now();

      FDXResult = true;
      if (Present) {
        const bool live = IsLive();
        if (live) FContext->BeginBoost();
        try {
          // With the output locked the frame is painted but not presented. It counts as a success,
          // otherwise the loop would paint it again.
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
          // The child renderers get their frame even when the main present failed; a repeat then
          // serves them again from its own freshly filled FPass.
          FChildren.PaintToScreen(FPass.FrameData, FPass.ChildTypes);
        } catch (...) {
          if (live) FContext->EndBoost();
          throw;
        }
        if (live) FContext->EndBoost();
      } else {
        FContext->EndRenderLoop(false);
      }
      // Drops the references to this attempt's frame data before a repeat or the return.
      FPass = ThxPassValues();
      if (FDXResult) {
        result = true;
        break;
      }
    }
  } catch (...) {
    FPass = ThxPassValues();
    // Set before endPass, which reads it to decide on the pause, so an exception also waits 16 ms
    // before it reaches the caller.
    FDXResult = false;
    endPass();
    throw;
  }
  endPass();
  return result;
}

// Paints the controllers in list order into the current render target, the first one at the
// bottom. Mask controllers are left to PaintMask. Pending commands run before each controller
// painted, and also when there is none, so that an empty list does not hold them up.
void ThxPresentationsRenderer::PaintControllers() {
  if (FShowControllerList.empty()) {
    ProcessCommands();
    return;
  }
  FContext->Clear(0);
  for (size_t i = 0; i < FShowControllerList.size(); ++i) {
    if (PaintingStops()) return;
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

// Returns false when the controller could not be locked, and nothing was painted then. A
// controller without the painting interface is locked and released again and counts as painted.
// Exceptions pass through after EndUpdate and UnLock, in the reverse order of taking them.
bool ThxPresentationsRenderer::PaintController(ThxShowController* Controller, bool First) {
  if (!LockShowController(Controller)) return false;
  auto* painting = dynamic_cast<IhxShowControllerPainting*>(Controller);
  // Read before FoldBackFreezeCheck can change it. In the frame where black ends, the check thaws
  // the fold-back outputs, but FirstControllerWork still gets true here and leaves them out; they
  // join again from the next frame.
  const bool backFrozen = FLastFoldBackFrozen;
  Controller->BeginUpdate();
  try {
    if (painting) {
      painting->BeginPaint(*this);
      if (First && !Controller->OptionsActive()) {
        // Has to come before Prepare and Render, so that the fold-back outputs get the picture
        // from before this frame's black or logo is painted.
        FoldBackFreezeCheck(Controller, backFrozen);
        FChildren.SetCurrentSlide(Controller->ActiveSlide());
      }
      painting->Prepare();
      painting->Render();
      if (First) FirstControllerWork(Controller, backFrozen);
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

namespace {

// For these two view ports the content's picture comes from IhxBridgedContent::Surface, not from
// what the renderer paints itself.
bool Bridged(ThxRenderViewPort ViewPort) { return ViewPort == rvpPowerPoint || ViewPort == rvpWeb; }

// Turns an enumerator into its bit in a set: a type with the value 2 becomes 1 << 2, which is 4.
constexpr ThxPresentationDisplayTypes TypeBit(ThxPresentationDisplayType Type) {
  return ThxPresentationDisplayTypes(1u << Type);
}

// Draws into Target as the current render target, restoring the one before
// (also when drawing raises).
template <class F>
void DrawInto(IhxContext& Context, const IhxTexturePtr& Target, F Draw) {
  ThxContextRenderTargetInfo info = Context.SetRenderTarget(Target);
  try {
    Draw();
  } catch (...) {
    Context.RestoreRenderTarget(info);
    throw;
  }
  Context.RestoreRenderTarget(info);
}

}  // namespace

// Runs between Render and EndPaint of the first controller. It decides which frozen picture stands
// in while the output changes from one content to another, and then prepares the frame for the
// child outputs. BackFrozen is the fold-back state from before this paint.
void ThxPresentationsRenderer::FirstControllerWork(ThxShowController* Controller, bool BackFrozen) {
  // Comes first because, on a live renderer, it sets FPass.Remote through SetUpFrameReceivers.
  // GrabBridgeSurface reads that flag below, and the animation rule that follows would be
  // overwritten if it ran earlier.
  UpdateBridgePreview(Controller, FNewViewPort);
  // The frame after the last animation ended goes to the remote stream
  // too, so that it shows where the animation came to rest.
  if (FEnableRemoteStream && FPass.AnimatingAtStart && !IsAnimating()) FPass.Remote = true;
  const bool ready = Controller->Ready();
  if (!FWaitingForViewPort && ready) {
    if (FFreezeTexture && FViewPort == rvpPowerPoint)
      if (IhxBridgedContent* show = BridgedContentOf(Controller, rvpPowerPoint)) show->UnFreeze();
    FFreezeTexture.reset();
  }
  const ThxRenderViewPort current = FViewPort;
  // Taken for an explicit freeze request or a change between the two bridged contents, such as
  // from rvpPowerPoint to rvpWeb. A change from rvpDirectX to a bridged content is handled in the
  // other branch.
  if (FWantFreezeOutput || (current != FNewViewPort && Bridged(current) && Bridged(FNewViewPort))) {
    // The picture of the content shown now stands in until the next one is
    // ready: the grabbed one where someone takes its frames anyway, else
    // one grabbed only for this.
    GrabBridgeSurface(Controller, current, false, true);
    if (FPass.BridgeSurface) {
      FFreezeTexture = FPass.BridgeSurface;
    } else {
      GrabBridgeSurface(Controller, current, true, true);
      if (FPass.BridgeSurface) {
        FFreezeTexture = FPass.BridgeSurface;
        // This surface was grabbed for the freeze alone. Left in FPass it would also go to the
        // receivers and child outputs.
        FPass.BridgeSurface.reset();
      }
    }
    FWaitingForViewPort = !(current == FNewViewPort && !FWantFreezeOutput && ready);
  } else {
    GrabBridgeSurface(Controller, current, false, false);
    if (current == rvpDirectX && Bridged(FNewViewPort)) {
      // About to show the slide show or page: its window takes a moment,
      // the last frame stands in meanwhile.
      FFreezeTexture = RenderFreezeTexture(Controller);
      // The freeze texture covers the whole frame, so the content rectangle does too: for a frame
      // of 1920 by 1080 it becomes (0, 0, 1920, 1080). GrabBridgeSurface would have left the
      // slide's rectangle here.
      FContentRect = TRect(0, 0, int(FPass.W), int(FPass.H));
      FWaitingForViewPort = !(current == FNewViewPort && ready);
    }
  }
  // The request is used up by one pass; left set, the next pass would freeze again.
  FWantFreezeOutput = false;
  const ThxPresentationDisplayTypes types = (BackFrozen ? 0 : TypeBit(dtFoldBack)) | TypeBit(dtAltOutput);
  FPass.ChildTypes = RenderChildFrames(Controller, current, false, false, types);
}

// Starts the freeze when the state turns to black or logo, and ends it on the matching un-state.
// In other cases, including while black lasts, it stays frozen as long as the current presentation
// is of type ptPowerPoint or ptWeb. If the grab fails the state is left alone, and the next frame
// tries again.
void ThxPresentationsRenderer::FoldBackFreezeCheck(ThxShowController* First, bool BackFrozen) {
  const ThxGoLiveState state = First->ActiveGoLiveState();
  if ((state == lsBlack || state == lsLogo) && !BackFrozen) {
    if (GrabBridgeSurface(First, FViewPort, true, false)) {
      // The fold-back outputs keep the show's last picture while the main
      // output is black.
      RenderChildFrames(First, FViewPort, true, true, TypeBit(dtFoldBack));
      // The picture has been sent. FirstControllerWork grabs its own for the rest of the pass.
      FPass.BridgeSurface.reset();
      SetLastFoldBackFrozen(true);
    }
  } else if (state == lsUnBlack || state == lsUnLogo) {
    SetLastFoldBackFrozen(false);
  } else {
    ThxPresentation* presentation = First->GetCurrentPresentation();
    if (!presentation || (presentation->PresentationType() != ptPowerPoint &&
                          presentation->PresentationType() != ptWeb))
      SetLastFoldBackFrozen(false);
  }
}

void ThxPresentationsRenderer::SetLastFoldBackFrozen(bool Value) {
  // The child renderers are told about changes only, not once per frame.
  if (Value == FLastFoldBackFrozen) return;
  FLastFoldBackFrozen = Value;
  FChildren.SetFoldBackRenderersFrozen(Value);
}

// Returns null for a controller without the painting interface, and callers treat that as having
// no such content.
IhxBridgedContent* ThxPresentationsRenderer::BridgedContentOf(ThxShowController* First, ThxRenderViewPort Kind) {
  auto* painting = dynamic_cast<IhxShowControllerPainting*>(First);
  return painting ? painting->BridgedContent(Kind) : nullptr;
}

// Returns whether the air sender or the remote stream takes frames in this pass, and leaves the
// shortest known frame interval in FPass.FrameInterval.
bool ThxPresentationsRenderer::SetUpFrameReceivers() {
  uint32_t interval = FContext->GetVertRetractInterval();
  // Frame times of 0 say nothing about the pace.
  auto lower = [&](const IhxPaintBufferPtr& Buffer) {
    // The cast yields null for an empty pointer, so a sender or stream that was not set up changes
    // nothing. Starting from 20, a buffer with frame time 0 leaves 20 and one with 10 lowers it to
    // 10; a starting interval of 0 is replaced by the first positive time.
    if (auto* paced = dynamic_cast<ThxPaintBuffer*>(Buffer.get()))
      if (paced->FrameTime() > 0 && (interval == 0 || paced->FrameTime() < interval)) interval = paced->FrameTime();
  };
  const bool live = IsLive();
  bool result = false;
  {
    // SetUpAirSend may create or drop FAirSend, which FeedReceivers uses under the same lock.
    std::lock_guard<ThxCriticalSection> guard(FPWLock);
    IhxPaintBufferPtr sender = SetUpAirSend();
    if (FEnableAirSend && live) {
      result = true;
      lower(sender);
    }
  }
  IhxPaintBufferPtr stream = SetUpRemoteStream();
  FPass.Remote = FEnableRemoteStream && live;
  if (FPass.Remote) {
    result = true;
    lower(stream);
  }
  FPass.FrameInterval = interval;
  return result;
}

bool ThxPresentationsRenderer::UpdateBridgePreview(ThxShowController* First, ThxRenderViewPort ViewPort) {
  if (!IsLive()) return false;
  bool result = SetUpFrameReceivers();
  IhxBridgedContent* show = BridgedContentOf(First, rvpPowerPoint);
  IhxBridgedContent* page = BridgedContentOf(First, rvpWeb);
  if (!show && !page) return result;
  result = result || FChildren.NeedsFrames();
  // At most the content belonging to ViewPort has its preview on. The other is switched off
  // explicitly, since it may still be active from before a change of view port.
  for (auto [content, kind] : {std::pair{show, rvpPowerPoint}, std::pair{page, rvpWeb}}) {
    if (!content) continue;
    if (ViewPort == kind && result) {
      content->SetPreviewInterval(FPass.FrameInterval);
      content->SetActivePreview(true);
    } else {
      content->SetActivePreview(false);
    }
  }
  return result;
}

// Leaves the content's current picture in FPass.BridgeSurface and its place in FContentRect.
// Without Force it does so only if the air sender, the remote stream or a child output wants
// frames. Freeze stops the content before its surface is taken.
bool ThxPresentationsRenderer::GrabBridgeSurface(ThxShowController* First, ThxRenderViewPort ViewPort, bool Force,
                                                 bool Freeze) {
  // Cleared first, so that no early return leaves a picture from another grab behind.
  FPass.BridgeSurface.reset();
  if (!IsLive() || !Bridged(ViewPort)) return false;
  if (!Force && !FEnableAirSend && !FPass.Remote && !FChildren.NeedsFrames()) return false;
  ThxSlide* slide = First ? First->ActiveSlide() : nullptr;
  if (!slide) return false;
  IhxBridgedContent* content = BridgedContentOf(First, ViewPort);
  if (!content) return false;
  if (Freeze) content->Freeze();
  FPass.BridgeSurface = content->Surface();
  if (FPass.BridgeSurface) {
    const ThxVectorRectF r = slide->OutputRect();
    FContentRect = TRect(int(Round(r.Left)), int(Round(r.Top)), int(Round(r.Right())), int(Round(r.Bottom())));
  }
  // True says that the content was there to be asked. Whether it gave a picture is seen from
  // FPass.BridgeSurface.
  return true;
}

// Returns the display types that still have to be served. With SendNow the data goes out here and
// 0 comes back; otherwise it waits in FPass.FrameData until RenderFrame hands it to PaintToScreen
// with the returned types.
ThxPresentationDisplayTypes ThxPresentationsRenderer::RenderChildFrames(ThxShowController* First,
                                                                        ThxRenderViewPort ViewPort, bool ForceFrame,
                                                                        bool SendNow,
                                                                        ThxPresentationDisplayTypes Types) {
  if (!IsLive() || (!FPass.BridgeSurface && Bridged(ViewPort))) return 0;
  if (!ForceFrame) {
    // Each output that needs no frame loses its bit: if both are asked for and just the alternate
    // output needs one, dtAltOutput alone remains. ForceFrame skips this.
    if (!FChildren.FoldBackNeedsFrames()) Types &= ThxPresentationDisplayTypes(~TypeBit(dtFoldBack));
    if (!FChildren.AltOutputNeedsFrames()) Types &= ThxPresentationDisplayTypes(~TypeBit(dtAltOutput));
    if (!Types) return 0;
  }
  IhxPaintBufferDataPtr data;
  if (FPass.BridgeSurface) {
    // A bridged picture serves both outputs. Without one, data is made for the fold-back alone,
    // and a set holding just dtAltOutput is returned with no frame data.
    data = std::make_shared<ThxPaintBufferData>(FPass.BridgeSurface, 0);
  } else if (Types & TypeBit(dtFoldBack)) {
    // The fold-back outputs show the slide's media without what the main
    // output lays over it: the active state painted on its own.
    auto* painting = dynamic_cast<IhxShowControllerPainting*>(First);
    if (!FFoldBackBuffer && FPass.W > 0 && FPass.H > 0)
      FFoldBackBuffer = std::make_unique<ThxContextSurfaceBuffer>(FContext);
    IhxTexturePtr target =
        FFoldBackBuffer && painting ? FFoldBackBuffer->GetSurface(FPass.W, FPass.H, TPixelFormat::BGRA, ssltTrue)
                                    : nullptr;
    if (target) {
      DrawInto(*FContext, target, [&] {
        FContext->Clear(0);
        painting->RenderActiveState();
      });
      data = std::make_shared<ThxPaintBufferData>(target, 0);
    }
  }
  if (SendNow) {
    if (data) {
      FChildren.RenderBuffer(data, Types, ForceFrame);
      return 0;
    }
    return Types;
  }
  if (data) FPass.FrameData = data;
  return Types;
}

// The painted frame, the mask and the freeze picture all come from this one buffer, which is why
// PaintMask compares its surface with the frame. An empty size gives null.
IhxTexturePtr ThxPresentationsRenderer::GetFrameTexture(uint32_t W, uint32_t H) {
  if (W == 0 || H == 0) return nullptr;
  if (!FTextureBuffer) FTextureBuffer = std::make_unique<ThxContextSurfaceBuffer>(FContext);
  return FTextureBuffer->GetSurface(W, H, TPixelFormat::BGRA, ssltFalse);
}

IhxTexturePtr ThxPresentationsRenderer::RenderFreezeTexture(ThxShowController* First) {
  auto* painting = dynamic_cast<IhxShowControllerPainting*>(First);
  IhxTexturePtr texture = painting ? GetFrameTexture(FPass.W, FPass.H) : nullptr;
  if (!texture) return nullptr;
  // Called while the frame is being painted, so the target has to go back to the frame afterwards;
  // DrawInto does that even when drawing raises.
  DrawInto(*FContext, texture, [&] {
    FContext->Clear(0xFF000000);
    painting->RenderLastState();
  });
  return texture;
}

void ThxPresentationsRenderer::EndFrameBuffering() {
  // The flag makes a second call in the same pass harmless: PaintScene ends the buffering before
  // it draws to the window, and endScene in RenderFrame covers the early exits.
  if (!FPass.FrameBuffering) return;
  FPass.FrameBuffering = false;
  FContext->EndFrameBuffering();
  FZoomBuffering = 0;
}

// Paints the first mask controller in the list into its own texture and lays that over the frame,
// which must be the current render target. Returns null without a mask controller or a separate
// texture to paint into.
IhxTexturePtr ThxPresentationsRenderer::PaintMask(const IhxTexturePtr& Frame, uint32_t W, uint32_t H) {
  auto isMask = [](ThxShowController* c) {
    auto* painting = dynamic_cast<IhxShowControllerPainting*>(c);
    return painting && painting->MaskShowController();
  };
  auto it = std::find_if(FShowControllerList.begin(), FShowControllerList.end(), isMask);
  if (it == FShowControllerList.end()) return nullptr;
  IhxTexturePtr mask = GetFrameTexture(W, H);
  if (!mask || mask == Frame) return nullptr;
  const ThxVectorRectF whole = ThxVectorRectF::Create(0, 0, float(W), float(H));
  ThxContextRenderTargetInfo info = FContext->SetRenderTarget(mask);
  try {
    FContext->Clear(0);
    // If the controller cannot be locked, the mask stays cleared for this frame and another frame
    // is requested.
    if (!PaintController(*it)) FWantThreadPaint = true;
  } catch (...) {
    FContext->RestoreRenderTarget(info);
    throw;
  }
  // The frame has to be the target again before the mask is drawn: the mask belongs on the frame,
  // and a texture cannot be read while it is being drawn into.
  FContext->RestoreRenderTarget(info);
  FContext->RenderTexture(mask, whole, whole, false, false, 1);
  return mask;
}

void ThxPresentationsRenderer::PaintWindows(const IhxTexturePtr& Frame, const IhxTexturePtr& Mask, uint32_t W,
                                            uint32_t H) {
  IhxContextHandlePtr layered = LayeredHandle(), preview = PreviewHandle(), alpha = AlphaHandle();
  if (layered && (Bridged(FNewViewPort) || FViewPort == rvpPreview || FFreezeTexture)) {
    if (DesktopCompositionEnabled()) {
      PaintSwapChain(layered, FLastLayeredHandle, FSwapChainLayered, false, false, false, false, FFreezeTexture,
                     Frame);
    } else if (FPreviewBuffer || (FPreviewBuffer = std::make_unique<ThxContextSurfaceBuffer>(FContext))) {
      // Without composition the window takes a copy with the mask's holes
      // cut out and the frozen picture below.
      if (IhxTexturePtr copy = FPreviewBuffer->GetSurface(W, H, TPixelFormat::BGRA, ssltForce)) {
        const ThxVectorRectF whole = ThxVectorRectF::Create(0, 0, float(W), float(H));
        ThxContextRenderTargetInfo info = FContext->SetRenderTarget(copy);
        // The order builds the picture from below: the mask's cut-out, the frozen picture in the
        // content rectangle, then the frame on top.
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
    // PaintSwapChain creates the chain again when the window is next needed, even if the handle
    // has not changed.
    FSwapChainLayered.reset();
  }
  PaintSwapChain(preview, FLastPreviewHandle, FSwapChainPreview, false, false, false, true, nullptr, Frame);
  PaintSwapChain(alpha, FLastAlphaHandle, FSwapChainAlpha, true, false, true, false, nullptr, Frame);
}

// Keeps one chain per window in step with its handle: another handle or a hidden window drops the
// chain, and a visible window without one gets a new one. The chain is only drawn into here;
// PresentFrame shows it later.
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
    // The main swap chain must be current again before anything else is drawn, or the rest of the
    // pass would land in this side window.
    FContext->SetSwapChain(previous);
    throw;
  }
  FContext->SetSwapChain(previous);
}

// A renderer that is neither live nor in simple output paints directly into the window. Otherwise
// the controllers paint into a texture, which then feeds the side windows, the remote stream and
// the receivers, is kept as FLastFrame, and is scaled into the window last.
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
    // The ratio of the frame's width to that of the actual target: a frame 1920 wide for a target
    // 960 wide gives 2. An unknown target width gives 0.
    FZoomBuffering = actualWidth > 0 ? float(w) / float(actualWidth) : 0;
    // The controllers lay the slide out for the frame's size while they
    // paint it. Only this thread sees the buffered dimensions: controllers
    // preparing slides on their own threads meanwhile read the context's
    // own, which the pass leaves alone.
    if (w > 0 && h > 0) {
      FPass.FrameBuffering = FContext->StartFrameBuffering(ThxVectorRectF::Create(0, 0, float(w), float(h)));
      FContext->TextureDims(w, h);
    }
  } else if (IhxTexturePtr target = FContext->GetRenderTarget()) {
    w = target->GetWidth();
    h = target->GetHeight();
  }
  if (w == 0 || h == 0) {
    // Nothing to paint: a black frame is the right answer.
    FContext->Clear(0xFF000000);
    return;
  }
  // Set before the controllers paint, because RenderFreezeTexture and RenderChildFrames size their
  // textures by it during that paint.
  FPass.W = w;
  FPass.H = h;
  IhxTexturePtr frame = GetFrameTexture(w, h);
  // RenderFrame catches this, closes the scene and ends the pass as failed, without a repeat and
  // without raising it further.
  if (!frame) throw EFrameSkipped();
  const ThxVectorRectF whole = ThxVectorRectF::Create(0, 0, float(w), float(h));
  ThxContextRenderTargetInfo info = FContext->SetRenderTarget(frame);
  IhxTexturePtr mask;
  try {
    PaintControllers();
    // The frame is still the render target here, as PaintMask requires.
    if (IsLive()) mask = PaintMask(frame, w, h);
  } catch (...) {
    FContext->RestoreRenderTarget(info);
    throw;
  }
  FContext->RestoreRenderTarget(info);
  if (IsLive()) {
    PaintWindows(frame, mask, w, h);
    FeedRemoteStream(frame, mask);
  }
  FeedReceivers(frame, mask, w, h);
  {
    // The frame it replaces is released after the lock (see DeviceLost).
    IhxTexturePtr replaced = frame;
    // Declared after replaced, so it is destroyed first: the lock is gone before the old frame's
    // reference is released.
    std::lock_guard<std::mutex> guard(FLastFrameLock);
    replaced.swap(FLastFrame);
  }

  // The buffered frame scaled into the window.
  EndFrameBuffering();
  FContext->Clear(0xFF000000);
  ThxVectorRectF area = DisplayArea();
  // An empty display area falls back to the whole frame.
  if (area.Width <= 0 || area.Height <= 0) area = whole;
  float screenW = float(w), screenH = float(h);
  if (IhxContextDims* dims = FContext->GetDims()) {
    if (dims->GetActualScreenWidth() > 0) screenW = dims->GetActualScreenWidth();
    if (dims->GetActualScreenHeight() > 0) screenH = dims->GetActualScreenHeight();
  }
  FContext->RenderTexture(frame, area, ThxVectorRectF::Create(0, 0, screenW, screenH), true, false, 0);
}

void ThxPresentationsRenderer::FeedReceivers(const IhxTexturePtr& Frame, const IhxTexturePtr& Mask, uint32_t W,
                                             uint32_t H) {
  // Held throughout, as both the sender and the list of receivers are used until the last frame is
  // added.
  std::lock_guard<ThxCriticalSection> guard(FPWLock);
  IhxPaintBufferPtr sender = SetUpAirSend();
  if (!sender && FPreviewWinList.empty()) return;
  if (!FPreviewBuffer) FPreviewBuffer = std::make_unique<ThxContextSurfaceBuffer>(FContext);
  IhxTexturePtr target = FPreviewBuffer->GetSurface(W, H, TPixelFormat::BGRA, sender ? ssltForce : ssltTrue);
  if (!target) return;
  ComposeReceiverFrame(Frame, target, Mask, W, H);
  // One data object for the sender and every receiver.
  IhxPaintBufferDataPtr data = sender ? sender->AddFrame(target, 0) : nullptr;
  for (const IhxPaintBufferPtr& receiver : FPreviewWinList) {
    if (data)
      receiver->AddFrame(data);
    else
      receiver->AddFrame(target, 0);
  }
}

// Puts together what a receiver should see: the bridged picture at its place, the mask over it,
// and the painted frame on top. W and H are the size of Dest and may differ from the frame's, as
// for the remote stream.
void ThxPresentationsRenderer::ComposeReceiverFrame(const IhxTexturePtr& Frame, const IhxTexturePtr& Dest,
                                                    const IhxTexturePtr& Mask, uint32_t W, uint32_t H) {
  const ThxVectorRectF whole = ThxVectorRectF::Create(0, 0, float(W), float(H));
  ThxPresentationsRenderer* master = FMasterRenderer;
  // A bridged content, here or in the master renderer, gets opaque black as background; otherwise
  // the background stays transparent.
  const bool black = Bridged(FNewViewPort) || (master && Bridged(master->FViewPort));
  DrawInto(*FContext, Dest, [&] {
    FContext->Clear(black ? 0xFF000000 : 0);
    if (FPass.BridgeSurface) {
      FContext->RenderTexture(FPass.BridgeSurface, ThxVectorRectF::Create(FContentRect), whole, false, false, 0);
      // The mask is drawn over the bridged picture alone, since PaintMask has already laid it over
      // the frame.
      if (Mask) FContext->RenderTexture(Mask, whole, whole, false, false, 1);
    }
    FContext->RenderTexture(Frame, whole, whole, false, false, 0);
  });
}

void ThxPresentationsRenderer::FeedRemoteStream(const IhxTexturePtr& Frame, const IhxTexturePtr& Mask) {
  if (!FPass.Remote) return;
  IhxPaintBufferPtr stream = SetUpRemoteStream();
  if (!stream) return;
  // The width follows from the output aspect: an aspect of 1.5 at a height of 360 would give 540.
  // The lower bound of 1 keeps the surface from having no width.
  const uint32_t w = uint32_t(std::max<int64_t>(Round(double(FOutputAspect) * RemoteStreamHeight), 1));
  const uint32_t h = RemoteStreamHeight;
  if (!FRemoteStreamBuffer) FRemoteStreamBuffer = std::make_unique<ThxContextSurfaceBuffer>(FContext);
  IhxTexturePtr image = FRemoteStreamBuffer->GetSurface(w, h, TPixelFormat::BGRA, ssltForce);
  if (!image) return;
  ComposeReceiverFrame(Frame, image, Mask, w, h);
  stream->AddFrame(image, 0);
}

std::string ThxPresentationsRenderer::AirSendName(ThxPresentationDisplayType DisplayType) {
  return DisplayType == dtAltOutput  ? "Zevarinthal Alternate Output"
         : DisplayType == dtFoldBack ? "Zevarinthal FoldBack"
                                     : "Zevarinthal Live";
}

// Creates the sender on first need and drops it when sending is disabled or the renderer is no
// longer live. Both callers hold FPWLock. If no sender could be made FAirSend stays null, and the
// next call tries again.
IhxPaintBufferPtr ThxPresentationsRenderer::SetUpAirSend() {
  if (!FEnableAirSend || !IsLive()) {
    FAirSend.reset();
    return nullptr;
  }
  if (!FAirSend) {
    ThxAirSendFactory factory;
    {
      // The factory is copied under its lock and called after the lock is released, so creating a
      // sender does not block others who need the factory.
      std::lock_guard<std::mutex> guard(AirSendFactoryLock());
      factory = AirSendFactory();
    }
    FAirSend = factory ? factory(AirSendName(FDisplayType), FContext->GetVertRetractInterval()) : nullptr;
    FAirSendAvailable = bool(FAirSend);
  }
  return FAirSend;
}

// The result is that of the main output alone; the side windows are presented whether or not it
// succeeded. A renderer with a master leaves ending the render loop to others.
bool ThxPresentationsRenderer::PresentFrame(bool FastPass) {
  const bool r = FContext->Present(FastPass);
  for (const IhxSwapChainPtr& chain : {FSwapChainAlpha, FSwapChainPreview, FSwapChainLayered})
    if (chain) chain->Present(true);
  if (!FMasterRenderer) FContext->EndRenderLoop(true);
  return r;
}

}  // namespace zv
