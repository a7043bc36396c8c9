/*
 * Runs the resource-host lookup and the help-file refresh behind it against a loopback server.
 * Most tests store the server's address in the registry, start the static downloader and pump
 * synchronized calls until it stops, then look at the base URL, the ready count or the request
 * log. The base URL and the downloader are shared by the whole process, so tests read the base
 * first and compare with it afterwards.
 */
#include <gtest/gtest.h>

#include "HX.Files.h"
#include "HX.Registry.h"
#include "HX.SysUtils.h"
#include "HX.Thread.h"
#include "ZV.DownloadHelper.h"
#include "ZV.FileMgr.h"
#include "zv_loopback_server.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using test::TzvLoopbackServer;
using test::TzvRoute;

TEST(ResourceBase, OnlyAnAbsoluteHttpsLocationIsTaken) {
  const std::string def = "https://default.example/";
  EXPECT_EQ(ResourceBaseFromLocation("https://cdn.example/web/v3/", def), "https://cdn.example/web/v3/");
  for (const char* bad : {"", "/", "http://cdn.example/", "cdn.example/x", "https:///x", "ftp://x/"})
    EXPECT_EQ(ResourceBaseFromLocation(bad, def), def) << bad;
}

// Points the resource host at the loopback server for the scope, through
// the machine-wide key store of the isolated home.
class ResourceHostOverride {
 public:
  explicit ResourceHostOverride(const std::string& URL) { Write(Utf8ToUtf16(URL)); }
  ~ResourceHostOverride() { Write(u""); }

 private:
  static void Write(const std::u16string& Value) {
    ThxRegistry reg(HKEY_LOCAL_MACHINE);
    // A failed ASSERT returns from Write alone. The failure is recorded, but the test that built
    // the override runs on.
    ASSERT_TRUE(reg.OpenKey(kWebEndpointsKey, true));
    reg.WriteString(u"ResourceHostURL", Value);
  }
};

// The loop has no deadline of its own; it ends only when Running() turns false.
void RunUntilDone() {
  while (ThxDownloadHelper::Running()) ThxThread::CheckSynchronize(1000);
}

TEST(DownloadHelper, AskedOnceItTakesNoBaseFromAPlainAnswerAndRefreshesTheHelpFile) {
  TzvLoopbackServer server;
  server.Route("/host", TzvRoute{200, "OK", {}, ""});
  // Declared after the server and so destroyed before it: the stored address is overwritten while
  // the server still exists.
  ResourceHostOverride host(server.URL("/host"));
  EXPECT_EQ(ResourceHostURL(), server.URL("/host"));
  const std::string before = GetWebResourceBaseURL();
  test::TempDir dir;
  int ready = 0;
  ThxDownloadHelper::DownloadFiles([&ready] { ++ready; }, dir.file(kHelpFileName));
  // The second call asks for the same file again. It must add neither a ready event nor another
  // HEAD, hence the counts of 1 below.
  ThxDownloadHelper::DownloadFiles([&ready] { ++ready; }, dir.file(kHelpFileName));
  RunUntilDone();
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(GetWebResourceBaseURL(), before);
  int heads = 0;
  // The comparison adds 0 or 1 per log line, so other requests in the log do not matter.
  for (const std::string& line : server.Log()) heads += line == "HEAD /host";
  EXPECT_EQ(heads, 1);
}

TEST(DownloadHelper, ALocationSlashKeepsTheDefaultBase) {
  TzvLoopbackServer server;
  server.Route("/host", TzvRoute{302, "Found", {{"Location", "/"}}});
  ResourceHostOverride host(server.URL("/host"));
  const std::string before = GetWebResourceBaseURL();
  test::TempDir dir;
  ThxDownloadHelper::DownloadFiles(nullptr, dir.file(kHelpFileName));
  RunUntilDone();
  EXPECT_EQ(GetWebResourceBaseURL(), before);
}

// Only an answer that gave the base makes the host known: the update
// check at start goes nowhere on the built-in guess.
TEST(DownloadHelper, TheHostIsKnownOnceItsAnswerGaveTheBase) {
  TzvLoopbackServer server;
  // Nothing listens on port 1: the help-file refresh after it fails at once.
  const std::string given = "https://127.0.0.1:1/web/v3/";
  server.Route("/host", TzvRoute{302, "Found", {{"Location", given}}});
  server.Route("/plain", TzvRoute{200, "OK", {}, ""});
  server.Route("/slash", TzvRoute{302, "Found", {{"Location", "/"}}});
  const std::string before = GetWebResourceBaseURL();
  EXPECT_FALSE(TakeResourceBase(server.URL("/plain"), nullptr));
  EXPECT_FALSE(TakeResourceBase(server.URL("/slash"), nullptr));
  // An unreachable https host is no base of its own.
  EXPECT_FALSE(TakeResourceBase("https://127.0.0.1:1/current", nullptr));
  // Read after all three refusals, so a change made by any one of them would show here.
  EXPECT_EQ(GetWebResourceBaseURL(), before);
  ResourceHostOverride host(server.URL("/host"));
  test::TempDir dir;
  ThxDownloadHelper::DownloadFiles(nullptr, dir.file(kHelpFileName));
  RunUntilDone();
  EXPECT_TRUE(ThxDownloadHelper::ResourceHostKnown());
  EXPECT_EQ(GetWebResourceBaseURL(), given);
  // The base outlives the test; without this, later tests would start from the port 1 address.
  SetWebResourceBaseURL(before);
}

TEST(DownloadHelper, AbortDuringTheFirstTaskCallsNoReadyEvent) {
  TzvLoopbackServer server;
  TzvRoute stall;
  stall.Stall = true;
  stall.HeadStatus = 0;
  server.Route("/host", stall);
  ResourceHostOverride host(server.URL("/host"));
  test::TempDir dir;
  int ready = 0;
  ThxDownloadHelper::DownloadFiles([&ready] { ++ready; }, dir.file(kHelpFileName));
  ThxDownloadHelper::Abort();
  // Checked with no pumping in between: the run must be over by the time Abort returns.
  EXPECT_FALSE(ThxDownloadHelper::Running());
  // Delivers whatever the aborted run may still have queued. Without it, a ready count of 0 could
  // merely mean that nobody had pumped yet.
  ThxThread::CheckSynchronize(0);
  EXPECT_EQ(ready, 0);
  server.Stop();
}

}  // namespace
}  // namespace zv
