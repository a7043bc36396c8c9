/*
 * Builds the alert manager dialog and sends alert templates to the message queues. SetAlertType
 * opens the database and registers two revision monitors; their messages return through HandleMsg,
 * which calls ReloadTokens or ShowSelected, and both of these record the revision they have just
 * shown. AlertSelector holds the current alert type, so it must be given the type before anything
 * that calls AlertType(). While an editor runs, FFormAlertEdit lets ReloadTokens hand it the new
 * token store. FillAlertTags and SendAlertTemplate need no manager instance and work on the store
 * or database they are given.
 */
#include "ZVform.AlertMgr.VCL.h"

#include <QWidget>

#include "HX.SQLRevisions.h"
#include "HX.SQLiteDB.h"
#include "HX.SysUtils.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.ImagePanel.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "ZV.Alerts.h"
#include "ZV.Clock.h"
#include "ZV.FileMgr.h"
#include "ZV.MessageAlerts.h"
#include "ZV.PaneRows.h"
#include "ZV.TokenData.h"
#include "ZVctrl.AlertEdit.VCL.h"
#include "ZVctrl.AlertSelector.VCL.h"
#include "ZVform.AlertEdit.VCL.h"
#include "ZVform.AlertTagFill.VCL.h"

namespace zv {

namespace {

std::function<void(TForm_AlertMgr&)> g_showHook;

constexpr char16_t kAlertTable[] = u"alert";
constexpr char16_t kTokenTable[] = u"token";
// Both values are registered with the revision monitors and come back as the message's wParam,
// where HandleMsg uses them to tell an alert change from a token change.
constexpr int64_t kAlertData = 0;
constexpr int64_t kTokenData = 1;

// "/data" becomes "/data/" and "/data/" stays as it is. An empty path stays empty, so a file name
// appended to it remains relative instead of pointing into the root directory.
std::string WithDelimiter(std::string Path) {
  if (!Path.empty() && Path.back() != '/') Path += '/';
  return Path;
}

void SetIcon(ThxImageButton& Button, const char16_t* Name) {
  Button.Pictures().Normal().SetImageCollectionName(u"svg_buttons_small");
  Button.Pictures().Normal().SetImageName(Name);
}

}  // namespace

bool FillAlertTags(ThxTokenData& TokenData, std::u16string& RTF) {
  TForm_AlertTagFill form(nullptr);
  if (!form.Init(TokenData, RTF)) return true;
  // RTF is assigned only after OK, so a cancelled dialog leaves the caller's text as it came in.
  if (form.Execute() != mrOk) return false;
  RTF = form.OutputRTF();
  return true;
}

bool SendAlertTemplate(ThxSQLBase& DB, int64_t RowID, ThxAlertType AlertType) {
  std::unique_ptr<ThxAlert> alert = ThxAlert::AlertTemplateFromDB(DB, RowID, AlertType);
  // A template with row ID 0 is not a stored row and is refused just like a null result.
  if (!alert || alert->RowId == 0) return false;
  // A store of its own, loaded for this one send, so sending works without a manager and leaves
  // the manager's FTokenData alone.
  ThxTokenData tokens;
  tokens.LoadFromDB(DB, 0, AlertType);
  std::u16string rtf = alert->RTF;
  if (!FillAlertTags(tokens, rtf)) return false;
  // The filled text goes into this object only. Nothing here saves it, so the stored template
  // keeps its tags for the next use.
  alert->RTF = rtf;
  // A template "Sale" sent at tick count 5000 gets the ID "Sale5000". It is built once because
  // both queues below must receive the same ID. An output type without a queue is passed over.
  const std::u16string id = alert->Name + Utf8ToUtf16(std::to_string(GlobalClock().TickCount()));
  if (ThxMessageAlertsPtr queue = GetMessageAlerts(alert->AlertType)) queue->AddMessageAlert(id, *alert, &tokens);
  if (alert->AlertType == ThxAlertType::atLive)
    if (ThxMessageAlertsPtr alt = GetMessageAlerts(ThxAlertType::atAlt)) alt->AddMessageAlert(id, *alert, &tokens);
  return true;
}

void SetAlertMgrShowHook(std::function<void(TForm_AlertMgr&)> Hook) { g_showHook = std::move(Hook); }

TForm_AlertMgr::TForm_AlertMgr(ThxComponent* AOwner) : TForm_BaseTitleButtons(AOwner) {
  SetName(u"Form_AlertMgr");
  Widget()->setWindowTitle(QStringLiteral("Alert Editor"));
  SetBounds(0, 0, 640, 460);
  Label_Title->SetCaption(u"Live Alert Editor");
  // Lies exactly over Label_Title with the same font. SetAlertType shows one of the two and hides
  // the other, so their visibility must change together.
  Label_FoldbackTitle = MakePaneChild<ThxLabel>(this, TitleBar_General, alNone, Label_Title->Width(),
                                                u"Label_FoldbackTitle");
  Label_FoldbackTitle->SetBounds(Label_Title->Left(), Label_Title->Top(), Label_Title->Width(), Label_Title->Height());
  Label_FoldbackTitle->SetFont(Label_Title->Font());
  Label_FoldbackTitle->SetTransparent(true);
  Label_FoldbackTitle->SetCaption(u"Foldback Alert Editor ");
  Label_FoldbackTitle->SetVisible(false);
  Label_SubTitle->SetCaption(u"Manage existing or create new alerts");
  ImagePanel_Icon->Pictures().Normal().SetImageCollectionName(u"svg_buttons_large");
  ImagePanel_Icon->Pictures().Normal().SetImageName(u"alerts");

  PanelLeft = MakePaneChild<ThxPanel>(this, Panel_Main, alLeft, 220, u"PanelLeft");
  PanelLeft->SetBevelOuter(bvNone);
  ToolBar_Alerts = MakePaneChild<ThxPanel>(this, PanelLeft, alTop, 220, u"ToolBar_Alerts");
  ToolBar_Alerts->SetBevelOuter(bvNone);
  ToolBar_Alerts->SetHeight(28);
  Button_Add = PlacePaneChild<ThxImageButton>(this, ToolBar_Alerts, u"Button_Add", 0, 2, 24, 24);
  SetIcon(*Button_Add, u"plus");
  Button_Add->OnClick = [this](ThxComponent*) { Button_AddClick(); };
  Button_Delete = PlacePaneChild<ThxImageButton>(this, ToolBar_Alerts, u"Button_Delete", 26, 2, 24, 24);
  SetIcon(*Button_Delete, u"minus");
  Button_Delete->OnClick = [this](ThxComponent*) { Button_DeleteClick(); };
  AlertSelector = MakePaneChild<ThxAlertSelector>(this, PanelLeft, alClient, 220, u"AlertSelector");
  AlertSelector->SetCaption(u"No Alerts Found");
  AlertSelector->SetMultiSelect(true);
  // ShowSelected returns at once while no database is open, so a selection change before
  // SetAlertType is ignored.
  AlertSelector->OnSelChange = [this](ThxComponent*) { ShowSelected(); };

  PanelRight = MakePaneChild<ThxPanel>(this, Panel_Main, alClient, 380, u"PanelRight");
  PanelRight->SetBevelOuter(bvNone);
  PanelRightBottom = MakePaneChild<ThxPanel>(this, PanelRight, alBottom, 380, u"PanelRightBottom");
  PanelRightBottom->SetBevelOuter(bvNone);
  PanelRightBottom->SetHeight(34);
  Button_Use = MakePaneChild<ThxButton>(this, PanelRightBottom, alRight, 80, u"Button_Use");
  Button_Use->SetCaption(u"Use");
  Button_Use->OnClick = [this](ThxComponent*) { Button_UseClick(); };
  Button_Edit = MakePaneChild<ThxButton>(this, PanelRightBottom, alRight, 80, u"Button_Edit");
  Button_Edit->SetCaption(u"Edit...");
  Button_Edit->OnClick = [this](ThxComponent*) { Button_EditClick(); };
  Panel_AlertInfo = MakePaneChild<ThxPanel>(this, PanelRight, alClient, 380, u"Panel_AlertInfo");
  Panel_AlertInfo->SetBevelOuter(bvNone);
  Label_NameTitle = PlacePaneChild<ThxLabel>(this, Panel_AlertInfo, u"Label_NameTitle", 10, 4, 90, 18);
  Label_NameTitle->SetCaption(u"Alert Name:");
  Label_AlertName = PlacePaneChild<ThxLabel>(this, Panel_AlertInfo, u"Label_AlertName", 100, 4, 270, 18);
  Label_Message = PlacePaneChild<ThxLabel>(this, Panel_AlertInfo, u"Label_Message", 10, 28, 90, 18);
  Label_Message->SetCaption(u"Message");
  RichEdit_Message = PlacePaneChild<ThxAlertEdit>(this, Panel_AlertInfo, u"RichEdit_Message", 10, 48, 360, 200);
  RichEdit_Message->SetAlertEditDisplayStyle(ThxAlertEditDisplayStyle::aedsRichMinimal);
  RichEdit_Message->SetReadOnly(true);
  RichEdit_Message->SetEnabled(false);

  Button_Close = MakePaneChild<ThxButton>(this, Panel_Buttons, alRight, 80, u"Button_Close");
  Button_Close->SetCaption(u"Close");
  Button_Close->OnClick = [this](ThxComponent*) { SetModalResult(mrClose); };

  // The handle must exist before SetAlertType passes it to the monitors. The lambda captures this,
  // which is why the destructor disconnects it first.
  FMsgHandle = ThxMsgHandler::CreateMsgHandle([this](const IhxMsgHandleMsgPtr& Msg) { HandleMsg(Msg); });
  // Nothing is selected yet; ShowSelected enables these once one template is found.
  for (ThxControl* c : std::initializer_list<ThxControl*>{Button_Edit, Button_Delete, Button_Use}) c->SetEnabled(false);
  InitTheme();
}

TForm_AlertMgr::~TForm_AlertMgr() {
  // Disconnecting comes first so that no revision message reaches HandleMsg while the database and
  // token store are being taken down.
  if (FMsgHandle) FMsgHandle->Disconnect();
  ThxMsgHandler::RemoveHandle(FMsgHandle);
  CloseDB();
  FTokenData.reset();
}

void TForm_AlertMgr::CloseDB() {
  if (!FDB) return;
  // The monitors go while their connection still exists. FMsgHandle itself stays, as SetAlertType
  // registers it again with the next database.
  FDB->RemoveAllMonitors();
  FDB.reset();
}

ThxAlertType TForm_AlertMgr::AlertType() const { return AlertSelector->AlertType(); }

void TForm_AlertMgr::SetAlertType(ThxAlertType Value) {
  // Changing the type replaces the connection, which also drops the monitors registered for the
  // previous type's key.
  CloseDB();
  FAlertTypeSet = true;
  const std::string folder = FOptionsPath.empty() ? FileMgr().SharedDataOptionsProfileDataPath() : FOptionsPath;
  FDB = std::make_unique<ThxSQLDB>(WithDelimiter(folder) + "Alerts.db", u"");
  // Revisions are kept per table and alert type. ReloadTokens and ShowSelected derive the key by
  // the same cast, so all three must stay in step.
  const int64_t key = static_cast<int64_t>(Value);
  FDB->AddRevisionTableToUpdate(kAlertTable, key);
  FDB->AddRevisionTableToUpdate(kTokenTable, key);
  // The transaction only gives both revisions of one moment; it is never
  // committed.
  FDB->BeginTransactionImmediate();
  try {
    FLastRevision1 = FDB->GetRevision(kAlertTable, key);
    FLastRevision2 = FDB->GetRevision(kTokenTable, key);
    FDB->AddRevisionMonitor(kAlertTable, FMsgHandle, key, FLastRevision1, kAlertData);
    FDB->AddRevisionMonitor(kTokenTable, FMsgHandle, key, FLastRevision2, kTokenData);
  } catch (...) {
    // Ends the transaction before the error leaves, so the connection kept in FDB is not left
    // inside it.
    FDB->Rollback();
    throw;
  }
  FDB->Rollback();

  // The selector gets the type before ReloadTokens runs, because ReloadTokens and ShowSelected
  // read it back through AlertType(). With the old order of types they would load the tokens of
  // the previous one.
  AlertSelector->SetAlertType(Value);
  AlertSelector->SetOptionsPath(folder);
  AlertSelector->HandleNeeded();
  AlertSelector->InitSelector();
  const bool live = Value == ThxAlertType::atLive;
  Label_Title->SetVisible(live);
  Label_FoldbackTitle->SetVisible(!live);
  Widget()->setWindowTitle(QString::fromStdU16String((live ? Label_Title : Label_FoldbackTitle)->Caption()));
  ReloadTokens();
}

bool TForm_AlertMgr::EnableUse() const { return Button_Use->Visible(); }

// The button's visibility is the setting itself; there is no separate flag. ShowSelected changes
// only whether the button is enabled, so a hidden button stays hidden when a template is selected.
void TForm_AlertMgr::SetEnableUse(bool Value) { Button_Use->SetVisible(Value); }

void TForm_AlertMgr::ReloadTokens() {
  if (!FDB) return;
  // A new store: the old one stays with whoever still holds it (an open
  // token list or value dialog).
  auto tokens = std::make_shared<ThxTokenData>();
  tokens->SetEditModeValue(ThxTokenEditMode::temEdit);
  tokens->LoadFromDB(*FDB, 0, AlertType());
  FTokenData = std::move(tokens);
  const int64_t key = static_cast<int64_t>(AlertType());
  FLastRevision2 = FDB->GetRevision(kTokenTable, key);
  // Registers the monitor with the revision just read, so that HandleMsg and the monitor compare
  // against the same number.
  FDB->AddRevisionMonitor(kTokenTable, FMsgHandle, key, FLastRevision2, kTokenData);
  // The preview shows merged token names, so it has to be built again from the new store.
  ShowSelected();
  // Set only while OpenAlertEditor runs its modal dialog. The store must be replaced before
  // AlertChanged, which merges it into the editor's text.
  if (FFormAlertEdit) {
    FFormAlertEdit->SetTokenData(FTokenData);
    FFormAlertEdit->AlertChanged();
  }
}

int64_t TForm_AlertMgr::SelectedRowID() const {
  // Several selected rows count as none: the result is 0, the preview is emptied and the buttons
  // are disabled.
  if (AlertSelector->Count() == 0 || AlertSelector->SelectedCount() != 1) return 0;
  const std::vector<int64_t> rows = AlertSelector->SelectedRowIDs();
  return rows.size() == 1 ? rows[0] : 0;
}

void TForm_AlertMgr::ShowSelected() {
  if (!FDB) return;
  const int64_t row = SelectedRowID();
  std::unique_ptr<ThxAlert> alert = row ? ThxAlert::FindAlertTemplateInDB(*FDB, row) : nullptr;
  if (alert) {
    Label_AlertName->SetCaption(alert->Name);
    RichEdit_Message->SetRTF(alert->RTF);
    // The merge works on the text data behind the control, so the control is laid out again when
    // the merge returns true.
    if (FTokenData && FTokenData->MergeTokenTextData(u"AlertMgr", RichEdit_Message->TextData()))
      RichEdit_Message->Reformat(true);
  } else {
    Label_AlertName->SetCaption(u"");
    RichEdit_Message->Clear();
  }
  for (ThxControl* c : std::initializer_list<ThxControl*>{Button_Edit, Button_Delete, Button_Use})
    c->SetEnabled(alert != nullptr);
  const int64_t key = static_cast<int64_t>(AlertType());
  FLastRevision1 = FDB->GetRevision(kAlertTable, key);
  FDB->AddRevisionMonitor(kAlertTable, FMsgHandle, key, FLastRevision1, kAlertData);
}

void TForm_AlertMgr::HandleMsg(const IhxMsgHandleMsgPtr& Msg) {
  // The database test covers a message that arrives after CloseDB, when there is nothing left to
  // reload from.
  if (Msg->GetMsg() != WM_SQL_REVISION_CHANGED || !FDB) return;
  const auto revision = static_cast<int32_t>(Msg->GetlParam());
  if (Msg->GetwParam() != kAlertData) {
    // A message for the revision already shown is dropped. With FLastRevision2 at 7, a message
    // carrying 7 does nothing and one carrying 8 reloads the tokens, which also refreshes the
    // preview.
    if (revision != FLastRevision2) ReloadTokens();
  } else if (revision != FLastRevision1) {
    ShowSelected();
  }
}

void TForm_AlertMgr::OpenAlertEditor(int64_t RowID) {
  if (!FDB) return;
  TForm_AlertEdit editor(this);
  editor.Init(*FDB, AlertType(), FTokenData, RowID);
  // Points at a local object, so it is valid only during Execute and is cleared before the editor
  // is destroyed.
  FFormAlertEdit = &editor;
  const TModalResult result = editor.Execute();
  FFormAlertEdit = nullptr;
  // For a new template, opened with 0, the editor's alert carries the stored row ID after saving,
  // which is how the new entry gets selected.
  if (result == mrOk) AlertSelector->SelectAlert(editor.Alert().RowId);
  // Runs after Cancel as well, which brings the preview and the recorded revision up to date in
  // either case.
  ShowSelected();
}

void TForm_AlertMgr::Button_AddClick() { OpenAlertEditor(0); }

// The button is enabled only while one template is shown; a row ID of 0 would open a new template
// instead.
void TForm_AlertMgr::Button_EditClick() { OpenAlertEditor(SelectedRowID()); }

void TForm_AlertMgr::Button_DeleteClick() { AlertSelector->DeleteSelected(); }

void TForm_AlertMgr::Button_UseClick() {
  if (!FDB) return;
  const int index = AlertSelector->SelectedIndex();
  const int64_t row = index > 0 && AlertSelector->DataSource() ? AlertSelector->DataSource()->GetRowID(index) : 0;
  if (row) SendAlertTemplate(*FDB, row, AlertType());
}

void TForm_AlertMgr::FormShow() { SetDefaultsFromLiveMessageTheme(*RichEdit_Message); }

TModalResult TForm_AlertMgr::Execute() {
  if (!FAlertTypeSet) SetAlertType(ThxAlertType::atLive);
  // The preview takes its default look before ShowSelected loads the text into it.
  FormShow();
  ShowSelected();
  if (g_showHook) g_showHook(*this);
  return ShowModal();
}

}  // namespace zv
