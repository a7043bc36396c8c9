// The engine's state, the address and script-result rules, the cookies a
// browser would send, and what may open outside.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QNetworkCookie>
#include <QWebEngineView>
#include <QWidget>
#include <QWindow>

#include "HX.WebBrowser.Lib.Win.h"
#include "HX.WebBrowser.Win.h"
#include "web_ui_test_env.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Checks the rules through direct calls; the native window test is the one place that builds a
// real view. Version, scheme and cookie rules are tables, with one TEST_P body run for each row.
// The cookie mirror is a single shared instance, so its fixture puts a fixed set of cookies in
// before a row and takes it out afterwards. The last two tests declare a recorder before the first
// call, then compare both the returned flags and the list of addresses that went out.
TEST(WebEngineState, DebianEngineIsAvailableFromChromium97) {
  const TzvWebView2LibraryState s = ThxWebView2Library::GetWebView2LibraryState();
  EXPECT_TRUE(s.Available) << Utf16ToUtf8(s.ErrorText);
  // std::stoi reads the digits up to the first dot, so "102.0.5005.177" compares as 102. A text
  // without a leading number would throw here instead of failing the expectation.
  EXPECT_GE(std::stoi(s.EngineVersion), 97) << s.EngineVersion;
  EXPECT_TRUE(s.LinkURL.empty());
  // 16 is the length of the expected ending, and the two must change together. A folder shorter
  // than that would wrap the unsigned subtraction and make substr throw.
  EXPECT_EQ(ThxWebView2Library::UserDataFolder().substr(ThxWebView2Library::UserDataFolder().size() - 16),
            "Halvex/WebView2/");
}

TEST(WebEngineState, AMissingHelperProgramMeansNoEngine) {
  // The version given is above the minimum, so the refusal can come only from the helper's path.
  const TzvWebView2LibraryState s = ThxWebView2Library::StateFor("/nonexistent/QtWebEngineProcess", "102.0.1");
  EXPECT_FALSE(s.Available);
  EXPECT_NE(Utf16ToUtf8(s.ErrorText).find("libqt6webenginecore6-bin"), std::string::npos);
}

TEST(WebEngineState, AsRootOnlyWithTheSandboxSwitchedOff) {
  EXPECT_TRUE(ThxWebView2Library::SandboxAllowsStart(false, "", ""));
  EXPECT_FALSE(ThxWebView2Library::SandboxAllowsStart(true, "", ""));
  // For root only the exact switches count: "0" in the second text and an unrelated flag in the
  // third still refuse, while "1" or a --no-sandbox among other flags lets the engine start.
  EXPECT_FALSE(ThxWebView2Library::SandboxAllowsStart(true, "0", "--disable-gpu"));
  EXPECT_TRUE(ThxWebView2Library::SandboxAllowsStart(true, "1", ""));
  EXPECT_TRUE(ThxWebView2Library::SandboxAllowsStart(true, "", "--disable-gpu --no-sandbox"));
}

// A view joining a shown window leaves its native windows as they are: a
// native panel below alien parents (as an output's present panel) keeps
// its X window. Drawn through OpenGL the view made Qt remake the window,
// and the panel was left with a freed one (a crash on its next create).
TEST(WebEngineState, AViewLeavesTheNativeWindowsOfItsWindowAlone) {
  QWidget top;
  top.resize(320, 200);
  auto* frame = new QWidget(&top);
  frame->setGeometry(0, 0, 160, 200);
  auto* panel = new QWidget(frame);
  panel->setAttribute(Qt::WA_NativeWindow);
  // Without this attribute Qt would give the panel's parents native windows too, and the panel
  // would no longer sit below alien ones.
  panel->setAttribute(Qt::WA_DontCreateNativeAncestors);
  panel->setGeometry(0, 0, 160, 200);
  auto* host = new QWidget(&top);
  host->setGeometry(160, 0, 160, 200);
  top.show();
  ASSERT_TRUE(top.windowHandle());
  // Both values are taken after show(), when the native windows exist, and before the view joins;
  // they are what the end of the test compares against.
  const WId panelWindow = panel->winId();
  const QSurface::SurfaceType surface = top.windowHandle()->surfaceType();

  auto* view = new QWebEngineView(host);
  view->setGeometry(0, 0, 160, 200);
  bool loaded = false;
  // The flag is set whether or not the load succeeded: the test needs the view to have gone
  // through a load, not a good page.
  QObject::connect(view, &QWebEngineView::loadFinished, [&](bool) { loaded = true; });
  view->setHtml(QStringLiteral("<p>x</p>"));
  view->show();
  ASSERT_TRUE(test::RunUntil([&] { return loaded; }));
  EXPECT_EQ(panel->winId(), panelWindow);
  EXPECT_EQ(top.windowHandle()->surfaceType(), surface);
  // Deleted here while the flag its signal writes to still exists. Left to its parents, the view
  // would go with top, which is destroyed after that flag.
  delete view;
}

