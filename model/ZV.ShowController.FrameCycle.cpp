// ThxLiveShowController: the frame. The renderer calls BeginPaint, Prepare,
// Render (or RenderActiveState / RenderLastState) and EndPaint once per
// frame with the controller lock held. A transition runs from the frame
// that promotes a request to the first frame after it reached 100 %; the
// leaving slide stays in the last active state meanwhile.
#include <algorithm>
#include <cmath>

#include "HX.Bitmap.h"
#include "HX.Context.h"
#include "HX.ContextVertex.h"
#include "HX.SysUtils.h"
#include "HX.Thread.h"
#include "Platform.MainThread.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsTransition.h"
#include "ZV.RendererView.h"
#include "ZV.ShowController.Live.h"

namespace zv {
namespace {

constexpr uint32_t kUpdatePaint = 0x04;
// Replaces the style's Duration for option changes, in the same unit.
constexpr int kOptionsTransitionDuration = 500;
// Used for option changes and for the background's own blend while LockBackground is on.
const std::u16string kBlendUID = u"hxDXBlend";

// StartTransition asks this about the arriving slide alone, so a slide of another type can still
// run its transition when it replaces one of these.
bool HasNoTransitions(ThxPresentationType Type) {
  return Type == ptPowerPoint || Type == ptWeb || Type == ptNursery || Type == ptMessage;
}

// The style section of a request's transition.
std::u16string TransitionSection(ThxGoLiveState Request) {
  switch (Request) {
    case lsBlack:
    case lsUnBlack: return u"TransitionInBlack";
    case lsLogo:
    case lsUnLogo: return u"TransitionInLogo";
    case lsClear:
    case lsUnClear: return u"TransitionInClear";
    default: return u"TransitionIn";
  }
}

// For these requests StartTransition reads the style from the slide that leaves, if there is one,
// because the look belongs to that slide.
bool LeavesALook(ThxGoLiveState Request) {
  return Request == lsUnBlack || Request == lsUnLogo || Request == lsUnClear;
}

bool RunsTransition(ThxPresentationDisplayMode Mode, ThxGoLiveState Request) {
  switch (Mode) {
    case dmPreview: return Request != lsNextPresentation;
    case dmLive:
    case dmFoldBack:
    case dmPreviewTransition:
    case dmPreviewEditorTransition: return true;
    default: return false;
  }
}

// The context's dimensions laid out for a render-target texture that shows
// the output from Area's corner on, for a scope.
class ThxDimsBuffering {
 public:
  // Construct this after SetRenderTarget and let it end before RestoreRenderTarget; StepInto and
  // RenderSlideToTexture use an inner block for that. FInfo keeps what EndBuffering needs to put
  // the dimensions back.
  ThxDimsBuffering(IhxContextDims& Dims, const ThxVectorRectF& Area) : FDims(Dims), FInfo(Dims.StartBuffering(Area)) {}
  ~ThxDimsBuffering() { FDims.EndBuffering(FInfo); }
  // A copy would call EndBuffering a second time with the same information.
  ThxDimsBuffering(const ThxDimsBuffering&) = delete;
  ThxDimsBuffering& operator=(const ThxDimsBuffering&) = delete;

