// The library databases of a data profile: the database file table (names
// and attachment aliases), the statement texts every library and profile
// database is created with, the search-key field bits, and the creation of
// a library database file.
//
// The statement texts are stored by SQLite as written and compared by the
// data conversion against a freshly created file, so every one of them lives
// in ZV.DBSchemas.cpp and nowhere else.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zv {

// Library database files, by their index in the database file table.
enum TzvLibraryDBIndex : int {
  ldbSongs = 0,
  ldbSongKeys = 1,
  ldbSongWords = 2,
  ldbMedia = 3,
  ldbMediaKeys = 4,
  ldbCollections = 5,
  ldbUsers = 6,
  ldbPresentations = 7,
  ldbPresentationKeys = 8,
  ldbThemes = 9,
  ldbThemeKeys = 10,
  ldbPresentationLayouts = 11,
  ldbSongHistory = 12,
  ldbPackages = 13,
};
constexpr int kLibraryDBCount = 14;

// The database file table continues after the library files with the
// previous-version names of the first four profile settings files (14-17)
// and the seven profile files (18-24).
constexpr int kFirstOldProfileDBIndex = 14;
constexpr int kFirstProfileDBIndex = 18;
constexpr int kDatabaseFileCount = 25;

// The file name of an entry of the table ("Songs.db"); empty outside it.
std::string DatabaseFileName(int index);
// The name a file is attached under: its name without extension, in lower case.
std::u16string DatabaseAliasName(int index);

// The bits of word_key.field_flag: which fields of the keyed row hold the word.
enum ThxWordKeyFieldBit : uint8_t {
  wkfWords = 1,               // song lyrics; the words of an item's slides
  wkfTitle = 2,
  wkfAuthor = 4,
  wkfCopyright = 8,
  wkfDescription = 16,
  wkfTags = 32,
  wkfAdministrator = 64,      // songs
  wkfFileName = 64,           // media, presentations, themes
  wkfReferenceNumber = 128,   // songs
  wkfFolder = 128,            // media, presentations, themes
};
constexpr int32_t kAllWordKeyFields = 255;

// "PresentationLayouts.db" is made from the package-database schema
// (ThxPresentationFile::BuildPresentationSQL). Tests may put another builder
// in its place; an empty one restores the package schema.
using TzvPresentationSchemaBuilder = std::function<void(std::vector<std::u16string>& lines)>;
void RegisterPresentationSchemaBuilder(TzvPresentationSchemaBuilder builder);

namespace TzvDatabase {

// The script of a library database (0-13) as text lines, before FixCollate.
// An index without a script gives no lines; index 11 gives the package
// schema, or a registered stand-in's lines.
std::vector<std::u16string> LibraryDBScript(int DBIndex);
// The script of a profile database by its profile index: "Alerts.db" (5)
// and "ServiceIntervals.db" (6); no lines for the others.
std::vector<std::u16string> ProfileDBScript(int ProfileIndex);
// The lines joined into one batch, each followed by CR LF.
std::u16string JoinScript(const std::vector<std::u16string>& lines);

// Every "NOCASE" (in any letter case) replaced by the custom collation.
std::u16string FixCollate(const std::u16string& Script);

// Creates library database DBIndex as FileName (an existing file is deleted
// first) with the collation bound to LocaleName (empty: the default
// collation). False when anything failed; the half-built file stays.
bool CreateDB(int DBIndex, const std::string& FileName, const std::u16string& LocaleName);

// The common steps of creating a database: delete FileName, open it anew
// with LocaleName, switch journal, synchronous writes and foreign keys off,
// and run the script's lines through FixCollate as one batch. False on any
// failure, with no message.
bool CreateDBFromScript(const std::string& FileName, const std::u16string& LocaleName,
                        const std::function<std::vector<std::u16string>()>& Script);

}  // namespace TzvDatabase
}  // namespace zv
