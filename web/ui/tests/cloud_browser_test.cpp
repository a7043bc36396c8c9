// Cloud browsers on real pages: a store and a foreign site from loopback
// servers on two ports, the store's page functions recording what they
// received (window.zvScripts), the store steps recorded by a stand-in.
#include <gtest/gtest.h>

#include <chrono>

#include <QTimer>
#include <fstream>

#include "HX.Files.h"
#include "HX.InternetUtils.h"
#include "HX.MsgHandler.h"
#include "HX.SysUtils.h"
#include "ZV.FileMgr.h"
#include "ZV.WebBrowser.Cloud.Controller.h"
#include "ZVctrl.WebBrowser.Cloud.VCL.h"
#include "ZVform.WebBrowser.Cloud.Popup.VCL.h"
#include "ZVform.WebBrowserPopup.VCL.h"
#include "cloud_test_libraries.h"
#include "web_ui_test_env.h"
#include "zv_loopback_server.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Each load runs the script anew, so zvScripts starts empty with every page and holds what ran in
// the page now shown. A call of SetDownloadButtonState would leave a "download:..." entry, which
// the exact list comparisons in the tests would catch.
constexpr char kPage[] =
    "<html><body>page<script>window.zvScripts=[];"
    "function SetDownloadButtonState(a,b){zvScripts.push('download:'+a+','+b);}"
    "</script></body></html>";

// Answers 200 as text/html, so the browser renders Body and runs its scripts.
test::TzvRoute Html(const std::string& Body) { return test::TzvRoute{200, "OK", {{"Content-Type", "text/html"}}, Body}; }

