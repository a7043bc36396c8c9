/*
 * Edits one MIDI control live: each change in the window goes straight into the control, so device
 * status and incoming notes can be shown at once. ConfigureMidiControl frames that session. It
 * takes a backup, opens the device, runs the form, then keeps, restores or removes the control and
 * saves. Within the form the control's command map is the master copy: handlers write to it and
 * DisplayPage reads it back into the rows. FIgnoreChange is raised while the form fills its own
 * fields, so that filling them is not taken for user input.
 */
#include "ZVform.MidiControlConfig.VCL.h"

#include <QMenu>
#include <QWidget>

#include "HX.MessageDlg.h"
#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.ImagePanel.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HX.MidiIO.Win.h"
#include "ZV.MidiControls.h"
#include "ZV.MidiControlsHelper.h"
#include "ZV.RemoteUIHelpers.h"
#include "ZVform.MidiAbletonExport.VCL.h"
#include "ZVframe.MidiCueConfigItem.VCL.h"

namespace zv {
namespace {

// Command ties a row to the control's command map. DisplayPage compares it with the map's command
// names, so a misspelt one would leave its row empty.
struct TCueRowInfo {
  const char16_t* Caption;
  const char16_t* Command;
};

// The order matters three times: it is the tab order, the numbering order of Fill, and the index
// by which SetMidiControl matches rows to commands. AddCueRowsTo puts the number heading before
// mccGotoScheduleNo, so the two rows that work by velocity have to stay last.
constexpr TCueRowInfo kInputCues[] = {
    {u"Logo On", u"mccLogoOn"},
    {u"Logo Off", u"mccLogoOff"},
    {u"Black On", u"mccBlackOn"},
    {u"Black Off", u"mccBlackOff"},
    {u"Clear On", u"mccClearOn"},
    {u"Clear Off", u"mccClearOff"},
    {u"Prev. Schedule", u"mccPrevSchedule"},
    {u"Next Schedule", u"mccNextSchedule"},
    {u"Prev. Build", u"mccPrevBuild"},
    {u"Next Build", u"mccNextBuild"},
    {u"Goto Pres. Start", u"mccGotoStartOfPres"},
    {u"Goto Slide Start", u"mccGotoStartOfSlide"},
    {u"Play/Pause", u"mccPlayPauseToggle"},
    {u"Play", u"mccPlay"},
    {u"Pause", u"mccPause"},
    {u"Schedule No.", u"mccGotoScheduleNo"},
    {u"Slide No.", u"mccGotoSlideNo"},
};

// SetMidiControl pairs this table with OutputRows by index, just as it does for the input cues.
constexpr TCueRowInfo kOutputCues[] = {
    {u"Logo On", u"mccLogoOn"},   {u"Logo Off", u"mccLogoOff"},        {u"Black On", u"mccBlackOn"},
    {u"Black Off", u"mccBlackOff"}, {u"Clear On", u"mccClearOn"},      {u"Clear Off", u"mccClearOff"},
    {u"Schedule No.", u"mccGotoScheduleNo"}, {u"Slide No.", u"mccGotoSlideNo"},
};

// The device combo's item tags.
void* const kTagNone = reinterpret_cast<void*>(1);
// Marks the entry for the device configured when the window opened. The tags are small made-up
// pointer values that are compared and never dereferenced.
void* const kTagInitial = reinterpret_cast<void*>(2);
// Marks the entry for the device in use now when neither the system's list nor the initial entry
// covers it.
void* const kTagCurrent = reinterpret_cast<void*>(3);

constexpr char16_t kNotPresent[] = u"Device not present";

// Raises the ignore counter for the length of a scope, early returns included. It is a count and
// not a flag because the display methods nest: FormShow holds one while SetActivePage, PageChanged
// and DisplayPage each run, and an inner scope's end must not lift the outer one.
class TIgnore {
 public:
  explicit TIgnore(int& Counter) : FCounter(Counter) { ++FCounter; }
  ~TIgnore() { --FCounter; }

