// Package databases: creation against the golden layouts schema, the info
// row, the version check, and the conversion of an older database in place.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.DBSchemas.h"
#include "ZV.PresentationsFile.h"
#include "ZV.PresentationsLoader.h"
#include "storage_test_util.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

// Creates, stamps, checks and converts package databases, partly through ThxPresentationFile and
// partly through the probe program, and compares the result as sqlite3 reads it. MakeOlderPackage
// builds a database that needs conversion, SetInfo writes chosen versions into an existing info
// row, and Sql runs a query or a dot command such as .schema and returns its text. The conversion
// tests check that rows and ids survive, and that a conversion stopped before the final rename
// leaves the old file as it was.
std::string Sql(const std::string& file, const std::string& command) {
  const test::ProcessResult r = test::RunSqlite3(file, command);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return r.out;
}

// The current script without the token table and without the presentation
// columns "looping" and "ready", stamped with an older version.
void MakeOlderPackage(const std::string& file) {
  std::vector<std::u16string> lines;
  ThxPresentationFile::BuildPresentationSQL(lines);
  std::vector<std::u16string> older;
  bool in_token = false;
  for (const std::u16string& line : lines) {
    // The flag is set before skip is worked out and cleared after it, so the first line and the
    // closing ");" of the table are both dropped. The match is on exact text: a changed layout of
    // the script would let the lines through.
    if (line == u"CREATE TABLE token (") in_token = true;
    const bool skip = in_token || line.rfind(u"  looping ", 0) == 0 || line.rfind(u"  ready ", 0) == 0;
    if (in_token && line == u");") in_token = false;
    if (!skip) older.push_back(line);
  }
  ThxSQLDB db(file, u"", false);
  db.ExecSQL(TzvDatabase::FixCollate(TzvDatabase::JoinScript(older)));
  db.ExecSQL(u"INSERT INTO info (rowid, version, version_min) VALUES (1, '7.2.0.1', '6.5.1.0')");
  // Row ids 4 and 9 instead of 1, so that a conversion that numbered rows anew would show, as
  // would a slide that lost its presentation 4.
  db.ExecSQL(u"INSERT INTO presentation (rowid, presentation_uid, title) VALUES (4, '{P}', 'Grace')");
  db.ExecSQL(u"INSERT INTO slide (rowid, presentation_id, title) VALUES (9, 4, 'Verse')");
}

void SetInfo(const std::string& file, const std::u16string& version, const std::u16string& version_min) {
  ThxSQLDB db(file, u"", false);
  // An UPDATE without a condition: it needs an info row to be there and does nothing on an empty
  // table.
  db.ExecSQL(u"UPDATE info SET version=" + SingleQuoted(version) + u", version_min=" + SingleQuoted(version_min));
}

TEST(PackageDB, CreatedDatabaseHasTheLayoutsSchemaAndOneInfoRow) {
  test::TempDir dir;
  // Neither pkg nor pkg/sub exists yet; creation has to make the folders as well.
  const std::string file = dir.file("pkg/sub/main.db");
  ThxPresentationFile::CreateDBLow(file, true);
  EXPECT_EQ(Sql(file, ".schema"), test::ReadFile(test::TestData("schemas/PresentationLayouts.db.sql")));
  EXPECT_EQ(Sql(file, "SELECT rowid, version, version_min FROM info"), "1|7.3.0.11|6.5.1.0\n");
  // Creating again replaces the file.
  { ThxSQLDB db(file, u"", false); db.ExecSQL(u"INSERT INTO file (filename) VALUES ('a')"); }
  // With false no info row is written, so both counts are 0: the added file row went with the old
  // database.
  ThxPresentationFile::CreateDBLow(file, false);
  EXPECT_EQ(Sql(file, "SELECT count(*) FROM file; SELECT count(*) FROM info"), "0\n0\n");
}

TEST(PackageDB, TempDatabaseIsMadeInAnEmptiedFolderWithoutInfoRow) {
  test::TempDir dir;
  const std::string temp = dir.file("tmp");
  // A nested folder and a loose file, to show that emptying covers both.
  fs::create_directories(temp + "/old/deeper");
  test::WriteFile(temp + "/stale.txt", "x");
  const std::string file = ThxPresentationFile::CreateTempDB(temp);
  EXPECT_EQ(file, temp + "/main.db");
  EXPECT_FALSE(fs::exists(temp + "/stale.txt"));
  EXPECT_FALSE(fs::exists(temp + "/old"));
  EXPECT_EQ(Sql(file, "SELECT count(*) FROM info"), "0\n");
}

