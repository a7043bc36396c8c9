// The probe as a user runs it, on the test program's X server.
#include <gtest/gtest.h>

#include <sstream>

#include <cstdlib>
#include <filesystem>

#include "HX.ImageCodecs.h"
#include "web_ui_test_env.h"
#include "zv_loopback_server.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Runs the probe program with the given arguments and hands back its exit code, output and error
// text. The tests below judge only these, the server's log and the files left on disk.
test::ProcessResult Probe(const std::vector<std::string>& Args) {
  return test::RunProbe("zvprobe-web-ui", Args);
}

// The added newline anchors the end of the line, so ".../q?a=2" does not match ".../q?a=25". The
// start is not anchored: Line may also match the tail of a longer line.
bool Has(const std::string& Out, const std::string& Line) { return Out.find(Line + "\n") != std::string::npos; }

TEST(WebUIProbe, LibStateOnDebian) {
  const test::ProcessResult r = Probe({"libstate"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(test::ProbeValue(r.out, "available"), "1");
  // stoi stops at the first character that is not a digit, so a dotted version is compared by its
  // major number alone.
  EXPECT_GE(std::stoi(test::ProbeValue(r.out, "engine")), 97);
}

TEST(WebUIProbe, BrowseABareHostWithScriptsAMessageAndASnapshot) {
  test::TzvLoopbackServer server;
  server.Route("/p", test::TzvRoute{200, "OK", {{"Content-Type", "text/html"}},
                                    "<html><body><script>window.chrome.webview.postMessage({k: 'v'});"
                                    "</script></body></html>"});
  test::TempDir dir;
  const std::string bare = server.URL("/p").substr(7);
  const test::ProcessResult r =
      Probe({"browse", bare, "--script", "'abc'", "--script", "12", "--script", "({})", "--script", "true",
             "--snapshot", dir.file("s.jpg")});
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  EXPECT_TRUE(Has(r.out, "url: " + server.URL("/p"))) << r.out;
  EXPECT_TRUE(Has(r.out, "finished: " + server.URL("/p"))) << r.out;
  // The four results are matched as one block, so their order counts too. A string comes without
  // its quotes and a number as text, while an object and a boolean give an empty result.
  EXPECT_NE(r.out.find("script_result: abc\nscript_result: 12\nscript_result: \nscript_result: \n"),
            std::string::npos)
      << r.out;
  EXPECT_TRUE(Has(r.out, "message: {\"k\":\"v\"}")) << r.out;
  // The saved file is decoded here to check the probe's own report: the byte count, width and
  // height in its snapshot line must be those of the file.
  const std::string bytes = test::ReadFile(dir.file("s.jpg"));
  TBitmapSurface surface;
  ASSERT_TRUE(DecodeImage(".jpg", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), surface));
  EXPECT_TRUE(Has(r.out, "snapshot: " + std::to_string(bytes.size()) + " " + std::to_string(surface.Width()) + "x" +
                             std::to_string(surface.Height()) + " " + server.URL("/p")))
      << r.out;
}

TEST(WebUIProbe, BrowseRewritesAQueryInOneRequest) {
  test::TzvLoopbackServer server;
  // The page leaves from a timer set in its load handler, so its own load event is over before the
  // next navigation starts and "--loads 2" can count both pages.
  server.Route("/s", test::TzvRoute{200, "OK", {{"Content-Type", "text/html"}},
                                    "<html><body><script>window.onload=function(){setTimeout(function(){"
                                    "location.href='/q?a=1';},0);};</script></body></html>"});
  server.Route("/q", test::TzvRoute{200, "OK", {{"Content-Type", "text/html"}}, "<html><body>q</body></html>"});
  // The argument joins the old and new address with "=", and both addresses contain one
  // themselves: ".../q?a=1=.../q?a=2". Splitting at the first "=" would cut the old address short.
  test::ProcessResult r = Probe({"browse", server.URL("/s"), "--rewrite",
                                       server.URL("/q?a=1") + "=" + server.URL("/q?a=2"), "--loads", "2"});
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  EXPECT_TRUE(Has(r.out, "rewrite: " + server.URL("/q?a=2"))) << r.out;
  EXPECT_TRUE(Has(r.out, "url: " + server.URL("/q?a=2"))) << r.out;
  EXPECT_TRUE(Has(r.out, "finished: " + server.URL("/q?a=2"))) << r.out;
  // The address before the rewrite, /q?a=1, must not reach the server at all. PageRequests leaves
  // out the icon requests a browser makes by itself, which would upset an exact comparison.
  EXPECT_EQ(test::PageRequests(server.Log()), (std::vector<std::string>{"GET /s", "GET /q?a=2"}));
  // A new path: the page's navigation goes and a second one starts.
  server.Route("/new", test::TzvRoute{200, "OK", {{"Content-Type", "text/html"}}, "<html><body>n</body></html>"});
  // Without this the log would still hold the first run's requests and the exact comparison at the
  // end would fail.
  server.ClearLog();
  r = Probe({"browse", server.URL("/s"), "--rewrite", server.URL("/q?a=1") + "=" + server.URL("/new?b=2"), "--loads",
             "2"});
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  // The first page's own DOM event may be told after its script started
  // the navigation: the sequence is read without those lines.
  std::string steps;
  std::istringstream lines(r.out);
  // Rebuilds the output without its "dom:" lines, so that the steps expected below stand directly
  // after one another and can be found as one string.
  for (std::string line; std::getline(lines, line);)
    if (line != "dom:") steps += line + "\n";
  EXPECT_NE(steps.find("before: " + server.URL("/q?a=1") + "\nrewrite: " + server.URL("/new?b=2") +
                       "\nstarted:\nurl: " + server.URL("/new?b=2")),
            std::string::npos)
      << r.out;
  // The page's own target /q?a=1 is missing here as well: the navigation is replaced before it
  // makes a request.
  EXPECT_EQ(test::PageRequests(server.Log()), (std::vector<std::string>{"GET /s", "GET /new?b=2"}));
}

TEST(WebUIProbe, BrowseNewWindowsAndDownloads) {
  test::TzvLoopbackServer server;
  // The cookie set by this page is looked for in the download's request further down.
  server.Route("/p", test::TzvRoute{200, "OK", {{"Content-Type", "text/html"}, {"Set-Cookie", "k=1; Path=/"}},
                                    "<html><body>p</body></html>"});
  server.Route("/f", test::TzvRoute{200, "OK", {}, "file"});
  server.Route("/m", test::TzvRoute{302, "Found", {{"Location", "/f"}}, ""});
  server.Route("/stall", test::TzvRoute{200, "OK", {}, std::string(1000, 'x'), 0, false, true});
  test::TempDir dir;
  test::ProcessResult r = Probe({"browse", server.URL("/p"), "--newwindow", server.URL("/n"), "--newwindow-timer",
                                 server.URL("/t")});
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  // Both new windows are reported with their cause, but only the one from a click is opened. The
  // one a timer asked for is reported and goes no further.
  EXPECT_NE(r.out.find("newwindow: " + server.URL("/n") + " click\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("newwindow: " + server.URL("/t") + " timer\n"), std::string::npos) << r.out;
  EXPECT_TRUE(Has(r.out, "opened: " + server.URL("/n"))) << r.out;
  EXPECT_EQ(r.out.find("opened: " + server.URL("/t")), std::string::npos) << r.out;
  r = Probe({"browse", server.URL("/p"), "--download", server.URL("/m"), dir.file("m.bin")});
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  // The redirect to /f is not followed: the download counts as failed and leaves no file. The
  // probe itself still exits with 0, so the output line has to be checked.
  EXPECT_TRUE(Has(r.out, "download: failed " + server.URL("/m") + " " + dir.file("m.bin"))) << r.out;
  EXPECT_FALSE(std::filesystem::exists(dir.file("m.bin")));
  server.ClearLog();
  r = Probe({"browse", server.URL("/p"), "--download", server.URL("/f"), dir.file("f.bin")});
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  EXPECT_TRUE(Has(r.out, "download: ok " + server.URL("/f") + " " + dir.file("f.bin"))) << r.out;
  EXPECT_EQ(test::ReadFile(dir.file("f.bin")), "file");
  bool sent = false;
  // The space after "/f" matters, as "GET /f" alone would also match a request for /favicon.ico.
  // Each match overwrites the result, so the last request for /f decides.
  for (const std::string& h : server.Heads())
    if (h.rfind("GET /f ", 0) == 0) sent = h.find("Cookie: k=1") != std::string::npos;
  EXPECT_TRUE(sent);
  // A cancelled download is reported like a failed one, and no partial file stays behind.
  r = Probe({"browse", server.URL("/p"), "--download", server.URL("/stall"), dir.file("s.bin"), "--cancel"});
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  EXPECT_TRUE(Has(r.out, "download: failed " + server.URL("/stall") + " " + dir.file("s.bin"))) << r.out;
  EXPECT_FALSE(std::filesystem::exists(dir.file("s.bin")));
}

TEST(WebUIProbe, UpdateFormAnswers) {
  test::TzvLoopbackServer server;
  server.Route("/notes", test::TzvRoute{200, "OK", {{"Content-Type", "text/html"}}, "<html><body>n</body></html>"});
  // The link must open outside the form while the notes stay in its view, hence one "opened" and
  // one "stayed" line. In this mode the Install button answers auDownload.
  test::ProcessResult r = Probe({"updateform", "download", server.URL("/notes"), "--click", "Install", "--link",
                                 server.URL("/other")});
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  EXPECT_EQ(test::ProbeValue(r.out, "result"), "auDownload") << r.out;
  EXPECT_TRUE(Has(r.out, "opened: " + server.URL("/other"))) << r.out;
  EXPECT_TRUE(Has(r.out, "stayed: " + server.URL("/notes"))) << r.out;
  r = Probe({"updateform", "download", server.URL("/notes"), "--click", "close"});
  EXPECT_EQ(test::ProbeValue(r.out, "result"), "auNone") << r.out;
  server.ClearLog();
  r = Probe({"updateform", "install", server.URL("/notes"), "--click", "close"});
  EXPECT_EQ(test::ProbeValue(r.out, "result"), "auNone") << r.out;
  EXPECT_EQ(test::ProbeValue(r.out, "size"), "500 125") << r.out;
  // The install form shows no notes, so nothing may be requested. The raw log is compared without
  // PageRequests, so even an icon request would fail the test.
  EXPECT_EQ(server.Log(), std::vector<std::string>{});
}

}  // namespace
}  // namespace zv
