/*
 * Shows the tokens of a shared store as tags in a read-only editor and changes them on request.
 * The token's UID ties together its tag, its store item and its database row. Init supplies the
 * database, the type and the store, and has to run before the list is of use. Add and Edit both
 * end in EditToken, which updates the list, then the database, then the store. Lookups that follow
 * a pointer into the store hold its lock.
 */
#include "ZVframe.PopupTokens.VCL.h"

#include "HX.GUID.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "Platform.VirtualKeys.h"
#include "ZV.PaneRows.h"
#include "ZV.TokenData.h"
#include "ZVctrl.AlertEdit.VCL.h"
#include "ZVform.TokenEdit.VCL.h"

namespace zv {

namespace {

constexpr int kWidth = 220;
constexpr int kHeight = 260;

}  // namespace

TFrame_PopupTokens::TFrame_PopupTokens(ThxComponent* AOwner) : TFrame_BasePopup(AOwner) {
  SetName(u"Frame_PopupTokens");
  SetBounds(0, 0, kWidth, kHeight);
  Panel_Main = MakePaneChild<ThxPanel>(this, this, alClient, kWidth, u"Panel_Main");
  Panel_Main->SetBevelOuter(bvNone);
  SetPopupPanel(Panel_Main);
  Panel_Buttons = MakePaneChild<ThxPanel>(this, Panel_Main, alBottom, kWidth, u"Panel_Buttons");
  Panel_Buttons->SetBevelOuter(bvNone);
  Panel_Buttons->SetHeight(34);
  Button_Add = MakePaneChild<ThxButton>(this, Panel_Buttons, alRight, 70, u"Button_Add");
  Button_Add->SetCaption(u"Add");
  Button_Add->OnClick = [this](ThxComponent*) { Button_AddClick(); };
  Button_Edit = MakePaneChild<ThxButton>(this, Panel_Buttons, alRight, 70, u"Button_Edit");
  Button_Edit->SetCaption(u"Edit");
  Button_Edit->OnClick = [this](ThxComponent*) { Button_EditClick(); };
  Panel_Tokens = MakePaneChild<ThxPanel>(this, Panel_Main, alClient, kWidth, u"Panel_Tokens");
  Panel_Tokens->SetBevelOuter(bvNone);
  AlertEdit_Tokens = MakePaneChild<ThxAlertEdit>(this, Panel_Tokens, alClient, kWidth, u"AlertEdit_Tokens");
  AlertEdit_Tokens->SetAlertEditDisplayStyle(ThxAlertEditDisplayStyle::aedsRichMinimal);
  AlertEdit_Tokens->SetSelectorMode(true);
  AlertEdit_Tokens->SetReadOnly(true);
  // The selection follows the caret, so this event is where the Edit button is switched on and
  // off.
  AlertEdit_Tokens->OnCaretUpdated = [this](ThxComponent*) { UpdateButtons(); };
  // A drag closes the popup without raising FWantSelected, so the dragged token is not also
  // reported as chosen.
  AlertEdit_Tokens->OnStartDrag = [this](ThxComponent*) { CloseUp(); };
  AlertEdit_Tokens->OnMouseDown = [this](ThxControl*, TMouseButton Button, TShiftState Shift, int, int) {
    if (Button == mbLeft && (Shift & platform::ssDouble)) ChooseSelected();
  };
  AlertEdit_Tokens->OnKeyDown = [this](ThxWinControl*, uint16_t& Key, TShiftState) {
    if (Key != platform::VK_DELETE) return;
    DeleteSelected();
    // A zero key counts as handled, which keeps the editor from acting on Delete as well.
    Key = 0;
  };
  UpdateButtons();
}

TFrame_PopupTokens::~TFrame_PopupTokens() = default;

void TFrame_PopupTokens::Init(ThxSQLBase* DB, ThxAlertType AlertType, std::shared_ptr<ThxTokenData> TokenData,
                              int64_t PresentationID) {
  // The popup keeps the width it was made with however its contents grow.
  Panel_Main->Constraints().SetMinWidth(Panel_Main->Width());
  Panel_Main->Constraints().SetMaxWidth(Panel_Main->Width());
  // The list's editing needs its window (and so its layout).
  AlertEdit_Tokens->HandleNeeded();
  // Only the pointer is kept, so the database must stay alive for as long as the popup may edit or
  // delete tokens.
  FDB = DB;
  FAlertType = AlertType;
  FPresentationID = PresentationID;
  SetTokenData(std::move(TokenData));
}

void TFrame_PopupTokens::SetTokenData(std::shared_ptr<ThxTokenData> Value) {
  // Copied before Clear, which takes the selection with it; SelectTag looks for the same UID once
  // the new tags are in.
  const std::u16string selected = AlertEdit_Tokens->SelectedUID();
  FTokenData = std::move(Value);
  AlertEdit_Tokens->Clear();
  if (FTokenData) {
    ThxTokenData::ThxTokenMap& tokens = FTokenData->LockData();
    for (const auto& [uid, token] : tokens) AlertEdit_Tokens->InsertTag(token->Name, uid);
    FTokenData->UnLockData();
  }
  AlertEdit_Tokens->SelectTag(selected);
  UpdateButtons();
}

// The name is copied while the lock is held, because the item belongs to the store. The answer is
// empty without a store or when the selected UID is not in it.
std::u16string TFrame_PopupTokens::SelectedName() const {
  if (!FTokenData) return {};
  FTokenData->Lock();
  const ThxTokenItem* token = FTokenData->FindToken(AlertEdit_Tokens->SelectedUID());
  std::u16string name = token ? token->Name : std::u16string();
  FTokenData->UnLock();
  return name;
}

std::u16string TFrame_PopupTokens::SelectedUID() const { return AlertEdit_Tokens->SelectedUID(); }

void TFrame_PopupTokens::UpdateButtons() { Button_Edit->SetEnabled(AlertEdit_Tokens->SelectedIndex() >= 0); }

void TFrame_PopupTokens::ChooseSelected() {
  if (AlertEdit_Tokens->SelectedIndex() < 0) return;
  // Raised before CloseUp, so code that runs on the close already sees it.
  FWantSelected = true;
  CloseUp();
}

void TFrame_PopupTokens::DeleteSelected() {
  // The UID is taken first, since removing the tag changes the selection. The store item goes last
  // because DeleteFromDB still needs it.
  const std::u16string uid = AlertEdit_Tokens->SelectedUID();
  if (uid.empty() || !FTokenData) return;
  AlertEdit_Tokens->DeleteTag(uid);
  if (FDB && FPresentationID == 0) {
    FTokenData->Lock();
    if (const ThxTokenItem* token = FTokenData->FindToken(uid)) FTokenData->DeleteFromDB(*FDB, *token);
    FTokenData->UnLock();
  }
  FTokenData->DeleteItem(uid);
  UpdateButtons();
}

void TFrame_PopupTokens::Button_AddClick() {
  ThxTokenItem token;
  // The fresh UID is what makes EditToken insert a new tag instead of updating one.
  token.UID = GetGlobalGUID().GetSeqUID();
  token.TokenType = ttText;
  token.AlertType = FAlertType;
  EditToken(token);
}

void TFrame_PopupTokens::Button_EditClick() {
  if (!FTokenData) return;
  ThxTokenItem token;
  FTokenData->Lock();
  const ThxTokenItem* selected = FTokenData->FindToken(AlertEdit_Tokens->SelectedUID());
  if (selected) {
    token.Assign(*selected, true);
    // The copy keeps the UID, so EditToken finds the existing token and replaces it.
    token.UID = selected->UID;
    token.StartingPoint = selected->StartingPoint;
  }
  FTokenData->UnLock();
  // The lock is released before the editor opens, as the dialog may stay open for long. From here
  // on the pointer is only tested for null, never followed.
  if (selected) EditToken(token);
}

void TFrame_PopupTokens::EditToken(ThxTokenItem& Token) {
  // The editor works on a copy: the store may be replaced while it runs,
  // and the answer goes to the store shown when it closes.
  TForm_TokenEdit editor(nullptr);
  editor.Init(Token, false);
  // Cancelling leaves list, database and store untouched. The store is tested after the dialog
  // because it may have been replaced by null meanwhile.
  if (editor.Execute() != mrOk || !FTokenData) return;
  // Asked before AddUpdate, after which the answer would always be yes. A token that was deleted
  // while its editor was open is inserted again.
  if (FTokenData->ValueExists(Token.UID))
    AlertEdit_Tokens->UpdateTag(Token.Name, Token.UID);
  else
    AlertEdit_Tokens->InsertTag(Token.Name, Token.UID);
  AlertEdit_Tokens->SelectTag(Token.UID);
  if (FDB && FPresentationID == 0) ThxTokenData::AddUpdateTokenItemToDB(*FDB, Token);
  FTokenData->AddUpdate(Token);
  UpdateButtons();
}

}  // namespace zv
