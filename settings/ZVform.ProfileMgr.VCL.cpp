/*
 * Shows the profile list beside the details of the selected profile and lets the user add, edit,
 * delete or switch profiles. Edits go through a modal TForm_ProfileEdit, after which the list is
 * refreshed. Switching only changes the active name in ProfileSelector; the profile itself is
 * loaded in FormClose, which Execute calls once the dialog has ended. FormClose compares that name
 * with the file manager's active one, and FChanged covers an active profile that was altered but
 * kept its name.
 */
#include "ZVform.ProfileMgr.VCL.h"

#include <QDesktopServices>
#include <QUrl>
#include <QWidget>
#include <cmath>

#include "HX.Cursor.h"
#include "HX.Files.h"
#include "HX.MessageDlg.h"
#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "ZV.DatabaseCheck.h"
#include "ZV.ProfileDB.h"
#include "ZVctrl.ProfileSelector.VCL.h"
#include "ZVform.PresentationCompare.VCL.h"
#include "ZVform.ProfileEdit.VCL.h"

namespace zv {

namespace {

// Holds the replacement folder opener for all instances. While it is empty, Label_LocationClick
// uses the desktop's own opener.
std::function<void(const std::string&)>& OpenFolderSlot() {
  static std::function<void(const std::string&)> open;
  return open;
}

ThxLabel* MakeLabel(ThxWinControl* Parent, const char16_t* Name, const char16_t* Caption, int Top) {
  auto* label = new ThxLabel(Parent);
  label->SetName(Name);
  label->SetParent(Parent);
  label->SetCaption(Caption);
  label->SetBounds(8, Top, 290, 17);
  return label;
}

ThxButton* MakeButton(ThxWinControl* Parent, const char16_t* Name, const char16_t* Caption, int Top) {
  auto* button = new ThxButton(Parent);
  button->SetName(Name);
  button->SetParent(Parent);
  button->SetCaption(Caption);
  button->SetBounds(8, Top, 100, 25);
  return button;
}

ThxSpeedButton* MakeToolButton(ThxWinControl* Parent, const char16_t* Name, const char16_t* Caption, int Left) {
  auto* button = new ThxSpeedButton(Parent);
  button->SetName(Name);
  button->SetParent(Parent);
  button->SetCaption(Caption);
  button->SetBounds(Left, 2, 24, 22);
  return button;
}

// Stops at one character, so the root "/" is shown as it is.
std::string WithoutDelimiter(std::string Path) {
  while (Path.size() > 1 && Path.back() == '/') Path.pop_back();
  return Path;
}

}  // namespace

TForm_ProfileMgr::TForm_ProfileMgr(ThxComponent* AOwner, TzvFileMgr* FileMgr)
    : TForm_BaseTitleButtons(AOwner), FFileMgr(FileMgr) {
  SetName(u"Form_ProfileMgr");
  Widget()->setWindowTitle(QStringLiteral("Profile Editor"));
  SetPosition(poMainFormCenter);
  // Tall enough below the title and above the Close bar for the three
  // buttons under the labels.
  SetBounds(0, 0, 560, 440);
  Label_Title->SetCaption(u"Profile Editor");
  Label_SubTitle->SetCaption(u"Manage existing or create new Zevarinthal user profiles");

  auto* left = new ThxPanel(this);
  left->SetName(u"Panel_Left");
  left->SetParent(Panel_Main);
  left->SetBevelOuter(bvNone);
  left->SetBounds(0, 0, 220, 300);
  left->SetAlign(alLeft);
  auto* toolbar = new ThxPanel(this);
  toolbar->SetName(u"Panel_MiniToolBar");
  toolbar->SetParent(left);
  toolbar->SetBevelOuter(bvNone);
  toolbar->SetBounds(0, 0, 220, 26);
  toolbar->SetAlign(alTop);
  SpeedButton_AddProfile = MakeToolButton(toolbar, u"SpeedButton_AddProfile", u"+", 2);
  SpeedButton_AddProfile->OnClick = [this](ThxComponent*) { EditProfile(true); };
  SpeedButton_DeleteProfile = MakeToolButton(toolbar, u"SpeedButton_DeleteProfile", u"-", 28);
  SpeedButton_DeleteProfile->OnClick = [this](ThxComponent*) { SpeedButton_DeleteProfileClick(); };
  ProfileSelector = new ThxProfileSelector(this);
  ProfileSelector->SetName(u"ProfileSelector");
  ProfileSelector->SetParent(left);
  ProfileSelector->SetAlign(alClient);
  ProfileSelector->SetFileMgr(FFileMgr);
  ProfileSelector->SetImageCollectionName(u"Images_ProfileMgr");
  ProfileSelector->OnSelChange = [this](ThxComponent*) { ProfileSelectorSelChange(); };
  ProfileSelector->OnDBLClick = [this](ThxComponent*) {
    // A double click obeys the Edit button's state, so it does nothing unless exactly one profile
    // is selected.
    if (Button_Edit->Enabled()) EditProfile(false);
  };

  auto* right = new ThxPanel(this);
  right->SetName(u"Panel_Right");
  right->SetParent(Panel_Main);
  right->SetBevelOuter(bvNone);
  right->SetAlign(alClient);
  auto* about = MakeLabel(right, u"Label_About",
                          u"A Profile points to an instance of your data and resources either on your local drive or "
                          u"a shared network drive. Within this instance you can share options with others or create "
                          u"your own. ",
                          8);
  about->SetHeight(60);
  MakeLabel(right, u"Label_NameCaption", u"Profile Name:", 76);
  Label_Name = MakeLabel(right, u"Label_Name", u"", 94);
  MakeLabel(right, u"Label_LocationCaption", u"Instance Location:", 118);
  Label_Location = MakeLabel(right, u"Label_Location", u"", 136);
  // The label works as a link on the left button only; other buttons are ignored.
  Label_Location->OnMouseUp = [this](ThxControl*, TMouseButton Button, TShiftState, int, int) {
    if (Button == mbLeft) Label_LocationClick();
  };
  MakeLabel(right, u"Label_OptionNameCaption", u"Options Name:", 160);
  Label_OptionName = MakeLabel(right, u"Label_OptionName", u"", 178);
  Button_SwitchTo = MakeButton(right, u"Button_SwitchTo", u"Switch To", 210);
  Button_SwitchTo->OnClick = [this](ThxComponent*) { Button_SwitchToClick(); };
  Button_Edit = MakeButton(right, u"Button_Edit", u"Edit...", 240);
  Button_Edit->OnClick = [this](ThxComponent*) { EditProfile(false); };
  Button_AddProfile = MakeButton(right, u"Button_AddProfile", u"New", 270);
  Button_AddProfile->OnClick = [this](ThxComponent*) { EditProfile(true); };
  Button_Close = MakeDialogButton(Panel_Buttons, u"Button_Close", u"Close", 90, alRight);
  Button_Close->SetCancel(true);
  // Close reports mrOk. Execute runs FormClose whatever the result, so closing this way still
  // applies a pending switch.
  Button_Close->SetModalResult(mrOk);

  // The list shows the loaded profile as active and selected.
  const std::string active = Files().ActiveProfileName();
  ProfileSelector->SetActiveProfile(active);
  ProfileSelector->SetSelectedProfile(active);
  ProfileSelector->HandleNeeded();
  // The active and selected names are set before the selector is initialised, so it starts with
  // both in place.
  ProfileSelector->InitSelector();
  // Called by hand so that the labels and buttons match the first selection without relying on a
  // change event during construction.
  ProfileSelectorSelChange();
}

TForm_ProfileMgr::~TForm_ProfileMgr() = default;

// A null manager means the global one, looked up at each call.
TzvFileMgr& TForm_ProfileMgr::Files() const { return FFileMgr ? *FFileMgr : FileMgr(); }

void TForm_ProfileMgr::SetOpenFolder(std::function<void(const std::string&)> Open) {
  // Passing an empty function restores the desktop's opener.
  OpenFolderSlot() = std::move(Open);
}

TModalResult TForm_ProfileMgr::Execute() {
  const TModalResult result = ShowModal();
  // Runs after the modal loop, so the profile is loaded when the dialog no longer takes input.
  FormClose();
  return result;
}

int TForm_ProfileMgr::FormClose() {
  const std::string wanted = ProfileSelector->ActiveProfile();
  // Returns -1 when there is nothing to load: the active name is the loaded one and no edit
  // touched it. Otherwise the result is that of LoadProfileByName. FChanged is cleared before the
  // load, so a second call does not repeat it for the same edit.
  if (!FChanged && wanted == Files().ActiveProfileName()) return -1;
  FChanged = false;
  return Files().LoadProfileByName(wanted);
}

// "{hxNoLocaleSelected}" asks the profile's data folder for its locale.
std::string TForm_ProfileMgr::LocaleOf(const TzvProfileRec& Rec) const {
  // A locale stored in the record wins and needs no disk access. Otherwise the profile is loaded
  // into a temporary object to find its data folder, and a failed load or an unreadable locale
  // file gives an empty string.
  if (Rec.DesiredLocale != kNoLocaleSelected) return Rec.DesiredLocale;
  TzvProfile profile(&Files());
  if (profile.LoadByName(Rec.Name) != 0) return "";
  std::u16string locale, display;
  if (!TzvDatabase::ReadLocaleFile(profile.DataPath(), locale, display)) return "";
  return Utf16ToUtf8(locale);
}

void TForm_ProfileMgr::ProfileSelectorSelChange() {
  const std::vector<TzvProfileRow> rows = ProfileSelector->SelectedRows();
  if (rows.size() == 1) {
    const TzvProfileRec& rec = rows[0].Rec;
    Label_Name->SetCaption(Utf8ToUtf16(rec.Name));
    // The hint keeps the path as recorded for opening the folder, while the label drops the
    // trailing delimiter.
    FLocationHint = rec.DataInstPath;
    Label_Location->SetCaption(Utf8ToUtf16(WithoutDelimiter(rec.DataInstPath)));
    Label_OptionName->SetCaption(Utf8ToUtf16(rec.Options));
    // Kept for EditProfile, which starts the dialog with it. It is not cleared for other
    // selections, but EditProfile reads it only when a single row is selected.
    FProfileLocaleName = LocaleOf(rec);
  } else {
    Label_Name->SetCaption(u"");
    Label_Location->SetCaption(u"");
    Label_OptionName->SetCaption(u"");
    FLocationHint.clear();
  }
  Button_Edit->SetEnabled(rows.size() == 1);
  // The Edit button was just enabled for exactly one row, so testing it first keeps rows[0] from
  // being read on an empty selection. The profile that is already active cannot be switched to.
  Button_SwitchTo->SetEnabled(Button_Edit->Enabled() && rows[0].Rec.Name != ProfileSelector->ActiveProfile());
  // Deleting accepts several rows at once, unlike Edit and Switch To.
  SpeedButton_DeleteProfile->SetEnabled(!rows.empty());
}

void TForm_ProfileMgr::EditProfile(bool Adding) {
  const std::vector<TzvProfileRow> rows = ProfileSelector->SelectedRows();
  // Adding needs no selection; editing needs exactly one row, which rows[0] below relies on.
  if (!Adding && rows.size() != 1) return;
  TForm_ProfileEdit dialog(this, FFileMgr);
  TzvProfileRec before;
  if (Adding) {
    dialog.Label_Title->SetCaption(u"Add Profile");
    dialog.Widget()->setWindowTitle(QStringLiteral("Add Profile"));
    // A new profile starts with a generated name and a folder of that name under the shared path,
    // matching what the dialog builds for the New type.
    const std::string name = TzvProfilesMgr(FFileMgr).GetNextProfileName();
    before.Name = name;
    before.Options = "Default";
    before.DataInstPath = AddPathDelimiter(Files().SharedPath() + name);
  } else {
    before = rows[0].Rec;
    // The resolved locale replaces the placeholder, so the comparison after OK is against the
    // value the dialog was given. Otherwise an untouched locale could look like a change.
    before.DesiredLocale = FProfileLocaleName;
  }
  // SetAdding comes first because SetLocation is ignored until it has run.
  dialog.SetAdding(Adding);
  dialog.SetProfileName(before.Name);
  dialog.SetLocation(before.DataInstPath);
  dialog.SetOptionsName(before.Options);
  dialog.SetLocaleName(Utf8ToUtf16(before.DesiredLocale));
  // Worked out before the dialog and the refresh, while the selector still knows the profile by
  // its old name.
  const bool wasActive = !Adding && before.Name == ProfileSelector->ActiveProfile();
  if (dialog.ShowModal() != mrOk) return;

  ThxScopedHourGlass hourglass;
  // Set before the refresh, so the list is rebuilt with the new profile as its selection.
  if (Adding) ProfileSelector->SetSelectedProfile(dialog.ProfileName());
  ProfileSelector->RefreshData();
  // Only a real change to the active profile asks for a reload. If "Adult" is moved to another
  // folder its name still equals the loaded one, so FormClose would skip it without FChanged.
  // After a rename the active name has to follow as well. Both paths get a delimiter first, so a
  // missing one does not count as a change.
  if (wasActive && (dialog.ProfileName() != before.Name ||
                    AddPathDelimiter(dialog.Location()) != AddPathDelimiter(before.DataInstPath) ||
                    dialog.OptionsName() != before.Options ||
                    Utf16ToUtf8(dialog.LocaleName()) != before.DesiredLocale)) {
    ProfileSelector->SetActiveProfile(dialog.ProfileName());
    FChanged = true;
  }
  // A newly chosen profile needs no FChanged, since its differing name is enough for FormClose.
  if (dialog.StartUsing()) ProfileSelector->SetActiveProfile(dialog.ProfileName());
}

void TForm_ProfileMgr::Button_SwitchToClick() {
  // Marks the choice and closes the dialog; the load itself follows in FormClose.
  ProfileSelector->SetActiveProfile(ProfileSelector->SelectedProfile());
  SetModalResult(mrOk);
}

void TForm_ProfileMgr::Label_LocationClick() {
  if (FLocationHint.empty()) return;
  // A profile can be recorded before its folder exists, so the user is told that instead of being
  // sent to a missing folder.
  if (!DirectoryExists(FLocationHint)) {
    ThxMessageDlg::hxMessageDlg(sProfileFolderNotCreated, mtInformation, {mbOK}, 0, mrOk);
    return;
  }
  if (OpenFolderSlot())
    OpenFolderSlot()(FLocationHint);
  else
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(FLocationHint)));
}

void TForm_ProfileMgr::SpeedButton_DeleteProfileClick() { ProfileSelector->DeleteSelected(); }

}  // namespace zv
