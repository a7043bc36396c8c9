// The store account session and the account service's four calls.
//
// The session is one process-wide record: who the user is (LoginEmail,
// LoginHash: the service's user id, OrganisationName) and for which
// organisation account the user acts (SecureLoginHash, the account id, with
// SecureLoginTime). An account login is fresh while the account id is set
// and at most 30 whole minutes have passed since it was set; from the 31st
// whole minute on a new account login is needed. Every read and write takes
// the session's lock for the fields only; no caller holds it while a dialog
// is shown.
//
// The user identity (LoginEmail, LoginHash, OrganisationName) is kept
// between runs in the current user's key-store hive, key
// "Software\Zevarinthal\Account" (values "LoginEmail", "LoginHash",
// "OrganisationName"): read at start (LoadKeptIdentity), written whenever a
// full login or a store page's login action sets it. The hive is private
// to the user (folder 0700, file 0600) and each write replaces the file
// atomically under the store's exclusive lock; readers, the helper program
// among them (ReadKeptAccountIdentity), take its shared lock. The account
// id is never kept, nor any password, and neither is ever logged.
//
// The account calls POST to the store base URL with their values
// URL-encoded in the query (the service's contract carries the password
// there), so they go only to an https endpoint: any other fails with error
// 2 (hgfUnableToConnectTo) before any request is made. Each waits up to
// 10000 ms; on the main thread the wait keeps running the synchronised
// calls of workers but takes no user input. The transfer layer never logs
// a query.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "HX.DateTime.h"
#include "HX.Sync.h"

namespace zv {

// The login dialog's modes: the full login without a known user, the
// account login of the known user before a purchase, and the account login
// of the known user for the store and account pages.
enum ThxLoginMode : uint8_t { lmBuy, lmBuyVerify, lmStoreVerify };

inline constexpr char16_t kAccountKey[] = u"Software\\Zevarinthal\\Account";
inline constexpr int32_t kAccountLoginFreshMinutes = 30;
inline constexpr uint32_t kAccountCallTimeoutMs = 10000;

// The kept user identity.
struct TzvAccountIdentity {
  std::u16string LoginEmail;
  std::u16string LoginHash;
  std::u16string OrganisationName;
};

// Reads the kept identity from the key store (empty fields when none).
TzvAccountIdentity ReadKeptAccountIdentity();

// Whole minutes between two date-times, from their milliseconds.
int64_t MinutesBetween(TDateTime A, TDateTime B);

// Whether a login is needed, and in which mode the dialog would ask.
struct TzvLoginNeed {
  bool Needed = false;
  ThxLoginMode Mode = lmBuy;
};

class TzvAccountSession {
 public:
  TzvAccountSession() = default;
  TzvAccountSession(const TzvAccountSession&) = delete;
  TzvAccountSession& operator=(const TzvAccountSession&) = delete;

  // Copies of the fields, each taken under the lock.
  std::u16string LoginEmail() const;
  std::u16string LoginHash() const;
  std::u16string SecureLoginHash() const;
  TDateTime SecureLoginTime() const;
  std::u16string OrganisationName() const;

  // The full login's completion: the user and the organisation's name;
  // kept in the key store.
  void SetUserLogin(const std::u16string& Email, const std::u16string& UserID, const std::u16string& Organisation);
  // A store page's login action: the e-mail and the user id (the
  // organisation's name stays only for the same user); kept.
  void SetPageLogin(const std::u16string& Email, const std::u16string& UserID);
  // An account login: the account id and when it was made (now when 0).
  void SetSecureLogin(const std::u16string& AccountID, TDateTime When = 0);
  // Store logout: the account id goes, the user stays.
  void ClearSecureLogin();

  // Fresh at Now (the clock when 0): see above.
  bool SecureLoginFresh(TDateTime Now = 0) const;
  // Secure: needed unless the account login is fresh; otherwise needed
  // unless a user is known. The mode: lmStoreVerify with a known user,
  // else lmBuy.
  TzvLoginNeed LoginNeeded(bool Secure, TDateTime Now = 0) const;
  // For a purchase: the fresh account id (Needed false), else the mode
  // lmBuyVerify with a known user, lmBuy without.
  TzvLoginNeed BuyLoginNeeded(std::u16string& AccountID, TDateTime Now = 0) const;

  // Replaces the user fields by the kept identity (the account id goes).
  void LoadKeptIdentity();
  // Empties every field (tests and probes; nothing kept is touched).
  void Clear();

 private:
  void KeepIdentity() const;  // under FLock

  mutable ThxCriticalSection FLock;
  std::u16string FLoginEmail, FLoginHash, FSecureLoginHash, FOrganisationName;
  TDateTime FSecureLoginTime = 0;
};

// The process-wide session (empty until LoadKeptIdentity).
TzvAccountSession& AccountSession();

// ---- Account service calls ------------------------------------------------------

// The outcome of one call: the transfer's error number (0 when the reply
// came) and the reply's bytes.
struct TzvAccountReply {
  uint32_t ErrorNo = 0;
  std::string Body;
  bool Ok() const { return ErrorNo == 0; }
};

// The address of an account call below the store base URL ("" when that is
// no https address).
std::u16string AccountCallURL(const std::u16string& PathAndQuery);
// The raw call: POSTs PathAndQuery (values already encoded).
TzvAccountReply AccountServiceCall(const std::u16string& PathAndQuery);

// "zvapi/resetpassword?email=%s".
TzvAccountReply AccountResetPassword(const std::u16string& Email);
// "zvapi/login?username=%s&password=%s".
TzvAccountReply AccountLogin(const std::u16string& Email, const std::u16string& Password);
// "zvapi/getaccounts?userguid=%s".
TzvAccountReply AccountGetAccounts(const std::u16string& UserID);
// "zvapi/loginandauthenticate?username=%s&password=%s&userguid=%s".
TzvAccountReply AccountLoginAndAuthenticate(const std::u16string& Email, const std::u16string& Password,
                                            const std::u16string& UserID);
// The reset call's success reply: exactly "\"hxiok\"".
bool IsResetPasswordSuccess(const std::string& Body);

// For logs and probes: every query value masked,
// "a?x=1&y=2" -> "a?x=***&y=***".
std::u16string MaskQueryValues(const std::u16string& PathAndQuery);

}  // namespace zv
