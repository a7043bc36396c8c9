/*
 * Ties a transport bar to the show controller of one display window. SetPresentationWin hooks the
 * bar's callbacks in front of the controller's existing event handlers and puts those back on
 * unbinding. The other calls look the controller up afresh through the window, so a missing window
 * or controller makes them do nothing or answer with a default. A rewind or forward press runs
 * from SeekButtonDown, through the hold timer when there are chapters, to SeekButtonUp or EndSeek;
 * a position drag runs from ProgressDown through ProgressChange to ProgressUp.
 */
#include "ZV.TransportBinding.h"

#include <QTimer>
#include <algorithm>

#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HXctrl.ImageTrackBar.VCL.h"
#include "ZV.Presentations.h"
#include "ZV.ShowController.h"
#include "ZV.ShowControllerPainting.h"
#include "ZVctrl.PresentationWin.VCL.h"

namespace zv {

// Negative times count as 0. The hour is split off from 3600 seconds on: 75 gives "1:15", 3725
// gives "1:02:05".
std::u16string FormatMediaTime(int64_t Seconds) {
  Seconds = std::max<int64_t>(Seconds, 0);
  if (Seconds < 3600) return Utf8ToUtf16(Format("%d:%.2d", Seconds / 60, Seconds % 60));
  return Utf8ToUtf16(Format("%d:%.2d:%.2d", Seconds / 3600, Seconds / 60 % 60, Seconds % 60));
}

// The product is formed in double, so a large Progress cannot overflow 64 bits. Progress 30 of
// Duration 120 gives 25000; a progress past the duration is held at 100000, a negative one at 0.
int TransportPositionOf(int64_t Progress, int64_t Duration) {
  if (Duration <= 0) return 0;
  const double position = double(Progress) * kTransportPositionMax / double(Duration);
  return int(std::clamp<int64_t>(Round(position), 0, kTransportPositionMax));
}

std::u16string SlideCounterText(int SlideNo, int SlideCount) {
  return u"Slide" + Utf8ToUtf16(Format(" %d ", SlideNo)) + u"of" + Utf8ToUtf16(Format(" %d", SlideCount));
}

ThxTransportBinding::ThxTransportBinding(ThxComponent* AOwner, THandlers Handlers)
    : ThxComponent(AOwner), FHandlers(std::move(Handlers)), FSeekDelayTimer(std::make_unique<QTimer>()) {
  FSeekDelayTimer->setInterval(kSeekDelayInterval);
  // The timer repeats by itself, so both the tick handler and the release have to stop it.
  FSeekDelayTimer->setSingleShot(false);
  QObject::connect(FSeekDelayTimer.get(), &QTimer::timeout, [this] { SeekDelayTimerTimer(); });
}

ThxTransportBinding::~ThxTransportBinding() {
  Destroying();
  FSeekDelayTimer->stop();
  // Unbinding runs while the window pointer is still set, because ending a seek or drag and
  // restoring the events all reach the controller through it.
  SetPresentationWin(nullptr);
}

void ThxTransportBinding::Notification(ThxComponent* AComponent, TOperation Operation) {
  ThxComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPresentationWin) {
    // The display control is going and its controller with it: nothing of
    // it may be touched any more.
    FSeekDelayTimer->stop();
    FDVDSeekingFwd = FDVDSeekingRew = false;
    FInProgress = false;
    FHooked = nullptr;
    FPresentationWin = nullptr;
  }
}

ThxShowController* ThxTransportBinding::Controller() const {
  return FPresentationWin ? FPresentationWin->ShowController() : nullptr;
}

ThxPresentation* ThxTransportBinding::CurrentPresentation() const {
  ThxShowController* controller = Controller();
  return controller ? controller->GetCurrentPresentation() : nullptr;
}

bool ThxTransportBinding::Stopped() const {
  ThxShowController* controller = Controller();
  return !controller || controller->PlayState() == pbsStopped;
}

