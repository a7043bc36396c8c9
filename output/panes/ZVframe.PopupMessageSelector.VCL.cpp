/*
 * Offers the alert templates of one type and hands the choice back to the caller of Popup.
 * SetAlertType opens the database and has LoadTemplates fill the list, which also registers a
 * revision monitor on FMsgHandle. A later change arrives in HandleMsg, which reloads at once or,
 * while TemplateClick is sending, leaves a flag for it. Each click ends in Close, whose result
 * Popup returns after PopupFrame.
 */
#include "ZVframe.PopupMessageSelector.VCL.h"

#include "HX.DataSet.h"
#include "HX.SQLRevisions.h"
#include "HX.SQLiteDB.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "Platform.MainThread.h"
#include "ZV.Alerts.h"
#include "ZV.FileMgr.h"
#include "ZVform.AlertMgr.VCL.h"
#include "ZVframe.PopupMessageSelectorItem.VCL.h"

namespace zv {

namespace {

constexpr char16_t kAlertTable[] = u"alert";
constexpr int kWidth = 260;

// An empty path stays empty, so a file name appended to it stays relative instead of pointing at
// the root. "/data" becomes "/data/", and "/data/" is left as it is.
std::string WithDelimiter(std::string Path) {
  if (!Path.empty() && Path.back() != '/') Path += '/';
  return Path;
}

}  // namespace

TFrame_PopupMessageSelector::TFrame_PopupMessageSelector(ThxComponent* AOwner) : TFrame_BasePopup(AOwner) {
  SetName(u"Frame_PopupMessageSelector");
  SetBounds(0, 0, kWidth, 300);
  Panel_Main = MakePaneChild<ThxPanel>(this, this, alClient, kWidth, u"Panel_Main");
  Panel_Main->SetBevelOuter(bvNone);
  Panel_Main->OnResize = [this](ThxControl*) { Panel_MainResize(); };
  SetPopupPanel(Panel_Main);

  Panel_SizerBar = MakePaneChild<ThxPanel>(this, Panel_Main, alBottom, kWidth, u"Panel_SizerBar");
  Panel_SizerBar->SetBevelOuter(bvNone);
  Panel_SizerBar->SetHeight(10);
  Button_SizerBar = MakePaneChild<ThxButton>(this, Panel_SizerBar, alClient, kWidth, u"Button_SizerBar");
  Button_SizerBar->SetStyle(bsPlain);
  // Flat buttons paint only while highlighted; otherwise their panel shows
  // through (their own face was left black).
  Button_SizerBar->SetTransparent(true);
  // The starting left edge is (260 - 24) / 2 = 118; Panel_MainResize centres the grip again after
  // each change of width.
  Button_Sizer = PlacePaneChild<ThxImageButton>(this, Panel_SizerBar, u"Button_Sizer", (kWidth - 24) / 2, 0, 24, 10);
  Button_Sizer->Pictures().Normal().SetImageCollectionName(u"svg_light");
  Button_Sizer->Pictures().Normal().SetImageName(u"sizer_grip");

  // Aligned at the bottom once it has its height and stands above the grip:
  // the alignment orders the bottom rows by where they end, and the entries
  // grown to their height after aligning ended below the grip, which then
  // stood between the templates and the entries.
  Panel_MenuItems = MakePaneChild<ThxPanel>(this, Panel_Main, alNone, kWidth, u"Panel_MenuItems");
  Panel_MenuItems->SetBevelOuter(bvNone);
  // The two entries of 26 take 52 of these 56.
  Panel_MenuItems->SetHeight(56);
  Panel_MenuItems->SetTop(Panel_SizerBar->Top() - Panel_MenuItems->Height());
  Panel_MenuItems->SetAlign(alBottom);
  Button_CreateEditMessage = MakePaneChild<ThxButton>(this, Panel_MenuItems, alTop, kWidth, u"Button_CreateEditMessage");
  Button_CreateEditMessage->SetHeight(26);
  Button_CreateEditMessage->SetStyle(bsSelectionFlat);
  Button_CreateEditMessage->SetTransparent(true);
  Button_CreateEditMessage->SetCaption(u"Create/Edit alert template...");
  Button_CreateEditMessage->OnClick = [this](ThxComponent*) { Button_CreateEditMessageClick(); };
  Button_AddSimpleMessage = MakePaneChild<ThxButton>(this, Panel_MenuItems, alTop, kWidth, u"Button_AddSimpleMessage");
  Button_AddSimpleMessage->SetHeight(26);
  Button_AddSimpleMessage->SetStyle(bsSelectionFlat);
  Button_AddSimpleMessage->SetTransparent(true);
  Button_AddSimpleMessage->SetCaption(u"Add simple message alert...");
  Button_AddSimpleMessage->OnClick = [this](ThxComponent*) { Button_AddSimpleMessageClick(); };

  Panel_Top = MakePaneChild<ThxPanel>(this, Panel_Main, alClient, kWidth, u"Panel_Top");
  Panel_Top->SetBevelOuter(bvNone);
  ScrollBox = MakePaneChild<ThxScrollBox>(this, Panel_Top, alClient, kWidth, u"ScrollBox");

  FMsgHandle = ThxMsgHandler::CreateMsgHandle([this](const IhxMsgHandleMsgPtr& Msg) { HandleMsg(Msg); });
}

// The queued reload goes first because its lambda holds this frame. The entries are deleted here,
// under the paint lock, while the scroll box that Items reads still exists.
TFrame_PopupMessageSelector::~TFrame_PopupMessageSelector() {
  platform::RemoveQueuedProcs(this);
  if (FMsgHandle) FMsgHandle->Disconnect();
  ThxMsgHandler::RemoveHandle(FMsgHandle);
  if (FDB) FDB->RemoveAllMonitors();
  FDB.reset();
  FPaintLock.Lock();
  ClearList();
  FPaintLock.Reset();
}

// Setting the same type again is not a no-op: it opens a new connection and reloads. The folder is
// read on each call, so a later SetOptionsPath takes effect with the next SetAlertType.
void TFrame_PopupMessageSelector::SetAlertType(ThxAlertType Value) {
  FAlertType = Value;
  if (FDB) FDB->RemoveAllMonitors();
  const std::string folder = FOptionsPath.empty() ? FileMgr().SharedDataOptionsProfileDataPath() : FOptionsPath;
  FDB = std::make_unique<ThxSQLDB>(WithDelimiter(folder) + "Alerts.db", u"");
  LoadTemplates();
}

// The rows are found in the scroll box itself; no second list has to be kept in step with it.
std::vector<TFrame_PopupMessageSelectorItem*> TFrame_PopupMessageSelector::Items() const {
  return PaneRowsByTop<TFrame_PopupMessageSelectorItem>(*ScrollBox);
}

void TFrame_PopupMessageSelector::ClearList() {
  // Items returns a vector of its own, so deleting an entry does not disturb the loop.
  for (TFrame_PopupMessageSelectorItem* item : Items()) delete item;
}

void TFrame_PopupMessageSelector::LoadTemplates() {
  if (!FDB) return;
  FPaintLock.Lock();
  ClearList();
  std::unique_ptr<ThxDataSet> rows;
  const int64_t key = static_cast<int64_t>(FAlertType);
  // Read only: the rows and their revision of one moment.
  try {
    // If a save came between reading the rows and reading the revision, the newer revision would
    // be kept with the older rows, and HandleMsg would then drop the notice as already listed.
    FDB->BeginTransactionImmediate();
    try {
      rows = ThxAlert::GetAlertTemplatesFromDB(*FDB, FAlertType);
      FLastRevision = FDB->GetRevision(kAlertTable, key);
      FDB->AddRevisionMonitor(kAlertTable, FMsgHandle, key, FLastRevision, 0);
    } catch (...) {
      // The transaction is closed on failure too; the rethrown error then ends in the outer
      // handler, which drops the rows.
      FDB->Rollback();
      throw;
    }
    FDB->Rollback();
  } catch (const std::exception&) {
    // Unreadable now (locked, damaged): the list stays empty.
    rows.reset();
  }
  // Each new entry becomes the anchor of the next. FIndex is not reset by a reload: after a first
  // load of three entries the next load starts at 4, so entry names do not repeat.
  ThxControl* after = nullptr;
  if (rows)
    for (bool more = rows->First(); more; more = rows->Next())
      after = new TFrame_PopupMessageSelectorItem(
          this, ScrollBox, after, [this](ThxComponent*, int64_t RowID) { TemplateClick(RowID); },
          rows->FieldByName(u"rowid")->AsInt64(), rows->FieldByName(u"name")->AsString(), ++FIndex);
  FPaintLock.Unlock();
}

// A notice with the revision already listed is dropped: with FLastRevision 7, a notice of 7 does
// nothing and one of 8 reloads.
void TFrame_PopupMessageSelector::HandleMsg(const IhxMsgHandleMsgPtr& Msg) {
  if (Msg->GetMsg() != WM_SQL_REVISION_CHANGED || static_cast<int32_t>(Msg->GetlParam()) == FLastRevision) return;
  // The value dialog of a template being sent runs a nested loop inside
  // that template's click: its entry must outlive the click.
  if (FSending)
    FReloadPending = true;
  else
    LoadTemplates();
}

// The result is reset first, so a drop-down dismissed without a choice answers kPopupNothing. With
// the heights set in the constructor the minimum height is 56 + 10 + 2 * 26 = 118, which keeps
// room for two entries above the menu.
int TFrame_PopupMessageSelector::Popup(ThxWinControl* AParent, ThxControl* AButton) {
  FPopupResult = kPopupNothing;
  const int width = Panel_Main->Width();
  Panel_Main->Constraints().SetMinWidth(width);
  Panel_Main->Constraints().SetMaxWidth(width);
  Panel_Main->Constraints().SetMinHeight(Panel_MenuItems->Height() + Button_SizerBar->Height() +
                                         2 * Button_AddSimpleMessage->Height());
  PopupFrame(AParent, this, AButton, false, true);
  return FPopupResult;
}

// The result must be stored before CloseUp, because Popup reads it as soon as PopupFrame returns.
void TFrame_PopupMessageSelector::Close(int Result) {
  FPopupResult = Result;
  CloseUp();
}

void TFrame_PopupMessageSelector::Button_AddSimpleMessageClick() { Close(kPopupAddSimpleMessage); }

void TFrame_PopupMessageSelector::Button_CreateEditMessageClick() { Close(kPopupCreateEditMessage); }

void TFrame_PopupMessageSelector::TemplateClick(int64_t RowID) {
  FSending = true;
  if (FDB) SendAlertTemplate(*FDB, RowID, FAlertType);
  FSending = false;
  if (FReloadPending) {
    FReloadPending = false;
    // Queued, not called: the clicked entry is still on the call stack, and LoadTemplates would
    // delete it there. Passing this as the key lets the destructor withdraw the call.
    platform::QueueProc([this] { LoadTemplates(); }, this);
  }
  Close(kPopupTemplateSent);
}

// With a bar 300 wide and a grip 24 wide the left edge becomes 138.
void TFrame_PopupMessageSelector::Panel_MainResize() {
  if (Button_Sizer && Panel_SizerBar)
    Button_Sizer->SetLeft((Panel_SizerBar->ClientWidth() - Button_Sizer->Width()) / 2);
}

}  // namespace zv
