/*
 * Lets the user mark a clip on a DVD that plays in a preview and saves it as an item of the media
 * library. Showing the dialog posts a message that builds the preview; LoadPreview loads the
 * edited clip or makes a new one, and a tagged report leads on to PreviewPrepared. From then on
 * player events keep a ring of navigator states and the current segment, from which the mark
 * handlers take the clip's start. Marks live in the preview's resource data until Button_OKClick
 * copies them to the resource and writes it in one transaction.
 */
#include "ZVform.DVDEditor.VCL.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

#include "HX.Bitmap.h"
#include "HX.Bitmap.VCL.h"
#include "HX.Canvas.h"
#include "HX.DVDList.h"
#include "HX.MessageDlg.h"
#include "HX.Messages.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HX.ThemeColors.h"
#include "HX.VideoPlayerWrapper.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.DriveCombo.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.HMSFEdit.VCL.h"
#include "HXctrl.ImageTrackBar.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.SpinEdit.VCL.h"
#include "HXctrl.TrackBar.VCL.h"
#include "ZV.FileMgr.h"
#include "ZV.PaneRows.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ShowControllerPainting.h"
#include "ZV.SlideElementVideo.h"
#include "ZVctrl.FileSelector.VCL.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVframe.LivePreview.VCL.h"
#include "ZVframe.Memo.VCL.h"
#include "ZVframe.SelectDVDDrive.VCL.h"
#include "ZVframe.VideoControls.VCL.h"
#include "ZVform.VideoProperties.VCL.h"

namespace zv {

namespace {

// Media times count 10,000,000 units to the second, that is 100 ns each. One second is also the
// distance CheckClipPosition asks for between the marks, and the shortest segment ReflectState
// lets the user mark.
constexpr int64_t kOneSecond = 10000000;
constexpr int kRowHeight = 26;

// The 32-bit count wraps after about 49.7 days and can be 0 then, which is why LoadPreview, where
// 0 means that nothing is awaited, turns a 0 into 1.
uint32_t TickCountMs() {
  return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count());
}

}  // namespace

// NextIndex is the slot the next report will overwrite, so in a full ring it holds the oldest
// state. The result lies two slots further on, wrapped at the ring's size. That slot can still be
// empty early in a segment, which ChooseMarkInBookmark handles.
int MarkInBookmarkSlot(int NextIndex) { return (NextIndex + 2) % kDVDBookMarkRing; }

// ---- Construction -------------------------------------------------------------------

TForm_DVDEditor::TForm_DVDEditor(ThxComponent* AOwner, ThxPresentation* GlobalTheme, bool EditClip,
                                 ThxFileSelector* FileSelector, const TRect& OutputSize)
    : TForm_BaseTitleButtons(AOwner), FGlobalTheme(GlobalTheme), FFileSelector(FileSelector), FEditClip(EditClip) {
  SetName(u"Form_DVDEditor");
  Widget()->setWindowTitle(QStringLiteral("DVD Clip Editor"));
  SetBounds(0, 0, 1000, 580);
  // LibraryDB needs FFileSelector, which the initialiser list has already set. Without a library
  // the name stays empty and ApplyDriveSelection skips its lookup of disc names.
  if (ThxSQLDB* db = LibraryDB()) FDBFileName = db->DBFileName();
  if (OutputSize != FOutputSize) {
    FOutputSize = OutputSize;
    ThxRect fitted(0, 0, 720, 480);
    FitSizeAspect(fitted, 720, 480, OutputSize.Width(), OutputSize.Height(), false, 2);
    FBufferSize = TRect(0, 0, int(fitted.Width()), int(fitted.Height()));
  }
  BuildControls();
  // BuildControls must come first, as ReflectState uses its controls without null checks.
  ReflectState();
  Frame_SelectDVDDrive->Label_DiskStatus->SetCaption(u"Loading. Please wait...");
  FMsgHandle = ThxMsgHandler::CreateMsgHandle([this](const IhxMsgHandleMsgPtr& Msg) { MessageProc(Msg); });
  // FormCreate.
  if (FMsgHandle) GlobalDVDList().AddNotifyHandle(FMsgHandle);
  Frame_SelectDVDDrive->DriveCombo_DVD->OnChange = [this](ThxComponent*) { DriveComboChange(); };
  // The handler may run more than once, so FShownPosted lets one message through. Posting instead
  // of loading here puts ShownLoad after this handler has returned; the load can open message
  // boxes and prepare a player.
  OnShow = [this](ThxForm*) {
    LinkClick(0);
    if (FShownPosted) return;
    FShownPosted = true;
    PostMessage(Handle(), kMsgDVDEditorShown, 0, 0);
  };
  InitTheme();
}

// The notify handle goes first, so that no drive or preparation report reaches a form half torn
// down. The adapter in FPlayerHolder is dropped before the preview: its destructor takes its
// handlers, which lead back to this form, off the graph player. EndAll covers a load whose report
// has not come yet.
TForm_DVDEditor::~TForm_DVDEditor() {
  // FormDestroy.
  if (FMsgHandle) {
    // Asks for the list only if it exists, so that closing the dialog does not create one just to
    // leave it.
    if (ThxDVDListBase* list = GlobalDVDListIfMade()) list->RemoveNotifyHandle(FMsgHandle);
    ThxMsgHandler::RemoveHandle(FMsgHandle);
  }
  ClearBookmarks();
  FPlayerHolder.reset();
  FreeDialogPreview(Frame_LivePreview, FPresentationWin);
  FWaitCursor.EndAll();
}

