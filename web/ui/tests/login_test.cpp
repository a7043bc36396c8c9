// The store login dialog driven step by step inside its modal loop against
// a loopback https account service: a table of (session, steps -> messages
// shown, calls made, result), the purchase popup's address, and the queued
// forms' weak callbacks.
#include <gtest/gtest.h>

#include <QTimer>
#include <deque>
#include <functional>

#include "HX.PropertySet.h"
#include "HX.Registry.h"
#include "HX.Strings.h"
#include "HX.Thread.h"
#include "HX.WebBrowser.Cloud.Shared.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.ImagePanel.VCL.h"
#include "HXform.MessageDlg.VCL.h"
#include "ZV.AccountSession.h"
#include "ZV.FileMgr.h"
#include "ZVctrl.WebBrowser.Cloud.VCL.h"
#include "ZVform.Login.VCL.h"
#include "ZVframe.Login.VCL.h"
#include "web_ui_test_env.h"
#include "zv_loopback_server.h"

namespace zv {
namespace {

// Plays the user inside a real modal dialog. LoginStore does not return until the dialog closes,
// so Drive queues a timer first; each tick in the modal loop runs one step on the frame, notes the
// messages and queues the next tick. The fixture directs the store address to a local https server
// whose answers depend on the query, and registers a popup function that records its address and
// returns a set result. The account session is shared, so tests clear or fill it before they rely
// on it.
std::string Param(const std::string& Query, const std::string& Name) {
  for (const auto& [n, v] : SplitGuiParams(Utf8ToUtf16("x?" + Query)))
    if (Utf16ToUtf8(n) == Name) return Utf16ToUtf8(v);
  return "";
}

// The route works out its reply from the query at the time of the call; status and headers keep
// their defaults.
test::TzvRoute Answer(std::function<std::string(const std::string&)> Fn) {
  test::TzvRoute r;
  r.Answer = std::move(Fn);
  return r;
}

using TStep = std::function<void(TFrame_Login&)>;

class LoginTest : public ::testing::Test {
 protected:
  // Everything the dialog reaches is set up before a test starts: the certificate file, the store
  // address, the routes and the popup. The ASSERT ends the test early when the settings key can't
  // be opened, since no call could succeed then.
  void SetUp() override {
    ThxRegistry machine(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(machine.OpenKey(kWebEndpointsKey, true));
    machine.WriteString(u"CAFile", Utf8ToUtf16(Service.CAFile()));
    SetCloudEndpoints({Utf8ToUtf16(Service.URL("/store/")), u"", u""});
    Service.Route("/store/zvapi/login", Answer([](const std::string& Q) {
      return Param(Q, "password") == "pw" ? R"({"Error":false,"UserGuid":"u1"})" : std::string(R"({"Error":true})");
    }));
    // Reads Accounts when the call comes in and not when the route is made, so a list changed by a
    // test or by the popup is what the next call returns.
    Service.Route("/store/zvapi/getaccounts", Answer([this](const std::string&) { return Accounts; }));
    // A wrong password is no error in this reply: it only lacks the account id. The dialog has to
    // treat that as a refused login too.
    Service.Route("/store/zvapi/loginandauthenticate", Answer([](const std::string& Q) {
      return Param(Q, "password") == "pw" ? R"({"Error":false,"AccountGuid":"acc-9","IsActivated":true})"
                                          : std::string(R"({"Error":false})");
    }));
    Service.Route("/store/zvapi/resetpassword", Answer([](const std::string&) { return std::string("\"hxiok\""); }));
    RegisterLoginStorePopup([this](ThxComponent*, const std::u16string& Caption, const std::u16string& Path,
                                   ThxPropertySet& Results) {
      Popups.push_back(Utf16ToUtf8(Caption + u" " + Path));
      // rfind with position 0 looks only at the start, so this tests for a prefix. Adding an
      // organisation makes the service list it from now on and hands its id back through Results.
      if (Path.rfind(u"simplestore/addorganization", 0) == 0) {
        Accounts = R"([{"iGuid":"u1","AccountGuid":"acc-new","Name":"New","Error":false,"IsActivated":true}])";
        Results.SetPropertyValue(u"accountGuid", dtStr, ThxVariant::Text(u"acc-new"));
      }
      return PopupResult;
    });
    AccountSession().Clear();
  }
  void TearDown() override {
    // The popup function holds a pointer to this fixture, so it must be withdrawn before the
    // fixture is destroyed.
    RegisterLoginStorePopup(nullptr);
    SetCloudEndpoints({});
    AccountSession().Clear();
    // Removes what is stored under the account key, so that a login made here does not carry over
    // to a later test.
    ThxRegistry(HKEY_CURRENT_USER).DeleteKey(kAccountKey);
  }

  // Runs Steps one by one inside the dialog's modal loop (cancelling it when
  // they are done), recording the messages after each.
  void Drive(std::vector<TStep> Steps) {
    FSteps.assign(Steps.begin(), Steps.end());
    // Modes is not cleared here. A test that compares it twice has to clear it itself.
    Messages.clear();
    // The timer can fire only once an event loop runs, which is the dialog's own. Drive must
    // therefore come before the blocking call.
    QTimer::singleShot(0, [this] { Step(); });
  }
  void Step() {
    TForm_Login* form = TForm_Login::Showing();
    // Without a dialog the chain ends quietly and the remaining steps are never run.
    if (!form) return;
    TFrame_Login& f = *form->Frame_Login();
    // The mode is noted on each tick, also on the last one that only cancels. Drive({}) therefore
    // leaves exactly one entry when a dialog was shown.
    Modes.push_back(f.Mode());
    if (FSteps.empty()) {
      f.Button_Cancel()->Click();
      return;
    }
    TStep step = FSteps.front();
    FSteps.pop_front();
    step(f);
    std::string shown;
    // The frame is still there after a step that accepts the dialog, because the modal loop can't
    // return until this tick ends. Several visible messages are joined without a separator.
    for (const std::u16string& m : f.VisibleMessages()) shown += Utf16ToUtf8(m);
    Messages.push_back(shown);
    // The pointer is compared before the form is used, as it may be gone. Once a result is set no
    // further tick is queued, so it can't strike the next dialog.
    if (TForm_Login::Showing() == form && form->ModalResult() == mrNone) QTimer::singleShot(0, [this] { Step(); });
  }
  // Returns the names called since the last use and empties the log. 7 is the length of "/zvapi/":
  // from "/store/zvapi/login?password=pw" it takes "login?password=pw" and cuts it at the question
  // mark.
  std::vector<std::string> Calls() {
    std::vector<std::string> calls;
    for (const std::string& line : Service.Log()) {
      const std::string target = line.substr(line.find("/zvapi/") + 7);
      calls.push_back(target.substr(0, target.find('?')));
    }
    Service.ClearLog();
    return calls;
  }

  test::TzvLoopbackServer Service{true};
  // Only "First" and "Second" can be chosen, so index 1 in the dialog is acc-2. "Incomplete" has
  // no IsActivated pair.
  std::string Accounts =
      R"([{"iGuid":"u1","AccountGuid":"acc-1","Name":"First","Error":false,"IsActivated":true},)"
      R"({"iGuid":"u1","AccountGuid":"acc-x","Name":"Broken","Error":true,"IsActivated":true},)"
      R"({"iGuid":"u1","AccountGuid":"acc-2","Name":"Second","Error":false,"IsActivated":false},)"
      R"({"iGuid":"u1","AccountGuid":"acc-3","Name":"Incomplete","Error":false}])";
  TModalResult PopupResult = mrOk;
  std::vector<std::string> Popups, Messages;
  std::vector<ThxLoginMode> Modes;

 private:
  std::deque<TStep> FSteps;
};

TStep Type(const char16_t* Email, const char16_t* Password) {
  return [=](TFrame_Login& f) {
    f.Edit_Email()->SetText(Email);
    f.Edit_Password()->SetText(Password);
  };
}
// Takes the getter and not the button, because the steps are built before any frame exists; the
// button is looked up when the step runs.
TStep Click(ThxButton* (TFrame_Login::*Button)() const) { return [=](TFrame_Login& f) { (f.*Button)()->Click(); }; }
// Setting the index is followed by the frame's own change handling, so the frame reacts as it
// would to a user's choice.
TStep Choose(int Index) {
  return [=](TFrame_Login& f) {
    f.ComboBox_Account()->SetItemIndex(Index);
    f.OrganisationChanged();
  };
}
TStep Tick(bool Value) { return [=](TFrame_Login& f) { f.CheckBox_ForgotPassword()->SetChecked(Value); }; }

TEST_F(LoginTest, DialogStepsShowTheirMessagesMakeTheirCallsAndEnd) {
  struct Case {
    const char* Name;
    bool KnownUser;
    bool Secure;
    std::vector<TStep> Steps;
    // Messages has one entry for each step, so typing gives an empty text. Calls lists the service
    // calls in order.
    std::vector<std::string> Messages, Calls;
    TModalResult Result;
  };
  // A known user on a secure page is checked with the single call loginandauthenticate, an unknown
  // one with login followed by getaccounts. Empty fields are caught before any call is made, and a
  // reset leaves the dialog open until it is cancelled.
  const Case cases[] = {
      {"empty fields", false, false, {Click(&TFrame_Login::Button_Login)}, {"FIELD REQUIRED!"}, {}, mrCancel},
      {"wrong password", false, false,
       {Type(u"a@b", u"no"), Click(&TFrame_Login::Button_Login)}, {"", "INVALID LOGIN!"}, {"login"}, mrCancel},
      {"full login", false, false,
       {Type(u"a@b ", u"pw"), Click(&TFrame_Login::Button_Login), Choose(1), Click(&TFrame_Login::Button_Buy)},
       {"", "", "", ""}, {"login", "getaccounts"}, mrOk},
      {"reset only", false, false,
       {Type(u"a@b", u"typed"), Tick(true), Click(&TFrame_Login::Button_Reset)}, {"", "", "EMAIL SENT"},
       {"resetpassword"}, mrCancel},
      {"verify without account", true, true,
       {Type(u"a@b", u"other"), Click(&TFrame_Login::Button_Login)}, {"", "INVALID LOGIN FOR THIS ORGANIZATION!"},
       {"loginandauthenticate"}, mrCancel},
      {"verify", true, true, {Type(u"a@b", u"pw"), Click(&TFrame_Login::Button_Login)}, {"", ""},
       {"loginandauthenticate"}, mrOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    AccountSession().Clear();
    if (c.KnownUser) AccountSession().SetUserLogin(u"a@b", u"u1", u"First");
    // The result is dropped on purpose: this only empties the log, so that the comparison below
    // sees this case's calls alone.
    Calls();
    Drive(c.Steps);
    EXPECT_EQ(TForm_Login::LoginStore(nullptr, c.Secure), c.Result);
    EXPECT_EQ(Messages, c.Messages);
    EXPECT_EQ(Calls(), c.Calls);
  }
  // The full login chose "Second" (entries with an error or without all
  // five pairs are not listed).
  AccountSession().Clear();
  AccountSession().SetUserLogin(u"", u"", u"");
  Drive({Type(u"a@b ", u"pw"), Click(&TFrame_Login::Button_Login), Choose(1), Click(&TFrame_Login::Button_Buy)});
  EXPECT_EQ(TForm_Login::LoginStore(nullptr, true), mrOk);
  // The address was typed with a trailing space, which must not reach the session.
  EXPECT_EQ(AccountSession().LoginEmail(), u"a@b");
  EXPECT_EQ(AccountSession().LoginHash(), u"u1");
  EXPECT_EQ(AccountSession().OrganisationName(), u"Second");
  // acc-2 is the account of "Second"; had the broken entry been listed, index 1 would have picked
  // acc-x.
  EXPECT_EQ(AccountSession().SecureLoginHash(), u"acc-2");
}

// Painting waits while the controls change and during the account call: a
// failed call's warning comes while it waits, and it returns afterwards.
TEST_F(LoginTest, PaintingWaitsDuringTheAccountCallAndTheIconFollowsTheMode) {
  // Replaces the fixture's route with a server error, so the login ends in a warning box and not
  // in a message on the frame.
  Service.Route("/store/zvapi/login", test::TzvRoute{500, "Server Error", {}, "x"});
  std::vector<bool> lockedAtWarning;
  SetMessageDlgShowHook([&](TForm_MessageDlg& Dlg) {
    TForm_Login* form = TForm_Login::Showing();
    lockedAtWarning.push_back(form && form->Frame_Login()->PaintLocked());
    // The box is modal as well, so its own show event queues a click on the first button. Without
    // that the test would hang in it. The timer is tied to the box's widget and is dropped if that
    // goes first.
    Dlg.OnShow = [&Dlg](ThxForm*) {
      QTimer::singleShot(0, Dlg.Widget(), [&Dlg] {
        if (!Dlg.Buttons().empty()) Dlg.Buttons().front()->Click();
      });
    };
  });
  std::u16string icon;
  bool lockedAfter = true, updatesAfter = false, loginEnabled = false;
  // The first step reads the icon before anything is typed; the last one runs after the warning
  // has closed and sees the state the failed call left.
  Drive({[&](TFrame_Login&) { icon = TForm_Login::Showing()->ImagePanel_Icon()->Pictures().Normal().ImageName(); },
         Type(u"a@b", u"pw"), Click(&TFrame_Login::Button_Login), [&](TFrame_Login& f) {
           lockedAfter = f.PaintLocked();
           updatesAfter = f.Widget()->updatesEnabled();
           loginEnabled = f.Button_Login()->Enabled();
         }});
  EXPECT_EQ(TForm_Login::LoginStore(nullptr, false), mrCancel);
  // The hook refers to local variables, so it is removed as soon as the dialog has ended.
  SetMessageDlgShowHook(nullptr);
  // One entry means exactly one warning, shown while painting was held back.
  EXPECT_EQ(lockedAtWarning, std::vector<bool>{true});
  EXPECT_FALSE(lockedAfter);
  EXPECT_TRUE(updatesAfter);
  EXPECT_TRUE(loginEnabled);
  EXPECT_EQ(icon, u"login");
  EXPECT_EQ(Calls(), std::vector<std::string>{"login"});

  // Before a purchase the icon is the cart.
  TForm_Login form(nullptr);
  form.Frame_Login()->SetMode(lmBuyVerify);
  EXPECT_FALSE(form.Frame_Login()->PaintLocked());
  form.Show();
  EXPECT_EQ(form.ImagePanel_Icon()->Pictures().Normal().ImageName(), u"cart");
  EXPECT_EQ(form.ImagePanel_Icon()->Pictures().Normal().ImageCollectionName(), u"svg_buttons_large");
}

// Ticking the box empties the password field and unticking brings the text back. The two readings
// are joined with a bar, so "|typed" means empty first and restored afterwards. No service call is
// made on the way.
TEST_F(LoginTest, TheForgotBoxPutsThePasswordAsideAndBack) {
  std::u16string back;
  Drive({Type(u"a@b", u"typed"), Tick(true), [&](TFrame_Login& f) { back = f.Edit_Password()->Text(); }, Tick(false),
         [&](TFrame_Login& f) { back += u"|" + f.Edit_Password()->Text(); }});
  EXPECT_EQ(TForm_Login::LoginStore(nullptr, false), mrCancel);
  EXPECT_EQ(back, u"|typed");
  EXPECT_TRUE(Calls().empty());
}

// With no accounts the list holds only its entry for creating one, and that button takes the place
// of Buy. The popup then returns acc-new, and the dialog has to reload the list and select the new
// entry by itself before Buy can be clicked.
TEST_F(LoginTest, ANewOrganisationIsListedAndSelected) {
  Accounts = "[]";
  std::u16string listed;
  Drive({Type(u"a@b", u"pw"), Click(&TFrame_Login::Button_Login),
         [&](TFrame_Login& f) {
           listed = f.ComboBox_Account()->Items().Strings().front();
           EXPECT_TRUE(f.Button_CreateOrg()->Visible());
           EXPECT_FALSE(f.Button_Buy()->Visible());
         },
         Click(&TFrame_Login::Button_CreateOrg),
         [&](TFrame_Login& f) { listed += u"|" + f.ComboBox_Account()->Items().Strings()[size_t(f.ComboBox_Account()->ItemIndex())]; },
         Click(&TFrame_Login::Button_Buy)});
  EXPECT_EQ(TForm_Login::LoginStore(nullptr, false), mrOk);
  EXPECT_EQ(listed, u"Create New Organization...|New");
  EXPECT_EQ(Popups, std::vector<std::string>{"Create New Organization simplestore/addorganization?userguid=u1"});
  EXPECT_EQ(AccountSession().SecureLoginHash(), u"acc-new");
}

TEST_F(LoginTest, AFreshAccountBuysAtOnceWithItsEncodedId) {
  AccountSession().SetUserLogin(u"a@b", u"u1", u"First");
  // The space and the ampersand must be encoded: a raw & would end the account id and start
  // another parameter. "acc 1&x" becomes "acc%201%26x".
  AccountSession().SetSecureLogin(u"acc 1&x");
  EXPECT_EQ(TForm_Login::BuyItem(nullptr, 12, true), mrOk);
  // The last argument picks the address: true buys by bit, false by detailId.
  EXPECT_EQ(TForm_Login::BuyItem(nullptr, 34, false), mrOk);
  EXPECT_EQ(Popups, (std::vector<std::string>{"Verify Purchase zvquickbuy/bybit?accountGuid=acc%201%26x&bit=12",
                                              "Verify Purchase zvquickbuy/bydetail?accountGuid=acc%201%26x&detailId=34"}));
  // No steps were queued for these two purchases, so a dialog opened by mistake would have had
  // nothing to close it.
  EXPECT_TRUE(Modes.empty());
  // A refused login buys nothing.
  AccountSession().ClearSecureLogin();
  Drive({});
  // Cancelling the login comes back as mrNone and not mrCancel, and the popup count stays at two.
  EXPECT_EQ(TForm_Login::BuyItem(nullptr, 12, true), mrNone);
  EXPECT_EQ(Modes, std::vector<ThxLoginMode>{lmBuyVerify});
  EXPECT_EQ(Popups.size(), 2u);
}

struct TRecordingHandler : IhxLoginFormAsyncResultHandler {
  void DoLoginFormCallback(int ModalResult, const std::u16string& ResumeURL) override {
    Results.push_back(std::to_string(ModalResult) + " " + Utf16ToUtf8(ResumeURL));
  }
  void DoBuyItemFormCallback(int ModalResult, const std::u16string& StartURL, int64_t ID, bool) override {
    Results.push_back("buy " + std::to_string(ModalResult) + " " + Utf16ToUtf8(StartURL) + " " + std::to_string(ID));
  }
  std::vector<std::string> Results;
};

TEST_F(LoginTest, QueuedFormsRunLaterAndOnlyForALiveCallback) {
  auto handler = std::make_shared<TRecordingHandler>();
  AccountSession().SetUserLogin(u"a@b", u"u1", u"First");
  // A user page needs only the known user, so false means that nothing was queued. The secure page
  // still lacks an account and returns true, with the dialog to follow later.
  EXPECT_FALSE(TForm_Login::LoginStore_AsyncIfNeeded(nullptr, false, handler, u"https://r/"));
  EXPECT_TRUE(TForm_Login::LoginStore_AsyncIfNeeded(nullptr, true, handler, u"https://r/"));
  EXPECT_TRUE(handler->Results.empty());  // not inside the caller
  Drive({Type(u"a@b", u"pw"), Click(&TFrame_Login::Button_Login)});
  ASSERT_TRUE(test::RunUntil([&] { return !handler->Results.empty(); }));
  // One result only: the first call, which needed no login, did not report to the handler.
  EXPECT_EQ(handler->Results, std::vector<std::string>{"1 https://r/"});

  // A browser gone before its form runs: no dialog, no callback.
  AccountSession().ClearSecureLogin();
  auto gone = std::make_shared<TRecordingHandler>();
  EXPECT_TRUE(TForm_Login::LoginStore_AsyncIfNeeded(nullptr, true, gone, u"x"));
  TForm_Login::BuyItem_Async(nullptr, 5, false, gone, u"y");
  std::weak_ptr<TRecordingHandler> weak = gone;
  // Drops the last strong reference while both forms are still waiting in the queue. They must not
  // keep the handler alive themselves.
  gone.reset();
  Modes.clear();
  // If a dialog did appear, this would note its mode and cancel it, so the test would fail below
  // and not hang.
  Drive({});
  bool ran = false;
  // Queued behind the two forms: once it has run, they have had their turn, and an empty Modes
  // means that no dialog was shown.
  ThxThread::ForceQueue(nullptr, [&] { ran = true; });
  ASSERT_TRUE(test::RunUntil([&] { return ran; }));
  EXPECT_TRUE(Modes.empty());
}

TEST_F(LoginTest, LogoutKeepsTheUser) {
  int changed = 0;
  // Registered before the two logins, so a count of 1 at the end also shows that setting them did
  // not report a change.
  RegisterStoreAccountChanged([&] { ++changed; });
  AccountSession().SetUserLogin(u"a@b", u"u1", u"First");
  AccountSession().SetSecureLogin(u"acc-1");
  TForm_Login::StoreLogout();
  RegisterStoreAccountChanged(nullptr);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(AccountSession().LoginHash(), u"u1");
  EXPECT_EQ(AccountSession().SecureLoginHash(), u"");
  // Logout clears only the account. The next secure page asks the same user to verify, not to log
  // in from the start.
  EXPECT_TRUE(AccountSession().LoginNeeded(true).Needed);
  EXPECT_EQ(AccountSession().LoginNeeded(true).Mode, lmStoreVerify);
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// Goes through the registered functions and not through the classes behind them, which proves that
// they are connected to the shared session. The check for empty functions comes first, since
// calling an empty std::function throws.
TEST(StoreAccountCloudSteps, TheCloudBrowsersReachTheSession) {
  RegisterStoreAccountCloudSteps();
  AccountSession().Clear();
  const TzvCloudStoreSteps& steps = CloudStoreSteps();
  ASSERT_TRUE(steps.SetSessionLogin && steps.LoginStoreAsyncIfNeeded && steps.BuyItemAsync && steps.AddDownloadItem &&
              steps.ImportJSON);
  steps.SetSessionLogin(u"a@b", u"u7");
  EXPECT_EQ(steps.SessionUserID(), u"u7");
  EXPECT_EQ(steps.SessionAccountID(), u"");
  // A known user needs no dialog for a user page: the browser goes on.
  auto handler = std::make_shared<TRecordingHandler>();
  // True means go on, the reverse of LoginStore_AsyncIfNeeded, which returns false for a known
  // user on a user page.
  EXPECT_TRUE(steps.LoginStoreAsyncIfNeeded(nullptr, false, handler, u"x"));
  EXPECT_EQ(steps.ImportJSON(ThxJSONObject::parse(R"({"result":"failed"})")), 0);
  // Puts an empty set of steps back, so that no later test reaches the store by accident.
  RegisterCloudStoreSteps({});
  AccountSession().Clear();
  ThxRegistry(HKEY_CURRENT_USER).DeleteKey(kAccountKey);
}

}  // namespace
}  // namespace zv
