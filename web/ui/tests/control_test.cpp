// The browser control's own rules: each URL write is checked once, a
// cancelled write changes nothing, POST bodies, alerts only while allowed,
// the song-page hook after each load, and cookie removal.
#include <gtest/gtest.h>

#include <QApplication>

#include "HX.WebBrowser.Lib.Win.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "web_ui_test_env.h"
#include "zv_loopback_server.h"

namespace zv {
namespace {

using test::TzvLoopbackServer;
using test::TzvRoute;

// Runs a hosted browser control against a loopback HTTP server and compares what the control
// reports with what the server received. The fixture serves three small pages, and each test makes
// its own host, which records checks, starts, finished loads and messages. Loading is
// asynchronous, so a test starts something, pumps events with RunUntil until a record shows the
// outcome, and only then reads the results. The test at the end swaps the library state instead,
// to see the control without an engine.
class Control : public ::testing::Test {
 protected:
  void SetUp() override {
    // This page also sets the cookie gone=1, which the cookie test waits for and then deletes.
    FServer.Route("/p", TzvRoute{200, "OK", {{"Content-Type", "text/html"}, {"Set-Cookie", "gone=1; Path=/"}},
                                 "<html><head><title>Page P</title></head><body>p</body></html>"});
    FServer.Route("/form", TzvRoute{200, "OK", {{"Content-Type", "text/html"}}, "<html><body>f</body></html>"});
    FServer.Route("/t", TzvRoute{200, "OK", {{"Content-Type", "text/html"}},
                                 "<html><head><title>Page T</title></head><body>t</body></html>"});
  }
  // The server is a fixture member and each host is local to a test body, so the host goes first
  // and never outlives the server.
  TzvLoopbackServer FServer;
};

TEST_F(Control, WritingTheApprovedURLAgainIsCheckedAgainAndACancelChangesNothing) {
  test::THostedBrowser host;
  host.Browser->SetURL(Utf8ToUtf16(FServer.URL("/p")));
  ASSERT_TRUE(test::RunUntil([&] { return host.Finished.size() == 1; }));
  EXPECT_EQ(host.Befores, std::vector<std::string>{FServer.URL("/p")});
  EXPECT_EQ(host.Browser->Title(), u"Page P");
  // Writing the same address is not skipped: it is checked a second time and loads a second time.
  host.Browser->SetURL(Utf8ToUtf16(FServer.URL("/p")));
  ASSERT_TRUE(test::RunUntil([&] { return host.Finished.size() == 2; }));
  EXPECT_EQ(host.Befores.size(), 2u);
  host.Rewrite = [](std::u16string&, bool& Cancel) { Cancel = true; };
  // Clearing the log after the two loads lets the empty list below show that /form was never
  // requested.
  FServer.ClearLog();
  host.Browser->SetURL(Utf8ToUtf16(FServer.URL("/form")));
  // A cancelled write produces no finished load to wait for, so the pending messages are drained
  // instead.
  ASSERT_TRUE(host.DrainMessages());
  EXPECT_EQ(Utf16ToUtf8(host.Browser->URL()), FServer.URL("/p"));
  EXPECT_EQ(test::PageRequests(FServer.Log()), std::vector<std::string>{});
  // The two starts belong to the two loads of /p; the cancelled write adds none.
  EXPECT_EQ(host.Started, 2);
}

// A new address is written at once while the page before stays drawn: the
// control is not loaded until the new page is, so no snapshot takes the old
// one, and a snapshot carries the title of the page it shows.
TEST_F(Control, ANewAddressIsNotLoadedBeforeItsPageAndASnapshotHasItsTitle) {
  test::THostedBrowser host;
  host.Browser->SetURL(Utf8ToUtf16(FServer.URL("/p")));
  ASSERT_TRUE(test::RunUntil([&] { return host.Finished.size() == 1; }));
  ASSERT_TRUE(host.Browser->IsLoaded());
  host.Browser->SetURL(Utf8ToUtf16(FServer.URL("/t")));
  EXPECT_EQ(Utf16ToUtf8(host.Browser->URL()), FServer.URL("/t"));
  // URL and IsLoaded part ways here: the address is already /t while the load state waits for the
  // page.
  EXPECT_FALSE(host.Browser->IsLoaded()) << "the page shown is still /p";
  ASSERT_TRUE(test::RunUntil([&] { return host.Finished.size() == 2; }));
  ASSERT_TRUE(host.Browser->IsLoaded());
  std::string shot;
  // The handler is set before the snapshot is asked for, and the address it stores doubles as the
  // signal that ends the wait.
  host.Browser->OnSnapshotCompleted = [&](ThxComponent*, const std::u16string& U, std::vector<uint8_t>&, bool&) {
    shot = Utf16ToUtf8(U);
  };
  host.Browser->TakeSnapshot();
  ASSERT_TRUE(test::RunUntil([&] { return !shot.empty(); }));
  EXPECT_EQ(shot, FServer.URL("/t"));
  EXPECT_EQ(host.Browser->Title(), u"Page T");
}

TEST_F(Control, APostURLSendsTheTextAfterTheQuestionMarkAsTheFormBody) {
  test::THostedBrowser host;
  // The body is a=1&b=x%20y, which is 11 bytes. It goes out still escaped; unescaped it would be
  // 9.
  host.Browser->SetPostURL(Utf8ToUtf16(FServer.URL("/form?a=1&b=x%20y")));
  ASSERT_TRUE(test::RunUntil([&] { return !host.Finished.empty(); }));
  EXPECT_EQ(test::PageRequests(FServer.Log()), std::vector<std::string>{"POST /form"});
  const std::vector<std::string> heads = FServer.Heads();
  ASSERT_FALSE(heads.empty());
  EXPECT_NE(heads[0].find("Content-Type: application/x-www-form-urlencoded"), std::string::npos) << heads[0];
  EXPECT_NE(heads[0].find("Content-Length: 11"), std::string::npos) << heads[0];
  // The control's address afterwards is the part before the question mark.
  EXPECT_EQ(Utf16ToUtf8(host.Browser->URL()), FServer.URL("/form"));
}

TEST_F(Control, AnAlertShowsNothingWhileAlertsAreOff) {
  test::THostedBrowser host;
  host.Browser->SetAllowJavaScriptAlert(false);
  // The message is posted after the alert in the same script, so its arrival proves that the alert
  // call has returned without anyone answering a box.
  host.Browser->SetHTML(u"<html><body><script>alert('x'); window.chrome.webview.postMessage('after');"
                        u"</script></body></html>");
  ASSERT_TRUE(test::RunUntil([&] {
    // Messages are recorded as JSON, so the string carries its own quotes.
    return std::find(host.Messages.begin(), host.Messages.end(), "\"after\"") != host.Messages.end();
  }));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(Control, TheSongPageScriptRunsAfterEachLoadWhileWanted) {
  test::THostedBrowser host;
  std::vector<std::u16string> parsed;
  // The callback gets the value of the script, here the page's title, and hands back an empty
  // result because only the call matters.
  host.Browser->InitSongSelectParsing(u"document.title", [&](const std::u16string& R) {
    parsed.push_back(R);
    return ThxParsedSongDataPtr();
  });
  host.Browser->OnSongSelectParsed = [](ThxComponent*, ThxParsedSongDataPtr) {};
  // Setting the script and both callbacks does not switch the parsing on; that takes the explicit
  // call below, made before the load.
  EXPECT_FALSE(host.Browser->WantSongSelectParsing());
  host.Browser->SetWantSongSelectParsing(true);
  EXPECT_TRUE(host.Browser->WantSongSelectParsing());
  host.Browser->SetURL(Utf8ToUtf16(FServer.URL("/p")));
  ASSERT_TRUE(test::RunUntil([&] { return !parsed.empty(); }));
  EXPECT_EQ(parsed, std::vector<std::u16string>{u"Page P"});
}

TEST_F(Control, CookiesOfADomainGo) {
  test::THostedBrowser host;
  host.Browser->SetURL(Utf8ToUtf16(FServer.URL("/p")));
  // Loaded first: the page's answer sets the cookie (again).
  ASSERT_TRUE(test::RunUntil([&] { return !host.Finished.empty(); }));
  const QUrl url(QString::fromStdString(FServer.URL("/")));
  // The mirror learns of cookies some time after the load. Without this wait the deletion could
  // come before the cookie is known, and the last check would pass without proving anything.
  ASSERT_TRUE(test::RunUntil(
      [&] { return ThxWebCookieMirror::Instance().CookieHeaderFor(url).find("gone=1") != std::string::npos; }));
  host.Browser->DeleteCookiesFromCurrentDomain();
  ASSERT_TRUE(test::RunUntil(
      [&] { return ThxWebCookieMirror::Instance().CookieHeaderFor(url).find("gone=1") == std::string::npos; }));
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST(ControlWithoutEngine, ShowsTheReasonAndDoesNothing) {
  const TzvWebView2LibraryState missing = ThxWebView2Library::StateForVersion("90.0.1");
  // The override is set before the host is built and lifted after the inner block has destroyed
  // it, so the control sees one state for its whole life.
  ThxWebView2Library::OverrideState(&missing);
  {
    test::THostedBrowser host;
    EXPECT_EQ(host.Browser->Browser(), nullptr);
    ASSERT_NE(host.Browser->ErrorLabel(), nullptr);
    EXPECT_EQ(host.Browser->ErrorLabel()->Caption(), missing.ErrorText);
    EXPECT_EQ(host.Browser->ErrorLabel()->Align(), alTop);
    EXPECT_TRUE(host.Browser->ContextMenuEnabled());
    EXPECT_TRUE(host.Browser->StatusBarEnabled());
    EXPECT_FALSE(host.Browser->CanGoBack());
    EXPECT_FALSE(host.Browser->IsLoaded());
    host.Browser->SetURL(u"http://127.0.0.1:9/");
    host.Browser->EvaluateJavaScript(u"1", true);
    host.Browser->TakeSnapshot();
    // The write is dropped entirely: no address is kept and no check is asked for.
    EXPECT_EQ(host.Browser->URL(), u"");
    EXPECT_EQ(host.Befores, std::vector<std::string>{});
  }
  ThxWebView2Library::OverrideState(nullptr);
}

}  // namespace
}  // namespace zv
