// The program's cloud browser: a ThxWebBrowserCloud that sizes the page's
// thumbnails from the live output and a user zoom, hands the page the
// interface's colour theme and font, and watches every navigation to the
// store: it adds the look parameters, demands a login where the store
// needs one, and carries out the store's "gui?" actions (quick purchase,
// download, login) instead of loading those pseudo-pages.
//
// The store's account steps (the session's user and account ids, the
// queued login and purchase dialogs, the download list, imports) belong to
// the store account subsystem, whose RegisterStoreAccountCloudSteps
// (ZVform.Login.VCL) the program's start-up calls; tests and probes may
// register their own (RegisterCloudStoreSteps). Until one is registered,
// each step is refused (a navigation that needs a login is cancelled) and
// the refusal is logged once per step.
//
// Guarantees:
// - A "gui?" address is obeyed only while the browser shows one of our own
//   pages (IsCloudOrigin); from any other page it is cancelled and logged,
//   so a foreign page cannot log the session into another account.
// - While a login dialog is queued for this browser every navigation is
//   refused; the dialog's result reaches the browser only while it lives
//   (the queued dialog holds the result handler weakly).
// - A zero-height output keeps the previous output size (its aspect ratio
//   would divide by zero).
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "HXctrl.WebBrowser.Cloud.VCL.h"

namespace zv {

class TzvWebBrowserCloud;

// What a login or purchase dialog reports back to the browser that queued it.
class IhxLoginFormAsyncResultHandler {
 public:
  virtual ~IhxLoginFormAsyncResultHandler() = default;
  // ModalResult: 1 OK, 2 Cancel.
  virtual void DoLoginFormCallback(int ModalResult, const std::u16string& ResumeURL) = 0;
  virtual void DoBuyItemFormCallback(int ModalResult, const std::u16string& StartURL, int64_t ID, bool IsBit) = 0;
};
using IhxLoginFormAsyncResultHandlerPtr = std::shared_ptr<IhxLoginFormAsyncResultHandler>;

class ThxLoginFormAsyncResultHandlerStore : public IhxLoginFormAsyncResultHandler {
 public:
  explicit ThxLoginFormAsyncResultHandlerStore(TzvWebBrowserCloud* Owner) : FOwner(Owner) {}
  void DoLoginFormCallback(int ModalResult, const std::u16string& ResumeURL) override;
  void DoBuyItemFormCallback(int ModalResult, const std::u16string& StartURL, int64_t ID, bool IsBit) override;

 private:
  TzvWebBrowserCloud* FOwner;
};

// The store account subsystem's steps (see above).
struct TzvCloudStoreSteps {
  // The account session's ids ("" when none is known).
  std::function<std::u16string()> SessionUserID;
  std::function<std::u16string()> SessionAccountID;
  // The "login" action of a store page: e-mail and user id into the session.
  std::function<void(const std::u16string& Email, const std::u16string& UserID)> SetSessionLogin;
  // True when no login is needed; otherwise a dialog was queued that reports
  // to Handler (held weakly) with ResumeURL.
  std::function<bool(TzvWebBrowserCloud* Browser, bool Secure, std::weak_ptr<IhxLoginFormAsyncResultHandler> Handler,
                     const std::u16string& ResumeURL)>
      LoginStoreAsyncIfNeeded;
  std::function<void(TzvWebBrowserCloud* Browser, int64_t DetailID, bool IsBit,
                     std::weak_ptr<IhxLoginFormAsyncResultHandler> Handler, const std::u16string& ResumeURL)>
      BuyItemAsync;
  // The download list's row id of the new item, 0 when none was added.
  std::function<int64_t(int64_t DetailID, const std::u16string& FileFormat)> AddDownloadItem;
  // Imports the item a page delivered; its row id, 0 when nothing came in.
  std::function<int64_t(const ThxJSONObject& Msg)> ImportJSON;
};
// The last registration wins; empty steps remove it.
void RegisterCloudStoreSteps(TzvCloudStoreSteps Steps);
const TzvCloudStoreSteps& CloudStoreSteps();
// Logs once per step that nothing is registered for it.
void LogCloudStepMissing(const char* Step);

class TzvWebBrowserCloud : public ThxWebBrowserCloud {
 public:
  explicit TzvWebBrowserCloud(ThxComponent* AOwner);
  ~TzvWebBrowserCloud() override;

  TRect OutputSize() const { return FOutputSize; }
  void SetOutputSize(const TRect& Value);
  int32_t UserZoom() const { return FUserZoom; }
  void SetUserZoom(int32_t Value);
  bool PendingLoginForm() const { return FPendingLoginForm; }
  // The store's host, or a file of the local web folder.
  static bool IsZVNHost(const std::u16string& URL);
  // Applies the size rule to the page (only while the control has a window).
  void ApplySize();

  std::function<void(TzvWebBrowserCloud* Sender, const std::u16string& URL)> OnLoginCanceled;
  ThxNotifyEvent OnZoomChange;

 protected:
  void DoThemeChanged() override;
  void BeforeNavigation(std::u16string& URL, bool& Cancel) override;

 private:
  friend class ThxLoginFormAsyncResultHandlerStore;
  bool UserLoginRule(std::u16string& URL, const std::u16string& ResumeURL);
  bool AccountLoginRule(std::u16string& URL, const std::u16string& ResumeURL);
  bool LoginRule(std::u16string& URL, const std::u16string& ResumeURL, bool Secure);
  void StoreAction(std::u16string& URL, bool& Cancel, const std::u16string& ResumeURL);
  IhxLoginFormAsyncResultHandlerPtr LoginHandler();

  bool FPendingLoginForm = false;
  IhxLoginFormAsyncResultHandlerPtr FLoginAsyncResultHandler;
  TRect FOutputSize{0, 0, 640, 480};
  int32_t FUserZoom = 50;
};

}  // namespace zv
