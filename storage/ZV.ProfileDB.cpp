/*
 * Opens the library databases of a data folder as one SQLite connection and looks after the
 * folder's locale file. An item kind is first turned into a list of file indexes; the list opener
 * then takes the files that exist, makes one the main database and attaches the rest. The folder's
 * locale name goes into the connections opened this way, and ResetCustomCollationIndexes rebinds
 * each library file to that same name through one-element lists. The profile databases are only
 * named and created here.
 */
#include "ZV.ProfileDB.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "HX.Locale.h"
#include "HX.Streams.h"
#include "HX.SysUtils.h"

namespace zv {
namespace {

// The item kinds (ThxPresentationType ordinals) that choose their own set.
constexpr int32_t kKindSong = 6;
constexpr int32_t kKindPresentation = 8;
constexpr int32_t kKindPowerPoint = 10;
constexpr int32_t kKindTheme = 11;

struct FileTypeSet {
  std::vector<int> files;
  std::vector<int> with_extras;
  int items_file;  // the file whose alias prefixes the items table
  const char16_t* items_table;
  const char16_t* uid_column;
};

// A kind with no case of its own falls to the media set. In each set the extras list starts with
// the same files as the plain one, so its front entry, which names the connection, does not depend
// on WantExtras.
FileTypeSet SetOfKind(int32_t kind) {
  switch (kind) {
    case kKindSong:
      return {{ldbSongs, ldbSongKeys, ldbSongWords, ldbPresentationLayouts, ldbMedia},
              {ldbSongs, ldbSongKeys, ldbSongWords, ldbPresentationLayouts, ldbMedia},
              ldbSongs, u"song", u"song_item_uid"};
    case kKindPresentation:
    case kKindPowerPoint:
      return {{ldbPresentations, ldbPresentationKeys, ldbPresentationLayouts, ldbMedia},
              {ldbPresentations, ldbPresentationKeys, ldbPresentationLayouts, ldbMedia},
              ldbPresentations, u"file_item", u"file_item_uid"};
    case kKindTheme:
      return {{ldbThemes, ldbThemeKeys, ldbPresentationLayouts, ldbMedia},
              {ldbThemes, ldbThemeKeys, ldbPresentationLayouts, ldbMedia, ldbPresentations, ldbSongs, ldbSongWords},
              ldbThemes, u"file_item", u"file_item_uid"};
    default:
      return {{ldbMedia, ldbMediaKeys},
              {ldbMedia, ldbMediaKeys, ldbPresentationLayouts, ldbPresentations, ldbThemes, ldbSongs, ldbSongWords},
              ldbMedia, u"media", u"media_uid"};
  }
}

std::string WithDelimiter(const std::string& folder) {
  return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

bool FileExists(const std::string& file) {
  std::error_code ec;
  return std::filesystem::is_regular_file(file, ec);
}

bool IsSearchKeysFile(int index) {
  return index == ldbSongKeys || index == ldbMediaKeys || index == ldbPresentationKeys || index == ldbThemeKeys;
}

// The file name goes in as a quoted SQL literal but the alias does not, so an alias has to be a
// plain identifier.
void Attach(ThxSQLDB& db, const std::string& file, const std::u16string& alias) {
  db.ExecSQL(u"ATTACH " + SingleQuoted(Utf8ToUtf16(file)) + u" AS " + alias);
}

}  // namespace

std::string ProfileDBFileName(int ProfileIndex) {
  return ProfileIndex >= 0 && ProfileIndex < kProfileDBCount ? DatabaseFileName(kFirstProfileDBIndex + ProfileIndex)
                                                             : "";
}

std::string OldProfileDBFileName(int ProfileIndex) {
  return ProfileIndex >= 0 && ProfileIndex < kFirstProfileDBIndex - kFirstOldProfileDBIndex
             ? DatabaseFileName(kFirstOldProfileDBIndex + ProfileIndex)
             : "";
}

TzvFolderLibraryFiles::TzvFolderLibraryFiles(const std::string& Folder) : FFolder(WithDelimiter(Folder)) {}

namespace TzvDatabase {

std::unique_ptr<ThxSQLDB> OpenFileTypeDB(const std::string& DataPath, std::span<const int> FileTypes) {
  const std::string path = WithDelimiter(DataPath);
  const std::u16string locale = GetLocaleName(path);
  std::unique_ptr<ThxSQLDB> db;
  // Walks the database indexes, not FileTypes, so the order of the request does not decide which
  // file becomes main, and a repeated entry cannot attach a file twice.
  for (int index = 0; index < kLibraryDBCount; ++index) {
    if (std::find(FileTypes.begin(), FileTypes.end(), index) == FileTypes.end()) continue;
    const std::string file = path + DatabaseFileName(index);
    if (!FileExists(file)) continue;
    const bool first = !db;
    if (first) {
      db = std::make_unique<ThxSQLDB>(file, locale, false);
      // Deleting a collection deletes its children through the trigger again,
      // and so its whole subtree.
      db->ExecSQL(u"PRAGMA recursive_triggers=ON");
    } else
      Attach(*db, file, DatabaseAliasName(index));
    // A search-keys file gets a page cache of 32 MB (the engine keeps 2 MB):
    // a key search reads a key of every matching song, from all over the
    // file and again at each keystroke, and adding a song writes into the
    // word index at each of its words, so a small cache reads pages again
    // and spills dirty ones in the middle of a transaction, syncing the
    // journal at every spill.
    if (IsSearchKeysFile(index))
      db->ExecSQL(u"PRAGMA " + (first ? std::u16string(u"main") : DatabaseAliasName(index)) +
                  u".cache_size=-32768");
  }
  // The connection answers to the set's first file, whichever it is on, so
  // that watching and naming follow the file the caller asked for.
  if (db && !FileTypes.empty()) db->SetDBFileName(path + DatabaseFileName(FileTypes.front()));
  return db;
}

std::unique_ptr<ThxSQLDB> OpenFileTypeDB(const std::string& DataPath, int32_t FileType, bool WantExtras,
                                         std::u16string& TableName, std::u16string& FieldName) {
  const FileTypeSet set = SetOfKind(FileType);
  std::unique_ptr<ThxSQLDB> db = OpenFileTypeDB(DataPath, WantExtras ? set.with_extras : set.files);
  const std::u16string alias = DatabaseAliasName(set.items_file);
  // Which file ended up as main depends on which ones exist, so the prefix is asked from the
  // connection. With no connection the bare alias is used, and both output texts are still filled.
  TableName = (db ? db->SQLDBPrefix(alias) : alias) + u"." + set.items_table;
  FieldName = set.uid_column;
  if (db) db->AddRevisionTableToUpdate(TableName, 0);
  return db;
}

std::unique_ptr<ThxSQLDB> OpenPresentationLayout(const std::string& FileName, const std::string& DataPath) {
  auto db = std::make_unique<ThxSQLDB>(FileName, u"", false);
  const std::string path = WithDelimiter(DataPath);
  for (int index : {ldbMedia, ldbPresentations}) {
    const std::string file = path + DatabaseFileName(index);
    if (FileExists(file)) Attach(*db, file, DatabaseAliasName(index));
  }
  return db;
}

bool ReadLocaleFile(const std::string& DataPath, std::u16string& LocaleName, std::u16string& LocaleDisplayName) {
  LocaleName.clear();
  LocaleDisplayName = u"root";
  const std::string file = WithDelimiter(DataPath) + kLocaleFileName;
  if (!FileExists(file)) return false;
  std::u16string text;
  try {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened leaves the fail bit set without the end-of-file bit, and the
    // defaults set above stand.
    if (!in.good() && !in.eof()) return false;
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
    text = Utf8ToUtf16(bytes);
  } catch (...) {
    return false;
  }
  LocaleDisplayName.clear();
  if (!Locale()->ReadLocaleSetting(text, LocaleName, LocaleDisplayName)) {
    // GetLocaleName ignores the result, so a name half filled by a failed parse must not stay.
    LocaleName.clear();
    return false;
  }
  return true;
}

std::u16string GetLocaleName(const std::string& DataPath) {
  std::u16string name, display;
  ReadLocaleFile(DataPath, name, display);
  return name;
}

void WriteLocaleFile(const std::string& DataPath, const std::u16string& LocaleName,
                     const std::u16string& LocaleDisplayName) {
  const std::string file = WithDelimiter(DataPath) + kLocaleFileName;
  const std::string line = Utf16ToUtf8(Locale()->WriteLocaleSetting(LocaleName, LocaleDisplayName)) + "\r\n";
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (out) out.write(line.data(), static_cast<std::streamsize>(line.size()));
  // The stream buffers the line, so a full disk may show only when it is closed; the test after
  // the close covers a failed open, write and flush alike.
  out.close();
  if (!out) throw EFCreateError("Cannot create file \"" + file + "\"");
}

void ResetCustomCollationIndexes(const std::string& DataPath) {
  const std::u16string locale = GetLocaleName(DataPath);
  for (int index = 0; index < kLibraryDBCount; ++index) {
    const int one[] = {index};
    std::unique_ptr<ThxSQLDB> db = OpenFileTypeDB(DataPath, one);
    if (!db) continue;
    // Without a journal and without syncs the index rewrite costs fewer disk writes, but no
    // rollback is available here. Both settings end with this connection.
    db->ExecSQL(u"PRAGMA journal_mode=OFF");
    db->ExecSQL(u"PRAGMA synchronous=OFF");
    db->ResetICULocaleID(locale);
  }
}

bool CreateProfileDB(int DBIndex, const std::string& FileName) {
  return CreateDBFromScript(FileName, u"", [DBIndex] { return ProfileDBScript(DBIndex); });
}

}  // namespace TzvDatabase
}  // namespace zv
