// The library and profile database scripts: the stored schema of every file
// against its golden text, the collation binding, and the triggers and
// column layouts other subsystems rely on.
#include <gtest/gtest.h>

#include <filesystem>

#include "HX.SQLiteDB.h"
#include "ZV.DBSchemas.h"
#include "ZV.ProfileDB.h"
#include "storage_test_util.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

// Reads the schema through the sqlite3 shell instead of ThxSQLDB, so the text compared is what the
// file itself stores. A failing shell is only an EXPECT, so the output still goes back and the
// caller's comparison runs as well.
std::string Schema(const std::string& file) {
  const test::ProcessResult r = test::RunSqlite3(file, ".schema");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return r.out;
}

// The name keeps its .db extension, so "Songs.db" is looked up as schemas/Songs.db.sql.
std::string Golden(const std::string& name) { return test::ReadFile(test::TestData("schemas/" + name + ".sql")); }

// The files the probe makes, each with its golden.
const char* const kMadeFiles[] = {"Songs.db",         "SongKeys.db",         "SongWords.db",         "Media.db",
                                  "MediaKeys.db",     "Collections.db",      "Users.db",             "Presentations.db",
                                  "PresentationKeys.db", "Themes.db",         "ThemeKeys.db",         "PresentationLayouts.db",
                                  "SongHistory.db",   "Packages.db",         "Alerts.db",            "ServiceIntervals.db"};

TEST(LibrarySchemas, ProbeCreatesEveryDatabaseWithItsGoldenSchema) {
  test::TempDir dir;
  const test::ProcessResult r = test::RunProbe("zvprobe-storage", {"createdb", dir.path(), "en_US"});
  EXPECT_EQ(r.exit_code, 0) << r.err << r.out;
  EXPECT_NE(r.out.find("created: locale.dat\n"), std::string::npos) << r.out;
  for (const char* name : kMadeFiles) {
    SCOPED_TRACE(name);
    EXPECT_NE(r.out.find(std::string("created: ") + name + "\n"), std::string::npos) << r.out;
    EXPECT_EQ(Schema(dir.file(name)), Golden(name));
  }
  // Every file that was made has a golden.
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    // The reverse check of the loop above: a .db file that is new to the probe and absent from
    // kMadeFiles still needs a golden. Only the golden's existence is tested here, not its text.
    // Zero-length files hold no schema and are passed over.
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".db" || fs::file_size(entry.path()) == 0) continue;
    EXPECT_TRUE(fs::exists(test::TestData("schemas/" + name + ".sql"))) << name;
  }
}

TEST(LibrarySchemas, CreateDBMatchesTheGoldensForEveryLocale) {
  test::TempDir dir;
  for (int index = 0; index < kLibraryDBCount; ++index) {
    const std::string name = DatabaseFileName(index);
    SCOPED_TRACE(name);
    // Even indexes are created with de_DE and odd ones with an empty locale, yet both must match
    // the goldens that the en_US probe run matches. The locale must therefore leave no trace in
    // the stored schema.
    ASSERT_TRUE(TzvDatabase::CreateDB(index, dir.file(name), index % 2 ? u"" : u"de_DE"));
    EXPECT_EQ(Schema(dir.file(name)), Golden(name));
  }
  for (int index : {pdbAlerts, pdbServiceIntervals}) {
    const std::string name = ProfileDBFileName(index);
    ASSERT_TRUE(TzvDatabase::CreateProfileDB(index, dir.file(name)));
    EXPECT_EQ(Schema(dir.file(name)), Golden(name));
  }
}

