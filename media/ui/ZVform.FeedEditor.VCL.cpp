/*
 * Builds and runs the dialog that creates or edits a feed, with a live preview beside its device,
 * format, audio and aspect controls. Showing the form posts a message that creates the preview,
 * and LoadFeed then puts either the stored item or a newly made presentation live in it. The feed
 * is prepared in the background, so FeedPrepared finishes the load later by filling the option
 * combos from the player. Changing the device or a format goes through ReloadFeed, which gathers
 * the choices into FFeedProps and calls LoadFeed again, while name, icon, volume, mute and aspect
 * act without a reload. Members such as FUID, FDBID and FDeviceID carry the item's identity from
 * one presentation to the next. OK writes the current presentation to the media database or hands
 * it to the schedule.
 */
#include "ZVform.FeedEditor.VCL.h"

#include <QWidget>
#include <algorithm>
#include <cwctype>
#include <stdexcept>

#include "HX.Bitmap.VCL.h"
#include "HX.Canvas.h"
#include "HX.FeedBasePlayer.h"
#include "HX.FeedListBase.h"
#include "HX.LogList.h"
#include "HX.MessageDlg.h"
#include "HX.Messages.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.Sync.h"
#include "HX.ThemeColors.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.ImagePanel.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.PreviewWin.VCL.h"
#include "HXctrl.SpinEdit.VCL.h"
#include "HXctrl.ToolBar.VCL.h"
#include "HXctrl.TrackBar.VCL.h"
#include "ZV.FileMgr.h"
#include "ZV.IconNames.h"
#include "ZV.MediaDialogParts.h"
#include "ZV.PaneRows.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ShowControllerPainting.h"
#include "ZV.SlideElementFeed.h"
#include "ZVctrl.FileSelector.VCL.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZVform.VideoProperties.VCL.h"
#include "ZVframe.FeedIcon.VCL.h"
#include "ZVframe.LivePreview.VCL.h"
#include "ZVframe.VideoControls.VCL.h"

namespace zv {

namespace {

// Equal to the default height of MakeDialogRow. Panel_Options is sized as a multiple of it while
// its rows take that default, so the two have to change together.
constexpr int kRowHeight = 26;
// These values are what the option combos' handlers hand to OptionComboSelect to tell which combo
// was used.
enum TOptionCombo { ocResolution, ocFPS, ocColorSpace, ocVideoStandard };

// Holds an object's lock for the length of a block, so that an early return or an exception also
// releases it. It keeps only a reference, so the object must outlive the scope, and copying is
// forbidden because each copy would unlock once more.
template <class T>
class TLockScope {
 public:
  explicit TLockScope(T& Object) : FObject(Object) { FObject.Lock(); }
  ~TLockScope() { FObject.UnLock(); }
  TLockScope(const TLockScope&) = delete;
  TLockScope& operator=(const TLockScope&) = delete;

