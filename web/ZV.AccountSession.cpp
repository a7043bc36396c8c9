#include "ZV.AccountSession.h"

#include <cmath>
#include <mutex>

#include "HX.HttpGetFile.h"
#include "HX.InternetUtils.h"
#include "HX.Registry.h"
#include "HX.Strings.h"
#include "HX.WebBrowser.Cloud.Shared.h"

namespace zv {

namespace {

constexpr char16_t kLoginEmailValue[] = u"LoginEmail";
constexpr char16_t kLoginHashValue[] = u"LoginHash";
constexpr char16_t kOrganisationNameValue[] = u"OrganisationName";

int64_t DateTimeMilliseconds(TDateTime Value) { return static_cast<int64_t>(std::llround(Value * 86400000.0)); }

TDateTime NowOr(TDateTime Now) { return Now == 0 ? NowSafe() : Now; }

}  // namespace

int64_t MinutesBetween(TDateTime A, TDateTime B) {
  const int64_t ms = DateTimeMilliseconds(A) - DateTimeMilliseconds(B);
  return (ms < 0 ? -ms : ms) / 60000;
}

TzvAccountIdentity ReadKeptAccountIdentity() {
  TzvAccountIdentity identity;
  ThxRegistry reg(HKEY_CURRENT_USER);
  if (!reg.OpenKeyReadOnly(kAccountKey)) return identity;
  // A value of another type counts as none.
  auto read = [&reg](const char16_t* Name) {
    try {
      return reg.ReadString(Name, u"");
    } catch (const ERegistryException&) {
      return std::u16string();
    }
  };
  identity.LoginEmail = read(kLoginEmailValue);
  identity.LoginHash = read(kLoginHashValue);
  identity.OrganisationName = read(kOrganisationNameValue);
  return identity;
}

// ---- Session ------------------------------------------------------------------------

std::u16string TzvAccountSession::LoginEmail() const {
  std::lock_guard guard(FLock);
  return FLoginEmail;
}
std::u16string TzvAccountSession::LoginHash() const {
  std::lock_guard guard(FLock);
  return FLoginHash;
}
std::u16string TzvAccountSession::SecureLoginHash() const {
  std::lock_guard guard(FLock);
  return FSecureLoginHash;
}
TDateTime TzvAccountSession::SecureLoginTime() const {
  std::lock_guard guard(FLock);
  return FSecureLoginTime;
}
std::u16string TzvAccountSession::OrganisationName() const {
  std::lock_guard guard(FLock);
  return FOrganisationName;
}

void TzvAccountSession::SetUserLogin(const std::u16string& Email, const std::u16string& UserID,
                                     const std::u16string& Organisation) {
  std::lock_guard guard(FLock);
  FLoginEmail = Email;
  FLoginHash = UserID;
  FOrganisationName = Organisation;
  KeepIdentity();
}

void TzvAccountSession::SetPageLogin(const std::u16string& Email, const std::u16string& UserID) {
  std::lock_guard guard(FLock);
  // Another user's organisation would be shown as this one's.
  if (UserID != FLoginHash) FOrganisationName.clear();
  FLoginEmail = Email;
  FLoginHash = UserID;
  KeepIdentity();
}

void TzvAccountSession::SetSecureLogin(const std::u16string& AccountID, TDateTime When) {
  std::lock_guard guard(FLock);
  FSecureLoginHash = AccountID;
  FSecureLoginTime = NowOr(When);
}

void TzvAccountSession::ClearSecureLogin() {
  std::lock_guard guard(FLock);
  FSecureLoginHash.clear();
}

bool TzvAccountSession::SecureLoginFresh(TDateTime Now) const {
  std::lock_guard guard(FLock);
  return !FSecureLoginHash.empty() && MinutesBetween(FSecureLoginTime, NowOr(Now)) <= kAccountLoginFreshMinutes;
}

TzvLoginNeed TzvAccountSession::LoginNeeded(bool Secure, TDateTime Now) const {
  std::lock_guard guard(FLock);
  TzvLoginNeed need;
  need.Needed = Secure ? !SecureLoginFresh(Now) : FLoginHash.empty();
  need.Mode = FLoginHash.empty() ? lmBuy : lmStoreVerify;
  return need;
}

TzvLoginNeed TzvAccountSession::BuyLoginNeeded(std::u16string& AccountID, TDateTime Now) const {
  std::lock_guard guard(FLock);
  TzvLoginNeed need;
  if (SecureLoginFresh(Now)) {
    AccountID = FSecureLoginHash;
    return need;
  }
  AccountID.clear();
  need.Needed = true;
  need.Mode = FLoginHash.empty() ? lmBuy : lmBuyVerify;
  return need;
}

void TzvAccountSession::LoadKeptIdentity() {
  const TzvAccountIdentity kept = ReadKeptAccountIdentity();
  std::lock_guard guard(FLock);
  FLoginEmail = kept.LoginEmail;
  FLoginHash = kept.LoginHash;
  FOrganisationName = kept.OrganisationName;
  FSecureLoginHash.clear();
  FSecureLoginTime = 0;
}

void TzvAccountSession::Clear() {
  std::lock_guard guard(FLock);
  FLoginEmail.clear();
  FLoginHash.clear();
  FOrganisationName.clear();
  FSecureLoginHash.clear();
  FSecureLoginTime = 0;
}

void TzvAccountSession::KeepIdentity() const {
  // A failing key store must not lose the login in memory; the next login
  // tries again.
  try {
    ThxRegistry reg(HKEY_CURRENT_USER);
    if (!reg.OpenKey(kAccountKey, true)) return;
    reg.WriteString(kLoginEmailValue, FLoginEmail);
    reg.WriteString(kOrganisationNameValue, FOrganisationName);
    reg.WriteString(kLoginHashValue, FLoginHash);
  } catch (const std::exception& E) {
    LogCloud(u"Account: the user identity could not be kept: " + Utf8ToUtf16(E.what()));
  }
}

TzvAccountSession& AccountSession() {
  static TzvAccountSession session;
  return session;
}

// ---- Account service calls ----------------------------------------------------------

std::u16string AccountCallURL(const std::u16string& PathAndQuery) {
  const std::u16string base = CloudEndpoints().StoreBaseURL;
  if (base.size() < 8 || CloudLowerCase(base.substr(0, 8)) != u"https://") return u"";
  return base + PathAndQuery;
}

TzvAccountReply AccountServiceCall(const std::u16string& PathAndQuery) {
  TzvAccountReply reply;
  const std::u16string url = AccountCallURL(PathAndQuery);
  if (url.empty()) {
    // The password travels in the query: never over plain http.
    LogCloud(u"Account call refused: the account endpoint is not https");
    reply.ErrorNo = hgfUnableToConnectTo;
    return reply;
  }
  ThxHttpGetFile get;
  get.Params.Verb = hgfvPost;
  get.CopyByteString(Utf16ToUtf8(url));
  get.WaitForCopy(kAccountCallTimeoutMs, nullptr);
  ThxHttpGetFileResults results;
  get.GetResults(results);
  if (results.Error) {
    reply.ErrorNo = results.ErrorNo == hgfOK ? hgfError : results.ErrorNo;
    return reply;
  }
  reply.Body = std::move(results.ByteString);
  return reply;
}

TzvAccountReply AccountResetPassword(const std::u16string& Email) {
  return AccountServiceCall(u"zvapi/resetpassword?email=" + URLEncode(Email));
}

TzvAccountReply AccountLogin(const std::u16string& Email, const std::u16string& Password) {
  return AccountServiceCall(u"zvapi/login?username=" + URLEncode(Email) + u"&password=" + URLEncode(Password));
}

TzvAccountReply AccountGetAccounts(const std::u16string& UserID) {
  return AccountServiceCall(u"zvapi/getaccounts?userguid=" + URLEncode(UserID));
}

TzvAccountReply AccountLoginAndAuthenticate(const std::u16string& Email, const std::u16string& Password,
                                            const std::u16string& UserID) {
  return AccountServiceCall(u"zvapi/loginandauthenticate?username=" + URLEncode(Email) + u"&password=" +
                            URLEncode(Password) + u"&userguid=" + URLEncode(UserID));
}

bool IsResetPasswordSuccess(const std::string& Body) { return Body == "\"hxiok\""; }

std::u16string MaskQueryValues(const std::u16string& PathAndQuery) {
  const size_t q = PathAndQuery.find(u'?');
  if (q == std::u16string::npos) return PathAndQuery;
  std::u16string out = PathAndQuery.substr(0, q + 1);
  size_t start = q + 1;
  while (start <= PathAndQuery.size()) {
    size_t end = PathAndQuery.find(u'&', start);
    if (end == std::u16string::npos) end = PathAndQuery.size();
    const std::u16string pair = PathAndQuery.substr(start, end - start);
    const size_t eq = pair.find(u'=');
    out += (eq == std::u16string::npos ? pair : pair.substr(0, eq) + u"=***");
    if (end == PathAndQuery.size()) break;
    out += u'&';
    start = end + 1;
  }
  return out;
}

}  // namespace zv
