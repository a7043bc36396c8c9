// The store login dialog and the class operations through which every part
// of the program obtains a valid store login: LoginStore (at once),
// LoginStore_AsyncIfNeeded (queued from a browser navigation, since no
// dialog may open inside a web-view notification), BuyItem and BuyItem_Async
// (a purchase on the quick-buy page after a fresh account login), and
// StoreLogout. The dialog holds the header (title, text and icon of the
// mode) above a TFrame_Login.
//
// Guarantees:
// - The session's lock is held only for its field reads and writes, never
//   while a dialog is shown.
// - A queued form holds its callback weakly: a browser gone before the form
//   runs gets no callback, and no dialog is shown for it.
// - A refused or cancelled dialog leaves the session as it was.
// - Every value in a quick-buy or new-organisation address is URL-encoded.
//
// The store pages (quick-buy, new organisation, new user) open in a
// TForm_WebBrowserPopup of 480 x 600 through RunLoginStorePopup; tests and
// probes replace it with RegisterLoginStorePopup. StoreLogout tells the web
// tab through the hook of RegisterStoreAccountChanged, then reloads every
// cloud browser.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "HXform.Base.VCL.h"
#include "ZV.AccountSession.h"

namespace zv {

class IhxLoginFormAsyncResultHandler;
class TFrame_Login;
class ThxImagePanel;
class ThxLabel;
class ThxPanel;
class ThxPropertySet;

// A store page shown modally with Caption, at PathAndQuery below the store
// base URL; its result properties go to Results.
using TzvLoginStorePopup = std::function<TModalResult(ThxComponent* Owner, const std::u16string& Caption,
                                                      const std::u16string& PathAndQuery, ThxPropertySet& Results)>;
// Replaces the popup (tests and probes); empty restores the browser popup.
void RegisterLoginStorePopup(TzvLoginStorePopup Popup);
TModalResult RunLoginStorePopup(ThxComponent* Owner, const std::u16string& Caption,
                                const std::u16string& PathAndQuery, ThxPropertySet& Results);
// The web tab's re-evaluation of its account buttons after a store logout.
void RegisterStoreAccountChanged(std::function<void()> Hook);
// Fills the cloud browsers' store steps (RegisterCloudStoreSteps) with the
// session, the queued login and purchase forms, the cloud helper's store
// download and TzvMainImport's import: the program's start-up calls it.
void RegisterStoreAccountCloudSteps();

class TForm_Login : public ThxForm {
 public:
  explicit TForm_Login(ThxComponent* AOwner);
  ~TForm_Login() override;

  TFrame_Login* Frame_Login() const { return FFrame; }
  // "login" (lmBuy, lmStoreVerify) or "cart" (lmBuyVerify), of the image
  // collection "svg_buttons_large".
  std::u16string IconName() const;
  // The header's icon (set from IconName when shown).
  ThxImagePanel* ImagePanel_Icon() const { return FImagePanel_Icon; }
  // The header labels the mode shows, title first.
  std::u16string HeaderTitle() const;
  std::u16string HeaderText() const;
  // The dialog being shown modally, null when none.
  static TForm_Login* Showing();

  static TModalResult LoginStore(ThxComponent* Parent, bool Secure);
  static bool LoginStore_AsyncIfNeeded(ThxComponent* Parent, bool Secure,
                                       std::weak_ptr<IhxLoginFormAsyncResultHandler> Callback,
                                       const std::u16string& ResumeURL);
  static TModalResult BuyItem(ThxComponent* Parent, int64_t ID, bool IsBit);
  static void BuyItem_Async(ThxComponent* Parent, int64_t ID, bool IsBit,
                            std::weak_ptr<IhxLoginFormAsyncResultHandler> Callback, const std::u16string& StartURL);
  // Clears the account login, tells the web tab and reloads the cloud browsers.
  static void StoreLogout();

 protected:
  void DoShow() override;

 private:
  // Shows the dialog in Mode; OK only with a user id (and, when
  // WantAccount, an account id), which come back in the two strings.
  static TModalResult RunDialog(ThxComponent* Parent, ThxLoginMode Mode, bool WantAccount,
                                std::u16string& UserID, std::u16string& AccountID);
  static TModalResult LoginWhenNeeded(ThxComponent* Parent, bool Secure);

  TFrame_Login* FFrame = nullptr;
  ThxPanel* FPanel_Header = nullptr;
  ThxImagePanel* FImagePanel_Icon = nullptr;
  ThxLabel* FLabel_Title = nullptr;
  ThxLabel* FLabel_Text = nullptr;
};

}  // namespace zv
