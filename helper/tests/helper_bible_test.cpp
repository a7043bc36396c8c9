// Bible downloads through the probe's run against the loopback server: a
// finished download leaves the ".new" file and removes its request; an
// abbreviation that is no plain file name is never downloaded.
#include <gtest/gtest.h>

#include <memory>

#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.BibleDownloadHelper.h"
#include "ZV.FileMgr.h"
#include "helper_test_support.h"
#include "zv_loopback_server.h"

namespace zv::test {
namespace {

// Requests as the main program files them (without telling a helper).
void FileRequest(int64_t ID, const std::string& Abbreviation) {
  std::unique_ptr<TzvFileMgr> mgr = TzvFileMgr::CreateQuick(7);
  ThxBibleDownloadHelper requests(mgr->BibleDownloadDBFileName());
  ThxSQLDB db(requests.DBFileName(), u"", false);
  db.ExecSQL(Utf8ToUtf16("INSERT INTO bible (translation_id, translation_abbrv, error_no) VALUES (" +
                         std::to_string(ID) + ", '" + Abbreviation + "', 0)"));
}

int32_t RequestState(int64_t ID) {
  std::unique_ptr<TzvFileMgr> mgr = TzvFileMgr::CreateQuick(7);
  return ThxBibleDownloadHelper(mgr->BibleDownloadDBFileName()).GetDownloadStatus(ID);
}

TEST(HelperBible, AFinishedDownloadRemovesItsRequest) {
  THelperData data;
  TzvLoopbackServer server;
  // The updater asks for lower-case paths.
  server.Route("/bibles/6/kjv.zvb", {200, "OK", {}, "bible text"});
  server.Route("/bibles/6/x.zvb", {200, "OK", {}, "never"});
  FileRequest(3, "KJV");
  FileRequest(4, "../x");
  const ProcessResult r = data.Helper({"run", data.Dir(), "--resources", server.URL("/")});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(LinesStarting(r.out, "started: pgBibles bible row=3").size(), 1u) << r.out;
  EXPECT_EQ(RequestState(3), -1) << r.out << r.err;
  EXPECT_EQ(RequestState(4), 301);
  std::unique_ptr<TzvFileMgr> mgr = TzvFileMgr::CreateQuick(7);
  EXPECT_EQ(ReadFile(mgr->BiblePluginsPath() + "KJV.new"), "bible text");
  for (const std::string& line : server.Log()) EXPECT_EQ(line.find("x.zvb"), std::string::npos) << line;
}

}  // namespace
}  // namespace zv::test