// The order matters: a row needs its parent panel, and the closing LinkClick(0) needs the labels,
// the pages and the caret line.
void TForm_DVDEditor::BuildControls() {
  Label_Title->SetCaption(u"DVD Clip Editor");
  Label_SubTitle->SetCaption(u"Create and manage DVD clips for use in Zevarinthal");
  Button_Close = MakeDialogButton(this, Panel_Buttons, u"Button_Close", u"Cancel", 90, alRight);
  Button_Close->SetModalResult(mrCancel);
  Button_Close->SetCancel(true);
  Button_OK = MakeDialogButton(this, Panel_Buttons, u"Button_OK", u"OK", 90, alRight);
  Button_OK->SetDefault(true);
  // OK gets no modal result of its own: the dialog closes when Button_OKClick has saved, and stays
  // open when it refuses the input.
  Button_OK->OnClick = [this](ThxComponent*) {
    if (Button_OKClick()) SetModalResult(mrOk);
  };
  Button_SelectDrive = MakeDialogButton(this, Panel_Buttons, u"Button_SelectDrive", u"Select Drive", 110);
  Button_SelectDrive->OnClick = [this](ThxComponent*) {
    Frame_SelectDVDDrive->SetVisible(!Frame_SelectDVDDrive->Visible());
    if (Frame_SelectDVDDrive->Visible()) Frame_SelectDVDDrive->BringToFront();
  };

  Frame_LivePreview = MakeDialogPreviewFrame(this, Panel_Main);
  Panel_Options = MakeDialogChild<ThxPanel>(this, Panel_Main, alClient, 440, u"Panel_Options");
  Panel_Options->SetBevelOuter(bvNone);
  Frame_SelectDVDDrive = new TFrame_SelectDVDDrive(this);
  Frame_SelectDVDDrive->SetParent(Panel_Options);
  Frame_SelectDVDDrive->SetAlign(alBottom);
  Frame_SelectDVDDrive->SetVisible(false);

  Panel_OptionsSelector = MakeDialogRow(this, Panel_Options, u"Panel_OptionsSelector", 30);
  Label_Properties = MakeDialogCaption(this, Panel_OptionsSelector, u"Label_Properties", u"PROPERTIES", 100);
  Label_Filters = MakeDialogCaption(this, Panel_OptionsSelector, u"Label_Filters", u"FILTERS", 80);
  Label1 = MakeDialogCaption(this, Panel_OptionsSelector, u"Label1", u"INFO", 60);
  // The tag ties a label to its page: LinkClick(2) colours Label1 and shows Panel_Info. Tag 1 has
  // a label, hidden below, but no page.
  Label_Properties->Tag = 0;
  Label_Filters->Tag = 1;
  Label1->Tag = 2;
  Label_Filters->SetVisible(false);
  for (ThxLabel* label : {Label_Properties, Label_Filters, Label1}) {
    const int tag = int(label->Tag);
    label->OnMouseDown = [this, tag](ThxControl*, TMouseButton, TShiftState, int, int) { LinkClick(tag); };
  }
  CaretLine = MakeDialogChild<ThxPanel>(this, Panel_Options, alNone, 60, u"CaretLine");
  CaretLine->SetBounds(0, 30, 60, 2);
  Panel_Properties = MakeDialogChild<ThxPanel>(this, Panel_Options, alClient, 440, u"Panel_Properties");
  Panel_Info = MakeDialogChild<ThxPanel>(this, Panel_Options, alClient, 440, u"Panel_Info");
  Panel_Properties->Tag = 0;
  Panel_Info->Tag = 2;
  for (ThxPanel* page : {Panel_Properties, Panel_Info}) page->SetBevelOuter(bvNone);

  ThxPanel* titleRow = MakeDialogRow(this, Panel_Properties, u"Panel_ClipName", 64);
  PanelThumbnail = MakeDialogChild<ThxDialogPicturePanel>(this, titleRow, alRight, 86, u"PanelThumbnail");
  PanelThumbnail->SetColor(0);
  PanelThumbnail->OnDraw = [this](ThxCanvas& Canvas) { PaintThumbnail(Canvas); };
  PanelThumbnail->OnMouseDown = [this](ThxControl*, TMouseButton, TShiftState, int, int) { Image_ThumbnailClick(); };
  MakeDialogCaption(this, titleRow, u"Label_ClipName", u"Title", 60);
  Edit_ClipName = MakeDialogChild<ThxEdit>(this, titleRow, alClient, 200, u"Edit_ClipName");

  MakeDialogCaption(this, MakeDialogRow(this, Panel_Properties, u"Panel_ClipPropsHeader"), u"Label_ClipProps",
                    u"Clip Properties", 200);
  // Room for three rows of 26, 78 in all; the second and third rows are given the tops 26 and 52
  // so that they stack in this order.
  Panel_ClipPropsInner = MakeDialogRow(this, Panel_Properties, u"Panel_ClipPropsInner", 3 * kRowHeight);
  ThxPanel* startRow = MakeDialogRow(this, Panel_ClipPropsInner, u"Panel_StartPosition");
  Label_StartPosition = MakeDialogCaption(this, startRow, u"Label_StartPosition", u"Start Position");
  HMSFEdit_Start = MakeDialogChild<ThxHMSFEdit>(this, startRow, alLeft, 130, u"HMSFEdit_Start");
  SpeedButton_MarkIn = MakeDialogButton(this, startRow, u"SpeedButton_MarkIn", u"Mark In", 80);
  ThxPanel* endRow = MakeDialogRow(this, Panel_ClipPropsInner, u"Panel_EndPosition");
  endRow->SetTop(kRowHeight);
  Label_EndPosition = MakeDialogCaption(this, endRow, u"Label_EndPosition", u"End Position");
  HMSFEdit_End = MakeDialogChild<ThxHMSFEdit>(this, endRow, alLeft, 130, u"HMSFEdit_End");
  SpeedButton_MarkOut = MakeDialogButton(this, endRow, u"SpeedButton_MarkOut", u"Mark Out", 80);
  ThxPanel* resetRow = MakeDialogRow(this, Panel_ClipPropsInner, u"Panel_ClipButtons");
  resetRow->SetTop(2 * kRowHeight);
  SpeedButton_MarkSegment = MakeDialogButton(this, resetRow, u"SpeedButton_MarkSegment", u"Mark Entire Segment", 150);
  SpeedButton_Reset = MakeDialogButton(this, resetRow, u"SpeedButton_Reset", u"Reset", 80, alRight);
  SpeedButton_MarkIn->OnClick = [this](ThxComponent*) { SpeedButton_MarkInClick(); };
  SpeedButton_MarkOut->OnClick = [this](ThxComponent*) { SpeedButton_MarkOutClick(); };
  SpeedButton_MarkSegment->OnClick = [this](ThxComponent*) { SpeedButton_MarkSegmentClick(); };
  SpeedButton_Reset->OnClick = [this](ThxComponent*) { SpeedButton_ResetClick(); };
  for (ThxHMSFEdit* edit : {HMSFEdit_Start, HMSFEdit_End}) {
    // Captured by value, because the loop variable is gone when the handlers run; one set of
    // lambdas thus serves both edits.
    const bool start = edit == HMSFEdit_Start;
    edit->OnSpinChange = [this, start](ThxComponent*) { start ? StartEditCommit() : EndEditCommit(); };
    edit->OnKeyDown = [this, start](ThxWinControl*, uint16_t& Key, TShiftState) {
      // Enter (13) and the spin buttons commit the time. Leaving the edit without either puts the
      // last accepted time back, see StartEditExit.
      if (Key == 13) start ? StartEditCommit() : EndEditCommit();
    };
    edit->OnEnter = [this, start](ThxWinControl*) { start ? StartEditEnter() : EndEditEnter(); };
    edit->OnExit = [this, start](ThxWinControl*) { start ? StartEditExit() : EndEditExit(); };
  }

  MakeDialogCaption(this, MakeDialogRow(this, Panel_Properties, u"Panel_AudioHeader"), u"Label_AudioProps",
                    u"Audio Properties", 200);
  Panel_PlaybackOptionsInner = MakeDialogRow(this, Panel_Properties, u"Panel_PlaybackOptionsInner");
  MakeDialogCaption(this, Panel_PlaybackOptionsInner, u"Label_ForegroundVolume", u"Volume");
  TrackBar_Volume = MakeDialogChild<ThxTrackBar>(this, Panel_PlaybackOptionsInner, alLeft, 140, u"TrackBar_Volume");
  TrackBar_Volume->SetMax(100);
  TrackBar_Volume->SetPageSize(10);
  TrackBar_Volume->SetPositionNoChange(100);
  TrackBar_Volume->OnChange = [this](ThxControl*) { VolumeChange(TrackBar_Volume->Position(), false); };
  SpinEdit_Volume = MakeDialogChild<ThxSpinEdit>(this, Panel_PlaybackOptionsInner, alLeft, 56, u"SpinEdit_Volume");
  SpinEdit_Volume->SetMinValue(0);
  SpinEdit_Volume->SetMaxValue(100);
  SpinEdit_Volume->SetValueNoChange(100);
  SpinEdit_Volume->OnChange = [this](ThxComponent*) { VolumeChange(SpinEdit_Volume->Value(), true); };
  CheckBox_Mute = MakeDialogChild<ThxCheckBox>(this, Panel_PlaybackOptionsInner, alLeft, 70, u"CheckBox_Mute");
  CheckBox_Mute->SetCaption(u"Mute");
  CheckBox_Mute->OnClick = [this](ThxComponent*) { CheckBox_MuteClick(); };

  MakeDialogCaption(this, MakeDialogRow(this, Panel_Properties, u"Panel_AspectHeader"), u"Label_AspectHeader",
                    u"Aspect Ratio", 200);
  Panel_AspectRatioInner = MakeDialogRow(this, Panel_Properties, u"Panel_AspectRatioInner");
  MakeDialogCaption(this, Panel_AspectRatioInner, u"Label_Aspect", u"Aspect Ratio");
  ComboBox_Aspect = MakeDialogChild<ThxComboBox>(this, Panel_AspectRatioInner, alLeft, 140, u"ComboBox_Aspect");
  // The order has to match TAspectRatio: ComboBox_AspectChange casts the index to it and
  // FillFromResource casts back, so moving an item changes which ratio it picks.
  for (const char16_t* item : {u"Automatic", u"Maintain", u"Stretch", u"Zoom"}) ComboBox_Aspect->Items().Add(item);
  ComboBox_Aspect->SetItemIndex(0);
  ComboBox_Aspect->OnSelect = [this](ThxComboBox*) { ComboBox_AspectChange(); };

  // The info page; its author and copyright are not the item's.
  ThxPanel* infoTitle = MakeDialogRow(this, Panel_Info, u"Panel_InfoTitle");
  MakeDialogCaption(this, infoTitle, u"Label_InfoTitle", u"Title");
  Edit_InfoTitle = MakeDialogChild<ThxEdit>(this, infoTitle, alClient, 200, u"Edit_InfoTitle");
  ThxPanel* infoAuthor = MakeDialogRow(this, Panel_Info, u"Panel_InfoAuthor");
  MakeDialogCaption(this, infoAuthor, u"Label_InfoAuthor", u"Author");
  Edit_InfoAuthor = MakeDialogChild<ThxEdit>(this, infoAuthor, alClient, 200, u"Edit_InfoAuthor");
  ThxPanel* infoCopyright = MakeDialogRow(this, Panel_Info, u"Panel_InfoCopyright");
  MakeDialogCaption(this, infoCopyright, u"Label_InfoCopyright", u"Copyright");
  SpeedButton_Copyright = MakeDialogButton(this, infoCopyright, u"SpeedButton_Copyright", u"\u00A9", 28, alRight);
  SpeedButton_Copyright->SetEnabled(false);
  Edit_InfoCopyright = MakeDialogChild<ThxEdit>(this, infoCopyright, alClient, 200, u"Edit_InfoCopyright");
  ThxPanel* texts = MakeDialogRow(this, Panel_Info, u"Panel_Texts");
  Button_Description = MakeDialogButton(this, texts, u"Button_Description", u"Description", 110);
  Button_Tags = MakeDialogButton(this, texts, u"Button_Tags", u"Tags", 110);
  Button_Description->OnClick = [this](ThxComponent*) {
    // There is no resource before the first load or after a failed one. The text goes to the
    // resource at once, but reaches the library only when OK saves it.
    if (!FDVDResource) return;
    std::u16string text = FDVDResource->Description();
    TFrame_Memo::Popup(this, Button_Description, 6, text);
    FDVDResource->SetDescription(text);
  };
  Button_Tags->OnClick = [this](ThxComponent*) {
    if (!FDVDResource) return;
    std::u16string lines = TagsToLines(FDVDResource->Tags());
    TFrame_Memo::Popup(this, Button_Tags, 6, lines);
    FDVDResource->SetTags(LinesToTags(lines));
  };
  // The two title edits mirror each other. SetTextNoChange keeps the copy from raising the other
  // edit's OnChange, which would send the text back again. Button_OKClick reads Edit_ClipName.
  Edit_ClipName->OnChange = [this](ThxEdit*) { Edit_InfoTitle->SetTextNoChange(Edit_ClipName->Text()); };
  Edit_InfoTitle->OnChange = [this](ThxEdit*) { Edit_ClipName->SetTextNoChange(Edit_InfoTitle->Text()); };
  LinkClick(0);
}

