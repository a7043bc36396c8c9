/*
 * Runs the dialog that edits one item of the media library while a preview plays it. The
 * constructor only builds and shapes the controls; showing the dialog posts a message, and
 * LoadMedia then creates the preview, loads the selected row and fills the controls. Edits go to
 * the loaded resource, its painter or the player's clip positions, which the handlers share.
 * Nothing is written to the library until OK calls SaveToDatabase, which collects those values in
 * one transaction. FPlaying gates the clip and sound controls, and a clip start or end of -1 means
 * that no clip is set.
 */
#include "ZVform.VideoProperties.VCL.h"

#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <stdexcept>

#include "HX.Bitmap.VCL.h"
#include "HX.Canvas.h"
#include "HX.Colors.h"
#include "HX.DataSet.h"
#include "HX.FFmpeg.Convert.h"
#include "HX.Files.h"
#include "HX.LogList.h"
#include "HX.MessageDlg.h"
#include "HX.Messages.h"
#include "HX.PosterFrames.h"
#include "HX.SQLiteDB.h"
#include "HX.ShellLink.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HX.ThemeColors.h"
#include "HX.VideoPlayerWrapper.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.HMSFEdit.VCL.h"
#include "HXctrl.ImageTrackBar.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.TimeFields.VCL.h"
#include "HXctrl.PreviewWin.VCL.h"
#include "HXctrl.SpinEdit.VCL.h"
#include "HXctrl.ToolBar.VCL.h"
#include "HXctrl.TrackBar.VCL.h"
#include "ZV.FileMgr.h"
#include "ZV.MediaDialogParts.h"
#include "ZV.PaneRows.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ShowControllerPainting.h"
#include "ZV.SlideElementVideo.h"
#include "ZVctrl.FileSelector.VCL.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVframe.LivePreview.VCL.h"
#include "ZVframe.Memo.VCL.h"
#include "ZVframe.VideoControls.VCL.h"

