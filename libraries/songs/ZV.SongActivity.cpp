/*
 * Leads every public call to the WriteSongAction overload that takes a folder, which opens the
 * database, starts the transaction and hands the work to WriteRows. The overload with a file
 * manager only finds the data folder first. WriteRows looks the song up by its uid and then
 * inserts, updates or leaves its row before it adds the use. Errors travel as exceptions to
 * WriteSongAction, which rolls back, logs and returns false.
 */
#include "ZV.SongActivity.h"

#include <exception>
#include <memory>

#include "HX.DataSet.h"
#include "HX.DateTime.h"
#include "HX.Files.h"
#include "HX.LogList.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileMgr.h"

namespace zv {
namespace {

// SQLite's own wait on a locked file per attempt, and the deadline of the
// retries around it: the start of the transaction and the commit each give
// up after about 0.6 s, so one call stays well under two seconds.
constexpr int kEngineBusyMs = 200;
constexpr uint32_t kBusyDeadlineMs = 600;

void Log(const std::u16string& Text) {
  if (ThxLogList* log = GlobalLogList()) log->AddList({Text});
}

// A missing column throws, which ends the whole call in a rollback and a log entry instead of a
// half-filled row.
void SetText(ThxDataSet& Row, const char16_t* Name, const std::u16string& Value) {
  ThxField* field = Row.FieldByName(Name);
  if (!field) throw Exception(u"the song table has no column " + std::u16string(Name));
  field->SetAsString(Value);
}

// The rows of one call inside the caller's transaction; true when one was
// written.
bool WriteRows(ThxSQLDB& DB, const ThxSongData& Song, bool UpdateOnly, ThxSongActionType Action) {
  // LIMIT 0 fetches no song but still delivers the table's columns, so the record added next has
  // the fields to fill in.
  std::unique_ptr<ThxDataSet> row = DB.ExecSQLResultTable(u"SELECT * FROM song LIMIT 0");
  row->AddRecord();
  SetText(*row, u"song_uid", Song.GlobalUID);
  SetText(*row, u"title", Song.Title);
  SetText(*row, u"author", Song.Author);
  SetText(*row, u"copyright", Song.Copyright);
  SetText(*row, u"administrator", Song.Administrator);
  SetText(*row, u"reference_number", Song.ReferenceNumber);
  // A result of 0 is taken to mean that the song is not in the history yet.
  int64_t song_id =
      DB.ExecSQLResultInt(FormatSQL(u"SELECT RowID FROM song WHERE song_uid=%s LIMIT 1", SingleQuoted(Song.GlobalUID)));
  if (song_id != 0) {
    // A print or a projection tells nothing new about the song: the report
    // keeps the details it was used under.
    if (UpdateOnly || Action == saCopy) {
      ThxField* key = row->FieldByName(u"rowid");
      if (!key) throw Exception("the song table has no column rowid");
      key->SetAsInt64(song_id);
      DB.Update(*row, u"song", u"rowid");
    }
    // An update ends before the INSERT into action, which is why it never counts as a use.
    if (UpdateOnly) return true;
  } else {
    if (UpdateOnly) return false;
    DB.Insert(*row, u"song", u"rowid");
    // The id has to be read before the INSERT into action below, which would replace the last
    // inserted row id with its own.
    song_id = DB.GetLastInsertRowID();
  }
  DB.ExecSQL(FormatSQL(u"INSERT INTO action (song_id, date, action_type) VALUES (%d, %d, %d)", song_id,
                       DateTimeToSQLTime(NowSafe()), static_cast<int>(Action)));
  return true;
}

// UpdateOnly is tested first because updates carry saCopy as their action and would otherwise be
// logged as an addition.
const char16_t* ActionName(bool UpdateOnly, ThxSongActionType Action) {
  if (UpdateOnly) return u"details";
  switch (Action) {
    case saCopy: return u"addition";
    case saPrint: return u"printing";
    case saProject: return u"projection";
  }
  return u"use";
}

}  // namespace

bool ThxSongActivity::WriteSongAction(const std::string& DataPath, const ThxSongData& SongData, bool UpdateOnly,
                                      ThxSongActionType Action) {
  if (SongData.GlobalUID.empty()) return false;
  const std::string file = AddPathDelimiter(DataPath) + DatabaseFileName(ldbSongHistory);
  try {
    // Opening a missing file would leave an empty database without tables
    // in the profile's place.
    if (!FileExists(file)) throw Exception("the file does not exist");
    ThxSQLDB db(file, u"", false);
    db.ExecSQL(FormatSQL(u"PRAGMA busy_timeout=%d;", kEngineBusyMs));
    db.SetBusyTimeoutMs(kBusyDeadlineMs);
    // An immediate transaction takes SQLite's write lock at once. No other process can then add
    // the same song between the lookup in WriteRows and its insert.
    db.BeginTransactionImmediate();
    bool written = false;
    try {
      written = WriteRows(db, SongData, UpdateOnly, Action);
      db.Commit();
    } catch (...) {
      // Commit stands inside the try block, so a failed commit is rolled back too. The rethrow
      // passes the error on to the outer handler for logging.
      db.Rollback();
      throw;
    }
    return written;
  } catch (const std::exception& E) {
    Log(u"Song history: the " + std::u16string(ActionName(UpdateOnly, Action)) + u" of \"" + SongData.Title +
        u"\" was not recorded in " + Utf8ToUtf16(file) + u": " + Utf8ToUtf16(E.what()));
    return false;
  }
}

bool ThxSongActivity::WriteSongAction(TzvFileMgr* FileMgr, const ThxSongData& SongData, bool UpdateOnly,
                                      ThxSongActionType Action) {
  // Tested before the folder is looked up, so a song without a uid leaves no log entry about a
  // missing data folder.
  if (SongData.GlobalUID.empty()) return false;
  std::string data_path;
  try {
    // The qualified name is needed because the parameter FileMgr hides the function of the same
    // name.
    data_path = (FileMgr ? *FileMgr : ::zv::FileMgr()).DataPath();
  } catch (const std::exception& E) {
    Log(u"Song history: \"" + SongData.Title + u"\" was not recorded, there is no data folder: " +
        Utf8ToUtf16(E.what()));
    return false;
  }
  return WriteSongAction(data_path, SongData, UpdateOnly, Action);
}

void ThxSongActivity::AddAction(TzvFileMgr* FileMgr, const ThxSongData& SongData, ThxSongActionType Action) {
  WriteSongAction(FileMgr, SongData, false, Action);
}

void ThxSongActivity::AddAction(const ThxSongData& SongData, ThxSongActionType Action) {
  WriteSongAction(static_cast<TzvFileMgr*>(nullptr), SongData, false, Action);
}

void ThxSongActivity::UpdateSongData(TzvFileMgr* FileMgr, const ThxSongData& SongData) {
  // The action is only a filler here, since WriteRows returns before it would store one.
  WriteSongAction(FileMgr, SongData, true, saCopy);
}

void ThxSongActivity::UpdateSongData(const ThxSongData& SongData) {
  WriteSongAction(static_cast<TzvFileMgr*>(nullptr), SongData, true, saCopy);
}

ThxSongActivity& GetSongActivity() {
  static ThxSongActivity activity;
  return activity;
}

ThxSongHistoryRecorder SongActivityRecorder(TzvFileMgr* FileMgr) {
  // The two callbacks are matched by position: the first refreshes a song's details, the second
  // records an addition. Both hold the bare FileMgr pointer, so a manager passed in must outlive
  // the recorder.
  return {[FileMgr](const ThxSongData& SongData) { GetSongActivity().UpdateSongData(FileMgr, SongData); },
          [FileMgr](const ThxSongData& SongData) { GetSongActivity().AddAction(FileMgr, SongData, saCopy); }};
}

void RegisterSongActivity() { RegisterSongHistoryRecorder(SongActivityRecorder()); }

}  // namespace zv
