// The program's scheduler and jobs through the probe's run: merged
// requests, store downloads against the loopback server (numbered names,
// hashes that are not the store's, a stalled transfer stopped), the
// program-update download with its notices to a recording main-program
// pipe, and a file that cannot be hashed.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "HX.AppUpdateHelper.h"
#include "HX.Digest.h"
#include "HX.HelperConnection.h"
#include "HX.PipeIPC.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.AccountSession.h"
#include "ZV.FileMgr.h"
#include "helper_test_support.h"
#include "zv_loopback_server.h"

namespace zv::test {
namespace {

// HashText takes UTF-16, hence the conversions on both sides. The texts hashed here are plain
// ASCII, so one byte stays one character.
std::string Sha256(const std::string& Bytes) { return Utf16ToUtf8(HashText(hkSHA256, Utf8ToUtf16(Bytes))); }

// Source reads as id, name and extension: "41|picture|jpg" is asked for with detailid=41 and
// format=jpg and saved under the name picture.jpg if that is free. The texts go into the SQL
// unescaped, so they must hold no single quote.
void AddRemoteImage(const THelperData& Data, int Row, const std::string& Source, const std::string& Hashes) {
  Data.Exec("Media.db", "INSERT INTO media (rowid, media_uid, title, media_type, location_flag, ready, "
                        "source_filename, source_file_hash) VALUES (" +
                            std::to_string(Row) + ", 'u" + std::to_string(Row) + "', 'Bought " + std::to_string(Row) +
                            "', 2, 2, 0, '" + Source + "', '" + Hashes + "')");
}

// The probe sends both requests together from its first refreshed callback, before the window can
// act on either. "-" stands for the probe's own profile, which it prints as "probe".
TEST(HelperRun, TwoRequestsBeforeTheRefreshGiveOneRefreshWithTheSecondsValues) {
  THelperData data;
  const ProcessResult r = data.Helper({"run", data.Dir(), "--request", "-", "2", "5", "--request", "-", "1", "7"});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  // One refresh at the start and one for the merged pair; a refresh for each request would make it
  // 3.
  EXPECT_EQ(ProbeValue(r.out, "refreshes"), "2") << r.out;
  EXPECT_EQ(ProbeValue(r.out, "refresh 2"), "profile=probe type=1 row=7") << r.out;
}

TEST(HelperRun, StoreFilesOfATakenNameGetNumberedNames) {
  THelperData data;
  // Comes after data, whose constructor sets up the private home. This user id must turn up as
  // iguid in the store query below.
  AccountSession().SetUserLogin(u"user@example.org", u"user-17", u"");
  const std::string body(4096, 'p');
  TzvLoopbackServer server;
  server.Route("/component/download", {200, "OK", {}, body});
  // A first run shows the profile's resource folder; a file takes the name.
  const std::string resources = ProbeValue(data.Helper({"run", data.Dir()}).out, "resources");
  // The profile's folder lies beside the data folder under a fixed name, so the second run meets
  // the file put here. The printed path ends with a delimiter, so "Images" is simply appended.
  std::filesystem::create_directories(resources + "Images");
  WriteFile(resources + "Images/picture.jpg", "taken");
  // The hash column may hold several values parted by "|". Only the second one fits the body, so
  // the download passes just when a match with a later entry is enough.
  AddRemoteImage(data, 5, "41|picture|jpg", "0000|" + Sha256(body));
  const ProcessResult r = data.Helper({"run", data.Dir(), "--store", server.URL("/")});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  // Besides the numbered name, the row must turn from location_flag 2 to 1, carry the hash of the
  // body, and hold the placeholder <images> as its path instead of a real folder.
  EXPECT_EQ(data.Sqlite("Media.db", "SELECT filename || ':' || ready || ':' || error_no || ':' || location_flag || "
                                    "':' || (file_hash = '" + Sha256(body) + "') || ':' || path FROM media"),
            "picture(1).jpg:1:0:1:1:<images>")
      << r.out << r.err;
  EXPECT_EQ(ReadFile(resources + "Images/picture(1).jpg"), body);
  EXPECT_EQ(ReadFile(resources + "Images/picture.jpg"), "taken");
  // The query carries the user id, URL-encoded.
  const std::vector<std::string> heads = server.Heads();
  // Gathered over all recorded requests, so the test does not depend on their number or order.
  bool asked = false;
  for (const std::string& head : heads)
    asked = asked || head.find("detailid=41&format=jpg&iguid=user-17") != std::string::npos;
  EXPECT_TRUE(asked);
  // Never logged with its query.
  EXPECT_EQ(r.err.find("iguid"), std::string::npos) << r.err;
}

TEST(HelperRun, AStoreFileWhoseHashIsNotTheStoresLeavesError6AndNoFile) {
  THelperData data;
  AccountSession().SetUserLogin(u"user@example.org", u"user-17", u"");
  TzvLoopbackServer server;
  server.Route("/component/download", {200, "OK", {}, std::string(2048, 'q')});
  AddRemoteImage(data, 5, "41|picture|jpg", "0123456789abcdef");
  AddRemoteImage(data, 6, "43|other|jpg", "");
  const ProcessResult r = data.Helper({"run", data.Dir(), "--store", server.URL("/")});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  // ready becomes 1 although the download failed, so only error_no tells this row from a good one.
  // The location flag stays 2 and no file name is set.
  EXPECT_EQ(data.Sqlite("Media.db", "SELECT ready || ':' || error_no || ':' || location_flag || ':' || "
                                    "ifnull(filename, '') FROM media WHERE rowid=5"),
            "1:6:2:");
  // Without a published hash the file is not trusted either.
  EXPECT_EQ(data.Sqlite("Media.db", "SELECT ready || ':' || error_no FROM media WHERE rowid=6"), "1:6");
  // The probe lists each regular file below the resource folder, so a rejected download left there
  // under any name would show up.
  EXPECT_TRUE(LinesStarting(r.out, "library file: ").empty()) << r.out;
}

TEST(HelperRun, AStalledDownloadStopsWithinFiveSecondsAndLeavesTheRowAndNoLock) {
  THelperData data;
  AccountSession().SetUserLogin(u"user@example.org", u"user-17", u"");
  TzvLoopbackServer server;
  TzvRoute stall{200, "OK", {}, std::string(32, 's')};
  stall.Stall = true;
  server.Route("/component/download", stall);
  AddRemoteImage(data, 5, "41|picture|jpg", "abc");
  // The probe looks at the panels every 20 ms and stops the scheduler once one shows 50 percent or
  // more, so the stop falls in the middle of the transfer.
  const ProcessResult r = data.Helper({"run", data.Dir(), "--store", server.URL("/"), "--stop-at", "50"});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  const std::string stopped = ProbeValue(r.out, "stopped");
  // Must hold before the number is parsed: a run that goes idle by itself prints no "stopped"
  // line.
  ASSERT_NE(stopped.find("--stop-at"), std::string::npos) << r.out;
  // The text ends like "at 1200 ms, in 35 ms". The last "in " is followed by the time Stop() took,
  // and stoll ends at the blank, which gives 35.
  const long long took = std::stoll(stopped.substr(stopped.rfind("in ") + 3));
  EXPECT_LT(took, 5000) << stopped;
  // The row is just as it was inserted: a stop is not noted as an error, and the file still counts
  // as not fetched.
  EXPECT_EQ(data.Sqlite("Media.db", "SELECT ready || ':' || error_no || ':' || location_flag FROM media WHERE rowid=5"),
            "0:0:2");
  EXPECT_EQ(ProbeValue(r.out, "row locks"), "0") << r.out;
}

TEST(HelperRun, AFileThatCannotBeHashedIsHashedOnce) {
  THelperData data;
  // A folder where the file should be: it exists but cannot be read as one.
  std::filesystem::create_directories(data.Files() + "/clip.mp4");
  data.Exec("Media.db", "INSERT INTO media (rowid, media_uid, title, media_type, location_flag, ready, path, "
                        "filename, filesize) VALUES (5, 'u5', 'clip', 1, 1, 1, '" +
                            data.Files() + "', 'clip.mp4', 100)");
  // Three seconds leave the scheduler time to start the same row again, which would print a second
  // "started" line.
  const ProcessResult r = data.Helper({"run", data.Dir(), "--stop-after", "3000"});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(LinesStarting(r.out, "started: pgIdle hash row=5").size(), 1u) << r.out;
  // The hash stays NULL, so the row still looks unhashed after the failure; the single start above
  // cannot be due to a filled column.
  EXPECT_EQ(data.Sqlite("Media.db", "SELECT ifnull(file_hash, 'none') FROM media WHERE rowid=5"), "none");
}

// The update state's pending download, as the main program's check leaves it.
void PendingUpdate(const std::string& Host, const std::string& Sha) {
  std::unique_ptr<TzvFileMgr> mgr = TzvFileMgr::CreateQuick(7);
  // The state database is opened in this folder, so the folder has to exist first.
  std::filesystem::create_directories(mgr->UpdatesPath());
  ThxAppUpdateHelper helper(mgr->UpdatesPath(), u"1.0", Host);
  ThxSQLDB state(helper.DBFileName(), u"", false);
  // The DELETE leaves exactly one row, which UpdateState relies on. Flag 1 means still to be
  // downloaded. The file name is put right behind Host, so Host must end with a slash, as "/v/"
  // does.
  state.ExecSQL(Utf8ToUtf16("DELETE FROM update_info; INSERT INTO update_info (version, flag, filename, host_url, "
                            "error_no, sha256) VALUES ('9.1', 1, 'zevarinthal-9.1.run', '" +
                            Host + "', 0, '" + Sha + "')"));
}

std::string UpdateState() {
  std::unique_ptr<TzvFileMgr> mgr = TzvFileMgr::CreateQuick(7);
  ThxAppUpdateHelper helper(mgr->UpdatesPath(), u"1.0", "");
  ThxSQLDB state(helper.DBFileName(), u"", true);
  return Utf16ToUtf8(state.ExecSQLResultString(u"SELECT flag || ':' || error_no FROM update_info"));
}

TEST(HelperRun, AnUpdateSendsEachNewPercentAndOneFinalNotice) {
  THelperData data;
  // Listens before the helper runs, so that the first notice already finds the pipe.
  TRecordingMainPipe main;
  const std::string body(3 * 1024 * 1024, 'u');
  TzvLoopbackServer server;
  server.Route("/v/zevarinthal-9.1.run", {200, "OK", {}, body});
  PendingUpdate(server.URL("/v/"), Sha256(body));
  const ProcessResult r = data.Helper({"run", data.Dir()});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(UpdateState(), "2:0");  // ready to install
  const std::vector<std::pair<int, int>> notices = main.Notices();
  ASSERT_FALSE(notices.empty());
  // Message 4 is the final notice, with the error number as its value, and 0 is success. Message 3
  // carries a percent.
  EXPECT_EQ(notices.back(), std::make_pair(4, 0));
  // Starting at -1 lets a first notice of 0 percent pass. Percents may be skipped but must rise:
  // 0, 7, 30 passes, while 7, 7 fails.
  int finals = 0, last = -1;
  for (const auto& [id, value] : notices) {
    if (id == 4) ++finals;
    if (id != 3) continue;
    EXPECT_GT(value, last) << "a percent sent twice or going back";
    last = value;
  }
  EXPECT_EQ(finals, 1);
}

TEST(HelperRun, AFailedUpdateStillSendsOneFinalNotice) {
  THelperData data;
  TRecordingMainPipe main;
  TzvLoopbackServer server;
  server.Route("/v/zevarinthal-9.1.run", {404, "Not Found", {}, "gone"});
  PendingUpdate(server.URL("/v/"), Sha256("whatever"));
  const ProcessResult r = data.Helper({"run", data.Dir()});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  const std::vector<std::pair<int, int>> notices = main.Notices();
  // The final notice is the only one: a 404 must not report any percent, not even for its short
  // body.
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].first, 4);
  EXPECT_NE(notices[0].second, 0);
  // Only the flag is compared; which error number a 404 leaves is not fixed here.
  EXPECT_EQ(UpdateState().substr(0, 2), "1:");  // back to download
}

TEST(HelperRun, AnInstallerThatIsNotThePublishedOneIsDeleted) {
  THelperData data;
  TRecordingMainPipe main;
  TzvLoopbackServer server;
  server.Route("/v/zevarinthal-9.1.run", {200, "OK", {}, std::string(1000, 'x')});
  PendingUpdate(server.URL("/v/"), Sha256("another build"));
  const ProcessResult r = data.Helper({"run", data.Dir()});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  // The same error number 6 as for a store file with a wrong hash. Flag 1 puts the update back to
  // be downloaded.
  EXPECT_EQ(UpdateState(), "1:6");
  std::unique_ptr<TzvFileMgr> mgr = TzvFileMgr::CreateQuick(7);
  EXPECT_FALSE(std::filesystem::exists(mgr->UpdatesPath() + "zevarinthal-9.1.run"));
  ASSERT_FALSE(main.Notices().empty());
  // The final notice carries the error number that was written to the state row.
  EXPECT_EQ(main.Notices().back(), std::make_pair(4, 6));
}

}  // namespace
}  // namespace zv::test
