/*
 * Builds the transport bar and keeps it in step with the show controller behind FBinding. The
 * binding's callbacks lead to UpdateState, UpdateProgress, UpdateMessage or a new layout, while
 * clicks and slider moves go to the binding or the controller. Arrange picks the visible controls
 * from the effective attributes, then gives up controls in steps while the left group overflows.
 * UpdateState and UpdateProgress call each other and share FDisableProgress, the last disabled
 * state applied to the slider. FArranging keeps the resizes that Arrange causes from starting it
 * again.
 */
#include "ZVframe.VideoControls.VCL.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <algorithm>

#include "HX.Canvas.h"
#include "HX.Colors.h"
#include "HX.DPIHelper.VCL.h"
#include "HX.SysUtils.h"
#include "HX.WinUtils.VCL.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.ImagePanel.VCL.h"
#include "HXctrl.ImageTrackBar.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "HXctrl.ToolBar.VCL.h"
#include "ZV.Presentations.h"
#include "ZV.ShowController.h"
#include "ZV.SlideElementFeed.h"
#include "ZV.TransportBinding.h"
#include "ZV.TransportDVD.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVframe.VolumePopup.VCL.h"

namespace zv {

namespace {

// Design sizes at 96 dpi.
constexpr int kPositionHeight = 24;
// Panel_Buttons adds margins of 4 above and 4 below, which is the 8 added to this height in the
// constructor.
constexpr int kButtonsHeight = 35;
constexpr int kMessageHeight = 22;
constexpr int kVolumeButtonWidth = 28;
// Replaces button and bar together when the volume collapses: 28 + 55 = 83 becomes 36, which frees
// 47 for the left group.
constexpr int kVolumeDropDownWidth = 36;
constexpr int kVolumeBarWidth = 55;

ThxPanel* MakePanel(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name, TAlign Align, int Width,
                    int Height) {
  auto* panel = MakeTransportControl<ThxPanel>(Owner, Parent, Name, Align, Width, Height);
  panel->SetBevelOuter(bvNone);
  panel->SetParentColor(true);
  return panel;
}

// Picture is the stem of four image names: "play" gives play_disabled, play_down, play_normal and
// play_hover, which all have to exist in the collection.
void SetPictures(ThxImageButton* Button, const std::u16string& Picture) {
  auto set = [&](ThxPictureHelperTC& Helper, const char16_t* Suffix) {
    Helper.SetImageCollectionName(u"svg_light");
    Helper.SetImageName(Picture + Suffix);
  };
  set(Button->Pictures().Disabled(), u"_disabled");
  set(Button->Pictures().Down(), u"_down");
  set(Button->Pictures().Normal(), u"_normal");
  set(Button->Pictures().NormalOver(), u"_hover");
}

void SetIconName(ThxSpeedButton* Button, const char16_t* Name) {
  Button->Icon().SetImageCollectionName(u"svg_light");
  Button->Icon().SetImageName(Name);
}

// Measures on a one-pixel scratch image, as only the font matters, so no painted window is needed.
int TextWidthIn(const TFont& Font, const std::u16string& Text) {
  QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
  ThxCanvas canvas(scratch);
  canvas.Font = Font;
  return canvas.TextWidth(Text);
}

constexpr ThxPlayBackAttributes kLeftGroup = pbaSeeking | pbaChapters | pbaPlayPause | pbaMenu | pbaRepeating;
// MinHeight counts the button row by this mask, while Arrange shows the row when its left, right
// or volume panel is visible. Both have to cover the same attributes, or the bar's height will not
// match what it shows.
constexpr ThxPlayBackAttributes kButtonRow = kLeftGroup | pbaAudio | pbaNextPrev;

}  // namespace

// Moves the output to the origin and replaces an empty one by 640 by 480, so callers can divide by
// its width and height. An output from (100, 50) to (1124, 818) becomes 1024 by 768 at (0, 0).
TRect UsableOutputRect(const TRect& OutputRect) {
  if (OutputRect.Width() <= 0 || OutputRect.Height() <= 0) return TRect(0, 0, 640, 480);
  return TRect(0, 0, OutputRect.Width(), OutputRect.Height());
}

TFrame_VideoControls::TFrame_VideoControls(ThxComponent* AOwner) : TFrame_Base(AOwner) {
  SetName(u"Frame_VideoControls");
  SetBounds(0, 0, 400, kPositionHeight + kButtonsHeight + 8);
  // The four callbacks are, in order, for state, progress, a change of type and the message. A set
  // OnTypeChange takes the place of Arrange, so its handler has to see to the layout itself.
  FBinding = new ThxTransportBinding(this, {[this] { UpdateState(); }, [this] { UpdateProgress(); },
                                            [this] {
                                              if (OnTypeChange)
                                                OnTypeChange();
                                              else
                                                Arrange();
                                            },
                                            [this] { UpdateMessage(); }});
  OnResize = [this](ThxControl*) { FrameResize(); };

  ToolBar_Controls =
      MakeTransportControl<ThxToolBar>(this, this, u"ToolBar_Controls", alTop, Width(), Height());
  ToolBar_Controls->Padding().SetBounds(4, 0, 4, 0);

  Panel_Position = MakePanel(this, ToolBar_Controls, u"Panel_Position", alTop, Width(), kPositionHeight);
  Panel_Position->Padding().SetBounds(0, 6, 0, 1);
  Panel_Time = MakePanel(this, Panel_Position, u"Panel_Time", alRight, 80, kPositionHeight);
  Panel_Time->SetAlignment(taRightJustify);
  Panel_Time->SetCaption(u"00:00 / 00:00");
  Panel_Time->OnMouseUp = [this](ThxControl*, TMouseButton, TShiftState, int, int) { TimePanelClick(); };
  Progress = MakeTransportControl<ThxImageTrackBar>(this, Panel_Position, u"Progress", alClient, 200, 17);
  Progress->SetMin(0);
  Progress->SetMax(kTransportPositionMax);
  Progress->PictureSlider().Normal().SetImageCollectionName(u"svg_light");
  Progress->PictureSlider().Normal().SetImageName(u"playhead_off");
  Progress->PictureSlider().Down().SetImageCollectionName(u"svg_light");
  Progress->PictureSlider().Down().SetImageName(u"playhead_on");
  // A drag runs through the binding in three steps: down, changes, up. While the binding reports
  // it in progress, UpdateProgress leaves the slider where the user holds it.
  Progress->OnMouseDown = [this](ThxControl*, TMouseButton, TShiftState, int, int) {
    SetFocus();
    Binding().ProgressDown();
  };
  // The binding decides whether the change counts; only then is the time text refreshed.
  Progress->OnChange = [this](ThxControl*) {
    if (Binding().ProgressChange(Progress->Position())) UpdateTimePanel();
  };
  Progress->OnMouseUp = [this](ThxControl*, TMouseButton, TShiftState, int, int) { Binding().ProgressUp(); };

  Panel_Buttons = MakePanel(this, ToolBar_Controls, u"Panel_Buttons", alTop, Width(), kButtonsHeight);
  Panel_Buttons->SetTop(kPositionHeight);
  Panel_Buttons->Margins().SetBounds(0, 4, 0, 4);
  Panel_Buttons->SetAlignWithMargins(true);

  // The buttons inside are not aligned; PlaceButtons sets their left edges, which is why only
  // sizes and tops are given here.
  Panel_Left = MakePanel(this, Panel_Buttons, u"Panel_Left", alClient, 200, kButtonsHeight);
  ImageButtonPlayPause =
      MakeTransportControl<ThxImageButton>(this, Panel_Left, u"ImageButtonPlayPause", alNone, 35, 35);
  ImageButtonPlayPause->SetCheckButton(true);
  ImageButtonPlayPause->Margins().SetBounds(0, 0, 6, 0);
  ImageButtonPlayPause->SetAlignWithMargins(true);
  SetPictures(ImageButtonPlayPause, u"play");
  ImageButtonRewind =
      MakeTransportControl<ThxImageButton>(this, Panel_Left, u"ImageButtonRewind", alNone, 31, 25);
  SetPictures(ImageButtonRewind, u"rewind");
  ImageButtonForward =
      MakeTransportControl<ThxImageButton>(this, Panel_Left, u"ImageButtonForward", alNone, 31, 25);
  SetPictures(ImageButtonForward, u"forward");
  ImageButtonMenu =
      MakeTransportControl<ThxImageButton>(this, Panel_Left, u"ImageButtonMenu", alNone, 28, 25);
  ImageButtonMenu->Margins().SetBounds(6, 0, 0, 0);
  ImageButtonMenu->SetAlignWithMargins(true);
  SetPictures(ImageButtonMenu, u"dvdmenu");
  ImageButtonRepeating =
      MakeTransportControl<ThxSpeedButton>(this, Panel_Left, u"ImageButtonRepeating", alNone, 28, 25);
  SetIconName(ImageButtonRepeating, u"repeat_off");
  // Centres buttons 25 high in a row of 35: (35 - 25) / 2 = 5.
  for (ThxControl* b :
       {static_cast<ThxControl*>(ImageButtonRewind), static_cast<ThxControl*>(ImageButtonForward),
        static_cast<ThxControl*>(ImageButtonMenu), static_cast<ThxControl*>(ImageButtonRepeating)})
    b->SetTop(5);

  Panel_SlideInfo = MakePanel(this, Panel_Buttons, u"Panel_SlideInfo", alClient, 100, kButtonsHeight);
  Panel_SlideInfo->SetCaption(u"Slide 1 of 2");
  Panel_SlideInfo->SetVisible(false);

  Panel_Volume = MakePanel(this, Panel_Buttons, u"Panel_Volume", alRight,
                           kVolumeButtonWidth + kVolumeBarWidth, kButtonsHeight);
  Button_Volume = MakeTransportControl<ThxSpeedButton>(this, Panel_Volume, u"Button_Volume", alNone,
                                                       kVolumeButtonWidth, 25);
  Button_Volume->Tag = 36;
  Button_Volume->SetStyle(bsToolButton);
  Button_Volume->SetTop(5);
  SetIconName(Button_Volume, u"volume100_off");
  VolumeBar =
      MakeTransportControl<ThxImageTrackBar>(this, Panel_Volume, u"VolumeBar", alNone, kVolumeBarWidth, 25);
  VolumeBar->SetMin(0);
  VolumeBar->SetMax(100);
  VolumeBar->SetTop(5);
  VolumeBar->OnChange = [this](ThxControl*) { VolumeBarChange(); };

  Panel_Right = MakePanel(this, Panel_Buttons, u"Panel_Right", alRight, 62, kButtonsHeight);
  ImageButtonPrev =
      MakeTransportControl<ThxImageButton>(this, Panel_Right, u"ImageButtonPrev", alNone, 31, 25);
  SetPictures(ImageButtonPrev, u"previous");
  ImageButtonNext =
      MakeTransportControl<ThxImageButton>(this, Panel_Right, u"ImageButtonNext", alNone, 31, 25);
  SetPictures(ImageButtonNext, u"next");
  ImageButtonPrev->SetTop(5);
  ImageButtonNext->SetTop(5);

  Panel_Message = MakePanel(this, ToolBar_Controls, u"Panel_Message", alTop, Width(), kMessageHeight);
  // 24 + 35 + 8 = 67, the bottom of the button row with its margins, so the message row comes
  // after the other two top-aligned rows.
  Panel_Message->SetTop(kPositionHeight + kButtonsHeight + 8);
  Panel_Message->SetVisible(false);
  ImagePanel_Exclamation = MakeTransportControl<ThxImagePanel>(this, Panel_Message, u"ImagePanel_Exclamation",
                                                               alLeft, 20, kMessageHeight);
  ImagePanel_Exclamation->Pictures().Normal().SetImageCollectionName(u"svg_buttons_small");
  ImagePanel_Exclamation->Pictures().Normal().SetImageName(u"exclamation");
  Label_Message = MakePanel(this, Panel_Message, u"Label_Message", alClient, 200, kMessageHeight);
  Label_Message->SetAlignment(taLeftJustify);
  Label_Message->SetCaption(u"Warning");

  ImageButtonPlayPause->OnClick = [this](ThxComponent*) { PlayPauseClick(); };
  // Rewind and forward are pressed and held, so they are wired for down and up rather than for a
  // click.
  FBinding->WireSeekButtons(
      ImageButtonRewind, ImageButtonForward, [this](bool Forward) { SeekButtonDown(Forward); },
      [this] { SeekButtonUp(); });
  ImageButtonPrev->OnClick = [this](ThxComponent*) { PrevClick(); };
  ImageButtonNext->OnClick = [this](ThxComponent*) { NextClick(); };
  ImageButtonRepeating->OnClick = [this](ThxComponent*) { RepeatingClick(); };
  Button_Volume->OnClick = [this](ThxComponent*) { VolumeButtonClick(); };
  Button_Volume->OnDropDown = [this](ThxComponent*) { VolumeDropDown(); };
  // Rewind and forward are left out because SeekButtonDown passes the focus on itself.
  for (ThxControl* c :
       {static_cast<ThxControl*>(ImageButtonPlayPause), static_cast<ThxControl*>(ImageButtonMenu),
        static_cast<ThxControl*>(ImageButtonPrev), static_cast<ThxControl*>(ImageButtonNext),
        static_cast<ThxControl*>(ImageButtonRepeating), static_cast<ThxControl*>(Button_Volume)})
    c->OnMouseDown = [this](ThxControl*, TMouseButton, TShiftState, int, int) { SetFocus(); };

  PopupMenu_Menu = std::make_unique<QMenu>();
  MItem_Title = PopupMenu_Menu->addAction(QStringLiteral("Title Menu"));
  MItem_Root = PopupMenu_Menu->addAction(QStringLiteral("Root Menu"));
  SubtitlesMenu = PopupMenu_Menu->addMenu(QStringLiteral("Subtitles Menu"));
  MItem_SubtitlesMain = SubtitlesMenu->menuAction();
  // This item and the separator after it must stay the first two entries, here and in the audio
  // menu: ClearStreams deletes everything from index 2 on.
  MItem_Subtitles = SubtitlesMenu->addAction(QStringLiteral("Select Menu"));
  SubtitlesMenu->addSeparator();
  AudioMenu = PopupMenu_Menu->addMenu(QStringLiteral("Audio Menu"));
  MItem_AudioMain = AudioMenu->menuAction();
  MItem_Audio = AudioMenu->addAction(QStringLiteral("Select Menu"));
  AudioMenu->addSeparator();
  MItem_Angle = PopupMenu_Menu->addAction(QStringLiteral("Angle Menu"));
  MItem_Chapter = PopupMenu_Menu->addAction(QStringLiteral("Chapter Menu"));
  PopupMenu_Menu->addSeparator();
  MItem_Resume = PopupMenu_Menu->addAction(QStringLiteral("Resume"));
  // QMenu also emits triggered for actions chosen in its submenus, so this one connection serves
  // the stream items too, including those added later.
  QObject::connect(PopupMenu_Menu.get(), &QMenu::triggered, [this](QAction* Item) { MenuItemClick(Item); });
  ImageButtonMenu->OnClick = [this](ThxComponent*) {
    if (!FindTransportDVD(ShowController()).ValidPlayer()) return;
    // Refilled before it is shown, so flags and streams are those of this moment.
    PopupMenu_MenuPopup();
    const TPoint origin = ImageButtonMenu->ClientOrigin();
    PopupMenu_Menu->exec(QPoint(origin.X, origin.Y + ImageButtonMenu->Height()));
  };

  Arrange();
}

TFrame_VideoControls::~TFrame_VideoControls() {
  // The order matters: the destroying state makes UpdateProgress return early and the cleared
  // OnTypeChange keeps the host from being called, both before unbinding, which may still run
  // callbacks.
  Destroying();
  OnTypeChange = nullptr;
  FBinding->SetPresentationWin(nullptr);
}

void TFrame_VideoControls::Loaded() {
  TFrame_Base::Loaded();
  Arrange();
}

ThxPresentationWin* TFrame_VideoControls::PresentationWin() const { return FBinding->PresentationWin(); }
ThxShowController* TFrame_VideoControls::ShowController() const { return FBinding->Controller(); }

void TFrame_VideoControls::SetPresentationWin(ThxPresentationWin* Value) {
  if (Value == PresentationWin()) return;
  FBinding->SetPresentationWin(Value);
  // Another presentation window can bring other attributes, so the whole bar is arranged again and
  // not just refreshed.
  Arrange();
}

// Set, it lets the slider stay usable under pbaBlackOrLogo; see ProgressDisabled. The layout does
// not depend on it, so UpdateState is enough.
void TFrame_VideoControls::SetFoldBack(bool Value) {
  if (Value == FFoldBack) return;
  FFoldBack = Value;
  UpdateState();
}

ThxPlayBackAttributes TFrame_VideoControls::EffectiveAttributes() const {
  return FBinding->EffectiveAttributes(FInitialPlayBackAttributes);
}

// Counts the play button and the previous/next panel without asking whether they are shown, so the
// minimum does not depend on the attributes. The other buttons are left out because Arrange can
// drop them.
int TFrame_VideoControls::MinWidth() const {
  return ToolBar_Controls->Padding().Left() + ToolBar_Controls->Padding().Right() +
         ControlOuterWidth(ImageButtonPlayPause) + ControlOuterWidth(Panel_Right);
}

int TFrame_VideoControls::MinHeight() const {
  const ThxPlayBackAttributes a = EffectiveAttributes();
  // No attributes means no bar at all, even if a message is showing.
  if (!a) return 0;
  int h = 0;
  if (a & pbaProgress) h += ControlOuterHeight(Panel_Position);
  if (Panel_Message->Visible()) h += ControlOuterHeight(Panel_Message);
  if (a & kButtonRow) h += ControlOuterHeight(Panel_Buttons);
  return h;
}

// Unlike MinHeight this ignores attributes and the message row, so the choice between the compact
// and the normal layout does not flip when those change.
int TFrame_VideoControls::SnapHeight() const {
  return ControlOuterHeight(Panel_Position) + ControlOuterHeight(Panel_Buttons);
}

// Hands the focus to FFocusedControl instead of taking it; without one that can take it, the focus
// stays where it is.
void TFrame_VideoControls::SetFocus() {
  if (FFocusedControl && FFocusedControl->CanFocus()) FFocusedControl->SetFocus();
}

void TFrame_VideoControls::FrameResize() {
  // Arrange sets the frame's own height, which can land here again.
  if (!FArranging) Arrange();
}

// ---- Arrangement ---------------------------------------------------------------------

void TFrame_VideoControls::PlaceButtons() {
  int x = 0;
  for (ThxControl* c :
       {static_cast<ThxControl*>(ImageButtonPlayPause), static_cast<ThxControl*>(ImageButtonRewind),
        static_cast<ThxControl*>(ImageButtonForward), static_cast<ThxControl*>(ImageButtonMenu),
        static_cast<ThxControl*>(ImageButtonRepeating)}) {
    // Hidden buttons take no room, so the ones after them close up. Anything that changes
    // visibility or width has to call this method again.
    if (!c->Visible()) continue;
    c->SetLeft(x);
    x = ControlOuterRight(c);
  }
  ImageButtonPrev->SetLeft(0);
  ImageButtonNext->SetLeft(ImageButtonPrev->Width());
  Button_Volume->SetLeft(0);
  VolumeBar->SetLeft(Button_Volume->Width());
  // 83 with button and bar, 36 when collapsed, 0 when both are hidden, each at 96 dpi. The smaller
  // this panel, the more room the left group gets.
  Panel_Volume->SetWidth((Button_Volume->Visible() ? Button_Volume->Width() : 0) +
                         (VolumeBar->Visible() ? VolumeBar->Width() : 0));
  // With aligning held, the left edges set here only fix the order in which the panels are then
  // aligned. A volume panel 83 wide ends at 84 and Panel_Right starts at 85, so Panel_Right goes
  // outermost. EnableAlign does the real placing in one pass.
  Panel_Buttons->DisableAlign();
  Panel_Left->SetBounds(0, Panel_Left->Top(), 0, Panel_Left->Height());
  Panel_SlideInfo->SetBounds(0, Panel_SlideInfo->Top(), 0, Panel_SlideInfo->Height());
  Panel_Volume->SetLeft(1);
  Panel_Right->SetLeft(2 + Panel_Volume->Width());
  Panel_Buttons->EnableAlign();
}

void TFrame_VideoControls::CollapseVolume(bool Collapsed) {
  VolumeBar->SetVisible(!Collapsed);
  Button_Volume->SetStyle(Collapsed ? bsDropDown : bsToolButton);
  // Scaled from the design size each time instead of from the current width, so repeated calls do
  // not build up rounding: at 150 percent the button is 54 collapsed and 42 otherwise.
  Button_Volume->SetWidth(
      int(Round((Collapsed ? kVolumeDropDownWidth : kVolumeButtonWidth) * FScaledPercent)));
  PlaceButtons();
}

void TFrame_VideoControls::Arrange() {
  if (FArranging) return;
  FArranging = true;
  // Read on every pass, before any width is worked out, since the scale can differ from the last
  // time.
  FScaledPercent = GetControlScaledPercent(this);
  ToolBar_Controls->LockPaint();
  const ThxPlayBackAttributes a = EffectiveAttributes();
  if (!a) {
    // The frame is hidden here and gets height 0 further down, so its host sees no leftover strip.
    SetVisible(false);
  } else {
    ImageButtonMenu->SetVisible(a & pbaMenu);
    ImageButtonRepeating->SetVisible(a & pbaRepeating);
    ImageButtonRewind->SetVisible(a & (pbaSeeking | pbaChapters));
    ImageButtonForward->SetVisible(a & (pbaSeeking | pbaChapters));
    ImageButtonPlayPause->SetVisible(a & pbaPlayPause);
    Panel_Volume->SetVisible(a & pbaAudio);
    Button_Volume->SetVisible(a & pbaAudio);
    VolumeBar->SetVisible(a & pbaAudio);
    ImageButtonPrev->SetVisible(a & pbaNextPrev);
    ImageButtonNext->SetVisible(a & pbaNextPrev);
    Panel_Position->SetVisible(a & pbaProgress);
    // Keeps the position row first among the top-aligned rows after it has been hidden and shown
    // again.
    Panel_Position->SetTop(0);
    // Undoes a collapse left by an earlier pass, so that a bar which has grown wider gets its
    // controls back.
    if (Button_Volume->Visible()) {
      Button_Volume->SetWidth(int(Round(kVolumeButtonWidth * FScaledPercent)));
      Button_Volume->SetStyle(bsToolButton);
    }
    Panel_Left->SetVisible(a & kLeftGroup);
    Panel_Right->SetVisible(a & pbaNextPrev);
    // The slide counter fills the space of the left group, so it shows only with previous/next and
    // without that group.
    Panel_SlideInfo->SetVisible(Panel_Right->Visible() && !Panel_Left->Visible());
    Panel_Buttons->SetVisible(Panel_Left->Visible() || Panel_Right->Visible() || Panel_Volume->Visible());
    // The buttons need the bar's width to find what overflows.
    SetVisible(true);
    // At least 1 while measuring; the final height is set at the end.
    ToolBar_Controls->SetHeight(std::max(MinHeight(), 1));
    PlaceButtons();

    // Narrow: give up the least important controls first.
    if (a & pbaAudio) {
      Button_Volume->SetVisible(true);
      CollapseVolume(false);
    }
    // Measured anew before each step, so nothing more is given up once the rest fits. Each step
    // calls PlaceButtons, or the next test would see old positions. Without a left group there is
    // nothing to overflow and every step is skipped.
    auto overflows = [this] { return Panel_Left->Visible() && AnyChildOverflowsParent(Panel_Left); };
    if (overflows() && Button_Volume->Visible()) CollapseVolume(true);
    if (overflows()) ImageButtonRepeating->SetVisible(false), PlaceButtons();
    if (overflows()) {
      // Both seek buttons go together, as one without the other would be of little use.
      ImageButtonForward->SetVisible(false);
      ImageButtonRewind->SetVisible(false);
      PlaceButtons();
    }
    if (overflows()) ImageButtonMenu->SetVisible(false), PlaceButtons();
    if (overflows()) {
      // The bar was already hidden by the collapse; hiding the button too brings the volume panel
      // to width 0.
      Button_Volume->SetVisible(false);
      VolumeBar->SetVisible(false);
      PlaceButtons();
    }
    if (overflows()) ImageButtonPlayPause->SetVisible(false), PlaceButtons();
    // With the slide counter in place of the left group, the volume collapses if the counter's
    // text would not fit.
    if (!Panel_Left->Visible() && Panel_SlideInfo->Visible() && Button_Volume->Visible()) {
      int count = 0;
      if (ThxPresentation* p = FBinding->CurrentPresentation()) count = p->SlideCount();
      // The slide count is passed for both numbers, so that with 12 slides there is room for 12 of
      // 12 while slide 1 still shows. The layout then holds as the show moves on.
      const int needed = TextWidthIn(Panel_SlideInfo->Font(), SlideCounterText(count, count)) +
                         Panel_SlideInfo->Margins().Left() + Panel_SlideInfo->Margins().Right();
      if (Panel_SlideInfo->Width() < needed) CollapseVolume(true);
    }
    UpdateTimePanel();
  }
  // Taken after the steps above, from the rows now visible. The frame follows the toolbar's
  // height, and FArranging is still set to swallow the resize this causes.
  ToolBar_Controls->SetHeight(Visible() ? MinHeight() : 0);
  SetHeight(ToolBar_Controls->Height());
  ToolBar_Controls->UnLockPaint();
  FArranging = false;
  UpdateState();
}

// ---- State and progress ------------------------------------------------------------

bool TFrame_VideoControls::ProgressDisabled() {
  ThxShowController* controller = ShowController();
  if (!controller) return true;
  const ThxPlayBackAttributes hot = controller->HotPlayBackAttributes();
  // Two reasons to disable: the controller does not allow progress, or it reports pbaBlackOrLogo
  // and this is not a fold-back bar. Without a controller the slider is disabled as well.
  return !(hot & pbaProgressEnabled) || ((hot & pbaBlackOrLogo) && !FFoldBack);
}

void TFrame_VideoControls::UpdateState() {
  ThxShowController* controller = ShowController();
  if (!controller) return;
  // Remembered so that UpdateProgress can notice when the answer changes and run a full update.
  FDisableProgress = ProgressDisabled();
  FBinding->ApplyProgressState(Progress, FDisableProgress, ImageButtonRewind, ImageButtonForward);
  SetIconName(Button_Volume, controller->Mute() ? u"volume0_off" : u"volume100_off");
  SetIconName(ImageButtonRepeating, controller->Repeating() ? u"repeat_on" : u"repeat_off");
  ImageButtonPlayPause->SelectedNoChange(controller->PlayState() == pbsPlaying);
  // Clamped to the bar's range. The bar's change handler may run from this, and VolumeBarChange
  // then compares with the controller before writing.
  VolumeBar->SetPosition(std::clamp(controller->Volume(), 0, 100));
  const ThxTransportBinding::TSlideState slides = FBinding->SlideState();
  Panel_SlideInfo->SetCaption(slides.Counter);
  ImageButtonPrev->SetEnabled(slides.Prev);
  ImageButtonNext->SetEnabled(slides.Next);
  UpdateProgress();
}

void TFrame_VideoControls::UpdateProgress() {
  ThxShowController* controller = ShowController();
  // Callbacks can still arrive while the frame is being destroyed.
  if (InState(csDestroying) || !controller) return;
  if (!FBinding->InProgress()) {
    Progress->SetPosition(TransportPositionOf(controller->Progress(), controller->Duration()));
    // UpdateState ends by calling this method again, which then refreshes the time panel; hence
    // the return. The two would call each other without end if StateMoved still reported true
    // after an UpdateState.
    if (ProgressDisabled() != FDisableProgress || FBinding->StateMoved()) {
      UpdateState();
      return;
    }
  }
  UpdateTimePanel();
}

void TFrame_VideoControls::UpdateTimePanel() {
  ThxShowController* controller = ShowController();
  if (!controller) return;
  std::u16string text, widest;
  // Without the left group there is no time text: both strings stay blank and the panel shrinks to
  // match.
  if (Panel_Left->Visible()) {
    const int64_t total = std::max<int64_t>(controller->Duration(), 0) / kMediaSecond;
    // Progress is held between zero and the duration before the division, so the remaining time
    // cannot be negative. A negative duration counts as zero.
    const int64_t elapsed =
        std::clamp<int64_t>(controller->Progress(), 0, std::max<int64_t>(controller->Duration(), 0)) /
        kMediaSecond;
    // Taken from whole seconds, so the two times add up: a duration of 90.9 s and progress of 30.5
    // s give 90, 30 and 60.
    FTimeRemaining = FormatMediaTime(total - elapsed);
    text = FormatMediaTime(elapsed) +
           (Panel_Time->Tag == 0 ? u" / " + FormatMediaTime(total) : u" / -" + FTimeRemaining);
    // The longer of the two forms with the total in both places sets the width, so the panel keeps
    // its size as time passes or the display is switched.
    widest = FormatMediaTime(total) + u" / -" + FormatMediaTime(total);
  }
  Panel_Time->LockPaint();
  Panel_Time->SetCaption(text);
  Panel_Time->SetWidth(TextWidthIn(Panel_Time->Font(), widest));
  Panel_Time->UnLockPaint();
  Panel_Time->Invalidate();
  // Called last, so a handler finds FTimeRemaining up to date. While the left group is hidden it
  // keeps its earlier value.
  if (OnUpdateTimePanel) OnUpdateTimePanel();
}

void TFrame_VideoControls::UpdateMessage() {
  ThxShowController* controller = ShowController();
  if (!controller) return;
  std::u16string message;
  if (ThxPresentation* p = controller->GetCurrentPresentation()) {
    // Only a feed can have a message; for other presentations the text stays blank and the row is
    // hidden.
    if (p->PresentationType() == ptFeed) {
      if (auto* feed = dynamic_cast<ThxFeedResourceData*>(controller->GetResourceDataFromType(rtFeed))) {
        // A device in use is reported ahead of one not found, so at most one message shows.
        if (feed->DeviceInUse())
          message = u"Device is already in use!";
        else if (!feed->DeviceFound())
          message = u"Device not connected!";
      }
    }
  }
  Label_Message->SetCaption(message);
  // Set before the layout below, because MinHeight counts the row only while it is visible.
  Panel_Message->SetVisible(!message.empty());
  if (OnTypeChange)
    OnTypeChange();
  else
    Arrange();
}

// ---- Buttons -------------------------------------------------------------------------

void TFrame_VideoControls::SeekButtonDown(bool Forward) {
  // While stopped, a press does nothing, not even move the focus.
  if (FBinding->Stopped()) return;
  SetFocus();
  FBinding->SeekButtonDown(Forward);
}

void TFrame_VideoControls::SeekButtonUp() {
  // Asked before SeekButtonUp, which may end the pending delay.
  if (FBinding->SeekDelayPending()) Repaint();
  FBinding->SeekButtonUp();
}

void TFrame_VideoControls::SeekDelayTimerTimer() { FBinding->SeekDelayTimerTimer(); }
bool TFrame_VideoControls::SeekDelayPending() const { return FBinding->SeekDelayPending(); }

void TFrame_VideoControls::PlayPauseClick() {
  // Copied at each click, so a handler given to the frame at any time before it is the one used.
  FBinding->OnPlayPauseClick = OnPlayPauseClick;
  // Painted at once, so the button shows its new look before PlayPause does its work.
  ImageButtonPlayPause->Repaint();
  FBinding->PlayPause();
}

void TFrame_VideoControls::PrevClick() { FBinding->Prev(); }
void TFrame_VideoControls::NextClick() { FBinding->Next(); }

void TFrame_VideoControls::RepeatingClick() {
  if (ThxShowController* controller = ShowController()) {
    controller->SetRepeating(!controller->Repeating());
    // The icon is taken from what the controller now reports, not from the value just sent.
    UpdateState();
  }
}

void TFrame_VideoControls::VolumeButtonClick() {
  if (ThxShowController* controller = ShowController()) {
    controller->SetMute(!controller->Mute());
    UpdateState();
  }
}

void TFrame_VideoControls::VolumeBarChange() {
  ThxShowController* controller = ShowController();
  // Ignored while stopped. For volumes from 0 to 100 the comparison also stops the echo when
  // UpdateState moves the bar, as both values are then equal.
  if (controller && controller->PlayState() != pbsStopped && controller->Volume() != VolumeBar->Position())
    controller->SetVolume(VolumeBar->Position());
}

void TFrame_VideoControls::TimePanelClick() {
  // The panel's Tag holds the display mode: 0 shows the total time, 1 the remaining time with a
  // minus sign. Each click switches between them.
  Panel_Time->Tag = Panel_Time->Tag == 0 ? 1 : 0;
  UpdateTimePanel();
}

void TFrame_VideoControls::VolumeDropDown() {
  ThxShowController* controller = ShowController();
  if (!controller) return;
  // Made without an owner, as the unique_ptr frees it when this method returns; PopupFrame has to
  // be finished with it by then.
  auto popup = std::make_unique<TFrame_VolumePopup>(nullptr);
  // Set before the change handler is attached, so showing the current volume does not send it back
  // to the controller.
  popup->SetVolume(controller->Volume());
  // The display control may be made again while the popup waits: each
  // change goes to the controller bound at that moment.
  popup->OnVolumeChange = [this](ThxComponent*, int Volume) {
    if (ThxShowController* bound = ShowController()) bound->SetVolume(Volume);
  };
  PopupFrame(this, popup.get(), Button_Volume, false, false, pcaOnTop);
}

}  // namespace zv
