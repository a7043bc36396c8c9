/*
 * Builds a single row of playback controls and routes their presses to one FBinding, whose
 * callbacks come back as UpdateState, UpdateProgress and Arrange. Arrange turns the presentation's
 * attributes into visible controls and a frame height, then calls UpdateState, which refreshes
 * icons and enabling and ends in UpdateProgress. UpdateProgress goes back to UpdateState when the
 * stored FDisableProgress no longer matches the controller or the binding reports a move. Two
 * flags guard longer steps: FArranging keeps the resize that Arrange causes from starting it
 * again, and FLockHide spans a slider drag or an open volume popup.
 */
#include "ZVframe.VideoControlsMini.VCL.h"

#include <algorithm>
#include <memory>

#include "HX.WinUtils.VCL.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.ImageTrackBar.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "ZV.Presentations.h"
#include "ZV.ShowController.h"
#include "ZV.TransportBinding.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVframe.VolumePopup.VCL.h"

namespace zv {

namespace {

constexpr int kButton = 18;
// The 4 extra pixels are Panel_Player's padding of 2 above and 2 below an 18 pixel button, giving
// 22; change them together.
constexpr int kRowHeight = kButton + 4;
constexpr int kVolumeWidth = 34;

ThxPanel* MakePanel(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name, TAlign Align,
                    int Height) {
  auto* panel = MakeTransportControl<ThxPanel>(Owner, Parent, Name, Align, Parent->Width(), Height);
  panel->SetBevelOuter(bvNone);
  panel->SetParentColor(true);
  return panel;
}

ThxImageButton* MakeButton(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name,
                           const char16_t* Picture, TAlign Align) {
  auto* button = MakeTransportControl<ThxImageButton>(Owner, Parent, Name, Align, kButton, kButton);
  button->Pictures().Normal().SetImageCollectionName(u"svg_light");
  button->Pictures().Normal().SetImageName(Picture);
  button->SetTop(0);
  return button;
}

// Margins count in alignment only once AlignWithMargins is set, so both calls are needed; the
// zeros clear the other three sides.
void WithLeftMargin(ThxControl* Control, int Margin) {
  Control->Margins().SetBounds(Margin, 0, 0, 0);
  Control->SetAlignWithMargins(true);
}

}  // namespace

TFrame_VideoControlsMini::TFrame_VideoControlsMini(ThxComponent* AOwner) : TFrame_Base(AOwner) {
  SetName(u"Frame_VideoControlsMini");
  SetBounds(0, 0, 179, 46);
  SetColor(0x80000000u | 5);  // clWindow
  FBinding = new ThxTransportBinding(
      this, {[this] { UpdateState(); }, [this] { UpdateProgress(); }, [this] { Arrange(); }, nullptr});
  OnResize = [this](ThxControl*) { FrameResize(); };

  Panel_Main = MakePanel(this, this, u"Panel_Main", alTop, kRowHeight + 1);
  Panel_Main->SetParentColor(false);
  Panel_Main->SetColor(0x80000000u | 5);
  Panel_Main->Padding().SetBounds(0, 1, 0, 0);
  Panel_Player = MakePanel(this, Panel_Main, u"Panel_Player", alTop, kRowHeight);
  Panel_Player->Padding().SetBounds(0, 2, 4, 2);
  Button_Next = MakeButton(this, Panel_Player, u"Button_Next", u"next_normal", alRight);
  Button_Prev = MakeButton(this, Panel_Player, u"Button_Prev", u"previous_normal", alRight);
  // Both buttons align right, and the VCL orders such siblings by their Left; 0 puts this one to
  // the left of Button_Next.
  Button_Prev->SetLeft(0);
  WithLeftMargin(Button_Prev, 4);
  Panel_Left = MakePanel(this, Panel_Player, u"Panel_Left", alClient, kButton);
  // The children of Panel_Left are alNone because Arrange sets their Left itself; an alignment
  // here would compete with it.
  Button_PlayPause = MakeButton(this, Panel_Left, u"Button_PlayPause", u"play_normal", alNone);
  Button_PlayPause->SetCheckButton(true);
  WithLeftMargin(Button_PlayPause, 4);
  Button_Rewind = MakeButton(this, Panel_Left, u"Button_Rewind", u"rewind_normal", alNone);
  WithLeftMargin(Button_Rewind, 4);
  Button_Forward = MakeButton(this, Panel_Left, u"Button_Forward", u"forward_normal", alNone);
  Progress = MakeTransportControl<ThxImageTrackBar>(this, Panel_Left, u"Progress", alNone, 60, kButton);
  Progress->SetMin(0);
  Progress->SetMax(kTransportPositionMax);
  WithLeftMargin(Progress, 4);
  Button_Volume =
      MakeTransportControl<ThxSpeedButton>(this, Panel_Left, u"Button_Volume", alNone, kVolumeWidth, kButton);
  Button_Volume->SetStyle(bsDropDown);
  Button_Volume->Icon().SetImageCollectionName(u"svg_light");
  Button_Volume->Icon().SetImageName(u"volume100_off");
  WithLeftMargin(Button_Volume, 4);
  Panel_SlideInfo = MakePanel(this, Panel_Player, u"Panel_SlideInfo", alClient, kButton);
  TFont font = Panel_SlideInfo->Font();
  font.Name = u"Segoe UI Semibold";
  Panel_SlideInfo->SetFont(font);
  Panel_SlideInfo->SetCaption(u"Slide 1 of 2");
  Panel_SlideInfo->SetVisible(false);
  Panel_Message = MakePanel(this, Panel_Main, u"Panel_Message", alTop, 20);
  Panel_Message->SetCaption(u"Warning");
  Panel_Message->SetVisible(false);

  Button_PlayPause->OnClick = [this](ThxComponent*) { PlayPauseClick(); };
  // Presses go through the frame's own methods and not straight to the binding, so that
  // SeekButtonDown can test for a stop and move the focus first.
  FBinding->WireSeekButtons(
      Button_Rewind, Button_Forward, [this](bool Forward) { SeekButtonDown(Forward); },
      [this] { SeekButtonUp(); });
  Progress->OnMouseDown = [this](ThxControl*, TMouseButton, TShiftState, int, int) { ProgressMouseDown(); };
  Progress->OnChange = [this](ThxControl*) { FBinding->ProgressChange(Progress->Position()); };
  Progress->OnMouseUp = [this](ThxControl*, TMouseButton, TShiftState, int, int) { ProgressMouseUp(); };
  Button_Prev->OnClick = [this](ThxComponent*) { FBinding->Prev(); };
  Button_Next->OnClick = [this](ThxComponent*) { FBinding->Next(); };
  Button_Volume->OnClick = [this](ThxComponent*) {
    if (ThxShowController* controller = ShowController()) {
      controller->SetMute(!controller->Mute());
      UpdateState();
    }
  };
  Button_Volume->OnDropDown = [this](ThxComponent*) { VolumeDropDown(); };
  // Rewind, forward and the slider are left out: their press handlers call SetFocus themselves.
  for (ThxControl* c : {static_cast<ThxControl*>(Button_PlayPause), static_cast<ThxControl*>(Button_Prev),
                        static_cast<ThxControl*>(Button_Next), static_cast<ThxControl*>(Button_Volume)})
    c->OnMouseDown = [this](ThxControl*, TMouseButton, TShiftState, int, int) { SetFocus(); };
  Arrange();
}

TFrame_VideoControlsMini::~TFrame_VideoControlsMini() {
  // Marks the frame csDestroying before unbinding, so a progress callback raised by the unbinding
  // returns at the top of UpdateProgress.
  Destroying();
  FBinding->SetPresentationWin(nullptr);
}

ThxPresentationWin* TFrame_VideoControlsMini::PresentationWin() const { return FBinding->PresentationWin(); }
ThxShowController* TFrame_VideoControlsMini::ShowController() const { return FBinding->Controller(); }

void TFrame_VideoControlsMini::SetPresentationWin(ThxPresentationWin* Value) {
  if (Value == PresentationWin()) return;
  FBinding->SetPresentationWin(Value);
  Arrange();
}

void TFrame_VideoControlsMini::SetFocus() {
  if (FFocusedControl && FFocusedControl->CanFocus())
    FFocusedControl->SetFocus();
  else if (CanFocus())
    ThxWinControl::SetFocus();
}

void TFrame_VideoControlsMini::FrameResize() {
  // Arrange sets the frame's height, which raises OnResize and lands here while FArranging is
  // still true.
  if (!FArranging) Arrange();
}

void TFrame_VideoControlsMini::Arrange() {
  if (FArranging) return;
  ThxShowController* controller = ShowController();
  // Leaves before FArranging and the paint lock are taken, so the last layout and height stay. A
  // return added further down would have to undo both.
  if (!controller || !controller->GetCurrentPresentation()) return;
  FArranging = true;
  Panel_Main->LockPaint();
  // These attributes decide what is shown; UpdateState asks HotPlayBackAttributes for whether the
  // slider is enabled.
  const ThxPlayBackAttributes a = controller->PresentationPlayBackAttributes();
  Panel_Message->SetVisible(false);
  Button_PlayPause->SetVisible(a & pbaPlayPause);
  Progress->SetVisible(a & pbaProgress);
  Button_Volume->SetVisible(a & pbaAudio);
  Button_Rewind->SetVisible(a & (pbaSeeking | pbaChapters));
  Button_Forward->SetVisible(a & (pbaSeeking | pbaChapters));
  Button_Prev->SetVisible(a & pbaNextPrev);
  Button_Next->SetVisible(Button_Prev->Visible());
  Panel_Left->SetVisible(a & (pbaSeeking | pbaProgress | pbaChapters | pbaPlayPause | pbaAudio));
  // The counter gets the row only when nothing else wants it: with pbaNextPrev alone Panel_Left is
  // hidden and the counter shows, while adding pbaAudio brings Panel_Left back and hides it.
  Panel_SlideInfo->SetVisible(Button_Prev->Visible() && !Panel_Left->Visible());
  Panel_Player->SetVisible(Panel_Left->Visible() || Panel_SlideInfo->Visible());

  // Left to right; the position bar takes what the buttons leave.
  auto place = [this] {
    int fixed = 0;
    for (ThxControl* c : {static_cast<ThxControl*>(Button_PlayPause), static_cast<ThxControl*>(Button_Rewind),
                          static_cast<ThxControl*>(Button_Forward), static_cast<ThxControl*>(Button_Volume)})
      if (c->Visible()) fixed += ControlOuterWidth(c);
    // Reads Tag and not Visible, because the lines below overwrite Visible: a first pass that hid
    // the slider would otherwise keep the second from bringing it back.
    const bool wantProgress = Progress->Tag != 0;
    // With fixed at 100 and the slider's left margin of 4, a panel 135 wide leaves 31 and keeps
    // the slider; 134 leaves 30 and hides it.
    const int room = Panel_Left->Width() - fixed - Progress->Margins().Left();
    Progress->SetVisible(wantProgress && room >= kMinProgressWidth);
    if (Progress->Visible()) Progress->SetWidth(room);
    int x = 0;
    // The order of this list is the order on screen. Hidden controls are skipped without moving x,
    // so they leave no gap.
    for (ThxControl* c : {static_cast<ThxControl*>(Button_PlayPause), static_cast<ThxControl*>(Button_Rewind),
                          static_cast<ThxControl*>(Button_Forward), static_cast<ThxControl*>(Progress),
                          static_cast<ThxControl*>(Button_Volume)}) {
      if (!c->Visible()) continue;
      c->SetLeft(x);
      x = ControlOuterRight(c);
    }
  };
  // Tag remembers that the attributes want the position bar while it is
  // hidden for want of room.
  Progress->Tag = (a & pbaProgress) ? 1 : 0;
  place();
  // Checked after the first pass, when the positions are known. Hiding the two buttons frees room,
  // so a second pass closes the gap and may show the slider again: if fixed falls from 100 to 60
  // in a panel 99 wide, room goes from -5 to 35.
  if (AnyChildOverflowsParent(Panel_Left)) {
    Button_Rewind->SetVisible(false);
    Button_Forward->SetVisible(false);
    place();
  }
  // Padding of 1 plus the row of 22 makes 23; with no player row the frame collapses to 0.
  // Panel_Main then copies the frame's height.
  SetHeight(Panel_Player->Visible() ? Panel_Main->Padding().Top() + Panel_Player->Height() : 0);
  Panel_Main->SetHeight(Height());
  Panel_Main->UnLockPaint();
  FArranging = false;
  UpdateState();
}

void TFrame_VideoControlsMini::UpdateState() {
  ThxShowController* controller = ShowController();
  if (!controller) return;
  // Stored before UpdateProgress runs at the end, which compares against it; a stale value there
  // would send it straight back here.
  FDisableProgress = !(controller->HotPlayBackAttributes() & pbaProgressEnabled);
  FBinding->ApplyProgressState(Progress, FDisableProgress, Button_Rewind, Button_Forward);
  Button_Volume->Icon().SetImageName(controller->Mute() ? u"volume0_off" : u"volume100_off");
  // The check mark follows the controller and not the click, so a click that did not change the
  // play state is corrected here.
  Button_PlayPause->SelectedNoChange(controller->PlayState() == pbsPlaying);
  const ThxTransportBinding::TSlideState slides = FBinding->SlideState();
  Panel_SlideInfo->SetCaption(slides.Counter);
  Button_Prev->SetEnabled(slides.Prev);
  Button_Next->SetEnabled(slides.Next);
  UpdateProgress();
}

void TFrame_VideoControlsMini::UpdateProgress() {
  ThxShowController* controller = ShowController();
  // While the binding is InProgress the slider keeps its position, so playback does not pull it
  // from under the user; the state comparison below waits too.
  if (InState(csDestroying) || !controller || FBinding->InProgress()) return;
  Progress->SetPosition(TransportPositionOf(controller->Progress(), controller->Duration()));
  const bool disabled = !(controller->HotPlayBackAttributes() & pbaProgressEnabled);
  if (disabled != FDisableProgress || FBinding->StateMoved()) UpdateState();
}

void TFrame_VideoControlsMini::SeekButtonDown(bool Forward) {
  // A press while stopped neither seeks nor takes the focus. SeekButtonUp has no such test, so a
  // seek begun before the stop still gets its release.
  if (FBinding->Stopped()) return;
  SetFocus();
  FBinding->SeekButtonDown(Forward);
}

void TFrame_VideoControlsMini::SeekButtonUp() { FBinding->SeekButtonUp(); }
void TFrame_VideoControlsMini::SeekDelayTimerTimer() { FBinding->SeekDelayTimerTimer(); }
bool TFrame_VideoControlsMini::SeekDelayPending() const { return FBinding->SeekDelayPending(); }

void TFrame_VideoControlsMini::PlayPauseClick() {
  // Copied at each click, since the host may assign or replace OnPlayPauseClick at any time after
  // construction.
  FBinding->OnPlayPauseClick = OnPlayPauseClick;
  // Repaint draws at once, so the button shows its new look before PlayPause starts its work.
  Button_PlayPause->Repaint();
  FBinding->PlayPause();
}

void TFrame_VideoControlsMini::ProgressMouseDown() {
  SetFocus();
  // Set before the binding learns of the drag and cleared after it learns of the release, so the
  // lock covers the whole drag.
  FLockHide = true;
  FBinding->ProgressDown();
}

void TFrame_VideoControlsMini::ProgressMouseUp() {
  FBinding->ProgressUp();
  FLockHide = false;
}

void TFrame_VideoControlsMini::VolumeDropDown() {
  ThxShowController* controller = ShowController();
  if (!controller) return;
  FLockHide = true;
  auto popup = std::make_unique<TFrame_VolumePopup>(nullptr);
  // Looks the controller up at each change: the binding may move to another one, or to none, while
  // the popup is open.
  popup->OnVolumeChange = [this](ThxComponent*, int Volume) {
    if (ThxShowController* bound = ShowController()) bound->SetVolume(Volume);
  };
  popup->SetVolume(controller->Volume());
  // Returns once the popup has closed, so the frame can be destroyed and the lock dropped right
  // after it.
  PopupFrame(this, popup.get(), Button_Volume, false, false, pcaOnTop);
  SetFocus();
  popup.reset();
  FLockHide = false;
}

}  // namespace zv
