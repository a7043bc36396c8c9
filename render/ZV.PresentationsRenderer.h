// The per-output renderer: owns the render context of its window, keeps the
// show controllers whose presentations it paints, decides on which thread
// and when a frame is painted, and presents the frames.
//
// A live master (dmLive, dmFoldBack) paints on its own paint thread,
// "ThreadRenderer (<mode>)"; every other renderer paints on the thread that
// made it. Requests from other threads go through the command queue. A
// paint request that finds the render lock busy never blocks: it leaves a
// want flag that the outermost UnLock turns into a paint.
//
// A live master paints its fold-back and alternate children right after
// its own frame: they follow its slide number, and where they cannot paint
// what its slide shows (its media on a fold-back output, a slide show or
// web page without a compositor or with NDI) they are given its frames,
// which their fold-back targets show. A child's fold-back target is looked
// up under its controller's lock each time it is used and never kept, so a
// slide change cannot leave a pointer to a freed target behind. While the
// output switches to a slide show or web page, or is frozen, a picture of
// what it showed stands in until the new content is ready.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HX.Base.h"
#include "HX.Context.h"
#include "HX.Geometry.h"
#include "HX.MsgHandler.h"
#include "HX.OmniQueue.h"
#include "HX.PaintBuffer.h"
#include "HX.Sync.h"
#include "HX.Thread.h"
#include "ZV.PresentationsTypes.h"
#include "ZV.RendererView.h"

namespace zv {

class ThxShowController;
class ThxSlide;
class ThxPresentationsRenderer;
class ThxContextSurfaceBuffer;
class ThxFoldBackTargetResourceData;

using ThxSetRenderViewPortEvent = std::function<void()>;
using ThxUpdatePreviewEvent = std::function<void()>;

// A slide show or web page shown in place of a live output, as the renderer
// reaches it: the live data of the active slide's PowerPoint or web
// element. The PowerPoint layer implements it on its live data; the web
// page's data is reached through the painted controller.
class IhxBridgedContent {
 public:
  virtual ~IhxBridgedContent() = default;
  // The last picture of the show or page; null while there is none.
  virtual IhxTexturePtr Surface() = 0;
  // While active, snapshots are taken every Interval ms (someone needs the
  // frames of the content: NDI, the remote stream or a child output).
  virtual void SetActivePreview(bool Value) = 0;
  virtual void SetPreviewInterval(uint32_t Value) = 0;
  // A slide show stops advancing while its last picture stands in for it,
  // and hears when its screen is ready again; a web page needs neither.
  virtual void Freeze() {}
  virtual void UnFreeze() {}
};

// The painting side of a show controller, as the renderer drives it. A
// controller that has no painting side is locked and left unpainted.
class IhxShowControllerPainting {
 public:
  virtual ~IhxShowControllerPainting() = default;
  virtual void BeginPaint(ThxPresentationsRenderer& Renderer) = 0;
  virtual void Prepare() = 0;
  virtual void Render() = 0;
  virtual void EndPaint() = 0;
  // The active (or paused) slide, and the slide shown before it, painted
  // into the current render target without a transition: the picture a
  // fold-back output is sent, and the picture kept while the output
  // switches to a slide show or web page.
  virtual void RenderActiveState() = 0;
  virtual void RenderLastState() = 0;
  // The content of that kind (rvpPowerPoint or rvpWeb) on the active
  // slide; null when it has none. Asked, and used, only while the
  // controller's lock is held.
  virtual IhxBridgedContent* BridgedContent(ThxRenderViewPort /*Kind*/) { return nullptr; }
  // The view scrolled: what the controller clips to follows.
  virtual void UpdateClipping() {}
  // Paints only the alpha mask of the output.
  virtual bool MaskShowController() const { return false; }
  virtual bool Ready() const { return true; }
  // Device events passed on by the renderer.
  virtual void Reset() {}
  virtual void DeviceLost() {}
  virtual void DeviceChanged() {}
  virtual void ZoomChanged() {}
};

// A master's children: the fold-back and alternate outputs it paints right
// after its own frame. Not owning; every operation runs with the master's
// render lock held.
class ThxPresentationsRendererChildren {
 public:
  int Count() const { return int(FItems.size()); }
  ThxPresentationsRenderer* Items(int Index) const { return FItems.at(size_t(Index)); }
  void Add(ThxPresentationsRenderer* Child) { FItems.push_back(Child); }
  void Remove(ThxPresentationsRenderer* Child);
  // Some child is enabled / some enabled child is a fold-back output.
  bool Enabled() const;
  bool FoldBackEnabled() const;
  // Some fold-back child / alternate child / any child needs the master's
  // frames (see ThxPresentationsRenderer::NeedsFrames).
  bool FoldBackNeedsFrames() const;
  bool AltOutputNeedsFrames() const;
  bool NeedsFrames() const;
  // Children of that display type want the view port.
  void UpdateViewPort(ThxRenderViewPort Value, ThxPresentationDisplayType DisplayType);
  // Enabled fold-back children: the time left of the current item (the
  // paint thread is woken) / the frozen state (it is not: the master paints
  // its children right after in the same pass).
  void UpdateFoldBackDurationLeft(int64_t DurationLeft);
  void SetFoldBackRenderersFrozen(bool Value);
  // Paints every enabled child that does not keep its output locked and
  // presents it; Data, when set, is queued to the children of the types.
  void PaintToScreen(const IhxPaintBufferDataPtr& Data, ThxPresentationDisplayTypes DisplayTypes);
  // Enabled children of the types that need frames (all of them with
  // ForceFrame) are queued the frame for their next pass. A disabled child
  // is given none: it is not painted, so its queue would only fill.
  void RenderBuffer(const IhxPaintBufferDataPtr& Data, ThxPresentationDisplayTypes DisplayTypes, bool ForceFrame);
  // Announces the master's slide to the enabled fold-back and alternate
  // children (their next pass shows the same slide number); the same slide
  // at the same number is announced once.
  void SetCurrentSlide(ThxSlide* Value);
  // The enabled fold-back and alternate children drop the frames their
  // fold-back targets hold.
  void FlushBuffers();