TEST(LibrarySchemas, FileTableNamesAndAliases) {
  EXPECT_EQ(DatabaseFileName(ldbSongs), "Songs.db");
  EXPECT_EQ(DatabaseFileName(ldbPresentationLayouts), "PresentationLayouts.db");
  EXPECT_EQ(DatabaseFileName(ldbPackages), "Packages.db");
  EXPECT_EQ(DatabaseAliasName(ldbPresentationKeys), u"presentationkeys");
  EXPECT_EQ(DatabaseAliasName(ldbSongHistory), u"songhistory");
  // An index past either end answers an empty name instead of failing, so callers have to check
  // for it.
  EXPECT_EQ(DatabaseFileName(kDatabaseFileCount), "");
  EXPECT_EQ(DatabaseFileName(-1), "");
  EXPECT_EQ(ProfileDBFileName(pdbLiveSettings), "Live.Settings.db");
  EXPECT_EQ(ProfileDBFileName(pdbFoldbackMessageSettings), "FoldbackMessage.Settings.db");
  EXPECT_EQ(ProfileDBFileName(pdbServiceIntervals), "ServiceIntervals.db");
  EXPECT_EQ(ProfileDBFileName(kProfileDBCount), "");
  EXPECT_EQ(OldProfileDBFileName(pdbLiveSettings), "LiveSettings.db");
  EXPECT_EQ(OldProfileDBFileName(pdbFoldbackSettings), "FoldbackSettings.db");
  // The foldback message settings have no old file name, and the empty string says so.
  EXPECT_EQ(OldProfileDBFileName(pdbFoldbackMessageSettings), "");
  // Library and profile files share one index space: DatabaseFileName also accepts a profile index
  // once kFirstProfileDBIndex is added to it.
  EXPECT_EQ(DatabaseFileName(kFirstProfileDBIndex + pdbAlerts), "Alerts.db");
}

TEST(LibrarySchemas, FixCollateReplacesEveryNocaseIgnoringCase) {
  EXPECT_EQ(TzvDatabase::FixCollate(u"a COLLATE NOCASE, b collate nocase, c NoCaSe"),
            u"a COLLATE UTF8_U_CI, b collate UTF8_U_CI, c UTF8_U_CI");
  // The replacement works on bare substrings without looking for word boundaries. Two adjacent
  // matches are both replaced, while NOCAS, one letter short, stays as it is.
  EXPECT_EQ(TzvDatabase::FixCollate(u"NOCASENOCASE NOCAS"), u"UTF8_U_CIUTF8_U_CI NOCAS");
  EXPECT_EQ(TzvDatabase::FixCollate(u""), u"");
}

TEST(LibrarySchemas, ScriptLinesAreJoinedWithCRLF) {
  // CRLF also follows the last line. SQLite keeps the text of a CREATE statement, inner line
  // breaks included, so a different line ending would change the stored schema.
  EXPECT_EQ(TzvDatabase::JoinScript({u"a", u"b"}), u"a\r\nb\r\n");
  const auto lines = TzvDatabase::LibraryDBScript(ldbPackages);
  // Must be an ASSERT, because back() on an empty vector is undefined.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines.back(), u", status integer, remind_date datetime);");
}

TEST(LibrarySchemas, SongKeysIdsAreNeverReusedUnlikeTheOtherKeyFiles) {
  test::TempDir dir;
  ASSERT_TRUE(TzvDatabase::CreateDB(ldbSongKeys, dir.file("k.db"), u""));
  ASSERT_TRUE(TzvDatabase::CreateDB(ldbSongKeys, dir.file("k.db"), u""));  // replaces the first
  ASSERT_TRUE(TzvDatabase::CreateDB(ldbMediaKeys, dir.file("m.db"), u""));
  ThxSQLDB songkeys(dir.file("k.db"), u"");
  ThxSQLDB mediakeys(dir.file("m.db"), u"");
  const std::u16string q = u"SELECT sql FROM sqlite_master WHERE name='word_list'";
  // With AUTOINCREMENT, SQLite remembers the highest id ever given out in sqlite_sequence. Without
  // it, a new row gets the highest rowid still present plus one, which starts again at 1 once the
  // table is empty.
  EXPECT_NE(songkeys.ExecSQLResultString(q).find(u"AUTOINCREMENT"), std::u16string::npos);
  EXPECT_EQ(mediakeys.ExecSQLResultString(q).find(u"AUTOINCREMENT"), std::u16string::npos);
  // The three include sqlite_sequence, which SQLite adds by itself for AUTOINCREMENT, so the
  // script accounts for two.
  EXPECT_EQ(songkeys.ExecSQLResultInt(u"SELECT count(*) FROM sqlite_master WHERE type='table'"), 3);
  // A deleted last id comes back in the media keys, never in the song keys.
  for (ThxSQLDB* db : {&songkeys, &mediakeys}) {
    db->ExecSQL(u"INSERT INTO word_list (word) VALUES ('grace')");
    db->ExecSQL(u"DELETE FROM word_list");
    db->ExecSQL(u"INSERT INTO word_list (word) VALUES ('love')");
  }
  // 'grace' took id 1 in both files and was deleted; 'love' then gets 2 here and 1 again in the
  // media keys.
  EXPECT_EQ(songkeys.ExecSQLResultInt(u"SELECT rowid FROM word_list"), 2);
  EXPECT_EQ(mediakeys.ExecSQLResultInt(u"SELECT rowid FROM word_list"), 1);
}