void TForm_DVDEditor::InitTheme() {
  TForm_BaseTitleButtons::InitTheme();
  if (!Frame_LivePreview) return;
  // The result tells whether the lock was taken here, and only then is it released, which keeps
  // the calls paired; ReflectState does the same.
  const bool locked = Panel_Form->LockPaint();
  ThemeDialogPreview(Frame_LivePreview);
  if (locked) Panel_Form->UnLockPaint();
}

void TForm_DVDEditor::LinkClick(int Tag) {
  const TColor highlight = PaneThemeColor(&ThxThemeColorItem::Highlight, 0xEF9A52);
  const TColor text = PaneThemeColor(&ThxThemeColorItem::WindowText, 0x2A2A2A);
  for (ThxLabel* label : {Label_Properties, Label_Filters, Label1}) {
    TFont font = label->Font();
    font.Color = int(label->Tag) == Tag ? highlight : text;
    label->SetFont(font);
    if (int(label->Tag) == Tag) {
      // The caret is centred under the label: a label at 100 with a width of 80 has its centre at
      // 140, and a caret 60 wide then starts at 110.
      const int centre = label->Left() + label->Width() / 2;
      CaretLine->SetBounds(centre - CaretLine->Width() / 2, Panel_OptionsSelector->Height() - 2, CaretLine->Width(),
                           2);
      CaretLine->BringToFront();
    }
  }
  for (ThxPanel* page : {Panel_Properties, Panel_Info}) {
    page->SetVisible(int(page->Tag) == Tag);
    if (int(page->Tag) == Tag) page->BringToFront();
  }
}

// ---- Messages and loading ------------------------------------------------------------

void TForm_DVDEditor::WndProc(TMessage& Message) {
  if (Message.Msg == kMsgDVDEditorShown) {
    // The dialog's own message is consumed here and not passed on to the base form.
    ShownLoad();
    return;
  }
  TForm_BaseTitleButtons::WndProc(Message);
}

// Only the report that carries the awaited tag counts. When a reload has replaced the tag, a late
// report of the earlier load is dropped, because it would describe a player that ForgetPreview has
// let go.
void TForm_DVDEditor::MessageProc(const IhxMsgHandleMsgPtr& Msg) {
  if (Msg->GetMsg() == kMsgResourcePrepared) {
    // The model tells the tag in the last parameter.
    if (FPrepareNotifyFlag == 0 || uint32_t(Msg->GetlParam()) != FPrepareNotifyFlag) return;
    // Cleared before the work, so that a second report with the same tag, one from the model and
    // one posted by LoadPreview, finds 0 and is ignored.
    FPrepareNotifyFlag = 0;
    PreviewPrepared();
    FWaitCursor.End();
  } else if (Msg->GetMsg() == kMsgDVDListChanged) {
    DriveListChanged();
  }
}

// An existing preview window means that the load has been done. The window has to be made before
// LoadPreview, which gives up without its show controller. Muting and playing come last, when the
// controller has been given its slide.
void TForm_DVDEditor::ShownLoad() {
  if (FPresentationWin) return;
  ApplyDriveSelection();
  FPresentationWin = MakeDialogPreview(this, Frame_LivePreview, FOutputSize, kDVDClipPlayBackAttributes);
  FPresentationWin->SetShowMouse(true);
  LoadPreview();
  if (ThxPaintedShowController* controller = FPresentationWin->ShowController()) {
    controller->SetMute(true);
    controller->SetPlayState(pbsPlaying);
  }
}

// Null without a file selector or its data source, and the callers handle that: loading falls back
// to a new clip, saving throws.
ThxSQLDB* TForm_DVDEditor::LibraryDB() const {
  return FFileSelector && FFileSelector->DataSourceFiles() ? FFileSelector->DataSourceFiles()->DB() : nullptr;
}

// These are the properties of the preview's resource data, not those of FDVDResource. The marks
// change this copy, and Button_OKClick assigns it to the resource.
ThxDVDClipProps* TForm_DVDEditor::ClipProps() { return FDVDResourceData ? &FDVDResourceData->DVDClipProps() : nullptr; }

