// The schedule check: compares every top-level item of the open schedule
// with its version in the active profile's libraries, lists the items that
// differ, that the libraries lack, or that occur more than once with
// different content, and lets the user choose per item whether the
// schedule is updated from the library or the library from the schedule;
// "Import" carries the choices out.
//
// Guarantees:
// - without an open schedule file the check does nothing (the main window
//   calls it after a failed open too);
// - the schedule database is opened read-only (never created) and read in
//   one deferred transaction, always rolled back: the check takes no write
//   lock and leaves the file's bytes as they were; the libraries are only
//   read by the comparison;
// - a read error is reported and never taken for "no changes found";
// - at most one occurrence of a library item is ever set to replace it;
// - Import runs its four phases in order; a failed phase is shown and the
//   import stops there, no exception leaves the click;
// - the compare dialog is freed, stopping its previews, before the two
//   versions it shows.
// The item table and the states are plain data (TzvScheduleComparison),
// so the comparison runs and is tested without windows. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HX.MessageDlg.h"
#include "ZV.PresentationsTypes.h"
#include "ZVform.Base.VCL.h"
#include "ZVform.PresentationCompare.VCL.h"

class QMenu;
class QAction;

namespace zv {

class IhxPleaseWaitDlg;
class ThxButton;
class ThxCheckBox;
class ThxLabel;
class ThxPanel;
class ThxPresentation;
class ThxScheduleSelector;
class ThxSQLDB;
class TzvFileMgr;

// The item states ("flag").
enum ThxScheduleCheckState : int32_t {
  scsNotCompared = 0,    // no library comparison for the type, or not yet compared
  scsSame = 1,           // the library version has the same layout revision
  scsChanged = 2,        // another layout revision: "Replace in Resource"
  scsMissing = 3,        // no library item with this uid: "Add to Resource"
  scsAddAsNew = 4,       // added beside the library's: "Add to Resource"
  scsUpdateSchedule = 5, // replaced by the library version: "Update Schedule"
  scsRepeat = 6,         // a later identical occurrence: not listed
};

// One record of the item table.
struct TzvScheduleCheckItem {
  int64_t RowID = 0;     // the item's row in the check schedule; 0: not listed there
  int64_t SrcRowID = 0;  // the item's row in the open schedule
  ThxPresentationType PresentationType = ptNone;
  std::u16string PresentationUID;
  std::u16string PresentationRevUID;
  std::u16string PresentationGlobalUID;
  int64_t LayoutRevision = 0;
  ThxScheduleCheckState Flag = scsNotCompared;
  int64_t ResourceRowID = 0;  // the library row of the item
  bool Hidden = false;
};
using TzvScheduleCheckItems = std::vector<TzvScheduleCheckItem>;

namespace TzvScheduleComparison {

// Steps of the comparison that need no window: reads the top-level items of
// the schedule database ScheduleDB, drops those without slides, marks the
// repeats, compares the rest with the libraries of DataPath and keeps only
// the states changed, missing, add as new and repeat. Raises on a read
// error (a missing or damaged file included).
TzvScheduleCheckItems Compare(const std::string& ScheduleDB, const std::string& DataPath);
// The same over open connections: the schedule's (in a read transaction
// of the caller's) and the libraries'.
TzvScheduleCheckItems CompareOpen(ThxSQLDB& ScheduleDB, const std::string& DataPath);
// Reconciles the other occurrences of Items[Index]'s uid and type after its
// state was set (UserChoice: by the user).
void Reconcile(TzvScheduleCheckItems& Items, size_t Index, bool UserChoice);
// Types compared with a library.
bool IsMediaType(ThxPresentationType Type);
bool HasLibrary(ThxPresentationType Type);
// The action text of a checked record's state ("" for none).
std::u16string ActionText(ThxScheduleCheckState State);
// Two states agree for the select-all boxes.
bool StatesAgree(ThxScheduleCheckState A, ThxScheduleCheckState B);
const char* StateName(ThxScheduleCheckState State);

}  // namespace TzvScheduleComparison

class TForm_ScheduleCheck : public TForm_Base, public TzvFormPlacement {
 public:
  explicit TForm_ScheduleCheck(ThxComponent* AOwner);
  ~TForm_ScheduleCheck() override;

