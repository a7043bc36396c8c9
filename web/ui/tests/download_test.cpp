// Files a page offers, fetched outside the view: the cookies the page's
// documents got, redirects while they are off, a cancel, and the end of a
// browser with downloads still running.
#include <gtest/gtest.h>

#include <filesystem>

#include "HX.WebBrowser.Lib.Win.h"
#include "HX.WebBrowser.Win.h"
#include "Platform.MainThread.h"
#include "web_ui_test_env.h"
#include "zv_loopback_server.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using test::TzvLoopbackServer;
using test::TzvRoute;

// Downloads files through a hosted browser from a loopback server and checks the completion
// report, the file on disk and the request that was sent. Download first visits a page that sets
// cookies, waits until the cookie mirror has them, then fetches a path and returns the outcome as
// one line of text. The last two tests drive the browser directly, since one expects the start to
// fail and the other destroys the browser in the middle of a transfer.
class PageDownload : public ::testing::Test {
 protected:
  void SetUp() override {
    // The page sets one plain cookie and one marked Secure; over http only the plain one may go
    // out with a download.
    FServer.Route("/visit", TzvRoute{200,
                                     "OK",
                                     {{"Content-Type", "text/html"},
                                      {"Set-Cookie", "session=abc; Path=/"},
                                      {"Set-Cookie", "secret=s1; Path=/; Secure"}},
                                     "<html><body>visit</body></html>"});
    FServer.Route("/file", TzvRoute{200, "OK", {{"Content-Type", "application/octet-stream"}}, "payload"});
    FServer.Route("/moved", TzvRoute{302, "Found", {{"Location", "/file"}}, ""});
    // The cancel and teardown tests use this route because the transfer must still be running when
    // they act.
    FServer.Route("/stall", TzvRoute{200, "OK", {}, std::string(1000, 'x'), 0, false, true});
  }
  // Loads the page, then downloads Path into the temporary folder.
  std::string Download(const std::string& Path, bool AllowRedirect, bool Cancel = false) {
    test::THostedBrowser host;
    // The visit comes first so that the download has cookies to carry.
    host.Browser->SetURL(Utf8ToUtf16(FServer.URL("/visit")));
    EXPECT_TRUE(test::RunUntil([&] { return !host.Finished.empty(); }));
    // The cookie store reports the page's cookies on its own time.
    EXPECT_TRUE(test::RunUntil([&] {
      return ThxWebCookieMirror::Instance().CookieHeaderFor(QUrl(QString::fromStdString(FServer.URL("/"))))
                 .find("session=abc") != std::string::npos;
    }));
    std::string result;
    bool cancelled = false;
    host.Browser->OnDownloadProgress = [&](ThxComponent*, const std::u16string&, int64_t, int64_t) {
      // Progress can be reported more than once; the flag makes sure that only the first report
      // cancels.
      if (!Cancel || cancelled) return;
      cancelled = true;
      dynamic_cast<ThxWebBrowserWin*>(host.Browser->Browser())->CancelDownloads();
    };
    host.Browser->OnDownloadCompleted = [&](ThxComponent*, const std::u16string& U, const std::u16string& F,
                                            bool Ok) {
      // The line reads "ok" or "failed", then the address, then the file. It is never empty, so a
      // non-empty result can end the wait.
      result = std::string(Ok ? "ok " : "failed ") + Utf16ToUtf8(U) + " " + Utf16ToUtf8(F);
    };
    // Takes the visit out of the log, which leaves the download's own requests to look at.
    FServer.ClearLog();
    host.Browser->DownloadURL(Utf8ToUtf16(FServer.URL(Path)), Utf8ToUtf16(FDir.file("out.bin")), AllowRedirect);
    EXPECT_TRUE(test::RunUntil([&] { return !result.empty(); }));
    // Once the completion has been seen the count must be back to zero, whether the download
    // succeeded, failed or was cancelled.
    EXPECT_EQ(dynamic_cast<ThxWebBrowserWin*>(host.Browser->Browser())->RunningDownloads(), 0u);
    return result;
  }
  std::string Heads() {
    std::string all;
    // The engine's own icon request is no download.
    for (const std::string& h : FServer.Heads())
      if (h.find("/favicon.ico") == std::string::npos) all += h + "\n";
    return all;
  }
  TzvLoopbackServer FServer;
  test::TempDir FDir;
};