TEST(PackageDB, StampInsertsOrUpdatesTheInfoRow) {
  test::TempDir dir;
  const std::string file = dir.file("main.db");
  // Starts without an info row, so the first stamp has to insert. SetInfo then ages the row, and
  // the second stamp has to update it, still as rowid 1.
  ThxPresentationFile::CreateDBLow(file, false);
  ThxPresentationFile::UpdateVersionInfo(file);
  EXPECT_EQ(Sql(file, "SELECT rowid, version, version_min FROM info"), "1|7.3.0.11|6.5.1.0\n");
  SetInfo(file, u"7.0.0.1", u"6.0.0.0");
  ThxPresentationFile::UpdateVersionInfo(file);
  EXPECT_EQ(Sql(file, "SELECT rowid, version, version_min FROM info"), "1|7.3.0.11|6.5.1.0\n");
}

TEST(PackageDB, InfoTellsWhatTheDatabaseNeeds) {
  struct Case {
    const char16_t* version;
    const char16_t* version_min;
    TzvDatabaseConvertType type;
  };
  const Case cases[] = {
      {u"7.3.0.11", u"6.5.1.0", ctNone},         {u"7.3.0.11", u"7.3.0.12", ctConvertUpgradeReq},
      {u"6.B.4", u"6.5.1.0", ctConvertBlock},    {u"6.B.5", u"6.5.1.0", ctConvertUP},
      {u"7.3.0.10", u"6.5.1.0", ctConvertUP},    {u"8.0.0.0", u"7.3.0.11", ctNone},
      {u"seven", u"6.5.1.0", ctConvertUP},
  };
  test::TempDir dir;
  const std::string file = dir.file("main.db");
  ThxPresentationFile::CreateDBLow(file, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.version) + " / " + Utf16ToUtf8(c.version_min));
    SetInfo(file, c.version, c.version_min);
    const ThxPresentationInfo info(nullptr, file);
    EXPECT_TRUE(info.Valid);
    EXPECT_EQ(info.ConvertType, c.type);
    EXPECT_EQ(info.Version, c.version);
  }
  // The same check on an open connection.
  ThxSQLDB db(file, u"", false);
  // Without the table the version falls back to 6.A.0. That is converted, not blocked, although a
  // stored 6.B.4 is blocked above.
  db.ExecSQL(u"DROP TABLE info");
  const ThxPresentationInfo without(&db, "");
  EXPECT_TRUE(without.Valid);
  EXPECT_EQ(without.ConvertType, ctConvertUP);
  EXPECT_EQ(without.Version, u"6.A.0");
}

TEST(PackageDB, ProbeInfoOfMissingNewAndInfolessDatabases) {
  test::TempDir dir;
  auto info = [&](const std::string& file) {
    const test::ProcessResult r = test::RunProbe("zvprobe-storage", {"pkgdb", "info", file});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return r.out;
  };
  // A missing file has the same fallback version but is not valid, and there is nothing to
  // convert.
  EXPECT_EQ(info(dir.file("none.db")), "valid: false\nversion: 6.A.0\nversion_min: 6.A.0\nconvert_type: ctNone\n");
  const std::string file = dir.file("main.db");
  ASSERT_EQ(test::RunProbe("zvprobe-storage", {"pkgdb", "create", file}).exit_code, 0);
  EXPECT_EQ(info(file), "valid: true\nversion: 7.3.0.11\nversion_min: 6.5.1.0\nconvert_type: ctNone\n");
  Sql(file, "DELETE FROM info");
  EXPECT_EQ(info(file), "valid: true\nversion: 6.A.0\nversion_min: 6.A.0\nconvert_type: ctConvertUP\n");
  ASSERT_EQ(test::RunProbe("zvprobe-storage", {"pkgdb", "stamp", file}).exit_code, 0);
  EXPECT_EQ(info(file), "valid: true\nversion: 7.3.0.11\nversion_min: 6.5.1.0\nconvert_type: ctNone\n");
  // No table and, above, a table without a row must give the same answer.
  Sql(file, "DROP TABLE info");
  EXPECT_EQ(info(file), "valid: true\nversion: 6.A.0\nversion_min: 6.A.0\nconvert_type: ctConvertUP\n");
}

