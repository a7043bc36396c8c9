// Probe subcommands for the library databases and the song search.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "HX.AdvEditTextUtils.h"
#include "HX.Locale.h"
#include "HX.SQLite3Lib.h"
#include "HX.SearchUtils.h"
#include "HX.Strings.h"
#include "HX.WordKeysTypes.h"
#include "ZV.DBSchemas.h"
#include "ZV.ProfileDB.h"
#include "zvprobe.h"

namespace zv {
namespace {

constexpr int32_t kSongKind = 6;  // ThxPresentationType ptSong

struct SongLibrary {
  std::unique_ptr<ThxSQLDB> db;
  std::u16string table;
  std::u16string uid_field;
};

SongLibrary OpenSongs(const std::string& folder) {
  ThxSQLite3Dependecies::CheckForErrors();
  const TzvFolderLibraryFiles files(folder);
  SongLibrary songs;
  songs.db = TzvDatabase::OpenFileTypeDB(files.GetDataPath(), kSongKind, false, songs.table, songs.uid_field);
  if (!songs.db) throw probe::Error("no song library in " + folder);
  return songs;
}

int HighIndex(const ThxWordKeyFlagsArray& flags) { return static_cast<int>(flags.size()) - 1; }

int CreateDBCommand(const probe::Args& args) {
  probe::NeedArgs(args, 2, "createdb DIR LOCALE");
  ThxSQLite3Dependecies::CheckForErrors();
  std::error_code ec;
  std::filesystem::create_directories(args[0], ec);
  if (ec) throw probe::Error("cannot create folder " + args[0] + ": " + ec.message());
  const TzvFolderLibraryFiles files(args[0]);
  const std::u16string locale = Utf8ToUtf16(args[1]);
  TzvDatabase::WriteLocaleFile(files.GetDataPath(), locale, Locale()->GetLocaleDisplayName(locale));
  std::printf("created: %s\n", kLocaleFileName);
  bool all = true;
  auto report = [&](bool ok, const std::string& name) {
    std::printf("%s: %s\n", ok ? "created" : "failed", name.c_str());
    all = all && ok;
  };
  for (int index = 0; index < kLibraryDBCount; ++index) {
    const std::string name = DatabaseFileName(index);
    report(TzvDatabase::CreateDB(index, files.GetDataPath() + name, locale), name);
  }
  for (int index : {pdbAlerts, pdbServiceIntervals}) {
    const std::string name = ProfileDBFileName(index);
    report(TzvDatabase::CreateProfileDB(index, files.GetProfileDataPath() + name), name);
  }
  return all ? 0 : 1;
}

int SearchCommand(const probe::Args& args) {
  probe::NeedArgs(args, 3, "search DIR songs QUERY");
  if (args[1] != "songs") throw probe::Error("unknown library: " + args[1] + " (known: songs)");
  SongLibrary songs = OpenSongs(args[0]);
  ThxInt64List ids;
  songs.db->ExecSQLWithIntArray(FormatSQL(u"SELECT rowid FROM %s ORDER BY rowid", songs.table), ids, slaCopy, false);
  const ThxSearchData search(Utf8ToUtf16(args[2]), kAllWordKeyFields);
  const ThxWordKeyFlagsArray& flags = SongWordKeyFlags();
  SearchWordKeys(nullptr, *songs.db, songs.table, HighIndex(flags), flags, ids, kAllWordKeyFields, search);
  for (int i = 0; i < ids.Count(); ++i) std::printf("%llu\n", static_cast<unsigned long long>(ids[i]));
  return 0;
}

int AddSongCommand(const probe::Args& args) {
  probe::NeedArgs(args, 4, "addsong DIR TITLE AUTHOR RTFFILE");
  std::ifstream in(args[3], std::ios::binary);
  if (!in) throw probe::Error("cannot read " + args[3]);
  const std::string rtf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  SongLibrary songs = OpenSongs(args[0]);
  ThxSQLDB& db = *songs.db;

  ThxDataSet song;
  song.AddField(u"rowid", dtInt64);
  ThxField* uid = song.AddField(songs.uid_field, dtStr);
  ThxField* title = song.AddField(u"title", dtStr);
  ThxField* author = song.AddField(u"author", dtStr);
  song.AddRecord();
  uid->SetAsString(CreateUID());
  title->SetAsString(Utf8ToUtf16(args[1]));
  author->SetAsString(Utf8ToUtf16(args[2]));

  db.BeginTransactionImmediate();
  try {
    db.Insert(song, songs.table, u"rowid");
    const int64_t song_id = song.FindField(u"rowid")->AsInt64();
    ThxDataSet word;
    word.AddField(u"rowid", dtInt64);
    ThxField* song_ref = word.AddField(u"song_id", dtInt64);
    ThxField* words = word.AddField(u"words", dtRTF);
    word.AddRecord();
    song_ref->SetAsInt64(song_id);
    words->SetAsUTF8String(rtf);
    db.Insert(word, db.SQLDBPrefix(DatabaseAliasName(ldbSongWords)) + u".word", u"rowid");

    ThxField* song_words = song.AddField(u"words", dtRTF);
    song_words->SetAsUTF8String(rtf);
    TzvDatabase::AddSongWords(db, song, song_id);
    db.Commit();
    std::printf("%lld\n", static_cast<long long>(song_id));
  } catch (...) {
    db.Rollback();
    throw;
  }
  return 0;
}

int RetitleCommand(const probe::Args& args) {
  probe::NeedArgs(args, 3, "retitle DIR ROWID TITLE");
  const int64_t row_id = probe::ToInt(args[1], "ROWID");
  SongLibrary songs = OpenSongs(args[0]);
  ThxSQLDB& db = *songs.db;
  std::unique_ptr<ThxDataSet> row =
      db.ExecSQLResultTable(FormatSQL(u"SELECT rowid, title FROM %s WHERE rowid=%d", songs.table, row_id));
  if (!row->First()) throw probe::Error("no song " + args[1]);
  row->FindField(u"title")->SetAsString(Utf8ToUtf16(args[2]));
  db.BeginTransactionImmediate();
  try {
    const ThxWordKeyFlagsArray& flags = SongWordKeyFlags();
    UpdateWordKeys(db, *row, db.SQLDBPrefix(DatabaseAliasName(ldbSongKeys)), HighIndex(flags), flags, row_id);
    db.Update(*row, songs.table, u"rowid");
    db.Commit();
  } catch (...) {
    db.Rollback();
    throw;
  }
  std::printf("%lld\n", static_cast<long long>(row_id));
  return 0;
}

int SongKeysCommand(const probe::Args& args) {
  probe::NeedArgs(args, 2, "songkeys DIR ROWID");
  const int64_t row_id = probe::ToInt(args[1], "ROWID");
  SongLibrary songs = OpenSongs(args[0]);
  std::unique_ptr<ThxDataSet> keys = songs.db->ExecSQLResultTable(
      FormatSQL(u"SELECT w.word, k.field_flag FROM word_list w JOIN word_key k ON w.rowid=k.word_list_id "
                u"WHERE k.link_id=%d ORDER BY w.word",
                row_id));
  std::printf("word\tfield_flag\n");
  for (bool ok = keys->First(); ok; ok = keys->Next())
    std::printf("%s\t%d\n", keys->GetField(0)->AsUTF8String().c_str(), keys->GetField(1)->AsInteger());
  return 0;
}

ZV_PROBE_COMMAND("createdb", "DIR LOCALE", CreateDBCommand);
ZV_PROBE_COMMAND("search", "DIR songs QUERY", SearchCommand);
ZV_PROBE_COMMAND("addsong", "DIR TITLE AUTHOR RTFFILE", AddSongCommand);
ZV_PROBE_COMMAND("retitle", "DIR ROWID TITLE", RetitleCommand);
ZV_PROBE_COMMAND("songkeys", "DIR ROWID", SongKeysCommand);

}  // namespace
}  // namespace zv
