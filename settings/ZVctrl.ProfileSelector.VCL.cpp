/*
 * Shows the profile files as selector rows and renames or deletes them from there. A refresh
 * copies the active name under a lock, LoadRowIDs builds a sorted row set and hands it over in
 * ExtraData, and ApplyRefreshedData then corrects the active mark and selects the name that waits
 * for the load. The classes share one index rule: the selector counts from 1, so its index i is
 * element i - 1 of the row set. InitSelector creates the data source; until then the name setters
 * only store their values.
 */
#include "ZVctrl.ProfileSelector.VCL.h"

#include <algorithm>
#include <cmath>

#include "HX.DataSet.h"
#include "HX.Files.h"
#include "HX.MessageDlg.h"
#include "HX.Strings.h"
#include "HX.ThemeColors.h"
#include "HXctrl.SelectorLayout.h"
#include "HXctrl.SelectorViews.h"
#include "ZV.PaneRows.h"

namespace zv {

const char16_t* const sProfileNameExists = u"This profile name already exists.  Please try a different name.";

namespace {

constexpr char16_t kActiveMark[] = u"\u2714";
// Both the check and the warning text read this list, so they cannot disagree.
constexpr char kInvalidCharacters[] = "\\/:*?\"<>|";

bool SameName(const std::string& A, const std::string& B) {
  return FoldCase(Utf8ToUtf16(A)) == FoldCase(Utf8ToUtf16(B));
}

void Warn(const std::u16string& Text) { ThxMessageDlg::hxMessageDlg(Text, mtWarning, {mbOK}, 0, mrOk); }

// Reuses a column the data set already has and adds it otherwise, so preparing a further row does
// not add the columns again.
ThxField* FieldOf(ThxDataSet& Data, const char16_t* Name, ThxFieldType Type) {
  ThxField* field = Data.FindField(Name);
  return field ? field : Data.AddDefaultField(Name, Type, false);
}

}  // namespace

std::u16string InvalidProfileNameWarning() {
  std::u16string text = u"A Profile name cannot contain any of the following characters:\r\n";
  for (const char* c = kInvalidCharacters; *c; ++c) {
    if (c != kInvalidCharacters) text += u' ';
    text += char16_t(*c);
  }
  return text;
}

bool ValidProfileName(const std::string& Name) {
  if (Name.empty() || Name == "." || Name == "..") return false;
  // The bytes are read as unsigned: UTF-8 bytes from 0x80 up would be negative in a signed char
  // and would fail the control character test.
  for (unsigned char c : Name)
    if (c < 0x20 || std::string_view(kInvalidCharacters).find(char(c)) != std::string_view::npos) return false;
  return IsProfileFileName(Name);
}

bool ProfileNameTaken(const TzvProfilesMgr& Mgr, const std::string& Name, const std::string& Except) {
  // Tested before the lookup, so changing only the letter case, such as "Choir" to "choir", does
  // not collide with the profile itself. With an empty Except every existing name counts as taken.
  if (!Except.empty() && SameName(Name, Except)) return false;
  return Mgr.ProfileExistsByName(Name);
}

bool CheckNewProfileName(const TzvProfilesMgr& Mgr, const std::string& Name, const std::string& Except) {
  // The form of the name is checked first, so the lookup only gets names a file can carry, and one
  // warning at most is shown.
  if (!ValidProfileName(Name)) {
    Warn(InvalidProfileNameWarning());
    return false;
  }
  if (ProfileNameTaken(Mgr, Name, Except)) {
    Warn(sProfileNameExists);
    return false;
  }
  return true;
}

// ---- ThxDataSourceProfiles ------------------------------------------------------------

ThxDataSourceProfiles::ThxDataSourceProfiles(ThxProfileSelector* ParentSelector)
    : ThxDataSourceSelector(ParentSelector, false),
      FProfileSelector(ParentSelector),
      FProfileMgr(ParentSelector->FileMgrOf()) {}

// The refresh is ended here, while the lock, the manager and the id map that LoadRowIDs uses still
// exist; the base destructor runs only after they are destroyed.
ThxDataSourceProfiles::~ThxDataSourceProfiles() { EndRefresh(); }

TzvProfileRows* ThxDataSourceProfiles::Rows() const {
  ThxDataSourceData* data = Data();
  return data ? dynamic_cast<TzvProfileRows*>(data->ExtraData) : nullptr;
}

void ThxDataSourceProfiles::RequestRefresh(ThxSelectorRefreshOptions Options, bool Synchronous) {
  {
    // The lock is released before the base call. The mutex is not recursive, so a LoadRowIDs run
    // inside that call on this thread would otherwise deadlock.
    std::lock_guard lock(FRowIDLock);
    FSnapshotActive = FProfileSelector->ActiveProfile();
  }
  ThxDataSourceSelector::RequestRefresh(Options, Synchronous);
}

void ThxDataSourceProfiles::LoadRowIDs(ThxThread*, ThxSelectorRefreshOptions, ThxDataSourceData& NewData, int32_t,
                                       const std::u16string&) {
  auto rows = std::make_unique<TzvProfileRows>();
  std::lock_guard lock(FRowIDLock);
  try {
    for (const std::string& name : FProfileMgr.GetProfilesList()) {
      TzvProfileRow row;
      row.Rec = FProfileMgr.GetProfileDataByName(name);
      // A record without a name falls back to its listed name, since renaming, selecting and
      // deleting all work by name.
      if (row.Rec.Name.empty()) row.Rec.Name = name;
      row.Active = row.Rec.Name == FSnapshotActive;
      auto found = FRowIDs.find(row.Rec.Id);
      // A known profile id gets its earlier row id back. Two new profiles first get 1 and 2 and
      // keep them on a reload, even if a third one sorts between them and gets 3. A profile
      // without an id gets a new number on each load and is not entered in the map.
      row.RowID = found != FRowIDs.end() && !row.Rec.Id.empty() ? found->second : ++FNextRowID;
      if (!row.Rec.Id.empty()) FRowIDs[row.Rec.Id] = row.RowID;
      rows->Rows.push_back(std::move(row));
    }
    std::stable_sort(rows->Rows.begin(), rows->Rows.end(), [](const TzvProfileRow& A, const TzvProfileRow& B) {
      return FoldCase(Utf8ToUtf16(A.Rec.Name)) < FoldCase(Utf8ToUtf16(B.Rec.Name));
    });
    // Kept only once the list is complete and sorted. An error halfway leaves the previous list
    // here, which then replaces the partly filled one; before any good load that list is empty.
    FLastRows = rows->Rows;
  } catch (const std::exception&) {
    // The profiles folder cannot be read now: the rows stay as they were.
    rows->Rows = FLastRows;
  }
  // The ids are added in row order to both lists, so a position in VisibleIDs matches the same
  // position in the row set.
  for (const TzvProfileRow& row : rows->Rows) {
    NewData.BaseIDs()->Add(uint64_t(row.RowID));
    NewData.VisibleIDs()->Add(uint64_t(row.RowID));
  }
  NewData.ExtraData = rows.release();
}

bool ThxDataSourceProfiles::DoPrepareRowData(int Index, const std::vector<std::u16string>&, ThxDataSet& Data) {
  TzvProfileRows* rows = Rows();
  // Index 1 is the first row. It must lie within both the row set and the visible ids; the
  // parameter Data hides the method, hence this->Data().
  if (!rows || Index < 1 || Index > int(rows->Rows.size()) || Index > this->Data()->VisibleIDs()->Count())
    return false;
  const TzvProfileRow& row = rows->Rows[size_t(Index - 1)];
  ThxField* rowid = FieldOf(Data, u"rowid", dtInt64);
  ThxField* uid = FieldOf(Data, u"unique_id", dtStr);
  ThxField* name = FieldOf(Data, u"name", dtStr);
  ThxField* location = FieldOf(Data, u"location", dtStr);
  ThxField* options = FieldOf(Data, u"options", dtStr);
  ThxField* locale = FieldOf(Data, u"desiredlocale", dtStr);
  // The layout's image cell is bound to this column, so it is added although no value is set here.
  FieldOf(Data, u"location_icon", dtPNG);
  ThxField* active = FieldOf(Data, u"active_icon", dtStr);
  Data.AddRecord();
  rowid->SetAsInt64(row.RowID);
  uid->SetAsString(Utf8ToUtf16(row.Rec.Id));
  name->SetAsString(Utf8ToUtf16(row.Rec.Name));
  location->SetAsString(Utf8ToUtf16(row.Rec.DataInstPath));
  options->SetAsString(Utf8ToUtf16(row.Rec.Options));
  locale->SetAsString(Utf8ToUtf16(row.Rec.DesiredLocale));
  active->SetAsString(row.Active ? kActiveMark : u"");
  return true;
}

// Returns true for a stored or unchanged name, and false when the row is gone, the name is refused
// or the profile update fails. The shown row and the selector's names change only after the update
// has succeeded.
bool ThxDataSourceProfiles::SaveEditedRow(ThxDataSet& Data, int64_t RowID) {
  ThxDataSourceSelector::SaveEditedRow(Data, RowID);
  const ThxField* field = Data.FieldByName(u"name");
  TzvProfileRows* rows = Rows();
  if (!field || !rows) return false;
  auto row = std::find_if(rows->Rows.begin(), rows->Rows.end(),
                          [RowID](const TzvProfileRow& R) { return R.RowID == RowID; });
  if (row == rows->Rows.end()) return false;
  const std::string oldName = row->Rec.Name;
  const std::string newName = Utf16ToUtf8(field->AsString());
  if (newName == oldName) return true;
  if (!CheckNewProfileName(FProfileMgr, newName, oldName)) return false;
  const TzvFileMgr& files = FProfileSelector->FileMgrOf() ? *FProfileSelector->FileMgrOf() : FileMgr();
  // An existing data folder keeps its path through a rename. Only when it is missing does the
  // profile point to a folder named after the new name under the shared path.
  const std::string location = DirectoryExists(row->Rec.DataInstPath)
                                   ? row->Rec.DataInstPath
                                   : AddPathDelimiter(files.SharedPath() + newName);
  if (!FProfileMgr.UpdateProfile(oldName, newName, location, row->Rec.Options, row->Rec.DesiredLocale)) return false;
  if (FProfileSelector->FActiveProfile == oldName) FProfileSelector->SetActiveProfile(newName);
  if (FProfileSelector->FSelectedProfile == oldName) FProfileSelector->FSelectedProfile = newName;
  row->Rec.Name = newName;
  row->Rec.DataInstPath = location;
  // The new name may sort to another place, so the next load finds the row again by name.
  FProfileSelector->FNextSelectedProfile = newName;
  return true;
}

// ---- ThxProfileSelector ---------------------------------------------------------------

ThxProfileSelector::ThxProfileSelector(ThxComponent* AOwner) : ThxBaseSelector(AOwner) { SetAllowsDelete(true); }

ThxProfileSelector::~ThxProfileSelector() {
  // Detached first, so the base class does not hold a pointer to a data source that has been
  // deleted.
  SetDataSource(nullptr);
  FDataSourceProfiles.reset();
}

void ThxProfileSelector::InitSelector() {
  // Without a window handle, or in the designer, nothing is set up, so the call has to come after
  // the handle exists.
  if (!HandleAllocated() || InState(csDesigning)) return;
  BeginUpdate();
  try {
    SetDataSource(nullptr);
    FDataSourceProfiles.reset();
    // The layout is built once; a repeated call replaces only the data source and reloads.
    if (LayoutCount() == 0) {
      // Sizes multiplied by this factor are cut to whole pixels: at 1.25 a 16 pixel cell becomes
      // 20.
      const double s = ScaledPercent();
      ThxSelectorLayout* layout = ThxSelectorLayout::Create(this, sltList, u"Detail");
      layout->SetColor(PaneThemeColor(&ThxThemeColorItem::Window, layout->Color()));
      layout->SetSelectionColor(PaneThemeColor(&ThxThemeColorItem::Highlight, layout->SelectionColor()));
      layout->SetMinItemSpacing(1);
      layout->SetOptions(0);
      auto* view = new ThxSelectorView(layout, u"Main");
      auto* left = new ThxSelectorContainer(view, u"LeftHolder");
      left->SetAlign(alLeft);
      left->SetMinHeight(int(std::trunc(s * 20)));
      auto* active = new ThxSelectorTextCell(left, u"active_icon");
      active->SetAlign(alNone);
      active->SetMinWidth(int(std::trunc(s * 16)));
      active->SetMinHeight(int(std::trunc(s * 16)));
      auto* name = new ThxSelectorTextCell(view, u"name");
      name->SetAlign(alClient);
      name->SetMinWidth(100);
      name->Padding().SetLeft(int(std::trunc(s * 2)));
      // The name is the only cell made editable; SaveEditedRow reads just that field.
      name->SetOptions(name->Options() | scoEditable);
      name->Required = true;
      auto* right = new ThxSelectorContainer(view, u"RightHolder");
      right->SetAlign(alRight);
      right->SetMinHeight(int(std::trunc(s * 20)));
      auto* icon = new ThxSelectorImageCell(right, u"location_icon");
      icon->SetAlign(alNone);
      icon->SetMinWidth(int(std::trunc(s * 16)));
      icon->SetMinHeight(int(std::trunc(s * 16)));
      icon->Transparent = true;
      layout->ReAlign();
    }
    FDataSourceProfiles = std::make_unique<ThxDataSourceProfiles>(this);
    FDataSourceProfiles->SetSortField(u"name");
    SetDataSource(FDataSourceProfiles.get());
    RefreshData();
  } catch (...) {
    // Ends the update on the error path too, or the selector would stay in its update state.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void ThxProfileSelector::SetActiveProfile(const std::string& Value) {
  if (Value == FActiveProfile) return;
  FActiveProfile = Value;
  // The marks of the loaded rows are changed in place, without a reload. The comparison is exact,
  // letter case included.
  if (TzvProfileRows* rows = FDataSourceProfiles ? FDataSourceProfiles->Rows() : nullptr)
    for (TzvProfileRow& row : rows->Rows) row.Active = row.Rec.Name == Value;
  Invalidate();
}

void ThxProfileSelector::SetSelectedProfile(const std::string& Value) {
  if (Value == FSelectedProfile) return;
  FSelectedProfile = Value;
  // With rows loaded the selection moves at once; otherwise the name waits until
  // ApplyRefreshedData finds it.
  if (FDataSourceProfiles && FDataSourceProfiles->Rows())
    SelectByName(Value);
  else
    FNextSelectedProfile = Value;
}

void ThxProfileSelector::SelectByName(const std::string& Name) {
  TzvProfileRows* rows = FDataSourceProfiles ? FDataSourceProfiles->Rows() : nullptr;
  if (!rows) return;
  for (size_t i = 0; i < rows->Rows.size(); ++i)
    if (rows->Rows[i].Rec.Name == Name) {
      SetSelectedIndex(int(i) + 1);
      return;
    }
}

// Returns copies, so the result stays valid when a reload replaces the row set.
std::vector<TzvProfileRow> ThxProfileSelector::SelectedRows() const {
  std::vector<TzvProfileRow> selected;
  TzvProfileRows* rows = FDataSourceProfiles ? FDataSourceProfiles->Rows() : nullptr;
  if (!rows) return selected;
  for (size_t i = 0; i < rows->Rows.size(); ++i)
    if (IsSelected(int(i) + 1)) selected.push_back(rows->Rows[i]);
  return selected;
}

void ThxProfileSelector::ApplyRefreshedData(std::unique_ptr<ThxDataSourceData> Data) {
  // The base call comes first because Rows() reads the data source's current data, which has to be
  // the new set by then.
  ThxBaseSelector::ApplyRefreshedData(std::move(Data));
  TzvProfileRows* rows = FDataSourceProfiles ? FDataSourceProfiles->Rows() : nullptr;
  if (!rows) return;
  // The active profile may have changed while the rows were read.
  bool remarked = false;
  for (TzvProfileRow& row : rows->Rows) {
    const bool active = row.Rec.Name == FActiveProfile;
    remarked = remarked || active != row.Active;
    row.Active = active;
  }
  if (remarked) Invalidate();
  // A waiting name that no row carries is kept, so a later load can still select it.
  if (FNextSelectedProfile.empty()) return;
  for (const TzvProfileRow& row : FDataSourceProfiles->Rows()->Rows)
    if (row.Rec.Name == FNextSelectedProfile) {
      // Copied because SelectByName takes a reference, and clearing the member would empty the
      // name it looks for.
      const std::string name = FNextSelectedProfile;
      FNextSelectedProfile.clear();
      SelectByName(name);
      return;
    }
}

void ThxProfileSelector::DoSelChange() {
  const std::vector<TzvProfileRow> rows = SelectedRows();
  // With no row or several rows selected, the last single selection stays. The name is set before
  // the base call, so code run from there already sees it.
  if (rows.size() == 1) FSelectedProfile = rows[0].Rec.Name;
  ThxBaseSelector::DoSelChange();
}

bool ThxProfileSelector::DoDeleteSelected() {
  if (!CanDelete() || !FDataSourceProfiles) return false;
  // Taken before the question, so the profiles deleted are the ones that were counted, even if the
  // list reloads while the dialog is open.
  const std::vector<TzvProfileRow> rows = SelectedRows();
  if (rows.empty()) return false;
  const std::u16string question =
      rows.size() == 1 ? std::u16string(u"Are you sure you want to delete this profile?")
                       : Format(u"Are you sure you want to delete the %d selected profiles?", int(rows.size()));
  if (ThxMessageDlg::hxMessageDlg(question, mtConfirmation, {mbYes, mbNo}, 0, mrNo) != mrYes) return false;
  for (const TzvProfileRow& row : rows) FDataSourceProfiles->ProfileMgr().DeleteProfileByName(row.Rec.Name);
  return true;
}

}  // namespace zv
