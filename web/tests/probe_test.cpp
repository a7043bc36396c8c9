// The web probe on a loopback server: what its subcommands print.
#include <gtest/gtest.h>

#include <filesystem>

#include "HX.Digest.h"
#include "HX.SysUtils.h"
#include "zv_loopback_server.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using test::ProbeValue;
using test::TzvLoopbackServer;
using test::TzvRoute;

// Each call runs the probe as a process of its own, so nothing held in memory carries over to the
// next call. What persists between calls is what lies on disk, such as the files in a test's
// temporary folder.
test::ProcessResult Web(const std::vector<std::string>& Args) { return test::RunProbe("zvprobe-web", Args); }

TEST(WebProbe, GetPrintsTheTablesOutcomes) {
  TzvLoopbackServer server;
  server.Route("/405", TzvRoute{200, "OK", {}, "x", 0, false, false, 405});
  server.Route("/301", TzvRoute{301, "Moved", {{"Location", "https://example.org/there"}}});
  server.Route("/bz", TzvRoute{200, "OK", {{"X-Bz-Upload-Timestamp", "0"}}, "x"});
  test::ProcessResult r = Web({"get", server.URL("/405")});
  EXPECT_EQ(ProbeValue(r.out, "error_no"), "6");
  EXPECT_EQ(ProbeValue(r.out, "status"), "405");
  EXPECT_EQ(server.Log(), std::vector<std::string>{"HEAD /405"});
  r = Web({"get", server.URL("/301")});
  EXPECT_EQ(ProbeValue(r.out, "error_no"), "3");
  EXPECT_EQ(ProbeValue(r.out, "url"), "https://example.org/there");
  r = Web({"get", server.URL("/bz"), "--date"});
  // A timestamp of 0 is a valid date, the Unix epoch, and must not be taken for a missing one.
  EXPECT_EQ(ProbeValue(r.out, "modified"), "1970-01-01 00:00:00");
  // The earlier runs left their requests in the log; cleared, it speaks for the offline run alone.
  server.ClearLog();
  r = Web({"get", server.URL("/bz"), "--offline"});
  EXPECT_EQ(ProbeValue(r.out, "error_no"), "1");
  EXPECT_TRUE(server.Log().empty());
}

TEST(WebProbe, GetOverTlsRefusesAnotherCA) {
  TzvLoopbackServer server(true);
  server.Route("/t", TzvRoute{200, "OK", {}, "secure"});
  EXPECT_EQ(ProbeValue(Web({"get", server.URL("/t"), "--ca", server.CAFile()}).out, "error_no"), "0");
  EXPECT_EQ(ProbeValue(Web({"get", server.URL("/t"), "--ca", server.OtherCAFile()}).out, "error_no"), "2");
}

TEST(WebProbe, UpdateReplacesOnlyWhatIsNewerAndChecked) {
  TzvLoopbackServer server;
  test::TempDir dir;
  const std::string file = dir.file("f.bin");
  server.Route("/nodate", TzvRoute{200, "OK", {}, "new"});
  server.Route("/f", TzvRoute{200, "OK", {{"Last-Modified", "Sun, 01 Mar 2026 12:00:00 GMT"}}, "new"});
  test::WriteFile(file, "old");
  test::ProcessResult r = Web({"update", file, server.URL("/nodate")});
  // Without a date from the server there is nothing to compare, so the update stops with error 4
  // before it downloads.
  EXPECT_EQ(ProbeValue(r.out, "error_no"), "4");
  EXPECT_EQ(ProbeValue(r.out, "downloaded"), "0");
  r = Web({"update", file, server.URL("/f")});
  EXPECT_EQ(ProbeValue(r.out, "installed"), "1");
  EXPECT_EQ(ProbeValue(r.out, "date"), "2026-03-01 12:00:00");
  EXPECT_EQ(test::ReadFile(file), "new");
  // The same request again: the file now counts as current. Error 0 together with no download
  // tells this apart from a failure.
  r = Web({"update", file, server.URL("/f")});
  EXPECT_EQ(ProbeValue(r.out, "error_no"), "0");
  EXPECT_EQ(ProbeValue(r.out, "downloaded"), "0");
  // 64 letters "a" have the form of a SHA-256 digest but are not the digest of "new". With --force
  // the date no longer holds the update back, so the checksum decides.
  server.Route("/f.sha256", TzvRoute{200, "OK", {}, std::string(64, 'a')});
  r = Web({"update", file, server.URL("/f"), "--library", "--force"});
  EXPECT_EQ(ProbeValue(r.out, "downloaded"), "0");
  EXPECT_EQ(ProbeValue(r.out, "error_no"), "6");
  EXPECT_EQ(test::ReadFile(file), "new");
  // A refused update must also leave no temporary file beside the target.
  EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
}

