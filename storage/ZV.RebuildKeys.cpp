/*
 * Deletes the word_list and word_key rows of a library and derives them again from its items. Each
 * public method hands RunRebuild a plan: a query for the item rowids, the statements that empty
 * the key tables, and a function that keys one item. RunRebuild runs the plan in one transaction
 * and reports progress. Media and songs share RebuildAttachedLibrary, which names its tables
 * through attachment prefixes, while presentations and themes take their table name from the
 * opener for item kinds.
 */
#include "ZV.RebuildKeys.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "HX.DataSet.h"
#include "HX.Field.h"
#include "HX.Files.h"
#include "HX.PptFileTypes.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileBuilder6.h"
#include "ZV.FileMgr.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ProfileDB.h"

namespace zv {
namespace {

struct TLibraryTexts {
  const char16_t* Working;
  const char16_t* Failure;
};

constexpr TLibraryTexts kMediaTexts{u"Rebuilding Media search keys. Please wait...",
                                    u"Error rebuilding Media search keys!"};
constexpr TLibraryTexts kSongTexts{u"Rebuilding Song search keys. Please wait...",
                                   u"Error rebuilding Song search keys!"};
constexpr TLibraryTexts kPresentationTexts{u"Rebuilding Presentation search keys. Please wait...",
                                           u"Error rebuilding Presentation search keys!"};
constexpr TLibraryTexts kThemeTexts{u"Rebuilding Theme search keys. Please wait...",
                                    u"Error rebuilding Theme search keys!"};

// Calling an empty std::function throws, so a caller without a progress handler is served by this
// test.
void Report(const ThxRebuildKeysProgressEvent& Progress, const std::u16string& Text, int64_t Max, int64_t Position) {
  if (Progress) Progress(Text, Max, Position);
}

// What differs between the libraries: where the ids come from, how their
// old keys go, and how one item is keyed again.
struct TRebuildPlan {
  std::u16string IdsSQL;
  // Runs after the ids are read and before the first KeyItem call, so KeyItem finds empty key
  // tables.
  std::vector<std::u16string> EmptySQL;
  std::function<void(ThxSQLDB& DB, int64_t RowID)> KeyItem;
};

// The frame every library's rebuild shares. Db is null when none of the
// library's files exist: that is a failure like any other.
void RunRebuild(ThxSQLDB* DB, const std::string& DataPath, const TLibraryTexts& Texts,
                const std::function<TRebuildPlan(ThxSQLDB& DB)>& MakePlan,
                const ThxRebuildKeysProgressEvent& Progress) {
  const std::u16string working = Texts.Working;
  Report(Progress, working, 0, 0);
  if (!DB) {
    Report(Progress, Texts.Failure, 0, 0);
    throw Exception("The library databases of " + DataPath + " do not exist");
  }
  // Both live outside the try block for the handler: count stays 0 until the ids are read, and
  // begun tells whether there is a transaction to roll back.
  int64_t count = 0;
  bool begun = false;
  try {
    DB->ExecSQL(u"PRAGMA foreign_keys=OFF");
    // Takes the write lock at once, so no other writer can change the items between reading the
    // ids and writing their keys.
    DB->BeginTransactionImmediate();
    begun = true;
    const TRebuildPlan plan = MakePlan(*DB);
    ThxInt64List ids;
    DB->ExecSQLWithIntArray(plan.IdsSQL, ids, slaCopy, false);
    count = ids.Count();
    Report(Progress, working, count, 0);
    for (const std::u16string& sql : plan.EmptySQL) DB->ExecSQL(sql);
    for (int n = 0; n < ids.Count(); ++n) {
      plan.KeyItem(*DB, static_cast<int64_t>(ids[n]));
      Report(Progress, working, count, n + 1);
    }
    DB->Commit();
    // From here on a failure no longer rolls back. VACUUM cannot run inside a transaction, so it
    // follows the commit; if it throws, the failure is reported and passed on but the new keys
    // stay.
    begun = false;
    DB->ExecSQL(u"VACUUM");
    Report(Progress, working, count, count);
  } catch (...) {
    Report(Progress, Texts.Failure, count, count);
    if (begun) DB->Rollback();
    throw;
  }
}

// Media and songs: the items table lives in the set's first file and the
// keys in its second, each named through its attachment prefix.
void RebuildAttachedLibrary(const std::string& DataPath, std::vector<int> Files, const char16_t* ItemsTable,
                            const TLibraryTexts& Texts, std::function<void(ThxSQLDB& DB, int64_t RowID)> KeyItem,
                            const ThxRebuildKeysProgressEvent& Progress) {
  std::unique_ptr<ThxSQLDB> db = TzvDatabase::OpenFileTypeDB(DataPath, Files);
  RunRebuild(db.get(), DataPath, Texts, [&](ThxSQLDB& DB) {
    // Either file can be the main database, so both prefixes are asked from the connection instead
    // of using the aliases directly.
    const std::u16string keys = DB.SQLDBPrefix(DatabaseAliasName(Files[1]));
    TRebuildPlan plan;
    plan.IdsSQL = FormatSQL(u"SELECT rowid FROM %s.%s", DB.SQLDBPrefix(DatabaseAliasName(Files[0])), ItemsTable);
    plan.EmptySQL = {FormatSQL(u"DELETE FROM %s.word_list", keys), FormatSQL(u"DELETE FROM %s.word_key", keys)};
    plan.KeyItem = KeyItem;
    return plan;
  }, Progress);
}

bool IsRegularFile(const std::string& File) {
  std::error_code ec;
  return std::filesystem::is_regular_file(File, ec);
}

// The slide words of a library item: from the PowerPoint file when its
// information can be read, else from the presentation stored for it.
std::u16string ItemWords(TzvFileMgr* FileMgr, ThxSQLDB& DB, ThxDataSet& Item) {
  const std::string path = Utf16ToUtf8(Item.FieldByName(u"path")->AsString());
  const std::string name = Utf16ToUtf8(Item.FieldByName(u"filename")->AsString());
  // Stored folders may hold tokens that only the file manager can expand; without one the stored
  // presentation is the source.
  if (!path.empty() && FileMgr) {
    const std::u16string file = Utf8ToUtf16(FileMgr->RelativePathToAbsolutePath(AddPathDelimiter(path)) + name);
    if (IsPptFile(file) && IsRegularFile(Utf16ToUtf8(file)))
      if (std::shared_ptr<IhxPowerPointInfoReader> reader = RegisteredPowerPointInfoReader()) {
        std::u16string title, aspect, words, author;
        // Returned even when empty: a show that could be read and has no words does not fall back
        // to the stored presentation.
        if (reader->GetPowerPointInfo(file, title, aspect, words, author)) return words;
      }
  }
  const int64_t presentation_id = Item.FieldByName(u"presentation_id")->AsInt64();
  // No stored presentation; the item is still keyed, from the fields of its row with no slide
  // words.
  if (presentation_id <= 0) return {};
  const std::u16string media_path = FileMgr ? Utf8ToUtf16(FileMgr->MediaDataPath()) : std::u16string();
  std::unique_ptr<ThxPresentation> presentation(ThxPresentationsLoader::DBToPresentation(
      FileMgr, nullptr, &DB, "", nullptr, nullptr, media_path, u"", presentation_id, false, false));
  return presentation ? PresentationSlideWords(*presentation) : std::u16string();
}

}  // namespace

void ThxRebuildKeys::RebuildKeys(TzvFileMgr* FileMgr, const std::string& DataPath,
                                 const ThxRebuildKeysProgressEvent& Progress) {
  RebuildMediaKeys(DataPath, Progress);
  RebuildSongKeys(DataPath, Progress);
  RebuildPresentationKeys(FileMgr, ptPresentation, Progress, DataPath);
  RebuildPresentationKeys(FileMgr, ptTheme, Progress, DataPath);
}

void ThxRebuildKeys::RebuildMediaKeys(const std::string& DataPath, const ThxRebuildKeysProgressEvent& Progress) {
  RebuildAttachedLibrary(DataPath, {ldbMedia, ldbMediaKeys}, u"media", kMediaTexts,
                         [](ThxSQLDB& DB, int64_t RowID) {
                           std::unique_ptr<ThxDataSet> row = ThxPresentationsLoader::MediaDBToDataSet(DB, RowID);
                           if (row && row->First()) ThxPresentationsLoader::AddFileWords(DB, *row, RowID, u"");
                         },
                         Progress);
}

void ThxRebuildKeys::RebuildSongKeys(const std::string& DataPath, const ThxRebuildKeysProgressEvent& Progress) {
  // The plan names only the first two files; the third is on the connection for the loader calls.
  RebuildAttachedLibrary(DataPath, {ldbSongs, ldbSongKeys, ldbSongWords}, u"song", kSongTexts,
                         [](ThxSQLDB& DB, int64_t RowID) {
                           ThxPresentationsLoader::AddSongDataToDB(
                               DB, ThxPresentationsLoader::SongDBToSongData(DB, RowID, true), RowID);
                         },
                         Progress);
}

void ThxRebuildKeys::RebuildPresentationKeys(TzvFileMgr* FileMgr, ThxPresentationType ItemKind,
                                             const ThxRebuildKeysProgressEvent& Progress,
                                             const std::string& DataPath) {
  std::u16string table, uid_field;
  std::unique_ptr<ThxSQLDB> db = TzvDatabase::OpenFileTypeDB(DataPath, ItemKind, false, table, uid_field);
  const TLibraryTexts& texts = ItemKind == ptTheme ? kThemeTexts : kPresentationTexts;
  RunRebuild(db.get(), DataPath, texts, [&](ThxSQLDB&) {
    TRebuildPlan plan;
    plan.IdsSQL = FormatSQL(u"SELECT rowid FROM %s", table);
    // These names have no prefix: SQLite searches the main database first and then the attached
    // ones. The set opened without extras holds a single search-keys file, so the names cannot
    // reach another library's keys.
    plan.EmptySQL = {u"DELETE FROM word_list", u"DELETE FROM word_key"};
    // Runs after the lambda that builds it has returned, so it may capture this method's variables
    // by reference but not the plan maker's locals.
    plan.KeyItem = [&](ThxSQLDB& DB, int64_t RowID) {
      std::unique_ptr<ThxDataSet> item = DB.ExecSQLResultTable(
          FormatSQL(u"SELECT presentation_id, title, author, copyright, path, filename, description, tags, folder "
                    u"FROM %s WHERE rowid=%d LIMIT 1",
                    table, RowID));
      if (!item->First()) return;
      ThxPresentationsLoader::AddFileWords(DB, *item, RowID, ItemWords(FileMgr, DB, *item));
    };
    return plan;
  }, Progress);
}

}  // namespace zv