  // Creates the dialog, runs InitializeForm and shows the dialog modally
  // only when that found items; frees it; 0.
  static int LoadIfNeeded(ThxComponent* Owner, ThxScheduleSelector* ScheduleSelector,
                          ThxPresentation* LiveGlobalTheme, bool SystemCall);
  // Prepares the dialog and runs the comparison; true when at least one
  // item is listed.
  bool InitializeForm(ThxScheduleSelector* ScheduleSelector, ThxPresentation* LiveGlobalTheme, bool SystemCall);
  // Frees the item table and closes the check schedule.
  void DeInit();

  // Events of the check list and the controls (the probe and the tests
  // call them as the controls do).
  void SelectorDataChange();
  std::u16string SelectorActionText(int64_t RowID);
  void SelectorActionClick(int64_t RowID, const TRect& CellRect);
  void SelectorCheckChange();
  void SelectorSelChange();
  void MItem_DoNothingClick();
  void MItem_AddtoResourcesClick();
  void MItem_ReplaceinResourceClick();
  void MItem_UpdateScheduleClick();
  void CheckBox_SelectAllResourcesClick();
  void CheckBox_SelectAllScheduleClick();
  void CheckBox_OnlyLyricsClick();
  void Button_CompareClick();
  // Carries the choices out; false when a phase failed (shown, and the
  // import stopped there).
  bool Button_ImportClick();
  // Store the options and the size (FormCloseQuery).
  void FormCloseQuery();
  void FormShow();

  // The action menu acts on this row (SelectorActionClick sets it).
  void SetDropDownRowID(int64_t RowID) { FDropDownRowID = RowID; }
  // The check of a row; the number of checked rows.
  bool IsChecked(int64_t RowID) const;
  void SetChecked(int64_t RowID, bool Checked);
  // The records of the item table.
  const TzvScheduleCheckItems& Items() const { return FDataSet; }
  // The number found by the last comparison.
  int FoundCount() const { return FFound; }
  // The read error of the last comparison ("" when it read).
  const std::u16string& ReadError() const { return FReadError; }
  // Answers the compare dialog instead of showing it (tests, the probe).
  using TCompareAnswer = std::function<TModalResult(TForm_PresentationCompare&)>;
  static void SetCompareAnswer(TCompareAnswer Answer);

  ThxScheduleSelector* Selector;
  ThxPanel* Panel_Buttons;
  ThxButton* Button_Compare;
  ThxButton* Button_Import;
  ThxButton* Button_Cancel;
  ThxCheckBox* CheckBox_OnlyLyrics;
  ThxCheckBox* CheckBox_SelectAllResources;
  ThxCheckBox* CheckBox_SelectAllSchedule;
  ThxCheckBox* CheckBox_Popup;
  ThxLabel* Label_Title;
  ThxLabel* Label_SubTitle;
  QMenu* PopupMenu_Action;
  QAction* MItem_DoNothing;
  QAction* MItem_AddtoResources;
  QAction* MItem_ReplaceinResource;
  QAction* MItem_UpdateSchedule;

 private:
  // The comparison (steps 1 to 9); false when it could not read.
  bool RunComparison();
  void PrepareCheckList();
  // The item of a schedule database row, re-themed for "only lyrics".
  std::unique_ptr<ThxPresentation> LoadScheduleItem(ThxSQLDB& DB, int64_t RowID, ThxPresentationType Type);
  std::unique_ptr<ThxPresentation> LoadLibraryItem(const TzvScheduleCheckItem& Item);
  void ApplyLyricsOnlyTheme(ThxPresentation& Presentation);
  bool SameLyrics(ThxPresentation& Scheduled, const TzvScheduleCheckItem& Item);
  int IndexOfRow(int64_t RowID) const;
  void SetState(size_t Index, ThxScheduleCheckState State, bool Check);
  void RefreshCheckList();
  void UpdateSelectAllBoxes();
  std::string DataPath() const;
  std::string OpenScheduleDB() const;
  void ShowReadError(const std::u16string& Message);
  // The import phases (ZVform.ScheduleCheck.VCL.Import.cpp).
  // Phases 2 to 4; Phase names the running one for the error box.
  void ImportMediaAndItems(const std::shared_ptr<IhxPleaseWaitDlg>& Dialog, const char16_t*& Phase);

  ThxScheduleSelector* FScheduleSelector = nullptr;
  ThxPresentation* FLiveGlobalTheme = nullptr;
  bool FSystemCall = false;
  TzvScheduleCheckItems FDataSet;  // the item table
  bool FLoaded = false;
  int64_t FDropDownRowID = 0;
  int FFound = 0;
  std::u16string FReadError;
  bool FSettingBoxes = false;
};

}  // namespace zv
