// The drop-down of the message frames' "Message Alert" button: the alert
// templates of one output type by name, each sending its template when
// clicked (SendAlertTemplate), and two menu entries, "Add simple message
// alert..." and "Create/Edit alert template...". Popup answers what was
// chosen (PopupResult).
//
// Guarantees:
// - The list follows the table: a template saved by another connection,
//   process or computer reloads it through the revision monitor of
//   ("alert", type); the revision is read with the rows in one transaction
//   that is always rolled back (the frame never writes). A change noticed
//   while a template is being sent (its value dialog runs inside the
//   entry's click) reloads after the click, never under it.
// - The frame owns its connection; its monitors and its message handle go
//   before the connection closes, so no notice reaches a freed frame.
// - Painting of the entries is held by a counted lock while they are
//   rebuilt.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "HX.MsgHandler.h"
#include "HXframe.BasePopup.VCL.h"
#include "ZV.AlertTypes.h"
#include "ZV.PaneRows.h"

namespace zv {

class ThxButton;
class ThxImageButton;
class ThxPanel;
class ThxSQLDB;
class TFrame_PopupMessageSelectorItem;

// What the drop-down closed with.
enum : int {
  kPopupNothing = 0,
  kPopupAddSimpleMessage = 1,
  kPopupCreateEditMessage = 2,
  kPopupTemplateSent = 3,
};

class TFrame_PopupMessageSelector : public TFrame_BasePopup {
 public:
  explicit TFrame_PopupMessageSelector(ThxComponent* AOwner);
  ~TFrame_PopupMessageSelector() override;

  // The folder of "Alerts.db": the profile's shared options folder unless
  // set (before SetAlertType).
  void SetOptionsPath(const std::string& Value) { FOptionsPath = Value; }
  const std::string& OptionsPath() const { return FOptionsPath; }
  ThxAlertType AlertType() const { return FAlertType; }
  // Opens the alerts database afresh and lists the type's templates.
  void SetAlertType(ThxAlertType Value);
  void LoadTemplates();
  // Shows the drop-down under AButton and answers what was chosen.
  int Popup(ThxWinControl* AParent, ThxControl* AButton);
  int PopupResult() const { return FPopupResult; }
  std::vector<TFrame_PopupMessageSelectorItem*> Items() const;
  int32_t LastRevision() const { return FLastRevision; }

  void Button_AddSimpleMessageClick();
  void Button_CreateEditMessageClick();
  void TemplateClick(int64_t RowID);

  ThxPanel* Panel_Main;
  ThxPanel* Panel_Top;
  ThxScrollBox* ScrollBox;
  ThxPanel* Panel_MenuItems;
  ThxButton* Button_AddSimpleMessage;
  ThxButton* Button_CreateEditMessage;
  ThxPanel* Panel_SizerBar;
  ThxButton* Button_SizerBar;
  ThxImageButton* Button_Sizer;

 private:
  void ClearList();
  void Close(int Result);
  void Panel_MainResize();
  void HandleMsg(const IhxMsgHandleMsgPtr& Msg);

  ThxAlertType FAlertType = ThxAlertType::atLive;
  std::unique_ptr<ThxSQLDB> FDB;
  IhxMsgHandlePtr FMsgHandle;
  int32_t FLastRevision = 0;
  ThxPanePaintLock FPaintLock{ScrollBox};
  int FIndex = 0;
  int FPopupResult = kPopupNothing;
  bool FSending = false;
  bool FReloadPending = false;
  std::string FOptionsPath;
};

}  // namespace zv