 private:
  int& FCounter;
};

ThxLabel* MakeLabel(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name, const std::u16string& Caption,
                    int Left, int Top, int Width) {
  ThxLabel* label = MakeControl<ThxLabel>(Owner, Parent, Name);
  label->SetAutoSize(false);
  label->SetBounds(Left, Top, Width, 17);
  label->SetCaption(Caption);
  return label;
}

ThxButton* MakeButton(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name, const std::u16string& Caption,
                      int Left, int Top, int Width, std::function<void()> Click) {
  ThxButton* button = MakeControl<ThxButton>(Owner, Parent, Name);
  button->SetBounds(Left, Top, Width, 26);
  button->SetCaption(Caption);
  // Click is called without a test, so a button with nothing to do passes an empty lambda; calling
  // an empty std::function would throw.
  button->OnClick = [Click = std::move(Click)](ThxComponent*) { Click(); };
  return button;
}

ThxComboBox* MakeCombo(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name, int Left, int Top, int Width) {
  ThxComboBox* combo = MakeControl<ThxComboBox>(Owner, Parent, Name);
  combo->SetStyle(csDropDownList);
  combo->SetBounds(Left, Top, Width, 23);
  return combo;
}

// The item order is a mapping: item 0 stands for base octave -2 and item 1 for -1.
// OctaveComboChange subtracts 2 from the index and DisplayPage adds it back.
void FillOctaves(ThxComboBox* Combo) {
  Combo->Items().Add(u"C3 Convention (-2 Octave)");
  Combo->Items().Add(u"C4 Convention (-1 Octave)");
}

}  // namespace

TForm_MidiControlConfig::TForm_MidiControlConfig(ThxComponent* AOwner) : TForm_BaseTitleButtons(AOwner) {
  SetName(u"Form_MidiControlConfig");
  Widget()->setWindowTitle(QStringLiteral("MIDI Control"));
  SetBounds(0, 0, 640, 780);
  SetPosition(poMainFormCenter);
  Label_Title->SetCaption(u"Configure MIDI Control");
  Label_SubTitle->SetCaption(u"Manage a MIDI control and its device settings.");
  ImagePanel_Icon->Pictures().Normal().SetImageCollectionName(RemoteImageCollection());
  ImagePanel_Icon->Pictures().Normal().SetImageName(u"midi_in");

  ThxPanel* top = MakeControl<ThxPanel>(this, Panel_Main, u"Panel_Name");
  top->SetBevelOuter(bvNone);
  top->SetParentBackground(true);
  top->SetHeight(64);
  top->SetAlign(alTop);
  MakeLabel(this, top, u"Label_Name", u"Control Name", 0, 4, 120);
  Edit_Name = MakeControl<ThxEdit>(this, top, u"Edit_Name");
  Edit_Name->SetBounds(124, 0, 300, 23);
  MakeLabel(this, top, u"Label_StatusCaption", u"Status", 0, 34, 120);
  Label_Status = MakeLabel(this, top, u"Label_Status", u"", 124, 34, 470);
  Label_Status->SetShowAccelChar(false);
  Label_Status->SetConvertNumbers(false);

  ThxPanel* tabs = MakeControl<ThxPanel>(this, Panel_Main, u"Panel_Tabs");
  tabs->SetBevelOuter(bvNone);
  tabs->SetParentBackground(true);
  tabs->SetHeight(30);
  tabs->SetTop(64);
  tabs->SetAlign(alTop);
  const auto makeTab = [&](const char16_t* Name, const std::u16string& Caption, int Left, int Page) {
    ThxSpeedButton* tab = MakeControl<ThxSpeedButton>(this, tabs, Name);
    tab->SetBounds(Left, 2, 110, 26);
    tab->SetCaption(Caption);
    // One shared group, so selecting one tab releases the other two.
    tab->SetGroupIndex(1);
    // Page is captured by value, since the handler outlives this constructor's locals.
    tab->OnClick = [this, Page](ThxComponent*) {
      if (FIgnoreChange > 0) return;
      SetActivePage(Page);
    };
    return tab;
  };
  Tab_IO = makeTab(u"Tab_IO", u"I/O", 0, kMidiPageIO);
  Tab_InputCues = makeTab(u"Tab_InputCues", u"Input Cues", 114, kMidiPageInputCues);
  Tab_OutputCues = makeTab(u"Tab_OutputCues", u"Output Cues", 228, kMidiPageOutputCues);

  PageControl = MakeControl<ThxTabPanel>(this, Panel_Main, u"PageControl");
  PageControl->SetBevelOuter(bvNone);
  PageControl->SetAlign(alClient);
  const auto makePage = [&](const char16_t* Name, int Page) {
    ThxPanel* page = MakeControl<ThxPanel>(this, PageControl, Name);
    page->SetBevelOuter(bvNone);
    page->SetParentBackground(true);
    page->SetAlign(alClient);
    page->Tag = Page;
    return page;
  };
  Page_IO = makePage(u"Page_IO", kMidiPageIO);
  Page_InputCues = makePage(u"Page_InputCues", kMidiPageInputCues);
  Page_OutputCues = makePage(u"Page_OutputCues", kMidiPageOutputCues);
  BuildIOPage();
  BuildInputPage();
  BuildOutputPage();

  Button_Delete = MakeButton(this, Panel_Buttons, u"Button_Delete", u"Delete", 14, 10, 90, [this] { DeleteClick(); });
  // The click does nothing here; the modal result alone closes the window, and
  // ConfigureMidiControl acts on it.
  Button_OK = MakeButton(this, Panel_Buttons, u"Button_OK", u"OK", 436, 10, 90, [] {});
  Button_OK->SetModalResult(mrOk);
  Button_OK->SetDefault(true);
  Button_Cancel = MakeButton(this, Panel_Buttons, u"Button_Cancel", u"Cancel", 534, 10, 90, [] {});
  Button_Cancel->SetModalResult(mrCancel);
  Button_Cancel->SetCancel(true);
  if (RemoteDarkInterface()) ImagePanel_Icon->Pictures().Normal().SetImageCollectionName(u"svg_remotes_dark");
  InitTheme();
}

// The control outlives the form and its two callbacks hold a pointer to it, so they are cleared
// before the form goes.
TForm_MidiControlConfig::~TForm_MidiControlConfig() {
  if (FMidiControl) {
    FMidiControl->SetOnNoteOn(nullptr);
    FMidiControl->SetOnStatusUpdate(nullptr);
  }
}

void TForm_MidiControlConfig::BuildIOPage() {
  Label_RtpMidi = MakeLabel(this, Page_IO, u"Label_RtpMidi",
                            u"Zevarinthal supports Network MIDI through rtpMIDI sessions. ", 0, 10, 380);
  Link_MoreInformation = MakeControl<ThxSpeedButton>(this, Page_IO, u"Link_MoreInformation");
  Link_MoreInformation->SetStyle(bsPlain);
  Link_MoreInformation->SetUnderlineOnMouseOver(true);
  Link_MoreInformation->SetBounds(384, 8, 120, 21);
  Link_MoreInformation->SetCaption(u"More information");
  Link_MoreInformation->OnClick = [](ThxComponent*) { OpenRemoteWebPage(kRtpMidiInfoURLKey); };
  MakeLabel(this, Page_IO, u"Label_Device", u"MIDI Device:", 0, 46, 120);
  ComboBox_Device = MakeCombo(this, Page_IO, u"ComboBox_Device", 124, 42, 360);
  ComboBox_Device->OnSelect = [this](ThxComboBox*) { DeviceComboChange(); };
  Label_DuplicateWarning =
      MakeLabel(this, Page_IO, u"Label_DuplicateWarning", u"Note: Another MIDI control is also configured for this input.",
                124, 70, 460);
  // Hidden until UpdateDuplicateWarning has counted the controls that use the device.
  Label_DuplicateWarning->SetVisible(false);
  MakeLabel(this, Page_IO, u"Label_Channel", u"MIDI Channel", 0, 100, 120);
  ComboBox_Channel = MakeCombo(this, Page_IO, u"ComboBox_Channel", 124, 96, 100);
  ComboBox_Channel->Items().Add(u"Any");
  // Channels are shown as 1 to 16 but held as 0 to 15. With "Any" at index 0, an input's item
  // index is its channel plus 1.
  for (int i = 1; i <= 16; ++i) ComboBox_Channel->Items().Add(Utf8ToUtf16(std::to_string(i)));
  ComboBox_Channel->OnSelect = [this](ThxComboBox*) { ChannelComboChange(); };
}

// The rows in tab order, the number rows under their heading and note.
template <size_t N>
void AddCueRowsTo(TForm_MidiControlConfig* Form, ThxPanel* Page, const TCueRowInfo (&Cues)[N], int Top,
                  const std::u16string& Prefix, const std::u16string& Heading, const std::u16string& Note,
                  std::vector<TFrame_MidiCueConfigItem*>& Rows) {
  int order = 0;
  for (const TCueRowInfo& cue : Cues) {
    // With the input page's start at 4 and 15 rows of 25 before this one, Top is 379 here. The
    // heading goes to 383, the note to 399, and the row itself to 419.
    if (std::u16string(cue.Command) == u"mccGotoScheduleNo") {
      MakeLabel(Form, Page, (Prefix + u"Heading").c_str(), Heading, 0, Top + 4, 200);
      MakeLabel(Form, Page, (Prefix + u"Note").c_str(), Note, 0, Top + 20, 260);
      Top += 40;
    }
    auto* row = new TFrame_MidiCueConfigItem(Form);
    row->SetName(Prefix + cue.Command);
    row->SetParent(Page);
    row->SetBounds(0, Top, 260, 24);
    // FillClick and TrainClick sort by this tab order, so it also decides which cue gets the first
    // note.
    row->SetTabOrder(order++);
    row->SetCaption(cue.Caption);
    Rows.push_back(row);
    Top += 25;
  }
}

void TForm_MidiControlConfig::BuildInputPage() {
  AddCueRowsTo(this, Page_InputCues, kInputCues, 4, u"CueIn_", u"Goto items by number:", u"(Note velocity sets item number.)",
               InputRows);
  const int x = 300;
  CheckBox_AutoReset = MakeControl<ThxCheckBox>(this, Page_InputCues, u"CheckBox_AutoReset");
  CheckBox_AutoReset->SetBounds(x, 4, 220, 21);
  CheckBox_AutoReset->SetCaption(u"Automatic L/B/C Reset");
  CheckBox_AutoReset->OnClick = [this](ThxComponent*) {
    // Ticks made by DisplayPage itself are left out, as they only show what the control already
    // holds.
    if (FIgnoreChange == 0 && FMidiControl) FMidiControl->SetAutomaticReset(CheckBox_AutoReset->Checked());
  };
  MakeLabel(this, Page_InputCues, u"Label_InputOctave", u"Octave Designation", x, 34, 200);
  ComboBox_InputOctave = MakeCombo(this, Page_InputCues, u"ComboBox_InputOctave", x, 52, 220);
  FillOctaves(ComboBox_InputOctave);
  ComboBox_InputOctave->OnSelect = [this](ThxComboBox*) { OctaveComboChange(true); };
  MakeLabel(this, Page_InputCues, u"Label_AutoFill", u"Auto-fill starting with:", x, 88, 150);
  Edit_AutoFill = MakeControl<ThxEdit>(this, Page_InputCues, u"Edit_AutoFill");
  Edit_AutoFill->SetBounds(x + 150, 85, 50, 23);
  Edit_AutoFill->SetText(u"0");
  Button_Fill = MakeButton(this, Page_InputCues, u"Button_Fill", u"Fill \u25BC", x, 114, 100, [this] { FillClick(); });
  Button_InputClearAll =
      MakeButton(this, Page_InputCues, u"Button_InputClearAll", u"Clear All", x, 150, 140, [this] { ClearAllClick(true); });
  Button_InputCopyFrom = MakeControl<ThxSpeedButton>(this, Page_InputCues, u"Button_InputCopyFrom");
  Button_InputCopyFrom->SetStyle(bsDropDown);
  Button_InputCopyFrom->SetBounds(x, 180, 140, 26);
  Button_InputCopyFrom->SetCaption(u"Copy From");
  // The button's widget is the menu's Qt parent and deletes it. The entries are added later, by
  // FillCopyFromMenus.
  Menu_InputCopyFrom = new QMenu(Button_InputCopyFrom->Widget());
  Button_InputCopyFrom->SetDropdownMenu(Menu_InputCopyFrom);
  Button_InputDefaults = MakeButton(this, Page_InputCues, u"Button_InputDefaults", u"Use Defaults", x, 210, 140,
                                    [this] { UseDefaultsClick(true); });
  Button_AbletonExport = MakeButton(this, Page_InputCues, u"Button_AbletonExport", u"Ableton Live Set Export...", x,
                                    250, 220, [this] { AbletonExportClick(); });
  Button_Train = MakeControl<ThxSpeedButton>(this, Page_InputCues, u"Button_Train");
  Button_Train->SetBounds(x, 290, 220, 30);
  Button_Train->SetCaption(u"Train MIDI Cues");
  // Stays down after a click until it is clicked again; NoteOn assigns notes only while it is
  // down.
  Button_Train->SetCheckButton(true);
  Button_Train->SetAllowAllUnSelected(true);
  Button_Train->OnClick = [this](ThxComponent*) { TrainClick(); };
}

void TForm_MidiControlConfig::BuildOutputPage() {
  MakeLabel(this, Page_OutputCues, u"Label_OutputOctave", u"Octave Designation", 0, 4, 200);
  ComboBox_OutputOctave = MakeCombo(this, Page_OutputCues, u"ComboBox_OutputOctave", 0, 22, 220);
  FillOctaves(ComboBox_OutputOctave);
  ComboBox_OutputOctave->OnSelect = [this](ThxComboBox*) { OctaveComboChange(false); };
  Button_OutputClearAll = MakeButton(this, Page_OutputCues, u"Button_OutputClearAll", u"Clear All", 300, 20, 140,
                                     [this] { ClearAllClick(false); });
  Button_OutputCopyFrom = MakeControl<ThxSpeedButton>(this, Page_OutputCues, u"Button_OutputCopyFrom");
  Button_OutputCopyFrom->SetStyle(bsDropDown);
  Button_OutputCopyFrom->SetBounds(300, 50, 140, 26);
  Button_OutputCopyFrom->SetCaption(u"Copy From");
  Menu_OutputCopyFrom = new QMenu(Button_OutputCopyFrom->Widget());
  Button_OutputCopyFrom->SetDropdownMenu(Menu_OutputCopyFrom);
  Button_OutputDefaults = MakeButton(this, Page_OutputCues, u"Button_OutputDefaults", u"Use Defaults", 300, 80, 140,
                                     [this] { UseDefaultsClick(false); });
  AddCueRowsTo(this, Page_OutputCues, kOutputCues, 60, u"CueOut_", u"Schedule Changes:", u"(Item number sent as velocity.)",
               OutputRows);
}

// Answers true while no control is set, so callers that go on to use the control need their own
// null check.
bool TForm_MidiControlConfig::IsInput() const { return !FMidiControl || FMidiControl->ControlType() == mctInput; }

std::u16string TForm_MidiControlConfig::TrimmedName() const { return Trim(Edit_Name->Text()); }

// Needs a control, as it is used without a null check. Must run before FormShow, which picks the
// title, tabs and device list by the control's type.
void TForm_MidiControlConfig::SetMidiControl(std::shared_ptr<IhxMidiControl> Control) {
  TIgnore ignore(FIgnoreChange);
  FMidiControl = std::move(Control);
  // Kept so that the device the window started with can still be picked from the list after
  // another was chosen, even when it is not plugged in.
  FInitialInputDeviceName = FMidiControl->InputDeviceName();
  FInitialOutputDeviceName = FMidiControl->OutputDeviceName();
  Edit_Name->SetTextNoChange(FMidiControl->Caption());
  if (!IsInput()) {
    // An output has to send on one channel, so "Any" is dropped and the item index equals the
    // channel: channel 0 is item 0, shown as "1". The removal is not undone, so a form takes one
    // control in its life.
    ComboBox_Channel->Items().Delete(0);
    ComboBox_Channel->SetItemIndex(FMidiControl->OutputChannel());
  } else {
    // Input channel -1 means any channel and selects item 0; channel 9 selects item 10, shown as
    // "10".
    ComboBox_Channel->SetItemIndex(FMidiControl->InputChannel() + 1);
  }
  FMidiControl->SetOnNoteOn([this](IhxMidiControl&) { NoteOn(); });
  FMidiControl->SetOnStatusUpdate([this](IhxMidiControl&) { UpdateStatus(); });
  // Row i belongs to table entry i, since AddCueRowsTo appended the rows in table order.
  for (size_t i = 0; i < InputRows.size(); ++i)
    InputRows[i]->Init(kInputCues[i].Command, [this](ThxComponent* Row) {
      CueChange(static_cast<TFrame_MidiCueConfigItem*>(Row), true);
    });
  for (size_t i = 0; i < OutputRows.size(); ++i)
    OutputRows[i]->Init(kOutputCues[i].Command, [this](ThxComponent* Row) {
      CueChange(static_cast<TFrame_MidiCueConfigItem*>(Row), false);
    });
}

// ConfigureMidiControl calls this before the modal run. The device list object has to exist before
// FillDeviceCombo asks it for names, and its callback refills the combo when devices come or go
// while the window is open.
void TForm_MidiControlConfig::FormShow() {
  TIgnore ignore(FIgnoreChange);
  const bool input = IsInput();
  ImagePanel_Icon->Pictures().Normal().SetImageName(input ? u"midi_in" : u"midi_out");
  Label_Title->SetCaption(input ? u"Configure MIDI Input Control" : u"Configure MIDI Output Control");
  Tab_InputCues->SetVisible(input);
  Tab_OutputCues->SetVisible(!input);
  FMidiIO = NewMidiIOList();
  FMidiIO->SetOnMidiDeviceListChanged([this] { FillDeviceCombo(); });
  SetActivePage(kMidiPageIO);
  FillDeviceCombo();
  // Fills the cue rows now, because PageChanged fills them only for the page in front and the
  // window starts on I/O.
  DisplayPage(input);
  FillCopyFromMenus();
  UpdateStatus();
}

void TForm_MidiControlConfig::FormHide() {
  // The callback points at this form, so it is cleared before the list object is let go.
  if (FMidiIO) FMidiIO->SetOnMidiDeviceListChanged(nullptr);
  FMidiIO.reset();
}

int TForm_MidiControlConfig::ActivePage() const { return PageControl->ActiveTab(); }

void TForm_MidiControlConfig::SetActivePage(int Page) {
  PageControl->SetActiveTab(Page);
  ThxSpeedButton* tab = Page == kMidiPageIO ? Tab_IO : Page == kMidiPageInputCues ? Tab_InputCues : Tab_OutputCues;
  // Selected without a click event, so the page change is not started a second time.
  tab->SelectedNoChange(true);
  PageChanged();
}

// Rereads the cue page that has come to the front, then the training state, which holds only on
// the input cue page.
void TForm_MidiControlConfig::PageChanged() {
  if (!FMidiControl) return;
  TIgnore ignore(FIgnoreChange);
  if (ActivePage() == kMidiPageInputCues) DisplayInputPage();
  if (ActivePage() == kMidiPageOutputCues) DisplayOutputPage();
  UpdateTraining();
  UpdateStatus();
}

// Rebuilds the list from "[None]", the present devices and up to two absent ones. With "Pad A"
// configured but unplugged, the list ends with "Pad A [Device not present]", and that entry is
// selected, so the setting is not lost just by opening the window.
void TForm_MidiControlConfig::FillDeviceCombo() {
  TIgnore ignore(FIgnoreChange);
  const bool input = IsInput();
  const std::u16string current = input ? FMidiControl->InputDeviceName() : FMidiControl->OutputDeviceName();
  const std::u16string initial = input ? FInitialInputDeviceName : FInitialOutputDeviceName;
  ThxComboBoxStrings& items = ComboBox_Device->Items();
  items.Clear();
  items.AddObject(u"[None]", kTagNone);
  int selected = -1;
  const std::vector<std::u16string> names =
      FMidiIO ? (input ? FMidiIO->GetMidiInputDeviceList() : FMidiIO->GetMidiOutputDeviceList())
              : std::vector<std::u16string>();
  for (const std::u16string& name : names) {
    const int index = items.Add(name);
    if (!current.empty() && name == current) selected = index;
  }
  if (!initial.empty()) {
    bool listed = false;
    // Upper and lower case are ignored here, so a device is not called absent over a difference in
    // case.
    for (const std::u16string& name : names) listed = listed || FoldCase(name) == FoldCase(initial);
    if (!listed) {
      const int index = items.AddObject(initial + u" [" + kNotPresent + u"]", kTagInitial);
      if (selected < 0 && current == initial) selected = index;
    }
  }
  if (!current.empty() && selected < 0) selected = items.AddObject(current + u" [" + kNotPresent + u"]", kTagCurrent);
  // With no match the selection falls to item 0, "[None]". The ignore guard keeps this from
  // closing and reopening the device.
  ComboBox_Device->SetItemIndex(selected < 0 ? 0 : selected);
  UpdateDuplicateWarning();
}

void TForm_MidiControlConfig::DeviceComboChange() {
  if (FIgnoreChange > 0 || !FMidiControl) return;
  // The last note came in before this choice, so the status line goes back to waiting for one.
  FLastNoteOnValid = false;
  const int index = ComboBox_Device->ItemIndex();
  if (index < 0) return;
  const bool input = IsInput();
  void* tag = ComboBox_Device->Items().GetObject(index);
  std::u16string chosen;
  // Absent devices are resolved by tag, because their captions carry the "not present" suffix and
  // are not device names.
  if (tag == kTagNone) chosen.clear();
  else if (tag == kTagInitial) chosen = input ? FInitialInputDeviceName : FInitialOutputDeviceName;
  else if (tag == kTagCurrent) chosen = input ? FMidiControl->InputDeviceName() : FMidiControl->OutputDeviceName();
  else chosen = ComboBox_Device->Items().Get(index);
  const std::u16string current = input ? FMidiControl->InputDeviceName() : FMidiControl->OutputDeviceName();
  // The device is closed under its old name and opened under the new one. Picking the current
  // entry again leaves an open device alone.
  if (chosen != current) {
    FMidiControl->Close();
    if (input) FMidiControl->SetInputDeviceName(chosen);
    else FMidiControl->SetOutputDeviceName(chosen);
    FMidiControl->Open();
    UpdateDuplicateWarning();
  }
  UpdateStatus();
}

void TForm_MidiControlConfig::UpdateDuplicateWarning() {
  ThxMidiControlList* list = MidiControlList();
  if (IsInput()) {
    Label_DuplicateWarning->SetCaption(u"Note: Another MIDI control is also configured for this input.");
    // The control being edited is itself one of the device's users, so only a count above 1 means
    // that another one shares it.
    Label_DuplicateWarning->SetVisible(list && list->NumberOfControlsUsingInput(FMidiControl->InputDeviceName()) > 1);
  } else {
    Label_DuplicateWarning->SetCaption(u"Note: Another MIDI control is also configured for this output.");
    Label_DuplicateWarning->SetVisible(list &&
                                       list->NumberOfControlsUsingOutput(FMidiControl->OutputDeviceName()) > 1);
  }
}

void TForm_MidiControlConfig::ChannelComboChange() {
  if (FIgnoreChange > 0 || !FMidiControl) return;
  const int index = ComboBox_Channel->ItemIndex();
  // Undoes the offset of SetMidiControl: item 0 gives -1 (any channel) and item 10 gives channel
  // 9, while an output's index is its channel.
  if (IsInput()) FMidiControl->SetInputChannel(index - 1);
  else FMidiControl->SetOutputChannel(index);
}

void TForm_MidiControlConfig::OctaveComboChange(bool Input) {
  if (FIgnoreChange > 0 || !FMidiControl) return;
  const int index = (Input ? ComboBox_InputOctave : ComboBox_OutputOctave)->ItemIndex();
  if (index < 0) return;
  // Changes only how note numbers are written out. Both pages are refreshed because they share
  // this one setting.
  FMidiControl->SetUIBaseOctave(index - 2);
  DisplayInputPage();
  DisplayOutputPage();
}

// Copies the command map into one page's rows. Every row is first emptied with -1, so commands
// missing from the map show no note. The guard stops the rows' change events from writing these
// values back through CueChange.
void TForm_MidiControlConfig::DisplayPage(bool Input) {
  if (!FMidiControl) return;
  TIgnore ignore(FIgnoreChange);
  std::vector<TFrame_MidiCueConfigItem*>& rows = Input ? InputRows : OutputRows;
  const int octave = FMidiControl->UIBaseOctave();
  for (TFrame_MidiCueConfigItem* row : rows) {
    row->SetNoteValue(-1);
    row->SetBaseOctave(octave);
  }
  for (const ThxMidiCommandNoteCue& cue : Input ? FMidiControl->GetInputCommandMap() : FMidiControl->GetOutputCommandMap())
    for (TFrame_MidiCueConfigItem* row : rows)
      if (row->CommandCue() == cue.Command) row->SetNoteValue(cue.NoteValue);
  ThxComboBox* combo = Input ? ComboBox_InputOctave : ComboBox_OutputOctave;
  const int item = octave + 2;
  // Only -2 and -1 have an item: an octave of 0 would be item 2 of a two-item list, so nothing is
  // selected then.
  combo->SetItemIndex(item >= 0 && item < combo->Items().Count() ? item : -1);
  if (Input) CheckBox_AutoReset->SetCheckedNoChange(FMidiControl->AutomaticReset());
}

void TForm_MidiControlConfig::DisplayInputPage() { DisplayPage(true); }

void TForm_MidiControlConfig::DisplayOutputPage() { DisplayPage(false); }

void TForm_MidiControlConfig::CueChange(TFrame_MidiCueConfigItem* Row, bool Input) {
  if (FIgnoreChange > 0 || !FMidiControl) return;
  if (Input) FMidiControl->UpdateInputCommandMap(Row->CommandCue(), Row->NoteValue());
  else FMidiControl->UpdateOutputCommandMap(Row->CommandCue(), Row->NoteValue());
  // Reads the whole page back from the control, so the rows show what the map now holds and not
  // just what was typed.
  DisplayPage(Input);
}

// Numbers the cues upwards from the start note. A start of 36 gives Logo On 36, Logo Off 37 and so
// on to Slide No. at 52.
void TForm_MidiControlConfig::FillClick() {
  if (!FMidiControl) return;
  // Emptied first, so no earlier assignment is left beside the new run.
  FMidiControl->SetInputCommandMap({});
  int n = 0;
  {
    const std::u16string text = Trim(Edit_AutoFill->Text());
    // Digits only and at most nine of them, which fit an int, so std::stoi cannot throw. Anything
    // else, such as "", "-5" or "C3", starts the run at 0.
    bool number = !text.empty() && text.size() < 10;
    for (char16_t c : text) number = number && c >= u'0' && c <= u'9';
    n = number ? std::stoi(Utf16ToUtf8(text)) : 0;
  }
  std::vector<TFrame_MidiCueConfigItem*> rows = InputRows;
  // Works on a copy, because InputRows must keep the table order that SetMidiControl relies on.
  std::stable_sort(rows.begin(), rows.end(), [](auto* A, auto* B) { return A->TabOrder() < B->TabOrder(); });
  for (TFrame_MidiCueConfigItem* row : rows) FMidiControl->UpdateInputCommandMap(row->CommandCue(), n++);
  DisplayInputPage();
}

void TForm_MidiControlConfig::ClearAllClick(bool Input) {
  if (!FMidiControl) return;
  if (Input) FMidiControl->SetInputCommandMap({});
  else FMidiControl->SetOutputCommandMap({});
  DisplayPage(Input);
}

void TForm_MidiControlConfig::UseDefaultsClick(bool Input) {
  if (!FMidiControl) return;
  TIgnore ignore(FIgnoreChange);
  if (Input) {
    FMidiControl->ResetInputCommandMapToDefaults();
    // An input falls back to any channel, which is item 0.
    FMidiControl->SetInputChannel(-1);
    ComboBox_Channel->SetItemIndex(0);
  } else {
    FMidiControl->ResetOutputCommandMapToDefaults();
    // An output falls back to channel 15. Its list has no "Any", so item 15 is the one shown as
    // "16".
    FMidiControl->SetOutputChannel(15);
    ComboBox_Channel->SetItemIndex(15);
  }
  DisplayPage(Input);
}

void TForm_MidiControlConfig::FillCopyFromMenus() {
  Menu_InputCopyFrom->clear();
  Menu_OutputCopyFrom->clear();
  // Cleared together with the menus, because each menu action holds an index into this list.
  FCopyFromUIDList.clear();
  ThxMidiControlList* list = MidiControlList();
  if (list)
    for (const std::u16string& uid : list->GetControlListClientUIDs()) {
      std::shared_ptr<IhxMidiControl> other = list->GetControlByClientUID(uid);
      // The control being edited is no source for itself. Inputs and outputs go to separate menus,
      // as their command maps differ.
      if (!other || other == FMidiControl) continue;
      const size_t index = FCopyFromUIDList.size();
      // The identifier is stored, not the control, so the menus keep no control alive. CopyFrom
      // looks it up again and does nothing if it is gone.
      FCopyFromUIDList.push_back(uid);
      const bool input = other->ControlType() == mctInput;
      QMenu* menu = input ? Menu_InputCopyFrom : Menu_OutputCopyFrom;
      menu->addAction(QString::fromStdU16String(other->Caption()), [this, index, input] { CopyFrom(index, input); });
    }
  Button_InputCopyFrom->SetEnabled(!Menu_InputCopyFrom->isEmpty());
  Button_OutputCopyFrom->SetEnabled(!Menu_OutputCopyFrom->isEmpty());
}

void TForm_MidiControlConfig::CopyFrom(size_t Index, bool Input) {
  ThxMidiControlList* list = MidiControlList();
  if (!list || !FMidiControl || Index >= FCopyFromUIDList.size()) return;
  std::shared_ptr<IhxMidiControl> source = list->GetControlByClientUID(FCopyFromUIDList[Index]);
  // Checked again at click time, since an input's map makes no sense for an output.
  if (!source || source->ControlType() != FMidiControl->ControlType()) return;
  if (Input) {
    // The cue map and its display settings are copied; name, device and channel stay the control's
    // own.
    FMidiControl->SetInputCommandMap(source->GetInputCommandMap());
    FMidiControl->SetUIBaseOctave(source->UIBaseOctave());
    FMidiControl->SetAutomaticReset(source->AutomaticReset());
  } else {
    FMidiControl->SetOutputCommandMap(source->GetOutputCommandMap());
    FMidiControl->SetUIBaseOctave(source->UIBaseOctave());
  }
  DisplayPage(Input);
}

void TForm_MidiControlConfig::DeleteClick() {
  if (ThxMessageDlg::hxMessageDlg(u"Are you sure you want to delete this MIDI control?", mtConfirmation,
                                  {mbYes, mbNo}, -1, mrNo) != mrYes)
    return;
  // The form removes nothing itself. It closes as an OK with this flag set, and
  // ConfigureMidiControl removes the control once the modal run is over.
  FWantRemove = true;
  SetModalResult(mrOk);
}

// True only with the input cue page in front and the train button both down and enabled.
// UpdateStatus disables the button when the input is not open, which ends training without
// releasing it.
bool TForm_MidiControlConfig::Training() const {
  return ActivePage() == kMidiPageInputCues && Button_Train->Selected() && Button_Train->Enabled();
}

void TForm_MidiControlConfig::UpdateTraining() {
  const bool training = Training();
  for (TFrame_MidiCueConfigItem* row : InputRows) row->SetTraining(training);
}

TFrame_MidiCueConfigItem* TForm_MidiControlConfig::FocusedCueRow() const {
  for (TFrame_MidiCueConfigItem* row : InputRows)
    if (row->EditFocused()) return row;
  return nullptr;
}

// Makes sure a note has somewhere to go: if no cue row has the focus, the first row in tab order
// gets it.
void TForm_MidiControlConfig::TrainClick() {
  if (FIgnoreChange > 0) return;
  UpdateTraining();
  if (!Button_Train->Selected()) return;
  TFrame_MidiCueConfigItem* row = FocusedCueRow();
  if (!row) {
    std::vector<TFrame_MidiCueConfigItem*> rows = InputRows;
    std::stable_sort(rows.begin(), rows.end(), [](auto* A, auto* B) { return A->TabOrder() < B->TabOrder(); });
    row = rows.empty() ? nullptr : rows.front();
  }
  if (row) row->FocusEdit();
}

void TForm_MidiControlConfig::AbletonExportClick() {
  if (FMidiControl) ShowMidiAbletonExport(FMidiControl, this);
}

// Called by the control for an incoming note. The status line shows each one, even on a channel
// the control does not listen to, which helps to find the right channel; the steps below are for
// training only.
void TForm_MidiControlConfig::NoteOn() {
  FLastNoteOnValid = true;
  UpdateStatus();
  if (!FMidiControl || ActivePage() != kMidiPageInputCues || !Button_Train->Selected()) return;
  const ThxMidiNoteInfo note = FMidiControl->LastInputNoteOn();
  // Channel -1 accepts every note; otherwise a note from another channel is not assigned.
  if (FMidiControl->InputChannel() != -1 && FMidiControl->InputChannel() != note.Channel) return;
  // The start field is served before the rows. It only takes the note number, and the cues change
  // when Fill is pressed.
  if (Edit_AutoFill->Focused()) {
    Edit_AutoFill->SetText(Utf8ToUtf16(std::to_string(note.NoteVal)));
    Edit_AutoFill->SelectAll();
    return;
  }
  if (TFrame_MidiCueConfigItem* row = FocusedCueRow()) {
    FMidiControl->UpdateInputCommandMap(row->CommandCue(), note.NoteVal);
    DisplayInputPage();
    // The text is selected again after the refresh, so the next note or key replaces it.
    row->Edit_Note->SelectAll();
  }
}

std::u16string TForm_MidiControlConfig::StatusText() const { return Label_Status->Caption(); }

// Writes the status line and decides whether training is possible, which needs an input control
// with an open device.
void TForm_MidiControlConfig::UpdateStatus() {
  if (!FMidiControl) return;
  std::u16string text;
  if (!IsInput()) {
    Button_Train->SetEnabled(false);
    const ThxMidiDeviceStatus status = FMidiControl->ControlStatus();
    // An open output needs no message. Only the other states are reported.
    if (status == mdsOpen) text.clear();
    else if (status == mdsNoDevice) text = u"Output device not configured";
    else text = FMidiControl->ControlStatusMsg();
  } else if (FMidiControl->ControlStatus() == mdsOpen) {
    Button_Train->SetEnabled(true);
    if (FLastNoteOnValid) {
      const ThxMidiNoteInfo note = FMidiControl->LastInputNoteOn();
      // The channel is held from 0 and shown from 1, so channel 9 reads "Channel: 10", the same
      // number as in the channel list.
      text = Format(u"Channel: %d  Note number: %d  Note velocity: %d", int(note.Channel) + 1, int(note.NoteVal),
                    int(note.Velocity));
    } else {
      text = u"(Note-on cues will appear here.)";
    }
  } else {
    Button_Train->SetEnabled(false);
    text = FMidiControl->InputStatus() == mdsNoDevice ? u"Input device not configured" : FMidiControl->InputStatusMsg();
  }
  Label_Status->SetCaption(text);
  // Comes last, because Training reads the enabled state that was set above.
  UpdateTraining();
}

void ConfigureMidiControl(const std::shared_ptr<IhxMidiControl>& Control) {
  if (!Control) return;
  // The window's own open and close, a Cancel's restore and the backup's
  // settings are no change.
  const bool changedBefore = ThxMidiControlRev::Changed();
  // Every edit goes straight into the control, so Cancel can only work from a copy taken before
  // the window opens.
  std::shared_ptr<IhxMidiControl> backup = NewMidiControl();
  backup->AssignSettings(*Control);
  Control->BeginConfiguration();
  // Ends the configuration on every way out, exceptions included. That is at the end of the
  // function, so the reopening and the saving below still happen inside it.
  struct TEnd {
    IhxMidiControl& C;
    ~TEnd() { C.EndConfiguration(); }
  } end{*Control};
  // Read before the window opens the device, so that the closing step can bring back the state the
  // control was found in.
  const bool wasOpen = Control->IsOpen();
  Control->Open();
  bool removed = false;
  bool changed = false;
  {
    TForm_MidiControlConfig form(ThxForm::TopWindow());
    form.SetMidiControl(Control);
    // Revisions are compared before and after the run, so only what happened in the window counts
    // as its change.
    const int64_t revBefore = ThxMidiControlRev::GetChangeRev();
    form.FormShow();
    const TModalResult result = form.hxShowModal();
    form.FormHide();
    const int64_t revAfter = ThxMidiControlRev::GetChangeRev();
    // The answers are copied out here, since the form is gone at the end of this block.
    const bool wantRemove = form.WantRemove();
    const std::u16string name = form.TrimmedName();
    Control->SetOnNoteOn(nullptr);
    Control->SetOnStatusUpdate(nullptr);
    if (result != mrOk) {
      // With the revision unmoved there is nothing to take back, and the device is not closed for
      // a restore.
      if (revAfter != revBefore) {
        Control->Close();
        Control->AssignSettings(*backup);
      }
    } else if (wantRemove) {
      // Closed and cut off from its delegate before it leaves the list. The reopening step below
      // is then skipped, so a removed control does not come back to life.
      Control->Close();
      Control->SetDelegate(nullptr);
      if (ThxMidiControlList* list = MidiControlList()) list->Remove(Control);
      removed = changed = true;
    } else {
      changed = revAfter != revBefore;
      // An emptied name field keeps the old caption.
      if (!name.empty() && name != Control->Caption()) {
        // A change of case only, such as "Stage" to "stage", skips the duplicate check, because
        // the name it matches is this control's own.
        if (FoldCase(name) == FoldCase(Control->Caption())) {
          Control->SetCaption(name);
        } else {
          std::u16string unique = name;
          if (ThxMidiControlList* list = MidiControlList()) list->CheckDuplicateCaption(unique);
          Control->SetCaption(unique);
        }
        changed = true;
      }
    }
  }
  // Runs after Cancel as well as OK, so a control that was closed before does not keep its device
  // open.
  if (!removed) {
    if (wasOpen) Control->Open();
    else Control->Close();
  }
  // The changed mark is cleared only if nothing was pending before the window opened. Otherwise
  // the save runs even after a Cancel, so earlier unsaved changes are not dropped.
  if (!changed && !changedBefore) {
    ThxMidiControlRev::ResetChanged();
    return;
  }
  try {
    SaveMidiControlsIfChanged();
  } catch (const std::exception& E) {
    // A failed save is reported and goes no further; the control keeps its new settings in memory.
    ThxMessageDlg::hxMessageDlg(Utf8ToUtf16(E.what()), mtError, {mbOK}, -1, mrOk);
  }
}

}  // namespace zv
