/*
 * Obtains a store login for the rest of the program and runs the purchase page that depends on it.
 * A request first asks AccountSession() whether a login is needed; if so RunDialog shows the form
 * modally, reads the ids from its frame and lets the caller write them to the session. The queued
 * variants run the same steps later from the thread queue and report to a weakly held handler.
 * RegisterStoreAccountCloudSteps hands these operations to the cloud browsers as callbacks, so it
 * has to run before a browser relies on them. The popup and the logout hook are replaceable
 * functions kept in process-wide statics.
 */
#include "ZVform.Login.VCL.h"

#include <QString>
#include <QWidget>
#include <mutex>

#include "HX.InternetUtils.h"
#include "HX.PropertySet.h"
#include "HX.Strings.h"
#include "HX.Thread.h"
#include "HX.WebBrowser.Cloud.Controller.h"
#include "HX.WebBrowser.Cloud.Shared.h"
#include "HXctrl.ImagePanel.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "ZVctrl.WebBrowser.Cloud.VCL.h"
#include "ZVform.WebBrowserPopup.VCL.h"
#include "ZVframe.Login.VCL.h"
#include "ZV.CloudHelper.h"
#include "ZV.FileMgr.h"
#include "ZV.Main.Import.h"

namespace zv {

namespace {

constexpr int kPopupWidth = 480, kPopupHeight = 600;

// Not owned. RunDialog sets it around the modal loop and puts the previous value back, so a login
// dialog opened on top of another leaves the outer one reported again when it ends.
TForm_Login* GShowing = nullptr;

// The static lives inside the function so that it exists at its first use, even when a
// registration comes from another static initializer. An empty function means the browser popup is
// used.
TzvLoginStorePopup& StorePopup() {
  static TzvLoginStorePopup popup;
  return popup;
}

std::function<void()>& AccountChangedHook() {
  static std::function<void()> hook;
  return hook;
}

// The properties are copied out while the popup still exists, since it is freed on return. This
// happens for every modal result, so Results is also filled after a cancel.
TModalResult BrowserPopup(ThxComponent* Owner, const std::u16string& Caption, const std::u16string& PathAndQuery,
                          ThxPropertySet& Results) {
  auto popup = std::make_unique<TForm_WebBrowserPopup>(Owner);
  popup->Widget()->setWindowTitle(QString::fromStdU16String(Caption));
  popup->SetClientSize(kPopupWidth, kPopupHeight);
  popup->WebNavigate(CloudEndpoints().StoreBaseURL + PathAndQuery);
  const TModalResult result = popup->hxShowModal();
  Results.Assign(&popup->PropertySet());
  return result;
}

std::u16string Decimal(int64_t Value) { return Utf8ToUtf16(std::to_string(Value)); }

}  // namespace

void RegisterLoginStorePopup(TzvLoginStorePopup Popup) { StorePopup() = std::move(Popup); }

TModalResult RunLoginStorePopup(ThxComponent* Owner, const std::u16string& Caption,
                                const std::u16string& PathAndQuery, ThxPropertySet& Results) {
  // A copy is called, not the registered function itself: a registration made while the popup is
  // open would otherwise destroy the function that is still running.
  const TzvLoginStorePopup popup = StorePopup();
  return popup ? popup(Owner, Caption, PathAndQuery, Results) : BrowserPopup(Owner, Caption, PathAndQuery, Results);
}

void RegisterStoreAccountChanged(std::function<void()> Hook) { AccountChangedHook() = std::move(Hook); }

void RegisterStoreAccountCloudSteps() {
  TzvCloudStoreSteps steps;
  steps.SessionUserID = [] { return AccountSession().LoginHash(); };
  steps.SessionAccountID = [] { return AccountSession().SecureLoginHash(); };
  steps.SetSessionLogin = [](const std::u16string& Email, const std::u16string& UserID) {
    AccountSession().SetPageLogin(Email, UserID);
  };
  // The browser's step answers whether it may go on; the form's whether it queued a dialog.
  steps.LoginStoreAsyncIfNeeded = [](TzvWebBrowserCloud* Browser, bool Secure,
                                     std::weak_ptr<IhxLoginFormAsyncResultHandler> Handler,
                                     const std::u16string& ResumeURL) {
    return !TForm_Login::LoginStore_AsyncIfNeeded(Browser, Secure, std::move(Handler), ResumeURL);
  };
  steps.BuyItemAsync = [](TzvWebBrowserCloud* Browser, int64_t DetailID, bool IsBit,
                          std::weak_ptr<IhxLoginFormAsyncResultHandler> Handler, const std::u16string& ResumeURL) {
    TForm_Login::BuyItem_Async(Browser, DetailID, IsBit, std::move(Handler), ResumeURL);
  };
  // Both run inside a page's navigation or message: a database error (or a
  // missing registration) is logged and the page told that nothing came in.
  steps.AddDownloadItem = [](int64_t DetailID, const std::u16string& FileFormat) -> int64_t {
    try {
      return ThxCloudHelper::AddDownloadItem(FileMgr(), u"", DetailID, FileFormat);
    } catch (const std::exception& E) {
      LogCloud(u"Store download failed: " + Utf8ToUtf16(E.what()));
      return 0;
    }
  };
  steps.ImportJSON = [](const ThxJSONObject& Msg) -> int64_t {
    try {
      return TzvMainImport::ImportJSON(Msg);
    } catch (const std::exception& E) {
      LogCloud(u"Import failed: " + Utf8ToUtf16(E.what()));
      return 0;
    }
  };
  RegisterCloudStoreSteps(std::move(steps));
}

// ---- The dialog ----------------------------------------------------------------------

TForm_Login::TForm_Login(ThxComponent* AOwner) : ThxForm(AOwner) {
  SetName(u"Form_Login");
  Widget()->setWindowTitle(QStringLiteral("Zevarinthal Login"));
  SetPosition(poOwnerFormCenter);
  // The frame gets what the header leaves: 271 - 71 = 200. DoShow keeps that 200 when it changes
  // the header's height.
  SetClientSize(500, 271);
  FPanel_Header = new ThxPanel(this);
  FPanel_Header->SetParent(this);
  FPanel_Header->SetAlign(alTop);
  FPanel_Header->SetHeight(71);
  FImagePanel_Icon = new ThxImagePanel(this);
  FImagePanel_Icon->SetName(u"ImagePanel_Icon");
  FImagePanel_Icon->SetParent(FPanel_Header);
  FImagePanel_Icon->SetBounds(8, 8, 48, 48);
  FImagePanel_Icon->Pictures().Normal().SetImageCollectionName(u"svg_buttons_large");
  FLabel_Title = new ThxLabel(this);
  FLabel_Title->SetParent(FPanel_Header);
  FLabel_Title->SetBounds(64, 8, 420, 20);
  FLabel_Text = new ThxLabel(this);
  FLabel_Text->SetParent(FPanel_Header);
  FLabel_Text->SetBounds(64, 30, 420, 36);
  FFrame = new TFrame_Login(this);
  FFrame->SetParent(this);
  FFrame->SetAlign(alClient);
  // The frame decides when the login is over; its result ends the modal loop and becomes what
  // hxShowModal returns in RunDialog.
  FFrame->OnClose = [this](TModalResult Result) { SetModalResult(Result); };
}

TForm_Login::~TForm_Login() {
  // Needed when an exception leaves the modal loop, because RunDialog then never reaches its own
  // restore and Showing() would return a freed form. The comparison keeps the entry of another
  // dialog untouched.
  if (GShowing == this) GShowing = nullptr;
}

TForm_Login* TForm_Login::Showing() { return GShowing; }

std::u16string TForm_Login::IconName() const { return FFrame->Mode() == lmBuyVerify ? u"cart" : u"login"; }

std::u16string TForm_Login::HeaderTitle() const {
  switch (FFrame->Mode()) {
    case lmBuy: return u"Connect to your Organization";
    case lmBuyVerify: return u"Verify your purchase";
    case lmStoreVerify: return u"Store Login";
  }
  return u"";
}

std::u16string TForm_Login::HeaderText() const {
  switch (FFrame->Mode()) {
    case lmBuy:
      return u"Please login to make a purchase. If you do not have a user account yet, create one below.";
    case lmBuyVerify:
      return u"Please verify your login to complete your purchase.  You need to login with a user that is "
             u"associated with the organization listed below.";
    case lmStoreVerify:
      return u"Please Login to make a purchases or view your account information. You need to login with a user "
             u"that is associated with the organization listed below.";
  }
  return u"";
}

// Icon and labels are taken from the frame's mode here, so the mode has to be set before the form
// is shown; a later change of mode would not reach the header.
void TForm_Login::DoShow() {
  FImagePanel_Icon->Pictures().Normal().SetImageName(IconName());
  FLabel_Title->SetCaption(HeaderTitle());
  FLabel_Text->SetCaption(HeaderText());
  // The header is as high as its labels; the window grows or shrinks with it.
  const int height = FLabel_Text->Top() + FLabel_Text->Height() + 6;
  // With the text label at top 30 and 36 high, height is 30 + 36 + 6 = 72. Against a header of 71
  // the change is 1, and the client height goes from 271 to 272. On a second show the change is 0
  // if the label kept its height.
  const int change = height - FPanel_Header->Height();
  FPanel_Header->SetHeight(height);
  SetClientSize(ClientWidth(), ClientHeight() + change);
  ThxForm::DoShow();
}

// ---- Class operations ----------------------------------------------------------------

TModalResult TForm_Login::RunDialog(ThxComponent* Parent, ThxLoginMode Mode, bool WantAccount,
                                    std::u16string& UserID, std::u16string& AccountID) {
  auto form = std::make_unique<TForm_Login>(Parent);
  form->FFrame->SetMode(Mode);
  TForm_Login* previous = GShowing;
  GShowing = form.get();
  const TModalResult result = form->hxShowModal();
  GShowing = previous;
  // Both strings are overwritten whatever the result, and before the form is freed. Callers must
  // look at the result before they use them.
  UserID = form->FFrame->LoginHash();
  AccountID = form->FFrame->SecureHash();
  // An OK without a user id counts as a cancel. With a user id but no account id the answer
  // depends on WantAccount: LoginWhenNeeded passes false and gets mrOk, BuyItem passes true and
  // gets mrCancel, as it puts the account id into the address.
  if (result != mrOk || UserID.empty() || (WantAccount && AccountID.empty())) return mrCancel;
  return mrOk;
}

// Returns mrOk at once when the session needs no login, so callers can call it without checking
// first. The session is written only after an accepted dialog.
TModalResult TForm_Login::LoginWhenNeeded(ThxComponent* Parent, bool Secure) {
  const TzvLoginNeed need = AccountSession().LoginNeeded(Secure);
  if (!need.Needed) return mrOk;
  std::u16string user, account;
  if (RunDialog(Parent, need.Mode, false, user, account) != mrOk) return mrCancel;
  AccountSession().SetSecureLogin(account);
  return mrOk;
}

TModalResult TForm_Login::LoginStore(ThxComponent* Parent, bool Secure) { return LoginWhenNeeded(Parent, Secure); }

bool TForm_Login::LoginStore_AsyncIfNeeded(ThxComponent* Parent, bool Secure,
                                           std::weak_ptr<IhxLoginFormAsyncResultHandler> Callback,
                                           const std::u16string& ResumeURL) {
  // False means that nothing was queued and the callback will not be called; the caller carries on
  // by itself.
  if (!AccountSession().LoginNeeded(Secure).Needed) return false;
  // The lambda owns copies of the callback and the address, because the caller's arguments are
  // gone when it runs. LoginWhenNeeded asks the session again at that time: of two queued
  // requests, the second shows no dialog if the first one's login satisfied it.
  ThxThread::ForceQueue(nullptr, [Parent, Secure, Callback, ResumeURL] {
    // The temporary lock is dropped at once, so the dialog does not keep the handler alive. It may
    // disappear while the dialog is open, hence the second lock before the callback.
    if (!Callback.lock()) return;
    const TModalResult result = LoginWhenNeeded(Parent, Secure);
    if (IhxLoginFormAsyncResultHandlerPtr handler = Callback.lock())
      handler->DoLoginFormCallback(result == mrOk ? mrOk : mrCancel, ResumeURL);
  });
  return true;
}

// The account id comes from one of two places: BuyLoginNeeded fills it when the session's login
// will do, otherwise the dialog does. A login that is not completed gives mrNone here, not
// mrCancel, and no purchase page opens.
TModalResult TForm_Login::BuyItem(ThxComponent* Parent, int64_t ID, bool IsBit) {
  std::u16string account;
  const TzvLoginNeed need = AccountSession().BuyLoginNeeded(account);
  if (need.Needed) {
    std::u16string user;
    if (RunDialog(Parent, need.Mode, true, user, account) != mrOk) return mrNone;
    AccountSession().SetSecureLogin(account);
  }
  // For ID 42 the path ends in "&bit=42" with IsBit and in "&detailId=42" without. The number is
  // plain decimal text and needs no encoding, unlike the account id.
  const std::u16string path =
      IsBit ? u"zvquickbuy/bybit?accountGuid=" + URLEncode(account) + u"&bit=" + Decimal(ID)
            : u"zvquickbuy/bydetail?accountGuid=" + URLEncode(account) + u"&detailId=" + Decimal(ID);
  ThxPropertySet results;
  return RunLoginStorePopup(Parent, u"Verify Purchase", path, results);
}

void TForm_Login::BuyItem_Async(ThxComponent* Parent, int64_t ID, bool IsBit,
                                std::weak_ptr<IhxLoginFormAsyncResultHandler> Callback,
                                const std::u16string& StartURL) {
  // Queued in every case, even when no login is needed, since the purchase page is itself modal.
  // The handler gets BuyItem's result unchanged, including mrNone.
  ThxThread::ForceQueue(nullptr, [Parent, ID, IsBit, Callback, StartURL] {
    if (!Callback.lock()) return;
    const TModalResult result = BuyItem(Parent, ID, IsBit);
    if (IhxLoginFormAsyncResultHandlerPtr handler = Callback.lock())
      handler->DoBuyItemFormCallback(result, StartURL, ID, IsBit);
  });
}

void TForm_Login::StoreLogout() {
  // Cleared first, so that the hook and the reloading browsers already find the session without
  // its account login.
  AccountSession().ClearSecureLogin();
  // Called through a copy, so the hook may register a replacement while it runs. An empty hook is
  // skipped.
  if (const std::function<void()> hook = AccountChangedHook()) hook();
  ThxWebBrowserCloudController::RefreshAll();
}

}  // namespace zv
