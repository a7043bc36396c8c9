/*
 * Fills a selector control with the alert templates of one type and keeps it in step with the
 * table by a revision number. InitSelector opens the source and starts a load; LoadRowIDs notes
 * the revision and hands over the rows, and ApplyRefreshedData then lets CheckRevision compare
 * that revision with the table's. If they agree a monitor is set, otherwise the list loads again;
 * a later change arrives in RevisionChanged and starts the same round.
 */
#include "ZVctrl.AlertSelector.VCL.h"

#include <cmath>

#include "HX.DataSet.h"
#include "HX.MessageDlg.h"
#include "HX.SQLiteDB.h"
#include "HX.ThemeColors.h"
#include "ZV.PaneRows.h"
#include "HXctrl.SelectorLayout.h"
#include "HXctrl.SelectorViews.h"
#include "ZV.Alerts.h"
#include "ZV.FileMgr.h"

namespace zv {

const char16_t* const sAlertNameExists = u"This alert name already exists.  Please try a different name.";
const char16_t* const sDeleteAlertQuestion = u"Are you sure you want to delete this alert?";

namespace {

constexpr char16_t kAlertTable[] = u"alert";

// "profile" becomes "profile/" and "profile/" stays as it is; an empty path stays empty, so the
// file name is then used without a folder.
std::string WithDelimiter(std::string Path) {
  if (!Path.empty() && Path.back() != '/') Path += '/';
  return Path;
}

}  // namespace

// ---- ThxDataSourceAlerts --------------------------------------------------------------

ThxDataSourceAlerts::ThxDataSourceAlerts(ThxAlertSelector* ParentSelector, ThxAlertType AlertType,
                                         const std::string& OptionsPath)
    : ThxDataSourceSelector(ParentSelector, false), FParentSelector(ParentSelector), FAlertType(AlertType) {
  FDB = std::make_unique<ThxSQLDB>(WithDelimiter(OptionsPath) + "Alerts.db", u"");
  // LoadRowIDs and CheckRevision read the revision under this same pair of table and type, so the
  // three must agree.
  FDB->AddRevisionTableToUpdate(kAlertTable, static_cast<int64_t>(AlertType));
}

ThxDataSourceAlerts::~ThxDataSourceAlerts() {
  // Has to happen here and not in the base destructor: the refresh thread calls this class's
  // LoadRowIDs, which uses FDB, and both are gone by then.
  EndRefresh();
  FDB->RemoveAllMonitors();
  FDB.reset();
}

void ThxDataSourceAlerts::LoadRowIDs(ThxThread*, ThxSelectorRefreshOptions, ThxDataSourceData& NewData, int32_t,
                                     const std::u16string&) {
  {
    std::lock_guard<ThxCriticalSection> lock(FParentSelector->RevisionLock());
    FParentSelector->FRevisionChanged = true;
    // Read before the rows on purpose. A change landing between the two reads leaves the rows
    // newer than the noted revision, which costs one extra reload; in the other order the list
    // could hold old rows under a new revision and miss the change.
    FLastRevision = FDB->GetRevision(kAlertTable, static_cast<int64_t>(FAlertType));
  }
  std::unique_ptr<ThxDataSet> rows;
  try {
    rows = ThxAlert::GetAlertTemplatesFromDB(*FDB, FAlertType);
  } catch (const std::exception&) {
    // Unreadable now: the list stays empty until the next load.
    return;
  }
  for (bool more = rows->First(); more; more = rows->Next())
    NewData.BaseIDs()->Add(uint64_t(rows->FieldByName(u"rowid")->AsInt64()));
  // The search arguments are ignored, so each row is visible, in record order. DoPrepareRowData
  // depends on this when it uses one index for both.
  for (int i = 0; i < NewData.BaseIDs()->Count(); ++i) NewData.VisibleIDs()->Add(NewData.BaseIDs()->Items(i));
  // Ownership passes to NewData, because DoPrepareRowData reads the names from this record set
  // later, row by row.
  NewData.ExtraData = rows.release();
}

bool ThxDataSourceAlerts::DoPrepareRowData(int Index, const std::vector<std::u16string>&, ThxDataSet& Data) {
  ThxDataSourceData* data = this->Data();
  auto* rows = data ? dynamic_cast<ThxDataSet*>(data->ExtraData) : nullptr;
  // Index counts from 1: with three templates 1 to 3 are served, while 0 and 4 return false. After
  // a failed load there is no record set and each index is refused.
  if (!rows || Index < 1 || Index > data->VisibleIDs()->Count() || Index > rows->RecordCount()) return false;
  rows->SetRecNo(Index);
  ThxField* rowid = Data.FindField(u"rowid") ? Data.FindField(u"rowid") : Data.AddDefaultField(u"rowid", dtInt64, false);
  ThxField* name = Data.FindField(u"name") ? Data.FindField(u"name") : Data.AddDefaultField(u"name", dtStr, false);
  Data.AddRecord();
  rowid->SetAsInt64(rows->FieldByName(u"rowid")->AsInt64());
  name->SetAsString(rows->FieldByName(u"name")->AsString());
  return true;
}

bool ThxDataSourceAlerts::SaveEditedRow(ThxDataSet& Data, int64_t RowID) {
  ThxDataSourceSelector::SaveEditedRow(Data, RowID);
  const ThxField* name = Data.FieldByName(u"name");
  if (!name) return false;
  // Read afresh so that only the name changes and the other fields keep what is stored now.
  std::unique_ptr<ThxAlert> alert = ThxAlert::FindAlertTemplateInDB(*FDB, RowID);
  if (!alert) {
    // Deleted meanwhile (by another computer): the list shows it is gone.
    RefreshData();
    return false;
  }
  alert->Name = name->AsString();
  if (ThxAlert::UpdateAlertTemplateInDB(*FDB, *alert, nullptr)) return true;
  ThxMessageDlg::hxMessageDlg(sAlertNameExists, mtWarning, {mbOK}, 0, mrOk);
  return false;
}

void ThxDataSourceAlerts::RevisionChanged(int64_t, int64_t NewRevision) {
  bool changed;
  {
    std::lock_guard<ThxCriticalSection> lock(FParentSelector->RevisionLock());
    // An equal revision means the list already holds this change. The refresh starts after the
    // lock is released, since LoadRowIDs takes the same lock.
    changed = NewRevision != FLastRevision;
  }
  if (changed) RefreshData();
}

// ---- ThxAlertSelector -----------------------------------------------------------------

ThxAlertSelector::ThxAlertSelector(ThxComponent* AOwner) : ThxBaseSelector(AOwner) { SetAllowsDelete(true); }

ThxAlertSelector::~ThxAlertSelector() {
  SetDataSource(nullptr);
  FDataSourceAlerts.reset();
}

ThxSQLDB* ThxAlertSelector::DB() const { return FDataSourceAlerts ? FDataSourceAlerts->DB() : nullptr; }

void ThxAlertSelector::InitSelector() {
  if (!HandleAllocated() || InState(csDesigning)) return;
  BeginUpdate();
  try {
    // May run again: SetAlertType and SetOptionsPath only store their values, and the source is
    // rebuilt with them here. The control lets go of the old source before it is destroyed; the
    // layout is built just once.
    SetDataSource(nullptr);
    FDataSourceAlerts.reset();
    if (LayoutCount() == 0) {
      ThxSelectorLayout* layout = ThxSelectorLayout::Create(this, sltList, u"Detail");
      layout->SetColor(PaneThemeColor(&ThxThemeColorItem::Window, layout->Color()));
      layout->SetSelectionColor(PaneThemeColor(&ThxThemeColorItem::Highlight, layout->SelectionColor()));
      layout->SetMinItemSpacing(1);
      layout->SetOptions(0);
      auto* view = new ThxSelectorView(layout, u"Main");
      auto* name = new ThxSelectorTextCell(view, u"name");
      name->SetAlign(alClient);
      name->SetMinWidth(100);
      name->Padding().SetLeft(int(std::trunc(2 * ScaledPercent())));
      name->SetOptions(name->Options() | scoEditable);
      name->Required = true;
      layout->ReAlign();
    }
    const std::string path = FOptionsPath.empty() ? FileMgr().SharedDataOptionsProfileDataPath() : FOptionsPath;
    FDataSourceAlerts = std::make_unique<ThxDataSourceAlerts>(this, FAlertType, path);
    FDataSourceAlerts->SetSortField(u"name");
    SetDataSource(FDataSourceAlerts.get());
    RefreshData();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void ThxAlertSelector::ApplyRefreshedData(std::unique_ptr<ThxDataSourceData> Data) {
  ThxBaseSelector::ApplyRefreshedData(std::move(Data));
  if (!FDataSourceAlerts) return;
  // The flag stays set while the wanted row is not selected, so a later refresh can still scroll
  // to it.
  if (FScrollToSelection && SelectedIndex() > 0) {
    FScrollToSelection = false;
    ScrollInView(SelectedIndex());
  }
  CheckRevision();
}

// The check only reads: a transaction that is always rolled back sees one
// state of the table.
void ThxAlertSelector::CheckRevision() {
  ThxSQLDB* db = DB();
  if (!db) return;
  bool reload = false;
  {
    std::lock_guard<ThxCriticalSection> lock(FRevisionLock);
    if (!FRevisionChanged) return;
    FRevisionChanged = false;
    const int64_t key = static_cast<int64_t>(FAlertType);
    try {
      db->BeginTransaction();
      try {
        const int64_t revision = db->GetRevision(kAlertTable, key);
        // When equal, the monitor starts from exactly the revision the list shows. When different,
        // no monitor is set, as the reload ends in this check again.
        if (revision != FDataSourceAlerts->LastRevision())
          reload = true;
        else
          db->AddRevisionMonitor(kAlertTable, MsgHandle(), key, int32_t(revision), key);
      } catch (...) {
        db->Rollback();
        throw;
      }
      db->Rollback();
    } catch (const std::exception&) {
      // Unreadable now: the next load checks again.
    }
  }
  if (reload) RefreshData();
}

bool ThxAlertSelector::DoDeleteSelected() {
  ThxSQLDB* db = DB();
  if (!db) return false;
  const std::vector<int64_t> rows = SelectedRowIDs();
  if (rows.empty()) return false;
  // One question for one or several templates.
  if (ThxMessageDlg::hxMessageDlg(sDeleteAlertQuestion, mtConfirmation, {mbYes, mbNo}, 0, mrNo) != mrYes)
    return false;
  for (int64_t row : rows) ThxAlert::DeleteAlertTemplateFromDB(*db, row);
  return true;
}

void ThxAlertSelector::SelectAlert(int64_t RowID) {
  auto list = std::make_unique<ThxBucketList>(16, 4);
  list->Add(RowID);
  // Set before the refresh, because ApplyRefreshedData is what uses it up.
  FScrollToSelection = true;
  RefreshDataInline(std::move(list));
}

}  // namespace zv