class CloudBrowser : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both servers answer the same paths with the same page, so a page of Foreign differs from one
    // of Store by its address alone.
    for (test::TzvLoopbackServer* s : {&Store, &Foreign})
      for (const char* path : {"/store/home", "/store/item", "/page"}) s->Route(path, Html(kPage));
    // An ofstream makes no directories and fails silently without them, so the folder has to be
    // there before the page is written.
    ForceDirectories(Dir.path() + "/web");
    // The pre-check page goes on to its feature, as the downloaded one does.
    std::ofstream(Dir.path() + "/web/precheck.html")
        << "<html><body>precheck<script>window.chrome.webview.postMessage({type:'openbrowser',name:'x',"
           "url:new URL(location.href).searchParams.get('featureUrl')});</script></body></html>";
    SetCloudEndpoints({Utf8ToUtf16(Store.URL("/store/")), u"", Utf8ToUtf16(Dir.path() + "/web")});
    // The pre-check page's refresh asks our server (which has none), never the internet.
    SavedResourceBase = GetWebResourceBaseURL();
    // This has to come before Init, which asks this base address for a newer pre-check page.
    // TearDown puts the saved address back, because the setting is global and outlives the test.
    SetWebResourceBaseURL(Store.URL("/resources/"));
    // The variables files lie in the test's own temporary directory, so no test sees variables
    // saved by another one.
    TzvWebBrowserCloudController::SetVariablesFiles(Dir.file("computer.ini"), Dir.file("user.ini"));
    TzvWebBrowserCloudController::Init();
    TzvCloudStoreSteps steps;
    // A login is kept as "email id" in one string. The step captures this fixture, so TearDown
    // registers empty steps before the fixture goes.
    steps.SetSessionLogin = [this](const std::u16string& Email, const std::u16string& ID) {
      Session.push_back(Utf16ToUtf8(Email) + " " + Utf16ToUtf8(ID));
    };
    RegisterCloudStoreSteps(steps);
    Form = std::make_unique<ThxForm>(nullptr);
    Form->SetBounds(0, 0, 480, 320);
    Web = new TzvWebBrowserCloud(Form.get());
    Web->SetParent(Form.get());
    Web->SetAlign(alClient);
    // The name under which openbrowser messages reach this browser; the redirect test takes it
    // away and gives it back.
    Web->SetOnlineName(u"store");
    Web->OnWebMessageReceived = [this](ThxComponent*, const std::u16string& M) { Messages.push_back(Utf16ToUtf8(M)); };
    Web->OnBeforeNavigation = [this](ThxComponent*, std::u16string& URL, bool&) { Befores.push_back(Utf16ToUtf8(URL)); };
    // A counter and not a flag: a waiting test compares it with the value it read before, so an
    // earlier page's end can't be taken for the new one.
    Web->OnFinishedLoading = [this](ThxComponent*) { ++Finished; };
    Form->Show();
  }
  void TearDown() override {
    // The form goes first, while the vectors and the counter that the browser's handlers write to
    // still exist. The controller follows, and the global settings are reset last.
    Form.reset();
    RegisterCloudStoreSteps({});
    TzvWebBrowserCloudController::DeInit();
    TzvWebBrowserCloudController::Finalize();
    TzvWebBrowserCloudController::SetVariablesFiles("", "");
    SetCloudEndpoints({});
    SetWebResourceBaseURL(SavedResourceBase);
  }
  // The count is read before SetURL, so a load that ends at once is still noticed. A time-out
  // fails the test, but a fatal assertion in a helper leaves only the helper: the test's body goes
  // on.
  void Open(const std::string& URL) {
    const int before = Finished;
    Web->SetURL(Utf8ToUtf16(URL));
    ASSERT_TRUE(test::RunUntil([&] { return Finished > before; })) << URL;
  }
  // The page posts the message; the step returns once it was handled (or
  // dropped): a marker posted after it has come back through the handler.
  void Send(const std::string& Json) {
    const size_t before = Messages.size();
    // Json is pasted into the script as it stands, so it must be a valid JavaScript expression. An
    // object literal is posted as an object, not as text.
    Web->EvaluateJavaScript(Utf8ToUtf16("window.chrome.webview.postMessage(" + Json +
                                        ");window.chrome.webview.postMessage('zv-mark')"),
                            false);
    // The search starts at the old size, since marks of earlier calls are still in Messages.
    // Messages arrive as JSON text, which is why the mark is compared with its quotes.
    ASSERT_TRUE(test::RunUntil([&] {
      for (size_t i = before; i < Messages.size(); ++i)
        if (Messages[i] == "\"zv-mark\"") return true;
      return false;
    }));
    // The marker shows that the message was received. A task posted to a message handle must then
    // come round too, so that work put off during the handling gets its turn. The handle is
    // removed only after its task has run, as the task writes to a local variable.
    bool drained = false;
    IhxMsgHandlePtr handle = ThxMsgHandler::CreateMsgHandle([](const IhxMsgHandleMsgPtr&) {});
    handle->PostMessage([&drained] { drained = true; });
    ASSERT_TRUE(test::RunUntil([&] { return drained; }));
    ThxMsgHandler::RemoveHandle(handle);
  }
  // Reads the page's list without clearing it, so a second call on the same page returns the
  // earlier entries again. The callback comes later, from the message loop, hence the wait before
  // result is used.
  std::vector<std::string> PageScripts() {
    std::string result;
    bool done = false;
    Web->EvaluateJavaScriptWithCallback(u"JSON.stringify(window.zvScripts||[])", [&](const std::u16string& R) {
      result = Utf16ToUtf8(R);
      done = true;
    });
    EXPECT_TRUE(test::RunUntil([&] { return done; }));
    std::vector<std::string> out;
    ThxJSONObject list = ThxJSONObject::parse(result, nullptr, false);
    // The script's result is itself a string, so it may come back quoted as JSON once more:
    // "[\"x\"]" parses to a string first, and the second parse yields the list. Text that doesn't
    // parse raises no exception and leaves the result empty.
    if (list.is_string()) list = ThxJSONObject::parse(list.get<std::string>(), nullptr, false);
    if (list.is_array())
      for (const auto& s : list) out.push_back(s.get<std::string>());
    return out;
  }
  test::TempDir Dir;
  test::TzvLoopbackServer Store, Foreign;
  std::string SavedResourceBase;
  std::unique_ptr<ThxForm> Form;
  TzvWebBrowserCloud* Web = nullptr;
  // Filled by the browser's handlers and the login step, and never cleared during a test; tests
  // therefore compare sizes or check the whole list.
  std::vector<std::string> Messages, Befores, Session;
  int Finished = 0;
};

// Covers four kinds of parameter: a text, a number that must be kept as text, one without a value
// that must create no variable, and a snippet whose hxpb_searchtext is replaced by the search
// text. The raw strings need the delimiter m, because the snippet contains a bracket followed by a
// quote, which would end a plain raw string.
constexpr char kRegisterSearch[] =
    R"m({"type":"updatevariables","params":[{"param":"hxpc_x","value":"1"},{"param":"hxpu_n","value":5},)m"
    R"m({"param":"hxpu_novalue"},{"param":"hxpf_search","value":"zvScripts.push(\"hxpb_searchtext\")"}]})m";

