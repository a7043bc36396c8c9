// The browser on real pages from the loopback server: the navigation
// table (address in, reports and server log out), the script-result
// table, page messages, snapshots, new windows, page downloads, and
// callbacks that arrive after their browser is gone.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QWebEngineView>
#include <filesystem>

#include "HX.FileDialogs.h"
#include "HX.ImageCodecs.h"
#include "HX.WebBrowser.Lib.Win.h"
#include "HX.WebBrowser.Win.h"
#include "web_ui_test_env.h"
#include "zv_loopback_server.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using test::TzvLoopbackServer;
using test::TzvRoute;

TzvRoute Page(const std::string& Body, std::vector<std::pair<std::string, std::string>> Headers = {}) {
  Headers.push_back({"Content-Type", "text/html; charset=utf-8"});
  return TzvRoute{200, "OK", Headers, "<html><head><title>t</title></head><body>" + Body + "</body></html>"};
}

// Navigates after the page has loaded, as a link would.
std::string GoLater(const std::string& Path) {
  // The zero timer fires after the load handler has returned, so the start page counts as a
  // finished load of its own and the navigation as a second one.
  return "<script>window.onload = function () { setTimeout(function () { location.href = '" + Path +
         "'; }, 0); };</script>";
}

// One server serves a whole suite, with its routes set once. The parameterised suites below derive
// from this class, so gtest runs the set-up and tear-down for them too, and the static pointer is
// filled anew for the next suite.
class WebServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Server = new TzvLoopbackServer;
    Server->Route("/p", Page("p"));
    Server->Route("/q", Page("q"));
    Server->Route("/new", Page("new"));
    Server->Route("/start-q", Page(GoLater("/q?a=1")));
    Server->Route("/start-path", Page(GoLater("/old?a=1")));
    // The script posts while the page is still being parsed, so the message is sent before the
    // load has finished.
    Server->Route("/message", Page("<script>window.chrome.webview.postMessage({n: 1, s: 'x', l: [true]});</script>"));
  }
  static void TearDownTestSuite() {
    delete Server;
    Server = nullptr;
  }
  // The server outlives the single test, so without this the request log would still hold the
  // pages of the test before.
  void SetUp() override { Server->ClearLog(); }
  static std::string URL(const std::string& Path) { return Server->URL(Path); }
  static TzvLoopbackServer* Server;
};
TzvLoopbackServer* WebServer::Server = nullptr;

struct TNavCase {
  const char* Name;
  std::string Start;          // address written to URL ("@" is the server's "http://127.0.0.1:port")
  std::string RewriteFrom;    // before-navigation: this address ...
  std::string RewriteTo;      // ... becomes this one ("cancel" cancels)
  std::string FinalURL;
  std::vector<std::string> Log;
  int Started;                // navigations that went ahead
  int Finished;               // completed loads to wait for
};

std::string Expand(const std::string& S, const std::string& Base) {
  std::string out = S;
  for (size_t at = out.find('@'); at != std::string::npos; at = out.find('@', at + Base.size()))
    out.replace(at, 1, Base);
  return out;
}

class Navigation : public WebServer, public ::testing::WithParamInterface<TNavCase> {};

TEST_P(Navigation, ReportsAndRequests) {
  const TNavCase& c = GetParam();
  const std::string base = URL("");
  test::THostedBrowser host;
  const std::string from = Expand(c.RewriteFrom, base), to = Expand(c.RewriteTo, base);
  host.Rewrite = [&](std::u16string& U, bool& Cancel) {
    // An empty RewriteFrom switches the hook off, and addresses other than the named one pass
    // unchanged.
    if (from.empty() || Utf16ToUtf8(U) != from) return;
    if (to == "cancel") Cancel = true;
    else U = Utf8ToUtf16(to);
  };
  std::string start = Expand(c.Start, base);
  if (start.rfind("http://", 0) == 0 && c.Start[0] != '@') start = start.substr(7);
  host.Browser->SetURL(Utf8ToUtf16(start));
  // The wait ends at the expected number of loads. The messages are drained after it, so the log
  // and the count of starts are not compared the moment the last load is reported.
  ASSERT_TRUE(test::RunUntil([&] { return int(host.Finished.size()) >= c.Finished; })) << c.Name;
  ASSERT_TRUE(host.DrainMessages());
  EXPECT_EQ(host.Finished.back(), Expand(c.FinalURL, base));
  EXPECT_EQ(Utf16ToUtf8(host.Browser->URL()), Expand(c.FinalURL, base));
  EXPECT_EQ(host.URLs.back(), Expand(c.FinalURL, base));
  std::vector<std::string> log;
  for (const std::string& l : c.Log) log.push_back(l);
  // The logs are compared whole and in order, so a request made twice or one to the address that
  // was replaced fails the case.
  EXPECT_EQ(test::PageRequests(Server->Log()), log);
  EXPECT_EQ(host.Started, c.Started);
}