 private:
  T& FObject;
};


ThxComboBox* MakeCombo(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name) {
  return MakeDialogChild<ThxComboBox>(Owner, Parent, alClient, 200, Name);
}

// Shows List with the entry at Index chosen. A negative Index falls back to the first entry, so -1
// with three choices selects 0. An empty list leaves nothing selected and the combo disabled, and
// ReloadFeed relies on that: it takes an index only from a combo that is enabled.
void FillCombo(ThxComboBox* Combo, const ThxFeedChoiceList& List, int Index) {
  Combo->Items().BeginUpdate();
  Combo->Items().Clear();
  for (const ThxFeedChoice& choice : List) Combo->Items().Add(choice.Text);
  Combo->Items().EndUpdate();
  Combo->SetItemIndex(List.empty() ? -1 : std::max(Index, 0));
  Combo->SetEnabled(!List.empty());
}

void EmptyCombo(ThxComboBox* Combo) {
  Combo->Items().Clear();
  Combo->SetItemIndex(-1);
  Combo->SetEnabled(false);
}

}  // namespace

// ---- Free helpers -------------------------------------------------------------------

std::vector<ThxFeedDeviceEntry> BuildFeedDeviceEntries(const std::u16string& ItemDeviceName,
                                                       const std::u16string& ItemDeviceID) {
  // The unassigned entry with its empty ID is put in first, so the result is never empty and index
  // 0 stands for no device. DeviceComboSelect and the status text both count on this.
  std::vector<ThxFeedDeviceEntry> entries{{kFeedUnassigned, u""}};
  // An item without a device needs no entry of its own, so it counts as listed from the start.
  bool listed = ItemDeviceID.empty();
  {
    // The lock is held while the device list is walked, and names and IDs are copied out, so the
    // result can be used after the lock is released.
    ThxFeedListBase& list = GlobalFeedList();
    TLockScope<ThxFeedListBase> lock(list);
    const ThxFeedDeviceList& devices = list.FeedList();
    for (size_t i = 0; i < devices.Count(); ++i) {
      entries.push_back({devices[i].DisplayName, devices[i].DeviceID});
      listed = listed || devices[i].DeviceID == ItemDeviceID;
    }
  }
  // The item's device is kept in the choices even while the feed list lacks it, directly after the
  // unassigned entry. With the ID "A", an empty name and a list holding only "B", the IDs come out
  // as "", "A", "B", and the ID "A" also serves as the name shown.
  if (!listed) entries.insert(entries.begin() + 1, {ItemDeviceName.empty() ? ItemDeviceID : ItemDeviceName, ItemDeviceID});
  return entries;
}

// Splits an entry at its first semicolon into a name and an input number. "Tuner; 2" gives "Tuner"
// and 2, while "Tuner", "Tuner;" and "Tuner;1;2" are refused. Name and InputIndex are written only
// on success.
bool ParseCrossBarEntry(const std::u16string& Entry, std::u16string& Name, int& InputIndex) {
  const size_t at = Entry.find(u';');
  if (at == std::u16string::npos) return false;
  const std::u16string number = Trim(Entry.substr(at + 1));
  // Nine digits at most keep the value at or below 999999999, which fits a 32-bit int, so the sum
  // below cannot overflow.
  if (number.empty() || number.size() > 9) return false;
  int value = 0;
  for (char16_t c : number) {
    if (c < u'0' || c > u'9') return false;
    value = value * 10 + (c - u'0');
  }
  Name = Entry.substr(0, at);
  InputIndex = value;
  return true;
}

// The order sets the priority: a missing device hides the in-use text, and both hide the one for
// an empty device list. An empty string means there is nothing to report.
std::u16string FeedStatusText(bool Found, bool InUse, bool OnlyUnassigned) {
  if (!Found) return kFeedDeviceNotConnected;
  if (InUse) return kFeedDeviceInUse;
  if (OnlyUnassigned) return kFeedNoDevices;
  return u"";
}

void StopBufferedPaintAnimations(ThxWinControl* /*Control*/) {
  // Nothing animates its painting here: Qt's widgets draw each state at
  // once, so there is no transition to stop.
}

// ---- Construction -------------------------------------------------------------------

TForm_FeedEditor::TForm_FeedEditor(ThxComponent* AOwner, bool EditClip, ThxFileSelector* FileSelector,
                                   const TRect& OutputSize)
    : TForm_BaseTitleButtons(AOwner) {
  // FEditClip and FEditing start out equal but live differently. FEditClip asks the next LoadFeed
  // to read the stored item and is cleared after the first successful load, while FEditing stays
  // set so that OK can still give the item its old UID.
  FFileSelector = FileSelector;
  FEditClip = EditClip;
  FEditing = EditClip;
  Construct(OutputSize);
}

TForm_FeedEditor::TForm_FeedEditor(ThxComponent* AOwner, ThxScheduleSelector* ScheduleSelector,
                                   const TRect& OutputSize)
    : TForm_BaseTitleButtons(AOwner) {
  // With a schedule as the source the dialog edits an existing item in each case, so both flags
  // are set here. FFileSelector stays unset, and that is how LoadFeed and Button_OKClick tell the
  // two sources apart.
  FScheduleSelector = ScheduleSelector;
  FEditClip = true;
  FEditing = true;
  Construct(OutputSize);
}

void TForm_FeedEditor::Construct(const TRect& OutputSize) {
  SetName(u"Form_FeedEditor");
  Widget()->setWindowTitle(QStringLiteral("Feed Editor"));
  SetBounds(0, 0, 980, 520);
  FFeedProps = std::make_unique<ThxFeedBaseProps>();
  FOutputSize = OutputSize;
  // Notices from the feed list and the feed's resource data, and the dialog's own posted reloads,
  // arrive through this one handle. The callback captures this, so the destructor has to remove
  // the handle.
  FMsgHandle = ThxMsgHandler::CreateMsgHandle([this](const IhxMsgHandleMsgPtr& Msg) {
    HandleMessage(Msg->GetMsg(), Msg->GetwParam(), Msg->GetlParam());
  });
  BuildControls();
  // Registered once the controls exist, because a device list change rebuilds the device combo and
  // sets the status labels.
  GlobalFeedList().AddNotifyHandle(FMsgHandle);
  SetOptionsEnabled(false);
  OnShow = [this](ThxForm*) { FormShow(); };
  InitTheme();
}

TForm_FeedEditor::~TForm_FeedEditor() {
  // The feed list is a global that may already be gone when the form is destroyed, so it is asked
  // for only while it exists.
  if (FeedListExists()) GlobalFeedList().RemoveNotifyHandle(FMsgHandle);
  if (FFeedResourceData) FFeedResourceData->RemoveNotifyHandle(FMsgHandle);
  FFeedResourceData = nullptr;
  // Messages still queued for the handle (a prepare notice, a device list
  // change) are dropped from here on: freeing the preview below serves the
  // main thread's queue while its renderer's thread ends.
  ThxMsgHandler::RemoveHandle(FMsgHandle);
  FreeDialogPreview(Frame_Preview, FPresentationWin);
  FWaitCursor.EndAll();
  ClearDeviceObjects();
}

void TForm_FeedEditor::BuildControls() {
  Label_Title->SetCaption(u"Feed Editor");
  Label_SubTitle->SetCaption(u"Create and manage feeds for use in Zevarinthal");
  // The order of creation decides the places: each right-aligned control is set left of those made
  // before it. Cancel therefore stands at the far right and OK to its left.
  Button_Cancel = MakeDialogChild<ThxButton>(this, Panel_Buttons, alRight, 90, u"Button_Cancel");
  Button_Cancel->SetCaption(u"Cancel");
  Button_Cancel->SetModalResult(mrCancel);
  Button_Cancel->SetCancel(true);
  Button_OK = MakeDialogChild<ThxButton>(this, Panel_Buttons, alRight, 90, u"Button_OK");
  Button_OK->SetCaption(u"OK");
  Button_OK->SetDefault(true);
  // The dialog closes only when Button_OKClick returns true. A refused name leaves it open, and so
  // does an exception from saving, since the modal result is then never set.
  Button_OK->OnClick = [this](ThxComponent*) {
    if (Button_OKClick()) SetModalResult(mrOk);
  };

  Frame_Preview = MakeDialogPreviewFrame(this, Panel_Main);

  auto* right = MakeDialogChild<ThxPanel>(this, Panel_Main, alClient, 440, u"Panel_Right");
  right->SetBevelOuter(bvNone);
  ThxPanel* nameRow = MakeDialogRow(this, right, u"Panel_Name", 64);
  auto* thumbnail = MakeDialogChild<ThxDialogPicturePanel>(this, nameRow, alRight, 86, u"Panel_Thumbnail");
  thumbnail->OnDraw = [this](ThxCanvas& Canvas) { PaintIcon(Canvas); };
  Panel_Thumbnail = thumbnail;
  Button_Icon = MakeDialogChild<ThxSpeedButton>(this, Panel_Thumbnail, alBottom, 86, u"Button_Icon");
  Button_Icon->SetHeight(20);
  Button_Icon->OnClick = [this](ThxComponent*) { IconButtonClick(); };
  MakeDialogCaption(this, nameRow, u"Label_Name", u"Name", 60);
  Edit_Name = MakeDialogChild<ThxEdit>(this, nameRow, alClient, 200, u"Edit_Name");

  MakeDialogRow(this, right, u"Label_AvailableDevices")->SetCaption(u"Available Input Devices");
  ThxPanel* deviceRow = MakeDialogRow(this, right, u"Panel_InputDevice");
  MakeDialogCaption(this, deviceRow, u"Label_InputDevice", u"Input Device");
  ComboBox_InputDevices = MakeCombo(this, deviceRow, u"ComboBox_InputDevices");
  ComboBox_InputDevices->OnSelect = [this](ThxComboBox*) { DeviceComboSelect(); };

  // Six rows of 26 pixels, 156 in all: the input channel, the Device Options heading and the four
  // format rows built from the table below. A further row needs a larger factor here.
  Panel_Options = MakeDialogRow(this, right, u"Panel_Options", 6 * kRowHeight);
  ThxPanel* channelRow = MakeDialogRow(this, Panel_Options, u"Panel_InputChannel");
  Label_InputChannel = MakeDialogCaption(this, channelRow, u"Label_InputChannel", u"Input Channel");
  ComboBox_InputChannel = MakeCombo(this, channelRow, u"ComboBox_InputChannel");
  ComboBox_InputChannel->OnSelect = [this](ThxComboBox*) { InputChannelSelect(); };
  MakeDialogRow(this, Panel_Options, u"Label_DeviceOptions")->SetCaption(u"Device Options");
  // The table holds the addresses of the label and combo members, so the loop creates each row and
  // stores its controls in the form in one go.
  const struct {
    const char16_t* Row;
    const char16_t* LabelName;
    const char16_t* Caption;
    const char16_t* ComboName;
    ThxLabel** Label;
    ThxComboBox** Combo;
    int Which;
  } options[] = {
      {u"Panel_Resolution", u"Label_Resolution", u"Resolution", u"ComboBox_Resolution", &Label_Resolution,
       &ComboBox_Resolution, ocResolution},
      {u"Panel_FPS", u"Label_FPS", u"FPS", u"ComboBox_FPS", &Label_FPS, &ComboBox_FPS, ocFPS},
      {u"Panel_ColorSpace", u"Label_ColorSpace", u"Color Space", u"ComboBox_ColorSpace", &Label_ColorSpace,
       &ComboBox_ColorSpace, ocColorSpace},
      {u"Panel_VideoStandard", u"Label_VideoStandard", u"Video Standard", u"ComboBox_VideoStandard",
       &Label_VideoStandard, &ComboBox_VideoStandard, ocVideoStandard},
  };
  for (const auto& o : options) {
    ThxPanel* row = MakeDialogRow(this, Panel_Options, o.Row);
    *o.Label = MakeDialogCaption(this, row, o.LabelName, o.Caption);
    *o.Combo = MakeCombo(this, row, o.ComboName);
    // Copied because the handler runs long after this function has returned, when the table that o
    // refers to is gone.
    const int which = o.Which;
    (*o.Combo)->OnSelect = [this, which](ThxComboBox*) { OptionComboSelect(which); };
  }

  MakeDialogRow(this, right, u"Label_AudioProperties")->SetCaption(u"Audio Properties");
  ThxPanel* volumeRow = MakeDialogRow(this, right, u"Panel_Volume");
  MakeDialogCaption(this, volumeRow, u"Label_Volume", u"Volume");
  TrackBar_Volume = MakeDialogChild<ThxTrackBar>(this, volumeRow, alLeft, 140, u"TrackBar_Volume");
  TrackBar_Volume->SetMax(100);
  TrackBar_Volume->SetPageSize(10);
  // The volume and mute controls are filled through setters that leave their change handlers
  // uncalled, here and in LoadFeed. Only the user's own changes then reach VolumeChange and
  // MuteClick.
  TrackBar_Volume->SetPositionNoChange(100);
  TrackBar_Volume->OnChange = [this](ThxControl*) { VolumeChange(TrackBar_Volume->Position(), false); };
  SpinEdit_Volume = MakeDialogChild<ThxSpinEdit>(this, volumeRow, alLeft, 56, u"SpinEdit_Volume");
  SpinEdit_Volume->SetMinValue(0);
  SpinEdit_Volume->SetMaxValue(100);
  SpinEdit_Volume->SetValueNoChange(100);
  SpinEdit_Volume->OnChange = [this](ThxComponent*) { VolumeChange(SpinEdit_Volume->Value(), true); };
  CheckBox_Mute = MakeDialogChild<ThxCheckBox>(this, volumeRow, alLeft, 70, u"CheckBox_Mute");
  CheckBox_Mute->SetCaption(u"Mute");
  CheckBox_Mute->OnClick = [this](ThxComponent*) { MuteClick(); };
  ThxPanel* aspectRow = MakeDialogRow(this, right, u"Panel_Aspect");
  MakeDialogCaption(this, aspectRow, u"Label_Aspect", u"Aspect Ratio");
  ComboBox_Aspect = MakeCombo(this, aspectRow, u"ComboBox_Aspect");
  // The order is part of the contract: AspectSelect casts the chosen position to TAspectRatio and
  // LoadFeed sets the position from the painter's value. A reordered or inserted entry would show
  // and set the wrong ratio.
  for (const char16_t* a : {u"Automatic", u"Maintain", u"Stretch", u"Zoom"}) ComboBox_Aspect->Items().Add(a);
  ComboBox_Aspect->SetItemIndex(0);
  ComboBox_Aspect->OnSelect = [this](ThxComboBox*) { AspectSelect(); };

  // The three texts share the row's client area, so they start hidden and UpdateStatusTexts shows
  // the one that applies.
  Panel_Status = MakeDialogRow(this, right, u"Panel_Status");
  Image_Exclamation = MakeDialogChild<ThxImagePanel>(this, Panel_Status, alLeft, 24, u"Image_Exclamation");
  Label_DeviceInUse = MakeDialogChild<ThxLabel>(this, Panel_Status, alClient, 200, u"Label_DeviceInUse");
  Label_DeviceNotConnected = MakeDialogChild<ThxLabel>(this, Panel_Status, alClient, 200, u"Label_DeviceNotConnected");
  Label_NoDevices = MakeDialogChild<ThxLabel>(this, Panel_Status, alClient, 200, u"Label_NoDevices");
  Label_DeviceInUse->SetCaption(kFeedDeviceInUse);
  Label_DeviceNotConnected->SetCaption(kFeedDeviceNotConnected);
  Label_NoDevices->SetCaption(kFeedNoDevices);
  for (ThxControl* c : std::initializer_list<ThxControl*>{Image_Exclamation, Label_DeviceInUse,
                                                          Label_DeviceNotConnected, Label_NoDevices})
    c->SetVisible(false);
}

void TForm_FeedEditor::InitTheme() {
  TForm_BaseTitleButtons::InitTheme();
  // The theme can be applied only once BuildControls has made the preview frame.
  if (!Frame_Preview) return;
  const bool locked = Panel_Form->LockPaint();
  ThemeDialogPreview(Frame_Preview);
  if (locked) Panel_Form->UnLockPaint();
}

// The load is posted instead of being run here, so that the form's show handling finishes before
// the preview is built and the feed opened. The flag keeps a second show from posting it again.
void TForm_FeedEditor::FormShow() {
  if (FLoadPosted) return;
  FLoadPosted = true;
  PostMessage(Handle(), kMsgDialogLoad, 0, 0);
}

void TForm_FeedEditor::WndProc(TMessage& Message) {
  if (Message.Msg == kMsgDialogLoad) {
    CreatePreview();
    return;
  }
  TForm_BaseTitleButtons::WndProc(Message);
}

// Does its work once; later calls return at the guard. The first LoadFeed comes from here because
// it needs the preview's controller.
void TForm_FeedEditor::CreatePreview() {
  if (FPresentationWin) return;
  FPresentationWin = MakeDialogPreview(this, Frame_Preview, FOutputSize, pbaAudio);
  // The controller is muted before LoadFeed starts playback, so no sound is heard in between.
  if (FLiveMute)
    if (ThxPaintedShowController* controller = FPresentationWin->ShowController()) controller->SetMute(true);
  LoadFeed();
}

// ---- Loading ------------------------------------------------------------------------

void TForm_FeedEditor::SetOptionsEnabled(bool Value) {
  for (ThxComboBox* c : {ComboBox_InputChannel, ComboBox_Resolution, ComboBox_FPS, ComboBox_ColorSpace,
                         ComboBox_VideoStandard})
    c->SetEnabled(Value);
  for (ThxLabel* l : {Label_InputChannel, Label_Resolution, Label_FPS, Label_ColorSpace, Label_VideoStandard})
    l->SetEnabled(Value);
  Panel_Options->SetEnabled(Value);
}

void TForm_FeedEditor::TakeFeedElement(ThxPresentation* Presentation) {
  // Both members are reset first, so a null presentation, one without slides or one without a feed
  // element leaves them null. LoadFeed reads a null FFeedResource as a failed load and makes a new
  // presentation instead. Only the first slide is searched, and its first feed element wins.
  FFeedElement = nullptr;
  FFeedResource = nullptr;
  ThxSlide* slide = Presentation && Presentation->SlideCount() > 0 ? Presentation->Slides(0) : nullptr;
  for (int i = 0; slide && i < slide->ElementCount() && !FFeedElement; ++i)
    if (slide->Elements(i)->ElementType() == etFeed) FFeedElement = slide->Elements(i);
  if (FFeedElement && FFeedElement->ForegroundPainter())
    FFeedResource = dynamic_cast<ThxFeedResource*>(FFeedElement->ForegroundPainter()->Resource());
  if (FFeedResource) FFeedResource->SetPriority(1);
}

void TForm_FeedEditor::LoadFeed() {
  ThxPaintedShowController* controller = FPresentationWin ? FPresentationWin->ShowController() : nullptr;
  // Clearing, painting and going live may lead back into this method through a message. The flag
  // turns such a nested call away, and the local guard below resets it on each way out, exceptions
  // included.
  if (!controller || FInLoad) return;
  FInLoad = true;
  struct TEnd {
    bool& Flag;
    ~TEnd() { Flag = false; }
  } endLoad{FInLoad};
  // A reload that starts before the previous feed was prepared finds the cursor already showing
  // and does not count it twice.
  if (FWaitCursor.Count() == 0) FWaitCursor.Start();
  SetOptionsEnabled(false);
  // The notify handle is taken off the old resource data, and the pointers into the old
  // presentation are dropped, before the controller clears its list. Until FeedPrepared sets the
  // data again, FeedPlayer returns null.
  if (FFeedResourceData) FFeedResourceData->RemoveNotifyHandle(FMsgHandle);
  FFeedResourceData = nullptr;
  FPresentation = nullptr;
  FFeedElement = nullptr;
  FFeedResource = nullptr;
  StopBufferedPaintAnimations(Panel_Options);
  controller->ClearPresentations();
  controller->Paint();

  if (FEditClip) {
    ThxPresentation* loaded = nullptr;
    try {
      if (FFileSelector && FFileSelector->DataSourceFiles() && FFileSelector->DataSourceFiles()->DB()) {
        // Row 0 means there is no stored item to read, and index 0 of the file selector is treated
        // the same way. The load then goes on to the branch that makes a new presentation.
        const int index = FFileSelector->ItemIndex();
        const int64_t row = index > 0 ? FFileSelector->DataSource()->GetRowID(index) : 0;
        if (row != 0)
          loaded = ThxPresentationsLoader::MediaToPresentation(&FileMgr(), &controller->PresentationList(),
                                                               *FFileSelector->DataSourceFiles()->DB(), row, nullptr,
                                                               nullptr, false, 0, nullptr, nullptr);
      } else if (FScheduleSelector && FScheduleSelector->DataSource()) {
        const int64_t row = FScheduleSelector->DataSource()->GetRowID(FScheduleSelector->ItemIndex());
        if (row != 0 && GetRecTypeRowID(row) == 0)
          if (std::unique_ptr<ThxPresentation> item = FScheduleSelector->LoadFromScheduleDB(row))
            loaded = controller->AddPresentation(item.get());
      }
    } catch (const std::exception& E) {
      // A stored item that cannot be read is logged and not passed on, so the dialog still opens,
      // with a new feed in its place.
      if (ThxLogList* log = GlobalLogList())
        log->AddList({u"Feed editor: the item could not be loaded: " + Utf8ToUtf16(E.what())});
      loaded = nullptr;
    }
    TakeFeedElement(loaded);
    if (FFeedResource) {
      FPresentation = loaded;
      // These values are kept in the form because a later reload builds a fresh presentation and
      // has to give it the same identity, type and device.
      FUID = FFeedResource->UID();
      Edit_Name->SetTextNoChange(FFeedResource->Title().empty() ? loaded->Title() : FFeedResource->Title());
      FFeedType = FFeedResource->FeedType();
      FDBID = loaded->dbid();
      FOrderIndex = loaded->OrderIndex();
      FDeviceID = FFeedResource->CaptureID();
    }
  }
  // Taken for a new feed, for a stored item that gave no feed, and for every reload after the
  // first load, since FEditClip is off by then. The presentation is rebuilt from the form's
  // members and FFeedProps.
  if (!FFeedResource) {
    controller->BeginUpdate();
    ThxPresentation* made = nullptr;
    try {
      made = ThxPresentationsLoader::CreateNewPresentation(controller, ptFeed, nullptr, nullptr);
    } catch (...) {
      // BeginUpdate must be matched even when making the presentation fails, or the controller
      // would stay in its updating state.
      controller->EndUpdate();
      throw;
    }
    controller->EndUpdate();
    TakeFeedElement(made);
    if (!FFeedResource) {
      // No prepare notice will come for a feed that was not made, so the wait cursor has to be
      // ended here.
      FWaitCursor.EndAll();
      return;
    }
    FPresentation = made;
    {
      // The capture ID, device name, properties and type are set as one step under the resource's
      // lock, before the feed goes live below.
      TLockScope<ThxShowResource> lock(*FFeedResource);
      FFeedResource->SetCaptureID(FDeviceID);
      FFeedResource->SetDeviceName(GlobalFeedList().GetDeviceName(FDeviceID));
      FFeedResource->FeedProps().Assign(*FFeedProps, false);
      FFeedResource->SetFeedType(FFeedType);
    }
    made->Setdbid(FDBID);
    made->SetOrderIndex(FOrderIndex);
  }
  ShowIcon();
  // From now on the form's members hold the current state. Reading the stored item again on a
  // reload would throw away the device and format just chosen.
  FEditClip = false;
  FDeviceID = FFeedResource->CaptureID();
  FDeviceName = FFeedResource->DeviceName();
  RebuildDeviceCombo();
  ThxElementPainter* painter = FFeedElement->ForegroundPainter();
  ComboBox_Aspect->SetItemIndex(int(painter->AspectRatio()));
  CheckBox_Mute->SetCheckedNoChange(painter->Mute());
  TrackBar_Volume->SetPositionNoChange(painter->Volume());
  SpinEdit_Volume->SetValueNoChange(painter->Volume());

  ThxSlide* slide = FPresentation->Slides(0);
  FPresentation->SetCurrentSlideNumLow(1);
  // The tick count serves as a token for this load, and 0 is kept to mean that no notice is
  // awaited, hence the step from 0 to 1. If a load with token 5000 is replaced by one with 5400
  // before it is prepared, the late notice with 5000 matches nothing and is ignored.
  FPrepareNotifyFlag = GetHighResTickCount();
  if (FPrepareNotifyFlag == 0) FPrepareNotifyFlag = 1;
  // Handle and token are set before GoLive, because the notice can be sent only after preparing
  // starts and must already carry them.
  FFeedResource->SetPrepareNotifyHandle(FMsgHandle);
  FFeedResource->SetPrepareNotifyFlag(FPrepareNotifyFlag);
  controller->GoLive(lsNextPresentation, slide, false, true);
  controller->Play();
  UpdateStatusTexts();
}

// Turns the present choices into FFeedProps and loads the feed again. DeviceChanged leaves the
// format fields cleared, as the old player's formats do not describe another device. ApplyCombos
// first takes all four format combos over into the player's formats; without it the formats are
// read as they stand.
void TForm_FeedEditor::ReloadFeed(bool DeviceChanged, bool ApplyCombos) {
  FFeedProps->ClearProps();
  // The player is read before LoadFeed, which lets go of the resource data it is reached through.
  ThxFeedBasePlayer* player = FeedPlayer();
  if (player && ComboBox_InputChannel->Enabled() && !ComboBox_InputChannel->Text().empty()) {
    for (const std::u16string& entry : player->CrossBarList()) {
      std::u16string name;
      int input = 0;
      // The combo holds only names, so the input number is looked up again in the player's list.
      // With two entries of the same name the first one counts.
      if (ParseCrossBarEntry(entry, name, input) && name == ComboBox_InputChannel->Text()) {
        FFeedProps->SetCaptureInputIndex(input);
        break;
      }
    }
  }
  if (!DeviceChanged && player) {
    ThxFeedFormats& formats = player->Formats();
    if (ApplyCombos) {
      if (ComboBox_Resolution->Enabled()) formats.SetFormatIndex(ComboBox_Resolution->ItemIndex());
      if (ComboBox_FPS->Enabled()) formats.SetFrameRateIndex(ComboBox_FPS->ItemIndex());
      if (ComboBox_ColorSpace->Enabled()) formats.SetSubTypeIndex(ComboBox_ColorSpace->ItemIndex());
      if (ComboBox_VideoStandard->Enabled()) formats.SetTVFormatIndex(ComboBox_VideoStandard->ItemIndex());
    }
    FFeedProps->SetCaptureWidth(formats.CaptureWidth());
    FFeedProps->SetCaptureHeight(formats.CaptureHeight());
    FFeedProps->SetCaptureFrameRate(formats.CaptureFrameRate());
    FFeedProps->SetCaptureFieldDominance(formats.CaptureFieldDominance());
    FFeedProps->SetCaptureSubType(formats.CaptureSubType());
    FFeedProps->SetCaptureTVFormat(int32_t(formats.CaptureTVFormat()));
  }
  LoadFeed();
}

ThxFeedBasePlayer* TForm_FeedEditor::FeedPlayer() const {
  // Null from the start of a load until its prepare notice, and also when the player is of another
  // class. Callers have to check it each time.
  return FFeedResourceData ? dynamic_cast<ThxFeedBasePlayer*>(FFeedResourceData->FeedPlayer()) : nullptr;
}

void TForm_FeedEditor::LoadDeviceOptions() {
  if (!FFeedResourceData) {
    UpdateStatusTexts();
    return;
  }
  {
    // The resource data stays locked while the player's properties and formats are read, so the
    // combos are filled from one consistent state.
    TLockScope<ThxShowResourceData> lock(*FFeedResourceData);
    FFeedProps->Assign(FFeedResourceData->FeedProps(), false);
    SetOptionsEnabled(true);
    ThxFeedBasePlayer* player = FeedPlayer();
    const bool found = FDeviceFound;
    const bool valid = player && found && player->ValidFeed();
    // The resolutions need only a device that is found, while the other lists also need a valid
    // feed. A device whose present format gives no valid feed can therefore still be set to
    // another resolution.
    if (player && found) {
      // The current width and height are put into the formats before the list and its index are
      // asked for, so that the index belongs to the player's present size. The other three lists
      // follow the same order.
      ThxFeedFormats& formats = player->Formats();
      formats.SetCaptureWidth(player->FeedProps().CaptureWidth());
      formats.SetCaptureHeight(player->FeedProps().CaptureHeight());
      FillCombo(ComboBox_Resolution, formats.GetFormatComboList(), formats.FormatIndex());
    } else {
      EmptyCombo(ComboBox_Resolution);
    }
    if (valid) {
      ThxFeedFormats& formats = player->Formats();
      formats.SetCaptureFrameRate(player->FeedProps().CaptureFrameRate());
      formats.SetCaptureFieldDominance(player->FeedProps().CaptureFieldDominance());
      FillCombo(ComboBox_FPS, formats.GetFrameRateComboList(), formats.FrameRateIndex());
      formats.SetCaptureSubType(player->FeedProps().CaptureSubType());
      FillCombo(ComboBox_ColorSpace, formats.GetSubTypeComboList(), formats.SubTypeIndex());
      formats.SetCaptureTVFormat(uint32_t(player->FeedProps().CaptureTVFormat()));
      FillCombo(ComboBox_VideoStandard, formats.GetTVFormatComboList(), formats.TVFormatIndex());
    } else {
      EmptyCombo(ComboBox_FPS);
      EmptyCombo(ComboBox_ColorSpace);
      EmptyCombo(ComboBox_VideoStandard);
    }
    ComboBox_InputChannel->Items().Clear();
    // Stays -1 when no entry carries the player's input number, and the first channel is then
    // shown.
    int chosen = -1;
    if (valid && player->CrossBarOptions()) {
      for (const std::u16string& entry : player->CrossBarList()) {
        std::u16string name;
        int input = 0;
        // An entry without an input number cannot be chosen: it is left out.
        if (!ParseCrossBarEntry(entry, name, input)) continue;
        const int at = ComboBox_InputChannel->Items().Add(name);
        if (input == player->FeedProps().CaptureInputIndex()) chosen = at;
      }
    }
    if (ComboBox_InputChannel->Items().Count() > 0) {
      ComboBox_InputChannel->SetItemIndex(std::max(chosen, 0));
      ComboBox_InputChannel->SetEnabled(true);
    } else {
      EmptyCombo(ComboBox_InputChannel);
    }
    // Each label follows its combo, so a row without choices is greyed as a whole.
    Label_Resolution->SetEnabled(ComboBox_Resolution->Enabled());
    Label_FPS->SetEnabled(ComboBox_FPS->Enabled());
    Label_ColorSpace->SetEnabled(ComboBox_ColorSpace->Enabled());
    Label_VideoStandard->SetEnabled(ComboBox_VideoStandard->Enabled());
    Label_InputChannel->SetEnabled(ComboBox_InputChannel->Enabled());
    UpdateStatusTexts();
  }
  StopBufferedPaintAnimations(Panel_Options);
}

// ---- Devices --------------------------------------------------------------------------

std::u16string TForm_FeedEditor::SelectedDeviceID() const {
  const int index = ComboBox_InputDevices->ItemIndex();
  // No selection gives the same empty ID as the unassigned entry, so callers see both as no
  // device.
  if (index < 0 || index >= ComboBox_InputDevices->Items().Count()) return u"";
  const auto* obj = static_cast<const ThxDeviceIDObj*>(ComboBox_InputDevices->Items().GetObject(index));
  return obj ? obj->DeviceID : u"";
}

// Reads the combo back in the form BuildFeedDeviceEntries returns, so that RebuildDeviceCombo can
// compare the two lists directly.
std::vector<ThxFeedDeviceEntry> TForm_FeedEditor::ComboEntries() const {
  std::vector<ThxFeedDeviceEntry> entries;
  ThxComboBoxStrings& items = ComboBox_InputDevices->Items();
  for (int i = 0; i < items.Count(); ++i) {
    const auto* obj = static_cast<const ThxDeviceIDObj*>(items.GetObject(i));
    entries.push_back({items.Get(i), obj ? obj->DeviceID : u""});
  }
  return entries;
}

void TForm_FeedEditor::ClearDeviceObjects() {
  // The combo's items point at the objects owned by FDeviceObjects, so the items go first and the
  // objects after them.
  if (ComboBox_InputDevices) ComboBox_InputDevices->Items().Clear();
  FDeviceObjects.clear();
}

void TForm_FeedEditor::RebuildDeviceCombo() {
  const std::vector<ThxFeedDeviceEntry> entries = BuildFeedDeviceEntries(FDeviceName, FDeviceID);
  {
    bool listed = FDeviceID.empty();
    for (size_t i = 1; i < entries.size() && !listed; ++i) listed = entries[i].DeviceID == FDeviceID;
    // The item's own device is always in the entries; it is found when the
    // feed list has it.
    ThxFeedListBase& list = GlobalFeedList();
    // An item without a device counts as found, so no warning is shown for it.
    FDeviceFound = FDeviceID.empty() || list.IndexOfDeviceID(FDeviceID) >= 0;
  }
  // An unchanged list leaves the combo alone, which spares the user's selection and an open list.
  // FDeviceFound has been renewed by then, because it can change while the entries stay equal: an
  // unplugged device of the item is still listed.
  if (entries == ComboEntries()) return;
  // The selection is remembered by device ID, not by position. If a new device is listed ahead of
  // the selected one, its index moves from 2 to 3 and the loop below still finds it.
  const std::u16string previous = ComboBox_InputDevices->Items().Count() > 0 ? SelectedDeviceID() : FDeviceID;
  ThxComboBoxStrings& items = ComboBox_InputDevices->Items();
  items.BeginUpdate();
  items.Clear();
  std::vector<std::unique_ptr<ThxDeviceIDObj>> objects;
  int selected = -1;
  for (const ThxFeedDeviceEntry& entry : entries) {
    objects.push_back(std::make_unique<ThxDeviceIDObj>(entry.DeviceID));
    const int at = items.AddObject(entry.Name, objects.back().get());
    if (selected < 0 && entry.DeviceID == previous) selected = at;
  }
  items.EndUpdate();
  // The old objects are freed only here, after the combo's items have been replaced by ones that
  // point at the new objects.
  FDeviceObjects = std::move(objects);
  ComboBox_InputDevices->SetItemIndex(std::max(selected, 0));
}

void TForm_FeedEditor::UpdateStatusTexts() {
  const std::u16string text = StatusText();
  Label_DeviceNotConnected->SetVisible(text == kFeedDeviceNotConnected);
  Label_DeviceInUse->SetVisible(text == kFeedDeviceInUse);
  Label_NoDevices->SetVisible(text == kFeedNoDevices);
  Image_Exclamation->SetVisible(!text.empty());
}

std::u16string TForm_FeedEditor::StatusText() const {
  bool found = true, inUse = false;
  // The found and in-use states belong to the device that was loaded. While another entry is
  // selected they are left out, and only the text for an empty device list can appear.
  if (ComboBox_InputDevices->ItemIndex() >= 0 && SelectedDeviceID() == FDeviceID) {
    found = FDeviceFound;
    inUse = FFeedResourceData && FFeedResourceData->DeviceInUse();
  }
  // One item means that the combo holds nothing but the unassigned entry.
  return FeedStatusText(found, inUse, ComboBox_InputDevices->Items().Count() == 1);
}

void TForm_FeedEditor::DeviceListChanged() {
  // Read before RebuildDeviceCombo overwrites it, since the comparison of both values tells
  // whether the device came or went.
  const bool wasFound = FDeviceFound;
  RebuildDeviceCombo();
  const std::u16string capture = FFeedResource ? FFeedResource->CaptureID() : u"";
  // When the item's device is unplugged, its entry stays selected and only the options are
  // refreshed, which empties them. When it returns, the branch below asks for a reload. A
  // selection that no longer matches the resource's device asks for one too.
  if (wasFound || !FDeviceFound) {
    if (SelectedDeviceID() != capture)
      FMsgHandle->PostMessage(kMsgFeedEditorDeviceChanged, 0, 0);
    else if (wasFound && !FDeviceFound)
      LoadDeviceOptions();
  } else if (!wasFound && FDeviceFound) {
    // Posted and not called, so the reload starts only after the handling of this device list
    // change has ended.
    FMsgHandle->PostMessage(kMsgFeedEditorDeviceChanged, 0, 0);
  }
  UpdateStatusTexts();
}

void TForm_FeedEditor::HandleMessage(int64_t Msg, int64_t /*WParam*/, int64_t LParam) {
  switch (Msg) {
    case kMsgFeedPrepared: FeedPrepared(LParam); break;
    case kMsgFeedListChanged: DeviceListChanged(); break;
    case kMsgFeedEditorDeviceChanged: ReloadFeed(true, false); break;
    case kMsgFeedNotify:
      // A notice with 0 only renews the status texts, 1 applies the combos and loads the feed
      // again, and 2 refills the options from the player.
      if (LParam == 0)
        UpdateStatusTexts();
      else if (LParam == 1)
        ReloadFeed(false, true);
      else if (LParam == 2)
        LoadDeviceOptions();
      break;
    default: break;
  }
}

void TForm_FeedEditor::FeedPrepared(int64_t Flag) {
  // Accepts only the notice of the latest load. Clearing the token afterwards makes a repeated
  // notice do nothing, so the handle is added to the resource data once per load.
  if (FPrepareNotifyFlag == 0 || uint32_t(Flag) != FPrepareNotifyFlag || !FFeedElement) return;
  FPrepareNotifyFlag = 0;
  FFeedResourceData = dynamic_cast<ThxFeedResourceData*>(FFeedElement->ForegroundPainter()->ResourceData());
  if (FFeedResourceData) FFeedResourceData->AddNotifyHandle(FMsgHandle);
  // The resource data has to be set first, as the options are read from it and from its player.
  LoadDeviceOptions();
  FWaitCursor.EndAll();
}

// ---- Controls -------------------------------------------------------------------------

void TForm_FeedEditor::DeviceComboSelect() {
  const int index = ComboBox_InputDevices->ItemIndex();
  // Index 0 is the unassigned entry, whose caption is not a device name, so the name is stored
  // empty.
  FDeviceName = index > 0 ? ComboBox_InputDevices->Items().Get(index) : u"";
  FDeviceID = SelectedDeviceID();
  FEditClip = false;
  // Choosing the device that is already loaded does not restart the preview.
  if (!FFeedResource || FDeviceID != FFeedResource->CaptureID()) {
    FDeviceFound = FDeviceID.empty() || GlobalFeedList().IndexOfDeviceID(FDeviceID) >= 0;
    ReloadFeed(true, false);
  }
}

// Sets only the index the user changed and leaves it to the formats to work out the resulting
// values, which ReloadFeed then reads. ApplyCombos is false so that the other combos' old
// positions are not written over them.
void TForm_FeedEditor::OptionComboSelect(int Which) {
  if (ThxFeedBasePlayer* player = FeedPlayer()) {
    ThxFeedFormats& formats = player->Formats();
    switch (Which) {
      case ocResolution: formats.SetFormatIndex(ComboBox_Resolution->ItemIndex()); break;
      case ocFPS: formats.SetFrameRateIndex(ComboBox_FPS->ItemIndex()); break;
      case ocColorSpace: formats.SetSubTypeIndex(ComboBox_ColorSpace->ItemIndex()); break;
      case ocVideoStandard: formats.SetTVFormatIndex(ComboBox_VideoStandard->ItemIndex()); break;
      default: break;
    }
  }
  ReloadFeed(false, false);
}

void TForm_FeedEditor::InputChannelSelect() { ReloadFeed(false, false); }

void TForm_FeedEditor::ShowIcon() {
  FIcon = GetFeedTypeBitmap(FFeedType, 64, 40, true);
  Button_Icon->SetCaption(FeedIconCaption(FFeedType));
  Panel_Thumbnail->Invalidate();
}

void TForm_FeedEditor::PaintIcon(ThxCanvas& Canvas) {
  if (!FIcon || FIcon->IsEmpty()) return;
  TVCLBitmap picture;
  SaveToVCLBitmap(*FIcon, picture);
  // The icon is centred in the space above the button. In a panel 86 wide and 64 high with a
  // button of 20, a 64 by 40 icon is drawn at x = 11 and y = 2. The lower limit of 0 keeps the top
  // of a taller icon in view.
  const int free = Panel_Thumbnail->Height() - Button_Icon->Height();
  Canvas.Draw((Panel_Thumbnail->Width() - FIcon->Width()) / 2, std::max((free - FIcon->Height()) / 2, 0), picture);
}

void TForm_FeedEditor::IconButtonClick() {
  TRect r = Panel_Thumbnail->BoundsRect();
  const TPoint origin = Panel_Thumbnail->ClientOrigin();
  // Only the size of the first rectangle is used; the position comes from the panel's client
  // origin, with one pixel added on each side. An 86 by 64 panel at 100,200 gives 99,199 to
  // 187,265.
  r = TRect(origin.X - 1, origin.Y - 1, origin.X + r.Width() + 1, origin.Y + r.Height() + 1);
  const int chosen = TFrame_FeedIcon::Popup(this, r);
  // A negative result means no icon was picked, and the type stays as it is.
  if (chosen >= 0) SetFeedType(chosen);
}

void TForm_FeedEditor::SetFeedType(int Value) {
  // Stored in the form as well as in the resource, so the type survives a reload that makes a new
  // resource.
  FFeedType = Value;
  if (FFeedResource) FFeedResource->SetFeedType(Value);
  ShowIcon();
}

void TForm_FeedEditor::VolumeChange(int Value, bool FromSpin) {
  // The value is limited to 0 to 100, then copied to the other control without raising its change
  // event, so the track bar and the spin edit do not call each other in turn.
  Value = std::clamp(Value, 0, 100);
  if (FromSpin)
    TrackBar_Volume->SetPositionNoChange(Value);
  else
    SpinEdit_Volume->SetValueNoChange(Value);
  if (FFeedElement) FFeedElement->ForegroundPainter()->SetVolume(Value);
}

void TForm_FeedEditor::MuteClick() {
  if (FFeedElement) FFeedElement->ForegroundPainter()->SetMute(CheckBox_Mute->Checked());
}

void TForm_FeedEditor::AspectSelect() {
  const int index = ComboBox_Aspect->ItemIndex();
  // The position is checked before the cast, since a combo without a selection gives -1, which is
  // no aspect ratio.
  if (FFeedElement && index >= 0 && index <= arZoom)
    FFeedElement->ForegroundPainter()->SetAspectRatio(TAspectRatio(index));
}

// ---- Saving ---------------------------------------------------------------------------

int64_t TForm_FeedEditor::GetFeedRowId() {
  // Looks the feed up by its UID and gives 0 when there is no database or no resource. The callers
  // treat 0 as no row, so a new feed has to be written before this is asked.
  ThxSQLDB* db = FFileSelector && FFileSelector->DataSourceFiles() ? FFileSelector->DataSourceFiles()->DB() : nullptr;
  if (!db || !FFeedResource) return 0;
  return db->ExecSQLResultInt(
      FormatSQL(u"SELECT rowid FROM media where media_uid=%s", SingleQuoted(FFeedResource->UID())));
}

// Checks the name, hides the slide and pauses the preview, copies the final values into the
// presentation and then saves it to the source the dialog was opened from. Returning false keeps
// the dialog open.
bool TForm_FeedEditor::Button_OKClick() {
  const std::u16string name = Trim(Edit_Name->Text());
  if (name.empty()) {
    ThxMessageDlg::hxMessageDlg(u"Please specify a name for this feed.", mtWarning, {mbOK}, 0, mrOk);
    if (Edit_Name->CanFocus()) Edit_Name->SetFocus();
    return false;
  }
  if (!FFeedResource || !FPresentation) return false;
  ThxPaintedShowController* controller = FPresentationWin ? FPresentationWin->ShowController() : nullptr;
  {
    // Under the controller's lock: the paint thread reads whether the slide
    // shows while it draws.
    ThxScopedModelLock<ThxShowController> lock(controller);
    if (ThxSlide* slide = controller ? controller->GetCurrentSlide() : nullptr) slide->HideSlide();
  }
  if (controller) {
    controller->Pause();
    controller->Paint();
  }
  {
    // The controller's lock before the resource's, as everywhere: the new
    // title reaches the presentation's copyright texts under the former.
    ThxScopedModelLock<ThxShowController> model(FPresentation->ShowController());
    TLockScope<ThxShowResource> lock(*FFeedResource);
    FPresentation->SetTitle(name);
    FFeedResource->SetTitle(name);
    // The properties are taken from the live resource data when there is some, so the saved feed
    // holds what the preview is running with.
    if (FFeedResourceData) FFeedResource->FeedProps().Assign(FFeedResourceData->FeedProps(), false);
    FFeedResource->SetVendorID(0);
    FFeedResource->SetLayoutRev(NewRevisionNumber());
    // After a reload the resource is a newly made one. Giving it the UID read from the stored item
    // keeps the edited feed the same item; a new feed has an empty FUID and keeps the UID it was
    // made with.
    if (FEditing && !FUID.empty()) FFeedResource->SetUID(FUID);
  }
  if (FFileSelector) {
    ThxSQLDB* db = FFileSelector->DataSourceFiles() ? FFileSelector->DataSourceFiles()->DB() : nullptr;
    if (!db) throw std::runtime_error("the media library is not open");
    // The feed and its search words are written in one transaction, so a failure in either leaves
    // the library as it was.
    db->BeginTransactionImmediate();
    try {
      ThxPresentationsLoader::PresentationToMediaDB(*db, FPresentation);
      // The feed's search words: without them a new or renamed feed is not
      // found by its name.
      if (const int64_t row = GetFeedRowId()) ThxPresentationsLoader::AddFileWords(*db, FFeedResource, row, u"");
      db->Commit();
    } catch (...) {
      db->Rollback();
      // Passed on after the rollback, so the selector is not refreshed and the dialog does not
      // close as if the feed had been saved.
      throw;
    }
    // Only the saved feed's row is handed to the selector. The bucket list is moved, so it must
    // not be used after the call.
    auto rows = std::make_unique<ThxBucketList>(16, 4);
    if (const int64_t row = GetFeedRowId()) rows->Add(row);
    FFileSelector->RefreshDataInline(std::move(rows));
  } else if (FScheduleSelector) {
    // For a schedule nothing is written to the media library here: the item is replaced in the
    // selector and the schedule is marked as modified.
    FScheduleSelector->UpdatePresentation(FPresentation);
    FScheduleSelector->SetModified(true);
  }
  return true;
}

}  // namespace zv