TEST_F(CloudBrowser, TheStorePageSetsVariablesAndGetsItsPageFunctionsRun) {
  Open(Store.URL("/store/home"));
  // The test never asked for colorTheme; the browser adds it to the store's address.
  EXPECT_NE(Web->URL().find(u"colorTheme=light"), std::u16string::npos) << Utf16ToUtf8(Web->URL());
  Send(kRegisterSearch);
  EXPECT_EQ(ThxWebBrowserCloudController::GetVariable(u"hxpc_x"), u"1");
  EXPECT_EQ(ThxWebBrowserCloudController::GetVariable(u"hxpu_n"), u"5");
  EXPECT_FALSE(ThxWebBrowserCloudController::Instance()->VarList().HasVariable(u"hxpu_novalue"));
  // The placeholder stands between double quotes in the snippet, so a quote in the text would end
  // the JavaScript string unless it is escaped. The text has both kinds of quote and must arrive
  // unchanged.
  Web->SetSearchText(u"it's \"a\"");
  EXPECT_EQ(PageScripts(), std::vector<std::string>{"it's \"a\""});
  Send(R"({"type":"loginstatus","status":1})");
  EXPECT_EQ(Web->LoginStatus(), wbclsLoggedIn);
  // A number that stands for no status sets the status back to none; it doesn't leave the earlier
  // logged-in state in place.
  Send(R"({"type":"loginstatus","status":7})");
  EXPECT_EQ(Web->LoginStatus(), wbclsNone);
}

TEST_F(CloudBrowser, AForeignPageIsNotObeyed) {
  Open(Store.URL("/store/home"));
  // Variables live in the controller, not in the page, so the search snippet is still registered
  // when the foreign page is shown. Without this step the check of the snippet below would prove
  // nothing.
  Send(kRegisterSearch);
  Open(Foreign.URL("/page"));
  Send(R"({"type":"updatevariables","params":[{"param":"hxpc_z","value":"1"}]})");
  Send(R"({"type":"loginstatus","status":1})");
  EXPECT_EQ(ThxWebBrowserCloudController::GetVariable(u"hxpc_z"), u"");
  EXPECT_EQ(Web->LoginStatus(), wbclsNone);
  // The store's snippet is never run into the foreign page.
  Web->SetSearchText(u"x");
  EXPECT_TRUE(PageScripts().empty());
  // Nor may the foreign page log the session in.
  const std::string gui = Store.URL("/store/gui?action=login&login_email=a@b&login_hash=h");
  const size_t before = Befores.size();
  Web->EvaluateJavaScript(Utf8ToUtf16("location.href='" + gui + "'"), false);
  // Waiting for OnBeforeNavigation makes sure that the login address was really tried; an empty
  // Session before that would say nothing.
  ASSERT_TRUE(test::RunUntil([&] { return Befores.size() > before; }));
  EXPECT_TRUE(Session.empty());
  Open(Store.URL("/store/home"));
  // The same address from a store page does log in, giving "a@b h". So the refusal above came from
  // the page that asked and not from a malformed address.
  Web->EvaluateJavaScript(Utf8ToUtf16("location.href='" + gui + "'"), false);
  ASSERT_TRUE(test::RunUntil([&] { return !Session.empty(); }));
  EXPECT_EQ(Session, std::vector<std::string>{"a@b h"});
}

TEST_F(CloudBrowser, ARelativeRedirectLandsOnTheStoresHostAndAnUnknownOwnerIsNotFollowed) {
  Open(Store.URL("/store/home"));
  Web->SetOnlineName(u"");  // no owner is registered now
  Send(R"({"type":"openbrowser","name":"owner","url":"/page","redirecturl":"/store/item"})");
  Web->SetOnlineName(u"store");
  const int before = Finished;
  // Without a url the redirect alone moves the browser. "/store/item" is completed with the host
  // of the page shown, and the browser's own parameters follow the question mark.
  Send(R"({"type":"openbrowser","name":"store","redirecturl":"/store/item"})");
  ASSERT_TRUE(test::RunUntil([&] { return Finished > before; }));
  EXPECT_TRUE(StartsWithText(Web->URL(), Utf8ToUtf16(Store.URL("/store/item?")))) << Utf16ToUtf8(Web->URL());
  // Counts over both messages: the one to the missing owner must add no request, so 2 would mean
  // that its redirect was followed after all.
  int items = 0;
  for (const std::string& line : Store.Log())
    if (line.find("/store/item") != std::string::npos) ++items;
  EXPECT_EQ(items, 1);
}