TEST(LibrarySchemas, TitlesUseTheICUCollationOfTheLocale) {
  test::TempDir dir;
  ASSERT_TRUE(TzvDatabase::CreateDB(ldbSongs, dir.file("Songs.db"), u"sv_SE"));
  {
    // The inner block closes this connection before the sqlite3 shell opens the same file.
    ThxSQLDB db(dir.file("Songs.db"), u"sv_SE");
    for (const char16_t* t : {u"Zion", u"\u00c4ra", u"amen", u"Song 10", u"Song 9"})
      db.ExecSQL(FormatSQL(u"INSERT INTO song (title) VALUES (%s)", SingleQuoted(t)));
    // The query names no collation, so the order comes from the one bound to the title column. A
    // plain byte comparison would put "Song 10" before "Song 9" and "amen" after "Zion".
    std::unique_ptr<ThxDataSet> rows = db.ExecSQLResultTable(u"SELECT title FROM song ORDER BY title");
    std::vector<std::u16string> titles;
    for (bool ok = rows->First(); ok; ok = rows->Next()) titles.push_back(rows->GetField(0)->AsString());
    // Swedish puts Ä after Z; digit runs compare as numbers.
    EXPECT_EQ(titles, (std::vector<std::u16string>{u"amen", u"Song 9", u"Song 10", u"Zion", u"\u00c4ra"}));
  }
  // A connection without the collation fails on the first statement that touches such a column.
  const test::ProcessResult r =
      test::RunSqlite3(dir.file("Songs.db"), "SELECT title FROM song ORDER BY title");
  EXPECT_NE(r.exit_code, 0);
  EXPECT_NE(r.err.find("no such collation sequence: UTF8_U_CI"), std::string::npos) << r.err;
}

