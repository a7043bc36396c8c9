// The show controller's transport: play state, preview mode, volume and
// mute, repeat, progress and its drag, seeking, the end of media, the
// requests for continuous painting, the play-back attributes of the current
// slide, and the fold-back and nursery texts.
#include <algorithm>

#include "ZV.Presentations.h"
#include "ZV.Presentations.Resources.h"
#include "ZV.RendererView.h"
#include "ZV.ShowController.h"

namespace zv {
namespace {

// The reasons the controller gives the slide's play and pause.
constexpr uint8_t kReasonOperator = kPlayTransport;
constexpr uint8_t kReasonPreview = kPlayForced;

// Update flags of the notices raised here.
constexpr uint32_t kUpdatePlayBackStateFlag = 0x80;

// Seek steps in 100-ns units: 0.05 s, plus 0.3 s per speed level.
constexpr int64_t kSeekBaseStep = 500000;
constexpr int64_t kSeekSpeedStep = 3000000;
constexpr int kSeekAccelerationEnd = 75;

std::mutex gSlidePlayBackLock;
std::shared_ptr<IhxSlidePlayBack> gSlidePlayBack;

IhxSlidePlayBack& SlidePlayBack() {
  std::lock_guard guard(gSlidePlayBackLock);
  if (!gSlidePlayBack)
    throw Exception(u"No slide play-back service: the slide run time registers one with RegisterSlidePlayBack");
  return *gSlidePlayBack;
}

bool SeekSpeedsUpAt(int Count) { return Count == 8 || Count == 25 || Count == 50 || Count == 75; }

constexpr ThxPresentationTypes kNextPrevTypes =
    PresentationTypeBit(ptSong) | PresentationTypeBit(ptScripture) | PresentationTypeBit(ptPresentation) |
    PresentationTypeBit(ptPowerPoint) | PresentationTypeBit(ptWeb);

constexpr ThxPlayBackAttributes kAutoAdvanceAttributes =
    pbaSeeking | pbaProgress | pbaProgressEnabled | pbaPlayPause | pbaRepeating;

// What the slide offers by itself: next and previous for the kinds that
// page, the transport of a slide that advances by itself.
ThxPlayBackAttributes SlideAttributes(ThxSlide& Slide) {
  ThxPlayBackAttributes attributes = 0;
  if (ThxPresentation* presentation = Slide.Presentation())
    if (kNextPrevTypes & PresentationTypeBit(presentation->PresentationType())) attributes |= pbaNextPrev;
  if (Slide.GetStylePropertyValue(u"SlideAdvance", u"Action").ToInt64() != saClick)
    attributes |= kAutoAdvanceAttributes;
  return attributes;
}

// The background and foreground painters of the visible elements.
template <class Visit>
void ForVisiblePainters(ThxSlide& Slide, Visit&& Each) {
  for (int i = 0; i < Slide.ElementCount(); ++i) {
    ThxSlideElement* element = Slide.Elements(i);
    if (!element || element->Hidden()) continue;
    for (ThxElementPainter* painter : {element->BackgroundPainter(), element->ForegroundPainter()})
      if (painter) Each(*painter);
  }
}

}  // namespace

void RegisterSlidePlayBack(std::shared_ptr<IhxSlidePlayBack> PlayBack) {
  std::lock_guard guard(gSlidePlayBackLock);
  gSlidePlayBack = std::move(PlayBack);
}

// ---- Play state -----------------------------------------------------------------

void ThxShowController::RaisePlayBackState() {
  if (DoUpdateAction(kUpdatePlayBackStateFlag)) DoUpdate(kUpdatePlayBackStateFlag);
}

void ThxShowController::SetPlayState(ThxPlayBackState Value) {
  if (Value == FPlayState) return;
  FPlayState = Value;
  switch (Value) {
    case pbsStopped: Stop(); break;
    case pbsPaused: Pause(); break;
    case pbsPlaying: Play(); break;
  }
}

void ThxShowController::PlayLow(uint8_t Reason) {
  FPlayState = pbsPlaying;
  RaisePlayBackState();
  if (ThxSlide* slide = GetCurrentSlide()) SlidePlayBack().Play(*slide, Reason);
  if (FPreviewMode) RaisePlayBackState();
}

void ThxShowController::PauseLow(uint8_t Reason) {
  FPlayState = pbsPaused;
  RaisePlayBackState();
  if (ThxSlide* slide = GetCurrentSlide()) SlidePlayBack().Pause(*slide, Reason);
}

// The operator's play and pause take the controller's lock before the
// players' own, in the order the paint thread takes them: a player that
// pauses its sound waits for the sound thread and serves the main thread's
// queue meanwhile, and a queued transport update then took this lock while
// the paint thread held it and waited for the player's (the DVD editor's OK
// hung so while its disc played).
void ThxShowController::Play() {
  ThxScopedModelLock<ThxShowController> lock(this);
  PlayLow(kReasonOperator);
  FChildren.DoProcForObject(&ThxShowController::Play);
}

void ThxShowController::Pause() {
  ThxScopedModelLock<ThxShowController> lock(this);
  PauseLow(kReasonOperator);
  FChildren.DoProcForObject(&ThxShowController::Pause);
}

void ThxShowController::Stop() {
  SetPreviewMode(false);
  FPlayState = pbsStopped;
  ThxSlide* slide = GetCurrentSlide();
  if (!slide) return;
  SlidePlayBack().Stop(*slide);
  RaisePlayBackState();
  FChildren.DoProcForObject(&ThxShowController::Stop);
}

void ThxShowController::PlayPrev() {
  ThxSlide* slide = GetCurrentSlide();
  if (!slide) return;
  SlidePlayBack().PlayPrev(*slide);
  FChildren.DoProcForObject(&ThxShowController::PlayPrev);
}

void ThxShowController::PlayNext() {
  ThxSlide* slide = GetCurrentSlide();
  if (!slide) return;
  SlidePlayBack().PlayNext(*slide);
  FChildren.DoProcForObject(&ThxShowController::PlayNext);
}

void ThxShowController::SetPreviewMode(bool Value) {
  FPreviewMode = Value;
  if (Value && FPlayState != pbsPlaying)
    PlayLow(kReasonPreview);
  else if (!Value && FPlayState == pbsPlaying)
    PauseLow(kReasonPreview);
  FChildren.DoProcForObject(&ThxShowController::SetPreviewMode, Value);
}

// ---- Volume and repeat ------------------------------------------------------------

void ThxShowController::SetMute(bool Value) {
  if (Value == FMute) return;
  FMute = Value;
  RaisePlayBackState();
  VolumeChanged();
}

void ThxShowController::SetVolume(int Value) {
  if (Value != FVolume) {
    FVolume = Value;
    RaisePlayBackState();
    VolumeChanged();
  }
  FChildren.DoProcForObject(&ThxShowController::SetVolume, Value);
}

void ThxShowController::VolumeChanged() {
  if (ThxSlide* slide = GetCurrentSlide()) SlidePlayBack().VolumeChanged(*slide);
}

bool ThxShowController::Repeating() {
  ThxSlide* slide = GetCurrentSlide();
  return slide && slide->Looping();
}

void ThxShowController::SetRepeating(bool Value) {
  if (ThxSlide* slide = GetCurrentSlide()) slide->SetLooping(Value);
  FLastUpdateProgress = FLastCalculateProgress = -1;
  FLastUpdateDuration = FLastCalculateDuration = -1;
  RaisePlayBackState();
  FChildren.DoProcForObject(&ThxShowController::SetRepeating, Value);
}

// ---- Progress -----------------------------------------------------------------------

bool ThxShowController::BlackOrLogoShown() {
  const ThxGoLiveState state = ActiveGoLiveState();
  return state == lsBlack || state == lsLogo;
}

void ThxShowController::StoreBlackLogoBookMark(ThxSlide* Slide) {
  if (!Slide || !BlackOrLogoShown()) return;
  FBlackLogoSlide = Slide;
  SlidePlayBack().SaveBookMark(*Slide);
}

void ThxShowController::SetProgress(int64_t Value) {
  {
    ThxScopedModelLock<ThxShowController> lock(this);
    if (ThxSlide* slide = GetCurrentSlide()) {
      SlidePlayBack().SetProgress(*slide, Value);
      StoreBlackLogoBookMark(slide);
    }
  }
  FChildren.DoProcForObject(&ThxShowController::SetProgress, Value);
  UpdateProgress();
}

bool ThxShowController::CalculateProgress(bool AllowAdvance) {
  ThxScopedModelLock<ThxShowController> lock(this);
  ThxPresentation* presentation = GetCurrentPresentation();
  if (!presentation) return false;
  // The presentation checks playing and slaving itself before it advances.
  const bool changed = SlidePlayBack().CalculateProgress(*presentation, AllowAdvance, true);
  // A self-advancing logo keeps advancing behind the current slide.
  ThxSlide* active = ActiveSlide();
  if (ActiveGoLiveState() == lsLogo && active && active != GetCurrentSlide())
    if (ThxPresentation* logo = active->Presentation()) SlidePlayBack().CalculateProgress(*logo, AllowAdvance, false);
  return changed;
}

void ThxShowController::UpdateProgress() {
  {
    // The paint thread reports progress under the lock while this runs on
    // the main thread.
    ThxScopedModelLock<ThxShowController> lock(this);
    if (FDestroying || FMaster || !FProgressValid) return;
    if (FProgress == FLastUpdateProgress && FDuration == FLastUpdateDuration) return;
    FLastUpdateProgress = FProgress;
    FLastUpdateDuration = FDuration;
  }
  if (OnProgressChange) OnProgressChange(*this);
}

void ThxShowController::ProgressStart() {
  ThxSlide* slide = GetCurrentSlide();
  if (!slide || FInProgress) return;
  FInProgress = true;
  StartAnimation();
  SlidePlayBack().ProgressStart(*slide);
  FChildren.DoProcForObject(&ThxShowController::ProgressStart);
}

void ThxShowController::ProgressEnd() {
  if (!FInProgress) return;
  FInProgress = false;
  FLastCalculateProgress = FLastCalculateDuration = -1;
  if (ThxSlide* slide = GetCurrentSlide()) {
    SlidePlayBack().ProgressEnd(*slide);
    StoreBlackLogoBookMark(slide);
  }
  StopAnimation();
  FChildren.DoProcForObject(&ThxShowController::ProgressEnd);
}

// ---- Seeking ---------------------------------------------------------------------------

void ThxShowController::SeekForward() {
  if (GetCurrentSlide()) SeekStart(false);
}

void ThxShowController::SeekRewind() {
  if (GetCurrentSlide()) SeekStart(true);
}

void ThxShowController::SeekStart(bool Rewinding) {
  ThxSlide* slide = GetCurrentSlide();
  if (!slide) return;
  // A seek asked again while one runs (key repeat, the remote, MIDI)
  // starts over from here in its direction, but it is still one seek: the
  // renderer is asked to animate once, and SeekEnd takes that one back.
  const bool seeking = FInSeek;
  FInSeek = true;
  FSeekSpeed = 0;
  FSeekCount = 0;
  FSeekSavPos = FProgress;
  FSeekRewinding = Rewinding;
  if (!seeking) StartAnimation();
  // A slaved controller's master seeks and passes the positions down.
  if (FMaster) return;
  EnableSeekTimer(SlidePlayBack().SeekStart(*slide, Rewinding));
}

void ThxShowController::EnableSeekTimer(bool Value) {
  if (!Value) {
    if (FSeekTimer) FSeekTimer->SetEnabled(false);
    return;
  }
  if (!FSeekTimer) {
    FSeekTimer = std::make_unique<ThxThreadTimer>();
    // The tick runs on the main thread; a tick not yet run is not queued twice.
    FSeekTimer->SetOnTimer([this](void*) {
      if (FSeekTickQueued.exchange(true)) return;
      ThxMsgHandler::Queue(MsgHandle(), TMethod([this] {
        FSeekTickQueued = false;
        if (FInSeek) SeekTick();
      }));
    });
  }
  FSeekTimer->SetInterval(kSeekInterval);
  FSeekTimer->SetEnabled(true);
}

bool ThxShowController::SeekTimerEnabled() const { return FSeekTimer && FSeekTimer->GetEnabled(); }

void ThxShowController::SeekTick() {
  if (!GetCurrentSlide()) return;
  int64_t step = FSeekSpeed * kSeekSpeedStep + kSeekBaseStep;
  if (FSeekRewinding) step = -step;
  const int64_t target = std::clamp<int64_t>(FProgress + step, 0, std::max<int64_t>(FDuration, 0));
  if (FSeekCount < kSeekAccelerationEnd && SeekSpeedsUpAt(++FSeekCount)) ++FSeekSpeed;
  SetProgress(target);
}

void ThxShowController::SeekEnd() {
  if (!FInSeek) return;
  FInSeek = false;
  EnableSeekTimer(false);
  if (ThxSlide* slide = GetCurrentSlide()) SlidePlayBack().SeekEnd(*slide);
  // Paired with the request of SeekStart, also when the slide went meanwhile.
  StopAnimation();
}

// ---- End of media and animation ---------------------------------------------------------

bool ThxShowController::GraphComplete() {
  const bool repeats = Repeating();
  if (repeats) {
    SeekEnd();
    if (ThxSlide* slide = GetCurrentSlide()) SlidePlayBack().GotoStart(*slide);
  }
  FChildren.GraphComplete();
  return !repeats;
}

void ThxShowController::StartAnimation() {
  std::lock_guard guard(FAnimationCounterLock);
  if (++FAnimationCounter == 1)
    if (IhxRendererView* renderer = Renderer()) renderer->StartAnimation();
}

void ThxShowController::StopAnimation() {
  std::lock_guard guard(FAnimationCounterLock);
  if (FAnimationCounter == 0) return;
  if (--FAnimationCounter == 0)
    if (IhxRendererView* renderer = Renderer()) renderer->StopAnimation();
}

int ThxShowController::AnimationCount() const {
  std::lock_guard guard(FAnimationCounterLock);
  return FAnimationCounter;
}

// ---- Play-back attributes -----------------------------------------------------------------

void ThxShowController::UpdatePlayBackAttributes() {
  {
    ThxScopedModelLock<ThxShowController> lock(this);
    if (!GetCurrentPresentation()) return;
    ThxPlayBackAttributes attributes = 0;
    int counted = 0;
    if (ThxSlide* slide = GetCurrentSlide()) {
      ForVisiblePainters(*slide, [&](ThxElementPainter& painter) {
        ThxShowResource* resource = painter.Resource();
        if (!resource) return;
        ThxPlayBackAttributes own = resource->PlayBackAttributes();
        if (ThxShowResourceData* data = painter.ResourceData()) own |= data->GetPlayBackAttributes();
        if (!own) return;
        if (!painter.Interactive() && !painter.InteractivePreview() && (own & pbaAudio)) {
          own = pbaAudio;
        } else if (painter.Repeating()) {
          own &= ~ThxPlayBackAttributes(pbaChapters | pbaMenu);
        } else {
          ++counted;
        }
        attributes |= own;
      });
      if (counted > 1) attributes &= ~ThxPlayBackAttributes(pbaMenu);
      attributes |= SlideAttributes(*slide);
    }
    FPlayBackAttributes = attributes;
  }
}

ThxPlayBackAttributes ThxShowController::HotPlayBackAttributes() {
  ThxScopedModelLock<ThxShowController> lock(this);
  ThxPlayBackAttributes attributes = 0;
  if (ThxSlide* slide = GetCurrentSlide()) {
    ForVisiblePainters(*slide, [&](ThxElementPainter& painter) {
      if (ThxShowResourceData* data = painter.ResourceData()) attributes |= data->GetPlayBackAttributes();
    });
    attributes |= SlideAttributes(*slide);
  }
  if (BlackOrLogoShown()) attributes |= pbaBlackOrLogo;
  return attributes;
}

// ---- Fold-back and nursery texts ------------------------------------------------------------

void ThxShowController::UpdateFoldBackNextItem(const std::u16string& NextItem, int64_t DurationLeft) {
  if (DisplayType() != dtFoldBack) return;
  ThxScopedModelLock<ThxShowController> lock(this);
  ThxScopedUpdate update(this);
  FFoldBackNextItem = NextItem;
  FFoldBackDurationLeft = DurationLeft;
  if (ThxSlide* slide = GetCurrentSlide()) SlidePlayBack().UpdateFoldBackNextItem(*slide, NextItem, DurationLeft);
}

void ThxShowController::UpdateFoldBackNextItem(const std::u16string& NextItem) {
  UpdateFoldBackNextItem(NextItem, FFoldBackDurationLeft);
}

void ThxShowController::UpdateFoldBackDurationLeft(int64_t DurationLeft) {
  UpdateFoldBackNextItem(FFoldBackNextItem, DurationLeft);
}

void ThxShowController::UpdateNurseryAlert(const std::u16string& NurseryText) {
  ThxScopedModelLock<ThxShowController> lock(this);
  ThxScopedUpdate update(this);
  if (ThxSlide* slide = GetCurrentSlide()) SlidePlayBack().UpdateNurseryAlert(*slide, NurseryText);
}

void ThxShowController::AppActivated() {
  ThxScopedModelLock<ThxShowController> lock(this);
  if (ThxSlide* slide = GetCurrentSlide()) SlidePlayBack().AppActivated(*slide);
}

}  // namespace zv
