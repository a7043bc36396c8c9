// The alert manager ("Live Alert Editor", "Foldback Alert Editor"): the
// alert templates of one output type, listed by name (ThxAlertSelector), the
// selected one previewed with its token names, added and edited in the
// alert editor, deleted after one question, and with "Use" sent to the
// outputs (SendAlertTemplate).
//
// Sending a template: the values of its text tokens are asked for (the
// alert value entry) and the finished message is queued on its output
// type's message queue, for the live output on the alternate output's queue
// as well, under one ID (the template's name and the tick count, so sending
// twice queues two messages).
//
// Guarantees:
// - The dialog follows the database: a template or token saved by another
//   connection, process or computer reaches the preview and the token store
//   through the revision monitors of ("alert", type) and ("token", type);
//   the revisions are read in a transaction that is always rolled back.
// - The token store is shared: one replaced on a token revision goes to an
//   open alert editor (and its token list), and a store a dialog still
//   holds is never freed under it.
// - A manager shown without an alert type takes atLive, so it always has
//   its database and token store.
// - The live message layer's look reaches the preview when a main window
//   with a live message theme is there (SetDefaultsFromLiveMessageTheme).
//
// Main thread only; revision changes arrive as messages on the dialog's
// message handle, which is disconnected before the dialog goes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "HX.MsgHandler.h"
#include "ZV.AlertTypes.h"
#include "ZVform.BaseTitleButtons.VCL.h"

namespace zv {

class ThxAlertEdit;
class ThxAlertSelector;
class ThxButton;
class ThxImageButton;
class ThxLabel;
class ThxPanel;
class ThxSQLBase;
class ThxSQLDB;
class ThxTokenData;
class TForm_AlertEdit;

// False when the dialog was cancelled; true at once (RTF unchanged) when
// the text uses no text token; else RTF becomes the text with the values.
bool FillAlertTags(ThxTokenData& TokenData, std::u16string& RTF);
// False when no such template or the values were cancelled: nothing sent.
bool SendAlertTemplate(ThxSQLBase& DB, int64_t RowID, ThxAlertType AlertType);

class TForm_AlertMgr : public TForm_BaseTitleButtons {
 public:
  explicit TForm_AlertMgr(ThxComponent* AOwner);
  ~TForm_AlertMgr() override;

  // The folder of "Alerts.db": the profile's shared options folder unless
  // set (before SetAlertType).
  void SetOptionsPath(const std::string& Value) { FOptionsPath = Value; }
  ThxAlertType AlertType() const;
  // Opens the database and the token pool of that type and lists its
  // templates.
  void SetAlertType(ThxAlertType Value);
  bool EnableUse() const;
  void SetEnableUse(bool Value);

  ThxSQLDB* DB() const { return FDB.get(); }
  const std::shared_ptr<ThxTokenData>& TokenData() const { return FTokenData; }
  TForm_AlertEdit* FormAlertEdit() const { return FFormAlertEdit; }
  int32_t LastRevision1() const { return FLastRevision1; }
  int32_t LastRevision2() const { return FLastRevision2; }

  void ReloadTokens();
  void ShowSelected();
  void Button_AddClick();
  void Button_EditClick();
  void Button_DeleteClick();
  void Button_UseClick();
  // The preview's look, as on showing.
  void FormShow();
  // Shows the dialog modally (atLive when no type was set).
  TModalResult Execute();

  ThxLabel* Label_FoldbackTitle;
  ThxPanel* PanelLeft;
  ThxPanel* ToolBar_Alerts;
  ThxImageButton* Button_Add;
  ThxImageButton* Button_Delete;
  ThxAlertSelector* AlertSelector;
  ThxPanel* PanelRight;
  ThxPanel* Panel_AlertInfo;
  ThxLabel* Label_NameTitle;
  ThxLabel* Label_AlertName;
  ThxLabel* Label_Message;
  ThxAlertEdit* RichEdit_Message;
  ThxPanel* PanelRightBottom;
  ThxButton* Button_Edit;
  ThxButton* Button_Use;
  ThxButton* Button_Close;

 private:
  void HandleMsg(const IhxMsgHandleMsgPtr& Msg);
  // The row the editor should open (0: a new template), then the stored
  // row selected after OK.
  void OpenAlertEditor(int64_t RowID);
  // The one selected row, else 0.
  int64_t SelectedRowID() const;
  void CloseDB();

  std::unique_ptr<ThxSQLDB> FDB;
  int32_t FLastRevision1 = 0;
  int32_t FLastRevision2 = 0;
  TForm_AlertEdit* FFormAlertEdit = nullptr;
  std::shared_ptr<ThxTokenData> FTokenData;
  IhxMsgHandlePtr FMsgHandle;
  std::string FOptionsPath;
  bool FAlertTypeSet = false;
};

// Runs on every alert manager just before it is shown modally (tests and
// the probe answer it through its controls and a queued close).
void SetAlertMgrShowHook(std::function<void(TForm_AlertMgr&)> Hook);

}  // namespace zv