namespace zv {

namespace {

// TabClick compares these values with the positions in its own table of labels and pages, so both
// must keep the same order.
constexpr int kTabProperties = 0, kTabFilters = 1, kTabInfo = 2;
constexpr int kRowHeight = 26;
constexpr char16_t kCopyrightSign = u'\u00A9';

// One radio group of speed buttons whose tags are the stored values.
template <size_t N>
void MakeGroup(ThxComponent* Owner, ThxWinControl* Row, ThxSpeedButton* (&Buttons)[N], int GroupIndex,
               const char16_t* const (&Captions)[N], const char16_t* NameStem) {
  // The index serves three purposes: it picks the caption, ends the button's name and becomes its
  // Tag. The Tag is later cast straight to the stored enum, so the order of the captions must
  // follow the enum's values. The name takes a single character for the index, so a group can have
  // at most ten buttons.
  for (size_t i = 0; i < N; ++i) {
    const std::u16string name = std::u16string(NameStem) + char16_t(u'0' + i);
    auto* button = new ThxSpeedButton(Owner);
    button->SetName(name);
    button->SetParent(Row);
    button->SetWidth(84);
    button->SetAlign(alLeft);
    button->SetCaption(Captions[i]);
    button->SetGroupIndex(GroupIndex);
    // The dialog sets the whole group itself (SelectTag), also for groups
    // whose buttons are not windows the group message reaches.
    button->SetAllowAllUnSelected(true);
    button->Tag = intptr_t(i);
    Buttons[i] = button;
  }
}

template <size_t N>
int SelectedTag(ThxSpeedButton* const (&Buttons)[N]) {
  // With no button selected the result is 0, the same value as the first button, which is AUTO in
  // the three groups used here.
  for (size_t i = 0; i < N; ++i)
    if (Buttons[i] && Buttons[i]->Selected()) return int(Buttons[i]->Tag);
  return 0;
}

template <size_t N>
void SelectTag(ThxSpeedButton* (&Buttons)[N], int Tag) {
  for (size_t i = 0; i < N; ++i)
    if (Buttons[i]) Buttons[i]->SelectedNoChange(int(i) == Tag);
}

std::u16string Trimmed(const std::u16string& Text) { return Trim(Text); }

// The file an item imported by this user is still being copied from, while
// the library's copy is not there yet (the helper copies it in the
// background, and the media list's thumbnail shows the source meanwhile);
// "" otherwise.
std::u16string SourceWhileCopying(ThxSQLDB& DB, int64_t RowID, int64_t UserID, const std::u16string& LibraryFile) {
  // A library file that already exists ends the search before the database is asked. An empty name
  // means there is nothing to wait for.
  if (LibraryFile.empty() || FileExists(Utf16ToUtf8(LibraryFile))) return u"";
  std::unique_ptr<ThxDataSet> row = DB.ExecSQLResultTable(
      FormatSQL(u"SELECT source_filename, source_userid FROM media WHERE rowid=%d", RowID));
  // The source path is used only for the user who imported the item. A path stored by another user
  // may mean a different file, or none, on this machine.
  if (!row || !row->First() || row->GetField(1)->AsInt64() != UserID) return u"";
  const std::u16string source = row->GetField(0)->AsString();
  return !source.empty() && FileExists(Utf16ToUtf8(source)) ? source : u"";
}

}  // namespace

// ---- Free helpers -------------------------------------------------------------------

int ImpliedAspectTag(int AspectTag, ThxMediaUsageType Usage) {
  // Only an AUTO aspect can have an implied choice; an explicit one gives -1, as does an automatic
  // usage. For example AUTO with Background gives Stretch, while Zoom with Background gives -1.
  if (AspectTag != arAuto) return -1;
  if (Usage == mutBackground) return arStretch;
  if (Usage == mutForeground) return arMaintain;
  return -1;
}

int ImpliedRepeatingTag(int RepeatingTag, ThxMediaUsageType Usage) {
  // Works like ImpliedAspectTag, for repeating: AUTO with Background implies on, AUTO with
  // Foreground implies off, and every other combination gives -1.
  if (RepeatingTag != tsAutomatic) return -1;
  if (Usage == mutBackground) return tsTrue;
  if (Usage == mutForeground) return tsFalse;
  return -1;
}

void ClipProgressSelection(int64_t StartPos, int64_t EndPos, int64_t Duration, int BarMax, int& SelStart,
                           int& SelEnd) {
  // Both results are zeroed first, so an early return leaves equal positions, which
  // UpdateProgressSelection takes as no selection to draw.
  SelStart = SelEnd = 0;
  // No clip, or a file without duration (nothing to divide by).
  if (StartPos == -1 || EndPos == -1 || Duration <= 0) return;
  // Scales a file position to the bar. With a duration of 10000 and a bar maximum of 1000, a clip
  // from 2000 to 5000 gives 200 and 500. The product is formed in floating point, so long files
  // cannot overflow an integer.
  SelStart = int(Round(double(StartPos) * BarMax / double(Duration)));
  SelEnd = int(Round(double(EndPos) * BarMax / double(Duration)));
}

std::u16string TagsToLines(const std::u16string& Tags) {
  std::u16string lines;
  // Each comma becomes one line break and nothing is trimmed, so "a,b" gives two lines and "a,,b"
  // gives an empty line between them. LinesToTags drops such empty lines on the way back.
  for (char16_t c : Tags) lines += c == u',' ? u'\n' : c;
  return lines;
}

std::u16string LinesToTags(const std::u16string& Lines) {
  std::u16string tags, line;
  // Ends one tag. Empty lines are skipped and the comma is set only between tags, so the result
  // never starts or ends with a comma of its own making.
  auto flush = [&] {
    if (!line.empty()) {
      if (!tags.empty()) tags += u',';
      tags += line;
    }
    line.clear();
  };
  for (char16_t c : Lines) {
    // Dropping the carriage return lets both kinds of line ending work: "a\r\n\r\nb" gives "a,b".
    // A comma typed inside a line is kept and therefore splits the tag when the text is next shown
    // as lines.
    if (c == u'\r') continue;
    if (c == u'\n')
      flush();
    else
      line += c;
  }
  // The last line usually has no line break after it and would be lost without this call.
  flush();
  return tags;
}

// ---- Construction -------------------------------------------------------------------

TForm_VideoProperties::TForm_VideoProperties(ThxComponent* AOwner, ThxPresentation* GlobalTheme,
                                             ThxFileSelector* FileSelector, const TRect& OutputSize)
    : TForm_BaseTitleButtons(AOwner), FFileSelector(FileSelector), FGlobalTheme(GlobalTheme), FOutputSize(OutputSize) {
  SetName(u"Form_VideoProperties");
  Widget()->setWindowTitle(QStringLiteral("Media Properties"));
  SetBounds(0, 0, 980, 560);
  // The media type is taken from the selection once and must be known before ShapeForMediaType and
  // LoadMedia, which both decide by it. Without a file selector it is mtNone.
  FMediaType = FFileSelector ? FFileSelector->SelectedMediaType() : mtNone;
  BuildControls();
  ShapeForMediaType();
  OnShow = [this](ThxForm*) { FormShow(); };
  // FPlaying becomes true only in LoadMedia, so this first call leaves the clip and sound controls
  // disabled until a player has opened the file.
  ReflectState();
  InitTheme();
}

TForm_VideoProperties::~TForm_VideoProperties() {
  // The wait cursor of a load still running is given back (FWaitCursor).
  FreeDialogPreview(Frame_Preview, FPresentationWin);
}

void TForm_VideoProperties::BuildControls() {
  Label_Title->SetCaption(u"Media Properties");
  Button_Cancel = MakeDialogButton(this, Panel_Buttons, u"Button_Cancel", u"Cancel", 90, alRight);
  Button_Cancel->SetModalResult(mrCancel);
  Button_Cancel->SetCancel(true);
  Button_OK = MakeDialogButton(this, Panel_Buttons, u"Button_OK", u"OK", 90, alRight);
  Button_OK->SetDefault(true);
  Button_OK->OnClick = [this](ThxComponent*) {
    // The dialog closes with mrOk only when the save went through. A false result keeps it open,
    // and an exception from the save skips this step too.
    if (Button_OKClick()) SetModalResult(mrOk);
  };

  Frame_Preview = MakeDialogPreviewFrame(this, Panel_Main);

  Panel_Options = MakeDialogChild<ThxPanel>(this, Panel_Main, alClient, 440, u"Panel_Options");
  Panel_Options->SetBevelOuter(bvNone);
  Panel_Tabs = MakeDialogRow(this, Panel_Options, u"Panel_Tabs", 30);
  Label_TabProperties = MakeDialogCaption(this, Panel_Tabs, u"Label_TabProperties", u"PROPERTIES", 100);
  Label_TabFilters = MakeDialogCaption(this, Panel_Tabs, u"Label_TabFilters", u"FILTERS", 80);
  Label_TabInfo = MakeDialogCaption(this, Panel_Tabs, u"Label_TabInfo", u"INFO", 60);
  const std::pair<ThxLabel*, int> tabs[] = {
      {Label_TabProperties, kTabProperties}, {Label_TabFilters, kTabFilters}, {Label_TabInfo, kTabInfo}};
  for (const auto& [label, tab] : tabs) {
    const int t = tab;
    label->OnMouseDown = [this, t](ThxControl*, TMouseButton, TShiftState, int, int) { TabClick(t); };
  }
  // The filters page has nothing to offer yet.
  Label_TabFilters->SetVisible(false);
  Panel_CaretLine = MakeDialogChild<ThxPanel>(this, Panel_Options, alNone, 60, u"Panel_CaretLine");
  Panel_CaretLine->SetBounds(0, 30, 60, 2);

  Page_Properties = MakeDialogChild<ThxPanel>(this, Panel_Options, alClient, 440, u"Page_Properties");
  Page_Filters = MakeDialogChild<ThxPanel>(this, Panel_Options, alClient, 440, u"Page_Filters");
  Page_Info = MakeDialogChild<ThxPanel>(this, Panel_Options, alClient, 440, u"Page_Info");
  for (ThxPanel* page : {Page_Properties, Page_Filters, Page_Info}) page->SetBevelOuter(bvNone);

  // The properties page: title and thumbnail, then the clip, the sound and
  // the three groups.
  Panel_MediaProperties = MakeDialogRow(this, Page_Properties, u"Panel_MediaProperties", 64);
  auto* thumbnail = MakeDialogChild<ThxDialogPicturePanel>(this, Panel_MediaProperties, alRight, 86, u"Panel_Thumbnail");
  thumbnail->OnDraw = [this](ThxCanvas& Canvas) { PaintThumbnail(Canvas); };
  Panel_Thumbnail = thumbnail;
  Panel_Thumbnail->OnMouseDown = [this](ThxControl*, TMouseButton, TShiftState, int, int) { ThumbnailClick(); };
  MakeDialogCaption(this, Panel_MediaProperties, u"Label_ClipName", u"Title", 60);
  Edit_ClipName = MakeDialogChild<ThxEdit>(this, Panel_MediaProperties, alClient, 200, u"Edit_ClipName");

  // The clip panel holds three rows of kRowHeight, and the second and third get their Top set to
  // one and two row heights, which puts them below the first.
  Panel_Clip = MakeDialogRow(this, Page_Properties, u"Panel_Clip", 3 * kRowHeight);
  ThxPanel* startRow = MakeDialogRow(this, Panel_Clip, u"Panel_StartPos");
  Label_StartPos = MakeDialogCaption(this, startRow, u"Label_StartPos", u"Start Position");
  Edit_StartPos = MakeDialogChild<ThxHMSFEdit>(this, startRow, alLeft, 130, u"Edit_StartPos");
  Button_MarkIn = MakeDialogButton(this, startRow, u"Button_MarkIn", u"Mark In", 80);
  ThxPanel* endRow = MakeDialogRow(this, Panel_Clip, u"Panel_EndPos");
  endRow->SetTop(kRowHeight);
  Label_EndPos = MakeDialogCaption(this, endRow, u"Label_EndPos", u"End Position");
  Edit_EndPos = MakeDialogChild<ThxHMSFEdit>(this, endRow, alLeft, 130, u"Edit_EndPos");
  Button_MarkOut = MakeDialogButton(this, endRow, u"Button_MarkOut", u"Mark Out", 80);
  ThxPanel* resetRow = MakeDialogRow(this, Panel_Clip, u"Panel_ResetClip");
  resetRow->SetTop(2 * kRowHeight);
  Button_Reset = MakeDialogButton(this, resetRow, u"Button_Reset", u"Reset", 80, alRight);
  // Both time edits share the same wiring; the captured flag tells the handlers whether they serve
  // the start or the end of the clip.
  for (ThxHMSFEdit* edit : {Edit_StartPos, Edit_EndPos}) {
    const bool start = edit == Edit_StartPos;
    edit->SetFPS(100);
    edit->OnSpinChange = [this, start](ThxComponent*) { start ? AcceptStartTime() : AcceptEndTime(); };
    // The fields hand their keys to the edit first.
    edit->OnKeyDown = [this, start](ThxWinControl*, uint16_t& Key, TShiftState) {
      if (Key == 13) start ? AcceptStartTime() : AcceptEndTime();
    };
    // The focus and the mouse go to the edit's fields: entering
    // the edit keeps its time, leaving it (the focus gone from all its
    // fields, seen once the focus has moved) brings the kept time back.
    for (int i = 0; i < 4; ++i) {
      ThxTimeFieldEdit* field = edit->Field(i);
      if (!field) continue;
      // Each edit consists of four fields, and the focus can move between them. The flag makes
      // TimeEditEnter run only for the first one; otherwise a move to the next field would save a
      // half-typed time as the kept one.
      field->OnEnter = [this, start](ThxWinControl*) {
        bool& inside = start ? FInStartEdit : FInEndEdit;
        if (!inside) TimeEditEnter(start);
        inside = true;
      };
      field->OnExit = [this, start, edit](ThxWinControl*) {
        // While OnExit runs, the focus has not reached its new place, so the test waits for the
        // next turn of the event loop. The dialog's widget is the timer's context, so Qt drops the
        // call when the widget is destroyed first.
        QTimer::singleShot(0, Widget(), [this, start, edit] {
          bool& inside = start ? FInStartEdit : FInEndEdit;
          if (!inside || edit->Focused()) return;
          inside = false;
          TimeEditExit(start);
        });
      };
      // A click into a field moves the preview to the time the edit shows, without changing the
      // clip.
      field->OnMouseDown = [this, edit](ThxControl*, TMouseButton, TShiftState, int, int) {
        SeekTo(edit->MediaTime());
      };
    }
  }
  Button_MarkIn->OnClick = [this](ThxComponent*) { Button_MarkInClick(); };
  Button_MarkOut->OnClick = [this](ThxComponent*) { Button_MarkOutClick(); };
  Button_Reset->OnClick = [this](ThxComponent*) { Button_ResetClick(); };

  Panel_Playback = MakeDialogRow(this, Page_Properties, u"Panel_Playback");
  MakeDialogCaption(this, Panel_Playback, u"Label_Volume", u"Volume");
  TrackBar_Volume = MakeDialogChild<ThxTrackBar>(this, Panel_Playback, alLeft, 140, u"TrackBar_Volume");
  TrackBar_Volume->SetMax(100);
  TrackBar_Volume->SetPageSize(10);
  // The track bar and the spin edit lead to the same method; the flag tells it which of them
  // already shows the new value.
  TrackBar_Volume->OnChange = [this](ThxControl*) { VolumeChange(TrackBar_Volume->Position(), false); };
  SpinEdit_Volume = MakeDialogChild<ThxSpinEdit>(this, Panel_Playback, alLeft, 56, u"SpinEdit_Volume");
  SpinEdit_Volume->SetMinValue(0);
  SpinEdit_Volume->SetMaxValue(100);
  SpinEdit_Volume->OnChange = [this](ThxComponent*) { VolumeChange(SpinEdit_Volume->Value(), true); };
  CheckBox_Mute = MakeDialogChild<ThxCheckBox>(this, Panel_Playback, alLeft, 70, u"CheckBox_Mute");
  CheckBox_Mute->SetCaption(u"Mute");
  CheckBox_Mute->OnClick = [this](ThxComponent*) { MuteClick(); };

  static const char16_t* const kAspects[4] = {u"AUTO", u"Maintain", u"Stretch", u"Zoom"};
  static const char16_t* const kUsages[3] = {u"AUTO", u"Background", u"Foreground"};
  static const char16_t* const kRepeats[3] = {u"AUTO", u"Repeating On", u"Repeating Off"};
  Panel_Aspect = MakeDialogRow(this, Page_Properties, u"Panel_Aspect");
  MakeDialogCaption(this, Panel_Aspect, u"Label_Aspect", u"Aspect Ratio");
  MakeGroup(this, Panel_Aspect, Button_Aspect, 1, kAspects, u"Button_Aspect");
  Panel_Usage = MakeDialogRow(this, Page_Properties, u"Panel_Usage");
  MakeDialogCaption(this, Panel_Usage, u"Label_Usage", u"Media Usage");
  MakeGroup(this, Panel_Usage, Button_Usage, 2, kUsages, u"Button_Usage");
  Panel_Repeating = MakeDialogRow(this, Page_Properties, u"Panel_Repeating");
  MakeDialogCaption(this, Panel_Repeating, u"Label_Repeating", u"Repeating");
  MakeGroup(this, Panel_Repeating, Button_Repeating, 3, kRepeats, u"Button_Repeating");
  // Aspect and repeating buttons get an extra paint step for the implied choice. The usage buttons
  // need none, because the usage is what the implied choices are derived from.
  for (ThxSpeedButton* b : Button_Aspect) {
    b->OnClick = [this, b](ThxComponent*) { AspectClick(int(b->Tag)); };
    b->OnAfterPaint = [this](ThxCustomButtonBase* Sender, ThxCanvas& Canvas, intptr_t) { PaintImplied(Sender, Canvas); };
  }
  for (ThxSpeedButton* b : Button_Usage) b->OnClick = [this, b](ThxComponent*) { UsageClick(int(b->Tag)); };
  for (ThxSpeedButton* b : Button_Repeating) {
    b->OnClick = [this, b](ThxComponent*) { RepeatingClick(int(b->Tag)); };
    b->OnAfterPaint = [this](ThxCustomButtonBase* Sender, ThxCanvas& Canvas, intptr_t) { PaintImplied(Sender, Canvas); };
  }

  Panel_AlphaChannel = MakeDialogRow(this, Page_Properties, u"Panel_AlphaChannel");
  MakeDialogCaption(this, Panel_AlphaChannel, u"Label_AlphaChannel", u"Alpha Channel");
  ComboBox_AlphaChannel = MakeDialogChild<ThxComboBox>(this, Panel_AlphaChannel, alLeft, 140, u"ComboBox_AlphaChannel");
  for (const char16_t* mode : {u"Auto", u"Top-To-Bottom", u"Side-By-Side"}) ComboBox_AlphaChannel->Items().Add(mode);
  ComboBox_AlphaChannel->SetItemIndex(0);
  ComboBox_AlphaChannel->OnSelect = [this](ThxComboBox* Box) { SetAlphaChannelMode(Box->ItemIndex()); };
  Panel_Premultiplied = MakeDialogRow(this, Page_Properties, u"Panel_Premultiplied");
  CheckBox_Premultiplied = MakeDialogChild<ThxCheckBox>(this, Panel_Premultiplied, alLeft, 160, u"CheckBox_Premultiplied");
  CheckBox_Premultiplied->SetCaption(u"Premultiplied Alpha");
  CheckBox_Premultiplied->OnClick = [this](ThxComponent*) {
    if (FPresentationWin && FPresentationWin->ShowController()) FPresentationWin->ShowController()->Paint();
  };

  // The info page.
  ThxPanel* titleRow = MakeDialogRow(this, Page_Info, u"Panel_InfoTitle");
  MakeDialogCaption(this, titleRow, u"Label_InfoTitle", u"Title");
  Edit_Title = MakeDialogChild<ThxEdit>(this, titleRow, alClient, 200, u"Edit_Title");
  ThxPanel* authorRow = MakeDialogRow(this, Page_Info, u"Panel_Author");
  MakeDialogCaption(this, authorRow, u"Label_Author", u"Author");
  Edit_Author = MakeDialogChild<ThxEdit>(this, authorRow, alClient, 200, u"Edit_Author");
  ThxPanel* copyrightRow = MakeDialogRow(this, Page_Info, u"Panel_Copyright");
  MakeDialogCaption(this, copyrightRow, u"Label_Copyright", u"Copyright");
  Button_Copyright = MakeDialogButton(this, copyrightRow, u"Button_Copyright", u"\u00A9", 28, alRight);
  Button_Copyright->SetEnabled(false);
  Edit_Copyright = MakeDialogChild<ThxEdit>(this, copyrightRow, alClient, 200, u"Edit_Copyright");
  Edit_Copyright->OnEnter = [this](ThxWinControl*) { Button_Copyright->SetEnabled(true); };
  Edit_Copyright->OnExit = [this](ThxWinControl*) { Button_Copyright->SetEnabled(false); };
  Button_Copyright->OnClick = [this](ThxComponent*) { CopyrightButtonClick(); };
  ThxPanel* locationRow = MakeDialogRow(this, Page_Info, u"Panel_Location");
  MakeDialogCaption(this, locationRow, u"Label_LocationCaption", u"Location");
  Label_Location = MakeDialogChild<ThxLabel>(this, locationRow, alClient, 200, u"Label_Location");
  Label_Location->OnMouseDown = [this](ThxControl*, TMouseButton, TShiftState, int, int) { LocationClick(); };
  ThxPanel* textRow = MakeDialogRow(this, Page_Info, u"Panel_Texts");
  Button_Description = MakeDialogButton(this, textRow, u"Button_Description", u"Description", 110);
  Button_Tags = MakeDialogButton(this, textRow, u"Button_Tags", u"Tags", 110);
  Button_Description->OnClick = [this](ThxComponent*) { DescriptionClick(); };
  Button_Tags->OnClick = [this](ThxComponent*) { TagsClick(); };
  // The two title edits mirror each other.
  Edit_ClipName->OnChange = [this](ThxEdit*) { Edit_Title->SetTextNoChange(Edit_ClipName->Text()); };
  Edit_Title->OnChange = [this](ThxEdit*) { Edit_ClipName->SetTextNoChange(Edit_Title->Text()); };

  TabClick(kTabProperties);
}

void TForm_VideoProperties::ShapeForMediaType() {
  // An image has no clip, sound or repeating rows, and audio has no aspect row. Every type other
  // than image and audio, mtNone included, is treated and titled as video.
  const bool image = FMediaType == mtImage;
  const bool audio = FMediaType == mtAudio;
  Panel_Clip->SetVisible(!image);
  Panel_Playback->SetVisible(!image);
  Panel_Repeating->SetVisible(!image);
  Panel_Aspect->SetVisible(!audio);
  const char16_t* title = image ? u"Image Properties" : audio ? u"Audio Properties" : u"Video Properties";
  Label_Title->SetCaption(title);
  Widget()->setWindowTitle(QString::fromStdU16String(title));
  // The alpha rows stay hidden; the premultiplied box is never used.
  Panel_AlphaChannel->SetVisible(false);
  Panel_MediaProperties->SetHeight(Panel_MediaProperties->Height());
  Panel_Premultiplied->SetVisible(false);
  CheckBox_Premultiplied->SetEnabled(false);
  // Without a thumbnail the title edit reaches the thumbnail's right edge.
  Panel_Thumbnail->SetVisible(FMediaType == mtVideo);
}

void TForm_VideoProperties::InitTheme() {
  TForm_BaseTitleButtons::InitTheme();
  // The theme can be applied before BuildControls has made the preview frame; then only the base
  // class has something to do.
  if (!Frame_Preview) return;
  const bool locked = Panel_Form->LockPaint();
  ThemeDialogPreview(Frame_Preview);
  if (locked) Panel_Form->UnLockPaint();
}

// ---- Showing and loading -------------------------------------------------------------

void TForm_VideoProperties::FormShow() {
  TabClick(kTabProperties);
  // The window system may tell of showing more than once.
  if (FLoadPosted) return;
  FLoadPosted = true;
  // Posting instead of calling lets the show step finish before the slow load begins. WndProc
  // receives the message and starts LoadMedia.
  PostMessage(Handle(), kMsgDialogLoad, 0, 0);
}

void TForm_VideoProperties::WndProc(TMessage& Message) {
  if (Message.Msg == kMsgDialogLoad) {
    // The load message is consumed here and is not handed to the base class.
    LoadMedia();
    return;
  }
  TForm_BaseTitleButtons::WndProc(Message);
}

void TForm_VideoProperties::LoadMedia() {
  // The preview window doubles as the mark that loading has begun, so a second load message has no
  // effect.
  if (FPresentationWin) return;
  const bool playable = FMediaType == mtVideo || FMediaType == mtAudio;
  // The transport controls are requested for video and audio only; an image gets a preview without
  // them.
  FPresentationWin = MakeDialogPreview(
      this, Frame_Preview, FOutputSize,
      playable ? pbaSeeking | pbaProgress | pbaPlayPause | pbaRepeating | pbaAudio | pbaTime : 0);
  FPresentationWin->SetShowMouse(true);
  ThxPaintedShowController* controller = FPresentationWin->ShowController();
  if (controller) {
    controller->WantCheckerBoard = true;
    // This silences the preview as a whole. The item's own mute and volume are separate settings,
    // which FillControls shows and the sound handlers change.
    controller->SetMute(true);
  }

  FWaitCursor.Start();
  // The guard's destructor ends the wait cursor on every way out of this method from here on,
  // including the early returns and an exception.
  struct TEnd {
    ThxDialogWaitCursor& Cursor;
    ~TEnd() { Cursor.End(); }
  } endCursor{FWaitCursor};
  if (!controller) return;
  controller->ClearPresentations();
  const int index = FFileSelector ? FFileSelector->ItemIndex() : 0;
  // List index 0 counts as no media item, and row id 0 means that there is nothing to load.
  // SaveToDatabase uses FRowID again for the search words.
  FRowID = index > 0 ? FFileSelector->DataSource()->GetRowID(index) : 0;
  ThxSQLDB* db = FFileSelector && FFileSelector->DataSourceFiles() ? FFileSelector->DataSourceFiles()->DB() : nullptr;
  ThxPresentation* presentation = nullptr;
  if (db && FRowID != 0) {
    // A failed load is logged and then treated like a missing row, so both cases end in the same
    // message and a cancelled dialog.
    try {
      presentation = ThxPresentationsLoader::MediaToPresentation(&FileMgr(), &controller->PresentationList(), *db,
                                                                 FRowID, nullptr, nullptr, false, 0, FGlobalTheme,
                                                                 nullptr);
    } catch (const std::exception& E) {
      if (ThxLogList* log = GlobalLogList())
        log->AddList({u"Media properties: the item could not be loaded: " + Utf8ToUtf16(E.what())});
      presentation = nullptr;
    }
  }
  ThxSlide* slide = presentation && presentation->SlideCount() > 0 ? presentation->Slides(0) : nullptr;
  if (slide) {
    // The types are tried in order of preference. A slide with a sound followed by a picture
    // yields the picture, because all elements are checked for one type before the next type is
    // tried.
    for (ThxSlideElementType type : {etVideo, etImage, etAudio}) {
      for (int i = 0; i < slide->ElementCount() && !FElement; ++i)
        if (slide->Elements(i)->ElementType() == type) FElement = slide->Elements(i);
      if (FElement) break;
    }
  }
  if (FElement && FElement->ForegroundPainter())
    FResource = dynamic_cast<ThxImageResource*>(FElement->ForegroundPainter()->Resource());
  if (!FResource) {
    // The row went (deleted on another machine, or by the scanner) since
    // the list showed it.
    FElement = nullptr;
    controller->ClearPresentations();
    ThxMessageDlg::hxMessageDlg(u"This media item could not be loaded. It may have been removed from the library.",
                                mtWarning, {mbOK}, 0, mrOk);
    // FResource and FPresentation stay unset on this path, and the handlers that need them test
    // for that.
    SetModalResult(mrCancel);
    return;
  }
  // Set only once a resource was found, so Button_OKClick can take both pointers as the sign of a
  // complete load.
  FPresentation = presentation;
  FillControls();
  // The preview shows an item imported a moment ago from the file it is
  // being copied from; the item is saved with its own file (SaveToDatabase).
  if (const std::u16string source = SourceWhileCopying(*db, FRowID, FFileSelector->UserID(), FResource->FileName());
      !source.empty()) {
    // The library's name is set aside before the preview gets the source path. FillControls has
    // already run, so the location label shows the library file and not the temporary one.
    FLibraryFileName = FResource->FileName();
    FResource->SetFileName(source);
  }

  ThxElementPainter* painter = FElement->ForegroundPainter();
  painter->SetInteractivePreview(true);
  // This must follow the possible change of the file name, and the resource data must be read
  // after it, since the poster frame, the player and the clip all work through FResourceData.
  painter->UpdateResourceData();
  FResourceData = painter->ResourceData();

  if (ThxVideoResourceData* video = VideoData()) {
    if (FMediaType == mtVideo) {
      FThumbnailImage = std::make_unique<ThxBitmap>();
      ThxMediaDetailInfo details;
      GlobalPosterFrames().GetPosterFrame(FResource->FileName(), FResource->UID(), details,
                                          video->AlphaChannelMode(), *FThumbnailImage, video->Player().StartPos);
      RedrawThumbnail();
    }
    // This selects the stored mode in the list; the index is the enum's value, as
    // SetAlphaChannelMode assumes in the other direction.
    ComboBox_AlphaChannel->SetItemIndex(int(video->AlphaChannelMode()));
  }
  presentation->SetCurrentSlideNumLow(1);
  controller->SetCurrentSlide(slide);

  if (ThxVideoResourceData* video = VideoData()) {
    // The player must be prepared before its duration is read, because the limits of both time
    // edits come from that value.
    if (!video->Prepared()) video->Prepare(false, FElement, FResource);
    ThxVideoPlayerWrapper* player = Wrapper();
    // The preview plays the whole file whatever clip is set, so that the
    // player's positions and duration are the file's, as the time edits
    // and the marks count them.
    if (player) player->SetPlayClipMode(ThxVideoPlayerPlayClipMode::Off);
    const int64_t duration = Duration();
    for (ThxHMSFEdit* edit : {Edit_StartPos, Edit_EndPos}) {
      edit->SetFPS(100);
      edit->SetMaxMediaTime(duration);
    }
    // Without a clip the edits span the whole file, from 0 to its duration. A stored clip replaces
    // these values only when both of its ends are set.
    Edit_StartPos->SetMediaTime(0);
    Edit_EndPos->SetMediaTime(duration);
    // A file the player could not open leaves the clip controls off.
    if (player && player->ValidPlayer()) {
      const int64_t start = video->Player().StartPos, end = video->Player().EndPos;
      if (start != -1 && end != -1) {
        Edit_StartPos->SetMediaTime(start);
        Edit_EndPos->SetMediaTime(end);
      }
      // FPlaying says that a valid player was opened, not that it is running at the moment;
      // pausing does not clear it. An image has no video data and never gets here.
      FPlaying = true;
    }
  }
  // Both kept times start with what the edits show, so leaving an edit before any change brings
  // back the loaded value.
  FSavClipStart = Edit_StartPos->MediaTime();
  FSavClipEnd = Edit_EndPos->MediaTime();
  // Called after FPlaying and the clip are settled, because the state of the controls depends on
  // both.
  ReflectState();
  if (FPlaying) {
    // With the clip mode off the player would begin at the start of the file, so the preview is
    // moved to the start of the clip by hand.
    if (Edit_StartPos->MediaTime() != 0) SeekTo(Edit_StartPos->MediaTime());
    controller->Play();
    // Starting may open the player again with the clip on.
    if (ThxVideoPlayerWrapper* player = Wrapper()) player->SetPlayClipMode(ThxVideoPlayerPlayClipMode::Off);
    UpdateProgressSelection();
  }
}

// Needs FElement and FResource, so LoadMedia calls it only after both were found. The setters
// ending in NoChange are used so that showing the stored values does not run the handlers that
// write them back.
void TForm_VideoProperties::FillControls() {
  const std::u16string title = FResource->Title();
  Label_SubTitle->SetCaption(u"Edit properties for " + title);
  Edit_ClipName->SetTextNoChange(title);
  Edit_Title->SetTextNoChange(title);
  ThxElementPainter* painter = FElement->ForegroundPainter();
  if (auto* video = dynamic_cast<ThxVideoResource*>(FResource)) {
    CheckBox_Mute->SetCheckedNoChange(video->Mute);
    TrackBar_Volume->SetPositionNoChange(video->Volume);
    SpinEdit_Volume->SetValueNoChange(video->Volume);
  }
  SelectTag(Button_Usage, int(FResource->UsageType()));
  SelectTag(Button_Repeating, int(painter->RepeatingType()));
  SelectTag(Button_Aspect, int(painter->AspectRatio()));
  Edit_Author->SetTextNoChange(FResource->Author());
  Edit_Copyright->SetTextNoChange(FResource->Copyright());
  Label_Location->SetCaption(FResource->FileName());
  // The implied marks depend on two groups at once, so they are repainted after all three have
  // been set.
  RepaintGroups();
}

// ---- States --------------------------------------------------------------------------

ThxVideoResourceData* TForm_VideoProperties::VideoData() const {
  // Null for a resource whose data is not video data, and also before loading. The clip methods
  // use this to do nothing in those cases.
  return dynamic_cast<ThxVideoResourceData*>(FResourceData);
}

ThxVideoPlayerWrapper* TForm_VideoProperties::Wrapper() const {
  ThxVideoResourceData* video = VideoData();
  // The cast separates the wrapper, which can seek and report a position, from any other player
  // behind the same data. Callers must expect null even when VideoData is set.
  return video ? dynamic_cast<ThxVideoPlayerWrapper*>(&video->Player()) : nullptr;
}

int64_t TForm_VideoProperties::Duration() {
  ThxVideoPlayerWrapper* player = Wrapper();
  // A missing player counts as duration 0. ClipProgressSelection then shows no clip, and LoadMedia
  // limits the time edits to 0.
  return player ? player->Duration() : 0;
}

int64_t TForm_VideoProperties::ClipStart() {
  ThxVideoResourceData* video = VideoData();
  return video ? video->Player().StartPos : -1;
}

int64_t TForm_VideoProperties::ClipEnd() {
  ThxVideoResourceData* video = VideoData();
  return video ? video->Player().EndPos : -1;
}

void TForm_VideoProperties::ReflectState() {
  // The flag stops a nested call when enabling a control leads back here.
  if (FInReflectState) return;
  FInReflectState = true;
  const bool locked = Panel_Options->LockPaint();
  // The whole panel is switched first and the clip controls are then corrected one by one; the
  // other order would undo the corrections. While a file plays without a clip, only Mark In and
  // Mark Out stay usable in this panel, and using either creates the clip.
  EnableDialogTree(Panel_Clip, FPlaying);
  EnableDialogTree(Panel_Playback, FPlaying);
  Panel_Thumbnail->SetEnabled(FPlaying);
  if (FPlaying) {
    const bool clip = ClipStart() != -1 && ClipEnd() != -1;
    Edit_StartPos->SetEnabled(clip);
    Edit_EndPos->SetEnabled(clip);
    Button_Reset->SetEnabled(clip);
    Label_StartPos->SetEnabled(clip);
    Label_EndPos->SetEnabled(clip);
  }
  // The painting is released only if this call locked it, so that a lock held further out stays in
  // force.
  if (locked) Panel_Options->UnLockPaint();
  FInReflectState = false;
}

void TForm_VideoProperties::UpdateProgressSelection() {
  TFrame_VideoControls* bar = Frame_Preview->Frame_VideoControls;
  int start = 0, end = 0;
  ClipProgressSelection(ClipStart(), ClipEnd(), Duration(), bar->Progress->Max(), start, end);
  // Equal positions mean that nothing is marked. That holds without a clip and also for a clip so
  // short that both ends round to the same place on the bar.
  bar->Progress->SetDrawSelection(start != end);
  bar->Progress->SetStartPos(start);
  bar->Progress->SetEndPos(end);
}

// ---- The clip ------------------------------------------------------------------------

bool TForm_VideoProperties::ValidateClipTime(bool Start, int64_t Time) {
  if (!VideoData()) return false;
  if (!Start) return Time >= Edit_StartPos->MediaTime() + kMinClipLength;
  const int64_t duration = Duration();
  // A start too close to the end of the file is refused. With a duration of 10000 and an assumed
  // minimum of 1000, 9000 is refused and 8999 passes. The test is left out when the duration
  // itself is below the minimum, as with an unknown duration of 0.
  if (duration >= kMinClipLength && Time + kMinClipLength >= duration) return false;
  // A start that leaves too little room before the present end is still accepted, and the end
  // moves to the edit's maximum. With an assumed minimum of 1000, a start of 8000 and an end of
  // 8500 move the end to 10000 in a file of that length. The new end is stored at once, so the
  // callers get it from ClipEnd afterwards.
  if (Edit_EndPos->MediaTime() < Time + kMinClipLength) {
    Edit_EndPos->SetMediaTime(Edit_EndPos->MaxMediaTime());
    FSavClipEnd = Edit_EndPos->MediaTime();
    StoreClip(ClipStart(), FSavClipEnd);
  }
  return true;
}

bool TForm_VideoProperties::SeekTo(int64_t Time) {
  ThxVideoPlayerWrapper* player = Wrapper();
  if (!player || !player->ValidPlayer()) return false;
  // As the transport bar moves a playing file: held while it seeks.
  player->ProgressStart();
  const int result = player->TrySetPosition(Time);
  player->ProgressEnd();
  return result >= 0;
}

// Sets both ends together; -1 for both removes the clip. Only the player's data changes here. The
// resource gets the values in SaveToDatabase, so cancelling the dialog leaves the stored clip
// alone.
void TForm_VideoProperties::StoreClip(int64_t Start, int64_t End) {
  ThxVideoResourceData* video = VideoData();
  if (!video) return;
  if (ThxVideoPlayerWrapper* player = Wrapper()) {
    // The preview keeps playing the whole file (see LoadMedia).
    player->SetPlayClipMode(ThxVideoPlayerPlayClipMode::Off);
    player->SetStartPos(Start);
    player->SetEndPos(End);
  } else {
    video->Player().StartPos = Start;
    video->Player().EndPos = End;
  }
}

// Keeps the time shown on entering, the one TimeEditExit puts back unless AcceptStartTime or
// AcceptEndTime replaces it. A typed time that was not accepted is therefore lost on leaving the
// edit.
void TForm_VideoProperties::TimeEditEnter(bool Start) {
  (Start ? FSavClipStart : FSavClipEnd) = (Start ? Edit_StartPos : Edit_EndPos)->MediaTime();
}

void TForm_VideoProperties::TimeEditExit(bool Start) {
  (Start ? Edit_StartPos : Edit_EndPos)->SetMediaTime(Start ? FSavClipStart : FSavClipEnd);
}

bool TForm_VideoProperties::AcceptStartTime() {
  const int64_t time = Edit_StartPos->MediaTime();
  // The validation comes first, so a refused time does not move the preview. A start also needs a
  // successful seek, since its frame becomes the new thumbnail.
  if (ValidateClipTime(true, time) && SeekTo(time)) {
    // When no end is set yet, the time shown in the end edit completes the pair, so a start is not
    // stored alone.
    StoreClip(time, ClipEnd() == -1 ? Edit_EndPos->MediaTime() : ClipEnd());
    FSavClipStart = time;
    ReflectState();
    UpdateProgressSelection();
    TakeCurrentFrameAsThumbnail();
    return true;
  }
  // On refusal the last accepted time comes back and is selected, ready to be typed over.
  Edit_StartPos->SetMediaTime(FSavClipStart);
  Edit_StartPos->SelectAll();
  return false;
}

bool TForm_VideoProperties::AcceptEndTime() {
  const int64_t time = Edit_EndPos->MediaTime();
  if (ValidateClipTime(false, time)) {
    // The seek only shows the chosen end; its result is not used, so an end is accepted even when
    // the preview cannot move there. Unlike a new start, a new end leaves the thumbnail as it is.
    SeekTo(time);
    FSavClipEnd = time;
    StoreClip(ClipStart() == -1 ? Edit_StartPos->MediaTime() : ClipStart(), time);
    ReflectState();
    UpdateProgressSelection();
    return true;
  }
  Edit_EndPos->SetMediaTime(FSavClipEnd);
  Edit_EndPos->SelectAll();
  return false;
}

void TForm_VideoProperties::Button_MarkInClick() {
  ThxVideoPlayerWrapper* player = Wrapper();
  if (!player) return;
  const int64_t position = player->Position();
  // The edit is written only after the check passed, so a refused position needs nothing restored.
  // No seek is needed either, because the position comes from the player itself.
  if (!ValidateClipTime(true, position)) return;
  Edit_StartPos->SetMediaTime(position);
  FSavClipStart = position;
  // The first mark creates a whole clip. In a file of 10000 without a clip, marking in at 3000
  // gives 3000 to 10000. This has to happen before StoreClip, after which ClipEnd is no longer -1.
  if (ClipEnd() == -1) {
    Edit_EndPos->SetMediaTime(Edit_EndPos->MaxMediaTime());
    FSavClipEnd = Edit_EndPos->MediaTime();
  }
  StoreClip(position, ClipEnd() == -1 ? FSavClipEnd : ClipEnd());
  TakeCurrentFrameAsThumbnail();
  ReflectState();
  UpdateProgressSelection();
}

void TForm_VideoProperties::Button_MarkOutClick() {
  ThxVideoPlayerWrapper* player = Wrapper();
  if (!player) return;
  const int64_t position = player->Position();
  if (!ValidateClipTime(false, position)) return;
  Edit_EndPos->SetMediaTime(position);
  FSavClipEnd = position;
  // The counterpart of marking in: without a clip, marking out at 7000 gives a clip from 0 to
  // 7000. The test must come before StoreClip, which sets the start.
  if (ClipStart() == -1) {
    Edit_StartPos->SetMediaTime(0);
    FSavClipStart = 0;
  }
  StoreClip(ClipStart() == -1 ? 0 : ClipStart(), position);
  ReflectState();
  UpdateProgressSelection();
}

void TForm_VideoProperties::Button_ResetClick() {
  FSavClipStart = 0;
  FSavClipEnd = Edit_EndPos->MaxMediaTime();
  Edit_StartPos->SetMediaTime(0);
  Edit_EndPos->SetMediaTime(FSavClipEnd);
  // Storing -1 for both ends removes the clip, while the edits show the whole file. ReflectState
  // then disables the edits and this button. The thumbnail is not changed.
  StoreClip(-1, -1);
  ReflectState();
  UpdateProgressSelection();
}

// ---- The thumbnail -------------------------------------------------------------------

void TForm_VideoProperties::TakeCurrentFrameAsThumbnail() {
  ThxVideoPlayerWrapper* player = Wrapper();
  // Holding the shared pointer keeps the decoder alive while its frame is copied.
  std::shared_ptr<ThxFFmpegPlayer> ffmpeg = player ? player->FFmpegPlayer() : nullptr;
  if (!ffmpeg || FMediaType != mtVideo) return;
  auto frame = std::make_unique<ThxBitmap>();
  // The frame goes into a new bitmap, which replaces the old thumbnail only on success. A failed
  // or empty grab keeps the previous picture.
  if (!ffmpeg->GetCurrentBitmap(*frame, false) || frame->IsEmpty()) return;
  FThumbnailImage = std::move(frame);
  RedrawThumbnail();
}

void TForm_VideoProperties::ThumbnailClick() {
  if (!FPlaying) return;
  TakeCurrentFrameAsThumbnail();
}

void TForm_VideoProperties::RedrawThumbnail() { Panel_Thumbnail->Invalidate(); }

void TForm_VideoProperties::PaintThumbnail(ThxCanvas& Canvas) {
  if (!FThumbnailImage || FThumbnailImage->IsEmpty() || !FElement) return;
  ThxBitmap shown;
  ThxVideoResourceData* video = VideoData();
  // The conversion works on a copy, so FThumbnailImage, which OK saves as the poster frame, is not
  // altered by painting. Without video data the picture is drawn as it is.
  const ThxVideoAlphaChannelMode mode = video ? video->AlphaChannelMode() : acmAuto;
  if (mode != acmAuto) {
    if (!ConvertBitmapPixels(*FThumbnailImage, shown, mode)) return;
  } else {
    shown.Assign(*FThumbnailImage);
  }
  ThxMediaUsageType usage = FResource ? FResource->UsageType() : mutAutomatic;
  // The thumbnail follows the chosen aspect and usage, which is why AspectClick and UsageClick
  // both ask for a redraw.
  const TAspectRatio aspect = TAspectRatio(MediaDrawAspect(AspectTag(), usage));
  TRect target;
  FitRectAspect(Panel_Thumbnail->ClientRect(), shown.Width(), shown.Height(), target, 2, aspect);
  // A panel too small for the picture leaves an empty target, and no bitmap could be made for it.
  if (target.Width() <= 0 || target.Height() <= 0) return;
  std::unique_ptr<ThxBitmap> sized = shown.CreateThumbnail(target.Width(), target.Height(), ThxResampleQuality::rqHigh);
  if (!sized) return;
  TVCLBitmap picture;
  SaveToVCLBitmap(*sized, picture);
  Canvas.Draw(target.Left, target.Top, picture);
}

void TForm_VideoProperties::SetAlphaChannelMode(int Index) {
  ThxVideoResourceData* video = VideoData();
  // The index is checked before the cast to the enum; a list without a selection reports -1 and is
  // ignored here.
  if (!video || Index < 0 || Index >= kVideoAlphaChannelModeCount) return;
  video->SetAlphaChannelMode(ThxVideoAlphaChannelMode(Index));
  RedrawThumbnail();
}

// ---- Button groups -------------------------------------------------------------------

int TForm_VideoProperties::AspectTag() const { return SelectedTag(Button_Aspect); }
int TForm_VideoProperties::UsageTag() const { return SelectedTag(Button_Usage); }
int TForm_VideoProperties::RepeatingTag() const { return SelectedTag(Button_Repeating); }

int TForm_VideoProperties::ImpliedAspect() const {
  return ImpliedAspectTag(AspectTag(), ThxMediaUsageType(UsageTag()));
}

int TForm_VideoProperties::ImpliedRepeating() const {
  return ImpliedRepeatingTag(RepeatingTag(), ThxMediaUsageType(UsageTag()));
}

void TForm_VideoProperties::AspectClick(int Tag) {
  // The selection is set before the repaint, because painting the implied mark reads it back
  // through AspectTag. The painter takes the new aspect for the preview, and the library gets it
  // on OK.
  SelectTag(Button_Aspect, Tag);
  if (FElement) FElement->ForegroundPainter()->SetAspectRatio(TAspectRatio(Tag));
  RepaintGroups();
  RedrawThumbnail();
}

void TForm_VideoProperties::UsageClick(int Tag) {
  SelectTag(Button_Usage, Tag);
  if (FResource) FResource->SetUsageType(ThxMediaUsageType(Tag));
  if (FElement) {
    // The style the paint thread reads under the controller's lock.
    ThxScopedModelLock<ThxShowController> lock(FElement->ShowController());
    // Every usage except Background makes the element interactive, AUTO included.
    FElement->ForegroundPainter()->SetInteractive(Tag != mutBackground);
  }
  // The usage decides what AUTO means in the other two groups, so a change here can move or remove
  // their marks.
  RepaintGroups();
  RedrawThumbnail();
}

void TForm_VideoProperties::RepeatingClick(int Tag) {
  SelectTag(Button_Repeating, Tag);
  if (FElement) FElement->ForegroundPainter()->SetRepeatingType(ThxTriState(Tag));
  RepaintGroups();
}

void TForm_VideoProperties::RepaintGroups() {
  for (ThxSpeedButton* b : Button_Aspect) b->Invalidate();
  for (ThxSpeedButton* b : Button_Repeating) b->Invalidate();
}

void TForm_VideoProperties::PaintImplied(ThxCustomButtonBase* Sender, ThxCanvas& Canvas) {
  // A sender that is not an aspect button is taken for a repeating button, so this handler may be
  // attached to those two groups only.
  const bool aspect = std::find(std::begin(Button_Aspect), std::end(Button_Aspect), Sender) != std::end(Button_Aspect);
  const int implied = aspect ? ImpliedAspect() : ImpliedRepeating();
  // Just one button of a group can carry the mark: the one whose Tag equals the implied value. A
  // result of -1 leaves them all unmarked.
  if (implied < 0 || int(Sender->Tag) != implied) return;
  // The light gradient of an implied choice: the face colour lightened by
  // 0.15 at the top down to 0.1 at the bottom, under the caption's place.
  const TColor face = ColorToRGB(0x80000000 | 15);
  const TColor top = LightenColor(face, 0.15f), bottom = LightenColor(face, 0.1f);
  const TRect r = Sender->ClientRect();
  // The height is used as a divisor below and must not be 0.
  const int h = std::max(r.Height(), 1);
  for (int y = r.Top; y < r.Bottom; ++y) {
    // The weight grows from 0 at the top towards 256 and stays below it: in a button 20 pixels
    // high, row 10 gets 128. One pixel stays free at the left and right edges.
    Canvas.Brush.Color = BlendColors(top, bottom, (y - r.Top) * 256 / h);
    Canvas.FillRect(TRect(r.Left + 1, y, r.Right - 1, y + 1));
  }
  TRect text = r;
  // The gradient has covered the caption the button painted before, so it is drawn again on top.
  Canvas.DrawText(Sender->Caption(), text, 0x25 /* centre, vertical centre, single line */);
}

// ---- Sound and texts -----------------------------------------------------------------

void TForm_VideoProperties::VolumeChange(int Value, bool FromSpin) {
  Value = std::clamp(Value, 0, 100);
  // Only the control that did not cause the change is updated, without raising its change event;
  // otherwise the two would answer each other.
  if (FromSpin)
    TrackBar_Volume->SetPositionNoChange(Value);
  else
    SpinEdit_Volume->SetValueNoChange(Value);
  if (FElement) FElement->ForegroundPainter()->SetVolume(Value);
}

void TForm_VideoProperties::MuteClick() {
  if (FElement) FElement->ForegroundPainter()->SetMute(CheckBox_Mute->Checked());
}

void TForm_VideoProperties::CopyrightButtonClick() {
  std::u16string text = Edit_Copyright->Text();
  // The length is limited after the position, so the replaced range cannot run past the end of the
  // text. In "abcd" with "bc" selected, the position is 1 and the length 2, which gives the sign
  // between "a" and "d" and leaves the cursor at 2, behind the sign. Without a selection the sign
  // is simply inserted.
  const int at = std::clamp(Edit_Copyright->SelStart(), 0, int(text.size()));
  const int length = std::clamp(Edit_Copyright->SelLength(), 0, int(text.size()) - at);
  text.replace(size_t(at), size_t(length), 1, kCopyrightSign);
  Edit_Copyright->SetText(text);
  Edit_Copyright->SetSelStart(at + 1);
}

void TForm_VideoProperties::DescriptionClick() {
  if (!FResource) return;
  std::u16string text = FResource->Description();
  TFrame_Memo::Popup(this, Button_Description, 6, text);
  // The popup edits the local text, which goes into the resource when the call returns. It reaches
  // the library only if OK is pressed later.
  FResource->SetDescription(text);
}

void TForm_VideoProperties::TagsClick() {
  if (!FResource) return;
  // Tags are stored with commas but edited one per line. The way back through LinesToTags also
  // removes empty lines.
  std::u16string text = TagsToLines(FResource->Tags());
  TFrame_Memo::Popup(this, Button_Tags, 6, text);
  FResource->SetTags(LinesToTags(text));
}

void TForm_VideoProperties::LocationClick() {
  if (FResource) OpenFolderAndSelect(FResource->FileName());
}

void TForm_VideoProperties::TabClick(int Tab) {
  FActiveTab = Tab;
  const TColor highlight = PaneThemeColor(&ThxThemeColorItem::Highlight, 0xEF9A52);
  const TColor text = PaneThemeColor(&ThxThemeColorItem::WindowText, 0x2A2A2A);
  const std::pair<ThxLabel*, ThxPanel*> tabs[] = {
      {Label_TabProperties, Page_Properties}, {Label_TabFilters, Page_Filters}, {Label_TabInfo, Page_Info}};
  // The loop visits all three tabs, so that the old page is hidden and its label loses the
  // highlight in the same pass.
  for (int i = 0; i < 3; ++i) {
    auto [label, page] = tabs[i];
    TFont font = label->Font();
    font.Color = i == Tab ? highlight : text;
    label->SetFont(font);
    page->SetVisible(i == Tab);
    if (i == Tab) {
      page->BringToFront();
      const int centre = label->Left() + label->Width() / 2;
      Panel_CaretLine->SetBounds(centre - Panel_CaretLine->Width() / 2, Panel_Tabs->Height() - 2,
                                 Panel_CaretLine->Width(), 2);
      Panel_CaretLine->BringToFront();
    }
  }
}

// ---- Saving --------------------------------------------------------------------------

bool TForm_VideoProperties::Button_OKClick() {
  if (Trimmed(Edit_ClipName->Text()).empty()) {
    ThxMessageDlg::hxMessageDlg(u"Please enter a valid title!", mtWarning, {mbOK}, 0, mrOk);
    // The title may be missing while the info page is shown, so the properties page is brought up
    // before its edit gets the focus.
    TabClick(kTabProperties);
    if (Edit_ClipName->CanFocus()) Edit_ClipName->SetFocus();
    return false;
  }
  if (!FResource || !FPresentation) return false;
  ThxPaintedShowController* controller = FPresentationWin ? FPresentationWin->ShowController() : nullptr;
  // The player and the output are stopped before saving, so that the preview does not go on while
  // the resource is being changed and written.
  if (controller) controller->Pause();
  if (ThxPresentationsRenderer* renderer = FPresentationWin->Renderer()) renderer->SetLockOutput(true);
  {
    // Under the controller's lock: the paint thread reads whether the slide
    // shows while it draws.
    ThxScopedModelLock<ThxShowController> lock(controller);
    if (ThxSlide* slide = controller ? controller->GetCurrentSlide() : nullptr) slide->HideSlide();
  }
  SaveToDatabase();
  // The poster frame is stored under the resource's uid and only after the row was committed.
  // SaveToDatabase may also have set a new size and duration on the resource just before.
  if (FMediaType == mtVideo && FThumbnailImage && !FThumbnailImage->IsEmpty()) {
    ThxMediaDetailInfo info;
    info.Width = FResource->DataWidth();
    info.Height = FResource->DataHeight();
    if (auto* video = dynamic_cast<ThxVideoResource*>(FResource)) info.Duration = video->StoredDuration();
    ThxPosterFrames::SavePosterFrame(GlobalPosterFrames().PosterFramePath(), Utf16ToUtf8(FResource->UID()), info,
                                     *FThumbnailImage);
  }
  // Refreshed last, so that the list finds both the new row values and the new poster frame.
  if (FFileSelector) FFileSelector->RefreshData();
  return true;
}

void TForm_VideoProperties::SaveToDatabase() {
  ThxSQLDB* db = FFileSelector && FFileSelector->DataSourceFiles() ? FFileSelector->DataSourceFiles()->DB() : nullptr;
  if (!db) throw std::runtime_error("the media library is not open");
  // The transaction begins outside the try block: if it cannot be started, there is nothing to
  // roll back.
  db->BeginTransactionImmediate();
  try {
    FResource->SetTitle(Trimmed(Edit_ClipName->Text()));
    FResource->SetAuthor(Trimmed(Edit_Author->Text()));
    FResource->SetCopyright(Trimmed(Edit_Copyright->Text()));
    FResource->SetVendorID(0);
    // A new revision number is given on every save, whether or not a value changed.
    FResource->SetLayoutRev(NewRevisionNumber());
    // The preview may have used the source of an unfinished copy. The library's own name must be
    // back before the presentation is written, or the row would point to the source file.
    if (!FLibraryFileName.empty()) FResource->SetFileName(FLibraryFileName);
    auto* video = dynamic_cast<ThxVideoResource*>(FResource);
    ThxVideoResourceData* data = VideoData();
    if (video && data) {
      // The clip lives in the player's data while the dialog is open and is copied to the resource
      // only here. A removed clip is stored as -1 for both ends.
      video->SetStartPos(data->Player().StartPos);
      video->SetEndPos(data->Player().EndPos);
      video->SetAlphaChannelMode(data->AlphaChannelMode());
      // Duration and size are taken over only from a valid player, so a file that could not be
      // opened keeps the values it had.
      if (ThxVideoPlayerWrapper* player = Wrapper(); player && player->ValidPlayer()) {
        video->SetDuration(player->Duration());
        video->SetSize(data->GetWidth(), data->GetHeight());
      }
    }
    ThxPresentationsLoader::PresentationToMediaDB(*db, FPresentation);
    // The search words are written in the same transaction as the row, so a changed title and its
    // words are stored together or not at all.
    ThxPresentationsLoader::AddFileWords(*db, FResource, FRowID, u"");
    db->Commit();
  } catch (...) {
    db->Rollback();
    // The exception goes on to the caller, so Button_OKClick does not report success. The rollback
    // covers the database only; the resource in memory keeps the values set above.
    throw;
  }
}

}  // namespace zv
