/*
 * Records song uses through GetSongActivity().WriteSongAction in a history database inside a
 * temporary directory, then reads the song and action tables back over connections of their own. A
 * use touches two tables, so the tests check that a refused or failed call leaves neither row
 * behind, returns false and, for database failures, leaves a message in the global log. One test
 * forks a process that holds the write lock. The last two run the probe programs, where the
 * storage probe has to create the data directory before the history can be used.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "../../storage/tests/loader_services.h"
#include "HX.DataSet.h"
#include "HX.DateTime.h"
#include "HX.Files.h"
#include "HX.LogList.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileMgr.h"
#include "ZV.PresentationsFile.h"
#include "ZV.ProfileDB.h"
#include "ZV.SongActivity.h"
#include "zv_test_support.h"

namespace zv {
namespace {

class SongActivityTest : public ::testing::Test {
 protected:
  // Declared before file, whose initialiser calls dir.file(); members are initialised in the order
  // of their declaration.
  test::TempDir dir;
  std::string file = dir.file(DatabaseFileName(ldbSongHistory));

  void SetUp() override { ASSERT_TRUE(TzvDatabase::CreateDB(ldbSongHistory, file, u"")); }

  static ThxSongData Song(const std::u16string& uid, const std::u16string& title, const std::u16string& number = u"") {
    ThxSongData song;
    song.GlobalUID = uid;
    song.Title = title;
    song.Author = u"Newton";
    song.Copyright = u"Public";
    song.Administrator = u"None";
    song.ReferenceNumber = number;
    return song;
  }
  bool Write(const ThxSongData& song, bool update_only, ThxSongActionType action) {
    return GetSongActivity().WriteSongAction(dir.path(), song, update_only, action);
  }
  // Opens the database anew for each query and closes it on return, so it sees what was really
  // stored and holds no lock during the next write.
  int64_t Count(const std::u16string& sql) {
    ThxSQLDB db(file, u"", true);
    return db.ExecSQLResultInt(sql);
  }
  std::u16string Text(const std::u16string& sql) {
    ThxSQLDB db(file, u"", true);
    return db.ExecSQLResultString(sql);
  }
  static std::u16string LastLog() {
    ThxLogList* log = GlobalLogList();
    // There may be no global log; an empty text then makes the searches in the tests fail instead
    // of crashing.
    return log ? log->GetText() : u"";
  }
};

// The apostrophe in the uid would end an SQL literal early if it were not escaped or bound. The
// second use has to find the same song row by that uid.
TEST_F(SongActivityTest, TwoUsesGiveOneSongRowAndTwoDatedActions) {
  const int64_t before = DateTimeToSQLTime(NowSafe());
  EXPECT_TRUE(Write(Song(u"O'Brien-1", u"Amazing Grace", u"12"), false, saProject));
  EXPECT_TRUE(Write(Song(u"O'Brien-1", u"Amazing Grace", u"12"), false, saPrint));
  const int64_t after = DateTimeToSQLTime(NowSafe());
  EXPECT_EQ(Count(u"SELECT COUNT(*) FROM song"), 1);
  EXPECT_EQ(Text(u"SELECT song_uid || '|' || title || '|' || author || '|' || copyright || '|' || administrator || "
                 u"'|' || reference_number FROM song"),
            u"O'Brien-1|Amazing Grace|Newton|Public|None|12");
  // Ordered by rowid, so the text shows the order of writing: the projection is stored as 2, the
  // print as 1.
  EXPECT_EQ(Text(u"SELECT group_concat(action_type, ',') FROM (SELECT action_type FROM action ORDER BY rowid)"),
            u"2,1");
  EXPECT_EQ(Count(u"SELECT COUNT(*) FROM action WHERE song_id=(SELECT rowid FROM song)"), 2);
  // The times taken before and after the calls are in the stored format, so both actions have to
  // fall between them.
  EXPECT_EQ(Count(FormatSQL(u"SELECT COUNT(*) FROM action WHERE date BETWEEN %d AND %d", before, after)), 2);
}

// Which calls after a first use under "Old" leave which title, and how
// many uses there are then.
TEST_F(SongActivityTest, OnlyAnAdditionOrAnUpdateStoresNewDetails) {
  // The count includes the first use under "Old". A second use makes it 2, while an update changes
  // the details and leaves it at 1.
  struct Case {
    const char* name;
    bool update_only;
    ThxSongActionType action;
    const char16_t* title;
    int64_t actions;
  };
  const Case cases[] = {
      {"project", false, saProject, u"Old", 2},
      {"print", false, saPrint, u"Old", 2},
      {"add", false, saCopy, u"New", 2},
      {"update", true, saCopy, u"New", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      // The cases share one database, so both tables are emptied first. The block closes this
      // connection before Write opens its own.
      ThxSQLDB db(file, u"", false);
      db.ExecSQL(u"DELETE FROM action; DELETE FROM song;");
    }
    ASSERT_TRUE(Write(Song(u"S1", u"Old"), false, saProject));
    EXPECT_TRUE(Write(Song(u"S1", u"New", u"7"), c.update_only, c.action));
    EXPECT_EQ(Text(u"SELECT title FROM song"), c.title);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM song"), 1);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM action"), c.actions);
  }
}

TEST_F(SongActivityTest, AnUnknownSongsUpdateAndASongWithoutUidWriteNothing) {
  // Comparing the whole file is stricter than counting rows: it also catches a write that was
  // begun and left no row.
  const std::string bytes = test::ReadFile(file);
  EXPECT_FALSE(Write(Song(u"S9", u"Unknown"), true, saCopy));
  for (ThxSongActionType action : {saCopy, saPrint, saProject}) EXPECT_FALSE(Write(Song(u"", u"No uid"), false, action));
  EXPECT_EQ(Count(u"SELECT COUNT(*) FROM song"), 0);
  EXPECT_EQ(Count(u"SELECT COUNT(*) FROM action"), 0);
  EXPECT_EQ(test::ReadFile(file), bytes);
}

// Two songs without uid used to share one row; the second must not take
// over the first one's details either.
TEST_F(SongActivityTest, SongsWithoutUidNeverShareARow) {
  ASSERT_TRUE(Write(Song(u"A", u"First"), false, saCopy));
  EXPECT_FALSE(Write(Song(u"", u"Second"), false, saCopy));
  EXPECT_FALSE(Write(Song(u"", u"Third"), false, saCopy));
  // The query joins the titles of the whole table, so a second row or an overwritten title would
  // both show in the text.
  EXPECT_EQ(Text(u"SELECT group_concat(title) FROM song"), u"First");
}

TEST_F(SongActivityTest, AFailedActionLeavesNeitherTheSongNorTheUse) {
  {
    ThxSQLDB db(file, u"", false);
    // Without the action table the second half of the write fails. The song row must then go as
    // well, or the history would hold a song that was never used.
    db.ExecSQL(u"DROP TABLE action;");
  }
  EXPECT_FALSE(Write(Song(u"S1", u"Lost"), false, saCopy));
  EXPECT_EQ(Count(u"SELECT COUNT(*) FROM song"), 0);
  EXPECT_NE(LastLog().find(u"Song history: the addition of \"Lost\" was not recorded"), std::u16string::npos)
      << Utf16ToUtf8(LastLog());
}

TEST_F(SongActivityTest, AMissingHistoryIsNotCreated) {
  ASSERT_EQ(::unlink(file.c_str()), 0);
  EXPECT_FALSE(Write(Song(u"S1", u"Gone"), false, saProject));
  // SQLite creates a missing file when it is opened for writing by default, so the absence has to
  // be noticed without leaving an empty database.
  EXPECT_FALSE(FileExists(file)) << "an empty database was left";
  EXPECT_NE(LastLog().find(u"does not exist"), std::u16string::npos) << Utf16ToUtf8(LastLog());
}

TEST_F(SongActivityTest, ADamagedHistoryIsReportedInTheLogAndKeptAsItWas) {
  const std::string garbage(4096, '\x5a');
  // The text looks like the start of an SQLite file, but no valid header follows. The file must
  // stay byte for byte as it was, so that it is not replaced by a new history.
  test::WriteFile(file, "SQLite format 3" + garbage);
  EXPECT_FALSE(Write(Song(u"S1", u"Damaged"), false, saProject));
  EXPECT_EQ(test::ReadFile(file), "SQLite format 3" + garbage);
  const std::u16string log = LastLog();
  EXPECT_NE(log.find(u"the projection of \"Damaged\" was not recorded in " + Utf8ToUtf16(file)), std::u16string::npos)
      << Utf16ToUtf8(log);
}

// Another process holds the write lock for longer than a show may wait: the
// call gives up in time and leaves no row.
TEST_F(SongActivityTest, AHistoryLockedByAnotherProcessIsGivenUpWithinTwoSeconds) {
  // The child uses ready to say that it holds the lock, and the parent closes done to let it go.
  // No sleep is needed for either step.
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    ::close(done[1]);
    // Stays 1 unless the child got the lock and reported it, so an exception in the child shows in
    // its exit status.
    int rc = 1;
    try {
      ThxSQLDB db(file, u"", false);
      // An immediate transaction takes the write lock at its start rather than at the first
      // change.
      db.BeginTransactionImmediate();
      db.ExecSQL(u"INSERT INTO song (song_uid, title) VALUES ('held', 'Held')");
      rc = ::write(ready[1], "h", 1) == 1 ? 0 : 1;
      char c;
      // read returns 0 once no write end of done is open. The child closed its own copy above, or
      // it would wait for itself forever.
      while (::read(done[0], &c, 1) > 0) {
      }
      db.Rollback();
    } catch (...) {
    }
    ::_exit(rc);
  }
  ::close(ready[1]);
  ::close(done[0]);
  char c = 0;
  // The parent has closed its write end of ready, so if the child fails early this read returns 0
  // and the test fails instead of hanging.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(Write(Song(u"S1", u"Locked"), false, saProject));
  const auto waited = std::chrono::steady_clock::now() - start;
  ::close(done[1]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ::close(ready[0]);
  // Checked after the child has been released and waited for, so a failure here leaves no process
  // holding the lock.
  EXPECT_LT(waited, std::chrono::seconds(2));
  EXPECT_EQ(Count(u"SELECT COUNT(*) FROM song"), 0);
  EXPECT_EQ(Count(u"SELECT COUNT(*) FROM action"), 0);
}

// A package of one empty song, written by the package writer.
std::string MakeSongPackage(const std::string& path, const std::u16string& uid, const std::u16string& title) {
  test::TLoaderServices services(ptSongTheme, false);
  std::unique_ptr<TzvFileMgr> mgr = TzvFileMgr::CreateQuick(7);
  mgr->SetSilentMode(true);
  mgr->SetIgnoreDBVer(true);
  ThxPresentationFile package;
  package.SetCleanUpOnClose(true);
  {
    // The database and the song live in this block, so the connection is closed before SaveAs
    // packs the file.
    std::unique_ptr<ThxSQLDB> db = package.CreateDB(mgr.get());
    ThxPresentation song(ptSong);
    song.SetUID(uid);
    song.SetTitle(title);
    ThxPresentationsLoader::PresentationToDB(mgr.get(), *db, &song, 0, 0, false, true);
  }
  EXPECT_TRUE(package.SaveAs(mgr.get(), path, nullptr));
  return path;
}

// The exit code is checked without stopping the test, and the probe's output goes into the message
// to show why it failed.
std::string Probe(const std::vector<std::string>& args) {
  const test::ProcessResult r = test::RunProbe("zvprobe-libraries", args);
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  return r.out;
}

TEST(SongActivityProbe, UsesAndUpdatesPrintTheirRows) {
  test::TempDir dir;
  const std::string data = dir.file("data");
  ASSERT_EQ(test::RunProbe("zvprobe-storage", {"createdb", data, "en_US"}).exit_code, 0);
  EXPECT_EQ(Probe({"song-history", data, "project", "U1", "Amazing Grace", "12"}),
            "written: yes\nsong: 1 | U1 | Amazing Grace |  |  |  | 12\naction: 1 song 1 project dated\n");
  // A second use under a shorter title and without a number adds action 2 but keeps the stored
  // title and the 12.
  EXPECT_EQ(Probe({"song-history", data, "project", "U1", "Amazing"}),
            "written: yes\nsong: 1 | U1 | Amazing Grace |  |  |  | 12\naction: 1 song 1 project dated\n"
            "action: 2 song 1 project dated\n");
  const std::string unknown = Probe({"song-history", data, "update", "U2", "Other"});
  // The first 15 characters are "written: no", the line break and "son", so the check covers the
  // refusal and the start of the song rows.
  EXPECT_EQ(unknown.substr(0, 15), "written: no\nson") << unknown;
  // Both calls are refused, so they have to print the same unchanged rows.
  EXPECT_EQ(Probe({"song-history", data, "add", "", "No uid"}), Probe({"song-history", data, "update", "U2", "X"}));
}

// The import records through the registered history: a new song adds one
// use of kind copy; a replacing import adds neither a use nor a song row.
TEST(SongActivityProbe, ImportOfASongPackageAddsOneCopyAndAReplacementNoUse) {
  test::TempDir dir;
  const std::string data = dir.file("data");
  ASSERT_EQ(test::RunProbe("zvprobe-storage", {"createdb", data, "en_US"}).exit_code, 0);
  const std::string first = Probe({"song-history", data, "import", MakeSongPackage(dir.file("a.zvpx"), u"S1", u"Amazing")});
  EXPECT_NE(first.find("imported: 1\nsong: 1 | "), std::string::npos) << first;
  EXPECT_NE(first.find(" | Amazing |  |  |  | \naction: 1 song 1 copy dated\n"), std::string::npos) << first;
  EXPECT_EQ(first.find("song: 2"), std::string::npos) << first;
  // The second package has the same uid as the first, so the import meets an existing song. The
  // searches for "action: 2" and "song: 2" must both come back empty.
  const std::string replaced = Probe(
      {"song-history", data, "import", MakeSongPackage(dir.file("b.zvpx"), u"S1", u"Amazing Grace"), "--replace"});
  EXPECT_NE(replaced.find("imported: 1\nsong: 1 | "), std::string::npos) << replaced;
  EXPECT_EQ(replaced.find("action: 2"), std::string::npos) << replaced;
  EXPECT_EQ(replaced.find("song: 2"), std::string::npos) << replaced;
}

}  // namespace
}  // namespace zv