// Attributes of zero count as not having any, so Initial is returned for them as well as for a
// missing controller or presentation.
ThxPlayBackAttributes ThxTransportBinding::EffectiveAttributes(ThxPlayBackAttributes Initial) const {
  ThxShowController* controller = Controller();
  if (controller && controller->GetCurrentPresentation() && controller->PresentationPlayBackAttributes())
    return controller->PresentationPlayBackAttributes();
  return Initial;
}

void ThxTransportBinding::SetPresentationWin(ThxPresentationWin* Value) {
  if (Value == FPresentationWin) return;
  // The seek and the drag are ended before FPresentationWin changes; afterwards Controller() would
  // answer with the new window's controller and the old one would not be told.
  EndSeek();
  if (FInProgress) ProgressUp();
  if (FPresentationWin) {
    // A controller made again since binding never had the handlers. A
    // window being destroyed (another component told of it first, and
    // unbinding us) is no longer a display control: its controller goes
    // with it, and nothing of it but the component may be touched.
    const bool going = FPresentationWin->ComponentState() & csDestroying;
    if (!going && FHooked && FHooked == FPresentationWin->ShowController()) Unhook(*FHooked);
    FHooked = nullptr;
    FPresentationWin->RemoveFreeNotification(this);
  }
  FPresentationWin = Value;
  if (FPresentationWin) {
    FPresentationWin->FreeNotification(this);
    if (ThxShowController* controller = FPresentationWin->ShowController()) Hook(*controller);
  }
}

void ThxTransportBinding::Hook(ThxShowController& Controller) {
  FHooked = &Controller;
  // Builds a handler that runs the bar's update first and then the handler it replaced. Both are
  // held by value in the new handler, and an empty earlier one is skipped.
  auto chain = [](std::function<void()> Own, std::function<void(ThxShowController&)> Old) {
    return [Own = std::move(Own), Old = std::move(Old)](ThxShowController& Sender) {
      if (Own) Own();
      if (Old) Old(Sender);
    };
  };
  FOldState = Controller.OnPlayBackStateChange;
  FOldProgress = Controller.OnProgressChange;
  FOldType = Controller.OnPlayBackTypeChange;
  FOldAfterState = Controller.OnAfterStateChange;
  if (FHandlers.StateChange) Controller.OnPlayBackStateChange = chain(FHandlers.StateChange, FOldState);
  if (FHandlers.ProgressChange) Controller.OnProgressChange = chain(FHandlers.ProgressChange, FOldProgress);
  if (FHandlers.TypeChange) Controller.OnPlayBackTypeChange = chain(FHandlers.TypeChange, FOldType);
  if (FHandlers.AfterStateChange)
    Controller.OnAfterStateChange = chain(FHandlers.AfterStateChange, FOldAfterState);
}

// The conditions mirror those in Hook: an event whose bar handler is empty was not replaced, so it
// is left as it is now and not overwritten with the saved copy.
void ThxTransportBinding::Unhook(ThxShowController& Controller) {
  if (FHandlers.StateChange) Controller.OnPlayBackStateChange = std::move(FOldState);
  if (FHandlers.ProgressChange) Controller.OnProgressChange = std::move(FOldProgress);
  if (FHandlers.TypeChange) Controller.OnPlayBackTypeChange = std::move(FOldType);
  if (FHandlers.AfterStateChange) Controller.OnAfterStateChange = std::move(FOldAfterState);
  // Drops the remaining saved handlers, so nothing they captured is kept alive after unbinding.
  FOldState = FOldProgress = FOldType = FOldAfterState = nullptr;
}

bool ThxTransportBinding::HasChapters() const {
  ThxShowController* controller = Controller();
  return controller && controller->GetCurrentPresentation() &&
         (controller->PresentationPlayBackAttributes() & pbaChapters);
}

// ---- Rewind and forward ------------------------------------------------------------