 private:
  std::vector<ThxPresentationsRenderer*> FItems;
  // Compared only, never followed: the slide may be gone since.
  const ThxSlide* FLastSlide = nullptr;
  int32_t FLastSlideNo = 0;
};

// Holds the render lock of a renderer for a scope, and releases the lock it
// took even when the renderer was attached to or detached from a master
// meanwhile.
class ThxRenderLock {
 public:
  explicit ThxRenderLock(ThxPresentationsRenderer& Renderer);
  ~ThxRenderLock();
  ThxRenderLock(const ThxRenderLock&) = delete;
  ThxRenderLock& operator=(const ThxRenderLock&) = delete;

 private:
  ThxPresentationsRenderer* FOwner;
};

class ThxPresentationsRenderer : public ThxBeginEndObject, public IhxRendererView {
 public:
  ThxPresentationsRenderer(ThxPresentationDisplayMode DisplayMode, ThxPresentationDisplayType DisplayType,
                           ThxPresentationsRenderer* MasterRenderer = nullptr);
  ~ThxPresentationsRenderer() override;
  ThxPresentationsRenderer(const ThxPresentationsRenderer&) = delete;
  ThxPresentationsRenderer& operator=(const ThxPresentationsRenderer&) = delete;

  // Makes the render context (through the context factory) on the window;
  // the result is the context's InitContext result.
  bool Init(const IhxContextHandlePtr& OutputHandle, const TRect& OutputSize, bool SimpleOutput,
            bool WantFlipMode, bool WantRetraceChecking);

