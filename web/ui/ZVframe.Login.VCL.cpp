#include "ZVframe.Login.VCL.h"

#include <QLineEdit>

#include "HX.Cursor.h"
#include "HX.JSONUtils.h"
#include "HX.HttpGetFile.h"
#include "HX.InternetUtils.h"
#include "HX.MessageDlg.h"
#include "HX.Messages.h"
#include "HX.PropertySet.h"
#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "ZVform.Login.VCL.h"

namespace zv {

namespace {

constexpr char16_t kCreateNewOrganization[] = u"Create New Organization...";
constexpr int kButtonWidth = 110, kButtonHeight = 26, kButtonGap = 6;

bool JSONHas(const ThxJSONObject& Obj, const char* Name) { return Obj.is_object() && Obj.contains(Name); }
bool JSONIsTrue(const ThxJSONObject& Obj, const char* Name) {
  return JSONHas(Obj, Name) && Obj[Name].is_boolean() && Obj[Name].get<bool>();
}
bool JSONIsFalse(const ThxJSONObject& Obj, const char* Name) {
  return JSONHas(Obj, Name) && Obj[Name].is_boolean() && !Obj[Name].get<bool>();
}
bool JSONString(const ThxJSONObject& Obj, const char* Name, std::u16string& Value) {
  if (!JSONHas(Obj, Name) || !Obj[Name].is_string()) return false;
  Value = Utf8ToUtf16(Obj[Name].get<std::string>());
  return true;
}

std::u16string PopupValue(const ThxPropertySet& Results, const char16_t* Name) {
  return Results.GetPropertyValue(Name, ThxVariant::Text(u"")).ToString();
}

}  // namespace

TFrame_Login::TFrame_Login(ThxComponent* AOwner) : ThxWinControl(AOwner) {
  SetName(u"Frame_Login");
  SetBounds(0, 0, 500, 200);
  FPanel_Header = new ThxPanel(this);
  FPanel_Header->SetParent(this);
  FPanel_Header->SetBounds(0, 0, 500, 24);
  FLabel_Title = new ThxLabel(this);
  FLabel_Title->SetParent(FPanel_Header);
  FLabel_Title->SetCaption(u"Login");
  FLabel_Title->SetBounds(8, 4, 120, 18);
  FLabel_EmailSent = MakeMessage(u"Label_EmailSent", u"EMAIL SENT");
  FLabel_FieldRequired = MakeMessage(u"Label_FieldRequired", u"FIELD REQUIRED!");
  FLabel_InvalidAccount = MakeMessage(u"Label_InvalidAccount", u"INVALID ACCOUNT!");
  FLabel_InvalidLogin = MakeMessage(u"Label_InvalidLogin", u"INVALID LOGIN!");
  FLabel_InvalidOrgLogin = MakeMessage(u"Label_InvalidOrgLogin", u"INVALID LOGIN FOR THIS ORGANIZATION!");

  auto label = [this](const char16_t* Name, const char16_t* Caption, int Top) {
    auto* l = new ThxLabel(this);
    l->SetName(Name);
    l->SetParent(this);
    l->SetCaption(Caption);
    l->SetBounds(8, Top, 120, 18);
    return l;
  };
  auto edit = [this](const char16_t* Name, int Top) {
    auto* e = new ThxEdit(this);
    e->SetName(Name);
    e->SetParent(this);
    e->SetBounds(130, Top, 360, 22);
    return e;
  };
  FLabel_Email = label(u"Label_Email", u"Email Address", 34);
  FEdit_Email = edit(u"Edit_Email", 32);
  FLabel_Password = label(u"Label_Password", u"Password", 62);
  FEdit_Password = edit(u"Edit_Password", 60);
  FEdit_Password->EditWidget()->setEchoMode(QLineEdit::Password);
  FCheckBox_ForgotPassword = new ThxCheckBox(this);
  FCheckBox_ForgotPassword->SetName(u"CheckBox_ForgotPassword");
  FCheckBox_ForgotPassword->SetParent(this);
  FCheckBox_ForgotPassword->SetCaption(u"Forgot Password");
  FCheckBox_ForgotPassword->SetBounds(130, 86, 200, 20);
  FCheckBox_ForgotPassword->OnClick = [this](ThxComponent*) { ForgotPasswordToggled(); };
  FLabel_Organization = label(u"Label_Organization", u"Organization", 114);
  FLabel_Organization->SetEnabled(false);
  FComboBox_Account = new ThxComboBox(this);
  FComboBox_Account->SetName(u"ComboBox_Account");
  FComboBox_Account->SetParent(this);
  FComboBox_Account->SetStyle(csDropDownList);
  FComboBox_Account->SetBounds(130, 112, 360, 22);
  FComboBox_Account->SetEnabled(false);
  FComboBox_Account->OnChange = [this](ThxCustomCombo*) { OrganisationChanged(); };

  FPanel_Buttons = new ThxPanel(this);
  FPanel_Buttons->SetParent(this);
  FPanel_Buttons->SetBounds(0, 150, 500, 40);
  FPanel_Buttons->SetVisible(false);
  FButton_CreateUser = MakeButton(u"Button_CreateUser", u"Create New User...");
  FButton_CreateUser->SetVisible(false);
  FButton_CreateUser->OnClick = [this](ThxComponent*) { CreateNewUser(); };
  FButton_Buy = MakeButton(u"Button_Buy", u"Buy");
  FButton_Buy->SetVisible(false);
  FButton_Buy->SetDefault(true);
  FButton_Buy->OnClick = [this](ThxComponent*) {
    if (FMode == lmBuy)
      CompleteOrganisation();
    else
      LoginStep();
  };
  FButton_Cancel = MakeButton(u"Button_Cancel", u"Cancel");
  FButton_Cancel->SetVisible(false);
  FButton_Cancel->SetModalResult(mrCancel);
  FButton_Cancel->SetCancel(true);
  FButton_CreateOrg = MakeButton(u"Button_CreateOrg", u"Create New...");
  FButton_CreateOrg->OnClick = [this](ThxComponent*) { CreateNewOrganisation(); };
  FButton_Login = MakeButton(u"Button_Login", u"Login");
  FButton_Login->SetDefault(true);
  FButton_Login->OnClick = [this](ThxComponent*) { LoginStep(); };
  FButton_Reset = MakeButton(u"Button_Reset", u"Reset");
  FButton_Reset->SetDefault(true);
  FButton_Reset->OnClick = [this](ThxComponent*) { LoginStep(); };
  ResetLogin();
}

TFrame_Login::~TFrame_Login() = default;

ThxButton* TFrame_Login::MakeButton(const char16_t* Name, const std::u16string& Caption) {
  auto* b = new ThxButton(this);
  b->SetName(Name);
  b->SetParent(FPanel_Buttons);
  b->SetCaption(Caption);
  b->SetBounds(0, 7, kButtonWidth, kButtonHeight);
  return b;
}

ThxLabel* TFrame_Login::MakeMessage(const char16_t* Name, const std::u16string& Caption) {
  auto* l = new ThxLabel(this);
  l->SetName(Name);
  l->SetParent(FPanel_Header);
  l->SetCaption(Caption);
  l->SetBounds(200, 4, 292, 18);
    l->SetVisible(false);
  return l;
}

void TFrame_Login::SetMode(ThxLoginMode Value) {
  if (FModeSet && Value == FMode) return;
  FModeSet = true;
  FMode = Value;
  ResetLogin();
}

std::vector<std::u16string> TFrame_Login::VisibleMessages() const {
  std::vector<std::u16string> shown;
  for (ThxLabel* l : {FLabel_EmailSent, FLabel_FieldRequired, FLabel_InvalidAccount, FLabel_InvalidLogin,
                      FLabel_InvalidOrgLogin})
    if (l->Visible()) shown.push_back(l->Caption());
  return shown;
}

void TFrame_Login::HideMessages() {
  for (ThxLabel* l : {FLabel_EmailSent, FLabel_FieldRequired, FLabel_InvalidAccount, FLabel_InvalidLogin,
                      FLabel_InvalidOrgLogin})
    l->SetVisible(false);
}

void TFrame_Login::ShowMessage(ThxLabel* Label) { Label->SetVisible(true); }

void TFrame_Login::FocusEdit(ThxEdit* Edit, bool Select) {
  if (Edit->CanFocus()) Edit->SetFocus();
  if (Select) Edit->SelectAll();
}

void TFrame_Login::AlignButtons() {
  // Right-aligned in a row: the visible ones from the right edge inwards.
  int right = FPanel_Buttons->Width() - 8;
  for (ThxButton* b : {FButton_Cancel, FButton_Reset, FButton_Login, FButton_Buy, FButton_CreateOrg}) {
    if (!b->Visible()) continue;
    b->SetBounds(right - kButtonWidth, 7, kButtonWidth, kButtonHeight);
    right -= kButtonWidth + kButtonGap;
  }
  FButton_CreateUser->SetBounds(8, 7, kButtonWidth + 20, kButtonHeight);
}

// Holds painting for a scope; nested holds release at the outermost.
class TFrame_Login::TPaintLock {
 public:
  explicit TPaintLock(TFrame_Login& Frame) : FFrame(Frame) {
    if (FFrame.FPaintLocks++ == 0 && FFrame.HandleAllocated()) FFrame.Perform(WM_SETREDRAW, 0);
  }
  ~TPaintLock() {
    if (--FFrame.FPaintLocks == 0 && FFrame.HandleAllocated()) {
      FFrame.Perform(WM_SETREDRAW, 1);
      FFrame.Repaint();
    }
  }
  TPaintLock(const TPaintLock&) = delete;
  TPaintLock& operator=(const TPaintLock&) = delete;

