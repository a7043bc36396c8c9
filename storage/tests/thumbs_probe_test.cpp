/*
 * Drives the thumbnail cache from outside: small command scripts go to the storage probe, and the
 * tests compare its printed report and the rows left in the cache database. The fixture builds a
 * library with two songs, then each test turns a song's uid into a picture name and passes it to
 * the probe run. Every run is a process of its own, so what one run leaves for the next is in the
 * library and thumbnail folders. The library must exist before any uid can be read.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "HX.SQLiteDB.h"
#include "storage_test_util.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// A library folder with two songs made by the probe, and a thumbnail folder.
class ThumbsProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    Probe({"createdb", Lib(), "en_US"});
    test::WriteFile(FDir.file("s.rtf"), "{\\rtf1 words}");
    Probe({"addsong", Lib(), "Amazing Grace", "Newton", FDir.file("s.rtf")});
    Probe({"addsong", Lib(), "How Great", "Boberg", FDir.file("s.rtf")});
    std::filesystem::create_directories(Thumbs());
  }
  std::string Lib() const { return FDir.file("lib"); }
  std::string Thumbs() const { return FDir.file("thumbs"); }
  // A failing exit code is recorded with the probe's error text, but the test goes on and gets
  // whatever was printed.
  std::string Probe(const std::vector<std::string>& args) {
    const test::ProcessResult r = test::RunProbe("zvprobe-storage", args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return r.out;
  }
  // Rows are numbered in the order SetUp added the songs, from 1. Cutting at 38 characters drops
  // the line break that the sqlite3 shell prints after the value.
  std::string Uid(int row) {
    return test::RunSqlite3(Lib() + "/Songs.db",
                            "SELECT song_item_uid FROM song WHERE rowid=" + std::to_string(row))
        .out.substr(0, 38);
  }
  std::string Thumbs(const std::string& script) {
    test::WriteFile(FDir.file("t.txt"), script);
    return Probe({"thumbs", FDir.file("t.txt"), Lib(), Thumbs()});
  }
  std::string Cache(const std::string& sql) {
    // The timeout lets the shell wait up to ten seconds for a lock instead of failing at once.
    return test::RunProcess({test::Sqlite3Program(), Thumbs() + "/slide.thumb.5.db", ".timeout 10000", sql}).out;
  }
  test::TempDir FDir;
};

bool Has(const std::string& out, const std::string& text) { return out.find(text) != std::string::npos; }

TEST_F(ThumbsProbe, TheNearestSizeIsAPlaceholderUntilItsOwnSizeIsRendered) {
  const std::string song = "song:" + Uid(1);
  const std::string out = Thumbs(
      "init\nflag 1\nhandle A\nhandle B\nhandle C\n"
      "want A " +
      song + " 96\nwant B " + song +
      " 160\nwait\n"
      "get C " +
      song + " 100\nwant C " + song +
      " 100\nwait\n"
      "get C " +
      song +
      " 100\n"
      "flag 2\nget A " +
      song + " 96\nget B " + song + " 160\n");
  // Size 100 is 4 away from the cached 96 and 60 away from 160, so the 96 picture stands in.
  EXPECT_TRUE(Has(out, "> get C " + song + " 100\nvalid: no\nplaceholder: yes\nsize: 96x54\n")) << out;
  EXPECT_TRUE(Has(out, "renders C: 1\n")) << out;
  EXPECT_TRUE(Has(out, "> get C " + song + " 100\nvalid: yes\nplaceholder: no\nsize: 100x56\n")) << out;
  // After the change to flag 2 the cached pictures no longer count as valid, yet they are still
  // handed out as placeholders.
  EXPECT_TRUE(Has(out, "> get A " + song + " 96\nvalid: no\nplaceholder: yes\n")) << out;
  EXPECT_TRUE(Has(out, "> get B " + song + " 160\nvalid: no\nplaceholder: yes\n")) << out;
  EXPECT_EQ(Cache("SELECT item_type, item_id, thumbnail_size FROM thumbnails ORDER BY thumbnail_size"),
            "2|1|96\n2|1|100\n2|1|160\n");
}

TEST_F(ThumbsProbe, ADeletedSongIsNeitherFoundNorWritten) {
  const std::string song = "song:" + Uid(2);
  Thumbs("init\nflag 1\nhandle A\nwant A " + song + " 96\nwait\n");
  {
    // The song table declares our collation, which the sqlite3 shell lacks.
    ThxSQLDB db(Lib() + "/Songs.db", u"en_US");
    // The enclosing block closes this connection before the next probe run opens the library.
    db.ExecSQL(u"DELETE FROM song WHERE rowid=2");
  }
  const std::string out =
      Thumbs("init\nflag 1\nhandle A\nget A " + song + " 96\nwant A " + song + " 120\nwait\n");
  // The first run asked for size 96, but with its song gone not even a placeholder is given.
  EXPECT_TRUE(Has(out, "valid: no\nplaceholder: no\n")) << out;
  EXPECT_EQ(Cache("SELECT count(*) FROM thumbnails WHERE thumbnail_size=120"), "0\n");
}

TEST_F(ThumbsProbe, TwoHandlesWantingOnePictureRenderItOnce) {
  const std::string song = "song:" + Uid(1);
  // Both render slowly, so the second asks while the first one's rendering runs.
  const std::string out = Thumbs("init\nflag 1\nhandle A slow\nhandle B wantall slow\nwant A " + song +
                                 " 96\nwant B " + song + " 96\nwait\nget B " + song + " 96\n");
  // Either handle may win the rendering, so both outcomes are accepted, as long as exactly one of
  // them renders.
  const bool once = Has(out, "renders A: 1\nchanges A: ") && Has(out, "renders B: 0\n");
  const bool onceOther = Has(out, "renders A: 0\nchanges A: ") && Has(out, "renders B: 1\n");
  EXPECT_TRUE(once || onceOther) << out;
  EXPECT_TRUE(Has(out, "> get B " + song + " 96\nvalid: yes\n")) << out;
}

TEST_F(ThumbsProbe, DeletionsFlushFailuresAndAnEmptyCacheFile) {
  test::WriteFile(Thumbs() + "/slide.thumb.5.db", "");
  const std::string song = "song:" + Uid(1);
  // The run 5, 6, 7 becomes a BETWEEN and the lone 9 goes into the IN list.
  std::string out = Thumbs("init\ndelete 1 5,6,7,9\n");
  EXPECT_TRUE(Has(out,
                  "sql: DELETE FROM thumbnails WHERE (item_id BETWEEN 5 AND 7 OR item_id IN (9)) AND "
                  "item_type=1\n"))
      << out;
  EXPECT_EQ(Cache("SELECT name FROM sqlite_master WHERE name='thumbnails'"), "thumbnails\n")
      << "the empty file got its schema";
  // A cache file that can't be written must not get a row. The permissions are restored before the
  // checks so that the last run can write.
  std::filesystem::permissions(Thumbs() + "/slide.thumb.5.db", std::filesystem::perms::owner_read);
  out = Thumbs("init\nflag 1\nhandle A\nwant A " + song + " 96\nwait\n");
  std::filesystem::permissions(Thumbs() + "/slide.thumb.5.db",
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // Root ignores the permission bits, so the write may succeed there and the check is skipped.
  if (geteuid() != 0) EXPECT_EQ(Cache("SELECT count(*) FROM thumbnails"), "0\n") << out;
  Thumbs("init\nflag 1\nhandle A\nwant A " + song + " 96\nwait\n");
  EXPECT_EQ(Cache("SELECT count(*) FROM thumbnails"), "1\n");
}

}  // namespace
}  // namespace zv