void ThxTransportBinding::SeekButtonDown(bool Forward) {
  ThxShowController* controller = Controller();
  if (!controller || controller->PlayState() == pbsStopped) return;
  // With chapters the press alone does not tell a skip from a seek. The direction is remembered
  // and the 800 ms timer started; whichever comes first, tick or release, decides.
  if (HasChapters()) {
    FSeekForward = Forward;
    FSeekDelayTimer->start();
    return;
  }
  // Without chapters the seek starts with the press; the release ends it.
  (Forward ? FDVDSeekingFwd : FDVDSeekingRew) = true;
  if (Forward)
    controller->SeekForward();
  else
    controller->SeekRewind();
}

bool ThxTransportBinding::SeekDelayPending() const { return FSeekDelayTimer->isActive(); }

void ThxTransportBinding::SeekDelayTimerTimer() {
  // Stopping first makes this a single tick. Otherwise the seek would be started again every 800
  // ms, and SeekButtonUp would take the long hold for a short press.
  FSeekDelayTimer->stop();
  ThxShowController* controller = Controller();
  if (!controller || InState(csDestroying)) return;
  (FSeekForward ? FDVDSeekingFwd : FDVDSeekingRew) = true;
  if (FSeekForward)
    controller->SeekForward();
  else
    controller->SeekRewind();
}

void ThxTransportBinding::SeekButtonUp() {
  // A timer still running means the hold was not reached. A release after 300 ms skips a chapter
  // here; after 900 ms the tick has already stopped the timer and begun a seek, so the release
  // goes on to EndSeek.
  if (FSeekDelayTimer->isActive()) {
    // A short press: one chapter, and only on a controller still playing.
    FSeekDelayTimer->stop();
    ThxShowController* controller = Controller();
    if (controller && controller->PlayState() != pbsStopped && HasChapters()) {
      if (FSeekForward)
        controller->PlayNext();
      else
        controller->PlayPrev();
      controller->UpdateProgress();
      controller->Paint();
    }
    return;
  }
  EndSeek();
}

void ThxTransportBinding::EndSeek() {
  FSeekDelayTimer->stop();
  const bool seeking = FDVDSeekingFwd || FDVDSeekingRew;
  // The flags are cleared before the controller is called, so an EndSeek reached again through the
  // controller's events finds no seek and does not send a second SeekEnd.
  FDVDSeekingFwd = FDVDSeekingRew = false;
  if (!seeking) return;
  if (ThxShowController* controller = Controller()) {
    controller->SeekEnd();
    controller->Paint();
  }
}

void ThxTransportBinding::WireSeekButtons(ThxControl* Rewind, ThxControl* Forward,
                                          std::function<void(bool Forward)> Down, std::function<void()> Up) {
  // The handlers are assigned, not chained: whatever the two buttons had on mouse down and up is
  // replaced. Down and Up are copied into the lambdas and may go out of scope afterwards.
  for (auto [button, forward] : {std::pair{Rewind, false}, std::pair{Forward, true}}) {
    button->OnMouseDown = [Down, forward = forward](ThxControl*, TMouseButton Button, TShiftState, int, int) {
      if (Button == mbLeft) Down(forward);
    };
    button->OnMouseUp = [Up](ThxControl*, TMouseButton Button, TShiftState, int, int) {
      if (Button == mbLeft) Up();
    };
  }
}

void ThxTransportBinding::ApplyProgressState(ThxImageTrackBar* Progress, bool DisableProgress,
                                             ThxControl* Rewind, ThxControl* Forward) {
  ThxShowController* controller = Controller();
  if (!controller) return;
  // Remembering both values here is what makes StateMoved answer false until the controller's
  // state or duration changes again.
  LastState = controller->PlayState();
  LastDuration = controller->Duration();
  if (controller->PlayState() != pbsStopped) {
    // A duration of 0 gives no scale to place a position on, so the bar goes to the start and is
    // disabled even while playing.
    if (controller->Duration() == 0) Progress->SetPosition(0);
    Progress->SetEnabled(!DisableProgress && controller->Duration() != 0);
  } else {
    if (controller->DisplayMode() == dmPreview && controller->PreviewMode())
      controller->SetPreviewMode(false);
    Progress->SetPosition(0);
    Progress->SetEnabled(false);
  }
  Rewind->SetEnabled(Progress->Enabled());
  Forward->SetEnabled(Progress->Enabled());
  // EndSeek also stops a pending hold, so a press that was waiting for its tick cannot start a
  // seek on a disabled button.
  if (!Progress->Enabled()) EndSeek();
}