// Looks the player up anew at each call, since the wrapper's second player can come late or be
// exchanged; do not keep the pointer across steps that may change it. An empty OnPositionChanged
// marks a player not yet connected. The three handlers are set and cleared together, so testing
// one is enough.
IhxDVDEditorPlayer* TForm_DVDEditor::Player() {
  if (!FDVDResourceData) return nullptr;
  auto* wrapper = dynamic_cast<ThxVideoPlayerWrapper*>(&FDVDResourceData->Player());
  if (!wrapper) return nullptr;
  IhxDVDEditorPlayer* player = DVDEditorPlayerOf(*wrapper, FPlayerHolder);
  if (player && !player->OnPositionChanged) {
    player->OnPositionChanged = [this](IhxDVDEditorPlayer*) { PositionChanged(); };
    player->OnDVDUOPSChange = [this](IhxDVDEditorPlayer*, const ThxDVDUOPS& Value) { UOPSChanged(Value); };
    player->OnDomainChanged = [this](IhxDVDEditorPlayer*) { DomainChanged(); };
  }
  return player;
}

// Player() needs FDVDResourceData to find the handlers to clear, so that pointer is reset after
// the call. The other pointers refer to the presentation that the loaders clear next. Setting them
// to null also matters for the search there, which runs only while FDVDElement is null.
void TForm_DVDEditor::ForgetPreview() {
  if (IhxDVDEditorPlayer* player = Player()) {
    player->OnPositionChanged = nullptr;
    player->OnDVDUOPSChange = nullptr;
    player->OnDomainChanged = nullptr;
  }
  FPlayerHolder.reset();
  FSegmentPending = false;
  FPresentation = nullptr;
  FDVDElement = nullptr;
  FDVDResource = nullptr;
  FDVDResourceData = nullptr;
}

// Reached on the first show, after drive changes, and from itself when the clip's disc is not
// found. Once the cursor is raised, a return below either ends it or leaves it to the report that
// is awaited.
void TForm_DVDEditor::LoadPreview() {
  ThxPaintedShowController* controller = FPresentationWin ? FPresentationWin->ShowController() : nullptr;
  if (!controller) return;
  // One wait cursor for the preparation awaited: a reload before its report
  // replaces the awaited tag and keeps the cursor it raised.
  if (FPrepareNotifyFlag == 0) FWaitCursor.Start();
  Frame_SelectDVDDrive->Label_DiskStatus->SetCaption(u"Loading. Please wait...");
  ForgetPreview();
  if (FEditClip && LoadClipPresentation()) {
    // Kept apart because the resource may be replaced later: if the disc is missing or another
    // drive is chosen, NewClipPresentation gives the new clip this UID, and it is still saved
    // under the identity of the edited item.
    FUID = FDVDResource->UID();
    FLastDuration = FDVDResource->DVDClipProps().DVDClipSegDuration();
    FillFromResource();
    // An incompatible clip stays loaded with its title, volume and thumbnail. Switching FEditClip
    // off makes the steps below treat it as a new one: editing starts switched off and its disc is
    // not asked for.
    if (!IsBookmarkOSVerCompatible(FDVDResource->DVDClipProps().DVDClipBookMarkOSVer())) {
      ThxMessageDlg::hxMessageDlg(u"This DVD Clip is not compatible with this version of Windows and needs to be "
                                  u"recreated!",
                                  mtWarning, {mbOK}, 0, mrOk);
      FEditClip = false;
    }
  } else {
    FEditClip = false;
    NewClipPresentation();
    FAutoThumbnail = true;
    // -1 is below one second, so ReflectState keeps the mark buttons off until DomainChanged has
    // learned a segment's duration.
    FLastDuration = -1;
  }
  if (!FDVDResource) {
    FPrepareNotifyFlag = 0;
    FWaitCursor.End();
    return;
  }
  // Without its disc the edited clip is given up and the load starts over for a new clip.
  // FindClipDisc returns true when FEditClip is off, so this recursion goes one level deep.
  if (!FindClipDisc()) {
    FEditClip = false;
    LoadPreview();
    return;
  }
  ThxElementPainter* painter = FDVDElement->ForegroundPainter();
  painter->SetInteractivePreview(true);
  painter->UpdateResourceData();
  FDVDResourceData = dynamic_cast<ThxVideoResourceData*>(painter->ResourceData());
  // Called for its effect, which is to connect the events if a player exists already. It is
  // repeated after SetCurrentSlide for a second player that has appeared by then.
  Player();
  ThxSlide* slide = FPresentation->Slides(0);
  FPresentation->SetCurrentSlideNumLow(1);
  SetEditing(FEditClip);
  // The time serves as the tag of this load. With loads at 5000 and 5300 ms, a report tagged 5000
  // that arrives after the second load fails the comparison in MessageProc.
  FPrepareNotifyFlag = TickCountMs();
  if (FPrepareNotifyFlag == 0) FPrepareNotifyFlag = 1;
  const uint32_t tag = FPrepareNotifyFlag;
  // Handle and tag are set before Prepare, so that the report it leads to can carry them.
  FDVDResource->SetPrepareNotifyHandle(FMsgHandle);
  FDVDResource->SetPrepareNotifyFlag(tag);
  if (FDVDResourceData && !FDVDResourceData->Prepared()) FDVDResourceData->Prepare(false, FDVDElement, FDVDResource);
  controller->SetCurrentSlide(slide);
  Player();
  // Prepared here on the main thread, the report is ours to send; without a
  // message handler (tests of the steps) it is handled at once.
  if (FMsgHandle)
    ThxMsgHandler::PostMessage(FMsgHandle, kMsgResourcePrepared, 0, tag);
  else if (FPrepareNotifyFlag == tag) {
    FPrepareNotifyFlag = 0;
    PreviewPrepared();
    FWaitCursor.End();
  }
}

// Index 0 does not count as a clip. Like a missing library, a missing row or an exception from the
// loader, it makes the load fail, and LoadPreview then makes a new clip.
bool TForm_DVDEditor::LoadClipPresentation() {
  ThxPaintedShowController* controller = FPresentationWin->ShowController();
  controller->ClearPresentations();
  ThxSQLDB* db = LibraryDB();
  const int index = FFileSelector ? FFileSelector->ItemIndex() : 0;
  const int64_t rowID = index > 0 && FFileSelector->DataSource() ? FFileSelector->DataSource()->GetRowID(index) : 0;
  if (!db || rowID == 0) return false;
  ThxPresentation* presentation = nullptr;
  try {
    presentation = ThxPresentationsLoader::MediaToPresentation(&FileMgr(), &controller->PresentationList(), *db, rowID,
                                                               nullptr, nullptr, false, 0, FGlobalTheme, nullptr);
  } catch (const std::exception&) {
    presentation = nullptr;
  }
  ThxSlide* slide = presentation && presentation->SlideCount() > 0 ? presentation->Slides(0) : nullptr;
  // Takes the first DVD element of the first slide; the null test in the condition ends the search
  // at the first hit.
  for (int i = 0; slide && i < slide->ElementCount() && !FDVDElement; ++i)
    if (slide->Elements(i)->ElementType() == etDVD) FDVDElement = slide->Elements(i);
  if (FDVDElement && FDVDElement->ForegroundPainter())
    FDVDResource = dynamic_cast<ThxVideoResource*>(FDVDElement->ForegroundPainter()->Resource());
  if (!FDVDResource) {
    // The element has to be reset as well, because NewClipPresentation searches for its own only
    // while FDVDElement is null.
    FDVDElement = nullptr;
    controller->ClearPresentations();
    return false;
  }
  FPresentation = presentation;
  return true;
}