TEST(LibrarySchemas, CollectionTriggersDeleteSubtreesAndOwnLayouts) {
  test::TempDir dir;
  ASSERT_TRUE(TzvDatabase::CreateDB(ldbCollections, dir.file("Collections.db"), u""));
  const int files[] = {ldbCollections};
  // SQLite enforces foreign keys per connection and normally leaves them off, so the cascade
  // checked below depends on how this call opens the file as well as on the stored schema.
  std::unique_ptr<ThxSQLDB> opened = TzvDatabase::OpenFileTypeDB(dir.path(), files);
  ASSERT_TRUE(opened);
  ThxSQLDB& db = *opened;
  // Collections 1, 2 and 3 form a chain and 4 stands apart. Setting 1 belongs to collection 2 and
  // setting 2 to collection 4, each with one data row.
  db.ExecSQL(
      u"INSERT INTO collection (rowid, parent_id, name) VALUES (1, 0, 'root'), (2, 1, 'child'), (3, 2, 'grandchild'), "
      u"(4, 0, 'other');"
      u"INSERT INTO setting (rowid, library_id, user_id) VALUES (1, 2, 0), (2, 4, 0);"
      u"INSERT INTO setting_data (setting_id, data_type) VALUES (1, 1), (2, 1);");
  // Deleting the root has to reach the grandchild two levels down, and setting 1 by way of
  // collection 2. Collection 4 and its setting must survive.
  db.ExecSQL(u"DELETE FROM collection WHERE rowid=1");
  EXPECT_EQ(db.ExecSQLResultString(u"SELECT group_concat(rowid) FROM collection"), u"4");
  EXPECT_EQ(db.ExecSQLResultString(u"SELECT group_concat(rowid) FROM setting"), u"2");
  // Foreign keys cascade from the settings to their data.
  EXPECT_EQ(db.ExecSQLResultInt(u"SELECT count(*) FROM setting_data"), 1);

  // A layout row is told apart by layout_id, user_id and version together. Library setting 1
  // points at (5, 'u', 1), while setting 2 has layout_id 0 and owns none.
  db.ExecSQL(
      u"INSERT INTO layout_setting (layout_id, user_id, version) VALUES (5, 'u', 1), (5, 'u', 2), (5, 'v', 1), "
      u"(6, 'u', 1);"
      u"INSERT INTO library_setting (rowid, collection_id, user_id, version, layout_id) VALUES "
      u"(1, 5, 'u', 1, 5), (2, 6, 'u', 1, 0);");
  // Setting 2 has collection_id 6, and a layout row (6, 'u', 1) exists on purpose: a trigger that
  // matched on the collection instead of layout_id would delete it and leave three.
  db.ExecSQL(u"DELETE FROM library_setting WHERE rowid=2");
  EXPECT_EQ(db.ExecSQLResultInt(u"SELECT count(*) FROM layout_setting"), 4);
  db.ExecSQL(u"DELETE FROM library_setting WHERE rowid=1");
  // Only (5, 'u', 1) goes. The same layout under version 2 or under user 'v' stays, so the trigger
  // must compare all three columns.
  EXPECT_EQ(db.ExecSQLResultInt(u"SELECT count(*) FROM layout_setting"), 3);
  EXPECT_EQ(db.ExecSQLResultInt(u"SELECT count(*) FROM layout_setting WHERE layout_id=5 AND user_id='u' AND version=1"),
            0);
}

std::vector<std::u16string> Columns(ThxSQLDB& db, const std::u16string& table) {
  // table_info gives one row per column in declaration order, so a position in the result is the
  // column's position in the table. The table name is inserted unquoted and must be a plain
  // identifier; an unknown table gives an empty list.
  std::unique_ptr<ThxDataSet> info = db.ExecSQLResultTable(u"PRAGMA table_info(" + table + u")");
  std::vector<std::u16string> names;
  for (bool ok = info->First(); ok; ok = info->Next()) names.push_back(info->FindField(u"name")->AsString());
  return names;
}

TEST(LibrarySchemas, ColumnLayouts) {
  test::TempDir dir;
  for (int index : {ldbUsers, ldbPresentations, ldbThemes, ldbPackages})
    ASSERT_TRUE(TzvDatabase::CreateDB(index, dir.file(DatabaseFileName(index)), u""));
  ThxSQLDB users(dir.file("Users.db"), u"");
  EXPECT_EQ(Columns(users, u"user"), (std::vector<std::u16string>{u"rowid", u"user_uid", u"user_name",
                                                                  u"last_login_date", u"seq_id", u"run_count"}));
  ThxSQLDB themes(dir.file("Themes.db"), u"");
  ThxSQLDB presentations(dir.file("Presentations.db"), u"");
  const auto theme_columns = Columns(themes, u"file_item");
  const auto presentation_columns = Columns(presentations, u"file_item");
  ASSERT_GE(theme_columns.size(), 3u);
  EXPECT_EQ(theme_columns[2], u"presentation_type");
  EXPECT_EQ(std::count(presentation_columns.begin(), presentation_columns.end(), u"presentation_type"), 0);
  // The extra presentation_type, third in the themes table, accounts for the whole difference in
  // size, so column positions cannot be shared between the two files.
  EXPECT_EQ(theme_columns.size(), presentation_columns.size() + 1);
  ThxSQLDB packages(dir.file("Packages.db"), u"");
  EXPECT_EQ(Columns(packages, u"package"), (std::vector<std::u16string>{u"rowid", u"status", u"remind_date"}));
}

