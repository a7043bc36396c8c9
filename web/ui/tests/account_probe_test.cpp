// zvprobe-web-ui account: the store login as a user meets it, on the
// probe's own loopback account service.
#include <gtest/gtest.h>

#include <fstream>

#include "zv_test_support.h"

namespace zv {
namespace {

struct TRun {
  std::string Out;
  // The lines printed for the script line Line (up to the next "> ").
  std::string Section(const std::string& Line, int Nth = 0) const {
    // Nth counts from 0, so Section("need secure", 2) gives the third run of that line. The text
    // starts at its "> "; a run that does not exist gives "", in which Has finds nothing.
    size_t at = 0;
    for (int i = 0; i <= Nth; ++i) {
      at = Out.find("> " + Line + "\n", i == 0 ? 0 : at + 1);
      if (at == std::string::npos) return "";
    }
    // Steps taken in a dialog are printed as "step: ..." without the "> ", so they stay inside the
    // section of the line that opened the dialog.
    const size_t end = Out.find("\n> ", at + 1);
    return Out.substr(at, end == std::string::npos ? std::string::npos : end - at);
  }
};

TRun Account(const std::string& Script) {
  test::TempDir dir;
  const std::string file = dir.file("script.txt");
  // The temporary stream is closed at the end of this statement, so the script is complete on disk
  // before the probe starts.
  std::ofstream(file) << Script;
  test::ProcessResult r = test::RunProbe("zvprobe-web-ui", {"account", dir.file("home"), file});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return {r.out};
}

bool Has(const std::string& Text, const std::string& What) { return Text.find(What) != std::string::npos; }

TEST(AccountProbe, TheThirtyMinuteRuleAndTheKeptUser) {
  const TRun run = Account(
      "need secure\nlogin a@b.org secret\nchoose 0\n"
      "age 30.98\nneed secure\n"
      "age 31\nneed secure\nverify noorg\nverify secret\n"
      "need user\nlogout\nrestart\nneed user\n");
  EXPECT_TRUE(Has(run.Section("need secure"), "result: 1"));
  EXPECT_TRUE(Has(run.Section("need secure", 1), "dialog: none"));
  // The third request comes at age 31; at 30.98 the second still passed without a dialog. The
  // noorg answer is refused with a message and leaves the dialog open for secret, which closes it
  // with result 1.
  const std::string asked = run.Section("need secure", 2);
  EXPECT_TRUE(Has(asked, "dialog: lmStoreVerify"));
  EXPECT_TRUE(Has(asked, "messages: INVALID LOGIN FOR THIS ORGANIZATION!"));
  EXPECT_TRUE(Has(asked, "step: verify secret\ndialog: closed\nresult: 1"));
  EXPECT_TRUE(Has(asked, "call: POST zvapi/loginandauthenticate?username=***&password=***&userguid=***"));
  EXPECT_FALSE(Has(run.Out, "secret\ncall"));
  EXPECT_TRUE(Has(run.Section("need user"), "dialog: none"));
  // Logging out empties the account but keeps the user and the organisation. The user is still
  // there after the restart, so the last "need user" opens no dialog.
  EXPECT_TRUE(Has(run.Section("logout"), "session: email=a@b.org user=u-a@b.org account= organisation=First Church"));
  const std::string restart = run.Section("restart");
  EXPECT_TRUE(Has(restart, "hive_mode: 600"));
  EXPECT_TRUE(Has(restart, "hive_holds_account_id: no"));
  EXPECT_TRUE(Has(restart, "hive_holds_password: no"));
  EXPECT_TRUE(Has(restart, "user=u-a@b.org"));
  EXPECT_TRUE(Has(run.Section("need user", 1), "dialog: none"));
}

TEST(AccountProbe, AUserWithoutOrganisationAndTheReset) {
  const TRun run = Account("need user\nlogin none@x.org secret\nneed user\ntype a@b.org typed\nforgot\nreset\n"
                           "need user\ntype a@b.org typed\nforgot\nuntick\n");
  const std::string none = run.Section("need user");
  EXPECT_TRUE(Has(none, "buttons: Create New...,Cancel\norganisations: Create New Organization...\nselected: 0"));
  const std::string reset = run.Section("need user", 1);
  EXPECT_TRUE(Has(reset, "messages: EMAIL SENT"));
  // The session line directly after the reset call shows that no other call followed it.
  EXPECT_TRUE(Has(reset, "call: POST zvapi/resetpassword?email=***\nsession"));
  EXPECT_FALSE(Has(reset, "zvapi/login"));
  // Taking the tick off again clears the message and keeps the password typed before.
  EXPECT_TRUE(Has(run.Section("need user", 2), "step: untick\nmessages: \nbuttons: Create New User...,Login,Cancel\n"
                                               "organisations: \nselected: -1\npassword: typed"));
}

}  // namespace
}  // namespace zv