// Leaves FDVDResource null when the new presentation offers no DVD element with a video resource,
// which LoadPreview takes as a failed load.
void TForm_DVDEditor::NewClipPresentation() {
  ThxPaintedShowController* controller = FPresentationWin->ShowController();
  controller->ClearPresentations();
  controller->BeginUpdate();
  FPresentation = ThxPresentationsLoader::CreateNewPresentation(controller, ptDVD, FGlobalTheme, nullptr);
  controller->EndUpdate();
  ThxSlide* slide = FPresentation && FPresentation->SlideCount() > 0 ? FPresentation->Slides(0) : nullptr;
  for (int i = 0; slide && i < slide->ElementCount() && !FDVDElement; ++i)
    if (slide->Elements(i)->ElementType() == etDVD) FDVDElement = slide->Elements(i);
  if (FDVDElement && FDVDElement->ForegroundPainter())
    FDVDResource = dynamic_cast<ThxVideoResource*>(FDVDElement->ForegroundPainter()->Resource());
  if (!FDVDResource) return;
  std::u16string disc = GlobalDVDList().GetSerialNumber(Frame_SelectDVDDrive->DriveCombo_DVD->Drive());
  // "0" stands for a drive without a known disc: PreviewPrepared compares with it and asks for a
  // DVD instead of switching to the playing state.
  FDVDResource->DVDClipProps().SetDVDClipDiskUID(disc.empty() ? u"0" : disc);
  // FUID is filled once a clip has been loaded for editing in this dialog; the new clip then takes
  // over its identity. Otherwise it keeps the UID it was made with.
  FDVDResource->SetUID(FUID.empty() ? FDVDResource->UID() : FUID);
}

// The NoChange setters fill the controls without raising their handlers, which would write the
// values straight back. A resource without a poster frame leaves the current thumbnail in place.
void TForm_DVDEditor::FillFromResource() {
  Edit_ClipName->SetTextNoChange(FDVDResource->Title());
  Edit_InfoTitle->SetTextNoChange(FDVDResource->Title());
  CheckBox_Mute->SetCheckedNoChange(FDVDResource->Mute);
  TrackBar_Volume->SetPositionNoChange(FDVDResource->Volume);
  SpinEdit_Volume->SetValueNoChange(FDVDResource->Volume);
  ComboBox_Aspect->SetItemIndex(int(FDVDElement->ForegroundPainter()->AspectRatio()));
  auto poster = std::make_unique<ThxBitmap>();
  FDVDResource->GetDVDPosterFrame(*poster);
  if (!poster->IsEmpty()) FThumbnail = std::move(poster);
  PanelThumbnail->Invalidate();
}

// ---- Drives --------------------------------------------------------------------------

bool TForm_DVDEditor::FindClipDisc() {
  // A new clip takes whatever disc the chosen drive holds, so there is nothing to look for.
  if (!FEditClip) return true;
  const std::u16string uid = FDVDResource->DVDClipProps().DVDClipDiskUID();
  std::u16string drive = GlobalDVDList().GetDrive(uid);
  if (drive.empty() && AskInsertDisc() == 1) drive = GlobalDVDList().GetDrive(uid);
  if (drive.empty()) return false;
  ThxDriveCombo* combo = Frame_SelectDVDDrive->DriveCombo_DVD;
  // Drive names are compared without regard to case, so "d:" and "D:" are one drive, and during an
  // edit the selection is then left alone.
  if (FoldCase(combo->Drive()) != FoldCase(drive) || !FEditing) {
    combo->SetDrive(drive);
    ApplyDriveSelection();
  }
  return true;
}

int TForm_DVDEditor::AskInsertDisc() {
  const std::u16string text = u"Please insert the following DVD or press cancel to abort this edit.\r\n\r\n" +
                              FDVDResource->DVDClipProps().DVDClipDiskVolume();
  return int(ThxMessageDlg::hxMessageDlgEx(u"Insert DVD", text, mtWarning, {}, {{u"Cancel", mrCancel}}, 0, mrNone));
}

// The name the library knows for this disc wins over the drive's own name, which is used when
// there is no library, no serial number or no entry. Either way the text in Edit_DiscName is
// replaced, including one typed by the user.
void TForm_DVDEditor::ApplyDriveSelection() {
  ThxDriveCombo* combo = Frame_SelectDVDDrive->DriveCombo_DVD;
  const std::u16string drive = combo->Drive();
  const std::u16string disc = GlobalDVDList().GetSerialNumber(drive);
  std::u16string name;
  if (!FDBFileName.empty() && !disc.empty()) name = ThxPresentationsLoader::GetDVDDiskName(FDBFileName, disc);
  if (name.empty()) name = CleanDVDStreamName(combo->SelectedDriveName());
  Frame_SelectDVDDrive->Edit_DiscName->SetText(name);
  GlobalDVDList().SetLastDrive(drive);
}

// FEditClip goes off before the reload, since a disc picked by hand need not be the clip's.
// Otherwise LoadPreview would load the old clip again and FindClipDisc would set the combo back to
// that clip's drive.
void TForm_DVDEditor::DriveComboChange() {
  ApplyDriveSelection();
  FEditClip = false;
  LoadPreview();
}

// While the clip's disc is still listed, playback goes on untouched, so a change in another drive
// does not restart it. When nothing plays, a change leads to a reload, which is how a disc
// inserted after "Please insert a DVD" gets picked up.
void TForm_DVDEditor::DriveListChanged() {
  Frame_SelectDVDDrive->DriveCombo_DVD->Invalidate();
  if (!FDVDResource) return;
  if (FPlaying) {
    if (GlobalDVDList().IndexOfSerialNumber(FDVDResource->DVDClipProps().DVDClipDiskUID()) != -1) return;
    if (!FindClipDisc()) FEditClip = false;
  }
  LoadPreview();
}

// Second half of a load. ResetTimeEdits has to come first, as it zeroes both edits and sets their
// limit; the stored marks are filled in after it.
void TForm_DVDEditor::PreviewPrepared() {
  ResetTimeEdits();
  IhxDVDEditorPlayer* player = Player();
  ThxDVDClipProps* clip = ClipProps();
  // A result below 0 is a failed open; 0 and positive codes count as success.
  if (player && clip && player->LastResult() >= 0 && clip->DVDClipDiskUID() != u"0") {
    clip->SetDVDClipFPSFlag(player->DVDFPSFlag());
    HMSFEdit_Start->SetMediaTime(FDVDResourceData->Player().StartPos);
    HMSFEdit_End->SetMediaTime(FDVDResourceData->Player().EndPos);
    SetEditing(FEditClip);
    SetPlaying(true);
    // The ring is emptied before the stored state is restored, so that Mark In cannot pick a state
    // from before the restore. An empty stored state is not sent to the player.
    ClearBookmarks();
    if (!clip->DVDClipBookMark().empty()) RestoreBookmark(clip->DVDClipBookMark(), true);
  } else {
    Frame_SelectDVDDrive->Label_DiskStatus->SetCaption(
        player && player->LastResult() == kDVDDecoderNotEnough ? u"Unable to locate a valid DVD Decoder!"
                                                                : u"Please insert a DVD");
    SetEditing(false);
    SetPlaying(false);
  }
  UpdateTrackBarMarks();
}

// ---- States --------------------------------------------------------------------------

void TForm_DVDEditor::ReflectState() {
  // The flag turns a nested call, for instance from an event raised by the changes below, into a
  // no-op.
  if (FInReflectState) return;
  FInReflectState = true;
  const bool locked = Panel_Options->LockPaint();
  for (ThxWinControl* panel : std::initializer_list<ThxWinControl*>{Panel_ClipPropsInner, Panel_PlaybackOptionsInner,
                                                                    PanelThumbnail, Panel_AspectRatioInner})
    EnableDialogTree(panel, FPlaying);
  // The loop above has enabled everything in the panels, and this narrows it again. Mark In and
  // Mark Entire Segment need only a long enough segment, as they can begin an edit; Mark Out and
  // the time edits also need an edit under way, and Reset needs just that.
  if (FPlaying) {
    const bool long_enough = FLastDuration >= kOneSecond;
    HMSFEdit_Start->SetEnabled(long_enough && FEditing);
    HMSFEdit_End->SetEnabled(long_enough && FEditing);
    SpeedButton_MarkIn->SetEnabled(long_enough);
    SpeedButton_MarkOut->SetEnabled(long_enough && FEditing);
    SpeedButton_MarkSegment->SetEnabled(long_enough);
    SpeedButton_Reset->SetEnabled(FEditing);
    // Playing from a time is forbidden: the start cannot be typed.
    const bool readOnly = TestDVDUOPFlag(FLastUOPS, 5) && TestDVDUOPFlag(FLastUOPS, 0);
    for (int i = 0; i < 4; ++i)
      if (ThxTimeFieldEdit* field = HMSFEdit_Start->Field(i)) field->SetReadOnly(readOnly);
  }
  Label_StartPosition->SetEnabled(HMSFEdit_Start->Enabled());
  Label_EndPosition->SetEnabled(HMSFEdit_End->Enabled());
  if (locked) Panel_Options->UnLockPaint();
  FInReflectState = false;
}

