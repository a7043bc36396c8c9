// Turns what a cloud page or the song-service page delivers into library
// data: a song becomes a song presentation that is saved in the song
// library, sent live or added to the current schedule; a store media item
// becomes a pending download in the media library (ThxCloudHelper). Class
// operations without state, on the main thread, reaching the main window
// through IhxMain.
//
// Guarantees:
// - A missing or malformed field imports nothing and answers 0 without a
//   side effect; only the library and schedule steps raise (database
//   errors), after rolling their transaction back.
// - Go-live and add-to-schedule answer 0, so a page does not take them for
//   a stored record.
// - The presentation made for an import is freed whatever happens.
#pragma once

#include <cstdint>
#include <string>

#include "HX.JSONUtils.h"
#include "ZV.PresentationsLoader.h"

namespace zv {

class ThxPresentation;

enum TzvImportAction : uint8_t { iaNone = 0, iaImport = 1, iaGoLive = 2, iaAddToSchedule = 3 };

// "import", "golive", "addtoschedule" (any letter case); else iaNone.
TzvImportAction ImportActionFromText(const std::u16string& Text);

class TzvMainImport {
 public:
  // 0 when nothing was saved to a library (also for go-live and
  // add-to-schedule).
  static int64_t ImportJSON(const ThxJSONObject& Msg);
  static int64_t ImportLyrics(const std::u16string& Lyrics, const std::u16string& Source, TzvImportAction Action);
  static int64_t AddPresentationToSong(ThxPresentation* Presentation);
  static void AddPresentationToSchedule(ThxPresentation* Presentation);

  // The song record of a JSON song ("result" and "mediatype" not checked);
  // false when the action is none.
  static bool SongDataFromJSON(const ThxJSONObject& Msg, ThxSongData& Song, TzvImportAction& Action);
  // A cleared record with the fixed fields and the global uid of Source
  // and ID ("S-123", or a new uid when either is empty).
  static ThxSongData NewSongData(const std::u16string& Source, const std::u16string& ID);

 private:
  static int64_t ImportSong(const ThxSongData& Song, TzvImportAction Action);
  static int64_t ImportMedia(const ThxJSONObject& Msg);
  static int64_t ApplyAction(ThxPresentation* Presentation, TzvImportAction Action);
};

}  // namespace zv