// In "newPath" the page asks for /old?a=1 and the hook answers /new?b=2: the server never sees
// /old, and Started is 2, for the start page and the new address, so the dropped navigation is not
// counted. "cancelled" stays on the start page with one start and one load.
INSTANTIATE_TEST_SUITE_P(
    Table, Navigation,
    ::testing::Values(
        // A bare host is tried again with "http://"; an address with a scheme never is.
        TNavCase{"bareHost", "http://@/p", "", "", "@/p", {"GET /p"}, 1, 1},
        // Only the query changed: the one request carries the new query.
        TNavCase{"queryOnly", "@/start-q", "@/q?a=1", "@/q?a=2", "@/q?a=2", {"GET /start-q", "GET /q?a=2"}, 2, 2},
        // A new path: the navigation goes, one to the new address follows.
        TNavCase{"newPath", "@/start-path", "@/old?a=1", "@/new?b=2", "@/new?b=2",
                 {"GET /start-path", "GET /new?b=2"}, 2, 2},
        TNavCase{"cancelled", "@/start-q", "@/q?a=1", "cancel", "@/start-q", {"GET /start-q"}, 1, 1}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(WebServer, BareHostIsNavigatedWithHttpAfterTheCheckSawBoth) {
  test::THostedBrowser host;
  const std::string bare = URL("/p").substr(7);
  host.Browser->SetURL(Utf8ToUtf16(bare));
  ASSERT_TRUE(test::RunUntil([&] { return !host.Finished.empty(); }));
  // The hook is asked twice for one SetURL: first with the text as it was given, then with the
  // scheme put in front.
  EXPECT_EQ(host.Befores, (std::vector<std::string>{bare, URL("/p")}));
}

TEST_F(WebServer, ChangingOnlyTheQueryIsNotANewNavigation) {
  test::THostedBrowser host;
  host.Rewrite = [&](std::u16string& U, bool&) {
    // Only the address with a=1 is changed; a second check with a=2 would pass untouched but would
    // still show up in Befores.
    if (Utf16ToUtf8(U) == URL("/q?a=1")) U = Utf8ToUtf16(URL("/q?a=2"));
  };
  host.Browser->SetURL(Utf8ToUtf16(URL("/start-q")));
  ASSERT_TRUE(test::RunUntil([&] { return host.Finished.size() >= 2; }));
  // The page's own navigation was checked once; the rewritten request
  // passed without a second check.
  EXPECT_EQ(host.Befores, (std::vector<std::string>{URL("/start-q"), URL("/q?a=1")}));
  // The address with a=1 is missing here: the page's own target is never reported as the current
  // URL, only the one that replaced it.
  EXPECT_EQ(host.URLs, (std::vector<std::string>{URL("/start-q"), URL("/q?a=2")}));
}

struct TScriptCase {
  const char* Name;
  const char16_t* Script;
  const char16_t* Text;
};

class ScriptResult : public WebServer, public ::testing::WithParamInterface<TScriptCase> {};

// Runs one script by both routes, the OnScriptResult event and the callback, and expects the same
// text from them.
TEST_P(ScriptResult, StringsAndNumbersGiveTextAnythingElseEmpty) {
  test::THostedBrowser host;
  host.Browser->SetURL(Utf8ToUtf16(URL("/p")));
  ASSERT_TRUE(test::RunUntil([&] { return !host.Finished.empty(); }));
  std::vector<std::u16string> results;
  host.Browser->OnScriptResult = [&](ThxComponent*, const std::u16string& R) { results.push_back(R); };
  host.Browser->EvaluateJavaScript(GetParam().Script, true);
  // The marker stands for "not called yet". An empty string could not do that, since it is the
  // right answer for objects, arrays, booleans, null and undefined.
  std::u16string viaCallback = u"<none>";
  host.Browser->EvaluateJavaScriptWithCallback(GetParam().Script, [&](const std::u16string& R) { viaCallback = R; });
  ASSERT_TRUE(test::RunUntil([&] { return !results.empty() && viaCallback != u"<none>"; }));
  // The vector must hold exactly one entry, so a result that went to the callback and to the event
  // as well would fail here.
  EXPECT_EQ(results, std::vector<std::u16string>{GetParam().Text});
  EXPECT_EQ(viaCallback, GetParam().Text);
}

// A string result arrives without its outer quotes but with the inner ones, as the "quotes" row
// shows, so it is the plain value and not its JSON form.
INSTANTIATE_TEST_SUITE_P(Table, ScriptResult,
                         ::testing::Values(TScriptCase{"string", u"'abc'", u"abc"}, TScriptCase{"integer", u"12", u"12"},
                                           TScriptCase{"fraction", u"1.5", u"1.5"},
                                           TScriptCase{"quotes", u"'say \"hi\"'", u"say \"hi\""},
                                           TScriptCase{"object", u"({a: 1})", u""},
                                           TScriptCase{"boolean", u"true", u""}, TScriptCase{"null", u"null", u""},
                                           TScriptCase{"array", u"[1, 2]", u""},
                                           TScriptCase{"undefined", u"undefined", u""}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(WebServer, AnObjectThePagePostsArrivesAsJSON) {
  test::THostedBrowser host;
  host.Browser->SetURL(Utf8ToUtf16(URL("/message")));
  ASSERT_TRUE(test::RunUntil([&] { return !host.Finished.empty(); }));
  ASSERT_TRUE(host.DrainMessages());
  // The page's own message has to be the first; at least one more is expected once the messages
  // were drained.
  ASSERT_GE(host.Messages.size(), 2u);
  // The text is compact JSON with the keys in the page's order, and number, string and boolean
  // keep their types.
  EXPECT_EQ(host.Messages[0], R"({"n":1,"s":"x","l":[true]})");
}

TEST_F(WebServer, SnapshotIsAJPEGOfTheViewsSize) {
  test::THostedBrowser host(400, 300);
  host.Browser->SetURL(Utf8ToUtf16(URL("/p")));
  ASSERT_TRUE(test::RunUntil([&] { return !host.Finished.empty(); }));
  std::vector<uint8_t> jpeg;
  std::string snapURL;
  host.Browser->OnSnapshotCompleted = [&](ThxComponent*, const std::u16string& U, std::vector<uint8_t>& Image,
                                          bool& Free) {
    snapURL = Utf16ToUtf8(U);
    // The bytes are moved out instead of copied, and Free is set to false along with that because
    // the handler has kept them.
    jpeg = std::move(Image);
    Free = false;
  };
  host.Browser->TakeSnapshot();
  ASSERT_TRUE(test::RunUntil([&] { return !jpeg.empty(); }));
  EXPECT_EQ(snapURL, URL("/p"));
  TBitmapSurface surface;
  ASSERT_TRUE(DecodeImage(".jpg", jpeg.data(), jpeg.size(), surface));
  // The picture is measured against the browser's own client area rather than the 400 by 300 given
  // to the host, so the test does not depend on how the host lays the browser out.
  EXPECT_EQ(surface.Width(), host.Browser->ClientWidth());
  EXPECT_EQ(surface.Height(), host.Browser->ClientHeight());
}

TEST_F(WebServer, ResizingToNothingHidesTheViewAndGrowingShowsIt) {
  test::THostedBrowser host;
  host.Browser->SetURL(Utf8ToUtf16(URL("/p")));
  ASSERT_TRUE(test::RunUntil([&] { return !host.Finished.empty(); }));
  // The view belongs to the engine's binding and not to the control, so the test reaches through
  // to see what is really shown.
  auto* binding = dynamic_cast<ThxWebBrowserWin*>(host.Browser->Browser());
  ASSERT_TRUE(binding && binding->View());
  EXPECT_TRUE(binding->View()->isVisible());
  // An aligned control takes its size from its parent; without this the widths set below would not
  // be its own to choose.
  host.Browser->SetAlign(alNone);
  host.Browser->SetWidth(0);
  EXPECT_FALSE(binding->View()->isVisible());
  host.Browser->SetWidth(200);
  EXPECT_TRUE(binding->View()->isVisible());
  EXPECT_EQ(binding->View()->width(), 200);
  // Taking the parent away makes the control invisible, and giving it back is enough to show it
  // again, with no call to show it in between.
  host.Browser->SetParent(nullptr);
  EXPECT_FALSE(host.Browser->Visible());
  host.Browser->SetParent(host.Form.get());
  EXPECT_TRUE(host.Browser->Visible());
}

// A page whose link fills it: a user's click opens its target.
void ClickCentre(ThxWebBrowser* Browser) {
  auto* binding = dynamic_cast<ThxWebBrowserWin*>(Browser->Browser());
  // QWebEngineView hands its input to an inner widget, which is its focus proxy; mouse events sent
  // to the view itself would not reach the page.
  QWidget* target = binding->View()->focusProxy();
  const QPointF at(target->width() / 2.0, target->height() / 2.0);
  QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  // The buttons argument is the state after the event, so the left button is held in the press and
  // no button in the release. sendEvent delivers at once, so the page gets the two in this order.
  QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(target, &press);
  QCoreApplication::sendEvent(target, &release);
}

TEST_F(WebServer, AUserOpenedWindowOpensOutsideAndATimersNothing) {
  test::TOpenedRecorder opened;
  test::THostedBrowser host;
  // The link covers the whole viewport, so a click at the centre is sure to hit it.
  host.Browser->SetHTML(Utf8ToUtf16(
      "<html><body style='margin:0'><a href='" + URL("/new") +
      "' target='_blank' style='display:block;width:100vw;height:100vh' "
      "onclick='setTimeout(function(){window.chrome.webview.postMessage(\"clicked\")},0)'>x</a></body></html>"));
  ASSERT_TRUE(test::RunUntil([&] { return !host.Finished.empty(); }));
  ClickCentre(host.Browser);
  // The recorder takes the address in place of the desktop, so the test can see what would have
  // been opened outside.
  ASSERT_TRUE(test::RunUntil([&] { return !opened.Opened.empty(); }));
  EXPECT_EQ(opened.Opened, std::vector<std::string>{URL("/new")});
  host.Browser->SetHTML(Utf8ToUtf16("<html><body><script>setTimeout(function(){window.open('" + URL("/q") +
                                    "');window.chrome.webview.postMessage('tried');},0);</script></body></html>"));
  // The page posts 'tried' after its window.open call, so once the message is here the attempt has
  // been made. The quotes belong to the text because messages arrive as JSON.
  ASSERT_TRUE(test::RunUntil([&] {
    return std::find(host.Messages.begin(), host.Messages.end(), "\"tried\"") != host.Messages.end();
  }));
  ASSERT_TRUE(host.DrainMessages());
  // The count is still 1, from the click before: the window asked for by the timer was not opened
  // outside.
  EXPECT_EQ(opened.Opened.size(), 1u);
  // Neither window was loaded in the program.
  EXPECT_EQ(test::PageRequests(Server->Log()), std::vector<std::string>{});
  // The view still shows the page given by SetHTML, whose address begins with "data:", so neither
  // link took it over.
  EXPECT_EQ(Utf16ToUtf8(host.Browser->URL()).rfind("data:", 0), 0u);
}

TEST_F(WebServer, ANewWindowOnALocalFileOpensNothingEvenFromAClick) {
  test::TOpenedRecorder opened;
  test::TempDir dir;
  // The file really exists, so a missing target cannot be the reason that nothing opens.
  test::WriteFile(dir.file("private.txt"), "x");
  test::THostedBrowser host;
  host.Browser->SetHTML(Utf8ToUtf16(
      "<html><body style='margin:0'><a href='file://" + dir.file("private.txt") +
      "' target='_blank' style='display:block;width:100vw;height:100vh' "
      "onclick='setTimeout(function(){window.chrome.webview.postMessage(\"clicked\")},0)'>x</a></body></html>"));
  ASSERT_TRUE(test::RunUntil([&] { return !host.Finished.empty(); }));
  ClickCentre(host.Browser);
  // A refusal gives no sign to wait for. The link's own handler posts "clicked" instead, which
  // proves that the click reached it; without this the empty list below could just mean that the
  // click missed.
  ASSERT_TRUE(test::RunUntil([&] {
    return std::find(host.Messages.begin(), host.Messages.end(), "\"clicked\"") != host.Messages.end();
  }));
  ASSERT_TRUE(host.DrainMessages());
  EXPECT_EQ(opened.Opened, std::vector<std::string>{});
}

TEST_F(WebServer, APageDownloadIsSavedOnlyWhereTheUserChose) {
  test::TempDir dir;
  // The attachment header makes the engine treat the address as a download instead of showing it,
  // so the page stays loaded and can start the second one.
  Server->Route("/file.bin", TzvRoute{200, "OK", {{"Content-Type", "application/octet-stream"},
                                                   {"Content-Disposition", "attachment; filename=\"file.bin\""}},
                                      "0123456789"});
  auto dialogs = std::make_shared<ThxScriptedFileDialogs>();
  // The registered dialogs serve the whole program, so the former ones are kept and put back at
  // the end for the tests that follow.
  const std::shared_ptr<IhxFileDialogs> old = RegisterFileDialogs(dialogs);
  test::THostedBrowser host;
  std::vector<std::string> done;
  host.Browser->OnDownloadCompleted = [&](ThxComponent*, const std::u16string&, const std::u16string& F, bool Ok) {
    done.push_back(Utf16ToUtf8(F) + (Ok ? " ok" : " failed"));
  };
  host.Browser->SetURL(Utf8ToUtf16(URL("/p")));
  ASSERT_TRUE(test::RunUntil([&] { return !host.Finished.empty(); }));
  // The answer is queued before the download starts, because the dialog takes it as soon as it is
  // asked.
  dialogs->PushCancel();
  host.Browser->EvaluateJavaScript(Utf8ToUtf16("location.href = '" + URL("/file.bin") + "'"), false);
  // The second answer is pushed only after the first dialog was asked for, so the cancel belongs
  // to the first download and the chosen path to the second.
  ASSERT_TRUE(test::RunUntil([&] { return dialogs->Requests().size() == 1; }));
  EXPECT_EQ(dialogs->Requests()[0].Title, u"Save File As");
  dialogs->Push(ThxFileDialogAnswer{dir.file("chosen.bin"), 1});
  host.Browser->EvaluateJavaScript(Utf8ToUtf16("location.href = '" + URL("/file.bin") + "'"), false);
  ASSERT_TRUE(test::RunUntil([&] { return !done.empty(); }));
  // There is one entry for two downloads: the cancelled one has reported neither success nor
  // failure.
  EXPECT_EQ(done, std::vector<std::string>{dir.file("chosen.bin") + " ok"});
  EXPECT_EQ(test::ReadFile(dir.file("chosen.bin")), "0123456789");
  // The engine's own folder got nothing.
  const std::string own = ThxWebView2Library::UserDataFolder() + "Downloads";
  // The folder may not exist at all when nothing was ever stored there, and is_empty would throw
  // on a missing path, so existence is tested first.
  EXPECT_TRUE(!std::filesystem::exists(own) || std::filesystem::is_empty(own));
  RegisterFileDialogs(old);
}

TEST_F(WebServer, CallbacksAfterTheBrowserIsGoneDoNothing) {
  // The counter lives outside the inner block, since the handlers hold a reference to it and may
  // run after the host is gone.
  int calls = 0;
  {
    test::THostedBrowser host;
    host.Browser->SetURL(Utf8ToUtf16(URL("/p")));
    ASSERT_TRUE(test::RunUntil([&] { return !host.Finished.empty(); }));
    host.Browser->OnScriptResult = [&](ThxComponent*, const std::u16string&) { ++calls; };
    host.Browser->OnSnapshotCompleted = [&](ThxComponent*, const std::u16string&, std::vector<uint8_t>&, bool&) {
      ++calls;
    };
    // Three answers are asked for and none is waited for; the block ends at once and takes the
    // browser away while they are still under way.
    host.Browser->EvaluateJavaScript(u"'late'", true);
    host.Browser->EvaluateJavaScriptWithCallback(u"'late'", [&](const std::u16string&) { ++calls; });
    host.Browser->TakeSnapshot();
  }
  // A later page's round trip: anything still queued has had its turn.
  test::THostedBrowser other;
  other.Browser->SetURL(Utf8ToUtf16(URL("/p")));
  ASSERT_TRUE(test::RunUntil([&] { return !other.Finished.empty(); }));
  ASSERT_TRUE(other.DrainMessages());
  EXPECT_EQ(calls, 0);
}

TEST_F(WebServer, ABrowserFreedInsideAScriptCallbackGoesSafely) {
  // The host sits in a unique_ptr so that the callback can delete it, which a host on the stack
  // would not allow.
  auto host = std::make_unique<test::THostedBrowser>();
  host->Browser->SetURL(Utf8ToUtf16(URL("/p")));
  ASSERT_TRUE(test::RunUntil([&] { return !host->Finished.empty(); }));
  bool freed = false;
  host->Browser->EvaluateJavaScriptWithCallback(u"'x'", [&](const std::u16string&) {
    // This destroys the browser while it is still calling this function, so the code that runs the
    // callback must not touch the browser afterwards.
    host.reset();
    freed = true;
  });
  ASSERT_TRUE(test::RunUntil([&] { return freed; }));
  // The engine finished its event; the view went after it.
  test::THostedBrowser other;
  // A second browser has to load a page normally, which shows that the engine came through the
  // deletion in working order.
  other.Browser->SetURL(Utf8ToUtf16(URL("/p")));
  ASSERT_TRUE(test::RunUntil([&] { return !other.Finished.empty(); }));
}

class EarlyHTML : public WebServer, public ::testing::WithParamInterface<bool> {};

// HTML given before the view exists is shown once it does, unless an
// address was set meanwhile.
TEST_P(EarlyHTML, IsShownOnceTheViewExistsUnlessAnAddressCameAfter) {
  const bool withURL = GetParam();
  auto form = std::make_unique<ThxForm>(nullptr);
  form->SetBounds(0, 0, 300, 200);
  // The form owns the browser but is not yet its parent, so there is no view when the HTML and the
  // address are given.
  auto* browser = new ThxWebBrowser(form.get());
  std::vector<std::string> finished;
  browser->OnFinishedLoading = [&](ThxComponent*) { finished.push_back(Utf16ToUtf8(browser->URL())); };
  browser->SetHTML(u"<html><body>early</body></html>");
  if (withURL) browser->SetURL(Utf8ToUtf16(URL("/p")));
  // Parent and Show come last on purpose: the content set before has to be remembered until the
  // view is made.
  browser->SetParent(form.get());
  form->Show();
  ASSERT_TRUE(test::RunUntil([&] { return !finished.empty(); }));
  std::u16string text;
  browser->EvaluateJavaScriptWithCallback(u"document.body.textContent", [&](const std::u16string& R) { text = R; });
  // Both expected texts, "p" and "early", are non-empty, so an empty string can mean that the
  // answer has not come yet.
  ASSERT_TRUE(test::RunUntil([&] { return !text.empty(); }));
  EXPECT_EQ(text, withURL ? u"p" : u"early");
  // A single finished load of /p shows that the early HTML was dropped, not loaded first and then
  // replaced.
  if (withURL) EXPECT_EQ(finished, std::vector<std::string>{URL("/p")});
}

INSTANTIATE_TEST_SUITE_P(Both, EarlyHTML, ::testing::Bool());

}  // namespace
}  // namespace zv
