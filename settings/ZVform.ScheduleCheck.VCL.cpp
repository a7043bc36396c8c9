/*
 * Shows where the open schedule and the profile's libraries differ and lets the user pick a
 * direction for each item. InitializeForm reads the options and runs the comparison, which copies
 * each item to decide into a temporary check schedule shown by Selector. FDataSet holds the
 * matching states: its RowID links an item to its line in the check list, its SrcRowID to the open
 * schedule. Menu, check boxes and compare dialog change states and checks, and Reconcile then
 * settles the other occurrences of the same library item. Closing empties the list and stores the
 * options.
 */
#include "ZVform.ScheduleCheck.VCL.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QWidget>

#include "HX.Base.h"
#include "HX.Cursor.h"
#include "HX.DataSet.h"
#include "HX.Files.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "ZV.FileMgr.h"
#include "ZV.Options.h"
#include "ZV.ProfileDB.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZVctrl.ScheduleSelector.h"

namespace zv {

using namespace TzvScheduleComparison;

namespace {

constexpr char16_t kUserSettings[] = u"User_Settings";
constexpr char16_t kWindowName[] = u"ScheduleCheck_Window";

// One answer for the whole process. While it is empty, the compare dialog is really shown; when
// set, it supplies the dialog's result instead.
TForm_ScheduleCheck::TCompareAnswer& CompareAnswer() {
  static TForm_ScheduleCheck::TCompareAnswer answer;
  return answer;
}

ThxCheckBox* MakeCheckBox(ThxPanel* Parent, const char16_t* Name, const char16_t* Caption) {
  auto* box = new ThxCheckBox(Parent);
  box->SetName(Name);
  box->SetParent(Parent);
  box->SetCaption(Caption);
  box->SetBounds(0, 0, 320, 21);
  box->SetAlign(alTop);
  return box;
}

// A null theme, a missing value and a null value all read as false, so both options start switched
// off.
bool ReadOption(ThxPresentation* Theme, const char16_t* Key) {
  if (!Theme) return false;
  const ThxVariant value = Theme->GetGlobalStylePropertyValue(u"U", kUserSettings, Key);
  return !value.IsEmpty() && !value.IsNull() && value.ToBoolean();
}

// The default theme of a type for loading an item: none for media, web,
// PowerPoint items and themes.
ThxPresentation* DefaultThemeFor(ThxScheduleSelector& List, ThxPresentationType Type) {
  switch (Type) {
    case ptSong: return List.GetDefaultTheme(ptSong);
    case ptScripture: return List.GetDefaultTheme(ptScripture);
    case ptWeb:
    case ptPowerPoint:
    case ptTheme:
    case ptPresentationTheme:
    case ptSongTheme:
    case ptScriptureTheme: return nullptr;
    default: return IsMediaType(Type) ? nullptr : List.GetDefaultTheme(ptPresentation);
  }
}

}  // namespace

// Builds the window's controls and wires their events; no schedule is touched until InitializeForm
// is called.
TForm_ScheduleCheck::TForm_ScheduleCheck(ThxComponent* AOwner) : TForm_Base(AOwner), TzvFormPlacement(static_cast<ThxForm&>(*this)) {
  SetName(u"Form_ScheduleCheck");
  SetPosition(poMainFormCenter);
  SetBounds(0, 0, 720, 520);
  auto* header = new ThxPanel(this);
  header->SetName(u"Panel_Title");
  header->SetParent(Panel_Form);
  header->SetBevelOuter(bvNone);
  header->SetBounds(0, 0, 720, 48);
  header->SetAlign(alTop);
  Label_Title = new ThxLabel(header);
  Label_Title->SetName(u"Label_Title");
  Label_Title->SetParent(header);
  Label_Title->SetAlign(alTop);
  Label_SubTitle = new ThxLabel(header);
  Label_SubTitle->SetName(u"Label_SubTitle");
  Label_SubTitle->SetParent(header);
  Label_SubTitle->SetAlign(alTop);

  Panel_Buttons = new ThxPanel(this);
  Panel_Buttons->SetName(u"Panel_Buttons");
  Panel_Buttons->SetParent(Panel_Form);
  Panel_Buttons->SetBevelOuter(bvNone);
  Panel_Buttons->SetBounds(0, 480, 720, 37);
  Panel_Buttons->SetAlign(alBottom);
  Button_Cancel = MakeDialogButton(Panel_Buttons, u"Button_Cancel", u"Cancel", 90, alRight);
  Button_Cancel->SetModalResult(mrCancel);
  Button_Cancel->SetCancel(true);
  Button_Import = MakeDialogButton(Panel_Buttons, u"Button_Import", u"Import", 90, alRight);
  // Enabled by UpdateSelectAllBoxes once at least one item is checked.
  Button_Import->SetEnabled(false);
  Button_Import->OnClick = [this](ThxComponent*) {
    // Closes the window only after a complete import; after a failure it stays open with its list.
    if (Button_ImportClick()) SetModalResult(mrOk);
  };
  Button_Compare = MakeDialogButton(Panel_Buttons, u"Button_Compare", u"Compare", 90, alLeft);
  Button_Compare->SetEnabled(false);
  Button_Compare->OnClick = [this](ThxComponent*) { Button_CompareClick(); };

  auto* options = new ThxPanel(this);
  options->SetName(u"Panel_Options");
  options->SetParent(Panel_Form);
  options->SetBevelOuter(bvNone);
  options->SetBounds(0, 390, 720, 88);
  options->SetAlign(alBottom);
  CheckBox_Popup = MakeCheckBox(options, u"CheckBox_Popup", u"Show this window when a schedule is open");
  CheckBox_SelectAllSchedule =
      MakeCheckBox(options, u"CheckBox_SelectAllSchedule", u"Select / deselect all to update Schedule");
  CheckBox_SelectAllSchedule->OnClick = [this](ThxComponent*) { CheckBox_SelectAllScheduleClick(); };
  CheckBox_SelectAllResources =
      MakeCheckBox(options, u"CheckBox_SelectAllResources", u"Select / deselect all to update Resources");
  CheckBox_SelectAllResources->OnClick = [this](ThxComponent*) { CheckBox_SelectAllResourcesClick(); };
  CheckBox_OnlyLyrics = MakeCheckBox(options, u"CheckBox_OnlyLyrics", u"Import only lyrics for songs");
  CheckBox_OnlyLyrics->OnClick = [this](ThxComponent*) { CheckBox_OnlyLyricsClick(); };

  Selector = new ThxScheduleSelector(this);
  Selector->SetName(u"Selector");
  Selector->SetParent(Panel_Form);
  Selector->SetAlign(alClient);
  Selector->SetScheduleCheckView(true);

  // The window's widget is the menu's parent, so Qt frees the menu together with its actions.
  PopupMenu_Action = new QMenu(Widget());
  MItem_DoNothing = PopupMenu_Action->addAction(QStringLiteral("Do Nothing"));
  MItem_AddtoResources = PopupMenu_Action->addAction(QStringLiteral("Add to Resource"));
  MItem_ReplaceinResource = PopupMenu_Action->addAction(QStringLiteral("Replace in Resource"));
  MItem_UpdateSchedule = PopupMenu_Action->addAction(QStringLiteral("Update Schedule"));
  QObject::connect(MItem_DoNothing, &QAction::triggered, [this] { MItem_DoNothingClick(); });
  QObject::connect(MItem_AddtoResources, &QAction::triggered, [this] { MItem_AddtoResourcesClick(); });
  QObject::connect(MItem_ReplaceinResource, &QAction::triggered, [this] { MItem_ReplaceinResourceClick(); });
  QObject::connect(MItem_UpdateSchedule, &QAction::triggered, [this] { MItem_UpdateScheduleClick(); });

  OnShow = [this](ThxForm*) { FormShow(); };
  // The CanClose argument is left alone: this handler cleans up and stores settings but does not
  // hold the window open.
  OnCloseQuery = [this](ThxForm*, bool&) { FormCloseQuery(); };
}

// Also covers a form that was never shown because InitializeForm returned false. Running DeInit a
// second time after closing is harmless, since it closes only an active selector.
TForm_ScheduleCheck::~TForm_ScheduleCheck() { DeInit(); }

void TForm_ScheduleCheck::SetCompareAnswer(TCompareAnswer Answer) { CompareAnswer() = std::move(Answer); }

int TForm_ScheduleCheck::LoadIfNeeded(ThxComponent* Owner, ThxScheduleSelector* ScheduleSelector,
                                      ThxPresentation* LiveGlobalTheme, bool SystemCall) {
  // The form lives for this call only. The result is 0 whether or not the window was shown and
  // whatever the user chose.
  TForm_ScheduleCheck form(Owner);
  if (form.InitializeForm(ScheduleSelector, LiveGlobalTheme, SystemCall)) form.ShowModal();
  return 0;
}

// Prefers the profile folder the schedule was opened with, and falls back to the global file
// manager when there is no schedule source or its path is empty.
std::string TForm_ScheduleCheck::DataPath() const {
  std::string path;
  if (FScheduleSelector && FScheduleSelector->DataSourceSchedule())
    path = FScheduleSelector->DataSourceSchedule()->DataPath();
  return path.empty() ? FileMgr().DataPath() : path;
}

// An empty result means there is nothing to check: no selector, no active schedule, or a schedule
// whose file is not on disk.
std::string TForm_ScheduleCheck::OpenScheduleDB() const {
  if (!FScheduleSelector || !FScheduleSelector->Active()) return std::string();
  const std::string& file = FScheduleSelector->DBFile();
  return !file.empty() && FileExists(file) ? file : std::string();
}

// Returns whether the window is worth showing. The selector and the theme are kept as plain
// pointers and not freed here, so both must outlive the form.
bool TForm_ScheduleCheck::InitializeForm(ThxScheduleSelector* ScheduleSelector, ThxPresentation* LiveGlobalTheme,
                                         bool SystemCall) {
  FScheduleSelector = ScheduleSelector;
  FLiveGlobalTheme = LiveGlobalTheme;
  FSystemCall = SystemCall;
  // The options must be read before the next test, which takes the popup setting from the check
  // box, and before the comparison, which depends on the lyrics option.
  CheckBox_Popup->SetCheckedNoChange(ReadOption(LiveGlobalTheme, u"ScheduleCheckPopup"));
  CheckBox_OnlyLyrics->SetCheckedNoChange(ReadOption(LiveGlobalTheme, u"ScheduleCheckLyricsOnly"));
  // A call by the program respects the user's popup option; a call by the user goes on regardless.
  if (SystemCall && !CheckBox_Popup->Checked()) return false;
  // The main window calls this after a failed open too: no schedule, no check.
  if (OpenScheduleDB().empty()) return false;
  ThxScopedHourGlass hourglass;
  CheckBox_Popup->SetVisible(true);
  Widget()->setWindowTitle(QStringLiteral("Update Local Computer"));
  Label_Title->SetCaption(u"Import schedule items");
  Label_SubTitle->SetCaption(u"Individually select which items or properties to update.");
  // The reason has already been shown by ShowReadError.
  if (!RunComparison()) return false;
  // A call by the program stays silent when nothing was found, so opening a matching schedule
  // shows no message.
  if (FFound == 0 && !SystemCall)
    ThxMessageDlg::hxMessageDlg(u"There were no schedule changes found.", mtInformation, {mbOK}, 0, mrOk);
  return FFound > 0;
}

void TForm_ScheduleCheck::ShowReadError(const std::u16string& Message) {
  FReadError = Message;
  ThxMessageDlg::hxMessageDlg(u"The schedule could not be checked: " + Message, mtError, {mbOK}, 0, mrOk);
}

// Empties the check list and makes a new temporary schedule for it, with the look of the open
// schedule's selector. The handlers are set before CreateNewSchedule, so the data change it causes
// already reaches SelectorDataChange.
void TForm_ScheduleCheck::PrepareCheckList() {
  DeInit();
  FLoaded = false;
  Selector->SetColor(FScheduleSelector->Color());
  Selector->SetImageCollectionName(FScheduleSelector->ImageCollectionName());
  Selector->SetOutputSize(FScheduleSelector->OutputSize());
  Selector->SetPreferDBGlobal(FScheduleSelector->PreferDBGlobal());
  Selector->OnCheckChange = [this](ThxComponent*) { SelectorCheckChange(); };
  Selector->OnGetActionStr = [this](int64_t RowID) { return SelectorActionText(RowID); };
  Selector->OnActionToggle = [this](ThxScheduleSelector*, int64_t RowID, const TRect& R) {
    SelectorActionClick(RowID, R);
  };
  Selector->OnDataChange = [this](ThxComponent*) { SelectorDataChange(); };
  Selector->OnSelChange = [this](ThxComponent*) { SelectorSelChange(); };
  // The live theme takes precedence over the global theme of the open schedule when both exist.
  Selector->SetGlobals(FLiveGlobalTheme ? FLiveGlobalTheme : FScheduleSelector->GetGlobalTheme(),
                       FScheduleSelector->GetDefaultTheme(ptPresentation), FScheduleSelector->GetDefaultTheme(ptSong),
                       FScheduleSelector->GetDefaultTheme(ptScripture));
  Selector->CreateNewSchedule();
}

// Compares the open schedule with the libraries and writes each item that needs a decision into
// the check list. Returns false after an error has been shown; FFound then stays 0.
bool TForm_ScheduleCheck::RunComparison() {
  FFound = 0;
  FReadError.clear();
  PrepareCheckList();
  const std::string scheduleFile = OpenScheduleDB();
  const std::string dataPath = DataPath();
  ThxSQLDB* checkDB = Selector->DataSourceSchedule() ? Selector->DataSourceSchedule()->DB() : nullptr;
  if (!checkDB) {
    ShowReadError(u"the check list could not be made.");
    return false;
  }
  try {
    ThxSQLDB schedule(scheduleFile, u"", true);
    // The comparison and the loading of the items share one read transaction, so the row ids found
    // by the first still fit the second.
    schedule.BeginTransaction();
    try {
      FDataSet = CompareOpen(schedule, dataPath);
      int written = 0, hidden = 0;
      for (TzvScheduleCheckItem& item : FDataSet) {
        // A repeat gets no line of its own; the import finds it through its first occurrence.
        if (item.Flag == scsRepeat) continue;
        std::unique_ptr<ThxPresentation> presentation = LoadScheduleItem(schedule, item.SrcRowID, item.PresentationType);
        if (!presentation) continue;
        // With the lyrics option on, a song whose words match the library needs no decision. It
        // keeps its entry with row 0 and Hidden set, so that clearing the option can bring it
        // back.
        if (CheckBox_OnlyLyrics->Checked() && item.PresentationType == ptSong && SameLyrics(*presentation, item)) {
          item.RowID = 0;
          item.Hidden = true;
          ++hidden;
          continue;
        }
        // From here on RowID is the row in the check list. The running count serves as the item's
        // position there.
        item.RowID = ThxPresentationsLoader::PresentationToDB(&FScheduleSelector->FileManager(), *checkDB,
                                                              presentation.get(), 0, written, true, true);
        ++written;
      }
      schedule.Rollback();
      // Hidden songs count for a call by the user, who can then open the window and clear the
      // lyrics option. With 0 written and 2 hidden, a user call finds 2 and shows the window,
      // while a program call finds 0 and does not.
      FFound = written + (FSystemCall ? 0 : hidden);
    } catch (...) {
      schedule.Rollback();
      throw;
    }
  } catch (const std::exception& e) {
    // Closes the half-filled check list before the error box appears.
    DeInit();
    ShowReadError(Utf8ToUtf16(e.what()));
    return false;
  }
  // The empty check schedule's first data change came before its items.
  FLoaded = false;
  RefreshCheckList();
  return true;
}

std::unique_ptr<ThxPresentation> TForm_ScheduleCheck::LoadScheduleItem(ThxSQLDB& DB, int64_t RowID,
                                                                       ThxPresentationType Type) {
  // The media folder is taken beside whichever database is passed in. RowID must belong to that
  // same database: SrcRowID goes with the open schedule, RowID with the check list.
  const std::u16string mediaPath = Utf8ToUtf16(DB.DBFilePath()) + u"media/";
  std::unique_ptr<ThxPresentation> presentation(ThxPresentationsLoader::DBToPresentation(
      &FScheduleSelector->FileManager(), nullptr, &DB, std::string(), Selector->GetGlobalTheme(),
      DefaultThemeFor(*Selector, Type), mediaPath, Utf8ToUtf16(FScheduleSelector->FileManager().MediaDataPath()),
      RowID, Selector->PreferDBGlobal(), true));
  // The library side gets the same treatment in LoadLibraryItem, so with this option both versions
  // carry the same theme and differ by content alone.
  if (presentation && Type == ptSong && CheckBox_OnlyLyrics->Checked()) ApplyLyricsOnlyTheme(*presentation);
  return presentation;
}

void TForm_ScheduleCheck::ApplyLyricsOnlyTheme(ThxPresentation& Presentation) {
  // The shared pointer keeps the theme alive during the update. Lock and UnLock must stay paired,
  // hence the release in the exception path as well.
  std::shared_ptr<ThxPresentation> theme = Selector->DefaultThemeRef(ptSong);
  if (theme) {
    theme->Lock();
    try {
      Presentation.UpdateTheme(Selector->GetGlobalTheme(), theme.get(), true);
    } catch (...) {
      theme->UnLock();
      throw;
    }
    theme->UnLock();
  }
  // Done even without a default song theme, so the song's own slide layout does not survive either
  // way.
  Presentation.ResetSlide(false);
  Presentation.SetAutoTheme(true);
}

// Loads the library's version of an item by its uid. The result is null when the library cannot be
// opened, has no such item, or the type has no library.
std::unique_ptr<ThxPresentation> TForm_ScheduleCheck::LoadLibraryItem(const TzvScheduleCheckItem& Item) {
  TzvFileMgr* mgr = &FScheduleSelector->FileManager();
  const std::string dataPath = DataPath();
  const std::u16string uid = SingleQuoted(Item.PresentationUID);
  std::u16string table, field;
  if (Item.PresentationType == ptSong) {
    // OpenFileTypeDB fills in the table name, which the query below needs.
    std::unique_ptr<ThxSQLDB> db = TzvDatabase::OpenFileTypeDB(dataPath, int32_t(ptSong), false, table, field);
    if (!db) return nullptr;
    // A result of 0 is taken as not found.
    const int64_t rowID = db->ExecSQLResultInt(FormatSQL(u"SELECT rowid FROM %s WHERE song_item_uid=%s LIMIT 1", table, uid));
    if (rowID == 0) return nullptr;
    std::unique_ptr<ThxPresentation> song(ThxPresentationsLoader::SongToPresentationLow(
        mgr, nullptr, *db, rowID, FLiveGlobalTheme ? FLiveGlobalTheme : Selector->GetGlobalTheme(),
        Selector->GetDefaultTheme(ptSong)));
    if (song && CheckBox_OnlyLyrics->Checked()) ApplyLyricsOnlyTheme(*song);
    return song;
  }
  if (IsMediaType(Item.PresentationType)) {
    std::unique_ptr<ThxSQLDB> db =
        TzvDatabase::OpenFileTypeDB(dataPath, int32_t(Item.PresentationType), false, table, field);
    if (!db) return nullptr;
    const int64_t rowID = db->ExecSQLResultInt(FormatSQL(u"SELECT rowid FROM %s WHERE media_uid=%s LIMIT 1", table, uid));
    if (rowID == 0) return nullptr;
    return std::unique_ptr<ThxPresentation>(ThxPresentationsLoader::MediaToPresentation(
        mgr, nullptr, *db, rowID, nullptr, nullptr, false, 0, FLiveGlobalTheme, nullptr));
  }
  if (Item.PresentationType == ptPresentation || Item.PresentationType == ptPowerPoint) {
    std::unique_ptr<ThxSQLDB> db =
        TzvDatabase::OpenFileTypeDB(dataPath, int32_t(Item.PresentationType), false, table, field);
    if (!db) return nullptr;
    // The loader needs the id of the presentation, which is a different number from the row of the
    // file item that carries the uid.
    const int64_t presID = db->ExecSQLResultInt(
        FormatSQL(u"SELECT presentation_id FROM %s WHERE file_item_uid=%s LIMIT 1", table, uid));
    if (presID == 0) return nullptr;
    return std::unique_ptr<ThxPresentation>(ThxPresentationsLoader::DBToPresentation(
        mgr, nullptr, db.get(), std::string(), FLiveGlobalTheme, DefaultThemeFor(*Selector, Item.PresentationType),
        Utf8ToUtf16(mgr->MediaDataPath()), std::u16string(), presID, false, false));
  }
  return nullptr;
}

// Compares the two versions as RTF text. A song that cannot be loaded from the library counts as
// different and so stays in the list. Both callers test the lyrics option first, so both sides
// already have the default song theme.
bool TForm_ScheduleCheck::SameLyrics(ThxPresentation& Scheduled, const TzvScheduleCheckItem& Item) {
  std::unique_ptr<ThxPresentation> library = LoadLibraryItem(Item);
  return library && ThxPresentationsLoader::PresentationToRTF(&Scheduled) ==
                        ThxPresentationsLoader::PresentationToRTF(library.get());
}

// The states are cleared first, so an event raised while the schedule closes finds no item to act
// on.
void TForm_ScheduleCheck::DeInit() {
  FDataSet.clear();
  if (Selector && Selector->Active()) Selector->CloseSchedule();
}

void TForm_ScheduleCheck::RefreshCheckList() { Selector->RefreshData(); }

// ---- Check list events

int TForm_ScheduleCheck::IndexOfRow(int64_t RowID) const {
  // Row 0 is shared by repeats and hidden songs and therefore identifies no single item.
  if (RowID == 0) return -1;
  for (size_t i = 0; i < FDataSet.size(); ++i)
    if (FDataSet[i].RowID == RowID) return int(i);
  return -1;
}

// Without a check list nothing counts as checked.
bool TForm_ScheduleCheck::IsChecked(int64_t RowID) const {
  const ThxBucketList* list = Selector->ScheduleCheckList();
  return list && list->Exists(RowID);
}

void TForm_ScheduleCheck::SetChecked(int64_t RowID, bool Checked) { Selector->SelectCheckBox(RowID, Checked); }

// Checks the written items once after each load. FLoaded makes later data changes return at once,
// so they do not restore checks the user has removed.
void TForm_ScheduleCheck::SelectorDataChange() {
  if (FLoaded) return;
  // The list drops the checks of rows it does not show: the first data
  // change that counts is the first that shows the written items.
  ThxDataSourceSchedule* source = Selector->DataSourceSchedule();
  bool shown = false;
  for (const TzvScheduleCheckItem& item : FDataSet)
    if (item.RowID != 0 && source && source->GetIndex(item.RowID) > 0) shown = true;
  if (!shown) return;
  // Set before the checks are added, so that a data change arriving meanwhile does not start this
  // again.
  FLoaded = true;
  // Each listed item starts out checked. The rows go straight into the list, and one
  // SelectorCheckChange afterwards updates the buttons for all of them.
  for (const TzvScheduleCheckItem& item : FDataSet)
    if (item.RowID != 0 && !IsChecked(item.RowID)) Selector->ScheduleCheckList()->Add(item.RowID);
  SelectorCheckChange();
}

std::u16string TForm_ScheduleCheck::SelectorActionText(int64_t RowID) {
  const int index = IndexOfRow(RowID);
  if (index < 0) return u"";
  // Unchecking hides the action but leaves the state in FDataSet, so checking the row again brings
  // back the same action.
  if (!IsChecked(RowID)) return u"Do Nothing";
  return ActionText(FDataSet[size_t(index)].Flag);
}

void TForm_ScheduleCheck::SelectorActionClick(int64_t RowID, const TRect& CellRect) {
  const int index = IndexOfRow(RowID);
  if (index < 0) return;
  // The menu's popup call returns before the user has chosen, so the row is remembered for the
  // menu handlers. They look the index up again.
  FDropDownRowID = RowID;
  const bool missing = FDataSet[size_t(index)].Flag == scsMissing;
  // A missing item has no library version that could be replaced or copied into the schedule.
  MItem_ReplaceinResource->setEnabled(!missing);
  MItem_UpdateSchedule->setEnabled(!missing);
  // QMenu::popup takes a screen position, so the cell rectangle has to be in screen coordinates.
  PopupMenu_Action->popup(QPoint(CellRect.Left, CellRect.Bottom));
}

// Works out whether the current states and checks look as if one of the two select-all boxes had
// been clicked. Example: an update schedule item that is checked and a missing one that is not
// give the category update schedule and agree, so the schedule box is set. A changed item that is
// checked beside an unchecked missing one does not agree, so both boxes are cleared.
void TForm_ScheduleCheck::UpdateSelectAllBoxes() {
  bool anyChecked = false, agree = true;
  ThxScheduleCheckState category = scsNotCompared;
  for (const TzvScheduleCheckItem& item : FDataSet) {
    if (item.RowID == 0) continue;
    if (IsChecked(item.RowID)) {
      anyChecked = true;
      // The first item seen sets the category; the following ones are measured against it.
      if (category == scsNotCompared) category = item.Flag;
      if (!StatesAgree(category, item.Flag)) agree = false;
    } else {
      // An unchecked row fits only the schedule direction, where items the library lacks are left
      // out. It therefore puts both boxes out as soon as a checked item writes to the library.
      if (category == scsNotCompared) category = scsUpdateSchedule;
      const bool canWait = item.Flag == scsChanged || item.Flag == scsMissing || item.Flag == scsAddAsNew ||
                           item.Flag == scsRepeat;
      if (!canWait || category != scsUpdateSchedule) agree = false;
    }
  }
  // Import needs one checked item, whether or not the items agree.
  Button_Import->SetEnabled(anyChecked);
  const bool set = agree && anyChecked;
  CheckBox_SelectAllSchedule->SetCheckedNoChange(set && category == scsUpdateSchedule);
  CheckBox_SelectAllResources->SetCheckedNoChange(set && category != scsUpdateSchedule);
}

void TForm_ScheduleCheck::SelectorCheckChange() { UpdateSelectAllBoxes(); }

// Compare follows the first selected row and needs a version on both sides, so it stays disabled
// for missing items.
void TForm_ScheduleCheck::SelectorSelChange() {
  const std::vector<int64_t> selected = Selector->SelectedRowIDs();
  const int index = selected.empty() ? -1 : IndexOfRow(selected.front());
  const ThxScheduleCheckState state = index < 0 ? scsNotCompared : FDataSet[size_t(index)].Flag;
  Button_Compare->SetEnabled(state == scsChanged || state == scsAddAsNew || state == scsUpdateSchedule);
}

// Sets a state as the user's choice, so other occurrences of the item give way. If two are set to
// replace the library item in turn, the earlier one becomes add as new. The select-all handlers
// pass false for Check because they fill the check list themselves afterwards.
void TForm_ScheduleCheck::SetState(size_t Index, ThxScheduleCheckState State, bool Check) {
  FDataSet[Index].Flag = State;
  Reconcile(FDataSet, Index, true);
  if (Check) SetChecked(FDataSet[Index].RowID, true);
}

void TForm_ScheduleCheck::MItem_DoNothingClick() {
  // Removes the check only; the state stays for when the row is checked again.
  if (IndexOfRow(FDropDownRowID) >= 0) SetChecked(FDropDownRowID, false);
}

void TForm_ScheduleCheck::MItem_AddtoResourcesClick() {
  const int index = IndexOfRow(FDropDownRowID);
  if (index < 0) return;
  // A missing item keeps its state, because the import treats it as a plain addition, while add as
  // new makes it import an additional copy.
  if (FDataSet[size_t(index)].Flag == scsMissing)
    SetChecked(FDropDownRowID, true);
  else
    SetState(size_t(index), scsAddAsNew, true);
}

void TForm_ScheduleCheck::MItem_ReplaceinResourceClick() {
  const int index = IndexOfRow(FDropDownRowID);
  // Repeats the test behind the disabled menu entry, so a missing item cannot get this state when
  // the handler is called directly.
  if (index >= 0 && FDataSet[size_t(index)].Flag != scsMissing) SetState(size_t(index), scsChanged, true);
}

void TForm_ScheduleCheck::MItem_UpdateScheduleClick() {
  const int index = IndexOfRow(FDropDownRowID);
  if (index >= 0 && FDataSet[size_t(index)].Flag != scsMissing) SetState(size_t(index), scsUpdateSchedule, true);
}

void TForm_ScheduleCheck::CheckBox_SelectAllResourcesClick() {
  // Clearing the box unchecks the rows but leaves their states alone.
  if (!CheckBox_SelectAllResources->Checked()) {
    Selector->DeSelectAllCheckBoxes();
    return;
  }
  // Items set to update the schedule become new library items and not replacements, so this one
  // click adds no overwriting of library content. Items already set to replace keep that state.
  for (size_t i = 0; i < FDataSet.size(); ++i)
    if (FDataSet[i].Flag == scsUpdateSchedule) SetState(i, scsAddAsNew, false);
  for (const TzvScheduleCheckItem& item : FDataSet)
    if (item.RowID != 0) Selector->ScheduleCheckList()->Add(item.RowID);
  // The rows were added to the check list directly, so the buttons are updated and the list
  // repainted by hand.
  SelectorCheckChange();
  Selector->Invalidate();
}

void TForm_ScheduleCheck::CheckBox_SelectAllScheduleClick() {
  if (!CheckBox_SelectAllSchedule->Checked()) {
    Selector->DeSelectAllCheckBoxes();
    return;
  }
  // Both directions into the library turn into update schedule; missing items keep their state and
  // lose their check below.
  for (size_t i = 0; i < FDataSet.size(); ++i)
    if (FDataSet[i].Flag == scsChanged || FDataSet[i].Flag == scsAddAsNew) SetState(i, scsUpdateSchedule, false);
  // Items the libraries lack cannot be updated from them.
  for (const TzvScheduleCheckItem& item : FDataSet)
    if (item.RowID != 0) {
      if (item.Flag == scsMissing)
        Selector->ScheduleCheckList()->Remove(item.RowID);
      else
        Selector->ScheduleCheckList()->Add(item.RowID);
    }
  SelectorCheckChange();
  Selector->Invalidate();
}

// Reads the songs again under the changed option and adds, rewrites or removes their rows in the
// check list. Other items are untouched, and the open schedule is only read.
void TForm_ScheduleCheck::CheckBox_OnlyLyricsClick() {
  const std::string scheduleFile = OpenScheduleDB();
  ThxSQLDB* checkDB = Selector->DataSourceSchedule() ? Selector->DataSourceSchedule()->DB() : nullptr;
  if (scheduleFile.empty() || !checkDB) return;
  ThxScopedHourGlass hourglass;
  bool handled = false;
  try {
    ThxSQLDB schedule(scheduleFile, u"", true);
    schedule.BeginTransaction();
    try {
      int order = 0;
      for (TzvScheduleCheckItem& item : FDataSet) {
        if (item.Flag == scsRepeat) continue;
        // The position counts the listed and the hidden items before this one: after one listed
        // item and one hidden song it is 2. Items that are not songs must be counted too, so this
        // comes before the type test.
        const int position = order;
        if (item.RowID != 0 || item.Hidden) ++order;
        if (item.PresentationType != ptSong) continue;
        std::unique_ptr<ThxPresentation> presentation = LoadScheduleItem(schedule, item.SrcRowID, ptSong);
        if (!presentation) continue;
        handled = true;
        if (CheckBox_OnlyLyrics->Checked() && SameLyrics(*presentation, item)) {
          if (item.RowID != 0) {
            // The song leaves the check list only. Its check goes too, so that no removed row
            // remains checked.
            checkDB->ExecSQL(FormatSQL(u"DELETE FROM presentation WHERE rowid=%d", item.RowID));
            Selector->ScheduleCheckList()->Remove(item.RowID);
          }
          item.RowID = 0;
          item.Hidden = true;
        } else {
          // Passes on the row the song already has, or 0 for a song that was hidden until now.
          presentation->Setdbid(item.RowID);
          const bool wasListed = item.RowID != 0;
          item.RowID = ThxPresentationsLoader::PresentationToDB(&FScheduleSelector->FileManager(), *checkDB,
                                                                presentation.get(), 0, position, false, true);
          // A song that comes back starts checked, as on the first load; one that was listed keeps
          // the user's choice.
          if (!wasListed) Selector->ScheduleCheckList()->Add(item.RowID);
          item.Hidden = false;
        }
      }
      schedule.Rollback();
    } catch (...) {
      schedule.Rollback();
      throw;
    }
  } catch (const std::exception& e) {
    ShowReadError(Utf8ToUtf16(e.what()));
  }
  // Also runs after an error, so songs changed before it are shown. Without any song the list
  // needs no refresh.
  if (handled) {
    Selector->RefreshData();
    SelectorCheckChange();
  }
}

// ---- Comparing one item

void TForm_ScheduleCheck::Button_CompareClick() {
  const std::vector<int64_t> selected = Selector->SelectedRowIDs();
  const int index = selected.empty() ? -1 : IndexOfRow(selected.front());
  if (index < 0) return;
  // A copy, so the values used for loading and checking stay fixed while the dialog runs; the
  // state is changed in FDataSet through the index.
  const TzvScheduleCheckItem item = FDataSet[size_t(index)];
  if (!HasLibrary(item.PresentationType)) return;
  ThxSQLDB* checkDB = Selector->DataSourceSchedule() ? Selector->DataSourceSchedule()->DB() : nullptr;
  if (!checkDB) return;
  // RowID is a row of the check list, so the scheduled version is read from there.
  std::unique_ptr<ThxPresentation> scheduled = LoadScheduleItem(*checkDB, item.RowID, item.PresentationType);
  std::unique_ptr<ThxPresentation> library = LoadLibraryItem(item);
  // Does nothing when either version cannot be loaded.
  if (!scheduled || !library) return;
  // Both versions get the same output size, so their previews can be compared.
  scheduled->SetOutputSize(Selector->OutputSize());
  library->SetOutputSize(Selector->OutputSize());
  TModalResult result = mrCancel;
  {
    // Freed before the two versions: its lists and previews hold them.
    TForm_PresentationCompare compare(this);
    compare.Init(scheduled.get(), library.get());
    result = CompareAnswer() ? CompareAnswer()(compare) : compare.ShowModal();
  }
  const size_t i = size_t(index);
  switch (result) {
    // Retry takes the library's version into the schedule, Yes takes the schedule's version into
    // the library, and No unchecks the item. Any other result leaves states and checks as they
    // were.
    case mrRetry:
      if (FDataSet[i].Flag != scsUpdateSchedule) FDataSet[i].Flag = scsUpdateSchedule;
      SetChecked(item.RowID, true);
      break;
    case mrYes:
      // An item already bound for the library keeps its way there; one set to update the schedule
      // becomes a new item, not a replacement.
      if (FDataSet[i].Flag != scsChanged && FDataSet[i].Flag != scsMissing && FDataSet[i].Flag != scsAddAsNew)
        FDataSet[i].Flag = scsAddAsNew;
      SetChecked(item.RowID, true);
      break;
    case mrNo: SetChecked(item.RowID, false); break;
    default: return;
  }
  // The state was assigned directly and not through SetState, so the other occurrences are settled
  // here.
  Reconcile(FDataSet, i, true);
  SelectorCheckChange();
}

// ---- Showing and closing

void TForm_ScheduleCheck::FormShow() {
  GlobalOptions().LoadWinSize(kWindowName, *this);
  Selector->RefreshData();
}

// The import has finished reading FDataSet by the time it sets the modal result, so the list can
// be emptied here.
void TForm_ScheduleCheck::FormCloseQuery() {
  DeInit();
  GlobalOptions().SaveWinSize(kWindowName, *this);
  // The options are kept in the live theme's user settings, from which InitializeForm reads them.
  // Without a live theme the window size is saved but the two options are not.
  if (FLiveGlobalTheme) {
    FLiveGlobalTheme->SetGlobalStylePropertyValue(u"U", kUserSettings, u"ScheduleCheckPopup", dtBoolean,
                                                  ThxVariant::Bool(CheckBox_Popup->Checked()));
    FLiveGlobalTheme->SetGlobalStylePropertyValue(u"U", kUserSettings, u"ScheduleCheckLyricsOnly", dtBoolean,
                                                  ThxVariant::Bool(CheckBox_OnlyLyrics->Checked()));
    // Hands the same settings to the global options, provided the theme has a set of globals.
    if (ThxPropertySet* globals = FLiveGlobalTheme->Globals()) GlobalOptions().WriteUserSettings(*globals, kUserSettings);
  }
}

}  // namespace zv
