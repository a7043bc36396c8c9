/*
 * Each navigation passes through BeforeNavigation, which rewrites the address in place or cancels
 * it: look parameters go on first, then one branch is chosen from the store path. The login rules
 * end in LoginRule, which either adds a session id to the address or sets FPendingLoginForm and
 * leaves the rest to a queued dialog. That dialog's answer comes back through the result handler,
 * which clears the flag and loads the address saved before any rewriting. Account work goes
 * through one process-wide set of step functions, so these must be registered before a store page
 * needs them. Output size and user zoom take a separate path and meet in ApplySize.
 */
#include "ZVctrl.WebBrowser.Cloud.VCL.h"

#include <set>

#include "HX.InternetUtils.h"
#include "HX.ThemeColorsBase.h"
#include "HX.SysUtils.h"
#include "HX.VersionInfo.h"
#include "mainIntf.h"

namespace zv {

namespace {

// The set is built on first use, so a registration made during static initialisation would still
// find it constructed.
TzvCloudStoreSteps& Steps() {
  static TzvCloudStoreSteps steps;
  return steps;
}

std::u16string InterfaceModeText(ThxInterfaceMode Mode) {
  switch (Mode) {
    case imSideBySide: return u"SideBySide";
    case imResourcePreview: return u"ResourcePreview";
    case imStacked: return u"Stacked";
    case imStackedContiguous: return u"StackedContiguous";
    default: return u"unknown";
  }
}

// Without a main window the answer is "light".
std::u16string ColorThemeText() {
  IhxMain* main = MainWindowIntf();
  return main && main->GetInterfaceColorType() == icDark ? u"dark" : u"light";
}

std::u16string FontText() {
  IhxMain* main = MainWindowIntf();
  return main ? main->GetDefaultFontFamilyName() : u"Tahoma";
}

// Case matters here: callers pass an address already lower-cased and a lower-case search text.
bool ContainsText(const std::u16string& Lower, const std::u16string& What) {
  return Lower.find(What) != std::u16string::npos;
}

// An unregistered step and an unknown user both give "", so callers need only test for empty.
std::u16string SessionUserID() {
  return CloudStoreSteps().SessionUserID ? CloudStoreSteps().SessionUserID() : u"";
}

std::u16string SessionAccountID() {
  return CloudStoreSteps().SessionAccountID ? CloudStoreSteps().SessionAccountID() : u"";
}

// Text that is empty, not numeric or out of range gives 0. Parsing stops at the first character
// that is not a digit, so "12abc" gives 12.
int64_t ToInt64(const std::u16string& Text) {
  try {
    return std::stoll(Utf16ToUtf8(Text));
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

void RegisterCloudStoreSteps(TzvCloudStoreSteps Value) { Steps() = std::move(Value); }
const TzvCloudStoreSteps& CloudStoreSteps() { return Steps(); }

void LogCloudStepMissing(const char* Step) {
  static std::set<std::string> logged;
  if (logged.insert(Step).second)
    LogCloud(u"Cloud store step \"" + Utf8ToUtf16(Step) + u"\": no store account subsystem registered it; cancelled");
}

// ---- Login results ------------------------------------------------------------------

void ThxLoginFormAsyncResultHandlerStore::DoLoginFormCallback(int ModalResult, const std::u16string& ResumeURL) {
  // The flag must fall before SetURL, because BeforeNavigation cancels whatever arrives while it
  // is set.
  FOwner->FPendingLoginForm = false;
  // Any result other than 1 or 2 only clears the flag.
  if (ModalResult == 1)
    FOwner->SetURL(ResumeURL);
  else if (ModalResult == 2 && FOwner->OnLoginCanceled)
    FOwner->OnLoginCanceled(FOwner, ResumeURL);
}

// The page is reloaded whatever the result, and the arguments are ignored.
void ThxLoginFormAsyncResultHandlerStore::DoBuyItemFormCallback(int, const std::u16string&, int64_t, bool) {
  FOwner->Reload();
}

// ---- TzvWebBrowserCloud ---------------------------------------------------------------

TzvWebBrowserCloud::TzvWebBrowserCloud(ThxComponent* AOwner) : ThxWebBrowserCloud(AOwner) {}

TzvWebBrowserCloud::~TzvWebBrowserCloud() {
  // The queued dialogs hold the handler weakly: with it gone they call nothing.
  FLoginAsyncResultHandler.reset();
}

// One handler serves all dialogs of this browser. This member is the lasting strong reference, so
// a dialog's weak pointer expires once the browser is destroyed.
IhxLoginFormAsyncResultHandlerPtr TzvWebBrowserCloud::LoginHandler() {
  if (!FLoginAsyncResultHandler)
    FLoginAsyncResultHandler = std::make_shared<ThxLoginFormAsyncResultHandlerStore>(this);
  return FLoginAsyncResultHandler;
}

void TzvWebBrowserCloud::SetOutputSize(const TRect& Value) {
  // A zero height has no aspect ratio: the last size stays.
  if (Value.Height() == 0) return;
  if (Value.Left == FOutputSize.Left && Value.Top == FOutputSize.Top && Value.Right == FOutputSize.Right &&
      Value.Bottom == FOutputSize.Bottom)
    return;
  FOutputSize = Value;
  ApplySize();
}

void TzvWebBrowserCloud::SetUserZoom(int32_t Value) {
  // An unchanged value returns early, so OnZoomChange fires for real changes only.
  if (Value == FUserZoom) return;
  FUserZoom = Value;
  ApplySize();
  if (OnZoomChange) OnZoomChange(this);
}

void TzvWebBrowserCloud::ApplySize() {
  // Size and zoom are already stored by the setters, so a call made before the window exists loses
  // nothing; a later call applies them.
  if (!HandleAllocated()) return;
  const int32_t size = CloudImageSize(FUserZoom, static_cast<float>(ScaledPercent()));
  // The height cannot be zero: the initial rectangle is 640 by 480 (ratio 1.33) and SetOutputSize
  // rejects zero heights.
  SetImageSize(size, static_cast<double>(FOutputSize.Width()) / static_cast<double>(FOutputSize.Height()));
}

void TzvWebBrowserCloud::DoThemeChanged() {
  ThxWebBrowserCloud::DoThemeChanged();
  ApplySize();
  SetColorTheme(ColorThemeText());
  SetFont(FontText());
}

bool TzvWebBrowserCloud::IsZVNHost(const std::u16string& URL) {
  const TzvCloudEndpoints e = CloudEndpoints();
  const std::u16string host = CloudLowerCase(URLHost(URL));
  // The empty test keeps an address without a host, such as a local path, from matching a store
  // address that has no host either.
  if (!host.empty() && host == CloudLowerCase(URLHost(e.StoreBaseURL))) return true;
  if (e.WebPath.empty()) return false;
  const std::u16string lower = CloudLowerCase(URL);
  // The folder is brought into the same form as the address, URL or plain path, before the
  // prefixes are compared.
  const std::u16string folder =
      StartsWithText(lower, u"file://") ? CloudLowerCase(FileNameToURL(e.WebPath)) : CloudLowerCase(e.WebPath);
  return StartsWithText(lower, folder);
}

// ---- Navigation rules ---------------------------------------------------------------------

void TzvWebBrowserCloud::BeforeNavigation(std::u16string& URL, bool& Cancel) {
  ThxWebBrowserCloud::BeforeNavigation(URL, Cancel);
  if (Cancel) return;
  if (FPendingLoginForm) {
    Cancel = true;
    return;
  }
  // Saved before parameters or ids are added: after a login this address is navigated to again and
  // passes through these rules afresh.
  const std::u16string resume = URL;
  const bool ours = IsZVNHost(URL);
  if (ours) {
    SetURLParameter(URL, u"colorTheme", ColorThemeText());
    SetURLParameter(URL, u"font", FontText());
    SetURLParameter(URL, u"ver", VersionInfo().ProductBuild);
    if (IhxMain* main = MainWindowIntf())
      SetURLParameter(URL, u"interfaceMode", InterfaceModeText(main->GetInterfaceMode()));
  }
  const std::u16string store = CloudLowerCase(CloudEndpoints().StoreBaseURL);
  const std::u16string lower = CloudLowerCase(URL);
  // The paths have no leading slash, so StoreBaseURL has to end with one for these prefixes to
  // match.
  auto below = [&](const char16_t* Path) { return StartsWithText(lower, store + Path); };
  // This test must precede the "account" one, which also matches "account/download" and would
  // demand an account id where a user id is enough.
  if (below(u"account/download") || below(u"mediastore/download/license")) {
    Cancel = !UserLoginRule(URL, resume);
  } else if (below(u"checkout/register") || (below(u"account") && !ContainsText(lower, store + u"account/create"))) {
    if (ContainsText(lower, u"host_url=")) {
      Cancel = !UserLoginRule(URL, resume);
      return;
    }
    // The login page is replaced by its destination: with ReturnUrl=/orders the address becomes
    // StoreRootURL() + "/orders", and AccountLoginRule then adds the account id or queues the
    // dialog.
    if (below(u"account/login")) {
      std::u16string back;
      if (GetURLParameter(URL, u"ReturnUrl", back) || GetURLParameter(URL, u"returnurl", back))
        URL = StoreRootURL() + back;
      else
        URL = CloudEndpoints().StoreBaseURL;
    }
    Cancel = !AccountLoginRule(URL, resume);
  } else if (IsStoreGuiURL(URL)) {
    StoreAction(URL, Cancel, resume);
  } else if (ours) {
    const std::u16string user = SessionUserID();
    std::u16string ignored;
    // An address that already has an account id gets no user id beside it.
    if (!user.empty() && !GetURLParameter(URL, u"accountguid", ignored)) SetURLParameter(URL, u"iguid", user);
  }
}

// Either id satisfies this rule, while AccountLoginRule accepts only "accountguid".
bool TzvWebBrowserCloud::UserLoginRule(std::u16string& URL, const std::u16string& ResumeURL) {
  const std::u16string lower = CloudLowerCase(URL);
  if (ContainsText(lower, u"iguid") || ContainsText(lower, u"accountguid")) return true;
  return LoginRule(URL, ResumeURL, false);
}

bool TzvWebBrowserCloud::AccountLoginRule(std::u16string& URL, const std::u16string& ResumeURL) {
  if (ContainsText(CloudLowerCase(URL), u"accountguid")) return true;
  return LoginRule(URL, ResumeURL, true);
}

// True means the navigation may go on with the id added to URL; false makes the caller cancel it.
// Secure selects the account id ("accountguid") instead of the user id ("iguid").
bool TzvWebBrowserCloud::LoginRule(std::u16string& URL, const std::u16string& ResumeURL, bool Secure) {
  const TzvCloudStoreSteps& steps = CloudStoreSteps();
  if (!steps.LoginStoreAsyncIfNeeded) {
    LogCloudStepMissing("login");
    return false;
  }
  if (steps.LoginStoreAsyncIfNeeded(this, Secure, LoginHandler(), ResumeURL)) {
    const std::u16string id = Secure ? SessionAccountID() : SessionUserID();
    if (!id.empty()) {
      SetURLParameter(URL, Secure ? u"accountguid" : u"iguid", id);
      return true;
    }
  }
  FPendingLoginForm = true;
  return false;
}

void TzvWebBrowserCloud::StoreAction(std::u16string& URL, bool& Cancel, const std::u16string& ResumeURL) {
  Cancel = true;  // the pseudo-page itself is never loaded
  // The page that navigates is the one asking; only ours may.
  if (!IsCloudOrigin(this->URL())) {
    LogCloud(u"Cloud store action dropped: it came from " + Utf8ToUtf16(URLForLog(Utf16ToUtf8(this->URL()))));
    return;
  }
  ThxwbcVariableList params;
  // Names and values are both lower-cased, so "Action=QuickBuy" matches the lower-case comparisons
  // below.
  for (const auto& [name, value] : SplitGuiParams(URL))
    params.SetVariable(CloudLowerCase(name), CloudLowerCase(value));
  const std::u16string action = params.GetVariable(u"action");
  const TzvCloudStoreSteps& steps = CloudStoreSteps();
  if (params.HasVariable(u"action") && params.HasVariable(u"detailid")) {
    const std::u16string detail = params.GetVariable(u"detailid");
    if (action == u"quickbuy") {
      EvaluateJavaScript(u"SetBuyButtonState(false)", false);
      if (steps.BuyItemAsync)
        steps.BuyItemAsync(this, ToInt64(detail), false, LoginHandler(), ResumeURL);
      else
        LogCloudStepMissing("purchase");
    } else if (action == u"download" && params.HasVariable(u"fileformat") && params.HasVariable(u"btnindex")) {
      // The row stays 0 when no step is registered or nothing was added, and the page is then told
      // "false". Row 17 with btnindex "2" runs SetDownloadButtonState(true, 2). ToInt64 ensures
      // that a number, not the page's own text, enters the script.
      int64_t row = 0;
      if (steps.AddDownloadItem)
        row = steps.AddDownloadItem(ToInt64(detail), params.GetVariable(u"fileformat"));
      else
        LogCloudStepMissing("store download");
      const std::u16string script = Format(u"SetDownloadButtonState(%s, %d)", std::u16string(row == 0 ? u"false" : u"true"),
                                           static_cast<int>(ToInt64(params.GetVariable(u"btnindex"))));
      SetLastRecord(u"media", detail, row);
      EvaluateJavaScript(script, false);
    }
    // Item actions end here with Cancel still true, including those whose action name is unknown.
    return;
  }
  if (action == u"login" && params.HasVariable(u"login_email") && params.HasVariable(u"login_hash")) {
    if (steps.SetSessionLogin)
      steps.SetSessionLogin(params.GetVariable(u"login_email"), params.GetVariable(u"login_hash"));
    else
      LogCloudStepMissing("session login");
    if (params.HasVariable(u"returnurl")) {
      URL = StoreRootURL() + params.GetVariable(u"returnurl");
      // Only a login with a return address turns the pseudo-page into a real navigation; without
      // one the browser stays on the current page.
      Cancel = false;
    }
  }
}

}  // namespace zv