// A folder name with an apostrophe and a double quote: the attached path
// must stay one literal.
std::string AwkwardFolder(const test::TempDir& dir) {
  const std::string folder = dir.file("it's a \"package\"");
  fs::create_directories(folder);
  return folder;
}

TEST(PackageDB, ConvertKeepsRowsAndGivesNewColumnsTheirDefaults) {
  test::TempDir dir;
  const std::string file = AwkwardFolder(dir) + "/main.db";
  MakeOlderPackage(file);
  const test::ProcessResult r = test::RunProbe("zvprobe-storage", {"pkgdb", "convert", file});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "converted: true\n");
  EXPECT_EQ(Sql(file, ".schema"), test::ReadFile(test::TestData("schemas/PresentationLayouts.db.sql")));
  // quote() makes the NULL visible, which sqlite3 would otherwise print as an empty column. The
  // old row had no ready column and gets its default 1.
  EXPECT_EQ(Sql(file, "SELECT rowid, presentation_uid, title, ready, quote(looping), layout_revision FROM presentation"),
            "4|{P}|Grace|1|NULL|1\n");
  EXPECT_EQ(Sql(file, "SELECT rowid, presentation_id, title FROM slide"), "9|4|Verse\n");
  EXPECT_EQ(Sql(file, "SELECT count(*) FROM token"), "0\n");
  EXPECT_EQ(Sql(file, "SELECT rowid, version, version_min FROM info"), "1|7.3.0.11|6.5.1.0\n");
  // A successful conversion removes its temporary folder from beside the database.
  EXPECT_FALSE(fs::exists(fs::path(file).parent_path() / "$conversion_temp"));
}

TEST(PackageDB, ConvertOfACurrentDatabaseCopiesTheWholeFile) {
  test::TempDir dir;
  const std::string file = dir.file("main.db");
  ThxPresentationFile::CreateDBLow(file, true);
  Sql(file, "INSERT INTO resource (rowid, resource_hash, title) VALUES (3, 77, 'Sky')");
  ASSERT_TRUE(ThxPresentationFile::ConvertDB(file, nullptr));
  EXPECT_EQ(Sql(file, "SELECT rowid, resource_hash, title FROM resource"), "3|77|Sky\n");
  // The info row is copied along with the rest and must not be doubled by the stamp.
  EXPECT_EQ(Sql(file, "SELECT count(*) FROM info"), "1\n");
}

TEST(PackageDB, ConversionKilledBeforeTheRenameLeavesTheOldFileWhole) {
  test::TempDir dir;
  const std::string file = dir.file("main.db");
  MakeOlderPackage(file);
  // The dump has schema and rows as text, so comparing it later covers the whole content of the
  // old file.
  const std::string before = Sql(file, ".dump");
  // The conversion is killed in a child process, so that the test itself lives on to look at the
  // files.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // _exit runs no destructors, so nothing is tidied up, as in a real kill. Code 7 tells it apart
    // from the 0 that follows if the hook is never reached.
    ThxPresentationFile::OnBeforeReplace = [](const std::string&) { _exit(7); };
    ThxPresentationFile::ConvertDB(file, nullptr);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
  EXPECT_EQ(Sql(file, ".dump"), before);
  // The new database was already finished and stamped in the temporary folder; only the rename was
  // still to come.
  EXPECT_EQ(Sql(dir.file("$conversion_temp/main.db"), "SELECT version FROM info"), "7.3.0.11\n");
  // A failed step before the rename reports false and keeps the old file.
  ThxPresentationFile::OnBeforeReplace = [](const std::string&) { throw Exception("stopped"); };
  EXPECT_FALSE(ThxPresentationFile::ConvertDB(file, nullptr));
  // The hook is static and would stop the next conversion, and those of later tests, if it stayed
  // set.
  ThxPresentationFile::OnBeforeReplace = nullptr;
  EXPECT_EQ(Sql(file, ".dump"), before);
  // The next conversion starts from a clean temporary folder.
  EXPECT_TRUE(ThxPresentationFile::ConvertDB(file, nullptr));
  EXPECT_EQ(Sql(file, "SELECT title FROM presentation"), "Grace\n");
}

}  // namespace
}  // namespace zv