  // ---- Master and children -----------------------------------------------
  // Attaches to (or, with null, detaches from) a master; the counted
  // animations move from the old master's counter to the new one's.
  void SetMasterRenderer(ThxPresentationsRenderer* Master);
  ThxPresentationsRenderer* MasterRenderer() const { return FMasterRenderer; }
  ThxPresentationsRendererChildren& Children() { return FChildren; }
  // A child needs its master's frames where its output shows what it cannot
  // paint itself: media of the master's slide on a fold-back output, and a
  // slide show or web page that reaches the child by no preview window
  // (NDI output on, or no desktop composition).
  bool NeedsFrames() const;
  // While frozen, a fold-back output keeps showing the slide it showed
  // when it froze (the one of its first fold-back controller).
  bool FoldBackFrozen() const override { return FFoldBackFrozen; }
  void SetFoldBackFrozen(bool Value);
  const ThxSlide* FoldBackFrozenSlide() const override { return FFoldBackFrozenSlide; }
  void UpdateFoldBackDurationLeft(int64_t DurationLeft) { FChildren.UpdateFoldBackDurationLeft(DurationLeft); }
  void AddChild(ThxPresentationsRenderer* Child);
  void RemoveChild(ThxPresentationsRenderer* Child);
  // The fold-back target of this fold-back or alternate output drops the
  // frames it holds: at once on the painting thread, else by a command to
  // the paint thread.
  void FlushFoldBackTarget();
  void FlushChildBuffers() { FChildren.FlushBuffers(); }
  // A child drops the slide number its master announced and it has not yet
  // shown: the caller, holding the lock of the controller it follows, has
  // just asked it for a slide of its own.
  void DropSlideAnnouncement() { FAnnouncedSlideNo = 0; }

  // ---- Render lock -------------------------------------------------------
  // Also the renderer view's lock, which the show controllers take. The
  // lock of a child is its master's; the master changes only with both the
  // old and the new lock held, and a lock call checks after taking a lock
  // that it is still the one this renderer answers with. The order of this
  // lock among the others is written in ZV.ShowController.h.
  int32_t Lock() override;
  int32_t LockNow() { return Lock(); }
  bool TryLock();
  int32_t UnLock() override;
  // The renderer whose own lock this one answers with now (its master, or
  // itself); stable while that lock is held.
  ThxPresentationsRenderer* LockOwner() const;
  // Lock and TryLock answering the renderer whose own lock was taken (null:
  // busy); UnLockOwn releases exactly that one.
  ThxPresentationsRenderer* LockTaken();
  ThxPresentationsRenderer* TryLockTaken();
  int32_t UnLockOwn();
  // Takes the controller's lock, backing off (a yield, then 1 ms sleeps);
  // false after 2 s, or at once when the renderer stops painting (it is
  // being destroyed), so that a pass cut short ends soon.
  bool LockShowController(ThxShowController* Controller);
  static constexpr uint32_t ControllerLockTimeOut = 2000;

  // ---- Painting ----------------------------------------------------------
  void Paint();
  void PaintThread();
  void Invalidate();
  void FreezeOutput();
  bool WaitForRenderEvent(uint32_t TimeOut);
  void StopRendering();
  void Clear(TAlphaColor Color);
  // Drops the preview window's swap chain; the next frame makes a new one.
  void ResetPreview();

  // ---- Extra windows of a live output ------------------------------------
  // The frame also goes to these windows: the alpha window gets its alpha
  // channel, the preview window a shrunk copy, the layered window the frame
  // while a slide show or web page (or a frozen picture) shows below it.
  IhxContextHandlePtr AlphaHandle() const;
  void SetAlphaHandle(const IhxContextHandlePtr& Value);
  IhxContextHandlePtr LayeredHandle() const;
  void SetLayeredHandle(const IhxContextHandlePtr& Value);
  IhxContextHandlePtr PreviewHandle() const;
  void SetPreviewHandle(const IhxContextHandlePtr& Value);

  // ---- Controllers -------------------------------------------------------
  void AddShowController(ThxShowController* Controller);
  void RemoveShowController(ThxShowController* Controller);
  void OutputSizeChanged();
  void ZoomChanged();
  // Every controller's clipping follows the new scroll position.
  void ScreenScrollPosChanged();

