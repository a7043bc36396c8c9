// Opening library databases by item kind, the data folder's locale file and
// the rebinding of the collation after a locale change.
#include <gtest/gtest.h>

#include <filesystem>

#include "HX.SQLiteDB.h"
#include "ZV.DBSchemas.h"
#include "ZV.ProfileDB.h"
#include "storage_test_util.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kSong = 6, kPresentation = 8, kPowerPoint = 10, kTheme = 11, kVideo = 1;

// Fixture with an empty temporary folder as the data folder. Tests create the databases they need
// by index and then check which file becomes the main one, which are attached and under what
// schema names.
class LibraryFolder : public ::testing::Test {
 protected:
  // A failed ASSERT leaves this helper but not the test that called it, so the test runs on with
  // the files made so far.
  void Make(std::initializer_list<int> indexes, const std::u16string& locale = u"") {
    for (int index : indexes) ASSERT_TRUE(TzvDatabase::CreateDB(index, Path(index), locale)) << index;
  }
  std::string Path(int index) const { return files.GetDataPath() + DatabaseFileName(index); }
  // Gives the schema names in SQLite's own order, the main file first and then the others as they
  // were attached. Comparing the list therefore checks the order of attaching too.
  std::vector<std::string> Attached(ThxSQLDB& db) {
    std::unique_ptr<ThxDataSet> list = db.ExecSQLResultTable(u"PRAGMA database_list");
    std::vector<std::string> names;
    for (bool ok = list->First(); ok; ok = list->Next()) names.push_back(list->FindField(u"name")->AsUTF8String());
    return names;
  }
  test::TempDir dir;
  // Declared after dir, because it is built from the path of that folder.
  TzvFolderLibraryFiles files{dir.path()};
};

TEST_F(LibraryFolder, FolderFilesEndWithADelimiter) {
  EXPECT_EQ(files.GetDataPath(), dir.path() + "/");
  EXPECT_EQ(files.GetProfileDataPath(), dir.path() + "/");
  // A folder that already ends with a delimiter does not get a second one.
  EXPECT_EQ(TzvFolderLibraryFiles("/x/").GetDataPath(), "/x/");
}

TEST_F(LibraryFolder, MediaAloneIsTheMainFile) {
  Make({ldbMedia});
  std::u16string table, field;
  auto db = TzvDatabase::OpenFileTypeDB(files.GetDataPath(), kVideo, true, table, field);
  ASSERT_TRUE(db);
  // The file has two names: MainDBName tells which library file was opened, while SQL statements
  // have to call its schema "main".
  EXPECT_EQ(db->MainDBName(), u"media");
  EXPECT_EQ(table, u"main.media");
  EXPECT_EQ(field, u"media_uid");
  EXPECT_EQ(Attached(*db), (std::vector<std::string>{"main"}));
}

TEST_F(LibraryFolder, LowestExistingFileIsTheMainFileAndTheRestAreAttached) {
  // Songs.db has the lowest index of these files and becomes the main one, although the items are
  // in Media.db. The table name handed back therefore has to carry the schema "media".
  Make({ldbSongs, ldbMedia, ldbMediaKeys, ldbSongWords});
  std::u16string table, field;
  auto db = TzvDatabase::OpenFileTypeDB(files.GetDataPath(), kVideo, true, table, field);
  ASSERT_TRUE(db);
  EXPECT_EQ(db->MainDBName(), u"songs");
  EXPECT_EQ(table, u"media.media");
  EXPECT_EQ(db->DBFileName(), files.GetDataPath() + "Media.db") << "the connection reads as the set's first file";
  EXPECT_EQ(db->MainDBFileName(), files.GetDataPath() + "Songs.db");
  EXPECT_EQ(Attached(*db), (std::vector<std::string>{"main", "songwords", "media", "mediakeys"}));
  // Writers find a file's schema by its name: the named file is attached.
  EXPECT_EQ(db->GetAttachName("Media.db", true), u"media");
  EXPECT_EQ(db->GetAttachName("Songs.db", true), u"main");
  // With true the bare file name is looked up, with false the full path.
  EXPECT_EQ(db->GetAttachName(files.GetDataPath() + "Media.db", false), u"media");
  // Without extras only the media files are opened.
  auto plain = TzvDatabase::OpenFileTypeDB(files.GetDataPath(), kVideo, false, table, field);
  EXPECT_EQ(plain->MainDBName(), u"media");
  EXPECT_EQ(table, u"main.media");
}