struct TVersionCase {
  const char* Version;
  bool Available;
};

class WebEngineVersion : public ::testing::TestWithParam<TVersionCase> {};

TEST_P(WebEngineVersion, MinimumIs97AndTheTextNamesThePackage) {
  const TzvWebView2LibraryState s = ThxWebView2Library::StateForVersion(GetParam().Version);
  EXPECT_EQ(s.Available, GetParam().Available);
  // A refused version must explain itself and offer no link; an accepted one must leave the error
  // text empty, so callers can't show a stale reason.
  if (!s.Available) {
    EXPECT_NE(Utf16ToUtf8(s.ErrorText).find("libqt6webenginecore6"), std::string::npos);
    EXPECT_TRUE(s.LinkText.empty() && s.LinkURL.empty());
  } else {
    EXPECT_TRUE(s.ErrorText.empty());
  }
}

// 97 is the lowest major number accepted and 96 the highest refused. The empty text and "x97" have
// no leading number and must come back as not available, without an exception.
INSTANTIATE_TEST_SUITE_P(Table, WebEngineVersion,
                         ::testing::Values(TVersionCase{"97.0.1072.54", true}, TVersionCase{"102.0.5005.177", true},
                                           TVersionCase{"96.0.4664.110", false}, TVersionCase{"", false},
                                           TVersionCase{"x97", false}));

struct TSchemeCase {
  const char16_t* In;
  const char16_t* Out;
};

class NavigableScheme : public ::testing::TestWithParam<TSchemeCase> {};

TEST_P(NavigableScheme, OnlyATextWithoutSchemeGetsHttp) {
  EXPECT_EQ(WithNavigableScheme(GetParam().In), GetParam().Out);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NavigableScheme,
    ::testing::Values(TSchemeCase{u"127.0.0.1:8080/p", u"http://127.0.0.1:8080/p"},
                      TSchemeCase{u"example.org", u"http://example.org"},
                      TSchemeCase{u"localhost:8080", u"http://localhost:8080"},
                      TSchemeCase{u"localhost:8080/a?b", u"http://localhost:8080/a?b"},
                      TSchemeCase{u"https://example.org/", u"https://example.org/"},
                      TSchemeCase{u"about:blank", u"about:blank"}, TSchemeCase{u"file:///tmp/x", u"file:///tmp/x"},
                      TSchemeCase{u"HTTP://a/", u"HTTP://a/"}));

// ExpiresIn counts seconds from now. Zero sets no date, which makes a session cookie, and a
// negative number makes one that has already expired.
QNetworkCookie Cookie(const char* Name, const char* Domain, const char* Path, bool Secure, qint64 ExpiresIn = 0) {
  QNetworkCookie c(Name, "v");
  c.setDomain(Domain);
  c.setPath(Path);
  c.setSecure(Secure);
  if (ExpiresIn != 0) c.setExpirationDate(QDateTime::currentDateTimeUtc().addSecs(ExpiresIn));
  return c;
}

struct TCookieCase {
  const char* URL;
  const char* Header;
};