  // ---- Animation ---------------------------------------------------------
  void StartAnimation();
  void StopAnimation();
  bool IsAnimating();
  // Gives up after 5 s; false when the paint thread did not pause by then.
  bool PauseAnimation() override;
  void ResumeAnimation() override;
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  static constexpr uint32_t PauseAnimationTimeOut = 5000;

  // ---- View port ---------------------------------------------------------
  void CheckReadyState();
  ThxRenderViewPort ViewPort() const override { return FViewPort.load(); }
  void SetViewPort(ThxRenderViewPort Value);
  ThxRenderViewPort WantViewPort() const { return FWantViewPort.load(); }
  void SetWantViewPort(ThxRenderViewPort Value);
  ThxRenderViewPort NewViewPort() const override { return FNewViewPort; }
  void SetNewViewPort(ThxRenderViewPort Value) override { FNewViewPort = Value; }
  bool WaitingForViewPort() const { return FWaitingForViewPort; }
  // Both raised on the main thread (posted from any thread), only while the
  // renderer lives; set them on the main thread.
  ThxSetRenderViewPortEvent OnSetRenderViewPort;
  ThxUpdatePreviewEvent OnUpdatePreview;
  // Asks the output's owner to take a new preview picture: a child output
  // raises it when it starts showing its master's slide show or web page
  // through its preview window.
  void UpdatePreview();

  // ---- Frame receivers ---------------------------------------------------
  bool AddPreviewWin(const IhxPaintBufferPtr& Value);
  void RemovePreviewWin(const IhxPaintBufferPtr& Value);

  // ---- Properties --------------------------------------------------------
  std::shared_ptr<IhxContext> Context() const override { return FContext; }
  void SetLockOutput(bool Value) override { FLockOutput = Value; }
  bool LockOutput() const { return FLockOutput; }
  bool DXResult() const { return FDXResult; }
  ThxPresentationDisplayMode DisplayMode() const { return FDisplayMode; }
  ThxPresentationDisplayType DisplayType() const { return FDisplayType; }
  bool IsLive() const { return FDisplayMode == dmLive || FDisplayMode == dmFoldBack; }
  uint32_t ThreadContext() const { return FThreadContext; }
  // The paint thread's name.
  std::string PaintThreadName() const;
  bool SimpleOutput() const { return FSimpleOutput; }
  const IhxMsgHandlePtr& MsgHandle() const { return FMsgHandle; }
  // The output's windows for a PowerPoint slide show: the one it is shown
  // in and the one it is hidden in. Only kept here, for the player.
  ThxWindowHandle PPHandle() const { return FPPHandle; }
  void SetPPHandle(ThxWindowHandle Value) { FPPHandle = Value; }
  ThxWindowHandle HiddenHandle() const { return FHiddenHandle; }
  void SetHiddenHandle(ThxWindowHandle Value) { FHiddenHandle = Value; }

  TRect OutputSize() const;
  void SetOutputSize(const TRect& Value);
  int32_t OutputWidth() const { return FOutputWidth; }
  int32_t OutputHeight() const { return FOutputHeight; }
  float OutputAspect() const { return FOutputAspect; }
  TRect TargetSize() const {
    std::lock_guard target(FTargetSizeLock);
    return FTargetSize;
  }
  void SetTargetSize(const TRect& Value);
  TRect ActualTargetSize();
  ThxVectorRectF DisplayArea() const;
  bool ZoomAuto() const;
  void SetZoomAuto(bool Value);
  float Zoom();
  void SetZoom(float Value);
  // Zoom limits and border and the scroll position live in the context's
  // dimensions once there is a context; before, the stored values answer
  // and Init hands them on. Setting an equal value does nothing.
  float ZoomBorder() const;
  void SetZoomBorder(float Value);
  float ZoomMin() const;
  void SetZoomMin(float Value);
  float ZoomMax() const;
  void SetZoomMax(float Value);
  TPointF ScrollPos() const;
  // Repaints at the new position.
  void SetScrollPos(const TPointF& Value);
  ThxContextMarshMode MarshMode() const;
  void SetMarshMode(ThxContextMarshMode Value);
  TPointF CursorPos() const { return FCursorPos; }
  void SetCursorPos(const TPointF& Value) {
    if (Value.X != FCursorPos.X || Value.Y != FCursorPos.Y) FCursorPos = Value;
  }