 private:
  IhxContextDims& FDims;
  ThxContextBufferingInfo FInfo;
};

// A transition step into Target: the library draws in pixels of the
// transition rectangle.
void StepInto(IhxContext& Context, const std::shared_ptr<IhxTexture>& Target, bool ClearFirst,
              ThxPresentationsTransitionHandle& Handle, const std::shared_ptr<IhxTexture>& Source,
              const std::shared_ptr<IhxTexture>& Destination, float Percent) {
  const ThxContextRenderTargetInfo saved = Context.SetRenderTarget(Target);
  {
    ThxDimsBuffering buffering(*Context.GetDims(), ThxVectorRectF::Create(TPointF(0, 0), float(Target->GetWidth()),
                                                                          float(Target->GetHeight())));
    Context.ResetWorldMatrix();
    Context.ResetStates();
    // Skipped for the second of two steps, which has to land on top of what the first one drew.
    if (ClearFirst) Context.Clear(0x00000000);
    Handle.Step(Source, Destination, Percent);
  }
  Context.RestoreRenderTarget(saved);
}

// The smallest whole-pixel rectangle around both.
TRect UnionInPixels(const ThxVectorRectF& A, const ThxVectorRectF& B) {
  // Left and top round down, right and bottom round up, so no partly covered pixel is lost: edges
  // from 0.6 to 99.2 become 0 to 100.
  const float left = std::min(A.Left, B.Left), top = std::min(A.Top, B.Top);
  const float right = std::max(A.Right(), B.Right()), bottom = std::max(A.Bottom(), B.Bottom());
  return TRect(int(std::floor(left)), int(std::floor(top)), int(std::ceil(right)), int(std::ceil(bottom)));
}

}  // namespace

// ---- Frame calls --------------------------------------------------------------

void ThxLiveShowController::RefreshMessageAlerts() {
  // The lock is declared first and so released last: the update ends while the lock is still held.
  ThxScopedModelLock<ThxShowController> lock(this);
  ThxScopedUpdate update(this);
  if (ThxSlide* current = GetCurrentSlide()) current->RefereshMessageAlerts();
}

void ThxLiveShowController::BeginPaint() {
  if (!Renderer() || DisplayMode() == dmThumbs) return;
  RefreshMessageAlerts();
  ThxShowControllerRenderState& paint = RenderState(rskPaint);
  // lsNone means that nothing was requested. Otherwise the request is either parked under a black
  // or logo screen or promoted to the active state.
  if (paint.State != lsNone) {
    const bool heldByBlack = FBlackScreen && paint.State != lsBlack;
    const bool heldByLogo = FLogoScreen && paint.State != lsLogo && paint.PresState != lsLogo;
    if (heldByBlack || heldByLogo) {
      // While black or the logo covers the output, a new slide goes to the paused state and the
      // active one stays. rskPaint is left filled on purpose: Prepare and Render recognise the
      // held request by it, and EndPaint clears it.
      RenderState(rskPaused).Assign(paint);
      if (ThxSlide* paused = RenderStateSlide(rskPaused)) paused->PrepareShow();
      return;
    }
    // A running transition has to finish before the states move on, because FinishTransition hides
    // and clears the slide that is still in rskLastActive.
    StopTransition(false);
    ThxShowControllerRenderState& active = RenderState(rskActive);
    // Remembers the slide that was live before black or the logo replaces it. This must come
    // before active is overwritten, and a slide that is already paused is kept.
    if ((FBlackScreen || (FLogoScreen && paint.State == lsLogo)) && !RenderStateSlide(rskPaused))
      RenderState(rskPaused).Assign(active);
    // The order matters: with A live and B requested, A moves to last active, B becomes active and
    // the request is emptied. Assigning paint first would lose A.
    RenderState(rskLastActive).Assign(active);
    active.Assign(paint);
    paint.Clear();
    FreezeGDIResources(RenderState(rskLastActive), active);
    // A main output hands its screen to the PowerPoint or web window while
    // such a slide is live; only its main controller decides that (not a
    // message overlay on the same renderer, nor a slaved one).
    if (MainShowController && !MasterShowController()) {
      ThxRenderViewPort next = rvpDirectX;
      const ThxPresentation* shown = active.Slide() ? active.Slide()->Presentation() : nullptr;
      if (shown && DisplayMode() == dmLive && DisplayType() == dtMain) {
        // A show that runs as its slides' pictures has no window to take it.
        if (shown->PresentationType() == ptPowerPoint && !active.Slide()->LivePowerPointShownAsPictures())
          next = rvpPowerPoint;
        if (shown->PresentationType() == ptWeb) next = rvpWeb;
      }
      // Set on each promotion, so leaving a PowerPoint or web slide also brings the output back to
      // rvpDirectX.
      Renderer()->SetNewViewPort(next);
    }
    // The logo wins over a cleared screen.
    active.ClearScreen = FClearScreen && !FLogoScreen;
  } else {
    // Without a request, a transition is ended here once it has reached its end.
    StopTransition(true);
  }
  // Also reached without a request. Render has then set the active state to lsNone, so
  // StartTransition returns at once and a running transition goes on.
  StartTransition();
}

bool ThxLiveShowController::FreezeGDIResources(ThxShowControllerRenderState& FromState,
                                               ThxShowControllerRenderState& ToState) {
  ThxSlide* from = FromState.Slide();
  ThxSlide* to = ToState.Slide();
  // Moving between slides of one presentation freezes nothing, since the same show goes on.
  if (DisplayMode() != dmLive || !from) return false;
  ThxPresentation* fromPresentation = from->Presentation();
  if (!fromPresentation || fromPresentation == (to ? to->Presentation() : nullptr)) return false;
  const ThxPresentationType type = fromPresentation->PresentationType();
  if (type != ptPowerPoint && type != ptWeb) return false;
  // The leaving show keeps a still picture while the transition runs.
  from->HideSlide();
  if (type == ptPowerPoint) {
    IhxLiveViewData* data = from->GetLivePowerPointResourceData();
    IhxLiveViewData* toData = to && to->Presentation() && to->Presentation()->PresentationType() == ptPowerPoint
                                  ? to->GetLivePowerPointResourceData()
                                  : nullptr;
    // If both slides share one show, freezing it would also stop the slide that arrives.
    if (!data || data == toData) return false;
    // FinishTransition takes this back for the slides on both sides.
    data->SetTransitioning(true);
    return true;
  }
  IhxLiveViewData* data = from->GetLiveWebResourceData();
  if (!data) return false;
  data->SetTransitioning(true);
  return true;
}

std::unique_ptr<ThxPresentationsTransitionHandle> ThxLiveShowController::MakeTransition(
    const std::u16string& UID, const TRect& Area, TdxTransitionRamp Ramp, int Duration,
    const ThxPropertySet* Values) {
  std::unique_ptr<ThxPresentationsTransitionHandle> handle =
      FTransitionFactory ? FTransitionFactory(UID) : PresentationsTransition().CreateTransitionHandle(UID);
  if (!handle) return nullptr;
  // The tick source is set before Init, so the handle has its clock from the start.
  if (FTransitionTicks) handle->SetTickSource(FTransitionTicks);
  // A handle that fails to initialise is dropped, so callers get either a ready one or null.
  // StartTransition then goes on without a transition.
  if (handle->Init(Context(), Area.Left, Area.Top, Area.Width(), Area.Height(), Duration, Ramp, Values) != 0)
    return nullptr;
  return handle;
}

void ThxLiveShowController::StartTransition() {
  ThxShowControllerRenderState& active = RenderState(rskActive);
  // lsNone marks a frame without a new request; returning before StopTransition is what keeps the
  // running transition alive.
  if (DisplayMode() == dmThumbs || DisplayType() == dtFoldBack || active.State == lsNone) return;
  StopTransition(false);
  // Read from the active state, because BeginPaint has already emptied rskPaint.
  const ThxGoLiveState request = active.State;
  ThxSlide* to = active.Slide();
  if (request == lsReset || request == lsPaint || !to) return;
  if (!to->Presentation() || HasNoTransitions(to->Presentation()->PresentationType())) return;
  if (!RunsTransition(DisplayMode(), request)) return;
  const std::shared_ptr<IhxContext> context = Context();
  if (!context) return;

  const std::u16string section = TransitionSection(request);
  ThxSlide* last = RenderStateSlide(rskLastActive);
  ThxSlide* styleSlide = LeavesALook(request) && last ? last : to;
  std::u16string uid;
  int duration = 0;
  TdxTransitionRamp ramp = trLinear;
  // Option changes blend with fixed settings and do not ask the slide's style.
  if (request == lsOptions || request == lsRestoreOptions) {
    uid = kBlendUID;
    duration = kOptionsTransitionDuration;
    FdxTransitionLockBK = false;
  } else {
    uid = styleSlide->GetStylePropertyValue(section, u"UID").ToString();
    duration = int(styleSlide->GetStylePropertyValue(section, u"Duration").ToInt64());
    const int64_t rampValue = styleSlide->GetStylePropertyValue(section, u"Ramp").ToInt64();
    // The stored number is checked before the cast; a value outside the known ramps leaves the
    // linear one.
    if (rampValue >= trEaseInMore && rampValue <= trEaseOutMore) ramp = TdxTransitionRamp(rampValue);
    // If the transition is itself the blend, a separate background blend would add nothing, so the
    // lock is dropped.
    FdxTransitionLockBK = styleSlide->GetStylePropertyValue(section, u"LockBackground").ToBoolean() &&
                          uid != kBlendUID;
  }
  // A style without a transition or duration means a plain cut: no handle exists, RenderSlides
  // draws the new slide directly, and EndPaint finishes in the same frame.
  if (uid.empty() || duration <= 0) return;

  // Covers both slides' output, so neither is cropped when they differ in size or place.
  TRect area = UnionInPixels((last ? last : to)->OutputRect(), to->OutputRect());
  uint32_t width = uint32_t(std::max(1, area.Width())), height = uint32_t(std::max(1, area.Height()));
  context->TextureDims(width, height);
  // The rectangle is rebuilt from the texture size with its corner kept, so that texture pixels
  // and output pixels match.
  area = TRect(area.Left, area.Top, area.Left + int(width), area.Top + int(height));
  std::unique_ptr<ThxPropertySet> values = styleSlide->CreateTransitionValues(section);
  FdxTransitionHandle = MakeTransition(uid, area, ramp, duration, values.get());
  // The same area, ramp and duration keep the background's blend in step with the main transition.
  // If this handle cannot be made, RenderSlides moves the slides as a whole.
  if (FdxTransitionHandle && FdxTransitionLockBK)
    FdxTransitionHandleBK = MakeTransition(kBlendUID, area, ramp, duration, nullptr);
  FTransitionRect = area;
  // Started just for a real handle. StopTransition returns early without one, so its StopAnimation
  // pairs with this call.
  if (FdxTransitionHandle)
    if (IhxRendererView* renderer = Renderer()) renderer->StartAnimation();
}

void ThxLiveShowController::StopTransition(bool WhenDone) {
  if (DisplayMode() == dmThumbs || !FdxTransitionHandle || !RenderStateSlide(rskActive)) return;
  // Tests the last percentage, not the current one, so the frame at 100 % is shown before the
  // handle goes.
  if (WhenDone && FdxTransitionHandle->LastPercent() < 1) return;
  if (IhxRendererView* renderer = Renderer()) renderer->StopAnimation();
  // Both handles go before FinishTransition, which does nothing while the main one exists.
  FdxTransitionHandle.reset();
  FdxTransitionHandleBK.reset();
  FinishTransition();
}

void ThxLiveShowController::FinishTransition() {
  // EndPaint calls this on ordinary frames too, so it waits here for a running transition. Once
  // the work below is done, a repeat call finds no last slide and nothing to delete.
  if (FdxTransitionHandle) return;
  ThxShowControllerRenderState& active = RenderState(rskActive);
  ThxSlide* activeSlide = active.Slide();
  ThxSlide* last = RenderStateSlide(rskLastActive);
  const bool left = last != nullptr;
  // The shows on both sides of the transition move again.
  for (ThxSlide* slide : {activeSlide, last}) {
    if (!slide) continue;
    if (IhxLiveViewData* data = slide->GetLivePowerPointResourceData()) data->SetTransitioning(false);
    if (IhxLiveViewData* data = slide->GetLiveWebResourceData()) data->SetTransitioning(false);
  }
  // A look can be switched on the same slide. That slide is still on screen and must not be
  // hidden.
  if (last && last != activeSlide) {
    last->HideSlide();
    last->SetViewPercent(0);
  }
  ClearRenderState(rskLastActive);
  if (activeSlide) activeSlide->SetViewPercent(1);
  // The new clear setting counts as shown from here on. Render uses it once no leaving slide is
  // left, and as the starting side of the next transition.
  active.ClearScreenActive = active.ClearScreen;
  bool marked = false;
  // The presentation is marked as deleted only now, because its slide could still be drawn while
  // the transition ran.
  if (FDeletePresentation) {
    FDeletePresentation->SetDeleted(true);
    FDeletePresentation = nullptr;
    marked = true;
  }
  // Comes after rskLastActive was cleared, so that state no longer refers to a slide that may be
  // freed. Frames on which nothing left skip the search.
  if (left || marked) FreeDeletedPresentations();
}

void ThxLiveShowController::Prepare() {
  if (!Renderer()) return;
  ApplyPassSlideBounds();
  if (DisplayMode() == dmThumbs) return;
  try {
    // A slide still in rskPaint was held back by BeginPaint; it is prepared in place of the slides
    // on screen. If the active slide throws below, the last active one is not prepared in this
    // frame either.
    if (ThxSlide* paint = RenderStateSlide(rskPaint)) {
      PrepareSlide(paint, false);
    } else {
      PrepareSlide(RenderStateSlide(rskActive), false);
      PrepareSlide(RenderStateSlide(rskLastActive), false);
    }
  } catch (...) {
    // A slide that cannot be prepared paints what it has.
  }
}

void ThxLiveShowController::Render() {
  if (!Renderer() || DisplayMode() == dmThumbs) return;
  ThxShowControllerRenderState& active = RenderState(rskActive);
  ThxShowControllerRenderState& lastActive = RenderState(rskLastActive);
  ThxSlide* held = RenderStateSlide(rskPaint);
  // The second branch is for a held slide that is not showing yet: it is moved to its place behind
  // the cover while the active slide stays in the picture.
  if (!held || held->Showing()) {
    for (ThxSlide* slide : {lastActive.Slide(), active.Slide()})
      if (slide && !slide->Showing()) slide->ShowSlide();
    // During a transition the arriving side uses the new clear setting and the leaving side the
    // one it was shown with.
    if (lastActive.Slide())
      RenderSlides(active.State, lastActive.Slide(), active.ClearScreen, lastActive.ClearScreenActive, active.Slide());
    else
      RenderSlides(active.State, nullptr, active.ClearScreenActive, false, active.Slide());
  } else {
    if (held->BookMarkValid()) held->GotoBookMark(true);
    RenderState(rskPaused).Assign(RenderState(rskPaint));
    // IndexOf counts from 0 and the show from 1, so the first slide is passed as 1.
    if (IhxLiveViewData* show = held->GetLivePowerPointResourceData())
      if (ThxPresentation* presentation = held->Presentation())
        show->SetCurrentSlide(presentation->SlideList().IndexOf(held) + 1);
    if (ThxSlide* slide = active.Slide())
      if (!slide->Showing()) slide->ShowSlide();
    // lsPaint draws the active slide without a transition step and leaves the view percentages
    // alone.
    RenderSlides(lsPaint, nullptr, active.ClearScreenActive, false, active.Slide());
  }
  // The cover is gone, so the slide remembered under it is no longer needed.
  if (active.State == lsUnLogo || active.State == lsUnBlack) ClearRenderState(rskPaused);
  // The request is used up. Later frames pass lsNone to RenderSlides, not lsPaint, which lets a
  // running transition take its next step, and BeginPaint does not start it again.
  active.State = lsNone;
  active.PresState = lsNone;
}

void ThxLiveShowController::RenderActiveState() {
  if (!Renderer() || DisplayMode() == dmThumbs) return;
  // Under a black or logo screen this shows the slide waiting beneath. Prepare does not handle the
  // paused state, so the slide is prepared here.
  if (ThxSlide* paused = RenderStateSlide(rskPaused)) {
    PrepareSlide(paused, false);
    RenderSlides(lsPaint, nullptr, false, false, paused);
  } else {
    RenderSlides(lsPaint, nullptr, false, false, RenderStateSlide(rskActive));
  }
}

void ThxLiveShowController::RenderLastState() {
  if (!Renderer() || DisplayMode() == dmThumbs) return;
  // Once FinishTransition has cleared the last active state there is no slide here to draw.
  RenderSlides(lsPaint, nullptr, false, false, RenderStateSlide(rskLastActive));
}

void ThxLiveShowController::EndPaint() {
  if (!Renderer() || DisplayMode() == dmThumbs) return;
  // A held request has its copy in rskPaused by now, so the original is dropped. Otherwise
  // FinishTransition runs and returns at once if a transition is still going.
  if (RenderStateSlide(rskPaint)) {
    ClearRenderState(rskPaint);
    PlayBackTypeChange();
  } else if (RenderStateSlide(rskActive)) {
    FinishTransition();
  }
  // A controller that has a master does not advance the progress itself.
  const bool changed = CalculateProgress(PlayState() == pbsPlaying && !MasterShowController());
  RemoveUpdateFlag(kUpdatePaint);
  // UpdateProgress has to run on the main thread; from another thread it is queued, so the frame
  // does not wait for it.
  if (changed) {
    // Queued under this controller's name, so that freeing it drops a notice
    // the main thread has not run yet.
    if (ThxThread::IsMainThread())
      UpdateProgress();
    else
      platform::QueueProc([this] { UpdateProgress(); }, this);
  }
}

// ---- Drawing the slides -------------------------------------------------------

void ThxLiveShowController::RenderSlideToTexture(ThxSlide* Slide, bool Clear,
                                                 const std::shared_ptr<IhxTexture>& Texture, int Layers,
                                                 const TPoint& Offset) {
  const std::shared_ptr<IhxContext> context = Context();
  const ThxContextRenderTargetInfo saved = context->SetRenderTarget(Texture);
  // Slides with live PowerPoint or web data start on opaque black, others on transparent, which
  // leaves their empty parts see-through. A null slide gives a transparent texture, so a first
  // slide appears out of nothing.
  const bool opaque = Slide && (Slide->GetLivePowerPointResourceData() || Slide->GetLiveWebResourceData());
  context->Clear(opaque ? 0xFF000000 : 0x00000000);
  if (Slide) {
    // The texture shows the output from the transition rectangle's corner.
    ThxDimsBuffering buffering(*context->GetDims(),
                               ThxVectorRectF::Create(TPointF(float(Offset.X), float(Offset.Y)),
                                                      float(Texture->GetWidth()), float(Texture->GetHeight())));
    Slide->Paint(Clear, Layers);
    if (DisplayMode() == dmEdit && !PreviewMode()) Slide->PaintEditFrames();
  }
  context->RestoreRenderTarget(saved);
}

void ThxLiveShowController::RenderSlides(ThxGoLiveState GoLiveState, ThxSlide* FromSlide, bool ToClear,
                                         bool FromClear, ThxSlide* ToSlide) {
  // Records which slide and revisions this pass shows, with 0 for no slide, before there is an
  // early return.
  FLastSlidePainted = ToSlide;
  FLastRevisionPainted = ToSlide ? ToSlide->LayoutRev() : 0;
  FLastThumbRevPainted = ToSlide ? ToSlide->ThumbDesiredRev() : 0;
  // Signalled before the drawing, so a waiting thread learns that the paint has begun, not that it
  // is finished.
  if (ToSlide)
    if (ThxPresentation* presentation = ToSlide->Presentation())
      if (presentation->PaintEvent()) presentation->PaintEvent()->SetEvent();
  if (DisplayMode() == dmThumbs) {
    RenderSlideThumbnail(ToSlide, ToClear, OutputHeight(), OutputWidth());
    return;
  }
  // Plain means the arriving slide alone. lsPaint asks for a still picture even during a
  // transition, except in dmPreviewEditorTransition.
  const bool plain = !FdxTransitionHandle || !ToSlide ||
                     (GoLiveState == lsPaint && DisplayMode() != dmPreviewEditorTransition);
  const std::shared_ptr<IhxContext> context = Context();
  std::shared_ptr<IhxTexture> source, destination, result;
  if (!plain && context) {
    const uint32_t w = uint32_t(FdxTransitionHandle->TextureWidth()), h = uint32_t(FdxTransitionHandle->TextureHeight());
    source = context->GetRenderTargetFromBuffer(w, h, RenderTargetList());
    destination = context->GetRenderTargetFromBuffer(w, h, RenderTargetList());
    result = context->GetRenderTargetFromBuffer(w, h, RenderTargetList());
  }
  // If one of the three textures is missing, this frame falls back to the plain drawing and the
  // transition handle stays.
  if (plain || !context || !source || !destination || !result) {
    RenderDirect(ToSlide, ToClear);
    // A still picture must not disturb the percentages of a running transition.
    if (GoLiveState != lsPaint) {
      if (ToSlide) ToSlide->SetViewPercent(1);
      if (FromSlide && FromSlide != ToSlide) FromSlide->SetViewPercent(0);
    }
    return;
  }
  // Read once, so that both slides and both steps use the same moment. At 0.3 the leaving slide
  // gets 0.7 and the arriving one 0.3.
  const float percent = FdxTransitionHandle->Percent();
  // With one slide on both sides the second value would just overwrite the first.
  if (FromSlide != ToSlide) {
    if (FromSlide) FromSlide->SetViewPercent(1 - percent);
    ToSlide->SetViewPercent(percent);
  }
  const TPoint offset(FdxTransitionHandle->TextureOffsetX(), FdxTransitionHandle->TextureOffsetY());
  bool resultFilled = false;
  // With a locked background, layer 1 is blended into the result first and layer 2 then runs the
  // chosen transition over it. Source and destination are reused, so the first step must be done
  // before layer 2 is drawn into them.
  if (FdxTransitionHandleBK) {
    RenderSlideToTexture(FromSlide, FromClear, source, 1, offset);
    RenderSlideToTexture(ToSlide, ToClear, destination, 1, offset);
    StepInto(*context, result, true, *FdxTransitionHandleBK, source, destination, percent);
    resultFilled = true;
    RenderSlideToTexture(FromSlide, FromClear, source, 2, offset);
    RenderSlideToTexture(ToSlide, ToClear, destination, 2, offset);
  } else {
    RenderSlideToTexture(FromSlide, FromClear, source, 0, offset);
    RenderSlideToTexture(ToSlide, ToClear, destination, 0, offset);
  }
  // Clears the result if the background step has not filled it; clearing after that step would
  // wipe the background.
  StepInto(*context, result, !resultFilled, *FdxTransitionHandle, source, destination, percent);
  const ThxPresentationDisplayMode mode = DisplayMode();
  if (mode == dmEdit || mode == dmPreviewEditorTransition) ClearEditorView();
  context->ResetWorldMatrix();
  context->ResetStates();
  // The previous filter is kept and put back after the quad, so later drawing is not affected.
  const ThxSamplerStateValue filter = context->SetFilterState(ThxSamplerStateValue(3));
  const TRect& area = FTransitionRect;
  const ThxVectorRectF shown = ThxVectorRectF::Create(TPointF(float(area.Left), float(area.Top)),
                                                      float(result->GetWidth()), float(result->GetHeight()));
  context->RenderTexture(result, ThxVertexBuffer::Create3D(context->GetDims()->ScreenToWorldPaint(shown)),
                         tsampv_Linear);
  context->SetFilterState(filter);
}

void ThxLiveShowController::RenderDirect(ThxSlide* ToSlide, bool ToClear) {
  const ThxPresentationDisplayMode mode = DisplayMode();
  // Done even without a slide, so the editor does not keep an old picture. Other controllers on
  // the renderer skip it, as it would wipe what the main one drew.
  if ((mode == dmEdit || mode == dmPreviewEditorTransition) && MainShowController) ClearEditorView();
  if (!ToSlide) return;
  ToSlide->Paint(ToClear, 0);
  if (mode == dmEdit && !PreviewMode()) {
    // The carets and the rubber band come after the slide and its frames, so they lie on top.
    ToSlide->PaintEditFrames();
    DrawCaret();
    DrawDropCaret();
    if (RubberBandActive) DrawRubberBand();
  }
}

// ---- Thumbnails ---------------------------------------------------------------

void ThxLiveShowController::PaintThumbnail() {
  ThxScopedModelLock<ThxShowController> lock(this);
  ThxSlide* current = GetCurrentSlide();
  if (!current) return;
  const ThxPresentationDisplayMode saved = DisplayMode();
  // This mode sends RenderSlides down the thumbnail path. It is restored on the normal exit and on
  // an exception; otherwise the frame calls would keep returning early.
  SetDisplayMode(dmThumbs);
  try {
    ThxPresentation* presentation = current->Presentation();
    presentation->BeginLoad();
    try {
      PrepareSlide(current, false);
    } catch (...) {
      // EndLoad has to match BeginLoad on this path too, before the exception goes on to the outer
      // handler.
      presentation->EndLoad();
      throw;
    }
    presentation->EndLoad();
    current->SetFirstSlide(true);
    RenderSlides(lsPaint, nullptr, FClearScreen, false, current);
  } catch (...) {
    SetDisplayMode(saved);
    throw;
  }
  SetDisplayMode(saved);
}

void ThxLiveShowController::RenderSlideThumbnail(ThxSlide* Slide, bool Clear, int Height, int Width) {
  const std::shared_ptr<IhxContext> context = Context();
  if (!Slide || !context || Width <= 0 || Height <= 0) return;
  uint32_t w = uint32_t(OutputWidth()), h = uint32_t(OutputHeight());
  // Painted at the full output size and scaled down afterwards if another size was asked for, so
  // the layout matches the live picture.
  std::shared_ptr<IhxTexture> target =
      context->CreateTexture(w, h, TPixelFormat::BGRA, {rtTexture, rtRenderTarget}, nullptr);
  if (!target) return;
  const ThxContextRenderTargetInfo saved = context->SetRenderTarget(target);
  ThumbnailResultGood = context->BeginScene();
  if (!ThumbnailResultGood) {
    // Nothing was drawn: the old thumbnail and its revision stay.
    context->RestoreRenderTarget(saved);
    return;
  }
  context->Clear(0xFF000000);
  Slide->Paint(Clear, 0);
  context->EndScene();
  context->RestoreRenderTarget(saved);
  auto bitmap = std::make_unique<ThxBitmap>(int(w), int(h));
  // The pixels are read after EndScene, when the drawing is complete and the old render target is
  // back.
  target->CopyTo(*bitmap);
  if (int(w) != Width || int(h) != Height) bitmap->Resize(Width, Height);
  ThxPresentation* presentation = Slide->Presentation();
  // The bitmap has one owner: the presentation if it wants a thumbnail, otherwise the slide.
  // Setting the revision to the desired one marks that owner's thumbnail as current.
  if (presentation && presentation->WantThumbnail()) {
    presentation->SetThumbnail(std::move(bitmap));
    presentation->SetThumbRev(presentation->ThumbDesiredRev());
  } else {
    Slide->SetThumbnail(std::move(bitmap));
    Slide->SetThumbRev(Slide->ThumbDesiredRev());
  }
}

// Takes over the bitmap and frees the one held before; null removes the thumbnail.
void ThxSlide::SetThumbnail(std::unique_ptr<ThxBitmap> Value) { FThumbnail = std::move(Value); }

void ThxPresentation::SetThumbnail(std::unique_ptr<ThxBitmap> Value) { FThumbnail = std::move(Value); }

void ThxLiveShowController::DeviceLostLow() {
  // A pass that picked a request up stops after its element and hands
  // nothing to the frame; one not yet started finds the states cleared.
  if (FInThreadPrepareSlide) SetPrepareAbortRequest(true);
  // Painting now would begin a scene on the lost device inside its reset.
  CancelGoLive(false);
  // The base class runs after the pending requests are cancelled, so none is left to be painted
  // during its work.
  ThxShowController::DeviceLostLow();
  // The texture belongs to the lost device. The radius stored with it is reset too, so it does not
  // describe a texture that is gone.
  FEditShadowTexture.reset();
  FLastEditZoomShadowRadius = 0;
}

}  // namespace zv