class DownloadCookies : public ::testing::TestWithParam<TCookieCase> {
 protected:
  void SetUp() override {
    ThxWebCookieMirror& m = ThxWebCookieMirror::Instance();
    for (const QNetworkCookie& c : Made()) m.Add(c);
  }
  void TearDown() override {
    for (const QNetworkCookie& c : Made()) ThxWebCookieMirror::Instance().Remove(c);
  }
  // A domain with a leading dot also covers its subdomains; one without it belongs to that host
  // alone. "old" expired an hour ago and "other" lives on another host, so neither may appear in
  // an expected header.
  static std::vector<QNetworkCookie> Made() {
    return {Cookie("host", "cookies.test", "/", false), Cookie("sub", ".cookies.test", "/", false),
            Cookie("deep", "cookies.test", "/shop", false), Cookie("sec", "cookies.test", "/", true),
            Cookie("old", "cookies.test", "/", false, -3600), Cookie("other", "elsewhere.test", "/", false)};
  }
};

TEST_P(DownloadCookies, OnlyWhatABrowserWouldSend) {
  EXPECT_EQ(ThxWebCookieMirror::Instance().CookieHeaderFor(QUrl(GetParam().URL)), GetParam().Header);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DownloadCookies,
    ::testing::Values(TCookieCase{"http://cookies.test/file", "host=v; sub=v"},
                      TCookieCase{"http://cookies.test/shop/file", "deep=v; host=v; sub=v"},
                      TCookieCase{"https://cookies.test/file", "host=v; sub=v; sec=v"},
                      TCookieCase{"http://www.cookies.test/file", "sub=v"},
                      TCookieCase{"http://cookies.test/shopping", "host=v; sub=v"},
                      TCookieCase{"http://unrelated.test/", ""}));

TEST(OpenOutside, OnlyWebMailAndExistingFilesGoOn) {
  test::TOpenedRecorder opened;
  test::TempDir dir;
  test::WriteFile(dir.file("notes.txt"), "x");
  EXPECT_FALSE(OpenWebURLOutside(u"javascript:alert(1)"));
  EXPECT_FALSE(OpenWebURLOutside(u"file:///nonexistent/zv-nothing"));
  EXPECT_FALSE(OpenWebURLOutside(u"data:text/html,x"));
  EXPECT_TRUE(OpenWebURLOutside(u"https://example.org/"));
  EXPECT_TRUE(OpenWebURLOutside(u"mailto:a@example.org"));
  // The same scheme was refused above for a file that does not exist; this one was written at the
  // start of the test.
  EXPECT_TRUE(OpenWebURLOutside(Utf8ToUtf16("file://" + dir.file("notes.txt"))));
  EXPECT_EQ(opened.Opened, (std::vector<std::string>{"https://example.org/", "mailto:a@example.org",
                                                     "file://" + dir.file("notes.txt")}));
}

// Stricter than the test above: an existing file that OpenWebURLOutside hands on is refused when a
// page asks for it, and so are a bare folder path and ftp. The scheme is matched without regard to
// case, yet the address goes out as it was written.
TEST(OpenOutside, WhatAPageAsksForIsOnlyAWebOrMailAddress) {
  test::TOpenedRecorder opened;
  test::TempDir dir;
  test::WriteFile(dir.file("notes.txt"), "x");
  const std::string file = "file://" + dir.file("notes.txt");
  EXPECT_FALSE(OpenPageURLOutside(Utf8ToUtf16(file)));
  EXPECT_FALSE(OpenPageURLOutside(Utf8ToUtf16(dir.path())));
  EXPECT_FALSE(OpenPageURLOutside(u"javascript:alert(1)"));
  EXPECT_FALSE(OpenPageURLOutside(u"ftp://example.org/x"));
  EXPECT_TRUE(OpenPageURLOutside(u"HTTPS://example.org/"));
  EXPECT_TRUE(OpenPageURLOutside(u"http://example.org/"));
  EXPECT_TRUE(OpenPageURLOutside(u"mailto:a@example.org"));
  EXPECT_EQ(opened.Opened,
            (std::vector<std::string>{"HTTPS://example.org/", "http://example.org/", "mailto:a@example.org"}));
}

}  // namespace
}  // namespace zv