// The flag is mirrored in the clip's loop setting, so both change together. The controls are not
// refreshed here; the mark and reset handlers call ReflectState when all their values are set.
void TForm_DVDEditor::SetEditing(bool Value) {
  FEditing = Value;
  if (ThxDVDClipProps* clip = ClipProps()) clip->SetDVDLoopSegment(Value);
}

void TForm_DVDEditor::SetPlaying(bool Value) {
  // An unchanged state returns early, so ReflectState runs from here just on a real change.
  if (Value == FPlaying) return;
  FPlaying = Value;
  ReflectState();
  Frame_SelectDVDDrive->Panel_DiskName->SetVisible(Value);
}

void TForm_DVDEditor::UOPSChanged(const ThxDVDUOPS& Value) {
  // Stored because ReflectState reads the operations at later passes too, not just when they
  // change.
  FLastUOPS = Value;
  ReflectState();
}

// ---- Marks ---------------------------------------------------------------------------

void TForm_DVDEditor::SetResourceStart(int64_t Value) {
  // Before a load there is nothing to mark. A wrapper takes the value through its setter, while
  // another kind of player has its field set directly; SetResourceEnd works the same way.
  if (!FDVDResourceData) return;
  if (auto* wrapper = dynamic_cast<ThxVideoPlayerWrapper*>(&FDVDResourceData->Player()))
    wrapper->SetStartPos(Value);
  else
    FDVDResourceData->Player().StartPos = Value;
}

void TForm_DVDEditor::SetResourceEnd(int64_t Value) {
  if (!FDVDResourceData) return;
  if (auto* wrapper = dynamic_cast<ThxVideoPlayerWrapper*>(&FDVDResourceData->Player()))
    wrapper->SetEndPos(Value);
  else
    FDVDResourceData->Player().EndPos = Value;
}

// The edits need a whole frame rate: 29.97 is rounded to 30, and a rate of 0 falls back to 25.
// MaxMediaTime becomes the player's duration, or 0 without a player, and the mark handlers use it
// as the segment's end.
void TForm_DVDEditor::ResetTimeEdits() {
  IhxDVDEditorPlayer* player = Player();
  const int fps = int(std::lround(DVDFPSFlagToFrameRate(player ? player->DVDFPSFlag() : 0)));
  const int64_t duration = player ? player->Duration() : 0;
  for (ThxHMSFEdit* edit : {HMSFEdit_Start, HMSFEdit_End}) {
    edit->SetFPS(fps > 0 ? fps : 25);
    edit->SetMediaTime(0);
    edit->SetMaxMediaTime(duration);
  }
  UpdateTrackBarMarks();
}

bool TForm_DVDEditor::CheckClipPosition(bool IsStart, int64_t T) {
  IhxDVDEditorPlayer* player = Player();
  if (!player) return false;
  const int64_t S = HMSFEdit_Start->MediaTime(), E = HMSFEdit_End->MediaTime();
  if (!IsStart) return T - kOneSecond >= S;
  const int64_t D = player->Duration();
  // Skipped for durations under one second, for which it would refuse even a start at 0.
  if (D >= kOneSecond && T + kOneSecond >= D) return false;
  if (E < T + kOneSecond) {
    HMSFEdit_End->SetMediaTime(HMSFEdit_End->MaxMediaTime());
    SetResourceEnd(HMSFEdit_End->MediaTime());
  }
  return true;
}

// The time comes from the disc's time code, not from Position(); without a location it counts as a
// zeroed time code. An edit under way keeps its end unless CheckClipPosition moved it, while the
// first Mark In takes the rest of the segment.
void TForm_DVDEditor::SpeedButton_MarkInClick() {
  IhxDVDEditorPlayer* player = Player();
  if (!player) return;
  ThxDVDPlaybackLocation2 location;
  if (!player->DVDGetLocation(location)) location = {};
  const int64_t T = DVDTimeCodeToTime(location.TimeCode, location.TimeCodeFlags);
  if (!CheckClipPosition(true, T)) return;
  HMSFEdit_Start->SetMediaTime(T);
  // The time is read back from the edit, so that the player and the control hold the same value.
  SetResourceStart(HMSFEdit_Start->MediaTime());
  StoreClipStart();
  if (!FEditing) {
    HMSFEdit_End->SetMediaTime(HMSFEdit_End->MaxMediaTime());
    SetResourceEnd(HMSFEdit_End->MediaTime());
  }
  SetEditing(true);
  UpdateTrackBarMarks();
  ReflectState();
}

// The check compares with the time in HMSFEdit_Start, so it runs before anything is changed. If no
// edit is under way, the clip's start becomes the beginning of the segment.
void TForm_DVDEditor::SpeedButton_MarkOutClick() {
  IhxDVDEditorPlayer* player = Player();
  if (!player) return;
  const int64_t T = player->Position();
  if (!CheckClipPosition(false, T)) return;
  HMSFEdit_End->SetMediaTime(T);
  SetResourceEnd(HMSFEdit_End->MediaTime());
  if (!FEditing) MarkFromSegmentStart();
  SetEditing(true);
  UpdateTrackBarMarks();
  ReflectState();
}

// The order counts: StoreClipStart records a state and may take the thumbnail, then
// MarkFromSegmentStart replaces that state with the one of the segment's beginning. The other way
// round the clip would keep the state chosen from the ring.
void TForm_DVDEditor::SpeedButton_MarkSegmentClick() {
  if (!Player()) return;
  StoreClipStart();
  MarkFromSegmentStart();
  HMSFEdit_End->SetMediaTime(HMSFEdit_End->MaxMediaTime());
  SetResourceEnd(HMSFEdit_End->MediaTime());
  SetEditing(true);
  UpdateTrackBarMarks();
  ReflectState();
}

void TForm_DVDEditor::SpeedButton_ResetClick() {
  if (!FEditing) return;
  SetEditing(false);
  ResetTimeEdits();
  ReflectState();
}

// An empty slot usually means that few reports have come since the ring was cleared. Slot 0 then
// holds the first state since, which after DomainChanged is the segment's beginning. The result is
// null while the ring is empty, as right after ClearBookmarks.
std::shared_ptr<std::vector<uint8_t>> TForm_DVDEditor::ChooseMarkInBookmark() {
  const auto& slot = FLastBookMark[size_t(MarkInBookmarkSlot(FLastBookMarkIndex))];
  return slot ? slot : FLastBookMark[0];
}

// A state from the ring is preferred, and the player is asked for its current one only when the
// ring has none. If neither gives one, an empty state is stored, which PreviewPrepared takes as
// nothing to restore.
void TForm_DVDEditor::StoreClipStart() {
  IhxDVDEditorPlayer* player = Player();
  ThxDVDClipProps* clip = ClipProps();
  if (!player || !clip) return;
  std::shared_ptr<std::vector<uint8_t>> bookmark = ChooseMarkInBookmark();
  if (!bookmark) bookmark = player->GetDVDBookMark();
  clip->SetDVDClipBookMark(bookmark ? *bookmark : std::vector<uint8_t>{});
  StoreClipStreams();
  if (FAutoThumbnail) GrabThumbnail();
}