 private:
  TFrame_Login& FFrame;
};

void TFrame_Login::ResetLogin() {
  const TPaintLock lock(*this);
  FEdit_Email->SetEnabled(true);
  FEdit_Password->SetEnabled(true);
  FButton_Login->SetVisible(FMode != lmBuyVerify);
  FButton_Reset->SetVisible(false);
  FButton_Buy->SetVisible(FMode == lmBuyVerify);
  FButton_Cancel->SetVisible(true);
  FPanel_Buttons->SetVisible(true);
  FButton_CreateOrg->SetVisible(false);
  FButton_CreateUser->SetVisible(FMode == lmBuy);
  FCheckBox_ForgotPassword->SetEnabled(true);
  FCheckBox_ForgotPassword->SetVisible(true);

  const bool verify = FMode != lmBuy;
  FLabel_Organization->SetEnabled(verify);
  FComboBox_Account->SetEnabled(verify);
  FComboBox_Account->Clear();
  if (verify) {
    FComboBox_Account->Items().Add(AccountSession().OrganisationName());
    FComboBox_Account->SetItemIndex(0);
  } else {
    FComboBox_Account->SetTextNoChange(u"");
  }
  if (FEdit_Email->CanFocus() && Visible()) FocusEdit(FEdit_Email, true);
  AlignButtons();
}

void TFrame_Login::SetStepButtonsEnabled(bool Value) {
  for (ThxButton* b : {FButton_Buy, FButton_Login, FButton_Reset, FButton_Cancel}) b->SetEnabled(Value);
}

bool TFrame_Login::TransferFailed(const TzvAccountReply& Reply) {
  if (Reply.Ok()) return false;
  ThxMessageDlg::hxMessageDlg(Utf8ToUtf16(ThxHttpGetFile::ErorrNoToStr(Reply.ErrorNo)), mtWarning, {mbOK}, 0, mrOk);
  return true;
}

void TFrame_Login::LoginStep() {
  HideMessages();
  if (FMode == lmBuy) FComboBox_Account->Clear();
  FUserGUIDList.clear();

  const bool forgot = FCheckBox_ForgotPassword->Checked();
  const std::u16string email = FEdit_Email->Text(), password = FEdit_Password->Text();
  if (Trim(email).empty() || (!forgot && Trim(password).empty())) {
    ShowMessage(FLabel_FieldRequired);
    FocusEdit(Trim(email).empty() ? FEdit_Email : FEdit_Password, false);
    return;
  }

  SetStepButtonsEnabled(false);
  struct TRestore {
    TFrame_Login* Frame;
    ~TRestore() { Frame->SetStepButtonsEnabled(true); }
  } restore{this};
  const TPaintLock lock(*this);
  const ThxScopedHourGlass hourglass;

  if (forgot) {
    const TzvAccountReply reply = AccountResetPassword(email);
    if (TransferFailed(reply)) return;
    if (IsResetPasswordSuccess(reply.Body)) {
      FCheckBox_ForgotPassword->SetChecked(false);
      FEdit_Password->SetText(u"");
      FocusEdit(FEdit_Password, false);
      ShowMessage(FLabel_EmailSent);
    } else {
      FocusEdit(FEdit_Email, false);
      ShowMessage(FLabel_InvalidAccount);
    }
    return;
  }

  const std::u16string user_id = AccountSession().LoginHash();
  const TzvAccountReply reply =
      FMode == lmBuy ? AccountLogin(email, password) : AccountLoginAndAuthenticate(email, password, user_id);
  if (TransferFailed(reply)) return;
  FLoginEmail = Trim(email);
  const ThxJSONObject answer = ThxJSONObject::parse(reply.Body, nullptr, false);
  if (!answer.is_object() || !JSONHas(answer, "Error") || JSONIsTrue(answer, "Error")) {
    ShowMessage(FLabel_InvalidLogin);
    if (FEdit_Password->Focused())
      FEdit_Password->SelectAll();
    else
      FocusEdit(FEdit_Email, true);
    FNewOrgHash.clear();
    return;
  }

  if (FMode != lmBuy) {
    FSecureHash.clear();
    FLoginHash = user_id;
    std::u16string account;
    if (JSONString(answer, "AccountGuid", account)) {
      FSecureHash = account;
      FUserGUIDList.push_back({user_id, account, JSONIsTrue(answer, "IsActivated")});
    }
    FNewOrgHash.clear();
    if (!FSecureHash.empty()) {
      if (OnClose) OnClose(mrOk);
    } else {
      ShowMessage(FLabel_InvalidOrgLogin);
    }
    return;
  }

  std::u16string user_guid;
  int remembered = -1;
  if (JSONString(answer, "UserGuid", user_guid)) {
    FUserGUID = user_guid;
    const TzvAccountReply accounts = AccountGetAccounts(user_guid);
    if (TransferFailed(accounts)) {
      FNewOrgHash.clear();
      return;
    }
    remembered = ListAccounts(accounts.Body);
  }
  FNewOrgHash.clear();
  FComboBox_Account->Items().Add(kCreateNewOrganization);
  FUserGUIDList.push_back({});
  FComboBox_Account->SetItemIndex(remembered < 0 ? 0 : remembered);
  FEdit_Email->SetEnabled(false);
  FEdit_Password->SetEnabled(false);
  FCheckBox_ForgotPassword->SetEnabled(false);
  FLabel_Organization->SetEnabled(true);
  FComboBox_Account->SetEnabled(true);
  FButton_Cancel->SetVisible(true);
  FButton_Login->SetVisible(false);
  FButton_Reset->SetVisible(false);
  FButton_CreateUser->SetVisible(false);
  OrganisationChanged();
  AlignButtons();
}

int TFrame_Login::ListAccounts(const std::string& Reply) {
  const ThxJSONObject list = ThxJSONObject::parse(Reply, nullptr, false);
  if (!list.is_array()) return -1;
  int remembered = -1;
  for (const ThxJSONObject& entry : list) {
    std::u16string user, account, name;
    if (!JSONString(entry, "iGuid", user) || !JSONString(entry, "AccountGuid", account) ||
        !JSONString(entry, "Name", name) || !JSONIsFalse(entry, "Error") || !JSONHas(entry, "IsActivated"))
      continue;
    if (!FNewOrgHash.empty() && account == FNewOrgHash) remembered = FComboBox_Account->Items().Count();
    FComboBox_Account->Items().Add(name);
    FUserGUIDList.push_back({user, account, JSONIsTrue(entry, "IsActivated")});
  }
  return remembered;
}

void TFrame_Login::OrganisationChanged() {
  const int last = FComboBox_Account->Items().Count() - 1;
  const bool create = FMode == lmBuy && FComboBox_Account->ItemIndex() == last && last >= 0;
  FButton_Buy->SetVisible(!create && (FMode == lmBuy || FMode == lmBuyVerify));
  FButton_CreateOrg->SetVisible(create);
  AlignButtons();
}

void TFrame_Login::CompleteOrganisation() {
  const int index = FComboBox_Account->ItemIndex();
  if (index < 0 || index >= static_cast<int>(FUserGUIDList.size())) return;
  const ThxLoginGUIDItem& item = FUserGUIDList[static_cast<size_t>(index)];
  if (item.LoginHash.empty()) return;  // "Create New Organization..." is no organisation
  FLoginEmail = Trim(FEdit_Email->Text());
  FLoginHash = item.LoginHash;
  FSecureHash = item.SecureHash;
  AccountSession().SetUserLogin(FLoginEmail, FLoginHash, FComboBox_Account->Items().Strings()[static_cast<size_t>(index)]);
  if (OnClose) OnClose(mrOk);
}

void TFrame_Login::ForgotPasswordToggled() {
  const TPaintLock lock(*this);
  const bool ticked = FCheckBox_ForgotPassword->Checked();
  FLabel_Password->SetEnabled(!ticked);
  FEdit_Password->SetEnabled(!ticked);
  const bool has_entries = FComboBox_Account->Items().Count() > 0;
  FLabel_Organization->SetEnabled(!ticked && has_entries);
  FComboBox_Account->SetEnabled(!ticked && has_entries);
  if (!ticked) {
    FEdit_Password->SetText(FSavPassword);
    FSavPassword.clear();
  } else {
    FSavPassword = FEdit_Password->Text();
    FocusEdit(FEdit_Email, false);
    FEdit_Password->SetText(u"");
    if (FMode != lmBuyVerify) FComboBox_Account->SetItemIndex(-1);
  }
  const bool password = FEdit_Password->Enabled();
  FButton_Login->SetVisible(password && FMode != lmBuyVerify);
  FButton_Reset->SetVisible(!password);
  FButton_Buy->SetVisible(password && FMode == lmBuyVerify);
  FButton_CreateUser->SetEnabled(password);
  AlignButtons();
  HideMessages();
}

void TFrame_Login::CreateNewOrganisation() {
  ThxPropertySet results;
  const TModalResult result =
      RunLoginStorePopup(this, u"Create New Organization",
                         u"simplestore/addorganization?userguid=" + URLEncode(FUserGUID), results);
  if (result != mrOk) return;
  FNewOrgHash = PopupValue(results, u"accountGuid");
  LoginStep();
}

void TFrame_Login::CreateNewUser() {
  ThxPropertySet results;
  if (RunLoginStorePopup(this, u"Create New User Account", u"account/create", results) != mrOk) return;
  FEdit_Email->SetText(PopupValue(results, u"username"));
  FEdit_Password->SetText(PopupValue(results, u"password"));
  LoginStep();
}

}  // namespace zv