  // The NDI sender is a paint buffer made by the factory its subsystem
  // registers; without one the output reports the sender unavailable.
  using ThxAirSendFactory = std::function<IhxPaintBufferPtr(const std::string& Name, uint32_t FrameTime)>;
  static void RegisterAirSendFactory(ThxAirSendFactory Factory);
  // The name a renderer of DisplayType sends under (the factory's Name).
  static std::string AirSendName(ThxPresentationDisplayType DisplayType);
  bool EnableAirSend() const { return FEnableAirSend; }
  void SetEnableAirSend(bool Value) { FEnableAirSend = Value; }
  // False when NDI output is on and no sender could be made.
  bool AirSendAvailable() const { return !FEnableAirSend || FAirSendAvailable; }
  // The remote-control image stream is a paint buffer made by the factory
  // the remote subsystem registers (given the output's refresh interval);
  // a live output with the stream on hands it a 192-pixel-high picture of
  // every frame. Without a factory the output reports the stream
  // unavailable.
  using ThxRemoteStreamFactory = std::function<IhxPaintBufferPtr(uint32_t SourceClock)>;
  static void RegisterRemoteStreamFactory(ThxRemoteStreamFactory Factory);
  bool EnableRemoteStream() const { return FEnableRemoteStream; }
  // A change invalidates.
  void SetEnableRemoteStream(bool Value);
  bool RemoteStreamAvailable() const { return !FEnableRemoteStream || FRemoteStreamAvailable; }
  static constexpr int32_t RemoteStreamHeight = 192;
  // The frame texture of the last buffered frame (live or simple outputs).
  IhxTexturePtr LastFrame() const;

  // Frames painted and presented so far, and the longest pass in
  // microseconds.
  uint64_t FramesPainted() const { return FFramesPainted.load(); }
  uint64_t FramesPresented() const { return FFramesPresented.load(); }
  uint64_t LongestPassUS() const { return FLongestPassUS.load(); }
  // Of every frame presented, in microseconds of the steady clock: when
  // its pass began, when its painting ended and when the present returned.
  struct ThxFrameTiming {
    uint64_t PassStartUS = 0, PaintedUS = 0, PresentedUS = 0;
  };
  // Told on the painting thread after each present.
  using ThxFramePresentedEvent = std::function<void(const ThxFrameTiming& Timing)>;
  // Taken under the render lock, so it may be set at any time.
  void SetOnFramePresented(ThxFramePresentedEvent Value);

  // The last exception caught on the paint thread.
  std::exception_ptr LastException() const;
  // Reports an exception of the paint thread on the main thread; the
  // windowed layer registers the platform's dialog. Abort exceptions are
  // never reported.
  using ThxPaintExceptionReporter = std::function<void(const std::string& Message)>;
  static void RegisterPaintExceptionReporter(ThxPaintExceptionReporter Reporter);

  // Command numbers of the paint thread's queue.
  enum : uint16_t {
    cmdViewPort = 1,
    cmdFlushFoldBackTarget = 2,
    cmdFrame = 3,
    cmdFoldBackFrozen = 4,
    cmdCurrentSlide = 6,
    cmdFoldBackDurationLeft = 7,
    cmdWake = 8
  };
  static constexpr size_t CommandQueueSize = 1000;

 protected:
  void DoUpdate(uint32_t Flags) override;
  // One paint pass; true when the frame was presented.
  virtual bool RenderFrame(bool Present);
  friend class ThxPresentationsRendererChildren;