TEST_F(LibraryFolder, ItemKindsChooseTheirFilesTablesAndIdColumns) {
  Make({ldbSongs, ldbSongKeys, ldbSongWords, ldbMedia, ldbPresentations, ldbPresentationKeys, ldbThemes,
        ldbThemeKeys});
  struct Case {
    int32_t kind;
    bool extras;
    const char16_t* table;
    const char16_t* field;
    // The expected schemas in their order, "main" standing for the lowest-numbered file that was
    // found.
    std::vector<std::string> attached;
  };
  // The extras can change which file is the main one. For kTheme without them that is Media.db;
  // with them a lower file takes its place and "media" turns up among the attached ones. The table
  // name stays right because it names the schema, not a position.
  const Case cases[] = {
      {kSong, true, u"main.song", u"song_item_uid", {"main", "songkeys", "songwords", "media"}},
      // "Media.db" is the lowest-numbered file of these sets.
      {kPresentation, false, u"presentations.file_item", u"file_item_uid",
       {"main", "presentations", "presentationkeys"}},
      {kPowerPoint, true, u"presentations.file_item", u"file_item_uid", {"main", "presentations", "presentationkeys"}},
      {kTheme, false, u"themes.file_item", u"file_item_uid", {"main", "themes", "themekeys"}},
      {kTheme, true, u"themes.file_item", u"file_item_uid",
       {"main", "songwords", "media", "presentations", "themes", "themekeys"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    std::u16string table, field;
    auto db = TzvDatabase::OpenFileTypeDB(files.GetDataPath(), c.kind, c.extras, table, field);
    ASSERT_TRUE(db);
    EXPECT_EQ(table, c.table);
    EXPECT_EQ(field, c.field);
    EXPECT_EQ(Attached(*db), c.attached);
    // The items table is reachable under its name.
    EXPECT_EQ(db->ExecSQLResultInt(u"SELECT count(*) FROM " + table), 0);
  }
}

TEST_F(LibraryFolder, NoFileOfTheSetGivesNoneAndMakesNothing) {
  const int set[] = {ldbSongs, ldbSongKeys};
  EXPECT_FALSE(TzvDatabase::OpenFileTypeDB(files.GetDataPath(), set));
  std::u16string table, field;
  EXPECT_FALSE(TzvDatabase::OpenFileTypeDB(files.GetDataPath(), kSong, false, table, field));
  // SQLite can create a missing file when it opens one, so the folder is checked to be still empty
  // after both calls.
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_F(LibraryFolder, WritesToTheItemsTableBumpItsRevision) {
  Make({ldbSongs, ldbSongKeys});
  std::u16string table, field;
  auto db = TzvDatabase::OpenFileTypeDB(files.GetDataPath(), kSong, false, table, field);
  ASSERT_TRUE(db);
  db->ExecSQL(u"INSERT INTO main.song (title) VALUES ('One')");
  db->ExecSQL(u"INSERT INTO main.song (title) VALUES ('Two')");
  // Two inserts into a new table give 2, one step for each write.
  EXPECT_EQ(db->GetRevision(u"song", 0), 2);
}

TEST_F(LibraryFolder, AttachedFileNamesAreSingleQuotedLiterals) {
  test::TempDir odd;
  // The folder name holds a single quote and double quotes. The path becomes part of the statement
  // that attaches the second file, and a single quote that is not doubled would end the literal
  // early.
  const std::string folder = odd.path() + "/it's \"here\"";
  fs::create_directories(folder);
  TzvFolderLibraryFiles odd_files(folder);
  for (int index : {ldbSongs, ldbSongKeys})
    ASSERT_TRUE(TzvDatabase::CreateDB(index, odd_files.GetDataPath() + DatabaseFileName(index), u""));
  const int set[] = {ldbSongs, ldbSongKeys};
  auto db = TzvDatabase::OpenFileTypeDB(odd_files.GetDataPath(), set);
  ASSERT_TRUE(db);
  EXPECT_EQ(Attached(*db), (std::vector<std::string>{"main", "songkeys"}));
}

TEST_F(LibraryFolder, PresentationLayoutAttachesMediaAndPresentationsWhenPresent) {
  Make({ldbPresentations});
  const std::string package = dir.file("main.db");
  {
    auto db = TzvDatabase::OpenPresentationLayout(package, files.GetDataPath());
    EXPECT_EQ(Attached(*db), (std::vector<std::string>{"main", "presentations"}));
    EXPECT_EQ(db->ICULocaleID(), u"");
  }
  // The first connection is closed by now. The second open finds Media.db as well and attaches it
  // ahead of the presentations file, although it was made later.
  Make({ldbMedia});
  auto db = TzvDatabase::OpenPresentationLayout(package, files.GetDataPath());
  EXPECT_EQ(Attached(*db), (std::vector<std::string>{"main", "media", "presentations"}));
}

TEST_F(LibraryFolder, MissingLocaleFileMeansTheDefaultCollation) {
  // Filled beforehand, so the checks show that a failed read overwrites both values instead of
  // leaving them alone.
  std::u16string name = u"x", display = u"y";
  EXPECT_FALSE(TzvDatabase::ReadLocaleFile(files.GetDataPath(), name, display));
  EXPECT_EQ(name, u"");
  EXPECT_EQ(display, u"root");
  EXPECT_EQ(TzvDatabase::GetLocaleName(files.GetDataPath()), u"");
  Make({ldbSongs});
  const int set[] = {ldbSongs};
  EXPECT_EQ(TzvDatabase::OpenFileTypeDB(files.GetDataPath(), set)->ICULocaleID(), u"");
}

TEST_F(LibraryFolder, LocaleFileRoundTrips) {
  TzvDatabase::WriteLocaleFile(files.GetDataPath(), u"de_DE@collation=phonebook", u"Deutsch (Telefonbuch) \u00e4");
  // One line with two quoted fields and CR LF at the end, written as UTF-8. The locale name is
  // stored with " [icu]" behind it, and reading takes that ending off again.
  EXPECT_EQ(test::ReadFile(dir.file("locale.dat")),
            "\"de_DE@collation=phonebook [icu]\",\"Deutsch (Telefonbuch) \xc3\xa4\"\r\n");
  std::u16string name, display;
  EXPECT_TRUE(TzvDatabase::ReadLocaleFile(files.GetDataPath(), name, display));
  EXPECT_EQ(name, u"de_DE@collation=phonebook");
  EXPECT_EQ(display, u"Deutsch (Telefonbuch) \u00e4");
  Make({ldbSongs});
  const int set[] = {ldbSongs};
  // The locale is not passed in: opening a database takes it from the locale file in the same
  // folder.
  EXPECT_EQ(TzvDatabase::OpenFileTypeDB(files.GetDataPath(), set)->ICULocaleID(), u"de_DE@collation=phonebook");
}

TEST_F(LibraryFolder, UnreadableLocaleFileMeansTheDefault) {
  // A line that is not in the expected form counts like a missing file and raises nothing. Writing
  // is stricter: into a folder that does not exist it throws.
  test::WriteFile(dir.file("locale.dat"), "garbage\r\n");
  std::u16string name, display;
  EXPECT_FALSE(TzvDatabase::ReadLocaleFile(files.GetDataPath(), name, display));
  EXPECT_EQ(name, u"");
  EXPECT_EQ(TzvDatabase::GetLocaleName(files.GetDataPath()), u"");
  EXPECT_THROW(TzvDatabase::WriteLocaleFile(dir.file("missing/"), u"de", u"Deutsch"), Exception);
}

// INDEXED BY makes SQLite refuse the statement if it cannot use that index, so the rows cannot
// come from a fresh sort. An index still stored in the order of an old locale would show up in the
// result.
std::vector<std::u16string> TitlesByIndex(ThxSQLDB& db) {
  // Read through the title index, so the order is the index's stored order.
  std::unique_ptr<ThxDataSet> rows =
      db.ExecSQLResultTable(u"SELECT title FROM song INDEXED BY song_Index01 WHERE title > '' ORDER BY title");
  std::vector<std::u16string> titles;
  for (bool ok = rows->First(); ok; ok = rows->Next()) titles.push_back(rows->GetField(0)->AsString());
  return titles;
}

TEST_F(LibraryFolder, ResetCustomCollationIndexesFollowsANewLocale) {
  // The file has to name the same locale as the databases are created with, because the connection
  // below takes its collation from it.
  TzvDatabase::WriteLocaleFile(files.GetDataPath(), u"de_DE", u"Deutsch");
  Make({ldbSongs, ldbSongHistory, ldbMedia}, u"de_DE");
  const int set[] = {ldbSongs};
  {
    auto db = TzvDatabase::OpenFileTypeDB(files.GetDataPath(), set);
    for (const char16_t* t : {u"Zion", u"\u00c4ra", u"Amen"})
      db->ExecSQL(FormatSQL(u"INSERT INTO song (title) VALUES (%s)", SingleQuoted(t)));
    EXPECT_EQ(TitlesByIndex(*db), (std::vector<std::u16string>{u"Amen", u"\u00c4ra", u"Zion"}));
  }
  TzvDatabase::WriteLocaleFile(files.GetDataPath(), u"sv_SE", u"svenska");
  // The locale file alone changes how new connections compare, not how the index is stored.
  // Without this step the entries would lie in German order while lookups compare in Swedish and
  // miss rows. The connection above is closed before it runs.
  TzvDatabase::ResetCustomCollationIndexes(files.GetDataPath());
  auto db = TzvDatabase::OpenFileTypeDB(files.GetDataPath(), set);
  EXPECT_EQ(db->ICULocaleID(), u"sv_SE");
  EXPECT_EQ(TitlesByIndex(*db), (std::vector<std::u16string>{u"Amen", u"Zion", u"\u00c4ra"}));
  // The check also compares the index with its table, so an entry left in the old order would be
  // reported.
  EXPECT_EQ(db->ExecSQLResultString(u"PRAGMA integrity_check"), u"ok");
}

}  // namespace
}  // namespace zv
