// What the full and the compact transport bar share: the binding to one
// display control's show controller, the press-and-hold of rewind and
// forward with its chapter skip, the position drag, play/pause, previous and
// next, and the numbers and texts both bars show.
//
// Guarantees:
// - Binding puts the bar's handlers on the controller's playback events and
//   keeps what was there before: each handler of the bar calls the earlier
//   one after its own work, and unbinding (also by the display control's
//   destruction) puts the earlier handlers back.
// - A continuous seek that a press started ends on the release, on
//   EndSeek (the bar's buttons lost the mouse, were disabled or hidden) and
//   on unbinding, whether or not the controller stopped meanwhile; a short
//   press on a chaptered presentation skips one chapter, only while the
//   controller is not stopped.
// - Positions are on the bar's scale 0..100000 whatever the controller
//   reports; a time text never shows more than the duration.
// - Main thread only; the controller's events reach it there.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "HX.Controls.h"
#include "ZV.PresentationsTypes.h"

class QTimer;

namespace zv {

class ThxImageTrackBar;
class ThxPresentation;
class ThxPresentationWin;
class ThxShowController;

using ThxPlayBackAttributes = uint32_t;

// The bar's scale of positions and the hold that makes a press a seek.
inline constexpr int kTransportPositionMax = 100000;
inline constexpr int kSeekDelayInterval = 800;
// 100-ns units in a second.
inline constexpr int64_t kMediaSecond = 10000000;

// "m:ss" under an hour, "h:mm:ss" from one hour on.
std::u16string FormatMediaTime(int64_t Seconds);
// Round(Progress x 100000 / Duration), 0 without a duration, within 0..100000.
int TransportPositionOf(int64_t Progress, int64_t Duration);
// "Slide 3 of 7".
std::u16string SlideCounterText(int SlideNo, int SlideCount);

// A control of the bars' forms: named, in Parent, at Width x Height, aligned.
template <class T>
T* MakeTransportControl(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name, TAlign Align,
                        int Width, int Height) {
  auto* control = new T(Owner);
  control->SetName(Name);
  control->SetParent(Parent);
  control->SetBounds(0, 0, Width, Height);
  control->SetAlign(Align);
  return control;
}

class ThxTransportBinding : public ThxComponent {
 public:
  struct THandlers {
    std::function<void()> StateChange, ProgressChange, TypeChange, AfterStateChange;
  };
  // Owner frees the binding; the handlers are the bar's own updates (an
  // empty one is not hooked).
  ThxTransportBinding(ThxComponent* AOwner, THandlers Handlers);
  ~ThxTransportBinding() override;
  void Notification(ThxComponent* AComponent, TOperation Operation) override;

  ThxPresentationWin* PresentationWin() const { return FPresentationWin; }
  // Ends a running seek on the old controller, gives its events back and
  // takes the new one's.
  void SetPresentationWin(ThxPresentationWin* Value);
  // Null without a view or without a controller.
  ThxShowController* Controller() const;
  ThxPresentation* CurrentPresentation() const;
  bool Stopped() const;
  // The current presentation's attributes when it has any, else Initial.
  ThxPlayBackAttributes EffectiveAttributes(ThxPlayBackAttributes Initial) const;

  // Rewind and forward: press, release, the hold timer's tick, and the end
  // of a seek whose release will not come.
  void SeekButtonDown(bool Forward);
  void SeekButtonUp();
  void SeekDelayTimerTimer();
  void EndSeek();
  bool SeekDelayPending() const;
  bool SeekingForward() const { return FDVDSeekingFwd; }
  bool SeekingRewind() const { return FDVDSeekingRew; }

  // Rewind's and forward's presses go to Down (true for forward), their
  // releases to Up; only the left button counts.
  void WireSeekButtons(ThxControl* Rewind, ThxControl* Forward, std::function<void(bool Forward)> Down,
                       std::function<void()> Up);
  // The part of a state update both bars share: the state and duration are
  // remembered; a playing or paused controller with a duration enables the
  // position bar unless DisableProgress; a stopped one leaves preview mode,
  // shows position 0 and disables it. Rewind and forward follow the
  // position bar, and a seek ends when they are disabled (they lose the
  // mouse).
  void ApplyProgressState(ThxImageTrackBar* Progress, bool DisableProgress, ThxControl* Rewind,
                          ThxControl* Forward);

  // The position drag; Change answers whether a new progress was sent.
  void ProgressDown();
  bool ProgressChange(int Position);
  void ProgressUp();
  bool InProgress() const { return FInProgress; }

  // The slide counter and whether previous and next can step: from the
  // current presentation (a PowerPoint show steps at both ends), nothing
  // without one.
  struct TSlideState {
    std::u16string Counter;
    bool Prev = false, Next = false;
  };
  TSlideState SlideState() const;
  // The play state or the duration moved since the last full update.
  bool StateMoved() const;

  void PlayPause();
  void Prev();
  void Next();

  // Remembered at each full state update; a progress notice asks for a full
  // update when these changed.
  ThxPlayBackState LastState = pbsStopped;
  int64_t LastDuration = 0;
  std::function<void()> OnPlayPauseClick;

 private:
  void Hook(ThxShowController& Controller);
  void Unhook(ThxShowController& Controller);
  bool HasChapters() const;

  THandlers FHandlers;
  ThxPresentationWin* FPresentationWin = nullptr;
  // The controller the handlers sit on, and what they replaced.
  ThxShowController* FHooked = nullptr;
  std::function<void(ThxShowController&)> FOldState, FOldProgress, FOldType, FOldAfterState;
  bool FInProgress = false;
  int64_t FLastProgressPos = -1;
  bool FSeekForward = false;
  bool FDVDSeekingFwd = false, FDVDSeekingRew = false;
  std::unique_ptr<QTimer> FSeekDelayTimer;
};

}  // namespace zv
