/*
 * Builds the collection dialog, fills it from the database when it is first shown and writes it
 * back in one transaction when it closes with OK. Loading turns the conditions that
 * AcceptCondition lets through into rule rows and keeps aside those a row cannot represent. Saving
 * deletes the stored conditions and inserts the rows again, then the ones kept aside, then
 * whatever SaveExtraConditions adds. FPanels holds the rows in display order; a removed row waits
 * in FRemovedPanels until its click handler has returned. Nested locks on the rule list hold back
 * painting while rows change.
 */
#include "ZVform.BaseCollections.VCL.h"

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "HX.DataSet.h"
#include "HX.Files.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.ImagePanel.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.ScrollBox.VCL.h"
#include "ZV.BoundSQL.h"
#include "ZV.DBSchemas.h"
#include "ZV.LibraryDialogControls.h"

namespace zv {
namespace {

std::u16string TextOf(ThxDataSet& Data, const char16_t* Name) {
  ThxField* field = Data.FieldByName(Name);
  return field && !field->IsNull() ? field->AsString() : std::u16string();
}

// NULL and a missing column both give 0, which LoadCollection relies on: a collection without a
// detail row gets detail id 0.
int64_t IntOf(ThxDataSet& Data, const char16_t* Name) {
  ThxField* field = Data.FieldByName(Name);
  return field && !field->IsNull() ? field->AsInt64() : 0;
}

}  // namespace

// Only builds the controls; the database is first opened by LoadCollection. CollectionData must
// not be null, because the rows use it through a reference.
TForm_BaseCollections::TForm_BaseCollections(ThxComponent* AOwner, ThxLibraryResourceType ResourceType,
                                             int64_t CollectionID, const std::string& DataPath,
                                             std::unique_ptr<ThxCollectionRules> CollectionData)
    : TForm_BaseTitleButtons(AOwner),
      FDataPath(AddPathDelimiter(DataPath)),
      FCollectionID(CollectionID),
      FResourceType(ResourceType),
      FCollectionData(std::move(CollectionData)) {
  SetName(u"Form_BaseCollections");
  SetBounds(0, 0, 640, 420);
  SetPosition(poOwnerFormCenter);
  Label_SubTitle->SetCaption(u"Edit collection rules");
  ImagePanel_Icon->Pictures().Normal().SetImageCollectionName(u"svg_buttons_small");
  ImagePanel_Icon->Pictures().Normal().SetImageName(u"collection");
  FPanelSize = Scaled(27);

  // The name sits at the bottom of its panel.
  Panel_Name = MakeDialogControl<ThxPanel>(this, Panel_Main, u"Panel_Name");
  Panel_Name->SetAlign(alTop);
  Panel_Name->SetHeight(Scaled(50));
  Label_Name = MakeDialogControl<ThxLabel>(this, Panel_Name, u"Label_Name");
  Label_Name->SetCaption(u"Name:");
  Label_Name->SetBounds(Scaled(8), Scaled(6), Scaled(200), Scaled(16));
  Edit_Name = MakeDialogControl<ThxEdit>(this, Panel_Name, u"Edit_Name");
  Edit_Name->SetAlign(alBottom);
  Edit_Name->SetAlignWithMargins(true);
  Edit_Name->Margins().SetBounds(Scaled(8), 0, Scaled(8), Scaled(4));
  Edit_Name->SetHeight(Scaled(23));

  Panel_Match = MakeDialogControl<ThxPanel>(this, Panel_Main, u"Panel_Match");
  Panel_Match->SetAlign(alTop);
  // Starts below the 50 pixel name panel, so that the top alignment stacks it second.
  Panel_Match->SetTop(Scaled(60));
  Panel_Match->SetHeight(Scaled(30));
  CheckBox_Match = MakeDialogControl<ThxCheckBox>(this, Panel_Match, u"CheckBox_Match");
  CheckBox_Match->SetCaption(u"Match");
  CheckBox_Match->SetBounds(Scaled(8), Scaled(5), Scaled(70), Scaled(21));
  CheckBox_Match->OnClick = [this](ThxComponent*) { MatchClick(); };
  ComboBox_AllAny = MakeDialogControl<ThxComboBox>(this, Panel_Match, u"ComboBox_AllAny");
  ComboBox_AllAny->Items().Add(u"All");
  ComboBox_AllAny->Items().Add(u"Any");
  ComboBox_AllAny->SetBounds(CheckBox_Match->Left() + CheckBox_Match->Width() + Scaled(8), Scaled(4),
                             Scaled(70), Scaled(23));
  ComboBox_AllAny->SetItemIndex(0);
  Label_Rules = MakeDialogControl<ThxLabel>(this, Panel_Match, u"Label_Rules");
  Label_Rules->SetCaption(u"of the following rules:");
  Label_Rules->SetLeft(ComboBox_AllAny->Left() + ComboBox_AllAny->Width() + Scaled(8));
  Label_Rules->SetTop(Scaled(8));

  // The scripture and media dialogs put their restriction here.
  Panel_Extra = MakeDialogControl<ThxPanel>(this, Panel_Main, u"Panel_Extra");
  Panel_Extra->SetAlign(alBottom);
  // Takes no space until a derived dialog calls MakeDropDown.
  Panel_Extra->SetHeight(0);
  Panel_Extra->SetVisible(false);

  ScrollBox_Rules = MakeDialogControl<ThxScrollBox>(this, Panel_Main, u"ScrollBox_Rules");
  ScrollBox_Rules->SetAlign(alClient);
  ScrollBox_Rules->SetAlignWithMargins(true);

  Button_OK = MakeDialogControl<ThxButton>(this, Panel_Buttons, u"Button_OK");
  Button_OK->SetBounds(Width() - Scaled(200), Scaled(10), Scaled(90), Scaled(28));
  Button_OK->SetCaption(u"OK");
  Button_OK->SetModalResult(mrOk);
  Button_OK->SetDefault(true);
  Button_Cancel = MakeDialogControl<ThxButton>(this, Panel_Buttons, u"Button_Cancel");
  Button_Cancel->SetBounds(Width() - Scaled(102), Scaled(10), Scaled(90), Scaled(28));
  Button_Cancel->SetCaption(u"Cancel");
  Button_Cancel->SetModalResult(mrCancel);
  Button_Cancel->SetCancel(true);
  // The save runs while the dialog is closing with OK, and a failed one refuses the close. Other
  // results close without saving.
  OnCloseQuery = [this](ThxForm*, bool& CanClose) {
    if (ModalResult() == mrOk) CanClose = OKClick();
  };
  Constraints().SetMinWidth(Width());
  Constraints().SetMinHeight(Height());
  InitTheme();
}

TForm_BaseCollections::~TForm_BaseCollections() {
  Destroying();
  // Rows whose delayed deletion has not run yet are freed here, while the form is still whole. The
  // result tables then go before the database they were read from.
  FreeRemovedPanels();
  FDataSetConditions.reset();
  FDataSetMain.reset();
  FDB.reset();
}

// Sizes in this code are written for 96 DPI: a row of 27 becomes 54 at 192 DPI.
int TForm_BaseCollections::Scaled(int Value) const { return MulDivRound(Value, PixelsPerInch(), 96); }

bool TForm_BaseCollections::DPIChanged(int APixelsPerInch, const TRect* ScaledRect) {
  if (!TForm_BaseTitleButtons::DPIChanged(APixelsPerInch, ScaledRect)) return false;
  // Must follow the base call, since Scaled reads the form's current pixels per inch. Rows added
  // later use the new height as well.
  FPanelSize = Scaled(27);
  LockRuleList();
  ScrollBox_Rules->DisableAlign();
  for (size_t i = 0; i < FPanels.size(); ++i)
    FPanels[i]->SetBounds(FPanels[i]->Left(), int(i) * FPanelSize, FPanels[i]->Width(), FPanelSize);
  ScrollBox_Rules->EnableAlign();
  UnlockRuleList();
  return true;
}

void TForm_BaseCollections::DoShow() {
  // Loaded before the base class shows the form, so the dialog appears already filled.
  LoadCollection();
  TForm_BaseTitleButtons::DoShow();
}

// Opens Panel_Extra and puts a label and a button in it. The places are fixed, so a second
// drop-down would land on the first. The caller connects the button's click.
ThxButton* TForm_BaseCollections::MakeDropDown(const std::u16string& Name, const std::u16string& LabelCaption,
                                               ThxLabel*& Label) {
  Panel_Extra->SetVisible(true);
  Panel_Extra->SetHeight(Scaled(32));
  Label = MakeDialogControl<ThxLabel>(this, Panel_Extra, u"Label_" + Name);
  Label->SetCaption(LabelCaption);
  Label->SetBounds(Scaled(8), Scaled(8), Scaled(140), Scaled(16));
  auto* button = MakeDialogControl<ThxButton>(this, Panel_Extra, u"DropDown_" + Name);
  button->SetBounds(Scaled(150), Scaled(4), Scaled(300), Scaled(23));
  return button;
}

// The menu is built anew for each call, so the ticks come from Items and not from earlier clicks.
// A caption of "-" makes a separator. The call returns once the menu has closed.
void TForm_BaseCollections::PopupDropDown(ThxButton* Button, const std::vector<ThxCollectionMenuItem>& Items,
                                          const std::function<void(int32_t)>& Click) {
  QMenu menu(Widget());
  for (const ThxCollectionMenuItem& item : Items) {
    if (item.Caption == u"-") {
      menu.addSeparator();
      continue;
    }
    QAction* action = menu.addAction(QString::fromStdU16String(item.Caption));
    action->setCheckable(true);
    action->setChecked(item.Checked);
    const int32_t tag = item.Tag;
    QObject::connect(action, &QAction::triggered, [Click, tag] { Click(tag); });
  }
  const QWidget* widget = Button->Widget();
  // Opens at the button's lower left corner, or at the mouse pointer when the button has no
  // widget.
  menu.exec(widget ? widget->mapToGlobal(QPoint(0, widget->height())) : QCursor::pos());
}

// ---------------------------------------------------------------------------
// Loading

void TForm_BaseCollections::LoadCollection() {
  // Runs once, even when the collection is not found; FFound then stays false and SaveCollection
  // refuses to write.
  if (FLoadDone) return;
  FLoadDone = true;
  FDB = std::make_unique<ThxSQLDB>(FDataPath + DatabaseFileName(ldbCollections), u"");
  FDB->AddRevisionTableToUpdate(u"collection", int64_t(FResourceType));
  const std::u16string id = Utf8ToUtf16(std::to_string(FCollectionID));
  // The left join still returns a collection that has no detail row. The alias keeps the detail's
  // rowid apart from the collection's.
  FDataSetMain = FDB->ExecSQLResultTable(
      u"SELECT collection.rowid, collection.name, detail.use_rules, detail.match_type, detail.rowid "
      u"rowid_detail "
      u"FROM collection LEFT JOIN detail ON collection_id=" +
      id + u" WHERE collection.rowid=" + id + u" LIMIT 1");
  if (!FDataSetMain || !FDataSetMain->First()) return;
  FFound = true;
  FDetailID = IntOf(*FDataSetMain, u"rowid_detail");
  // Rowid order is the order in which SaveRules inserted the rows, so they come back as they were
  // shown.
  FDataSetConditions =
      FDB->ExecSQLResultTable(u"SELECT field, condition, value1, value2 FROM condition WHERE detail_id=" +
                              Utf8ToUtf16(std::to_string(FDetailID)) + u" ORDER BY rowid");
  Edit_Name->SetTextNoChange(TextOf(*FDataSetMain, u"name"));
  CheckBox_Match->SetCheckedNoChange(IntOf(*FDataSetMain, u"use_rules") != 0);
  ComboBox_AllAny->SetItemIndex(IntOf(*FDataSetMain, u"match_type") > 0 ? 1 : 0);

  // Held over the whole loop, so the inner lock pairs of AddConditionPanel and
  // RemoveConditionPanel do not switch painting back on between rows.
  LockRuleList();
  // The last row that was filled. It stays put when a rule is refused, so the next row still
  // follows the right one; null puts the first row on top.
  ThxConditionPanel* last = nullptr;
  for (bool more = FDataSetConditions && FDataSetConditions->First(); more;
       more = FDataSetConditions->Next()) {
    ThxStoredCondition stored;
    stored.Field = TextOf(*FDataSetConditions, u"field");
    ThxField* condition = FDataSetConditions->FieldByName(u"condition");
    stored.HasCondition = condition && !condition->IsNull();
    stored.Condition = stored.HasCondition ? int32_t(condition->AsInt64()) : 0;
    stored.Value1 = TextOf(*FDataSetConditions, u"value1");
    stored.Value2 = TextOf(*FDataSetConditions, u"value2");
    // A rule refused here is not remembered by this class, and the save deletes its stored row.
    // The derived dialog has to write it again in SaveExtraConditions.
    if (!AcceptCondition(stored)) continue;
    // The row is made first because ApplyStored checks the rule against the row's own boxes.
    ThxConditionPanel* panel = AddConditionPanel(last);
    if (panel->ApplyStored(stored)) {
      last = panel;
    } else {
      // Kept aside and written back on save.
      FUnknownConditions.push_back(stored);
      RemoveConditionPanel(panel);
    }
  }
  if (FPanels.empty()) AddConditionPanel(nullptr);
  // Runs after the rows exist, as it sets the enabled state of each row and its controls.
  MatchClick();
  UnlockRuleList();
}

// ---------------------------------------------------------------------------
// Rule rows

ThxConditionPanel* TForm_BaseCollections::AddConditionPanel(ThxConditionPanel* After) {
  LockRuleList();
  auto* panel = new ThxConditionPanel(this, After);
  // Inserting after A in A, B, C gives A, new, B, C. Null, or a row not in the list, puts the new
  // one first.
  const auto at = std::find(FPanels.begin(), FPanels.end(), After);
  FPanels.insert(at == FPanels.end() ? FPanels.begin() : at + 1, panel);
  // The rows stack in list order: placed with the alignment held back, so
  // that no two rows share a place while the alignment sorts them.
  ScrollBox_Rules->DisableAlign();
  for (size_t i = 0; i < FPanels.size(); ++i) {
    FPanels[i]->SetTabOrder(int(i));
    // Places count from the visible top: with rows of 27 scrolled down by 54, the row at index 3
    // goes to 81 - 54 = 27.
    FPanels[i]->SetTop(int(i) * FPanelSize - ScrollBox_Rules->VertScrollBar().Position());
  }
  ScrollBox_Rules->EnableAlign();
  RecomputeScrollRange();
  UnlockRuleList();
  if (panel->ComboBoxFlds->CanFocus()) panel->ComboBoxFlds->SetFocus();
  return panel;
}

void TForm_BaseCollections::RemoveConditionPanel(ThxConditionPanel* Panel) {
  const auto at = std::find(FPanels.begin(), FPanels.end(), Panel);
  // A row that has already left the list is ignored, so it cannot be queued for deletion twice.
  if (at == FPanels.end()) return;
  LockRuleList();
  FPanels.erase(at);
  // The row may be freed from its own button's click: it leaves the list
  // now and is freed once the click is over (or with the dialog).
  Panel->SetVisible(false);
  Panel->SetParent(nullptr);
  FRemovedPanels.push_back(Panel);
  // Runs when control is back in the event loop. Qt drops the call if the dialog's widget is
  // destroyed first; the destructor then frees the row.
  QTimer::singleShot(0, Widget(), [this] { FreeRemovedPanels(); });
  RecomputeScrollRange();
  UnlockRuleList();
}

void TForm_BaseCollections::FreeRemovedPanels() {
  std::vector<ThxConditionPanel*> removed;
  // The list is emptied before anything is deleted. After several removals the first timer frees
  // all the rows and the later ones find nothing.
  removed.swap(FRemovedPanels);
  for (ThxConditionPanel* panel : removed) delete panel;
}

void TForm_BaseCollections::RecomputeScrollRange() { ScrollBox_Rules->Realign(); }

// Locks nest: only the first switches painting off, and only the matching last unlock switches it
// on again. Each lock therefore needs its unlock on every path.
void TForm_BaseCollections::LockRuleList() {
  if (FLockCount++ == 0 && ScrollBox_Rules->Widget()) ScrollBox_Rules->Widget()->setUpdatesEnabled(false);
}

void TForm_BaseCollections::UnlockRuleList() {
  // An unlock without a lock is ignored, so the count cannot drop below zero.
  if (FLockCount == 0 || --FLockCount > 0) return;
  if (QWidget* widget = ScrollBox_Rules->Widget()) {
    widget->setUpdatesEnabled(true);
    if (QWidget* parent = widget->parentWidget()) parent->update();
  }
}

// Copies the check box state to the rule controls, including the direct children of each row, then
// tells the derived dialog. Switched off, the rows keep their values, and SaveRules still stores
// them.
void TForm_BaseCollections::MatchClick() {
  const bool enabled = CheckBox_Match->Checked();
  ComboBox_AllAny->SetEnabled(enabled);
  Label_Rules->SetEnabled(enabled);
  ScrollBox_Rules->SetEnabled(enabled);
  for (ThxConditionPanel* panel : FPanels) {
    panel->SetEnabled(enabled);
    for (int i = 0; i < panel->ControlCount(); ++i) panel->Controls(i)->SetEnabled(enabled);
  }
  MatchEnabledChanged(enabled);
}

// ---------------------------------------------------------------------------
// Saving

bool TForm_BaseCollections::OKClick() {
  std::u16string error;
  if (SaveCollection(error)) return true;
  ThxMessageDlg::hxMessageDlg(u"The collection could not be saved.\r\n\r\n" + error, mtError, {mbOK}, -1,
                              mrOk);
  return false;
}

bool TForm_BaseCollections::SaveCollection(std::u16string& Error) {
  // Does nothing if the dialog has been shown; otherwise it supplies the database and the ids the
  // save needs.
  LoadCollection();
  if (!FFound) {
    Error = u"The collection no longer exists.";
    return false;
  }
  // The save's own timeout applies only to the start of the transaction. An immediate transaction
  // takes SQLite's write lock there, so this is where it waits for other writers. The earlier
  // timeout is put back whether or not the start succeeds.
  const uint32_t busy = FDB->BusyTimeoutMs();
  FDB->SetBusyTimeoutMs(FBusyTimeoutMs);
  try {
    FDB->BeginTransactionImmediate();
  } catch (const std::exception& e) {
    FDB->SetBusyTimeoutMs(busy);
    Error = Utf8ToUtf16(e.what());
    return false;
  }
  FDB->SetBusyTimeoutMs(busy);
  // A local copy, because an insert below may be rolled back. Were FDetailID set at once, a retry
  // after a failure would update a detail row that does not exist.
  int64_t detail = FDetailID;
  try {
    ExecSQLBound(*FDB, u"UPDATE collection SET name=? WHERE rowid=?", {Edit_Name->Text(), FCollectionID});
    const int64_t use_rules = CheckBox_Match->Checked() ? 1 : 0;
    const int64_t match_type = ComboBox_AllAny->ItemIndex() > 0 ? 1 : 0;
    if (detail != 0) {
      ExecSQLBound(*FDB, u"UPDATE detail SET use_rules=?, match_type=? WHERE rowid=?",
                   {use_rules, match_type, detail});
      // The conditions are replaced as a whole instead of compared one by one; a rollback brings
      // the old ones back.
      ExecSQLBound(*FDB, u"DELETE FROM condition WHERE detail_id=?", {detail});
    } else {
      ExecSQLBound(*FDB, u"INSERT INTO detail (collection_id, use_rules, match_type) VALUES (?, ?, ?)",
                   {FCollectionID, use_rules, match_type});
      // Read before SaveRules, whose own inserts would change the last row id.
      detail = FDB->GetLastInsertRowID();
    }
    SaveRules(detail);
    // Inside the transaction, so an exception from the derived dialog undoes the name and the
    // rules too.
    SaveExtraConditions(*FDB, detail);
    FDB->Commit();
  } catch (const std::exception& e) {
    FDB->Rollback();
    Error = Utf8ToUtf16(e.what());
    return false;
  }
  FDetailID = detail;
  return true;
}

void TForm_BaseCollections::SaveRules(int64_t DetailID) {
  auto insert = [&](const ThxStoredCondition& c) {
    // A rule read with a NULL condition leaves the column out of its insert, so no made-up code 0
    // is stored.
    if (c.HasCondition)
      ExecSQLBound(
          *FDB, u"INSERT INTO condition (detail_id, field, condition, value1, value2) VALUES (?, ?, ?, ?, ?)",
          {DetailID, c.Field, int64_t(c.Condition), c.Value1, c.Value2});
    else
      ExecSQLBound(*FDB, u"INSERT INTO condition (detail_id, field, value1, value2) VALUES (?, ?, ?, ?)",
                   {DetailID, c.Field, c.Value1, c.Value2});
  };
  // Display order becomes rowid order, which the next load sorts by. Rows without a value are
  // skipped. The rules kept aside follow after all the rows, wherever they stood before.
  for (ThxConditionPanel* panel : FPanels) {
    ThxStoredCondition stored;
    if (panel->StoredValues(stored)) insert(stored);
  }
  for (const ThxStoredCondition& unknown : FUnknownConditions) insert(unknown);
}

}  // namespace zv
