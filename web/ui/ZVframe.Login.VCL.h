// The fields, buttons and account-service steps of the store login dialog
// (TForm_Login holds it). Three modes (ThxLoginMode): lmBuy, the full login
// without a known user (e-mail and password, then one of the user's
// organisations or a new one, completed with "Buy"); lmBuyVerify, the
// account login of the known user before a purchase ("Buy"); lmStoreVerify,
// the same for the store and account pages ("Login"). After the dialog the
// caller reads LoginHash (the user id) and SecureHash (the account id).
//
// Guarantees:
// - Every failure keeps the dialog open: empty fields show "FIELD
//   REQUIRED!", a refused login "INVALID LOGIN!", a user outside the fixed
//   organisation "INVALID LOGIN FOR THIS ORGANIZATION!", an unknown address
//   for a reset "INVALID ACCOUNT!"; a transfer failure shows its text in a
//   warning box. Buttons are enabled again whatever happens.
// - A verify mode closes with OK only when an account id came back.
// - The password is never stored anywhere but the edit (and, while "Forgot
//   Password" is ticked, the frame's put-aside copy).
//
// The store pages the frame opens (new organisation, new user) run through
// the login store popup (ZVform.Login.VCL's RunLoginStorePopup).
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "HX.Controls.h"
#include "HX.MessageDlg.h"
#include "ZV.AccountSession.h"

namespace zv {

class ThxButton;
class ThxCheckBox;
class ThxComboBox;
class ThxEdit;
class ThxLabel;
class ThxPanel;

struct ThxLoginGUIDItem {
  std::u16string LoginHash;
  std::u16string SecureHash;
  bool IsActivated = false;
};

class TFrame_Login : public ThxWinControl {
 public:
  explicit TFrame_Login(ThxComponent* AOwner);
  ~TFrame_Login() override;

  ThxLoginMode Mode() const { return FMode; }
  void SetMode(ThxLoginMode Value);
  const std::u16string& LoginHash() const { return FLoginHash; }
  const std::u16string& SecureHash() const { return FSecureHash; }
  const std::u16string& LoginEmail() const { return FLoginEmail; }

  // The steps the buttons run (public for the dialog's drivers).
  void ResetLogin();
  void LoginStep();
  void CompleteOrganisation();
  void OrganisationChanged();
  void ForgotPasswordToggled();
  void CreateNewOrganisation();
  void CreateNewUser();

  ThxCheckBox* CheckBox_ForgotPassword() const { return FCheckBox_ForgotPassword; }
  ThxComboBox* ComboBox_Account() const { return FComboBox_Account; }
  ThxEdit* Edit_Email() const { return FEdit_Email; }
  ThxEdit* Edit_Password() const { return FEdit_Password; }
  ThxButton* Button_Login() const { return FButton_Login; }
  ThxButton* Button_Reset() const { return FButton_Reset; }
  ThxButton* Button_Buy() const { return FButton_Buy; }
  ThxButton* Button_Cancel() const { return FButton_Cancel; }
  ThxButton* Button_CreateOrg() const { return FButton_CreateOrg; }
  ThxButton* Button_CreateUser() const { return FButton_CreateUser; }
  ThxLabel* Label_Organization() const { return FLabel_Organization; }
  // The message labels that are visible, in their order.
  std::vector<std::u16string> VisibleMessages() const;
  const std::vector<ThxLoginGUIDItem>& UserGUIDList() const { return FUserGUIDList; }
  // Whether painting is held back (while the controls change together and
  // during an account call); the frame and its children repaint when the
  // last hold ends.
  bool PaintLocked() const { return FPaintLocks > 0; }

  // Set by the dialog: closes it with a result.
  std::function<void(TModalResult)> OnClose;

 private:
  class TPaintLock;
  ThxButton* MakeButton(const char16_t* Name, const std::u16string& Caption);
  ThxLabel* MakeMessage(const char16_t* Name, const std::u16string& Caption);
  void HideMessages();
  void ShowMessage(ThxLabel* Label);
  void SetStepButtonsEnabled(bool Value);
  void AlignButtons();
  void FocusEdit(ThxEdit* Edit, bool Select);
  bool TransferFailed(const TzvAccountReply& Reply);
  // Lists the entries; the combo index of the just-created organisation (-1).
  int ListAccounts(const std::string& Reply);

  ThxCheckBox* FCheckBox_ForgotPassword = nullptr;
  ThxComboBox* FComboBox_Account = nullptr;
  std::u16string FSavPassword;
  std::u16string FUserGUID;
  std::vector<ThxLoginGUIDItem> FUserGUIDList;
  std::u16string FLoginEmail, FLoginHash, FSecureHash, FNewOrgHash;
  ThxLoginMode FMode = lmBuy;
  bool FModeSet = false;
  int FPaintLocks = 0;

  ThxPanel* FPanel_Header = nullptr;
  ThxPanel* FPanel_Buttons = nullptr;
  ThxLabel* FLabel_Title = nullptr;
  ThxLabel* FLabel_EmailSent = nullptr;
  ThxLabel* FLabel_FieldRequired = nullptr;
  ThxLabel* FLabel_InvalidAccount = nullptr;
  ThxLabel* FLabel_InvalidLogin = nullptr;
  ThxLabel* FLabel_InvalidOrgLogin = nullptr;
  ThxLabel* FLabel_Organization = nullptr;
  ThxLabel* FLabel_Password = nullptr;
  ThxLabel* FLabel_Email = nullptr;
  ThxEdit* FEdit_Password = nullptr;
  ThxEdit* FEdit_Email = nullptr;
  ThxButton* FButton_CreateUser = nullptr;
  ThxButton* FButton_Buy = nullptr;
  ThxButton* FButton_Cancel = nullptr;
  ThxButton* FButton_CreateOrg = nullptr;
  ThxButton* FButton_Login = nullptr;
  ThxButton* FButton_Reset = nullptr;
};

}  // namespace zv
