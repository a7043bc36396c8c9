// The question asked before an item leaves a collection: a message box with
// a check box "Permanently delete from Library" below the message, shown
// only when the caller allows deleting. The check box state goes in and
// comes back in WantsDelete, also when the user cancels. Main thread only.
#pragma once

#include <string>

#include "HXform.MessageDlg.VCL.h"

namespace zv {

class ThxCheckBox;

class TForm_CollectionItemRemoveDlg : public TForm_MessageDlg {
 public:
  explicit TForm_CollectionItemRemoveDlg(ThxComponent* AOwner);

  bool WantsDelete() const;
  void SetWantsDelete(bool Value);
  bool ConfirmDelete() const;
  void SetConfirmDelete(bool Value);

  // The buttons of the set on the right in the dialog's own order, the
  // title of the type.
  static TModalResult hxCollectionItemRemoveDlg(const std::u16string& Msg, TMsgDlgType AType,
                                                TMsgDlgButtons AButtons, int32_t HelpCtx, bool ConfirmDelete,
                                                bool& WantsDelete, TModalResult DefaultButton);
  static TModalResult hxCollectionItemRemoveDlgEx(const std::u16string& Title, const std::u16string& Msg,
                                                  TMsgDlgType AType, const ThxDlgButtons& LeftButtons,
                                                  const ThxDlgButtons& RightButtons, int32_t HelpCtx,
                                                  bool ConfirmDelete, bool& WantsDelete, TModalResult DefaultBtn);

  ThxPanel* Panel_WantsDelete;
  ThxCheckBox* CheckBox_WantsDelete;
};

TModalResult CollectionItemRemoveDlg(const std::u16string& Msg, TMsgDlgType AType, TMsgDlgButtons AButtons,
                                     TModalResult DefaultButton, bool& WantsDelete, bool ConfirmDelete,
                                     int32_t HelpCtx = 0);

// Seen by hxCollectionItemRemoveDlgEx right before the form runs modally.
void SetCollectionItemRemoveDlgShowHook(std::function<void(TForm_CollectionItemRemoveDlg&)> Hook);

}  // namespace zv
