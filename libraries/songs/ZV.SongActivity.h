// The song usage history of a profile: which songs were added to the
// library or a schedule, printed and projected, kept in "SongHistory.db" of
// the profile's data folder for the song activity report.
//
// ThxSongActivity is a stateless writer with one process-wide instance
// (GetSongActivity). Every call opens the history database, writes one song
// row and at most one use in a single immediate transaction and closes the
// connection again, so the file may be replaced or copied between calls and
// other processes see each write once it commits.
//
// Guarantees:
// - The caller's work never fails because of the history: a missing,
//   locked or damaged database, or any other failure, rolls the transaction
//   back (neither the song row nor the use stays), is written to the log and
//   is never shown. The database file itself is never created, repaired or
//   replaced here.
// - A call waits at most about one second for other writers (the calls run
//   on the main thread as a song goes live, so a held lock must not freeze
//   the show).
// - A song without a global uid is not recorded: such songs cannot be told
//   apart and would overwrite each other's stored details.
// - Printing and projecting keep the stored details of a known song; adding
//   it again and an update store the song's current details. An update of a
//   song that was never recorded writes nothing.
//
// Qt-free; the import of the storage layer records through the recorder
// this unit registers (RegisterSongActivity) at start-up.
#pragma once

#include <cstdint>
#include <string>

#include "ZV.PresentationsLoader.h"

namespace zv {

class TzvFileMgr;

// Stored as its ordinal in action.action_type.
enum ThxSongActionType : int8_t {
  saCopy = 0,     // added to the library or a schedule
  saPrint = 1,    // printed
  saProject = 2,  // sent live
};

class ThxSongActivity {
 public:
  // One use of the song in the history of the file manager's data folder;
  // without a file manager the process-wide one.
  void AddAction(TzvFileMgr* FileMgr, const ThxSongData& SongData, ThxSongActionType Action);
  void AddAction(const ThxSongData& SongData, ThxSongActionType Action);
  // Refreshes the stored details of a song already in the history; records
  // no use and adds no song.
  void UpdateSongData(TzvFileMgr* FileMgr, const ThxSongData& SongData);
  void UpdateSongData(const ThxSongData& SongData);

  // The one writer behind the four calls above. True when a row was
  // written; false when nothing was to be written or the write failed (the
  // reason is logged).
  bool WriteSongAction(TzvFileMgr* FileMgr, const ThxSongData& SongData, bool UpdateOnly, ThxSongActionType Action);
  // The same over the history of the data folder DataPath.
  bool WriteSongAction(const std::string& DataPath, const ThxSongData& SongData, bool UpdateOnly,
                       ThxSongActionType Action);
};

// The process-wide writer, made on the first call and freed at program end.
ThxSongActivity& GetSongActivity();

// The import's song recorder writing through GetSongActivity into the
// history of FileMgr's data folder; without one, of the process-wide file
// manager at the time of each call.
ThxSongHistoryRecorder SongActivityRecorder(TzvFileMgr* FileMgr = nullptr);
// Registers SongActivityRecorder() as the storage import's song recorder.
void RegisterSongActivity();

}  // namespace zv