void TForm_DVDEditor::StoreClipStreams() {
  IhxDVDEditorPlayer* player = Player();
  ThxDVDClipProps* clip = ClipProps();
  if (!player || !clip) return;
  clip->SetDVDClipTitle(int32_t(player->DVDTitle()));
  clip->SetDVDClipChapter(int32_t(player->DVDChapter()));
  clip->SetDVDClipAngle(player->DVDAngle());
  clip->SetDVDClipAudio(player->DVDAudio());
  clip->SetDVDClipSubPicture(player->DVDSubPicture());
  clip->SetDVDClipFPSFlag(player->DVDFPSFlag());
  // Saved along with the navigator state, because LoadPreview checks this version when the clip is
  // opened again.
  clip->SetDVDClipBookMarkOSVer(WindowsVersionNumber());
}

// Uses the time and state that DomainChanged saved for the current segment, so no seek is needed.
// The title, chapter and streams stored with them are those playing at the moment of the call.
void TForm_DVDEditor::MarkFromSegmentStart() {
  ThxDVDClipProps* clip = ClipProps();
  if (!clip) return;
  HMSFEdit_Start->SetMediaTime(clip->DVDClipSegStartPos());
  SetResourceStart(HMSFEdit_Start->MediaTime());
  clip->SetDVDClipBookMark(clip->DVDClipSegBookMark());
  StoreClipStreams();
}

// Without resource data both marks stay 0, and equal marks mean that no selection is drawn.
// ClipProgressSelection brings the media times to the scale of the progress bar, whose maximum it
// is given.
void TForm_DVDEditor::UpdateTrackBarMarks() {
  TFrame_VideoControls* bar = Frame_LivePreview ? Frame_LivePreview->Frame_VideoControls : nullptr;
  if (!bar || !bar->Progress) return;
  int start = 0, end = 0;
  if (FDVDResourceData)
    ClipProgressSelection(FDVDResourceData->Player().StartPos, FDVDResourceData->Player().EndPos,
                         FDVDResourceData->GetDuration(), bar->Progress->Max(), start, end);
  bar->Progress->SetDrawSelection(start != end);
  bar->Progress->SetEndPos(end);
  bar->Progress->SetStartPos(start);
}

// ---- Time edits ----------------------------------------------------------------------

void TForm_DVDEditor::StartEditEnter() { FSavClipStart = HMSFEdit_Start->MediaTime(); }
// Leaving the edit puts back the last accepted time: the one found on entry, or that of a commit
// since, as SeekToStart updates it. With 5 s on entry, typing 8 s and moving on without a commit
// gives 5 s again.
void TForm_DVDEditor::StartEditExit() { HMSFEdit_Start->SetMediaTime(FSavClipStart); }
void TForm_DVDEditor::EndEditEnter() { FSavClipEnd = HMSFEdit_End->MediaTime(); }
void TForm_DVDEditor::EndEditExit() { HMSFEdit_End->SetMediaTime(FSavClipEnd); }

bool TForm_DVDEditor::StartEditCommit() {
  const int64_t T = HMSFEdit_Start->MediaTime();
  // The order in the condition matters: the seek replaces the clip's stored state, so it is tried
  // only for a time that passed the check. If either fails, the old time returns, selected for
  // retyping.
  if (CheckClipPosition(true, T) && SeekToStart()) {
    SetResourceStart(T);
    UpdateTrackBarMarks();
    return true;
  }
  HMSFEdit_Start->SetMediaTime(FSavClipStart);
  HMSFEdit_Start->SelectAll();
  return false;
}

bool TForm_DVDEditor::EndEditCommit() {
  const int64_t T = HMSFEdit_End->MediaTime();
  if (CheckClipPosition(false, T)) {
    AcceptEndEdit();
    SetResourceEnd(T);
    UpdateTrackBarMarks();
    return true;
  }
  HMSFEdit_End->SetMediaTime(FSavClipEnd);
  HMSFEdit_End->SelectAll();
  return false;
}

// The ring is cleared after the seek, so that StoreClipStart asks the player for its state at the
// new place; a state left in the ring would date from before the seek. FSavClipStart moves along
// so that StartEditExit keeps the new time.
bool TForm_DVDEditor::SeekToStart() {
  if (!TrySeek(HMSFEdit_Start->MediaTime())) return false;
  FSavClipStart = HMSFEdit_Start->MediaTime();
  ClearBookmarks();
  StoreClipStart();
  if (ThxDVDClipProps* clip = ClipProps()) RestoreBookmark(clip->DVDClipBookMark(), true);
  return true;
}

void TForm_DVDEditor::AcceptEndEdit() {
  // Unlike in SeekToStart, the seek's result is not used: the end is a plain time without a
  // navigator state, and it is kept even if the player refuses to go there.
  TrySeek(HMSFEdit_End->MediaTime());
  FSavClipEnd = HMSFEdit_End->MediaTime();
}

bool TForm_DVDEditor::TrySeek(int64_t T) {
  IhxDVDEditorPlayer* player = Player();
  if (!player) return false;
  ThxPaintedShowController* controller = FPresentationWin ? FPresentationWin->ShowController() : nullptr;
  if (controller) controller->StartAnimation();
  const int32_t result = player->TrySetPosition(T);
  if (controller) controller->StopAnimation();
  // Only 0 counts as done. Positive codes, which PreviewPrepared accepts as a successful open,
  // count as a failure here.
  return result == 0;
}

int32_t TForm_DVDEditor::RestoreBookmark(const std::vector<uint8_t>& Stream, bool SetClipProps) {
  IhxDVDEditorPlayer* player = Player();
  // -1 stands for a missing player; otherwise the caller gets the player's own code.
  if (!player) return -1;
  ThxPaintedShowController* controller = FPresentationWin ? FPresentationWin->ShowController() : nullptr;
  if (controller) controller->StartAnimation();
  const int32_t result = player->SetDVDBookMark(Stream, SetClipProps);
  if (controller) controller->StopAnimation();
  return result;
}

// ---- Navigator states ----------------------------------------------------------------

void TForm_DVDEditor::PositionChanged() {
  IhxDVDEditorPlayer* player = Player();
  // Reports during a seek are skipped, so that states from along the way do not enter the ring.
  if (!player || !player->ValidPlayer() || player->InSeek()) return;
  // DomainChanged could not get a state earlier. This report tries again instead of storing one,
  // since the segment's beginning has to land in slot 0 first.
  if (FSegmentPending) {
    DomainChanged();
    return;
  }
  // A null is stored when the player can give no state, and ChooseMarkInBookmark falls back to
  // slot 0 if it meets one. After the last slot the index returns to 0 and old states are
  // overwritten.
  FLastBookMark[size_t(FLastBookMarkIndex)] = player->GetDVDBookMark();
  FLastBookMarkIndex = (FLastBookMarkIndex + 1) % kDVDBookMarkRing;
}

void TForm_DVDEditor::DomainChanged() {
  FSegmentPending = false;
  IhxDVDEditorPlayer* player = Player();
  // During an edit a change of domain is ignored, so that the marks keep the segment they were
  // made in.
  if (!player || !player->ValidPlayer() || FEditing) return;
  ThxDVDPlaybackLocation2 location;
  if (!player->DVDGetLocation(location)) location = {};
  player->SeekEnd();
  ClearBookmarks();
  std::shared_ptr<std::vector<uint8_t>> bookmark = player->GetDVDBookMark();
  if (!bookmark) {
    // The navigator reports the new title before its reading has entered
    // it: the state comes with a later report.
    FSegmentPending = true;
    return;
  }
  // Slot 0 holds the segment's beginning and the ring goes on at slot 1, so a Mark In before
  // further reports still finds a state.
  FLastBookMark[0] = bookmark;
  FLastBookMarkIndex = 1;
  ResetTimeEdits();
  // Set before ReflectState, which compares it with one second to decide on the mark buttons. The
  // values stored below are the ones MarkFromSegmentStart reads.
  FLastDuration = player->Duration();
  if (ThxDVDClipProps* clip = ClipProps()) {
    clip->SetDVDClipSegBookMark(*bookmark);
    clip->SetDVDClipSegStartPos(DVDTimeCodeToTime(location.TimeCode, location.TimeCodeFlags));
    clip->SetDVDClipSegDuration(FLastDuration);
  }
  SetEditing(false);
  ReflectState();
}

