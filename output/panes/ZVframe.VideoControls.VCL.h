// The transport bar under a presentation view (the live output's preview
// and the resource preview pane): bound to one display control, it shows and
// drives the playback of that control's show controller - play and pause,
// rewind and forward with a chapter skip on a short press, the DVD menu,
// repeat, previous and next, mute and volume, a position bar with elapsed
// and total (or remaining) time, a slide counter and a warning line for live
// feeds and DVDs. Which of these it shows follows the playback attributes of
// the current presentation; a bar too narrow hides the less important
// buttons one by one. The unit also lays a preview panel and its bar out
// inside a host frame (LayoutPreviewAndControls).
//
// Guarantees:
// - An empty attribute set (none of the presentation's and none given as
//   initial) hides the bar: its height is 0.
// - The position bar stays within 0..100000 and the time never passes the
//   duration; an output rectangle with a side of 0 or less lays out as
//   640 x 480.
// - Releasing rewind or forward ends a seek the press started, also when
//   the controller stopped meanwhile; a stop that disables the buttons ends
//   it too (the buttons lose the mouse), and so does unbinding.
// - The volume popup sets the volume of the controller bound at the moment
//   of each change, none while unbound.
// - DVD calls go through the DVD information and player interfaces of the
//   current slide's DVD player (ZV.TransportDVD.h); a player without them is
//   no DVD player and the menu stays disabled.
// - Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "HXframe.Base.VCL.h"
#include "ZV.PresentationsTypes.h"

class QMenu;
class QAction;

namespace zv {

class ThxImageButton;
class ThxImagePanel;
class ThxImageTrackBar;
class ThxLabel;
class ThxPanel;
class ThxPresentationWin;
class ThxShowController;
class ThxSpeedButton;
class ThxToolBar;
class ThxTransportBinding;
struct ThxTransportDVD;

using ThxPlayBackAttributes = uint32_t;

class TFrame_VideoControls : public TFrame_Base {
 public:
  explicit TFrame_VideoControls(ThxComponent* AOwner);
  ~TFrame_VideoControls() override;
  void Loaded() override;

  ThxPresentationWin* PresentationWin() const;
  void SetPresentationWin(ThxPresentationWin* Value);
  ThxShowController* ShowController() const;
  bool FoldBack() const { return FFoldBack; }
  void SetFoldBack(bool Value);
  ThxPlayBackAttributes InitialPlayBackAttributes() const { return FInitialPlayBackAttributes; }
  void SetInitialPlayBackAttributes(ThxPlayBackAttributes Value) { FInitialPlayBackAttributes = Value; }
  ThxWinControl* FocusedControl() const { return FFocusedControl; }
  void SetFocusedControl(ThxWinControl* Value) { FFocusedControl = Value; }
  ThxPlayBackAttributes EffectiveAttributes() const;

  int MinWidth() const;
  int MinHeight() const;
  int SnapHeight() const;
  // Focuses FocusedControl when it can take the focus, else nothing.
  void SetFocus();

  // The arrangement (resize, after loading, type change without
  // OnTypeChange), the state, progress and message updates, the time text.
  void Arrange();
  void UpdateState();
  void UpdateProgress();
  void UpdateMessage();
  void UpdateTimePanel();
  // The frame's own resize handling (hosts call it after laying it out).
  void FrameResize();

  // The press, release and hold of rewind and forward, and their end when
  // the release will not come.
  void SeekButtonDown(bool Forward);
  void SeekButtonUp();
  void SeekDelayTimerTimer();
  bool SeekDelayPending() const;
  void PlayPauseClick();
  void PrevClick();
  void NextClick();
  void RepeatingClick();
  void VolumeButtonClick();
  void VolumeBarChange();
  void TimePanelClick();
  // The collapsed volume button's drop-down: the volume popup, modal.
  void VolumeDropDown();
  // Fills the DVD menu as it is about to pop up (public for probes).
  void PopupMenu_MenuPopup();
  // The menu's actions by tag (stream items) or item.
  void MenuItemClick(QAction* Item);
  // The same for a given DVD player: the menu's items for its disc's
  // flags and streams, and an item's action on it.
  void FillDVDMenu(const ThxTransportDVD& DVD);
  void DVDMenuAction(const ThxTransportDVD& DVD, QAction* Item);

  std::function<void()> OnTypeChange, OnUpdateTimePanel, OnPlayPauseClick;

  ThxToolBar* ToolBar_Controls;
  ThxPanel* Panel_Position;
  ThxImageTrackBar* Progress;
  ThxPanel* Panel_Time;
  ThxPanel* Panel_Buttons;
  ThxPanel* Panel_Left;
  ThxImageButton* ImageButtonPlayPause;
  ThxImageButton* ImageButtonRewind;
  ThxImageButton* ImageButtonForward;
  ThxImageButton* ImageButtonMenu;
  ThxPanel* Panel_SlideInfo;
  ThxSpeedButton* ImageButtonRepeating;
  ThxPanel* Panel_Volume;
  ThxSpeedButton* Button_Volume;
  ThxImageTrackBar* VolumeBar;
  ThxPanel* Panel_Right;
  ThxImageButton* ImageButtonPrev;
  ThxImageButton* ImageButtonNext;
  ThxPanel* Panel_Message;
  ThxImagePanel* ImagePanel_Exclamation;
  ThxPanel* Label_Message;
  std::unique_ptr<QMenu> PopupMenu_Menu;
  QAction *MItem_Title, *MItem_Root, *MItem_SubtitlesMain, *MItem_Subtitles, *MItem_AudioMain, *MItem_Audio,
      *MItem_Angle, *MItem_Chapter, *MItem_Resume;
  QMenu *SubtitlesMenu, *AudioMenu;

 private:
  ThxTransportBinding& Binding() const { return *FBinding; }
  void PlaceButtons();
  void CollapseVolume(bool Collapsed);
  bool ProgressDisabled();

  ThxTransportBinding* FBinding;
  ThxWinControl* FFocusedControl = nullptr;
  bool FFoldBack = false;
  ThxPlayBackAttributes FInitialPlayBackAttributes = 0;
  bool FDisableProgress = false;
  std::u16string FTimeRemaining;
  double FScaledPercent = 1;
  bool FArranging = false;
};

// Places PreviewPanel and the bar Controls (and TitleControl) inside Host
// for an output of OutputRect's size; Compact answers whether the bar went
// beside the preview.
void LayoutPreviewAndControls(bool& Compact, int ExtraWidth, ThxWinControl* Host, const TRect& OutputRect,
                              TFrame_VideoControls* Controls, ThxWinControl* PreviewPanel,
                              ThxControl* TitleControl);

// 640 x 480 for a rectangle with a side of 0 or less, else its size.
TRect UsableOutputRect(const TRect& OutputRect);

// The title above a compact bar: a hidden panel (Panel_Title) in Parent
// holding a label (Label_Title) that fills it.
void MakePreviewTitle(ThxComponent* Owner, ThxWinControl* Parent, ThxPanel*& Panel, ThxLabel*& Label);
// The smallest size a preview host (Frame) keeps: SnapHeight high, as wide
// as the output's aspect asks at that height, plus the bar's minimum width
// when the bar sits beside the picture; the frame's margins taken off when
// it aligns with them.
void PreviewMinimumSize(ThxControl* Frame, const TRect& OutputRect, int SnapHeight, bool SideBySide,
                        TFrame_VideoControls* Controls, int& MinWidth, int& MinHeight);

}  // namespace zv