TEST(WebProbe, UpdateCheckDecidesAsTheStoredStateSays) {
  TzvLoopbackServer server;
  test::TempDir dir;
  const std::string host = server.URL("/u/");
  server.Route("/u/updates.txt", TzvRoute{200, "OK", {}, "7.2.1\nsetup.bin\nn\nm\n"});
  test::ProcessResult r = Web({"updatecheck", dir.path(), "7.2.0.99", host, "--answer", "skip"});
  EXPECT_EQ(ProbeValue(r.out, "newer"), "1");
  EXPECT_EQ(ProbeValue(r.out, "flag"), "3");
  EXPECT_EQ(ProbeValue(r.out, "shown"), "1");
  // The version on offer is unchanged and its stored flag is 3, so this partial check must not
  // show it again.
  r = Web({"updatecheck", dir.path(), "7.2.0.99", host, "--partial"});
  EXPECT_EQ(ProbeValue(r.out, "shown"), "0");
  // Reads the database directly, which proves that the flag was saved and that the partial check
  // left it alone.
  r = test::RunProcess({"/usr/bin/sqlite3", dir.file("updates.2.db"), "SELECT flag FROM update_info"});
  EXPECT_EQ(r.out, "3\n");
  server.Route("/u/updates.txt", TzvRoute{200, "OK", {}, "7.2.0.5\nsetup.bin\nn\nm\n"});
  r = Web({"updatecheck", dir.path(), "7.2.0.10", host, "--partial"});
  EXPECT_EQ(ProbeValue(r.out, "newer"), "0");
  // Only three lines where the valid lists above have four. The list is refused as a whole,
  // although 7.9 would be newer than 7.0.
  server.Route("/u/updates.txt", TzvRoute{200, "OK", {}, "7.9\nsetup.bin\nn\n"});
  r = Web({"updatecheck", dir.path(), "7.0", host});
  EXPECT_EQ(ProbeValue(r.out, "valid"), "0");
  EXPECT_EQ(ProbeValue(r.out, "shown"), "0");
}

TEST(WebProbe, CompleteSilenceOpensOnlyAMatchingInstaller) {
  TzvLoopbackServer server;
  test::TempDir dir;
  const std::string host = server.URL("/u/");
  test::WriteFile(dir.file("setup.bin"), "installer");
  std::u16string digest;
  // The digest is taken from the file itself and sent as the list's fifth line, so the first
  // --complete run finds a match.
  ASSERT_TRUE(HashFile(hkSHA256, Utf8ToUtf16(dir.file("setup.bin")), digest));
  server.Route("/u/updates.txt", TzvRoute{200, "OK", {}, "7.9\nsetup.bin\nn\nm\n" + Utf16ToUtf8(digest) + "\n"});
  Web({"updatecheck", dir.path(), "7.0", host, "--answer", "download"});
  // The run before this one created the row; the flag is then set by hand to give the --complete
  // run its starting state.
  test::RunProcess({"/usr/bin/sqlite3", dir.file("updates.2.db"), "UPDATE update_info SET flag=2"});
  test::ProcessResult r = Web({"updatecheck", dir.path(), "7.0", host, "--complete"});
  EXPECT_EQ(ProbeValue(r.out, "flag"), "2");
  EXPECT_EQ(ProbeValue(r.out, "opened"), "1");
  EXPECT_EQ(ProbeValue(r.out, "shown"), "0");
  test::WriteFile(dir.file("setup.bin"), "tampered");
  // Sets the same starting flag as before the first --complete run, so that the changed file
  // content is the only difference between the two.
  test::RunProcess({"/usr/bin/sqlite3", dir.file("updates.2.db"), "UPDATE update_info SET flag=2"});
  r = Web({"updatecheck", dir.path(), "7.0", host, "--complete"});
  EXPECT_EQ(ProbeValue(r.out, "opened"), "0");
  // This list has its four lines, but the file name would lead out of the download folder, which
  // alone makes it invalid.
  server.Route("/u/updates.txt", TzvRoute{200, "OK", {}, "7.9\n../x\nn\nm\n"});
  r = Web({"updatecheck", dir.path(), "7.0", host, "--complete"});
  EXPECT_EQ(ProbeValue(r.out, "valid"), "0");
  EXPECT_EQ(ProbeValue(r.out, "opened"), "0");
}

TEST(WebProbe, AStartUpLocationSlashKeepsTheDefaultBase) {
  TzvLoopbackServer server;
  test::TempDir dir;
  server.Route("/host", TzvRoute{302, "Found", {{"Location", "/"}}});
  // The host answers with a redirect to "/", which names no base, so the probe must go on with the
  // built-in one.
  const test::ProcessResult r = Web({"updatecheck", dir.path(), "7.0", server.URL("/host"), "--startup", "--partial"});
  EXPECT_EQ(ProbeValue(r.out, "base_url"), "https://resources.halvex.com/");
}

}  // namespace
}  // namespace zv