void TForm_DVDEditor::ClearBookmarks() {
  for (auto& slot : FLastBookMark) slot.reset();
  FLastBookMarkIndex = 0;
}

// ---- Thumbnail and sound -------------------------------------------------------------

void TForm_DVDEditor::GrabThumbnail() {
  IhxDVDEditorPlayer* player = Player();
  if (!player || !FDVDResource) return;
  auto frame = std::make_unique<ThxBitmap>();
  // Without a usable frame, the thumbnail and the poster frame taken before stay in place.
  if (!player->GetCurrentBitmap(*frame) || frame->IsEmpty()) return;
  // The resource is given the frame before the move below, which leaves the local pointer empty.
  FDVDResource->SetDVDPosterFrame(*frame);
  FThumbnail = std::move(frame);
  PanelThumbnail->Invalidate();
}

void TForm_DVDEditor::Image_ThumbnailClick() {
  // A picture chosen by hand stays: with the flag off, StoreClipStart no longer replaces it at
  // later marks.
  FAutoThumbnail = false;
  GrabThumbnail();
}

void TForm_DVDEditor::PaintThumbnail(ThxCanvas& Canvas) {
  if (!FThumbnail || FThumbnail->IsEmpty()) return;
  ThxRect fitted(0, 0, PanelThumbnail->Width(), PanelThumbnail->Height());
  FitSizeAspect(fitted, PanelThumbnail->Width(), PanelThumbnail->Height(), FThumbnail->Width(), FThumbnail->Height(),
                false, 2);
  const int w = int(fitted.Width()), h = int(fitted.Height());
  if (w <= 0 || h <= 0) return;
  std::unique_ptr<ThxBitmap> sized = FThumbnail->CreateThumbnail(w, h, ThxResampleQuality::rqHigh);
  if (!sized) return;
  TVCLBitmap picture;
  SaveToVCLBitmap(*sized, picture);
  // The space left over is split evenly: in a panel 86 wide, a picture 60 wide is drawn at 13.
  Canvas.Draw((PanelThumbnail->Width() - w) / 2, (PanelThumbnail->Height() - h) / 2, picture);
}

void TForm_DVDEditor::VolumeChange(int Value, bool FromSpin) {
  Value = std::clamp(Value, 0, 100);
  // Only the control that did not send the change is set, and without raising its event: with the
  // spin edit at 30, the track bar goes to 30 and does not call back here.
  if (FromSpin)
    TrackBar_Volume->SetPositionNoChange(Value);
  else
    SpinEdit_Volume->SetValueNoChange(Value);
  if (FDVDElement) FDVDElement->ForegroundPainter()->SetVolume(Value);
}

void TForm_DVDEditor::CheckBox_MuteClick() {
  if (FDVDElement) FDVDElement->ForegroundPainter()->SetMute(CheckBox_Mute->Checked());
}

void TForm_DVDEditor::ComboBox_AspectChange() {
  if (FDVDElement && ComboBox_Aspect->ItemIndex() >= 0)
    FDVDElement->ForegroundPainter()->SetAspectRatio(TAspectRatio(ComboBox_Aspect->ItemIndex()));
}

// ---- Saving --------------------------------------------------------------------------

int64_t TForm_DVDEditor::GetDVDRowId() {
  // The row is found by the clip's UID, so Button_OKClick asks for it after PresentationToMediaDB
  // has written the item. 0 is returned without a library or resource.
  ThxSQLDB* db = LibraryDB();
  if (!db || !FDVDResource) return 0;
  return db->ExecSQLResultInt(u"SELECT rowid FROM media where media_uid=" + SingleQuoted(FDVDResource->UID()));
}

// The input is checked before anything is touched, and a refusal returns false with the dialog
// still open. A missing library or preview is an exception instead of a message. True is returned
// only after the commit.
bool TForm_DVDEditor::Button_OKClick() {
  if (!FEditing) {
    ThxMessageDlg::hxMessageDlg(u"You have not marked or selected any clip positions to save.", mtWarning, {mbOK}, 0,
                                mrOk);
    return false;
  }
  if (Trim(Edit_ClipName->Text()).empty()) {
    ThxMessageDlg::hxMessageDlg(u"Please enter a value for Clip Name.", mtWarning, {mbOK}, 0, mrOk);
    if (Edit_ClipName->CanFocus()) Edit_ClipName->SetFocus();
    return false;
  }
  ThxEdit* discName = Frame_SelectDVDDrive->Edit_DiscName;
  if (Trim(discName->Text()).empty()) {
    ThxMessageDlg::hxMessageDlg(u"Please enter a value for Disk Name.", mtWarning, {mbOK}, 0, mrOk);
    if (discName->CanFocus()) discName->SetFocus();
    return false;
  }
  ThxSQLDB* db = LibraryDB();
  if (!db || !FDVDResource || !FDVDResourceData || !FPresentation)
    throw std::runtime_error("the media library is not open");
  ThxPaintedShowController* controller = FPresentationWin ? FPresentationWin->ShowController() : nullptr;
  // Playback is paused, the output locked and the slide hidden before the resource that the
  // preview uses is changed below.
  if (controller) controller->Pause();
  if (ThxPresentationsRenderer* renderer = FPresentationWin ? FPresentationWin->Renderer() : nullptr)
    renderer->SetLockOutput(true);
  {
    // Under the controller's lock: the paint thread reads whether the slide
    // shows while it draws.
    ThxScopedModelLock<ThxShowController> lock(controller);
    if (ThxSlide* slide = controller ? controller->GetCurrentSlide() : nullptr) slide->HideSlide();
  }
  int64_t rowID = 0;
  // The steps up to Commit form one transaction, so an error while writing the item or its search
  // words leaves neither behind. The handler rolls back and passes the exception on to the caller.
  db->BeginTransactionImmediate();
  try {
    FDVDResource->SetTitle(Trim(Edit_ClipName->Text()));
    FDVDResource->SetStartPos(FDVDResourceData->Player().StartPos);
    FDVDResource->SetEndPos(FDVDResourceData->Player().EndPos);
    FDVDResource->SetVendorID(0);
    FDVDResource->SetLayoutRev(NewRevisionNumber());
    FDVDResource->SetSize(FDVDResourceData->GetWidth(), FDVDResourceData->GetHeight());
    // The properties changed by the marks are taken over as a whole. The disc name is set
    // afterwards, because Assign would overwrite it; AskInsertDisc shows this name when the disc
    // is missing later.
    FDVDResource->DVDClipProps().Assign(FDVDResourceData->DVDClipProps());
    FDVDResource->DVDClipProps().SetDVDClipDiskVolume(Trim(discName->Text()));
    // An edited clip keeps its UID even if its resource was made anew in the meantime.
    if (!FUID.empty()) FDVDResource->SetUID(FUID);
    ThxPresentationsLoader::PresentationToMediaDB(*db, FPresentation);
    rowID = GetDVDRowId();
    ThxPresentationsLoader::AddFileWords(*db, FDVDResource, rowID, u"");
    db->Commit();
  } catch (...) {
    db->Rollback();
    throw;
  }
  if (FFileSelector) {
    // The row is named before the refresh, so that the selector already knows it when its data is
    // read again.
    FFileSelector->SetNextRowID(rowID);
    FFileSelector->RefreshData();
  }
  return true;
}

}  // namespace zv
