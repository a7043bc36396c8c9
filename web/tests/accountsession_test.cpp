// The account session: the 30-whole-minute rule, which login a caller
// needs, the kept identity in the key store (and what is never kept), and
// the four account calls against a loopback https service.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "HX.Registry.h"
#include "HX.Strings.h"
#include "HX.WebBrowser.Cloud.Shared.h"
#include "Platform.KeyStore.h"
#include "ZV.AccountSession.h"
#include "ZV.FileMgr.h"
#include "zv_loopback_server.h"

namespace zv {
namespace {

constexpr TDateTime kNow = 46000.5;  // a fixed "now"
// TDateTime counts days, so a minute is 1/1440 of one. The tests age a login by subtracting
// multiples of this from kNow, which lets them run without waiting on a clock.
constexpr double kMinute = 1.0 / 1440;

std::string ReadAll(const std::string& File) {
  std::ifstream in(File);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// AccountSession() hands out one session that outlives a test, so it is cleared at both ends and
// no login leaks from one test into the next.
class AccountSessionTest : public ::testing::Test {
 protected:
  void SetUp() override { AccountSession().Clear(); }
  // Clear() empties the session but leaves the identity kept in the key store, which
  // LoadKeptIdentity could bring back in a later test. The key is therefore deleted as well.
  void TearDown() override {
    AccountSession().Clear();
    ThxRegistry(HKEY_CURRENT_USER).DeleteKey(kAccountKey);
  }
};

// Part minutes are dropped, not rounded: 30.98 minutes count as 30. The 31-minute cases guard
// against double arithmetic, where the difference of two dates can land a hair under 31 and plain
// truncation would give 30. The order of the two dates does not matter.
TEST(AccountMinutes, WholeMinutesAreCountedFromMilliseconds) {
  EXPECT_EQ(MinutesBetween(kNow, kNow - 30.98 * kMinute), 30);
  EXPECT_EQ(MinutesBetween(kNow, kNow - 31 * kMinute), 31);
  EXPECT_EQ(MinutesBetween(kNow - 31 * kMinute, kNow), 31);
  EXPECT_EQ(MinutesBetween(kNow, kNow), 0);
}

TEST_F(AccountSessionTest, AnAccountLoginIsFreshForThirtyWholeMinutes) {
  TzvAccountSession& s = AccountSession();
  EXPECT_FALSE(s.SecureLoginFresh(kNow));
  // The age is 30 minutes and 59 seconds (59.0 / 86400 of a day), still 30 whole minutes, so the
  // login counts as fresh. At 31 minutes it no longer does, and an empty account is not fresh even
  // when set at kNow.
  s.SetSecureLogin(u"acc", kNow - (30 * kMinute + 59.0 / 86400));
  EXPECT_TRUE(s.SecureLoginFresh(kNow));
  s.SetSecureLogin(u"acc", kNow - 31 * kMinute);
  EXPECT_FALSE(s.SecureLoginFresh(kNow));
  s.SetSecureLogin(u"", kNow);
  EXPECT_FALSE(s.SecureLoginFresh(kNow));
}

// With Secure set only a fresh account login will do, even for a known user. Without it, the page
// user is enough. The mode depends on whether a user is known: lmBuy without one, lmStoreVerify
// with one.
TEST_F(AccountSessionTest, TheNeedAndTheModeFollowTheSession) {
  struct Case {
    bool User, FreshAccount, Secure;
    bool Needed;
    ThxLoginMode Mode;
  };
  const Case cases[] = {
      {false, false, false, true, lmBuy},       {false, false, true, true, lmBuy},
      {true, false, false, false, lmStoreVerify}, {true, false, true, true, lmStoreVerify},
      {true, true, true, false, lmStoreVerify},   {false, true, true, false, lmBuy},
  };
  for (const Case& c : cases) {
    TzvAccountSession& s = AccountSession();
    // The rows share one session, so without this the user set for the third row would still be
    // there in the last one, which expects none.
    s.Clear();
    if (c.User) s.SetPageLogin(u"a@b", u"user");
    if (c.FreshAccount) s.SetSecureLogin(u"acc", kNow - 5 * kMinute);
    const TzvLoginNeed need = s.LoginNeeded(c.Secure, kNow);
    EXPECT_EQ(need.Needed, c.Needed) << c.User << c.FreshAccount << c.Secure;
    // The mode has meaning only when a login is needed, so the Mode column of the other rows is
    // not compared.
    if (need.Needed) EXPECT_EQ(need.Mode, c.Mode) << c.User << c.FreshAccount << c.Secure;
  }
}

// The answer climbs in three steps: nobody known asks with lmBuy, a user without a fresh account
// asks with lmBuyVerify, and a fresh account needs no login and is handed back through the account
// parameter.
TEST_F(AccountSessionTest, APurchaseTakesTheFreshAccountOrAsks) {
  TzvAccountSession& s = AccountSession();
  std::u16string account;
  EXPECT_EQ(s.BuyLoginNeeded(account, kNow).Mode, lmBuy);
  s.SetPageLogin(u"a@b", u"user");
  TzvLoginNeed need = s.BuyLoginNeeded(account, kNow);
  EXPECT_TRUE(need.Needed);
  EXPECT_EQ(need.Mode, lmBuyVerify);
  s.SetSecureLogin(u"acc", kNow - kMinute);
  EXPECT_FALSE(s.BuyLoginNeeded(account, kNow).Needed);
  EXPECT_EQ(account, u"acc");
}

TEST_F(AccountSessionTest, TheUserIsKeptPrivatelyWithoutTheAccountId) {
  TzvAccountSession& s = AccountSession();
  s.SetUserLogin(u"me@church.org", u"user-1", u"First Church");
  s.SetSecureLogin(u"account-secret", kNow);
  // Dropping the account login must leave the user's hash in place. The account is then set again,
  // so that the search of the file below runs while the session holds an account id.
  s.ClearSecureLogin();
  EXPECT_EQ(s.LoginHash(), u"user-1");
  s.SetSecureLogin(u"account-secret", kNow);

  const TzvAccountIdentity kept = ReadKeptAccountIdentity();
  EXPECT_EQ(kept.LoginEmail, u"me@church.org");
  EXPECT_EQ(kept.LoginHash, u"user-1");
  EXPECT_EQ(kept.OrganisationName, u"First Church");
  const std::string hive = platform::ThxKeyStore::HiveFileName(platform::ThxKeyHive::CurrentUser);
  struct stat st {};
  ASSERT_EQ(stat(hive.c_str(), &st), 0);
  // The mask removes the file type bits from st_mode, leaving the permissions: read and write for
  // the owner, nothing for others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The raw file is searched rather than one value read, so the account id would be found under
  // whatever name it had been written.
  EXPECT_EQ(ReadAll(hive).find("account-secret"), std::string::npos);

  // A restart: the user comes back, the account login does not.
  s.Clear();
  s.LoadKeptIdentity();
  EXPECT_EQ(s.LoginEmail(), u"me@church.org");
  EXPECT_EQ(s.OrganisationName(), u"First Church");
  EXPECT_EQ(s.SecureLoginHash(), u"");
}

// A page login brings no organisation name. For the same user the known one stays, while another
// user must not inherit it; the kept identity follows to user-2.
TEST_F(AccountSessionTest, APageLoginOfAnotherUserDropsTheOrganisation) {
  TzvAccountSession& s = AccountSession();
  s.SetUserLogin(u"me@church.org", u"user-1", u"First Church");
  s.SetPageLogin(u"me@church.org", u"user-1");
  EXPECT_EQ(s.OrganisationName(), u"First Church");
  s.SetPageLogin(u"you@church.org", u"user-2");
  EXPECT_EQ(s.OrganisationName(), u"");
  EXPECT_EQ(ReadKeptAccountIdentity().LoginHash, u"user-2");
}

TEST(AccountCalls, QueriesAreMaskedForLogs) {
  EXPECT_EQ(MaskQueryValues(u"zvapi/login?username=a%40b&password=x"), u"zvapi/login?username=***&password=***");
  EXPECT_EQ(MaskQueryValues(u"account/create"), u"account/create");
  // The service answers with a JSON string, so its quotes are part of the expected body and the
  // bare word is no success.
  EXPECT_TRUE(IsResetPasswordSuccess("\"hxiok\""));
  EXPECT_FALSE(IsResetPasswordSuccess("hxiok"));
}

class AccountCallsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ThxRegistry reg(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(kWebEndpointsKey, true));
    // The loopback server has its own certificate authority, and the calls must be told of its
    // file before they can accept the https connection.
    reg.WriteString(u"CAFile", Utf8ToUtf16(Server.CAFile()));
    SetCloudEndpoints({Utf8ToUtf16(Server.URL("/store/")), u"", u"/tmp/zvweb-none"});
  }
  void TearDown() override {
    SetCloudEndpoints({});
    ThxRegistry(HKEY_LOCAL_MACHINE).DeleteKey(kWebEndpointsKey);
  }
  test::TzvLoopbackServer Server{true};
};

TEST_F(AccountCallsTest, EachCallPostsItsEncodedValues) {
  Server.Route("/store/zvapi/login", {200, "OK", {}, R"({"Error":false,"UserGuid":"u1"})"});
  Server.Route("/store/zvapi/resetpassword", {200, "OK", {}, "\"hxiok\""});
  TzvAccountReply reply = AccountLogin(u"a&b@c.org", u"p w=1");
  ASSERT_TRUE(reply.Ok());
  EXPECT_EQ(reply.Body, R"({"Error":false,"UserGuid":"u1"})");
  EXPECT_TRUE(IsResetPasswordSuccess(AccountResetPassword(u"a@b").Body));
  // No route is set for this page, so the call fails, yet its request still reaches the server and
  // is the third of the four heads below.
  EXPECT_EQ(AccountGetAccounts(u"u1").ErrorNo, 4u);  // no such page
  AccountLoginAndAuthenticate(u"a", u"b", u"u/1");
  const std::vector<std::string> heads = Server.Heads();
  ASSERT_EQ(heads.size(), 4u);
  // The whole request line is compared here. Unencoded, the "&" in the user name would start a new
  // parameter and the "=" in the password would blur its value. The checks below end in a space,
  // which proves that nothing follows the query.
  EXPECT_EQ(heads[0].substr(0, heads[0].find('\r')),
            "POST /store/zvapi/login?username=a%26b%40c.org&password=p%20w%3D1 HTTP/1.1");
  EXPECT_EQ(heads[1].rfind("POST /store/zvapi/resetpassword?email=a%40b ", 0), 0u);
  EXPECT_EQ(heads[2].rfind("POST /store/zvapi/getaccounts?userguid=u1 ", 0), 0u);
  EXPECT_EQ(heads[3].rfind("POST /store/zvapi/loginandauthenticate?username=a&password=b&userguid=u/1 ", 0), 0u);
}

// The route exists and would answer, so the empty log shows that the call itself refused the
// address before the password was sent.
TEST_F(AccountCallsTest, APlainHttpEndpointIsRefusedBeforeAnyRequest) {
  test::TzvLoopbackServer plain;
  plain.Route("/store/zvapi/login", {200, "OK", {}, R"({"Error":false})"});
  SetCloudEndpoints({Utf8ToUtf16(plain.URL("/store/")), u"", u"/tmp/zvweb-none"});
  const TzvAccountReply reply = AccountLogin(u"a@b", u"secret");
  EXPECT_EQ(reply.ErrorNo, 2u);
  EXPECT_TRUE(plain.Log().empty());
}

}  // namespace
}  // namespace zv
