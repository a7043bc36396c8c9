/*
 * Decides when a set of show controllers is painted, on which thread and under which lock. Paint
 * requests end in a pass: EnterPass takes the render lock, RenderFrame draws, and after the unlock
 * the wanted view port is passed on and the render event raised. A renderer attached to a master
 * hands its paint requests, render lock and animation counting to that master, while its own
 * command queue carries work to the painting thread. Init creates the context; before it, size and
 * zoom accessors work on the fields, which Init then hands over. Frame receivers, handles, target
 * size and last frame have small locks of their own, so other threads can reach them without
 * waiting for a frame.
 */
#include "ZV.PresentationsRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "HX.ContextSurfaceBuffer.h"
#include "HX.LogList.h"
#include "HX.SysUtils.h"
#include "Platform.WindowPresent.h"
#include "ZV.FoldBackPaintBuffer.h"
#include "ZV.Presentations.h"
#include "ZV.ShowController.h"

namespace zv {

namespace {

// Held while the reporter runs as well as while it is replaced, so a reporter must not register
// another one from inside its own call.
std::mutex gReporterLock;
ThxPresentationsRenderer::ThxPaintExceptionReporter gReporter;

// The enum value is the index, so the table has to keep the enum's order. A negative value turns
// into a huge size_t and ends as "unknown" like any other value past the table.
const char* DisplayModeName(ThxPresentationDisplayMode Mode) {
  static const char* const names[] = {"Edit",        "Preview",           "PreviewEdit", "Live",
                                      "FoldBack",    "PreviewTran",       "PreviewEditorTran",
                                      "Thumbs"};
  return size_t(Mode) < std::size(names) ? names[Mode] : "unknown";
}

// Four decimals keep tiny float differences out of later comparisons: 1920 x 1080 gives 1.7778. An
// empty size gives 0, which callers read as "no aspect".
float RoundedAspect(int32_t Width, int32_t Height) {
  if (Width <= 0 || Height <= 0) return 0;
  return float(std::round(double(Width) / double(Height) * 10000.0) / 10000.0);
}

// Null for a controller that does not implement the painting interface, and for a null controller,
// so each caller tests the result before using it.
IhxShowControllerPainting* PaintingOf(ThxShowController* Controller) {
  return dynamic_cast<IhxShowControllerPainting*>(Controller);
}

}  // namespace

// A function-local static is built on first use, so a factory can be registered from another
// unit's static initialiser without depending on initialisation order.
std::mutex& ThxPresentationsRenderer::AirSendFactoryLock() {
  static std::mutex lock;
  return lock;
}

ThxPresentationsRenderer::ThxAirSendFactory& ThxPresentationsRenderer::AirSendFactory() {
  static ThxAirSendFactory factory;
  return factory;
}

void ThxPresentationsRenderer::RegisterAirSendFactory(ThxAirSendFactory Factory) {
  std::lock_guard<std::mutex> guard(AirSendFactoryLock());
  AirSendFactory() = std::move(Factory);
}

namespace {

// Same first-use construction as the air-send pair, but local to this unit: outside code can reach
// the factory through RegisterRemoteStreamFactory alone.
std::mutex& RemoteStreamFactoryLock() {
  static std::mutex lock;
  return lock;
}

ThxPresentationsRenderer::ThxRemoteStreamFactory& RemoteStreamFactoryOf() {
  static ThxPresentationsRenderer::ThxRemoteStreamFactory factory;
  return factory;
}

}  // namespace

void ThxPresentationsRenderer::RegisterRemoteStreamFactory(ThxRemoteStreamFactory Factory) {
  std::lock_guard<std::mutex> guard(RemoteStreamFactoryLock());
  RemoteStreamFactoryOf() = std::move(Factory);
}

// exchange returns the old value, so setting the same value twice asks for no frame. The stream
// itself is made or dropped in SetUpRemoteStream.
void ThxPresentationsRenderer::SetEnableRemoteStream(bool Value) {
  if (FEnableRemoteStream.exchange(Value) != Value) Invalidate();
}

// Brings the stream in line with the current settings and returns it, or null when there is none.
// An existing stream is reused, so calling this repeatedly is cheap.
IhxPaintBufferPtr ThxPresentationsRenderer::SetUpRemoteStream() {
  std::lock_guard<ThxCriticalSection> guard(FPWLock);
  // The destructor sets FPreviewWinListGone under this same lock after dropping the stream, so a
  // late call cannot create a new one for a dying renderer.
  if (!FEnableRemoteStream || !IsLive() || FPreviewWinListGone) {
    FRemoteStream.reset();
    return nullptr;
  }
  if (!FRemoteStream) {
    // The factory is copied out and called after its registration lock is left, so creating a
    // stream does not block a registration, and a factory may itself register another.
    ThxRemoteStreamFactory factory;
    {
      std::lock_guard<std::mutex> g(RemoteStreamFactoryLock());
      factory = RemoteStreamFactoryOf();
    }
    // With no factory, or one that returns null, FRemoteStream stays null and the next call tries
    // again. With a factory registered, FContext must exist by now because its interval is read
    // here.
    FRemoteStream = factory ? factory(FContext->GetVertRetractInterval()) : nullptr;
    FRemoteStreamAvailable = bool(FRemoteStream);
  }
  return FRemoteStream;
}

// The lock covers the pointer copy; the caller then holds its own reference, whatever DeviceLost
// does to FLastFrame afterwards.
IhxTexturePtr ThxPresentationsRenderer::LastFrame() const {
  std::lock_guard<std::mutex> guard(FLastFrameLock);
  return FLastFrame;
}

void ThxPresentationsRenderer::RegisterPaintExceptionReporter(ThxPaintExceptionReporter Reporter) {
  std::lock_guard<std::mutex> guard(gReporterLock);
  gReporter = std::move(Reporter);
}

// ---- Life cycle -----------------------------------------------------------

ThxPresentationsRenderer::ThxPresentationsRenderer(ThxPresentationDisplayMode DisplayMode,
                                                   ThxPresentationDisplayType DisplayType,
                                                   ThxPresentationsRenderer* MasterRenderer)
    : FDisplayMode(DisplayMode), FDisplayType(DisplayType) {
  // The aspect follows from the initial width and height, so ActualTargetSize has a usable value
  // before the first OutputSizeChanged.
  FOutputAspect = RoundedAspect(FOutputWidth, FOutputHeight);
  FMsgHandle = ThxMsgHandler::CreateMsgHandle([this](const IhxMsgHandleMsgPtr& Msg) { HandleMessage(Msg); });
  // FThreadOwner owns the thread and FThreadPainter is a plain pointer to the same object. The
  // callbacks set below capture this, which is why the destructor ends the thread before it frees
  // anything else.
  FThreadOwner = NewThread<ThxThreadLoopProc>(true);
  FThreadPainter = FThreadOwner.get();
  FThreadPainter->SetName(std::string("ThreadRenderer (") + DisplayModeName(FDisplayMode) + ")");
  FThreadPainter->SetHandlesMessages(false);
  FThreadPainter->SetOnLoop([this] { PaintThreadLoop(); });
  FThreadPainter->SetOnExecuteBegin([this](void*) { PaintThreadBegin(); });
  FThreadPainter->SetOnExecuteEnd([this](void*) { PaintThreadEnd(); });
  FRenderEvent = ThxEventObj::Create(false);
  // The constructing thread is the painting thread of a renderer that is not live, so such a
  // renderer has to be created on the thread that will call Paint.
  FThreadContextCreate = ThxThread::CurrentThreadID();
  if (MasterRenderer)
    SetMasterRenderer(MasterRenderer);
  else
    UpdateThreadContext();
}

// Teardown runs from the users to the things used: paint thread, posted messages, master,
// children, controllers, frame receivers and last the context. FDestroying is set first because
// UnLockOwn and QueueCommand test it before they wake the thread.
ThxPresentationsRenderer::~ThxPresentationsRenderer() {
  FDestroying = true;
  FStopRendering = true;
  // The paint thread goes first, and is waited for without a bound: with
  // painting stopped a pass gives up each controller lock it waits for,
  // skips the controllers after it and repeats no present, so it ends
  // soon; and nothing the pass uses is freed under it.
  if (FThreadPainter) {
    FThreadPainter->SetAutoRepeatTime(-1);
    FThreadPainter->Terminate();
    FThreadOwner.release()->DestroyNoWait(0);
    FThreadPainter = nullptr;
  }
  ThxMsgHandler::RemoveHandle(FMsgHandle);
  // Off the master first: it may be painting this child right now, and
  // its lock waits for that frame.
  if (FMasterRenderer) SetMasterRenderer(nullptr);
  {
    // Children are detached from the end of the list, and the loop relies on each detach taking
    // the child out of FChildren.
    ThxRenderLock lock(*this);
    while (FChildren.Count() > 0) FChildren.Items(FChildren.Count() - 1)->SetMasterRenderer(nullptr);
    // Device-bound resources go while the context they came from still exists.
    if (FContext) DeviceLost();
    // Each controller lets go of this renderer, so none keeps pointing at
    // it once it is freed (one that owns it has let go already).
    while (!FShowControllerList.empty()) {
      // The entry is popped before SetRenderer, so a controller that calls RemoveShowController in
      // response finds nothing left to erase. One that already points at another renderer is left
      // as it is.
      ThxShowController* c = FShowControllerList.back();
      FShowControllerList.pop_back();
      if (c->Renderer() == static_cast<IhxRendererView*>(this)) c->SetRenderer(nullptr);
    }
    // From here on AddShowController ignores its argument, so nothing can join a list that is
    // about to be freed.
    FShowControllerListGone = true;
  }
  {
    std::lock_guard<ThxCriticalSection> guard(FPWLock);
    FAirSend.reset();
    FRemoteStream.reset();
    FPreviewWinList.clear();
    FPreviewWinListGone = true;
  }
  if (FContext) {
    // The callbacks capture this, while the context is held by shared pointers and a child's
    // context was initialised with it. Cleared first, it can outlive the renderer without calling
    // into it.
    FContext->SetOnReset(nullptr);
    FContext->SetOnDeviceLost(nullptr);
    FContext->SetOnDeviceChanged(nullptr);
  }
  FContext.reset();
}

std::string ThxPresentationsRenderer::PaintThreadName() const {
  return FThreadPainter ? FThreadPainter->GetName() : std::string();
}

// Caches the id of the thread that may paint. A child copies its master's value, since both are
// painted in the same pass.
void ThxPresentationsRenderer::UpdateThreadContext() {
  if (ThxPresentationsRenderer* m = FMasterRenderer) {
    FThreadContext = m->FThreadContext.load();
    return;
  }
  // A live master paints on its paint thread, which has an id once it
  // runs; until then no caller is on it and every request is queued.
  FThreadContext = IsLive() ? (FThreadPainter ? FThreadPainter->ThreadID() : 0) : FThreadContextCreate;
}

// A live renderer asks the thread object instead of the cached FThreadContext, which can still be
// 0 before the thread has entered its begin callback.
bool ThxPresentationsRenderer::OnPaintThread() const {
  if (ThxPresentationsRenderer* m = FMasterRenderer) return m->OnPaintThread();
  const uint32_t id = ThxThread::CurrentThreadID();
  if (IsLive()) return FThreadPainter && FThreadPainter->Started() && FThreadPainter->ThreadID() == id;
  return id == FThreadContext;
}

// Creates the context, fills it from the fields set so far and starts it. When InitContext fails
// the size is still stored and the controllers are still told; the failure shows in the result
// alone.
bool ThxPresentationsRenderer::Init(const IhxContextHandlePtr& OutputHandle, const TRect& OutputSize,
                                    bool SimpleOutput, bool WantFlipMode, bool WantRetraceChecking) {
  FSimpleOutput = SimpleOutput;
  IhxContextPtr context = ThxContext::Create();
  // The callbacks are in place before InitContext, so a device event raised during start-up
  // already reaches this renderer.
  context->SetOnReset([this](IhxContext*) { return ContextReset(); });
  context->SetOnDeviceLost([this](IhxContext*) { DeviceLost(); });
  context->SetOnDeviceChanged([this](IhxContext*) { DeviceChanged(); });
  if (IhxContextInitParamsPtr params = context->GetInitParams()) {
    // The parameters are fetched, changed and handed back through SetInitParams; SetMarshMode
    // follows the same pattern.
    params->SetWantFlipMode(WantFlipMode);
    params->SetWantRetraceCheck(WantRetraceChecking);
    params->SetOutputHandle(OutputHandle);
    params->SetMarshMode(FMarshMode);
    context->SetInitParams(params);
  }
  if (IhxContextDims* dims = context->GetDims()) {
    dims->SetScrollPos(FScrollPos);
    dims->SetOutputSize(ThxVectorRectF::Create(OutputSize));
    dims->SetSimpleOutput(SimpleOutput);
    dims->SetZoomAuto(FZoomAuto);
    dims->SetZoomBorder(FZoomBorder);
    dims->SetZoomMin(FZoomMin);
    dims->SetZoomMax(FZoomMax);
    // FZoom is passed on for a fixed zoom only; in automatic mode the dimensions keep their own
    // value.
    if (!FZoomAuto) dims->SetZoom(FZoom);
  }
  {
    ThxRenderLock lock(*this);
    // Assigned under the render lock, so a pass sees either no context or this one for its whole
    // length.
    FContext = context;
  }
  // A child draws on its master's device.
  ThxPresentationsRenderer* master = FMasterRenderer;
  const bool result = context->InitContext(master ? master->FContext : nullptr);
  FOutputSize = OutputSize;
  OutputSizeChanged();
  return result;
}

// ---- Render lock ------------------------------------------------------------

ThxPresentationsRenderer* ThxPresentationsRenderer::LockOwner() const {
  // A child answers with its master's lock: one lock covers the whole group, and a master's pass
  // can paint its children without taking another.
  ThxPresentationsRenderer* m = FMasterRenderer.load();
  return m ? m : const_cast<ThxPresentationsRenderer*>(this);
}

// Returns the renderer whose lock was really taken, so the caller can release exactly that one.
// The lock nests on one thread (ContextReset holds it while ForEachController takes it again), and
// FLockCount, changed while it is held, is the depth.
ThxPresentationsRenderer* ThxPresentationsRenderer::LockTaken() {
  for (;;) {
    ThxPresentationsRenderer* owner = LockOwner();
    owner->FLock.Enter();
    // Attached or detached between the look-up and the lock: the lock taken
    // is not the one this renderer answers with any more.
    if (LockOwner() == owner) {
      ++owner->FLockCount;
      return owner;
    }
    owner->FLock.Leave();
  }
}

// Gives up as soon as the lock is busy; it loops solely when the owner changed between the look-up
// and the lock.
ThxPresentationsRenderer* ThxPresentationsRenderer::TryLockTaken() {
  for (;;) {
    ThxPresentationsRenderer* owner = LockOwner();
    if (!owner->FLock.TryEnter()) return nullptr;
    if (LockOwner() == owner) {
      ++owner->FLockCount;
      return owner;
    }
    owner->FLock.Leave();
  }
}

// The count is read while the lock is held, so it is the caller's own depth: 1 for an outermost
// Lock, 2 for one nested in it.
int32_t ThxPresentationsRenderer::Lock() { return LockTaken()->FLockCount.load(); }

bool ThxPresentationsRenderer::TryLock() { return TryLockTaken() != nullptr; }

// The master cannot have changed since the matching Lock: changing it takes
// the lock held.
int32_t ThxPresentationsRenderer::UnLock() { return LockOwner()->UnLockOwn(); }

int32_t ThxPresentationsRenderer::UnLockOwn() {
  // The depth is taken before Leave; afterwards another thread may already be changing the
  // counter.
  const int32_t depth = --FLockCount;
  FLock.Leave();
  // Looked at after leaving: a request that failed to get the lock sets
  // its flag first and then tries again, so between the two one of them
  // sees the other.
  if (depth == 0 && !FDestroying) {
    // Turns requests that met a busy lock into a paint, on the outermost unlock: with two nested
    // locks the first unlock returns 1 and does nothing, the second returns 0 and looks at the
    // flags. Requests are forwarded to the master, so its flags are the ones that count.
    if (FWantThreadPaint)
      PaintThread();
    else if (FWantPaint)
      Invalidate();
  }
  return depth;
}

// The owner is remembered here and not looked up again, so the destructor leaves the same lock
// even if the renderer is attached or detached within the scope.
ThxRenderLock::ThxRenderLock(ThxPresentationsRenderer& Renderer) : FOwner(Renderer.LockTaken()) {}

ThxRenderLock::~ThxRenderLock() { FOwner->UnLockOwn(); }

// A child is painted inside its master's pass, so either flag ends the wait.
bool ThxPresentationsRenderer::PaintingStops() const {
  if (FStopRendering) return true;
  ThxPresentationsRenderer* master = FMasterRenderer;
  return master && master->FStopRendering;
}

// Tries, yields once, then retries about every millisecond until ControllerLockTimeOut has passed.
// A blocking lock could hang for good if the controller's holder were itself waiting for the
// render lock of this pass. After true the caller owns the controller's lock and has to release
// it; null gives false.
bool ThxPresentationsRenderer::LockShowController(ThxShowController* Controller) {
  if (!Controller) return false;
  const auto start = std::chrono::steady_clock::now();
  for (int attempt = 0;; ++attempt) {
    if (Controller->TryLock()) return true;
    // Tested after a failed try, so a free controller is still locked while painting stops; what
    // is cut short is the waiting.
    if (PaintingStops()) return false;
    if (std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(ControllerLockTimeOut)) return false;
    if (attempt == 0)
      std::this_thread::yield();
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// ---- Painting -----------------------------------------------------------------

bool ThxPresentationsRenderer::EnterPass(std::atomic<bool>& Want) {
  // Opens a pass. True means the render lock is held and the caller must unlock; false means
  // nothing is held, and unless rendering has stopped, Want is left set so the request is not
  // lost.
  if (FStopRendering) {
    FWantPaint = false;
    FWantThreadPaint = false;
    // With painting stopped no frame will come, so waiters are released now and do not sit out
    // their time limit.
    FRenderEvent->SetEvent();
    return false;
  }
  if (!TryLock()) {
    Want = true;
    // Once more: the holder may have left between the failed try and the
    // flag, and then nobody would turn the flag into a paint.
    if (!TryLock()) return false;
  }
  // The lock nests, so a paint request made from within a running pass gets this far on the same
  // thread. It is noted in Want and dealt with when the outer pass unlocks.
  if (FInPaintLow) {
    Want = true;
    UnLock();
    return false;
  }
  return true;
}

// Paints at once on the painting thread; from any other thread it just queues a wake-up and
// returns before the frame exists.
void ThxPresentationsRenderer::Paint() {
  if (ThxPresentationsRenderer* m = FMasterRenderer) return m->Paint();
  // Cleared before painting, so an Invalidate made during the pass can post a new message.
  FInvalidated = false;
  // When rendering has stopped the call goes on to EnterPass from any thread, since that is where
  // the flags are cleared and waiters released.
  if (!FStopRendering && !OnPaintThread()) {
    QueueCommand(cmdWake, TOmniValue(), true);
    return;
  }
  if (!EnterPass(FWantPaint)) return;
  // Here an exception goes to the caller once the lock is released; PaintThreadLoop, having no
  // caller to tell, records and reports it.
  try {
    RenderFrame(true);
  } catch (...) {
    UnLock();
    throw;
  }
  // Read under the render lock: the paint thread's next pass writes it.
  const auto viewPort = FNewViewPort;
  UnLock();
  SetWantViewPort(viewPort);
  // Raised last, so a woken waiter finds the render lock released by this pass and the new view
  // port already requested.
  FRenderEvent->SetEvent();
}

void ThxPresentationsRenderer::PaintThread() {
  if (ThxPresentationsRenderer* m = FMasterRenderer) return m->PaintThread();
  // Set before the wake-up, so a pass that is already running finds the flag at its end and
  // repeats.
  FWantThreadPaint = true;
  if (FThreadPainter && !FDestroying) FThreadPainter->UnPauseThread();
}

void ThxPresentationsRenderer::Invalidate() {
  if (ThxPresentationsRenderer* m = FMasterRenderer) return m->Invalidate();
  // While the animation counter is above 0 the paint thread repeats by itself, so a single repaint
  // request adds nothing.
  if (FInvalidated || IsAnimating()) return;
  if (OnPaintThread()) {
    // The flag merges requests: ten calls on the painting thread before the next Paint post one
    // message. HandleMessage turns message 0 into that Paint.
    FInvalidated = true;
    ThxMsgHandler::PostMessage(FMsgHandle, 0, 0, 0);
  } else {
    QueueCommand(cmdWake, TOmniValue(), true);
  }
}

// One wake-up of the paint thread: paints once and repeats while new requests came in during the
// frame. An exception from RenderFrame is caught here, so the thread survives a failed frame and
// still unlocks and raises the event.
void ThxPresentationsRenderer::PaintThreadLoop() {
  if (FDestroying || FMasterRenderer) return;  // a child is painted by its master
  if (FThreadContext != ThxThread::CurrentThreadID()) UpdateThreadContext();
  do {
    // Leaving here drops no frame: EnterPass has set the flag, and the holder's outermost unlock
    // wakes the thread again.
    if (!EnterPass(FWantThreadPaint)) return;
    try {
      RenderFrame(true);
    } catch (...) {
      std::exception_ptr e = std::current_exception();
      {
        std::lock_guard<std::mutex> guard(FExceptionLock);
        FException = e;
      }
      try {
        // Rethrown to sort by type: EAbort is a silent cancel, a std::exception has its text
        // reported, and anything else is just kept in FException.
        std::rethrow_exception(e);
      } catch (const EAbort&) {
      } catch (const std::exception& ex) {
        std::string message = ex.what();
        // The queued call captures a copy of the text and not the renderer or the exception, so it
        // does not depend on either still being there when it runs.
        FThreadPainter->Queue([message] {
          std::lock_guard<std::mutex> guard(gReporterLock);
          if (gReporter) gReporter(message);
        });
      } catch (...) {
      }
    }
    // Cleared here so that the unlock below does not wake the thread for
    // the frame this pass is about to repeat anyway.
    const bool again = FWantThreadPaint.exchange(false);
    // Copied before the unlock for the same reason as in Paint: afterwards another pass may write
    // it.
    const auto viewPort = FNewViewPort;
    UnLock();
    SetWantViewPort(viewPort);
    FRenderEvent->SetEvent();
    if (!again) break;
  } while (!FDestroying);
}

void ThxPresentationsRenderer::PaintThreadBegin() {
  // The "Pro Audio" scheduler class does not exist here; the paint thread
  // keeps its priority and the context boosts it around presents.
  FMmcssRegistered = false;
  if (IsLive())
    if (ThxLogList* log = GlobalLogList())
      log->AddList({u"Renderer: \"Pro Audio\" thread scheduling is not available on this platform; " +
                    Utf8ToUtf16(PaintThreadName()) + u" keeps its priority"});
  // The thread has its id by now, which replaces the 0 a live renderer's constructor may have
  // stored.
  UpdateThreadContext();
}

void ThxPresentationsRenderer::PaintThreadEnd() { FMmcssRegistered = false; }

// Asks for a frozen frame and waits up to four seconds for the event; it returns in the same way
// when none came. The caller must not hold the render lock, or a paint thread could not enter the
// pass being waited for.
void ThxPresentationsRenderer::FreezeOutput() {
  {
    ThxRenderLock lock(*this);
    FWantFreezeOutput = true;
    FRenderEvent->ResetEvent();
  }
  Invalidate();
  FRenderEvent->WaitForSet(4000);
}

bool ThxPresentationsRenderer::WaitForRenderEvent(uint32_t TimeOut) { return FRenderEvent->WaitForSet(TimeOut); }

// Just raises the flag and does not wait: a running pass notices it through PaintingStops, later
// ones are turned away in EnterPass.
void ThxPresentationsRenderer::StopRendering() { FStopRendering = true; }

void ThxPresentationsRenderer::Clear(TAlphaColor Color) {
  if (FContext) FContext->Clear(Color);
}

std::exception_ptr ThxPresentationsRenderer::LastException() const {
  std::lock_guard<std::mutex> guard(FExceptionLock);
  return FException;
}

// Receives what this renderer posts to itself: 0 from Invalidate, 1 from ApplyViewPort and 2 from
// UpdatePreview.
void ThxPresentationsRenderer::HandleMessage(const IhxMsgHandleMsgPtr& Msg) {
  switch (Msg->GetMsg()) {
    case 0:
      Paint();
      break;
    case 1:
      if (OnSetRenderViewPort) OnSetRenderViewPort();
      CheckReadyState();
      break;
    case 2:
      if (OnUpdatePreview) OnUpdatePreview();
      break;
    default:
      break;
  }
}

// The command goes into this renderer's own queue, but the thread woken is the master's for a
// child, since that is the one painting it. Queued before the wake-up, so the woken thread can
// find it.
void ThxPresentationsRenderer::QueueCommand(uint16_t Msg, const TOmniValue& Value, bool Wake) {
  FCommandQueue.Enqueue({Msg, Value});  // a full queue drops the command
  if (!Wake || FDestroying) return;
  ThxPresentationsRenderer* master = FMasterRenderer;
  ThxPresentationsRenderer* painter = master ? master : this;
  if (painter->FThreadPainter) painter->FThreadPainter->UnPauseThread();
}

// Runs until the queue is empty, so commands added by a handler are dealt with in the same call.
void ThxPresentationsRenderer::ProcessCommands() {
  TOmniMessage msg;
  while (FCommandQueue.TryDequeue(msg)) HandleCommand(msg);
}

void ThxPresentationsRenderer::HandleCommand(const TOmniMessage& Msg) {
  switch (Msg.MsgID) {
    case cmdViewPort:
      // Port values travel as int64. Back in SetViewPort the value is applied directly, provided
      // the queue is drained on the painting thread.
      SetViewPort(ThxRenderViewPort(Msg.MsgData.AsInt64()));
      break;
    case cmdFlushFoldBackTarget:
      WithFoldBackTargetData([](ThxFoldBackTargetResourceData& Data) { Data.FlushBuffers(); });
      break;
    case cmdFrame: {
      // The master's frame: kept for this output's own children, and shown
      // by its fold-back target.
      IhxPaintBufferDataPtr data = Msg.MsgData.AsInterface<IhxPaintBufferData>();
      FPass.FrameData = data;
      if (IhxFoldBackFramePtr frame = FoldBackFrameOf(data))
        WithFoldBackTargetData([&](ThxFoldBackTargetResourceData& Target) { Target.AddFrame(frame); });
      break;
    }
    case cmdFoldBackFrozen:
      SetFoldBackFrozen(Msg.MsgData.AsInt64() != 0);
      break;
    case cmdCurrentSlide:
      ShowAnnouncedSlide();
      break;
    case cmdFoldBackDurationLeft:
      // Just the first controller is asked, and the time is dropped when that one is not a
      // fold-back controller.
      if (!FShowControllerList.empty() && FShowControllerList.front()->DisplayType() == dtFoldBack)
        FShowControllerList.front()->UpdateFoldBackDurationLeft(Msg.MsgData.AsInt64());
      break;
    default:  // 8 only wakes the thread; unknown numbers are ignored
      break;
  }
}

// Without a window system the answer is false, which makes NeedsFrames and ApplyViewPort fall back
// to drawn frames.
bool ThxPresentationsRenderer::DesktopCompositionEnabled() {
  auto ws = platform::GetWindowSystem();
  return ws && ws->CompositionEnabled();
}

// ---- Extra windows ------------------------------------------------------------

IhxContextHandlePtr ThxPresentationsRenderer::AlphaHandle() const {
  // One lock serves the three window handles. It covers the pointer copy alone, so these accessors
  // do not wait for a frame.
  std::lock_guard<std::mutex> guard(FHandleLock);
  return FAlphaHandle;
}

void ThxPresentationsRenderer::SetAlphaHandle(const IhxContextHandlePtr& Value) {
  std::lock_guard<std::mutex> guard(FHandleLock);
  FAlphaHandle = Value;
}

IhxContextHandlePtr ThxPresentationsRenderer::LayeredHandle() const {
  std::lock_guard<std::mutex> guard(FHandleLock);
  return FLayeredHandle;
}

void ThxPresentationsRenderer::SetLayeredHandle(const IhxContextHandlePtr& Value) {
  std::lock_guard<std::mutex> guard(FHandleLock);
  FLayeredHandle = Value;
}

IhxContextHandlePtr ThxPresentationsRenderer::PreviewHandle() const {
  std::lock_guard<std::mutex> guard(FHandleLock);
  return FPreviewHandle;
}

void ThxPresentationsRenderer::SetPreviewHandle(const IhxContextHandlePtr& Value) {
  std::lock_guard<std::mutex> guard(FHandleLock);
  FPreviewHandle = Value;
}

void ThxPresentationsRenderer::ResetPreview() {
  // The lock waits for a running pass, so the swap chain is not released while a frame is being
  // presented through it.
  ThxRenderLock lock(*this);
  FSwapChainPreview.reset();
}

// ---- Children's frames --------------------------------------------------------

bool ThxPresentationsRenderer::NeedsFrames() const {
  // Tells whether this child has to be given its master's frames. The first controller's active
  // slide on the master decides; a missing master, controller, slide or presentation means no.
  ThxPresentationsRenderer* master = FMasterRenderer;
  if (!FEnabled || !master || master->FShowControllerList.empty()) return false;
  ThxSlide* slide = master->FShowControllerList.front()->ActiveSlide();
  ThxPresentation* presentation = slide ? slide->Presentation() : nullptr;
  if (!presentation) return false;
  switch (presentation->PresentationType()) {
    case ptVideo:
    case ptImage:
    case ptFeed:
    case ptDVD:
    case ptAudio:
    case ptPresentation:
      return FDisplayType == dtFoldBack;
    case ptWeb:
    case ptPowerPoint:
      // Mirrors ApplyViewPort: web and PowerPoint content appears through the preview window
      // unless frames are being sent or there is no composition to show it.
      return FEnableAirSend || !DesktopCompositionEnabled();
    default:
      return false;
  }
}

// On freezing, the slide shown by the first fold-back controller is remembered, or null without
// such a controller. Unfreezing clears it, and setting the same state again keeps the slide
// remembered earlier.
void ThxPresentationsRenderer::SetFoldBackFrozen(bool Value) {
  if (Value == FFoldBackFrozen) return;
  FFoldBackFrozen = Value;
  FFoldBackFrozenSlide = nullptr;
  if (!Value) return;
  for (ThxShowController* c : FShowControllerList)
    if (c->DisplayType() == dtFoldBack) {
      FFoldBackFrozenSlide = c->ActiveSlide();
      break;
    }
}

// ---- Controllers --------------------------------------------------------------

template <class F>
void ThxPresentationsRenderer::ForEachController(F Fn) {
  // Fn runs under the render lock while the list itself is being walked. It must not add or remove
  // controllers: the lock nests, so such a call would get through and invalidate the iterator.
  ThxRenderLock lock(*this);
  for (ThxShowController* c : FShowControllerList) Fn(c);
}

// Null is ignored, but duplicates are not filtered: a controller added twice is visited twice, and
// one RemoveShowController takes out both entries.
void ThxPresentationsRenderer::AddShowController(ThxShowController* Controller) {
  ThxRenderLock lock(*this);
  if (!FShowControllerListGone && Controller) FShowControllerList.push_back(Controller);
}

void ThxPresentationsRenderer::SetOnFramePresented(ThxFramePresentedEvent Value) {
  // Under the render lock, so the handler is not swapped in the middle of a pass.
  ThxRenderLock lock(*this);
  FOnFramePresented = std::move(Value);
}

void ThxPresentationsRenderer::RemoveShowController(ThxShowController* Controller) {
  ThxRenderLock lock(*this);
  auto& list = FShowControllerList;
  list.erase(std::remove(list.begin(), list.end(), Controller), list.end());
}

void ThxPresentationsRenderer::DoUpdate(uint32_t Flags) {
  if (IsUpdateFlagSet(Flags, 1)) OutputSizeChanged();
}

void ThxPresentationsRenderer::OutputSizeChanged() {
  // A false result means the change is not handled now; DoUpdate calls back here when its flags
  // contain the same number, 1.
  if (!DoUpdateAction(1)) return;
  ThxRenderLock lock(*this);
  const TRect r = OutputSize();
  {
    // Taken inside the render lock. Width, height and aspect change together under it, so
    // ActualTargetSize cannot combine a new width with an old aspect.
    std::lock_guard target(FTargetSizeLock);
    FTargetSizeNeedsUpdate = true;
    FOutputSize = r;
    FOutputWidth = r.Width();
    FOutputHeight = r.Height();
    // An output without width or height has no aspect (0), not a division
    // by zero.
    FOutputAspect = RoundedAspect(FOutputWidth, FOutputHeight);
  }
  // The controllers are told after the size lock is left, because they may ask for
  // ActualTargetSize, which takes it.
  for (ThxShowController* c : FShowControllerList) c->OutputSizeChanged();
}

// The context's dimensions win over the field once they exist. Width is rounded on its own and not
// as a right edge, so the position cannot change the size: left 10.4 and width 100.4 give 10 to
// 110, where rounding the edge 110.8 would give 111.
TRect ThxPresentationsRenderer::OutputSize() const {
  if (FContext)
    if (IhxContextDims* dims = FContext->GetDims()) {
      const ThxVectorRectF r = dims->GetOutputSize();
      const int left = int(std::lround(r.Left)), top = int(std::lround(r.Top));
      return TRect(left, top, left + int(std::lround(r.Width)), top + int(std::lround(r.Height)));
    }
  return FOutputSize;
}

void ThxPresentationsRenderer::SetOutputSize(const TRect& Value) {
  // Both copies must match before the call is skipped, since the context may hold another size
  // than the field.
  if (Value == FOutputSize && OutputSize() == Value) return;
  FOutputSize = Value;
  if (FContext)
    if (IhxContextDims* dims = FContext->GetDims())
      dims->SetOutputSize(ThxVectorRectF::Create(Value));
  OutputSizeChanged();
}

void ThxPresentationsRenderer::SetTargetSize(const TRect& Value) {
  {
    // Left before OutputSizeChanged, which takes this lock itself and marks the fitted rectangle
    // as outdated.
    std::lock_guard target(FTargetSizeLock);
    if (Value == FTargetSize) return;
    FTargetSize = Value;
  }
  OutputSizeChanged();
}

TRect ThxPresentationsRenderer::ActualTargetSize() {
  // Asked by the controllers' prepare threads as well as the main thread.
  std::lock_guard target(FTargetSizeLock);
  // Fits the output's aspect into the target box and keeps the result until a size changes. Output
  // 1920 x 1080 (1.7778) in an 800 x 600 box (1.3333) is the wider one: height 800 / 1.7778 = 450,
  // top (600 - 450) / 2 = 75, giving 0, 75, 800, 525.
  if (FTargetSizeNeedsUpdate) {
    const int boxW = FTargetSize.Width(), boxH = FTargetSize.Height();
    TRect r(0, 0, boxW, boxH);
    const float boxAspect = RoundedAspect(boxW, boxH);
    // Compared at two decimals, so nearly equal shapes fill the box without thin bars: 1366 x 768
    // (1.7786) and 1920 x 1080 (1.7778) both become 178. An aspect of 0 on either side also leaves
    // the whole box.
    if (FOutputAspect > 0 && boxAspect > 0 && std::round(boxAspect * 100) != std::round(FOutputAspect * 100)) {
      if (FOutputAspect > boxAspect) {
        const int h = int(std::lround(boxW / FOutputAspect));
        r = TRect(0, (boxH - h) / 2, boxW, (boxH - h) / 2 + h);
      } else {
        // The box is the wider one: in 1000 x 500 the same output gets width 500 * 1.7778 = 889
        // and, by integer division, left 55.
        const int w = int(std::lround(boxH * FOutputAspect));
        r = TRect((boxW - w) / 2, 0, (boxW - w) / 2 + w, boxH);
      }
    }
    FActualTargetSize = r;
    FTargetSizeNeedsUpdate = false;
  }
  return FActualTargetSize;
}

ThxVectorRectF ThxPresentationsRenderer::DisplayArea() const {
  if (FContext)
    if (IhxContextDims* dims = FContext->GetDims()) return dims->GetDisplayArea();
  return ThxVectorRectF();
}

// As with the other zoom accessors, the context's dimensions are the authority once they exist;
// the field answers before that.
bool ThxPresentationsRenderer::ZoomAuto() const {
  if (FContext)
    if (IhxContextDims* dims = FContext->GetDims()) return dims->GetZoomAuto();
  return FZoomAuto;
}

void ThxPresentationsRenderer::SetZoomAuto(bool Value) {
  if (Value == ZoomAuto()) return;
  FZoomAuto = Value;
  if (FContext)
    if (IhxContextDims* dims = FContext->GetDims()) dims->SetZoomAuto(Value);
  ZoomChanged();
}

float ThxPresentationsRenderer::Zoom() {
  // Sizes of 0 divide nothing: the zoom stays what it was.
  if (FSimpleOutput) {
    // A buffered zoom other than 0 takes precedence. Otherwise it is output width over fitted
    // width: 1920 over 800 gives 2.4.
    if (const float buffering = FZoomBuffering.load(); buffering != 0) return buffering;
    const int w = ActualTargetSize().Width();
    return w > 0 ? float(FOutputWidth) / float(w) : FZoom;
  }
  const ThxVectorRectF r = DisplayArea();
  const long rw = std::lround(r.Width), rh = std::lround(r.Height);
  if (FOutputWidth <= 0 || FOutputHeight <= 0 || rw <= 0 || rh <= 0) return FZoom;
  // The smaller ratio is the one at which both sides fit: a 960 x 600 area for a 1920 x 1080
  // output gives 0.5 and 0.56, so 0.5.
  return std::min(float(rw) / float(FOutputWidth), float(rh) / float(FOutputHeight));
}

void ThxPresentationsRenderer::SetZoom(float Value) {
  // An equal value is skipped only when the zoom is already fixed; in automatic mode it still has
  // to switch to fixed.
  if (Value == FZoom && !FZoomAuto) return;
  FZoom = Value;
  FZoomAuto = false;
  if (FContext)
    if (IhxContextDims* dims = FContext->GetDims()) dims->SetZoom(Value);
  ZoomChanged();
}

namespace {

// The context's dimensions, or null before Init.
IhxContextDims* DimsOf(const IhxContextPtr& Context) { return Context ? Context->GetDims() : nullptr; }

// Stores a zoom setting and hands it to the dimensions; an equal value
// does nothing.
void StoreDimsValue(float& Field, float Value, float Current, IhxContextDims* Dims,
                    void (IhxContextDims::*Setter)(float)) {
  if (Value == Current) return;
  Field = Value;
  if (Dims) (Dims->*Setter)(Value);
}

}  // namespace

float ThxPresentationsRenderer::ZoomBorder() const {
  IhxContextDims* dims = DimsOf(FContext);
  return dims ? dims->GetZoomBorder() : FZoomBorder;
}

// Unlike SetZoom, the border, minimum and maximum setters do not call ZoomChanged, so the
// controllers are not notified by them.
void ThxPresentationsRenderer::SetZoomBorder(float Value) {
  StoreDimsValue(FZoomBorder, Value, ZoomBorder(), DimsOf(FContext), &IhxContextDims::SetZoomBorder);
}

float ThxPresentationsRenderer::ZoomMin() const {
  IhxContextDims* dims = DimsOf(FContext);
  return dims ? dims->GetZoomMin() : FZoomMin;
}

void ThxPresentationsRenderer::SetZoomMin(float Value) {
  StoreDimsValue(FZoomMin, Value, ZoomMin(), DimsOf(FContext), &IhxContextDims::SetZoomMin);
}

float ThxPresentationsRenderer::ZoomMax() const {
  IhxContextDims* dims = DimsOf(FContext);
  return dims ? dims->GetZoomMax() : FZoomMax;
}

void ThxPresentationsRenderer::SetZoomMax(float Value) {
  StoreDimsValue(FZoomMax, Value, ZoomMax(), DimsOf(FContext), &IhxContextDims::SetZoomMax);
}

TPointF ThxPresentationsRenderer::ScrollPos() const {
  IhxContextDims* dims = DimsOf(FContext);
  return dims ? dims->GetScrollPos() : FScrollPos;
}

void ThxPresentationsRenderer::SetScrollPos(const TPointF& Value) {
  const TPointF current = ScrollPos();
  // An unchanged position costs neither a frame nor a clipping update.
  if (Value.X == current.X && Value.Y == current.Y) return;
  FScrollPos = Value;
  if (IhxContextDims* dims = DimsOf(FContext)) dims->SetScrollPos(Value);
  Paint();
  ScreenScrollPosChanged();
}

void ThxPresentationsRenderer::ScreenScrollPosChanged() {
  ForEachController([](ThxShowController* c) {
    if (auto* p = PaintingOf(c)) p->UpdateClipping();
  });
}

ThxContextMarshMode ThxPresentationsRenderer::MarshMode() const {
  if (FContext)
    if (IhxContextInitParamsPtr params = FContext->GetInitParams()) return params->GetMarshMode();
  return FMarshMode;
}

void ThxPresentationsRenderer::SetMarshMode(ThxContextMarshMode Value) {
  // Stored even without a context, because Init reads the field when it builds the parameters.
  FMarshMode = Value;
  if (FContext)
    if (IhxContextInitParamsPtr params = FContext->GetInitParams()) {
      params->SetMarshMode(Value);
      FContext->SetInitParams(params);
    }
}

void ThxPresentationsRenderer::ZoomChanged() {
  // FZoom takes the zoom that results, which can differ from the value given to SetZoom. Zoom
  // falls back to it when a size is 0.
  FZoom = Zoom();
  ForEachController([](ThxShowController* c) {
    if (auto* p = PaintingOf(c)) p->ZoomChanged();
  });
}

// ---- Context events -----------------------------------------------------------

bool ThxPresentationsRenderer::ContextReset() {
  // Resets the controllers and then the device, with the paint thread at rest and the render lock
  // held. ResumeAnimation follows on every path, also after a failed pause, because PauseAnimation
  // sets its flag even when it times out.
  const bool paused = PauseAnimation();
  bool done = false;
  try {
    if (paused) {
      ThxRenderLock lock(*this);
      ForEachController([](ThxShowController* c) {
        if (auto* p = PaintingOf(c)) p->Reset();
      });
      done = FContext && FContext->ResetLow();
    }
  } catch (...) {
    ResumeAnimation();
    throw;
  }
  ResumeAnimation();
  // A paint thread that did not pause: not done, the context tries again.
  return done;
}

void ThxPresentationsRenderer::DeviceLost() {
  // Drops what is bound to the device: swap chains, textures, buffers and what the receivers and
  // controllers hold. Receivers are flushed but stay registered. The receiver lock is taken inside
  // the render lock.
  ThxRenderLock lock(*this);
  FSwapChainAlpha.reset();
  FSwapChainPreview.reset();
  FSwapChainLayered.reset();
  FFreezeTexture.reset();
  {
    std::lock_guard<ThxCriticalSection> guard(FPWLock);
    for (const IhxPaintBufferPtr& r : FPreviewWinList) r->FlushBuffers();
    if (FAirSend) FAirSend->FlushBuffers();
  }
  for (ThxShowController* c : FShowControllerList)
    if (auto* p = PaintingOf(c)) p->DeviceLost();
  FlushChildBuffers();
  FTextureBuffer.reset();
  FPreviewBuffer.reset();
  FRemoteStreamBuffer.reset();
  FFoldBackBuffer.reset();
  // Released after the lock is left: freeing a texture takes the context's
  // monitor, which comes before this leaf lock.
  IhxTexturePtr last;
  // Has to stay declared after last: locals are destroyed in reverse order, so the guard unlocks
  // before the texture is let go.
  std::lock_guard<std::mutex> guard(FLastFrameLock);
  last.swap(FLastFrame);
}

void ThxPresentationsRenderer::DeviceChanged() {
  ForEachController([](ThxShowController* c) {
    if (auto* p = PaintingOf(c)) p->DeviceChanged();
  });
}

// ---- Animation ------------------------------------------------------------------

void ThxPresentationsRenderer::StartAnimation() {
  if (ThxPresentationsRenderer* m = FMasterRenderer) {
    // A child counts under its master's lock, which m->StartAnimation then takes again, so the
    // counter lock has to nest. While disabled or paused the child counts for itself but adds
    // nothing to the master.
    std::lock_guard<ThxCriticalSection> guard(m->FAnimationCounterLock);
    ++FAnimationCounter;
    if (FEnabled && !FLockAnimation) {
      ++FAddedToMaster;
      m->StartAnimation();
    }
    return;
  }
  std::lock_guard<ThxCriticalSection> guard(FAnimationCounterLock);
  // Just the step from 0 to 1 starts the thread. A repeat time of 0 keeps it looping, -1 ends
  // that.
  if (FAnimationCounter++ == 0 && FEnabled && !FLockAnimation && FThreadPainter) {
    FThreadPainter->SetAutoRepeatTime(0);
    FThreadPainter->UnPauseThread();
  }
}

void ThxPresentationsRenderer::StopAnimation() {
  if (ThxPresentationsRenderer* m = FMasterRenderer) {
    std::lock_guard<ThxCriticalSection> guard(m->FAnimationCounterLock);
    if (FAnimationCounter <= 0) return;
    --FAnimationCounter;
    // Only what this child added comes off its master's counter.
    if (FAddedToMaster > FAnimationCounter) {
      // Example: 3 starts, the first while disabled, give counter 3 and 2 added. The first stop
      // leaves 2 and 2 and spares the master; the second makes the counter 1, so one is taken off
      // the master as well.
      --FAddedToMaster;
      m->StopAnimation();
    }
    return;
  }
  std::lock_guard<ThxCriticalSection> guard(FAnimationCounterLock);
  if (FAnimationCounter <= 0) return;  // never below 0
  if (FAnimationCounter-- == 1 && FEnabled && FThreadPainter) FThreadPainter->SetAutoRepeatTime(-1);
}

// Counts open StartAnimation calls, so it stays true while the animation is paused or the renderer
// disabled.
bool ThxPresentationsRenderer::IsAnimating() {
  if (ThxPresentationsRenderer* m = FMasterRenderer) return m->IsAnimating();
  std::lock_guard<ThxCriticalSection> guard(FAnimationCounterLock);
  return FAnimationCounter > 0;
}

// Stops the repeating and waits until the paint thread rests. False means it did not within
// PauseAnimationTimeOut; the pause flag is set even then, so the caller has to resume in either
// case.
bool ThxPresentationsRenderer::PauseAnimation() {
  if (ThxPresentationsRenderer* m = FMasterRenderer) {
    FLockAnimation = true;
    return m->PauseAnimation();
  }
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    {
      // Left before the wait, because a running pass may need this lock, for instance in
      // Invalidate, to reach its end. Flag and repeat time are set anew each round in case another
      // thread resumed meanwhile.
      std::lock_guard<ThxCriticalSection> guard(FAnimationCounterLock);
      FLockAnimation = true;
      if (!FThreadPainter || !FThreadPainter->Started()) return true;
      FThreadPainter->SetAutoRepeatTime(-1);
    }
    // The paint thread itself is inside its pass: no other pass runs.
    if (FThreadPainter->ThreadID() == ThxThread::CurrentThreadID()) return true;
    if (FThreadPainter->WaitForPause(50)) return true;
    if (std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(PauseAnimationTimeOut)) return false;
  }
}

// The pause is a flag and not a counter: one resume ends any number of pauses. The thread starts
// again only if animations are still counted.
void ThxPresentationsRenderer::ResumeAnimation() {
  if (ThxPresentationsRenderer* m = FMasterRenderer) {
    FLockAnimation = false;
    m->ResumeAnimation();
    return;
  }
  std::lock_guard<ThxCriticalSection> guard(FAnimationCounterLock);
  FLockAnimation = false;
  if (FAnimationCounter > 0 && FEnabled && FThreadPainter) {
    FThreadPainter->SetAutoRepeatTime(0);
    FThreadPainter->UnPauseThread();
  }
}

void ThxPresentationsRenderer::SetEnabled(bool Value) {
  ThxPresentationsRenderer* master = FMasterRenderer;
  ThxPresentationsRenderer* counterOwner = master ? master : this;
  std::lock_guard<ThxCriticalSection> guard(counterOwner->FAnimationCounterLock);
  if (Value == FEnabled) return;
  const int32_t n = FAnimationCounter;
  const bool paused = FLockAnimation;
  // The open starts are undone under the old setting and redone under the new one, so the thread
  // or the master's counter follows. A child with 2 starts, both added to its master, drops to 0
  // and 0 when disabled and comes back as 2 counted and 0 added.
  for (int32_t i = 0; i < n; ++i) StopAnimation();
  if (paused) ResumeAnimation();
  FEnabled = Value;
  if (paused) {
    // Paused again as before, without waiting under the counter lock.
    FLockAnimation = true;
    if (FThreadPainter) FThreadPainter->SetAutoRepeatTime(-1);
  }
  for (int32_t i = 0; i < n; ++i) StartAnimation();
}

// ---- View port --------------------------------------------------------------------

void ThxPresentationsRenderer::SetWantViewPort(ThxRenderViewPort Value) {
  // RenderFrame's result arrives here after each pass; exchange lets only a change through.
  if (FWantViewPort.exchange(Value) == Value) return;
  SetViewPort(Value);
}

void ThxPresentationsRenderer::SetViewPort(ThxRenderViewPort Value) {
  if (OnPaintThread())
    ApplyViewPort(Value);
  else
    QueueCommand(cmdViewPort, TOmniValue(int64_t(Value)), true);
}

void ThxPresentationsRenderer::ApplyViewPort(ThxRenderViewPort Value) {
  // A child output shows bridged content through its layered preview
  // window, which needs composition; one that sends NDI needs the frames,
  // and a frozen fold-back output keeps its frozen picture.
  if (FDisplayType != dtMain) {
    const bool frozen = FDisplayType == dtFoldBack && FFoldBackFrozen;
    // Example: an alternate output asked for rvpWeb gets rvpPreview with composition on and
    // nothing being sent, otherwise rvpDirectX. The main output takes the value as given.
    Value = (Value == rvpPowerPoint || Value == rvpWeb) && !frozen && !FEnableAirSend && DesktopCompositionEnabled()
                ? rvpPreview
                : rvpDirectX;
  }
  // Compared after the mapping, so a child going from web to PowerPoint, both shown as rvpPreview,
  // does nothing.
  if (Value == FViewPort) return;
  auto applyOwn = [&] {
    FViewPort = Value;
    // Posted, not sent: the main thread may be waiting for the render lock
    // this thread holds. The handler raises the event, then checks.
    if (OnSetRenderViewPort)
      ThxMsgHandler::PostMessage(FMsgHandle, 1, 0, 0);
    else
      CheckReadyState();
  };
  // Away from the frame the master goes first, back to it the children.
  if (Value != rvpDirectX) {
    applyOwn();
    FChildren.UpdateViewPort(Value, dtFoldBack);
    FChildren.UpdateViewPort(Value, dtAltOutput);
  } else {
    FChildren.UpdateViewPort(Value, dtAltOutput);
    FChildren.UpdateViewPort(Value, dtFoldBack);
    applyOwn();
  }
  if (FDisplayType != dtMain && Value == rvpPreview) {
    Invalidate();
    UpdatePreview();
  }
}

void ThxPresentationsRenderer::UpdatePreview() {
  // Posted behind the view-port message, so the owner sees the new port.
  if (!FDestroying && FMsgHandle) ThxMsgHandler::PostMessage(FMsgHandle, 2, 0, 0);
}

void ThxPresentationsRenderer::CheckReadyState() {
  // The port is applied later than it is requested, so this may run when a newer one is already
  // wanted. The waiting flag then stays until a later check finds both equal, and that check also
  // asks for the next frame.
  if (FWantViewPort == FViewPort) {
    FWaitingForViewPort = false;
    Invalidate();
  }
}

// ---- Frame receivers ------------------------------------------------------------

bool ThxPresentationsRenderer::AddPreviewWin(const IhxPaintBufferPtr& Value) {
  // False for null, for a receiver already in the list, and once the destructor has closed the
  // list; nothing is stored in those cases.
  std::lock_guard<ThxCriticalSection> guard(FPWLock);
  if (FPreviewWinListGone || !Value ||
      std::find(FPreviewWinList.begin(), FPreviewWinList.end(), Value) != FPreviewWinList.end())
    return false;
  FPreviewWinList.push_back(Value);
  return true;
}

// Waits for a DeviceLost that is flushing the receivers. Removing one that is not listed changes
// nothing.
void ThxPresentationsRenderer::RemovePreviewWin(const IhxPaintBufferPtr& Value) {
  std::lock_guard<ThxCriticalSection> guard(FPWLock);
  auto& list = FPreviewWinList;
  list.erase(std::remove(list.begin(), list.end(), Value), list.end());
}

}  // namespace zv
