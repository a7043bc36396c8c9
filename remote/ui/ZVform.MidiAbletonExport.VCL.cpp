/*
 * Collects an edition, a track routing and a folder, then exports the cue sets of one control
 * while the dialog is closing. Setters and radio clicks both write the edition and routing fields,
 * and FIgnoreChange keeps a setter's own changes from coming back as clicks. OKClick runs from the
 * close query, so a declined warning or a failed export leaves the dialog open for another try.
 * ShowMidiAbletonExport loads the stored choices before the modal run and stores the new ones
 * after it.
 */
#include "ZVform.MidiAbletonExport.VCL.h"

#include <QWidget>
#include <algorithm>

#include "HX.Files.h"
#include "HX.FolderDialog.VCL.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HX.VersionInfo.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.GroupBox.VCL.h"
#include "HXctrl.ImagePanel.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.RadioButton.VCL.h"
#include "Platform.KnownFolders.h"
#include "ZV.MidiControlsHelper.h"
#include "ZV.Options.h"
#include "ZV.OptionsBase.h"
#include "ZV.RemoteUIHelpers.h"

namespace zv {
namespace {

// The stem of all four file names. OKClick finds the sets of earlier exports by name, so files
// written under another stem would no longer be replaced or removed.
constexpr char kSetName[] = "ZevarinthalCues";
// Both the radio's caption and the routing name handed to the export, so rewording the caption
// changes the exported routing too.
constexpr char16_t kIACName[] = u"IAC Driver (IAC Bus 1)";

// The click handler calls Click without testing it, so callers must pass a real function.
ThxRadioButton* MakeRadio(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name, const std::u16string& Caption,
                          int Left, int Top, std::function<void()> Click) {
  auto* radio = MakeControl<ThxRadioButton>(Owner, Parent, Name);
  radio->SetBounds(Left, Top, 260, 21);
  radio->SetCaption(Caption);
  radio->OnClick = [Click = std::move(Click)](ThxComponent*) { Click(); };
  return radio;
}

ThxGroupBox* MakeGroup(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name, const std::u16string& Caption,
                       int Height) {
  auto* group = MakeControl<ThxGroupBox>(Owner, Parent, Name);
  group->SetCaption(Caption);
  group->SetHeight(Height);
  group->SetAlign(alTop);
  group->SetAlignWithMargins(true);
  return group;
}

}  // namespace

TForm_MidiAbletonExport::TForm_MidiAbletonExport(ThxComponent* AOwner) : TForm_BaseTitleButtons(AOwner) {
  SetName(u"Form_MidiAbletonExport");
  Widget()->setWindowTitle(QStringLiteral("Ableton Live Set Export"));
  SetBounds(0, 0, 560, 600);
  SetPosition(poOwnerFormCenter);
  Label_Title->SetCaption(u"Ableton Live Set Export");
  Label_SubTitle->SetCaption(u"Export MIDI control input cues for Ableton Live.");
  ImagePanel_Icon->Pictures().Normal().SetImageCollectionName(RemoteImageCollection());
  ImagePanel_Icon->Pictures().Normal().SetImageName(u"ableton_export");

  // The groups are created from the bottom up. Their tops of 0, 200 and 400 rank them down the
  // page as Edition, Routing and Export To.
  Group_ExportTo = MakeGroup(this, Panel_Main, u"Group_ExportTo", u"Export To", 130);
  Group_ExportTo->SetTop(400);
  Label_Files = MakeControl<ThxLabel>(this, Group_ExportTo, u"Label_Files");
  Label_Files->SetShowAccelChar(false);
  Label_Files->SetConvertNumbers(false);
  Label_Files->SetAutoSize(false);
  Label_Files->SetBounds(12, 22, 480, 64);
  Button_ChooseFolder = MakeControl<ThxButton>(this, Group_ExportTo, u"Button_ChooseFolder");
  Button_ChooseFolder->SetBounds(12, 92, 150, 26);
  Button_ChooseFolder->SetCaption(u"Choose Folder...");
  Button_ChooseFolder->OnClick = [this](ThxComponent*) { ChooseFolderClick(); };

  Group_Routing = MakeGroup(this, Panel_Main, u"Group_Routing", u"Preconfigure Track MIDI Output Routing", 190);
  Group_Routing->SetTop(200);
  Label_RoutingNote = MakeControl<ThxLabel>(this, Group_Routing, u"Label_RoutingNote");
  Label_RoutingNote->SetAutoSize(false);
  Label_RoutingNote->SetBounds(12, 20, 480, 48);
  Label_RoutingNote->SetCaption(
      u"MIDI Out preconfiguration applies only to the exported tracks. Your Ableton songs will still need a "
      u"properly configured control track for the MIDI cue clips.");
  Radio_None = MakeRadio(this, Group_Routing, u"Radio_None", u"None", 12, 72, [this] { RoutingClick(eroNone); });
  Radio_DeviceName = MakeRadio(this, Group_Routing, u"Radio_DeviceName", u"Input Device Name", 12, 96,
                               [this] { RoutingClick(eroDeviceName); });
  Radio_Custom = MakeRadio(this, Group_Routing, u"Radio_Custom", u"Custom", 12, 120, [this] { RoutingClick(eroCustom); });
  // Narrowed from MakeRadio's 260 so that it ends at 12 + 90 = 102, left of the edit field that
  // starts at 110.
  Radio_Custom->SetAutoSize(false);
  Radio_Custom->SetWidth(90);
  Edit_Custom = MakeControl<ThxEdit>(this, Group_Routing, u"Edit_Custom");
  Edit_Custom->SetBounds(110, 119, 300, 23);
  Radio_IAC = MakeRadio(this, Group_Routing, u"Radio_IAC", kIACName, 12, 148, [this] { RoutingClick(eroMac); });

  Group_Edition = MakeGroup(this, Panel_Main, u"Group_Edition", u"Edition", 100);
  Group_Edition->SetTop(0);
  Radio_Intro = MakeRadio(this, Group_Edition, u"Radio_Intro", u"Ableton Live Intro", 12, 20,
                          [this] { EditionClick(aeIntro); });
  Radio_Standard = MakeRadio(this, Group_Edition, u"Radio_Standard", u"Ableton Live Standard (or Suite)", 12, 44,
                             [this] { EditionClick(aeStandard); });
  Radio_Lite = MakeRadio(this, Group_Edition, u"Radio_Lite", u"Ableton Live Lite", 12, 68, [this] { EditionClick(aeLite); });

  Button_OK = MakeControl<ThxButton>(this, Panel_Buttons, u"Button_OK");
  Button_OK->SetBounds(356, 10, 90, 28);
  Button_OK->SetCaption(u"OK");
  Button_OK->SetModalResult(mrOk);
  Button_OK->SetDefault(true);
  Button_Cancel = MakeControl<ThxButton>(this, Panel_Buttons, u"Button_Cancel");
  Button_Cancel->SetBounds(454, 10, 90, 28);
  Button_Cancel->SetCaption(u"Cancel");
  Button_Cancel->SetModalResult(mrCancel);
  Button_Cancel->SetCancel(true);
  // Only an OK close is put to OKClick. Cancel and other results leave CanClose as it came, so
  // they are never held up by the export.
  OnCloseQuery = [this](ThxForm*, bool& CanClose) {
    if (ModalResult() == mrOk) CanClose = OKClick();
  };
  if (RemoteDarkInterface()) ImagePanel_Icon->Pictures().Normal().SetImageCollectionName(u"svg_remotes_dark");
  // No folder is set yet, so the file label holds bare file names until SetExportDirectory is
  // called.
  SetEdition(aeStandard);
  SetRoutingOption(eroDeviceName);
  InitTheme();
}

// Any value other than Intro and Lite checks the Standard radio. The file label is refreshed here
// because a click handler that fires meanwhile returns early.
void TForm_MidiAbletonExport::SetEdition(ThxAbletonEdition Value) {
  FEdition = Value;
  ++FIgnoreChange;
  (Value == aeIntro ? Radio_Intro : Value == aeLite ? Radio_Lite : Radio_Standard)->SetCheckedNoChange(true);
  for (ThxRadioButton* radio : {Radio_Intro, Radio_Standard, Radio_Lite})
    if (radio != (Value == aeIntro ? Radio_Intro : Value == aeLite ? Radio_Lite : Radio_Standard))
      radio->SetCheckedNoChange(false);
  --FIgnoreChange;
  UpdateFileLabel();
}

// Checks exactly one of the four radios; a value that is not None, Device Name or Custom lands on
// the IAC one.
void TForm_MidiAbletonExport::SetRoutingOption(ThxExportRoutingOption Value) {
  FRoutingOption = Value;
  ThxRadioButton* chosen = Value == eroNone ? Radio_None
                           : Value == eroDeviceName ? Radio_DeviceName
                           : Value == eroCustom ? Radio_Custom
                                                : Radio_IAC;
  ++FIgnoreChange;
  for (ThxRadioButton* radio : {Radio_None, Radio_DeviceName, Radio_Custom, Radio_IAC})
    radio->SetCheckedNoChange(radio == chosen);
  --FIgnoreChange;
  // Set here as well as in RoutingClick, which does nothing while FIgnoreChange is raised.
  Edit_Custom->SetEnabled(Value == eroCustom);
}

std::u16string TForm_MidiAbletonExport::RoutingCustom() const { return Trim(Edit_Custom->Text()); }

void TForm_MidiAbletonExport::SetRoutingCustom(const std::u16string& Value) { Edit_Custom->SetTextNoChange(Value); }

void TForm_MidiAbletonExport::SetExportDirectory(const std::string& Value) {
  // SetFileNames appends the file stem directly, so the path has to end in a separator:
  // "/home/u/Sets" is kept as "/home/u/Sets/" and gives "/home/u/Sets/ZevarinthalCues.als".
  FExportDirectory = AddPathDelimiter(Value.empty() ? platform::KnownFolderPath(platform::KnownFolder::Documents) : Value);
  UpdateFileLabel();
}

void TForm_MidiAbletonExport::EditionClick(ThxAbletonEdition Value) {
  if (FIgnoreChange > 0) return;
  FEdition = Value;
  UpdateFileLabel();
}

void TForm_MidiAbletonExport::RoutingClick(ThxExportRoutingOption Value) {
  if (FIgnoreChange > 0) return;
  FRoutingOption = Value;
  Edit_Custom->SetEnabled(Value == eroCustom);
}

std::vector<std::string> TForm_MidiAbletonExport::SetFileNames() const {
  const std::string base = FExportDirectory + kSetName;
  // The order is relied on: FileLabelText takes item 0 for Standard and the items from 1 on for
  // the other editions.
  return {base + ".als", base + "_Actions.als", base + "_ScheduleNo.als", base + "_SlideNo.als"};
}

std::u16string TForm_MidiAbletonExport::FileLabelText() const {
  const std::vector<std::string> names = SetFileNames();
  if (FEdition == aeStandard) return Utf8ToUtf16(names[0]);
  std::u16string text;
  for (size_t i = 1; i < names.size(); ++i) text += Utf8ToUtf16(names[i]) + u"\r\n";
  return text;
}

void TForm_MidiAbletonExport::UpdateFileLabel() {
  if (Label_Files) Label_Files->SetCaption(FileLabelText());
}

// Goes by the checked radio, not by FRoutingOption. The device name is asked of the control at
// export time, and None gives an empty name.
std::u16string TForm_MidiAbletonExport::RoutingName() const {
  if (Radio_DeviceName->Checked()) return FMidiControl ? FMidiControl->InputDeviceName() : u"";
  if (Radio_Custom->Checked()) return RoutingCustom();
  if (Radio_IAC->Checked()) return kIACName;
  return u"";
}

// Runs in a fixed order: folder, warning, export, then removal of leftovers. Each false answer
// keeps the dialog open, and up to the export no set file has been touched.
bool TForm_MidiAbletonExport::OKClick() {
  if (!FMidiControl) return false;
  // A false answer from ForceDirectories counts as a failure only when the folder is not there
  // afterwards.
  if (!ForceDirectories(FExportDirectory) && !DirectoryExists(FExportDirectory)) {
    ThxMessageDlg::hxMessageDlg(u"Unable to create folder: " + Utf8ToUtf16(FExportDirectory), mtError, {mbOK}, -1,
                                mrOk);
    return false;
  }
  std::vector<std::string> existing;
  // All four names are checked whatever the edition, as the other edition's files are going to be
  // deleted. A Standard export therefore also warns about an old "ZevarinthalCues_Actions.als".
  for (const std::string& name : SetFileNames())
    if (FileExists(name)) existing.push_back(name);
  if (!existing.empty()) {
    std::u16string msg = u"The following files will be replaced or deleted: \r\n";
    for (const std::string& name : existing) msg += Utf8ToUtf16(name) + u"\r\n";
    if (ThxMessageDlg::hxMessageDlg(msg, mtWarning, {mbOK, mbCancel}, -1, mrCancel) != mrOk) return false;
  }
  const TVersionInfo& version = VersionInfo();
  const std::u16string creator = Format(u"%s %s", version.ProductName, version.ProductBuild);
  std::vector<ThxAbletonExportedFile> written;
  try {
    // The exporter gets the folder without the trailing separator that FExportDirectory carries.
    written = ExportAbletonCueSets(*FMidiControl, ExcludeTrailingPathDelimiter(FExportDirectory), creator, FEdition,
                                   RoutingName());
  } catch (const std::exception& E) {
    ThxMessageDlg::hxMessageDlg(Utf8ToUtf16(E.what()), mtError, {mbOK}, -1, mrOk);
    return false;
  }
  // Only now the other edition's files go.
  for (const std::string& name : existing) {
    // The match is an exact string comparison, so the exporter must report full paths spelled as
    // in SetFileNames. A file it has just written under another spelling would be taken for a
    // leftover and deleted.
    const bool rewritten = std::any_of(written.begin(), written.end(), [&](const ThxAbletonExportedFile& File) {
      return File.FileName == name;
    });
    // After a change from Standard to Lite this removes "ZevarinthalCues.als", while the rewritten
    // Lite files stay.
    if (!rewritten) DeleteFileName(name);
  }
  return true;
}

void TForm_MidiAbletonExport::ChooseFolderClick() {
  ThxFolderDialog dialog(this);
  dialog.SetSelectedFolder(FExportDirectory);
  dialog.SetCaption(u"Select a folder for the Ableton Live set file(s).");
  // Cancelling the folder dialog keeps the present folder. The choice is stored only once the
  // export has ended with OK.
  if (dialog.Execute()) SetExportDirectory(dialog.SelectedFolder());
}

TModalResult ShowMidiAbletonExport(const std::shared_ptr<IhxMidiControl>& Control, ThxComponent* Owner) {
  return ShowMidiAbletonExport(Control, Owner, GlobalOptions());
}

TModalResult ShowMidiAbletonExport(const std::shared_ptr<IhxMidiControl>& Control, ThxComponent* Owner,
                                   TzvOptionsBase& Options) {
  if (!Control) return mrCancel;
  TForm_MidiAbletonExport form(Owner);
  form.SetMidiControl(Control);
  // These defaults stand when there is no settings store; routing 1 is eroDeviceName.
  int edition = 2, routing = 1;
  std::u16string custom;
  if (ThxMidiControlsHelper* store = MidiControlStore()) store->LoadMidiExportSettings(edition, routing, custom);
  form.SetRoutingCustom(custom);
  form.SetEdition(ThxAbletonEdition(std::clamp(edition, 0, 2)));
  // Stored numbers are clamped before the cast, so a value of 7 becomes 3 (eroCustom) and -5
  // becomes 0 (eroNone) instead of an enum value no radio stands for.
  const ThxExportRoutingOption stored = ThxExportRoutingOption(std::clamp(routing, 0, 3));
  if (!Control->InputDeviceName().empty()) {
    form.SetRoutingOption(stored);
    form.Radio_DeviceName->SetCaption(Control->InputDeviceName());
  } else {
    // Without an input device there is no name to route to, so a stored Device Name choice falls
    // back to None and its radio is disabled. Other stored choices are kept, and an OK then stores
    // None in place of the old choice.
    form.SetRoutingOption(stored == eroDeviceName ? eroNone : stored);
    form.Radio_DeviceName->SetEnabled(false);
  }
  form.SetExportDirectory(Options.LoadPath(kAbletonExportPathName));
  const TModalResult result = form.hxShowModal();
  form.SetMidiControl(nullptr);
  // Whatever ended the dialog other than OK leaves the stored edition, routing, custom name and
  // folder as they were.
  if (result != mrOk) return result;
  if (ThxMidiControlsHelper* store = MidiControlStore())
    store->SaveMidiExportSettings(int(form.Edition()), int(form.RoutingOption()), form.RoutingCustom());
  Options.SavePath(kAbletonExportPathName, form.ExportDirectory());
  return result;
}

}  // namespace zv