TEST_F(PageDownload, CarriesTheCookiesOfTheVisitedPageButNoSecureOneOverHttp) {
  EXPECT_EQ(Download("/file", false), "ok " + FServer.URL("/file") + " " + FDir.file("out.bin"));
  EXPECT_EQ(test::ReadFile(FDir.file("out.bin")), "payload");
  const std::string heads = Heads();
  EXPECT_NE(heads.find("GET /file"), std::string::npos) << heads;
  // Cookies are not kept per port: other tests' pages on 127.0.0.1 may add theirs.
  const size_t cookie = heads.find("\nCookie: ", heads.find("GET /file"));
  ASSERT_NE(cookie, std::string::npos) << heads;
  // The text is cut from the start of the Cookie line to its end, so session=abc must stand in
  // that header and not somewhere else in the request.
  EXPECT_NE(heads.substr(cookie, heads.find('\n', cookie + 1) - cookie).find("session=abc"), std::string::npos)
      << heads;
  EXPECT_EQ(heads.find("secret"), std::string::npos) << heads;
}

TEST_F(PageDownload, ARedirectWhileRedirectsAreOffFailsAndLeavesNoFile) {
  // The report names the address that was asked for, /moved, and not the target /file; the same
  // holds below when the redirect is followed.
  EXPECT_EQ(Download("/moved", false), "failed " + FServer.URL("/moved") + " " + FDir.file("out.bin"));
  EXPECT_FALSE(std::filesystem::exists(FDir.file("out.bin")));
  EXPECT_EQ(Download("/moved", true), "ok " + FServer.URL("/moved") + " " + FDir.file("out.bin"));
}

TEST_F(PageDownload, ACancelDuringTheTransferFailsAndLeavesNoFile) {
  // The cancel comes from the first progress report, and it ends in the ordinary completion event
  // with Ok false.
  EXPECT_EQ(Download("/stall", false, true), "failed " + FServer.URL("/stall") + " " + FDir.file("out.bin"));
  EXPECT_FALSE(std::filesystem::exists(FDir.file("out.bin")));
}

TEST_F(PageDownload, ADestinationThatCannotBeMadeRaises) {
  test::THostedBrowser host;
  // A file that cannot be created is reported by an exception from the call itself, not by a later
  // event, and leaves no running download behind.
  EXPECT_THROW(host.Browser->DownloadURL(Utf8ToUtf16(FServer.URL("/file")), u"/nonexistent/zv/out.bin", false),
               std::exception);
  EXPECT_EQ(dynamic_cast<ThxWebBrowserWin*>(host.Browser->Browser())->RunningDownloads(), 0u);
}

TEST_F(PageDownload, ABrowserThatGoesCancelsItsDownloadsAndHearsNothing) {
  // The counter lives outside the block because the handler refers to it and the browser is
  // destroyed first.
  int events = 0;
  {
    test::THostedBrowser host;
    host.Browser->OnDownloadCompleted = [&](ThxComponent*, const std::u16string&, const std::u16string&, bool) {
      ++events;
    };
    host.Browser->DownloadURL(Utf8ToUtf16(FServer.URL("/stall")), Utf8ToUtf16(FDir.file("gone.bin")), false);
  }
  test::THostedBrowser other;
  // Loading a page in a second browser keeps events flowing after the first one has gone, so a
  // late completion would have its chance to be counted.
  other.Browser->SetURL(Utf8ToUtf16(FServer.URL("/visit")));
  ASSERT_TRUE(test::RunUntil([&] { return !other.Finished.empty(); }));
  // The cancelled transfer ends on its own time: its end removes the file,
  // then lets go of the download through the queue.
  ASSERT_TRUE(test::RunUntil([&] { return !std::filesystem::exists(FDir.file("gone.bin")); }));
  bool drained = false;
  // The marker is queued only after the file has gone, which gives the queued release its turn
  // before events is read.
  platform::QueueProc([&] { drained = true; });
  ASSERT_TRUE(test::RunUntil([&] { return drained; }));
  EXPECT_EQ(events, 0);
}

}  // namespace
}  // namespace zv