TEST_F(CloudBrowser, ANewNameOpensAPopupThroughThePreCheckPage) {
  Open(Store.URL("/store/home"));
  bool closed = false;
  // The popup runs modally inside the message's handling: watch it from a
  // timer, until the store has the feature's request (a form post: its
  // query travels as the body, and the popup's address then drops it).
  std::string request, body;
  // Closes the popup even if the request never comes. Otherwise its modal loop would keep Send
  // from returning, and the test would hang instead of failing.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    // Ticks may come before the popup is on top; the cast then gives null and the next tick tries
    // again.
    auto* popup = dynamic_cast<TForm_WebBrowserCloudPopup*>(ThxForm::TopWindow());
    if (!popup) return;
    const std::vector<std::string> log = Store.Log(), bodies = Store.Bodies();
    // Log and Bodies are read as parallel lists, so the body at the same index belongs to the
    // request found. The space before the path ties the match to the start of a path.
    for (size_t i = 0; i < log.size() && request.empty(); ++i)
      if (log[i].find(" /store/item") != std::string::npos) request = log[i], body = bodies[i];
    if (request.empty() && std::chrono::steady_clock::now() < deadline) return;
    EXPECT_FALSE(popup->Browser()->GetInPreCheck());
    popup->Close();
    closed = true;
  });
  watch.start(50);
  // Send comes back only after the timer has closed the popup, so closed, request and body are
  // final from here on.
  Send(R"({"type":"openbrowser","name":"feature","url":"/store/item?id=7","oncloseurl":"/page"})");
  watch.stop();
  ASSERT_TRUE(closed);
  ASSERT_FALSE(request.empty()) << "the store never had the feature's request";
  // Parameters may travel in the address or in the body, so both are searched as one text. The
  // test gave id=7, while modal=true is added on the way.
  const std::string popupURL = request + " " + body;
  EXPECT_NE(popupURL.find("id=7"), std::string::npos) << popupURL;
  EXPECT_NE(popupURL.find("modal=true"), std::string::npos) << popupURL;
  // A closed popup must leave the registry; the name "feature" would otherwise still lead to a
  // browser that is gone.
  EXPECT_EQ(ThxWebBrowserCloudController::FindBrowser(u"feature"), nullptr);
  // The popup's close URL went to its parent.
  ASSERT_TRUE(test::RunUntil([&] { return StartsWithText(Web->URL(), Utf8ToUtf16(Store.URL("/page"))); }));
}

TEST_F(CloudBrowser, TheItemShownKeepsItsRowIDAndItsAvailabilityReachesThePage) {
  test::MakeCloudLibraries(Dir.path() + "/data");
  TzvWebBrowserCloudController::SetLibraryDataPath(Dir.path() + "/data");
  std::vector<std::string> reported;
  Web->OnStatusChanged = [&](ThxWebBrowserCloud*, const std::u16string& Type, int64_t Row,
                             ThxwbcAvailabilityStatus Status) {
    // Notes type, row and status number, for instance "media <row> 1" for item 42, which the test
    // library holds as downloading.
    reported.push_back(Utf16ToUtf8(Type) + " " + std::to_string(Row) + " " + std::to_string(int(Status)));
  };
  Open(Store.URL("/store/home"));
  // The snippet's three placeholders are filled in for each record shown: media item 42 with
  // status 1 pushes "media 42 1".
  Send(R"m({"type":"updatevariables","params":[{"param":"hxpf_status","value":)m"
       R"m("zvScripts.push(\"hxpb_mediatype hxpb_id hxpb_avalstatus\")"}]})m");
  Send(R"({"type":"recordchanged","id":"42","mediatype":"media","index":3,"count":9})");
  const int64_t row = Web->LastRowID();
  EXPECT_NE(row, 0);
  EXPECT_EQ(Web->Count(), 9);
  EXPECT_EQ(ThxWebBrowserCloudController::Instance() ? Web->GetVariable(u"hxpb_id_media") : u"", u"42");
  // The same record again must find the same row, yet it is reported to the handler and to the
  // page a second time.
  Send(R"({"type":"recordchanged","id":"42","mediatype":"media","index":3,"count":9})");
  EXPECT_EQ(Web->LastRowID(), row);
  // A song comes without an id and is found by title and authors. Its id stays empty in the page's
  // text, hence the two spaces in "song  2".
  Send(R"({"type":"recordchanged","id":"","mediatype":"song","key":{"title":"Amazing","authors":["A","B"]}})");
  EXPECT_NE(Web->LastRowID(), 0);
  const std::string r = std::to_string(row);
  EXPECT_EQ(reported, (std::vector<std::string>{"media " + r + " 1", "media " + r + " 1",
                                                "song " + std::to_string(Web->LastRowID()) + " 2"}));
  EXPECT_EQ(PageScripts(), (std::vector<std::string>{"media 42 1", "media 42 1", "song  2"}));
  // TearDown of this fixture doesn't touch the library path, so the test takes it back itself;
  // later tests would otherwise look into a deleted directory.
  TzvWebBrowserCloudController::SetLibraryDataPath("");
}

