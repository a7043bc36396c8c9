// The page script in a real browser page (Qt WebEngine) over fixture pages
// served on loopback: the download address it builds and its error results.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include "HX.SysUtils.h"
#include "ZV.LyricGrabJS.h"
#include "ZV.SongPageParser.h"
#include "zv_loopback_server.h"

namespace zv {
namespace {

using test::TzvLoopbackServer;
using test::TzvRoute;

// Values are chosen to need work: the title ends in a separator, the administrator holds an HTML
// entity, and the token has three characters that must be escaped in an address.
constexpr char kLyricsPage[] =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>"
    "<h2 class=\"song-viewer-title\">Amazing Grace ;</h2>"
    "<div class=\"songnumber\">CCLI Song # 22025</div>"
    "<div class=\"contributor\">John Newton</div>"
    "<div class=\"copyright\">Public Domain (Admin. by A &amp; B)</div>"
    "<input name=\"__RequestVerificationToken\" type=\"hidden\" value=\"t+k/n=1\">"
    "<a id=\"downloadLyrics\" data-song-id=\"22025\" data-songis-pd=\"True\">Download</a>"
    "</body></html>";

// Loads the address and runs the library's script in it; its JSON text.
std::string RunScript(const std::string& URL) {
  QWebEngineProfile profile;
  QWebEnginePage page(&profile);
  // Loading and running a script both finish later through callbacks, so the same loop is run once
  // for each and left by the callback.
  QEventLoop loop;
  bool loaded = false;
  QObject::connect(&page, &QWebEnginePage::loadFinished, [&](bool ok) {
    loaded = ok;
    loop.quit();
  });
  page.load(QUrl(QString::fromStdString(URL)));
  loop.exec();
  EXPECT_TRUE(loaded) << URL;
  std::string result;
  page.runJavaScript(QString::fromStdU16String(ThxLyricGrabJS::Script()), [&](const QVariant& v) {
    result = v.toString().toStdString();
    loop.quit();
  });
  // The callback writes to result and loop by reference; waiting here keeps both alive until it
  // has run.
  loop.exec();
  return result;
}

TEST(PageScript, BuildsTheDownloadAddressOnALyricsPage) {
  TzvLoopbackServer server;
  server.Route("/songs/22025/amazing-grace/viewlyrics",
               TzvRoute{200, "OK", {{"Content-Type", "text/html; charset=utf-8"}}, kLyricsPage});
  const std::string json = RunScript(server.URL("/songs/22025/amazing-grace/viewlyrics"));
  // The destructor is protected, so the object is given up through Release and cannot be deleted
  // directly.
  auto* data = new ThxSongSelectParsedSongData(json);
  ASSERT_TRUE(data->GetValid()) << json;
  // The token t+k/n=1 must arrive as t%2Bk%2Fn%3D1: plus, slash and equals sign are each
  // percent-encoded.
  EXPECT_EQ(Utf16ToUtf8(data->GetDownloadURL()),
            server.URL("/Songs/DownloadLyrics?songnumber=22025&songIsPublicDomain=True&"
                       "__RequestVerificationToken=t%2Bk%2Fn%3D1"));
  EXPECT_EQ(Utf16ToUtf8(data->GetReferringURL()), server.URL("/songs/22025/amazing-grace/viewlyrics"));
  EXPECT_EQ(std::u16string(data->GetTitle()), u"Amazing Grace");
  EXPECT_EQ(std::u16string(data->GetSongNumber()), u"22025");
  EXPECT_EQ(std::u16string(data->GetAuthor()), u"John Newton");
  EXPECT_EQ(std::u16string(data->GetCopyright()), u"Public Domain");
  EXPECT_EQ(std::u16string(data->GetAdmin()), u"A & B");
  EXPECT_NE(std::u16string(data->GetUserAgent()), u"");
  data->Release();
  // Compares with zero and not with an earlier count, so tests run before in this process must
  // have released their objects too.
  EXPECT_EQ(LiveParsedObjectCount(), 0);
}

// ErrorStart is only the beginning of the expected error text, since the rest can hold the
// server's changing address.
struct FailCase {
  const char* Name;
  const char* Path;
  const char* Page;
  const char* ErrorStart;
};

class PageScriptFails : public ::testing::TestWithParam<FailCase> {};

TEST_P(PageScriptFails, WithAnErrorResult) {
  TzvLoopbackServer server;
  server.Route(GetParam().Path, TzvRoute{200, "OK", {{"Content-Type", "text/html"}}, GetParam().Page});
  const std::string json = RunScript(server.URL(GetParam().Path));
  auto* data = new ThxSongSelectParsedSongData(json);
  EXPECT_FALSE(data->GetValid());
  // rfind from position 0 can only match at the start, which makes this a prefix test.
  EXPECT_EQ(Utf16ToUtf8(data->GetError()).rfind(GetParam().ErrorStart, 0), 0u) << json;
  data->Release();
}

// Each case gets one step further: the first serves a complete page under a path without
// viewlyrics, the second lacks the download link, the third has the link but no token field. The
// second page lacks the token as well, so its expected error also fixes the order of the script's
// checks.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageScriptFails,
    ::testing::Values(FailCase{"elsewhere", "/songs/22025/amazing-grace", kLyricsPage, "wrong url: http://"},
                      FailCase{"noDownload", "/a/viewlyrics", "<html><body>x</body></html>",
                               "download node not found: downloadLyrics"},
                      FailCase{"noToken", "/b/viewlyrics", "<html><body><a id=\"downloadLyrics\"></a></body></html>",
                               "request token node not found: __RequestVerificationToken"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace zv

int main(int argc, char** argv) {
  // Qt needs this attribute before the application object exists, and the event loops and web
  // pages in the tests need that object.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