 private:
  void PaintThreadLoop();
  // Takes the render lock for a pass; false (Want set where a paint is
  // still owed) when painting is off, the lock is busy or a frame runs.
  bool EnterPass(std::atomic<bool>& Want);
  void PaintThreadBegin();
  void PaintThreadEnd();
  void HandleMessage(const IhxMsgHandleMsgPtr& Msg);
  void QueueCommand(uint16_t Msg, const TOmniValue& Value, bool Wake);
  void ProcessCommands();
  void ApplyViewPort(ThxRenderViewPort Value);
  void UpdateThreadContext();
  // The platform's fixed answer: a compositor runs on the display.
  static bool DesktopCompositionEnabled();
  bool OnPaintThread() const;
  // Painting was stopped on this renderer or on its master (destruction):
  // a pass running now ends at the next step.
  bool PaintingStops() const;
  bool PresentFrame(bool FastPass);
  // The controllers, into the frame texture of a live or simple output and
  // on into the receivers and the window, else into the window directly.
  void PaintScene();
  void FeedReceivers(const IhxTexturePtr& Frame, const IhxTexturePtr& Mask, uint32_t W, uint32_t H);
  // The sender when NDI output is on for this live renderer.
  IhxPaintBufferPtr SetUpAirSend();
  // The stream when it is on for this live renderer.
  IhxPaintBufferPtr SetUpRemoteStream();
  void FeedRemoteStream(const IhxTexturePtr& Frame, const IhxTexturePtr& Mask);
  // The frame drawn over the whole of Dest, on the bridged picture (cut by
  // the mask) when there is one, on black while a slide show or web page
  // is shown (which the frame has holes for).
  void ComposeReceiverFrame(const IhxTexturePtr& Frame, const IhxTexturePtr& Dest, const IhxTexturePtr& Mask,
                            uint32_t W, uint32_t H);
  // The sender and the stream made or freed as they are switched; the
  // pass's frame interval and remote flag. True when either is on.
  bool SetUpFrameReceivers();
  // Snapshots of the bridged content are taken only while someone needs
  // its frames, at the frame interval. True when someone does.
  bool UpdateBridgePreview(ThxShowController* First, ThxRenderViewPort ViewPort);
  // The content of the kind on the first controller's active slide.
  static IhxBridgedContent* BridgedContentOf(ThxShowController* First, ThxRenderViewPort Kind);
  // The pass's bridge surface: the last picture of the slide show or page
  // shown for ViewPort (frozen first with Freeze), when it is needed
  // (Force, or someone needs its frames). False when there is no such
  // content to grab.
  bool GrabBridgeSurface(ThxShowController* First, ThxRenderViewPort ViewPort, bool Force, bool Freeze);
  // The frame the children of the types get this pass: the bridged picture,
  // or for fold-back children the first controller's active state painted
  // on its own. With SendNow it is queued to them at once (and nothing is
  // left to send); else the types still to be sent.
  ThxPresentationDisplayTypes RenderChildFrames(ThxShowController* First, ThxRenderViewPort ViewPort,
                                                bool ForceFrame, bool SendNow, ThxPresentationDisplayTypes Types);
  // The last state of the first controller painted on black.
  IhxTexturePtr RenderFreezeTexture(ThxShowController* First);
  // Black or the logo over a slide show or page sends its last picture to
  // the fold-back outputs and freezes them there; leaving them, or a
  // presentation of another kind, unfreezes them.
  void FoldBackFreezeCheck(ThxShowController* First, bool BackFrozen);
  void SetLastFoldBackFrozen(bool Value);
  // Runs Fn on the live data of this output's fold-back target, found
  // under the first controller's lock and used before it is released (the
  // slide may change once it is). False when there is none.
  bool WithFoldBackTargetData(const std::function<void(ThxFoldBackTargetResourceData& Data)>& Fn);
  // The first controller shows the slide number its master announced last
  // (see FAnnouncedSlideNo), of its own presentation.
  void ShowAnnouncedSlide();
  void HandleCommand(const TOmniMessage& Msg);
  IhxTexturePtr GetFrameTexture(uint32_t W, uint32_t H);
  // The simple output's frame is no longer buffered in the dimensions.
  void EndFrameBuffering();
  static std::mutex& AirSendFactoryLock();
  static ThxAirSendFactory& AirSendFactory();
  // No frame texture could be had: the scene ends without present.
  struct EFrameSkipped {};
  // Paints the controllers into the current target; false when one raised.
  void PaintControllers();
  // One controller under its lock; false when the lock could not be had.
  bool PaintController(ThxShowController* Controller, bool First = false);
  // After the first controller rendered: the freeze texture is kept while
  // the output waits for a slide show or web page to show, and a frozen
  // output (FreezeOutput) waits until its owner finds it ready again.
  void FirstControllerWork(ThxShowController* Controller, bool BackFrozen);
  // The first mask controller painted into a texture of the frame's size,
  // which then multiplies the frame; null without one.
  IhxTexturePtr PaintMask(const IhxTexturePtr& Frame, uint32_t W, uint32_t H);
  // What one paint pass shares between its steps; reset as it starts,
  // released as it ends.
  struct ThxPassValues {
    uint32_t W = 0, H = 0;
    IhxTexturePtr BridgeSurface;
    // The frame the children get after the master's present.
    IhxPaintBufferDataPtr FrameData;
    ThxPresentationDisplayTypes ChildTypes = 0;
    bool Remote = false;
    bool AnimatingAtStart = false;
    uint32_t FrameInterval = 0;
    // This thread paints through buffered dimensions of the frame's size.
    bool FrameBuffering = false;
  };
  ThxPassValues FPass;
  // The layered, preview and alpha windows.
  void PaintWindows(const IhxTexturePtr& Frame, const IhxTexturePtr& Mask, uint32_t W, uint32_t H);
  void PaintSwapChain(const IhxContextHandlePtr& Handle, IhxContextHandlePtr& LastHandle,
                      IhxSwapChainPtr& SwapChain, bool FlipMode, bool RetraceCheck, bool AlphaOnly, bool Shrink,
                      const IhxTexturePtr& UnderTexture, const IhxTexturePtr& Frame);
  bool ContextReset();
  void DeviceLost();
  void DeviceChanged();
  template <class F>
  void ForEachController(F Fn);