TEST_F(CloudBrowser, StartingTheControllerRefreshesThePreCheckPage) {
  const std::string fresh = "<html><body>fresh pre-check</body></html>";
  test::TzvRoute route = Html(fresh);
  route.Headers.push_back({"Last-Modified", "Wed, 21 Oct 2026 07:28:00 GMT"});  // what the updater compares
  Store.Route("/resources/extensions/7/precheck.html", route);
  // SetUp has already called Init once, when the server had no such page. This second call finds
  // the route and must replace the local file that SetUp wrote.
  TzvWebBrowserCloudController::Init();
  const std::string local = Dir.path() + "/web/precheck.html";
  ASSERT_TRUE(test::RunUntil([&] { return test::ReadFile(local) == fresh; }));
}

class StorePopup : public CloudBrowser {};

TEST_F(StorePopup, GuiAddressesCloseThePopupWithTheirResult) {
  struct TCase {
    const char* Query;
    TModalResult Result;
  };
  // The first case also checks decoding: "ab%20c" must come out as "ab c". In the second,
  // action=cancel outweighs the success that stands beside it.
  for (const TCase& c : {TCase{"result=success&accountGuid=ab%20c", mrOk},
                         TCase{"action=cancel&result=success", mrCancel}}) {
    TForm_WebBrowserPopup popup(nullptr);
    Store.Route("/store/result", Html(std::string("<html><body><script>location.href='") +
                                      Store.URL("/store/gui?") + c.Query + "'</script></body></html>"));
    popup.Browser()->SetURL(Utf8ToUtf16(Store.URL("/store/result")));
    // hxShowModal returns only when the popup closes, so after 20 seconds the guard ends it with
    // mrAbort, which matches neither case. Declared after popup, the timer is destroyed before it
    // and can't fire on a dead form.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&popup] { popup.SetModalResult(mrAbort); });
    guard.start(20000);
    EXPECT_EQ(popup.hxShowModal(), c.Result) << c.Query;
    auto text = [&](const char16_t* Name) {
      // A property that was never set reads as empty text, so a missing one fails the comparison.
      return Utf16ToUtf8(popup.PropertySet().GetPropertyValue(Name, ThxVariant::Text(u"")).ToString());
    };
    if (c.Result == mrOk) {
      EXPECT_EQ(text(u"accountGuid"), "ab c");
      EXPECT_EQ(text(u"result"), "success");
      // The result's address has no such parameter; the popup's property set holds it all the
      // same.
      EXPECT_EQ(text(u"modal"), "true");
    }
  }
}

TEST(PopupWindowSize, FollowsThePageWithinTheMonitor) {
  struct TCase {
    int W, H, MW, MH, PPI, RW, RH;
  };
  // The largest size is 80% of the monitor: 1920 gives 1536. The smallest is 300 by 400 at 96 PPI,
  // so 200 becomes 400 high, and 144 PPI raises it by half to 450 by 600. On a 400 by 300 monitor
  // the result is 320 by 240, below that minimum: the monitor's limit wins.
  for (const TCase& c : {TCase{3000, 200, 1920, 1080, 96, 1536, 400}, TCase{100, 100, 1920, 1080, 144, 450, 600},
                         TCase{800, 600, 1920, 1080, 96, 800, 600}, TCase{800, 600, 400, 300, 96, 320, 240}}) {
    const TzvPopupSize s = PopupWindowSize(c.W, c.H, c.MW, c.MH, c.PPI);
    EXPECT_EQ(s.Width, c.RW);
    EXPECT_EQ(s.Height, c.RH);
  }
}

}  // namespace
}  // namespace zv