TEST(LibrarySchemas, IndexesWithoutAScriptGiveEmptyDatabases) {
  test::TempDir dir;
  // Index 99 has no script, yet the call still succeeds. A true result therefore does not prove
  // that any table was made.
  EXPECT_TRUE(TzvDatabase::CreateDB(99, dir.file("x.db"), u""));
  EXPECT_TRUE(TzvDatabase::CreateProfileDB(pdbLiveSettings, dir.file("Live.Settings.db")));
  for (const char* name : {"x.db", "Live.Settings.db"}) {
    ThxSQLDB db(dir.file(name), u"");
    EXPECT_EQ(db.ExecSQLResultInt(u"SELECT count(*) FROM sqlite_master"), 0) << name;
  }
}

TEST(LibrarySchemas, FailuresAnswerFalse) {
  test::TempDir dir;
  // No such folder.
  EXPECT_FALSE(TzvDatabase::CreateDB(ldbSongs, dir.file("missing/Songs.db"), u""));
  EXPECT_FALSE(TzvDatabase::CreateProfileDB(pdbAlerts, dir.file("missing/Alerts.db")));
  // A folder in the way cannot be deleted as a file.
  fs::create_directories(dir.file("Songs.db/inner"));
  // The inner folder matters: std::filesystem::remove deletes an empty directory but fails on one
  // that holds something.
  EXPECT_FALSE(TzvDatabase::CreateDB(ldbSongs, dir.file("Songs.db"), u""));
  // A script that does not run.
  RegisterPresentationSchemaBuilder([](std::vector<std::u16string>& lines) { lines.push_back(u"CREATE TABLE (;"); });
  // The registered builder adds a line with a syntax error, so the script fails when it runs.
  // EXPECT instead of ASSERT lets the test go on to the reset below even if this check fails.
  EXPECT_FALSE(TzvDatabase::CreateDB(ldbPresentationLayouts, dir.file("PresentationLayouts.db"), u""));
  // The registration outlasts this test. Left in place, the broken line would spoil later
  // creations of this file in the same process, such as the one in the next test.
  RegisterPresentationSchemaBuilder(nullptr);
}

TEST(LibrarySchemas, LayoutsFileIsThePackageSchema) {
  test::TempDir dir;
  const std::string file = dir.file("PresentationLayouts.db");
  ASSERT_TRUE(TzvDatabase::CreateDB(ldbPresentationLayouts, file, u""));
  const std::string schema = Schema(file);
  EXPECT_EQ(schema.find("NOCASE"), std::string::npos) << "collated columns use UTF8_U_CI";
  // The run of spaces is part of the check, since SQLite keeps the column text as the script wrote
  // it.
  EXPECT_NE(schema.find("tags                     text COLLATE UTF8_U_CI,"), std::string::npos) << schema;
  // 30 tables and 33 indexes, in the package order.
  ThxSQLDB db(file, u"en_US");
  // sqlite_sequence is SQLite's own bookkeeping table and is left out of the count.
  EXPECT_EQ(db.ExecSQLResultInt(u"SELECT count(*) FROM sqlite_master WHERE type='table' AND name <> 'sqlite_sequence'"),
            30);
  // Indexes that SQLite makes itself for UNIQUE and PRIMARY KEY constraints have a null sql, so
  // this counts only those made by CREATE INDEX.
  EXPECT_EQ(db.ExecSQLResultInt(u"SELECT count(*) FROM sqlite_master WHERE type='index' AND sql IS NOT NULL"), 33);
  // In a freshly made file the rowids of sqlite_master follow creation order, so the lowest one
  // belongs to the first table of the script.
  EXPECT_EQ(db.ExecSQLResultString(u"SELECT name FROM sqlite_master WHERE type='table' ORDER BY rowid LIMIT 1"),
            u"element");
}

}  // namespace
}  // namespace zv