// ---- Position drag, play/pause, previous and next ----------------------------------

void ThxTransportBinding::ProgressDown() {
  ThxShowController* controller = Controller();
  // A second press during a drag is ignored, which keeps one ProgressStart to one ProgressEnd.
  if (!controller || FInProgress) return;
  FInProgress = true;
  // -1 matches no progress computed from a position of 0 or more, so the first change of a drag is
  // sent even when it leads to 0.
  FLastProgressPos = -1;
  controller->ProgressStart();
}

bool ThxTransportBinding::ProgressChange(int Position) {
  ThxShowController* controller = Controller();
  if (!controller || !FInProgress) return false;
  // The inverse of TransportPositionOf, cut down to a whole unit: a duration of 1200000000 at
  // position 25000 gives 300000000. With a short duration neighbouring positions give the same
  // value, and the repeat is not sent: at duration 1000, positions 100 to 199 all give 1.
  const int64_t value = int64_t(double(controller->Duration()) * Position / kTransportPositionMax);
  if (value == FLastProgressPos) return false;
  FLastProgressPos = value;
  controller->SetProgress(value);
  return true;
}

void ThxTransportBinding::ProgressUp() {
  if (!FInProgress) return;
  // Cleared before ProgressEnd, and also when the controller has gone, so the next ProgressDown
  // can begin a new drag.
  FInProgress = false;
  if (ThxShowController* controller = Controller()) controller->ProgressEnd();
}

ThxTransportBinding::TSlideState ThxTransportBinding::SlideState() const {
  TSlideState state;
  ThxPresentation* presentation = CurrentPresentation();
  if (!presentation) return state;
  const int no = presentation->CurrentSlideNum(), count = presentation->SlideCount();
  const bool powerPoint = presentation->PresentationType() == ptPowerPoint;
  state.Counter = SlideCounterText(no, count);
  // Slide 1 of 7 gives Prev false and Next true, slide 7 of 7 the reverse.
  state.Prev = powerPoint || no > 1;
  state.Next = powerPoint || no < count;
  return state;
}

bool ThxTransportBinding::StateMoved() const {
  ThxShowController* controller = Controller();
  return controller && (controller->PlayState() != LastState || controller->Duration() != LastDuration);
}

void ThxTransportBinding::PlayPause() {
  ThxShowController* controller = Controller();
  if (!controller) return;
  // The callback runs before the display mode and play state are read, so a change it makes to
  // them decides which branch is taken.
  if (OnPlayPauseClick) OnPlayPauseClick();
  // In the preview display mode the button switches preview mode on and off instead of calling
  // Play and Pause. Paused and stopped are treated alike: both start playing.
  const bool preview = controller->DisplayMode() == dmPreview;
  if (controller->PlayState() == pbsPlaying) {
    if (preview)
      controller->SetPreviewMode(false);
    else
      controller->Pause();
  } else if (preview) {
    controller->SetPreviewMode(true);
  } else {
    controller->Play();
  }
}

void ThxTransportBinding::Prev() {
  ThxShowController* controller = Controller();
  ThxPresentation* presentation = CurrentPresentation();
  // A presentation can only come from a controller, so testing the presentation covers the
  // controller pointer too.
  if (presentation && (controller->PresentationPlayBackAttributes() & pbaNextPrev)) presentation->PrevBuild();
}

void ThxTransportBinding::Next() {
  ThxShowController* controller = Controller();
  ThxPresentation* presentation = CurrentPresentation();
  if (presentation && (controller->PresentationPlayBackAttributes() & pbaNextPrev)) presentation->NextBuild();
}

}  // namespace zv
