/*
 * Runs the file updater against a loopback HTTP server and checks what is left on disk. Each test
 * routes a path, writes an "old" local file, calls the updater and then looks at the result code,
 * the local file, the ".tmp" file beside it and the server's request log. A HEAD request supplies
 * the server's date, and a GET follows only when a download is due. Shared libraries must also
 * match a published SHA-256 before they replace the old file.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "HX.Digest.h"
#include "HX.Downloader.h"
#include "HX.FileUpdater.h"
#include "HX.Files.h"
#include "HX.SysUtils.h"
#include "zv_loopback_server.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using test::TzvLoopbackServer;
using test::TzvRoute;

constexpr char kServerDate[] = "Sun, 01 Mar 2026 12:00:00 GMT";
// The same moment as kServerDate, as a TDateTime in days since 30 December 1899: 46082 is 1 March
// 2026 and .5 is noon. Change both together.
constexpr TDateTime kServerDateValue = 46082.5;

TzvRoute Dated(const std::string& Body) { return TzvRoute{200, "OK", {{"Last-Modified", kServerDate}}, Body}; }

class FileUpdate : public ::testing::Test {
 protected:
  TzvLoopbackServer Server;
  test::TempDir Dir;
  // Initialised from Dir, so it must stay declared after it. The file does not exist until a test
  // writes it.
  std::string Local = Dir.file("file.bin");

  // Keeps only the log lines that start with "GET ", so the HEAD of a date check does not count as
  // a download.
  std::vector<std::string> Gets() {
    std::vector<std::string> out;
    for (const std::string& line : Server.Log())
      if (line.rfind("GET ", 0) == 0) out.push_back(line);
    return out;
  }
};

TEST_F(FileUpdate, AHostWithoutDatesDownloadsNothingAndGivesError4) {
  Server.Route("/f", TzvRoute{200, "OK", {}, "new"});
  test::WriteFile(Local, "old");
  EXPECT_EQ(ThxFileUpdater::UpdateFile(Local, Server.URL("/f"), false, false, nullptr, nullptr), hgfUnableToLocateFile);
  EXPECT_TRUE(Gets().empty());
  EXPECT_EQ(test::ReadFile(Local), "old");
}

// Equal dates count as current, so hgfOK can also mean that nothing was transferred.
TEST_F(FileUpdate, ACurrentFileIsNotDownloaded) {
  Server.Route("/f", Dated("new"));
  test::WriteFile(Local, "old");
  SetFileDateUTC(Local, kServerDateValue);
  EXPECT_EQ(ThxFileUpdater::UpdateFile(Local, Server.URL("/f"), false, false, nullptr, nullptr), hgfOK);
  EXPECT_TRUE(Gets().empty());
  EXPECT_EQ(test::ReadFile(Local), "old");
}

TEST_F(FileUpdate, ANewerFileReplacesTheOldAndCarriesTheServersDate) {
  Server.Route("/f", Dated("new"));
  test::WriteFile(Local, "old");
  // One whole day older than the server's file: 46081.5 against 46082.5.
  SetFileDateUTC(Local, kServerDateValue - 1);
  EXPECT_EQ(ThxFileUpdater::UpdateFile(Local, Server.URL("/f"), false, false, nullptr, nullptr), hgfOK);
  EXPECT_EQ(test::ReadFile(Local), "new");
  EXPECT_TRUE(SameFileSecond(GetFileDateUTC(Local), kServerDateValue));
  EXPECT_FALSE(FileExists(Local + ".tmp"));
}

TEST_F(FileUpdate, ForcedDownloadSkipsTheDateCheckButStampsTheDate) {
  Server.Route("/f", Dated("new"));
  test::WriteFile(Local, "old");
  // With equal dates an unforced call would stop after the date check, so the new content proves
  // that the fourth argument forces the download.
  SetFileDateUTC(Local, kServerDateValue);
  EXPECT_EQ(ThxFileUpdater::UpdateFile(Local, Server.URL("/f"), false, true, nullptr, nullptr), hgfOK);
  EXPECT_EQ(test::ReadFile(Local), "new");
  EXPECT_TRUE(SameFileSecond(GetFileDateUTC(Local), kServerDateValue));
}

TEST_F(FileUpdate, AFailedDownloadLeavesNoTmpAndTheOldFile) {
  TzvRoute broken = Dated("error page");
  broken.Status = 500;
  // HEAD still succeeds and gives a date, so the failure comes from the GET with its 500 and not
  // from the date check.
  broken.HeadStatus = 200;
  Server.Route("/f", broken);
  test::WriteFile(Local, "old");
  EXPECT_EQ(ThxFileUpdater::UpdateFile(Local, Server.URL("/f"), false, false, nullptr, nullptr), hgfError);
  EXPECT_FALSE(FileExists(Local + ".tmp"));
  EXPECT_EQ(test::ReadFile(Local), "old");
}

TEST_F(FileUpdate, MixedCaseHostPathsAreRequestedInLowerCase) {
  Server.Route("/file", Dated("x"));
  ThxFileUpdater::UpdateFile(Local, Server.URL("/FiLe"), false, false, nullptr, nullptr);
  EXPECT_EQ(Server.Log().front(), "HEAD /file");
}

struct LibraryCase {
  const char* Name;
  int Published;  // 0 none, 1 right, 2 wrong
  bool Installed;
};

// The fixture is built anew for each case, so no case sees another's routes or files.
class LibraryCheck : public FileUpdate, public ::testing::WithParamInterface<LibraryCase> {};

TEST_P(LibraryCheck, OnlyAPublishedHashLetsTheDownloadLoad) {
  // Any shared library of the system loads; libcurl is at hand.
  std::string bytes;
  for (const char* p : {"/usr/lib/x86_64-linux-gnu/libcurl.so.4", "/usr/lib/aarch64-linux-gnu/libcurl.so.4"})
    if (FileExists(p)) bytes = test::ReadFile(p);
  ASSERT_FALSE(bytes.empty());
  const std::string src = Dir.file("src.so");
  test::WriteFile(src, bytes);
  std::u16string digest;
  ASSERT_TRUE(HashFile(hkSHA256, Utf8ToUtf16(src), digest));
  Server.Route("/lib.so", Dated(bytes));
  // The digest is followed by two spaces and the file name, so the updater must accept more than a
  // bare digest.
  if (GetParam().Published == 1) Server.Route("/lib.so.sha256", TzvRoute{200, "OK", {}, Utf16ToUtf8(digest) + "  lib.so\n"});
  // Has the 64 characters of a SHA-256 in hex but does not match the served bytes, so the
  // comparison itself must refuse it.
  if (GetParam().Published == 2) Server.Route("/lib.so.sha256", TzvRoute{200, "OK", {}, std::string(64, '0')});
  test::WriteFile(Local, "old");
  const ThxHttpGetFileErrorType e = ThxFileUpdater::UpdateFile(Local, Server.URL("/lib.so"), true, false, nullptr, nullptr);
  EXPECT_FALSE(FileExists(Local + ".tmp"));
  if (GetParam().Installed) {
    EXPECT_EQ(e, hgfOK);
    EXPECT_EQ(test::ReadFile(Local), bytes);
  } else {
    EXPECT_EQ(e, hgfError);
    EXPECT_EQ(test::ReadFile(Local), "old");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LibraryCheck,
                         ::testing::Values(LibraryCase{"published", 1, true}, LibraryCase{"missing", 0, false},
                                           LibraryCase{"wrong", 2, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FileUpdate, TheRegisteredServiceHoldsTheDownloadUntilInstalled) {
  RegisterWebFileUpdater();
  Server.Route("/f", Dated("new"));
  test::WriteFile(Local, "old");
  {
    std::unique_ptr<IhxFileUpdater> download = FileUpdaterService()->DownloadFile(Local, Server.URL("/f"), nullptr, false, false);
    ASSERT_TRUE(download);
    EXPECT_EQ(test::ReadFile(Local + ".tmp"), "new");
    EXPECT_EQ(test::ReadFile(Local), "old");
    EXPECT_TRUE(download->InstallNewVersion());
  }
  // Checked after the block, when the download object is gone: its destruction must not undo an
  // install.
  EXPECT_EQ(test::ReadFile(Local), "new");
  {
    // Freed without an install: the download goes.
    std::unique_ptr<IhxFileUpdater> download = FileUpdaterService()->DownloadFile(Local, Server.URL("/f"), nullptr, false, true);
    ASSERT_TRUE(download);
  }
  EXPECT_FALSE(FileExists(Local + ".tmp"));
  // The registration outlives the test, so it is cleared for the tests that follow in this
  // process.
  RegisterFileUpdaterService(nullptr);
}

}  // namespace
}  // namespace zv
