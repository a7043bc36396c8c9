// The one-row transport bar that slides up over the bottom of the resource
// preview pane: play and pause, rewind and forward with the chapter skip, a
// position bar, a volume button with the volume popup, previous and next,
// and a slide counter. It follows the full bar (ZVframe.VideoControls.VCL.h)
// except that progress is disabled only when the controller's attributes
// lack pbaProgressEnabled, and that it has no menu, repeat, volume slider,
// time text or warning line.
//
// Guarantees:
// - A row too narrow hides the position bar first (below 31 pixels), then
//   rewind and forward when previous no longer fits.
// - LockHide holds while the position bar is dragged and while the volume
//   popup is open; the preview pane does not hide the bar meanwhile.
// - Seeks end on release, when the buttons are disabled and on unbinding,
//   as on the full bar.
// - Main thread only.
#pragma once

#include <functional>

#include "HXframe.Base.VCL.h"
#include "ZV.PresentationsTypes.h"

namespace zv {

class ThxImageButton;
class ThxImagePanel;
class ThxImageTrackBar;
class ThxPanel;
class ThxPresentationWin;
class ThxShowController;
class ThxSpeedButton;
class ThxTransportBinding;

class TFrame_VideoControlsMini : public TFrame_Base {
 public:
  explicit TFrame_VideoControlsMini(ThxComponent* AOwner);
  ~TFrame_VideoControlsMini() override;

  ThxPresentationWin* PresentationWin() const;
  void SetPresentationWin(ThxPresentationWin* Value);
  ThxShowController* ShowController() const;
  ThxWinControl* FocusedControl() const { return FFocusedControl; }
  void SetFocusedControl(ThxWinControl* Value) { FFocusedControl = Value; }
  bool LockHide() const { return FLockHide; }
  // Focuses FocusedControl when it can take the focus, else the bar.
  void SetFocus();

  void Arrange();
  void UpdateState();
  void UpdateProgress();
  void FrameResize();

  void SeekButtonDown(bool Forward);
  void SeekButtonUp();
  void SeekDelayTimerTimer();
  bool SeekDelayPending() const;
  void PlayPauseClick();
  void ProgressMouseDown();
  void ProgressMouseUp();
  // The volume button's drop-down: the volume popup, modal.
  void VolumeDropDown();

  std::function<void()> OnPlayPauseClick;

  ThxPanel* Panel_Main;
  ThxPanel* Panel_Player;
  ThxPanel* Panel_Left;
  ThxImageButton* Button_PlayPause;
  ThxImageButton* Button_Rewind;
  ThxImageButton* Button_Forward;
  ThxImageTrackBar* Progress;
  ThxSpeedButton* Button_Volume;
  ThxImageButton* Button_Prev;
  ThxImageButton* Button_Next;
  ThxPanel* Panel_SlideInfo;
  ThxPanel* Panel_Message;

  // Narrower than this the position bar goes.
  static constexpr int kMinProgressWidth = 31;

 private:
  ThxTransportBinding* FBinding;
  ThxWinControl* FFocusedControl = nullptr;
  bool FLockHide = false;
  bool FDisableProgress = false;
  bool FArranging = false;
};

}  // namespace zv