  std::atomic<bool> FEnabled{true};
  IhxMsgHandlePtr FMsgHandle;
  std::atomic<uint32_t> FThreadContext{0};
  uint32_t FThreadContextCreate = 0;
  std::vector<ThxShowController*> FShowControllerList;
  bool FShowControllerListGone = false;
  int32_t FAnimationCounter = 0;
  // Set by a child on the main thread while its master's paint thread asks
  // it under the master's counter lock.
  std::atomic<bool> FLockAnimation{false};
  ThxCriticalSection FAnimationCounterLock;
  ThxCriticalSection FLock;
  ThxCriticalSection FPWLock;
  std::atomic<bool> FInvalidated{false};
  // Read by any thread that asks for a paint; written under the render
  // lock of the old master.
  std::atomic<ThxPresentationsRenderer*> FMasterRenderer{nullptr};
  ThxPresentationsRendererChildren FChildren;
  // Of a child: how many of its counted animations it added to its
  // master's counter (a disabled child adds none).
  int32_t FAddedToMaster = 0;
  bool FFoldBackFrozen = false;
  ThxSlide* FFoldBackFrozenSlide = nullptr;
  // Owns the paint thread; the thread itself and everything else use the
  // plain pointer, which stays the same until the thread has ended.
  ThxThreadPtr<ThxThreadLoopProc> FThreadOwner;
  ThxThreadLoopProc* FThreadPainter = nullptr;
  std::atomic<bool> FWantPaint{false}, FWantThreadPaint{false};
  std::atomic<int32_t> FLockCount{0};
  const ThxPresentationDisplayMode FDisplayMode;
  const ThxPresentationDisplayType FDisplayType;
  std::atomic<bool> FInPaintLow{false};
  bool FMmcssRegistered = false;
  IhxTexturePtr FFreezeTexture;
  // The content rectangle of the bridged picture under the frame.
  TRect FContentRect;
  mutable std::mutex FHandleLock;
  IhxContextHandlePtr FAlphaHandle, FLayeredHandle, FPreviewHandle;
  // Of the paint pass only (ResetPreview takes the render lock).
  IhxContextHandlePtr FLastAlphaHandle, FLastLayeredHandle, FLastPreviewHandle;
  IhxSwapChainPtr FSwapChainAlpha, FSwapChainLayered, FSwapChainPreview;
  bool FWantFreezeOutput = false;
  IhxEventObjPtr FRenderEvent;
  std::atomic<bool> FStopRendering{false};
  std::atomic<bool> FDestroying{false};
  mutable std::mutex FExceptionLock;
  std::exception_ptr FException;
  std::vector<IhxPaintBufferPtr> FPreviewWinList;
  bool FPreviewWinListGone = false;
  bool FSimpleOutput = false;
  TRect FOutputSize{0, 0, 640, 480};
  int32_t FOutputWidth = 640;
  int32_t FOutputHeight = 480;
  float FOutputAspect = 1.3333f;
  TRect FTargetSize{0, 0, 640, 480};
  TRect FActualTargetSize;
  bool FTargetSizeNeedsUpdate = true;
  // The target and output sizes and the fitted target made from them.
  mutable std::mutex FTargetSizeLock;
  bool FZoomAuto = true;
  float FZoom = 1;
  std::atomic<float> FZoomBuffering{0};
  float FZoomBorder = 0;
  float FZoomMin = 1;
  float FZoomMax = 1;
  TPointF FScrollPos;
  TPointF FCursorPos;
  ThxContextMarshMode FMarshMode = dxmmAuto;
  std::atomic<ThxRenderViewPort> FViewPort{rvpDirectX};
  ThxRenderViewPort FNewViewPort = rvpDirectX;
  std::atomic<ThxRenderViewPort> FWantViewPort{rvpDirectX};
  // Set by the paint pass, cleared by the main thread once the port it
  // waited for is the one shown.
  std::atomic<bool> FWaitingForViewPort{false};
  std::atomic<bool> FLockOutput{false};
  std::atomic<ThxWindowHandle> FPPHandle{0}, FHiddenHandle{0};
  IhxContextPtr FContext;
  std::atomic<bool> FDXResult{false};
  TOmniMessageQueue FCommandQueue{CommandQueueSize};
  std::unique_ptr<ThxContextSurfaceBuffer> FTextureBuffer, FPreviewBuffer, FFoldBackBuffer;
  // The remote stream's frames have a size of their own: sharing the
  // preview's pool rebuilt it on every frame.
  std::unique_ptr<ThxContextSurfaceBuffer> FRemoteStreamBuffer;
  // The fold-back children were last told to freeze (of the paint pass).
  bool FLastFoldBackFrozen = false;
  mutable std::mutex FLastFrameLock;
  IhxTexturePtr FLastFrame;
  std::atomic<bool> FEnableAirSend{false};
  std::atomic<bool> FAirSendAvailable{false};
  IhxPaintBufferPtr FAirSend;  // under FPWLock, like the preview windows
  std::atomic<bool> FEnableRemoteStream{false};
  std::atomic<bool> FRemoteStreamAvailable{false};
  IhxPaintBufferPtr FRemoteStream;  // under FPWLock
  std::atomic<uint64_t> FFramesPainted{0}, FFramesPresented{0}, FLongestPassUS{0};
  // Of a child: the master's slide number this output is still to show (0:
  // none). Where this output's controllers follow the master's first one
  // and answer with its lock (the program's alternate and fold-back
  // outputs), it is written, taken and dropped only under that lock: the
  // master announces it while painting that controller, and a go-live
  // drops it with its requests, so a number announced before the go-live
  // never moves the new item afterwards.
  std::atomic<int32_t> FAnnouncedSlideNo{0};
  ThxFramePresentedEvent FOnFramePresented;
};

}  // namespace zv
