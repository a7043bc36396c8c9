/*
 * Builds the three-page form for one profile, keeps its location in step with the chosen type and
 * typed name, and stores the result. FLocation is the working value; the Where edit holds a
 * shortened copy. SetAdding has to run before SetLocation, which returns at once until FInited is
 * set. After that a type change, leaving the name edit and Browse update FLocation and redraw it
 * through ShowLocation, while FSavNewLocation and FSavExistingLocation remember locations across
 * type changes. Button_OKClick runs the checks and ends the dialog after a successful store.
 */
#include "ZVform.ProfileEdit.VCL.h"

#include <QFontMetrics>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <QWidget>

#include "HX.FolderDialog.VCL.h"
#include "HX.Files.h"
#include "HX.MessageDlg.h"
#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.ToolBar.VCL.h"
#include "ZVctrl.ProfileSelector.VCL.h"
#include "ZVform.PresentationCompare.VCL.h"
#include "ZVframe.LocaleSelection.VCL.h"

namespace zv {

namespace {

// The shell's browse flags the dialog asks for: file-system folders only,
// with the path edit and the new dialog style.
constexpr uint32_t kBrowseFlags = 2129;

// One slot shared by all edit dialogs, built on first use and returned by reference, so
// SetShownHook can replace what the constructor's timer later reads.
std::function<void(TForm_ProfileEdit&)>& ShownHook() {
  static std::function<void(TForm_ProfileEdit&)> hook;
  return hook;
}

// Tag holds the page's TPage number, the same value ShowPage hands to SetActiveTab.
ThxPanel* MakePage(ThxTabPanel* Pages, const char16_t* Name, int Tab) {
  auto* page = new ThxPanel(Pages);
  page->SetName(Name);
  page->SetParent(Pages);
  page->SetBevelOuter(bvNone);
  page->SetAlign(alClient);
  page->Tag = Tab;
  return page;
}

constexpr int kTabsHeight = 28;

ThxLabel* MakeText(ThxWinControl* Parent, const char16_t* Caption, int Top, int Height = 17) {
  auto* label = new ThxLabel(Parent);
  label->SetParent(Parent);
  label->SetCaption(Caption);
  label->SetBounds(8, Top, 380, Height);
  return label;
}

// "/a/b/c/" -> "/a/b/".
std::string ParentFolder(const std::string& Folder) {
  // The loop leaves at least one character, so "/" gives "/" back. "/data/Youth" and
  // "/data/Youth/" both give "/data/", and a bare "Youth/" gives an empty string.
  std::string f = Folder;
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  const size_t slash = f.rfind('/');
  return slash == std::string::npos ? std::string() : f.substr(0, slash + 1);
}

// The size test keeps the root: "/data/" becomes "/data", but "/" stays "/".
std::string WithoutDelimiter(std::string Path) {
  while (Path.size() > 1 && Path.back() == '/') Path.pop_back();
  return Path;
}

void Warn(const std::u16string& Text) { ThxMessageDlg::hxMessageDlg(Text, mtWarning, {mbOK}, 0, mrOk); }

}  // namespace

TForm_ProfileEdit::TForm_ProfileEdit(ThxComponent* AOwner, TzvFileMgr* FileMgr)
    : TForm_BaseTitleButtons(AOwner), FFileMgr(FileMgr), FProfileMgr(FileMgr) {
  SetName(u"Form_ProfileEdit");
  Widget()->setWindowTitle(QStringLiteral("Edit Profile"));
  SetPosition(poMainFormCenter);
  SetBounds(0, 0, 420, 330 + kTabsHeight);
  Label_Title->SetCaption(u"Edit Profile");

  // The pages' tabs above them, one selected.
  TabBar_Pages = new ThxTabBar(this);
  TabBar_Pages->SetName(u"TabBar_Pages");
  TabBar_Pages->SetParent(Panel_Main);
  TabBar_Pages->SetAlign(alTop);
  TabBar_Pages->SetHeight(kTabsHeight);
  // Each tab is 90 wide and the step is 92, so the three start at 8, 100 and 192 with a gap of 2
  // between them.
  int left = 8;
  for (auto [page, caption] : {std::pair{pgGeneral, u"General"}, std::pair{pgAdvanced, u"Advanced"},
                               std::pair{pgSortOrder, u"Sort Order"}}) {
    auto* tab = new ThxButton(this);
    tab->SetName(page == pgGeneral ? u"Tab_General" : page == pgAdvanced ? u"Tab_Advanced" : u"Tab_SortOrder");
    tab->SetParent(TabBar_Pages);
    tab->SetStyle(bsToolButton);
    tab->SetGroupIndex(1);
    tab->SetCaption(caption);
    tab->SetBounds(left, 2, 90, kTabsHeight - 4);
    // ShowPage compares this number with the page to mark the tab. The same number indexes Tabs,
    // so a further page also needs a larger array.
    tab->Tag = page;
    tab->OnClick = [this, page](ThxComponent*) { ShowPage(page); };
    left += 92;
    Tabs[page] = tab;
  }

  PageControl_Main = new ThxTabPanel(this);
  PageControl_Main->SetName(u"PageControl_Main");
  PageControl_Main->SetParent(Panel_Main);
  PageControl_Main->SetBevelOuter(bvNone);
  PageControl_Main->SetAlign(alClient);
  TabSheet_General = MakePage(PageControl_Main, u"TabSheet_General", pgGeneral);
  TabSheet_Advanced = MakePage(PageControl_Main, u"TabSheet_Advanced", pgAdvanced);
  TabSheet_SortOrder = MakePage(PageControl_Main, u"TabSheet_SortOrder", pgSortOrder);

  MakeText(TabSheet_General, u"Profile Name", 8);
  Edit_Name = new ThxEdit(this);
  Edit_Name->SetName(u"Edit_Name");
  Edit_Name->SetParent(TabSheet_General);
  Edit_Name->SetBounds(8, 28, 380, 23);
  Edit_Name->OnExit = [this](ThxWinControl*) { Edit_NameExit(); };
  MakeText(TabSheet_General,
           u"This name refers to the instance of data and resources you are pointing to from this computer.", 60, 40);

  MakeText(TabSheet_Advanced, u"Instance Location", 8);
  MakeText(TabSheet_Advanced, u"This is the location of a folder that contains this profiles data and resources.",
           28, 34);
  MakeText(TabSheet_Advanced, u"Type", 66);
  ComboBox_Type = new ThxComboBox(this);
  ComboBox_Type->SetName(u"ComboBox_Type");
  ComboBox_Type->SetParent(TabSheet_Advanced);
  ComboBox_Type->SetStyle(csDropDownList);
  ComboBox_Type->SetBounds(60, 62, 140, 23);
  // The order of the items has to follow TType, because ptNew (0) and ptExisting (1) are used
  // directly as item indexes.
  ComboBox_Type->Items().Add(u"New");
  ComboBox_Type->Items().Add(u"Existing");
  ComboBox_Type->OnSelect = [this](ThxComboBox*) { ComboBox_TypeChange(); };
  MakeText(TabSheet_Advanced, u"Where", 96);
  Edit_Where = new ThxEdit(this);
  Edit_Where->SetName(u"Edit_Where");
  Edit_Where->SetParent(TabSheet_Advanced);
  Edit_Where->SetReadOnly(true);
  Edit_Where->SetBounds(60, 92, 240, 23);
  hxButton_Browse = new ThxButton(this);
  hxButton_Browse->SetName(u"hxButton_Browse");
  hxButton_Browse->SetParent(TabSheet_Advanced);
  hxButton_Browse->SetCaption(u"Browse");
  hxButton_Browse->SetBounds(308, 91, 80, 25);
  hxButton_Browse->OnClick = [this](ThxComponent*) { hxButton_BrowseClick(); };
  Panel_Splitter = new ThxPanel(this);
  Panel_Splitter->SetName(u"Panel_Splitter");
  Panel_Splitter->SetParent(TabSheet_Advanced);
  Panel_Splitter->SetBevelOuter(bvNone);
  // The options text and box share one panel so that ApplyType can show or hide them together and
  // resize the form by the panel's height.
  Panel_Splitter->SetBounds(0, 124, 400, 90);
  MakeText(Panel_Splitter,
           u"Within each instance of data, you can have multiple option sets to customize the look for each "
           u"profile. For example, adult service and youth service.",
           0, 40);
  MakeText(Panel_Splitter, u"Options", 48);
  ComboBox_Options = new ThxComboBox(this);
  ComboBox_Options->SetName(u"ComboBox_Options");
  ComboBox_Options->SetParent(Panel_Splitter);
  ComboBox_Options->SetSorted(true);
  ComboBox_Options->SetBounds(60, 44, 240, 23);

  Frame_LocaleSelection = new TFrame_LocaleSelection(this);
  Frame_LocaleSelection->SetParent(TabSheet_SortOrder);
  Frame_LocaleSelection->SetAlign(alClient);
  // Comes after the tabs and pages are built, since it walks every entry of Tabs and switches
  // PageControl_Main.
  ShowPage(pgGeneral);

  Button_Cancel = MakeDialogButton(Panel_Buttons, u"Button_Cancel", u"Cancel", 90, alRight);
  Button_Cancel->SetCancel(true);
  Button_Cancel->SetModalResult(mrCancel);
  Button_OK = MakeDialogButton(Panel_Buttons, u"Button_OK", u"OK", 90, alRight);
  // Unlike Cancel, OK is given no modal result here. Button_OKClick sets it after the store, so a
  // failed check leaves the dialog open.
  Button_OK->SetDefault(true);
  Button_OK->OnClick = [this](ThxComponent*) { Button_OKClick(); };
  CheckBox_StartUsing = new ThxCheckBox(this);
  CheckBox_StartUsing->SetName(u"CheckBox_StartUsing");
  CheckBox_StartUsing->SetParent(Panel_Buttons);
  CheckBox_StartUsing->SetCaption(u"Start using this profile when finished");
  CheckBox_StartUsing->SetBounds(8, 8, 220, 21);

  OnShow = [this](ThxForm*) {
    if (FShownOnce) return;
    FShownOnce = true;
    // The zero timer runs the hook from the event loop, after OnShow has returned. With the widget
    // as its context, the call is dropped if the widget is destroyed first. The hook is looked up
    // when the timer fires, so one cleared in the meantime is not called.
    QTimer::singleShot(0, Widget(), [this] {
      if (ShownHook()) ShownHook()(*this);
    });
  };
}

void TForm_ProfileEdit::SetShownHook(std::function<void(TForm_ProfileEdit&)> Hook) { ShownHook() = std::move(Hook); }

// ---- Fields -----------------------------------------------------------------------

void TForm_ProfileEdit::SetAdding(bool Value) {
  FAdding = Value;
  ComboBox_Type->SetItemIndex(Value ? ptNew : ptExisting);
  // On the first call FInited is still false, so this pass only shows or hides the options panel
  // and leaves FLocation alone. The caller's SetLocation then supplies the path.
  ApplyType();
  FInited = true;
  if (Value) CheckBox_StartUsing->SetChecked(true);
}

std::string TForm_ProfileEdit::ProfileName() const { return Utf16ToUtf8(Edit_Name->Text()); }

void TForm_ProfileEdit::SetProfileName(const std::string& Value) {
  // Only a name set while the edit is empty becomes the original. Setting "Youth" and then "Adult"
  // keeps "Youth", which is the name Button_OKClick updates under.
  if (Edit_Name->Text().empty()) FOrgProfileName = Value;
  Edit_Name->SetText(Utf8ToUtf16(Value));
}

void TForm_ProfileEdit::SetLocation(const std::string& Value) {
  // A location given before SetAdding is dropped, not kept for later.
  if (!FInited) return;
  FLocation = AddPathDelimiter(Value);
  // An empty Where edit marks the first location. If that folder holds no instance, Existing could
  // not pass LocationProblem, so the type moves to New. The path is then remembered by mode,
  // adding or editing, as a starting point for ApplyType.
  if (Edit_Where->Text().empty()) {
    if (!HasInstance(FLocation) && Type() == ptExisting) ComboBox_Type->SetItemIndex(ptNew);
    (FAdding ? FSavNewLocation : FSavExistingLocation) = FLocation;
  }
  FillOptions();
  ShowLocation();
}

std::string TForm_ProfileEdit::OptionsName() const { return Utf16ToUtf8(ComboBox_Options->Text()); }
void TForm_ProfileEdit::SetOptionsName(const std::string& Value) { ComboBox_Options->SetText(Utf8ToUtf16(Value)); }
std::u16string TForm_ProfileEdit::LocaleName() const { return Frame_LocaleSelection->LocaleName(); }
void TForm_ProfileEdit::SetLocaleName(const std::u16string& Value) { Frame_LocaleSelection->SetLocaleName(Value); }
bool TForm_ProfileEdit::StartUsing() const { return CheckBox_StartUsing->Checked(); }

TForm_ProfileEdit::TType TForm_ProfileEdit::Type() const {
  // Every index other than ptExisting counts as New, including no selection at all.
  return ComboBox_Type->ItemIndex() == ptExisting ? ptExisting : ptNew;
}

void TForm_ProfileEdit::SetType(TType Value) {
  ComboBox_Type->SetItemIndex(Value);
  // Called directly, so that a type set from code updates the panel and the location as a user's
  // choice does.
  ComboBox_TypeChange();
}

TForm_ProfileEdit::TPage TForm_ProfileEdit::ActivePage() const { return TPage(PageControl_Main->ActiveTab()); }
void TForm_ProfileEdit::ShowPage(TPage Page) {
  PageControl_Main->SetActiveTab(Page);
  for (ThxButton* tab : Tabs) tab->SelectedNoChange(tab->Tag == Page);
}

std::string TForm_ProfileEdit::NameOrDefault() const { return ProfileName(); }

std::string TForm_ProfileEdit::SharedLocation() const {
  // Without a file manager of its own the form falls back to the global one. The name is appended
  // straight to SharedPath: "/shared/" and "Youth" give "/shared/Youth/".
  const TzvFileMgr& files = FFileMgr ? *FFileMgr : FileMgr();
  return AddPathDelimiter(files.SharedPath() + NameOrDefault());
}

bool TForm_ProfileEdit::HasInstance(const std::string& Folder) const {
  // Either layout counts as an instance, so a folder in the older layout is accepted for Existing
  // and refused for New.
  return FProfileMgr.ValidProfileInstance(Folder) || FProfileMgr.ValidOldProfileInstance(Folder);
}

void TForm_ProfileEdit::FillOptions() {
  // Clearing the items may disturb the text, so it is saved here and put back at the end. An
  // options name that is not in the new folder's list therefore survives the refill.
  const std::u16string text = ComboBox_Options->Text();
  ComboBox_Options->Items().Clear();
  const std::vector<std::string> sets = FProfileMgr.ValidProfileInstance(FLocation)
                                            ? FProfileMgr.GetOptionsList(FLocation)
                                            : FProfileMgr.GetOldOptionsList(FLocation);
  for (const std::string& set : sets) ComboBox_Options->Items().Add(Utf8ToUtf16(set));
  ComboBox_Options->SetTextNoChange(text);
}

// The path without its trailing delimiter, shortened in its middle with an
// ellipsis to what the read-only edit shows.
void TForm_ProfileEdit::ShowLocation() {
  // The edit may hold an elided path, so code that needs the location has to read FLocation and
  // never this text. The width is kept at 1 or more for a very narrow edit.
  const QString path = QString::fromStdString(WithoutDelimiter(FLocation));
  const int width = Edit_Where->Width() - int(std::trunc(4 * ScaledPercent()));
  const QFontMetrics metrics(Edit_Where->Widget()->font());
  Edit_Where->SetText(metrics.elidedText(path, Qt::ElideMiddle, std::max(width, 1)).toStdU16String());
}

// ---- Type, name, browse ----------------------------------------------------------------

void TForm_ProfileEdit::ApplyType() {
  const std::string name = NameOrDefault();
  const bool existing = Type() == ptExisting;
  // The height changes only when the panel's visibility does. Without this test each repeated call
  // would grow or shrink the form by another panel height.
  if (existing != Panel_Splitter->Visible()) {
    Panel_Splitter->SetVisible(existing);
    SetHeight(Height() + (existing ? 1 : -1) * Panel_Splitter->Height());
  }
  if (!FInited) return;
  // An existing location is restored as it was saved. A new one keeps the saved parent but takes
  // the current name: "/data/Old/" with the name "Youth" gives "/data/Youth/". Existing with
  // nothing saved also falls through to these new-folder paths, and the shared folder comes last.
  if (existing && !FSavExistingLocation.empty())
    FLocation = FSavExistingLocation;
  else if (!FSavNewLocation.empty())
    FLocation = ParentFolder(FSavNewLocation) + AddPathDelimiter(name);
  else
    FLocation = SharedLocation();
  FillOptions();
  ShowLocation();
}

void TForm_ProfileEdit::ComboBox_TypeChange() { ApplyType(); }

void TForm_ProfileEdit::Edit_NameExit() {
  // A new profile's folder is named after the profile, so a rename replaces the last part:
  // "/data/Youth/" becomes "/data/Adult/". An existing folder keeps its name whatever the profile
  // is called. FSavNewLocation can stay as it is, because ApplyType takes just its parent.
  if (!FInited || Type() != ptNew || FLocation.empty() || ProfileName().empty()) return;
  FLocation = ParentFolder(FLocation) + AddPathDelimiter(ProfileName());
  ShowLocation();
}

std::u16string TForm_ProfileEdit::LocationProblem(const std::string& Folder) const {
  // The same folder gets opposite answers by type: one with data fits Existing and is a problem
  // for New.
  const bool has = HasInstance(AddPathDelimiter(Folder));
  if (Type() == ptExisting) return has ? u"" : sProfileNeedsExistingData;
  return has ? sProfileFolderHasData : u"";
}

void TForm_ProfileEdit::hxButton_BrowseClick() {
  ThxFolderDialog dialog(this);
  dialog.SetFlags(kBrowseFlags);
  dialog.SetCaption(Type() == ptExisting ? u"Select an existing application data location"
                                         : u"Select a folder to create new application data location");
  dialog.SetSelectedFolder(FLocation);
  for (;;) {
    // Cancelling leaves FLocation and the saved locations untouched, even after a warning.
    if (!dialog.Execute()) return;
    std::string folder = dialog.SelectedFolder();
    // For a new profile the picked folder is the parent: picking "/data/" with the name "Youth"
    // tests and stores "/data/Youth/".
    if (Type() == ptNew) folder = AddPathDelimiter(folder + ProfileName());
    const std::u16string problem = LocationProblem(folder);
    if (problem.empty()) {
      // The choice also goes into the slot of the current type, so ApplyType can return to it
      // after the type has been switched away and back.
      FLocation = AddPathDelimiter(folder);
      (Type() == ptExisting ? FSavExistingLocation : FSavNewLocation) = FLocation;
      FillOptions();
      ShowLocation();
      return;
    }
    Warn(problem);
  }
}

// ---- OK --------------------------------------------------------------------------------

bool TForm_ProfileEdit::Button_OKClick() {
  const std::string name = ProfileName();
  // The page is switched before CanFocus is asked, so the control is on the active page by then.
  // The false it returns becomes the result of Button_OKClick.
  const auto back = [this](TPage Page, ThxWinControl* Focus) {
    ShowPage(Page);
    if (Focus->CanFocus()) Focus->SetFocus();
    return false;
  };
  if (!ValidProfileName(name)) {
    Warn(InvalidProfileNameWarning());
    return back(pgGeneral, Edit_Name);
  }
  // When editing, a name that matches the original apart from letter case skips the test, or the
  // profile would clash with itself: "Youth" may become "YOUTH". When adding, the test runs for
  // every name.
  if ((FAdding || FoldCase(Utf8ToUtf16(name)) != FoldCase(Utf8ToUtf16(FOrgProfileName))) &&
      ProfileNameTaken(FProfileMgr, name)) {
    Warn(sProfileNameExists);
    return back(pgGeneral, Edit_Name);
  }
  // The full path in FLocation is checked again here, since the type, the name or the disk may
  // have changed since it was picked.
  const std::u16string problem = LocationProblem(FLocation);
  if (!problem.empty()) {
    Warn(problem);
    return back(pgAdvanced, Edit_Where);
  }
  const std::string locale = Utf16ToUtf8(LocaleName());
  // An update is addressed by the original name and carries the new one beside it, which is how a
  // rename reaches the stored profile.
  const bool stored = FAdding ? FProfileMgr.CreateNewProfile(name, FLocation, OptionsName(), locale, false)
                              : FProfileMgr.UpdateProfile(FOrgProfileName, name, FLocation, OptionsName(), locale);
  // A failed store shows no warning from here; it just returns to the name edit with the dialog
  // still open.
  if (!stored) return back(pgGeneral, Edit_Name);
  SetModalResult(mrOk);
  return true;
}

}  // namespace zv
